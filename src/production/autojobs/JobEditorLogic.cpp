#include "production/autojobs/JobEditorLogic.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include "production/autojobs/AutoJobFolder.h"
#include "production/autojobs/AutoJobProcess.h"
#include "language/LanguageText.h"
#include "platform/FolderFiles.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace labels {

const QString JobEditorLogic::kPlaceholder = QStringLiteral("--------");

namespace {

constexpr const char* kJobFilter = "Quorvel AutoJob|*.vpj";
constexpr const char* kLayoutFilter = "Quorvel Layout|*.bxf";

constexpr uint32_t kTextJobEditorCaption = 55364;
constexpr uint32_t kTextImportFile = 55365;

QString text(uint32_t id) {
    return GetLanguageText(id);
}

void refuse(const QString& message) {
    platform::showMessage(message, text(kTextJobEditorCaption), platform::PromptIcon::Warning);
}

QString divString() {
    return ProgramOptions ? ProgramOptions->DivString : QStringLiteral(" | ");
}

// The file name of a layout cell, whichever separator its folder uses.
QString bareName(const QString& layout) {
    const qsizetype at = std::max(layout.lastIndexOf(u'/'), layout.lastIndexOf(u'\\'));
    return layout.mid(at + 1);
}

// A link, FIFO or device under the name: said with what lies there.
bool nameRefused(const platform::FolderFileError& why) {
    return why && why.kind != platform::FolderFileError::System;
}

bool inFolder(const QString& path, const QString& folder) {
    const QString a = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    const QString b = QFileInfo(folder).canonicalFilePath();
    return !a.isEmpty() && a == b;
}

} // namespace

JobEditorLogic::JobEditorLogic() {
    jobList.push_back({QString(), kPlaceholder, QString()});
    showPlaceholder();
}

bool JobEditorLogic::hasLayout(int row) const {
    if (row < 1 || row > int(jobList.size())) return false;
    const QString& layout = jobList[size_t(row - 1)].layout;
    return !layout.isEmpty() && layout != kPlaceholder;
}

void JobEditorLogic::FormShow() {
    for (auto& rows : entries_)
        rows.clear();
    // The texts of earlier rows are gone, so their rows go too.
    jobList.assign(1, {QString(), kPlaceholder, QString()});
    jobListRow = 1;
    CurrentEntry = 1;
    showPlaceholder();
    const QString div = divString();
    separatorText.clear();
    if (div == QLatin1String("\t")) {
        delimiterItem = Tab;
    } else if (div == QLatin1String("\t\t")) {
        delimiterItem = TwoTabs;
    } else {
        delimiterItem = Individual;
        separatorText = div;
    }
}

void JobEditorLogic::showPlaceholder() {
    ClearLabelGrid();
    grid.setCell(1, 1, kPlaceholder);
}

QStringList JobEditorLogic::splitRow(const QString& line, const QString& separator) {
    if (separator.isEmpty()) return {line};
    QStringList cells = line.split(separator);
    if (cells.size() > 1 && cells.last().isEmpty()) cells.removeLast();
    return cells;
}

bool JobEditorLogic::LoadJobEntries(const QString& path) {
    {
        // The file may lie in the watched folder, where anyone may put a link or a FIFO under its name.
        platform::FolderFileError why;
        const int probe = platform::openFolderFile(path, O_RDONLY, 0, why);
        if (probe < 0) {
            const QString name = QFileInfo(path).fileName();
            platform::showMessage(nameRefused(why)
                                      ? text(kTextJobEditorOpenRefused).arg(name, folderFileReason(why))
                                      : text(kTextAutoJobUnreadable).arg(name),
                                  text(kTextJobEditorCaption), platform::PromptIcon::Error);
            return false;
        }
        ::close(probe);
    }
    // A reader of its own: the processor may be running a file of the watched folder.
    TAutoJobProcess reader;
    reader.JobFileName = path;
    const int count = reader.CountJobEntries();
    const int n = std::min(count, kMaxEntries);
    std::vector<JobListRow> rows;
    std::array<std::vector<QStringList>, kMaxEntries> entries;
    std::optional<QString> shownSeparator;
    QString separator = divString();
    int32_t copies = 0;
    for (int k = 1; k <= n; ++k) {
        QStringList lines;
        QString layout;
        int32_t lineCount = 0;
        const TAutoJobProcess::EntryDetails details = reader.ReadJobEntryDetails(k);
        if (details.badCopies) {
            platform::showMessage(
                text(kTextJobEditorBadCopies).arg(details.copiesText, QString::number(k), path),
                text(kTextJobEditorCaption), platform::PromptIcon::Error);
            return false;
        }
        reader.ReadJobEntry(k, lines, layout, copies, lineCount);
        // A separator line holds for the entries after it too, as it does in a run.
        if (details.hasSeparator) {
            separator = details.separator;
            if (!shownSeparator) shownSeparator = separator;
        }
        for (const QString& line : lines)
            entries[size_t(k - 1)].push_back(splitRow(line, separator));
        rows.push_back({QString::number(k), layout, QString::number(copies)});
    }
    if (rows.empty()) rows.push_back({QString(), kPlaceholder, QString()});
    jobList = std::move(rows);
    entries_ = std::move(entries);
    jobListRow = 1;
    CurrentEntry = 1;
    if (shownSeparator) {
        separatorText.clear();
        if (*shownSeparator == QLatin1String("\t")) {
            delimiterItem = Tab;
        } else if (*shownSeparator == QLatin1String("\t\t")) {
            delimiterItem = TwoTabs;
        } else {
            delimiterItem = Individual;
            separatorText = *shownSeparator;
        }
    }
    ShowLabelTexts();
    if (count > kMaxEntries) refuse(text(kTextJobEditorLoadedFirst).arg(count).arg(kMaxEntries));
    return true;
}

void JobEditorLogic::JobListClick(int row) {
    StoreLabelTexts();
    if (row >= 1 && row <= int(jobList.size())) jobListRow = row;
    CurrentEntry = jobListRow;
    ShowLabelTexts();
}

bool JobEditorLogic::NewLabel(const QString& layoutPath) {
    if (layoutPath.isEmpty()) return false;
    int k = 1;
    if (jobList.front().layout == kPlaceholder) {
        jobList.front() = {QStringLiteral("1"), layoutPath, QStringLiteral("1")};
    } else {
        if (int(jobList.size()) >= kMaxEntries) {
            refuse(text(kTextJobEditorFull).arg(kMaxEntries));
            return false;
        }
        k = int(jobList.size()) + 1;
        jobList.push_back({QString::number(k), layoutPath, QStringLiteral("1")});
    }
    entries_[size_t(k - 1)].clear();
    ShowLabelTexts();
    return true;
}

void JobEditorLogic::NewLabelButtonClick() {
    platform::FileChoice choice;
    choice.folder = ProgramOptions ? ProgramOptions->DirJobs : QString();
    choice.filters = platform::fileFilterList(QLatin1String(kLayoutFilter));
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (answer.chosen()) NewLabel(answer.path);
}

void JobEditorLogic::DeleteLabel() {
    if (jobList.size() == 1) {
        jobList.front() = {QString(), kPlaceholder, QString()};
        entries_[0].clear();
        CurrentEntry = 1;
        jobListRow = 1;
    } else {
        const int r = std::clamp(jobListRow, 1, int(jobList.size()));
        const int last = int(jobList.size());
        for (int k = r; k < last; ++k)
            entries_[size_t(k - 1)] = std::move(entries_[size_t(k)]);
        entries_[size_t(last - 1)].clear();
        jobList.erase(jobList.begin() + (r - 1));
        for (int k = r; k <= int(jobList.size()); ++k)
            jobList[size_t(k - 1)].number = QString::number(k);
        jobListRow = std::min(r, int(jobList.size()));
        CurrentEntry = jobListRow;
    }
    ShowLabelTexts();
}

void JobEditorLogic::DeleteAllJobs() {
    for (auto& rows : entries_)
        rows.clear();
    for (JobListRow& row : jobList)
        row = {};
    jobList.front().layout = kPlaceholder;
    CurrentEntry = 1;
    ShowLabelTexts();
}

void JobEditorLogic::DeleteAllText() {
    entries_[size_t(CurrentEntry - 1)].clear();
    if (CurrentEntry <= int(jobList.size())) jobList[size_t(CurrentEntry - 1)].copies = QStringLiteral("1");
    showPlaceholder();
    StoreLabelTexts();
    ShowLabelTexts();
}

// The buttons store the grid as a key does, so that a later redraw of the
// same entry (a new label, a deleted one) keeps what they changed.
void JobEditorLogic::InsertTextRow() {
    if (!hasLayout(jobListRow)) return;
    InsertLabelRow(grid.currentRow());
    StoreLabelTexts();
}

void JobEditorLogic::DeleteTextRow() {
    if (!hasLayout(jobListRow)) return;
    DeleteLabelRow(grid.currentRow());
    StoreLabelTexts();
}

void JobEditorLogic::InsertTextCol() {
    InsertLabelColumn(grid.currentColumn());
    StoreLabelTexts();
}

void JobEditorLogic::DeleteTextCol() {
    DeleteLabelColumn(grid.currentColumn());
    StoreLabelTexts();
}

bool JobEditorLogic::KeyDown(GridKey key) {
    bool moved = false;
    const int32_t col = grid.currentColumn();
    const int32_t row = grid.currentRow();
    switch (key) {
    case GridKey::Enter:
        if (row == grid.rowCount() - 1) InsertLabelRow(grid.rowCount());
        if (grid.rowCount() - 1 > 1) grid.setCurrentCell(col, std::min(row + 1, grid.rowCount() - 1));
        moved = true;
        break;
    case GridKey::Right:
        if (col == grid.columnCount() - 1) {
            InsertLabelColumn(grid.columnCount());
            grid.setCurrentCell(col + 1, row);
            moved = true;
        }
        break;
    case GridKey::Down:
        if (row == grid.rowCount() - 1) {
            InsertLabelRow(grid.rowCount());
            if (row + 1 < grid.rowCount()) grid.setCurrentCell(col, row + 1);
            moved = true;
        }
        break;
    case GridKey::Other:
        break;
    }
    StoreLabelTexts();
    return moved;
}

void JobEditorLogic::StoreLabelTexts() {
    std::vector<QStringList>& rows = entries_[size_t(CurrentEntry - 1)];
    rows.clear();
    if (showsPlaceholder()) return;
    for (int32_t r = 1; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int32_t c = 1; c < grid.columnCount(); ++c)
            cells << grid.cell(c, r);
        rows.push_back(cells);
    }
}

void JobEditorLogic::ShowLabelTexts() {
    ClearLabelGrid();
    const std::vector<QStringList>& rows = entries_[size_t(CurrentEntry - 1)];
    if (rows.empty()) {
        grid.setCell(1, 1, kPlaceholder);
        return;
    }
    int32_t columns = 1;
    for (const QStringList& cells : rows)
        columns = std::max(columns, int32_t(cells.size()));
    grid.setSize(columns + 1, int32_t(rows.size()) + 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            grid.setCell(int32_t(c) + 1, int32_t(r) + 1, rows[r][c]);
    RenumberLabelHeaders();
}

void JobEditorLogic::ClearLabelGrid() {
    grid.reset();
}

void JobEditorLogic::RenumberLabelHeaders() {
    for (int32_t c = 1; c < grid.columnCount(); ++c)
        grid.setCell(c, 0, texttable::columnHeaderText(c));
    for (int32_t r = 1; r < grid.rowCount(); ++r)
        grid.setCell(0, r, QString::number(r));
}

void JobEditorLogic::InsertLabelRow(int32_t a) {
    if (showsPlaceholder()) {
        grid.setCell(1, 1, QString());
        return;
    }
    grid.insertRow(std::clamp(a, 1, grid.rowCount()));
    RenumberLabelHeaders();
}

void JobEditorLogic::DeleteLabelRow(int32_t a) {
    if (grid.rowCount() <= 2) {
        // The entry has no rows now; nothing of the old row stays in sight.
        showPlaceholder();
        return;
    }
    grid.deleteRow(std::clamp(a, 1, grid.rowCount() - 1));
    RenumberLabelHeaders();
}

void JobEditorLogic::InsertLabelColumn(int32_t a) {
    const int32_t col = grid.currentColumn();
    const int32_t row = grid.currentRow();
    if (a <= 1 || a > grid.columnCount())
        grid.appendColumn();
    else
        grid.insertColumn(a);
    grid.setCurrentCell(col, row);
    RenumberLabelHeaders();
}

void JobEditorLogic::DeleteLabelColumn(int32_t a) {
    if (grid.columnCount() <= 2) return;
    grid.deleteColumn(std::clamp(a, 1, grid.columnCount() - 1));
    grid.setCurrentCell(std::min(grid.currentColumn(), grid.columnCount() - 1), grid.currentRow());
    RenumberLabelHeaders();
}

std::optional<QString> JobEditorLogic::declaredSeparator() const {
    switch (delimiterItem) {
    case Individual:
        return separatorText;
    case Tab:
        return QStringLiteral("\t");
    case TwoTabs:
        return QStringLiteral("\t\t");
    default:
        return std::nullopt;
    }
}

std::optional<QStringList> JobEditorLogic::fileLines(bool bareNames) const {
    std::vector<int> written;
    for (int k = 1; k <= int(jobList.size()); ++k)
        if (hasLayout(k)) written.push_back(k);
    if (written.empty()) {
        refuse(text(kTextJobEditorNoLayout));
        return std::nullopt;
    }
    const std::optional<QString> declared = declaredSeparator();
    // Without a separator line a run splits at the option in force.
    const QString separator = declared.value_or(divString());
    if (separator.isEmpty()) {
        for (const int k : written)
            for (const QStringList& cells : entries_[size_t(k - 1)])
                if (cells.size() > 1) {
                    refuse(text(kTextJobEditorNoSeparator));
                    return std::nullopt;
                }
    }
    QStringList lines;
    for (const int k : written) {
        const JobListRow& row = jobList[size_t(k - 1)];
        lines << QStringLiteral(":#layoutfile ") + (bareNames ? bareName(row.layout) : row.layout) + u';';
        if (declared) lines << QStringLiteral(":#separator") + *declared + u';';
        if (!colOrder.isEmpty()) lines << QStringLiteral(":#mcolorder") + colOrder + u';';
        lines << QStringLiteral(":#copies") + row.copies + u';';
        lines << QStringLiteral(":#textdata;");
        // Enter on the last row adds a blank one: blank rows at the end are no labels.
        const std::vector<QStringList>& rows = entries_[size_t(k - 1)];
        const auto blank = [](const QStringList& cells) {
            return std::all_of(cells.begin(), cells.end(), [](const QString& c) { return c.trimmed().isEmpty(); });
        };
        const auto end = std::find_if_not(rows.rbegin(), rows.rend(), blank).base();
        // A plain loop: clang 14 cannot use the standard library's ranges.
        for (auto it = rows.begin(); it != end; ++it) {
            QString line;
            for (const QString& cell : *it)
                line += cell + separator;
            lines << line;
        }
        lines << QStringLiteral(":#enddata;") << QStringLiteral(":#print;");
        if (k != written.back()) lines << QStringLiteral(":#nextlabel;");
    }
    lines << QStringLiteral(":#eof;");
    return lines;
}

std::optional<QByteArray> JobEditorLogic::fileText(bool bareNames) const {
    const std::optional<QStringList> lines = fileLines(bareNames);
    if (!lines) return std::nullopt;
    return autoJobFileBytes(*lines);
}

QString JobEditorLogic::askAndWrite(bool bareNames) {
    StoreLabelTexts();
    const std::optional<QStringList> lines = fileLines(bareNames);
    if (!lines) return QString();
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Save;
    choice.folder = TAutoJobProcess::watchedFolder();
    choice.filters = platform::fileFilterList(QLatin1String(kJobFilter));
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return QString();
    QString path = answer.path;
    if (!path.endsWith(QLatin1String(".vpj"), Qt::CaseInsensitive)) path += QStringLiteral(".vpj");
    platform::FolderFileError why;
    if (!writeAutoJobLines(path, *lines, &why)) {
        platform::showMessage(nameRefused(why)
                                  ? text(kTextJobEditorSaveRefused).arg(path, folderFileReason(why))
                                  : text(kTextJobEditorNotWritten).arg(path),
                              text(kTextJobEditorCaption), platform::PromptIcon::Error);
        return QString();
    }
    return path;
}

QString JobEditorLogic::SaveJob() {
    return askAndWrite(false);
}

void JobEditorLogic::PrintJob() {
    const QString path = askAndWrite(true);
    if (path.isEmpty()) return;
    const QString folder = TAutoJobProcess::watchedFolder();
    if (!inFolder(path, folder)) {
        refuse(text(kTextJobEditorOutsideWatched).arg(QFileInfo(path).fileName(), folder));
        return;
    }
    // The watcher takes the file itself; running it here too would print it twice.
    if (hooks_.folderWatched && hooks_.folderWatched()) {
        refuse(text(kTextJobEditorWatcherRuns).arg(QFileInfo(path).fileName()));
        return;
    }
    if (!AutoJobProcessor) return;
    AutoJobProcessor->JobFileName = QFileInfo(path).fileName();
    if (AutoJobProcessor->RunJobFile(true) == TAutoJobProcess::Outcome::Busy)
        refuse(text(kTextJobEditorBusy).arg(QFileInfo(path).fileName()));
}

void JobEditorLogic::PrepareImport() {
    if (!showsPlaceholder()) return;
    ClearLabelGrid();
    importClearedPlaceholder_ = true;
}

void JobEditorLogic::ImportFinished(bool imported) {
    if (imported) {
        RenumberLabelHeaders();
        StoreLabelTexts();
    } else if (importClearedPlaceholder_ && grid.isEmpty()) {
        showPlaceholder();
    }
    importClearedPlaceholder_ = false;
}

texttable::ImportFileKind JobEditorLogic::importKindByName(const QString& path) {
    const QString name = QFileInfo(path).fileName().toUpper();
    if (name.contains(QLatin1String("XLS"))) return texttable::ImportFileKind::Workbook;
    if (name.contains(QLatin1String("TBL"))) return texttable::ImportFileKind::Table;
    return texttable::ImportFileKind::Text;
}

void JobEditorLogic::OpenJob() {
    platform::FileChoice choice;
    choice.caption = text(kTextImportFile);
    choice.folder = TAutoJobProcess::watchedFolder();
    choice.filters = platform::fileFilterList(QLatin1String(kJobFilter));
    const platform::FileAnswer answer = platform::prompts().chooseFile(choice);
    if (!answer.chosen()) return;
    if (LoadJobEntries(answer.path)) StoreLabelTexts();
}

} // namespace labels
