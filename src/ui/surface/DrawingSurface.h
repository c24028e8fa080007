#pragma once
// The drawing surface of the main window. Every full paint draws the whole
// job afresh; while a drag runs, only its feedback changes, so the last full
// drawing is shown again under it.
#include <QImage>
#include <QWidget>

class QPainter;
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
    // The last full drawing; made now when the first one went only to the screen.
    const QImage& canvas();
    // The same picture without a selection: drawn anew, the canvas left as it
    // is, when the last drawing showed one (a saved file's picture).
    QImage unselectedCanvas();
    // Draws the picture as the job stands now, even while the busy flag refuses
    // repaints (Save As holds it, and the plate file's picture comes from here).
    void drawNow();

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
    // The plate, the objects and the grid.
    void drawJob(QPainter& painter);
    // A picture of the surface's size, not yet drawn.
    QImage blankPicture() const;
    // The drawing over a white ground, into the picture.
    void drawJobOn(QImage& picture);
    // The canvas drawn so, noting whether it shows a selection.
    void drawCanvas(QImage& picture);
    // The last full drawing as a picture, when only the screen holds it.
    void keepPicture();
    // The drag feedback and the node editor, over the drawing on screen.
    void drawOverlay(QPainter& painter);

    ToolStateMachine& tools_;
    QImage canvas_;
    bool stale_ = true;
    bool drawnOnce_ = false; // the first drawing was made, straight to the screen
    bool canvasSelection_ = false; // the canvas shows selected objects
};

} // namespace ui
