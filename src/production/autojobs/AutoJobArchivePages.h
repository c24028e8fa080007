#pragma once
// The pages "Gespeicherte Schilder" and "Einstellungen" that the auto-job window and
// the manual auto-job window both show: the saved jobs of the archive folder,
// the folders and the two archive switches (shown, not edited).
#include <QObject>
#include <QString>
#include <functional>

#include "language/FormTexts.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace labels {

// The program's own name where the captions name the product.
inline constexpr const char* kProductName = "Quorvel";

// Loads a printed job with its table into the main window; false when it did not load.
bool openPrintedJob(const QString& fileName);
// Run after a printed job was loaded from either window's list: the main window
// shows the job it now holds as after every load, its variable texts filled
// from the table (set at start; unset, nothing is shown anew).
std::function<void()>& printedJobShown();

// A folder row: the caption beside the folder, both with room above the
// font's ascent, which a capital with marks ("Überwachtes") rises beyond.
void addFolderRow(QFormLayout& form, QLabel* caption, QLabel* folder);

class AutoJobArchivePages : public QObject {
  public:
    // withWatchedFolder: the settings page shows the watched folder too.
    AutoJobArchivePages(QObject* parent, bool withWatchedFolder);

    QWidget* PrintJobsSheet = nullptr;
    QListWidget* FileListBox = nullptr;
    QPushButton* OpenInVanorButton = nullptr;
    QPushButton* UpdateFileListBoxButton = nullptr;
    QPushButton* OpenExplorerButton = nullptr;

    QWidget* SettingsSheet = nullptr;
    QLabel* AutoJobDirLabel = nullptr; // only with the watched folder
    QLabel* JobDirLabel = nullptr;
    QLabel* OutputJobDirLabel = nullptr;
    QCheckBox* CreateProctolfilesCheckBox = nullptr;
    QCheckBox* SaveJobFileCheckBox = nullptr;

    // Loads the chosen job (unset: openPrintedJob); after a load, opened runs (the window closes).
    std::function<bool(const QString&)> open;
    std::function<void()> opened;

    // The pages' texts; the window that shows them applies them with its own.
    language::FormTextList texts;

    // The window is shown: folders, switches and the saved jobs from the options.
    void FormShow();
    void OpenInVanorButtonClick();
    void UpdateFileListBoxButtonClick();
    void OpenExplorerButtonClick();
};

} // namespace labels
