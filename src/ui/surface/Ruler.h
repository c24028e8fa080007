#pragma once
// The rulers along the top and the left of the drawing surface: a tick every
// millimetre, or every tenth of a centimetre or inch, counted from the plate
// origin, with labels at the long ticks.
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;

class TRuler {
  public:
    enum Orientation : uint8_t { Horizontal = 1, Vertical = 2 };

    int32_t Origin = 0; // pixels of the paint box where tick 0 lies
    int32_t FirstTick = 0;
    int32_t LastBackwardTick = 0;
    int32_t LastTick = 0;
    uint8_t Kind = Horizontal; // any other value paints nothing
    double PixelsPerTick = 0.0;
    int16_t Height = 0;
    int16_t Width = 0;
    int32_t LabelStep = 10;
    bool CountUpward = false; // vertical ruler: tick 0 at the plate's bottom edge

    // One tick line and, at a long tick, perhaps its label.
    struct Mark {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool labelled = false;
        QString label;
        int32_t labelX = 0, labelY = 0;
    };
    std::vector<Mark> Marks() const;
    void Paint(QPainter& painter) const;
};

namespace ui {

// Sets up a ruler for the plate extent (1/100 mm) in the job's unit. origin
// is the pixel of plate coordinate 0 in the ruler's paint box.
void SetUpRuler(TRuler& ruler, int32_t origin, int32_t plateExtent, double unitFactor, bool millimetres);

} // namespace ui
