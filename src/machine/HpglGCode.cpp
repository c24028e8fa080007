#include "machine/HpglGCode.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "machine/CommandWriter.h"

namespace machine {

int32_t hpglUnits(int32_t position) {
    // 1/100 mm ÷ 2.54 exactly: integer division truncates toward zero as the machine expects.
    return int32_t(int64_t(position) * 50 / 127);
}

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
    char text[28];
    out.append(text, putHpglPoint(text, penDown, x, y) - text);
}

char* putHpglPoint(char* p, bool penDown, int32_t x, int32_t y) {
    *p++ = 'P';
    *p++ = penDown ? 'D' : 'U';
    p = std::to_chars(p, p + 12, hpglUnits(x)).ptr;
    *p++ = ' ';
    p = std::to_chars(p, p + 12, -int64_t(hpglUnits(y))).ptr;
    *p++ = ';';
    return p;
}

char* putHundredths(char* p, int64_t hundredths) {
    uint64_t a = uint64_t(hundredths);
    if (hundredths < 0) {
        *p++ = '-';
        a = 0 - a;
    }
    p = std::to_chars(p, p + 20, a / 100).ptr;
    *p++ = '.';
    *p++ = char('0' + a % 100 / 10);
    *p++ = char('0' + a % 10);
    return p;
}

char* putGCodePosition(char* p, const GCodeSetup& setup, int32_t penX, int32_t penY) {
    int64_t x = penY, y = penX;
    if (setup.coordinates == 2 || setup.coordinates == 3) x += setup.tableWidth;
    if (setup.coordinates == 1 || setup.coordinates == 3) y += setup.tableHeight;
    *p++ = 'X';
    p = putHundredths(p, x);
    *p++ = ' ';
    *p++ = 'Y';
    return putHundredths(p, y);
}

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

char* putGCodeLine(char* p, int32_t& lineNumber, QByteArrayView words) {
    *p++ = 'N';
    p = std::to_chars(p, p + 12, lineNumber++).ptr;
    std::memcpy(p, words.data(), size_t(words.size()));
    p += words.size();
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

QByteArray gcodeHeader(const GCodeSetup& setup, int32_t& lineNumber) {
    QByteArray out("N1 G21\r\nN2 G90\r\nN3 M03\r\nN4 S");
    appendNumber(out, setup.spindleSpeed);
    out += "\r\n";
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
