/*
 * Collects what a file chooser shows for the selected file. Extension and existence are checked
 * first, so other files are never read. Plate and layout headers go into a scratch job, and only
 * the unit comes from the current job; symbol files are read through the current job's own loader.
 */
#include "ui/plate/OpenDialogPreview.h"

#include <QDir>
#include <QFileInfo>

#include "core/FormatFloat.h"
#include "language/ShippedCaptions.h"
#include "model/Globals.h"
#include "model/files/PlateFileHeader.h"
#include "model/QVJob.h"
#include "platform/Folders.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"

namespace ui {

namespace {

bool existingFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(platform::nativePath(path)).isFile();
}

// A factor that is not positive falls back to 100, which also avoids dividing by zero: 2500 then
// becomes 25.
QString lengthText(int32_t value, const TQVJob& unitJob) {
    const double factor = unitJob.UnitFactor > 0.0 ? unitJob.UnitFactor : 100.0;
    const QString format = UnitFormat.isEmpty() ? QStringLiteral("0.00") : UnitFormat;
    return core::formatFloat(format, value / factor);
}

} // namespace

QString startFolder(const QString& configured, bool firstDialogRule) {
    if (!ProgramOptions || !ProgramOptions->UseCurrentDir) return configured;
    if (firstDialogRule && FirstFileDialog) return configured;
    return QDir::currentPath();
}

QString upperExtension(const QString& name) {
    // Only the last suffix counts: "a.b.bxf" gives ".BXF".
    const QString suffix = QFileInfo(name).suffix();
    return suffix.isEmpty() ? QString() : (u'.' + suffix).toUpper();
}

JobFilePreview jobFilePreview(const QString& path) {
    JobFilePreview shown;
    const QString ext = upperExtension(path);
    if ((ext != QLatin1String(".BXF") && ext != QLatin1String(".BLF")) || !existingFile(path)) return shown;

    // A scratch job takes the header; an unreadable one shows what a new job starts with.
    TQVJob header;
    QImage stored;
    if (!model::readPlateFilePreview(path, header, stored)) {
        TQVJob fresh;
        // The swap discards whatever a failed read left in header.
        header.Swap(fresh);
        stored = QImage();
    }
    const QStringList& lines = header.JobInformation;
    // value() gives an empty string when the list is too short.
    shown.customer = lines.value(0);
    shown.date = lines.value(1);
    shown.material =
        language::shippedCaption(lines.size() >= 6 ? lines[5] : TQVJob::StandardJobInformation(false).value(5));
    // Supplies default units while no job exists.
    static const TQVJob none;
    const TQVJob& unitJob = CurrentJob ? *CurrentJob : none;
    if (header.SavedPlateWidth != 0 && header.SavedPlateHeight != 0)
        shown.size = lengthText(header.SavedPlateWidth, unitJob) + u'*' +
                     lengthText(header.SavedPlateHeight, unitJob) + u' ' + unitJob.UnitName;
    else
        shown.size = QStringLiteral("k.A.");
    // Empty when there are six lines or fewer.
    shown.comment = lines.mid(6);
    if (!stored.isNull()) shown.picture = stored.copy(0, 0, kJobPreviewSide, kJobPreviewSide);
    return shown;
}

QImage symbolFilePreview(const QString& path) {
    // The current job does the loading, so without one there is no preview.
    if (upperExtension(path) != QLatin1String(".QVS") || !existingFile(path) || !CurrentJob) return QImage();
    QImage preview;
    if (!CurrentJob->LoadSymbolFile(path, true, &preview)) return QImage();
    return preview;
}

} // namespace ui
