#pragma once
// Auto-job files as they arrive on a serial line, cut into jobs as each job's
// file will be read:
// - A job ends where its file's reader ends it (AutoJobEndRule): after the LF
//   of its first line ":#eof;" outside a data block. An end line inside a
//   block is data, however the bytes come in pieces.
// - Lines of blanks before a job's first line (the line ends between jobs)
//   are no part of it: they are dropped and not counted against the bound.
// - What arrives without its end line is taken as a job of its own once the
//   line has been quiet; its file's reader says why it fails (it ends inside
//   a block, it has no end line). What follows is framed afresh: a part that
//   closes a block it never opened fails by the same reader ("begins inside
//   a data block") and never prints the job that happens to be loaded.
// - A job larger than the bound is refused: its bytes are dropped as they come
//   up to its end line (found by the same rule) or the next quiet, never held.
// Knows nothing of the port or the timer.
#include <QByteArray>
#include <deque>

#include "devices/AutoJobEndRule.h"

namespace labels {

class SerialJobFrames {
  public:
    explicit SerialJobFrames(qsizetype maxJobBytes) : max_(maxJobBytes) {}
    void add(const QByteArray& bytes);
    // The next job whose end line has come whole, with that line; empty when none has.
    QByteArray takeJob();
    // The line has been quiet: the open job as it stands (after the whole jobs, which
    // stay for takeJob), empty when it was only blanks (or the rest of a refused job).
    QByteArray takeRest();
    // More than blanks waits for its end, or a refused job for its end: the quiet timer runs.
    bool waiting() const;
    // True once for each job refused since the last call.
    bool takeRefusal();
    const QByteArray& pending() const { return pending_; }

  private:
    struct Job {
        qsizetype begin;
        qsizetype end;
    };
    // Where the open job's bytes start: after the whole jobs in pending_.
    qsizetype openStart() const { return jobs_.empty() ? 0 : jobs_.back().end; }
    // Where its first line starts (the line being read while it has none).
    qsizetype openBegin() const { return started_ ? jobBegin_ : lineStart_; }
    // The open job has ended (refused or not); the next starts at at.
    void openJobEnded(qsizetype at);

    qsizetype max_;
    QByteArray pending_;
    // The whole jobs at the front of pending_, with the blank lines before each.
    std::deque<Job> jobs_;
    // The open job, read up to the end of pending_.
    AutoJobEndRule rule_;
    bool started_ = false; // a line other than blanks has been read
    qsizetype jobBegin_ = 0;
    qsizetype lineStart_ = 0;
    // The open job was refused: its bytes go until its end.
    bool dropping_ = false;
    int refusals_ = 0;
};

} // namespace labels
