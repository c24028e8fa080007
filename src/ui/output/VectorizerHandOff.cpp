/*
 * Runs the outside vectorizer and imports the plot file it leaves behind. Vektorisieren first
 * clears old exchange files, then starts the program with the host window disabled and waits in
 * waitForProgram until it ends or the user cancels. Only then is the exchange path worked out and
 * the file handed to the host's importPlotFile. The path depends on the drive letter in the
 * vectorizer's own settings file, so it is read again at each use and not kept.
 */
#include "ui/output/VectorizerHandOff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "core/IniFile.h"
#include "language/LanguageText.h"
#include "platform/Folders.h"
#include "platform/ProgressService.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"

namespace ui {

namespace {

enum : uint32_t {
    kTextCaption = 51,
    kTextVectorizer = 268,
    kTextReading = 269,
    kTextNotStarted = 41141,
    kTextNoExchangeFile = 41142,
    kTextWaiting = 41143,
};

const QString kSection = QStringLiteral("Quorvel-Vector für Windows");

void showError(const QString& text) {
    platform::prompts().message(text, GetLanguageText(kTextCaption), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

// Accepts only an ASCII letter followed by a colon: "D:\Plates" gives d, while "/home/x", "D" or
// an empty string gives c.
QChar driveOf(const QString& lastDir) {
    if (lastDir.size() >= 2 && lastDir[0].isLetter() && lastDir[0].unicode() < 128 && lastDir[1] == u':')
        return lastDir[0].toLower();
    return u'c';
}

QString exchangeOnDrive(QChar drive) {
    return platform::nativePath(QString(drive) + QStringLiteral(":\\TMP\\QUORVEL.PLT"));
}

// The destructor enables the window again on each way out of the block, including the early
// returns for a failed start and a cancel.
class EnabledScope {
  public:
    explicit EnabledScope(VectorizerHost& host) : host_(host) { host_.setWindowEnabled(false); }
    ~EnabledScope() { host_.setWindowEnabled(true); }
    EnabledScope(const EnabledScope&) = delete;
    EnabledScope& operator=(const EnabledScope&) = delete;

  private:
    VectorizerHost& host_;
};

// The user works in the outside program for as long as needed: no time-out,
// but a Cancel. False when cancelled.
bool waitForProgram(QProcess& process) {
    platform::ProgressScope progress(GetLanguageText(kTextVectorizer), GetLanguageText(kTextWaiting), 0, 0,
                                     true);
    // A false result means either that 50 ms passed or that the process is no longer running. The
    // state check tells the two apart; without it the loop would go on after a process whose end
    // was already noticed while events were processed.
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning) break;
        QCoreApplication::processEvents();
        if (platform::progress().cancelled()) {
            process.kill();
            // The kill is only a request; waiting for up to 5 s gives the process time to end
            // before the QProcess is destroyed.
            process.waitForFinished(5000);
            return false;
        }
    }
    // True says only that the program has ended; its exit code is not looked at.
    return true;
}

} // namespace

QString vectorizerProgram(const QString& programFolder) {
    return platform::findFileNoCase(programFolder, QStringLiteral("VECTOR/QVVECTOR.EXE"));
}

QString vectorizerSettingsFile(const QString& programFolder) {
    return platform::findFileNoCase(programFolder, QStringLiteral("VECTOR/GRTWIN.INI"));
}

QString vectorizerExchangeFile(const QString& programFolder) {
    core::IniFile ini(vectorizerSettingsFile(programFolder));
    return exchangeOnDrive(driveOf(ini.readString(kSection, QStringLiteral("LastDir"), programFolder)));
}

// Runs before the program starts, so that an exchange file found afterwards comes from this run.
// All drive folders are cleared, as the user may move to another drive inside the vectorizer.
void PrepareVectorExchange(const QString& programFolder) {
    QDir().mkpath(QFileInfo(vectorizerExchangeFile(programFolder)).path());
    const QDir data(platform::userDataFolder());
    for (const QString& drive : data.entryList({QStringLiteral("drive_?")}, QDir::Dirs))
        QFile::remove(data.filePath(drive + QStringLiteral("/TMP/QUORVEL.PLT")));
}

VectorizerResult Vektorisieren(VectorizerHost& host, const QString& programFolder) {
    PrepareVectorExchange(programFolder);
    const QString program = vectorizerProgram(programFolder);
    {
        EnabledScope disabled(host);
        QProcess process;
        process.setProgram(program);
        process.setWorkingDirectory(QFileInfo(program).path());
        process.start();
        if (!process.waitForStarted()) {
            showError(GetLanguageText(kTextNotStarted).arg(program));
            return VectorizerResult::NotStarted;
        }
        if (!waitForProgram(process)) return VectorizerResult::Cancelled;
    }

    // Worked out only now, because the program may have written a new LastDir while it ran.
    const QString exchange = vectorizerExchangeFile(programFolder);
    if (!QFile::exists(exchange)) {
        showError(GetLanguageText(kTextNoExchangeFile).arg(exchange));
        return VectorizerResult::NoExchangeFile;
    }
    // The former value is put back afterwards, not 0, so that an operation already marked as busy
    // stays marked.
    const uint8_t busy = OutputBusy;
    OutputBusy = 1;
    host.setWaitCursor(true);
    bool ok = false;
    {
        platform::ProgressScope progress(GetLanguageText(kTextVectorizer), GetLanguageText(kTextReading), 0,
                                         0, false);
        ok = host.importPlotFile(exchange);
    }
    host.setWaitCursor(false);
    OutputBusy = busy;
    return ok ? VectorizerResult::Imported : VectorizerResult::ImportFailed;
}

} // namespace ui
