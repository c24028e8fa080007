// The object writer of HPGL (protocol 1) and the point and tool-change lines
// of G-code (protocol 7, written by the ordered output).
#include <charconv>
#include <cstring>
#include <string_view>

#include "core/Rounding.h"
#include "machine/CommandWriter.h"
#include "machine/HpglGCode.h"
#include "machine/OutputState.h"
#include "machine/VectorWriter.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/EngineState.h"

namespace machine {

void VectorWriter::outputObjectHpgl(TQVJob& job, TQVObject& o) {
    const int first = firstWrittenPoint(o);
    const int count = o.PointCount();
    if (count < first) return;
    const TEngraveParameters& params = o.EngravingParameters;
    const PointTransform t = transformFor(job, o, false);
    if (MachineOutputMode != 0 && o.EngravingType == 1 && params != LastParameters)
        out_.write(hpglParameters(params));
    for (int i = first; i <= count; ++i) {
        if (i == first + 1) {
            if (params.ToolWidth != LastParameters.ToolWidth || o.BorderColor != CurrentToolColour) {
                QByteArray slot("SP");
                appendNumber(slot, ToolSlotFor(params.ToolWidth, o.BorderColor));
                out_.write(slot + ';');
            }
            LastParameters = params;
        }
        int32_t x = 0, y = 0, dx = 0, dy = 0;
        machinePosition(o, t, i, x, y);
        stepTo(x, y, dx, dy);
        // The object starts with a move, whatever its first point's pen says.
        char* const p = out_.beginSteps(32);
        out_.endSteps(putHpglPoint(p, i != first && o.Points[size_t(i - 1)].Pen != 0, x, y));
    }
}

namespace {

// The words of one G-code line made of text and numbers in hundredths, at p.
char* putWords(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

char* putLineEnd(char* p) {
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

char* putLineStart(char* p, int32_t& lineNumber) {
    *p++ = 'N';
    return std::to_chars(p, p + 12, lineNumber++).ptr;
}

} // namespace

void VectorWriter::writeGCodePoint(const TQVObject& o, bool penDown, int32_t dx, int32_t dy) {
    // The plunge and lift lines go straight into the command buffer: one a stroke.
    constexpr size_t kMostLines = 6 * 80;
    if (penDown) {
        if (!previousPenDown_) {
            if (gcodeLift_.isEmpty() || gcodeLiftHeight_ != lastSent_.Height) {
                gcodeLift_ = " G00 Z" + gcodeNumber(lastSent_.Height);
                gcodeLiftHeight_ = lastSent_.Height;
            }
            if (GCodeToolUp) {
                char* p = out_.beginSteps(kMostLines);
                p = putGCodeLine(p, GCodeLineNumber, gcodeLift_);
                p = putLineStart(p, GCodeLineNumber);
                p = putHundredths(putWords(p, " G01 Z-"), lastSent_.Depth);
                p = putLineEnd(putHundredths(putWords(p, " F"), int64_t(lastSent_.DownSpeed) * 60));
                p = putLineStart(p, GCodeLineNumber);
                p = putLineEnd(putHundredths(putWords(p, " G04 H"), lastSent_.Delay));
                p = putLineStart(p, GCodeLineNumber);
                p = putLineEnd(putHundredths(putWords(p, " F"), int64_t(lastSent_.Speed) * 60));
                // The controller offsets the path by the tool itself.
                if (o.Part->ToolPathCorrection == 1)
                    p = putGCodeLine(p, GCodeLineNumber, " G41");
                else if (o.Part->ToolPathCorrection == 2)
                    p = putGCodeLine(p, GCodeLineNumber, " G42");
                out_.endSteps(p);
                GCodeToolUp = false;
            }
        }
        writePositionLine(" G01 ");
        return;
    }
    if (previousPenDown_ && !GCodeToolUp) {
        char* p = out_.beginSteps(kMostLines);
        p = putGCodeLine(p, GCodeLineNumber, " G00 G40");
        p = putGCodeLine(p, GCodeLineNumber, gcodeLift_);
        out_.endSteps(p);
        GCodeToolUp = true;
    }
    if (dx != 0 || dy != 0) writePositionLine(" G00 ");
}

void VectorWriter::writePositionLine(const char (&move)[6]) {
    // One line a point: straight into the command buffer.
    char* const start = out_.beginSteps(96);
    char* p = start;
    *p++ = 'N';
    p = std::to_chars(p, p + 12, GCodeLineNumber++).ptr;
    std::memcpy(p, move, 5);
    p = putGCodePosition(p + 5, setup_.gcode, PenPosX, PenPosY);
    *p++ = '\r';
    *p++ = '\n';
    out_.endSteps(p);
}

void VectorWriter::writeGCodeToolChange(int slot, int32_t width) {
    line_.clear();
    QByteArray words(" T");
    appendNumber(words, slot);
    words += " D" + gcodeNumber(core::roundHalfEven(double(width) * 100.0 / setup_.unitFactor));
    appendGCodeLine(line_, GCodeLineNumber, words);
    // The tool comes back to where the object starts.
    appendGCodeLine(line_, GCodeLineNumber, " G00 " + gcodePosition(setup_.gcode, PenPosX, PenPosY));
    out_.write(line_);
}

void VectorWriter::liftGCodeTool() {
    if (GCodeToolUp) return;
    line_.clear();
    appendGCodeLine(line_, GCodeLineNumber, gcodeLift_);
    out_.write(line_);
    GCodeToolUp = true;
}

} // namespace machine
