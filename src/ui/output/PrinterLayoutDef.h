#pragma once
// The print layout dialog ("Drucklayout"): the label sheet, its material and
// the multi-matrix page, with a preview. Every edit is written into the job
// on leaving it; there is no Cancel.
#include <QDialog>
#include <functional>

#include <utility>
#include <vector>

#include "ui/common/MaterialCatalogue.h"
#include "ui/output/PrintLayoutLogic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QTabWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace ui {

class TPrinterLayoutDef : public QDialog {
    Q_OBJECT
  public:
    explicit TPrinterLayoutDef(QWidget* parent = nullptr);
    ~TPrinterLayoutDef() override;

    PrintLayoutLogic logic;

    QLineEdit* MaterialWidthEdit;
    QLineEdit* MaterialLengthEdit;
    QLineEdit* BorderLeftEdit;
    QLineEdit* BorderTopEdit;
    QLineEdit* BorderRightEdit;
    QLineEdit* BorderBottomEdit;
    QLineEdit* RowDistanceEdit;
    QLineEdit* ColDistanceEdit;
    QLineEdit* PrinterXOffSetEdit;
    QLineEdit* PrinterYOffSetEdit;
    QToolButton* SMNormalButton;
    QToolButton* SM90Button;
    QToolButton* SM180Button;
    QToolButton* SM270Button;
    QToolButton* SMXMirrorButton;
    QToolButton* SMYMirrorButton;
    QComboBox* MaterialTypeComboBox;
    QComboBox* MaterialColorComboBox;
    QRadioButton* RectRadioButton;
    QRadioButton* ElliRadioButton;
    QLineEdit* UmrandungsRadiusEdit;
    QCheckBox* UseMultiMatrixCheck;
    QLineEdit* MultiMatrixWidthEdit;
    QLineEdit* MultiMatrixLengthEdit;
    QRadioButton* AutoRasterRadioButton;
    QRadioButton* ManualRasterRadioButton;
    QCheckBox* AutoCalcMultiCheck;
    QLineEdit* MatrixPerPageXEdit;
    QLineEdit* MatrixPerPageYEdit;
    QLineEdit* GapXEdit;
    QLineEdit* GapYEdit;
    QLineEdit* CountMultiMatrixPosEdit;
    QTableWidget* MultiMatrixPosGrid;
    QLabel* MaterialInXInYLabel;
    QLabel* MatMaxLabel;
    QLabel* PageInXInYLabel;
    QLabel* PageMaxLabel;
    QLabel* MaterialInXInYLabel2;
    QLabel* MatMaxLabel2;
    QLabel* PageInXInYLabel2;
    QLabel* PageMaxLabel2;
    QLabel* PrinterNameLabel;
    QLabel* PrinterBorderLabel;
    QLabel* PresentPrinterPageSizeLabel;
    QLabel* LabelSizeLabel;
    QLabel* MaterialCodeLabel;
    QLabel* LabelShapeLabel;
    QLabel* MaterialCommentLabel;
    QWidget* PrevPaintBox;
    QPushButton* PrinterSettingsButton;
    QPushButton* SendPageSizeToPrinterButton;
    QPushButton* ExtrasButton;
    QPushButton* PrinterInfoButton;
    QPushButton* SavePageMatrixButton;
    QPushButton* OrderButton;
    QPushButton* OkButton;

    // Loads the job and runs the dialog.
    void Execute();
    // The last run was confirmed with a field or choice changed by the user (or a page sent to
    // the printer); false when it was cancelled or confirmed as shown.
    bool changedByUser() const { return changedByUser_; }
    // Reads every control into the job, then shows the job again.
    void Apply();
    void SendPageSizeToPrinterButtonClick();
    void SavePageMatrixButtonClick();
    void OkButtonClick();

    void ApplyLanguageTexts();

    // Opens the order sheet; the button is disabled while none is installed.
    static std::function<void(QWidget*)>& orderSheet();

    // Loads the job into the controls, as every showing does.
    void ShowLayout();

  protected:
    // The windows opened from it (the printer test, the extras) close with it, each by its own close.
    void hideEvent(QHideEvent* event) override;

  private:
    // What the user can change, as it stands: every field, choice and position cell.
    QString formState() const;
    QString shown_;
    bool changedByUser_ = false;
    std::vector<std::pair<QLabel*, uint32_t>> captions_;
    std::vector<QLabel*> unitLabels_; // beside each length edit: the job's display unit
    QGroupBox* materialGroup_ = nullptr;
    QGroupBox* printerGroup_ = nullptr;
    QGroupBox* infoGroup_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    MaterialCatalogue catalogue_;
    bool shownJob_ = false; // the information labels show a job
    void toLogic();
    void fromLogic();
    void showInformation();
    // Runs one rule with the controls read and shows its result.
    void run(const std::function<bool()>& rule);
    QButtonGroup* orientations_;
    bool busy_ = false;
};

// The material-layout command: the device's page, this dialog, then its warnings.
void EditMaterialLayout(QWidget* parent);
TPrinterLayoutDef* printerLayoutDef(QWidget* parent);

} // namespace ui
