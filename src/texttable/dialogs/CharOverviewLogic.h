#pragma once
// What the character overview shows: the codes of a font in a grid of nine
// columns, and for an engraving font each character's strokes as cell pixels.
#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

class TEngravingFontV2;

namespace texttable {

inline constexpr int kOverviewColumns = 9;
inline constexpr int kOverviewRowHeight = 64;

// Every code from 32 to 65534: a TrueType font is not asked which it holds.
std::vector<uint16_t> trueTypeOverviewCodes();
// Every code whose glyph has at least one stroke, in code order.
std::vector<uint16_t> engravingOverviewCodes(const TEngravingFontV2& font);
int32_t overviewRowCount(size_t codeCount);
// The code of cell (column, row); -1 beyond the last code.
int32_t overviewCode(const std::vector<uint16_t>& codes, int column, int row);
// Surrogate halves are no characters of their own: such cells stay blank and
// a double-click on them adds nothing, so no broken text is made.
bool isOverviewCharacter(int32_t code);

struct OverviewStroke {
    QPoint point;      // from the cell's top-left corner
    bool draw = false; // a line from the previous point; else a move
};
// The strokes of code drawn 3 mm (25 pixels) high.
std::vector<OverviewStroke> engravingOverviewStrokes(const TEngravingFontV2& font, uint16_t code);

// The text after a double-click on a cell with code.
QString appendOverviewCharacter(const QString& text, int32_t code);

} // namespace texttable
