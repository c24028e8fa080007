#include "import/HpglImport.h"

#include <QBuffer>
#include <QIODevice>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "import/ImportGroup.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextBlockLayout.h"
#include "platform/ProgressService.h"

namespace import {
namespace {

constexpr uint32_t kZoomColor = 255; // what a ZM command draws shows red
// Before any SI: the plotter's own default cell, 0.19 x 0.27 cm.
constexpr double kDefaultCharWidth = 190.0;
constexpr double kDefaultCharHeight = 270.0 * 0.7;

bool isNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool isKeptByte(char c) {
    return isNumberByte(c) || (c >= 'A' && c <= 'Z');
}

// Any two neighbouring letters of "PAPRPUPD" move the pen.
bool isPenMnemonic(char a, char b) {
    static constexpr char kPen[] = "PAPRPUPD";
    for (size_t i = 0; i + 2 < sizeof kPen; ++i)
        if (kPen[i] == a && kPen[i + 1] == b) return true;
    return false;
}

int32_t near(double v) {
    return core::roundHalfEven(v);
}

// An unreadable number ends the reading.
struct BadNumber {
    qsizetype at = 0;
};

// So does a position or size a plate's coordinates cannot hold.
struct OutOfRange {
    qsizetype at = 0;
};

class HpglInterpreter {
  public:
    HpglInterpreter(QIODevice& device, const HpglImportOptions& options, platform::ProgressService* progress)
        : device_(device), options_(options), progress_(progress) {}

    HpglImportResult run();

  private:
    // --- Reading ---
    // The file goes through a window of a block or so (more only for a longer
    // label or number): a plot file of a million moves would otherwise be
    // held whole beside the objects made from it.
    // Drops the bytes before keepFrom (they move to the window's front) and
    // reads the next block behind the rest; false when the file has no more.
    bool fill(qsizetype keepFrom) {
        if (ended_) return false;
        const qsizetype kept = size_ - keepFrom;
        if (keepFrom > 0) {
            std::memmove(window_.data(), window_.constData() + keepFrom, size_t(kept));
            base_ += keepFrom;
            pos_ -= keepFrom;
        }
        if (window_.size() < kept + kHpglReadBlock) window_.resize(kept + kHpglReadBlock);
        const qint64 got = device_.read(window_.data() + kept, kHpglReadBlock);
        if (got <= 0) ended_ = true;
        size_ = kept + std::max<qint64>(got, 0);
        p_ = window_.constData();
        return got > 0;
    }
    // The byte offset in the file of the window's byte i.
    qsizetype offset(qsizetype i) const { return base_ + i; }
    bool atEnd() { return pos_ >= size_ && !fill(pos_); }
    void skipSeparators() {
        while (!atEnd() && !isKeptByte(p_[pos_]))
            ++pos_;
    }
    bool numberFollows() { return !atEnd() && isNumberByte(p_[pos_]); }
    bool findStart() {
        while (!atEnd()) {
            const void* found = std::memchr(p_ + pos_, 'I', size_t(size_ - pos_));
            if (found) {
                pos_ = static_cast<const char*>(found) - p_;
                return true;
            }
            pos_ = size_;
        }
        return false;
    }
    // Two bytes; false when the data ends before them.
    bool readMnemonic(char& a, char& b) {
        // Line ends and blanks between commands (after a label, say) are no mnemonic.
        while (!atEnd() && (p_[pos_] == '\r' || p_[pos_] == '\n' || p_[pos_] == ' ' || p_[pos_] == '\t'))
            ++pos_;
        while (size_ - pos_ < 2)
            if (!fill(pos_)) {
                pos_ = size_;
                return false;
            }
        a = p_[pos_];
        b = p_[pos_ + 1];
        pos_ += 2;
        if (!(a == 'L' && b == 'B')) skipSeparators();
        return true;
    }
    double readNumber() {
        qsizetype start = pos_;
        for (;;) {
            while (pos_ < size_ && isNumberByte(p_[pos_]))
                ++pos_;
            if (pos_ < size_) break;
            // The refill moves the number to the window's front even when it
            // finds the file's end: the last number of a file needs no terminator.
            const qsizetype read = pos_ - start;
            const bool more = fill(start);
            start = pos_ - read;
            if (!more) break;
        }
        const double v = numberValue(p_ + start, pos_ - start);
        if (std::isnan(v)) throw BadNumber{offset(start)};
        skipSeparators();
        return v;
    }
    // The value of a run of number bytes; NaN when it is none. Every byte but
    // a digit or a sign is the decimal point.
    static double numberValue(const char* text, qsizetype n) {
        bool plain = n > 0 && n <= 15, digits = false;
        for (qsizetype i = 0; i < n; ++i) {
            const char c = text[i];
            if (c >= '0' && c <= '9')
                digits = true;
            else if (!((c == '-' || c == '+') && i == 0))
                plain = false;
        }
        if (!digits) return std::nan("");
        if (plain) { // the common case: a whole number of plotter units
            int64_t v = 0;
            for (qsizetype i = (text[0] == '-' || text[0] == '+') ? 1 : 0; i < n; ++i)
                v = v * 10 + (text[i] - '0');
            return double(text[0] == '-' ? -v : v);
        }
        QByteArray copy(text, n);
        for (char& c : copy)
            if (!(c >= '0' && c <= '9') && c != '+' && c != '-') c = '.';
        bool ok = false;
        const double v = copy.toDouble(&ok);
        return ok && std::isfinite(v) ? v : std::nan("");
    }
    void ignoreNumbers() {
        while (numberFollows())
            readNumber();
    }
    QByteArray readLabel() {
        qsizetype from = pos_;
        for (;;) {
            const void* end = std::memchr(p_ + from, ';', size_t(size_ - from));
            if (end) {
                const qsizetype stop = static_cast<const char*>(end) - p_;
                QByteArray text(p_ + pos_, stop - pos_);
                pos_ = stop + 1;
                return text;
            }
            from = size_ - pos_;
            if (!fill(pos_)) break;
        }
        QByteArray text(p_ + pos_, size_ - pos_);
        pos_ = size_;
        return text;
    }

    // The plate coordinate nearest v; a value past the 32-bit range ends the reading.
    int32_t held(double v) const {
        constexpr double kHeld = 2147483647.5;
        if (!(std::fabs(v) < kHeld)) throw OutOfRange{offset(pos_)};
        return near(v);
    }
    // An edge worked out from another and a size, checked as held() does.
    int32_t held(int64_t edge) const {
        if (edge < INT32_MIN || edge > INT32_MAX) throw OutOfRange{offset(pos_)};
        return int32_t(edge);
    }

    // --- Commands ---
    void execute(char a, char b);
    void penPair(double x, double y);
    void zoomMove(double x, double y, double z);
    void addSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void circle(double r);
    void label(const QByteArray& text);
    void arc(int32_t cx, int32_t cy, double sweep);

    // --- Objects ---
    TQVObject* append(std::unique_ptr<TQVObject> o) { return CurrentJob->AddObject(std::move(o)); }
    std::unique_ptr<TQVObject> fromDefaults() const {
        return DefaultObject ? TQVJob::CopyOf(*DefaultObject) : std::make_unique<TQVObject>();
    }
    void startPolyline();
    void finishPolyline() {
        if (!current_) return;
        // A long run grew its points by doubling: the job keeps no room that no point fills.
        if (current_->Points.capacity() > current_->Points.size()) current_->Points.shrink_to_fit();
        current_->UpdateAnchor();
    }
    void removeMade();

    QIODevice& device_;
    const HpglImportOptions& options_;
    platform::ProgressService* progress_;
    QByteArray window_;
    const char* p_ = nullptr; // window_'s bytes
    qsizetype size_ = 0;      // bytes read into the window
    qsizetype pos_ = 0;       // in the window
    qsizetype base_ = 0;      // the file offset of the window's first byte
    bool ended_ = false;
    int firstObject_ = 0;

    double penX_ = 0, penY_ = 0, segX_ = 0, segY_ = 0;
    bool absolute_ = true, penDown_ = false, firstMove_ = true, zoomActive_ = false;
    double zmOffsetX_ = 0, zmOffsetY_ = 0;
    double charWidth_ = kDefaultCharWidth, charHeight_ = kDefaultCharHeight;
    TQVObject* current_ = nullptr;
    bool currentEmpty_ = true; // no point yet: its box is not set
};

void HpglInterpreter::startPolyline() {
    // A polyline that got no point is taken again rather than left empty in the job.
    if (!current_ || !current_->Points.empty()) {
        finishPolyline();
        current_ = append(fromDefaults());
        current_->Points.reserve(4); // a segment's two points, usually twice
    }
    TQVObject& o = *current_;
    o.Kind = qokPolyline;
    o.BorderColor = zoomActive_ ? kZoomColor : options_.lineColor;
    o.Selected = 1;
    o.Rotation = 0; // the group carries the angle
    o.BoxLeft = o.BoxTop = o.BoxRight = o.BoxBottom = 0;
    currentEmpty_ = true;
    o.UpdateAnchor();
}

void HpglInterpreter::addSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!penDown_ || firstMove_) {
        startPolyline();
        return;
    }
    TQVObject& o = *current_;
    o.AddPoint(x1, y1, 1);
    o.AddPoint(x2, y2, 1);
    if (currentEmpty_) {
        o.BoxLeft = o.BoxRight = x1;
        o.BoxTop = o.BoxBottom = y1;
        currentEmpty_ = false;
    }
    for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        o.BoxLeft = std::min(o.BoxLeft, x);
        o.BoxRight = std::max(o.BoxRight, x);
        o.BoxTop = std::min(o.BoxTop, y);
        o.BoxBottom = std::max(o.BoxBottom, y);
    }
}

void HpglInterpreter::penPair(double x, double y) {
    x *= options_.scale;
    y = -y * options_.scale;
    if (absolute_) {
        penX_ = x;
        penY_ = y;
    } else {
        penX_ += x;
        penY_ += y;
    }
    const int32_t toX = held(penX_), toY = held(penY_);
    if (firstMove_ && !penDown_)
        firstMove_ = false;
    else
        addSegment(near(segX_), near(segY_), toX, toY);
    segX_ = penX_;
    segY_ = penY_;
    zmOffsetX_ = x - penX_;
    zmOffsetY_ = y - penY_;
    firstMove_ = false;
}

void HpglInterpreter::zoomMove(double x, double y, double z) {
    zoomActive_ = true;
    x = zmOffsetX_ + x * options_.scale;
    y = zmOffsetY_ - y * options_.scale;
    if (!absolute_) {
        x += penX_;
        y += penY_;
    }
    penDown_ = z != 0;
    addSegment(near(segX_), near(segY_), held(x), held(y));
    firstMove_ = false;
    segX_ = near(x);
    segY_ = near(y);
}

void HpglInterpreter::circle(double r) {
    const double d = r * options_.scale * 2;
    auto o = fromDefaults();
    o->Kind = qokEllipse;
    o->Width = o->Height = held(d);
    o->BoxLeft = held(penX_ - o->Width / 2.0);
    o->BoxRight = held(int64_t(o->BoxLeft) + o->Width);
    o->BoxTop = held(penY_ - o->Height / 2.0);
    o->BoxBottom = held(int64_t(o->BoxTop) + o->Height);
    o->Selected = 1;
    o->ReferenceKind = apTopLeft;
    o->UpdateAnchor();
    append(std::move(o));
}

void HpglInterpreter::label(const QByteArray& bytes) {
    const QString text = QString::fromLatin1(bytes);
    auto made = fromDefaults();
    TQVObject& block = *made;
    block.Kind = qokTextBlock;
    block.ClearLines();
    block.AddLine(text);
    block.Height = held(charHeight_);
    block.Width = held(text.size() * charWidth_);
    block.Part.edit().FontHeight = block.Height;
    block.GroupId = CurrentJob->NewGroupId();
    block.GroupIndex = 0;
    block.FlagSet = (block.FlagSet & ~VariableTextFlag) | TextFlag | TWHORLIMIT;
    block.BoxLeft = held(penX_);
    block.BoxRight = held(int64_t(block.BoxLeft) + block.Width);
    block.BoxBottom = held(penY_);
    block.BoxTop = held(int64_t(block.BoxBottom) - block.Part->FontHeight);
    block.Selected = 0;
    // The letters are laid out at their font's own widths, which a huge size takes
    // past what a plate's numbers hold, however narrow the label's width was set.
    (void)held(std::fabs(double(block.BoxLeft)) + 4.0 * double(text.size()) * double(block.Height));
    const TQVObject* placed = append(std::move(made));
    for (int i = 0; i < text.size(); ++i) {
        auto c = TQVJob::CopyOf(*placed);
        c->ClearLines();
        c->Kind = qokCharacter;
        c->Selected = 1;
        c->GroupId = placed->GroupId;
        c->GroupIndex = i + 1;
        if (DefaultObject) {
            c->Part.edit().FontName = DefaultObject->Part->FontName;
            c->TrueType = DefaultObject->TrueType;
        }
        c->Part.edit().FontHeight = placed->Part->FontHeight;
        c->Part.edit().FixedFrame = 0;
        c->ReferenceKind = apBottomLeft;
        c->Slant = 0;
        c->Rotation = 0;
        c->FlagSet |= TextFlag | TWVERSTRETCH | TWVERLIMIT;
        c->UserGroup = 1;
        c->AddLine(text.mid(i, 1));
        append(std::move(c))->ClearPoints();
    }
    LayoutTextBlock(placed->GroupId);
}

void HpglInterpreter::arc(int32_t cx, int32_t cy, double sweep) {
    constexpr double pi = std::numbers::pi;
    const double r = std::hypot(penX_ - cx, penY_ - cy);
    double a0;
    if (penX_ == cx)
        a0 = penY_ >= cy ? -pi / 2 : pi / 2;
    else {
        a0 = std::atan((penY_ - cy) / (penX_ - cx));
        if (penX_ > cx) a0 += pi;
    }
    const double a = a0 - sweep * pi / 180;
    penX_ = held(cx - r * std::cos(a));
    penY_ = held(cy - r * std::sin(a));
    segX_ = penX_;
    segY_ = penY_;
}

void HpglInterpreter::execute(char a, char b) {
    zoomActive_ = false;
    const char pair[2] = {a, b};
    const QByteArrayView m(pair, 2);
    if (isPenMnemonic(a, b)) {
        if (m == "PA") absolute_ = true;
        if (m == "PR") absolute_ = false;
        if (m == "PU") penDown_ = false;
        if (m == "PD") penDown_ = true;
        while (numberFollows() && !atEnd()) {
            const double x = readNumber();
            const double y = readNumber();
            penPair(x, y);
        }
    } else if (m == "CI") {
        if (numberFollows()) circle(readNumber());
    } else if (m == "SP") {
        if (numberFollows()) readNumber();
    } else if (m == "SI") {
        const double w = readNumber();
        const double h = readNumber();
        charWidth_ = w * 1000;
        charHeight_ = h * 1000 * 0.7;
    } else if (m == "LB") {
        label(readLabel());
    } else if (m == "AA") {
        const double cx = readNumber();
        const double cy = readNumber();
        const double sweep = readNumber();
        if (numberFollows()) readNumber(); // the chord angle: arcs are not drawn
        arc(held(cx * options_.scale), held(-cy * options_.scale), sweep);
    } else if (m == "ZM") {
        const double x = readNumber();
        const double y = readNumber();
        const double z = readNumber();
        zoomMove(x, y, z);
    } else if (a == '!') {
        if (!atEnd()) ++pos_;
        ignoreNumbers();
    } else if (a == '%') {
        readLabel();
    } else if (!atEnd()) {
        ignoreNumbers();
    }
}

void HpglInterpreter::removeMade() {
    for (int i = CurrentJob->Count() - 1; i >= firstObject_; --i)
        CurrentJob->DeleteObject(i);
    current_ = nullptr;
}

HpglImportResult HpglInterpreter::run() {
    HpglImportResult result;
    if (!CurrentJob || !CurrentSelection) return result;
    CurrentSelection->DeselectAll();
    if (!findStart()) return result;
    firstObject_ = options_.firstObject >= 0 ? options_.firstObject : CurrentJob->Count();
    startPolyline();
    result.outcome = HpglOutcome::Done;
    try {
        while (!atEnd()) {
            char a = 0, b = 0;
            if (!readMnemonic(a, b)) break;
            execute(a, b);
            if (progress_) {
                progress_->setPosition(int(std::min<qsizetype>(offset(pos_), INT32_MAX)));
                if (progress_->cancelled()) {
                    result.outcome = HpglOutcome::Cancelled;
                    break;
                }
            }
        }
    } catch (const BadNumber& bad) {
        removeMade();
        CurrentSelection->DeselectAll();
        result.outcome = HpglOutcome::Damaged;
        result.errorAt = bad.at;
        return result;
    } catch (const OutOfRange& far) {
        removeMade();
        CurrentSelection->DeselectAll();
        result.outcome = HpglOutcome::OutOfRange;
        result.errorAt = far.at;
        return result;
    }
    finishPolyline();
    if (current_ && current_->Points.empty()) {
        const int index = CurrentJob->IndexOf(current_);
        if (index >= 0) CurrentJob->DeleteObject(index);
        current_ = nullptr;
    }
    result.groupId = groupImported(options_.rotation);
    return result;
}

} // namespace

HpglImportResult ImportHPGL(QIODevice& device, const HpglImportOptions& options,
                            platform::ProgressService* progress) {
    HpglImportOptions held = options;
    held.scale = core::roundToReal48(options.scale);
    HpglInterpreter interpreter(device, held, progress);
    return interpreter.run();
}

HpglImportResult ImportHPGL(const QByteArray& data, const HpglImportOptions& options,
                            platform::ProgressService* progress) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return ImportHPGL(buffer, options, progress);
}

} // namespace import
