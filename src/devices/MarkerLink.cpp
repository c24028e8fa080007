/*
 * Reaches the marker over its serial port in two ways. SendMarkerCommand takes port and speed from
 * the marker's current data, opens the shared command port, writes the bytes and closes it again.
 * UpdateFirmware runs its checks in order: file, port, busy spooler, the user's consent, then the
 * "@D" command, and last the spooler, which carries the file's bytes. A step that fails ends the
 * update with a result code, so later steps may rely on the earlier ones.
 */
#include "devices/MarkerLink.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "devices/Globals.h"
#include "devices/Marker.h"
#include "devices/Spooler.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "platform/NamedFiles.h"

namespace labels {

namespace {

struct BaudEntry {
    const char* text;
    platform::TBaudrate rate;
};
// SendMarkerCommand compares the marker's stored speed text with the first column exactly; a text
// not listed here leaves the rate the port had before.
const BaudEntry kBauds[] = {
    {"9600", platform::TBaudrate::br_009600},   {"19200", platform::TBaudrate::br_019200},
    {"38400", platform::TBaudrate::br_038400},  {"57600", platform::TBaudrate::br_057600},
    {"115200", platform::TBaudrate::br_115200},
};

// Port numbers count from 0, so 0 to 3 are COM1 to COM4 and the network follows them.
constexpr int kNetworkPort = 4;

QString portName(int port) {
    return port == kNetworkPort ? QStringLiteral("NETWORK") : QStringLiteral("COM%1").arg(port + 1);
}

} // namespace

platform::TSerial& markerCommandSerial() {
    // Lives for the whole run, as the window's component does.
    static platform::TSerial* s2 = [] {
        // Built once by the static's initialiser and never deleted, so the reference stays valid
        // and settings carry over from one command to the next.
        auto* s = new platform::TSerial;
        s->Baudrate = platform::TBaudrate::br_009600;
        s->DataBits = platform::TDataBits::db_8;
        s->StopBits = platform::TStopBits::sb_1;
        s->SetParityBit(platform::TParityBit::none);
        return s;
    }();
    return *s2;
}

FirmwareResult UpdateFirmware(const QString& path) {
    if (!MarkerDevice || !Spooler) return FirmwareResult::Cancelled;
    const QString caption = GetLanguageText(kTextFirmwareCaption);
    // The whole file is read and checked before the marker hears of it.
    const QByteArray bytes =
        platform::readNamedFile(path, platform::limits::kPrintFile).value_or(QByteArray());
    // A failed read was turned into an empty array above, so an empty file and an unreadable one
    // both end here.
    if (bytes.isEmpty()) {
        platform::showMessage(GetLanguageText(kTextFirmwareUnreadable).arg(QFileInfo(path).fileName()),
                              caption, platform::PromptIcon::Error);
        return FirmwareResult::Unreadable;
    }
    const int port = MarkerDevice->Data().Port;
    if (port > 3) {
        platform::showMessage(GetLanguageText(kTextPortNotOpened).arg(portName(port)), caption,
                              platform::PromptIcon::Error);
        return FirmwareResult::NoPort;
    }
    // Comes before the question and before "@D", so a refusal leaves the marker untouched.
    if (Spooler->RefuseWhileSpooling()) return FirmwareResult::Refused;
    const QString question =
        GetLanguageText(kTextFirmwareQuestion).arg(QFileInfo(path).fileName()).arg(bytes.size());
    if (platform::prompts().message(question, caption, platform::PromptIcon::Question,
                                    platform::PromptButtons::YesNo) != platform::PromptResult::Yes)
        return FirmwareResult::Declined;
    // The port is closed again when this returns, which frees it for the spooler below.
    if (!SendMarkerCommand(QByteArrayLiteral("@D"))) {
        const QString device = platform::serialDevicePath(port);
        const QString name =
            device.isEmpty() ? portName(port) : QStringLiteral("%1 (%2)").arg(portName(port), device);
        platform::showMessage(GetLanguageText(kTextPortNotOpened).arg(name), caption,
                              platform::PromptIcon::Error);
        return FirmwareResult::NoPort;
    }
    Spooler->Clear();
    Spooler->AddString(bytes);
    Spooler->KeepOpen = false;
    // The caption is captured by value because the spooler may call this after the function has
    // returned.
    Spooler->Finished = [caption] {
        platform::showMessage(GetLanguageText(kTextOutputEnded), caption, platform::PromptIcon::Information);
    };
    // The spooler reports a port that does not open itself.
    if (!Spooler->StartSerialSpool()) return FirmwareResult::NoPort;
    return FirmwareResult::Started;
}

FirmwareResult UpdateFirmwareFromDialog() {
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Open;
    choice.filters = platform::fileFilterList(QStringLiteral("*.tpf|*.tpf"));
    choice.proposedName = QStringLiteral("Printer Firmware");
    const QString path = platform::prompts().chooseFile(choice).path;
    if (path.isEmpty()) return FirmwareResult::Cancelled;
    return UpdateFirmware(path);
}

} // namespace labels

bool SendMarkerCommand(const QByteArray& command) {
    if (!MarkerDevice) return false;
    platform::TSerial& s2 = labels::markerCommandSerial();
    const TMarkerData& d = MarkerDevice->Data();
    // "NETWORK" leaves the component's port as it is.
    if (d.Port <= 3) s2.SetCOMPort(d.Port + 1);
    for (const labels::BaudEntry& b : labels::kBauds)
        if (d.PortSet == QLatin1String(b.text)) s2.Baudrate = b.rate;
    s2.StopBits = platform::TStopBits::sb_1;
    s2.SetParityBit(platform::TParityBit::none);
    s2.DataBits = platform::TDataBits::db_8;
    s2.HandshakeRtsCts = false;
    s2.SetActive(true);
    if (!s2.Active()) return false;
    // The result is kept until the port is closed, so a short write releases the port as well.
    const bool all = s2.SendString(command) == command.size();
    s2.SetActive(false);
    return all;
}
