/*
 * Moves the program's options between the main INI and the fields of TProgramOption. The
 * constructor settles the folders and loads the file; LoadOptions fills the fields, reading the
 * folders before the global counters, which fall back to one of them. Saving changes a copy of
 * mainIni_, which replaces the original only once it has been written. mainIni_ thus holds the
 * entries last loaded or saved, and the "AreDefault" methods compare the fields with it. Window
 * and marker state passes through the installed hooks.
 */
#include "settings/ProgramOption.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Folders.h"
#include "platform/NamedFiles.h"
#include "platform/SerialLine.h"
#include "settings/DataFolders.h"
#include "settings/Globals.h"
#include "settings/OptionKeys.h"
#include "settings/OptionsHooks.h"

namespace {

const QString kMachine = QStringLiteral("MACHINE");
const QString kProgram = QStringLiteral("PROGRAM");
const QString kDir = QStringLiteral("DIR");

// "/data/jobs//" becomes "/data/jobs"; the size test keeps a lone "/" from turning into an empty
// path.
QString stripTrailingSeparator(QString p) {
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

// A folder as stored in [DIR] ("\" separators or a drive are allowed) as a native path.
QString folderFromStored(const QString& stored) {
    // Empty stays empty, because readDirectories and LoadGlobalCounterNames take an empty folder
    // as "not set" and put a default in its place.
    return stored.isEmpty() ? QString() : stripTrailingSeparator(platform::nativePath(stored));
}

} // namespace

namespace settings {

// The table gives the number for a list position: index 2 gives 5, index 6 gives 8, and an index
// outside 0..7 gives -1. Each number may occur only once, or languageIndexOfNumber would no longer
// be the inverse. A longer table needs the 8 changed in both functions.
int languageNumberOfIndex(int index) {
    static const int numbers[] = {1, 2, 5, 3, 4, 6, 8, 7};
    return index >= 0 && index < 8 ? numbers[index] : -1;
}

// Searches the same table backwards: 8 is found at index 6, while 0 or 9 gives -1.
int languageIndexOfNumber(int number) {
    for (int i = 0; i < 8; ++i)
        if (languageNumberOfIndex(i) == number) return i;
    return -1;
}

} // namespace settings

TOptionPaths TOptionPaths::fromPlatform() {
    return {platform::programFolder(), GetUserDataFolder(), GetDocumentsFolder()};
}

TProgramOption::TProgramOption(const TOptionPaths& paths) : paths_(paths) {
    // The separator must go first: QFileInfo::fileName() is empty for a path ending in "/", and
    // DataFolderName would be too. "/opt/engrave/" gives "engrave", and a user data root of
    // "/home/u/data" then leads to "/home/u/data/engrave".
    paths_.ProgramFolder = stripTrailingSeparator(paths_.ProgramFolder);
    DataFolderName = QFileInfo(paths_.ProgramFolder).fileName();
    userDataRoot_ = stripTrailingSeparator(paths_.UserDataRoot);
    // Without a user data root the program folder stands in, as at the first start.
    userDataFolder_ = userDataRoot_.isEmpty() ? paths_.ProgramFolder : userDataRoot_ + u'/' + DataFolderName;
    // Temporary pictures stay in the program's own folder, readable by the user alone.
    tempDefault_ = userDataFolder_ + QStringLiteral("/Temp");
    // The order matters: the folder has to exist before settings files can be copied into it, and
    // the copy has to come before the load below, which would otherwise miss the copied entries.
    QDir().mkpath(userDataFolder_);
    settings::copySettingsWhenMissing(paths_.ProgramFolder, userDataFolder_,
                                      {MainIniName, QStringLiteral("machines.ini")});
    // The rights are set only when the folder is created here; an existing one keeps its own.
    if (!QFileInfo::exists(tempDefault_) && QDir().mkpath(tempDefault_))
        QFile::setPermissions(tempDefault_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DirTemp = tempDefault_;
    mainIni_.load(platform::findFileNoCase(userDataFolder_, MainIniName));
    mainIni_.setEncoding(core::IniEncoding::Cp1252);
}

// Falls back to the program folder itself, without DataFolderName appended, when there is no
// documents folder.
QString TProgramOption::DocumentsDataFolder() const {
    if (paths_.DocumentsFolder.isEmpty()) return paths_.ProgramFolder;
    return stripTrailingSeparator(paths_.DocumentsFolder) + u'/' + DataFolderName;
}

QString TProgramOption::MachinesIniPath() const {
    return platform::findFileNoCase(userDataFolder_, QStringLiteral("machines.ini"));
}

// Once DirProgram is set, it takes precedence over the program folder given to the constructor, so
// the result can change after LoadOptions.
QString TProgramOption::LaserParaIniPath() const {
    const QString program = DirProgram.isEmpty() ? paths_.ProgramFolder : DirProgram;
    return platform::findFileNoCase(program, QStringLiteral("laserpara.ini"));
}

// Keeps the error text for the caller. A success does not clear an older text; SaveOptions does
// that before it starts.
bool TProgramOption::saveSettingsFile(const core::IniFile& ini) {
    if (ini.save()) return true;
    saveError_ = ini.errorString();
    return false;
}

// Applies change to a copy and writes that. When the write fails, mainIni_ still holds the earlier
// entries, so the comparisons with the stored state stay right and a later save does not carry the
// failed change along.
bool TProgramOption::modifyMainIni(const std::function<void(core::IniFile&)>& change) {
    core::IniFile next = mainIni_;
    change(next);
    if (!saveSettingsFile(next)) {
        qWarning() << "Cannot write" << next.fileName() << saveError_;
        return false;
    }
    mainIni_ = std::move(next);
    return true;
}

// Loads the file afresh, so values held only in the fields give way to the stored ones. Protocol
// and Port are exceptions: they keep their present value when the stored text gives no usable
// number.
void TProgramOption::LoadOptions() {
    const QString path = mainIni_.fileName().isEmpty()
                             ? platform::findFileNoCase(userDataFolder_, MainIniName)
                             : mainIni_.fileName();
    mainIni_.load(path);
    mainIni_.setEncoding(core::IniEncoding::Cp1252);
    const core::IniFile& ini = mainIni_;

    FiniObj = ini.readBool(kProgram, QStringLiteral("FINI.OBJ"), true);
    WhtrabObj = ini.readBool(kProgram, QStringLiteral("WHTRAB.OBJ"), true);

    Manufactor = ini.readString(kMachine, QStringLiteral("MANUFACTOR"), QStringLiteral("Brannick"));
    // The field carries a leading tab that the file does not: "Wq3" is held as tab plus "Wq3".
    // writeAllOptions takes the tab off again; otherwise each save and load would add another.
    MachineName = u'\t' + ini.readString(kMachine, QStringLiteral("MACHINE"), QStringLiteral("Wq3"));
    // "BXF2" is never stored here, so it is not read either.
    const int protocol =
        settings::protocolFromText(ini.readString(kMachine, QStringLiteral("PROTOKOLL"), "BXF"));
    if (protocol >= 0 && protocol != int(TMachineProtocol::BXF2)) Protocol = uint8_t(protocol);
    const int port =
        settings::portFromText(ini.readString(kMachine, QStringLiteral("PORT"), QStringLiteral("COM1")));
    if (port >= 0) Port = uint8_t(port);
    Baud = ini.readInteger(kMachine, QStringLiteral("BAUD"), 9600);
    Speed1 = ini.readInteger(kMachine, QStringLiteral("SPEED1"), 2000);
    Speed2 = ini.readInteger(kMachine, QStringLiteral("SPEED2"), 10000);
    SendToFile = ini.readBool(kMachine, QStringLiteral("SENDTOFILE"), false);
    UseNetwork = ini.readBool(kMachine, QStringLiteral("USENETWORK"), false);
    SortCutterWidth = ini.readBool(kMachine, QStringLiteral("SORTCUTTERWIDTH"), false);
    DefaultIndex = ini.readInteger(kMachine, QStringLiteral("DEFAULTINDEX"), 3);
    Kerning = ini.readBool(QStringLiteral("OBJDEF"), QStringLiteral("KERNING"), false);
    SpoolerCom = ini.readInteger(kMachine, QStringLiteral("SpoolerCom"), 1);
    KeepCopy = ini.readBool(kMachine, QStringLiteral("KEEPCOPY"), true);
    Notify = ini.readBool(kMachine, QStringLiteral("NOTIFY"), true);
    SpoolerCopies = ini.readInteger(kMachine, QStringLiteral("SpoolerCopies"), 1);
    // The origin comes from XORIGIN/YORIGIN, not from the set's offsets.
    int32_t xOffset = 0, yOffset = 0;
    ReadEngraveParams(QStringLiteral("DEFAULT"), DefaultParams, xOffset, yOffset);

    // These entries must not depend on the Dir fields, which are filled only further down.
    for (const settings::OptionKey& k : settings::optionKeysBeforeFolders())
        k.read(*this, ini);

    // Both flags read as true when their keys are missing, so the first-start branch runs only
    // when the file holds false for both.
    if (FiniObj || WhtrabObj) {
        readDirectories();
    } else {
        // Has to come before the write, since writeDirectories stores the Dir fields as they stand
        // at that moment.
        CreateDefaultFolders();
        // The first start's entries go to the file in one write.
        modifyMainIni([&](core::IniFile& f) {
            settings::writeFirstStartToolbarPlace(f);
            f.writeBool(kProgram, QStringLiteral("FINI.OBJ"), true);
            f.writeBool(kProgram, QStringLiteral("WHTRAB.OBJ"), false);
            writeDirectories(f, true);
        });
        // The fields change even when the write failed. The file then still holds false for both
        // flags, and the next load takes this branch again.
        FiniObj = true;
        WhtrabObj = false;
    }
    createWorkingFolders();

    // The first-start write may have replaced the contents of mainIni_, so these keys see the new
    // entries.
    for (const settings::OptionKey& k : settings::optionKeysAfterFolders())
        k.read(*this, mainIni_);

    // The device behind each of "COM1".."COM4" on this system; read only.
    for (int i = 0; i < 4; ++i) {
        // i counts from 0 but the names from 1: i = 2 reads "COM3" and falls back to "/dev/ttyS2".
        SerialDevices[size_t(i)] =
            mainIni_.readString(QStringLiteral("SERIALPORTS"), QStringLiteral("COM%1").arg(i + 1),
                                QStringLiteral("/dev/ttyS%1").arg(i));
        platform::setSerialDevicePath(i, SerialDevices[size_t(i)]);
    }

    MaterialLightBarrier = -1;
    // Needs DirGlobalCounter, the fallback folder of the counters, so it must stay below the
    // folder step. The hooks run last and get the options with their fields filled.
    LoadGlobalCounterNames();
    LoadStandardLaserParamSet(LaserParams);
    settings::optionsHooks().optionsLoaded(*this);
    settings::optionsHooks().loadMarkerConfig();
}

void TProgramOption::readDirectories() {
    const core::IniFile& ini = mainIni_;
    auto dir = [&](const char* key) { return folderFromStored(ini.readString(kDir, QLatin1String(key))); };
    DirProgram = dir("PROGRAM");
    DirGlyphs = dir("GLYPHS");
    DirJobs = dir("JOBS");
    DirLayouts = dir("LAYOUTS");
    DirText = dir("TEXT");
    DirGraphic = dir("GRAPHIC");
    DirSend = dir("SEND");
    DirSymbol = dir("SYMBOL");
    DirTemplate = dir("TEMPLATE");
    DirAutoJob = dir("AUTOJOB");
    DirCommon = dir("COMMON");
    DirGlobalCounter = dir("GLOBALCOUNTER");
    // An empty TEMP keeps the default, and so does the shared folder that earlier
    // versions wrote as the default.
    const QString temp = dir("TEMP");
    // With a user data root of "/home/u/data", a stored "/home/u/data/Temp" counts as not set.
    // Without a root there is no such path to compare, hence the first test.
    const bool oldDefault = !userDataRoot_.isEmpty() && temp == userDataRoot_ + QStringLiteral("/Temp");
    DirTemp = temp.isEmpty() || oldDefault ? tempDefault_ : temp;
}

// Stores the fields, not the text once read, so a TEMP entry that readDirectories replaced by the
// default reaches the file with the next save.
void TProgramOption::writeDirectories(core::IniFile& ini, bool firstStart) const {
    auto put = [&](const char* key, const QString& value) {
        ini.writeString(kDir, QLatin1String(key), value);
    };
    put("PROGRAM", DirProgram);
    put("GLYPHS", DirGlyphs);
    put("JOBS", DirJobs);
    put("LAYOUTS", DirLayouts);
    put("TEXT", DirText);
    put("GRAPHIC", DirGraphic);
    put("SEND", DirSend);
    // The first start leaves SYMBOL to the first save, and COMMON is written only then.
    if (!firstStart) put("SYMBOL", DirSymbol);
    put("TEMPLATE", DirTemplate);
    put("AUTOJOB", DirAutoJob);
    if (firstStart) put("COMMON", DirCommon);
    put("GLOBALCOUNTER", DirGlobalCounter);
    put("TEMP", DirTemp);
}

// DirProgram, DirGlyphs and DirSymbol are left out and so are not created. If one folder lies
// inside another, the outer one must come earlier in the list. A failed mkdir is not reported.
void TProgramOption::createWorkingFolders() const {
    // Only the last level: a folder whose parent is gone stays missing.
    for (const QString* dir : {&DirJobs, &DirLayouts, &DirText, &DirGraphic, &DirSend, &DirTemplate,
                               &DirAutoJob, &DirCommon, &DirGlobalCounter, &DirTemp})
        if (!dir->isEmpty() && !QFileInfo::exists(*dir)) QDir().mkdir(*dir);
}

// Writes into the copy that modifyMainIni hands over, so entries that no line here touches survive
// a save.
void TProgramOption::writeAllOptions(core::IniFile& ini) const {
    ini.writeString(kMachine, QStringLiteral("MANUFACTOR"), Manufactor);
    ini.writeString(kMachine, QStringLiteral("MACHINE"),
                    MachineName.startsWith(u'\t') ? MachineName.mid(1) : MachineName);
    // BXF2 or a value without a text leaves the stored PROTOKOLL entry as it is. PORT below
    // follows the same rule for a value without a text.
    if (Protocol != uint8_t(TMachineProtocol::BXF2) && !settings::protocolText(Protocol).isEmpty())
        ini.writeString(kMachine, QStringLiteral("PROTOKOLL"), settings::protocolText(Protocol));
    ini.writeInteger(kMachine, QStringLiteral("BAUD"), Baud);
    if (!settings::portText(Port).isEmpty())
        ini.writeString(kMachine, QStringLiteral("PORT"), settings::portText(Port));
    ini.writeBool(kMachine, QStringLiteral("SENDTOFILE"), SendToFile);
    ini.writeBool(kMachine, QStringLiteral("USENETWORK"), UseNetwork);
    ini.writeBool(kMachine, QStringLiteral("SORTCUTTERWIDTH"), SortCutterWidth);
    ini.writeInteger(kMachine, QStringLiteral("DEFAULTINDEX"), DefaultIndex);
    ini.writeInteger(kMachine, QStringLiteral("SpoolerCom"), SpoolerCom);
    ini.writeBool(kMachine, QStringLiteral("KEEPCOPY"), KeepCopy);
    ini.writeBool(kMachine, QStringLiteral("NOTIFY"), Notify);
    ini.writeInteger(kMachine, QStringLiteral("SpoolerCopies"), SpoolerCopies);
    ini.writeInteger(kMachine, QStringLiteral("SPEED1"), Speed1);
    ini.writeInteger(kMachine, QStringLiteral("SPEED2"), Speed2);

    writeDirectories(ini, false);

    ini.writeBool(QStringLiteral("OBJDEF"), QStringLiteral("KERNING"), Kerning);
    // The origin goes into the set as its offsets; EngraveParamsAreDefault later compares those
    // offsets with XOrigin and YOrigin.
    settings::writeEngraveSet(ini, QStringLiteral("DEFAULT"), DefaultParams, XOrigin, YOrigin, *this);
    // An empty std::function throws when called, so the keys that are only read must be skipped.
    for (const settings::OptionKey& k : settings::optionKeysBeforeFolders())
        if (k.write) k.write(*this, ini);
    for (const settings::OptionKey& k : settings::optionKeysAfterFolders())
        if (k.write) k.write(*this, ini);
}

// Returns true only when the main INI, the machines and the marker settings were all saved.
bool TProgramOption::SaveOptions() {
    settings::OptionsHooks& hooks = settings::optionsHooks();
    // Must come before the write, because it puts the window state into fields that are about to
    // be stored.
    hooks.collectWindowState(*this);
    saveError_.clear();
    bool ok = modifyMainIni([&](core::IniFile& ini) {
        writeAllOptions(ini);
        hooks.saveToolbarPositions(ini);
    });
    // The call stands left of "&&" so that it runs even after a failed step; the other way round,
    // a main INI that cannot be written would keep the machines and marker settings from being
    // saved.
    ok = SaveMachines() && ok;
    ok = hooks.saveMarkerConfig() && ok;
    return ok;
}

// Writes this one key on top of the stored entries; other changed fields stay unsaved until
// SaveOptions.
bool TProgramOption::SaveNewDialogFlag() {
    return modifyMainIni(
        [&](core::IniFile& ini) { ini.writeBool(kProgram, QStringLiteral("NEWDLG"), NewDlg); });
}

// Changes the file and mainIni_ but no field. If an option field maps to the same key, the next
// SaveOptions writes the field's value over it.
bool TProgramOption::WriteMainIniString(const QString& section, const QString& key, const QString& value) {
    return modifyMainIni([&](core::IniFile& ini) { ini.writeString(section, key, value); });
}

// False means the copy failed, and mainIni_ is then left as it was.
bool TProgramOption::RestoreFactoryMainIni() {
    const QString program = DirProgram.isEmpty() ? paths_.ProgramFolder : DirProgram;
    const QString factory = platform::findFileNoCase(program, QStringLiteral("default_") + MainIniName);
    const QString target = mainIni_.fileName().isEmpty()
                               ? platform::findFileNoCase(userDataFolder_, MainIniName)
                               : mainIni_.fileName();
    // The factory copy replaces the user's file in one step, byte for byte.
    if (!platform::copyNamedFile(factory, target, platform::limits::kIni, platform::Naming::Replace))
        return false;
    // Only the INI in memory is renewed. The fields keep their values until LoadOptions runs, and
    // a SaveOptions before that would write them over the factory entries.
    mainIni_.load(target);
    mainIni_.setEncoding(core::IniEncoding::Cp1252);
    return true;
}

// Drops the INI and the machine list from memory without saving; the option fields stay.
void TProgramOption::ReleaseFiles() {
    mainIni_ = core::IniFile();
    Machines.clear();
}

// "Default" here means equal to the stored entries, not to factory values. The fallbacks apply
// only to missing keys and must equal those used when the options are read, or an untouched option
// would count as changed. Resolution and MSystem are narrowed to uint8_t before the comparison.
bool TProgramOption::DisplayOptionsAreDefault() const {
    const core::IniFile& ini = mainIni_;
    const QString c = QStringLiteral("COLOR");
    return SurfaceColor == ini.readInteger(c, QStringLiteral("SURFACE"), 16777215) &&
           SubstrateColor == ini.readInteger(c, QStringLiteral("SUBSTRATE"), 0) &&
           BreachColor == ini.readInteger(c, QStringLiteral("BREACH"), 8388608) &&
           NoEngraveColor == ini.readInteger(c, QStringLiteral("NOENGRAVE"), 12632256) &&
           ProgramColor == ini.readInteger(c, QStringLiteral("PROGRAM"), 255) &&
           Resolution == uint8_t(ini.readInteger(kProgram, QStringLiteral("RESOLUTION"), 2)) &&
           MSystem == uint8_t(ini.readInteger(kProgram, QStringLiteral("MSYSTEM"), 1)) &&
           NoFillMode == ini.readBool(kProgram, QStringLiteral("NOFILLMODE"), false) &&
           ToolSim == ini.readBool(kProgram, QStringLiteral("TOOLSIM"), false) &&
           ShowTextFrames == ini.readBool(kProgram, QStringLiteral("SHOWTEXTFRAMES"), true);
}

// Reads the stored set into a local object, so DefaultParams is not touched. A changed origin
// counts as a change too, even when the parameters are equal.
bool TProgramOption::EngraveParamsAreDefault() const {
    TEngraveParameters stored;
    int32_t x = 0, y = 0;
    ReadEngraveParams(QStringLiteral("DEFAULT"), stored, x, y);
    return stored == DefaultParams && x == XOrigin && y == YOrigin;
}

// Compares the grid fields with the stored entries in the same way; an unsaved grid change gives
// false.
bool TProgramOption::EditorOptionsAreDefault() const {
    const core::IniFile& ini = mainIni_;
    return GridXSize == ini.readInteger(kProgram, QStringLiteral("GRIDXSIZE"), 500) &&
           GridYSize == ini.readInteger(kProgram, QStringLiteral("GRIDYSIZE"), 500) &&
           UseGrid == ini.readBool(kProgram, QStringLiteral("USEGRID"), false);
}

// Reports a difference only; nothing is sent when the values match the stored set again.
void TProgramOption::CheckEngraveParamsChanged() const {
    if (!EngraveParamsAreDefault()) settings::optionsHooks().engraveParamsChanged();
}

void TProgramOption::LoadGlobalCounterNames() {
    const QString s = QStringLiteral("GLOBALCOUNTERS");
    for (int i = 0; i < kGlobalCounterCount; ++i) {
        TGlobalCounterValues& slot = GlobalCounters[i];
        slot.Name = mainIni_.readString(s, QStringLiteral("COUNTERNAME") + QString::number(i));
        // Slot 0 without a stored name becomes "GLOBAL", slot 3 becomes "Counter 3".
        if (slot.Name.isEmpty())
            slot.Name = i == 0 ? QStringLiteral("GLOBAL") : QStringLiteral("Counter ") + QString::number(i);
        slot.Folder =
            folderFromStored(mainIni_.readString(s, QStringLiteral("COUNTERDIR") + QString::number(i)));
        if (slot.Folder.isEmpty()) slot.Folder = DirGlobalCounter;
    }
}

// Stores fallback names and folders as well. A slot saved with the fallback folder has an entry of
// its own from then on and no longer follows a change of DirGlobalCounter.
bool TProgramOption::SaveGlobalCounterNames() {
    return modifyMainIni([&](core::IniFile& ini) {
        const QString s = QStringLiteral("GLOBALCOUNTERS");
        for (int i = 0; i < kGlobalCounterCount; ++i) {
            ini.writeString(s, QStringLiteral("COUNTERNAME") + QString::number(i), GlobalCounters[i].Name);
            ini.writeString(s, QStringLiteral("COUNTERDIR") + QString::number(i), GlobalCounters[i].Folder);
        }
    });
}
