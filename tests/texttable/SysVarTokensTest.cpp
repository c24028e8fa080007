/*
 * Pins the text format of system variable tokens such as "@#CNT0_1_5_1#@" in both directions:
 * fields are built into a token, and tokens are loaded back into fields. Building covers more
 * types than loading, so the round trip and the rejected tokens have tests of their own. Later
 * tests work on rows of tokens, splitting text into them, taking the copy count off and editing
 * separators and day offsets. The tests share no state and mostly compare complete strings.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"
#include "texttable/SysVarTokens.h"

using namespace texttable;

namespace {

struct BuildCase {
    const char* name;
    SysVarFields fields;
    const char* token;
};

// Makes the fields of one case. The lambda runs last, and what it leaves alone keeps the defaults
// of SysVarFields, so the expected tokens pin these too: the plain counter sets only end to "5",
// and both 1s in CNT0_1_5_1 are defaults.
SysVarFields with(int type, int kind, int format, const std::function<void(SysVarFields&)>& set = {}) {
    SysVarFields f;
    f.type = type;
    f.kind = kind;
    f.format = format;
    // The default argument is an empty std::function, and calling one throws
    // std::bad_function_call.
    if (set) set(f);
    return f;
}

} // namespace

TEST(SysVarTokens, FieldsBuildTheirToken) {
    const BuildCase cases[] = {
        {"plain counter", with(svCounter, 0, 0, [](auto& f) { f.end = "5"; }), "@#CNT0_1_5_1#@"},
        {"end ignored",
         with(svCounter, 0, 0,
              [](auto& f) {
                  f.noCounterLimit = true;
                  f.start = "001";
                  f.end = "0";
              }),
         "@#CNT4_001_0_1#@"},
        {"printed labels", with(svCounter, 0, 0, [](auto& f) { f.useTotalPrinted = true; }),
         "@#CNT3_1_1_1#@"},
        {"copies not counted wins",
         with(svCounter, 0, 0, [](auto& f) { f.countCopies = f.noCounterLimit = f.useTotalPrinted = true; }),
         "@#CNT5_1_1_1#@"},
        {"end ignored before printed labels",
         with(svCounter, 0, 0, [](auto& f) { f.noCounterLimit = f.useTotalPrinted = true; }),
         "@#CNT4_1_1_1#@"},
        {"letters",
         with(svCounter, 1, 0,
              [](auto& f) {
                  f.start = "a";
                  f.end = "z";
                  // Counting copies gives mode 5 for a numeric counter, but with kind 1 the token
                  // stays CNT1.
                  f.countCopies = true;
              }),
         "@#CNT1_a_z_1#@"},
        {"capitals",
         with(svCounter, 2, 0,
              [](auto& f) {
                  f.start = "A";
                  f.end = "Z";
              }),
         "@#CNT2_A_Z_1#@"},
        {"date", with(svDate, 1, 3), "@#DATE1_3#@"},
        {"offset date",
         with(svDate, 0, 7,
              [](auto& f) {
                  // The offset turns DATE into EXTDATE and follows that word directly, sign
                  // included: "-2" gives EXTDATE-2, then kind 0 and format 7.
                  f.dayOffset = true;
                  f.dayOffsetDays = "-2";
              }),
         "@#EXTDATE-2_0_7#@"},
        {"time", with(svTime, 2, 4), "@#TIME2_4#@"},
        {"text", with(svText, 0, 0, [](auto& f) { f.text = "Nr. "; }), "@#TEXT0_Nr. #@"},
        {"formatted",
         with(svFormattedCounter, 0, 0,
              [](auto& f) {
                  f.digits = "4";
                  f.end = "99";
                  f.step = "2";
              }),
         "@#FCNT4_0_1_99_2#@"},
        {"table column", with(svTableColumn, 0, 0, [](auto& f) { f.tableColumn = "3"; }), "@#TLC3#@"},
        {"fixed row",
         with(svTableColumn, 0, 0,
              [](auto& f) {
                  f.tableColumn = "3";
                  f.fixedRow = "7";
                  f.useFixedRow = true;
              }),
         "@#TLFR3_7#@"},
        {"alphabetic", with(svAlphaCounter, 0, 0, [](auto& f) { f.alphaStart = "AA"; }), "@#ANAA#@"},
        {"global", with(svGlobalCounter, 0, 0), "@#GLOBAL#@"},
        {"named global",
         with(svGlobalCounter, 0, 0,
              [](auto& f) {
                  f.globalCounter = 2;
                  f.globalCounterName = "Serie";
              }),
         "@#GC_Serie#@"},
        {"reset at a time",
         with(svResetCounter, 0, 0,
              [](auto& f) {
                  // Reset counters share CNT4 with the unlimited counter and differ by the ":"
                  // after the start value. Then come counter number 3, the time behind "t0", the
                  // date as day.month.year, and the reset value and step.
                  f.resetStart = "5";
                  f.counterNo = "3";
                  f.hour = "12";
                  f.minute = "30";
                  f.day = "01";
                  f.month = "02";
                  f.year = "2017";
                  f.resetValue = "0";
                  f.resetStep = "1";
              }),
         "@#CNT4_5_:#3#t012:30#01.02.2017#0_1#@"},
        {"reset on a new day",
         with(svResetCounter, 1, 0,
              [](auto& f) {
                  f.resetStart = "1";
                  f.counterNo = "1";
                  // The hour has no effect in this kind: the token says 00:00. No date is set
                  // either, so 01.01.2016 is the default.
                  f.hour = "09";
                  f.resetValue = "1";
                  f.resetStep = "2";
              }),
         "@#CNT4_1_:#1#d00:00#01.01.2016#1_2#@"},
        {"reset on a weekday",
         with(svResetCounter, 2, 0,
              [](auto& f) {
                  f.resetStart = "1";
                  f.counterNo = "2";
                  // The weekday counts from 0 but is written from 1 in the place of the minutes,
                  // so 3 becomes 00:04.
                  f.weekday = 3;
                  f.resetValue = "1";
                  f.resetStep = "1";
              }),
         "@#CNT4_1_:#2#w00:04#01.01.2016#1_1#@"},
        {"scanner", with(svProgramVariable, 0, 0), "@#SCANVAR#@"},
        {"preset is no single token", with(svPresets, 0, 0), ""},
    };
    for (const BuildCase& c : cases)
        EXPECT_EQ(buildSystemVariable(c.fields), QString::fromUtf8(c.token)) << c.name;
}

// Loading must keep whatever building needs, including leading zeros (001), the spaces in " - "
// and an empty text, or the rebuilt token differs.
TEST(SysVarTokens, LoadedTokensBuildTheSameToken) {
    const char* const tokens[] = {
        "@#CNT0_1_5_1#@",
        "@#CNT1_a_z_1#@",
        "@#CNT2_A_Z_2#@",
        "@#CNT3_10_99_1#@",
        "@#CNT4_001_0_1#@",
        "@#CNT5_1_3_1#@",
        "@#DATE0_5#@",
        "@#DATE3_1#@",
        "@#EXTDATE14_1_2#@",
        "@#TIME1_1#@",
        "@#TEXT0_ - #@",
        "@#TEXT0_#@",
        "@#TLC12#@",
        "@#TLFR2_40#@",
        "@#CNT4_7_:#1#t023:59#31.12.2030#0_5#@",
        "@#CNT4_1_:#4#d00:00#15.06.2016#1_1#@",
        "@#CNT4_1_:#2#w00:07#01.01.2020#1_1#@",
    };
    for (const char* t : tokens) {
        SysVarFields f;
        ASSERT_TRUE(loadSystemVariable(QString::fromUtf8(t), f)) << t;
        EXPECT_EQ(buildSystemVariable(f), QString::fromUtf8(t)) << t;
    }
}

// CNT4 sets both the printed and the no-limit box, CNT3 printed alone. This fits the building
// order, where no limit goes before printed labels, so a loaded CNT4 builds as CNT4 again.
TEST(SysVarTokens, LoadingSetsTheBoxesAndKindOfTheCounterMode) {
    struct Case {
        const char* token;
        int kind;
        bool printed, noLimit, copies;
    } const cases[] = {
        {"@#CNT0_1_5_1#@", 0, false, false, false}, {"@#CNT2_A_Z_1#@", 2, false, false, false},
        {"@#CNT3_1_5_1#@", 0, true, false, false},  {"@#CNT4_1_5_1#@", 0, true, true, false},
        {"@#CNT5_1_5_1#@", 0, false, false, true},
    };
    for (const Case& c : cases) {
        SysVarFields f;
        // All three boxes start ticked, so a loader that sets boxes without clearing the others
        // fails on CNT0.
        f.useTotalPrinted = f.noCounterLimit = f.countCopies = true;
        ASSERT_TRUE(loadSystemVariable(QString::fromUtf8(c.token), f));
        EXPECT_EQ(f.type, svCounter) << c.token;
        EXPECT_EQ(f.kind, c.kind) << c.token;
        EXPECT_EQ(f.useTotalPrinted, c.printed) << c.token;
        EXPECT_EQ(f.noCounterLimit, c.noLimit) << c.token;
        EXPECT_EQ(f.countCopies, c.copies) << c.token;
        // Index 5 is the mode digit after "@#CNT". Only the CNT2 case ends at a letter.
        EXPECT_EQ(f.end, QString::fromUtf8(c.token[5] == '2' ? "Z" : "5"));
    }
}

TEST(SysVarTokens, ResetCounterLoadsItsWeekdayDateAndFields) {
    SysVarFields f;
    ASSERT_TRUE(loadSystemVariable(QStringLiteral("@#CNT4_9_:#2#w00:07#03.04.2019#1_3#@"), f));
    EXPECT_EQ(f.type, svResetCounter);
    EXPECT_EQ(f.kind, 2);
    EXPECT_EQ(f.weekday, 6); // Saturday
    EXPECT_EQ(f.counterNo, QStringLiteral("2"));
    EXPECT_EQ(f.resetStart, QStringLiteral("9"));
    EXPECT_EQ(f.day + f.month + f.year, QStringLiteral("03042019"));
    EXPECT_EQ(f.resetValue, QStringLiteral("1"));
    EXPECT_EQ(f.resetStep, QStringLiteral("3"));
}

// GLOBAL, GC_Serie, FCNT and SCANVAR are whole tokens of kinds that buildSystemVariable makes, but
// the loader does not take them back. A cut-off token, plain text and an empty string are refused
// in the same way.
TEST(SysVarTokens, OtherTokensLeaveTheFieldsAsTheyAre) {
    for (const char* t : {"@#AN", "@#ANAB#@", "@#GLOBAL#@", "@#GC_Serie#@", "@#FCNT3_0_1_9_1#@",
                          "@#SCANVAR#@", "@#FN5#@", "plain", ""}) {
        SysVarFields f;
        f.text = QStringLiteral("kept");
        const SysVarFields before = f;
        EXPECT_FALSE(loadSystemVariable(QString::fromUtf8(t), f)) << t;
        EXPECT_EQ(f, before) << t;
    }
}

// Text between tokens is dropped, and so is a token with no closing "#@", like TLC2 at the end of
// its text. Neighbours need nothing between them: "#@@#" ends one token and opens the next.
TEST(SysVarTokens, SplitKeepsTokensOnly) {
    struct Case {
        const char* text;
        QStringList tokens;
    } const cases[] = {
        {"", {}},
        {"no tokens", {}},
        {"a@#CNT0_1_5_1#@b@#TEXT0_x#@c", {"@#CNT0_1_5_1#@", "@#TEXT0_x#@"}},
        {"@#TLC1#@@#TLC2", {"@#TLC1#@"}},
        {"@#DATE0_1#@@#TEXT0_.#@", {"@#DATE0_1#@", "@#TEXT0_.#@"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitSystemVariable(QString::fromUtf8(c.text)), c.tokens) << c.text;
}

// The FN token decides counted, even with no COPY token after it, and copies falls back to "1"
// when no count is given. The ";1" behind a count is left out, so "COPY3;1" also gives "3".
TEST(SysVarTokens, CopiesComeOutOfATableVariable) {
    struct Case {
        const char* text;
        const char* variable;
        const char* copies;
        bool counted;
    } const cases[] = {
        {"@#CNT0_1_5_1#@@#FN15#@@#COPY3#@", "@#CNT0_1_5_1#@", "3", true},
        {"@#CNT0_1_5_1#@@#FN15#@@#COPY3;1#@", "@#CNT0_1_5_1#@", "3", true},
        {"@#DATE0_1#@@#FN1#@", "@#DATE0_1#@", "1", true},
        {"@#DATE0_1#@", "@#DATE0_1#@", "1", false},
    };
    for (const Case& c : cases) {
        const TableVariable v = takeCopiesOut(QString::fromUtf8(c.text));
        EXPECT_EQ(v.variable, QString::fromUtf8(c.variable)) << c.text;
        EXPECT_EQ(v.copies, QString::fromUtf8(c.copies)) << c.text;
        EXPECT_EQ(v.counted, c.counted) << c.text;
    }
}

TEST(SysVarTokens, PresetsAndCombinedCounters) {
    EXPECT_EQ(splitSystemVariable(presetText(0, 1)).size(), 5);
    EXPECT_EQ(presetText(2, 0), presetText(1, 0));
    EXPECT_EQ(presetText(2, 1), QString());
    SysVarFields f = with(svCombinedCounter, 1, 0, [](auto& f) {
        f.prefix = "A-";
        f.suffix = "/B";
        f.end = "9";
    });
    // Kind selects the parts around the counter: 1 gives prefix and suffix, 2 the suffix, 0 the
    // prefix. With both, the suffix token ends in an added space ("/B "), which the suffix alone
    // does not get.
    EXPECT_EQ(combinedCounterText(f), QStringLiteral("@#TEXT0_A-#@@#CNT0_1_9_1#@@#TEXT0_/B #@"));
    f.kind = 2;
    f.useTotalPrinted = true;
    EXPECT_EQ(combinedCounterText(f), QStringLiteral("@#CNT3_1_9_1#@@#TEXT0_/B#@"));
    f.kind = 0;
    EXPECT_EQ(combinedCounterText(f), QStringLiteral("@#TEXT0_A-#@@#CNT3_1_9_1#@"));
}

TEST(SysVarTokens, SeparatorsAndDayOffsetsEditTheRow) {
    const QStringList three{"@#DATE0_1#@", "@#TEXT0_-#@", "@#CNT0_1_5_1#@"};
    const QStringList five = withSeparators(three, QStringLiteral("-"));
    EXPECT_EQ(five,
              (QStringList{"@#DATE0_1#@", "@#TEXT0_-#@", "@#TEXT0_-#@", "@#TEXT0_-#@", "@#CNT0_1_5_1#@"}));
    // Removal goes by content, so the "-" token that was in the row from the start goes as well
    // and two tokens are left. It does not undo withSeparators.
    EXPECT_EQ(withoutSeparators(five, QStringLiteral("-")), (QStringList{"@#DATE0_1#@", "@#CNT0_1_5_1#@"}));
    const QStringList offset = withDayOffset(three, true, QStringLiteral("3"));
    EXPECT_EQ(offset.first(), QStringLiteral("@#EXTDATE3_0_1#@"));
    EXPECT_EQ(offset.mid(1), three.mid(1));
    EXPECT_EQ(withOffsetDays(offset, QStringLiteral("5")).first(), QStringLiteral("@#EXTDATE5_0_1#@"));
    EXPECT_EQ(withDayOffset(offset, false, QStringLiteral("3")), three);
}
