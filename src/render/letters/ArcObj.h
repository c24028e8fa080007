#pragma once
// An arc through three points (start, a point on the arc, end) turned into
// points spaced by a step length along the circle; all values in 1/100 mm.
#include <cstdint>
#include <vector>

struct TArcPoint {
    uint8_t pen = 1;
    double x = 0;
    double y = 0;
};

class TArcObj {
  public:
    // Written by the caller. The start moves along the arc while points are
    // generated and ends on the last generated point before the end.
    double StartX = 0, StartY = 0;
    double MiddleX = 0, MiddleY = 0;
    double EndX = 0, EndY = 0;
    double StepLength = 0;
    // Computed by ComputeCentre.
    double CentreX = 0, CentreY = 0;
    double Radius = 0;

    void AddPoint(uint8_t pen, double x, double y);
    // index is 0-based.
    void GetPoint(int index, uint8_t& pen, double& x, double& y) const;
    const TArcPoint& point(int index) const { return points_[size_t(index)]; }
    int PointCount() const { return int(points_.size()); }

    // Appends the points after the start up to and including the end. Points
    // that lie on one straight line, a step of 0 or a circle too large to
    // measure give the end point alone (a straight run).
    void GeneratePoints();
    void ComputeCentre();
    void PointAt(double angle, double& x, double& y) const;
    // Angle of (x, y) about the centre in [0, 2 pi), y growing downwards.
    double AngleOf(double x, double y) const;

  private:
    bool isStraight() const;
    std::vector<TArcPoint> points_;
};
