#pragma once
// The rules of the manual auto-job window: the standard job printed with
// typed lines and copies, and auto-jobs named and filled by barcode scans.
// Every run goes through the one AutoJobProcessor without archiving.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace labels {

// The standard job's lines with its last copies line (from the second line on)
// set to copies, or such a line inserted as the second line, and every data
// block replaced by an extended text block for column holding typed. Nothing
// when a data block has no end line.
std::optional<QStringList> rewriteStandardJob(const QStringList& lines, const QString& copies,
                                              const QString& column, const QStringList& typed);

// The scan window's step: one table row from a scanned value, split at the scan separator.
void addScannedRow(const QString& scanned);

// For tests: called with the path of the watched folder's job file the window looks for, before it looks.
extern std::function<void(const QString& path)> jobFileLookHook;

class AutoJobManualLogic {
  public:
    // "Jobdaten": where the job of a scanned run comes from.
    enum class JobDataMode {
        Manual,         // "Manuell": the manual page's job
        JobInFirstScan, // "Job im 1. Scan": scans alternate between job and content
        AutoMatch,      // "Automatischer Abgleich": a scan naming an existing job selects it
    };

    struct Hooks {
        // Whether the auto-job window is watching the folder; unset: not watched.
        std::function<bool()> folderWatched;
        // ShowScanState: the labels shown, the scan field green, empty and focused.
        std::function<void()> scanStateShown;
        // Scanning stopped: the scan field back to the window colour.
        std::function<void()> scanStopped;
        std::function<void()> showMainWindowMaximized;
        std::function<void()> bringRollUpToFront;
    };
    Hooks& hooks() { return hooks_; }

    AutoJobManualLogic() = default;
    // The folder watcher no longer keeps the manual page's job for this window.
    ~AutoJobManualLogic();
    AutoJobManualLogic(const AutoJobManualLogic&) = delete;
    AutoJobManualLogic& operator=(const AutoJobManualLogic&) = delete;

    // The manual page.
    QString JobFileNameLabel;
    QString AssignedTLCol = QStringLiteral("1");
    QString ManualNoOfCopies = QStringLiteral("1");
    QString TextMemo;

    // The scanner page.
    QString ScanJob;
    QString ScanContent;
    bool Scanning = false;
    QString ScanJobLabel = QStringLiteral("----");
    QString ScanContentLabel = QStringLiteral("----");
    JobDataMode Mode = JobDataMode::JobInFirstScan;
    bool ConvertDataToTL = false;

    void FormShow();
    // True when the standard job ran.
    bool PrintManualText();
    void ChooseJobFile();
    void ResetManualEntry();
    void ResetScan();
    void ShowScanState();
    void StopScan();
    // One scan ended by Enter.
    void Scan(const QString& scanned);
    void RunScannedJob();
    void CloseButtonClick();

    // The file a scanned job name runs: ".vpj" added when the name lacks it.
    static QString scannedJobFile(const QString& name);
    // Whether that file is a plain name that exists in the watched folder.
    static bool scannedJobExists(const QString& name);

  private:
    // The refusals every run shares; true when the run may go on.
    bool mayRun() const;

    Hooks hooks_;
};

// Message texts of the manual window.
constexpr uint32_t kTextManualLineRefused = 43000;
constexpr uint32_t kTextManualBadColumn = 43001;
constexpr uint32_t kTextManualBadCopies = 43002;
constexpr uint32_t kTextManualFolderWatched = 43003;
constexpr uint32_t kTextManualFileRunning = 43004;
constexpr uint32_t kTextManualNotWritten = 43005;
constexpr uint32_t kTextManualNoEndData = 43006;
constexpr uint32_t kTextManualNameRefused = 56583;

} // namespace labels
