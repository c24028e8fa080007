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
    // The filter pairs a label with a pattern, and the cases below expect the refusal to quote it
    // as "*.plt (*.plt)". The return value is whether a file was chosen, so a choice that is
    // refused makes the output fail.
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Save;
    choice.filters = platform::fileFilterList(QStringLiteral("*.plt|*.plt"));
    return platform::prompts().chooseFile(choice).chosen();
}

class AutoJobUnattendedTest : public autojobtest::AutoJobFixture {
  protected:
    // The order and count of these six lines matter to callers: mid(0, 5) cuts off only ":#eof;",
    // which lets several jobs be joined into one file that ends once.
    static QStringList job(const QString& text) {
        return {":#layoutfile plate.bxf;", ":#textdata;", text, ":#enddata;", ":#print;", ":#eof;"};
    }
    // Keeps the first row of each printout, in printing order. A printout without rows gives an
    // empty string, so it still shows up in a comparison.
    QStringList printedRows() const {
        QStringList rows;
        for (const autojobtest::Printed& p : printed)
            rows << p.rows.value(0);
        return rows;
    }
    // Counts whole lines that equal the given one; a line that merely contains it is not counted.
    int statusCount(const QString& line) const { return int(AutoJobProcessor->StatusLines().count(line)); }
    // The lines that say what (the failure count left aside): one, that files the job into "Error".
    static void saidOnceWhereFiled(const QString& what) {
        // The text before the first "%" is the part that stays the same whatever count or name is
        // filled in. The summary repeats the last failure's reason, so without this exclusion one
        // failure would be counted twice.
        const QString summary = GetLanguageText(labels::kTextAutoJobFailedSummary).section(u'%', 0, 0);
        QStringList saying;
        for (const QString& line : AutoJobProcessor->StatusLines())
            if (line.contains(what) && !line.startsWith(summary)) saying << line;
        // Has to stop here on a mismatch, because first() below needs a list that is not empty. It
        // leaves only this helper; the calling test goes on.
        ASSERT_EQ(saying.size(), 1) << saying.join(u'\n').toStdString();
        EXPECT_TRUE(saying.first().startsWith(GetLanguageText(labels::kTextAutoJobMovedToError).section(u'%', 0, 0)))
            << saying.first().toStdString();
    }
};

TEST_F(AutoJobUnattendedTest, AWatchedFileWhoseOutputWouldAskFailsWithItsReasonAndNoDialog) {
    AutoJobWindowLogic logic(fakeTimer());
    AutoJobProcessor->hooks().runOutput = [] { return askingOutput(); };
    // An answer lies ready so that a dialog, if one were opened, could be given a path. The checks
    // on the recorded choices and on print.plt would then show that the question was put.
    prompts->answerFile(watched(QStringLiteral("print.plt")));
    writeJob(QStringLiteral("m.vpj"), job(QStringLiteral("m")));
    logic.ToggleFolderWatch();
    // The timer is a fake, so nothing happens until a step is made by hand; one step takes one
    // file.
    logic.TimerStep();
    EXPECT_TRUE(prompts->fileChoices().empty()) << "no save dialog waits for a person";
    EXPECT_TRUE(prompts->asked().empty());
    saidOnceWhereFiled(GetLanguageText(labels::kTextUnattendedChooser).arg(QStringLiteral("*.plt (*.plt)")));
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
        // The complete reason with its values filled in. For copies.vpj these are 2, the line on
        // which ":#copies5x;" stands, and "5x", the part that is no number.
        QString reason;
    } cases[] = {
        {"copies.vpj",
         {":#layoutfile plate.bxf;", ":#copies5x;", ":#print;", ":#eof;"},
         GetLanguageText(labels::kTextAutoJobNotANumber).arg(2).arg(QStringLiteral("5x"))},
        {"layout.vpj",
         {":#layoutfile nothere.bxf;", ":#print;", ":#eof;"},
         GetLanguageText(labels::kTextAutoJobLayoutNotLoaded).arg(QStringLiteral("nothere.bxf"))},
    };
    logic.ToggleFolderWatch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        writeJob(name, c.lines);
        logic.TimerStep();
        // Clears away a file that was left in place, so that the next case's step cannot pick it
        // up again.
        QFile::remove(watched(name));
        EXPECT_TRUE(prompts->asked().empty());
        // The list is not emptied between the cases, so this also holds for the cases before.
        EXPECT_TRUE(printed.empty());
        EXPECT_TRUE(AutoJobProcessor->StatusLines().filter(QStringLiteral("FEHLER! ")).isEmpty())
            << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
        saidOnceWhereFiled(c.reason);
    }
}

TEST_F(AutoJobUnattendedTest, TheWatcherLeavesTheManualWindowsTemplates) {
    ProgramOptions->AutoJobManualFile = QStringLiteral("Standard"); // opened with ".vpj" added
    // Each job's text is its own file name, so the printed rows tell which files ran.
    for (const char* name : {"Standard.vpj", "Other.vpj", "x.vpj"})
        writeJob(QString::fromLatin1(name), job(QString::fromLatin1(name)));
    labels::AutoJobManualLogic manual;
    manual.FormShow();
    // The answer has to be laid ready before the choice is made. From then on two names are held
    // back: the standard job from the options and the file chosen here.
    prompts->answerFile(watched(QStringLiteral("Other.vpj")));
    manual.ChooseJobFile();
    ASSERT_EQ(manual.JobFileNameLabel, QStringLiteral("Other.vpj"));

    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    // One step is enough for x.vpj; the second shows that neither template is taken once no other
    // job is left.
    logic.TimerStep();
    EXPECT_EQ(printedRows(), QStringList{"x.vpj"});
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("Standard.vpj"))));
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("Other.vpj"))));
    EXPECT_TRUE(timerActive);

    // The manual page back on the standard job: the other file is an ordinary job again.
    manual.ResetManualEntry();
    logic.TimerStep();
    // The first step prints the released file, and the second would take the standard job if it
    // were no longer held back. The printouts add up over the whole test, so x.vpj is still first
    // in the list.
    logic.TimerStep();
    EXPECT_EQ(printedRows(), (QStringList{"x.vpj", "Other.vpj"}));
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("Standard.vpj"))));
}

TEST_F(AutoJobUnattendedTest, AByteOrderMarkMeansUtf8AndUtf8WithoutItIsNamedInAWarning) {
    const struct {
        const char* name;
        QByteArray mark;
        QByteArray text;
        // The row as it reads after decoding. Without a mark the bytes are read as Windows-1252:
        // "Ä" in UTF-8 is C3 84, which comes out as the two characters "Ã„".
        QString row;
        // Expected only where bytes above 7F form valid UTF-8. In ansi.vpj C4 would have to be
        // followed by a continuation byte, but D6 is none; ascii.vpj has no such bytes and reads
        // the same either way.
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
        // Written as raw bytes, since the encoding itself is under test. The mark has to be the
        // very first thing in the file.
        f.write(c.mark + ":#layoutfile plate.bxf;\r\n:#textdata;\r\n" + c.text +
                "\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n");
        f.close();
        // Printouts and status lines are both emptied, so that the counts below belong to this
        // file alone.
        printed.clear();
        AutoJobProcessor->ClearStatusLines();
        ASSERT_EQ(run(name), TAutoJobProcess::Outcome::Done);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].rows.value(0), c.row);
        EXPECT_EQ(statusCount(GetLanguageText(kTextLooksUtf8).arg(name)), c.warned ? 1 : 0);
    }
}

// The reason file says what already happened and what stopped the file: how
// much printed before it, and what would have asked a person.
TEST_F(AutoJobUnattendedTest, AReasonSaysWhatPrintedAndWhatStoppedTheFile) {
    // Not only a folder but also the start of a file name: the time stamp and a space, to which
    // the job's name is added.
    const QString errorFolder = ProgramOptions->DirAutoJob + QStringLiteral("/Error/05-03-2026 14-07 ");
    const struct {
        const char* name;
        QStringList lines;
        bool asks;              // the output would ask for a file
        QString stopped, after; // the reason's start and end
    } cases[] = {
        {"three.vpj",
         job(QStringLiteral("e1")).mid(0, 5) +
             job(QStringLiteral("e2"))
                 .mid(0, 5)
                 .replaceInStrings(QStringLiteral("plate.bxf"), QStringLiteral("nothere.bxf")) +
             job(QStringLiteral("e3")),
         false, GetLanguageText(labels::kTextAutoJobLayoutNotLoaded).arg(QStringLiteral("nothere.bxf")),
         GetLanguageText(labels::kTextAutoJobPrintedBefore).arg(1).arg(3).arg(1)},
        {"marker.vpj",
         {":#layoutfile plate.bxf;", "", ":#textdata;", "m", ":#enddata;", "", ":#print;", ":#eof;"},
         true,
         GetLanguageText(labels::kTextAutoJobOutputFailed).arg(7),
         GetLanguageText(labels::kTextUnattendedChooser).arg(QStringLiteral("*.plt (*.plt)"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // The flag is copied because the processor stores the hook beyond this statement; the hook
        // is replaced further down, before next.vpj runs.
        AutoJobProcessor->hooks().runOutput = [this, asks = c.asks] {
            return asks ? askingOutput() : record();
        };
        // The previous case ended by printing next.vpj, which must not count here.
        printed.clear();
        writeJob(name, c.lines);
        AutoJobWindowLogic logic(fakeTimer());
        logic.ToggleFolderWatch();
        logic.TimerStep();
        // In three.vpj the missing layout of the second part stops the whole file, so e3 is not
        // printed although its own part is in order.
        EXPECT_EQ(printedRows(), c.asks ? QStringList() : QStringList{"e1"});
        // Only the last suffix is dropped: three.vpj gives "05-03-2026 14-07 three.reason.txt".
        QFile reason(errorFolder + QFileInfo(name).completeBaseName() + QStringLiteral(".reason.txt"));
        ASSERT_TRUE(reason.open(QIODevice::ReadOnly));
        const QString said = QString::fromUtf8(reason.readAll());
        EXPECT_TRUE(said.startsWith(name + QStringLiteral(": ") + c.stopped + QStringLiteral(" – ")))
            << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral(" – ") + c.after + u'\n')) << said.toStdString();
        // The next file empties the status list; the reason file keeps the cause.
        AutoJobProcessor->hooks().runOutput = [this] { return record(); };
        writeJob(QStringLiteral("next.vpj"), job(QStringLiteral("next")));
        logic.TimerStep();
        EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("next.vpj"))));
    }
    EXPECT_TRUE(prompts->fileChoices().empty());
}

// Unattended, a layout whose printer is not installed fails rather than sending
// its labels to whatever printer is current; a person at the screen gets the
// message and the print.
TEST_F(AutoJobUnattendedTest, ALayoutWhosePrinterIsMissingFailsUnattended) {
    CurrentJob->Clear();
    // The printer's name is set on the plate before saving, so that the layout file carries it and
    // the job meets it on loading.
    CurrentJob->PrinterName = QStringLiteral("Etiketten");
    saveLayout(ProgramOptions->DirJobs + QStringLiteral("/labels.bxf"));
    const QStringList lines{
        ":#layoutfile labels.bxf;", ":#textdata;", "x", ":#enddata;", ":#print;", ":#eof;"};
    writeJob(QStringLiteral("p.vpj"), lines);
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    EXPECT_TRUE(printed.empty());
    const QString reason = GetLanguageText(labels::kTextAutoJobPrinterMissing)
                               .arg(QStringLiteral("Etiketten"), QStringLiteral("labels.bxf"));
    EXPECT_EQ(AutoJobProcessor->LastFailure(), QStringLiteral("p.vpj: ") + reason);
    EXPECT_TRUE(
        QFileInfo::exists(ProgramOptions->DirAutoJob + QStringLiteral("/Error/05-03-2026 14-07 p.vpj")));
    EXPECT_TRUE(prompts->asked().empty());

    // The first attempt moved the file to "Error", so the same job has to be written again.
    writeJob(QStringLiteral("p.vpj"), lines);
    EXPECT_EQ(run(QStringLiteral("p.vpj"), true), TAutoJobProcess::Outcome::Done);
    EXPECT_EQ(printed.size(), 1u);
    int told = 0;
    // Counts only this one message, since the run may ask other things too. The list was empty
    // just before, so whatever is in it comes from this run.
    for (const auto& asked : prompts->asked())
        told += asked.text == GetLanguageText(56107);
    EXPECT_EQ(told, 1);
}

} // namespace
