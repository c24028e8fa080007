/*
 * Writes the current job as a command program, page by page, and hands each finished page to the
 * spooler. DML2WriteJob makes its checks, sets up the output and runs the page loop; objects come
 * back through a hook to DML2WriteObject, which plans the passes, turns points into machine steps
 * and collects commands in text_ before they go to the CommandWriter. Pen state, last written
 * position and LastParameters carry over from object to object, so the output depends on the order
 * of the objects. startJob must run before the first of them.
 */
#include "machine/Dml2Writer.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "machine/CommandWriter.h"
#include "machine/EngraveJob.h"
#include "machine/OutputChecks.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "machine/PageWriterHost.h"
#include "machine/SpoolHandOff.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/MarkObj.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SheetFit.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace machine {

namespace {

// Rotation and Slant are stored in tenths of a degree: 900 times this is pi / 2.
constexpr double kTenthDegree = M_PI / 1800.0;
// Drawn steps this close to the last written point are left out.
constexpr int32_t kSmallestStep = 4;
constexpr uint32_t kTextUnknownMachine = 42001;

// n / d to the nearest integer, halves to even, exactly.
int64_t roundRatio(int64_t n, int64_t d) {
    // The sign moves to n, so that the comparisons below can rely on a positive d.
    if (d < 0) n = -n, d = -d;
    int64_t q = n / d, r = n % d;
    if (r < 0) r = -r;
    const int64_t twice = 2 * r;
    // 5 / 2 gives q = 2 with a tie and stays 2, while 7 / 2 gives q = 3 and goes to 4. The
    // direction comes from n, not q, since q has lost the sign when it is 0: -2 / 3 must become
    // -1.
    if (twice > d || (twice == d && (q % 2) != 0)) q += n < 0 ? -1 : 1;
    return q;
}

bool isTextOrVariable(const TQVObject& o) {
    return (o.FlagSet & (TextFlag | VariableTextFlag)) != 0;
}

void message(const QString& text, platform::PromptIcon icon) {
    platform::prompts().message(text, GetLanguageText(51), icon, platform::PromptButtons::Ok);
}

// A copy of an object's pass settings, so that DML2WriteObject can change from a character's own
// to its text block's between two passes.
struct PassValues {
    bool multiPass = false;
    uint8_t pauseMode = 0;
    int32_t cleaningDepth = 0;
};

PassValues ownPassValues(const TQVObject& o) {
    return {o.MultiPass != 0, o.PauseMode, o.CleaningDepth};
}

} // namespace

// Splits the total depth into passes: Depth for type 1 with MultiPass, MaterialThickness for type
// 3. Any other object gets the default plan. CutOutPasses is not used; the count is worked out
// anew from the depths.
Dml2PassPlan Dml2PlanPasses(const TQVObject& o) {
    const TEngraveParameters& p = o.EngravingParameters;
    Dml2PassPlan plan;
    int32_t total = 0;
    if (o.EngravingType == 1 && o.MultiPass)
        total = p.Depth;
    else if (o.EngravingType == 3)
        total = p.MaterialThickness;
    else
        return plan;
    // The job refuses a per-pass depth of 0 before anything is written.
    if (p.CutOutDepth <= 0) return plan;
    plan.step = p.CutOutDepth;
    const int32_t n = total / plan.step;
    const int32_t rest = total - n * plan.step;
    // A rest needs a pass of its own: total 250 in steps of 100 gives n = 2, rest 50 and so 3
    // passes, total 200 gives 2. A total of 0 still gets one pass.
    plan.engravingPasses = std::max(1, rest > 0 ? n + 1 : n);
    // Type 1 without MultiPass has returned above, so a cleaning pass needs both flags;
    // ApplyDepthFields sets MultiPass along with CleaningPass for that reason.
    plan.cleaningPass = o.EngravingType == 1 && o.CleaningPass != 0;
    return plan;
}

Dml2Writer::Dml2Writer(CommandWriter& out, const Dml2Setup& setup) : out_(out), setup_(setup) {}

// Pen up at 0,0. The relative steps in writePoints are measured from this position until a pen-up
// move replaces it.
void Dml2Writer::startJob() {
    penDown_ = false;
    lastX_ = lastY_ = 0;
}

// Only collects in text_; nothing reaches the file until the caller passes text_ to out_.
void Dml2Writer::put(const char* command, int64_t a) {
    text_ += command;
    appendNumber(text_, a);
    text_ += ';';
}

void Dml2Writer::put(const char* command, int64_t a, int64_t b) {
    text_ += command;
    appendNumber(text_, a);
    text_ += ',';
    appendNumber(text_, b);
    text_ += ';';
}

// Starts text_ afresh and leaves the header in it after writing; DML2WriteObject has to clear it
// first, or the header would go out again with the first object.
void Dml2Writer::pageHeader(const TEngraveParameters& p) {
    text_ = "PA;";
    put("VS", roundRatio(p.Speed, 254));
    put("ZS", roundRatio(int64_t(p.DownSpeed) * 100, 254));
    // Lengths are in 1/100 mm, 2540 to the inch: a Height of 254 at 1000 steps per inch gives
    // ZU100. The product is made in 64 bits before the division.
    put("ZU", roundRatio(int64_t(p.Height) * setup_.zspi, 2540));
    put("ZD", roundRatio(int64_t(p.Depth) * setup_.zspi, 2540));
    put("ZL", roundRatio(p.Delay, 10));
    out_.write(text_);
}

// penDown_ may stay true here; the first point of the next object is a pen-up move in any case and
// clears it.
void Dml2Writer::pageEnd() {
    out_.write("PU;PG;");
}

// Gathers what has to happen to an object's points, in the order machinePosition applies it:
// scaling, the object's own turn, the groups of its history, its present group last. Turns about
// different centres do not commute, so the order of the entries matters.
Dml2Writer::Geometry Dml2Writer::geometryOf(const TQVJob& job, const TQVObject& o) const {
    Geometry g;
    // Only these characters are scaled here, about the left and top of their box; the points of
    // all other objects are taken at their stored size.
    if (o.Kind == qokCharacter && o.TrueType == 0) {
        g.scaled = true;
        g.scaleX = o.ScaleX;
        g.scaleY = o.ScaleY;
        g.left = o.BoxLeft;
        g.top = o.BoxTop;
    }
    // Grouped objects turn with their group; only texts keep a turn of their own.
    const bool ownTurn = o.GroupId == 0 || (o.Kind != qokTextBlock && isTextOrVariable(o));
    if (ownTurn && (o.Rotation != 0 || o.Slant != 0))
        g.turns.emplace_back(o.ReferenceX, o.ReferenceY, o.Slant * kTenthDegree, o.Rotation * kTenthDegree);
    // A character takes its whole GroupHistory, other objects leave out entry 0. A group that is
    // not found adds no turn.
    const size_t firstEntry = o.Kind == qokCharacter ? 0 : 1;
    for (size_t k = firstEntry; k < o.GroupHistory.size(); ++k)
        if (const TQVObject* e = model::groupObjectByKey(job, o.GroupHistory[k].GroupId))
            g.turns.emplace_back(e->ReferenceX, e->ReferenceY, e->Slant * kTenthDegree,
                                 e->Rotation * kTenthDegree);
    if (o.GroupId != 0)
        if (const TQVObject* group = model::groupObjectByKey(job, o.GroupId)) {
            int32_t cx = 0, cy = 0;
            double slant = 0.0, rotation = 0.0;
            // Slant and rotation go into the turn as they are returned, without the kTenthDegree
            // factor used above.
            model::groupTransformOf(*group, cx, cy, slant, rotation);
            if (slant != 0.0 || rotation != 0.0) g.turns.emplace_back(cx, cy, slant, rotation);
        }
    return g;
}

// Takes a stored point to machine steps. Scaling and turns come first, as their centres are in the
// job's coordinates; then the sheet layout, the origin and last the change of unit.
void Dml2Writer::machinePosition(const Geometry& g, const TPolyPoint& p, int64_t& x, int64_t& y) const {
    int64_t px = p.X, py = p.Y;
    if (g.scaled) {
        // With left 100 and scale 1.5, a point at 205 becomes 257.5 and is cut to 257; a point on
        // the box's left edge stays where it is.
        px = int64_t(std::trunc((double(px) - g.left) * g.scaleX + g.left));
        py = int64_t(std::trunc((double(py) - g.top) * g.scaleY + g.top));
    }
    int32_t tx = int32_t(px), ty = int32_t(py);
    for (const PointTransform::Turn& t : g.turns)
        t.apply(tx, ty);
    px = tx, py = ty;
    const int64_t w = setup_.sheetWidth, h = setup_.sheetHeight;
    // On a sheet of 1000 by 500 the point 100,200 becomes 900,200 in layout 1, 100,300 in layout
    // 2, 200,900 in layout 3 and 300,100 in layout 5. Other values leave it as it is.
    switch (setup_.layoutType) {
    case 1:
        px = w - px;
        break;
    case 2:
        py = h - py;
        break;
    case 3: {
        const int64_t ox = px;
        px = py;
        py = w - ox;
        break;
    }
    case 5: {
        const int64_t ox = px;
        px = h - py;
        py = ox;
        break;
    }
    default:
        break;
    }
    px += OutputOriginX;
    py += OutputOriginY;
    // The absolute position is rounded, not the step between two points, so rounding errors do not
    // add up along a contour.
    x = roundRatio(px * setup_.spi, 2540);
    y = roundRatio(py * setup_.spi, 2540);
}

// Writes one pass of the contour into text_: pen-up moves in absolute coordinates, drawn ones as
// steps from the last point written. The caller must write out what is left in text_.
void Dml2Writer::writePoints(const TQVObject& o, const Geometry& g) {
    OutputUi& ui = outputUi();
    for (size_t i = 0; i < o.Points.size(); ++i) {
        const TPolyPoint& p = o.Points[i];
        int64_t x = 0, y = 0;
        machinePosition(g, p, x, y);
        // The first point of every pass is reached with the pen up.
        const bool down = i != 0 && p.Pen != 0;
        if (!down) {
            // The drawing before this may have left relative mode on, so PA goes ahead of each
            // pen-up move.
            text_ += "PA;";
            put("PU", x, y);
            lastX_ = x;
            lastY_ = y;
        } else {
            // Relative mode and pen down are sent only when drawing begins; the steps that follow
            // need just their PD.
            if (!penDown_) text_ += "PR;PD;";
            // lastX_ and lastY_ stay put when a step is left out, so short steps add up: of two
            // steps of 3 in x the first is dropped and the second goes out as 6.
            if (std::abs(int64_t(x) - lastX_) > kSmallestStep ||
                std::abs(int64_t(y) - lastY_) > kSmallestStep) {
                put("PD", x - lastX_, y - lastY_);
                lastX_ = x;
                lastY_ = y;
            }
        }
        penDown_ = down;
        // Every 256 points the text moves on to the writer, which bounds text_ for long contours,
        // and the window gets to handle its events.
        if ((i & 0xFF) == 0xFF) {
            out_.write(text_);
            text_.clear();
            ui.processEvents();
        }
    }
}

// Writes the object's whole contour once per pass, each time at a new depth. Speeds and tool width
// are sent only where they differ from LastParameters, which must be updated with each command
// sent.
void Dml2Writer::DML2WriteObject(TQVJob& job, TQVObject& o) {
    if (o.Kind == qokTextBlock && (o.FlagSet & TextFlag) && IsNestedGroup(o.GroupId)) return;
    if (o.EngravingType != 1 && o.EngravingType != 3) return; // frames and objects not engraved
    const TEngraveParameters& p = o.EngravingParameters;
    const bool cutOut = o.EngravingType == 3;
    const Dml2PassPlan plan = Dml2PlanPasses(o);
    // The cleaning pass is the last one, recognised below by k being greater than engravingPasses.
    const int32_t passes = plan.engravingPasses + (plan.cleaningPass ? 1 : 0);
    PassValues pv = ownPassValues(o);
    const TQVObject* text = o.Kind == qokCharacter ? model::groupObjectByKey(job, o.GroupId) : nullptr;
    const Geometry g = geometryOf(job, o);

    text_.clear();
    for (int32_t k = 1; k <= passes; ++k) {
        const int32_t feed = cutOut ? p.CutOutSpeed : p.Speed;
        if (feed != LastParameters.Speed) {
            // Whole division drops the rest, where pageHeader rounds: a speed of 400 gives 1 here
            // and 2 there.
            put("VS", feed / 254);
            LastParameters.Speed = feed;
        }
        const int32_t plunge = cutOut ? p.CutOutDownSpeed : p.DownSpeed;
        if (plunge != LastParameters.DownSpeed) {
            put("ZS", int64_t(plunge) * 100 / 254);
            LastParameters.DownSpeed = plunge;
        }
        if (p.ToolWidth != LastParameters.ToolWidth) {
            // A width of 318 reads 3.18mm, or 0.125in on an inch setting, with the decimal sign of
            // the user's locale.
            const QString width =
                setup_.inch ? QLocale().toString(p.ToolWidth / 2540.0, 'f', 3) + QStringLiteral("in")
                            : QLocale().toString(p.ToolWidth / 100.0, 'f', 2) + QStringLiteral("mm");
            text_ += "SS0;DSChange Tool " + core::encode8Bit(width) + ";PW;SS1;";
            LastParameters.ToolWidth = p.ToolWidth;
        }

        int32_t depth = p.Depth;
        if (cutOut) {
            // The last pass takes the full thickness instead of a multiple of the step: 250 in
            // steps of 100 is cut at 100, 200 and 250.
            depth = k == plan.engravingPasses ? p.MaterialThickness : k * plan.step;
        } else if (k > plan.engravingPasses) { // the cleaning pass
            if (pv.pauseMode == 1 || pv.pauseMode == 2) text_ += "SS0;DSCleaning Pass?;PW;SS1;";
            depth = p.Depth + pv.cleaningDepth;
        } else if (pv.multiPass) {
            if (pv.pauseMode == 1)
                text_ += k == 1 ? "SS0;DSStart Multipass?;PW;SS1;" : "SS0;DSNext Pass?;PW;SS1;";
            depth = k == plan.engravingPasses ? p.Depth : k * plan.step;
        }
        // The pen goes up before the depth changes, so the new depth takes effect at the start of
        // the next contour.
        put("PU;ZD", int64_t(depth) * setup_.zspi / 2540);
        // Characters follow their text block's pass settings from here on.
        if (k == 1 && text) pv = ownPassValues(*text);

        writePoints(o, g);
        out_.write(text_);
        text_.clear();
    }
}

namespace {

SendDialog& installedSendDialog() {
    // Built at the first call, so setSendDialog does not depend on the order in which statics are
    // set up.
    static SendDialog dialog;
    return dialog;
}

// Whether some object would be engraved in passes of depth 0.
bool zeroPassDepth(const TQVJob& job) {
    for (int i = 1; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        // Must name the same objects Dml2PlanPasses splits into passes, since that one falls back
        // to the default plan when the step is 0.
        const bool inPasses = o.EngravingType == 3 || (o.EngravingType == 1 && o.MultiPass);
        if (inPasses && o.EngravingParameters->CutOutDepth <= 0) return true;
    }
    return false;
}

} // namespace

void setSendDialog(SendDialog dialog) {
    installedSendDialog() = std::move(dialog);
}

bool showSendDialog() {
    // With no dialog installed the output goes ahead as if it had been confirmed.
    if (installedSendDialog()) return installedSendDialog()();
    return true;
}

// Returns true only when there was at least one page, each page was queued and nothing failed or
// was stopped. The refusals come before the send dialog and before any output state is changed.
bool DML2WriteJob() {
    TQVJob* job = CurrentJob;
    if (!job || !job->PlateObject() || !ProgramOptions || !PlateMatrix) return false;
    // writePoints lets events through while a job is being written, so this function can be
    // entered again before it has returned.
    if (OutputBusy) return false; // one output at a time
    TProgramOption& options = *ProgramOptions;
    OutputUi& ui = outputUi();

    // A machine missing from the machine list has no steps per inch: every
    // coordinate would be 0.
    const int32_t spi = options.GetMachineSPI(options.Manufactor, options.MachineName);
    const int32_t zspi = options.GetMachineZSPI(options.Manufactor, options.MachineName);
    if (spi <= 0 || zspi <= 0) {
        message(GetLanguageText(kTextUnknownMachine).arg(options.MachineName.trimmed()),
                platform::PromptIcon::Error);
        return false;
    }
    if (job->Columns <= 0 || job->Rows <= 0) {
        platform::prompts().message(model::noLayoutRefusal(*job), GetLanguageText(27702),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
        return false;
    }
    if (zeroPassDepth(*job)) {
        message(GetLanguageText(39100), platform::PromptIcon::Error);
        return false;
    }

    // Ports 0 to 3 become 1 to 4; for a higher port SpoolerCom keeps its value.
    if (options.Port <= 3) options.SpoolerCom = options.Port + 1;
    if (!showSendDialog()) {
        ui.repaintSurface();
        return false;
    }
    // Objects of equal ToolWidth that follow each other need a single tool change prompt between
    // them.
    if (options.SortCutterWidth) SortByCutterWidth(*job);

    const TQVObject& plate = *job->PlateObject();
    bool queuedAll = true;
    bool failed = false;
    {
        ui.setBusyCursor(true);
        const render::FlagGuard busy(OutputBusy, uint8_t(1));
        if (CurrentSelection) CurrentSelection->DeselectAll();
        SplitPlateActive = false; // a split of an earlier output must not move this one
        GlobalCounterStopped = false;
        std::optional<render::FlagGuard<uint8_t>> machineMode;
        TMatrixObj& matrix = BeginMachineOutput(*job, machineMode);
        const int32_t sheetW = matrix.MaterialWidth > 0 ? matrix.MaterialWidth : plate.Width;
        const int32_t sheetH = matrix.MaterialHeight > 0 ? matrix.MaterialHeight : plate.Height;

        CentredStartOrigin(*job);

        Dml2Setup setup;
        setup.spi = spi;
        setup.zspi = zspi;
        setup.sheetWidth = sheetW;
        setup.sheetHeight = sheetH;
        setup.layoutType = job->LayoutType;
        setup.inch = options.MSystem == 3;

        // The order of these declarations matters: dml2 and writer work on out, and the hook holds
        // a reference to dml2, so each must be destroyed before what it refers to.
        CommandWriter out;
        Dml2Writer dml2(out, setup);
        dml2.startJob();
        WriterSetup vectorSetup;
        vectorSetup.protocol = options.Protocol;
        WriterHooks hooks;
        hooks.objectVectors = [&dml2](TQVJob& j, TQVObject& o) { dml2.DML2WriteObject(j, o); };
        hooks.rasterPicture = [](TQVObject&) {}; // pictures are written by their outline only
        VectorWriter writer(out, vectorSetup, EngraverTexts(), std::move(hooks));

        MatrixOutput = true;
        // Multiplied in 64 bits, as two large int32_t counts could overflow.
        const int64_t perPage = int64_t(job->Columns) * job->Rows;
        int32_t firstPlate = 1;
        int32_t lastPlate = int32_t(std::min<int64_t>(job->PlateCount, perPage));
        OutputPageCount = MatrixPageCount(job->PlateCount, job->Columns, job->Rows);
        if (OutputPageCount <= 0) queuedAll = false;

        SpoolHandOff spool(options.DirSend, options.DirProgram);
        for (int32_t p = 1; p <= OutputPageCount && OutputContinue; ++p) {
            OutputPage = p;
            // Each page is written over the same CommandFile, so a page must be copied to the
            // spool before the next turn of the loop. The file stays open, and openForAppend below
            // goes on in it.
            if (!out.create(CommandFile)) {
                message(out.withReason(GetLanguageText(221)), platform::PromptIcon::Error);
                failed = true;
                break;
            }
            ui.setBusyCursor(false);
            if (!out.openForAppend(CommandFile)) {
                message(out.withReason(GetLanguageText(222)), platform::PromptIcon::Error);
                failed = true;
                break;
            }
            dml2.pageHeader(plate.EngravingParameters);
            BeginMachinePage(*job);
            matrix.FirstPlate = firstPlate;
            matrix.LastPlate = lastPlate;
            {
                const ScopedMatrixHost host(writer, *job, failed);
                matrix.BuildMatrixPage();
            }
            // A stop counts as a failure, so the unfinished page is not queued and the function
            // returns false; no message is shown for it here.
            if (model::matrixHost().stopRequested() || GlobalCounterStopped) failed = true;
            // Ten plates at four a page run 1 to 4, 5 to 8 and 9 to 10. The sum is made in 64 bits
            // and capped before it is narrowed.
            firstPlate = int32_t(std::min<int64_t>(int64_t(firstPlate) + perPage, INT32_MAX));
            lastPlate = int32_t(std::min<int64_t>(int64_t(firstPlate) + perPage - 1, job->PlateCount));
            dml2.pageEnd();
            // Closed even after a failure. The last bytes leave the buffer only here, so a full
            // disk may show up no earlier, and the page must not be copied before the close has
            // succeeded.
            if (!out.close() && !failed) {
                message(out.withReason(GetLanguageText(39103).arg(CommandFile)), platform::PromptIcon::Error);
                failed = true;
            }
            // Half a page is never queued.
            if (failed) break;

            bool queued = false;
            // The plot file is copied first and the control file written after it, so the spooler
            // is started only when both are there.
            if (spool.MakeUniqueSpoolName(job->FileName) && spool.CopyPlotToSpool(CommandFile)) {
                if (spool.WriteSpoolControlFile(options.SpoolerCom, options.SpoolerCopies)) {
                    queued = true;
                    spool.StartSpooler();
                    if (options.Notify)
                        message(spool.SpoolName + QStringLiteral(" sent to spooler OK."),
                                platform::PromptIcon::None);
                } else {
                    // Without its control file the copied plot is of no use, so it is taken away
                    // again.
                    spool.RemovePlotFile();
                }
            }
            // A page that could not be queued does not end the loop; the later pages are still
            // tried, but the result stays false.
            queuedAll = queuedAll && queued;
            resetPenPositions();
        }

        // End steps: every way out of the page loop comes here.
        EndMachineOutput(matrix, machineMode);
    }
    ui.setBusyCursor(false);
    ui.repaintSurface();
    return queuedAll && !failed;
}

} // namespace machine
