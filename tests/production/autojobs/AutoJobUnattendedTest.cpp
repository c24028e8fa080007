// Auto-jobs with nobody at the screen: what would ask a person becomes the
// job's reason in the status list, the manual window's templates stay in the
// watched folder, and the encoding of an auto-job file.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "AutoJobFixture.h"
#include "production/autojobs/AutoJobManualLogic.h"
#include "production/autojobs/AutoJobUnattended.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"

namespace {

using labels::AutoJobWindowLogic;

// The warning for a file that reads as UTF-8 without a byte-order mark.
constexpr uint32_t kTextLooksUtf8 = 50800;

using autojobtest::FakeTimer;

// An output that asks where to write, as the cable marker's does.
bool askingOutput() {
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Save;
    choice.filters = platform::fileFilterList(QStringLiteral("*.plt|*.plt"));
    return platform::prompts().chooseFile(choice).chosen();
}

class AutoJobUnattendedTest : public autojobtest::AutoJobFixture {
  protected:
    std::unique_ptr<labels::AutoJobStepTimer> fakeTimer() {
        return std::make_unique<FakeTimer>(&timerActive);
    }
    static QStringList job(const QString& text) {
        return {":#layoutfile plate.bxf;", ":#textdata;", text, ":#enddata;", ":#print;", ":#eof;"};
    }
    QStringList printedRows() const {
        QStringList rows;
        for (const autojobtest::Printed& p : printed)
            rows << p.rows.value(0);
        return rows;
    }
    int statusCount(const QString& line) const { return int(AutoJobProcessor->StatusLines().count(line)); }
    bool timerActive = false;
};

TEST_F(AutoJobUnattendedTest, AWatchedFileWhoseOutputWouldAskFailsWithItsReasonAndNoDialog) {
    AutoJobWindowLogic logic(fakeTimer());
    AutoJobProcessor->hooks().runOutput = [] { return askingOutput(); };
    prompts->answerFile(watched(QStringLiteral("print.plt")));
    writeJob(QStringLiteral("m.vpj"), job(QStringLiteral("m")));
    logic.ToggleFolderWatch();
    logic.TimerStep();
    EXPECT_TRUE(prompts->fileChoices().empty()) << "no save dialog waits for a person";
    EXPECT_TRUE(prompts->asked().empty());
    EXPECT_EQ(
        statusCount(QStringLiteral("FEHLER! ") +
                    GetLanguageText(labels::kTextUnattendedChooser).arg(QStringLiteral("*.plt (*.plt)"))),
        1);
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("print.plt"))));
    // Nothing printed, so nothing archived: the file waits in "Error" with its reason.
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("m.vpj"))));
    EXPECT_FALSE(QFileInfo::exists(archived(QStringLiteral("05-03-2026 14-07 m.vpj"))));
    EXPECT_TRUE(QFileInfo::exists(ProgramOptions->DirAutoJob + QStringLiteral("/Error/05-03-2026 14-07 m.vpj")));
}

TEST_F(AutoJobUnattendedTest, AWatchedFileThatFailsShowsNoBoxAndItsReasonOnce) {
    AutoJobWindowLogic logic(fakeTimer());
    const struct {
        const char* name;
        QStringList lines;
    } cases[] = {
        {"copies.vpj", {":#layoutfile plate.bxf;", ":#copies5x;", ":#print;", ":#eof;"}},
        {"layout.vpj", {":#layoutfile nothere.bxf;", ":#print;", ":#eof;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        writeJob(name, c.lines);
        logic.ToggleFolderWatch();
        logic.TimerStep();
        QFile::remove(watched(name));
        EXPECT_TRUE(prompts->asked().empty());
        EXPECT_TRUE(printed.empty());
        QStringList errors;
        for (const QString& line : AutoJobProcessor->StatusLines())
            if (line.startsWith(QStringLiteral("FEHLER! "))) errors << line;
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(errors.removeDuplicates(), 0) << errors.join(u'\n').toStdString();
    }
}

TEST_F(AutoJobUnattendedTest, TheWatcherLeavesTheManualWindowsTemplates) {
    ProgramOptions->AutoJobManualFile = QStringLiteral("Standard"); // opened with ".vpj" added
    for (const char* name : {"Standard.vpj", "Other.vpj", "x.vpj"})
        writeJob(QString::fromLatin1(name), job(QString::fromLatin1(name)));
    labels::AutoJobManualLogic manual;
    manual.FormShow();
    prompts->answerFile(watched(QStringLiteral("Other.vpj")));
    manual.ChooseJobFile();
    ASSERT_EQ(manual.JobFileNameLabel, QStringLiteral("Other.vpj"));

    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    logic.TimerStep();
    EXPECT_EQ(printedRows(), QStringList{"x.vpj"});
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("Standard.vpj"))));
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("Other.vpj"))));
    EXPECT_TRUE(timerActive);

    // The manual page back on the standard job: the other file is an ordinary job again.
    manual.ResetManualEntry();
    logic.TimerStep();
    logic.TimerStep();
    EXPECT_EQ(printedRows(), (QStringList{"x.vpj", "Other.vpj"}));
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("Standard.vpj"))));
}

TEST_F(AutoJobUnattendedTest, AByteOrderMarkMeansUtf8AndUtf8WithoutItIsNamedInAWarning) {
    const struct {
        const char* name;
        QByteArray mark;
        QByteArray text;
        QString row;
        bool warned;
    } cases[] = {
        {"bom.vpj", "\xEF\xBB\xBF", "UTF8-\xC3\x84\xC3\x96\xC3\x9C", QStringLiteral(u"UTF8-ÄÖÜ"), false},
        {"utf8.vpj", "", "UTF8-\xC3\x84\xC3\x96\xC3\x9C", QStringLiteral(u"UTF8-Ã„Ã–Ãœ"), true},
        {"ansi.vpj", "", "ANSI-\xC4\xD6\xDC", QStringLiteral(u"ANSI-ÄÖÜ"), false},
        {"ascii.vpj", "", "plain", QStringLiteral("plain"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        QFile f(watched(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.mark + ":#layoutfile plate.bxf;\r\n:#textdata;\r\n" + c.text +
                "\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n");
        f.close();
        printed.clear();
        AutoJobProcessor->ClearStatusLines();
        ASSERT_EQ(run(name), TAutoJobProcess::Outcome::Done);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].rows.value(0), c.row);
        EXPECT_EQ(statusCount(GetLanguageText(kTextLooksUtf8).arg(name)), c.warned ? 1 : 0);
    }
}

} // namespace
