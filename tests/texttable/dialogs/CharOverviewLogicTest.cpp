/*
 * Checks which character codes the overview grid offers, how a cell maps to a code and a click to
 * appended text, and how border choices become frame bits.
 */
#include <gtest/gtest.h>

#include "texttable/QStringPrinter.h"
#include "render/letters/EngravingFontV2.h"
#include "texttable/dialogs/CharOverviewLogic.h"
#include "texttable/dialogs/TextBorderLogic.h"

namespace {

using namespace texttable;

TEST(CharOverviewLogic, TrueTypeGridHoldsEveryCodeButSurrogatesAddNothing) {
    // Codes 32 to 65534 make 65503 entries. At nine to a row the last row, 7278, holds just index
    // 65502, so column 1 there gives -1.
    const std::vector<uint16_t> codes = trueTypeOverviewCodes();
    ASSERT_EQ(codes.size(), 65503u);
    EXPECT_EQ(overviewRowCount(codes.size()), 7279);
    EXPECT_EQ(overviewCode(codes, 0, 0), 32);
    EXPECT_EQ(overviewCode(codes, 0, 7278), 65534);
    EXPECT_EQ(overviewCode(codes, 1, 7278), -1);

    const struct {
        int32_t code;
        QString after;
    } clicks[] = {{0x41, "xA"}, {0xE4, "xä"}, {0xD800, "x"}, {0xDFFF, "x"}, {-1, "x"}, {0xFFFD, "x\uFFFD"}};
    for (const auto& c : clicks)
        EXPECT_EQ(appendOverviewCharacter("x", c.code), c.after) << c.code;
}

TEST(CharOverviewLogic, EngravingFontListsOnlyGlyphsWithStrokes) {
    TEngravingFontV2 font;
    // Two strokes for one glyph must still list it once.
    font.AddStroke('A', 0, 0, 0);
    font.AddStroke('A', 1, 100, 0);
    font.AddStroke(0x2126, 0, 0, 0);
    const std::vector<uint16_t> codes = engravingOverviewCodes(font);
    EXPECT_EQ(codes, (std::vector<uint16_t>{'A', 0x2126}));
    EXPECT_EQ(overviewRowCount(codes.size()), 1);
    EXPECT_EQ(overviewCode(codes, 2, 0), -1);
}

TEST(TextBorderLogic, FrameBitsFollowSidesAndStrength) {
    // The first and third sides give 0x140000, the second and fourth 0x280000. Medium adds
    // 0x400000 and Thick 0x800000, so four thick sides make 0x3C0000 + 0x800000 = 0xBC0000.
    const struct {
        TextBorderChoice choice;
        uint32_t flags;
    } cases[] = {
        {{}, 0},
        {{true, false, true, false, FrameStrength::Thin}, 0x140000},
        {{false, true, false, true, FrameStrength::Medium}, 0x680000},
        {{true, true, true, true, FrameStrength::Thick}, 0xBC0000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textFrameFlags(c.choice), c.flags);
}

} // namespace
