#pragma once
// Automatic kerning of a text block's characters: by the kerning pairs of a
// version 4 font, or by comparing the ink profiles of neighbouring characters.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "render/letters/EngravingGlyph.h"

namespace render {

class EngravingFontCache;

inline constexpr uint32_t kFlagCentred = 1u << 8;       // TWXCENTER
inline constexpr uint32_t kFlagRightAligned = 1u << 10; // TWXRIGHT
inline constexpr uint32_t kFlagKerningDone = 1u << 17;

// What kerning reads of a character object, and the box it moves.
struct KerningCharacter {
    int32_t groupIndex = 0;
    QString fontName;
    bool trueType = false;
    int32_t fontHeight = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    int32_t boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    int32_t outerLeft = 0, outerTop = 0, outerBottom = 0;
    double characterSpacing = 1.0;
    double lineSpacing = 1.0;
    int32_t toolWidth = 0;
    bool hasDrawnPoint = false;
    // The points as the object's own transforms and its group place them.
    std::vector<GlyphPoint> groupPoints;
};

struct KerningTextBlock {
    QStringList lines;
    double characterSpacing = 1.0;
    uint32_t flags = 0;
};

// Moves the characters (the block's character objects, in job order) and sets
// the block's kerning-done flag when a version 4 font kerned it.
void applyAutoKerning(KerningTextBlock& block, std::vector<KerningCharacter>& characters,
                      EngravingFontCache& fonts, bool selfKern);

inline constexpr int32_t kProfileEmptyLeft = 715827882;
inline constexpr int32_t kProfileEmptyRight = -715827882;
// The character's left (or right) ink edge in plate x for each of n horizontal
// bands over its outer box widened by 150 above and below.
void kerningProfile(const KerningCharacter& ch, std::vector<int32_t>& table, int n, bool rightSide);

// The debug dump of profiles ("Kerning.dbg" in the user data folder), written
// only while the developer switch is on, and kept below a fixed size.
inline constexpr int kKerningDumpMaxLines = 20000;
void appendKerningDump(int32_t groupIndex, const std::vector<int32_t>& table,
                       int maxLines = kKerningDumpMaxLines);

} // namespace render
