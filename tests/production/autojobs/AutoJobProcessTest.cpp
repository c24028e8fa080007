// The auto-job processor: the keyword lines of ".vpj" files, the cells they
// leave in the text table, the layout names it accepts, the archive step and
// the entry reader of the editor.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "AutoJobFixture.h"
#include "core/CodePage.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "texttable/TextTable.h"

namespace {

using autojobtest::AutoJobFixture;
using Outcome = TAutoJobProcess::Outcome;

// A file that cannot be opened gives the same empty array as an empty file. A check that some text
// is absent would therefore pass without a file, which is why the ini test first asserts that
// SaveOptions() succeeded.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// It adds nothing to the shared fixture and only gives these tests a suite name of their own.
class AutoJobProcessTest : public AutoJobFixture {};

// A bare name is looked up in ProgramOptions->DirJobs, so the tests that use this line rely on the
// fixture having a plate.bxf there.
const QString kLayout = QStringLiteral(":#layoutfile plate.bxf;");

// Each case writes one job file, runs it to the end and compares the text table that each output
// saw. The processor and ProgramOptions outlive a case, so the loop sets the separator, the
// scanned text and the scan mode again before each run.
TEST_F(AutoJobProcessTest, KeywordLinesLeaveTheseCells) {
    struct Case {
        const char* name;
        QStringList lines;
        // The outer vector has one element for each output, the inner list one string for each
        // table row, its cells joined by "|". Empty cells at the end do not show: "A|B|" is
        // expected as "A|B". In the ":#?" case the text data gives the rows x, blank and y, and
        // the two values p and ":#?q" of the extended block are dealt out in turn, which makes
        // "x|p", "|:#?q" and "y|p".
        std::vector<QStringList> prints; // the rows each output saw
        // The expected count is one more than the highest column written: column 3 gives 4, column
        // 9 gives 10. It is compared with the last output only.
        int32_t columns = 0;             // 0: not checked
        // Outside scan mode the text takes the place of @SCAN in text data, so "xyz" turns
        // "A@SCANB" into "AxyzB". In scan mode it is split at "#" into a row of its own, so
        // "s1#s2" becomes "s1|s2" ahead of the data.
        QString scanned;
        bool scanMode = false;
    } cases[] = {
        {"blanks before the keyword count, capitals do not",
         {kLayout, ":#textdata;", "a", ":#enddata;", "  :#print;", ":#PRINT;", ":#eof;"},
         {{"a"}}},
        {"only a line exactly :#eof; ends the file",
         {kLayout, ":#textdata;", "a", ":#enddata;", ":#eof", ":#eof; ", ":#print;", ":#eof;", ":#print;"},
         {{"a"}}},
        {"one-character separator",
         {kLayout, ":#separator|;", ":#textdata;", "A|B|C", "A|B|", ":#enddata;", ":#print;", ":#eof;"},
         {{"A|B|C", "A|B"}}},
        {"two TABs as separator",
         {kLayout, ":#separator\t\t;", ":#textdata;", "A\t\tB", ":#enddata;", ":#print;", ":#eof;"},
         {{"A|B"}}},
        {"the default separator",
         {kLayout, ":#textdata;", "A | B", ":#enddata;", ":#print;", ":#eof;"},
         {{"A|B"}}},
        {"an empty separator keeps the line whole",
         {kLayout, ":#separator;", ":#textdata;", "A | B", ":#enddata;", ":#print;", ":#eof;"},
         {{"A | B"}}},
        {":#? lines are skipped in text data, data in an extended block",
         {kLayout, ":#textdata;", "x", "note :#? here", "", "y", ":#enddata;", ":#exttextCol2;", "p", ":#?q",
          ":#enddata;", ":#print;", ":#eof;"},
         {{"x|p", "|:#?q", "y|p"}}},
        {"the column order wins over the block's own list",
         {kLayout, ":#separator|;", ":#mcolorder3,1;", ":#exttextCol2;", "x|y", "z", ":#enddata;", ":#print;",
          ":#eof;"},
         {{"y||x", "||z"}},
         4},
        {"later rows repeat the listed columns",
         {kLayout, ":#textdata;", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":#enddata;", ":#exttextCol2;",
          "a", "b", "c", ":#enddata;", ":#print;", ":#eof;"},
         {{"1|a", "2|b", "3|c", "4|a", "5|b", "6|c", "7|a", "8|b", "9|c"}}},
        {"an extended block widens the table",
         {kLayout, ":#exttextCol9;", "w", ":#enddata;", ":#print;", ":#eof;"},
         {{"||||||||w"}},
         10},
        {"@SCAN in text data only",
         {kLayout, ":#textdata;", "A@SCANB", ":#enddata;", ":#exttextCol2;", "@SCAN", ":#enddata;",
          ":#print;", ":#eof;"},
         {{"AxyzB|@SCAN"}},
         0,
         "xyz"},
        {"scan mode adds the scanned row first",
         {kLayout, ":#textdata;", "d", ":#enddata;", ":#print;", ":#eof;"},
         {{"s1|s2", "d"}},
         0,
         "s1#s2",
         true},
        {"copies and a second entry",
         {kLayout, ":#copies3;", ":#textdata;", "a", ":#enddata;", ":#print;", ":#nextlabel;", kLayout,
          ":#textdata;", "b", ":#enddata;", ":#print;", ":#eof;"},
         {{"a"}, {"b"}}},
        {"a file without its end line ends at its end, an open block too",
         {kLayout, ":#textdata;", "a", ":#enddata;", ":#print;", ":#textdata;", "b"},
         {{"a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printed.clear();
        // A ":#separator" line changes DivString beyond the end of its run, so without this reset
        // the cases that rely on the default separator would split by that of an earlier case.
        ProgramOptions->DivString = QStringLiteral(" | ");
        AutoJobProcessor->ScannedText = c.scanned;
        AutoJobProcessor->ScanMode = c.scanMode;
        writeJob(QStringLiteral("case.vpj"), c.lines);
        EXPECT_EQ(run(QStringLiteral("case.vpj")), Outcome::Done);
        // This has to be an ASSERT: the loop below indexes c.prints by the position in printed,
        // and printed.back() needs at least one output.
        ASSERT_EQ(printed.size(), c.prints.size());
        for (size_t i = 0; i < printed.size(); ++i)
            EXPECT_EQ(printed[i].rows, c.prints[i]) << "output " << i;
        if (c.columns) EXPECT_EQ(printed.back().columns, c.columns);
        // Every way out leaves single copies and no scanned text.
        EXPECT_EQ(ProgramOptions->Copies, 1);
        EXPECT_TRUE(AutoJobProcessor->ScannedText.isEmpty());
    }
    AutoJobProcessor->ScanMode = false;
}

// The whole list is compared, so both the wording and the order of the status lines count here.
// The number of labels stays 1 with four copies, because the copies are reported on a line of
// their own.
TEST_F(AutoJobProcessTest, StatusLinesOfARunAndTheOptionsDuringIt) {
    ProgramOptions->SaveJobOnPrinting = false;
    writeJob(QStringLiteral("s.vpj"),
             {kLayout, ":#copies4;", ":#textdata;", "a", ":#enddata;", ":#print;", ":#eof;"});
    ASSERT_EQ(run(QStringLiteral("s.vpj")), Outcome::Done);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].copies, 4);
    EXPECT_EQ(AutoJobProcessor->StatusLines(),
              (QStringList{"Verwendetes Layout: plate.bxf", "Anzahl Kopien: 4",
                           "Anzahl gedruckter Etiketten: 1", "Druck beendet!"}));
    EXPECT_EQ(AutoJobProcessor->Preview().size(), QSize(69, 69));

    // The file ends inside an open text block. The run still counts as Done and only adds the
    // warning as its last line; the row "a" reaches no output.
    writeJob(QStringLiteral("w.vpj"), {kLayout, ":#textdata;", "a"});
    AutoJobProcessor->ClearStatusLines();
    ASSERT_EQ(run(QStringLiteral("w.vpj")), Outcome::Done);
    EXPECT_EQ(AutoJobProcessor->StatusLines().last(),
              QStringLiteral("Warnung: Dateiende ohne \":#eof;\" erreicht"));
}

TEST_F(AutoJobProcessTest, TheSeparatorStaysButIsNotWrittenToTheIni) {
    // The ini file is written before the run, so the last check reads a file that exists and can
    // only find the new separator if the run itself stored it.
    ASSERT_TRUE(ProgramOptions->SaveOptions());
    // The last semicolon closes the keyword line and the one before it is the value, so the
    // separator becomes ";".
    writeJob(QStringLiteral("sep.vpj"), {kLayout, ":#separator;;", ":#eof;"});
    ASSERT_EQ(run(QStringLiteral("sep.vpj")), Outcome::Done);
    EXPECT_EQ(ProgramOptions->DivString, QStringLiteral(";"));
    EXPECT_FALSE(
        core::fromCp1252(readAll(ProgramOptions->MainIniPath())).contains(QStringLiteral("DIVSTRING=;")));
}

// A name may be bare, which means the layout folder, or a full path with either kind of slash.
// Relative names with a folder part are refused, even "../jobs/plate.bxf", whose file name is that
// of a real layout. Every refused name must stop the job before any output.
TEST_F(AutoJobProcessTest, LayoutNames) {
    const QString outside = folder + QStringLiteral("/my jobs/full plate.bxf");
    saveLayout(outside);
    QFile damaged(ProgramOptions->DirJobs + QStringLiteral("/damaged.bxf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The file exists and can be opened but holds no layout, which separates a failed read from
    // the missing file of the case before it.
    damaged.write(QByteArray(300, 'x'));
    damaged.close();
    QString backslashed = outside;
    backslashed.replace(u'/', u'\\');
    struct Case {
        QString name;
        QString loaded; // empty: the file stops
        uint32_t message = 0;
    } cases[] = {
        {"plate.bxf", ProgramOptions->DirJobs + QStringLiteral("/plate.bxf")},
        {outside, outside},
        {backslashed, outside},
        {"..\\plate.bxf", QString(), labels::kTextAutoJobBadLayoutName},
        {"../jobs/plate.bxf", QString(), labels::kTextAutoJobBadLayoutName},
        {"sub/plate.bxf", QString(), labels::kTextAutoJobBadLayoutName},
        {"missing.bxf", QString(), labels::kTextAutoJobLayoutNotLoaded},
        {"damaged.bxf", QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        printed.clear();
        prompts->clear();
        // The job has no ":#copies" line, so a 7 left standing would show that the run did not put
        // the copies back to 1. This is checked for the files that stop as well as for those that
        // print.
        ProgramOptions->Copies = 7;
        writeJob(QStringLiteral("l.vpj"),
                 {":#layoutfile " + c.name + ";", ":#textdata;", "a", ":#enddata;", ":#print;", ":#eof;"});
        const Outcome outcome = run(QStringLiteral("l.vpj"), false);
        EXPECT_EQ(ProgramOptions->Copies, 1);
        if (!c.loaded.isEmpty()) {
            EXPECT_EQ(outcome, Outcome::Done);
            EXPECT_EQ(printed.size(), 1u);
            EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("l.vpj"))));
            continue;
        }
        EXPECT_EQ(outcome, Outcome::Failed);
        EXPECT_TRUE(printed.empty()) << "never printed as an empty job";
        // Unattended, nothing is asked: the file goes to "Error" and the reader's message to the list.
        EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("l.vpj"))));
        EXPECT_TRUE(prompts->asked().empty());
        // A layout that may not or cannot be read is said once, where the job is filed, with its reason.
        const QString summary = GetLanguageText(labels::kTextAutoJobFailedSummary).section(u'%', 0, 0);
        // The list gathers the status lines that name the layout, leaving out the summary of
        // failed jobs, which may repeat the reason. Exactly one line may remain, and it must be
        // the one that tells of the move to "Error".
        QStringList saying;
        for (const QString& line : AutoJobProcessor->StatusLines())
            if (line.contains(c.name) && !line.startsWith(summary)) saying << line;
        EXPECT_EQ(saying.size(), 1) << saying.join(u'\n').toStdString();
        // section(u'%', 0, 0) keeps the text before the first placeholder, so "Moved %1 to" would
        // give "Moved ". The check then holds whatever values are filled in and whatever language
        // is loaded.
        const QString filed = GetLanguageText(labels::kTextAutoJobMovedToError).section(u'%', 0, 0);
        EXPECT_TRUE(saying.join(u'\n').startsWith(filed)) << saying.join(u'\n').toStdString();
        EXPECT_TRUE(AutoJobProcessor->StatusLines().filter(QStringLiteral("FEHLER! ")).isEmpty());
        // For the missing layout the full message is expected, with the layout name and the
        // system's text for ENOENT. The other cases are compared only up to the first placeholder
        // of their message.
        const QString said = c.message == labels::kTextAutoJobLayoutNotLoaded
                                 ? GetLanguageText(c.message).arg(c.name) + QStringLiteral(" – ") +
                                       language::systemErrorText(ENOENT)
                                 : GetLanguageText(c.message).section(u'%', 0, 0);
        EXPECT_TRUE(saying.join(u'\n').contains(said)) << saying.join(u'\n').toStdString();
    }
    // Five of the eight names fail, and every one was written as l.vpj, so five files here also
    // show that a later failure does not replace an earlier one of the same name. The filter
    // leaves out the reason files that are filed beside the jobs.
    EXPECT_EQ(QDir(ProgramOptions->DirAutoJob + QStringLiteral("/Error"))
                  .entryList({QStringLiteral("*.vpj")}, QDir::Files)
                  .size(),
              5);
}

// The three files hold digits followed by a letter, a column list with a letter in it, and column
// 0, which is refused because columns count from 1. Each has a ":#print;" after the bad line, so
// an empty printed list shows that the run stopped there and did not just skip the line.
TEST_F(AutoJobProcessTest, ABadNumberStopsTheFileWhereItIs) {
    for (const QStringList& lines :
         {QStringList{kLayout, ":#copies5x;", ":#print;", ":#eof;"},
          QStringList{kLayout, ":#exttextCol2,b;", "v", ":#enddata;", ":#print;", ":#eof;"},
          QStringList{kLayout, ":#exttextCol0;", "v", ":#enddata;", ":#print;", ":#eof;"}}) {
        // A person at the manual window sees a box and keeps the file; the
        // unattended route asks nothing and files it under "Error".
        for (const bool attended : {true, false}) {
            SCOPED_TRACE(lines[1].toStdString() + (attended ? " attended" : " unattended"));
            printed.clear();
            prompts->clear();
            // Any text will do: it only has to be gone after the run, to show that a failed run
            // drops the scanned text just as a completed one does.
            AutoJobProcessor->ScannedText = QStringLiteral("kept?");
            // The file is written anew in each pass, because the unattended run moves it out of
            // the watched folder.
            writeJob(QStringLiteral("n.vpj"), lines);
            EXPECT_EQ(run(QStringLiteral("n.vpj"), attended), Outcome::Failed);
            EXPECT_TRUE(printed.empty());
            // One comparison covers both routes: the file must still be there when attended and
            // must be gone when not.
            EXPECT_EQ(QFileInfo::exists(watched(QStringLiteral("n.vpj"))), attended);
            EXPECT_FALSE(QFileInfo::exists(archived(QString())));
            if (attended) {
                ASSERT_FALSE(prompts->asked().empty());
                EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Error);
            } else {
                EXPECT_TRUE(prompts->asked().empty());
                EXPECT_TRUE(AutoJobProcessor->LastFailure().startsWith(
                    "n.vpj: " + GetLanguageText(labels::kTextAutoJobNotANumber).section(u'%', 0, 0)))
                    << AutoJobProcessor->LastFailure().toStdString();
            }
            EXPECT_EQ(ProgramOptions->Copies, 1);
            EXPECT_TRUE(AutoJobProcessor->ScannedText.isEmpty());
        }
    }
}

// The same file is run twice without being written again. This works only because the attended run
// leaves a failed file in place; the unattended run then files it under "Error".
TEST_F(AutoJobProcessTest, AnOutputThatDidNotCompleteIsNotFiledAsPrinted) {
    outputCompletes = false;
    writeJob(QStringLiteral("o.vpj"), {kLayout, ":#textdata;", "a", ":#enddata;", ":#print;", ":#eof;"});
    EXPECT_EQ(run(QStringLiteral("o.vpj"), true), Outcome::Failed);
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("o.vpj"))));
    EXPECT_FALSE(AutoJobProcessor->StatusLines().contains(QStringLiteral("Druck beendet!")));
    EXPECT_EQ(run(QStringLiteral("o.vpj"), false), Outcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("o.vpj"))));
    EXPECT_FALSE(QFileInfo::exists(archived(QString())));
    EXPECT_TRUE(QFileInfo::exists(ProgramOptions->DirAutoJob + QStringLiteral("/Error/05-03-2026 14-07 o.vpj")));
    // The failure text carries the line of the output that failed: ":#print;" is the fifth line of
    // this job, hence the 5.
    EXPECT_EQ(AutoJobProcessor->LastFailure(),
              "o.vpj: " + GetLanguageText(labels::kTextAutoJobOutputFailed).arg(5));
}

TEST_F(AutoJobProcessTest, ArchiveNamesJobAndProtocol) {
    ProgramOptions->AutoJobCreateJobFile = true;
    ProgramOptions->AutoJobCreateProtocolFile = true;
    const QStringList twoEntries{kLayout, ":#textdata;", "a", ":#enddata;", ":#print;", ":#nextlabel;",
                                 kLayout, ":#textdata;", "b", ":#enddata;", ":#print;", ":#eof;"};
    writeJob(QStringLiteral("two.vpj"), twoEntries);
    ASSERT_EQ(run(QStringLiteral("two.vpj"), false), Outcome::Done);
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("two.vpj"))));
    EXPECT_TRUE(QFileInfo::exists(archived(QStringLiteral("05-03-2026 14-07 two.vpj"))));
    EXPECT_TRUE(QFileInfo::exists(archived(QStringLiteral("05-03-2026 14-07 plate.bxf"))));
    const QString protocol = core::fromCp1252(readAll(archived(QStringLiteral("05-03-2026 14-07Protokol"))));
    // Both entries of the file go into one protocol, so the layout line appears twice in it. The
    // "\r\n" in the searched text also pins the line ends.
    EXPECT_EQ(protocol.count(QStringLiteral("Verwendetes Layout: plate.bxf\r\n")), 2)
        << protocol.toStdString();
    EXPECT_TRUE(protocol.endsWith(QStringLiteral("Druck beendet!\r\n")));

    AutoJobProcessor->ClearStatusLines();
    // The same name within the same minute gets a number; a file ending in
    // ":#nextlabel;" still leaves the folder.
    writeJob(QStringLiteral("two.vpj"),
             {kLayout, ":#textdata;", "a", ":#enddata;", ":#print;", ":#nextlabel;", ":#eof;"});
    ASSERT_EQ(run(QStringLiteral("two.vpj"), false), Outcome::Done);
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("two.vpj"))));
    EXPECT_TRUE(QFileInfo::exists(archived(QStringLiteral("05-03-2026 14-07 two (2).vpj"))));
    // Nor do its saved job and protocol write over those of the first file.
    EXPECT_TRUE(QFileInfo::exists(archived(QStringLiteral("05-03-2026 14-07 plate (2).bxf"))));
    // The first protocol must still count two layout lines after the second file has run. The
    // numbered one holds a single line, as its file had just one entry with a layout.
    EXPECT_EQ(core::fromCp1252(readAll(archived(QStringLiteral("05-03-2026 14-07Protokol"))))
                  .count(QStringLiteral("Verwendetes Layout: plate.bxf\r\n")),
              2);
    EXPECT_EQ(core::fromCp1252(readAll(archived(QStringLiteral("05-03-2026 14-07Protokol (2)"))))
                  .count(QStringLiteral("Verwendetes Layout: plate.bxf\r\n")),
              1);
    // The first file printed plate.bxf in two entries and the second file in one. The entries of
    // one file share a saved job, so two files leave two names and never a third.
    EXPECT_FALSE(QFileInfo::exists(archived(QStringLiteral("05-03-2026 14-07 plate (3).bxf"))));

    // Without archiving nothing moves.
    writeJob(QStringLiteral("keep.vpj"), twoEntries);
    ASSERT_EQ(run(QStringLiteral("keep.vpj"), true), Outcome::Done);
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("keep.vpj"))));
}

// Printed, it cannot be filed now: its filing is pending, said once, and it never runs again.
TEST_F(AutoJobProcessTest, AFileThatCannotMoveIsNotRunAgain) {
    writeJob(QStringLiteral("stuck.vpj"), {kLayout, ":#print;", ":#eof;"});
    // A folder in the archive's place makes the move fail.
    QFile blocker(ProgramOptions->DirAutoJob + QStringLiteral("/Printed"));
    // An ordinary file takes the name of the archive folder, so no path below it can be created.
    // The system answers ENOTDIR, which is the reason expected in the status line further down.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This shows that the job can be found before the run; the empty answer after it then comes
    // from the run and not from a name that was never accepted.
    EXPECT_EQ(AutoJobProcessor->FindFirstJobFile(), QStringLiteral("stuck.vpj"));
    ASSERT_EQ(run(QStringLiteral("stuck.vpj"), false), Outcome::FilingPending);
    // It stays under the hidden name it was taken to, which no look takes as a job.
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("stuck.vpj"))));
    EXPECT_EQ(takenNames().size(), 1);
    EXPECT_TRUE(AutoJobProcessor->FindFirstJobFile().isEmpty());
    // A filing pending stands on top, as long as it lasts.
    EXPECT_EQ(AutoJobProcessor->StatusLines().first(),
              GetLanguageText(labels::kTextAutoJobFilingPending)
                  .arg(QStringLiteral("stuck.vpj"), QStringLiteral("Printed"),
                       language::systemErrorText(ENOTDIR), takenNames().value(0)));
    // The labels did come out, so a filing that is still pending must not count as a failed job.
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
}

TEST_F(AutoJobProcessTest, SaveOnPrintingWritesOnlyLayoutsOfTheLayoutFolder) {
    const QString inside = ProgramOptions->DirJobs + QStringLiteral("/plate.bxf");
    const QString outside = folder + QStringLiteral("/elsewhere/plate.bxf");
    saveLayout(outside);
    // A modification time far in the past shows whether the run wrote the layout: any save moves
    // it, so the contents need not be compared.
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    ProgramOptions->SaveJobOnPrinting = true;
    ProgramOptions->SaveBackup = false;
    // The outside layout has to come last, because the check after the loop expects the last
    // status line to end with its path.
    for (const QString& layout : {inside, outside}) {
        SCOPED_TRACE(layout.toStdString());
        printed.clear();
        QFile file(layout);
        // setFileTime needs an open file, and WriteOnly alone would empty the layout. ReadWrite
        // keeps its contents.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        const QString name = layout == inside ? QStringLiteral("plate.bxf") : layout;
        writeJob(QStringLiteral("p.vpj"),
                 {":#layoutfile " + name + ";", ":#textdata;", "a", ":#enddata;", ":#print;", ":#eof;"});
        ASSERT_EQ(run(QStringLiteral("p.vpj")), Outcome::Done);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_FALSE(printed[0].saveOnPrinting) << "off while the output runs";
        EXPECT_TRUE(ProgramOptions->SaveJobOnPrinting);
        // The time must have changed for the layout in the folder and must be untouched for the
        // one outside, so the comparison fails on a missing save as well as on an unwanted one.
        EXPECT_EQ(QFileInfo(layout).lastModified() != old, layout == inside);
        EXPECT_TRUE(TextList->isEmpty());
    }
    EXPECT_TRUE(AutoJobProcessor->StatusLines().last().endsWith(outside));
}

TEST_F(AutoJobProcessTest, ASecondFileWaitsForTheFirst) {
    writeJob(QStringLiteral("first.vpj"), {kLayout, ":#print;", ":#eof;"});
    writeJob(QStringLiteral("second.vpj"), {kLayout, ":#print;", ":#eof;"});
    Outcome inner = Outcome::Done;
    // The hook starts the second job from within the output of the first, which is the only moment
    // when one run is certain to be under way. The inner call must return Busy at once, without
    // printing or moving its file.
    duringOutput = [&] {
        duringOutput = nullptr;
        AutoJobProcessor->JobFileName = QStringLiteral("second.vpj");
        inner = AutoJobProcessor->RunJobFile(false);
        // Both runs share JobFileName, so the outer name is put back before the first run goes on
        // to file its job.
        AutoJobProcessor->JobFileName = QStringLiteral("first.vpj");
    };
    EXPECT_EQ(run(QStringLiteral("first.vpj"), false), Outcome::Done);
    EXPECT_EQ(inner, Outcome::Busy);
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("second.vpj"))));
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("first.vpj"))));
}

// Writes each UTF-16 unit up to the closing zero as two bytes and adds no byte order mark; a case
// that wants one has it in its text. A ":" (0x3A) becomes 00 3A in big-endian order and 3A 00
// otherwise.
QByteArray utf16(const char16_t* text, bool bigEndian) {
    QByteArray bytes;
    for (const char16_t* c = text; *c; ++c) {
        const char high = char(*c >> 8), low = char(*c & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// Where a file ends, as the run reads it (the serial line's framing asks the same rule).
TEST(AutoJobFileStateTest, AnEndLineCountsOnlyOutsideADataBlock) {
    using State = labels::AutoJobFileState;
    // The second and third cases are the first one cut after the ":#eof;" that stands as a data
    // row. The head looks finished but leaves its block open, and the tail starts with a row and a
    // block end that nothing opened. Only the two together are Complete. A mark before a later
    // ":#eof;" is skipped when the file itself begins with one; otherwise its bytes are ordinary
    // characters and the line is no end line.
    const struct {
        const char* name;
        QByteArray bytes;
        State state;
    } cases[] = {
        {"end line as a row", ":#layoutfile plate.bxf;\r\n:#textdata;\r\n:#eof;\r\nrow 2\r\n:#enddata;\r\n"
                              ":#print;\r\n:#eof;\r\n",
         State::Complete},
        {"its head", ":#layoutfile plate.bxf;\r\n:#textdata;\r\n:#eof;\r\n", State::OpenBlock},
        {"its tail", "row 2\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n", State::BeginsInBlock},
        {"a second block end", ":#textdata;\nx\n:#enddata;\n:#enddata;\n:#print;\n:#eof;\n", State::Complete},
        {"extended block", ":#exttextCol1;\n:#eof;\n:#enddata;\n:#print;\n:#eof;", State::Complete},
        {"mark, no line end", "\xEF\xBB\xBF:#eof;", State::Complete},
        {"UTF-8, a mark on a line", "\xEF\xBB\xBF:#print;\n\xEF\xBB\xBF:#eof;\n", State::Complete},
        {"8-bit, a mark on a line", ":#print;\n\xEF\xBB\xBF:#eof;\n", State::Incomplete},
        {"a lone CR ends no line", ":#print;\r:#eof;\r\n", State::Incomplete},
        {"end line with a blank", ":#print;\r\n:#eof; \r\n", State::Incomplete},
        // UTF-16 is told by its own end line: whole at once, else it may still be written.
        {"UTF-16 with its mark", utf16(u"\uFEFF:#print;\r\n:#eof;\r\n", false), State::Utf16},
        {"UTF-16 big-endian", utf16(u":#print;\r\n:#eof;\r\n", true), State::Utf16},
        {"UTF-16 cut", utf16(u"\uFEFF:#print;\r\n:#eo", false), State::Foreign},
        {"zero bytes", QByteArray(64, '\0'), State::Foreign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labels::examineAutoJobBytes(c.bytes), c.state);
    }
}

TEST_F(AutoJobProcessTest, AMissingFileDoesNothing) {
    EXPECT_FALSE(AutoJobProcessor->ProcessJobFile(false));
    // The name leads out of the watched folder. It is turned down as quietly as a file that is not
    // there: no output and no status line.
    AutoJobProcessor->JobFileName = QStringLiteral("../outside.vpj");
    EXPECT_FALSE(AutoJobProcessor->ProcessJobFile(false));
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(AutoJobProcessor->StatusLines().isEmpty());
}

// The editor's reader is looser than the run. A line that merely contains ":#eof" ends the file,
// so four.bxf is never reached and the count stays at 3, while the run accepts only a line that is
// exactly ":#eof;".
TEST_F(AutoJobProcessTest, EntryReaderOfTheEditor) {
    const QString path = writeJob(QStringLiteral("e.vpj"), {":#layoutfile one.bxf;",
                                                            ":#copies5;",
                                                            ":#textdata;",
                                                            "a",
                                                            ":#enddata;",
                                                            ":#print;",
                                                            ":#nextlabel;",
                                                            ":#layoutfile  two with blank.bxf;",
                                                            ":#copies7;",
                                                            ":#textdata;",
                                                            "b1",
                                                            ":#? kept",
                                                            "b2",
                                                            ":#enddata;",
                                                            ":#print;",
                                                            ":#nextlabel;",
                                                            ":#layoutfile three.bxf;",
                                                            ":#textdata;",
                                                            "c",
                                                            ":#enddata;",
                                                            ":#print;",
                                                            "x :#eof y",
                                                            ":#layoutfile four.bxf;",
                                                            ":#eof;"});
    AutoJobProcessor->JobFileName = path;
    EXPECT_EQ(AutoJobProcessor->CountJobEntries(), 3);
    QStringList lines;
    QString layout;
    // The -1 cannot be a real count, so the 3 checked below must have been set by ReadJobEntry.
    int32_t copies = 0, count = -1;
    // Entries are numbered from 1; this asks for the one after the first ":#nextlabel;".
    AutoJobProcessor->ReadJobEntry(2, lines, layout, copies, count);
    EXPECT_EQ(layout, QStringLiteral(" two with blank.bxf")) << "one blank after the keyword is dropped";
    EXPECT_EQ(copies, 7);
    // The ":#?" row is kept here, although a run leaves such rows out of the text data, so the
    // editor does not lose it.
    EXPECT_EQ(lines, (QStringList{"b1", ":#? kept", "b2"}));
    EXPECT_EQ(count, 3);
    // The list is emptied by the caller, so the check on the third entry holds whether the reader
    // replaces or appends lines.
    lines.clear();
    copies = 42;
    AutoJobProcessor->ReadJobEntry(3, lines, layout, copies, count);
    EXPECT_EQ(layout, QStringLiteral("three.bxf"));
    EXPECT_EQ(copies, 42) << "no copies line leaves the copies";
    EXPECT_EQ(lines, QStringList{"c"});
}

// GetScanVariable() takes no arguments and depends on shared state, so the flag for a real output
// is raised first and lowered again afterwards to keep it from reaching other tests.
TEST_F(AutoJobProcessTest, TheScanVariableReadsTheScannedText) {
    AutoJobProcessor->ScannedText = QStringLiteral("4711");
    RealOutputRunning = true;
    EXPECT_EQ(GetScanVariable(), QStringLiteral("4711"));
    RealOutputRunning = false;
}

} // namespace
