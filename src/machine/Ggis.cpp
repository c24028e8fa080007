/*
 * Produces the program text of a GGIS page and brings the finished page to a file or the serial
 * port. The work area gives GGISProgram the offsets and scale that turn plate units into machine
 * steps; for each pass, GGISPassDepths supplies the depth and GGISPassHead writes the settings
 * that must precede its points. GGISProgram tracks the pen, and the caller's "last" record tracks
 * the settings already written, so both must match the text so far. A page that cannot be
 * delivered clears the shared OutputContinue.
 */
#include "machine/Ggis.h"

#include <QFile>

#include "core/IniFile.h"
#include "language/LanguageText.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "machine/Transport.h"
#include "platform/PromptService.h"
#include "platform/Serial.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "platform/NamedFiles.h"

namespace machine {

namespace {

QByteArray num(int64_t v) {
    return QByteArray::number(qlonglong(v));
}

void error(uint32_t id) {
    platform::prompts().message(GetLanguageText(id), GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

} // namespace

GGISWorkArea ReadGGISWorkArea(const QString& iniPath, const QString& machineModel, int32_t xSize,
                              int32_t ySize) {
    core::IniFile ini(iniPath);
    // The model is held with a leading tab that is no part of the section name.
    const QString section = machineModel.startsWith(QLatin1Char('\t')) ? machineModel.mid(1) : machineModel;
    GGISWorkArea a;
    a.SPMX = ini.readInteger(section, QStringLiteral("SPMX"), 40);
    a.SPMY = ini.readInteger(section, QStringLiteral("SPMY"), 40);
    a.TOP = ini.readInteger(section, QStringLiteral("TOP"), ySize);
    a.LEFT = ini.readInteger(section, QStringLiteral("LEFT"), 0);
    a.RIGHT = ini.readInteger(section, QStringLiteral("RIGHT"), xSize);
    a.BOTTOM = ini.readInteger(section, QStringLiteral("BOTTOM"), 0);
    return a;
}

void GGISProgram::header(int32_t speed, int32_t downSpeed) {
    line("IN;PA;");
    line("!MC 1;");
    // Whole-number division drops the remainder: 1250 is written as 12, and values below 100 as 0.
    line("VS " + num(speed / 100) + "; !VZ " + num(downSpeed / 100) + ";");
}

void GGISProgram::feedSpeed(int32_t speed) {
    line("VS " + num(speed / 100) + ";");
}

void GGISProgram::plungeSpeed(int32_t downSpeed) {
    line(" !VZ " + num(downSpeed / 100) + ";");
}

void GGISProgram::toolLabel(const QString& label, const QString& width) {
    line("PU;!LR" + label.toLatin1() + "=(" + width.toLatin1() + " mm);!NR;!LR;");
    // The label raises the pen, so the pass's first move needs no second "PU;".
    penDown_ = false;
}

void GGISProgram::passDepth(int32_t depth, int32_t lift) {
    // Depth and lift go out unscaled, unlike the points, which are converted to steps.
    line(" !PZ " + num(depth) + "," + num(lift) + ";");
}

int32_t GGISProgram::machineX(int32_t x) const {
    // The order of LEFT and RIGHT decides whether the offset is added or subtracted. The 64-bit
    // sum keeps the product with SPMX from overflowing: with LEFT 0 and 40 steps per millimetre, x
    // 250 gives 250 * 40 / 100 = 100 steps.
    const int64_t from = area_.LEFT < area_.RIGHT ? int64_t(x) + area_.LEFT : int64_t(x) - area_.LEFT;
    return int32_t(from * area_.SPMX / 100);
}

int32_t GGISProgram::machineY(int32_t y) const {
    // With TOP above BOTTOM, y is measured from the top edge and comes out negative below it: TOP
    // 3000, BOTTOM 0 and y 1000 give -2000, which is -800 steps at 40 per millimetre.
    const int64_t from = area_.TOP < area_.BOTTOM ? int64_t(y) + area_.TOP : int64_t(y) - area_.TOP;
    return int32_t(from * area_.SPMY / 100);
}

void GGISProgram::point(int32_t x, int32_t y, bool down) {
    // The pen changes before the move, so "down" describes the travel to this point. A contour
    // therefore needs its first point with the pen up, or the tool cuts on the way there.
    if (down && !penDown_) line("PD;");
    if (!down && penDown_) line("PU;");
    line("PA" + num(machineX(x)) + "," + num(machineY(y)) + ";");
    penDown_ = down;
}

void GGISProgram::trailer() {
    line("PU;");
    text_ += "!MC 0; !OP; !JF;";
    penDown_ = false;
}

QList<int32_t> GGISPassDepths(bool cutOut, const TEngraveParameters& p, bool multiPass, bool cleaning,
                              int32_t cleaningExtra) {
    // The cleaning pass is added further down, so a normal engraving without multiPass never gets
    // one.
    if (!cutOut && !multiPass) return {p.Depth};
    const int32_t total = cutOut ? p.MaterialThickness : p.Depth;
    // Normal multi-pass work takes its step from the cut-out field too; only the total differs.
    const int32_t step = p.CutOutDepth;
    QList<int32_t> depths;
    if (step <= 0) {
        depths << total;
    } else {
        // Rounds up, and the final pass takes the exact total: 250 in steps of 100 gives 100, 200,
        // 250, while 300 gives 100, 200, 300. A total of 0 still yields one pass.
        const int32_t n = total / step + (total % step > 0 ? 1 : 0);
        for (int32_t k = 1; k < n; ++k)
            depths << k * step;
        depths << total;
    }
    if (!cutOut && cleaning) depths << p.Depth + cleaningExtra;
    return depths;
}

void GGISPassHead(GGISProgram& program, bool cutOut, int pass, const TEngraveParameters& p,
                  TEngraveParameters& last, int32_t depth, const QString& width) {
    const int32_t speed = cutOut ? p.CutOutSpeed : p.Speed;
    const int32_t downSpeed = cutOut ? p.CutOutDownSpeed : p.DownSpeed;
    // The caller must fill last with the speeds given to header, otherwise a needed change is left
    // out.
    if (speed != last.Speed) {
        program.feedSpeed(speed);
        last.Speed = speed;
    }
    if (downSpeed != last.DownSpeed) {
        program.plungeSpeed(downSpeed);
        last.DownSpeed = downSpeed;
    }
    // A cut-out names its tool on its first pass whatever was written before.
    if (cutOut ? pass == 1 : p.ToolWidth != last.ToolWidth) program.toolLabel(GGISToolLabel(cutOut), width);
    // Taken over even when no label was written. The lift below comes from last.Height, which this
    // function never changes.
    last.ToolWidth = p.ToolWidth;
    program.passDepth(depth, last.Height);
}

QString GGISToolLabel(bool cutOut) {
    if (cutOut)
        return GetLanguageText(234) + QStringLiteral(" ") + GetLanguageText(260) + QStringLiteral("  ") +
               GetLanguageText(259);
    return GetLanguageText(234) + QStringLiteral("     ") + GetLanguageText(259);
}

void GGISNextPlatePrompt(int page) {
    if (page < 2) return;
    // Names the plate just finished: before page 3 the message shows 2.
    const QString text = GetLanguageText(217) + QStringLiteral(" ") + QString::number(page - 1) +
                         QStringLiteral(" ") + GetLanguageText(218) + QStringLiteral("\r\r") +
                         GetLanguageText(219);
    platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Information,
                                platform::PromptButtons::Ok);
}

bool GGISDeliverPage(const QString& pageFile, int page, bool toFile, const QString& chosen) {
    const bool ok =
        toFile ? CopyFileToTarget(pageFile, PageTargetName(chosen, page), false) : GGISSendFile(pageFile);
    if (!ok) OutputContinue = false;
    return ok;
}

platform::TSerial& GGISSerial() {
    // One object serves all transfers, so its port settings carry over from one page to the next.
    static platform::TSerial serial;
    return serial;
}

bool GGISSendFile(const QString& fileName) {
    return GGISSendFile(fileName, GGISSerial());
}

bool GGISSendFile(const QString& fileName, platform::TSerial& serial) {
    const QByteArray data =
        platform::readNamedFile(fileName, platform::limits::kPrintFile).value_or(QByteArray());

    OutputUi& ui = outputUi();
    ui.beginProgress(GetLanguageText(152), GetLanguageText(153), data.size());

    const TProgramOption* o = ProgramOptions;
    // Port counts from 0 and the COM number from 1, so option 0 selects COM1.
    if (o && o->Port <= 3) serial.SetCOMPort(o->Port + 1);
    if (o && o->Baud == 9600) serial.Baudrate = platform::TBaudrate::br_009600;
    if (o && o->Baud == 19200) serial.Baudrate = platform::TBaudrate::br_019200;
    // All modes are cleared first because the object is reused; a handshake value other than 0 or
    // 1 leaves them all off.
    serial.HandshakeRtsCts = false;
    serial.HandshakeDtrDsr = false;
    serial.HandshakeXOnXOff = false;
    const uint8_t handshake = o ? o->GgisHandshake : 0;
    const uint8_t parity = o ? o->GgisParity : 0;
    serial.HandshakeRtsCts = handshake == 0;
    serial.HandshakeXOnXOff = handshake == 1;
    serial.SetParityBit(parity == 1   ? platform::TParityBit::even
                        : parity == 2 ? platform::TParityBit::odd
                                      : platform::TParityBit::none);
    // A printer port (4 to 6) has no serial device.
    if (o && o->Port <= 3 && serial.COMPort() == o->Port + 1) serial.SetActive(true);

    // Without options, or with a printer port, the opening step is skipped and the transfer ends
    // here with a message.
    bool ok = serial.Active();
    if (!ok) error(30);
    for (qsizetype i = 0; ok && i < data.size(); ++i) {
        // Sent byte by byte so that progress and a cancel are handled between any two bytes.
        if (serial.SendString(data.mid(i, 1)) != 1) {
            error(19);
            ok = false;
            break;
        }
        ui.setProgress(i + 1);
        if (ui.aborted()) {
            // The cancel may fall in the middle of a command, and ";" is what ends a command in
            // this text.
            serial.SendString(";");
            ok = false;
            break;
        }
        ui.processEvents();
    }

    // The loop breaks instead of returning, so success, failure and cancel all close the progress
    // display and the port.
    ui.endProgress();
    serial.SetActive(false);
    // A failed or cancelled transfer ends the whole job, not only this page.
    if (!ok) OutputContinue = false;
    return ok;
}

} // namespace machine
