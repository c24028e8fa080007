/*
 * Wraps a Qt line edit so that its text and selection can be exchanged as UTF-16 or UTF-8, with
 * one bounded copy into a caller's buffer.
 */
#include "render/letters/UnicodeEdit.h"

namespace render {
int copyTextToBuffer(const QString& text, char16_t* buffer, int bufferLength) {
    if (!buffer || bufferLength <= 0) return 0;
    // One unit is kept back for the closing 0: "Hello" into a buffer of 4 copies "Hel" and returns
    // 3.
    const int count = int(std::min<qsizetype>(text.size(), bufferLength - 1));
    for (int i = 0; i < count; ++i)
        buffer[i] = text[i].unicode();
    buffer[count] = 0;
    return count;
}
} // namespace render

TCustomUnicodeEdit::TCustomUnicodeEdit(QWidget* parent) : QLineEdit(parent) {}

void TCustomUnicodeEdit::SetWideText(const QString& text) {
    if (QLineEdit::text() != text) setText(text);
}

QString TCustomUnicodeEdit::GetWideText() const {
    return text();
}

void TCustomUnicodeEdit::SetTextUtf8(const QByteArray& utf8) {
    SetWideText(QString::fromUtf8(utf8));
}

QByteArray TCustomUnicodeEdit::GetTextUtf8() const {
    return text().toUtf8();
}

QByteArray TCustomUnicodeEdit::GetSelTextUtf8() const {
    return selectedText().toUtf8();
}

void TCustomUnicodeEdit::SetSelTextUtf8(const QByteArray& utf8) {
    // QLineEdit::insert replaces the selected text, or inserts at the cursor when nothing is
    // selected.
    insert(QString::fromUtf8(utf8));
}

int TCustomUnicodeEdit::CopySelText(char16_t* buffer, int bufferLength) const {
    return render::copyTextToBuffer(selectedText(), buffer, bufferLength);
}
