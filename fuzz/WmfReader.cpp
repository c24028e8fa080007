// Placeable metafiles through both back ends of the one record reader: the
// import makes objects without a fault and takes them back when the file is
// damaged; the player draws any input into a small picture without a fault.
#include <QImage>
#include <QPainter>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "import/WmfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    const int before = CurrentJob->Count();
    if (import::ImportWMF(bytes, {}).outcome != import::WmfOutcome::Done)
        fuzzsupport::check(CurrentJob->Count() == before, "a refused metafile left objects behind");
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    import::playWmf(bytes, painter, QRectF(0, 0, 64, 64));
    return 0;
}
