#pragma once
// The plate dialog ("Schild einstellen") with its pages "Format", "Rahmen" and
// "Kommentare", and the notice that an overlong plate can only be engraved
// turned. The rules live in PlateDialogLogic; the form copies fields in and out.
#include <QColor>
#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "ui/plate/PlateDialogLogic.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTabWidget;

class TRotatePlateWin : public QDialog {
    Q_OBJECT
  public:
    explicit TRotatePlateWin(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

  private:
    QLabel* text_;
    QPushButton* okButton_;
};

class TPlateDialog : public QDialog {
    Q_OBJECT
    ui::PlateDialogLogic logic_; // first: the index references below bind to it

  public:
    explicit TPlateDialog(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // Outside callers (the job reader, the layout templates) set both, then apply.
    int& MaterialIndex = logic_.MaterialIndex;
    int& ColorIndex = logic_.ColorIndex;
    // Applies MaterialIndex and ColorIndex to the current job and the options;
    // the flag is not used.
    void ApplyMaterial(uint8_t flag);

    // Shows the dialog modally on its first page; true after OK.
    bool Execute();

    ui::PlateDialogLogic& logic() { return logic_; }
    // The catalogue folder; empty: the program's own.
    QString catalogueFolder;
    // The colour picker; an empty answer leaves the colour as it was.
    std::function<std::optional<QColor>(const QColor&)> chooseColor;
    // Shown when the plate is wider than the machine.
    std::function<void()> showRotateNotice;
    // What the main window does after OK (defaults, info bar, colours, repaint).
    std::function<void()> afterOk;
    // The main window's material-layout command, run once the dialog has
    // closed with OK while the option SHOWMATERIALLAYOUTSETUP is on.
    std::function<void()> materialLayout;

    void FormShow();
    void OKButtonClick();
    void CancelButtonClick();
    void ChangeBorderLineColorButtonClick();
    void LoadBackgroundPicButtonClick();
    void SearchForMaterialCodeEditExit();

    QTabWidget* pages() const { return pages_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void push();
    void pull();
    void pushMaterialLists();
    void showBorderColor();
    ui::MaterialCatalogue catalogue() const { return ui::MaterialCatalogue(catalogueFolder); }
    bool exitCheck(QObject* watched);

    bool filling_ = false;
    QTabWidget* pages_;

  public:
    // Format
    QLabel *widthLabel_, *heightLabel_;
    QLineEdit *BreiteEdit, *HoeheEdit;
    QGroupBox* marginGroup_;
    QRadioButton *AbsoluteRadioButton, *EqualRadioButton, *PercentRadioButton;
    QStackedWidget* MarginNotebook;
    QLabel *leftLabel_, *rightLabel_, *topLabel_, *bottomLabel_, *equalLabel_, *widthPercentLabel_,
        *heightPercentLabel_;
    QLineEdit *LeftEdit, *RightEdit, *Topedit, *Bottomedit, *EqualMarginEdit, *WidthPercentEdit,
        *HeightPercentEdit;
    std::array<QLabel*, 7> unitLabels_{}; // size, absolute margins, equal margin
    // Rahmen
    QGroupBox *shapeGroup_, *borderGroup_, *backgroundGroup_;
    QRadioButton *RectRadioButton, *ElliRadioButton;
    QCheckBox* UmrandungCheck;
    QLabel* colorLabel_;
    QLabel* BorderLineColorPreview;
    QPushButton* ChangeBorderLineColorButton;
    QLabel *toolSizeLabel_, *radiusLabel_, *allowanceLabel_, *alphaLabel_;
    QLineEdit *BorderCutToolSizeEdit, *UmrandungsRadiusEdit, *BorderAllowanceEdit;
    QLabel* allowanceUnit_;
    QCheckBox* UseBorderToolCorrCheckBox;
    QCheckBox* UseBackgroundPicCheck;
    QPushButton* LoadBackgroundPicButton;
    QSlider* AlphaTrackBar;
    // Kommentare
    QLabel *customerLabel_, *dateLabel_, *commentLabel_, *materialLabel_, *colourLabel_, *codeLabel_,
        *layoutLabel_;
    QLineEdit *CustomNameEdit, *DateEdit, *MaterialEdit, *PriceEdit, *SearchForMaterialCodeEdit;
    QPlainTextEdit* CommentMemo;
    QComboBox *MaterialTypeComboBox, *MaterialColorComboBox;
    QLabel *MaterialCommentLabel, *LayoutCodeLabel, *LayoutCode2Label;
    QCheckBox* ShowCommentHintCheckBox;
    QPushButton *okButton_, *cancelButton_;
};

extern TPlateDialog* PlateDialog;
extern TRotatePlateWin* RotatePlateWin;
