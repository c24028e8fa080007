// Edits of the selection as a whole: move, scale, grip drag,
// delete, align, group and ungroup, text alignment.
#include <cmath>
#include <memory>
#include <numbers>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/GroupHelpers.h"
#include "model/MarkObj.h"
#include "model/MarkObjScan.h"
#include "model/ScreenFactors.h"
#include "model/SelectionServices.h"
#include "model/TextAlignment.h"

using model::selectionEngineHooks;
using model::selectionServices;
using namespace model::selection;

namespace {

// Ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
int32_t nearInt(double v) {
    return core::roundHalfEven(v);
}

// near(v / 2), halves to the even neighbour.
int32_t halfNear(int64_t v) {
    // The argument is 64 bits wide, so a caller can widen before subtracting two coordinates.
    // halfNear(5) is 2 and halfNear(7) is 4.
    return core::roundHalfEven(double(v) / 2.0);
}

// Straight over the list, not point by point through the object's checked
// access: an imported drawing moves tens of millions of points at once.
void movePoints(TQVObject& o, int32_t dx, int32_t dy) {
    for (TPolyPoint& p : o.Points) {
        p.X += dx;
        p.Y += dy;
    }
}

// A new box for one item of an alignment, by mode.
void alignedSpan(int mode, bool toPlate, int32_t plateSize, int32_t low, int32_t high, int32_t refLow,
                 int32_t refHigh, int32_t& newLow, int32_t& newHigh) {
    const int32_t size = high - low;
    switch (mode) {
    // Low edges meet. The high edge shifts by the same distance, so the size is kept.
    case 1:
        newLow = refLow;
        newHigh = high + (refLow - low);
        break;
    // Centres meet. With a reference of 10 to 31 and an item of size 6, half of 21 rounds to 10,
    // so newLow is 10 + 10 - 3 = 17 and newHigh is 23.
    case 2:
        newLow = halfNear(int64_t(refHigh) - refLow) + refLow - halfNear(size);
        newHigh = newLow + size;
        break;
    // High edges meet. An item of 10 to 25 against a refHigh of 50 shifts by 25 and becomes 35 to
    // 50.
    case 3:
        newLow = low + (refHigh - high);
        newHigh = refHigh;
        break;
    // Any other mode names no edge. With toPlate the item is centred on the plate, so size 20 on a
    // plate of 100 gives 40 to 60; otherwise this axis stays unchanged.
    default:
        if (toPlate) {
            newLow = halfNear(plateSize) - halfNear(size);
            newHigh = halfNear(plateSize) + halfNear(size);
        } else {
            newLow = low;
            newHigh = high;
        }
        break;
    }
}

} // namespace

// Moves the selection box and its handles first, then the selected objects. The box moves even
// when there is no job. An onlyIndex of 0 takes the whole selection; any other value restricts the
// move to that one object, and only if it is selected.
void TMarkObj::MoveSelection(int32_t dx, int32_t dy, bool refresh, int onlyIndex) {
    MinX += dx;
    MaxX += dx;
    MinY += dy;
    MaxY += dy;
    PlaceHandles();
    if (CurrentJob) {
        // Counting starts at 1, so item 0 is never moved.
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            TQVObject& o = *CurrentJob->Items(i);
            if (!o.Selected || (onlyIndex != 0 && i != onlyIndex)) continue;
            o.BoxLeft += dx;
            o.BoxRight += dx;
            o.BoxTop += dy;
            o.BoxBottom += dy;
            o.CircleCenterX += dx;
            o.CircleCenterY += dy;
            // The reference point is derived from the box, so this has to follow the four box
            // edges.
            o.UpdateAnchor();
            // A text block, which is also the kind of a group object, takes the moved box as its
            // outer box and its points are left alone. Every other kind has its points shifted.
            if (o.Kind == qokTextBlock) {
                o.OuterLeft = o.BoxLeft;
                o.OuterRight = o.BoxRight;
                o.OuterTop = o.BoxTop;
                o.OuterBottom = o.BoxBottom;
            } else {
                movePoints(o, dx, dy);
            }
        }
    }
    // With refresh false the settings and the print panel are not updated here, so the caller must
    // see to that after its last move.
    if (refresh) {
        selectionServices().refreshObjectSettings();
        selectionServices().updatePrintPanel();
    }
}

// Unlike MoveSelection, this leaves MinX to MaxY and the handles where they are, and it takes the
// whole selection.
void TMarkObj::OffsetSelection(int32_t dx, int32_t dy) {
    forEachSelected([&](TQVObject& o) {
        o.BoxLeft += dx;
        o.BoxRight += dx;
        o.BoxTop += dy;
        o.BoxBottom += dy;
        o.CircleCenterX += dx;
        o.CircleCenterY += dy;
        // Objects that do not keep their own points lose them instead of having them shifted.
        if (keepsItsPoints(o))
            movePoints(o, dx, dy);
        else
            o.ClearPoints();
        o.UpdateAnchor();
        if (selectionServices().objectSettingsEnabled()) selectionServices().refillObjectSettings();
    });
    selectionServices().invalidateSurface();
}

// Scales the selected objects about one of nine points of the selection box, which stays fixed. An
// anchor outside 1 to 9 changes nothing. An onlyIndex of 0 means the whole selection.
void TMarkObj::ScaleSelection(int anchor, bool refresh, double sx, double sy, int onlyIndex) {
    if (!CurrentJob || anchor < 1 || anchor > 9) return;
    // Both factors are cut to Real48 precision before first use, so that sizes, reference points
    // and polygon points are all computed from the same values.
    sx = core::roundToReal48(sx);
    sy = core::roundToReal48(sy);
    int32_t ax = 0, ay = 0;
    anchorOfBox(anchor, MinX, MinY, MaxX, MaxY, ax, ay);
    auto scaleX = [&](int32_t x) {
        // The offset from the fixed point is rounded, not the sum, because a tie depends on
        // parity. With ax 101, sx 1.5 and x 104 the offset 4.5 rounds to 4 and gives 105, while
        // rounding 105.5 would give 106. The fixed point itself maps to itself.
        return static_cast<int32_t>(nearInt(sx * (double(x) - ax)) + int64_t(ax));
    };
    auto scaleY = [&](int32_t y) {
        return static_cast<int32_t>(nearInt(sy * (double(y) - ay)) + int64_t(ay));
    };

    // Collected up front because the same objects are needed twice: once to be scaled, and again
    // to find the blocks and groups to rebuild.
    std::vector<TQVObject*> taken;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (!o->Selected || (onlyIndex != 0 && i != onlyIndex)) continue;
        // Characters follow their block's layout; a text on a circle keeps its size.
        if (o->Kind == qokCharacter || (o->Kind == qokTextBlock && o->Part->Radius != 0)) continue;
        taken.push_back(o);
    }

    for (TQVObject* object : taken) {
        TQVObject& o = *object;
        const bool ownPoints = keepsItsPoints(o);
        const uint8_t referenceKind = o.ReferenceKind;
        // For an object with its own points the reference point moves to the scaling anchor for
        // the time being, so that its box grows from the same side as its points.
        if (ownPoints) {
            o.ReferenceKind = static_cast<uint8_t>(anchor);
            o.UpdateAnchor();
        }
        double fx = sx, fy = sy;
        // Rotation is in tenths of a degree. At 900 the width lies along the vertical axis, so it
        // takes sy and the height takes sx. At 1800 the cosine is -1, and fabs keeps the factor
        // positive.
        if (o.Rotation != 0) {
            const double phi = o.Rotation * std::numbers::pi / 1800.0;
            fx = std::fabs(sx * std::cos(phi) + sy * std::sin(phi));
            fy = std::fabs(sx * std::sin(phi) + sy * std::cos(phi));
        }
        // The new size is stored in Width and Height themselves, so the object's own factors go
        // back to 1.
        o.ScaleX = 1.0;
        o.ScaleY = 1.0;
        o.Width = nearInt(fx * o.Width);
        o.Height = nearInt(fy * o.Height);
        if (o.Kind == qokBitmap) o.PictureChanged = 1;
        o.ReferenceX = scaleX(o.ReferenceX);
        o.ReferenceY = scaleY(o.ReferenceY);
        // The box is laid out from the reference point and the size, so both must already be
        // scaled here.
        o.UpdateBoxFromAnchor();
        if (ownPoints) {
            o.ScaleX = 1.0;
            o.ScaleY = 1.0;
            // Points count from 1 and go through the same mapping as the reference point, which
            // keeps outline and box together. The pen value passes through unchanged.
            for (int p = 1; p <= o.PointCount(); ++p) {
                const TPolyPoint point = o.GetPoint(p);
                o.SetPoint(p, scaleX(point.X), scaleY(point.Y), point.Pen);
            }
            // The object gets its own reference kind back. UpdateAnchor must come first: it finds
            // the point for that kind on the new box. Otherwise the box would be laid out from the
            // scaling anchor's point under the wrong kind.
            o.ReferenceKind = referenceKind;
            o.UpdateAnchor();
            o.UpdateBoxFromAnchor();
        } else {
            o.ClearPoints();
        }
    }
    // Without refresh the objects are scaled, but no block is laid out and no group box is
    // recalculated.
    if (!refresh) return;

    // Blocks and groups are rebuilt once every member has its new size,
    // whatever their order in the list.
    std::vector<int32_t> groups;
    for (TQVObject* object : taken) {
        const TQVObject& o = *object;
        if (o.Kind != qokTextBlock || IsNestedGroup(o.GroupId)) continue;
        // Text blocks are laid out anew. Groups with neither flag are collected for a box
        // recalculation, and a block with only VariableTextFlag gets neither.
        if (o.FlagSet & TextFlag) {
            if (selectionEngineHooks().layoutTextBlock) selectionEngineHooks().layoutTextBlock(o.GroupId);
        } else if (!(o.FlagSet & VariableTextFlag)) {
            groups.push_back(o.GroupId);
        }
    }
    if (!groups.empty()) {
        // One walk rebuilds the members' geometry and outer boxes for every group.
        if (selectionEngineHooks().drawJobOnSurface) selectionEngineHooks().drawJobOnSurface();
        // RecalcGroupBox reads the members' outer boxes, so it has to run after the drawing walk.
        for (int32_t id : groups)
            RecalcGroupBox(id);
    }
    selectionServices().refreshObjectSettings();
    selectionServices().updatePrintPanel();
}

void TMarkObj::DragHandle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The top bit of the tool byte is masked off; the remaining seven bits are compared with the
    // grip numbers 5 to 13.
    const int tool = selectionServices().toolInUse() & 0x7F;
    if (tool < 5 || tool > 13 || tool == 9) return; // the centre grip scales nothing
    const int32_t oldWidth = MaxX - MinX;
    const int32_t oldHeight = MaxY - MinY;
    // A flat box has no factor on its flat axis.
    if (oldWidth == 0 || oldHeight == 0) return;
    // Without screen factors the offset counts as zero.
    const int32_t offsetX = ScreenFactors ? ScreenFactors->OffsetX : 0;
    const int32_t offsetY = ScreenFactors ? ScreenFactors->OffsetY : 0;
    int32_t left, top, right, bottom;
    NormalizeBox(ScreenToWorld(x1 - offsetX), ScreenToWorld(y1 - offsetY), ScreenToWorld(x2 - offsetX),
                 ScreenToWorld(y2 - offsetY), left, top, right, bottom);
    // The factor is new span over old span: a box 200 wide dragged to 300 gives 1.5. Both factors
    // come from the passed corners, so an axis keeps its size only if the caller passes its old
    // span.
    const double fx = double(int64_t(right) - left) / oldWidth;
    const double fy = double(int64_t(bottom) - top) / oldHeight;
    // The grip opposite the dragged one stays fixed: tool 5 gives anchor 9, tool 13 gives anchor
    // 1.
    ScaleSelection(14 - tool, true, fx, fy, 0);
}

void TMarkObj::DeleteSelected() {
    if (!CurrentJob) return;
    // Cleared before anything is deleted, so that it cannot be left pointing at a deleted object.
    CurrentPick = nullptr;
    // Objects before the first selected one stay unselected, so each pass
    // resumes there instead of at object 1.
    int index = 1;
    for (;;) {
        while (index < CurrentJob->Count() && !CurrentJob->Items(index)->Selected)
            ++index;
        if (index >= CurrentJob->Count()) break;
        TQVObject* o = CurrentJob->Items(index);
        // An object without history is deleted at once. The index stays, because the next object
        // moves into the free place.
        if (o->GroupHistory.empty()) {
            CurrentJob->DeleteObject(index);
        } else {
            // The groups it was taken from lose their group objects; the object goes in the next pass.
            bool selfDeleted = false;
            // The newest history entry goes first. The loop must stop once the object itself has
            // been deleted, since its history can no longer be read.
            while (!selfDeleted && !o->GroupHistory.empty()) {
                const int32_t previous = o->GroupHistory.back().GroupId;
                o->GroupHistory.pop_back();
                // An entry of an object grouped from the ungrouped state names no group.
                if (previous == 0) continue;
                for (int i = 1; i < CurrentJob->Count(); ++i) {
                    TQVObject* g = CurrentJob->Items(i);
                    if (g->Kind != qokTextBlock || g->GroupId != previous) continue;
                    // Compared before the deletion, while both pointers are still valid.
                    selfDeleted = g == o;
                    CurrentJob->DeleteObject(i);
                    // Removing an earlier object moves this one down by one: at index 7, deleting
                    // item 3 puts it at 6.
                    if (i < index) --index;
                    break;
                }
            }
        }
    }
    selectionServices().refreshObjectSettings();
}

// Aligns the selection to one reference object, with a separate alignedSpan mode for each axis.
// The steps depend on their order: the reference first, then whole groups, then ungrouped objects,
// and the reference points last.
void TMarkObj::AlignSelection(int horizontal, int vertical, bool toPlate) {
    if (!CurrentJob || !CurrentJob->PlateObject()) return;
    TQVObject* reference = nullptr;
    forEachSelected([&](TQVObject& o) {
        // The first selected top-level object with GroupIndex 1 serves as reference. If there is
        // none, nothing moves.
        if (!reference && isTopLevel(o) && o.GroupIndex == 1) reference = &o;
    });
    if (!reference) return;
    const TQVObject& plate = *CurrentJob->PlateObject();

    if (toPlate) {
        TQVObject& r = *reference;
        int32_t left, right, top, bottom;
        // The reference is centred on the plate on both axes, whatever the two modes say. On a
        // plate 1000 wide a box of 100 to 300 goes to 400 to 600, so dx is 300.
        alignedSpan(0, true, plate.Width, r.BoxLeft, r.BoxRight, 0, 0, left, right);
        alignedSpan(0, true, plate.Height, r.BoxTop, r.BoxBottom, 0, 0, top, bottom);
        const int32_t dx = left - r.BoxLeft;
        const int32_t dy = top - r.BoxTop;
        if (r.GroupId == 0) {
            if (keepsItsPoints(r))
                movePoints(r, dx, dy);
            else
                r.ClearPoints();
            r.BoxLeft = left;
            r.BoxRight = right;
            r.BoxTop = top;
            r.BoxBottom = bottom;
        } else if (!IsNestedGroup(r.GroupId)) {
            CurrentJob->MoveGroup(r.GroupId, dx, dy);
        }
    }
    // Read only now, so that the others align to where the reference stands after the plate step.
    const int32_t refLeft = reference->BoxLeft, refTop = reference->BoxTop;
    const int32_t refRight = reference->BoxRight, refBottom = reference->BoxBottom;

    auto newBox = [&](const TQVObject& o, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
        alignedSpan(horizontal, toPlate, plate.Width, o.BoxLeft, o.BoxRight, refLeft, refRight, left, right);
        alignedSpan(vertical, toPlate, plate.Height, o.BoxTop, o.BoxBottom, refTop, refBottom, top, bottom);
    };
    // Groups first, each as a whole; a nested group moves only with its enclosing group.
    forEachSelected([&](TQVObject& o) {
        if (&o == reference || o.Kind != qokTextBlock || o.GroupId == 0 || IsNestedGroup(o.GroupId)) return;
        int32_t left, top, right, bottom;
        newBox(o, left, top, right, bottom);
        // A group is moved by an offset, so only the new left and top edges count here.
        CurrentJob->MoveGroup(o.GroupId, left - o.BoxLeft, top - o.BoxTop);
    });
    forEachSelected([&](TQVObject& o) {
        // Members of groups are left out, since MoveGroup has already dealt with their groups.
        if (&o == reference || o.GroupId != 0) return;
        int32_t left, top, right, bottom;
        newBox(o, left, top, right, bottom);
        // The offset is measured from the old box, so the points must move before the new edges
        // are stored.
        if (keepsItsPoints(o))
            movePoints(o, left - o.BoxLeft, top - o.BoxTop);
        else
            o.ClearPoints();
        o.BoxLeft = left;
        o.BoxTop = top;
        o.BoxRight = right;
        o.BoxBottom = bottom;
    });
    // Done once all boxes are final, and for the reference as well.
    forEachSelected([&](TQVObject& o) { o.UpdateAnchor(); });
}

// Puts the selection under a new group object and records each member's former group, which
// UngroupSelection later restores. A groupId of 0 ungroups instead.
void TMarkObj::GroupSelection(int32_t groupId, uint8_t userGroup) {
    if (groupId == 0) {
        UngroupSelection();
        return;
    }
    if (!CurrentJob || SelectedObjectCount() == 0) return;
    auto group = std::make_unique<TQVObject>();
    // The defaults are copied first, because the assignments below must override them.
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, group.get());
    group->GroupId = groupId;
    group->Kind = qokTextBlock;
    group->Selected = 1;
    group->UserGroup = userGroup;
    // A user group is no text block, whatever the defaults carry.
    group->FlagSet &= ~(VariableTextFlag | TextFlag);

    bool first = true;
    forEachSelected([&](TQVObject& o) {
        // Members change to the new id and push the old one on their history. Selected group
        // objects keep their id, so that DeleteSelected can still find them by the ids in the
        // histories.
        if (o.Kind != qokTextBlock) {
            TGroupData entry(o.GroupId, o.GroupIndex);
            entry.UserGroup = o.UserGroup;
            o.GroupHistory.push_back(entry);
            o.GroupId = groupId;
        }
        o.UserGroup = userGroup;
        // The outer box becomes the union of all selected objects: 0 to 10 and 5 to 30 give 0 to
        // 30. TrueType comes from the first object alone.
        if (first) {
            group->OuterLeft = o.OuterLeft;
            group->OuterTop = o.OuterTop;
            group->OuterRight = o.OuterRight;
            group->OuterBottom = o.OuterBottom;
            group->TrueType = o.TrueType;
            first = false;
        } else {
            group->OuterLeft = std::min(group->OuterLeft, o.OuterLeft);
            group->OuterTop = std::min(group->OuterTop, o.OuterTop);
            group->OuterRight = std::max(group->OuterRight, o.OuterRight);
            group->OuterBottom = std::max(group->OuterBottom, o.OuterBottom);
        }
    });
    TQVObject& g = *group;
    g.BoxLeft = g.OuterLeft;
    g.BoxTop = g.OuterTop;
    g.BoxRight = g.OuterRight;
    g.BoxBottom = g.OuterBottom;
    g.UpdateAnchor();
    g.Width = g.BoxRight - g.BoxLeft;
    g.Height = g.BoxBottom - g.BoxTop;
    g.UpdateAnchor();
    // The ids were written straight into the objects, so the job is told before groups are looked
    // up again.
    CurrentJob->GroupKeysChanged();
    // The job takes ownership. The object is added only after the walk, so it was not counted as
    // one of its own members.
    CurrentJob->AddObject(std::move(group));
    RecalcAllGroupBoxes();
}

void TMarkObj::UngroupSelection() {
    if (!CurrentJob) return;
    // Group objects are deselected first, so that the deletion below takes only those selected
    // again through a member.
    forEachObject([&](TQVObject& o) {
        if (o.Kind == qokTextBlock) o.Selected = 0;
    });
    forEachObject([&](TQVObject& o) {
        if (!o.Selected || o.Kind == qokTextBlock || !o.UserGroup) return;
        // Kept aside because the object's own id is overwritten further down.
        const int32_t groupId = o.GroupId;
        // The whole group takes part, its group object included.
        forEachObject([&](TQVObject& member) {
            if (member.GroupId == groupId) member.Selected = 1;
        });
        if (o.GroupHistory.empty()) {
            o.GroupId = 0;
            o.GroupIndex = 0;
            o.UserGroup = 1;
        } else {
            // Copied before pop_back destroys it. Only one level is undone, so an object grouped
            // twice returns to its inner group.
            const TGroupData entry = o.GroupHistory.back();
            o.GroupHistory.pop_back();
            o.GroupId = entry.GroupId;
            o.GroupIndex = entry.GroupIndex;
            o.UserGroup = entry.UserGroup;
        }
    });
    CurrentJob->GroupKeysChanged();
    CurrentPick = nullptr;
    // One group object goes per pass, and the search starts again from 1 because a deletion shifts
    // the indices.
    for (;;) {
        int index = 0;
        for (int i = 1; i < CurrentJob->Count() && index == 0; ++i) {
            const TQVObject& o = *CurrentJob->Items(i);
            if (o.Selected && o.Kind == qokTextBlock && o.GroupId != 0 && o.UserGroup) index = i;
        }
        if (index == 0) break;
        CurrentJob->DeleteObject(index);
    }
    RecalcAllGroupBoxes();
}

// Sets a group object's box to the union of its members' outer boxes, so those must be up to date
// before the call.
void TMarkObj::RecalcGroupBox(int32_t groupId) {
    TQVObject* g = GroupObjectByKey(groupId);
    if (!g) return;
    bool first = true;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    forEachObject([&](const TQVObject& o) {
        if (o.Kind == qokTextBlock || o.GroupId != groupId) return;
        if (first) {
            left = o.OuterLeft;
            top = o.OuterTop;
            right = o.OuterRight;
            bottom = o.OuterBottom;
            first = false;
        } else {
            left = std::min(left, o.OuterLeft);
            top = std::min(top, o.OuterTop);
            right = std::max(right, o.OuterRight);
            bottom = std::max(bottom, o.OuterBottom);
        }
    });
    // No member carries this id, as happens when GroupSelection has moved them all into a newer
    // group. The old box then stays.
    if (first) return;
    g->OuterLeft = g->BoxLeft = left;
    g->OuterTop = g->BoxTop = top;
    g->OuterRight = g->BoxRight = right;
    g->OuterBottom = g->BoxBottom = bottom;
    g->Width = right - left;
    g->Height = bottom - top;
    g->UpdateAnchor();
}

void TMarkObj::DeleteGroupCharacters(int32_t groupId) {
    if (!CurrentJob) return;
    // Runs backwards, so that a deletion shifts only objects already checked. The group object
    // itself stays.
    for (int i = CurrentJob->Count() - 1; i >= 1; --i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (o.Kind == qokCharacter && o.GroupId == groupId) CurrentJob->DeleteObject(i);
    }
}

void TMarkObj::ClearSelectedTexts() {
    forEachSelected([](TQVObject& o) { o.ClearLines(); });
}

void TMarkObj::RelayoutSelected() {
    // Only drops the points; no layout is started here.
    forEachSelected([](TQVObject& o) { o.ClearPoints(); });
}

void TMarkObj::RelayoutSelectedTextBlocks() {
    const auto& layout = selectionEngineHooks().layoutTextBlock;
    if (!layout) return;
    std::vector<int32_t> blocks;
    forEachSelected([&](const TQVObject& o) {
        // Nested blocks are not laid out from here.
        if (IsTextBlock(&o) && !IsNestedGroup(o.GroupId)) blocks.push_back(o.GroupId);
    });
    // Taken first: the layout works on the job while the list is walked.
    for (int32_t id : blocks)
        layout(id);
}

void TMarkObj::SetTextAlignment(int code) {
    std::vector<int32_t> blocks;
    forEachSelected([&](TQVObject& o) {
        if (o.Kind != qokTextBlock) return;
        ::SetTextAlignment(o, code);
        o.ClearPoints();
        // Ids are collected first; members and layout follow after this walk.
        if (o.GroupId != 0) blocks.push_back(o.GroupId);
    });
    for (int32_t id : blocks) {
        // All objects with the id get the code, selected or not. The block itself is among them,
        // and setting it twice gives the same result.
        forEachObject([&](TQVObject& o) {
            if (o.GroupId != id) return;
            ::SetTextAlignment(o, code);
            o.ClearPoints();
        });
        // Runs after every member has the new alignment and has lost its old points.
        if (selectionEngineHooks().layoutTextBlock) selectionEngineHooks().layoutTextBlock(id);
    }
    selectionServices().refreshObjectSettings();
    selectionServices().refreshVariableTexts();
    selectionServices().invalidateSurface();
}
