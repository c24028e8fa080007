/*
 * Holds the texts of the job as five string grids and carries every change between those cells and
 * the job's objects. FormShow fills the cells from the job, with row 0 for headers and row r for
 * the r-th text block. Editing and choice methods change cells and, for some columns, the object
 * directly. StoreTexts checks the number cells first and only then writes row by row. Apply adds
 * the automatic layout and the job-wide options around that store, while Cancel reloads a saved
 * job instead. Rows are found again by number through rowObject, so cells, TextRowCount and job
 * order must stay in step.
 */
#include "ui/text/TextEditLogic.h"

#include <algorithm>
#include <memory>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"
#include "render/EasyLayout.h"
#include "render/letters/IntlTextSupport.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "ui/common/JobLock.h"

namespace ui {

namespace {

// The four bits that the single fitting cell sums up. toggleFitting hands them to marked rows as
// one group.
constexpr uint32_t kFittingBits = TWHORSTRETCH | TWHORLIMIT | TWVERSTRETCH | TWVERLIMIT;
// storeRow clears all of these and then sets exactly one, so a stored text has one alignment.
constexpr uint32_t kAlignmentBits = TWXCENTER | TWXLEFT | TWXRIGHT | (1u << 11);
constexpr uint32_t kBlockBit = 1u << 11;
// Column counts by grid index. They must agree with the lists in fillRow and the header table,
// because resizeGrids pads and titles rows by them.
constexpr std::array<int, kTextEditGridCount> kColumns = {5, 8, 6, 4, 6};

// The cut is part of what a cell means: storeRow compares cell texts with shortText results, so
// writer and reader of a cell must use the same id and the same cut.
QString shortText(uint32_t id, int cut) {
    return GetLanguageText(id).left(cut);
}

// Texts whose language entry carries a label colon ("Schrift : ").
QString labelText(uint32_t id, int cut) {
    // Trimmed twice because a blank may stand on either side of the colon: "Schrift : " becomes
    // "Schrift :", then "Schrift ", then "Schrift".
    QString t = GetLanguageText(id).trimmed();
    if (t.endsWith(QLatin1Char(':'))) t.chop(1);
    return t.trimmed().left(cut);
}

bool isVariable(const TQVObject& o) {
    return (o.FlagSet & VariableTextFlag) != 0;
}

bool isBarcode(const TQVObject& o) {
    return o.Part->FontKind == 2;
}

QString unitFormat() {
    return model::unitNumberFormat();
}

// Stored lengths divided by this factor give the shown numbers. Without a job it is 100, so a
// stored 1250 stands for 12.5.
double unitFactorOfJob() {
    return CurrentJob ? CurrentJob->UnitFactor : 100.0;
}

QString lengthText(int32_t v) {
    return core::formatFloat(unitFormat(), v / unitFactorOfJob());
}

QString angleText(int32_t v) {
    return core::formatFloat(QStringLiteral("0.00"), v / 10.0);
}

// Inverse of lengthText. An empty result means that the text is no number or does not fit the
// stored range; callers that dereference it directly rely on checkNumbers having run.
std::optional<int32_t> readLength(const QString& text) {
    const auto v = core::parseLocaleDouble(text);
    if (!v) return std::nullopt;
    const double scaled = *v * unitFactorOfJob();
    // Both bounds are exclusive, so rounding to the nearest integer cannot leave the int32_t
    // range. The condition is written as a negation so that NaN, which fails every comparison, is
    // refused as well.
    if (!(scaled > -2147483648.0 && scaled < 2147483647.0)) return std::nullopt;
    return core::roundHalfEven(scaled);
}

// Angles are kept in tenths of a degree: "12.5" is stored as 125. Finer input is rounded half to
// even, so 12.25 becomes 122 and shows as 12.20 when it is read back.
std::optional<int32_t> readAngle(const QString& text) {
    const auto v = core::parseLocaleDouble(text);
    if (!v) return std::nullopt;
    const double scaled = *v * 10.0;
    if (!(scaled > -2147483648.0 && scaled < 2147483647.0)) return std::nullopt;
    return core::roundHalfEven(scaled);
}

// m = 1 + s (n - 1): the box height of n lines in font heights.
double lineFactor(const TQVObject& o) {
    // An empty text counts as one line, so the factor is never taken from a negative line count.
    // With a spacing of 1.5, three lines give 1 + 1.5 * 2 = 4 font heights.
    const int n = o.LineCount();
    return n < 2 ? 1.0 : 1.0 + o.Part->LineSpacing * (n - 1);
}

const TQVObject* plate() {
    return CurrentJob ? CurrentJob->PlateObject() : nullptr;
}

// A variable text breaks its value into lines at its own line break; the grid
// writes that break as the line separator, as it does between fixed lines.
bool breaksLines(const TQVObject& o) {
    return o.Part->UseLineBreak && !o.Part->LineBreakString.isEmpty();
}

QString shownValue(const QString& value, const TQVObject& o, const QString& div) {
    // With an empty separator the replacement would run the lines together, and storedValue could
    // not find the breaks again.
    if (!breaksLines(o) || div.isEmpty()) return value;
    return QString(value).replace(o.Part->LineBreakString, div);
}

// A trailing separator starts no line, as with fixed texts; a text without
// line breaks keeps the separators between its parts as typed.
QString storedValue(const QString& text, const TQVObject& o, const QString& div) {
    // With separator "/" and line break "|", "A/B/" is split into A and B and stored as "A|B".
    // Without line breaks the same input is stored as "A/B". An empty separator leaves the text in
    // one piece.
    return splitAtSeparator(text, div).join(breaksLines(o) ? o.Part->LineBreakString : div);
}

} // namespace

// --- Texts ---

int ReferencePointFromText(const QString& text) {
    // Inverse of referencePointText. The first match wins, so the nine texts have to differ within
    // their first 15 characters. 0 means no match, and storeRow then keeps the old reference
    // point.
    for (int k = 1; k <= 9; ++k)
        if (text == referencePointText(k)) return k;
    return 0;
}

QString referencePointText(int point) {
    if (point < 1 || point > 9) return {};
    // Points 1 to 9 use the language entries 125 to 133; the alignment names follow from 134 on.
    return shortText(uint32_t(124 + point), 15);
}

// The complete set is tested first, then the two pairs, each with the other direction fully clear.
// A partial mix, such as horizontal stretching without its limit, ends at text 141. The cell is
// only a display of the flags: storeRow never reads it back.
QString fittingText(uint32_t flags) {
    const uint32_t f = flags & kFittingBits;
    if (f == kFittingBits) return shortText(140, 10);
    if (f == (TWHORSTRETCH | TWHORLIMIT)) return shortText(143, 15);
    if (f == (TWVERSTRETCH | TWVERLIMIT)) return shortText(144, 15);
    if (f == 0) return shortText(142, 10);
    return shortText(141, 10);
}

// If several bits are set, the first in this order is shown: left, centre, right, block. With none
// set the cell is empty, and storeRow turns a text it does not recognise into block alignment.
QString alignmentText(uint32_t flags) {
    if (flags & TWXLEFT) return shortText(134, 15);
    if (flags & TWXCENTER) return shortText(135, 15);
    if (flags & TWXRIGHT) return shortText(136, 15);
    if (flags & kBlockBit) return shortText(137, 15);
    return {};
}

QString pauseAlwaysText() {
    return QStringLiteral("immer");
}

QString pauseBeforeLastText() {
    return QStringLiteral("vor letztem");
}

// These are the spellings fillRow puts into a cell; choosePause writes the language entries from
// 1033 on instead. storeRow compares with both kinds, so a change here needs the same change
// there.
QString pauseText(uint8_t mode) {
    switch (mode) {
    case 0:
        return shortText(142, 10);
    case 1:
        return pauseAlwaysText();
    case 2:
        return pauseBeforeLastText();
    default:
        return QStringLiteral("unbekannt");
    }
}

// Values 0 to 3 use the entries 1022 to 1025; a larger value is shown like 0.
QString mirrorText(uint8_t mirror) {
    return GetLanguageText(mirror <= 3 ? 1022 + mirror : 1022);
}

// Positions 0 to 3 lie outside the circle, 4 and up inside. choosePlacement moves between the two
// ranges by adding or subtracting 4.
QString placementText(uint8_t placement) {
    return GetLanguageText(placement > 3 ? 1015 : 1016);
}

QString kindText(uint32_t flags) {
    return shortText((flags & VariableTextFlag) ? 206 : 205, 10);
}

QString textEditHeader(int grid, int column) {
    // Pairs of language id and maximum length, one list per grid in grid order. Only the column is
    // range-checked below; the grid index has to be valid.
    static const std::array<std::vector<std::pair<uint32_t, int>>, kTextEditGridCount> ids = {{
        {{108, 10}, {109, 10}, {164, 10}, {160, 15}, {204, 10}},
        {{108, 10}, {110, 10}, {111, 10}, {112, 10}, {113, 10}, {114, 10}, {115, 15}, {139, 15}},
        {{108, 10}, {146, 10}, {145, 15}, {149, 10}, {147, 15}, {148, 10}},
        {{108, 10}, {116, 10}, {117, 10}, {118, 10}},
        {{119, 10}, {120, 10}, {121, 10}, {122, 10}, {123, 10}, {124, 15}},
    }};
    const auto& g = ids[size_t(grid)];
    if (column < 0 || column >= int(g.size())) return {};
    const auto [id, cut] = g[size_t(column)];
    // The font and height texts are labels ("Schrift : "), shown without the colon.
    if (id == 164 || id == 160) return labelText(id, cut);
    return shortText(id, cut);
}

// Strips separators from both ends until none is left and keeps the inner ones. With "/", the line
// "//A/B/" becomes "/A/B" in the first pass and "A/B" in the second; the third pass finds nothing
// and ends the loop.
QString cleanSeparators(QString line, const QString& separator) {
    // Each string starts with the empty string, so without this exit the loop would never end.
    if (separator.isEmpty()) return line;
    bool removed = true;
    while (removed) {
        removed = false;
        if (line.startsWith(separator)) {
            line.remove(0, separator.size());
            removed = true;
        }
        if (line.endsWith(separator)) {
            line.chop(separator.size());
            removed = true;
        }
    }
    return line;
}

// The result has at least one entry, even for an empty text. Only a single trailing separator is
// dropped: "A/B/" gives A and B, "A//" gives A and an empty line, and a leading separator gives an
// empty first line.
QStringList splitAtSeparator(const QString& text, const QString& separator) {
    if (text.isEmpty()) return {QString()};
    if (separator.isEmpty()) return {text};
    QStringList lines = text.split(separator);
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// Tells which choice panel belongs to a cell. None stands for the columns without a panel.
TextEditChoice textEditChoice(int grid, int column) {
    switch (grid) {
    case TextGridTexts:
        if (column == TcFont) return TextEditChoice::Font;
        if (column == TcKind) return TextEditChoice::Kind;
        break;
    case TextGridLayout:
        if (column == LcReference) return TextEditChoice::Reference;
        if (column == LcAlignment) return TextEditChoice::Alignment;
        if (column == LcFitting) return TextEditChoice::Fitting;
        break;
    case TextGridParameters:
        if (column == PcCleaning) return TextEditChoice::Cleaning;
        if (column == PcPause) return TextEditChoice::Pause;
        break;
    case TextGridEffects:
        if (column == EcMirror) return TextEditChoice::Mirror;
        break;
    case TextGridCircle:
        if (column == CcPlacement) return TextEditChoice::Placement;
        break;
    default:
        break;
    }
    return TextEditChoice::None;
}

// --- The logic ---

TextEditLogic::TextEditLogic() : layoutBlock(LayoutTextBlock), condense(ApplyUniformCondensing) {
    // The header row and one text row exist from the start. The two callables set above may be
    // replaced or emptied; each use tests them first.
    resizeGrids(2);
}

// The arguments are column before row, while the storage is row before column. Nothing is
// range-checked here, so callers must have validated the row; cellText is the checked variant for
// reading.
QString& TextEditLogic::cell(int grid, int column, int row) {
    return Cells[size_t(grid)][size_t(row)][column];
}

QString TextEditLogic::cellText(int grid, int column, int row) const {
    const auto& g = Cells[size_t(grid)];
    if (row < 0 || row >= int(g.size()) || column < 0 || column >= g[size_t(row)].size()) return {};
    return g[size_t(row)][column];
}

// Row r is the text block with number r. This holds only while blocks are numbered in the order in
// which FormShow meets them. Null is returned for the header row, for rows past TextRowCount and
// without a selection object, so callers test the result.
TQVObject* TextEditLogic::rowObject(int r) const {
    if (r < 1 || r > TextRowCount || !CurrentSelection) return nullptr;
    return CurrentSelection->TextBlockByNumber(r);
}

bool TextEditLogic::isEngravingFont(const QString& name) const {
    return EngravingFonts.contains(name, Qt::CaseInsensitive);
}

// Needs at least one row, because row 0 is written as the header. Rows that stay keep their texts,
// new ones are padded with empty cells up to the column count, and the headers are fetched again
// in the current language.
void TextEditLogic::resizeGrids(int rows) {
    for (int g = 0; g < kTextEditGridCount; ++g) {
        auto& grid = Cells[size_t(g)];
        grid.resize(size_t(rows));
        for (auto& row : grid)
            while (row.size() < kColumns[size_t(g)])
                row.append(QString());
        for (int c = 0; c < kColumns[size_t(g)]; ++c)
            grid[0][c] = textEditHeader(g, c);
    }
}

// Writes only cells, never the object. For a row from addRow the added flag replaces some of the
// object's values with starting values, which reach the object at the next StoreTexts.
void TextEditLogic::fillRow(int r, const TQVObject& o, bool added) {
    const QString number = QString::number(r);
    const QString div = model::optionDivString();
    QString text;
    if (!added) {
        if (isVariable(o)) {
            // A variable text shows just the value of the current plate, and stays empty while it
            // has fewer values than PlateNumber.
            if (o.LineCount() >= PlateNumber) text = TextFromVisualOrder(shownValue(o.GetLine(PlateNumber), o, div));
        } else {
            // Each line gets a separator behind it, the last one too: lines A and B show as "A/B/"
            // with "/" as separator. splitAtSeparator drops the trailing one again when the row is
            // stored.
            for (const QString& line : o.Part->Lines)
                text += TextFromVisualOrder(line) + div;
        }
    }
    // A fixed, straight text that is stretched and limited vertically shows the font height that
    // follows from its box. A box of 400 with a line factor of 4 shows a height of 100, whatever
    // FontHeight says. storeRow applies the matching rule on the way back.
    double shownHeight = o.Part->FontHeight;
    if ((o.FlagSet & TWVERSTRETCH) && (o.FlagSet & TWVERLIMIT) && o.LineCount() > 0 && o.Part->Radius == 0 &&
        !isVariable(o))
        shownHeight = o.Height / lineFactor(o);
    const QString height = core::formatFloat(unitFormat(), shownHeight / unitFactorOfJob());
    Cells[TextGridTexts][size_t(r)] = {number, text, o.Part->FontName, height,
                                       added ? kindText(0) : kindText(o.FlagSet)};

    // A new text starts as wide as the plate between its outer margins, or with width 0 when there
    // is no plate.
    int32_t width = o.Width;
    if (added) {
        const TQVObject* p = plate();
        width = p ? p->Width - p->OuterLeft - p->OuterRight : 0;
    }
    auto& l = Cells[TextGridLayout][size_t(r)];
    l = QStringList{number,
                    lengthText(width),
                    lengthText(o.Height),
                    lengthText(o.ReferenceX),
                    lengthText(o.ReferenceY),
                    referencePointText(o.ReferenceKind),
                    alignmentText(o.FlagSet),
                    fittingText(o.FlagSet)};

    // One cell serves two fields. storeRow sends it to MaterialThickness for EngravingType 3 and
    // to Depth otherwise.
    const bool thickness = o.EngravingType == 3 || (added && o.MultiPass);
    Cells[TextGridParameters][size_t(r)] = {
        number,
        lengthText(thickness ? o.EngravingParameters->MaterialThickness : o.EngravingParameters->Depth),
        lengthText(o.EngravingParameters->CutOutDepth),
        shortText(o.CleaningPass ? 58 : 59, 10),
        lengthText(o.CleaningDepth),
        pauseText(o.PauseMode)};
    Cells[TextGridEffects][size_t(r)] = {number, angleText(o.Rotation), angleText(o.Slant),
                                         mirrorText(o.MirrorBits)};
    // A new row takes its reference point as the circle centre.
    Cells[TextGridCircle][size_t(r)] = {lengthText(o.Part->Radius),
                                        lengthText(added ? o.ReferenceX : o.CircleCenterX),
                                        lengthText(added ? o.ReferenceY : o.CircleCenterY),
                                        angleText(o.Part->StartAngle),
                                        angleText(o.Part->EndAngle),
                                        placementText(o.Part->CirclePosition)};
}

// Rebuilds all grids from the job, both on opening and after the commands that add, remove or
// convert rows in bulk. Whatever stands only in the cells is dropped, and the marks are cleared.
void TextEditLogic::FormShow() {
    Cancelled = false;
    if (CurrentJob) {
        IdealWidth = core::formatFloat(unitFormat(), CurrentJob->IdealWidth * 100.0);
        CondensingMode = CurrentJob->IdealWidthFlag;
        // Modes 1 to 3 mean that the automatic layout is on and name its button. Any other value
        // means off, with button 1 preset for when it is switched on. Apply writes 0 for off.
        const int mode = CurrentJob->LayoutOptionH;
        UseEasyLayout = mode >= 1 && mode <= 3;
        EasyLayoutButton = UseEasyLayout ? mode : 1;
        EasyLayoutFactor = core::formatFloat(QStringLiteral("0.00"), CurrentJob->LayoutOptionI / 100.0);
    }
    RowMarks.reset();
    // While this is set, cellEdited and selectCell ignore calls, so filling the grids cannot
    // trigger a store of half-loaded rows.
    Loading = true;
    CurrentRow = 1;
    CurrentColumn = 1;
    TextRowCount = 0;
    LastSelectedRow = 0;
    for (auto& grid : Cells)
        grid.clear();
    resizeGrids(2);
    if (CurrentJob) {
        // Item 0 is left out; the text blocks are numbered from 1 in job order.
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject* o = CurrentJob->Items(i);
            if (!IsTextBlock(o)) continue;
            const int r = ++TextRowCount;
            resizeGrids(r + 1);
            fillRow(r, *o, false);
            // A text already selected in the job becomes the current row, the last one if several
            // are. deleteRow relies on this to keep its row across the reload.
            if (o->Selected) {
                CurrentRow = r;
                LastSelectedRow = r;
            }
        }
    }
    Loading = false;
    // Without texts, row 1 only carries a hint. TextRowCount stays 0, so the editing methods
    // refuse that row.
    if (TextRowCount == 0) {
        for (auto& grid : Cells)
            for (QString& c : grid[1])
                c.clear();
        cell(TextGridTexts, TcText, 1) = shortText(138, 30);
    }
    TrueTypeFonts = ProgramOptions && ProgramOptions->UseTT;
    SelectRow(CurrentRow, 1);
}

// Returns the first cell that cannot be stored, going row by row and within a row in table order.
// It changes nothing, so it can run before any command that writes.
std::optional<TextEditCell> TextEditLogic::checkNumbers() const {
    struct Check {
        int grid;
        int column;
        bool angle;
        bool emptyAllowed;
    };
    // Each cell that storeRow reads through a dereferenced readLength or readAngle has to be
    // listed here, or bad input would dereference an empty optional. Only the font height may be
    // empty, because storeRow then skips its height rule.
    static const Check checks[] = {
        {TextGridTexts, TcHeight, false, true},
        {TextGridLayout, LcWidth, false, false},
        {TextGridLayout, LcHeight, false, false},
        {TextGridLayout, LcX, false, false},
        {TextGridLayout, LcY, false, false},
        {TextGridParameters, PcDepth, false, false},
        {TextGridParameters, PcPassDepth, false, false},
        {TextGridParameters, PcCleaningDepth, false, false},
        {TextGridEffects, EcRotation, true, false},
        {TextGridEffects, EcSlant, true, false},
        {TextGridCircle, CcRadius, false, false},
        {TextGridCircle, CcCenterX, false, false},
        {TextGridCircle, CcCenterY, false, false},
        {TextGridCircle, CcStart, true, false},
        {TextGridCircle, CcEnd, true, false},
    };
    for (int r = 1; r <= TextRowCount; ++r) {
        for (const Check& c : checks) {
            const QString t = cellText(c.grid, c.column, r);
            if (c.emptyAllowed && t.isEmpty()) continue;
            if (!(c.angle ? readAngle(t) : readLength(t))) return TextEditCell{c.grid, c.column, r};
        }
    }
    return std::nullopt;
}

// All or nothing: a bad number in row 5 also keeps rows 1 to 4 from being written, and its cell is
// returned for the form to point at.
std::optional<TextEditCell> TextEditLogic::StoreTexts() {
    if (auto bad = checkNumbers()) return bad;
    for (int r = 1; r <= TextRowCount; ++r)
        storeRow(r);
    return std::nullopt;
}

// Requires a successful checkNumbers. The order counts: heights are settled first, then font and
// text, then box and anchor.
void TextEditLogic::storeRow(int r) {
    TQVObject* o = rowObject(r);
    if (!o) return;
    // SetVariableValue and SetTextBlockLines take their object from CurrentBlock, so it must be
    // set before they are called.
    CurrentBlock = o;
    const double unit = unitFactorOfJob();

    // Heights: a changed font height drives the box height, else the box height the font height.
    const QString t = cellText(TextGridTexts, TcHeight, r);
    const QString l = cellText(TextGridLayout, LcHeight, r);
    if (!t.isEmpty() && !l.isEmpty()) {
        const double tv = *core::parseLocaleDouble(t);
        // Font height and box height depend on each other only in this case. Otherwise, and for
        // variable or curved texts, both cells are stored as typed.
        const bool linked = ((o->FlagSet & TWVERSTRETCH) && (o->FlagSet & TWVERLIMIT)) || UseEasyLayout;
        if (!linked || isVariable(*o) || o->Part->Radius != 0) {
            o->Part.edit().FontHeight = *readLength(t);
            o->Height = *readLength(l);
        } else {
            // The factor uses the lines the object has now, since the text cell is stored further
            // down.
            const double m = lineFactor(*o);
            // A typed font height wins over the box: with a factor of 4, changing the font from
            // 100 to 200 makes the box 800. The box cell is rewritten too, because it is read
            // again below.
            if (core::roundHalfEven(tv * unit) != o->Part->FontHeight) {
                o->Part.edit().FontHeight = core::roundHalfEven(tv * unit);
                o->Height = core::roundHalfEven(m * o->Part->FontHeight);
                cell(TextGridLayout, LcHeight, r) = lengthText(o->Height);
            }
            const int32_t typedBox = *readLength(cellText(TextGridLayout, LcHeight, r));
            // Here the font height was left alone but the box does not match it, so the box wins:
            // a box typed as 600 with a factor of 4 gives a font height of 150, and the height
            // cell follows.
            if (!(core::roundHalfEven(m * tv * unit) == o->Height && typedBox == o->Height)) {
                o->Height = typedBox;
                o->Part.edit().FontHeight = core::roundHalfEven(o->Height / m);
                cell(TextGridTexts, TcHeight, r) = lengthText(o->Part->FontHeight);
            }
        }
    }

    // Barcode rows keep their font and kind and get no character objects.
    if (!isBarcode(*o)) {
        o->Part.edit().FontName = cellText(TextGridTexts, TcFont, r).left(255);
        // The name alone decides the font type: a name in EngravingFonts gives 0, any other gives
        // 1. The lookup ignores upper and lower case.
        const bool engraving = isEngravingFont(o->Part->FontName);
        o->TrueType = engraving ? 0 : 1;
        o->Part.edit().FontKind = engraving ? 0 : 1;
    }

    const QString text = TextToVisualOrder(cellText(TextGridTexts, TcText, r));
    if (isVariable(*o))
        SetVariableValue(text);
    else
        SetTextBlockLines(text);

    o->Width = *readLength(cellText(TextGridLayout, LcWidth, r));
    // Read again on purpose: the height rule may have rewritten this cell, and with an empty font
    // height that rule did not run at all.
    o->Height = *readLength(cellText(TextGridLayout, LcHeight, r));
    o->ReferenceX = *readLength(cellText(TextGridLayout, LcX, r));
    o->ReferenceY = *readLength(cellText(TextGridLayout, LcY, r));
    if (const int ref = ReferencePointFromText(cellText(TextGridLayout, LcReference, r)))
        o->ReferenceKind = uint8_t(ref);
    // The box is rebuilt from the new size and reference values first, and the anchor is updated
    // from it afterwards. alignAll and arrangeVertically also call UpdateAnchor only after
    // changing the box.
    o->UpdateBoxFromAnchor();
    o->UpdateAnchor();

    const QString align = cellText(TextGridLayout, LcAlignment, r);
    o->FlagSet &= ~kAlignmentBits;
    if (align == shortText(134, 15))
        o->FlagSet |= TWXLEFT;
    else if (align == shortText(135, 15))
        o->FlagSet |= TWXCENTER;
    else if (align == shortText(136, 15))
        o->FlagSet |= TWXRIGHT;
    else
        o->FlagSet |= kBlockBit;

    // Changed in a copy and assigned back once all its fields are read.
    TEngraveParameters p = o->EngravingParameters;
    const int32_t depth = *readLength(cellText(TextGridParameters, PcDepth, r));
    const int32_t pass = *readLength(cellText(TextGridParameters, PcPassDepth, r));
    // More than one pass is needed as soon as the depth exceeds the depth of one pass: 300 with
    // passes of 100 sets it, 100 with 100 does not.
    o->MultiPass = depth > pass ? 1 : 0;
    if (o->EngravingType == 3)
        p.MaterialThickness = depth;
    else
        p.Depth = depth;
    p.CutOutDepth = pass;
    const QString clean = cellText(TextGridParameters, PcCleaning, r);
    // Two spellings mean yes: the one fillRow shows and the one chooseCleaning writes. Any other
    // text counts as no.
    o->CleaningPass = (clean == shortText(58, 10) || clean == GetLanguageText(1032)) ? 1 : 0;
    o->CleaningDepth = *readLength(cellText(TextGridParameters, PcCleaningDepth, r));
    const QString pause = cellText(TextGridParameters, PcPause, r);
    // Both spellings of modes 0 and 1 are compared; whatever is left is taken as mode 2.
    if (pause == shortText(142, 10) || pause == GetLanguageText(1033))
        o->PauseMode = 0;
    else if (pause == pauseAlwaysText() || pause == GetLanguageText(1034))
        o->PauseMode = 1;
    else
        o->PauseMode = 2;
    o->EngravingParameters = p;

    // The mirror, placement and fitting cells are not read in this method. Their choice methods
    // write to the object at once, so typing into such a cell alone would change nothing.
    o->Rotation = *readAngle(cellText(TextGridEffects, EcRotation, r));
    o->Slant = *readAngle(cellText(TextGridEffects, EcSlant, r));

    o->Part.edit().Radius = *readLength(cellText(TextGridCircle, CcRadius, r));
    o->CircleCenterX = *readLength(cellText(TextGridCircle, CcCenterX, r));
    o->CircleCenterY = *readLength(cellText(TextGridCircle, CcCenterY, r));
    o->Part.edit().StartAngle = *readAngle(cellText(TextGridCircle, CcStart, r));
    o->Part.edit().EndAngle = *readAngle(cellText(TextGridCircle, CcEnd, r));
}

// Replaces the lines of CurrentBlock and the character objects of its group. The old characters go
// first, otherwise the new ones would be added beside them.
void TextEditLogic::SetTextBlockLines(const QString& text) {
    TQVObject* b = CurrentBlock;
    if (!b || !CurrentSelection) return;
    // Group id 0 would name every loose character of the job.
    if (b->GroupId != 0) CurrentSelection->DeleteGroupCharacters(b->GroupId);
    b->ClearLines();
    // An empty text still gives one empty line. Apply depends on this when it looks for texts
    // without content.
    const QStringList lines = splitAtSeparator(text, model::optionDivString());
    for (const QString& line : lines)
        b->AddLine(line);
    if (b->GroupId != 0 && !isBarcode(*b)) model::appendLetterObjects(*b, lines, 1);
}

void TextEditLogic::SetVariableValue(const QString& text) {
    TQVObject* b = CurrentBlock;
    if (!b) return;
    const QString div = model::optionDivString();
    // The value is appended, so it lands on the current plate only if exactly the values before it
    // exist. cellEdited fills such gaps beforehand. Each added line gets its copy count of 1 to
    // keep both lists equally long.
    if (b->LineCount() < PlateNumber) {
        b->AddLine(storedValue(text, *b, div));
        b->AddLineCopies(1);
    } else if (text != shownValue(b->GetLine(PlateNumber), *b, div)) {
        // A value stored as shown stays as it is, even where the grid could not
        // write it back unchanged.
        b->SetLine(PlateNumber, storedValue(text, *b, div));
    }
}

// Makes the row's text the only selection of the job and sets CurrentBlock, on which the fitting,
// mirror, placement and conversion commands work. An unknown row leaves both as they are.
void TextEditLogic::SelectRow(int row, int column) {
    Q_UNUSED(column);
    if (TextRowCount == 0 || !CurrentSelection) return;
    TQVObject* o = rowObject(row);
    if (!o) return;
    CurrentSelection->DeselectAll();
    CurrentBlock = o;
    CurrentSelection->SelectGroup(o->GroupId);
}

// Checks everything, stores the job options, lets the automatic layout rewrite cells, stores the
// cells and finally lays out the letters. badCell may be null; it is filled only for BadCell.
TextEditLogic::ApplyResult TextEditLogic::Apply(TextEditCell* badCell) {
    if (jobLocked()) {
        if (CurrentSelection) CurrentSelection->DeselectAll();
        return ApplyResult::Locked;
    }
    auto fail = [&](TextEditCell c) {
        if (badCell) *badCell = c;
        return ApplyResult::BadCell;
    };
    // Everything is checked before anything changes.
    const auto ideal = core::parseLocaleDouble(IdealWidth);
    // Negative grid numbers stand for fields outside the grids: -1 for the ideal width, -2 for the
    // layout factor.
    if (!ideal) return fail({-1, 0, 0});
    const auto factor = core::parseLocaleDouble(EasyLayoutFactor);
    if (!factor) return fail({-2, 0, 0});
    if (auto bad = checkNumbers()) return fail(*bad);
    // The automatic layout computes with each font height, so a height that may otherwise be empty
    // is required here.
    if (UseEasyLayout)
        for (int r = 1; r <= TextRowCount; ++r)
            if (cellText(TextGridTexts, TcHeight, r).isEmpty()) return fail({TextGridTexts, TcHeight, r});

    CurrentJob->IdealWidth = core::roundToReal48(*ideal / 100.0);
    CurrentJob->IdealWidthFlag = uint8_t(CondensingMode);
    // Has to run before StoreTexts, since it only writes Y cells and the store carries them into
    // the objects.
    if (UseEasyLayout && TextRowCount > 0) ApplyEasyLayout();
    const int32_t mode = UseEasyLayout ? EasyLayoutButton : 0;
    // Parsed again because ApplyEasyLayout may just have lowered the factor to make the rows fit.
    // 85.5 is kept as 8550.
    const int32_t shownFactor = core::truncToInt(*core::parseLocaleDouble(EasyLayoutFactor) * 100.0);
    CurrentJob->LayoutOptionH = mode;
    CurrentJob->LayoutOptionI = shownFactor;
    if (ProgramOptions) {
        ProgramOptions->ELOption = mode;
        ProgramOptions->ELFactor = shownFactor;
    }
    StoreTexts();
    for (int r = 1; r <= TextRowCount; ++r) {
        TQVObject* o = rowObject(r);
        if (!o) continue;
        // A text with no width and one empty line gets a square box as wide as it is high. Without
        // any fitting bit it also takes over the default object's complete flag set.
        if (o->Width == 0 && o->LineCount() == 1 && o->GetLine(1).isEmpty()) {
            o->Width = o->Height;
            if ((o->FlagSet & kFittingBits) == 0 && DefaultObject) o->FlagSet = DefaultObject->FlagSet;
        }
        if (!isVariable(*o) && o->LineCount() > 0 && layoutBlock) layoutBlock(o->GroupId);
    }
    // Runs once, after all rows have been laid out.
    if (CurrentJob->IdealWidthFlag != 0 && condense) condense();
    return ApplyResult::Done;
}

// Puts back the job written to savedJob before the editor opened. False means that there was no
// job or that loading failed.
bool TextEditLogic::Cancel(const QString& savedJob) {
    if (!CurrentJob) return false;
    const QString own = CurrentJob->FileName;
    // The plate comes back as it was before the editor, saved or not.
    const QByteArray mark = CurrentJob->SavedMark();
    const bool loaded = CurrentJob->LoadJob(savedJob);
    // Restored whether or not loading worked, so the job does not go on under the name of the
    // temporary file.
    CurrentJob->FileName = own;
    CurrentJob->RestoreSavedMark(mark);
    if (!loaded) return false;
    // The pointer refers to an object from before the reload and must not be used any more.
    CurrentBlock = nullptr;
    Cancelled = true;
    return true;
}

// --- Marking ---

void TextEditLogic::MarkCells(int column, int row, int grid) {
    // A plain click ends the marking. Marks live in one column of one grid, so moving to another
    // column or grid starts afresh.
    if (!ShiftHeld && !CtrlHeld) {
        ClearMarks();
        return;
    }
    if (column != MarkColumn || grid != MarkGrid) ClearMarks();
    MarkColumn = column;
    MarkGrid = grid;
    auto mark = [&](int r) {
        // Rows beyond the limit are left unmarked without notice.
        if (r >= 1 && r <= kTextEditMarkLimit) RowMarks.set(size_t(r));
    };
    // Ctrl adds the previous and the clicked row to the marks, Shift the whole span between them:
    // from row 5 to row 2 it marks 2 to 5. With both held, Ctrl decides.
    if (CtrlHeld) {
        mark(AnchorRow);
        mark(row);
    } else {
        for (int r = std::min(AnchorRow, row); r <= std::max(AnchorRow, row); ++r)
            mark(r);
    }
}

// Drops the job's selection too. selectCell therefore calls MarkCells before SelectRow, not after.
void TextEditLogic::ClearMarks() {
    RowMarks.reset();
    if (CurrentSelection) CurrentSelection->DeselectAll();
}

bool TextEditLogic::isMarked(int grid, int column, int row) const {
    return grid == MarkGrid && column == MarkColumn && row >= 1 && row <= kTextEditMarkLimit &&
           RowMarks.test(size_t(row));
}

void TextEditLogic::keyPressed(bool shift, bool ctrl) {
    // Only one flag is set per call, Shift first. A key without either modifier clears both.
    if (shift)
        ShiftHeld = true;
    else if (ctrl)
        CtrlHeld = true;
    else
        ShiftHeld = CtrlHeld = false;
    KeysReleased = ShiftHeld || CtrlHeld;
}

void TextEditLogic::keyReleased() {
    ShiftHeld = CtrlHeld = false;
    KeysReleased = true;
}

// --- Editing ---

bool TextEditLogic::selectCell(int grid, int column, int row) {
    if (Loading || TextRowCount == 0 || row < 1 || row > TextRowCount) return false;
    // The row left behind becomes the start of a Shift or Ctrl marking, so it has to be saved
    // before CurrentRow changes.
    AnchorRow = CurrentRow;
    CurrentRow = row;
    CurrentColumn = column;
    MarkCells(column, row, grid);
    SelectRow(row, grid == TextGridTexts ? 2 : 1);
    return true;
}

// Spreads one cell over the marked rows of its column, and does nothing if the edited column is
// not the marked one. Only cells change; the caller decides whether to store.
void TextEditLogic::copyToMarked(int grid, int column, int row) {
    if (grid != MarkGrid || column != MarkColumn) return;
    const QString text = cellText(grid, column, row);
    // Bounded by both numbers: rows past the text count have no cells, and rows past the limit
    // have no mark bit.
    const int last = std::min(TextRowCount, kTextEditMarkLimit);
    for (int r = 1; r <= last; ++r) {
        if (r == row || !RowMarks.test(size_t(r))) continue;
        if (grid == TextGridTexts && column == TcFont) {
            const TQVObject* o = rowObject(r);
            if (o && isBarcode(*o)) continue;
        }
        cell(grid, column, r) = text;
    }
}

// Takes over a typed cell and copies it to the marked rows. Texts and layout are stored at once,
// because heights, box and letters depend on them. The other three grids stay in the cells until
// the next StoreTexts.
std::optional<TextEditCell> TextEditLogic::cellEdited(int grid, int column, int row, const QString& text) {
    if (Loading || row < 1 || row > TextRowCount) return std::nullopt;
    if (grid == TextGridTexts && column == TcFont) {
        const TQVObject* o = rowObject(row);
        if (o && isBarcode(*o)) return std::nullopt; // read-only
    }
    cell(grid, column, row) = text;
    switch (grid) {
    case TextGridTexts:
        if (column == TcText && !text.isEmpty()) {
            CurrentBlock = rowObject(row);
            if (CurrentBlock && isVariable(*CurrentBlock)) {
                while (CurrentBlock->LineCount() < PlateNumber) {
                    CurrentBlock->AddLine(QString());
                    CurrentBlock->AddLineCopies(1);
                }
            }
        }
        copyToMarked(grid, column, row);
        return StoreTexts();
    case TextGridLayout:
        // An emptied layout cell is neither copied to marked rows nor stored.
        if (text.isEmpty()) return std::nullopt;
        copyToMarked(grid, column, row);
        return StoreTexts();
    default:
        copyToMarked(grid, column, row);
        return std::nullopt;
    }
}

// The separator shows in the cell so that typing can go on behind it. As a trailing one it starts
// no new line yet: "A/" is still stored as the single line A.
std::optional<TextEditCell> TextEditLogic::appendSeparator() {
    if (CurrentRow < 1 || CurrentRow > TextRowCount) return std::nullopt;
    cell(TextGridTexts, TcText, CurrentRow) += model::optionDivString();
    return StoreTexts();
}

// --- Choices ---

void TextEditLogic::chooseFont(const QString& name) {
    const TQVObject* o = rowObject(CurrentRow);
    if (!o || isBarcode(*o)) return;
    cell(TextGridTexts, TcFont, CurrentRow) = name;
    copyToMarked(TextGridTexts, TcFont, CurrentRow);
}

// Goes through the cell text, which storeRow turns back into the point before it updates box and
// anchor.
std::optional<TextEditCell> TextEditLogic::chooseReference(int point) {
    if (CurrentRow < 1 || CurrentRow > TextRowCount) return std::nullopt;
    cell(TextGridLayout, LcReference, CurrentRow) = referencePointText(point);
    copyToMarked(TextGridLayout, LcReference, CurrentRow);
    return StoreTexts();
}

std::optional<TextEditCell> TextEditLogic::chooseAlignment(int code) {
    if (CurrentRow < 1 || CurrentRow > TextRowCount || code < 1 || code > 4) return std::nullopt;
    // Codes 1 to 4 give the entries 134 to 137: left, centre, right and block, as in
    // alignmentText.
    cell(TextGridLayout, LcAlignment, CurrentRow) = shortText(uint32_t(133 + code), 15);
    copyToMarked(TextGridLayout, LcAlignment, CurrentRow);
    return StoreTexts();
}

// Writes the flag straight to the object, since storeRow does not read the fitting cell.
void TextEditLogic::toggleFitting(uint32_t bit, bool down) {
    if (!CurrentBlock || CurrentRow < 1 || CurrentRow > TextRowCount) return;
    if (down)
        CurrentBlock->FlagSet |= bit;
    else
        CurrentBlock->FlagSet &= ~bit;
    cell(TextGridLayout, LcFitting, CurrentRow) = fittingText(CurrentBlock->FlagSet);
    // copyToMarked would only copy the text, so the marked rows are handled here together with
    // their flags. They take over all four fitting bits, not just the switched one, and so lose a
    // mix of their own.
    if (MarkGrid != TextGridLayout || MarkColumn != LcFitting) return;
    const int last = std::min(TextRowCount, kTextEditMarkLimit);
    for (int r = 1; r <= last; ++r) {
        if (r == CurrentRow || !RowMarks.test(size_t(r))) continue;
        cell(TextGridLayout, LcFitting, r) = cellText(TextGridLayout, LcFitting, CurrentRow);
        if (TQVObject* o = rowObject(r))
            o->FlagSet = (o->FlagSet & ~kFittingBits) | (CurrentBlock->FlagSet & kFittingBits);
    }
}

void TextEditLogic::chooseCleaning(bool yes) {
    if (CurrentRow < 1 || CurrentRow > TextRowCount) return;
    // Writes the longer spelling, which storeRow accepts beside the one from fillRow.
    cell(TextGridParameters, PcCleaning, CurrentRow) = GetLanguageText(yes ? 1032 : 1031);
}

void TextEditLogic::choosePause(int mode) {
    if (CurrentRow < 1 || CurrentRow > TextRowCount || mode < 0 || mode > 2) return;
    // Modes 0 to 2 use the entries 1033 to 1035. storeRow recognises the first two and takes the
    // third as the remaining case.
    cell(TextGridParameters, PcPause, CurrentRow) = GetLanguageText(uint32_t(1033 + mode));
}

void TextEditLogic::chooseMirror(uint8_t mirror) {
    if (!CurrentBlock || CurrentRow < 1 || CurrentRow > TextRowCount) return;
    // Set on the object at once because storeRow does not read this cell.
    CurrentBlock->MirrorBits = mirror;
    cell(TextGridEffects, EcMirror, CurrentRow) = mirrorText(mirror);
}

void TextEditLogic::choosePlacement(bool inside) {
    if (!CurrentBlock || CurrentRow < 1 || CurrentRow > TextRowCount) return;
    // The offset of 4 changes only the side and keeps the position on the circle: 2 outside
    // becomes 6 inside and back. Choosing the same side twice changes nothing.
    uint8_t& p = CurrentBlock->Part.edit().CirclePosition;
    if (inside && p <= 3)
        p = uint8_t(p + 4);
    else if (!inside && p >= 4 && p <= 7)
        p = uint8_t(p - 4);
    cell(TextGridCircle, CcPlacement, CurrentRow) = GetLanguageText(inside ? 1015 : 1016);
}

// --- Layout commands ---

std::optional<TextEditCell> TextEditLogic::alignAll(int mode) {
    // Mode 1 aligns left, 2 centres, anything else aligns right. A cell that is no number stops
    // the run at its row; the rows above it have been moved by then.
    const TQVObject* p = plate();
    if (!p) return std::nullopt;
    const int32_t w = p->Width;
    for (int r = 1; r <= TextRowCount; ++r) {
        TQVObject* o = rowObject(r);
        if (!o) continue;
        const auto width = readLength(cellText(TextGridLayout, LcWidth, r));
        if (!width) return TextEditCell{TextGridLayout, LcWidth, r};
        const auto height = readLength(cellText(TextGridLayout, LcHeight, r));
        if (!height) return TextEditCell{TextGridLayout, LcHeight, r};
        o->Width = *width;
        o->Height = *height;
        // Left and right both use the margin total, as the plate dialog keeps it.
        if (mode == 1) {
            o->BoxLeft = p->MarginSumX;
            o->BoxRight = o->BoxLeft + o->Width;
        } else if (mode == 2) {
            // On a plate 1000 wide, a text of 301 runs from 349 to 650: both halves are truncated,
            // and the width is kept. The sums are done in 64 bits so that they cannot overflow.
            o->BoxLeft = int32_t(core::divTrunc(int64_t(w) - o->Width, 2));
            o->BoxRight = int32_t(core::divTrunc(int64_t(w) + o->Width, 2));
        } else {
            o->BoxRight = w - p->MarginSumX;
            o->BoxLeft = o->BoxRight - o->Width;
        }
        if (!isVariable(*o) && layoutBlock) layoutBlock(o->GroupId);
        o->UpdateAnchor();
        // The cells must follow the moved object, or the next StoreTexts would write the old
        // position back.
        cell(TextGridLayout, LcX, r) = lengthText(o->ReferenceX);
        cell(TextGridLayout, LcY, r) = lengthText(o->ReferenceY);
    }
    return std::nullopt;
}

// Spreads the rows so that the space above, between and below them is equal. With 1000 usable and
// three rows of 200, the gap is (1000 - 600) / 4 = 100. Rows that are too high together give a
// negative gap and overlap evenly.
std::optional<TextEditCell> TextEditLogic::arrangeVertically() {
    const TQVObject* p = plate();
    if (!p || TextRowCount == 0) return std::nullopt;
    // A fitted text fills its box, so the box height counts; otherwise the font height does.
    auto measure = [](const TQVObject& o) {
        return (o.FlagSet & kFittingBits) ? o.Height : o.Part->FontHeight;
    };
    int64_t sum = 0;
    for (int r = 1; r <= TextRowCount; ++r)
        if (const TQVObject* o = rowObject(r)) sum += measure(*o);
    const int64_t gap =
        core::divTrunc(int64_t(p->Height) - p->OuterTop - p->OuterBottom - sum, TextRowCount + 1);
    int64_t y = p->OuterTop;
    for (int r = 1; r <= TextRowCount; ++r) {
        TQVObject* o = rowObject(r);
        if (!o) continue;
        o->BoxTop = int32_t(y + gap);
        o->BoxBottom = int32_t(o->BoxTop + measure(*o));
        if (!isVariable(*o) && layoutBlock) layoutBlock(o->GroupId);
        o->UpdateAnchor();
        cell(TextGridLayout, LcX, r) = lengthText(o->ReferenceX);
        cell(TextGridLayout, LcY, r) = lengthText(o->ReferenceY);
        y = o->BoxBottom;
    }
    return std::nullopt;
}

// Computes the Y cells from heights, fonts and reference points and leaves the objects alone; a
// StoreTexts has to follow. Rows count from 1, so entry 0 of the vectors is unused.
std::optional<TextEditCell> TextEditLogic::ApplyEasyLayout() {
    const TQVObject* p = plate();
    const int n = TextRowCount;
    if (!p || n == 0) return std::nullopt;
    std::vector<int32_t> h(size_t(n) + 1, 0);
    for (int r = 1; r <= n; ++r) {
        const auto v = readLength(cellText(TextGridTexts, TcHeight, r));
        if (!v) return TextEditCell{TextGridTexts, TcHeight, r};
        h[size_t(r)] = *v;
    }
    const auto typedFactor = core::parseLocaleDouble(EasyLayoutFactor);
    if (!typedFactor) return TextEditCell{-2, 0, 0};
    const int64_t a = int64_t(p->Height) - p->OuterTop - p->OuterBottom;
    TEasyLayoutMetric metric;
    metric.kind = EasyLayoutButton == 2 ? 0 : EasyLayoutButton == 3 ? 2 : 1;
    // The first row's height is handed on for all pairs. The factor is typed in percent, so 80
    // becomes 0.8.
    metric.fixedHeight = h[1];
    metric.factor = *typedFactor / 100.0;
    int64_t sumH = 0;
    for (int r = 1; r <= n; ++r)
        sumH += h[size_t(r)];
    std::vector<int32_t> gap(size_t(n) + 1, 0);
    // Computes the gap below each row from that row and the next, and returns their sum. It reads
    // metric.factor, so it has to run again after the factor changes.
    auto collect = [&] {
        int64_t g = 0;
        for (int i = 2; i <= n; ++i) {
            metric.firstValue = h[size_t(i - 1)];
            metric.secondValue = h[size_t(i)];
            metric.firstFont = cellText(TextGridTexts, TcFont, i - 1);
            metric.secondFont = cellText(TextGridTexts, TcFont, i);
            metric.firstIsEngravingFont = isEngravingFont(metric.firstFont);
            metric.secondIsEngravingFont = isEngravingFont(metric.secondFont);
            gap[size_t(i - 1)] = EasyLayoutLineHeight(metric);
            g += gap[size_t(i - 1)];
        }
        return g;
    };
    int64_t g = collect();
    // With no gap to shrink (one row, or a factor of 0) the factor stays.
    if (sumH + g > a && g != 0) {
        // The factor shrinks by the ratio of free space to wanted gaps: with 1000 usable, heights
        // of 700 and gaps of 400, a factor of 1 becomes 0.75. The field shows the new value, and
        // Apply stores it.
        metric.factor = double(a - sumH) / double(g) * metric.factor;
        EasyLayoutFactor = core::formatFloat(QStringLiteral("0.00"), metric.factor * 100.0);
        g = collect();
    }
    // Centres the whole stack: with 1000 usable, heights of 600, gaps of 200 and a top margin of
    // 50, the first row starts at 100 + 50 = 150.
    int64_t y = core::roundHalfEven((a - g - sumH) / 2.0) + p->OuterTop;
    for (int r = 1; r <= n; ++r) {
        const int ref = ReferencePointFromText(cellText(TextGridLayout, LcReference, r));
        int64_t offset = 0;
        // y is the top edge of the row, while the cell holds the reference point. Points 1 to 3
        // need no offset, 4 to 6 half the height, 7 to 9 the full height. An unrecognised text
        // counts like the top.
        if (ref >= 4 && ref <= 6)
            offset = core::roundHalfEven(h[size_t(r)] / 2.0);
        else if (ref >= 7)
            offset = h[size_t(r)];
        cell(TextGridLayout, LcY, r) =
            core::formatFloat(unitFormat(), double(y + offset) / unitFactorOfJob());
        if (r < n) y += h[size_t(r)] + gap[size_t(r)];
    }
    return std::nullopt;
}

// --- Row commands ---

void TextEditLogic::addRow() {
    // Adds a fixed text without lines, based on the default object, to the job at once. The new
    // row becomes the current one, and its starting values from fillRow are stored later.
    if (!CurrentJob) return;
    auto o = std::make_unique<TQVObject>();
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, o.get());
    // These settings must come after the copy, which would overwrite them. The new group id keeps
    // the text's characters apart from those of other texts.
    o->Kind = qokTextBlock;
    o->Height = o->Part->FontHeight;
    o->GroupId = CurrentJob->NewGroupId();
    o->GroupIndex = 0;
    o->FlagSet = (o->FlagSet & ~VariableTextFlag) | TextFlag;
    o->ClearLines();
    o->ClearLineCopies();
    // The job owns the object from here on; only the returned pointer may be used.
    TQVObject* added = CurrentJob->AddObject(std::move(o));
    const int r = ++TextRowCount;
    resizeGrids(r + 1);
    fillRow(r, *added, true);
    CurrentRow = r;
    CurrentBlock = added;
}

void TextEditLogic::deleteRow() {
    // Selects just the current row first, because DeleteSelected removes whatever is selected in
    // the job.
    SelectRow(CurrentRow, 1);
    if (TextRowCount > 0 && CurrentSelection) {
        CurrentSelection->DeleteSelected();
        if (TextRowCount > 1) {
            // The following row moves up into the same number; after deleting the last row, the
            // one before it is taken.
            const int next = CurrentRow == TextRowCount ? CurrentRow - 1 : CurrentRow;
            --TextRowCount;
            CurrentRow = std::max(1, next);
            // FormShow resets CurrentRow and finds it again through the selection, so the row to
            // continue on has to be selected before the reload.
            SelectRow(CurrentRow, 1);
        }
    }
    FormShow();
}

void TextEditLogic::changeToVariable() {
    TQVObject* b = CurrentBlock;
    // A text that is already purely variable keeps its values. Otherwise its lines, copy counts
    // and character objects are removed, as the old content is no use as a value list.
    if (b && !((b->FlagSet & VariableTextFlag) && !(b->FlagSet & TextFlag))) {
        b->ClearLines();
        b->ClearLineCopies();
        if (b->GroupId != 0 && CurrentSelection) CurrentSelection->DeleteGroupCharacters(b->GroupId);
        b->FlagSet = (b->FlagSet | VariableTextFlag) & ~TextFlag;
        b->Part.edit().FieldText = GetLanguageText(990).left(255);
    }
    // Remembered because FormShow sets its own current row; clamped afterwards in case the number
    // of rows has changed.
    const int row = CurrentRow;
    FormShow();
    CurrentRow = std::min(row, std::max(1, TextRowCount));
    SelectRow(CurrentRow, 1);
}

void TextEditLogic::changeToFixed() {
    TQVObject* b = CurrentBlock;
    // Counterpart of changeToVariable; a text that is already purely fixed is left alone. The
    // values are dropped, and the next StoreTexts gives the text one empty line.
    if (b && !((b->FlagSet & TextFlag) && !(b->FlagSet & VariableTextFlag))) {
        b->Part.edit().FieldText = QStringLiteral("-");
        b->ClearLines();
        b->ClearLineCopies();
        b->FlagSet = (b->FlagSet | TextFlag) & ~VariableTextFlag;
    }
    const int row = CurrentRow;
    FormShow();
    CurrentRow = std::min(row, std::max(1, TextRowCount));
    SelectRow(CurrentRow, 1);
}

// Works on the lines in the job, not on the cells, and reloads the grids to show the result.
void TextEditLogic::cleanAllSeparators() {
    if (CurrentJob) {
        const QString div = model::optionDivString();
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            TQVObject* o = CurrentJob->Items(i);
            if (!IsTextBlock(o)) continue;
            for (qsizetype k = 0; k < o->Part->Lines.size(); ++k) {
                const QString& line = o->Part->Lines[k];
                // Lines without a separator are skipped, so edit() is called only for lines that
                // contain one.
                if (!div.isEmpty() && line.contains(div))
                    o->Part.edit().Lines[k] = cleanSeparators(line, div);
            }
        }
    }
    FormShow();
}

// --- Page rights ---

bool TextEditLogic::pageAllowed(int page) {
    if (page < 0 || page > 3) return false;
    // The page rights are reached by adding the page number, so the four enum values must follow
    // each other in page order.
    return UserData.HasRight(settings::UserRight(int(settings::UserRight::TextTabPage1) + page));
}

// Returns the wanted page if allowed, else the lowest allowed one, and -1 if the user may open
// none.
int TextEditLogic::entryPage(int wanted) {
    if (pageAllowed(wanted)) return wanted;
    for (int k = 0; k < 4; ++k)
        if (pageAllowed(k)) return k;
    return -1;
}

} // namespace ui
