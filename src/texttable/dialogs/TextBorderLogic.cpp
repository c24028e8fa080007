/*
 * Packs a frame choice into one flag word, one bit per side plus a strength bit.
 */
#include "texttable/dialogs/TextBorderLogic.h"

namespace texttable {

// Thin sets no strength bit. Left, bottom and Thick give 0x40000 | 0x200000 | 0x800000 = 0xA40000.
uint32_t textFrameFlags(const TextBorderChoice& c) {
    uint32_t flags = 0;
    if (c.left) flags |= 0x40000;
    if (c.top) flags |= 0x80000;
    if (c.right) flags |= 0x100000;
    if (c.bottom) flags |= 0x200000;
    if (c.strength == FrameStrength::Medium) flags |= 0x400000;
    if (c.strength == FrameStrength::Thick) flags |= 0x800000;
    return flags;
}

} // namespace texttable
