// The 6-byte real: every bit pattern decodes, and encoding what it decoded gives
// a value that decodes the same.
#include <cmath>
#include <cstring>

#include "Sandbox.h"
#include "core/Real48.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (size_t at = 0; at + 6 <= size; at += 6) {
        const double v = core::decodeReal48(data + at);
        fuzzsupport::check(std::isfinite(v), "a real decoded to no finite number");
        const double again = core::decodeReal48(core::encodeReal48(v));
        fuzzsupport::check(again == v, "decode, encode, decode changed the value");
        fuzzsupport::check(core::roundToReal48(v) == v, "a decoded real is not its own rounding");
    }
    // Doubles from the same bytes: encoding never fails and rounds stably.
    for (size_t at = 0; at + 8 <= size; at += 8) {
        double d;
        std::memcpy(&d, data + at, sizeof d);
        const double r = core::roundToReal48(d);
        fuzzsupport::check(std::isfinite(r), "rounding gave no finite number");
        fuzzsupport::check(core::roundToReal48(r) == r, "rounding is not stable");
    }
    return 0;
}
