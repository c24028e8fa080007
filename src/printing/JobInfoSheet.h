#pragma once
// The job information sheet: the job's information lines, its text objects
// and its graphic objects as plain lines of a fixed-pitch font, laid out by a
// plain function and printed line under line on the selected printer.
#include <QString>
#include <cstdint>
#include <vector>

class TQVJob;

namespace printing {

struct JobInfoSections {
    bool comments = false;
    bool texts = false;
    bool graphics = false;
};

// One printed line with the font it is written in.
struct JobInfoLine {
    QString text;
    int pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // The heading of a section after the first: a blank line goes before it,
    // and it starts a new page only where it and its first rows would not fit.
    bool startsSection = false;
};

constexpr uint32_t kTextJobInfoFontHeading = 42480;

// A column: cut to width characters, then filled with blanks to width + 1.
QString padField(const QString& text, int width);

// The sheet's lines for the chosen sections, in print order.
std::vector<JobInfoLine> jobInfoLines(const TQVJob& job, const JobInfoSections& sections);

// Prints the lines on the selected printer as the document "Quorvel98",
// inside the printer's margins; false (after a message) when the printer
// cannot be opened.
bool printJobInfoSheet(const TQVJob& job, const JobInfoSections& sections);

} // namespace printing
