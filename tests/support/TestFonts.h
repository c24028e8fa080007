#pragma once
// Small TrueType fonts made on the spot, for faces the machine does not have.
#include <QString>

namespace testsupport {

// A face that has no "M": only the Hebrew alef (U+05D0, a 400 x 700 box
// standing on the baseline) and the space. 1000 units per em, Windows ascent
// 900 and descent 200; the cap height 700 is stated only when withCapHeight.
// Written into a test folder and added to the font configuration under
// `family`; returns false when fontconfig refused it.
bool installFontWithoutM(const QString& family, bool withCapHeight);

// The same box as a symbol font: its only character at U+F041 ("A" of the
// symbol area) and the space at U+F020.
bool installSymbolFont(const QString& family);

} // namespace testsupport
