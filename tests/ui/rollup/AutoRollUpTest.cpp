/*
 * Drives ui::AutoRollUp through a fake timer, so opening, waiting and rolling up are checked
 * without real time passing. pointerOverCaption starts the timer, and tick decides from the
 * option, the pointer and the focus whether it may stop.
 */
#include "ui/rollup/AutoRollUp.h"

#include <gtest/gtest.h>

namespace {

class FakeTimer : public ui::RollUpTimer {
  public:
    void start(int32_t ms) override {
        interval = ms;
        active = true;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    int32_t interval = 0;
    bool active = false;
};

TEST(AutoRollUp, OpensOverTheCaptionAndRollsUpOnlyWhenLeftAlone) {
    FakeTimer timer;
    ui::AutoRollUp roll(timer);
    EXPECT_FALSE(roll.pointerOverCaption(false, 500));
    EXPECT_FALSE(timer.active);
    EXPECT_TRUE(roll.pointerOverCaption(true, 500));
    EXPECT_TRUE(timer.active);
    EXPECT_EQ(timer.interval, 500);

    struct Tick {
        bool option, inside, focus, rollsUp;
    };
    const Tick ticks[] = {{false, false, false, false},
                          {true, true, false, false},
                          {true, false, true, false},
                          {true, false, false, true}};
    for (const Tick& t : ticks) {
        SCOPED_TRACE(testing::Message() << t.option << t.inside << t.focus);
        // Set anew for each row, so that the row's own tick decides the state checked below.
        timer.active = true;
        EXPECT_EQ(roll.tick(t.option, t.inside, t.focus), t.rollsUp);
        EXPECT_EQ(timer.active, !t.rollsUp);
    }
    // A delay of 0 is raised to 1.
    roll.pointerOverCaption(true, 0);
    EXPECT_EQ(timer.interval, 1);
}

TEST(AutoRollUp, ThePointerIsInsideUpToTheOuterEdges) {
    // Left 100 plus width 190 gives 290, which still counts as inside, although QRect::right() is
    // 289.
    const QRect frame(100, 200, 190, 300);
    EXPECT_TRUE(ui::AutoRollUp::pointerInside(QPoint(100, 200), frame));
    EXPECT_TRUE(ui::AutoRollUp::pointerInside(QPoint(290, 500), frame));
    EXPECT_FALSE(ui::AutoRollUp::pointerInside(QPoint(291, 300), frame));
    EXPECT_FALSE(ui::AutoRollUp::pointerInside(QPoint(150, 199), frame));
}

} // namespace
