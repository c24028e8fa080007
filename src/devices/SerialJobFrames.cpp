#include "devices/SerialJobFrames.h"

#include <QByteArrayView>
#include <algorithm>
#include <utility>

namespace labels {

namespace {
const QByteArrayView kEndLine(":#eof;");
}

void SerialJobFrames::add(const QByteArray& bytes) {
    pending_ += bytes;
    const auto openStart = [this] { return ends_.empty() ? qsizetype(0) : ends_.back(); };
    qsizetype start = scanned_;
    while (start < pending_.size()) {
        qsizetype end = start;
        while (end < pending_.size() && pending_[end] != '\r' && pending_[end] != '\n')
            ++end;
        if (end >= pending_.size()) break; // the line is still arriving
        const bool eof = !longLine_ && QByteArrayView(pending_).sliced(start, end - start) == kEndLine;
        longLine_ = false;
        qsizetype next = end + 1;
        if (pending_[end] == '\r' && next < pending_.size() && pending_[next] == '\n') ++next;
        if (dropping_) {
            // Only the open job's bytes are held: none of a refused one.
            pending_.remove(openStart(), next - openStart());
            blankUpTo_ = std::min(blankUpTo_, openStart());
            start = openStart();
            dropping_ = !eof;
            continue;
        }
        if (eof) {
            if (next - openStart() > max_) {
                pending_.remove(openStart(), next - openStart());
                blankUpTo_ = std::min(blankUpTo_, openStart());
                start = openStart();
                ++refusals_;
                continue;
            }
            ends_.push_back(next);
        }
        start = next;
    }
    scanned_ = start;
    if (dropping_ || pending_.size() - openStart() > max_) refuseOpenJob();
}

void SerialJobFrames::refuseOpenJob() {
    if (!dropping_) ++refusals_;
    dropping_ = true;
    const qsizetype open = ends_.empty() ? 0 : ends_.back();
    // Only a part of a line that may still become the end line is kept.
    const qsizetype partial = pending_.size() - scanned_;
    blankUpTo_ = std::min(blankUpTo_, open);
    if (longLine_ || partial > kEndLine.size()) {
        longLine_ = longLine_ || partial > 0;
        pending_.truncate(open);
    } else {
        pending_.remove(open, scanned_ - open);
    }
    scanned_ = open;
}

QByteArray SerialJobFrames::takeJob() {
    if (ends_.empty()) return {};
    const qsizetype end = ends_.front();
    ends_.pop_front();
    const QByteArray job = pending_.left(end);
    pending_.remove(0, end);
    blankUpTo_ = 0;
    for (qsizetype& e : ends_)
        e -= end;
    scanned_ -= end;
    return job;
}

QByteArray SerialJobFrames::takeRest() {
    QByteArray job;
    job.swap(pending_);
    blankUpTo_ = 0;
    ends_.clear();
    scanned_ = 0;
    longLine_ = false;
    // A refused job ends with the pause.
    if (std::exchange(dropping_, false)) return {};
    if (job.trimmed().isEmpty()) return {};
    return job;
}

bool SerialJobFrames::waiting() const {
    if (dropping_) return true;
    blankUpTo_ = std::min(blankUpTo_, pending_.size());
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (blankUpTo_ < pending_.size() && blank(pending_[blankUpTo_]))
        ++blankUpTo_;
    return blankUpTo_ < pending_.size();
}

bool SerialJobFrames::takeRefusal() {
    if (refusals_ == 0) return false;
    --refusals_;
    return true;
}

} // namespace labels
