#pragma once
// The drawing surface of the main window. Every full paint draws the whole
// job afresh; while a drag runs, only its feedback changes, so the last full
// drawing is shown again under it.
#include <QImage>
#include <QWidget>

class QScrollBar;

namespace ui {

class ToolStateMachine;

class DrawingSurface : public QWidget {
    Q_OBJECT
  public:
    DrawingSurface(ToolStateMachine& tools, QWidget* parent = nullptr);

    // Repaints the plate and every object at the next paint.
    void Invalidate();
    // Repaints only the drag feedback over the last full drawing.
    void updateFeedback();
    // A full repaint asked for while a machine output ran, which the surface
    // could not draw then, is made now.
    void drawWhatWaited();
    // The last full drawing.
    const QImage& canvas() const { return canvas_; }

    // Along the bottom and the right edge, over the drawing; shown while a zoom window is in effect.
    QScrollBar* HorizontalScrollBar = nullptr;
    QScrollBar* VerticalScrollBar = nullptr;
    void placeScrollBars();

  signals:
    // A full drawing was made: the rulers and the info bar follow the view.
    void viewPainted();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    ToolStateMachine& tools_;
    QImage canvas_;
    bool stale_ = true;
};

} // namespace ui
