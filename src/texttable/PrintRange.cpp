/*
 * Turns a print request into row, page and label numbers for one output route, and carries those
 * numbers through a run. The arithmetic in planRange touches no shared state; OutputRangeRun
 * applies its result to the global table, layout, job and matrix. A run goes from begin, which
 * fills the layout and then expands copies, to end, which undoes both in reverse and moves the
 * printed counter. Sums are done in 64 bits and cut to the 32-bit range when stored.
 */
#include "texttable/PrintRange.h"

#include <algorithm>
#include <limits>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"
#include "texttable/TextTable.h"

namespace printing {

namespace {

// Negative values become 0 and large ones stop at the 32-bit maximum, so no plan field can wrap
// around.
int32_t saturate(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// Rounds up, so 21 labels at 10 per page give 3 pages. The divisor must be positive.
int64_t ceilDiv(int64_t a, int64_t b) {
    return a <= 0 ? 0 : (a + b - 1) / b;
}

bool isVariableText(const TQVObject& o) {
    return o.Kind == qokTextBlock && (o.FlagSet & VariableTextFlag);
}

} // namespace

int32_t pagesFor(int64_t count, int32_t perPage) {
    if (perPage <= 0) return 0;
    return saturate(ceilDiv(count, perPage));
}

// With kind Pages, 10 labels per page and pages 2 to 3, n is 20 and the rows are 11 to 30. Neither
// Pages nor Area is limited by tableRows. An empty table under All gives rows 1 to 0 and is
// refused only when a counter list is set.
std::variant<RangePlan, RangeRefusal> planRange(const RangeRequest& r, OutputRoute route) {
    if (r.perPage <= 0) return RangeRefusal{kTextNoLabelsPerPage};
    if (r.copies < 1) return RangeRefusal{kTextCopiesBelowOne};
    if (r.startLabel < 1) return RangeRefusal{kTextStartLabelBelowOne};
    const int64_t cr = r.perPage;
    RangePlan plan;
    int64_t n = 0;
    switch (r.kind) {
    case RangeKind::All:
    case RangeKind::Selection: // the table shows only its marked rows by now
        n = std::max<int64_t>(0, int64_t(r.tableRows) - 1);
        plan.firstRow = 1;
        plan.lastRow = saturate(n);
        break;
    case RangeKind::Pages:
    case RangeKind::Area:
        if (r.first < 1) return RangeRefusal{kTextRangeBeforeFirst};
        if (r.last < r.first) return RangeRefusal{kTextRangeEndBeforeStart};
        if (r.kind == RangeKind::Pages) {
            n = cr * (int64_t(r.last) - r.first + 1);
            plan.firstRow = saturate(cr * (int64_t(r.first) - 1) + 1);
            plan.lastRow = saturate(cr * int64_t(r.last));
        } else {
            n = int64_t(r.last) - r.first + 1;
            plan.firstRow = r.first;
            plan.lastRow = r.last;
        }
        break;
    }
    // Capping n first keeps n times copies within 64 bits.
    n = std::min<int64_t>(n, std::numeric_limits<int32_t>::max());
    const int64_t s = r.startLabel;
    plan.blankCount = saturate(s - 1);
    int64_t c = r.copies;
    // Labels that reach the sheet: the copies are counted once each.
    int64_t printed = n * c;
    if (r.counterValues > 0) {
        // The counter list decides the count, on every route alike.
        if (n < 1) return RangeRefusal{kTextRangeEmpty};
        const int64_t m = r.counterValues;
        // The requested copies are replaced here: 4 rows and 10 counter values give 3 rounds,
        // enough rows for all 10, and n becomes 10. The check for n below 1 above also protects
        // this division.
        c = n < m ? ceilDiv(m, n) : 1;
        n = m;
        printed = m;
    }
    plan.labels = saturate(n);
    plan.copies = saturate(c);
    // Blank places before the start label take up positions too: 7 labels in 2 copies from start
    // label 4 need 14 + 3 = 17.
    const int64_t positions = printed + s - 1;
    plan.lastPlateFirstPage = saturate(std::min(cr, positions));
    plan.lastPosition = saturate(positions);
    plan.expandCopies = c > 1;
    switch (route) {
    case OutputRoute::Printer:
        plan.pages = pagesFor(positions, r.perPage);
        plan.jobLabelCount = plan.labels;
        // With 5 labels in 3 copies the step is 5 when a copy counter was used, otherwise 15. No
        // other route looks at that flag.
        plan.counterStep = saturate(r.copyCounterUsed ? n : printed);
        break;
    case OutputRoute::LabelPrinter:
        // Blanks are added after the division here: 14 printed labels at 10 per page from start
        // label 4 give 2 + 3 = 5, where the Printer route gives 2.
        plan.pages = saturate(ceilDiv(printed, cr) + s - 1);
        plan.jobLabelCount = saturate(positions);
        plan.counterStep = saturate(positions);
        break;
    case OutputRoute::Engraver:
        plan.jobLabelCount = saturate(positions);
        plan.counterStep = saturate(positions);
        break;
    case OutputRoute::Laser:
        // The laser repeats each plate itself.
        plan.expandCopies = false;
        plan.lastPlateFirstPage = saturate(cr);
        plan.jobLabelCount = plan.labels;
        plan.counterStep = saturate(printed);
        break;
    case OutputRoute::Marker:
        plan.pages = saturate(ceilDiv(printed, cr) + s - 1);
        plan.jobLabelCount = plan.labels;
        plan.counterStep = saturate(printed);
        break;
    }
    return plan;
}

// The entries keep plain pointers to the job's objects, so these must live until UndoCopyExpansion
// has run. One copy or fewer changes nothing and returns no entries.
CopyExpansion ExpandCopies(TQVJob& job, int32_t copies, bool sorted, int32_t startLabel) {
    CopyExpansion expansion;
    if (copies <= 1) return expansion;
    for (int i = 0; i < job.Count(); ++i) {
        TQVObject& o = *job.Items(i);
        if (!isVariableText(o)) continue;
        o.WorkLineCount = o.LineCount();
        // Recorded before the counts are padded below, so the undo also removes the padding.
        expansion.entries.push_back({&o, o.LineCount(), o.Part->LineCopies});
        const int first = startLabel >= 2 ? 2 : 1;
        // Fixed before lines are added; otherwise later rounds would repeat the repeats.
        const int m = o.LineCount();
        // One count per value, so that appended values keep theirs.
        while (o.Part->LineCopies.size() < m)
            o.AddLineCopies(1);
        if (sorted) {
            for (int k = first; k <= m; ++k)
                o.SetLineCopies(k, saturate(int64_t(o.GetLineCopies(k)) * copies));
            continue;
        }
        for (int round = 1; round < copies; ++round)
            for (int k = first; k <= m; ++k) {
                const int32_t count = o.GetLineCopies(k);
                o.AddLine(o.GetLine(k));
                // Lines count from 1 and this list from 0, so LineCount() - 1 is the place of the
                // line just added.
                o.Part.edit().LineCopies.insert(o.LineCount() - 1, QString::number(count));
            }
    }
    return expansion;
}

// Cuts lines from the end, so the original ones keep their numbers, and then puts the old counts
// back over whatever the cutting left. Clearing the entries makes a second call do nothing.
void UndoCopyExpansion(CopyExpansion& expansion) {
    for (CopyExpansion::Entry& e : expansion.entries) {
        TQVObject& o = *e.object;
        while (o.LineCount() > e.lineCount)
            o.DeleteLine(o.LineCount());
        o.Part.edit().LineCopies = e.lineCopies;
        o.WorkLineCount = 0;
    }
    expansion.entries.clear();
}

} // namespace printing

namespace printing {

namespace {

// Empty rows after the last label are left out, as the panel leaves them out.
int32_t labelRows() {
    // One is added for the header row, which planRange takes off again.
    return TextList ? TextList->labelCount() + 1 : 0;
}

} // namespace

// A run still open is ended first, and by default as counted, so an output that was broken off
// needs its own end(false) before this.
bool OutputRangeRun::begin(RangeRequest request, OutputRoute route, bool sortedCopies) {
    end();
    VarExpansionOn = true;
    // The view must be entered before the rows are counted, because planRange takes a selection's
    // size from tableRows.
    if (request.kind == RangeKind::Selection && !MarkedRowsView) {
        texttable::enterMarkedRowsView();
        enteredSelection_ = true;
    }
    request.tableRows = labelRows();
    request.counterValues = CounterListMode ? int32_t(CounterValueList.size()) : 0;
    const auto result = planRange(request, route);
    if (const RangeRefusal* refusal = std::get_if<RangeRefusal>(&result)) {
        // Since active_ is still false, end() would not leave the view. Only a view opened by this
        // call is closed.
        if (std::exchange(enteredSelection_, false)) texttable::leaveMarkedRowsView();
        platform::prompts().message(GetLanguageText(refusal->textId), QString(),
                                    platform::PromptIcon::Warning, platform::PromptButtons::Ok);
        return false;
    }
    plan_ = std::get<RangePlan>(result);
    request_ = request;
    route_ = route;
    active_ = true;
    // The expansion repeats the lines the texts hold at that moment, so the layout has to be
    // filled first.
    ApplyTextTableToLayout(plan_.firstRow, plan_.lastRow, plan_.blankCount);
    if (plan_.expandCopies && CurrentJob)
        expansion_ = ExpandCopies(*CurrentJob, plan_.copies, sortedCopies, request.startLabel);
    // The job's copy too: the machine writers read it, and it must not stay an earlier output's.
    if (CurrentJob) CurrentJob->PlateCount = plan_.jobLabelCount;
    if (PlateMatrix) {
        PlateMatrix->PlateCount = plan_.jobLabelCount;
        PlateMatrix->FirstPlate = 1;
        PlateMatrix->LastPlate = plan_.lastPlateFirstPage;
    }
    return true;
}

void OutputRangeRun::end(bool counted) {
    if (!active_) return;
    active_ = false;
    // A selection print ends in the full table, also when the user had the view on before.
    enteredSelection_ = false;
    if (request_.kind == RangeKind::Selection) texttable::leaveMarkedRowsView();
    // Must come before the table is poured in again, as it cuts lines and restores counts recorded
    // for the earlier filling.
    UndoCopyExpansion(expansion_);
    // The display shows every row again, the empty ones at the end included.
    ApplyTextTableToLayout(1, (TextList ? TextList->rowCount() : 0) - 1, 0);
    if (CurrentJob && counted) {
        // Planned again because the use of a copy counter is known only after the output; the rest
        // of the request, tableRows included, is as it was at begin.
        RangeRequest finished = request_;
        finished.copyCounterUsed = CopyCounterUsed;
        const auto result = planRange(finished, route_);
        if (const RangePlan* p = std::get_if<RangePlan>(&result))
            CurrentJob->PrintedCounter = int32_t(std::min<int64_t>(
                int64_t(CurrentJob->PrintedCounter) + p->counterStep, std::numeric_limits<int32_t>::max()));
    }
}

} // namespace printing
