#pragma once
// Where an auto-job ends, read line by line as its file is read: a line ends
// at LF, a CR before the LF is part of the line end, and a byte-order mark
// before the first line is no part of it (nor, in such a UTF-8 file, one
// more at the start of any line). A line holding ":#textdata" or
// ":#exttextCol" opens a data block and the next line holding ":#enddata"
// closes it; inside a block every line is data, ":#eof;" too. The job ends at
// the first line that is exactly ":#eof;" outside a block. A line holding
// ":#enddata" before any block has opened shows a job that begins inside a
// block: the tail of one cut short.
// The file reader and the serial line's framing both ask this rule, so a job
// ends at the same line on either route. Only ASCII bytes decide, so the rule
// reads the bytes of 8-bit and UTF-8 files alike.
#include <QByteArray>
#include <QByteArrayView>

namespace labels {

class AutoJobEndRule {
  public:
    // A piece of the line being read; it holds no LF.
    void addToLine(QByteArrayView piece);
    // The line being read has come to its LF: true when it ends the job.
    bool endLine();
    // Reads a file's bytes from its start, its last line also without a line end:
    // true when a line ends the job.
    bool readFile(QByteArrayView bytes);
    // The same: where the job ends in bytes (just past the end line and its line end), or -1.
    qsizetype jobEnd(QByteArrayView bytes);

    // The line being read holds only blanks (spaces, tabs, CRs) so far.
    bool lineBlank() const { return blank_; }
    bool inBlock() const { return inBlock_; }
    // A line ":#eof;" was read inside a block, as data.
    bool endLineInBlock() const { return endLineInBlock_; }
    bool beganInBlock() const { return beganInBlock_; }

  private:
    // The longest keyword less one byte: a keyword cut between two pieces is found.
    static constexpr qsizetype kSeam = 11;

    // The line being read.
    QByteArray head_; // its first bytes: a mark and an end line at most
    QByteArray seam_; // its last kSeam bytes
    qsizetype size_ = 0;
    char last_ = 0;
    bool blank_ = true;
    bool opens_ = false;
    bool closes_ = false;

    qsizetype lines_ = 0;
    bool utf8_ = false; // the first line began with a byte-order mark
    bool inBlock_ = false;
    bool opened_ = false;
    bool endLineInBlock_ = false;
    bool beganInBlock_ = false;
};

} // namespace labels
