#pragma once
// Finds the installed face for a TrueType font name. Documents made on Windows
// name Windows faces; those that are not installed here resolve through one
// alias table to metric-compatible free faces. Lookups go through fontconfig
// and are cached for the run.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace platform {

// The free face that stands in for a Windows face name ("Arial" gives
// "Liberation Sans"); empty when the name has no alias. Case-insensitive.
QString windowsFontAlias(const QString& name);

// True when a face of that family is installed, or the name's alias is.
bool isFontInstalled(const QString& name);

// The installed family a name is drawn with: the name itself when installed,
// else its alias when that is installed, else the family fontconfig substitutes.
// Empty only when the machine has no scalable font at all.
QString resolvedFontFamily(const QString& name);

// The scalable families for font lists, sorted, with the alias names whose
// stand-in is installed ("Arial", "Times New Roman", ...).
QStringList installedFontFamilies();

// One face file chosen for a name and style, with the synthetic styling that
// fontconfig asks for when the family lacks a bold or italic face.
struct ResolvedFace {
    QString file;
    int index = 0;
    QString family;
    bool embolden = false; // draw the regular face emboldened
    double shear = 0.0;    // x += shear * y (synthetic oblique)
    bool valid() const { return !file.isEmpty(); }
};

ResolvedFace resolveFontFace(const QString& name, bool bold, bool italic);

// For a name that stands for a Windows face through the alias table: the
// installed face closest to the stand-in that has `code`, to draw characters
// that the Windows face has and the stand-in lacks (Arial has Arabic,
// Liberation Sans has not). Invalid when the name is installed itself or has
// no alias, or no face has the character.
ResolvedFace resolveFallbackFace(const QString& name, bool bold, bool italic, char32_t code);

// Forgets cached lookups (after fonts were added to the configuration).
void clearFontResolverCache();

// Counts the clearings above, so that a face kept from a lookup is known to be stale.
uint64_t fontResolverGeneration();

} // namespace platform
