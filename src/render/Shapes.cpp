// Rectangles with sharp, rounded or inverted corners, ellipses and the angle
// arcs of the circle-text guides.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/QVObject.h"
#include "render/letters/ArcObj.h"
#include "render/Engrave.h"
#include "render/RenderOptions.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Points of one ellipse or angle arc: a ten-metre ellipse at the finest curve
// resolution. A damaged plate's huge box would otherwise ask for billions.
constexpr double kMostCurvePoints = 1.0e6;

// Sines and cosines of angles that land on whole units carry last-bit noise
// (sin(-pi) is not 0); a value that close to a whole number is that number,
// so that truncation keeps it and a closed curve ends on its first point.
int32_t truncSnapped(double v) {
    const double r = std::round(v);
    if (std::fabs(v - r) < 1e-7) return core::truncToInt(r);
    return core::truncToInt(v);
}

struct Corner {
    double cx, cy; // arc centre
    double sx, sy; // start
    double ex, ey; // end
};

} // namespace

void CartesianToPolar(double& radius, double& angle, double x, double y) {
    radius = core::roundToReal48(std::sqrt(x * x + y * y));
    double a;
    if (x > 0)
        a = y >= 0 ? std::atan(y / x) : std::atan(y / x) + 2 * kPi;
    else if (x < 0)
        a = std::atan(y / x) + kPi;
    else if (y > 0)
        a = kPi / 2;
    else if (y < 0)
        a = 3 * kPi / 2;
    else
        a = 0;
    angle = core::roundToReal48(a);
}

void PolarToCartesian(double& x, double& y, double radius, double angle) {
    x = core::roundHalfEven(radius * std::cos(angle));
    y = core::roundHalfEven(radius * std::sin(angle));
}

void TEngrave::BuildRectanglePoints(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TQVObject* o = CurrentObject;
    if (!o) return;
    int32_t r = o->Part->Radius;
    if (r != 0 && o->Kind != qokTextBlock) {
        // Clamp to half the shorter side, keeping the sign; the object keeps the result.
        const int64_t w = std::llabs(int64_t(right) - left);
        const int64_t h = std::llabs(int64_t(bottom) - top);
        const int64_t shorter = w <= h ? w : h;
        if (std::llabs(r) * 2 > shorter) {
            const int32_t m = core::roundHalfEven(double(shorter) / 2.0);
            r = r < 0 ? -m : m;
            o->Part.edit().Radius = r;
        }
    }
    if (r == 0 || o->Kind == qokTextBlock) {
        o->AddPoint(left, top, 0);
        o->AddPoint(right, top, 1);
        o->AddPoint(right, bottom, 1);
        o->AddPoint(left, bottom, 1);
        o->AddPoint(left, top, 1);
        return;
    }
    const bool inverted = r < 0;
    const double rr = std::abs(r);
    const double l = left, t = top, rt = right, b = bottom;
    Corner corners[4];
    if (!inverted) {
        corners[0] = {l + rr, t + rr, l, t + rr, l + rr, t};
        corners[1] = {rt - rr, t + rr, rt - rr, t, rt, t + rr};
        corners[2] = {rt - rr, b - rr, rt, b - rr, rt - rr, b};
        corners[3] = {l + rr, b - rr, l + rr, b, l, b - rr};
    } else {
        corners[0] = {l, t, l, t + rr, l + rr, t};
        corners[1] = {rt, t, rt - rr, t, rt, t + rr};
        corners[2] = {rt, b, rt, b - rr, rt - rr, b};
        corners[3] = {l, b, l + rr, b, l, b - rr};
    }

    const double step = render::curveResolution();
    o->AddPoint(core::roundHalfEven(corners[0].sx), core::roundHalfEven(corners[0].sy), 0);
    for (int c = 0; c < 4; ++c) {
        const Corner& k = corners[c];
        if (c > 0) o->AddPoint(core::roundHalfEven(k.sx), core::roundHalfEven(k.sy), 1);
        // The middle: the start turned a quarter of the way toward the end.
        double radius, angle, mx, my;
        CartesianToPolar(radius, angle, k.sx - k.cx, k.sy - k.cy);
        PolarToCartesian(mx, my, radius, inverted ? angle - kPi / 4 : angle + kPi / 4);
        TArcObj arc;
        arc.StepLength = step;
        arc.StartX = k.sx;
        arc.StartY = k.sy;
        arc.MiddleX = k.cx + mx;
        arc.MiddleY = k.cy + my;
        arc.EndX = k.ex;
        arc.EndY = k.ey;
        arc.GeneratePoints();
        for (int i = 0; i + 1 < arc.PointCount(); ++i)
            o->AddPoint(core::roundHalfEven(arc.point(i).x), core::roundHalfEven(arc.point(i).y), 1);
    }
    o->AddPoint(core::roundHalfEven(corners[0].sx), core::roundHalfEven(corners[0].sy), 1);
}

void TEngrave::BuildEllipsePoints(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (!CurrentObject) return;
    const double rx = core::roundToReal48(width / 2.0);
    const double ry = core::roundToReal48(height / 2.0);
    AddPointToCurrent(0, left, top + ry);
    const int n =
        std::max(1, core::truncToInt(std::min((rx + ry) / render::curveResolution() + 15, kMostCurvePoints)));
    for (int i = 0; i <= n; ++i) {
        const double a = -kPi + i * 2 * kPi / n;
        CurrentObject->AddPoint(truncSnapped(left + rx + rx * std::cos(a)),
                                truncSnapped(top + ry + ry * std::sin(a)), 1);
    }
}

void BuildAngleArc(TQVObject& object, int32_t cx, int32_t cy, int32_t radius, int32_t startAngle,
                   int32_t endAngle) {
    const double s = startAngle * kPi / 1800.0 - kPi;
    double sweep = (double(endAngle) - startAngle) * kPi / 1800.0;
    if (sweep < 0) sweep += 2 * kPi;
    const int n = std::max(1, core::truncToInt(std::min(2.0 * radius / 15.0 + 15.0, kMostCurvePoints)));
    for (int i = 0; i <= n; ++i) {
        const double a = s + i * sweep / n;
        object.AddPoint(truncSnapped(std::cos(a) * radius + cx), truncSnapped(radius * std::sin(a) + cy),
                        i == 0 ? 0 : 1);
    }
}
