/*
 * Turns a picture name into an image by trying bmp, jpg and wmf in that order, with the error
 * picture last. The first extension that applies settles the result: if its file gives a null
 * image, that is returned and neither a later extension nor the error picture is tried.
 */
#include "model/VariableGraphic.h"

#include <QFileInfo>
#include <algorithm>

#include "platform/Folders.h"
#include "platform/NamedFiles.h"

namespace model {

namespace {

// The file a rule loads, or empty when the rule does not apply.
QString ruleFile(const QString& name, const QString& extension) {
    const QString dotted = QLatin1Char('.') + extension;
    const QString suffix = QFileInfo(name).suffix();
    const bool hasExtension = !suffix.isEmpty();
    // For "bmp", the name "logo" applies when logo.bmp exists, and "logo.bmp" applies when it
    // exists itself. The ending is compared with case, so "logo.BMP" does not pass the second
    // test.
    const bool applies = QFileInfo::exists(platform::nativePath(name + dotted)) ||
                         (QFileInfo::exists(platform::nativePath(name)) && name.endsWith(dotted));
    if (!applies) return {};
    return platform::nativePath(hasExtension ? name : name + dotted);
}

QImage readPicture(const QString& path, const char* format) {
    return platform::readNamedPicture(path, format);
}

} // namespace

QImage variableGraphic(const QString& fileName, const VariableGraphicOptions& options) {
    if (const QString bmp = ruleFile(fileName, QStringLiteral("bmp")); !bmp.isEmpty())
        return readPicture(bmp, "BMP");
    if (const QString jpg = ruleFile(fileName, QStringLiteral("jpg")); !jpg.isEmpty())
        return readPicture(jpg, "JPG");
    if (const QString wmf = ruleFile(fileName, QStringLiteral("wmf")); !wmf.isEmpty()) {
        // Drawn at its own size when the option asks for no scaling.
        const int32_t resolution = options.metafileAsBitmap ? std::max(1, options.metafileResolution) : 1;
        // Without a metafile function the result is a null image, since calling an empty
        // std::function would throw.
        return options.metafile ? options.metafile(wmf, resolution) : QImage();
    }
    if (options.errorPicture.isEmpty() || !QFileInfo::exists(options.errorPicture)) return {};
    return readPicture(options.errorPicture, "JPG");
}

} // namespace model
