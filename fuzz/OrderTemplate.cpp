// The order sheet's template "Print_Layout.ini" on arbitrary bytes: it is read,
// and when it is accepted the page is drawn over its background.
#include <QDir>
#include <QFile>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "printing/OrderSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    const QString folder = fuzzsupport::sandboxFolder() + QStringLiteral("/order");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/Print_Layout.ini"));
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fuzzsupport::fail("cannot write the template");
    f.close();

    printing::OrderSheetInput input;
    input.programFolder = folder;
    input.documentName = QStringLiteral("Matrix.vtp");
    input.edits.materialWidth = QStringLiteral("210");
    input.edits.matrixPerPageX = QStringLiteral("2");
    input.preview = false;
    const printing::OrderSheetResult r = printing::buildOrderSheet(*CurrentJob, input);
    fuzzsupport::check(r.ok() != r.pdf.isEmpty(), "a sheet came with a message, or neither");
    return 0;
}
