/*
 * Checks what the roll-up shows: the field texts worked out from the selection or the defaults,
 * the panel titles and command states, the list of fonts and the window's position. The panel
 * tests build objects in global model state and compare a RollUpPanelValues, which is computed
 * without any widget. In it an unset optional means that a control stays as it is, while an empty
 * string means that the field is cleared because the selected objects disagree. The other tests
 * call plain functions and need no model.
 */
#include "ui/rollup/RollUpPanels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <vector>

#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SelectionServices.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"

namespace {

using FontList = ui::RollUpPanelValues::FontList;

// Gives each test an empty job with no hooks installed and a German locale, on which the decimal
// commas in the expected strings depend.
class RollUpPanelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes before the model is created, so no hook left by an earlier test can take part in
        // building it.
        model::installModelHooks({});
        model::createModelGlobals();
    }
    void TearDown() override {
        model::destroyModelGlobals();
        // The selection services are global as well, so they are reset here to keep one test's
        // state from reaching the next.
        model::resetSelectionServices();
    }

    // An object with its box, selected, its reference point at its anchor.
    static TQVObject& add(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b, uint8_t anchor = 1) {
        auto o = std::make_unique<TQVObject>();
        o->Kind = kind;
        o->BoxLeft = o->OuterLeft = l;
        o->BoxTop = o->OuterTop = t;
        o->BoxRight = o->OuterRight = r;
        o->BoxBottom = o->OuterBottom = b;
        o->Width = r - l;
        o->Height = b - t;
        o->ReferenceKind = anchor;
        // Needs the box and ReferenceKind first. With anchor 9 the reference point is the bottom
        // right corner, so a box ending at (5000, 4000) gives 50,00 and 40,00 in the position
        // fields.
        o->UpdateAnchor();
        o->Selected = 1;
        // The job takes ownership. The returned reference is good as long as the object stays in
        // this job, so not beyond the next createModelGlobals().
        return *CurrentJob->AddObject(std::move(o));
    }
    // Makes an engraving text whose frame height and font height are independent: the frame is as
    // high as the argument, the font always 500. This lets a case tell which of the two the font
    // height field was worked out from.
    static TQVObject& text(int32_t height, uint32_t flags, int lines, double spacing) {
        TQVObject& o = add(qokTextBlock, 1000, 1000, 6000, 1000 + height);
        o.FlagSet = TextFlag | flags;
        o.Part.edit().LineSpacing = spacing;
        o.Part.edit().FontHeight = 500;
        o.Part.edit().FontKind = ui::FontKindEngraving;
        o.TrueType = 0;
        o.Part.edit().FontName = QStringLiteral("Norm West 1L (1451-3).EF2");
        for (int i = 0; i < lines; ++i)
            o.AddLine(QStringLiteral("x"));
        return o;
    }

    // Uses the default unit, in which 3000 is shown as 30,00. The relative argument stands for the
    // roll-up's relative move mode.
    ui::RollUpPanelValues values(bool relative = false) const {
        return ui::rollUpPanelValues(*CurrentSelection, *DefaultObject, ui::RollUpUnit{}, relative);
    }

    testsupport::LocaleScope locale_{QLocale(QLocale::German)};
};

// With an empty selection each field is filled from the default object, and the toolbar and
// alignment get their initial state instead of being left alone.
TEST_F(RollUpPanelsTest, NothingSelectedShowsTheDefaultsAndResetsTheToolbar) {
    DefaultObject->Width = 5000;
    DefaultObject->Height = 2000;
    DefaultObject->Slant = 150;
    DefaultObject->Rotation = -900;
    DefaultObject->Part.edit().FontHeight = 600;
    DefaultObject->Part.edit().FillLineCount = 3;
    DefaultObject->Part.edit().LineSpacing = 1.5;
    DefaultObject->Part.edit().CharacterSpacing = 1.0;
    DefaultObject->Part.edit().CondensingFactor = 0.8;
    DefaultObject->Part.edit().Radius = 250;
    DefaultObject->ReferenceX = 1234;
    DefaultObject->ReferenceY = 500;
    // In this unit 2540 model units make one, shown with three decimals. A width of 5000 gives
    // 5000 / 2540 = 1.9685, shown as 1,969, and a radius of 250 gives 0,098.
    const ui::RollUpPanelValues v = ui::rollUpPanelValues(
        *CurrentSelection, *DefaultObject, ui::RollUpUnit{2540.0, QStringLiteral("0.000")}, false);
    EXPECT_EQ(v.width, QStringLiteral("1,969"));
    EXPECT_EQ(v.height, QStringLiteral("0,787"));
    EXPECT_EQ(v.widthPercent, QStringLiteral("100"));
    // Angles of the defaults take the unit's format.
    EXPECT_EQ(v.slant, QStringLiteral("15,000"));
    EXPECT_EQ(v.rotation, QStringLiteral("-90,000"));
    EXPECT_EQ(v.fontHeight, QStringLiteral("0,236"));
    // A count, so it takes neither the unit nor its decimals.
    EXPECT_EQ(v.fillLines, QStringLiteral("3"));
    // Spacings and the ideal width are stored as factors and shown as percentages: 1.5 becomes
    // 150, with the unit's three decimals.
    EXPECT_EQ(v.lineSpacing, QStringLiteral("150,000"));
    EXPECT_EQ(v.charSpacing, QStringLiteral("100,000"));
    EXPECT_EQ(v.idealWidth, QStringLiteral("80,000"));
    EXPECT_EQ(v.cornerRadius, QStringLiteral("0,098"));
    EXPECT_EQ(v.posX, QStringLiteral("0,486"));
    EXPECT_EQ(v.posY, QStringLiteral("0,197"));
    // There is no selected object to take a reference point from, so the control is left as it is.
    EXPECT_FALSE(v.refPoint);
    EXPECT_EQ(v.fontList, FontList::Keep);
    EXPECT_FALSE(v.textFlags);
    // Must hold a value: an unset toolbar would keep the buttons of the last selection.
    ASSERT_TRUE(v.toolbar);
    EXPECT_EQ(*v.toolbar, ui::FontToolbarState{});
    EXPECT_EQ(v.alignment, ui::TextAlignButtons{});
}

TEST_F(RollUpPanelsTest, SelectionsShowCommonValuesOrEmptyFields) {
    struct Case {
        const char* name;
        std::function<void()> build;
        std::function<void(const ui::RollUpPanelValues&)> check;
    };
    // For fixed text fitted to its frame, the font height follows from the frame, the line count
    // and the spacing: 3400 / (1 + 2 * 1.2) = 1000, shown as 10,00. Variable text in the same
    // frame shows the full 3400, as its lines are not counted. If TWVERLIMIT is missing or the
    // text has a radius, the stored 500 is shown as 5,00.
    const Case cases[] = {
        {"equal widths, different heights",
         [] {
             add(qokRectangle, 0, 0, 3000, 1000);
             add(qokRectangle, 0, 2000, 3000, 4000);
         },
         [](const ui::RollUpPanelValues& v) {
             EXPECT_EQ(v.width, QStringLiteral("30,00"));
             // Heights of 1000 and 2000 have no common value, so the field is empty. The
             // percentages start at 100 all the same, since they scale each object from its
             // present size.
             EXPECT_EQ(v.height, QString());
             EXPECT_EQ(v.widthPercent, QStringLiteral("100"));
             EXPECT_EQ(v.heightPercent, QStringLiteral("100"));
         }},
        {"text fitted to its frame's height", [] { text(3400, TWVERSTRETCH | TWVERLIMIT, 3, 1.2); },
         [](const ui::RollUpPanelValues& v) { EXPECT_EQ(v.fontHeight, QStringLiteral("10,00")); }},
        {"variable text fitted to its frame's height",
         [] { text(3400, TWVERSTRETCH | TWVERLIMIT | VariableTextFlag, 3, 1.2); },
         [](const ui::RollUpPanelValues& v) { EXPECT_EQ(v.fontHeight, QStringLiteral("34,00")); }},
        {"text without height fitting shows its font height", [] { text(3400, TWVERSTRETCH, 3, 1.2); },
         [](const ui::RollUpPanelValues& v) { EXPECT_EQ(v.fontHeight, QStringLiteral("5,00")); }},
        {"text on a circle shows its font height whatever its fitting",
         [] { text(3400, TWVERSTRETCH | TWVERLIMIT, 3, 1.2).Part.edit().Radius = 2000; },
         [](const ui::RollUpPanelValues& v) { EXPECT_EQ(v.fontHeight, QStringLiteral("5,00")); }},
        {"mixed fonts empty both lists",
         [] {
             text(1000, 0, 1, 1.0);
             // Both texts are of the same kind, so the name alone is enough to empty the lists.
             // Empty differs from Keep, which would go on showing the previous font.
             text(1000, 0, 1, 1.0).Part.edit().FontName = QStringLiteral("Other.EF2");
         },
         [](const ui::RollUpPanelValues& v) { EXPECT_EQ(v.fontList, FontList::Empty); }},
        {"a text and a rectangle leave the toolbar but set the script buttons",
         [] {
             text(1000, SuperscriptFlag, 1, 1.0);
             add(qokRectangle, 0, 0, 100, 100);
         },
         [](const ui::RollUpPanelValues& v) {
             // The rectangle has no font, so toolbar and alignment are unset and stay as they are.
             // The text flags do hold a value, and it is 0: the superscript of the one text is not
             // shown for the mixed selection.
             EXPECT_FALSE(v.toolbar);
             EXPECT_FALSE(v.alignment);
             ASSERT_TRUE(v.textFlags);
             EXPECT_EQ(*v.textFlags, 0u);
         }},
        {"engraving text with its alignment",
         [] { text(1000, TWXRIGHT | TWYBOTTOM | SubscriptFlag, 1, 1.0); },
         [](const ui::RollUpPanelValues& v) {
             EXPECT_EQ(v.fontList, FontList::Fill);
             EXPECT_EQ(v.fontListKind, ui::FontKindEngraving);
             EXPECT_EQ(v.fontName, QStringLiteral("Norm West 1L (1451-3).EF2"));
             ASSERT_TRUE(v.toolbar);
             EXPECT_EQ(v.toolbar->checkedKind, ui::FontKindEngraving);
             // Bold is offered for TrueType fonts and not for engraving fonts; the next case shows
             // the other side.
             EXPECT_FALSE(v.toolbar->boldEnabled);
             EXPECT_EQ(v.toolbar->fontListVisible, true);
             // The right and bottom flags give the third and the sixth button. The first three
             // buttons are for the horizontal and the last three for the vertical direction, with
             // one pressed in each.
             EXPECT_EQ(v.alignment, (ui::TextAlignButtons{false, false, true, false, false, true}));
             EXPECT_TRUE(*v.textFlags & SubscriptFlag);
         }},
        {"bold TrueType text",
         [] {
             TQVObject& o = text(1000, 0, 1, 1.0);
             o.Part.edit().FontKind = ui::FontKindTrueType;
             // The object holds the TrueType property twice, here and as FontKind in its part, so
             // the test sets both to keep them in agreement.
             o.TrueType = 1;
             o.Part.edit().FontName = QStringLiteral("Arial");
             o.FontStyle = fsBold | fsItalic;
         },
         [](const ui::RollUpPanelValues& v) {
             EXPECT_EQ(v.fontListKind, ui::FontKindTrueType);
             ASSERT_TRUE(v.toolbar);
             EXPECT_TRUE(v.toolbar->boldEnabled);
             EXPECT_EQ(v.toolbar->boldChecked, true);
             EXPECT_EQ(v.fontStyle, uint8_t(fsBold | fsItalic));
         }},
        {"barcode",
         [] {
             TQVObject& o = text(1000, 0, 1, 1.0);
             o.Part.edit().FontKind = ui::FontKindBarcode;
             o.Part.edit().FontName = QStringLiteral("Code 128");
         },
         [](const ui::RollUpPanelValues& v) {
             EXPECT_EQ(v.textFontKind, ui::FontKindBarcode);
             ASSERT_TRUE(v.toolbar);
             EXPECT_EQ(v.toolbar->checkedKind, ui::FontKindBarcode);
             // A barcode swaps the font list for the barcode options, so one is hidden as the
             // other is shown.
             EXPECT_EQ(v.toolbar->fontListVisible, false);
             EXPECT_EQ(v.toolbar->barcodeOptionsVisible, true);
             EXPECT_EQ(v.toolbar->boldChecked, false);
         }},
        {"reference point 9 shared by the selected items",
         [] {
             // The boxes start at different places but share their bottom right corner, so with
             // anchor 9 both coordinates are common values.
             add(qokRectangle, 1000, 2000, 5000, 4000, 9);
             add(qokRectangle, 3000, 3000, 5000, 4000, 9);
         },
         [](const ui::RollUpPanelValues& v) {
             EXPECT_EQ(v.refPoint, 9);
             EXPECT_EQ(v.posX, QStringLiteral("50,00"));
             EXPECT_EQ(v.posY, QStringLiteral("40,00"));
         }},
        {"mixed reference points",
         [] {
             add(qokRectangle, 1000, 2000, 5000, 4000, 9);
             add(qokRectangle, 1000, 3000, 5000, 3500, 3);
         },
         [](const ui::RollUpPanelValues& v) {
             // A value of 0 says that the selected objects have different reference points. It is
             // not an unset optional, so the control changes. X and Y are compared separately:
             // both points have X 5000, but their Y differs.
             EXPECT_EQ(v.refPoint, 0);
             EXPECT_EQ(v.posX, QStringLiteral("50,00"));
             EXPECT_EQ(v.posY, QString());
         }},
        {"angles of a selection",
         [] {
             TQVObject& o = add(qokRectangle, 0, 0, 100, 100);
             o.Slant = 125;
             o.Rotation = 3599;
             o.Part.edit().Radius = 150;
         },
         [](const ui::RollUpPanelValues& v) {
             // Angles are stored in tenths of a degree: 125 is 12.5 and 3599 is 359.9, both shown
             // with the unit's two decimals.
             EXPECT_EQ(v.slant, QStringLiteral("12,50"));
             EXPECT_EQ(v.rotation, QStringLiteral("359,90"));
             EXPECT_EQ(v.cornerRadius, QStringLiteral("1,50"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result depends on all selected objects, so those of the previous case must be gone
        // before build() adds new ones.
        model::createModelGlobals();
        c.build();
        c.check(values());
    }
}

// In relative mode the position fields hold a distance typed by the user. They are left unset here
// so that a change of selection does not write coordinates over it.
TEST_F(RollUpPanelsTest, RelativeMoveKeepsThePositionFields) {
    add(qokRectangle, 1000, 2000, 5000, 4000, 9);
    const ui::RollUpPanelValues v = values(true);
    EXPECT_FALSE(v.posX);
    EXPECT_FALSE(v.posY);
    EXPECT_FALSE(v.refPoint);
}

TEST_F(RollUpPanelsTest, TheTitleNamesTheKindOfTheSelectedItems) {
    TQVObject& rect = add(qokRectangle, 0, 0, 100, 100);
    TQVObject& ellipse = add(qokEllipse, 0, 0, 100, 100);
    TQVObject& line = add(qokPolyline, 0, 0, 100, 100);
    TQVObject& picture = add(qokBitmap, 0, 0, 100, 100);
    TQVObject& fixed = text(500, 0, 1, 1.0);
    TQVObject& variable = add(qokTextBlock, 0, 0, 100, 100);
    variable.FlagSet = VariableTextFlag;
    TQVObject& group = add(qokTextBlock, 0, 0, 100, 100);
    // A text block with neither text bit stands for a plain group, and its members carry the same
    // GroupId. Group 4 below is a text with its letter instead.
    group.GroupId = 9;
    TQVObject& member = add(qokRectangle, 0, 0, 100, 100);
    member.GroupId = 9;
    fixed.GroupId = 4;
    TQVObject& letter = add(qokCharacter, 0, 0, 100, 100);
    letter.GroupId = 4;
    const std::vector<TQVObject*> all = {&rect,     &ellipse, &line,   &picture, &fixed,
                                         &variable, &group,   &member, &letter};
    // Sets the selected state of all the objects, so nothing carries over from the previous call.
    // The title function reads the state from the job itself.
    auto only = [&](std::initializer_list<TQVObject*> chosen) {
        for (TQVObject* o : all)
            o->Selected = std::find(chosen.begin(), chosen.end(), o) != chosen.end();
        return ui::selectionPanelTitleId(*CurrentJob);
    };
    EXPECT_EQ(only({&rect}), 98u);
    EXPECT_EQ(only({&line}), 99u);
    EXPECT_EQ(only({&ellipse}), 100u);
    EXPECT_EQ(only({&picture}), 101u);
    EXPECT_EQ(only({&fixed, &letter}), 95u); // a text with its letters
    EXPECT_EQ(only({&variable}), 96u);
    EXPECT_EQ(only({&group, &member}), 97u);
    // A group together with a rectangle outside it still has the group's title, unlike two
    // different plain kinds, which give 0.
    EXPECT_EQ(only({&group, &member, &rect}), 97u);
    EXPECT_EQ(only({&rect, &ellipse}), 0u); // different kinds: no one name
    EXPECT_EQ(only({}), 0u);
}

TEST(RollUpFontList, FindsNamesIgnoringCaseAndRemembersTheIndex) {
    // The last two names are equal when case is ignored, so the result for them depends on the
    // remembered index.
    const QStringList entries{QStringLiteral("Alpha.EF2"), QStringLiteral("Beta.EF2"),
                              QStringLiteral("beta.ef2")};
    int32_t last = 0;
    // The remembered entry 0 does not match, so the list is searched from the start and the first
    // of the two equal names is found.
    EXPECT_EQ(ui::findFontEntry(entries, QStringLiteral("BETA.EF2"), last), 1);
    EXPECT_EQ(last, 1);
    last = 2; // the remembered entry wins when it matches
    EXPECT_EQ(ui::findFontEntry(entries, QStringLiteral("beta.EF2"), last), 2);
    EXPECT_EQ(ui::findFontEntry(entries, QStringLiteral("Gamma.EF2"), last), -1);
    // A failed search returns -1 but leaves the remembered index as it was, so -1 never ends up in
    // it.
    EXPECT_EQ(last, 2);
    // A remembered index may come from a longer list. It has to be checked against the present one
    // before use; here the search then finds entry 0.
    last = 99;
    EXPECT_EQ(ui::findFontEntry(entries, QStringLiteral("alpha.ef2"), last), 0);
}

TEST(RollUpFontList, EngravingFontsAreTheEf2FilesHiddenOnesIncluded) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("ef2"));
    // Covers both spellings of the extension, a name that starts with a dot, which Unix systems
    // treat as hidden, and two files of other types that must be left out.
    for (const char* name : {"One.EF2", "two.ef2", ".Hidden.EF2", "Three.PRV", "notes.txt"}) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList found = ui::engravingFontFiles(folder);
    // Sorted so that the comparison does not depend on the order in which the folder is read. The
    // sort is case-sensitive, which puts "." before "O" and "O" before "t".
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral(".Hidden.EF2"), QStringLiteral("One.EF2"),
                                  QStringLiteral("two.ef2")}));
    EXPECT_TRUE(ui::engravingFontFiles(testsupport::makeTempFolder(QStringLiteral("empty"))).isEmpty());
    // Qt takes an empty path for the current folder, so a font folder that is not set needs its
    // own answer: no fonts.
    EXPECT_TRUE(ui::engravingFontFiles(QString()).isEmpty());
}

TEST(RollUpTools, TitlesAndEnablingFollowTheTool) {
    struct Case {
        uint8_t tool;
        uint32_t title;
        int enabling;
    };
    // An enabling of 1, 0 or -1 keeps three answers apart, and it does not follow from the title:
    // tools 3 and 19 give 1 with title 0. In the last row the high bit is added to tool 4, which
    // keeps title 93 but changes the enabling from 1 to 0.
    const Case cases[] = {{0, 0, -1},  {4, 93, 1}, {15, 262, 1}, {16, 94, 1},      {17, 91, 1},
                          {18, 92, 1}, {19, 0, 1}, {3, 0, 1},    {21, 0, -1},      {22, 0, -1},
                          {1, 0, 0},   {8, 0, 0},  {20, 0, 0},   {0x80 | 4, 93, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tool));
        EXPECT_EQ(ui::toolPanelTitleId(c.tool), c.title);
        EXPECT_EQ(ui::toolCommandEnabling(c.tool), c.enabling);
    }
}

// X and Y are tested separately against the screen size, so a position that is off in one
// direction keeps its other coordinate.
TEST(RollUpPosition, AStoredPositionBeyondTheScreenMovesBesideTheMainWindow) {
    const QRect main(100, 50, 1200, 800);
    const QSize screen(1920, 1080);
    EXPECT_EQ(ui::rollUpStartPosition(QPoint(40, 90), screen, main, 190), QPoint(40, 90));
    // X lies beyond 1920, so the roll-up goes inside the main window's right edge: 1300 less its
    // width of 190 and a margin of 20 is 1090. Y stays 90.
    EXPECT_EQ(ui::rollUpStartPosition(QPoint(5000, 90), screen, main, 190),
              QPoint(100 + 1200 - 190 - 20, 90));
    EXPECT_EQ(ui::rollUpStartPosition(QPoint(40, 2000), screen, main, 190), QPoint(40, 230));
    // Equal to the screen size does not count as beyond it, so the stored position is kept.
    EXPECT_EQ(ui::rollUpStartPosition(QPoint(1920, 1080), screen, main, 190), QPoint(1920, 1080));
}

TEST(RollUpPosition, AtStartTheRollUpOpensBesideTheLeftToolColumn) {
    // Covers x from 0 to 69 and y from 120 to 719. A roll-up at x 40 overlaps it and moves to 70
    // plus a gap of 4, so 74.
    const QRect column(0, 120, 70, 600);
    // On the column: moved right of it, at the same height.
    EXPECT_EQ(ui::rollUpBesideToolColumn(QRect(40, 90, 190, 400), column), QPoint(74, 90));
    // Clear of it, or no column shown: where it was.
    EXPECT_EQ(ui::rollUpBesideToolColumn(QRect(300, 90, 190, 400), column), QPoint(300, 90));
    // Shares x positions with the column but starts at 800, below its end, so the two do not
    // overlap and nothing moves.
    EXPECT_EQ(ui::rollUpBesideToolColumn(QRect(40, 800, 190, 20), column), QPoint(40, 800));
    // An empty rectangle stands for a column that is not shown, and it intersects nothing.
    EXPECT_EQ(ui::rollUpBesideToolColumn(QRect(40, 90, 190, 400), QRect()), QPoint(40, 90));
}

} // namespace
