#pragma once
// The watched folder while a source (the folder route or the serial source)
// serves it: the lock that makes it this program's, the job taken from it, the
// running mark of that job and the list of files that printed but could not be
// filed. One object owns them all and lets them go on every way out.
//
// Whoever can drop a file into the folder can put anything under these names:
// each is opened without following a link and without waiting, only a regular
// file is read or written, and what is refused is said with its reason.
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/FolderFiles.h"
#include "platform/LockFile.h"

namespace labels {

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
bool sameAutoJobFile(const AutoJobFileMark& mark, const AutoJobFileMark& now);

// A job taken from the folder: the hidden name it lies under, the name it came
// with (for every word about it), and whether its output may have begun.
struct AutoJobTaken {
    QByteArray hidden;
    QString name;
    bool output = false;
};
// Its line of the running mark: "taken" or "output", TAB, the hidden name, TAB,
// the name it came with (escaped as a mark line's name).
QByteArray autoJobTakenLine(const AutoJobTaken& job);
std::optional<AutoJobTaken> parseAutoJobTakenLine(QByteArrayView line);

// Why a name was refused, in the language chosen.
QString folderFileReason(const platform::FolderFileError& why);

class AutoJobFolder {
  public:
    // What the processor does for the folder.
    struct Hooks {
        // A refused hidden name, for the status list (which says it once).
        std::function<void(const QString&)> say;
        // A list larger than any job: set it aside unread; true when it went.
        std::function<bool(qint64 size)> setAsideList;
    };
    // where: the folder the options name now.
    explicit AutoJobFolder(std::function<QString()> where) : where_(std::move(where)) {}
    ~AutoJobFolder();
    Hooks& hooks() { return hooks_; }

    static QString lockPath(const QString& folder);
    static QString runningMarkPath(const QString& folder);
    static QString unfiledListPath(const QString& folder);

    // Takes the folder with an exclusive lock on its hidden lock file (kept
    // until release), releasing any other folder locked before. ServedElsewhere: another
    // program holds it (holder names it); Refused: it cannot be locked (reason
    // says why); Unsafe: "Printed" or "Error" is a link (reason says which), so
    // it is not served. The next call tries again.
    enum class Take { Taken, ServedElsewhere, Refused, Unsafe };
    Take take(QString& holder, QString& reason);
    // Lets the folder go; the marks known of it stay for a later take.
    void release();
    bool locked() const { return lock_.locked(); }

    // Takes the job name for this program alone: the running mark names it first
    // (Unmarked with why when it cannot), then it is renamed, never replacing, to
    // a hidden name of its own and kept open until the job ends. Gone: another
    // program took it first, or it is no regular file any more.
    enum class TakeJob { Taken, Gone, Unmarked };
    TakeJob takeJob(const QString& name, platform::FolderFileError& why);
    // A taken job that a stopped program left, taken again by this one. Live:
    // its taker still runs it; Gone: it was filed or kept meanwhile.
    enum class Resume { Resumed, Gone, Live };
    Resume resumeJob(const AutoJobTaken& job);
    // Whether the folder was locked afresh since the last call (the first look of a start or a take-over).
    bool takenAfresh() { return std::exchange(takenAfresh_, false); }
    // The hidden names of taken jobs that lie in the folder, whoever took them.
    std::vector<QByteArray> takenJobsThere() const;
    // The job taken (null: none) and its file, open.
    const AutoJobTaken* job() const { return job_ ? &*job_ : nullptr; }
    int jobFile() const { return jobFile_; }
    // Lets the job taken go, filed or kept; the running mark is written at the next change.
    void releaseJob();
    // The job taken goes back under the name it came with (or the next free " (n)"),
    // as if never taken; false when it could not.
    bool giveBack();
    // The output of the job taken starts now: the running mark says so first
    // (why: what kept it from the disk).
    bool markRunning(platform::FolderFileError* why = nullptr);
    // The job ended: it is let go, and what stays of the running mark is the marks
    // the list could not take.
    void clearRunning();
    // The running mark as it lies on the disk (bounded); nothing when there is none or it is refused.
    std::optional<QByteArray> readRunning(qint64 limit);
    // After a recovery from onDisk: the running mark keeps only what it must, with
    // others, the lines of jobs that live takers hold.
    void settleRunning(const QByteArray& onDisk, const QByteArray& others);

    // The marks on the disk joined with those of this run, without files gone
    // or changed; true when the list on the disk holds them all.
    bool loadUnfiled();
    // name printed (or may have) and stays in the folder (the job taken stays under
    // its hidden name): marked on the disk before the running mark goes; true when
    // the list took it, else the running mark keeps it.
    bool keep(const QString& name);
    // A file marked as unfiled that lies there unchanged.
    bool isUnfiled(const QString& name) const;

    // The subfolders jobs are filed into; never followed when they are links.
    static constexpr const char* kPrinted = "Printed";
    static constexpr const char* kError = "Error";
    // Moves from (of the folder) into its subfolder sub under stamp + the stem of name
    // (with " (2)", " (3)" … for a name taken) + its suffix, never replacing a
    // name. With reason, the reason file stamp + the same stem + ".reason.txt"
    // stands beside it, claimed the same way; a name too long for the file
    // system is shortened in both alike. A subfolder on another file system
    // gets a copy, named there on the disk before from goes. The name filed,
    // or nothing with why.
    struct Filed {
        QByteArray name;
        bool reasonPlaced = false;
    };
    std::optional<Filed> fileAway(const char* sub, const QByteArray& from, const QByteArray& name,
                                  const QByteArray& stamp, const std::optional<QByteArray>& reason,
                                  QString& why);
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
    // What the running mark holds now: the kept lines, others' jobs, the job taken.
    QByteArray runningLines() const;
    bool storeRunning(const QByteArray& lines, platform::FolderFileError* why = nullptr);
    // Says that a hidden name is refused.
    void refused(const QString& path, const platform::FolderFileError& why);
    // The subfolder sub of the folder, never through a link; top holds the folder.
    platform::FolderHandle openSub(const char* sub, platform::FolderHandle& top, platform::FolderFileError& why) const;
    // A filing subfolder held by a link: what keeps the folder from being served.
    QString linkedSubfolder(const QString& folder) const;

    std::function<QString()> where_;
    Hooks hooks_;
    platform::LockFile lock_;
    // The folder locked, or whose marks are known.
    QString folder_;
    // Files that could not be moved out of the folder, with their marks.
    std::map<QString, AutoJobFileMark> unmovable_;
    // Of those, the ones whose mark the list could not take: the running mark keeps them.
    std::set<QString> keptInRunning_;
    // The names kept jobs came with, by their hidden names.
    std::map<QString, QString> cameAs_;
    // The job taken, its file kept open and locked.
    std::optional<AutoJobTaken> job_;
    int jobFile_ = -1;
    // Lines of the running mark for jobs that other programs hold.
    QByteArray others_;
    // What the running mark holds on the disk.
    QByteArray onDisk_;
    bool takenAfresh_ = false;
};

} // namespace labels
