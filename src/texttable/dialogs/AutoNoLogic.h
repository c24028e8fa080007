#pragma once
// Automatic numbering: serial texts, one per plate, from a row of elements
// (numeric counters, alphanumeric counters and constant texts) joined in
// column order; and the rules of the numbering dialog apart from its window.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace texttable {

// One element column: its type ("N", "A" or "C") and rows 1 to 3.
struct NumberingElement {
    QString type;
    QString row1;
    QString row2;
    QString row3;
    bool operator==(const NumberingElement&) const = default;
};

// The largest number of plates one numbering produces.
constexpr int32_t kMaxNumberingPlates = 1000000;

// The values of plates 1 to count, computed in one pass. None when a numeric
// element's start, maximum or step is not a whole number; failedColumn then
// holds its column (from 1).
std::optional<QStringList> computeNumbering(const QList<NumberingElement>& elements, int32_t count,
                                            int* failedColumn = nullptr);

class AutoNoLogic {
  public:
    enum Mode : uint8_t { Alphanumeric = 0, Numeric = 1, Constant = 2 };

    uint8_t ElementMode = Numeric;
    int32_t PlateCount = 1;
    QStringList NumberingResult;
    QList<NumberingElement> elements; // columns 1 to the last
    int current = 0;                  // index into elements

    // Every show: one numeric element 1 to 10 step 1, one plate, no result.
    void FormShow();
    // The type buttons: the current column gets the type's defaults.
    void setNumeric();
    void setAlpha();
    void setConstant();
    // A new column at the current position with the defaults of ElementMode.
    void addColumn();
    // Refused (false) when only one element is left.
    bool deleteColumn();
    // A click on a column: the mode follows its type.
    void selectColumn(int index);
    // The edits write into the current column.
    void setRow(int row, const QString& text);

    enum class PlatesAnswer { Taken, NotANumber, TooMany };
    // Leaving the plates edit: the count is kept unless the text is a whole
    // number from 0 to kMaxNumberingPlates.
    PlatesAnswer setPlates(const QString& text);

    // OK: the values of all plates into NumberingResult; false (nothing
    // produced) when an element does not compute.
    bool ok(int* failedColumn = nullptr);
    // OK and Cancel leave one default element.
    void ResetGrid();

    static NumberingElement defaults(uint8_t mode);
};

} // namespace texttable
