// The preview reader of the open dialog on any file it may be pointed at.
#include <QImage>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "model/files/PlateFileHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const QString path =
        fuzzsupport::writeInput(QStringLiteral("preview.bxf"), fuzzsupport::bytesOf(data, size));
    TQVJob job;
    QImage preview;
    if (model::readPlateFilePreview(path, job, preview) && !preview.isNull())
        fuzzsupport::check(preview.width() > 0 && preview.height() > 0, "a preview without pixels");
    return 0;
}
