// The main window's side of the print panel: the dock and page control that
// hold it, the command that shows it, and the dispatcher's hooks.
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

#include "devices/Globals.h"
#include "devices/Spooler.h"
#include "language/LanguageText.h"
#include "platform/Serial.h"
#include "printing/OutputDispatch.h"
#include "printing/VarPageSizePrint.h"
#include "texttable/dialogs/GlobalCounterPropDlg.h"
#include "texttable/dialogs/ModuleEditorDlg.h"
#include "texttable/dialogs/SheetPropDlg.h"
#include "ui/output/CounterPrintPanel.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/output/MatrixToolbar.h"
#include "ui/output/OutputDlg.h"
#include "ui/output/PrintPanel.h"
#include "ui/output/RasterOutputDlg.h"

namespace {
constexpr uint32_t kTextPrintPanelItem = 41922;
constexpr uint32_t kTextRasterItem = 42203;
constexpr uint32_t kTextVarPageSizeItem = 42212;
constexpr uint32_t kTextOutputDialogItem = 42213;
constexpr uint32_t kTextCounterTab = 42218;
} // namespace

// Builds the panel and then, through buildOutputCommands and buildSendCommands, the output entries
// of the File menu, whose order follows these calls. Needs the File menu, the drawing surface and
// the actions of buildPictureCommands beforehand.
void TForm1::buildPrintPanel() {
    PrintOutputControl = new QTabWidget(this);
    PrintOutputControl->setObjectName(QStringLiteral("PrintOutputControl"));
    PrintPanel = new ui::TPrintPanel(PrintOutputControl);
    // The panel receives the tab widget that holds it. Its tab is added with an empty caption on
    // the next line, whereas the counter tab gets its text at once.
    PrintPanel->setTabHost(PrintOutputControl);
    PrintOutputControl->addTab(PrintPanel, QString());
    CounterPrintPanel = new ui::TCounterPrintPanel(PrintOutputControl);
    // The counter panel has no printer set-up of its own and borrows the print panel's. After a
    // run both panels are refreshed, since UpdatePrintPanel covers the two.
    CounterPrintPanel->printerSetup = [this] { PrintPanel->PrinterSetupButtonClick(); };
    CounterPrintPanel->afterRun = [this] { UpdatePrintPanel(); };
    PrintOutputControl->addTab(CounterPrintPanel, GetLanguageText(kTextCounterTab));
    buildKT2Page();
    PrintPanelDock = new QDockWidget(this);
    PrintPanelDock->setObjectName(QStringLiteral("PrintPanelDock"));
    // Without features the dock cannot be closed, moved or floated by the user, so its visibility
    // cannot drift away from the menu entry through a close button. The empty title bar widget
    // removes the title strip as well.
    PrintPanelDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    PrintPanelDock->setTitleBarWidget(new QWidget(PrintPanelDock));
    PrintPanelDock->setWidget(PrintOutputControl);
    addDockWidget(Qt::BottomDockWidgetArea, PrintPanelDock);
    // Starts hidden, in step with the menu entry, which starts unchecked.
    PrintPanelDock->hide();

    PrintPanelItem = FileMenu->addAction(GetLanguageText(kTextPrintPanelItem));
    PrintPanelItem->setObjectName(QStringLiteral("PrintPanelItem"));
    PrintPanelItem->setCheckable(true);
    // triggered fires on a user's choice but not on setChecked, so code that sets the check must
    // show or hide the dock itself. The panel is refreshed only on showing.
    connect(PrintPanelItem, &QAction::triggered, this, [this](bool on) {
        PrintPanelDock->setVisible(on);
        if (on) UpdatePrintPanel();
    });

    buildOutputCommands();
    ModuleEditorProp = FileMenu->addAction(QStringLiteral("&Moduldruck"));
    ModuleEditorProp->setObjectName(QStringLiteral("ModuleEditorProp"));
    connect(ModuleEditorProp, &QAction::triggered, this, [this] {
        // The panel is refreshed only when the editor returns true.
        if (texttable::editTextTableModules(this)) UpdatePrintPanel();
    });
    GlobalCounterProp = FileMenu->addAction(QStringLiteral("Globaler Zähler"));
    GlobalCounterProp->setObjectName(QStringLiteral("GlobalCounterProp"));
    connect(GlobalCounterProp, &QAction::triggered, this,
            [this] { texttable::showGlobalCounterDialog(this); });
    SheetProp = FileMenu->addAction(QStringLiteral("&Trennlinien zwischen Etiketten"));
    SheetProp->setObjectName(QStringLiteral("SheetProp"));
    connect(SheetProp, &QAction::triggered, this, [this] { texttable::showSheetPropDialog(this); });

    // A reference to the shared hook table, so the assignments below take effect at once and leave
    // its other hooks as they are.
    printing::OutputHooks& hooks = printing::outputHooks();
    hooks.updatePrintPanel = [this] {
        UpdatePrintPanel();
        // An output sets the plate's matrix flag, which the status bar shows.
        UpdatePlateInfo();
    };
    hooks.invalidateSurface = [this] { repaintSurface(); };
    // Handles waiting events in the middle of an output, user input included. Commands that must
    // not run then have to check for it themselves, as the compact bar's do with OutputBusy.
    hooks.processMessages = [] { QApplication::processEvents(); };

    // Created before the spooler's hooks, because the spool port below is built on this
    // connection.
    SerialConnection = new platform::TSerial(this);
    SerialConnection->HandshakeRtsCts = true; // the form's default; the spooler turns it off
    SpoolTimer = new QTimer(this);
    SpoolTimer->setObjectName(QStringLiteral("SpoolTimer"));
    SpoolTimer->setInterval(labels::kSpoolTimerInterval);
    // Each tick sends one chunk, which leaves the event loop free between chunks. The timer is not
    // started here; the spooler switches it through enableTimer.
    connect(SpoolTimer, &QTimer::timeout, this, [] {
        if (Spooler) Spooler->SendNextChunk();
    });
    // Without a spooler no hooks are handed over, and the timer stays idle.
    if (Spooler) {
        labels::SpoolerHooks spool;
        spool.port = labels::serialSpoolPort(*SerialConnection);
        spool.enableTimer = [this](bool on) { on ? SpoolTimer->start() : SpoolTimer->stop(); };
        spool.setProgress = [this](int value) { PrintPanel->OutPutProgress->setValue(value); };
        spool.processMessages = [] { QApplication::processEvents(); };
        Spooler->setHooks(std::move(spool));
    }
}

// Called from buildPrintPanel after the panel exists. The toolbar and the raster dialog share the
// matrix view, so both repaint the surface when something changes.
void TForm1::buildOutputCommands() {
    MatrixToolbar = new ui::TMatrixToolbar([this] { repaintSurface(); }, this);
    addToolBar(Qt::TopToolBarArea, MatrixToolbar);
    // A refused matrix preview leaves its mode; the toolbar follows.
    connect(Zeichenflaeche, &ui::DrawingSurface::viewPainted, MatrixToolbar,
            &ui::TMatrixToolbar::syncWithMode);

    OutputDialogItem = FileMenu->addAction(GetLanguageText(kTextOutputDialogItem));
    OutputDialogItem->setObjectName(QStringLiteral("OutputDialogItem"));
    connect(OutputDialogItem, &QAction::triggered, this, [this] { ui::showOutputDialog(PrintPanel, this); });
    PrintVarPageSizeMenu = FileMenu->addAction(GetLanguageText(kTextVarPageSizeItem));
    PrintVarPageSizeMenu->setObjectName(QStringLiteral("PrintVarPageSizeMenu"));
    connect(PrintVarPageSizeMenu, &QAction::triggered, this, [this] {
        printing::PrintVarPageSize();
        UpdatePrintPanel();
    });
    RasterOutputItem = FileMenu->addAction(GetLanguageText(kTextRasterItem));
    RasterOutputItem->setObjectName(QStringLiteral("RasterOutputItem"));
    connect(RasterOutputItem, &QAction::triggered, this, [this] {
        // Created on first use and then reused. It is shown without blocking the main window, so a
        // second click only brings the open dialog to the front.
        if (!RasterOutputDlg)
            RasterOutputDlg = new ui::TRasterOutputDlg(
                [this] {
                    // The dialog may have changed the matrix mode, so the toolbar is brought into
                    // line before the surface is repainted.
                    MatrixToolbar->syncWithMode();
                    repaintSurface();
                },
                this);
        RasterOutputDlg->show();
        RasterOutputDlg->raise();
    });
    buildSendCommands();
}

// The ui qualifier picks the free function and not this member. The panel is refreshed afterwards
// in any case, whether or not another printer was chosen.
void TForm1::chooseJobPrinter() {
    ui::chooseJobPrinter(this);
    UpdatePrintPanel();
}

// The single refresh for both output tabs, used by the output hooks, the menu commands and the
// main window hooks. A panel that is null is skipped.
void TForm1::UpdatePrintPanel() {
    if (PrintPanel) PrintPanel->UpdatePrintPanel();
    if (CounterPrintPanel) CounterPrintPanel->refresh();
}
