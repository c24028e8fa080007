/*
 * Turns clicks, rubber bands and group ids into Selected flags on the job's objects, then derives
 * a box in world units and nine grips in screen pixels. The box serves both ways: SelectAtPoint
 * and SelectInRect read it as the place to search and afterwards leave the extent of what they
 * found in it. Group selection follows group histories inwards, so that a click on one member
 * takes the nested groups as well. PlaceHandles has to run after the box changes, because HitTest
 * checks the stored grip positions before it checks the box.
 */
#include "model/MarkObj.h"

#include <QPainter>
#include <algorithm>

#include "core/Rounding.h"
#include "model/GroupHelpers.h"
#include "model/MarkObjScan.h"
#include "model/ScreenFactors.h"
#include "model/SelectionServices.h"

using model::selectionEngineHooks;
using model::selectionServices;
using namespace model::selection;

namespace model::selection {

// Anchors 1 to 9 run row by row from the top left. Anchor 6 gives column 5 % 3 = 2 and row 5 / 3 =
// 1, so the right edge at half height. The sums are taken in 64 bits because two large coordinates
// could overflow 32.
void anchorOfBox(int anchor, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t& x,
                 int32_t& y) {
    const int column = (anchor - 1) % 3;
    const int row = (anchor - 1) / 3;
    x = column == 0   ? left
        : column == 1 ? static_cast<int32_t>(core::divTrunc(int64_t(left) + right, 2))
                      : right;
    y = row == 0 ? top : row == 1 ? static_cast<int32_t>(core::divTrunc(int64_t(top) + bottom, 2)) : bottom;
}

} // namespace model::selection

bool IsTextBlock(const TQVObject* object) {
    return object && object->Kind == qokTextBlock && hasTextFlags(*object);
}

// Grip i gets kind i + 3; PlaceHandles works out the grip's column and row from that kind.
TMarkObj::TMarkObj() {
    for (int i = 0; i < 9; ++i)
        Grips[static_cast<size_t>(i)] = TSelection(static_cast<uint8_t>(i + 3));
}

// The selection number is stored in GroupIndex. Numbers start again at 1 only after DeselectAll
// has reset the counter.
void TMarkObj::numberItem(TQVObject& object) {
    object.GroupIndex = ++NumberCounter;
}

void TMarkObj::widenBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    MinX = std::min(MinX, left);
    MinY = std::min(MinY, top);
    MaxX = std::max(MaxX, right);
    MaxY = std::max(MaxY, bottom);
}

// --- Selecting ---

void TMarkObj::SelectAll() {
    // Object 0 is the plate, so a count of 1 means there is nothing to select and the box stays.
    // This path gives out no selection numbers and does not move the grips.
    if (CurrentJob && CurrentJob->Count() > 1) {
        bool first = true;
        forEachObject([&](TQVObject& o) {
            o.Selected = 1;
            // The bars of a barcode block are drawn from the block itself.
            if (!first && o.Kind == qokCharacter && o.Part->FontKind == 2) return;
            if (first) {
                MinX = o.OuterLeft;
                MinY = o.OuterTop;
                MaxX = o.OuterRight;
                MaxY = o.OuterBottom;
                first = false;
            } else {
                widenBox(o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom);
            }
        });
    }
}

void TMarkObj::DeselectAll() {
    bool any = false;
    forEachSelected([&](TQVObject& o) {
        o.Selected = 0;
        any = true;
    });
    if (any) selectionServices().invalidateSurface(); // the highlight goes with the next paint
    // The box is deliberately not reset here: SelectAtPoint and SelectInRect call this first and
    // then read their click point or band from it.
    NumberCounter = 0;
    selectionServices().refreshToolPanel();
    selectionServices().clearColumnMarks();
}

void TMarkObj::SelectObject(TQVObject* object) {
    DeselectAll();
    if (!object) return;
    // The inner box is used here, while the click and band selections use the outer one.
    // Normalizing puts swapped edges in order before PlaceHandles reads them.
    NormalizeBox(object->BoxLeft, object->BoxTop, object->BoxRight, object->BoxBottom, MinX, MinY, MaxX,
                 MaxY);
    object->Selected = 1;
    numberItem(*object);
    PlaceHandles();
    selectionServices().refreshObjectSettings();
}

void TMarkObj::selectCandidateGroup(const TQVObject& candidate) {
    const bool text = hasTextFlags(candidate);
    // GroupMemberCount leaves group objects out, so a group without members is not selected, but a
    // text block without letters still can be.
    if (GroupMemberCount(candidate.GroupId) <= 0 && !text) return;
    // A text block inside another group is reached through that group only.
    if (text && IsNestedGroup(candidate.GroupId)) return;
    SelectGroupWithBox(candidate.GroupId);
}

bool TMarkObj::SelectAtPoint(bool add) {
    if (!add) DeselectAll();
    // Copied because selecting a group or object below changes the box while the scan still needs
    // the click point.
    const int32_t clickLeft = MinX, clickTop = MinY, clickRight = MaxX, clickBottom = MaxY;
    bool result = false;
    TQVObject* pick = nullptr;
    CurrentPick = nullptr;
    forEachObject([&](TQVObject& o) {
        if (!(o.OuterLeft <= clickLeft && o.OuterRight >= clickRight && o.OuterTop <= clickTop &&
              o.OuterBottom >= clickBottom))
            return;
        const bool first = pick == nullptr;
        if (!first) {
            const TQVObject& p = *CurrentPick;
            // A later object replaces the pick when it is smaller in either direction: against a
            // pick of 100 by 50, one of 120 by 40 wins by its height. This lets a small object be
            // picked through a large one around it.
            const bool smaller =
                (int64_t(o.OuterRight) - o.OuterLeft < int64_t(p.OuterRight) - p.OuterLeft) ||
                (int64_t(o.OuterBottom) - o.OuterTop < int64_t(p.OuterBottom) - p.OuterTop);
            if (!smaller) return;
            // Members of the picked group are already selected with it; going on would deselect
            // the group and select it again.
            if (o.GroupId != 0 && o.GroupId == p.GroupId) return;
            if (p.GroupId > 0)
                DeselectGroup(p.GroupId);
            else
                CurrentPick->Selected = 0;
        }
        if (o.GroupId > 0) {
            selectCandidateGroup(o);
            // selectGroup may have just set CurrentPick to a group object; on the first hit the
            // object under the point takes its place. On later hits whatever selectGroup set
            // remains.
            if (first) CurrentPick = &o;
        } else {
            o.Selected = 1;
            numberItem(o);
            // The first numbered item replaces the collapsed click point as the box; later ones
            // widen it.
            if (NumberCounter == 1) {
                MinX = o.OuterLeft;
                MinY = o.OuterTop;
                MaxX = o.OuterRight;
                MaxY = o.OuterBottom;
            } else {
                widenBox(o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom);
            }
            CurrentPick = &o;
        }
        pick = &o;
        result = true;
    });
    return result;
}

void TMarkObj::SelectInRect(bool add) {
    if (!add) DeselectAll();
    // The band as drawn; selecting a group widens the box meanwhile.
    const int32_t bandLeft = MinX, bandTop = MinY, bandRight = MaxX, bandBottom = MaxY;
    // The union is gathered apart from the box, which selectCandidateGroup may widen in between,
    // and is written back only at the end. If the band holds no object, the box is not
    // overwritten.
    bool taken = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    forEachObject([&](TQVObject& o) {
        if (!(o.OuterLeft >= bandLeft && o.OuterRight <= bandRight && o.OuterTop >= bandTop &&
              o.OuterBottom <= bandBottom))
            return;
        if (o.GroupId > 0) {
            selectCandidateGroup(o);
        } else {
            o.Selected = 1;
            numberItem(o);
        }
        int32_t l, t, r, b;
        NormalizeBox(o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom, l, t, r, b);
        if (!taken) {
            left = l;
            top = t;
            right = r;
            bottom = b;
            taken = true;
        } else {
            left = std::min(left, l);
            top = std::min(top, t);
            right = std::max(right, r);
            bottom = std::max(bottom, b);
        }
    });
    if (taken) {
        MinX = left;
        MinY = top;
        MaxX = right;
        MaxY = bottom;
    }
    selectionServices().refreshObjectSettings();
}

// Works in two passes: first the objects that carry the id, then the groups named in their
// histories. The visited list is shared by the whole recursion, so an inner group named by many
// members is taken once and a circular history ends.
void TMarkObj::selectGroup(int32_t groupId, bool withBox, std::vector<int32_t>& visited) {
    // A damaged history may lead back to a group already taken.
    if (std::find(visited.begin(), visited.end(), groupId) != visited.end()) return;
    visited.push_back(groupId);
    forEachObject([&](TQVObject& o) {
        if (o.GroupId != groupId) return;
        // Members are only marked; numbers go to the group object, so a group takes one selection
        // number however many members it has.
        if (o.Kind != qokTextBlock) {
            o.Selected = 1;
        } else if (!withBox) {
            o.Selected = 1;
            // Without the box, a group object gets a new number even if it was selected before.
            numberItem(o);
        } else if (!o.Selected) {
            // A group object already selected keeps its number. A click can reach the same group
            // through several of its members, and each would otherwise number it again.
            o.Selected = 1;
            numberItem(o);
            widenBox(o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom);
            CurrentPick = &o;
        }
    });
    // Inner groups: their members now carry this id and remember the inner one.
    forEachObject([&](TQVObject& o) {
        // If a member carries id 7 and its history names 3, the call for 7 goes on to select the
        // objects that still carry 3, such as the inner group's own object.
        if (o.GroupId != groupId || o.Kind == qokTextBlock) return;
        for (size_t k = 0; k < o.GroupHistory.size(); ++k) {
            const int32_t inner = o.GroupHistory[k].GroupId;
            if (inner != 0) selectGroup(inner, withBox, visited);
        }
    });
}

void TMarkObj::SelectGroup(int32_t groupId) {
    std::vector<int32_t> visited;
    selectGroup(groupId, false, visited);
}

void TMarkObj::SelectGroupWithBox(int32_t groupId) {
    std::vector<int32_t> visited;
    selectGroup(groupId, true, visited);
}

// Only objects carrying exactly this id are cleared. Histories are not followed, and the numbering
// and the box stay as they are.
void TMarkObj::DeselectGroup(int32_t groupId) {
    forEachObject([&](TQVObject& o) {
        if (o.GroupId == groupId) o.Selected = 0;
    });
}

// --- Questions ---

int TMarkObj::SelectedCount() const {
    int n = 0;
    forEachSelected([&](const TQVObject& o) {
        // A selected group object with five selected members counts as 1 here and as 6 in
        // SelectedObjectCount.
        if (isTopLevel(o)) ++n;
    });
    return n;
}

int TMarkObj::SelectedObjectCount() const {
    int n = 0;
    forEachSelected([&](const TQVObject&) { ++n; });
    return n;
}

bool TMarkObj::IsSingleTextBlockSelected() const {
    if (SelectedCount() != 1) return false;
    int position = 0;
    // This takes the first selected object in list order, so the answer is true only if the
    // block's object stands before its selected letters. A block with the variable-text flag alone
    // gives false.
    const TQVObject* first = SelectedObjectByNumber(1, position);
    return first && first->Kind == qokTextBlock && (first->FlagSet & TextFlag);
}

// Counts in list order and ignores the selection numbers stored in GroupIndex.
TQVObject* TMarkObj::SelectedObjectByNumber(int n, int& position) const {
    if (!CurrentJob) {
        position = 0;
        return nullptr;
    }
    int found = 0;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (o->Selected && ++found == n) {
            position = i + 1;
            return o;
        }
    }
    position = CurrentJob->Count();
    return nullptr;
}

TQVObject* TMarkObj::TextBlockByNumber(int n) const {
    if (!CurrentJob) return nullptr;
    int found = 0;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (!IsTextBlock(o)) continue;
        selectionServices().setEditedTextBlockKey(o->GroupId);
        if (++found == n) return o;
    }
    return nullptr;
}

TQVObject* TMarkObj::GroupObjectByKey(int32_t groupId) const {
    return CurrentJob ? model::groupObjectByKey(*CurrentJob, groupId) : nullptr;
}

void TMarkObj::GetFieldName(QString& name) const {
    forEachSelected([&](const TQVObject& o) { name = o.Part->FieldText; });
}

bool TMarkObj::SelectionIsText() const {
    const TQVObject* last = nullptr;
    forEachSelected([&](const TQVObject& o) { last = &o; });
    return last && (last->Kind == qokCharacter || last->Kind == qokArc || IsTextBlock(last));
}

int TMarkObj::MostCommonAnchor() const {
    // Ten entries let the reference point itself be the index; entry 0 stays unused, and values
    // outside 1 to 9 are skipped.
    std::array<int, 10> count{};
    forEachSelected([&](const TQVObject& o) {
        if (o.ReferenceKind >= 1 && o.ReferenceKind <= 9) ++count[o.ReferenceKind];
    });
    auto rowCount = [&](int row) { return count[row * 3 + 1] + count[row * 3 + 2] + count[row * 3 + 3]; };
    int result = 0;
    for (int row = 0; row < 3; ++row) {
        const int here = rowCount(row);
        // The row is chosen by its total before any single point. With counts of 3 at point 1 and
        // 2 each at points 4 and 5, the middle row wins by 4 to 3 and the result is 5. Equal
        // totals pass this test, so a later row overwrites the result; with nothing counted it
        // ends at 9.
        if (here < rowCount((row + 1) % 3) || here < rowCount((row + 2) % 3)) continue;
        for (int k = 1; k <= 3; ++k) {
            const int point = row * 3 + k;
            const int a = row * 3 + (k % 3) + 1;
            const int b = row * 3 + ((k + 1) % 3) + 1;
            if (count[point] >= count[a] && count[point] >= count[b]) result = point;
        }
    }
    return result;
}

// --- The box and the grips ---

void TMarkObj::RecalcBoxQuiet() {
    // With nothing selected the box keeps its old values. The grips are not moved here, so they
    // match the new box only after PlaceHandles.
    bool first = true;
    forEachSelected([&](const TQVObject& o) {
        if (first) {
            MinX = o.OuterLeft;
            MinY = o.OuterTop;
            MaxX = o.OuterRight;
            MaxY = o.OuterBottom;
            first = false;
        } else {
            widenBox(o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom);
        }
    });
}

void TMarkObj::RecalcBox() {
    RecalcBoxQuiet();
    selectionServices().refreshObjectSettings();
}

void TMarkObj::FitBoxToSelection() {
    fitBox(true);
}

void TMarkObj::FitBoxToSelectionInner() {
    fitBox(false);
}

void TMarkObj::fitBox(bool outer) {
    bool first = true;
    forEachSelected([&](const TQVObject& o) {
        // If only characters are selected, no box is taken over and the grips are placed around
        // the old one.
        if (o.Kind == qokCharacter) return;
        const int32_t l = outer ? o.OuterLeft : o.BoxLeft, t = outer ? o.OuterTop : o.BoxTop;
        const int32_t r = outer ? o.OuterRight : o.BoxRight, b = outer ? o.OuterBottom : o.BoxBottom;
        if (first) {
            MinX = l;
            MinY = t;
            MaxX = r;
            MaxY = b;
            first = false;
        } else {
            widenBox(l, t, r, b);
        }
    });
    PlaceHandles();
}

void TMarkObj::PlaceHandles() {
    const int32_t offsetX = ScreenFactors ? ScreenFactors->OffsetX : 0;
    const int32_t offsetY = ScreenFactors ? ScreenFactors->OffsetY : 0;
    // World units are scaled first and the screen offset is added after; PointInSelection undoes
    // these steps in reverse order.
    const int64_t sL = int64_t(WorldToScreen(MinX)) + offsetX;
    const int64_t sR = int64_t(WorldToScreen(MaxX)) + offsetX;
    const int64_t sT = int64_t(WorldToScreen(MinY)) + offsetY;
    const int64_t sB = int64_t(WorldToScreen(MaxY)) + offsetY;
    for (TSelection& g : Grips) {
        const int64_t w = g.Width, h = g.Height;
        // Kind 8 gives column 5 % 3 = 2 and row 5 / 3 = 1, the grip at the middle of the right
        // edge. Outer columns and rows lie just outside the box, so they do not cover it.
        const int column = (g.Kind - 3) % 3;
        const int row = (g.Kind - 3) / 3;
        int64_t left, right, top, bottom;
        if (column == 0) {
            left = sL - w;
            right = sL;
        } else if (column == 1) {
            // Halving each edge separately keeps an odd width: from 100 to 200 with a grip of 7,
            // the edges are 146 and 153.
            left = core::divTrunc(sL + sR - w, 2);
            right = core::divTrunc(sL + sR + w, 2);
        } else {
            left = sR;
            right = sR + w;
        }
        if (row == 0) {
            top = sT - h;
            bottom = sT;
        } else if (row == 1) {
            top = core::divTrunc(sT + sB - h, 2);
            bottom = core::divTrunc(sT + sB + h, 2);
        } else {
            top = sB;
            bottom = sB + h;
        }
        g.Left = static_cast<int32_t>(left);
        g.Right = static_cast<int32_t>(right);
        g.Top = static_cast<int32_t>(top);
        g.Bottom = static_cast<int32_t>(bottom);
    }
}

void TMarkObj::DrawSelection(QPainter& painter) const {
    for (const TSelection& g : Grips)
        g.Draw(painter);
    // When no renderer has set this hook, only the grips are painted.
    const auto& draw = selectionEngineHooks().drawSelectedObject;
    if (!draw) return;
    forEachSelected([&](TQVObject& o) { draw(painter, o); });
}

bool TMarkObj::PointInSelection(int32_t x, int32_t y) {
    const int32_t offsetX = ScreenFactors ? ScreenFactors->OffsetX : 0;
    const int32_t offsetY = ScreenFactors ? ScreenFactors->OffsetY : 0;
    const int32_t wx = ScreenToWorld(x - offsetX);
    const int32_t wy = ScreenToWorld(y - offsetY);
    // A thin selection stays easy to grab.
    if (int64_t(MaxX) - MinX < 100) {
        MinX -= 50;
        MaxX += 50;
    }
    if (int64_t(MaxY) - MinY < 100) {
        MinY -= 50;
        MaxY += 50;
    }
    // The comparison is strict, so a point exactly on the edge is outside.
    const bool hit = MinX < wx && wx < MaxX && MinY < wy && wy < MaxY;
    return hit;
}

uint8_t TMarkObj::HitTest(int32_t x, int32_t y) {
    // With no top-level item selected, the box and grips may be left from an earlier selection, so
    // they are not tested.
    if (SelectedCount() < 1) return shOutside;
    for (const TSelection& g : Grips)
        if (g.Contains(x, y)) return g.Kind;
    // Reached only when no grip was hit, so a grip takes precedence over the box, and the box is
    // not widened on a grip hit.
    const bool inside = PointInSelection(x, y);
    if (inside && IsSingleTextBlockSelected()) return shInsideTextBlock;
    return inside ? shInsideSelection : shOutside;
}
