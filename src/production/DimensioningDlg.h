#pragma once
// The dimensioning dialog "Bemaßung erstellen": which objects of the plate get
// dimension lines and how, and the two dimensioned printouts. The rules are
// in DimensioningLogic.
#include <QDialog>
#include <functional>

#include "production/DimensioningLogic.h"
#include "language/FormTexts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;

class TDimensioningDlg : public QDialog {
    Q_OBJECT
    // First of the members: the controls made in the initialiser list enter it.
    language::FormTextList texts_;

  public:
    explicit TDimensioningDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // Loads the dialog from the settings, shows it modally and stores the
    // settings when it closes with OK.
    void EditDimensioning();
    // The steps of EditDimensioning around the modal loop, for tests.
    void LoadFromSettings();
    void StoreSettings();

    labels::DimensioningFields fields() const;
    labels::LegendGrid labelLegend() const;
    labels::LegendGrid materialLegend() const;

    QCheckBox* DrawDimensioningCheck;
    QCheckBox* DimGraphicObjCheckBox;
    QCheckBox* DimTextFrameObjCheckBox;
    QCheckBox* DimTextObjCheckBox;
    QCheckBox* DimPlateRadiusCheckBox;
    QRadioButton* Dim_Pos_RadioButton;
    QRadioButton* Dim_Pos_Size_RadioButton;
    QRadioButton* Dim_OuterPos_RadioButton;
    QRadioButton* Dim_OuterPos_Size_RadioButton;
    QLineEdit* DIMTextHeightEdit;
    QLineEdit* DIMLinePosEdit;
    QLineEdit* DIMObjLinePosEdit;
    QLineEdit* DIMArrowSizeEdit;
    QCheckBox* MaixmizeLabelSizeCheckbox;
    QComboBox* MaximizeScaleComboBox;
    QComboBox* PaperSizeComboBox;
    QComboBox* PaperOrientationComboBox;
    QLabel* PDFBorderLabel;
    QCheckBox* UseBorderPDFCheck;
    QCheckBox* UseLabelTextValuesCheckbox;
    QCheckBox* UseMaterialTextValuesCheckbox;
    QLineEdit* PpdfDpiEdit;
    QTableWidget* LabelTextValueGrid;
    QTableWidget* MaterialTextValueGrid;
    QPushButton* PrintDrawingButton;
    QPushButton* PrintLayoutButton;
    QPushButton* RefreshDimensioningButton;
    QPushButton* OKButton;
    QPushButton* SelectPDFButton;
    QPushButton* ClearFileNameButton;

    void SelectPDFButtonClick();
    void ClearFileNameButtonClick();
    void PrintDrawingButtonClick();
    void PrintLayoutButtonClick();
    void RefreshDimensioningButtonClick();

  private:
    void lengthExit(QLineEdit* edit, int32_t& value);
    void showGrid(QTableWidget* table, const labels::LegendGrid& grid);
    labels::LegendGrid gridOf(const QTableWidget* table) const;
    QTabWidget* tabs_;
    QString noFrameShown_; // the no-frame caption in the language it was shown in
};

namespace labels {

// Opens the one dimensioning dialog of the run (made on the first call, with
// parent) for the current job. The main window's "Bemaßung" command and the
// project sheet's "Zeichnung drucken" call it.
void editDimensioning(QWidget* parent);

// Repaints the main window's drawing surface and lets pending messages run;
// the main window installs it.
void setDimensioningRepaint(std::function<void()> repaint);
void repaintForDimensioning();

} // namespace labels
