// Project files (".vkp") of the project sheet: any bytes load or are refused
// without a fault, and a sheet loaded, saved into a new file and loaded again
// holds the same fields and remarks.
#include <QDir>
#include <QFile>

#include "Sandbox.h"
#include "production/ProjectSheet.h"

namespace {

QStringList stored(const labels::ProjectSheet& sheet) {
    QStringList out;
    for (const labels::ProjectField& f : labels::projectFields())
        if (f.key) out << sheet.value(QLatin1String(f.name));
    return out + QStringList{QStringLiteral("--")} + sheet.toolRemarks + QStringList{QStringLiteral("--")} +
           sheet.printRemarks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QString folder = fuzzsupport::sandboxFolder() + QStringLiteral("/project");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = fuzzsupport::writeInput(QStringLiteral("order.vkp"), fuzzsupport::bytesOf(data, size));

    labels::ProjectSheet sheet;
    QString error;
    if (!sheet.load(path, error)) {
        fuzzsupport::check(!error.isEmpty(), "a refused file without a message");
        return 0;
    }
    const QString copy = folder + QStringLiteral("/copy.vkp");
    if (!sheet.save(copy, error)) fuzzsupport::fail("a loaded sheet cannot be saved");
    labels::ProjectSheet again;
    fuzzsupport::check(again.load(copy, error), "a saved sheet cannot be loaded");
    fuzzsupport::check(stored(again) == stored(sheet), "a saved sheet reads back otherwise");
    return 0;
}
