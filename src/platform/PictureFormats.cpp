/*
 * Sends loading and saving by file name through one process-wide list of formats, picked by the
 * path's suffix. Where no entry matches, or the entry lacks the function needed, the named-file
 * reader or Qt's encoder under the durable writer takes over.
 */
#include "platform/PictureFormats.h"
#include "platform/NamedFiles.h"
#include <QBuffer>

#include <QFileInfo>
#include <cerrno>

namespace platform {

namespace {

QList<PictureFormat>& formats() {
    static QList<PictureFormat> list;
    return list;
}

const PictureFormat* formatFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    for (const PictureFormat& f : formats())
        if (suffix.compare(f.extension, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

} // namespace

void registerPictureFormat(const PictureFormat& format) {
    // Removing first keeps one entry per extension whatever its case: registering "ABC" replaces
    // "abc" and moves it to the end.
    unregisterPictureFormat(format.extension);
    formats().append(format);
}

void unregisterPictureFormat(const QString& extension) {
    formats().removeIf(
        [&](const PictureFormat& f) { return f.extension.compare(extension, Qt::CaseInsensitive) == 0; });
}

QList<PictureFormat> pictureFormats() {
    return formats();
}

QString loadPicture(const QString& path, QImage& picture) {
    // A format registered only for saving has no load function and falls through to the reader
    // below.
    if (const PictureFormat* f = formatFor(path); f && f->load) return f->load(path, picture);
    const QImage read = readNamedPicture(path);
    if (read.isNull()) return QStringLiteral("%1: no picture").arg(path);
    picture = read;
    return {};
}

QString savePicture(const QString& path, const QImage& picture) {
    if (const PictureFormat* f = formatFor(path); f && f->save) return f->save(path, picture);
    return fileWriteReasonText(
        writePictureFile(path, picture, QFileInfo(path).suffix().toLatin1().constData()));
}

FileWriteResult writePictureFile(const QString& path, const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    DurableFile file(path);
    // Encoding goes to memory first, so the file is opened only when all bytes exist; an encoding
    // failure is recorded on it and comes out through finish().
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, format))
        file.failWrite(EINVAL);
    else if (file.open())
        file.write(bytes);
    return file.finish();
}

QString registeredPictureFilter() {
    QStringList parts;
    for (const PictureFormat& f : formats()) {
        const QString pattern = QStringLiteral("*.") + f.extension.toLower();
        // Extension "ABC" with description "Sample" gives "Sample (*.abc)|*.abc".
        parts << QStringLiteral("%1 (%2)|%2").arg(f.description, pattern);
    }
    return parts.join(QLatin1Char('|'));
}

} // namespace platform
