#pragma once
// A serial line the program writes to directly (machine programs, machine
// queries), over Qt Serial Port. The Windows port names "COM1" to "COM4" map
// to device paths through a setting (default /dev/ttyS0 to /dev/ttyS3).
//
// Pseudo-terminals have no modem lines: raising or dropping RTS there is
// tolerated and reported as done.
#include <QString>
#include <cstdint>
#include <memory>

class QSerialPort;

namespace platform {

// Device path of "COM1".."COM4" (index 0..3); empty for any other index.
QString serialDevicePath(int index);
// Device path of a port name: "COM1".."COM4" through the setting, any other
// name as it stands.
QString serialDevicePath(const QString& portName);
void setSerialDevicePath(int index, const QString& path);
// Back to /dev/ttyS0 .. /dev/ttyS3.
void resetSerialDevicePaths();

class SerialLine {
  public:
    struct Settings {
        int32_t baudRate = 9600;
        int dataBits = 8;
        char parity = 'N'; // 'N', 'E', 'O'
        int stopBits = 1;
        bool ctsOutputFlow = true; // the machine holds the data back with CTS
    };

    SerialLine();
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens the device for reading and writing, exclusively, with the settings.
    bool open(const QString& devicePath, const Settings& settings);
    bool isOpen() const;
    // Applies the settings to the open line; false when it is not open or they are refused.
    bool apply(const Settings& settings);
    // RTS high or low; false only when the line is not open or a real modem line refused it.
    bool setRts(bool high);
    // Bytes still on their way (ours and the driver's); -1 when the status cannot be read.
    int64_t pendingOutput() const;
    // Queues bytes and hands as many as the driver takes; false when the line failed.
    bool write(const char* data, int64_t size);
    // Reads up to size bytes, waiting up to ms milliseconds for the first; -1 on a line error.
    int64_t read(char* data, int64_t size, int ms);
    // Waits up to ms milliseconds for queued bytes to leave; false on a line error.
    bool waitForWritten(int ms);
    void close();
    QString errorString() const;

  private:
    std::unique_ptr<QSerialPort> port_;
};

} // namespace platform
