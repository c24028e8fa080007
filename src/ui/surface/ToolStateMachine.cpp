/*
 * Turns mouse presses, moves and releases on the drawing surface into selecting, moving, resizing,
 * drawing and zooming. The current tool, DragStart and RubberBand carry a gesture from MouseDown
 * through MouseMove to MouseUp, and DragFeedback derives the temporary outline from them.
 * Polylines are the exception: their object joins the job at the first press and stays open over
 * several clicks until it is finished or the tool changes. Mouse and band positions are pixels;
 * they become world coordinates when objects are made or changed. Dialogs, snapping, status texts
 * and repaints go through the host, and an active node editor sees each mouse event first.
 */
#include "ui/surface/ToolStateMachine.h"

#include <algorithm>
#include <cstdlib>

#include "core/FormatFloat.h"
#include "language/MessageTexts.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/SelectionOverlay.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/common/JobDefaults.h"
#include "ui/common/JobLock.h"
#include "ui/surface/NodeEditor.h"

namespace ui {

namespace {

int32_t offsetX() {
    return ScreenFactors ? ScreenFactors->OffsetX : 0;
}
int32_t offsetY() {
    return ScreenFactors ? ScreenFactors->OffsetY : 0;
}

// The grip tools form one unbroken run of codes, each two above the hit code of its grip. Both
// this range test and the arithmetic in startDragOnSelection() and MouseMove() depend on that.
bool isGripTool(uint8_t tool) {
    return tool >= ToolGripTopLeft && tool <= ToolGripBottomRight;
}

// Tools whose press point snaps to the grid.
bool snapsPress(uint8_t tool) {
    switch (tool) {
    case ToolFreehand:
    case ToolRectangle:
    case ToolPolyline:
    case ToolEllipse:
    case ToolText:
    case ToolVariableText:
    case ToolDrill:
        return true;
    default:
        return false;
    }
}

// Ctrl together with Shift or Alt does not count here. The line tools test the Ctrl bit alone and
// so accept such combinations.
bool exactlyCtrl(Qt::KeyboardModifiers modifiers) {
    return modifiers == Qt::ControlModifier;
}

// A length on the surface as the status bar shows it.
QString shownLength(int32_t world) {
    // World units per shown unit. With factor 100 a length of 2550 is formatted as 25.5; a missing
    // job or a factor of zero also uses 100, which avoids a division by zero.
    const double factor = CurrentJob && CurrentJob->UnitFactor > 0.0 ? CurrentJob->UnitFactor : 100.0;
    return core::formatFloat(UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat, world / factor);
}

QString toolLabel(uint8_t tool) {
    switch (tool) {
    case ToolFreehand:
        return MessageText78;
    case ToolRectangle:
        return MessageText75;
    case ToolPolyline:
        return MessageText77;
    case ToolEllipse:
        return MessageText76;
    case ToolText:
        return MessageText79;
    case ToolVariableText:
        return MessageText80;
    case ToolZoomWindow:
        return MessageText81;
    default:
        return MessageText82;
    }
}

ToolStateMachine::Feedback
shownFeedback(bool dashed, const QRect& frame,
              ToolStateMachine::Feedback::Shape shape = ToolStateMachine::Feedback::Frame) {
    ToolStateMachine::Feedback f;
    f.visible = true;
    f.dashed = dashed;
    f.frame = frame;
    f.shape = shape;
    return f;
}

} // namespace

// These two convert pixels to world units without any grid rounding.
int32_t SurfaceHost::snapScreenX(int32_t pixels) const {
    return ScreenToWorld(pixels);
}

int32_t SurfaceHost::snapScreenY(int32_t pixels) const {
    return ScreenToWorld(pixels);
}

ToolStateMachine::ToolStateMachine(SurfaceHost& host) : host_(host) {}

// TNodeEditor is a complete type here, as the owning pointer needs in order to delete it.
ToolStateMachine::~ToolStateMachine() = default;

// Ends whatever the previous tool left open, then shows the new one. The node editor is closed
// even when the same code is set again, while an open line survives a change between polyline and
// freehand.
void ToolStateMachine::SetToolInUse(uint8_t code) {
    if (nodeEditor_) {
        nodeEditor_->Deactivate();
        nodeEditor_.reset();
    }
    // A line left half drawn keeps its vertices and gets its box.
    if (PolylineActive && code != ToolInUse && code != ToolPolyline && code != ToolFreehand) {
        // The line may have left the job since it was started, so membership is checked before the
        // pointer is used.
        if (polylineInJob() && PolylineObject->PointCount() > 0) {
            PolylineObject->UpdateBoxFromPoints();
            PolylineObject->UpdateAnchor();
        }
        PolylineActive = false;
        PolylineObject = nullptr;
    }
    ToolInUse = code;
    host_.showToolPanel();
    host_.repaintSurface();
}

// Common entry test of the mouse handlers. After true, CurrentJob and CurrentSelection are both
// non-null and the handlers use them unchecked. It has a side effect: in a locked job it clears
// the selection.
bool ToolStateMachine::gatesPass() const {
    if (CurrentJob && CurrentJob->Locked) {
        if (CurrentSelection) CurrentSelection->DeselectAll();
        return false;
    }
    return !host_.outputBusy() && CurrentJob && CurrentSelection;
}

// Limits a pixel position to the plate inside its outer margins, but only when the option is on
// and a plate exists.
void ToolStateMachine::ClampToPlate(int32_t& x, int32_t& y) const {
    if (!ProgramOptions || !ProgramOptions->UsePlateMargin || !CurrentJob) return;
    const TQVObject* plate = CurrentJob->PlateObject();
    if (!plate) return;
    const int32_t left = WorldToScreen(plate->OuterLeft) + offsetX();
    const int32_t top = WorldToScreen(plate->OuterTop) + offsetY();
    const int32_t right = WorldToScreen(plate->Width - plate->OuterRight) + offsetX();
    const int32_t bottom = WorldToScreen(plate->Height - plate->OuterBottom) + offsetY();
    int32_t xLow = left, xHigh = right, yLow = top, yHigh = bottom;
    // A move must keep the whole box on the plate, not just the mouse. With limits 100 to 500 and
    // a press 30 pixels from the box's left and 70 from its right edge, x may run from 130 to 430.
    if (ToolInUse == ToolMove) {
        xLow += MoveMargins[0];
        yLow += MoveMargins[1];
        xHigh -= MoveMargins[2];
        yHigh -= MoveMargins[3];
    }
    // Should the lower limit exceed the upper one, as with a box larger than the plate, the upper
    // limit wins.
    x = std::min(std::max(x, xLow), xHigh);
    y = std::min(std::max(y, yLow), yHigh);
}

void ToolStateMachine::ClampYToPlate(int32_t& y) const {
    if (!ProgramOptions || !ProgramOptions->UsePlateMargin || !CurrentJob) return;
    const TQVObject* plate = CurrentJob->PlateObject();
    if (!plate) return;
    const int32_t v = plate->MarginSumY;
    y = std::min(std::max(y, WorldToScreen(v) + offsetY()), WorldToScreen(plate->Height - v) + offsetY());
}

// The horizontal distance sets the side, and y only decides whether the square goes up or down.
// From (100,100) to (160,120) the result spans 100 to 160 both ways. If the plate then pulls the
// lower edge to 150, the right edge gives way by the same 10. With y level with the start the band
// stays flat.
TSurfaceBand ToolStateMachine::squareFrom(int32_t sx, int32_t sy, int32_t x, int32_t y) const {
    TSurfaceBand r{std::min(sx, x), sy, std::max(sx, x), sy};
    const int32_t side = r.X2 - r.X1;
    int32_t* movingY = nullptr;
    if (y < sy) {
        r.Y1 = sy - side;
        movingY = &r.Y1;
    } else if (y > sy) {
        r.Y2 = sy + side;
        movingY = &r.Y2;
    }
    if (!movingY) return r;
    const int32_t before = *movingY;
    ClampYToPlate(*movingY);
    const int32_t pulled = std::abs(*movingY - before);
    // The edge under the mouse gives way so that the shape stays square.
    if (x < sx)
        r.X1 += pulled;
    else
        r.X2 -= pulled;
    return r;
}

// Bends a segment to vertical, horizontal or 45 degrees. Both distances must reach 40 pixels for
// the diagonal; below 40 across it is vertical, otherwise horizontal.
TSurfaceBand ToolStateMachine::segmentFrom(int32_t sx, int32_t sy, int32_t x, int32_t y) const {
    const int32_t ax = std::abs(sx - x);
    const int32_t ay = std::abs(sy - y);
    int32_t ex = x, ey = y;
    if (ax >= 40 && ay >= 40) {
        ey = y < sy ? sy - ax : sy + ax;
        const int32_t wantedX = ex, wantedY = ey;
        ClampToPlate(ex, ey);
        if (ex != wantedX || ey != wantedY) {
            // The clamp may shorten one leg only, which would spoil the angle, so both take the
            // shorter length. From (100,100) to a wanted (200,200) with the bottom limit at 180,
            // both legs become 80 and the end is (180,180).
            const int32_t leg = std::min(std::abs(ex - sx), std::abs(ey - sy));
            ex = x < sx ? sx - leg : sx + leg;
            ey = y < sy ? sy - leg : sy + leg;
        }
    } else if (ax < 40) {
        ex = sx;
        ClampToPlate(ex, ey);
        // Set again because the clamp may have moved x as well, and the segment would no longer be
        // vertical.
        ex = sx;
    } else {
        ey = sy;
        ClampToPlate(ex, ey);
        ey = sy;
    }
    return TSurfaceBand{sx, sy, ex, ey};
}

// Computes the band from DragStart to the mouse without changing any state; the caller decides
// where to store it. A move is left unsnapped here because moveSelection() snaps the box's corner
// instead of the mouse.
TSurfaceBand ToolStateMachine::TrackPoint(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                          int32_t x, int32_t y) const {
    if (ToolInUse != ToolMove) {
        const QPoint snapped = host_.snapPoint(QPoint(x, y));
        x = snapped.x();
        y = snapped.y();
    }
    const int32_t sx = DragStart.x(), sy = DragStart.y();
    if ((ToolInUse == ToolPolyline || ToolInUse == ToolFreehand) && (modifiers & Qt::ControlModifier))
        return segmentFrom(sx, sy, x, y);
    // A square while Ctrl is held; a move keeps the direction of the mouse.
    if (ToolInUse != ToolMove && exactlyCtrl(modifiers) && buttons == Qt::LeftButton)
        return squareFrom(sx, sy, x, y);
    return TSurfaceBand{sx, sy, x, y};
}

// Orders the corners from DragStart to the given point and converts them to world units. The
// offset is subtracted first, since it is in pixels. The QRect serves as a pair of inclusive
// corners: right() and bottom() are the exact coordinates, while width() is one more than their
// distance.
QRect ToolStateMachine::NormalizeRubberBand(int32_t ux, int32_t uy) const {
    const int32_t l = std::min(DragStart.x(), ux), r = std::max(DragStart.x(), ux);
    const int32_t t = std::min(DragStart.y(), uy), b = std::max(DragStart.y(), uy);
    const bool snap = host_.gridSnapping();
    auto worldX = [&](int32_t p) {
        return snap ? host_.snapScreenX(p - offsetX()) : ScreenToWorld(p - offsetX());
    };
    auto worldY = [&](int32_t p) {
        return snap ? host_.snapScreenY(p - offsetY()) : ScreenToWorld(p - offsetY());
    };
    return QRect(QPoint(worldX(l), worldY(t)), QPoint(worldX(r), worldY(b)));
}

// MouseMove() calls this before it updates RubberBand, so the sizes shown during a drag are those
// of the band stored by the preceding event. An open line is labelled as a polyline, even when
// drawn freehand.
void ToolStateMachine::ShowCursorPosition(int32_t x, int32_t y) {
    auto point = [](int32_t px, int32_t py) {
        return QStringLiteral("(") + shownLength(ScreenToWorld(px - offsetX())) + u'/' +
               shownLength(ScreenToWorld(py - offsetY())) + u')';
    };
    toolStatus_.reset();
    host_.showStatus(0, QString());
    host_.showStatus(1, point(x, y));
    if (!MouseButtonDown && !PolylineActive) return;
    const TSurfaceBand& b = RubberBand;
    toolStatus_ = ToolStatus{PolylineActive ? uint8_t(ToolPolyline) : ToolInUse,
                             ScreenToWorld(std::abs(b.X2 - b.X1)), ScreenToWorld(std::abs(b.Y2 - b.Y1))};
    showToolStatus();
    host_.showStatus(1, point(b.X1, b.Y1) + u' ' + point(b.X2, b.Y2));
}

// The selection's limits are already world units, so unlike the cursor position they need no
// conversion.
void ToolStateMachine::showSelectionCorners() {
    if (!CurrentSelection || CurrentSelection->SelectedCount() == 0) return;
    auto point = [](int32_t x, int32_t y) {
        return QStringLiteral("(") + shownLength(x) + u'/' + shownLength(y) + u')';
    };
    const TMarkObj& s = *CurrentSelection;
    toolStatus_.reset();
    host_.showStatus(0, QString());
    host_.showStatus(1, point(s.MinX, s.MinY) + u' ' + point(s.MaxX, s.MaxY));
}

void ToolStateMachine::showToolStatus() {
    if (!toolStatus_) return;
    host_.showStatus(0, toolLabel(toolStatus_->tool) + u' ' + shownLength(toolStatus_->width) +
                            QStringLiteral(" x ") + shownLength(toolStatus_->height));
}

// Builds the text anew from the stored tool and world lengths, so it uses the labels, unit and
// number format in force now. Nothing happens when no size was being shown.
void ToolStateMachine::ShowToolStatusAgain() {
    showToolStatus();
}

// Hit codes 3 to 11 number the grips row by row from top-left to bottom-right, with 7 in the
// centre. BitmapCursor is no real shape here but a marker that MouseMove() reads as "leave the
// cursor alone".
Qt::CursorShape ToolStateMachine::hitCursor(uint8_t hit, bool dragging) const {
    switch (hit) {
    case 3:
    case 11:
        return Qt::SizeFDiagCursor;
    case 5:
    case 9:
        return Qt::SizeBDiagCursor;
    case 4:
    case 10:
        return Qt::SizeVerCursor;
    case 6:
    case 8:
        return Qt::SizeHorCursor;
    case 7:
        return dragging ? Qt::SizeAllCursor : Qt::BitmapCursor; // hovering: no change
    case shInsideSelection:
    case shInsideTextBlock:
        return Qt::SizeAllCursor;
    default:
        return Qt::CrossCursor;
    }
}

// Decides at the press whether a drag moves or resizes the selection, and switches the tool
// accordingly. A press outside leaves the select tool active, so the drag draws a selection frame.
void ToolStateMachine::startDragOnSelection() {
    TMarkObj& selection = *CurrentSelection;
    const int32_t px = DragStart.x(), py = DragStart.y();
    int32_t commonWidth = 0, commonHeight = 0;
    // Items of width and height 1 (drill points) move by their grips instead of scaling.
    const bool dots = selection.GetCommonWidth(commonWidth) && selection.GetCommonHeight(commonHeight) &&
                      commonWidth == 1 && commonHeight == 1;
    if (selection.PointInSelection(px, py) || (dots && selection.HitTest(px, py) != shOutside)) {
        SetToolInUse(ToolMove);
        const QRect box = model::selectionBoxOnScreen(selection);
        // Distances from the press to the left, top, right and bottom of the box, in the order
        // ClampToPlate() reads them.
        MoveMargins = {px - box.left(), py - box.top(), box.right() - px, box.bottom() - py};
        return;
    }
    const uint8_t hit = selection.HitTest(px, py);
    if (hit >= 3 && hit <= 11) {
        // Top-left, hit code 3, becomes tool 5; MouseMove() subtracts the 2 again.
        SetToolInUse(uint8_t(hit + 2));
        host_.setSurfaceCursor(hitCursor(hit, true));
    }
}

// Looks the pointer up in the job, so ask this before using PolylineObject: the object can leave
// the job while it is still being drawn. Index 0 does not count as a line.
bool ToolStateMachine::polylineInJob() const {
    return PolylineObject && CurrentJob && CurrentJob->IndexOf(PolylineObject) >= 1;
}

// The line joins the job before it has a vertex. The first one comes from a freehand move or from
// the release, not from the press.
void ToolStateMachine::startPolyline() {
    PolylineObject = CurrentJob->AddObject(NewObjectFromDefaults(qokPolyline));
    PolylineActive = true;
}

QPoint ToolStateMachine::worldPoint(QPoint pixels) const {
    // The same conversion as the drawn frames, so that a vertex lands on the grid point shown.
    if (host_.gridSnapping())
        return QPoint(host_.snapScreenX(pixels.x() - offsetX()), host_.snapScreenY(pixels.y() - offsetY()));
    return QPoint(ScreenToWorld(pixels.x() - offsetX()), ScreenToWorld(pixels.y() - offsetY()));
}

// Needs a line that is still in the job; callers check polylineInJob() first.
void ToolStateMachine::appendVertex(QPoint pixels) {
    const QPoint w = worldPoint(pixels);
    PolylineObject->AddPoint(w.x(), w.y(), 1);
}

void ToolStateMachine::finishPolyline(bool close) {
    if (!PolylineActive) return;
    // A refusal returns before any state is cleared, so the line stays open.
    if (!requireEditableJob()) return;
    TQVObject* line = polylineInJob() ? PolylineObject : nullptr;
    // The drawing state is cleared before the host is called, so a repaint from here no longer
    // sees an open line.
    PolylineActive = false;
    PolylineObject = nullptr;
    if (!line) return;
    if (close && line->PointCount() > 0) {
        // Points count from 1. The first is copied before the line grows; closing A, B, C gives A,
        // B, C, A.
        const TPolyPoint first = line->GetPoint(1);
        line->AddPoint(first.X, first.Y, first.Pen);
    }
    line->UpdateBoxFromPoints();
    line->UpdateAnchor();
    CurrentSelection->SelectObject(line);
    host_.repaintSurface();
    host_.updateFromSelection();
}

void ToolStateMachine::StopPolyline() {
    finishPolyline(false);
}

void ToolStateMachine::ClosePolyline() {
    finishPolyline(true);
}

// Closes a running editor first, then looks for a curve in the given world rectangle. Without one
// no editor is kept, and mouse events go to the tools again.
void ToolStateMachine::StartNodeEditor(const QRect& world) {
    if (nodeEditor_) {
        nodeEditor_->Deactivate();
        nodeEditor_.reset();
    }
    // The callbacks hold this machine's address, so the editor must not outlive it; nodeEditor_
    // owns the editor for that reason.
    auto editor = std::make_unique<TNodeEditor>([this] { host_.updateDragFeedback(); },
                                                [this] { host_.repaintSurface(); });
    editor->Object = FindCurveAt(world);
    if (!editor->Object) return;
    editor->Activate();
    nodeEditor_ = std::move(editor);
}

// Finishes the tools that create objects when the left button is released. A freehand line is
// complete at this point, while a polyline only gains a vertex and stays open.
void ToolStateMachine::createOnRelease(QPoint release) {
    TMarkObj& selection = *CurrentSelection;
    switch (ToolInUse) {
    case ToolFreehand:
        if (!polylineInJob()) break;
        appendVertex(release);
        PolylineObject->UpdateBoxFromPoints();
        PolylineObject->UpdateAnchor();
        PolylineActive = false;
        selection.SelectObject(PolylineObject);
        PolylineObject = nullptr;
        break;
    case ToolPolyline:
        if (!PolylineActive) break;
        // The line was removed from the job meanwhile: the drawing ends.
        if (!polylineInJob() || CurrentJob->Count() <= 1) {
            PolylineActive = false;
            PolylineObject = nullptr;
            break;
        }
        appendVertex(release);
        // The next segment is measured from this vertex.
        DragStart = release;
        break;
    case ToolRectangle:
    case ToolEllipse: {
        const QRect box = NormalizeRubberBand(release.x(), release.y());
        auto shape = MakeShape(ToolInUse == ToolRectangle ? qokRectangle : qokEllipse, box.left(), box.top(),
                               box.right(), box.bottom());
        // MakeShape may return nothing; then the job and the selection stay as they are.
        if (shape) selection.SelectObject(CurrentJob->AddObject(std::move(shape)));
        break;
    }
    case ToolDrill: {
        // Uses the raw press position, neither clamped nor snapped, so dragging before the release
        // does not shift the mark.
        const int32_t px = ScreenToWorld(PressPoint.x() - offsetX());
        const int32_t py = ScreenToWorld(PressPoint.y() - offsetY());
        DrillEdits edits = host_.drillEdits();
        const double factor = CurrentJob->UnitFactor > 0.0 ? CurrentJob->UnitFactor : 100.0;
        auto mark = MakeDrillMark(px, py, edits, factor);
        // The edit values go back to the host even when no mark was made.
        host_.setDrillEdits(edits);
        if (mark) selection.SelectObject(CurrentJob->AddObject(std::move(mark)));
        break;
    }
    default:
        break;
    }
}

// Starts a gesture. The lock is tested ahead of gatesPass(), which would reject the press without
// a word.
void ToolStateMachine::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int32_t x,
                                 int32_t y) {
    SurfaceClicked = true;
    if (CurrentJob && CurrentJob->Locked) {
        if (CurrentSelection) CurrentSelection->DeselectAll();
        // The press says why nothing happens; its moves and release stay silent.
        requireEditableJob();
        return;
    }
    PressPoint = QPoint(x, y);
    if (!gatesPass()) return;
    // A press taken by the node editor ends here, so MouseButtonDown stays unset and no drag of
    // the tools begins.
    if (nodeEditor_ && nodeEditor_->MouseDown(button, x, y)) return;
    if (ToolInUse >= 2) ClampToPlate(x, y);
    MouseButtonDown = true;
    // Drawing tools start on the grid. Select, move and grips keep the exact position, which the
    // hit tests in startDragOnSelection() need.
    DragStart = snapsPress(ToolInUse) ? host_.snapPoint(QPoint(x, y)) : QPoint(x, y);
    RubberBand = TSurfaceBand{DragStart.x(), DragStart.y(), DragStart.x(), DragStart.y()};
    if (button == Qt::LeftButton && ToolInUse == ToolSelect && CurrentSelection->SelectedCount() > 0)
        startDragOnSelection();
    if (button == Qt::LeftButton && (ToolInUse == ToolFreehand || ToolInUse == ToolPolyline) &&
        !PolylineActive)
        startPolyline();
    SelectionFrame = TSurfaceBand{x, y, x, y};
    // Read only now, because startDragOnSelection() may have changed the tool to move or a grip.
    const uint8_t tool = ToolInUse;
    if (tool == ToolSelect || tool == ToolMove || tool == ToolRectangle || (tool >= 15 && tool <= 21)) {
        RubberBand = TSurfaceBand{x, y, x, y};
    } else {
        // Grip drags begin with the selection's box, since MouseMove() changes just the edges that
        // belong to the grip.
        const QRect box = model::selectionBoxOnScreen(*CurrentSelection);
        RubberBand = TSurfaceBand{box.left(), box.top(), box.right(), box.bottom()};
    }
}

// Updates cursor, status and band for the active tool. The position is shown before clamping, so
// the status follows the real mouse even beyond the margins.
void ToolStateMachine::MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int32_t x,
                                 int32_t y) {
    if (!gatesPass()) return;
    if (nodeEditor_ && nodeEditor_->MouseMove(buttons, x, y)) return;
    ShowCursorPosition(x, y);
    if (MouseButtonDown && ToolInUse != ToolSelect) ClampToPlate(x, y);
    if (ToolInUse == ToolSelect || ToolInUse == ToolMove) {
        const uint8_t hit = CurrentSelection->HitTest(x, y);
        const Qt::CursorShape shape = hitCursor(hit, false);
        if (shape != Qt::BitmapCursor) host_.setSurfaceCursor(shape);
    }
    TSurfaceBand band = TrackPoint(buttons, modifiers, x, y);
    if (MouseButtonDown) {
        if (ToolInUse == ToolSelect || ToolInUse == ToolZoomWindow) {
            SelectionFrame = band;
        } else if (isGripTool(ToolInUse)) {
            const QPoint p = host_.snapPoint(QPoint(x, y));
            const bool diagonal = exactlyCtrl(modifiers) && buttons == Qt::LeftButton;
            const TSurfaceBand& r = RubberBand;
            band = r;
            switch (ToolInUse - 2) {
            case 3: // top-left
                band.X1 = p.x();
                // With Ctrl the vertical edge shift equals the horizontal one: moving X1 from 100
                // to 110 also moves Y1 from 50 to 60. Width and height thus change by equal
                // amounts, which is not the same as keeping their ratio. At the other two corners
                // the sign is reversed, so both sides still grow or shrink together.
                band.Y1 = diagonal ? r.Y1 + (p.x() - r.X1) : p.y();
                break;
            case 4:
                band.Y1 = p.y();
                break;
            case 5: // top-right
                band.X2 = p.x();
                band.Y1 = diagonal ? r.Y1 - (p.x() - r.X2) : p.y();
                break;
            case 6:
                band.X1 = p.x();
                break;
            case 8:
                band.X2 = p.x();
                break;
            case 9: // bottom-left
                band.X1 = p.x();
                band.Y2 = diagonal ? r.Y2 - (p.x() - r.X1) : p.y();
                break;
            case 10:
                band.Y2 = p.y();
                break;
            case 11: // bottom-right
                band.X2 = p.x();
                band.Y2 = diagonal ? r.Y2 + (p.x() - r.X2) : p.y();
                break;
            default: // the centre grip changes nothing
                break;
            }
        } else if (ToolInUse == ToolFreehand) {
            host_.setSurfaceCursor(Qt::CrossCursor);
            // Each move adds a vertex, and DragStart follows it, so a segment bent with Ctrl
            // starts at the latest vertex.
            if (PolylineActive && polylineInJob()) appendVertex(QPoint(band.X2, band.Y2));
            DragStart = QPoint(band.X2, band.Y2);
        } else if (ToolInUse == ToolPolyline) {
            DragStart = QPoint(band.X2, band.Y2);
        } else if (ToolInUse == ToolMeasure) {
            // Stored before the host is called, so that the measured band is already current
            // there.
            RubberBand = band;
            host_.updateObjectInfo();
        }
        host_.updateDragFeedback();
    } else if (ToolInUse == ToolPolyline && PolylineActive && CurrentJob->Count() > 1) {
        // Between the clicks of a polyline no button is down, yet its open segment has to follow
        // the mouse.
        RubberBand = band;
        host_.updateDragFeedback();
    }
    // Kept for the following events: the next grip move starts from it, MouseUp() passes it to
    // DragHandle, and DragFeedback() draws it.
    RubberBand = band;
}

// Selects by a click or a frame. The band is written into the selection's own limits, because
// SelectAtPoint and SelectInRect receive nothing but the add flag.
void ToolStateMachine::selectByBand(Qt::KeyboardModifiers modifiers, int32_t ux, int32_t uy) {
    TMarkObj& selection = *CurrentSelection;
    const QRect band = NormalizeRubberBand(ux, uy);
    const bool add = modifiers == Qt::ShiftModifier;
    const int32_t oldMinX = selection.MinX, oldMaxX = selection.MaxX;
    const int32_t oldMinY = selection.MinY, oldMaxY = selection.MaxY;
    selection.MinX = band.left();
    selection.MaxX = band.right();
    selection.MinY = band.top();
    selection.MaxY = band.bottom();
    // A band under 1 mm is a click.
    if (int64_t(selection.MaxX) - selection.MinX < 100) selection.MaxX = selection.MinX;
    if (int64_t(selection.MaxY) - selection.MinY < 100) selection.MaxY = selection.MinY;
    if (selection.MinX == selection.MaxX || selection.MinY == selection.MaxY)
        selection.SelectAtPoint(add);
    else
        selection.SelectInRect(add);
    if (add) {
        // With Shift the limits must span the old selection as well as the new band.
        selection.MinX = std::min(selection.MinX, oldMinX);
        selection.MaxX = std::max(selection.MaxX, oldMaxX);
        selection.MinY = std::min(selection.MinY, oldMinY);
        selection.MaxY = std::max(selection.MaxY, oldMaxY);
    }
    selection.FitBoxToSelection();
    uint32_t flags = 0;
    // A single variable text has its field's columns marked; any other selection clears the marks.
    if (selection.SelectedCount() == 1 && selection.GetCommonTextFlags(flags) && (flags & VariableTextFlag)) {
        QString fieldName;
        selection.GetFieldName(fieldName);
        host_.markAssignedColumns(fieldName);
    } else {
        host_.clearColumnMarks();
    }
    host_.repaintSurface();
    host_.updateFromSelection();
}

void ToolStateMachine::moveSelection(int32_t ux, int32_t uy) {
    TMarkObj& selection = *CurrentSelection;
    // Differences of pixels need no offset, only the scale.
    int32_t dx = ScreenToWorld(ux - DragStart.x());
    int32_t dy = ScreenToWorld(uy - DragStart.y());
    if (host_.gridSnapping()) {
        // The box's top-left corner lands on the grid.
        dx = host_.snapWorldX(selection.MinX + dx) - selection.MinX;
        dy = host_.snapWorldY(selection.MinY + dy) - selection.MinY;
    }
    // A shift below two pixels in both directions is taken as a click and moves nothing.
    if (WorldToScreen(std::abs(dx)) >= 2 || WorldToScreen(std::abs(dy)) >= 2)
        selection.MoveSelection(dx, dy, true);
    SetToolInUse(ToolSelect);
}

// Completes the gesture. The end point is clamped, snapped and, with Ctrl, straightened or squared
// before the tool acts on it.
void ToolStateMachine::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int32_t x,
                               int32_t y) {
    if (!gatesPass()) return;
    if (nodeEditor_ && nodeEditor_->MouseUp(button, x, y)) return;
    host_.setWaitCursor(true);
    if (ToolInUse != ToolSelect) ClampToPlate(x, y);
    QPoint release = host_.snapPoint(QPoint(x, y));
    const bool lineTool = ToolInUse == ToolPolyline || ToolInUse == ToolFreehand;
    if (lineTool && (modifiers & Qt::ControlModifier)) {
        if (polylineInJob() && PolylineObject->PointCount() > 0) {
            const TPolyPoint& last = PolylineObject->GetPoint(PolylineObject->PointCount());
            // Taken from the last vertex, since the moves have meanwhile carried DragStart along
            // with the mouse.
            DragStart = QPoint(WorldToScreen(last.X) + offsetX(), WorldToScreen(last.Y) + offsetY());
            const TSurfaceBand segment = segmentFrom(DragStart.x(), DragStart.y(), release.x(), release.y());
            release = QPoint(segment.X2, segment.Y2);
            DragStart = release;
        }
    } else if (exactlyCtrl(modifiers) && ToolInUse != ToolMove && !lineTool) {
        const TSurfaceBand square = squareFrom(DragStart.x(), DragStart.y(), release.x(), release.y());
        // Both corners are replaced, so that NormalizeRubberBand() yields the square for whichever
        // tool follows.
        DragStart = QPoint(square.X1, square.Y1);
        release = QPoint(square.X2, square.Y2);
    }
    MouseButtonDown = false;
    bool repaintDue = true;
    if (button == Qt::LeftButton) {
        if (ToolInUse == ToolSelect) {
            selectByBand(modifiers, release.x(), release.y());
            // selectByBand() has already repainted and updated the host.
            repaintDue = false;
        } else if (ToolInUse == ToolMove) {
            moveSelection(release.x(), release.y());
        } else if (isGripTool(ToolInUse)) {
            // Uses the band of the last move instead of the release point, because that band holds
            // the edges of the box.
            CurrentSelection->DragHandle(RubberBand.X1, RubberBand.Y1, RubberBand.X2, RubberBand.Y2);
            SetToolInUse(ToolSelect);
        } else if (ToolInUse == ToolText) {
            // The wait cursor is taken back before the host's text entry begins; the call at the
            // end serves the other branches.
            host_.setWaitCursor(false);
            host_.enterText(NormalizeRubberBand(release.x(), release.y()));
        } else if (ToolInUse == ToolVariableText) {
            host_.setWaitCursor(false);
            host_.enterVariableText(NormalizeRubberBand(release.x(), release.y()));
        } else if (ToolInUse == ToolZoomWindow) {
            host_.applyZoomWindow(DragStart, release, NormalizeRubberBand(release.x(), release.y()));
        } else if (ToolInUse == ToolNodeEditor) {
            StartNodeEditor(NormalizeRubberBand(release.x(), release.y()));
        } else {
            createOnRelease(release);
        }
    } else if (button == Qt::RightButton && ToolInUse == ToolPolyline && PolylineActive) {
        host_.setWaitCursor(false);
        host_.polylinePopup(QPoint(x, y));
    }
    if (repaintDue) {
        host_.repaintSurface();
        host_.updateFromSelection();
    }
    host_.setWaitCursor(false);
    host_.updateObjectInfo();
}

// Describes the temporary outline for the current state and changes nothing. Tools without an
// outline return the default Feedback.
ToolStateMachine::Feedback ToolStateMachine::DragFeedback() const {
    Feedback f;
    if (!CurrentSelection) return f;
    if ((ToolInUse == ToolFreehand || ToolInUse == ToolPolyline) && PolylineActive && polylineInJob()) {
        // The vertices so far and the segment to the mouse.
        f = shownFeedback(false, QRect(), Feedback::Lines);
        for (const TPolyPoint& p : PolylineObject->Points)
            f.path << QPoint(WorldToScreen(p.X) + offsetX(), WorldToScreen(p.Y) + offsetY());
        // A freehand line needs no such extra segment, because each move already adds a vertex.
        // Before the first vertex there is nothing to connect to the mouse.
        if (!f.path.isEmpty() && ToolInUse == ToolPolyline) f.path << QPoint(RubberBand.X2, RubberBand.Y2);
        return f;
    }
    // Tested only after the line tools, whose outline must remain visible between clicks.
    if (!MouseButtonDown) return f;
    if (ToolInUse == ToolSelect || ToolInUse == ToolZoomWindow) {
        f = shownFeedback(true, SelectionFrame.rect());
    } else if (ToolInUse == ToolMove) {
        const QRect box = model::selectionBoxOnScreen(*CurrentSelection).normalized();
        f = shownFeedback(false,
                          box.translated(RubberBand.X2 - DragStart.x(), RubberBand.Y2 - DragStart.y()));
    } else if (isGripTool(ToolInUse) || ToolInUse == ToolText || ToolInUse == ToolVariableText) {
        f = shownFeedback(true, RubberBand.rect());
    } else if (ToolInUse == ToolRectangle || ToolInUse == ToolEllipse) {
        f = shownFeedback(false, RubberBand.rect());
        if (ToolInUse == ToolEllipse) f.shape = Feedback::Ellipse;
    } else if (ToolInUse == ToolMeasure) {
        f = shownFeedback(false, RubberBand.rect(), Feedback::Line);
        f.path << QPoint(RubberBand.X1, RubberBand.Y1) << QPoint(RubberBand.X2, RubberBand.Y2);
    }
    return f;
}

} // namespace ui
