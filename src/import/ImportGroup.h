#pragma once
// The end of every vector import: what it made (selected, and nothing else)
// becomes one group that carries the import's angle.
#include <cstdint>

namespace import {

// The new group's id; 0 when nothing is selected. rotation in 1/10 degree.
int32_t groupImported(int32_t rotation);

} // namespace import
