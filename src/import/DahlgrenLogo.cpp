/*
 * Runs the outline programs of the given characters and turns their pen strokes into polyline
 * objects. The interpreter keeps the pen position and reports straight segments through a
 * callback; the placer behind it scales them and either widens the extent in the shared state or
 * adds points to objects in the current job. A creating run takes its offsets and boxes from that
 * extent, so a measuring run has to come first. The circle arithmetic counts y in the opposite
 * direction to the pen coordinates.
 */
#include "import/DahlgrenLogo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "import/ImportGroup.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/ProgressService.h"

namespace import {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kUnitsPerThou = 2.54; // 1/100 mm per 1/1000 inch
// Further turns only go round the same circle again; a damaged file could ask for thousands.
constexpr int64_t kMostTurns = 1;

// Reads the two-bit pair k, highest bits first: 0x1B holds 0, 1, 2, 3. Past the end it answers 0,
// and since two 0 pairs end a pattern, an empty or cut-off one still stops.
int pairAt(const QByteArray& bytes, qsizetype k) {
    const qsizetype i = k / 4;
    if (i >= bytes.size()) return 0;
    return (uint8_t(bytes[i]) >> (6 - 2 * (k % 4))) & 3;
}

double root(double v) {
    return v > 0 ? std::sqrt(v) : 0.0;
}

struct CirclePoint {
    double x = 0, y = 0;
    int quadrant = 1;
    int64_t turns = 0;
};

// The position p on a circle of radius m, walked clockwise from its top in
// octants of q / 2 units each.
CirclePoint pointOnCircle(int64_t p, int m, int64_t q) {
    const double mm = double(m) * m;
    if (p == 0) return {0, double(m), 1, 0};
    const int64_t t = 2 * p;
    if (t < q) return {double(p), root(mm - double(p) * p), 1, 0};
    // In each octant the faster-changing coordinate advances evenly and the other follows from the
    // circle's equation. For m = 100 and q = 141, position 100 gives t = 200, k = 1 and a
    // remainder of 59, so y = 41 and x is about 91.2. Position 600 gives k = 8: one whole turn,
    // then the first octant again.
    const int64_t k = t / q, rem = t % q;
    CirclePoint c;
    c.turns = k / 8;
    switch (k % 8 + 1) {
    case 1:
        c.x = double(core::half(rem));
        c.y = root(mm - c.x * c.x);
        break;
    case 2:
        c.y = double(q - rem) / 2.0;
        c.x = root(mm - c.y * c.y);
        break;
    case 3:
        c.y = double(core::half(-rem));
        c.x = root(mm - c.y * c.y);
        c.quadrant = 4;
        break;
    case 4:
        c.x = double(core::half(q - rem));
        c.y = -root(mm - c.x * c.x);
        c.quadrant = 4;
        break;
    case 5:
        c.x = double(core::half(-rem));
        c.y = -root(mm - c.x * c.x);
        c.quadrant = 3;
        break;
    case 6:
        c.y = double(core::half(rem - q));
        c.x = -root(mm - c.y * c.y);
        c.quadrant = 3;
        break;
    case 7:
        c.y = double(core::half(rem));
        c.x = -root(mm - c.y * c.y);
        c.quadrant = 2;
        break;
    default:
        c.x = double(core::half(rem - q));
        c.y = root(mm - c.x * c.x);
        c.quadrant = 2;
        break;
    }
    return c;
}

// 0 at the origin; the positive x axis is a full turn.
double polarAngle(double x, double y) {
    if (x == 0 && y == 0) return 0;
    // Dividing by the larger of the two keeps the quotient at 1 or below and avoids dividing by
    // zero. Angles grow counter-clockwise with y upwards: (1, -1) gives 7/4 pi.
    if (std::abs(x) > std::abs(y)) {
        const double a = std::atan(std::abs(y) / std::abs(x));
        if (x > 0) return y > 0 ? a : 2 * kPi - a;
        return y > 0 ? kPi - a : kPi + a;
    }
    const double a = std::atan(std::abs(x) / std::abs(y));
    if (y > 0) return x > 0 ? kPi / 2 - a : kPi / 2 + a;
    return x > 0 ? 3 * kPi / 2 + a : 3 * kPi / 2 - a;
}

} // namespace

// Fetches a further operand of the running program. At the program's end it answers false, and the
// callers then drop the whole command.
bool DahlgrenInterpreter::take(uint8_t& b) {
    if (!program_ || at_ >= program_->size()) return false;
    b = uint8_t((*program_)[at_++]);
    return true;
}

// Pen position, pen state and a waiting opcode are not reset here, so the next program goes on
// where this one stopped. stop is asked after each call of interpret(), not for operands fetched
// by take().
bool DahlgrenInterpreter::run(const QByteArray& program, const std::function<bool()>& stop) {
    program_ = &program;
    at_ = 0;
    while (at_ < program.size()) {
        interpret(uint8_t(program[at_++]));
        if (stop && stop()) {
            program_ = nullptr;
            return false;
        }
    }
    program_ = nullptr;
    return true;
}

void DahlgrenInterpreter::interpret(uint8_t byte) {
    // An opcode waits in pending_ until the next byte arrives as its operand, while 'p' and 'q'
    // act at once. An unknown opcode still uses up one operand.
    if (pending_ < 0) {
        if (byte == '@' || byte == 0x00) return;
        if (byte == 'p') {
            penDown_ = false;
        } else if (byte == 'q') {
            penDown_ = true;
        } else {
            pending_ = byte;
        }
        return;
    }
    const uint8_t code = uint8_t(pending_);
    const int b = byte;
    pending_ = -1;
    uint8_t c = 0;
    switch (code) {
    case 0x01:
        pattern(b);
        break;
    case 0x12:
        move(0, -b);
        break;
    case 0x13:
        move(0, b);
        break;
    case 0x18:
    case 0x1B:
        move(b, 0);
        break;
    case 0x1C:
        move(-b, 0);
        break;
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x24:
    case 0x25:
        packedMove(code, b);
        break;
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x33:
    case 0x35:
    case 0x36:
    case 0x37:
    case 0x38: {
        uint8_t r1 = 0, r2 = 0, hi = 0, lo = 0;
        // The arc's length has its high byte first, unlike the long moves below, where b is the
        // low byte: 'h' with 0x10 and 0x01 moves by 272.
        if (take(r1) && take(r2) && take(hi) && take(lo)) arc(code, b, r1, r2, hi << 8 | lo);
        break;
    }
    case 'b':
        if (take(c)) move(0, -(c * 256 + b));
        break;
    case 'c':
        if (take(c)) move(0, c * 256 + b);
        break;
    case 'h':
        if (take(c)) move(c * 256 + b, 0);
        break;
    case 'l':
        if (take(c)) move(-(c * 256 + b), 0);
        break;
    default:
        break;
    }
}

void DahlgrenInterpreter::move(double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    segment(x_, y_, x_ + dx, y_ + dy);
    x_ += dx;
    y_ += dy;
}

void DahlgrenInterpreter::segment(double x1, double y1, double x2, double y2) {
    if (penDown_) {
        // The held-back move ends where this stroke starts, so x1, y1 serve as its end.
        if (moving_) sink_({moveX1_, moveY1_, x1, y1, false});
        sink_({x1, y1, x2, y2, true});
        moving_ = false;
        return;
    }
    // Lifted moves in a row become one.
    if (!moving_) {
        moveX1_ = x1;
        moveY1_ = y1;
        moving_ = true;
    }
    moveX2_ = x2;
    moveY2_ = y2;
}

// Lifted moves are held back until the next stroke, so one at the very end has to be reported from
// here after the last program.
void DahlgrenInterpreter::flushMove() {
    if (!moving_) return;
    moving_ = false;
    sink_({moveX1_, moveY1_, moveX2_, moveY2_, false});
}

// Adds up a list of pair steps, taken m times in full plus once for its first r pairs. With m = 2,
// r = 1 and the byte 0xAC (2, 2, 3, 0), the totals are 3 and 1 and the part is 1 and 0, so the pen
// moves by 7 and 2 before the signs are set. A byte with a 0 pair is the last, but its remaining
// pairs still count.
void DahlgrenInterpreter::packedMove(uint8_t code, int m) {
    uint8_t r = 0;
    if (!take(r)) return;
    int64_t x = 0, y = 0, rx = 0, ry = 0, pairs = 0;
    bool ended = false;
    while (!ended) {
        uint8_t byte = 0;
        if (!take(byte)) return;
        for (int shift = 6; shift >= 0; shift -= 2) {
            const int pair = byte >> shift & 3;
            if (pair & 2) ++x;
            if (pair & 1) ++y;
            if (pair == 0) ended = true;
            if (++pairs <= r) {
                rx = x;
                ry = y;
            }
        }
    }
    double dx = double(m * x + rx), dy = double(m * y + ry);
    if (code == 0x20 || code == 0x22) dy = -dy;
    if (code == 0x24) dx = -dx, dy = -dy;
    if (code == 0x25) dx = -dx;
    move(dx, dy);
}

void DahlgrenInterpreter::pattern(int index) {
    const QByteArray& bits = font_.Patterns[size_t(index) & 0xFF];
    int dirX = 1, dirY = 1;
    double accX = 0, accY = 0;
    const auto flush = [&] {
        if (accX == 0 && accY == 0) return;
        segment(x_, y_, x_ + accX, y_ + accY);
        x_ += accX;
        y_ += accY;
        accX = accY = 0;
    };
    // Two leading 0 pairs would end the pattern at once, so the first is skipped and the second
    // opens a command: 0x07 (0, 0, 1, 3) lowers the pen.
    qsizetype k = pairAt(bits, 0) == 0 && pairAt(bits, 1) == 0 ? 1 : 0;
    const auto next = [&] { return pairAt(bits, k++); };
    for (;;) {
        const int pair = next();
        if (pair != 0) {
            if (pair & 2) accX += dirX;
            if (pair & 1) accY += dirY;
            if (k % 4 == 0) flush(); // a whole byte read
            continue;
        }
        // The steps gathered so far belong to the old pen state and direction, so they go out
        // before the command takes effect.
        flush();
        const int command = next();
        if (command == 0) break;
        if (command == 1) {
            penDown_ = next() != 0;
        } else if (command == 3) {
            const int d = next();
            dirX = d & 2 ? -1 : 1;
            dirY = d & 1 ? 1 : -1;
        }
    }
    flush();
}

void DahlgrenInterpreter::arc(uint8_t code, int m, int r1, int r2, int n) {
    // A radius of 0 would lead to divisions by zero below.
    if (m == 0) return;
    const int64_t q = core::roundHalfEven(m * std::numbers::sqrt2);
    CirclePoint s = pointOnCircle(r2, m, q);
    CirclePoint e = pointOnCircle(int64_t(r2) + n, m, q);
    const int64_t turns = std::min(e.turns, kMostTurns);
    const auto both = [&](auto f) {
        f(s.x, s.y);
        f(e.x, e.y);
    };
    // Codes '1' to '3' turn both points clockwise by one to three quarter turns. std::pair holds
    // copies, so assigning x does not spoil the value read for y.
    switch (code) {
    case '1':
        both([](double& x, double& y) { std::tie(x, y) = std::pair(y, -x); });
        break;
    case '2':
        both([](double& x, double& y) { std::tie(x, y) = std::pair(-x, -y); });
        break;
    case '3':
        both([](double& x, double& y) { std::tie(x, y) = std::pair(-y, x); });
        break;
    case '5':
        both([](double& x, double&) { x = -x; });
        break;
    case '6':
        both([](double& x, double& y) { std::tie(x, y) = std::pair(-y, -x); });
        break;
    case '7':
        both([](double&, double& y) { y = -y; });
        break;
    case '8':
        if (s.quadrant == 2 || s.quadrant == 4)
            std::tie(s.x, s.y) = std::pair(-s.y, -s.x);
        else
            std::swap(s.x, s.y);
        std::swap(e.x, e.y);
        break;
    default:
        break;
    }
    const bool clockwise = code <= '3';
    double from = polarAngle(s.x, s.y), to = polarAngle(e.x, e.y);
    // A clockwise sweep runs towards smaller angles, so from must lie above to. Half a turn from
    // the top goes from pi/2 to 3/2 pi; from is raised to 5/2 pi, which leaves a sweep of pi.
    if (clockwise) {
        if (to > from)
            from += 2 * kPi * double(turns + 1);
        else
            to -= 2 * kPi * double(turns);
    } else {
        if (to < from) to += 2 * kPi;
        to += 2 * kPi * double(turns);
    }
    // r1 = 128 leaves a circle and 64 halves its width; the floor makes the half width whole, so m
    // = 50 and r1 = 100 give 39. The angles come from the unscaled circle and serve as the
    // ellipse's parameter, so the scaling must follow them.
    const double ratio = std::floor(double(m) * r1 / 128) / m;
    s.x *= ratio;
    e.x *= ratio;
    const double cx = x_ - s.x, cy = y_ + s.y;
    const double a = m * ratio, b = m;
    const double base = std::max(a, b) < 1 ? kPi / 20 : kPi / 40;
    const double t = a > 0 && b > 0 ? base * std::min(a, b) / std::max(a, b) : base;
    // A circle gets steps of pi/40, 80 to the turn. With m = 100 and r1 = 64, t falls below
    // tan(pi/80) and the step becomes pi/80.
    const double limit = t > std::tan(kPi / 40) ? kPi / 20 : t > std::tan(kPi / 80) ? kPi / 40 : kPi / 80;
    const double step = std::min(base, limit);
    const auto lineTo = [&](double x, double y) {
        segment(x_, y_, x, y);
        x_ = x;
        y_ = y;
    };
    for (double angle = from; clockwise ? angle > to : angle < to; angle += clockwise ? -step : step)
        lineTo(cx + a * std::cos(angle), cy - b * std::sin(angle));
    // The loop leaves out the end angle, so the exact end point is added here; the next command
    // then starts from it.
    lineTo(cx + e.x, cy - e.y);
}

namespace {

// Turns the pen's strokes into the extent (measuring) or into objects (creating).
class DahlgrenPlacer {
  public:
    DahlgrenPlacer(DahlgrenImportState& state, bool create, int32_t posX, int32_t posY)
        : state_(state), create_(create), posX_(posX), posY_(posY), fx_(core::roundToReal48(state.factorX)),
          fy_(core::roundToReal48(state.factorY)) {
        // An inverted import turns the extent over: its top is then the larger end.
        const double lowX = std::min(state.minX * fx_, state.maxX * fx_);
        const double lowY = std::min(state.minY * fy_, state.maxY * fy_);
        // The lower corner is subtracted from each point, so the drawing starts at posX, posY. The
        // factors are applied to the extent here and also in line() while measuring, so the extent
        // has to come from a run with factors of 1. An extent of -200 to 300 with factor -1 gives
        // lowX = -300 and a width of 500.
        offsetX_ = core::truncToInt(lowX);
        offsetY_ = core::truncToInt(lowY);
        right_ = core::truncToInt(std::max(state.minX * fx_, state.maxX * fx_) + posX - lowX);
        bottom_ = core::truncToInt(std::max(state.minY * fy_, state.maxY * fy_) + posY - lowY);
    }

    void line(const DahlgrenLine& l) {
        const int32_t x1 = core::roundHalfEven(kUnitsPerThou * fx_ * l.x1);
        const int32_t y1 = core::roundHalfEven(kUnitsPerThou * fy_ * l.y1);
        const int32_t x2 = core::roundHalfEven(kUnitsPerThou * fx_ * l.x2);
        const int32_t y2 = core::roundHalfEven(kUnitsPerThou * fy_ * l.y2);
        if (!create_) {
            if (!l.penDown) return;
            state_.minX = std::min(state_.minX, double(x2));
            state_.maxX = std::max(state_.maxX, double(x2));
            state_.minY = std::min(state_.minY, double(y2));
            state_.maxY = std::max(state_.maxY, double(y2));
            return;
        }
        const uint8_t pen = l.penDown ? 1 : 0;
        // Must be taken before open() sets current_. The first object also gets the segment's
        // start point; later ones open on a lifted move and begin at its end.
        const bool first = current_ == nullptr;
        if (first || !l.penDown) open();
        if (first) current_->AddPoint(x1 + posX_ - offsetX_, y1 + posY_ - offsetY_, pen);
        current_->AddPoint(x2 + posX_ - offsetX_, y2 + posY_ - offsetY_, pen);
        if (l.penDown) {
            // Every object carries the box of the whole drawing.
            current_->BoxLeft = posX_;
            current_->BoxTop = posY_;
            current_->BoxRight = right_;
            current_->BoxBottom = bottom_;
            current_->Width = right_ - posX_;
            current_->Height = bottom_ - posY_;
        }
    }

    // Takes back the object being filled, never one this import did not make.
    void dropCurrent() {
        if (!current_) return;
        const int index = CurrentJob->IndexOf(current_);
        if (index > 0) CurrentJob->DeleteObject(index);
        current_ = nullptr;
    }

  private:
    void open() {
        auto made = DefaultObject ? TQVJob::CopyOf(*DefaultObject) : std::make_unique<TQVObject>();
        TQVObject& o = *made;
        o.Kind = qokPolyline;
        o.Selected = 1;
        o.Rotation = 0; // the group carries the angle
        o.BoxLeft = core::truncToInt(state_.minX) + posX_;
        o.BoxTop = core::truncToInt(state_.minY) + posY_;
        o.BoxRight = core::truncToInt(state_.maxX) + posX_;
        o.BoxBottom = core::truncToInt(state_.maxY) + posY_;
        o.UpdateAnchor();
        // The job takes over the object and current_ merely points to it. The box set above
        // remains on an object that never receives a stroke, since line() replaces it for strokes
        // alone.
        current_ = CurrentJob->AddObject(std::move(made));
    }

    DahlgrenImportState& state_;
    bool create_;
    int32_t posX_, posY_;
    double fx_, fy_;
    int32_t offsetX_ = 0, offsetY_ = 0, right_ = 0, bottom_ = 0;
    TQVObject* current_ = nullptr;
};

} // namespace

DahlgrenImportResult ImportDahlgrenLogo(int32_t posX, int32_t posY, bool create, const TDahlgrenFont& font,
                                        const QByteArray& characters, DahlgrenImportState& state,
                                        int32_t rotation, platform::ProgressService* progress) {
    DahlgrenImportResult result;
    if (create && (!CurrentJob || !CurrentSelection)) return result;
    if (create) CurrentSelection->DeselectAll();
    DahlgrenPlacer placer(state, create, posX, posY);
    DahlgrenInterpreter pen(font, [&placer](const DahlgrenLine& l) { placer.line(l); });
    for (qsizetype i = 0; i < characters.size() && !result.cancelled; ++i) {
        const auto stop = [&] {
            if (!progress) return false;
            progress->setPosition(int(i + 1));
            return progress->cancelled();
        };
        // The cast keeps character codes above 127 from becoming negative indices.
        result.cancelled = !pen.run(font.Outlines[uint8_t(characters[i])], stop);
    }
    pen.flushMove();
    if (!create) return result;
    // flushMove() has already run, so after a cancel the object dropped is the one opened by the
    // waiting move or the one with unfinished strokes. Objects completed earlier stay in the job
    // and the grouping still follows.
    if (result.cancelled) placer.dropCurrent();
    result.groupId = groupImported(rotation);
    return result;
}

} // namespace import
