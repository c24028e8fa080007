/*
 * Finds a preset face in a font list by exact, case-sensitive comparison.
 */
#include "model/DefaultFontIndex.h"

namespace {
int indexOrLast(const QStringList& list, const QString& name) {
    if (list.isEmpty()) return 0;
    // The last entry needs no comparison: a match there and no match at all give the same index.
    for (int i = 0; i < list.size() - 1; ++i)
        if (list.at(i) == name) return i;
    return static_cast<int>(list.size()) - 1;
}
} // namespace

int DefaultTrueTypeFontIndex(const QStringList& screenFonts) {
    return indexOrLast(screenFonts, QStringLiteral("Arial"));
}

int DefaultEngravingFontIndex(const QStringList& engravingFonts) {
    return indexOrLast(engravingFonts, QStringLiteral("Norm West 1L (1451-3).EF2"));
}
