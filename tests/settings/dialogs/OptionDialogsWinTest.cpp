// The option dialogs through their controls: OK stores, Cancel stores nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "settings/SettingsFixture.h"
#include "language/MessageTexts.h"
#include "settings/dialogs/DisplaySetupWin.h"
#include "settings/dialogs/EditOptWin.h"
#include "settings/Globals.h"
#include "settings/dialogs/PrgConfigDialog.h"
#include "settings/UserData.h"

namespace {

using namespace settingstest;

// Members are built before SetUp runs, so the German locale is already in force when the options
// load. Number fields therefore show and accept a decimal comma, and the tests compare
// ProgramOptions with what was typed in that form.
class OptionDialogsWinTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        setMainIni(QString::fromLatin1(kStarted));
        settings::createProgramOptions(paths_).LoadOptions();
    }
    void TearDown() override {
        // The options were created from paths_ of the base fixture, so they go before the base
        // cleans up.
        settings::destroyProgramOptions();
        SettingsTest::TearDown();
    }
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    testsupport::ScriptedPrompts prompts;
};

TEST_F(OptionDialogsWinTest, DisplayCancelStoresNothingAndOkStoresAfterTheCheck) {
    TDisplaySetupWin win;
    int refreshed = 0;
    win.afterOk = [&] { ++refreshed; };
    win.show();
    EXPECT_TRUE(win.modeCheck()->isChecked());
    // The field is in seconds with two decimals, the option in milliseconds: typing "1,5" further
    // down stores 1.5 x 1000 = 1500.
    EXPECT_EQ(win.rollUpDelayEdit()->text(), QStringLiteral("0,70"));
    win.modeCheck()->setChecked(false);
    win.unitButton(3)->setChecked(true);
    win.cancelButton()->click();
    // modeCheck is the inverse of NoFillMode: a ticked box stands for false, so an unticked one
    // would have stored true here.
    EXPECT_FALSE(ProgramOptions->NoFillMode);
    EXPECT_EQ(ProgramOptions->MSystem, 1);

    // Showing the window again reads the options afresh, which brings back the tick that was taken
    // away before Cancel.
    win.show();
    EXPECT_TRUE(win.modeCheck()->isChecked());
    win.modeCheck()->setChecked(false);
    // A text that is no number makes OK keep the window open. The check runs before the storing,
    // so the valid change of the box is held back too.
    win.rollUpDelayEdit()->setText(QStringLiteral("kurz"));
    win.okButton()->click();
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(prompts->lastMessage(), MessageText1);
    EXPECT_FALSE(ProgramOptions->NoFillMode);

    win.rollUpDelayEdit()->setText(QStringLiteral("1,5"));
    win.okButton()->click();
    EXPECT_FALSE(win.isVisible());
    EXPECT_TRUE(ProgramOptions->NoFillMode);
    EXPECT_EQ(ProgramOptions->DynamicRollupDelay, 1500);
    // One call in total: neither Cancel nor the refused OK ran afterOk.
    EXPECT_EQ(refreshed, 1);
}

TEST_F(OptionDialogsWinTest, EditorDelimiterChoiceDisablesItsEditAndOkStoresIt) {
    TEditOptWin win;
    win.show();
    EXPECT_EQ(win.lineBreakEdit()->text(), QStringLiteral(" | "));
    EXPECT_TRUE(win.lineBreakEdit()->isEnabled());
    // A fixed delimiter needs no text of its own, so its edit is locked at once. DivString itself
    // waits for OK.
    win.lineBreakCombo()->setCurrentIndex(settings::DelimiterTwoTabs);
    EXPECT_FALSE(win.lineBreakEdit()->isEnabled());
    win.cancelButton()->click();
    EXPECT_EQ(ProgramOptions->DivString, QStringLiteral(" | "));

    win.show();
    // The combo entry is derived from DivString: " | " is none of the fixed delimiters and shows
    // as the own one.
    EXPECT_EQ(win.lineBreakCombo()->currentIndex(), settings::DelimiterOwn);
    win.lineBreakCombo()->setCurrentIndex(settings::DelimiterTwoTabs);
    win.horEdit()->setText(QStringLiteral("2,5"));
    win.okButton()->click();
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(ProgramOptions->DivString, QStringLiteral("\t\t"));
    // The grid is stored in hundredths of the shown unit: "2,5" gives 2.5 x 100 = 250.
    EXPECT_EQ(ProgramOptions->GridXSize, 250);
}

TEST_F(OptionDialogsWinTest, ConfigurationTreeOffersOnlyNodesWithADialog) {
    setMachinesIni(
        QStringLiteral("[GENERAL]\r\nMACHINES=2\r\n[MACHINE1]\r\nNAME=A\r\n[MACHINE2]\r\nNAME=B\r\n"
                       "ACTIVE=0\r\n"));
    ProgramOptions->LoadMachines();
    UserData.Rights = settings::allRights(true);
    TPrgConfigDialog win;
    int users = 0;
    // The opener is replaced by a counter, so the click on the property button can be checked
    // without opening a second dialog.
    win.logic().setOpener(settings::ConfigNode::Users, [&](int) { ++users; });
    win.ApplyLanguageTexts();
    ASSERT_NE(win.itemAt(3), nullptr);
    // Row 3 is the second machine, after users, machines and the first machine. ACTIVE=0 does not
    // take it out of the tree, and its NAME stands in the brackets.
    EXPECT_EQ(win.itemAt(3)->text(0), QStringLiteral("Brannick [B]"));
    EXPECT_NE(win.itemAt(6), nullptr);  // GGIS
    EXPECT_EQ(win.itemAt(10), nullptr); // language: no dialog yet
    // The button acts on the current item, so the row must be selected before the click.
    win.tree()->setCurrentItem(win.itemAt(0));
    win.propertyButton()->click();
    EXPECT_EQ(users, 1);
}

} // namespace
