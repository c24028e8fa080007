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
#include <set>
#include <utility>

#include "model/PlateHold.h"
#include "production/autojobs/AutoJobFolder.h"
#include "production/autojobs/AutoJobStatusList.h"

#include <sys/stat.h>

class QFileInfo;
class QTextStream;
namespace platform {
class MessageCollector;
}
namespace labels {
class UnattendedStatus;
}

// What the processor needs of the windows above it; each has a harmless default.
struct TAutoJobHooks {
    // Runs one output of the current job without completion message; true when
    // it completed. Unset: the output dispatcher.
    std::function<bool()> runOutput;
    // A status line was added or the list was emptied.
    std::function<void()> statusChanged;
    // The layout preview changed.
    std::function<void()> previewChanged;
    // A run that loaded its layout has ended: the plate, its table and its name are the job's.
    std::function<void()> plateReplaced;
    // Local time of the archive stamps; unset: the system clock.
    std::function<QDateTime()> now;
    // A steady clock in milliseconds that bounds the quiet time of unfinished files; unset: the system's.
    std::function<qint64()> elapsedMs;
};

class TAutoJobProcess {
  public:
    // How a run of ProcessJobFile ended: one value per state, each said in its own words.
    enum class Outcome {
        Done,          // read to its end (printed where it said so); unattended: printed and filed
        FilingPending, // unattended: printed, not filed yet: filed at a later look (said once)
        Missing,       // no such file in the watched folder; nothing done
        Elsewhere,     // unattended: another program took it first, or it lies there no more; nothing said
        Failed,        // stopped by an error or an output that did not complete; an unattended
                       // run (with archiving) has moved the file into "Error" (counted), another leaves it
        Refused,       // unattended: the folder refused the take (said once with the system's reason, not
                       // counted); tried again at the next look
        Busy,          // another file is being run; this one is left untouched
        Waits,         // unattended, nothing printed: it waits under its name, its cause said once and
                       // not counted (held locked, not complete, no room, a mark that cannot be written)
    };

    TAutoJobProcess();
    ~TAutoJobProcess();
    TAutoJobProcess(const TAutoJobProcess&) = delete;
    TAutoJobProcess& operator=(const TAutoJobProcess&) = delete;

    QString JobFileName;
    QString LayoutName;
    QString ScannedText;
    bool ScanMode = false;

    // The oldest "*.vpj" of the watched folder that is ready to run (by modification
    // time, then name); empty when none. A file that may still be written (without its
    // ":#eof;" line, or not yet text) waits until it reads as a job or it is quiet: this
    // program has seen it unchanged (size, time, inode) for QuietMs of its own steady
    // time, counted afresh by each start. Files that could not be moved out of the
    // folder earlier in this run are passed over. After a take the folder refused, the
    // folder is listed again: the file refused keeps its place.
    QString FindFirstJobFile();
    // The next file of the same look after the one the folder refused for itself; empty when
    // none is ready, or where the folder refused.
    QString FindNextJobFile();
    // A job the serial source wrote into the folder: its framing judged it whole or cut, so
    // it is taken as it lies, and its run refuses it when it is cut.
    void TakeAsWritten(const QString& name);
    // Runs JobFileName of the watched folder; false when that file does not exist or
    // another file is being run (that one is left untouched). With archiving (the
    // unattended routes) nothing is asked: a file that fails goes to "Error".
    bool ProcessJobFile(bool noArchive);
    // The same, telling how the run ended. announce: once the job is taken, the status list
    // starts afresh with its name (a job that waits or is gone leaves the list as it is).
    Outcome RunJobFile(bool noArchive, bool announce = false);
    // A file larger than this is refused unread: no auto-job comes near it.
    static constexpr qint64 kMaxFileBytes = labels::kMaxAutoJobFileBytes;
    bool Running() const { return running_; }

    // One program serves one watched folder: takes it with an exclusive lock on
    // its hidden lock file (kept until ReleaseFolder, the end of the processor or
    // of the program). False, said in the status list, while another program holds
    // it or it cannot be locked; the next call tries again. Once taken, the list
    // no longer says that another program serves it.
    bool TakeFolder();
    void ReleaseFolder();
    bool HoldsFolder() const { return folder_.locked(); }

    // A file that may still be written and has stayed unchanged this long is damaged.
    static constexpr qint64 kQuietMs = 30000;
    qint64 QuietMs = kQuietMs;
    // What a stopped program left: a job whose output had begun goes to "Error" as
    // interrupted, never printed again, one taken before runs now; true when one went to "Error".
    // Printed jobs whose filing is pending are filed first, at every look.
    bool RecoverInterruptedJob();
    // A job taken waits to go back under its name (no room for it there): its line is said
    // once, and no other job is taken until it has gone back.
    bool WaitsToGoBack();
    // Moves JobFileName of the watched folder into "Error" under its stamped name with
    // the reason in a text file beside it, and counts it; false when it could not move
    // (a job taken is then moved at a later look, else it is kept as unfiled, see unfiledListPath).
    bool FileAsFailed(const QString& reason);
    // Files moved into "Error" in this session and the last of them with its reason.
    int FailedFiles() const { return failedFiles_; }
    // A job put into "Error" beside the processor's own filing (a received job never run): counted and said.
    void CountFailure(const QString& name, const QString& reason) { countFailure(name, reason, true); }
    // The job that waits (empty: none); a look that runs it again says nothing new.
    const QString& WaitingJob() const { return waitingJob_; }
    // What the folder route and the serial source place and file in the folder.
    labels::AutoJobFolder& Folder() { return folder_; }
    const QString& LastFailure() const { return lastFailure_; }

    // Loads LayoutName as the current job; false (stopped) when it may not or could not be loaded.
    bool LoadLayout();
    // The user's unsaved plate saved aside before a layout replaces it; false when it could not be.
    bool keepPlateAside();
    // One table row from a data text split at separator ("@SCAN" becomes ScannedText).
    void AddTextDataRow(const QString& text, const QString& separator);
    // Why a saved job or protocol asked for is not whole in "Printed" (said in the
    // status list); empty when each is.
    QString ArchiveJobFile();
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

    // The status list of the auto-job window (see AutoJobStatusList): the states that stand, the
    // running job's lines, the failure count; its texts in the chosen language. While a job that has
    // not yet printed runs, the list as it stood before that job.
    QStringList StatusLines() const;
    // The running job's lines alone, as stored (the protocol's lines).
    const QStringList& JobLines() const { return status_; }
    // The line of the state under key that stands (see AutoJobStatusList), else empty.
    QString StandingLine(const QString& key) const;
    void AddStatusLine(const QString& line);
    // A job line said by a language text: said in the chosen language whenever it is shown.
    void AddStatusText(const labels::StatusLine& line);
    void ClearStatusLines();
    // The keys of the lasting states: a file that waits (its name follows), a filing pending (its
    // hidden name follows), a job waiting to go back, the folder served by another or not served.
    static constexpr const char* kWaitsKey = "wait\t";
    static constexpr const char* kPendingKey = "pending\t";
    static constexpr const char* kGoBackKey = "goback";
    static constexpr const char* kFolderKey = "folder";
    // The folder's files cannot be listed.
    static constexpr const char* kUnlistedKey = "unlisted";
    // The top-left square of the plate preview at the latest layout line.
    const QImage& Preview() const { return preview_; }

    // A line added to every status line of the files the serial source runs (id 0 for none).
    labels::StatusLine SourceLine;

    TAutoJobHooks& hooks() { return hooks_; }

    // Folders of the current options.
    static QString watchedFolder();
    static QString archiveFolder();
    static QString errorFolder();
    // This program's running mark: the job it took and whether its output began.
    static QString journalPath();
    // Files that printed (or may have, or failed) but could not be moved into
    // "Printed" or "Error": they stay in the watched folder, and while one lies
    // there unchanged no start runs it again. One line each: its modification
    // time (ms since 1970), its size and its inode (0: none) apart by blanks, a
    // TAB, its name with control bytes and "\\" escaped (autoJobMarkLine); a line
    // of an older program without size and inode marks by time alone. A list
    // that cannot be written leaves the mark in the running mark (journalPath),
    // which then names the file with the same fields.
    static QString unfiledListPath();
    // The lock file of the program that serves the watched folder; it names that program.
    static QString lockPath();

    // The archive stamp "dd-mm-yyyy hh-mm".
    static QString archiveStamp(const QDateTime& time);

  private:
    class Run;
    friend class Run;
    void addStatusOnce(const labels::StatusLine& line);
    bool moveToArchive(const QString& stamp);
    // The job read by its name (none taken) into "Printed", else kept as unfiled.
    bool moveNamedToArchive(const QString& stamp);
    // What the job's file held after it printed (lying under from) into "Error" as changed.
    void fileChanged(const QByteArray& from);
    // JobFileName could not be moved into folder (why): marked so that no later
    // start runs it again, and said in the status list and a reason file.
    void keepUnfiled(const QString& what, const QString& folder, const QString& why);
    void keepUnfiled(const QString& what, const QString& folder, const QString& why, const QByteArray& kept);
    // A list larger than any job file is no list of ours: into "Error" with its reason, unread.
    bool setAsideList(qint64 size);
    // A "*.vpj" whose name the program cannot take (bytes no text gives back, a
    // backslash): into "Error" by its bytes with the reason, else said once.
    void fileBadName(const QByteArray& name);
    // The folder's job files, oldest first, into the queue (a bad name filed at once).
    void queueJobFiles();
    // The first file of the queue that is ready to run, taken out of it; empty for none.
    QString nextQueued();
    // The folder's files could not be listed (why; none: they could): a state that stands while it lasts.
    void sayUnlisted(const platform::FolderFileError& why);
    // Moves from (of the watched folder) into "Error" under the stamped name it came
    // with (name), its reason beside it; why: what kept it. With held, only that file.
    std::optional<labels::AutoJobFolder::Filed> moveIntoError(const QByteArray& from, const QString& name,
                                                              const QString& reason, QString& why,
                                                              int held = -1);
    // Where the running job lies in the watched folder: its hidden name once taken, else its name.
    QByteArray jobSource() const;
    // A file in "Error" with its reason (inError), or kept elsewhere: counted, with the summary in the status
    // list.
    void countFailure(const QString& name, const QString& reason, bool inError);
    // The steps of an unattended run around its lines (see AutoJobFolder for the states).
    struct Taken;
    Taken takeForRun(const QString& path);
    // Whether the job as taken runs; the wait it ends in otherwise (waitText_, waitValues_).
    bool takenRuns(const Taken& taken);
    // A run that ended in outcome (ran: the job was taken and read): one that waits leaves the list
    // as before it, with its one line.
    void ranOrWaits(Outcome outcome, bool waitedBefore, const QStringList& statusBefore, bool ran);
    // How the run goes on after a take that ended so (why: the folder's reason).
    void takeEnded(labels::AutoJobFolder::Take take, const platform::FolderFileError& why, Taken& taken);
    // The members of one run set for its start, and let go at its end.
    void startRun(bool noArchive);
    // A job taken runs: the list starts afresh (announce), with its lines where it starts; the list
    // before is held.
    void announceRun(bool noArchive, bool announce, bool starts);
    void endRun(bool noArchive);
    // A printed job not filed into "Printed": kept where it lies, or said where nothing does.
    void notFiled(const labels::AutoJobFolder::FiledPrinted& filed, const QString& stamp);
    // The bytes of the job (the file taken, or under its name), or nothing with why.
    std::optional<QByteArray> readJob(const QString& path, const struct stat& st, QString& why);
    // Runs the bytes read (nothing: refused with unread), examined as state; why it failed, and what
    // printed before.
    Outcome runBytes(const std::optional<QByteArray>& bytes, const std::optional<labels::AutoJobFileState>& state,
                     const QString& unread, bool noArchive, QString& reason, QString& printedBefore);
    // Nothing printed: the job waits under its name, the list as before the run with one line
    // (waitText_ with its values) added while it does not show it.
    void waitUnderName(const QStringList& statusBefore);
    // The messages an unattended run collected go to the status list; a failed job into "Error".
    void endUnattended(Outcome outcome, QString reason, const QString& printedBefore,
                       std::optional<platform::MessageCollector>& collector,
                       std::optional<labels::UnattendedStatus>& unattended);
    // The job printed: into "Printed", and what it holds beyond the bytes printed into "Error".
    bool filePrinted(const QString& stamp);
    // Said once, not counted: a file the folder refuses to give up now (why).
    void refusedTake(const platform::FolderFileError& why);
    // The refusal is the folder's (no access to it, a read-only file system) or the process's (no
    // free descriptors), not the running file's own.
    bool refusedByFolder(const platform::FolderFileError& why) const;
    // The printed jobs whose filing is pending, and the failed ones whose move into "Error" is:
    // filed now where they can be.
    void filePending();
    // The job taken, failed for reason, could not go into "Error" (why): where the running mark
    // can name it, it is said once and moved at a later look (true).
    bool failLater(const QString& reason, const QString& why);
    // The pending failed job held goes into "Error" for reason now, else it stays pending.
    void fileFailedPending(const QString& reason);
    // The bytes that printed of the pending job held, when a stopped program handed it over (none
    // known): the file as it lies, to its end line; nothing when it cannot be read now.
    std::optional<QByteArray> pendingBytes(bool& more);
    // The layout name climbs out of its folder or is relative: said, and the run stops.
    void badLayoutName();
    // The layout file at path into the current job; unattended, why it was not read is layoutFailure_.
    bool loadLayoutFile(const QString& path);
    // The top-left square of the loaded layout's stored preview on the window colour.
    void takePreview();
    QString stampNow() const;
    // The stamp and the blank that start a filed name.
    QByteArray stampBytes() const;
    qint64 elapsedNow() const;
    // True when the file may be run now (see FindFirstJobFile).
    bool readyToRun(const QString& name, const struct stat& st);
    labels::StatusLine failureSummary() const;
    // A lasting state stands, or ends; the window hears of a change.
    void stand(const QString& key, const labels::StatusLine& line);
    void endState(const QString& key);
    void endWaits(const std::function<bool(const QString& name)>& ends);
    void statusChanged();
    // The running job has printed or ended: the window shows its lines from now on.
    void showHeldLines();
    // A file of this run's archive steps written into "Printed" by write (into the open
    // file, named by path for now) under a name claimed there (a name taken earlier by
    // the same file is written again); its path, or empty.
    QString archiveFile(const QString& stem, const QString& suffix,
                        const std::function<bool(int fd, const QString& path)>& write);
    // ArchiveJobFile's two files: the job saved under stem (its path, or empty), and the protocol
    // of stamp; one not whole sets failed.
    QString archiveSavedJob(const QString& stem, const QString& suffix, QString& failed);
    void archiveProtocol(const QString& stamp, QString& failed);
    // A file of the archive steps not whole in "Printed": said with its reason (none: not placed),
    // and the line as stored returned for the run.
    QString notWritten(const QString& name, const QString& reason);

    TAutoJobHooks hooks_;
    QStringList status_;
    QImage preview_;
    bool running_ = false;
    // The watched folder while this program serves it: lock, running mark, unfiled list.
    labels::AutoJobFolder folder_;
    // Names that could not be filed by their bytes, said once.
    std::set<QByteArray> badNamesSaid_;
    // The running file is unattended (archived): nothing may ask a person.
    bool unattendedRun_ = false;
    // This run loaded its layout as the current plate.
    bool layoutLoaded_ = false;
    bool plateCleared_ = false; // the run emptied the plate to load its layout
    // A job that waits after its layout loaded keeps the plate until it runs again: its name.
    QString plateHolder_;
    std::optional<model::JobPlateScope> plateHeld_;
    // After a run: the plate stays the job's while it waits after its load, else it is let go.
    void keepOrLetGoOfPlate(Outcome outcome, bool ran);
    // Why LoadLayout refused a layout beyond its reader's words; empty otherwise.
    QString layoutFailure_;
    // Unattended, the plate on screen could not be kept aside: why (the job waits).
    std::optional<QString> plateNotKept_;
    // Unattended, the layout could not be read now for a cause that says nothing of it: why (the job waits).
    std::optional<QString> layoutUnreadNow_;
    // The state of the running file.
    QString columnOrder_;
    bool archived_ = false;
    bool readToEnd_ = false;
    bool moved_ = false;
    // The bytes of the running file as they were read, and run.
    QByteArray jobBytes_;
    // The file read holds more after its job's end line, which did not print.
    bool moreAfterEnd_ = false;
    // The job printed and could not be filed now: a later look files it.
    bool filingPending_ = false;
    std::map<QString, QByteArray> runNames_;
    // Files of the last listing still to be taken, oldest first.
    QStringList queue_;
    // A file was refused: the next look lists the folder again.
    bool relist_ = false;
    // Files that may still be written: their mark as last seen, and since when (steady clock).
    struct Waiting {
        labels::AutoJobFileMark mark;
        qint64 since = 0;
    };
    std::map<QString, Waiting> waiting_;
    // Files found quiet by the last look, with their marks: taken as they are.
    std::map<QString, labels::AutoJobFileMark> quiet_;
    // The language in which the reason of each failed job whose move into "Error" is pending (by its
    // hidden name) was last said.
    std::map<QByteArray, int> failureLanguage_;
    // Files whose standing line says that the folder refused to give them up: it ends at their take.
    std::set<QString> refused_;
    QString waitingJob_;
    // The run waits: the text that says why (0: it does not, or says nothing).
    uint32_t waitText_ = 0;
    QStringList waitValues_; // its values after the job's name
    int failedFiles_ = 0;
    int failedInError_ = 0; // of them, those in "Error" with their reasons
    QString lastFailure_;
    int lastFailureLanguage_ = -1; // the language its reason was said in
    // The lasting states and the texts of the job lines.
    labels::AutoJobStatusList list_;
    // A job runs that has not printed yet: the window is shown the list as it stood before it.
    bool held_ = false;
    QStringList heldLines_;
    // This run kept the user's plate aside and said where: the line stays though the job waits.
    QString keptSaid_;
};

// The one processor of the program; null until created.
extern TAutoJobProcess* AutoJobProcessor;

namespace labels {

// Fresh processor (at start and in tests); the scan variable reads its ScannedText.
TAutoJobProcess& createAutoJobProcessor();
void destroyAutoJobProcessor();

// The lines of an auto-job file (CR LF or LF, 8-bit text); nothing when it
// cannot be read, and why says what lies under the name when it is no
// regular file (a link is never followed, a FIFO never waited at).
std::optional<QStringList> readAutoJobLines(const QString& path, platform::FolderFileError* why = nullptr);
// The bytes of an auto-job file: the lines in Windows-1252, each ended by CR LF.
QByteArray autoJobFileBytes(const QStringList& lines);
// Writes the lines with CR LF, replacing the name whole: nothing is written
// through a link, and a name held by anything but a regular file is left
// alone (why says what). The old file stays when the write fails.
bool writeAutoJobLines(const QString& path, const QStringList& lines,
                       platform::FolderFileError* why = nullptr);

// Message texts of the processor and its windows.
constexpr uint32_t kTextAutomationMenu = 42820;
constexpr uint32_t kTextAutoJobBadNumber = 42821;
constexpr uint32_t kTextAutoJobBadLayoutName = 42822;
constexpr uint32_t kTextAutoJobUnreadable = 42823;
constexpr uint32_t kTextAutoJobCaption = 42824;
constexpr uint32_t kTextAutoJobOptionsNotSaved = 42825;
constexpr uint32_t kTextAutoJobPortNotOpened = 42826;
constexpr uint32_t kTextAutoJobFailedSummary = 50600;
constexpr uint32_t kTextAutoJobForeign = 50601;
constexpr uint32_t kTextAutoJobOpenBlock = 50602;
constexpr uint32_t kTextAutoJobInterrupted = 50603;
constexpr uint32_t kTextAutoJobIncomplete = 50604;
constexpr uint32_t kTextAutoJobNothingPrinted = 50605;
constexpr uint32_t kTextAutoJobOutputFailed = 50606;
constexpr uint32_t kTextAutoJobNotANumber = 50607;
constexpr uint32_t kTextAutoJobMovedToError = 50608;
constexpr uint32_t kTextAutoJobErrorUnmovable = 50609;
constexpr uint32_t kTextAutoJobLayoutNotLoaded = 50610;
constexpr uint32_t kTextAutoJobNoJournal = 50611;
constexpr uint32_t kTextAutoJobBeginsInBlock = 50620;
constexpr uint32_t kTextAutoJobPrinted = 56400;
constexpr uint32_t kTextAutoJobUnfiled = 56401;
constexpr uint32_t kTextAutoJobPrintedBefore = 56402;
constexpr uint32_t kTextAutoJobTooLarge = 56403;
constexpr uint32_t kTextAutoJobPrinterMissing = 56404;
constexpr uint32_t kTextAutoJobUnfiledHeld = 56540;
constexpr uint32_t kTextAutoJobFolderHeld = 56541;
constexpr uint32_t kTextAutoJobFolderNotLocked = 56542;
constexpr uint32_t kTextAutoJobSerialTooLarge = 56543;
constexpr uint32_t kTextAutoJobBadName = 56565;
// A file left where it is: its name, the reason it was to be filed, why it could not be.
constexpr uint32_t kTextAutoJobLeftAsIs = 56569;
// Kept in the protocol by its fixed lead, the port after it.
constexpr uint32_t kTextAutoJobSerialSource = 55159;
constexpr uint32_t kTextAutoJobNoSpace = 56580;
constexpr uint32_t kTextAutoJobFolderNotServed = 56581;
constexpr uint32_t kTextAutoJobSerialHeld = 56582;
constexpr uint32_t kTextAutoJobUnfiledAs = 56602;
constexpr uint32_t kTextAutoJobFailedSomeInError = 56603;
constexpr uint32_t kTextAutoJobReceivedNotPrinted = 56660;
constexpr uint32_t kTextAutoJobReceivedLost = 56661;
constexpr uint32_t kTextAutoJobMarkWaits = 56566;
constexpr uint32_t kTextAutoJobChanged = 56567;
constexpr uint32_t kTextAutoJobMoreAfterEnd = 56693;
constexpr uint32_t kTextAutoJobNotTaken = 56568;
constexpr uint32_t kTextAutoJobWaitsToGoBack = 56860;
constexpr uint32_t kTextAutoJobFilingPending = 56885;
constexpr uint32_t kTextAutoJobWaitsLocked = 56886;
constexpr uint32_t kTextAutoJobWaitsIncomplete = 56887;
constexpr uint32_t kTextAutoJobWaitsPlateDialog = 56945;
constexpr uint32_t kTextAutoJobWaitsPlateNotKept = 56946;
constexpr uint32_t kTextAutoJobWaitsForRoom = 57480;
constexpr uint32_t kTextAutoJobWaitsUnreadNow = 57020;
constexpr uint32_t kTextAutoJobWaitsLayoutUnreadNow = 57021;
constexpr uint32_t kTextAutoJobUtf16 = 57481;
constexpr uint32_t kTextAutoJobFolderUnlisted = 56983;
constexpr uint32_t kTextAutoJobErrorPending = 56988;

} // namespace labels
