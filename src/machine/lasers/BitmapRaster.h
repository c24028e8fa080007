#pragma once
// A picture engraved line by line: each pixel row of the picture in black and
// white becomes runs of pen-up and pen-down moves, row after row in
// alternating direction.
#include <QImage>
#include <cstdint>
#include <vector>

namespace machine {

// One move of the raster in pixels.
struct RasterRun {
    int32_t dx = 0;
    int32_t dy = 0;
    bool penUp = true;
    bool operator==(const RasterRun&) const = default;
};

// The runs of every row of picture (left unchanged), from its top-left
// corner. A pixel is engraved when it is not pure white (transparent counts
// as white), or when it is pure white with invert set. A final run of one
// pixel and a final blank run are not written; every row then ends at its far
// edge with a move, so that the next row starts where it should.
std::vector<RasterRun> RasterRuns(const QImage& picture, bool invert);

} // namespace machine
