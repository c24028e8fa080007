/*
 * Checks the parser of job transfer files on bytes built in memory. One helper builds a valid file
 * and swaps single lines by number, so a case shows only how it differs from the valid one. The
 * tests go from colours alone, through the fields of a valid file, to the outcome and line number
 * reported for bad input.
 */
#include <gtest/gtest.h>

#include <QByteArrayList>

#include "QStringPrinter.h"

#include "texttable/JobTransferFile.h"

using namespace texttable;

namespace {

// A transfer file: leading lines, ":START" and the 17 lines, with lines replaced by index (1-based).
QByteArray transfer(std::initializer_list<std::pair<int, const char*>> changes,
                    const char* marker = ":START") {
    // Line n sits at index n - 1, and the cases use the numbering that the parser reports: {9,
    // "left"} is expected back as badLine 9.
    QList<QByteArray> lines = {"0;0;0",
                               "/data/list.txt",
                               "/data/layout.bxf",
                               "12",
                               "100 x 50",
                               "1",
                               "255;0;0",
                               "/data/logo.plt",
                               "100",
                               "50",
                               "0",
                               "0;0;255",
                               "",
                               "",
                               "",
                               "res",
                               "Job 7"};
    // The numbers must be 1 to 17, as nothing checks them here; a later change to the same line
    // wins.
    for (const auto& [n, text] : changes)
        lines[n - 1] = text;
    return QByteArray("written by the peer\r\n") + marker + "\r\n" + lines.join("\r\n") + "\r\n";
}

} // namespace

TEST(JobTransferFile, ColoursAreWindowsValues) {
    // Red is the lowest byte: 1;2;3 gives 1 + 2 * 256 + 3 * 65536 = 0x030201. A part of 256 is not
    // refused but yields 0.
    const std::pair<const char*, uint32_t> cases[] = {
        {"255;0;0", 255u}, {"0;0;255", 16711680u}, {"256;0;0", 0u}, {"1;2;3", 0x030201u}};
    for (const auto& [line, value] : cases) {
        // 7 is none of the expected values, so a colour that was never written fails the
        // comparison.
        uint32_t colour = 7;
        EXPECT_TRUE(parseTransferColour(QString::fromLatin1(line), colour)) << line;
        EXPECT_EQ(colour, value) << line;
    }
    // Exactly three numeric parts are required; fewer, more or a letter make the parse fail.
    for (const char* bad : {"", "1;2", "1;2;x", "1;2;3;4", "a;b;c"}) {
        uint32_t colour = 0;
        EXPECT_FALSE(parseTransferColour(QString::fromLatin1(bad), colour)) << bad;
    }
}

TEST(JobTransferFile, LinesAfterTheStartMarkerAreRead) {
    const TransferParse p = parseJobTransfer(transfer({}));
    ASSERT_EQ(p.outcome, TransferOutcome::Ready);
    EXPECT_EQ(p.job.textFile, u"/data/list.txt"_qs);
    EXPECT_EQ(p.job.layoutFile, u"/data/layout.bxf"_qs);
    EXPECT_EQ(p.job.labelCount, u"12"_qs);
    EXPECT_EQ(p.job.plateSize, u"100 x 50"_qs);
    EXPECT_TRUE(p.job.logo);
    EXPECT_EQ(p.job.logoColour, 255u);
    // The file's 100 is stored as 10000, a factor of 100.
    EXPECT_EQ(p.job.logoX, 10000);
    EXPECT_EQ(p.job.logoY, 5000);
    EXPECT_FALSE(p.job.diagram);
    EXPECT_EQ(p.job.diagramColour, 16711680u);
    EXPECT_EQ(p.job.printName, u"Job 7"_qs);
}

TEST(JobTransferFile, FlagsMarkersAndBadLines) {
    struct Case {
        const char* name;
        QByteArray bytes;
        TransferOutcome outcome;
        int badLine;
    };
    const Case cases[] = {
        {"lower-case marker", transfer({}, ":start"), TransferOutcome::NoStart, 0},
        {"logo flag 0 skips its position lines", transfer({{6, "0"}, {9, "left"}, {10, ""}}),
         TransferOutcome::Ready, 0},
        {"logo flag 10 is set", transfer({{6, "10"}, {9, "left"}}), TransferOutcome::Bad, 9},
        {"bad first colour", transfer({{1, "red"}}), TransferOutcome::Bad, 1},
        {"bad diagram colour", transfer({{12, "0;0"}}), TransferOutcome::Bad, 12},
        {"diagram without position", transfer({{11, "1"}}), TransferOutcome::Bad, 14},
        {"file ending before its lines", QByteArray(":START\r\n0;0;0\r\n"), TransferOutcome::Bad, 7},
    };
    for (const Case& c : cases) {
        const TransferParse p = parseJobTransfer(c.bytes);
        EXPECT_EQ(p.outcome, c.outcome) << c.name;
        // badLine stays 0 for Ready as well as for NoStart.
        EXPECT_EQ(p.badLine, c.badLine) << c.name;
    }
}
