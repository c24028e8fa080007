/*
 * Saves a changed plate under a free name by lending the job that name for one save, then gives it
 * back its own name and saved mark.
 */
#include "model/files/KeptPlate.h"

#include <QDir>
#include <QFileInfo>

#include "model/QVJob.h"
#include "model/files/PlateNames.h"
#include "platform/Folders.h"

namespace model {

KeptPlate keepUnsavedPlate(TQVJob& job, const QString& folder) {
    KeptPlate kept;
    if (job.Saved()) return kept;
    // Without a folder of its own nothing is written anywhere else.
    if (folder.isEmpty()) {
        kept.ok = false;
        return kept;
    }
    const QString own = job.FileName;
    const QByteArray mark = job.SavedMark();
    QString stem = QFileInfo(platform::nativePath(own)).completeBaseName();
    if (stem.isEmpty()) stem = QStringLiteral("Plate");
    QDir().mkpath(folder);
    job.FileName = freePlateName(folder, stem);
    kept.ok = job.SaveJob();
    if (kept.ok) kept.path = job.FileName;
    // Put back after a failed save too, so the job does not keep the borrowed name.
    job.FileName = own;
    job.RestoreSavedMark(mark);
    return kept;
}

} // namespace model
