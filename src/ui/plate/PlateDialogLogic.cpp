/*
 * Holds the state behind the plate dialog and turns it into job data. show() loads job, plate,
 * options and catalogue into text fields and flags, the chosen, search and picture methods change
 * that state while the dialog is open, and ok() validates it and writes it back. Lengths are
 * stored as whole numbers and divided by unitFactor for display, so the same factor must be used
 * in both directions. The material lists depend on MaterialIndex and ColorIndex, which count from
 * 1, and are reloaded after every change of either. A new background picture waits in the pending
 * members until ok() succeeds.
 */
#include "ui/plate/PlateDialogLogic.h"

#include <QFileInfo>
#include <QImageReader>
#include <vector>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/MatrixObj.h"
#include "model/NumericChecks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SheetFit.h"
#include "platform/PromptService.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"
#include "ui/common/MainWindowLifeCycle.h"
#include "platform/NamedFiles.h"

namespace ui {

namespace {

enum : uint32_t {
    kTextNoNumber = 1,
    kTextCaption = 51,
    kTextNoBackgroundName = 41563,
    kTextBackgroundBefore = 27901,
    kTextBackgroundAfter = 27902,
    kTextPictureUnreadable = 41400,
};

constexpr double kMaxPlate = 1000000.0; // 10 m in 1/100 mm

void refuse(uint32_t text, const QString& detail = QString()) {
    QString message = GetLanguageText(text);
    if (!detail.isEmpty()) message += QStringLiteral("\n") + detail;
    platform::prompts().message(message, GetLanguageText(kTextCaption), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

int32_t roundTo(double v) {
    return core::roundHalfEven(v);
}

// The layout a new plate starts with: the material is the plate, one label, no margins.
bool isOnePlateSheet(const TSheetLayout& s, int32_t plateWidth, int32_t plateHeight) {
    return s.PageWidth == plateWidth && s.PageHeight == plateHeight && s.MarginLeft == 0 &&
           s.MarginTop == 0 && s.MarginRight == 0 && s.MarginBottom == 0 && s.MultiMatrix == 0;
}

} // namespace

// Stored lengths become display text by division: 12345 with a factor of 100 is shown as 123.45.
// ok() multiplies by the same factor to get back.
QString PlateDialogLogic::unitText(double stored) const {
    return core::formatFloat(unitFormat, stored / unitFactor);
}

// Text that is no number counts as 0 here. That is enough for working out the limits of another
// field; ok() reads the values it stores through its own parser call.
double PlateDialogLogic::typed(const QString& text) const {
    return core::parseLocaleDouble(text).value_or(0.0);
}

void PlateDialogLogic::show(const TQVJob& job, const TProgramOption& options,
                            const MaterialCatalogue& catalogue) {
    // The factor is a divisor throughout this class, so a zero or negative one from the job is
    // replaced by 100.
    unitFactor = job.UnitFactor > 0 ? job.UnitFactor : 100.0;
    unitName = job.UnitName;
    // UnitFormat with a capital U is not the member unitFormat. When it is empty the member keeps
    // the format it had.
    if (!UnitFormat.isEmpty()) unitFormat = UnitFormat;
    machineWidth = options.XSize;
    machineHeight = options.YSize;
    const QString mm = QStringLiteral("0.00");
    // A job without a plate object leaves the size, margin, radius and border fields as they were
    // before.
    if (const TQVObject* plate = job.PlateObject()) {
        plateWidth = plate->Width;
        plateHeight = plate->Height;
        width = unitText(plate->Width);
        height = unitText(plate->Height);
        left = unitText(plate->OuterLeft);
        right = unitText(plate->OuterRight);
        top = unitText(plate->OuterTop);
        bottom = unitText(plate->OuterBottom);
        // The radius is always stored in 1/100 mm, so it is divided by 100 and not by unitFactor;
        // ok() multiplies by 100 to match.
        cornerRadius = core::formatFloat(unitFormat, plate->Part->Radius / 100.0);
        engraveBorder = plate->EngraveBorder != 0;
        // Types 0 and 3 both mean "not an ellipse" and differ only in the radius. Any other type
        // leaves the flag unchanged.
        if (plate->BorderType == 1) ellipse = true;
        if (plate->BorderType == 0 || plate->BorderType == 3) ellipse = false;
    }
    allowance = unitText(options.BorAllowance);
    toolSize = core::formatFloat(unitFormat, job.BorderLineWidth / 100.0);
    borderColor = job.BorderLineColor;

    memo.clear();
    const QStringList& info = job.JobInformation;
    QString* heads[] = {&customer, &date, &material, &price};
    // A short list is allowed: missing entries become empty text, so nothing remains from the job
    // shown before.
    for (int i = 0; i < 4; ++i)
        *heads[i] = i < info.size() ? info[i] : QString();
    if (info.size() > 6) layoutCode = info[6];
    // The memo starts at entry 7. Entries 4 and 5 are not read back, because the material comment
    // and colour name come from the catalogue.
    for (int i = 7; i < info.size(); ++i)
        memo << info[i];

    // A stored mode outside 1 to 3 is ignored and the current mode stays, so the mode always
    // matches one of the margin pages.
    if (options.MarginEditType >= MarginAbsolute && options.MarginEditType <= MarginPercent)
        marginMode = options.MarginEditType;
    // Percentages are stored in hundredths: 525 is shown as 5.25, whatever the unit of the job.
    widthPercent = core::formatFloat(mm, options.MWidthPercent / 100.0);
    heightPercent = core::formatFloat(mm, options.MHeightPercent / 100.0);
    equalMargin = unitText(options.MEqual);

    // The indices count from 1 and 0 stands for "not set", which selects the first entry. Both
    // must be set before the lists are loaded.
    MaterialIndex = job.MaterialType == 0 ? 1 : job.MaterialType;
    ColorIndex = job.MaterialColor == 0 ? 1 : job.MaterialColor;
    LoadMaterialLists(catalogue);

    useBackground = job.UseBackgroundPicture != 0;
    backgroundName = job.BackgroundPictureName;
    opacity = job.BackgroundValue;
    // Drops a picture chosen in an earlier showing that ended without OK; otherwise the next OK
    // would put it into this job.
    pendingPicture_ = QImage();
    pendingName_.clear();
    pendingLoaded_ = false;
}

// Refreshes everything that follows from the two indices. It overwrites layoutCode and showHint
// too, so edits to those are lost on a new choice.
void PlateDialogLogic::LoadMaterialLists(const MaterialCatalogue& catalogue) {
    materialNames = catalogue.materialNames();
    colourNames = catalogue.colourNames(MaterialIndex);
    const MaterialColour c = catalogue.colour(MaterialIndex, ColorIndex);
    materialComment = c.comment;
    layoutCode = c.layoutCode;
    layoutCode2 = c.layoutCode2;
    showHint = c.showHint;
}

void PlateDialogLogic::materialChosen(int position, const MaterialCatalogue& catalogue) {
    // List positions count from 0 and the catalogue from 1. The colour goes back to 1 because the
    // old index belonged to another material's colours.
    MaterialIndex = position + 1;
    ColorIndex = 1;
    LoadMaterialLists(catalogue);
}

void PlateDialogLogic::colourChosen(int position, const MaterialCatalogue& catalogue) {
    ColorIndex = position + 1;
    LoadMaterialLists(catalogue);
}

void PlateDialogLogic::searchMaterialCode(const QString& text, const MaterialCatalogue& catalogue) {
    // Starting at 0 makes a failed search end on the first colour. Empty text is contained in
    // every name and so gives the same result.
    int found = 0;
    for (int j = 0; j < colourNames.size(); ++j)
        if (colourNames[j].contains(text, Qt::CaseSensitive)) {
            found = j;
            break;
        }
    ColorIndex = found + 1;
    LoadMaterialLists(catalogue);
}

bool PlateDialogLogic::loadBackgroundPicture(const QString& path) {
    QImage picture = platform::readNamedPicture(path);
    // Returns before any member changes, so an earlier pending picture and its name survive a
    // failed load.
    if (picture.isNull()) {
        refuse(kTextPictureUnreadable, QFileInfo(path).fileName());
        return false;
    }
    pendingPicture_ = std::move(picture);
    pendingName_ = QFileInfo(path).fileName();
    pendingLoaded_ = true;
    // The name changes at once so that the caption shows the new choice, while the job keeps its
    // old picture until OK.
    backgroundName = pendingName_;
    return true;
}

QString PlateDialogLogic::backgroundCaption() const {
    // Without a picture there is no name to show in brackets; the stored name
    // of none ("Keines") is shown in the chosen language.
    const QString shown =
        backgroundName == u"Keines" ? GetLanguageText(kTextNoBackgroundName) : backgroundName;
    const QString name =
        shown.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" (") + shown + QStringLiteral(") ");
    return GetLanguageText(kTextBackgroundBefore) + name + GetLanguageText(kTextBackgroundAfter);
}

// The limit depends on the height. With a machine of 250 x 200 mm, a height of 150 allows a width
// up to 10000 mm, but a height of 300 exceeds 250 and 200, so the width may be 200 at most. The
// lower limit is 1 mm at a factor of 100.
bool PlateDialogLogic::widthExit(model::NumberEdit& edit) const {
    const double h = typed(height);
    const double xs = machineWidth / unitFactor;
    const double ys = machineHeight / unitFactor;
    double maximum = kMaxPlate / unitFactor;
    if (h > xs) maximum = h > ys ? ys : xs;
    return CheckEditRange(edit, unitFormat, plateWidth / unitFactor, 100.0 / unitFactor, maximum);
}

// The counterpart for the height: on a machine 250 mm wide, a width of 300 limits the height to
// 250, while a width of 250 or less leaves the 10 m limit.
bool PlateDialogLogic::heightExit(model::NumberEdit& edit) const {
    const double w = typed(width);
    const double maximum = w > machineWidth / unitFactor ? machineWidth / unitFactor : kMaxPlate / unitFactor;
    return CheckEditRange(edit, unitFormat, plateHeight / unitFactor, 100.0 / unitFactor, maximum);
}

// The margin may run from 0 to the full plate width, with 5 % as the default: for a width of 200
// that is 10.
bool PlateDialogLogic::horizontalMarginExit(model::NumberEdit& edit) const {
    const double w = typed(width);
    return CheckEditRange(edit, unitFormat, w * 0.05, 0.0, w);
}

bool PlateDialogLogic::verticalMarginExit(model::NumberEdit& edit) const {
    const double h = typed(height);
    return CheckEditRange(edit, unitFormat, h * 0.05, 0.0, h);
}

// Runs in two phases: up to the number check a failure returns nullopt with job and options
// untouched, and after it nothing can refuse any more. Keep new checks in the first phase.
std::optional<PlateDialogLogic::MachineCheck> PlateDialogLogic::ok(TQVJob& job, TProgramOption& options,
                                                                   TMatrixObj* matrix,
                                                                   const MaterialCatalogue& catalogue) {
    // Every field is checked before anything is written.
    struct Ranged {
        QString* field;
        bool (PlateDialogLogic::*check)(model::NumberEdit&) const;
        bool margin;
    };
    // Width and height come first because the margin checks take their limits from those two
    // fields.
    const Ranged ranged[] = {{&width, &PlateDialogLogic::widthExit, false},
                             {&height, &PlateDialogLogic::heightExit, false},
                             {&left, &PlateDialogLogic::horizontalMarginExit, true},
                             {&right, &PlateDialogLogic::horizontalMarginExit, true},
                             {&top, &PlateDialogLogic::verticalMarginExit, true},
                             {&bottom, &PlateDialogLogic::verticalMarginExit, true}};
    for (const Ranged& r : ranged) {
        // The absolute margins count only while their page is the one in use.
        if (r.margin && marginMode != MarginAbsolute) continue;
        model::PlainNumberEdit edit(*r.field);
        // The check may replace the text, so the result is copied back even when it was refused;
        // the dialog can then show it.
        const bool accepted = (this->*r.check)(edit);
        *r.field = edit.text();
        if (!accepted) return std::nullopt;
    }
    // These fields have no range, they only have to be numbers. Margin fields of a mode not in use
    // are left out, so bad text there does not block OK.
    std::vector<const QString*> numbers{&toolSize, &cornerRadius, &allowance};
    if (marginMode == MarginEqual) numbers.push_back(&equalMargin);
    if (marginMode == MarginPercent) numbers.insert(numbers.end(), {&widthPercent, &heightPercent});
    for (const QString* field : numbers)
        if (!core::parseLocaleDouble(*field)) {
            refuse(kTextNoNumber);
            return std::nullopt;
        }
    // Dereferences without a test, so a field may be read through this only if the checks above
    // cover it in the current mode.
    const auto value = [](const QString& text) { return *core::parseLocaleDouble(text); };
    const int32_t W = roundTo(value(width) * unitFactor);
    const int32_t H = roundTo(value(height) * unitFactor);

    // Letters and arcs are rebuilt for the new plate.
    for (int i = 1; i < job.Count(); ++i) {
        TQVObject* o = job.Items(i);
        if (o->Kind == qokCharacter || o->Kind == qokArc) o->ClearPoints();
    }
    TQVObject& plate = *job.PlateObject();
    // Has to be worked out before the plate gets its new size, since it compares the sheet with
    // the old one.
    const bool onePlateSheet = isOnePlateSheet(job.PrintLayout, plate.Width, plate.Height);
    plate.BoxLeft = 0;
    plate.BoxTop = 0;
    plate.BoxRight = W;
    plate.BoxBottom = H;
    plate.Height = H;
    plate.Width = W;
    switch (marginMode) {
    case MarginEqual: {
        const int32_t m = roundTo(value(equalMargin) * unitFactor);
        plate.OuterLeft = plate.OuterRight = plate.OuterTop = plate.OuterBottom = m;
        options.MarginEditType = MarginEqual;
        options.MEqual = m;
        break;
    }
    case MarginPercent: {
        const double wp = value(widthPercent);
        const double hp = value(heightPercent);
        // Left and right are a share of the width, top and bottom of the height: 5 % of a 20000
        // wide plate gives 1000 on each side.
        plate.OuterLeft = plate.OuterRight = roundTo(wp * W / 100.0);
        plate.OuterTop = plate.OuterBottom = roundTo(hp * H / 100.0);
        options.MarginEditType = MarginPercent;
        options.MWidthPercent = roundTo(wp * 100.0);
        options.MHeightPercent = roundTo(hp * 100.0);
        break;
    }
    default:
        plate.OuterLeft = roundTo(value(left) * unitFactor);
        plate.OuterRight = roundTo(value(right) * unitFactor);
        plate.OuterTop = roundTo(value(top) * unitFactor);
        plate.OuterBottom = roundTo(value(bottom) * unitFactor);
        options.MarginEditType = MarginAbsolute;
        break;
    }
    // The sums follow the margins actually set, whatever the mode.
    plate.MarginSumX = plate.OuterLeft + plate.OuterRight;
    plate.MarginSumY = plate.OuterTop + plate.OuterBottom;

    plate.Part.edit().Radius = roundTo(value(cornerRadius) * 100.0);
    // Reads the radius just stored, so it must follow that line. A typed radius that rounds to 0
    // gives type 0, a plain rectangle; an ellipse stays type 1 whatever the radius.
    plate.BorderType = ellipse ? 1 : (plate.Part->Radius > 0 ? 3 : 0);
    plate.EngraveBorder = engraveBorder ? 1 : 0;
    plate.BorderToolCorrection = toolCorrection ? 1 : 0;

    job.BorderLineColor = borderColor;
    job.BorderLineWidth = roundTo(value(toolSize) * 100.0);
    options.EngBorColor = int32_t(borderColor);
    options.EngBorTolSize = job.BorderLineWidth;
    options.BorderRadius = plate.Part->Radius;
    job.BorderEngraveColor = borderColor;
    job.BorderToleranceSize = job.BorderLineWidth;

    // An oversized plate is not refused here. It is written like any other, and the flags only let
    // the caller react.
    MachineCheck check;
    if (W > options.XSize)
        check.tooWide = true;
    else if (H > options.YSize)
        check.tooTall = true;

    // The order is fixed, as show() reads the entries by position. A colour index outside the list
    // gives empty text instead of dropping the entry, which would shift the memo.
    QStringList info{customer,
                     date,
                     material,
                     price,
                     materialComment,
                     ColorIndex >= 1 && ColorIndex <= colourNames.size() ? colourNames[ColorIndex - 1]
                                                                         : QString(),
                     layoutCode};
    info << memo;
    job.JobInformation = info;
    job.ShowCommentHint = showHint ? 1 : 0;

    // A material that was just this plate follows it where the new size would
    // no longer fit on it; a sheet set up for many labels is the user's own.
    if (onePlateSheet && !model::plateFitsSheet(job.PrintLayout, W, H)) resetSheetLayout(job, options);
    // The matrix is optional, and its material only grows: a smaller plate leaves it as it is.
    if (matrix) {
        if (matrix->MaterialWidth < W) matrix->MaterialWidth = W;
        if (matrix->MaterialHeight < H) matrix->MaterialHeight = H;
    }
    ApplyMaterialTo(job, options, catalogue, MaterialIndex, ColorIndex);
    // Comes after the material was applied, so that call still sees the 0, while the options below
    // store 1.
    if (MaterialIndex == 0) MaterialIndex = 1;

    options.DMLeft = plate.OuterLeft;
    options.DMRight = plate.OuterRight;
    options.DMTop = plate.OuterTop;
    options.DMBottom = plate.OuterBottom;
    options.PlateHeight = H;
    options.PlateWidth = W;
    options.MaterialType = uint16_t(MaterialIndex);
    options.MaterialColor = uint16_t(ColorIndex);
    options.BorAllowance = roundTo(value(allowance) * unitFactor);
    options.PlateType = plate.BorderType;
    options.EngBor = engraveBorder;
    // The colours are read from the job after ApplyMaterialTo, so that whatever it sets there
    // reaches the options as well.
    options.SurfaceColor = int32_t(job.SurfaceColor);
    options.SubstrateColor = int32_t(job.CoreColor);
    options.BorderCol = int32_t(job.CoreColor);
    options.FillCol = int32_t(job.CoreColor);

    // The flag is cleared so that a second OK does not copy the same picture again. This step must
    // stay before the one that empties the picture when the background is switched off.
    if (pendingLoaded_) {
        job.BackgroundPicture = pendingPicture_;
        job.BackgroundPictureName = pendingName_;
        pendingLoaded_ = false;
    }
    job.UseBackgroundPicture = useBackground ? 1 : 0;
    if (!useBackground) job.BackgroundPicture = QImage();
    job.BackgroundValue = opacity;
    return check;
}

} // namespace ui
