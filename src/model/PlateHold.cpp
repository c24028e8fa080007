/*
 * Keeps two independent counts, one for shown plate windows and one for job holds, so overlapping
 * scopes release only with the last.
 */
#include "model/PlateHold.h"

#include <utility>

namespace model {

namespace {
std::function<bool()>& userSource() {
    static std::function<bool()> source;
    return source;
}
int plateWindows = 0;
int jobHolds = 0;
} // namespace

void setUserAtPlateSource(std::function<bool()> source) {
    userSource() = std::move(source);
}

bool userHasPlate() {
    if (plateWindows > 0) return true;
    // Calling a copy keeps the callable alive even if it replaces the source while running.
    const std::function<bool()> source = userSource();
    return source && source();
}

PlateWindowScope::PlateWindowScope() {
    ++plateWindows;
}

PlateWindowScope::~PlateWindowScope() {
    --plateWindows;
}

JobPlateScope::JobPlateScope() {
    ++jobHolds;
}

JobPlateScope::~JobPlateScope() {
    --jobHolds;
}

bool jobHasPlate() {
    return jobHolds > 0;
}

} // namespace model
