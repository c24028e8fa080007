#pragma once
// The program options that the drawing side reads: those of ProgramOptions,
// or, while there are none (tests, tools), a set of its own with the factory
// values.
#include <cstdint>

namespace render {

struct RenderOptionValues {
    uint16_t curveResolution = 5;      // [OBJDEF] CURVERESOLUTION
    bool kerning = false;              // [OBJDEF] KERNING
    uint32_t programColor = 0x0000FF;  // [COLOR] PROGRAM
    int32_t borderThinLineWidth = 100; // [BORDERLINEWIDTH]
    int32_t borderMiddleLineWidth = 250;
    int32_t borderThickLineWidth = 500;
    bool showTextFrames = true; // [PROGRAM] SHOWTEXTFRAMES
};

// The values in use.
RenderOptionValues renderOptions();
// The set used while ProgramOptions is null.
RenderOptionValues& fallbackRenderOptions();

// The step of corner arcs and the divisor of ellipse segments: never below 1.
double curveResolution();
bool kerningOn();
void setKerning(bool on);

} // namespace render
