#include "ui/mainwindow/WindowStart.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowStart, TheMainWindowOpensWithinTheScreensAvailableArea) {
    const QSize built(1280, 860);
    const struct {
        QRect available;
        QSize wanted;
        QRect expected; // empty: as built, placed by the window manager
    } cases[] = {
        {{0, 0, 1024, 768}, built, {4, 30, 1016, 734}},        // small screen: as large as fits
        {{0, 0, 1366, 768}, built, {4, 30, 1280, 734}},        // wide enough, too low
        {{0, 28, 1366, 740}, built, {4, 58, 1280, 706}},       // a panel above the available area
        {{1920, 0, 1280, 1024}, built, {1924, 30, 1272, 860}}, // a second screen just as wide
        {{0, 0, 1920, 1080}, built, {}},                       // room for it with its frame
        {{0, 0, 1024, 768}, {800, 600}, {}},                   // a smaller window fits
        {{}, built, {}},                                       // no screen known
    };
    for (const auto& c : cases) {
        const QRect start = ui::mainWindowStart(c.wanted, c.available);
        EXPECT_EQ(start, c.expected) << c.available.width() << "x" << c.available.height();
        if (!start.isEmpty()) EXPECT_TRUE(c.available.contains(start.marginsAdded(ui::kFrameAllowance)));
    }
}

} // namespace
