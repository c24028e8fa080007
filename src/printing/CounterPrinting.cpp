/*
 * Turns typed counter fields into a printed run in two stages. checkCounterPrint parses fields and
 * order lines, warns about bad ones and has planCounterRun work out range and total, leaving the
 * job as it was. runCounterPrint expands the plan into a list and lends it to the output through
 * CounterValueList and ProgramOptions->Copies. The plan starts from the printed counter as it
 * stood at the check, so a plan has to be run before that counter moves.
 */
#include "printing/CounterPrinting.h"

#include <algorithm>
#include <limits>

#include "core/Numbers.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace printing {

namespace {

std::optional<int64_t> wholeNumber(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // The 32-bit limit lets callers narrow the result to int32_t without loss, while the 64-bit
    // type leaves room for the sums and products of the planning.
    if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return v;
}

void warn(uint32_t textId, const QString& arg = QString()) {
    QString text = GetLanguageText(textId);
    // Tests for null, not empty: an emptied field still fills the placeholder, with nothing.
    if (!arg.isNull()) text = text.arg(arg);
    platform::showMessage(text, GetLanguageText(kTextCounterInputCaption), platform::PromptIcon::Warning);
}

} // namespace

std::optional<CounterOrder> parseCounterOrder(const QString& line) {
    const qsizetype semicolon = line.indexOf(u';');
    if (semicolon < 0) return std::nullopt;
    const QString span = line.left(semicolon);
    const QString count = line.mid(semicolon + 1);
    const qsizetype dash = span.indexOf(u'-', 1); // a leading minus is the start's sign
    CounterOrder o;
    o.line = line;
    // "-3--1" is cut at index 2 into -3 and -1; without a dash the end equals the start, so "9"
    // covers 9 to 9.
    const auto start = wholeNumber(dash < 0 ? span : span.left(dash));
    const auto end = dash < 0 ? start : wholeNumber(span.mid(dash + 1));
    if (!start || !end || *end < *start) return std::nullopt;
    o.start = *start;
    o.end = *end;
    // Checked before the count is read as a number; labels stays 0, so the list gets no entry for
    // these values.
    if (count.contains(u'#')) {
        o.skip = true;
        return o;
    }
    const auto n = wholeNumber(count);
    if (!n || *n < 0) return std::nullopt;
    o.labels = int32_t(*n);
    return o;
}

CounterOrders parseCounterOrders(const QStringList& lines) {
    CounterOrders result;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        if (auto o = parseCounterOrder(line))
            result.orders.push_back(*o);
        else
            result.badLines.append(line);
    }
    return result;
}

int64_t countExtraOrderLabels(const std::vector<CounterOrder>& orders) {
    int64_t extra = 0;
    // "5-7;2" adds 3 and "9;0" takes 1 away, while "9;#" leaves the sum as it is.
    for (const CounterOrder& o : orders)
        if (!o.skip) extra += (int64_t(o.labels) - 1) * (o.end - o.start + 1);
    return extra;
}

const CounterOrder* findCounterOrder(const std::vector<CounterOrder>& orders, int64_t value) {
    for (const CounterOrder& o : orders)
        if (o.start <= value && value <= o.end) return &o;
    return nullptr;
}

std::variant<CounterRun, CounterRefusal> planCounterRun(const CounterRequest& r,
                                                        const std::vector<CounterOrder>& orders) {
    CounterRun run;
    run.first = int64_t(r.printed) + 1;
    run.extra = countExtraOrderLabels(orders);
    const int64_t c = r.copies;
    if (r.toEnd) {
        run.last = r.lastValue;
        // With 4 printed, an end of 10, the order "5-7;2" and one copy: 3 + 10 - 5 + 1 = 9 labels,
        // namely 5, 5, 6, 6, 7, 7, 8, 9, 10.
        run.total = (run.extra + run.last - run.first + 1) * c;
    } else {
        run.total = (r.count + run.extra) * c;
        run.last = run.first + run.total;
    }
    // The first order in line order that reaches outside the run refuses it.
    for (const CounterOrder& o : orders) {
        if (run.last < o.end) return CounterRefusal{kTextCounterEndTooLarge, o.line};
        if (run.first > o.start) return CounterRefusal{kTextCounterStartTooSmall, o.line};
    }
    if (run.total < 1 || c < 1) return CounterRefusal{kTextCounterNoLabels, QString()};
    // The list holds one entry per label and is walked value by value.
    if (run.total > kMaxCounterLabels || run.last - run.first > kMaxCounterLabels)
        return CounterRefusal{kTextCounterTooMany, QString()};
    return run;
}

CounterValues buildCounterValueList(const std::vector<CounterOrder>& orders, const CounterRun& run,
                                    int32_t copies) {
    CounterValues out;
    int64_t v = run.first;
    int64_t added = 1;
    // The total is tested only between values, so a value once begun gets all its labels. Copies
    // must be at least 1: values past the last order then add labels in each pass, which is what
    // ends the loop.
    while (added <= run.total) {
        const QString text = QString::number(v);
        const CounterOrder* order = findCounterOrder(orders, v);
        const int32_t times = order ? order->labels : 1;
        // Copies repeat the value's whole group before the next value starts.
        for (int32_t round = 0; round < copies; ++round)
            for (int32_t k = 0; k < times; ++k) {
                out.values.append(text);
                ++added;
            }
        ++v;
    }
    out.next = v;
    return out;
}

std::optional<CounterPrintPlan> checkCounterPrint(const CounterFields& fields) {
    if (!CurrentJob) return std::nullopt;
    const CounterOrders parsed = parseCounterOrders(fields.orderLines);
    for (const QString& line : parsed.badLines)
        warn(kTextCounterOrderBad, line);
    const auto copies = wholeNumber(fields.copies);
    const auto count = wholeNumber(fields.toEnd ? fields.printTo : fields.count);
    bool fieldsOk = true;
    if (!copies || *copies < 1) {
        warn(kTextCounterNotNumber, fields.copies);
        fieldsOk = false;
    }
    // An end value may be negative, as counter values may be; a number of labels may not.
    if (!count || (!fields.toEnd && *count < 0)) {
        warn(kTextCounterNotNumber, fields.toEnd ? fields.printTo : fields.count);
        fieldsOk = false;
    }
    // Returns only now, so that one attempt shows the messages for all bad lines and fields.
    if (!parsed.badLines.isEmpty() || !fieldsOk) return std::nullopt;
    CounterRequest request;
    request.printed = CurrentJob->PrintedCounter;
    request.copies = int32_t(*copies);
    request.toEnd = fields.toEnd;
    (fields.toEnd ? request.lastValue : request.count) = *count;
    const auto planned = planCounterRun(request, parsed.orders);
    if (const CounterRefusal* refusal = std::get_if<CounterRefusal>(&planned)) {
        warn(refusal->textId, refusal->line.isNull() ? QString() : refusal->line);
        return std::nullopt;
    }
    return CounterPrintPlan{parsed.orders, std::get<CounterRun>(planned), request.copies};
}

bool runCounterPrint(const CounterPrintPlan& plan) {
    if (!CurrentJob || !ProgramOptions) return false;
    CounterValues list = buildCounterValueList(plan.orders, plan.run, plan.copies);
    const int32_t copies = ProgramOptions->Copies;
    bool completed = false;
    {
        const render::FlagGuard listMode(CounterListMode, true);
        // Only the values are moved out; list.next is still needed after the output.
        CounterValueList = std::move(list.values);
        // The list decides the label count on every route.
        ProgramOptions->Copies = int32_t(plan.run.total);
        completed = RunOutput(true);
        CounterValueList.clear();
    }
    // The panel's copies come back, unless a completed output resets them.
    ProgramOptions->Copies = completed && ProgramOptions->ResetNoOfCopies ? 1 : copies;
    // An output that did not complete leaves the counter alone, so the next run starts at the same
    // value. The clamp is needed because next is 64 bits wide and the job's counter is set from
    // 32.
    if (completed)
        CurrentJob->PrintedCounter = int32_t(std::clamp<int64_t>(
            list.next - 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    PrintAbort = false;
    return completed;
}

} // namespace printing
