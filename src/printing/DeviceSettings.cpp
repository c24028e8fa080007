/*
 * Builds, reads and changes printer settings records as plain bytes at fixed offsets. Numeric
 * fields go through the small read and write helpers, which check the bounds and store the low
 * byte first; the paper setters ignore failed writes, so a short record just goes without the
 * fields it has no room for. makeDeviceSettings fills a narrow record and leaves its paper to
 * setRecordPaper, while setWidePaper stores the paper in two places of a wide one.
 */
#include "printing/DeviceSettings.h"

#include <algorithm>

#include "core/CodePage.h"

namespace printing {

namespace {

bool fits(const QByteArray& record, int offset, int width) {
    // Widened before the addition, so a large offset cannot overflow int.
    return offset >= 0 && qsizetype(offset) + width <= record.size();
}

} // namespace

std::optional<uint16_t> readUInt16(const QByteArray& record, int offset) {
    if (!fits(record, offset, 2)) return std::nullopt;
    // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended over the other
    // half; bytes 0x34 0x12 give 0x1234.
    return uint16_t(uint8_t(record[offset]) | (uint8_t(record[offset + 1]) << 8));
}

std::optional<int> readInt16(const QByteArray& record, int offset) {
    const auto v = readUInt16(record, offset);
    if (!v) return std::nullopt;
    return int(int16_t(*v));
}

bool writeUInt16(QByteArray& record, int offset, uint16_t value) {
    if (!fits(record, offset, 2)) return false;
    record[offset] = char(value & 0xFF);
    record[offset + 1] = char(value >> 8);
    return true;
}

bool writeUInt32(QByteArray& record, int offset, uint32_t value) {
    if (!fits(record, offset, 4)) return false;
    for (int i = 0; i < 4; ++i)
        record[offset + i] = char((value >> (8 * i)) & 0xFF);
    return true;
}

QByteArray makeDeviceSettings(const QString& deviceName, const platform::PrinterPage& page) {
    QByteArray record(kSettingsRecordSize, '\0');
    // Cutting to 31 bytes leaves at least one zero of the filled record behind the name, where
    // recordDeviceName stops.
    const QByteArray name = core::toCp1252(deviceName).left(narrow::DeviceNameSize - 1);
    // Replaces as many bytes as it inserts; otherwise the later fields would shift.
    record.replace(narrow::DeviceName, name.size(), name);
    writeUInt16(record, narrow::SpecVersion, 0x0401);
    writeUInt16(record, narrow::Size, kSettingsRecordSize);
    writeUInt16(record, narrow::DriverExtra, 0);
    writeUInt32(record, narrow::Fields,
                kFieldOrientation | kFieldPaperSize | kFieldPaperLength | kFieldPaperWidth |
                    kFieldPrintQuality | kFieldYResolution);
    writeUInt16(record, narrow::Orientation, 1);
    writeUInt16(record, narrow::PaperSize, kUserDefinedPaper);
    const QSizeF mm = page.layout.fullRect(QPageLayout::Millimeter).size();
    // Adding 0.5 rounds to the nearest tenth: 25.46 mm becomes 255, not 254.
    setRecordPaper(record, int(mm.width() * 10.0 + 0.5), int(mm.height() * 10.0 + 0.5));
    writeUInt16(record, narrow::Copies, 1);
    const uint16_t dpi = uint16_t(std::clamp(page.resolution, 1, 0x7FFF));
    writeUInt16(record, narrow::PrintQuality, dpi);
    writeUInt16(record, narrow::YResolution, dpi);
    return record;
}

QString recordDeviceName(const QByteArray& record) {
    if (record.size() < narrow::DeviceNameSize) return QString();
    QByteArray name = record.left(narrow::DeviceNameSize);
    const int end = name.indexOf('\0');
    // A name that fills all 32 bytes has no zero and is taken whole.
    if (end >= 0) name.truncate(end);
    return core::fromCp1252(name);
}

QPageSize recordPageSize(const QByteArray& record) {
    const auto width = readInt16(record, narrow::PaperWidth);
    const auto length = readInt16(record, narrow::PaperLength);
    if (!width || !length || *width <= 0 || *length <= 0) return QPageSize();
    // ExactMatch keeps Qt from swapping in a standard size that is merely close; 1016 by 1524
    // stays 101.6 by 152.4 mm.
    return QPageSize(QSizeF(*width / 10.0, *length / 10.0), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

void setRecordPaper(QByteArray& record, int widthTenths, int lengthTenths) {
    // Capped at 0x7FFF because readInt16 would return anything larger as negative, and
    // recordPageSize would then find no paper.
    writeUInt16(record, narrow::PaperLength, uint16_t(std::clamp(lengthTenths, 0, 0x7FFF)));
    writeUInt16(record, narrow::PaperWidth, uint16_t(std::clamp(widthTenths, 0, 0x7FFF)));
    // Both paper flags lie in the low 16 bits, so changing that half keeps the marks already set.
    if (const auto fields = readUInt16(record, narrow::Fields))
        writeUInt16(record, narrow::Fields, uint16_t(*fields | kFieldPaperLength | kFieldPaperWidth));
}

void setWidePaper(QByteArray& record, int widthTenths, int lengthTenths) {
    const uint16_t length = uint16_t(std::clamp(lengthTenths, 0, 0x7FFF));
    const uint16_t width = uint16_t(std::clamp(widthTenths, 0, 0x7FFF));
    writeUInt32(record, wide::Fields, kFieldPaperSize | kFieldPaperLength | kFieldPaperWidth);
    writeUInt16(record, wide::PaperSize, kUserDefinedPaper);
    writeUInt16(record, wide::PaperLength, length);
    writeUInt16(record, wide::PaperWidth, width);
    // Checked as a whole, so a record that ends inside the name does not get part of it.
    if (fits(record, wide::FormName, 2 * wide::FormNameChars)) {
        const QString form = QStringLiteral("User defined");
        // Writing zeros after the 12 characters wipes the rest of a longer earlier name.
        for (int i = 0; i < wide::FormNameChars; ++i)
            writeUInt16(record, wide::FormName + 2 * i, i < form.size() ? form[i].unicode() : 0);
    }
    writeUInt16(record, wide::DriverPaperSize, kUserDefinedPaper);
    writeUInt16(record, wide::DriverPaperFlag, 0);
    writeUInt16(record, wide::DriverPaperLength, length);
    writeUInt16(record, wide::DriverPaperWidth, width);
}

bool wideRecordIsWhole(const QByteArray& record) {
    const auto size = readUInt16(record, wide::Size);
    const auto extra = readUInt16(record, wide::DriverExtra);
    // Sizes of 220 and 1000 need at least 1220 bytes; extra bytes are accepted up to the cap.
    return size && extra && record.size() <= kWideRecordCap && int(*size) + int(*extra) <= record.size();
}

} // namespace printing
