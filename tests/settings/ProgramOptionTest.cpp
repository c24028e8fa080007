/*
 * Checks how the program options move between the main INI and memory, and what is built on that.
 * A table of keys gives the file text, the field in memory, the default and the text written back.
 * A second test changes nearly every key that is saved and sends it through a load and a save.
 * Others cover unknown codes, the comparison of memory with the last saved state, failed saves,
 * counter names and the global instance that the model reads through its hooks. The usual order is
 * to write the INI, load the options, change fields, save, and read the file again.
 */
#include "settings/ProgramOption.h"

#include <QDir>
#include <functional>

#include "model/ModelHooks.h"
#include "settings/Globals.h"
#include "settings/dialogs/OptionsCommands.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsTexts.h"

using namespace settingstest;

namespace {

class ProgramOptionTest : public SettingsTest {};

// These overloads turn each kind of field into text, so one table can compare them all. Small
// integer fields such as uint8_t are promoted to int. A const char* must not be passed: it would
// convert to bool before QString and give "true".
QString str(bool v) {
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
QString str(int v) {
    return QString::number(v);
}
QString str(double v) {
    // Twelve significant digits hide the rounding of binary fractions, so 0.15 gives "0.15".
    return QString::number(v, 'g', 12);
}
QString str(const QString& v) {
    return v;
}

// The lambda's parameter is named o, so the expression has to reach the options through that name.
#define MEM(expr) [](const TProgramOption& o) { return str(expr); }

// One key on its way from the file to memory and back. The text in the file and the value in
// memory are separate columns because many keys are stored as names, scaled numbers or codes.
struct KeyCase {
    const char* section;
    const char* key;
    const char* fileValue;
    std::function<QString(const TProgramOption&)> memory;
    const char* memoryValue;  // after reading fileValue
    // Given as memory holds it, so the default machine name has its leading TAB here although the
    // file stores the name without one.
    const char* defaultValue; // when the key is absent
    // Differs from fileValue where reading changed the value: "abc" is no number and is written as
    // the default 500, a flag of 7 comes back as 1, and 259 comes back as 3.
    const char* writtenValue; // what SaveOptions writes back
};

// One case per kind of value and section; the whole key set is covered by EveryKeyReadIsWrittenBack.
const std::vector<KeyCase>& keyCases() {
    // Built once and shared by the tests. Some rows show a conversion. LPT2 is port 5. IDEALWIDTH
    // is in hundredths, so 125 reads as 1.25, and UPCHARSIZE is in ten-thousandths, so 6000 reads
    // as 0.6. GRIDPOINTSIZE keeps only the low part: 259 is 256 + 3 and reads as 3. DIVSTRING
    // stands between accents, which keep its outer blanks in the file and are taken off in memory.
    static const std::vector<KeyCase> cases = {
        {"MACHINE", "MANUFACTOR", "Halvard", MEM(o.Manufactor), "Halvard", "Brannick", "Halvard"},
        {"MACHINE", "MACHINE", "HP-600", MEM(o.MachineName), "\tHP-600", "\tWq3", "HP-600"},
        {"MACHINE", "PROTOKOLL", "TESSORUSB", MEM(o.Protocol), "6", "0", "TESSORUSB"},
        {"MACHINE", "PORT", "LPT2", MEM(o.Port), "5", "0", "LPT2"},
        {"MACHINE", "BAUD", "19200", MEM(o.Baud), "19200", "9600", "19200"},
        {"MACHINE", "SPEED2", "12000", MEM(o.Speed2), "12000", "10000", "12000"},
        {"MACHINE", "SENDTOFILE", "7", MEM(o.SendToFile), "true", "false", "1"},
        {"MACHINE", "DEFAULTINDEX", "2", MEM(o.DefaultIndex), "2", "3", "2"},
        {"MACHINE", "KEEPCOPY", "0", MEM(o.KeepCopy), "false", "true", "0"},
        {"MACHINE", "SpoolerCopies", "4", MEM(o.SpoolerCopies), "4", "1", "4"},
        {"MACHINE", "UseAdvancedMachineCommands", "1", MEM(o.UseAdvancedMachineCommands), "true", "false",
         "1"},
        {"OBJDEF", "KERNING", "1", MEM(o.Kerning), "true", "false", "1"},
        {"PROGRAM", "RESOLUTION", "1", MEM(o.Resolution), "1", "2", "1"},
        {"PROGRAM", "MSYSTEM", "3", MEM(o.MSystem), "3", "1", "3"},
        {"PROGRAM", "SHOWTEXTFRAMES", "0", MEM(o.ShowTextFrames), "false", "true", "0"},
        {"PROGRAM", "YORIGIN", "-150", MEM(o.YOrigin), "-150", "0", "-150"},
        {"PROGRAM", "GRIDXSIZE", "abc", MEM(o.GridXSize), "500", "500", "500"},
        {"PROGRAM", "DIVSTRING", "\u00b4 - \u00b4", MEM(o.DivString), " - ", " | ", "\u00b4 - \u00b4"},
        {"PROGRAM", "VARTEXTDIV", "\u00b4;\u00b4", MEM(o.VarTextDiv), ";", "#", "\u00b4;\u00b4"},
        {"PROGRAM", "LANGUAGE", "5", MEM(o.Language), "2", "0", "5"},
        {"PROGRAM", "VARPAGESIZECORR", "-20", MEM(o.VarPageSizeCorr), "-20", "500", "-20"},
        {"PROGRAM", "RESETPRINTCOUNTERLASTDATE", "13-12-2024", MEM(o.ResetPrintCounterLastDate), "13-12-2024",
         "", "13-12-2024"},
        {"PROGRAM", "RULERORIGN", "7", MEM(o.RulerOrign), "7", "1", "7"},
        {"PROGRAM", "GRIDPOINTSIZE", "259", MEM(o.GridPointSize), "3", "0", "3"},
        {"COLOR", "BREACH", "255", MEM(o.BreachColor), "255", "8388608", "255"},
        {"COLOR", "MENUECOLOR", "16711680", MEM(o.MenueColor), "16711680", "-2147483633", "16711680"},
        {"COLOR", "MATERIALCOLOR", "65539", MEM(o.MaterialColor), "3", "1", "3"},
        {"OBJDEF", "PLATETYPE", "3", MEM(o.PlateType), "3", "0", "3"},
        {"OBJDEF", "ETYPE", "3", MEM(o.EngraveType), "3", "1", "3"},
        {"OBJDEF", "CONDENSING", "2", MEM(o.Condensing), "1", "0", "2"},
        {"OBJDEF", "IDEALWIDTH", "125", MEM(o.IdealWidth), "1.25", "1", "125"},
        {"OBJDEF", "UPCHARSIZE", "6000", MEM(o.UpCharSize), "0.6", "0.5", "6000"},
        {"OBJDEF", "UNDERLINEPOS", "1500", MEM(o.UnderlinePos), "0.15", "0.1", "1500"},
        {"OBJDEF", "FONT", "Helvet1.ef2", MEM(o.Font), "Helvet1.ef2", "Norm West 1L (1451-3).EF2",
         "Helvet1.ef2"},
        {"OBJDEF", "BOLD", "1", MEM((o.FontStyle & FontStyleBold) != 0), "true", "false", "1"},
        {"OBJDEF", "ITALIC", "1", MEM((o.FontStyle & FontStyleItalic) != 0), "true", "false", "1"},
        {"OBJDEF", "TWXCENTER", "0", MEM((o.TextFlags & TextXCenter) != 0), "false", "true", "0"},
        {"OBJDEF", "TWXLEFT", "1", MEM((o.TextFlags & TextXLeft) != 0), "true", "false", "1"},
        {"OBJDEF", "DMRight", "120", MEM(o.DMRight), "120", "0", "120"},
        {"LAYOUT", "TBMULTIPLIER", "150", MEM(o.TBMultiplier), "150", "180", "150"},
        {"GGIS", "HANDSHAKE", "2", MEM(o.GgisHandshake), "1", "0", "2"},
        {"GGIS", "PARITY", "3", MEM(o.GgisParity), "2", "0", "3"},
        {"Drill Wizard", "DrillCutter", "50", MEM(o.DrillCutter), "50", "32", "50"},
        {"Other", "HPGLFactor", "1016", MEM(o.HPGLFactor), "1016", "2540", "1016"},
        {"PRINTER", "UseKT2PrinterSettings", "0", MEM(o.UseKT2PrinterSettings), "false", "true", "0"},
        {"LAYOUTMODE", "DISPLAYUNICODE", "DejaVu Sans", MEM(o.DisplayUnicode), "DejaVu Sans", "MS Sans Serif",
         "DejaVu Sans"},
        {"COLORPROP", "FILLCOL", "255", MEM(o.FillCol), "255", "0", "255"},
        {"IMPORT", "WMFRESOLUTION", "20", MEM(o.WmfResolution), "20", "10", "20"},
        {"LASERCONTROL", "LASERSTEPRES", "80", MEM(o.LaserStepRes), "80", "40", "80"},
        {"BORDERLINEWIDTH", "BorderThickLineWidth", "600", MEM(o.BorderThickLineWidth), "600", "500", "600"},
        {"CONVERTTEXT", "POSITION", "2", MEM(o.ConvertTextPosition), "2", "0", "2"},
        {"TEXTIMPORT", "REMOVEQUOTE", "1", MEM(o.RemoveQuote), "true", "false", "1"},
        {"GCODE", "GCODECOOR", "3", MEM(o.GCodeCoor), "3", "1", "3"},
        {"BARCODEMODUL", "VERSION", "2", MEM(o.BarcodeVersion), "2", "1", "2"},
        {"MODULEPRINTING", "CENTERLINE", "0", MEM(o.ModuleCenterLine), "false", "true", "0"},
        {"AUTOJOB", "JOBMODE", "3", MEM(o.AutoJobMode), "3", "1", "3"},
        {"AUTOJOB", "PARITY", "E", MEM(o.AutoJobSerialPort.Parity), "E", "N", "E"},
        {"AUTOJOB", "AUTOSOURCE", "2", MEM(o.AutoJobSource), "2", "1", "2"},
        {"DIMENSIONING", "MODE", "2", MEM(o.DimMode), "2", "1", "2"},
        {"DIMENSIONING", "FRAMEFILENAME", "frame.bmp", MEM(o.DimFrameFileName), "frame.bmp", "", "frame.bmp"},
        {"KT2", "SENDLBVAL", "1", MEM(o.SendLBVal), "true", "false", "1"},
        {"DEFAULT", "TOOLWIDTH", "30", MEM(o.DefaultParams.ToolWidth), "30", "100", "30"},
        {"DEFAULT", "START", "4", MEM(o.DefaultParams.StartPoint), "4", "0", "4"},
        {"DIR", "JOBS", "/srv/plates/JOBS/", MEM(o.DirJobs), "/srv/plates/JOBS", "", "/srv/plates/JOBS"},
    };
    return cases;
}

// Puts the values of the table on top of the plain start INI. Going through IniFile places keys of
// one section together, in whatever order the table lists them.
QString iniWithCases() {
    core::IniFile ini;
    ini.loadFromText(QString::fromLatin1(kStarted));
    for (const KeyCase& c : keyCases())
        ini.writeString(c.section, c.key, QString::fromUtf8(c.fileValue));
    return ini.toText();
}

TEST_F(ProgramOptionTest, AbsentKeysGiveTheirDefaults) {
    // This INI must hold none of the keys in the table, or its value would take the place of the
    // default being checked.
    setMainIni(kStarted);
    auto o = loadOptions();
    for (const KeyCase& c : keyCases())
        EXPECT_EQ(c.memory(*o), QString::fromUtf8(c.defaultValue)) << c.section << " " << c.key;
    // The folders are read, not built: the program then refuses to run.
    EXPECT_TRUE(o->DirProgram.isEmpty());
}

TEST_F(ProgramOptionTest, KeysReadIntoFieldsAndAreWrittenBack) {
    setMainIni(iniWithCases());
    auto o = loadOptions();
    for (const KeyCase& c : keyCases())
        EXPECT_EQ(c.memory(*o), QString::fromUtf8(c.memoryValue)) << c.section << " " << c.key;
    ASSERT_TRUE(o->SaveOptions());
    const core::IniFile saved = mainIni();
    for (const KeyCase& c : keyCases())
        EXPECT_EQ(saved.readString(c.section, c.key), QString::fromUtf8(c.writtenValue))
            << c.section << " " << c.key;
    // The accent quoting is stored as the single byte 0xB4.
    EXPECT_TRUE(readFile(mainIniPath()).contains("DIVSTRING=\xB4 - \xB4\r\n"));
}

// Every key the options write, changed to another valid value, reads and writes back unchanged.
TEST_F(ProgramOptionTest, EveryKeyReadIsWrittenBack) {
    setMainIni(kStarted);
    // A first save from the defaults writes the full set of keys, which then serves as the list to
    // go through.
    ASSERT_TRUE(loadOptions()->SaveOptions());
    core::IniFile ini = mainIni();
    // Saved keys that are left unchanged here. An entry is section/key, and one that ends in a
    // slash, such as "DIR/", stands for the whole section.
    const QStringList notRead = {"DIR/",
                                 "DEFAULT/XOFFSET",
                                 "DEFAULT/YOFFSET",
                                 "DEFAULT/USEAUTOZ",
                                 "DEFAULT/USEVICECORR",
                                 "DEFAULT/USEROTARYUNIT",
                                 "DEFAULT/USEINSIDERINGMODE",
                                 "DEFAULT/ROTARYRADIUS",
                                 "PROGRAM/FINI.OBJ",
                                 "PROGRAM/WHTRAB.OBJ"};
    // Keys that hold codes. The general rule below could give them a text that loading does not
    // accept, such as a port name with an x at its end, so they get another valid code instead.
    const QHash<QString, QString> mapped = {
        {"MACHINE/PROTOKOLL", "HPGL"}, {"MACHINE/PORT", "COM3"}, {"PROGRAM/LANGUAGE", "7"},
        {"OBJDEF/PLATETYPE", "2"},     {"OBJDEF/ETYPE", "1"},    {"OBJDEF/CONDENSING", "3"},
        {"GGIS/HANDSHAKE", "2"},       {"GGIS/PARITY", "2"},
    };
    // Remembers the new text of each key, to be compared after the second save.
    QHash<QString, QString> changed;
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.keys(section)) {
            const QString id = section + u'/' + key;
            if (notRead.contains(id) || notRead.contains(section + u'/')) continue;
            const QString v = ini.readString(section, key);
            bool isNumber = false;
            const int n = v.toInt(&isNumber);
            // The new text stays of the same kind. 0 and 1 are swapped, so flags remain flags, and
            // other numbers grow by 1, so 500 becomes 501. Text gets an x at its end. In quoted
            // text the x goes before the closing accent, which has to remain the last character
            // for the quoting to be recognised.
            QString next;
            if (mapped.contains(id))
                next = mapped[id];
            else if (v == "0" || v == "1")
                next = v == "0" ? "1" : "0";
            else if (isNumber)
                next = QString::number(n + 1);
            else if (v.endsWith(QChar(0xB4)))
                next = v.chopped(1) + QStringLiteral("x\u00b4");
            else
                next = v + u'x';
            ini.writeString(section, key, next);
            changed.insert(id, next);
        }
    }
    // [MACHINE], [PROGRAM] without NEWDLG, [COLOR], [OBJDEF], the ten sections of
    // table 5, the eight of table 6 and the engraving keys of [DEFAULT]; nothing else.
    EXPECT_EQ(changed.size(), 16 + 58 + 10 + 49 + 46 + 50 + 14);
    ASSERT_TRUE(ini.save());

    // A new object, so the values can only come from the file and not from the first save.
    auto o = loadOptions();
    ASSERT_TRUE(o->SaveOptions());
    const core::IniFile saved = mainIni();
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        // Split at the first slash only; anything after it belongs to the key.
        const QString section = it.key().section(u'/', 0, 0), key = it.key().section(u'/', 1);
        EXPECT_EQ(saved.readString(section, key), it.value()) << qPrintable(it.key());
    }
}

TEST_F(ProgramOptionTest, UnknownCodesLeaveTheFieldAsItWas) {
    // LANGUAGE follows without a section line of its own, so kStarted has to end inside [PROGRAM].
    setMainIni(QString::fromLatin1(kStarted) +
               "LANGUAGE=2\r\n[MACHINE]\r\nPROTOKOLL=GGIS\r\nPORT=COM3\r\n"
               "[OBJDEF]\r\nPLATETYPE=2\r\nETYPE=3\r\nCONDENSING=3\r\n[GGIS]\r\nHANDSHAKE=2\r\nPARITY=2\r\n");
    auto o = loadOptions();
    const auto snapshot = [&] {
        return QList<int>{o->Protocol,    o->Port,       o->Language,      o->PlateType,
                          o->EngraveType, o->Condensing, o->GgisHandshake, o->GgisParity};
    };
    const QList<int> loaded = snapshot();
    // In the order of the snapshot: GGIS is 4, COM3 is 2, and LANGUAGE=2 is 1. Plate and engraving
    // type keep their numbers 2 and 3. CONDENSING=3, HANDSHAKE=2 and PARITY=2 are each held one
    // lower.
    EXPECT_EQ(loaded, (QList<int>{4, 2, 1, 2, 3, 2, 1, 1}));
    setMainIni(QString::fromLatin1(kStarted) +
               "LANGUAGE=0\r\n[MACHINE]\r\nPROTOKOLL=BXF2\r\nPORT=COM9\r\n"
               "[OBJDEF]\r\nPLATETYPE=4\r\nETYPE=5\r\nCONDENSING=0\r\n[GGIS]\r\nHANDSHAKE=3\r\nPARITY=4\r\n");
    // The same object is loaded a second time, because only there are earlier values that can be
    // kept. A new one would fall back to its defaults.
    o->LoadOptions();
    EXPECT_EQ(snapshot(), loaded);
}

TEST_F(ProgramOptionTest, SwedishIsStoredAsEight) {
    setMainIni(QString::fromLatin1(kStarted) + "LANGUAGE=8\r\n");
    auto o = loadOptions();
    // The stored number is not simply one higher than the one in memory: 0 is written as 1, but 6
    // is written as 8. Reading and writing must agree on this, or the language changes with each
    // start.
    EXPECT_EQ(o->Language, 6);
    o->Language = 0;
    ASSERT_TRUE(o->SaveOptions());
    EXPECT_EQ(mainIni().readString("PROGRAM", "LANGUAGE"), "1");
    o->Language = 6;
    ASSERT_TRUE(o->SaveOptions());
    EXPECT_EQ(mainIni().readString("PROGRAM", "LANGUAGE"), "8");
    EXPECT_EQ(loadOptions()->Language, 6);
}

TEST_F(ProgramOptionTest, ProtocolFiveLeavesTheStoredProtocol) {
    setMainIni(QString::fromLatin1(kStarted) + "[MACHINE]\r\nPROTOKOLL=GGIS\r\n");
    auto o = loadOptions();
    // The main INI has no text for BXF2. Loading ignores it there and saving leaves the key alone,
    // so the GGIS from before remains. The machine list, in contrast, does store BXF2.
    o->Protocol = uint8_t(TMachineProtocol::BXF2);
    ASSERT_TRUE(o->SaveOptions());
    EXPECT_EQ(mainIni().readString("MACHINE", "PROTOKOLL"), "GGIS");
}

TEST_F(ProgramOptionTest, ChangeTestsCompareMemoryWithTheFile) {
    auto o = loadOptions(); // first start from the factory file
    // Saved once before comparing, so that the file holds what memory holds and all three tests
    // start out true.
    ASSERT_TRUE(o->SaveOptions());
    EXPECT_TRUE(o->DisplayOptionsAreDefault());
    EXPECT_TRUE(o->EngraveParamsAreDefault());
    EXPECT_TRUE(o->EditorOptionsAreDefault());

    // A change to the options and the answers expected afterwards from the three tests, where true
    // means still equal to the saved state.
    struct Change {
        std::function<void(TProgramOption&)> apply;
        bool display, engrave, editor;
    };
    // Each change belongs to one group at most: the grid to the editor, origin and tool width to
    // engraving, surface colour and MSystem to the display. StartPoint belongs to none, so
    // changing it is not noticed by any of the three.
    const std::vector<Change> changes = {
        {[](TProgramOption& p) { p.GridXSize += 10; }, true, true, false},
        {[](TProgramOption& p) { p.UseGrid = !p.UseGrid; }, true, true, false},
        {[](TProgramOption& p) { p.YOrigin += 1; }, true, false, true},
        {[](TProgramOption& p) { p.DefaultParams.ToolWidth += 1; }, true, false, true},
        {[](TProgramOption& p) { p.DefaultParams.StartPoint = 3; }, true, true, true},
        {[](TProgramOption& p) { p.SurfaceColor = 0x00FF00; }, false, true, true},
        {[](TProgramOption& p) { p.MSystem = 3; }, false, true, true},
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // Takes back the change of the case before, which would otherwise still count in this one.
        o->LoadOptions();
        changes[i].apply(*o);
        EXPECT_EQ(o->DisplayOptionsAreDefault(), changes[i].display) << i;
        EXPECT_EQ(o->EngraveParamsAreDefault(), changes[i].engrave) << i;
        EXPECT_EQ(o->EditorOptionsAreDefault(), changes[i].editor) << i;
    }
    // After saving, memory equals the file again and the label reads "Standard".
    ASSERT_TRUE(o->SaveOptions());
    // The last case left MSystem at 3 in memory, so it is the save that makes all three tests true
    // again.
    EXPECT_TRUE(o->DisplayOptionsAreDefault() && o->EngraveParamsAreDefault() &&
                o->EditorOptionsAreDefault());
    EXPECT_EQ(settings::defaultLabelText(true), settings::text(settings::TextStandard));

    o->CheckEngraveParamsChanged();
    EXPECT_EQ(hooks_->engraveChanged, 0);
    o->XOrigin += 5;
    // The hook is called only when the engraving values differ from the saved ones: not right
    // after the save, but once after XOrigin has moved.
    o->CheckEngraveParamsChanged();
    EXPECT_EQ(hooks_->engraveChanged, 1);
}

TEST_F(ProgramOptionTest, FailedSaveKeepsTheFileAndSaysSo) {
    auto o = loadOptions();
    ASSERT_TRUE(o->SaveOptions());
    // Created after the first save, so that messages from starting up do not enter the count.
    testsupport::ScriptedPrompts prompts;

    // Saved: the message comes after the save.
    o->GridXSize = 250;
    EXPECT_TRUE(settings::saveOptionsAsDefault(*o));
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->asked().back().text, settings::text(settings::TextOptionsSaved));
    EXPECT_EQ(mainIni().readInteger("PROGRAM", "GRIDXSIZE", 0), 250);

    // The main INI cannot be replaced (a folder stands in its place).
    const QByteArray before = readFile(mainIniPath());
    ASSERT_TRUE(QFile::remove(mainIniPath()));
    // A folder in the way makes the replacement fail whatever rights the test runs with.
    ASSERT_TRUE(QDir().mkdir(mainIniPath()));
    o->GridXSize = 750;
    EXPECT_FALSE(o->SaveOptions());
    // The same failure through the command: the user gets an error message, and the text about
    // saved options must not appear.
    EXPECT_FALSE(settings::saveOptionsAsDefault(*o));
    EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Error);
    EXPECT_NE(prompts->asked().back().text, settings::text(settings::TextOptionsSaved));
    // Memory still knows what the file holds, so the label says "frei".
    EXPECT_FALSE(o->EditorOptionsAreDefault());
    // rmdir removes only an empty folder, so this also fails if the failed saves left something
    // inside it.
    ASSERT_TRUE(QDir().rmdir(mainIniPath()));
    writeFile(mainIniPath(), before);

    // The marker settings failing fails the save as well.
    hooks_->markerSaveResult = false;
    // The main INI can be written again at this point, so the false can only come from the marker
    // settings.
    EXPECT_FALSE(o->SaveOptions());
}

TEST_F(ProgramOptionTest, NewDialogFlagIsWrittenAlone) {
    auto o = loadOptions();
    ASSERT_TRUE(o->SaveOptions());
    o->NewDlg = false;
    // Changed as a control: if the flag took the other options along, 999 would reach the file in
    // place of 500.
    o->GridXSize = 999;
    ASSERT_TRUE(o->SaveNewDialogFlag());
    EXPECT_EQ(mainIni().readString("PROGRAM", "NEWDLG"), "0");
    EXPECT_EQ(mainIni().readInteger("PROGRAM", "GRIDXSIZE", 0), 500);
    // SaveOptions leaves NEWDLG alone.
    o->NewDlg = true;
    ASSERT_TRUE(o->SaveOptions());
    EXPECT_EQ(mainIni().readString("PROGRAM", "NEWDLG"), "0");
}

TEST_F(ProgramOptionTest, MainIniIsFoundWithoutRegardToCase) {
    writeFile(userFolder() + QStringLiteral("/quorvel.ini"),
              cp1252(QString::fromLatin1(kStarted) + "GRIDXSIZE=321\r\n"));
    auto o = loadOptions();
    EXPECT_EQ(o->GridXSize, 321);
    EXPECT_FALSE(QFileInfo::exists(mainIniPath())); // no second copy in another case
    o->GridXSize = 123;
    // Saving goes to the file that was found, so the 123 must stand under the lower case name.
    ASSERT_TRUE(o->SaveOptions());
    EXPECT_EQ(
        core::IniFile(userFolder() + QStringLiteral("/quorvel.ini")).readInteger("PROGRAM", "GRIDXSIZE", 0),
        123);
}

TEST_F(ProgramOptionTest, GlobalCounterNamesHaveDefaults) {
    setMainIni(QString::fromLatin1(kStarted) + "[DIR]\r\nGLOBALCOUNTER=/srv/counters\r\n[GLOBALCOUNTERS]\r\n"
                                               "COUNTERNAME2=Serial\r\nCOUNTERDIR2=/srv/other\r\n");
    auto o = loadOptions();
    // Without a name in the INI, slot 0 is called GLOBAL and the others "Counter" with their
    // number.
    EXPECT_EQ(o->GlobalCounters[0].Name, "GLOBAL");
    EXPECT_EQ(o->GlobalCounters[3].Name, "Counter 3");
    EXPECT_EQ(o->GlobalCounters[2].Name, "Serial");
    EXPECT_EQ(o->GlobalCounters[2].Folder, "/srv/other");
    // Slot 10 has no COUNTERDIR of its own and takes the common folder from [DIR]. Slot 2 above
    // has one and keeps it.
    EXPECT_EQ(o->GlobalCounters[10].Folder, "/srv/counters");
}

TEST_F(ProgramOptionTest, GlobalsCreateAFreshInstance) {
    TProgramOption& first = settings::createProgramOptions(paths_);
    EXPECT_EQ(ProgramOptions, &first);
    first.GridXSize = 1;
    // The second call puts a new object behind ProgramOptions, and the reference to the first is
    // not used after it. No load happens in this test, so the 500 below is the value a new object
    // starts with.
    TProgramOption& second = settings::createProgramOptions(paths_);
    EXPECT_EQ(ProgramOptions, &second);
    EXPECT_EQ(second.GridXSize, 500);
    settings::destroyProgramOptions();
    EXPECT_EQ(ProgramOptions, nullptr);
}

TEST_F(ProgramOptionTest, ModelReadsItsOptionsFromProgramOptions) {
    // The hooks are global. They are kept here and put back at the end, so that later tests do not
    // read from options that are gone.
    const model::ModelHooks before = model::modelHooks();
    settings::connectModelToOptions();
    // The hooks look at ProgramOptions when they are called, not when they are connected. So they
    // must give a default while there are no options, and they see an instance created later
    // without being connected again.
    EXPECT_EQ(model::optionDivString(), " | "); // no options yet
    setMainIni(QString::fromLatin1(kStarted) +
               "DIVSTRING=\u00b4 ; \u00b4\r\n[COLOR]\r\nBREACH=255\r\nSUBSTRATE=65280\r\n");
    settings::createProgramOptions(paths_).LoadOptions();
    EXPECT_EQ(model::optionDivString(), " ; ");
    EXPECT_EQ(model::optionBreachColor(), 255u);
    // The INI gives no colour for this one, so the default comes through.
    EXPECT_EQ(model::optionNoEngraveColor(), 0xC0C0C0u);
    // SUBSTRATE=65280 is 0x00FF00.
    EXPECT_EQ(model::optionSubstrateColor(), 0x00FF00u);
    settings::destroyProgramOptions();
    model::installModelHooks(before);
}

} // namespace
