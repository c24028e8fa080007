// The dialogs of the configuration manager and the output set-up through
// their controls: OK stores, Cancel stores none of the dialog's fields.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "settings/SettingsFixture.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "settings/machines/EngraverSetupDialog.h"
#include "settings/dialogs/FolderPropertyDialog.h"
#include "settings/machines/GGISPropertyDialog.h"
#include "settings/Globals.h"
#include "settings/machines/Laserparameter.h"
#include "settings/machines/MachinePropertyDialog.h"
#include "settings/dialogs/PrgConfigDialog.h"
#include "settings/UserData.h"

namespace {

using namespace settingstest;

// Sets up the global options, user rights and job that the dialogs work on, in place of the
// options object of its own that the logic tests use. Whatever a test changes in them has to be
// undone in TearDown, or it would reach the next test.
class ConfigDialogsWinTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        setMainIni(QString::fromLatin1(kStarted));
        setMachinesIni(QStringLiteral("[GENERAL]\r\nMACHINES=3\r\n[MACHINE1]\r\nNAME=A\r\nPROTOCOL=VBI\r\n"
                                      "[MACHINE2]\r\nNAME=B\r\nTOOLCHANGER=1\r\n[MACHINE3]\r\nNAME=C\r\n"));
        // The options must exist and be loaded before the machines are read, and ProgramOptions
        // can be used only after this call. The model globals follow once the options are
        // complete.
        settings::createProgramOptions(paths_).LoadOptions();
        ProgramOptions->LoadMachines();
        ProgramOptions->DefaultIndex = 1;
        model::createModelGlobals();
        // All rights are granted at the start, so a test about rights only has to take away the
        // one it is about.
        UserData.Rights = settings::allRights(true);
    }
    void TearDown() override {
        model::destroyModelGlobals();
        settings::destroyProgramOptions();
        // Makes new user data, so a right withdrawn by one test is not missing in the next.
        settings::createUserData();
        SettingsTest::TearDown();
    }
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    testsupport::ScriptedPrompts prompts;
};

TEST_F(ConfigDialogsWinTest, MachineProtocolWithoutItemIsKeptAndGCodeDropsTheToolChanger) {
    TMachinePropertyDialog win;
    // A use of the dialog on machine 2 leaves its combo at "DML2"...
    win.machine = 1;
    // Execute blocks until the dialog closes, so the steps are queued first and run from its event
    // loop once it is open. Every such block must end with a click on OK or Cancel, otherwise
    // Execute would not return.
    QTimer::singleShot(0, &win, [&] {
        win.protocolCombo()->setCurrentIndex(0);
        win.cancelButton()->click();
    });
    EXPECT_FALSE(win.Execute());
    EXPECT_EQ(ProgramOptions->Machines[1].Protocol, 0);

    // ...which machine 1 with VBI does not inherit.
    win.machine = 0;
    QTimer::singleShot(0, &win, [&] {
        EXPECT_EQ(win.protocolCombo()->currentIndex(), -1);
        EXPECT_EQ(win.windowTitle(), GetLanguageText(25500) + QStringLiteral("Brannick [A]"));
        // Machine index 0 is default number 1, set in SetUp. The box is therefore ticked and
        // locked, while the other fields can still be edited.
        EXPECT_TRUE(win.defaultCheck()->isChecked());
        EXPECT_FALSE(win.defaultCheck()->isEnabled());
        win.zSizeEdit()->setText(QStringLiteral("7,5"));
        win.okButton()->click();
    });
    EXPECT_TRUE(win.Execute());
    // The protocol survives OK although the combo showed no item, and the edit beside it is
    // stored: "7,5" mm becomes 750 hundredths.
    EXPECT_EQ(ProgramOptions->Machines[0].Protocol, uint8_t(TMachineProtocol::VBI));
    EXPECT_EQ(ProgramOptions->Machines[0].ZSize, 750);

    win.machine = 1;
    QTimer::singleShot(0, &win, [&] {
        EXPECT_TRUE(win.toolChangerCheck()->isChecked());
        // setCurrentIndex does not send activated, which Qt keeps for choices by the user. The
        // signal is therefore raised by hand to run the dialog's reaction, and the next line moves
        // the combo itself, so that OK finds G-code selected.
        win.protocolCombo()->activated(settings::kGCodeProtocolItem);
        win.protocolCombo()->setCurrentIndex(settings::kGCodeProtocolItem);
        EXPECT_FALSE(win.toolChangerCheck()->isChecked());
        EXPECT_FALSE(win.toolChangerCheck()->isEnabled());
        // Output to a file needs no port, so one click has to disable both the port and the baud
        // rate box.
        win.sendToFileCheck()->click();
        EXPECT_FALSE(win.portCombo()->isEnabled());
        EXPECT_FALSE(win.baudCombo()->isEnabled());
        win.okButton()->click();
    });
    EXPECT_TRUE(win.Execute());
    EXPECT_EQ(ProgramOptions->Machines[1].Protocol, uint8_t(TMachineProtocol::GCODE));
    EXPECT_FALSE(ProgramOptions->Machines[1].ToolChanger);
    EXPECT_TRUE(ProgramOptions->Machines[1].SendToFile);
}

TEST_F(ConfigDialogsWinTest, MachineSpeedsShowASpeedUnitInEveryJobUnit) {
    // The factors are hundredths of a millimetre per unit, so an inch has 2540.
    const std::pair<QString, double> units[] = {
        {QStringLiteral("mm"), 100.0}, {QStringLiteral("cm"), 1000.0}, {QStringLiteral("inch"), 2540.0}};
    TMachinePropertyDialog win;
    win.machine = 1;
    for (const auto& [unit, factor] : units) {
        SCOPED_TRACE(unit.toStdString());
        // The hook sets the unit on the logic before the labels are read. It holds the loop
        // variables by reference, so it may be used only by the Execute of the same round; each
        // round sets a new one.
        win.prepare = [&](settings::MachinePropertyLogic& logic) {
            logic.unitName = unit;
            logic.unitFactor = factor;
        };
        QTimer::singleShot(0, &win, [&] {
            EXPECT_EQ(win.unitLabel(0)->text(), unit); // the Z size is a length
            EXPECT_EQ(win.unitLabel(1)->text(), unit + QStringLiteral("/sec"));
            EXPECT_EQ(win.unitLabel(2)->text(), unit + QStringLiteral("/sec"));
            win.cancelButton()->click();
        });
        EXPECT_FALSE(win.Execute());
    }
}

TEST_F(ConfigDialogsWinTest, MachineUsageBoxesRebuildTheToolRow) {
    TMachinePropertyDialog win;
    win.machine = 2;
    QTimer::singleShot(0, &win, [&] {
        // The page with the tools has to be in front, because isVisible is false for a widget on a
        // hidden page even if the widget itself is shown.
        win.pages()->setCurrentIndex(1);
        // Column 2 holds the usage, and selecting a cell there brings up the boxes for that tool.
        // The first box is already ticked, so the click on the third adds to it and the cell shows
        // both names with a comma between them.
        win.selectToolCell(0, 2);
        EXPECT_TRUE(win.usagePanel()->isVisible());
        EXPECT_TRUE(win.usageCheck(0)->isChecked());
        win.usageCheck(2)->click();
        EXPECT_EQ(win.toolGrid()->item(0, 2)->text(), GetLanguageText(25519) + u',' + GetLanguageText(25521));
        // Column 1 holds the size, typed in millimetres, and "0,8" is stored as 80. It is edited
        // in the grid itself, so selecting a cell of this column hides the usage boxes.
        win.toolGrid()->item(1, 1)->setText(QStringLiteral("0,8"));
        win.selectToolCell(1, 1);
        EXPECT_FALSE(win.usagePanel()->isVisible());
        win.okButton()->click();
    });
    EXPECT_TRUE(win.Execute());
    EXPECT_EQ(ProgramOptions->Machines[2].Tools[0].Usage, ToolUsageNormal | ToolUsageFrame);
    EXPECT_EQ(ProgramOptions->Machines[2].Tools[1].Size, 80);
}

TEST_F(ConfigDialogsWinTest, GgisButtonsReachTheOptionsOnlyOnOk) {
    TGGISPropertyDialog win;
    QTimer::singleShot(0, &win, [&] {
        EXPECT_TRUE(win.handshakeButton(0)->isChecked());
        EXPECT_TRUE(win.parityButton(0)->isChecked());
        win.handshakeButton(1)->click();
        win.cancelButton()->click();
    });
    EXPECT_FALSE(win.Execute());
    // The click before Cancel must not have reached the options. The second run then makes the
    // same choice again and stores it with OK.
    EXPECT_EQ(ProgramOptions->GgisHandshake, 0);
    QTimer::singleShot(0, &win, [&] {
        win.handshakeButton(1)->click();
        win.parityButton(2)->click();
        win.okButton()->click();
    });
    EXPECT_TRUE(win.Execute());
    EXPECT_EQ(ProgramOptions->GgisHandshake, 1);
    EXPECT_EQ(ProgramOptions->GgisParity, 2);
    ASSERT_TRUE(ProgramOptions->SaveOptions());
    // The options count the buttons from zero, the file counts from one: handshake 1 is written as
    // 2 and parity 2 as 3.
    EXPECT_EQ(mainIni().readString("GGIS", "HANDSHAKE"), "2");
    EXPECT_EQ(mainIni().readString("GGIS", "PARITY"), "3");
}

TEST_F(ConfigDialogsWinTest, FolderBrowserReplacesTheItemsFolder) {
    TFolderPropertyDialog win;
    const QString before = ProgramOptions->DirJobs;
    const QString chosen = base_ + QStringLiteral("/jobs");
    QTimer::singleShot(0, &win, [&] {
        win.list()->setCurrentRow(2);
        // The folder has to be handed to the scripted prompt before the click, because the search
        // button asks for it at once. Row 2 is the jobs folder.
        prompts->answerFile(chosen);
        win.searchButton()->click();
        // The list shows the new folder right away, but this is only the dialog's own copy. After
        // Cancel the options still hold the old folder, and the second run shows that OK is what
        // stores it.
        EXPECT_EQ(win.list()->item(2)->text(), GetLanguageText(10507) + QStringLiteral(" [%1]").arg(chosen));
        win.cancelButton()->click();
    });
    EXPECT_FALSE(win.Execute());
    EXPECT_EQ(ProgramOptions->DirJobs, before);
    QTimer::singleShot(0, &win, [&] {
        win.list()->setCurrentRow(2);
        prompts->answerFile(chosen);
        win.searchButton()->click();
        win.okButton()->click();
    });
    EXPECT_TRUE(win.Execute());
    EXPECT_EQ(ProgramOptions->DirJobs, chosen);
}

TEST_F(ConfigDialogsWinTest, EngraverSetupFollowsTheOffsetRightAndTheViceBox) {
    TEngraverSetupDialog win;
    int refreshed = 0;
    // Counts the refreshes over both uses of the dialog. One at the end means that OK triggered it
    // and the Cancel before did not.
    win.afterOk = [&] { ++refreshed; };
    // The right is changed before show, which is where the controls are enabled or disabled.
    // Changing it back later needs another show in the same way.
    UserData.Rights[int(settings::UserRight::Offset)] = false;
    win.show();
    for (QWidget* w : std::initializer_list<QWidget*>{win.xOriginEdit(), win.yOriginEdit(), win.viceCheck(),
                                                      win.sxPosEdit(), win.startPointCombo()})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(win.radiusEdit()->isEnabled());
    win.CancelButtonClick();
    EXPECT_TRUE(SetupCancelled);

    UserData.Rights[int(settings::UserRight::Offset)] = true;
    win.show();
    // The right alone is not enough for this field: it also needs the vice, which is still off.
    // The click on the box enables it and sets the start point to the centre.
    EXPECT_FALSE(win.sxPosEdit()->isEnabled());
    win.viceCheck()->click();
    EXPECT_EQ(win.startPointCombo()->currentIndex(), settings::kStartPointCenter);
    EXPECT_TRUE(win.sxPosEdit()->isEnabled());
    // Another machine is the default at once, before OK.
    win.machineCombo()->activated(1);
    EXPECT_EQ(ProgramOptions->DefaultIndex, 2);
    win.xOriginEdit()->setText(QStringLiteral("12,5"));
    win.engraveBorderCheck()->setChecked(true);
    win.okButton()->click();
    EXPECT_FALSE(win.isVisible());
    EXPECT_FALSE(SetupCancelled);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(ProgramOptions->XOrigin, 1250);
    EXPECT_TRUE(ProgramOptions->UseSt);
    // OK writes the start point to two places, the plate of the current job and the default
    // parameters in the options.
    EXPECT_EQ(CurrentJob->Items(0)->EngravingParameters->StartPoint, settings::kStartPointCenter);
    EXPECT_EQ(CurrentJob->Items(0)->EngraveBorder, 1);
    EXPECT_EQ(ProgramOptions->DefaultParams.StartPoint, settings::kStartPointCenter);
}

TEST_F(ConfigDialogsWinTest, LaserDialogShowsTheJobsSetAndOkTakesIt) {
    TLaserparameter win;
    CurrentJob->LaserSettings.Name = QStringLiteral("Standard");
    CurrentJob->LaserSettings.RasterPower = 30;
    // The dialog fills itself from the job's set when it is shown, so the job has to be prepared
    // before this call.
    win.show();
    EXPECT_EQ(win.materialCombo()->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(win.rasterPowerBar()->value(), 30);
    EXPECT_EQ(win.rasterPowerLabel()->text(), QStringLiteral("30"));
    // Moving the bar updates the label at once but not the job, which still has 30 after Cancel.
    win.rasterPowerBar()->setValue(45);
    EXPECT_EQ(win.rasterPowerLabel()->text(), QStringLiteral("45"));
    win.cancelButton()->click();
    EXPECT_EQ(CurrentJob->LaserSettings.RasterPower, 30);

    win.show();
    // Raising activated with the index of "Acryl" acts as a choice by the user and loads that set,
    // with its raster power of 35. OK then takes over the name together with the values.
    win.materialCombo()->activated(win.materialCombo()->findText(QStringLiteral("Acryl")));
    EXPECT_EQ(win.rasterPowerBar()->value(), 35);
    win.okButton()->click();
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(CurrentJob->LaserSettings.Name, QStringLiteral("Acryl"));
    EXPECT_EQ(CurrentJob->LaserSettings.RasterPower, 35);
}

TEST_F(ConfigDialogsWinTest, ConfigurationTreeOpensTheFolderNodeWithItsRight) {
    TPrgConfigDialog win;
    int folders = 0;
    // Puts a counter in place of the real folder dialog, so the test can tell whether the node was
    // opened without a modal window to close.
    win.logic().setOpener(settings::ConfigNode::Folders, [&](int) { ++folders; });
    win.ApplyLanguageTexts();
    // Three machines: the folder node lies at 3 + 9.
    ASSERT_NE(win.itemAt(12), nullptr);
    win.tree()->setCurrentItem(win.itemAt(12));
    // The right is looked up at the click, not when the node is selected. The first click
    // therefore gives only a message and opens nothing, and the second works on the same selection
    // once the right is back.
    UserData.Rights[int(settings::UserRight::Directory)] = false;
    win.propertyButton()->click();
    EXPECT_EQ(folders, 0);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(225));
    UserData.Rights[int(settings::UserRight::Directory)] = true;
    win.propertyButton()->click();
    EXPECT_EQ(folders, 1);
}

} // namespace
