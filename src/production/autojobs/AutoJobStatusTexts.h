#pragma once
// The auto-job status lines are kept as the protocol files store them; the
// windows show each one in the chosen language: a line that starts with one of
// the fixed status texts shows that text's language text, then the rest of the
// line (a job name, a count, a reason) as it stands.
#include <QString>
#include <QStringList>

namespace labels {

QString shownStatusLine(const QString& stored);
QStringList shownStatusLines(const QStringList& stored);

} // namespace labels
