#pragma once
// The rules of the system-variable editor apart from its window: the row of
// token cells, the fields of the type panels, adding and loading tokens,
// editing the row, the preview and the result. The window copies its
// controls into fields() before each command and back afterwards.
#include <QString>
#include <QStringList>
#include <functional>

#include "texttable/SysVarTokens.h"

namespace texttable {

class VariableExpander;

class SysVarConfigLogic {
  public:
    // The token row has at least this many cells.
    static constexpr int kMinCells = 10;

    SysVarFields& fields() { return fields_; }
    const SysVarFields& fields() const { return fields_; }

    // Set by the caller before each use: the text table (copies and row
    // counts are added) or a variable text (counter options shown).
    bool tableMode = false;
    QString copies = QStringLiteral("1");
    bool sortedOutput = false; // kept from one use to the next
    QString separator = QStringLiteral(".");
    // An edit, list or box changed since the last add.
    bool pending = false;

    // Start of a use on the entry text: defaults, copies taken out, the
    // tokens in the cells and, when there is one, the first loaded.
    void begin(const QString& entry, bool table);
    const QString& entryText() const { return entry_; }

    const QStringList& cells() const { return cells_; }
    int currentCell() const { return current_; }
    // Selects a cell and loads its token into the fields; false when the
    // token does not load (the fields stay).
    bool selectCell(int cell);
    // The non-empty cells in order.
    QStringList tokens() const;

    // The type's kinds, formats and defaults (loading keeps the fields).
    void showType(int type, bool loading = false);
    // A new kind of the current type: its defaults.
    void showKind(int kind);

    // The add button: a preset or combined counter appended to the row, any
    // other type one token into the current cell.
    void addToken();
    void deleteColumn();
    void insertColumn();
    void deleteAll();
    void addSeparator();
    void deleteSeparator();
    // The day-offset box, and leaving its days edit.
    void setDayOffset(bool on);
    void dayOffsetDaysChanged();
    // The copies box unticks the end-ignored box and the reverse.
    void setCountCopies(bool on);
    void setNoCounterLimit(bool on);

    // The value of each cell and of the whole variable for the first label.
    QStringList cellPreviews(VariableExpander& expander) const;
    QString preview(VariableExpander& expander) const;

    // The variable the row stands for; in table mode with its copies and row count.
    QString buildResult() const;
    // False when the copies are not a whole number from 0 to the longest run.
    bool copiesValid() const;

  private:
    void setCells(const QStringList& tokens);

    SysVarFields fields_;
    QStringList cells_ = QStringList(kMinCells, QString());
    int current_ = 0;
    QString entry_;
};

} // namespace texttable
