/*
 * Checks before output whether the job fits the machine's travel and its plate, asking the
 * operator when it does not, and sets up and clears the state that machine output works with. A
 * plate too large for the machine switches on the split into steps, and may turn the job's
 * coordinates by a quarter first. The turn, the split and the origin are kept in globals, so
 * BeginMachineOutput has to be paired with EndMachineOutput, which also turns the job back. The
 * checks sit behind a replaceable object that outputChecks hands out.
 */
#include "machine/OutputChecks.h"

#include <utility>

#include "language/LanguageText.h"
#include "machine/OutputState.h"
#include "machine/SplitPlate.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace machine {

namespace {

using platform::PromptButtons;
using platform::PromptIcon;
using platform::PromptResult;

// Built on first use and refilled at once by setOutputChecks, so outputChecks can dereference it
// without a test.
std::unique_ptr<OutputChecks>& installed() {
    static std::unique_ptr<OutputChecks> checks = std::make_unique<MachineOutputChecks>();
    return checks;
}

// Any result other than Yes counts as a refusal.
bool askYes(uint32_t text, PromptIcon icon) {
    return platform::prompts().message(GetLanguageText(text), GetLanguageText(51), icon,
                                       PromptButtons::YesNo) == PromptResult::Yes;
}

// The part of the sheet to the right of and below the start point.
void extentFromStart(int16_t start, int32_t w, int32_t h, int64_t& a, int64_t& b) {
    // Values outside 0 to 8 keep the full size. With w = 400 and h = 200, start 2 gives 200 and
    // 100, start 8 gives 0 and 0.
    a = w;
    b = h;
    if (start < 0 || start > 8) return;
    if (start == 3 || start == 5 || start == 8) a = 0;
    if (start == 1 || start == 2 || start == 7) a = w / 2;
    if (start == 2 || start == 4 || start == 5) b = h / 2;
    if (start == 6 || start == 7 || start == 8) b = 0;
}

// With hp = 100 the point (10, 30) becomes (70, 10); unturnPoint brings it back with the same hp.
void turnPoint(int32_t& x, int32_t& y, int32_t hp) {
    const int32_t ox = x;
    x = hp - y;
    y = ox;
}

void unturnPoint(int32_t& x, int32_t& y, int32_t hp) {
    const int32_t oy = y;
    y = hp - x;
    x = oy;
}

// A box (left, top, right, bottom) turned a quarter: (hp - bottom, left, hp - top, right).
void turnBox(int32_t& l, int32_t& t, int32_t& r, int32_t& b, int32_t hp) {
    // The old bottom becomes the new left, which keeps left below right: with hp = 100 the box 10,
    // 20, 50, 30 becomes 70, 10, 80, 50.
    const int32_t ol = l, ot = t, orr = r, ob = b;
    l = hp - ob;
    t = ol;
    r = hp - ot;
    b = orr;
}

void unturnBox(int32_t& l, int32_t& t, int32_t& r, int32_t& b, int32_t hp) {
    const int32_t tl = l, tt = t, tr = r, tb = b;
    l = tt;
    r = tb;
    t = hp - tr;
    b = hp - tl;
}

} // namespace

// True means output may go on: the extent fits, the operator said Yes, or there is nothing to
// compare.
bool MachineOutputChecks::CheckMachineTravel() {
    if (!CurrentJob || !CurrentJob->PlateObject() || !ProgramOptions) return true;
    const TQVObject& plate = *CurrentJob->PlateObject();
    int32_t w = plate.Width, h = plate.Height;
    // A material size set in the matrix takes precedence over the plate's own; zero leaves the
    // plate's.
    if (PlateMatrix && PlateMatrix->MaterialWidth > 0) w = PlateMatrix->MaterialWidth;
    if (PlateMatrix && PlateMatrix->MaterialHeight > 0) h = PlateMatrix->MaterialHeight;
    int64_t a = 0, b = 0;
    extentFromStart(plate.EngravingParameters->StartPoint, w, h, a, b);
    // Added in 64 bits so that a large origin cannot overflow. Origin 100 with an extent of 200
    // needs an XSize of at least 300.
    if (int64_t(CurrentJob->OriginX) + a > ProgramOptions->XSize ||
        int64_t(CurrentJob->OriginY) + b > ProgramOptions->YSize)
        return askYes(241, PromptIcon::None);
    return true;
}

bool MachineOutputChecks::CheckObjectsOnPlate(int32_t width, int32_t height) {
    if (!CurrentJob) return true;
    // One question for the whole job: a text's letters are items too, and Yes holds for every object.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (o.EngravingType == 2) continue; // frames lie round the plate on purpose
        // Ten units of overhang are tolerated on every side: an OuterLeft of -10 passes, -11 asks.
        if (int64_t(o.OuterLeft) + 10 < 0 || int64_t(o.OuterTop) + 10 < 0 ||
            int64_t(o.OuterRight) - 10 > width || int64_t(o.OuterBottom) - 10 > height)
            return askYes(239, PromptIcon::Error);
    }
    return true;
}

bool MachineOutputChecks::CheckPlateFitsMachine(int32_t width, int32_t height) {
    if (!CurrentJob || !ProgramOptions) return true;
    const int32_t xSize = ProgramOptions->XSize, ySize = ProgramOptions->YSize;
    bool turn = false;
    // A plate that is too wide is turned without testing the other side, since the steps divide
    // the height.
    if (xSize < width) {
        turn = true;
    } else if (ySize >= height) {
        SplitPlateActive = false;
        JobTurnedForSplit = 0;
        return true;
    } else {
        // The width fits but the height does not: turn if the plate then fits whole. A 150 by 250
        // plate on a 300 by 200 machine becomes 250 by 150.
        turn = xSize > height && ySize > width;
    }
    SplitPlateActive = true;
    if (turn) {
        platform::prompts().message(GetLanguageText(15) + u'\r' + GetLanguageText(16), GetLanguageText(51),
                                    PromptIcon::Error, PromptButtons::Ok);
        TurnJobQuarter();
    }
    SplitPlateChoice choice;
    if (!showSplitPlateDialog(choice)) return false;
    // Runs after the turn, so the steps are computed from the turned coordinates.
    const int32_t steps = ComputeSplitSteps(*CurrentJob, ySize, choice);
    if (steps <= 0) {
        platform::prompts().message(GetLanguageText(41520), GetLanguageText(51), PromptIcon::Error,
                                    PromptButtons::Ok);
        return false;
    }
    OutputPageCount = steps;
    return true;
}

void MachineOutputChecks::TurnJobQuarter() {
    if (!CurrentJob || !CurrentJob->PlateObject()) return;
    // UnturnJobQuarter reads this height again, so it must stay the same until then or the objects
    // come back shifted.
    const int32_t hp = CurrentJob->PlateObject()->Height;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        std::swap(o.ScaleX, o.ScaleY);
        turnBox(o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom, hp);
        turnBox(o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom, hp);
        turnPoint(o.ReferenceX, o.ReferenceY, hp);
        for (TPolyPoint& p : o.Points)
            turnPoint(p.X, p.Y, hp);
    }
    JobTurnedForSplit = 1;
}

void MachineOutputChecks::UnturnJobQuarter() {
    if (!CurrentJob || !CurrentJob->PlateObject()) return;
    const int32_t hp = CurrentJob->PlateObject()->Height;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        std::swap(o.ScaleX, o.ScaleY);
        // Each box back from its own turned values, so that nothing keeps the turn.
        unturnBox(o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom, hp);
        unturnBox(o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom, hp);
        unturnPoint(o.ReferenceX, o.ReferenceY, hp);
        for (TPolyPoint& p : o.Points)
            unturnPoint(p.X, p.Y, hp);
    }
    JobTurnedForSplit = 0;
}

OutputChecks& outputChecks() {
    return *installed();
}

std::unique_ptr<OutputChecks> setOutputChecks(std::unique_ptr<OutputChecks> checks) {
    // The old checks go to the caller, who now owns them; references taken earlier from
    // outputChecks last only as long as that pointer. Passing null puts the standard checks back.
    std::unique_ptr<OutputChecks> previous = std::move(installed());
    installed() = checks ? std::move(checks) : std::make_unique<MachineOutputChecks>();
    return previous;
}

// The guard lives in the caller's optional because the mode has to outlast this call. PlateMatrix
// and the job's plate object must exist.
TMatrixObj& BeginMachineOutput(TQVJob& job, std::optional<render::FlagGuard<uint8_t>>& machineMode) {
    machineMode.emplace(MachineOutputMode, uint8_t(1));
    BeginMachinePage(job);
    OutputContinue = true;
    TMatrixObj& matrix = *PlateMatrix;
    matrix.PlateCount = job.PlateCount;
    matrix.Columns = job.Columns;
    matrix.Rows = job.Rows;
    return matrix;
}

void BeginMachinePage(const TQVJob& job) {
    LastParameters = job.PlateObject()->EngravingParameters;
    resetPenPositions();
}

void CentredStartOrigin(const TQVJob& job) {
    const TQVObject& plate = *job.PlateObject();
    OutputOriginX = job.OriginX;
    OutputOriginY = job.OriginY;
    const int16_t start = plate.EngravingParameters->StartPoint;
    // Start 1 centres across, start 2 both ways; others keep the job's origin. OriginX 500 with a
    // width of 300 gives 350.
    if (start == 1 || start == 2) OutputOriginX -= plate.Width / 2;
    if (start == 2) OutputOriginY -= plate.Height / 2;
}

void EndMachineOutput(TMatrixObj& matrix, std::optional<render::FlagGuard<uint8_t>>& machineMode) {
    // Copies and helper objects go while the output mode is still set, and before the job is
    // turned back, so that the turn runs over the remaining objects.
    matrix.RemoveMatrixCopies();
    DeleteOutputHelperObjects();
    machineMode.reset();
    if (JobTurnedForSplit) outputChecks().UnturnJobQuarter();
}

} // namespace machine
