/*
 * Measures text blocks and places their letters, on straight lines in the block's box or along a
 * circle. LayoutTextBlock finds the block by group id and picks the path by its radius. Both paths
 * gather the letters in a BlockLetters, take the natural width and height, derive two scales from
 * the fitting bits and, for fixed texts, write box, anchor and scale into the letter objects.
 * ApplyUniformCondensing runs such layouts again with a common factor, handed over through the
 * IdealWidth of the global CurrentJob.
 */
#include "model/TextBlockLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SelectionServices.h"
#include "model/TextLetters.h"

namespace {

using core::roundHalfEven;
using core::roundToReal48;
using model::BlockLetters;

constexpr double kPi = std::numbers::pi;
constexpr uint32_t kFittingBits = TWHORSTRETCH | TWHORLIMIT | TWVERSTRETCH | TWVERLIMIT;
constexpr int kBarcodeFontKind = 2;

model::TextLayoutHooks installed;

// A hook set by installTextLayoutHooks goes before the one in upperRoomHooks; the TrueType measure
// below follows the same order.
int32_t engravingWidth(uint16_t code, const QString& fontName, int32_t height, double spacing) {
    if (installed.engravingCharWidth) return installed.engravingCharWidth(code, fontName, height, spacing);
    // The fonts are the render side's: it hands in the measure (no fonts, no width).
    const auto& measure = model::upperRoomHooks().engravingCharWidth;
    return measure ? measure(code, fontName, height, spacing) : 0;
}

int32_t trueTypeWidth(const QString& fontName, int32_t size, uint8_t style, uint16_t code) {
    if (installed.trueTypeCharWidth) return installed.trueTypeCharWidth(fontName, size, style, code);
    const auto& measure = model::upperRoomHooks().trueTypeCharWidth;
    return measure ? measure(fontName, size, style, code) : 0;
}

void deselectAll() {
    if (CurrentSelection) CurrentSelection->DeselectAll();
}

bool isBarcode(const TQVObject& block) {
    return block.Part->FontKind == kBarcodeFontKind;
}

bool isTextBlock(const TQVObject& o) {
    return o.Kind == qokTextBlock && (o.FlagSet & (TextFlag | VariableTextFlag));
}

// Factor on the font height of superscript letters. Without a hook it is one half, so a height of
// 400 is measured as 200.
double upCharSize() {
    const auto& size = model::upperRoomHooks().upCharSize;
    return size ? size() : 0.5;
}
double downCharSize() {
    const auto& size = model::upperRoomHooks().downCharSize;
    return size ? size() : 0.5;
}

// --- Measuring on a gathered block ---

// What lineWidth measured of each letter (by group index - 1), so that a layout
// places its letters without measuring them again.
using Advances = std::vector<std::optional<int32_t>>;

// Sums the advances of line n, counted from 1; an empty line or one out of range gives 0.
// Measuring also changes the block, because the last letter's spacing is reset.
int32_t lineWidth(const BlockLetters& bl, int n, bool trueType, Advances* measured = nullptr) {
    if (trueType && isBarcode(*bl.block)) return 0;
    if (n < 1 || n > bl.lineCount()) return 0;
    const int count = bl.letterCount(n);
    if (count == 0) return 0;
    const int first = bl.firstIndex(n);
    // Has to come before the loop: the engraving measure takes CharacterSpacing into account, and
    // the end of the line should carry no extra spacing.
    if (TQVObject* last = bl.character(first + count - 1)) last->Part.edit().CharacterSpacing = 1.0;
    // Summed in 64 bits: letters of a huge size may add up past 32 bits, which
    // then holds the largest width for the box checks after it to refuse.
    int64_t width = 0;
    for (int j = 0; j < count; ++j) {
        const TQVObject* ch = bl.character(first + j);
        if (!ch) continue;
        const uint16_t code = bl.code(n, j);
        const int32_t advance = trueType ? TrueTypeCharWidth(*ch, code) : EngravingCharAdvance(code, *ch);
        // Group indexes start at 1, the vector at 0. The slot of an absent letter stays empty,
        // which the layout tells apart from a width of 0.
        if (measured) (*measured)[size_t(first + j - 1)] = advance;
        width += advance;
    }
    return int32_t(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

int32_t lineHeight(const BlockLetters& bl, int n) {
    if (n < 1 || n > bl.lineCount()) return 0;
    const int count = bl.letterCount(n);
    const int first = bl.firstIndex(n);
    int32_t h = 0;
    for (int j = 0; j < count; ++j) {
        const TQVObject* ch = bl.character(first + j);
        if (!ch) continue;
        // A superscript or subscript letter counts with the block's font height, so it does not
        // change the height of its line by its own size.
        const bool shifted = ch->FlagSet & (SuperscriptFlag | SubscriptFlag);
        h = std::max(h, shifted ? bl.block->Part->FontHeight : ch->Part->FontHeight);
    }
    return h;
}

int32_t blockWidth(const BlockLetters& bl, Advances* measured = nullptr) {
    // Starting at 1 keeps the result above zero even for a barcode or an empty block; the layouts
    // divide by it.
    int32_t w = 1;
    if (isBarcode(*bl.block) || bl.lineCount() == 0) return w;
    const bool trueType = bl.block->TrueType != 0;
    for (int n = 1; n <= bl.lineCount(); ++n)
        w = std::max(w, lineWidth(bl, n, trueType, measured));
    return w;
}

int32_t blockHeight(const BlockLetters& bl) {
    int32_t h = 1;
    if (isBarcode(*bl.block)) return h;
    const int lines = bl.lineCount();
    for (int n = 1; n <= lines; ++n) {
        const int32_t lh = lineHeight(bl, n);
        // Line spacing applies to every line but the last: two lines of 500 with spacing 1.5 give
        // 1 + 750 + 500 = 1251.
        h += n < lines ? roundHalfEven(lh * bl.block->Part->LineSpacing) : lh;
    }
    return h;
}

// The block's condensing factor in mode 0, else the job's common one.
double condensingFactor(const TQVObject& block) {
    if (!CurrentJob || CurrentJob->IdealWidthFlag == 0) return block.Part->CondensingFactor;
    return CurrentJob->IdealWidth;
}

// Lays the block out along its circle. Angles are held in 1/10 degree and turned into radians for
// the trigonometry. The order is reset, measure, scale, place the letters, and then turn the
// mirrored positions.
void layoutOnCircle(TQVObject& b, int32_t groupId) {
    // Key 0 would mean the selected objects, not a group.
    if (CurrentSelection && groupId != 0) {
        CurrentSelection->SetSlant(groupId, 0, 0); // the letters
        CurrentSelection->SetSlant(groupId, 0, 1); // the block
    } else {
        b.Slant = 0;
        b.ClearPoints();
    }
    const BlockLetters bl(b, groupId);
    const int32_t natW = blockWidth(bl);
    const int32_t natH = blockHeight(bl);
    const int32_t cx = b.CircleCenterX;
    const int32_t cy = b.CircleCenterY;
    const int32_t fontHeight = b.Part->FontHeight;
    const bool mirrored = b.Part->CirclePosition >= 4 && b.Part->CirclePosition <= 7;
    // Positions 4 to 7 run on a circle wider by the font height: radius 2000 with height 300
    // becomes 2300.
    const int32_t radius = b.Part->Radius + (mirrored ? fontHeight : 0);

    // Brings the start to or below the end, so the sweep is not negative. A start of 2700 with an
    // end of 900 becomes -900, a sweep of 1800; at radius 1000 the arc is then 3142 long.
    while (b.Part->StartAngle > b.Part->EndAngle)
        b.Part.edit().StartAngle -= 3600;
    const double start = b.Part->StartAngle;
    const double end = b.Part->EndAngle;
    const int32_t arc = roundHalfEven(radius * kPi * (end - start) / 1800.0);

    b.ScaleX = 1.0;
    b.ScaleY = 1.0;
    double sx = 1.0, sy = 1.0;
    const uint32_t f = b.FlagSet;
    // Without an arc or a font height both scales stay 1. Here the arc length plays the part of
    // the frame width and the font height that of the frame height.
    if (arc != 0 && fontHeight != 0) {
        if ((f & TWVERSTRETCH) && fontHeight > natH) sy = roundToReal48(double(fontHeight) / natH);
        if ((f & TWVERLIMIT) && fontHeight < natH) sy = roundToReal48(double(fontHeight) / natH);
        if (f & TWHORLIMIT) {
            const double c = condensingFactor(b);
            sx = arc >= sy * natW * c ? roundToReal48(sy * c) : roundToReal48(double(arc) / natW);
        }
        if ((f & TWHORSTRETCH) && arc > natW) sx = roundToReal48(double(arc) / natW);
    }

    // The arc a text of length t takes, in 1/10 degree; a zero radius takes none.
    const double textLength = sx * natW;
    const auto arcTenths = [radius](double t) { return radius == 0 ? 0.0 : t * 1800.0 / (kPi * radius); };
    // Centred is the default, which the left and right bits replace. From 0 to 1800 at radius
    // 1000, a text 1571 long takes about 900, so it begins at 450 when centred, at 0 when left and
    // at 900 when right. The sign is turned because a0 runs against the stored angles.
    double a0 = -roundHalfEven((start + end) / 2.0 - arcTenths(textLength) / 2.0) * kPi / 1800.0;
    if (f & TWXLEFT) a0 = -start * kPi / 1800.0;
    if (f & TWXRIGHT) a0 = -roundHalfEven(end - arcTenths(textLength)) * kPi / 1800.0;
    // These two positions begin half a turn further round.
    if (b.Part->CirclePosition == 4 || b.Part->CirclePosition == 6) a0 += kPi;

    // A variable text skips the letters but still gets the block's slant and scales below.
    if (!(f & VariableTextFlag)) {
        const bool trueType = b.TrueType != 0;
        const int lines = bl.lineCount();
        for (int n = 1; n <= lines; ++n) {
            const int32_t lh = lineHeight(bl, n);
            // The last line lies on the radius itself and earlier ones further out: three lines of
            // 300 at radius 2000 get 2600, 2300 and 2000.
            const int32_t rn = radius + roundHalfEven(double(lines - n) * lh);
            lineWidth(bl, n, trueType); // sets the last letter's spacing to 1.0
            double acc = 0.0;
            double firstAngle = 0.0;
            const int first = bl.firstIndex(n);
            for (int j = 0; j < bl.letterCount(n); ++j) {
                TQVObject* ch = bl.character(first + j);
                if (!ch) continue;
                const uint16_t code = bl.code(n, j);
                const double w = roundToReal48(
                    sx * (ch->TrueType ? TrueTypeCharWidth(*ch, code) : EngravingCharAdvance(code, *ch)));
                // Arc length up to the middle of the letter divided by the radius, which is an
                // angle in radians.
                const double along = rn == 0 ? 0.0 : (acc + w / 2.0) / rn;
                const double a = a0 + kPi / 2.0 - along;
                if (j == 0) firstAngle = a;
                acc += w;

                ch->Rotation = roundHalfEven(a * 1800.0 / kPi);
                ch->ReferenceKind = apBottomLeft;
                // The base point lies at firstAngle, and ArcCharX and ArcCharY then move from
                // there to the letter's own angle. Apart from rounding, firstAngle cancels out,
                // leaving cx - rn * sin(a) less half the letter's width along the tangent.
                const int32_t bx = roundHalfEven(cx - rn * std::sin(firstAngle));
                const int32_t by = roundHalfEven(cy - lh - rn * std::cos(firstAngle));
                ch->BoxLeft = roundHalfEven(ArcCharX(rn, w, firstAngle, a, bx));
                ch->BoxRight = ch->BoxLeft + roundHalfEven(w);
                ch->BoxTop = roundHalfEven(ArcCharY(rn, w, firstAngle, a, by));
                ch->BoxBottom = ch->BoxTop + lh;
                // Written only after w was measured, since the measure reads the letter's
                // FontHeight.
                ch->Part.edit().FontHeight = lh;
                ch->ScaleX = sx;
                ch->ScaleY = sy;
                ch->UpdateAnchor();
                ch->ClearPoints();
            }
        }
    }

    if (mirrored) {
        b.Slant += 1800;
        // Goes through CurrentJob without a null check; LayoutTextOnCircle has made sure of it.
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            TQVObject& o = *CurrentJob->Items(i);
            if (groupId != 0 && o.GroupId == groupId && o.Kind != qokTextBlock) o.Slant = 1800;
        }
        if (b.Rotation >= 3600) b.Rotation -= 3600;
        if (b.Slant >= 3600) b.Slant -= 3600;
    }
    // minCondensingOver later reads the ratio of these two, so they must hold the final scales.
    b.ScaleX = sx;
    b.ScaleY = sy;
}

// Lays the block out in its box: measure, settle the frame size, derive the scales and the space
// above the text, then place the lines from top to bottom.
void layoutStraight(TQVObject& b, int32_t groupId) {
    b.FlagSet &= ~KerningDoneFlag;
    int32_t w = b.Width;
    int32_t h = b.Height;
    b.ScaleX = 1.0;
    b.ScaleY = 1.0;
    int32_t dy = 0;

    const BlockLetters bl(b, groupId);
    // Nothing a letter's advance depends on changes during the layout.
    Advances measured(size_t(bl.letterTotal()));
    const int32_t natW = blockWidth(bl, &measured);
    // blockWidth returns early for a barcode or a block without lines and fills in no advances;
    // lines are then measured one by one.
    const bool measuredAll = !isBarcode(b) && bl.lineCount() > 0;
    const int32_t natH = blockHeight(bl);

    const bool oneEmptyLine = b.LineCount() == 1 && b.GetLine(1).isEmpty();
    // A frame without width or height has nothing to fit into, so the fitting bits go. The block
    // then takes its natural size below, unless it is one empty line.
    if (w == 0 || h == 0) {
        b.Part.edit().FixedFrame = 0;
        b.FlagSet &= ~kFittingBits;
    } else {
        // A single empty line counts as a fixed frame, so that an emptied block keeps its size
        // instead of shrinking to the natural one.
        b.Part.edit().FixedFrame = ((b.FlagSet & kFittingBits) || oneEmptyLine) ? 1 : 0;
    }
    if (!b.Part->FixedFrame && !oneEmptyLine && !(b.FlagSet & kFittingBits)) {
        w = natW;
        h = natH;
        b.Width = w;
        b.Height = h;
    }
    // The lines start from BoxLeft and BoxTop, so the box is brought up to date with the new size
    // before they are placed.
    b.UpdateAnchor();
    b.UpdateBoxFromAnchor();

    // Read only now, because the fitting bits may have been cleared above.
    const uint32_t f = b.FlagSet;
    double sx = 1.0, sy = 1.0;
    if (w != 0 && h != 0) {
        if (f & TWYTOP)
            dy = 0;
        else if (f & TWYCENTER)
            dy = roundHalfEven((h - natH) / 2.0);
        else if (f & TWYBOTTOM)
            dy = h - natH;
        // Text scaled to the full height leaves no room to share out, so the vertical alignment is
        // dropped.
        if ((f & TWVERSTRETCH) && h > natH) {
            sy = roundToReal48(double(h) / natH);
            dy = 0;
        }
        if ((f & TWVERLIMIT) && h < natH) {
            sy = roundToReal48(double(h) / natH);
            dy = 0;
        }
        if (f & TWHORLIMIT) {
            // The condensing factor is an upper limit. With a natural width of 4000, factor 0.8
            // and sy 1, a frame of 5000 gives 0.8, while one of 3000 is narrower than 3200 and
            // gives 3000 / 4000 = 0.75.
            const double c = condensingFactor(b);
            sx = w >= sy * natW * c ? roundToReal48(sy * c) : roundToReal48(double(w) / natW);
        }
        if ((f & TWHORSTRETCH) && w > natW) sx = roundToReal48(double(w) / natW);
        // Replaces the scales found so far with one for both axes, which only shrinks. Ratios of
        // 0.5 across and 0.6 down give 0.5; a text 1000 high in a frame of 600 then takes 500, so
        // dy is 50 when centred and 100 at the bottom.
        if (f & TWPROPHORLIMIT) {
            const double fx = w < natW ? roundToReal48(double(w) / natW) : 1.0;
            const double fy = h < natH ? roundToReal48(double(h) / natH) : 1.0;
            const double s = (fx == 1.0 && fy == 1.0) ? 1.0 : (fx < fy ? fx : fy);
            sx = sy = s;
            if (f & TWYTOP)
                dy = 0;
            else if (f & TWYCENTER)
                dy = roundHalfEven((h - s * natH) / 2.0);
            else if (f & TWYBOTTOM)
                dy = h - roundHalfEven(s * natH);
        }
    }

    // A variable text gets its letters from the renderer, which lays out its own copy.
    if (f & VariableTextFlag) return;

    const bool trueType = b.TrueType != 0;
    // The space width of TrueType spacing; a block in an engraving font has none.
    const int32_t spaceW = trueType ? TrueTypeCharWidth(b, u' ') : 0;
    const int lines = bl.lineCount();
    int32_t y = b.BoxTop + dy;
    for (int n = 1; n <= lines; ++n) {
        const int len = bl.letterCount(n);
        const int first = bl.firstIndex(n);
        int32_t lw = 0;
        if (measuredAll) {
            for (int j = 0; j < len; ++j)
                if (const std::optional<int32_t>& a = measured[size_t(first + j - 1)]) lw += *a;
        } else {
            lw = lineWidth(bl, n, trueType);
        }
        // The extra space counts between letters only: spacing 1.2 with a space of 100 adds 80 to
        // a line of five letters.
        if (trueType) lw += roundHalfEven((b.Part->CharacterSpacing - 1.0) * spaceW * (len - 1));
        int32_t x = b.BoxLeft;
        if (f & TWXLEFT)
            x = b.BoxLeft;
        else if (f & TWXCENTER)
            x = b.BoxLeft + roundHalfEven((w - sx * lw) / 2.0);
        else if (f & TWXRIGHT)
            x = b.BoxLeft + roundHalfEven(w - sx * lw);

        const int32_t lh = lineHeight(bl, n);
        int32_t advance = lines > 1 ? roundHalfEven(b.Part->LineSpacing * lh * sy) : roundHalfEven(sy * lh);
        // The first line in an engraving font takes its bare height. With height 500, spacing 1.5
        // and sy 1 it moves y by 500, and later lines by 750.
        if (n == 1 && !trueType) advance = roundHalfEven(sy * lh);
        // y is the bottom edge of the line, so it moves before the letters are placed.
        y += advance;

        for (int j = 0; j < len; ++j) {
            TQVObject* ch = bl.character(first + j);
            if (!ch) continue;
            const uint16_t code = bl.code(n, j);
            // The block's measure is the letter's own where both are of one kind.
            const std::optional<int32_t>& known = measured[size_t(first + j - 1)];
            const bool same = known && (ch->TrueType != 0) == trueType;
            const int32_t a = ch->TrueType ? (same ? *known : TrueTypeCharWidth(*ch, code)) +
                                                 roundHalfEven((b.Part->CharacterSpacing - 1.0) * spaceW)
                                           : (same ? *known : EngravingCharAdvance(code, *ch));
            ch->BoxLeft = x;
            ch->BoxRight = x + roundHalfEven(sx * a);
            ch->BoxBottom = y;
            ch->BoxTop = y - advance;
            // Starting from the rounded right edge lets neighbouring boxes meet without gaps.
            x = ch->BoxRight;
            ch->ScaleX = sx;
            ch->ScaleY = sy;
            ch->UpdateAnchor();
            ch->ClearPoints();
            // Undoes the turn that an earlier layout on a circle left on the letter.
            ch->Rotation = 0;
            ch->Slant = 0;
        }
    }
}

template <typename F> void forEachTextBlock(F f) {
    if (!CurrentJob) return;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (isTextBlock(o)) f(o);
    }
}

// Smallest of the start value, the condensing factors and the horizontal to
// vertical scales of the fixed text blocks that pass the filter.
template <typename F> double minCondensingOver(F takesPart) {
    // The job's factor is the starting value, so the result can only be equal or lower. From 1.0,
    // a block with factor 0.9 and scales 0.6 by 0.8 brings it down to 0.75. The scales are those
    // of the block's last layout.
    double c = CurrentJob ? CurrentJob->IdealWidth : 1.0;
    forEachTextBlock([&](const TQVObject& o) {
        if ((o.FlagSet & VariableTextFlag) || !takesPart(o)) return;
        if (o.Part->CondensingFactor < c) c = o.Part->CondensingFactor;
        if (o.LineCount() > 0 && o.ScaleY != 0.0) {
            const double r = o.ScaleX / o.ScaleY;
            if (r < c) c = r;
        }
    });
    return c;
}

} // namespace

// --- Measuring ---

int32_t EngravingCharAdvance(uint16_t code, const TQVObject& character) {
    double factor = 1.0;
    // Subscript wins where a letter carries both flags.
    if (character.FlagSet & SubscriptFlag)
        factor = downCharSize();
    else if (character.FlagSet & SuperscriptFlag)
        factor = upCharSize();
    const int32_t height = roundHalfEven(character.Part->FontHeight * factor);
    return engravingWidth(code, character.Part->FontName, height, character.Part->CharacterSpacing);
}

int32_t TrueTypeCharWidth(const TQVObject& object, uint16_t code) {
    return trueTypeWidth(object.Part->FontName, object.Part->FontHeight, object.FontStyle, code);
}

int64_t TrueTypeTextWidth(const TQVObject& object) {
    if (object.LineCount() == 0) return 0;
    // Thousands of letters at a large height pass the 32-bit range.
    int64_t width = 0;
    // Only the first line is measured, without any character spacing.
    for (char32_t c : model::letters(object.GetLine(1)))
        width += TrueTypeCharWidth(object, model::letterCode(c));
    return width;
}

int32_t EngravingLineWidth(int32_t groupId, int n) {
    TQVObject* b = CurrentJob ? model::groupObjectByKey(*CurrentJob, groupId) : nullptr;
    if (!b) return 0;
    // Gathers the letters anew on each call and, through lineWidth, resets the spacing of the
    // line's last letter.
    return lineWidth(BlockLetters(*b, groupId), n, false);
}

int32_t TrueTypeLineWidth(int32_t groupId, int n) {
    TQVObject* b = CurrentJob ? model::groupObjectByKey(*CurrentJob, groupId) : nullptr;
    if (!b) return 0;
    return lineWidth(BlockLetters(*b, groupId), n, true);
}

int32_t TextLineHeight(int32_t groupId, int n) {
    TQVObject* b = CurrentJob ? model::groupObjectByKey(*CurrentJob, groupId) : nullptr;
    if (!b) return 0;
    return lineHeight(BlockLetters(*b, groupId), n);
}

int32_t TextBlockWidth(int32_t groupId) {
    TQVObject* b = CurrentJob ? model::groupObjectByKey(*CurrentJob, groupId) : nullptr;
    // The same lower bound as blockWidth, so a caller may divide by the result even for an unknown
    // group.
    if (!b) return 1;
    return blockWidth(BlockLetters(*b, groupId));
}

int32_t TextBlockHeight(int32_t groupId) {
    TQVObject* b = CurrentJob ? model::groupObjectByKey(*CurrentJob, groupId) : nullptr;
    if (!b) return 1;
    return blockHeight(BlockLetters(*b, groupId));
}

double ArcCharX(double radius, double width, double firstAngle, double angle, double baseX) {
    // Moves along the circle from firstAngle to angle, then back by half the width along the
    // tangent. With both angles 0, base 500 and width 200 the result is 400.
    return baseX + radius * (std::sin(firstAngle) - std::sin(angle)) - std::cos(angle) * width / 2.0;
}

double ArcCharY(double radius, double width, double firstAngle, double angle, double baseY) {
    return baseY + radius * (std::cos(firstAngle) - std::cos(angle)) + std::sin(angle) * width / 2.0;
}

// --- Layout ---

void LayoutTextBlock(int32_t groupId) {
    TQVObject* b = CurrentJob ? model::groupObjectByKey(*CurrentJob, groupId) : nullptr;
    if (!b) return;
    // A radius sends the block to the circle whatever its text flags; the flags are tested for
    // straight text only.
    if (b->Part->Radius != 0) {
        LayoutTextOnCircle(*b, groupId);
        return;
    }
    if (!(b->FlagSet & (TextFlag | VariableTextFlag))) return;
    layoutStraight(*b, groupId);
}

void LayoutTextOnCircle(TQVObject& block, int32_t groupId) {
    if (!CurrentJob) return;
    layoutOnCircle(block, groupId);
}

// --- Condensing across blocks ---

int CountTextBlocks() {
    int n = 0;
    forEachTextBlock([&](const TQVObject&) { ++n; });
    return n;
}

double MinCondensing() {
    return minCondensingOver([](const TQVObject&) { return true; });
}

double MinCondensingForHeight(const TQVObject& block) {
    int32_t key = 0;
    // Without a key no block matches, and the result is the starting value, the job's IdealWidth.
    const bool hasKey = model::condensingHeightKey(block, key);
    return minCondensingOver([&](const TQVObject& o) {
        int32_t k = 0;
        return hasKey && model::condensingHeightKey(o, k) && k == key;
    });
}

void ApplyUniformCondensing() {
    if (!CurrentJob) return;
    TQVJob& job = *CurrentJob;
    const auto laidOutAgain = [](const TQVObject& o) {
        return !(o.FlagSet & VariableTextFlag) && o.LineCount() > 0;
    };
    // Layout never adds or removes objects, so the blocks can be collected first.
    std::vector<TQVObject*> blocks;
    forEachTextBlock([&](TQVObject& o) { blocks.push_back(&o); });

    // The layouts read their factor from job.IdealWidth, so it is overwritten for the time of the
    // run and put back at the end of each mode.
    const double saved = job.IdealWidth;
    switch (job.IdealWidthFlag) {
    case 1:
        job.IdealWidth = MinCondensing();
        for (TQVObject* o : blocks)
            if (laidOutAgain(*o)) LayoutTextBlock(o->GroupId);
        job.IdealWidth = saved;
        break;
    case 2:
        // Mode 2 uses Selected as its mark for blocks already done. A selection left standing
        // would make those blocks be passed over, and the user's selection is lost either way.
        deselectAll();
        for (TQVObject* b : blocks) {
            if (b->Selected) continue;
            // MinCondensingForHeight starts from IdealWidth, so the factor of the previous height
            // must not carry over into this one.
            job.IdealWidth = saved;
            job.IdealWidth = MinCondensingForHeight(*b);
            int32_t key = 0;
            if (!model::condensingHeightKey(*b, key)) continue;
            for (TQVObject* o : blocks) {
                int32_t k = 0;
                if (!laidOutAgain(*o) || !model::condensingHeightKey(*o, k) || k != key) continue;
                LayoutTextBlock(o->GroupId);
                o->Selected = 1;
            }
        }
        deselectAll();
        job.IdealWidth = saved;
        break;
    default:
        break;
    }
}

namespace model {

void connectTextLayout() {
    // Lets the selection reach the layout through its hook, which does nothing until this has run.
    selectionEngineHooks().layoutTextBlock = [](int32_t groupId) { LayoutTextBlock(groupId); };
}

TextLayoutHooks installTextLayoutHooks(TextLayoutHooks hooks) {
    // Hands back the hooks in force before, so that a caller can restore them later.
    return std::exchange(installed, std::move(hooks));
}

bool condensingHeightKey(const TQVObject& block, int32_t& key) {
    // With both bits the text fills the frame's height, so the share of one line stands in for the
    // font height: 1200 over three lines gives 400 and joins the blocks of font height 400.
    const bool bothVertical = (block.FlagSet & TWVERSTRETCH) && (block.FlagSet & TWVERLIMIT);
    if (!bothVertical) {
        key = block.Part->FontHeight;
        return true;
    }
    // Avoids a division by zero; key is left untouched.
    if (block.LineCount() == 0) return false;
    key = core::roundHalfEven(double(block.Height) / block.LineCount());
    return true;
}

} // namespace model
