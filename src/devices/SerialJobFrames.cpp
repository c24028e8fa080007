#include "devices/SerialJobFrames.h"

#include <QByteArrayView>
#include <utility>

namespace labels {

void SerialJobFrames::add(const QByteArray& bytes) {
    // Every byte is read once: a job that comes a few bytes at a time is not searched again.
    qsizetype at = pending_.size();
    pending_ += bytes;
    while (at < pending_.size()) {
        const qsizetype lf = pending_.indexOf('\n', at);
        const qsizetype stop = lf < 0 ? pending_.size() : lf;
        rule_.addToLine(QByteArrayView(pending_).sliced(at, stop - at));
        if (lf < 0) break;
        at = lf + 1;
        const bool blank = rule_.lineBlank();
        const bool ends = rule_.endLine();
        if (!started_ && blank) {
            // A line end between jobs (and the end of a refused run of blanks).
            rule_ = AutoJobEndRule();
            if (std::exchange(dropping_, false)) {
                pending_.remove(openStart(), at - openStart());
                at = openStart();
            }
            lineStart_ = at;
            continue;
        }
        if (!started_) {
            started_ = true;
            jobBegin_ = lineStart_;
        }
        lineStart_ = at;
        if (!ends) continue;
        if (dropping_ || at - jobBegin_ > max_) {
            if (!dropping_) ++refusals_;
            // Only the open job's bytes are held: none of a refused one.
            pending_.remove(openStart(), at - openStart());
            at = openStart();
        } else {
            jobs_.push_back({jobBegin_, at});
        }
        openJobEnded(at);
    }
    if (dropping_) {
        pending_.truncate(openStart());
        lineStart_ = openStart();
        return;
    }
    // The blank lines before the open job go.
    if (const qsizetype blanks = openBegin() - openStart(); blanks > 0) {
        pending_.remove(openStart(), blanks);
        lineStart_ -= blanks;
        if (started_) jobBegin_ -= blanks;
    }
    if (pending_.size() - openStart() > max_) {
        ++refusals_;
        dropping_ = true;
        pending_.truncate(openStart());
        lineStart_ = openStart();
    }
}

void SerialJobFrames::openJobEnded(qsizetype at) {
    rule_ = AutoJobEndRule();
    started_ = false;
    dropping_ = false;
    lineStart_ = at;
}

QByteArray SerialJobFrames::takeJob() {
    if (jobs_.empty()) return {};
    const Job job = jobs_.front();
    jobs_.pop_front();
    const QByteArray bytes = pending_.sliced(job.begin, job.end - job.begin);
    pending_.remove(0, job.end);
    for (Job& j : jobs_) {
        j.begin -= job.end;
        j.end -= job.end;
    }
    jobBegin_ -= job.end;
    lineStart_ -= job.end;
    return bytes;
}

QByteArray SerialJobFrames::takeRest() {
    const bool blanks = !started_ && rule_.lineBlank();
    const bool refused = dropping_;
    const QByteArray job = pending_.sliced(openStart());
    pending_.truncate(openStart());
    openJobEnded(openStart());
    // A refused job ends with the pause.
    if (refused || blanks) return {};
    return job;
}

bool SerialJobFrames::waiting() const {
    return dropping_ || started_ || !rule_.lineBlank();
}

bool SerialJobFrames::takeRefusal() {
    if (refusals_ == 0) return false;
    --refusals_;
    return true;
}

} // namespace labels
