#pragma once
// One 32-bit picture transformed in place for drawing: scaled to a size in
// pixels, rotated about its centre, slanted, or lightened toward white. Scaled
// and rotated pictures stand on the current job's surface colour.
#include <QImage>
#include <cstdint>

class TScreenBitmap {
  public:
    TScreenBitmap() = default;
    // Takes a copy of picture in 32 bits per pixel.
    explicit TScreenBitmap(const QImage& picture);

    QImage Picture;

    // Each returns false and leaves the picture as it was when the picture is
    // empty or the result cannot be made.
    // Exactly width x height pixels.
    bool Resize(int32_t width, int32_t height);
    // Counter-clockwise on the screen (as plate objects turn), enlarged to the turned bounds.
    bool Rotate(double angle);
    // Leans the picture like a slanted object: the top moves right by tan(angle)
    // times the height above the centre; widened by height x |tan(angle)|.
    bool Shear(double angle);
    // Blends the picture over white: 255 keeps it, 0 gives white.
    bool Fade(uint8_t alpha);
};
