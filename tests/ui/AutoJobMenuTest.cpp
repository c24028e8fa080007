// The main window's menu "Automatisierung" reaches the auto-job window and its options.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "labels/AutoJobProcessDlg.h"
#include "labels/AutoJobSerialDlg.h"
#include "language/LanguageText.h"
#include "settings/ProgramOption.h"
#include "ui/ProgramWindowFixture.h"

namespace {

// Each test begins with the program's main window already running; the auto-job dialogs are
// reached through their global pointers and outlive being closed.
class AutoJobMenuTest : public uitest::ProgramWindowFixture {};

TEST_F(AutoJobMenuTest, TheAutojobSubmenuOpensTheWindow) {
    // The menu is looked up by object name as well as by member, so the name must stay in step
    // with the pointer.
    auto* automation = window->findChild<QMenu*>(QStringLiteral("AutomationMenu"));
    ASSERT_TRUE(automation);
    EXPECT_EQ(window->AutomationMenu, automation);
    EXPECT_EQ(automation->title(), GetLanguageText(labels::kTextAutomationMenu));
    const QList<QAction*> bar = window->menuBar()->actions();
    EXPECT_EQ(bar.indexOf(automation->menuAction()) + 1, bar.indexOf(window->HelpMenu->menuAction()))
        << "just before the help menu";
    ASSERT_TRUE(window->AutoJobMenu);
    EXPECT_EQ(window->AutoJobMenu->title(), QStringLiteral("Autojob"));
    EXPECT_EQ(window->StartAutoJobMenueItem->text(), QStringLiteral(u"&Ausführen (Stapelverarbeitung)"));
    EXPECT_EQ(window->AutoJobProp->text(), QStringLiteral("&Optionen"));

    ASSERT_TRUE(labels::AutoJobProcessDlg);
    EXPECT_FALSE(labels::AutoJobProcessDlg->isVisible());
    // Both options are set before the trigger, because showing the window is the moment when
    // autostart is acted on. With source 1 the activity can be seen from the timer.
    ProgramOptions->AutoJobAutoStart = true;
    ProgramOptions->AutoJobSource = 1;
    window->StartAutoJobMenueItem->trigger();
    EXPECT_TRUE(labels::AutoJobProcessDlg->isVisible());
    EXPECT_FALSE(labels::AutoJobProcessDlg->isModal());
    EXPECT_TRUE(labels::AutoJobProcessDlg->logic().TimerActive())
        << "AUTOSTART starts the source at every showing";
    labels::AutoJobProcessDlg->CloseButton->click();
    EXPECT_FALSE(labels::AutoJobProcessDlg->isVisible());
    // Closing has to stop the timer too; hiding the window alone would let the source go on
    // running in the background.
    EXPECT_FALSE(labels::AutoJobProcessDlg->logic().TimerActive());
}

TEST_F(AutoJobMenuTest, TheSerialConversionItemOpensItsWindowModally) {
    ASSERT_TRUE(window->TBXItem6);
    EXPECT_EQ(window->TBXItem6->text(), QStringLiteral(u"Datenkonvertierung (Über RS232)"));
    EXPECT_TRUE(window->AutomationMenu->actions().contains(window->TBXItem6));
    ASSERT_TRUE(labels::AutoJobSerialDlg);
    labels::TAutoJobSerialDlg& dialog = *labels::AutoJobSerialDlg;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Automatische Jobvkonvertierung"));
    int repaints = 0;
    // This replaces the hook the program installed, so the repaint is counted and not carried out.
    dialog.logic().hooks().repaint = [&] { ++repaints; };
    // Leaves the dialog on another page, so the later check for page 0 proves that opening it
    // resets the page.
    dialog.PageControl1->setCurrentIndex(3);
    bool modal = false;
    int page = -1;
    // trigger does not return while the modal dialog is open. The state is therefore recorded from
    // inside its event loop, and the same callback closes the dialog so that the test can go on.
    QTimer::singleShot(0, &dialog, [&] {
        modal = dialog.isVisible() && dialog.isModal();
        page = dialog.PageControl1->currentIndex();
        dialog.CloseButton->click();
    });
    window->TBXItem6->trigger();
    EXPECT_TRUE(modal);
    EXPECT_EQ(page, 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(repaints, 1) << "Beenden repaints the drawing surface";
}

TEST_F(AutoJobMenuTest, AutostartInModeOneShowsTheWindowBesideAMinimisedMainWindow) {
    ProgramOptions->AutoJobAutoStart = true;
    ProgramOptions->AutoJobMode = 1;
    ProgramOptions->AutoJobSource = 1;
    // The options are saved because the restart below goes through the normal program start; the
    // old window is destroyed before the new one is created.
    ASSERT_TRUE(ProgramOptions->SaveOptions());
    window.reset();
    window = ui::ProgramBlock({});
    ASSERT_TRUE(window);
    // Mode 1 minimises the main window and leaves the auto-job window visible with its source
    // already running.
    EXPECT_TRUE(window->isMinimized());
    ASSERT_TRUE(labels::AutoJobProcessDlg);
    EXPECT_TRUE(labels::AutoJobProcessDlg->isVisible());
    EXPECT_TRUE(labels::AutoJobProcessDlg->logic().TimerActive());
    EXPECT_EQ(labels::AutoJobProcessDlg->Statuslabel->text(), labels::AutoJobWindowLogic::kRunning);

    // The other start modes do not show this window.
    ProgramOptions->AutoJobMode = 2;
    ASSERT_TRUE(ProgramOptions->SaveOptions());
    window.reset();
    window = ui::ProgramBlock({});
    ASSERT_TRUE(window);
    // Autostart is still on and the source unchanged, so the mode alone keeps the window hidden.
    // The dialog object exists all the same.
    EXPECT_FALSE(labels::AutoJobProcessDlg->isVisible());
}

} // namespace
