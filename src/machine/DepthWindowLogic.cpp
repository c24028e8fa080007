/*
 * Moves the depths of the selected objects into the window's texts and back. LoadDepthFields
 * compares each selected object with the first one and leaves a field blank where they differ;
 * ApplyDepthFields takes a blank text as "keep the object's own value", so a mixed field survives
 * an OK. Applying runs in three stages, parse, check, write, and the job is touched in the last
 * one only. Both directions share unitFactor, so they must change together.
 */
#include "machine/DepthWindowLogic.h"

#include <cmath>
#include <optional>

#include "core/Numbers.h"
#include "core/Rounding.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace machine {

namespace {

// A factor that is zero, negative or NaN counts as 100, so DepthText never divides by 0.
double unitFactor(const TQVJob& job) {
    return job.UnitFactor > 0.0 ? job.UnitFactor : 100.0;
}

// Type 3 keeps its total in MaterialThickness, the others in Depth; ApplyDepthFields makes the
// same choice when it writes.
int32_t totalOf(const TQVObject& o) {
    return o.EngravingType == 3 ? o.EngravingParameters->MaterialThickness : o.EngravingParameters->Depth;
}

// The typed length in 1/100 mm; empty when it is no number or does not fit.
std::optional<int32_t> storedLength(const TQVJob& job, const QString& text) {
    const std::optional<double> v = core::parseLocaleDouble(text);
    if (!v) return std::nullopt;
    const double stored = *v * unitFactor(job);
    // Checked before the rounding, as a double beyond the int32_t range has no defined conversion.
    // With factor 100 a typed 1.25 is stored as 125.
    if (!std::isfinite(stored) || std::fabs(stored) > double(INT32_MAX)) return std::nullopt;
    return core::roundHalfEven(stored);
}

} // namespace

QString DepthText(const TQVJob& job, int32_t stored) {
    const double factor = unitFactor(job);
    // Stored 125 shows as 1.25 at factor 100 and as 0.049 at factor 2540.
    return core::formatFixed(stored / factor, factor == 100.0 ? 2 : 3);
}

DepthFields LoadDepthFields(const TQVJob& job) {
    DepthFields f;
    const TQVObject* first = nullptr;
    bool totalMixed = false, passMixed = false, lastMixed = false, pauseMixed = false, cleaningMixed = false;
    for (int i = 1; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        if (!o.Selected || o.Kind == qokCharacter) continue;
        if (!first) {
            first = &o;
            continue;
        }
        totalMixed |= totalOf(o) != totalOf(*first);
        passMixed |= o.EngravingParameters->CutOutDepth != first->EngravingParameters->CutOutDepth;
        lastMixed |= o.CleaningDepth != first->CleaningDepth;
        pauseMixed |= o.PauseMode != first->PauseMode;
        // Compared as on or off: two different nonzero values are no mix.
        cleaningMixed |= (o.CleaningPass != 0) != (first->CleaningPass != 0);
    }
    if (!first) return f;
    if (!totalMixed) f.total = DepthText(job, totalOf(*first));
    if (!passMixed) f.pass = DepthText(job, first->EngravingParameters->CutOutDepth);
    if (!lastMixed) f.last = DepthText(job, first->CleaningDepth);
    // -1 stands for a mix and for a stored mode above 2; ApplyDepthFields then leaves each
    // object's mode alone.
    f.pauseMode = pauseMixed || first->PauseMode > 2 ? -1 : first->PauseMode;
    f.cleaning = !cleaningMixed && first->CleaningPass != 0;
    return f;
}

DepthApplyResult ApplyDepthFields(TQVJob& job, const DepthFields& f, QString* badText) {
    std::optional<int32_t> total, pass, last;
    for (auto [text, value] : {std::pair{&f.total, &total}, {&f.pass, &pass}, {&f.last, &last}}) {
        if (text->trimmed().isEmpty()) continue;
        *value = storedLength(job, *text);
        if (!*value) {
            if (badText) *badText = *text;
            return DepthApplyResult::NotANumber;
        }
    }
    // The pass count divides by the pass depth: no object may end with 0.
    for (int i = 1; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        // Looks at the depth each object would end with, typed or its own, whatever its
        // EngravingType, because the division below runs for every selected object.
        if (o.Selected && (pass ? *pass : o.EngravingParameters->CutOutDepth) <= 0)
            return DepthApplyResult::ZeroPassDepth;
    }
    for (int i = 1; i < job.Count(); ++i) {
        TQVObject& o = *job.Items(i);
        if (!o.Selected) continue;
        TEngraveParameters p = o.EngravingParameters;
        if (pass) p.CutOutDepth = *pass;
        if (total) (o.EngravingType == 3 ? p.MaterialThickness : p.Depth) = *total;
        const double passes = double(p.Depth) / p.CutOutDepth;
        p.CutOutPasses = core::roundHalfEven(passes);
        o.EngravingParameters = p;
        // Written in every case: unlike the texts and the pause mode, this field has no value that
        // means "unchanged".
        o.CleaningPass = f.cleaning ? 1 : 0;
        if (last) o.CleaningDepth = *last;
        if (f.pauseMode >= 0 && f.pauseMode <= 2) o.PauseMode = uint8_t(f.pauseMode);
        if (p.CutOutPasses > 1 || o.CleaningPass)
            o.MultiPass = 1;
        else
            o.MultiPass = core::roundHalfEven(passes) != core::truncToInt(passes) ? 1 : 0;
    }
    return DepthApplyResult::Applied;
}

} // namespace machine
