#include "ui/surface/Weld.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/ObjectTransforms.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/ProgressService.h"

namespace {

enum : uint32_t { kTextWeld = 41324 };

using WorkList = std::vector<TPolyPointX>;

bool isOutline(const TQVObject& o) {
    const bool kind =
        o.Kind == qokPolyline || o.Kind == qokEllipse || o.Kind == qokCharacter || o.Kind == qokRectangle;
    return kind && o.PointCount() >= 3;
}

// Members of a group whose group object is still there belong to it (a
// variable text, a barcode, a user group) and are left alone.
bool belongsToKeptGroup(const TQVObject& o) {
    return o.GroupId != 0 && o.Kind != qokTextBlock && FindGroupTextBlock(o.GroupId) != nullptr;
}

bool takesPart(const TQVObject& o) {
    return o.Selected && isOutline(o) && !belongsToKeptGroup(o);
}

bool isFixedTextBlock(const TQVObject& o) {
    return o.Kind == qokTextBlock && (o.FlagSet & TextFlag) && !(o.FlagSet & VariableTextFlag) &&
           o.Part->FontKind != 2 && o.UserGroup == 0;
}

bool within(double v, double a, double b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

int64_t lo(int32_t a, int32_t b) {
    return std::min(a, b);
}
int64_t hi(int32_t a, int32_t b) {
    return std::max(a, b);
}

// A corner of the candidate's outer box lies in the object's box, borders
// included. Outlines that cross without such a corner (a "+") are no pair.
bool cornerInside(const TQVObject& object, const TQVObject& candidate) {
    const int32_t xs[] = {candidate.OuterLeft, candidate.OuterRight};
    const int32_t ys[] = {candidate.OuterTop, candidate.OuterBottom};
    for (int32_t y : ys)
        for (int32_t x : xs)
            if (x >= lo(object.BoxLeft, object.BoxRight) && x <= hi(object.BoxLeft, object.BoxRight) &&
                y >= lo(object.BoxTop, object.BoxBottom) && y <= hi(object.BoxTop, object.BoxBottom))
                return true;
    return false;
}

bool segmentMeetsBox(const TPolyPoint& s, const TPolyPoint& e, const TQVObject& other) {
    return lo(s.X, e.X) <= hi(other.OuterLeft, other.OuterRight) &&
           hi(s.X, e.X) >= lo(other.OuterLeft, other.OuterRight) &&
           lo(s.Y, e.Y) <= hi(other.OuterTop, other.OuterBottom) &&
           hi(s.Y, e.Y) >= lo(other.OuterTop, other.OuterBottom);
}

uint8_t outsideState(const TPolyPoint& p, const TQVObject& other) {
    return CountCrossings(p.X, p.Y, other) % 2 == 0 ? 1 : 0;
}

TPolyPointX work(int32_t x, int32_t y, uint8_t flag) {
    return TPolyPointX{x, y, flag, 0};
}

TPolyPointX work(const TPolyPoint& p, uint8_t flag) {
    return work(p.X, p.Y, flag);
}

int32_t rounded(double v) {
    return core::roundHalfEven(v);
}

// One outline walked against the other: its points with the crossings put in
// and each point's flag saying whether the piece arriving there lies outside.
// first: the first outline of the pair, whose collinear runs are cut short.
WorkList walkAgainst(const TQVObject& own, const TQVObject& other, bool first) {
    WorkList list;
    const std::vector<TPolyPoint>& pts = own.Points;
    const std::vector<TPolyPoint>& theirs = other.Points;
    list.push_back(work(pts[0], 0));
    uint8_t state = outsideState(pts[0], other);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const TPolyPoint& s = pts[i];
        const TPolyPoint& e = pts[i + 1];
        if (e.Pen == 0) {
            list.push_back(work(e, 0));
            state = outsideState(e, other);
            continue;
        }
        if (!segmentMeetsBox(s, e, other)) {
            list.push_back(work(e, 1));
            state = 1;
            continue;
        }
        WorkList found;
        bool startHit = false, endHit = false, collinear = false;
        int previous = -1;
        double x = std::numeric_limits<double>::quiet_NaN(), y = x;
        for (size_t k = 1; k < theirs.size(); ++k) {
            if (theirs[k].Pen != 1) continue;
            const QPoint q1(theirs[k - 1].X, theirs[k - 1].Y), q2(theirs[k].X, theirs[k].Y);
            const int r = SegmentIntersection(QPoint(s.X, s.Y), QPoint(e.X, e.Y), q1, q2, x, y);
            if (r == 2 && previous == 1 && startHit) state ^= 1;
            if (x == s.X && y == s.Y) startHit = true;
            if (x == e.X && y == e.Y) endHit = true;
            previous = r;
            if (r == 1) {
                const TPolyPointX p = work(rounded(x), rounded(y), state);
                if (first || !(p.X == q2.x() && p.Y == q2.y())) found.push_back(p);
            }
            if (r == 2 && first) {
                found.clear();
                collinear = true;
                break;
            }
        }
        if (startHit && endHit) {
            list.push_back(work(e, 0));
            state = outsideState(e, other);
        } else {
            const QPoint reference(s.X, s.Y);
            std::stable_sort(found.begin(), found.end(), [&](const TPolyPointX& a, const TPolyPointX& b) {
                return CompareWeldDistance(a, b, reference) < 0;
            });
            for (TPolyPointX p : found) {
                p.Flag = state;
                list.push_back(p);
                state ^= 1;
            }
        }
        if (first && collinear && state == 0) {
            list.push_back(work(rounded(x), rounded(y), 0));
            list.push_back(work(e, 1));
        } else {
            list.push_back(work(e, state));
        }
    }
    return list;
}

// The kept runs of a walk list.
void cutIntoPieces(const WorkList& list, std::vector<WorkList>& pieces) {
    for (size_t j = 0; j < list.size(); ++j) {
        TPolyPointX p = list[j];
        if (p.Flag == 0) {
            if (j + 1 == list.size()) break;
            if (list[j + 1].Flag == 0) continue;
            p.Flag = 1;
            pieces.push_back({p});
        } else if (!pieces.empty()) {
            pieces.back().push_back(p);
        }
    }
}

bool samePlace(const TPolyPointX& a, const TPolyPointX& b) {
    return a.X == b.X && a.Y == b.Y;
}

void appendPoint(WorkList& result, const TPolyPointX& p) {
    // A point on the place of the one before adds only a segment of no length.
    if (!result.empty() && samePlace(result.back(), p)) return;
    result.push_back(p);
}

// Joins the pieces end to end; a piece that continues none starts a new closed part.
WorkList stitch(std::vector<WorkList> pieces) {
    WorkList result;
    if (pieces.empty()) return result;
    result = pieces.front();
    result.front().Flag = 0;
    pieces.erase(pieces.begin());
    while (!pieces.empty()) {
        const TPolyPointX end = result.back();
        bool joined = false;
        for (size_t k = 0; k < pieces.size() && !joined; ++k) {
            const WorkList& piece = pieces[k];
            if (samePlace(piece.front(), end)) {
                for (size_t j = 1; j < piece.size(); ++j)
                    appendPoint(result, piece[j]);
                joined = true;
            } else if (samePlace(piece.back(), end)) {
                for (size_t j = piece.size() - 1; j-- > 0;)
                    appendPoint(result, piece[j]);
                joined = true;
            }
            if (joined) pieces.erase(pieces.begin() + ptrdiff_t(k));
        }
        if (joined) continue;
        WorkList piece = pieces.front();
        pieces.erase(pieces.begin());
        piece.front().Flag = 0;
        for (const TPolyPointX& p : piece)
            result.push_back(p);
    }
    return result;
}

} // namespace

int SegmentIntersection(QPoint p1, QPoint p2, QPoint q1, QPoint q2, double& x, double& y) {
    const bool pVertical = p1.x() == p2.x();
    const bool qVertical = q1.x() == q2.x();
    auto line = [](QPoint a, QPoint b, double& m, double& c) {
        m = (double(b.y()) - a.y()) / (double(b.x()) - a.x());
        c = a.y() - a.x() * m;
    };
    if (!pVertical && !qVertical) {
        double mP, bP, mQ, bQ;
        line(p1, p2, mP, bP);
        line(q1, q2, mQ, bQ);
        if (mP != mQ) {
            x = (bQ - bP) / (mP - mQ);
            y = mP * x + bP;
            return within(x, p1.x(), p2.x()) && within(x, q1.x(), q2.x()) ? 1 : 0;
        }
        if (bP != bQ) return 0;
        const bool touch = within(p1.x(), q1.x(), q2.x()) || within(p2.x(), q1.x(), q2.x()) ||
                           within(q1.x(), p1.x(), p2.x()) || within(q2.x(), p1.x(), p2.x());
        if (!touch) return 0;
        x = q2.x();
        y = q2.y();
        return 2;
    }
    if (pVertical && !qVertical) {
        if (!within(p1.x(), q1.x(), q2.x())) return 0;
        double mQ, bQ;
        line(q1, q2, mQ, bQ);
        x = p1.x();
        y = mQ * x + bQ;
        return within(y, p1.y(), p2.y()) ? 1 : 0;
    }
    if (qVertical && !pVertical) {
        if (!within(q1.x(), p1.x(), p2.x())) return 0;
        double mP, bP;
        line(p1, p2, mP, bP);
        x = q1.x();
        y = mP * x + bP;
        return within(y, q1.y(), q2.y()) ? 1 : 0;
    }
    const bool overlap = within(p1.y(), q1.y(), q2.y()) || within(p2.y(), q1.y(), q2.y()) ||
                         within(q1.y(), p1.y(), p2.y()) || within(q2.y(), p1.y(), p2.y());
    return p1.x() == q2.x() && overlap ? 2 : 0;
}

int CountCrossings(int32_t px, int32_t py, const TQVObject& object) {
    const std::vector<TPolyPoint>& pts = object.Points;
    const size_t n = pts.size();
    int count = 0;
    size_t s = 0; // start of the current closed part
    for (size_t i = 1; i < n; ++i) {
        const TPolyPoint& p0 = pts[i - 1];
        const TPolyPoint& p1 = pts[i];
        if (p0.Pen == 0) s = i - 1;
        if (p1.Pen != 1 || py < std::min(p0.Y, p1.Y) || py > std::max(p0.Y, p1.Y)) continue;
        const double xAt = p1.Y == p0.Y
                               ? double(p0.X)
                               : p0.X + (double(py) - p0.Y) * (double(p1.X) - p0.X) / (double(p1.Y) - p0.Y);
        if (xAt < px) continue;
        size_t following = i + 1;
        bool wrapped = false;
        // The closing vertex continues into the part's first segment.
        if ((following >= n || pts[following].Pen == 0) && py == p1.Y) {
            following = s + 1;
            wrapped = true;
        }
        if (py != p1.Y) {
            ++count;
            continue;
        }
        int32_t followingY = following < n ? pts[following].Y : py;
        if (followingY == py) {
            const size_t after = wrapped ? s + 2 : i + 2;
            if (after < n) followingY = pts[after].Y;
        }
        const int32_t previousY = p0.Y;
        const bool sameSide = (previousY < py && followingY < py) || (previousY > py && followingY > py);
        count += sameSide ? 1 : 2;
    }
    return count;
}

int CompareWeldDistance(const TPolyPointX& a, const TPolyPointX& b, QPoint reference) {
    auto squared = [&](const TPolyPointX& p) {
        const __int128 dx = int64_t(p.X) - reference.x();
        const __int128 dy = int64_t(p.Y) - reference.y();
        return dx * dx + dy * dy;
    };
    const __int128 da = squared(a), db = squared(b);
    return da < db ? -1 : (da > db ? 1 : 0);
}

void WeldPair(int a, int b) {
    if (!CurrentJob || a == b) return;
    const TQVObject& first = *CurrentJob->Items(a);
    const TQVObject& second = *CurrentJob->Items(b);
    std::vector<WorkList> pieces;
    cutIntoPieces(walkAgainst(first, second, true), pieces);
    cutIntoPieces(walkAgainst(second, first, false), pieces);
    const WorkList result = stitch(std::move(pieces));

    auto made = std::make_unique<TQVObject>();
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, made.get());
    TQVObject& o = *made;
    o.Kind = qokPolyline;
    o.Selected = 1;
    o.GroupId = 0;
    o.GroupHistory.clear();
    o.Points.clear();
    o.CorrectionMark = o.FillMark = -1;
    for (const TPolyPointX& p : result)
        o.AddPoint(p.X, p.Y, p.Flag);
    if (!result.empty()) {
        int32_t left = result[0].X, right = left, top = result[0].Y, bottom = top;
        for (const TPolyPointX& p : result) {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
        o.BoxLeft = o.OuterLeft = left;
        o.BoxRight = o.OuterRight = right;
        o.BoxTop = o.OuterTop = top;
        o.BoxBottom = o.OuterBottom = bottom;
        o.Width = right - left;
        o.Height = bottom - top;
        o.UpdateAnchor();
    }
    CurrentJob->DeleteObject(std::max(a, b));
    CurrentJob->DeleteObject(std::min(a, b));
    const int at = std::min(a, b);
    if (at >= CurrentJob->Count())
        CurrentJob->AddObject(std::move(made));
    else
        CurrentJob->InsertObject(at, std::move(made));
}

bool WeldSelected() {
    if (!CurrentJob) return false;
    int count = 0;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (!o.Selected) continue;
        if (isFixedTextBlock(o)) {
            // Its letters stay and are welded instead.
            CurrentJob->DeleteObject(i--);
            continue;
        }
    }
    CurrentJob->GroupKeysChanged();
    // What the weld leaves alone leaves the selection, so that nothing after it changes it either.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject& o = *CurrentJob->Items(i);
        if (o.Kind == qokTextBlock || belongsToKeptGroup(o)) o.Selected = 0;
        if (o.Selected) ++count;
    }
    if (count == 0) return false;

    platform::ProgressScope progress(GetLanguageText(kTextWeld), QStringLiteral(" "), 1, count, false);
    int idx = 1;
    while (idx < CurrentJob->Count()) {
        const TQVObject& o = *CurrentJob->Items(idx);
        int partner = 0;
        if (takesPart(o)) {
            for (int k = 1; k < CurrentJob->Count() && partner == 0; ++k) {
                const TQVObject& candidate = *CurrentJob->Items(k);
                if (k != idx && takesPart(candidate) && cornerInside(o, candidate)) partner = k;
            }
        }
        if (partner == 0) {
            ++idx;
            continue;
        }
        WeldPair(idx, partner);
        progress.step();
        idx = 1;
    }
    return true;
}
