// The 8-bit code pages and the UTF-8 check on arbitrary bytes.
#include <QString>

#include "Sandbox.h"
#include "core/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    for (core::CodePage cp : {core::CodePage::Cp1252, core::CodePage::Cp1250}) {
        const QString text = core::decode8Bit(bytes, cp);
        fuzzsupport::check(core::encode8Bit(text, cp) == bytes, "decode then encode changed the bytes");
    }
    // Text that is no code page's: every character outside both becomes one "?".
    const QString wide =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), qsizetype(size / 2));
    for (core::CodePage cp : {core::CodePage::Cp1252, core::CodePage::Cp1250})
        fuzzsupport::check(core::encode8Bit(wide, cp).size() <= wide.size(), "encoding grew the text");
    // Well-formed UTF-8 is what Qt decodes and encodes back unchanged.
    if (core::isValidUtf8(bytes))
        fuzzsupport::check(QString::fromUtf8(bytes).toUtf8() == bytes, "valid UTF-8 did not round-trip");
    return 0;
}
