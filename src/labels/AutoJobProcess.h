#pragma once
// The auto-job processor: runs ".vpj" files (a layout, rows for the text
// table, copies and print commands) on the current job, the main window's
// text table and the output dispatcher. Every auto-job front end (watched
// folder, serial line, manual entry, scanner, editor) goes through the one
// global AutoJobProcessor.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class QTextStream;

// What the processor needs of the windows above it; each has a harmless default.
struct TAutoJobHooks {
    // Runs one output of the current job without completion message; true when
    // it completed. Unset: the output dispatcher.
    std::function<bool()> runOutput;
    // A status line was added or the list was emptied.
    std::function<void()> statusChanged;
    // The layout preview changed.
    std::function<void()> previewChanged;
    // Local time of the archive stamps; unset: the system clock.
    std::function<QDateTime()> now;
};

class TAutoJobProcess {
  public:
    // How a run of ProcessJobFile ended.
    enum class Outcome {
        Done,    // read to its end (printed where it said so)
        Missing, // no such file in the watched folder; nothing done
        Failed,  // stopped by an error or an output that did not complete; the file stays
        Busy,    // another file is being run; this one is left untouched
    };

    TAutoJobProcess();

    QString JobFileName;
    QString LayoutName;
    QString ScannedText;
    bool ScanMode = false;

    // First "*.vpj" of the watched folder in listing order; empty when none.
    // Files that could not be moved to the archive earlier in this run are passed over.
    QString FindFirstJobFile() const;
    // Runs JobFileName of the watched folder; false when that file does not exist or
    // another file is being run (that one is left untouched).
    bool ProcessJobFile(bool noArchive);
    // The same, telling how the run ended.
    Outcome RunJobFile(bool noArchive);
    bool Running() const { return running_; }

    // Loads LayoutName as the current job; false (stopped) when it may not or could not be loaded.
    bool LoadLayout();
    // One table row from a data text split at separator ("@SCAN" becomes ScannedText).
    void AddTextDataRow(const QString& text, const QString& separator);
    void ArchiveJobFile();
    // One output of the current job and table with "SAVEJOBONPRINTING" off for its duration.
    bool PrintCurrentJob();

    // Entries of the file JobFileName (a path): lines holding ":#layoutfile" before ":#eof".
    uint16_t CountJobEntries() const;
    // Entry n (from 1): its layout name, its text-data lines (added to lines) and
    // their count; copies only when the entry has a copies line.
    void ReadJobEntry(int n, QStringList& lines, QString& layoutName, int32_t& copies,
                      int32_t& lineCount) const;
    // What the editor needs of entry n beside ReadJobEntry: its separator line
    // and a copies value that does not read as a number.
    struct EntryDetails {
        bool hasSeparator = false;
        QString separator;
        bool badCopies = false;
        QString copiesText;
    };
    EntryDetails ReadJobEntryDetails(int n) const;

    // The status list of the auto-job window.
    const QStringList& StatusLines() const { return status_; }
    void AddStatusLine(const QString& line);
    void ClearStatusLines();
    // The top-left square of the plate preview at the latest layout line.
    const QImage& Preview() const { return preview_; }

    // A line added to every status line of the files the serial source runs ("" for none).
    QString SourceLine;

    TAutoJobHooks& hooks() { return hooks_; }

    // Folders of the current options.
    static QString watchedFolder();
    static QString archiveFolder();

    // The archive stamp "dd-mm-yyyy hh-mm".
    static QString archiveStamp(const QDateTime& time);

  private:
    class Run;
    friend class Run;
    bool moveToArchive(const QString& stamp);
    // The top-left square of the loaded layout's stored preview on the window colour.
    void takePreview();
    QString stampNow() const;

    TAutoJobHooks hooks_;
    QStringList status_;
    QImage preview_;
    bool running_ = false;
    // Files whose move into the archive failed, with their modification time.
    std::map<QString, QDateTime> unmovable_;
    // The state of the running file.
    QString columnOrder_;
    bool archived_ = false;
    bool readToEnd_ = false;
    bool moved_ = false;
};

// The one processor of the program; null until created.
extern TAutoJobProcess* AutoJobProcessor;

namespace labels {

// Fresh processor (at start and in tests); the scan variable reads its ScannedText.
TAutoJobProcess& createAutoJobProcessor();
void destroyAutoJobProcessor();

// The lines of an auto-job file (CR LF or LF, 8-bit text); nothing when it cannot be read.
std::optional<QStringList> readAutoJobLines(const QString& path);
// The bytes of an auto-job file: the lines in Windows-1252, each ended by CR LF.
QByteArray autoJobFileBytes(const QStringList& lines);
// Writes the lines with CR LF; the old file stays when the write fails.
bool writeAutoJobLines(const QString& path, const QStringList& lines);

// Message texts of the processor and its windows.
constexpr uint32_t kTextAutomationMenu = 42820;
constexpr uint32_t kTextAutoJobBadNumber = 42821;
constexpr uint32_t kTextAutoJobBadLayoutName = 42822;
constexpr uint32_t kTextAutoJobUnreadable = 42823;
constexpr uint32_t kTextAutoJobCaption = 42824;
constexpr uint32_t kTextAutoJobOptionsNotSaved = 42825;
constexpr uint32_t kTextAutoJobPortNotOpened = 42826;

} // namespace labels
