#pragma once
// Offset paths of closed contours, as a milling tool sees them: the path at
// distance d inside or outside an outline, for the tool-path correction and
// the rings of the island fill.
//
// A contour is a point list whose sub-contours start with a move point and
// repeat it as their last point; the edge after the last point wraps to the
// second one. Every quotient by a difference that could be 0 uses a small
// divisor instead, so that vertical and parallel edges still give numbers.
#include <cstdint>
#include <utility>
#include <vector>

#include "model/PolyPoint.h"

namespace render {

// A point of an offset result.
struct OffsetPoint {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t pen = 0;    // 0 move, 1 drawn
    uint8_t segEnd = 0; // first or last sample of an offset edge
    bool operator==(const OffsetPoint&) const = default;
};

// The working lists of one offset variant. Each instance is independent, so
// offsets may be computed side by side.
class ContourOffset {
  public:
    enum class Side { Inside, Outside };
    explicit ContourOffset(Side side) : side_(side) {}

    // The contour the operations below work on (a copy of the caller's points).
    std::vector<TPolyPoint>& InputContour() {
        indexed_ = false;
        return input_;
    }
    const std::vector<TPolyPoint>& InputContour() const { return input_; }

    // Corners of the offset path at distance d toward the normal (-dy, dx) of
    // each edge, rounded into the offset points.
    void OffsetContourInside(int32_t d);
    // The same corners; edges that the distance swallows are dropped.
    void OffsetContourOutside(int32_t d);
    // Samples the offset edges and keeps the pen down where the tool may go.
    void SampleOffsetContour();
    // Drops the samples between segment ends and repeated moves.
    void CleanOffsetResult();

    // Even-odd test against the input contour (points on the boundary count
    // as inside); the outside variant answers the opposite.
    bool PointInContour(double x, double y) const;
    // Whether a sample of offset edge k lies outside every band between a
    // contour edge and its offset edge, its own and its neighbours' shared
    // sides excepted.
    bool PointClearOfBands(double x, double y, int k) const;

    const std::vector<OffsetPoint>& OffsetPoints() const { return offset_; }
    const std::vector<OffsetPoint>& Result() const { return result_; }

    // The whole chain on a copy of contour: clean-up, orientation, offset,
    // sampling and clean-up of the result.
    const std::vector<OffsetPoint>& Run(const std::vector<TPolyPoint>& contour, int32_t d);

  private:
    void computeCorners(int32_t d, bool dropSwallowed);
    void alignOffsetPoints();
    // Whether band i keeps a sample of offset edge k away.
    bool bandBlocks(int i, double x, double y, int k) const;
    // Edges and bands by the rows of y they reach, so that a sample meets only its neighbours.
    void buildIndex();
    int bucketOf(double y) const;

    Side side_;
    std::vector<TPolyPoint> input_;
    std::vector<OffsetPoint> offset_; // rounded corners, then aligned with the input contour
    std::vector<OffsetPoint> result_;

    bool indexed_ = false;
    std::vector<std::pair<TPolyPoint, TPolyPoint>> edges_; // the closed edges of the input contour
    std::vector<std::vector<int>> edgeBuckets_;
    std::vector<std::vector<int>> bandBuckets_;
    double bucketTop_ = 0;
    double bucketBottom_ = 0;
    double bucketHeight_ = 1;
};

} // namespace render

// Removes points within 0.05 mm of their predecessor, middle points of
// axis-parallel runs and of nearly straight runs.
void CleanContour(std::vector<TPolyPoint>& points);
// True when the shape lies on the side of the normal (-dy, dx) of the first edge.
bool CheckContourOrientation(const std::vector<TPolyPoint>& points);
// Reverses every sub-contour in place, keeping their order.
void ReverseSubContours(std::vector<TPolyPoint>& points);
