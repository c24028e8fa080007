/*
 * Translates one machine between its INI section and the members of TMachineConfigBlock. Protocol
 * and port are bytes in memory and texts in the file, and two tables convert them both ways, the
 * table index being the byte. read fills the whole block and replaces unknown texts by usable
 * values, while write stores a part of the keys and leaves out a protocol or port it cannot
 * express.
 */
#include "settings/MachineConfigBlock.h"

#include "core/IniFile.h"

namespace settings {

namespace {
// The order must match TMachineProtocol, since the position is the byte: "GCODE" is at 7. A new
// protocol goes at the end, and write has the count 8 as a number of its own.
const char* const kProtocols[] = {"BXF", "HPGL", "DML2", "VBI", "GGIS", "BXF2", "TESSORUSB", "GCODE"};
const char* const kPorts[] = {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
} // namespace

QString protocolText(uint8_t protocol) {
    return protocol < std::size(kProtocols) ? QString::fromLatin1(kProtocols[protocol]) : QString();
}

// The comparison is exact and case-sensitive, so "bxf" gives -1.
int protocolFromText(const QString& text) {
    for (size_t i = 0; i < std::size(kProtocols); ++i)
        if (text == QLatin1String(kProtocols[i])) return int(i);
    return -1;
}

QString portText(uint8_t port) {
    return port < std::size(kPorts) ? QString::fromLatin1(kPorts[port]) : QString();
}

int portFromText(const QString& text) {
    for (size_t i = 0; i < std::size(kPorts); ++i)
        if (text == QLatin1String(kPorts[i])) return int(i);
    return -1;
}

} // namespace settings

// The reset comes first so that the members passed as defaults below are the initial values and
// not those of a machine read earlier: a section without BAUDRATE gives 9600.
void TMachineConfigBlock::read(const core::IniFile& ini, const QString& s) {
    *this = TMachineConfigBlock{};
    Name = ini.readString(s, QStringLiteral("NAME"), Name);
    Manufactor = ini.readString(s, QStringLiteral("MANUFACTOR"), Manufactor);
    // machines.ini knows only the serial ports.
    int port = settings::portFromText(ini.readString(s, QStringLiteral("PORT"), QStringLiteral("COM1")));
    // "COM3" gives 2. "LPT1" is 4 in the table and an unknown text is -1; both end as 0, which is
    // COM1.
    Port = (port >= 0 && port <= 3) ? uint8_t(port) : 0;
    int protocol =
        settings::protocolFromText(ini.readString(s, QStringLiteral("PROTOCOL"), QStringLiteral("BXF")));
    // An unknown text must not reach the cast, where -1 would become 255; it is read as BXF.
    Protocol = protocol >= 0 ? uint8_t(protocol) : 0;
    BaudRate = ini.readInteger(s, QStringLiteral("BAUDRATE"), BaudRate);
    Active = ini.readBool(s, QStringLiteral("ACTIVE"), Active);
    Optimize = ini.readBool(s, QStringLiteral("OPTIMIZE"), Optimize);
    SendToFile = ini.readBool(s, QStringLiteral("SENDTOFILE"), SendToFile);
    AutoFeeder = ini.readBool(s, QStringLiteral("AUTOFEEDER"), AutoFeeder);
    ToolChanger = ini.readBool(s, QStringLiteral("TOOLCHANGER"), ToolChanger);
    UseNetwork = ini.readBool(s, QStringLiteral("USENETWORK"), UseNetwork);
    UseColorForToolChanger =
        ini.readBool(s, QStringLiteral("USECOLORFORTOOLCHANGER"), UseColorForToolChanger);
    XSize = ini.readInteger(s, QStringLiteral("XSIZE"), XSize);
    YSize = ini.readInteger(s, QStringLiteral("YSIZE"), YSize);
    ZSize = ini.readInteger(s, QStringLiteral("ZSIZE"), ZSize);
    XYSpeed = ini.readInteger(s, QStringLiteral("XYSPEED"), XYSpeed);
    ZSpeed = ini.readInteger(s, QStringLiteral("ZSPEED"), ZSpeed);
    for (int t = 0; t < 8; ++t) {
        // Tools count from 0 in memory and from 1 in the file: Tools[0] is TOOLSIZE1.
        const QString n = QString::number(t + 1);
        Tools[t].Size = ini.readInteger(s, QStringLiteral("TOOLSIZE") + n, 0);
        // Bits other than the three usages are dropped, so 12 is read as 4. A stored 0 stays 0 and
        // does not turn into the default.
        Tools[t].Usage = uint8_t(ini.readInteger(s, QStringLiteral("TOOLUSAGE") + n, ToolUsageNormal) &
                                 (ToolUsageNormal | ToolUsageCutOut | ToolUsageFrame));
        Tools[t].Color = ini.readInteger(s, QStringLiteral("TOOLCOLOR") + n, 0);
    }
}

void TMachineConfigBlock::write(core::IniFile& ini, const QString& s) const {
    // For a higher port nothing is written, and the section keeps the text it had.
    if (Port <= 3) ini.writeString(s, QStringLiteral("PORT"), settings::portText(Port));
    ini.writeInteger(s, QStringLiteral("BAUDRATE"), BaudRate);
    ini.writeInteger(s, QStringLiteral("ZSIZE"), ZSize);
    ini.writeBool(s, QStringLiteral("ACTIVE"), Active);
    ini.writeBool(s, QStringLiteral("OPTIMIZE"), Optimize);
    if (Protocol < 8) ini.writeString(s, QStringLiteral("PROTOCOL"), settings::protocolText(Protocol));
    ini.writeInteger(s, QStringLiteral("XYSPEED"), XYSpeed);
    ini.writeInteger(s, QStringLiteral("ZSPEED"), ZSpeed);
    ini.writeBool(s, QStringLiteral("SENDTOFILE"), SendToFile);
    ini.writeBool(s, QStringLiteral("USENETWORK"), UseNetwork);
    ini.writeBool(s, QStringLiteral("AUTOFEEDER"), AutoFeeder);
    ini.writeBool(s, QStringLiteral("TOOLCHANGER"), ToolChanger);
    ini.writeBool(s, QStringLiteral("USECOLORFORTOOLCHANGER"), UseColorForToolChanger);
    for (int t = 0; t < 8; ++t) {
        const QString n = QString::number(t + 1);
        ini.writeInteger(s, QStringLiteral("TOOLSIZE") + n, Tools[t].Size);
        ini.writeInteger(s, QStringLiteral("TOOLUSAGE") + n, Tools[t].Usage & 7);
        ini.writeInteger(s, QStringLiteral("TOOLCOLOR") + n, Tools[t].Color);
    }
}
