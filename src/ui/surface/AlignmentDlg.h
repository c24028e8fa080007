#pragma once
// "Ausrichten": how the selected objects are aligned to each other or to the
// middle of the plate.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ui {
// Codes of the selection's alignment: 0 none, 1 left/top, 2 centre/middle, 3 right/bottom.
struct AlignmentChoice {
    int horizontal = 1;
    int vertical = 1;
    bool toPlate = false;
    bool operator==(const AlignmentChoice&) const = default;
};
} // namespace ui

class TAlignmentDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TAlignmentDlg(QWidget* parent = nullptr);

    QGroupBox* VerticalGroup;
    QRadioButton* VDTop;
    QRadioButton* VDMiddle;
    QRadioButton* VDBottom;
    QRadioButton* VDNone;
    QGroupBox* HorizontalGroup;
    QRadioButton* HDLeft;
    QRadioButton* HDCenter;
    QRadioButton* HDRight;
    QRadioButton* HDNone;
    QCheckBox* PageCenter;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // The codes the checked buttons give.
    ui::AlignmentChoice choice() const;
    void PageCenterClick();
    // Hands the choice to the selection, repaints through the hook and closes.
    void OKButtonClick();
    void CancelButtonClick();
    void ApplyLanguageTexts();
};
