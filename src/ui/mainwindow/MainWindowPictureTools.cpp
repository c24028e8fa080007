// The contour optimisation and the picture tools of the laser menu.
#include <QApplication>
#include <QMenu>

#include "import/BitmapTools.h"
#include "ui/surface/CreateStamp.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/surface/OptimizeCurveDlg.h"

// Needs GroupsMenu and ToolsMenu, and must run before buildSendCommands, which adds an entry to
// the LaserMenu made here and places several of these actions on the laser toolbar.
void TForm1::buildPictureCommands() {
    GroupsMenu->addSeparator();
    OptimizeCurveItem = addCommand(GroupsMenu, QStringLiteral("OptimizeCurveItem"),
                                   QStringLiteral("Kurve optimieren"), &TForm1::OptimizeCurveItemClick);
    LaserMenu = ToolsMenu->addMenu(QStringLiteral("Lasern"));
    LaserMenu->setObjectName(QStringLiteral("LaserMenu"));
    LaserGrayScaleTBXItem = addCommand(LaserMenu, QStringLiteral("LaserGrayScaleTBXItem"),
                                       QStringLiteral("Graustufen"), &TForm1::LaserGrayScaleTBXItemClick);
    LaserInvertTBXItem = addCommand(LaserMenu, QStringLiteral("LaserInvertTBXItem"),
                                    QStringLiteral("Invertieren"), &TForm1::LaserInvertTBXItemClick);
    LaserHorrMirrorTBXItem =
        addCommand(LaserMenu, QStringLiteral("LaserHorrMirrorTBXItem"), QStringLiteral("Horizontal spiegeln"),
                   &TForm1::LaserHorrMirrorTBXItemClick);
    LaserVertMirrorTBXItem =
        addCommand(LaserMenu, QStringLiteral("LaserVertMirrorTBXItem"), QStringLiteral("Vertikal spiegeln"),
                   &TForm1::LaserVertMirrorTBXItemClick);
    LaserMenu->addSeparator();
    LaserStampCreatorTBXItem =
        addCommand(LaserMenu, QStringLiteral("LaserStampCreatorTBXItem"), QStringLiteral("Stempel erstellen"),
                   &TForm1::LaserStampCreatorTBXItemClick);
}

// The dialog is modal and its result is not looked at, so the surface is repainted after a cancel
// as well.
void TForm1::OptimizeCurveItemClick() {
    TOptimizeCurveDlg dialog(ui::optimizeCurveLogic(), this);
    dialog.exec();
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

// Common frame for the picture commands: takes a plain function without arguments, runs it
// directly under the wait cursor and repaints only if it reports a change.
void TForm1::runPictureTool(bool (*tool)()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool changed = tool();
    // Override cursors form a stack, so each set needs exactly one restore. It comes before the
    // repaint, so the wait cursor covers the tool alone.
    QApplication::restoreOverrideCursor();
    if (changed && Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::LaserGrayScaleTBXItemClick() {
    runPictureTool(import::GrayscaleBitmapObject);
}

void TForm1::LaserInvertTBXItemClick() {
    runPictureTool(import::InvertBitmapObject);
}

// "Horizontal" flips top-bottom and "vertical" left-right, as the items always did.
void TForm1::LaserHorrMirrorTBXItemClick() {
    runPictureTool(import::MirrorBitmapObjectY);
}

void TForm1::LaserVertMirrorTBXItemClick() {
    runPictureTool(import::MirrorBitmapObjectX);
}

void TForm1::LaserStampCreatorTBXItemClick() {
    // The callback lets the dialog repaint the surface while it is still open. Capturing the
    // window is sound because the dialog is a local that ends before this method does.
    TCreateStamp dialog(
        [this] {
            if (Zeichenflaeche) Zeichenflaeche->Invalidate();
        },
        this);
    // There is no repaint after the dialog closes, so each visible change has to go through the
    // callback.
    dialog.exec();
}
