/*
 * Checks counter tokens that carry their own reset rule, such as
 * "@#CNT4_5_:#1#d100:00#05.03.24#1_1#@". Value and reset date live in the token text, so print()
 * takes the text by reference: the expansion returns the printed value and rewrites the token for
 * the next print. Tests set the clock with at() before they print, so the order of these calls
 * plays out the days under test. Rewritten tokens also reach onStore, and storeResetCounterToken()
 * carries such a change into the lines of a job.
 */
#include <gtest/gtest.h>

#include "ExpansionFixture.h"
#include "texttable/ResetCounter.h"

using texttable_test::ExpansionFixture;

namespace {

class ResetCounterTest : public ExpansionFixture {
  protected:
    // Real output is on by default, because a preview does not rewrite the token. Stores are kept
    // as "old -> new", so tests can count and read them.
    ResetCounterTest() {
        switches.realOutputRunning = true;
        sources.onStore = [this](const QString& o, const QString& n) {
            stores << o + QStringLiteral(" -> ") + n;
        };
    }
    void at(int y, int m, int d, int h, int min) { now = QDateTime(QDate(y, m, d), QTime(h, min)); }
    // Prints one label with the token held in text, as the renderer does.
    QString print(QString& text) { return expander.ExpandTextVariables(text, 1); }

    QStringList stores;
};

TEST_F(ResetCounterTest, TimeOfDayCounterResetsOncePerDayAtItsTime) {
    // The 0 after "t" marks a token that has not run yet. The first print gives the reset value 1
    // instead of 42 and writes the mark back as 1, with the year cut to two digits.
    QString text = QStringLiteral("@#CNT4_41_:#1#t006:30#01.03.2024#1_1#@");
    at(2024, 3, 1, 6, 0);
    // A fresh token resets at its first evaluation; 06:30 has not passed, so
    // the next reset is due today.
    EXPECT_EQ(print(text), QStringLiteral("1"));
    EXPECT_EQ(text, QStringLiteral("@#CNT4_1_:#1#t106:30#01.03.24#1_1#@"));
    at(2024, 3, 1, 6, 20);
    EXPECT_EQ(print(text), QStringLiteral("2"));
    // It is now past 06:30 on the due day: the value returns to 1 and the due date moves to 2
    // March, so later prints that day count on to 2 and 3.
    at(2024, 3, 1, 7, 0);
    EXPECT_EQ(print(text), QStringLiteral("1"));
    EXPECT_EQ(text, QStringLiteral("@#CNT4_1_:#1#t106:30#02.03.24#1_1#@"));
    at(2024, 3, 1, 7, 5);
    EXPECT_EQ(print(text), QStringLiteral("2"));
    at(2024, 3, 1, 23, 59);
    EXPECT_EQ(print(text), QStringLiteral("3"));
    // Each of the five prints is stored, whether it reset the counter or stepped it.
    EXPECT_EQ(stores.size(), 5);
}

TEST_F(ResetCounterTest, TimeOfDayCounterAfterADayWithoutPrinting) {
    // Due on 1 March but printed on 2 March at 09:00, the counter resets once. The 06:30 of that
    // day has passed as well, so the next date is 3 March and the second print gives 2.
    QString text = QStringLiteral("@#CNT4_17_:#1#t106:30#01.03.24#1_1#@");
    at(2024, 3, 2, 9, 0);
    EXPECT_EQ(print(text), QStringLiteral("1"));
    EXPECT_EQ(text, QStringLiteral("@#CNT4_1_:#1#t106:30#03.03.24#1_1#@"));
    at(2024, 3, 2, 9, 5);
    EXPECT_EQ(print(text), QStringLiteral("2"));
    // Exactly at the reset time nothing has passed yet.
    QString due = QStringLiteral("@#CNT4_5_:#1#t106:30#04.03.24#1_1#@");
    at(2024, 3, 4, 6, 30);
    EXPECT_EQ(print(due), QStringLiteral("6"));
}

TEST_F(ResetCounterTest, DayCounterResetsOnEachNewDay) {
    QString text = QStringLiteral("@#CNT4_10_:#2#d10:00#01.03.2024#100_1#@");
    QStringList printed;
    for (int day = 1; day <= 3; ++day) {
        // Two prints a day give the reset value 100 and then 101. On 3 March the due date moves to
        // 4 March, where the token ends up.
        for (int h : {8, 12}) {
            at(2024, 3, day, h, 0);
            printed << print(text);
        }
    }
    EXPECT_EQ(printed.join(u','), QStringLiteral("100,101,100,101,100,101"));
    EXPECT_EQ(text, QStringLiteral("@#CNT4_101_:#2#d100:00#04.03.24#100_1#@"));
}

TEST_F(ResetCounterTest, WeekdayCounterNeedsAWeekAndTheWeekday) {
    // Monday is weekday 2 (1 Sunday ... 7 Saturday); the last reset was Monday 4 March.
    const QString base = QStringLiteral("@#CNT4_8_:#1#w10:02#04.03.24#1_1#@");
    // A reset needs at least 7 days since the stored date and the matching weekday; otherwise 8
    // steps to 9. For this kind the date is that of the last reset, not of the next one.
    struct Case {
        int month, day;
        const char* value;
    } cases[] = {
        {3, 11, "1"}, // Monday, 7 days later
        {3, 12, "9"}, // Tuesday, 8 days later
        {3, 18, "1"}, // Monday, 14 days later
        {3, 10, "9"}, // Sunday, 6 days later
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        QString text = base;
        at(2024, c.month, c.day, 10, 0);
        EXPECT_EQ(print(text), QString::fromUtf8(c.value));
    }
    QString text = base;
    at(2024, 3, 11, 10, 0);
    // The reset stores the day of printing, 11 March, from which the next week is counted.
    print(text);
    EXPECT_EQ(text, QStringLiteral("@#CNT4_1_:#1#w10:02#11.03.24#1_1#@"));
    // The editor's fresh token resets at once, whatever the weekday.
    QString fresh = QStringLiteral("@#CNT4_0_:#1#w00:02#01.03.2024#5_1#@");
    // 6 March 2024 is a Wednesday, while the token asks for a Monday.
    at(2024, 3, 6, 10, 0);
    EXPECT_EQ(print(fresh), QStringLiteral("5"));
}

TEST_F(ResetCounterTest, PreviewShowsTheNextValueAndChangesNothing) {
    switches.realOutputRunning = false;
    at(2024, 3, 1, 12, 0);
    QString text = QStringLiteral("@#CNT4_41_:#1#d100:00#05.03.24#1_1#@");
    const QString before = text;
    EXPECT_EQ(print(text), QStringLiteral("42!"));
    EXPECT_EQ(text, before);
    EXPECT_TRUE(stores.isEmpty());
    // The preview also drops leading zeros: 007 gives "8!", where real output gives "008".
    QString padded = QStringLiteral("@#CNT4_007_:#1#d100:00#05.03.24#1_1#@");
    EXPECT_EQ(print(padded), QStringLiteral("8!"));
}

TEST_F(ResetCounterTest, ValuesKeepTheirWidth) {
    at(2024, 3, 1, 12, 0);
    // The width comes from the value as written: 007 steps to 008, and a reset prints 0001 with
    // its own four digits.
    QString text = QStringLiteral("@#CNT4_007_:#1#d100:00#05.03.24#0001_1#@");
    EXPECT_EQ(print(text), QStringLiteral("008"));
    at(2024, 3, 5, 12, 0);
    EXPECT_EQ(print(text), QStringLiteral("0001"));
}

TEST_F(ResetCounterTest, OnlyTheTokenIsRewrittenInsideALongerText) {
    at(2024, 3, 1, 12, 0);
    const QString token = QStringLiteral("@#CNT4_5_:#1#d100:00#05.03.24#1_1#@");
    QString text = QStringLiteral("@#TEXT0_Nr. #@") + token + QStringLiteral("@#DATE2_1#@ end");
    // Counter value 6 and the year 2024 stand side by side, hence "62024".
    EXPECT_EQ(print(text), QStringLiteral("Nr. 62024 end"));
    EXPECT_EQ(text, QStringLiteral("@#TEXT0_Nr. #@@#CNT4_6_:#1#d100:00#05.03.24#1_1#@@#DATE2_1#@ end"));
    EXPECT_EQ(print(text), QStringLiteral("Nr. 72024 end"));
    ASSERT_EQ(stores.size(), 2);
    // The store names the token alone, without the text around it, so the write-back can find it
    // inside a longer line.
    EXPECT_EQ(stores[0], token + QStringLiteral(" -> @#CNT4_6_:#1#d100:00#05.03.24#1_1#@"));
}

TEST_F(ResetCounterTest, CopyCounterWithResetBlockIsAResetCounter) {
    at(2024, 3, 1, 12, 0);
    // A CNT5 token with a reset block is written back as CNT4, so the text changes its kind with
    // the first print.
    QString text = QStringLiteral("@#CNT5_3_:#1#d100:00#05.03.24#1_1#@");
    EXPECT_EQ(print(text), QStringLiteral("4"));
    EXPECT_EQ(text, QStringLiteral("@#CNT4_4_:#1#d100:00#05.03.24#1_1#@"));
}

TEST_F(ResetCounterTest, FormattedResetCounterIsNotWrittenBack) {
    at(2024, 3, 1, 12, 0);
    // Here 4 is the width and 7 the value, so the print is "0008". Nothing is stored, so the
    // second print gives the same.
    QString text = QStringLiteral("@#FCNT4_4_7_:#1#d100:00#05.03.24#1_1#@");
    const QString before = text;
    EXPECT_EQ(print(text), QStringLiteral("0008"));
    EXPECT_EQ(print(text), QStringLiteral("0008"));
    EXPECT_EQ(text, before);
    EXPECT_TRUE(stores.isEmpty());
}

TEST_F(ResetCounterTest, MalformedFieldsGiveNothingAndKeepTheToken) {
    at(2024, 3, 1, 12, 0);
    // Each token breaks one field: the value, the date, the time, the reset kind "q", and in the
    // last one the reset value is missing.
    for (const char* t : {"@#CNT4_x_:#1#d100:00#05.03.24#1_1#@", "@#CNT4_1_:#1#d100:00#5.3#1_1#@",
                          "@#CNT4_1_:#1#t1ab#05.03.24#1_1#@", "@#CNT4_1_:#1#q100:00#05.03.24#1_1#@",
                          "@#CNT4_1_:#1#d100:00#05.03.24_1#@"}) {
        SCOPED_TRACE(t);
        QString text = QString::fromUtf8(t);
        EXPECT_EQ(print(text), QString());
        EXPECT_EQ(text, QString::fromUtf8(t));
    }
    EXPECT_TRUE(stores.isEmpty());
}

TEST(DayFirstDate, TwoDigitYearsAreThisCentury) {
    EXPECT_EQ(texttable::parseDayFirstDate(u"01.03.24"), QDate(2024, 3, 1));
    // The year 99 becomes 2099, not 1999.
    EXPECT_EQ(texttable::parseDayFirstDate(u"31.12.99"), QDate(2099, 12, 31));
    EXPECT_EQ(texttable::parseDayFirstDate(u"1.3.2024"), QDate(2024, 3, 1));
    EXPECT_FALSE(texttable::parseDayFirstDate(u"32.01.24").isValid());
    EXPECT_FALSE(texttable::parseDayFirstDate(u"2024-03-01").isValid());
}

// A job's text objects for the write-back.
class FakeJob : public texttable::JobTextLines {
  public:
    struct Object {
        QStringList lines;
        bool generated = false;
    };
    std::vector<Object> objects;

    int32_t objectCount() const override { return int32_t(objects.size()); }
    bool isGeneratedCopy(int32_t i) const override { return objects[size_t(i)].generated; }
    int32_t lineCount(int32_t i) const override { return int32_t(objects[size_t(i)].lines.size()); }
    // Objects are counted from 0 but lines from 1, hence k - 1 here and in setLine(). Bounds are
    // not checked, so a caller must stay within objectCount() and lineCount().
    QString line(int32_t i, int32_t k) const override { return objects[size_t(i)].lines[k - 1]; }
    void setLine(int32_t i, int32_t k, const QString& t) override { objects[size_t(i)].lines[k - 1] = t; }
    // Leaves exactly one line, however many the object held.
    void replaceLines(int32_t i, const QString& t) override { objects[size_t(i)].lines = QStringList{t}; }
};

TEST(StoreResetCounterToken, RewritesTemplateObjectsUpToTheFirstCopy) {
    const QString oldT = QStringLiteral("@#CNT4_5_:#1#d100:00#05.03.24#1_1#@");
    const QString newT = QStringLiteral("@#CNT4_6_:#1#d100:00#05.03.24#1_1#@");
    FakeJob job;
    // Object 0 keeps its token. In object 1 the token is the whole first line, so all lines are
    // replaced and "second" is dropped; in object 2 only the part inside the line changes. Object
    // 5 is no copy but stays as it is, because it comes after one.
    job.objects = {
        {{oldT}, false},                                                       // the plate
        {{oldT, QStringLiteral("second")}, false},                             // whole first line
        {{QStringLiteral("@#TEXT0_A#@") + oldT + QStringLiteral("!")}, false}, // inside a line
        {{QStringLiteral("other")}, false},
        {{oldT}, true}, // first generated copy: the walk stops
        {{oldT}, false},
    };
    texttable::storeResetCounterToken(job, oldT, newT);
    EXPECT_EQ(job.objects[0].lines, QStringList{oldT});
    EXPECT_EQ(job.objects[1].lines, QStringList{newT});
    EXPECT_EQ(job.objects[2].lines, QStringList{QStringLiteral("@#TEXT0_A#@") + newT + QStringLiteral("!")});
    EXPECT_EQ(job.objects[3].lines, QStringList{QStringLiteral("other")});
    EXPECT_EQ(job.objects[4].lines, QStringList{oldT});
    EXPECT_EQ(job.objects[5].lines, QStringList{oldT});
}

} // namespace
