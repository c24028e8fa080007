#include "render/RenderOptions.h"

namespace render {
namespace {
RenderOptionValues values;
} // namespace

RenderOptionValues& renderOptions() {
    return values;
}

double curveResolution() {
    return values.curveResolution == 0 ? 1.0 : double(values.curveResolution);
}

bool kerningOn() {
    return values.kerning;
}

void setKerning(bool on) {
    values.kerning = on;
}

} // namespace render
