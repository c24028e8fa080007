/*
 * Wraps the raw character writers of HPGL and G-code into byte arrays: a local buffer is filled
 * and kept up to the returned end. The G-code line number travels by reference, so lines must be
 * appended in file order.
 */
#include "machine/HpglGCode.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "machine/CommandWriter.h"

namespace machine {

QByteArray hpglParameters(const TEngraveParameters& p) {
    QByteArray out("AS");
    appendNumber(out, p.Speed);
    out += ";VS";
    appendNumber(out, p.DownSpeed);
    out += ";ZO";
    appendNumber(out, p.Depth);
    out += ';';
    return out;
}

void appendHpglPoint(QByteArray& out, bool penDown, int32_t x, int32_t y) {
    char text[32];
    out.append(text, putHpglPoint(text, penDown, x, y) - text);
}

namespace {
constexpr std::array<uint32_t, 100> makeDotPairs() {
    std::array<uint32_t, 100> pairs{};
    for (int i = 0; i < 100; ++i) {
        const char text[4] = {'.', char('0' + i / 10), char('0' + i % 10), 0};
        // The shift follows the byte order, so that copying the word to memory gives ".07" and a
        // zero byte for 7 on either kind of machine.
        for (int k = 0; k < 4; ++k)
            pairs[size_t(i)] |= uint32_t(uint8_t(text[k]))
                                << (std::endian::native == std::endian::little ? 8 * k : 24 - 8 * k);
    }
    return pairs;
}
} // namespace

constinit const std::array<uint32_t, 100> kDotPairs = makeDotPairs();

QByteArray gcodeNumber(int64_t hundredths) {
    char text[24];
    return QByteArray(text, putHundredths(text, hundredths) - text);
}

QByteArray gcodeFeed(int32_t speed) {
    return gcodeNumber(int64_t(speed) * 60); // ÷ 100 × 60, in hundredths
}

void appendGCodeLine(QByteArray& out, int32_t& lineNumber, QByteArrayView words) {
    out += 'N';
    appendNumber(out, lineNumber++);
    out += words;
    out += "\r\n";
}

GCodeLineText GCodeLineText::of(int32_t lineNumber) {
    GCodeLineText t;
    t.number = lineNumber;
    // Eight digits are the most one word holds. For other numbers length stays 0, and put then
    // writes the number out itself.
    if (lineNumber < 1 || lineNumber > 99999999) return t; // written out each time
    char digits[16] = {};
    t.length = uint32_t(putUnsigned(digits, uint32_t(lineNumber)) - digits);
    std::memcpy(&t.text, digits, 8);
    t.last = uint32_t(lineNumber % 10);
    // For 120 the word holds "120" and unit a one in the third byte, so adding unit turns the text
    // into "121".
    char one[8] = {};
    one[t.length - 1] = 1;
    std::memcpy(&t.unit, one, 8);
    return t;
}

QByteArray gcodeHeader(const GCodeSetup& setup, int32_t& lineNumber) {
    QByteArray out("N1 G21\r\nN2 G90\r\nN3 M03\r\nN4 S");
    appendNumber(out, setup.spindleSpeed);
    out += "\r\n";
    // N1 to N4 stand in the literal. With cooling and swarf removal on, N5 M08 and N6 M82 follow
    // and lineNumber ends at 7.
    lineNumber = 5;
    if (setup.cooling) appendGCodeLine(out, lineNumber, " M08");
    if (setup.sprayCooling) appendGCodeLine(out, lineNumber, " M07");
    if (setup.swarfRemoval) appendGCodeLine(out, lineNumber, " M82");
    return out;
}

QByteArray gcodePosition(const GCodeSetup& setup, int32_t penX, int32_t penY) {
    char text[52];
    return QByteArray(text, putGCodePosition(text, setup, penX, penY) - text);
}

} // namespace machine
