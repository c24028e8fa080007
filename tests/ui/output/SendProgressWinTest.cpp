#include "ui/output/SendProgressWin.h"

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

namespace {

// Steps come by the plate; the bar moves and events run at the first step,
// the last one and otherwise once the interval has passed.
TEST(SendProgressWinTest, StepsShowAtTheFirstTheLastAndOncePerInterval) {
    TSendProgressWin win;
    SendProgressWin = &win;
    int64_t now = 0;
    ui::ProgressWindowService service([&now] { return now; });
    struct Step {
        int64_t at;
        int position;
        int shown;
    };
    const Step steps[] = {
        {0, 1, 1},   // the first step
        {10, 2, 1},  {49, 3, 1},
        {50, 4, 4},  // the interval has passed
        {60, 5, 4},  {99, 6, 4},
        {100, 7, 7}, {101, 8, 7},
        {102, 10, 10}, // the last step, however soon
    };
    service.start(QStringLiteral("Pages"), QString(), 0, 10, false);
    for (const Step& s : steps) {
        now = s.at;
        service.setPosition(s.position);
        EXPECT_EQ(win.ProgressBar->value(), s.shown) << "step " << s.position << " at " << s.at << " ms";
    }
    service.finish();

    // A new start shows its first step at once again.
    service.start(QStringLiteral("Pages"), QString(), 0, 10, false);
    now = 103;
    service.setPosition(1);
    EXPECT_EQ(win.ProgressBar->value(), 1);
    service.finish();
    SendProgressWin = nullptr;
}

// A cancel pressed between steps reaches the Send at the next step that lets events run.
TEST(SendProgressWinTest, ACancelDuringASendStopsItAtTheNextShownStep) {
    TSendProgressWin win;
    SendProgressWin = &win;
    int64_t now = 0;
    ui::ProgressWindowService service([&now] { return now; });
    service.start(QStringLiteral("Send"), QStringLiteral("Plates"), 0, 1000, true);
    int sent = 0;
    for (int plate = 1; plate <= 1000 && !service.cancelled(); ++plate) {
        now = plate; // a plate per millisecond
        service.setPosition(plate);
        ++sent;
        if (plate == 100) QMetaObject::invokeMethod(win.CancelButton, &QPushButton::click, Qt::QueuedConnection);
    }
    // Shown at plate 1, 51, 101, ...: the press posted at plate 100 is seen at 101.
    EXPECT_TRUE(service.cancelled());
    EXPECT_EQ(sent, 101);
    EXPECT_FALSE(win.isVisible());
    service.finish();
    SendProgressWin = nullptr;
}

} // namespace
