// The main window's commands that send, print and preview the job: the send
// items and the machine submenu, the send layout, printing, raw file
// transfer, the full-screen preview, the laser and machine-function toolbars.
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <tuple>

#include "devices/Globals.h"
#include "devices/Spooler.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/MachineList.h"
#include "settings/ProgramOption.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/spool/DxfSpoolWin.h"
#include "ui/output/FullScreenPreview.h"
#include "ui/common/Globals.h"
#include "ui/spool/LaserSpoolerWin.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/output/OutputCommands.h"
#include "ui/output/OutputDlg.h"
#include "ui/output/SendProgressWin.h"

// Runs as the last step of buildOutputCommands and needs FileMenu, TBPopupMenu1, LaserMenu and the
// laser actions to exist, so buildPictureCommands has to come first. The File menu shows its
// entries in the order of the calls here. buildLastCommands later inserts its own items relative
// to PrintMenuButton, PrintTBXItem and PreviewTBXItem, so those must stay in the menu and the
// toolbar.
void TForm1::buildSendCommands() {
    // The route is stored outside the window and can outlive it. A QPointer turns null when the
    // window is destroyed, so a late call does nothing instead of using a dead pointer.
    QPointer<TForm1> self(this);
    ui::outputRoutes().outputDialog = [self] {
        if (self) ui::showOutputDialog(self->PrintPanel, self);
    };

    FileMenu->addSeparator();
    Senden1 =
        addCommand(FileMenu, QStringLiteral("Senden1"), QStringLiteral("&Senden"), &TForm1::Senden1Click);
    // The submenu is created empty and refilled each time it is about to open. The tool button
    // further down shares this same menu object, so both places list the same machines.
    MachineMenu = FileMenu->addMenu(QStringLiteral("mit Maschine ..."));
    MachineMenu->setObjectName(QStringLiteral("TBXSubmenuItem1"));
    connect(MachineMenu, &QMenu::aboutToShow, this, &TForm1::rebuildMachineMenu);

    ExtendedSendMenu = FileMenu->addMenu(QStringLiteral("Erweitertes Senden"));
    ExtendedSendMenu->setObjectName(QStringLiteral("ExtendedSendMenu"));
    // An action group is exclusive by default, so checking one layout unchecks the one before it.
    auto* layouts = new QActionGroup(this);
    // Each row carries the address of a member pointer. The loop creates the action and writes it
    // back through that address, which is how the handler for aboutToShow below can compare
    // against the members.
    const std::tuple<QAction**, const char*, QString, ui::SendLayout> layoutItems[] = {
        {&horizontalgespiegeltsenden1, "horizontalgespiegeltsenden1", QStringLiteral("X - gespiegelt"),
         ui::SendLayout::MirrorX},
        {&Vertikalgespiegeltsenden1, "Vertikalgespiegeltsenden1", QStringLiteral("Y - gespiegelt"),
         ui::SendLayout::MirrorY},
        {&linksgedreht901, "linksgedreht901", QStringLiteral(u"linksgedreht 90 \u00B0"),
         ui::SendLayout::TurnLeft},
        {&rechtsgedreht901, "rechtsgedreht901", QStringLiteral(u"rechtsgedreht 90 \u00B0"),
         ui::SendLayout::TurnRight},
        {&normal1, "normal1", QStringLiteral("normal"), ui::SendLayout::Normal},
    };
    for (const auto& [member, name, caption, layout] : layoutItems) {
        QAction* item = ExtendedSendMenu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        layouts->addAction(item);
        // The init capture copies the layout into the lambda, because the local table is gone by
        // the time the user clicks.
        connect(item, &QAction::triggered, this, [layout = layout] { ui::SetSendLayout(layout); });
        *member = item;
    }
    // The checks follow the job, which a load or another command may have changed.
    connect(ExtendedSendMenu, &QMenu::aboutToShow, this, [this] {
        // Without a job the type counts as 0, which falls through to the normal entry.
        const uint8_t type = CurrentJob ? CurrentJob->LayoutType : 0;
        // Types 1, 2, 3 and 5 each have an entry and every other value, 4 included, selects
        // normal1. With type 5 each item is compared with rechtsgedreht901, so that one alone ends
        // up checked.
        for (QAction* item : ExtendedSendMenu->actions())
            item->setChecked(item == (type == 1   ? horizontalgespiegeltsenden1
                                      : type == 2 ? Vertikalgespiegeltsenden1
                                      : type == 3 ? linksgedreht901
                                      : type == 5 ? rechtsgedreht901
                                                  : normal1));
    });

    // Two separate actions print the job: this one for the File menu and PrintTBXItem for the
    // toolbar. Both call the same function, so a change to one connection has to be made to the
    // other too.
    PrintMenuButton = FileMenu->addAction(QStringLiteral("Drucken"));
    PrintMenuButton->setObjectName(QStringLiteral("PrintMenuButton"));
    connect(PrintMenuButton, &QAction::triggered, this, [] { ui::PrintJobOnPrinter(); });
    PrintTBXItem = new QAction(QStringLiteral("Drucken"), this);
    PrintTBXItem->setObjectName(QStringLiteral("PrintTBXItem"));
    connect(PrintTBXItem, &QAction::triggered, this, [] { ui::PrintJobOnPrinter(); });
    SendFileToPrinterButton =
        addCommand(FileMenu, QStringLiteral("SendFileToPrinterButton"),
                   QStringLiteral(u"Datei \u00FCbertragen"), &TForm1::SendFileToPrinterButtonClick);
    // Raw file transfer is a label-printer command: its button is on the KT2 tab.
    FileMenu->removeAction(SendFileToPrinterButton);
    // One action serves both the menu and the toolbar, unlike the print command, so its state and
    // text are shared between them.
    PreviewTBXItem = addCommand(FileMenu, QStringLiteral("PreviewTBXItem"), QStringLiteral("Vorschau"),
                                &TForm1::PreviewTBXItemClick);

    // Joins the File menu once a proof print is installed.
    PrintPreviewMenu = new QMenu(GetLanguageText(ui::kTextPrintPreviewMenu), this);
    // The window owns this menu, but it is in no menu bar or menu yet. showInstalledPrints puts it
    // into the File menu.
    PrintPreviewMenu->setObjectName(QStringLiteral("PrintPreviewMenu"));
    Schild1 = PrintPreviewMenu->addAction(QStringLiteral("Schild"));
    Schild1->setObjectName(QStringLiteral("Schild1"));
    // The route is looked up at the click and not when the entry is built, so a proof print
    // installed later works without a new connection, and an empty route makes the click do
    // nothing.
    connect(Schild1, &QAction::triggered, this, [] {
        if (const auto& f = ui::outputRoutes().proofPrint) f();
    });
    Jobdaten1 = PrintPreviewMenu->addAction(QStringLiteral("Jobdaten"));
    Jobdaten1->setObjectName(QStringLiteral("Jobdaten1"));
    connect(Jobdaten1, &QAction::triggered, this, [] {
        if (const auto& f = ui::outputRoutes().jobInfoSheet) f();
    });

    // Besides its own command this entry marks a place: showInstalledPrints inserts the print
    // preview menu in front of it. It must therefore stay among the File menu's actions even while
    // it is hidden.
    TBItem23 = FileMenu->addAction(QStringLiteral("DXF Spooler"));
    TBItem23->setObjectName(QStringLiteral("TBItem23"));
    connect(TBItem23, &QAction::triggered, this, [this] { ui::spoolManager(this).showManager(); });
    // The spool manager serves one machine set-up; the entry stays out of the menu.
    TBItem23->setVisible(false);
    TBItem23->setEnabled(false);
    // The routes may be filled after the window is built, so the entries are checked again each
    // time the File menu opens. The direct call below sets the state before the first opening.
    connect(FileMenu, &QMenu::aboutToShow, this, &TForm1::showInstalledPrints);
    showInstalledPrints();

    // Uses the same handler as the Senden entry, so laser output takes the same path as any other
    // send.
    SendtoLaserItem = addCommand(LaserMenu, QStringLiteral("SendtoLaserItem"), QStringLiteral("Laserausgabe"),
                                 &TForm1::Senden1Click);

    ExtendedToolbar = new QToolBar(QStringLiteral("Weitere Funktionen"), this);
    ExtendedToolbar->setObjectName(QStringLiteral("ExtendedToolbar"));
    // The button opens the output dialog; its arrow lists the machines.
    auto* machines = new QToolButton(ExtendedToolbar);
    machines->setObjectName(QStringLiteral("TBSubmenuItem3"));
    machines->setText(QStringLiteral("mit Maschine ..."));
    // Attaching the File submenu here is enough to fill the arrow's list, since aboutToShow fires
    // wherever the menu is opened from.
    machines->setMenu(MachineMenu);
    machines->setPopupMode(QToolButton::MenuButtonPopup);
    // Goes through the route and not straight to the dialog, so a replaced or emptied route also
    // applies to this button.
    connect(machines, &QToolButton::clicked, this, [] {
        if (const auto& f = ui::outputRoutes().outputDialog) f();
    });
    ExtendedToolbar->addWidget(machines);
    ExtendedToolbar->addAction(PrintTBXItem);
    ExtendedToolbar->addAction(PreviewTBXItem);
    addToolBar(Qt::TopToolBarArea, ExtendedToolbar);

    LaserToolBar = new QToolBar(QStringLiteral("Laserfunktionen"), this);
    LaserToolBar->setObjectName(QStringLiteral("LaserToolBar"));
    // These are the actions of the laser commands themselves, not copies, so enabling or renaming
    // one shows in each place that holds it. All seven must have been created before this point.
    for (QAction* item :
         {LaserGrayScaleTBXItem, LaserInvertTBXItem, LaserHorrMirrorTBXItem, LaserVertMirrorTBXItem,
          LaserStampCreatorTBXItem, LaserSpoolerTBXItem, LaserParameterItem})
        LaserToolBar->addAction(item);
    addToolBar(Qt::TopToolBarArea, LaserToolBar);

    MachineFuncTBXToolbar = new QToolBar(QStringLiteral("Maschinen-Funktionen"), this);
    MachineFuncTBXToolbar->setObjectName(QStringLiteral("MachineFuncTBXToolbar"));
    // Adds one button and connects its command with the window as context object, so the
    // connection ends with the window. The command is a generic parameter because each caller
    // passes a lambda of a different type.
    auto machineFunction = [this](const char* name, const QString& caption, auto command) {
        QAction* item = MachineFuncTBXToolbar->addAction(caption);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, command);
        return item;
    };
    ReadLaserDotPositionTBXItem = machineFunction("ReadLaserDotPositionTBXItem", QStringLiteral("Position"),
                                                  [this] { ui::ReadLaserDotPosition(*this); });
    ReadLaserpointerObjSizeTBXItem = machineFunction("ReadLaserpointerObjSizeTBXItem", QStringLiteral("Size"),
                                                     [this] { ui::ReadLaserPointerObjSize(*this); });
    ReadLaserPointerPageSizeTBXItem =
        machineFunction("ReadLaserPointerPageSizeTBXItem", QStringLiteral("Page"),
                        [this] { ui::ReadLaserPointerPageSize(*this); });
    MachineLaserPointerTBXItem =
        machineFunction("MachineLaserPointerTBXItem", QStringLiteral("LaserPointer ON/OFF"),
                        [] { ui::MachineLaserPointerToggle(); });
    addToolBar(Qt::TopToolBarArea, MachineFuncTBXToolbar);

    const std::pair<const char*, QToolBar*> popupItems[] = {
        {"TBItem2", ExtendedToolbar},
        {"LaserTbItem", LaserToolBar},
        {"MachineFunctionTBXItem", MachineFuncTBXToolbar}};
    // Gives each new toolbar an entry in the toolbar pop-up and makes a right-click on the bar
    // open that pop-up.
    for (const auto& [name, bar] : popupItems) {
        QAction* item = TBPopupMenu1->addAction(bar->windowTitle());
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        // isHidden reports only whether the bar itself was hidden. isVisible would also be false
        // while the main window is not shown, and the entry would then switch the wrong way.
        connect(item, &QAction::triggered, this, [bar = bar] { bar->setVisible(bar->isHidden()); });
        // The pairs are how an entry is found again from its bar: captionLastCommands walks them
        // to give entries the new bar titles.
        ToolbarPopupItems.push_back({item, bar});
        // With this policy the bar emits customContextMenuRequested on a right-click, and the main
        // window's built-in toolbar menu does not appear.
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the bar's own coordinates, while popup expects screen
        // coordinates, hence the mapping.
        connect(bar, &QWidget::customContextMenuRequested, this,
                [this, bar = bar](const QPoint& at) { TBPopupMenu1->popup(bar->mapToGlobal(at)); });
    }
}

// Builds the list from the options at each opening, so a changed machine set-up shows without
// further notice. clear deletes the old actions that the menu owns, so no pointer to a machine
// entry may be kept across openings.
void TForm1::rebuildMachineMenu() {
    MachineMenu->clear();
    if (!ProgramOptions) return;
    for (const settings::MachineMenuItem& m : settings::machineMenuItems(*ProgramOptions)) {
        QAction* item = MachineMenu->addAction(m.caption);
        item->setCheckable(true);
        item->setChecked(m.checked);
        // The tag is copied because the list of items is a temporary that no longer exists when
        // the user picks a machine.
        const int machine = m.tag;
        connect(item, &QAction::triggered, this, [this, machine] { ui::SendToMachine(*this, machine); });
    }
}

// Shows each preview entry only while its route is installed. With a proof print but no job sheet,
// Schild1 is visible, Jobdaten1 is hidden and the menu joins the File menu.
void TForm1::showInstalledPrints() {
    const ui::OutputRoutes& routes = ui::outputRoutes();
    Schild1->setVisible(bool(routes.proofPrint));
    Jobdaten1->setVisible(bool(routes.jobInfoSheet));
    const bool any = routes.proofPrint || routes.jobInfoSheet;
    // The membership test lets the method run at every opening while inserting the menu once. The
    // menu is not taken out again if the routes are emptied; only its entries are hidden.
    if (any && !FileMenu->actions().contains(PrintPreviewMenu->menuAction()))
        FileMenu->insertMenu(TBItem23, PrintPreviewMenu);
}

// The ui qualifier is needed: without it the name would resolve to this member, which takes no
// argument.
void TForm1::Senden1Click() {
    ui::Senden1Click(*this);
}

void TForm1::SendFileToPrinterButtonClick() {
    // Asked before the file chooser opens, so the user does not pick a file that could not be sent
    // while a spool is running.
    if (Spooler && Spooler->RefuseWhileSpooling()) return;
    const QString path = platform::prompts().openFileName(QString(), QString(), QString());
    if (!path.isEmpty()) ui::SendFileToPrinter(path);
}

// Fits the whole plate into the drawing surface first and then opens the preview window on top.
// Without a job or a plate object there is no size to fit, so nothing happens.
void TForm1::PreviewTBXItemClick() {
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (!plate) return;
    zoom_.WholePage(Zeichenflaeche->size(), plate->Width, plate->Height);
    // The zoom has just changed, so the scroll bars are brought into line before the view is
    // redrawn.
    syncScrollBars();
    refreshView();
    // The preview window is created at the first use and kept for later calls. The main window is
    // its parent and deletes it.
    if (!FullScreenPreview)
        FullScreenPreview = new ui::TFullScreenPreview([this] { FullPageTBXItemClick(); }, this);
    // Hides the object settings so that they do not float over the preview; nothing in this method
    // shows them again.
    if (ObjektSettings) ObjektSettings->hide();
    // Without a window manager nobody maximises the window: it takes the screen itself.
    if (const QScreen* screen = this->screen()) FullScreenPreview->setGeometry(screen->availableGeometry());
    FullScreenPreview->showMaximized();
    // A preview that is already open may lie behind other windows, so it is brought to the front
    // and given the focus.
    FullScreenPreview->raise();
    FullScreenPreview->activateWindow();
}

// Ends the state the window is in during machine output: input is accepted again, the wait cursor
// goes and the progress window closes. The surface comes last, to draw what was held back in the
// meantime.
void TForm1::machineOutputEnded() {
    setEnabled(true);
    setWaitCursor(false);
    if (SendProgressWin) SendProgressWin->close();
    if (Zeichenflaeche) Zeichenflaeche->drawWhatWaited();
}
