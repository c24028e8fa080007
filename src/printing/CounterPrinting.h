#pragma once
// Labels for a run of counter values that continues the job's printed
// counter, with orders saying how many labels a value or a span of values
// gets ("5-7;2": two labels each for 5, 6 and 7; "9;#": none for 9). The run
// becomes a list of counter values, one per label, that the output takes its
// counter tokens and its label count from.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace printing {

// One order line: start[-end];n. An n containing "#" means no label (0).
struct CounterOrder {
    QString line;
    int64_t start = 0;
    int64_t end = 0;
    int32_t labels = 0;
    bool skip = false; // "#": no label, and none taken from the extra count
    bool operator==(const CounterOrder&) const = default;
};

// The order of one line, or nothing when it does not parse (start, end and
// n must be whole numbers, n not negative, end not before start).
std::optional<CounterOrder> parseCounterOrder(const QString& line);

// Every non-blank line parsed; the lines that did not parse, in their order.
struct CounterOrders {
    std::vector<CounterOrder> orders;
    QStringList badLines;
};
CounterOrders parseCounterOrders(const QStringList& lines);

// Labels the orders add to one label per value: (n - 1) per value covered.
int64_t countExtraOrderLabels(const std::vector<CounterOrder>& orders);

// The first order covering value, if any.
const CounterOrder* findCounterOrder(const std::vector<CounterOrder>& orders, int64_t value);

// What the panel's fields ask for.
struct CounterRequest {
    int32_t printed = 0; // the job's printed counter
    int32_t copies = 1;
    bool toEnd = false;    // "print up to" rather than "count"
    int64_t count = 0;     // labels asked for with !toEnd
    int64_t lastValue = 0; // last counter value with toEnd
};

// The run's figures.
struct CounterRun {
    int64_t first = 1;
    int64_t last = 0;
    int64_t total = 0;
    int64_t extra = 0;
};

// Why a run cannot be printed: a language text id and the order line it names, if any.
struct CounterRefusal {
    uint32_t textId = 0;
    QString line;
    bool operator==(const CounterRefusal&) const = default;
};

constexpr uint32_t kTextCounterOrderBad = 42204;     // "Die Zähleranweisung %1 ist nicht korrekt"
constexpr uint32_t kTextCounterInputCaption = 42205; // "Fehlerhafte Eingabe"
constexpr uint32_t kTextCounterStartTooSmall = 42206;
constexpr uint32_t kTextCounterEndTooLarge = 42207;
constexpr uint32_t kTextCounterNoLabels = 42208;
constexpr uint32_t kTextCounterTooMany = 42209;
constexpr uint32_t kTextCounterNotNumber = 42210;

// Most labels and most counter values one run may span.
constexpr int64_t kMaxCounterLabels = 1'000'000;

// The run of request and orders, or why it is refused: no label, too many,
// or an order outside first..last (start first, the end check winning).
std::variant<CounterRun, CounterRefusal> planCounterRun(const CounterRequest& request,
                                                        const std::vector<CounterOrder>& orders);

// One entry per label: each value copies times, each time as often as its
// order says; stops after the value that reached total. next is the value
// after the last one used.
struct CounterValues {
    QStringList values;
    int64_t next = 0;
};
CounterValues buildCounterValueList(const std::vector<CounterOrder>& orders, const CounterRun& run,
                                    int32_t copies);

// The panel's fields as they are typed.
struct CounterFields {
    QString copies;
    QString count;
    QString printTo;
    bool toEnd = false;
    QStringList orderLines;
};

// A run checked through: every field and order line, before anything changes.
struct CounterPrintPlan {
    std::vector<CounterOrder> orders;
    CounterRun run;
    int32_t copies = 1;
};
// The plan of the panel's fields for the job's printed counter, or nothing
// after the messages of every bad field or line and of the first range fault.
std::optional<CounterPrintPlan> checkCounterPrint(const CounterFields& fields);

// The list made and the output run in counter-list mode; the job's printed
// counter ends at the last value printed when the output completed.
bool runCounterPrint(const CounterPrintPlan& plan);

} // namespace printing
