/*
 * Finds the line that ends a job, ignoring such lines inside text data blocks. Bytes of a line may
 * arrive in several pieces: addToLine gathers what matters about them, and endLine judges the line
 * and resets that state. Block and byte order mark state lasts from line to line, so lines must be
 * fed in order.
 */
#include "devices/AutoJobEndRule.h"

#include <algorithm>

namespace labels {

namespace {

const QByteArrayView kEndLine(":#eof;");
const QByteArrayView kByteOrderMark("\xEF\xBB\xBF");
const QByteArrayView kTextData(":#textdata");
const QByteArrayView kExtendedText(":#exttextCol");
const QByteArrayView kEndData(":#enddata");
// The file's mark, a line's own, the end line and the CR of its line end.
constexpr qsizetype kHead = 13;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

void AutoJobEndRule::addToLine(QByteArrayView piece) {
    // back() below needs at least one byte.
    if (piece.isEmpty()) return;
    if (head_.size() < kHead) head_ += piece.first(std::min(piece.size(), kHead - head_.size()));
    size_ += piece.size();
    last_ = piece.back();
    if (blank_) blank_ = std::all_of(piece.begin(), piece.end(), blank);
    // A keyword may begin in the bytes before this piece.
    QByteArray seam = seam_;
    // Joins the kept tail to the start of this piece, so ":#text" followed by "data" is still
    // found. kSeam must be at least 11, one less than the longest keyword.
    seam += piece.first(std::min(piece.size(), kSeam));
    const auto holds = [&](QByteArrayView keyword) { return seam.contains(keyword) || piece.contains(keyword); };
    opens_ = opens_ || holds(kTextData) || holds(kExtendedText);
    closes_ = closes_ || holds(kEndData);
    seam_ += piece.last(std::min(piece.size(), kSeam));
    seam_.remove(0, std::max<qsizetype>(0, seam_.size() - kSeam));
}

bool AutoJobEndRule::endLine() {
    QByteArrayView head(head_);
    qsizetype size = size_;
    const auto dropMark = [&] {
        if (!head.startsWith(kByteOrderMark)) return false;
        head = head.sliced(kByteOrderMark.size());
        size -= kByteOrderMark.size();
        return true;
    };
    if (lines_ == 0) utf8_ = dropMark();
    // Read as UTF-8, each line drops one more mark at its start.
    if (utf8_) dropMark();
    // Without marks the line is 6 bytes, or 7 with a CR; trailing blanks or other text disqualify
    // it.
    const bool endLine = (size == kEndLine.size() || (size == kEndLine.size() + 1 && last_ == '\r')) &&
                         head.startsWith(kEndLine);
    const bool opens = opens_, closes = closes_;
    ++lines_;
    head_.clear();
    seam_.clear();
    size_ = 0;
    last_ = 0;
    blank_ = true;
    opens_ = closes_ = false;
    // Inside a block an end line is only noted. The block lasts through the line with the closing
    // keyword.
    if (inBlock_) {
        endLineInBlock_ = endLineInBlock_ || endLine;
        inBlock_ = !closes;
        return false;
    }
    if (endLine) return true;
    if (opens) {
        inBlock_ = opened_ = true;
    } else if (closes && !opened_) {
        // A closing keyword before any opening one means the input started inside a block.
        beganInBlock_ = true;
    }
    return false;
}

bool AutoJobEndRule::readFile(QByteArrayView bytes) {
    return jobEnd(bytes) >= 0;
}

// Returns the offset just past the end line, or -1 when there is none: "A\n:#eof;\nB" gives 9. A
// last line without a line feed is judged too.
qsizetype AutoJobEndRule::jobEnd(QByteArrayView bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const qsizetype stop = lf < 0 ? bytes.size() : lf;
        addToLine(bytes.sliced(at, stop - at));
        at = lf < 0 ? bytes.size() : stop + 1;
        if (endLine()) return at;
    }
    return -1;
}

} // namespace labels
