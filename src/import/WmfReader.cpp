/*
 * Checks the placeable header of a metafile, then steps through its 16-bit records and turns the
 * known ones into calls on a WmfSink. readWmf builds a RecordWalker, which bounds each record
 * against the data, wraps its parameter words in Params and passes them to handle. The walker
 * carries the state records share (window origin, saved origins, current point, font), so record
 * order matters. PainterSink is the sink that draws with a QPainter; playWmf scales the painter
 * for it, and wmfPicture runs playWmf on an image sized by wmfScreenSize.
 */
#include "import/WmfReader.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CodePage.h"
#include "core/Rounding.h"

namespace import {
namespace {

constexpr uint16_t kKeyLow = 0xCDD7, kKeyHigh = 0x9AC6;
constexpr qsizetype kHeaderBytes = 40; // placeable header and standard header

// Little-endian: the bytes D7 CD give 0xCDD7. The uint8_t casts keep bytes from 0x80 up from being
// sign-extended. Nothing is checked here; the caller must know that byte and byte + 1 lie inside
// d.
uint16_t wordAt(const QByteArray& d, qsizetype byte) {
    return uint16_t(uint8_t(d[byte]) | (uint8_t(d[byte + 1]) << 8));
}

uint32_t dwordAt(const QByteArray& d, qsizetype byte) {
    return uint32_t(wordAt(d, byte)) | (uint32_t(wordAt(d, byte + 2)) << 16);
}

// The parameter words of one record.
class Params {
  public:
    Params(const QByteArray& d, qsizetype first, qsizetype count) : d_(d), first_(first), count_(count) {}
    qsizetype count() const { return count_; }
    // Words past the record's end read as 0 instead of reaching into the next record. Handlers
    // still compare count() with what they need, since such a 0 looks like real data.
    uint16_t word(qsizetype i) const { return i < count_ ? wordAt(d_, first_ + 2 * i) : 0; }
    int16_t value(qsizetype i) const { return int16_t(word(i)); }
    uint8_t byte(qsizetype i) const { return i < 2 * count_ ? uint8_t(d_[first_ + i]) : 0; }
    uint32_t dword(qsizetype wordIndex) const {
        return word(wordIndex) | (uint32_t(word(wordIndex + 1)) << 16);
    }

  private:
    const QByteArray& d_;
    qsizetype first_, count_;
};

class RecordWalker {
  public:
    RecordWalker(const QByteArray& d, WmfSink& sink) : d_(d), sink_(sink) {}

    WmfOutcome walk() {
        qsizetype at = kHeaderBytes;
        while (d_.size() - at >= 6) {
            const uint32_t size = dwordAt(d_, at);
            const uint16_t function = wordAt(d_, at + 4);
            if (function == 0) break;
            // size counts words and includes the three of size and function: 5 means 10 bytes with
            // 2 parameter words. The minimum of 3 guarantees that the walk moves forward.
            if (size < 3 || qsizetype(size) > (d_.size() - at) / 2) return WmfOutcome::Damaged;
            const Params p(d_, at + 6, qsizetype(size) - 3);
            if (!handle(function, p)) return WmfOutcome::Damaged;
            at += 2 * qsizetype(size);
        }
        return WmfOutcome::Done;
    }

  private:
    // A coordinate with the window origin taken off, as a 16-bit difference.
    int16_t rx(uint16_t v) const { return int16_t(uint16_t(v - uint16_t(originX_))); }
    // Subtracts modulo 65536 and reads the result as signed: 0x8000 less an origin of 1 gives
    // 32767.
    int16_t ry(uint16_t v) const { return int16_t(uint16_t(v - uint16_t(originY_))); }

    // Word 0 is the point count, x, y pairs follow; 3 points need 7 words. The length test
    // precedes reserve, so a count the record cannot hold allocates nothing.
    bool points(const Params& p, QPolygon& out) const {
        const qsizetype n = p.word(0);
        if (p.count() < 1 + 2 * n) return false;
        out.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            out << QPoint(rx(p.word(1 + 2 * i)), ry(p.word(2 + 2 * i)));
        return true;
    }
    // The record stores the box backwards: bottom, right, top, left.
    WmfBox box(const Params& p) const { return {rx(p.word(3)), ry(p.word(2)), rx(p.word(1)), ry(p.word(0))}; }
    bool handle(uint16_t function, const Params& p);
    bool stretchDib(const Params& p);

    const QByteArray& d_;
    WmfSink& sink_;
    int16_t originX_ = 0, originY_ = 0;
    std::vector<std::pair<int16_t, int16_t>> saved_;
    // Already has the origin subtracted, so a line record hands it on unchanged.
    QPoint current_;
    WmfFont font_;
};

// False means a record too short for its function, which walk reports as Damaged.
bool RecordWalker::handle(uint16_t function, const Params& p) {
    switch (function) {
    case 0x1E:
        saved_.emplace_back(originX_, originY_);
        return true;
    case 0x127:
        // A restore without a save has nothing to bring back.
        if (!saved_.empty()) {
            std::tie(originX_, originY_) = saved_.back();
            saved_.pop_back();
        }
        return true;
    // y comes before x here and in the single-point records below, unlike the pairs of a polygon.
    case 0x20B:
        if (p.count() < 2) return false;
        originY_ = p.value(0);
        originX_ = p.value(1);
        return true;
    case 0x214:
        if (p.count() < 2) return false;
        current_ = QPoint(rx(p.word(1)), ry(p.word(0)));
        return true;
    case 0x213: {
        if (p.count() < 2) return false;
        const QPoint end(rx(p.word(1)), ry(p.word(0)));
        sink_.line(current_, end);
        current_ = end;
        return true;
    }
    case 0x325:
    case 0x324: {
        QPolygon poly;
        if (!points(p, poly)) return false;
        sink_.polyline(poly, function == 0x324);
        return true;
    }
    case 0x418:
    case 0x41B:
        if (p.count() < 4) return false;
        function == 0x418 ? sink_.ellipse(box(p)) : sink_.rectangle(box(p));
        return true;
    case 0x41F:
        if (p.count() < 4) return false;
        sink_.pixel(QPoint(rx(p.word(3)), ry(p.word(2))), p.dword(0));
        return true;
    case 0x2FB: {
        if (p.count() < 9) return false;
        font_ = WmfFont();
        font_.height = p.value(0);
        font_.width = p.value(1);
        font_.escapement = p.value(2);
        font_.orientation = p.value(3);
        font_.weight = p.value(4);
        font_.italic = p.byte(10);
        font_.underline = p.byte(11);
        font_.strikeOut = p.byte(12);
        font_.charSet = p.byte(13);
        QByteArray face;
        // The face name starts at byte 18, after the nine words checked above, and ends at a zero
        // byte, the record's end or 31 characters, whichever comes first.
        for (qsizetype i = 18; i < 2 * p.count() && face.size() < 31; ++i) {
            const uint8_t b = p.byte(i);
            if (b == 0) break;
            face += char(b);
        }
        font_.faceName = core::decode8Bit(face);
        return true;
    }
    case 0x521: {
        const qsizetype n = p.word(0);
        // The text is padded to a whole word: 5 bytes take 3 words, so y is word 4, x is word 5
        // and the record needs 6 parameter words.
        const qsizetype words = (n + 1) / 2;
        if (p.count() < 1 + words + 2) return false;
        QByteArray text;
        for (qsizetype i = 0; i < n; ++i)
            text += char(p.byte(2 + i));
        sink_.text(text, QPoint(rx(p.word(2 + words)), ry(p.word(1 + words))), font_);
        return true;
    }
    case 0xF43:
        return stretchDib(p);
    default:
        return true; // pens, brushes, modes: skipped by their size
    }
}

bool RecordWalker::stretchDib(const Params& p) {
    constexpr qsizetype kInfo = 11; // the bitmap header's first word
    if (p.count() < kInfo + 20) return false;
    WmfPicture pic;
    pic.height = p.value(7);
    pic.width = p.value(8);
    pic.y = ry(p.word(9));
    pic.x = rx(p.word(10));
    const int32_t pixelsW = int32_t(p.dword(kInfo + 2));
    const int32_t pixelsH = int32_t(p.dword(kInfo + 4));
    const uint16_t bitCount = p.word(kInfo + 7);
    pic.pixelsPerMetreX = int32_t(p.dword(kInfo + 12));
    pic.pixelsPerMetreY = int32_t(p.dword(kInfo + 14));
    const int32_t headerWords = int32_t(p.dword(kInfo)) / 2;
    // Only monochrome pictures carry their pixels as this reader knows them.
    if (bitCount != 1 || pixelsW <= 0 || pixelsW > 32767 || pixelsH == 0 || std::abs(pixelsH) > 32767 ||
        headerWords < 20)
        return true;
    // With a 40-byte header the pixels begin at word 11 + 20 + 4 = 35.
    const qsizetype bits = kInfo + headerWords + 4; // two colour table entries
    // Rows are padded to 32 bits: 33 pixels take 4 words.
    const qsizetype rowWords = ((pixelsW + 31) / 32) * 2;
    const int32_t rows = std::abs(pixelsH);
    QImage image(pixelsW, rows, QImage::Format_Mono);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    image.fill(0);
    for (int32_t r = 0; r < rows; ++r) {
        const qsizetype row = bits + qsizetype(r) * rowWords;
        if (row + rowWords > p.count()) break; // a short picture stays black below its end
        const int32_t y = pixelsH > 0 ? rows - 1 - r : r;
        uchar* line = image.scanLine(y);
        for (qsizetype b = 0; b < rowWords * 2 && b < image.bytesPerLine(); ++b)
            line[b] = p.byte(2 * row + b);
    }
    pic.image = image;
    sink_.picture(pic);
    return true;
}

// --- The player ---

class PainterSink : public WmfSink {
  public:
    explicit PainterSink(QPainter& painter) : p_(painter) {}
    void line(QPoint from, QPoint to) override { p_.drawLine(from, to); }
    void polyline(const QPolygon& points, bool closed) override {
        closed ? p_.drawPolygon(points) : p_.drawPolyline(points);
    }
    void ellipse(const WmfBox& b) override { p_.drawEllipse(rect(b)); }
    void rectangle(const WmfBox& b) override { p_.drawRect(rect(b)); }
    void pixel(QPoint at, uint32_t color) override {
        // The lowest byte is red, then green, then blue. The square measures one metafile unit, so
        // it grows with the painter's scale.
        p_.fillRect(QRectF(at, QSizeF(1, 1)),
                    QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    }
    // Text is drawn as the font's outlines taken at one size and scaled: a
    // crafted font size or transform never reaches the font engine's glyph
    // cache (which crashed on such input). What would cover more than a
    // page's worth of pixels, or run longer than any line, is refused.
    void text(const QByteArray& text, QPoint at, const WmfFont& f) override {
        constexpr int kOutlinePixels = 256;
        constexpr double kMostPixels = 20000.0;
        constexpr qsizetype kMostLetters = 4096;
        const double size = std::max(1, std::abs(int(f.height)));
        const QTransform& m = p_.transform();
        // Takes the longer of the two transformed unit vectors, so rotation does not change the
        // measure: height 100 at scale 50 gives 5000 pixels.
        const double pixels = size * std::max(std::hypot(m.m11(), m.m12()), std::hypot(m.m21(), m.m22()));
        // The negated <= also refuses a NaN. Refusing skips only this text; the walk goes on and
        // playWmf returns false at the end.
        if (text.size() > kMostLetters || !(pixels <= kMostPixels)) {
            refused_ = true;
            return;
        }
        QFont font(f.faceName);
        font.setPixelSize(kOutlinePixels);
        font.setBold(f.weight >= 500);
        font.setItalic(f.italic);
        font.setUnderline(f.underline);
        QPainterPath path;
        // Text stands below its point, as text output places it by default.
        path.addText(0, QFontMetricsF(font).ascent(), font, core::decode8Bit(text));
        QTransform place;
        place.translate(at.x(), at.y());
        // For a height of 24 the factor is 24 / 256 = 0.09375. The translation is set first so
        // that it is not scaled itself.
        place.scale(size / kOutlinePixels, size / kOutlinePixels);
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
        p_.fillPath(place.map(path), p_.pen().brush());
        p_.restore();
    }
    void picture(const WmfPicture& pic) override {
        p_.drawImage(QRectF(pic.x, pic.y, pic.width, pic.height), pic.image);
    }

    bool refused() const { return refused_; }

  private:
    static QRectF rect(const WmfBox& b) {
        return QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom)).normalized();
    }
    QPainter& p_;
    bool refused_ = false;
};

} // namespace

bool readWmfHeader(const QByteArray& data, WmfHeader& header) {
    // The size test must come first, as it covers the offsets read here and below.
    if (data.size() < kHeaderBytes || wordAt(data, 0) != kKeyLow || wordAt(data, 2) != kKeyHigh) return false;
    header.left = int16_t(wordAt(data, 6));
    header.top = int16_t(wordAt(data, 8));
    header.right = int16_t(wordAt(data, 10));
    header.bottom = int16_t(wordAt(data, 12));
    header.inch = wordAt(data, 14);
    return true;
}

WmfOutcome readWmf(const QByteArray& data, WmfSink& sink, WmfHeader* header) {
    WmfHeader h;
    if (!readWmfHeader(data, h)) return WmfOutcome::NotPlaceable;
    if (header) *header = h;
    RecordWalker walker(data, sink);
    return walker.walk();
}

QSize wmfScreenSize(const QByteArray& data) {
    WmfHeader h;
    if (!readWmfHeader(data, h) || h.inch == 0) return {};
    // 2880 units at 1440 per inch are 2 inches, so 192 pixels. An inch of 0 was turned away above
    // because it is the divisor.
    return QSize(core::roundHalfEven(std::abs(h.right - h.left) * 96.0 / h.inch),
                 core::roundHalfEven(std::abs(h.bottom - h.top) * 96.0 / h.inch));
}

bool playWmf(const QByteArray& data, QPainter& painter, const QRectF& target) {
    WmfHeader h;
    if (!readWmfHeader(data, h)) return false;
    const double w = std::abs(h.right - h.left), ht = std::abs(h.bottom - h.top);
    if (w == 0 || ht == 0) return false;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / w, target.height() / ht);
    // Width 0 makes a cosmetic pen, one pixel wide whatever the scale. Text takes its fill colour
    // from this pen as well.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    PainterSink sink(painter);
    const WmfOutcome outcome = readWmf(data, sink);
    // Comes before the outcome is judged, so the caller's painter state returns even after a
    // damaged record; shapes drawn until then stay.
    painter.restore();
    return outcome == WmfOutcome::Done && !sink.refused();
}

QImage wmfPicture(const QByteArray& data, int resolution) {
    constexpr int64_t kMostPixels = 64LL * 1024 * 1024;
    const QSize size = wmfScreenSize(data) * std::clamp(resolution, 1, 50);
    // Multiplied in 64 bits because the int product could overflow; 8192 x 8192 is exactly the
    // limit and still passes. An unplaceable metafile ends here too, with its empty size.
    if (size.isEmpty() || int64_t(size.width()) * size.height() > kMostPixels) return {};
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const bool played = playWmf(data, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return played ? picture : QImage();
}

} // namespace import
