#include "ui/SendProgressWin.h"

#include <QLabel>
#include <QProgressBar>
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

// Lower layers show their progress through the service; a cancel reaches them at their next step.
TEST(SendProgressWinTest, ServiceDrivesTheWindowAndReportsACancel) {
    TSendProgressWin win;
    SendProgressWin = &win;
    ui::ProgressWindowService service;
    service.start(QStringLiteral("Hatch"), QStringLiteral("Lines"), 0, 10, true);
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Hatch"));
    EXPECT_EQ(win.Label1->text(), QStringLiteral("Lines"));
    EXPECT_FALSE(win.CancelButton->isHidden());
    service.setPosition(4);
    EXPECT_EQ(win.ProgressBar->value(), 4);
    EXPECT_FALSE(service.cancelled());
    QTest::keyClick(&win, Qt::Key_Escape);
    EXPECT_TRUE(service.cancelled());
    service.finish();

    // Without a cancel button the operation runs to its end.
    service.start(QStringLiteral("Import"), QString(), 0, 3, false);
    EXPECT_TRUE(win.CancelButton->isHidden());
    EXPECT_FALSE(service.cancelled());
    win.Aborted = 1;
    EXPECT_FALSE(service.cancelled());
    service.finish();
    EXPECT_FALSE(win.isVisible());
    EXPECT_FALSE(win.CancelButton->isHidden());
    SendProgressWin = nullptr;
}

} // namespace
