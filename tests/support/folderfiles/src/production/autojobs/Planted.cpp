// Planted for the check of tools/check-folder-files: each line below the marker bypasses the folder's layer.
#include <QFile>

void planted(const QString& path) {
    const QString name = QFileInfo(path).fileName(); // a name's text is no file operation
    QByteArray bytes = QFile::encodeName(name);
    QFile file(path);
    QSaveFile saved(path);
    QFile::remove(path);
    if (QFileInfo::exists(path)) return;
    ::rename(bytes.constData(), "x");
    QDir().mkpath(path);
}
