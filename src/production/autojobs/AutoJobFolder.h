#pragma once
// The watched folder while a source (the folder route or the serial source)
// serves it, and the way of one job through it. A job is always in one of
// these states, each of them what lies on the disk:
//
//   under its name  "j.vpj", a file like any other, judged by every look;
//   taken           ".autojob-taken.tmpXXXXXX": renamed there by one plain
//                   rename, held open and locked by its taker, and named
//                   "taken" in the taker's running mark first;
//   output begun    the same file, its line in the mark saying "output";
//   printed         the same file, its line saying "printed": filing is pending;
//   failed          the same file, its line saying "failed" and why: its move into
//                   "Error" is pending;
//   kept            the same file, its line saying "kept": it cannot be filed and is
//                   listed as unfiled;
//   in "Printed"    stamped, with the bytes that printed;
//   in "Error"      stamped, its reason beside it.
//
// takeJob:     under its name -> taken. A file that its producer holds locked
//              (flock or a POSIX lock), or that may still be written (not complete,
//              or not yet text), goes back under its name and waits; a mark or
//              reservation without room leaves it where it is (it waits); a
//              refusal is said and tried again at the next look.
// giveBack:    taken -> under its name; without room it stays taken, held,
//              and goes back at the next look before anything else is taken;
//              meanwhile it never runs, whatever comes under its name.
// markOutput:  taken -> output begun; refused, the job goes back and waits.
// filePrinted: output begun -> "Printed", checked by device and inode before
//              and after the move, its other names removed; a file changed
//              meanwhile, or holding more than the job, goes on into "Error";
//              where a read or the move fails now: -> printed, filed at a later look.
// fileAway:    any state -> "Error" (or "Printed"), never replacing a name.
// recoverStopped: what a stopped program's mark names: a taken job runs as it
//              would have (one that is not complete goes back), one whose output
//              began goes into "Error" as interrupted, the empty file of a claim
//              cut off between its two steps goes. A file under a taken or aside
//              name that is not the file a mark names there is no job of the
//              program's: a new job under a visible name.
//
// Every program has a running mark of its own (".autojob-mark.tmpXXXXXX"),
// locked while it lives: no program rewrites or removes a living one's mark.
// Whoever can drop a file into the folder can put anything under these names:
// each is opened without following a link and without waiting, only a regular
// file is read or written, and what is refused is said with its reason.
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/FolderFiles.h"
#include "platform/LockFile.h"
#include "production/autojobs/AutoJobStatusList.h"

namespace labels {

// A file larger than this is refused unread: no auto-job comes near it.
constexpr qint64 kMaxAutoJobFileBytes = 4 * 1024 * 1024;

// Texts of the folder's own words.
constexpr uint32_t kTextAutoJobNameIsLink = 56560;
constexpr uint32_t kTextAutoJobNameNotRegular = 56561;
constexpr uint32_t kTextAutoJobNameManyLinks = 56562;
constexpr uint32_t kTextAutoJobNameNotOurs = 56563;
constexpr uint32_t kTextAutoJobHiddenRefused = 56564;
constexpr uint32_t kTextAutoJobMarkUnjudged = 56870;
constexpr uint32_t kTextAutoJobPendingUnmarked = 57022;

// What names a file beside its name: a new file under a kept name, even one
// with the same time (a copy that keeps times), is a new job.
struct AutoJobFileMark {
    qint64 modifiedMs = 0;
    qint64 size = -1;  // -1: not known (a line of an older program)
    quint64 inode = 0; // 0: not known, or the file system has none
    bool operator==(const AutoJobFileMark&) const = default;
};

// A line of the list or the running mark: its name and, when it has them, its mark fields.
using AutoJobMarkEntry = std::pair<QString, std::optional<AutoJobFileMark>>;

// The lines of the marks. A name is stored by its bytes in the file system's
// encoding with "\\", TAB, CR, LF and other control bytes escaped ("\t",
// "\x01"), so every name comes back as it was; a line may end in CR LF.
QByteArray autoJobMarkLine(const QString& name, const std::optional<AutoJobFileMark>& mark);
std::optional<AutoJobMarkEntry> parseAutoJobMarkLine(QByteArrayView line);
// The mark of a regular file (a link is none); nothing when there is no such file.
std::optional<AutoJobFileMark> autoJobMarkOf(const QString& path);
// The mark a stat gives, and the mark of a file held open.
AutoJobFileMark autoJobMarkOf(const struct stat& st);
std::optional<AutoJobFileMark> autoJobMarkOfFile(int fd);

// What the bytes of an auto-job file show before it is run.
enum class AutoJobFileState {
    Complete,      // a line ":#eof;" after every data block closed
    Incomplete,    // no ":#eof;" line (yet)
    OpenBlock,     // ":#eof;" arrives inside a data block
    BeginsInBlock, // complete, but a block closes before any opened: the tail of a cut job
    Foreign,       // zero bytes: UTF-16 or binary, no auto-job file
    Utf16,         // a whole job saved as UTF-16 text, which no run reads
};
// By the rule the serial line's framing ends its jobs with (AutoJobEndRule).
AutoJobFileState examineAutoJobBytes(const QByteArray& bytes);
// The bytes are UTF-16 text (a byte-order mark, or a zero byte beside every ASCII character).
bool looksUtf16(const QByteArray& bytes);
// Bytes that may still become a job: no end line yet, or not yet text (a producer that
// sets the file's size first leaves zero bytes until it writes). Such a file gets no
// verdict until it is quiet.
bool mayStillBeWritten(AutoJobFileState state);
// A complete job followed by more than blank lines: a keyword line (":#") after its end
// line, which no run reads. The length of the job before it, else -1.
qsizetype autoJobLengthBeforeMore(const QByteArray& bytes);
bool sameAutoJobFile(const AutoJobFileMark& mark, const AutoJobFileMark& now);

// A job taken from the folder: the hidden name it lies under, the name it came
// with (for every word about it), and how far it got.
struct AutoJobTaken {
    // In the order the furthest rule counts: a later stage never runs again.
    enum class Stage {
        Taken,   // nothing printed yet
        Owed,    // nothing printed, and it goes back under its name and could not yet: never runs
        Output,  // its output may have begun
        Printed, // it printed and waits to be filed into "Printed"
        Changed, // what its file held after it printed, kept for "Error" as changed
        Failed,  // it goes into "Error" for reason, and could not yet
        Kept,    // it printed (or may have) and stays under its hidden name, listed as unfiled
    };
    QByteArray hidden;
    QString name;
    Stage stage = Stage::Taken;
    QString reason = {}; // Failed: why it goes into "Error"
};
// Its line of the running mark: "taken", "output", "printed", "changed", "failed" or "kept", TAB, the
// hidden name, TAB, the name it came with (escaped as a mark line's name); failed: TAB and the reason,
// escaped. A job owed is a taken one there: a start after a stop judges both alike.
QByteArray autoJobTakenLine(const AutoJobTaken& job);
std::optional<AutoJobTaken> parseAutoJobTakenLine(QByteArrayView line);

// A name claimed where the file system has no no-replace rename, named in the running
// mark before its empty file is made (see platform::claimByRename): name of fromSub (its
// size and inode then) goes onto target of intoSub; a sub is empty for the folder itself.
struct AutoJobClaim {
    QByteArray fromSub;
    QByteArray name;
    QByteArray intoSub;
    QByteArray target;
    qint64 size = 0;
    quint64 inode = 0;
};
// Its line of the running mark: "claim", TAB, size and inode, TAB, the name renamed, TAB, the
// name claimed (each "Printed/NAME", "Error/NAME" or NAME, escaped as a mark line's name).
QByteArray autoJobClaimLine(const AutoJobClaim& claim);
std::optional<AutoJobClaim> parseAutoJobClaimLine(QByteArrayView line);

// Why a name was refused, in the language chosen.
QString folderFileReason(const platform::FolderFileError& why);

class AutoJobFolder {
  public:
    // What the processor does for the folder.
    struct Hooks {
        // A state of a hidden name that lasts (refused, or a mark that cannot be locked): its line
        // stands in the status list under key until it ends.
        std::function<void(const QString& key, const StatusLine& line)> stand;
        std::function<void(const QString& key)> end;
        // A list larger than any job: set it aside unread; true when it went.
        std::function<bool(qint64 size)> setAsideList;
        // A job a stopped program left with its output begun (held as the job
        // taken), or a file its mark kept: into "Error" as interrupted (changed: as
        // what the file held after it printed).
        std::function<void(const QString& name, bool changed)> interrupted;
    };
    // where: the folder the options name now.
    explicit AutoJobFolder(std::function<QString()> where) : where_(std::move(where)) {}
    ~AutoJobFolder();
    Hooks& hooks() { return hooks_; }

    static QString lockPath(const QString& folder);
    // The running mark that programs before the marks of their own wrote; read, never written.
    static QString sharedMarkPath(const QString& folder);
    static QString unfiledListPath(const QString& folder);
    // This program's own running mark.
    QString markPath() const;

    // Takes the folder with an exclusive lock on its hidden lock file (kept
    // until release), releasing any other folder locked before. ServedElsewhere: another
    // program holds it (holder names it); Refused: it cannot be locked (reason
    // says why); Unsafe: "Printed" or "Error" is a link (reason says which), so
    // it is not served. The next call tries again.
    enum class Serve { Served, ServedElsewhere, Refused, Unsafe };
    Serve serve(QString& holder, QString& reason);
    // Lets the folder go (a job waiting to go back under its name goes first, where it
    // can); the marks known of it stay for a later take.
    void release();
    bool locked() const { return lock_.locked(); }

    // How a take of a job under its name ended (see the states above): one value per state.
    enum class Take {
        Taken,      // it lies under its hidden name, held
        Elsewhere,  // another took it first, or nothing lies there any more
        Locked,     // its producer holds it locked: under its name (again), it waits
        Incomplete, // not complete and not found quiet: under its name again, it waits
        Owed,       // a job taken before cannot go back under its name yet: nothing is taken, it waits
        NoRoom,     // no room for the running mark or the take's reservation: not taken, it waits (why)
        Unmarked,   // the running mark cannot be written for another reason: not taken, it waits (why)
        Refused,    // the folder or the file system refuses the take (why): tried again at the next look
    };
    // quiet: the mark of the file as a look found it quiet (unchanged long enough):
    // such a file is taken even when it is not complete, and its run refuses it.
    Take takeJob(const QString& name, const std::optional<AutoJobFileMark>& quiet,
                 platform::FolderFileError& why);
    // A taken job that a stopped program left, taken again by this one and named in its mark.
    // Live: its taker still runs it; Gone: nothing lies there (filed or kept meanwhile);
    // Unlooked: a look failed or this mark could not name it, which says nothing: tried again.
    enum class Resume { Resumed, Gone, Unlooked, Live };
    Resume resumeJob(const AutoJobTaken& job);
    // The job taken (null: none, or one that waits to go back) and its file, open.
    const AutoJobTaken* job() const { return job_ && !owed() ? &*job_ : nullptr; }
    int jobFile() const { return jobFile_; }
    // Lets the job taken go, filed or kept; the running mark is written at the next change.
    void releaseJob();
    // The job taken goes back under the name it came with (or the next free " (n)"),
    // as if never taken; false when it could not: it then stays held, and the next
    // take or look gives it back first.
    bool giveBack();
    // A job taken that waits to go back under its name: its name and why it cannot yet.
    std::optional<std::pair<QString, QString>> waitsToGoBack() const;
    // The output of the job taken starts now: the running mark says so first
    // (why: what kept it from the disk).
    bool markOutput(platform::FolderFileError* why = nullptr);
    // The job ended: it is let go (unless it could not go back), and what stays of the
    // running mark is the marks the list could not take.
    void clearRunning();

    // What stopped programs left: the jobs their marks name (each handed to the
    // interrupted hook, or the one to run now, held as the job taken), and files
    // under taken names that no mark names.
    struct Recovered {
        bool found = false;     // something went to the interrupted hook
        bool outputCut = false; // an output was cut off by a stop
        bool run = false;       // the job taken runs now, as it would have
    };
    Recovered recoverStopped();

    // The job taken printed bytes: filed into "Printed" under stamp + its name,
    // checked by device and inode. Where the file no longer holds those bytes,
    // or lies nowhere in the folder, "Printed" gets the bytes themselves and what
    // the file holds now is left under from (Changed) for the caller to file.
    // Pending: not filed now (a passing read or write error, no room); the job stays under its
    // hidden name, named "printed" in the running mark, and is filed at a later look (filePending).
    // ChangeLost: filed as a copy, and what was written to the file since, left without a name,
    // could not be kept.
    struct FiledPrinted {
        enum Kind { Moved, BytesOnly, Changed, Pending, NotFiled, ChangeLost } kind = NotFiled;
        QByteArray from; // Changed: where the changed file lies
        QString why;     // Pending, NotFiled, ChangeLost: why
    };
    // more: the file held more after the job's end line when it was read.
    FiledPrinted filePrinted(const QByteArray& stamp, const QByteArray& bytes, bool more = false);
    // What the job taken holds now goes into "Error" as changed since it printed: the running mark
    // says so first, so that a filing a stop cuts off is resumed as that (false: the mark refused).
    bool markChanged();
    // The job taken goes into "Error" for reason and could not yet: it stays under its hidden name,
    // named "failed" in the running mark, and goes at a later look (filePending); false when the
    // mark cannot take it.
    bool failPending(const QString& reason);
    // The jobs whose filing is pending (into "Printed", or failed into "Error"), by their hidden names.
    std::vector<QByteArray> pendingJobs() const;
    // A pending job that goes into "Error": its reason; nothing for one that printed.
    std::optional<QString> pendingFailure(const QByteArray& hidden) const;
    // A pending job filed meanwhile: no longer pending.
    void dropPending(const QByteArray& hidden);
    // Holds the pending job hidden as the job taken, to be filed: the bytes that printed (empty when a
    // stopped program's mark handed it over: the file as it lies is the job) and whether more followed
    // them. Nothing when it is not held now; one that lies there no more is no longer pending.
    std::optional<std::pair<QByteArray, bool>> resumePending(const QByteArray& hidden);

    // The marks on the disk joined with those of this run, without files gone
    // or changed. Yes: the list on the disk holds them all; NextTurn: another
    // program has the list's turn, the next look writes it; No: it cannot be written.
    enum class Listed { Yes, NextTurn, No };
    Listed loadUnfiled();
    // name printed (or may have) and stays in the folder (the job taken stays under
    // its hidden name): marked on the disk before the running mark goes; until the
    // list takes it, the running mark keeps it.
    Listed keep(const QString& name);
    // A file marked as unfiled that lies there unchanged (Unlooked: a look at it failed).
    platform::Answer isUnfiled(const QString& name) const;

    // The subfolders jobs are filed into; never followed when they are links.
    static constexpr const char* kPrinted = "Printed";
    static constexpr const char* kError = "Error";
    // Moves from (of the folder) into its subfolder sub under stamp + the stem of name
    // (with " (2)", " (3)" … for a name taken) + its suffix, never replacing a
    // name. With reason, the reason file stamp + the same stem + ".reason.txt"
    // stands beside it, claimed the same way; a name too long for the file
    // system is shortened in both alike. A subfolder on another file system
    // gets a copy, named there on the disk before from goes (of printed, where
    // given: the bytes that printed). With held (a file open), from is moved only
    // while it still holds that file, and goes after a copy only while it still
    // holds printed. The name filed, or nothing with why.
    struct Filed {
        QByteArray name;
        bool reasonPlaced = false;
        bool changed = false; // a copy of printed was named, but from holds more: it stays
    };
    std::optional<Filed> fileAway(const char* sub, const QByteArray& from, const QByteArray& name,
                                  const QByteArray& stamp, const std::optional<QByteArray>& reason,
                                  QString& why, int held = -1, const QByteArray* printed = nullptr);
    // Bytes under a new name in subfolder sub (empty: the folder itself): stem + suffix,
    // numbered when taken (numbered false: that name only). The name, or nothing with why.
    std::optional<QByteArray> placeNew(const char* sub, const QByteArray& stem, const QByteArray& suffix,
                                       const QByteArray& bytes, platform::FolderFileError& why,
                                       bool numbered = true);
    // A file of a run written into sub by write(a fresh hidden file of ours, open, and
    // the path it has now) and then named: the first time a new name claimed from
    // stem + suffix, later the name given (known) again. The path named, or empty when it failed.
    QString writeFiled(const char* sub, const QByteArray& stem, const QByteArray& suffix,
                       const QByteArray& known,
                       const std::function<bool(int fd, const QString& path)>& write);

  private:
    QString path(const QString& name) const { return where_() + u'/' + name; }
    QByteArray keptLines() const;
    // The unfiled list as it lies (st: what lies under its name) read into before: whether this
    // program may write it now (its turn, and a list it read or set aside).
    bool readUnfiledList(const QString& listPath, const std::optional<struct stat>& st, bool myTurn,
                         QByteArray& before);
    // The marks of files that could not be moved, joined with those listed, without files gone or
    // changed: the list's bytes.
    QByteArray joinUnfiled(const QByteArray& listed);
    // What the running mark holds now: the kept lines and the job taken.
    QByteArray runningLines() const;
    // This program's mark holds lines (none: it goes), on the disk and locked.
    bool storeRunning(const QByteArray& lines, platform::FolderFileError* why = nullptr);
    // The mark goes (none is left to hold); and is written anew, locked, holding lines.
    bool removeRunning(const platform::FolderHandle& top);
    bool writeRunning(const platform::FolderHandle& top, const QByteArray& lines,
                      platform::FolderFileError& why);
    // The names in the folder that hold the job taken, its hidden name first (unlooked: why a
    // look failed, which says nothing of where it lies).
    std::vector<QByteArray> namesOfJob(platform::FolderFileError* unlooked = nullptr) const;
    // The names of the folder (but except) that hold the file held, looked for only while it
    // has more names than the known ones.
    platform::Look<std::vector<QByteArray>> namesHolding(int held, qsizetype known,
                                                         const QByteArray& except) const;
    // Names of the folder that hold the file held, filed now: none of them is a job any more
    // (filedNames of them are its filed name: one after a rename, none after a copy).
    void dropOtherNames(const platform::FolderHandle& top, int held, qsizetype filedNames) const;
    // A stranger put under the hidden name (from: where the job lies, if not there) is judged
    // like any other file, under the job's name.
    void nameStranger(const platform::FolderHandle& top, const QByteArray& from);
    // One try of filePrinted from the first of names, the job's names in the folder.
    enum class Try {
        Filed,     // filed (result says how)
        Pending,   // not now (result.why): a later look files it
        Again,     // its name lost it meanwhile: names looked up again
        BytesOnly, // it holds more than printed, or went back from "Printed": the bytes alone are filed
    };
    Try fileFromName(const platform::FolderHandle& top, std::vector<QByteArray>& names,
                     const QByteArray& stamp, const QByteArray& bytes, FiledPrinted& result);
    // The job taken, moved into "Printed" under filed: written to meanwhile, it goes the changed way.
    Try filedMoved(const platform::FolderHandle& top, const QByteArray& filed, const QByteArray& bytes,
                   std::vector<QByteArray>& names, FiledPrinted& result);
    // "Printed" gets the bytes printed; the file (first of names, if any) is left as it is now.
    FiledPrinted fileBytesPrinted(const platform::FolderHandle& top, const std::vector<QByteArray>& names,
                                  const QByteArray& stamp, const QByteArray& bytes, bool more,
                                  FiledPrinted& result);
    // The job taken stays under its hidden name, its filing pending (why).
    FiledPrinted pendingFiling(FiledPrinted result, const QString& why, const QByteArray& bytes, bool more);
    // The bytes of the job's file, left without a name, kept for the caller to file (Changed).
    bool keepUnnamed(const platform::FolderHandle& top, const QByteArray& bytes, FiledPrinted& result);
    // The names of the job taken but kept, filed now: none of them is a job any more.
    void dropNamesBut(const platform::FolderHandle& top, const std::vector<QByteArray>& names,
                      const QByteArray& kept) const;
    // The job taken, moved into "Printed" as filed and found written to since: back under its hidden name.
    bool backFromPrinted(const QByteArray& filed);
    // What a filing of the job taken placed in a subfolder under hidden names (by inode, 0:
    // none), named in the running mark before either is named: a stop between the steps
    // is judged by it.
    struct Placing {
        QByteArray sub;
        quint64 copy = 0;
        quint64 reason = 0;
        // The job's own file as the filing found it (inode 0: not known, a line of an earlier
        // program): what lies under its hidden or aside name is the job only where it is this file.
        AutoJobFileMark job;
        // Where its last name goes on the way out of the folder when it is filed as a copy.
        QByteArray aside;
        bool holdsJob(const struct stat& st) const;
    };
    // The job taken, and the filing of it under way: no filing outlives its job.
    struct Held : AutoJobTaken {
        std::optional<Placing> filing = {};
    };
    bool owed() const { return job_ && job_->stage == AutoJobTaken::Stage::Owed; }
    // What a filing into sub of the job taken places (its copy; reasonFile: the reason's hidden
    // name as it stands) is named in the running mark before either is named.
    std::function<void(const std::optional<QByteArray>& copy)>
    placingNote(const char* sub, const platform::FolderHandle& into,
                const std::optional<QByteArray>& reasonFile, const QByteArray& aside);
    // A stopped program's mark, held locked by this one while its lines are judged; held -1: a
    // mark read without its lock, whose lines count in the furthest stage alone.
    struct Stopped {
        QByteArray name;
        int held = -1;
        QByteArray lines;
    };
    using Furthest = std::map<QByteArray, AutoJobTaken::Stage>;
    // The stopped marks of the folder, held and read; false when one could not be (nothing of
    // any is judged then). again: a mark that may be a living program's was found.
    bool holdStoppedMarks(const platform::FolderHandle& top,
                          const std::vector<platform::FolderEntry>& entries, std::vector<Stopped>& stopped,
                          std::set<QByteArray>& named, bool& again);
    // How far each job named by a stopped mark got, by the furthest line of any mark.
    static Furthest furthestStages(const std::vector<Stopped>& stopped);
    // One stopped mark judged: it goes once every line is handled.
    void settleMark(const platform::FolderHandle& top, Stopped& mark, const Furthest& furthest, Recovered& r,
                    std::set<QByteArray>& named);
    // The lines of one stopped program's mark (held locked by this one); false
    // when a job of it waits for the next look (one runs at a time, or its producer holds it).
    bool recoverLines(Stopped& mark, const Furthest& furthest, Recovered& r, std::set<QByteArray>& named);
    // A job line of a stopped mark; false when it waits for the next look.
    bool recoverJobLine(Stopped& mark, qsizetype at, const AutoJobTaken& taken, const Furthest& furthest,
                        const std::map<QByteArray, Placing>& placings, Recovered& r);
    // A line of a stopped mark made blank in place (no new room): what it said is handled.
    bool blankLine(Stopped& mark, qsizetype at);
    // A line of a program before the running marks of their own; false when a look failed.
    bool recoverOlderLine(const QByteArray& line, Recovered& r);
    // A printed or failed job a stopped program's mark names: its filing pending here, named in this
    // program's mark first; false when that mark cannot take it (it waits for the next look).
    bool adoptPending(const AutoJobTaken& job);
    // A mark this program could not hold (why): the jobs it names are noted, and its lines, where
    // they can be read, count in the furthest stage (stopped); true when it is not known to be a
    // living program's (it is said, and judged again at the next look).
    bool notedUnheldMark(const QByteArray& mark, bool shared, const platform::FolderFileError& why,
                         std::vector<Stopped>& stopped, std::set<QByteArray>& named, bool& read);
    // The names of the marks a start reads: every mark but this program's own, and the older shared one.
    std::vector<QByteArray> stoppedMarkNames(const std::vector<platform::FolderEntry>& entries,
                                             const QByteArray& shared);
    // The hidden and aside names that the lines of a mark name.
    static void noteNamed(const QByteArray& lines, std::set<QByteArray>& named);
    // The start's own look for a stopped program's marks: they are held and settled, the furthest stage
    // counted over all; false when one could not be read (nothing is judged then).
    bool settleStoppedMarks(const platform::FolderHandle& top,
                            const std::vector<platform::FolderEntry>& entries, std::set<QByteArray>& named,
                            bool& again, Recovered& r);
    // Files under the program's taken or aside names that no mark names: none is a job of its
    // own, whoever put it there (one that cannot be judged now is at the next look).
    void recoverUnnamed(const platform::FolderHandle& top, const std::vector<platform::FolderEntry>& entries,
                        const std::set<QByteArray>& named);
    static std::map<QByteArray, Placing> placingLines(const QByteArray& lines);
    // How far a filing that a stop cut off got, by what lies in the folders.
    enum class StopFiling {
        Filed,    // its copy holds the job, named: its hidden name went
        Changed,  // its copy was named, and the file holds more
        NotFiled, // no copy of it was named (a reason named for it went)
        Unlooked, // a look failed: nothing is decided, the mark stays
    };
    StopFiling filedBeforeStop(const platform::FolderHandle& top, const QByteArray& hidden,
                               const Placing& placing);
    // The copy and the reason a filing placed, where they are named in its folder now (each
    // nothing where no name holds it).
    struct Placed {
        std::optional<QByteArray> copy;
        std::optional<QByteArray> reason;
    };
    platform::Look<Placed> placedNames(const Placing& placing) const;
    // What a filing that a stop cut off named of its job goes (false: a look or a removal failed).
    bool undoPlacing(const platform::FolderHandle& top, const Placing& placing);
    // A job whose last name a stop cut off as it went lies under its aside name: back under its
    // hidden name, to be judged there (a stranger's file there goes under a visible name, a new
    // job); false when a look failed or it could not go back yet.
    bool backFromAside(const platform::FolderHandle& top, const AutoJobTaken& taken, const Placing* placing);
    // One job of such a mark (placing: its filing's line; one that printed or failed is adopted
    // here to be filed); false when it waits for the next look (the mark stays).
    bool recoverTaken(const AutoJobTaken& stopped, Recovered& r, const Placing* placing);
    // The same, found under its hidden name (st) and its filing judged.
    bool recoverFound(const platform::FolderHandle& top, const AutoJobTaken& taken, const struct stat& st,
                      Recovered& r);
    // The same, held here now.
    bool recoverHeld(const AutoJobTaken& taken, Recovered& r);
    // One whose output had not begun, held here now.
    bool recoverUnbegun(const AutoJobTaken& taken, Recovered& r);
    // A job of a stopped program that its producer holds locked goes back under its name
    // (false: no room yet).
    bool gaveBackUnheld(const AutoJobTaken& taken);
    // What lies under a hidden name (st) is a take's reservation that a stop cut off before its
    // rename (cameAs: the name the take was for, where a mark names it), or the empty file of a claim
    // onto it: nothing to print or lose.
    platform::Answer isPlaceholder(const platform::FolderHandle& top, const struct stat& st,
                                   const QString& cameAs) const;
    // Claims name for the job taken in folder, its stem and suffix kept (" (n)" when held).
    bool nameJobFile(const platform::FolderHandle& folder, const QByteArray& hidden, const QString& name);
    // Whether the job file held runs: complete (or its run refuses it for another cause), or
    // not complete and found quiet by a look (quiet: its mark then); Unlooked: it could not be read.
    platform::Answer heldJobRuns(const std::optional<AutoJobFileMark>& quiet) const;
    // How this program claims a name of intoSub for a file of fromSub (empty: the folder itself)
    // where the file system has no no-replace rename: named in the running mark first.
    platform::ClaimNote claimNote(const char* fromSub, const char* intoSub);
    // The claims a stopped program's mark names: an empty file a stop left of one is removed, and
    // its line goes; false while one is not handled (a look or the removal failed).
    bool recoverClaims(const platform::FolderHandle& top, Stopped& mark);
    // A hidden name is refused (why), or no longer (no why, or the system's reason): said while it lasts.
    void refused(const QString& path, const platform::FolderFileError& why);
    void standHidden(const QString& key, const StatusLine& line);
    void endHidden(const QString& key);
    // The subfolder sub of the folder, never through a link; top holds the folder.
    platform::FolderHandle openSub(const char* sub, platform::FolderHandle& top,
                                   platform::FolderFileError& why) const;
    // A filing subfolder held by a link: what keeps the folder from being served.
    QString linkedSubfolder(const QString& folder) const;

    std::function<QString()> where_;
    Hooks hooks_;
    // The keys of the hidden names' states that stand in the status list.
    std::set<QString> standing_;
    platform::LockFile lock_;
    // The folder locked, or whose marks are known.
    QString folder_;
    // Files that could not be moved out of the folder, with their marks.
    std::map<QString, AutoJobFileMark> unmovable_;
    // Of those, the ones whose mark the list could not take: the running mark keeps them.
    std::set<QString> keptInRunning_;
    // The unfiled list was read at its last load (or lies nowhere).
    bool unfiledRead_ = false;
    // The names kept jobs came with, by their hidden names.
    std::map<QString, QString> cameAs_;
    // The job taken, its file kept open and locked (owed: held until it has gone back under its name).
    std::optional<Held> job_;
    int jobFile_ = -1;
    platform::FolderFileError owedWhy_;
    // The claim being made, named in the running mark.
    std::optional<AutoJobClaim> claim_;
    // The claim lines of stopped programs' marks handled already (a mark stays while a job of it runs).
    std::set<QByteArray> claimsRecovered_;
    // Printed jobs whose filing is pending, and failed ones whose move into "Error" is, by their
    // hidden names (see resumePending).
    struct Pending {
        QString name;
        QByteArray bytes;
        bool more = false;
        // Printed: it goes into "Printed"; Failed: into "Error" for reason.
        AutoJobTaken::Stage stage = AutoJobTaken::Stage::Printed;
        QString reason = {};
    };
    std::map<QByteArray, Pending> pending_;
    // This program's running mark: its name, and the file held locked while it holds lines.
    QByteArray markName_;
    int markFile_ = -1;
    // What the running mark holds on the disk.
    QByteArray onDisk_;
    // The placing lines of every stopped mark read at this look, by the jobs' hidden names.
    std::map<QByteArray, Placing> stoppedPlacings_;
};

} // namespace labels
