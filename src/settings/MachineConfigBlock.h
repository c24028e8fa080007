#pragma once
// One configured engraving machine of machines.ini.
#include <QString>
#include <array>
#include <cstdint>

namespace core {
class IniFile;
}

// Protocol byte of a machine; the options keep it as a byte.
enum class TMachineProtocol : uint8_t {
    BXF = 0,
    HPGL = 1,
    DML2 = 2,
    VBI = 3,
    GGIS = 4,
    BXF2 = 5,
    TESSORUSB = 6,
    GCODE = 7,
};

// Tool usage bits.
enum : uint8_t {
    ToolUsageNormal = 1,
    ToolUsageCutOut = 2,
    ToolUsageFrame = 4,
};

struct TMachineTool {
    int32_t Size = 0; // tool width, 1/100 mm
    uint8_t Usage = ToolUsageNormal;
    int32_t Color = 0; // 0x00BBGGRR

    bool operator==(const TMachineTool&) const = default;
};

using TMachineTools = std::array<TMachineTool, 8>;

class TMachineConfigBlock {
  public:
    QString Name = QStringLiteral("Wq3");
    QString Manufactor = QStringLiteral("Brannick");
    uint8_t Port = 0;     // 0..3 = COM1..COM4
    uint8_t Protocol = 0; // TMachineProtocol
    int32_t BaudRate = 9600;
    bool Active = true;
    bool Optimize = false; // sort by cutter width
    bool SendToFile = false;
    bool AutoFeeder = false;
    bool ToolChanger = false;
    bool UseNetwork = false;
    bool UseColorForToolChanger = false;
    int32_t XSize = 25000; // 1/100 mm
    int32_t YSize = 20000;
    int32_t ZSize = 6000;
    int32_t XYSpeed = 3000;
    int32_t ZSpeed = 3000;
    TMachineTools Tools{};

    // Every key of [MACHINE<n>] with its default.
    void read(const core::IniFile& ini, const QString& section);
    // The keys the program changes; NAME, MANUFACTOR, XSIZE and YSIZE belong to the file.
    void write(core::IniFile& ini, const QString& section) const;

    bool operator==(const TMachineConfigBlock&) const = default;
};

namespace settings {

// "BXF", "HPGL", ... for the eight protocol bytes; empty for others.
QString protocolText(uint8_t protocol);
// Protocol byte of a text, -1 when unknown.
int protocolFromText(const QString& text);
// "COM1".."COM4", "LPT1".."LPT3" for 0..6; empty for others.
QString portText(uint8_t port);
// Port byte of a text, -1 when unknown.
int portFromText(const QString& text);

} // namespace settings
