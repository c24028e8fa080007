/*
 * Builds the main window and takes it through its life, from creation over the first showing to
 * the close. Creation makes the program-wide objects in the order they depend on each other, then
 * the surface, the menus and a start state for job and sheet. The first showing adds what needs a
 * visible window: captions, log-in, machines. The drawing tools reach the window through the small
 * host methods at the end. Much of the state lies in globals such as Form1, CurrentJob and
 * ProgramOptions, which the creation must set up before other code uses them.
 */
#include "ui/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>

#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/VersionTags.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/SelectUserLogic.h"
#include "settings/SelectUserWin.h"
#include "settings/UserData.h"
#include "settings/UsrManWin.h"
#include "texttable/Globals.h"
#include "ui/DrawingSurface.h"
#include "ui/Globals.h"
#include "ui/JobDefaults.h"
#include "ui/MainWindowServices.h"
#include "ui/SendProgressWin.h"
#include "ui/TextEntryDialog.h"
#include "ui/ToolbarLayout.h"

namespace {

// Language texts of the main window's menus and toolbars.
enum : uint32_t {
    kTextFileMenu = 502,
    kTextSelectUser = 503,
    kTextExit = 504,
    kTextOptionsMenu = 505,
    kTextSaveAsDefault = 506,
    kTextToolsMenu = 507,
    kTextMark = 508,
    kTextToolsToolbar = 509,
};

// An empty language text counts as missing, so the caller's fallback is shown instead of a blank
// caption.
QString textOr(uint32_t id, const QString& fallback) {
    const QString text = GetLanguageText(id);
    return text.isEmpty() ? fallback : text;
}

// The selection tool's picture: an arrow pointer.
QIcon markToolIcon() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(6, 3);
    arrow.lineTo(6, 19);
    arrow.lineTo(10, 15);
    arrow.lineTo(13, 21);
    arrow.lineTo(15.5, 20);
    arrow.lineTo(12.5, 14);
    arrow.lineTo(18, 14);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return QIcon(pixmap);
}

// The file filter of plate files ("Schilddatei|*.bxf") as the file dialog takes it.
QString plateFileFilter() {
    // Qt expects the pattern in brackets, so "Schilddatei|*.bxf" becomes "Schilddatei (*.bxf)". A
    // text without a bar cannot be split into name and pattern; the bare pattern then serves as
    // the filter.
    const QStringList parts = MessageText157.split(u'|');
    if (parts.size() < 2) return QStringLiteral("*.bxf");
    return parts[0] + QStringLiteral(" (") + parts[1] + u')';
}

} // namespace

QString GetDefaultPrinterName() {
    return platform::defaultPrinterName();
}

// The options go to the lower layers before the job and object defaults are applied, and the
// repaint comes last so that it shows the result. The checks allow a call while there is no window
// or no surface yet.
void RefreshOptions() {
    ui::connectOptionsToLowerLayers();
    ApplyJobDefaults();
    ApplyObjectDefaults();
    if (Form1 && Form1->Zeichenflaeche) Form1->Zeichenflaeche->Invalidate();
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    FormCreate();
}

// Only the window registered in Form1 clears the globals. A window whose creation failed never
// registered itself, so its end leaves them alone. The dialog pointers are set to null, not
// deleted here, so that later null checks find the dialogs gone.
TForm1::~TForm1() {
    if (Form1 == this) {
        ui::removeMainWindowServices();
        if (ProgramOptions) ProgramOptions->ReleaseFiles();
        Form1 = nullptr;
        SendProgressWin = nullptr;
        SelectUserWin = nullptr;
        UsrManWin = nullptr;
        Texteingabe = nullptr;
        DebugFenster = nullptr;
        LumetraMultiText = nullptr;
    }
}

void TForm1::FormCreate() {
    // Without any printer nothing could be printed or previewed; the PDF file
    // printer stands in for a missing system default, so this holds only
    // when even that is unavailable.
    if (GetDefaultPrinterName().isEmpty()) {
        // Nothing global exists yet at this point. The flag keeps showEvent() from running
        // FormShow() and lets closeEvent() accept without looking at a job.
        creationFailed_ = true;
        return;
    }
    // From here on Form1 is set while Zeichenflaeche is still null, which is why RefreshOptions()
    // tests both.
    Form1 = this;
    settings::createUserData();
    OutputBusy = 0;

    // The options must be loaded before the output state is made below, because that takes
    // DirProgram from them.
    settings::createProgramOptions();
    ProgramOptions->LoadOptions();
    ui::connectOptionsToLowerLayers();

    render::createEngineState();
    machine::createOutputState(ProgramOptions->DirProgram); // the command file lies in the program folder
    ProgramClosing = false;
    model::createModelGlobals();
    texttable::createTextTableGlobals();
    CurrentJob->FileName = ui::untitledJobName();
    // 1 stands for nothing to save; 0 marks a modified job.
    CurrentJob->Saved = 1;

    // The surface gets a reference to tools_, a member of this window, and so must not outlive it.
    // As central widget it belongs to the window.
    Zeichenflaeche = new ui::DrawingSurface(tools_, this);
    setCentralWidget(Zeichenflaeche);
    buildMenusAndToolbars();
    ui::installMainWindowServices();

    ApplyJobDefaults();
    if (const TQVObject* plate = CurrentJob->PlateObject())
        ZoomToFit(plate->Width, plate->Height, Zeichenflaeche->size());
    tools_.MouseButtonDown = false;
    CurrentJob->SetPlateOutputFlag(0);
    // The sheet starts as large as the plate and holds exactly one: a plate of 100 by 50 gives
    // material of 100 by 50, with one column, one row and no gaps. Without a plate object the
    // material size stays as it was.
    if (const TQVObject* plate = CurrentJob->PlateObject()) {
        PlateMatrix->MaterialWidth = plate->Width;
        PlateMatrix->MaterialHeight = plate->Height;
    }
    PlateMatrix->PlateCount = PlateMatrix->Columns = PlateMatrix->Rows = 1;
    PlateMatrix->GapX = PlateMatrix->GapY = 0;

    // Needs the toolbars, so it has to follow buildMenusAndToolbars().
    ui::loadToolbarLayout(*this, ProgramOptions->MainIni());
    VarExpansionOn = true;
    MarkedRowsView = false;
    CurrentJob->PrintedCounter = 0;
    // The sheet-size copy and the matrices per page of the print layout.
    CurrentJob->ValueL = PlateMatrix->MaterialWidth;
    CurrentJob->ValueM = PlateMatrix->MaterialHeight;
    CurrentJob->ValueN = CurrentJob->ValueO = CurrentJob->ValueP = 1;
    // ui::OutputSetupClick() opens a setup dialog for devices 0 and 1; with 2 it returns false.
    CurrentJob->OutputDevice = 2;
    JobFormatLevel = QStringLiteral("17");
    SetCurrentVersionTag(model::kCurrentVersionTagText);
    RepaintRunning = false;
    // Set again after the defaults and start values were written, so the program starts with a job
    // that counts as unmodified whatever those steps did to the flag.
    CurrentJob->Saved = 1;
    resize(1280, 860);
}

// The German captions set here are what captionControls() falls back on when a language text is
// missing.
void TForm1::buildMenusAndToolbars() {
    FileMenu = menuBar()->addMenu(QStringLiteral("&Datei"));
    SelectUserMenuItem = FileMenu->addAction(QStringLiteral("Anwender auswählen"));
    connect(SelectUserMenuItem, &QAction::triggered, this, &TForm1::SelectUserMenuItemClick);
    FileMenu->addSeparator();
    Beenden2 = FileMenu->addAction(QStringLiteral("&Beenden"));
    connect(Beenden2, &QAction::triggered, this, &TForm1::Beenden2Click);

    ToolsMenu = menuBar()->addMenu(QStringLiteral("&Werkzeuge"));
    // Menu and toolbar share this one action, so its text, check mark and handler are the same in
    // both places.
    MarkTBXItem = new QAction(markToolIcon(), QStringLiteral("&Markieren"), this);
    MarkTBXItem->setObjectName(QStringLiteral("MarkTBXItem"));
    MarkTBXItem->setCheckable(true);
    MarkTBXItem->setChecked(true);
    connect(MarkTBXItem, &QAction::triggered, this, &TForm1::MarkTBXItemClick);
    ToolsMenu->addAction(MarkTBXItem);
    TextTBXItem = new QAction(QStringLiteral("Text"), this);
    TextTBXItem->setObjectName(QStringLiteral("TextTBXItem"));
    TextTBXItem->setCheckable(true);
    connect(TextTBXItem, &QAction::triggered, this, [this] { SetToolInUse(ui::ToolText); });
    ToolsMenu->addAction(TextTBXItem);
    // An action group is exclusive by default: checking one tool unchecks the other.
    auto* toolGroup = new QActionGroup(this);
    toolGroup->addAction(MarkTBXItem);
    toolGroup->addAction(TextTBXItem);

    OptionsMenu = menuBar()->addMenu(QStringLiteral("&Optionen"));
    AlsStandardS1 = OptionsMenu->addAction(QStringLiteral("A&ls Standard speichern"));
    connect(AlsStandardS1, &QAction::triggered, this, &TForm1::AlsStandardS1Click);

    ToolsToolbar = new QToolBar(QStringLiteral("Werkzeuge"), this);
    ToolsToolbar->setObjectName(QStringLiteral("ToolsToolbar"));
    ToolsToolbar->addAction(MarkTBXItem);
    ToolsToolbar->addAction(TextTBXItem);
    addToolBar(Qt::TopToolBarArea, ToolsToolbar);

    for (size_t i = 0; i < statusPanels_.size(); ++i) {
        statusPanels_[i] = new QLabel(this);
        // The third panel is wider and has stretch 1, so it takes the spare width of the status
        // bar; the first two keep stretch 0.
        statusPanels_[i]->setMinimumWidth(i == 2 ? 240 : 200);
        statusBar()->addWidget(statusPanels_[i], i == 2 ? 1 : 0);
    }
}

// Each control's present caption is its own fallback. After a change of language, a text the new
// language lacks therefore keeps the caption shown before.
void TForm1::captionControls() {
    FileMenu->setTitle(textOr(kTextFileMenu, FileMenu->title()));
    SelectUserMenuItem->setText(textOr(kTextSelectUser, SelectUserMenuItem->text()));
    Beenden2->setText(textOr(kTextExit, Beenden2->text()));
    OptionsMenu->setTitle(textOr(kTextOptionsMenu, OptionsMenu->title()));
    AlsStandardS1->setText(textOr(kTextSaveAsDefault, AlsStandardS1->text()));
    ToolsMenu->setTitle(textOr(kTextToolsMenu, ToolsMenu->title()));
    MarkTBXItem->setText(textOr(kTextMark, MarkTBXItem->text()));
    TextTBXItem->setText(textOr(41205, TextTBXItem->text()));
    ToolsToolbar->setWindowTitle(textOr(kTextToolsToolbar, ToolsToolbar->windowTitle()));
}

// The language files are read first, since captionControls() takes its texts from them. Dialogs
// that do not exist are passed over.
void TForm1::ApplyLanguage() {
    LoadLanguageFiles();
    captionControls();
    if (SendProgressWin) SendProgressWin->ApplyLanguageTexts();
    if (SelectUserWin) SelectUserWin->ApplyLanguageTexts();
    if (UsrManWin) UsrManWin->ApplyLanguageTexts();
    LoadMessageTexts();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Restoring from minimised shows the window again; the first showing runs once.
    if (!creationFailed_ && firstShow_.take()) FormShow();
}

void TForm1::FormShow() {
    ApplyLanguage();
    ApplyJobDefaults();
    SetToolInUse(ui::ToolSelect);
    CurrentJob->FileName = ui::untitledJobName();

    // show() does not wait for the user, so the steps below run while the log-in window is open.
    if (settings::logInAtStart(UserData) == settings::StartLogIn::ShowLogInWindow && SelectUserWin)
        SelectUserWin->show();

    if (ProgramOptions->DirProgram.isEmpty()) {
        platform::prompts().message(GetLanguageText(251), GetLanguageText(252), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        // Lets closeEvent() accept at once, without the question about saving.
        startAborted_ = true;
        // Queued, so the window closes only after the running show event has returned to the event
        // loop. The return below leaves the options unwritten and the machines unloaded.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    ProgramOptions->SaveOptions();
    // DefaultIndex picks from the list of machines, so they must be loaded before one is selected.
    ProgramOptions->LoadMachines();
    ProgramOptions->SelectMachine(ProgramOptions->DefaultIndex);

    if (TextList) ui::resetTextTable(*TextList);
    ui::resetSheetLayout(*CurrentJob, *ProgramOptions);
    RealOutputRunning = false;
    CounterListMode = false;
    GlobalCounterLocked = false;
    MatrixPreviewMode = false;
    DimensionPrintActive = 0;
    PrintingToPrinter = 0;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // After a failed or aborted start, or without a job, there is nothing to ask about.
    if (creationFailed_ || startAborted_ || !CurrentJob) {
        ProgramClosing = true;
        event->accept();
        return;
    }
    // The save is handed over as a callback that reports whether the job was written. On KeepOpen
    // the event is ignored and ProgramClosing stays untouched, so work goes on as before.
    if (ui::decideClose(*CurrentJob, [this] { return Speichern2Click(); }) == ui::CloseDecision::KeepOpen) {
        event->ignore();
        return;
    }
    ProgramClosing = true;
    if (SelectUserWin) SelectUserWin->hide();
    if (SendProgressWin) SendProgressWin->hide();
    event->accept();
}

// False comes back when there is no job, the user lacks the right to save, the file dialog was
// cancelled or SaveJob() failed.
bool TForm1::Speichern2Click() {
    if (!CurrentJob || !settings::requireRight(settings::UserRight::Save)) return false;
    if (ui::isUntitled(*CurrentJob)) {
        const QString folder = ProgramOptions ? ProgramOptions->DirJobs : QString();
        QString name = platform::prompts().saveFileName(QString(), folder, plateFileFilter());
        if (name.isEmpty()) return false;
        // Only a name without a suffix is completed: "schild" becomes "schild.bxf", while
        // "schild.v2" stays as typed.
        if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".bxf");
        // SaveJob() takes no name, so the choice must be in the job before the call. A cancelled
        // dialog has returned above and leaves the job untitled.
        CurrentJob->FileName = name;
    }
    return CurrentJob->SaveJob();
}

// Goes through closeEvent(), so leaving by the menu asks the same question as the window's close
// button.
void TForm1::Beenden2Click() {
    close();
}

void TForm1::MarkTBXItemClick() {
    SetToolInUse(ui::ToolSelect);
    MarkTBXItem->setChecked(true);
    // A floating toolbar is a window of its own; this makes the main window active again after a
    // click there.
    activateWindow();
    Zeichenflaeche->setCursor(Qt::CrossCursor);
}

void TForm1::SelectUserMenuItemClick() {
    if (SelectUserWin) SelectUserWin->Execute();
}

void TForm1::AlsStandardS1Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the wait cursor appear before saving holds up the event loop.
    QCoreApplication::processEvents();
    const bool saved = ProgramOptions && ProgramOptions->SaveOptions();
    // Restored before the message, so that the box does not appear under a wait cursor. Each
    // override pushed needs one restore.
    QApplication::restoreOverrideCursor();
    if (saved)
        platform::prompts().message(GetLanguageText(224), GetLanguageText(51),
                                    platform::PromptIcon::Information, platform::PromptButtons::Ok);
    else
        platform::prompts().message(GetLanguageText(10), GetLanguageText(51), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
}

// --- What the drawing surface's tools ask of the window ---

void TForm1::enterText(const QRect& frame) {
    if (ui::enterNewText(frame)) repaintSurface();
}

bool TForm1::outputBusy() const {
    return OutputBusy != 0;
}

void TForm1::repaintSurface() {
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::updateDragFeedback() {
    if (Zeichenflaeche) Zeichenflaeche->updateFeedback();
}

void TForm1::setSurfaceCursor(Qt::CursorShape shape) {
    if (Zeichenflaeche) Zeichenflaeche->setCursor(shape);
}

// Qt stacks override cursors. waitCursor_ lets only changes through, so the calls on, on, off push
// one cursor and pop one; without it the second push would leave the wait cursor standing.
void TForm1::setWaitCursor(bool on) {
    if (on == waitCursor_) return;
    waitCursor_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TForm1::showStatus(int panel, const QString& text) {
    // The negative test comes before the cast, which would turn -1 into a huge index. With three
    // panels, 0 to 2 are written and 3 is ignored.
    if (panel >= 0 && size_t(panel) < statusPanels_.size() && statusPanels_[size_t(panel)])
        statusPanels_[size_t(panel)]->setText(text);
}

void TForm1::showToolPanel() {
    // The mark tool stays checked while its press turned into a move or a grip drag.
    const uint8_t tool = GetToolInUse();
    // Codes up to ToolMove and codes 5 to 13 count as the mark tool, so code 7 keeps the item
    // checked. Checking it unchecks the text tool through their group.
    if (MarkTBXItem) MarkTBXItem->setChecked(tool <= ui::ToolMove || (tool >= 5 && tool <= 13));
}
