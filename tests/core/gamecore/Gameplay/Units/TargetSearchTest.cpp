/*
 * Checks the search for units around an attacker, the test of one target against a reach, the
 * choice of a talk partner and the attack level needed to reach a target. The tests place objects
 * at known spots, so distances and directions can be worked out by hand. Search() turns the
 * searcher's own place and yaw into a reach and hands it to FindTargetsInRange, which leaves its
 * finds in a shared list read through GetFoundTargets(). A further search rewrites that list, so
 * results must be read before the next one. Directions count 256 steps to a full turn.
 */
#include "gamecore/Gameplay/Units/TargetSearch.h"

#include <gtest/gtest.h>

#include "../LoadedLevelTest.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "tools/lib/ParWriter.h"

class TargetSearchTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        m_arrAnyParty.Add(CPartyNumsArray::ANY_PARTY);
    }
    void TearDown() override
    {
        // The list is not a member of the fixture and its entries refer to objects of the level,
        // so it is emptied while that level still exists.
        GetFoundTargets().RemoveAll();
        CLoadedLevelTest::TearDown();
    }
    // The default angle of 64 steps is a quarter turn to either side of the heading, and the
    // default close range of 0 adds no reach behind the attacker.
    SAttackReach AttackFrom(CStoreable* pAttacker, int nRange, int nAngle = 64, int nClose = 0)
    {
        SAttackReach attack;
        attack.pAttacker = pAttacker;
        attack.x = pAttacker->GetPosition().x;
        attack.y = pAttacker->GetPosition().y;
        attack.z = pAttacker->GetPosition().z;
        attack.nHeading = pAttacker->GetYaw();
        attack.nRange = nRange;
        attack.nAngle = nAngle;
        attack.nCloseRange = nClose;
        return attack;
    }
    int Search(CStoreable* pSearcher, int nSortKind, bool bDescending, int nMaximum, int nRange)
    {
        return FindTargetsInRange(pSearcher, m_arrAnyParty, TARGET_FILTER_DEFAULT, nSortKind, bDescending, nMaximum,
                                  AttackFrom(pSearcher, nRange), true);
    }
    CPartyNumsArray m_arrAnyParty;
};

TEST_F(TargetSearchTest, FoundUnitsComeSortedByTheirKeyThenDistance)
{
    CStoreable* pSearcher = Place("Knight", 2000, 2000);
    CStoreable* pFar = Place("Knight", 2300, 2000);
    CStoreable* pNear = Place("Knight", 2100, 2000);
    CStoreable* pMiddle = Place("Knight", 2000, 2200);
    Place("Knight", 3900, 3900); // beyond the range

    // A maximum of 0 sets no limit. Four knights stand within 1000, but the searcher does not find
    // itself, which leaves those at 100, 200 and 300.
    ASSERT_EQ(Search(pSearcher, TARGET_SORT_DISTANCE, false, 0, 1000), 3);
    const CArray<CFoundTarget>& arrFound = GetFoundTargets();
    EXPECT_EQ(arrFound[0].m_pObject.Get(), pNear);
    EXPECT_EQ(arrFound[1].m_pObject.Get(), pMiddle);
    EXPECT_EQ(arrFound[2].m_pObject.Get(), pFar);
    EXPECT_EQ(arrFound[0].m_nDistance, 100);

    // By hit points, most first; equal keys go by distance.
    pMiddle->TakeDamage(50);
    // The near and far knights still have equal hit points, so their distances of 100 and 300
    // decide; the hurt one goes last although it is closer than the far one.
    ASSERT_EQ(Search(pSearcher, TARGET_SORT_HIT_POINTS, true, 0, 1000), 3);
    EXPECT_EQ(arrFound[0].m_pObject.Get(), pNear);
    EXPECT_EQ(arrFound[1].m_pObject.Get(), pFar);
    EXPECT_EQ(arrFound[2].m_pObject.Get(), pMiddle);
    // A descending search stores INT32_MAX minus the value as its key, so more hit points give a
    // smaller key and smaller keys still come first.
    EXPECT_EQ(arrFound[2].m_nKey, INT32_MAX - pMiddle->GetHitPoints());

    // A maximum stops the walk at that many, unsorted; no range at all finds nothing.
    EXPECT_EQ(Search(pSearcher, TARGET_SORT_DISTANCE, false, 2, 1000), 2);
    EXPECT_EQ(Search(pSearcher, TARGET_SORT_DISTANCE, false, 0, 0), 0);
    // arrFound refers to the shared list itself, so it shows the empty result without being
    // fetched again.
    EXPECT_EQ(arrFound.GetSize(), 0);
}

TEST_F(TargetSearchTest, ReachTakesTheMinimumRangeAndAngleAndTheCloseRangeAllAround)
{
    // The attacker faces +y (heading 0).
    CStoreable* pAttacker = Place("Knight", 2000, 2000);
    // Straight behind is 128 steps off the heading, past the 64 allowed, so only the close range
    // reaches there, and a distance equal to it (60 against 60) still counts. The point (2004,
    // 2100) is about 2 steps off, inside the least angle of 5.
    struct Case {
        int x, y, nRange, nAngle, nClose;
        bool bInReach;
    } const CASES[] = {
        {2000, 2060, 10, 64, 0, true},    // a range of 10 still reaches 64
        {2000, 2070, 10, 64, 0, false},
        {2000, 1940, 100, 64, 0, false},  // behind the attacker
        {2000, 1940, 100, 64, 60, true},  // behind, but in close range
        {2004, 2100, 200, 0, 0, true},    // an angle of 0 still allows 5 steps
        {2100, 2100, 200, 0, 0, false},   // 32 steps off
        {2100, 2100, 200, 40, 0, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " range " << c.nRange);
        CStoreable* pTarget = Place("Dummy", c.x, c.y);
        EXPECT_EQ(CheckTargetInReach(AttackFrom(pAttacker, c.nRange, c.nAngle, c.nClose), *pTarget), c.bInReach);
        // Some cases share a spot, so each target leaves the level before the next is placed.
        pTarget->RemoveFromLevel(1);
    }
}

TEST_F(TargetSearchTest, ATalkPartnerIsTheNearestLivingUnitOfASharedPartyWithinReach)
{
    auto* pSpeaker = Place<CUnitBase>("Knight", 2000, 2000);
    auto* pStranger = Place<CUnitBase>("Knight", 2050, 2000);
    auto* pDead = Place<CUnitBase>("Knight", 2100, 2000);
    auto* pFriend = Place<CUnitBase>("Knight", 2600, 2000);
    auto* pFarFriend = Place<CUnitBase>("Knight", 3400, 2000);
    // The stranger at 50 and the dead unit at 100 are both nearer than the friend at 600, so a
    // choice by distance alone would fail here.
    for (CUnitBase* pUnit : {pSpeaker, pDead, pFriend, pFarFriend})
        pUnit->GetPartyNums().AddSorted(3);
    pStranger->GetPartyNums().AddSorted(4);
    pDead->SetFlags(pDead->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_EQ(FindTalkPartner(*pSpeaker), pFriend) << "not the stranger, the dead or itself";
    pFriend->GetPartyNums().RemoveSorted(3);
    EXPECT_EQ(FindTalkPartner(*pSpeaker), nullptr) << "the other friend stands 1400 away";
    EXPECT_EQ(FindTalkPartner(*Place("Coin", 2000, 2100)), nullptr) << "only units talk";
}

// The demo's game rules (attack levels 1 and 2 at 150 and 200 percent) and a scout that sees 300 units
// ahead, 16 direction steps to either side and 100 units all around.
class AttackLevelTest : public TargetSearchTest {
protected:
    void SetUp() override
    {
        TargetSearchTest::SetUp();
        FreeParameters();
        CParFileWriter writer;
        AddDemoTemplates(writer);
        const int nGroup = AddDemoWorldTemplates(writer);
        // The id is built from the group's present template count, which is the index the next
        // template gets. Nothing may be added to the group between this line and ScoutView.
        const auto nView = static_cast<int32_t>(writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize()));
        writer.AddTemplate(nGroup, "ScoutView").Int(16);
        AddObjectTemplate(writer, nGroup, "Scout", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {UNIT_WORD_SIGHT_RANGE, 300}, {UNIT_WORD_VIEW_ANGLE, nView},
                           {UNIT_WORD_CLOSE_RANGE, 100}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
};

TEST_F(AttackLevelTest, WiderLevelsReachFartherAndFurtherOffTheFacing)
{
    // The scout faces +y (heading 0).
    CStoreable* pScout = Place("Scout", 2000, 1500);
    // A level widens the range, the angle and the close range together, and the lowest one that
    // suffices is the answer. The fifth target is only about 200 away, inside the plain range of
    // 300, so its angle alone raises the level: 16 steps become 24 at level 1 and 32 at level 2.
    struct Case {
        int x, y;
        int nLevel;
    } const CASES[] = {
        {2000, 1700, 0}, // within its own range
        {2000, 1900, 1}, // 400: within 150 percent of 300
        {2000, 2050, 2}, // 550: within 200 percent
        {2000, 2200, 3}, // 700: beyond
        {2127, 1655, 2}, // 28 steps off the facing: beyond 24, within 32
        {2000, 1450, 0}, // behind, within its close range
        {2000, 1360, 1}, // behind, 140: within 150 percent of the close range
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        CStoreable* pTarget = Place("Dummy", c.x, c.y);
        EXPECT_EQ(GetAttackLevelToReach(pScout, pTarget), c.nLevel);
        pTarget->RemoveFromLevel(1);
    }
    // A unit at this distance of 400 would get level 1, so the coin is turned down for its kind
    // and not for its place.
    EXPECT_EQ(GetAttackLevelToReach(pScout, Place("Coin", 2000, 1900)), ATTACK_LEVEL_OUT_OF_REACH) << "no unit";
    EXPECT_EQ(GetAttackLevelToReach(pScout, nullptr), ATTACK_LEVEL_OUT_OF_REACH);
}
