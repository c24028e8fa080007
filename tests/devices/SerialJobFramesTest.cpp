// Jobs cut from a serial line: a job ends where its file's reader ends it,
// however the reads cut it; whatever a peer sends, no more than one job's
// bound is held, and a job over it is refused up to its end line.
#include "devices/SerialJobFrames.h"

#include <gtest/gtest.h>

namespace {

constexpr qsizetype kBound = 4 * 1024 * 1024; // the auto-job file bound

QByteArray jobOfSize(qsizetype size, const QByteArray& label) {
    const QByteArray head = ":#layoutfile plate.bxf;\r\n:#textdata;\r\n" + label + "\r\n";
    const QByteArray tail = ":#enddata;\r\n:#print;\r\n:#eof;\r\n";
    QByteArray filler;
    for (qsizetype left = size - head.size() - tail.size(); left > 0; left = size - head.size() - filler.size() - tail.size())
        filler += QByteArray(std::min<qsizetype>(70, left - 1), 'x') + '\n';
    return head + filler + tail;
}

// A job of exactly the bound is taken whole; one byte more and it is refused,
// its bytes dropped as they come, and the job after it is taken whole.
TEST(SerialJobFramesTest, AJobOverTheBoundIsRefusedAndTheNextIsTaken) {
    const QByteArray next = jobOfSize(200, "next");
    for (const qsizetype size : {kBound, kBound + 1}) {
        SCOPED_TRACE(size);
        const QByteArray job = jobOfSize(size, "big");
        ASSERT_EQ(job.size(), size);
        labels::SerialJobFrames frames(kBound);
        const QByteArray stream = job + next;
        // In pieces that cut lines, the end line among them.
        for (qsizetype at = 0; at < stream.size(); at += 4093) {
            frames.add(stream.mid(at, 4093));
            EXPECT_LE(frames.pending().size(), kBound + next.size());
        }
        const bool over = size > kBound;
        EXPECT_EQ(frames.takeRefusal(), over);
        EXPECT_FALSE(frames.takeRefusal());
        if (!over) EXPECT_EQ(frames.takeJob(), job);
        EXPECT_EQ(frames.takeJob(), next);
        EXPECT_TRUE(frames.takeJob().isEmpty());
        EXPECT_FALSE(frames.waiting());
    }
}

// A peer that streams without an end line: held at the bound, refused once,
// and the pause ends it; the line then takes the next job.
TEST(SerialJobFramesTest, AStreamWithoutAnEndLineIsNeverHeldBeyondTheBound) {
    labels::SerialJobFrames frames(kBound);
    const QByteArray piece = QByteArray(4095, 'x') + '\n';
    qsizetype most = 0;
    for (int i = 0; i < 3 * kBound / piece.size(); ++i) {
        frames.add(piece);
        most = std::max(most, frames.pending().size());
    }
    EXPECT_LE(most, kBound);
    EXPECT_TRUE(frames.takeRefusal());
    EXPECT_FALSE(frames.takeRefusal());
    EXPECT_TRUE(frames.waiting()) << "the pause ends the refused job";
    EXPECT_TRUE(frames.takeRest().isEmpty());
    const QByteArray next = jobOfSize(200, "next");
    frames.add(next);
    EXPECT_EQ(frames.takeJob(), next);
}

// The end line of a refused job may come split over pieces, and a long line
// that merely ends like one is no end line.
TEST(SerialJobFramesTest, ARefusedJobEndsOnlyAtAWholeEndLine) {
    labels::SerialJobFrames frames(64);
    frames.add(QByteArray(100, 'x'));
    EXPECT_TRUE(frames.takeRefusal());
    frames.add("yy:#eof;\r\n:#e");
    EXPECT_LE(frames.pending().size(), 64);
    frames.add("of;\r\n");
    EXPECT_TRUE(frames.takeJob().isEmpty());
    const QByteArray next = ":#print;\r\n:#eof;\r\n";
    frames.add(next);
    EXPECT_EQ(frames.takeJob(), next);
    EXPECT_FALSE(frames.takeRefusal());
}

// A line ":#eof;" inside a text block is a row, as the file reader has it:
// the job ends only at its last line, wherever the reads cut the stream.
TEST(SerialJobFramesTest, AnEndLineInsideABlockIsDataWhereverTheReadsCut) {
    const QByteArray job = ":#layoutfile plate.bxf;\r\n:#textdata;\r\n:#eof;\r\nrow 2\r\n:#enddata;\r\n"
                           ":#print;\r\n:#eof;\r\n";
    const qsizetype inner = job.indexOf(":#eof;");
    const qsizetype rowStart = job.indexOf("row 2");
    const struct {
        const char* name;
        QList<qsizetype> cuts; // where a read ends
    } cases[] = {
        {"one read", {}},
        {"before the inner end line", {inner}},
        {"inside the inner end line", {inner + 3}},
        {"between its CR and LF", {inner + 7}},
        {"after its line end", {rowStart}},
        {"around the row", {rowStart, rowStart + 3, rowStart + 6}},
        {"before the last LF", {job.size() - 1}},
        {"all of these", {inner, inner + 3, inner + 7, rowStart, rowStart + 3, job.size() - 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        labels::SerialJobFrames frames(kBound);
        qsizetype at = 0;
        for (const qsizetype cut : c.cuts) {
            frames.add(job.mid(at, cut - at));
            at = cut;
            EXPECT_TRUE(frames.takeJob().isEmpty()) << "cut at " << cut;
        }
        frames.add(job.mid(at));
        EXPECT_EQ(frames.takeJob(), job);
        EXPECT_TRUE(frames.takeJob().isEmpty());
        EXPECT_FALSE(frames.waiting());
    }
    // A byte at a time.
    labels::SerialJobFrames frames(kBound);
    QList<QByteArray> jobs;
    for (const char byte : job) {
        frames.add(QByteArray(1, byte));
        if (QByteArray taken = frames.takeJob(); !taken.isEmpty()) jobs << taken;
    }
    EXPECT_EQ(jobs, QList<QByteArray>{job});
}

// Line ends between jobs are no part of the next job, and its bound counts only its own bytes.
TEST(SerialJobFramesTest, BlankLinesBeforeAJobAreNoPartOfIt) {
    const QByteArray job = ":#layoutfile ab;\r\n:#eof;\r\n";
    ASSERT_EQ(job.size(), 26);
    QByteArray blanks;
    for (int i = 0; i < 30; ++i)
        blanks += "\r\n";
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "the blank lines in a read of their own" : "one read");
        labels::SerialJobFrames frames(40);
        if (apart) {
            frames.add(blanks);
            EXPECT_FALSE(frames.waiting());
            EXPECT_TRUE(frames.pending().isEmpty());
            frames.add(job);
        } else {
            frames.add(blanks + job);
        }
        EXPECT_FALSE(frames.takeRefusal());
        EXPECT_EQ(frames.takeJob(), job);
        // Between two jobs, blanks and LF line ends too.
        frames.add(job + blanks + " \t\n\n" + job);
        EXPECT_FALSE(frames.takeRefusal());
        EXPECT_EQ(frames.takeJob(), job);
        EXPECT_EQ(frames.takeJob(), job);
        EXPECT_TRUE(frames.takeJob().isEmpty());
    }
}

} // namespace
