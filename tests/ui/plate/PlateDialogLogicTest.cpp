/*
 * Exercises the plate dialog's logic without opening a window. SetUp builds a small material
 * catalogue on disk, a 100 x 50 mm plate and a 300 x 200 mm machine, then calls show(), which
 * fills the logic's text fields from the job and options. Tests then edit those fields or call a
 * handler, as a user would, and ok() parses them and writes the results to CurrentJob,
 * ProgramOptions and PlateMatrix. Field texts are in German notation, so numbers carry a decimal
 * comma, while stored lengths are hundredths of a millimetre.
 */
#include "ui/plate/PlateDialogLogic.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include "core/Numbers.h"
#include "language/LanguageText.h"
#include "model/MatrixObj.h"
#include "model/NumericChecks.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using ui::MarginAbsolute;
using ui::MarginEqual;
using ui::MarginPercent;

// ASSERT_TRUE needs a function returning void, and its failure ends only this helper. The file is
// closed when f goes out of scope, so its bytes are there for the next reader.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class PlateDialogLogicTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // The shipped names and stand-ins are shown in the chosen language: German here.
        language::setLanguageIndex(language::kGerman);
        LoadLanguageFiles();
        settings::createProgramOptions();
        folder = testsupport::makeTempFolder(QStringLiteral("material"));
        // Material.INI lists the materials, and each INI entry names the file with that material's
        // colours. The third one points outside the folder, for the test that it is not read.
        writeFile(folder + "/Material.INI", "[General]\nNUM=3\n[Material1]\nName=Laminat\nINI=laminat.ini\n"
                                            "[Material2]\nName=Holz\nINI=Holz.ini\n"
                                            "[Material3]\nName=Gespielt\nINI=../outside.ini\n");
        // The colour file's name differs in case from the catalogue's entry.
        writeFile(
            folder + "/LAMINAT.INI",
            "[General]\nNUM=3\n"
            "[Color1]\nName=L-WS Weiss\nComment=weiss\nComment2=C1\nShowHint=1\nCoreColor=255\n"
            "SurfaceType=Color\nSurfaceColor=16777215\n"
            "[Color2]\nName=L-SW Schwarz\nComment2=C2\nCoreColor=65280\nSurfaceType=Color\nSurfaceColor=0\n"
            "[Color3]\nName=L-SW Schwarz matt\nCoreColor=7\n");
        writeFile(folder + "/Holz.ini", "[General]\nNUM=1\n[Color1]\nName=Eiche\nCoreColor=99\n"
                                        "SurfaceType=Bitmap\nSurfaceBmpName=eiche.bmp\n");
        QImage wood(4, 4, QImage::Format_RGB32);
        wood.fill(Qt::darkYellow);
        ASSERT_TRUE(wood.save(folder + "/eiche.bmp", "BMP"));
        catalogue = std::make_unique<ui::MaterialCatalogue>(folder);

        TQVObject& plate = *CurrentJob->PlateObject();
        plate.Width = 10000;
        plate.Height = 5000;
        ProgramOptions->XSize = 30000;
        ProgramOptions->YSize = 20000;
        // show() comes last because it takes the plate, options and catalogue entries set above
        // into the fields.
        logic.show(*CurrentJob, *ProgramOptions, *catalogue);
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        ModelFixture::TearDown();
    }

    testsupport::ScriptedPrompts prompts;
    // Constructed with the fixture, before SetUp() runs, so that "2,50" is read as two and a half
    // throughout the test.
    testsupport::LocaleScope locale{QLocale(QLocale::German)};
    QString folder;
    std::unique_ptr<ui::MaterialCatalogue> catalogue;
    ui::PlateDialogLogic logic;
};

// Every case fills the fields of all three margin modes, so a wrong mode shows as a wrong margin.
// ok() turns typed values into stored ones with UnitFactor: 1 mm x 100 = 100, 1 cm x 1000 = 1000.
TEST_F(PlateDialogLogicTest, OkWritesPlateMarginsAndOptionsByMode) {
    struct Case {
        const char* name;
        int mode;
        double factor;
        const char* radius; // millimetres in every unit
        bool ellipse;
        int32_t left, right, top, bottom;
        uint8_t borderType;
    };
    // Fields: width 200, height 100 (in the unit), absolute margins 1/2/3/4,
    // equal margin 5, percent 10 % / 20 %.
    const Case cases[] = {
        {"absolute mm", MarginAbsolute, 100, "0,00", false, 100, 200, 300, 400, 0},
        {"equal mm", MarginEqual, 100, "2,50", false, 500, 500, 500, 500, 3},
        {"percent mm", MarginPercent, 100, "0,00", true, 2000, 2000, 2000, 2000, 1},
        {"absolute cm", MarginAbsolute, 1000, "2,50", false, 1000, 2000, 3000, 4000, 3},
        {"percent cm, 50 %", MarginPercent, 1000, "0,00", false, 100000, 100000, 50000, 50000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentJob->UnitFactor = c.factor;
        ProgramOptions->XSize = ProgramOptions->YSize = 10000000;
        logic.show(*CurrentJob, *ProgramOptions, *catalogue);
        logic.width = "200";
        logic.height = "100";
        logic.left = "1";
        logic.right = "2";
        logic.top = "3";
        logic.bottom = "4";
        logic.equalMargin = "5";
        logic.widthPercent = std::string(c.name).find("50") != std::string::npos ? "50" : "10";
        logic.heightPercent = std::string(c.name).find("50") != std::string::npos ? "50" : "20";
        logic.marginMode = c.mode;
        logic.cornerRadius = c.radius;
        logic.toolSize = "0,3";
        logic.allowance = "1,5";
        logic.ellipse = c.ellipse;
        ASSERT_TRUE(logic.ok(*CurrentJob, *ProgramOptions, PlateMatrix, *catalogue));
        const TQVObject& p = *CurrentJob->PlateObject();
        const int32_t W = int32_t(200 * c.factor), H = int32_t(100 * c.factor);
        EXPECT_EQ(p.Width, W);
        EXPECT_EQ(p.Height, H);
        EXPECT_EQ(p.BoxRight, W);
        EXPECT_EQ(p.BoxBottom, H);
        EXPECT_EQ(p.OuterLeft, c.left);
        EXPECT_EQ(p.OuterRight, c.right);
        EXPECT_EQ(p.OuterTop, c.top);
        EXPECT_EQ(p.OuterBottom, c.bottom);
        // The sums follow the margins set, whatever the mode.
        EXPECT_EQ(p.MarginSumX, c.left + c.right);
        EXPECT_EQ(p.MarginSumY, c.top + c.bottom);
        EXPECT_EQ(p.BorderType, c.borderType);
        EXPECT_EQ(ProgramOptions->PlateType, c.borderType);
        // The radius is in millimetres whatever the unit: 2,50 gives 250 with factor 100 and with
        // 1000.
        EXPECT_EQ(p.Part->Radius, c.radius[0] == '2' ? 250 : 0);
        // The tool size is in millimetres too: 0,3 becomes 30 in the cm cases as well, whereas the
        // allowance below takes the unit's factor: 1,5 gives 150 or 1500.
        EXPECT_EQ(CurrentJob->BorderLineWidth, 30);
        EXPECT_EQ(ProgramOptions->EngBorTolSize, 30);
        EXPECT_EQ(ProgramOptions->BorAllowance, int32_t(1.5 * c.factor));
        EXPECT_EQ(ProgramOptions->MarginEditType, c.mode);
        EXPECT_EQ(ProgramOptions->PlateWidth, W);
        EXPECT_EQ(ProgramOptions->PlateHeight, H);
        EXPECT_EQ(ProgramOptions->DMLeft, c.left);
        EXPECT_EQ(ProgramOptions->DMBottom, c.bottom);
        if (c.mode == MarginEqual) EXPECT_EQ(ProgramOptions->MEqual, 500);
        // Percentages are stored in hundredths of a percent: 10 % as 1000, 50 % as 5000.
        if (c.mode == MarginPercent) EXPECT_EQ(ProgramOptions->MWidthPercent, c.left == 2000 ? 1000 : 5000);
        EXPECT_GE(PlateMatrix->MaterialWidth, W);
        EXPECT_GE(PlateMatrix->MaterialHeight, H);
    }
    // Shown again: the corner radius and tool size in millimetres, the rest in the unit.
    logic.show(*CurrentJob, *ProgramOptions, *catalogue);
    // The last case left centimetres: 200000 / 1000 is shown as 200,00, but a tool size of 30 as
    // 0,30 mm.
    EXPECT_EQ(logic.width, QStringLiteral("200,00"));
    EXPECT_EQ(logic.toolSize, QStringLiteral("0,30"));
    EXPECT_EQ(logic.allowance, QStringLiteral("1,50"));
    EXPECT_EQ(logic.widthPercent, QStringLiteral("50,00"));
    EXPECT_EQ(logic.marginMode, MarginPercent);
}

TEST_F(PlateDialogLogicTest, ANonNumberChangesNothingWhileHiddenPagesDoNotCount) {
    logic.width = "120";
    // The width of 120 is valid, but the bad tool size makes ok() refuse before the plate is
    // written, so it keeps 10000.
    logic.toolSize = "x";
    EXPECT_FALSE(logic.ok(*CurrentJob, *ProgramOptions, PlateMatrix, *catalogue));
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(1));
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 10000);

    // Equal margins: the absolute and percent fields are not in use.
    logic.toolSize = "1";
    logic.marginMode = MarginEqual;
    // 500 mm would not fit the plate and x is no number; with equal margins neither stands in the
    // way.
    logic.left = "500";
    logic.widthPercent = "x";
    ASSERT_TRUE(logic.ok(*CurrentJob, *ProgramOptions, PlateMatrix, *catalogue));
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 12000);
    logic.marginMode = MarginAbsolute;
    // Back in absolute mode the same 500 is refused and the field replaced: 5 % of 120 mm is 6,00.
    EXPECT_FALSE(logic.ok(*CurrentJob, *ProgramOptions, PlateMatrix, *catalogue));
    EXPECT_EQ(logic.left, QStringLiteral("6,00")); // 5 % of the typed width
}

// A plate larger than the machine is not refused: ok() returns a result whose flags tell the
// caller, and the typed size is stored.
TEST_F(PlateDialogLogicTest, MachineChecksInformAndKeepTheValues) {
    struct Case {
        const char* width;
        const char* height;
        bool tooWide, tooTall;
    };
    // Sizes equal to the limit fit, as the height of 200 does. When both exceed it, 310 x 250,
    // only the width is reported.
    const Case cases[] = {{"250", "200", false, false},
                          {"310", "100", true, false},
                          {"100", "210", false, true},
                          {"310", "250", true, false}};
    ProgramOptions->XSize = 30000;
    ProgramOptions->YSize = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        logic.width = c.width;
        logic.height = c.height;
        logic.marginMode = MarginEqual;
        // The size checks bound the width by the machine when the height exceeds it.
        logic.machineWidth = logic.machineHeight = 10000000;
        const auto check = logic.ok(*CurrentJob, *ProgramOptions, PlateMatrix, *catalogue);
        ASSERT_TRUE(check);
        EXPECT_EQ(check->tooWide, c.tooWide);
        EXPECT_EQ(check->tooTall, c.tooTall);
        EXPECT_EQ(CurrentJob->PlateObject()->Width, int32_t(core::parseLocaleDouble(c.width).value() * 100));
    }
}

TEST_F(PlateDialogLogicTest, SizeExitChecksFollowTheMachine) {
    // Machine 300 x 200 mm; an edit's maximum depends on the other typed size.
    struct Case {
        const char* height;
        const char* width;
        bool accepted;
    };
    // At height 100 the plate fits the machine's 200 and a width of 9000 passes. At height 350 it
    // does not, and the width may be at most 200, the limit included.
    const Case widths[] = {{"100", "9000", true}, {"350", "201", false}, {"350", "200", true}};
    for (const Case& c : widths) {
        SCOPED_TRACE(std::string("height ") + c.height + " width " + c.width);
        logic.height = c.height;
        model::PlainNumberEdit edit(c.width);
        EXPECT_EQ(logic.widthExit(edit), c.accepted);
        if (!c.accepted) EXPECT_EQ(edit.text(), QStringLiteral("100,00")); // the plate's width restored
    }
    logic.width = "200";
    model::PlainNumberEdit margin("250");
    // The margin is checked against the typed 200 mm, not the stored 100 mm, of which 5 % would be
    // 5,00.
    EXPECT_FALSE(logic.horizontalMarginExit(margin));
    EXPECT_EQ(margin.text(), QStringLiteral("10,00")); // 5 % of the typed width
}

TEST_F(PlateDialogLogicTest, MaterialListsChoiceAndCodeSearch) {
    EXPECT_EQ(logic.materialNames, (QStringList{"Laminat", "Holz", "Gespielt"}));
    EXPECT_EQ(logic.colourNames.size(), 3);
    // SetUp's show() selected the first material and its first colour: the code is that colour's
    // Comment2, the hint its ShowHint.
    EXPECT_EQ(logic.layoutCode, QStringLiteral("C1"));
    EXPECT_TRUE(logic.showHint);

    struct Case {
        const char* text;
        int colour;
    };
    // No match: the first; two matches: the first of them; exact case only.
    const Case cases[] = {{"SW", 2}, {"zz", 1}, {"sw", 1}, {"matt", 3}};
    for (const Case& c : cases) {
        // Starting from 3 makes a fall back to the first colour visible.
        logic.ColorIndex = 3;
        logic.searchMaterialCode(c.text, *catalogue);
        EXPECT_EQ(logic.ColorIndex, c.colour) << c.text;
    }
    logic.colourChosen(1, *catalogue);
    EXPECT_EQ(logic.layoutCode, QStringLiteral("C2"));
    // The handlers take list positions from 0, while MaterialIndex and ColorIndex count from 1:
    // position 1 is material 2. A new material starts again at its first colour.
    logic.materialChosen(1, *catalogue);
    EXPECT_EQ(logic.MaterialIndex, 2);
    EXPECT_EQ(logic.ColorIndex, 1);
    EXPECT_EQ(logic.colourNames, QStringList{"Eiche"});
    // A colour file outside the catalogue's folder is not read.
    logic.materialChosen(2, *catalogue);
    EXPECT_TRUE(logic.colourNames.isEmpty());
}

TEST_F(PlateDialogLogicTest, ApplyMaterialSetsColourOrPictureSurface) {
    CurrentJob->SurfaceColor = 42;
    ui::ApplyMaterialTo(*CurrentJob, *ProgramOptions, *catalogue, 0, 2); // 0 counts as 1
    EXPECT_EQ(CurrentJob->MaterialType, 1);
    EXPECT_EQ(CurrentJob->MaterialColor, 2);
    EXPECT_EQ(CurrentJob->SurfaceColor, 0u);
    EXPECT_EQ(CurrentJob->CoreColor, 65280u);
    EXPECT_EQ(ProgramOptions->BorderCol, 65280);
    EXPECT_EQ(ProgramOptions->FillCol, 65280);

    // Without a surface type the surface stays.
    CurrentJob->SurfaceColor = 42;
    // [Color3] has no SurfaceType entry; the 42 set above stands for an earlier colour that must
    // survive.
    ui::ApplyMaterialTo(*CurrentJob, *ProgramOptions, *catalogue, 1, 3);
    EXPECT_EQ(CurrentJob->SurfaceColor, 42u);
    EXPECT_EQ(CurrentJob->SurfacePictureMode, 0);

    // A bitmap surface switches the picture mode on and sets the full path; the plain colour is
    // left untouched.
    ui::ApplyMaterialTo(*CurrentJob, *ProgramOptions, *catalogue, 2, 1);
    EXPECT_EQ(CurrentJob->SurfacePictureMode, 1);
    EXPECT_EQ(CurrentJob->SurfacePictureFile, folder + "/eiche.bmp");
    EXPECT_EQ(CurrentJob->SurfaceColor, 42u);
}

TEST_F(PlateDialogLogicTest, TheBackgroundCaptionNamesAPictureOnlyWhenThereIsOne) {
    const QString before = GetLanguageText(27901), after = GetLanguageText(27902);
    logic.backgroundName.clear();
    EXPECT_EQ(logic.backgroundCaption(), before + u' ' + after);
    logic.backgroundName = QStringLiteral("eiche.bmp");
    EXPECT_EQ(logic.backgroundCaption(), before + QStringLiteral(" (eiche.bmp) ") + after);
    // A new job stores "Keines" for no picture: the caption says it in the chosen language.
    language::setLanguageIndex(language::kEnglish);
    LoadLanguageFiles();
    logic.backgroundName = QStringLiteral("Keines");
    EXPECT_EQ(logic.backgroundCaption(),
              GetLanguageText(27901) + QStringLiteral(" (None) ") + GetLanguageText(27902));
    // This class's TearDown does not set the language back, so the test does.
    language::setLanguageIndex(language::kGerman);
    LoadLanguageFiles();
}

TEST_F(PlateDialogLogicTest, TheBackgroundPictureReachesTheJobOnlyOnOk) {
    // A JPEG whose extension is in capitals, and a bitmap named like a JPEG.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + "/PHOTO.JPG", "JPEG"));
    // The file type has to be recognised by content, since a bitmap under a .jpg name must load
    // too.
    ASSERT_TRUE(picture.save(folder + "/bitmap.jpg", "BMP"));
    writeFile(folder + "/broken.bmp", "no picture");
    for (const char* name : {"PHOTO.JPG", "bitmap.jpg"}) {
        SCOPED_TRACE(name);
        logic.show(*CurrentJob, *ProgramOptions, *catalogue);
        ASSERT_TRUE(logic.loadBackgroundPicture(folder + "/" + name));
        EXPECT_TRUE(logic.backgroundCaption().contains(QString::fromUtf8(name)));
        // Cancel: the dialog is shown again, the job kept its picture.
        EXPECT_TRUE(CurrentJob->BackgroundPicture.isNull());
        logic.useBackground = true;
        logic.opacity = 128;
        ASSERT_TRUE(logic.ok(*CurrentJob, *ProgramOptions, PlateMatrix, *catalogue));
        EXPECT_EQ(CurrentJob->BackgroundPicture.size(), QSize(8, 6));
        EXPECT_EQ(CurrentJob->BackgroundPictureName, QString::fromUtf8(name));
        EXPECT_EQ(CurrentJob->BackgroundValue, 128);
        // Emptied so that the next round's null check starts from a job without a picture.
        CurrentJob->BackgroundPicture = QImage();
    }
    logic.show(*CurrentJob, *ProgramOptions, *catalogue);
    EXPECT_FALSE(logic.loadBackgroundPicture(folder + "/broken.bmp"));
    EXPECT_TRUE(prompts->lastMessage().startsWith(GetLanguageText(41400)));
    EXPECT_FALSE(logic.backgroundPending());
    // Switched off, the picture is dropped.
    CurrentJob->BackgroundPicture = picture;
    logic.useBackground = false;
    ASSERT_TRUE(logic.ok(*CurrentJob, *ProgramOptions, PlateMatrix, *catalogue));
    EXPECT_TRUE(CurrentJob->BackgroundPicture.isNull());
}

TEST_F(PlateDialogLogicTest, InformationLinesGoThroughTheDialog) {
    // Index 0 is the customer, 3 the price, and everything from 7 on the memo.
    CurrentJob->JobInformation = {"Kunde", "1.1.", "Mat", "9", "x", "y", "L-9", "Zeile 1", "Zeile 2"};
    logic.show(*CurrentJob, *ProgramOptions, *catalogue);
    EXPECT_EQ(logic.customer, QStringLiteral("Kunde"));
    EXPECT_EQ(logic.price, QStringLiteral("9"));
    EXPECT_EQ(logic.memo, (QStringList{"Zeile 1", "Zeile 2"}));
    logic.colourChosen(1, *catalogue);
    ASSERT_TRUE(logic.ok(*CurrentJob, *ProgramOptions, PlateMatrix, *catalogue));
    // The old x, y and L-9 give way to an empty line, the colour's name and its code; the other
    // lines come back unchanged.
    EXPECT_EQ(CurrentJob->JobInformation,
              (QStringList{"Kunde", "1.1.", "Mat", "9", "", "L-SW Schwarz", "C2", "Zeile 1", "Zeile 2"}));
    EXPECT_EQ(ProgramOptions->MaterialColor, 2);
    // This is the CoreColor of [Color2]; that colour has no ShowHint entry, and the hint below is
    // 0.
    EXPECT_EQ(ProgramOptions->SubstrateColor, 65280);
    EXPECT_EQ(CurrentJob->ShowCommentHint, 0);
}

} // namespace

namespace {

// A sheet without margin and exactly as large as the plate counts as made for one plate. When the
// typed plate outgrows it, ok() enlarges it: 120 x 50 on 100 x 50 gives 12000 x 5000. With a left
// margin of 500 the same plate leaves the sheet at 10000 x 5000.
TEST_F(PlateDialogLogicTest, AOnePlateMaterialFollowsAPlateThatNoLongerFitsOnIt) {
    struct Case {
        const char* name;
        int32_t pageWidth, pageHeight, marginLeft; // the sheet before OK; plate 100 x 50 mm
        const char *width, *height;                // typed, mm
        int32_t expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {"one plate, now wider", 10000, 5000, 0, "120", "50", 12000, 5000},
        {"one plate, now taller", 10000, 5000, 0, "100", "80", 10000, 8000},
        // Still fitting: the material stays, even where more plates now fit on it.
        {"one plate, now smaller", 10000, 5000, 0, "40", "20", 10000, 5000},
        // A sheet the user set up is left alone; the output explains what to change.
        {"a label sheet", 21000, 29700, 500, "300", "400", 21000, 29700},
        {"a material with a margin", 10000, 5000, 500, "120", "50", 10000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQVObject& plate = *CurrentJob->PlateObject();
        // ok() may have changed plate and sheet in the round before, so both are set back; the
        // fresh TSheetLayout also clears the margin.
        plate.Width = 10000;
        plate.Height = 5000;
        CurrentJob->PrintLayout = TSheetLayout();
        CurrentJob->PrintLayout.PageWidth = c.pageWidth;
        CurrentJob->PrintLayout.PageHeight = c.pageHeight;
        CurrentJob->PrintLayout.MarginLeft = c.marginLeft;
        ProgramOptions->XSize = ProgramOptions->YSize = 100000;
        logic.show(*CurrentJob, *ProgramOptions, *catalogue);
        logic.width = c.width;
        logic.height = c.height;
        ASSERT_TRUE(logic.ok(*CurrentJob, *ProgramOptions, PlateMatrix, *catalogue));
        EXPECT_EQ(CurrentJob->PrintLayout.PageWidth, c.expectedWidth);
        EXPECT_EQ(CurrentJob->PrintLayout.PageHeight, c.expectedHeight);
    }
}

} // namespace
