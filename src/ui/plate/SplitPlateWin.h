#pragma once
// The split-plate window: tells the operator that the plate is engraved in
// several steps and asks whether graphic elements may be cut at the step
// boundaries. The steps themselves are worked out by the machine output.
#include <QDialog>

#include "machine/SplitPlate.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TSplitPlateWin : public QDialog {
    Q_OBJECT
  public:
    explicit TSplitPlateWin(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QGroupBox* GroupLabel1;
    QCheckBox* SplitGraphicCheckBox;
    QCheckBox* SplitCharCheckBox; // kept disabled: characters are cut only when taller than the machine
    QPushButton* OKButton;
    QPushButton* CancelButton;
    bool Cancelled = false;

    void ApplyLanguageTexts();
    // The boxes' state as the output reads it.
    machine::SplitPlateChoice choice() const;
};

namespace ui {
// Shows the window modally over parent; false when it was cancelled.
bool showSplitPlateWin(QWidget* parent, machine::SplitPlateChoice& choice);
} // namespace ui
