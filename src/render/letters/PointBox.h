#pragma once
// The box of a point list (plate units, edges included), where the step that
// made the points knows it without walking them again.
#include <cstdint>

namespace render {

struct PointBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const PointBox&) const = default;
};

} // namespace render
