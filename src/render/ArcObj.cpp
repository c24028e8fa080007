#include "render/ArcObj.h"

#include <cmath>
#include <numbers>

#include "core/Real48.h"
#include "core/Rounding.h"

namespace {
constexpr double kPi = std::numbers::pi;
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

void TArcObj::GeneratePoints() {
    ComputeCentre();
    double a1 = AngleOf(StartX, StartY);
    const double a2 = AngleOf(MiddleX, MiddleY);
    double a3 = AngleOf(EndX, EndY);
    const double d = std::atan(StepLength / Radius);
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
    // A zero step (or radius) would never reach the end.
    if (d > 0 && std::isfinite(d)) {
        if (increasing) {
            if (a1 > a3) a3 += 2 * kPi;
            for (double p = a1; p < a3;) {
                p += d;
                if (p < a3) makePoint(p);
            }
        } else {
            if (a1 < a3) a1 += 2 * kPi;
            for (double p = a1; p > a3;) {
                p -= d;
                if (p > a3) makePoint(p);
            }
        }
    }
    AddPoint(1, EndX, EndY);
}
