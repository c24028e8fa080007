/*
 * Turns bytes into numbers and strings and back, building integers byte by byte so that the host's
 * byte order and alignment do not matter. Reads check the remaining size through require before
 * they touch the data, then move pos_ past what they took. The write methods append, except
 * patchInt32, which goes back to fill in a value.
 */
#include "core/BinaryStream.h"

#include <cstring>

#include "core/Real48.h"

namespace core {

// Comparing n with what is left, instead of adding it to pos_, cannot overflow for a huge n. With
// size 10 and position 8, 2 passes and 3 throws.
void BinaryReader::require(qsizetype n) const {
    if (n < 0 || n > size_ - pos_)
        throw BinaryReadError(QStringLiteral("unexpected end of data at offset %1 (need %2 bytes, %3 left)")
                                  .arg(pos_)
                                  .arg(n)
                                  .arg(size_ - pos_)
                                  .toStdString());
}

void BinaryReader::seek(qsizetype pos) {
    if (pos < 0 || pos > size_) throw BinaryReadError("seek outside the data");
    pos_ = pos;
}

void BinaryReader::skip(qsizetype n) {
    require(n);
    pos_ += n;
}

uint8_t BinaryReader::readUInt8() {
    require(1);
    return uint8_t(data_[pos_++]);
}

int8_t BinaryReader::readInt8() {
    return int8_t(readUInt8());
}

uint16_t BinaryReader::readUInt16() {
    require(2);
    const auto* p = reinterpret_cast<const uint8_t*>(data_ + pos_);
    pos_ += 2;
    return uint16_t(p[0] | (p[1] << 8));
}

int16_t BinaryReader::readInt16() {
    return int16_t(readUInt16());
}

uint32_t BinaryReader::readUInt32() {
    require(4);
    const auto* p = reinterpret_cast<const uint8_t*>(data_ + pos_);
    pos_ += 4;
    // Each byte is widened before its shift: as an int, a top byte of 0x80 or more would reach the
    // sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int32_t BinaryReader::readInt32() {
    return int32_t(readUInt32());
}

double BinaryReader::readDouble() {
    require(8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(uint8_t(data_[pos_ + i])) << (8 * i);
    pos_ += 8;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

double BinaryReader::readReal48() {
    require(6);
    double v = decodeReal48(reinterpret_cast<const uint8_t*>(data_ + pos_));
    pos_ += 6;
    return v;
}

QByteArray BinaryReader::readBytes(qsizetype n) {
    require(n);
    QByteArray b(data_ + pos_, n);
    pos_ += n;
    return b;
}

QByteArray BinaryReader::readShortStringBytes(int fieldSize) {
    // The whole field must be present, since the position moves by fieldSize whatever the length
    // byte says: a field of 4 with length 9 gives 3 characters and moves by 4.
    require(fieldSize);
    int len = uint8_t(data_[pos_]);
    if (len > fieldSize - 1) len = fieldSize - 1; // a damaged length never reads past its field
    QByteArray s(data_ + pos_ + 1, len);
    pos_ += fieldSize;
    return s;
}

QString BinaryReader::readUnicodeString() {
    int32_t len = readInt32();
    if (len < 0) throw BinaryReadError("negative string length");
    // Checked before allocating, so a damaged count cannot claim gigabytes. If this throws, the
    // position is already past the count.
    require(qsizetype(len) * 2);
    QString s(len, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const uint8_t*>(data_ + pos_);
    for (int32_t i = 0; i < len; ++i)
        s[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    pos_ += qsizetype(len) * 2;
    return s;
}

void BinaryWriter::writeDouble(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    writeLE(uint32_t(bits & 0xFFFFFFFFu), 4);
    writeLE(uint32_t(bits >> 32), 4);
}

void BinaryWriter::writeReal48(double v) {
    Real48Bytes b = encodeReal48(v);
    data_.append(reinterpret_cast<const char*>(b.data()), 6);
}

void BinaryWriter::writeShortStringBytes(const QByteArray& s, int fieldSize) {
    // In a field of 4, "abcde" becomes 3 and "abc"; "ab" becomes 2, "ab" and one zero.
    int len = int(std::min<qsizetype>(s.size(), fieldSize - 1));
    writeUInt8(uint8_t(len));
    data_.append(s.constData(), len);
    writeZeros(fieldSize - 1 - len);
}

void BinaryWriter::writeUnicodeString(const QString& s) {
    writeInt32(int32_t(s.size()));
    for (QChar c : s)
        writeUInt16(c.unicode());
}

// The four bytes must have been written already, as nothing is appended here.
void BinaryWriter::patchInt32(qsizetype pos, int32_t v) {
    for (int i = 0; i < 4; ++i)
        data_[pos + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
}

} // namespace core
