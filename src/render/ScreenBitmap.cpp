#include "render/ScreenBitmap.h"

#include <QPainter>
#include <QTransform>
#include <cmath>
#include <numbers>

#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "render/Engrave.h"

namespace {

// Larger pictures are refused rather than allocated: a side of 32768 pixels,
// and 512 MB in all (a print 40 cm square at 600 dpi still fits).
constexpr int kLargestSide = 32768;
constexpr double kLargestArea = double(1 << 27);

QColor surfaceColour() {
    return render::windowsColor(CurrentJob ? CurrentJob->SurfaceColor : 0xFFFFFF);
}

// The picture with its outermost ring transparent, so that the transformed
// edges blend into the background.
QImage borderlessSource(const QImage& picture) {
    QImage src = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width(), h = src.height();
    for (int x = 0; x < w; ++x) {
        src.setPixel(x, 0, 0);
        src.setPixel(x, h - 1, 0);
    }
    for (int y = 0; y < h; ++y) {
        src.setPixel(0, y, 0);
        src.setPixel(w - 1, y, 0);
    }
    return src;
}

bool validSize(double w, double h) {
    return std::isfinite(w) && std::isfinite(h) && w >= 1 && h >= 1 && w <= kLargestSide &&
           h <= kLargestSide && w * h <= kLargestArea;
}

bool transformInto(QImage& picture, int w, int h, const QTransform& t, const QColor& fill) {
    QImage dst(w, h, QImage::Format_ARGB32_Premultiplied);
    if (dst.isNull()) return false;
    dst.fill(fill);
    const QImage src = borderlessSource(picture);
    QPainter p(&dst);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(t);
    p.drawImage(0, 0, src);
    p.end();
    picture = dst;
    return true;
}

// Bounds of a w x h picture turned by a (radians), summed in single precision.
void turnedSize(int w, int h, double a, double& outW, double& outH) {
    const float c = float(std::fabs(std::cos(a))), s = float(std::fabs(std::sin(a)));
    outW = double(core::roundHalfEven(double(float(w) * c + float(h) * s)));
    outH = double(core::roundHalfEven(double(float(w) * s + float(h) * c)));
}

} // namespace

TScreenBitmap::TScreenBitmap(const QImage& picture)
    : Picture(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)) {}

bool TScreenBitmap::Resize(int32_t width, int32_t height) {
    if (Picture.isNull() || !validSize(width, height)) return false;
    QTransform t;
    t.scale(double(width) / Picture.width(), double(height) / Picture.height());
    return transformInto(Picture, width, height, t, surfaceColour());
}

bool TScreenBitmap::Rotate(double angle) {
    if (Picture.isNull() || !std::isfinite(angle)) return false;
    const int w = Picture.width(), h = Picture.height();
    double w2, h2;
    turnedSize(w, h, angle * std::numbers::pi / 180.0, w2, h2);
    if (!validSize(w2, h2)) return false;
    // About the centre; a negative angle turns counter-clockwise as y grows downwards.
    const QTransform t = QTransform::fromTranslate(-w / 2.0, -h / 2.0) * QTransform().rotate(-angle) *
                         QTransform::fromTranslate(w2 / 2, h2 / 2);
    return transformInto(Picture, int(w2), int(h2), t, surfaceColour());
}

bool TScreenBitmap::Shear(double angle) {
    if (Picture.isNull()) return false;
    const double k = std::tan(angle * std::numbers::pi / 180.0);
    const int w = Picture.width(), h = Picture.height();
    const double w2 = double(core::roundHalfEven(w + h * std::fabs(k)));
    if (!validSize(w2, h)) return false;
    // x' = x - k y about the centre: rows above it move right.
    const QTransform t = QTransform::fromTranslate(-w / 2.0, -h / 2.0) * QTransform(1, 0, -k, 1, 0, 0) *
                         QTransform::fromTranslate(w2 / 2, h / 2.0);
    return transformInto(Picture, int(w2), h, t, QColor(255, 255, 255, 255));
}

bool TScreenBitmap::Fade(uint8_t alpha) {
    if (Picture.isNull()) return false;
    QImage dst(Picture.size(), QImage::Format_ARGB32_Premultiplied);
    if (dst.isNull()) return false;
    dst.fill(Qt::white);
    QPainter p(&dst);
    p.setOpacity(alpha / 255.0);
    p.drawImage(0, 0, Picture);
    p.end();
    Picture = dst;
    return true;
}
