/*
 * Converts between the stored dimensioning options and the texts, flags and list positions a form
 * shows, and prepares legend tables for printing. loadDimensioningFields and
 * storeDimensioningFields are the two directions of one round trip, joined by millimetresText and
 * parseMillimetres for the lengths and by checkedMode for the mode. For a legend, fillLegendGrid
 * builds the rows from a workbook, and legendEntries later turns them into numbers. The functions
 * here keep no state between calls: the caller owns the options, the fields and the grids.
 */
#include "production/DimensioningLogic.h"

#include <QFileInfo>

#include <algorithm>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "language/ShippedCaptions.h"
#include "settings/ProgramOption.h"
#include "texttable/Workbook.h"

namespace labels {

namespace {
enum : uint32_t {
    kTextNoFrame = 54130,
    kTextNoPdf = 54131,
    kTextMetafiles = 54132,
    kTextDocuments = 54133,
    kTextNotInteger = 54134,
    kTextNotOpened = 54135,
    kTextLegendText = 54138,
    kTextLegendHeight = 54139,
    kTextLabelLegend = 54140,
    kTextMaterialLegend = 54141,
};
} // namespace

QString noFrameChosenText() {
    return GetLanguageText(kTextNoFrame);
}

QString noPdfChosenText() {
    return GetLanguageText(kTextNoPdf);
}

QString frameFileFilter() {
    // Captions and patterns alternate, divided by bars, so a translated caption must not contain a
    // bar itself.
    return GetLanguageText(kTextMetafiles) + QStringLiteral(" (*.wmf) |*.wmf|") +
           GetLanguageText(kTextDocuments) + QStringLiteral(" (*.pdf) |*.pdf");
}

QString millimetresText(int32_t hundredths, const QString& numberFormat) {
    // Dividing by 100.0 keeps the fraction: 1250 becomes 12.5, where integer division would give
    // 12.
    return core::formatFloat(numberFormat.isEmpty() ? QStringLiteral("0.00") : numberFormat,
                             hundredths / 100.0);
}

std::optional<int32_t> parseMillimetres(const QString& text) {
    std::optional<double> mm = core::parseLocaleDouble(text);
    if (!mm) return std::nullopt;
    const double hundredths = *mm * 100.0;
    // The limits lie inside the int32_t range of about 2.147e9, so the rounded result fits.
    // Writing the test as a negated "inside" also rejects NaN, for which each comparison is false.
    if (!(hundredths > -2.0e9 && hundredths < 2.0e9)) return std::nullopt;
    return core::roundHalfEven(hundredths);
}

DimensioningFields loadDimensioningFields(const TProgramOption& o, const QString& numberFormat,
                                          const DimensioningFields& current) {
    DimensioningFields f;
    // These two have no source in the options read here, so they are carried over from the current
    // fields.
    f.show = current.show;
    f.pdfDpi = current.pdfDpi;
    f.graphObjects = o.DimGraphObj;
    f.textFrames = o.DimTextFrameObj;
    f.texts = o.DimTextObj;
    f.plateRadius = o.DimPlateRadius;
    f.maximize = o.DimMaximizePrint;
    f.paperIndex = o.DimPaperSize;
    f.orientationIndex = o.DimPaperOrientation;
    f.scaleIndex = o.DimScaleSize;
    // A stored mode outside 1..4 checks no button: the form's choice stays.
    f.modeChecked = current.modeChecked;
    if (o.DimMode >= 1 && o.DimMode <= 4) {
        // Stored modes count from 1 and the array from 0: mode 3 sets index 2 alone. Clearing the
        // others first keeps a single button checked.
        f.modeChecked = {false, false, false, false};
        f.modeChecked[o.DimMode - 1] = true;
    }
    f.textSize = millimetresText(o.DimTextSize, numberFormat);
    f.linePos = millimetresText(o.DimLinePos, numberFormat);
    f.arrowSize = millimetresText(o.DimArrowSize, numberFormat);
    f.objLinePos = millimetresText(o.DimObjLinePos, numberFormat);
    f.frameCaption = o.DimFrameFileName.isEmpty() ? noFrameChosenText() : o.DimFrameFileName;
    f.useBackground = o.DimUseBackground;
    f.useLabelValues = o.DimUseLabelVal;
    f.useMaterialValues = o.DimUseMaterialVal;
    return f;
}

std::optional<uint8_t> checkedMode(const std::array<bool, 4>& checked) {
    for (size_t i = 0; i < checked.size(); ++i)
        if (checked[i]) return uint8_t(i + 1);
    return std::nullopt;
}

void storeDimensioningFields(const DimensioningFields& f, TProgramOption& o) {
    o.ShowDimensioning = f.show;
    // With no button checked the stored mode stays, the counterpart of the out-of-range case when
    // loading.
    if (const std::optional<uint8_t> mode = checkedMode(f.modeChecked)) o.DimMode = *mode;
    const std::pair<const QString*, int32_t*> lengths[] = {
        {&f.textSize, &o.DimTextSize},
        {&f.linePos, &o.DimLinePos},
        {&f.arrowSize, &o.DimArrowSize},
        {&f.objLinePos, &o.DimObjLinePos},
    };
    // Each length is decided by itself, so one unreadable text does not stop the other three from
    // being stored.
    for (const auto& [text, value] : lengths)
        if (const std::optional<int32_t> v = parseMillimetres(*text)) *value = *v;
    o.DimGraphObj = f.graphObjects;
    o.DimTextFrameObj = f.textFrames;
    o.DimTextObj = f.texts;
    o.DimPlateRadius = f.plateRadius;
    o.DimMaximizePrint = f.maximize;
    // The option is one byte wide. A list without a selection reports -1, which would wrap to 255
    // in the cast; the clamp makes it 0.
    o.DimScaleSize = uint8_t(std::clamp(f.scaleIndex, 0, 255));
    o.DimPaperSize = uint8_t(std::clamp(f.paperIndex, 0, 255));
    o.DimPaperOrientation = uint8_t(std::clamp(f.orientationIndex, 0, 255));
    o.DimFrameFileName = f.frameCaption;
    o.DimUseBackground = f.useBackground;
    o.DimUseLabelVal = f.useLabelValues;
    o.DimUseMaterialVal = f.useMaterialValues;
}

FrameKind frameKindOf(const QString& caption) {
    if (caption.contains(QLatin1String("pdf"))) return FrameKind::Pdf;
    if (caption.contains(QLatin1String("wmf"))) return FrameKind::Wmf;
    return FrameKind::None;
}

int LegendGrid::columns() const {
    // Rows may differ in length, so the widest one counts; a grid without rows gives 0.
    int n = 0;
    for (const QStringList& r : rows)
        n = std::max(n, int(r.size()));
    return n;
}

QStringList legendHeader(const QString& title) {
    // legendEntries reads text, X, Y and height by position (columns 1 to 4), so a change of order
    // here must be made there too.
    return {title, GetLanguageText(kTextLegendText), QStringLiteral("X"), QStringLiteral("Y"),
            GetLanguageText(kTextLegendHeight)};
}

QString labelLegendTitle() {
    return GetLanguageText(kTextLabelLegend);
}

QString materialLegendTitle() {
    return GetLanguageText(kTextMaterialLegend);
}

void fillLegendGrid(LegendGrid& grid, const QString& title, const QString& workbookPath) {
    // Row 0 must exist before it is assigned. It is rewritten even without a workbook, so the
    // titles follow the chosen language.
    if (grid.rows.empty()) grid.rows.emplace_back();
    grid.rows[0] = legendHeader(title);
    if (!QFileInfo(workbookPath).isFile()) return;
    QString error;
    const std::unique_ptr<texttable::Workbook> book = texttable::openWorkbook(workbookPath, error);
    texttable::SheetCells cells;
    // The new rows are built apart and moved in at the end, so a workbook that cannot be opened or
    // read leaves the old entries in place.
    if (!book || book->sheetNames.isEmpty() || !book->readSheet(0, cells, error)) return;
    // At least one column, because row[0] is accessed below for each sheet row.
    const int columns = std::max(1, int(cells.columns));
    std::vector<QStringList> rows;
    QStringList header = legendHeader(title);
    // The header is fitted to the sheet's width: seven columns add two empty titles, three columns
    // keep only the title, the text and X.
    while (header.size() < columns)
        header << QString();
    header = header.mid(0, columns);
    rows.push_back(header);
    QStringList names;
    for (const QStringList& sheetRow : cells.rows) {
        QStringList row = sheetRow.mid(0, columns);
        while (row.size() < columns)
            row << QString();
        // The shipped entries' name and text, in the chosen language; no two names shown alike.
        names << row[0];
        if (columns >= 2) row[1] = language::shippedCaption(row[1]);
        rows.push_back(row);
    }
    // The names are converted together because telling equal ones apart needs the whole list. Name
    // i belongs to row i + 1, after the header.
    const QStringList shownNames = language::shippedCaptions(names);
    for (qsizetype i = 0; i < shownNames.size(); ++i)
        rows[size_t(i) + 1][0] = shownNames[i];
    grid.rows = std::move(rows);
}

std::vector<LegendEntry> legendEntries(const LegendGrid& grid, QString* bad) {
    std::vector<LegendEntry> out;
    const auto cell = [](const QStringList& row, int column) {
        return column < row.size() ? row[column] : QString();
    };
    // Starts after the header. A row "A", "Text", "10", "20", "5" gives the text "Text" with x 10,
    // y 20 and height 5; the name in column 0 is not used.
    for (size_t i = 1; i < grid.rows.size(); ++i) {
        const QStringList& row = grid.rows[i];
        LegendEntry e;
        e.text = cell(row, 1);
        int* targets[] = {&e.x, &e.y, &e.height};
        for (int c = 0; c < 3; ++c) {
            const QString value = cell(row, 2 + c);
            const std::optional<int> n = core::parseInteger(value);
            if (!n) {
                // bad may be null and is written only on failure. An empty result alone proves no
                // error, since a grid with just a header gives one too.
                if (bad) *bad = value;
                return {};
            }
            *targets[c] = *n;
        }
        out.push_back(e);
    }
    return out;
}

QString conversionErrorText(const QString& value) {
    // The translated text needs a %1 marker, which arg replaces with the value.
    return GetLanguageText(kTextNotInteger).arg(value);
}

QString fileErrorText(const QString& fileName) {
    return GetLanguageText(kTextNotOpened).arg(fileName);
}

double pageShare(int index) {
    constexpr double kShares[] = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
    // The range is tested before the array is read: index 2 gives 0.7, while -1 for no selection
    // gives 1.0.
    return index >= 0 && index <= 5 ? kShares[index] : 1.0;
}

} // namespace labels
