// A job's printer name, settings record and label-printer record as a job file
// hands them over: restoring, measuring and building never leave the records,
// and what reaches the registry file comes back byte for byte.
#include <QFile>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "core/CodePage.h"
#include "platform/PrinterObject.h"
#include "printing/JobPrinter.h"
#include "printing/PageMetrics.h"
#include "settings/Globals.h"

namespace {

// Input: a name length byte and the name, a 16-bit record length and the
// record, a 16-bit width and height, then the label-printer record.
struct Input {
    QString name;
    QByteArray record;
    int width = 0, height = 0;
    QByteArray wide;
};

Input split(const QByteArray& b) {
    Input in;
    qsizetype at = 0;
    const auto take = [&](qsizetype n) {
        const QByteArray part = b.mid(at, n);
        at += part.size();
        return part;
    };
    const auto number = [&] {
        const QByteArray two = take(2).leftJustified(2, '\0');
        return int(uint8_t(two[0]) | (uint8_t(two[1]) << 8));
    };
    in.name = core::fromCp1252(take(uint8_t(take(1).leftJustified(1, '\0')[0])));
    in.record = take(number());
    in.width = number() * 10;
    in.height = number() * 10;
    in.wide = b.mid(at);
    return in;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    settings::createProgramOptions();
    const Input in = split(fuzzsupport::bytesOf(data, size));
    platform::printerObject().setPrinters({QStringLiteral("Buero"), in.name}, 0);
    CurrentJob->PrinterName = in.name;
    CurrentJob->PrinterSettings = in.record;
    JobDevModeBlob = in.wide;

    RestoreJobPrinter();
    UpdatePageMetricsFromPrinter();
    const QByteArray built = BuildPrinterDevMode(in.name, in.width, in.height);
    fuzzsupport::check(built.isEmpty() || built.size() == 156, "a built record of another size");
    printing::SetLightBarrierValue(9);
    fuzzsupport::check(JobDevModeBlob.size() == in.wide.size(), "the label-printer record changed its size");
    if (WriteKTSettingsToRegistry()) {
        const QByteArray written = JobDevModeBlob;
        fuzzsupport::check(ReadKTSettingsFromRegistry() && JobDevModeBlob == written,
                           "the registry file gave back other bytes");
    }
    QFile::remove(printing::registryFilePath());
    settings::destroyProgramOptions();
    return 0;
}
