/*
 * Tests how many labels fit on a sheet and how the current job's sheet layout is checked, reset
 * and matched to the output device. The counts are computed from layouts passed in as arguments.
 * The other functions take their input from CurrentJob, ProgramOptions and MarkerDevice, so a test
 * sets these globals first, makes the call and then reads the job's PrintLayout, the options or
 * the recorded messages. Plate and sheet lengths are hundredths of a millimetre, while the printer
 * page is expected in units ten times as large.
 */
#include "printing/SheetLayoutRules.h"

#include <QDir>
#include <QFile>

#include "PrintingFixture.h"
#include "devices/Globals.h"
#include "devices/Marker.h"
#include "language/LanguageText.h"
#include "support/TestFiles.h"

namespace {

using printingtest::PrintingFixture;

// Uses one margin for the four sides and leaves the fields not named here at their defaults, so a
// case differs only in what it passes.
TSheetLayout sheet(int width, int height, int margin, int columnGap, int rowGap, uint8_t orientation) {
    TSheetLayout s;
    s.PageWidth = width;
    s.PageHeight = height;
    s.MarginLeft = s.MarginRight = s.MarginTop = s.MarginBottom = margin;
    s.ColumnGap = columnGap;
    s.RowGap = rowGap;
    s.Orientation = orientation;
    return s;
}

// The expected counts are the whole part of (free length + gap) / (label + gap), because n labels
// need only n - 1 gaps. In the first case the free width is 10000 - 2 x 500 = 9000, and 9200 /
// 2200 gives 4. Down it is 2000 / 1000 = 2.
TEST(SheetLayout, LabelCountsFollowSizesGapsAndOrientation) {
    struct Case {
        TSheetLayout sheet;
        int plateWidth, plateHeight, across, down;
    } cases[] = {
        // 90 mm free: 4 labels of 20 mm with 2 mm gaps (86), a fifth needs 108.
        {sheet(10000, 3000, 500, 200, 0, 0), 2000, 1000, 4, 2},
        // Exact fits count: 3 x 20 + 2 x 5 = 70 across, 2 x 10 + 1 x 10 = 30 down.
        {sheet(7000, 3000, 0, 500, 1000, 0), 2000, 1000, 3, 2},
        // A gap that removes one label: 3 x 20 + 2 x 6 = 72 > 70.
        {sheet(7000, 3000, 0, 600, 0, 1), 2000, 1000, 2, 3},
        // Turned a quarter: across counts plate heights along the 50 mm side.
        {sheet(20000, 5000, 0, 0, 0, 3), 4000, 2000, 2, 5},
        {sheet(20000, 5000, 0, 0, 0, 5), 4000, 2000, 2, 5},
        {sheet(20000, 5000, 0, 0, 0, 4), 4000, 2000, 5, 2},
        {sheet(20000, 5000, 0, 0, 0, 2), 4000, 2000, 5, 2},
        // Empty plates, margins larger than the page and a new job give 0, never a division.
        {sheet(20000, 5000, 0, 0, 0, 0), 0, -5, 0, 0},
        {sheet(2000, 2000, 1500, 0, 0, 0), 100, 100, 0, 0},
        {TSheetLayout{}, 100, 100, 0, 0},
        // A negative gap cannot make more labels than fit without one.
        {sheet(1000, 1000, 0, -500, -500, 0), 300, 300, 3, 3},
    };
    // The cases carry no names, so a running index tells which one failed.
    int i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(printing::LabelsAcross(c.sheet, c.plateWidth, c.plateHeight), c.across) << "case " << i;
        EXPECT_EQ(printing::LabelsDown(c.sheet, c.plateWidth, c.plateHeight), c.down) << "case " << i;
        ++i;
    }
}

// Only the plate gets a size. The sheet layout stays as a new job has it, and tests that need a
// sheet fill it in themselves.
class SheetLayoutJobTest : public PrintingFixture {
  protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        CurrentJob->PlateObject()->Width = 10000;
        CurrentJob->PlateObject()->Height = 5000;
    }
};

TEST_F(SheetLayoutJobTest, ANewJobWarnsOfEveryCountAndThePlateSize) {
    // The entry "old" must be gone afterwards: the check replaces the list's contents and does not
    // append to them.
    QStringList lines{QStringLiteral("old")};
    CheckSheetLayout(lines);
    EXPECT_EQ(lines, (QStringList{GetLanguageText(27711), GetLanguageText(27712),
                                  QStringLiteral("Die Schildgröße überschreitet die Materialgröße!")}));
}

TEST_F(SheetLayoutJobTest, ResetMakesOnePlateAndKeepsThePrinterFields) {
    TSheetLayout& s = CurrentJob->PrintLayout;
    // The assignment replaces the whole layout, printer fields included, so those are filled in
    // after it. Because s is a reference into the job, the checks after the reset see the new
    // values, while the copy in before keeps the old ones.
    s = sheet(30000, 20000, 700, 300, 300, 3);
    s.PrinterBorderLeft = 400;
    s.PrinterPageWidth = 2100;
    s.PrinterResolutionX = 600;
    s.PrinterOffsetX = 55;
    ProgramOptions->UseCABBorderCorr = true;
    ProgramOptions->CABBorderXCorr = 150;
    const TSheetLayout before = s;
    ResetSheetLayout();
    EXPECT_EQ(LabelsAcross(), 1);
    EXPECT_EQ(LabelsDown(), 1);
    // The page takes the plate's 100 x 50 mm and the margins become 0, so exactly one label fits
    // each way.
    EXPECT_EQ(s.PageWidth, 10000);
    EXPECT_EQ(s.MultiPageHeight, 5000);
    EXPECT_EQ(s.PositionCount, 1);
    EXPECT_EQ(s.Orientation, 0);
    EXPECT_EQ(s.MarginTop, 0);
    // The reset also copies the border correction from the program options into the layout.
    EXPECT_EQ(s.CabBorderCorrection, 1);
    EXPECT_EQ(s.CabXCorrection, 150);
    EXPECT_EQ(s.PrinterBorderLeft, before.PrinterBorderLeft);
    EXPECT_EQ(s.PrinterPageWidth, before.PrinterPageWidth);
    EXPECT_EQ(s.PrinterResolutionX, before.PrinterResolutionX);
    EXPECT_EQ(s.PrinterOffsetX, before.PrinterOffsetX);
    QStringList lines;
    CheckSheetLayout(lines);
    EXPECT_EQ(lines, QStringList{GetLanguageText(27713)}); // only the left border exceeds its margin
}

TEST_F(SheetLayoutJobTest, TheDevicePageFollowsTheOutputDevice) {
    TSheetLayout& s = CurrentJob->PrintLayout;
    s.PrinterBorderTop = 300;
    s.PrinterPageWidth = 2100;
    // Device 3 keeps the page it has: the whole layout is compared, not just the printer fields.
    CurrentJob->OutputDevice = 3;
    const TSheetLayout before = s;
    ApplyOutputDevicePage();
    EXPECT_EQ(s, before);
    CurrentJob->OutputDevice = 0;
    // The page is a tenth of these sizes, rounded: 30005 gives 3000.5 and so 3001, and 20004 gives
    // 2000. The two values catch rounding in both directions.
    ProgramOptions->XSize = 30005;
    ProgramOptions->YSize = 20004;
    ApplyOutputDevicePage();
    EXPECT_EQ(s.PrinterPageWidth, 3001);
    EXPECT_EQ(s.PrinterPageHeight, 2000);
    EXPECT_EQ(s.PrinterBorderTop, 0);
    CurrentJob->OutputDevice = 1;
    ApplyOutputDevicePage();
    EXPECT_EQ(s.PrinterPageWidth, 400);
    EXPECT_EQ(s.PrinterPageHeight, 350);
    CurrentJob->OutputDevice = 2;
    ApplyOutputDevicePage();
    EXPECT_EQ(CurrentJob->PrinterName, QString::fromUtf8(printingtest::kOfficePrinter));
    EXPECT_EQ(OutputDeviceName(), QString::fromUtf8(printingtest::kOfficePrinter));
    // A device number without a name of its own gets a fallback text and not an empty one.
    CurrentJob->OutputDevice = 9;
    EXPECT_EQ(OutputDeviceName(), QStringLiteral("Unbekanntes Gerät"));
}

TEST_F(SheetLayoutJobTest, TheMarkerPageIsSquareByItsPrintWidth) {
    TSheetLayout& s = CurrentJob->PrintLayout;
    s.PrinterBorderLeft = s.PrinterBorderBottom = 300;
    // Set so that the later comparison shows that the physical page is left alone when the printer
    // page changes.
    s.PhysicalPageWidth = 2100;
    CurrentJob->OutputDevice = 4;
    // Without a marker nothing changes.
    TSheetLayout before = s;
    ApplyOutputDevicePage();
    EXPECT_EQ(s, before);
    EXPECT_EQ(OutputDeviceName(), QString());

    const QString user = testsupport::makeTempFolder(QStringLiteral("marker"));
    // Only entry 1 is described here, so entry 0 shows the values that hold without a
    // configuration. The width 5425 gives 542.5, which is rounded up to 543.
    testsupport::writeTestFile(user, QStringLiteral("Marker.ini"),
                               "[M1]\r\nNAME=Wickler\r\nPRINTERWIDTH=5425\r\n");
    labels::createMarkerDevice().LoadConfig(user, user);
    struct Case {
        int config;
        int32_t page;
        const char* name;
    } cases[] = {{0, 542, "QUORVEL MARKER 0"}, {1, 543, "Wickler"}};
    for (const Case& c : cases) {
        MarkerDevice->SelectMarker(c.config);
        ApplyOutputDevicePage();
        // before is brought up to date only in the four fields that may change, so comparing the
        // whole layout also catches a change in any other field.
        before.PrinterBorderLeft = before.PrinterBorderBottom = 0;
        before.PrinterPageWidth = before.PrinterPageHeight = c.page;
        EXPECT_EQ(s, before) << c.name; // only the borders and the page change
        EXPECT_EQ(OutputDeviceName(), QString::fromUtf8(c.name));
    }
    // MarkerDevice is a global. Left in place, it would break the expectation above that no marker
    // exists at the start.
    labels::destroyMarkerDevice();
}

TEST_F(SheetLayoutJobTest, TheLightBarrierComesFromTheMaterialCatalogue) {
    const QString folder = testsupport::makeTempFolder();
    QDir(folder).mkpath(QStringLiteral("Material"));
    // ASSERT_TRUE returns without a value when it fails, so the lambda must return nothing.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(folder + QStringLiteral("/Material/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The lookup has two steps: the material number picks a section here that names a second file,
    // and the colour number picks the section in that file holding LS. Material 3 with colour 2
    // leads through alu.ini to 17.
    write(QStringLiteral("Material.INI"), "[Material3]\nINI=alu.ini\n[Material4]\nINI=../escape.ini\n");
    write(QStringLiteral("alu.ini"), "[Color2]\nLS=17\n[Color5]\nLS=abc\n");
    ProgramOptions->DirProgram = folder;
    struct Case {
        int material, colour, value, messages;
    } cases[] = {
        {3, 2, 17, 0}, {3, 5, 17, 1}, // no number: reported, the value stays
        {3, 1, -1, 0},                // no entry: no value
        {4, 2, -1, 0},                // a name that leaves the folder is not opened
        {9, 2, -1, 0},
    };
    // Starts at a value that no case expects, so the first case passes only if the 17 was really
    // read.
    ProgramOptions->MaterialLightBarrier = 40;
    // The order of the cases matters: the second expects the 17 that the first left behind.
    for (const Case& c : cases) {
        CurrentJob->MaterialType = int16_t(c.material);
        CurrentJob->MaterialColor = int16_t(c.colour);
        // The message count runs on through the loop, so only the difference belongs to this case.
        const int before = prompts_->messageCount();
        ReadMaterialLightBarrier();
        EXPECT_EQ(ProgramOptions->MaterialLightBarrier, c.value) << c.material << "/" << c.colour;
        EXPECT_EQ(prompts_->messageCount() - before, c.messages);
    }
}

} // namespace
