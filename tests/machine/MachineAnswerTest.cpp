// The machine's two-byte answer to a job the DXF spool manager sent: the
// line's XON and XOFF are no part of it, however the port hands the bytes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <optional>

#include "machine/MachineAnswer.h"

namespace {

TEST(MachineAnswer, TheReplyIsTheSecondByteThatIsNoFlowControl) {
    const struct {
        QByteArray bytes;
        std::optional<char> reply;
        int missing;
    } cases[] = {
        {"AB", 'B', 0},
        {"\x11" "AD", 'D', 0},
        {"A\x13\x11" "B", 'B', 0},
        {"A\x13", std::nullopt, 1},
        {"\x11\x13\x11", std::nullopt, 2},
        {"ABD", 'B', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        machine::MachineAnswer whole;
        whole.feed(c.bytes);
        EXPECT_EQ(whole.reply(), c.reply);
        machine::MachineAnswer byByte;
        for (const char b : c.bytes)
            byByte.feed(QByteArrayView(&b, 1));
        EXPECT_EQ(byByte.reply(), c.reply);
        EXPECT_EQ(byByte.missing(), c.missing);
    }
}

} // namespace
