/*
 * Gives a fuzzing process one private folder tree and points the environment, the program folder
 * and the prompt service at it. The first enterSandbox call does the whole set-up and keeps the
 * result in a State on the heap, which the folder getters, writeInput and InputScope then read.
 * Each of these enters the sandbox itself, so a caller need not do it first. An InputScope
 * brackets one input and resets what the process would otherwise carry over to the next.
 */
#include "Sandbox.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/Folders.h"
#include "platform/FontFace.h"
#include "platform/FontResolver.h"
#include "platform/PromptService.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/TTFToVectorConverter.h"
#include "settings/PasswordHash.h"
#include "texttable/LowerRoomLinks.h"

namespace fuzzsupport {

namespace {

// Cancels whatever is asked; where a question has no Cancel, the answer that
// changes nothing (No, Abort, or the only button).
class CancellingPrompts : public platform::ScriptedPromptService {
  public:
    platform::PromptResult message(const QString& text, const QString& caption, platform::PromptIcon icon,
                                   platform::PromptButtons buttons) override {
        using B = platform::PromptButtons;
        using R = platform::PromptResult;
        R r = R::Cancel;
        if (buttons == B::Ok) r = R::Ok;
        if (buttons == B::YesNo) r = R::No;
        if (buttons == B::AbortRetryIgnore) r = R::Abort;
        // The answer has to be in place before the base class handles the message, since the base
        // call's result is what the caller gets.
        answer(r);
        return ScriptedPromptService::message(text, caption, icon, buttons);
    }
};

struct State {
    QString folder;
    QString program;
    // Not owned: the installed prompt service holds the object, so the pointer is good only while
    // that service stays installed.
    CancellingPrompts* prompts = nullptr;
};

// Null until the first enterSandbox and not deleted afterwards, because removeSandbox still reads
// it at exit.
State* state = nullptr;

void removeSandbox() {
    if (state && !state->folder.isEmpty()) QDir(state->folder).removeRecursively();
}

// Takes hidden files and empty folders along. With from = /a, the file /a/x/y.txt lands in to +
// /x/y.txt.
void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

// The environment variable wins over the path set at compile time; an empty variable counts as
// unset.
QString programFolderSource() {
    const QByteArray fromEnv = qgetenv("QV_FUZZ_PROGRAM_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(QV_PROGRAM_DIR) : QString::fromLocal8Bit(fromEnv);
}

} // namespace

void enterSandbox() {
    if (state) return;
    state = new State;
    QByteArray base = qgetenv("TMPDIR");
    if (base.isEmpty()) base = "/tmp";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    QByteArray pattern = base + "/quorvel-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) fail("cannot make the sandbox folder");
    const QString h = QString::fromLocal8Bit(pattern);
    state->folder = h;
    // Exit handlers run on a normal exit but not after std::abort, so a run stopped by fail leaves
    // its folder behind.
    std::atexit(removeSandbox);
    for (const char* sub : {"/.local/share", "/.config", "/.cache", "/Documents", "/input", "/runtime"})
        QDir().mkpath(h + QLatin1String(sub));
    QFile::setPermissions(h + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The variables must be set before the QApplication below is made, since it chooses its
    // platform plugin from them.
    qputenv("HOME", h.toUtf8());
    qputenv("XDG_DATA_HOME", (h + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (h + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (h + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (h + QStringLiteral("/Documents")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (h + QStringLiteral("/runtime")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    // The replay test brings its own application object.
    if (!QCoreApplication::instance()) {
        // QApplication keeps using argc and argv for as long as it lives, so they must outlast
        // this call.
        static int argc = 1;
        static char name[] = "quorvel-fuzz";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    texttable::connectLowerRooms(); // as the program does at start

    state->program = h + QStringLiteral("/Quorvel");
    copyFolder(programFolderSource(), state->program);
    platform::setProgramFolder(state->program);
    // Hashes stay real; a full-strength hash per input would stall the run.
    settings::setPasswordHashIterations(1000);

    auto prompts = std::make_unique<CancellingPrompts>();
    state->prompts = prompts.get();
    platform::setPromptService(std::move(prompts));
}

QString sandboxFolder() {
    enterSandbox();
    return state->folder;
}

QString programFolderCopy() {
    enterSandbox();
    return state->program;
}

QString writeInput(const QString& name, const QByteArray& data) {
    // Only the input folder itself is made, so name has to be a plain file name; an earlier file
    // of that name is replaced.
    const QString path = sandboxFolder() + QStringLiteral("/input/") + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        fail("cannot write the input file");
    return path;
}

InputScope::InputScope() {
    enterSandbox();
    state->prompts->clear();
}

// Locals declared after the scope are destroyed before this runs, so a target should declare its
// InputScope first: what those locals put into the caches is then emptied too.
InputScope::~InputScope() {
    state->prompts->clear();
    platform::clearFontFaceCache();
    platform::clearFontResolverCache();
    render::clearTrueTypeGlyphCache();
    render::resetEngravingFontCache();
    render::resetReportedFontProblems();
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzzsupport
