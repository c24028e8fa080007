#pragma once
// Drawing the outlines of a Dahlgren file: the byte-coded programs move a
// pen (1/1000 inch, y down) and their drawn and lifted moves become polyline
// objects of the current job. One import runs twice: a measuring pass that
// only widens the extent, and a creating pass at the chosen place and scale.
#include <QByteArray>
#include <cstdint>
#include <functional>

#include "import/DahlgrenFont.h"

namespace platform {
class ProgressService;
}

namespace import {

// One stroke of the pen as the outlines draw it, merged lifted moves included.
struct DahlgrenLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool penDown = false;
    bool operator==(const DahlgrenLine&) const = default;
};

// The pen of one import; it is never reset between characters.
class DahlgrenInterpreter {
  public:
    using Sink = std::function<void(const DahlgrenLine&)>;
    DahlgrenInterpreter(const TDahlgrenFont& font, Sink sink) : font_(font), sink_(std::move(sink)) {}

    // Runs one outline program byte by byte; stop is asked after every byte
    // and ends the run when it answers true (the result is then false).
    bool run(const QByteArray& program, const std::function<bool()>& stop = {});
    // A lifted move still pending is emitted.
    void flushMove();

    double penX() const { return x_; }
    double penY() const { return y_; }

  private:
    void interpret(uint8_t code);
    bool take(uint8_t& b);
    void move(double dx, double dy);
    void segment(double x1, double y1, double x2, double y2);
    void packedMove(uint8_t code, int m);
    void pattern(int index);
    void arc(uint8_t code, int m, int r1, int r2, int n);

    const TDahlgrenFont& font_;
    Sink sink_;
    const QByteArray* program_ = nullptr;
    qsizetype at_ = 0;
    double x_ = 0, y_ = 0;
    bool penDown_ = false;
    int pending_ = -1; // the operation code waiting for its operand
    bool moving_ = false;
    double moveX1_ = 0, moveY1_ = 0, moveX2_ = 0, moveY2_ = 0;
};

// Scale and extent shared with the import filter; the extent is empty at
// (1000000, -1000000) and only the measuring pass widens it.
struct DahlgrenImportState {
    double factorX = 1.0, factorY = 1.0;
    double minX = 1000000, maxX = -1000000, minY = 1000000, maxY = -1000000;
    bool empty() const { return maxX < minX || maxY < minY; }
};

struct DahlgrenImportResult {
    bool cancelled = false;
    int32_t groupId = 0; // of what the creating pass made; 0 when nothing
};

// create false: measures into state. create true: makes the objects at
// (posX, posY), grouped, selected and turned by rotation (1/10 degree).
// progress may be null; its cancel stops after the byte being read.
DahlgrenImportResult ImportDahlgrenLogo(int32_t posX, int32_t posY, bool create, const TDahlgrenFont& font,
                                        const QByteArray& characters, DahlgrenImportState& state,
                                        int32_t rotation, platform::ProgressService* progress = nullptr);

} // namespace import
