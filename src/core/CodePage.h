#pragma once
// 8-bit Windows code pages. Text that a code page cannot hold becomes "?".
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace core {

enum class CodePage { Cp1252, Cp1250 };

QString decode8Bit(QByteArrayView bytes, CodePage cp = CodePage::Cp1252);
QByteArray encode8Bit(const QString& text, CodePage cp = CodePage::Cp1252);

inline QString fromCp1252(QByteArrayView bytes) {
    return decode8Bit(bytes, CodePage::Cp1252);
}
inline QByteArray toCp1252(const QString& text) {
    return encode8Bit(text, CodePage::Cp1252);
}
inline QString fromCp1250(QByteArrayView bytes) {
    return decode8Bit(bytes, CodePage::Cp1250);
}
inline QByteArray toCp1250(const QString& text) {
    return encode8Bit(text, CodePage::Cp1250);
}

// One character of a code page, "?" when the page has no such character.
char encode8BitChar(char16_t ch, CodePage cp = CodePage::Cp1252);
char16_t decode8BitChar(uint8_t byte, CodePage cp = CodePage::Cp1252);

// True when bytes are well-formed UTF-8 (overlong forms and surrogates refused).
bool isValidUtf8(QByteArrayView bytes);

} // namespace core
