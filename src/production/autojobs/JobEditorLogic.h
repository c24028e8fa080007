#pragma once
// The rules of the auto-job editor "Job - Editor": a list of up to 50 label
// entries (layout, copies, text rows), the text grid of the current entry,
// loading a ".vpj" file through the processor's entry reader, and writing one
// ("AutoJob speichern" with full layout paths, "AutoJob Drucken" with bare
// names, run at once). The window only copies fields in and out.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "texttable/ConvertTextLogic.h"
#include "model/TextGrid.h"

namespace labels {

constexpr uint32_t kTextJobEditorFull = 43020;
constexpr uint32_t kTextJobEditorLoadedFirst = 43021;
constexpr uint32_t kTextJobEditorNoLayout = 43022;
constexpr uint32_t kTextJobEditorOutsideWatched = 43023;
constexpr uint32_t kTextJobEditorWatcherRuns = 43024;
constexpr uint32_t kTextJobEditorBusy = 43025;
constexpr uint32_t kTextJobEditorNotWritten = 43026;
constexpr uint32_t kTextJobEditorNoSeparator = 43027;
constexpr uint32_t kTextJobEditorBadCopies = 43028;
constexpr uint32_t kTextJobEditorOpenRefused = 56584;
constexpr uint32_t kTextJobEditorSaveRefused = 56585;

// One row of the job list.
struct JobListRow {
    QString number;
    QString layout;
    QString copies;
    bool operator==(const JobListRow&) const = default;
};

class JobEditorLogic {
  public:
    static constexpr int kMaxEntries = 50;
    static const QString kPlaceholder; // "--------"
    // Items of the separator list; -1: none chosen.
    enum DelimiterItem { Individual = 0, Tab = 1, TwoTabs = 2 };
    enum class GridKey { Enter, Right, Down, Other };

    struct Hooks {
        // True while the auto-job window watches the watched folder.
        std::function<bool()> folderWatched;
    };
    Hooks& hooks() { return hooks_; }

    JobEditorLogic();

    // The job list; row k (from 1) is entries_[k - 1]'s row.
    std::vector<JobListRow> jobList;
    // The job list's current row (from 1).
    int jobListRow = 1;
    int CurrentEntry = 1;
    // The text grid of the current entry: row 0 headers, column 0 row numbers.
    texttable::TextGrid grid;
    int delimiterItem = Individual;
    QString separatorText;
    QString colOrder;

    // The rows of entry k (from 1), each the cells of one data line.
    const std::vector<QStringList>& entryRows(int k) const { return entries_.at(size_t(k - 1)); }
    bool showsPlaceholder() const { return grid.cell(1, 1) == kPlaceholder; }
    // A row with a layout (neither empty nor the placeholder).
    bool hasLayout(int row) const;

    // Opening: fresh entries, one placeholder row, separator from the option.
    void FormShow();
    // Loads every entry of the file at path; false (with a message, nothing changed) when it cannot.
    bool LoadJobEntries(const QString& path);
    void JobListClick(int row);
    // "Neues Etikett" with the chosen layout; false (with a message) when the list is full.
    bool NewLabel(const QString& layoutPath);
    // Asks for the layout in the layout folder; a cancelled choice adds nothing.
    void NewLabelButtonClick();
    void DeleteLabel();
    void DeleteAllJobs();
    void DeleteAllText();
    void InsertTextRow();
    void DeleteTextRow();
    void InsertTextCol();
    void DeleteTextCol();
    // A key in the text grid; true when the editor moved the cursor itself
    // (the grid's own handling of the key is then skipped). Stores the grid.
    bool KeyDown(GridKey key);

    void StoreLabelTexts();
    void ShowLabelTexts();
    void ClearLabelGrid();
    void RenumberLabelHeaders();
    void InsertLabelRow(int32_t a);
    void DeleteLabelRow(int32_t a);
    void InsertLabelColumn(int32_t a);
    void DeleteLabelColumn(int32_t a);

    // The separator the file declares (and joins rows with); none when no item is chosen.
    std::optional<QString> declaredSeparator() const;
    // The file's text; bareNames writes layouts without their folder. Nothing
    // (after a message) when no row has a layout or the rows cannot be told apart.
    std::optional<QByteArray> fileText(bool bareNames) const;
    // The same as the file's lines.
    std::optional<QStringList> fileLines(bool bareNames) const;

    // "AutoJob speichern": stores the grid, asks for a name in the watched
    // folder and writes the file. The path written, empty when nothing was.
    QString SaveJob();
    // "AutoJob Drucken": writes with bare layout names and runs the file.
    void PrintJob();
    // "AutoJob Laden": asks for a file in the watched folder and loads it.
    void OpenJob();

    // Before the text import writes into the grid: an entry without rows takes
    // the imported rows from its first row on, not below the placeholder.
    void PrepareImport();
    // The import wrote into the grid (imported) or was cancelled.
    void ImportFinished(bool imported);

    // The text import's loader by the file name in capitals: "XLS" a workbook,
    // "TBL" a table file (character 16 between cells), anything else text.
    static texttable::ImportFileKind importKindByName(const QString& path);

    // A data line split at separator: the separator removed whole, an empty
    // last piece after a final separator dropped.
    static QStringList splitRow(const QString& line, const QString& separator);

  private:
    QString askAndWrite(bool bareNames);
    void showPlaceholder();

    Hooks hooks_;
    bool importClearedPlaceholder_ = false;
    std::array<std::vector<QStringList>, kMaxEntries> entries_;
};

} // namespace labels
