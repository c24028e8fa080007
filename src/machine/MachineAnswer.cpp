/*
 * Counts answer bytes as they arrive, in pieces of any size, and keeps the second one as the
 * reply.
 */
#include "machine/MachineAnswer.h"

namespace machine {

void MachineAnswer::feed(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (whole()) return;
        if (c == kXOn || c == kXOff) continue;
        if (++count_ == 2) second_ = c;
    }
}

std::optional<char> MachineAnswer::reply() const {
    if (!whole()) return std::nullopt;
    return second_;
}

} // namespace machine
