#pragma once
// Writing the object-properties roll-up's values back, apart from its
// widgets: every filled field onto the selected objects of the current job,
// new objects for the drawing tools that draw through the roll-up,
// duplicates of the selection, and a text block's characters rebuilt after
// its text was edited. An empty field leaves its property as it is.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class TQVObject;

namespace ui {

// The roll-up's fields as typed: lengths in the job's unit, angles in
// degrees, spacings and ideal width in percent; unset for an empty field.
struct RollUpValues {
    std::optional<double> width, height, posX, posY;
    std::optional<double> slant, rotation, cornerRadius;
    std::optional<double> fontHeight, fillLines, lineSpacing, charSpacing, idealWidth;
    bool relative = false; // the position fields hold a shift
    int refPoint = 0;      // 1..9 checked reference point, 0 none
    QString fontName;      // empty: the font stays
    int fontKind = 0;      // the font-kind list's index: 0 engraving, 1 TrueType, 2 barcode
    bool bold = false, italic = false, underline = false;
    bool superscript = false, subscript = false;
    // The roll-up's text flags; the application updates them (stretch bits, script bits).
    uint32_t textFlags = 0;
    // The main window's barcode settings go into the selected barcodes: only
    // with the outside engine and after its dialog was confirmed.
    bool copyBarcodeSettings = false;
    bool stretchAlways = true; // [BARCODEMODUL] STRETCHALWAYS
    double unitFactor = 100.0; // world units per typed unit
};

// The three passes over the selected objects of the current job: text
// properties, geometry, layout. No repaint, no undo copy.
void applyRollUpValues(RollUpValues& values);

// The message for the first selected text that would turn into a barcode its
// symbology cannot encode (libzint engine); empty when none would.
QString refusedRollUpBarcode(const RollUpValues& values);

// No-value marker of a position between the steps of an application.
constexpr int32_t kNoPosition = -2147483647;

// Moves object index so that its reference point lies at (x, y) (a shift
// with relative) and scales it to width w and height h.
void applyPosSize(TQVObject& object, int index, int32_t w, int32_t h, int32_t x, int32_t y, bool relative);

// Without a selection: the object the tool draws through the roll-up (a
// rectangle, an ellipse, a text block or a variable text block) from the
// defaults object and the typed size, appended unselected after the values
// were applied to it. Null for any other tool; nothing is made then.
TQVObject* generateObjectForTool(uint8_t tool, RollUpValues& values);

// The selected objects and groups copied behind the job's objects; the
// copies become the selection. Texts get field text "-", variable texts the
// given one.
void duplicateSelection(const QString& variableFieldText);

// Every selected plain group (not a text) takes the box around its members.
void fitSelectedGroupBoxes();

// The text block's characters made again from new lines and its field text
// set; the block is laid out.
void rebuildTextBlock(TQVObject& block, const QStringList& lines, const QString& fieldText);

// The one selected text block, or null when there is not exactly one.
TQVObject* singleSelectedTextBlock();

} // namespace ui
