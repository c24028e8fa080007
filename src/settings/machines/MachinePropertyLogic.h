#pragma once
// The rules of the machine properties dialog: one machine of the list with
// its port, protocol, speeds, switches and its eight tools.
#include <QString>
#include <array>
#include <cstdint>

#include "settings/MachineConfigBlock.h"

class TProgramOption;

namespace settings {

// Protocol combo items ("DML2", "HPGL", "BXF", "BXF2", "TESSORUSB", "CNC DIN66025", "GGIS").
inline constexpr int kMachineProtocolItems = 7;
inline constexpr int kGCodeProtocolItem = 5;
// The item of a protocol byte; -1 for one the combo does not offer.
int machineProtocolItem(uint8_t protocol);
uint8_t machineProtocolOfItem(int item);
QString machineProtocolItemText(int item);
// Baud combo items "9600", "19200".
int machineBaudItem(int32_t baud);
int32_t machineBaudOfItem(int item);

// The captions of the set usage bits joined with ","; usage captions in bit order.
QString toolUsageText(uint8_t usage, const std::array<QString, 3>& captions);

class MachinePropertyLogic {
  public:
    // Of the current job: unit factor, number format, unit name.
    double unitFactor = 100.0;
    QString unitFormat = QStringLiteral("0.00");
    QString unitName = QStringLiteral("mm");

    int machine = 0; // list index, from 0
    QString maker, name;
    bool useAsDefault = false;
    bool defaultLocked = false; // the default cannot be unset here
    bool toolChanger = false;
    bool useColor = false;
    int port = 0;         // -1: no item shown, the stored port is kept
    int protocolItem = 0; // -1: no item shown, the stored protocol is kept
    int baudItem = 0;     // -1: no item shown, the stored rate is kept
    bool active = true;
    bool optimize = false;
    QString workArea;
    QString zSize, xySpeed, zSpeed;
    bool sendToFile = false;
    bool network = false;
    bool autoFeeder = false;
    TMachineTools tools{};
    std::array<QString, 8> toolSizes;

    // The fields of machine i of the options; false when there is no such machine.
    bool show(const TProgramOption& options, int i);
    // The tool changer is offered for every protocol but G-code.
    bool toolChangerEnabled() const { return protocolItem != kGCodeProtocolItem; }
    void protocolChanged(int item);
    // The unit of the two speed fields: length unit per second.
    QString speedUnit() const;
    // Port and baud rate count only when the data go over a serial line.
    bool portBoxesEnabled() const { return !sendToFile && !network; }
    // A tool row's usage bits from its three boxes (1, 2, 4).
    void setToolUsage(int row, bool normal, bool cutOut, bool frame);
    // Checks every number first and stores nothing unless all are valid.
    bool ok(TProgramOption& options) const;
};

} // namespace settings
