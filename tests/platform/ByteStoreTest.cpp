/*
 * Fills a byte store and a QByteArray with the same sequence and compares them, then checks that a
 * cleared store is empty and can be used again. The whole test runs once per page setting.
 */
#include "platform/ByteStore.h"

#include <QByteArray>

namespace {

// With and without the huge-page request.
class ByteStoreTest : public testing::TestWithParam<bool> {};

TEST_P(ByteStoreTest, KeepsEveryByteInOrderWhileItGrowsPastHugePages) {
    platform::ByteStore store(GetParam());
    QByteArray expected;
    // Single bytes and pieces, across several growths (64 KiB up to 8 MiB).
    for (int i = 0; store.size() < 5'000'000; ++i) {
        if (i % 3 == 0) {
            store.append(char(i));
            expected.append(char(i));
        } else {
            // Lengths run from 0 to 996; at i = 997 the piece is empty, so appending nothing is
            // covered too.
            const QByteArray piece(i % 997, char(i * 7));
            store.append(piece.constData(), piece.size());
            expected.append(piece);
        }
    }
    ASSERT_EQ(store.size(), expected.size());
    // fromRawData wraps the store's memory without copying, so the comparison must finish before
    // clear().
    EXPECT_EQ(QByteArray::fromRawData(store.data(), store.size()), expected);

    store.clear();
    EXPECT_EQ(store.size(), 0);
    EXPECT_EQ(store.data(), nullptr);
    store.append("\x01\r\n", 3);
    EXPECT_EQ(QByteArray(store.data(), store.size()), QByteArray("\x01\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Pages, ByteStoreTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Huge" : "Plain"; });

} // namespace
