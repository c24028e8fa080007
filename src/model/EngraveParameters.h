#pragma once
// Engraving parameters of a plate, an object or a named set, and the laser
// parameters of a job or a named set. Data only; the INI operations live with
// the program options.
#include <QString>
#include <cstdint>

namespace core {
class BinaryReader;
class BinaryWriter;
} // namespace core

struct TEngraveParameters {
    int32_t ToolWidth = 100;  // 1/100 mm
    int32_t Speed = 1500;     // feed speed
    int32_t DownSpeed = 1500; // plunge speed
    int32_t Height = 200;     // lift height, 1/100 mm
    int32_t Depth = 50;       // engraving depth, 1/100 mm
    int32_t Delay = 0;
    uint8_t MatrixFlag = 0; // set on the plate while it is output as a matrix
    int16_t StartPoint = 0;
    int32_t CutOutPasses = 2; // BNUMGRAV
    int32_t MaterialThickness = 100;
    int32_t CutOutHeight = 300;
    int32_t CutOutDepth = 100; // per pass
    int32_t CutOutDownSpeed = 1500;
    int32_t CutOutDelay = 0;
    int32_t CutOutSpeed = 800;

    static constexpr int kRecordSize = 56;
    static constexpr int kFieldCount = 13;

    // The thirteen 32-bit fields in record order (bit i of the selection's
    // parameter mask is field i).
    int32_t field(int i) const;
    void setField(int i, int32_t v);

    // Equal when the thirteen 32-bit fields are equal; matrix flag and start point do not count.
    bool operator==(const TEngraveParameters& o) const {
        return ToolWidth == o.ToolWidth && Speed == o.Speed && DownSpeed == o.DownSpeed &&
               Height == o.Height && Depth == o.Depth && Delay == o.Delay && CutOutPasses == o.CutOutPasses &&
               MaterialThickness == o.MaterialThickness && CutOutHeight == o.CutOutHeight &&
               CutOutDepth == o.CutOutDepth && CutOutDownSpeed == o.CutOutDownSpeed &&
               CutOutDelay == o.CutOutDelay && CutOutSpeed == o.CutOutSpeed;
    }
    bool operator!=(const TEngraveParameters& o) const { return !(*this == o); }

    // The 56-byte record as stored in files (packed with Windows alignment).
    void write(core::BinaryWriter& w) const;
    static TEngraveParameters read(core::BinaryReader& r);
};

struct TLaserParamSet {
    QString Name = QStringLiteral("NONAME"); // up to 255 characters
    uint8_t ColorMode = 1;
    uint8_t StampSlope = 10; // STEMPELSTEIGUNG
    uint8_t RasterDpi = 1;   // resolution code
    int32_t MaxVectorSpeed = 100;
    int32_t MaxRasterSpeed = 200;
    int32_t RasterPower = 20; // percent
    int32_t RasterSpeed = 80; // cm/s
    int32_t VectorPower = 20; // percent
    int32_t VectorSpeed = 40; // mm/s
    int32_t VectorFreq = 8;
    int32_t RasterFreq = 8;
    int32_t Repeats = 1;         // number of passes
    int32_t RasterFocusCorr = 0; // 1/100 mm
    int32_t VectorFocusCorr = 0; // 1/100 mm
    bool DoRaster = false;
    bool DoVector = false;
    bool DoFocus = false;
    uint16_t Copies = 1;
    uint8_t PowerCorr = 0; // percent
    int32_t SpoolSize = 10000000;

    bool operator==(const TLaserParamSet& o) const = default;
};
