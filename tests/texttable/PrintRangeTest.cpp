/*
 * Checks how a requested print range becomes a plan, how copies are written into the layout, and
 * how a whole run puts the layout back. planRange() gives either a RangePlan or a RangeRefusal
 * with a text id, and needs no job or table. ExpandCopies() and UndoCopyExpansion() work as a pair
 * on the text objects of CurrentJob. OutputRangeRun joins these steps: begin() fills the layout
 * from the table, and end() restores the lines.
 */
#include "texttable/PrintRange.h"

#include "printing/PrintingFixture.h"
#include "model/MatrixObj.h"
#include "model/QVObject.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"

namespace {

using printing::OutputRoute;
using printing::RangeKind;
using printing::RangePlan;
using printing::RangeRefusal;
using printing::RangeRequest;

// A refusal records a test failure and yields a default plan, so the caller's checks go on where
// std::get would throw.
RangePlan plan(const RangeRequest& r, OutputRoute route = OutputRoute::Printer) {
    auto result = printing::planRange(r, route);
    EXPECT_TRUE(std::holds_alternative<RangePlan>(result));
    return std::holds_alternative<RangePlan>(result) ? std::get<RangePlan>(result) : RangePlan{};
}

TEST(PrintRange, RangesGiveRowsLabelsAndPages) {
    // The row count includes the header row, so 11 means 10 data rows. Pages 2 to 3 at 6 labels a
    // page become rows (2 - 1) * 6 + 1 = 7 to 3 * 6 = 18. Blanks take up positions too: 10 labels
    // from position 3 need 2 + 10 = 12, which is three pages of 4 or two of 10.
    struct Case {
        RangeKind kind;
        int first, last, start, copies, rows, perPage;
        int firstRow, lastRow, labels, lastPlateFirstPage, pages;
    } cases[] = {
        // 10 data rows, 4 labels a page: the last page holds plates 9 and 10.
        {RangeKind::All, 1, 1, 1, 1, 11, 4, 1, 10, 10, 4, 3},
        // Starting on label 3: two empty positions, still three pages.
        {RangeKind::All, 1, 1, 3, 1, 11, 4, 1, 10, 10, 4, 3},
        {RangeKind::All, 1, 1, 3, 1, 11, 10, 1, 10, 10, 10, 2},
        {RangeKind::Pages, 2, 3, 1, 1, 40, 6, 7, 18, 12, 6, 2},
        {RangeKind::Area, 4, 5, 1, 3, 40, 6, 4, 5, 2, 6, 1},
        {RangeKind::Selection, 1, 1, 1, 1, 3, 4, 1, 2, 2, 2, 1},
        // A table with no data rows prints nothing.
        {RangeKind::All, 1, 1, 1, 1, 1, 4, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RangeRequest r{c.kind, c.first, c.last, c.start, c.copies, c.rows, c.perPage};
        const RangePlan p = plan(r);
        SCOPED_TRACE(::testing::Message()
                     << int(c.kind) << " " << c.first << ".." << c.last << " s" << c.start);
        EXPECT_EQ(p.firstRow, c.firstRow);
        EXPECT_EQ(p.lastRow, c.lastRow);
        EXPECT_EQ(p.labels, c.labels);
        EXPECT_EQ(p.blankCount, c.start - 1);
        // This is the page size or, if smaller, the number of positions used: 2 labels with 3
        // copies fill 6 of 6, while 2 single labels on a page of 4 give 2.
        EXPECT_EQ(p.lastPlateFirstPage, c.lastPlateFirstPage);
        EXPECT_EQ(p.pages, c.pages);
    }
}

TEST(PrintRange, RoutesCountPagesLabelsAndTheCounterTheirWay) {
    // 5 labels, 2 copies, start on label 3, 4 labels a page.
    const RangeRequest r{RangeKind::Area, 1, 5, 3, 2, 10, 4};
    // Two blanks plus 5 labels times 2 copies are 12 positions, or 3 printer pages of 4. A step of
    // 10 leaves the blanks out, 12 takes them in. The label printer and the marker give 5 pages,
    // one for each label, and the engraver and the laser count none.
    struct Case {
        OutputRoute route;
        int pages, jobLabels, step, lastPlate;
        bool expand;
    } cases[] = {
        {OutputRoute::Printer, 3, 5, 10, 4, true},   {OutputRoute::LabelPrinter, 5, 12, 12, 4, true},
        {OutputRoute::Engraver, 0, 12, 12, 4, true}, {OutputRoute::Laser, 0, 5, 10, 4, false},
        {OutputRoute::Marker, 5, 5, 10, 4, true},
    };
    for (const Case& c : cases) {
        const RangePlan p = plan(r, c.route);
        SCOPED_TRACE(int(c.route));
        EXPECT_EQ(p.pages, c.pages);
        EXPECT_EQ(p.jobLabelCount, c.jobLabels);
        EXPECT_EQ(p.counterStep, c.step);
        EXPECT_EQ(p.lastPlateFirstPage, c.lastPlate);
        EXPECT_EQ(p.expandCopies, c.expand);
    }
    RangeRequest copyCounter = r;
    // With the copy counter in use the step falls from 10 to 5, the labels without their copies.
    copyCounter.copyCounterUsed = true;
    EXPECT_EQ(plan(copyCounter).counterStep, 5);
}

TEST(PrintRange, ACounterListSizesTheCopiesOnEveryRoute) {
    RangeRequest r{RangeKind::Area, 1, 3, 1, 1, 10, 10};
    // Seven values on three rows need 3 copies, since 2 would give just 6. The plan then stops at
    // 7 labels, not at 3 * 3 = 9.
    r.counterValues = 7;
    for (OutputRoute route : {OutputRoute::Printer, OutputRoute::LabelPrinter, OutputRoute::Marker}) {
        const RangePlan p = plan(r, route);
        EXPECT_EQ(p.copies, 3);
        EXPECT_EQ(p.labels, 7);
        EXPECT_EQ(p.lastPlateFirstPage, 7);
        EXPECT_EQ(p.counterStep, 7);
    }
    EXPECT_EQ(plan(r).pages, 1);
    r.counterValues = 2; // fewer values than labels: one copy
    EXPECT_EQ(plan(r).copies, 1);
    EXPECT_FALSE(plan(r).expandCopies);
}

TEST(PrintRange, BadRangesAreRefused) {
    // The last request has a header row only and is refused because of its extra eighth value; the
    // same table without that value gives a plan with zero labels.
    struct Case {
        RangeRequest request;
        uint32_t text;
    } cases[] = {
        {{RangeKind::Area, 5, 4, 1, 1, 10, 4}, printing::kTextRangeEndBeforeStart},
        {{RangeKind::Pages, 3, 2, 1, 1, 10, 4}, printing::kTextRangeEndBeforeStart},
        {{RangeKind::Area, 0, 4, 1, 1, 10, 4}, printing::kTextRangeBeforeFirst},
        {{RangeKind::All, 1, 1, 1, 0, 10, 4}, printing::kTextCopiesBelowOne},
        {{RangeKind::All, 1, 1, 1, -2, 10, 4}, printing::kTextCopiesBelowOne},
        {{RangeKind::All, 1, 1, 0, 1, 10, 4}, printing::kTextStartLabelBelowOne},
        {{RangeKind::All, 1, 1, 1, 1, 10, 0}, printing::kTextNoLabelsPerPage},
        {{RangeKind::All, 1, 1, 1, 1, 1, 4, 7}, printing::kTextRangeEmpty},
    };
    for (const Case& c : cases) {
        auto result = printing::planRange(c.request, OutputRoute::Printer);
        ASSERT_TRUE(std::holds_alternative<RangeRefusal>(result)) << c.text;
        EXPECT_EQ(std::get<RangeRefusal>(result).textId, c.text);
    }
}

TEST(PrintRange, HugeNumbersSaturateInsteadOfOverflowing) {
    // 2000000000 pages of 1000 labels do not fit into 32 bits, so the label count stops at the
    // largest int32_t. A page count above 0 shows that it did not wrap to a negative number.
    const RangePlan p = plan({RangeKind::Pages, 1, 2000000000, 1, 2000000000, 10, 1000});
    EXPECT_EQ(p.labels, std::numeric_limits<int32_t>::max());
    EXPECT_GT(p.pages, 0);
}

class CopyExpansionTest : public printingtest::PrintingFixture {
  protected:
    static TQVObject* addText() { return addObject(qokTextBlock); }
    TQVObject& variableText(const QStringList& values) {
        TQVObject* o = addText();
        o->FlagSet |= VariableTextFlag;
        for (const QString& v : values) {
            o->AddLine(v);
            o->AddLineCopies(1);
        }
        return *o;
    }
    // Gives one entry for each plate, so a line with a copy count of 3 appears three times. The
    // result is the same whether an expansion repeats lines or raises their counts. Lines are
    // numbered from 1.
    static QStringList plates(const TQVObject& o) {
        QStringList out;
        for (int i = 1; i <= o.LineCount(); ++i)
            for (int k = 0; k < o.GetLineCopies(i); ++k)
                out << o.GetLine(i);
        return out;
    }
};

TEST_F(CopyExpansionTest, CopiesRepeatTheValuesInTheChosenOrder) {
    // Unsorted runs through A, B three times; sorted puts the three copies of a value side by
    // side.
    struct Case {
        bool sorted;
        int start;
        QStringList values;
        QStringList plates;
    } cases[] = {
        {false, 1, {"A", "B"}, {"A", "B", "A", "B", "A", "B"}},
        {true, 1, {"A", "B"}, {"A", "A", "A", "B", "B", "B"}},
        // The blank filler of the start label is never repeated.
        {false, 2, {"", "A", "B"}, {"", "A", "B", "A", "B", "A", "B"}},
        {true, 2, {"", "A", "B"}, {"", "A", "A", "A", "B", "B", "B"}},
    };
    for (const Case& c : cases) {
        TQVObject& o = variableText(c.values);
        const QStringList before = o.Part->Lines, copiesBefore = o.Part->LineCopies;
        printing::CopyExpansion expansion = printing::ExpandCopies(*CurrentJob, 3, c.sorted, c.start);
        EXPECT_EQ(plates(o), c.plates) << c.sorted << c.start;
        printing::UndoCopyExpansion(expansion);
        EXPECT_EQ(o.Part->Lines, before);
        EXPECT_EQ(o.Part->LineCopies, copiesBefore);
        // Removes this case's object, the last one added, so the next expansion does not work on
        // it as well.
        CurrentJob->DeleteObject(CurrentJob->Count() - 1);
    }
}

TEST_F(CopyExpansionTest, UndoKeepsValueListsTheUserTyped) {
    TQVObject& typed = variableText({"@#COUNTER1#@", "second", "third"});
    TQVObject& plain = *addText();
    // This object has no VariableTextFlag, so neither the expansion nor the undo may touch its
    // line.
    plain.AddLine(QStringLiteral("not variable"));
    // The order alternates with run % 2, and three rounds would show leftovers that build up from
    // one undo to the next.
    for (int run = 0; run < 3; ++run) {
        printing::CopyExpansion expansion = printing::ExpandCopies(*CurrentJob, 2, run % 2, 1);
        printing::UndoCopyExpansion(expansion);
    }
    EXPECT_EQ(typed.Part->Lines, (QStringList{"@#COUNTER1#@", "second", "third"}));
    EXPECT_EQ(typed.Part->LineCopies, (QStringList{"1", "1", "1"}));
    EXPECT_EQ(plain.Part->Lines, QStringList{"not variable"});
}

} // namespace

namespace {

class OutputRangeRunTest : public printingtest::PrintingFixture {
  protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        texttable::createTextTableGlobals();
        while (TextList->columnCount() < 2)
            TextList->appendColumn();
        while (TextList->rowCount() < 5)
            TextList->appendRow();
        for (int r = 1; r <= 4; ++r)
            TextList->setCell(1, r, QStringLiteral("v%1").arg(r));
        text_ = addObject(qokTextBlock);
        text_->FlagSet = VariableTextFlag;
        // Ties the object to table column 1. The cells and this field must be set before
        // ApplyTextTableToLayout() fills the object from them.
        text_->Part.edit().FieldText = QStringLiteral("1");
        ApplyTextTableToLayout(1, 4, 0);
        // Two by two matches the 4 labels a page in the requests below.
        PlateMatrix->Columns = PlateMatrix->Rows = 2;
    }
    void TearDown() override {
        texttable::createTextTableGlobals();
        PrintingFixture::TearDown();
    }
    QStringList plates() const {
        QStringList out;
        for (int i = 1; i <= text_->LineCount(); ++i)
            for (int k = 0; k < text_->GetLineCopies(i); ++k)
                out << text_->GetLine(i);
        return out;
    }
    TQVObject* text_ = nullptr;
};

TEST_F(OutputRangeRunTest, TheRangeFillsTheLayoutAndEverythingComesBack) {
    const QStringList before = text_->Part->Lines, copiesBefore = text_->Part->LineCopies;
    CurrentJob->PrintedCounter = 5;
    printing::OutputRangeRun run;
    // Rows 2 and 3, printed twice from label 2, make one blank and four values: 5 plates, so two
    // pages of 4. The request states 0 rows although the table has data, and the range is still
    // accepted.
    ASSERT_TRUE(run.begin({RangeKind::Area, 2, 3, 2, 2, 0, 4}, OutputRoute::Printer, false));
    EXPECT_EQ(plates(), (QStringList{"", "v2", "v3", "v2", "v3"}));
    EXPECT_EQ(PlateMatrix->PlateCount, 2);
    EXPECT_EQ(PlateMatrix->LastPlate, 4);
    run.end();
    EXPECT_EQ(text_->Part->Lines, before);
    EXPECT_EQ(text_->Part->LineCopies, copiesBefore);
    // Two labels times two copies add 4 to the counter; the blank position does not count. Unlike
    // the lines, the counter keeps its new value after end().
    EXPECT_EQ(CurrentJob->PrintedCounter, 9);
}

TEST_F(OutputRangeRunTest, ARefusedRangeChangesNothing) {
    const QStringList before = text_->Part->Lines;
    CurrentJob->PrintedCounter = 5;
    printing::OutputRangeRun run;
    EXPECT_FALSE(run.begin({RangeKind::Area, 3, 2, 1, 1, 0, 4}, OutputRoute::Printer, false));
    EXPECT_EQ(prompts_->messageCount(), 1);
    // Calling end() after a refused begin() must neither change the lines nor step the counter.
    run.end();
    EXPECT_EQ(text_->Part->Lines, before);
    EXPECT_EQ(CurrentJob->PrintedCounter, 5);
}

} // namespace
