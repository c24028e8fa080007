#pragma once
// The barcode settings every object carries: one value per property of the
// barcode control (kept byte for byte through files) and the settings of the
// zint engine.
#include <QString>
#include <cstdint>

namespace model {

// Name, height and style of the barcode's human-readable text.
struct BarcodeFont {
    QString Name = QStringLiteral("Arial");
    int32_t Height = -11; // the control's font height (negative: character height in pixels)
    uint8_t Style = 0;    // bold 1, italic 2, underline 4, strike-out 8

    bool operator==(const BarcodeFont&) const = default;
};

// The control's properties in stored order. 16-bit booleans keep the raw value
// (0 false, -1 true) so that files read back unchanged.
struct BarcodeControlSettings {
    int32_t BarcodeType = 0;
    int32_t HeightSize = 0;
    int32_t StopChar = 0;
    int16_t Klartext = -1;
    int32_t ScalProc = 100;
    int16_t Unnamed = 0; // a value without a property, carried as stored
    int32_t ModulBreite = 0;
    int16_t Leitcode = 0;
    int32_t NumCustChars = 0;
    int16_t EncodeMode = 0;
    int16_t Version = 0;
    int32_t NWRatio = 0;
    int16_t Checksum = 0;
    int32_t StartChar = 0;
    int32_t Skalierung = 100;
    int16_t AutoError = 0;
    QString HeightMM;
    int32_t PDFSize = 0;
    int32_t ErrorLevel = 0;
    QString WidthMM;
    int16_t AutoSize = 0;
    int32_t Zeilen = 0;
    QString PostalCode;
    int32_t Matrix = 0;
    int16_t Tilde = 0;
    int32_t Addon = 0;
    int32_t Codierung = 0;
    QString CountryCode;
    int16_t Symbol = 0;
    QString ServiceCode;
    int16_t SymbolAnzahl = 0;
    int16_t Drehen = 0;
    int16_t HIBC = 0;
    int32_t Mode = 0;
    QString HIBCHersteller;
    int32_t HIBCDateFormat = 0;
    int16_t HIBCVerpackung = 0;
    int16_t ESC = 0;
    double HIBCDate = 0.0; // days since 30 Dec 1899
    int32_t ErrMode = 0;
    int32_t HIBCMenge = 0;
    QString HIBCCharge;
    int16_t ErrParam = 0;
    int16_t RuheZone = -1;
    int32_t Textausrichtung = 0;
    QString Klarfolge;
    int32_t ErrorCorrection = 0;
    int16_t English = 0;
    int16_t Success = 0;
    int16_t FontSize = 8;
    QString HIBCArtikel;
    BarcodeFont Font;
    uint32_t ForeColor = 0x000000;
    uint32_t BackColor = 0xFFFFFF;
    int16_t BorderStyle = 0;
    QString Data;
    int16_t Strichbreitenreduktion = 0;
    QString SecondaryData;
    int32_t CompositeType = 0;
    int16_t PDFModuleHeight = 0;
    int32_t GS1Subtype = 0;

    bool operator==(const BarcodeControlSettings&) const = default;
};

// Settings of the zint engine, in stored order.
struct ZintSettings {
    uint8_t BarcodeType = 0; // ordinal of TZBType
    uint8_t WorkByte = 0;    // scratch; neither stored nor copied
    uint8_t ShowText = 0;
    uint16_t DotHeight = 50;   // plate units per pixel row of the symbol
    uint16_t ModuleWidth = 50; // plate units per pixel column
    uint32_t ForeColor = 0x000000;
    uint32_t BackColor = 0xFFFFFF;
    uint8_t OptionByte = 0;
    QString FontName = QStringLiteral("Arial");
    int32_t TextSize = 100; // plate units
    int32_t Option1 = -1;
    int32_t Option2 = 0;
    int32_t Option3 = 928;

    bool operator==(const ZintSettings&) const = default;
};

} // namespace model
