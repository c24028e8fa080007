/*
 * Lets the user drag the points of a curve, one at a time. Activate sets the screen box and
 * Refresh builds a handle for each point; MouseDown then picks a handle, MouseMove only records
 * the mouse position, and MouseUp writes the new place into the object and rebuilds the handles.
 * Until the release the object is unchanged, and the drag is visible only through the rubber
 * lines. selected_ is -1 while no point is held, and the mouse methods return false then.
 */
#include "ui/surface/NodeEditor.h"

#include <QPainter>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"

namespace {
int32_t ox() {
    return ScreenFactors ? ScreenFactors->OffsetX : 0;
}
int32_t oy() {
    return ScreenFactors ? ScreenFactors->OffsetY : 0;
}
} // namespace

TNodeEditor::TNodeEditor(std::function<void()> changed, std::function<void()> invalidate)
    : changed_(std::move(changed)), invalidate_(std::move(invalidate)) {}

bool TNodeEditor::objectInJob() const {
    // Index 0 is the plate and doesn't count. Object isn't owned and may leave the job at any
    // time, so this is asked before its points are used.
    return Object && CurrentJob && CurrentJob->IndexOf(Object) >= 1;
}

QPoint TNodeEditor::pointOnScreen(int i) const {
    // i must be below PointCount(); the callers check it.
    const TPolyPoint& p = Object->Points[size_t(i)];
    return QPoint(WorldToScreen(p.X) + ox(), WorldToScreen(p.Y) + oy());
}

void TNodeEditor::Activate() {
    if (!objectInJob()) return;
    const TQVObject& o = *Object;
    const int32_t left = WorldToScreen(o.OuterLeft) + ox() - 6;
    const int32_t top = WorldToScreen(o.OuterTop) + oy() - 6;
    // The left edge already lies 6 pixels out, so 12 are added to the width to leave 6 on the
    // right: edges at 100 and 200 give 94 and 206.
    ScreenBox = QRect(QPoint(left, top), QPoint(left + WorldToScreen(o.OuterRight - o.OuterLeft) + 12,
                                                top + WorldToScreen(o.OuterBottom - o.OuterTop) + 12));
    Refresh();
}

void TNodeEditor::Refresh() {
    handles_.clear();
    if (!objectInJob()) return;
    for (int i = 0; i < Object->PointCount(); ++i) {
        const QPoint s = pointOnScreen(i);
        handles_.push_back(Handle{i, QRect(QPoint(s.x() - 3, s.y() - 3), QPoint(s.x() + 3, s.y() + 3))});
    }
    if (changed_) changed_();
}

void TNodeEditor::Deactivate() {
    // A running drag is dropped without a change to the object.
    handles_.clear();
    selected_ = -1;
}

void TNodeEditor::Paint(QPainter& painter) const {
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen draws one pixel beyond the given size, so right minus left, not width(),
    // makes the outline end on the box's edge.
    for (const Handle& h : handles_)
        painter.drawRect(h.Box.left(), h.Box.top(), h.Box.right() - h.Box.left(),
                         h.Box.bottom() - h.Box.top());
    painter.setPen(QPen(Qt::blue, 1));
    for (const auto& [from, to] : RubberLines())
        painter.drawLine(from, to);
    painter.restore();
}

std::vector<std::pair<QPoint, QPoint>> TNodeEditor::RubberLines() const {
    std::vector<std::pair<QPoint, QPoint>> lines;
    if (selected_ < 0 || !objectInJob() || selected_ >= Object->PointCount()) return lines;
    // The first and last point have one neighbour and get one line. The two ends are never joined,
    // even on a closed curve.
    if (selected_ > 0) lines.emplace_back(last_, pointOnScreen(selected_ - 1));
    if (selected_ < Object->PointCount() - 1) lines.emplace_back(last_, pointOnScreen(selected_ + 1));
    return lines;
}

bool TNodeEditor::MouseDown(Qt::MouseButton, int32_t x, int32_t y) {
    selected_ = -1;
    if (!objectInJob()) return false;
    for (const Handle& h : handles_) {
        // Where handles overlap, the lowest point index wins.
        if (h.Box.left() <= x && x <= h.Box.right() && h.Box.top() <= y && y <= h.Box.bottom()) {
            selected_ = h.PointIndex;
            break;
        }
    }
    if (selected_ < 0) return false;
    // The rubber lines start here until the first move.
    last_ = QPoint(x, y);
    if (changed_) changed_();
    return true;
}

bool TNodeEditor::MouseMove(Qt::MouseButtons buttons, int32_t x, int32_t y) {
    if (selected_ < 0) return false;
    if (buttons & Qt::LeftButton) {
        last_ = QPoint(x, y);
        if (changed_) changed_();
    }
    return true;
}

bool TNodeEditor::MouseUp(Qt::MouseButton, int32_t x, int32_t y) {
    if (selected_ < 0) return false;
    // Checked again, because the job or the curve may have changed since the press.
    if (objectInJob() && selected_ < Object->PointCount()) {
        TPolyPoint& p = Object->Points[size_t(selected_)];
        p.X = ScreenToWorld(x - ox());
        p.Y = ScreenToWorld(y - oy());
    }
    // Cleared before Refresh, whose changed_ call may repaint: the overlay must no longer show
    // rubber lines.
    selected_ = -1;
    Refresh();
    if (invalidate_) invalidate_();
    return true;
}

namespace ui {

TQVObject* FindCurveAt(const QRect& world) {
    if (!CurrentJob) return nullptr;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (o->Kind == qokPolyline && world.left() >= o->OuterLeft && world.right() <= o->OuterRight &&
            world.top() >= o->OuterTop && world.bottom() <= o->OuterBottom)
            return o;
    }
    return nullptr;
}

} // namespace ui
