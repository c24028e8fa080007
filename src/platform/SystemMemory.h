#pragma once
// How much of the machine's memory is in use.

namespace platform {

// The share of physical memory in use, 0 to 100; -1 when it cannot be read.
int memoryLoadPercent();

} // namespace platform
