#include <gtest/gtest.h>

#include <algorithm>

#include "ExpansionFixture.h"
#include "texttable/TextTableValue.h"

using texttable_test::ExpansionFixture;

namespace {

class TextTableValueTest : public ExpansionFixture {
  protected:
    TextTableValueTest() {
        switches.varExpansionOn = false;
        table.setSize(4, 10);
        expander.setTableValue([this](int32_t c, int32_t r) { return value(c, r); });
    }
    QString value(int32_t c, int32_t r) { return texttable::tableCellValue(table, c, r, expander, visual); }

    texttable::VisualOrderFn visual;
};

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
    EXPECT_EQ(value(1, 8), QStringLiteral("4"));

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

TEST(CopyToken, ReadsCountAndSortedFlag) {
    EXPECT_FALSE(texttable::parseCopyToken(u"@#FN6#@").present);
    const auto unsorted = texttable::parseCopyToken(u"@#FN6#@@#COPY3#@");
    EXPECT_EQ(unsorted.copies, 3);
    EXPECT_FALSE(unsorted.sorted);
    const auto sorted = texttable::parseCopyToken(u"@#COPY2;1#@");
    EXPECT_EQ(sorted.copies, 2);
    EXPECT_TRUE(sorted.sorted);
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
    table.setCell(1, 1, QStringLiteral("@#TLC1#@"));
    EXPECT_EQ(value(1, 1), QString());
}

TEST_F(TextTableValueTest, PlainAndExpandedValuesTakeTheVisualOrder) {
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
