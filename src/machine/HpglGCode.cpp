#include "machine/HpglGCode.h"

#include <cstdlib>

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
    out += penDown ? "PD" : "PU";
    appendNumber(out, hpglUnits(x));
    out += ' ';
    appendNumber(out, -int64_t(hpglUnits(y)));
    out += ';';
}

QByteArray gcodeNumber(int64_t hundredths) {
    QByteArray out;
    if (hundredths < 0) out += '-';
    const uint64_t a = uint64_t(hundredths < 0 ? -hundredths : hundredths);
    out += QByteArray::number(a / 100);
    out += '.';
    out += char('0' + a % 100 / 10);
    out += char('0' + a % 10);
    return out;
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
    int64_t x = penY, y = penX;
    if (setup.coordinates == 2 || setup.coordinates == 3) x += setup.tableWidth;
    if (setup.coordinates == 1 || setup.coordinates == 3) y += setup.tableHeight;
    return 'X' + gcodeNumber(x) + " Y" + gcodeNumber(y);
}

} // namespace machine
