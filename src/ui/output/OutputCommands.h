#pragma once
// What the main window's output commands do beyond opening a window: sending
// to the default or a chosen machine, printing whatever the job's device,
// the send layout, raw file transfer and the laser-pointer functions. Each
// reaches its device through a route, so a test can record where it went.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace machine {
struct MachineQueryReply;
}

namespace ui {

struct OutputRoutes {
    std::function<bool()> print;        // the dispatcher's printer branch
    std::function<void()> outputDialog; // the output dialog; the main window installs it
    std::function<bool()> engrave;      // the engraving machine, the active machine
    std::function<bool()> engraveLaser; // the engraving laser
    std::function<void()> sortByCutterWidth;
    std::function<bool(char code, machine::MachineQueryReply& reply)> queryMachine;
    std::function<bool(int32_t& x, int32_t& y)> readLaserPointer;
    std::function<bool()> printRaw; // the spooler's buffer to the job's printer
    // The plate proof print and the job information sheet; their menu items
    // stay hidden while these are unset.
    std::function<void()> proofPrint;
    std::function<void()> jobInfoSheet;
};
OutputRoutes& outputRoutes();
// The real routes again (the output dialog and the two prints unset).
void resetOutputRoutes();

// What the commands need of the main window afterwards.
class OutputCommandHost {
  public:
    virtual ~OutputCommandHost() = default;
    virtual void repaintSurface() {}
    virtual void updatePlateInfo() {}
    // After a machine output: the window enabled again, the normal cursor,
    // the send progress window closed.
    virtual void machineOutputEnded() {}
};

// The layout types of sending mirrored or turned.
enum class SendLayout : uint8_t { Normal = 0, MirrorX = 1, MirrorY = 2, TurnLeft = 3, TurnRight = 5 };

constexpr uint32_t kTextMeasuredSizeZero = 42560;
constexpr uint32_t kTextNothingToScale = 42561;
constexpr uint32_t kTextFileNotRead = 42562;
constexpr uint32_t kTextPrintPreviewMenu = 42563;
constexpr uint32_t kTextErrorCaption = 42402;
constexpr uint32_t kTextNoObjectsSelected = 56450;
constexpr uint32_t kTextMeasureSizeCaption = 56451;
constexpr uint32_t kTextFirstCorner = 56452; // the second corner follows

// "Senden" and F9: the default machine for a job meant for the engraver,
// the output dialog for every other device.
void Senden1Click(OutputCommandHost& host);
// A machine of the machine submenu (number from 1); the default machine is active again afterwards.
void SendToMachine(OutputCommandHost& host, int machine);
// "Drucken": the job on its printer, even when it is meant for a machine.
bool PrintJobOnPrinter();
void SetSendLayout(SendLayout layout);
// "Datei übertragen": the file's bytes unchanged through the spooler as one
// raw document to the job's printer; refused while a serial spool runs.
bool SendFileToPrinter(const QString& path);

// The laser-pointer functions; each refreshes the plate information at its end.
void ReadLaserDotPosition(OutputCommandHost& host);
void ReadLaserPointerObjSize(OutputCommandHost& host);
void ReadLaserPointerPageSize(OutputCommandHost& host);
void MachineLaserPointerToggle();

} // namespace ui
