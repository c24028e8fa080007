#pragma once
// The two industry languages of the machine output. HPGL: ";"-ended commands
// in absolute units of 1/1000 inch, Y pointing up. G-code: numbered blocks,
// one per line ended by CR LF, millimetres with two decimals and "." always.
#include <QByteArray>
#include <QByteArrayView>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "machine/CommandWriter.h"
#include "settings/EngraveParameters.h"

namespace machine {

// --- HPGL ---
inline constexpr QByteArrayView kHpglPageHeader = "IN;SP1;PA;";
inline constexpr QByteArrayView kHpglTrailer = "SP1;";

// A machine position in 1/100 mm as HPGL units, truncated toward zero.
inline int32_t hpglUnits(int32_t position) {
    // 1/100 mm ÷ 2.54 exactly: integer division truncates toward zero as the machine expects.
    return int32_t(int64_t(position) * 50 / 127);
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

// A value given in hundredths as a number with two decimals and ".".
QByteArray gcodeNumber(int64_t hundredths);
// The same text at p (room for 24 bytes); returns its end. Inline, as the
// point writers below: G-code writes two of them a point.
__attribute__((always_inline)) inline char* putHundredths(char* p, int64_t hundredths) {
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
    std::memcpy(p, kDigitPairs.data() + 2 * (a % 100), 2);
    return p + 2;
}
// "X" x " Y" y at p (room for 52 bytes); returns its end.
inline char* putGCodePosition(char* p, const GCodeSetup& setup, int32_t penX, int32_t penY) {
    int64_t x = penY, y = penX;
    if (setup.coordinates == 2 || setup.coordinates == 3) x += setup.tableWidth;
    if (setup.coordinates == 1 || setup.coordinates == 3) y += setup.tableHeight;
    *p++ = 'X';
    p = putHundredths(p, x);
    *p++ = ' ';
    *p++ = 'Y';
    return putHundredths(p, y);
}
// "PD" or "PU", X " " Y ";" at p (room for 28 bytes); returns its end.
inline char* putHpglPoint(char* p, bool penDown, int32_t x, int32_t y) {
    *p++ = 'P';
    *p++ = penDown ? 'D' : 'U';
    p = putSigned(p, hpglUnits(x));
    *p++ = ' ';
    p = putSigned(p, -hpglUnits(y)); // Y points up; the units' range leaves room for the sign
    *p++ = ';';
    return p;
}
// The words of one line in a block of fixed size, so that a line is copied whole in one move.
struct GCodeWords {
    char text[48] = {};
    uint8_t length = 0;
};
constexpr GCodeWords gcodeWords(std::string_view text) {
    GCodeWords w;
    for (size_t i = 0; i < text.size() && i < sizeof w.text; ++i)
        w.text[i] = text[i];
    w.length = uint8_t(text.size() < sizeof w.text ? text.size() : sizeof w.text);
    return w;
}
// A feed of 1/100 mm per second in millimetres per minute.
QByteArray gcodeFeed(int32_t speed);
// Appends "N" line words CR LF; words start with a blank. The line number moves on.
void appendGCodeLine(QByteArray& out, int32_t& lineNumber, QByteArrayView words);
// The same at p (room for 14 bytes and the words); returns its end.
char* putGCodeLine(char* p, int32_t& lineNumber, QByteArrayView words);
// The job header; numbering goes on from 5 and lineNumber ends at the next number.
QByteArray gcodeHeader(const GCodeSetup& setup, int32_t& lineNumber);
// "X" x " Y" y of a pen position (the plate's Y is the machine's X).
QByteArray gcodePosition(const GCodeSetup& setup, int32_t penX, int32_t penY);

} // namespace machine
