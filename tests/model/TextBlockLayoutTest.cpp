/*
 * Checks how a text block is measured, condensed, aligned and laid out along lines or a circle.
 * The fixture swaps the font measuring hooks for fixed arithmetic, so expected positions can be
 * worked out by hand. A typical test builds a block and its letters with makeBlock, gives it a
 * frame with setFrame, calls LayoutTextBlock and reads the boxes and scales of the letters. Loops
 * over cases call createModelGlobals first, so that block id 1 can be used again in an empty
 * model.
 */
#include <gtest/gtest.h>

#include "core/Rounding.h"
#include "model/GroupHelpers.h"
#include "model/SelectionServices.h"
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"
#include "settings/Globals.h"
#include "support/ModelFixture.h"

namespace {

using testsupport::ModelFixture;

// Advance per 1000 units of height: a few letters of their own, 500 for the rest.
int32_t advancePerMille(uint16_t code) {
    // At height 500 this makes W 400, i 100, a space 150 and other letters 250 wide, the figures
    // behind most expected values below.
    switch (code) {
    case u'W':
        return 800;
    case u'i':
        return 200;
    case u' ':
        return 300;
    default:
        return 500;
    }
}

// Installs the fixed letter widths for each test and puts the earlier hooks back afterwards. The
// static helpers build blocks in the current job, so they need the model that the base SetUp
// creates.
class TextLayoutTest : public ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        settings::destroyProgramOptions();
        model::TextLayoutHooks hooks;
        // Spacing widens a letter by (spacing - 1) times the space, as the engraving fonts do.
        hooks.engravingCharWidth = [](uint16_t code, const QString&, int32_t height, double spacing) {
            // For "A" at height 500 and spacing 1.5 this is 250 + 0.5 * 150 = 325.
            return core::roundHalfEven(height * advancePerMille(code) / 1000.0 +
                                       (spacing - 1.0) * height * advancePerMille(u' ') / 1000.0);
        };
        hooks.trueTypeCharWidth = [](const QString& font, int32_t size, uint8_t, uint16_t code) {
            // A zero width plays the part of a font that has no outline for the letter.
            if (font == QLatin1String("NoOutline")) return 0;
            // Codes above 0xFF return themselves as the width, so a sum shows which codes were
            // asked for. Other widths use integer division, which cuts off fractions where the
            // engraving hook rounds.
            return code > 0xFF ? int32_t(code) : size * advancePerMille(code) / 1000;
        };
        // Installing returns the hooks in force before, which TearDown needs to restore them.
        previous_ = model::installTextLayoutHooks(hooks);
    }
    void TearDown() override {
        model::installTextLayoutHooks(previous_);
        ModelFixture::TearDown();
    }

    // A text block of one letter object per letter, with spacing and condensing 1.0.
    static TQVObject* makeBlock(int32_t id, const QStringList& lines, int32_t fontHeight, uint32_t flags,
                                bool trueType = false) {
        // The block and its letters share this id as their group id; that is how the layout
        // functions and letter() find them.
        TQVObject* b = addObject(qokTextBlock, id);
        b->Part.edit().Lines = lines;
        b->Part.edit().FontHeight = fontHeight;
        b->TrueType = trueType ? 1 : 0;
        b->FlagSet = TextFlag | flags;
        b->Part.edit().LineSpacing = 1.0;
        b->Part.edit().CharacterSpacing = 1.0;
        b->Part.edit().CondensingFactor = 1.0;
        b->ReferenceKind = apTopLeft;
        int32_t index = 0;
        for (const QString& line : lines)
            for (const QString& letter : model::letterTexts(line)) {
                TQVObject* ch = addObject(qokCharacter, id);
                // The index starts at 1 and runs on across lines: for "AA" and "Wi" the second
                // line holds letters 3 and 4.
                ch->GroupIndex = ++index;
                ch->Part.edit().FontHeight = fontHeight;
                ch->TrueType = b->TrueType;
                ch->Part.edit().CharacterSpacing = 1.0;
                ch->AddLine(letter);
            }
        return b;
    }
    // Sets only the box and the size. The outer box and the anchor stay as they are.
    static void setFrame(TQVObject* b, int32_t left, int32_t top, int32_t width, int32_t height) {
        b->BoxLeft = left;
        b->BoxTop = top;
        b->BoxRight = left + width;
        b->BoxBottom = top + height;
        b->Width = width;
        b->Height = height;
    }
    static TQVObject* letter(int32_t id, int32_t index) { return FindCharacterObject(id, index); }

    model::TextLayoutHooks previous_;
};

TEST_F(TextLayoutTest, EmptyFrameTakesTheNaturalSizeAboutItsReferencePoint) {
    TQVObject* b = makeBlock(1, {QStringLiteral("AA")}, 500, TWXLEFT | TWYTOP);
    b->Part.edit().LineSpacing = 1.2; // not applied to a single line
    // A frame without size at (1000, 1000) leaves only the reference point to place the text by.
    setFrame(b, 1000, 1000, 0, 0);
    b->ReferenceKind = apCenter;
    b->FlagSet |= KerningDoneFlag;
    // Must come before the next line, which reaches the layout through the selection hooks instead
    // of calling LayoutTextBlock directly.
    model::connectTextLayout(); // as the selection lays out a block it changed
    model::selectionEngineHooks().layoutTextBlock(1);

    EXPECT_EQ(b->Part->FixedFrame, 0);
    // Two letters of 250 make the width; the height is the line height of 500 plus 1. Centred on
    // 1000, the box starts at 750 both ways and ends at 1250 and 1251.
    EXPECT_EQ(b->Width, 500);
    EXPECT_EQ(b->Height, 501);
    EXPECT_EQ(b->FlagSet & KerningDoneFlag, 0u);
    EXPECT_EQ(QRect(QPoint(b->BoxLeft, b->BoxTop), QPoint(b->BoxRight, b->BoxBottom)),
              QRect(QPoint(750, 750), QPoint(1250, 1251)));
    const std::pair<int32_t, int32_t> expected[] = {{750, 1000}, {1000, 1250}};
    for (int k = 1; k <= 2; ++k) {
        const TQVObject* ch = letter(1, k);
        EXPECT_EQ(ch->BoxLeft, expected[k - 1].first);
        EXPECT_EQ(ch->BoxRight, expected[k - 1].second);
        EXPECT_EQ(ch->BoxTop, 750);
        EXPECT_EQ(ch->BoxBottom, 1250); // one line advances by its height
    }
}

// With no letters there is no natural size to take, so the layout marks the drawn frame as fixed
// and leaves its size unchanged.
TEST_F(TextLayoutTest, ABlockOfOneEmptyLineKeepsTheFrameThatWasDrawn) {
    TQVObject* b = makeBlock(1, {QString()}, 500, TWXLEFT | TWYTOP);
    setFrame(b, 0, 0, 2000, 1000);
    LayoutTextBlock(1);
    EXPECT_EQ(b->Part->FixedFrame, 1);
    EXPECT_EQ(b->Width, 2000);
    EXPECT_EQ(b->Height, 1000);
}

TEST_F(TextLayoutTest, EngravingAndTrueTypeLinesAdvanceDifferently) {
    struct Case {
        bool trueType;
        int32_t baselines[3];
    };
    // Line height 500, spacing 1.2: engraving lines stand lh, then round(s * lh) apart;
    // every TrueType line advances by the spacing.
    const Case cases[] = {{false, {500, 1100, 1700}}, {true, {600, 1200, 1800}}};
    for (const Case& c : cases) {
        model::createModelGlobals();
        TQVObject* b = makeBlock(1, {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A")}, 500,
                                 TWXLEFT | TWYTOP, c.trueType);
        b->Part.edit().LineSpacing = 1.2;
        LayoutTextBlock(1);
        // Both kinds measure 1 + 500 + 600 + 600 = 1701, as the spacing does not count for the
        // first line. Only the baselines differ, each TrueType one lying 100 lower.
        EXPECT_EQ(b->Height, 1701) << c.trueType;
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(letter(1, k)->BoxBottom, c.baselines[k - 1]) << c.trueType << " line " << k;
    }
}

// The scale is the smaller of the chosen factor and frame width / natural width. Mode 0 takes the
// block's factor, modes 1 and 2 the job's. At 0.8 the text needs 800, which fits in 900 but not in
// 700, so there the scale drops to 0.7; in the last case 500 does not fit in 400 and it drops to
// 0.4.
TEST_F(TextLayoutTest, HorizontalLimitCondensesByTheBlockOrTheJobFactor) {
    struct Case {
        int32_t frameWidth;
        uint8_t jobMode;
        double expected;
    };
    // Natural width 1000; block factor 0.8, job factor 0.5.
    const Case cases[] = {{900, 0, 0.8}, {700, 0, 0.7}, {900, 1, 0.5}, {400, 2, 0.4}};
    for (const Case& c : cases) {
        model::createModelGlobals();
        CurrentJob->IdealWidthFlag = c.jobMode;
        CurrentJob->IdealWidth = 0.5;
        TQVObject* b = makeBlock(1, {QStringLiteral("AAAA")}, 500, TWHORLIMIT | TWXLEFT | TWYTOP);
        b->Part.edit().CondensingFactor = 0.8;
        // 501 is the natural height of one line, so the vertical scale has no reason to leave 1.
        setFrame(b, 0, 0, c.frameWidth, 501);
        LayoutTextBlock(1);
        EXPECT_EQ(b->Part->FixedFrame, 1);
        const TQVObject* first = letter(1, 1);
        EXPECT_NEAR(first->ScaleX, c.expected, 1e-9) << c.frameWidth;
        EXPECT_NEAR(first->ScaleY, 1.0, 1e-12);
        EXPECT_EQ(first->BoxRight - first->BoxLeft, core::roundHalfEven(c.expected * 250)) << c.frameWidth;
        EXPECT_EQ(b->ScaleX, 1.0); // a straight block keeps its own scales at 1
    }
}

TEST_F(TextLayoutTest, ProportionalLimitTakesTheSmallerRatio) {
    TQVObject* alone = makeBlock(1, {QStringLiteral("AAAA")}, 500, TWPROPHORLIMIT | TWXLEFT | TWYTOP);
    setFrame(alone, 0, 0, 0, 0);
    LayoutTextBlock(1);
    EXPECT_EQ(alone->Width, 1000); // the frame follows the text: nothing to limit
    EXPECT_EQ(letter(1, 1)->ScaleX, 1.0);
    EXPECT_EQ(letter(1, 1)->ScaleY, 1.0);

    TQVObject* both =
        makeBlock(2, {QStringLiteral("AAAA")}, 500, TWPROPHORLIMIT | TWHORLIMIT | TWXLEFT | TWYCENTER);
    // The ratios are 500 / 1000 = 0.5 across and 400 / 501, about 0.8, down. The smaller one
    // scales both directions, which keeps the letters in proportion.
    setFrame(both, 0, 0, 500, 400);
    LayoutTextBlock(2);
    EXPECT_NEAR(letter(2, 1)->ScaleX, 0.5, 1e-9);
    EXPECT_NEAR(letter(2, 1)->ScaleY, 0.5, 1e-9);
    // Centred on the scaled height: round((400 - 250.5) / 2) = 75, advance round(0.5 * 500) = 250.
    EXPECT_EQ(letter(2, 1)->BoxBottom, 75 + 250);
}

// The frame leaves 500 free in each direction, so centring moves the line by 250 and right or
// bottom alignment by 500. When several bits are set the first one tested wins, and with none set
// the line goes to the top left.
TEST_F(TextLayoutTest, AlignmentBitsPlaceTheLineInTheFrame) {
    struct Case {
        uint32_t bits;
        int32_t dx;
        int32_t dy;
    };
    // Line width 500 and height 501 in a frame of 1000 x 1001; left, centre, right tested in that order.
    const Case cases[] = {
        {TWXLEFT | TWXRIGHT | TWYTOP, 0, 0},
        {TWXCENTER | TWXRIGHT | TWYCENTER | TWYBOTTOM, 250, 250},
        {TWXRIGHT | TWYBOTTOM, 500, 500},
        {TWXLEFT | TWXCENTER | TWYTOP | TWYCENTER, 0, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        model::createModelGlobals();
        // The limit is set, but a line of 500 fits the 1000 wide frame with factor 1.0, so no
        // condensing disturbs the positions.
        TQVObject* b = makeBlock(1, {QStringLiteral("AA")}, 500, TWHORLIMIT | c.bits);
        setFrame(b, 100, 200, 1000, 1001);
        LayoutTextBlock(1);
        EXPECT_EQ(letter(1, 1)->BoxLeft, 100 + c.dx) << std::hex << c.bits;
        // The bottom of a letter is its baseline, one line height of 500 below the top of the
        // placed text.
        EXPECT_EQ(letter(1, 1)->BoxBottom, 200 + c.dy + 500) << std::hex << c.bits;
    }
}

TEST_F(TextLayoutTest, LineHeightsComeFromTheLettersOfEachLine) {
    // Letters 1 and 2 are on the first line and letter 3 on the second. Their own heights are then
    // set apart from the block's 800 to show which one counts.
    TQVObject* b = makeBlock(1, {QStringLiteral("AB"), QStringLiteral("C")}, 800, TWXLEFT | TWYTOP);
    letter(1, 1)->Part.edit().FontHeight = 300;
    letter(1, 2)->Part.edit().FontHeight = 300;
    letter(1, 2)->FlagSet |= SuperscriptFlag;
    letter(1, 3)->Part.edit().FontHeight = 600;
    // A raised letter stands for the block's height, however small it is drawn.
    EXPECT_EQ(TextLineHeight(1, 1), 800);
    EXPECT_EQ(TextLineHeight(1, 2), 600);
    // Its advance is measured at half its height: 150 * 0.5.
    EXPECT_EQ(EngravingCharAdvance(u'B', *letter(1, 2)), 75);
    // The sum of the line heights plus 1; a spacing of 1.0 adds nothing between the lines.
    EXPECT_EQ(TextBlockHeight(1), 1 + 800 + 600);
    (void)b;
}

// Measuring a line also writes to the model: the character spacing of its last letter is set to
// 1.0 and stays so. The checks therefore depend on their order, letter 4 being changed only once
// TextBlockWidth has measured the second line.
TEST_F(TextLayoutTest, LineWidthDropsTheSpacingAfterTheLastLetter) {
    makeBlock(1, {QStringLiteral("AA"), QStringLiteral("Wi")}, 500, TWXLEFT | TWYTOP);
    for (int k = 1; k <= 4; ++k)
        letter(1, k)->Part.edit().CharacterSpacing = 1.5;
    // 250 + 75 spacing, then 250 without.
    EXPECT_EQ(EngravingLineWidth(1, 1), 575);
    EXPECT_EQ(letter(1, 1)->Part->CharacterSpacing, 1.5);
    EXPECT_EQ(letter(1, 2)->Part->CharacterSpacing, 1.0);
    // The second line is just as wide: W takes 400 + 75 and i takes 100.
    EXPECT_EQ(TextBlockWidth(1), 575);
    EXPECT_EQ(letter(1, 4)->Part->CharacterSpacing, 1.0);
    EXPECT_EQ(EngravingLineWidth(1, 3), 0); // no such line
}

// A barcode, a block without lines and an unknown id all give a block size of 1 instead of 0,
// while the line width of the barcode is 0.
TEST_F(TextLayoutTest, BarcodeAndEmptyBlocksMeasureOneByOne) {
    TQVObject* barcode = makeBlock(1, {QStringLiteral("123")}, 500, TWXLEFT, true);
    barcode->Part.edit().FontKind = 2;
    EXPECT_EQ(TextBlockWidth(1), 1);
    EXPECT_EQ(TextBlockHeight(1), 1);
    EXPECT_EQ(TrueTypeLineWidth(1, 1), 0);
    makeBlock(2, {}, 500, TWXLEFT);
    EXPECT_EQ(TextBlockWidth(2), 1);
    EXPECT_EQ(TextBlockHeight(2), 1);
    EXPECT_EQ(TextBlockWidth(99), 1); // no block with that id
}

TEST_F(TextLayoutTest, TrueTypeWidthsAreMeasuredOnUnicodeLetters) {
    TQVObject* o = addObject(qokTextBlock, 1);
    o->Part.edit().FontHeight = 1000;
    // The last letter takes two UTF-16 units in the string but is measured once, as the
    // replacement code 0xFFFD.
    o->AddLine(QStringLiteral("A\u03A9\u20AC") + QString::fromUcs4(U"\U0001D11E"));
    // 500 for "A", then each letter by its own code; the letter outside the basic plane counts once.
    EXPECT_EQ(TrueTypeTextWidth(*o), 500 + 0x3A9 + 0x20AC + 0xFFFD);
    // The font name is passed on to the hook, and its zero comes back unchanged.
    o->Part.edit().FontName = QStringLiteral("NoOutline");
    EXPECT_EQ(TrueTypeCharWidth(*o, u'A'), 0);
}

// Angles are in tenths of a degree, so 1800 is half a turn. The letter keeps its own height of 500
// although the block has 400, and the layout clears the slant of both.
TEST_F(TextLayoutTest, CircleBlocksPutTheBaselineCentreOnTheCircle) {
    TQVObject* b = makeBlock(1, {QStringLiteral("A")}, 400, TWXCENTER, true);
    b->Part.edit().Radius = 1000;
    b->Part.edit().StartAngle = 0;
    b->Part.edit().EndAngle = 1800;
    b->Slant = 300;
    TQVObject* ch = letter(1, 1);
    ch->Slant = 300;
    ch->Part.edit().FontHeight = 500; // 250 wide
    LayoutTextBlock(1);
    // Centred between 0 and 180 degrees: the letter stands upright on top of the circle.
    EXPECT_EQ(ch->Rotation, 0);
    EXPECT_EQ(ch->ReferenceKind, apBottomLeft);
    EXPECT_EQ(ch->Part->FontHeight, 500);
    // The box is 250 wide around the middle and 500 tall. With y growing downwards, its bottom at
    // -1000 lies one radius above the centre.
    EXPECT_EQ(ch->BoxLeft, -126);
    EXPECT_EQ(ch->BoxRight, 124);
    EXPECT_EQ(ch->BoxTop, -1500);
    EXPECT_EQ(ch->BoxBottom, -1000);
    EXPECT_EQ(ch->Slant, 0);
    EXPECT_EQ(b->Slant, 0);
    EXPECT_EQ(b->ScaleX, 1.0);
}

// A start angle beyond the end angle is brought below it by a full turn: 3000 - 3600 = -600.
// Positions from 4 up are the mirrored ones; they set a slant of 1800 on the block and its
// letters.
TEST_F(TextLayoutTest, CircleAnglesAreNormalisedAndMirroredPositionsTurnOrNot) {
    // Indexed by circle position. Entries 1 and 2 are not filled and take no part in the
    // comparisons.
    int32_t rotation[8] = {};
    for (uint8_t position : {0, 3, 4, 5, 6, 7}) {
        model::createModelGlobals();
        TQVObject* b = makeBlock(1, {QStringLiteral("AB")}, 500, TWXLEFT);
        b->Part.edit().Radius = 2000;
        b->Part.edit().StartAngle = 3000;
        b->Part.edit().EndAngle = 600;
        b->Part.edit().CirclePosition = position;
        LayoutTextBlock(1);
        const bool mirrored = position >= 4;
        EXPECT_EQ(b->Part->StartAngle, -600);
        EXPECT_EQ(b->Slant, mirrored ? 1800 : 0) << int(position);
        EXPECT_EQ(letter(1, 1)->Slant, mirrored ? 1800 : 0) << int(position);
        EXPECT_EQ(letter(1, 2)->Slant, mirrored ? 1800 : 0) << int(position);
        rotation[position] = letter(1, 1)->Rotation;
    }
    EXPECT_EQ(rotation[3], rotation[0]);
    EXPECT_EQ(rotation[6], rotation[4]);
    EXPECT_EQ(rotation[7], rotation[5]);
    // 4 and 6 are turned by half a turn, 5 and 7 are not.
    EXPECT_NEAR(rotation[4] - rotation[5], 1800, 1);
}

// Mode 0 leaves the letters alone, mode 1 gives all blocks the smallest factor, and mode 2 gives
// each height the smallest factor among its blocks: min(0.9, 0.6) = 0.6 at 500 and 0.7 at 800.
TEST_F(TextLayoutTest, UniformCondensingAppliesOneFactorOrOnePerHeight) {
    struct Case {
        uint8_t mode;
        double scales[3];
    };
    // Block factors 0.9 and 0.6 at height 500, 0.7 at height 800; wide frames.
    const Case cases[] = {{0, {1.0, 1.0, 1.0}}, {1, {0.6, 0.6, 0.6}}, {2, {0.6, 0.6, 0.7}}};
    for (const Case& c : cases) {
        model::createModelGlobals();
        CurrentJob->IdealWidthFlag = c.mode;
        CurrentJob->IdealWidth = 1.0;
        const double factors[] = {0.9, 0.6, 0.7};
        const int32_t heights[] = {500, 500, 800};
        for (int i = 0; i < 3; ++i) {
            TQVObject* b =
                makeBlock(i + 1, {QStringLiteral("AAAA")}, heights[i], TWHORLIMIT | TWXLEFT | TWYTOP);
            b->Part.edit().CondensingFactor = factors[i];
            // The widest text needs 4 * 400 = 1600, so a frame of 5000 never forces a smaller
            // factor than the ones under test.
            setFrame(b, 0, 0, 5000, 1000);
        }
        CurrentJob->Items(1)->Selected = 1;
        // Counts the blocks only, not the twelve letters that are in the job with them.
        EXPECT_EQ(CountTextBlocks(), 3);
        ApplyUniformCondensing();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(letter(i + 1, 1)->ScaleX, c.scales[i], 1e-9) << int(c.mode) << " block " << i + 1;
        // The job's own factor reads 1.0 after every mode, even where the letters were condensed
        // to 0.6.
        EXPECT_EQ(CurrentJob->IdealWidth, 1.0);
        // Mode 2 also clears the selection, including the object selected above. Job objects are
        // counted from 1.
        if (c.mode == 2)
            for (int i = 1; i < CurrentJob->Count(); ++i)
                EXPECT_EQ(CurrentJob->Items(i)->Selected, 0);
    }
}

TEST_F(TextLayoutTest, TrueTypeLettersAreMeasuredWithTheStrokeConverter) {
    // With no hooks set, widths come from the real converter and depend on the font in use, so the
    // test compares them with each other and not with fixed numbers. previous_ is left alone, so
    // TearDown still restores the right hooks.
    model::installTextLayoutHooks({});
    TQVObject* b = makeBlock(1, {QStringLiteral("Wi")}, 1000, TWXLEFT | TWYTOP, true);
    setFrame(b, 0, 0, 0, 0);
    const int32_t w = TrueTypeCharWidth(*b, u'W');
    const int32_t i = TrueTypeCharWidth(*b, u'i');
    EXPECT_GT(w, i);
    EXPECT_GT(i, 0);
    LayoutTextBlock(1);
    EXPECT_EQ(b->Width, w + i);
    EXPECT_EQ(letter(1, 2)->BoxLeft, w);
}

// The key groups blocks by height. It is normally the font height; with both vertical bits set it
// is the block height shared among the lines, 1000 / 4 = 250, and without lines there is nothing
// to divide by, so the call returns false.
TEST_F(TextLayoutTest, CondensingHeightKeys) {
    TQVObject* b = addObject(qokTextBlock, 1);
    b->Part.edit().FontHeight = 700;
    b->Height = 1000;
    int32_t key = 0;
    EXPECT_TRUE(model::condensingHeightKey(*b, key));
    EXPECT_EQ(key, 700);
    b->FlagSet = TWVERSTRETCH | TWVERLIMIT;
    EXPECT_FALSE(model::condensingHeightKey(*b, key)); // both vertical bits and no lines: no key
    b->Part.edit().Lines = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                            QStringLiteral("d")};
    EXPECT_TRUE(model::condensingHeightKey(*b, key));
    EXPECT_EQ(key, 250);
}

} // namespace
