// The placement natives through a compiled unit: a unit put at a point of its level or of a world script
// object's level, moved aside to a free place only when asked, and moved turns later when delayed.
#include "common/ErrorCapture.h"
#include "core/gamecore/ZarnoC/NativeTestWorld.h"
#include "gamecore/Gameplay/World/GameLevels.h"

#include <climits>
#include <cstdlib>

using namespace zctest;

namespace {

constexpr uint32_t FORGED = 0xdead0000;

class UnitPlacementNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override { return {1599, 1600, 1601, 1602}; }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        // A delayed placement names its level by slot.
        m_nSlot = m_level.GetLevelNumber();
        ASSERT_GE(m_nSlot, GetGameLevels().GetSize()) << "the slot is free";
        GetGameLevels().SetAtGrow(m_nSlot, &m_level);
        m_pKnight = Place<CUnit>("Knight", 500, 500);
        m_pGuard = Place<CUnit>("Knight", 3000, 3000);
        ASSERT_TRUE(m_pKnight && m_pGuard);
    }
    void TearDown() override
    {
        GetGameLevels().SetSize(m_nSlot);
        CNativeTestWorld::TearDown();
    }
    bool IsAt(int32_t x, int32_t y) const { return m_pKnight->GetPosition().x == x && m_pKnight->GetPosition().y == y; }

    int m_nSlot = 0;
    CUnit* m_pKnight = nullptr;
    CUnit* m_pGuard = nullptr;
};

} // namespace

TEST_F(UnitPlacementNatives, AUnitIsPutAtAFreePointOrNearItWhenAsked)
{
    const uint32_t K = W(m_pKnight);
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        int32_t nExpected;
        int32_t x, y; // where the knight stands after the call
    } CASES[] = {
        {1602, {K, 2000, 2000, 0, 64, 0}, 1, 2000, 2000},
        {1602, {K, 16 * 256, 1000, 0, 0, 1}, 0, 2000, 2000},
        {1602, {K, U(-1), 1000, 0, 0, 1}, 0, 2000, 2000},
        {1602, {K, 3000, 3000, 0, 0, 0}, 0, 2000, 2000},
        {1600, {K, Level(), 1000, 1200, 0, 0, 0}, 1, 1000, 1200},
        {1600, {K, 0, 1500, 1500, 0, 0, 0}, 0, 1000, 1200},
        {1599, {K, Level(), 1500, 1500, 0, 0, 0, 0}, 1, 1500, 1500},
        {1602, {0, 2000, 2000, 0, 0, 0}, 0, 1500, 1500},
        {1602, {W(Place("Crate", 2500, 2500)), 2000, 2000, 0, 0, 0}, 0, 1500, 1500},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(Native(c.nNative, c.arrArgs), c.nExpected) << "native " << c.nNative << ", case " << (&c - CASES);
        EXPECT_TRUE(IsAt(c.x, c.y)) << "case " << (&c - CASES) << ": at " << m_pKnight->GetPosition().x << ", "
                                    << m_pKnight->GetPosition().y;
    }
    EXPECT_EQ(m_pKnight->GetLevel(), &m_level);

    // The guard's point: taken only with the search, at a place near it.
    EXPECT_EQ(Native(1602, {K, 3000, 3000, 0, 0, 1}), 1);
    EXPECT_FALSE(IsAt(3000, 3000));
    EXPECT_LE(std::abs(m_pKnight->GetPosition().x - 3000), 320);
    EXPECT_LE(std::abs(m_pKnight->GetPosition().y - 3000), 320);

    CErrorCapture errors;
    EXPECT_EQ(Native(1601, {FORGED, 2000, 2000, 0, 0, 0, 2}), 0);
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(UnitPlacementNatives, ADelayedPlacementWaitsItsTurnsAndALaterOneReplacesIt)
{
    const uint32_t K = W(m_pKnight);
    EXPECT_EQ(Native(1601, {K, 2000, 2000, 0, 0, 0, 3}), 1);
    for (int nTurn = 1; nTurn <= 3; ++nTurn) {
        EXPECT_TRUE(IsAt(500, 500)) << "turn " << nTurn;
        m_pKnight->UpdateTurn();
    }
    EXPECT_TRUE(IsAt(2000, 2000));

    EXPECT_EQ(Native(1599, {K, Level(), 1000, 1000, 0, 0, 0, 2}), 1);
    EXPECT_EQ(Native(1602, {K, 1500, 1500, 0, 0, 0}), 1) << "placed at once, the waiting one is dropped";
    for (int nTurn = 0; nTurn < 3; ++nTurn)
        m_pKnight->UpdateTurn();
    EXPECT_TRUE(IsAt(1500, 1500));

    // A wait longer than the turn count holds still waits rather than wrapping into none.
    EXPECT_EQ(Native(1601, {K, 2000, 2000, 0, 0, 0, 70000}), 1);
    EXPECT_EQ(m_pKnight->GetPendingTeleportTurns(), SHRT_MAX);
}
