#pragma once
// The two industry languages of the machine output. HPGL: ";"-ended commands
// in absolute units of 1/1000 inch, Y pointing up. G-code: numbered blocks,
// one per line ended by CR LF, millimetres with two decimals and "." always.
#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "machine/CommandWriter.h"
#include "model/EngraveParameters.h"

namespace machine {

// --- HPGL ---
inline constexpr QByteArrayView kHpglPageHeader = "IN;SP1;PA;";
inline constexpr QByteArrayView kHpglTrailer = "SP1;";

// A machine position in 1/100 mm as HPGL units, truncated toward zero.
inline int32_t hpglUnits(int32_t position) {
    // 1/100 mm ÷ 2.54 exactly: integer division truncates toward zero as the machine expects.
    return int32_t(int64_t(position) * 50 / 127);
}
// The same for a position of 0 to 2,539,999 by one multiplication: 50/127 in
// 33 fraction bits, rounded up, is exact for a position below 2^26.
inline uint32_t hpglUnitsBelowMillion(uint32_t position) {
    constexpr uint64_t kScale = ((uint64_t(50) << 33) + 126) / 127;
    return uint32_t((uint64_t(position) * kScale) >> 33);
}
// "AS" feed ";VS" plunge ";ZO" depth ";".
QByteArray hpglParameters(const TEngraveParameters& p);
// "PD" or "PU", X " " Y ";" for a machine position (Y inverted).
void appendHpglPoint(QByteArray& out, bool penDown, int32_t x, int32_t y);

// --- G-code ---
// The [GCODE] options and the job values the G-code writer reads.
struct GCodeSetup {
    uint8_t coordinates = 0; // GCODECOOR: 0 top/left, 1 top/right, 2 bottom/left, 3 bottom/right
    int32_t tableWidth = 10000;
    int32_t tableHeight = 10000;
    uint8_t toolChangeMode = 0; // 0 none, 1 by hand, 2 tool changer
    bool cooling = false;
    bool sprayCooling = false;
    bool swarfRemoval = false;
    int32_t spindleSpeed = 20000;
};

// ".00" to ".99", each in the first three bytes of four, in memory order.
extern const std::array<uint32_t, 100> kDotPairs;
// A value given in hundredths as a number with two decimals and ".".
QByteArray gcodeNumber(int64_t hundredths);
// The same text at p (room for 24 bytes); returns its end. Inline, as the
// point writers below: G-code writes two of them a point.
__attribute__((always_inline)) inline char* putHundredths(char* p, int64_t hundredths) {
    if (uint64_t(hundredths) < 1000000) { // nearly every position: a whole part of up to four digits
        const uint32_t a = uint32_t(hundredths), whole = a / 100;
        const size_t fraction = a - whole * 100;
        const uint64_t e = CommandWriter::smallFields_[whole + CommandWriter::kSmallField]; // "<whole>,"
        std::memcpy(p, &e, 8);
        if constexpr (std::endian::native == std::endian::little)
            p += e >> 56;
        else
            p += e & 0xFF;
        std::memcpy(p - 1, &kDotPairs[fraction], 4); // ".dd" over the comma
        return p + 2;
    }
    uint64_t a = uint64_t(hundredths);
    if (hundredths < 0) {
        *p++ = '-';
        a = 0 - a;
    }
    const uint64_t whole = a / 100;
    if (whole <= uint64_t(CommandWriter::kSmallField)) {
        p = CommandWriter::putField(p, int32_t(whole)); // "<whole>," in one copy
        p[-1] = '.';
    } else {
        p = whole <= UINT32_MAX ? putUnsigned(p, uint32_t(whole)) : std::to_chars(p, p + 20, whole).ptr;
        *p++ = '.';
    }
    std::memcpy(p, kDigitPairs.data() + 2 * (a - whole * 100), 2);
    return p + 2;
}
// Where the machine counts from: the plate's Y is the machine's X, and each
// axis counts from the table's far side for the corners that ask for it.
struct GCodeAxes {
    int64_t addX = 0, addY = 0;
    explicit GCodeAxes(const GCodeSetup& setup)
        : addX(setup.coordinates == 2 || setup.coordinates == 3 ? setup.tableWidth : 0),
          addY(setup.coordinates == 1 || setup.coordinates == 3 ? setup.tableHeight : 0) {}
};
// "X" x " Y" y at p (room for 52 bytes); returns its end.
__attribute__((always_inline)) inline char* putGCodePosition(char* p, const GCodeAxes& axes, int32_t penX,
                                                             int32_t penY) {
    *p = 'X';
    p = putHundredths(p + 1, penY + axes.addX);
    std::memcpy(p, " Y", 2);
    return putHundredths(p + 2, penX + axes.addY);
}
inline char* putGCodePosition(char* p, const GCodeSetup& setup, int32_t penX, int32_t penY) {
    return putGCodePosition(p, GCodeAxes(setup), penX, penY);
}
// The HPGL units of a position, negated when Flip, at p (room for 12 bytes); returns its end.
template <bool Flip> __attribute__((always_inline)) inline char* putHpglUnits(char* p, int32_t position) {
    if (uint32_t(position) < 2540000) { // any real plate: 0 to a million units, found by one multiplication
        if constexpr (Flip) {
            *p = '-';
            p += position > 2; // a sign unless the units are 0
        }
        return putBelowMillion(p, hpglUnitsBelowMillion(uint32_t(position)));
    }
    return putSigned(p, Flip ? -hpglUnits(position) : hpglUnits(position));
}
// "PD" or "PU", X " " Y ";" at p (room for 32 bytes); returns its end.
__attribute__((always_inline)) inline char* putHpglPoint(char* p, bool penDown, int32_t x, int32_t y) {
    std::memcpy(p, penDown ? "PD" : "PU", 2);
    p = putHpglUnits<false>(p + 2, x);
    // Y points up: nearly every Y is a negative number of units, written with its blank in one store.
    if (uint32_t(y) - 3u < 2540000u - 3u) {
        std::memcpy(p, " -", 2);
        p = putBelowMillion(p + 2, hpglUnitsBelowMillion(uint32_t(y)));
    } else {
        *p = ' ';
        p = putHpglUnits<true>(p + 1, y); // the units' range leaves room for the sign
    }
    *p = ';';
    return p + 1;
}
// The words of one line and its CR LF in a block of fixed size, so that a line is copied whole in one move.
struct GCodeWords {
    char text[48] = {};
    uint8_t length = 0;
};
// Words start with a blank; at most 46 characters are kept.
constexpr GCodeWords gcodeWords(std::string_view text) {
    GCodeWords w;
    size_t n = 0;
    for (; n < text.size() && n + 2 < sizeof w.text; ++n)
        w.text[n] = text[n];
    w.text[n++] = '\r';
    w.text[n++] = '\n';
    w.length = uint8_t(n);
    return w;
}
// The line number's text, counted on in place from line to line: a number
// of 1 to 99,999,999 is held as its digits in one word, and the last digit
// steps without a division; any other number is written out each time.
struct GCodeLineText {
    int32_t number = 0;  // the number of the next line
    uint32_t length = 0; // digits of number held in text; 0: written out each time
    uint32_t last = 0;   // the value of its last digit
    uint64_t text = 0;   // its digits in memory order
    uint64_t unit = 0;   // one in the byte of the last digit
    // The text of lineNumber. By value, so that a writer's copy can live in registers.
    static GCodeLineText of(int32_t lineNumber);
    // The text of t's number after its last digit went past 9. Inline and
    // without a byte array: a call, or the digits in memory, would take a
    // writer's copy through memory every tenth line, each time read back in
    // wider pieces than just written, which stalls.
    __attribute__((always_inline)) static GCodeLineText carried(GCodeLineText t) {
        const auto shiftOf = [](int k) { return std::endian::native == std::endian::little ? 8 * k : 56 - 8 * k; };
        const auto digit = [&](int k) { return char(t.text >> shiftOf(k)); };
        const auto set = [&](int k, char c) {
            t.text = (t.text & ~(uint64_t(0xFF) << shiftOf(k))) | uint64_t(uint8_t(c)) << shiftOf(k);
        };
        int k = int(t.length) - 1;
        set(k--, '0');
        while (k >= 0 && digit(k) == '9')
            set(k--, '0');
        if (k >= 0) {
            t.text += uint64_t(1) << shiftOf(k);
        } else { // 9..9 becomes 10..0
            if (t.length == 8) return of(t.number);
            set(0, '1');
            set(int(t.length), '0');
            ++t.length;
            t.unit = uint64_t(1) << shiftOf(int(t.length) - 1);
        }
        t.last = 0;
        return t;
    }
    // Takes lineNumber unless the text holds it already.
    void follow(int32_t lineNumber) {
        if (lineNumber != number) *this = of(lineNumber);
    }
    // "N" and the number at p (room for 12 bytes); returns its end. The number moves on.
    __attribute__((always_inline)) char* put(char* p) {
        *p = 'N';
        if (length == 0) {
            p = putSigned(p + 1, number);
            *this = of(int32_t(uint32_t(number) + 1u));
            return p;
        }
        std::memcpy(p + 1, &text, 8);
        p += 1 + length;
        ++number;
        if (++last < 10)
            text += unit;
        else
            *this = carried(*this);
        return p;
    }
};
// "N" line words CR LF at p (room for 60 bytes); the line number moves on.
__attribute__((always_inline)) inline char* putGCodeWordsLine(char* p, GCodeLineText& line,
                                                              const GCodeWords& words) {
    p = line.put(p);
    std::memcpy(p, words.text, sizeof words.text);
    return p + words.length;
}
// "N" line " G01 X" x " Y" y CR LF, with " G00 " for a move with the pen up, at p
// (room for 80 bytes); the line number moves on.
__attribute__((always_inline)) inline char* putGCodeMoveLine(char* p, GCodeLineText& line, bool penDown,
                                                             const GCodeAxes& axes, int32_t penX,
                                                             int32_t penY) {
    static constexpr char kMove[2][8] = {" G00 ", " G01 "};
    p = line.put(p);
    std::memcpy(p, kMove[penDown], 8);
    p = putGCodePosition(p + 5, axes, penX, penY);
    std::memcpy(p, "\r\n", 2);
    return p + 2;
}
inline constexpr size_t kMostGCodeMoveLine = 80;
// A feed of 1/100 mm per second in millimetres per minute.
QByteArray gcodeFeed(int32_t speed);
// Appends "N" line words CR LF; words start with a blank. The line number moves on.
void appendGCodeLine(QByteArray& out, int32_t& lineNumber, QByteArrayView words);
// The job header; numbering goes on from 5 and lineNumber ends at the next number.
QByteArray gcodeHeader(const GCodeSetup& setup, int32_t& lineNumber);
// "X" x " Y" y of a pen position (the plate's Y is the machine's X).
QByteArray gcodePosition(const GCodeSetup& setup, int32_t penX, int32_t penY);

} // namespace machine
