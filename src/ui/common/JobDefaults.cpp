/*
 * Carries the program options to the places that work with their own copies: the lower layers, the
 * current job with its plate, and the defaults object. RefreshOptions runs the whole path and then
 * repaints. ApplyJobDefaults includes ApplyObjectDefaults, which can also run alone. Because
 * values are copied, a changed option takes effect only when these functions run again, and
 * without ProgramOptions nothing is copied.
 */
#include "ui/common/JobDefaults.h"

#include "core/Real48.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "language/QtTranslations.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/EngineState.h"
#include "render/letters/EngravingFontServices.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/OptionsGlobalCounters.h"

namespace ui {

void connectOptionsToLowerLayers() {
    if (!ProgramOptions) return;
    const TProgramOption& o = *ProgramOptions;
    language::setLanguageIndex(o.Language);
    // Qt's own dialogs may show before the main window applies the language.
    language::loadQtTranslations(o.Language);
    render::setEngravingFontFolder(o.DirGlyphs);
    // A reference to the shared settings, so the assignments below take effect directly.
    render::EngravingTextOptions& text = render::engravingTextOptions();
    text.manualKerning = o.ManKerning;
    text.selfKern = o.SelfKern;
    text.upCharSize = o.UpCharSize;
    text.upCharPos = o.UpCharPos;
    text.downCharSize = o.DownCharSize;
    text.downCharPos = o.DownCharPos;
    text.underlinePos = o.UnderlinePos;
    texttable::installOptionsGlobalCounters();
    settings::connectModelToOptions();
}

// The factor is the number of internal units in one shown unit: a length of 5080 reads 50.80 in
// system 1, 5.08 in system 2 and 2.000 in system 3. For an unknown system the output arguments
// stay untouched.
bool unitOfSystem(int system, double& factor, QString& name, QString& format) {
    switch (system) {
    case 1:
        factor = 100.0;
        name = MessageText55;
        format = QStringLiteral("0.00");
        return true;
    case 2:
        factor = 1000.0;
        name = MessageText56;
        format = QStringLiteral("0.00");
        return true;
    case 3:
        factor = 2540.0;
        name = MessageText57;
        format = QStringLiteral("0.000");
        return true;
    default:
        return false;
    }
}

} // namespace ui

namespace {

double percent(int32_t value) {
    // Turns a whole percentage into a share, so 150 becomes 1.5; dividing by 100.0 keeps the
    // fraction that an integer division would drop.
    return core::roundToReal48(value / 100.0);
}

void applyUnitSystem(TQVJob& job, int system) {
    double factor = 0.0;
    QString name, format;
    // With nothing set before, lengths shown would divide by an undefined factor: millimetres then.
    const bool nothingSet = UnitFormat.isEmpty() || !(job.UnitFactor > 0.0);
    // With system 9 and inches set before, both sides fail and inches stay; with nothing set, the
    // second call supplies system 1 and its factor 100.
    if (ui::unitOfSystem(system, factor, name, format) ||
        (nothingSet && ui::unitOfSystem(1, factor, name, format))) {
        // Factor, name and format change together, so a number is not shown with the decimals of
        // another unit.
        job.UnitFactor = factor;
        job.UnitName = name;
        UnitFormat = format;
    }
}

} // namespace

void ApplyJobDefaults() {
    if (!CurrentJob || !ProgramOptions) return;
    TQVJob& job = *CurrentJob;
    const TProgramOption& o = *ProgramOptions;
    TQVObject* plate = job.PlateObject();

    applyUnitSystem(job, o.MSystem);
    job.Resolution = o.Resolution;
    job.NoFillMode = o.NoFillMode;
    job.FlagD = 1;
    job.ToolSimulation = o.ToolSim;
    job.LayoutFlag = o.ShowTextFrames;
    job.OriginX = o.XOrigin;
    job.OriginY = o.YOrigin;
    if (plate) {
        // An interim size; the later plate block puts the plate size of the options in its place.
        plate->Width = 10000;
        plate->Height = 10000;
    }
    job.LayoutMarginsAbsolute = 0;
    if (plate) {
        plate->OuterLeft = o.DMLeft;
        plate->OuterRight = o.DMRight;
        plate->OuterTop = o.DMTop;
        plate->OuterBottom = o.DMBottom;
        // Stored sums of the margins just set: 200 left and 300 right give 500. Code that changes
        // a margin must renew them.
        plate->MarginSumX = o.DMLeft + o.DMRight;
        plate->MarginSumY = o.DMTop + o.DMBottom;
    }
    job.LayoutRows = o.NumLines;
    job.LayoutColumns = o.NumCol;
    job.LayoutFirstColumnRow = o.FLine;
    job.LayoutLastColumnRow = o.TLine;
    // The layout options are whole percentages, while the job holds shares.
    job.LayoutTextShare = percent(o.TxtPerA);
    job.LayoutTopBottomOffset = percent(o.TBOffset);
    job.LayoutTopBottomMultiplier = percent(o.TBMultiplier);
    job.LayoutSideShare = percent(o.LRMargin);
    job.Relative = o.Relativ;
    // The cast wraps a negative option value modulo 2^32 instead of rejecting it.
    job.SurfaceColor = uint32_t(o.SurfaceColor);
    job.SubstrateColor = uint32_t(o.SubstrateColor);
    job.BreachColor = uint32_t(o.BreachColor);
    job.NoEngraveColor = uint32_t(o.NoEngraveColor);
    job.ProgramColor = uint32_t(o.ProgramColor);
    job.MaterialType = int16_t(o.MaterialType);
    job.MaterialColor = int16_t(o.MaterialColor);
    job.LayoutOptionH = o.ELOption;
    job.LayoutOptionI = o.ELFactor;
    job.LaserSettings = o.LaserParams;
    job.BorderEngraveColor = uint32_t(o.EngBorColor);
    job.BorderToleranceSize = o.EngBorTolSize;

    ApplyObjectDefaults();

    if (plate) {
        plate->Width = o.PlateWidth;
        plate->Height = o.PlateHeight;
        // The box starts at zero and ends at the plate size, so it agrees with Width and Height.
        plate->BoxLeft = 0;
        plate->BoxTop = 0;
        plate->BoxRight = o.PlateWidth;
        plate->BoxBottom = o.PlateHeight;
        plate->BorderType = o.PlateType;
        plate->EngraveBorder = o.EngBor;
        plate->EngravingParameters = o.DefaultParams;
    }
    // The snap grid of the drawing surface.
    job.GridStepX = o.GridXSize;
    job.GridStepY = o.GridYSize;
    job.UseGrid = o.UseGrid;
    if (PlateMatrix && plate) {
        // The material only grows here: a plate 12000 wide raises 10000 to 12000 but leaves 20000
        // alone. This has to follow the final plate size, or the interim 10000 would be compared.
        if (plate->Width > PlateMatrix->MaterialWidth) PlateMatrix->MaterialWidth = plate->Width;
        if (plate->Height > PlateMatrix->MaterialHeight) PlateMatrix->MaterialHeight = plate->Height;
    }
    // The previews show the first plate again.
    CurrentPlateNo = 1;
}

void ApplyObjectDefaults() {
    if (!ProgramOptions) return;
    const TProgramOption& o = *ProgramOptions;
    // The job part and the defaults object are independent; either is filled when the other is
    // absent.
    if (CurrentJob) {
        CurrentJob->IdealWidthFlag = o.Condensing;
        CurrentJob->IdealWidth = o.IdealWidth;
    }
    if (!DefaultObject) return;
    TQVObject& d = *DefaultObject;
    d.ReferenceKind = o.RefPoint;
    d.ScaleX = 1.0;
    d.ScaleY = 1.0;
    d.BoxLeft = 0;
    d.BoxTop = 0;
    d.BoxRight = 0;
    d.BoxBottom = 0;
    // New objects refer to the middle of the plate, with the half unit cut off: a width of 10001
    // gives 5000.
    d.ReferenceX = int32_t(core::divTrunc(o.PlateWidth, 2));
    d.ReferenceY = int32_t(core::divTrunc(o.PlateHeight, 2));
    // Copied from the reference point, so it must be set after it.
    d.CircleCenterX = d.ReferenceX;
    d.CircleCenterY = d.ReferenceY;
    d.Width = 0;
    d.Height = o.FontSize;
    d.Rotation = o.RAng;
    d.Slant = o.IAng;
    d.FontStyle = o.FontStyle;
    // The object and its part each record the font kind; both come from one option so that they
    // agree.
    d.TrueType = o.UseTT ? 1 : 0;
    d.Part.edit().FontKind = o.UseTT ? 1 : 0;
    d.Part.edit().FontHeight = o.FontSize;
    d.Part.edit().FixedFrame = 1;
    d.Part.edit().LineSpacing = percent(o.LineDist);
    d.Part.edit().CharacterSpacing = percent(o.CharDistance);
    d.Part.edit().FillLineCount = o.FillLines;
    d.Part.edit().FontName = o.Font;
    d.FlagSet = o.TextFlags;
    d.EngravingParameters = o.DefaultParams;
    d.EngravingType = o.EngraveType;
    // The same option that sets the job's IdealWidth above.
    d.Part.edit().CondensingFactor = o.IdealWidth;
    d.BorderColor = uint32_t(o.BorderCol);
    d.Part.edit().FillColor = uint32_t(o.FillCol);
    d.Part.edit().UseBorderColor = o.UseBorderCol;
    d.Part.edit().UseFillColor = o.UseFillCol;
}

void RefreshOptions() {
    ui::connectOptionsToLowerLayers();
    ApplyJobDefaults();
    // ApplyJobDefaults has already done this when there is a current job; without one it returns
    // early, and this call still fills the defaults object.
    ApplyObjectDefaults();
    // Comes last so that the surface is drawn with the new values.
    ui::callHook(ui::mainWindowHooks().repaintSurface);
}
