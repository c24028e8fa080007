// The engraving parameter dialog and the object defaults through their
// controls: OK stores, Cancel stores nothing.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "settings/SettingsFixture.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/Globals.h"
#include "settings/machines/GravParaWin.h"
#include "settings/dialogs/StandardWin.h"
#include "settings/UserData.h"

namespace {

using namespace settingstest;
using settings::GravPropLogic;
using L = settings::StandardLogic;

// The windows are given no options or job and work on the globals, so the fixture has both ready,
// with all rights granted, before a test builds a window. The German locale makes the decimal sign
// a comma: 80 hundredths show as 0,80.
class ParamDialogsWinTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        setMainIni(QString::fromLatin1(kStarted) +
                   QStringLiteral(
                       "XORIGIN=0\r\nSXPOS=1000\r\nSYPOS=500\r\n[PARAINFO]\r\nNUMPARA=2\r\n"
                       "[PARA1]\r\nNAME=Brass\r\nTOOLWIDTH=50\r\n[PARA2]\r\nNAME=Steel\r\nTOOLWIDTH=80\r\n"));
        settings::createProgramOptions(paths_).LoadOptions();
        model::createModelGlobals();
        UserData.Rights = settings::allRights(true);
    }
    void TearDown() override {
        // The hatch settings and the user data outlive a window. Both are renewed in this method,
        // or a typed overlap or a withdrawn right would reach the next test.
        settings::hatchSettings() = settings::HatchSettings();
        model::destroyModelGlobals();
        settings::destroyProgramOptions();
        settings::createUserData();
        SettingsTest::TearDown();
    }
    // Does nothing unless the environment variable is set; its value is the file the picture is
    // written to.
    static void shot(QWidget& w, const char* variable) {
        if (qEnvironmentVariableIsSet(variable)) w.grab().save(qEnvironmentVariable(variable));
    }
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    testsupport::ScriptedPrompts prompts;
};

TEST_F(ParamDialogsWinTest, ParameterDialogCancelKeepsThePlateAndOkSetsIt) {
    TEngraveParameters& plate = CurrentJob->PlateObject()->EngravingParameters.edit();
    plate = TEngraveParameters();
    // Equals the TOOLWIDTH of [PARA2], so the dialog opens with Steel selected.
    plate.ToolWidth = 80;
    plate.CutOutPasses = 2; // as a set read from the INI holds it
    TGravParaWin win;
    int refreshed = 0;
    win.afterOk = [&] { ++refreshed; };
    win.show();
    EXPECT_EQ(win.matTypeCombo()->currentText(), QStringLiteral("Steel"));
    EXPECT_EQ(win.fieldEdit(GravPropLogic::ToolWidth)->text(), QStringLiteral("0,80"));
    for (int page = 0; page < win.pages()->count(); ++page) {
        win.pages()->setCurrentIndex(page);
        // The temporary byte array lives until the call returns, so the pointer into it is valid
        // inside shot.
        shot(win, QStringLiteral("QV_GRAVPARA_SHOT%1").arg(page).toLatin1().constData());
    }

    win.MatTypeComboChange(0);
    EXPECT_EQ(win.fieldEdit(GravPropLogic::ToolWidth)->text(), QStringLiteral("0,50"));
    win.viceCheck()->click();
    EXPECT_EQ(win.originEdit(false)->text(), QStringLiteral("10,00"));
    EXPECT_EQ(win.startPointCombo()->currentIndex(), 2);
    EXPECT_TRUE(win.viceEdit(true)->isEnabled());
    win.CancelButtonClick();
    EXPECT_EQ(plate.ToolWidth, 80);
    EXPECT_FALSE(ProgramOptions->UseSt);
    EXPECT_EQ(refreshed, 0);

    // The same window is used again. show has to read the plate anew, or the 0,50 of the cancelled
    // round would still stand here.
    win.show();
    EXPECT_EQ(win.fieldEdit(GravPropLogic::ToolWidth)->text(), QStringLiteral("0,80"));
    win.fieldEdit(GravPropLogic::ToolWidth)->setText(QStringLiteral("1,5"));
    // A delay of 25 is refused, which makes the first OK fail as a whole: the window stays open
    // and the valid tool width is not stored either.
    win.fieldEdit(GravPropLogic::Delay)->setText(QStringLiteral("25"));
    win.check(TGravParaWin::EngraveBorder)->setChecked(true);
    win.spindleSpeedEdit()->setText(QStringLiteral("9000"));
    win.OkButtonClick();
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(win.fieldEdit(GravPropLogic::Delay)->text(), QStringLiteral("0"));
    EXPECT_EQ(plate.ToolWidth, 80);

    // The refused field was set back to 0 and the other entries stayed as typed, so a second OK
    // passes and stores 1,5 as 150.
    win.OkButtonClick();
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(plate.ToolWidth, 150);
    EXPECT_EQ(ProgramOptions->DefaultParams.ToolWidth, 150);
    EXPECT_EQ(CurrentJob->PlateObject()->EngraveBorder, 1);
    EXPECT_TRUE(ProgramOptions->EngBor);
    EXPECT_EQ(CurrentJob->SpindleSpeed, 9000);
}

TEST_F(ParamDialogsWinTest, ParameterDialogFollowsTheRights) {
    // Rights are withdrawn before the window is made and shown. Without Offset the start point,
    // origin and vice are locked; without MaterialSelection the list of sets is, while the tool
    // width can still be typed.
    UserData.Rights[int(settings::UserRight::Offset)] = false;
    UserData.Rights[int(settings::UserRight::MaterialSelection)] = false;
    TGravParaWin win;
    win.show();
    EXPECT_FALSE(win.matTypeCombo()->isEnabled());
    EXPECT_TRUE(win.fieldEdit(GravPropLogic::ToolWidth)->isEnabled());
    EXPECT_FALSE(win.startPointCombo()->isEnabled());
    EXPECT_FALSE(win.originEdit(true)->isEnabled());
    EXPECT_FALSE(win.viceCheck()->isEnabled());
    win.reject();
}

TEST_F(ParamDialogsWinTest, ObjectDefaultsCancelStoresNothingAndOkStoresAll) {
    ProgramOptions->UseTT = true;
    // The list below spells it Beta: the entry is found regardless of case, and OK later stores
    // the spelling of the list.
    ProgramOptions->Font = QStringLiteral("beta");
    ProgramOptions->FontSize = 600;
    TStandardWin win;
    win.fontList = [](bool trueType) {
        return trueType ? QStringList{"Alpha", "Beta"} : QStringList{"ENGR1.EF2", "ENGR2.EF2"};
    };
    int previews = 0;
    win.previewPicture = [&](const QString&) {
        ++previews;
        return QImage(); // cannot be loaded: the box stays empty
    };
    int refreshed = 0;
    win.afterOk = [&] { ++refreshed; };
    win.show();
    EXPECT_EQ(win.fontCombo()->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(win.numberEdit(L::FontSize)->text(), QStringLiteral("6,00"));
    EXPECT_TRUE(win.numberEdit(L::FillLines)->isVisible());
    for (int page = 0; page < win.pages()->count(); ++page) {
        win.pages()->setCurrentIndex(page);
        shot(win, QStringLiteral("QV_STANDARD_SHOT%1").arg(page).toLatin1().constData());
    }

    // Engraving fonts: the first entry, fill lines hidden, a preview without picture.
    win.FontButtonClick(false);
    EXPECT_EQ(win.fontCombo()->currentText(), QStringLiteral("ENGR1.EF2"));
    EXPECT_FALSE(win.numberEdit(L::FillLines)->isVisible());
    // A widget on a tab page that is not current reports itself as not visible, and the loop above
    // ended on the last page.
    win.pages()->setCurrentIndex(0);
    win.FontComboBoxDropDown();
    EXPECT_TRUE(win.fontPreview()->isVisible());
    win.PreviewEntry(1);
    win.PreviewEntry(1);
    EXPECT_EQ(win.lastPreviewed(), 1);
    EXPECT_EQ(previews, 2); // on opening and for the new entry only
    win.FontComboBoxCloseUp();
    EXPECT_FALSE(win.fontPreview()->isVisible());

    win.numberEdit(L::HatchOverlap)->setText(QStringLiteral("50"));
    win.CancelButton1Click();
    // The switch to engraving fonts was never stored, so TrueType is still on when the window
    // opens again.
    EXPECT_TRUE(ProgramOptions->UseTT);
    EXPECT_EQ(ProgramOptions->HatchOverlap, 75);
    // The hatch command still reads what was shown last.
    EXPECT_EQ(settings::hatchSettings().overlap, QStringLiteral("50"));
    EXPECT_EQ(refreshed, 0);

    win.show();
    EXPECT_EQ(win.numberEdit(L::HatchOverlap)->text(), QStringLiteral("75"));
    win.numberEdit(L::FontSize)->setText(QStringLiteral("12,5"));
    // The radio at index 2 is stored as EngraveType 3, one higher than its index.
    win.engraveTypeRadio(2)->click();
    // A click flips the switch, which is on at first, so ShowPrice ends up false.
    win.switchButton(L::ShowPrice)->click();
    win.OkButton1Click();
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(ProgramOptions->FontSize, 1250);
    EXPECT_EQ(ProgramOptions->EngraveType, 3);
    EXPECT_FALSE(ProgramOptions->ShowPrice);
    EXPECT_EQ(ProgramOptions->Font, QStringLiteral("Beta"));
}

} // namespace
