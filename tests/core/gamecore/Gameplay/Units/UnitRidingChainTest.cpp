// The riding chain's speed, gait and lean: values set on the chain and read at its root, the root's
// gait control turn by turn, the stop of a mount, and the lean and roll of a turning mount.
#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "RidingRulesDouble.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "tools/lib/MeshParamsWriter.h"

class UnitRidingChainTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        // The demo's game rules: slowing step 9, lean steps 10 and 4 forward, 10 and 5 sideways.
        AddDemoMeshParams(GetMeshParamsStore());
        ReadWorldWithDemoRules();
        SetMagicRules(&m_rules);
        m_pHorse = Place("Horse", 2150, 2000, 0);
        m_pRider = Place("Knight", 2000, 2000, 0);
        ASSERT_EQ(m_pRider->MountAtOnce(m_pHorse), 1);
    }
    void TearDown() override
    {
        GetSession().m_bNetworkGame = 0;
        SetMagicRules(nullptr);
        CCombatTestWorld::TearDown();
        FreeMeshParams();
    }

    CRidingRules m_rules;
    CUnit* m_pHorse = nullptr;
    CUnit* m_pRider = nullptr;
};

TEST_F(UnitRidingChainTest, ChainValuesGoDownToTheRootAndTheRootAnswersForTheChain)
{
    // (request, gait bits before, root gait bits after)
    struct SCase {
        int nRequest;
        uint8_t nBefore, nAfter;
    };
    const SCase cases[] = {
        {-1, GAIT_TROT | GAIT_ACCELERATE, GAIT_TROT | GAIT_BRAKE},
        {0, GAIT_BACKWARDS | GAIT_BRAKE | GAIT_WALK, GAIT_WALK},
        {1, GAIT_BACKWARDS | GAIT_BRAKE | GAIT_GALLOP, GAIT_GALLOP | GAIT_ACCELERATE},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nRequest);
        m_pHorse->SetGaitFlags(c.nBefore);
        m_pRider->SetRidingChainValue(60 + c.nRequest, c.nRequest);
        EXPECT_EQ(m_pHorse->GetGaitFlags(), c.nAfter);
        EXPECT_EQ(m_pRider->GetGaitFlags(), 0) << "only the root takes requests";
        EXPECT_EQ(m_pRider->GetWantedSpeed(), 60 + c.nRequest);
        EXPECT_EQ(m_pRider->GetRootWantedSpeed(), 60 + c.nRequest);
        EXPECT_EQ(m_pRider->GetSpeedRequestOfRoot(), c.nRequest);
    }
    // (root gait bits, gait number)
    const std::pair<uint8_t, int> gaits[] = {{GAIT_BACKWARDS | GAIT_GALLOP, -1}, {GAIT_WALK, 1}, {GAIT_TROT, 2},
                                             {GAIT_GALLOP, 3}, {GAIT_ACCELERATE, 0}};
    for (const auto& [nBits, nGait] : gaits) {
        m_pHorse->SetGaitFlags(nBits);
        EXPECT_EQ(m_pRider->GetGaitOfRoot(), nGait) << int(nBits);
    }
    m_pHorse->SetGaitFlags(GAIT_WALK);
    m_pRider->MarkRidingChain();
    EXPECT_TRUE(m_pRider->GetGaitFlags() & GAIT_BACKWARDS);
    EXPECT_TRUE(m_pHorse->GetGaitFlags() & GAIT_BACKWARDS);
    EXPECT_TRUE(m_pRider->IsRootGoingBackwards());
    m_pRider->SetLeanPercentOnChain(40, 0);
    EXPECT_EQ(m_pHorse->GetLeanPercent(), 40);
    EXPECT_EQ(m_pRider->GetLeanPercent(), 40);
}

TEST_F(UnitRidingChainTest, ARiddenMountSpeedsUpThroughItsGaitsAndSlowsWhenReinedIn)
{
    // Asked to speed up, it rises 2 a turn through walk, trot and gallop up to its limit.
    m_pRider->SetRidingChainValue(100, 1);
    uint8_t nLastPace = 0;
    int nChanges = 0;
    for (int i = 0; i < 60; ++i) {
        m_pHorse->UpdateGait();
        const uint8_t nPace = m_pHorse->GetGaitFlags() & (GAIT_WALK | GAIT_TROT | GAIT_GALLOP);
        const int nSpeed = m_pHorse->GetSpeedPercent();
        EXPECT_EQ(nPace, nSpeed < 40 ? GAIT_WALK : nSpeed >= 80 ? GAIT_GALLOP : GAIT_TROT) << nSpeed;
        nChanges += nPace != nLastPace ? 1 : 0;
        nLastPace = nPace;
    }
    EXPECT_EQ(m_pHorse->GetSpeedPercent(), 100);
    EXPECT_EQ(nChanges, 3) << "walk, trot, gallop";

    // Without a request it does not speed up on its own beyond a trot.
    m_pHorse->SetSpeedPercent(0);
    m_pRider->SetRidingChainValue(100, 0);
    for (int i = 0; i < 60; ++i)
        m_pHorse->UpdateGait();
    EXPECT_EQ(m_pHorse->GetSpeedPercent(), 76);
    EXPECT_EQ(m_pRider->GetGaitOfRoot(), 2);

    // Reined in toward a slow wanted speed: a pause of 2 turns between the steps of 1, down to backing.
    m_pRider->SetRidingChainValue(50, -1);
    m_pHorse->UpdateGait();
    EXPECT_EQ(m_pHorse->GetSpeedPercent(), 75);
    EXPECT_EQ(m_pHorse->GetGaitDelay(), 2);
    m_pHorse->UpdateGait();
    m_pHorse->UpdateGait();
    EXPECT_EQ(m_pHorse->GetSpeedPercent(), 75);
    m_pHorse->UpdateGait();
    EXPECT_EQ(m_pHorse->GetSpeedPercent(), 74);
    for (int i = 0; i < 400; ++i)
        m_pHorse->UpdateGait();
    EXPECT_EQ(m_pHorse->GetSpeedPercent(), -30) << "no slower than backing";

    // A gait held backwards keeps its bits while the speed changes.
    m_pHorse->SetGaitFlags(GAIT_BACKWARDS);
    m_pHorse->SetSpeedPercent(0);
    for (int i = 0; i < 3; ++i)
        m_pHorse->UpdateGait();
    EXPECT_EQ(m_pHorse->GetGaitFlags(), GAIT_BACKWARDS);
    EXPECT_GT(m_pHorse->GetSpeedPercent(), 0);
}

TEST_F(UnitRidingChainTest, AStoppedMountStandsWithoutGaitOrRequests)
{
    m_pHorse->SetGaitFlags(GAIT_GALLOP | GAIT_ACCELERATE);
    m_pHorse->SetSpeedPercent(90);
    m_pRider->StopRoot();
    EXPECT_EQ(m_pHorse->GetGaitFlags(), 0);
    EXPECT_EQ(m_pHorse->GetSpeedPercent(), 0);

    // A unit that is no mount keeps what it has.
    CUnit* pKnight = Place("Knight", 3000, 3000, 0);
    pKnight->SetGaitFlags(GAIT_RUN);
    pKnight->StopRoot();
    EXPECT_EQ(pKnight->GetGaitFlags(), GAIT_RUN);
}

TEST_F(UnitRidingChainTest, ATurningMountLeansIntoTheTurnAndRollsWithItsSpeed)
{
    m_pHorse->SetAnimIndex(ANIM_WALK);
    m_pHorse->SetTurnLean(20);
    // (speed, roll byte after one turn): ((2s - 100) / 50 + 6) x L / 20 above 50, (3s / 50 + 3) x L / 20 up to it.
    const std::pair<int, int> rolls[] = {{100, 8}, {60, 6}, {50, 6}, {10, 3}};
    for (const auto& [nSpeed, nRoll] : rolls) {
        m_pHorse->SetSpeedPercent(static_cast<int8_t>(nSpeed));
        m_pHorse->UpdateMountTilt();
        EXPECT_EQ(m_pHorse->GetDirection()[2], nRoll) << nSpeed;
    }
    EXPECT_EQ(m_pHorse->GetLeanSide(), 40) << "four steps of 10 toward 100";
    EXPECT_FALSE(m_pHorse->HasFlag(UNIT_FLAG_LEAN_MIRROR));
    m_pHorse->SetGaitFlags(GAIT_BACKWARDS);
    m_pHorse->UpdateMountTilt();
    EXPECT_TRUE(m_pHorse->HasFlag(UNIT_FLAG_LEAN_MIRROR)) << "backing mirrors the lean";

    // Out of the turn the lean returns by 5 and the roll by 1 a turn.
    m_pHorse->SetTurnLean(0);
    m_pHorse->UpdateMountTilt();
    EXPECT_EQ(m_pHorse->GetLeanSide(), 45);
    EXPECT_EQ(m_pHorse->GetDirection()[2], 2);

    // Reining in leans it forward toward the wanted speed; released, it rises back.
    m_pRider->SetRidingChainValue(25, -1);
    for (int i = 0; i < 3; ++i)
        m_pHorse->UpdateMountTilt();
    EXPECT_EQ(m_pHorse->GetLeanForward(), 25);
    m_pRider->SetRidingChainValue(25, 0);
    m_pHorse->UpdateMountTilt();
    EXPECT_EQ(m_pHorse->GetLeanForward(), 21);
    // A rider leans only in the saddle's own gaits, not in the mount's.
    m_pRider->UpdateMountTilt();
    EXPECT_EQ(m_pRider->GetLeanSide(), 0);
}

// The local player's mount in a network game: its riding controller drives the chain, the side lean
// follows the player's steering (by the order's strength) and the controller's roll byte follows the
// lean; it is drawn where the controller predicts it, and a turn from outside reaches the controller.
TEST_F(UnitRidingChainTest, TheLocalPlayersMountLeansAndIsDrawnWithItsRidingController)
{
    auto* pHero = dynamic_cast<CHero*>(Place("Hero", 3000, 3000, 0));
    ASSERT_NE(pHero, nullptr);
    pHero->SetLocalHeroCtrl(new CLocalHeroCtrl);
    CUnit* pMount = Place("Horse", 3150, 3000, 0);
    ASSERT_EQ(pHero->MountAtOnce(pMount), 1);
    CLocalHorseCtrl& horse = *pHero->GetLocalHorseCtrl();
    horse.Attach(pMount);
    EXPECT_FALSE(pMount->GetMoveCtrl()->IsPlayerControlled()) << "alone the mount rides by its own steering";
    GetSession().m_bNetworkGame = 1;
    EXPECT_TRUE(pMount->GetMoveCtrl()->IsPlayerControlled());
    EXPECT_FALSE(m_pHorse->GetMoveCtrl()->IsPlayerControlled()) << "a knight's horse goes by itself";

    const auto order = [&](int32_t nType, int32_t nValue) {
        CRef<CCommand> pOrder;
        pOrder.Attach(new CCommand(nType));
        pOrder->SetValue(nValue);
        horse.ApplyCommand(pOrder.Get());
    };
    pMount->SetAnimIndex(ANIM_WALK);
    order(17, 100);
    for (int i = 0; i < 3; ++i)
        horse.Update();
    ASSERT_GT(horse.GetSpeed(), 0);
    ASSERT_LT(horse.GetSpeed(), 17) << "a roll of 3 below a sixth of the pace";
    // (steering strength, side lean after one turn): toward 5 x the lean of 20 x strength / 100.
    const std::pair<int, int> leans[] = {{100, 10}, {40, 20}};
    for (const auto& [nStrength, nSide] : leans) {
        order(25, nStrength);
        pMount->SetFlags(pMount->GetFlags() & ~OBJECT_FLAG_DIRECTION_CHANGED);
        pMount->UpdateMountTilt();
        EXPECT_EQ(pMount->GetLeanSide(), nSide) << nStrength;
    }
    EXPECT_EQ(static_cast<int8_t>(horse.GetTiltB()), 1) << "the roll of the weaker lean";
    EXPECT_EQ(pMount->GetDirection()[2], 0) << "the mount's own roll is the controller's business";
    order(26, 0);
    pMount->UpdateMountTilt();
    EXPECT_EQ(pMount->GetLeanSide(), 15) << "straight on: back by 5";
    EXPECT_EQ(horse.GetTiltB(), 0);

    order(25, 100);
    pMount->SetFlags(pMount->GetFlags() & ~OBJECT_FLAG_DIRECTION_CHANGED);
    pMount->UpdateMountTilt();
    ASSERT_NE(horse.GetTiltB(), 0);
    CSPoint3D position;
    float afDir[3] = {};
    pMount->GetDrawPlacement(position, afDir);
    EXPECT_EQ(position.y, horse.GetPosition().y) << "drawn where the controller predicts it";
    EXPECT_NE(position.y, pMount->GetPosition().y) << "ahead of the mount, which waits for its record";
    EXPECT_FLOAT_EQ(afDir[0], horse.GetSmoothFacing());
    EXPECT_FLOAT_EQ(afDir[1], horse.GetTiltA());
    EXPECT_FLOAT_EQ(afDir[2], horse.GetTiltB()) << "the mount leans into the turn as drawn";
    const uint8_t anTilted[3] = {m_pHorse->GetYaw(), 250, 12};
    m_pHorse->SetPosition(m_pHorse->GetPosition(), anTilted);
    m_pHorse->GetDrawPlacement(position, afDir);
    EXPECT_EQ(position.y, m_pHorse->GetPosition().y);
    EXPECT_FLOAT_EQ(afDir[1], 250.0f) << "a unit on a slope is drawn with its own pitch and roll";
    EXPECT_FLOAT_EQ(afDir[2], 12.0f);

    pMount->SetHeading(100);
    EXPECT_EQ(pMount->GetYaw(), 100);
    EXPECT_EQ(horse.GetDirection(), 100) << "the controller takes the new facing";
    pHero->SetLocalHeroCtrl(nullptr);
}

TEST_F(UnitRidingChainTest, ANewRiderFindsTheMountAtRestAndANewMountDropsTheRidersActions)
{
    m_pRider->SetRidingChainValue(60, 1);
    m_pRider->SetLeanPercentOnChain(40, 0);
    m_pHorse->SetSpeedPercent(50);
    m_pHorse->SetFlags(m_pHorse->GetFlags() | UNIT_FLAG_RIDER_SET);
    m_pHorse->SetRider(m_pRider);
    EXPECT_EQ(m_pHorse->GetRider(), m_pRider);
    EXPECT_FALSE(m_pHorse->HasFlag(UNIT_FLAG_RIDER_SET));
    EXPECT_EQ(m_pHorse->GetGaitFlags(), 0);
    EXPECT_EQ(m_pHorse->GetSpeedPercent(), 0);
    EXPECT_EQ(m_pHorse->GetWantedSpeed(), 0);
    EXPECT_EQ(m_pHorse->GetLeanPercent(), 0);
    EXPECT_EQ(m_pHorse->GetGaitDelay(), 0);

    m_pRider->GetAction().m_nKind = 7;
    m_pRider->GetQueuedActions().emplace_back().m_nKind = 2;
    m_pRider->SetMount(nullptr);
    EXPECT_EQ(m_pRider->GetMount(), nullptr);
    EXPECT_EQ(m_pRider->GetAction().m_nKind, 0) << "the pending action is dropped";
    EXPECT_TRUE(m_pRider->GetQueuedActions().empty());
}
