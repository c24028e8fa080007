/*
 * Rewrites the alignment bits of a text object, one axis at a time.
 */
#include "model/TextAlignment.h"

#include "model/QVObject.h"

void SetTextAlignment(TQVObject& object, int code) {
    // One mask per axis keeps the other axis intact: code 2 on TWXLEFT with TWYTOP gives TWXCENTER
    // with TWYTOP.
    constexpr uint32_t horizontal = TWXLEFT | TWXCENTER | TWXRIGHT;
    constexpr uint32_t vertical = TWYTOP | TWYCENTER | TWYBOTTOM;
    switch (code) {
    case 1:
        object.FlagSet = (object.FlagSet & ~horizontal) | TWXLEFT;
        break;
    case 2:
        object.FlagSet = (object.FlagSet & ~horizontal) | TWXCENTER;
        break;
    case 3:
        object.FlagSet = (object.FlagSet & ~horizontal) | TWXRIGHT;
        break;
    case 4:
        object.FlagSet = (object.FlagSet & ~vertical) | TWYTOP;
        break;
    case 5:
        object.FlagSet = (object.FlagSet & ~vertical) | TWYCENTER;
        break;
    case 6:
        object.FlagSet = (object.FlagSet & ~vertical) | TWYBOTTOM;
        break;
    default:
        break;
    }
}
