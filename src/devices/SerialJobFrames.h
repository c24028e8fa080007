#pragma once
// Auto-job files as they arrive on a serial line, cut into jobs: a job ends
// with its line ":#eof;" (and that line's end); what arrives without one is
// taken as a job of its own once the line has been quiet. A job larger than
// the bound is refused: its bytes are dropped up to its end line, never held.
// Knows nothing of the port or the timer.
#include <QByteArray>
#include <deque>

namespace labels {

class SerialJobFrames {
  public:
    explicit SerialJobFrames(qsizetype maxJobBytes) : max_(maxJobBytes) {}
    void add(const QByteArray& bytes);
    // The next job whose ":#eof;" line has come whole, with that line; empty when none has.
    QByteArray takeJob();
    // The line has been quiet: everything pending as one job, empty when it was only blanks
    // (or the rest of a refused job).
    QByteArray takeRest();
    // More than blanks waits for its end, or a refused job for its end: the quiet timer runs.
    bool waiting() const;
    // True once for each job refused since the last call.
    bool takeRefusal();
    const QByteArray& pending() const { return pending_; }

  private:
    void refuseOpenJob();

    qsizetype max_;
    QByteArray pending_;
    // Ends of the whole jobs at the front of pending_; the open job starts at the last.
    std::deque<qsizetype> ends_;
    // Where the first line not yet looked at starts: a job that comes a few
    // bytes at a time is not searched from its start again at every byte.
    qsizetype scanned_ = 0;
    // The open job was refused: its bytes go until its end line.
    bool dropping_ = false;
    // The line being dropped is already longer than an end line.
    bool longLine_ = false;
    int refusals_ = 0;
    // The bytes before this are all blanks: a long job is not searched again at every piece.
    mutable qsizetype blankUpTo_ = 0;
};

} // namespace labels
