/*
 * Carries the laser parameter dialog's values between a TLaserParamSet and the texts and switches
 * shown. DisplayMatSet spreads current over the shown members and ReadMatSet builds a set from
 * them again. Saving, deleting and picking work on the named sets in TProgramOption, while OK
 * writes the job's set and may pass its vector values on to the objects. Each action that replaces
 * current must refresh name and, where values changed, the display.
 */
#include "settings/machines/LaserParameterLogic.h"

#include <QLocale>
#include <algorithm>

#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "language/QtTranslations.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "settings/dialogs/DialogNumbers.h"
#include "settings/ProgramOption.h"

namespace settings {

namespace {
constexpr int kMaxNameLength = 255;
constexpr uint32_t kTextHighResolution = 56901;
constexpr uint32_t kTextDraftResolution = 56902;
// The set that cannot be deleted and that is loaded after another one is deleted. It is a stored
// name, so it is not translated.
const QString kStandard = QStringLiteral("Standard");

// A whole number of a field; null after the message when it is none.
std::optional<int32_t> whole(const QString& text) {
    // The clamp comes before the cast because converting a double outside the int32_t range is
    // undefined. The cast cuts the fraction: 12.9 becomes 12.
    const std::optional<double> v = typedNumber(text);
    if (!v) return std::nullopt;
    return int32_t(std::clamp(*v, -2147483648.0, 2147483647.0));
}
} // namespace

void LaserParameterLogic::FormShow(const TProgramOption& o, const TLaserParamSet& jobSet) {
    UpdateComboBox(o);
    current = jobSet;
    // UpdateComboBox took the name from the previous current, so it is set again once the job's
    // set is in place.
    name = current.Name;
    DisplayMatSet();
}

void LaserParameterLogic::UpdateComboBox(const TProgramOption& o) {
    names.clear();
    o.ListLaserParamSets(names);
    name = current.Name;
}

void LaserParameterLogic::DisplayMatSet() {
    const TLaserParamSet& s = current;
    rasterPower = s.RasterPower;
    rasterSpeed = s.RasterSpeed;
    rasterFreq = QString::number(s.RasterFreq);
    // The focus corrections are stored at 100 times the shown number: 300 appears as 3, and
    // ReadMatSet multiplies it back.
    rasterFocus = QString::number(s.RasterFocusCorr / 100);
    doRaster = s.DoRaster;
    blackWhite = s.ColorMode == 0;
    vectorPower = s.VectorPower;
    vectorSpeed = s.VectorSpeed;
    vectorFreq = QString::number(s.VectorFreq);
    passes = QString::number(s.Repeats);
    vectorFocus = QString::number(s.VectorFocusCorr / 100);
    doVector = s.DoVector;
    autoFocus = s.DoFocus;
    copies = QString::number(s.Copies);
    powerCorr = QString::number(s.PowerCorr);
    spoolSize = QString::number(s.SpoolSize);
}

std::optional<TLaserParamSet> LaserParameterLogic::ReadMatSet() const {
    const std::optional<int32_t> rf = whole(rasterFreq), rfc = whole(rasterFocus), vf = whole(vectorFreq),
                                 rep = whole(passes), vfc = whole(vectorFocus), cp = whole(copies),
                                 pc = whole(powerCorr), sp = whole(spoolSize);
    // The first field that is no number stops here, with its one message.
    for (const auto* v : {&rf, &rfc, &vf, &rep, &vfc, &cp, &pc, &sp})
        if (!*v) return std::nullopt;
    // Starting from current keeps any member that the dialog does not show.
    TLaserParamSet s = current;
    s.Name = name.left(kMaxNameLength);
    s.RasterPower = rasterPower;
    s.RasterSpeed = rasterSpeed;
    s.RasterFreq = *rf;
    s.RasterFocusCorr = *rfc * 100;
    s.DoRaster = doRaster;
    s.ColorMode = blackWhite ? 0 : 1;
    s.VectorPower = vectorPower;
    s.VectorSpeed = vectorSpeed;
    s.VectorFreq = *vf;
    s.Repeats = *rep;
    s.VectorFocusCorr = *vfc * 100;
    s.DoVector = doVector;
    s.DoFocus = autoFocus;
    // Clamped to the range of the narrower type, since a plain cast would wrap: 70000 copies
    // become 65535, not 4464.
    s.Copies = uint16_t(std::clamp(*cp, 0, 65535));
    s.PowerCorr = uint8_t(std::clamp(*pc, 0, 255));
    s.SpoolSize = *sp;
    return s;
}

// The name is taken from the loaded set rather than from the picked text, so name and values
// belong together.
void LaserParameterLogic::LaserMat_ComboBoxSelect(const TProgramOption& o, const QString& selected) {
    o.LoadLaserParamSet(selected, current);
    name = current.Name;
    DisplayMatSet();
}

// The values are read before any question, so a bad number ends the save early. The overwrite
// question appears only when the name already exists, and any answer but Yes leaves the stored
// sets alone.
bool LaserParameterLogic::SaveButtonClick(TProgramOption& o, const LaserParameterTexts& t) {
    const std::optional<TLaserParamSet> set = ReadMatSet();
    if (!set) return false;
    if (o.FindLaserParamSet(set->Name) > 0 &&
        platform::prompts().message(t.overwrite, t.saveCaption, platform::PromptIcon::Question,
                                    platform::PromptButtons::YesNo) != platform::PromptResult::Yes)
        return false;
    if (!o.SaveLaserParamSet(*set)) {
        platform::prompts().message(MessageText10 + u'\n' + o.SaveError(), t.saveCaption,
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
        return false;
    }
    platform::prompts().message(t.saved, t.saveCaption, platform::PromptIcon::Information,
                                platform::PromptButtons::Ok);
    // Taken over only after a successful save, and before UpdateComboBox, which sets the combo's
    // text from current.
    current = *set;
    UpdateComboBox(o);
    return true;
}

bool LaserParameterLogic::DeleteButtonClick(TProgramOption& o, const LaserParameterTexts& t) {
    if (name == kStandard) {
        platform::prompts().message(t.standardKept, t.deleteCaption, platform::PromptIcon::Warning,
                                    platform::PromptButtons::Ok);
        return false;
    }
    o.DeleteLaserParamSet(current);
    // The deleted set must not stay on display, so the standard set replaces it before the list
    // and the values are refreshed.
    o.LoadLaserParamSet(kStandard, current);
    UpdateComboBox(o);
    DisplayMatSet();
    platform::prompts().message(t.deleted, t.deleteCaption, platform::PromptIcon::Information,
                                platform::PromptButtons::Ok);
    return true;
}

bool LaserParameterLogic::OkayButtonClick(TLaserParamSet& jobSet, const LaserParameterTexts& t) const {
    const std::optional<TLaserParamSet> set = ReadMatSet();
    if (!set) return false;
    // Written before the objects are updated, because ApplyLaserVectorValues reads the job's
    // LaserSettings. Answering No skips only the objects; the job's set is still changed.
    jobSet = *set;
    if (AllObjectsUseDefaultParams() ||
        platform::prompts().message(t.applyVector, t.applyCaption, platform::PromptIcon::Error,
                                    platform::PromptButtons::YesNo) == platform::PromptResult::Yes)
        ApplyLaserVectorValues();
    return true;
}

QStringList laserResolutionCaptions() {
    const QString name = language::qtLocaleName(language::languageIndex());
    // An empty locale name falls back to English, where 1200 is written as 1,200.
    const QLocale locale = name.isEmpty() ? QLocale(QLocale::English) : QLocale(name);
    const auto dpi = [&locale](int value) { return locale.toString(value) + QStringLiteral(" dpi"); };
    return {dpi(1200) + QStringLiteral(" = ") + GetLanguageText(kTextHighResolution), dpi(600), dpi(300),
            dpi(150) + QStringLiteral(" = ") + GetLanguageText(kTextDraftResolution)};
}

void ApplyLaserVectorValues() {
    if (!CurrentJob) return;
    // Item 0 is the plate, so the loop starts at 1, and a job holding only the plate is left
    // unchanged.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TEngraveParameters& p = CurrentJob->Items(i)->EngravingParameters.edit();
        p.Speed = CurrentJob->LaserSettings.VectorSpeed;
        p.CutOutDepth = CurrentJob->LaserSettings.VectorPower;
    }
}

} // namespace settings
