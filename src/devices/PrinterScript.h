#pragma once
// Printer scripts for the KT label printers: command lines the user writes
// or generates, framed and written to a file or sent as one raw document,
// and the text-field lines (AM: where field n stands and how large its text
// is; BM: the text of field n) that place the current job's texts on a label.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

class TQVObject;

namespace labels {

// The print command that ends each text-table row of a generated job.
inline const QByteArray kPrintRowCommand = QByteArrayLiteral("FBC---r1-------");
inline const QString kScriptDocumentName = QStringLiteral("Dokument zum Drucken");

// "AM[n]y;x;0;04;r;1;h;0.8h;0.08h;anchor"; the rotation field r only for
// 0, 900, 1800 and 2700 tenths of a degree.
QByteArray amLine(int n, int32_t y, int32_t x, int32_t rotation, int32_t size, int anchor);
// "BM[n]" and the text in the system code page.
QByteArray bmLine(int n, const QString& text);

// The reference point and anchor number (1..9, rows top/middle/bottom,
// columns left/centre/right) of a text block from its alignment flags.
struct FieldPlace {
    int32_t x = 0;
    int32_t y = 0;
    int anchor = 9;
};
FieldPlace variableTextPlace(const TQVObject& block);

// The line up to and including its first CR, between the frame bytes of
// mode 1 (0x01, 0x17) or mode 2 ("^", "_").
QByteArray frameScriptLine(const QByteArray& line, uint8_t mode);

} // namespace labels

class TPrinterScript {
  public:
    // Unframed command lines, filled before each job.
    QList<QByteArray> ScriptLines;
    // The framed lines of the last conversion.
    QList<QByteArray> OutputLines;

    void Convert(uint8_t mode);
    // Each output line followed by CR LF, written atomically; false with the
    // system's reason in error when the file could not be written (the old one stays).
    bool SaveToFile(const QString& fileName, QString* error = nullptr) const;
    // One raw document to the current printer, a write per line, no line
    // ends; false after the printer layer's message when it did not arrive.
    bool SendToPrinter() const;

    // AM and BM lines of every line of the job's fixed texts; field numbers
    // run across the job.
    QList<QByteArray> FixedTextFieldLines() const;
    // AM lines of the job's variable texts.
    QList<QByteArray> VariableTextFieldLines() const;
    // AM lines of the variable texts for every column of the plate matrix;
    // with the table, per text-table row, also the BM lines of the row's
    // values and the print command. A column assignment that is not a plain
    // column number gives no lines and its message in error.
    QList<QByteArray> MatrixFieldLines(bool withTable, QString* error = nullptr) const;
};

// The one printer script of the run; null until created.
extern TPrinterScript* PrinterScript;

namespace labels {
// Creates the instance when there is none; returns it.
TPrinterScript& printerScript();
void destroyPrinterScript();

constexpr uint32_t kTextBadColumnAssignment = 43101;
} // namespace labels
