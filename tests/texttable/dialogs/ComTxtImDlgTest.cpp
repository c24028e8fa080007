/*
 * Checks the steps that turn text lines into repeated table lines: splitting a quantity off a
 * line, repeating by it, and reading a file as lines or as one tab column.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "texttable/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "texttable/dialogs/ComTxtImDlg.h"

using namespace texttable;

TEST(ComTxtImDlg, QuantitiesComeOffTheEndOfEachLine) {
    // Text behind the number is dropped with it, so "A1 x" leaves "A" and "1"; without digits the
    // quantity is "0".
    struct Case {
        const char* line;
        const char* text;
        const char* quantity;
    } const cases[] = {
        {"Schild 12", "Schild ", "12"},
        {"ohne Zahl", "ohne Zahl", "0"},
        {"A1 x", "A", "1"},
        {"7", "", "7"},
        {"", "", "0"},
    };
    for (const Case& c : cases) {
        const QuantitySplit s = splitQuantity(QString::fromUtf8(c.line));
        EXPECT_EQ(s.text, QString::fromUtf8(c.text)) << c.line;
        EXPECT_EQ(s.quantity, QString::fromUtf8(c.quantity)) << c.line;
    }
}

TEST(ComTxtImDlg, LinesRepeatByQuantityAndABadOneIsNamed) {
    // A quantity of 0 drops the line. The reported bad position counts from 1, and a number as
    // large as 2000000 is refused too.
    const auto lines = repeatByQuantity({{"a ", "3"}, {"b", "0"}, {"c", "1"}});
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{"a ", "a ", "a ", "c"}));
    int bad = 0;
    EXPECT_FALSE(repeatByQuantity({{"a", "1"}, {"b", "x"}}, &bad));
    EXPECT_EQ(bad, 2);
    EXPECT_FALSE(repeatByQuantity({{"a", "2000000"}}, &bad));
}

TEST(ComTxtImDlg, TextFilesAsLinesAndAsOneColumn) {
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/values.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The byte F6 is a Latin-1 ö. CRLF, a lone CR and a lone LF each end a line, and the final LF
    // adds no empty one.
    file.write("K\xf6ln\tA\tx\r\nBonn\tB\rEssen\n");
    file.close();
    const auto lines = readPlainLines(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{u"Köln\tA\tx"_qs, "Bonn\tB", "Essen"}));
    EXPECT_EQ(tabFields(lines->first()).size(), 3);
    // Columns count from 0 here; "Essen" has no second field and yields an empty entry, which
    // keeps the rows aligned.
    EXPECT_EQ(tabColumn(*lines, 1), (QStringList{"A", "B", ""}));
    EXPECT_FALSE(readPlainLines(path + QStringLiteral(".missing")));
}
