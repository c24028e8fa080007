#pragma once
// The calls a run made on names, as the preloaded shim recorded them, and the
// rules they are judged by. In the watched folder (the one the scenario of the
// call named): every open and every look at a name follows no link, every open
// waits at nothing, no unnamed file is made, no rename replaces a name but the
// program's own files it writes anew by design, no name is removed but the
// program's own hidden files and the names of files it has just filed under
// another, no link or folder is made but the program's own, and no library
// lists it behind the folder layer's back. Anywhere, nothing is opened in a
// way that waits unless it is a regular file.
#include <QByteArray>
#include <QString>
#include <vector>

namespace calltest {

struct Call {
    QByteArray call;  // open, openat64, fopen, renameat2, statx, unlinkat, opendir, sys_renameat2, ...
    qint64 flags = 0; // open flags, the rename, link or removal flags, AT_SYMLINK_NOFOLLOW of a look
    char kind = '-';  // what lay under the (second) name: f d p c b s l, or - for nothing; e: an empty
                      // regular file a removal found
    QString path;     // the name, made absolute
    QString second;   // a rename's or link's target
    QString line;     // the line as recorded
    qint64 process = 0;
    QString caller;              // the file of the code that made the call: the program's, or a library's
    QString watched;             // the watched folder the call's scenario named (empty: none)
    QString scenario;            // the test the call was made in
    std::vector<quint64> frames; // the innermost frames in the test binary's own code, as file offsets
};

// Whose code a call came from, by the functions of the test binary on its stack: a test's
// (its body, its fixture, the test support: a producer of the folder, its own looks) or the
// program's. The innermost of the frames that is no library template decides; a call whose
// frames are all such templates, or unknown, is the program's.
class CodeOwners {
  public:
    // The functions of the binary at program (its symbol table); test sources are
    // those of the folder tests.
    CodeOwners(const QString& program, const QString& tests);
    bool madeByTheTest(const Call& call) const;
    // Whether a function of the program whose name starts so is on the call's recorded stack.
    bool madeWithin(const Call& call, const QString& function) const;
    bool loaded() const { return !functions_.empty(); }

  private:
    enum class Owner { Test, Program, Neither };
    struct Function {
        quint64 start = 0, end = 0;
        Owner owner = Owner::Program;
        QString name;
    };
    const Function* functionAt(quint64 at) const;
    std::vector<Function> functions_;
};

struct Fault {
    QString rule;
    Call call;
};

// The calls of the log, each with the scenario and the watched folder its process
// named last, and the watched folder named last (empty when none was).
std::vector<Call> readCallLog(const QString& logPath, QString* watched = nullptr);
// The program's calls judged (every call, without owners).
std::vector<Fault> judgeCalls(const std::vector<Call>& calls, const CodeOwners* owners = nullptr);

extern const QString kFollowsInFolder;
extern const QString kWaitsInFolder;
extern const QString kReplacesInFolder;
extern const QString kWaitsAtNoFile;
extern const QString kLooksThroughLinkInFolder;
extern const QString kUnnamedInFolder;
extern const QString kRemovesInFolder;
extern const QString kLinksInFolder;
extern const QString kMakesFolderInFolder;
extern const QString kListsInFolder;

// The program's own files in the watched folder that it writes anew (a rename over
// the name) by design, one by one. Only a hidden file of the program's one scheme is
// ever removed: every other name goes by a rename aside to one first.
struct OwnFile {
    const char* name;
    bool replacedByDesign;
};
const std::vector<OwnFile>& ownFiles();
// The routes that write anew, by design, a job file of the folder that the user named:
// a rename over it from the program's own hidden file is theirs (known by their function).
const std::vector<const char*>& routesWritingTheUsersFile();

} // namespace calltest
