/*
 * Computes how a text block lies on a circle and writes the result into the block. show fills the
 * text fields from the block, and ok parses them, turns an arc height into a radius and sets the
 * angles and CirclePosition. Angles are in tenths of a degree, lengths in 1/100 mm. The host's
 * calls at the end must keep their order, because the shift back needs the anchor that layout and
 * drawing have produced.
 */
#include "ui/text/TextAnKreisLogic.h"

#include <cmath>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"

namespace ui {

namespace {

enum : uint32_t { kTextNoNumber = 1, kTextCaption = 51, kTextArcTooSmall = 41404 };

constexpr double kPi = 3.141592653589793;

void refuse(uint32_t text) {
    platform::prompts().message(GetLanguageText(text), GetLanguageText(kTextCaption),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
}

// The length of the block's present arc.
int32_t arcLength(const TQVObject& b) {
    // 1800 tenths are half a circle: 450 to 1350 at radius 1000 gives 1570.8, rounded to 1571.
    return core::roundHalfEven((b.Part->EndAngle - b.Part->StartAngle) * kPi / 1800.0 * b.Part->Radius);
}

} // namespace

void TextAnKreisLogic::show(const TQVObject& block) {
    linked_ = true;
    mirror = false;
    const int p = block.Part->CirclePosition;
    // 0 to 3 are the plain placements, 4 to 7 the same ones mirrored: 6 means bottom, mirrored.
    if (p <= 3) placement = p;
    if (p >= 4 && p <= 7) {
        placement = p - 4;
        mirror = true;
    }
    radius = core::formatFloat(QStringLiteral("0.00"), block.Part->Radius / unitFactor);
    arcHeight = core::formatFloat(unitFormat, 0.0);
}

void TextAnKreisLogic::radiusEdited() {
    if (linked_) arcHeight = core::formatFloat(unitFormat, 0.0);
}

void TextAnKreisLogic::arcHeightEdited() {
    linked_ = false;
    radius = core::formatFloat(unitFormat, 0.0);
    linked_ = true;
}

bool TextAnKreisLogic::ok(TQVObject& b, const Host& host) {
    const auto h = core::parseLocaleDouble(arcHeight);
    auto r = core::parseLocaleDouble(radius);
    if (!h || (!r && *h == 0.0)) {
        refuse(kTextNoNumber);
        return false;
    }
    if (*h != 0.0) {
        // At 100 units per millimetre, a height of 0.004 becomes 0.4 and rounds to 0.
        const int32_t e = core::roundHalfEven(unitFactor * *h);
        // An arc of no height has no radius.
        if (e == 0) {
            refuse(kTextArcTooSmall);
            return false;
        }
        const double L = b.Part->Radius != 0 ? double(arcLength(b)) : double(b.Width);
        // An approximation from arc length and height: 4000 long and 500 high gives 4000 - 83.3,
        // so 3917.
        const int32_t rr = core::roundHalfEven(L * L / 8.0 / e - e / 6.0);
        linked_ = false;
        radius = core::formatFloat(QStringLiteral("0.00"), rr / unitFactor);
        linked_ = true;
        r = core::parseLocaleDouble(radius);
        if (!r) {
            refuse(kTextNoNumber);
            return false;
        }
    }

    if (b.Part->Radius != 0) {
        // Must run before the radius changes below, as it needs the old radius with the old
        // angles.
        b.Width = arcLength(b);
    } else {
        if (host.setFontSize) host.setFontSize(b.GroupId, b.Height);
        b.CircleCenterX = b.ReferenceX;
        b.CircleCenterY = b.ReferenceY;
    }
    const int32_t x0 = b.ReferenceX;
    const int32_t y0 = b.ReferenceY;
    b.Part.edit().Radius = core::roundHalfEven(unitFactor * *r);
    if (b.Part->Radius != 0) {
        b.ScaleY = 1.0;
        b.MarginSumX = b.Width; // the arc length field of a text block
        // Half the opening angle, laid to both sides of 900, the top: width 1571 at radius 1000
        // gives 450, so 450 to 1350.
        const double half = b.MarginSumX / (2.0 * b.Part->Radius * kPi / 1800.0);
        b.Part.edit().StartAngle = core::roundHalfEven(900.0 - half);
        b.Part.edit().EndAngle = core::roundHalfEven(half + 900.0);
        if (std::abs(b.Part->EndAngle - b.Part->StartAngle) > 3600) {
            b.Part.edit().StartAngle = 0;
            b.Part.edit().EndAngle = 3600;
            b.FlagSet |= TWHORLIMIT; // the layout fits the text into the whole circle
        }
    } else {
        b.CircleCenterX = b.ReferenceX;
        b.CircleCenterY = b.ReferenceY;
    }
    b.Part.edit().CirclePosition = uint8_t(placement);
    // A straight block keeps its angles, so that straightening twice changes nothing.
    if (b.Part->Radius != 0) {
        // A quarter turn per placement: 450 to 1350 becomes 1350 to 2250 at the right.
        b.Part.edit().StartAngle += 900 * placement;
        b.Part.edit().EndAngle += 900 * placement;
    }
    if (mirror) b.Part.edit().CirclePosition += 4;

    if (host.layout) host.layout(b.GroupId);
    if (host.rebuildGeometry) host.rebuildGeometry();
    if (host.moveSelection) host.moveSelection(x0 - b.ReferenceX, y0 - b.ReferenceY);
    return true;
}

} // namespace ui
