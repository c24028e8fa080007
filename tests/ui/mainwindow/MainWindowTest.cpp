/*
 * Starts the whole program inside a test, with the user's data folder pointed at a temporary one,
 * and checks the main window from first showing to closing. Most tests follow one path: write an
 * INI file if the start should find one, call start, act on the window or the drawing surface, and
 * read the global job, options and roll-up. Model, engine and options are globals that outlive the
 * window, so a test that restarts the program resets the window first and then the globals it
 * wants fresh. Questions and file dialogs are answered by scripted prompts queued beforehand.
 */
#include "ui/mainwindow/MainWindow.h"
#include "ui/output/PrintPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QWindow>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QtTest/QTest>

#include "core/FormatFloat.h"
#include "core/IniFile.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "language/NamedFileText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixHost.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/DataFolders.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "support/HangGuard.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "texttable/dialogs/TextBorderDialog.h"
#include "ui/UiFixture.h"
#include "ui/common/Edition.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/mainwindow/ToolbarLayout.h"
#include "ui/output/SendProgressWin.h"
#include "ui/output/FullScreenPreview.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/rollup/RollUpPlacement.h"
#include "production/autojobs/AutoJobProcessDlg.h"
#include "ui/spool/JobTransferWin.h"
#include "ui/spool/PrinterScriptEditorDlg.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/text/TextTablePanel.h"
#include "ui/wizards/SymbolWizardLogic.h"
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QGridLayout>
#include <QLayout>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <sys/stat.h>
#include <map>

namespace {

using platform::PromptResult;

// Leaves the start to the test itself, so that settings, files and arguments can be prepared first
// and the program can be started more than once in one test.
class MainWindowTest : public ::testing::Test {
  protected:
    // The settings file lives below XDG_DATA_HOME. A fresh folder makes each test a first start
    // and keeps the settings of whoever runs the tests out of it.
    void SetUp() override {
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
        dataHome = testsupport::makeTempFolder(QStringLiteral("xdg"));
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    }
    // The window goes first, while the globals it works on still exist; the environment is
    // restored last.
    void TearDown() override {
        window.reset();
        model::destroyModelGlobals();
        render::destroyEngineState();
        settings::destroyProgramOptions();
        ui::resetUiFlags();
        language::setCommandLineArguments({});
        qputenv("XDG_DATA_HOME", previousDataHome_);
    }

    void start(const QStringList& arguments = {}) {
        window = ui::ProgramBlock(arguments);
        ASSERT_TRUE(window);
        // A minimised or aborted start may never be exposed, and waiting for it would run into the
        // timeout and fail.
        if (!window->isMinimized() && !window->startAborted())
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The surface belongs to the window, so this pointer dangles after window.reset() until
        // the next start.
        surface = window->Zeichenflaeche;
    }
    // The user's main INI before the first start.
    void writeMainIni(const QByteArray& text) {
        // The folder has to be made first, as opening a file for writing does not create it. An
        // existing INI is replaced as a whole.
        QDir().mkpath(dataHome + QStringLiteral("/Quorvel"));
        QFile f(dataHome + QStringLiteral("/Quorvel/QUORVEL.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A rectangle whose drawn extent is its box, in world units.
    static TQVObject* addRectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
        TQVObject* o = uitest::addDefaultRectangle(l, t, r, b, 1);
        o->Part.edit().UseBorderColor = 1;
        o->BorderColor = 0x804000;
        return o;
    }
    // Invalidate marks the stored picture as out of date and repaint draws at once, without
    // waiting for the event loop. A repaint alone would show the old picture again. The screen
    // factors can be relied on after this call.
    void repaintNow() {
        surface->Invalidate();
        surface->repaint();
    }
    // Turns world units into a pixel on the surface with the current scale and offset. Both come
    // from painting, so a test repaints before it uses this.
    static QPoint onSurface(int32_t x, int32_t y) {
        return QPoint(WorldToScreen(x) + ScreenFactors->OffsetX, WorldToScreen(y) + ScreenFactors->OffsetY);
    }
    // The mouse goes through the midpoint before it reaches the end, so the tool sees a real
    // movement and not a jump. The last move is at the release point, which leaves the feedback
    // and the result at the same place.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(surface, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(surface, (from + to) / 2);
        QTest::mouseMove(surface, to);
        QTest::mouseRelease(surface, Qt::LeftButton, modifiers, to);
    }

    QString dataHome;
    // Declared before the window and so destroyed after it: prompts raised while the window goes
    // down still find their script.
    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<TForm1> window;
    ui::DrawingSurface* surface = nullptr;

  private:
    QByteArray previousDataHome_;
};

TEST_F(MainWindowTest, StartShowsTheUntitledPlateOfTheOptionsAndLogsTheUserIn) {
    start();
    EXPECT_EQ(Form1, window.get());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(EditionIndex, 1);
    // The title shows the file name alone, without the folder that the job's own name carries.
    EXPECT_EQ(window->windowTitle(), ui::editionMainWindowCaption(1) + QStringLiteral(" - ") +
                                         QFileInfo(ui::untitledJobName()).fileName());
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
    EXPECT_EQ(CurrentJob->Count(), 1);
    // A new job counts as saved, which is why closing an untouched one asks nothing.
    EXPECT_TRUE(CurrentJob->Saved());
    EXPECT_EQ(CurrentJob->PlateObject()->Width, ProgramOptions->PlateWidth);
    EXPECT_EQ(UnitFormat, QStringLiteral("0.00"));
    EXPECT_FALSE(UserData.UserName.isEmpty());
    EXPECT_TRUE(UserData.HasRight(settings::UserRight::Save));
    EXPECT_TRUE(QFile::exists(ProgramOptions->MainIniPath()));
    // The first start has already stored the toolbar layout, which later starts read back.
    EXPECT_TRUE(ProgramOptions->MainIni().sectionExists(QStringLiteral("TOOLBARSToolsToolbar")));
    EXPECT_NE(SendProgressWin, nullptr);
    EXPECT_EQ(window->GetToolInUse(), ui::ToolSelect);
    EXPECT_TRUE(window->MarkTBXItem->isChecked());
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(MainWindowTest, EveryStartShowsTheToolbarsAsTheFirstLaidThemOut) {
    // Where each toolbar, the status bar and the surface stand, and which toolbars show.
    auto layout = [this] {
        // Activating the layout works out pending positions at once; otherwise the geometry read
        // below could be stale.
        window->layout()->activate();
        std::map<QString, std::pair<QRect, bool>> placed;
        // Only direct children of the window count, so toolbars inside panels or dialogs do not
        // mix in.
        for (QToolBar* t : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            placed[t->objectName()] = {t->geometry(), t->isHidden()};
        placed[QStringLiteral("status bar")] = {window->statusBar()->geometry(), false};
        placed[QStringLiteral("surface")] = {window->centralWidget()->geometry(), false};
        return placed;
    };
    start();
    const auto first = layout();
    // The info bars stand on lines of their own at the bottom.
    EXPECT_NE(first.at(QStringLiteral("ObjinfToolbar")).first.y(),
              first.at(QStringLiteral("PlateInfToolbar")).first.y());
    for (int run = 2; run <= 3; ++run) {
        // The program is really closed and built again over the same data folder, so the second
        // and third starts read the layout written by the one before. A toolbar that drifts by a
        // few pixels at each start shows up here.
        ASSERT_TRUE(window->close());
        window.reset();
        model::destroyModelGlobals();
        start();
        const auto again = layout();
        for (const auto& [name, place] : first) {
            // Asserted before at() is used, which would throw for a toolbar that is gone.
            ASSERT_TRUE(again.count(name)) << name.toStdString();
            EXPECT_EQ(again.at(name).first, place.first) << name.toStdString() << " start " << run;
            EXPECT_EQ(again.at(name).second, place.second) << name.toStdString() << " start " << run;
        }
    }
}

TEST_F(MainWindowTest, TheRollUpOpensBesideTheLeftToolColumn) {
    start();
    const QRect column = ui::dockedToolbarsOnScreen(*window, Qt::LeftToolBarArea);
    ASSERT_FALSE(column.isEmpty());
    ASSERT_TRUE(ObjektSettings && ObjektSettings->isVisible());
    EXPECT_FALSE(ObjektSettings->frameGeometry().intersects(column));
    // The stored height is a lower limit: the roll-up may open further down to find a free place,
    // but not above it.
    EXPECT_GE(ObjektSettings->y(), ProgramOptions->ObjPropWinY);
}

TEST_F(MainWindowTest, TheRollUpHidesNoMenuAndStepsAsideForTheWindowsShownOverIt) {
    // Stored over the window's "File" menu title.
    writeMainIni(QByteArray("[PROGRAM]\r\nFINI.OBJ=1\r\nWHTRAB.OBJ=0\r\nOBJPROPWINX=10\r\nOBJPROPWINY=10\r\n"
                            "[DIR]\r\nPROGRAM=") +
                 QByteArray(QV_PROGRAM_DIR) + "\r\n");
    start();
    ASSERT_TRUE(ObjektSettings && ObjektSettings->isVisible());
    const QRect band = window->menuBandOnScreen();
    ASSERT_FALSE(band.isEmpty());
    // It opens below the menu and the toolbars.
    ASSERT_TRUE(QRect(QPoint(10, 10), ObjektSettings->size()).intersects(band));
    // The assertion before this shows that the stored place at 10,10 would cover the band, so a
    // roll-up clear of it has really been moved.
    EXPECT_FALSE(ObjektSettings->frameGeometry().intersects(band));
    const QPoint home = ObjektSettings->pos();

    // A window opened over it, not modal: it steps aside, again when the window is moved onto
    // it, and goes back when the window closes.
    QDialog dialog(window.get());
    dialog.resize(220, 150);
    // Half of 220 by 150 is 110 by 75, so the dialog is centred on the roll-up and is sure to
    // overlap it.
    dialog.move(ObjektSettings->frameGeometry().center() - QPoint(110, 75));
    dialog.show();
    // Moves and shows are acted on through events, so they are processed before the positions are
    // read.
    QApplication::processEvents();
    EXPECT_FALSE(dialog.frameGeometry().intersects(ObjektSettings->frameGeometry()));
    dialog.move(ObjektSettings->pos());
    QApplication::processEvents();
    EXPECT_FALSE(dialog.frameGeometry().intersects(ObjektSettings->frameGeometry()));
    dialog.close();
    QApplication::processEvents();
    EXPECT_EQ(ObjektSettings->pos(), home);

    // A message box, modal, centred over the window that raised it and clear of the roll-up.
    ObjektSettings->move(window->frameGeometry().center() - QPoint(95, 100));
    // The scripted prompts would show nothing, so the real widget service takes their place for
    // one message. The script is kept here and put back right after, because the fixture reads it
    // later.
    std::unique_ptr<platform::PromptService> scripted =
        platform::setPromptService(std::make_unique<platform::WidgetPromptService>());
    QWidget* parent = nullptr;
    QRect box, rollUp;
    // Runs inside the event loop of the message box. Parent and frames are noted there, since the
    // box is gone once showMessage returns, and the Return key is what closes it.
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown) return;
        parent = shown->parentWidget();
        box = shown->frameGeometry();
        rollUp = ObjektSettings->frameGeometry();
        QTest::keyClick(shown, Qt::Key_Return);
    });
    platform::showMessage(QStringLiteral("1568 bytes written"));
    platform::setPromptService(std::move(scripted));
    EXPECT_EQ(parent, window.get());
    ASSERT_FALSE(box.isEmpty());
    EXPECT_FALSE(box.intersects(rollUp));
}

TEST_F(MainWindowTest, TheRollUpIsPlacedAgainWhenTheMainWindowIsPlacedUntilTheUserMovesIt) {
    // Stored over the window's "File" menu title.
    writeMainIni(QByteArray("[PROGRAM]\r\nFINI.OBJ=1\r\nWHTRAB.OBJ=0\r\nOBJPROPWINX=10\r\nOBJPROPWINY=10\r\n"
                            "[DIR]\r\nPROGRAM=") +
                 QByteArray(QV_PROGRAM_DIR) + "\r\n");
    start();
    ASSERT_TRUE(ObjektSettings && ObjektSettings->isVisible());
    const QRect placed = ObjektSettings->frameGeometry();
    // A window manager places the main window only after it has shown: lower and further right.
    window->move(window->pos() + QPoint(150, 100));
    QApplication::processEvents();
    const QRect band = window->menuBandOnScreen();
    // Makes sure the move mattered: the old place would now lie under the band.
    ASSERT_TRUE(placed.intersects(band));
    EXPECT_FALSE(ObjektSettings->frameGeometry().intersects(band));
    EXPECT_FALSE(
        ObjektSettings->frameGeometry().intersects(ui::dockedToolbarsOnScreen(*window, Qt::LeftToolBarArea)));

    // Put by the user where the band comes next: it stays there.
    const QPoint put(ObjektSettings->x() + 40, band.bottom() + 20);
    ObjektSettings->move(put);
    QApplication::processEvents();
    window->move(window->pos() + QPoint(0, 60));
    QApplication::processEvents();
    ASSERT_TRUE(ObjektSettings->frameGeometry().intersects(window->menuBandOnScreen()));
    EXPECT_EQ(ObjektSettings->pos(), put);
}

// Run on configured 1024 x 768 and 1366 x 768 screens too (tests/ui/CMakeLists.txt); QV_TEST_SCREEN
// names the screen that run must find. It opens wholly on the screen, clear of the bottom toolbars.
TEST_F(MainWindowTest, TheRollUpStoredLowOnTheScreenOpensWhollyOnIt) {
    // The available area leaves out desktop panels, which is the room a window may really use.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (const QString expected = qEnvironmentVariable("QV_TEST_SCREEN"); !expected.isEmpty())
        ASSERT_EQ(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), expected);
    // Room below for the first panel it is made with, not for the panel it opens with; the places
    // users found on the bottom toolbars.
    const QPoint stored[] = {{500, screen.bottom() + 1 - 68}, {900, 600}, {500, 700}, {1300, 700}};
    // The bottom of a QRect is its last row, so on a screen 768 high it is 767 and the first
    // stored height is 767 + 1 - 68 = 700. The other places are fixed and may lie outside a small
    // screen.
    for (const QPoint& at : stored) {
        writeMainIni(QByteArray("[PROGRAM]\r\nFINI.OBJ=1\r\nWHTRAB.OBJ=0\r\nOBJPROPWINX=") +
                     QByteArray::number(at.x()) + "\r\nOBJPROPWINY=" + QByteArray::number(at.y()) +
                     "\r\n[DIR]\r\nPROGRAM=" + QByteArray(QV_PROGRAM_DIR) + "\r\n");
        start();
        ASSERT_TRUE(ObjektSettings && ObjektSettings->isVisible());
        QApplication::processEvents();
        const QRect rollUp = ObjektSettings->frameGeometry();
        EXPECT_TRUE(screen.contains(rollUp))
            << rollUp.y() << " + " << rollUp.height() << " on " << screen.height();
        // The stored column must be kept wherever the roll-up fits beside it. On a screen 1024
        // wide a roll-up stored at 900 that is wider than 124 has to move left, so its column is
        // not checked.
        if (at.x() + rollUp.width() <= screen.right() + 1)
            EXPECT_EQ(rollUp.x(), at.x()) << at.x() << "," << at.y();
        const ui::ToolbarAreas toolbars = window->toolbarAreasOnScreen();
        ASSERT_FALSE(toolbars.bottom.isEmpty());
        for (const QRect& area : {toolbars.top, toolbars.left, toolbars.bottom, toolbars.right})
            EXPECT_FALSE(rollUp.intersects(area)) << at.x() << "," << at.y() << " at " << rollUp.y();
        // The window is taken down before the next pass writes another INI, so each place is met
        // by a start of its own.
        window.reset();
    }
}

// Run on configured 1024 x 768 and 1366 x 768 screens too (tests/ui/CMakeLists.txt), where the script
// editor leaves no room beside it: from its factory place the roll-up steps clear of every toolbar and
// of the editor's buttons and button row, or is hidden while the editor shows; back after it.
TEST_F(MainWindowTest, TheRollUpStepsAsideForTheScriptEditorClearOfItsButtonsAndEveryToolbar) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    start();
    ASSERT_TRUE(ObjektSettings && ObjektSettings->isVisible());
    QApplication::processEvents();
    const QRect home = ObjektSettings->frameGeometry();
    window->TBXItem9->trigger();
    QApplication::processEvents();
    QDialog* editor = ui::PrinterScriptEditorDlg;
    ASSERT_TRUE(editor && editor->isVisible());
    // Without an overlap the roll-up would have no reason to move and the checks below would prove
    // nothing.
    ASSERT_TRUE(editor->frameGeometry().intersects(home));
    // Either outcome is allowed. While the roll-up shows, it has to keep clear; on a screen that
    // leaves no place it is hidden, and the checks are skipped.
    if (ObjektSettings->isVisible()) {
        const QRect rollUp = ObjektSettings->frameGeometry();
        EXPECT_TRUE(screen.contains(rollUp));
        const ui::ToolbarAreas toolbars = window->toolbarAreasOnScreen();
        for (const QRect& area : {toolbars.top, toolbars.left, toolbars.bottom, toolbars.right})
            EXPECT_FALSE(rollUp.intersects(area)) << rollUp.x() << "," << rollUp.y();
        // A button's position is relative to its parent, so it is mapped to the screen before it
        // is compared with the roll-up's frame.
        for (const QPushButton* b : editor->findChildren<QPushButton*>())
            if (b->isVisible())
                EXPECT_FALSE(rollUp.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    << b->text().toStdString();
        const QRect frame = editor->frameGeometry();
        // The row runs over the full width of the editor, from the top of Button1 down to the
        // lower edge of the frame, so the gaps between the buttons count as taken too.
        const QRect buttonRow(
            QPoint(frame.left(), ui::PrinterScriptEditorDlg->Button1->mapToGlobal(QPoint(0, 0)).y()),
            frame.bottomRight());
        EXPECT_FALSE(rollUp.intersects(buttonRow)) << rollUp.x() << "," << rollUp.y();
    }
    editor->close();
    QApplication::processEvents();
    EXPECT_TRUE(ObjektSettings->isVisible());
    EXPECT_EQ(ObjektSettings->frameGeometry(), home);
}

TEST_F(MainWindowTest, TheRollUpHidesWhileAWindowLeavesItNoPlaceAndComesBackAsItWas) {
    start();
    ASSERT_TRUE(ObjektSettings && ObjektSettings->isVisible());
    // A panel is chosen here so that the test can tell whether the roll-up comes back with it.
    ObjektSettings->ShowPanel(2);
    QApplication::processEvents();
    const QRect home = ObjektSettings->frameGeometry();
    // Not modal, over the whole screen and buttons all over it.
    QDialog dialog(window.get());
    auto* grid = new QGridLayout(&dialog);
    // Sixteen buttons fill a grid of four by four: number 6 stands in row 1, column 2. They expand
    // both ways and, with the dialog as large as the screen, leave no spot free of buttons.
    for (int i = 0; i < 16; ++i) {
        auto* button = new QPushButton(QString::number(i), &dialog);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(button, i / 4, i % 4);
    }
    dialog.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    // The second round shows that hiding and coming back leaves nothing behind that stops it from
    // working again.
    for (int round = 0; round < 2; ++round) {
        dialog.show();
        QApplication::processEvents();
        EXPECT_FALSE(ObjektSettings->isVisible()) << round;
        dialog.hide();
        QApplication::processEvents();
        // Back where it stood, with the panel it showed.
        EXPECT_TRUE(ObjektSettings->isVisible()) << round;
        EXPECT_EQ(ObjektSettings->frameGeometry(), home) << round;
        EXPECT_EQ(ObjektSettings->CurrentPanel, 2) << round;
    }
    // Hidden by the user while the dialog shows: it stays hidden after.
    dialog.show();
    QApplication::processEvents();
    // The roll-up is already hidden at this point, so the command must act on the user's wish and
    // not on what is visible: it unchecks the item, and closing the dialog no longer brings the
    // roll-up back.
    window->ShowObjEgu->trigger();
    ASSERT_FALSE(window->ShowObjEgu->isChecked());
    dialog.hide();
    QApplication::processEvents();
    EXPECT_FALSE(ObjektSettings->isVisible());
}

// However the full-screen preview closes, the roll-up comes back as the
// preview's own Close brings it.
TEST_F(MainWindowTest, EveryCloseOfTheFullScreenPreviewBringsTheRollUpBack) {
    // Pairs the name of a way to close with the action, so one loop runs them through the same
    // checks and the trace names the one that failed.
    struct Close {
        const char* how;
        std::function<void(ui::TFullScreenPreview&)> close;
    };
    const Close closes[] = {
        {"its own button", [](ui::TFullScreenPreview& p) { p.CloseButton->click(); }},
        {"close(), as the window manager", [](ui::TFullScreenPreview& p) { p.close(); }},
        {"Escape", [](ui::TFullScreenPreview& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
    };
    start();
    ASSERT_TRUE(ObjektSettings && ObjektSettings->isVisible());
    ASSERT_TRUE(window->ShowObjEgu->isChecked());
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        // The same action opens the preview in each pass, so the test also shows that it can be
        // opened again after each kind of close.
        window->PreviewTBXItem->trigger();
        ui::TFullScreenPreview* preview = window->FullScreenPreview;
        ASSERT_TRUE(preview && preview->isVisible());
        EXPECT_FALSE(ObjektSettings->isVisible());
        c.close(*preview);
        QApplication::processEvents();
        EXPECT_FALSE(preview->isVisible());
        EXPECT_TRUE(ObjektSettings->isVisible());
        EXPECT_TRUE(window->ShowObjEgu->isChecked());
    }
}

// Beside the windows an operator watches, the roll-up keeps clear of the whole
// window (its title, status line and first page), not only of its buttons: it
// steps aside where the screen leaves a place and hides while it leaves none,
// and comes back when the window goes. Run on the small screens too.
TEST_F(MainWindowTest, TheRollUpKeepsClearOfTheWholeAutoJobAndJobTransferWindows) {
    start();
    ASSERT_TRUE(ObjektSettings && ObjektSettings->isVisible());
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Shown {
        const char* what;
        QAction* item;
        // A function and not a pointer, because the window may not exist until its menu item has
        // been triggered.
        std::function<QDialog*()> window;
    };
    const Shown shown[] = {
        {"the auto-job window", window->StartAutoJobMenueItem, [] { return labels::AutoJobProcessDlg; }},
        {"the job-transfer window", window->CMDLineImportItem,
         [this] { return window->findChild<TCMDLineImportDialog*>(); }},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.what);
        // Taken anew for each window, since the overlap checks below are measured against the
        // place where the roll-up stands now.
        const QRect home = ObjektSettings->frameGeometry();
        s.item->trigger();
        QApplication::processEvents();
        QDialog* production = s.window();
        ASSERT_TRUE(production && production->isVisible());
        const ui::ToolbarAreas toolbars = window->toolbarAreasOnScreen();
        // Moved over the roll-up, from each side of it in turn.
        for (const QPoint corner :
             {home.topLeft() - QPoint(production->width() - 30, 20), home.topLeft() + QPoint(30, 20)}) {
            // The first corner lets the window reach 30 pixels into the roll-up from the left; the
            // second starts 30 pixels inside it and covers the rest. One leaves room on the right,
            // the other on the left.
            production->move(corner);
            QApplication::processEvents();
            ASSERT_TRUE(production->frameGeometry().intersects(home));
            // Hidden is accepted where the screen leaves no place, so the position is then not
            // read.
            if (!ObjektSettings->isVisible()) continue;
            const QRect rollUp = ObjektSettings->frameGeometry();
            EXPECT_FALSE(rollUp.intersects(production->frameGeometry())) << rollUp.x() << "," << rollUp.y();
            EXPECT_TRUE(screen.contains(rollUp));
            for (const QRect& area : {toolbars.top, toolbars.left, toolbars.bottom, toolbars.right})
                EXPECT_FALSE(rollUp.intersects(area));
        }
        production->close();
        QApplication::processEvents();
        EXPECT_TRUE(ObjektSettings->isVisible());
    }
}

// Run on configured 1024 x 768 and 1366 x 768 screens too (tests/ui/CMakeLists.txt): the main
// window opens within the screen, a roll-up stored left of and above the screen opens on it clear
// of the menu, the toolbars and the tool column, and a dialog over both pushes it onto neither.
TEST_F(MainWindowTest, TheMainWindowAndTheRollUpOpenWithinTheScreenClearOfTheMenu) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    writeMainIni(QByteArray("[PROGRAM]\r\nFINI.OBJ=1\r\nWHTRAB.OBJ=0\r\nOBJPROPWINX=-300\r\nOBJPROPWINY=-50\r\n"
                            "[DIR]\r\nPROGRAM=") +
                 QByteArray(QV_PROGRAM_DIR) + "\r\n");
    start();
    ASSERT_TRUE(ObjektSettings && ObjektSettings->isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->width() << "x" << window->height();
    const QRect band = window->menuBandOnScreen();
    const QRect column = ui::dockedToolbarsOnScreen(*window, Qt::LeftToolBarArea);
    ASSERT_FALSE(band.isEmpty());
    ASSERT_FALSE(column.isEmpty());
    const QRect rollUp = ObjektSettings->frameGeometry();
    // Only the upper left corner has to be on the screen here; the stored place of -300,-50 lies
    // outside it on both axes.
    EXPECT_TRUE(screen.contains(rollUp.topLeft())) << rollUp.x() << "," << rollUp.y();
    EXPECT_FALSE(rollUp.intersects(band)) << rollUp.y() << " under " << band.bottom();
    EXPECT_FALSE(rollUp.intersects(column)) << rollUp.x() << " beside " << column.right();

    // A dialog over nearly all of the screen, centred on the visible window: the roll-up steps
    // aside onto neither the menu nor the toolbars.
    QDialog dialog(window.get());
    // The dialog is 120 narrower and 70 lower than the screen, which leaves strips too thin for
    // the roll-up. It must not escape onto the menu or the tool column.
    dialog.resize(screen.width() - 120, screen.height() - 70);
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    EXPECT_FALSE(ObjektSettings->frameGeometry().intersects(band));
    EXPECT_FALSE(ObjektSettings->frameGeometry().intersects(column));
    dialog.close();
    QApplication::processEvents();
    // Whether it moved or was hidden meanwhile, it has to return to exactly the place it opened
    // at.
    EXPECT_EQ(ObjektSettings->frameGeometry(), rollUp);
}

TEST_F(MainWindowTest, EditionZeroAndTheIndexKeywordOpenNothing) {
    // The argument picks an edition and is not taken for a file name: the job stays the untitled
    // one, with just the plate in it.
    start({QStringLiteral("OEM0")});
    EXPECT_EQ(EditionIndex, 0);
    EXPECT_EQ(window->windowTitle(), ui::editionMainWindowCaption(0) + QStringLiteral(" - ") +
                                         QFileInfo(ui::untitledJobName()).fileName());
    EXPECT_EQ(CurrentJob->Count(), 1);
    window.reset();

    start({QStringLiteral("INDEX")});
    EXPECT_EQ(EditionIndex, 1);
    // The keyword puts the id in front of each language text, so the File menu begins with its own
    // number, 502.
    EXPECT_TRUE(window->FileMenu->title().startsWith(QStringLiteral("(502) ")))
        << window->FileMenu->title().toStdString();
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
}

TEST_F(MainWindowTest, MenusHoldOnlyCommandsThatWork) {
    start();
    const QList<QAction*> menus = window->menuBar()->actions();
    // A menu that is added or removed has to be changed here as well.
    ASSERT_EQ(menus.size(), 10);
    for (QAction* menu : menus) {
        ASSERT_TRUE(menu->menu());
        for (QAction* item : menu->menu()->actions()) {
            // A hidden entry is offered nowhere.
            if (item->isSeparator() || !item->isVisible()) continue;
            EXPECT_FALSE(item->text().isEmpty());
            // Undo waits for a change to take back.
            EXPECT_EQ(item->isEnabled(), item != window->UndoMenuItem);
        }
    }
    EXPECT_EQ(window->Beenden2->text(), GetLanguageText(504));
    EXPECT_EQ(window->MarkTBXItem->text(), GetLanguageText(508));
    EXPECT_TRUE(window->ToolsToolbar->actions().contains(window->MarkTBXItem));
}

TEST_F(MainWindowTest, LaserRunTimeAndDepthCommandsAreInTheMenus) {
    start();
    EXPECT_TRUE(window->FileMenu->actions().contains(window->RuntimeMenuItem));
    EXPECT_TRUE(window->FileMenu->actions().contains(window->LaserSpoolerTBXItem));
    EXPECT_TRUE(window->ModifyMenu->actions().contains(window->DepthTBXItem));
    EXPECT_EQ(window->DepthTBXItem->text(), GetLanguageText(17000));
    // Without a selection the depth command opens nothing.
    window->DepthTBXItem->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, ThePrintPanelOpensFromTheFileMenuOnTheJobsDevice) {
    start();
    EXPECT_FALSE(window->PrintPanelDock->isVisible());
    // Set before the panel opens, because the panel checks the button of the job's device as it is
    // shown.
    CurrentJob->OutputDevice = 2;
    window->PrintPanelItem->trigger();
    EXPECT_TRUE(window->PrintPanelDock->isVisible());
    EXPECT_TRUE(window->PrintPanel->LabelprinterButton->isChecked());
    EXPECT_EQ(window->PrintOutputControl->tabText(0), GetLanguageText(31503));
    EXPECT_EQ(window->PrintPanel->PrintOutputButton->text(), GetLanguageText(750));
    // The same command closes the panel again when it is open.
    window->PrintPanelItem->trigger();
    EXPECT_FALSE(window->PrintPanelDock->isVisible());
}

TEST_F(MainWindowTest, SaveAsDefaultWritesTheOptionsAndSaysSo) {
    start();
    ProgramOptions->GridXSize = 777;
    // Clears what the start may have asked, so the count below belongs to this command alone.
    prompts->clear();
    window->AlsStandardS1->trigger();
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(224));
    // A second options object reads the files again. Looking at the global one would merely return
    // the 777 set above, whether it was written or not.
    TProgramOption reread(TOptionPaths::fromPlatform());
    reread.LoadOptions();
    EXPECT_EQ(reread.GridXSize, 777);
}

TEST_F(MainWindowTest, MouseSelectsAndMovesAnObject) {
    start();
    TQVObject* sign = addRectangle(2000, 2000, 4000, 3000);
    TQVObject* other = addRectangle(6000, 5000, 8000, 6000);
    // The scale is set by painting, so the surface is drawn before world positions are turned into
    // pixels.
    repaintNow();
    ASSERT_GT(ScreenFactors->Scale, 0.0);

    // The frame from 1500,1500 to 4500,3500 encloses the first rectangle, which spans 2000 to 4000
    // by 2000 to 3000. The second starts at 6000 and stays outside.
    drag(onSurface(1500, 1500), onSurface(4500, 3500));
    EXPECT_TRUE(sign->Selected);
    EXPECT_FALSE(other->Selected);
    EXPECT_TRUE(window->tools().SurfaceClicked);

    // The middle of the selected rectangle. Pressing there changes the select tool to the move
    // tool until the button is released.
    const QPoint grab = onSurface(3000, 2500);
    const QPoint drop = grab + QPoint(40, 20);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, grab);
    EXPECT_EQ(window->GetToolInUse(), ui::ToolMove);
    QTest::mouseMove(surface, drop);
    EXPECT_TRUE(window->tools().DragFeedback().visible);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, drop);
    EXPECT_EQ(window->GetToolInUse(), ui::ToolSelect);
    // The drag is given in pixels, so the expected shift is the same distance turned back into
    // world units, which includes the rounding of the current scale.
    EXPECT_EQ(sign->BoxLeft, 2000 + ScreenToWorld(40));
    EXPECT_EQ(sign->BoxTop, 2000 + ScreenToWorld(20));
    EXPECT_EQ(other->BoxLeft, 6000);
    EXPECT_FALSE(CurrentJob->Saved());
    EXPECT_TRUE(window->statusPanel(1)->text().startsWith(u'('));

    // The grips of the moved selection show on the surface.
    repaintNow();
    const QImage shot = surface->grab().toImage();
    // The pixel is taken 3 in from the grip's corner, clear of its edge, and has to be dark: a
    // grey value below 100 of 255.
    const TSelection& grip = CurrentSelection->Grips[8];
    EXPECT_LT(qGray(shot.pixel(grip.Left + 3, grip.Top + 3)), 100);
}

TEST_F(MainWindowTest, AnObjectBeyondThePlateShowsTheOverrunWarningInTheStatusBar) {
    start();
    const int32_t width = CurrentJob->PlateObject()->Width;
    // Half of the rectangle stands out: it begins 1000 before the right edge of the plate and ends
    // 1000 beyond it.
    TQVObject* sign = addRectangle(width - 1000, 1000, width + 1000, 2000);
    repaintNow();
    EXPECT_EQ(window->statusPanel(2)->text(), MessageText54);
    sign->BoxRight = width - 500;
    // The box is changed directly, so the points worked out for the old one are dropped before the
    // repaint. Without this the drawing could still follow the old box.
    sign->ClearPoints();
    repaintNow();
    EXPECT_EQ(window->statusPanel(2)->text(), QString());
}

TEST_F(MainWindowTest, ARepaintDrawsOverTheLastPictureInPlaceAndLeavesACopyOfItAsItWas) {
    start();
    TQVObject* sign = addRectangle(2000, 2000, 4000, 3000);
    // Shifts the rectangle and keeps its width of 2000; the points are cleared because they belong
    // to the old place.
    const auto moveTo = [&](int32_t left) {
        sign->BoxLeft = left;
        sign->BoxRight = left + 2000;
        sign->ClearPoints();
        repaintNow();
    };
    // Hashes the raw bytes of the picture. The view and constBits read them in place; bits() would
    // detach a shared QImage and so change the very memory this test is about.
    const auto digest = [](const QImage& picture) {
        return QCryptographicHash::hash(QByteArrayView(picture.constBits(), picture.sizeInBytes()),
                                        QCryptographicHash::Sha256);
    };
    moveTo(2000);
    const QByteArray atFirstPlace = digest(surface->canvas());
    const uchar* drawnAt = nullptr;
    {
        // Held as a thumbnail holds it: the next repaint must not draw into it.
        const QImage held = surface->canvas();
        moveTo(6000);
        EXPECT_EQ(digest(held), atFirstPlace);
        EXPECT_NE(digest(surface->canvas()), atFirstPlace);
        // Kept as an address only, to be compared later. It belongs to the picture drawn while the
        // first one was still held.
        drawnAt = surface->canvas().constBits();
    }
    // Drawn over the picture of the other place, in its memory, with nothing of it left.
    moveTo(2000);
    // The held copy is gone by now and nothing shares the picture, so the repaint has to use the
    // same memory again. The equal digest then shows that no trace of the other place is left.
    EXPECT_EQ(surface->canvas().constBits(), drawnAt);
    EXPECT_EQ(digest(surface->canvas()), atFirstPlace);
}

TEST_F(MainWindowTest, TheFirstDrawingOnScreenIsThePictureKeptOfIt) {
    // start is not used here because it waits until the window has been drawn, and the objects
    // have to be on the plate before that.
    window = ui::ProgramBlock({});
    ASSERT_TRUE(window);
    surface = window->Zeichenflaeche;
    // On the plate before the window is first drawn: borders, a fill, a curve and the grips of a selection.
    TQVObject* selected = addRectangle(1500, 1500, 6000, 3500);
    TQVObject* filled = addRectangle(6500, 4500, 9000, 8000);
    filled->Part.edit().Radius = 500;
    filled->Part.edit().UseFillColor = 1;
    filled->Part.edit().FillColor = 0x80E0FF;
    addRectangle(1500, 5000, 5000, 8500)->Kind = qokEllipse;
    selected->Selected = 1;
    surface->Invalidate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    // The surface's place inside the window, needed because the grab below is taken from the
    // window as a whole.
    const QPoint at = surface->mapTo(window.get(), QPoint(0, 0));
    // Reads what the screen really shows, not what the surface would draw into a picture. One
    // fixed format makes the images comparable.
    const auto onScreen = [&] {
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), surface->width(), surface->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage shown = onScreen();
    // A paint of the feedback alone keeps a picture of the drawing and shows it as it was.
    surface->repaint();
    EXPECT_TRUE(onScreen() == shown);
    const QImage kept = surface->canvas();
    ASSERT_FALSE(kept.isNull());
    // Asserted first, so that a difference in size is reported as such and not as a difference in
    // content.
    ASSERT_EQ(shown.size(), kept.size());
    EXPECT_TRUE(shown == kept.convertToFormat(QImage::Format_RGB32));
    // Not a blank surface: the fill is there.
    const QRect fill(onSurface(7000, 5000), onSurface(8500, 7500));
    // Colours are stored with red in the lowest byte: 0x80E0FF is red FF, green E0 and blue 80,
    // which is qRgb(0xFF, 0xE0, 0x80). The comparison adds 1 for each matching pixel.
    int filledPixels = 0;
    for (int y = fill.top(); y <= fill.bottom(); ++y)
        for (int x = fill.left(); x <= fill.right(); ++x)
            filledPixels += kept.pixel(x, y) == qRgb(0xFF, 0xE0, 0x80);
    // The area checked lies inside the filled rectangle, and more than half of it must have the
    // fill colour. An empty surface gives 0.
    EXPECT_GT(filledPixels, fill.width() * fill.height() / 2);
}

TEST_F(MainWindowTest, MatrixPagesOfAMachineOutputShowTheProgressWindow) {
    start();
    model::MatrixHost& host = model::matrixHost();
    host.showProgress(QStringLiteral("Pages"), 3, 5, 3);
    EXPECT_TRUE(SendProgressWin->isVisible());
    EXPECT_EQ(SendProgressWin->windowTitle(), QStringLiteral("Pages"));
    // isHidden asks for the button's own flag, not whether it can be seen. That is why it still
    // gives a useful answer below, after the window has closed.
    EXPECT_TRUE(SendProgressWin->CancelButton->isHidden());
    for (int i = 0; i < 3; ++i)
        host.stepProgress();
    EXPECT_EQ(SendProgressWin->ProgressBar->value(), 5);
    host.closeProgress();
    EXPECT_FALSE(SendProgressWin->isVisible());
    // Closing gives the Cancel button back, since the same window also serves outputs that can be
    // cancelled.
    EXPECT_FALSE(SendProgressWin->CancelButton->isHidden());
}

TEST_F(MainWindowTest, ClosingAModifiedJobAsksAndCancelOrAFailedSaveKeepsItOpen) {
    start();
    addRectangle(2000, 2000, 4000, 3000);
    ASSERT_FALSE(CurrentJob->Saved());

    // Cancel has to undo the closing as a whole: the window stays and the closing flag is off
    // again, so that the program goes on as before.
    prompts->answer(PromptResult::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(ProgramClosing);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41));

    // Yes, then the Save As dialog is cancelled: the job would be lost.
    prompts->answer(PromptResult::Yes);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // Plate and rectangle are both still there, so the failed save has lost nothing.
    EXPECT_EQ(CurrentJob->Count(), 2);

    prompts->answer(PromptResult::No);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ProgramClosing);
}

TEST_F(MainWindowTest, ClosingWithYesSavesTheJobUnderTheChosenNameAndCloses) {
    start();
    addRectangle(2000, 2000, 4000, 3000);
    const QString path = testsupport::makeTempFolder(QStringLiteral("plates")) + QStringLiteral("/door");
    // Two answers are queued: Yes for the question about saving and then the file for the Save As
    // dialog, which appears because the job has no name of its own yet.
    prompts->answer(PromptResult::Yes);
    prompts->answerFile(path);
    EXPECT_TRUE(window->close());
    // The chosen name had no extension, so .bxf is added to the file and to the job's name alike.
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".bxf")));
    EXPECT_EQ(CurrentJob->FileName, path + QStringLiteral(".bxf"));
    EXPECT_TRUE(CurrentJob->Saved());
}

TEST_F(MainWindowTest, PlateFileNamedOnTheCommandLineIsOpened) {
    start();
    // The rotation differs from the default, so finding it again proves that the object was read
    // from the file.
    addRectangle(2000, 2000, 4000, 3000)->Rotation = 450;
    const QString path = testsupport::makeTempFolder(QStringLiteral("plates")) + QStringLiteral("/sign.bxf");
    CurrentJob->FileName = path;
    ASSERT_TRUE(CurrentJob->SaveJob());
    // The old job is destroyed together with the window; what the next start shows can then come
    // from the file alone.
    window.reset();
    model::destroyModelGlobals();

    start({path});
    ASSERT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(CurrentJob->Items(1)->Rotation, 450);
    EXPECT_EQ(CurrentJob->FileName, path);
    EXPECT_TRUE(CurrentJob->Saved());
    EXPECT_EQ(prompts->messageCount(), 0);
}

// A load that a window beside the main window started (an auto-job, a transfer)
// leaves that window active, so that Escape or the window manager's close still
// reaches it; the select tool chosen on the toolbar takes the main window.
TEST_F(MainWindowTest, ALoadLeavesTheActiveWindowActive) {
    start();
    addRectangle(2000, 2000, 4000, 3000);
    const QString path = testsupport::makeTempFolder(QStringLiteral("plates")) + QStringLiteral("/sign.bxf");
    CurrentJob->FileName = path;
    ASSERT_TRUE(CurrentJob->SaveJob());
    QDialog beside(window.get());
    beside.show();
    beside.activateWindow();
    // The test has to wait until the dialog is really active, or the check after the load would
    // pass or fail by chance.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&beside));
    ASSERT_TRUE(CurrentJob->LoadJob(path));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &beside);
    // Unlike the load, choosing the tool is a deliberate step of the user and may take the
    // activation.
    window->MarkTBXItem->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

// However a dialog over the main window closes, the keys go back to the main
// window, also when the roll-up shows again as the dialog goes: the roll-up never
// takes the activation by being shown. The window manager's close of the roll-up
// switches it off as View > "Object properties" does, and the menu check follows.
TEST_F(MainWindowTest, AfterADialogClosesTheMainWindowHasTheKeysAndTheRollUpNeverTakesThem) {
    start();
    ASSERT_TRUE(ObjektSettings && ObjektSettings->isVisible());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    struct Close {
        const char* how;
        std::function<void(QDialog&)> close;
    };
    const Close closes[] = {
        {"Cancel", [](QDialog& d) { d.reject(); }},
        {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close(), as the window manager", [](QDialog& d) { d.close(); }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        QDialog dialog(window.get());
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Shown again while the dialog goes, as after a dialog it had stepped aside for.
        ObjektSettings->hide();
        QObject::connect(&dialog, &QDialog::finished, ObjektSettings, &QWidget::show);
        c.close(dialog);
        // The activation changes through the window system and not within the call, so the test
        // waits for it up to two seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, 2000))
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                             : "none");
        EXPECT_TRUE(ObjektSettings->isVisible());
    }
    // Shown again, it asks the window manager not to activate it (tried under openbox; the
    // offscreen platform activates every window it shows).
    EXPECT_TRUE(ObjektSettings->testAttribute(Qt::WA_ShowWithoutActivating));

    // Stepped aside before a modal dialog showed, it does not come back over that dialog, but as it goes.
    {
        // hideAside notes that the roll-up has only stepped back. showAgain is then asked for
        // under a modal dialog and has to wait until that dialog goes.
        ObjektSettings->hideAside();
        QDialog modal(window.get());
        modal.setModal(true);
        modal.show();
        ObjektSettings->showAgain();
        EXPECT_FALSE(ObjektSettings->isVisible());
        modal.reject();
        QApplication::processEvents();
        EXPECT_TRUE(ObjektSettings->isVisible());
    }

    ASSERT_TRUE(window->ShowObjEgu->isChecked());
    ObjektSettings->close(); // as the window manager's close (Alt+F4) asks it
    QApplication::processEvents();
    EXPECT_FALSE(ObjektSettings->isVisible());
    // The menu check and the stored option have to follow the close. With them still on, the next
    // click on the menu item would switch off a roll-up that is already gone.
    EXPECT_FALSE(window->ShowObjEgu->isChecked());
    EXPECT_FALSE(ProgramOptions->ShowObjPropWin);
    window->ShowObjEgu->trigger();
    EXPECT_TRUE(ObjektSettings->isVisible());
    EXPECT_TRUE(ProgramOptions->ShowObjPropWin);
}

// A copy of a plate stores the original's name inside; saving the opened copy
// must change the copy only.
TEST_F(MainWindowTest, AnOpenedCopyIsSavedToTheCopy) {
    start();
    addRectangle(2000, 2000, 4000, 3000);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("copies"));
    const QString original = folder + QStringLiteral("/sign.bxf");
    const QString copy = folder + QStringLiteral("/sign copy.bxf");
    CurrentJob->FileName = original;
    ASSERT_TRUE(CurrentJob->SaveJob());
    // The copy is made on disk, so the name stored inside it is still that of the original.
    ASSERT_TRUE(QFile::copy(original, copy));
    QFile f(original);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are kept and not just the date or size, so that even a rewrite of equal length
    // would show.
    const QByteArray originalBytes = f.readAll();
    f.close();
    window.reset();
    model::destroyModelGlobals();

    start({copy});
    ASSERT_EQ(CurrentJob->Count(), 2);
    // The job takes the name it was opened by and not the one inside the file; SaveJob writes to
    // this name.
    EXPECT_EQ(CurrentJob->FileName, copy);
    addRectangle(5000, 5000, 1000, 1000);
    ASSERT_TRUE(CurrentJob->SaveJob());
    window.reset();
    model::destroyModelGlobals();

    // Read after the program has let go of the job, so nothing is left to be written.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), originalBytes);
    f.close();
    start({copy});
    // Plate, first rectangle and the one added to the copy make 3, which shows that the save did
    // reach the copy.
    EXPECT_EQ(CurrentJob->Count(), 3);
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(MainWindowTest, AMissingOrDamagedStartFileLeavesTheNewJob) {
    // A file that does not exist is passed over without a message, whereas a damaged one is
    // reported. Both leave the untitled job.
    start({testsupport::makeTempFolder(QStringLiteral("none")) + QStringLiteral("/missing.bxf")});
    EXPECT_EQ(prompts->messageCount(), 0);
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
    window.reset();

    const QString damaged =
        testsupport::makeTempFolder(QStringLiteral("damaged")) + QStringLiteral("/bad.bxf");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three hundred equal letters are no plate file, yet enough that the file is not simply empty.
    f.write(QByteArray(300, 'x'));
    f.close();
    start({damaged});
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(CurrentJob->Count(), 1);
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
}

TEST_F(MainWindowTest, TheHooksForTheDialogsReachTheWindowOnlyWhileItLives) {
    // The reference is taken once, before the first start, and used throughout: the hooks are
    // filled and cleared in place.
    const ui::MainWindowHooks& hooks = ui::mainWindowHooks();
    EXPECT_EQ(ui::callHook(hooks.window), nullptr);
    start();
    EXPECT_EQ(ui::callHook(hooks.window), window.get());
    window.reset();
    // Gone with the window: every route from the dialogs does nothing now.
    EXPECT_EQ(ui::callHook(hooks.window), nullptr);
    // A hook without a window gives the default of its result type: a null picture, or false for a
    // save that did not happen.
    EXPECT_TRUE(ui::callHook(hooks.surfaceCanvas).isNull());
    EXPECT_FALSE(ui::callHook(hooks.saveJob));
    // These two return nothing; the test is that they can be called without a window at all.
    ui::callHook(hooks.repaintSurface);
    ui::callHook(hooks.updatePlateInfo);
}

TEST_F(MainWindowTest, ShowingTheWindowAgainDoesNotRunTheFirstShowing) {
    start();
    // Both values would be overwritten if the first showing ran again: the job would be the
    // untitled one and the plate would take the new width from the options.
    CurrentJob->FileName = QStringLiteral("/plates/door.bxf");
    ProgramOptions->PlateWidth += 1000;
    // Minimising, hiding and showing again sends the window through further show events, on which
    // the first-showing work must not hang.
    window->showMinimized();
    window->hide();
    window->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentJob->FileName, QStringLiteral("/plates/door.bxf"));
    EXPECT_NE(CurrentJob->PlateObject()->Width, ProgramOptions->PlateWidth);
}

TEST_F(MainWindowTest, AnEmptyDataFolderEndsTheProgramWithAMessage) {
    writeMainIni("[PROGRAM]\r\nFINI.OBJ=1\r\nWHTRAB.OBJ=0\r\n[DIR]\r\nPROGRAM=\r\n");
    start();
    EXPECT_TRUE(window->startAborted());
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->asked()[0].text, GetLanguageText(251));
    EXPECT_EQ(prompts->asked()[0].icon, platform::PromptIcon::Error);
    // The window closes by way of the event loop, so the test polls for it instead of checking at
    // once.
    QTRY_VERIFY(!window->isVisible());
}

// A FIFO under the user's settings: the start does not wait at it, and its end names the file and why.
TEST_F(MainWindowTest, AnUnreadSettingsFileIsNamedWhenTheStartEnds) {
    const QString ini = dataHome + QStringLiteral("/Quorvel/QUORVEL.INI");
    QDir().mkpath(QFileInfo(ini).path());
    // Opening a FIFO for reading normally blocks until somebody writes to it, which makes it the
    // hardest case for a start that must not wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0644), 0);
    const int chosen = language::languageIndex();
    {
        // The guard is limited to this block, so only the start itself is timed and a hang there
        // ends with a named failure.
        const testsupport::HangGuard watchdog("a start over a FIFO");
        start();
    }
    EXPECT_TRUE(window->startAborted());
    // A plain expectation and not an assertion: an early return would skip the lines that restore
    // the language, and the tests after this one would run in English. The empty list is caught
    // below for the same reason.
    EXPECT_EQ(prompts->messageCount(), 1);
    // Without its settings the start speaks English; the next tests read the language they had.
    language::setLanguageIndex(language::kEnglish);
    LoadLanguageFiles();
    // The message has three lines: which file, why it could not be read, and that the program
    // ends.
    EXPECT_EQ(prompts->asked().empty() ? QString() : prompts->asked()[0].text,
              GetLanguageText(56629).arg(ini) + u'\n' + GetLanguageText(language::kTextNamedFileNotRegular) +
                  u'\n' + GetLanguageText(251));
    language::setLanguageIndex(chosen);
    LoadLanguageFiles();
    EXPECT_TRUE(QFileInfo(ini).isFile() == false && QFileInfo::exists(ini)) << "the FIFO stays";
    QTRY_VERIFY(!window->isVisible());
}

// A link to nothing yet under the user's settings, as a dotfile manager leaves it: the first start
// writes the factory settings where it leads; where that cannot be, its end names the file and why.
TEST_F(MainWindowTest, TheFirstStartWritesTheSettingsThroughALinkToNothingYet) {
    const QString ini = dataHome + QStringLiteral("/Quorvel/QUORVEL.INI");
    const QString dotfiles = testsupport::makeTempFolder(QStringLiteral("dotfiles"));
    QDir().mkpath(QFileInfo(ini).path());
    // The link is made although its target's folder does not exist, so the settings cannot be
    // written through it at first.
    ASSERT_TRUE(QFile::link(dotfiles + QStringLiteral("/gone/QUORVEL.INI"), ini));
    const int chosen = language::languageIndex();
    start();
    EXPECT_TRUE(window->startAborted());
    ASSERT_TRUE(settings::firstStartCopyFailure());
    // Copied out of the global state, which the restart further down may change.
    const platform::FileWriteResult failed = *settings::firstStartCopyFailure();
    language::setLanguageIndex(language::kEnglish);
    LoadLanguageFiles();
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->asked()[0].text, GetLanguageText(57081).arg(ini) + u'\n' +
                                            language::fileWriteReason(failed) + u'\n' + GetLanguageText(251));
    EXPECT_NE(language::fileWriteReason(failed), QString());
    language::setLanguageIndex(chosen);
    LoadLanguageFiles();
    QTRY_VERIFY(!window->isVisible());
    // Window and options are taken down, so that the next start looks for the settings afresh; the
    // old message is cleared, so that the count below belongs to that start.
    window.reset();
    settings::destroyProgramOptions();
    prompts->clear();

    // The folder it leads into made: the next start writes the factory settings there and starts.
    ASSERT_TRUE(QDir().mkpath(dotfiles + QStringLiteral("/gone")));
    start();
    EXPECT_FALSE(window->startAborted());
    EXPECT_EQ(prompts->messageCount(), 0);
    // The link must survive: the settings are written to where it leads and do not replace it by a
    // file of their own.
    EXPECT_TRUE(QFileInfo(ini).isSymLink());
    EXPECT_EQ(core::IniFile(dotfiles + QStringLiteral("/gone/QUORVEL.INI")).readString("PROGRAM", "FINI.OBJ"),
              "1");
}

TEST_F(MainWindowTest, AutomaticJobModeStartsMinimisedAfterTheFirstShowing) {
    writeMainIni(
        QByteArray(
            "[AUTOJOB]\r\nAUTOSTART=1\r\n[PROGRAM]\r\nFINI.OBJ=1\r\nWHTRAB.OBJ=0\r\n[DIR]\r\nPROGRAM=") +
        QByteArray(QV_PROGRAM_DIR) + "\r\n");
    start();
    // Although the window ends up minimised, the first showing has run: the user is logged in and
    // the untitled job is there.
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(UserData.UserName.isEmpty());
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
}

TEST_F(MainWindowTest, TheRollUpFollowsTheOptionsAndTheSelection) {
    writeMainIni(
        QByteArray("[PROGRAM]\r\nFINI.OBJ=1\r\nWHTRAB.OBJ=0\r\nOBJPROPWINUP=1\r\nOBJPROPWINX=50000\r\n"
                   "[DIR]\r\nPROGRAM=") +
        QByteArray(QV_PROGRAM_DIR) + "\r\n");
    start();
    ASSERT_NE(ObjektSettings, nullptr);
    EXPECT_TRUE(ObjektSettings->isVisible());
    EXPECT_TRUE(ObjektSettings->rolledUp());
    // The stored column of 50000 is far beyond the screen and must be brought back onto it.
    EXPECT_LT(ObjektSettings->x(), 50000);
    EXPECT_TRUE(window->ShowObjEgu->isChecked());

    // Any selection change refreshes the panels.
    addRectangle(1500, 1500, 6000, 3500);
    drag(onSurface(1000, 1000), onSurface(7000, 4000));
    // The rectangle is 6000 - 1500 = 4500 world units wide and the field shows 45.00, so a hundred
    // world units make one unit on display.
    EXPECT_EQ(ObjektSettings->BreiteEdit->text(), core::formatFloat(QStringLiteral("0.00"), 45.0));

    window->ShowObjEgu->trigger();
    EXPECT_FALSE(ObjektSettings->isVisible());
    // Saving writes the present state: the roll-up switched off, still rolled up, and at the
    // column it was moved to, not at the stored 50000.
    ASSERT_TRUE(ProgramOptions->SaveOptions());
    const core::IniFile& ini = ProgramOptions->MainIni();
    EXPECT_EQ(ini.readString(QStringLiteral("PROGRAM"), QStringLiteral("SHOWOBJPROPWIN")),
              QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("PROGRAM"), QStringLiteral("OBJPROPWINUP")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("PROGRAM"), QStringLiteral("OBJPROPWINX")),
              QString::number(ObjektSettings->x()));
}

// QV_SCREENSHOT=<file.png> keeps a picture of the window with a plate and objects.
TEST_F(MainWindowTest, Screenshot) {
    const QString path = qEnvironmentVariable("QV_SCREENSHOT");
    // Skipped unless a path is given, so a normal run neither spends time here nor writes a file.
    if (path.isEmpty()) GTEST_SKIP() << "QV_SCREENSHOT not set";
    start();
    window->resize(1280, 860);
    TQVObject* first = addRectangle(1500, 1500, 6000, 3500);
    TQVObject* second = addRectangle(6500, 4500, 9000, 8000);
    second->Part.edit().Radius = 500;
    second->Part.edit().UseFillColor = 1;
    second->Part.edit().FillColor = 0x80E0FF;
    TQVObject* ellipse = addRectangle(1500, 5000, 5000, 8500);
    ellipse->Kind = qokEllipse;
    auto hole = std::make_unique<TQVObject>();
    hole->Kind = qokDrillHole;
    hole->BoxLeft = 7500;
    hole->BoxTop = 2000;
    hole->BoxRight = 8500;
    hole->BoxBottom = 3000;
    // Width and height of 1000 match the box, 8500 - 7500 and 3000 - 2000.
    hole->Width = hole->Height = 1000;
    CurrentJob->AddObject(std::move(hole));
    // An engraved text line in the shipped engraving font.
    const int32_t id = CurrentJob->NewGroupId();
    auto block = std::make_unique<TQVObject>();
    TQVJob::CopyObject(DefaultObject, block.get());
    block->Kind = qokTextBlock;
    block->GroupId = id;
    block->FlagSet = TextFlag | TWXCENTER | TWYCENTER | TWHORLIMIT;
    block->Part.edit().Lines = QStringList{QStringLiteral("Quorvel 3.0")};
    block->Part.edit().FontHeight = 900;
    block->TrueType = 0;
    block->Part.edit().LineSpacing = block->Part.edit().CharacterSpacing =
        block->Part.edit().CondensingFactor = 1.0;
    block->BoxLeft = 1500;
    block->BoxTop = 8600;
    block->BoxRight = 9000;
    block->BoxBottom = 9500;
    block->Width = 7500;
    block->Height = 900;
    block->ReferenceKind = apTopLeft;
    // Read before the block is moved away, as the letters need the name and the pointer is null
    // afterwards.
    const QString font = block->Part->FontName;
    CurrentJob->AddObject(std::move(block));
    int32_t index = 0;
    for (const QString& letter : model::letterTexts(QStringLiteral("Quorvel 3.0"))) {
        auto ch = std::make_unique<TQVObject>();
        ch->Kind = qokCharacter;
        ch->GroupId = id;
        ch->GroupIndex = ++index;
        ch->Part.edit().FontName = font;
        ch->Part.edit().FontHeight = 900;
        ch->TrueType = 0;
        ch->Part.edit().CharacterSpacing = 1.0;
        ch->Part.edit().UseBorderColor = 1;
        ch->BorderColor = 0x303030;
        ch->AddLine(letter);
        CurrentJob->AddObject(std::move(ch));
    }
    // Places the letters by their group id, which works once block and letters are in the job.
    LayoutTextBlock(id);
    first->Selected = 1;
    repaintNow();
    // Moves the pointer over the surface, so that the picture shows the window as it looks in use.
    QTest::mouseMove(surface, onSurface(5000, 6000));
    EXPECT_TRUE(window->grab().save(path));
}

} // namespace

namespace {

TEST_F(MainWindowTest, TextTablePanelOpensBesideTheSurfaceWithAFilledTable) {
    start();
    TextList->setSize(7, 201);
    // Cells are filled from 1, because row 0 and column 0 are headings. The 201 rows of the table
    // therefore appear as 200 in the panel's model.
    for (int32_t r = 1; r < 201; ++r)
        for (int32_t c = 1; c < 7; ++c)
            TextList->setCell(c, r, QStringLiteral("R%1 C%2").arg(r).arg(c));
    TextList->markRow(3);
    window->TextContentButton->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(window->TabPanel->isVisible());
    EXPECT_TRUE(ProgramOptions->UseTextList);
    // The panel takes about half of the window; an eighth of the width is allowed either way for
    // frames and the splitter.
    EXPECT_NEAR(window->TabPanel->width(), window->width() / 2, window->width() / 8);
    EXPECT_GT(window->TabPanelDock->x(), window->Zeichenflaeche->x());
    EXPECT_EQ(window->TabPanel->model().rowCount(), 200);
    if (const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/textpanel.png"));
    // The same command hides the panel again and turns the option off with it.
    window->TextContentButton->trigger();
    EXPECT_FALSE(window->TabPanel->isVisible());
    EXPECT_FALSE(ProgramOptions->UseTextList);
}

} // namespace

namespace {

// A selected one-letter TrueType text block in the middle of the plate.
TQVObject* addSelectedText() {
    // 0x41 is the letter A. The selection's box is worked out again and the roll-up refreshed
    // afterwards, so both know the new text before a test acts on it.
    TQVObject* block = ui::CreateSymbolBlock(0x41, QStringLiteral("DejaVu Sans"), 100.0, 10.0);
    CurrentSelection->RecalcBox();
    ui::RefreshRollUp();
    return block;
}

TEST_F(MainWindowTest, FrameButtonWritesTheFrameBitsOfTheSelectedTexts) {
    start();
    TQVObject* block = addSelectedText();
    ASSERT_NE(block, nullptr);
    // The frame bits of the text start as 0x840000. The dialog's result must replace them and not
    // be added to them.
    block->FlagSet |= 0x800000 | 0x40000; // thick, left
    // Found through the active modal widget, as the dialog exists only while the command runs.
    // Queued before the trigger, which blocks until the dialog is accepted.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TTextBorderDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->BorderTopCheck->setChecked(true);
        dialog->MiddleLineCheck->setChecked(true);
        dialog->Button2Click();
    });
    window->SM_FrameButton->trigger();
    // The mask 0xFC0000 cuts out the six frame bits, so other flags of the text do not disturb the
    // comparison. The old value of 0x840000 has become 0x480000: both old bits are gone and two
    // new ones are set.
    EXPECT_EQ(block->FlagSet & 0xFC0000u, 0x480000u);
}

TEST_F(MainWindowTest, FontToolbarSetsHeightKindAndBoldOnTheSelectedTexts) {
    start();
    prompts->clear();
    TQVObject* block = addSelectedText();
    ASSERT_NE(block, nullptr);
    // The letters follow their block in the job, so the next item is its first and only letter.
    TQVObject* letter = CurrentJob->Items(CurrentJob->IndexOf(block) + 1);
    EXPECT_TRUE(window->SM_TrueTypeFontButton->isChecked());

    window->SMFontHeight->setText(QStringLiteral("2,5"));
    QTest::keyClick(window->SMFontHeight, Qt::Key_Return);
    // 2,5 typed with a decimal comma is stored as 250, a hundredth of a unit each. Block and
    // letter both have to take it, as each carries a height of its own.
    EXPECT_EQ(block->Part->FontHeight, 250);
    EXPECT_EQ(letter->Part->FontHeight, 250);
    window->SMFontHeight->setText(QStringLiteral("2.5"));
    QTest::keyClick(window->SMFontHeight, Qt::Key_Return);
    // With a decimal point the entry is refused: one message appears and the height stays at 250.
    EXPECT_EQ(block->Part->FontHeight, 250);
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->asked().back().caption, GetLanguageText(51));

    // Bold for TrueType texts.
    block->FontStyle = letter->FontStyle = 0;
    window->SM_BoldFontButton->setChecked(false);
    window->SM_BoldFontButton->trigger();
    // Bold is the lowest bit of the style, so the other bits are masked out.
    EXPECT_EQ(block->FontStyle & 1, 1);

    // The checked kind does nothing; another kind takes the first font of its list.
    block->Part.edit().FontName = letter->Part.edit().FontName = QStringLiteral("Kept");
    window->SM_TrueTypeFontButton->trigger();
    EXPECT_EQ(block->Part->FontName, QStringLiteral("Kept"));
    EXPECT_TRUE(window->SM_TrueTypeFontButton->isChecked());
    window->SM_EngraveFontButton->trigger();
    EXPECT_EQ(block->Part->FontKind, 0);
    EXPECT_EQ(block->TrueType, 0);
    EXPECT_NE(block->Part->FontName, QStringLiteral("Kept"));
    EXPECT_TRUE(window->SM_EngraveFontButton->isChecked());
    EXPECT_FALSE(window->SM_TrueTypeFontButton->isChecked());

    // Barcode settings that are cancelled leave the kind and the font list.
    int dialogs = 0;
    // Takes the place of running a dialog: it counts the call and answers as if it had been
    // cancelled, so the test needs no timer.
    ObjektSettings->runDialog = [&dialogs](QDialog&) {
        ++dialogs;
        return false;
    };
    window->SM_BarCodeFontButton->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(block->Part->FontKind, 0);
    EXPECT_FALSE(window->SM_BarCodeFontButton->isChecked());
    EXPECT_TRUE(window->SM_FontComboboxAction->isVisible());
}

TEST_F(MainWindowTest, PropertyListsActOnTheSelectionAndReturnToTheirFirstEntry) {
    start();
    ASSERT_EQ(window->LineWidthPropComboBox->count(), 8);
    ASSERT_EQ(window->ColorPropComboBox->count(), 17);
    EXPECT_EQ(window->LineWidthPropComboBox->itemData(7).toInt(), 8);
    // The objects are selected through their flag, without the mouse, and given different widths,
    // so that a change to either of them can be told apart.
    TQVObject* a = addRectangle(1000, 1000, 2000, 2000);
    TQVObject* b = addRectangle(3000, 1000, 4000, 2000);
    a->EngravingParameters.edit().ToolWidth = 100;
    b->EngravingParameters.edit().ToolWidth = 30;
    a->Selected = b->Selected = 1;
    window->LineWidthPropComboBoxChange(6);
    EXPECT_EQ(a->EngravingParameters->ToolWidth, 100);
    EXPECT_EQ(b->EngravingParameters->ToolWidth, 30);
    // The list goes back to entry 0 after it has acted, so the same entry can be chosen again for
    // the next selection.
    EXPECT_EQ(window->LineWidthPropComboBox->currentIndex(), 0);
    window->ColorPropComboBoxChange(2);
    // The position in the list is not the stored type: entry 2 gives type 3, and entry 3 gives
    // type 2.
    EXPECT_EQ(a->EngravingType, 3);
    window->ColorPropComboBoxChange(3);
    EXPECT_EQ(b->EngravingType, 2);
    // No entry stays chosen, and an index of -1 is what makes the box show its placeholder text.
    EXPECT_EQ(window->ColorPropComboBox->currentIndex(), -1);
    EXPECT_EQ(window->ColorPropComboBox->placeholderText(), GetLanguageText(41901));
}

TEST_F(MainWindowTest, ToolbarPopupShowsAndHidesToolbarsAndTheLayoutIsKept) {
    start();
    QAction* mirrorItem = window->TBPopupMenu1->findChild<QAction*>(QStringLiteral("TBItem19"));
    ASSERT_NE(mirrorItem, nullptr);
    mirrorItem->trigger();
    // The check marks are set from the toolbars as the popup opens, so its handler is called
    // before the mark is read.
    window->TBPopupMenu1Popup();
    EXPECT_FALSE(mirrorItem->isChecked());
    EXPECT_TRUE(window->ArrangeToolbar->isHidden());
    QAction* fontItem = window->TBPopupMenu1->findChild<QAction*>(QStringLiteral("FontToolBarTBXItem"));
    ASSERT_NE(fontItem, nullptr);
    EXPECT_TRUE(fontItem->isChecked());
    fontItem->trigger();
    ASSERT_TRUE(ProgramOptions->SaveOptions());
    const core::IniFile& ini = ProgramOptions->MainIni();
    EXPECT_EQ(ini.readString(QStringLiteral("TOOLBARSFontToolbar"), QStringLiteral("Visible")),
              QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("TOOLBARSToolBar976"), QStringLiteral("Visible")),
              QStringLiteral("1"));

    // A new window puts them back as they were.
    window.reset();
    // The options and the other globals go too, so the new window has to take the layout from the
    // file and not from memory.
    model::destroyModelGlobals();
    render::destroyEngineState();
    settings::destroyProgramOptions();
    ui::resetUiFlags();
    start();
    EXPECT_TRUE(window->FontToolbar->isHidden());
    // This toolbar was hidden through the popup before the options were saved, and the third was
    // left alone, so both directions are checked.
    EXPECT_TRUE(window->ArrangeToolbar->isHidden());
    EXPECT_FALSE(window->ToolBar976->isHidden());
}

TEST_F(MainWindowTest, TheDeveloperToolbarShowsOnlyWhenTheStoredLayoutShowsIt) {
    // The stored entry shows the toolbar and docks it; a Dock value of 4 comes out as the right
    // side.
    writeMainIni("[TOOLBARSDebugToolbar]\r\nVisible=1\r\nDock=4\r\nOrder=0\r\n");
    start();
    EXPECT_FALSE(window->DebugToolbar->isHidden());
    EXPECT_EQ(window->toolBarArea(window->DebugToolbar), Qt::RightToolBarArea);
}

TEST_F(MainWindowTest, DrillToolbarEditsFollowTheTypeAndMendEachOther) {
    start();
    prompts->clear();
    // The type decides which fields can be edited: 0 neither, 1 the diameter, 2 the tool width as
    // well.
    window->DrillTypeComboBox->setCurrentIndex(0);
    EXPECT_FALSE(window->DrillDiameterEdit->isEnabled());
    EXPECT_FALSE(window->ToolWidthEdit->isEnabled());
    window->DrillTypeComboBox->setCurrentIndex(1);
    EXPECT_TRUE(window->DrillDiameterEdit->isEnabled());
    EXPECT_FALSE(window->ToolWidthEdit->isEnabled());
    window->DrillTypeComboBox->setCurrentIndex(2);
    EXPECT_TRUE(window->ToolWidthEdit->isEnabled());
    window->DrillDiameterEdit->setText(QStringLiteral("3"));
    window->ToolWidthEdit->setText(QStringLiteral("4"));
    // Setting a text from code does not leave the field, so the handler is called by hand. A tool
    // of 4 does not fit a hole of 3, so the tool width is brought down to 3 and a message says so.
    window->DrillDiameterEditExit();
    EXPECT_EQ(window->ToolWidthEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(229));
}

} // namespace
