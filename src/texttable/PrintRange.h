#pragma once
// The range every label output prints: which text-table rows, how many labels,
// how often each is repeated and in which order, where on the first page
// printing starts, how many pages that makes and how far the job's printed
// counter moves. The copy expansion of variable texts and its undo live here
// too, so that every output repeats labels the same way.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <variant>
#include <vector>

class TQVJob;
class TQVObject;

namespace printing {

enum class RangeKind : uint8_t { All, Pages, Area, Selection };
enum class OutputRoute : uint8_t { Printer, LabelPrinter, Engraver, Laser, Marker };

// What the print panel holds at the start of an output.
struct RangeRequest {
    RangeKind kind = RangeKind::All;
    int32_t first = 1;      // first page (Pages) or first table row (Area)
    int32_t last = 1;       // last page or last table row
    int32_t startLabel = 1; // 1 = first position of the first page
    int32_t copies = 1;
    int32_t tableRows = 0;        // rows of the text table up to its last label, header row included
    int32_t perPage = 0;          // labels per page: columns x rows of the matrix
    int32_t counterValues = 0;    // length of a prepared counter value list; 0 = none
    bool copyCounterUsed = false; // a copy counter was expanded during the run
};

// The range set up for one route.
struct RangePlan {
    int32_t firstRow = 1; // text-table rows filled into the layout
    int32_t lastRow = 0;
    int32_t blankCount = 0; // leading blank plates of the start label
    int32_t labels = 0;     // labels of the range (n)
    int32_t copies = 1;     // after counter-list sizing
    bool expandCopies = false;
    int32_t lastPlateFirstPage = 0;
    int32_t lastPosition = 0;  // last plate of the run: labels, copies and blanks
    int32_t pages = 0;         // 0 where the route does not count pages
    int32_t jobLabelCount = 0; // the matrix's label count after the set-up
    int32_t counterStep = 0;   // added to the job's printed counter afterwards
};

// Language text id of the reason a range is refused.
struct RangeRefusal {
    uint32_t textId = 0;
};

constexpr uint32_t kTextRangeEndBeforeStart = 41680;
constexpr uint32_t kTextCopiesBelowOne = 41681;
constexpr uint32_t kTextRangeEmpty = 41682;
constexpr uint32_t kTextRangeBeforeFirst = 41683;
constexpr uint32_t kTextNoLabelsPerPage = 41684;
constexpr uint32_t kTextStartLabelBelowOne = 41685;

// The range of one output, or why it cannot be printed. Nothing is changed
// either way; the caller applies the plan.
std::variant<RangePlan, RangeRefusal> planRange(const RangeRequest& request, OutputRoute route);

// Pages needed for count labels: 0 when a page holds none.
int32_t pagesFor(int64_t count, int32_t perPage);

// What a copy expansion changed, so that exactly that can be taken back.
struct CopyExpansion {
    struct Entry {
        TQVObject* object = nullptr;
        int lineCount = 0;
        QStringList lineCopies;
    };
    std::vector<Entry> entries;
};

// Repeats the values of every variable text of the job copies times: appended
// after the list (sorted off: 1, 2, 3, 1, 2, 3) or by multiplying each value's
// copy count (sorted on: 1, 1, 2, 2, 3, 3). With a start label of 2 or more the
// first value is the blank filler and is never repeated.
CopyExpansion ExpandCopies(TQVJob& job, int32_t copies, bool sorted, int32_t startLabel);
// Removes only what the expansion added: the values typed by the user stay.
void UndoCopyExpansion(CopyExpansion& expansion);

} // namespace printing

namespace printing {

// The range set-up and clean-up a route runs around its output: the marked-rows
// view for a selection, the table poured into the layout with the start
// label's blank filler, the copy expansion and the matrix's first page; and
// afterwards everything as before, with the printed counter moved on.
class OutputRangeRun {
  public:
    // False (after the reason was shown; nothing changed) when the range cannot be printed.
    bool begin(RangeRequest request, OutputRoute route, bool sortedCopies);
    // Puts the table and the values back and, when counted, moves the job's
    // printed counter on; a no-op without a begin.
    void end(bool counted = true);
    const RangePlan& plan() const { return plan_; }

  private:
    RangePlan plan_;
    RangeRequest request_;
    OutputRoute route_ = OutputRoute::Printer;
    CopyExpansion expansion_;
    bool active_ = false;
    bool enteredSelection_ = false;
};

} // namespace printing
