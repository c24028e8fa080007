/*
 * Checks how values entered in the roll-up reach the model, and how objects are made from a tool,
 * duplicated, or rebuilt from new text. The tests put objects into the current job, call one ui
 * function and read the objects back by their index in the job. The job, the default object and
 * the default barcode are globals, so a table of cases destroys and recreates them before each
 * case. With the default unit, lengths are entered at a hundredth of the model's number and angles
 * at a tenth.
 */
#include "ui/rollup/RollUpApply.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/MarkObj.h"
#include "support/ModelFixture.h"

namespace {

class RollUpApplyTest : public testsupport::ModelFixture {
  protected:
    // An object with its box, size and top-left reference point.
    static TQVObject& add(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b, int32_t group = 0,
                          bool selected = true) {
        // The inner and outer boxes, Width and Height are set by hand and have to agree, because
        // the scaling and moving under test start from them. For example, l = 2000 and r = 6000
        // give a Width of 4000.
        TQVObject& o = *addObject(kind, group);
        o.BoxLeft = o.OuterLeft = l;
        o.BoxTop = o.OuterTop = t;
        o.BoxRight = o.OuterRight = r;
        o.BoxBottom = o.OuterBottom = b;
        o.Width = r - l;
        o.Height = b - t;
        o.ReferenceKind = apTopLeft;
        // Has to follow the box and ReferenceKind: it derives ReferenceX and ReferenceY from them,
        // and the position cases read these two fields.
        o.UpdateAnchor();
        o.Selected = selected ? 1 : 0;
        return o;
    }
    static TQVObject& textBlock(int32_t group, const QString& font) {
        TQVObject& o = add(qokTextBlock, 0, 0, 3000, 1000, group);
        // Replaces the whole flag set, so a block starts with the fixed-text bit alone and any
        // stretch bit found later was put there by the call under test.
        o.FlagSet = TextFlag;
        o.Part.edit().FontName = font;
        o.Part.edit().FontHeight = 300;
        return o;
    }
    // Index 0 is taken before a test adds anything, so the first added object is object(1), and
    // Count() is one more than the number of added objects.
    static TQVObject& object(int i) { return *CurrentJob->Items(i); }
};

// An unset field must leave the model alone, so the cases check untouched values as well as
// changed ones. Each case runs in the order setUp, fields, applyRollUpValues, check.
TEST_F(RollUpApplyTest, FilledFieldsChangeTheSelectionAndEmptyOnesLeaveIt) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void(ui::RollUpValues&)> fields;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"two texts in different fonts take the height and keep their fonts",
         [] {
             // The two blocks differ in their font name. The name is not filled in below, so each
             // has to keep its own, while both heights go from 300 to 500.
             textBlock(1, QStringLiteral("Arial"));
             textBlock(2, QStringLiteral("Courier"));
         },
         [](ui::RollUpValues& v) {
             v.fontHeight = 5.0;
             v.fontKind = 1;
         },
         [] {
             for (int i : {1, 2}) {
                 EXPECT_EQ(object(i).Part->FontHeight, 500);
                 EXPECT_EQ(object(i).Part->FontKind, 1);
             }
             EXPECT_EQ(object(1).Part->FontName, QStringLiteral("Arial"));
             EXPECT_EQ(object(2).Part->FontName, QStringLiteral("Courier"));
         }},
        {"a group's members scale with the group",
         [] {
             // The text block in group 5 spans the members and stands for the whole group, so the
             // new width is meant for it: 120.0 becomes 12000, twice its 6000. Each member takes
             // that factor for its width and for its distance from the group's left edge, so the
             // second goes from left 2000, width 4000 to left 4000, width 8000.
             add(qokRectangle, 0, 0, 2000, 1000, 5);
             add(qokRectangle, 2000, 0, 6000, 1000, 5);
             add(qokTextBlock, 0, 0, 6000, 1000, 5);
         },
         [](ui::RollUpValues& v) { v.width = 120.0; },
         [] {
             EXPECT_EQ(object(1).Width, 4000);
             EXPECT_EQ(object(2).Width, 8000);
             EXPECT_EQ(object(2).BoxLeft, 4000);
             EXPECT_EQ(object(3).Width, 12000);
             // The height field was empty, so the factor of two must not spread to the vertical
             // direction.
             EXPECT_EQ(object(1).Height, 1000);
         }},
        {"an absolute position moves a group's members alike",
         [] {
             // The position applies to the group's own reference point, which moves from (0, 0) to
             // (1000, 2000). The members take the same shift instead of the same position: the
             // second goes from (2000, 500) to (3000, 2500).
             add(qokRectangle, 0, 0, 2000, 1000, 5);
             add(qokRectangle, 2000, 500, 6000, 1500, 5);
             add(qokTextBlock, 0, 0, 6000, 1500, 5);
         },
         [](ui::RollUpValues& v) {
             v.posX = 10.0;
             v.posY = 20.0;
         },
         [] {
             EXPECT_EQ(object(3).ReferenceX, 1000);
             EXPECT_EQ(object(3).ReferenceY, 2000);
             EXPECT_EQ(object(1).ReferenceX, 1000);
             EXPECT_EQ(object(1).ReferenceY, 2000);
             EXPECT_EQ(object(2).ReferenceX, 3000);
             EXPECT_EQ(object(2).ReferenceY, 2500);
         }},
        {"a relative X moves every object and an empty Y keeps the height position",
         [] {
             // In relative mode 5.0 is a distance, so 500 is added to each X: 0 becomes 500 and
             // 3000 becomes 3500. Y stays at 100 and 700 because posY is unset, which is not the
             // same as a move by zero in absolute mode.
             add(qokRectangle, 0, 100, 1000, 1100);
             add(qokEllipse, 3000, 700, 4000, 1700);
         },
         [](ui::RollUpValues& v) {
             v.relative = true;
             v.posX = 5.0;
         },
         [] {
             EXPECT_EQ(object(1).ReferenceX, 500);
             EXPECT_EQ(object(1).ReferenceY, 100);
             EXPECT_EQ(object(2).ReferenceX, 3500);
             EXPECT_EQ(object(2).ReferenceY, 700);
         }},
        {"a group without width keeps its members' widths",
         [] {
             // Vertical lines make a group whose width is 0, so there is no factor from 0 to 5000.
             // Widths and left edges must come through unchanged instead of being divided by zero.
             add(qokPolyline, 100, 0, 100, 1000, 6);
             add(qokPolyline, 100, 2000, 100, 3000, 6);
             add(qokTextBlock, 100, 0, 100, 3000, 6);
         },
         [](ui::RollUpValues& v) { v.width = 50.0; },
         [] {
             for (int i : {1, 2, 3})
                 EXPECT_EQ(object(i).Width, 0);
             EXPECT_EQ(object(2).BoxLeft, 100);
         }},
        {"angles, corner radius and ideal width", [] { add(qokRectangle, 0, 0, 1000, 1000); },
         [](ui::RollUpValues& v) {
             // Angles are stored in tenths of a degree (12.5 becomes 125, and the sign is kept),
             // the radius in hundredths (1.5 becomes 150) and the ideal width as a factor (80
             // becomes 0.8).
             v.rotation = 12.5;
             v.slant = -3.0;
             v.cornerRadius = 1.5;
             v.idealWidth = 80.0;
         },
         [] {
             EXPECT_EQ(object(1).Rotation, 125);
             EXPECT_EQ(object(1).Slant, -30);
             EXPECT_EQ(object(1).Part->Radius, 150);
             EXPECT_NEAR(object(1).Part->CondensingFactor, 0.8, 1e-9);
             // The ideal width goes into the condensing factor and must not resize the box.
             EXPECT_EQ(object(1).Width, 1000);
         }},
        {"unselected objects stay as they are", [] { add(qokRectangle, 0, 0, 1000, 1000, 0, false); },
         [](ui::RollUpValues& v) {
             v.width = 30.0;
             v.rotation = 45.0;
         },
         [] {
             EXPECT_EQ(object(1).Width, 1000);
             EXPECT_EQ(object(1).Rotation, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Objects of the previous case would shift the indices that check() relies on, so the
        // model is made anew before setUp.
        model::destroyModelGlobals();
        model::createModelGlobals();
        c.setUp();
        ui::RollUpValues v;
        // A starting value that a case may overwrite in its fields function, which runs after this
        // line.
        v.fontKind = 1;
        c.fields(v);
        ui::applyRollUpValues(v);
        c.check();
    }
}

// The default barcode's settings replace those of a selected barcode when two things hold
// together: the copy was confirmed and the roll-up's font kind is 2.
TEST_F(RollUpApplyTest, BarcodesTakeTheMainWindowSettingsOnlyWhenConfirmed) {
    struct Case {
        bool confirmed;
        int fontKind;
        int expectedType;
    };
    // Type 3 is the object's own and type 7 the default barcode's. Each of the two rows that
    // expect 3 lacks one of the two conditions.
    const Case cases[] = {{false, 2, 3}, {true, 2, 7}, {true, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.confirmed << " " << c.fontKind);
        model::destroyModelGlobals();
        model::createModelGlobals();
        TQVObject& code = textBlock(1, QStringLiteral("Arial"));
        DefaultBarcode.BarcodeType = 7;
        DefaultBarcode.ForeColor = 0x0000FF;
        // With no data in the default barcode, even a confirmed copy has to leave the object's own
        // "4711" in place.
        DefaultBarcode.Data.clear();
        code.Part.edit().FontKind = 2;
        code.Barcode.edit().BarcodeType = 3;
        code.AddLine(QStringLiteral("4711"));
        code.Barcode.edit().Data = QStringLiteral("4711");
        ui::RollUpValues v;
        v.fontKind = c.fontKind;
        v.copyBarcodeSettings = c.confirmed;
        v.textFlags = TextFlag;
        ui::applyRollUpValues(v);
        EXPECT_EQ(code.Barcode->BarcodeType, c.expectedType);
        // The colour shows that more than the type is copied: it changes in the same row as the
        // type and is otherwise still 0.
        EXPECT_EQ(code.Barcode->ForeColor, c.expectedType == 7 ? 0x0000FFu : 0u);
        EXPECT_EQ(code.Barcode->Data, QStringLiteral("4711")); // the control had no data
    }
}

TEST_F(RollUpApplyTest, BarcodesAlwaysStretchWhenTheOptionIsOn) {
    TQVObject& code = textBlock(1, QStringLiteral("Arial"));
    code.Part.edit().FontKind = 2;
    ui::RollUpValues v;
    v.fontKind = 2;
    v.textFlags = TextFlag;
    ui::applyRollUpValues(v);
    // Neither stretch bit was in the object or in the values, so applying a font kind of 2 has
    // added both.
    EXPECT_EQ(code.FlagSet, TextFlag | TWHORSTRETCH | TWVERSTRETCH);
    // The values are passed by reference and brought up to date too, so a caller that goes on
    // using them sees the flags the object really got.
    EXPECT_EQ(v.textFlags, code.FlagSet);
    // Turning text into a barcode makes it black on white.
    TQVObject& text = textBlock(2, QStringLiteral("Arial"));
    text.BorderColor = 0xFF;
    text.Part.edit().FillColor = 0xFF00;
    // The first block is still selected, so this call applies to both. The second block has not
    // been given font kind 2 yet, so for it the call is a change from text to barcode, and its red
    // border and green fill must go.
    ui::applyRollUpValues(v);
    EXPECT_EQ(text.BorderColor, 0u);
    EXPECT_EQ(text.Part->FillColor, 0xFFFFFFu);
}

// For tools 4, 16, 17 and 18 an object is built from the default object and the entered size. It
// is added to the job unselected and returned; another tool gives null and leaves the job alone.
TEST_F(RollUpApplyTest, ToolsThatDrawThroughTheRollUpGetTheirObject) {
    struct Case {
        uint8_t tool;
        uint8_t kind;
        uint32_t flags; // text bits of the made object
    };
    const Case cases[] = {{4, qokRectangle, 0},
                          {16, qokEllipse, 0},
                          {17, qokTextBlock, TextFlag},
                          {18, qokTextBlock, VariableTextFlag}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tool));
        model::destroyModelGlobals();
        model::createModelGlobals();
        // The text bits are set, not kept; the fitting bits keep a text's frame.
        DefaultObject->FlagSet = (c.tool == 17 ? VariableTextFlag : TextFlag) | TWHORLIMIT | TWVERLIMIT;
        DefaultObject->Part.edit().FillColor = 0x123456;
        ui::RollUpValues v;
        v.width = 30.0;
        v.height = 20.0;
        TQVObject* made = ui::generateObjectForTool(c.tool, v);
        ASSERT_NE(made, nullptr);
        // One object at index 0 and the made one. An assertion, since the checks below make sense
        // for a single new object.
        ASSERT_EQ(CurrentJob->Count(), 2);
        EXPECT_EQ(made->Kind, c.kind);
        EXPECT_EQ(made->Width, 3000);
        EXPECT_EQ(made->Height, 2000);
        EXPECT_EQ(made->Selected, 0);
        EXPECT_EQ(made->Part->FillColor, 0x123456u);
        if (c.kind == qokTextBlock) {
            // The default object was seeded with the opposite text bit, so finding just the
            // expected one shows that the other was cleared and not merged.
            EXPECT_EQ(made->FlagSet & (TextFlag | VariableTextFlag), c.flags);
            // A text needs a group number of its own, because its characters are tied to it by
            // GroupId.
            EXPECT_NE(made->GroupId, 0);
            EXPECT_EQ(v.textFlags & (TextFlag | VariableTextFlag), c.flags);
        }
    }
    ui::RollUpValues v;
    EXPECT_EQ(ui::generateObjectForTool(3, v), nullptr); // the polyline tool
    // The job still holds the two objects from the loop's last case, so nothing was added along
    // with the null result.
    EXPECT_EQ(CurrentJob->Count(), 2);
}

// Copies go behind the originals in the same order, with a new group number shared by a text and
// its characters, and the selection passes from originals to copies.
TEST_F(RollUpApplyTest, ADuplicatedTextBlockGetsANewGroupWithItsCharacters) {
    TQVObject& block = textBlock(4, QStringLiteral("Arial"));
    block.Part.edit().FieldText = QStringLiteral("Name");
    for (int k = 1; k <= 2; ++k)
        add(qokCharacter, 0, 0, 100, 100, 4).GroupIndex = k;
    // A variable text takes the field name given to duplicateSelection, "none" here, while the
    // copy of the fixed text gets "-" in place of "Name".
    TQVObject& variable = add(qokTextBlock, 0, 0, 100, 100, 8);
    variable.FlagSet = VariableTextFlag;
    add(qokRectangle, 0, 0, 100, 100, 0, false);
    ui::duplicateSelection(QStringLiteral("none"));
    // Index 0, five originals at 1 to 5 and four copies at 6 to 9. The unselected rectangle at 5
    // is not copied.
    ASSERT_EQ(CurrentJob->Count(), 10);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(object(i).Selected, 0) << i;
    const int32_t copyGroup = object(6).GroupId;
    EXPECT_NE(copyGroup, 4);
    EXPECT_EQ(object(6).Part->FieldText, QStringLiteral("-"));
    EXPECT_EQ(object(7).GroupId, copyGroup);
    // GroupIndex is copied as it is, so the characters keep their order within the new group.
    EXPECT_EQ(object(8).GroupIndex, 2);
    EXPECT_EQ(object(8).GroupId, copyGroup);
    EXPECT_EQ(object(9).Part->FieldText, QStringLiteral("none"));
    EXPECT_NE(object(9).GroupId, 8);
    for (int i = 6; i <= 9; ++i)
        EXPECT_EQ(object(i).Selected, 1) << i;
}

// The old characters of the group are removed before new ones are made from the lines, and the
// block itself stays in place, so the reference to it remains usable across both calls.
TEST_F(RollUpApplyTest, RebuildingATextMakesOneCharacterPerLetter) {
    TQVObject& block = textBlock(3, QStringLiteral("Arial"));
    block.AddLine(QStringLiteral("XYZ"));
    add(qokCharacter, 0, 0, 100, 100, 3).AddLine(QStringLiteral("X"));
    ui::rebuildTextBlock(block, {QStringLiteral("Ab"), QStringLiteral("c")}, QStringLiteral("Field"));
    // Index 0, the block and three characters. The old "X" would have made it six.
    ASSERT_EQ(CurrentJob->Count(), 5);
    EXPECT_EQ(block.Part->Lines, (QStringList{QStringLiteral("Ab"), QStringLiteral("c")}));
    EXPECT_EQ(block.Part->FieldText, QStringLiteral("Field"));
    const char* letters[] = {"A", "b", "c"};
    for (int k = 1; k <= 3; ++k) {
        const TQVObject& ch = object(k + 1);
        EXPECT_EQ(ch.Kind, qokCharacter);
        // Numbering runs on across lines: "c" stands alone on the second line and still gets 3.
        EXPECT_EQ(ch.GroupIndex, k);
        EXPECT_EQ(ch.GroupId, 3);
        EXPECT_EQ(ch.Part->Lines, QStringList{QString::fromLatin1(letters[k - 1])});
    }
    // No lines: the block is fitted into its frame when nothing said how.
    ui::rebuildTextBlock(block, {}, QString());
    EXPECT_EQ(CurrentJob->Count(), 2);
    // Of the four bits in the mask 0x3C, the lowest stays clear and the other three are set.
    EXPECT_EQ(block.FlagSet & 0x3Cu, 0x38u);
}

} // namespace
