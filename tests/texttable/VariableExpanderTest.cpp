/*
 * Checks how tokens between "@#" and "#@" turn into text for a given label number: dates, times,
 * table cells, counters, scanner values and global counters. The tests set the fixture's switches,
 * sources, clock and counter slots, expand a text, and then check both the value and the flags
 * that expansion left behind. Those flags matter because expansion consumes some requests and
 * raises others for its caller. Two tests compare the closed counter formulas with plain stepping
 * loops. Refused values come out empty, and the limit tests also count the messages shown.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ExpansionFixture.h"
#include "support/TestEnvironment.h"

using texttable_test::ExpansionFixture;

namespace {

// The number n is the label being printed, counted from 1. Both texts are read as UTF-8.
struct Case {
    const char* text;
    int n;
    const char* expected;
};

class VariableExpanderTest : public ExpansionFixture {
  protected:
    // The trace names the token, since every case fails at the same statement.
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(expand(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.expected));
        }
    }
};

// The clock reads Monday 5 February 2024, 13:05:09 (ISO week 6, day 36).
TEST_F(VariableExpanderTest, DatesInEveryFormat) {
    // The first number picks day, month, year or week and the second the format; a pair without a
    // format gives an empty value. EXTDATE puts a day offset in front. Taking 36 days from 5
    // February 2024 gives 31 December 2023, so the day of the year is 365 and the year 23. Adding
    // 25 days passes 29 February and gives 1 March.
    check({
        {"@#DATE0_0#@", 1, "5"},
        {"@#DATE0_1#@", 1, "05"},
        {"@#DATE0_2#@", 1, "Montag"},
        {"@#DATE0_3#@", 1, "Mo"},
        {"@#DATE0_4#@", 1, "Montag, 05"},
        {"@#DATE0_5#@", 1, "Mo., 05"},
        {"@#DATE0_6#@", 1, "36"},
        {"@#DATE0_7#@", 1, "036"},
        {"@#DATE1_0#@", 1, "2"},
        {"@#DATE1_1#@", 1, "02"},
        {"@#DATE1_2#@", 1, "Februar"},
        {"@#DATE1_3#@", 1, "Feb"},
        {"@#DATE2_0#@", 1, "24"},
        {"@#DATE2_1#@", 1, "2024"},
        {"@#DATE3_0#@", 1, "06"},
        {"@#DATE3_1#@", 1, "KW 06"},
        {"@#DATE1_4#@", 1, ""},
        {"@#DATE2_2#@", 1, ""},
        {"@#DATE4_0#@", 1, ""},
        // Extended dates: today plus days.
        {"@#EXTDATE7_3_1#@", 1, "KW 07"},
        {"@#EXTDATE-36_0_6#@", 1, "365"},
        {"@#EXTDATE-36_2_0#@", 1, "23"},
        {"@#EXTDATE25_1_2#@", 1, "M\u00e4rz"},
        {"@#EXTDATE25_1_3#@", 1, "Mrz"},
        {"@#EXTDATE6_0_2#@", 1, "Sonntag"},
        {"@#EXTDATE6_0_5#@", 1, "So., 11"},
        {"@#EXTDATEx_0_0#@", 1, ""},
    });
}

TEST_F(VariableExpanderTest, TimesInEveryFormat) {
    // The first number picks seconds, minutes or hours, the second the format. Hour format 2 turns
    // 13 into 1, and format 4 gives the suffix with its leading space.
    check({
        {"@#TIME0_0#@", 1, "9"},
        {"@#TIME0_1#@", 1, "09"},
        {"@#TIME1_0#@", 1, "5"},
        {"@#TIME1_1#@", 1, "05"},
        {"@#TIME2_0#@", 1, "13"},
        {"@#TIME2_1#@", 1, "13"},
        {"@#TIME2_2#@", 1, "1"},
        {"@#TIME2_3#@", 1, "01"},
        {"@#TIME2_4#@", 1, " pm"},
        {"@#TIME0_2#@", 1, ""},
        {"@#TIME3_0#@", 1, ""},
    });
    // Hours 0 to 12 stay as they are on the twelve-hour clock and read "am".
    now.setTime(QTime(12, 30));
    check({{"@#TIME2_4#@", 1, " am"}, {"@#TIME2_2#@", 1, "12"}});
    now.setTime(QTime(0, 15));
    check({{"@#TIME2_2#@", 1, "0"}, {"@#TIME2_3#@", 1, "00"}, {"@#TIME2_4#@", 1, " am"}});
}

TEST_F(VariableExpanderTest, TextsTableCellsAndOtherTokens) {
    // TLC takes the column from the token and the row from the label number, so TLC2 on label 3
    // reads column 2, row 3. TLFR names both, which is why label 7 still finds a cell in this
    // 5-row table.
    table.setSize(4, 5);
    table.setCell(2, 3, QStringLiteral("row3"));
    table.setCell(1, 2, QStringLiteral("fixed"));
    check({
        {"@#TEXT0_Hallo Welt#@", 1, "Hallo Welt"},
        {"@#TEXT0_#@", 1, ""},
        {"@#TLC2#@", 3, "row3"},
        {"@#TLC2#@", 2, ""},
        {"@#TLC9#@", 3, ""},
        {"@#TLFR1_2#@", 7, "fixed"},
        {"@#SCANVAR#@", 1, "PV Scan"},
        {"@#GC_nobody#@", 1, "XXXXX"},
        // Table-only and unknown tokens expand to nothing.
        {"@#FN6#@@#COPY2;1#@", 1, ""},
        {"@#AT5#@", 1, ""},
        {"@#WHAT#@", 1, ""},
        // Malformed numbers give an empty value.
        {"@#CNT0_x_0_1#@", 1, ""},
        {"@#TLCx#@", 1, ""},
        {"@#FCNTx_0_1_0_1#@", 1, ""},
    });
}

TEST_F(VariableExpanderTest, TextOutsideTokensIsDroppedExceptAfterTheLast) {
    // The counter case combines both rules: label 12 gives 1 + 11 = 12, padded to "012", "Nr. " is
    // dropped and " Stk" stays. Without a complete token the whole text comes back unchanged.
    check({
        {"Nr. @#CNT0_001_0_1#@ Stk", 12, "012 Stk"},
        {"a@#TEXT0_A#@b@#TEXT0_B#@c", 1, "ABc"},
        {"plain text", 1, "plain text"},
        {"abc@#def", 1, "abc@#def"},
        // A "#@" before the first "@#" is cut off with what precedes it.
        {"x#@y@#TEXT0_Z#@tail", 1, "Ztail"},
        {"#@", 1, "#@"},
        {"", 1, ""},
    });
}

TEST_F(VariableExpanderTest, TokensAreFoundWhereverTheyStand) {
    // Shifting the text by 0 to 20 characters puts the markers at 21 different offsets, so a scan
    // that depends on where a marker begins would show. A lone "@" at the end opens no token, and
    // a "#@" directly before "@#" must not hide the opening marker.
    for (qsizetype before = 0; before <= 20; ++before) {
        const QString lead(before, u'x');
        EXPECT_EQ(expand(lead + QStringLiteral("@#TEXT0_A#@y"), 1), QStringLiteral("Ay")) << before;
        EXPECT_EQ(expand(lead + QStringLiteral("@"), 1), lead + QStringLiteral("@")) << before;
        EXPECT_EQ(expand(lead + QStringLiteral("#@@#TEXT0_B#@"), 1), QStringLiteral("B")) << before;
    }
}

TEST_F(VariableExpanderTest, CounterFieldsAreReadAsTyped) {
    // The step field accepts surrounding blanks and a sign: start 1 with step +2 gives 1 + 2 * 2 =
    // 5 on label 3. The long starts must keep their last digit, which arithmetic in double would
    // lose. One bad step field, whether "2x", empty or a lone "-", empties the whole value.
    check({
        {"@#CNT0_1_0_ 2 #@", 2, "3"},
        {"@#CNT0_1_0_+2#@", 3, "5"},
        {"@#CNT0_9_0_-2#@", 2, "7"},
        {"@#CNT0_123456789012345678_0_1#@", 2, "123456789012345679"},
        {"@#CNT0_1234567890123456789_0_1#@", 2, "1234567890123456790"},
        {"@#CNT0_1_0_2x#@", 1, ""},
        {"@#CNT0_1_0_#@", 1, ""},
        {"@#CNT0_1_0_-#@", 1, ""},
    });
}

TEST_F(VariableExpanderTest, NothingExpandsWhileTheSwitchIsOff) {
    // With the switch off even the text before the token stays, which expansion would drop.
    switches.varExpansionOn = false;
    EXPECT_EQ(expand(QStringLiteral("a@#CNT0_1_0_1#@b"), 5), QStringLiteral("a@#CNT0_1_0_1#@b"));
}

TEST_F(VariableExpanderTest, NumericCounterSequences) {
    // Label n shows start + (n - 1) * step and begins again after the end; an end of 0 means no
    // end. From 01 to 10 by 3 there are four values, so label 5 is back at 01. The unknown kind 7
    // gives two empty values, of which only the joining comma is left.
    EXPECT_EQ(labels(QStringLiteral("@#CNT0_1_3_1#@"), 1, 5), QStringLiteral("1,2,3,1,2"));
    EXPECT_EQ(labels(QStringLiteral("@#CNT0_5_0_2#@"), 1, 3), QStringLiteral("5,7,9"));
    EXPECT_EQ(labels(QStringLiteral("@#CNT0_01_10_3#@"), 1, 5), QStringLiteral("01,04,07,10,01"));
    EXPECT_EQ(labels(QStringLiteral("@#CNT0_10_0_-3#@"), 1, 3), QStringLiteral("10,07,04"));
    EXPECT_EQ(labels(QStringLiteral("@#CNT0_1_5_0#@"), 1, 3), QStringLiteral("1,1,1"));
    EXPECT_EQ(labels(QStringLiteral("@#CNT7_1_5_1#@"), 1, 2), QStringLiteral(","));
    // A longer value is not cut to the start's width.
    EXPECT_EQ(expand(QStringLiteral("@#CNT0_9_0_1#@"), 3), QStringLiteral("11"));
}

TEST_F(VariableExpanderTest, NumericCountersArePaddedWithZerosToTheirStartsWidth) {
    // This start is 255 characters wide. On label 4 its value is 7 + 3 = 10, so one zero fewer is
    // needed to keep the width.
    const QString widest = QString(254, u'0') + u'7';
    const struct {
        QString token;
        int32_t label;
        QString value;
    } cases[] = {
        {QStringLiteral("@#CNT0_0217_0_1#@"), 1, QStringLiteral("0217")},
        {QStringLiteral("@#CNT0_0217_0_1#@"), 784, QStringLiteral("1000")},
        {QStringLiteral("@#CNT0_005_0_-10#@"), 2, QStringLiteral("0-5")}, // the zeros go before the sign
        {QStringLiteral("@#CNT0_") + widest + QStringLiteral("_0_1#@"), 1, widest},
        {QStringLiteral("@#CNT0_") + widest + QStringLiteral("_0_1#@"), 4,
         QString(253, u'0') + QStringLiteral("10")},
    };
    // Only the start of the token is printed on failure, as some are over 255 characters long.
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.token, c.label), c.value) << c.token.left(20).toStdString() << " " << c.label;
}

TEST_F(VariableExpanderTest, LetterCountersRunEachPositionByItself) {
    // Each position has its own start and end character, so both letters move on every label and
    // no carry passes between them.
    EXPECT_EQ(labels(QStringLiteral("@#CNT2_AA_CC_1#@"), 1, 4), QStringLiteral("AA,BB,CC,AA"));
    EXPECT_EQ(labels(QStringLiteral("@#CNT1_ax_cz_1#@"), 1, 4), QStringLiteral("ax,by,cz,ax"));
    // Without an end character a position stays at its start.
    EXPECT_EQ(labels(QStringLiteral("@#CNT2_AB_C_1#@"), 1, 4), QStringLiteral("AB,BB,CB,AB"));
    // Label 12 is 11 * 2 = 22 letters after A, which is W. Label 14 would pass Z and starts again
    // at A.
    EXPECT_EQ(labels(QStringLiteral("@#CNT2_A_Z_2#@"), 12, 14), QStringLiteral("W,Y,A"));
}

TEST_F(VariableExpanderTest, CountersContinueFromThePrintedLabels) {
    // Kinds 3 and 4 add the number of labels already printed to the start: 1 + 100 gives 101 on
    // label 1.
    sources.printed = 100;
    EXPECT_EQ(labels(QStringLiteral("@#CNT3_1_0_1#@"), 1, 3), QStringLiteral("101,102,103"));
    sources.printed = 10;
    // The end moves along with the start: 1 to 3 becomes 11 to 13, so label 4 returns to 11 and
    // not to 1.
    EXPECT_EQ(labels(QStringLiteral("@#CNT3_1_3_1#@"), 1, 4), QStringLiteral("11,12,13,11"));
    sources.printed = 5;
    EXPECT_EQ(labels(QStringLiteral("@#CNT4_001_0_2#@"), 1, 3), QStringLiteral("006,008,010"));
}

TEST_F(VariableExpanderTest, CopyCounterRepeatsEachValuePerCopy) {
    sources.copyCount = 3;
    // Expanding a copy counter raises this flag as a side effect, so its first state has to be
    // checked before the first call of labels.
    EXPECT_FALSE(switches.copyCounterUsed);
    // The value is start + (label - 1) / copies in whole numbers: label 4 gives 1 + 3 / 3 = 2. It
    // moves on by one per group although the step field is 0.
    EXPECT_EQ(labels(QStringLiteral("@#CNT5_1_0_0#@"), 1, 6), QStringLiteral("1,1,1,2,2,2"));
    EXPECT_TRUE(switches.copyCounterUsed);
    sources.copyCount = 0; // counts as one copy
    EXPECT_EQ(labels(QStringLiteral("@#CNT5_1_0_0#@"), 1, 3), QStringLiteral("1,2,3"));
}

TEST_F(VariableExpanderTest, CounterListModeTakesTheListEntry) {
    switches.counterListMode = true;
    // The label number picks the entry, counted from 1, and the entry is padded to the width of
    // the start, so "5" becomes "005". Label 3 has no entry and gives "000", where counting would
    // give "002".
    switches.counterValueList = {QStringLiteral("5"), QStringLiteral("9")};
    EXPECT_EQ(labels(QStringLiteral("@#CNT0_000_0_1#@"), 1, 3), QStringLiteral("005,009,000"));
    EXPECT_EQ(labels(QStringLiteral("@#CNT3_1_0_1#@"), 1, 2), QStringLiteral("5,9"));
    EXPECT_EQ(labels(QStringLiteral("@#CNT4_1_0_1#@"), 2, 2), QStringLiteral("9"));
    // Letter and copy counters ignore the list.
    EXPECT_EQ(labels(QStringLiteral("@#CNT2_A_Z_1#@"), 2, 2), QStringLiteral("B"));
}

TEST_F(VariableExpanderTest, FormattedCountersArePaddedToTheirDigits) {
    // The number after FCNT is the width, followed by the kind, start, end and step. Letters are
    // padded with zeros as well, and a longer value such as 1234 is not cut to width 2.
    EXPECT_EQ(labels(QStringLiteral("@#FCNT5_0_1_0_1#@"), 1, 2), QStringLiteral("00001,00002"));
    EXPECT_EQ(labels(QStringLiteral("@#FCNT3_0_1_2_1#@"), 2, 3), QStringLiteral("002,001"));
    EXPECT_EQ(labels(QStringLiteral("@#FCNT3_2_A_C_1#@"), 1, 2), QStringLiteral("00A,00B"));
    EXPECT_EQ(expand(QStringLiteral("@#FCNT2_0_1234_0_1#@"), 1), QStringLiteral("1234"));
}

TEST_F(VariableExpanderTest, AlphabeticCounters) {
    // The first letter moves fastest and its carry goes to the right: ZA becomes AB, and the carry
    // out of ZZ is lost. Label 28 of AA is 27 steps on, one full round plus one, so both letters
    // read B. Any character from Z upwards turns into A, which is why a small "a" becomes "A" on
    // label 2.
    check({
        {"@#ANAZ#@", 2, "BZ"},
        {"@#ANZZ#@", 2, "AA"},
        {"@#ANZA#@", 2, "AB"},
        {"@#ANA#@", 26, "Z"},
        {"@#ANA#@", 27, "A"},
        {"@#ANAA#@", 28, "BB"},
        {"@#AN#@", 5, ""},
        {"@#ANa#@", 2, "A"},
    });
}

TEST(AlphaCounter, ClosedFormMatchesSteppingOneAtATime) {
    // The reference for one step: a byte from Z upwards becomes A and hands a carry to the next
    // position, while a lower byte goes up by one and ends the step. Digits therefore climb
    // through the characters between them and the letters; "0" needs 42 steps to reach Z.
    auto stepOnce = [](QByteArray s) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            // Where char is signed, a byte such as 0xE4 is negative and would be counted up
            // instead of wrapping to A.
            if (static_cast<unsigned char>(s[i]) >= 'Z') {
                s[i] = 'A';
                continue;
            }
            s[i] = char(s[i] + 1);
            break;
        }
        return s;
    };
    for (const char* start : {"A", "AZ", "Z0", "1Y", "zzz", "M\xE4X", "0000"}) {
        QByteArray stepped = start;
        // Two letters repeat after 26 * 26 = 676 steps, so 2000 steps cover more than two full
        // rounds including the lost carry.
        for (int k = 0; k <= 2000; ++k) {
            ASSERT_EQ(texttable::advanceAlphaCounter(start, k), stepped) << start << " advanced " << k;
            stepped = stepOnce(stepped);
        }
    }
}

// The end is taken literally here, also when it is 0 or below the base. With base 12, end 10 and
// step -1 the next value 11 is still above the end, so the counter stays at 12; with step -4 it
// reaches 8 and goes on falling.
TEST(CyclingCounter, ClosedFormMatchesSteppingOneAtATime) {
    for (qint64 base : {-3, 0, 1, 5, 12})
        for (qint64 end : {-2, 0, 4, 10, 12})
            for (qint64 step : {-4, -1, 0, 1, 3, 7}) {
                qint64 v = base;
                for (qint64 n = 1; n <= 40; ++n) {
                    // Comparing with a filled optional also demands that none of these small
                    // values is refused.
                    ASSERT_EQ(texttable::cyclingCounterValue(base, end, step, n), std::optional<qint64>(v))
                        << base << ' ' << end << ' ' << step << ' ' << n;
                    v += step;
                    if (v > end) v = base;
                }
            }
}

class GlobalCounterTest : public ExpansionFixture {
  protected:
    // Slot 0 is the one "@#GLOBAL#@" reads, 5 digits wide at 41. Slot 3 is found by its name
    // through "@#GC_Serial#@", 3 digits wide at 7. The stored and the current value start out
    // equal.
    GlobalCounterTest() {
        counters.slotsByIndex[0] = {QStringLiteral("Main"), false, false, 5, 41, 41};
        counters.slotsByIndex[3] = {QStringLiteral("Serial"), false, false, 3, 7, 7};
    }
};

TEST_F(GlobalCounterTest, PreviewLoadsWithoutClaimAndDoesNotAdvance) {
    // The mark for a new plate is set on purpose: the preview must use it up and still show 41.
    switches.globalCounterAdvance = true;
    EXPECT_EQ(expand(QStringLiteral("@#GLOBAL#@"), 1), QStringLiteral("00041"));
    EXPECT_EQ(counters.log, QStringList{QStringLiteral("load 0 plain")});
    EXPECT_FALSE(switches.globalCounterLocked);
    EXPECT_FALSE(switches.globalCounterAdvance);
    EXPECT_EQ(expand(QStringLiteral("@#GC_Serial#@"), 1), QStringLiteral("007"));
    // Naming a counter in the token also selects its slot.
    EXPECT_EQ(counters.selected, 3);
}

TEST_F(GlobalCounterTest, RealOutputClaimsTheFileAndAdvancesOncePerPlate) {
    switches.realOutputRunning = true;
    switches.globalCounterAdvance = true;
    // The first use in a real output loads the slot with a claim, locks it and then advances, so
    // the 7 in the slot prints as 008.
    EXPECT_EQ(expand(QStringLiteral("@#GC_Serial#@"), 1), QStringLiteral("008"));
    EXPECT_TRUE(switches.globalCounterLocked);
    EXPECT_EQ(counters.log, QStringList{QStringLiteral("load 3 claim")});
    // Without a new plate mark the value stands.
    EXPECT_EQ(expand(QStringLiteral("@#GC_Serial#@"), 1), QStringLiteral("008"));
    switches.globalCounterAdvance = true;
    EXPECT_EQ(expand(QStringLiteral("@#GC_Serial#@"), 2), QStringLiteral("009"));
    // Later labels work on the counter already loaded; a second load would claim the file again.
    EXPECT_EQ(counters.log.size(), 1);
}

TEST_F(GlobalCounterTest, MatrixPreviewAdvancesInMemory) {
    switches.matrixPreviewMode = true;
    switches.globalCounterAdvance = true;
    // The value advances from 41 to 42 as in a real output, but nothing is claimed, so the lock
    // must stay off.
    EXPECT_EQ(expand(QStringLiteral("@#GLOBAL#@"), 1), QStringLiteral("00042"));
    EXPECT_FALSE(switches.globalCounterLocked);
}

TEST_F(GlobalCounterTest, CopiesStepOrRewindTheCounter) {
    // Three labels with two copies each make six prints. Over the whole test the counter goes 41,
    // 42 on print 3, 43 on print 6 and 44 on print 7, so the order of the blocks matters.
    // Expansion only raises the step and rewind requests; the test clears them itself before the
    // next block.
    switches.realOutputRunning = true;
    sources.copyCount = 2;
    sources.labelCount = 3;

    // Sorted copies: no change here; the page builder steps after each label's copies.
    sources.sorted = true;
    switches.globalCounterAdvance = true;
    EXPECT_EQ(expand(QStringLiteral("@#GLOBAL#@"), 1), QStringLiteral("00041"));
    EXPECT_FALSE(switches.globalCounterStepRequest);
    switches.globalCounterAdvance = true;
    EXPECT_EQ(expand(QStringLiteral("@#GLOBAL#@"), 2), QStringLiteral("00041"));
    // Print 2 is the last copy of label 1, so the step is requested now, while the printed value
    // is still 41.
    EXPECT_TRUE(switches.globalCounterStepRequest);

    // Unsorted: count up, rewind after each pass over the labels but the last.
    sources.sorted = false;
    switches.globalCounterStepRequest = false;
    switches.globalCounterAdvance = true;
    EXPECT_EQ(expand(QStringLiteral("@#GLOBAL#@"), 3), QStringLiteral("00042"));
    // Print 3 ends the first of two passes, so the second has to begin with the first label's
    // number again. Print 6 ends the last pass and needs no rewind.
    EXPECT_TRUE(switches.globalCounterRewindRequest);
    switches.globalCounterRewindRequest = false;
    switches.globalCounterAdvance = true;
    expand(QStringLiteral("@#GLOBAL#@"), 6);
    EXPECT_FALSE(switches.globalCounterRewindRequest);

    // A counter that counts copies advances on every label.
    counters.slotsByIndex[0].countsCopies = true;
    sources.sorted = true;
    switches.globalCounterAdvance = true;
    EXPECT_EQ(expand(QStringLiteral("@#GLOBAL#@"), 7), QStringLiteral("00044"));
}

TEST_F(GlobalCounterTest, RefusedClaimPrintsNothingAndLocksNothing) {
    switches.realOutputRunning = true;
    counters.refuseClaim = true;
    // With the claim refused the token must give no number, because a number printed without
    // holding the file could be issued elsewhere too.
    EXPECT_EQ(expand(QStringLiteral("@#GLOBAL#@"), 1), QString());
    EXPECT_FALSE(switches.globalCounterLocked);
}

TEST_F(VariableExpanderTest, ScannerValueOnlyDuringRealOutput) {
    sources.scanned = QStringLiteral("4711");
    EXPECT_EQ(expand(QStringLiteral("@#SCANVAR#@"), 1), QStringLiteral("PV Scan"));
    // Only this switch changes between the two calls; the scanned text is already there for the
    // first one, which still shows the placeholder.
    switches.realOutputRunning = true;
    EXPECT_EQ(expand(QStringLiteral("@#SCANVAR#@"), 1), QStringLiteral("4711"));
}

TEST_F(VariableExpanderTest, TableCellsReferringToThemselvesEndEmpty) {
    // A table value that expands the same cell again never ends by itself.
    expander.setTableValue([this](int32_t c, int32_t r) {
        // The "x" stands before the token and is dropped at each level, so only the appended
        // column number remains.
        QString again = QStringLiteral("x@#TLC1#@");
        return expander.ExpandTextVariables(again, r) + QString::number(c);
    });
    const QString v = expand(QStringLiteral("@#TLC1#@"), 1);
    // Sixteen nested calls each add one "1" around an innermost value that is empty. The depth
    // limit is what ends the recursion.
    EXPECT_EQ(v, QString(16, u'1'));
}

TEST_F(VariableExpanderTest, WidthsBeyondTheLongestShortStringAreRefusedWithAMessage) {
    testsupport::ScriptedPrompts prompts;
    // Each name counts the "1" that follows in the token: 254 zeros and that digit make a start
    // 255 wide, the widest accepted, and one zero more makes it 256.
    const QString zeros255(254, u'0'), zeros256(255, u'0');
    const struct {
        QString text;
        qsizetype length; // of the value; -1: refused
    } cases[] = {
        {QStringLiteral("@#FCNT255_0_1_0_1#@"), 255},
        {QStringLiteral("@#FCNT256_0_1_0_1#@"), -1},
        {QStringLiteral("@#FCNT2147483647_0_1_0_1#@"), -1},
        {QStringLiteral("@#FCNT9223372036854775807_0_1_0_1#@"), -1},
        {QStringLiteral("@#CNT0_") + zeros255 + QStringLiteral("1_0_1#@"), 255},
        {QStringLiteral("@#CNT0_") + zeros256 + QStringLiteral("1_0_1#@"), -1},
        {QStringLiteral("@#CNT4_") + zeros256 + QStringLiteral("1_:#1#d105:00#04.02.24#1_1#@"), -1},
        {QStringLiteral("@#CNT4_1_:#1#d005:00#04.02.24#") + zeros256 + QStringLiteral("1_1#@"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        // Messages are counted per case, so those of the case before must go first.
        prompts->clear();
        const QString v = expand(c.text, 1);
        if (c.length < 0) {
            EXPECT_EQ(v, QString());
            ASSERT_EQ(prompts->messageCount(), 1);
            EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("255")));
        } else {
            EXPECT_EQ(v.size(), c.length);
            EXPECT_EQ(prompts->messageCount(), 0);
        }
    }
    // One message per expanded text, however often the token stands in it.
    prompts->clear();
    // Both tokens are refused, yet a label with many bad tokens must not bring up one message
    // after the other.
    expand(QStringLiteral("@#FCNT999_0_1_0_1#@@#FCNT999_0_1_0_1#@"), 1);
    EXPECT_EQ(prompts->messageCount(), 1);
}

TEST_F(VariableExpanderTest, CounterArithmeticAtTheLimitsIsRefusedNotWrapped) {
    testsupport::ScriptedPrompts prompts;
    // The ten printed labels push several cases over the limit. Kind 4 with start
    // 9223372036854775797 reaches exactly 9223372036854775807 on label 1 and is refused on label
    // 2. For kind 3 the moved end can overflow as well, even when the start is just 1.
    sources.printed = 10;
    const struct {
        const char* text;
        int n;
        const char* expected;
        bool message;
    } cases[] = {
        {"@#CNT0_9223372036854775807_0_1#@", 1, "9223372036854775807", false},
        {"@#CNT0_9223372036854775807_0_1#@", 2, "", true},
        {"@#CNT0_-9223372036854775808_0_-1#@", 2, "", true},
        {"@#CNT0_1_0_4611686018427387904#@", 3, "", true},
        {"@#CNT0_-9223372036854775808_9223372036854775807_1#@", 3, "-9223372036854775806", false},
        {"@#CNT3_9223372036854775800_0_1#@", 1, "", true},
        {"@#CNT3_1_9223372036854775800_1#@", 1, "", true},
        {"@#CNT4_9223372036854775797_0_1#@", 1, "9223372036854775807", false},
        {"@#CNT4_9223372036854775797_0_1#@", 2, "", true},
        {"@#CNT5_9223372036854775798_0_0#@", 1, "", true},
        {"@#CNT1_ab_zz_-100#@", 2, "", true},
        {"@#CNT4_9223372036854775807_:#1#d105:00#06.02.24#1_1#@", 1, "", true},
        // More digits than the type holds is no number.
        {"@#CNT0_99999999999999999999_0_1#@", 1, "", false},
    };
    // An overflow gives an empty value and one message, while a number with too many digits to be
    // read gives an empty value and none. In the widest range, from the lowest to the highest
    // value, label 3 is still just start + 2, although the distance between the two ends does not
    // fit the type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompts->clear();
        EXPECT_EQ(expand(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.expected)) << c.n;
        EXPECT_EQ(prompts->messageCount(), c.message ? 1 : 0) << c.n;
    }
}

TEST_F(VariableExpanderTest, CounterLinesReadBeforeExpandAsTheLongWay) {
    testsupport::ScriptedPrompts prompts;
    // A "#@" in front goes with the text before the first token, but keeps the text
    // from being read as a counter line: the long way, to compare with.
    const char* const texts[] = {
        "@#CNT0_0217_0_1#@ - B",
        "front @#CNT0_7_0_2#@ tail",
        "@#CNT0_1_3_1#@",
        "@#CNT0_10_0_-3#@x",
        "@#CNT0_9223372036854775806_0_1#@!",
        "@#CNT0_ 5_0_1#@.",
        "@#CNT1_A_Z_1#@",
        "@#CNT0_1_0_1#@-@#CNT0_5_0_1#@",
        "x#@y@#CNT0_1_0_1#@z",
        "@#CNT0_1_0#@",
        "@#CNT0_1_0_1@#TEXTa#@",
    };
    // Two entries for labels 1 to 3, so label 3 also compares the case where the list has run out.
    switches.counterValueList = {QStringLiteral("a"), QStringLiteral("b")};
    // The second round meets each text again after all the others and in both list modes, so
    // anything kept from an earlier call that no longer fits would show as a difference.
    for (int round = 0; round < 2; ++round)
        for (const bool listMode : {false, true}) {
            switches.counterListMode = listMode;
            for (const char* text : texts)
                for (const int n : {1, 2, 3}) {
                    const QString line = QString::fromUtf8(text);
                    // One case starts at 9223372036854775806, so label 2 reaches the limit and
                    // label 3 passes it; both ways must agree on the refusal too.
                    EXPECT_EQ(expand(line, n), expand(QStringLiteral("#@") + line, n))
                        << text << ", label " << n << ", list " << listMode;
                }
        }
}

TEST_F(VariableExpanderTest, ClockIsReadOncePerExpandedText) {
    int reads = 0;
    texttable::VariableExpander counting{switches,
                                         [&] {
                                             ++reads;
                                             // Each read a day later: a second read would show.
                                             return now.addDays(reads - 1);
                                         },
                                         &sources,
                                         &counters,
                                         {}};
    // The table value expands a text of its own in the middle of the outer one. It has to use the
    // outer text's clock reading, or its day would be 06. It is set after construction because it
    // calls the expander itself.
    counting.setTableValue([&](int32_t, int32_t) {
        QString cell = QStringLiteral("@#DATE0_1#@");
        return counting.ExpandTextVariables(cell, 1);
    });
    QString text = QStringLiteral("@#DATE0_1#@@#TIME2_1#@@#EXTDATE1_0_1#@@#TLFR1_1#@@#CNT4_1_:#1#d005:00#"
                                  "04.02.24#1_1#@@#DATE0_1#@");
    // In token order the parts are 05 for the day, 13 for the hour, 06 for tomorrow, 05 from the
    // table cell, "1!" from the counter and 05 again.
    EXPECT_EQ(counting.ExpandTextVariables(text, 1), QStringLiteral("05130605") + QStringLiteral("1!05"));
    EXPECT_EQ(reads, 1);
    counting.ExpandTextVariables(text, 1);
    // The reading is not kept for the next text, so a second call reads the clock once more.
    EXPECT_EQ(reads, 2);
}

TEST_F(VariableExpanderTest, UnmatchedMarkersAreReadOnce) {
    // A quadratic scan took minutes here; the value shows the scan is right.
    QString text;
    // This gives over a million characters with closing markers that have no opening one. A scan
    // that started over at each of them would take time with the square of the length.
    for (int i = 0; i < 350000; ++i)
        text += QStringLiteral("#@x");
    // The last "@#" is never closed and belongs to the tail, so it stays in the result.
    text += QStringLiteral("@#TEXT0_end#@tail@#");
    EXPECT_EQ(expand(text, 1), QStringLiteral("endtail@#"));
}

TEST_F(GlobalCounterTest, CounterAtItsLimitNeverIssuesANumberTwice) {
    testsupport::ScriptedPrompts prompts;
    texttable_test::FakeSlot& slot = counters.slotsByIndex[3];
    // At the highest value there is no next number, so an advance has to be refused without
    // touching the slot.
    slot.stored = slot.current = std::numeric_limits<int32_t>::max();

    switches.matrixPreviewMode = true;
    switches.globalCounterAdvance = true;
    EXPECT_EQ(expand(QStringLiteral("@#GC_Serial#@"), 1), QString());
    EXPECT_EQ(slot.current, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_FALSE(switches.globalCounterStopped) << "a preview does not stop an output";

    // In a real output the same refusal must also stop the run, since each further label would
    // print without a number. The mark for a new plate is used up even though the advance failed.
    switches.matrixPreviewMode = false;
    switches.realOutputRunning = true;
    switches.globalCounterAdvance = true;
    EXPECT_EQ(expand(QStringLiteral("@#GC_Serial#@"), 1), QString());
    EXPECT_EQ(slot.current, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(switches.globalCounterStopped);
    EXPECT_FALSE(switches.globalCounterAdvance);
}

TEST_F(GlobalCounterTest, DigitsBeyondTheLongestShortStringAreRefused) {
    testsupport::ScriptedPrompts prompts;
    counters.slotsByIndex[0].digits = std::numeric_limits<int32_t>::max();
    // The width is checked before any padding, so a huge digit count ends in a message and an
    // empty value. A width of 255 is still accepted.
    EXPECT_EQ(expand(QStringLiteral("@#GLOBAL#@"), 1), QString());
    EXPECT_EQ(prompts->messageCount(), 1);
    counters.slotsByIndex[0].digits = 255;
    EXPECT_EQ(expand(QStringLiteral("@#GLOBAL#@"), 1).size(), 255);
}

TEST_F(GlobalCounterTest, RefusedClaimStopsTheOutput) {
    switches.realOutputRunning = true;
    counters.refuseClaim = true;
    expand(QStringLiteral("@#GLOBAL#@"), 1);
    // The empty value alone would let the run go on printing labels without a number, so the
    // refusal also raises the stop flag.
    EXPECT_TRUE(switches.globalCounterStopped);
}

} // namespace
