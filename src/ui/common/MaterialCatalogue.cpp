/*
 * Looks up materials, their colours and surface pictures in INI files and writes a chosen colour
 * into a job and the program options. Material.INI leads from a material's position to its colour
 * file, whose numbered sections hold the colours. The lookups load the files they need anew on
 * each call, so nothing is cached and repeated calls cost file reads. A missing file, section or
 * key yields a default in place of an error, and file names taken from the catalogue must be bare
 * names before they are searched for in its folder.
 */
#include "ui/common/MaterialCatalogue.h"

#include <algorithm>

#include "core/IniFile.h"
#include "language/ShippedCaptions.h"
#include "model/QVJob.h"
#include "platform/Folders.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace ui {

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kNum = QStringLiteral("NUM");
const QString kName = QStringLiteral("Name");
// A damaged count must not make the lists run away.
constexpr int kMaxEntries = 1000;

int entryCount(const core::IniFile& ini) {
    return std::clamp(ini.readInteger(kGeneral, kNum, 0), 0, kMaxEntries);
}

// An empty path leaves the IniFile unloaded, so reads return their defaults and entryCount gives
// 0.
core::IniFile readIni(const QString& path) {
    core::IniFile ini;
    if (!path.isEmpty()) ini.load(path);
    return ini;
}

// The catalogue's names as stored, in its order.
QStringList storedNames(const core::IniFile& ini) {
    // A section without a name still adds a blank, so list position i - 1 stays tied to section i.
    // With NUM=3 and no Material2, the second of the three entries is a blank.
    QStringList names;
    for (int i = 1, n = entryCount(ini); i <= n; ++i)
        names << ini.readString(QStringLiteral("Material%1").arg(i), kName, QStringLiteral(" "));
    return names;
}

} // namespace

MaterialCatalogue::MaterialCatalogue(QString folder)
    : folder_(folder.isEmpty() ? materialFolder() : folder) {}

QStringList MaterialCatalogue::materialNames() const {
    return language::shippedCaptions(
        storedNames(readIni(platform::findFileNoCase(folder_, QStringLiteral("Material.INI")))));
}

QString MaterialCatalogue::materialName(int materialIndex) const {
    const core::IniFile ini = readIni(platform::findFileNoCase(folder_, QStringLiteral("Material.INI")));
    // A listed material shows as in the list.
    const QStringList listed = language::shippedCaptions(storedNames(ini));
    if (materialIndex >= 1 && materialIndex <= listed.size()) return listed.at(materialIndex - 1);
    // An index outside the list, such as 5 with NUM=3, still reads its own section Material5.
    return language::shippedCaption(
        ini.readString(QStringLiteral("Material%1").arg(materialIndex), kName, QStringLiteral(" ")));
}

QString MaterialCatalogue::colourFilePath(int materialIndex) const {
    const core::IniFile ini = readIni(platform::findFileNoCase(folder_, QStringLiteral("Material.INI")));
    const QString file = ini.readString(QStringLiteral("Material%1").arg(materialIndex),
                                        QStringLiteral("INI"), QStringLiteral(" "));
    // The catalogue names files inside its own folder only.
    if (!platform::isBareFileName(file.trimmed())) return QString();
    return platform::findFileNoCase(folder_, file.trimmed());
}

QStringList MaterialCatalogue::colourNames(int materialIndex) const {
    const core::IniFile ini = readIni(colourFilePath(materialIndex));
    QStringList names;
    for (int j = 1, n = entryCount(ini); j <= n; ++j)
        names << ini.readString(QStringLiteral("Color%1").arg(j), kName, QStringLiteral(" "));
    return names;
}

MaterialColour MaterialCatalogue::colour(int materialIndex, int colorIndex) const {
    const core::IniFile ini = readIni(colourFilePath(materialIndex));
    const QString s = QStringLiteral("Color%1").arg(colorIndex);
    MaterialColour c;
    // The struct's own defaults serve as fallbacks, so a missing section leaves the name, surface
    // type and picture name a single blank.
    c.name = ini.readString(s, kName, c.name);
    c.comment = ini.readString(s, QStringLiteral("Comment"));
    c.layoutCode = ini.readString(s, QStringLiteral("Comment2"));
    c.layoutCode2 = ini.readString(s, QStringLiteral("Comment3"));
    c.showHint = ini.readBool(s, QStringLiteral("ShowHint"), false);
    c.coreColor = uint32_t(ini.readInteger(s, QStringLiteral("CoreColor"), 0));
    c.surfaceType = ini.readString(s, QStringLiteral("SurfaceType"), c.surfaceType);
    c.surfaceColor = uint32_t(ini.readInteger(s, QStringLiteral("SurfaceColor"), 0));
    c.surfaceBmpName = ini.readString(s, QStringLiteral("SurfaceBmpName"), c.surfaceBmpName);
    return c;
}

QString MaterialCatalogue::colourEntry(int materialIndex, int colorIndex, const QString& key) const {
    return readIni(colourFilePath(materialIndex)).readString(QStringLiteral("Color%1").arg(colorIndex), key);
}

QString MaterialCatalogue::surfacePicturePath(const MaterialColour& colour) const {
    const QString name = colour.surfaceBmpName.trimmed();
    if (!platform::isBareFileName(name)) return QString();
    return platform::findFileNoCase(folder_, name);
}

QString materialFolder() {
    const QString program = ProgramOptions && !ProgramOptions->DirProgram.isEmpty()
                                ? platform::nativePath(ProgramOptions->DirProgram)
                                : platform::programFolder();
    return platform::findFileNoCase(program, QStringLiteral("Material"));
}

void ApplyMaterialTo(TQVJob& job, TProgramOption& options, const MaterialCatalogue& catalogue,
                     int materialIndex, int colorIndex) {
    // Corrected before both the store and the lookup, so the job's index and the colour applied
    // belong to the same material.
    if (materialIndex == 0) materialIndex = 1;
    job.MaterialType = int16_t(materialIndex);
    job.MaterialColor = int16_t(colorIndex);
    const MaterialColour c = catalogue.colour(materialIndex, colorIndex);
    job.CoreColor = c.coreColor;
    options.BorderCol = int32_t(c.coreColor);
    options.FillCol = int32_t(c.coreColor);
    // A type other than Color or Bitmap, such as the blank of a missing section, leaves the job's
    // earlier surface as it was. The core, border and fill colours have been replaced by then,
    // with 0 if the section is missing.
    if (c.surfaceType == QLatin1String("Color")) {
        job.SurfacePictureMode = 0;
        job.SurfaceColor = c.surfaceColor;
    } else if (c.surfaceType == QLatin1String("Bitmap")) {
        job.SurfacePictureMode = 1;
        job.SurfacePictureFile = catalogue.surfacePicturePath(c);
    }
}

} // namespace ui
