/*
 * Checks the conversion between world and screen lengths and the fitting of a plate into a view.
 * Both work on the shared ScreenFactors, which the tests set directly or through ZoomToFit and
 * then read back.
 */
#include <gtest/gtest.h>

#include "core/Real48.h"
#include "model/ScreenFactors.h"
#include "support/ModelFixture.h"

namespace {

using testsupport::ModelFixture;

class ScreenFactorsTest : public ModelFixture {};

TEST_F(ScreenFactorsTest, LengthsRoundHalfToEven) {
    ScreenFactors->Scale = 0.0625;
    struct Case {
        int32_t world, screen;
    };
    // The products 40 * 0.0625 = 2.5 and 56 * 0.0625 = 3.5 are ties and go to the even neighbours
    // 2 and 4; 8 gives 0.5 and so 0.
    for (Case c : {Case{40, 2}, Case{56, 4}, Case{-40, -2}, Case{8, 0}, Case{24, 2}, Case{0, 0}})
        EXPECT_EQ(WorldToScreen(c.world), c.screen) << c.world;
    EXPECT_EQ(ScreenToWorld(3), 48);
    EXPECT_EQ(ScreenToWorld(WorldToScreen(40)), 32); // not an exact inverse
}

TEST_F(ScreenFactorsTest, NoZoomYetGivesZero) {
    EXPECT_EQ(WorldToScreen(1000), 0);
    EXPECT_EQ(ScreenToWorld(1000), 0);
}

TEST_F(ScreenFactorsTest, ZoomToFitCentresTheArea) {
    // A margin of 150 comes off each side: 800 / 20000 = 0.04 and 500 / 10000 = 0.05, and the
    // smaller factor wins. The offsets halve what is left: (950 - 800) / 2 = 75 and (650 - 400) /
    // 2 = 125.
    ZoomToFit(20000, 10000, QSize(950, 650));
    EXPECT_EQ(ScreenFactors->Scale, core::roundToReal48(0.04));
    EXPECT_EQ(WorldToScreen(20000), 800);
    EXPECT_EQ(WorldToScreen(10000), 400);
    EXPECT_EQ(ScreenFactors->OffsetX, 75);
    EXPECT_EQ(ScreenFactors->OffsetY, 125);

    ZoomToFit(1000, 1000, QSize(1150, 1150)); // equal factors
    EXPECT_EQ(ScreenFactors->Scale, 1.0);
    EXPECT_EQ(ScreenFactors->OffsetX, 75);
}

TEST_F(ScreenFactorsTest, ZoomToFitLeavesTheTransformAlone) {
    struct Case {
        int32_t w, h;
        QSize box;
        bool zoomed;
    };
    const Case cases[] = {
        {20000, 10000, QSize(950, 650), true}, // a zoomed view is kept
        {0, 10000, QSize(950, 650), false},    // damaged plate sizes
        {20000, -5, QSize(950, 650), false},
        {20000, 10000, QSize(150, 650), false}, // no room left inside the margin
        {20000, 10000, QSize(950, 100), false},
    };
    for (const Case& c : cases) {
        model::installModelHooks({.zoomStackInUse = [&] { return c.zoomed; }});
        // Values that a fit would not produce, so a change to the transform shows.
        ScreenFactors->Scale = 0.5;
        ScreenFactors->OffsetX = 3;
        ScreenFactors->OffsetY = 4;
        ZoomToFit(c.w, c.h, c.box);
        EXPECT_EQ(ScreenFactors->Scale, 0.5) << c.w << " " << c.h;
        EXPECT_EQ(ScreenFactors->OffsetX, 3);
        EXPECT_EQ(ScreenFactors->OffsetY, 4);
    }
}

} // namespace
