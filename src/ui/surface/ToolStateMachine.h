#pragma once
// The drawing surface's tools: what a press, a drag and a release do with the
// active tool. Selecting, moving and grip scaling work on CurrentSelection;
// the drag feedback is kept here and painted by the surface as an overlay.
// Coordinates are surface pixels: world w lies at WorldToScreen(w) + OffsetX
// (x) or + OffsetY (y), y downward.
#include <optional>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <Qt>
#include <array>
#include <cstdint>
#include <memory>

#include "ui/surface/DrawingTools.h"
#include "ui/common/KeyboardShortcuts.h"

class TQVObject;
class TQuorvelEditor;

namespace ui {

// Tool codes (2 and 14 are unused).
enum TToolCode : uint8_t {
    ToolSelect = 0,
    ToolMove = 1,
    ToolFreehand = 3,
    ToolRectangle = 4,
    ToolGripTopLeft = 5, // 5..13: the grip of kind code - 2 is dragged
    ToolGripBottomRight = 13,
    ToolPolyline = 15,
    ToolEllipse = 16,
    ToolText = 17,
    ToolVariableText = 18,
    ToolMeasure = 19,
    ToolZoomWindow = 20,
    ToolDrill = 21,
    ToolNodeEditor = 22
};

// Two corners in surface pixels, in the order they were made.
struct TSurfaceBand {
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
    QRect rect() const { return QRect(QPoint(X1, Y1), QPoint(X2, Y2)).normalized(); }
    bool operator==(const TSurfaceBand&) const = default;
};

// What the tools ask of the window around the surface. The defaults are
// those of a window without grid, roll-up or text table.
class SurfaceHost {
  public:
    virtual ~SurfaceHost() = default;
    virtual bool outputBusy() const { return false; }
    virtual void repaintSurface() {}
    // Only the drag feedback changed.
    virtual void updateDragFeedback() { repaintSurface(); }
    virtual void setSurfaceCursor(Qt::CursorShape) {}
    virtual void setWaitCursor(bool) {}
    // Panels 0 and 1 of the status bar.
    virtual void showStatus(int, const QString&) {}
    // Snap grid: a surface point onto the grid, and world values from pixels
    // relative to the plate origin.
    virtual QPoint snapPoint(QPoint p) const { return p; }
    virtual bool gridSnapping() const { return false; }
    virtual int32_t snapWorldX(int32_t x) const { return x; }
    virtual int32_t snapWorldY(int32_t y) const { return y; }
    virtual int32_t snapScreenX(int32_t pixels) const;
    virtual int32_t snapScreenY(int32_t pixels) const;
    // The object-settings roll-up and its tool panel.
    virtual void updateFromSelection() {}
    virtual void showToolPanel() {}
    // The text table's column marks for a selected variable text.
    virtual void markAssignedColumns(const QString&) {}
    virtual void clearColumnMarks() {}
    virtual void updateObjectInfo() {}
    // The text tool drew this world frame: the text entry opens for a new block.
    virtual void enterText(const QRect&) {}
    // The variable-text tool drew this world frame: the value editor opens for a new variable text.
    virtual void enterVariableText(const QRect&) {}
    // The zoom window between two surface points; world is the same rectangle in plate units.
    virtual void applyZoomWindow(QPoint, QPoint, const QRect&) {}
    // A right release while a polyline is drawn: the pop-up with close and finish.
    virtual void polylinePopup(QPoint) {}
    // The drill tool's edits; the tool writes back what it corrected.
    virtual DrillEdits drillEdits() const { return DrillEdits{}; }
    virtual void setDrillEdits(const DrillEdits&) {}
};

class ToolStateMachine : public KeyboardSurface {
  public:
    explicit ToolStateMachine(SurfaceHost& host);
    ~ToolStateMachine() override;

    // KeyboardSurface
    bool surfaceWasClicked() const override { return SurfaceClicked; }
    void clearRubberBand() override { RubberBand = TSurfaceBand{}; }
    void showSelectionCorners() override;

    uint8_t GetToolInUse() const { return ToolInUse; }
    // Stores the code, ends a node editor, refreshes the roll-up's tool panel and repaints.
    void SetToolInUse(uint8_t code);

    // The polyline pop-up's entries: finish the line, or close it back to its first point.
    void StopPolyline();
    void ClosePolyline();
    // Finds a curve in the world rectangle and attaches the node editor to
    // it; without one no editor remains.
    void StartNodeEditor(const QRect& world);
    TQuorvelEditor* NodeEditor() const { return nodeEditor_.get(); }

    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int32_t x, int32_t y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int32_t x, int32_t y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int32_t x, int32_t y);

    // Keeps a point inside the plate's margins (only while the option
    // USEPLATEMARGIN is on); a moved selection box stays inside as a whole.
    void ClampToPlate(int32_t& x, int32_t& y) const;
    void ClampYToPlate(int32_t& y) const;
    // The rectangle of a drag from DragStart to the mouse point.
    TSurfaceBand TrackPoint(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int32_t x,
                            int32_t y) const;
    // The world rectangle between DragStart and the release point.
    QRect NormalizeRubberBand(int32_t ux, int32_t uy) const;
    void ShowCursorPosition(int32_t x, int32_t y);
    // The status bar's drag line again, in the language now chosen.
    void ShowToolStatusAgain();

    // What the surface paints over the job while a drag runs.
    struct Feedback {
        enum Shape { Frame, Ellipse, Line, Lines };
        bool visible = false;
        bool dashed = true;
        QRect frame;
        Shape shape = Frame;
        QPolygon path; // Line: two points; Lines: the drawn vertices and the rubber segment
    };
    Feedback DragFeedback() const;

    // The surface's state.
    bool MouseButtonDown = false;
    QPoint DragStart;
    TSurfaceBand RubberBand;
    TSurfaceBand SelectionFrame;
    QPoint PressPoint;
    // At the start of a move: press minus the box's left and top pixel, the
    // box's right and bottom pixel minus the press.
    std::array<int32_t, 4> MoveMargins{};
    // Set by every press; the keyboard acts on the selection only after one.
    bool SurfaceClicked = false;
    // A polyline or freehand object is being drawn.
    bool PolylineActive = false;
    TQVObject* PolylineObject = nullptr;

  private:
    // The drag line the status bar shows: its tool and its world width and height.
    struct ToolStatus {
        uint8_t tool = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    std::optional<ToolStatus> toolStatus_;
    void showToolStatus();
    bool gatesPass() const;
    bool polylineInJob() const;
    void startPolyline();
    void finishPolyline(bool close);
    QPoint worldPoint(QPoint pixels) const;
    void appendVertex(QPoint pixels);
    void createOnRelease(QPoint release);
    void selectByBand(Qt::KeyboardModifiers modifiers, int32_t ux, int32_t uy);
    void moveSelection(int32_t ux, int32_t uy);
    void startDragOnSelection();
    TSurfaceBand squareFrom(int32_t sx, int32_t sy, int32_t x, int32_t y) const;
    TSurfaceBand segmentFrom(int32_t sx, int32_t sy, int32_t x, int32_t y) const;
    Qt::CursorShape hitCursor(uint8_t hit, bool dragging) const;

    SurfaceHost& host_;
    uint8_t ToolInUse = ToolSelect;
    std::unique_ptr<TQuorvelEditor> nodeEditor_;
};

} // namespace ui
