// The DXF spool manager: a folder of drawings engraved one by one on a cliché.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "machine/SocatPair.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"
#include "ui/spool/DxfSpoolLogic.h"
#include "ui/spool/DxfSpoolWin.h"

namespace {

// A square of 10 mm with its lower left corner at the drawing's origin.
const QByteArray kSquare =
    "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n4\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n"
    "10\n10\n20\n10\n10\n0\n20\n10\n0\nENDSEC\n0\nEOF\n";

// Fills a folder with two drawings and one text file and makes it the graphics folder. The hooks
// take the machine's place: they count the sends and hand out replies one by one, so sends_ and
// waits_ must be zero before a new run.
class DxfSpoolTest : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        folder_ = testsupport::makeTempFolder(QStringLiteral("spool"));
        TOptionPaths paths;
        paths.ProgramFolder = folder_;
        paths.UserDataRoot = folder_ + QStringLiteral("/user");
        paths.DocumentsFolder = folder_ + QStringLiteral("/documents");
        settings::createProgramOptions(paths);
        ProgramOptions->DirGraphic = folder_;
        write(QStringLiteral("sign.dxf"), kSquare);
        write(QStringLiteral("other.DXF"), kSquare);
        write(QStringLiteral("notes.txt"), "not a drawing");
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        RenderFixture::TearDown();
    }
    void write(const QString& name, const QByteArray& data) {
        QFile f(folder_ + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // The first hook reports whether the job went out, the second gives the next reply, or nothing
    // once the list is used up. Both reach the counters through this, so the logic must not
    // outlive the fixture; the replies are copied.
    ui::DxfSpoolLogic::Hooks hooks(std::vector<char> replies, bool sent = true) {
        return {[this, sent] {
                    ++sends_;
                    return sent;
                },
                [this, replies]() -> std::optional<char> {
                    if (size_t(waits_) >= replies.size()) return std::nullopt;
                    return replies[size_t(waits_++)];
                },
                {}};
    }
    std::vector<TQVObject*> drawing() const {
        std::vector<TQVObject*> out;
        // Item 0 is the plate itself, so the drawn objects start at 1. The pointers still belong
        // to the job.
        for (int i = 1; i < CurrentJob->Count(); ++i)
            out.push_back(CurrentJob->Items(i));
        return out;
    }

    testsupport::ScriptedPrompts prompts_;
    testsupport::LocaleScope locale_{QLocale(QLocale::German)};
    QString folder_;
    int sends_ = 0;
    int waits_ = 0;
};

TEST_F(DxfSpoolTest, ChosenDrawingBecomesOneCurveCentredOnTheCliche) {
    ui::DxfSpoolLogic logic(hooks({}));
    logic.show();
    EXPECT_EQ(logic.files(), (QStringList{QStringLiteral("other.DXF"), QStringLiteral("sign.dxf")}));
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 25000);
    EXPECT_EQ(CurrentJob->PlateObject()->Height, 32000);
    logic.rotate(900);
    EXPECT_TRUE(drawing().empty()) << "nothing to turn before a drawing is chosen";

    ASSERT_TRUE(logic.choose(QStringLiteral("sign.dxf")));
    ASSERT_EQ(drawing().size(), 1u);
    const TQVObject& curve = *drawing()[0];
    EXPECT_EQ(curve.Kind, qokPolyline);
    // Centred on the plate of 25000 by 32000: the 10 mm square is 1000 wide, so (25000 - 1000) / 2
    // = 12000 and (32000 - 1000) / 2 = 15500. The fields show this in millimetres, 120,0 and
    // 155,0.
    EXPECT_EQ(curve.BoxLeft, 12000);
    EXPECT_EQ(curve.BoxTop, 15500);
    EXPECT_EQ(logic.leftText(), QStringLiteral("120,0"));
    EXPECT_EQ(logic.topText(), QStringLiteral("155,0"));

    // The small cliché keeps the drawing where it is.
    logic.setCliche(1);
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 10000);
    EXPECT_EQ(drawing()[0]->BoxLeft, 12000);

    EXPECT_TRUE(logic.moveLeftTo(QStringLiteral("12,5")));
    // 12,5 mm at 100 units each. The shift that follows adds to it, 1250 + 100 = 1350, and takes
    // 100 from the top, 15500 - 100 = 15400.
    EXPECT_EQ(drawing()[0]->BoxLeft, 1250);
    logic.moveBy(100, -100);
    EXPECT_EQ(drawing()[0]->BoxLeft, 1350);
    EXPECT_EQ(drawing()[0]->BoxTop, 15400);
    // Text that is no number is refused with a message, and the field is emptied rather than set
    // back to the old position.
    EXPECT_FALSE(logic.moveTopTo(QStringLiteral("abc")));
    EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(1));
    EXPECT_TRUE(logic.topText().isEmpty());

    logic.rotate(900);
    ASSERT_EQ(drawing().size(), 1u);
    EXPECT_EQ(drawing()[0]->Width, 1000);
    EXPECT_EQ(drawing()[0]->Rotation, 0) << "the turn is in the points";
}

TEST_F(DxfSpoolTest, EngraveLoopFollowsTheMachine) {
    struct Case {
        const char* what;
        // Replies are used up in order, one for each wait. A leads to another send, D asks the
        // user whether to engrave again, and B ends the run as failed.
        std::vector<char> replies;
        std::vector<platform::PromptResult> answers;
        bool sent;
        ui::DxfSpoolLogic::Outcome outcome;
        int sends;
        // The drawing leaves the folder after a finished run; after a failed one it stays chosen
        // and can be engraved again.
        bool fileStays;
    } cases[] = {
        {"done at once",
         {'A', 'D'},
         {platform::PromptResult::No},
         true,
         ui::DxfSpoolLogic::Outcome::Finished,
         2,
         false},
        {"engraved again after Yes",
         {'D', 'D'},
         {platform::PromptResult::Yes, platform::PromptResult::No},
         true,
         ui::DxfSpoolLogic::Outcome::Finished,
         2,
         false},
        {"not engraved", {'B'}, {}, true, ui::DxfSpoolLogic::Outcome::Failed, 1, true},
        {"no answer ends the loop", {}, {}, true, ui::DxfSpoolLogic::Outcome::Failed, 1, true},
        {"a job that did not go out is not waited for",
         {'D'},
         {},
         false,
         ui::DxfSpoolLogic::Outcome::Failed,
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A finished case has removed the drawing, so it is written anew before the list is read.
        write(QStringLiteral("sign.dxf"), kSquare);
        sends_ = waits_ = 0;
        prompts_->clear();
        ui::DxfSpoolLogic logic(hooks(c.replies, c.sent));
        logic.show();
        // Without a chosen drawing nothing is sent; otherwise the count checked below would be too
        // high. The answers are queued after this call, for the questions of the real run.
        EXPECT_EQ(logic.engrave(), ui::DxfSpoolLogic::Outcome::NoDrawing);
        EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(55601)); // choose a drawing first
        ASSERT_TRUE(logic.choose(QStringLiteral("sign.dxf")));
        for (platform::PromptResult a : c.answers)
            prompts_->answer(a);
        EXPECT_EQ(logic.engrave(), c.outcome);
        EXPECT_EQ(sends_, c.sends);
        EXPECT_EQ(QFile::exists(folder_ + QStringLiteral("/sign.dxf")), c.fileStays);
        EXPECT_EQ(logic.fileSelected(), c.fileStays);
        EXPECT_EQ(logic.files().contains(QStringLiteral("sign.dxf")), c.fileStays);
        if (!c.fileStays) {
            EXPECT_TRUE(drawing().empty());
        }
    }
}

TEST_F(DxfSpoolTest, MachineReplyIsTheSecondByte) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    // Path 0 belongs to COM port 1. The rescan follows the change of path, so that the manager
    // works with the new device.
    platform::setSerialDevicePath(0, pair.portPath());
    platform::COMManager().Rescan();
    platform::TSerial port;
    port.SetCOMPort(1);
    // The reply is timed to arrive during the wait, which needs the wait to keep the event loop
    // running. The first byte, x, is passed over and D is returned.
    QTimer::singleShot(200, [&] { pair.answer("xD"); });
    EXPECT_EQ(ui::WaitForMachineReply(port, nullptr), std::optional<char>('D'));
    EXPECT_FALSE(port.Active());

    platform::setSerialDevicePath(0, folder_ + QStringLiteral("/missing"));
    platform::COMManager().Rescan();
    EXPECT_EQ(ui::WaitForMachineReply(port, nullptr), std::nullopt);
    EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(30));
    // The paths are shared by the process, so the missing one must not stay behind for later
    // tests.
    platform::resetSerialDevicePaths();
}

TEST_F(DxfSpoolTest, WindowShowsTheFolder) {
    ui::TSpoolmanager window;
    window.showManager();
    EXPECT_EQ(window.windowTitle(), GetLanguageText(52540));
    EXPECT_EQ(window.DXFListe->count(), 2);
    // Starts with a point until a drawing is chosen; from then on the text follows the German
    // locale with a comma.
    EXPECT_EQ(window.PosXEdit->text(), QStringLiteral("0.0"));
    // The list is sorted, so row 1 is sign.dxf after other.DXF; the button then loads the selected
    // row.
    window.DXFListe->setCurrentRow(1);
    window.Button4->click();
    EXPECT_EQ(window.PosXEdit->text(), QStringLiteral("120,0"));
    if (qEnvironmentVariableIsSet("QV_SCREENSHOT"))
        window.grab().save(qEnvironmentVariable("QV_SCREENSHOT") + QStringLiteral("/dxfspool.png"));
    window.close();
}

} // namespace
