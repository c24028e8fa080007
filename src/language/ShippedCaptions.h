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
// The captions of a list, no two alike: a user's own name shows as stored, and
// a shipped one whose caption another entry shows too is marked as shipped.
QStringList shippedCaptions(const QStringList& stored);
// The caption name has within the list stored (as shippedCaptions gives it).
QString shippedCaption(const QString& name, const QStringList& stored);
// Back from a shown text: the name of the entry of stored that shows as it, a
// name itself, or the text as typed.
QString shippedName(const QString& shown, const QStringList& stored);

} // namespace language
