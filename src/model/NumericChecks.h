#pragma once
// The checks every dialog runs on a number field when the field is left or
// the dialog confirmed: is the text a number, and does it lie in the field's
// range. A refused field gets a message, a valid text back and the focus.
// Widget-free: a dialog hands its field over as a NumberEdit.
#include <QString>
#include <utility>

namespace model {

// A number field as the checks see it.
class NumberEdit {
  public:
    virtual ~NumberEdit() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void setFocus() = 0;
};

// A field held in memory: for the plain classes behind dialogs, and for tests.
class PlainNumberEdit : public NumberEdit {
  public:
    explicit PlainNumberEdit(QString text = QString()) : value_(std::move(text)) {}
    QString text() const override { return value_; }
    void setText(const QString& text) override { value_ = text; }
    void setFocus() override { ++focusRequests_; }
    int focusRequests() const { return focusRequests_; }

  private:
    QString value_;
    int focusRequests_ = 0;
};

} // namespace model

// The range message on its way to the message box; cut at 255 characters.
extern QString MessageTextBuffer;
const QString& StrToMessageBuffer(const QString& text);

// Accepts a number (locale decimal separator, held as Real48) from minimum to
// maximum, the bounds included. Otherwise a message (language text 1 for no
// number, the range with the bounds in the unit system's number format), the
// field := the default formatted with format, focus, false.
bool CheckEditRange(model::NumberEdit& edit, const QString& format, double defaultValue, double minimum,
                    double maximum);
// An empty field is false without a message; a text that is no number gets
// language text 1, the previous text back and the focus.
bool CheckEditNumber(model::NumberEdit& edit, const QString& previous, const QString& unused = QString());
// As CheckEditRange, for a string (a grid cell); there is no focus to set.
bool CheckStringRange(QString& text, const QString& format, double defaultValue, double minimum,
                      double maximum);
// Every character but a digit, "+" and "-" becomes the locale's decimal separator.
void NormalizeDecimalText(const QString& source, QString& result);
