/*
 * Builds the command lines that place text fields on a label printer, and frames a script's lines
 * for a file or the printer. Convert fills OutputLines from ScriptLines and must run before
 * SaveToFile or SendToPrinter, which only read OutputLines. The field methods use neither list:
 * they walk the current job's text blocks and return AM lines for place and size and, where the
 * text is known, BM lines that carry it under the same number.
 */
#include "devices/PrinterScript.h"

#include <memory>

#include "core/CodePage.h"
#include "core/Rounding.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/RawPrinter.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"

namespace labels {

// y goes before x, and two further sizes are derived from size: amLine(1, 200, 50, 900, 100, 7)
// gives "AM[1]200;50;0;04;1;1;100;80;8;7", where 900 has become one quarter turn.
QByteArray amLine(int n, int32_t y, int32_t x, int32_t rotation, int32_t size, int anchor) {
    QByteArray line =
        "AM[" + QByteArray::number(n) + "]" + QByteArray::number(y) + ';' + QByteArray::number(x) + ";0;04;";
    switch (rotation) {
    case 0:
        line += "0;";
        break;
    case 900:
        line += "1;";
        break;
    case 1800:
        line += "2;";
        break;
    case 2700:
        line += "3;";
        break;
    default:
        break; // the printer knows no other turn
    }
    line += "1;" + QByteArray::number(size) + ';' + QByteArray::number(core::roundHalfEven(0.8 * size)) +
            ';' + QByteArray::number(core::roundHalfEven(0.08 * size)) + ';' + QByteArray::number(anchor);
    return line;
}

QByteArray bmLine(int n, const QString& text) {
    return "BM[" + QByteArray::number(n) + "]" + core::toCp1252(text);
}

FieldPlace variableTextPlace(const TQVObject& block) {
    const uint32_t f = block.FlagSet;
    FieldPlace p;
    int column = 3; // no horizontal flag: the right edge, as with the right flag
    if (f & TWXLEFT) {
        p.x = block.BoxLeft;
        column = 1;
    } else if (f & TWXCENTER) {
        // The difference is formed in 64 bits, as two edges far apart could overflow 32.
        p.x = block.BoxLeft + int32_t(core::half(int64_t(block.BoxRight) - block.BoxLeft));
        column = 2;
    } else {
        p.x = block.BoxRight;
    }
    int row = 3;
    if (f & TWYTOP) {
        p.y = block.BoxTop;
        row = 1;
    } else if (f & TWYCENTER) {
        p.y = block.BoxTop + int32_t(core::half(int64_t(block.BoxBottom) - block.BoxTop));
        row = 2;
    } else {
        p.y = block.BoxBottom;
    }
    // Numbers the nine anchors row by row from the top left: centre in both directions is (2 - 1)
    // * 3 + 2 = 5, bottom right is 9. x and y give that same point of the box.
    p.anchor = (row - 1) * 3 + column;
    return p;
}

// Text after the first carriage return is dropped, the return itself kept: in mode 2 "AB\rCD"
// becomes "^AB\r_". Every other mode frames with the bytes 0x01 and 0x17.
QByteArray frameScriptLine(const QByteArray& line, uint8_t mode) {
    const qsizetype cr = line.indexOf('\r');
    const QByteArray kept = cr < 0 ? line : line.left(cr + 1);
    if (mode == 2) return '^' + kept + '_';
    return '\x01' + kept + '\x17';
}

} // namespace labels

namespace {

template <typename F> void forEachTextBlock(uint32_t flag, F&& f) {
    if (!CurrentJob) return;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (o.Kind == qokTextBlock && (o.FlagSet & flag)) f(o);
    }
}

QByteArray variableAmLine(int n, const TQVObject& block, int32_t dx) {
    const labels::FieldPlace p = labels::variableTextPlace(block);
    return labels::amLine(n, p.y, p.x + dx, block.Rotation, block.Part->FontHeight, p.anchor);
}

} // namespace

void TPrinterScript::Convert(uint8_t mode) {
    OutputLines.clear();
    OutputLines.reserve(ScriptLines.size());
    for (const QByteArray& line : ScriptLines)
        OutputLines.append(labels::frameScriptLine(line, mode));
}

bool TPrinterScript::SaveToFile(const QString& fileName, QString* error) const {
    QByteArray bytes;
    qsizetype size = 0;
    for (const QByteArray& line : OutputLines)
        size += line.size() + 2;
    bytes.reserve(size);
    for (const QByteArray& line : OutputLines)
        bytes.append(line).append("\r\n");
    const platform::FileWriteResult written = platform::writeFileDurably(fileName, bytes);
    if (!written && error) *error = language::fileWriteReason(written);
    return bool(written);
}

bool TPrinterScript::SendToPrinter() const {
    return PrintRawLines(OutputLines, labels::kScriptDocumentName);
}

QList<QByteArray> TPrinterScript::FixedTextFieldLines() const {
    QList<QByteArray> lines;
    int n = 1;
    forEachTextBlock(TextFlag, [&](const TQVObject& block) {
        // Number of the line's first letter within the block, from 1: after "AB" the next line
        // looks up letter 3. n instead runs on across all blocks.
        int index = 1;
        for (const QString& text : block.GetLines()) {
            // A line without its first letter object stands at the block's left and bottom edges.
            const TQVObject* first = FindCharacterObject(block.GroupId, index);
            const int32_t y = first ? first->BoxBottom : block.BoxBottom;
            const int32_t x = first ? first->BoxLeft : block.BoxLeft;
            lines << labels::amLine(n, y, x, block.Rotation, block.Part->FontHeight, 7)
                  << labels::bmLine(n, text);
            ++n;
            index += int(text.size());
        }
    });
    return lines;
}

QList<QByteArray> TPrinterScript::VariableTextFieldLines() const {
    QList<QByteArray> lines;
    forEachTextBlock(VariableTextFlag, [&](const TQVObject& block) {
        lines << variableAmLine(int(lines.size()) + 1, block, 0);
    });
    return lines;
}

QList<QByteArray> TPrinterScript::MatrixFieldLines(bool withTable, QString* error) const {
    if (!CurrentJob || !PlateMatrix) return {};
    std::vector<const TQVObject*> blocks;
    std::vector<int32_t> columns;
    bool bad = false;
    // All assignments are read before any line is made, so one bad column yields an empty list,
    // and error names the first. Without a job or matrix the list is empty too, but error stays
    // untouched.
    forEachTextBlock(VariableTextFlag, [&](const TQVObject& block) {
        blocks.push_back(&block);
        bool ok = true;
        columns.push_back(withTable ? block.Part->FieldText.toInt(&ok) : 0);
        if (!ok && !bad && error)
            *error = GetLanguageText(labels::kTextBadColumnAssignment).arg(block.Part->FieldText);
        bad = bad || !ok;
    });
    if (bad) return {};
    const int32_t rows = withTable ? TextList->labelCount() : 1;
    // Distance from one label to the next: with width 500 and gap 20 the columns are shifted by 0,
    // 520 and 1040.
    const int32_t step = CurrentJob->PlateObject()->Width + PlateMatrix->GapX;
    QList<QByteArray> lines;
    for (int32_t r = 1; r <= rows; ++r) {
        // Numbers restart for each table row and run on across the columns: two blocks in three
        // columns take 1 to 6. The columns of one row carry the same texts.
        int n = 1;
        int32_t offset = 0;
        for (int32_t column = 0; column < PlateMatrix->Columns; ++column) {
            for (size_t i = 0; i < blocks.size(); ++i, ++n) {
                lines << variableAmLine(n, *blocks[i], offset);
                if (withTable) lines << labels::bmLine(n, GetTextTableValue(columns[i], r));
            }
            offset += step;
        }
        if (withTable) lines << labels::kPrintRowCommand;
    }
    return lines;
}

TPrinterScript* PrinterScript = nullptr;

namespace labels {

namespace {
std::unique_ptr<TPrinterScript>& scriptOwner() {
    static std::unique_ptr<TPrinterScript> p;
    return p;
}
} // namespace

// Makes the object on first use, and again after destroyPrinterScript; until then PrinterScript is
// null.
TPrinterScript& printerScript() {
    if (!scriptOwner()) {
        scriptOwner() = std::make_unique<TPrinterScript>();
        PrinterScript = scriptOwner().get();
    }
    return *PrinterScript;
}

// References handed out by printerScript are invalid after this.
void destroyPrinterScript() {
    scriptOwner().reset();
    PrinterScript = nullptr;
}

} // namespace labels
