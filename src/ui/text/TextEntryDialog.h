#pragma once
// The modal dialog in which the user types a fixed text block: a new block
// in the frame drawn with the text tool, or the text and font of the selected
// block. The rules live in TTextEntry; this is the form around them.
#include <QDialog>

#include "platform/SpellCheckerUi.h"
#include "ui/text/TextEntry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TTexteingabe : public QDialog {
    Q_OBJECT
  public:
    explicit TTexteingabe(QWidget* parent = nullptr);

    ui::TTextEntry Entry;

    QPlainTextEdit* TextEingabeMemo;
    QLineEdit* ObjCaptionEdit;
    QComboBox* FontComboBox;
    QLineEdit* FontSizeEdit;
    QToolButton* EFFontButton;
    QToolButton* TTFontButton;
    QToolButton* SpellCheckingButton;
    QToolButton* CharOverviewSpeedButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QLabel* FieldNameLabel;
    QLabel* FontLabel;
    QLabel* FontSizeLabel;
    platform::SpellCheckerUi AddictSpell;

    // The form's texts in the current language.
    void ApplyLanguageTexts();

    // The block the last OK made; null after an edit or a cancel.
    TQVObject* CreatedBlock() const { return created_; }

    // Fills the controls from the template (also run by every showing).
    void FormShow();
    void OKButtonClick();
    void CancelButtonClick();
    void EFFontButtonClick();
    void TTFontButtonClick();
    void SpellCheckingButtonClick();
    // The overview's characters go in at the caret.
    void CharOverviewSpeedButtonClick();
    // The memo's lines in typing order; none when it is empty.
    QStringList MemoLines() const;

  public Q_SLOTS:
    // Escape acts as Cancel.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void setFonts(const QStringList& fonts, int chosen);
    TQVObject* created_ = nullptr;
    QObject* highlighter_ = nullptr; // live spell checking of the memo
};

namespace ui {
// The engraving fonts and the screen fonts the dialog offers.
QStringList engravingFontList();
QStringList screenFontList();
// The text tool's entry: the dialog for a new block in that world frame;
// true when OK put a block on the plate.
bool enterNewText(const QRect& frame);
} // namespace ui
