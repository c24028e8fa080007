/*
 * Answers option queries from ProgramOptions while that pointer is set, otherwise from a local
 * set; the pointer is tested on each call, so a change of source takes effect at once.
 */
#include "render/RenderOptions.h"

#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace render {
namespace {
RenderOptionValues fallback;
} // namespace

RenderOptionValues& fallbackRenderOptions() {
    return fallback;
}

RenderOptionValues renderOptions() {
    if (!ProgramOptions) return fallback;
    const TProgramOption& o = *ProgramOptions;
    // A copy: changing it reaches neither source, unlike setKerning.
    RenderOptionValues v;
    v.curveResolution = o.CurveResolution;
    v.kerning = o.Kerning;
    v.programColor = uint32_t(o.ProgramColor);
    v.borderThinLineWidth = o.BorderThineLineWidth;
    v.borderMiddleLineWidth = o.BorderMiddleLineWidth;
    v.borderThickLineWidth = o.BorderThickLineWidth;
    v.showTextFrames = o.ShowTextFrames;
    return v;
}

double curveResolution() {
    const uint16_t r = ProgramOptions ? ProgramOptions->CurveResolution : fallback.curveResolution;
    // A stored 0 becomes 1.0 because BuildEllipsePoints divides by the result; 5 gives 5.0.
    return r == 0 ? 1.0 : double(r);
}

bool kerningOn() {
    return ProgramOptions ? ProgramOptions->Kerning : fallback.kerning;
}

void setKerning(bool on) {
    if (ProgramOptions)
        ProgramOptions->Kerning = on;
    else
        fallback.kerning = on;
}

} // namespace render
