/*
 * Holds the values behind the engraving parameter dialog and moves them between texts, options,
 * job and the parameter sets stored as numbered PARA sections. show() fills every field from the
 * plate, or from the default set if there is no plate. The exit methods check single fields as
 * they are left, and may rewrite the text. ok() repeats those checks for all fields before it
 * stores anything. Set items count from 0 here but from 1 in the options, hence the many steps of
 * one between setItem and the set number.
 */
#include "settings/machines/GravParaLogic.h"

#include <cmath>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Real48.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "model/GroupHelpers.h"
#include "model/NumericChecks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "settings/dialogs/DialogNumbers.h"
#include "settings/machines/EngraverSetupLogic.h"
#include "settings/ProgramOption.h"

namespace settings {

namespace {

enum : uint32_t {
    kTextOwnParameters = 42,
    kTextTakeThemToo = 43,
    kTextCaption = 51,
    kTextCannotSave = 177,
    kTextSaved = 226,
    kTextNotWritten = 41722,
};

const QString kFixedDelayFormat = QStringLiteral("0.00");

QString paraSection(int n) {
    return QStringLiteral("PARA") + QString::number(n);
}

void message(const QString& text, platform::PromptIcon icon) {
    platform::prompts().message(text, GetLanguageText(kTextCaption), icon, platform::PromptButtons::Ok);
}

// Delays are times, not lengths, so they convert with a fixed 100 instead of the unit factor.
bool isDelay(int field) {
    return field == GravPropLogic::Delay || field == GravPropLogic::CutOutDelay;
}

// A whole number, as the spindle speed is stored; otherwise the message.
std::optional<int> typedWholeNumber(const QString& text) {
    // An empty or non-numeric text gives no value, and the user has then already seen the message.
    const std::optional<int> value = core::parseInteger(text.trimmed());
    if (!value)
        platform::prompts().message(MessageText1, MessageText51, platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
    return value;
}

} // namespace

// Copies unit, limits and fallback values into params. It runs ahead of every field check, since
// the machine's limits or the unit may have changed since the last one.
void GravParaLogic::prepareChecks(const TProgramOption& o) {
    params.unitFactor = unitFactor;
    params.unitFormat = unitFormat;
    params.maxSpeed = o.XYSpeed;
    params.maxZSpeed = o.ZSpeed;
    params.maxZSize = o.ZSize;
    params.emptyRefused = true;
    // Refused fields come back with the default set's values.
    params.copy = o.DefaultParams;
}

void GravParaLogic::showParameters(const TEngraveParameters& r) {
    for (int i = 0; i < GravPropLogic::kFieldCount; ++i) {
        if (!GravPropLogic::isField(i)) continue;
        const double f = isDelay(i) ? 100.0 : unitFactor;
        // The Delay field keeps two decimals whatever the unit: a stored 150 shows as 1.50.
        params.fields[size_t(i)] = core::formatFloat(
            i == GravPropLogic::Delay ? kFixedDelayFormat : unitFormat, core::roundToReal48(r.field(i) / f));
    }
    startPoint = r.StartPoint;
    // The pass count is derived from the two texts just written, so this has to follow the loop.
    // It stays empty when no count can be formed.
    const std::optional<int> c =
        cutOutPassCount(params.fields[GravPropLogic::Thickness], params.fields[GravPropLogic::PassDepth]);
    params.passes = c ? QString::number(*c) : QString();
}

TEngraveParameters GravParaLogic::parameters() const {
    TEngraveParameters r;
    for (int i = 0; i < GravPropLogic::kFieldCount; ++i)
        if (GravPropLogic::isField(i))
            r.setField(i, typedLength(params.fields[size_t(i)], isDelay(i) ? 100.0 : unitFactor));
    r.StartPoint = int16_t(startPoint);
    // A cut-out depth of 0 gives 0 passes instead of a division by zero; a thickness of 600 with
    // depth 200 gives 3.
    r.CutOutPasses = r.CutOutDepth != 0 ? r.MaterialThickness / r.CutOutDepth : 0;
    // No field holds this flag. ok() puts the plate's own value back, while saved sets keep the 0.
    r.MatrixFlag = 0;
    return r;
}

void GravParaLogic::show(const TProgramOption& o, const TQVJob& job) {
    prepareChecks(o);
    xOrigin = shownLength(o.XOrigin, unitFactor, unitFormat);
    yOrigin = shownLength(o.YOrigin, unitFactor, unitFormat);
    const TQVObject* plate = job.PlateObject();
    const TEngraveParameters record = plate ? plate->EngravingParameters : o.DefaultParams;
    setNames.clear();
    const int count = o.EngraveParamSetCount();
    for (int n = 1; n <= count; ++n)
        setNames << o.EngraveParamSetName(n);
    // The search counts from 1, so a result of 2 selects item 1. A result of 0 becomes -1, which
    // shows changedText instead of a set name. The origin takes part in the search along with the
    // record.
    setItem = o.FindEngraveParamSet(record, o.XOrigin, o.YOrigin) - 1;
    setText = setItem >= 0 ? setNames[setItem] : changedText;
    showParameters(record);
    sxPos = shownLength(o.SXPos, unitFactor, unitFormat);
    syPos = shownLength(o.SYPos, unitFactor, unitFormat);
    useVice = o.UseSt;
    useAutoZ = o.UseAutoZ;
    useViceCorr = o.ViceCorrection != 0;
    useRotaryUnit = o.RotaryUnit != 0;
    useInsideRing = o.InsideRingMode != 0;
    radius = shownLength(o.RotaryRadius, unitFactor, unitFormat);
    engraveBorder = plate && plate->EngraveBorder;
    bufferedMultiple = o.MachineBufferedMultiple;
    vertCondensing = o.VertCondensing;
    spindleSpeed = QString::number(job.SpindleSpeed);
    gcodeCoor = o.GCodeCoor;
    tableHeight = shownLength(o.GCodeTableHeight, unitFactor, unitFormat);
    tableWidth = shownLength(o.GCodeTableWidth, unitFactor, unitFormat);
    cooling = o.GCodeCooling;
    sprayCooling = o.GCodeSprayCooling;
    swarfRemoval = o.GCodeSwarfRemoval;
    moveXYFirst = o.GCodeMoveXYFirst;
    toolChangeMode = o.GCodeToolChangeMode;
}

void GravParaLogic::showSet(const TProgramOption& o, int n) {
    TEngraveParameters p;
    int32_t x = 0, y = 0;
    o.ReadEngraveParams(paraSection(n), p, x, y);
    xOrigin = shownLength(x, unitFactor, unitFormat);
    yOrigin = shownLength(y, unitFactor, unitFormat);
    showParameters(p);
}

void GravParaLogic::setChosen(const TProgramOption& o, int item) {
    if (item < 0 || item >= setNames.size()) return;
    setItem = item;
    setText = setNames[item];
    showSet(o, item + 1);
    // Applied after the set is read, so the vice state decides origin and start point: the vice
    // position and centre with the vice, zero and left/top without it.
    viceClicked(useVice);
}

// With the vice in use its position is the origin, so the texts are copied as typed, without a
// check here.
void GravParaLogic::viceClicked(bool checked) {
    useVice = checked;
    if (checked) {
        xOrigin = sxPos;
        yOrigin = syPos;
        startPoint = kStartPointCenter;
    } else {
        xOrigin = yOrigin = core::formatFloat(unitFormat, 0.0);
        startPoint = kStartPointLeftTop;
    }
}

bool GravParaLogic::saveSet(TProgramOption& o) {
    // Neither the placeholder for changed values nor a blank text can serve as a set name.
    if (setText == changedText || setText.trimmed().isEmpty()) {
        message(GetLanguageText(kTextCannotSave), platform::PromptIcon::Error);
        return false;
    }
    // A set is written only from fields that OK would accept.
    prepareChecks(o);
    for (int i = 0; i < GravPropLogic::kFieldCount; ++i)
        if (GravPropLogic::isField(i) && !params.fieldExit(i)) return false;
    // The origin is saved with the set and so must pass as well; the vice position is not part of
    // a set and is not checked.
    if (!originExit(o, false) || !originExit(o, true)) return false;
    const int32_t x = typedLength(xOrigin, unitFactor);
    const int32_t y = typedLength(yOrigin, unitFactor);
    bool written = false;
    // No chosen item means a new set at the end; otherwise the chosen one is overwritten in place.
    if (setItem < 0) {
        written = o.AppendEngraveParamSet(setText, parameters(), x, y) != 0;
        // The name joins the list only after the write succeeded, which keeps list and stored sets
        // in step.
        if (written) setNames << setText;
    } else {
        written = o.OverwriteEngraveParamSet(setItem + 1, parameters(), x, y);
    }
    if (!written) {
        message(GetLanguageText(kTextNotWritten) + u' ' + o.MainIniPath(), platform::PromptIcon::Error);
        return false;
    }
    message(GetLanguageText(kTextSaved), platform::PromptIcon::Information);
    return true;
}

bool GravParaLogic::deleteSet(TProgramOption& o) {
    if (setItem < 0 || setItem >= setNames.size()) return false;
    const int i = setItem;
    const int k = i + 1;
    // The count is taken before the deletion, as k == n below asks whether the last set was
    // removed.
    const int n = o.EngraveParamSetCount();
    if (!o.DeleteEngraveParamSet(k)) {
        message(GetLanguageText(kTextNotWritten) + u' ' + o.MainIniPath(), platform::PromptIcon::Error);
        return false;
    }
    // The selection moves to the set before: deleting item 2 of four selects item 1. Deleting item
    // 0 selects the new item 0, the former item 1. If it was the only set, setItem stays -1 and
    // the name becomes empty.
    setItem = i - 1;
    if (k == n || i >= setNames.size() - 1) {
        setNames.removeLast();
    } else {
        setNames.removeAt(i);
        if (setItem < 0) setItem = 0;
    }
    setText = setItem >= 0 ? setNames[setItem] : QString();
    // With no set left this reads a missing section: the defaults and origin 0.
    showSet(o, setItem + 1);
    return true;
}

bool GravParaLogic::fieldExit(const TProgramOption& o, int field) {
    prepareChecks(o);
    return params.fieldExit(field);
}

// Uses the unit and limits left by the last prepareChecks() call, so show() must have run before.
bool GravParaLogic::passesExit() {
    return params.passesExit();
}

bool GravParaLogic::originExit(const TProgramOption& o, bool y) {
    QString& text = y ? yOrigin : xOrigin;
    // The origin may lie up to one full axis length to either side: a size of 60000 with factor
    // 100 allows -600 to 600.
    const double size = (y ? o.YSize : o.XSize) / unitFactor;
    model::PlainNumberEdit edit(text);
    const bool valid = CheckEditRange(
        edit, unitFormat, core::roundToReal48((y ? o.YOrigin : o.XOrigin) / unitFactor), -size, size);
    // Taken back even after a refusal, because the check may have changed the edit's text.
    text = edit.text();
    return valid;
}

bool GravParaLogic::viceExit(const TProgramOption& o, bool y) {
    QString& text = y ? syPos : sxPos;
    // An unused vice or an empty text passes here; allValid() catches the empty one later with
    // allNumbers.
    if (text.isEmpty() || !useVice) return true;
    model::PlainNumberEdit edit(text);
    const bool valid =
        CheckEditRange(edit, unitFormat, core::roundToReal48((y ? o.SYPos : o.SXPos) / unitFactor), 0,
                       (y ? o.YSize : o.XSize) / unitFactor);
    text = edit.text();
    // While the vice is in use the origin follows its position, so an accepted value goes to both.
    if (valid) (y ? yOrigin : xOrigin) = text;
    return valid;
}

// Stops at the first refused field, so the user gets one complaint at a time and later fields stay
// untouched. This is not a pure test, since the checks can rewrite texts.
bool GravParaLogic::allValid(const TProgramOption& o) {
    prepareChecks(o);
    for (int i = 0; i < GravPropLogic::kFieldCount; ++i)
        if (GravPropLogic::isField(i) && !params.fieldExit(i)) return false;
    if (offsetAllowed) {
        if (!originExit(o, false) || !originExit(o, true)) return false;
        // Runs after the origin check because an accepted vice position replaces the origin text.
        if (!viceExit(o, false) || !viceExit(o, true)) return false;
        if (!allNumbers({&sxPos, &syPos})) return false;
    }
    return allNumbers({&radius, &tableHeight, &tableWidth}) && typedWholeNumber(spindleSpeed).has_value();
}

bool GravParaLogic::ok(TProgramOption& o, TQVJob& job) {
    TQVObject* plate = job.PlateObject();
    if (!plate || !allValid(o)) return false;
    TEngraveParameters record = parameters();
    record.MatrixFlag = plate->EngravingParameters->MatrixFlag;
    // Without the right to move the origin the plate keeps its start point, just as the origin and
    // vice options below are skipped.
    if (!offsetAllowed) record.StartPoint = plate->EngravingParameters->StartPoint;
    // Asked and applied while DefaultParams still holds the previous set; the new record replaces
    // it only afterwards.
    if (AllObjectsUseDefaultParams()) {
        ApplyEngraveParamsToJob(record, true);
    } else {
        const platform::PromptResult answer = platform::prompts().message(
            GetLanguageText(kTextOwnParameters) + u'\n' + GetLanguageText(kTextTakeThemToo),
            GetLanguageText(kTextCaption), platform::PromptIcon::Error, platform::PromptButtons::YesNo);
        // Answering No does not cancel: the record is still applied, with false as second
        // argument, and everything below is stored as well.
        ApplyEngraveParamsToJob(record, answer == platform::PromptResult::Yes);
    }
    o.DefaultParams = record;
    if (offsetAllowed) {
        o.XOrigin = typedLength(xOrigin, unitFactor);
        o.YOrigin = typedLength(yOrigin, unitFactor);
        o.SXPos = typedLength(sxPos, unitFactor);
        o.SYPos = typedLength(syPos, unitFactor);
        o.UseSt = useVice;
    }
    plate->EngraveBorder = engraveBorder ? 1 : 0;
    o.EngBor = engraveBorder;
    o.MachineBufferedMultiple = bufferedMultiple;
    o.VertCondensing = vertCondensing;
    o.UseAutoZ = useAutoZ;
    o.ViceCorrection = useViceCorr ? 1 : 0;
    o.RotaryUnit = useRotaryUnit ? 1 : 0;
    o.InsideRingMode = useInsideRing ? 1 : 0;
    o.RotaryRadius = typedLength(radius, unitFactor);
    o.GCodeTableHeight = typedLength(tableHeight, unitFactor);
    o.GCodeTableWidth = typedLength(tableWidth, unitFactor);
    o.GCodeCoor = uint8_t(gcodeCoor);
    o.GCodeToolChangeMode = uint8_t(toolChangeMode);
    o.GCodeCooling = cooling;
    o.GCodeSprayCooling = sprayCooling;
    o.GCodeSwarfRemoval = swarfRemoval;
    o.GCodeMoveXYFirst = moveXYFirst;
    // allValid() has already parsed this text, so the old speed is just a formal fallback.
    job.SpindleSpeed = core::parseInteger(spindleSpeed.trimmed()).value_or(job.SpindleSpeed);
    plate->EngravingParameters = record;
    // The points are cleared last, when the job and plate hold the new values.
    job.ClearAllPoints();
    return true;
}

} // namespace settings
