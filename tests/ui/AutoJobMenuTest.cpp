// The main window's menu "Automatisierung" reaches the auto-job window and its options.
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "labels/AutoJobProcessDlg.h"
#include "language/LanguageText.h"
#include "settings/ProgramOption.h"
#include "ui/ProgramWindowFixture.h"

namespace {

class AutoJobMenuTest : public uitest::ProgramWindowFixture {};

TEST_F(AutoJobMenuTest, TheAutojobSubmenuOpensTheWindow) {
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
    ProgramOptions->AutoJobAutoStart = true;
    ProgramOptions->AutoJobSource = 1;
    window->StartAutoJobMenueItem->trigger();
    EXPECT_TRUE(labels::AutoJobProcessDlg->isVisible());
    EXPECT_FALSE(labels::AutoJobProcessDlg->isModal());
    EXPECT_TRUE(labels::AutoJobProcessDlg->logic().TimerActive())
        << "AUTOSTART starts the source at every showing";
    labels::AutoJobProcessDlg->CloseButton->click();
    EXPECT_FALSE(labels::AutoJobProcessDlg->isVisible());
    EXPECT_FALSE(labels::AutoJobProcessDlg->logic().TimerActive());
}

} // namespace
