#include "CallLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fcntl.h>

#include "platform/FolderFiles.h"

namespace calltest {

const QString kFollowsInFolder = QStringLiteral("an open in the watched folder that follows a link");
const QString kWaitsInFolder = QStringLiteral("an open in the watched folder that may wait");
const QString kReplacesInFolder = QStringLiteral("a rename that may replace a name in the watched folder");
const QString kWaitsAtNoFile = QStringLiteral("an open that may wait, of what is no regular file");
const QString kLooksThroughLinkInFolder =
    QStringLiteral("a look at a name in the watched folder that follows a link");
const QString kUnnamedInFolder = QStringLiteral("an unnamed file made in the watched folder");
const QString kRemovesInFolder =
    QStringLiteral("a name removed from the watched folder that is not a hidden name of the program's own");
const QString kLinksInFolder =
    QStringLiteral("a link made in the watched folder to what is not the program's own hidden file");
const QString kMakesFolderInFolder =
    QStringLiteral("a folder made in the watched folder that is not its own");
const QString kListsInFolder =
    QStringLiteral("a listing of the watched folder made outside its folder layer");

const std::vector<OwnFile>& ownFiles() {
    // Kept in one place: the names a change of the folder's marks changes here.
    static const std::vector<OwnFile> files{
        {".autojob-running", false}, // an older program's shared running mark: read, never written
        {".autojob-unfiled", true},  // the list of jobs kept unfiled
        {".autojob-lock", false},    // the folder's lock: made once, never replaced
    };
    return files;
}

const std::vector<const char*>& routesWritingTheUsersFile() {
    static const std::vector<const char*> routes{
        "labels::AutoJobManualLogic::PrintManualText", // the standard job, rewritten in place
        "labels::JobEditorLogic::askAndWrite",         // Save and Print of the job editor, to the name chosen
    };
    return routes;
}

namespace {

QString unescaped(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char c = field[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += field[i];
        }
    }
    return QDir::cleanPath(QFile::decodeName(out));
}

bool isListing(const QByteArray& call) {
    return call == "opendir" || call == "fdopendir" || call == "scandir";
}

bool isOpen(const QByteArray& call) {
    return (call.contains("open") && !isListing(call)) || call.startsWith("creat");
}

bool isRename(const QByteArray& call) {
    return call.contains("rename");
}

bool isSymlink(const QByteArray& call) {
    return call.startsWith("symlink");
}

bool isLink(const QByteArray& call) {
    return call.contains("link") && !call.contains("unlink") && !isSymlink(call);
}

bool isRemoval(const QByteArray& call) {
    return call.contains("unlink") || call == "remove" || call.contains("rmdir");
}

bool isFolderMade(const QByteArray& call) {
    return call.contains("mkdir");
}

bool isLook(const QByteArray& call) {
    return call.contains("stat") || call.contains("access");
}

QString fileName(const QString& path) {
    return path.section(u'/', -1);
}

bool hiddenOfTheProgram(const QString& path) {
    return !platform::hiddenNameKind(QFile::encodeName(fileName(path))).isEmpty();
}

const OwnFile* ownFile(const QString& path, const QString& watched) {
    // The marks lie in the watched folder itself, never in its filing folders.
    if (path.section(u'/', 0, -2) != watched) return nullptr;
    for (const OwnFile& own : ownFiles())
        if (fileName(path) == QLatin1String(own.name)) return &own;
    return nullptr;
}

// The program's own code is in the test binary; a library's name starts so.
bool madeByALibrary(const Call& c) {
    return c.caller.startsWith(QLatin1String("lib"));
}

} // namespace

std::vector<Call> readCallLog(const QString& logPath, QString* watched) {
    std::vector<Call> calls;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly)) return calls;
    // Each process names its own scenarios; a test run may start others that record too.
    QHash<qint64, std::pair<QString, QString>> scenarioOf;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 5) continue;
        Call c;
        c.call = fields[0];
        c.flags = fields[1].toLongLong(nullptr, 16);
        c.kind = fields[2].isEmpty() ? '-' : fields[2][0];
        c.path = fields[3].isEmpty() ? QString() : unescaped(fields[3]);
        c.second = fields[4].isEmpty() ? QString() : unescaped(fields[4]);
        c.process = fields.size() > 5 ? fields[5].toLongLong() : 0;
        c.caller = fields.size() > 6 ? QString::fromLocal8Bit(fields[6]) : QString();
        if (fields.size() > 7)
            for (const QByteArray& frame : fields[7].split(','))
                if (!frame.isEmpty()) c.frames.push_back(frame.toULongLong(nullptr, 16));
        c.line = QString::fromLocal8Bit(line);
        if (c.call == "watched" || c.call == "scenario") {
            const QString name = c.call == "scenario" ? QString::fromUtf8(fields[4]) : QString();
            scenarioOf[c.process] = {c.path, name};
            if (watched && !c.path.isEmpty()) *watched = c.path;
            continue;
        }
        auto scenario = scenarioOf.constFind(c.process);
        // A child the program or a test forked (a case run in a process of its own) goes on in its
        // parent's scenario until it names one.
        const qint64 parent = fields.size() > 8 ? fields[8].toLongLong() : 0;
        if (scenario == scenarioOf.constEnd() && parent != 0 && scenarioOf.contains(parent))
            scenario = scenarioOf.insert(c.process, scenarioOf.value(parent));
        if (scenario != scenarioOf.constEnd()) {
            c.watched = scenario->first;
            c.scenario = scenario->second;
        }
        calls.push_back(std::move(c));
    }
    return calls;
}

CodeOwners::CodeOwners(const QString& program, const QString& tests) {
    QSet<QString> testSources;
    for (QDirIterator it(tests, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        testSources << QFileInfo(it.next()).fileName();
    // What a test plants into a route of the program runs as that route's code.
    testSources.remove(QStringLiteral("PlantedBypasses.cpp"));
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-sW"), program});
    if (!readelf.waitForFinished(60000)) return;
    // Test code: a test's body, its fixture, the test support, the test framework.
    static const QRegularExpression testNames(
        QStringLiteral("_Test::|\\b(autojobtest|testsupport|machinetest|calltest|testing)::"));
    // Templates of the libraries, instantiated in the binary: their caller decides.
    static const QRegularExpression libraryNames(
        QStringLiteral("^([\\w:]+\\s+)?(std|__gnu_cxx|QtPrivate|Q[A-Z]\\w*(<.*?>)?)::"));
    QString file;
    bool fileIsTest = false;
    for (const QByteArray& line : readelf.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // Num: Value Size Type Bind Vis Ndx Name
        if (f.size() < 8 || !f[0].endsWith(':')) continue;
        if (f[3] == "FILE") {
            file = QFile::decodeName(f[7]).section(u'/', -1);
            fileIsTest = testSources.contains(file);
            continue;
        }
        if (f[3] != "FUNC" || f[6] == "UND") continue;
        Function fn;
        fn.start = f[1].toULongLong(nullptr, 16);
        fn.end = fn.start + std::max<quint64>(1, f[2].toULongLong(nullptr, 0));
        const QByteArray mangled = f[7].split('@').front();
        int status = 0;
        char* plain = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
        const QString name = QString::fromLatin1(plain && status == 0 ? QByteArray(plain) : mangled);
        std::free(plain);
        fn.name = name;
        // A local function belongs to the file before it; a global one is known by its name.
        const bool local = f[4] == "LOCAL";
        if ((local && fileIsTest) || testNames.match(name).hasMatch())
            fn.owner = Owner::Test;
        else if (libraryNames.match(name).hasMatch())
            fn.owner = Owner::Neither;
        functions_.push_back(fn);
    }
    std::sort(functions_.begin(), functions_.end(),
              [](const Function& a, const Function& b) { return a.start < b.start; });
}

const CodeOwners::Function* CodeOwners::functionAt(quint64 at) const {
    auto next = std::upper_bound(functions_.begin(), functions_.end(), at,
                                 [](quint64 value, const Function& fn) { return value < fn.start; });
    if (next == functions_.begin()) return nullptr;
    const Function& fn = *std::prev(next);
    return at < fn.end ? &fn : nullptr;
}

bool CodeOwners::madeByTheTest(const Call& call) const {
    for (const quint64 at : call.frames) {
        const Function* fn = functionAt(at);
        if (!fn || fn->owner == Owner::Neither) continue;
        return fn->owner == Owner::Test;
    }
    return false;
}

bool CodeOwners::madeWithin(const Call& call, const QString& function) const {
    return std::any_of(call.frames.begin(), call.frames.end(), [&](quint64 at) {
        const Function* fn = functionAt(at);
        return fn && fn->owner == Owner::Program && fn->name.startsWith(function);
    });
}

std::vector<Fault> judgeCalls(const std::vector<Call>& calls, const CodeOwners* owners) {
    std::vector<Fault> faults;
    // What the program made in the folder in each scenario: the names it claimed (its own files
    // of an earlier step, written anew under their names).
    QHash<QString, QSet<QString>> claimed;
    // The names the program made itself with O_EXCL in this run: only such a name is its own to replace.
    QHash<QString, QSet<QString>> madeExclusively;
    for (const Call& c : calls) {
        // What a test does as a producer of the folder, or to look at what the program did, is its own.
        if (owners && owners->madeByTheTest(c)) continue;
        const QString& watched = c.watched;
        const auto inside = [&watched](const QString& path) {
            return !watched.isEmpty() && path.startsWith(watched + u'/');
        };
        const auto atOrInside = [&](const QString& path) {
            return !watched.isEmpty() && (path == watched || inside(path));
        };
        const QString key = QString::number(c.process) + u' ' + c.scenario;
        const auto fault = [&](const QString& rule) { faults.push_back({rule, c}); };
        if (isListing(c.call)) {
            // The folder layer lists and then looks at each name without following it.
            if (atOrInside(c.path) && madeByALibrary(c)) fault(kListsInFolder);
        } else if (isOpen(c.call)) {
            // A folder or a path open waits at nothing; O_DIRECTORY refuses a FIFO before opening it.
            const bool cannotWait = c.flags & (O_NONBLOCK | O_DIRECTORY | O_PATH);
            if (inside(c.path) && !(c.flags & O_NOFOLLOW)) fault(kFollowsInFolder);
            if (inside(c.path) && !cannotWait) fault(kWaitsInFolder);
            // A file without a name is named later by a link no rule of the folder sees made.
            if (atOrInside(c.path) && (c.flags & O_TMPFILE) == O_TMPFILE) fault(kUnnamedInFolder);
            // The null device answers at once, as a file would.
            const bool noFile = c.kind != 'f' && c.kind != '-' && c.kind != 'd' && c.kind != 'l' &&
                                c.path != QLatin1String("/dev/null");
            if (noFile && !cannotWait) fault(kWaitsAtNoFile);
            if (inside(c.path) && (c.flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL))
                madeExclusively[key] << c.path;
        } else if (isLook(c.call)) {
            if (inside(c.path) && !(c.flags & AT_SYMLINK_NOFOLLOW)) fault(kLooksThroughLinkInFolder);
        } else if (isRename(c.call)) {
            const bool replaces = !(c.flags & RENAME_NOREPLACE);
            // A claim without the no-replace rename: a file (the program's own, or a job it files
            // from its name) onto the empty file it made under the name just before (O_EXCL).
            const bool claim = madeExclusively[key].contains(c.second);
            if (inside(c.second) && (!replaces || claim)) claimed[key] << c.second;
            if (inside(c.second) && replaces) {
                // Written anew by design: a mark of the program's, or its own file of an earlier
                // step (a name it claimed in this run), each from a hidden file of its own.
                const OwnFile* own = ownFile(c.second, watched);
                const bool usersFile =
                    owners && std::any_of(routesWritingTheUsersFile().begin(),
                                          routesWritingTheUsersFile().end(), [&](const char* route) {
                                              return owners->madeWithin(c, QLatin1String(route));
                                          });
                const QByteArray kind = platform::hiddenNameKind(QFile::encodeName(fileName(c.second)));
                // The take, or a name going aside to be judged: a name onto a hidden reservation the
                // program made just before.
                const bool take = !kind.isEmpty() && madeExclusively[key].contains(c.second);
                // A program's own running mark, written anew from a hidden file at each step.
                const bool mark = kind == platform::kMarkKind && hiddenOfTheProgram(c.path);
                const bool byDesign =
                    take || mark || claim ||
                    (hiddenOfTheProgram(c.path) &&
                     ((own && own->replacedByDesign) || claimed[key].contains(c.second) || usersFile));
                if (!byDesign) fault(kReplacesInFolder);
            }
        } else if (isSymlink(c.call)) {
            if (inside(c.second)) fault(kLinksInFolder);
        } else if (isLink(c.call)) {
            if (inside(c.second)) {
                if (!hiddenOfTheProgram(c.path)) fault(kLinksInFolder);
                claimed[key] << c.second;
            }
        } else if (isRemoval(c.call)) {
            // Any other name goes aside to a hidden one first, judged there: whatever its
            // caller, a removal by the name itself is never sure of what it removes. Where no
            // rename can be made at all, a claim's own empty file made in this run goes where it lies.
            const bool ownEmpty = c.kind == 'e' && madeExclusively[key].contains(c.path);
            if (inside(c.path) && !hiddenOfTheProgram(c.path) && !ownEmpty) fault(kRemovesInFolder);
        } else if (isFolderMade(c.call)) {
            const bool filingFolder =
                c.path == watched + QLatin1String("/Printed") || c.path == watched + QLatin1String("/Error");
            if (inside(c.path) && !filingFolder) fault(kMakesFolderInFolder);
        }
    }
    return faults;
}

} // namespace calltest
