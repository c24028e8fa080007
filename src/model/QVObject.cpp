/*
 * Builds drawing objects, guards their 1-based text lines and points, keeps the box and the
 * reference point in step, and carries points through rotation, slant and group transforms into
 * job coordinates. New objects start on shared records, and a write goes through Part.edit(), so
 * index checks come before it. The box and the reference point derive from one another: after the
 * points change, the box is measured and the reference point follows; after the reference point or
 * size changes, the box is laid out again around it. World points are computed on request from the
 * stored points, which stay unturned, with group angles looked up through CurrentJob.
 */
#include "model/QVObject.h"

#include <QVarLengthArray>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <type_traits>

#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"

// A copy moves the plain fields as one block.
static_assert(std::is_trivially_copyable_v<model::ObjectFields>);

namespace {

// Radians in a tenth of a degree: a stored angle of 900 gives pi / 2, a quarter turn.
constexpr double kTenthDegree = std::numbers::pi / 1800.0;

// Centre and angles, in radians, of one ancestor group, gathered before the point is moved.
struct ParentTransform {
    int32_t cx;
    int32_t cy;
    double rotation;
    double slant;
};

} // namespace

TEngraveParameters model::zeroEngraveParameters() {
    // Every new object takes these: made once.
    static const TEngraveParameters zero = [] {
        TEngraveParameters p;
        for (int i = 0; i < TEngraveParameters::kFieldCount; ++i)
            p.setField(i, 0);
        p.MatrixFlag = 0;
        p.StartPoint = 0;
        return p;
    }();
    return zero;
}

TQVObject* model::groupObjectByKey(const TQVJob& job, int32_t groupId) {
    return job.GroupBlock(groupId);
}

void model::groupTransformOf(const TQVObject& g, int32_t& centerX, int32_t& centerY, double& slant,
                             double& rotation) {
    // A block set on a text circle turns about the circle's centre, a straight one about its
    // reference point.
    if (g.Part->Radius != 0) {
        centerX = g.CircleCenterX;
        centerY = g.CircleCenterY;
    } else {
        centerX = g.ReferenceX;
        centerY = g.ReferenceY;
    }
    rotation = g.Rotation * kTenthDegree;
    slant = g.Slant * kTenthDegree;
    // Mirroring is expressed as angles. In RotatePoint a slant of pi flips a point top to bottom
    // about the centre, and a further half turn makes that a left-right flip: offset (10, 5)
    // becomes (10, -5), then (-10, 5). With both bits set the slants add up to a full turn and
    // only the half turn remains.
    if (g.MirrorBits & 1) {
        rotation += std::numbers::pi;
        slant += std::numbers::pi;
    }
    if (g.MirrorBits & 2) slant += std::numbers::pi;
}

namespace {

// New objects share one copy of the default barcode settings while those stay
// the same; an object that changes its own gets a copy then.
const core::SharedPart<model::BarcodeControlSettings>& defaultBarcodeShare() {
    // One record per thread, so comparing and replacing it needs no lock against other threads
    // building objects.
    thread_local core::SharedPart<model::BarcodeControlSettings> held;
    if (!(held == DefaultBarcode)) held = DefaultBarcode;
    return held;
}

// Every new object starts on one record of zero engraving parameters.
const core::SharedPart<TEngraveParameters>& zeroParametersShare() {
    static const core::SharedPart<TEngraveParameters> zero(model::zeroEngraveParameters());
    return zero;
}

// New objects share one rare-field part while the divider option stays the same.
const core::SharedPart<model::ObjectPart>& defaultPartShare() {
    thread_local core::SharedPart<model::ObjectPart> held;
    const QString divider = model::optionDivString();
    // Edited only when the divider differs, as an edit parts this record from the objects already
    // made from it; those keep their old divider.
    if (held->SeparatorString != divider) held.edit().SeparatorString = divider;
    return held;
}

} // namespace

TQVObject::TQVObject()
    : EngravingParameters(zeroParametersShare()), Barcode(defaultBarcodeShare()), Part(defaultPartShare()) {}

// --- Text lines ---

int TQVObject::checkedLine(int i) const {
    if (i < 1 || i > Part->Lines.size()) throw std::out_of_range("line index out of range");
    return i - 1;
}

void TQVObject::AddLine(const QString& text) {
    Part.edit().Lines.append(text);
}

void TQVObject::SetLine(int i, const QString& text) {
    // The index is checked before edit(), so a bad one throws while the part is still shared and
    // unchanged.
    const int k = checkedLine(i);
    Part.edit().Lines[k] = text;
}

QString TQVObject::GetLine(int i) const {
    return Part->Lines.at(checkedLine(i));
}

void TQVObject::AddLineCopies(int32_t n) {
    Part.edit().LineCopies.append(QString::number(n));
}

void TQVObject::SetLineCopies(int i, int32_t n) {
    // Checked against the copy counts, not the text lines: the two lists can differ in length.
    if (i < 1 || i > Part->LineCopies.size()) throw std::out_of_range("copy-count index out of range");
    Part.edit().LineCopies[i - 1] = QString::number(n);
}

int32_t TQVObject::GetLineCopies(int i) const {
    if (i < 1 || i > Part->LineCopies.size()) throw std::out_of_range("copy-count index out of range");
    bool ok = false;
    // Read once per plate of a matrix: the view trims without a copy.
    int32_t n = QStringView(Part->LineCopies.at(i - 1)).trimmed().toInt(&ok);
    // Text such as "12.5", an empty entry or a number beyond 32 bits fails to convert and counts
    // as 0.
    return ok ? n : 0;
}

void TQVObject::DeleteLine(int i) {
    int k = checkedLine(i);
    model::ObjectPart& part = Part.edit();
    if (k < part.LineCopies.size()) part.LineCopies.removeAt(k);
    part.Lines.removeAt(k);
}

// --- Points ---

int TQVObject::checkedPoint(int i) const {
    if (i < 1 || i > PointCount()) throw std::out_of_range("point index out of range");
    return i - 1;
}

void TQVObject::GetPoint(int i, int32_t& x, int32_t& y, uint8_t& pen) const {
    const TPolyPoint& p = Points[checkedPoint(i)];
    x = p.X;
    y = p.Y;
    pen = p.Pen;
}

const TPolyPoint& TQVObject::GetPoint(int i) const {
    return Points[checkedPoint(i)];
}

void TQVObject::SetPoint(int i, int32_t x, int32_t y, uint8_t pen) {
    Points[checkedPoint(i)] = {x, y, pen};
}

void TQVObject::MovePoint(int i, int32_t a, int32_t b, bool relative) {
    TPolyPoint& p = Points[checkedPoint(i)];
    if (relative) {
        p.X += a;
        p.Y += b;
    } else {
        p.X = a;
        p.Y = b;
    }
}

void TQVObject::TruncatePoints() {
    // The correction mark wins when both are set; the fill mark counts only without it.
    int32_t m = CorrectionMark >= 0 ? CorrectionMark : FillMark;
    // A mark is the 0-based index of the last point to keep, so mark 3 leaves four points. The
    // size test keeps resize from adding blank points when the list is already shorter.
    if (m >= 0 && Points.size() > static_cast<size_t>(m) + 1) Points.resize(static_cast<size_t>(m) + 1);
    CorrectionMark = -1;
    FillMark = -1;
}

void TQVObject::UpdateBoxFromPoints() {
    if (Points.empty()) return;
    // Starts from the first point rather than zero, which would stretch the box to the origin. The
    // result has left <= right and top <= bottom, so an earlier mirrored box is not kept.
    BoxLeft = BoxRight = Points.front().X;
    BoxTop = BoxBottom = Points.front().Y;
    for (const TPolyPoint& p : Points) {
        if (p.X > BoxRight) BoxRight = p.X;
        if (p.X < BoxLeft) BoxLeft = p.X;
        if (p.Y > BoxBottom) BoxBottom = p.Y;
        if (p.Y < BoxTop) BoxTop = p.Y;
    }
    Width = BoxRight - BoxLeft;
    Height = BoxBottom - BoxTop;
    UpdateAnchor();
}

// --- Reference point and box ---

void TQVObject::UpdateAnchor() {
    const int k = ReferenceKind;
    // Any other kind, including the default 0, leaves the reference point where it is.
    if (k < 1 || k > 9) return;
    // The nine kinds form a 3 by 3 grid: the remainder gives the column, the quotient the row.
    // Kind 6 gives column 2 and row 1, the middle of the right side.
    switch ((k - 1) % 3) {
    case 0:
        ReferenceX = BoxLeft;
        break;
    case 1:
        // The difference is taken in 64 bits, since two far-apart 32-bit edges can overflow it.
        ReferenceX = BoxLeft + static_cast<int32_t>(core::half(int64_t(BoxRight) - BoxLeft));
        break;
    default:
        ReferenceX = BoxRight;
        break;
    }
    switch ((k - 1) / 3) {
    case 0:
        ReferenceY = BoxTop;
        break;
    case 1:
        ReferenceY = BoxTop + static_cast<int32_t>(core::half(int64_t(BoxBottom) - BoxTop));
        break;
    default:
        ReferenceY = BoxBottom;
        break;
    }
}

void TQVObject::UpdateBoxFromAnchor() {
    const int k = ReferenceKind;
    if (k < 1 || k > 9) return;
    // Read before the switches overwrite the box. The box is laid out unmirrored from Width and
    // Height, then the edges are swapped back at the end.
    const bool mirroredX = BoxRight < BoxLeft;
    const bool mirroredY = BoxBottom < BoxTop;
    switch ((k - 1) % 3) {
    case 0:
        BoxLeft = ReferenceX;
        BoxRight = BoxLeft + Width;
        break;
    case 1:
        // Only the left edge is rounded and the right one follows from Width, so the size stays
        // exact. Reference 100 and width 5 give 97.5, rounded to 98, and a right edge of 103.
        BoxLeft = core::roundHalfEven(ReferenceX - Width / 2.0);
        BoxRight = BoxLeft + Width;
        break;
    default:
        BoxRight = ReferenceX;
        BoxLeft = ReferenceX - Width;
        break;
    }
    switch ((k - 1) / 3) {
    case 0:
        BoxTop = ReferenceY;
        BoxBottom = BoxTop + Height;
        break;
    case 1:
        BoxTop = core::roundHalfEven(ReferenceY - Height / 2.0);
        BoxBottom = BoxTop + Height;
        break;
    default:
        BoxBottom = ReferenceY;
        BoxTop = ReferenceY - Height;
        break;
    }
    if (mirroredX) std::swap(BoxLeft, BoxRight);
    if (mirroredY) std::swap(BoxTop, BoxBottom);
}

// --- World points ---

void RotatePoint(int32_t& x, int32_t& y, int32_t cx, int32_t cy, double rotation, double slant) {
    // Positive above the centre, as y grows downwards; points level with the centre are not moved
    // by the slant.
    const double dy = double(cy) - y;
    // 64 bits: a slanted point far out may leave the 32-bit range before it turns back.
    const int64_t x1 = int64_t(x) + core::roundHalfEven(std::sin(slant) * dy);
    // The slant also pulls the point towards the centre's height, so an upright stroke keeps its
    // length. A point 100 above the centre slanted by 30 degrees moves 50 sideways and 13 down.
    const int64_t y1 = int64_t(y) + core::roundHalfEven((1.0 - std::cos(slant)) * dy);
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    // Both results come from x1 and y1, so storing x does not disturb y. Positive angles turn
    // counter-clockwise on screen: at 90 degrees a point 100 to the right of the centre lands 100
    // above it.
    x = core::roundHalfEven(cx + c * (double(x1) - cx) + s * (double(y1) - cy));
    y = core::roundHalfEven(cy - s * (double(x1) - cx) + c * (double(y1) - cy));
}

bool TQVObject::GetGroupTransform(int32_t groupId, int32_t& centerX, int32_t& centerY, double& slant,
                                  double& rotation) const {
    if (!CurrentJob) return false;
    const TQVObject* g = CurrentJob->GroupBlock(groupId);
    if (!g) return false;
    model::groupTransformOf(*g, centerX, centerY, slant, rotation);
    return true;
}

// The order is fixed: scaling, the object's own turn, the ancestor groups, then the group in
// GroupId. Turns about different centres do not commute, so swapping steps moves the point.
void TQVObject::GetWorldPoint(int i, int32_t& x, int32_t& y, uint8_t& pen) const {
    const TPolyPoint& p = GetPoint(i);
    double r = Rotation * kTenthDegree;
    double s = Slant * kTenthDegree;
    QVarLengthArray<ParentTransform, 8> parents; // no allocation per point
    int32_t gx = 0, gy = 0;
    double groupRotation = 0.0, groupSlant = 0.0;
    bool groupFound = false;

    if (GroupId != 0) {
        // A grouped text block drops its own angles, because the lookup by GroupId finds a text
        // block with that id, which can be this one; its turn would otherwise count twice. Other
        // kinds get theirs back below.
        r = s = 0.0;
        if (Kind == qokTextBlock && (FlagSet & TextFlag) && IsNestedGroup(GroupId)) return;
        if (Kind != qokTextBlock) {
            r = Rotation * kTenthDegree;
            s = Slant * kTenthDegree;
        }
        auto addParent = [&](int32_t id) {
            if (!CurrentJob) return;
            if (const TQVObject* g = model::groupObjectByKey(*CurrentJob, id))
                parents.push_back(
                    {g->ReferenceX, g->ReferenceY, g->Rotation * kTenthDegree, g->Slant * kTenthDegree});
        };
        // The oldest history entry applies to characters only. With history 7, 3 a character
        // passes through groups 7 and 3, a polyline through 3 alone; ids without a group object
        // are skipped.
        if (Kind == qokCharacter && !GroupHistory.empty()) addParent(GroupHistory.front().GroupId);
        for (size_t k = 1; k < GroupHistory.size(); ++k)
            addParent(GroupHistory[k].GroupId);
        groupFound = GetGroupTransform(GroupId, gx, gy, groupSlant, groupRotation);
        // Text on a circle takes only the group's rotation; this also drops the half turns that
        // mirroring put into the slant.
        if (Kind == qokTextBlock && Part->Radius != 0) groupSlant = 0.0;
    }

    int32_t px = p.X, py = p.Y;
    // Engraving-font letters are scaled from the box's top left corner before any turn, while the
    // point is still in the box's unturned coordinates. With BoxLeft 1000 and ScaleX 1.5, x 1200
    // becomes 1300.
    if (Kind == qokCharacter && TrueType == 0) {
        px = core::roundHalfEven((double(px) - BoxLeft) * ScaleX + BoxLeft);
        py = core::roundHalfEven((double(py) - BoxTop) * ScaleY + BoxTop);
    }
    if (r != 0.0 || s != 0.0) RotatePoint(px, py, ReferenceX, ReferenceY, r, s);
    for (const ParentTransform& t : parents)
        RotatePoint(px, py, t.cx, t.cy, t.rotation, t.slant);
    if (GroupId != 0 && groupFound && (groupRotation != 0.0 || groupSlant != 0.0))
        RotatePoint(px, py, gx, gy, groupRotation, groupSlant);
    x = px;
    y = py;
    pen = p.Pen;
}

// Skips the group history and uses its own scaling and rounding, so its results can differ
// slightly from GetWorldPoint and the two should not be mixed within one outline.
bool TQVObject::GetGroupPoint(int i, int32_t& x, int32_t& y, uint8_t& pen) const {
    const TPolyPoint& p = GetPoint(i);
    double r = Rotation * kTenthDegree;
    double s = Slant * kTenthDegree;
    // Inside a group only objects flagged as text or variable text keep their own angles; the rest
    // are turned by the group alone.
    if (GroupId != 0 && !(FlagSet & (VariableTextFlag | TextFlag))) r = s = 0.0;
    int32_t gx = 0, gy = 0;
    double groupRotation = 0.0, groupSlant = 0.0;
    const bool groupFound = GroupId != 0 && GetGroupTransform(GroupId, gx, gy, groupSlant, groupRotation);
    if (Kind == qokTextBlock && Part->Radius != 0) groupSlant = 0.0;

    // Slant truncated, rotation rounded, as the cheap path always did.
    auto turn = [](int32_t& px, int32_t& py, int32_t cx, int32_t cy, double rot, double sl) {
        const double dy = double(cy) - py;
        // For a point 120 above the centre and a slant of 10 degrees the shift is 20.84: 20 here,
        // 21 in RotatePoint.
        const int32_t x1 = px + core::truncToInt(std::sin(sl) * dy);
        const int32_t y1 = py + core::truncToInt((1.0 - std::cos(sl)) * dy);
        const double c = std::cos(rot);
        const double sn = std::sin(rot);
        px = core::roundHalfEven(cx + c * (double(x1) - cx) + sn * (double(y1) - cy));
        py = core::roundHalfEven(cy - sn * (double(x1) - cx) + c * (double(y1) - cy));
    };

    int32_t px = p.X, py = p.Y;
    if (Kind == qokCharacter && TrueType == 0)
        px = core::truncToInt((double(px) - OuterLeft) * ScaleX + OuterLeft);
    // Runs even for zero angles, which leave the point unchanged.
    turn(px, py, ReferenceX, ReferenceY, r, s);
    if (groupFound) turn(px, py, gx, gy, groupRotation, groupSlant);
    x = px;
    y = py;
    pen = p.Pen;
    return pen != 0;
}
