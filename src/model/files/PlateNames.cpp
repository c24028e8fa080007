#include "model/files/PlateNames.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Folders.h"

namespace model {

namespace {

bool isPlateSuffix(const QString& suffix) {
    return suffix.compare(QLatin1String("bxf"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("vtp"), Qt::CaseInsensitive) == 0;
}

bool held(const QString& path) {
    return !nameOnDisk(path).isEmpty();
}

} // namespace

QString nameOnDisk(const QString& path) {
    const QFileInfo info(path);
    // A dangling link holds its name too.
    if (info.exists() || info.isSymLink()) return path;
    const QString found = platform::findFileNoCase(info.path(), info.fileName());
    const QFileInfo match(found);
    return match.exists() || match.isSymLink() ? found : QString();
}

QString freePlateName(const QString& folder, const QString& stem) {
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(n);
        const QString plate = dir.filePath(name + QStringLiteral(".bxf"));
        if (!held(plate) && !held(dir.filePath(name + QStringLiteral(".bak")))) return plate;
    }
}

QString otherPlateOfBackup(const QString& plate) {
    const QFileInfo own(plate);
    const QStringList entries = own.dir().entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry == own.fileName()) continue;
        const QFileInfo other(own.dir().filePath(entry));
        if (isPlateSuffix(other.suffix()) &&
            other.completeBaseName().compare(own.completeBaseName(), Qt::CaseInsensitive) == 0)
            return other.filePath();
    }
    return QString();
}

} // namespace model
