#pragma once
// The rules of the variable-text value editor apart from its window: the
// value rows (number, text, copies) with their empty state, loading a
// variable text, inserting and deleting values, separator clean-up, and OK,
// which creates a new variable text or rewrites the values of an existing
// one. Works on CurrentJob and CurrentSelection.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class TQVObject;

namespace ui {

struct ValueRow {
    QString number;
    QString text;
    QString copies;
    bool operator==(const ValueRow&) const = default;
};

class VTextEingabeLogic {
  public:
    int32_t EditedGroupId = 0; // 0: OK creates a new variable text
    int32_t FrameLeft = 0;
    int32_t FrameRight = 0;
    int32_t FrameTop = 0;
    int32_t FrameBottom = 0;
    int32_t ValueCount = 0;
    uint8_t NewUseLineBreak = 1;
    uint8_t NewUseSeparator = 0;
    QString NewLineBreakString;
    QString NewColumnAssignment;
    QString NewSeparatorString;
    bool GraphicVariable = false;

    // Grid rows 1 to the last; in the empty state one row that cannot be edited.
    QList<ValueRow> rows = {ValueRow{}};
    bool editable = false;
    QString countLabel; // NoTextLabel

    // The empty-state message (at most 30 characters).
    static QString noTextMessage();

    void ResetGrid();
    // After row position (0: before the first value, ValueCount: at the end).
    void InsertValue(int position, const QString& text, const QString& copies);
    // Deletes value row position + 1.
    void DeleteValue(int position);
    void RenumberRows();
    // The lines (engraving order) and copy counts of a variable text,
    // appended to what the grid holds.
    void LoadValues(const QStringList& lines, const QStringList& copies);
    // Every line appended as a value with one copy.
    void AppendValues(const QStringList& lines);

    // Before a new variable text in the world frame.
    void PrepareNew(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Before editing block (a text or variable text group object).
    void PrepareEdit(const TQVObject& block);
    // The first thing the dialog does when shown.
    void FormShow();

    // The row (from 1) whose copies are not a whole number; 0 when all are.
    int invalidCopiesRow() const;
    // OK: writes the values into a new or the edited object (selected
    // afterwards) and empties the grid. Null, with nothing written, when a
    // copy count is not a whole number or the edited object is gone.
    TQVObject* Ok();
    void Cancel() { ResetGrid(); }

    // The text the system-variable editor starts from: the first value when it holds a token.
    QString systemVariableSeed() const;
    // The editor's result becomes the only value.
    void ReplaceWithSystemVariable(const QString& variable);

    // Leading and trailing separators removed from every value.
    void CleanSeparators(const QString& separator);
    static QString cleanSeparators(QString value, const QString& separator);

    // The texts of the value rows in order.
    QStringList values() const;

  private:
    bool emptyState() const { return ValueCount == 0; }
    // Whether OK writes row r (new texts skip the empty-state message).
    bool written(const ValueRow& row) const;
};

} // namespace ui
