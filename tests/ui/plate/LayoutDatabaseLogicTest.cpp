/*
 * Drives LayoutDatabaseLogic without a window, from filling its fields to writing them back with
 * ok. SetUp writes a small material catalogue of INI files and a picture, gives the current job a
 * known record and calls show, so each test begins with the first material and colour chosen.
 * Choosing a colour updates the light barrier option at once, while the job's material and record
 * change when ok runs. The model, the options and the language are global state, so the fixture
 * sets them up before show.
 */
#include "ui/plate/LayoutDatabaseLogic.h"

#include <QFile>
#include <QImage>

#include "language/LanguageText.h"
#include "model/MarkObj.h"
#include "model/QVObject.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/common/MaterialCatalogue.h"

namespace {

using namespace ui;

class LayoutDatabaseLogicTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // The shipped names and stand-ins are shown in the chosen language: German here.
        language::setLanguageIndex(language::kGerman);
        LoadLanguageFiles();
        settings::createProgramOptions();
        folder = testsupport::makeTempFolder(QStringLiteral("material"));
        testsupport::writeTestFile(folder, QStringLiteral("Material.INI"),
                                   "[General]\nNUM=2\n[Material1]\nName=Laminat\nINI=laminat.ini\n"
                                   "[Material2]\nName=Holz\nINI=holz.ini\n");
        // The colours cover three kinds of LS value: the number 17, the word zwei, and no entry at
        // all.
        testsupport::writeTestFile(
            folder, QStringLiteral("laminat.ini"),
            "[General]\nNUM=3\n"
            "[Color1]\nName=L-WS-01\nComment=weiss\nComment2=A1\nComment3=A2\nLS=17\nCoreColor=255\n"
            "[Color2]\nName=L-SW-02\nComment=schwarz\nLS=zwei\nShowHint=1\n"
            "[Color3]\nName=L-RT-03\nComment=rot\nComment2=R1\nCoreColor=16711680\n"
            "SurfaceType=Color\nSurfaceColor=4660\n");
        testsupport::writeTestFile(folder, QStringLiteral("holz.ini"),
                                   "[General]\nNUM=1\n[Color1]\nName=Eiche\nCoreColor=99\n"
                                   "SurfaceType=Bitmap\nSurfaceBmpName=eiche.bmp\n");
        // One colour fills the whole picture, so a background colour taken from it does not depend
        // on which pixels are read.
        QImage wood(4, 4, QImage::Format_RGB32);
        wood.fill(qRgb(10, 20, 30));
        ASSERT_TRUE(wood.save(folder + "/eiche.bmp", "BMP"));
        catalogue = std::make_unique<MaterialCatalogue>(folder);
        // Entry 0 is the customer and entries from 7 on are the comment. The three alt entries, 4
        // to 6, are the ones ok replaces with the colour's Comment, Name and Comment2.
        CurrentJob->JobInformation = {QStringLiteral("Kunde A"), QStringLiteral("1.1.2026"),
                                      QStringLiteral("Text"),    QStringLiteral("12,50"),
                                      QStringLiteral("alt"),     QStringLiteral("alt"),
                                      QStringLiteral("alt"),     QStringLiteral("Notiz")};
        logic.show(*CurrentJob, *ProgramOptions, *catalogue);
    }
    void TearDown() override {
        // The options go before the model, the reverse of the order in SetUp.
        settings::destroyProgramOptions();
        ModelFixture::TearDown();
    }

    testsupport::ScriptedPrompts prompts;
    QString folder;
    std::unique_ptr<MaterialCatalogue> catalogue;
    LayoutDatabaseLogic logic;
};

TEST_F(LayoutDatabaseLogicTest, ShowTakesTheRecordAndTheFirstColour) {
    EXPECT_EQ(logic.customer, QStringLiteral("Kunde A"));
    EXPECT_EQ(logic.comment, QStringList{QStringLiteral("Notiz")});
    // MaterialIndex and ColorIndex count from 1, while materialChosen and colourChosen take list
    // positions from 0: colourChosen(2) selects the third colour, L-RT-03.
    EXPECT_EQ(logic.MaterialIndex, 1);
    EXPECT_EQ(logic.layoutCode, QStringLiteral("A1"));
    EXPECT_EQ(logic.layoutCode2, QStringLiteral("A2"));
    EXPECT_EQ(logic.lightBarrier, QStringLiteral("Empfohlener Lichtschrankenwert KT2: 17"));
    EXPECT_EQ(ProgramOptions->MaterialLightBarrier, 17);
}

TEST_F(LayoutDatabaseLogicTest, SearchFindsTheFirstColourContainingTheText) {
    struct Case {
        const char* text;
        // "-0" occurs in all three names and gives the first; "blau" occurs in none and falls back
        // to 1. Each 1 follows a search that ended on another colour, so it cannot be a leftover.
        int colour;
    } cases[] = {{"RT-03", 3}, {"-0", 1}, {"SW", 2}, {"blau", 1}};
    for (const Case& c : cases) {
        logic.search(QString::fromUtf8(c.text), *ProgramOptions, *catalogue);
        EXPECT_EQ(logic.ColorIndex, c.colour) << c.text;
    }
}

TEST_F(LayoutDatabaseLogicTest, LightBarrierFollowsEveryChoice) {
    logic.colourChosen(2, *ProgramOptions, *catalogue);
    EXPECT_TRUE(logic.lightBarrier.isEmpty());
    EXPECT_EQ(ProgramOptions->MaterialLightBarrier, -1);
    // A colour without LS is silent and sets -1; the message is kept for a value that is present
    // but not a number.
    EXPECT_EQ(prompts->messageCount(), 0);
    // A value that is no whole number is reported and kept out of the options.
    logic.colourChosen(1, *ProgramOptions, *catalogue);
    EXPECT_EQ(ProgramOptions->MaterialLightBarrier, -1);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(kTextBadLightBarrier).arg(QStringLiteral("zwei")));
    // Another material starts at its first colour; the job is not touched before OK.
    logic.materialChosen(1, *ProgramOptions, *catalogue);
    EXPECT_EQ(logic.ColorIndex, 1);
    EXPECT_EQ(logic.colourNames, QStringList{QStringLiteral("Eiche")});
    EXPECT_EQ(CurrentJob->MaterialType, 0);
    EXPECT_EQ(CurrentJob->JobInformation.size(), 8);
}

TEST_F(LayoutDatabaseLogicTest, OkRebuildsTheRecordAndColoursEveryObject) {
    TQVObject* text = addObject(qokRectangle);
    logic.colourChosen(2, *ProgramOptions, *catalogue);
    logic.customer = QStringLiteral("Kunde B");
    logic.comment = {QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")};
    logic.ok(*CurrentJob, *ProgramOptions, *catalogue);
    // Entries 1 to 3 survive from the old record. The three comment lines take the place of the
    // single old one, so the list grows from 8 to 10 entries.
    EXPECT_EQ(CurrentJob->JobInformation, (QStringList{"Kunde B", "1.1.2026", "Text", "12,50", "rot",
                                                       "L-RT-03", "R1", "eins", "zwei", "drei"}));
    EXPECT_EQ(CurrentJob->MaterialColor, 3);
    EXPECT_EQ(CurrentJob->SurfaceColor, 4660u);
    EXPECT_EQ(ProgramOptions->SurfaceColor, 4660);
    EXPECT_EQ(ProgramOptions->SubstrateColor, 16711680);
    // Fill and border take the CoreColor 16711680 of the chosen colour, not its SurfaceColor 4660.
    EXPECT_EQ(text->Part->FillColor, 16711680u);
    EXPECT_EQ(text->BorderColor, 16711680u);
    EXPECT_EQ(CurrentSelection->SelectedCount(), 0);
}

TEST_F(LayoutDatabaseLogicTest, ASurfacePictureGivesTheBarcodeBackground) {
    logic.materialChosen(1, *ProgramOptions, *catalogue);
    logic.ok(*CurrentJob, *ProgramOptions, *catalogue);
    EXPECT_EQ(CurrentJob->SurfacePictureMode, 1);
    // The picture's red 10, green 20 and blue 30 are 0x0A, 0x14 and 0x1E; red sits in the lowest
    // byte, which gives 0x1E140A.
    EXPECT_EQ(DefaultObject->Barcode->BackColor, 0x1E140Au);
}

} // namespace
