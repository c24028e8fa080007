/*
 * Checks the byte layout BinaryWriter produces and that BinaryReader takes the values back
 * unchanged. The bytes carry no type marks, so reads must follow the order and field sizes of the
 * writes. Short or damaged input must stay within its field or end in BinaryReadError.
 */
#include <gtest/gtest.h>

#include "core/BinaryStream.h"

using core::BinaryReader;
using core::BinaryReadError;
using core::BinaryWriter;

TEST(BinaryStream, WritesLittleEndianLayout) {
    BinaryWriter w;
    w.writeInt8(-1);
    w.writeInt16(0x1234);
    w.writeInt32(-2);
    w.writeUInt16(0xBEEF);
    // A Real48 takes six bytes with the exponent first: 1.0 is stored as exponent byte 0x81 and a
    // zero mantissa.
    w.writeReal48(1.0);
    w.writeColor(0x000000FF);
    const QByteArray expected = QByteArray::fromHex("ff"
                                                    "3412"
                                                    "feffffff"
                                                    "efbe"
                                                    "810000000000"
                                                    "ff000000");
    EXPECT_EQ(w.data().toHex(), expected.toHex());
}

TEST(BinaryStream, RoundTripsEveryType) {
    BinaryWriter w;
    w.writeInt8(-7);
    w.writeUInt8(200);
    w.writeInt16(-30000);
    w.writeUInt16(60000);
    w.writeInt32(-2000000000);
    w.writeUInt32(4000000000u);
    w.writeReal48(-12.25);
    w.writeDouble(3.14159);
    w.writeShortString(QStringLiteral("Größe"));
    w.writeUnicodeString(QStringLiteral("שלום Ω"));
    BinaryReader r(w.data());
    EXPECT_EQ(r.readInt8(), -7);
    EXPECT_EQ(r.readUInt8(), 200);
    EXPECT_EQ(r.readInt16(), -30000);
    EXPECT_EQ(r.readUInt16(), 60000);
    EXPECT_EQ(r.readInt32(), -2000000000);
    EXPECT_EQ(r.readUInt32(), 4000000000u);
    EXPECT_EQ(r.readReal48(), -12.25);
    EXPECT_EQ(r.readDouble(), 3.14159);
    EXPECT_EQ(r.readShortString(), QStringLiteral("Größe"));
    EXPECT_EQ(r.readUnicodeString(), QStringLiteral("שלום Ω"));
    EXPECT_TRUE(r.atEnd());
}

TEST(BinaryStream, ShortStringFillsItsFieldWithZeros) {
    BinaryWriter w;
    w.writeShortString(QStringLiteral("AB"), 8);
    // The length byte, two letters and five zeros make up the eight bytes. The literal is split
    // because \x02AB would be read as one hex escape.
    EXPECT_EQ(w.data(), QByteArray("\x02"
                                   "AB\0\0\0\0\0",
                                   8));
    // 300 characters are cut to 255, the largest count a length byte can hold; with that byte the
    // default field is 256 bytes.
    BinaryWriter longer;
    longer.writeShortString(QString(300, u'x'));
    EXPECT_EQ(longer.size(), 256);
    EXPECT_EQ(uint8_t(longer.data()[0]), 255);
}

TEST(BinaryStream, DamagedLengthStaysInsideItsField) {
    QByteArray field(8, 'z');
    field[0] = char(200); // claims more than the field holds
    field.append("after");
    BinaryReader r(field);
    // The claimed 200 is limited to the seven bytes behind the length byte, and the reader moves
    // on by the full eight, so the next read starts at "after".
    EXPECT_EQ(r.readShortStringBytes(8), QByteArray("zzzzzzz"));
    EXPECT_EQ(r.readBytes(5), QByteArray("after"));
}

TEST(BinaryStream, ReadingPastTheEndThrows) {
    // The short string's length byte is 1, which the two bytes left would satisfy, so its throw
    // shows that the reader asks for the whole default field.
    const QByteArray three("\x01\x02\x03", 3);
    struct {
        const char* what;
        std::function<void(BinaryReader&)> read;
    } cases[] = {
        {"int32", [](BinaryReader& r) { r.readInt32(); }},
        {"real48", [](BinaryReader& r) { r.readReal48(); }},
        {"short string", [](BinaryReader& r) { r.readShortString(); }},
        {"bytes", [](BinaryReader& r) { r.readBytes(4); }},
        {"skip", [](BinaryReader& r) { r.skip(4); }},
        {"unicode length", [](BinaryReader& r) { r.readUnicodeString(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        BinaryReader r(three);
        EXPECT_THROW(c.read(r), BinaryReadError);
    }
}

TEST(BinaryStream, UnicodeStringWithHugeOrNegativeCountThrowsBeforeAllocating) {
    // EXPECT_THROW accepts only BinaryReadError, so a failed allocation would not pass. A single
    // 16-bit value follows the count, far less than 0x7FFFFFFF asks for.
    for (int32_t n : {-1, 0x7FFFFFFF}) {
        BinaryWriter w;
        w.writeInt32(n);
        w.writeUInt16('a');
        BinaryReader r(w.data());
        EXPECT_THROW(r.readUnicodeString(), BinaryReadError) << n;
    }
}

TEST(BinaryStream, PatchOverwritesAnEarlierCount) {
    BinaryWriter w;
    w.writeInt32(0);
    w.writeInt16(5);
    w.patchInt32(0, 0x01020304);
    EXPECT_EQ(w.data().toHex(), QByteArray("040302010500"));
}
