#pragma once
// The fields of the system-variable editor and the tokens they stand for:
// one token built from the fields, a token loaded back into them, presets,
// combined counters, and the edits of a row of tokens (separators, the day
// offset of dates). Plain functions, so the editor's rules are tested
// without its window.
#include <QString>
#include <QStringList>

namespace texttable {

// The variable types of the editor's type list, in its order.
enum SysVarType : int {
    svCounter = 0,
    svDate = 1,
    svTime = 2,
    svText = 3,
    svPresets = 4,
    svCombinedCounter = 5,
    svFormattedCounter = 6,
    svTableColumn = 7,
    svAlphaCounter = 8,
    svGlobalCounter = 9,
    svResetCounter = 10,
    svProgramVariable = 11,
};
constexpr int kSysVarTypeCount = 12;
// The first year of the reset counter's year list.
constexpr int kResetCounterFirstYear = 2016;

// Everything the type panels hold, as typed (numbers are not checked).
struct SysVarFields {
    int type = svCounter;
    int kind = 0;
    int format = 0;
    // Counter panel (also start, end and step of combined and formatted counters).
    QString start = QStringLiteral("1");
    QString end = QStringLiteral("1");
    QString step = QStringLiteral("1");
    bool countCopies = false;     // copies are not counted (mode 5)
    bool noCounterLimit = false;  // the end is ignored (mode 4)
    bool useTotalPrinted = false; // printed labels count (mode 3)
    QString prefix;
    QString suffix;
    QString digits = QStringLiteral("1");
    QString text;
    QString tableColumn;
    QString fixedRow;
    bool useFixedRow = false;
    QString alphaStart = QStringLiteral("A");
    // Reset counter.
    QString counterNo;
    QString hour = QStringLiteral("00");
    QString minute = QStringLiteral("00");
    int weekday = 0; // 0 Sunday
    QString day = QStringLiteral("01");
    QString month = QStringLiteral("01");
    QString year = QStringLiteral("2016");
    QString resetValue;
    QString resetStart;
    QString resetStep;
    // Global counter: entry 0 is the counter of the whole program.
    int globalCounter = 0;
    QString globalCounterName;
    int programVariable = 0;
    // Dates.
    bool dayOffset = false;
    QString dayOffsetDays = QStringLiteral("0");

    bool operator==(const SysVarFields&) const = default;
};

// The number of kinds and formats the lists offer for a type and kind.
int sysVarKindCount(int type);
int sysVarFormatCount(int type, int kind);

// The token of one variable of the fields' type, ending in "#@". Presets and
// combined counters are not single tokens (see below): empty for them.
QString buildSystemVariable(const SysVarFields& fields);
// The tokens a preset of kind and format appends; empty when it has none.
QString presetText(int kind, int format);
// The prefix, counter and suffix tokens of a combined counter.
QString combinedCounterText(const SysVarFields& fields);

// Loads a token into the fields: type, kind, format and the type's fields.
// False (fields unchanged) for a token of a type that does not load.
bool loadSystemVariable(const QString& token, SysVarFields& fields);

// The "@#...#@" tokens of text in order; text outside tokens is dropped and
// a "@#" without its "#@" ends the list.
QStringList splitSystemVariable(const QString& text);

// A variable as the text table stores it, with its copies taken out.
struct TableVariable {
    QString variable; // everything in front of "@#FN"
    QString copies = QStringLiteral("1");
    bool counted = false; // the text held "@#FN"
};
TableVariable takeCopiesOut(const QString& text);

// A text token holding text.
QString textToken(const QString& text);
// The text of a text token; false for any other token.
bool textTokenText(const QString& token, QString& text);

// Tokens with a separator text token between every two.
QStringList withSeparators(const QStringList& tokens, const QString& separator);
// Tokens without the text tokens whose text is separator.
QStringList withoutSeparators(const QStringList& tokens, const QString& separator);
// Every date token turned into an offset date by days, or (on false) back.
QStringList withDayOffset(const QStringList& tokens, bool on, const QString& days);
// Every offset-date token with days as its offset; other tokens unchanged.
QStringList withOffsetDays(const QStringList& tokens, const QString& days);

} // namespace texttable
