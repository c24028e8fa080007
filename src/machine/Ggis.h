#pragma once
// Programs for GGIS machines: the work area of GGIS.INI, the program text of
// one page, and its transfer through the GGIS serial port.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <utility>

#include "model/EngraveParameters.h"

namespace platform {
class TSerial;
}

namespace machine {

struct GGISWorkArea {
    int32_t SPMX = 40; // steps per millimetre
    int32_t SPMY = 40;
    int32_t TOP = 0; // 1/100 mm
    int32_t LEFT = 0;
    int32_t RIGHT = 0;
    int32_t BOTTOM = 0;
};

// The section of the machine model in iniPath; what is missing takes the
// defaults (TOP and RIGHT: the machine's size).
GGISWorkArea ReadGGISWorkArea(const QString& iniPath, const QString& machineModel, int32_t xSize,
                              int32_t ySize);

// The text of one page. Lines end with CR LF; the last trailer line has none.
class GGISProgram {
  public:
    explicit GGISProgram(const GGISWorkArea& area) : area_(area) {}

    void header(int32_t speed, int32_t downSpeed);
    void feedSpeed(int32_t speed);
    void plungeSpeed(int32_t downSpeed);
    // "PU;!LR<label>=(<width> mm);!NR;!LR;"; the pen is up afterwards.
    void toolLabel(const QString& label, const QString& width);
    void passDepth(int32_t depth, int32_t lift);
    // A point in plate units (1/100 mm, origin already applied).
    void point(int32_t x, int32_t y, bool penDown);
    void trailer();

    int32_t machineX(int32_t x) const;
    int32_t machineY(int32_t y) const;
    bool penDown() const { return penDown_; }
    const QByteArray& text() const { return text_; }
    // The text so far, handed over; the pen state stays.
    QByteArray takeText() { return std::exchange(text_, QByteArray()); }

  private:
    void line(const QByteArray& s) { text_ += s + "\r\n"; }
    GGISWorkArea area_;
    bool penDown_ = false;
    QByteArray text_;
};

// The depths (1/100 mm) of the passes of one object, in order: for a normal
// engraving one pass at the depth, or with multiPass steps of the per-pass
// depth ending at the depth, then the cleaning pass when asked; for a cut-out
// steps ending at the material thickness. A per-pass depth of 0 gives one pass.
QList<int32_t> GGISPassDepths(bool cutOut, const TEngraveParameters& p, bool multiPass, bool cleaning,
                              int32_t cleaningExtra);

// What comes before the points of a pass: speeds and tool label where they
// differ from last (which takes them), and the depth with the lift of last.
void GGISPassHead(GGISProgram& program, bool cutOut, int pass, const TEngraveParameters& p,
                  TEngraveParameters& last, int32_t depth, const QString& width);

// The tool labels of a normal engraving and of a cut-out.
QString GGISToolLabel(bool cutOut);

// Before page p (from 2 on): the operator changes the plate and confirms.
void GGISNextPlatePrompt(int page);

// Hands over the finished page in pageFile: with toFile copied to the file
// the user chose, named per page; otherwise sent through the GGIS port.
// False (OutputContinue cleared) when the page did not arrive.
bool GGISDeliverPage(const QString& pageFile, int page, bool toFile, const QString& chosen);

// The point (x, y) of a plate of w x h turned into the output orientation
// (layout types 1, 2, 3 and 5; the others leave it).
void orientOnPlate(uint8_t layoutType, int32_t w, int32_t h, int32_t& x, int32_t& y);

// The whole output of the current job to a GGIS machine, page by page of its
// plate matrix, after the engraving output asked for the file (chosen, with
// toFile) and checked the travel. True only when every page arrived.
bool GGISWriteJob(bool toFile, const QString& chosen);

// The port of the GGIS output (closed between transfers).
platform::TSerial& GGISSerial();

// Sends the file through serial with the machine port and baud rate and the
// GGIS handshake and parity of the options. A port that does not open, a
// write the port refuses and a cancel (after sending ";") stop the job:
// OutputContinue is cleared and the result is false.
bool GGISSendFile(const QString& fileName, platform::TSerial& serial);
bool GGISSendFile(const QString& fileName);

} // namespace machine
