/*
 * Paints the drawing surface in layers: workspace, plate with shadow and pictures, margin line,
 * job objects, drill marks and finally the selection's grips. ZeichenflaecheRepaintObjects runs
 * the sequence, and later layers lie on top of earlier ones. World coordinates are scaled and
 * shifted through the shared ScreenFactors, so the zoom has to be settled before the first plate
 * pixel is computed. While drawing it also sets the shared SurfaceColour, and flags keep a second
 * repaint from starting inside the first.
 */
#include "ui/surface/SurfaceRepaint.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/Folders.h"
#include "printing/OnScreenPreview.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "ui/common/Globals.h"
#include "ui/surface/ToolStateMachine.h"

namespace ui {

namespace {

int32_t ox() {
    return ScreenFactors ? ScreenFactors->OffsetX : 0;
}
int32_t oy() {
    return ScreenFactors ? ScreenFactors->OffsetY : 0;
}

QColor programColor() {
    // The fallback 255 is pure red, because the lowest byte of such a value is red.
    return windowsColor(ProgramOptions ? ProgramOptions->ProgramColor : 255);
}

// The plate's outline as a path: rectangle, ellipse or rectangle with round corners.
QPainterPath plateShape(uint8_t borderType, const QRect& r, int32_t radius) {
    QPainterPath path;
    // One less in width and height, because a one-pixel outline is drawn on the edge itself: a
    // rectangle 100 wide from 0 gets its right line at 99, still inside r.
    const QRectF f(r.left(), r.top(), r.width() - 1, r.height() - 1);
    if (borderType == 1)
        path.addEllipse(f);
    else if (borderType == 3)
        path.addRoundedRect(f, radius, radius);
    else
        path.addRect(f);
    return path;
}

// Must be drawn before the plate. For the ellipse and the round corners the whole shape is filled
// five pixels down and right, and the plate then covers all but the rim.
void drawShadow(QPainter& p, uint8_t borderType, const QRect& r, int32_t radius) {
    p.save();
    if (borderType == 0) {
        p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        // R and B lie one past the last pixel, unlike QRect::right() and bottom(). A pen 5 wide
        // centred on R + 2 covers columns R to R + 4, directly beside the plate.
        const int R = r.left() + r.width(), B = r.top() + r.height();
        const QPoint line[] = {{R + 2, r.top() + 5}, {R + 2, B + 2}, {r.left() + 5, B + 2}};
        p.drawPolyline(line, 3);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(plateShape(borderType, r.translated(5, 5), radius));
    }
    p.restore();
}

// Returns a null image when no picture is in use, and also when the file cannot be read; drawPlate
// then keeps the plain surface colour. The file is read again at each repaint.
QImage loadSurfacePicture(const TQVJob& job) {
    if (job.SurfacePictureMode != 1 || job.SurfacePictureFile.isEmpty()) return QImage();
    QImage picture(platform::nativePath(job.SurfacePictureFile));
    return picture;
}

void drawPlate(QPainter& p, const TQVJob& job, const TQVObject& plate) {
    const uint8_t type = plate.BorderType;
    // Other border types draw nothing at all, neither shadow nor margin line.
    if (type != 0 && type != 1 && type != 3) return;
    const QRect r = plateRectOnScreen();
    const int32_t radius = type == 3 ? WorldToScreen(plate.Part->Radius) : 0;
    drawShadow(p, type, r, radius);

    const QPainterPath shape = plateShape(type, r, radius);
    const QImage picture = loadSurfacePicture(job);
    p.save();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(windowsColor(int32_t(job.SurfaceColor)));
    if (!picture.isNull()) {
        // The picture's corner pixel stands for the surface behind barcodes.
        const QRgb corner =
            picture.pixel(std::min(1, picture.width() - 1), std::min(1, picture.height() - 1));
        // Packed with red in the lowest byte, the order windowsColor() reads: red 255, green 128,
        // blue 0 gives 0x0080FF.
        SurfaceColour =
            uint32_t(qRed(corner)) | uint32_t(qGreen(corner)) << 8 | uint32_t(qBlue(corner)) << 16;
        if (DefaultObject) DefaultObject->Barcode.edit().BackColor = SurfaceColour;
        p.save();
        // Tiles are rectangular, so the clip keeps them inside an ellipse or round corners.
        p.setClipPath(shape);
        tileSurfacePicture(p, picture, r);
        p.restore();
        // The path below then draws the outline only; a filled brush would paint over the tiles.
        p.setBrush(Qt::NoBrush);
    }
    p.drawPath(shape);
    if (type != 1 && job.UseBackgroundPicture && !job.BackgroundPicture.isNull())
        p.drawImage(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 1, r.bottom() - 1)),
                    job.BackgroundPicture);
    p.restore();

    // The margin line: dotted, ANDed with what lies beneath.
    const QRect inner(
        QPoint(r.left() + WorldToScreen(plate.OuterLeft), r.top() + WorldToScreen(plate.OuterTop)),
        QPoint(r.left() + r.width() - 1 - WorldToScreen(plate.OuterRight),
               r.top() + r.height() - 1 - WorldToScreen(plate.OuterBottom)));
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(programColor(), 1, Qt::DotLine));
    // Not every paint engine has raster operations; without them the line is drawn plainly over
    // the surface.
    if (p.paintEngine() && p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawPath(plateShape(type, inner, radius));
    p.restore();
}

// Scale first, then offset, because the offsets are already in pixels.
QPoint onScreen(int32_t x, int32_t y) {
    return QPoint(WorldToScreen(x) + ox(), WorldToScreen(y) + oy());
}

void drawDrillMarks(QPainter& p, const TQVJob& job) {
    p.save();
    const QPen dotted(programColor(), 1, Qt::DotLine);
    // Starts at 1, so item 0 of the job never gets a mark.
    for (int i = 1; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        p.setPen(Qt::black);
        if (o.Kind == qokDrillHole) {
            p.setPen(dotted);
            const int32_t w = o.BoxRight - o.BoxLeft, h = o.BoxBottom - o.BoxTop;
            // The sum is taken in 64 bits, since two large coordinates could overflow 32.
            const int32_t cy = int32_t(core::divTrunc(int64_t(o.BoxTop) + o.BoxBottom, 2));
            const int32_t cx = int32_t(core::divTrunc(int64_t(o.BoxLeft) + o.BoxRight, 2));
            // Each arm reaches half the box size beyond the box: a hole from 1000 to 2000 gets a
            // line from 500 to 2500.
            const int32_t hw = int32_t(core::divTrunc(w, 2)), hh = int32_t(core::divTrunc(h, 2));
            p.drawLine(onScreen(o.BoxLeft - hw, cy), onScreen(o.BoxRight + hw, cy));
            p.drawLine(onScreen(cx, o.BoxTop - hh), onScreen(cx, o.BoxBottom + hh));
        } else if (o.Kind == qokDrillPoint) {
            p.setPen(dotted);
            // A drill point has no extent to derive the arms from, so they have a fixed length in
            // world units and grow with the zoom.
            p.drawLine(onScreen(o.BoxLeft - 300, o.BoxTop), onScreen(o.BoxLeft + 300, o.BoxTop));
            p.drawLine(onScreen(o.BoxLeft, o.BoxTop - 300), onScreen(o.BoxLeft, o.BoxTop + 300));
        }
    }
    p.restore();
}

} // namespace

QColor windowsColor(int32_t value) {
    const uint32_t v = uint32_t(value);
    // The top bit marks a system colour, whose index is in the low byte. Indexes without a case of
    // their own get the button colour.
    if (v & 0x80000000u) {
        // System colours: the palette's nearest role.
        const QPalette palette = QGuiApplication::palette();
        switch (v & 0xFF) {
        case 5: // window
            return palette.color(QPalette::Base);
        case 8: // window text
            return palette.color(QPalette::Text);
        case 12: // application workspace
            return palette.color(QPalette::Dark);
        default:
            return palette.color(QPalette::Button);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QRect plateRectOnScreen() {
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (!plate) return QRect();
    // The corners of this QRect constructor are inclusive, hence the - 1: the width then equals
    // the scaled plate width. Without a job or plate the result is a null rectangle.
    return QRect(QPoint(ox(), oy()),
                 QPoint(WorldToScreen(plate->Width) + ox() - 1, WorldToScreen(plate->Height) + oy() - 1));
}

void FillSurfaceBackground(QPainter& painter, QSize paintBox) {
    painter.save();
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(windowsColor(ProgramOptions ? ProgramOptions->WorkspaceColor : 0xFFFFFF));
    painter.fillRect(QRect(QPoint(0, 0), paintBox), painter.brush());
    painter.restore();
}

void tileSurfacePicture(QPainter& painter, const QImage& picture, const QRect& rect) {
    const int pw = picture.width(), ph = picture.height();
    if (pw <= 0 || ph <= 0 || rect.isEmpty()) return;
    const int width = rect.width(), height = rect.height();
    // Index of the last tile, not the count. Width 250 with a picture 100 wide gives 2, so three
    // tiles, the last cut by 50; width 200 gives 1, so two full tiles.
    const int columns = width / pw - (width % pw == 0 ? 1 : 0);
    const int rows = height / ph - (height % ph == 0 ? 1 : 0);
    const int right = rect.left() + width, bottom = rect.top() + height;
    for (int i = 0; i <= rows; ++i) {
        const int y = rect.top() + i * ph;
        const int cutY = std::max(0, y + ph - bottom);
        for (int j = 0; j <= columns; ++j) {
            const int x = rect.left() + j * pw;
            const int cutX = std::max(0, x + pw - right);
            // Cutting the source instead of clipping keeps the painting inside rect without
            // touching the painter's state.
            const QRect source(0, 0, pw - cutX, ph - cutY);
            painter.drawImage(QPoint(x, y), picture, source);
        }
    }
}

void ZeichenflaecheRepaintObjects(QPainter& painter, QSize paintBox, uint8_t toolInUse, TCanvasRole role) {
    if (ProgramClosing || !CurrentJob) return;
    // Tested before the guards below take the same two flags; after them this test would turn away
    // the repaint that set them.
    if (OutputBusy || RepaintRunning) return;
    render::FlagGuard running(RepaintRunning, true);
    FillSurfaceBackground(painter, paintBox);
    // The matrix preview replaces the plate; a refused one has left the mode and the plate is drawn.
    if (MatrixPreviewMode && printing::PreviewMatrix(painter, paintBox)) return;
    // No other repaint and no mouse action runs meanwhile.
    render::FlagGuard busy(OutputBusy, uint8_t(1));
    render::FlagGuard fullRepaint(SurfaceRepaintActive, uint8_t(1));
    // White is the default for each repaint; drawPlate replaces it only when a surface picture was
    // loaded.
    SurfaceColour = 0xFFFFFF;

    const TQVObject* plate = CurrentJob->PlateObject();
    // Has to come before drawing, as plate, margin and marks are all converted with the resulting
    // factors. With the zoom-window tool the present zoom is kept.
    if (plate && toolInUse != ToolZoomWindow) ZoomToFit(plate->Width, plate->Height, paintBox);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    // No caption line over the workspace: the window's title names the program.
    if (plate) drawPlate(painter, *CurrentJob, *plate);
    painter.restore();

    if (Engrave) {
        painter.save();
        // Runs after drawPlate, so the objects lie on the plate and SurfaceColour already has its
        // value for this repaint.
        Engrave->DrawJobOnCanvas(&painter, role);
        painter.restore();
    }

    drawDrillMarks(painter, *CurrentJob);
    // The grips are an editing aid; the full-screen preview shows the plate alone.
    if (role == TCanvasRole::DrawingSurface && CurrentSelection &&
        CurrentSelection->SelectedObjectCount() > 0) {
        CurrentSelection->FitBoxToSelection();
        painter.save();
        CurrentSelection->DrawSelection(painter);
        painter.restore();
    }
}

} // namespace ui
