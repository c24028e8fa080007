/*
 * Exercises the page layout logic without widgets: the text fields of PrintLayoutLogic are set
 * directly and the outcome is read from the job. show turns the job's layout into field text, and
 * apply parses the fields and writes them back, so a test that changes the job itself calls show
 * again before it reads the fields. Lengths in the record are hundredths of a millimetre, while
 * the fields hold display units in German notation, so 5000 appears as 50,00.
 */
#include "ui/output/PrintLayoutLogic.h"

#include <QFile>

#include "language/LanguageText.h"
#include "model/QVObject.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/common/MaterialCatalogue.h"
#include "ui/output/PlateDefErrorList.h"

namespace {

using namespace ui;

class PrintLayoutLogicTest : public testsupport::ModelFixture {
  protected:
    // The ini files are written before the catalogue is built on their folder, and the sizes are
    // set before show turns them into text. A page size set after show would be replaced by the
    // older field text on the next apply.
    void SetUp() override {
        ModelFixture::SetUp();
        settings::createProgramOptions();
        const QString folder = testsupport::makeTempFolder(QStringLiteral("material"));
        testsupport::writeTestFile(folder, QStringLiteral("Material.INI"),
                                   "[General]\nNUM=2\n[Material1]\nName=Laminat\nINI=laminat.ini\n"
                                   "[Material2]\nName=Folie\nINI=folie.ini\n");
        testsupport::writeTestFile(folder, QStringLiteral("laminat.ini"),
                                   "[General]\nNUM=2\n"
                                   "[Color1]\nName=L-WS\nComment=weiss\nCoreColor=255\n"
                                   "[Color2]\nName=L-SW\nComment=schwarz\nCoreColor=7\n"
                                   "SurfaceType=Color\nSurfaceColor=4660\n");
        testsupport::writeTestFile(folder, QStringLiteral("folie.ini"),
                                   "[General]\nNUM=1\n[Color1]\nName=F-RT\nComment=rot\nCoreColor=99\n");
        catalogue = std::make_unique<MaterialCatalogue>(folder);
        TQVObject& plate = *CurrentJob->PlateObject();
        plate.Width = 4000;
        plate.Height = 2000;
        TSheetLayout& s = sheet();
        s.PageWidth = 5000;
        s.PageHeight = 20000;
        s.MultiPageWidth = 30000;
        s.MultiPageHeight = 20000;
        s.PositionCount = 1;
        logic.show(*CurrentJob, *catalogue);
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        ModelFixture::TearDown();
    }
    static TSheetLayout& sheet() { return CurrentJob->PrintLayout; }
    bool apply() { return logic.apply(*CurrentJob, *ProgramOptions, *catalogue); }

    testsupport::ScriptedPrompts prompts;
    // Constructed with the fixture, before SetUp runs, so that show in SetUp already formats with
    // a decimal comma.
    testsupport::LocaleScope locale{QLocale(QLocale::German)};
    std::unique_ptr<MaterialCatalogue> catalogue;
    PrintLayoutLogic logic;
};

TEST_F(PrintLayoutLogicTest, EachOrientationShowsTheRecordThroughItsOwnFrame) {
    // Every record field gets its own value, so that each pairing shows.
    const TSheetLayout base = [] {
        TSheetLayout s;
        s.PageWidth = 100, s.PageHeight = 200, s.MarginLeft = 1, s.MarginTop = 2, s.MarginRight = 3;
        s.MarginBottom = 4, s.RowGap = 5, s.ColumnGap = 6, s.PrinterOffsetX = 7, s.PrinterOffsetY = 8;
        return s;
    }();
    // For 0 to 2 the fields show the record as it is. At 3 width and length change places, as do
    // the gaps and the offsets, and the margins move round by one: left shows the record's top 2,
    // bottom its left 1. At 4 only opposite margins swap. 5 makes the same swaps as 3 but moves
    // the margins round the other way, so left shows the bottom 4.
    struct Case {
        uint8_t orientation;
        std::array<int32_t, leCount> shown; // width, length, left, top, right, bottom, row, column, x, y
    } cases[] = {
        {0, {100, 200, 1, 2, 3, 4, 5, 6, 7, 8}}, {1, {100, 200, 1, 2, 3, 4, 5, 6, 7, 8}},
        {2, {100, 200, 1, 2, 3, 4, 5, 6, 7, 8}}, {3, {200, 100, 2, 3, 4, 1, 6, 5, 8, 7}},
        {4, {100, 200, 3, 4, 1, 2, 5, 6, 7, 8}}, {5, {200, 100, 4, 1, 2, 3, 6, 5, 8, 7}},
    };
    for (const Case& c : cases) {
        TSheetLayout s = base;
        for (int e = 0; e < leCount; ++e)
            EXPECT_EQ(layoutField(s, c.orientation, LayoutEdit(e)), c.shown[e])
                << int(c.orientation) << " edit " << e;
    }
}

TEST_F(PrintLayoutLogicTest, TurningShowsTheSameRecordSwappedOnTheNextLoad) {
    ASSERT_EQ(logic.edits[leWidth], QStringLiteral("50,00"));
    // The click stores the orientation and reloads the fields; the record's own 5000 x 20000 stays
    // and is merely seen as 200,00 x 50,00.
    ASSERT_TRUE(logic.orientationClicked(3, *CurrentJob, *ProgramOptions, *catalogue));
    EXPECT_EQ(sheet().Orientation, 3);
    EXPECT_EQ(sheet().PageWidth, 5000);
    EXPECT_EQ(sheet().PageHeight, 20000);
    EXPECT_EQ(logic.edits[leWidth], QStringLiteral("200,00"));
    EXPECT_EQ(logic.edits[leLength], QStringLiteral("50,00"));

    // Typed while turned: the length is the record's width, the left margin its top.
    logic.edits[leWidth] = QStringLiteral("50");
    logic.edits[leLength] = QStringLiteral("200");
    logic.edits[leLeft] = QStringLiteral("3");
    ASSERT_TRUE(apply());
    EXPECT_EQ(sheet().PageWidth, 20000);
    EXPECT_EQ(sheet().PageHeight, 5000);
    EXPECT_EQ(sheet().MarginTop, 300);
}

TEST_F(PrintLayoutLogicTest, OnAMultiMatrixPageTurningWaitsForTheNextApply) {
    // Giving up the same size makes the page a multi matrix one. An orientation click then
    // succeeds but is held back in the logic: the record still says 0 until apply writes the 4.
    ASSERT_TRUE(logic.sameSizeClicked(false, *CurrentJob, *ProgramOptions, *catalogue));
    EXPECT_EQ(sheet().MultiMatrix, 1);
    ASSERT_TRUE(logic.orientationClicked(4, *CurrentJob, *ProgramOptions, *catalogue));
    EXPECT_EQ(sheet().Orientation, 0);
    ASSERT_TRUE(apply());
    EXPECT_EQ(sheet().Orientation, 4);

    // Leaving "same size" again puts the orientation back to normal.
    ASSERT_TRUE(logic.sameSizeClicked(true, *CurrentJob, *ProgramOptions, *catalogue));
    ASSERT_TRUE(logic.sameSizeClicked(false, *CurrentJob, *ProgramOptions, *catalogue));
    EXPECT_EQ(sheet().Orientation, 0);
    EXPECT_EQ(logic.orientation, 0);
}

TEST_F(PrintLayoutLogicTest, RasterAndPositionsFillThePage) {
    // The page is 30000 wide. In the computed case a step is the 90 mm material plus the 10 mm
    // gap, 10000, which fits 3 times and becomes the first position. With width and gap both 0
    // there is no step to divide by, and the count across is 0. In manual mode a request for 0
    // positions still stores one, at the plate's own 4000, and a request for 150 stores 100.
    struct Case {
        const char* name;
        bool autoRaster;
        bool autoCalc;
        QString width, gapX, count;
        int32_t across, positions;
        QStringList listX;
    } cases[] = {
        {"manual, none asked: a row never filled is the plate", false, true, "90", "0", "0", 0, 1, {"4000"}},
        {"automatic, computed", true, true, "90", "10", "1", 3, 1, {"10000"}},
        {"automatic, no room", true, true, "0", "0", "1", 0, 1, {"0"}},
        {"manual, 150 asked", false, true, "90", "0", "150", 0, 100, {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing resets the job between cases, so this loads what the previous one stored; the
        // case's own values must be set after it.
        logic.show(*CurrentJob, *catalogue);
        logic.autoRaster = c.autoRaster;
        logic.autoCalc = c.autoCalc;
        logic.edits[leWidth] = c.width;
        logic.gapX = c.gapX;
        logic.positionCount = c.count;
        logic.sameSize = false;
        ASSERT_TRUE(apply());
        EXPECT_EQ(sheet().PositionCount, c.positions);
        EXPECT_EQ(CurrentJob->PositionListX.size(), c.positions);
        if (c.autoRaster) EXPECT_EQ(sheet().MaterialsAcross, c.across);
        if (!c.listX.isEmpty()) EXPECT_EQ(CurrentJob->PositionListX.first(), c.listX.first());
    }
}

TEST_F(PrintLayoutLogicTest, GapsShownAreTheFirstPositionLessTheMaterial) {
    // The gap is worked back from the stored step: 6000 less the page width of 5000 leaves 1000,
    // or 10 mm. Down the page, 100 less 20000 is negative and shows as 0. With the automatic
    // raster off the gap shows as 0 although the list still holds 6000.
    sheet().AutoRaster = 1;
    CurrentJob->PositionListX = {QStringLiteral("6000")};
    CurrentJob->PositionListY = {QStringLiteral("100")};
    logic.show(*CurrentJob, *catalogue);
    EXPECT_EQ(logic.gapX, QStringLiteral("10,00"));
    EXPECT_EQ(logic.gapY, QStringLiteral("0")); // negative
    sheet().AutoRaster = 0;
    logic.show(*CurrentJob, *catalogue);
    EXPECT_EQ(logic.gapX, QStringLiteral("0"));
}

TEST_F(PrintLayoutLogicTest, NonNumbersLeaveTheRecordAsItWas) {
    const TSheetLayout before = sheet();
    const QStringList listBefore = CurrentJob->PositionListX;
    for (QString* field : {&logic.edits[leTop], &logic.multiWidth, &logic.positionCount}) {
        logic.show(*CurrentJob, *catalogue);
        logic.autoRaster = field != &logic.positionCount;
        // A valid change sits beside the bad one: if apply stored fields while still parsing, a
        // left margin of 700 could reach the record before the error.
        logic.edits[leLeft] = QStringLiteral("7");
        *field = QStringLiteral("zwölf");
        prompts->clear();
        EXPECT_FALSE(apply());
        EXPECT_EQ(sheet(), before);
        EXPECT_EQ(CurrentJob->PositionListX, listBefore);
        EXPECT_EQ(prompts->lastMessage(), GetLanguageText(kTextNotANumber).arg(QStringLiteral("zwölf")));
    }
    logic.cornerRadius = QStringLiteral("x");
    EXPECT_FALSE(logic.cornerRadiusExit(*CurrentJob, *ProgramOptions, *catalogue));
    EXPECT_EQ(CurrentJob->PlateObject()->Part->Radius, 0);
}

TEST_F(PrintLayoutLogicTest, CountsShowPerMaterialAndPerPage) {
    logic.edits[leWidth] = QStringLiteral("90");
    logic.edits[leLength] = QStringLiteral("40");
    ASSERT_TRUE(apply());
    // 2 across (40 mm labels in 90 mm), 2 down (20 mm in 40 mm).
    const QString across =
        GetLanguageText(787) + QStringLiteral("2 / ") + GetLanguageText(788) + QStringLiteral("2");
    EXPECT_EQ(logic.materialInXInY, across);
    EXPECT_EQ(logic.matMax, GetLanguageText(789) + QStringLiteral("4"));
    EXPECT_EQ(logic.pageMax, logic.matMax);

    // From here PageWidth and PageHeight describe one material, and the page is MultiPageWidth by
    // MultiPageHeight. One material still holds 4 labels and 3 x 5 = 15 materials fit, which gives
    // 60.
    logic.sameSize = false;
    logic.autoRaster = true;
    logic.gapX = QStringLiteral("10");
    ASSERT_TRUE(apply()); // 300 mm page / 100 mm = 3 across, 200 mm / 40 mm = 5 down
    EXPECT_EQ(logic.pageMax, GetLanguageText(789) + QStringLiteral("60"));
}

TEST_F(PrintLayoutLogicTest, ShapeAndCornerRadiusUseTheDisplayUnit) {
    // UnitFactor is the number of hundredths of a millimetre in one display unit, so 0,5 is stored
    // as 0.5 x 1000 = 500. Leaving the field also reformats it with two decimals and sets the
    // border type for rounded corners.
    CurrentJob->UnitFactor = 1000.0; // cm
    logic.show(*CurrentJob, *catalogue);
    logic.cornerRadius = QStringLiteral("0,5");
    ASSERT_TRUE(logic.cornerRadiusExit(*CurrentJob, *ProgramOptions, *catalogue));
    EXPECT_EQ(CurrentJob->PlateObject()->Part->Radius, 500);
    EXPECT_EQ(CurrentJob->PlateObject()->BorderType, 3);
    EXPECT_EQ(logic.cornerRadius, QStringLiteral("0,50"));
    // "Form: Eckig mit Radien (0,50 mm)" in German.
    EXPECT_EQ(logic.labelShape, GetLanguageText(51003).arg(QStringLiteral("0,50 mm")));

    ASSERT_TRUE(logic.shapeClicked(true, *CurrentJob, *ProgramOptions, *catalogue));
    EXPECT_EQ(CurrentJob->PlateObject()->BorderType, 1);
    EXPECT_EQ(logic.labelShape, GetLanguageText(51002)); // "Form: Rund"
    CurrentJob->PlateObject()->Part.edit().Radius = 0;
    ASSERT_TRUE(logic.shapeClicked(false, *CurrentJob, *ProgramOptions, *catalogue));
    EXPECT_EQ(CurrentJob->PlateObject()->BorderType, 0);
}

TEST_F(PrintLayoutLogicTest, MaterialChoiceTakesTheFirstColourAndItsColours) {
    CurrentJob->JobInformation = QStringList(9, QString());
    // Choices count from 0 and the job's numbers from 1, so choice 1 is stored as colour 2.
    ASSERT_TRUE(logic.colourChosen(1, *CurrentJob, *ProgramOptions, *catalogue));
    EXPECT_EQ(CurrentJob->MaterialColor, 2);
    EXPECT_EQ(CurrentJob->SurfaceColor, 4660u);
    EXPECT_EQ(CurrentJob->JobInformation[5], QStringLiteral("L-SW"));
    EXPECT_EQ(CurrentJob->JobInformation[4], QStringLiteral("schwarz"));
    EXPECT_EQ(logic.materialCode, QStringLiteral("L-SW"));

    // A new material starts at its first colour again. Colour 2, kept from above, would point past
    // the single entry of the second material.
    ASSERT_TRUE(logic.materialChosen(1, *CurrentJob, *ProgramOptions, *catalogue));
    EXPECT_EQ(CurrentJob->MaterialType, 2);
    EXPECT_EQ(CurrentJob->MaterialColor, 1);
    EXPECT_EQ(CurrentJob->CoreColor, 99u);
    EXPECT_EQ(ProgramOptions->FillCol, 99);
    EXPECT_EQ(logic.colourNames, QStringList{QStringLiteral("F-RT")});
    EXPECT_EQ(logic.materialComment, QStringLiteral("rot"));
}

TEST_F(PrintLayoutLogicTest, WarningLinesAreSeparatedOrSayAllIsWell) {
    EXPECT_EQ(layoutWarningLines({}), QStringList{GetLanguageText(27710)});
    // Each warning is followed by an empty line, the last one included. The outer parentheses keep
    // the macro from splitting the braced list at its commas.
    EXPECT_EQ(layoutWarningLines({QStringLiteral("a"), QStringLiteral("b")}),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));
    // Backs up the first check, which would also pass if the text were missing and both sides were
    // empty.
    EXPECT_FALSE(GetLanguageText(27710).isEmpty());
}

} // namespace
