/*
 * Holds the texts and choices of the print layout dialog without touching widgets, and converts
 * them to and from the job. load turns stored integers into texts in the job's unit. apply reads
 * the texts into copies, writes the layout to the job only if each one it needs is a number, and
 * then loads again. The click and exit methods change one choice and mostly go on through apply.
 * While load runs, loading makes apply return at once, so change signals cannot write half-loaded
 * values back.
 */
#include "ui/output/PrintLayoutLogic.h"

#include <algorithm>
#include <optional>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "printing/SheetLayoutRules.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"
#include "ui/common/MaterialCatalogue.h"

namespace ui {

namespace {

constexpr uint32_t kTextMargins = 27004;
constexpr uint32_t kTextLeft = 27005;
constexpr uint32_t kTextRight = 27006;
constexpr uint32_t kTextTop = 27007;
constexpr uint32_t kTextBottom = 27008;
constexpr uint32_t kTextPrinterPage = 27042;
constexpr uint32_t kTextAcross = 787;
constexpr uint32_t kTextDown = 788;
constexpr uint32_t kTextLabels = 789;
constexpr uint32_t kTextSingleLabel = 51000;
constexpr uint32_t kTextShapeSquare = 51001;
constexpr uint32_t kTextShapeRound = 51002;
constexpr uint32_t kTextShapeRadius = 51003; // %1: the corner radius with its unit

void refuse(const QString& text) {
    platform::prompts().message(GetLanguageText(kTextNotANumber).arg(text), QString(),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
}

// Reads the typed fields, or names the first one that is no number.
class Reader {
  public:
    explicit Reader(double factor) : factor_(factor) {}
    // Turns a length in the shown unit into stored units: 12.5 at a factor of 100 gives 1250.
    // Halves go to the even neighbour, so 0.125 gives 12. A text that is no number yields 0, which
    // is not used because ok() is false from then on.
    int32_t length(const QString& text) {
        const std::optional<double> v = core::parseLocaleDouble(text);
        if (!v) fail(text);
        return v ? core::roundHalfEven(*v * factor_) : 0;
    }
    int32_t count(const QString& text) {
        const std::optional<int> v = core::parseInteger(text.trimmed());
        if (!v) fail(text);
        return v.value_or(0);
    }
    bool ok() const { return failed_.isNull(); }
    const QString& failed() const { return failed_; }

  private:
    void fail(const QString& text) {
        // Only the first failure is kept, for the message. ok() goes by isNull(), so a null text
        // is replaced by a non-null one; otherwise its failure would go unseen.
        if (failed_.isNull()) failed_ = text.isNull() ? QStringLiteral("") : text;
    }
    double factor_;
    QString failed_;
};

// Past the end the result is 0 and present is false. An entry that cannot be read also gives 0 but
// counts as present. i must not be negative.
int32_t listEntry(const QStringList& list, int i, bool* present = nullptr) {
    if (present) *present = i < list.size();
    return i < list.size() ? core::roundHalfEven(core::parseLocaleDouble(list[i]).value_or(0.0)) : 0;
}

} // namespace

// Finds the stored field behind an edit as seen in the given orientation. The rows follow the
// order of LayoutEdit. The third edit is MarginLeft when straight, MarginTop for 3, MarginRight
// for 4 and MarginBottom for 5; width and height swap for 3 and 5. Other orientation values use
// the straight row. Returning a reference lets load and apply share one mapping, so a text goes
// back to the field it came from.
int32_t& layoutField(TSheetLayout& s, uint8_t orientation, LayoutEdit edit) {
    struct Row {
        int32_t TSheetLayout::*fields[leCount];
    };
    using L = TSheetLayout;
    static const Row straight{{&L::PageWidth, &L::PageHeight, &L::MarginLeft, &L::MarginTop, &L::MarginRight,
                               &L::MarginBottom, &L::RowGap, &L::ColumnGap, &L::PrinterOffsetX,
                               &L::PrinterOffsetY}};
    static const Row turned90{{&L::PageHeight, &L::PageWidth, &L::MarginTop, &L::MarginRight,
                               &L::MarginBottom, &L::MarginLeft, &L::ColumnGap, &L::RowGap,
                               &L::PrinterOffsetY, &L::PrinterOffsetX}};
    static const Row turned180{{&L::PageWidth, &L::PageHeight, &L::MarginRight, &L::MarginBottom,
                                &L::MarginLeft, &L::MarginTop, &L::RowGap, &L::ColumnGap, &L::PrinterOffsetX,
                                &L::PrinterOffsetY}};
    static const Row turned270{{&L::PageHeight, &L::PageWidth, &L::MarginBottom, &L::MarginLeft,
                                &L::MarginTop, &L::MarginRight, &L::ColumnGap, &L::RowGap, &L::PrinterOffsetY,
                                &L::PrinterOffsetX}};
    const Row& row = orientation == 3   ? turned90
                     : orientation == 4 ? turned180
                     : orientation == 5 ? turned270
                                        : straight;
    return s.*(row.fields[edit]);
}

// The reverse of Reader::length. The divisor is above zero after load, which accepts only positive
// factors.
QString PrintLayoutLogic::unitText(double stored) const {
    return core::formatFloat(unitFormat, stored / unitFactor);
}

void PrintLayoutLogic::show(const TQVJob& job, const MaterialCatalogue& catalogue) {
    loading = false;
    // Both indexes count from 1, and a stored 0 is shown as the first entry. Only show takes them
    // from the job; load leaves them alone, so a choice just made outlasts the reload.
    MaterialIndex = job.MaterialType == 0 ? 1 : job.MaterialType;
    ColorIndex = job.MaterialColor == 0 ? 1 : job.MaterialColor;
    load(job, catalogue);
}

void PrintLayoutLogic::load(const TQVJob& job, const MaterialCatalogue& catalogue) {
    loading = true;
    // Without a usable factor the job is shown in mm at 100 stored units each, so 1250 reads as
    // 12.5.
    unitFactor = job.UnitFactor > 0 ? job.UnitFactor : 100.0;
    if (!UnitFormat.isEmpty()) unitFormat = UnitFormat;
    unitName = job.UnitFactor > 0 && !job.UnitName.isEmpty() ? job.UnitName : QStringLiteral("mm");
    // A copy, because layoutField needs a layout it may change and the job is const here.
    TSheetLayout s = job.PrintLayout;
    for (int e = 0; e < leCount; ++e)
        edits[e] = unitText(layoutField(s, s.Orientation, LayoutEdit(e)));
    orientation = s.Orientation;

    multiWidth = unitText(s.MultiPageWidth);
    multiLength = unitText(s.MultiPageHeight);
    positionCount = QString::number(s.PositionCount);
    const TQVObject* plate = job.PlateObject();
    const int32_t plateW = plate ? plate->Width : 0;
    const int32_t plateH = plate ? plate->Height : 0;
    // Resizing keeps the rows already there, and a row without a list entry relies on its earlier
    // text below.
    positions.resize(kMaxPositions);
    for (int i = 0; i < kMaxPositions; ++i) {
        if (i < s.PositionCount) {
            bool hasX = false, hasY = false;
            const int32_t x = listEntry(job.PositionListX, i, &hasX);
            const int32_t y = listEntry(job.PositionListY, i, &hasY);
            // A row without entry keeps its text; a row never filled starts at the plate's size.
            if (hasX || positions[i].x.isEmpty()) positions[i].x = unitText(hasX ? x : plateW);
            if (hasY || positions[i].y.isEmpty()) positions[i].y = unitText(hasY ? y : plateH);
        } else {
            // Rows beyond the count go back to the plate's size, ready as start values when the
            // count is raised.
            positions[i] = {unitText(plateW), unitText(plateH)};
        }
    }
    perPageX = QString::number(s.MaterialsAcross);
    perPageY = QString::number(s.MaterialsDown);

    gapX = gapY = QStringLiteral("0");
    if (s.AutoRaster == 1) {
        if (!job.PositionListX.isEmpty()) {
            // The list holds the pitch, page plus gap, as apply writes it. A first entry of 5200
            // with a page width of 5000 gives a gap of 200. A negative difference leaves the gap
            // at 0.
            const int32_t g = listEntry(job.PositionListX, 0) - s.PageWidth;
            if (g >= 0) gapX = unitText(g);
        }
        if (!job.PositionListY.isEmpty()) {
            const int32_t g = listEntry(job.PositionListY, 0) - s.PageHeight;
            if (g >= 0) gapY = unitText(g);
        }
    }
    autoRaster = s.AutoRaster == 1;
    sameSize = s.MultiMatrix == 0;

    loadInformation(job);

    materialNames = catalogue.materialNames();
    colourNames = catalogue.colourNames(MaterialIndex);
    if (colourNames.isEmpty()) {
        materialCode.clear();
        materialComment.clear();
    } else {
        const MaterialColour c = catalogue.colour(MaterialIndex, ColorIndex);
        materialCode = c.name;
        materialComment = c.comment;
    }

    ellipse = plate && plate->BorderType == 1;
    cornerRadius = unitText(plate ? plate->Part->Radius : 0);
    loading = false;
}

// Works from the counts of the last apply. Before the first one there are none, and the texts stay
// as they are.
void PrintLayoutLogic::captionCounts() {
    if (!counts_.known) return;
    materialInXInY = GetLanguageText(kTextAcross) + QString::number(counts_.across) + QStringLiteral(" / ") +
                     GetLanguageText(kTextDown) + QString::number(counts_.down);
    // Widened before multiplying, so a large grid does not overflow 32 bits.
    matMax = GetLanguageText(kTextLabels) + QString::number(int64_t(counts_.across) * counts_.down);
    // On a multi-matrix page the hidden across/down text keeps what it showed.
    if (counts_.pageRepeats) pageInXInY = materialInXInY;
    pageMax = GetLanguageText(kTextLabels) + QString::number(counts_.pageLabels);
}

// Renews the captions in the current language without a load, so numbers typed but not yet applied
// stay in their fields.
void PrintLayoutLogic::recaption(const TQVJob& job) {
    captionCounts();
    loadInformation(job);
}

void PrintLayoutLogic::loadInformation(const TQVJob& job) {
    const TSheetLayout& s = job.PrintLayout;
    printerName = OutputDeviceName();
    // The printer figures are in mm whatever the job's unit. Borders are stored in hundredths, so
    // 420 gives 4.2; the page size comes in tenths, so 2100 gives 210.
    const auto mm = [this](double value) { return core::formatFloat(unitFormat, value); };
    const QChar blank = QLatin1Char(' ');
    printerBorder = GetLanguageText(kTextMargins) + blank + GetLanguageText(kTextLeft) +
                    QStringLiteral(": ") + mm(s.PrinterBorderLeft / 100.0) + blank +
                    GetLanguageText(kTextTop) + QStringLiteral(": ") + mm(s.PrinterBorderTop / 100.0) +
                    blank + GetLanguageText(kTextRight) + QStringLiteral(": ") +
                    mm(s.PrinterBorderRight / 100.0) + blank + GetLanguageText(kTextBottom) +
                    QStringLiteral(": ") + mm(s.PrinterBorderBottom / 100.0);
    // The language files lose trailing blanks.
    const QSize page = OutputPageSize(job);
    pageSize = GetLanguageText(kTextPrinterPage) + blank + mm(page.width() / 10.0) +
               QStringLiteral(" mm x ") + mm(page.height() / 10.0) + QStringLiteral(" mm");
    const TQVObject* plate = job.PlateObject();
    // Without a plate the label size and shape texts keep their last content.
    if (!plate) return;
    labelSize = GetLanguageText(kTextSingleLabel) + blank + unitText(plate->Width) + QStringLiteral("x") +
                unitText(plate->Height) + u' ' + unitName;
    switch (plate->BorderType) {
    case 0:
        labelShape = GetLanguageText(kTextShapeSquare);
        break;
    case 1:
        labelShape = GetLanguageText(kTextShapeRound);
        break;
    case 3:
        labelShape = GetLanguageText(kTextShapeRadius).arg(unitText(plate->Part->Radius) + u' ' + unitName);
        break;
    default:
        labelShape.clear();
        break;
    }
}

// Returns false after a message if a needed text is no number, and has then changed nothing in the
// job. During a load it reports success without doing anything.
bool PrintLayoutLogic::apply(TQVJob& job, TProgramOption& options, const MaterialCatalogue& catalogue) {
    if (loading) return true;
    TSheetLayout s = job.PrintLayout;
    QStringList listX = job.PositionListX;
    QStringList listY = job.PositionListY;
    Reader read(unitFactor);

    std::array<int32_t, leCount> values{};
    for (int e = 0; e < leCount; ++e)
        values[e] = read.length(edits[e]);
    // The texts were loaded under the stored orientation and must go back through it. With the new
    // orientation set first, a typed width could land in PageHeight. The load at the end then
    // shows the fields as the new orientation sees them.
    for (int e = 0; e < leCount; ++e)
        layoutField(s, s.Orientation, LayoutEdit(e)) = values[e];
    s.Orientation = orientation;
    s.MultiMatrix = sameSize ? 0 : 1;
    s.MultiPageWidth = read.length(multiWidth);
    s.MultiPageHeight = read.length(multiLength);

    if (autoRaster) {
        s.AutoRaster = 1;
        const int32_t gx = read.length(gapX);
        const int32_t gy = read.length(gapY);
        // Counts whole pitches, with the gap after the last piece included: a page of 5000 with a
        // gap of 200 fits 21000 / 5200 = 4 times. Typed counts are read only when this is off, so
        // a bad text there does not matter otherwise.
        if (autoCalc) {
            const int32_t across = s.PageWidth + gx;
            const int32_t down = s.PageHeight + gy;
            // A divisor of 0 or less gives no pieces.
            s.MaterialsAcross = across > 0 ? s.MultiPageWidth / across : 0;
            s.MaterialsDown = down > 0 ? s.MultiPageHeight / down : 0;
        } else {
            s.MaterialsAcross = read.count(perPageX);
            s.MaterialsDown = read.count(perPageY);
        }
        // An even raster needs one entry per axis, the pitch; load takes the page size off again
        // to show the gap.
        s.PositionCount = 1;
        listX = {QString::number(s.PageWidth + gx)};
        listY = {QString::number(s.PageHeight + gy)};
    } else {
        s.AutoRaster = 0;
        // A typed 0 becomes 1. The upper limit keeps the loop inside positions, which load has
        // sized, so a load must come before the first apply.
        s.PositionCount = std::clamp(read.count(positionCount), 1, kMaxPositions);
        listX.clear();
        listY.clear();
        for (int i = 0; i < s.PositionCount; ++i) {
            listX << QString::number(read.length(positions[i].x));
            listY << QString::number(read.length(positions[i].y));
        }
    }
    // Tested after the last read and before the first write to the job, so a bad field cannot
    // leave a half-changed layout.
    if (!read.ok()) {
        refuse(read.failed());
        return false;
    }

    job.PrintLayout = s;
    job.PositionListX = listX;
    job.PositionListY = listY;
    const TQVObject* plate = job.PlateObject();
    const int32_t a = plate ? printing::LabelsAcross(s, plate->Width, plate->Height) : 0;
    const int32_t d = plate ? printing::LabelsDown(s, plate->Width, plate->Height) : 0;
    counts_.known = true;
    counts_.across = a;
    counts_.down = d;
    counts_.pageRepeats = s.MultiMatrix == 0;
    // On a multi-matrix page the labels of one material are multiplied by the materials: 4 across
    // and 2 down with 3 by 5 labels each make 120. With single positions, the number of positions
    // takes the place of across times down.
    if (s.MultiMatrix == 0)
        counts_.pageLabels = int64_t(a) * d;
    else if (s.AutoRaster == 1)
        counts_.pageLabels = s.MaterialsAcross * s.MaterialsDown * a * d;
    else
        counts_.pageLabels = s.PositionCount * a * d;
    captionCounts();

    if (MaterialIndex == 0) MaterialIndex = 1;
    ApplyMaterialTo(job, options, catalogue, MaterialIndex, ColorIndex);
    if (job.JobInformation.size() > 6) {
        const MaterialColour c = catalogue.colour(MaterialIndex, ColorIndex);
        job.JobInformation[5] = c.name;
        job.JobInformation[4] = c.comment;
    }
    // Shows the values as stored: rounded, clamped, and with the computed piece counts.
    load(job, catalogue);
    return true;
}

bool PrintLayoutLogic::orientationClicked(uint8_t pressed, TQVJob& job, TProgramOption& options,
                                          const MaterialCatalogue& catalogue) {
    // If it is not applied now, the choice waits here for the next apply; a load before that would
    // replace it with the job's orientation.
    orientation = pressed;
    // On a multi-matrix page only the normal orientation applies at once.
    if (pressed != 0 && job.PrintLayout.MultiMatrix != 0) return true;
    return apply(job, options, catalogue);
}

bool PrintLayoutLogic::sameSizeClicked(bool checked, TQVJob& job, TProgramOption& options,
                                       const MaterialCatalogue& catalogue) {
    sameSize = checked;
    if (!checked) {
        // Written to the job before the load, which takes sameSize and orientation from there. The
        // load also drops texts not applied yet, so the apply below works on stored values.
        job.PrintLayout.MultiMatrix = 1;
        job.PrintLayout.Orientation = 0;
        load(job, catalogue);
    }
    return apply(job, options, catalogue);
}

bool PrintLayoutLogic::materialChosen(int position, TQVJob& job, TProgramOption& options,
                                      const MaterialCatalogue& catalogue) {
    MaterialIndex = position + 1;
    // A colour index belongs to one material's list, so a new material starts at its first colour.
    // List positions count from 0, the indexes from 1.
    ColorIndex = 1;
    return apply(job, options, catalogue);
}

bool PrintLayoutLogic::colourChosen(int position, TQVJob& job, TProgramOption& options,
                                    const MaterialCatalogue& catalogue) {
    ColorIndex = position + 1;
    return apply(job, options, catalogue);
}

bool PrintLayoutLogic::shapeClicked(bool toEllipse, TQVJob& job, TProgramOption& options,
                                    const MaterialCatalogue& catalogue) {
    ellipse = toEllipse;
    // The plate must change before apply, whose load sets ellipse from BorderType. Leaving the
    // ellipse gives type 3 if a corner radius is stored, otherwise 0.
    if (TQVObject* plate = job.PlateObject())
        plate->BorderType = toEllipse ? 1 : plate->Part->Radius > 0 ? 3 : 0;
    return apply(job, options, catalogue);
}

bool PrintLayoutLogic::cornerRadiusExit(TQVJob& job, TProgramOption& options,
                                        const MaterialCatalogue& catalogue) {
    if (loading) return true;
    const std::optional<double> v = core::parseLocaleDouble(cornerRadius);
    if (!v) {
        refuse(cornerRadius);
        return false;
    }
    if (TQVObject* plate = job.PlateObject()) {
        // Stored here because apply does not read cornerRadius, and its load would replace the
        // typed text with the old radius.
        plate->Part.edit().Radius = core::roundHalfEven(*v * unitFactor);
        // An ellipse keeps its border type; the new radius takes effect when shapeClicked switches
        // back.
        if (!ellipse) plate->BorderType = plate->Part->Radius > 0 ? 3 : 0;
    }
    return apply(job, options, catalogue);
}

} // namespace ui
