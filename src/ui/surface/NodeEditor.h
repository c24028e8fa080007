#pragma once
// Object editors take the drawing surface's mouse events before the drawing
// tools do. The node editor shows a small square handle on every point of a
// curve and drags one point at a time to a new place. Coordinates are
// surface pixels; the rubber lines of a drag are painted as an overlay.
#include <QPoint>
#include <QRect>
#include <Qt>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class TQVObject;

class TQuorvelEditor {
  public:
    virtual ~TQuorvelEditor() = default;
    virtual bool MouseMove(Qt::MouseButtons buttons, int32_t x, int32_t y) = 0;
    virtual bool MouseUp(Qt::MouseButton button, int32_t x, int32_t y) = 0;
    virtual bool MouseDown(Qt::MouseButton button, int32_t x, int32_t y) = 0;
    virtual void Activate() = 0;
    virtual void Refresh() = 0;
    virtual void Deactivate() = 0;
    virtual void Paint(QPainter& painter) const = 0;

    // The attached object's screen box with 6 pixels around it, set by Activate.
    QRect ScreenBox;
};

class TNodeEditor : public TQuorvelEditor {
  public:
    struct Handle {
        int32_t PointIndex = 0; // 0-based
        QRect Box;              // 6 x 6 pixels centred on the point, edges included
    };

    // changed: the overlay must be painted again; invalidate: the job changed.
    TNodeEditor(std::function<void()> changed, std::function<void()> invalidate);

    bool MouseMove(Qt::MouseButtons buttons, int32_t x, int32_t y) override;
    bool MouseUp(Qt::MouseButton button, int32_t x, int32_t y) override;
    bool MouseDown(Qt::MouseButton button, int32_t x, int32_t y) override;
    void Activate() override;
    void Refresh() override;
    void Deactivate() override;
    void Paint(QPainter& painter) const override;

    TQVObject* Object = nullptr; // not owned
    const std::vector<Handle>& Handles() const { return handles_; }
    int32_t SelectedPoint() const { return selected_; }
    // The rubber lines of the dragged point, from the last mouse position to its neighbours.
    std::vector<std::pair<QPoint, QPoint>> RubberLines() const;

  private:
    QPoint pointOnScreen(int i) const;
    bool objectInJob() const;
    std::function<void()> changed_;
    std::function<void()> invalidate_;
    std::vector<Handle> handles_;
    QPoint last_;
    int32_t selected_ = -1;
};

namespace ui {
// The first curve of the current job whose outer box contains the world rectangle.
TQVObject* FindCurveAt(const QRect& world);
} // namespace ui
