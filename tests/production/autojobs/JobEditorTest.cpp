// The auto-job editor: the file it writes, loading a file back, the text
// grid's operations and keys, and what it refuses.
#include <QFile>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "production/autojobs/JobEditorLogic.h"
#include "language/LanguageText.h"
#include "platform/FolderFiles.h"
#include "support/TestFiles.h"

namespace {

using labels::JobEditorLogic;
using Key = JobEditorLogic::GridKey;

// Drives the editor's logic without its dialog. The helpers write rows as cells joined by a bare
// "|", a notation of the tests alone; the separator in a job file is set by the editor or by the
// option.
class JobEditorTest : public autojobtest::AutoJobFixture {
  protected:
    void SetUp() override {
        AutoJobFixture::SetUp();
        ProgramOptions->DivString = QStringLiteral(" | ");
        editor.FormShow();
    }

    QString layout(const QString& name) const { return ProgramOptions->DirJobs + u'/' + name; }

    // Rows "A|B" into the grid of the current entry and stores them.
    void typeRows(const QStringList& rows) {
        // Filling the grid does not reach the entry by itself; StoreLabelTexts copies it into the
        // current one.
        setGrid(rows);
        editor.StoreLabelTexts();
    }
    // Replaces the grid's content and leaves the stored entry as it was. The widest row sets the
    // column count: "A|B|C" and "x" give three columns, and an empty string still gives one, since
    // splitting it yields one empty cell.
    void setGrid(const QStringList& rows) {
        int32_t columns = 1;
        for (const QString& row : rows)
            columns = std::max(columns, int32_t(row.split(u'|').size()));
        editor.grid.reset();
        // One more column and row than the data needs, because column 0 and row 0 hold the
        // headers. Data cell (0, 0) of the list therefore lands in grid cell (1, 1).
        editor.grid.setSize(columns + 1, int32_t(rows.size()) + 1);
        for (int32_t r = 0; r < rows.size(); ++r) {
            const QStringList cells = rows[r].split(u'|');
            for (int32_t c = 0; c < cells.size(); ++c)
                editor.grid.setCell(c + 1, r + 1, cells[c]);
        }
        // The loop above writes data cells only, so the numbers in row 0 and column 0 are filled
        // in here.
        editor.RenumberLabelHeaders();
    }
    // The grid's data rows, cells joined by "|".
    QStringList gridRows() const {
        QStringList rows;
        for (int32_t r = 1; r < editor.grid.rowCount(); ++r) {
            QStringList cells;
            for (int32_t c = 1; c < editor.grid.columnCount(); ++c)
                cells << editor.grid.cell(c, r);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // Reads the stored rows of entry k, counted from 1. They can differ from gridRows() as long as
    // the grid has not been stored.
    QStringList entry(int k) const {
        QStringList rows;
        for (const QStringList& cells : editor.entryRows(k))
            rows << cells.join(u'|');
        return rows;
    }
    // Gives empty bytes for a file that cannot be opened, the same as for an empty file.
    QByteArray fileBytes(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Two labels: plate.bxf with two rows and sign.bxf with one, 3 copies.
    void twoLabels() {
        editor.NewLabel(layout(QStringLiteral("plate.bxf")));
        typeRows({QStringLiteral("A|B|C"), QStringLiteral(u"Über|2|")});
        editor.NewLabel(layout(QStringLiteral("sign.bxf")));
        // NewLabel leaves the current entry where it was, so the second label has to be selected
        // before its rows are typed; otherwise "x" would replace the rows of plate.bxf. The click
        // counts from 1, the list index below from 0.
        editor.JobListClick(2);
        editor.jobList[1].copies = QStringLiteral("3");
        typeRows({QStringLiteral("x")});
    }

    JobEditorLogic editor;
};

// Compares whole files byte for byte. The separator follows each cell, the last one too, so the
// three cells of "Über|2|" end in two separators around an empty cell. Labels are parted by
// :#nextlabel, and the last one is closed by :#eof instead.
TEST_F(JobEditorTest, WritesEachLabelInOrderWithTheDeclaredSeparator) {
    struct Case {
        const char* name;
        int item;
        QString separator;
        QString columns;
        // Passed to fileText: true writes bare layout names, false writes full paths.
        bool print;
        QString expected;
    };
    const QString jobs = ProgramOptions->DirJobs;
    const std::vector<Case> cases{
        {"own separator, full paths", JobEditorLogic::Individual, QStringLiteral(" | "), QString(), false,
         QStringLiteral(":#layoutfile %1/plate.bxf;\r\n:#separator | ;\r\n:#copies1;\r\n:#textdata;\r\n"
                        "A | B | C | \r\n\u00dcber | 2 |  | \r\n:#enddata;\r\n:#print;\r\n:#nextlabel;\r\n"
                        ":#layoutfile %1/sign.bxf;\r\n:#separator | ;\r\n:#copies3;\r\n:#textdata;\r\n"
                        "x | \r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n")
             .arg(jobs)},
        // The rows are joined with the TAB the file declares, not with the option " | ".
        {"tab and column order, bare names", JobEditorLogic::Tab, QString(), QStringLiteral("2,1"), true,
         QStringLiteral(":#layoutfile plate.bxf;\r\n:#separator\t;\r\n:#mcolorder2,1;\r\n:#copies1;\r\n"
                        ":#textdata;\r\nA\tB\tC\t\r\n\u00dcber\t2\t\t\r\n:#enddata;\r\n:#print;\r\n"
                        ":#nextlabel;\r\n:#layoutfile sign.bxf;\r\n:#separator\t;\r\n:#mcolorder2,1;\r\n"
                        ":#copies3;\r\n:#textdata;\r\nx\t\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n")},
        {"two tabs", JobEditorLogic::TwoTabs, QString(), QString(), false,
         QStringLiteral(
             ":#layoutfile %1/plate.bxf;\r\n:#separator\t\t;\r\n:#copies1;\r\n:#textdata;\r\n"
             "A\t\tB\t\tC\t\t\r\n\u00dcber\t\t2\t\t\t\t\r\n:#enddata;\r\n:#print;\r\n:#nextlabel;\r\n"
             ":#layoutfile %1/sign.bxf;\r\n:#separator\t\t;\r\n:#copies3;\r\n:#textdata;\r\n"
             "x\t\t\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n")
             .arg(jobs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty list, since twoLabels() takes its second label to be at
        // index 1 and the expected text has exactly two.
        editor.FormShow();
        twoLabels();
        editor.delimiterItem = c.item;
        editor.separatorText = c.separator;
        // A column order only adds the :#mcolorder line. The cells themselves are still written in
        // grid order: with "2,1" the row stays A, B, C.
        editor.colOrder = c.columns;
        const std::optional<QByteArray> bytes = editor.fileText(c.print);
        ASSERT_TRUE(bytes);
        // Latin-1 and Windows-1252 agree on the one non-ASCII letter used here, so this decoding
        // is exact. The letter is the single byte DC; in UTF-8 it would be two bytes, C3 9C, and
        // the count below would be 0.
        EXPECT_EQ(QString::fromLatin1(*bytes), c.expected);
        EXPECT_EQ(bytes->count('\xdc'), 1) << "written in Windows-1252";
    }
}

// Follows the same two labels through both ways out. SaveJob writes full layout paths and prints
// nothing; PrintJob writes bare names and then runs the file it has just written.
TEST_F(JobEditorTest, SaveAddsTheExtensionAndPrintRunsTheFileWithBareNames) {
    twoLabels();
    // Needed for the run further down, which prints with this layout; writing a job file alone
    // does not need the layout to exist.
    saveLayout(layout(QStringLiteral("sign.bxf")));
    prompts->answerFile(watched(QStringLiteral("labels")));
    const QString saved = editor.SaveJob();
    EXPECT_EQ(saved, watched(QStringLiteral("labels.vpj")));
    const QByteArray full = fileBytes(saved);
    EXPECT_TRUE(full.startsWith(":#layoutfile " + ProgramOptions->DirJobs.toLocal8Bit() + "/plate.bxf;\r\n"));
    // The name is asked for once, with the dialog starting in the watched folder.
    ASSERT_EQ(prompts->fileChoices().size(), 1u);
    EXPECT_EQ(prompts->fileChoices()[0].folder, ProgramOptions->DirAutoJob);
    EXPECT_TRUE(printed.empty());

    prompts->answerFile(watched(QStringLiteral("run.vpj")));
    editor.PrintJob();
    EXPECT_TRUE(fileBytes(watched(QStringLiteral("run.vpj"))).startsWith(":#layoutfile plate.bxf;\r\n"));
    ASSERT_EQ(printed.size(), 2u);
    // The run drops the empty third cell that the file holds: "Über|2|" in the editor is printed
    // as "Über|2".
    EXPECT_EQ(printed[0].rows, (QStringList{QStringLiteral("A|B|C"), QStringLiteral(u"Über|2")}));
    EXPECT_EQ(printed[0].copies, 1);
    EXPECT_EQ(printed[1].rows, QStringList{QStringLiteral("x")});
    EXPECT_EQ(printed[1].copies, 3);
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("run.vpj")))) << "run without archiving";
    EXPECT_EQ(prompts->messageCount(), 0);
}

// Saves two labels with each kind of separator, empties the editor, loads the file and expects the
// list, the rows and the separator choice to be what they were.
TEST_F(JobEditorTest, ASavedFileLoadsBackIntoTheSameCells) {
    const std::vector<std::pair<int, QString>> separators{{JobEditorLogic::Individual, QStringLiteral(" | ")},
                                                          {JobEditorLogic::Individual, QStringLiteral(";")},
                                                          {JobEditorLogic::Tab, QString()},
                                                          {JobEditorLogic::TwoTabs, QString()}};
    int n = 0;
    for (const auto& [item, text] : separators) {
        SCOPED_TRACE(item);
        editor.FormShow();
        twoLabels();
        editor.delimiterItem = item;
        editor.separatorText = text;
        // A copy, because FormShow below empties the list it is compared with.
        const std::vector<labels::JobListRow> list = editor.jobList;
        const QString name = QStringLiteral("round%1.vpj").arg(++n);
        prompts->answerFile(watched(name));
        ASSERT_FALSE(editor.SaveJob().isEmpty());

        // The option in force differs from the file's separator.
        ProgramOptions->DivString = QStringLiteral("#");
        editor.FormShow();
        ASSERT_TRUE(editor.LoadJobEntries(watched(name)));
        EXPECT_EQ(editor.jobList, list);
        EXPECT_EQ(entry(1), (QStringList{QStringLiteral("A|B|C"), QStringLiteral(u"Über|2|")}));
        EXPECT_EQ(entry(2), QStringList{QStringLiteral("x")});
        // Loading also shows the first entry in the grid, with its headers: column 3 is headed "3
        // / C".
        EXPECT_EQ(gridRows(), (QStringList{QStringLiteral("A|B|C"), QStringLiteral(u"Über|2|")}));
        EXPECT_EQ(editor.grid.cell(3, 0), QStringLiteral("3 / C"));
        EXPECT_EQ(editor.delimiterItem, item);
        EXPECT_EQ(editor.separatorText, text);
        // Puts the option back so that the next round is written under the same conditions as this
        // one.
        ProgramOptions->DivString = QStringLiteral(" | ");
    }
}

// The first label declares neither separator nor copies, so its line is split by the option " | "
// and its copies are 0. The second sets ";" and 7, and the third inherits both. A separator at the
// end of a line makes no further cell: "a | b | " gives a and b. The second layout keeps the extra
// blank before its name.
TEST_F(JobEditorTest, LoadingTakesEachEntrysOwnLinesCopiesAndSeparator) {
    writeJob(QStringLiteral("three.vpj"), {":#layoutfile first.bxf;",
                                           ":#textdata;",
                                           "a | b | ",
                                           ":#enddata;",
                                           ":#print;",
                                           ":#nextlabel;",
                                           ":#layoutfile  second.bxf;",
                                           ":#separator;;",
                                           ":#copies7;",
                                           ":#textdata;",
                                           "c;d;",
                                           "e",
                                           ":#enddata;",
                                           ":#print;",
                                           ":#nextlabel;",
                                           ":#layoutfile third.bxf;",
                                           ":#textdata;",
                                           "f;g",
                                           ":#enddata;",
                                           ":#print;",
                                           ":#eof;"});
    // Rows from before the load, which must not turn up among the loaded ones.
    typeRows({QStringLiteral("old")});
    ASSERT_TRUE(editor.LoadJobEntries(watched(QStringLiteral("three.vpj"))));
    const std::vector<labels::JobListRow> expected{
        {QStringLiteral("1"), QStringLiteral("first.bxf"), QStringLiteral("0")},
        {QStringLiteral("2"), QStringLiteral(" second.bxf"), QStringLiteral("7")},
        {QStringLiteral("3"), QStringLiteral("third.bxf"), QStringLiteral("7")}};
    EXPECT_EQ(editor.jobList, expected) << "copies carried from the entry before, starting at 0";
    EXPECT_EQ(entry(1), (QStringList{QStringLiteral("a|b")}));
    EXPECT_EQ(entry(2), (QStringList{QStringLiteral("c|d"), QStringLiteral("e")}));
    EXPECT_EQ(entry(3), (QStringList{QStringLiteral("f|g")})) << "a separator line holds for later entries";
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("a|b")});
    // The editor takes over ";", the separator in force at the end of the file, though the first
    // label was split by another. In ":#separator;;" the first semicolon is the value and the
    // second ends the command.
    EXPECT_EQ(editor.delimiterItem, JobEditorLogic::Individual);
    EXPECT_EQ(editor.separatorText, QStringLiteral(";"));

    // A second file replaces every entry's rows.
    writeJob(QStringLiteral("one.vpj"), {":#layoutfile x.bxf;", ":#separator\t;", ":#copies2;", ":#textdata;",
                                         "z\t", ":#enddata;", ":#eof;"});
    ASSERT_TRUE(editor.LoadJobEntries(watched(QStringLiteral("one.vpj"))));
    ASSERT_EQ(editor.jobList.size(), 1u);
    EXPECT_EQ(entry(1), QStringList{QStringLiteral("z")});
    // The first file had three entries and this one has one, so rows left in entry 2 would show
    // that the old entries were not emptied.
    EXPECT_TRUE(editor.entryRows(2).empty());
    EXPECT_EQ(editor.delimiterItem, JobEditorLogic::Tab);
}

// Each case fills the grid, places the current cell, runs one operation or key, and checks the
// cells, the new current cell and the headers. The placeholder standing alone means a grid without
// text: inserting a row there only clears it, so no placeholder ends up as label text.
TEST_F(JobEditorTest, GridOperationsAndKeys) {
    const QString P = JobEditorLogic::kPlaceholder;
    struct Case {
        const char* name;
        QStringList before;
        int column, row; // the current cell
        std::function<bool(JobEditorLogic&)> act;
        QStringList after;
        int toColumn, toRow;
        // The value expected back from the action. For a key, true means that the editor has dealt
        // with it and false that the grid should act on it. Enter on the placeholder returns true
        // although the cell stays at (1, 1).
        bool moved = false;
    };
    // Wraps a member that takes a row or column number and returns nothing. The fixed false
    // matches the default of moved, so these cases need not give it.
    auto op = [](void (JobEditorLogic::*f)(int32_t), int32_t a) {
        return [f, a](JobEditorLogic& e) {
            (e.*f)(a);
            return false;
        };
    };
    auto key = [](Key k) { return [k](JobEditorLogic& e) { return e.KeyDown(k); }; };
    // Columns and rows count from 1. Inserting column 2 into "a|b" gives "a||b", but inserting at
    // 1 appends and gives "a|b|". Enter, Down and Right add a row or column only at the edge:
    // Enter in row 2 of two makes row 3 and goes there, while in row 1 it just moves to row 2.
    const std::vector<Case> cases{
        {"insert row",
         {"a|b", "c|d"},
         1,
         2,
         op(&JobEditorLogic::InsertLabelRow, 2),
         {"a|b", "|", "c|d"},
         1,
         2},
        {"insert row on the placeholder only removes it",
         {P},
         1,
         1,
         op(&JobEditorLogic::InsertLabelRow, 1),
         {""},
         1,
         1},
        {"delete row", {"a|b", "c|d"}, 1, 1, op(&JobEditorLogic::DeleteLabelRow, 1), {"c|d"}, 1, 1},
        {"delete the only row leaves the placeholder",
         {"a|b"},
         2,
         1,
         op(&JobEditorLogic::DeleteLabelRow, 1),
         {P},
         1,
         1},
        {"insert column in the middle",
         {"a|b", "c|d"},
         2,
         1,
         op(&JobEditorLogic::InsertLabelColumn, 2),
         {"a||b", "c||d"},
         2,
         1},
        {"insert column at 1 adds it at the end",
         {"a|b"},
         1,
         1,
         op(&JobEditorLogic::InsertLabelColumn, 1),
         {"a|b|"},
         1,
         1},
        {"delete column", {"a|b|c"}, 1, 1, op(&JobEditorLogic::DeleteLabelColumn, 2), {"a|c"}, 1, 1},
        {"the only column stays", {"a"}, 1, 1, op(&JobEditorLogic::DeleteLabelColumn, 1), {"a"}, 1, 1},
        {"Enter on the last row adds one and moves",
         {"a", "b"},
         1,
         2,
         key(Key::Enter),
         {"a", "b", ""},
         1,
         3,
         true},
        {"Enter above the last row moves", {"a", "b"}, 1, 1, key(Key::Enter), {"a", "b"}, 1, 2, true},
        {"Enter on the placeholder clears it and stays", {P}, 1, 1, key(Key::Enter), {""}, 1, 1, true},
        {"Right on the last column adds one and moves", {"a|b"}, 2, 1, key(Key::Right), {"a|b|"}, 3, 1, true},
        {"Right inside is the grid's own", {"a|b"}, 1, 1, key(Key::Right), {"a|b"}, 1, 1, false},
        {"Down on the last row adds one and moves", {"a"}, 1, 1, key(Key::Down), {"a", ""}, 1, 2, true},
        {"Down inside is the grid's own", {"a", "b"}, 1, 1, key(Key::Down), {"a", "b"}, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.FormShow();
        editor.NewLabel(layout(QStringLiteral("plate.bxf")));
        setGrid(c.before);
        // Set after the rows are in, because setGrid resets the grid.
        editor.grid.setCurrentCell(c.column, c.row);
        EXPECT_EQ(c.act(editor), c.moved);
        EXPECT_EQ(gridRows(), c.after);
        EXPECT_EQ(editor.grid.currentColumn(), c.toColumn);
        EXPECT_EQ(editor.grid.currentRow(), c.toRow);
        // An insert or delete shifts the cells behind it, so the headers have to be numbered again
        // without gap or repeat, whichever operation ran.
        for (int32_t col = 1; col < editor.grid.columnCount(); ++col)
            EXPECT_EQ(editor.grid.cell(col, 0), texttable::columnHeaderText(col));
        for (int32_t r = 1; r < editor.grid.rowCount(); ++r)
            EXPECT_EQ(editor.grid.cell(0, r), QString::number(r));
    }
}

// The grid is a working copy of one entry. Text set in it directly stays out of entry 1 until a
// key, even one without an action of its own, stores it; after that it survives a change to
// another label and back.
TEST_F(JobEditorTest, EveryKeyStoresTheGridIntoTheCurrentEntry) {
    editor.NewLabel(layout(QStringLiteral("plate.bxf")));
    editor.NewLabel(layout(QStringLiteral("sign.bxf")));
    setGrid({QStringLiteral("typed|text")});
    // Still empty: setGrid has changed the grid only, and adding the second label did not make it
    // current.
    EXPECT_TRUE(editor.entryRows(1).empty());
    editor.KeyDown(Key::Other);
    EXPECT_EQ(entry(1), QStringList{QStringLiteral("typed|text")});
    editor.JobListClick(2);
    // Entry 2 has no rows, which the grid shows as the placeholder and not as the text of entry 1.
    EXPECT_EQ(gridRows(), QStringList{JobEditorLogic::kPlaceholder});
    editor.JobListClick(1);
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("typed|text")});

    // Deleting the only label leaves both grids with the placeholder.
    editor.DeleteLabel();
    // The first call takes one of two labels; this one meets the last, whose row stays in the list
    // with the placeholder as its layout.
    editor.DeleteLabel();
    ASSERT_EQ(editor.jobList.size(), 1u);
    EXPECT_EQ(editor.jobList[0].layout, JobEditorLogic::kPlaceholder);
    EXPECT_EQ(gridRows(), QStringList{JobEditorLogic::kPlaceholder});
    EXPECT_TRUE(editor.entryRows(1).empty());
}

TEST_F(JobEditorTest, RefusesWhatCannotBeWritten) {
    // With an empty text the comparisons of messages below could pass although nothing had been
    // shown.
    ASSERT_FALSE(GetLanguageText(labels::kTextJobEditorNoLayout).isEmpty());
    // Nothing with a layout: no file, not even the question for its name.
    EXPECT_FALSE(editor.fileText(false));
    EXPECT_TRUE(editor.SaveJob().isEmpty());
    EXPECT_TRUE(prompts->fileChoices().empty());
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(labels::kTextJobEditorNoLayout));

    // Rows emptied by "delete all" are skipped.
    twoLabels();
    editor.DeleteAllJobs();
    // The rows stay in the list without a layout. They must give neither a :#layoutfile nor a
    // :#nextlabel, so the one label added next is written alone: one of the first, none of the
    // second.
    ASSERT_EQ(editor.jobList.size(), 2u);
    editor.NewLabel(layout(QStringLiteral("plate.bxf")));
    const std::optional<QByteArray> one = editor.fileText(false);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->count(":#layoutfile"), 1);
    EXPECT_EQ(one->count(":#nextlabel"), 0);

    // Several cells without a separator could not be told apart in a run.
    editor.delimiterItem = JobEditorLogic::Individual;
    editor.separatorText.clear();
    // Two cells in a row need a separator, so the empty one is refused with a message and no
    // bytes. The single cell typed further down has nothing to be told apart from and is written.
    typeRows({QStringLiteral("a|b")});
    EXPECT_FALSE(editor.fileText(false));
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(labels::kTextJobEditorNoSeparator));
    typeRows({QStringLiteral("a")});
    EXPECT_TRUE(editor.fileText(false));
}

// The limit is met in two ways. NewLabel refuses the 51st label and leaves the list at 50, while
// loading a file with 52 labels succeeds, keeps the first 50 and reports both numbers.
TEST_F(JobEditorTest, HoldsFiftyLabels) {
    for (int k = 1; k <= JobEditorLogic::kMaxEntries; ++k)
        ASSERT_TRUE(editor.NewLabel(layout(QStringLiteral("plate.bxf"))));
    EXPECT_FALSE(editor.NewLabel(layout(QStringLiteral("plate.bxf"))));
    EXPECT_EQ(editor.jobList.size(), 50u);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(labels::kTextJobEditorFull).arg(50));

    QStringList lines;
    for (int k = 1; k <= 52; ++k)
        lines << QStringLiteral(":#layoutfile l%1.bxf;").arg(k) << QStringLiteral(":#textdata;")
              << QStringLiteral("row %1 | ").arg(k) << QStringLiteral(":#enddata;");
    lines << QStringLiteral(":#eof;");
    writeJob(QStringLiteral("many.vpj"), lines);
    // Removes the refusal from above, so that the message checked at the end comes from the load.
    prompts->clear();
    ASSERT_TRUE(editor.LoadJobEntries(watched(QStringLiteral("many.vpj"))));
    ASSERT_EQ(editor.jobList.size(), 50u);
    // The list counts from 0 and the entries from 1, so index 49 and entry 50 are the same label,
    // the last one kept.
    EXPECT_EQ(editor.jobList[49].layout, QStringLiteral("l50.bxf"));
    EXPECT_EQ(entry(50), QStringList{QStringLiteral("row 50")});
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(labels::kTextJobEditorLoadedFirst).arg(52).arg(50));
}

// A load takes effect as a whole or not at all. The first label of bad.vpj is sound and the fault
// comes in the second, so an editor filled while reading would already have lost its old rows.
TEST_F(JobEditorTest, ABadFileChangesNothing) {
    twoLabels();
    const std::vector<labels::JobListRow> before = editor.jobList;
    writeJob(QStringLiteral("bad.vpj"),
             {":#layoutfile a.bxf;", ":#copies1;", ":#layoutfile b.bxf;", ":#copies zwei;", ":#eof;"});
    EXPECT_FALSE(editor.LoadJobEntries(watched(QStringLiteral("bad.vpj"))));
    // The message quotes the value as it stands in the file, with its leading blank, and gives the
    // number of the label it belongs to, here 2.
    EXPECT_EQ(prompts->lastMessage(),
              GetLanguageText(labels::kTextJobEditorBadCopies)
                  .arg(QStringLiteral(" zwei"), QStringLiteral("2"), watched(QStringLiteral("bad.vpj"))));
    EXPECT_FALSE(editor.LoadJobEntries(watched(QStringLiteral("missing.vpj"))));
    EXPECT_EQ(editor.jobList, before);
    EXPECT_EQ(entry(1), (QStringList{QStringLiteral("A|B|C"), QStringLiteral(u"Über|2|")}));
}

// A name that holds a link, a FIFO or a socket (anyone who writes the watched
// folder may put one there) is neither loaded nor saved over: refused at once
// with what it is, the entries kept, the name as it was, nothing outside changed.
TEST_F(JobEditorTest, OnlyARegularFileIsLoadedOrSavedOver) {
    twoLabels();
    const std::vector<labels::JobListRow> before = editor.jobList;
    // Lies beside the watched folder. Its file shows whether a load or save has followed a link
    // out of that folder.
    const QString outside = folder + QStringLiteral("/outside");
    QDir().mkpath(outside);
    const QByteArray otherBytes = autojobtest::jobBytes(QStringLiteral("outside"));
    const QString path = watched(QStringLiteral("odd.vpj"));
    const QByteArray name = QFile::encodeName(path);
    const std::vector<PlantedName> cases = plantedNames(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(name);
        // Written anew for each case, so that a change made in one round cannot carry over into
        // the next.
        testsupport::writeTestFile(outside, QStringLiteral("other.vpj"), otherBytes);
        ASSERT_TRUE(c.make());
        prompts->clear();
        {
            // Opening a FIFO for reading blocks until something opens it for writing. The guard
            // covers the load alone, so that such a wait ends as a failure and not as a test that
            // never returns.
            const autojobtest::HangGuard guard("Loading a FIFO");
            EXPECT_FALSE(editor.LoadJobEntries(path));
        }
        // The refusal to load names the file only, the refusal to save further down gives its full
        // path; both give the same reason.
        EXPECT_EQ(
            prompts->lastMessage(),
            GetLanguageText(labels::kTextJobEditorOpenRefused).arg(QStringLiteral("odd.vpj"), c.reason));
        EXPECT_EQ(editor.jobList, before);
        EXPECT_EQ(entry(1), (QStringList{QStringLiteral("A|B|C"), QStringLiteral(u"Über|2|")}));

        prompts->answerFile(path);
        EXPECT_TRUE(editor.SaveJob().isEmpty());
        EXPECT_EQ(prompts->lastMessage(),
                  GetLanguageText(labels::kTextJobEditorSaveRefused).arg(path, c.reason));
        // One message for the load and one for the save, with no further question or report.
        EXPECT_EQ(prompts->messageCount(), 2);
        // Looks at the name itself without following it, so a link is seen as a link and not as
        // the file it leads to.
        const std::optional<struct stat> st = platform::statNoFollow(name);
        ASSERT_TRUE(st.has_value());
        EXPECT_EQ(st->st_mode & S_IFMT, c.type) << "the name holds what it held";
        EXPECT_EQ(fileBytes(outside + QStringLiteral("/other.vpj")), otherBytes);
        // Nothing in this test writes none.vpj, so finding it would mean that the save had created
        // a file through a link.
        EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/none.vpj")));
    }
}

// Three prints of the same label. The file is written each time, but it is run only when it lies
// in the watched folder and no watcher is active; in the other two cases a message says why it was
// not run.
TEST_F(JobEditorTest, PrintRunsOnlyWhereAndWhenTheEditorMay) {
    editor.NewLabel(layout(QStringLiteral("plate.bxf")));
    typeRows({QStringLiteral("A")});
    const QString outside = folder + QStringLiteral("/elsewhere");
    QDir().mkpath(outside);
    prompts->answerFile(outside + QStringLiteral("/job.vpj"));
    editor.PrintJob();
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/job.vpj")));
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(labels::kTextJobEditorOutsideWatched)
                                          .arg(QStringLiteral("job.vpj"), ProgramOptions->DirAutoJob));

    // While the folder is watched the watcher runs the file, not the editor.
    editor.hooks().folderWatched = [] { return true; };
    prompts->answerFile(watched(QStringLiteral("job.vpj")));
    editor.PrintJob();
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("job.vpj"))));
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(prompts->lastMessage(),
              GetLanguageText(labels::kTextJobEditorWatcherRuns).arg(QStringLiteral("job.vpj")));

    editor.hooks().folderWatched = [] { return false; };
    // The file from the step before is still there, so this print also saves over an existing
    // regular file.
    prompts->answerFile(watched(QStringLiteral("job.vpj")));
    editor.PrintJob();
    // One job in all: neither of the first two prints added one.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rows, QStringList{QStringLiteral("A")});
}

TEST_F(JobEditorTest, BlankRowsThatEnterAddedAtTheEndPrintNoLabels) {
    twoLabels();
    saveLayout(layout(QStringLiteral("sign.bxf")));
    editor.JobListClick(2);
    setGrid({QStringLiteral("x"), QStringLiteral(""), QStringLiteral("y")});
    // Row 3 holds "y", the last row. The first Enter adds row 4 and moves there, the second adds
    // row 5, which then gets two blanks. The printed rows end at "y", because trailing rows that
    // are empty or hold only blanks are left out, while the grid keeps all five.
    editor.grid.setCurrentCell(1, 3);
    editor.KeyDown(Key::Enter); // a blank row after "y"
    editor.KeyDown(Key::Enter); // and another
    editor.grid.setCell(1, 5, QStringLiteral("  "));
    prompts->answerFile(watched(QStringLiteral("run.vpj")));
    editor.PrintJob();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].rows, (QStringList{QStringLiteral("x"), QString(), QStringLiteral("y")}))
        << "a blank row between labels stays one";
    EXPECT_EQ(gridRows(), (QStringList{QStringLiteral("x"), QString(), QStringLiteral("y"), QString(),
                                       QStringLiteral("  ")}))
        << "the grid keeps what the user sees";
}

// An import is bracketed by PrepareImport before the rows are written and ImportFinished after
// them. With true the grid is stored into the entry; with false the grid shows what it did before.
// The placeholder must not count as a row, or the first imported row would land below it.
TEST_F(JobEditorTest, ImportedRowsFillAnEmptyEntryFromItsFirstRow) {
    editor.NewLabel(layout(QStringLiteral("plate.bxf")));
    texttable::ImportGrid rows;
    rows.columns = 2;
    rows.rows = {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}};
    texttable::ConvertTextChoices atEnd;
    atEnd.position = texttable::ImportPosition::End;

    editor.PrepareImport();
    editor.ImportFinished(false);
    EXPECT_EQ(gridRows(), QStringList{JobEditorLogic::kPlaceholder}) << "a cancelled import changes nothing";

    editor.PrepareImport();
    texttable::writeImportRows(rows, atEnd, editor.grid);
    editor.ImportFinished(true);
    EXPECT_EQ(entry(1), (QStringList{QStringLiteral("a|b"), QStringLiteral("c|d")}));
    EXPECT_EQ(editor.grid.cell(2, 0), QStringLiteral("2 / B"));

    // Rows already there stay above the imported ones.
    editor.PrepareImport();
    texttable::writeImportRows(rows, atEnd, editor.grid);
    editor.ImportFinished(true);
    // Two rows from the first import and two more below them from the second.
    EXPECT_EQ(entry(1).size(), 4u);
}

// Only the file name decides, in any case of letters. "xls" counts anywhere in the name, so
// xlsdaten.txt is a workbook, while folders named xls and tbl leave labels.csv a text file. Names
// that match neither are read as text.
TEST_F(JobEditorTest, ImportLoaderByTheNameInCapitals) {
    const std::vector<std::pair<const char*, texttable::ImportFileKind>> cases{
        {"/data/list.xlsx", texttable::ImportFileKind::Workbook},
        {"/data/LIST.XLS", texttable::ImportFileKind::Workbook},
        {"/data/xlsdaten.txt", texttable::ImportFileKind::Workbook},
        {"/data/labels.tbl", texttable::ImportFileKind::Table},
        {"/data/labels.txt", texttable::ImportFileKind::Text},
        {"/xls/tbl/labels.csv", texttable::ImportFileKind::Text},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(JobEditorLogic::importKindByName(QString::fromLatin1(path)), kind) << path;
}

} // namespace
