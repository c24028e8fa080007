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
    char text[28];
    out.append(text, putHpglPoint(text, penDown, x, y) - text);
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
    p = putSigned(p, lineNumber++);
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
