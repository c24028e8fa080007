#pragma once
// Files written under a temporary name and renamed into place reach the disk
// before the rename, as QSaveFile does: after a power loss the name holds the
// old file or the whole new one, never an empty or cut-off one.
//
// An output that writes a file is done only when its bytes are whole on the
// disk under their final name. DurableFile is the one way there: it writes
// under a hidden name beside the final one, and any write error, short write,
// failed sync, a hidden file that someone removed meanwhile or a failed
// rename is a failure with its step and the system's error. Unlike QSaveFile,
// a failed last flush or sync is never taken for success.
//
// A file the user may not write is never replaced, as an editor refuses it
// (the rename would replace whatever the folder allows). A FIFO or device
// under the name has no name to swap: it is written in place, opened without
// waiting, and while it takes no bytes the progress display offers a cancel.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// Flushes the file's data to the disk; false when it cannot be opened or synced.
bool syncToDisk(const QString& path);
bool syncToDisk(int fd);

// Flushes from to the disk, then renames it over to (same file system, no
// copy); false when either step fails, with from left where it was.
bool renameSynced(const QString& from, const QString& to);

// How a file output ended.
struct FileWriteResult {
    enum class Step {
        None,     // whole on the disk under path
        Open,     // the file under the name may not be written (a protected file) or not opened (a FIFO
                  // without a reader, a socket)
        Create,   // the hidden file could not be made
        Write,    // a write failed (error) or wrote nothing more (error 0)
        Sync,     // the data or the folder could not be put on the disk
        Removed,  // the hidden file was removed or replaced while it was written
        Rename,   // the hidden file could not take its final name
        NotWhole, // the writer's own file lacks its end (a PDF without its trailer)
    };
    Step failed = Step::None;
    int error = 0; // errno of the failed step; 0 where there is none
    QString path;  // the final name (the one taken when it was numbered)
    // Written and named, but the folder's sync after the rename failed with this errno: the
    // file is in place, only its name may not survive a power cut. A warning, not a failure.
    int unsynced = 0;
    explicit operator bool() const { return failed == Step::None; }
    // Failed for want of room (a full disk, a quota, a size limit): the place's fault, not the content's.
    bool noSpace() const;
};

// What the final name may be when it is held.
enum class Naming {
    Replace,  // the new file replaces the old one whole (a save)
    NextFree, // never replaced: the next free "NAME (n).ext" is taken (a new printout)
    NewOnly,  // never replaced: a held name is a failure (EEXIST) (a name a pair shares)
};

// A file written under a hidden name in the folder of its final name
// (".NAME.XXXXXX.part", locked while written, so that a stopped program's
// leftovers are told from running writes), which finish() puts under the
// final name.
class DurableFile {
  public:
    explicit DurableFile(QString path, Naming naming = Naming::Replace);
    ~DurableFile(); // a hidden file not finished goes
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Makes the hidden file (or opens the FIFO or device in place); false with the reason in finish().
    bool open();
    // Every byte or false; after a failure every later call is refused too.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Syncs, checks that the hidden file is still the one written, and names
    // it; the first failure met since open(). Reported to the FileWriteWatch.
    FileWriteResult finish();
    const QString& hiddenPath() const { return hidden_; }
    // For a writer that copies into the hidden file itself (copy_file_range):
    // its descriptor, and how it tells a failed write (errno; 0: nothing more written).
    // A FIFO or device written in place does not wait: it takes only write().
    int handle() const { return fd_; }
    bool inPlace() const { return inPlace_; }
    void failWrite(int error) { fail(FileWriteResult::Step::Write, error); }

  private:
    void fail(FileWriteResult::Step step, int error);
    bool openInPlace();
    bool waitForRoom(bool& progressShown);

    QString path_;
    QString target_; // path_, or where the link under it leads
    QString hidden_;
    Naming naming_;
    int fd_ = -1;
    bool inPlace_ = false;
    FileWriteResult result_;
};

// The bytes (or the pieces in order) whole under path; see DurableFile.
FileWriteResult writeFileDurably(const QString& path, const QByteArray& bytes,
                                 Naming naming = Naming::Replace);
FileWriteResult writeFileDurably(const QString& path, const QList<QByteArray>& pieces,
                                 Naming naming = Naming::Replace);

// Syncs the file open as fd, checks that hidden still names it, and renames
// hidden to path as naming says. For writers that write a hidden file of
// their own through its name (the PDF engine).
FileWriteResult nameHiddenFileDurably(int fd, const QString& hidden, const QString& path, Naming naming);

// The words for a failed write: the language layer installs its text at
// start; until then the system's error text.
void setFileWriteReasonText(std::function<QString(const FileWriteResult&)> text);
QString fileWriteReasonText(const FileWriteResult& result);

// Records the file outputs finished while it lives (the innermost watch), so
// that a caller that sees only "failed" learns whether it was for want of room
// and whether any file of the output was whole before.
class FileWriteWatch {
  public:
    FileWriteWatch();
    ~FileWriteWatch();
    FileWriteWatch(const FileWriteWatch&) = delete;
    FileWriteWatch& operator=(const FileWriteWatch&) = delete;
    void take(const FileWriteResult& result);
    int written() const { return written_; }
    // The first failure met; none while every output was whole.
    const std::optional<FileWriteResult>& failure() const { return failure_; }

  private:
    int written_ = 0;
    std::optional<FileWriteResult> failure_;
    FileWriteWatch* outer_;
};
// Tells the innermost watch how a file output ended, and says the warning of
// a file in place whose name may not survive a power cut.
void reportFileWrite(const FileWriteResult& result);

// 0 when the user may replace the file under path (or nothing is there), else
// why not (EACCES): checked as the kernel checks a write, so root may.
int replaceRefused(const QString& path);

// Called with the hidden file's path just before it is checked and named:
// the moment a clean-up tool could remove it (tests). Empty: nothing.
void setBeforeNamingHook(std::function<void(const QString& hidden)> hook);
void beforeNaming(const QString& hidden);
// Called with the final name just after the rename; an errno it returns stands
// for a failed sync of the folder (tests: no file system here fails one). Empty: 0.
void setAfterNamingHook(std::function<int(const QString& path)> hook);

// What is said of a file written whose name the folder's sync did not confirm
// (FileWriteResult::unsynced): the language layer installs it at start; until then nothing.
void setFileWriteWarning(std::function<void(const FileWriteResult&)> warn);

} // namespace platform
