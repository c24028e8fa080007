/*
 * Checks the conversion between UTF-16 text and the 8-bit code pages 1252 and 1250, in both
 * directions, and the test for valid UTF-8. Decoding gives each byte a character of its own, so
 * encoding can restore it; the reverse can lose characters, which then become question marks.
 */
#include <gtest/gtest.h>

#include "core/CodePage.h"

using core::CodePage;

TEST(CodePage, DecodesTheUpperHalf) {
    // 0x81 has no character assigned in code page 1252 and is carried as U+0081.
    struct {
        uint8_t byte;
        CodePage cp;
        char16_t ch;
    } cases[] = {
        {0x80, CodePage::Cp1252, 0x20AC}, {0x9F, CodePage::Cp1252, 0x0178}, {0xE4, CodePage::Cp1252, 0x00E4},
        {0xDF, CodePage::Cp1252, 0x00DF}, {0x81, CodePage::Cp1252, 0x0081}, {0xB4, CodePage::Cp1252, 0x00B4},
        {0xA3, CodePage::Cp1250, 0x0141}, {0xB3, CodePage::Cp1250, 0x0142}, {0x8C, CodePage::Cp1250, 0x015A},
        {0xEA, CodePage::Cp1250, 0x0119}, {0xFF, CodePage::Cp1250, 0x02D9}, {0x41, CodePage::Cp1250, u'A'},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(core::decode8BitChar(c.byte, c.cp), c.ch);
        // Where char is signed, 0xE4 would come back as -28, hence the cast.
        EXPECT_EQ(uint8_t(core::encode8BitChar(c.ch, c.cp)), c.byte);
    }
}

TEST(CodePage, EveryByteRoundTrips) {
    for (CodePage cp : {CodePage::Cp1252, CodePage::Cp1250}) {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        EXPECT_EQ(core::encode8Bit(core::decode8Bit(all, cp), cp), all);
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(core::toCp1252(QStringLiteral("a\u0142b")), QByteArray("a?b")); // ł is not in 1252
    EXPECT_EQ(core::toCp1250(QStringLiteral("\u00E0")), QByteArray("?"));     // à is not in 1250
    // U+1F600 takes two UTF-16 units, yet gives a single question mark.
    EXPECT_EQ(core::toCp1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")),
              QByteArray("x?y")); // one ? per character
    EXPECT_EQ(core::toCp1252(QStringLiteral("Grüße €")), QByteArray("Gr\xFC\xDF"
                                                                    "e \x80"));
}

TEST(CodePage, Utf8Validation) {
    EXPECT_TRUE(core::isValidUtf8("plain"));
    EXPECT_TRUE(core::isValidUtf8("Gr\xC3\xBC\xC3\x9F"
                                  "e"));
    // 0xFC cannot begin a UTF-8 sequence. The literal is split so that e is not read as part of
    // the hex escape.
    EXPECT_FALSE(core::isValidUtf8("Gr\xFC\xDF"
                                   "e"));            // 1252 bytes
    EXPECT_FALSE(core::isValidUtf8("\xC0\x80"));     // overlong
    EXPECT_FALSE(core::isValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(core::isValidUtf8("\xE2\x82"));     // cut short
}
