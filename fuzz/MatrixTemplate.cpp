// Matrix templates: a file whose integrity codes do not match changes nothing,
// and a template taken over writes a template that reads back the same.
#include <QFile>
#include <array>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "model/QVObject.h"

namespace {

// The job as a template says it: what a read may change, written out.
QByteArray templateOf(const TQVJob& job, const QString& path) {
    if (!job.WriteLayoutIni(path)) fuzzsupport::fail("a template cannot be written");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fuzzsupport::fail("a written template cannot be read");
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const QString path =
        fuzzsupport::writeInput(QStringLiteral("matrix.vtp"), fuzzsupport::bytesOf(data, size));
    const QString written = fuzzsupport::sandboxFolder() + QStringLiteral("/input/written.vtp");
    const QString again = fuzzsupport::sandboxFolder() + QStringLiteral("/input/again.vtp");

    const QByteArray before = templateOf(*CurrentJob, written);
    auto boxOf = [](const TQVObject* o) {
        return std::array{o->BoxLeft, o->BoxTop, o->BoxRight, o->BoxBottom};
    };
    const auto box = boxOf(CurrentJob->PlateObject());
    if (!CurrentJob->ReadLayoutIni(path)) {
        fuzzsupport::check(templateOf(*CurrentJob, written) == before &&
                               boxOf(CurrentJob->PlateObject()) == box,
                           "a refused template changes the job");
        return 0;
    }
    const QByteArray taken = templateOf(*CurrentJob, written);
    TQVJob fresh;
    fresh.AddObject(std::make_unique<TQVObject>());
    fresh.PlateObject()->Kind = qokPlate;
    fuzzsupport::check(fresh.ReadLayoutIni(written), "a written template is refused");
    fuzzsupport::check(templateOf(fresh, again) == taken, "a written template reads back otherwise");
    return 0;
}
