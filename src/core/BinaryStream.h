#pragma once
// Little-endian readers and writers for the binary file formats. Reading past
// the end throws BinaryReadError, which a reader's entry turns into a message.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

#include "core/CodePage.h"

namespace core {

class BinaryReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class BinaryReader {
  public:
    // The reader keeps a reference to data: it must outlive the reader.
    explicit BinaryReader(const QByteArray& data) : data_(data.constData()), size_(data.size()) {}
    BinaryReader(const char* data, qsizetype size) : data_(data), size_(size) {}

    qsizetype pos() const { return pos_; }
    qsizetype size() const { return size_; }
    qsizetype remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    void seek(qsizetype pos);
    void skip(qsizetype n);

    int8_t readInt8();
    uint8_t readUInt8();
    int16_t readInt16();
    uint16_t readUInt16();
    int32_t readInt32();
    uint32_t readUInt32();
    double readDouble();
    double readReal48();
    bool readBool8() { return readUInt8() != 0; }
    // Colour value 0x00BBGGRR.
    uint32_t readColor() { return readUInt32(); }
    QByteArray readBytes(qsizetype n);

    // Length byte plus characters in a field of fieldSize bytes (256 for string[255]).
    QByteArray readShortStringBytes(int fieldSize = 256);
    QString readShortString(int fieldSize = 256, CodePage cp = CodePage::Cp1252) {
        return decode8Bit(readShortStringBytes(fieldSize), cp);
    }
    // Int32 count of UTF-16 code units, then the units.
    QString readUnicodeString();

    // Throws unless n more bytes are there; use before allocating by a count read from a file.
    void require(qsizetype n) const;

  private:
    const char* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
};

class BinaryWriter {
  public:
    BinaryWriter() = default;
    explicit BinaryWriter(qsizetype reserve) { data_.reserve(reserve); }

    const QByteArray& data() const { return data_; }
    QByteArray take() { return std::move(data_); }
    // Empties the data but keeps the memory (writers that hand their data on in pieces).
    void clear() { data_.resize(0); }
    qsizetype size() const { return data_.size(); }

    void writeInt8(int8_t v) { data_.append(char(v)); }
    void writeUInt8(uint8_t v) { data_.append(char(v)); }
    void writeInt16(int16_t v) { writeLE(uint16_t(v), 2); }
    void writeUInt16(uint16_t v) { writeLE(v, 2); }
    void writeInt32(int32_t v) { writeLE(uint32_t(v), 4); }
    void writeUInt32(uint32_t v) { writeLE(v, 4); }
    void writeDouble(double v);
    void writeReal48(double v);
    void writeBool8(bool v) { writeUInt8(v ? 1 : 0); }
    void writeColor(uint32_t v) { writeUInt32(v); }
    void writeBytes(const QByteArray& b) { data_.append(b); }
    void writeBytes(const char* p, qsizetype n) { data_.append(p, n); }
    void writeZeros(qsizetype n) { data_.append(n, '\0'); }

    // Cuts to fieldSize-1 characters; the rest of the field is zeros.
    void writeShortStringBytes(const QByteArray& s, int fieldSize = 256);
    void writeShortString(const QString& s, int fieldSize = 256, CodePage cp = CodePage::Cp1252) {
        writeShortStringBytes(encode8Bit(s, cp), fieldSize);
    }
    void writeUnicodeString(const QString& s);

    // Overwrites 4 bytes at an earlier position (counts known only later).
    void patchInt32(qsizetype pos, int32_t v);

  private:
    void writeLE(uint32_t v, int bytes) {
        char b[4];
        for (int i = 0; i < bytes; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        data_.append(b, bytes);
    }
    QByteArray data_;
};

} // namespace core
