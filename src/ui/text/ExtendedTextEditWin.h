#pragma once
// The extended text editor ("Erweiterter Texteditor"): the lines of one text
// block, the letters of the current line each drawn in its own font, and the
// font, kind, height, tool width and style of the selected letters. Edits
// stay in the model until OK writes them into the job.
#include <QComboBox>
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "ui/text/ExtendedText.h"

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTableWidget;
class QToolButton;
class QFrame;

namespace ui {
// The font list; its owner hears when the list opens and closes (the preview).
class FontComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;
    std::function<void()> droppedDown, closedUp;
    void showPopup() override;
    void hidePopup() override;
};
// Draws one letter cell of the letter grid.
void drawLetterCell(QPainter& painter, const QRect& r, const TCharacter& c, bool selected);
// The width of a letter's cell in a row of height h: its advance and a margin.
int letterCellWidth(const TCharacter& c, int h);
// A height or tool-width text with the German decimal comma (a point is taken
// as well) times the unit factor, rounded; false for no number.
bool parseCommaLength(const QString& text, double unitFactor, int32_t& value);
} // namespace ui

class TExtendedTextEditWin : public QDialog {
    Q_OBJECT
  public:
    explicit TExtendedTextEditWin(QWidget* parent = nullptr);
    ~TExtendedTextEditWin() override;
    void ApplyLanguageTexts();

    // Loads the first selected text block of the current job; false when there is none.
    bool load();
    // load(), then the window modally.
    void Execute();

    TTextObject& model() { return text_; }
    int currentLine() const;
    // The selected letter columns of the current line, left to right.
    std::vector<int> selectedLetters() const;
    void selectLetters(const std::vector<int>& columns);
    void selectLine(int line);

    void TextStringGridClick();
    void LetterDrawGridClick();
    void TrueTypeSpeedButtonClick();
    void EFSpeedButtonClick();
    void BoldButtonClick();
    void UnderlineButtonClick();
    void ItalicButtonClick();
    void SuperScriptButtonClick();
    void FontComboBoxChange();
    void TextHeightEditExit();
    void CutterWidthEditExit();
    void SelectAllButtonClick();
    void OKButtonClick();
    void CancelButtonClick() { reject(); }

    QToolButton *TrueTypeSpeedButton, *EFSpeedButton;
    QToolButton *BoldButton, *UnderlineButton, *ItalicButton, *SuperScriptButton, *SubScriptButton;
    ui::FontComboBox* FontComboBox;
    QLineEdit *TextHeightEdit, *CutterWidthEdit;
    QTableWidget *TextStringGrid, *LetterDrawGrid;

  private:
    void showAttributes();
    void sizeLetterColumns();
    void fillFontList(bool engraving);
    void forSelected(const std::function<void(TCharacter&)>& change);
    void showPreview(int entry);

    TTextObject text_;
    TExtendedTextFont fonts_;
    double unitFactor_ = 100.0;
    QString unitFormat_ = QStringLiteral("0.00");
    bool previewMode_ = false;
    int lastPreviewed_ = -1;
    bool filling_ = false;
    QFrame* FontPreviewPanel;
    QWidget* FontPreviewPaintBox;
    QLabel *fontLabel_, *heightLabel_, *widthLabel_;
    QPushButton *SelectAllButton, *OKButton, *CancelButton;
    QString previewText_;
    bool previewEngraving_ = false;
};

extern TExtendedTextEditWin* ExtendedTextEditWin;

namespace ui {
// The pop-up's "Erweiterter Texteditor" on the first selected text block.
void ExtTextEditObjPMenuItemClick(QWidget* parent);
} // namespace ui
