// The project sheet's order form "Formular.ini" on arbitrary bytes: it is read,
// and when it is accepted the page is drawn and the CSV line made.
#include <QDir>
#include <QFile>

#include "Sandbox.h"
#include "production/ProjectExport.h"
#include "production/ProjectSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QString folder = fuzzsupport::sandboxFolder() + QStringLiteral("/projectform");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder + u'/' + name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            fuzzsupport::fail("cannot write a form description");
    };
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    write(QStringLiteral("Formular.ini"), bytes);
    write(QStringLiteral("XLS_Form.ini"), bytes);

    labels::ProjectSheet sheet;
    sheet.setValue(QStringLiteral("SNoEdit"), QStringLiteral("S-1"));
    sheet.toolRemarks = {QStringLiteral("a"), QStringLiteral("b")};
    const labels::ProjectForms forms = labels::buildProjectForms(sheet, folder);
    fuzzsupport::check(forms.ok() != forms.pdf.isEmpty(), "a form came with a message, or neither");
    return 0;
}
