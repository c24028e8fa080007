/*
 * Imports rows from a text file, a delimited table file, a workbook or the clipboard into a
 * TextGrid. Loading fills ImportLines and builds the preview grid, whose cells are the pieces of
 * the lines between delimiters. ApplyImport then filters, turns, repeats and wraps a copy of the
 * preview and writes the outcome to TargetGrid, so a failing step leaves the target as it was. The
 * source flags, workbook_ and clipboardText_ remember where the lines came from, which
 * ReReadSource needs to build the preview anew after a change. Failures travel back as an
 * ImportStatus with a message.
 */
#include "texttable/ConvertTextLogic.h"

#include <algorithm>
#include <iterator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/CodePage.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "model/TextGrid.h"
#include "platform/NamedFiles.h"
#include "texttable/Workbook.h"

namespace texttable {

namespace {

const QString kEmpty;

// Lines end at CR LF, LF or CR; a break at the very end opens no further line.
template <typename Text, typename Out> void splitLines(const Text& text, Out&& take) {
    // The text a, CR LF, CR LF, b, LF gives a, an empty line and b. The template serves QString
    // and QByteArray alike, so the table loader can split raw bytes before it decodes them.
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto ch = text[i];
        if (ch != '\r' && ch != '\n') continue;
        take(text.mid(start, i - start));
        if (ch == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) take(text.mid(start));
}

QStringList linesOf(const QString& text) {
    QStringList lines;
    splitLines(text, [&](const QString& line) { lines << line; });
    return lines;
}

bool readWholeFile(const QString& fileName, QByteArray& bytes, QString& why) {
    platform::NamedFileError error;
    std::optional<QByteArray> read = platform::readNamedFile(fileName, platform::limits::kTable, &error);
    if (!read) {
        why = language::namedFileCause(error);
        return false;
    }
    bytes = std::move(*read);
    return true;
}

ImportStatus notWholeNumber(const QString& text) {
    return {false, GetLanguageText(41962).arg(text)};
}

bool wholeNumber(const QString& text, int32_t& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// A cell matches when one of the "|"-separated alternatives occurs in it; an empty alternative matches
// nothing.
bool cellMatches(const QString& cell, const QStringList& alternatives) {
    for (const QString& a : alternatives)
        if (!a.isEmpty() && cell.contains(a)) return true;
    return false;
}

// The cells of one line, cut at every delimiter; a line without one is one cell.
QStringList splitLine(const QString& line, const QString& delimiter) {
    // With ";" the line "a;;b;" gives a, an empty cell and b: the closing delimiter opens no
    // further cell. ReadSheet counts on this, since it puts the delimiter after every cell.
    QStringList cells;
    if (delimiter.isEmpty() || !line.contains(delimiter)) {
        cells << line;
    } else {
        qsizetype from = 0, at;
        while ((at = line.indexOf(delimiter, from)) >= 0) {
            cells << line.mid(from, at - from);
            from = at + delimiter.size();
        }
        if (from < line.size()) cells << line.mid(from);
    }
    return cells;
}

// True when splitting the line of these cells, each followed by the delimiter,
// gives the cells back: no cell holds the delimiter, nor ends in a start of it
// that the following delimiter completes.
bool splitGivesCells(const QStringList& cells, const QString& delimiter) {
    if (cells.isEmpty() || delimiter.isEmpty()) return false;
    const qsizetype n = delimiter.size();
    for (const QString& cell : cells) {
        if (cell.contains(delimiter)) return false;
        // With the delimiter "--" the cell "x-" makes the line "x---", which splitting cuts right
        // after x. For k = 1 the rest "-" equals the delimiter's start and the cell ends in "-",
        // so the row is refused. A delimiter of one character skips this loop.
        for (qsizetype k = 1; k < n; ++k)
            if (QStringView(delimiter).mid(k) == QStringView(delimiter).left(n - k) &&
                cell.endsWith(QStringView(delimiter).left(k)))
                return false;
    }
    return true;
}

// Dropped rows are taken off imported here, so the count reflects the filters alone and not the
// range, repeat or wrap steps that come later.
void keepRowsIf(ImportGrid& grid, int32_t& imported, const std::function<bool(const QStringList&)>& keep) {
    std::vector<QStringList> kept;
    kept.reserve(grid.rows.size());
    for (QStringList& row : grid.rows) {
        if (keep(row))
            kept.push_back(std::move(row));
        else
            --imported;
    }
    grid.rows = std::move(kept);
}

} // namespace

ImportFileKind importFileKind(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"xls" || suffix == u"xlsx" || suffix == u"xlsm") return ImportFileKind::Workbook;
    if (suffix == u"tbl") return ImportFileKind::Table;
    return ImportFileKind::Text;
}

QString importDelimiter(ImportFileKind kind, const QString& divString) {
    return kind == ImportFileKind::Table ? QString(QChar(0x10)) : divString;
}

QString fileDelimiter(const QStringList& lines, const QString& configured) {
    constexpr qsizetype kLinesRead = 20;
    const qsizetype n = std::min(lines.size(), kLinesRead);
    if (!configured.isEmpty())
        for (qsizetype i = 0; i < n; ++i)
            if (lines[i].contains(configured)) return configured;
    static const char16_t candidates[] = {u';', u'\t', u',', u'|'};
    qsizetype counts[std::size(candidates)] = {};
    for (qsizetype i = 0; i < n; ++i) {
        bool quoted = false;
        for (const QChar ch : lines[i]) {
            if (ch == u'"') quoted = !quoted;
            if (quoted) continue;
            for (size_t k = 0; k < std::size(candidates); ++k)
                if (ch == candidates[k]) ++counts[k];
        }
    }
    // max_element returns the first of equal counts, so the order of candidates settles a tie:
    // semicolon before tab, comma and bar.
    const size_t best = size_t(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
    return counts[best] > 0 ? QString(QChar(candidates[best])) : configured;
}

QStringList decodeTextLines(const QByteArray& bytes) {
    struct Mark {
        QByteArrayView bytes;
        QStringConverter::Encoding encoding;
    };
    // The four-byte mark FF FE 00 00 begins with the two-byte mark FF FE, so UTF-32LE has to be
    // tried before UTF-16LE.
    static const Mark marks[] = {
        {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
        {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
        {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
        {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
        {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
    };
    for (const Mark& m : marks) {
        if (bytes.startsWith(m.bytes)) {
            QStringDecoder decoder(m.encoding);
            return linesOf(decoder.decode(bytes));
        }
    }
    // Windows-1252 text with accented letters is seldom valid UTF-8, so the stricter test comes
    // first and Windows-1252 takes what is left. Plain ASCII reads the same either way.
    if (core::isValidUtf8(bytes)) return linesOf(QString::fromUtf8(bytes));
    return linesOf(core::fromCp1252(bytes));
}

const QString& ImportGrid::cell(int32_t row, int32_t column) const {
    if (row < 0 || size_t(row) >= rows.size()) return kEmpty;
    const QStringList& r = rows[size_t(row)];
    return column >= 0 && column < r.size() ? r[column] : kEmpty;
}

ConvertTextLogic::ConvertTextLogic() = default;
ConvertTextLogic::~ConvertTextLogic() = default;
ConvertTextLogic::ConvertTextLogic(ConvertTextLogic&&) noexcept = default;
ConvertTextLogic& ConvertTextLogic::operator=(ConvertTextLogic&&) noexcept = default;

ImportStatus ConvertTextLogic::readError(const QString& detail) const {
    // The two-argument form of arg fills both places at once, so a "%1" or "%2" inside the path is
    // not replaced in turn.
    return {false, GetLanguageText(41960).arg(QDir::toNativeSeparators(SourceFileName), detail)};
}

ImportStatus ConvertTextLogic::LoadTextFile() {
    QByteArray bytes;
    QString why;
    if (!readWholeFile(SourceFileName, bytes, why)) return readError(why);
    ImportLines = decodeTextLines(bytes);
    SourceIsClipboard = false;
    SourceIsText = true;
    sheetNames.clear();
    workbook_.reset();
    SplitIntoPreview();
    return {};
}

ImportStatus ConvertTextLogic::LoadDelimitedFile() {
    QByteArray bytes;
    QString why;
    if (!readWholeFile(SourceFileName, bytes, why)) return readError(why);
    QStringList lines;
    bool first = true;
    // The split works on bytes, before decoding. Without a NUL, lastIndexOf gives -1 and mid(0)
    // keeps the first line whole.
    splitLines(bytes, [&](QByteArray line) {
        // The table file's header ends in NUL characters before the first row.
        if (first) line = line.mid(line.lastIndexOf('\0') + 1);
        first = false;
        lines << core::fromCp1252(line);
    });
    ImportLines = std::move(lines);
    SourceIsClipboard = false;
    SourceIsText = true;
    sheetNames.clear();
    workbook_.reset();
    SplitIntoPreview();
    return {};
}

ImportStatus ConvertTextLogic::OpenWorkbook() {
    QString error;
    std::unique_ptr<Workbook> book = openWorkbook(SourceFileName, error);
    if (!book) return {false, GetLanguageText(41961).arg(QDir::toNativeSeparators(SourceFileName), error)};
    workbook_ = std::move(book);
    SourceIsClipboard = false;
    SourceIsText = false;
    sheetNames = workbook_->sheetNames;
    selectedSheet = 0;
    return ReadSheet();
}

ImportStatus ConvertTextLogic::ReadSheet() {
    if (!workbook_) return {};
    SheetCells sheet;
    QString error;
    if (!workbook_->readSheet(selectedSheet, sheet, error))
        return {false, GetLanguageText(41961).arg(QDir::toNativeSeparators(SourceFileName), error)};
    QStringList lines;
    // Each cell becomes a line and so a preview row of its own; a cell that holds the delimiter is
    // still cut into several columns by SplitIntoPreview.
    if (choices.order == ImportOrder::Cells) {
        lines.reserve(qsizetype(sheet.rows.size()) * sheet.columns);
        for (const QStringList& row : sheet.rows)
            lines << row;
        ImportLines = std::move(lines);
        SplitIntoPreview();
        return {};
    }
    lines.reserve(qsizetype(sheet.rows.size()));
    for (const QStringList& row : sheet.rows) {
        qsizetype length = 0;
        for (const QString& cell : row)
            length += cell.size() + Delimiter.size();
        QString line;
        if (length > 0) {
            line.reserve(length);
            for (const QString& cell : row) {
                line += cell;
                line += Delimiter;
            }
        } else {
            for (const QString& cell : row)
                line += cell + Delimiter;
        }
        lines << line;
    }
    // ImportLines has to be set before the loop below, which falls back on splitting line i when
    // row i of the sheet would not survive a split.
    ImportLines = std::move(lines);
    // The sheet's cells are the preview's wherever splitting the line would give them back.
    preview.rows.clear();
    preview.rows.reserve(sheet.rows.size());
    preview.columns = 1;
    const QString emptyPiece = QStringLiteral("");
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        QStringList& row = sheet.rows[i];
        QStringList cells;
        if (splitGivesCells(row, Delimiter)) {
            // A piece of a line is never null, so no cell is either.
            for (QString& cell : row)
                if (cell.isNull()) cell = emptyPiece;
            cells = std::move(row);
        } else {
            cells = splitLine(ImportLines[qsizetype(i)], Delimiter);
        }
        preview.columns = std::max(preview.columns, int32_t(cells.size()));
        preview.rows.push_back(std::move(cells));
    }
    return {};
}

ImportStatus ConvertTextLogic::PasteClipboard(const QString& clipboardText) {
    SourceIsClipboard = true;
    SourceIsText = false;
    sheetNames.clear();
    workbook_.reset();
    // ReReadSource passes clipboardText_ itself as the argument, so this may be a self-assignment,
    // and the member must not be emptied before the lines are read.
    clipboardText_ = clipboardText;
    ImportLines.clear();
    for (QString line : linesOf(clipboardText)) {
        if (choices.removeQuotes) {
            if (line.startsWith(u'"')) line.remove(0, 1);
            if (line.endsWith(u'"')) line.chop(1);
        }
        if (choices.order == ImportOrder::Cells && !Delimiter.isEmpty())
            ImportLines << line.split(Delimiter);
        else
            ImportLines << line;
    }
    SplitIntoPreview();
    return {};
}

ImportStatus ConvertTextLogic::SelectSheet(int index) {
    if (workbook_) {
        selectedSheet = std::clamp(index, 0, std::max(0, int(sheetNames.size()) - 1));
        return ReadSheet();
    }
    SplitIntoPreview();
    return {};
}

ImportStatus ConvertTextLogic::ReReadSource() {
    // Quote removal and cell order act while the clipboard text is read, so it is pasted again
    // from the kept copy. A text file is not read again; its lines are merely split anew.
    if (SourceIsClipboard) return PasteClipboard(clipboardText_);
    if (workbook_) return ReadSheet();
    SplitIntoPreview();
    return {};
}

void ConvertTextLogic::SplitIntoPreview() {
    preview.rows.clear();
    preview.rows.reserve(size_t(ImportLines.size()));
    preview.columns = 1;
    for (const QString& line : ImportLines) {
        QStringList cells = splitLine(line, Delimiter);
        preview.columns = std::max(preview.columns, int32_t(cells.size()));
        preview.rows.push_back(std::move(cells));
    }
}

void ConvertTextLogic::TakeFileDelimiter() {
    // loadFile splits with the delimiter it was given; this later step looks for one in the lines
    // and splits again if it differs. Table files are left out because their delimiter is fixed.
    if (!SourceIsText || SourceIsClipboard || importFileKind(SourceFileName) != ImportFileKind::Text) return;
    const QString found = fileDelimiter(ImportLines, Delimiter);
    if (found == Delimiter) return;
    Delimiter = found;
    SplitIntoPreview();
}

ImportStatus runImportSteps(const ImportGrid& preview, const ConvertTextChoices& choices, ImportGrid& result,
                            int32_t& totalRows, int32_t& importedRows) {
    // Each step reads what the one before it left, so the order matters: the range counts rows
    // that passed the filters and the turn, and the quantity column is the last one after the
    // turn. result is set at the end, while the two counters change even when a step fails.
    ImportGrid grid = preview;
    totalRows = importedRows = int32_t(grid.rows.size());

    if (choices.deleteEmptyRows)
        keepRowsIf(grid, importedRows, [](const QStringList& row) {
            return std::any_of(row.begin(), row.end(), [](const QString& c) { return !c.isEmpty(); });
        });
    if (choices.rowCondition) {
        const QStringList alternatives = choices.rowConditionText.split(u'|');
        keepRowsIf(grid, importedRows, [&](const QStringList& row) {
            const bool hit = std::any_of(row.begin(), row.end(),
                                         [&](const QString& c) { return cellMatches(c, alternatives); });
            // Without excludeMatches the hits stay, with it they go. An empty condition text hits
            // nothing, so it drops every row in the first case and none in the second.
            return hit != choices.excludeMatches;
        });
    }
    if (choices.columnCondition) {
        int32_t column = 0;
        if (!wholeNumber(choices.columnConditionColumn, column))
            return notWholeNumber(choices.columnConditionColumn);
        const QStringList alternatives = choices.columnConditionText.split(u'|');
        keepRowsIf(grid, importedRows, [&](const QStringList& row) {
            // Columns count from 1. A row that does not reach the column is no hit, so
            // excludeMatches keeps it.
            const bool hit =
                column >= 1 && column <= row.size() && cellMatches(row[column - 1], alternatives);
            return hit != choices.excludeMatches;
        });
    }
    // Turns rows into columns: 3 rows with 2 columns become 2 rows of 3 cells, and cell() pads the
    // short rows.
    if (choices.order == ImportOrder::Columns) {
        ImportGrid t;
        t.columns = int32_t(grid.rows.size());
        t.rows.resize(size_t(grid.columns));
        for (int32_t c = 0; c < grid.columns; ++c) {
            QStringList& row = t.rows[size_t(c)];
            row.reserve(t.columns);
            for (int32_t r = 0; r < t.columns; ++r)
                row << grid.cell(r, c);
        }
        grid = std::move(t);
    }
    if (choices.useRange) {
        int32_t first = 0, last = 0;
        if (!wholeNumber(choices.firstRow, first)) return notWholeNumber(choices.firstRow);
        if (!wholeNumber(choices.lastRow, last)) return notWholeNumber(choices.lastRow);
        // Both ends count from 1 and are included. With 5 rows, 0 to 99 becomes 1 to 5; a first
        // beyond last leaves no rows.
        first = std::max(first, 1);
        last = std::min(last, int32_t(grid.rows.size()));
        std::vector<QStringList> kept;
        for (int32_t r = first; r <= last; ++r)
            kept.push_back(std::move(grid.rows[size_t(r - 1)]));
        grid.rows = std::move(kept);
    }
    if (choices.lastAsQuantity && grid.columns > 0) {
        const int32_t last = grid.columns - 1;
        std::vector<QStringList> repeated;
        for (const QStringList& row : grid.rows) {
            int32_t n = 0;
            // The row a, b, 3 gives three rows a, b; a quantity of 0 or less drops the row. A row
            // too short to reach the last column reads as empty, which is no number and ends the
            // import.
            const QString& q = last < row.size() ? row[last] : kEmpty;
            if (!wholeNumber(q, n)) return notWholeNumber(q);
            const QStringList cells = row.mid(0, last);
            for (int32_t k = 0; k < n; ++k)
                repeated.push_back(cells);
        }
        grid.rows = std::move(repeated);
        grid.columns = last;
    }
    if (choices.wrap) {
        int32_t width = 0;
        if (!wholeNumber(choices.wrapWidth, width) || width < 1)
            return {false, GetLanguageText(41963).arg(choices.wrapWidth)};
        std::vector<QStringList> wrapped;
        // Whole groups only are taken: seven columns with width 3 give 2 groups, so cells 1 to 3
        // and 4 to 6 become two rows.
        const int32_t groups = grid.columns / width;
        for (const QStringList& row : grid.rows) {
            for (int32_t g = 0; g < groups; ++g) {
                QStringList cells;
                for (int32_t c = g * width; c < (g + 1) * width; ++c)
                    cells << (c < row.size() ? row[c] : kEmpty);
                wrapped.push_back(std::move(cells));
            }
        }
        grid.rows = std::move(wrapped);
        grid.columns = width;
    }
    result = std::move(grid);
    return {};
}

void writeImportRows(const ImportGrid& rows, const ConvertTextChoices& choices, TextGrid& target) {
    int32_t r = 1, c = 1;
    switch (choices.position) {
    case ImportPosition::End:
        r = target.isEmpty() ? 1 : target.rowCount();
        break;
    case ImportPosition::Current:
        r = std::max(target.currentRow(), 1);
        c = std::max(target.currentColumn(), 1);
        break;
    case ImportPosition::Clear:
        target.reset();
        break;
    }
    const int32_t count = int32_t(rows.rows.size());
    // The return comes after the switch, so Clear resets the target even when no row is imported.
    if (count == 0) return;

    // Read after the switch, because reset may change it. Column 0 holds the row numbers, so 3
    // columns from c = 1 need a count of 4.
    const int32_t oldColumns = target.columnCount();
    if (c + rows.columns > oldColumns) {
        target.setColumnCount(c + rows.columns);
        for (int32_t k = oldColumns; k < target.columnCount(); ++k)
            target.setCell(k, 0, columnHeaderText(k));
    }
    const int32_t oldRows = target.rowCount();
    if (!choices.overwrite && r < oldRows) {
        // The rows from r on move down behind the new ones, with plain numbers.
        target.setRowCount(oldRows + count);
        // The copy runs from the bottom up, so that no row is overwritten before it has moved.
        // With 5 rows, r = 2 and count = 2, rows 4, 3 and 2 go to 6, 5 and 4.
        for (int32_t from = oldRows - 1; from >= r; --from)
            for (int32_t k = 0; k < target.columnCount(); ++k)
                target.setCell(k, from + count, target.cell(k, from));
        for (int32_t row = r; row < r + count; ++row)
            for (int32_t k = 1; k < target.columnCount(); ++k)
                target.setCell(k, row, QString());
        // The shift copied column 0 along, so the numbers from r on must be written again.
        for (int32_t row = r; row < target.rowCount(); ++row)
            target.setCell(0, row, QString::number(row));
    } else if (r + count > oldRows) {
        // Overwriting or appending grows the table just as far as needed: with 5 rows, r = 4 and
        // count = 3 give 7 rows, and rows 5 and 6 get numbers.
        target.setRowCount(r + count);
        for (int32_t row = oldRows; row < target.rowCount(); ++row)
            target.setCell(0, row, QString::number(row));
    }
    // cell() pads short rows, so an import with gaps also empties the target cells under them.
    for (int32_t k = 0; k < count; ++k)
        for (int32_t col = 0; col < rows.columns; ++col)
            target.setCell(c + col, r + k, rows.cell(k, col));
}

// Without a target there is nothing to do and the status is still good. The preview is left as it
// is, so the import can run again with other choices.
ImportStatus ConvertTextLogic::ApplyImport() {
    if (!TargetGrid) return {};
    ImportGrid result;
    const ImportStatus status = runImportSteps(preview, choices, result, TotalRows, ImportedRows);
    if (!status.ok) return status;
    writeImportRows(result, choices, *TargetGrid);
    return {};
}

ImportStatus ConvertTextLogic::loadFile(const QString& fileName, const QString& divString) {
    const ImportFileKind kind = importFileKind(fileName);
    // The last source goes before the next is read, so two never fill memory at once.
    workbook_.reset();
    ImportLines = QStringList();
    preview = ImportGrid();
    SourceFileName = fileName;
    WorkbookNo = 1;
    // Set before the load functions run, since they split the lines with it.
    Delimiter = importDelimiter(kind, divString);
    switch (kind) {
    case ImportFileKind::Workbook:
        return OpenWorkbook();
    case ImportFileKind::Table:
        return LoadDelimitedFile();
    case ImportFileKind::Text:
        break;
    }
    return LoadTextFile();
}

ImportStatus ConvertTextLogic::importFile(const QString& fileName, const QString& divString,
                                          TextGrid& target) {
    ImportStatus status = loadFile(fileName, divString);
    if (!status.ok) return status;
    // The pointer stays set after the return, so target has to live as long as ApplyImport may be
    // called on this object.
    TargetGrid = &target;
    return ApplyImport();
}

ConvertTextLogic& convertText() {
    // One object for the whole program, built on the first call; its choices, source and target
    // carry over from one caller to the next.
    static ConvertTextLogic instance;
    return instance;
}

} // namespace texttable
