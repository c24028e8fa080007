/*
 * Checks the property getters and setters of the object selection: what the getters report for
 * equal, mixed and empty selections, and which objects the setters reach. The tests put objects
 * straight into the current job, mark them as selected, call selection() and read back the
 * out-parameters or the objects' own fields. A getter answers through its return value and through
 * its out-parameter, and both are checked because the parameter follows its own rule when values
 * differ or nothing is selected. Setters that take a key can also reach objects that are not
 * selected.
 */
#include <gtest/gtest.h>

#include "SelectionFixture.h"

namespace {

using testsupport::SelectionFixture;

class MarkObjPropertiesTest : public SelectionFixture {
  protected:
    // Marks the object by its flag alone, without SelectObject, so no selection box, grips or
    // numbers are set up for it.
    static TQVObject* selected(uint8_t kind, int32_t groupId = 0) {
        TQVObject* o = addObject(kind, groupId);
        o->Selected = 1;
        return o;
    }
};

TEST_F(MarkObjPropertiesTest, GettersOverAMixedSelection) {
    TQVObject* red = selected(qokRectangle);
    red->Part.edit().FillColor = 0x0000FF;
    red->ReferenceKind = 1;
    red->Rotation = 100;
    red->Part.edit().FontName = "Arial";
    red->TrueType = 1;
    red->FontStyle = fsBold;
    red->Part.edit().LineSpacing = 1.25;
    red->Part.edit().Radius = 50;
    TQVObject* blue = selected(qokEllipse);
    blue->Part.edit().FillColor = 0xFF0000;
    blue->ReferenceKind = 1;
    blue->Rotation = 100;
    blue->Part.edit().FontName = "Liberation Sans";
    blue->TrueType = 0;
    blue->FontStyle = fsBold;
    blue->Part.edit().LineSpacing = 1.25;
    // TrueType is left as addObject creates it. The font check below expects 1, which must come
    // from this last object and not from blue's 0.
    TQVObject* third = selected(qokRectangle);
    third->Part.edit().FillColor = 0xFF0000;
    third->ReferenceKind = 5;
    third->Rotation = 100;
    third->Part.edit().FontName = "Arial";
    third->FontStyle = fsBold;
    third->Part.edit().LineSpacing = 1.25;
    third->Part.edit().Radius = 50;
    addObject(qokRectangle)->Part.edit().FillColor = 0x00FF00; // not selected

    uint32_t color = 1;
    EXPECT_FALSE(selection().GetCommonFillColor(color));
    EXPECT_EQ(color, 0xFF0000u); // the later one in list order
    uint8_t anchor = 9;
    EXPECT_FALSE(selection().GetCommonAnchor(anchor));
    // Anchors 1, 1 and 5 give 0, which is none of the values found.
    EXPECT_EQ(anchor, 0);
    int32_t rotation = 0;
    EXPECT_TRUE(selection().GetCommonRotation(rotation));
    EXPECT_EQ(rotation, 100);
    QString font = "x";
    uint8_t trueType = 7;
    // A mixed font name comes back empty although the flag is still filled in, so a caller has to
    // check the result before using the pair.
    EXPECT_FALSE(selection().GetCommonFont(font, trueType));
    EXPECT_EQ(font, "");
    EXPECT_EQ(trueType, 1); // the last object's flag
    uint8_t style = 0;
    EXPECT_TRUE(selection().GetCommonFontStyle(style));
    EXPECT_EQ(style, fsBold);
    double spacing = 0;
    EXPECT_TRUE(selection().GetCommonLineSpacing(spacing));
    EXPECT_EQ(spacing, 1.25);
    int32_t radius = 0;
    EXPECT_TRUE(selection().GetCommonCornerRadius(radius)); // rectangles only
    EXPECT_EQ(radius, 50);
    // This getter also counts the ellipse, which was given no radius, so the selection that agreed
    // on 50 a moment ago is mixed here.
    EXPECT_FALSE(selection().GetCommonRadius(radius));
    uint8_t kind = 0;
    EXPECT_FALSE(selection().GetCommonKind(kind));
    EXPECT_EQ(kind, qokRectangle); // the first item's kind
}

// The unselected rectangle must not supply a value. Without a selection, colour, width, ideal
// width and anchor report true with 0, engraving type and kind report true and leave the caller's
// 5, and font kind reports false with -1. A true result is therefore no sign that something is
// selected.
TEST_F(MarkObjPropertiesTest, GettersWithNothingSelected) {
    addObject(qokRectangle)->Part.edit().FillColor = 0x123456;
    uint32_t color = 5;
    EXPECT_TRUE(selection().GetCommonFillColor(color));
    EXPECT_EQ(color, 0u);
    int32_t width = 5;
    EXPECT_TRUE(selection().GetCommonWidth(width));
    EXPECT_EQ(width, 0);
    double ideal = 5;
    EXPECT_TRUE(selection().GetCommonIdealWidth(ideal));
    EXPECT_EQ(ideal, 0.0);
    int32_t fontKind = 5;
    EXPECT_FALSE(selection().GetCommonFontKind(fontKind));
    EXPECT_EQ(fontKind, -1);
    uint8_t engraveType = 5, kind = 5, anchor = 5;
    EXPECT_TRUE(selection().GetCommonEngraveType(engraveType));
    EXPECT_EQ(engraveType, 5);
    EXPECT_TRUE(selection().GetCommonKind(kind));
    EXPECT_EQ(kind, 5);
    EXPECT_TRUE(selection().GetCommonAnchor(anchor));
    EXPECT_EQ(anchor, 0);
    QString font = "x";
    uint8_t trueType = 5;
    // Half of the pair is reset: the name is emptied while the flag keeps the caller's 5.
    EXPECT_TRUE(selection().GetCommonFont(font, trueType));
    EXPECT_EQ(font, "");
    EXPECT_EQ(trueType, 5);
    QString field = "x", separator = "s", divider = "d";
    uint8_t mode1 = 5, mode2 = 5;
    // With no selected text block to read, the field name is cleared but the separator stays as it
    // was passed in.
    EXPECT_FALSE(selection().GetVariableTextSource(field, mode1, separator, mode2, divider));
    EXPECT_EQ(field, "");
    EXPECT_EQ(separator, "s");
    TEngraveParameters params;
    params.Delay = 77;
    uint16_t mask = 5;
    // Neither argument is written without a selection, so a caller has to initialise both.
    selection().GetCommonEngraveParams(params, mask);
    EXPECT_EQ(params.Delay, 77);
    EXPECT_EQ(mask, 5);
}

// The values are laid out so that counting a wrong object turns a match into a mismatch: block and
// loose share rotation 50 and width 1000, character and loose share fill mode 1.
TEST_F(MarkObjPropertiesTest, TheSetOfEachGetter) {
    // A text block with its characters, all selected; a nested group object; a loose rectangle.
    TQVObject* block = selected(qokTextBlock, 3);
    block->FlagSet = VariableTextFlag;
    block->Rotation = 50;
    block->Width = 1000;
    block->Part.edit().FieldText = "2,3";
    block->Part.edit().UseLineBreak = 0;
    block->Part.edit().LineBreakString = ";";
    block->Part.edit().FillMode = 2;
    TQVObject* character = selected(qokCharacter, 3);
    character->Rotation = 900;
    character->Part.edit().FillMode = 1;
    character->Part.edit().FontKind = 1;
    TQVObject* nested = selected(qokTextBlock, 8);
    nested->Rotation = 300;
    // This object lies in group 9 and remembers key 8, which makes the object with key 8 a nested
    // group instead of a top-level one.
    addObject(qokEllipse, 9)->GroupHistory.emplace_back(8, 1);
    TQVObject* loose = selected(qokRectangle);
    loose->Rotation = 50;
    loose->Width = 1000;
    loose->Part.edit().FillMode = 1;
    loose->Part.edit().FontKind = 1;

    int32_t value = 0;
    EXPECT_TRUE(selection().GetCommonRotation(value)); // the characters and the nested group do not count
    EXPECT_EQ(value, 50);
    EXPECT_TRUE(selection().GetCommonWidth(value));
    uint8_t mode = 0;
    EXPECT_TRUE(selection().GetCommonFillMode(mode)); // group objects do not count
    EXPECT_EQ(mode, 1);
    int32_t fontKind = 0;
    // The character and the loose rectangle both have 1, but the block was never given it, so
    // counting group objects as well breaks the match.
    EXPECT_FALSE(selection().GetCommonFontKind(fontKind)); // every selected object counts
    QString field, separator, divider;
    uint8_t mode1 = 9, mode2 = 9;
    EXPECT_TRUE(selection().GetVariableTextSource(field, mode1, separator, mode2, divider));
    EXPECT_EQ(field, "2,3");
    EXPECT_EQ(mode1, 0);
    EXPECT_EQ(separator, ";");
}

// A set bit means that the selected objects agree on that field; a difference clears it. Delay is
// bit 5, so 0x7FFF loses 0x20 and becomes 0x7FDF.
TEST_F(MarkObjPropertiesTest, EngravingParameterMaskMarksTheFieldsThatDiffer) {
    TQVObject* a = selected(qokRectangle);
    a->EngravingParameters = TEngraveParameters();
    TQVObject* b = selected(qokEllipse);
    b->EngravingParameters = TEngraveParameters();
    b->EngravingParameters.edit().Delay = 5;
    b->EngravingParameters.edit().StartPoint = 3; // does not count
    TEngraveParameters common;
    uint16_t mask = 0;
    selection().GetCommonEngraveParams(common, mask);
    EXPECT_EQ(mask, 0x7FDF);
    EXPECT_EQ(common.Delay, 0);

    // CutOutSpeed is bit 12, so 0x7FDF loses another 0x1000 and becomes 0x6FDF.
    b->EngravingParameters.edit().CutOutSpeed = 1;
    selection().GetCommonEngraveParams(common, mask);
    EXPECT_EQ(mask, 0x6FDF);

    TEngraveParameters given;
    // Each field gets its own number, 1000 plus its index, so a value that lands in the wrong
    // field shows up.
    for (int i = 0; i < TEngraveParameters::kFieldCount; ++i)
        given.setField(i, 1000 + i);
    given.MatrixFlag = 1;
    // When writing, a set bit picks a field to copy. Mask 3 takes fields 0 and 1, so ToolWidth
    // becomes 1000 and Speed 1001, while DownSpeed, MatrixFlag and StartPoint keep what the object
    // had.
    selection().SetEngraveParams(given, 0x0003);
    EXPECT_EQ(b->EngravingParameters->ToolWidth, 1000);
    EXPECT_EQ(b->EngravingParameters->Speed, 1001);
    EXPECT_EQ(b->EngravingParameters->DownSpeed, 1500);
    EXPECT_EQ(b->EngravingParameters->MatrixFlag, 0);
    EXPECT_EQ(b->EngravingParameters->StartPoint, 3);
}

// Types 0, 1 and 3 take border and fill colour from the hooks, while type 2 leaves the object's
// own 0xABCDEF. The hooks return three different colours, so mixing them up cannot pass.
TEST_F(MarkObjPropertiesTest, EngravingTypeBringsTheOptionColours) {
    model::installModelHooks({.noEngraveColor = [] { return 0x111111u; },
                              .breachColor = [] { return 0x333333u; },
                              .substrateColor = [] { return 0x222222u; }});
    const struct {
        uint8_t type;
        uint32_t color;
    } cases[] = {{0, 0x111111}, {1, 0x222222}, {2, 0xABCDEF}, {3, 0x333333}};
    for (const auto& c : cases) {
        CurrentJob->Clear();
        TQVObject* o = selected(qokRectangle);
        o->BorderColor = o->Part.edit().FillColor = 0xABCDEF;
        // The point must survive the change of type, unlike in SetFont and the angle setters,
        // which discard points.
        o->AddPoint(0, 0, 0);
        selection().SetEngraveType(c.type);
        EXPECT_EQ(o->EngravingType, c.type);
        EXPECT_EQ(o->BorderColor, c.color) << int(c.type);
        EXPECT_EQ(o->Part->FillColor, c.color) << int(c.type);
        EXPECT_EQ(o->PointCount(), 1);
    }
}

// Border colour goes on to the barcode's foreground and fill colour to its background for the text
// block with FontKind 2. The rectangle has a Barcode part too, whose 0x000000 and 0xFFFFFF must
// stay.
TEST_F(MarkObjPropertiesTest, ColourSettersReachTheBarcodeColoursOfBarcodeBlocks) {
    TQVObject* barcode = selected(qokTextBlock, 2);
    barcode->Part.edit().FontKind = 2;
    TQVObject* plain = selected(qokRectangle);
    selection().SetBorderColor(0x0000FF);
    selection().SetFillColor(0x00FF00);
    EXPECT_EQ(barcode->Barcode->ForeColor, 0x0000FFu);
    EXPECT_EQ(barcode->Zint->BackColor, 0x00FF00u);
    EXPECT_EQ(plain->Barcode->ForeColor, 0x000000u);
    selection().SwapColors();
    EXPECT_EQ(barcode->BorderColor, 0x00FF00u);
    EXPECT_EQ(barcode->Barcode->ForeColor, 0x00FF00u);
    EXPECT_EQ(barcode->Barcode->BackColor, 0x0000FFu);
    EXPECT_EQ(plain->Part->FillColor, 0x0000FFu);
    EXPECT_EQ(plain->Barcode->BackColor, 0xFFFFFFu);
    // Setting the barcode colour directly does not ask for a barcode block: the rectangle's
    // Barcode changes as well, while its border keeps the swapped 0x00FF00.
    selection().SetBarcodeForeColor(0x123456);
    EXPECT_EQ(plain->Barcode->ForeColor, 0x123456u);
    EXPECT_EQ(plain->BorderColor, 0x00FF00u);
}

// Key 0 addresses the selection, another key the objects of that group, selected or not. Mode 0
// then takes the character, mode 1 the text block, and mode 2 neither. So key 4 with mode 0 turns
// the unselected character in group 4 to 450 and nothing else.
TEST_F(MarkObjPropertiesTest, AngleSettersFilterByModeWithinTheKey) {
    TQVObject* block = selected(qokTextBlock, 3);
    block->FlagSet = TextFlag;
    TQVObject* character = selected(qokCharacter, 3);
    character->AddPoint(0, 0, 0);
    TQVObject* other = addObject(qokCharacter, 4);
    const struct {
        int32_t key;
        int mode;
        int32_t block, character, other;
    } cases[] = {
        {3, 0, 0, 450, 0}, {3, 1, 450, 0, 0}, {0, 1, 450, 0, 0}, {3, 2, 0, 0, 0}, {4, 0, 0, 0, 450},
    };
    for (const auto& c : cases) {
        // The angles go back to 0 first, so a value left by one case cannot satisfy the next.
        block->Rotation = character->Rotation = other->Rotation = 0;
        block->Slant = 0;
        selection().SetRotation(c.key, 450, c.mode);
        selection().SetSlant(c.key, 450, c.mode);
        EXPECT_EQ(QList<int>({block->Rotation, character->Rotation, other->Rotation}),
                  QList<int>({c.block, c.character, c.other}))
            << c.key << "/" << c.mode;
        EXPECT_EQ(block->Slant, c.block);
    }
    EXPECT_EQ(character->PointCount(), 0);
}

TEST_F(MarkObjPropertiesTest, KeyedAndPlainSetters) {
    TQVObject* a = selected(qokRectangle);
    TQVObject* member = addObject(qokCharacter, 6);
    member->AddPoint(0, 0, 0);
    TQVObject* block = selected(qokTextBlock, 7);
    block->FlagSet = TextFlag | (1u << 18) | (1u << 24);

    // Key 6 reaches the member although it is not selected, and passes over the selected
    // rectangle. The name is cut to 255 characters, and the member's point is dropped.
    selection().SetFont(6, 0, QString(300, u'F'));
    EXPECT_EQ(member->Part->FontName.size(), 255);
    EXPECT_EQ(member->TrueType, 0);
    EXPECT_EQ(member->PointCount(), 0);
    EXPECT_EQ(a->Part->FontName, "Arial");
    selection().SetFontSize(0, 700);
    EXPECT_EQ(a->Part->FontHeight, 700);
    EXPECT_EQ(member->Part->FontHeight, 0);
    selection().SetFontStyle(6, fsItalic);
    EXPECT_EQ(member->FontStyle, fsItalic);

    // Bit 18 was set and is cleared because the argument lacks it, and bits 19 to 23 are switched
    // on. TextFlag and bit 24 were set before and stay. The argument's other ones do not arrive,
    // and the rectangle keeps 0.
    selection().SetTextFrameFlags(0xFFFFFFFFu & ~(1u << 18));
    EXPECT_EQ(block->FlagSet, TextFlag | (0x1Fu << 19) | (1u << 24));
    EXPECT_EQ(a->FlagSet, 0u);

    selection().SetFontKind(2);
    EXPECT_EQ(a->Part->FontKind, 2);
    EXPECT_EQ(a->TrueType, 1);
    selection().SetFontKind(0);
    EXPECT_EQ(block->TrueType, 0);

    selection().SetFieldName(QString(300, u'N'));
    EXPECT_EQ(a->Part->FieldText.size(), 255);
    QString name;
    selection().GetFieldName(name);
    EXPECT_EQ(name.size(), 255);

    selection().SetAnchor(apBottomRight);
    selection().SetFillMode(2);
    selection().SetToolPathCorrection(1);
    selection().SetMillingDirection(1);
    selection().SetUseFillColor(1);
    selection().SetUseBorderColor(1);
    uint8_t v = 0;
    EXPECT_TRUE(selection().GetCommonAnchor(v));
    EXPECT_EQ(v, apBottomRight);
    EXPECT_TRUE(selection().GetCommonToolPathCorrection(v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(selection().GetCommonMillingDirection(v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(selection().GetCommonUseFillColor(v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(selection().GetCommonUseBorderColor(v));
    EXPECT_EQ(v, 1);
    // Setters without a key go to the selection, so the unselected member is not touched.
    EXPECT_EQ(member->Part->ToolPathCorrection, 0);
}

} // namespace
