/*
 * Builds the main window in code, ties its menus, toolbars and buttons to the commands that do the
 * work, and sets up and takes down global state around it. FormCreate makes the settings, devices,
 * engine, model and table globals in a fixed order, then the surface, menus and panels; the first
 * showing captions the forms, and FormShow ends the start with machines, table and sheet. Many
 * click handlers only pass on to files_ or to functions in ui, which in turn ask the window for
 * repaints, cursors and plate information. The job, the selection, the surface and the options are
 * shared globals.
 */
#include "ui/mainwindow/MainWindow.h"

#include <cerrno>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "core/FormatFloat.h"
#include "production/autojobs/AutoJobProcess.h"
#include "devices/Globals.h"
#include "production/HelpDocCenter.h"
#include "devices/Spooler.h"
#include "production/StartBMPDlg.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "language/NamedFileText.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/ModelHooks.h"
#include "model/PlateHold.h"
#include "model/files/PlateFileHeader.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/VersionTags.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "platform/StandardIcons.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "settings/ConfigTextIds.h"
#include "settings/DataFolders.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/dialogs/SelectUserLogic.h"
#include "settings/dialogs/SelectUserWin.h"
#include "settings/UserData.h"
#include "settings/dialogs/UsrManWin.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "texttable/dialogs/SelectLayoutOrder.h"
#include "ui/common/CommandBracket.h"
#include "ui/surface/DepthWindow.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/text/ExtendedTextEditWin.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/ImportCommand.h"
#include "ui/text/ImportFilterDialog.h"
#include "ui/common/JobDefaults.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/spool/LaserSpoolerWin.h"
#include "ui/plate/LayoutDatabaseDialog.h"
#include "ui/mainwindow/MainWindowServices.h"
#include "ui/mainwindow/PlateTurns.h"
#include "ui/text/TextEdit.h"
#include "ui/output/MatrixPreviewWin.h"
#include "ui/plate/NewDialog.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/rollup/RollUpDodger.h"
#include "ui/rollup/RollUpPlacement.h"
#include "ui/mainwindow/WindowStart.h"
#include "ui/plate/OpenTemplateDlg.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/output/OutputCommands.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/output/RunTimeWin.h"
#include "ui/output/SendProgressWin.h"
#include "ui/surface/SurfaceRepaint.h"
#include "ui/text/TextAnKreis.h"
#include "ui/text/TextEntryDialog.h"
#include "ui/text/TextTablePanel.h"
#include "ui/mainwindow/ToolbarLayout.h"
#include "ui/text/VTextEingabe.h"
#include "ui/output/VectorizerHandOff.h"
#include "ui/rollup/ZintModuleSettings.h"

namespace {

// Language texts of the main window's menus and toolbars.
enum : uint32_t {
    // These are the numbers GetLanguageText looks up. A wrong value still compiles and simply
    // shows another text, so a change here has to be checked against the language table.
    kTextFileMenu = 502,
    kTextSelectUser = 503,
    kTextExit = 504,
    kTextOptionsMenu = 505,
    kTextSaveAsDefault = 506,
    kTextObjProperties = 41760,
    kTextToolsMenu = 507,
    kTextMark = 508,
    kTextToolsToolbar = 509,
    kTextNew = 510,
    kTextOpenMenu = 511,
    kTextOpen = 512,
    kTextLoadBackup = 513,
    kTextSave = 514,
    kTextSaveAsMenu = 515,
    kTextSaveAsPlate = 516,
    kTextSaveAsText = 517,
    kTextImport = 41644,
    kTextWizardsMenu = 41647,
    kTextOpenTemplate = 42360,
    kTextVectorizing = 41648,
    kTextExport = 518,
    kTextModifyMenu = 519,
    kTextCondensing = 520,
    kTextKerning = 521,
    kTextUndoKerning = 522,
    kTextHatch = 523,
    kTextHelpMenu = 524,
    kTextHelpContents = 525,
    kTextDocumentCentre = 43040,
    kTextMakerHomePage = 526,
    kTextProgramPage = 527,
    kTextCustomerCenter = 528,
    kTextDefaultToolbar = 529,
    kTextEditToolbar = 530,
    kTextToolbarNew = 531,
    kTextToolbarLoad = 532,
    kTextToolbarSave = 533,
    kTextOpenLayout = 534,
    kTextOpenSymbol = 535,
    kTextSaveAsLayout = 536,
    kTextSaveAsSymbol = 537,
    kTextRollupMenu = 41360,
    kTextShowObjEgu = 41361,
    kTextColumnAssignment = 41444,
    kTextEngraveParameters = 42080,
    kTextObjectDefaults = 42081,
    kTextMatrixPreview = 41687,
    kTextSendNormal = 150,
    kTextPrint = 750,
    kTextMaterialLayout = 42880,
    kTextSend = 42881,
    kTextWithMachine = 42882,
    kTextExtendedSend = 42883,
    kTextSendMirroredX = 42884,
    kTextSendMirroredY = 42885,
    kTextSendTurnedLeft = 42886,
    kTextSendTurnedRight = 42887,
    kTextSendFile = 42888,
    kTextPreview = 42889,
    kTextPreviewPlate = 42890,
    kTextPreviewJobData = 42891,
};

// The selection tool's picture: an arrow pointer.
QIcon markToolIcon() {
    QPixmap pixmap(24, 24);
    // A new QPixmap has undefined contents, so it is cleared before anything is painted; the
    // transparent ground also lets the button's own colour show around the arrow.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline runs from the tip at (6, 3) down the left edge to (6, 19), in to the notch at
    // (10, 15), round the slanted tail by (13, 21) and (15.5, 20), and out to the right corner at
    // (18, 14). closeSubpath draws the last edge back to the tip.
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

// The option [DIR] "PROGRAM" as a native folder; the executable's folder while it is unset.
QString programFolderOption() {
    // The pointer is tested as well as the text, so the function can also be asked while no
    // options object exists.
    if (ProgramOptions && !ProgramOptions->DirProgram.isEmpty())
        return platform::nativePath(ProgramOptions->DirProgram);
    return platform::programFolder();
}

// Both texts are filled with arg, so their entries in the language table need a %1 where the path
// is to stand.
constexpr uint32_t kTextSettingsFileNotRead = 56629;
constexpr uint32_t kTextSettingsFileNotWritten = 57081;

// The start-up failure, led by the settings file that the first start could not write (a link into
// a folder that is not there) or that lies there but was not read (a FIFO, no access): the empty
// folder setting is only what followed from it.
QString startFailureText() {
    // The causes are tried from the most specific to the most general: a first copy that failed,
    // then a settings file that exists but was not read, then text 251 alone. In the first two
    // cases text 251 still closes the message, after the file's path and the reason.
    // ProgramOptions is used without a test here, so it must exist before this is called.
    if (const auto& failed = settings::firstStartCopyFailure())
        return GetLanguageText(kTextSettingsFileNotWritten).arg(failed->path) + u'\n' +
               language::fileWriteReason(*failed) + u'\n' + GetLanguageText(251);
    for (const QString& path : {ProgramOptions->MainIniPath(), ProgramOptions->MachinesIniPath()}) {
        platform::NamedFileError why;
        // An empty path and a file that reads properly are both passed over; only a failed read
        // goes on, with its reason in why.
        if (path.isEmpty() || platform::readNamedFile(path, platform::limits::kIni, &why)) continue;
        // A file that is simply not there is not reported as the cause. With a missing main file
        // and a machines file without read access, the loop skips the first and names the second.
        if (why.kind == platform::FolderFileError::System && why.error == ENOENT) continue;
        return GetLanguageText(kTextSettingsFileNotRead).arg(path) + u'\n' + language::namedFileCause(why) +
               u'\n' + GetLanguageText(251);
    }
    return GetLanguageText(251);
}

} // namespace

QString GetDefaultPrinterName() {
    return platform::defaultPrinterName();
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    FormCreate();
}

TForm1::~TForm1() {
    // Only the window that Form1 points to takes the globals down. FormCreate sets Form1, so if a
    // second window had been made later, the earlier one would go without clearing what the later
    // one still uses.
    if (Form1 == this) {
        qApp->removeEventFilter(this);
        // The hooks are copied, one field is cleared and the whole set is installed again, so
        // hooks set elsewhere stay in force. This one must go because its lambda holds this window
        // and reads its zoom_.
        model::ModelHooks hooks = model::modelHooks();
        hooks.zoomStackInUse = nullptr;
        model::installModelHooks(std::move(hooks));
        // This source and the plateReplaced hook below also hold this window in their lambdas, and
        // a call after its end would reach a dead object.
        model::setUserAtPlateSource(nullptr);
        ui::removeMainWindowServices();
        ui::setFontToolbarLink(nullptr); // it refers to this window's toolbar
        printing::resetOutputDispatch();
        if (Spooler) Spooler->setHooks({}); // its components go with this window
        if (AutoJobProcessor) AutoJobProcessor->hooks().plateReplaced = nullptr;
        if (ProgramOptions) ProgramOptions->ReleaseFiles();
        Form1 = nullptr;
        // From here on the global pointers are set to null. Child windows are deleted by the Qt
        // base class after this body has run, so code that runs meanwhile and tests one of these
        // pointers finds null instead of a window that is being taken apart.
        SendProgressWin = nullptr;
        SelectUserWin = nullptr;
        UsrManWin = nullptr;
        ui::forgetOptionsDialogs();
        Texteingabe = nullptr;
        ui::TextEdit = nullptr; // the text grid editor, made with this window as its parent
        DebugFenster = nullptr;
        LumetraMultiText = nullptr;
        AlignmentDlg = nullptr;
        AusrichtungDialog = nullptr;
        ZintModuleSettings = nullptr;
        SignPasswordDialog = nullptr;
    }
}

// The order of the calls is a chain of needs. The options are loaded before the output state takes
// the program folder from them, the model globals exist before the first use of CurrentJob, and
// the surface and controls are built before defaults, zoom and stored toolbar places are applied
// to them. The job's start values are set near the end, followed by MarkSaved. A new step has to
// go after everything it reads.
void TForm1::FormCreate() {
    // No printer is asked for here: the PDF file printer stands in for a
    // missing system default, so a window is always made; asking the print
    // system would load its plugin and read the printer list at every start.
    Form1 = this;
    ui::connectMainWindowHooks();
    FirstFileDialog = true;
    settings::createUserData();
    OutputBusy = 0;

    settings::createProgramOptions();
    ProgramOptions->LoadOptions();
    ui::connectOptionsToLowerLayers();
    labels::createMarkerDevice();
    labels::loadMarkerConfig();
    labels::createSpooler();

    render::createEngineState();
    machine::createOutputState(ProgramOptions->DirProgram); // the command file lies in the program folder
    ProgramClosing = false;
    model::createModelGlobals();
    texttable::createTextTableGlobals();
    // After the table globals: the scan variable reads it.
    labels::createAutoJobProcessor().hooks().plateReplaced = [this] {
        // A layout that did not load leaves an empty plate without a file.
        if (CurrentJob->FileName.isEmpty()) CurrentJob->FileName = ui::untitledJobName();
        UpdatePlateInfo();
        // The hook is installed before buildTextTablePanel has run, so the panel may not exist yet
        // when a plate is replaced.
        if (TabPanel) TabPanel->showReplacedTable();
    };
    CurrentJob->FileName = ui::untitledJobName();

    Zeichenflaeche = new ui::DrawingSurface(tools_, this);
    setCentralWidget(buildSurfaceArea());
    buildMenusAndToolbars();
    buildDrawingControls();
    buildTextTablePanel();
    buildToolbars();
    buildPrintPanel();
    buildCommandBars();
    buildLastCommands();
    ui::installMainWindowServices();
    // The one rule of whether the user works on the plate, and the input a job's plate refuses.
    model::setUserAtPlateSource([this] { return ui::userWorksOnPlate(tools_); });
    new ui::JobPlateInputGuard(*this);
    ObjektSettings = new TObjektSettings(this);
    // Again a copy with one field changed, so that hooks installed earlier are kept. The
    // destructor clears this field in the same way.
    model::ModelHooks hooks = model::modelHooks();
    hooks.zoomStackInUse = [this] { return zoom_.Zoomed(); };
    model::installModelHooks(std::move(hooks));

    // This is done here and once more in FormShow, so whatever it does must bear being done twice.
    ApplyJobDefaults();
    // The plate object may be null. Without one, the zoom and the matrix's material size keep the
    // values they already have.
    if (const TQVObject* plate = CurrentJob->PlateObject())
        ZoomToFit(plate->Width, plate->Height, Zeichenflaeche->size());
    tools_.MouseButtonDown = false;
    CurrentJob->SetPlateOutputFlag(0);
    if (const TQVObject* plate = CurrentJob->PlateObject()) {
        PlateMatrix->MaterialWidth = plate->Width;
        PlateMatrix->MaterialHeight = plate->Height;
    }
    // The three counts have to agree: one column times one row gives one plate. With a single
    // plate there is nothing to separate, so the gaps are zero.
    PlateMatrix->PlateCount = PlateMatrix->Columns = PlateMatrix->Rows = 1;
    PlateMatrix->GapX = PlateMatrix->GapY = 0;

    // Comes after the build calls above, since a stored place can only be given to a toolbar that
    // already exists.
    ui::loadToolbarLayout(*this, ProgramOptions->MainIni());
    VarExpansionOn = true;
    MarkedRowsView = false;
    CurrentJob->PrintedCounter = 0;
    // The sheet-size copy and the matrices per page of the print layout.
    CurrentJob->ValueL = PlateMatrix->MaterialWidth;
    CurrentJob->ValueM = PlateMatrix->MaterialHeight;
    CurrentJob->ValueN = CurrentJob->ValueO = CurrentJob->ValueP = 1;
    CurrentJob->OutputDevice = 2;
    JobFormatLevel = QStringLiteral("17");
    SetCurrentVersionTag(model::kCurrentVersionTagText);
    RepaintRunning = false;
    // Stands after the assignments to the job, so that the values of the start count as its saved
    // state and not as a change by the user.
    CurrentJob->MarkSaved();
    setMinimumSize(200, 300);
    // This is the wished size only; the first setVisible makes it smaller when the screen has less
    // room.
    resize(1280, 860);
    // Installed last, so that it sees the input before the window's own filter takes any.
    new ui::CommandBracket(this);
    settings::waitForFactoryCopies(); // the templates' copies were made meanwhile
}

// The action is owned by the window and goes into a menu only when one is given; with nullptr the
// caller places it, as for the toolbar buttons. The name becomes the object name, under which
// findChild can find the action later. Handlers take no arguments, so the checked flag that
// triggered carries is dropped by the connection.
QAction* TForm1::addCommand(QMenu* menu, const QString& name, const QString& caption,
                            void (TForm1::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    if (menu) menu->addAction(action);
    return action;
}

// The German captions written here last until captionControls replaces them with the texts of the
// chosen language. An item added here therefore needs an entry there too, or it keeps its German
// caption in every language. Items whose caption already comes from GetLanguageText need the entry
// as well, since the language can change while the program runs.
void TForm1::buildMenusAndToolbars() {
    FileMenu = menuBar()->addMenu(QStringLiteral("&Datei"));
    Neu2 = addCommand(FileMenu, QStringLiteral("Neu2"), QStringLiteral("&Neu"), &TForm1::Neu2Click);
    OpenMenu = FileMenu->addMenu(QStringLiteral("Ö&ffnen"));
    OpenTBXItem = addCommand(OpenMenu, QStringLiteral("OpenTBXItem"), QStringLiteral("&Öffnen"),
                             &TForm1::OpenTBXItemClick);
    OpenLayout = addCommand(OpenMenu, QStringLiteral("OpenLayout"), QStringLiteral("&Layoutdatei"),
                            &TForm1::OpenLayoutClick);
    OpenSymbolFileMenuItem = addCommand(OpenMenu, QStringLiteral("OpenSymbolFileMenuItem"),
                                        QStringLiteral("Symboldatei"), &TForm1::OpenSymbolFileMenuItemClick);
    LoadBackupTBXItem = addCommand(OpenMenu, QStringLiteral("LoadBackupTBXItem"),
                                   QStringLiteral("Backup laden"), &TForm1::LoadBackupTBXItemClick);
    OpenTemplateFileMenuItem = OpenMenu->addAction(GetLanguageText(kTextOpenTemplate));
    OpenTemplateFileMenuItem->setObjectName(QStringLiteral("OpenTemplateFileMenuItem"));
    connect(OpenTemplateFileMenuItem, &QAction::triggered, this,
            [this] { ui::OpenTemplateFileMenuItemClick(this); });
    Speichern2 = FileMenu->addAction(QStringLiteral("&Speichern"));
    Speichern2->setObjectName(QStringLiteral("Speichern2"));
    // Speichern2Click returns a bool, which closeEvent needs, and so does not fit the handler type
    // addCommand takes. The lambda drops the result.
    connect(Speichern2, &QAction::triggered, this, [this] { Speichern2Click(); });
    SaveAsMenu = FileMenu->addMenu(QStringLiteral("Speichern &unter"));
    SaveAsJob = addCommand(SaveAsMenu, QStringLiteral("SaveAsJob"), QStringLiteral("S&childdatei"),
                           &TForm1::SaveAsJobClick);
    SaveAsLayout = addCommand(SaveAsMenu, QStringLiteral("SaveAsLayout"), QStringLiteral("&Layoutdatei"),
                              &TForm1::SaveAsLayoutClick);
    SaveSymbolFileMenuItem = addCommand(SaveAsMenu, QStringLiteral("SaveSymbolFileMenuItem"),
                                        QStringLiteral("Symboldatei"), &TForm1::SaveSymbolFileMenuItemClick);
    SaveAsText = addCommand(SaveAsMenu, QStringLiteral("SaveAsText"), QStringLiteral("&Textdatei"),
                            &TForm1::SaveAsTextClick);
    ExportItem = addCommand(FileMenu, QStringLiteral("ExportItem"), QStringLiteral("&Export"),
                            &TForm1::ExportItemClick);
    ImportTBXItem = addCommand(FileMenu, QStringLiteral("ImportTBXItem"), QStringLiteral("&Import"),
                               &TForm1::ImportTBXItemClick);
    // No member keeps this action; captionControls finds it by its object name. If the name is
    // changed in one place only, findChild returns null there and the caption loop would use a
    // null pointer. The material layout item below is found in the same way.
    auto* matrixPreview = FileMenu->addAction(GetLanguageText(41687));
    matrixPreview->setObjectName(QStringLiteral("MatrixPreviewItem"));
    connect(matrixPreview, &QAction::triggered, this, [this] { ui::showJobMatrixPreview(this); });
    auto* materialLayout = FileMenu->addAction(QStringLiteral("Materiallayout einrichten"));
    materialLayout->setObjectName(QStringLiteral("EditMaterialLayoutItem"));
    connect(materialLayout, &QAction::triggered, this, [this] { ui::EditMaterialLayout(this); });
    RuntimeMenuItem = FileMenu->addAction(QStringLiteral("Laufzeit/Preis"));
    RuntimeMenuItem->setObjectName(QStringLiteral("RuntimeMenuItem"));
    connect(RuntimeMenuItem, &QAction::triggered, this, [this] { ui::showRunTimeWin(this); });
    LaserSpoolerTBXItem = FileMenu->addAction(QStringLiteral("Laser - Spooler"));
    LaserSpoolerTBXItem->setObjectName(QStringLiteral("LaserSpoolerTBXItem"));
    connect(LaserSpoolerTBXItem, &QAction::triggered, this, [this] { ui::showLaserSpooler(this); });
    FileMenu->addSeparator();
    SelectUserMenuItem = FileMenu->addAction(QStringLiteral("Anwender auswählen"));
    connect(SelectUserMenuItem, &QAction::triggered, this, &TForm1::SelectUserMenuItemClick);
    FileMenu->addSeparator();
    Beenden2 = FileMenu->addAction(QStringLiteral("&Beenden"));
    connect(Beenden2, &QAction::triggered, this, &TForm1::Beenden2Click);

    ToolsMenu = menuBar()->addMenu(QStringLiteral("&Werkzeuge"));
    MarkTBXItem = new QAction(markToolIcon(), QStringLiteral("&Markieren"), this);
    MarkTBXItem->setObjectName(QStringLiteral("MarkTBXItem"));
    MarkTBXItem->setCheckable(true);
    MarkTBXItem->setChecked(true);
    connect(MarkTBXItem, &QAction::triggered, this, &TForm1::MarkTBXItemClick);
    ToolsMenu->addAction(MarkTBXItem);
    TextTBXItem = new QAction(QStringLiteral("Text"), this);
    TextTBXItem->setObjectName(QStringLiteral("TextTBXItem"));
    TextTBXItem->setCheckable(true);
    connect(TextTBXItem, &QAction::triggered, this, [this] {
        SetToolInUse(ui::ToolText);
        ui::RollUpToolCommand(ui::ToolText);
    });
    ToolsMenu->addAction(TextTBXItem);
    RollupMenu = ToolsMenu->addMenu(QStringLiteral("&Rollup - Fenster"));
    ShowObjEgu = RollupMenu->addAction(QStringLiteral("&Objekteigenschaften"));
    ShowObjEgu->setObjectName(QStringLiteral("ShowObjEgu"));
    ShowObjEgu->setCheckable(true);
    connect(ShowObjEgu, &QAction::triggered, this, &TForm1::ShowObjeguClick);
    // A QActionGroup is exclusive unless told otherwise, so checking Text unchecks Mark without
    // further code. A new checkable tool has to join this group to take part in that.
    auto* toolGroup = new QActionGroup(this);
    toolGroup->addAction(MarkTBXItem);
    toolGroup->addAction(TextTBXItem);

    WizardsMenu = menuBar()->addMenu(QStringLiteral("&Assistenten"));
    Vektorisieren1 = addCommand(WizardsMenu, QStringLiteral("Vektorisieren1"), QStringLiteral("Vectorizing"),
                                &TForm1::Vektorisieren1Click);

    ModifyMenu = menuBar()->addMenu(QStringLiteral("Ä&ndern"));
    CondensingTBXItem = addCommand(ModifyMenu, QStringLiteral("CondensingTBXItem"),
                                   QStringLiteral("Condensing"), &TForm1::CondensingTBXItemClick);
    KerningTBXItem = addCommand(ModifyMenu, QStringLiteral("KerningTBXItem"), QStringLiteral("Kerning"),
                                &TForm1::KerningTBXItemClick);
    UndoKerningTBXItem = addCommand(ModifyMenu, QStringLiteral("UndoKerningTBXItem"),
                                    QStringLiteral("Kerning abschalten"), &TForm1::UndoKerningTBXItemClick);
    TexttoCircleTBXItem = ModifyMenu->addAction(QStringLiteral("&Text an Kreis"));
    TexttoCircleTBXItem->setObjectName(QStringLiteral("TexttoCircleTBXItem"));
    connect(TexttoCircleTBXItem, &QAction::triggered, this,
            [this] { ui::TexttoCircleTBXItemClick(*this, this); });
    ExtTextEditObjPMenuItem = ModifyMenu->addAction(QStringLiteral("Erweiterter Texteditor"));
    ExtTextEditObjPMenuItem->setObjectName(QStringLiteral("ExtTextEditObjPMenuItem"));
    connect(ExtTextEditObjPMenuItem, &QAction::triggered, this,
            [this] { ui::ExtTextEditObjPMenuItemClick(this); });
    // Without a menu, this command is reachable through the edit toolbar, where it is added
    // further down.
    HatchTBXItem = addCommand(nullptr, QStringLiteral("HatchTBXItem"), QStringLiteral("Hatch"),
                              &TForm1::HatchTBXItemClick);
    ColumnAssignmentItem =
        addCommand(ModifyMenu, QStringLiteral("ColumnAssignmentItem"), QStringLiteral("Spaltenzuordnung ..."),
                   &TForm1::ColumnAssignmentItemClick);
    ObjPropertiesTBXItem = ModifyMenu->addAction(QStringLiteral("Gravureigenschaften ..."));
    ObjPropertiesTBXItem->setObjectName(QStringLiteral("ObjPropertiesTBXItem"));
    connect(ObjPropertiesTBXItem, &QAction::triggered, this, [] { ui::ObjPropertiesTBXItemClick(); });
    BarcodeSettingsItem = ModifyMenu->addAction(QStringLiteral("&Barcode-Eigenschaften ..."));
    BarcodeSettingsItem->setObjectName(QStringLiteral("BarcodeSettingsItem"));
    connect(BarcodeSettingsItem, &QAction::triggered, this, [] {
        if (ObjektSettings) ObjektSettings->EditSelectedBarcode();
    });
    DepthTBXItem = ModifyMenu->addAction(QStringLiteral("Gravurtiefe"));
    DepthTBXItem->setObjectName(QStringLiteral("DepthTBXItem"));
    connect(DepthTBXItem, &QAction::triggered, this, [this] { ui::showDepthWindow(this); });

    OptionsMenu = menuBar()->addMenu(QStringLiteral("&Optionen"));
    AlsStandardS1 = OptionsMenu->addAction(QStringLiteral("A&ls Standard speichern"));
    connect(AlsStandardS1, &QAction::triggered, this, &TForm1::AlsStandardS1Click);
    Konfirguration1 = OptionsMenu->addAction(QStringLiteral("&Konfiguration"));
    connect(Konfirguration1, &QAction::triggered, this, [] { ui::Konfirguration1Click(); });
    Anzeige1 = OptionsMenu->addAction(QStringLiteral("&Anzeige"));
    connect(Anzeige1, &QAction::triggered, this, [] { ui::Anzeige1Click(); });
    GridTBXItem = OptionsMenu->addAction(QStringLiteral("&Gitter"));
    connect(GridTBXItem, &QAction::triggered, this, [] { ui::GridTBXItemClick(); });
    PlateSettingsMenuItem = OptionsMenu->addAction(QStringLiteral("&Schild"));
    PlateSettingsMenuItem->setObjectName(QStringLiteral("PlateSettingsMenuItem"));
    connect(PlateSettingsMenuItem, &QAction::triggered, this, [] { ui::PlateSettingsMenuItemClick(); });
    LaserParameterItem = OptionsMenu->addAction(QStringLiteral("Laserparameter"));
    LaserParameterItem->setObjectName(QStringLiteral("LaserParameterItem"));
    connect(LaserParameterItem, &QAction::triggered, this, [] { ui::LaserParameterItemClick(); });
    EngraveParamterTXBItem = OptionsMenu->addAction(QStringLiteral("G&ravurparameter"));
    EngraveParamterTXBItem->setObjectName(QStringLiteral("EngraveParamterTXBItem"));
    connect(EngraveParamterTXBItem, &QAction::triggered, this, [] { ui::EngraveParamterTXBItemClick(); });
    ObjectSettings = OptionsMenu->addAction(QStringLiteral("&Objekte"));
    ObjectSettings->setObjectName(QStringLiteral("ObjectSettings"));
    connect(ObjectSettings, &QAction::triggered, this, [] { ui::ObjectSettingsClick(); });

    HelpMenu = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    // Each call copies its own command into the slot, so the three web and help items share one
    // builder. The document centre opens a window instead, so it is made by hand, in between, to
    // keep its place in the menu.
    auto help = [this](const QString& name, const QString& caption, ui::MenuCommand command) {
        auto* action = HelpMenu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [command] { ui::openHelp(command); });
        return action;
    };
    Inhalt1 = help(QStringLiteral("Inhalt1"), QStringLiteral("&Inhalt"), ui::MenuCommand::HelpContents);
    TBXItem10 = HelpMenu->addAction(QStringLiteral("Dokumentencenter"));
    TBXItem10->setObjectName(QStringLiteral("TBXItem10"));
    connect(TBXItem10, &QAction::triggered, this, &TForm1::TBXItem10Click);
    HelpMenu->addSeparator();
    TBItem16 =
        help(QStringLiteral("TBItem16"), QStringLiteral("Brannick Homepage"), ui::MenuCommand::HomePage);
    TBItem17 =
        help(QStringLiteral("TBItem17"), QStringLiteral("Quorvel98 Homepage"), ui::MenuCommand::ProductPage);
    TBItem18 = help(QStringLiteral("TBItem18"), QStringLiteral("Brannick Kundencenter"),
                    ui::MenuCommand::CustomerCenter);
    buildAutomationMenu();

    DefaultToolbar = new QToolBar(QStringLiteral("Standardfunktionen"), this);
    DefaultToolbar->setObjectName(QStringLiteral("DefaultToolbar"));
    // The buttons are actions of their own, so that they can carry shorter or different captions
    // than the menu items. New and Load share the menu's handlers, but Save does not: the button
    // ends in files_.ToolbarSave and the menu item in files_.MenuSave.
    NeuButton = addCommand(nullptr, QStringLiteral("NeuButton"), QStringLiteral("Neu"), &TForm1::Neu2Click);
    NeuButton->setIcon(platform::standardIcon(*this, QStyle::SP_FileIcon));
    LoadTBXItem = addCommand(nullptr, QStringLiteral("LoadTBXItem"), QStringLiteral("Laden"),
                             &TForm1::OpenTBXItemClick);
    LoadTBXItem->setIcon(platform::standardIcon(*this, QStyle::SP_DialogOpenButton));
    SaveTBXItem = addCommand(nullptr, QStringLiteral("SaveTBXItem"), QStringLiteral("Speichern"),
                             &TForm1::SaveTBXItemClick);
    SaveTBXItem->setIcon(platform::standardIcon(*this, QStyle::SP_DialogSaveButton));
    DefaultToolbar->addAction(NeuButton);
    DefaultToolbar->addAction(LoadTBXItem);
    DefaultToolbar->addAction(SaveTBXItem);
    addToolBar(Qt::TopToolBarArea, DefaultToolbar);

    EditToolbar = new QToolBar(QStringLiteral("Sonderfunktionen"), this);
    EditToolbar->setObjectName(QStringLiteral("EditToolbar"));
    // These are the same action objects as in the Modify menu, apart from Hatch, so a new caption
    // or a disabled state shows in both places at once.
    EditToolbar->addAction(CondensingTBXItem);
    EditToolbar->addAction(KerningTBXItem);
    EditToolbar->addAction(UndoKerningTBXItem);
    EditToolbar->addAction(HatchTBXItem);
    addToolBar(Qt::LeftToolBarArea, EditToolbar);

    ToolsToolbar = new QToolBar(QStringLiteral("Werkzeuge"), this);
    ToolsToolbar->setObjectName(QStringLiteral("ToolsToolbar"));
    ToolsToolbar->addAction(MarkTBXItem);
    ToolsToolbar->addAction(TextTBXItem);
    addToolBar(Qt::TopToolBarArea, ToolsToolbar);

    buildEditCommands();
    buildPictureCommands();

    for (size_t i = 0; i < statusPanels_.size(); ++i) {
        statusPanels_[i] = new QLabel(this);
        // The panel with index 2 is wider and the only one with stretch 1, so it takes the spare
        // width when the window grows while the others keep theirs.
        statusPanels_[i]->setMinimumWidth(i == 2 ? 240 : 200);
        statusBar()->addWidget(statusPanels_[i], i == 2 ? 1 : 0);
    }
}

// Gives every menu, item and toolbar the text of the current language, first from a table and then
// one by one. The pointers are used without a test, so this may run only after FormCreate has
// built all controls, and it can be repeated at each change of language.
void TForm1::captionControls() {
    FileMenu->setTitle(GetLanguageText(kTextFileMenu));
    // A menu is entered by its menuAction, whose text is the menu's title, so menus and plain
    // items fit into one table. One number may serve two actions, as kTextPrint does for the print
    // menu button and the print item.
    const std::pair<QAction*, uint32_t> items[] = {
        {Neu2, kTextNew},
        {OpenMenu->menuAction(), kTextOpenMenu},
        {OpenTBXItem, kTextOpen},
        {OpenLayout, kTextOpenLayout},
        {OpenSymbolFileMenuItem, kTextOpenSymbol},
        {LoadBackupTBXItem, kTextLoadBackup},
        {OpenTemplateFileMenuItem, kTextOpenTemplate},
        {SaveAsLayout, kTextSaveAsLayout},
        {SaveSymbolFileMenuItem, kTextSaveAsSymbol},
        {Speichern2, kTextSave},
        {SaveAsMenu->menuAction(), kTextSaveAsMenu},
        {SaveAsJob, kTextSaveAsPlate},
        {SaveAsText, kTextSaveAsText},
        {ExportItem, kTextExport},
        {ImportTBXItem, kTextImport},
        {WizardsMenu->menuAction(), kTextWizardsMenu},
        {Vektorisieren1, kTextVectorizing},
        {ModifyMenu->menuAction(), kTextModifyMenu},
        {CondensingTBXItem, kTextCondensing},
        {KerningTBXItem, kTextKerning},
        {UndoKerningTBXItem, kTextUndoKerning},
        {HatchTBXItem, kTextHatch},
        {ColumnAssignmentItem, kTextColumnAssignment},
        {HelpMenu->menuAction(), kTextHelpMenu},
        {Inhalt1, kTextHelpContents},
        {TBXItem10, kTextDocumentCentre},
        {TBItem16, kTextMakerHomePage},
        {TBItem17, kTextProgramPage},
        {TBItem18, kTextCustomerCenter},
        {NeuButton, kTextToolbarNew},
        {LoadTBXItem, kTextToolbarLoad},
        {SaveTBXItem, kTextToolbarSave},
        {findChild<QAction*>(QStringLiteral("MatrixPreviewItem")), kTextMatrixPreview},
        {findChild<QAction*>(QStringLiteral("EditMaterialLayoutItem")), kTextMaterialLayout},
        {Senden1, kTextSend},
        {MachineMenu->menuAction(), kTextWithMachine},
        {ExtendedSendMenu->menuAction(), kTextExtendedSend},
        {horizontalgespiegeltsenden1, kTextSendMirroredX},
        {Vertikalgespiegeltsenden1, kTextSendMirroredY},
        {linksgedreht901, kTextSendTurnedLeft},
        {rechtsgedreht901, kTextSendTurnedRight},
        {normal1, kTextSendNormal},
        {PrintMenuButton, kTextPrint},
        {PrintTBXItem, kTextPrint},
        {SendFileToPrinterButton, kTextSendFile},
        {PreviewTBXItem, kTextPreview},
        {PrintPreviewMenu->menuAction(), ui::kTextPrintPreviewMenu},
        {Schild1, kTextPreviewPlate},
        {Jobdaten1, kTextPreviewJobData},
    };
    for (const auto& [action, text] : items)
        action->setText(GetLanguageText(text));
    // The toolbar's machine button shows the same caption as its menu.
    if (auto* machines = findChild<QToolButton*>(QStringLiteral("TBSubmenuItem3")))
        machines->setText(GetLanguageText(kTextWithMachine));
    DefaultToolbar->setWindowTitle(GetLanguageText(kTextDefaultToolbar));
    EditToolbar->setWindowTitle(GetLanguageText(kTextEditToolbar));
    SelectUserMenuItem->setText(GetLanguageText(kTextSelectUser));
    Beenden2->setText(GetLanguageText(kTextExit));
    OptionsMenu->setTitle(GetLanguageText(kTextOptionsMenu));
    AutomationMenu->setTitle(GetLanguageText(labels::kTextAutomationMenu));
    AlsStandardS1->setText(GetLanguageText(kTextSaveAsDefault));
    Konfirguration1->setText(GetLanguageText(settings::kTextMenuConfiguration));
    Anzeige1->setText(GetLanguageText(settings::kTextMenuDisplay));
    GridTBXItem->setText(GetLanguageText(settings::kTextMenuEditor));
    PlateSettingsMenuItem->setText(GetLanguageText(41401));
    TexttoCircleTBXItem->setText(GetLanguageText(41402));
    ExtTextEditObjPMenuItem->setText(GetLanguageText(41403));
    LaserParameterItem->setText(GetLanguageText(settings::kTextMenuLaserParameters));
    DepthTBXItem->setText(GetLanguageText(17000));
    RuntimeMenuItem->setText(GetLanguageText(42056));
    LaserSpoolerTBXItem->setText(GetLanguageText(42058));
    EngraveParamterTXBItem->setText(GetLanguageText(kTextEngraveParameters));
    ObjectSettings->setText(GetLanguageText(kTextObjectDefaults));
    ObjPropertiesTBXItem->setText(GetLanguageText(kTextObjProperties));
    BarcodeSettingsItem->setText(GetLanguageText(41840));
    ToolsMenu->setTitle(GetLanguageText(kTextToolsMenu));
    MarkTBXItem->setText(GetLanguageText(kTextMark));
    TextTBXItem->setText(GetLanguageText(41205));
    RollupMenu->setTitle(GetLanguageText(kTextRollupMenu));
    ShowObjEgu->setText(GetLanguageText(kTextShowObjEgu));
    ToolsToolbar->setWindowTitle(GetLanguageText(kTextToolsToolbar));
    captionDrawingControls();
    captionEditCommands();
    captionPanels(); // before the toolbar popup takes the panel toolbars' titles
    captionToolbars();
    captionCommandBars();
    captionLastCommands();
}

// The leading colons choose the free function of the same name; without them the method would call
// itself without end.
void TForm1::ApplyLanguage() {
    ::ApplyLanguage();
}

// The recaptioning list calls this through its entry for TForm1, the first one, so this window has
// its new texts before the other forms are reached.
void TForm1::ApplyLanguageTexts() {
    captionControls();
}

// The window is kept and used again by later clicks. It receives programFolderOption as a function
// and not its result, so the folder is not fixed at the time of the first opening.
void TForm1::TBXItem10Click() {
    // Made at its first opening: the start need not pay for a window seldom opened.
    if (!HelpDocCenter) HelpDocCenter = new labels::THelpDocCenter(programFolderOption, this);
    HelpDocCenter->exec();
}

void TForm1::setVisible(bool visible) {
    // The forms take the language's texts while still hidden, so that the
    // first showing lays the window out once, with the texts it shows.
    if (visible && firstShow_.pending()) {
        // pending only looks at the flag and leaves it set; showEvent takes it afterwards. So the
        // captions come before the base class shows the window, and FormShow runs during that
        // showing.
        ApplyLanguage();
        // Larger than the screen it opens on: as large as fits, within the screen's available area.
        const QScreen* shownOn = screen();
        // shownOn may be null, and an empty rectangle is passed then. An empty answer means that
        // the size given in FormCreate stays.
        if (const QRect fitted =
                ui::mainWindowStart(size(), shownOn ? shownOn->availableGeometry() : QRect());
            !fitted.isEmpty())
            setGeometry(fitted);
    }
    QMainWindow::setVisible(visible);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Restoring from minimised shows the window again; the first showing runs once.
    if (firstShow_.take()) FormShow();
}

QRect TForm1::menuBandOnScreen() const {
    // Both parts must be in screen coordinates before they can be joined, hence mapToGlobal. The
    // union is the smallest rectangle that holds both: a menu bar at (0, 0) of 800 by 30 and
    // toolbars at (0, 30) of 800 by 40 give a band of 800 by 70.
    QRect band = ui::dockedToolbarsOnScreen(*this, Qt::TopToolBarArea);
    if (const QMenuBar* bar = menuBar(); bar && bar->isVisible())
        band |= QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    return band;
}

ui::ToolbarAreas TForm1::toolbarAreasOnScreen() const {
    QRect bottom = ui::dockedToolbarsOnScreen(*this, Qt::BottomToolBarArea);
    // The status bar is searched among the direct children because QMainWindow::statusBar would
    // make one if there were none, and a question about places must not add a widget.
    if (const QStatusBar* bar = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
        bar && bar->isVisible())
        bottom |= QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    // The values are given by position: top, left, bottom, right. They must keep to the order of
    // the fields in ToolbarAreas.
    return {menuBandOnScreen(), ui::dockedToolbarsOnScreen(*this, Qt::LeftToolBarArea), bottom,
            ui::dockedToolbarsOnScreen(*this, Qt::RightToolBarArea)};
}

// The roll-up's own screen decides, since it can stand on another monitor than the main window.
// The local variable hides the method of the same name, which is why the method is called through
// this.
QPoint TForm1::rollUpStartPlace(const QRect& rollUp) const {
    // The stored place may lie on the menu or a toolbar: the roll-up opens clear of them.
    const QScreen* screen = ObjektSettings ? ObjektSettings->screen() : this->screen();
    const ui::RollUpPlacement placement(toolbarAreasOnScreen(),
                                        screen ? screen->availableGeometry() : QRect());
    return placement.startPlace(rollUp);
}

// Runs once, from the first showEvent, and does what is left of the start. The options are saved
// and the machines loaded only beyond the test of the program folder, so a start that fails there
// neither writes the settings nor selects a machine.
void TForm1::FormShow() {
    ApplyJobDefaults();
    if (ObjektSettings) {
        ShowObjEgu->setChecked(ProgramOptions->ShowObjPropWin);
        // Placed now and again while the window manager places the main window; it steps
        // aside for every window shown over the main window.
        new ui::RollUpDodger(
            *ObjektSettings, [this] { return toolbarAreasOnScreen(); },
            [this](const QRect& rollUp) { return rollUpStartPlace(rollUp); },
            [](bool shown) {
                if (!ObjektSettings) return;
                if (shown)
                    ObjektSettings->showAgain();
                else
                    ObjektSettings->hideAside();
            });
        // A close from the window's frame takes the same path as the menu item, so option, window
        // and check mark stay in step. The test matters because ShowObjeguClick toggles: with the
        // option already off, it would open the window again.
        ObjektSettings->closedByWindowManager = [this] {
            if (ProgramOptions->ShowObjPropWin) ShowObjeguClick();
        };
        if (ProgramOptions->ShowObjPropWin) ObjektSettings->show();
        if (ProgramOptions->ObjPropWinUp) ObjektSettings->RollUp();
    }
    SetToolInUse(ui::ToolSelect);
    CurrentJob->FileName = ui::untitledJobName();
    labels::takePlateSize();
    // The greeting waits until the main window stands on the screen.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued and runs after FormShow has returned to the event loop. By then
            // startAborted_, which is set further down, has its final value, and a failed start
            // shows no greeting.
            if (!startAborted_) labels::showStartPicture(programFolderOption(), this);
        },
        Qt::QueuedConnection);

    // show returns at once, so the rest of the start goes on behind the log-in window and must not
    // rely on a user having been chosen.
    if (settings::logInAtStart(UserData) == settings::StartLogIn::ShowLogInWindow && SelectUserWin)
        SelectUserWin->show();

    if (ProgramOptions->DirProgram.isEmpty()) {
        platform::prompts().message(startFailureText(), GetLanguageText(252), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        // The flag lets closeEvent accept without asking about the job. The close itself is
        // queued, because this code still runs inside the window's own show event.
        startAborted_ = true;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    ProgramOptions->SaveOptions();
    ProgramOptions->LoadMachines();
    // The machines must have been loaded before the default index can pick one of them.
    ProgramOptions->SelectMachine(ProgramOptions->DefaultIndex);

    if (TextList) ui::resetTextTable(*TextList);
    ui::resetSheetLayout(*CurrentJob, *ProgramOptions);
    // The start's table and sheet belong to the untitled plate the program opens with.
    CurrentJob->MarkSaved();
    // The drill edits start from the options, in the job's display unit.
    const double unit = CurrentJob->UnitFactor > 0.0 ? CurrentJob->UnitFactor : 100.0;
    const QString format = UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
    DrillDiameterEdit->setText(core::formatFloat(format, ProgramOptions->DrillMeas / unit));
    ToolWidthEdit->setText(core::formatFloat(format, ProgramOptions->DrillCutter / unit));
    UpdatePlateInfo();
    RealOutputRunning = false;
    CounterListMode = false;
    GlobalCounterLocked = false;
    MatrixPreviewMode = false;
    DimensionPrintActive = 0;
    PrintingToPrinter = 0;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // After an aborted start or without a job there is nothing to save, so the window closes
    // without a question.
    if (startAborted_ || !CurrentJob) {
        ProgramClosing = true;
        event->accept();
        return;
    }
    // The save is handed over as a function that tells whether the job is saved afterwards, so a
    // save that failed or was cancelled can still keep the window open.
    if (ui::decideClose(*CurrentJob, [this] { return Speichern2Click(); }) == ui::CloseDecision::KeepOpen) {
        // Ignoring the event makes Qt keep the window. ProgramClosing is still false here, since
        // it is set only once the close is certain.
        event->ignore();
        return;
    }
    ProgramClosing = true;
    if (SelectUserWin) SelectUserWin->hide();
    if (SendProgressWin) SendProgressWin->hide();
    event->accept();
}

bool TForm1::Speichern2Click() {
    return files_.MenuSave();
}

// Serves both the menu item and the toolbar button. Where the start page exists, it leads there;
// otherwise the file command makes the new job directly.
void TForm1::Neu2Click() {
    if (NewDialog)
        ui::showStartPage();
    else
        files_.New();
}

void TForm1::OpenTBXItemClick() {
    files_.Open();
}

void TForm1::OpenLayoutClick() {
    files_.OpenLayout();
}

void TForm1::LoadBackupTBXItemClick() {
    files_.LoadBackup();
}

void TForm1::SaveTBXItemClick() {
    files_.ToolbarSave();
}

void TForm1::SaveAsJobClick() {
    files_.SaveAsPlate();
}

void TForm1::SaveAsTextClick() {
    files_.SaveAsText();
}

void TForm1::SaveAsLayoutClick() {
    files_.SaveAsLayout();
}

void TForm1::SaveSymbolFileMenuItemClick() {
    files_.SaveAsSymbol();
}

void TForm1::OpenSymbolFileMenuItemClick() {
    files_.OpenSymbol();
}

void TForm1::ExportItemClick() {
    files_.Export();
}

void TForm1::ImportTBXItemClick() {
    // The import command knows only the runner interface, and this local class supplies the dialog
    // with the main window as its parent. run is reached only after the filter has opened the
    // file; any way out of the dialog other than Accepted counts as cancelled.
    struct DialogRunner : ui::ImportDialogRunner {
        QWidget* parent;
        explicit DialogRunner(QWidget* p) : parent(p) {}
        bool run(import::ImportFilter& filter) override {
            ui::TImportFilterDialog dialog(filter, parent);
            return dialog.exec() == QDialog::Accepted;
        }
    } runner(this);
    ui::ImportGraphic(runner);
    // Repainted whatever the result, since a cancelled dialog may have shown its objects in the
    // job before taking them back.
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::Vektorisieren1Click() {
    // Lends the hand-off what it needs from the window: switching its input off and on, the wait
    // cursor, and the way back for the finished drawing, which ImportWithoutDialog places without
    // asking. The host lives on the stack, so it must not be used after Vektorisieren has
    // returned.
    struct Host : ui::VectorizerHost {
        TForm1& window;
        explicit Host(TForm1& w) : window(w) {}
        void setWindowEnabled(bool on) override { window.setEnabled(on); }
        void setWaitCursor(bool on) override { window.setWaitCursor(on); }
        bool importPlotFile(const QString& path) override { return ui::ImportWithoutDialog(path); }
    } host(*this);
    ui::Vektorisieren(host, platform::programFolder());
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::CondensingTBXItemClick() {
    ui::Condensing(*this);
}

void TForm1::KerningTBXItemClick() {
    ui::Kerning(*this);
    // A click toggles the button: it shows the option again, which the command keeps.
    ui::callHook(ui::mainWindowHooks().showKerningOption);
}

void TForm1::UndoKerningTBXItemClick() {
    ui::UndoKerning(*this);
    ui::callHook(ui::mainWindowHooks().showKerningOption);
}

void TForm1::HatchTBXItemClick() {
    ui::Hatch(*this);
}

// Cuts the plate out of the surface's current picture instead of drawing it anew, so the whole
// plate has to be in view first; showWholePlate sees to that before a save. Without a job, a
// plate, a surface or a canvas the result is a plain white image, never a null one.
QImage TForm1::DrawPlateThumbnail() const {
    QImage image(model::kPreviewSize, model::kPreviewSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (!plate || !Zeichenflaeche) return image;
    // A save hides the selection while it draws the file's picture.
    const QImage canvas = Zeichenflaeche->unselectedCanvas();
    if (canvas.isNull()) return image;
    const qreal ratio = canvas.devicePixelRatio();
    // The plate's rectangle is in logical pixels and the canvas in device pixels, so the ratio
    // converts between them. A plate at (20, 30) of 300 by 200 grows by the margin to (10, 20) of
    // 320 by 220; at a ratio of 2 the source is (20, 40) of 640 by 440.
    const QRect around = ui::plateRectOnScreen().adjusted(-10, -10, 10, 10);
    const QRectF source(around.x() * ratio, around.y() * ratio, around.width() * ratio,
                        around.height() * ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target keeps the plate's proportions within the square image: a plate twice as wide as
    // tall fills the full width and half the height, and the rest stays white.
    p.drawImage(QRectF(ui::thumbnailTarget(plate->Width, plate->Height, image.size())), canvas, source);
    return image;
}

// close goes through closeEvent, so leaving by the menu asks the same question about a modified
// job as closing by the frame.
void TForm1::Beenden2Click() {
    close();
}

void TForm1::MarkTBXItemClick() {
    SelectMarkTool();
    activateWindow();
}

void TForm1::SelectMarkTool() {
    SetToolInUse(ui::ToolSelect);
    // The roll-up shows what is selected, whatever state the tool before left it in.
    if (CurrentSelection && CurrentSelection->SelectedObjectCount() > 0)
        updateFromSelection();
    else
        ui::RollUpToolCommand(ui::ToolSelect);
    // Set explicitly because this method can also be called from code, where no click has checked
    // the action. The exclusive group then unchecks the text tool.
    MarkTBXItem->setChecked(true);
    Zeichenflaeche->setCursor(Qt::CrossCursor);
}

void TForm1::ShowObjeguClick() {
    if (!ObjektSettings) return;
    // The option is the one state that counts; the window's visibility and the check mark are both
    // derived from it after the toggle.
    ProgramOptions->ShowObjPropWin = !ProgramOptions->ShowObjPropWin;
    ObjektSettings->setVisible(ProgramOptions->ShowObjPropWin);
    ShowObjEgu->setChecked(ProgramOptions->ShowObjPropWin);
}

void TForm1::SelectUserMenuItemClick() {
    if (SelectUserWin) SelectUserWin->Execute();
}

void TForm1::AlsStandardS1Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the wait cursor appear before the save blocks the event loop.
    QCoreApplication::processEvents();
    // A missing options object counts as a failed save, and the error message then carries an
    // empty reason. The cursor is restored before either message is shown, so that the box does
    // not appear under a wait cursor.
    const bool saved = ProgramOptions && ProgramOptions->SaveOptions();
    QApplication::restoreOverrideCursor();
    if (saved)
        platform::prompts().message(GetLanguageText(224), GetLanguageText(51),
                                    platform::PromptIcon::Information, platform::PromptButtons::Ok);
    else
        platform::prompts().message(
            GetLanguageText(10) + u'\n' + (ProgramOptions ? ProgramOptions->SaveError() : QString()),
            GetLanguageText(51), platform::PromptIcon::Error, platform::PromptButtons::Ok);
}

void TForm1::ColumnAssignmentItemClick() {
    // Until the text table panel has its own button, the command sits in the Modify menu.
    if (texttable::runColumnAssignmentCommand()) repaintSurface();
}

// --- What the drawing surface's tools ask of the window ---

void TForm1::enterText(const QRect& frame) {
    if (ui::enterNewText(frame)) repaintSurface();
}

void TForm1::enterVariableText(const QRect& frame) {
    // The old selection is dropped first, so that the field name read below cannot come from an
    // object selected earlier.
    if (CurrentSelection) CurrentSelection->DeselectAll();
    ui::enterNewVariableText(frame, this);
    QString fieldName;
    if (CurrentSelection) CurrentSelection->GetFieldName(fieldName);
    markAssignedColumns(fieldName);
    // The table is read again after the marks were set, so that it shows the columns of the new
    // field.
    if (TabPanel) TabPanel->model().reload();
    // Laid out now, so that the roll-up and the object information show its real size.
    repaintNow();
    updateFromSelection();
    UpdateObjectInfo();
}

void TForm1::VTextEditObjPMenuItemClick() {
    if (!CurrentJob) return;
    // Edits the first selected text block that has at least one of the two flags and then returns,
    // even if the editor was cancelled. With three such blocks selected, the two later ones are
    // left alone. Repaint and roll-up follow only after a confirmed edit.
    for (int i = 0; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (!o->Selected || o->Kind != qokTextBlock || !(o->FlagSet & (TextFlag | VariableTextFlag)))
            continue;
        if (ui::editVariableText(*o, this)) {
            repaintSurface();
            updateFromSelection();
        }
        return;
    }
}

// The old marks are cleared first; otherwise columns marked for an earlier object could stay
// beside the new ones.
void TForm1::markAssignedColumns(const QString& assignment) {
    ClearColumnMarks();
    MarkAssignedColumns(assignment);
}

void TForm1::clearColumnMarks() {
    ClearColumnMarks();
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

void TForm1::setWaitCursor(bool on) {
    // Qt keeps override cursors on a stack, so two calls with true and one with false would leave
    // the wait cursor on. Letting only real changes through means that this method has at most one
    // cursor on the stack, and a call with false never removes one set by somebody else.
    if (on == waitCursor_) return;
    waitCursor_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TForm1::showStatus(int panel, const QString& text) {
    // A number outside the panels, or a label not made yet, is ignored. The sign is tested before
    // the conversion to size_t, which would turn -1 into a huge number.
    if (panel >= 0 && size_t(panel) < statusPanels_.size() && statusPanels_[size_t(panel)])
        statusPanels_[size_t(panel)]->setText(text);
}

void TForm1::showWholePlate() {
    // Done even when there is no surface, because a save must not store a selection in any case.
    if (CurrentSelection) CurrentSelection->DeselectAll();
    if (!Zeichenflaeche) return;
    if (const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr)
        zoom_.WholePage(Zeichenflaeche->size(), plate->Width, plate->Height);
    // The scroll bars follow the zoom just set and have to agree with it before the surface is
    // painted.
    syncScrollBars();
    Zeichenflaeche->Invalidate();
    // The thumbnail of the save is taken from what the screen shows now.
    Zeichenflaeche->repaint();
    // Save As holds the busy flag, which refuses that repaint: without the selection all the same.
    if (OutputBusy) Zeichenflaeche->drawNow();
}

void TForm1::showLayoutTemplateRecord() {
    ui::showLayoutTemplateRecordLater(this);
}

// The file commands' wider version of UpdatePlateInfo, which differs only in the case of its first
// letter: it also repaints the surface and refreshes the roll-up.
void TForm1::updatePlateInfo() {
    UpdatePlateInfo();
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
    // A new or loaded job has another selection (or none) to show.
    ui::RefreshRollUp();
}

void TForm1::repaintNow() {
    if (!Zeichenflaeche) return;
    // The drawing builds the geometry; a scratch picture does it whether or not the window shows.
    QImage scratch(Zeichenflaeche->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // The pixels painted here are thrown away; the call is made for the geometry the drawing
    // computes on its way. The picture is at least 1 by 1, because a painter cannot begin on an
    // empty image: a surface of 0 by 0 gives 1 by 1, one of 800 by 600 stays as it is.
    QPainter painter(&scratch);
    ui::ZeichenflaecheRepaintObjects(painter, scratch.size(), GetToolInUse());
    painter.end();
    // The visible surface gets its own repaint, as the scratch picture never reaches the screen.
    Zeichenflaeche->Invalidate();
}

void TForm1::repaintJob() {
    if (Zeichenflaeche) Zeichenflaeche->Invalidate();
}

void TForm1::updateFromSelection() {
    ui::RefreshRollUp();
}

void TForm1::showToolPanel() {
    // The mark tool stays checked while its press turned into a move or a grip drag.
    const uint8_t tool = GetToolInUse();
    // Besides the numbers up to ToolMove, those from 5 to 13 count as the mark tool, both ends
    // included. Tool numbers added later have to stay out of these ranges unless they too are to
    // keep Mark checked.
    if (MarkTBXItem) MarkTBXItem->setChecked(tool <= ui::ToolMove || (tool >= 5 && tool <= 13));
    if (ObjektSettings) ObjektSettings->ShowToolPanel();
}
