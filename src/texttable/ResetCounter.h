#pragma once
// Counters that fall back to a reset value once a day at a time of day, at the
// change of day, or on a weekday. The whole state lives in the token:
//   "@#CNT4_" value "_" ":#" number "#" kind flag time "#" date "#" reset "_" step "#@"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace texttable {

struct ResetCounterResult {
    bool ok = false;       // false: a field did not parse or the value is refused; the value is empty
    bool overflow = false; // the next value is beyond the counter's type
    qsizetype tooWide = 0; // the width asked for when it is above the longest allowed
    QString value;         // what is printed
    QString newToken;      // real output only: the advanced token to write back
};

// One evaluation of a reset counter. value, resetBlock (starting with ":#")
// and step are the token's fields as written.
ResetCounterResult evaluateResetCounter(QStringView value, QStringView resetBlock, QStringView step,
                                        const QDateTime& now, bool realOutput);

// Day-first date "dd.mm.yy" or "dd.mm.yyyy"; two-digit years are 20yy.
// Invalid when the text is not such a date.
QDate parseDayFirstDate(QStringView text);

// The text objects of a job, as the reset-counter write-back walks them.
class JobTextLines {
  public:
    virtual ~JobTextLines() = default;
    virtual int32_t objectCount() const = 0;
    // Generated matrix copies follow the template objects.
    virtual bool isGeneratedCopy(int32_t index) const = 0;
    virtual int32_t lineCount(int32_t index) const = 0;
    // Lines are numbered from 1.
    virtual QString line(int32_t index, int32_t lineNo) const = 0;
    virtual void setLine(int32_t index, int32_t lineNo, const QString& text) = 0;
    // Removes every text line and leaves text as the only one.
    virtual void replaceLines(int32_t index, const QString& text) = 0;
};

// Writes an advanced token into the template objects (object 0, the plate, and
// generated copies are skipped). An object whose first line is the old token
// gets the new token as its only line; inside longer lines only the token is
// replaced, so the text around it survives.
void storeResetCounterToken(JobTextLines& job, const QString& oldToken, const QString& newToken);

} // namespace texttable
