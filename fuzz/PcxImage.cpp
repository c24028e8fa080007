// The PCX reader: any bytes either give a reason or a picture; a picture
// written again in its own depth reads back with the same pixels.
#include "devices/PCXImage.h"
#include "Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    TPCXImage pcx;
    if (!pcx.LoadFromBytes(fuzzsupport::bytesOf(data, size)).isEmpty()) {
        fuzzsupport::check(pcx.GetEmpty(), "a refused file left a picture");
        return 0;
    }
    fuzzsupport::check(!pcx.GetEmpty(), "a read file gave no picture");
    const QImage read = pcx.Bitmap;
    TPCXImage again;
    again.Assign(read);
    fuzzsupport::check(again.Encode().isEmpty(), "a read picture could not be written");
    TPCXImage back;
    fuzzsupport::check(back.LoadFromBytes(again.File.SaveToBytes()).isEmpty(),
                       "a written picture was refused");
    // A 1-bit picture is written with white as its set bit, so compare colours, not indexes.
    for (int y = 0; y < read.height(); ++y)
        for (int x = 0; x < read.width(); ++x) {
            const QRgb a = read.pixel(x, y);
            const QRgb b = back.Bitmap.pixel(x, y);
            if (read.depth() == 1)
                fuzzsupport::check((qGray(a) >= 128) == (qGray(b) >= 128), "a 1-bit pixel changed");
            else
                fuzzsupport::check(a == b, "a pixel changed");
        }
    return 0;
}
