/*
 * Builds a horizontal row with a stretch between two button groups; the caller takes the
 * parentless layout into its own.
 */
#include "printing/dialogs/DialogButtons.h"

#include <QHBoxLayout>

namespace printing {

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left)
        row->addWidget(w);
    row->addStretch();
    for (QWidget* w : right)
        row->addWidget(w);
    return row;
}

} // namespace printing
