#pragma once
// Names in a folder that others write (a watched folder): whoever writes it
// may put a link, a FIFO, a socket or a device under any name. Every open here
// follows no link and never waits (a FIFO's open would block for good), takes
// only a regular file, and every write replaces the name whole, so nothing
// is ever written through a link into a file elsewhere.
#include <QByteArray>
#include <QString>
#include <cerrno>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace platform {

// Why a name was not taken: a system error, or what lies under the name.
struct FolderFileError {
    enum Kind {
        None,
        System,     // error holds errno
        Link,       // a symbolic link
        NotRegular, // a FIFO, socket, device or folder
        ManyLinks,  // a regular file with more than one name (a hard link)
        NotOurs,    // a regular file that this program did not make for this use
    } kind = None;
    int error = 0;
    explicit operator bool() const { return kind != None; }
    static FolderFileError system(int e) { return {System, e}; }
};

// Opens path with flags (O_CREAT allowed) plus O_NOFOLLOW, O_NONBLOCK and
// O_CLOEXEC, and keeps it only when it is a regular file: the descriptor (its
// stat in st), or -1 with why.
int openFolderFile(const QString& path, int flags, mode_t mode, FolderFileError& why,
                   struct stat* st = nullptr);
// What a stat says against a file to read or write: a link, not a regular file, or nothing.
FolderFileError fileKindError(const struct stat& st);
// Keeps the open fd only when it holds a regular file, and then lets its reads wait
// as reads of a file do: fd (its stat in st), or -1 with why (fd closed).
int keepRegularFile(int fd, FolderFileError& why, struct stat* st = nullptr);
// Whether the name (never through a link at its last part) still holds the file
// open as fd: a clean-up tool may have removed or replaced it meanwhile.
bool stillNamed(int fd, const QByteArray& path);
// Up to limit + 1 bytes of a regular file (more than limit: too large for the caller).
std::optional<QByteArray> readFolderFile(const QString& path, qint64 limit, FolderFileError* why = nullptr);
// The same of a file held open, from its start.
std::optional<QByteArray> readOpenFile(int fd, qint64 limit, FolderFileError* why = nullptr);
// Writes bytes into a new hidden file beside path (of the kind "new"), on the
// disk, and renames it over path. A name held by anything but a regular file, or by one this
// user may not write (as the kernel judges a write: root writes through modes), is left alone: false.
bool replaceFolderFile(const QString& path, const QByteArray& bytes, FolderFileError* why = nullptr);
// What lies under path, the link itself for a link; nothing when nothing does.
std::optional<struct stat> statNoFollow(const QByteArray& path);
// The names of a folder as the file system holds them (no "." and ".."), with what each is.
struct FolderEntry {
    QByteArray name;
    struct stat st {};
};
// why (where given): the folder could not be listed, or a name of it not looked at (the listing is short).
std::vector<FolderEntry> listFolder(const QString& path, FolderFileError* why = nullptr);
// A name given as bytes that a QString names again unchanged.
bool namesRoundTrip(const QByteArray& name);

// A write that failed for want of room (a full disk, a quota, a size limit):
// the place's fault, not the content's.
bool isNoSpace(const FolderFileError& why);
// A failure that says nothing of the file read (no free descriptors, no memory, an interrupted
// call, a read error that may pass): the same read may well succeed at the next look.
bool isPassingFault(const FolderFileError& why);

// A folder held open, so that names are taken in it even while its path changes.
class FolderHandle {
  public:
    FolderHandle() = default;
    explicit FolderHandle(int fd) : fd_(fd) {}
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// The folder at path, as the user named it (a link the user chose is followed).
FolderHandle openFolder(const QString& path, FolderFileError& why);
// The subfolder name of parent, made when missing; a link under the name is never followed.
FolderHandle openSubfolder(const FolderHandle& parent, const QByteArray& name, FolderFileError& why);

// What lies under name of folder, the link itself for a link; nothing when nothing does (why,
// where given: the look failed, which says nothing of what lies there).
std::optional<struct stat> statAt(const FolderHandle& folder, const QByteArray& name,
                                  FolderFileError* why = nullptr);

// What a look found, in three ways: a value, nothing there, or no answer (the look failed, why).
// A look that failed says nothing of what lies there: whoever decides on a look handles it
// as a state of its own, never as "nothing".
enum class Seen { Found, Nothing, Unlooked };
template <class T> class [[nodiscard]] Look {
  public:
    static Look found(T value) {
        Look look;
        look.value_ = std::move(value);
        return look;
    }
    static Look nothing() { return Look(); }
    static Look unlooked(const FolderFileError& why) {
        Look look;
        look.why_ = why ? why : FolderFileError::system(EIO);
        return look;
    }
    Seen seen() const { return value_ ? Seen::Found : why_ ? Seen::Unlooked : Seen::Nothing; }
    // Only once seen() says Found.
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    const FolderFileError& why() const { return why_; }

  private:
    std::optional<T> value_;
    FolderFileError why_;
};
// A yes or no a look gives, or none.
enum class Answer { Yes, No, Unlooked };
// statNoFollow as a look.
Look<struct stat> lookNoFollow(const QByteArray& path);

// statAt as a look.
Look<struct stat> lookAt(const FolderHandle& folder, const QByteArray& name);
// The same for name of folder.
bool stillNamedAt(const FolderHandle& folder, const QByteArray& name, int fd);
// Whether name of folder holds the file open as fd: Unlooked (why) when a look failed.
Answer namedAt(const FolderHandle& folder, const QByteArray& name, int fd, FolderFileError* why);
// This process's turn at a list the folder's programs share (a lock on the folder itself,
// never waited for): false while another process has it. Where the file system keeps no
// such lock, every process has its turn. The turn ends when the handle is closed.
bool takeFolderTurn(const FolderHandle& folder);
// A claim of a name where the file system has no no-replace rename: its maker names it
// where a stop leaves it found (the running mark) before the empty file is made.
struct ClaimNote {
    // name of from (its stat st) is about to be renamed onto target: 0 to go on, or the errno that stops it.
    std::function<int(const QByteArray& name, const QByteArray& target, const struct stat& st)> before;
    // The claim ended, whichever way.
    std::function<void()> after;
};
// Claims target of into for name of from by a rename, never by a link: 0, or the errno (EEXIST
// when the target name is held by anything). By the no-replace rename where the file system has
// it; otherwise (NFS, SMB, FUSE) target is created exclusively as an empty file of ours (told to
// note first), kept open, and one plain rename goes onto it while the name still holds that empty
// file: a file put there in the instant between that check and the rename is replaced.
int claimByRename(const FolderHandle& from, const QByteArray& name, const FolderHandle& into,
                  const QByteArray& target, const ClaimNote* note = nullptr);
// What a claim that a stop cut off between its two steps left under target of into: the empty
// file of the claim, removed (Removed). size and inode: those of name of from when it was noted.
// A target that holds that file, or anything but an empty file, stays (Kept); so does an empty one
// while name is gone and held nothing (the rename may have been made). Unlooked: a look or the
// removal failed, which says nothing of what lies there.
enum class ClaimLeft { Removed, Kept, Unlooked };
ClaimLeft removeStoppedClaim(const FolderHandle& from, const QByteArray& name, const FolderHandle& into,
                             const QByteArray& target, qint64 size, quint64 inode);
// A copy of the regular file name of from in a new hidden file of into, on the disk
// (for a rename that cannot cross file systems): its name, or nothing with why.
std::optional<QByteArray> copyIntoHidden(const FolderHandle& from, const QByteArray& name,
                                         const FolderHandle& into, FolderFileError& why);
// Renames over whatever holds target (the program's own file of an earlier step): 0, or the errno.
int renameOver(const FolderHandle& folder, const QByteArray& name, const QByteArray& target);
// The one scheme of the program's hidden names: ".autojob-" + kind + ".tmp" and six
// random letters. What a stopped write leaves is of the kind "new"; a taken job lies
// under one of the kind "taken".
QByteArray newHiddenName(const QByteArray& kind);
// The kind of a name of that scheme; empty for any other name.
QByteArray hiddenNameKind(const QByteArray& name);
inline constexpr char kTakenKind[] = "taken";
// A taken job's file while its last name goes (filed as a copy elsewhere): beside its hidden
// name, the one the start after a stop looks for, so that what it holds is judged, not lost.
inline constexpr char kAsideKind[] = "aside";
// The aside name of the taken job under hidden.
QByteArray asideName(const QByteArray& hidden);
// A name on its way out (removeAside), while what lies there is judged.
inline constexpr char kGoneKind[] = "gone";
// The running mark of one program, locked while that program lives.
inline constexpr char kMarkKind[] = "mark";
// For tests: called with the folder and the name right after a hidden file of the kind "new" is made.
extern std::function<void(const FolderHandle& folder, const QByteArray& name)> hiddenFileMadeHook;
// For tests: called before each call this layer makes on a name or a file (the
// call's kind: "open", "create", "rename-noreplace", "write", ...; the descriptor
// it is made at, AT_FDCWD for a path; the name or path, null for a descriptor
// alone). An errno it gives fails the call with it. Unset in the program.
extern std::function<int(const char* call, int fd, const char* name)> folderCallHook;
bool failedByHookCalled(const char* call, int fd, const char* name);
// For tests: the permission bits every look here shows for a regular file, as a file system
// without modes shows one set for all; -1 (the program): each file's own.
extern int shownFileModeForTests;
inline bool failedByHook(const char* call, int fd, const char* name = nullptr) {
    return folderCallHook && failedByHookCalled(call, fd, name);
}
// Writes all of bytes into fd: 0, or the errno (a full disk: ENOSPC).
int writeWhole(int fd, QByteArrayView bytes);
// A new hidden file of folder (of the kind "new"), open for writing: its name and descriptor.
std::optional<std::pair<QByteArray, int>> makeHiddenFile(const FolderHandle& folder, FolderFileError& why);
// The bytes in a new hidden file of folder (of the kind "new"), on the disk: its name.
std::optional<QByteArray> writeHiddenFile(const FolderHandle& folder, const QByteArray& bytes,
                                          FolderFileError& why);
// The bytes in a new hidden file of folder, on the disk, renamed over name (a name
// of this process's own): the file's descriptor, held locked, or -1 with why.
int writeHeldFile(const FolderHandle& folder, const QByteArray& name, const QByteArray& bytes,
                  FolderFileError& why);
// The bytes in a file made under name of folder where nothing held it (a hidden name of the program's
// own, named where a stop leaves it found before it is made), on the disk: its descriptor, held
// locked, or -1 with why (what was made of it removed).
int createHeldFile(const FolderHandle& folder, const QByteArray& name, const QByteArray& bytes,
                   FolderFileError& why);
// Numbered names tried for one new name before it is given up: " (10000)" is the last.
constexpr int kMaxNumberedNames = 10000;
// The longest name a folder takes, in bytes.
constexpr qsizetype kMaxNameBytes = 255;
// The candidates for a new name: stem + suffix, then stem + " (2)" + suffix and on.
QByteArray numberedName(const QByteArray& stem, int n, const QByteArray& suffix);
// Candidate n as a name of at most kMaxNameBytes with a suffix of suffixBytes
// still to come: prefix + stem + " (n)", the stem cut (at a character's start
// when it reads as UTF-8) where the whole would be too long.
QByteArray fittedName(const QByteArray& prefix, const QByteArray& stem, int n, qsizetype suffixBytes);
// The one way a new name is numbered: claim(n) for n = 1 .. last in turn, until
// it gives 0 (claimed) or an errno other than EEXIST (given up). The number
// claimed, or nothing with why.
std::optional<int> claimNumbered(int last, const std::function<int(int n)>& claim, FolderFileError& why);
// Gives the hidden file of folder the first fitted numbered name of stem and suffix
// up to last that nobody holds (a dangling link holds its name too), never replacing
// what comes meanwhile: the name, or nothing with why (the hidden file then stays as it is).
std::optional<QByteArray> nameHiddenFile(const FolderHandle& folder, const QByteArray& hidden,
                                         const QByteArray& stem, const QByteArray& suffix,
                                         FolderFileError& why, int last = kMaxNumberedNames,
                                         const ClaimNote* note = nullptr);
// Claims a new name for bytes in folder, as nameHiddenFile does for a hidden file of them.
std::optional<QByteArray> placeNewFile(const FolderHandle& folder, const QByteArray& stem,
                                       const QByteArray& suffix, const QByteArray& bytes,
                                       FolderFileError& why, int last = kMaxNumberedNames,
                                       const ClaimNote* note = nullptr);
// Writes bytes over the file held open as held, from at on, while name of folder still holds it,
// and syncs it: within the file's size no new room is needed. 0, or the errno.
int overwriteHeld(const FolderHandle& folder, const QByteArray& name, int held, qint64 at,
                  QByteArrayView bytes);
// How a name went by removeAside: the file meant lay there and is gone; another lay there and
// stays; nothing lay there; or a look, the rename or the removal failed, which says nothing.
enum class NameRemoved { Removed, Other, Nothing, Unlooked };
// The one way a name of a folder others write goes: renamed aside to a hidden name of the program's
// own (never replacing anything), judged there by meant (what lies there now), and removed only
// when it is the file meant. Anything else goes back under name, or, where name was taken
// meanwhile, under the first free name of its stem, as a new file would. A hidden name of the
// program's own is judged where it lies.
NameRemoved removeAside(const FolderHandle& folder, const QByteArray& name,
                        const std::function<bool(const struct stat&)>& meant);
// Removes name when it holds a regular file (by removeAside); a link or anything else stays.
bool removeFolderFile(const FolderHandle& folder, const QByteArray& name);
// Removes name of folder only while it holds the regular file of inode (by removeAside): a file
// another writer puts under name meanwhile is never the one removed. True when it held that file.
bool removeNameOf(const FolderHandle& folder, const QByteArray& name, quint64 inode);
bool removeFolderFile(const QString& path);
// Hidden files that a stopped write left behind in folder, and in those of its
// subfolders subs that are there (never through a link): every kind but a taken
// job (also aside) and a running mark, and none that a live program holds open (makeHiddenFile
// locks what it makes).
void removeStaleHiddenFiles(const QString& folder, std::initializer_list<const char*> subs = {});

// Takes the file name of folder for this process alone by one plain rename to
// hidden, a name reserved first (O_EXCL, an empty file of no permissions: see
// isTakePlaceholder) so that the rename can only replace that empty file of ours: of two takers exactly one
// wins, on every POSIX file system. The file taken is then held open and locked (flock) until the descriptor
// is closed. The descriptor, or -1 with why; taken then says whether the file lies under hidden (another
// holds it locked, by flock or a POSIX lock: EWOULDBLOCK, or it is no regular file) or still where it was
// (ENOENT: another took it first; or the rename's refusal).
int takeFolderFile(const FolderHandle& folder, const QByteArray& name, const QByteArray& hidden,
                   FolderFileError& why, bool& taken);
// What a take stopped before its rename leaves under the hidden name: an empty file of no
// permissions. A file system without modes (exFAT, vfat) shows none such: there the mark
// decides, as the name the take was for still holding another file (the rename never came).
bool isTakePlaceholder(const struct stat& st, bool nameStillHeld = false);
// The taken file hidden of folder, held open and locked for this process: -1 with
// why EWOULDBLOCK while a live taker holds it (its lock goes with its process).
int holdTakenFile(const FolderHandle& folder, const QByteArray& hidden, FolderFileError& why);
// Another holds a POSIX lock (fcntl, lockf) on the open file fd: a producer that still writes it.
bool lockedByOther(int fd);
// The job file name of folder held as holdTakenFile holds it; -1 with why EWOULDBLOCK too while
// another holds a POSIX lock on it.
int holdJobFile(const FolderHandle& folder, const QByteArray& name, FolderFileError& why);

} // namespace platform
