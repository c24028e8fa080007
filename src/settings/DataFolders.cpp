/*
 * Builds the user's folder tree, fills it from the program folder and can later put factory files
 * back. CreateDefaultFolders settles the Dir paths, creates what is missing, then hands a list of
 * template copies to a background task. That task is held in one function-local future, which
 * waitForFactoryCopies drains before the copies are relied on or a new batch begins. Settings
 * files take another path: they are copied at once, only where missing, and the first write
 * failure stays in a second static for firstStartCopyFailure. The reset asks about each part
 * separately.
 */
#include "settings/DataFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <future>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Folders.h"
#include "platform/NamedFiles.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTexts.h"

namespace {

// The user's copy of a program file replaces the one there ("replace existing"). Made
// beside the window's building: only a file is replaced, so that nothing waits at a FIFO.
void copyReplacing(const QString& source, const QString& target) {
    // QFileInfo follows links, so a link to a folder also stops here, while a link to nothing
    // counts as absent and goes on to the copy.
    const QFileInfo there(target);
    if (there.exists() && !there.isFile()) return;
    platform::copyNamedFile(source, target, platform::limits::kPlateFile, platform::Naming::Replace);
}

// The templates' copies of the first start, made beside the window's building.
std::optional<platform::FileWriteResult>& settingsCopyFailure() {
    static std::optional<platform::FileWriteResult> failure;
    return failure;
}

// Returned by reference because CreateDefaultFolders assigns a new task into it and
// waitForFactoryCopies empties it.
std::future<void>& templateCopies() {
    static std::future<void> copies; // its end waits for the copies at the program's end
    return copies;
}

QString programSubfolder(const QString& program, const QString& name) {
    return platform::findFileNoCase(program, name);
}

} // namespace

QString GetUserDataFolder() {
    // The platform's user data folder is this root plus the program folder's name.
    const QString folder = platform::userDataFolder();
    // path() drops the last component: "/home/u/.local/share/App" gives "/home/u/.local/share". An
    // empty folder is passed on as empty, since path() would turn it into ".".
    return folder.isEmpty() ? QString() : QFileInfo(folder).path();
}

QString GetDocumentsFolder() {
    return platform::documentsFolder();
}

namespace settings {

platform::FileWriteResult copyWhenMissing(const QString& fromFolder, const QString& name,
                                          const QString& toFolder) {
    // The lookup ignores case, so a copy the user already has under another spelling counts as
    // present and no second one is made beside it.
    const QString target = platform::findFileNoCase(toFolder, name);
    const QFileInfo there(target);
    // A link counts by what it leads to: one to a file, a FIFO or a folder is kept as it is.
    if (there.exists()) return {};
    const QString source = platform::findFileNoCase(fromFolder, name);
    // The isFile test comes before the read, so a folder or FIFO under the factory name is never
    // opened.
    const std::optional<QByteArray> bytes =
        QFileInfo(source).isFile() ? platform::readNamedFile(source, platform::limits::kPlateFile)
                                   : std::nullopt;
    // A source that is absent or cannot be read ends like "nothing to copy"; only a failed write
    // reaches the caller as a failure.
    if (!bytes) return {};
    // A link to nothing yet (as a dotfile manager leaves it) is written through, where it leads;
    // a plain name is claimed new, so that a copy made meanwhile is never replaced.
    const platform::FileWriteResult written = platform::writeFileDurably(
        target, *bytes, there.isSymLink() ? platform::Naming::Replace : platform::Naming::NewOnly);
    // The mode is set explicitly (0644) rather than taken from the source, so a read-only factory
    // file still gives a copy its owner can change.
    if (written)
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return written;
}

void copySettingsWhenMissing(const QString& fromFolder, const QString& toFolder, const QStringList& names) {
    // Cleared first, so a failure of an earlier call cannot be taken for one of this call.
    settingsCopyFailure().reset();
    // A failure does not end the loop. If the second and third of three names fail, the third is
    // still tried but the second one's result is kept.
    for (const QString& name : names)
        if (const platform::FileWriteResult copied = copyWhenMissing(fromFolder, name, toFolder);
            !copied && !settingsCopyFailure())
            settingsCopyFailure() = copied;
}

const std::optional<platform::FileWriteResult>& firstStartCopyFailure() {
    return settingsCopyFailure();
}

} // namespace settings

void TProgramOption::CreateDefaultFolders() {
    const QString program = ProgramFolder();
    // Only a warning: the folders are still worked out and created below from whatever
    // DocumentsDataFolder and UserDataFolder return.
    if (paths_.UserDataRoot.isEmpty() || paths_.DocumentsFolder.isEmpty())
        platform::prompts().message(settings::text(settings::TextNoUserFolder),
                                    settings::text(settings::TextFolderCaption),
                                    platform::PromptIcon::Warning, platform::PromptButtons::Ok);
    const QString documents = DocumentsDataFolder();
    const QString user = UserDataFolder();
    // mkpath makes all missing levels of the two roots; the subfolders below are made with mkdir,
    // which needs the parent to exist.
    QDir().mkpath(documents);
    QDir().mkpath(user);

    DirProgram = program;
    DirGlyphs = programSubfolder(program, QStringLiteral("GLYPHS"));
    DirJobs = documents + QStringLiteral("/JOBS");
    DirLayouts = documents + QStringLiteral("/LAYOUTS");
    DirText = documents + QStringLiteral("/TEXT");
    DirGraphic = programSubfolder(program, QStringLiteral("GRAPHICS"));
    DirSend = user + QStringLiteral("/Temp");
    DirSymbol = programSubfolder(program, QStringLiteral("SYMBOLS"));
    DirTemplate = documents + QStringLiteral("/TEMPLATE");
    DirAutoJob = documents + QStringLiteral("/AUTOJOB");
    DirGlobalCounter = documents + QStringLiteral("/GLOBALCOUNTER");

    const QString projects = documents + QStringLiteral("/Projekte");
    const QString projectTemplates = projects + QStringLiteral("/Template");
    // The order matters because mkdir makes one level only: DirGlobalCounter stands before its
    // "Printed", and projects before projectTemplates.
    for (const QString& dir :
         {DirJobs, DirLayouts, DirGraphic, DirText, DirSymbol, DirTemplate, DirAutoJob, DirGlobalCounter,
          DirGlobalCounter + QStringLiteral("/Printed"), DirSend,
          programSubfolder(program, QStringLiteral("MARKER")), projects, projectTemplates})
        if (!QFileInfo::exists(dir)) QDir().mkdir(dir);

    // Source and target are found here; nothing reads the copies while the
    // window is built, and each copy waits for the disk, so they are made meanwhile.
    std::vector<std::pair<QString, QString>> copies;
    // Queues a copy only when the program folder has the file. The target is split into folder and
    // name so that an existing "formular.ini" is found and replaced instead of gaining a twin
    // "Formular.ini". It must run after the folders above exist.
    auto plan = [&](const QString& relative, const QString& toFile) {
        const QString source = platform::findFileNoCase(program, relative);
        if (!QFileInfo(source).isFile()) return;
        const QFileInfo to(toFile);
        copies.emplace_back(source, platform::findFileNoCase(to.path(), to.fileName()));
    };
    for (const char* name : {"Formular.ini", "GHXTOOLS.ini", "XLS_Form.ini", "Formular_Bestellung.pdf"})
        plan(QLatin1String(name), projectTemplates + u'/' + QLatin1String(name));
    for (const char* name : {"DrawingTextValE.xlsx", "DrawingTextValM.xlsx", "Zeichnungsvorlage A3.wmf"})
        plan(QStringLiteral("System/") + QLatin1String(name), DirTemplate + u'/' + QLatin1String(name));
    // A batch still running from an earlier call is finished first; otherwise two tasks could
    // write the same targets at once.
    settings::waitForFactoryCopies();
    // The lambda owns the path list, as the task outlives this function. Being const, it is copied
    // into std::async, so the list is still whole for the fallback in the catch block.
    const auto copyAll = [copies = std::move(copies)] {
        for (const auto& [source, target] : copies)
            copyReplacing(source, target);
    };
    try {
        templateCopies() = std::async(std::launch::async, copyAll);
    } catch (const std::system_error&) {
        copyAll(); // no thread to be had: copied here
    }
}

namespace settings {

void waitForFactoryCopies() {
    std::future<void>& copies = templateCopies();
    // get() also rethrows what the task threw, and leaves the future invalid, so further calls
    // return at once.
    if (copies.valid()) copies.get();
}

void writeFirstStartToolbarPlace(core::IniFile& ini) {
    const QString s = QStringLiteral("TOOLBAR973");
    ini.writeString(s, QStringLiteral("DockedTo"), QStringLiteral("+"));
    ini.writeString(s, QStringLiteral("DockPos"), QStringLiteral("0"));
    ini.writeString(s, QStringLiteral("DockRow"), QStringLiteral("0"));
    ini.writeString(s, QStringLiteral("LastDock"), QString());
    ini.writeString(s, QStringLiteral("FloatTop"), QStringLiteral("300"));
    ini.writeString(s, QStringLiteral("FloatRight"), QStringLiteral("140"));
}

namespace {
// Anything but Yes, such as a dismissed question, counts as a refusal.
bool askReset(uint32_t question) {
    return platform::prompts().message(text(question), text(TextResetCaption), platform::PromptIcon::Question,
                                       platform::PromptButtons::YesNo) == platform::PromptResult::Yes;
}

void reportMissingFactoryFile(const QString& path) {
    platform::prompts().message(text(TextFactoryFileMissing) + u'\n' + QDir::toNativeSeparators(path),
                                text(TextResetCaption), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

// DirProgram is empty until CreateDefaultFolders has run; ProgramFolder() stands in until then.
QString programFolderOf(const TProgramOption& options) {
    return options.DirProgram.isEmpty() ? options.ProgramFolder() : options.DirProgram;
}
} // namespace

bool RestoreFactoryMaterial(const QString& programFolder) {
    const QString factory = platform::findFileNoCase(programFolder, QStringLiteral("Default/Material"));
    // Listed before anything is deleted. Only files directly in the folder are taken, hidden ones
    // included; subfolders are left out here and in the removal below.
    const QFileInfoList sources = QDir(factory).entryInfoList(QDir::Files | QDir::Hidden);
    // Without factory files the catalogue is kept rather than emptied.
    if (sources.isEmpty()) return false;
    const QString material = platform::findFileNoCase(programFolder, QStringLiteral("Material"));
    QDir().mkpath(material);
    // This also removes files the user added to the catalogue, not just those with a factory
    // counterpart.
    for (const QFileInfo& f : QDir(material).entryInfoList(QDir::Files | QDir::Hidden))
        QFile::remove(f.absoluteFilePath());
    for (const QFileInfo& f : sources) {
        const QString target = material + u'/' + f.fileName();
        // A file that could not be removed above is still there and keeps its content.
        if (!QFileInfo::exists(target))
            platform::copyNamedFile(f.absoluteFilePath(), target, platform::limits::kPlateFile,
                                    platform::Naming::NewOnly);
    }
    return true;
}

bool ResetToFactoryDefaults(TProgramOption& options, const ResetJobAccess& job) {
    if (!askReset(TextResetQuestion)) return false;
    // Asked before any file is restored, so the job can be saved first. Both callbacks are tested
    // because calling an empty std::function throws; without modified the question is not asked at
    // all.
    if (job.modified && job.modified() &&
        platform::prompts().message(text(TextSaveChangedJob), text(TextMessageCaption),
                                    platform::PromptIcon::Question,
                                    platform::PromptButtons::YesNo) == platform::PromptResult::Yes &&
        job.save)
        job.save();
    const QString program = programFolderOf(options);
    // The && chain restores only after a Yes and reports only when that restore returned false; a
    // No skips both. The material step below works the same way.
    if (askReset(TextResetProgramSettings) && !options.RestoreFactoryMainIni())
        reportMissingFactoryFile(program + u'/' + QStringLiteral("default_") + MainIniName);
    if (askReset(TextResetMaterial) && !RestoreFactoryMaterial(program))
        reportMissingFactoryFile(program + QStringLiteral("/Default/Material"));
    platform::prompts().message(text(TextResetRestart), text(TextResetCaption),
                                platform::PromptIcon::Information, platform::PromptButtons::Ok);
    // Reached after a Yes to the first question, even when both parts were then declined.
    return true;
}

} // namespace settings
