#pragma once
// A single-line edit that holds its text as UTF-16, for collecting characters
// that are not on the keyboard. Tab, Enter and Escape act on the dialog.
#include <QByteArray>
#include <QLineEdit>
#include <QString>

namespace render {
// Copies at most bufferLength - 1 code units of text into buffer and ends it
// with 0; returns the number copied (0 for no room).
int copyTextToBuffer(const QString& text, char16_t* buffer, int bufferLength);
} // namespace render

class TCustomUnicodeEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TCustomUnicodeEdit(QWidget* parent = nullptr);

    // Sets the text only when it differs, so no change is reported otherwise.
    virtual void SetWideText(const QString& text);
    virtual QString GetWideText() const;
    virtual void SetTextUtf8(const QByteArray& utf8);
    virtual QByteArray GetTextUtf8() const;
    virtual QByteArray GetSelTextUtf8() const;
    virtual void SetSelTextUtf8(const QByteArray& utf8);
    virtual int CopySelText(char16_t* buffer, int bufferLength) const;
};

class TUnicodeEdit : public TCustomUnicodeEdit {
    Q_OBJECT
  public:
    using TCustomUnicodeEdit::TCustomUnicodeEdit;
};
