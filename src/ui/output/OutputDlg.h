#pragma once
// The output controls of the print panel in a window of their own: range,
// copies, order, printed counter, the sheet and page figures, the page size
// and the output device. Every value lives in the options and the job; its
// print button hands the choices to the main window's panel and starts the
// output.
#include <QDialog>
#include <optional>

#include "language/FormTexts.h"
#include "model/PlateHold.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ui {

class TPrintPanel;

class TOutputDlg : public QDialog {
    Q_OBJECT
  public:
    // panel: the main window's print panel, which the print button hands over to.
    explicit TOutputDlg(TPrintPanel* panel, QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QTabWidget* PrintOutputControl;
    QLineEdit* PrintedEdit;
    QLabel* MaxNoLabel;
    QLabel* PageSizeOutputLabel;
    QLineEdit* NoOfCopiesEdit;
    QLineEdit* StartPrintValueEdit;
    QLineEdit* LastPrintValueEdit;
    QRadioButton* PrintAllButton;
    QRadioButton* PrintPagesButton;
    QRadioButton* PrintAreaButton;
    QRadioButton* PrintSelectionButton;
    QCheckBox* SortPrintOutputCheck;
    QCheckBox* ChangePrintOrderCheckBox;
    QLabel* PrinterNameLabel;
    QProgressBar* OutPutProgress;
    QLabel* MaterialInXInYLabel;
    QLabel* MatMaxLabel;
    QLabel* PageInXInYLabel;
    QLabel* PageMaxLabel;
    QLabel* PrinterNameLabel2;
    QLineEdit* StartWithLabelEdit;
    QPushButton* PrinterSetupButton;
    QPushButton* EditMaterialButton;
    QRadioButton* LabelprinterButton;
    QRadioButton* EngraverButton;
    QRadioButton* LaserButton;
    QRadioButton* MarkerButton;
    QPushButton* PrintOutputButton;
    QPushButton* CancelButton;

    void RefreshOutputDialog();
    void PrintOutputButtonClick();
    void PrinterSetupButtonClick();
    void EditMaterialButtonClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void rangeClicked(int kind);
    void deviceClicked(uint8_t device);
    void editExit(QLineEdit* edit);
    QRadioButton* deviceButton(uint8_t device) const;
    TPrintPanel* panel_;
    QButtonGroup* devices_ = nullptr;
    language::FormTextList texts_;
    // Open, it works on the plate, modeless as it is; minimised it still counts as open.
    std::optional<model::PlateWindowScope> open_;
};

// The window, made once and kept for the whole run, shown modeless.
void showOutputDialog(TPrintPanel* panel, QWidget* parent);

} // namespace ui
