// Mounting and dismounting: who may mount, the mounting action until the rider sits on the mount, a
// mount lost during the mounting animation, the rider kept on a moving mount, dismounting to a free
// place, either action taken off halfway, the instant forms, calling the own mount, a rider's draw and
// sheathe, and the mount's turn and the own mount a rider lets go of.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "CombatTestRules.h"
#include "CombatTestWorld.h"
#include "../CommandPoolFull.h"
#include "RidingRulesDouble.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Graph/GameMeshParams.h"

// Tests one knight and one horse through mounting, riding and dismounting, with a rules double
// deciding what is allowed. A test places the pair with a helper, starts an action, steps the
// rider until it idles, then checks both ends of the link, since rider and mount each point at the
// other. The double is handed over by address and lives in the fixture, so tests switch
// permissions simply by writing its fields. Counters are read as differences from a snapshot taken
// during set-up.
class UnitMountTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        // The game rules (mounting reach 1024) come with the demo's base templates.
        ReadWorldWithDemoRules();
        // The rules are installed by address, so a later write to m_rules takes effect without
        // installing them again.
        SetMagicRules(&m_rules);
        // Taken before any test action, so a test can expect this value plus one whatever the
        // counters held at the start.
        m_counts = GetRidingCounts();
    }
    void TearDown() override
    {
        // m_rules dies with the fixture, so the global pointer is cleared first; otherwise it
        // would dangle into the next test.
        SetMagicRules(nullptr);
        CCombatTestWorld::TearDown();
    }

    // Steps the unit's actions until it idles (at most nTurns); the turns taken.
    static int RunUntilIdle(CUnit* pUnit, int nTurns = 200)
    {
        // A unit that is already idle takes no step and gives 0. Reaching the limit gives nTurns
        // and fails nothing by itself, so callers check the resulting state afterwards.
        int nTaken = 0;
        while (pUnit->GetActionState() != ACTION_STATE_IDLE && nTaken < nTurns) {
            pUnit->UpdateAction();
            ++nTaken;
        }
        return nTaken;
    }
    // A knight beside a horse, 150 units west of it; the knight mounted when bMount.
    void RiderAndHorse(bool bMount)
    {
        m_pHorse = Place("Horse", 2150, 2000, 192);
        m_pRider = Place("Knight", 2000, 2000, 64);
        if (bMount) {
            // A failed ASSERT leaves only this helper, not the calling test. The test would then
            // go on with a rider that is still on foot.
            ASSERT_EQ(m_pRider->StartMount(m_pHorse), 1);
            RunUntilIdle(m_pRider);
            // The seat is taken only when the animation ends, so the link is checked after the run
            // and not after StartMount.
            ASSERT_EQ(m_pRider->GetMount(), m_pHorse);
        }
    }

    // The rider dismounted, its horse sent far enough away to be called.
    void HorseAwayFromItsRider()
    {
        // The knight has to ride and get off first: that is how the horse becomes its own mount,
        // the one a call is meant for.
        RiderAndHorse(true);
        ASSERT_EQ(m_pRider->StartDismount(), 1);
        RunUntilIdle(m_pRider);
        const uint8_t anDir[3] = {0, 0, 0};
        // The horse lands 1000 units from where the knight was first placed (y 3000 against 2000),
        // keeping its height.
        m_pHorse->SetPosition({2000, 3000, m_pHorse->GetPosition().z}, anDir);
    }

    // Must outlive its installation: the game holds a pointer to this member from SetUp to
    // TearDown.
    CRidingRules m_rules;
    SRidingCounts m_counts;
    CUnit* m_pHorse = nullptr;
    CUnit* m_pRider = nullptr;
};

TEST_F(UnitMountTest, OnlyALivingUnitOnFootMountsAFreeLivingMountTheRulesAllow)
{
    RiderAndHorse(false);
    CUnit* pKnight = Place("Knight", 2000, 2300, 0);
    // The second argument says whether the rules are asked. The knight and itself are refused on
    // other grounds.
    EXPECT_TRUE(m_pRider->CanMount(m_pHorse, true));
    EXPECT_FALSE(m_pRider->CanMount(pKnight, true)) << "a knight is no mount";
    EXPECT_FALSE(m_pRider->CanMount(m_pRider, false)) << "itself";
    EXPECT_FALSE(m_pRider->CanMount(nullptr, false));
    m_rules.bMayMount = 0;
    EXPECT_FALSE(m_pRider->CanMount(m_pHorse, true)) << "the rules refuse";
    EXPECT_TRUE(m_pRider->CanMount(m_pHorse, false)) << "without asking the rules";
    // Permission is given back so that the next two refusals can only come from who rides whom.
    m_rules.bMayMount = 1;
    // One call sets up both remaining cases: the horse now has a rider and the second knight now
    // has a mount.
    ASSERT_EQ(pKnight->MountAtOnce(m_pHorse), 1);
    EXPECT_FALSE(m_pRider->CanMount(m_pHorse, true)) << "the mount has a rider";
    EXPECT_FALSE(pKnight->CanMount(Place("Horse", 2150, 2300, 0), true)) << "the knight rides already";
}

TEST_F(UnitMountTest, MountingPlaysTheSideAnimationAndSeatsTheRiderOnTheMount)
{
    RiderAndHorse(false);
    ASSERT_EQ(m_pRider->StartMount(m_pHorse), 1);
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_MOUNT);
    EXPECT_EQ(m_pRider->GetAnimIndex(), ANIM_MOUNT_LEFT) << "both sides are equally near: the first";
    // The flag marks the horse as taken while it still has no rider, and it must be gone once the
    // rider sits.
    EXPECT_TRUE(m_pHorse->HasFlag(MOUNT_FLAG_BEING_MOUNTED));
    EXPECT_EQ(m_pRider->GetMount(), nullptr) << "not before the animation ends";
    // More than one step proves that the animation was played and the rider was not seated at
    // once.
    EXPECT_GT(RunUntilIdle(m_pRider), 1);
    EXPECT_EQ(m_pRider->GetMount(), m_pHorse);
    EXPECT_EQ(m_pHorse->GetRider(), m_pRider);
    EXPECT_FALSE(m_pHorse->HasFlag(MOUNT_FLAG_BEING_MOUNTED));
    // The target is held only while the action runs; after it the link is carried by GetMount and
    // GetRider.
    EXPECT_EQ(m_pRider->GetMountTarget(), nullptr);
    EXPECT_EQ(m_pRider->GetPosition().x, m_pHorse->GetPosition().x);
    EXPECT_EQ(m_pRider->GetPosition().y, m_pHorse->GetPosition().y);
    EXPECT_EQ(m_pRider->GetYaw(), m_pHorse->GetYaw());
    EXPECT_EQ(GetRidingCounts().m_nMounted, m_counts.m_nMounted + 1);
}

// A horse whose model marks its seat behind its centre: mounting starts, and dismounting leaves, at the
// seat, not at the horse's centre.
TEST_F(UnitMountTest, MountingAndDismountingStartAtTheMountsSeat)
{
    RiderAndHorse(false);
    // The getter gives a const pointer, but the test has to add a seat to the very params the
    // horse reads, so the const is cast away.
    auto* pParams = const_cast<CGameMeshParams*>(m_pHorse->GetFootprintParams());
    ASSERT_NE(pParams, nullptr);
    // The store is the world's, shared by the tests that follow: the horse gets its params back.
    struct SRestore {
        CGameMeshParams& params;
        // A copy by value, made before the slot is inserted; a reference would follow the change
        // and restore nothing.
        const CGameMeshParams saved;
        // Runs on every way out of the test, including the early return of a failed ASSERT.
        ~SRestore() { params = saved; }
    } restore{*pParams, *pParams};
    CGameMeshParams::SSlot seat;
    seat.x = -40;
    seat.z = 150;
    seat.locatorKind = static_cast<int8_t>(MESH_POINT_SEAT);
    InsertMeshParamsSlot(*pParams, seat);
    CSPoint3D at;
    uint8_t nHeading = 0;
    m_pHorse->GetMeshPointPosition(at, nHeading, 0, true);
    // Guards the test itself: if the seat fell on the horse's centre, the checks below would pass
    // even for a rider starting at the centre. One differing coordinate is enough.
    ASSERT_NE(at.x == m_pHorse->GetPosition().x && at.y == m_pHorse->GetPosition().y, true) << "the seat is off centre";

    ASSERT_EQ(m_pRider->StartMount(m_pHorse), 1);
    EXPECT_EQ(m_pRider->GetPosition().x, at.x) << "the mounting animation starts on the seat";
    EXPECT_EQ(m_pRider->GetPosition().y, at.y);
    RunUntilIdle(m_pRider);
    ASSERT_EQ(m_pRider->GetMount(), m_pHorse);

    // Asked again just before dismounting, so the expected place comes from the horse as it stands
    // now.
    m_pHorse->GetMeshPointPosition(at, nHeading, 0, true);
    ASSERT_EQ(m_pRider->StartDismount(), 1);
    EXPECT_EQ(m_pRider->GetPosition().x, at.x) << "the dismounting animation starts on the seat";
    EXPECT_EQ(m_pRider->GetPosition().y, at.y);
}

TEST_F(UnitMountTest, MountingIsRefusedBeyondTheReachOrWhenTheRulesSayNo)
{
    // 3500 - 2000 = 1500, which is beyond the mounting reach of 1024.
    m_pHorse = Place("Horse", 3500, 2000, 0);
    m_pRider = Place("Knight", 2000, 2000, 0);
    EXPECT_EQ(m_pRider->StartMount(m_pHorse), 0) << "1500 units away";
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_IDLE);
    // Puts a new pair into the members, only 150 units apart, so distance cannot be the reason for
    // the second refusal.
    RiderAndHorse(false);
    m_rules.bMayMount = 0;
    EXPECT_EQ(m_pRider->StartMount(m_pHorse), 0);
    EXPECT_FALSE(m_pHorse->HasFlag(MOUNT_FLAG_BEING_MOUNTED));
}

TEST_F(UnitMountTest, AMountThatDiesDuringMountingLeavesTheRiderStandingNearTheMountingPlace)
{
    RiderAndHorse(false);
    ASSERT_EQ(m_pRider->StartMount(m_pHorse), 1);
    // One step puts the death inside the animation, after the horse was claimed and before the
    // rider is seated.
    m_pRider->UpdateAction();
    m_pHorse->Die(nullptr, nullptr, 0);
    RunUntilIdle(m_pRider);
    EXPECT_EQ(m_pRider->GetMount(), nullptr);
    EXPECT_EQ(m_pHorse->GetRider(), nullptr);
    EXPECT_FALSE(m_pHorse->HasFlag(MOUNT_FLAG_BEING_MOUNTED));
    const CSPoint3D& at = m_pRider->GetPosition();
    // 2150, 2000 is where the horse was placed. The larger of the two axis distances counts: a
    // rider at 2000, 2000 would be 150 away and pass.
    EXPECT_LE(std::max(std::abs(at.x - 2150), std::abs(at.y - 2000)), 320);
}

TEST_F(UnitMountTest, MountingOrDismountingTakenOffHalfwayFreesTheMountAndLeavesTheRiderStanding)
{
    for (const bool bDismount : {false, true}) {
        // Dismounting can only be cut short by a rider who is mounted, so the flag also chooses
        // the starting position.
        RiderAndHorse(bDismount);
        ASSERT_EQ(bDismount ? m_pRider->StartDismount() : m_pRider->StartMount(m_pHorse), 1);
        m_pRider->UpdateAction();
        // Read after one step, as the value that the waiting stop must leave unchanged.
        const int8_t nState = m_pRider->GetActionState();
        // A waiting action waits for the animation.
        CScriptCall stop;
        stop.m_nKind = ACTION_STOP;
        m_pRider->ContinueAction(&stop, 0);
        EXPECT_EQ(m_pRider->GetMountTarget(), m_pHorse) << bDismount;
        EXPECT_EQ(m_pRider->GetActionState(), nState) << bDismount;

        // With no action to follow, the same call ends the animation at once. Even a mounting cut
        // short this way ends on foot, not in the saddle.
        m_pRider->ContinueAction(nullptr, 0);
        EXPECT_EQ(m_pRider->GetMountTarget(), nullptr) << bDismount;
        EXPECT_FALSE(m_pHorse->HasFlag(MOUNT_FLAG_BEING_MOUNTED)) << bDismount;
        EXPECT_EQ(m_pRider->GetMount(), nullptr) << bDismount;
        EXPECT_EQ(m_pHorse->GetRider(), nullptr) << bDismount;
        const CSPoint3D& at = m_pRider->GetPosition();
        EXPECT_LE(std::max(std::abs(at.x - m_pHorse->GetPosition().x), std::abs(at.y - m_pHorse->GetPosition().y)), 320)
            << bDismount;
        // Both leave the level so that the second pass can place a new pair on the same
        // coordinates.
        m_pHorse->RemoveFromLevel(1);
        m_pRider->RemoveFromLevel(1);
    }
}

TEST_F(UnitMountTest, TheRiderFollowsItsMountAndDismountsToAFreePlace)
{
    RiderAndHorse(true);
    const uint8_t anDir[3] = {64, 0, 0};
    // Only the horse is moved; the rider takes over place and heading in its own UpdateTurn.
    m_pHorse->SetPosition({2600, 2100, m_pHorse->GetPosition().z}, anDir);
    m_pRider->UpdateTurn();
    EXPECT_EQ(m_pRider->GetPosition().x, 2600);
    EXPECT_EQ(m_pRider->GetPosition().y, 2100);
    EXPECT_EQ(m_pRider->GetYaw(), 64);

    ASSERT_EQ(m_pRider->StartDismount(), 1);
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_DISMOUNT);
    EXPECT_EQ(m_pRider->GetMount(), nullptr) << "off the saddle when the animation starts";
    // The link is cut on both ends at the start of the animation, while the own mount stays known
    // through it and after it.
    EXPECT_EQ(m_pHorse->GetRider(), nullptr);
    EXPECT_EQ(m_pRider->GetOwnMount(), m_pHorse);
    RunUntilIdle(m_pRider);
    EXPECT_EQ(m_pRider->GetMountTarget(), nullptr);
    EXPECT_EQ(m_pRider->GetOwnMount(), m_pHorse) << "the own mount is remembered";
    const CSPoint3D& at = m_pRider->GetPosition();
    EXPECT_LE(std::max(std::abs(at.x - 2600), std::abs(at.y - 2100)), 320);
    EXPECT_EQ(GetRidingCounts().m_nDismounted, m_counts.m_nDismounted + 1);
}

TEST_F(UnitMountTest, BothFreeDismountSidesAreDrawnFromTheSharedGenerator)
{
    RiderAndHorse(true);
    // The seed is the evidence here: a draw changes it, and a choice made without a draw must
    // leave it alone.
    const int32_t nSeed = s_nGameRandomSeed;
    int nAnim = 0;
    ASSERT_TRUE(m_pRider->ChooseDismountSide(m_pRider->GetYaw(), true, nAnim));
    EXPECT_TRUE(nAnim == ANIM_DISMOUNT_LEFT || nAnim == ANIM_DISMOUNT_RIGHT);
    EXPECT_NE(s_nGameRandomSeed, nSeed) << "every peer draws the same side";
    const int32_t nAfter = s_nGameRandomSeed;
    // Peers sharing the generator would drift apart if this path drew a number, so the seed is
    // compared again below.
    ASSERT_TRUE(m_pRider->ChooseDismountSide(m_pRider->GetYaw(), false, nAnim));
    EXPECT_EQ(nAnim, ANIM_DISMOUNT_LEFT) << "without both the first free side is taken";
    EXPECT_EQ(s_nGameRandomSeed, nAfter);
}

TEST_F(UnitMountTest, InstantFormsAttachAndDetachAtOnce)
{
    RiderAndHorse(false);
    ASSERT_EQ(m_pRider->MountAtOnce(m_pHorse), 1);
    EXPECT_EQ(m_pRider->GetMount(), m_pHorse);
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_IDLE);
    m_pRider->DismountAndStop();
    EXPECT_EQ(m_pRider->GetMount(), nullptr);
    EXPECT_EQ(m_pHorse->GetRider(), nullptr);
    EXPECT_EQ(m_pRider->GetPosition().x, m_pHorse->GetPosition().x) << "off where it sat";
    // Mounting again at once shows that the detaching left neither unit marked as taken.
    ASSERT_EQ(m_pRider->MountAtOnce(m_pHorse), 1);
    m_pRider->DismountToSide();
    EXPECT_EQ(m_pRider->GetMount(), nullptr);
    EXPECT_EQ(m_pRider->StartDismount(), 0) << "nothing to get off";
}

TEST_F(UnitMountTest, CallingTheOwnMountOrdersItTowardTheCallerAtEachMark)
{
    HorseAwayFromItsRider();
    // Executed orders are counted from here, because the mounting and dismounting before may have
    // added their own.
    const int64_t nOrders = GetExecutedOrderCount();
    ASSERT_EQ(m_pRider->StartCallMount(), 1);
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_CALL_MOUNT);
    RunUntilIdle(m_pRider);
    EXPECT_EQ(GetExecutedOrderCount(), nOrders + 2) << "one order at each of the call's two marks";
    ASSERT_EQ(m_pRider->MountAtOnce(m_pHorse), 1);
    EXPECT_EQ(m_pRider->StartCallMount(), 0) << "a rider calls no mount";
}

TEST_F(UnitMountTest, ACallWhileTheCommandPoolIsFullGoesOutUnheard)
{
    HorseAwayFromItsRider();
    const int64_t nOrders = GetExecutedOrderCount();
    ASSERT_EQ(m_pRider->StartCallMount(), 1);
    // Created only after the call has started, so the marks reached during the run are what meets
    // the full pool.
    CCommandPoolFull full;
    RunUntilIdle(m_pRider);
    // Without this check an unchanged order count could also mean that the call never tried to
    // give an order.
    EXPECT_TRUE(full.Refused());
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_IDLE) << "the call still ends";
    EXPECT_EQ(GetExecutedOrderCount(), nOrders);
}

TEST_F(UnitMountTest, AnIdleRiderStopsItsTurningMountAndForgetsADeadOwnMount)
{
    RiderAndHorse(true);
    // The states are written directly, so the rider's update is the only thing that can end the
    // horse's turn.
    m_pHorse->SetActionState(ACTION_STATE_TURN);
    m_pRider->SetActionState(ACTION_STATE_MELEE);
    m_pRider->UpdateAction();
    EXPECT_EQ(m_pHorse->GetActionState(), ACTION_STATE_TURN) << "a fighting rider keeps its mount turning";
    m_pRider->SetActionState(ACTION_STATE_IDLE);
    m_pRider->UpdateAction();
    EXPECT_EQ(m_pHorse->GetActionState(), ACTION_STATE_IDLE);

    ASSERT_EQ(m_pRider->StartDismount(), 1);
    RunUntilIdle(m_pRider);
    ASSERT_EQ(m_pRider->GetOwnMount(), m_pHorse);
    // The damage is one more than the hit points left: a horse with 40 would take 41.
    m_pHorse->OnHit(nullptr, nullptr, 0, m_pHorse->GetHitPoints() + 1, 0, 1, 0);
    // The dead mount is looked for after the rider's own update, since that is the step that lets
    // go of it.
    m_pRider->UpdateAction();
    EXPECT_EQ(m_pRider->GetOwnMount(), nullptr);
}

TEST_F(UnitMountTest, ARiderDrawsAndSheathesWithTheMountedAnimations)
{
    RiderAndHorse(true);
    Arm(m_pRider, "Longsword");
    ASSERT_EQ(m_pRider->GetUnitFlags() & UNIT_WEAPONS_DRAWN, 0u);
    struct SCase {
        int32_t nDraw;
        int8_t nState;
        int nAnim;
        bool bDrawnAfter;
    } const cases[] = {{1, ACTION_STATE_DRAWING, 96, true}, {0, ACTION_STATE_SHEATHING, 97, false}};
    // The order matters: the second case can only sheathe what the first one has drawn.
    for (const SCase& c : cases) {
        Act(*m_pRider, ACTION_DRAW_OR_SHEATHE, nullptr, c.nDraw);
        // State and animation are read before any step, while the action has only just begun.
        EXPECT_EQ(m_pRider->GetActionState(), c.nState) << c.nDraw;
        EXPECT_EQ(m_pRider->GetAnimIndex(), c.nAnim) << c.nDraw;
        RunUntilIdle(m_pRider);
        EXPECT_EQ((m_pRider->GetUnitFlags() & UNIT_WEAPONS_DRAWN) != 0, c.bDrawnAfter) << c.nDraw;
    }
}

// A rider whose rules forbid fighting on horseback does not draw; told to put its weapon away, it does so
// at once and stands in its riding pose.
TEST_F(UnitMountTest, ARiderTheRulesForbidToFightDrawsNothingAndSheathesAtOnce)
{
    RiderAndHorse(true);
    Arm(m_pRider, "Longsword");
    m_rules.bMayFight = 0;
    Act(*m_pRider, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_EQ(m_pRider->GetUnitFlags() & UNIT_WEAPONS_DRAWN, 0u) << "nothing drawn";

    // Fighting is allowed for a moment, just to get a drawn weapon that can be put away under the
    // ban.
    m_rules.bMayFight = 1;
    Act(*m_pRider, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
    RunUntilIdle(m_pRider);
    ASSERT_NE(m_pRider->GetUnitFlags() & UNIT_WEAPONS_DRAWN, 0u);
    // Taken once drawing has finished, so it holds the pose at rest and not the drawing animation.
    const int nRidingPose = m_pRider->GetAnimIndex();
    m_rules.bMayFight = 0;
    Act(*m_pRider, ACTION_DRAW_OR_SHEATHE, nullptr, 0);
    EXPECT_EQ(m_pRider->GetActionState(), ACTION_STATE_IDLE) << "no sheathing animation";
    EXPECT_EQ(m_pRider->GetUnitFlags() & UNIT_WEAPONS_DRAWN, 0u);
    // 97 is the animation a rider sheathes with when fighting is allowed.
    EXPECT_NE(m_pRider->GetAnimIndex(), 97);
    EXPECT_EQ(m_pRider->GetAnimIndex(), nRidingPose) << "the state animation of a rider at rest";
}
