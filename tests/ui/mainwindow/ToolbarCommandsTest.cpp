/*
 * Calls the functions behind the toolbar directly, without a main window, and checks what they do
 * to the selected objects. Most tests build a fresh pair of selected rectangles, give them known
 * values, call one function on CurrentSelection and read the fields of the pair back. The bool
 * result tells whether the command was accepted, so the refused cases also check that the fields
 * kept their values or that nothing was selected. The number parser and the drill edits work on
 * texts alone and need no objects.
 */
#include "ui/mainwindow/ToolbarCommands.h"

#include "model/ModelHooks.h"
#include "ui/UiFixture.h"

namespace {

class ToolbarCommandsTest : public uitest::ToolFixture {
  protected:
    // Two selected rectangles with the given tool widths.
    void selectTwo(int32_t widthA, int32_t widthB) {
        // Drops the pair of an earlier call from the selection, so a loop that calls this each
        // round works on the new two only.
        CurrentSelection->DeselectAll();
        a = rectangle(1000, 1000, 2000, 2000);
        b = rectangle(3000, 1000, 4000, 2000);
        a->EngravingParameters.edit().ToolWidth = widthA;
        b->EngravingParameters.edit().ToolWidth = widthB;
        // Setting the flag is enough to make an object part of CurrentSelection; no call to
        // SelectObject is needed.
        a->Selected = b->Selected = 1;
    }
    TQVObject* a = nullptr;
    TQVObject* b = nullptr;
};

TEST_F(ToolbarCommandsTest, GermanNumbersTakeOnlyTheComma) {
    EXPECT_EQ(ui::parseGermanNumber(QStringLiteral("2,5")), 2.5);
    EXPECT_EQ(ui::parseGermanNumber(QStringLiteral(" 10 ")), 10.0);
    // A point is refused even where it could group thousands, so "1.000" is read neither as 1 nor
    // as 1000.
    EXPECT_FALSE(ui::parseGermanNumber(QStringLiteral("2.5")));
    EXPECT_FALSE(ui::parseGermanNumber(QStringLiteral("1.000")));
    EXPECT_FALSE(ui::parseGermanNumber(QStringLiteral("")));
}

TEST_F(ToolbarCommandsTest, LineWidthItemsSetTheirToolWidthOnlyOnACommonOne) {
    // The item number is the index into this list: item 0 gives 10, item 7 gives 200. Item 5 sets
    // the 100 that both already have and must still report success.
    const int32_t expected[] = {10, 20, 30, 50, 75, 100, 150, 200};
    for (int item = 0; item < 8; ++item) {
        selectTwo(100, 100);
        EXPECT_TRUE(ui::applyLineWidthItem(*CurrentSelection, item));
        EXPECT_EQ(a->EngravingParameters->ToolWidth, expected[item]) << item;
        EXPECT_EQ(b->EngravingParameters->ToolWidth, expected[item]) << item;
    }
    // With 100 and 30 there is no common width, so item 6, which would set 150, is refused and
    // neither rectangle changes.
    selectTwo(100, 30);
    EXPECT_FALSE(ui::applyLineWidthItem(*CurrentSelection, 6));
    EXPECT_EQ(a->EngravingParameters->ToolWidth, 100);
    EXPECT_EQ(b->EngravingParameters->ToolWidth, 30);
}

TEST_F(ToolbarCommandsTest, ColourItemsSetEngravingTypeColoursOrFill) {
    struct Case {
        int item;
        uint8_t type;
        uint32_t border, fill;
        uint8_t useBorder, useFill;
    };
    // Start: type 1, border 0x123456, fill 0x654321, no colours used. The
    // engraving types bring their own colours, the frame keeps the colours.
    const uint32_t none = model::optionNoEngraveColor(), substrate = model::optionSubstrateColor(),
                   breach = model::optionBreachColor();
    // Items 0 to 2 take both colours from the options, while item 3 changes only the type. Items 7
    // and 12 write one colour into border and fill. Items 15 and 16 leave the colours and switch
    // on their use, 16 for the border alone.
    const Case cases[] = {
        {0, 0, none, none, 0, 0},          {1, 1, substrate, substrate, 0, 0},
        {2, 3, breach, breach, 0, 0},      {3, 2, 0x123456, 0x654321, 0, 0},
        {4, 1, 0x123456, 0x654321, 0, 0},  {7, 1, 0x0000FF, 0x0000FF, 0, 0},
        {12, 1, 0xA4A0A0, 0xA4A0A0, 0, 0}, {15, 1, 0x123456, 0x654321, 1, 1},
        {16, 1, 0x123456, 0x654321, 1, 0},
    };
    const auto entries = ui::colorEntries();
    for (const Case& c : cases) {
        selectTwo(100, 100);
        // Each case starts from the same values, so a colour that should be kept can be told from
        // one that was written.
        for (TQVObject* o : {a, b}) {
            o->EngravingType = 1;
            o->BorderColor = 0x123456;
            o->Part.edit().FillColor = 0x654321;
            o->Part.edit().UseBorderColor = o->Part.edit().UseFillColor = 0;
        }
        // Success is reported for item 4 too, although it leaves every checked field at its start
        // value.
        EXPECT_TRUE(ui::applyColorItem(*CurrentSelection, entries[size_t(c.item)]));
        for (TQVObject* o : {a, b}) {
            EXPECT_EQ(o->EngravingType, c.type) << c.item;
            EXPECT_EQ(o->BorderColor, c.border) << c.item;
            EXPECT_EQ(o->Part->FillColor, c.fill) << c.item;
            EXPECT_EQ(o->Part->UseBorderColor, c.useBorder) << c.item;
            EXPECT_EQ(o->Part->UseFillColor, c.useFill) << c.item;
        }
    }
    // The swatches of the first entries come from the options.
    EXPECT_EQ(entries[0].color, model::optionNoEngraveColor());
    EXPECT_EQ(entries[2].color, model::optionBreachColor());
    // With nothing selected, even an item that otherwise works returns false.
    CurrentSelection->DeselectAll();
    EXPECT_FALSE(ui::applyColorItem(*CurrentSelection, entries[7]));
}

TEST_F(ToolbarCommandsTest, FontHeightWithTheGermanCommaAndNoNumberChangesNothing) {
    selectTwo(100, 100);
    a->Part.edit().FontHeight = b->Part.edit().FontHeight = 600;
    // The height is stored as a hundredfold of the typed number: "2,5" becomes 250.
    EXPECT_TRUE(ui::applyFontHeightText(*CurrentSelection, QStringLiteral("2,5")));
    EXPECT_EQ(a->Part->FontHeight, 250);
    EXPECT_EQ(b->Part->FontHeight, 250);
    // "0" and "-2" are readable numbers but no usable heights. After each refusal the height must
    // still be the 250 set above, not the 600 from the start.
    for (const char* bad : {"2.5", "abc", "", "1e12", "0", "-2"}) {
        EXPECT_FALSE(ui::applyFontHeightText(*CurrentSelection, QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(a->Part->FontHeight, 250) << bad;
    }
}

TEST_F(ToolbarCommandsTest, BoldFollowsTheButtonAndLeavesMixedStylesAlone) {
    selectTwo(100, 100);
    a->FontStyle = 1 | 2; // bold italic
    b->FontStyle = 0;
    // The styles 3 and 0 differ in the bold bit, so the call is refused and both stay.
    EXPECT_FALSE(ui::toggleSelectionBold(*CurrentSelection, false));
    EXPECT_EQ(a->FontStyle, 3);
    EXPECT_EQ(b->FontStyle, 0);

    a->FontStyle = b->FontStyle = 2;
    // The second argument is the state the button had before: false adds bit 1, turning 2 into 3,
    // and true takes it away again. The italic bit 2 survives both ways.
    EXPECT_TRUE(ui::toggleSelectionBold(*CurrentSelection, false));
    EXPECT_EQ(a->FontStyle, 3);
    EXPECT_EQ(b->FontStyle, 3);
    EXPECT_TRUE(ui::toggleSelectionBold(*CurrentSelection, true));
    EXPECT_EQ(a->FontStyle, 2);
}

TEST_F(ToolbarCommandsTest, InverseSwapsBorderAndFillOfTheSelection) {
    EXPECT_FALSE(ui::invertSelectionColors(*CurrentSelection));
    selectTwo(100, 100);
    a->BorderColor = 0x0000FF;
    a->Part.edit().FillColor = 0xFFFFFF;
    EXPECT_TRUE(ui::invertSelectionColors(*CurrentSelection));
    EXPECT_EQ(a->BorderColor, 0xFFFFFFu);
    EXPECT_EQ(a->Part->FillColor, 0x0000FFu);
}

TEST_F(ToolbarCommandsTest, DrillEditsAreMendedWithTheirWarning) {
    struct Case {
        bool diameterLeft;
        const char *diameter, *tool;
        const char *expectDiameter, *expectTool;
        uint32_t warning;
    };
    // The warning tells which edit was rewritten: 228 stands with a changed diameter, 229 with a
    // changed tool width, and 0 with both texts as typed. The edit just left does not always win:
    // leaving the tool edit with 6 over a diameter of 5 raises the diameter to 6.
    const Case cases[] = {
        {true, "3", "4", "3", "3", 229},   // diameter below the tool width: the tool follows
        {true, "x", "4", "4", "4", 228},   // diameter no number
        {true, "5", "", "", "", 228},      // tool no number: the diameter still takes the tool's text
        {true, "2,5", "1", "2,5", "1", 0}, // fine
        {false, "5", "6", "6", "6", 228},  // tool above the diameter: the diameter follows
        {false, "5", "x", "5", "5", 229},  // tool no number
        {false, "5", "4,5", "5", "4,5", 0},
    };
    for (const Case& c : cases) {
        const QString d = QString::fromLatin1(c.diameter), t = QString::fromLatin1(c.tool);
        const ui::DrillEditsFix fix =
            c.diameterLeft ? ui::diameterEditLeft(d, t) : ui::toolWidthEditLeft(d, t);
        // Compared as text, so an accepted "2,5" must come back with its comma.
        EXPECT_EQ(fix.diameter, QString::fromLatin1(c.expectDiameter)) << c.diameter << " " << c.tool;
        EXPECT_EQ(fix.toolWidth, QString::fromLatin1(c.expectTool)) << c.diameter << " " << c.tool;
        EXPECT_EQ(fix.warning, c.warning) << c.diameter << " " << c.tool;
    }
}

} // namespace
