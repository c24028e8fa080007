// The laser spool window over a list in a temporary send folder: the first 14
// entries shown, and the buttons acting on the selected row.
#include "ui/spool/LaserSpoolerWin.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

namespace {

// Fills a send folder through the spooler list, then opens the window on it and drives its
// buttons, reading the table back after each click. The steps build on one another: job3 goes to
// the top, is deleted there, and then the rest is cleared.
TEST(LaserSpoolerWinTest, ShowsTheFirstFourteenAndActsOnTheSelectedRow) {
    const QString send = testsupport::makeTempFolder(QStringLiteral("spoolwin"));
    {
        machine::TLaserSpooler list(send);
        // Sixteen entries against 14 table rows, so row 13 must hold job14 while job15 and job16
        // stay out of the table.
        for (int k = 1; k <= 16; ++k) {
            QFile f(send + QStringLiteral("/%1.plt").arg(k));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(list.AddSpoolEntry(QStringLiteral("job%1").arg(k), QStringLiteral("now"),
                                           QStringLiteral("%1.plt").arg(k)));
        }
    }
    TLaserSpooler window(send);
    ASSERT_EQ(window.SpoolList->rowCount(), 14);
    EXPECT_EQ(window.SpoolList->item(13, 0)->text(), QStringLiteral("job14"));

    window.SpoolList->setCurrentCell(2, 0);
    window.SelectButton->click();
    EXPECT_EQ(window.SpoolList->item(0, 0)->text(), QStringLiteral("job3"));
    EXPECT_EQ(window.SpoolList->item(2, 0)->text(), QStringLiteral("job2"));

    window.SpoolList->setCurrentCell(0, 0);
    window.DeleteButton->click();
    EXPECT_EQ(window.SpoolList->item(0, 0)->text(), QStringLiteral("job1"));
    EXPECT_FALSE(QFile::exists(send + QStringLiteral("/3.plt")));

    window.DeleteAllButton->click();
    EXPECT_EQ(window.SpoolList->item(0, 0), nullptr);
    // A list made afresh from the folder counts 0, so entries beyond the shown rows are gone too.
    EXPECT_EQ(machine::TLaserSpooler(send).EntryCount(), 0);
}

} // namespace
