// The default plate-file environment with the program's real parts: the
// program options, the text table, the font resolver and the shipped fonts.
#include <gtest/gtest.h>

#include <QFile>

#include "PlateFileFixture.h"
#include "core/BinaryStream.h"
#include "core/Real48.h"
#include "model/Globals.h"
#include "model/PlateFileEnvironment.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"

namespace {

// Gives the tests three machines with the first one selected, so a loaded file that names the
// third causes a visible change. Model globals and text table are created before the program
// options, and TearDown removes the options before the base fixture cleans up.
class PlateFileOptionsTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        model::setPlateFileEnvironment(nullptr);
        folder_ = testsupport::makeTempFolder(QStringLiteral("plateoptions"));
        TProgramOption& p = settings::createProgramOptions();
        p.Machines.resize(3);
        // Machine numbers start at 1 while this list starts at 0: a loaded DefaultIndex of 3 must
        // select Machines[2], whose size and name the load test expects.
        p.Machines[2].XSize = 27000;
        p.Machines[2].Name = QStringLiteral("Third");
        p.DefaultIndex = 1;
        p.SelectMachine(1);
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        model::setPlateFileEnvironment(nullptr);
        ModelFixture::TearDown();
    }
    // Writes the bytes to one fixed file in the test's folder and loads it as the current job. The
    // result is that of LoadJob, so a test can expect a refusal as well as a success.
    bool load(const QByteArray& bytes) {
        const QString file = folder_ + QStringLiteral("/job.bxf");
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        CurrentJob->FileName = file;
        return CurrentJob->LoadJob();
    }

    testsupport::ScriptedPrompts prompts_;
    QString folder_;
};

TEST_F(PlateFileOptionsTest, LoadSetsTheProgramOptions) {
    ASSERT_TRUE(load(fixture::plateFile(35))) << prompts_->lastMessage().toStdString();
    const TProgramOption& p = *ProgramOptions;
    // SetUp left the index at 1, so 3 can only have come from the file.
    EXPECT_EQ(p.DefaultIndex, 3);
    EXPECT_EQ(p.MachineName, "\tThird");
    EXPECT_EQ(p.XSize, 27000);
    EXPECT_EQ(p.XOrigin, 5);
    EXPECT_EQ(p.SXPos, 0);
    EXPECT_EQ(p.SYPos, 800);
    EXPECT_TRUE(p.UseSt);
    EXPECT_FALSE(p.UseAutoZ);
    EXPECT_EQ(p.RotaryRadius, 3000);
    EXPECT_EQ(p.GridXSize, 250);
    EXPECT_TRUE(p.UseGrid);
    EXPECT_TRUE(p.NoFillMode);
    EXPECT_FALSE(p.ShowTextFrames);
    EXPECT_EQ(p.MaterialType, 4);
    EXPECT_EQ(p.SubstrateColor, 0x040506);
    EXPECT_EQ(p.MSystem, 2);
    EXPECT_TRUE(p.Kerning);
    EXPECT_EQ(p.PlateWidth, 10000);
    EXPECT_EQ(p.PlateHeight, 5000);
    EXPECT_TRUE(p.EngBor);
    EXPECT_EQ(p.PlateType, 3);
    EXPECT_EQ(p.DMTop, 190);
    EXPECT_EQ(p.IdealWidth, core::roundToReal48(0.875));
    EXPECT_EQ(p.NumCol, 2);
    EXPECT_EQ(p.DefaultParams, fixture::plateObject().EngravingParameters);
    EXPECT_EQ(TLSaveList->cell(0, 0), "Name");
    // The shipped engraving font and "Arial" (through its alias) are there.
    EXPECT_TRUE(model::plateFileEnvironment().missingFonts().empty());
}

TEST_F(PlateFileOptionsTest, MissingFacesAreListedAndReplaced) {
    // Characters of a text: one in a Windows face, one in a face nobody has.
    TQVObject arial = fixture::sampleObject(qokCharacter, 1);
    arial.Part.edit().FontName = QStringLiteral("Arial");
    TQVObject unknown = fixture::sampleObject(qokCharacter, 2);
    unknown.Part.edit().FontName = QStringLiteral("Qzx Nonexistent Face");
    QByteArray bytes = fixture::plateFile(35);
    core::BinaryWriter count;
    count.writeInt32(7);
    const QByteArray plate = fixture::objectRecord(fixture::plateObject(), 35);
    // The object count is the four-byte integer directly before the plate's record, because the
    // plate is object 0. Finding that record and stepping back 4 gives the count's place.
    const qsizetype at = bytes.indexOf(plate) - 4;
    // The new count must match the records that follow: 5 already in the file plus the 2 appended
    // below make 7, which puts the new ones at indexes 5 and 6. Four bytes replace four, so
    // nothing else moves.
    bytes.replace(at, 4, count.data());
    bytes += fixture::objectRecord(arial, 35) + fixture::objectRecord(unknown, 35);
    ASSERT_TRUE(load(bytes));
    ASSERT_EQ(CurrentJob->Count(), 7);
    EXPECT_EQ(CurrentJob->Items(5)->Part->FontName, "Arial");
    const QString replacement = CurrentJob->Items(6)->Part->FontName;
    EXPECT_NE(replacement, "Qzx Nonexistent Face");
    // The list must hold exactly one entry, in the form "wanted => used". Arial kept its name and
    // must not appear.
    EXPECT_EQ(model::plateFileEnvironment().missingFonts().TrueType,
              QStringList{QStringLiteral("Qzx Nonexistent Face => ") + replacement});
}

TEST_F(PlateFileOptionsTest, SaveTakesTheProgramOptions) {
    ProgramOptions->XOrigin = 4444;
    ProgramOptions->Kerning = true;
    ProgramOptions->GridYSize = 321;
    CurrentJob->FileName = folder_ + QStringLiteral("/saved.bxf");
    ASSERT_TRUE(CurrentJob->SaveJob());
    EXPECT_EQ(CurrentJob->OriginX, 4444);
    EXPECT_EQ(CurrentJob->Kerning, 1);

    // Clearing the options between save and load proves that the values checked below come back
    // from the file and are not left over.
    ProgramOptions->XOrigin = 0;
    ProgramOptions->Kerning = false;
    ProgramOptions->GridYSize = 0;
    ASSERT_TRUE(CurrentJob->LoadJob());
    EXPECT_EQ(ProgramOptions->XOrigin, 4444);
    EXPECT_TRUE(ProgramOptions->Kerning);
    EXPECT_EQ(ProgramOptions->GridYSize, 321);
}

TEST_F(PlateFileOptionsTest, DamagedFileLeavesTheOptions) {
    ProgramOptions->XOrigin = 9;
    const QByteArray good = fixture::plateFile(35);
    // The cut removes the last 10 bytes, which belong to the object records, long after the
    // header. The load must therefore hold the options back until the whole file has been read:
    // XOrigin stays 9 and does not become the file's 5.
    EXPECT_FALSE(load(good.left(good.size() - 10)));
    EXPECT_EQ(ProgramOptions->XOrigin, 9);
    EXPECT_EQ(ProgramOptions->DefaultIndex, 1);
}

} // namespace
