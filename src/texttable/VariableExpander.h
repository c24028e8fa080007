#pragma once
// System-variable tokens ("@#" ... "#@") and their expansion into the printed
// value of one label. The expander holds no state of its own: it reads the
// switches, the clock, the job values, the global counters and the text table
// it is given, so tests run it on plain inputs.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>

#include "texttable/Clock.h"
#include "texttable/VariableSwitches.h"

namespace texttable {

class GlobalCounterProvider;
class VariableSources;

// The widest counter value a plate file can hold (a short string); wider
// widths and digit counts are refused before anything is allocated.
constexpr qint64 kMaxCounterWidth = 255;

// Lives for one expansion; nested expansions share the outermost one. The
// clock is read once per expanded text, each table cell is expanded once,
// and each message is shown once.
class ExpansionScope {
  public:
    ExpansionScope();
    ~ExpansionScope();
    ExpansionScope(const ExpansionScope&) = delete;
    ExpansionScope& operator=(const ExpansionScope&) = delete;
};

// The value of cell (column, row) of table within the running expansion:
// compute runs once per outermost expansion; a cell reached again while its
// own value is still being expanded (a loop) gives nothing.
QString expandCellOnce(const void* table, int32_t column, int32_t row,
                       const std::function<QString()>& compute);

// Display value of a text-table cell (column, row).
using TableValueFn = std::function<QString(int32_t column, int32_t row)>;

class VariableExpander {
  public:
    VariableExpander(VariableSwitches& switches, Clock clock, VariableSources* sources = nullptr,
                     GlobalCounterProvider* counters = nullptr, TableValueFn table = {});

    VariableSwitches& switches() const { return *switches_; }
    void setTableValue(TableValueFn table) { table_ = std::move(table); }
    // The same expander reading another table (the saved copy).
    VariableExpander withTable(TableValueFn table) const;

    // The value of text for label n (1 for the first). Text in front of and
    // between tokens is dropped, text after the last token is kept. A reset
    // counter during real output rewrites its token inside text.
    QString ExpandTextVariables(QString& text, int32_t n);
    // Whether ExpandTextVariables now gives a non-null text holding no "@#"
    // back as it is: always, but in a loop of expansions too deep.
    bool TokenFreeTextStays() const;

    // One routine per token kind; each takes the whole token.
    QString ExpandCounter(QString& token, int32_t n);
    QString ExpandFormattedCounter(QStringView token, int32_t n);
    QString ExpandDate(QStringView token, int32_t offsetDays);
    QString ExpandExtDate(QStringView token);
    QString ExpandTime(QStringView token);
    QString ExpandFixedText(QStringView token);
    QString ExpandTableColumn(QStringView token, int32_t n);
    QString ExpandTableCell(QStringView token);
    QString ExpandAlphaCounter(QStringView token, int32_t n);
    QString ExpandGlobalCounter(QStringView token, int32_t n);
    QString GetScanVariable();

    // A reset counter from its token and fields; during real output with
    // writeBack the new token goes to the job and into newToken.
    QString ExpandResetCounter(QStringView token, QStringView value, QStringView resetBlock, QStringView step,
                               bool writeBack, QString* newToken);

  private:
    // The moment of the running expansion.
    QDateTime now() const;
    // A message about a token, shown once per expansion.
    void report(const QString& text) const;
    bool widthAllowed(qint64 width) const;
    // token without its first skip characters is "mode_start_end_step#...".
    void appendCounter(QString& out, QStringView token, qsizetype skip, int32_t n, bool writeBack,
                       QString* newToken);
    void appendTokenValue(QStringView token, int32_t n, QString& result, QString* rewritten);

    VariableSwitches* switches_;
    Clock clock_;
    VariableSources* sources_;
    GlobalCounterProvider* counters_;
    TableValueFn table_;
};

// The n-th value (n from 1) of a counter that starts at base, adds step per
// label and falls back to base when it passes end; none when it would leave
// the range of the type.
std::optional<qint64> cyclingCounterValue(qint64 base, qint64 end, qint64 step, qint64 n);

// An alphabetic counter advanced count times: "Z" and above become "A" and
// carry to the next character (the first is the least significant); the
// length never changes. start holds 8-bit characters.
QByteArray advanceAlphaCounter(QByteArray start, qint64 count);

} // namespace texttable
