/*
 * Checks how a text block is bent onto a circle and straightened again, with the dialog's fields
 * filled in as strings and the block read back afterwards. Each test calls show() to load the
 * fields from the block, overwrites some of them and calls ok(), which either refuses with a
 * message or writes radius, angles and placement. Work outside the logic goes through the Host
 * callbacks; here they record their arguments or, for the rebuild, shift the anchor. Lengths are
 * stored in hundredths of a millimetre and angles in tenths of a degree.
 */
#include "ui/text/TextAnKreisLogic.h"

#include "language/LanguageText.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using ui::TextAnKreisLogic;

class TextAnKreisLogicTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // 7 is the group id; the host callbacks get this id and not a pointer to the block.
        block = addObject(qokTextBlock, 7);
        block->FlagSet = TextFlag;
        block->Width = 10000;
        block->Height = 800;
        block->ReferenceX = 3000;
        block->ReferenceY = 4000;
        host.setFontSize = [this](int32_t id, int32_t h) { fontSizes.emplace_back(id, h); };
        host.layout = [this](int32_t id) { layouts.push_back(id); };
        // The drawing moves the anchor, as laying the letters out on the arc does.
        host.rebuildGeometry = [this] {
            block->ReferenceX += 120;
            block->ReferenceY -= 45;
        };
        // Recorded but not carried out, so the block keeps the shifted anchor and the correction
        // has to be read from moves.
        host.moveSelection = [this](int32_t dx, int32_t dy) { moves.emplace_back(dx, dy); };
    }

    testsupport::ScriptedPrompts prompts;
    // The fields are parsed and shown with a decimal comma, so "50,00" and "0,004" depend on this
    // locale.
    testsupport::LocaleScope locale{QLocale(QLocale::German)};
    TQVObject* block = nullptr;
    TextAnKreisLogic logic;
    TextAnKreisLogic::Host host;
    std::vector<std::pair<int32_t, int32_t>> fontSizes, moves;
    std::vector<int32_t> layouts;
};

TEST_F(TextAnKreisLogicTest, StraightBlocksGoOnTheCircleAtExactAngles) {
    struct Case {
        const char* name;
        int32_t width;
        const char* radius;
        const char* arcHeight;
        int placement;
        bool mirror;
        int32_t storedRadius, start, end;
        uint8_t position;
        bool fitted;
    };
    // The angle is width / radius: 10000 / 5000 = 2 rad, or 1146 tenths of a degree, split evenly
    // around the placement's middle. Top has its middle at 900, giving 900 - 573 = 327 and 900 +
    // 573 = 1473; the others follow in steps of 900. Left ends at 4173, so angles are not wrapped
    // at 3600. Mirroring adds 4 to the position. A width of 40000 would need 8 rad, more than a
    // full turn, so the text is limited to 0..3600 and TWHORLIMIT is set.
    const Case cases[] = {
        {"top", 10000, "50", "0", ui::CircleTop, false, 5000, 327, 1473, 0, false},
        {"right", 10000, "50", "0", ui::CircleRight, false, 5000, 1227, 2373, 1, false},
        {"bottom", 10000, "50", "0", ui::CircleBottom, false, 5000, 2127, 3273, 2, false},
        {"left", 10000, "50", "0", ui::CircleLeft, false, 5000, 3027, 4173, 3, false},
        {"bottom mirrored", 10000, "50", "0", ui::CircleBottom, true, 5000, 2127, 3273, 6, false},
        {"longer than the circle", 40000, "50", "0", ui::CircleTop, false, 5000, 0, 3600, 0, true},
        {"arc height 10 mm", 10000, "0", "10", ui::CircleTop, false, 12333, 668, 1132, 0, false},
    };
    for (const Case& c : cases) {
        // The case before left the block on a circle, perhaps with TWHORLIMIT set, so a fresh
        // object is needed for it to count as straight again.
        SCOPED_TRACE(c.name);
        *block = TQVObject();
        block->Kind = qokTextBlock;
        block->GroupId = 7;
        block->Width = c.width;
        block->Height = 800;
        block->ReferenceX = 3000;
        block->ReferenceY = 4000;
        moves.clear();
        logic.show(*block);
        logic.radius = c.radius;
        logic.arcHeight = c.arcHeight;
        logic.placement = c.placement;
        logic.mirror = c.mirror;
        ASSERT_TRUE(logic.ok(*block, host));
        EXPECT_EQ(block->Part->Radius, c.storedRadius);
        EXPECT_EQ(block->Part->StartAngle, c.start);
        EXPECT_EQ(block->Part->EndAngle, c.end);
        EXPECT_EQ(block->Part->CirclePosition, c.position);
        EXPECT_EQ(bool(block->FlagSet & TWHORLIMIT), c.fitted);
        EXPECT_EQ(block->MarginSumX, c.width); // the arc length
        // The centre is the anchor as it was before rebuildGeometry shifted it by 120 / -45.
        EXPECT_EQ(block->CircleCenterX, 3000);
        EXPECT_EQ(block->CircleCenterY, 4000);
        // The anchor goes back to where it was.
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0], std::make_pair(-120, 45));
    }
    // The last case gave an arc height only: ok() writes the radius it found back into the field.
    // At 12333 an arc of 10000 rises by about 1000, the 10 mm asked for.
    EXPECT_EQ(logic.radius, QStringLiteral("123,33"));
}

TEST_F(TextAnKreisLogicTest, ABlockOnACircleKeepsItsArcLengthAndStraightensAtRadiusZero) {
    block->Part.edit().Radius = 5000;
    block->Part.edit().StartAngle = 327;
    block->Part.edit().EndAngle = 1473;
    block->CircleCenterX = 100;
    // 6 is bottom (2) plus the mirror bit (4); show() has to split it into the two fields.
    block->Part.edit().CirclePosition = 6;
    logic.show(*block);
    EXPECT_EQ(logic.placement, ui::CircleBottom);
    EXPECT_TRUE(logic.mirror);
    EXPECT_EQ(logic.radius, QStringLiteral("50,00"));
    logic.radius = "0";
    logic.mirror = false;
    logic.placement = ui::CircleTop;
    ASSERT_TRUE(logic.ok(*block, host));
    EXPECT_EQ(block->Part->Radius, 0);
    // The width comes from the stored angles and not from the old Width of 10000; the rounded
    // angles make it one unit longer.
    EXPECT_EQ(block->Width, 10001); // round(1146 * pi / 1800 * 5000)
    EXPECT_EQ(block->Part->StartAngle, 327);
    EXPECT_EQ(block->Part->EndAngle, 1473);
    EXPECT_EQ(block->CircleCenterX, 3000);
    EXPECT_EQ(block->CircleCenterY, 4000);
    // The block was already on a circle, so its height is not taken as a font size, unlike for a
    // straight block.
    EXPECT_TRUE(fontSizes.empty());
}

TEST_F(TextAnKreisLogicTest, AStraightBlockTakesItsHeightAsFontHeight) {
    logic.show(*block);
    logic.radius = "40";
    ASSERT_TRUE(logic.ok(*block, host));
    ASSERT_EQ(fontSizes.size(), 1u);
    EXPECT_EQ(fontSizes[0], std::make_pair(7, 800));
    EXPECT_EQ(layouts, std::vector<int32_t>{7});
}

TEST_F(TextAnKreisLogicTest, RadiusAndArcHeightExcludeEachOther) {
    logic.show(*block);
    logic.arcHeight = "12";
    logic.arcHeightEdited();
    EXPECT_EQ(logic.radius, QStringLiteral("0,00"));
    // radiusEdited() clears the other field but leaves the typed text unformatted, "45,5" and not
    // "45,50".
    logic.radius = "45,5";
    logic.radiusEdited();
    EXPECT_EQ(logic.arcHeight, QStringLiteral("0,00"));
    EXPECT_EQ(logic.radius, QStringLiteral("45,5"));
}

TEST_F(TextAnKreisLogicTest, UnusableFieldsAreRefusedAndChangeNothing) {
    struct Case {
        const char* radius;
        const char* arcHeight;
        uint32_t message;
    };
    // An empty field counts as no number. "0,004" does parse but is below the stored resolution of
    // 0.01 mm, and it gets a message of its own.
    const Case cases[] = {{"abc", "0", 1}, {"50", "x", 1}, {"50", "0,004", 41404}, {"", "0", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.radius) + " / " + c.arcHeight);
        logic.show(*block);
        logic.radius = c.radius;
        logic.arcHeight = c.arcHeight;
        prompts->clear();
        EXPECT_FALSE(logic.ok(*block, host));
        EXPECT_EQ(prompts->lastMessage(), GetLanguageText(c.message));
        EXPECT_EQ(block->Part->Radius, 0);
        EXPECT_EQ(block->Part->StartAngle, 0);
        EXPECT_TRUE(layouts.empty());
    }
    // A radius that is no number does not matter when an arc height is given.
    logic.radius = "abc";
    logic.arcHeight = "10";
    EXPECT_TRUE(logic.ok(*block, host));
}

} // namespace
