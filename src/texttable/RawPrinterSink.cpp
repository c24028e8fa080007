/*
 * Hands raw printer documents to the installed sink or, while there is none, writes each to a file
 * of its own. The sink is one global shared by all callers and is not locked. Only the file route
 * shows a message on failure here; an installed sink just returns its result.
 */
#include "texttable/RawPrinterSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "language/FileWriteTexts.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"

namespace texttable {

namespace {

RawPrinterSink gSink;

// The document name as a file name of letters, digits, blanks, "-" and "_".
QString fileStem(const QString& documentName) {
    // "Box: A/1" becomes "Box_ A_1". A name of blanks alone becomes "raw".
    QString stem;
    for (QChar c : documentName)
        stem += c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' ? c : QChar(u'_');
    stem = stem.trimmed();
    return stem.isEmpty() ? QStringLiteral("raw") : stem.left(100);
}

} // namespace

void installRawPrinterSink(RawPrinterSink sink) {
    gSink = std::move(sink);
}

bool sendRawPrinterLines(const QList<QByteArray>& lines, const QString& documentName) {
    if (gSink) return gSink(lines, documentName);
    platform::FileWriteResult written;
    writeRawPrinterFile(lines, documentName, &written);
    if (!written)
        platform::showMessage(language::fileWriteMessage(written), QString(), platform::PromptIcon::Error);
    return bool(written);
}

QString rawPrinterFolder() {
    const QString folder = platform::userDataFolder() + QStringLiteral("/RawPrinter");
    QDir().mkpath(folder);
    // Set on every call, so a folder that already existed is limited to its owner too.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString writeRawPrinterFile(const QList<QByteArray>& lines, const QString& documentName,
                            platform::FileWriteResult* result) {
    const QDir folder(rawPrinterFolder());
    const QString stem = fileStem(documentName);
    QString path = folder.filePath(stem + QStringLiteral(".prn"));
    // A second "Job" becomes "Job (2).prn". The stem cannot hold a "%", so the second arg() fills
    // only the number.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1 (%2).prn").arg(stem).arg(n));
    const platform::FileWriteResult written =
        platform::writeFileDurably(path, lines, platform::Naming::NextFree);
    if (result) *result = written;
    // The path comes from the write's own result, not from the name picked above.
    return written ? written.path : QString();
}

} // namespace texttable
