#include "ui/SendProgressWin.h"

#include <QPushButton>
#include <QtTest/QTest>

namespace {

TEST(SendProgressWinTest, ShowingClearsTheAbortFlagAndTheButtonCancels) {
    TSendProgressWin win;
    win.Aborted = 1;
    win.show();
    EXPECT_EQ(win.Aborted, 0);
    EXPECT_FALSE(win.isModal());
    win.CancelButton->click();
    EXPECT_EQ(win.Aborted, 1);
    EXPECT_FALSE(win.isVisible());
    // The flag keeps its value until the next showing.
    win.show();
    EXPECT_EQ(win.Aborted, 0);
}

TEST(SendProgressWinTest, EscapeCancelsAlsoWithTheButtonHidden) {
    TSendProgressWin win;
    win.CancelButton->hide();
    win.show();
    QTest::keyClick(&win, Qt::Key_Escape);
    EXPECT_EQ(win.Aborted, 1);
    EXPECT_FALSE(win.isVisible());
}

} // namespace
