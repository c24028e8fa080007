// The machine, folder, engraver set-up and laser dialogs: every field reaches
// its INI key, numbers are checked before anything is stored.
#include <functional>

#include "settings/SettingsFixture.h"
#include "language/MessageTexts.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "settings/machines/EngraverSetupLogic.h"
#include "settings/dialogs/FolderPropertyLogic.h"
#include "settings/machines/LaserParameterLogic.h"
#include "settings/machines/MachinePropertyLogic.h"

namespace {

using namespace settingstest;
using settings::EngraverSetupLogic;
using settings::FolderPropertyLogic;
using settings::LaserParameterLogic;
using settings::MachinePropertyLogic;

// Machine 1 as the factory gives it, machine 2 inactive with VBI at 4800 baud, machine 3 active.
const char* kThreeMachines = "[GENERAL]\r\nMACHINES=3\r\n"
                             "[MACHINE1]\r\nNAME=One\r\nMANUFACTOR=M\r\nPROTOCOL=BXF\r\n"
                             "[MACHINE2]\r\nNAME=Two\r\nMANUFACTOR=M\r\nACTIVE=0\r\nPROTOCOL=VBI\r\n"
                             "BAUDRATE=4800\r\nXSIZE=122000\r\nYSIZE=61000\r\nTOOLUSAGE1=5\r\n"
                             "[MACHINE3]\r\nNAME=Three\r\nMANUFACTOR=N\r\n";

// Gives each test its own options, loaded from the two INI files, with machine 1 as the default.
// DefaultIndex counts machines from one, while the Machines array and the index given to the
// dialogs count from zero. The engraver and laser tests build on the same fixture.
class ConfigDialogsTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        setMainIni(QString::fromLatin1(kStarted));
        // Both INI files must be in place before the options are loaded, because the machines are
        // read from disk. The default is set last, so each test starts from machine 1 whatever the
        // files say.
        setMachinesIni(QString::fromLatin1(kThreeMachines));
        options = loadOptions();
        options->LoadMachines();
        options->DefaultIndex = 1;
    }
    QString machineKey(const QString& section, const QString& key) {
        EXPECT_TRUE(options->SaveOptions());
        return core::IniFile(options->MachinesIniPath()).readString(section, key, QStringLiteral("<none>"));
    }
    QString mainKey(const QString& section, const QString& key) {
        EXPECT_TRUE(options->SaveOptions());
        return mainIni().readString(section, key, QStringLiteral("<none>"));
    }
    // The typed numbers use a decimal comma, so "12,5" can be read only under a German locale. As
    // a member it is built before SetUp runs, and it goes away again with the fixture.
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<TProgramOption> options;
};

TEST_F(ConfigDialogsTest, MachineFieldsReachTheirKeys) {
    // Each row edits one field and names the key and text expected in the MACHINE3 section.
    // Lengths are kept in hundredths of a millimetre and cut towards zero: "12,5" gives 1250,
    // "0,019" gives 1.9 and so 1, and "-0,019" gives -1. Tool indexes start at zero, so
    // setToolUsage(3, ...) reaches TOOLUSAGE4; leaving the first flag out and setting the other
    // two stores 2 + 4 = 6.
    const struct {
        std::function<void(MachinePropertyLogic&)> type;
        const char* key;
        const char* stored;
    } cases[] = {
        {[](auto& m) { m.port = 2; }, "PORT", "COM3"},
        {[](auto& m) { m.protocolItem = 0; }, "PROTOCOL", "DML2"},
        {[](auto& m) { m.protocolItem = 3; }, "PROTOCOL", "BXF2"},
        {[](auto& m) { m.protocolItem = 5; }, "PROTOCOL", "GCODE"},
        {[](auto& m) { m.protocolItem = 6; }, "PROTOCOL", "GGIS"},
        {[](auto& m) { m.baudItem = 1; }, "BAUDRATE", "19200"},
        {[](auto& m) { m.active = false; }, "ACTIVE", "0"},
        {[](auto& m) { m.optimize = true; }, "OPTIMIZE", "1"},
        {[](auto& m) { m.zSize = QStringLiteral("12,5"); }, "ZSIZE", "1250"},
        {[](auto& m) { m.xySpeed = QStringLiteral("0,019"); }, "XYSPEED", "1"},
        {[](auto& m) { m.zSpeed = QStringLiteral("-0,019"); }, "ZSPEED", "-1"},
        {[](auto& m) { m.sendToFile = true; }, "SENDTOFILE", "1"},
        {[](auto& m) { m.network = true; }, "USENETWORK", "1"},
        {[](auto& m) { m.autoFeeder = true; }, "AUTOFEEDER", "1"},
        {[](auto& m) { m.toolChanger = true; }, "TOOLCHANGER", "1"},
        {[](auto& m) { m.useColor = true; }, "USECOLORFORTOOLCHANGER", "1"},
        {[](auto& m) { m.toolSizes[2] = QStringLiteral("0,5"); }, "TOOLSIZE3", "50"},
        {[](auto& m) { m.setToolUsage(3, false, true, true); }, "TOOLUSAGE4", "6"},
        {[](auto& m) { m.tools[7].Color = 0x0000FF; }, "TOOLCOLOR8", "255"},
    };
    for (const auto& c : cases) {
        MachinePropertyLogic m;
        // The logic object is new for each row but the options are not, so machine 3 gathers the
        // edits of the rows before. A row should therefore check only its own key, and a new row
        // must not rely on the other fields having their first values.
        ASSERT_TRUE(m.show(*options, 2));
        c.type(m);
        ASSERT_TRUE(m.ok(*options)) << c.key;
        EXPECT_EQ(machineKey(QStringLiteral("MACHINE3"), QLatin1String(c.key)), QLatin1String(c.stored))
            << c.key;
    }
}

TEST_F(ConfigDialogsTest, MachineShowsItsValuesAndKeepsWhatNoItemOffers) {
    MachinePropertyLogic m;
    m.unitFactor = 1000.0;
    m.unitName = QStringLiteral("cm");
    // Index 1 is the MACHINE2 section. Its XSIZE of 122000 divided by the unit factor 1000 gives
    // 122, and 61000 gives 61. The unit has to be set before show, which builds the work area text
    // from it.
    ASSERT_TRUE(m.show(*options, 1));
    EXPECT_EQ(m.workArea, QStringLiteral("122x61 cm"));
    EXPECT_FALSE(m.useAsDefault);
    EXPECT_FALSE(m.defaultLocked);
    const std::array<QString, 3> usage{QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("R")};
    // TOOLUSAGE1=5 is 1 + 4, the first and third usage bits, so the text joins the first and third
    // names and leaves out "D".
    EXPECT_EQ(settings::toolUsageText(m.tools[0].Usage, usage), QStringLiteral("N,R"));
    // VBI and 4800 baud have no item: nothing is shown and OK keeps them.
    EXPECT_EQ(m.protocolItem, -1);
    // An item of -1 means that the value has no entry in the list. OK must take it as "leave
    // alone"; otherwise opening and closing the dialog would overwrite a protocol or baud rate
    // that the lists do not offer.
    EXPECT_EQ(m.baudItem, -1);
    m.useAsDefault = true;
    ASSERT_TRUE(m.ok(*options));
    EXPECT_EQ(options->Machines[1].Protocol, uint8_t(TMachineProtocol::VBI));
    EXPECT_EQ(options->Machines[1].BaudRate, 4800);
    // Array index 1 becomes default number 2. When the dialog is shown again for the machine that
    // is now the default, the box is locked, so the default can be moved only by choosing another
    // machine and not by clearing the tick.
    EXPECT_EQ(options->DefaultIndex, 2);
    ASSERT_TRUE(m.show(*options, 1));
    EXPECT_TRUE(m.defaultLocked);

    // The G-code protocol has no tool changer.
    m.toolChanger = true;
    // Choosing G-code both clears the tool changer and disables its box. Going back to item 0
    // enables the box again; whether the old tick returns is not checked here.
    m.protocolChanged(settings::kGCodeProtocolItem);
    EXPECT_FALSE(m.toolChanger);
    EXPECT_FALSE(m.toolChangerEnabled());
    m.protocolChanged(0);
    EXPECT_TRUE(m.toolChangerEnabled());

    m.sendToFile = true;
    EXPECT_FALSE(m.portBoxesEnabled());
}

TEST_F(ConfigDialogsTest, MachineRefusesTextThatIsNoNumberAndStoresNothing) {
    // A copy of the whole machine block, so that the comparison after each refused OK covers
    // fields the test does not name.
    const TMachineConfigBlock before = options->Machines[0];
    for (const char* field : {"z", "xy", "tool"}) {
        MachinePropertyLogic m;
        ASSERT_TRUE(m.show(*options, 0));
        // These two edits are valid and are made before the bad one. If OK stored fields one by
        // one while checking them, the changed active flag would already be in the options when
        // the bad text is met, and the comparison with the copy would fail.
        m.active = false;
        m.zSize = QStringLiteral("3");
        // The loop variable is a plain char pointer, so it is compared with a std::string; two
        // pointers would be compared by address and not by text. The reference lets one assignment
        // below spoil whichever field this round is about.
        QString& bad = field == std::string("z")    ? m.zSize
                       : field == std::string("xy") ? m.xySpeed
                                                    : m.toolSizes[7];
        bad = QStringLiteral("abc");
        // Forgets the message of the round before, so the text checked below must come from this
        // OK.
        prompts->clear();
        EXPECT_FALSE(m.ok(*options)) << field;
        EXPECT_EQ(prompts->lastMessage(), MessageText1);
        EXPECT_EQ(options->Machines[0], before) << field;
    }
}

TEST_F(ConfigDialogsTest, FoldersReachTheirKeysAndCountersFollowTheCounterFolder) {
    const QString oldCounter = options->DirGlobalCounter;
    const QString newCounter = base_ + QStringLiteral("/counters");
    // The new folder gets a counter file with the value 42 before the folders are applied. Finding
    // 42 in StoredValue later shows that the counter was read again from the new place and not
    // just given another path.
    writeFile(newCounter + QStringLiteral("/Serial.ini"), "[COUNTER]\r\nCOUNTER=42\r\n");
    options->GlobalCounters[0].Name = QStringLiteral("Serial");
    // The three counters cover the three cases: one lies in the old common folder, one has no
    // folder, and one has a folder of its own. The first two must follow the new counter folder,
    // the third must stay at "/own".
    options->GlobalCounters[0].Folder = oldCounter;
    options->GlobalCounters[1].Folder.clear();
    options->GlobalCounters[2].Folder = QStringLiteral("/own");
    // Any value but zero will do here, so that the reset to 0 made by ApplyFolders can be seen.
    options->GlobalCounterIndex = 5;

    FolderPropertyLogic f;
    f.LoadFolders(*options);
    // The keys stand in the order of the folder list, and the loops below pair them by position.
    // Place 10 is the counter folder, which gets the prepared path; the others get made-up paths
    // from f0 to f11, all different, so that two swapped folders would be noticed.
    const char* keys[settings::kFolderCount] = {"PROGRAM",  "GLYPHS",  "JOBS",          "LAYOUTS",
                                                "TEXT",     "GRAPHIC", "SEND",          "SYMBOL",
                                                "TEMPLATE", "AUTOJOB", "GLOBALCOUNTER", "TEMP"};
    for (int i = 0; i < settings::kFolderCount; ++i)
        f.folders[size_t(i)] = i == 10 ? newCounter : base_ + QStringLiteral("/f%1").arg(i);
    f.labels[0] = QStringLiteral("Programm");
    const QStringList shown = f.ShowFolders();
    ASSERT_EQ(shown.size(), settings::kFolderCount);
    EXPECT_EQ(shown[0], QStringLiteral("Programm [%1/f0]").arg(base_));
    // Only the first label was replaced by the test, so this entry shows the label that the logic
    // brings itself. Both follow the same pattern of label, space and folder in square brackets.
    EXPECT_EQ(shown[10], QStringLiteral("Globaler Zähler: [%1]").arg(newCounter));

    f.ApplyFolders(*options);
    EXPECT_EQ(options->GlobalCounters[0].Folder, newCounter);
    EXPECT_EQ(options->GlobalCounters[1].Folder, newCounter);
    EXPECT_EQ(options->GlobalCounters[2].Folder, QStringLiteral("/own"));
    EXPECT_EQ(options->GlobalCounters[0].StoredValue, 42);
    EXPECT_EQ(options->GlobalCounterIndex, 0);
    // Each pass saves the options and reads one key of the DIR section back, which checks that
    // every folder has its own key.
    for (int i = 0; i < settings::kFolderCount; ++i)
        EXPECT_EQ(mainKey(QStringLiteral("DIR"), QLatin1String(keys[i])), f.folders[size_t(i)]) << keys[i];
}

using EngraverSetupTest = ConfigDialogsTest;

TEST_F(EngraverSetupTest, FieldsReachTheirKeys) {
    // Some inputs stand in two rows because they reach two keys: the X origin goes to XORIGIN and
    // XOFFSET, and a click on the vice box sets USEST and also moves the start point to 2. Lengths
    // are again hundredths of a millimetre cut to whole numbers, so "0,125" is 12.5 and is stored
    // as 12.
    const struct {
        std::function<void(EngraverSetupLogic&)> type;
        const char* section;
        const char* key;
        const char* stored;
    } cases[] = {
        {[](auto& e) { e.xOrigin = QStringLiteral("12,5"); }, "PROGRAM", "XORIGIN", "1250"},
        {[](auto& e) { e.xOrigin = QStringLiteral("12,5"); }, "DEFAULT", "XOFFSET", "1250"},
        {[](auto& e) { e.yOrigin = QStringLiteral("-3"); }, "PROGRAM", "YORIGIN", "-300"},
        {[](auto& e) { e.sxPos = QStringLiteral("0,125"); }, "PROGRAM", "SXPOS", "12"},
        {[](auto& e) { e.syPos = QStringLiteral("7"); }, "PROGRAM", "SYPOS", "700"},
        {[](auto& e) { e.viceClicked(true); }, "PROGRAM", "USEST", "1"},
        {[](auto& e) { e.viceClicked(true); }, "DEFAULT", "START", "2"},
        {[](auto& e) { e.startPoint = 8; }, "DEFAULT", "START", "8"},
        {[](auto& e) { e.engraveBorder = true; }, "OBJDEF", "ENGBOR", "1"},
        {[](auto& e) { e.bufferedMultiple = true; }, "PROGRAM", "MACHINEBUFFEREDMULTIPLE", "1"},
        {[](auto& e) { e.vertCondensing = true; }, "PROGRAM", "VERTCONDENSING", "1"},
        {[](auto& e) { e.useAutoZ = false; }, "PROGRAM", "USEAUTOZ", "0"},
        {[](auto& e) { e.rotaryUnit = true; }, "DEFAULT", "USEROTARYUNIT", "1"},
        {[](auto& e) { e.insideRing = true; }, "DEFAULT", "USEINSIDERINGMODE", "1"},
        {[](auto& e) { e.radius = QStringLiteral("40"); }, "DEFAULT", "ROTARYRADIUS", "4000"},
    };
    for (const auto& c : cases) {
        // Plate and border are new in each row, while the options carry over from row to row.
        // Start point and border belong to the plate, so they are handed to show and written back
        // by ok through its arguments.
        TEngraveParameters plate;
        uint8_t border = 0;
        EngraverSetupLogic e;
        e.show(*options, plate.StartPoint, border);
        c.type(e);
        ASSERT_TRUE(e.ok(*options, plate, border)) << c.key;
        EXPECT_EQ(mainKey(QLatin1String(c.section), QLatin1String(c.key)), QLatin1String(c.stored)) << c.key;
        EXPECT_EQ(border, e.engraveBorder ? 1 : 0);
        EXPECT_EQ(plate.StartPoint, e.startPoint);
    }
}

TEST_F(EngraverSetupTest, MachineListShowsActiveMachinesAndPickingOneMakesItTheDefault) {
    EngraverSetupLogic e;
    e.areaText = QStringLiteral("Bereich:");
    // The inactive default machine: the item before it, its own work area.
    options->DefaultIndex = 2;
    // Machine 2 is inactive and so has no item, although it is the default. The selection falls
    // back to the item before it, machine 1 at item 0, but the area still comes from machine 2:
    // 122000 by 61000 hundredths are 1220 mm by 610 mm.
    e.show(*options, 0, false);
    // The number after ">" is the machine's place among all machines, not its place in this list.
    // Three is item 1 here and still carries a 3, which lets a picked item lead back to the right
    // machine.
    EXPECT_EQ(e.machineItems, QStringList({QStringLiteral("M One >1"), QStringLiteral("N Three >3")}));
    EXPECT_EQ(e.machineItem, 0);
    EXPECT_EQ(e.engraveArea, QStringLiteral("Bereich: 1220 mm x 610 mm"));
    options->DefaultIndex = 1;
    e.show(*options, 0, false);
    // Machine 1 has no XSIZE or YSIZE in its section, so this is the size a machine gets when the
    // file names none.
    EXPECT_EQ(e.engraveArea, QStringLiteral("Bereich: 250 mm x 200 mm"));

    // The change takes effect at once, without ok: item 1 is translated to machine number 3, and
    // the machine name in the options follows, with a leading tab.
    e.machineChanged(*options, 1);
    EXPECT_EQ(options->DefaultIndex, 3);
    EXPECT_EQ(options->MachineName, QStringLiteral("\tThree"));
    EXPECT_EQ(e.machineItem, 1);

    // The vice box sets the start point in both directions, centre when ticked and left top when
    // cleared. A start point chosen by hand before the click is therefore replaced.
    e.viceClicked(true);
    EXPECT_EQ(e.startPoint, settings::kStartPointCenter);
    e.viceClicked(false);
    EXPECT_EQ(e.startPoint, settings::kStartPointLeftTop);
}

TEST_F(EngraverSetupTest, WithoutTheOffsetRightOriginViceAndStartPointStay) {
    options->XOrigin = 100;
    TEngraveParameters plate;
    plate.StartPoint = 4;
    uint8_t border = 0;
    EngraverSetupLogic e;
    // Must be set before ok, which then leaves out the origin, the vice and the start point. The
    // fields are filled in below all the same, to show that ok itself holds them back and does not
    // depend on disabled controls: the origin stays 100 and does not become 5000.
    e.offsetAllowed = false;
    e.show(*options, plate.StartPoint, border);
    e.xOrigin = QStringLiteral("50");
    e.startPoint = 0;
    e.useVice = true;
    e.vertCondensing = true;
    ASSERT_TRUE(e.ok(*options, plate, border));
    EXPECT_EQ(options->XOrigin, 100);
    EXPECT_FALSE(options->UseSt);
    EXPECT_EQ(plate.StartPoint, 4);
    // The missing right bars only the fields tied to the offset; the other settings of the dialog
    // are still stored.
    EXPECT_TRUE(options->VertCondensing);

    e.radius = QStringLiteral("x");
    // The dialog still holds a ticked box from above, while the option is now set back to false.
    // If it is still false after the refused ok, nothing was stored before the bad radius was
    // found.
    options->VertCondensing = false;
    EXPECT_FALSE(e.ok(*options, plate, border));
    EXPECT_EQ(prompts->lastMessage(), MessageText1);
    EXPECT_FALSE(options->VertCondensing);
}

// Adds the model globals, because these tests work on CurrentJob and its objects. They are made
// after the options and taken down before the base fixture is, the reverse of the order in which
// they were set up.
class LaserParameterTest : public ConfigDialogsTest {
  protected:
    void SetUp() override {
        ConfigDialogsTest::SetUp();
        model::createModelGlobals();
    }
    void TearDown() override {
        model::destroyModelGlobals();
        ConfigDialogsTest::TearDown();
    }
    // Returns the raw bytes of the parameter file, so a test can show that a refused action left
    // it wholly unchanged, layout included.
    QByteArray laserFile() const { return readFile(options->LaserParaIniPath()); }
    // The texts are given by position: the question before overwriting, the save title, the saved
    // and kept notices, the delete title and notice, then the question and title for adjusting
    // objects. All are plain strings, so a swapped pair would still compile and show up only in
    // the message checks.
    settings::LaserParameterTexts texts{QStringLiteral("overwrite?"), QStringLiteral("Save"),
                                        QStringLiteral("saved"),      QStringLiteral("kept"),
                                        QStringLiteral("Delete"),     QStringLiteral("deleted"),
                                        QStringLiteral("apply?"),     QStringLiteral("Adjust")};
};

TEST_F(LaserParameterTest, FieldsReachTheSet) {
    // Each row pairs an edit with a check on the resulting set. The focus fields are typed in
    // whole millimetres and kept in hundredths, so "3" becomes 300 and "-1" becomes -100. Some
    // names differ between the two sides: passes end up in Repeats, and the black and white box
    // sets ColorMode to 0.
    const struct {
        std::function<void(LaserParameterLogic&)> type;
        std::function<bool(const TLaserParamSet&)> stored;
    } cases[] = {
        {[](auto& l) { l.rasterPower = 55; }, [](auto& s) { return s.RasterPower == 55; }},
        {[](auto& l) { l.rasterSpeed = 66; }, [](auto& s) { return s.RasterSpeed == 66; }},
        {[](auto& l) { l.rasterFreq = "12"; }, [](auto& s) { return s.RasterFreq == 12; }},
        {[](auto& l) { l.rasterFocus = "3"; }, [](auto& s) { return s.RasterFocusCorr == 300; }},
        {[](auto& l) { l.doRaster = false; }, [](auto& s) { return !s.DoRaster; }},
        {[](auto& l) { l.blackWhite = true; }, [](auto& s) { return s.ColorMode == 0; }},
        {[](auto& l) { l.vectorPower = 77; }, [](auto& s) { return s.VectorPower == 77; }},
        {[](auto& l) { l.vectorSpeed = 88; }, [](auto& s) { return s.VectorSpeed == 88; }},
        {[](auto& l) { l.vectorFreq = "9"; }, [](auto& s) { return s.VectorFreq == 9; }},
        {[](auto& l) { l.passes = "4"; }, [](auto& s) { return s.Repeats == 4; }},
        {[](auto& l) { l.vectorFocus = "-1"; }, [](auto& s) { return s.VectorFocusCorr == -100; }},
        {[](auto& l) { l.doVector = false; }, [](auto& s) { return !s.DoVector; }},
        {[](auto& l) { l.autoFocus = true; }, [](auto& s) { return s.DoFocus; }},
        {[](auto& l) { l.copies = "3"; }, [](auto& s) { return s.Copies == 3; }},
        {[](auto& l) { l.powerCorr = "5"; }, [](auto& s) { return s.PowerCorr == 5; }},
        {[](auto& l) { l.spoolSize = "2048"; }, [](auto& s) { return s.SpoolSize == 2048; }},
        {[](auto& l) { l.name = "Holz"; }, [](auto& s) { return s.Name == "Holz"; }},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        LaserParameterLogic l;
        // Every row starts from the set held in the options and stores into a new, separate set,
        // so no row sees the values of another.
        l.FormShow(*options, options->LaserParams);
        cases[i].type(l);
        TLaserParamSet job;
        ASSERT_TRUE(l.OkayButtonClick(job, texts));
        EXPECT_TRUE(cases[i].stored(job)) << i;
    }
}

TEST_F(LaserParameterTest, FocusCorrectionShowsWholeMillimetres) {
    // 250 hundredths are 2.5 mm, but the field shows only whole millimetres, here "2". OK takes
    // the value back from the field, so the correction becomes 200 even though nobody edited it.
    CurrentJob->LaserSettings.RasterFocusCorr = 250;
    CurrentJob->LaserSettings.MaxRasterSpeed = 33; // not shown, kept
    LaserParameterLogic l;
    l.FormShow(*options, CurrentJob->LaserSettings);
    EXPECT_EQ(l.rasterFocus, QStringLiteral("2"));
    ASSERT_TRUE(l.OkayButtonClick(CurrentJob->LaserSettings, texts));
    EXPECT_EQ(CurrentJob->LaserSettings.RasterFocusCorr, 200);
    EXPECT_EQ(CurrentJob->LaserSettings.MaxRasterSpeed, 33);

    l.copies = QStringLiteral("viele");
    // Changed after the dialog was filled, so a store would overwrite it. The 9 that remains shows
    // that the refused OK did not write to the job's set.
    CurrentJob->LaserSettings.Copies = 9;
    EXPECT_FALSE(l.OkayButtonClick(CurrentJob->LaserSettings, texts));
    EXPECT_EQ(prompts->lastMessage(), MessageText1);
    EXPECT_EQ(CurrentJob->LaserSettings.Copies, 9);
}

TEST_F(LaserParameterTest, StandardIsNotDeletedAndOverwritingAsksFirst) {
    const QByteArray before = laserFile();
    LaserParameterLogic l;
    l.FormShow(*options, options->LaserParams);
    EXPECT_TRUE(l.names.contains(QStringLiteral("Acryl")));
    l.name = QStringLiteral("Standard");
    // The set named "Standard" cannot be deleted: the call returns false, the "kept" notice is
    // shown and the file keeps its bytes.
    EXPECT_FALSE(l.DeleteButtonClick(*options, texts));
    EXPECT_EQ(prompts->lastMessage(), QStringLiteral("kept"));
    EXPECT_EQ(laserFile(), before);

    // Picking a name loads that set into the fields, here a raster power of 35. It also makes
    // "Acryl" the current name, so the save below meets an existing set and has to ask.
    l.LaserMat_ComboBoxSelect(*options, QStringLiteral("Acryl"));
    EXPECT_EQ(l.rasterPower, 35);
    l.rasterPower = 99;
    // The answer has to be set before the call, since the scripted prompt replies at once. No
    // makes the save return false with the file untouched; Yes, for the same edit, lets it
    // through.
    prompts->answer(platform::PromptResult::No);
    EXPECT_FALSE(l.SaveButtonClick(*options, texts));
    EXPECT_EQ(prompts->lastMessage(), QStringLiteral("overwrite?"));
    EXPECT_EQ(laserFile(), before);
    prompts->answer(platform::PromptResult::Yes);
    EXPECT_TRUE(l.SaveButtonClick(*options, texts));
    EXPECT_EQ(prompts->lastMessage(), QStringLiteral("saved"));
    TLaserParamSet acryl;
    // Loads the set into a fresh object, so the 99 comes from the stored set and not from the
    // dialog's fields.
    options->LoadLaserParamSet(QStringLiteral("Acryl"), acryl);
    EXPECT_EQ(acryl.RasterPower, 99);

    // A new name is saved without a question, then deleted again.
    l.name = QStringLiteral("Holz");
    // With the record cleared, a count of one leaves room only for the "saved" notice; a question
    // before it would make two.
    prompts->clear();
    EXPECT_TRUE(l.SaveButtonClick(*options, texts));
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_TRUE(l.names.contains(QStringLiteral("Holz")));
    EXPECT_TRUE(l.DeleteButtonClick(*options, texts));
    // The search gives 0 for a name that is gone. The dialog must not go on holding the deleted
    // set, so its current set falls back to "Standard".
    EXPECT_EQ(options->FindLaserParamSet(QStringLiteral("Holz")), 0);
    EXPECT_EQ(l.current.Name, QStringLiteral("Standard"));
}

TEST_F(LaserParameterTest, OkCarriesVectorValuesIntoTheObjects) {
    // Puts an object into the job with the parameters of item 0, the plate, and only the speed set
    // by the caller. AddObject takes over the ownership; the pointer it returns is good as long as
    // the object stays in the job.
    auto add = [](int32_t speed) {
        auto o = std::make_unique<TQVObject>();
        o->EngravingParameters = CurrentJob->Items(0)->EngravingParameters;
        o->EngravingParameters.edit().Speed = speed;
        return CurrentJob->AddObject(std::move(o));
    };
    const int32_t plateSpeed = CurrentJob->Items(0)->EngravingParameters->Speed;
    // The same speed as the plate makes all parameters equal to the plate's, which is the
    // condition for carrying new values over without a question.
    TQVObject* a = add(plateSpeed);
    LaserParameterLogic l;
    l.FormShow(*options, CurrentJob->LaserSettings);
    l.vectorSpeed = 12;
    l.vectorPower = 34;
    // Every object uses the plate's parameters: no question.
    ASSERT_TRUE(l.OkayButtonClick(CurrentJob->LaserSettings, texts));
    EXPECT_EQ(prompts->messageCount(), 0);
    EXPECT_EQ(a->EngravingParameters->Speed, 12);
    // The vector speed goes into Speed and the vector power into CutOutDepth. The plate's own
    // parameters stay as they were, so from here on the object differs from the plate, and that is
    // what makes the next OK ask.
    EXPECT_EQ(a->EngravingParameters->CutOutDepth, 34);
    EXPECT_EQ(CurrentJob->Items(0)->EngravingParameters->Speed, plateSpeed);

    // Objects of their own: asked, No keeps them.
    l.vectorSpeed = 20;
    prompts->answer(platform::PromptResult::No);
    ASSERT_TRUE(l.OkayButtonClick(CurrentJob->LaserSettings, texts));
    EXPECT_EQ(prompts->lastMessage(), QStringLiteral("apply?"));
    // No concerns only the objects. The job's own laser set takes the new speed of 20 and OK still
    // succeeds, while the object keeps its 12.
    EXPECT_EQ(CurrentJob->LaserSettings.VectorSpeed, 20);
    EXPECT_EQ(a->EngravingParameters->Speed, 12);
}

} // namespace
