/*
 * Pins the grid's constants and the snapping of coordinates to cells of 0.6, comparing floats
 * exactly so that even a last-digit change shows.
 */
#include "game/frame/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using engine::Vec3;

TEST(GameManager, ConstantsHoldTheirValues) {
    EXPECT_EQ(GameManager::Unit(), 0.6f);
    // The float nearest to 0.6, written out in full as a double.
    EXPECT_EQ(static_cast<double>(GameManager::Unit()), 0.60000002384185791015625);
    EXPECT_EQ(GameManager::TopLayer(), -1);
    EXPECT_EQ(GameManager::PlayerLayer(), -1001);
    EXPECT_EQ(GameManager::BottomLayer(), -2000);
    EXPECT_EQ(GameManager::DeathAltitude(), -5);
    EXPECT_EQ(GameManager::MaxLevel(), 12);
}

TEST(GameManager, UnitifyFollowsTheFloatSteps) {
    struct Case {
        float in, out;
    };
    // Outputs are the floats the float steps give, not value / unit rounded.
    const Case cases[] = {
        {0.0f, 0.0f},    {-0.0f, 0.0f},       {0.29f, 0.0f}, {0.3f, 0.0f},         {0.31f, 0.6f}, {-0.3f, 0.0f},
        {-0.31f, -0.6f}, {0.59f, 0.6f},       {0.9f, 0.6f},  {-0.9f, -0.6f},       {1.0f, 1.2f},  {1.2f, 1.2f},
        {1.5f, 1.2f},    {1.79f, 1.8000001f}, {2.95f, 3.0f}, {-2.1f, -1.8000001f},
    };
    for (const Case& c : cases) {
        float got = GameManager::Unitify(c.in);
        EXPECT_EQ(got, c.out) << "Unitify(" << c.in << ") = " << got;
        // EXPECT_EQ takes -0 and 0 as equal, so the sign is checked separately.
        EXPECT_FALSE(std::signbit(got) && got == 0.0f && c.in == 0.0f) << "zero keeps no sign";
    }
}

TEST(GameManager, UnitifyPositionSnapsXYAndDropsZ) {
    EXPECT_TRUE(GameManager::UnitifyPosition({1.0f, -0.31f, 5.0f}).Exactly({1.2f, -0.6f, 0.0f}));
    // A point already on the grid must keep its x and y unchanged.
    const Vec3 onGrid{1.8000001f, -0.6f, 3.0f};
    EXPECT_TRUE(GameManager::UnitifyPosition(onGrid).Exactly({1.8000001f, -0.6f, 0.0f}));
}

}  // namespace
}  // namespace game
