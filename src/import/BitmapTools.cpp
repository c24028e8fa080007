/*
 * Edits the picture of the selected bitmap object in the current job. The simple commands pass a
 * picture function to change(), which finds the target, stores the function's result and sets
 * PictureChanged. The stamp command takes the same steps itself, with a question about monochrome
 * pictures in between. The picture functions work on images alone and know nothing of jobs or
 * selections.
 */
#include "import/BitmapTools.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"

namespace import {
namespace {

constexpr uint32_t kTextNoPicture = 42325;
constexpr uint32_t kTextError = 42326;
constexpr uint32_t kTextMakeGrey = 42327;
constexpr uint32_t kTextMonochrome = 42328;

// An empty selection and one without a bitmap end in the same message and a null result, so
// callers can return false without telling the user again.
TQVObject* targetOrMessage() {
    TQVObject* o = CurrentSelection && CurrentSelection->SelectedCount() > 0 ? bitmapTarget() : nullptr;
    if (!o)
        platform::prompts().message(GetLanguageText(kTextNoPicture), GetLanguageText(kTextError),
                                    platform::PromptIcon::Error, platform::PromptButtons::Ok);
    return o;
}

bool change(const std::function<QImage(const QImage&)>& operation) {
    TQVObject* o = targetOrMessage();
    if (!o) return false;
    o->Part.edit().Picture = operation(o->Part->Picture);
    o->PictureChanged = 1;
    return true;
}

bool isMonochrome(const QImage& picture) {
    return picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB;
}

} // namespace

TPixelInfo ReadPixelInfo(const QImage& picture, int x, int y) {
    const QRgb c = picture.pixel(x, y);
    TPixelInfo p;
    p.red = uint8_t(qRed(c));
    p.green = uint8_t(qGreen(c));
    p.blue = uint8_t(qBlue(c));
    // The sum is formed in int, so it cannot overflow a byte. This is the plain mean: pure red
    // gives 85 here but 60 in greyPicture().
    p.grey = uint8_t((p.red + p.green + p.blue) / 3);
    p.black = p.red == 0 && p.green == 0 && p.blue == 0;
    p.white = p.red == 255 && p.green == 255 && p.blue == 255;
    return p;
}

// Ignores info's grey, black and white. setPixel() expects a palette index in indexed formats, so
// the picture must be in a direct colour format, such as the RGB32 that CreateStampOnTarget()
// prepares.
void WritePixelInfo(QImage& picture, int x, int y, const TPixelInfo& info) {
    picture.setPixel(x, y, qRgb(info.red, info.green, info.blue));
}

TQVObject* bitmapTarget() {
    if (!CurrentJob) return nullptr;
    for (int i = 0; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (o->Selected && o->Kind == qokBitmap) return o;
    }
    return nullptr;
}

QImage invertedPicture(const QImage& picture) {
    // ARGB32 makes each pixel one QRgb, which the line pointer below needs. The XOR flips the
    // colour bits and keeps alpha: 0xFF102030 becomes 0xFFEFDFCF.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] ^= 0xFFFFFFu;
    }
    return out;
}

QImage greyPicture(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The weights add up to 256, so white stays 255. The pixel is written back opaque,
            // whatever its alpha was.
            const int i = (61 * qRed(line[x]) + 174 * qGreen(line[x]) + 21 * qBlue(line[x])) / 256;
            line[x] = qRgba(i, i, i, 255);
        }
    }
    return out;
}

void stampRelief(QImage& picture, int slope) {
    // Slope 0 has no step; like 1 it makes no ramp.
    if (slope <= 1) return;
    // Slope 5 gives a step of 51 and a reach of 2: 204 beside an edge pixel, 51 at the corners of
    // the square. The largest distance is 2 * reach, at most slope, so v never falls below 0.
    const int step = 255 / slope, reach = slope / 2;
    const int w = picture.width(), h = picture.height();
    const auto grey = [&picture](int x, int y) { return ReadPixelInfo(picture, x, y).grey; };
    // A ramp only raises dark pixels and never makes one white, so the edges
    // found before the first ramp are those of the whole scan.
    std::vector<QPoint> edges;
    // The outermost rows and columns are left out so that all eight neighbours exist.
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            if (!ReadPixelInfo(picture, x, y).white) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    edge = (dx != 0 || dy != 0) && grey(x + dx, y + dy) < 255;
            if (edge) edges.emplace_back(x, y);
        }
    for (const QPoint& e : edges)
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int x = e.x() + dx, y = e.y() + dy;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const int v = 255 - step * (std::abs(dx) + std::abs(dy));
                // Raising only darker pixels lets overlapping ramps keep the brighter value,
                // whatever the order of the edges.
                if (grey(x, y) < v) WritePixelInfo(picture, x, y, {uint8_t(v), uint8_t(v), uint8_t(v)});
            }
}

bool InvertBitmapObject() {
    return change(invertedPicture);
}

bool GrayscaleBitmapObject() {
    return change(greyPicture);
}

bool MirrorBitmapObjectX() {
    return change([](const QImage& p) { return p.mirrored(true, false); });
}

bool MirrorBitmapObjectY() {
    return change([](const QImage& p) { return p.mirrored(false, true); });
}

bool CreateStampOnTarget(int slope) {
    TQVObject* o = targetOrMessage();
    if (!o) return false;
    if (isMonochrome(o->Part->Picture)) {
        if (platform::prompts().message(GetLanguageText(kTextMakeGrey), GetLanguageText(kTextMonochrome),
                                        platform::PromptIcon::Question,
                                        platform::PromptButtons::YesNoCancel) != platform::PromptResult::Yes)
            return false;
    }
    // The relief is drawn on a converted copy and stored when complete. With slope 0 or 1 the
    // converted picture is still stored and marked as changed.
    QImage picture = o->Part->Picture.convertToFormat(QImage::Format_RGB32);
    stampRelief(picture, slope);
    o->Part.edit().Picture = picture;
    o->PictureChanged = 1;
    return true;
}

} // namespace import
