/*
 * Translates one machine's stored settings into the texts and item indexes a form can show, and
 * back again. The function show fills the fields from the options, and ok checks them and writes
 * them back to the same machine. The unit fields must be set before show and stay unchanged until
 * ok, since both convert lengths with unitFactor. An index of -1 stands for a stored value that
 * the form cannot offer.
 */
#include "settings/machines/MachinePropertyLogic.h"

#include <cmath>

#include "language/LanguageText.h"
#include "settings/dialogs/DialogNumbers.h"
#include "settings/ProgramOption.h"

namespace settings {

namespace {
// Position is the combo item, value the stored number, and kItemTexts must keep the same order.
// Stored 5 is item 3, "BXF2"; 3 is not listed and gives -1.
constexpr uint8_t kItemProtocols[kMachineProtocolItems] = {2, 1, 0, 5, 6, 7, 4};
constexpr const char* kItemTexts[kMachineProtocolItems] = {"DML2",      "HPGL",         "BXF", "BXF2",
                                                           "TESSORUSB", "CNC DIN66025", "GGIS"};
constexpr int32_t kBaudRates[] = {9600, 19200};
} // namespace

int machineProtocolItem(uint8_t protocol) {
    for (int i = 0; i < kMachineProtocolItems; ++i)
        if (kItemProtocols[i] == protocol) return i;
    return -1;
}

// The item must be from 0 to kMachineProtocolItems - 1; ok leaves out -1 before calling.
uint8_t machineProtocolOfItem(int item) {
    return kItemProtocols[item];
}

QString machineProtocolItemText(int item) {
    return QString::fromLatin1(kItemTexts[item]);
}

int machineBaudItem(int32_t baud) {
    for (int i = 0; i < int(std::size(kBaudRates)); ++i)
        if (kBaudRates[i] == baud) return i;
    return -1;
}

int32_t machineBaudOfItem(int item) {
    return kBaudRates[item];
}

// Joins the captions of the set bits in bit order: usage 5 gives the first and third, separated by
// a comma. Usage 0 gives an empty text.
QString toolUsageText(uint8_t usage, const std::array<QString, 3>& captions) {
    QStringList parts;
    for (int bit = 0; bit < 3; ++bit)
        if (usage & (1 << bit)) parts << captions[size_t(bit)];
    return parts.join(u',');
}

QString MachinePropertyLogic::speedUnit() const {
    return unitName + u'/' + GetLanguageText(65); // "sec"
}

bool MachinePropertyLogic::show(const TProgramOption& o, int i) {
    if (i < 0 || i >= int(o.Machines.size())) return false;
    const TMachineConfigBlock& m = o.Machines[size_t(i)];
    machine = i;
    maker = m.Manufactor;
    name = m.Name;
    // DefaultIndex counts from 1, so machine 0 is the default when it is 1.
    useAsDefault = i + 1 == o.DefaultIndex;
    defaultLocked = useAsDefault;
    tools = m.Tools;
    for (size_t t = 0; t < tools.size(); ++t)
        toolSizes[t] = shownLength(tools[t].Size, unitFactor, unitFormat);
    toolChanger = m.ToolChanger;
    useColor = m.UseColorForToolChanger;
    port = m.Port <= 3 ? m.Port : -1;
    protocolItem = machineProtocolItem(m.Protocol);
    if (!toolChangerEnabled()) toolChanger = false;
    baudItem = machineBaudItem(m.BaudRate);
    active = m.Active;
    optimize = m.Optimize;
    // Truncates before formatting, which would round: 1257 with a factor of 10 shows 125, not 126.
    workArea = QStringLiteral("%1x%2 %3")
                   .arg(std::trunc(m.XSize / unitFactor), 0, 'f', 0)
                   .arg(std::trunc(m.YSize / unitFactor), 0, 'f', 0)
                   .arg(unitName);
    zSize = shownLength(m.ZSize, unitFactor, unitFormat);
    xySpeed = shownLength(m.XYSpeed, unitFactor, unitFormat);
    zSpeed = shownLength(m.ZSpeed, unitFactor, unitFormat);
    sendToFile = m.SendToFile;
    network = m.UseNetwork;
    autoFeeder = m.AutoFeeder;
    return true;
}

void MachinePropertyLogic::protocolChanged(int item) {
    protocolItem = item;
    if (!toolChangerEnabled()) toolChanger = false;
}

void MachinePropertyLogic::setToolUsage(int row, bool normal, bool cutOut, bool frame) {
    tools[size_t(row)].Usage = uint8_t((normal ? ToolUsageNormal : 0) | (cutOut ? ToolUsageCutOut : 0) |
                                       (frame ? ToolUsageFrame : 0));
}

// Checks everything before the first write, so a refused entry leaves the options untouched.
bool MachinePropertyLogic::ok(TProgramOption& o) const {
    if (machine < 0 || machine >= int(o.Machines.size())) return false;
    if (!allNumbers({&zSize, &xySpeed, &zSpeed})) return false;
    for (const QString& size : toolSizes)
        if (!typedNumber(size)) return false;
    TMachineConfigBlock& m = o.Machines[size_t(machine)];
    if (port >= 0) m.Port = uint8_t(port);
    if (protocolItem >= 0) m.Protocol = machineProtocolOfItem(protocolItem);
    if (baudItem >= 0) m.BaudRate = machineBaudOfItem(baudItem);
    m.Active = active;
    m.Optimize = optimize;
    m.ZSize = typedLengthTruncated(zSize, unitFactor);
    m.XYSpeed = typedLengthTruncated(xySpeed, unitFactor);
    m.ZSpeed = typedLengthTruncated(zSpeed, unitFactor);
    m.SendToFile = sendToFile;
    m.UseNetwork = network;
    m.AutoFeeder = autoFeeder;
    m.ToolChanger = toolChanger;
    m.UseColorForToolChanger = useColor;
    // Brings usage and colour, but still the sizes read by show; the loop then replaces these with
    // the typed ones, so it has to come second.
    m.Tools = tools;
    for (size_t t = 0; t < tools.size(); ++t)
        m.Tools[t].Size = typedLengthTruncated(toolSizes[t], unitFactor);
    // Without the tick DefaultIndex stays as it is. Machine 2 is stored as 3.
    if (useAsDefault) o.DefaultIndex = machine + 1;
    return true;
}

} // namespace settings
