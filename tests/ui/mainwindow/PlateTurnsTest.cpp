// Who has the plate: while any window, question or menu of the program stands,
// or a gesture on the plate is under way, a watched-folder job waits and the
// plate stays the user's; once none stands it prints at the next look. While
// a job has the plate, the window refuses the user's input.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest/QTest>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/PlateHold.h"
#include "model/QVJob.h"
#include "platform/RawPrinter.h"
#include "production/autojobs/AutoJobProcess.h"
#include "production/autojobs/AutoJobProcessDlg.h"
#include "production/autojobs/AutoJobStatusTexts.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/HangGuard.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/UiFixture.h"
#include "ui/mainwindow/PlateTurns.h"
#include "ui/output/PrintPanel.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/text/TextTablePanel.h"

namespace {

// Opens nothing outside the test: a help page or a folder a command would show.
class NoBrowser : public QObject {
    Q_OBJECT
  public:
    NoBrowser() {
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~NoBrowser() override {
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
  public slots:
    void open(const QUrl&) {}
};

// Every question runs what stands meanwhile first (once), then is answered: closed (Cancel, No) or
// confirmed (OK, Yes) the first time, confirmed afterwards. A chooser is cancelled.
class PromptsMeanwhile : public platform::ScriptedPromptService {
  public:
    std::function<void()> meanwhile;
    bool confirm = false;
    int asked = 0;

    platform::PromptResult message(const QString& text, const QString& caption, platform::PromptIcon icon,
                                   platform::PromptButtons buttons) override {
        ran();
        ScriptedPromptService::message(text, caption, icon, buttons);
        using B = platform::PromptButtons;
        using R = platform::PromptResult;
        // Later questions (a window's "really close?") are confirmed, so that every window ends.
        const bool yes = asked == 1 ? confirm : true;
        switch (buttons) {
        case B::Ok:
            return R::Ok;
        case B::OkCancel:
            return yes ? R::Ok : R::Cancel;
        case B::YesNo:
            return yes ? R::Yes : R::No;
        case B::YesNoCancel:
            return yes ? R::Yes : R::Cancel;
        case B::RetryCancel:
            return R::Cancel;
        case B::AbortRetryIgnore:
            return R::Abort;
        }
        return R::Cancel;
    }
    platform::FileAnswer chooseFile(const platform::FileChoice& choice) override {
        ran();
        return ScriptedPromptService::chooseFile(choice);
    }
    QString openFileName(const QString& c, const QString& d, const QString& f) override {
        ran();
        return ScriptedPromptService::openFileName(c, d, f);
    }
    QString saveFileName(const QString& c, const QString& d, const QString& f) override {
        ran();
        return ScriptedPromptService::saveFileName(c, d, f);
    }
    QString existingFolder(const QString& c, const QString& d) override {
        ran();
        return ScriptedPromptService::existingFolder(c, d);
    }
    QString textInput(const QString& c, const QString& l, const QString& i, bool p, bool* ok) override {
        ran();
        return ScriptedPromptService::textInput(c, l, i, p, ok);
    }

  private:
    void ran() {
        ++asked;
        if (meanwhile) std::exchange(meanwhile, nullptr)();
    }
};

class PlateTurnsTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        jobs = testsupport::makeTempFolder(QStringLiteral("jobs"));
        ProgramOptions->DirJobs = jobs;
        ProgramOptions->DirAutoJob = testsupport::makeTempFolder(QStringLiteral("autojobs"));
        ProgramOptions->AutoJobSource = 1;
        ProgramOptions->AutoJobAutoStart = true;
        // The job's layout, then the user's own plate on screen.
        layout = jobs + QStringLiteral("/plate.bxf");
        CurrentJob->FileName = layout;
        ASSERT_TRUE(CurrentJob->SaveJob());
        mine = jobs + QStringLiteral("/Mine.bxf");
        uitest::addDefaultRectangle(2000, 2000, 6000, 4000);
        CurrentJob->FileName = mine;
        ASSERT_TRUE(CurrentJob->SaveJob());
        window->UpdatePlateInfo();
        window->StartAutoJobMenueItem->trigger();
        route = labels::AutoJobProcessDlg;
        ASSERT_TRUE(route && route->logic().TimerActive());
        AutoJobProcessor->hooks().runOutput = [this] { return ++prints > 0; };
        job = ProgramOptions->DirAutoJob + QStringLiteral("/a.vpj");
        waits = GetLanguageText(labels::kTextAutoJobWaitsPlateDialog).arg(QStringLiteral("a.vpj"));
    }
    void TearDown() override {
        if (labels::AutoJobProcessDlg) labels::AutoJobProcessDlg->CloseButton->click();
        ProgramWindowFixture::TearDown();
    }

    void drop() {
        QFile f(job);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(":#layoutfile plate.bxf;\r\n:#textdata;\r\nx\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n");
    }
    void look() { route->logic().TimerStep(); }
    // The plate on screen is none of the job's.
    bool platesMine() const { return CurrentJob->FileName != layout && !CurrentJob->FileName.contains(u"Printed"); }

    // What stands is the user's: a job dropped now waits through two looks, said once.
    void dropAndSeeItWait(const std::string& what) {
        SCOPED_TRACE(what);
        const int before = prints;
        drop();
        look();
        look();
        EXPECT_EQ(prints, before) << "printed under it";
        EXPECT_TRUE(QFile::exists(job));
        EXPECT_TRUE(platesMine()) << CurrentJob->FileName.toStdString();
        EXPECT_EQ(AutoJobProcessor->StatusLines().filter(waits).size(), 1)
            << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    }
    // Nothing stands any more: the job prints once at the next look.
    void seeItPrintOnce(const std::string& what) {
        SCOPED_TRACE(what);
        const int before = prints;
        look();
        EXPECT_EQ(prints, before + 1);
        EXPECT_FALSE(QFile::exists(job));
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    }
    // The user's plate on screen again, as saved.
    void backToMine() {
        QFile::remove(job);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window.get() && top != route && top->isVisible() && top->windowType() != Qt::ToolTip &&
                top != ObjektSettings)
                top->close();
        if (CurrentJob->FileName != mine || !CurrentJob->Saved()) {
            ASSERT_TRUE(CurrentJob->LoadJob(mine));
            window->UpdatePlateInfo();
        }
    }

    QString jobs, layout, mine, job, waits;
    labels::TAutoJobProcessDlg* route = nullptr;
    int prints = 0;
};

// The commands of the menus and toolbars, as the window holds them: a command added later is here too.
QList<QAction*> commandsOf(TForm1& w) {
    QList<QAction*> out;
    QSet<QAction*> seen;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (!a || a->isSeparator() || seen.contains(a)) continue;
            seen.insert(a);
            if (a->menu()) walk(a->menu()->actions());
            if (qobject_cast<QWidgetAction*>(a)) continue;
            out << a;
        }
    };
    walk(w.menuBar()->actions());
    for (QToolBar* bar : w.findChildren<QToolBar*>())
        walk(bar->actions());
    return out;
}

// Closes a modal window as its Cancel does, or confirms it as its OK does.
void closeModal(QWidget* modal, bool confirm) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (confirm && dialog) {
        QAbstractButton* ok = nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::AcceptRole || box->buttonRole(b) == QMessageBox::YesRole)
                    ok = ok ? ok : b;
        }
        if (!ok)
            if (auto* bar = dialog->findChild<QDialogButtonBox*>())
                for (QAbstractButton* b : bar->buttons())
                    if (bar->buttonRole(b) == QDialogButtonBox::AcceptRole) ok = ok ? ok : b;
        const QString okText = GetLanguageText(178).remove(u'&'); // "OK"
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (!ok && b->isVisible() && b->isEnabled() &&
                (b->text().remove(u'&').compare(okText, Qt::CaseInsensitive) == 0 ||
                 b->text().remove(u'&').compare(QStringLiteral("OK"), Qt::CaseInsensitive) == 0))
                ok = b;
        if (ok)
            ok->click();
        else
            dialog->accept();
        // An OK that refuses what it holds leaves the window open: closed then.
        if (dialog->isVisible()) dialog->reject();
        return;
    }
    if (dialog)
        dialog->reject();
    else
        modal->close();
}

// One command of the table: what it opened first, and what the look found meanwhile.
struct Opened {
    bool modal = false;    // a window (not a route's own) or a question stood
    bool routeOwn = false; // a window of the route stood
    std::string name;
};

// Every command of the menus and toolbars that opens a window or asks a question: a job dropped
// while it stands waits with its one line and the plate stays the user's; closed (Cancel) or confirmed
// (OK), the job prints once at the next look, and OK worked on the user's plate, not the job's.
TEST_F(PlateTurnsTest, EveryWindowAndQuestionOfTheMenusAndToolbarsHoldsAJobBack) {
    const NoBrowser noBrowser;
    // The system's print dialog asks the print system for its printers: a plain modal dialog stands in.
    const std::function<bool(QPrinter&, QWidget*)> systemPrintDialog = ui::TPrintPanel::printDialog();
    ui::TPrintPanel::printDialog() = [](QPrinter&, QWidget* parent) {
        QDialog dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    };
    auto own = std::make_unique<PromptsMeanwhile>();
    PromptsMeanwhile& questions = *own;
    std::unique_ptr<platform::PromptService> scripted = platform::setPromptService(std::move(own));
    const QList<QAction*> commands = commandsOf(*window);
    ASSERT_GT(commands.size(), 50);
    int windows = 0, routeWindows = 0;
    const auto started = std::chrono::steady_clock::now();
    for (QAction* command : commands) {
        if (command == window->Beenden2) continue; // its question has a row of its own
        const std::string name = (command->objectName() + u' ' + command->text()).toStdString();
        for (const bool confirm : {false, true}) {
            SCOPED_TRACE(name + (confirm ? " (OK)" : " (Cancel)"));
            const testsupport::HangGuard watchdog(name.c_str(), std::chrono::seconds(60));
            backToMine();
            if (!command->isEnabled() || !command->isVisible()) break;
            const int before = prints;
            Opened opened;
            const auto standing = [&](bool question) {
                QWidget* modal = QApplication::activeModalWidget();
                opened.routeOwn = !question && modal && ui::inRouteWindow(modal);
                opened.modal = !opened.routeOwn;
                if (opened.routeOwn) {
                    // The route's own window holds its route back no more than the window beside it.
                    drop();
                    look();
                    EXPECT_EQ(prints, before + 1) << "held back by the route's own window";
                    return;
                }
                dropAndSeeItWait(name);
            };
            // A window: seen by a poll while it stands, then closed or confirmed; whatever it opens
            // after that is closed.
            bool first = true;
            const auto closing = std::make_shared<QPointer<QWidget>>();
            QTimer poll;
            poll.setInterval(5);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal) return;
                if (qEnvironmentVariableIsSet("QV_PLATE_TABLE"))
                    std::cerr << "  modal " << modal->metaObject()->className() << ' '
                              << modal->objectName().toStdString() << std::endl;
                if (modal == *closing) return;
                if (first && !opened.modal && !opened.routeOwn) standing(false);
                // Closed from a timer of its own: an OK that opens the next window waits in it, and
                // this poll must go on to close that one.
                *closing = modal;
                QTimer::singleShot(0, [closing, confirm = confirm && first] {
                    if (QWidget* w = *closing) closeModal(w, confirm);
                });
                first = false;
            });
            poll.start();
            questions.asked = 0;
            questions.confirm = confirm;
            questions.meanwhile = [&] {
                if (!opened.modal && !opened.routeOwn && QApplication::activeModalWidget() == nullptr)
                    standing(true);
            };
            command->trigger();
            poll.stop();
            questions.meanwhile = nullptr;
            // Whatever is open still (a menu, a non-modal window) goes before the next look.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (opened.routeOwn) {
                ++routeWindows;
                break;
            }
            if (!opened.modal) {
                // Opened nothing: no row of the table; a job dropped now runs as ever.
                QFile::remove(job);
                break;
            }
            if (confirm) ++windows;
            if (qEnvironmentVariableIsSet("QV_PLATE_TABLE")) std::cerr << "held: " << name << std::endl;
            EXPECT_EQ(prints, before);
            EXPECT_TRUE(platesMine()) << "OK worked on the job's plate: " << CurrentJob->FileName.toStdString();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != window.get() && top != route && top->isVisible() && !top->isModal() &&
                    top->windowType() != Qt::ToolTip && top != ObjektSettings)
                    top->close();
            seeItPrintOnce(name);
        }
    }
    backToMine();
    platform::setPromptService(std::move(scripted));
    ui::TPrintPanel::printDialog() = systemPrintDialog;
    // The menus hold many windows; the route's own items open theirs.
    EXPECT_GT(windows, 40);
    EXPECT_GE(routeWindows, 1);
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    EXPECT_LT(took.count(), 120) << "the table takes too long";
    std::cout << "windows and questions: " << windows << ", route windows: " << routeWindows << ", "
              << took.count() << " s\n";
}

// Beside the windows of the menus: the questions of Exit and Open about the changed plate, an open
// menu, the mouse held on the plate and an open cell editor. Each holds the job back while it stands;
// once it is over, the job prints once and what the user did is on the user's plate.
TEST_F(PlateTurnsTest, TheQuestionsOfExitAndOpenAMenuAndAGestureHoldAJobBack) {
    auto own = std::make_unique<PromptsMeanwhile>();
    PromptsMeanwhile& questions = *own;
    std::unique_ptr<platform::PromptService> scripted = platform::setPromptService(std::move(own));
    const int objects = CurrentJob->Count();

    // File > Exit on a changed plate: the question stands while the job comes; "Yes" saves the
    // user's plate under its own name, and the program ends without printing the job.
    uitest::addDefaultRectangle(1000, 1000, 1500, 1500);
    questions.confirm = true;
    questions.asked = 0;
    questions.meanwhile = [this] { dropAndSeeItWait("the question of Exit"); };
    window->Beenden2->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(QFile::exists(job)) << "the quitting program printed the job";
    {
        TQVJob saved;
        ASSERT_TRUE(saved.LoadJob(mine));
        EXPECT_EQ(saved.Count(), objects + 1) << "Yes saved the user's plate with the new box";
    }
    EXPECT_EQ(prints, 0);
    ProgramClosing = false;
    window->show();
    if (!route->isVisible()) window->StartAutoJobMenueItem->trigger();
    backToMine();

    // File > Open on a changed plate: the question stands; "Cancel" keeps the plate, and the job prints.
    const int saved = CurrentJob->Count();
    uitest::addDefaultRectangle(1000, 1000, 1500, 1500);
    questions.confirm = false;
    questions.asked = 0;
    questions.meanwhile = [this] { dropAndSeeItWait("the question of Open"); };
    window->OpenTBXItem->trigger();
    EXPECT_EQ(CurrentJob->FileName, mine);
    EXPECT_EQ(CurrentJob->Count(), saved + 1);
    seeItPrintOnce("the question of Open closed");
    backToMine();

    // An open menu.
    window->FileMenu->popup(window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    dropAndSeeItWait("an open menu");
    window->FileMenu->close();
    seeItPrintOnce("the menu closed");
    backToMine();

    // The rectangle tool with the mouse held on the plate: the rectangle is made on the user's plate.
    window->RectangleTBXItem->trigger();
    QWidget* surface = window->Zeichenflaeche;
    const QPoint from = onSurface(3000, 5000), to = onSurface(5000, 6000);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(surface, (from + to) / 2);
    dropAndSeeItWait("the mouse held on the plate");
    QTest::mouseMove(surface, to);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(CurrentJob->FileName, mine);
    EXPECT_EQ(CurrentJob->Count(), saved + 1) << "the rectangle was made on the user's plate";
    seeItPrintOnce("the mouse released");
    backToMine();

    // A cell editor of the text table open.
    QTableView* view = window->TabPanel->view();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    view->setFocus();
    const QModelIndex cell = view->model()->index(0, 0);
    view->setCurrentIndex(cell);
    view->edit(cell);
    ASSERT_TRUE(QTest::qWaitFor([view] { return QApplication::focusWidget() &&
                                                 QApplication::focusWidget()->parentWidget() == view->viewport(); },
                                2000));
    dropAndSeeItWait("a cell editor open");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the editor closes, its text given to the cell
    EXPECT_FALSE(QApplication::focusWidget() && QApplication::focusWidget()->parentWidget() == view->viewport());
    seeItPrintOnce("the cell editor closed");

    platform::setPromptService(std::move(scripted));
}

// A job that waits for room holds the plate from its load: the user's input to the window is refused
// while it runs and while it waits between looks, with a word, so no menu or window opens inside its
// run; each look tries it again and keeps its one line, and once it has printed the window takes
// input again.
TEST_F(PlateTurnsTest, AJobWaitingForRoomIsTriedAtEachLookAndNoWindowOpensInsideItsRun) {
    bool full = true;
    int outputs = 0;
    bool openedInside = false;
    QString said;
    QMenuBar* bar = window->menuBar();
    const QPoint options = bar->actionGeometry(window->OptionsMenu->menuAction()).center();
    // The user clicks the Options menu, as into a run that lets events through.
    const auto clickOptions = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, options);
        QApplication::processEvents();
        const bool opened = QApplication::activePopupWidget() || QApplication::activeModalWidget();
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        return opened;
    };
    AutoJobProcessor->hooks().runOutput = [&] {
        ++outputs;
        window->statusBar()->clearMessage();
        openedInside = clickOptions() || openedInside;
        said = window->statusBar()->currentMessage();
        std::optional<testsupport::FileSizeLimit> limit;
        if (full) limit.emplace(100);
        const bool sent =
            platform::printRawDocument(QString(), {QByteArray(4000, 'L')}, QStringLiteral("Label"));
        if (sent) ++prints;
        return sent;
    };
    const QStringList parts = GetLanguageText(labels::kTextAutoJobWaitsForRoom).split(QStringLiteral("%2"));
    ASSERT_EQ(parts.size(), 2);
    const QString roomLine = parts[0].arg(QStringLiteral("a.vpj"));
    const QString sink = testsupport::makeTempFolder(QStringLiteral("sink"));
    platform::setRawSinkFolder(sink);
    drop();
    look();
    EXPECT_EQ(outputs, 1);
    EXPECT_FALSE(openedInside) << "a menu opened inside the job's run";
    EXPECT_EQ(said, GetLanguageText(ui::kTextJobHasPlate));
    EXPECT_TRUE(QFile::exists(job));
    EXPECT_EQ(AutoJobProcessor->StatusLines().filter(roomLine).size(), 1);
    // Between its looks the plate is still the job's.
    EXPECT_TRUE(model::jobHasPlate());
    EXPECT_FALSE(clickOptions());
    for (int again = 2; again <= 3; ++again) {
        look();
        EXPECT_EQ(outputs, again) << "tried again at each look";
        EXPECT_EQ(AutoJobProcessor->StatusLines().filter(roomLine).size(), 1)
            << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
        EXPECT_TRUE(AutoJobProcessor->StatusLines().filter(waits).isEmpty()) << "it waits for room, not for a window";
    }
    EXPECT_FALSE(openedInside);
    full = false;
    look();
    EXPECT_EQ(prints, 1);
    EXPECT_FALSE(QFile::exists(job));
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    EXPECT_FALSE(model::jobHasPlate());
    AutoJobProcessor->hooks().runOutput = [this] { return ++prints > 0; };
    EXPECT_TRUE(clickOptions()) << "the window takes the user's input again";
    // Stopped while a job waits on the plate, the route lets the plate go.
    full = true;
    AutoJobProcessor->hooks().runOutput = [&] {
        const testsupport::FileSizeLimit limit(100);
        return platform::printRawDocument(QString(), {QByteArray(4000, 'L')}, QStringLiteral("Label"));
    };
    drop();
    look();
    EXPECT_TRUE(model::jobHasPlate());
    route->CloseButton->click();
    EXPECT_FALSE(model::jobHasPlate());
    platform::setRawSinkFolder(QString());
}

} // namespace

#include "PlateTurnsTest.moc"
