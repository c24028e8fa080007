#pragma once
// The frame the options dialogs share: their pages, the line that says whether
// the current settings are the factory ones, and OK and Cancel.
class QDialog;
class QLabel;
class QPushButton;
class QTabWidget;

namespace settings {

void layOutOptionDialog(QDialog* dialog, QTabWidget* pages, QLabel* currentLabel, QLabel* useDefaultLabel,
                        QPushButton* okButton, QPushButton* cancelButton);

} // namespace settings
