#pragma once
// The rules of the text entry dialog apart from its widgets: a new text
// block from the typed lines, and the template object through which a
// selected block is edited. Works on CurrentJob and CurrentSelection.
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class TQVObject;

namespace ui {

class TTextEntry {
  public:
    TTextEntry();
    ~TTextEntry();

    // 0: a new block; non-zero: the selection is edited.
    int32_t EditKey = 0;
    // Frame of the new block in world units.
    int32_t FrameLeft = 0;
    int32_t FrameRight = 0;
    int32_t FrameTop = 0;
    int32_t FrameBottom = 0;
    TQVObject& TemplateObject() { return *template_; }
    const TQVObject& TemplateObject() const { return *template_; }

    // Before a new text: clears the selection, takes the defaults' font and
    // the text tool's world frame.
    void PrepareNewText(const QRect& frame);
    // Before editing one selected block: its lines, font and field text.
    void PrepareEdit(const TQVObject& block);
    // After editing: the template's lines and field text go into the block.
    void WriteBack(TQVObject& block) const;

    // What the dialog shows when it opens.
    struct Shown {
        bool trueType = false; // the TrueType button is down
        QStringList fonts;     // sorted
        int chosen = -1;       // -1: the template's font is not in the list
        QString fontSize;
        QString fieldText;
        QStringList memoLines; // in typing order
    };
    Shown Show(const QStringList& engravingFonts, const QStringList& screenFonts) const;

    // The sorted font list of a font button and the entry it chooses (-1 for none).
    static QStringList SortedFonts(QStringList fonts);
    static int EngravingFontChoice(int count) { return count > 0 ? 0 : -1; }
    static int TrueTypeFontChoice(int count) { return count >= 2 ? 1 : count - 1; }

    // What the user typed and chose.
    struct Typed {
        QStringList lines; // in typing order; none for an empty memo
        QString fontName;
        bool engravingFont = true;
        QString fieldText;
        int32_t fontHeight = 0; // world units; 0 keeps the defaults' height
    };
    // OK: a new block (returned) or the edit of the selection (null).
    TQVObject* Accept(const Typed& typed);

    // The font-size text as world units; false when it is no positive number.
    static bool ParseFontHeight(const QString& text, int32_t& height);

  private:
    TQVObject* createBlock(const QStringList& lines, const Typed& typed);
    void applyEdit(const QStringList& lines, const Typed& typed);

    std::unique_ptr<TQVObject> template_;
};

} // namespace ui
