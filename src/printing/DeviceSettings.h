#pragma once
// The job's printer settings records, kept in the Windows device-settings
// layouts so that jobs move between systems: the narrow record stored as the
// job's printer settings, and the wide record of the label printers. On this
// system the narrow record is made from the printer's current page.
#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/PrinterObject.h"

namespace printing {

// The narrow record: its fixed part, and the room the job keeps for driver bytes.
constexpr int kSettingsRecordSize = 156;
constexpr int kSettingsCapacity = 30156;
// The wide record's length is a 16-bit count in the job file.
constexpr int kWideRecordCap = 0xFFFF;

namespace narrow {
constexpr int DeviceName = 0; // 32 bytes, up to the first zero
constexpr int DeviceNameSize = 32;
constexpr int SpecVersion = 32;
constexpr int Size = 36;
constexpr int DriverExtra = 38;
constexpr int Fields = 40;
constexpr int Orientation = 44;
constexpr int PaperSize = 46;
constexpr int PaperLength = 48; // 1/10 mm
constexpr int PaperWidth = 50;  // 1/10 mm
constexpr int Copies = 54;
constexpr int PrintQuality = 58; // x resolution, dots per inch
constexpr int YResolution = 64;
} // namespace narrow

namespace wide {
constexpr int Size = 68;
constexpr int DriverExtra = 70;
constexpr int Fields = 72;
constexpr int PaperSize = 78;
constexpr int PaperLength = 80;
constexpr int PaperWidth = 82;
constexpr int YResolution = 96;
constexpr int FormName = 102; // 32 UTF-16 characters
constexpr int FormNameChars = 32;
constexpr int DriverPaperSize = 1064;
constexpr int DriverPaperFlag = 1066;
constexpr int DriverPaperLength = 1068;
constexpr int DriverPaperWidth = 1070;
constexpr int LightBarrier = 1308;
} // namespace wide

constexpr uint32_t kFieldOrientation = 0x1;
constexpr uint32_t kFieldPaperSize = 0x2;
constexpr uint32_t kFieldPaperLength = 0x4;
constexpr uint32_t kFieldPaperWidth = 0x8;
constexpr uint32_t kFieldPrintQuality = 0x400;
constexpr uint32_t kFieldYResolution = 0x2000;
constexpr uint16_t kUserDefinedPaper = 256;

// Little-endian fields that exist only where the record is long enough: a
// read outside gives nothing, a write outside changes nothing and says so.
std::optional<int> readInt16(const QByteArray& record, int offset);
std::optional<uint16_t> readUInt16(const QByteArray& record, int offset);
bool writeUInt16(QByteArray& record, int offset, uint16_t value);
bool writeUInt32(QByteArray& record, int offset, uint32_t value);

// The narrow record for a printer's page: device name (cut to 31 bytes),
// record sizes, portrait paper of the page's full size in 1/10 mm, resolution.
QByteArray makeDeviceSettings(const QString& deviceName, const platform::PrinterPage& page);
// The device name a record names (up to the first zero byte); empty for a short record.
QString recordDeviceName(const QByteArray& record);
// The paper a record gives as a page size of its own; invalid when it has none.
QPageSize recordPageSize(const QByteArray& record);
// Sets the paper of a narrow record (1/10 mm, the fields marked valid).
void setRecordPaper(QByteArray& record, int widthTenths, int lengthTenths);
// Gives a wide record a user-defined paper (1/10 mm) where its fields lie inside it.
void setWidePaper(QByteArray& record, int widthTenths, int lengthTenths);
// True when a wide record holds at least what its own sizes claim.
bool wideRecordIsWhole(const QByteArray& record);

} // namespace printing
