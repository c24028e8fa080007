/*
 * Counts the living PlateDialogScope objects, so overlapping dialogs keep plateDialogOpen true
 * until the last one ends.
 */
#include "model/PlateDialog.h"

namespace model {

namespace {
int openDialogs = 0;
} // namespace

PlateDialogScope::PlateDialogScope() {
    ++openDialogs;
}

PlateDialogScope::~PlateDialogScope() {
    --openDialogs;
}

bool plateDialogOpen() {
    return openDialogs > 0;
}

} // namespace model
