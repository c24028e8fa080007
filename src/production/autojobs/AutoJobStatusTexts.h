#pragma once
// The auto-job status lines are kept as the protocol files store them; the
// windows show each one in the chosen language: a line that starts with one of
// the fixed status texts shows that text's language text, then the rest of the
// line (a job name, a count, a reason). A line or rest made from a text with
// values in another language (a language switched from while the list stood)
// shows that text in the chosen language with the same values, shown alike;
// anything else shows as it stands.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace labels {

QString shownStatusLine(const QString& stored);
// The fixed lead a status text keeps in the protocol ("Jobname: "); null for a text that has none.
QString protocolLead(uint32_t id);
// text with %1 … %9 taken from values in one pass: a value that holds "%2" stays as it is.
QString filledText(const QString& text, const QStringList& values);
QStringList shownStatusLines(const QStringList& stored);
// Words said whole by the language index (a message, a reason, maybe joined to others by the
// processor) in the chosen language: each piece that is a text of that language's file shows as
// that text of the chosen one, its values as shownStatusLine shows them.
QString shownSpoken(const QString& said, int language);

} // namespace labels
