#pragma once
// TrueType character objects as pen-up/pen-down points: the strokes of the
// letter placed in the character's box, with superscript, subscript and
// underline. The box bottom is the baseline, and the reference height ("M")
// fills scale Y times the font height.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TQVObject;

// Builds the points of a TrueType character object whose point list is empty
// (the renderer's current object).
void BuildTrueTypeText(TQVObject& object);
// Appends the strokes of code in the object's font, placed at the box origin
// (X0, Y0), to the object.
void TrueTypeCharToStrokes(TQVObject& object, int32_t X0, int32_t Y0, char16_t Code);

namespace render {

struct PenPoint {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t pen = 0; // 1 drawn to, 0 moved to
    bool operator==(const PenPoint&) const = default;
};

// The fields of a TrueType character object that its points depend on.
struct TrueTypeCharacter {
    QString fontName = QStringLiteral("Arial");
    uint8_t fontStyle = 0;
    int32_t fontHeight = 0; // 1/100 mm, also the point size of the glyph units
    double scaleX = 1.0;
    double scaleY = 1.0;
    int32_t boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    bool superscript = false;
    bool subscript = false;
    QStringList lines; // a character object holds one line of one letter
};

// The program options that place raised, lowered and underlined letters
// ([OBJDEF] UPCHARSIZE, UPCHARPOS, DOWNCHARSIZE, DOWNCHARPOS, UNDERLINEPOS).
struct TrueTypeTextFactors {
    double upCharSize = 0.5;
    double upCharPos = 0.5;
    double downCharSize = 0.5;
    double downCharPos = 0.5;
    double underlinePos = 0.1;
};

// The factors of the program options; a fresh installation's without options.
TrueTypeTextFactors trueTypeTextFactors();

// The drawing fields of a character object.
TrueTypeCharacter trueTypeCharacterOf(const TQVObject& object);

// The factors of the program options; a fresh installation's without options.
TrueTypeTextFactors trueTypeTextFactors();

// The drawing fields of a character object.
TrueTypeCharacter trueTypeCharacterOf(const TQVObject& object);

// Appends the strokes of code, placed at the box origin (x0, y0), to out.
// Nothing is appended for a character without an outline.
void appendTrueTypeCharStrokes(const TrueTypeCharacter& ch, int32_t x0, int32_t y0, char16_t code,
                               std::vector<PenPoint>& out);

// The super- or subscript font height and box of a character; unchanged for a plain one.
struct TrueTypeCharGeometry {
    int32_t fontHeight = 0;
    int32_t boxTop = 0;
    int32_t boxBottom = 0;
};
TrueTypeCharGeometry trueTypeCharGeometry(const TrueTypeCharacter& ch, const TrueTypeTextFactors& factors);

// Every point of a TrueType character object: each letter of each line at the
// box origin, then the underline when the style asks for one.
std::vector<PenPoint> buildTrueTypeTextPoints(const TrueTypeCharacter& ch,
                                              const TrueTypeTextFactors& factors);

} // namespace render
