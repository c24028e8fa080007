#pragma once
// Delivery of a written program: byte by byte to the machine's serial port
// with its fixed line settings and flow control, or copied to a file.
#include <QString>
#include <cstdint>

namespace machine {

// Sends the file to the serial port (port option 0..3 = COM1..COM4; 4..6 name
// no serial port). For the own engraver language RTS is held high for 500 ms
// before the data. Cancelling in the progress window sends ";" and stops.
// True when every byte was handed to the port; a port failure or a cancel
// clears OutputContinue and gives false.
bool SendFileToSerialPort(const QString& fileName, uint8_t port, uint8_t protocol);

// What the sends since the last clear delivered ("… bytes sent to COM1
// (/dev/ttyS0)", "… bytes written to …/plate.nc"); empty when nothing was
// sent to a port or written to a file. Every machine output
// clears it when it starts.
QString deliveryNote();
void clearDeliveryNote();
// Adds bytes handed to port (0..3 = COM1..COM4) at device to the note.
void noteDelivery(int64_t bytes, uint8_t port, const QString& device);

constexpr uint32_t kTextBytesSent = 50001;
constexpr uint32_t kTextBytesWritten = 56600;        // a send to file
constexpr uint32_t kTextBytesWrittenToFiles = 56601; // a send to file of several pages
constexpr uint32_t kTextPortRefused = 50002;
constexpr uint32_t kTextNoSerialPort = 50003;
constexpr uint32_t kTextSendToFileCaption = 25516;

// Copies source to target (with useNetwork, to the laser spool file of this
// run instead). False, with a message, when nothing or not all was copied.
bool CopyFileToTarget(const QString& source, const QString& target, bool useNetwork);

// Waits n milliseconds, letting window messages run; returns the milliseconds
// that passed (16-bit). Measured on a monotonic clock, so midnight does not matter.
uint16_t Delay(uint16_t milliseconds);
// Milliseconds since midnight of the current time.
int32_t MillisecondOfDay();

// The name of page n (1-based) of a send-to-file output: the chosen name for
// page 1; later pages replace ".plt" and what follows by the page counter
// (counter = n - 1) and ".plt".
QString PageTargetName(const QString& chosen, int32_t page);

} // namespace machine
