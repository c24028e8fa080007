#pragma once
// The defaults of new objects and the program switches without a dialog of
// their own ("Objektvorgaben").
#include <QComboBox>
#include <QToolButton>
#include <QDialog>
#include <QImage>
#include <array>
#include <functional>

#include "settings/dialogs/StandardLogic.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTabWidget;

// The font combo box: its list opening and closing drive the preview.
class FontPreviewCombo : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    std::function<void()> opened;
    std::function<void()> closed;
    void showPopup() override;
    void hidePopup() override;
};

class TStandardWin : public QDialog {
    Q_OBJECT
  public:
    explicit TStandardWin(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // Before showing: the job's unit, number format and plate size.
    std::function<void(settings::StandardLogic&)> prepare;
    // The fonts of a list: the engraving fonts, or the screen's TrueType fonts sorted.
    std::function<QStringList(bool trueType)> fontList;
    // The preview picture of an engraving font; a null image when it cannot be loaded.
    std::function<QImage(const QString& font)> previewPicture;
    // The colour picker; false when cancelled. Colours as stored (0x00BBGGRR).
    std::function<bool(uint32_t&)> chooseColor;
    // The font dialog for the Unicode display font; false when cancelled.
    std::function<bool(QString&)> chooseUnicodeFont;
    // The Unicode display font was changed: into the text table and editors.
    std::function<void(const QString&)> unicodeFontChanged;
    // After OK stored the options: the defaults object, menus, text blocks, repaint.
    std::function<void()> afterOk;

    settings::StandardLogic& logic() { return logic_; }
    void FormShow();
    void OkButton1Click();
    void CancelButton1Click();
    void FontButtonClick(bool trueType);
    void FontComboBoxDropDown();
    void FontComboBoxCloseUp();
    void PreviewEntry(int index);
    void ChangeFillColorButtonClick();
    void ChangeBorderColorButtonClick();
    void ChangeUnicodeFontButtonClick();
    void NumberExit(int number);

    QLineEdit* numberEdit(int number) const { return numbers_[size_t(number)]; }
    QAbstractButton* switchButton(int s) const { return switches_[size_t(s)]; }
    QAbstractButton* fittingButton(int i) const { return fitting_[size_t(i)]; }
    QRadioButton* engraveTypeRadio(int i) const { return typeRadios_[size_t(i)]; }
    QComboBox* fontCombo() const { return fontCombo_; }
    QToolButton* trueTypeButton() const { return trueTypeButton_; }
    QLabel* fontPreview() const { return preview_; }
    QLabel* unicodeFontLabel() const { return unicodeLabel_; }
    QTabWidget* pages() const { return pages_; }
    // The last entry previewed while the list was open (-1: none yet).
    int lastPreviewed() const { return lastPreviewed_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void push();
    void pull();
    void pushFontList();
    void pushColors();
    void drawPreview(const QString& font);

    settings::StandardLogic logic_;
    bool listOpen_ = false;
    int lastPreviewed_ = -1;
    QTabWidget* pages_;
    std::array<QWidget*, 7> pageWidgets_{};
    std::vector<std::pair<QWidget*, uint32_t>> captions_;
    std::array<QLineEdit*, settings::StandardLogic::kNumberCount> numbers_{};
    std::array<QAbstractButton*, settings::StandardLogic::kSwitchCount> switches_{};
    std::array<QToolButton*, settings::StandardLogic::kFittingBits.size()> fitting_{};
    std::array<QRadioButton*, 3> condensingRadios_{};
    std::array<QRadioButton*, 3> typeRadios_{};
    std::array<QRadioButton*, 9> anchorRadios_{};
    std::array<QRadioButton*, 3> drillTypeRadios_{};
    std::array<QToolButton*, 5> drillLayoutButtons_{};
    std::array<QRadioButton*, 3> scaleRadios_{};
    std::vector<QLabel*> unitLabels_;
    QToolButton* trueTypeButton_;
    QToolButton* engraveFontButton_;
    FontPreviewCombo* fontCombo_;
    QLabel* preview_;
    QLabel* fillColorPreview_;
    QLabel* borderColorPreview_;
    QLabel* unicodeLabel_;
    QSlider* curveRes_;
    QLabel* curveResLabel_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
