// The main window's drawing tools, zoom commands, rulers, info bars and keys.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolBar>

#include "core/FormatFloat.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Edition.h"
#include "ui/common/Globals.h"
#include "ui/surface/GraphGrid.h"
#include "ui/surface/InfoBars.h"
#include "ui/plate/LayoutDatabaseDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/surface/NodeEditor.h"
#include "ui/surface/SurfaceRepaint.h"

namespace {

// Language texts of the drawing tools, the view commands and the info bars.
enum : uint32_t {
    // These ids go to GetLanguageText in captionDrawingControls and must agree with the language
    // data.
    kTextNodeEditor = 41281,
    kTextMeasure = 41282,
    kTextFreehand = 41283,
    kTextPolyline = 41284,
    kTextRectangle = 41285,
    kTextCircle = 41286,
    kTextDrill = 41287,
    kTextViewMenu = 41288,
    kTextZoomWindow = 41289,
    kTextZoomBack = 41290,
    kTextWholePage = 41291,
    kTextAllObjects = 41292,
    kTextClosePolyline = 41293,
    kTextStopPolyline = 41294,
    kTextDrillPoint = 41295,
    kTextDrillHole = 41296,
    kTextDrillCutOut = 41297,
    kTextDrillToolbar = 41298,
    kTextViewToolbar = 41299,
    kTextObjectInfoToolbar = 41300,
    kTextPlateInfoToolbar = 41301,
    kTextFileInfoToolbar = 41302,
    kTextDrillDiameter = 41303,
    kTextDrillToolWidth = 41304,
    kTextAdditionalComment = 41305,
};

// Thickness of the two rulers in pixels. The vertical ruler's width also shifts the origin of the
// horizontal one, see paintRuler.
constexpr int kRulerHeight = 20;
constexpr int kRulerWidth = 26;

// Each value selects one drawing in toolIcon. A new value needs a case there, or its icon stays
// fully transparent.
enum class Picture {
    NodeEditor,
    Measure,
    Freehand,
    Polyline,
    Rectangle,
    Circle,
    Text,
    VariableText,
    Drill,
    ZoomIn,
    ZoomOut,
    WholePage,
    AllObjects
};

// The tool pictures, drawn here.
QIcon toolIcon(Picture picture) {
    // The coordinates below lie within this 24 by 24 square. A new pixmap has undefined content,
    // so it is filled before anything is drawn.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::NoBrush);
    switch (picture) {
    case Picture::NodeEditor: {
        const QPointF nodes[] = {{4, 18}, {10, 6}, {16, 16}, {20, 5}};
        p.drawPolyline(nodes, 4);
        // A thinner pen for the handles, 4 pixel squares centred on the nodes: the node at (10, 6)
        // gets the square from (8, 4) to (12, 8).
        p.setPen(QPen(Qt::black, 1));
        for (const QPointF& n : nodes)
            p.drawRect(QRectF(n.x() - 2, n.y() - 2, 4, 4));
        break;
    }
    case Picture::Measure:
        p.drawLine(3, 20, 21, 4);
        p.drawLine(3, 16, 3, 22);
        p.drawLine(21, 2, 21, 8);
        break;
    case Picture::Freehand: {
        QPainterPath path(QPointF(3, 16));
        path.cubicTo(7, 2, 12, 24, 21, 6);
        p.drawPath(path);
        break;
    }
    case Picture::Polyline: {
        const QPointF points[] = {{3, 20}, {8, 5}, {15, 15}, {21, 4}};
        p.drawPolyline(points, 4);
        break;
    }
    case Picture::Rectangle:
        p.drawRect(QRectF(4, 6, 16, 12));
        break;
    case Picture::Circle:
        p.drawEllipse(QRectF(4, 4, 16, 16));
        break;
    case Picture::Text:
        p.setFont(QFont(QStringLiteral("DejaVu Serif"), 14, QFont::Bold));
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("T"));
        break;
    case Picture::VariableText:
        // The letter is centred in the left 18 pixels and the small "1.." in a box at the lower
        // right that starts at x = 12, so the two boxes overlap by 6 pixels.
        p.setFont(QFont(QStringLiteral("DejaVu Serif"), 12, QFont::Bold));
        p.drawText(QRectF(0, 0, 18, 24), Qt::AlignCenter, QStringLiteral("T"));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 7));
        p.drawText(QRectF(12, 10, 12, 14), Qt::AlignCenter, QStringLiteral("1.."));
        break;
    case Picture::Drill:
        p.drawEllipse(QRectF(7, 7, 10, 10));
        p.drawLine(12, 2, 12, 22);
        p.drawLine(2, 12, 22, 12);
        break;
    // Both lenses share this drawing. The thick pen is for the handle alone and is put back before
    // the horizontal stroke; zoom in adds the vertical stroke that turns the minus into a plus.
    case Picture::ZoomIn:
    case Picture::ZoomOut:
        p.drawEllipse(QRectF(3, 3, 13, 13));
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(15, 15, 21, 21);
        p.setPen(QPen(Qt::black, 1.5));
        p.drawLine(6, 9, 13, 9);
        if (picture == Picture::ZoomIn) p.drawLine(9, 6, 9, 13);
        break;
    case Picture::WholePage:
        p.drawRect(QRectF(5, 3, 14, 18));
        break;
    case Picture::AllObjects:
        p.drawRect(QRectF(3, 3, 18, 18));
        // The brush is set only after the outer frame, so the frame stays hollow and the two
        // objects in it are filled.
        p.setBrush(Qt::black);
        p.drawRect(QRectF(7, 7, 4, 4));
        p.drawEllipse(QRectF(13, 12, 5, 5));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// Lays out the rulers and the drawing surface and returns the widget that holds them.
// Zeichenflaeche has to exist already. The ruler panels are plain widgets without a paint method
// of their own: eventFilter catches their paint events and calls paintRuler.
QWidget* TForm1::buildSurfaceArea() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("SurfaceArea"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    XRulerPanel = new QWidget(area);
    XRulerPanel->setObjectName(QStringLiteral("XRulerPanel"));
    XRulerPanel->setFixedHeight(kRulerHeight);
    YRulerPanel = new QWidget(area);
    YRulerPanel->setObjectName(QStringLiteral("YRulerPanel"));
    YRulerPanel->setFixedWidth(kRulerWidth);
    XRuler.Kind = TRuler::Horizontal;
    YRuler.Kind = TRuler::Vertical;
    // The horizontal ruler spans both columns, so it starts kRulerWidth pixels left of the
    // surface. paintRuler adds that width to its origin again.
    grid->addWidget(XRulerPanel, 0, 0, 1, 2);
    grid->addWidget(YRulerPanel, 1, 0);
    grid->addWidget(Zeichenflaeche, 1, 1);
    // The surface's events reach eventFilter through the application-wide filter; a second
    // filter on the surface itself would hand every unconsumed key over twice.
    connect(Zeichenflaeche, &ui::DrawingSurface::viewPainted, this, [this] {
        // The rulers and the object info depend on the view and the selection, so they follow each
        // paint of the surface.
        XRulerPanel->update();
        YRulerPanel->update();
        UpdateObjectInfo();
    });
    // valueChanged also fires when code sets a value, which is why syncScrollBars blocks the
    // signals while it writes.
    connect(Zeichenflaeche->HorizontalScrollBar, &QScrollBar::valueChanged, this,
            &TForm1::HorizontalScrollBarScroll);
    connect(Zeichenflaeche->VerticalScrollBar, &QScrollBar::valueChanged, this,
            &TForm1::VerticalScrollBarScroll);
    return area;
}

// Creates the tool and view commands, their toolbars, the polyline popup and the info bars.
// ToolsMenu, OptionsMenu, ToolsToolbar, MarkTBXItem and TextTBXItem must exist before the call.
// captionDrawingControls later replaces most of the German texts.
void TForm1::buildDrawingControls() {
    // A drawing tool is a menu command with a picture and a check mark; the check mark shows which
    // tool is in use.
    auto tool = [this](const QString& name, const QString& caption, Picture picture,
                       void (TForm1::*handler)()) {
        QAction* action = addCommand(ToolsMenu, name, caption, handler);
        action->setIcon(toolIcon(picture));
        action->setCheckable(true);
        return action;
    };
    NodeEditTBXItem = tool(QStringLiteral("NodeEditTBXItem"), QStringLiteral("Nodeeditor"),
                           Picture::NodeEditor, &TForm1::NodeEditTBXItemClick);
    MeasureTBXItem = tool(QStringLiteral("MeasureTBXItem"), QStringLiteral("Messen"), Picture::Measure,
                          &TForm1::MeasureTBXItemClick);
    PaintbrushTBXItem = tool(QStringLiteral("PaintbrushTBXItem"), QStringLiteral("&Freihand"),
                             Picture::Freehand, &TForm1::PaintbrushTBXItemClick);
    PolylineTBXItem = tool(QStringLiteral("PolylineTBXItem"), QStringLiteral("&Polyline"), Picture::Polyline,
                           &TForm1::PolylineTBXItemClick);
    RectangleTBXItem = tool(QStringLiteral("RectangleTBXItem"), QStringLiteral("&Rechteck"),
                            Picture::Rectangle, &TForm1::RectangleTBXItemClick);
    CircleTBXItem = tool(QStringLiteral("CircleTBXItem"), QStringLiteral("&Kreis"), Picture::Circle,
                         &TForm1::CircleTBXItemClick);
    DrillTBXItem = tool(QStringLiteral("DrillTBXItem"), QStringLiteral("Bohren"), Picture::Drill,
                        &TForm1::DrillTBXItemClick);
    VariableTextTBXItem = tool(QStringLiteral("VariableTextTBXItem"), QStringLiteral("&Variabler Text"),
                               Picture::VariableText, &TForm1::VariableTextTBXItemClick);
    // The text tool's own handler draws the frame through the same path as the others.
    TextTBXItem->setIcon(toolIcon(Picture::Text));
    // The null slot cuts every connection from this action's triggered signal to the window.
    // Without it the earlier handler would run beside FixedTextTBXItemClick on each click.
    disconnect(TextTBXItem, &QAction::triggered, this, nullptr);
    connect(TextTBXItem, &QAction::triggered, this, &TForm1::FixedTextTBXItemClick);

    ViewMenu = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    // addMenu appended the menu at the end. Inserting the same action again moves it in front of
    // the options menu rather than adding a second one.
    menuBar()->insertMenu(OptionsMenu->menuAction(), ViewMenu);
    ZoomInTBXItem = addCommand(ViewMenu, QStringLiteral("ZoomInTBXItem"),
                               QStringLiteral("&Ansicht vergrößern"), &TForm1::ZoomInTBXItemClick);
    // Of the four view commands only this one is a tool that waits for a drag on the surface, so
    // only it can be checked. The others act at once.
    ZoomInTBXItem->setCheckable(true);
    ZoomInTBXItem->setIcon(toolIcon(Picture::ZoomIn));
    ZoomOutTBXItem = addCommand(ViewMenu, QStringLiteral("ZoomOutTBXItem"), QStringLiteral("Lupe &zurück"),
                                &TForm1::ZoomOutTBXItemClick);
    ZoomOutTBXItem->setIcon(toolIcon(Picture::ZoomOut));
    FullPageTBXItem = addCommand(ViewMenu, QStringLiteral("FullPageTBXItem"),
                                 QStringLiteral("&Ganzes Dokument"), &TForm1::FullPageTBXItemClick);
    FullPageTBXItem->setIcon(toolIcon(Picture::WholePage));
    AllObjZoomTBXItem = addCommand(ViewMenu, QStringLiteral("AllObjZoomTBXItem"),
                                   QStringLiteral("Alle &Objekte maximal"), &TForm1::AllObjZoomTBXItemClick);
    AllObjZoomTBXItem->setIcon(toolIcon(Picture::AllObjects));

    // One tool is checked at a time; zoom back may leave none checked.
    auto* tools = new QActionGroup(this);
    tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a :
         {MarkTBXItem, NodeEditTBXItem, PaintbrushTBXItem, PolylineTBXItem, RectangleTBXItem, CircleTBXItem,
          TextTBXItem, VariableTextTBXItem, MeasureTBXItem, DrillTBXItem, ZoomInTBXItem})
        tools->addAction(a);
    // Only the tools created above are added here, in toolbar order, which differs from the order
    // of their creation. The text tool and MarkTBXItem came from elsewhere.
    for (QAction* a : {NodeEditTBXItem, PaintbrushTBXItem, PolylineTBXItem, RectangleTBXItem, CircleTBXItem,
                       VariableTextTBXItem, MeasureTBXItem, DrillTBXItem})
        ToolsToolbar->addAction(a);

    ZoomToolbar = new QToolBar(QStringLiteral("Ansicht"), this);
    ZoomToolbar->setObjectName(QStringLiteral("ZoomToolbar"));
    for (QAction* a : {ZoomInTBXItem, ZoomOutTBXItem, FullPageTBXItem, AllObjZoomTBXItem})
        ZoomToolbar->addAction(a);
    addToolBar(Qt::TopToolBarArea, ZoomToolbar);

    DrillToolbar = new QToolBar(QStringLiteral("Bohren"), this);
    DrillToolbar->setObjectName(QStringLiteral("DrillToolbar"));
    DrillTypeComboBox = new QComboBox(DrillToolbar);
    DrillTypeComboBox->setObjectName(QStringLiteral("DrillTypeComboBox"));
    // The order is binding: drillEdits hands out the index, and captionDrawingControls renames the
    // items by position.
    DrillTypeComboBox->addItems(
        {QStringLiteral("Punkt"), QStringLiteral("Kreis"), QStringLiteral("Durchbruch")});
    DrillDiameterEdit = new QLineEdit(DrillToolbar);
    DrillDiameterEdit->setObjectName(QStringLiteral("DrillDiameterEdit"));
    ToolWidthEdit = new QLineEdit(DrillToolbar);
    ToolWidthEdit->setObjectName(QStringLiteral("ToolWidthEdit"));
    for (QLineEdit* edit : {DrillDiameterEdit, ToolWidthEdit})
        edit->setMaximumWidth(70);
    DrillToolbar->addWidget(DrillTypeComboBox);
    DrillToolbar->addWidget(DrillDiameterEdit);
    DrillToolbar->addWidget(ToolWidthEdit);
    addToolBar(Qt::TopToolBarArea, DrillToolbar);

    // This menu belongs to no menu bar; polylinePopup opens it at a point of the surface.
    PolylinePopupMenu = new QMenu(this);
    PolylinePopupMenu->setObjectName(QStringLiteral("PolylinePopupMenu"));
    ClosePolyline = addCommand(PolylinePopupMenu, QStringLiteral("ClosePolyline"),
                               QStringLiteral("Schliessen"), &TForm1::ClosePolylineClick);
    StopPolyline = addCommand(PolylinePopupMenu, QStringLiteral("StopPolyline"), QStringLiteral("Beenden"),
                              &TForm1::StopPolylineClick);

    // Starts a new row in the bottom area. With the second break after ObjinfToolbar, the object
    // info gets a row to itself, and the plate and file info share the next one.
    addToolBarBreak(Qt::BottomToolBarArea);
    ObjinfToolbar = new QToolBar(QStringLiteral("Objektinfo"), this);
    ObjinfToolbar->setObjectName(QStringLiteral("ObjinfToolbar"));
    // The fifth name is spelled with a small l, so the names are listed instead of being built
    // from the index as for the data labels.
    static const char* const fieldNames[] = {"FieldLabel1", "FieldLabel2", "FieldLabel3", "FieldLabel4",
                                             "Fieldlabel5"};
    for (size_t i = 0; i < 5; ++i) {
        FieldLabels[i] = new QLabel(ObjinfToolbar);
        FieldLabels[i]->setObjectName(QLatin1String(fieldNames[i]));
        DataLabels[i] = new QLabel(ObjinfToolbar);
        DataLabels[i]->setObjectName(QStringLiteral("DataLabel%1").arg(i + 1));
        // Room for the longest name, so that changing texts never squeeze each other.
        FieldLabels[i]->setMinimumWidth(
            FieldLabels[i]->fontMetrics().horizontalAdvance(QStringLiteral("Aktuelle Breite : ")));
        DataLabels[i]->setMinimumWidth(60);
        ObjinfToolbar->addWidget(FieldLabels[i]);
        ObjinfToolbar->addWidget(DataLabels[i]);
        // Separators stand between the pairs, so there is none after the fifth.
        if (i < 4) ObjinfToolbar->addSeparator();
    }
    addToolBar(Qt::BottomToolBarArea, ObjinfToolbar);
    addToolBarBreak(Qt::BottomToolBarArea);

    PlateInfToolbar = new QToolBar(QStringLiteral("Schildinfo"), this);
    PlateInfToolbar->setObjectName(QStringLiteral("PlateInfToolbar"));
    // Makes a named label owned by the bar and adds it at the bar's end, so the order of the calls
    // is the order on screen.
    auto label = [](QToolBar* bar, const QString& name) {
        auto* l = new QLabel(bar);
        l->setObjectName(name);
        bar->addWidget(l);
        return l;
    };
    PlateSizeLabel = label(PlateInfToolbar, QStringLiteral("PlateSizeLabel"));
    PlateInfToolbar->addSeparator();
    LinesLabel = label(PlateInfToolbar, QStringLiteral("LinesLabel"));
    PlateInfToolbar->addSeparator();
    ColLabel = label(PlateInfToolbar, QStringLiteral("ColLabel"));
    PlateInfToolbar->addSeparator();
    MultipleEngrave = label(PlateInfToolbar, QStringLiteral("MultipleEngrave"));
    addToolBar(Qt::BottomToolBarArea, PlateInfToolbar);

    FileInfToolbar = new QToolBar(QStringLiteral("Dateiinfo"), this);
    FileInfToolbar->setObjectName(QStringLiteral("FileInfToolbar"));
    FileNameLabel = label(FileInfToolbar, QStringLiteral("FileNameLabel"));
    FileInfToolbar->addSeparator();
    MaterialLabel = label(FileInfToolbar, QStringLiteral("MaterialLabel"));
    FileInfToolbar->addSeparator();
    MaterialCommentLabel = label(FileInfToolbar, QStringLiteral("MaterialCommentLabel"));
    FileInfToolbar->addSeparator();
    MaterialComment2Label = label(FileInfToolbar, QStringLiteral("MaterialComment2Label"));
    AdditionalCommentItem = FileInfToolbar->addAction(QStringLiteral("Kommentar"));
    AdditionalCommentItem->setObjectName(QStringLiteral("AdditionalCommentItem"));
    // Stays hidden until UpdatePlateInfo finds a comment to point to.
    AdditionalCommentItem->setVisible(false);
    connect(AdditionalCommentItem, &QAction::triggered, this, [this] {
        ui::showLayoutTemplateRecord(this);
        repaintSurface();
    });
    addToolBar(Qt::BottomToolBarArea, FileInfToolbar);

    // On the application object the filter sees the events of its widgets before they do,
    // including those in dialogs, so eventFilter has to test which object is meant. It is
    // installed last, when the controls of this method exist.
    qApp->installEventFilter(this);
}

// Puts the language's texts in place of the literals given at creation. It must run after
// buildDrawingControls because no pointer is tested here.
void TForm1::captionDrawingControls() {
    const std::pair<QAction*, uint32_t> items[] = {
        {NodeEditTBXItem, kTextNodeEditor},
        {MeasureTBXItem, kTextMeasure},
        {PaintbrushTBXItem, kTextFreehand},
        {PolylineTBXItem, kTextPolyline},
        {RectangleTBXItem, kTextRectangle},
        {CircleTBXItem, kTextCircle},
        {DrillTBXItem, kTextDrill},
        {ViewMenu->menuAction(), kTextViewMenu},
        {ZoomInTBXItem, kTextZoomWindow},
        {ZoomOutTBXItem, kTextZoomBack},
        {FullPageTBXItem, kTextWholePage},
        {AllObjZoomTBXItem, kTextAllObjects},
        {ClosePolyline, kTextClosePolyline},
        {StopPolyline, kTextStopPolyline},
        {AdditionalCommentItem, kTextAdditionalComment},
    };
    for (const auto& [action, text] : items)
        action->setText(GetLanguageText(text));
    const std::pair<QToolBar*, uint32_t> bars[] = {
        {DrillToolbar, kTextDrillToolbar},       {ZoomToolbar, kTextViewToolbar},
        {ObjinfToolbar, kTextObjectInfoToolbar}, {PlateInfToolbar, kTextPlateInfoToolbar},
        {FileInfToolbar, kTextFileInfoToolbar},
    };
    for (const auto& [bar, text] : bars)
        bar->setWindowTitle(GetLanguageText(text));
    const uint32_t drillItems[] = {kTextDrillPoint, kTextDrillHole, kTextDrillCutOut};
    // The items are renamed in place. Clearing and refilling the box would lose the user's choice.
    for (int i = 0; i < 3; ++i)
        DrillTypeComboBox->setItemText(i, GetLanguageText(drillItems[i]));
    DrillDiameterEdit->setToolTip(GetLanguageText(kTextDrillDiameter));
    ToolWidthEdit->setToolTip(GetLanguageText(kTextDrillToolWidth));
}

// --- Tool selection ---

void TForm1::chooseDrawingTool(uint8_t tool, QAction* item, Qt::CursorShape cursor) {
    SetToolInUse(tool);
    // The tool group allows no tool to be checked, so clicking the tool already in use unchecks it
    // before this handler runs. This line checks it again.
    if (item) item->setChecked(true);
    Zeichenflaeche->setCursor(cursor);
    // During output the tool and the cursor still change, but the selection and the picture are
    // left alone.
    if (OutputBusy) return;
    if (CurrentSelection) CurrentSelection->DeselectAll();
    repaintSurface();
    activateWindow();
}

// Does not go through chooseDrawingTool, which would drop the selection: here the selected objects
// stay selected and no repaint is asked for.
void TForm1::NodeEditTBXItemClick() {
    SetToolInUse(ui::ToolNodeEditor);
    NodeEditTBXItem->setChecked(true);
    activateWindow();
    Zeichenflaeche->setCursor(Qt::CrossCursor);
}

void TForm1::MeasureTBXItemClick() {
    chooseDrawingTool(ui::ToolMeasure, MeasureTBXItem, Qt::CrossCursor);
}

void TForm1::PaintbrushTBXItemClick() {
    chooseDrawingTool(ui::ToolFreehand, PaintbrushTBXItem, Qt::CrossCursor);
}

void TForm1::PolylineTBXItemClick() {
    chooseDrawingTool(ui::ToolPolyline, PolylineTBXItem, Qt::CrossCursor);
}

void TForm1::RectangleTBXItemClick() {
    chooseDrawingTool(ui::ToolRectangle, RectangleTBXItem, Qt::CrossCursor);
}

void TForm1::CircleTBXItemClick() {
    chooseDrawingTool(ui::ToolEllipse, CircleTBXItem, Qt::CrossCursor);
}

void TForm1::FixedTextTBXItemClick() {
    chooseDrawingTool(ui::ToolText, TextTBXItem, Qt::IBeamCursor);
}

void TForm1::VariableTextTBXItemClick() {
    chooseDrawingTool(ui::ToolVariableText, VariableTextTBXItem, Qt::IBeamCursor);
}

// Like the node editor this keeps the selection and skips the repaint.
void TForm1::DrillTBXItemClick() {
    SetToolInUse(ui::ToolDrill);
    DrillTBXItem->setChecked(true);
    Zeichenflaeche->setCursor(Qt::PointingHandCursor);
}

void TForm1::StopPolylineClick() {
    tools_.StopPolyline();
}

void TForm1::ClosePolylineClick() {
    tools_.ClosePolyline();
}

// The point is given in surface coordinates, while popup() expects screen coordinates.
void TForm1::polylinePopup(QPoint at) {
    PolylinePopupMenu->popup(Zeichenflaeche->mapToGlobal(at));
}

// Hands out the index and the two texts as typed; nothing is parsed or checked for range here.
ui::DrillEdits TForm1::drillEdits() const {
    return ui::DrillEdits{DrillTypeComboBox->currentIndex(), DrillDiameterEdit->text(),
                          ToolWidthEdit->text()};
}

// Writes back only the two texts; the drill type box keeps its choice.
void TForm1::setDrillEdits(const ui::DrillEdits& edits) {
    DrillDiameterEdit->setText(edits.Diameter);
    ToolWidthEdit->setText(edits.ToolWidth);
}

// --- The snap grid ---

QPoint TForm1::snapPoint(QPoint p) const {
    // This and the next five methods ask currentEditorGrid() anew on each call and keep nothing
    // here, so a changed grid takes effect with the next call.
    return ui::currentEditorGrid().SnapPoint(p);
}

bool TForm1::gridSnapping() const {
    return ui::currentEditorGrid().SnapsNow();
}

int32_t TForm1::snapWorldX(int32_t x) const {
    return ui::currentEditorGrid().SnapWorldX(x);
}

int32_t TForm1::snapWorldY(int32_t y) const {
    return ui::currentEditorGrid().SnapWorldY(y);
}

int32_t TForm1::snapScreenX(int32_t pixels) const {
    return ui::currentEditorGrid().SnapScreenX(pixels);
}

int32_t TForm1::snapScreenY(int32_t pixels) const {
    return ui::currentEditorGrid().SnapScreenY(pixels);
}

// --- Zoom and scrolling ---

void TForm1::refreshView() {
    // The node editor exists only at times. When present it is refreshed before the repaint is
    // requested. The rulers are updated along with the surface because they show the same offsets
    // and scale.
    if (tools_.NodeEditor()) tools_.NodeEditor()->Refresh();
    Zeichenflaeche->Invalidate();
    XRulerPanel->update();
    YRulerPanel->update();
}

// Carries the state of zoom_ over to the two scroll bars. Call it after zoom_ has changed and
// before refreshView. The flow is one way: with the signals blocked, setValue cannot reach the
// scroll handlers, which would feed the position back into zoom_ and redraw in the middle of the
// update.
void TForm1::syncScrollBars() {
    for (QScrollBar* bar : {Zeichenflaeche->HorizontalScrollBar, Zeichenflaeche->VerticalScrollBar}) {
        const QSignalBlocker quiet(bar);
        bar->setVisible(zoom_.ScrollBarsShown);
        bar->setEnabled(zoom_.ScrollBarsShown);
    }
    const QSignalBlocker h(Zeichenflaeche->HorizontalScrollBar), v(Zeichenflaeche->VerticalScrollBar);
    // A page step of at least 1 keeps paging working when zoom_ holds 0: std::max(1, 0) gives 1,
    // while 250 stays 250.
    Zeichenflaeche->HorizontalScrollBar->setPageStep(std::max(1, zoom_.HLargeChange));
    Zeichenflaeche->VerticalScrollBar->setPageStep(std::max(1, zoom_.VLargeChange));
    Zeichenflaeche->HorizontalScrollBar->setValue(zoom_.HScrollPosition);
    Zeichenflaeche->VerticalScrollBar->setValue(zoom_.VScrollPosition);
    // Comes last, once both bars have been shown or hidden.
    Zeichenflaeche->placeScrollBars();
}

// Only arms the tool and changes no view; the zoom itself happens in applyZoomWindow. Nothing is
// armed while output runs.
void TForm1::ZoomInTBXItemClick() {
    if (OutputBusy) return;
    SetToolInUse(ui::ToolZoomWindow);
    Zeichenflaeche->setCursor(Qt::CrossCursor);
    ZoomInTBXItem->setChecked(true);
}

// Zooms to a window drawn from press to release. Without a plate, or when zoom_ turns the window
// down, the view and the scroll bars stay as they are.
void TForm1::applyZoomWindow(QPoint press, QPoint release, const QRect& world) {
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (!plate) return;
    if (!zoom_.ApplyZoomWindow(press, release, world, Zeichenflaeche->size(), plate->Width, plate->Height))
        return;
    syncScrollBars();
    refreshView();
}

// The zoom window tool is unchecked even if there is no step to go back to; in that case nothing
// is redrawn.
void TForm1::ZoomOutTBXItemClick() {
    ZoomInTBXItem->setChecked(false);
    if (!zoom_.ZoomBack()) return;
    syncScrollBars();
    refreshView();
}

void TForm1::FullPageTBXItemClick() {
    ZoomInTBXItem->setChecked(false);
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    // Without a plate the size is passed as 0 by 0, and the scroll bars are still brought into
    // line with the result.
    zoom_.WholePage(Zeichenflaeche->size(), plate ? plate->Width : 0, plate ? plate->Height : 0);
    syncScrollBars();
    if (CurrentSelection) CurrentSelection->DeselectAll();
    refreshView();
}

// Shows the objects as large as possible. Selecting everything is the means of getting the
// bounding box, since TMarkObj keeps MinX to MaxY for its selection. The selection is dropped
// again when the zoom succeeds; when ZoomToBox returns false, the objects stay selected.
void TForm1::AllObjZoomTBXItemClick() {
    ZoomInTBXItem->setChecked(false);
    // Starts from the whole page, so the result does not depend on the view before the click. This
    // also clears any earlier selection.
    FullPageTBXItemClick();
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (!plate || !CurrentSelection) return;
    TMarkObj& selection = *CurrentSelection;
    selection.SelectAll();
    // A QRect made from two corner points includes both of them: X from 100 to 300 gives a width()
    // of 201, not 200.
    const QRect box(QPoint(selection.MinX, selection.MinY), QPoint(selection.MaxX, selection.MaxY));
    if (zoom_.ZoomToBox(box, plate->Width, plate->Height)) selection.DeselectAll();
    refreshView();
}

// Reached when the user moves the bar. The bar already stands at the new position, so
// syncScrollBars is not needed, and the view is redrawn only if zoom_ reports a change.
void TForm1::HorizontalScrollBarScroll(int position) {
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (plate && zoom_.ScrollHorizontal(position, plate->Width)) refreshView();
}

void TForm1::VerticalScrollBarScroll(int position) {
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (plate && zoom_.ScrollVertical(position, plate->Height)) refreshView();
}

// --- Rulers and resizing ---

void TForm1::paintRuler(QWidget* box, TRuler& ruler, bool horizontal) {
    QPainter painter(box);
    // The background is painted before the early return, so without a plate the panel is an even
    // strip in the toolbar colour.
    painter.fillRect(box->rect(),
                     ui::windowsColor(ProgramOptions ? ProgramOptions->ToolbarColor : kColorButtonFace));
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (!plate || !ScreenFactors) return;
    // The job's unit name may be the translated text or the plain "mm", so both are compared.
    const bool mm =
        CurrentJob->UnitName == GetLanguageText(55) || CurrentJob->UnitName == QStringLiteral("mm");
    ruler.Height = int16_t(box->height());
    ruler.Width = int16_t(box->width());
    if (horizontal) {
        // This ruler begins left of the surface by the width of the vertical one, so that width is
        // added: an offset of 10 with a 26 pixel panel puts the origin at 36. The vertical ruler
        // starts level with the surface and needs no such shift.
        ui::SetUpRuler(ruler, ScreenFactors->OffsetX + YRulerPanel->width(), plate->Width,
                       CurrentJob->UnitFactor, mm);
    } else {
        // With the option at 7 the ruler counts upward from the plate's lower edge, otherwise
        // downward from the upper one. If the plate's height is 400 pixels on screen and OffsetY
        // is 30, the origin is 430 or 30. Without options it counts downward.
        const bool upward = ProgramOptions && ProgramOptions->RulerOrign == 7;
        const int32_t origin =
            upward ? WorldToScreen(plate->Height) + ScreenFactors->OffsetY : ScreenFactors->OffsetY;
        ui::SetUpRuler(ruler, origin, plate->Height, CurrentJob->UnitFactor, mm);
        ruler.CountUpward = upward;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    ruler.Paint(painter);
}

// Called by eventFilter when the surface changes size. The order matters: the fit comes first,
// since the handles and the node editor are placed by the scale it sets. While the program closes,
// nothing is touched.
void TForm1::surfaceResized() {
    if (ProgramClosing) return;
    if (const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr)
        ZoomToFit(plate->Width, plate->Height, Zeichenflaeche->size());
    // The handles sit at screen positions, which the new fit may have moved, so they are placed
    // anew. With nothing selected there are none to place.
    if (CurrentSelection && CurrentSelection->SelectedObjectCount() > 0) {
        CurrentSelection->SelectInRect(false);
        CurrentSelection->PlaceHandles();
    }
    if (tools_.NodeEditor()) tools_.NodeEditor()->Refresh();
}

// --- Keys ---

bool TForm1::mainWindowActive() const {
    // False as well while one of the program's own dialogs is the active window.
    return QApplication::activeWindow() == this;
}

bool TForm1::focusTakesText() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    // The combo box is decided first: one with a fixed list takes no text, so it answers false
    // without reaching the tests below.
    if (auto* combo = qobject_cast<QComboBox*>(focus)) return combo->isEditable();
    // Item views count too, although they are not text fields, because they use typed keys and
    // arrows to move through their entries.
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
           qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
           qobject_cast<QAbstractItemView*>(focus);
}

void TForm1::showHelp() {
    TBXItem10Click();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The panels have no drawing of their own. Returning true ends the event here, after
    // paintRuler has done the work.
    if (event->type() == QEvent::Paint && (watched == XRulerPanel || watched == YRulerPanel)) {
        paintRuler(static_cast<QWidget*>(watched), watched == XRulerPanel ? XRuler : YRuler,
                   watched == XRulerPanel);
        return true;
    }
    // A filter runs before the widget's own handler. Returning false lets the surface process the
    // resize as well; its size() is already the new one.
    if (event->type() == QEvent::Resize && watched == Zeichenflaeche) {
        surfaceResized();
        return false;
    }
    if (infoBarEvent(watched, event)) return true;
    // Arrow keys edit the font toolbar's controls once they are entered.
    if (event->type() == QEvent::FocusIn && (watched == SM_FontCombobox || watched == SMFontHeight))
        tools_.SurfaceClicked = false;
    if (event->type() == QEvent::KeyPress) {
        // Qt also delivers a key to the window object behind the widgets. That is no QWidget, so
        // the cast gives null and the key is not taken there.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Each key once: where it is delivered first, inside this window.
        QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        // A key nobody accepts is passed on from the focus widget to its parents and comes by here
        // at each of them; only the first delivery counts. The window() test leaves keys typed in
        // dialogs to those dialogs.
        if (widget && widget == first && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Only a key that keys_ has used is swallowed. Any other goes on to the focused
            // widget, so typing in the toolbar fields still works.
            if (keys_.KeyPress(key->key(), key->modifiers())) return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Info bars ---

void TForm1::UpdateObjectInfo() {
    // Until buildDrawingControls has made the bar there are no labels to fill.
    if (!ObjinfToolbar) return;
    // Three cases follow: a measuring drag shows the distance live, the measuring tool at rest
    // changes nothing, and any other tool shows the selection.
    const bool measuring = GetToolInUse() == ui::ToolMeasure;
    ui::ObjectInfoTexts info;
    if (measuring && tools_.MouseButtonDown) {
        // Starts from the texts on display, so a line that MeasureInfoInto does not set keeps its
        // content instead of going blank.
        for (size_t i = 0; i < 5; ++i) {
            info.Names[i] = FieldLabels[i]->text();
            info.Values[i] = DataLabels[i]->text();
        }
        // Measures from the point where the drag began to the moving corner of the rubber band.
        ui::MeasureInfoInto(info, tools_.DragStart, QPoint(tools_.RubberBand.X2, tools_.RubberBand.Y2));
    } else if (measuring) {
        return; // the last measured values stay until the next drag
    } else {
        info = ui::SelectionInfo();
    }
    for (size_t i = 0; i < 5; ++i) {
        FieldLabels[i]->setText(info.Names[i]);
        DataLabels[i]->setText(info.Values[i]);
    }
}

// Refreshes the plate and file bars, the window title and the lock display from one PlateInfo()
// result, and then the toolbar colours. It returns at once while the bars do not exist.
void TForm1::UpdatePlateInfo() {
    if (!PlateInfToolbar) return;
    const ui::PlateInfoTexts info = ui::PlateInfo();
    PlateSizeLabel->setText(info.PlateSize);
    LinesLabel->setText(info.Rows);
    ColLabel->setText(info.Columns);
    MultipleEngrave->setText(info.Matrix);
    FileNameLabel->setText(info.FileName);
    // The title names the file Save will write, as the information bar does.
    const QString caption = ui::editionMainWindowCaption(EditionIndex);
    // With the caption "Main" and the file name "door" the title reads "Main - door"; without a
    // file name the caption stands alone, with no trailing dash.
    setWindowTitle(info.FileName.isEmpty() ? caption : caption + QStringLiteral(" - ") + info.FileName);
    MaterialLabel->setText(info.Material);
    MaterialCommentLabel->setText(info.MaterialComment);
    MaterialComment2Label->setText(info.MaterialComment2);
    AdditionalCommentItem->setVisible(info.ShowCommentHint);
    showLockState();
    // The same colour and the same fallback as in paintRuler, so rulers and toolbars match.
    const QColor color = ui::windowsColor(ProgramOptions ? ProgramOptions->ToolbarColor : kColorButtonFace);
    // The search goes through all levels below the window, so bars built in other methods, such as
    // DebugToolbar, are coloured too. Only the window colour is replaced in a copy of each bar's
    // palette; its other colours stay.
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, color);
        bar->setPalette(p);
    }
}
