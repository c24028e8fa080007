#pragma once
// The rules of the text import dialog (TConvertTextDialog) without a widget:
// the loaders for text files, ".tbl" table files, workbooks and the clipboard,
// the split into the preview, the import steps and the write into the target
// grid. The dialog and the job transfer share the one program-wide instance.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace texttable {

class TextGrid;
class Workbook;

enum class ImportFileKind { Text, Table, Workbook };

// By the extension of the file name alone (never its folder): ".xls",
// ".xlsx", ".xlsm" a workbook, ".tbl" a table file, anything else text.
ImportFileKind importFileKind(const QString& fileName);

// The delimiter a caller sets for the kind: character 16 for table files, else divString.
QString importDelimiter(ImportFileKind kind, const QString& divString);

// The delimiter a text file uses: the configured one where its first lines hold it,
// else the most frequent of ";", tab, "," and "|" there (outside quotes), as spreadsheet
// programs guess it; the configured one where none of them occurs.
QString fileDelimiter(const QStringList& lines, const QString& configured);

// Text file bytes to lines: by a byte-order mark, else valid UTF-8 as UTF-8,
// else Windows-1252. Short files are read as they are.
QStringList decodeTextLines(const QByteArray& bytes);

// The data cells of the preview, row by row (the header row and the line
// numbers are not stored); rows may be shorter than columns.
struct ImportGrid {
    int32_t columns = 0;
    std::vector<QStringList> rows;
    const QString& cell(int32_t row, int32_t column) const;
};

enum class ImportPosition : uint8_t { End = 0, Current = 1, Clear = 2 };
enum class ImportOrder : uint8_t { Rows = 0, Columns = 1, Cells = 2 };

// The choices of the dialog. The number fields stay text until the import,
// which refuses a field that is not a whole number.
struct ConvertTextChoices {
    ImportPosition position = ImportPosition::End;
    bool overwrite = true;
    bool useRange = false;
    QString firstRow = QStringLiteral("1");
    QString lastRow = QStringLiteral("1");
    ImportOrder order = ImportOrder::Rows;
    bool lastAsQuantity = false;
    bool wrap = false;
    QString wrapWidth = QStringLiteral("1");
    bool deleteEmptyRows = false;
    bool excludeMatches = false; // "Zeile nicht importieren, wenn"
    bool rowCondition = false;
    QString rowConditionText;
    bool columnCondition = false;
    QString columnConditionText;
    QString columnConditionColumn = QStringLiteral("1");
    bool removeQuotes = false; // REMOVEQUOTE, for the clipboard
};

struct ImportStatus {
    bool ok = true;
    QString message; // set when not ok
};

class ConvertTextLogic {
  public:
    ConvertTextLogic();
    ~ConvertTextLogic();
    ConvertTextLogic(ConvertTextLogic&&) noexcept;
    ConvertTextLogic& operator=(ConvertTextLogic&&) noexcept;

    QStringList ImportLines;
    int16_t WorkbookNo = 1;
    QString Delimiter;
    QString SourceFileName;
    int32_t TotalRows = 0;
    int32_t ImportedRows = 0;
    TextGrid* TargetGrid = nullptr;
    bool SourceIsClipboard = false;
    bool SourceIsText = false;

    ConvertTextChoices choices;
    // The sheet names of a workbook source and the selected one.
    QStringList sheetNames;
    int selectedSheet = 0;
    // The split lines.
    ImportGrid preview;

    ImportStatus LoadTextFile();
    ImportStatus LoadDelimitedFile();
    ImportStatus OpenWorkbook();
    ImportStatus PasteClipboard(const QString& clipboardText);
    // Reads the selected sheet of a workbook source into the lines.
    ImportStatus ReadSheet();
    // Selecting a tab: a workbook sheet is read, other sources are split again.
    ImportStatus SelectSheet(int index);
    // The order buttons re-read the source (clipboard pasted again, sheet read again).
    ImportStatus ReReadSource();
    void SplitIntoPreview();
    // With no delimiter typed: a text file source takes the delimiter it uses (fileDelimiter)
    // and is split again; other sources keep theirs.
    void TakeFileDelimiter();
    // Runs the steps on the preview and writes the result into TargetGrid.
    // A bad number field or quantity cell leaves the target untouched.
    ImportStatus ApplyImport();

    // Sets SourceFileName and Delimiter by the file's kind and calls its loader.
    ImportStatus loadFile(const QString& fileName, const QString& divString);
    // Loads and imports without a dialog (the job transfer).
    ImportStatus importFile(const QString& fileName, const QString& divString, TextGrid& target);

  private:
    ImportStatus readError(const QString& detail) const;
    std::unique_ptr<Workbook> workbook_;
    QString clipboardText_;
};

// The program-wide instance behind the dialog.
ConvertTextLogic& convertText();

// The rows that ApplyImport writes, computed from the preview (exposed for tests).
ImportStatus runImportSteps(const ImportGrid& preview, const ConvertTextChoices& choices, ImportGrid& result,
                            int32_t& totalRows, int32_t& importedRows);
// Writes the rows into target as the position choice and "overwrite" say.
void writeImportRows(const ImportGrid& rows, const ConvertTextChoices& choices, TextGrid& target);

} // namespace texttable
