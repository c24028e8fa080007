#pragma once
// Positions of the default faces in the font lists of the object settings.
#include <QStringList>

// Position of "Arial" among all entries but the last; else the last index (0 for an empty list).
int DefaultTrueTypeFontIndex(const QStringList& screenFonts);
// The same for "Norm West 1L (1451-3).EF2" in the engraving-font list.
int DefaultEngravingFontIndex(const QStringList& engravingFonts);
