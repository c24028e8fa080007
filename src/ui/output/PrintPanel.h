#pragma once
// The print panel of the main window: the output device, the range with its
// first and last value, start label, copies and order, the printed counter,
// the sheet and page figures and the print button. Every value lives in the
// options or the job; UpdatePrintPanel shows them again.
#include <QWidget>
#include <functional>

#include "language/FormTexts.h"
#include "printing/OutputDispatch.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ui {

class TPrintPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TPrintPanel(QWidget* parent = nullptr);

    QRadioButton* EngraverButton;
    QRadioButton* LaserButton;
    QRadioButton* LabelprinterButton;
    QRadioButton* PrintValentinButton;
    QRadioButton* MarkerButton;
    QRadioButton* AllRangeButton;
    QRadioButton* PagesRangeButton;
    QRadioButton* AreaRangeButton;
    QRadioButton* SelectionRangeButton;
    QLineEdit* StartPrintValueEdit;
    QLineEdit* LastPrintValueEdit;
    QLineEdit* NoOfCopiesEdit;
    QLineEdit* StartWithLabelEdit;
    QCheckBox* SortPrintOutputCheck;
    QCheckBox* ChangePrintOrderCheckBox;
    QLineEdit* PrintedEdit;
    QLabel* PrintedLabel;
    QLabel* PrinterNameLabel;
    QLabel* PrinterNameLabel2;
    QLabel* MaterialInXInYLabel;
    QLabel* MatMaxLabel;
    QLabel* PageInXInYLabel;
    QLabel* PageMaxLabel;
    QLabel* PageSizeOutputLabel;
    QLabel* MaxNoLabel;
    QLabel* LB_IniValueLabel;
    QProgressBar* OutPutProgress;
    QPushButton* PrintOutputButton;
    QPushButton* PrinterSetupButton;
    QPushButton* EditMaterialButton;
    QPushButton* XYOffsetCorrButton; // "Druckbereich verschieben"

    // The tab this panel sits on; its caption names the output device.
    void setTabHost(QTabWidget* tabs) { tabs_ = tabs; }

    void UpdatePrintPanel();
    // Captions the panel in the current language; the main window's routine runs it.
    void ApplyLanguageTexts();
    void PrintOutputButtonClick();
    void PrinterSetupButtonClick();
    void PrintedEditExit();
    void NoOfCopiesEditExit();
    void StartPrintValueEditExit();
    void LastPrintValueEditExit();
    void StartWithLabelEditExit();
    void SortPrintOutputCheckClick();
    void ChangePrintOrderCheckBoxClick();
    void OutputDeviceButtonClick(uint8_t device);
    // The printer offsets of the job's sheet through their dialog.
    void XYOffsetCorrButtonClick();

    // The printer dialog of the printer settings; true when confirmed. Tests replace it.
    static std::function<bool(QPrinter&, QWidget*)>& printDialog();

    // Leaving "Auswahl" while the marked rows are in view brings the full table back.
    void SelectionRangeButtonExit();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void afterEdit();
    QTabWidget* tabs_ = nullptr;
    language::FormTextList texts_;
};

// The fields both output windows fill alike: the options' range, copies and order, the
// range buttons and the sheet's label figures.
struct OutputFigureFields {
    QAbstractButton *all, *pages, *area, *selection;
    QLineEdit *start, *last, *copies, *printed;
    QCheckBox *sorted, *changeOrder;
    QLabel *materialInXInY, *matMax, *pageMax, *pageSize;
};
printing::PanelFigures showOutputFigures(const OutputFigureFields& w, int32_t across, int32_t down);
// A whole number typed into an edit, or the fallback.
int32_t editNumber(const QLineEdit* edit, int32_t fallback);

// The printer dialog for the job: a confirmed choice becomes the job's
// printer and its page the sheet's. False after Cancel.
bool chooseJobPrinter(QWidget* parent);
// The cable marker's label setup over parent, with the plate's area of the
// drawing surface as its picture; false (print abort) when cancelled.
bool runMarkerSetup(QWidget* parent);

} // namespace ui

// Set while the print panel refreshes, so its radio buttons do not refresh it again.
extern bool PanelUpdating;
