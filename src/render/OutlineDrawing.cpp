// The point transform, the point appender and the outline drawing of one object.
#include <QPaintEngine>
#include <QPainterPath>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Real48.h"
#include "core/Rounding.h"
#include "language/MessageTexts.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "render/Engrave.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/KeptGlyphs.h"
#include "render/PolylineThinning.h"
#include "render/RenderHooks.h"
#include "render/RenderOptions.h"

namespace {

constexpr double kTenthDegree = std::numbers::pi / 1800.0;
constexpr double kItalicSlant = 0.2286;
constexpr int32_t kOverrunTolerance = 20;
constexpr uint32_t kFuchsia = 0xFF00FF;
constexpr uint32_t kFirstMarkColour = 0x0000FF;  // red
constexpr uint32_t kSecondMarkColour = 0x008000; // green
// A point less than half a printer dot off the line cannot show on paper, yet costs the
// printer (or the PDF) data and time.
constexpr double kPrinterThinning = 0.5;
// Below the PDF engine's nine decimals: written as width 0, yet not a cosmetic pen.
constexpr double kPdfHairline = 1e-12;

bool isTextBlock(const TQVObject& o) {
    return o.Kind == qokTextBlock && (o.FlagSet & (VariableTextFlag | TextFlag));
}

// WorldToScreen without the Real48 pass where it cannot change the result:
// the Real48 rounding moves a value by far less than 1e-9 of it, which
// matters only right at a half.
inline int32_t toScreen(int32_t v, double scale) {
    const double s = scale * v;
    if (s > -1e9 && s < 1e9) {
        const int64_t t = static_cast<int64_t>(s); // toward zero
        const int64_t f = t - (s < double(t) ? 1 : 0);
        const double d = s - double(f);
        if (std::fabs(d - 0.5) > 1e-9 * (std::fabs(s) + 1.0))
            return static_cast<int32_t>(d < 0.5 ? f : f + 1);
    }
    return WorldToScreen(v);
}

// Both of a point's values as toScreen gives them, at once where the unit has
// two-lane doubles: rounded to nearest where no value lies within toScreen's
// margin of a half, otherwise through toScreen.
inline QPoint toScreenPoint(int32_t x, int32_t y, double scale) {
#if defined(__SSE2__)
    const __m128d s = _mm_mul_pd(_mm_set1_pd(scale), _mm_set_pd(double(y), double(x)));
    const __m128d size = _mm_andnot_pd(_mm_set1_pd(-0.0), s);
    const __m128i n = _mm_cvtpd_epi32(s); // to nearest, ties to even
    const __m128d off = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_sub_pd(s, _mm_cvtepi32_pd(n)));
    // Off by at most a half; clear of it by more than the margin, and in range.
    const __m128d margin = _mm_mul_pd(_mm_set1_pd(1e-9), _mm_add_pd(size, _mm_set1_pd(1.0)));
    const __m128d clear = _mm_and_pd(_mm_cmpgt_pd(_mm_sub_pd(_mm_set1_pd(0.5), off), margin),
                                     _mm_cmplt_pd(size, _mm_set1_pd(1e9)));
    if (_mm_movemask_pd(clear) == 3)
        return QPoint(_mm_cvtsi128_si32(n), _mm_cvtsi128_si32(_mm_srli_si128(n, 4)));
#endif
    return QPoint(toScreen(x, scale), toScreen(y, scale));
}

double angleOf(int32_t tenths) {
    return tenths == 0 ? 0.0 : core::roundToReal48(tenths * kTenthDegree);
}

// A box of points, each scaled about the object's box's corner where its axis
// is scaled. A factor of 1 gives every whole value back exactly.
[[gnu::always_inline]] inline render::PointBox scaledBox(const TQVObject& o, render::PointBox b, bool scaleX,
                                                         double sx, bool scaleY, double sy) {
    if (scaleX) {
        b.left = core::roundHalfEven(sx * (double(b.left) - o.BoxLeft) + o.BoxLeft);
        b.right = core::roundHalfEven(sx * (double(b.right) - o.BoxLeft) + o.BoxLeft);
    }
    if (scaleY) {
        b.top = core::roundHalfEven(sy * (double(b.top) - o.BoxTop) + o.BoxTop);
        b.bottom = core::roundHalfEven(sy * (double(b.bottom) - o.BoxTop) + o.BoxTop);
    }
    return b;
}

// Keeps the extent of a box of points, scaled as scaledBox scales it: the
// scale is monotonic (a finite factor, then rounding), so the extent of the
// scaled points is the scaled extent of the raw ones.
inline render::PointBox keepScaledBox(TQVObject& o, render::PointBox b, bool scaleX, double sx, bool scaleY,
                                      double sy) {
    b = scaledBox(o, b, scaleX, sx, scaleY, sy);
    const render::PointBox kept{std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
                                std::max(b.top, b.bottom)};
    o.OuterLeft = kept.left;
    o.OuterRight = kept.right;
    o.OuterTop = kept.top;
    o.OuterBottom = kept.bottom;
    return kept;
}

// keepScaledBox for a box whose left is at most its right and top at most its
// bottom, scaled by factors of 0 or more: the scale and the rounding keep the
// order, so the box needs no sorting.
[[gnu::always_inline]] inline render::PointBox keepOrderedScaledBox(TQVObject& o, const render::PointBox& b,
                                                                    bool scaleX, double sx, bool scaleY,
                                                                    double sy) {
    const render::PointBox s = scaledBox(o, b, scaleX, sx, scaleY, sy);
    o.OuterLeft = s.left;
    o.OuterRight = s.right;
    o.OuterTop = s.top;
    o.OuterBottom = s.bottom;
    return s;
}

// keepScaledBox for the points of o, scaled when scaled; a known box of the
// points stands in for the walk over them.
void keepScaledExtent(TQVObject& o, bool scaled, double sx, double sy, const render::PointBox* known) {
    const std::vector<TPolyPoint>& pts = o.Points;
    if (pts.empty()) return;
    render::PointBox b;
    if (known) {
        b = *known;
    } else {
        const TPolyPoint* at = pts.data();
        const TPolyPoint* const end = pts.data() + pts.size();
        b = {at->X, at->Y, at->X, at->Y};
        for (++at; at != end; ++at) {
            b.left = std::min(b.left, at->X);
            b.right = std::max(b.right, at->X);
            b.top = std::min(b.top, at->Y);
            b.bottom = std::max(b.bottom, at->Y);
        }
    }
    keepScaledBox(o, b, scaled && sx != 1.0, sx, scaled && sy != 1.0, sy);
}

// The fields a letter of a run must share with its first, or hold for every
// letter, read as a few words and compared at once: asked for every letter
// of a machine output. Kind, TrueType byte and the underline (and italic where
// the block slants it) from the leading word; no rotation or slant; the group,
// and neither raised nor lowered; no correction or fill points; the scales bit
// for bit; not temporary, which the walk looks at letter by letter.
class RunLetterFields {
  public:
    RunLetterFields(const TQVObject& first, bool italicTurns)
        : headMask_(0xFFu | 0xFFu << 16 | uint32_t(fsUnderline | (italicTurns ? fsItalic : 0)) << 24),
          group_(uint32_t(first.GroupId)),
          scaleX_(word<uint64_t>(first, offsetof(model::ObjectFields, ScaleX))),
          scaleY_(word<uint64_t>(first, offsetof(model::ObjectFields, ScaleY))) {}

    [[gnu::always_inline]] bool shared(const TQVObject& o) const {
        static_assert(
            offsetof(model::ObjectFields, Kind) == 0 && offsetof(model::ObjectFields, TrueType) == 2 &&
                offsetof(model::ObjectFields, FontStyle) == 3 &&
                offsetof(model::ObjectFields, Rotation) == 8 && offsetof(model::ObjectFields, Slant) == 12 &&
                offsetof(model::ObjectFields, FlagSet) == offsetof(model::ObjectFields, GroupId) + 4 &&
                offsetof(model::ObjectFields, FillMark) ==
                    offsetof(model::ObjectFields, CorrectionMark) + 4 &&
                std::endian::native == std::endian::little,
            "the fields of a letter's words");
        constexpr uint64_t kRaised = uint64_t(SuperscriptFlag | SubscriptFlag) << 32;
        constexpr uint64_t kBothSigns = 0x8000000080000000u;
        const uint64_t differ =
            ((word<uint32_t>(o, 0) & headMask_) ^ uint32_t(qokCharacter)) | word<uint64_t>(o, 8) |
            ((word<uint64_t>(o, offsetof(model::ObjectFields, GroupId)) & (kRaised | 0xFFFFFFFFu)) ^ group_) |
            (~word<uint64_t>(o, offsetof(model::ObjectFields, CorrectionMark)) & kBothSigns) |
            (word<uint64_t>(o, offsetof(model::ObjectFields, ScaleX)) ^ scaleX_) |
            (word<uint64_t>(o, offsetof(model::ObjectFields, ScaleY)) ^ scaleY_) |
            word<uint8_t>(o, offsetof(model::ObjectFields, Temporary));
        return differ == 0;
    }

  private:
    template <typename Word> static Word word(const TQVObject& o, size_t at) {
        Word w;
        std::memcpy(&w, reinterpret_cast<const char*>(static_cast<const model::ObjectFields*>(&o)) + at,
                    sizeof w);
        return w;
    }

    uint32_t headMask_;
    uint64_t group_, scaleX_, scaleY_;
};

// The extent of a run's letters, taken letter by letter: the four words of an
// outer box at once where the unit has 128-bit integers. Right and bottom are
// held inverted (~v), which turns their order around without overflow, so
// that one least of each word does.
class RunExtent {
  public:
#if defined(__SSE2__)
    explicit RunExtent(const TCharacterExtent& e) : v_(_mm_setr_epi32(e.Left, ~e.Right, e.Top, ~e.Bottom)) {}

    [[gnu::always_inline]] void take(const TQVObject& o) {
        constexpr size_t kLeft = offsetof(model::ObjectFields, OuterLeft);
        static_assert(offsetof(model::ObjectFields, OuterRight) == kLeft + 4 &&
                          offsetof(model::ObjectFields, OuterTop) == kLeft + 8 &&
                          offsetof(model::ObjectFields, OuterBottom) == kLeft + 12,
                      "an outer box's words in a row");
        __m128i b;
        std::memcpy(&b, reinterpret_cast<const char*>(static_cast<const model::ObjectFields*>(&o)) + kLeft,
                    sizeof b);
        takeWords(b);
    }
    // The same for the outer box just written, from the values rather than
    // from the object: a read of the four words at once would wait for the
    // four writes to reach the cache.
    [[gnu::always_inline]] void take(const render::PointBox& outer) {
        takeWords(_mm_setr_epi32(outer.left, outer.right, outer.top, outer.bottom));
    }

    TCharacterExtent value() const {
        alignas(16) int32_t w[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(w), v_);
        return {w[0], w[2], ~w[1], ~w[3]};
    }

  private:
    [[gnu::always_inline]] void takeWords(__m128i b) {
        b = _mm_xor_si128(b, _mm_setr_epi32(0, -1, 0, -1));
        const __m128i above = _mm_cmpgt_epi32(v_, b);
        v_ = _mm_or_si128(_mm_and_si128(above, b), _mm_andnot_si128(above, v_));
    }

    __m128i v_; // left, ~right, top, ~bottom, in the order an object holds them
#else
    explicit RunExtent(const TCharacterExtent& e) : e_(e) {}

    void take(const TQVObject& o) {
        take(render::PointBox{o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom});
    }
    void take(const render::PointBox& outer) {
        e_.Left = std::min(e_.Left, outer.left);
        e_.Top = std::min(e_.Top, outer.top);
        e_.Right = std::max(e_.Right, outer.right);
        e_.Bottom = std::max(e_.Bottom, outer.bottom);
    }

    TCharacterExtent value() const {
        return e_;
    }

  private:
    TCharacterExtent e_;
#endif
};

// The previews that show the page as its layout type turns it.
bool previewTurnsLayout() {
    return CurrentCanvasRole == TCanvasRole::FullScreenPreview || MatrixPreviewOnScreen ||
           CurrentCanvasRole == TCanvasRole::PreviewMetafile;
}

// Polylines and drill points take their size from what was drawn.
void takeSizeFromOutline(TQVObject& o) {
    if (o.Kind == qokPolyline) {
        o.Width = std::abs(o.OuterRight - o.OuterLeft);
        o.Height = std::abs(o.OuterBottom - o.OuterTop);
    } else {
        o.Width = o.Height = 1;
    }
    o.UpdateAnchor();
    o.UpdateBoxFromAnchor();
}

QPainterPath contourPath(const std::vector<QPoint>& points, const std::vector<int>& lengths, size_t count) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    size_t at = 0;
    for (size_t c = 0; c < count && c < lengths.size(); ++c) {
        const size_t len = size_t(lengths[c]);
        if (len > 0 && at + len <= points.size()) {
            QPolygonF polygon;
            polygon.reserve(qsizetype(len));
            for (size_t k = at; k < at + len; ++k)
                polygon.append(points[k]);
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        at += len;
    }
    return path;
}

} // namespace

// --- Point transform ---

TEngrave::Turn::Turn(int32_t x, int32_t y, double slant, double rotation)
    : cx(x), cy(y), sinSlant(std::sin(slant)), oneMinusCosSlant(1.0 - std::cos(slant)),
      cosRot(std::cos(rotation)), sinRot(std::sin(rotation)) {}

// The same arithmetic as ::RotatePoint, with the sines taken once per object.
void TEngrave::Turn::apply(int32_t& x, int32_t& y) const {
    const double h = double(cy) - y;
    const int64_t x1 = int64_t(x) + core::roundHalfEven(sinSlant * h);
    const int64_t y1 = int64_t(y) + core::roundHalfEven(oneMinusCosSlant * h);
    x = core::roundHalfEven(cx + cosRot * (double(x1) - cx) + sinRot * (double(y1) - cy));
    y = core::roundHalfEven(cy - sinRot * (double(x1) - cx) + cosRot * (double(y1) - cy));
}

void TEngrave::RotatePoint(int32_t& x, int32_t& y, double slant, double rotation, int32_t cx, int32_t cy) {
    ::RotatePoint(x, y, cx, cy, rotation, slant);
}

void TEngrave::AddPointToCurrent(uint8_t pen, double x, double y) {
    if (CurrentObject) CurrentObject->AddPoint(core::truncToInt(x), core::truncToInt(y), pen);
}

// --- Oval plates ---

void OvalPlateHalfAxes(const TQVObject& plate, double& a, double& b) {
    a = (double(plate.Width) - plate.OuterLeft - plate.OuterRight) / 2.0;
    b = (double(plate.Height) - plate.OuterTop - plate.OuterBottom) / 2.0;
}

bool PointInOvalPlate(const TQVObject& plate, double a, double b, int32_t x, int32_t y) {
    if (a <= 0 || b <= 0) return false;
    const double u = (x - a - plate.BoxLeft - plate.OuterLeft) / a;
    const double v = (y - b - plate.BoxTop - plate.OuterTop) / b;
    return u * u + v * v <= 1.0;
}

void TEngrave::checkPlateOverrun(const TQVObject& o) {
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (!plate) return;
    if (plate->BorderType == 0 || plate->BorderType == 3) {
        if (o.OuterLeft < plate->OuterLeft - kOverrunTolerance ||
            o.OuterRight > plate->Width - plate->OuterRight + kOverrunTolerance ||
            o.OuterTop < plate->OuterTop - kOverrunTolerance ||
            o.OuterBottom > plate->Height - plate->OuterBottom + kOverrunTolerance)
            overrun_ = true;
    } else if (plate->BorderType == 1) {
        double a, b;
        OvalPlateHalfAxes(*plate, a, b);
        const int32_t l = o.OuterLeft + kOverrunTolerance, r = o.OuterRight - kOverrunTolerance;
        const int32_t t = o.OuterTop + kOverrunTolerance, btm = o.OuterBottom - kOverrunTolerance;
        if (!PointInOvalPlate(*plate, a, b, l, t) || !PointInOvalPlate(*plate, a, b, r, t) ||
            !PointInOvalPlate(*plate, a, b, r, btm) || !PointInOvalPlate(*plate, a, b, l, btm)) {
            overrun_ = true;
            markToolWanted_ = true;
        }
    }
}

// --- Outline drawing ---

// Both asked for every object of a walk, the letters of a machine output above all.
inline bool TEngrave::extentAlone(const TQVObject& o, bool scaleCharacter) const {
    if (o.CorrectionMark >= 0 || o.FillMark >= 0 || ownTurnOn_ || groupTurnOn_ || !chain_.empty())
        return false;
    if (previewTurnsLayout() && CurrentJob && CurrentJob->LayoutType != 0) return false;
    return !scaleCharacter || (std::isfinite(ObjectScaleX) && std::isfinite(ObjectScaleY));
}

inline const TQVObject* TEngrave::groupBlock(int32_t groupId) {
    // The letters of a text block come one after another, and the blocks come
    // again for their frames at the end of the walk: a block is looked up once
    // for them. Objects come and go only between walks, and a count that
    // changed or a block that no longer heads the group asks the job again.
    const SeenGroupBlock& seen = seenGroupBlocks_[uint32_t(groupId) % kSeenGroupBlocks];
    if (walkRunning_ && seen.walk == seenWalk_ && seen.job == CurrentJob &&
        seen.count == CurrentJob->Count() && seen.groupId == groupId && seen.block &&
        seen.block->Kind == qokTextBlock && seen.block->GroupId == groupId)
        return seen.block;
    return lookUpGroupBlock(groupId);
}

const TQVObject* TEngrave::lookUpGroupBlock(int32_t groupId) {
    const TQVObject* block = CurrentJob->GroupBlock(groupId);
    seenGroupBlocks_[uint32_t(groupId) % kSeenGroupBlocks] = {CurrentJob, CurrentJob->Count(), groupId, block,
                                                              seenWalk_};
    return block;
}

bool TEngrave::lettersAloneInPass() const {
    return !(CurrentCanvas && !MachineOutputMode) && CurrentJob &&
           !(previewTurnsLayout() && CurrentJob->LayoutType != 0);
}

bool TEngrave::letterRunsInPass() const {
    return lettersAlone_ && defaultCharacterStep_ && !LaserJobActive && !RenderToMetafile &&
           !RenderToMarkerBitmap;
}

// What would turn a letter is looked at as drawPolyObject looks at it, its
// block's angles read as the integers they come from.
inline bool TEngrave::letterUnturned(const TQVObject& o) {
    if (o.Rotation != 0 || o.Slant != 0 || !o.GroupHistory.empty() || o.CorrectionMark >= 0 ||
        o.FillMark >= 0)
        return false;
    if (o.GroupId != 0) {
        const TQVObject* block = groupBlock(o.GroupId);
        if (block && (block->Rotation != 0 || block->Slant != 0 || (block->MirrorBits & 3) != 0 ||
                      (o.FontStyle & fsItalic)))
            return false;
    }
    return true;
}

inline void TEngrave::leaveUnturned() {
    ObjectRotation = ObjectSlant = 0.0;
    chain_.clear();
    ownTurnOn_ = groupTurnOn_ = false;
}

inline void TEngrave::keepUnturnedExtent(TQVObject& o, bool scaled, const render::PointBox* knownBox) {
    leaveUnturned();
    fillWanted_ = false;
    keepScaledExtent(o, scaled, ObjectScaleX, ObjectScaleY, knownBox);
}

bool TEngrave::keepLetterExtent(TQVObject& o, const render::PointBox* knownBox) {
    // Every letter of every plate of a machine output comes here.
    if (!lettersAlone_ || o.Points.empty() || !std::isfinite(ObjectScaleX) || !std::isfinite(ObjectScaleY) ||
        !letterUnturned(o))
        return false;
    keepUnturnedExtent(o, ObjectScaleX != 1.0 || ObjectScaleY != 1.0, knownBox);
    return true;
}

// What drawPolyObject looks at for a text block besides its points and
// marks: its group's block and history, never its own angles. The group is
// nested where nested says.
template <typename Nested> inline bool TEngrave::frameUnturned(const TQVObject& block, const Nested& nested) {
    if (block.GroupId == 0 || block.GroupHistory.size() > 1) return false;
    const bool text = block.FlagSet & TextFlag;
    if (text && nested(block.GroupId)) return false;
    const TQVObject* g = groupBlock(block.GroupId);
    return !(g && (g->Rotation != 0 || g->Slant != 0 || (g->MirrorBits & 3) != 0 ||
                   (text && (block.FontStyle & fsItalic))));
}

// The corners of the frame are in order and nothing scales a frame.
static void keepFrameCorners(TQVObject& block) {
    block.OuterLeft = std::min(block.BoxLeft, block.BoxRight);
    block.OuterTop = std::min(block.BoxTop, block.BoxBottom);
    block.OuterRight = std::max(block.BoxLeft, block.BoxRight);
    block.OuterBottom = std::max(block.BoxTop, block.BoxBottom);
}

// setFramePoints, for the walk's plain frames.
[[gnu::always_inline]] static inline void writeFrame(TQVObject& block) {
    // The sides' flags, left, top, right and bottom, are bits 18 to 21.
    const uint32_t f = block.FlagSet;
    block.ClearPoints();
    std::vector<TPolyPoint>& points = block.Points;
    points.reserve(5);
    points.emplace_back(block.BoxLeft, block.BoxTop, 0);
    points.emplace_back(block.BoxRight, block.BoxTop, uint8_t(f >> 19 & 1));
    points.emplace_back(block.BoxRight, block.BoxBottom, uint8_t(f >> 20 & 1));
    points.emplace_back(block.BoxLeft, block.BoxBottom, uint8_t(f >> 21 & 1));
    points.emplace_back(block.BoxLeft, block.BoxTop, uint8_t(f >> 18 & 1));
}

void TEngrave::setFramePoints(TQVObject& block) {
    writeFrame(block);
}

bool TEngrave::keepFrameExtent(TQVObject& block) {
    if (!lettersAlone_ || !MachineOutputMode || block.CorrectionMark >= 0 || block.FillMark >= 0 ||
        block.Points.empty() || !frameUnturned(block, [&](int32_t id) { return isNestedGroup(id); }))
        return false;
    leaveUnturned();
    fillWanted_ = false;
    keepFrameCorners(block);
    return true;
}

size_t TEngrave::keepPlainFrames(size_t k) {
    if (!walkRunning_ || !lettersAlone_ || !MachineOutputMode || !objectsGoneOver_ ||
        CurrentJob->Count() != walkedCount_)
        return k;
    // Where no object the pass went over has a group history, no group is nested.
    const bool noneNested = !anyGroupHistory_;
    const auto nested = [&](int32_t id) { return !noneNested && isNestedGroup(id); };
    // Every block of every plate of a machine output comes here.
    TQVObject* last = nullptr;
    for (const size_t n = walkedBlockAt_.size(); k < n; ++k) {
        TQVObject& block = *CurrentJob->Items(walkedBlockAt_[k]);
        if (!isTextBlock(block) || block.Part->Radius != 0 || block.Part->FontKind == 2 ||
            !frameUnturned(block, nested))
            break;
        writeFrame(block);
        keepFrameCorners(block);
        last = &block;
    }
    if (last) {
        CurrentObject = last;
        ObjectScaleX = last->ScaleX;
        ObjectScaleY = last->ScaleY;
        leaveUnturned();
        fillWanted_ = false;
    }
    return k;
}

int TEngrave::keepPlainLetters(int at) {
    if (!lettersInRuns_) return at;
    TQVObject& first = *CurrentJob->Items(at);
    if (first.Kind != qokCharacter || first.TrueType != 0) return at;
    const model::ObjectPart& firstPart = *first.Part;
    // What the letters of the run share, the first one's: the glyphs' font,
    // height, tool width and scales, and the block that turns them.
    const QString& fontName = firstPart.FontName;
    const QChar* const fontText = fontName.constData();
    const qsizetype fontSize = fontName.size();
    const int32_t height = firstPart.FontHeight;
    const TEngraveParameters* const firstParameters = &*first.EngravingParameters;
    const int32_t toolWidth = firstParameters->ToolWidth;
    const int32_t groupId = first.GroupId;
    // The scales as buildCharacter leaves them for the drawing.
    const double sx = JobTurnedForOutput ? 1.0 : first.ScaleX, sy = JobTurnedForOutput ? first.ScaleY : 1.0;
    if (firstPart.FontKind == 2 || !std::isfinite(sx) || !std::isfinite(sy)) return at;
    bool italicTurns = false;
    if (groupId != 0) {
        const TQVObject* block = groupBlock(groupId);
        if (block && (block->Rotation != 0 || block->Slant != 0 || (block->MirrorBits & 3) != 0)) return at;
        italicTurns = block != nullptr;
    }
    const RunLetterFields fields(first, italicTurns);
    // Made at the first letter that has a glyph where it is not known: a run
    // of spaces asks for no font.
    const render::KeptGlyphFamily* glyphs =
        render::knownGlyphFamily(fontName, glyphContext_, height, toolWidth, first.ScaleY);
    const bool scalesX = sx != 1.0, scalesY = sy != 1.0;
    // A kept glyph's box is in order: left at most right, top at most bottom.
    const bool keepsOrder = sx >= 0 && sy >= 0;
    // Mostly only the letters' width is scaled, if anything: a factor of 1
    // gives every whole value back.
    const bool acrossOnly = keepsOrder && !scalesY;
    // The state buildAndDrawObject leaves for a letter nothing turns, set for
    // the last one; the extent is kept as the run goes.
    const auto leaveStateOf = [&](TQVObject& o) {
        CurrentObject = &o;
        ObjectScaleX = sx;
        ObjectScaleY = sy;
        leaveUnturned();
    };
    RunExtent extent(CharacterExtent);
    TQVObject* last = nullptr;
    bool drawn = false; // a letter with points: the drawing's fill is not wanted
    const TQVJob& job = *CurrentJob;
    const int count = job.Count();
    for (; at < count; ++at) {
        TQVObject& o = *job.Items(at);
        if (!fields.shared(o) || !o.Points.empty() || !o.GroupHistory.empty() ||
            (&*o.EngravingParameters != firstParameters && o.EngravingParameters->ToolWidth != toolWidth))
            break;
        const model::ObjectPart& part = *o.Part;
        if ((part.FontKind == 2) | (part.FontHeight != height) | (part.FontName.constData() != fontText) |
            (part.FontName.size() != fontSize))
            break;
        const QString* line = part.Lines.isEmpty() ? nullptr : &part.Lines.constFirst();
        const char16_t text = line && !line->isEmpty() ? char16_t(line->front().unicode()) : char16_t(0);
        if (text == u' ' && line->size() == 1) {
            // A space has no glyph; drawPolyObject gives it its box, and nothing turns it.
            const render::PointBox outer{o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom};
            o.OuterLeft = outer.left;
            o.OuterTop = outer.top;
            o.OuterRight = outer.right;
            o.OuterBottom = outer.bottom;
            extent.take(outer);
        } else {
            render::PointBox box;
            if (!glyphs) {
                glyphs = &render::recentGlyphFamily(fontName, glyphContext_, height, toolWidth, first.ScaleY);
                if (!glyphs->usable()) break;
            }
            if (!glyphs->appendUsable(text, o.BoxLeft, o.BoxBottom, o.Points, &box)) break;
            if (o.Points.empty()) {
                leaveStateOf(o);
                drawPolyObject(nullptr);
                extent.take(o);
            } else {
                if (acrossOnly)
                    extent.take(keepOrderedScaledBox(o, box, true, sx, false, sy));
                else if (keepsOrder)
                    extent.take(keepOrderedScaledBox(o, box, scalesX, sx, scalesY, sy));
                else
                    extent.take(keepScaledBox(o, box, scalesX, sx, scalesY, sy));
                drawn = true;
            }
        }
        last = &o;
    }
    if (last) {
        leaveStateOf(*last);
        if (drawn) fillWanted_ = false;
        CharacterExtent = extent.value();
    }
    return at;
}

void TEngrave::DrawPolyObject() {
    drawPolyObject(nullptr);
}

void TEngrave::drawPolyObject(const render::PointBox* knownBox) {
    if (!CurrentObject) return;
    TQVObject& o = *CurrentObject;

    // 1. The transforms: the object's own, one per enclosing group, its current group.
    ObjectRotation = angleOf(o.Rotation);
    ObjectSlant = angleOf(o.Slant);
    chain_.clear();
    groupTurnOn_ = false;
    if (o.GroupId != 0) {
        ObjectRotation = ObjectSlant = 0.0;
        if (o.Kind == qokTextBlock && (o.FlagSet & TextFlag) && isNestedGroup(o.GroupId)) return;
        if (o.Kind != qokTextBlock) {
            ObjectRotation = angleOf(o.Rotation);
            ObjectSlant = angleOf(o.Slant);
        }
        // An entry records the group the object belonged to before; for all but
        // characters the first one says it had none.
        const size_t firstEntry = o.Kind == qokCharacter ? 0 : 1;
        for (size_t k = firstEntry; k < o.GroupHistory.size() && CurrentJob; ++k)
            if (const TQVObject* g = model::groupObjectByKey(*CurrentJob, o.GroupHistory[k].GroupId))
                chain_.emplace_back(g->ReferenceX, g->ReferenceY, g->Slant * kTenthDegree,
                                    g->Rotation * kTenthDegree);
        int32_t gx = 0, gy = 0;
        double gSlant = 0.0, gRotation = 0.0;
        const TQVObject* block = CurrentJob ? groupBlock(o.GroupId) : nullptr;
        if (block) {
            model::groupTransformOf(*block, gx, gy, gSlant, gRotation);
            if (((o.Kind == qokTextBlock && (o.FlagSet & TextFlag)) || o.Kind == qokCharacter) &&
                (o.FontStyle & fsItalic))
                gSlant += kItalicSlant;
            if (o.Kind == qokTextBlock && o.Part->Radius != 0) gSlant = 0.0;
            if (gRotation != 0.0 || gSlant != 0.0) {
                groupTurn_ = Turn(gx, gy, gSlant, gRotation);
                groupTurnOn_ = true;
            }
        }
    }
    ownTurnOn_ = ObjectSlant != 0.0 || ObjectRotation != 0.0;
    if (ownTurnOn_) ownTurn_ = Turn(o.ReferenceX, o.ReferenceY, ObjectSlant, ObjectRotation);

    // 2. Nothing to draw.
    if (o.Points.empty()) {
        o.OuterLeft = o.BoxLeft;
        o.OuterTop = o.BoxTop;
        o.OuterRight = o.BoxRight;
        o.OuterBottom = o.BoxBottom;
        return;
    }

    QPainter* p = MachineOutputMode ? nullptr : CurrentCanvas;

    // 3. The pen: the object's border colour, or with tool simulation the tool's
    // width; the fill buffer is kept only where something fills it. Without a
    // canvas nothing is drawn, and none of them is asked.
    double savedWidth = 1.0;
    bool filled = false, hatched = false;
    if (p) {
        if (blackOwedTo_ && blackOwedTo_ != p) settleCanvasPen();
        savedWidth = blackOwedTo_ ? blackOwedWidth_ : p->pen().widthF();
        double penWidth = savedWidth;
        if (CurrentJob && CurrentJob->ToolSimulation) {
            if (o.Kind == qokTextBlock) {
                const render::RenderOptionValues opt = render::renderOptions();
                const int32_t w = (o.FlagSet & (1u << 23))   ? opt.borderThickLineWidth
                                  : (o.FlagSet & (1u << 22)) ? opt.borderMiddleLineWidth
                                                             : opt.borderThinLineWidth;
                penWidth = WorldToScreen(w);
            } else {
                penWidth = WorldToScreen(o.EngravingParameters->ToolWidth + ToolWidthOffset);
            }
        }
        runWidth_ = penWidth;
        // The byte chooses the border colour over black; the outline is drawn either way.
        runColour_ = o.Part->UseBorderColor ? render::windowsColor(o.BorderColor).rgb() : qRgb(0, 0, 0);
        filled = o.Part->UseFillColor && o.Kind != qokTextBlock && !(o.Kind == qokCharacter && !o.TrueType);
        const bool editorScreen = !(RenderToMetafile || RenderToValentinBitmap || RenderToMarkerBitmap ||
                                    LaserJobActive || MatrixPreviewOnScreen || PrintingToPrinter);
        hatched = editorScreen && o.Kind == qokTextBlock && (o.FlagSet & VariableTextFlag);
    }
    fillWanted_ = filled || hatched;

    // 4. The outline; without a canvas and with nothing turning, its extent
    // alone, which every object of every plate of a machine output comes through.
    const bool scaleCharacter =
        o.Kind == qokCharacter && !o.TrueType && (ObjectScaleX != 1.0 || ObjectScaleY != 1.0);
    if (!p && extentAlone(o, scaleCharacter))
        keepScaledExtent(o, scaleCharacter, ObjectScaleX, ObjectScaleY, knownBox);
    else
        drawPointList();

    // 5. The fill, of every contour but an underline's.
    if (filled) {
        p->setPen(QPen(o.Part->UseBorderColor ? render::windowsColor(o.BorderColor) : QColor(Qt::black), 0));
        p->setBrush(QBrush(render::windowsColor(o.Part->FillColor), Qt::SolidPattern));
        size_t contours = contourLengths_.size();
        if ((o.FontStyle & fsUnderline) && contours > 0) --contours;
        p->drawPath(contourPath(fill_, contourLengths_, contours));
        p->setBrush(Qt::NoBrush);
    }
    // 6. Variable texts are hatched on the editor screen only.
    if (hatched && !fill_.empty()) {
        p->setPen(Qt::NoPen);
        p->setBrush(QBrush(render::windowsColor(0xC0C0C0),
                           o.Part->PictureList ? Qt::DiagCrossPattern : Qt::BDiagPattern));
        p->drawPath(contourPath(fill_, contourLengths_, contourLengths_.size()));
        p->setBrush(Qt::NoBrush);
    }

    // 9. The plate overrun warning of the editor screen.
    if (o.EngravingType != 2 && o.Rotation == 0 && CurrentCanvasRole == TCanvasRole::DrawingSurface &&
        !MachineOutputMode)
        checkPlateOverrun(o);

    // 8. Polylines and drill points take their size from what was drawn.
    if (o.Kind == qokPolyline || o.Kind == qokDrillPoint) takeSizeFromOutline(o);

    // 7. and 10. The pen ends solid black in its former width.
    if (p) {
        if (walkRunning_) {
            blackOwedTo_ = p;
            blackOwedWidth_ = savedWidth;
        } else {
            p->setPen(pen(qRgb(0, 0, 0), savedWidth));
        }
    }
}

void TEngrave::settleCanvasPen() {
    if (!blackOwedTo_) return;
    QPainter* p = blackOwedTo_;
    blackOwedTo_ = nullptr;
    p->setPen(pen(qRgb(0, 0, 0), blackOwedWidth_));
}

// Pens are shared and kept, so that drawing an object allocates nothing.
const QPen& TEngrave::pen(QRgb colour, double width) {
    for (const CachedPen& c : pens_)
        if (c.colour == colour && c.width == width) return c.pen;
    if (pens_.size() >= 32) pens_.erase(pens_.begin());
    pens_.push_back({colour, width, QPen(QColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)});
    return pens_.back().pen;
}

bool TEngrave::isNestedGroup(int32_t groupId) const {
    if (!walkRunning_) return IsNestedGroup(groupId);
    if (!nestedGroupsKnown_) {
        if (!objectsGoneOver_ || anyGroupHistory_)
            collectNestedGroups();
        else
            nestedGroups_.clear();
        nestedGroupsKnown_ = true;
    }
    return std::binary_search(nestedGroups_.begin(), nestedGroups_.end(), groupId);
}

void TEngrave::collectNestedGroups() const {
    nestedGroups_.clear();
    // Neighbours mostly share their groups: a run adds its id once.
    for (int i = 1; i < CurrentJob->Count(); ++i)
        for (const TGroupData& g : CurrentJob->Items(i)->GroupHistory)
            if (nestedGroups_.empty() || nestedGroups_.back() != g.GroupId)
                nestedGroups_.push_back(g.GroupId);
    std::sort(nestedGroups_.begin(), nestedGroups_.end());
    nestedGroups_.erase(std::unique(nestedGroups_.begin(), nestedGroups_.end()), nestedGroups_.end());
}

void TEngrave::flushRun() {
    if (run_.size() >= 2 && CurrentCanvas) {
        if (PrintingToPrinter) render::thinPolyline(run_, kPrinterThinning);
        QPainter& canvas = *CurrentCanvas;
        const QPaintEngine* engine = canvas.paintEngine();
        if (engine && engine->type() == QPaintEngine::Pdf) {
            // A PDF gets each line from its first point, placed by the painter: the same letter
            // on every label then writes the same bytes, which compress to a fraction and fast.
            // The PDF engine maps a hairline's points itself, so a hairline goes as the thinnest
            // drawn pen, whose width the file still writes as 0.
            const QPoint origin = run_.front();
            const QPoint last = run_.back();
            for (QPoint& point : run_)
                point -= origin;
            const QTransform placed = canvas.transform();
            canvas.translate(origin);
            canvas.setPen(pen(runColour_, runWidth_ > 0 ? runWidth_ : kPdfHairline));
            canvas.drawPolyline(run_.data(), int(run_.size()));
            canvas.setTransform(placed);
            run_.back() = last;
        } else {
            canvas.setPen(pen(runColour_, runWidth_));
            canvas.drawPolyline(run_.data(), int(run_.size()));
        }
    }
    if (!run_.empty()) {
        const QPoint last = run_.back();
        run_.assign(1, last);
    }
}

void TEngrave::drawPointList() {
    TQVObject& o = *CurrentObject;
    const std::vector<TPolyPoint>& pts = o.Points;
    const int n = int(pts.size());
    QPainter* p = MachineOutputMode ? nullptr : CurrentCanvas;
    const bool toScreenPoints = p != nullptr;
    const bool keepFill = toScreenPoints && fillWanted_;
    const bool preview = CurrentCanvasRole == TCanvasRole::FullScreenPreview || MatrixPreviewOnScreen;
    const bool layoutTurn = previewTurnsLayout();
    const bool hasMarks = o.CorrectionMark >= 0 || o.FillMark >= 0;
    const uint8_t layoutType = CurrentJob ? CurrentJob->LayoutType : 0;
    const bool turnForPage = layoutTurn && layoutType != 0;
    const bool scaleCharacter =
        o.Kind == qokCharacter && !o.TrueType && (ObjectScaleX != 1.0 || ObjectScaleY != 1.0);

    fill_.clear();
    contourLengths_.clear();
    run_.clear();

    int contourCount = 0;
    if (keepFill)
        for (const TPolyPoint& pt : pts)
            if (pt.Pen == 0) ++contourCount;
    int currentLength = 0;
    int contourIndex = 0;

    // 2. Colours of the target.
    QRgb colours[3] = {runColour_, runColour_, runColour_}; // border, first and second mark
    const bool plainGroup = o.Kind == qokTextBlock && !isTextBlock(o);
    bool invisible = false;
    if (preview) {
        invisible = plainGroup;
    } else if (p) { // a machine output draws no line in any colour
        if (plainGroup) colours[0] = render::windowsColor(render::renderOptions().programColor).rgb();
        if (o.Selected) colours[0] = render::windowsColor(kFuchsia).rgb();
        colours[1] = render::windowsColor(kFirstMarkColour).rgb();
        colours[2] = render::windowsColor(kSecondMarkColour).rgb();
    }
    const bool drawLines = !invisible && p;
    runColour_ = colours[0];
    int colourNow = 0;
    const bool editorScreen = !(RenderToMetafile || RenderToValentinBitmap || LaserJobActive ||
                                RenderToMarkerBitmap || MatrixPreviewOnScreen);
    const bool frameMoves = editorScreen && isTextBlock(o);
    bool frameCase = false;

    // 3. Preview targets leave out the source contour before a corrected path.
    int first = 1;
    if (layoutTurn && o.CorrectionMark >= 0) first = o.CorrectionMark + 2;

    // Page size for the layout turn.
    int32_t pageWidth = 0, pageHeight = 0;
    if (turnForPage) {
        if (CurrentCanvasRole == TCanvasRole::FullScreenPreview || !render::renderHooks().matrixPageSize) {
            if (const TQVObject* plate = CurrentJob->PlateObject()) {
                pageWidth = plate->Width;
                pageHeight = plate->Height;
            }
        } else {
            const QSize page = render::renderHooks().matrixPageSize();
            pageWidth = page.width();
            pageHeight = page.height();
        }
    }

    const double scale = ScreenFactors ? ScreenFactors->Scale : 0.0;
    const int32_t originX = ScreenFactors ? ScreenFactors->OffsetX : 0;
    const int32_t originY = ScreenFactors ? ScreenFactors->OffsetY : 0;
    if (keepFill && first <= n) fill_.reserve(size_t(n - first + 1));
    int32_t left = 0, right = 0, top = 0, bottom = 0;

    const auto place = [&](const TPolyPoint& pt, int32_t& x, int32_t& y) {
        x = pt.X;
        y = pt.Y;
        if (scaleCharacter) {
            x = core::roundHalfEven(ObjectScaleX * (double(x) - o.BoxLeft) + o.BoxLeft);
            y = core::roundHalfEven(ObjectScaleY * (double(y) - o.BoxTop) + o.BoxTop);
        }
    };
    const auto widen = [&](bool firstPoint, int32_t x, int32_t y) {
        if (firstPoint) {
            left = right = x;
            top = bottom = y;
        } else {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    };

    if (!toScreenPoints && !hasMarks && !turnForPage && !ownTurnOn_ && chain_.empty() && !groupTurnOn_) {
        // Nothing drawn and nothing turns, but a scale that is not finite: point by point.
        for (int i = first; i <= n; ++i) {
            int32_t x, y;
            place(pts[size_t(i - 1)], x, y);
            widen(i == first, x, y);
        }
    } else if (drawLines && !keepFill && !frameMoves && !hasMarks && !turnForPage && !ownTurnOn_ &&
               chain_.empty() && !groupTurnOn_) {
        // Most outlines of every repaint: drawn in one colour, nothing turns
        // or fills them. Each pen-up point starts a new line.
        for (int i = first; i <= n; ++i) {
            const TPolyPoint& pt = pts[size_t(i - 1)];
            int32_t x, y;
            place(pt, x, y);
            const QPoint sp = toScreenPoint(x, y, scale) + QPoint(originX, originY);
            const bool firstPoint = i == first;
            if (firstPoint || pt.Pen == 0) {
                flushRun();
                run_.clear();
            }
            run_.push_back(sp);
            widen(firstPoint, x, y);
        }
    } else {
        QPoint penPos;
        for (int i = first; i <= n; ++i) {
            if (hasMarks) {
                int want = 0;
                if (o.CorrectionMark >= 0 && i - 1 > o.CorrectionMark) want = 1;
                if (o.FillMark >= 0 && i - 1 > o.FillMark) want = 2;
                if (want != colourNow) {
                    if (drawLines) flushRun();
                    colourNow = want;
                    runColour_ = colours[want];
                }
            }
            const TPolyPoint& pt = pts[size_t(i - 1)];
            int32_t x, y;
            place(pt, x, y);
            if (ownTurnOn_) ownTurn_.apply(x, y);
            for (const Turn& t : chain_)
                t.apply(x, y);
            if (groupTurnOn_) groupTurn_.apply(x, y);

            if (turnForPage) {
                switch (layoutType) {
                case 1:
                    x = pageWidth - x;
                    break;
                case 2:
                    y = pageHeight - y;
                    break;
                case 3: {
                    const int32_t ox = x;
                    x = y;
                    y = pageHeight - ox;
                    break;
                }
                case 4:
                    x = pageWidth - x;
                    y = pageHeight - y;
                    break;
                case 5: {
                    const int32_t ox = x;
                    x = pageWidth - y;
                    y = ox;
                    break;
                }
                default:
                    break;
                }
            }

            const bool firstPoint = i == first;
            if (toScreenPoints) {
                const QPoint sp(toScreen(x, scale) + originX, toScreen(y, scale) + originY);
                if (!firstPoint && pt.Pen != 0) {
                    if (drawLines) run_.push_back(sp);
                    if (keepFill) {
                        fill_.push_back(sp);
                        ++currentLength;
                    }
                } else {
                    if (drawLines) flushRun();
                    if (frameMoves && !firstPoint) {
                        // A side of the text frame that is not engraved shows dashed.
                        if (p && !invisible) {
                            p->setPen(QPen(render::windowsColor(render::renderOptions().programColor), 1,
                                           Qt::DashLine));
                            p->drawLine(penPos, sp);
                        }
                        if (keepFill) {
                            fill_.push_back(sp);
                            ++currentLength;
                        }
                        contourCount = 1;
                        frameCase = true;
                    }
                    run_.clear();
                    if (drawLines) run_.push_back(sp);
                    if (keepFill && !firstPoint && contourCount > contourIndex) {
                        contourLengths_.push_back(currentLength);
                        ++contourIndex;
                        currentLength = 0;
                    }
                }
                penPos = sp;
            }

            widen(firstPoint, x, y);
        }
    }
    if (drawLines) flushRun();
    run_.clear();
    if (first <= n) {
        o.OuterLeft = left;
        o.OuterRight = right;
        o.OuterTop = top;
        o.OuterBottom = bottom;
    }

    // 5. The last contour; a text frame fills the inside of its four corners.
    if (keepFill) {
        contourLengths_.push_back(currentLength);
        if (frameCase && fill_.size() >= 4) {
            int minX = fill_[0].x(), maxX = minX, minY = fill_[0].y(), maxY = minY;
            for (int k = 1; k < 4; ++k) {
                minX = std::min(minX, fill_[size_t(k)].x());
                maxX = std::max(maxX, fill_[size_t(k)].x());
                minY = std::min(minY, fill_[size_t(k)].y());
                maxY = std::max(maxY, fill_[size_t(k)].y());
            }
            fill_.resize(4);
            for (QPoint& q : fill_) {
                q.rx() += q.x() == maxX ? -1 : (q.x() == minX ? 1 : 0);
                q.ry() += q.y() == minY ? 1 : (q.y() == maxY ? -1 : 0);
            }
            contourLengths_.assign(1, 4);
        }
    }
}
