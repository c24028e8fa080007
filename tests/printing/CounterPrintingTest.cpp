// Counter orders: their syntax, the run they plan and the value list they make.
#include <gtest/gtest.h>

#include "printing/CounterPrinting.h"

namespace {

using printing::CounterOrder;
using printing::CounterRefusal;
using printing::CounterRequest;
using printing::CounterRun;

TEST(CounterPrinting, OrderLinesParseOrAreReported) {
    // Start and end are both inclusive, and a single number stands for both. With "#" the value is
    // skipped and the label count reads 0, even where a number stands before it, as in "3;1#".
    struct Case {
        const char* line;
        bool ok;
        int64_t start, end;
        int32_t labels;
        bool skip;
    } cases[] = {
        {"5-7;3", true, 5, 7, 3, false},   {"3;#", true, 3, 3, 0, true},
        {"3;1#", true, 3, 3, 0, true},     {" 8 ; 2 ", true, 8, 8, 2, false},
        {"4-4;0", true, 4, 4, 0, false},   {"4", false, 0, 0, 0, false}, // no ";"
        {"5-7;x", false, 0, 0, 0, false},                                // n is no number
        {"5-7;", false, 0, 0, 0, false},                                 // n missing
        {"a-7;1", false, 0, 0, 0, false},  {"5-b;1", false, 0, 0, 0, false},
        {"7-5;1", false, 0, 0, 0, false},  // end before start
        {"1-2;-1", false, 0, 0, 0, false}, // negative count
    };
    for (const Case& c : cases) {
        const auto o = printing::parseCounterOrder(QString::fromUtf8(c.line));
        ASSERT_EQ(o.has_value(), c.ok) << c.line;
        // A refused line has no order to look into.
        if (!c.ok) continue;
        EXPECT_EQ(o->start, c.start) << c.line;
        EXPECT_EQ(o->end, c.end) << c.line;
        EXPECT_EQ(o->labels, c.labels) << c.line;
        EXPECT_EQ(o->skip, c.skip) << c.line;
    }
    // Blank lines are passed over without a report, so five lines give one order and two bad
    // lines. Bad lines come back as they were typed.
    const auto all = printing::parseCounterOrders({"5-7;3", "", "4", "9;x", "  "});
    EXPECT_EQ(all.orders.size(), 1u);
    EXPECT_EQ(all.badLines, (QStringList{"4", "9;x"}));
}

TEST(CounterPrinting, RunsAndValueListsFollowTheOrders) {
    // The extra labels are counted per copy: "5-7;3" adds 2 for each of three values, 6 in all.
    // The total is values plus extra, times the copies: (10 + 6) * 1 = 16, or (1 + 2) * 2 = 6 in
    // the final case. When a number of values is asked for, last is first plus total, 1 + 16 = 17,
    // and not the last value printed; in a run up to a value it is that value, 13.
    struct Case {
        QStringList orders;
        CounterRequest request;
        int64_t extra, total, last;
        QStringList values;
        int64_t next;
    } cases[] = {
        {{"5-7;3"},
         {0, 1, false, 10, 0},
         6,
         16,
         17,
         QString("1 2 3 4 5 5 5 6 6 6 7 7 7 8 9 10").split(u' '),
         11},
        {{"3;#"}, {0, 1, false, 4, 0}, 0, 4, 5, QString("1 2 4 5").split(u' '), 6},
        {{}, {0, 2, false, 3, 0}, 0, 6, 7, QString("1 1 2 2 3 3").split(u' '), 4},
        // Up to a value: from the printed counter on.
        {{"12;2"}, {9, 1, true, 0, 13}, 1, 5, 13, QString("10 11 12 12 13").split(u' '), 14},
        // The copies of the last value are all written, past the total.
        {{"2;3"}, {0, 2, false, 1, 0}, 2, 6, 7, QString("1 1 2 2 2 2 2 2").split(u' '), 3},
    };
    for (const Case& c : cases) {
        const auto parsed = printing::parseCounterOrders(c.orders);
        ASSERT_TRUE(parsed.badLines.isEmpty());
        const auto planned = printing::planCounterRun(c.request, parsed.orders);
        // std::get throws if the plan holds a refusal, so this is checked first.
        ASSERT_TRUE(std::holds_alternative<CounterRun>(planned)) << c.orders.join(u',').toStdString();
        const CounterRun run = std::get<CounterRun>(planned);
        EXPECT_EQ(run.first, c.request.printed + 1);
        EXPECT_EQ(run.extra, c.extra);
        EXPECT_EQ(run.total, c.total);
        EXPECT_EQ(run.last, c.last);
        const auto list = printing::buildCounterValueList(parsed.orders, run, c.request.copies);
        // A skipped value is replaced by a later one: "3;#" with four values gives 1 2 4 5. In the
        // final case, 2 is written 3 * 2 = 6 times, which makes 8 entries against a total of 6.
        EXPECT_EQ(list.values, c.values) << c.orders.join(u',').toStdString();
        // The value after the last one written, which is where the next run goes on.
        EXPECT_EQ(list.next, c.next);
    }
}

TEST(CounterPrinting, RunsOutsideTheirRangeOrWithoutLabelsAreRefused) {
    // The first value of a run is one above the printed counter, so with 5 printed an order that
    // starts at 0 or 3 comes too late. An end above the target value is refused in a run up to a
    // value, such as 25 against 20. The refusal carries the order line at fault, or an empty text
    // when the run itself is the reason.
    struct Case {
        QStringList orders;
        CounterRequest request;
        CounterRefusal refusal;
    } cases[] = {
        {{"0-2;1"}, {5, 1, false, 10, 0}, {printing::kTextCounterStartTooSmall, "0-2;1"}},
        {{"18-25;2"}, {0, 1, true, 0, 20}, {printing::kTextCounterEndTooLarge, "18-25;2"}},
        // Both: the end wins.
        {{"0-30;1"}, {5, 1, true, 0, 20}, {printing::kTextCounterEndTooLarge, "0-30;1"}},
        // The first failing line is named.
        {{"8;1", "3;1", "0-30;1"}, {5, 1, true, 0, 20}, {printing::kTextCounterStartTooSmall, "3;1"}},
        {{}, {0, 1, false, 0, 0}, {printing::kTextCounterNoLabels, QString()}},
        {{}, {10, 1, true, 0, 5}, {printing::kTextCounterNoLabels, QString()}},
        {{}, {0, 1, true, 0, 2000000000}, {printing::kTextCounterTooMany, QString()}},
        {{}, {0, 1000, false, 100000, 0}, {printing::kTextCounterTooMany, QString()}},
    };
    for (const Case& c : cases) {
        // The list of bad lines is left aside, as the order lines here are well formed and it is
        // the plan that must refuse them.
        const auto planned =
            printing::planCounterRun(c.request, printing::parseCounterOrders(c.orders).orders);
        ASSERT_TRUE(std::holds_alternative<CounterRefusal>(planned)) << c.orders.join(u',').toStdString();
        EXPECT_EQ(std::get<CounterRefusal>(planned), c.refusal);
    }
}

} // namespace
