// Engraving parameter sets of the main INI and laser sets of laserpara.ini.
#include "settings/ProgramOption.h"

#include "model/Globals.h"
#include "model/QVJob.h"
#include "settings/SettingsFixture.h"
#include "support/TestEnvironment.h"

using namespace settingstest;

namespace {

// Each test starts with options loaded from a plain main INI. The laser sets lie in the program
// folder, not the user folder. Tests may write them after SetUp, because the set methods read the
// file when they are called.
class ParameterSetsTest : public SettingsTest {
  protected:
    QString laserIni() const { return program() + QStringLiteral("/laserpara.ini"); }
    // Set number i gets RASTERPOWER i, so the power tells which section a set was read from even
    // when two names are equal.
    void setLaserSets(const QStringList& names) {
        QString text = QStringLiteral("[LASERPARA]\r\nNOOFSETS=%1\r\n").arg(names.size());
        for (int i = 0; i < names.size(); ++i)
            text += QStringLiteral("[LASERPARA%1]\r\nNAME=%2\r\nRASTERPOWER=%3\r\n")
                        .arg(i + 1)
                        .arg(names[i])
                        .arg(i + 1);
        writeFile(laserIni(), cp1252(text));
    }
    QStringList laserNames() const {
        QStringList names;
        options_->ListLaserParamSets(names);
        return names;
    }
    void SetUp() override {
        SettingsTest::SetUp();
        // The INI must be in place before loadOptions, which reads it.
        setMainIni(kStarted);
        options_ = loadOptions();
    }
    std::unique_ptr<TProgramOption> options_;
};

TEST_F(ParameterSetsTest, MissingSectionGivesTheDefaults) {
    TEngraveParameters p;
    p.ToolWidth = 1;
    // Starting values that differ from the defaults, as does the tool width above, so the test
    // sees that a missing section overwrites them and does not leave them alone.
    int32_t x = 7, y = 7;
    options_->ReadEngraveParams("NOSUCHSET", p, x, y);
    // In the order of field(i). The list needs one entry for each index below kFieldCount, so a
    // new field needs its default added here. StartPoint and MatrixFlag are checked by name below.
    const int expected[] = {100, 1500, 1500, 200, 50, 0, 2, 100, 300, 100, 1500, 0, 800};
    for (int i = 0; i < TEngraveParameters::kFieldCount; ++i)
        EXPECT_EQ(p.field(i), expected[i]) << i;
    EXPECT_EQ(p.StartPoint, 0);
    EXPECT_EQ(p.MatrixFlag, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(ParameterSetsTest, EngravingSetIsWrittenInItsOrder) {
    TEngraveParameters p;
    p.MatrixFlag = 1;
    p.StartPoint = 8;
    p.Delay = 25;
    // These two come from the options, not from the parameter record, but are written into the
    // same section as USEVICECORR and ROTARYRADIUS.
    options_->ViceCorrection = 1;
    options_->RotaryRadius = 1500;
    ASSERT_TRUE(options_->WriteEngraveParams("PARA9", p, 12, -34));
    const core::IniFile f = mainIni();
    // The whole list is compared in file order, so a key that is added, renamed or moved fails
    // here.
    EXPECT_EQ(f.keys("PARA9"),
              (QStringList{"SPEED",       "HEIGHT",   "DEPTH",       "DOWNSPEED",     "TOOLWIDTH",
                           "DELAY",       "START",    "BTHICKNESS",  "BHEIGHT",       "BGDEPTH",
                           "BDOWNSPEED",  "BSPEED",   "BDELAY",      "BNUMGRAV",      "XOFFSET",
                           "YOFFSET",     "USEAUTOZ", "USEVICECORR", "USEROTARYUNIT", "USEINSIDERINGMODE",
                           "ROTARYRADIUS"}));
    EXPECT_EQ(f.readString("PARA9", "START"), "8");
    EXPECT_EQ(f.readString("PARA9", "USEVICECORR"), "1");
    EXPECT_EQ(f.readString("PARA9", "ROTARYRADIUS"), "1500");
    TEngraveParameters back;
    int32_t x = 0, y = 0;
    options_->ReadEngraveParams("PARA9", back, x, y);
    // Equality leaves out MatrixFlag: p holds 1 and back holds 0, yet they compare equal. That is
    // why the flag has its own check.
    EXPECT_EQ(back, p);
    EXPECT_EQ(back.StartPoint, 8);
    EXPECT_EQ(back.MatrixFlag, 0); // never stored
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, -34);
}

TEST_F(ParameterSetsTest, NamedEngravingSetsAppendOverwriteFindAndDelete) {
    TEngraveParameters a, b, c;
    a.ToolWidth = 10;
    b.ToolWidth = 20;
    c.ToolWidth = 30;
    // Appending returns the number of the new set, counted from 1.
    EXPECT_EQ(options_->AppendEngraveParamSet("A", a, 0, 0), 1);
    EXPECT_EQ(options_->AppendEngraveParamSet("B", b, 5, 6), 2);
    EXPECT_EQ(options_->AppendEngraveParamSet("C", c, 0, 0), 3);
    EXPECT_EQ(options_->EngraveParamSetCount(), 3);
    EXPECT_EQ(options_->EngraveParamSetName(3), "C");
    // Set n is stored in section PARAn, and its offsets are stored with it.
    EXPECT_EQ(mainIni().readInteger("PARA2", "XOFFSET", 0), 5);

    // Found only with its offsets too; equal sets: the later one.
    EXPECT_EQ(options_->FindEngraveParamSet(b, 5, 6), 2);
    EXPECT_EQ(options_->FindEngraveParamSet(b, 0, 0), 0);
    TEngraveParameters startOnly = a;
    startOnly.StartPoint = 4;
    // StartPoint takes no part in the search: this set differs from A only there and is still
    // found as number 1.
    EXPECT_EQ(options_->FindEngraveParamSet(startOnly, 0, 0), 1);
    // Overwriting keeps the name; a new set with an existing name is appended.
    ASSERT_TRUE(options_->OverwriteEngraveParamSet(3, a, 0, 0));
    EXPECT_EQ(options_->EngraveParamSetName(3), "C");
    // Sets 1 and 3 now hold the same values, and the search returns the later one.
    EXPECT_EQ(options_->FindEngraveParamSet(a, 0, 0), 3);
    EXPECT_EQ(options_->AppendEngraveParamSet("A", a, 0, 0), 4);
    EXPECT_FALSE(options_->OverwriteEngraveParamSet(9, a, 0, 0));

    // Deleting B moves the later sets down.
    ASSERT_TRUE(options_->DeleteEngraveParamSet(2));
    const core::IniFile f = mainIni();
    // The sets were A, B, C, A. Without the second one they are A, C, A, so the count falls from 4
    // to 3 and the section PARA4 has to go.
    EXPECT_EQ(f.readInteger("PARAINFO", "NUMPARA", 0), 3);
    EXPECT_FALSE(f.sectionExists("PARA4"));
    EXPECT_EQ(options_->EngraveParamSetName(1), "A");
    EXPECT_EQ(options_->EngraveParamSetName(2), "C");
    EXPECT_EQ(options_->EngraveParamSetName(3), "A");
    EXPECT_EQ(options_->FindEngraveParamSet(b, 5, 6), 0);

    // Down to none: the set numbered 0 reads as the defaults.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(options_->DeleteEngraveParamSet(1));
    EXPECT_EQ(options_->EngraveParamSetCount(), 0);
    // With no set left the call reports false, unlike the deletion of laser sets, which returns
    // true when it finds nothing.
    EXPECT_FALSE(options_->DeleteEngraveParamSet(1));
    EXPECT_EQ(options_->EngraveParamSetName(0), "0");
}

TEST_F(ParameterSetsTest, LaserSetIsWrittenInItsOrderAndReadBack) {
    // Without the file, saving has to create it and start the count at 1.
    QFile::remove(laserIni());
    TLaserParamSet s;
    s.Name = QString(300, u'x');
    s.ColorMode = 0;
    s.RasterPower = 55;
    s.DoVector = true;
    s.Copies = 3;
    s.SpoolSize = 2048;
    ASSERT_TRUE(options_->SaveLaserParamSet(s));
    const core::IniFile f(laserIni());
    EXPECT_EQ(f.readInteger("LASERPARA", "NOOFSETS", 0), 1);
    // The list also holds keys that the test left at their defaults, so a save writes the full set
    // and not only what was changed.
    EXPECT_EQ(f.keys("LASERPARA1"), (QStringList{"NAME",
                                                 "RASTERSPEED",
                                                 "RASTERPOWER",
                                                 "RASTERFREQ",
                                                 "VEKTORSPEED",
                                                 "VEKTORPOWER",
                                                 "VEKTORFREQ",
                                                 "NOREPEATS",
                                                 "MAXRASTERSPEED",
                                                 "MAXVEKTORSPEED",
                                                 "RASTERFOCUSKORR",
                                                 "VEKTORFOCUSKORR",
                                                 "STEMPELSTEIGUNG",
                                                 "RASTERDPI",
                                                 "DORASTER",
                                                 "DOVEKTOR",
                                                 "DOFOCUS",
                                                 "COLORMODE",
                                                 "NOOFCOPIES",
                                                 "POWERKORR",
                                                 "SPOOLSIZE"}));
    TLaserParamSet back;
    options_->ReadLaserParamSetAt(1, back);
    EXPECT_EQ(back.Name.size(), 255); // cut when taken into the record
    // The name came back with 255 of its 300 characters. It is put back so that the comparison
    // covers the other fields.
    back.Name = s.Name;
    EXPECT_EQ(back, s);
}

TEST_F(ParameterSetsTest, LaserSetsSaveFindAndDelete) {
    setLaserSets({"A", "B", "C"});
    TLaserParamSet d;
    d.Name = "D";
    // Saving goes by name: D is not in the file yet, so it is appended as number 4.
    ASSERT_TRUE(options_->SaveLaserParamSet(d));
    EXPECT_EQ(options_->FindLaserParamSet("D"), 4);
    d.RasterSpeed = 99;
    ASSERT_TRUE(options_->SaveLaserParamSet(d)); // overwrites, count unchanged
    EXPECT_EQ(laserNames(), (QStringList{"A", "B", "C", "D"}));
    TLaserParamSet loaded;
    options_->LoadLaserParamSet("D", loaded);
    EXPECT_EQ(loaded.RasterSpeed, 99);

    TLaserParamSet b;
    b.Name = "B";
    ASSERT_TRUE(options_->DeleteLaserParamSet(b));
    EXPECT_EQ(laserNames(), (QStringList{"A", "C", "D"}));
    const core::IniFile f(laserIni());
    EXPECT_FALSE(f.sectionExists("LASERPARA4"));
    // C was the third set with power 3. After B is gone it stands in LASERPARA2 and still has its
    // 3.
    EXPECT_EQ(f.readInteger("LASERPARA2", "RASTERPOWER", 0), 3); // C moved down whole

    // A name not in the file, and the last remaining set, are left alone.
    b.Name = "nope";
    // The result is true although nothing is deleted, so true does not tell the caller that a set
    // has gone.
    ASSERT_TRUE(options_->DeleteLaserParamSet(b));
    EXPECT_EQ(laserNames().size(), 3);
    setLaserSets({"Standard"});
    b.Name = "Standard";
    ASSERT_TRUE(options_->DeleteLaserParamSet(b));
    EXPECT_EQ(laserNames(), QStringList{"Standard"});
}

TEST_F(ParameterSetsTest, LaserSetsWithOneNameUseTheLaterOne) {
    setLaserSets({"A", "X", "X"});
    EXPECT_EQ(options_->FindLaserParamSet("X"), 3);
    // Names are compared with regard to case. Sets count from 1, so 0 means not found.
    EXPECT_EQ(options_->FindLaserParamSet("x"), 0);
    TLaserParamSet s;
    options_->LoadLaserParamSet("X", s);
    EXPECT_EQ(s.RasterPower, 3);
    s.RasterPower = 42;
    // Saving finds its target like the search does, so the later X is overwritten: LASERPARA3 gets
    // 42 and LASERPARA2 keeps its 2.
    ASSERT_TRUE(options_->SaveLaserParamSet(s));
    const core::IniFile f(laserIni());
    EXPECT_EQ(f.readInteger("LASERPARA2", "RASTERPOWER", 0), 2);
    EXPECT_EQ(f.readInteger("LASERPARA3", "RASTERPOWER", 0), 42);
}

TEST_F(ParameterSetsTest, UnknownLaserSetGivesTheJobsSet) {
    QFile::remove(laserIni());
    EXPECT_EQ(options_->FindLaserParamSet("Standard"), 0);
    // The fallback takes its set from CurrentJob, so the model globals must exist before the load
    // and are destroyed again at the end.
    model::createModelGlobals();
    CurrentJob->LaserSettings.Name = "job";
    CurrentJob->LaserSettings.VectorSpeed = 7;
    TLaserParamSet s;
    options_->LoadStandardLaserParamSet(s);
    EXPECT_EQ(s, CurrentJob->LaserSettings);
    model::destroyModelGlobals();
}

TEST_F(ParameterSetsTest, LoadOptionsTakesTheStandardLaserSet) {
    setLaserSets({"Acryl", "Standard"});
    // SetUp loaded the options before these sets were written, so they have to be loaded again.
    options_->LoadOptions();
    EXPECT_EQ(options_->LaserParams.Name, "Standard");
    // "Standard" is the second set and so has power 2. It is chosen by its name, not by its place.
    EXPECT_EQ(options_->LaserParams.RasterPower, 2);
}

} // namespace

TEST_F(ParameterSetsTest, SetCountsBeyondTheFileAreCapped) {
    testsupport::ScriptedPrompts prompts;
    const QByteArray laser(
        "[LASERPARA]\r\nNOOFSETS=2147483647\r\n[LASERPARA2]\r\nNAME=Two\r\nRASTERPOWER=55\r\n");
    writeFile(laserIni(), laser);
    const QStringList names = laserNames();
    // The count is capped at the length of the file, here equal to its number of bytes because the
    // text is plain ASCII.
    ASSERT_EQ(names.size(), laser.size());
    // There is no [LASERPARA1], so the first set takes the default name.
    EXPECT_EQ(names[0], "NONAME");
    EXPECT_EQ(names[1], "Two");
    EXPECT_EQ(options_->FindLaserParamSet("Two"), 2);
    // Listing and searching each read the count again, and each gives its own message.
    EXPECT_EQ(prompts->messageCount(), 2);

    // A new set goes after the capped count, without overflowing it.
    TLaserParamSet set;
    set.Name = "New";
    ASSERT_TRUE(options_->SaveLaserParamSet(set));
    // The count follows from the length before the save, not from the longer file that the save
    // leaves behind.
    EXPECT_EQ(core::IniFile(laserIni()).readInteger("LASERPARA", "NOOFSETS", 0), laser.size() + 1);

    setMainIni(QString::fromLatin1(kStarted) + "[PARAINFO]\r\nNUMPARA=2147483647\r\n");
    auto o = loadOptions();
    const int length = int(mainIni().toText().size());
    // Loading may already have given messages. They are cleared so that only the one from
    // EngraveParamSetCount is counted.
    prompts->clear();
    EXPECT_EQ(o->EngraveParamSetCount(), length);
    EXPECT_EQ(prompts->messageCount(), 1);
}
