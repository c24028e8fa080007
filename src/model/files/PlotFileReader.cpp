/*
 * Turns plot commands into one object's polyline: a parser walks the bytes once, adding pairs of
 * points and widening an extent, and a second pass moves and scales those points into the object's
 * box. The fit must wait for the whole read, since the extent is final only then. Pen state,
 * coordinate mode and position carry over from command to command. A number that cannot be
 * converted sets a flag that ends the reading loops and skips the fit.
 */
#include "model/files/PlotFileReader.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/Numbers.h"
#include "core/Rounding.h"
#include "model/ModelHooks.h"
#include "model/NumericChecks.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"

namespace model {
namespace {

// No exponent letter is a number byte: "1E5" gives the number 1, and the E then starts the next
// mnemonic.
bool isNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Everything else separates: blanks, commas, semicolons, line breaks, lower-case letters.
bool isKeptByte(char c) {
    return isNumberByte(c) || (c >= 'A' && c <= 'Z');
}

int32_t near(double v) {
    return core::roundHalfEven(v);
}

// Holds a far coordinate at the edge of the range instead of letting it wrap: 3000000000 becomes
// 2147483647.
int32_t clampToInt32(int64_t v) {
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Serves one file: call read() once, then fit() if it succeeded. It keeps references to the object
// and the bytes, so both must outlive it.
class PlotReader {
  public:
    PlotReader(TQVObject& object, const QByteArray& data) : o_(object), d_(data) {}

    // False when a number could not be converted.
    bool read() {
        // Whatever precedes the first 'I' is passed over. Data without one is no failure: the
        // object ends up with no points.
        const qsizetype start = d_.indexOf('I');
        if (start < 0) return true;
        pos_ = start;
        while (!failed_) {
            char a = 0, b = 0;
            if (!readMnemonic(a, b)) break;
            command(a, b);
        }
        return !failed_;
    }

    void fit(const PlotFitOptions& options) {
        const int32_t left = o_.BoxLeft, top = o_.BoxTop;
        if (haveExtent_) {
            double fx = 1.0, fy = 1.0;
            if (options.scale) {
                // An axis without extent keeps the factor 1, which avoids a division by zero. A
                // drawing 200 by 100 in a box 100 by 100 gives 0.5 and 1; unless stretched, both
                // axes take the smaller, 0.5, so that the drawing fits whole.
                if (maxX_ != minX_) fx = double(o_.BoxRight - left) / (maxX_ - minX_);
                if (maxY_ != minY_) fy = double(o_.BoxBottom - top) / (maxY_ - minY_);
                if (!options.stretch) fx = fy = std::min(fx, fy);
            }
            // Not saturated at 32 bits: an extent at the edge of the range shifts in full.
            const int64_t shiftX = core::roundHalfEven64(minX_ - left),
                          shiftY = core::roundHalfEven64(minY_ - top);
            for (TPolyPoint& p : o_.Points) {
                const int64_t x = int64_t(p.X) - shiftX, y = int64_t(p.Y) - shiftY;
                // Scaling is about the box's top left corner, where the shift has put the
                // drawing's smallest x and y. With minX_ 100, left 20 and factor 0.5, a point at
                // 300 shifts by 80 to 220 and lands at 0.5 * 200 + 20 = 120.
                p.X = clampToInt32(int64_t(near(fx * double(x - left))) + left);
                p.Y = clampToInt32(int64_t(near(fy * double(y - top))) + top);
            }
        }
        // The reference point is the middle of the box, set even when nothing was drawn. The
        // 64-bit difference cannot overflow for a box that spans most of the range.
        o_.ReferenceX = clampToInt32((int64_t(o_.BoxRight) - left) / 2 + left);
        o_.ReferenceY = clampToInt32((int64_t(o_.BoxBottom) - top) / 2 + top);
    }

  private:
    bool atEnd() const { return pos_ >= d_.size(); }
    void skipSeparators() {
        while (!atEnd() && !isKeptByte(d_[pos_]))
            ++pos_;
    }
    bool numberFollows() const { return !atEnd() && isNumberByte(d_[pos_]); }

    bool readMnemonic(char& a, char& b) {
        // A single byte left over ends the reading without an error.
        if (d_.size() - pos_ < 2) return false;
        a = d_[pos_];
        b = d_[pos_ + 1];
        pos_ += 2;
        if (a == '\r' && b == '\n') return readMnemonic(a, b);
        return true;
    }

    // The longest run of number bytes; false (and reading ends) when it is no number.
    bool readNumber(double& value) {
        const qsizetype start = pos_;
        // Takes at least one byte, because callers check numberFollows() first; that is what lets
        // their loops end. A sign does not split a run: "10-20" goes to the conversion as one
        // text.
        while (numberFollows())
            ++pos_;
        QString text;
        NormalizeDecimalText(QString::fromLatin1(d_.constData() + start, pos_ - start), text);
        const std::optional<double> v = core::parseLocaleDouble(text);
        if (!v || !std::isfinite(*v)) {
            failed_ = true;
            return false;
        }
        value = *v;
        skipSeparators();
        return true;
    }
    // The next number when one follows, else 0.
    double optionalNumber() {
        double v = 0.0;
        if (numberFollows()) readNumber(v);
        return failed_ ? 0.0 : v;
    }
    void ignoreNumbers() {
        double v = 0.0;
        while (!failed_ && numberFollows())
            readNumber(v);
    }

    void command(char a, char b) {
        if (a == '%') {
            // Skipped before the separators, so that the ';' that ends it is found.
            const qsizetype end = d_.indexOf(';', pos_);
            pos_ = end < 0 ? d_.size() : end + 1;
            return;
        }
        if (!(a == 'L' && b == 'B')) skipSeparators();
        const char mnemonic[2] = {a, b};
        if (a == '!') {
            if (!atEnd()) ++pos_;
            ignoreNumbers();
        } else if (std::string_view("PAPRPUPD").find(std::string_view(mnemonic, 2)) !=
                   std::string_view::npos) {
            if (a == 'P' && b == 'A') absolute_ = true;
            if (a == 'P' && b == 'R') absolute_ = false;
            if (a == 'P' && b == 'U') pen_ = false;
            if (a == 'P' && b == 'D') pen_ = true;
            coordinatePairs();
        } else if (a == 'S' && b == 'P') {
            // The pen number is read only to get past it; points record pen up or down, not which
            // pen.
            optionalNumber();
        } else if (a == 'A' && b == 'A') {
            for (int i = 0; i < 3; ++i)
                optionalNumber(); // centre and sweep: nothing is drawn
            optionalNumber();     // chord tolerance
        } else if (a == 'Z' && b == 'M') {
            zMove();
        } else {
            // Other commands, the one at the starting 'I' included, lose their numbers so that the
            // next mnemonic is read from its first letter.
            ignoreNumbers();
        }
    }

    void coordinatePairs() {
        while (!failed_ && numberFollows()) {
            double x = 0.0, y = 0.0;
            if (!readNumber(x)) return;
            // A lone number at the end of a list moves nowhere.
            if (!numberFollows() || !readNumber(y)) return;
            // Plotter y grows upward, while the box is measured from its top down.
            y = -y;
            if (absolute_) {
                if (first_) {
                    // Rounded as the points are, or a fraction would stretch the fit past the box.
                    setExtent(near(x), near(y));
                    lastX_ = x;
                    lastY_ = y;
                }
                curX_ = x;
                curY_ = y;
            } else {
                // The sum stays unrounded, and only the points added from it are rounded. Ten
                // relative moves of 0.4 thus end at 4; rounding each step would leave them at 0.
                curX_ += x;
                curY_ += y;
            }
            // The first move with the pen up only positions.
            if (!(first_ && !pen_)) addSegment(lastX_, lastY_, curX_, curY_);
            lastX_ = curX_;
            lastY_ = curY_;
            // After an absolute pair this is 0, since curX_ was just set to x, so a following ZM
            // takes its own numbers as the target.
            stepX_ = x - curX_;
            stepY_ = y - curY_;
            first_ = false;
        }
    }

    void zMove() {
        double x = stepX_ + optionalNumber();
        double y = stepY_ - optionalNumber();
        const double z = optionalNumber();
        if (failed_) return;
        if (!absolute_) {
            x += curX_;
            y += curY_;
        }
        // The third number sets the pen before the segment is added: 0, or a missing number, lifts
        // it, and any other value lowers it.
        pen_ = z != 0.0;
        addSegment(lastX_, lastY_, x, y);
        first_ = false;
        lastX_ = near(x);
        lastY_ = near(y);
    }

    void setExtent(double x, double y) {
        minX_ = maxX_ = x;
        minY_ = maxY_ = y;
        haveExtent_ = true;
    }

    void addSegment(double x1, double y1, double x2, double y2) {
        const int32_t ax = near(x1), ay = near(y1), bx = near(x2), by = near(y2);
        // A drawing of relative moves only has no first absolute point: its
        // first segment's start opens the extent instead.
        if (!haveExtent_) setExtent(ax, ay);
        // Widening by the end point is enough: a segment's start is the previous end or the point
        // that opened the extent.
        minX_ = std::min(minX_, double(bx));
        maxX_ = std::max(maxX_, double(bx));
        minY_ = std::min(minY_, double(by));
        maxY_ = std::max(maxY_, double(by));
        const uint8_t pen = pen_ ? 1 : 0;
        // Pen-up moves are stored too, with pen 0. Both points of a pair carry the state of the
        // move between them.
        o_.AddPoint(ax, ay, pen);
        o_.AddPoint(bx, by, pen);
    }

    TQVObject& o_;
    const QByteArray& d_;
    qsizetype pos_ = 0;
    bool failed_ = false;
    bool absolute_ = true;
    bool first_ = true;
    bool pen_ = false;
    double curX_ = 0.0, curY_ = 0.0;
    double lastX_ = 0.0, lastY_ = 0.0;
    double stepX_ = 0.0, stepY_ = 0.0;
    bool haveExtent_ = false;
    double minX_ = 0.0, maxX_ = 0.0, minY_ = 0.0, maxY_ = 0.0;
};

} // namespace

PlotFitOptions currentPlotFitOptions() {
    PlotFitOptions options;
    if (const auto& fill = upperRoomHooks().plotFitOptions) fill(options);
    return options;
}

// Old points, kind and group are overwritten before the first byte is parsed, so a caller that may
// need them after a failure must keep a copy.
bool readPlotData(TQVObject& object, const QByteArray& data, const PlotFitOptions& options) {
    object.Points.clear();
    object.CorrectionMark = -1;
    object.FillMark = -1;
    object.Kind = qokPolyline;
    object.GroupId = 0;
    PlotReader reader(object, data);
    if (!reader.read()) return false;
    reader.fit(options);
    return true;
}

} // namespace model

bool TQVObject::ImportPltFile(const QString& fileName) {
    const std::optional<QByteArray> data =
        platform::readNamedFile(platform::nativePath(fileName), platform::limits::kDrawing);
    // An unreadable file leaves the object untouched, because readPlotData is then not called.
    return data && model::readPlotData(*this, *data, model::currentPlotFitOptions());
}
