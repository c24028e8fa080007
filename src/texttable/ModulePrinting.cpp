/*
 * Interprets the command texts in the cells of a table: which rows form a module, how long it is,
 * which options its end row sets, and which rows carry printer commands. The functions in the
 * namespace work on the grid they are given and report failures in their results. The global
 * functions apply them to TextList, show the messages and keep the outcome in ModuleLengthColumn
 * and ModuleEndOptions. IsModulePrinting has to run before GetModuleLength, which reads the column
 * it stores. Row 0 and column 0 hold headers, so 0 can stand for "none".
 */
#include "texttable/ModulePrinting.h"

#include <cmath>

#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "texttable/Globals.h"
#include "texttable/RawPrinterSink.h"
#include "model/TextGrid.h"

int32_t ModuleLengthColumn = 0;
texttable::ModuleEnd ModuleEndOptions;

namespace texttable {

namespace {

// Numbers of language texts: the message caption, then one text for each kind of damaged item.
constexpr uint32_t kTextCaptionMessage = 51;
constexpr uint32_t kTextBadModuleLength = 41441;
constexpr uint32_t kTextBadModuleCopies = 41442;
constexpr uint32_t kTextBadModuleMarker = 41443;

const QString kModulePrinting = QStringLiteral(":#moduleprinting");
const QString kLabelEnd = QStringLiteral(":#labelend");

// The keyword may stand anywhere in the cell, since options share the cell with it.
bool isLabelEnd(const TextGrid& grid, int32_t row) {
    return grid.cell(1, row).contains(kLabelEnd);
}

std::optional<int32_t> strictInt(QStringView text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int32_t>(v) : std::nullopt;
}

void showRowMessage(const QString& text) {
    platform::showMessage(text, GetLanguageText(kTextCaptionMessage), platform::PromptIcon::Warning);
}

// Number of the module that ends in row: one more than the ends above it.
int32_t moduleNumberAt(const TextGrid& grid, int32_t row) {
    // Row 1 is the row that switches module printing on, so counting starts at row 2. With ends in
    // rows 4 and 8, row 8 gives 2.
    int32_t n = 1;
    for (int32_t r = 2; r < row; ++r)
        if (isLabelEnd(grid, r)) ++n;
    return n;
}

} // namespace

QByteArray cutLabelCommand() {
    // The literal is split because a hex escape takes in every hex digit that follows it: written
    // in one piece, the F, C, D and D would become part of the \x01 escape.
    return QByteArray("\x01"
                      "FCDD--r1-------"
                      "\x17");
}

void resetModuleGlobals() {
    ModuleLengthColumn = 0;
    ModuleEndOptions = ModuleEnd{};
}

// The column is the text between ":#DL" and the next ";" or the end of the cell, so
// ":#moduleprinting:#DL3;" gives 3. A missing, unreadable or negative number gives 0 but leaves
// module printing on. lengthColumn may be null.
bool isModulePrinting(const TextGrid& grid, int32_t* lengthColumn) {
    const QString& cell = grid.cell(1, 1);
    if (grid.rowCount() < 2 || !cell.contains(kModulePrinting)) {
        if (lengthColumn) *lengthColumn = 0;
        return false;
    }
    int32_t column = 0;
    const qsizetype at = cell.indexOf(u":#DL");
    if (at >= 0) {
        const QStringView after = QStringView(cell).mid(at + 4);
        const qsizetype end = after.indexOf(u';');
        column = strictInt(end < 0 ? after : after.left(end)).value_or(0);
        if (column < 0) column = 0;
    }
    if (lengthColumn) *lengthColumn = column;
    return true;
}

// Covers the rows first to last - 1. Without a length column, first 2 and last 5 at a plate width
// of 5000 give 15000, raised to minimum if that is larger; a result beyond int32 leaves length
// empty with badRow 0. Lengths read from cells are not raised to minimum.
ModuleLength moduleLength(const TextGrid& grid, int32_t lengthColumn, int32_t first, int32_t last,
                          int32_t minimum, int32_t plateWidth) {
    ModuleLength result;
    if (lengthColumn <= 0) {
        const qint64 length = std::max<qint64>(qint64(plateWidth) * (qint64(last) - first), minimum);
        if (length <= INT32_MAX) result.length = int32_t(length);
        return result;
    }
    qint64 sum = 0;
    for (int32_t r = first; r < last; ++r) {
        QString text = grid.cell(lengthColumn, r).trimmed();
        // Both decimal signs are accepted: "12,5" is read as 12.5 mm and adds 1250.
        text.replace(u',', u'.');
        bool ok = false;
        const double mm = text.toDouble(&ok);
        if (!ok || !std::isfinite(mm) || mm <= 0 || mm * 100 > INT32_MAX) {
            result.badRow = r;
            return result;
        }
        sum += core::roundHalfEven(mm * 100);
        // Single cells may fit while their total does not; the row that passes the limit is then
        // reported as the bad one.
        if (sum > INT32_MAX) {
            result.badRow = r;
            return result;
        }
    }
    result.length = int32_t(sum);
    return result;
}

int32_t findLabelEnd(const TextGrid& grid, int32_t row) {
    // A row below 1 starts the search at 1, which keeps the header row out and leaves 0 free to
    // mean "none".
    for (int32_t r = std::max(row, 1); r < grid.rowCount(); ++r)
        if (isLabelEnd(grid, r)) return r;
    return 0;
}

// Starts from before, so a module without a marker item keeps the previous marker size and
// position, while copies, comment, cut and pause are set anew.
// ":#labelend;:#copies3;:#marker5,10,20,A,B;" gives 3 copies, size 5, position 10, 20 and the
// comment "A,B". When nothing is returned, badCopies tells a damaged copies item from a damaged
// marker.
std::optional<ModuleEnd> parseModuleEnd(const QString& cell, const ModuleEnd& before, int32_t moduleNumber,
                                        bool* badCopies) {
    ModuleEnd end = before;
    if (badCopies) *badCopies = false;
    // Copies are looked for only behind the first ";", while marker, cut and pause may stand
    // anywhere in the cell.
    const qsizetype semicolon = cell.indexOf(u';');
    QStringView rest = semicolon < 0 ? QStringView() : QStringView(cell).mid(semicolon + 1);
    const qsizetype copiesAt = rest.indexOf(u":#copies");
    if (copiesAt >= 0) {
        const QStringView after = rest.mid(copiesAt + 8);
        const qsizetype stop = after.indexOf(u';');
        const std::optional<int32_t> copies = strictInt(stop < 0 ? after : after.left(stop));
        if (!copies || *copies < 1) {
            if (badCopies) *badCopies = true;
            return std::nullopt;
        }
        end.copies = *copies;
        rest = stop < 0 ? QStringView() : after.mid(stop + 1);
    } else {
        end.copies = 1;
    }
    const qsizetype markerAt = cell.indexOf(u":#marker");
    if (markerAt >= 0) {
        const QStringView after = QStringView(cell).mid(markerAt + 8);
        const qsizetype stop = after.indexOf(u';');
        const QList<QStringView> parts = (stop < 0 ? after : after.left(stop)).split(u',');
        // Three commas are required even when the comment is empty. The comma search below relies
        // on this and cannot come back with -1.
        if (parts.size() < 4) return std::nullopt;
        const std::optional<int32_t> size = strictInt(parts[0]);
        const std::optional<int32_t> x = strictInt(parts[1]);
        const std::optional<int32_t> y = strictInt(parts[2]);
        if (!size || !x || !y) return std::nullopt;
        end.markerSize = *size;
        end.markerX = *x;
        end.markerY = *y;
        const QStringView afterY = (stop < 0 ? after : after.left(stop));
        // The comment is everything after the third ",", commas included.
        qsizetype from = 0;
        for (int i = 0; i < 3; ++i)
            from = afterY.indexOf(u',', from) + 1;
        end.markerComment = afterY.mid(from).toString();
        if (end.markerComment.isEmpty()) end.markerComment = QString::number(moduleNumber);
    } else {
        end.markerComment.clear();
    }
    end.cutLabel = cell.contains(u":%cutlabel");
    end.pause = cell.contains(u":#pause");
    return end;
}

// Walks upwards and includes row itself: on a label-end row the result is that row, which is where
// the module below it starts. The result is 0 when neither keyword is found or row lies past the
// table.
int32_t findModuleStart(const TextGrid& grid, int32_t row) {
    if (row >= grid.rowCount()) return 0;
    for (int32_t r = row; r >= 1; --r) {
        const QString& cell = grid.cell(1, r);
        if (cell.contains(kLabelEnd) || cell.contains(kModulePrinting)) return r;
    }
    return 0;
}

// Overwrites the row headers: the switch row and the label-end rows become blank, the others get
// the number of their module. With an end in row 4, rows 2 and 3 read 1 and row 5 reads 2.
void numberModuleRows(TextGrid& grid) {
    if (!isModulePrinting(grid, nullptr)) return;
    grid.setCell(0, 1, QString());
    int32_t number = 1;
    for (int32_t r = 2; r < grid.rowCount(); ++r) {
        if (isLabelEnd(grid, r)) {
            grid.setCell(0, r, QString());
            ++number;
        } else {
            grid.setCell(0, r, QString::number(number));
        }
    }
}

int32_t findNextPrinterCommandRow(const TextGrid& grid, int32_t row) {
    for (int32_t r = std::max(row, 1); r < grid.rowCount(); ++r)
        if (!rowPrinterCommand(grid, r).isEmpty()) return r;
    // With no command left the last row is returned, so a caller that must tell this from a
    // command in the last row has to ask rowPrinterCommand as well.
    return grid.rowCount() - 1;
}

// Returns the whole text of the leftmost data cell that holds ":%", not just the command. A
// label-end cell with ":%cutlabel" counts too.
QString rowPrinterCommand(const TextGrid& grid, int32_t row) {
    if (row < 1) return {};
    for (int32_t c = 1; c < grid.columnCount(); ++c)
        if (grid.cell(c, row).contains(u":%")) return grid.cell(c, row);
    return {};
}

} // namespace texttable

bool IsModulePrinting() {
    int32_t column = 0;
    const bool on = texttable::isModulePrinting(*TextList, &column);
    // Stored in both cases, so the column goes back to 0 when module printing is off.
    ModuleLengthColumn = column;
    return on;
}

std::optional<int32_t> GetModuleLength(int32_t first, int32_t last, int32_t minimum) {
    // Without a plate the width is 0, so with no length column only minimum counts.
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    const texttable::ModuleLength r = texttable::moduleLength(*TextList, ModuleLengthColumn, first, last,
                                                              minimum, plate ? plate->Width : 0);
    // A length beyond int32 without a length column has no bad row and returns none without a
    // message.
    if (!r.length && r.badRow > 0)
        texttable::showRowMessage(GetLanguageText(texttable::kTextBadModuleLength)
                                      .arg(r.badRow)
                                      .arg(TextList->cell(ModuleLengthColumn, r.badRow)));
    return r.length;
}

int32_t ReadModuleEnd(int32_t row) {
    const int32_t end = texttable::findLabelEnd(*TextList, row);
    if (end == 0) return 0;
    bool badCopies = false;
    // The options read last go in as the base, which is how marker size and position carry over
    // from module to module.
    const std::optional<texttable::ModuleEnd> options = texttable::parseModuleEnd(
        TextList->cell(1, end), ModuleEndOptions, texttable::moduleNumberAt(*TextList, end), &badCopies);
    if (!options) {
        texttable::showRowMessage(
            GetLanguageText(badCopies ? texttable::kTextBadModuleCopies : texttable::kTextBadModuleMarker)
                .arg(end));
        return -1;
    }
    ModuleEndOptions = *options;
    return end;
}

int32_t FindModuleStart(int32_t row) {
    return texttable::findModuleStart(*TextList, row);
}

void NumberModuleRows() {
    texttable::numberModuleRows(*TextList);
}

// Marks the rows between the two command rows and leaves those out: with ends in rows 4 and 8, row
// 6 marks 5 to 7. On a label-end row, or with no end below, the loop runs over nothing.
void MarkModuleRows(int32_t row) {
    const int32_t end = texttable::findLabelEnd(*TextList, row);
    for (int32_t r = texttable::findModuleStart(*TextList, row) + 1; r < end; ++r)
        TextList->markRow(r);
}

void UnmarkModuleRows(int32_t row) {
    const int32_t end = texttable::findLabelEnd(*TextList, row);
    for (int32_t r = texttable::findModuleStart(*TextList, row) + 1; r < end; ++r)
        TextList->unmarkRow(r);
}

bool HasPrinterCommands() {
    for (int32_t r = 1; r < TextList->rowCount(); ++r)
        if (!texttable::rowPrinterCommand(*TextList, r).isEmpty()) return true;
    return false;
}

int32_t FindNextPrinterCommandRow(int32_t row) {
    return texttable::findNextPrinterCommandRow(*TextList, row);
}

QString GetRowPrinterCommand(int32_t row) {
    return texttable::rowPrinterCommand(*TextList, row);
}

bool SendCutLabelCommand(const QString& command) {
    // A command without a cut counts as success, because there is nothing to send.
    if (!command.contains(u"cutlabel")) return true;
    return texttable::sendRawPrinterLines({texttable::cutLabelCommand()},
                                          QStringLiteral("Druckermesser wird ausgelöst"));
}
