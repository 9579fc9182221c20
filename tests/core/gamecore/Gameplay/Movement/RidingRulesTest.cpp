// The riding rules a mount's way is judged by: the slope of the ground ahead, and the units on foot a
// mount pushes aside when it ends up overlapping them.
#include "gamecore/Gameplay/Movement/RidingRules.h"

#include <gtest/gtest.h>

#include "../Units/CombatTestWorld.h"
#include "enginecore/Misc/MathUtil.h"

namespace {

constexpr uint8_t NORTH = 0;
constexpr uint8_t EAST = 64;
// The steepest rise the test's rules let a mount ride onto, per 128 units of run.
constexpr int32_t SLOPE_LIMIT = 48;
// East of x = 2048 the ground rises: steeply (64 per 64-unit sample) north of y = 2048, gently (8 per
// sample) south of it.
constexpr int RAMP_SAMPLE = 32;
constexpr uint16_t BASE_ALTITUDE = 2000;
// A landing mount drops onto ground this close below or above it.
constexpr int32_t LANDING_SNAP = 16;

} // namespace

class RidingRulesTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        AddDemoTemplates(writer, {{RULE_SLOPE_LIMIT, SLOPE_LIMIT}, {RULE_JUMP_LANDING_SNAP, LANDING_SNAP}});
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        CLevelFileBuilder builder(16, 16, BASE_ALTITUDE);
        auto& altitudes = builder.Terrain().arrAltitudes;
        for (int sy = 0; sy < 64; ++sy) {
            const int nRise = sy < RAMP_SAMPLE ? 64 : 8;
            for (int sx = RAMP_SAMPLE; sx < 64; ++sx)
                altitudes.At(sx, sy) = static_cast<uint16_t>(BASE_ALTITUDE + nRise * (sx - RAMP_SAMPLE));
        }
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        ASSERT_TRUE(ReadWholeLevel(arrBytes, &m_level));
    }
};

TEST_F(RidingRulesTest, TheGroundAheadMayRiseOnlyAsSteeplyAsTheRuleAllows)
{
    CUnit* pHorse = Place("Horse", 1000, 1000, EAST);
    const struct {
        const char* szCase;
        int32_t x, y;
        uint8_t nDirection;
        bool bPassable;
    } cases[] = {
        {"flat ground", 1000, 1000, EAST, true},
        {"up the steep ramp", 2200, 1000, EAST, false},
        {"down the steep ramp", 2600, 1000, EAST + 128, false},
        {"across the steep ramp", 2200, 1000, NORTH, true},
        {"up the gentle ramp", 2200, 3000, EAST, true},
        {"toward the steep ramp's foot", 1950, 1000, EAST, false},
        {"far from the steep ramp's foot", 1900, 1000, EAST, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSlopePassable(*pHorse, {c.x, c.y, 0}, c.nDirection), c.bPassable) << c.szCase;
}

TEST_F(RidingRulesTest, AMountPushesTheWalkersItOverlapsToItsEdge)
{
    CUnit* pHorse = Place("Horse", 1000, 1000, EAST);
    CUnit* pRider = Place("Knight", 1000, 1000, EAST);
    ASSERT_EQ(pRider->MountAtOnce(pHorse), 1);
    CUnit* pOverlapped = Place("Knight", 1010, 1000, 0);
    CUnit* pClear = Place("Knight", 1400, 1000, 0);
    const int nReach = pHorse->GetRadius() + pOverlapped->GetRadius();
    ASSERT_LT(10, nReach);

    ResolveMountOverlap(*pHorse);
    EXPECT_EQ(pOverlapped->GetPosition().y, 1000);
    EXPECT_GE(pOverlapped->GetPosition().x - 1000, nReach - 1) << "out to the edge, away from the mount";
    EXPECT_LE(pOverlapped->GetPosition().x - 1000, nReach + 1);
    EXPECT_EQ(pClear->GetPosition().x, 1400);
    EXPECT_EQ(pRider->GetMount(), pHorse) << "the rider is no walker in the way";
    EXPECT_EQ(pHorse->GetPosition().x, 1000);
}

TEST_F(RidingRulesTest, AJumpRunsFromTakeOffToLandingAndSnapsToGroundNearIt)
{
    const SMountJump jump{10, 2000, 2100};
    const struct {
        int nLeft;
        int32_t nGround;
        int32_t nHeight;
    } cases[] = {
        {10, 1900, 2000}, // take-off, far above the ground ahead
        {5, 1900, 2050},  // half way
        {5, 2040, 2040},  // within the snap above the ground
        {5, 2066, 2066},  // within the snap below the ground
        {5, 2067, 2050},  // just beyond it
        {0, 1900, 2100},  // landing
    };
    for (const auto& c : cases)
        EXPECT_EQ(JumpHeightOverGround(jump, c.nLeft, c.nGround), c.nHeight) << c.nLeft << " " << c.nGround;
}
