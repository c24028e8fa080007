#pragma once
// Names in the data the program ships (the printer-script catalogue and its
// demos, the dimensioning legends' workbooks, the factory materials and
// parameter sets): the files keep their German names, which other entries and
// stored jobs use as keys; a window shows the chosen language's caption for each.
#include <QString>
#include <QStringList>

namespace language {

// The language's caption of a shipped name; any other text as it stands.
QString shippedCaption(const QString& stored);
QStringList shippedCaptions(const QStringList& stored);
// Back from a shown text: the name of those stored that shows as it (a name
// itself first), or the text as typed.
QString shippedName(const QString& shown, const QStringList& stored);

} // namespace language
