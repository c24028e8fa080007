/*
 * Pins the bytes of a text table block, both against literal hex and by passing a TextGrid through
 * writeTextTableBlock and back through readTextTableBlock. A block is a row count, a column count
 * and then the cells column by column, each a character count followed by UTF-16 text, all
 * little-endian. Grid calls take the column before the row, the reverse of the two counts.
 */
#include <gtest/gtest.h>

#include "texttable/QStringPrinter.h"
#include "core/BinaryStream.h"
#include "model/TextTableBlock.h"

using texttable::TextGrid;

namespace {

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}
QString shown(const QByteArray& b) {
    return QString::fromLatin1(b.toHex());
}

QByteArray write(const TextGrid& g, bool empty = false) {
    core::BinaryWriter w;
    texttable::writeTextTableBlock(w, g, empty);
    return w.take();
}

// The atEnd() check makes each round trip also prove that the reader consumed the whole block,
// neither stopping early nor leaving cells behind.
TextGrid read(const QByteArray& bytes) {
    core::BinaryReader r(bytes);
    TextGrid g = texttable::readTextTableBlock(r);
    EXPECT_TRUE(r.atEnd());
    return g;
}

// The test sets one cell and one width; the 2 x 2 size, "1" and "1 / A" come without its help. The
// width travels inside the column's header cell: "1 / A" plus ":#120;" is 11 characters, hence the
// length 0b.
TEST(TextTableBlock, WritesColumnByColumnWithTheWidthSuffix) {
    TextGrid g;
    g.setCell(1, 1, QStringLiteral("\u00e4"));
    g.setColumnWidth(1, 120);
    const QByteArray expected = hex("02000000"
                                    "02000000" // rows, columns
                                    "00000000" // (0,0) ""
                                    "01000000"
                                    "3100" // (0,1) "1"
                                    "0b000000"
                                    "310020002f00200041003a0023003100320030003b00" // "1 / A:#120;"
                                    "01000000"
                                    "e400"); // (1,1) "ä"
    EXPECT_EQ(shown(write(g)), shown(expected));
}

// Size and cell are set so that any trace of them would show. With the flag the grid's content is
// ignored, and the header is "1/A", 3 characters without spaces.
TEST(TextTableBlock, BackupsHoldTheFixedEmptyTable) {
    TextGrid g;
    g.setSize(5, 9);
    g.setCell(3, 3, QStringLiteral("data"));
    EXPECT_EQ(shown(write(g, true)), shown(hex("02000000"
                                               "02000000"
                                               "00000000"
                                               "01000000"
                                               "3100"
                                               "03000000"
                                               "31002f004100"
                                               "00000000")));
}

// Several texts hold '#', '@' or ":#", which must not be taken for a width suffix, while "Name"
// with width 120 must come back without its suffix.
TEST(TextTableBlock, ReadsBackCellsAndWidths) {
    TextGrid g;
    g.setSize(4, 3);
    g.setCell(1, 0, QStringLiteral("Name"));
    g.setCell(2, 0, QStringLiteral("2 / B#C255@"));
    g.setCell(3, 0, QStringLiteral("3 / C"));
    g.setCell(0, 2, QStringLiteral("*2#C65280@"));
    g.setCell(2, 2, QStringLiteral("@#CNT0_1_0_1#@"));
    g.setCell(3, 1, QStringLiteral("a:#b"));
    g.setColumnWidth(1, 120);
    g.setColumnWidth(2, 90);
    g.setColumnWidth(0, 30);

    const TextGrid back = read(write(g));
    ASSERT_EQ(back.rowCount(), 3);
    ASSERT_EQ(back.columnCount(), 4);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(back.columnWidth(c), g.columnWidth(c)) << c;
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(back.cell(c, r), g.cell(c, r)) << c << ',' << r;
    }
}

// ":#" alone makes no suffix: "y" is not a number closed by ';', so the text stays whole and the
// column keeps the default width.
TEST(TextTableBlock, HeadersWithoutAWellFormedWidthKeepTheirText) {
    TextGrid g;
    g.setCell(1, 0, QStringLiteral("x:#y"));
    const TextGrid back = read(write(g));
    EXPECT_EQ(back.cell(1, 0), QStringLiteral("x:#y"));
    EXPECT_EQ(back.columnWidth(1), texttable::kDefaultColumnWidth);
}

TEST(TextTableBlock, DamagedBlocksAreRefused) {
    const QByteArray good = write(TextGrid());
    // The cuts leave nothing, half of the column count, the counts with the first cell's length,
    // and all but the last byte.
    for (qsizetype cut : {qsizetype(0), qsizetype(6), qsizetype(12), good.size() - 1}) {
        SCOPED_TRACE(cut);
        core::BinaryReader r(good.left(cut));
        EXPECT_THROW(texttable::readTextTableBlock(r), core::BinaryReadError);
    }
    // Counts of 2147483647 must be refused by the reader: the 64 zero bytes that follow could hold
    // at most 16 empty cells.
    for (const char* bad : {"ffffff7f"
                            "ffffff7f",
                            "01000000"
                            "ffffff7f"}) {
        SCOPED_TRACE(bad);
        QByteArray bytes = hex(bad) + QByteArray(64, '\0');
        core::BinaryReader r(bytes);
        EXPECT_THROW(texttable::readTextTableBlock(r), core::BinaryReadError);
    }
}

// Tables of fewer than two rows or columns are read, not refused: the stored
// cells land in a 2 x 2 table whose other cells are empty.
TEST(TextTableBlock, SmallTablesKeepTheTwoByTwoMinimum) {
    struct Case {
        const char* name;
        const char* block;
        int32_t columns, rows;
        const char* cells; // row by row, "|" between cells
    };
    // Hex with spaces between the fields.
    const Case cases[] = {
        {"one row", "01000000 02000000 01000000 6100 01000000 6200", 2, 2, "a|b||"},
        {"one column", "02000000 01000000 01000000 6100 01000000 6200", 2, 2, "a||b|"},
        {"one row of three", "01000000 03000000 00000000 00000000 01000000 6300", 3, 2, "||c|||"},
        {"no cells", "00000000 00000000", 2, 2, "|||"},
        {"negative rows", "ffffffff 05000000", 2, 2, "|||"},
        {"negative columns", "02000000 ffffffff", 2, 2, "|||"},
        {"no rows of many columns", "00000000 ffffff7f", 2, 2, "|||"},
        {"no columns of many rows", "ffffff7f 00000000", 2, 2, "|||"},
        {"cell lengths of 0 or less", "02000000 02000000 ffffffff 00000080 01000000 6400 feffffff", 2, 2,
         "|d||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextGrid g = read(hex(c.block));
        ASSERT_EQ(g.columnCount(), c.columns);
        ASSERT_EQ(g.rowCount(), c.rows);
        QStringList cells;
        // Cells are stored by column but listed here by row. In the last case the third stored
        // cell, "d", is column 1 of row 0 and so comes second; the negative lengths around it
        // carry no characters.
        for (int r = 0; r < g.rowCount(); ++r)
            for (int col = 0; col < g.columnCount(); ++col)
                cells << g.cell(col, r);
        EXPECT_EQ(cells.join(u'|'), QString::fromLatin1(c.cells));
    }
}

} // namespace
