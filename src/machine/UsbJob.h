#pragma once
// Machines driven by the outside USB machine program: the engraving program
// is a compact binary record stream saved as a job file in a private folder,
// and the program is told over a local socket which file to run. Each page
// handed over is a complete job that starts with the 25-byte header.
//
// Link frames: a 32-bit little-endian length of what follows, a 32-bit
// identifier (0 find, 10 run, 20 other; replies 1/11 accepted, 2/12 refused),
// and for our frames the 284-byte link record.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/DurableFiles.h"

class QSocketNotifier;

namespace machine {

// The binary job of one hand-off (int32 and int16 little-endian).
class TTessorBinaryFile {
  public:
    void AddDraw(int32_t dx, int32_t dy) { addMove(1, dx, dy); }
    void AddMove(int32_t dx, int32_t dy) { addMove(2, dx, dy); }
    void AddReturnMove(int32_t dx, int32_t dy) { addMove(3, dx, dy); }
    void AddStop() { data_ += char(10); }
    // The delay is written times 10.
    void AddParameters(int32_t feed, int32_t plungeSpeed, int32_t lift, int32_t depth, int32_t delay);
    void AddHeaderFlag(uint8_t flag) { addByte(21, flag); }
    void AddAutoZ(bool on) { addByte(22, on ? 1 : 0); }
    void AddMessage(int16_t number);
    void AddProgress(uint8_t percent) { addByte(52, percent); }
    // Pass number 1 normal, 2 cut-out, 3 frame.
    void AddToolChange(uint8_t pass, int32_t toolWidth);
    void AddPageInfo(int16_t page, int16_t pageCount);
    void AddPassInfo(int16_t pass, int16_t passCount);

    // Opcode 22, 20 and 21: the start of every job.
    void AddHeader(bool autoZ, int32_t feed, int32_t plungeSpeed, int32_t lift, int32_t depth, int32_t delay);

    const QByteArray& data() const { return data_; }

  private:
    void addMove(char opcode, int32_t dx, int32_t dy);
    void addByte(char opcode, uint8_t value);
    void put32(int32_t v);
    void put16(int16_t v);
    QByteArray data_;
};

// The 284-byte link record: the job path as a short string, and at offset
// 280 the sender's id (our process id stands for the window handle).
QByteArray UsbLinkRecord(const QString& path, uint32_t sender);

// The private folder of the job files ("c:\Temp\" of the user, mode 0700).
QString UsbJobFolder();

// Saves data under a name of the time ("hhnnss.tqb", "hhnnss_2.tqb" when
// that is taken) in folder, created new and never replacing a file, whole on
// the disk; the path, or empty when the file could not be written (nothing is
// left; result says why).
QString SaveUsbJobFile(const QByteArray& data, const QString& folder,
                       platform::FileWriteResult* result = nullptr);

// The link to the outside USB machine program.
class UsbMachineLink {
  public:
    UsbMachineLink();
    ~UsbMachineLink();
    UsbMachineLink(const UsbMachineLink&) = delete;
    UsbMachineLink& operator=(const UsbMachineLink&) = delete;

    // SendToUsbMachine: mode 0 finds the program (connects) and sends the
    // record with our id; modes 1 and 2 send it to the program found before.
    // False when no program took the frame.
    bool SendToUsbMachine(int mode, const QByteArray& record);

    bool USBReplyAnswered = false;
    bool USBReplyAccepted = false;

  private:
    bool connectToProgram();
    bool writeAll(const QByteArray& bytes);
    void readReplies();
    void disconnect();
    int socket_ = -1;
    std::unique_ptr<QSocketNotifier> replies_;
    QByteArray pending_;
};

// The server name of the USB machine program, in the user's runtime folder.
QString UsbMachineServerName();
// The link of this run.
UsbMachineLink& usbMachineLink();

// Hands one finished page over: the job file saved, the program told (mode 0
// with the previous record, then mode 1 with the new path). linkRecord keeps
// the record of the last hand-off. False, with a message, when no program
// received it; the job file then stays.
bool HandOffUsbJob(const TTessorBinaryFile& job, QByteArray& linkRecord);

} // namespace machine
