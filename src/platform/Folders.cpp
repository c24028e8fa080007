/*
 * Builds the paths the program works with, all from one root. The program folder, or the override
 * set in its place, gives its last component to the user data folder, and stored paths with a
 * drive letter map below that. Setting the override therefore moves the data and the drive folders
 * too, so it must come before paths are asked for. The name helpers find files without regard to
 * case and refuse names that carry a path.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
QString& programFolderOverride() {
    static QString path;
    return path;
}

QString stripTrailingSlash(QString p) {
    // The size check keeps the root: "/" stays "/", while "/opt/app//" becomes "/opt/app".
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}
} // namespace

QString programFolder() {
    // An empty override counts as none, so setting an empty path brings back the executable's
    // folder.
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    return stripTrailingSlash(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString& path) {
    programFolderOverride() = stripTrailingSlash(path);
}

QString userDataFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    QString name = QFileInfo(programFolder()).fileName();
    // A program folder of "/" has no last component; without this name the data would land in the
    // shared base folder itself.
    if (name.isEmpty()) name = QStringLiteral("Quorvel");
    QString path = base + u'/' + name;
    QDir().mkpath(path);
    return path;
}

QString documentsFolder() {
    QString p = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return p.isEmpty() ? QDir::homePath() : p;
}

bool hasDriveLetter(const QString& stored) {
    return stored.size() >= 2 && stored[1] == u':' && stored[0].isLetter() && stored[0].unicode() < 128;
}

QString nativePath(const QString& stored) {
    QString p = stored;
    p.replace(u'\\', u'/');
    if (hasDriveLetter(stored)) {
        QString root = userDataFolder() + QStringLiteral("/drive_") + stored[0].toLower();
        if (!QFileInfo::exists(root)) {
            QDir().mkpath(root);
            // Modes are set only on a folder made here, so later changes to them stay.
            QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // "C:\Temp\x" leaves "/Temp/x" here, then "Temp/x"; "C:" alone leaves nothing and gives
        // the drive folder.
        QString rest = p.mid(2);
        while (rest.startsWith(u'/'))
            rest.remove(0, 1);
        return rest.isEmpty() ? root : root + u'/' + rest;
    }
    return p;
}

QString findFileNoCase(const QString& dir, const QString& relative) {
    QString rel = relative;
    rel.replace(u'\\', u'/');
    QString current = stripTrailingSlash(dir);
    const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    bool found = true;
    for (const QString& part : parts) {
        QString next = current + u'/' + part;
        // The exact name wins over a case variant. After the first component without a match, the
        // rest is joined as given.
        if (found && !QFileInfo::exists(next)) {
            QString match;
            const QStringList entries =
                QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    match = e;
                    break;
                }
            }
            if (match.isEmpty())
                found = false;
            else
                next = current + u'/' + match;
        }
        current = next;
    }
    return current;
}

bool isBareFileName(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u'\0')) return false;
    if (name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
    // nativePath would map "C:x" into a drive folder, so it is no bare name.
    if (hasDriveLetter(name)) return false;
    return true;
}

} // namespace platform
