// The machine list of machines.ini and the active machine.
#include "platform/Folders.h"
#include "settings/CountKeys.h"
#include "settings/MachineList.h"
#include "settings/OptionsHooks.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTexts.h"

namespace {

QString machineSection(int n) {
    return QStringLiteral("MACHINE") + QString::number(n);
}

// Loading, saving and catalogue look-ups all open their file here, so that names are read and
// written in the same code page.
core::IniFile openIni(const QString& path) {
    core::IniFile ini(path);
    ini.setEncoding(core::IniEncoding::Cp1252);
    return ini;
}

// Steps per inch of a model in the maker catalogue; the last match wins.
int32_t catalogueValue(const QString& path, const QString& maker, const QString& name, const QString& key) {
    // The catalogue is a two-level list: MANUFACTORS holds NAME<i> and the model count
    // MACHINES<i>, and each model has a section "i/j". The third model of the second maker is thus
    // in [2/3]. The result is 0 when no model matches, but 1000 when the model is there without
    // the key.
    const core::IniFile ini = openIni(path);
    const QString m = QStringLiteral("MANUFACTORS");
    int32_t result = 0;
    const int makers = settings::readCount(ini, m, QStringLiteral("MANUFACTORS"), 1, settings::kMostMakers);
    for (int i = 1; i <= makers; ++i) {
        if (ini.readString(m, QStringLiteral("NAME") + QString::number(i), QStringLiteral("Brannick")) !=
            maker)
            continue;
        const int models = settings::readCount(ini, m, QStringLiteral("MACHINES") + QString::number(i), 1,
                                               settings::kMostModelsPerMaker);
        for (int j = 1; j <= models; ++j) {
            const QString s = QString::number(i) + u'/' + QString::number(j);
            // The options hold the name with a leading TAB.
            if (u'\t' + ini.readString(s, QStringLiteral("NAME"), QStringLiteral("Wq3")) == name)
                result = ini.readInteger(s, key, 1000);
        }
    }
    return result;
}

} // namespace

namespace settings {

// Inactive machines get no item, yet the numbers count them: with the second of three machines
// inactive, the items carry 1 and 3. SelectMachine therefore takes an item's number as it is.
std::vector<MachineMenuItem> machineMenuItems(const TProgramOption& options) {
    std::vector<MachineMenuItem> items;
    for (size_t i = 0; i < options.Machines.size(); ++i) {
        const TMachineConfigBlock& m = options.Machines[i];
        if (!m.Active) continue;
        // The later test wins: network goes before file, and file before the port.
        QString where = portText(m.Port);
        if (m.SendToFile) where = text(TextMachineToFile);
        if (m.UseNetwork) where = text(TextMachineToNetwork);
        const int n = int(i) + 1;
        items.push_back({text(TextMachineMenuItem).arg(m.Manufactor, m.Name, protocolText(m.Protocol), where),
                         n, n == options.DefaultIndex});
    }
    return items;
}

// Unlike the menu, the tree also shows inactive machines, so node i belongs to Machines[i].
std::vector<MachineTreeNode> machineTreeNodes(const TProgramOption& options) {
    std::vector<MachineTreeNode> nodes;
    for (const TMachineConfigBlock& m : options.Machines)
        nodes.push_back({m.Manufactor + QStringLiteral(" [") + m.Name + u']', m.Active ? 4 : 5});
    return nodes;
}

} // namespace settings

void TProgramOption::LoadMachines() {
    const core::IniFile ini = openIni(MachinesIniPath());
    const int count = settings::readCount(ini, QStringLiteral("GENERAL"), QStringLiteral("MACHINES"), 1,
                                          settings::kMostMachines);
    // A second load (after the factory reset) replaces the list instead of doubling it.
    Machines.clear();
    // Compares the count in use with the raw number in the file; both reads have the same default
    // of 1.
    MachineCountCut = count < ini.readInteger(QStringLiteral("GENERAL"), QStringLiteral("MACHINES"), 1);
    for (int n = 1; n <= count; ++n) {
        TMachineConfigBlock block;
        block.read(ini, machineSection(n));
        Machines.push_back(std::move(block));
    }
    // The hooks run last, when the list is complete, because both are built from Machines.
    settings::optionsHooks().machineListLoaded(settings::machineTreeNodes(*this));
    BuildMachineMenu();
}

bool TProgramOption::SaveMachines() {
    // An empty list leaves the file untouched and counts as success.
    if (Machines.empty()) return true;
    // The blocks are written over the file's present content, so the maker catalogue in the same
    // file is kept.
    core::IniFile ini = openIni(MachinesIniPath());
    for (size_t i = 0; i < Machines.size(); ++i)
        Machines[i].write(ini, machineSection(int(i) + 1));
    if (MachineCountCut)
        ini.writeInteger(QStringLiteral("GENERAL"), QStringLiteral("MACHINES"), int(Machines.size()));
    return saveSettingsFile(ini);
}

void TProgramOption::BuildMachineMenu() const {
    settings::optionsHooks().buildMachineMenu(settings::machineMenuItems(*this));
}

// Copies the entry into the active-machine fields in memory only. DefaultIndex stays, and later
// changes to fields such as XSize do not reach Machines, so SaveMachines does not store them.
bool TProgramOption::SelectMachine(int n) {
    if (n < 1 || n > int(Machines.size())) return false;
    const TMachineConfigBlock& m = Machines[size_t(n) - 1];
    // The TAB is needed by the catalogue look-up, which compares with a TAB put before the model
    // name.
    MachineName = u'\t' + m.Name;
    Manufactor = m.Manufactor;
    Protocol = m.Protocol;
    Baud = m.BaudRate;
    Port = m.Port;
    XSize = m.XSize;
    YSize = m.YSize;
    SendToFile = m.SendToFile;
    UseNetwork = m.UseNetwork;
    SortCutterWidth = m.Optimize;
    XYSpeed = m.XYSpeed;
    ZSpeed = m.ZSpeed;
    ZSize = m.ZSize;
    AutoFeeder = m.AutoFeeder;
    ToolChanger = m.ToolChanger;
    UseColorForToolChanger = m.UseColorForToolChanger;
    Tools = m.Tools;
    return true;
}

int32_t TProgramOption::GetMachineSPI(const QString& maker, const QString& name) const {
    return catalogueValue(MachinesIniPath(), maker, name, QStringLiteral("SPI"));
}

int32_t TProgramOption::GetMachineZSPI(const QString& maker, const QString& name) const {
    return catalogueValue(MachinesIniPath(), maker, name, QStringLiteral("ZSPI"));
}
