// The toolbar buttons that share their commands with menu items: the
// special-functions bar, the New button's drop-down, the matrix tools' entry
// in the toolbar popup, and the hidden developer toolbar.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/SystemMemory.h"
#include "render/Engrave.h"
#include "render/EngineState.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/output/MatrixToolbar.h"
#include "ui/plate/NewDialog.h"
#include "ui/surface/ObjectListWindow.h"

namespace {

// Ids for GetLanguageText, used by captionCommandBars. They must agree with the language data, so
// a number cannot be changed here alone.
enum : uint32_t {
    kTextEmptyPlate = 42731,
    kTextNewLayout = 42732,
    kTextMatrixTools = 42733,
};

// The plate's tool width with the developer offset added.
QString debugToolWidthText() {
    // Without a job or plate the width counts as 0, and without an engine the offset does. A tool
    // width of 20 with an offset of -2 gives "18".
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    const int32_t width = plate ? plate->EngravingParameters->ToolWidth : 0;
    return QString::number(width + (Engrave ? Engrave->ToolWidthOffset : 0));
}

} // namespace

// Expects the command actions, EditToolbar, DefaultToolbar, MatrixToolbar and TBPopupMenu1 to
// exist already. The German captions set here are provisional where captionCommandBars replaces
// them.
void TForm1::buildCommandBars() {
    // --- Special functions, in the order of their commands ---
    EditToolbar->clear();
    // The bar was emptied first, so it holds just these nine actions, in list order.
    for (QAction* a : {AlignTBXItem, TexttoCircleTBXItem, CondensingTBXItem, KerningTBXItem, UndoKerningTBXItem,
                       ObjPropertiesTBXItem, DepthTBXItem, GridTBXItem, HatchTBXItem})
        EditToolbar->addAction(a);

    // --- The New button's drop-down ---
    NewButtonMenu = new QMenu(this);
    NewButtonMenu->setObjectName(QStringLiteral("NewButtonMenu"));
    NewButtonMenu->addAction(Neu2);
    LeeresSchild2 = NewButtonMenu->addAction(QStringLiteral("Leeres Schild"));
    LeeresSchild2->setObjectName(QStringLiteral("LeeresSchild2"));
    // Clicking the dialog's own button runs whatever is connected to it, so menu and dialog share
    // one path. Without the dialog, files_ starts the new job directly.
    connect(LeeresSchild2, &QAction::triggered, this, [this] {
        if (NewDialog)
            NewDialog->SpeedButton1->click();
        else
            files_.New();
    });
    NeuesLayout1 = NewButtonMenu->addAction(QStringLiteral("Neues Layout"));
    NeuesLayout1->setObjectName(QStringLiteral("NeuesLayout1"));
    // This entry has no substitute: while NewDialog is null the click does nothing.
    connect(NeuesLayout1, &QAction::triggered, this, [] {
        if (NewDialog) NewDialog->SpeedButton2->click();
    });
    NeuButton->setMenu(NewButtonMenu);
    // The action's widget exists only while the action sits in DefaultToolbar, and the cast yields
    // null for anything but a tool button. With MenuButtonPopup the button face still triggers the
    // action, and only the arrow opens the menu.
    if (auto* button = qobject_cast<QToolButton*>(DefaultToolbar->widgetForAction(NeuButton)))
        button->setPopupMode(QToolButton::MenuButtonPopup);

    // --- The matrix tools in the toolbar popup ---
    MatrixToolbar->setWindowTitle(QStringLiteral("Matrixtools"));
    MatrixTBItem = TBPopupMenu1->addAction(MatrixToolbar->windowTitle());
    MatrixTBItem->setObjectName(QStringLiteral("MatrixTBItem"));
    MatrixTBItem->setCheckable(true);
    // isHidden() tells whether the bar itself was hidden, so the toggle is right even while the
    // main window is not visible.
    connect(MatrixTBItem, &QAction::triggered, this,
            [this] { MatrixToolbar->setVisible(MatrixToolbar->isHidden()); });
    ToolbarPopupItems.push_back({MatrixTBItem, MatrixToolbar});
    // With this policy the bar emits a signal instead of handling the right click. The signal
    // carries a position within the bar, hence mapToGlobal.
    MatrixToolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MatrixToolbar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TBPopupMenu1->popup(MatrixToolbar->mapToGlobal(at)); });

    // --- Developer functions: shown only when the stored layout shows them ---
    DebugToolbar = new QToolBar(QStringLiteral("DebugToolbar"), this);
    DebugToolbar->setObjectName(QStringLiteral("DebugToolbar"));
    // Shared by the debug switches and the width buttons: the job's points are cleared before the
    // repaint. The lambda holds only the window pointer, so the handlers can keep copies after
    // this method returns.
    auto rebuild = [this] {
        if (CurrentJob) CurrentJob->ClearAllPoints();
        repaintSurface();
    };
    auto debugItem = [this](const char* name, const QString& caption) {
        QAction* a = DebugToolbar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    DebugSwitchButton = debugItem("SpeedButton1", QStringLiteral("Debug"));
    DebugSwitchButton->setCheckable(true);
    connect(DebugSwitchButton, &QAction::triggered, this, [rebuild](bool on) {
        if (Engrave) Engrave->DebugSwitch = on;
        rebuild();
    });
    SlowDrawingButton = debugItem("SpeedButton2", QStringLiteral("Langsam"));
    SlowDrawingButton->setCheckable(true);
    connect(SlowDrawingButton, &QAction::triggered, this, [rebuild](bool on) {
        if (Engrave) Engrave->SlowDrawing = on;
        rebuild();
    });
    DebugToolWidthLabel = new QLabel(DebugToolbar);
    DebugToolWidthLabel->setObjectName(QStringLiteral("Label2"));
    DebugToolWidthLabel->setMinimumWidth(40);
    // One loop makes both width buttons. The step is copied with "step = step" because a
    // structured binding cannot be captured by its plain name before C++20.
    for (const auto& [name, step] : {std::pair{"SpeedButton3", 1}, std::pair{"SpeedButton4", -1}}) {
        QAction* a = debugItem(name, step > 0 ? QStringLiteral("+") : QStringLiteral("-"));
        connect(a, &QAction::triggered, this, [this, rebuild, step = step] {
            if (Engrave) Engrave->ToolWidthOffset += step;
            DebugToolWidthLabel->setText(debugToolWidthText());
            rebuild();
        });
    }
    DebugToolbar->addWidget(DebugToolWidthLabel);
    ObjectListButton = debugItem("ToolbarButton972", QStringLiteral("Objektliste"));
    ObjectListButton->setCheckable(true);
    // Listens to toggled, not triggered, so that a change made through setChecked also arrives
    // here. Closing the window emits finished with 0, which unchecks the button and leads to the
    // close() branch; closing it a second time is harmless. The window is made at the first toggle
    // and kept afterwards.
    connect(ObjectListButton, &QAction::toggled, this, [this](bool down) {
        if (!DebugFenster) DebugFenster = new TDebugFenster(this);
        if (down) {
            // Closing the window itself releases the button.
            connect(DebugFenster, &QDialog::finished, ObjectListButton, &QAction::setChecked,
                    Qt::UniqueConnection);
            DebugFenster->show();
            DebugFenster->raise();
        } else {
            DebugFenster->close();
        }
    });
    QAction* memory = debugItem("SpeedButton5", QStringLiteral("Speicher"));
    DebugMemLabel = new QLabel(DebugToolbar);
    DebugMemLabel->setObjectName(QStringLiteral("MemLabel"));
    DebugToolbar->addWidget(DebugMemLabel);
    connect(memory, &QAction::triggered, this, [this] {
        const int load = platform::memoryLoadPercent();
        // The load is read only on a click. A negative result means that no value could be had and
        // shows as "?"; 43 shows as "43 %".
        DebugMemLabel->setText(load < 0 ? QStringLiteral("?") : QString::number(load) + QStringLiteral(" %"));
    });
    addToolBar(Qt::RightToolBarArea, DebugToolbar);
    // An explicitly hidden bar stays hidden when the main window is shown.
    DebugToolbar->hide();
}

// Has to run after buildCommandBars, because the menu entries are used without a null test.
void TForm1::captionCommandBars() {
    LeeresSchild2->setText(GetLanguageText(kTextEmptyPlate));
    NeuesLayout1->setText(GetLanguageText(kTextNewLayout));
    MatrixToolbar->setWindowTitle(GetLanguageText(kTextMatrixTools));
    // Read back from the bar's title, so the popup entry and the bar carry the same text; the
    // title must be set first.
    MatrixTBItem->setText(MatrixToolbar->windowTitle());
    if (DebugToolWidthLabel) DebugToolWidthLabel->setText(debugToolWidthText());
}
