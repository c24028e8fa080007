#include "machine/SpoolHandOff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>

#include "core/BinaryStream.h"
#include "core/CodePage.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "machine/OutputUi.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"

namespace machine {

namespace {

constexpr int kControlRecordSize = 284;
constexpr int kMostSuffix = 999;
// Room for the suffix and ".PLT" in the record's 255-byte name.
constexpr int kLongestBase = 240;
constexpr uint32_t kTextIncomplete = 42000;

void message(const QString& text, platform::PromptIcon icon = platform::PromptIcon::None) {
    platform::prompts().message(text, GetLanguageText(51), icon, platform::PromptButtons::Ok);
}

bool pairExists(const QString& folder, const QString& name) {
    // Either file of a pair still queued, in any case of its suffix.
    for (const QString& suffix : {QStringLiteral(".CTL"), QStringLiteral(".PLT")}) {
        const QString wanted = name + suffix;
        if (QFileInfo::exists(folder + u'/' + wanted)) return true;
        if (QFileInfo::exists(platform::findFileNoCase(folder, wanted))) return true;
    }
    return false;
}

// The arguments of a running process, from /proc.
QStringList processArguments(const QString& pid) {
    QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList args;
    for (const QByteArray& a : f.readAll().split('\0'))
        if (!a.isEmpty()) args << QString::fromLocal8Bit(a);
    return args;
}

} // namespace

QByteArray SpoolControlRecord(const QString& plotFileName, int32_t port, int32_t copies, int32_t plotSize) {
    core::BinaryWriter w(kControlRecordSize);
    w.writeShortStringBytes(core::encode8Bit(plotFileName).left(255), 256);
    w.writeInt32(port);
    w.writeInt32(copies);
    w.writeInt32(0);
    w.writeUInt8(0);
    w.writeBytes(QByteArray(3, '\0'));
    w.writeInt32(plotSize);
    w.writeInt32(0);
    w.writeUInt8(0);
    w.writeBytes(QByteArray(3, '\0'));
    return w.take();
}

QString SpoolBaseName(const QString& jobFileName) {
    QString name = jobFileName;
    // A folder may be written with either separator, or a drive.
    const qsizetype cut = std::max({name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'), name.lastIndexOf(u':')});
    name = name.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    // The control record names the plot file in the 8-bit code page: the name
    // on disk must read the same there.
    for (QChar& c : name)
        if (core::decode8Bit(core::encode8Bit(QString(c))) != QString(c) || c == u'?' || c == u'*') c = u'_';
    name.truncate(kLongestBase);
    return name.isEmpty() ? QStringLiteral("Spool") : name;
}

SpoolHandOff::SpoolHandOff(const QString& sendFolder, const QString& programFolder)
    : sendFolder_(sendFolder), programFolder_(programFolder) {}

QString SpoolHandOff::plotPath() const {
    return sendFolder_ + u'/' + SpoolName + QStringLiteral(".PLT");
}

QString SpoolHandOff::controlPath() const {
    return sendFolder_ + u'/' + SpoolName + QStringLiteral(".CTL");
}

bool SpoolHandOff::MakeUniqueSpoolName(const QString& jobFileName) {
    const QString base = SpoolBaseName(jobFileName);
    // A pair still waiting for the spooler is never overwritten, whatever the base.
    if (!pairExists(sendFolder_, base)) {
        SpoolName = base;
        return true;
    }
    for (int n = 1; n <= kMostSuffix; ++n) {
        const QString candidate = base + u'_' + QString::number(n);
        if (!pairExists(sendFolder_, candidate)) {
            SpoolName = candidate;
            return true;
        }
    }
    message(QStringLiteral("Cannot create unique name in spool directory, it may be full?"));
    return false;
}

bool SpoolHandOff::CopyPlotToSpool(const QString& source) {
    SpoolPlotSize = 0;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        message(GetLanguageText(222), platform::PromptIcon::Error);
        return false;
    }
    // Created new: a file that appeared under this name meanwhile is not ours to replace. Whole
    // under its name or not there: half a page must not reach the machine.
    platform::DurableFile out(plotPath(), platform::Naming::NewOnly);
    if (!out.open()) {
        message(QDir::toNativeSeparators(sendFolder_) + QDir::separator() + SpoolName +
                QStringLiteral(".PLT File Creation Error, check Tarvenix 5.01 \"Send Directory\"."));
        return false;
    }
    for (;;) {
        const QByteArray block = in.read(64 * 1024);
        if (block.isEmpty()) {
            if (!in.atEnd()) out.failWrite(EIO);
            break;
        }
        outputUi().processEvents();
        if (!out.write(block)) break;
        SpoolPlotSize += int32_t(block.size());
    }
    const platform::FileWriteResult written = out.finish();
    if (!written) {
        SpoolPlotSize = 0;
        message(language::withFileWriteReason(
                    GetLanguageText(kTextIncomplete).arg(QDir::toNativeSeparators(plotPath())), written),
                platform::PromptIcon::Error);
        return false;
    }
    return true;
}

bool SpoolHandOff::WriteSpoolControlFile(int32_t port, int32_t copies) {
    const QByteArray record =
        SpoolControlRecord(SpoolName + QStringLiteral(".PLT"), port, copies, SpoolPlotSize);
    const platform::FileWriteResult written =
        platform::writeFileDurably(controlPath(), record, platform::Naming::NewOnly);
    if (!written)
        message(
            language::withFileWriteReason(QStringLiteral("Spool Control File, ") + SpoolName +
                                              QStringLiteral(".CTL, File Creation Error, check Tarvenix 5.01 "
                                                             "\"Send Directory\"."),
                                          written));
    return bool(written);
}

void SpoolHandOff::RemovePlotFile() {
    QFile::remove(plotPath());
}

bool SpoolHandOff::StartSpooler() {
    const QString program = SpoolerProgram(programFolder_);
    if (!QFileInfo(program).isFile()) {
        message(QStringLiteral("Spooler.exe not found, check that it exists in Tarvenix Program Directory."));
        return false;
    }
    if (!SpoolerIsRunning(program)) QProcess::startDetached(program, {}, QFileInfo(program).path());
    return true;
}

QString SpoolerProgram(const QString& programFolder) {
    return platform::findFileNoCase(programFolder, QStringLiteral("Spooler.EXE"));
}

bool SpoolerIsRunning(const QString& program) {
    // A running program is found by its path among the arguments of the
    // processes (a script's path follows its interpreter); the program file
    // itself is never touched.
    const QString wanted = QFileInfo(program).canonicalFilePath();
    if (wanted.isEmpty()) return false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric) continue;
        const QStringList args = processArguments(pid);
        for (qsizetype i = 0; i < std::min<qsizetype>(args.size(), 2); ++i)
            if (args[i] == wanted || args[i] == program ||
                (args[i].endsWith(QFileInfo(program).fileName()) &&
                 QFileInfo(args[i]).canonicalFilePath() == wanted))
                return true;
    }
    return false;
}

} // namespace machine
