#pragma once
// Tools on the picture of the first selected bitmap object, for preparing it
// for a laser: invert, grey scale, mirror, and the stamp relief that gives
// every dark area a grey ramp along its border.
#include <QImage>
#include <cstdint>

class TQVObject;

namespace import {

struct TPixelInfo {
    uint8_t red = 0, green = 0, blue = 0;
    uint8_t grey = 0; // (red + green + blue) div 3
    bool black = false, white = false;
};

TPixelInfo ReadPixelInfo(const QImage& picture, int x, int y);
void WritePixelInfo(QImage& picture, int x, int y, const TPixelInfo& info);

// Scanning from the plate on: the first selected object that is a picture.
TQVObject* bitmapTarget();

// The picture operations themselves.
QImage invertedPicture(const QImage& picture);
QImage greyPicture(const QImage& picture);
// slope: the track bar's position; 0 and 1 change nothing.
void stampRelief(QImage& picture, int slope);

// The commands: without a selected picture, a message and nothing changes.
bool InvertBitmapObject();
bool GrayscaleBitmapObject();
bool MirrorBitmapObjectX(); // left-right
bool MirrorBitmapObjectY(); // top-bottom
// A monochrome picture is first made a colour one when the user agrees.
bool CreateStampOnTarget(int slope);

} // namespace import
