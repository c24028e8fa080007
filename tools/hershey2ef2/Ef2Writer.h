#pragma once
// Writes a face as a V4.2 engraving font: units, line metrics, kerning pairs
// and one glyph record per character, the body enciphered.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "HersheyFont.h"

namespace hershey {

struct KernPair {
    char16_t first;
    char16_t second;
    int32_t value;
};

struct FontInfo {
    QString description; // text field 1
    QString source;      // text field 2
    QString sample = QStringLiteral("AaBb12");
};

inline constexpr int kUnits = 1500;

// Kerning pairs for the letters and common punctuation, from the glyphs' ink
// profiles, in font units.
std::vector<KernPair> computeKerning(const Face& face);

QByteArray writeEf2(const Face& face, const std::vector<KernPair>& pairs, const FontInfo& info);

} // namespace hershey
