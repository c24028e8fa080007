#pragma once
// Plate files of every version layout, written straight from the format tables
// with the binary writer (not with the program's plate-file writer), so that
// the reader is checked against the tables and not against itself.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "model/QVObject.h"

namespace fixture {

// True when files of that tag (1..34, 35 = current) lack the block or item whose
// "absent for" ranges are given as written in the tables ("1-9,11-20").
bool lacks(const char* ranges, int tag);

// The "absent for" column, transcribed.
namespace gate {
inline const char* const Preview = "1-7";
inline const char* const MatrixColumnsRows = "1-2";
inline const char* const Material = "1-8";
inline const char* const IdealWidth = "1";
inline const char* const Kerning = "1-9,11-13";
inline const char* const PageOffsets = "1-10";
inline const char* const LayoutOptions = "1-12";
inline const char* const PrintedCounter = "1-9,11-18";
inline const char* const PrinterBlock = "1-9,11-20";
inline const char* const TextTable = "1-9,11-21";
inline const char* const JobLock = "1-9,11-22";
inline const char* const PrintLayout = "1-9,11-23";
inline const char* const Background = "1-9,11-24";
inline const char* const PrintOffsets = "1-9,11-26";
inline const char* const Output = "1-9,11-27";
inline const char* const PlateSize = "1-9,11-28";
inline const char* const BorderLine = "1-9,11-30";
inline const char* const DevModeBlob = "1-9,11-34";
inline const char* const Marker = "1-29";
// Record items.
inline const char* const ShortStringLines = "1-11";
inline const char* const FlagByte2 = "1-3";
inline const char* const ToolPath = "1-15";
inline const char* const CirclePosition = "1-9,11-14";
inline const char* const IntSpacing = "1";
inline const char* const PassSettings = "1-3";
inline const char* const Condensing = "1-5";
inline const char* const LayoutCell = "1-6";
inline const char* const FillColor = "1-9,11-16";
inline const char* const ReservedValues = "1-9,11-17";
inline const char* const BarcodeBlock = "1-9,11-18";
inline const char* const UseColors = "1-9,11-19";
inline const char* const PictureList = "1-9,11-22";
inline const char* const SeparatorMode1 = "1-9,11-25";
inline const char* const OptionValues = "1-9,11-25,27";
inline const char* const BarcodeExtras = "1-9,11-25,27-31";
inline const char* const Separators = "1-9,11-25,27-32";
inline const char* const Zint = "1-9,11-25,27-33";
} // namespace gate

// The stored tags in order; tag 35 is "VANOR/QV3.0/BUILD-405".
QString tagText(int tag);

// The option values every fixture record carries.
struct RecordOptions {
    int32_t Machine = 2;
    int32_t OriginX = 5;
    int32_t OriginY = 6;
    int32_t StartX = 700;
    int32_t StartY = 800;
    uint8_t UseStart = 1;
    uint8_t AutoZ = 0;
    uint8_t Vice = 1;
    uint8_t Rotary = 1;
    uint8_t InsideRing = 0;
    uint8_t Buffered = 1;
    uint8_t VertCondensing = 1;
    int32_t RotaryRadius = 3000;
};

// One record of o in the layout of tag (points for kinds 3 and 11 only). The
// bytes that carry nothing (the reserved picture byte, the barcode slot, the
// picture-changed byte) hold noise unless asWritten asks for what the program writes.
QByteArray objectRecord(const TQVObject& o, int tag, const RecordOptions& options = {},
                        bool asWritten = false);

// The objects of the fixture job: defaults, plate, text block, polyline, bitmap.
TQVObject defaultsObject();
TQVObject plateObject();
TQVObject textBlockObject(); // three lines, the second holding "@#"
TQVObject polylineObject();
TQVObject bitmapObject(); // 2 x 2 picture, a 1 x 1 second picture

// An object of any kind with every field away from its default (lines without "@#").
TQVObject sampleObject(uint8_t kind, int seed);

// Values of the fixture header.
struct Header {
    QString StoredName = QStringLiteral("C:\\Jobs\\Fixture.bxf");
    int PreviewSize = 70;
    int32_t Matrix[11] = {11000, 12000, 300, 400, 6, 2, 3, 10, 20, 30, 40};
    int32_t GridX = 250, GridY = 260;
    uint8_t GridOn = 1;
    uint8_t NoFill = 1, Resolution = 3, Relative = 0;
    uint8_t FlagD = 1, ToolSim = 1, LayoutFlag = 0;
    int32_t OriginX = 111, OriginY = 222;
    int16_t MaterialType = 4, MaterialColor = 5;
    uint32_t Colors[5] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F};
    uint8_t MSystem = 2;
    int32_t TextLayout[4] = {7, 2, 1, 6};
    double Wizard[3] = {0.45, 0.25, 1.8};
    uint8_t WizardFlags[2] = {1, 1};
    int32_t WizardValues[4] = {5, 6, 7, 8};
    double WizardMargin = 0.05;
    uint8_t IdealFlag = 2;
    double IdealWidth = 0.875;
    uint8_t Kerning = 1;
    QStringList Information = {QStringLiteral("Kunde"), QStringLiteral("Datum"), QStringLiteral(u"Müller €")};
    uint8_t OffsetsOn = 1;
    QStringList OffsetsX = {QStringLiteral("100"), QStringLiteral("200")};
    QStringList OffsetsY; // empty: reads as one "0"
    int32_t LayoutOptions[2] = {2, 9000};
    int32_t Printed = 42;
    int32_t ValuesJP[7] = {1, 2, 3, 4, 5, 6, 7};
    uint8_t ByteR = 8, ByteQ = 9;
    uint16_t DriverExtra = 5;
    QStringList TextTable = {QStringLiteral("Name:#120;"), QStringLiteral("a"), QStringLiteral("Ort"),
                             QStringLiteral("b")}; // column by column
    int32_t TableRows = 2, TableColumns = 2;
    uint8_t Locked = 1;
    QString Password = QStringLiteral("geheim");
    int32_t PrintLayout[6] = {21000, 29700, 22000, 30000, 150, 160};
    int32_t PrinterBorders[4] = {11, 12, 13, 14};
    int32_t Borders[4] = {500, 600, 700, 800};
    uint8_t Orientation = 3, MultiMatrix = 1, AutoRaster = 0;
    int32_t PerPage[3] = {2, 4, 3};
    QStringList PositionsX = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
    QStringList PositionsY = {QStringLiteral("40")};
    uint8_t BackgroundOn = 1;
    int32_t BackgroundValue = 128;
    QString BackgroundName = QStringLiteral("Hintergrund");
    int32_t PrintOffsets[2] = {15, 25};
    uint8_t Device = 1;
    QString Printer = QStringLiteral("Labeldrucker");
    uint8_t LayoutDatabase = 1;
    int32_t PlateSize[2] = {10000, 5000};
    uint32_t BorderColor = 0x00FF00;
    int32_t BorderWidth = 250;
    QByteArray DevModeBlob = QByteArrayLiteral("abc");
    QByteArray Marker; // 28 bytes 1..28
    Header();
};

// A whole plate file of that tag with the fixture header and objects. tagOverride,
// when given, is stored in place of the tag's text (an empty or unknown tag).
QByteArray plateFile(int tag, const Header& header = Header(), const QString* tagOverride = nullptr);

} // namespace fixture
