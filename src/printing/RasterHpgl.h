#pragma once
// A matrix page as a plot that a pen plotter or engraving machine follows
// line by line: each pixel row of the rendered page becomes pen-up moves over
// white and pen-down strokes over everything else, rows in alternating
// direction, written as HPGL.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

namespace printing {

// "IN," and then one "PU"/"PD" X,Y step per run of one colour and one pen-up
// step down per row. sheet is the page's size in 1/100 mm that the bitmap
// covers; HPGL units are 1/40 mm, Y grows upwards.
QByteArray RasterHpglText(const QImage& bitmap, QSize sheet);

// Largest bitmap the raster output renders.
constexpr int64_t kMaxRasterPixels = 40'000'000;
constexpr int32_t kMaxRasterSide = 32'000;

// The bitmap of a sheet (1/100 mm) at scale pixels per 1/100 mm; nothing
// when it would be empty or larger than the limits above.
std::optional<QSize> RasterBitmapSize(double scale, QSize sheet);

constexpr uint32_t kTextRasterScaleOutOfRange = 42200;
constexpr uint32_t kTextRasterFileNotWritten = 42201;

// The page of the current plate number (as the on-screen matrix preview
// shows it) rendered at scale and written to a file the user chooses.
// False when nothing was written: cancelled, refused or failed, each but the
// cancel with its message.
bool RasterHpglOutput(double scale);

} // namespace printing
