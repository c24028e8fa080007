// The manual auto-job window: the standard job rewritten with typed lines
// and run from its own file, scan sequences against the processor with an
// output that records each run, the refusals, and the scan window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "core/CodePage.h"
#include "production/autojobs/AutoJobManualDlg.h"
#include "production/autojobs/AutoJobManualLogic.h"
#include "production/autojobs/ReadScanDlg.h"
#include "language/LanguageText.h"
#include "platform/FolderFiles.h"
#include "support/TestFiles.h"
#include "texttable/TextTable.h"

namespace {

using labels::AutoJobManualLogic;
using Mode = AutoJobManualLogic::JobDataMode;

// Keys go the way the window gets them: to the focused field first, then up to the window.
void press(QWidget* widget, Qt::Key key, const QString& text = QString()) {
    // sendEvent delivers synchronously, so the event may live on the stack and its effects are
    // complete when this returns. A key the widget leaves unaccepted travels on to its parents. No
    // release event follows.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

// A scanner types its value and ends it with Enter.
void scanInto(QLineEdit* edit, const QString& value, Qt::Key enter = Qt::Key_Return) {
    // insert() adds at the cursor, so anything left in the field from an earlier scan would run
    // into this value. Callers may pass Key_Enter to cover the keypad's key as well as Return.
    edit->insert(value);
    press(edit, enter, QStringLiteral("\r"));
}

// A file that can't be opened gives the same empty array as an empty file, so a comparison proves
// something only where the expected bytes are not empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The layout line that opens a label entry in the jobs below. A rewrite has to carry it over
// unchanged, which is why the same constant stands in both the input and the expected lines.
const QString kLayout = QStringLiteral(":#layoutfile plate.bxf;");

TEST(RewriteStandardJob, CopiesAndDataBlocks) {
    // Each case gives the job's lines, the copies and column as typed text, and the typed rows.
    // With copies "5" and column "1", the first case keeps ":#copies2;" in the first entry, turns
    // ":#copies3;" into ":#copies5;", and replaces the contents of both blocks, whether they
    // opened with ":#textdata;" or ":#exttextCol2;".
    struct Case {
        const char* name;
        QStringList lines;
        QString copies;
        QString column;
        QStringList typed;
        // nullopt means the job could not be rewritten at all. That is a different result from a
        // list of lines, so a rewrite that returned an empty list would fail the case.
        std::optional<QStringList> expected;
    } cases[] = {
        {"two entries: only the last copies line takes the copies, every block the typed lines",
         {kLayout, ":#copies2;", ":#textdata;", "old", ":#enddata;", ":#print;", ":#nextlabel;", kLayout,
          ":#copies3;", ":#exttextCol2;", "x", "y", ":#enddata;", ":#print;", ":#eof;"},
         "5",
         "1",
         {"A", "B"},
         QStringList{kLayout, ":#copies2;", ":#exttextCol1;", "A", "B", ":#enddata;", ":#print;",
                     ":#nextlabel;", kLayout, ":#copies5;", ":#exttextCol1;", "A", "B", ":#enddata;",
                     ":#print;", ":#eof;"}},
        {"no copies line: it becomes the second line",
         {kLayout, ":#textdata;", "old", ":#enddata;", ":#print;", ":#eof;"},
         "4",
         "1",
         {"A"},
         QStringList{kLayout, ":#copies4;", ":#exttextCol1;", "A", ":#enddata;", ":#print;", ":#eof;"}},
        {"a copies line in the first line does not count",
         {":#copies9;", kLayout, ":#print;", ":#eof;"},
         "2",
         "1",
         {},
         QStringList{":#copies9;", ":#copies2;", kLayout, ":#print;", ":#eof;"}},
        {"typed lines for column 3; an empty memo leaves an empty block",
         {kLayout, ":#copies1;", ":#textdata;", "1", "2", "3", ":#enddata;", ":#print;", ":#eof;"},
         "1",
         "3",
         {"A", "B"},
         QStringList{kLayout, ":#copies1;", ":#exttextCol3;", "A", "B", ":#enddata;", ":#print;", ":#eof;"}},
        {"a block without its end line",
         {kLayout, ":#textdata;", "a", ":#print;", ":#eof;"},
         "1",
         "1",
         {"A"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares optional with optional, which covers both "is there a result" and the exact
        // lines with their order.
        EXPECT_EQ(labels::rewriteStandardJob(c.lines, c.copies, c.column, c.typed), c.expected);
    }
}

// Adds the manual window's logic, without any window, to the shared job fixture. Tests drive the
// logic directly and read the result from the runs recorded here, the base's printed labels and
// the recorded prompts.
class AutoJobManualTest : public autojobtest::AutoJobFixture {
  protected:
    void SetUp() override {
        AutoJobFixture::SetUp();
        // Each run records its file and the scanned content at the time of its output.
        duringOutput = [this] {
            // Gives entries such as "ORDER.vpj:4711". Both fields are read while the file is
            // running, since they may have changed by the time the test looks.
            runs << AutoJobProcessor->JobFileName + u':' + AutoJobProcessor->ScannedText;
        };
        // The hook reads the member on each call, so a test can switch watching on or off between
        // two scans without setting the hook again.
        logic.hooks().folderWatched = [this] { return watching; };
    }
    // A job whose output shows its name and the scanned content.
    void scanJob(const QString& name) {
        // "@SCAN" stands for the scanned content: a scan of "A#B" into job ORDER prints the row
        // "ORDER A#B". The name in the row tells which job produced a label.
        writeJob(name + QStringLiteral(".vpj"), {kLayout, ":#textdata;", name + QStringLiteral(" @SCAN"),
                                                 ":#enddata;", ":#print;", ":#eof;"});
    }

    // Its state lasts for the whole test, so a loop over cases has to set or reset the fields it
    // depends on.
    AutoJobManualLogic logic;
    QStringList runs;
    bool watching = false;
};

TEST_F(AutoJobManualTest, TheStandardJobIsRewrittenInPlaceAndRunFromThere) {
    const QString path =
        writeJob(QStringLiteral("standard.vpj"),
                 {kLayout, ":#copies2;", ":#textdata;", "old", ":#enddata;", ":#print;", ":#nextlabel;",
                  kLayout, ":#copies3;", ":#textdata;", "old", ":#enddata;", ":#print;", ":#eof;"});
    logic.JobFileNameLabel = QStringLiteral("standard"); // the name without its extension
    logic.AssignedTLCol = QStringLiteral("3");
    logic.ManualNoOfCopies = QStringLiteral("5");
    // The tab separates two cells, the ö checks the code page on writing and reading back, and the
    // final newline must not add a third, empty row.
    logic.TextMemo = QStringLiteral(u"A\tö\nB\n");
    ASSERT_TRUE(logic.PrintManualText());

    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("standard")))) << "no new file without extension";
    // The file is decoded from code page 1252 before comparing. Both blocks hold the typed lines
    // with CR LF ends, and just the last copies line has changed, from 3 to 5.
    EXPECT_EQ(core::fromCp1252(readAll(path)),
              QStringLiteral(u":#layoutfile plate.bxf;\r\n:#copies2;\r\n:#exttextCol3;\r\nA\tö\r\nB\r\n"
                             u":#enddata;\r\n:#print;\r\n:#nextlabel;\r\n:#layoutfile plate.bxf;\r\n"
                             u":#copies5;\r\n:#exttextCol3;\r\nA\tö\r\nB\r\n:#enddata;\r\n:#print;\r\n"
                             u":#eof;\r\n"));
    EXPECT_TRUE(QFileInfo::exists(path)) << "run without archiving";
    // One printed label set for each of the job's two entries. ASSERT stops here on a wrong count,
    // because the checks below index into the list.
    ASSERT_EQ(printed.size(), 2u);
    // Column 3 puts two empty cells in front of the typed text, hence the two separators. The tab
    // inside the typed line is kept as it is.
    EXPECT_EQ(printed[0].rows, (QStringList{QStringLiteral(u"||A\tö"), QStringLiteral("||B")}));
    EXPECT_EQ(printed[0].copies, 2);
    EXPECT_EQ(printed[1].rows, printed[0].rows);
    EXPECT_EQ(printed[1].copies, 5);
    // A successful print empties the typed text; a refused one leaves it.
    EXPECT_TRUE(logic.TextMemo.isEmpty());
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(AutoJobManualTest, RefusedPrintsWriteNothing) {
    const QStringList standard{kLayout, ":#textdata;", "old", ":#enddata;", ":#print;", ":#eof;"};
    // The fields follow the window's inputs, then the job's lines and the message expected. For
    // typed keywords the message names the first line that contains one: with "A", "X:#enddata;"
    // and ":#print;" it is the second, although the keyword starts in the middle of the line.
    // Column and copies must be numbers as a whole, so "2;" and "3;:#print" are refused despite
    // their leading digit.
    struct Case {
        const char* name;
        QString job = QStringLiteral("standard.vpj");
        QString memo = QStringLiteral("A");
        QString column = QStringLiteral("1");
        QString copies = QStringLiteral("1");
        bool watching = false;
        QStringList lines;
        QString message;
    } cases[] = {
        {"no job chosen", "", "A", "1", "1", false, standard, GetLanguageText(55266)},
        {"a typed keyword", "standard.vpj", "A\nX:#enddata;\n:#print;", "1", "1", false, standard,
         GetLanguageText(labels::kTextManualLineRefused).arg(QStringLiteral("X:#enddata;"))},
        {"column 0", "standard.vpj", "A", "0", "1", false, standard,
         GetLanguageText(labels::kTextManualBadColumn).arg(QStringLiteral("0"))},
        {"a column that is no number", "standard.vpj", "A", "2;", "1", false, standard,
         GetLanguageText(labels::kTextManualBadColumn).arg(QStringLiteral("2;"))},
        {"copies that are no number", "standard.vpj", "A", "1", "3;:#print", false, standard,
         GetLanguageText(labels::kTextManualBadCopies).arg(QStringLiteral("3;:#print"))},
        {"the folder is being watched", "standard.vpj", "A", "1", "1", true, standard,
         GetLanguageText(labels::kTextManualFolderWatched)},
        {"a block without its end line",
         "standard.vpj",
         "A",
         "1",
         "1",
         false,
         {kLayout, ":#textdata;", "old", ":#print;", ":#eof;"},
         GetLanguageText(labels::kTextManualNoEndData).arg(QStringLiteral("standard.vpj"))},
        {"a job name with a folder", "../auto/standard.vpj", "A", "1", "1", false, standard,
         GetLanguageText(labels::kTextAutoJobUnreadable).arg(QStringLiteral("../auto/standard.vpj"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a text missing from the language table could match an equally empty prompt
        // and the case would pass for nothing.
        ASSERT_FALSE(c.message.isEmpty());
        prompts->clear();
        printed.clear();
        // The template is written afresh for each case, also where the case names another job, so
        // that "before" holds a known state and a change made by one case can't reach the next.
        const QString path = writeJob(QStringLiteral("standard.vpj"), c.lines);
        const QByteArray before = readAll(path);
        logic.JobFileNameLabel = c.job;
        logic.TextMemo = c.memo;
        logic.AssignedTLCol = c.column;
        logic.ManualNoOfCopies = c.copies;
        // Sets the fixture's member, which the folderWatched hook reads, and not a field of the
        // logic.
        watching = c.watching;
        EXPECT_FALSE(logic.PrintManualText());
        // Exactly one message: a refusal must neither be silent nor be followed by a second
        // complaint from a later step.
        EXPECT_EQ(prompts->messageCount(), 1);
        EXPECT_EQ(prompts->lastMessage(), c.message);
        EXPECT_EQ(readAll(path), before);
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(logic.TextMemo, c.memo) << "the typed lines stay for another try";
    }
}

// Anyone who writes the watched folder may put a link, a FIFO or a socket
// under the template's name: only a regular file is read and rewritten (in
// place, keeping its permissions); anything else is refused at once with what
// it is and stays as it was, and nothing outside the folder changes.
TEST_F(AutoJobManualTest, OnlyARegularTemplateIsReadAndRewritten) {
    const QStringList standard{kLayout, ":#textdata;", "old", ":#enddata;", ":#print;", ":#eof;"};
    // Holds a file that planted names may lead to. Its bytes are checked after each case to prove
    // that nothing was written there.
    const QString outside = folder + QStringLiteral("/outside");
    QDir().mkpath(outside);
    // LF ends: a rewrite through the link would show as CR LF.
    const QByteArray otherBytes = standard.join(u'\n').toLatin1() + '\n';
    const QString path = watched(QStringLiteral("standard.vpj"));
    // The POSIX calls below need the name as encoded bytes. It is kept in a variable because they
    // take a pointer into it.
    const QByteArray name = QFile::encodeName(path);
    // The template as it should be prints (no reason); anything else under its name is refused.
    std::vector<PlantedName> cases{{"a regular template",
                                    [&] {
                                        // Mode 0640 is set explicitly so that the check after the
                                        // print can tell a rewrite in place, which keeps it, from
                                        // a newly created file with default permissions.
                                        return !writeJob(QStringLiteral("standard.vpj"), standard).isEmpty() &&
                                               ::chmod(name, 0640) == 0;
                                    },
                                    S_IFREG,
                                    {}}};
    // Moves the planted cases behind the regular one. Each brings its own make function, the file
    // type expected afterwards and the reason the message must give.
    for (PlantedName& planted : plantedNames(path))
        cases.push_back(std::move(planted));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(name);
        // Restored for each case, after the old name has been unlinked and before make() creates
        // the new one. make() needs the name to be free.
        testsupport::writeTestFile(outside, QStringLiteral("other.vpj"), otherBytes);
        ASSERT_TRUE(c.make());
        prompts->clear();
        printed.clear();
        // The column is not set here, so the ":#exttextCol1;" expected below also shows that the
        // logic starts with column 1.
        logic.JobFileNameLabel = QStringLiteral("standard");
        logic.TextMemo = QStringLiteral("A");
        logic.ManualNoOfCopies = QStringLiteral("2");
        bool ran = false;
        {
            // The inner block limits the guard to the print itself. Opening a FIFO for reading
            // blocks until a writer turns up, so a print that opened the name without checking
            // would otherwise hang the test.
            const autojobtest::HangGuard guard("Print over a FIFO");
            ran = logic.PrintManualText();
        }
        // Looks at the name itself. A stat that follows links would report the type of the target
        // and hide whether a link is still a link.
        const std::optional<struct stat> st = platform::statNoFollow(name);
        ASSERT_TRUE(st.has_value());
        EXPECT_EQ(st->st_mode & S_IFMT, c.type) << "the name holds what it held";
        EXPECT_EQ(readAll(outside + QStringLiteral("/other.vpj")), otherBytes);
        EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/none.vpj")));
        // An empty reason marks the regular template, the one case that has to print.
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(ran);
            // Read in this branch alone, where the name is known to be a regular file; opening a
            // FIFO here would block. The template has no copies line, so ":#copies2;" becomes its
            // second line.
            EXPECT_EQ(readAll(path),
                      QByteArray(":#layoutfile plate.bxf;\r\n:#copies2;\r\n:#exttextCol1;\r\nA\r\n"
                                 ":#enddata;\r\n:#print;\r\n:#eof;\r\n"));
            // The mask keeps the permission bits together with set-user-ID, set-group-ID and
            // sticky, so an extra bit would show too.
            EXPECT_EQ(st->st_mode & 07777, 0640u);
            ASSERT_EQ(printed.size(), 1u);
            EXPECT_EQ(printed[0].copies, 2);
            EXPECT_EQ(prompts->messageCount(), 0);
        } else {
            EXPECT_FALSE(ran);
            EXPECT_TRUE(printed.empty());
            EXPECT_EQ(prompts->messageCount(), 1);
            EXPECT_EQ(prompts->lastMessage(), GetLanguageText(labels::kTextManualNameRefused)
                                                  .arg(QStringLiteral("standard.vpj"), c.reason));
            EXPECT_EQ(logic.TextMemo, QStringLiteral("A")) << "the typed lines stay for another try";
        }
    }
}

TEST_F(AutoJobManualTest, APrintWhileAFileRunsIsRefusedAndSaysSo) {
    writeJob(QStringLiteral("standard.vpj"),
             {kLayout, ":#textdata;", "old", ":#enddata;", ":#print;", ":#eof;"});
    writeJob(QStringLiteral("other.vpj"), {kLayout, ":#textdata;", "o", ":#enddata;", ":#print;", ":#eof;"});
    const QByteArray before = readAll(watched(QStringLiteral("standard.vpj")));
    logic.JobFileNameLabel = QStringLiteral("standard.vpj");
    logic.TextMemo = QStringLiteral("A");
    // Starts as true so that the test fails if the output callback is never reached.
    bool printedInside = true;
    QString scannedInside;
    bool inside = false;
    // Replaces the fixture's recorder, so runs stays empty in this test. The code inside executes
    // in the middle of other.vpj's run.
    duringOutput = [&] {
        // If a nested print did run, its own output would call this again; the flag ends that
        // recursion at the first level.
        if (inside) return;
        inside = true;
        // A marker in the running file's field. A nested run that stored its own scanned content
        // would overwrite it.
        AutoJobProcessor->ScannedText = QStringLiteral("kept");
        printedInside = logic.PrintManualText();
        // The scanned run is refused too, and leaves the running file's fields alone.
        logic.Mode = Mode::JobInFirstScan;
        // Starts a cycle in which the first scan names the job and the second one, "4711", asks
        // for the run that gets refused.
        logic.ResetScan();
        logic.Scan(QStringLiteral("standard"));
        logic.Scan(QStringLiteral("4711"));
        // Taken before the outer run goes on, so that a later reset of the fields can't hide a
        // change or look like one.
        scannedInside = AutoJobProcessor->JobFileName + u':' + AutoJobProcessor->ScannedText;
    };
    ASSERT_EQ(run(QStringLiteral("other.vpj")), TAutoJobProcess::Outcome::Done);
    EXPECT_FALSE(printedInside);
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(readAll(watched(QStringLiteral("standard.vpj"))), before);
    EXPECT_EQ(scannedInside, QStringLiteral("other.vpj:kept"));
    // One message from the print and one from the scanned run. The scan that merely names the job
    // asks nothing.
    ASSERT_EQ(prompts->messageCount(), 2);
    for (const auto& asked : prompts->asked())
        EXPECT_EQ(asked.text, GetLanguageText(labels::kTextManualFileRunning));
    EXPECT_TRUE(logic.Scanning) << "a fresh scan cycle follows";
}

TEST_F(AutoJobManualTest, ScanSequences) {
    for (const char* name : {"ORDER", "PLATES"})
        scanJob(QString::fromLatin1(name));
    const QString missing = GetLanguageText(55270);   // the scanned job file is missing
    const QString scanFirst = GetLanguageText(55268); // scan a job file first
    // "<start>" and "<stop>" are the two buttons; everything else is a scan.
    struct Case {
        const char* name;
        // In JobInFirstScan the scans are used in pairs. "NONE", "1", "ORDER", "2" gives one
        // message and one run: the pair with the missing job is used up, so "1" is not taken for a
        // job name. Starting again drops a half-finished pair, which is why "PLATES" after
        // "ORDER", stop, "2", start is a job and not content. In AutoMatch a scan that names an
        // existing job switches to it, and other scans are content for the current job.
        Mode mode;
        // Goes into the manual page's job label. It matters in Manual mode: a filled label makes
        // the first scan content already, an empty one makes the scans alternate between job and
        // content.
        QString manualJob;
        QStringList scans;
        QStringList runs;
        QStringList messages;
    } cases[] = {
        {"job in the first scan alternates job and content",
         Mode::JobInFirstScan,
         "",
         {"<start>", "ORDER", "4711", "ORDER", "4712"},
         {"ORDER.vpj:4711", "ORDER.vpj:4712"},
         {}},
        {"automatic matching keeps the job from print to print",
         Mode::AutoMatch,
         "",
         {"<start>", "ORDER", "1", "2", "PLATES", "3"},
         {"ORDER.vpj:1", "ORDER.vpj:2", "PLATES.vpj:3"},
         {}},
        {"automatic matching without a job",
         Mode::AutoMatch,
         "",
         {"<start>", "1", "ORDER", "2"},
         {"ORDER.vpj:2"},
         {scanFirst}},
        {"manual with the manual page's job",
         Mode::Manual,
         "PLATES.vpj",
         {"<start>", "1", "2"},
         {"PLATES.vpj:1", "PLATES.vpj:2"},
         {}},
        {"manual with an empty job: job, then content",
         Mode::Manual,
         "",
         {"<start>", "ORDER", "7", "PLATES", "8"},
         {"ORDER.vpj:7", "PLATES.vpj:8"},
         {}},
        {"scans count only while scanning is on",
         Mode::JobInFirstScan,
         "",
         {"ORDER", "1", "<start>", "ORDER", "<stop>", "2", "<start>", "PLATES", "3", "<stop>", "4"},
         {"PLATES.vpj:3"},
         {}},
        {"a job that does not exist",
         Mode::JobInFirstScan,
         "",
         {"<start>", "NONE", "1", "ORDER", "2"},
         {"ORDER.vpj:2"},
         {missing}},
        {"a scanned job with a folder is no job",
         Mode::JobInFirstScan,
         "",
         {"<start>", "../auto/ORDER", "1", "auto\\ORDER", "2"},
         {},
         {missing, missing}},
        {"with a folder it is no job to match either",
         Mode::AutoMatch,
         "",
         {"<start>", "../auto/ORDER", "ORDER"},
         {},
         {scanFirst}},
        {"an empty scan is no scan",
         Mode::JobInFirstScan,
         "",
         {"<start>", "ORDER", "", "5"},
         {"ORDER.vpj:5"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->clear();
        runs.clear();
        logic.Mode = c.mode;
        logic.JobFileNameLabel = c.manualJob;
        // All cases share one logic object. A job left from the case before would let "automatic
        // matching without a job" print, and scanning left on would count the scans that come
        // before the first "<start>".
        logic.ScanJob.clear();
        logic.StopScan();
        for (const QString& scan : c.scans) {
            if (scan == u"<start>")
                logic.ResetScan();
            else if (scan == u"<stop>")
                logic.StopScan();
            else
                logic.Scan(scan);
        }
        EXPECT_EQ(runs, c.runs);
        QStringList messages;
        for (const auto& asked : prompts->asked())
            messages << asked.text;
        // Compares the full list, so an extra prompt, a missing one or a wrong order fails the
        // case.
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(AutoJobManualTest, ScannedRunsPutTheContentIntoTheTableOnlyWhenAsked) {
    scanJob(QStringLiteral("ORDER"));
    // Begins with false and then switches to true on the same logic, so the setting has to take
    // effect for the next run.
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert);
        printed.clear();
        logic.Mode = Mode::JobInFirstScan;
        logic.ConvertDataToTL = convert;
        logic.ResetScan();
        logic.Scan(QStringLiteral("ORDER"));
        logic.Scan(QStringLiteral("A#B"));
        ASSERT_EQ(printed.size(), 1u);
        // With the option on, "A#B" is split at "#" into two cells and comes as a row of its own
        // before the job's data. The "@SCAN" text in the job still gets the unsplit value.
        const QStringList rows = convert ? QStringList{"A|B", "ORDER A#B"} : QStringList{"ORDER A#B"};
        EXPECT_EQ(printed[0].rows, rows);
        EXPECT_FALSE(AutoJobProcessor->ScanMode) << "the watcher's next file takes no scanned row";
    }
}

TEST_F(AutoJobManualTest, ScannedRunsAreRefusedWhileTheFolderIsWatched) {
    scanJob(QStringLiteral("ORDER"));
    watching = true;
    logic.Mode = Mode::AutoMatch;
    logic.ResetScan();
    logic.Scan(QStringLiteral("ORDER"));
    // The first scan selects ORDER; this one would print and is refused because of the watching.
    logic.Scan(QStringLiteral("1"));
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(labels::kTextManualFolderWatched));
    watching = false;
    // No new start and no new job scan: the refusal must have left both scanning and the selected
    // job in place.
    logic.Scan(QStringLiteral("2"));
    EXPECT_EQ(runs, QStringList{"ORDER.vpj:2"}) << "the job stays selected";
}

// However the window closes, it does what "Beenden" does: scanning stops and
// the main window and the roll-up come back, once.
TEST_F(AutoJobManualTest, EveryCloseOfTheWindowStopsScanning) {
    struct Close {
        const char* how;
        // Receives the window as an argument, because a new one is built for each way of closing.
        std::function<void(labels::TAutoJobManualDlg&)> close;
    };
    const Close closes[] = {
        {"its own button", [](labels::TAutoJobManualDlg& w) { w.CloseButton->click(); }},
        {"close(), as the window manager", [](labels::TAutoJobManualDlg& w) { w.close(); }},
        {"Escape", [](labels::TAutoJobManualDlg& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        labels::TAutoJobManualDlg window;
        // Counters instead of flags: closing can pass through more than one handler, and a second
        // call would be as wrong as none.
        int maximised = 0;
        int rollUp = 0;
        // Set before the window is shown and closed, so that no call is missed. They refer to
        // locals of this loop pass, which outlive the window's closing below.
        window.logic().hooks().showMainWindowMaximized = [&] { ++maximised; };
        window.logic().hooks().bringRollUpToFront = [&] { ++rollUp; };
        window.show();
        window.ManualPageControl->setCurrentIndex(1);
        window.StartScanButton->click();
        // Scanning has to be on first, or finding it off after the close would prove nothing.
        ASSERT_TRUE(window.logic().Scanning);
        c.close(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.logic().Scanning);
        EXPECT_EQ(maximised, 1);
        EXPECT_EQ(rollUp, 1);
    }
}

TEST_F(AutoJobManualTest, TheWindow) {
    scanJob(QStringLiteral("ORDER"));
    // Set before the window is built; after showing, the manual page's job label has to carry this
    // name.
    ProgramOptions->AutoJobManualFile = QStringLiteral("ORDER.vpj");
    labels::TAutoJobManualDlg window;
    window.logic().hooks().folderWatched = [this] { return watching; };
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Automatische Jobverarbeitung"));
    QStringList pages;
    for (int i = 0; i < window.ManualPageControl->count(); ++i)
        pages << window.ManualPageControl->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Manuelle Texteingabe", "Scanner", "Gespeicherte Schilder", "Einstellungen"}));
    // Index 1 is the scanner page, which is the one the window opens with.
    EXPECT_EQ(window.ManualPageControl->currentIndex(), 1);
    EXPECT_EQ(window.pages().OpenInVanorButton->text(), QStringLiteral(u"In Quorvel öffnen"));
    EXPECT_TRUE(window.FirstScanJobDataButton->isChecked());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.JobFileNameLabel->text(), QStringLiteral("ORDER.vpj"));
    EXPECT_EQ(window.pages().AutoJobDirLabel->text(), ProgramOptions->DirAutoJob);

    // The scanner types into the field and ends with Enter.
    const auto scan = [&](const QString& text) { scanInto(window.ScanEdit, text); };
    // Scanning is still off, so the job label keeps its placeholder and nothing runs.
    scan(QStringLiteral("ORDER"));
    EXPECT_EQ(window.ScanJobLabel->text(), QStringLiteral("----"));
    EXPECT_TRUE(runs.isEmpty()) << "scans count only after the start button";
    window.AutoMatchJobDataButton->setChecked(true);
    window.StartScanButton->click();
    // The green field is the user's sign that scans count.
    EXPECT_EQ(window.ScanEdit->palette().color(QPalette::Base), QColor(0, 255, 0));
    scan(QStringLiteral("ORDER"));
    EXPECT_EQ(window.ScanJobLabel->text(), QStringLiteral("ORDER"));
    // The field must be empty after each scan, otherwise the next value would be added to the old
    // one.
    EXPECT_TRUE(window.ScanEdit->text().isEmpty());
    scan(QStringLiteral("9"));
    EXPECT_EQ(runs, QStringList{"ORDER.vpj:9"});
    EXPECT_TRUE(window.isVisible()) << "Enter presses no button";

    // The scanned job survives closing while its file is there.
    window.CloseButton->click();
    EXPECT_FALSE(window.isVisible());
    window.show();
    EXPECT_EQ(window.logic().ScanJob, QStringLiteral("ORDER"));
    EXPECT_NE(window.ScanEdit->palette().color(QPalette::Base), QColor(0, 255, 0))
        << "showing stops scanning";
    // Not counted, because showing the window again has switched scanning off; the list of runs
    // stays at one.
    scan(QStringLiteral("10"));
    EXPECT_EQ(runs.size(), 1);
    window.hide();
    // Removed while the window is hidden, since the stored job is checked against its file when
    // the window is shown.
    QFile::remove(watched(QStringLiteral("ORDER.vpj")));
    window.show();
    EXPECT_TRUE(window.logic().ScanJob.isEmpty());

    // F2 and F12 on the manual page.
    press(window.ScanEdit, Qt::Key_F2);
    EXPECT_EQ(window.ManualPageControl->currentIndex(), 0);
    window.ManualNoOfCopiesEdit->setText(QStringLiteral("7"));
    window.TextMemo->setPlainText(QStringLiteral("typed"));
    // F12 resets the manual page: copies go back to 1 and the typed text is emptied. It too has to
    // pass through the focused field first.
    press(window.TextMemo, Qt::Key_F12);
    EXPECT_EQ(window.ManualNoOfCopiesEdit->text(), QStringLiteral("1"));
    EXPECT_TRUE(window.TextMemo->toPlainText().isEmpty());
}

TEST_F(AutoJobManualTest, TheScanWindowAddsARowPerScan) {
    // This window writes straight into the global TextList, so the test prepares that table and
    // reads its cells back.
    labels::TReadScanDlg window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Scannerwert einlesen"));
    int shown = 0;
    window.rowAdded = [&] { ++shown; };
    // Brings the table to a known size of two rows, row 0 and the empty row 1 that the first scan
    // will fill.
    ClearTextTable(true);
    ASSERT_EQ(TextList->rowCount(), 2) << "one empty data row";
    for (const char* value : {"A#B", "second", "third"}) {
        // Uses the keypad's Enter, whereas the main window's test ends its scans with Return.
        scanInto(window.ScanEdit, QString::fromLatin1(value), Qt::Key_Enter);
        EXPECT_TRUE(window.ScanEdit->text().isEmpty());
    }
    EXPECT_EQ(shown, 3);
    // Row 0, three scanned rows and one new empty row at the end: the first scan filled the empty
    // row, and each scan left a fresh one behind it.
    ASSERT_EQ(TextList->rowCount(), 5);
    // cell() takes the column first, then the row. "A#B" is split at "#", so A and B stand side by
    // side in row 1, and the next scans go into rows 2 and 3.
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("A"));
    EXPECT_EQ(TextList->cell(2, 1), QStringLiteral("B"));
    EXPECT_EQ(TextList->cell(1, 2), QStringLiteral("second"));
    EXPECT_EQ(TextList->cell(1, 3), QStringLiteral("third"));
    EXPECT_TRUE(TextList->cell(1, 4).isEmpty());
    EXPECT_TRUE(TextList->cell(2, 4).isEmpty());
}

} // namespace
