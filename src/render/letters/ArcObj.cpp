#include "render/letters/ArcObj.h"

#include <cmath>
#include <numbers>

#include "core/Real48.h"
#include "core/Rounding.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Beyond this radius (10 km) an arc is drawn as its chord.
constexpr double kLargestRadius = 1.0e9;
// No plate needs more points on one arc; a malformed arc that would (a huge
// circle the long way round) is drawn as its chord.
constexpr double kMostPoints = 1.0e6;

double guarded(double d) {
    return std::fabs(d) < 0.000001 ? 0.000001 : d;
}

} // namespace

void TArcObj::AddPoint(uint8_t pen, double x, double y) {
    points_.push_back({pen, x, y});
}

void TArcObj::GetPoint(int index, uint8_t& pen, double& x, double& y) const {
    const TArcPoint& p = points_[size_t(index)];
    pen = p.pen;
    x = p.x;
    y = p.y;
}

void TArcObj::ComputeCentre() {
    const double m1x = (StartX + MiddleX) / 2, m1y = (StartY + MiddleY) / 2;
    const double m2x = (MiddleX + EndX) / 2, m2y = (MiddleY + EndY) / 2;
    const double k1 = (StartX - MiddleX) / guarded(MiddleY - StartY);
    const double k2 = (MiddleX - EndX) / guarded(EndY - MiddleY);
    CentreX = core::roundToReal48((m2y - m1y + k1 * m1x - k2 * m2x) / guarded(k1 - k2));
    CentreY = core::roundToReal48((CentreX - m1x) * k1 + m1y);
    Radius = core::roundToReal48(std::hypot(MiddleX - CentreX, MiddleY - CentreY));
}

double TArcObj::AngleOf(double x, double y) const {
    const double dx = x - CentreX, dy = y - CentreY;
    double a = std::fabs(dx) < 0.00001 ? kPi / 2 : std::atan(std::fabs(dy / dx));
    if (dy == 0) a = 0;
    if (dy >= 0) {
        if (dx < 0) a = kPi - a;
    } else if (dx > 0) {
        a = 2 * kPi - a;
    } else {
        a = a + kPi;
    }
    return a;
}

void TArcObj::PointAt(double angle, double& x, double& y) const {
    x = CentreX + Radius * std::cos(angle);
    y = CentreY + Radius * std::sin(angle);
}

// Three distinct points on one line have no circle; the guarded slopes would
// give a centre so far away that the angle steps no longer advance.
bool TArcObj::isStraight() const {
    const double ax = MiddleX - StartX, ay = MiddleY - StartY;
    const double bx = EndX - StartX, by = EndY - StartY;
    const double chord2 = bx * bx + by * by;
    if (chord2 == 0) return ax == 0 && ay == 0; // start = end: a full circle unless all three coincide
    const double cross = ax * by - ay * bx;
    return std::fabs(cross) <= 1e-9 * chord2 || !std::isfinite(Radius) || Radius > kLargestRadius;
}

void TArcObj::GeneratePoints() {
    ComputeCentre();
    const double d = std::atan(StepLength / Radius);
    // A step too small to move an angle near 4 pi would never reach the end.
    if (isStraight() || !(d > 1e-12) || !std::isfinite(d)) {
        AddPoint(1, EndX, EndY);
        return;
    }
    double a1 = AngleOf(StartX, StartY);
    const double a2 = AngleOf(MiddleX, MiddleY);
    double a3 = AngleOf(EndX, EndY);
    bool increasing = (a1 < a3 && a1 <= a2 && a2 <= a3) || (a1 >= a3 && (a2 > a1 || a2 < a3));
    if (a1 == a3) {
        a1 += 2 * kPi;
        increasing = false;
    }
    auto makePoint = [this](double p) {
        double px, py;
        PointAt(p, px, py);
        StartX += core::roundHalfEven(px - StartX);
        StartY += core::roundHalfEven(py - StartY);
        AddPoint(1, StartX, StartY);
    };
    if (increasing) {
        if (a1 > a3) a3 += 2 * kPi;
    } else if (a1 < a3) {
        a1 += 2 * kPi;
    }
    if (std::fabs(a3 - a1) / d > kMostPoints) {
        AddPoint(1, EndX, EndY);
        return;
    }
    if (increasing) {
        for (double p = a1; p < a3;) {
            p += d;
            if (p < a3) makePoint(p);
        }
    } else {
        for (double p = a1; p > a3;) {
            p -= d;
            if (p > a3) makePoint(p);
        }
    }
    AddPoint(1, EndX, EndY);
}
