#pragma once
// The rules of the separator-line settings of module printing: three lines
// on or off, the thickness typed in millimetres (stored in 1/100 mm) and the
// height in percent (at most 100).
#include <QString>

class TProgramOption;

namespace texttable {

struct SheetPropLogic {
    bool lineAtStart = false;
    bool centerLine = true;
    bool lineAtEnd = false;
    QString lineThickness; // mm
    QString lineHeight;    // percent

    // decimals: those of the job's number format (2, or 3 for inches).
    void show(const TProgramOption& options, int decimals);
    // False, with the field's text in badField and nothing stored, when a
    // field holds no number (or a negative one).
    bool ok(TProgramOption& options, QString* badField = nullptr) const;
};

} // namespace texttable
