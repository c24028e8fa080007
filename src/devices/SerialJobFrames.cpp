#include "devices/SerialJobFrames.h"

#include <QByteArrayView>

namespace labels {

QByteArray SerialJobFrames::takeJob() {
    qsizetype start = scanned_;
    while (start < pending_.size()) {
        qsizetype end = start;
        while (end < pending_.size() && pending_[end] != '\r' && pending_[end] != '\n')
            ++end;
        if (end >= pending_.size()) break; // the line is still arriving
        const bool eof = QByteArrayView(pending_).sliced(start, end - start) == QByteArrayView(":#eof;");
        qsizetype next = end + 1;
        if (pending_[end] == '\r' && next < pending_.size() && pending_[next] == '\n') ++next;
        if (eof) {
            const QByteArray job = pending_.left(next);
            pending_.remove(0, next);
            scanned_ = 0;
            return job;
        }
        start = next;
    }
    scanned_ = start;
    return {};
}

QByteArray SerialJobFrames::takeRest() {
    QByteArray job;
    job.swap(pending_);
    scanned_ = 0;
    if (job.trimmed().isEmpty()) return {};
    return job;
}

} // namespace labels
