// Jobs cut from a serial line: whatever a peer sends, no more than one job's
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

} // namespace
