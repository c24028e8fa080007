#pragma once
// The two roads to the cable marker's serial port: short commands through
// the command link (the port is opened, written and closed again), and the
// firmware file through the output spooler's serial spooling.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace platform {
class TSerial;
}

namespace labels {

// The main window's second serial component ("s2"): no port chosen, 9600
// baud, 8N1, no handshake until a command sets them. Made on first use.
platform::TSerial& markerCommandSerial();

constexpr uint32_t kTextFirmwareQuestion = 31045; // "%1" name, "%2" size
constexpr uint32_t kTextFirmwareUnreadable = 31046;
constexpr uint32_t kTextFirmwareCaption = 32505;
constexpr uint32_t kTextOutputEnded = 44;
constexpr uint32_t kTextPortNotOpened = 42800; // "%1" the port

// What the firmware update did.
enum class FirmwareResult { Cancelled, Unreadable, NoPort, Declined, Refused, Started };

// Reads and checks the file, asks, sends "@D" and starts spooling the file.
// Nothing reaches the marker unless the result is Started.
FirmwareResult UpdateFirmware(const QString& path);
// The open dialog first ("*.tpf", "Printer Firmware"); then UpdateFirmware.
FirmwareResult UpdateFirmwareFromDialog();

} // namespace labels

// Opens s2 on the current marker configuration's port and baud, writes the
// command's bytes exactly, closes the port. False when the port did not open
// or took not every byte.
bool SendMarkerCommand(const QByteArray& command);
