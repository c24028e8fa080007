#pragma once
// Auto-job files as they arrive on a serial line, cut into jobs: a job ends
// with its line ":#eof;" (and that line's end); what arrives without one is
// taken as a job of its own once the line has been quiet. Knows nothing of
// the port or the timer.
#include <QByteArray>

namespace labels {

class SerialJobFrames {
  public:
    void add(const QByteArray& bytes) { pending_ += bytes; }
    // The next job whose ":#eof;" line has come whole, with that line; empty when none has.
    QByteArray takeJob();
    // The line has been quiet: everything pending as one job, empty when it was only blanks.
    QByteArray takeRest();
    // More than blanks waits for its end: the quiet timer runs.
    bool waiting() const { return !pending_.trimmed().isEmpty(); }
    const QByteArray& pending() const { return pending_; }

  private:
    QByteArray pending_;
    // Where the first line not yet looked at starts: a job that comes a few
    // bytes at a time is not searched from its start again at every byte.
    qsizetype scanned_ = 0;
};

} // namespace labels
