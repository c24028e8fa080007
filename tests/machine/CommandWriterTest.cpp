#include <gtest/gtest.h>

#include <QFile>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <set>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "MachineFixture.h"
#include "machine/CommandWriter.h"

namespace {

TEST(CommandNumbers, DecimalTextAtEveryLength) {
    struct Case {
        int64_t value;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "0"}, Case{7, "7"}, Case{10, "10"}, Case{99, "99"}, Case{100, "100"}, Case{9999, "9999"},
          Case{10000, "10000"}, Case{99999, "99999"}, Case{100000, "100000"}, Case{1234567, "1234567"},
          Case{10000000, "10000000"}, Case{123456789, "123456789"}, Case{1000000000, "1000000000"},
          Case{4294967295, "4294967295"}}) {
        char text[16];
        EXPECT_EQ(QByteArray(text, machine::putUnsigned(text, uint32_t(c.value)) - text), c.text);
    }
    for (const Case& c : {Case{0, "0"}, Case{-1, "-1"}, Case{-10, "-10"}, Case{2147483647, "2147483647"},
                          Case{-2147483647 - 1, "-2147483648"}}) {
        char text[16];
        EXPECT_EQ(QByteArray(text, machine::putSigned(text, int32_t(c.value)) - text), c.text);
    }
    // Every value of up to six digits and both sides of every power of ten, as the library writes them.
    std::vector<uint32_t> values;
    for (uint32_t v = 0; v < 1000000; ++v)
        values.push_back(v);
    for (uint64_t ten = 10; ten <= 1000000000; ten *= 10)
        for (uint64_t v : {ten - 1, ten, ten + 1, 2 * ten - 1, 5 * ten + 7})
            if (v <= UINT32_MAX) values.push_back(uint32_t(v));
    values.push_back(UINT32_MAX);
    int wrong = 0;
    for (uint32_t v : values) {
        char mine[16], theirs[16];
        const QByteArrayView a(mine, machine::putUnsigned(mine, v) - mine);
        const QByteArrayView b(theirs, std::to_chars(theirs, theirs + 16, v).ptr - theirs);
        if (a != b && ++wrong <= 5) ADD_FAILURE() << v << " written as " << a.toByteArray().toStdString();
        if (v < 1000000) { // the same by the table of triples
            char triples[16];
            const QByteArrayView c(triples, machine::putBelowMillion(triples, v) - triples);
            if (c != b && ++wrong <= 5) ADD_FAILURE() << v << " written as " << c.toByteArray().toStdString();
        }
    }
    EXPECT_EQ(wrong, 0);
}

class CommandWriterTest : public ::testing::Test {
  protected:
    QString path_ = testsupport::makeTempFolder(QStringLiteral("commands")) + QStringLiteral("/Daten.pro");
};

TEST_F(CommandWriterTest, ZeroMoveIsDroppedAndEverythingElseKept) {
    machine::CommandWriter out;
    ASSERT_TRUE(out.openForAppend(path_));
    out.write("P200,50,1500,0,1500,");
    out.write("M0,0,");
    out.writeStep('M', 0, 0);
    out.write("M0,0,B1,");  // longer than the zero move: written as it stands
    out.writeStep(0, 0, 0); // a zero draw is a command of its own
    out.writeStep('R', 0, 0);
    out.writeStep('M', -12, 340);
    out.writeStep(0, INT32_MIN, INT32_MAX);
    out.writeText(QStringLiteral("DGrün,"));
    ASSERT_TRUE(out.close());
    EXPECT_EQ(machinetest::readFile(path_),
              QByteArray("P200,50,1500,0,1500,M0,0,B1,0,0,R0,0,M-12,340,-2147483648,2147483647,DGr\xFCn,"));
}

TEST_F(CommandWriterTest, PagesAppendAndCreateEmpties) {
    machine::CommandWriter out;
    ASSERT_TRUE(out.create(path_));
    ASSERT_TRUE(out.openForAppend(path_));
    out.write(":P1,");
    ASSERT_TRUE(out.close());
    ASSERT_TRUE(out.openForAppend(path_));
    out.write("AF,");
    ASSERT_TRUE(out.close());
    EXPECT_EQ(machinetest::readFile(path_), QByteArray(":P1,AF,"));
    ASSERT_TRUE(out.create(path_));
    ASSERT_TRUE(out.close());
    EXPECT_TRUE(machinetest::readFile(path_).isEmpty());
}

// A program written again is written over the one before in place: none of
// the old bytes may stay behind it, whichever is longer.
TEST_F(CommandWriterTest, ProgramWrittenAgainLeavesNothingOfTheOneBefore) {
    constexpr size_t kBuffer = machine::CommandWriter::kBufferSize;
    const size_t sizes[][2] = {{5 * kBuffer + 7, 20}, {20, 5 * kBuffer + 7}, {3 * kBuffer, 3 * kBuffer - 1},
                               {kBuffer + 3, 0}};
    for (const auto& [before, after] : sizes) {
        SCOPED_TRACE(testing::Message() << before << " then " << after);
        for (const auto& [size, fill] : {std::pair{before, 'a'}, std::pair{after, 'b'}}) {
            machine::CommandWriter out;
            ASSERT_TRUE(out.create(path_));
            ASSERT_TRUE(out.openForAppend(path_));
            out.write(QByteArray(qsizetype(size), fill));
            ASSERT_TRUE(out.close());
        }
        EXPECT_EQ(machinetest::readFile(path_), QByteArray(qsizetype(after), 'b'));
    }
}

TEST_F(CommandWriterTest, LargeProgramReachesTheFileWhole) {
    machine::CommandWriter out;
    ASSERT_TRUE(out.openForAppend(path_));
    QByteArray expected;
    // Many buffers' worth: the one buffer is filled again and again.
    constexpr size_t kAll = 3 * machine::CommandWriter::kBufferSize;
    for (int i = 1; expected.size() < qsizetype(kAll + 3 * machine::CommandWriter::kBufferSize); ++i) {
        out.writeStep(i % 3 ? 0 : 'M', i, -i);
        if (i % 3 == 0) expected.append('M');
        expected.append(QByteArray::number(i)).append(',').append(QByteArray::number(-i)).append(',');
    }
    EXPECT_EQ(out.size(), expected.size());
    ASSERT_TRUE(out.close());
    EXPECT_EQ(machinetest::readFile(path_), expected);
}

TEST_F(CommandWriterTest, FailedWriteIsReported) {
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    machine::CommandWriter out;
    ASSERT_TRUE(out.openForAppend(QStringLiteral("/dev/full")));
    out.write("P200,50,1500,0,1500,");
    EXPECT_FALSE(out.close());
    EXPECT_TRUE(out.failed());
    EXPECT_FALSE(out.create(QStringLiteral("/nonexistent-folder/Daten.pro")));
    EXPECT_FALSE(out.openForAppend(QStringLiteral("/nonexistent-folder/Daten.pro")));
}

// The threads of this process, as the kernel counts them.
int threadCount() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:")) return line.mid(8).trimmed().toInt();
    return -1;
}

// n bytes of letters that go on from where the last piece stopped, so a piece
// written twice, dropped or out of order shows in the file.
QByteArray nextPiece(size_t n, int& letter) {
    QByteArray piece(qsizetype(n), Qt::Uninitialized);
    for (char& c : piece)
        c = char('a' + letter++ % 26);
    return piece;
}

constexpr size_t kBuffer = machine::CommandWriter::kBufferSize;

TEST_F(CommandWriterTest, BytesAcrossFullBuffersAreTheBytesAppended) {
    enum class Path { Write, Steps };
    struct Case {
        Path path;
        size_t piece;
    };
    const Case cases[] = {{Path::Write, 1},
                          {Path::Write, 5},
                          {Path::Write, machine::CommandWriter::kMaxStep},
                          {Path::Write, kBuffer / 2},
                          {Path::Write, kBuffer / 2 + 1},
                          {Path::Write, kBuffer - 1},
                          {Path::Write, kBuffer},
                          {Path::Write, kBuffer + 1},
                          {Path::Write, 2 * kBuffer + 3},
                          {Path::Steps, 1},
                          {Path::Steps, kBuffer / 3},
                          {Path::Steps, kBuffer}};
    machine::CommandWriter out; // one writer for all: each file starts its own writing anew
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.path == Path::Write ? "write " : "steps ") << c.piece);
        ASSERT_TRUE(out.create(path_));
        ASSERT_TRUE(out.openForAppend(path_));
        QByteArray expected;
        int letter = 0;
        for (int32_t i = 1; expected.size() < qsizetype(4 * kBuffer + 100); ++i) {
            const QByteArray piece = nextPiece(c.piece, letter);
            if (c.path == Path::Write) {
                out.write(piece);
            } else {
                char* p = out.beginSteps(c.piece);
                std::memcpy(p, piece.data(), c.piece);
                out.endSteps(p + c.piece);
            }
            expected.append(piece);
            out.writeStep('M', i, -i); // the inline path between the pieces shifts where buffers end
            expected.append('M')
                .append(QByteArray::number(i))
                .append(',')
                .append(QByteArray::number(-i))
                .append(',');
        }
        EXPECT_EQ(out.size(), expected.size());
        ASSERT_TRUE(out.close());
        EXPECT_FALSE(out.failed());
        EXPECT_TRUE(machinetest::readFile(path_) == expected);
    }
}

TEST_F(CommandWriterTest, WriteFailingMidwayIsReportedAndNothingFollowsIt) {
    // The file may grow to one and a half buffers: the second buffer's write fails halfway.
    const rlim_t limit = kBuffer + kBuffer / 2;
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    if (previous.rlim_cur != RLIM_INFINITY && previous.rlim_cur < 2 * limit)
        GTEST_SKIP() << "file size limit";
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    machine::CommandWriter out;
    ASSERT_TRUE(out.openForAppend(path_));
    QByteArray expected;
    int letter = 0;
    for (int i = 0; i < 3; ++i) {
        expected.append(nextPiece(kBuffer, letter));
        out.write(expected.right(qsizetype(kBuffer)));
    }
    out.write("x"); // the third buffer goes after the second, whose failure is known by then
    const bool failedBeforeClose = out.failed();
    setrlimit(RLIMIT_FSIZE, &previous); // from here on a write would succeed
    for (int i = 0; i < 3; ++i)
        out.write(nextPiece(kBuffer, letter));
    const bool closed = out.close();
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failedBeforeClose);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(out.failed());
    EXPECT_TRUE(machinetest::readFile(path_) == expected.left(qsizetype(limit)));
}

// Every buffer is written where it was filled: no program, small or large,
// leaves a thread behind or loses what was pending when the writer goes.
TEST_F(CommandWriterTest, NoThreadForAnyProgramAndNothingLeftUnwritten) {
    const int before = threadCount();
    ASSERT_GT(before, 0);
    QByteArray expected;
    int letter = 0;
    {
        machine::CommandWriter out;
        ASSERT_TRUE(out.openForAppend(path_));
        expected.append(nextPiece(kBuffer, letter)); // one full buffer: written at the close, here
        out.write(expected);
        EXPECT_EQ(threadCount(), before);
        ASSERT_TRUE(out.close());
        EXPECT_TRUE(machinetest::readFile(path_) == expected);

        ASSERT_TRUE(out.openForAppend(path_));
        for (int i = 0; i < 5; ++i) {
            const QByteArray piece = nextPiece(kBuffer / 2 + 7, letter);
            out.write(piece);
            expected.append(piece);
        }
        EXPECT_EQ(threadCount(), before);
        // Destroyed open, with buffers written and one half full.
    }
    EXPECT_EQ(threadCount(), before);
    EXPECT_TRUE(machinetest::readFile(path_) == expected);
}

// Buffers that come after long pauses reach the file in order.
TEST_F(CommandWriterTest, BuffersAfterALongPauseReachTheFile) {
    machine::CommandWriter out;
    ASSERT_TRUE(out.openForAppend(path_));
    QByteArray expected;
    int letter = 0;
    for (int pause = 0; pause < 3; ++pause) {
        for (int i = 0; i < 3; ++i) { // each full buffer waits for the one before to be written
            const QByteArray piece = nextPiece(kBuffer / 2 + 5, letter);
            out.write(piece);
            expected.append(piece);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(out.close());
    EXPECT_TRUE(machinetest::readFile(path_) == expected);
}

// A page held reaches the file after what came before it, with the inserts
// in their places; a page dropped leaves what came before it alone, also
// where the file held an earlier page of the program before the open.
TEST_F(CommandWriterTest, HeldBytesAreWrittenWithTheirInsertsOrDropped) {
    enum class End { Release, Drop, Close };
    struct Case {
        const char* what;
        size_t before, held; // bytes before the hold (several buffers: some already in flight), held
        End end;
        size_t earlier = 0; // bytes in the file before the open
    };
    const Case cases[] = {
        {"a short page after a short header", 20, 500, End::Release},
        {"a page of several buffers after several buffers", 3 * kBuffer + 11, 5 * kBuffer / 2, End::Release},
        {"a page ending at a buffer's end", 7, kBuffer - 7, End::Release},
        {"a page of several buffers after an earlier page", 20, 3 * kBuffer, End::Release, kBuffer + 9},
        {"dropped within the first buffer", 20, 500, End::Drop},
        {"dropped after several buffers", 2 * kBuffer + 5, 3 * kBuffer, End::Drop},
        {"dropped after an earlier page", 20, 2 * kBuffer, End::Drop, 300},
        {"closed while holding", kBuffer + 3, 2 * kBuffer, End::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int letter = 0;
        machine::CommandWriter out;
        ASSERT_TRUE(out.create(path_));
        QByteArray earlier;
        while (size_t(earlier.size()) < c.earlier)
            earlier.append(nextPiece(std::min<size_t>(1000, c.earlier - size_t(earlier.size())), letter));
        if (!earlier.isEmpty()) {
            ASSERT_TRUE(out.openForAppend(path_));
            out.write(earlier);
            ASSERT_TRUE(out.close());
        }
        ASSERT_TRUE(out.openForAppend(path_));
        QByteArray head;
        while (size_t(head.size()) < c.before)
            head.append(nextPiece(std::min<size_t>(kBuffer / 3, c.before - size_t(head.size())), letter));
        out.write(head);
        out.hold();
        ASSERT_TRUE(out.holding());
        QByteArray page;
        while (size_t(page.size()) < c.held) {
            const QByteArray piece = nextPiece(std::min<size_t>(1000, c.held - size_t(page.size())), letter);
            char* p = out.beginSteps(size_t(piece.size()));
            std::memcpy(p, piece.data(), size_t(piece.size()));
            EXPECT_EQ(out.positionOf(p), head.size() + page.size());
            out.endSteps(p + piece.size());
            page.append(piece);
        }
        // At the first byte held, within it (every ninth of it: several in a
        // buffer's room), at a buffer's first byte and at its end.
        std::set<int64_t> places = {0, page.size() / 3, int64_t(kBuffer) - int64_t(head.size()), page.size()};
        for (int k = 1; k < 9; ++k)
            places.insert(page.size() * k / 9);
        std::vector<machine::CommandWriter::Insert> inserts;
        for (const int64_t at : places)
            if (at >= 0 && at <= page.size())
                inserts.push_back({head.size() + at, "<" + QByteArray::number(at) + ">"});
        QByteArray expected = earlier + head;
        if (c.end == End::Release) {
            qsizetype from = 0;
            for (const auto& i : inserts) {
                expected.append(page.mid(from, i.at - head.size() - from)).append(i.text);
                from = i.at - head.size();
            }
            expected.append(page.mid(from));
            out.release(inserts);
        } else if (c.end == End::Drop) {
            out.dropHeld();
        }
        if (c.end != End::Close) {
            EXPECT_FALSE(out.holding());
            out.write("end");
            expected.append("end");
            EXPECT_EQ(out.size(), expected.size() - earlier.size());
        }
        ASSERT_TRUE(out.close());
        EXPECT_TRUE(machinetest::readFile(path_) == expected);
    }
}

} // namespace
