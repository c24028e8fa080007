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
    double StartX = 0, StartY = 0;
    double MiddleX = 0, MiddleY = 0;
    double EndX = 0, EndY = 0;
    double CentreX = 0, CentreY = 0;
    double Radius = 0;
    double StepLength = 0;

    void AddPoint(uint8_t pen, double x, double y);
    void GetPoint(int index, uint8_t& pen, double& x, double& y) const;
    const TArcPoint& point(int index) const { return points_[size_t(index)]; }
    int PointCount() const { return int(points_.size()); }

    void GeneratePoints();
    void ComputeCentre();
    void PointAt(double angle, double& x, double& y) const;
    double AngleOf(double x, double y) const;

  private:
    std::vector<TArcPoint> points_;
};
