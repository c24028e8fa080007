#pragma once
// The picture file formats of the program beyond the ones Qt reads itself.
// A subsystem registers its reader and writer under a file extension; loading
// and saving by file name go through here, so every picture the program opens
// knows the registered formats.
#include "platform/DurableFiles.h"
#include <QImage>
#include <QList>
#include <QString>
#include <functional>

namespace platform {

struct PictureFormat {
    QString extension; // without the dot, compared without case
    QString description;
    // Each returns an empty text on success, else the reason.
    std::function<QString(const QString& path, QImage& picture)> load;
    std::function<QString(const QString& path, const QImage& picture)> save;
};

void registerPictureFormat(const PictureFormat& format);
void unregisterPictureFormat(const QString& extension);
QList<PictureFormat> pictureFormats();

// By the file's extension with a registered format, else with Qt's readers.
// A failed load leaves picture as it was.
QString loadPicture(const QString& path, QImage& picture);
QString savePicture(const QString& path, const QImage& picture);
// The picture encoded as format (Qt's name, e.g. "BMP") whole under path through the one
// durable writer; a picture Qt cannot encode fails at its write.
FileWriteResult writePictureFile(const QString& path, const QImage& picture, const char* format);
// "Description (*.ext)|*.ext" for each registered format, joined by "|".
QString registeredPictureFilter();

} // namespace platform
