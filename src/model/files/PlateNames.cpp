/*
 * Compares wanted names with what the folder holds at the time of the call and reserves none, so
 * an answer lasts only until something else writes there. Letter case is ignored by a platform
 * search, by case-folded names in a set or by a case-blind compare. Dangling links count as taken
 * names throughout.
 */
#include "model/files/PlateNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "platform/Folders.h"

namespace model {

namespace {

bool isPlateSuffix(const QString& suffix) {
    return suffix.compare(QLatin1String("bxf"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("vtp"), Qt::CaseInsensitive) == 0;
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
    // One read of the folder, not one per name tried; a dangling link holds its name too.
    QSet<QString> held;
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        held.insert(entry.toCaseFolded());
    // Ends because the set is finite. With "Job.BAK" in the folder and the stem "job", n = 1 meets
    // the held backup name and the result is "job (2).bxf".
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(n);
        if (!held.contains((name + QStringLiteral(".bxf")).toCaseFolded()) &&
            !held.contains((name + QStringLiteral(".bak")).toCaseFolded()))
            return dir.filePath(name + QStringLiteral(".bxf"));
    }
}

QString otherPlateOfBackup(const QString& plate) {
    const QFileInfo own(plate);
    const QStringList entries = own.dir().entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& entry : entries) {
        // Compared with case on purpose: beside "job.bxf", a file "Job.bxf" is another plate and
        // must be reported.
        if (entry == own.fileName()) continue;
        const QFileInfo other(own.dir().filePath(entry));
        if (isPlateSuffix(other.suffix()) &&
            other.completeBaseName().compare(own.completeBaseName(), Qt::CaseInsensitive) == 0)
            return other.filePath();
    }
    return QString();
}

} // namespace model
