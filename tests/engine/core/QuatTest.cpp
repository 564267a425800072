#include "engine/core/Quat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

bool IsQuarter(float a) { return a == 0 || a == 90 || a == 180 || a == 270; }

// A difference of two angles in degrees, the short way round.
double AngleGap(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

TEST(Quat, WholeQuarterTurnsReadBackExactly) {
    // Every combination of quarter turns, including negative and beyond one turn.
    for (int i = -4; i <= 8; ++i) {
        for (int j = -4; j <= 8; ++j) {
            for (int k = -4; k <= 8; ++k) {
                Vec3 set{90.0f * i, 90.0f * j, 90.0f * k};
                Vec3 got = Quat::FromEuler(set).Euler();
                SCOPED_TRACE(set.ToString());
                for (float a : {got.x, got.y, got.z}) {
                    EXPECT_TRUE(IsQuarter(a)) << a;
                    EXPECT_FALSE(std::signbit(a)) << "no negative zero";
                }
                EXPECT_TRUE(Quat::FromEuler(got).SameRotation(Quat::FromEuler(set)))
                    << "read back " << got.x << " " << got.y << " " << got.z;
            }
        }
    }
}

TEST(Quat, EulerAnglesReadBackInTheRangeZeroTo360) {
    struct Case {
        Vec3 set, read;
    };
    const Case cases[] = {
        {{0, 0, -90}, {0, 0, 270}},
        {{0, 0, 450}, {0, 0, 90}},
        {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -0.0f}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{45, 30, 60}, {45, 30, 60}},
        {{-10, 200, 300}, {350, 200, 300}},
        {{0, 0, 359.5f}, {0, 0, 359.5f}},
        // Close to straight up the reading must stay well conditioned.
        {{89.5f, 10, 20}, {89.5f, 10, 20}},
        {{-89.9f, 5, 7}, {270.1f, 5, 7}},
    };
    for (const Case& c : cases) {
        Vec3 got = Quat::FromEuler(c.set).Euler();
        SCOPED_TRACE(c.set.ToString());
        EXPECT_NEAR(got.x, c.read.x, 2e-4);
        EXPECT_NEAR(got.y, c.read.y, 2e-4);
        EXPECT_NEAR(got.z, c.read.z, 2e-4);
        for (float a : {got.x, got.y, got.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
}

TEST(Quat, StraightUpOrDownReadsBackTheSameRotation) {
    // With x at +-90 degrees the y and z turns share an axis; any reading will do
    // as long as it is the same rotation and x itself reads exactly.
    const Vec3 cases[] = {{90, 30, 0}, {-90, 30, 0}, {90, 0, 40}, {270, 20, 40}, {90, 200, 10}, {-90, 0, 0}};
    for (Vec3 set : cases) {
        Vec3 got = Quat::FromEuler(set).Euler();
        SCOPED_TRACE(set.ToString());
        EXPECT_TRUE(got.x == 90 || got.x == 270) << got.x;
        EXPECT_TRUE(Quat::FromEuler(got).SameRotation(Quat::FromEuler(set)))
            << "read back " << got.x << " " << got.y << " " << got.z;
    }
}

TEST(Quat, EulerTurnsApplyZThenXThenY) {
    struct Case {
        Vec3 euler, vector, expected;
    };
    const Case cases[] = {
        {{0, 0, 90}, Vec3::Right(), Vec3::Up()},
        {{90, 0, 0}, Vec3::Up(), Vec3::Forward()},
        {{0, 90, 0}, Vec3::Forward(), Vec3::Right()},
        // z first moves x onto y, then x moves y onto z (x first would leave it on y).
        {{90, 0, 90}, Vec3::Right(), Vec3::Forward()},
        // z first moves x onto y, which y leaves alone (y first would give -z).
        {{0, 90, 90}, Vec3::Right(), Vec3::Up()},
        // x first moves y onto z, then y moves z onto x.
        {{90, 90, 0}, Vec3::Up(), Vec3::Right()},
        {{0, 0, -90}, Vec3::Right(), Vec3::Down()},
    };
    for (const Case& c : cases) {
        Vec3 got = Quat::FromEuler(c.euler) * c.vector;
        EXPECT_EQ(got, c.expected) << c.euler.ToString() << " got " << got.ToString();
    }
}

TEST(Quat, AngleAxisCompositionAndInverse) {
    EXPECT_EQ(Quat::AngleAxis(90, {0, 0, 2}) * Vec3::Right(), Vec3::Up()) << "any axis length";
    EXPECT_EQ(Quat::AngleAxis(-90, {0, 0, 1}) * Vec3(0.3f, 0.3f, 0), Vec3(0.3f, -0.3f, 0));
    EXPECT_TRUE(Quat::AngleAxis(30, Vec3::Zero()).SameRotation(Quat::Identity()));
    Quat a = Quat::FromEuler({0, 0, 90}), b = Quat::FromEuler({90, 0, 0});
    Vec3 v{0.2f, -1, 3};
    EXPECT_EQ((a * b) * v, a * (b * v));
    EXPECT_EQ(a.Inverse() * (a * v), v);
    EXPECT_TRUE(Quat::AngleAxis(270, {0, 0, 1}).SameRotation(Quat::AngleAxis(-90, {0, 0, 1})));
    Quat q = Quat::FromEuler({10, 20, 30});
    EXPECT_TRUE(q.SameRotation(Quat{-q.x, -q.y, -q.z, -q.w})) << "q and -q";
    EXPECT_FALSE(q.SameRotation(Quat::FromEuler({10, 20, 31})));
    EXPECT_FALSE(q.SameRotation(Quat::FromEuler({10, 20, 30.05f}))) << "a twentieth of a degree is not noise";
    EXPECT_FALSE(Quat::AngleAxis(0.1f, {0, 0, 1}).SameRotation(Quat::Identity()));
    // Float noise from composing and reading back is.
    EXPECT_TRUE(q.SameRotation(Quat::FromEuler(q.Euler())));
    EXPECT_TRUE((q * Quat::AngleAxis(90, {0, 0, 1}) * Quat::AngleAxis(-90, {0, 0, 1})).SameRotation(q));
}

TEST(Quat, LookRotationPointsForwardWithUpTowardUp) {
    struct Case {
        Vec3 forward, up;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}}, {{0, 0, -3}, {0, 1, 0}}, {{1, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, -1}}, {{0, 2, 0}, {0, 1, 0}},  // forward along up: any up perpendicular to forward
    };
    for (const Case& c : cases) {
        Quat q = Quat::LookRotation(c.forward, c.up);
        Vec3 f = q * Vec3::Forward(), u = q * Vec3::Up(), r = q * Vec3::Right();
        SCOPED_TRACE(c.forward.ToString() + " up " + c.up.ToString());
        EXPECT_EQ(f, c.forward.Normalized()) << f.ToString();
        EXPECT_NEAR(Dot(u, f), 0, 1e-6);
        EXPECT_NEAR(u.Length(), 1, 1e-6);
        EXPECT_EQ(Cross(r, u), f) << "a rotation, not a mirror";
        if (Cross(c.up, c.forward).Length() > 1e-3f) {
            // Up is the requested up with its forward part taken out.
            Vec3 want = (c.up - c.forward.Normalized() * Dot(c.up, c.forward.Normalized())).Normalized();
            EXPECT_EQ(u, want) << u.ToString();
        }
    }
}

TEST(Quat, WrapDegreesBringsAnglesIntoRange) {
    struct Case {
        double in;
        float out;
    };
    const Case cases[] = {
        {0, 0}, {-0.0, 0}, {360, 0}, {-360, 0}, {720.5, 0.5f}, {-90, 270}, {-1e-9, 0}, {359.9999999999, 0}, {45, 45},
    };
    for (const Case& c : cases) {
        float got = WrapDegrees(c.in);
        EXPECT_EQ(got, c.out) << c.in;
        EXPECT_FALSE(std::signbit(got)) << c.in;
    }
    EXPECT_LT(AngleGap(WrapDegrees(-725), 355), 1e-4);
}

}  // namespace
}  // namespace engine
