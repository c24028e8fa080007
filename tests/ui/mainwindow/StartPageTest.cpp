/*
 * Starts the whole program anew for each test and drives its start page and layout wizard as a
 * user would, by clicks, keys and menu commands. The tests reach the page through the global
 * NewDialog and the main window through the fixture, while scripted prompts take the messages and
 * count them. Globals such as CurrentJob, ProgramOptions and UserData are shared with the program,
 * so the fixture takes them down after every test, the window first. The last test makes pictures
 * only, and is skipped unless QV_SCREENSHOT names a folder.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "support/TestEnvironment.h"
#include "ui/plate/ExtOpenDialog.h"
#include "ui/common/Globals.h"
#include "ui/wizards/LayoutWizard.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/plate/NewDialog.h"
#include "ui/plate/OpenTemplateDlg.h"
#include "ui/mainwindow/ProgramStart.h"
#include "support/PlateChange.h"

namespace {

// The whole window with the start page and the wizard made by the program start.
class StartPageTest : public ::testing::Test {
  protected:
    // The data folder is redirected before ProgramBlock runs, so the start finds an empty one and
    // leaves the user's own files alone. Messages of the start itself are cleared, so a test
    // counts from 0.
    void SetUp() override {
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", testsupport::makeTempFolder(QStringLiteral("xdg")).toUtf8());
        window = ui::ProgramBlock({});
        ASSERT_TRUE(window);
        prompts->clear();
    }
    // The window goes before the model, engine and options it works on. A data path that was unset
    // comes back as an empty one, which the XDG rules treat alike.
    void TearDown() override {
        ui::setLayoutRecordHook(nullptr);
        window.reset();
        model::destroyModelGlobals();
        render::destroyEngineState();
        settings::destroyProgramOptions();
        ui::resetUiFlags();
        qputenv("XDG_DATA_HOME", previousDataHome_);
    }
    // Does nothing without QV_SCREENSHOT, so ordinary tests may call it too.
    static void shoot(QWidget& widget, const char* name) {
        const QString folder = qEnvironmentVariable("QV_SCREENSHOT");
        if (!folder.isEmpty()) widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
    }

    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<TForm1> window;

  private:
    QByteArray previousDataHome_;
};

TEST_F(StartPageTest, ThePageOffersTheCommandsWhosePartnersAreThere) {
    ASSERT_TRUE(NewDialog);
    // The hook is the partner of SpeedButton4. The page does not follow a change of it by itself
    // here: updateCommands is called after each one.
    ui::setLayoutRecordHook(nullptr);
    NewDialog->updateCommands();
    NewDialog->show();
    EXPECT_TRUE(NewDialog->SpeedButton2->isVisibleTo(NewDialog));
    EXPECT_FALSE(NewDialog->SpeedButton4->isVisibleTo(NewDialog));
    EXPECT_FALSE(NewDialog->SpeedButton5->isVisibleTo(NewDialog));
    // That a hook is set is what counts, not its result: this one returns false and the button
    // still appears.
    ui::setLayoutRecordHook([] { return false; });
    NewDialog->updateCommands();
    EXPECT_TRUE(NewDialog->SpeedButton4->isVisibleTo(NewDialog));
    EXPECT_EQ(NewDialog->ShowStart->isChecked(), ProgramOptions->NewDlg);
    shoot(*NewDialog, "startpage.png");
    // Escape closes the page.
    QTest::keyClick(NewDialog, Qt::Key_Escape);
    EXPECT_FALSE(NewDialog->isVisible());
}

// However the page closes, it keeps the "show at start" box as its own Close does.
TEST_F(StartPageTest, EveryCloseOfThePageKeepsTheShowAtStartBox) {
    ASSERT_TRUE(NewDialog);
    struct Close {
        const char* how;
        std::function<void()> close;
    };
    // Each round flips the box and expects the option to follow, so consecutive closes test both
    // directions: a box found ticked must leave NewDlg false, and the next round finds it
    // unticked.
    const Close closes[] = {
        {"its own button", [] { NewDialog->CloseButton->click(); }},
        {"close(), as the window manager", [] { NewDialog->close(); }},
        {"Escape", [] { QTest::keyClick(NewDialog, Qt::Key_Escape); }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        NewDialog->show();
        const bool shown = NewDialog->ShowStart->isChecked();
        NewDialog->ShowStart->setChecked(!shown);
        c.close();
        EXPECT_FALSE(NewDialog->isVisible());
        EXPECT_EQ(ProgramOptions->NewDlg, !shown);
    }
}

TEST_F(StartPageTest, ACommandsCaptionAndDescriptionActAsItsButton) {
    ASSERT_TRUE(NewDialog);
    // The spy sits on the button, so a click on a label counts only if it really reaches the
    // button.
    QSignalSpy clicks(NewDialog->SpeedButton6, &QToolButton::clicked);
    const QList<QLabel*> labels = NewDialog->SpeedButton6->parentWidget()->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2); // the caption and the description
    for (QLabel* label : labels) {
        // The command hides the page, so it is shown again for each label.
        NewDialog->show();
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_FALSE(NewDialog->isVisible()) << label->text().toStdString();
    }
    EXPECT_EQ(clicks.count(), 2);
    // A right click is no command.
    NewDialog->show();
    QTest::mouseClick(labels.first(), Qt::RightButton);
    EXPECT_TRUE(NewDialog->isVisible());
    NewDialog->hide();
    EXPECT_EQ(clicks.count(), 2);
}

// The same command is refused by both routes, the main window's action and the page's button, with
// one message and the plate left as it was.
TEST_F(StartPageTest, TheWizardCommandsNeedTheirRight) {
    UserData.Rights[int(settings::UserRight::LayoutWizard)] = false;
    // With an unsaved change on the plate, a command that replaced it in spite of the refusal
    // would show in the object count or in Saved().
    testsupport::changePlate(*CurrentJob);
    const int count = CurrentJob->Count();
    window->LayoutWizTBXItem->trigger();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(225));
    prompts->clear();
    NewDialog->logic().SpeedButton2Click();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(225));
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(CurrentJob->Count(), count);
    EXPECT_FALSE(CurrentJob->Saved());
    // A missing right does not take the command off the toolbar; it is answered with a message.
    EXPECT_TRUE(window->Toolbar971->actions().contains(window->LayoutWizTBXItem));
}

// Covers the main Enter key from several controls, the keypad's Enter and then Escape, which must
// leave the plate without new objects.
TEST_F(StartPageTest, EnterGoesToTheWizardsNextPageAndEscapeCancelsIt) {
    TLayoAs wizard(window.get());
    const int count = CurrentJob->Count();
    bool ran = false, openAfterEscape = true;
    // Execute blocks until the wizard closes, so the keys are queued beforehand and run inside its
    // event loop. The captured locals stay alive for the same reason.
    QTimer::singleShot(0, [&] {
        ran = true;
        // Whatever control of the page has the focus.
        for (QWidget* w : std::initializer_list<QWidget*>{wizard.BreiteEdit, wizard.PercentRadioButton,
                                                          wizard.NextButton, wizard.VTextFieldsCheck}) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
            // Each control starts on page 0 and must land on page 1; the step back below readies
            // the next one.
            EXPECT_EQ(wizard.Pages->currentIndex(), 1) << w->objectName().toStdString();
            wizard.PreviousButtonClick();
        }
        wizard.NextButtonClick();
        wizard.AnzRowEdit->setFocus();
        // The keypad's Enter is a key of its own, Key_Enter and not Key_Return, and takes the
        // wizard from page 1 to 2.
        QTest::keyClick(wizard.AnzRowEdit, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(wizard.Pages->currentIndex(), 2);
        QTest::keyClick(wizard.AnzRowEdit, Qt::Key_Escape);
        openAfterEscape = wizard.isVisible();
        if (openAfterEscape) wizard.reject(); // never left hanging
    });
    wizard.Execute(false);
    // Shows that the queued steps took place at all; openAfterEscape starts as true, so it too
    // fails if they did not.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(openAfterEscape);
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_EQ(CurrentJob->Count(), count);
}

TEST_F(StartPageTest, Screenshots) {
    if (qEnvironmentVariable("QV_SCREENSHOT").isEmpty()) GTEST_SKIP() << "QV_SCREENSHOT not set";
    TLayoAs wizard(window.get());
    wizard.FormShow();
    wizard.resize(520, 420);
    // The picture is taken before the step on, so wizard1.png is the first page and wizard4.png
    // the fourth.
    for (int page = 1; page <= 4; ++page) {
        wizard.show();
        shoot(wizard, QStringLiteral("wizard%1.png").arg(page).toLatin1().constData());
        wizard.NextButtonClick();
    }
    // A sheet of 3 x 4 labels, taken as a template.
    const QString folder = testsupport::makeTempFolder(QStringLiteral("shots"));
    // The template list reads this folder, which holds just the one file written below, so row 0
    // is that template.
    ProgramOptions->DirTemplate = folder;
    TSheetLayout& l = CurrentJob->PrintLayout;
    // Across, 21000 less two margins of 500 leaves 20000: three labels and two gaps take 15600,
    // four would need 20900. Down, 9000 is left: four labels and three gaps take 8900, a fifth
    // does not fit.
    l.PageWidth = 21000;
    l.PageHeight = 10000;
    l.MarginLeft = l.MarginRight = l.MarginTop = l.MarginBottom = 500;
    l.ColumnGap = l.RowGap = 300;
    CurrentJob->PlateObject()->Width = 5000;
    CurrentJob->PlateObject()->Height = 2000;
    CurrentJob->SurfaceColor = 0xC08040;
    ASSERT_TRUE(CurrentJob->WriteLayoutIni(QDir(folder).filePath(QStringLiteral("Labels 50x20.vtp"))));
    TOpenTemplateDlg templates(window.get());
    templates.Prepare();
    templates.TemplateListBox->setCurrentRow(0);
    templates.TemplateListBoxClick();
    templates.show();
    shoot(templates, "templates.png");

    CurrentJob->JobInformation = QStringList{"Miller", "12.12.2026", "", "", "", "Alu", "door sign"};
    CurrentJob->FileName = QDir(folder).filePath(QStringLiteral("door.bxf"));
    ASSERT_TRUE(CurrentJob->SaveJob());
    QFileDialog chooser(window.get(), QString(), folder);
    // The system's own dialog has no Qt layout to add a panel to; Qt's has the grid used below.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    auto grid = qobject_cast<QGridLayout*>(chooser.layout());
    ASSERT_TRUE(grid);
    TExtOpenDialog* panel = nullptr;
    {
        auto attached = ui::jobFilePanel();
        QWidget* w = attached->attach(chooser);
        // columnCount() is the first free column, so the panel stands to the right of everything
        // and spans all rows.
        grid->addWidget(w, 0, grid->columnCount(), grid->rowCount(), 1);
        panel = qobject_cast<TExtOpenDialog*>(w);
    }
    ASSERT_TRUE(panel);
    // Nothing is selected in the chooser, so the panel is told directly to show the plate just
    // saved.
    panel->FormOpenDialogSelectionChange(CurrentJob->FileName);
    chooser.resize(900, 460);
    chooser.show();
    shoot(chooser, "openpanel.png");
}

} // namespace
