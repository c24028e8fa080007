#pragma once
// The picture of a variable picture object: its file name, with or without
// an extension, turned into a bitmap (BMP, JPEG, metafile, else the error
// picture). A metafile is drawn into the bitmap; the current job is never
// touched.
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

namespace model {

struct VariableGraphicOptions {
    QString errorPicture;            // "Fehler.jpg" of the program folder
    bool metafileAsBitmap = true;    // [IMPORT] IMPORTWMFASBMP
    int32_t metafileResolution = 10; // [IMPORT] WMFRESOLUTION
    // The metafile drawn at resolution times its size; a null image when it
    // cannot be read or no player is installed.
    std::function<QImage(const QString& path, int32_t resolution)> metafile;
};

// The first rule that applies: ".bmp", ".jpg", ".wmf" (the name + the
// extension exists, or the name exists with that extension as written), else
// the error picture. A damaged file or a missing error picture gives a null image.
QImage variableGraphic(const QString& fileName, const VariableGraphicOptions& options);

} // namespace model
