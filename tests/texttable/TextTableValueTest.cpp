/*
 * Checks how the text shown for a table cell comes about: captions for headers and commands, plain
 * text as it stands, and variable or reference cells expanded for their row. tableCellValue and
 * the expander call each other, since a token may read another cell whose value needs expanding
 * too. The tests therefore also cover loops, the number of lookups and a limit on the length of a
 * value. The fixture holds the table, the expander and the expansion switch that they share.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ExpansionFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/TextTableValue.h"

using texttable_test::ExpansionFixture;

namespace {

class TextTableValueTest : public ExpansionFixture {
  protected:
    TextTableValueTest() {
        // Expansion starts switched off, so variable cells show values only because tableCellValue
        // switches it on itself.
        switches.varExpansionOn = false;
        table.setSize(4, 10);
        // Tokens that read other cells come back to value() through this callback, which closes
        // the circle between cell and expander.
        expander.setTableValue([this](int32_t c, int32_t r) { return value(c, r); });
    }
    QString value(int32_t c, int32_t r) { return texttable::tableCellValue(table, c, r, expander, visual); }

    texttable::VisualOrderFn visual;
};

// A colour suffix is cut off before display. Behind #P it also keeps the header from getting its
// caption: "2 / B#P#C12@" shows "2 / B#P", not "Positionierung". In ":#labelend:#copies" the first
// command gives the caption, and ":#copies3" alone shows nothing.
TEST_F(TextTableValueTest, HeadersAndCommandCellsShowTheirCaptions) {
    const struct {
        int c, r;
        const char* text;
        const char* shown;
    } cases[] = {
        {3, 0, "3 / C#C255@", "3 / C"},
        {2, 0, "2 / B#V", "Durchmesser"},
        {2, 0, "2 / B#P", "Positionierung"},
        {2, 0, "2 / B#P#C12@", "2 / B#P"},
        {0, 5, "*5#C255@", "*5"},
        {0, 5, "*5", "*5"},
        {1, 1, ":#moduleprinting", "Moduldruck"},
        {1, 3, ":#labelend:#copies", "Modulende"},
        {1, 3, ":#copies3", ""},
        {1, 3, ":%cutlabel", ":%cutlabel"},
        {1, 3, "plain", "plain"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        table.setCell(k.c, k.r, QString::fromUtf8(k.text));
        EXPECT_EQ(value(k.c, k.r), QString::fromUtf8(k.shown));
    }
}

TEST_F(TextTableValueTest, ReferenceCellsExpandTheDefinitionForTheirRow) {
    table.setCell(1, 5, QStringLiteral("@#CNT0_1_0_1#@@#FN4#@"));
    for (int r = 6; r <= 8; ++r)
        table.setCell(1, r, QStringLiteral("@#AT5#@"));
    EXPECT_EQ(value(1, 5), QStringLiteral("1"));
    // The distance from the definition picks the label: row 8 is three below row 5, so it shows 4.
    EXPECT_EQ(value(1, 8), QStringLiteral("4"));

    // Without a flag each number repeats before the next one, giving 1,1,2,2. The ";1" further
    // down repeats the whole run instead: 1,2,3 and then 1,2 again.
    table.setCell(1, 5, QStringLiteral("@#CNT0_1_0_1#@@#FN8#@@#COPY2#@"));
    QStringList unsorted;
    for (int r = 5; r <= 8; ++r)
        unsorted << value(1, r);
    EXPECT_EQ(unsorted.join(u','), QStringLiteral("1,1,2,2"));

    table.setCell(1, 5, QStringLiteral("@#CNT0_1_3_1#@@#FN6#@@#COPY2;1#@"));
    QStringList sorted;
    for (int r = 5; r <= 9; ++r) {
        table.setCell(1, r, r == 5 ? table.cell(1, 5) : QStringLiteral("@#AT5#@"));
        sorted << value(1, r);
    }
    EXPECT_EQ(sorted.join(u','), QStringLiteral("1,2,3,1,2"));
}

TEST_F(TextTableValueTest, CellsReferringToEachOtherExpandOncePerReference) {
    // Every reference is one lookup; a loop adds nothing. Without that, four
    // references to the cell itself took minutes.
    int lookups = 0;
    // Replaces the fixture's callback to count lookups. The test's own call of value(1, 1) does
    // not pass through it and is not counted.
    expander.setTableValue([&](int32_t c, int32_t r) {
        ++lookups;
        return value(c, r);
    });
    const QString four = QStringLiteral("@#TLFR1_1#@@#TLFR1_1#@@#TLFR1_1#@@#TLFR1_1#@x");
    // The chain's value: each row holds the next row's value four times and its own number.
    auto chain = [](QString last) {
        // From the single digit of row 5 the text grows to 5, 21, 85 and at last 341 characters.
        for (int r = 4; r >= 1; --r)
            last = last.repeated(4) + QString::number(r);
        return last;
    };
    const struct {
        const char* name;
        std::vector<std::pair<int, QString>> cells; // column 1, by row
        int looked;                                 // lookups when row 1 is shown
        QString shown;
    } cases[] = {
        {"itself four times", {{1, four}}, 4, QStringLiteral("x")},
        {"a pair",
         {{1, QStringLiteral("@#TLFR1_2#@@#TLFR1_2#@a")}, {2, QStringLiteral("@#TLFR1_1#@@#TLFR1_1#@b")}},
         4,
         QStringLiteral("bba")},
        // Each row refers to the next one four times: 4 lookups per row.
        {"a chain",
         {{1, QStringLiteral("@#TLFR1_2#@@#TLFR1_2#@@#TLFR1_2#@@#TLFR1_2#@1")},
          {2, QStringLiteral("@#TLFR1_3#@@#TLFR1_3#@@#TLFR1_3#@@#TLFR1_3#@2")},
          {3, QStringLiteral("@#TLFR1_4#@@#TLFR1_4#@@#TLFR1_4#@@#TLFR1_4#@3")},
          {4, QStringLiteral("@#TLFR1_5#@@#TLFR1_5#@@#TLFR1_5#@@#TLFR1_5#@4")},
          {5, QStringLiteral("@#TEXT0_5#@")}},
         16,
         chain(QStringLiteral("5"))},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (int r = 1; r < 10; ++r)
            table.setCell(1, r, QString());
        for (const auto& [r, text] : k.cells)
            table.setCell(1, r, text);
        lookups = 0;
        EXPECT_EQ(value(1, 1), k.shown);
        // A cell asked for again within one expansion gives its earlier result without new lookups
        // below it. The chain so takes 4 rows times 4 = 16; working out each reference afresh
        // would take 4 + 16 + 64 + 256 = 340.
        EXPECT_EQ(lookups, k.looked);
    }
    // The values are not kept beyond one expansion.
    table.setCell(1, 5, QStringLiteral("@#TEXT0_6#@"));
    EXPECT_EQ(value(1, 1), chain(QStringLiteral("6")));
}

TEST_F(TextTableValueTest, ValuesThatOutgrowEveryUseAreCutWithOneMessage) {
    // Twelve rows each repeating the next four times would make 4^12 characters.
    testsupport::ScriptedPrompts prompts;
    table.setSize(2, 20);
    for (int r = 1; r <= 12; ++r)
        table.setCell(1, r, QStringLiteral("@#TLFR1_%1#@").arg(r + 1).repeated(4));
    table.setCell(1, 13, QStringLiteral("@#TEXT0_0123456789#@"));
    const QString v = value(1, 1);
    EXPECT_EQ(v.size(), 1000000);
    EXPECT_TRUE(v.startsWith(QStringLiteral("01234567890123456789")));
    // Row 5 still fits with 10 * 4^8 = 655360 characters, while rows 4 to 1 would all pass the
    // limit, yet the message comes once.
    EXPECT_EQ(prompts->messageCount(), 1);
}

TEST(CopyToken, ReadsCountAndSortedFlag) {
    EXPECT_FALSE(texttable::parseCopyToken(u"@#FN6#@").present);
    const auto unsorted = texttable::parseCopyToken(u"@#FN6#@@#COPY3#@");
    EXPECT_EQ(unsorted.copies, 3);
    EXPECT_FALSE(unsorted.sorted);
    const auto sorted = texttable::parseCopyToken(u"@#COPY2;1#@");
    EXPECT_EQ(sorted.copies, 2);
    EXPECT_TRUE(sorted.sorted);
    // A count of 0 reads as one copy. In the last check below, a reference whose row is no number
    // gives -1.
    EXPECT_EQ(texttable::parseCopyToken(u"@#COPY0#@").copies, 1);
    EXPECT_EQ(texttable::referencedRow(u"@#AT12#@"), 12);
    EXPECT_EQ(texttable::referencedRow(u"@#ATx#@"), -1);
}

TEST_F(TextTableValueTest, TheExpansionSwitchIsPutBackAsItWas) {
    table.setCell(1, 1, QStringLiteral("@#TEXT0_on#@"));
    EXPECT_EQ(value(1, 1), QStringLiteral("on"));
    EXPECT_FALSE(switches.varExpansionOn);
    switches.varExpansionOn = true;
    EXPECT_EQ(value(1, 1), QStringLiteral("on"));
    EXPECT_TRUE(switches.varExpansionOn);
}

TEST_F(TextTableValueTest, TableTokensReadOtherCellsAndLoopsEndEmpty) {
    table.setCell(2, 1, QStringLiteral("@#TEXT0_B1#@"));
    table.setCell(2, 3, QStringLiteral("@#TEXT0_B3#@"));
    // A variable cell is label 1 of its own run, so "@#TLC" reads row 1.
    table.setCell(1, 3, QStringLiteral("@#TLC2#@-@#TLFR2_3#@"));
    EXPECT_EQ(value(1, 3), QStringLiteral("B1B3"));
    // This cell reads itself, and the loop contributes an empty text.
    table.setCell(1, 1, QStringLiteral("@#TLC1#@"));
    EXPECT_EQ(value(1, 1), QString());
}

TEST_F(TextTableValueTest, PlainAndExpandedValuesTakeTheVisualOrder) {
    // Reversing the text shows where the step applies: plain and expanded values are turned round,
    // while the command caption "Modulende" stays as it is.
    visual = [](const QString& s) {
        QString r = s;
        std::reverse(r.begin(), r.end());
        return r;
    };
    table.setCell(1, 1, QStringLiteral("abc"));
    table.setCell(1, 2, QStringLiteral("@#TEXT0_xyz#@"));
    table.setCell(1, 3, QStringLiteral(":#labelend"));
    EXPECT_EQ(value(1, 1), QStringLiteral("cba"));
    EXPECT_EQ(value(1, 2), QStringLiteral("zyx"));
    EXPECT_EQ(value(1, 3), QStringLiteral("Modulende"));
}

} // namespace
