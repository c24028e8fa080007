/*
 * Reaches the 32-bit engraving fields by index through one table of member pointers, which the
 * accessors and the record's reader and writer share. The record holds six integers, four bytes
 * for flag, padding and start point, then seven integers: 24 + 4 + 28 = 56 bytes.
 */
#include "model/EngraveParameters.h"

#include "core/BinaryStream.h"

namespace {
// An entry's place is both its index and its position in the record, so reordering the table
// changes the file layout.
int32_t TEngraveParameters::*const kFields[TEngraveParameters::kFieldCount] = {
    &TEngraveParameters::ToolWidth,       &TEngraveParameters::Speed,
    &TEngraveParameters::DownSpeed,       &TEngraveParameters::Height,
    &TEngraveParameters::Depth,           &TEngraveParameters::Delay,
    &TEngraveParameters::CutOutPasses,    &TEngraveParameters::MaterialThickness,
    &TEngraveParameters::CutOutHeight,    &TEngraveParameters::CutOutDepth,
    &TEngraveParameters::CutOutDownSpeed, &TEngraveParameters::CutOutDelay,
    &TEngraveParameters::CutOutSpeed};
} // namespace

// An index outside 0 to 12 reads as 0; setField ignores it.
int32_t TEngraveParameters::field(int i) const {
    return (i >= 0 && i < kFieldCount) ? this->*kFields[i] : 0;
}

void TEngraveParameters::setField(int i, int32_t v) {
    if (i >= 0 && i < kFieldCount) this->*kFields[i] = v;
}

void TEngraveParameters::write(core::BinaryWriter& w) const {
    for (int i = 0; i < 6; ++i)
        w.writeInt32(field(i));
    w.writeUInt8(MatrixFlag);
    w.writeUInt8(0); // alignment of the 16-bit start point
    w.writeInt16(StartPoint);
    for (int i = 6; i < kFieldCount; ++i)
        w.writeInt32(field(i));
}

TEngraveParameters TEngraveParameters::read(core::BinaryReader& r) {
    r.require(kRecordSize);
    TEngraveParameters p;
    for (int i = 0; i < 6; ++i)
        p.setField(i, r.readInt32());
    p.MatrixFlag = r.readUInt8();
    r.skip(1);
    p.StartPoint = r.readInt16();
    for (int i = 6; i < kFieldCount; ++i)
        p.setField(i, r.readInt32());
    return p;
}
