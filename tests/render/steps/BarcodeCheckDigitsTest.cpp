/*
 * Checks the check digit and check value arithmetic against fixed results. The modulo 10 and EAN
 * functions get plain digit strings. The Code 128 tests depend on the shipped table file: one
 * proves that each value from 0 to 105 is listed and found again from its character, the other
 * builds checksums on those values.
 */
#include <gtest/gtest.h>

#include "core/IniFile.h"
#include "render/steps/BarcodeCheckDigits.h"

namespace {

TEST(Mod10CheckDigitTest, WeightsFromTheRight) {
    struct Case {
        const char* digits;
        int check;
    };
    // GS1 modulo 10: the rightmost digit weighs 3, so a leading 0 changes nothing.
    const Case cases[] = {{"1234567", 0}, {"123456", 5}, {"0123456", 5},
                          {"1234", 8},    {"", 0},       {"1540014128876", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(Mod10CheckDigit(QString::fromLatin1(c.digits)), c.check) << c.digits;
    // A letter or a blank among the digits gives nullopt, which keeps a refusal apart from a real
    // check digit 0.
    EXPECT_EQ(Mod10CheckDigit(QStringLiteral("12a4")), std::nullopt);
    EXPECT_EQ(Mod10CheckDigit(QStringLiteral("12 4")), std::nullopt);
}

TEST(EanCheckDigitTest, FirstTwelveDigits) {
    EXPECT_EQ(EanCheckDigit(QStringLiteral("400638133393")), 1);  // weighted sum 89
    EXPECT_EQ(EanCheckDigit(QStringLiteral("555555000000")), 0);  // weighted sum 60
    EXPECT_EQ(EanCheckDigit(QStringLiteral("4006381333931")), 1); // the thirteenth is not read
}

TEST(Code128Test, ShippedTableCoversEveryValue) {
    const core::IniFile table(render::code128TablePath(), core::IniEncoding::Utf8);
    ASSERT_TRUE(table.sectionExists(QStringLiteral("CODE128")));
    for (int v = 0; v < 106; ++v) {
        const QString c = core::unquoteAcute(table.readString(QStringLiteral("CODE128"), QString::number(v)));
        ASSERT_EQ(c.size(), 1) << v;
        EXPECT_EQ(Code128Value(c), v) << v;
    }
    EXPECT_EQ(Code128Value(QStringLiteral(" ")), 0);
    EXPECT_EQ(Code128Value(QStringLiteral("A")), 33);
    // Zero is also the answer for a character without a usable value, so callers cannot tell it
    // from the blank.
    EXPECT_EQ(Code128Value(QStringLiteral("Î")), 0); // the stop character, key 106
    EXPECT_EQ(Code128Value(QStringLiteral("€")), 0); // not listed
}

TEST(Code128Test, ChecksumWithAndWithoutStartCharacter) {
    const QString startB = QStringLiteral("Ì"); // value 104
    EXPECT_EQ(Code128Value(startB), 104);
    // The start character and the first data character both weigh 1: 205 % 103 = 102, against 101
    // without the start character.
    EXPECT_EQ(Code128Checksum(startB + QStringLiteral("AB")), (104 + 1 * 33 + 2 * 34) % 103);
    EXPECT_EQ(Code128Checksum(QStringLiteral("AB")), (1 * 33 + 2 * 34) % 103);
    EXPECT_EQ(Code128Checksum(QString()), 0);
}

} // namespace
