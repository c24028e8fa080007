/*
 * Checks the module editor's table model without widgets, then the line settings of the sheet
 * dialog. A prepared table starts with a module printing command row, and each module is a run of
 * content rows closed by a label end row; commands sit in column 1 and module numbers in column 0.
 * CopyTableIn() and Prepare() must run before the editing calls, since Prepare() adds the command
 * rows that these rely on. The helpers build such tables from a list of column 1 texts and read a
 * column back for comparison.
 */
#include <gtest/gtest.h>

#include "texttable/QStringPrinter.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "texttable/dialogs/ModuleEditorLogic.h"
#include "texttable/dialogs/SheetPropLogic.h"

namespace {

using texttable::ModuleEditorLogic;
using texttable::ModuleEndControls;
using texttable::TextGrid;

TextGrid table(const QStringList& column1, int columns = 3) {
    TextGrid g;
    g.setColumnCount(columns);
    // Row 0 is the header, so n texts need n + 1 rows.
    while (g.rowCount() < column1.size() + 1)
        g.appendRow();
    for (int r = 1; r <= column1.size(); ++r)
        g.setCell(1, r, column1[r - 1]);
    return g;
}

QStringList column(const TextGrid& g, int c) {
    QStringList cells;
    // Skips the header, so index 0 of the result is table row 1.
    for (int r = 1; r < g.rowCount(); ++r)
        cells << g.cell(c, r);
    return cells;
}

ModuleEditorLogic editor(const QStringList& column1) {
    ModuleEditorLogic e;
    e.CopyTableIn(table(column1));
    e.Prepare();
    return e;
}

TEST(ModuleEditorLogic, OptionStringsFollowTheControlsInTheirOrder) {
    ModuleEndControls all;
    all.copies = "3";
    all.useMarker = true;
    // The marker carries its text when the running number is off. The second case leaves it on and
    // the text field of the marker stays empty.
    all.runningNumber = false;
    all.markerText = "A";
    all.cutLabel = true;
    all.pause = true;
    ModuleEndControls running;
    running.useMarker = true;
    const struct {
        ModuleEndControls controls;
        QString options;
    } cases[] = {
        {all, ":#copies3;:#marker10,10,10,A;:%cutlabel;:#pause;"},
        {running, ":#marker10,10,10,;"},
        {ModuleEndControls{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texttable::BuildModuleOptions(c.controls), c.options);

    ModuleEndControls bad;
    bad.useMarker = true;
    // The marker's values are separated by commas, so "1,5" would read as two of them. It is
    // refused, and field receives the offending input.
    bad.markerX = "1,5";
    QString field;
    EXPECT_FALSE(texttable::BuildModuleOptions(bad, &field));
    EXPECT_EQ(field, "1,5");
}

TEST(ModuleEditorLogic, ClickReadsBackWhatTheControlsWrote) {
    ModuleEditorLogic e = editor({"a", "b"});
    e.options.copies = "3";
    e.options.useMarker = true;
    e.options.runningNumber = false;
    e.options.markerText = "Box 7";
    e.options.markerSize = "12";
    e.options.cutLabel = true;
    // Row 2 is a content row, but the options go to the end row of its module, row 4. The marker
    // size is the first of the marker's numbers.
    ASSERT_TRUE(e.ChangeModule(2));
    EXPECT_EQ(e.grid.cell(1, 4), ":#labelend;:#copies3;:#marker12,10,10,Box 7;:%cutlabel;");
    const ModuleEndControls written = e.options;
    // Cleared first, so that the values compared below can come only from the table cell.
    e.options = ModuleEndControls{};
    e.LoadModuleOptions(2);
    EXPECT_EQ(e.options.copies, written.copies);
    EXPECT_EQ(e.options.markerText, written.markerText);
    EXPECT_EQ(e.options.markerSize, written.markerSize);
    EXPECT_FALSE(e.options.runningNumber);
    EXPECT_TRUE(e.options.cutLabel);
    EXPECT_FALSE(e.options.pause);
}

TEST(ModuleEditorLogic, PrepareMakesModuleRowsAndApplyWritesTheLengthOption) {
    // An empty table gets a placeholder module, while existing rows are wrapped into one. Column 0
    // numbers content rows and stays empty on command rows.
    ModuleEditorLogic empty = editor({""});
    EXPECT_EQ(column(empty.grid, 1),
              QStringList({":#moduleprinting;", "Hier Inhalte einfügen", ":#labelend;"}));
    EXPECT_EQ(column(empty.grid, 0), QStringList({"", "1", ""}));

    ModuleEditorLogic data = editor({"a", "b"});
    EXPECT_EQ(column(data.grid, 1), QStringList({":#moduleprinting;", "a", "b", ":#labelend;"}));

    // The length option in the first row is read back into the controls: ":#DL3;" switches
    // variable width on with column 3.
    ModuleEditorLogic variable = editor({":#moduleprinting;:#DL3;", "a", ":#labelend;"});
    EXPECT_TRUE(variable.useVariableWidth);
    EXPECT_EQ(variable.varSizeColumn, "3");
    variable.useVariableWidth = false;
    ASSERT_TRUE(variable.Apply());
    EXPECT_EQ(variable.grid.cell(1, 1), ":#moduleprinting;");
    variable.useVariableWidth = true;
    variable.varSizeColumn = "x";
    QString field;
    // A column that is no number makes Apply() fail before it touches row 1, which still has no
    // length option.
    EXPECT_FALSE(variable.Apply(&field));
    EXPECT_EQ(variable.grid.cell(1, 1), ":#moduleprinting;");

    TextGrid out;
    data.CopyTableOut(out);
    EXPECT_EQ(column(out, 1), column(data.grid, 1));
}

TEST(ModuleEditorLogic, ModulesAreInsertedSplitAndDeleted) {
    // Inserting inside a module splits it there. On the first content row or on an end row a new
    // placeholder module is added instead, in front or behind, and on row 1 the call succeeds
    // without changing anything.
    const struct {
        const char* name;
        QStringList before;
        int row;
        QStringList after;
    } inserts[] = {
        {"split",
         {":#moduleprinting;", "a", "b", ":#labelend;"},
         3,
         {":#moduleprinting;", "a", ":#labelend;", "b", ":#labelend;"}},
        {"in front",
         {":#moduleprinting;", "a", ":#labelend;"},
         2,
         {":#moduleprinting;", "Hier Inhalte einfügen", ":#labelend;", "a", ":#labelend;"}},
        {"on an end",
         {":#moduleprinting;", "a", ":#labelend;"},
         3,
         {":#moduleprinting;", "a", ":#labelend;", "Hier Inhalte einfügen", ":#labelend;"}},
        {"row 1", {":#moduleprinting;", "a", ":#labelend;"}, 1, {":#moduleprinting;", "a", ":#labelend;"}},
    };
    for (const auto& c : inserts) {
        ModuleEditorLogic e = editor(c.before);
        ASSERT_TRUE(e.InsertModule(c.row)) << c.name;
        EXPECT_EQ(column(e.grid, 1), c.after) << c.name;
    }

    ModuleEditorLogic two = editor({":#moduleprinting;", "a", "b", ":#labelend;", "c", "d", ":#labelend;"});
    EXPECT_EQ(column(two.grid, 0), QStringList({"", "1", "1", "", "2", "2", ""}));
    // Row 5 is the first content row of the second module; rows 5 to 7 go, including its end row.
    two.DeleteModule(5);
    EXPECT_EQ(column(two.grid, 1), QStringList({":#moduleprinting;", "a", "b", ":#labelend;"}));
    two.DeleteModule(2); // the last module stays
    EXPECT_EQ(two.grid.rowCount(), 5);
}

TEST(ModuleEditorLogic, RowButtonsKeepCommandRowsAndOneContentRow) {
    ModuleEditorLogic e = editor({":#moduleprinting;", "a", "b", ":#labelend;"});
    // Neither command row may go, as the module would lose its frame; the count stays at the
    // header plus four rows.
    e.DeleteTextRow(4); // a module end
    e.DeleteTextRow(1);
    EXPECT_EQ(e.grid.rowCount(), 5);
    e.DeleteTextRow(2);
    EXPECT_EQ(column(e.grid, 1), QStringList({":#moduleprinting;", "b", ":#labelend;"}));
    e.DeleteTextRow(2); // the module's last content row
    EXPECT_EQ(e.grid.rowCount(), 4);
    // Nothing may be put above the opening command row. At row 2 the new empty row goes in front
    // of "b" and is numbered as part of module 1.
    e.InsertTextRow(1);
    EXPECT_EQ(e.grid.rowCount(), 4);
    e.InsertTextRow(2);
    EXPECT_EQ(column(e.grid, 1), QStringList({":#moduleprinting;", "", "b", ":#labelend;"}));
    EXPECT_EQ(column(e.grid, 0), QStringList({"", "1", "1", ""}));
}

TEST(ModuleEditorLogic, TheCommandColumnNeverMoves) {
    ModuleEditorLogic e = editor({"a"});
    e.grid.setCell(2, 2, "x");
    // Column 1 holds the commands, so inserting there must leave "a" in place and put the new
    // column further right.
    e.InsertTextColumn(1);
    EXPECT_EQ(e.grid.columnCount(), 4);
    EXPECT_EQ(e.grid.cell(1, 2), "a");
    e.InsertTextColumn(2);
    // Over both insertions "x" has moved by just one column, from 2 to 3. The header texts are
    // renumbered to match.
    EXPECT_EQ(e.grid.cell(3, 2), "x");
    EXPECT_EQ(e.grid.cell(2, 2), "");
    EXPECT_EQ(e.grid.cell(3, 0), texttable::columnHeaderText(3));
    // Deleting column 1 is refused, so the count stays at 5; deleting the empty column 2 brings
    // "x" back.
    e.DeleteTextColumn(1);
    EXPECT_EQ(e.grid.columnCount(), 5);
    e.DeleteTextColumn(2);
    EXPECT_EQ(e.grid.cell(2, 2), "x");
}

TEST(SheetPropLogic, ThicknessIsMillimetresAndHeightIsCapped) {
    // The decimal comma in the expected and typed texts depends on this locale, so it has to stay
    // in force for the whole test.
    const testsupport::LocaleScope german{QLocale(QLocale::German)};
    TProgramOption options;
    // The option counts hundredths of a millimetre: 25 shows as 0,250, and 0,5 is stored as 50. A
    // height of 150 is cut to 100.
    options.ModuleLineThickness = 25;
    texttable::SheetPropLogic logic;
    logic.show(options, 3);
    EXPECT_EQ(logic.lineThickness, "0,250");
    logic.lineThickness = "0,5";
    logic.lineHeight = "150";
    logic.lineAtEnd = true;
    ASSERT_TRUE(logic.ok(options));
    EXPECT_EQ(options.ModuleLineThickness, 50);
    EXPECT_EQ(options.ModuleLineHeight, 100);
    EXPECT_TRUE(options.ModuleLineAtEnd);

    for (const char* bad : {"abc", "-1"}) {
        logic.lineHeight = bad;
        // Differs from the stored true, so a bad height that still let the other fields through
        // would be noticed.
        logic.lineAtEnd = false;
        QString field;
        EXPECT_FALSE(logic.ok(options, &field)) << bad;
        EXPECT_EQ(field, bad);
        EXPECT_TRUE(options.ModuleLineAtEnd);
    }
}

} // namespace
