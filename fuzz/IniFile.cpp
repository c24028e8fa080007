// The Windows INI reader: any bytes load, every value reads as text, integer
// and flag, and a file saved and read again holds the same values.
#include "core/IniFile.h"
#include "Sandbox.h"

namespace {

QStringList values(const core::IniFile& ini) {
    QStringList out;
    for (const QString& section : ini.sections())
        for (const QString& key : ini.keys(section))
            out << section << key << ini.readString(section, key, QStringLiteral("\x01"));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    for (core::IniEncoding encoding :
         {core::IniEncoding::Cp1252, core::IniEncoding::Cp1250, core::IniEncoding::Utf8}) {
        core::IniFile ini;
        ini.loadFromBytes(bytes, encoding);
        for (const QString& section : ini.sections())
            for (const QString& key : ini.keys(section)) {
                (void)ini.readInteger(section, key, 7);
                (void)ini.readBool(section, key, true);
                (void)core::unquoteAcute(ini.readString(section, key));
            }
        const QStringList before = values(ini);
        core::IniFile again;
        again.loadFromBytes(ini.toBytes(), encoding);
        fuzzsupport::check(values(again) == before, "a saved file reads back other values");
    }
    return 0;
}
