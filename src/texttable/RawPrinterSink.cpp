#include "texttable/RawPrinterSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/Folders.h"

namespace texttable {

namespace {

RawPrinterSink gSink;

// The document name as a file name of letters, digits, blanks, "-" and "_".
QString fileStem(const QString& documentName) {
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
    return !writeRawPrinterFile(lines, documentName).isEmpty();
}

QString rawPrinterFolder() {
    const QString folder = platform::userDataFolder() + QStringLiteral("/RawPrinter");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString writeRawPrinterFile(const QList<QByteArray>& lines, const QString& documentName) {
    const QDir folder(rawPrinterFolder());
    const QString stem = fileStem(documentName);
    QString path = folder.filePath(stem + QStringLiteral(".prn"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1 (%2).prn").arg(stem).arg(n));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    for (const QByteArray& line : lines)
        if (file.write(line) != line.size()) return {};
    return file.commit() ? path : QString();
}

} // namespace texttable
