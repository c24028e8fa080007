// The punching-tool catalogue "GHXTOOLS.ini" searched for the job's label:
// any bytes end in a found tool, none, or a refused number, in time; a tool
// found is one the catalogue holds and fills the tool's number field.
#include "PlateSetup.h"
#include "Sandbox.h"
#include "core/IniFile.h"
#include "production/ProjectSheet.h"
#include "model/QVObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    TQVObject& p = *CurrentJob->PlateObject();
    p.Width = 5000;
    p.Height = 3000;
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    const QString path = fuzzsupport::writeInput(QStringLiteral("GHXTOOLS.ini"), bytes);
    for (const int tool : {1, 2}) {
        labels::ProjectSheet sheet;
        const QString number = QStringLiteral("ToolNo%1Edit").arg(tool);
        sheet.setValue(number, QStringLiteral("\x01"));
        QString message;
        const bool ok = sheet.searchTool(tool, path, *CurrentJob, message);
        fuzzsupport::check(!message.isEmpty(), "a search without a word");
        if (!ok || sheet.value(number) == QStringLiteral("\x01")) continue;
        core::IniFile ini;
        ini.loadFromBytes(bytes);
        bool held = false;
        for (const QString& section : ini.sections())
            held = held || ini.readString(section, QStringLiteral("TOOLNO"), QStringLiteral("0")) == sheet.value(number);
        fuzzsupport::check(held, "a tool number the catalogue does not hold");
    }
    return 0;
}
