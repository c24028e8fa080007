// Plot files read into an object, as a variable graphic is filled: any bytes
// read or stop, and a drawing scaled to the object's box lies inside it
// within the rounding of one unit.
#include "Sandbox.h"
#include "model/files/PlotFileReader.h"
#include "model/QVObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    const model::PlotFitOptions fits[] = {{true, false}, {true, true}, {false, false}};
    for (const model::PlotFitOptions& fit : fits) {
        TQVObject o;
        o.BoxLeft = 1000;
        o.BoxTop = -2000;
        o.BoxRight = 41000;
        o.BoxBottom = 28000;
        if (!model::readPlotData(o, bytes, fit)) continue;
        fuzzsupport::check(o.Kind == qokPolyline && o.GroupId == 0, "a plot is no ungrouped polyline");
        fuzzsupport::check(o.Points.size() % 2 == 0, "a plot segment without its end");
        if (!fit.scale) continue;
        for (const TPolyPoint& p : o.Points)
            fuzzsupport::check(p.X >= o.BoxLeft - 1 && p.X <= o.BoxRight + 1 && p.Y >= o.BoxTop - 1 &&
                                   p.Y <= o.BoxBottom + 1,
                               "a scaled plot leaves its box");
    }
    return 0;
}
