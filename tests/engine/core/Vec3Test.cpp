/*
 * Checks the vector type's tolerant equality, its text form, its length and product functions, and
 * stepping toward a target. Most results are compared with ==, which forgives float noise, and
 * Exactly is used where the value must match without tolerance. The tests share no state, and most
 * are tables of cases run through one loop.
 */
#include "engine/core/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(Vec3, EqualityIsASquaredDistanceBelowOneTenBillionth) {
    struct Case {
        Vec3 a, b;
        bool equal;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, true},
        {{0.6f * 3, 0, 0}, {1.8f, 0, 0}, true},  // float steps of the grid compare equal
        {{0, 0, 0}, {9e-6f, 0, 0}, true},        // squared 8.1e-11
        {{0, 0, 0}, {0, 0, -9e-6f}, true},
        {{0, 0, 0}, {1.1e-5f, 0, 0}, false},    // squared 1.21e-10
        {{0, 0, 0}, {8e-6f, 8e-6f, 0}, false},  // each axis small, together 1.28e-10
        {{1, 0, 0}, {0, 1, 0}, false},
        {{100, 200, 0}, {100, 200, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.ToString() << " vs " << c.b.ToString();
        // The comparison must not depend on which side a vector stands, and != must be its exact
        // opposite.
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(Vec3, TextFormHasOneDecimalAndNoNegativeZero) {
    struct Case {
        Vec3 v;
        const char* text;
    };
    // The sign is dropped after rounding, not before: -0.04 rounds to zero and prints as 0.0,
    // while -0.05f rounds to -0.1 and keeps its minus.
    const Case cases[] = {
        {{1.2f, 0.6f, 0}, "(1.2, 0.6, 0.0)"},
        {{-1.2f, -0.6f, 3}, "(-1.2, -0.6, 3.0)"},
        {{-0.0f, -0.04f, -0.0001f}, "(0.0, 0.0, 0.0)"},
        {{-0.05f, 0.05f, 0.96f}, "(-0.1, 0.1, 1.0)"},  // 0.05f lies just above 0.05
        {{17.4f, -255.98f, 1000}, "(17.4, -256.0, 1000.0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.ToString(), c.text);
}

TEST(Vec3, LengthsDirectionsAndDistances) {
    EXPECT_FLOAT_EQ(Vec3(3, 4, 0).Length(), 5);
    EXPECT_FLOAT_EQ(Vec3(2, 3, 6).Length(), 7);
    EXPECT_FLOAT_EQ(Vec3(3, 4, 12).SqrLength(), 169);
    EXPECT_EQ(Vec3(3, 4, 0).Normalized(), Vec3(0.6f, 0.8f, 0));
    EXPECT_FLOAT_EQ(Vec3(0, -7, 0).Normalized().Length(), 1);
    // Too short to carry a direction: zero rather than noise.
    EXPECT_TRUE(Vec3(1e-6f, 0, 0).Normalized().Exactly(Vec3::Zero()));
    EXPECT_TRUE(Vec3::Zero().Normalized().Exactly(Vec3::Zero()));
    // 1*4 + 2*(-5) + 3*6 = 4 - 10 + 18 = 12.
    EXPECT_FLOAT_EQ(Dot({1, 2, 3}, {4, -5, 6}), 12);
    EXPECT_FLOAT_EQ(Dot(Vec3::Right(), Vec3::Up()), 0);
    // Right x up gives forward, which fixes the handedness that rotations rely on.
    EXPECT_EQ(Cross(Vec3::Right(), Vec3::Up()), Vec3::Forward());
    EXPECT_FLOAT_EQ(Distance({1, 1, 0}, {4, 5, 0}), 5);
    EXPECT_FLOAT_EQ(Distance({-0.6f, 0, 0}, {-0.6f, 0, 0}), 0);
    EXPECT_EQ(Scale({1, 2, 3}, {2, -1, 0.5f}), Vec3(2, -2, 1.5f));
}

TEST(Vec3, MoveTowardStepsAtMostMaxDeltaAndLandsOnTheTarget) {
    struct Case {
        Vec3 from, to;
        float maxDelta;
        Vec3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 0.25f, {0.25f, 0, 0}},
        {{0, 0, 0}, {3, 4, 0}, 1, {0.6f, 0.8f, 0}},
        {{1.2f, 0.6f, 0}, {1.2f, -0.6f, 0}, 0.1f, {1.2f, 0.5f, 0}},
        // Nearer than maxDelta, or exactly maxDelta away: on the target bit for bit.
        {{0.1f, 0.1f, 0}, {0.3f, 0.35f, 0}, 0.5f, {0.3f, 0.35f, 0}},
        {{0, 0, 0}, {0, 0.6f, 0}, 0.6f, {0, 0.6f, 0}},
        {{0.7f, 0.7f, 0}, {0.7f, 0.7f, 0}, 0, {0.7f, 0.7f, 0}},
    };
    for (const Case& c : cases) {
        Vec3 got = MoveToward(c.from, c.to, c.maxDelta);
        EXPECT_EQ(got, c.expected) << c.from.ToString() << " -> " << c.to.ToString() << " got " << got.ToString();
        // The == above would accept a point up to about 1e-5 short, so arrival is checked again
        // without tolerance.
        if (Distance(c.from, c.to) <= c.maxDelta) {
            EXPECT_TRUE(got.Exactly(c.to)) << got.ToString();
        }
    }
    // Repeated steps arrive and then stay put.
    Vec3 p{0, 0, 0};
    int steps = 0;
    // The bound of 100 ends the loop if the point never lands exactly; the step count below then
    // fails instead of the test hanging.
    while (!p.Exactly({0.6f, 1.2f, 0}) && steps < 100) {
        p = MoveToward(p, {0.6f, 1.2f, 0}, 0.1f);
        ++steps;
    }
    EXPECT_EQ(steps, 14);  // length 1.342: 13 whole steps and one short one
}

}  // namespace
}  // namespace engine
