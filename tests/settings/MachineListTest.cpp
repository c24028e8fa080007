/*
 * Checks how machines.ini becomes the list of machines in the options, and how that list is shown,
 * selected, searched and saved. A test first writes its INI files, then builds the options with
 * loadOptions and calls LoadMachines, which fills Machines and also hands menu and tree entries to
 * the hooks. SelectMachine copies one block into the plain option fields, and the lookups of steps
 * per inch then work with the maker and name found there. The last tests give counts far beyond
 * what the file holds and check that the list stays bounded.
 */
#include "settings/MachineList.h"

#include <set>

#include "settings/CountKeys.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsTexts.h"
#include "support/TestEnvironment.h"

using namespace settingstest;

namespace {

class MachineListTest : public SettingsTest {};

// The two machines are uneven so that defaults show: the first has no ACTIVE key, the second is
// inactive and has no PORT. In the catalogue a section is named maker/model, counted from 1. [1/1]
// and [1/2] hold the same name, and only the first has ZSPI, so a lookup shows which of the two it
// took.
const char* kTwoMachines = R"([GENERAL]
MACHINES=2

[MACHINE1]
NAME=Wq3
MANUFACTOR=Brannick
PORT=COM2
PROTOCOL=HPGL
BAUDRATE=19200
XSIZE=30000
YSIZE=21000
ZSIZE=5000
XYSPEED=2500
ZSPEED=900
OPTIMIZE=1
TOOLCHANGER=1
TOOLSIZE1=40
TOOLUSAGE1=3
TOOLCOLOR1=255
TOOLUSAGE3=7
TOOLUSAGE4=8

[MACHINE2]
NAME=D-40
MANUFACTOR=Delmar
PROTOCOL=DML2
ACTIVE=0
SENDTOFILE=1
USENETWORK=1

[MANUFACTORS]
MANUFACTORS=2
NAME1=Brannick
MACHINES1=2
NAME2=Delmar
MACHINES2=1

[1/1]
NAME=Wq3
SPI=1000
ZSPI=500

[1/2]
NAME=Wq3
SPI=2000

[2/1]
NAME=D-40
SPI=1016
ZSPI=254
)";

TEST_F(MachineListTest, LoadsEveryKeyOfAMachine) {
    setMainIni(kStarted);
    setMachinesIni(QString::fromLatin1(kTwoMachines));
    auto o = loadOptions();
    o->LoadMachines();
    ASSERT_EQ(o->Machines.size(), 2u);
    const TMachineConfigBlock& m = o->Machines[0];
    // Ports count from 0 in memory, so COM2 is held as 1.
    EXPECT_EQ(m.Port, 1);
    EXPECT_EQ(m.Protocol, uint8_t(TMachineProtocol::HPGL));
    EXPECT_EQ(m.BaudRate, 19200);
    EXPECT_EQ(m.XSize, 30000);
    EXPECT_EQ(m.ZSpeed, 900);
    // [MACHINE1] has no ACTIVE key, so a missing key must read as active.
    EXPECT_TRUE(m.Optimize && m.ToolChanger && m.Active);
    // Key suffixes count from 1 and the array from 0: TOOLSIZE1, TOOLUSAGE1 and TOOLCOLOR1 fill
    // Tools[0] as size, usage and colour.
    EXPECT_EQ(m.Tools[0], (TMachineTool{40, 3, 255}));
    EXPECT_EQ(m.Tools[2].Usage, 7);
    // TOOLUSAGE4=8 is binary 1000, so nothing is left in the lower three bits, while the 7 of
    // TOOLUSAGE3 passes whole.
    EXPECT_EQ(m.Tools[3].Usage, 0); // only the three usage bits count
    EXPECT_EQ(m.Tools[7], TMachineTool{});
    EXPECT_FALSE(o->Machines[1].Active);
}

TEST_F(MachineListTest, MenuShowsActiveMachinesAndTreeShowsAll) {
    setMainIni(QString::fromLatin1(kStarted) + "[MACHINE]\r\nDEFAULTINDEX=1\r\n");
    setMachinesIni(QString::fromLatin1(kTwoMachines));
    auto o = loadOptions();
    o->LoadMachines();
    // D-40 has ACTIVE=0 and gets no menu entry. LoadMachines alone has filled the hooks, no
    // further call is needed.
    ASSERT_EQ(hooks_->menu.size(), 1u);
    EXPECT_EQ(hooks_->menu[0].tag, 1);
    // DEFAULTINDEX counts from 1 like the tag, so the value 1 puts the check mark on the first
    // machine.
    EXPECT_TRUE(hooks_->menu[0].checked);
    EXPECT_TRUE(hooks_->menu[0].caption.startsWith("Brannick [Wq3]"));
    EXPECT_TRUE(hooks_->menu[0].caption.contains("HPGL"));
    EXPECT_TRUE(hooks_->menu[0].caption.endsWith("COM2"));
    ASSERT_EQ(hooks_->tree.size(), 2u);
    EXPECT_EQ(hooks_->tree[0].text, "Brannick [Wq3]");
    // The tree keeps inactive machines and differs in the image: 4 here for the active Wq3, 5 for
    // D-40.
    EXPECT_EQ(hooks_->tree[0].image, 4);
    EXPECT_EQ(hooks_->tree[1].text, "Delmar [D-40]");
    EXPECT_EQ(hooks_->tree[1].image, 5);

    // A machine sending to a file over the network names the network.
    o->Machines[1].Active = true;
    // The items are built from the options in memory, so the change to Active shows without
    // another load.
    const auto items = settings::machineMenuItems(*o);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].tag, 2);
    EXPECT_FALSE(items[1].checked);
    EXPECT_TRUE(items[1].caption.endsWith(settings::text(settings::TextMachineToNetwork)));
    // SendToFile is still set from the INI, so clearing the network flag alone changes the ending
    // of the caption to the file text.
    o->Machines[1].UseNetwork = false;
    EXPECT_TRUE(
        settings::machineMenuItems(*o)[1].caption.endsWith(settings::text(settings::TextMachineToFile)));
}

TEST_F(MachineListTest, SelectMachineCopiesTheBlock) {
    setMainIni(kStarted);
    setMachinesIni(QString::fromLatin1(kTwoMachines));
    auto o = loadOptions();
    o->LoadMachines();
    // Machine numbers start at 1, so this takes Machines[0].
    ASSERT_TRUE(o->SelectMachine(1));
    // The option holds the name with a leading TAB that the INI value does not have.
    EXPECT_EQ(o->MachineName, "\tWq3");
    EXPECT_EQ(o->Manufactor, "Brannick");
    EXPECT_EQ(o->Protocol, uint8_t(TMachineProtocol::HPGL));
    EXPECT_EQ(o->Port, 1);
    EXPECT_EQ(o->Baud, 19200);
    EXPECT_EQ(o->XSize, 30000);
    EXPECT_EQ(o->YSize, 21000);
    EXPECT_EQ(o->ZSize, 5000);
    EXPECT_EQ(o->XYSpeed, 2500);
    // The block calls this flag Optimize (OPTIMIZE=1 in the file), the options call it
    // SortCutterWidth.
    EXPECT_TRUE(o->SortCutterWidth);
    EXPECT_TRUE(o->ToolChanger);
    EXPECT_EQ(o->Tools, o->Machines[0].Tools);
    EXPECT_EQ(o->DefaultIndex, 3); // not changed by the selection
    // The steps per inch of the active machine: the later of two equal models wins.
    EXPECT_EQ(o->GetMachineSPI(o->Manufactor, o->MachineName), 2000);
    // The later Wq3, [1/2], has no ZSPI and gives the default 1000. The 500 of [1/1] is not used
    // to fill the gap.
    EXPECT_EQ(o->GetMachineZSPI(o->Manufactor, o->MachineName), 1000);
    EXPECT_EQ(o->GetMachineSPI("Delmar", "\tD-40"), 1016);
    EXPECT_EQ(o->GetMachineSPI("Delmar", "D-40"), 0); // the name is held with its TAB
    // Makers are compared with regard to case, and a pair that is not found gives 0.
    EXPECT_EQ(o->GetMachineSPI("delmar", "\tD-40"), 0);
}

TEST_F(MachineListTest, NumberOutsideTheListChangesNothing) {
    setMainIni(QString::fromLatin1(kStarted) +
               "[MACHINE]\r\nMANUFACTOR=Halvard\r\nMACHINE=HP-600\r\nPROTOKOLL=GGIS\r\n");
    setMachinesIni(QString::fromLatin1(kTwoMachines));
    auto o = loadOptions();
    o->LoadMachines();
    // Valid numbers are 1 and 2, so these lie below the range and just past its end. A refused
    // selection must leave the values from the main INI whole.
    for (int n : {0, -1, 3}) {
        EXPECT_FALSE(o->SelectMachine(n)) << n;
        EXPECT_EQ(o->MachineName, "\tHP-600");
        EXPECT_EQ(o->Manufactor, "Halvard");
        EXPECT_EQ(o->Protocol, uint8_t(TMachineProtocol::GGIS));
    }
}

TEST_F(MachineListTest, MissingFileGivesOneDefaultMachine) {
    setMainIni(kStarted);
    auto o = loadOptions();
    // Removed only after loadOptions, because a start can copy the factory list into the user
    // folder.
    QFile::remove(userFolder() + QStringLiteral("/machines.ini"));
    o->LoadMachines();
    ASSERT_EQ(o->Machines.size(), 1u);
    EXPECT_EQ(o->Machines[0], TMachineConfigBlock{});
    EXPECT_FALSE(o->SelectMachine(o->DefaultIndex)); // DEFAULTINDEX 3 lies outside
    // Without a catalogue the lookup still knows the default maker and model, at 1000 steps per
    // inch.
    EXPECT_EQ(o->GetMachineSPI("Brannick", "\tWq3"), 1000);
}

TEST_F(MachineListTest, SaveWritesOnlyTheProgramsKeys) {
    setMainIni(kStarted);
    setMachinesIni(QString::fromLatin1(kTwoMachines));
    auto o = loadOptions();
    o->LoadMachines();
    // m refers into Machines and is used again after the first save, so the list must not be
    // reloaded in between.
    TMachineConfigBlock& m = o->Machines[0];
    m.Name = "Changed";
    m.Manufactor = "Changed";
    m.XSize = 1;
    m.YSize = 2;
    m.BaudRate = 4800;
    m.Port = 3;
    m.Protocol = uint8_t(TMachineProtocol::BXF2);
    m.Tools[4] = {55, 4, 65280};
    ASSERT_TRUE(o->SaveMachines());
    const core::IniFile f(userFolder() + QStringLiteral("/machines.ini"));
    EXPECT_EQ(f.readString("MACHINE1", "NAME"), "Wq3");
    EXPECT_EQ(f.readString("MACHINE1", "MANUFACTOR"), "Brannick");
    EXPECT_EQ(f.readString("MACHINE1", "XSIZE"), "30000");
    EXPECT_EQ(f.readString("MACHINE1", "YSIZE"), "21000");
    EXPECT_EQ(f.readString("GENERAL", "MACHINES"), "2");
    EXPECT_EQ(f.readString("MACHINE1", "BAUDRATE"), "4800");
    EXPECT_EQ(f.readString("MACHINE1", "PORT"), "COM4");
    EXPECT_EQ(f.readString("MACHINE1", "PROTOCOL"), "BXF2");
    EXPECT_EQ(f.readString("MACHINE1", "TOOLSIZE5"), "55");
    EXPECT_EQ(f.readString("MACHINE1", "TOOLUSAGE5"), "4");
    EXPECT_EQ(f.readString("MACHINE1", "TOOLUSAGE4"), "0"); // 8 was read as 0
    EXPECT_EQ(f.readString("MACHINE1", "TOOLCOLOR5"), "65280");
    // SaveOptions writes the list as well.
    m.ZSpeed = 1234;
    ASSERT_TRUE(o->SaveOptions());
    EXPECT_EQ(core::IniFile(userFolder() + QStringLiteral("/machines.ini")).readString("MACHINE1", "ZSPEED"),
              "1234");
}

TEST_F(MachineListTest, ShippedListHasAWorkingMachineOfEveryProtocol) {
    auto o = loadOptions(); // first start copies the factory machines.ini
    o->LoadMachines();
    ASSERT_TRUE(o->SelectMachine(o->DefaultIndex));
    EXPECT_EQ(o->MachineName, "\tWq3");
    EXPECT_GT(o->GetMachineSPI(o->Manufactor, o->MachineName), 0);
    std::set<int> protocols;
    for (size_t n = 1; n <= o->Machines.size(); ++n) {
        // Each selection overwrites the option fields, so the checks on Tools, Protocol and the
        // names below belong to machine n.
        ASSERT_TRUE(o->SelectMachine(int(n)));
        protocols.insert(o->Protocol);
        EXPECT_TRUE(o->Machines[n - 1].Active);
        EXPECT_GT(o->Tools[0].Size, 0) << n;
        EXPECT_GT(o->GetMachineSPI(o->Manufactor, o->MachineName), 0) << n;
        EXPECT_GT(o->GetMachineZSPI(o->Manufactor, o->MachineName), 0) << n;
    }
    // Every protocol that machine output writes (VBI is refused there).
    EXPECT_EQ(protocols, (std::set<int>{0, 1, 2, 4, 5, 6, 7}));
}

} // namespace

TEST_F(MachineListTest, MachineCountBeyondTheFileIsCapped) {
    // Missing sections give default machines, as long as the count is believable.
    const QString three =
        QStringLiteral("[MACHINE1]\r\nNAME=A\r\n[MACHINE2]\r\nNAME=B\r\n[MACHINE3]\r\nNAME=C\r\n");
    // A row with 0 machines and one message stands for "as many as the file has characters", which
    // is worked out below.
    struct {
        const char* count;
        size_t machines;
        int messages;
    } cases[] = {
        {"5", 5, 0},
        {"64", 64, 0},
        {"2147483647", 0, 1}, // capped at the file's length
        {"-3", 0, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.count);
        // Made anew for each case, so its message count starts at 0.
        testsupport::ScriptedPrompts prompts;
        setMainIni(kStarted);
        const QString text =
            QStringLiteral("[GENERAL]\r\nMACHINES=%1\r\n").arg(QLatin1String(c.count)) + three;
        setMachinesIni(text);
        auto o = loadOptions();
        // Emptied so that entries from before cannot pass for loaded ones when the count is -3.
        o->Machines.clear();
        o->LoadMachines();
        // For 2147483647 this gives text.size(), for -3 it gives 0, and for 5 and 64 the number
        // itself.
        const size_t expected = c.machines ? c.machines : (c.messages ? size_t(text.size()) : 0);
        ASSERT_EQ(o->Machines.size(), expected);
        EXPECT_EQ(prompts->messageCount(), c.messages);
        if (expected >= 5) {
            EXPECT_EQ(o->Machines[2].Name, "C");
            EXPECT_EQ(o->Machines[4], TMachineConfigBlock{});
        }
        if (c.messages) EXPECT_TRUE(prompts->lastMessage().contains("machines.ini"));
    }
}

TEST_F(MachineListTest, CatalogueCountsAreCapped) {
    testsupport::ScriptedPrompts prompts;
    setMainIni(kStarted);
    // Makers and models without sections take the defaults, which do not match.
    setMachinesIni(QStringLiteral("[MANUFACTORS]\r\nMANUFACTORS=2000000000\r\nNAME1=Delmar\r\n"
                                  "MACHINES1=2147483647\r\n[1/1]\r\nNAME=D-40\r\nSPI=1234\r\n"));
    auto o = loadOptions();
    // The later of two matches wins, so an invented default entry that matched would replace the
    // 1234 of [1/1].
    EXPECT_EQ(o->GetMachineSPI("Delmar", "\tD-40"), 1234);
    // One message for the count of makers and one for the count of models under Delmar.
    EXPECT_EQ(prompts->messageCount(), 2);
}
