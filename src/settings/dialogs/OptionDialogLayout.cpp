/*
 * Stacks the pages, the status line and the buttons of an options dialog. It installs the dialog's
 * top-level layout, so call it once per dialog, on one without a layout. The stretches keep the
 * labels left and the buttons right.
 */
#include "settings/dialogs/OptionDialogLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace settings {

void layOutOptionDialog(QDialog* dialog, QTabWidget* pages, QLabel* currentLabel, QLabel* useDefaultLabel,
                        QPushButton* okButton, QPushButton* cancelButton) {
    auto* current = new QHBoxLayout;
    current->addWidget(currentLabel);
    current->addWidget(useDefaultLabel);
    current->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(pages);
    layout->addLayout(current);
    layout->addLayout(buttons);
    okButton->setDefault(true);
}

} // namespace settings
