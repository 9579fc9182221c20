#include <gtest/gtest.h>

#include <vector>

#include "../LoadedLevelTest.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/ParamsInfo.h"
#include "tools/lib/ParWriter.h"

namespace {

// A one-animation table holding the given value list (word 0 the table's header).
struct SOneEntryTable {
    CUpdateInfo table;
    explicit SOneEntryTable(const std::vector<int32_t>& arrValues)
    {
        CParTemplateBuilder(&table).Int(0).IntArray(arrValues);
    }
};

struct SEntryCase {
    std::vector<int32_t> arrValues;
    bool bFound;
    int nTransition, nStart, nEnd, nBlend, nMark;
    std::vector<int> arrEvents;
    std::vector<int8_t> arrSigns;
};

const SEntryCase ENTRY_CASES[] = {
    // A transition, then a range with one event frame.
    {{-3, 10, 20, 15}, true, 3, 10, 20, 0, -1, {5}, {1}},
    // A blend from pose 5 to pose 6 over 8 frames: no transition, the events are poses.
    {{-5, -6, 8, -2}, true, 0, -5, -6, 8, -1, {2}, {-1}},
    // Backwards: events count down from the start.
    {{12, 4, 10, -5}, true, 0, 12, 4, 0, -1, {2, 7}, {1, -1}},
    // A marked range: mark at 14, end 30.
    {{10, -14, 30, 16}, true, 0, 10, 30, 0, 14, {6}, {1}},
    // Two negative values after the start: the end is the value after them.
    {{10, -14, -18, 30, 22}, true, 0, 10, 30, 0, 14, {12}, {1}},
    // A list that stops at its mark ends there, never at a negative frame.
    {{10, -14}, true, 0, 10, 14, 0, 14, {}, {}},
    // A blend pair with its transition: [-4, -5, 0, 6].
    {{-4, -5, 0, 6}, true, 4, -5, 0, 6, -1, {}, {}},
    // Too short for their forms.
    {{-5, -6}, false, 0, 0, 0, 0, -1, {}, {}},
    {{7}, false, 0, 0, 0, 0, -1, {}, {}},
    // A negative start before a positive value reads as a range, not as a transition.
    {{-3, 10}, true, 0, -3, 10, 0, -1, {}, {}},
};

} // namespace

TEST(UnitAnimationTable, EntriesReadInTheirFormsWithTheirEvents)
{
    for (const SEntryCase& c : ENTRY_CASES) {
        SCOPED_TRACE(::testing::PrintToString(c.arrValues));
        SOneEntryTable t(c.arrValues);
        SAnimEntry entry;
        ASSERT_EQ(LookupAnimation(&t.table, 1, 0, entry), c.bFound);
        CArray<int> arrEvents;
        CArray<int8_t> arrSigns;
        const int nEvents = GetAnimationSequenceWithSigns(arrEvents, arrSigns, &t.table, 1, 0, false);
        if (!c.bFound) {
            EXPECT_EQ(nEvents, 0);
            continue;
        }
        EXPECT_EQ(entry.nTransition, c.nTransition);
        EXPECT_EQ(entry.nStart, c.nStart);
        EXPECT_EQ(entry.nEnd, c.nEnd);
        EXPECT_EQ(entry.nBlend, c.nBlend);
        EXPECT_EQ(entry.nMark, c.nMark);
        ASSERT_EQ(nEvents, static_cast<int>(c.arrEvents.size()));
        for (int i = 0; i < nEvents; ++i) {
            EXPECT_EQ(arrEvents[i], c.arrEvents[static_cast<size_t>(i)]);
            EXPECT_EQ(arrSigns[i], c.arrSigns[static_cast<size_t>(i)]);
        }
    }
}

TEST(UnitAnimationTable, IndexesOutsideTheTableAndMissingTablesFindNothing)
{
    SOneEntryTable t({0, 10});
    SAnimEntry entry;
    EXPECT_FALSE(LookupAnimation(&t.table, 1, 1, entry));
    EXPECT_FALSE(LookupAnimation(&t.table, 1, -1, entry));
    EXPECT_FALSE(LookupAnimation(nullptr, 1, 0, entry));
    // A count beyond the record's words reads nothing past it.
    EXPECT_FALSE(LookupAnimation(&t.table, 5, 3, entry));
    CArray<int> arrEvents;
    arrEvents.Add(99);
    EXPECT_EQ(GetAnimationSequenceFromTable(arrEvents, &t.table, 1, 4, true), 0);
    EXPECT_EQ(arrEvents.GetSize(), 0);
    // An entry without events gives a single 0 when asked.
    EXPECT_EQ(GetAnimationSequenceFromTable(arrEvents, &t.table, 1, 0, true), 1);
    EXPECT_EQ(arrEvents[0], 0);
}

class UnitAnimationTest : public CLoadedLevelTest {};

TEST_F(UnitAnimationTest, TheDummyReadsItsTableFromItsParams)
{
    auto* pDummy = Place<CUnit>("Dummy", 1000, 1000);
    auto* pKnight = Place<CUnit>("Knight", 2000, 1000);
    EXPECT_EQ(pDummy->GetAnimCount(), 216) << "the deaths and the combat animations up to the second wait (215)";
    EXPECT_TRUE(pDummy->HasAnimation(ANIM_IDLE));
    EXPECT_FALSE(pDummy->HasAnimation(3)) << "an empty list is no animation";
    EXPECT_FALSE(pDummy->HasAnimation(25));
    EXPECT_FALSE(pDummy->HasAnimation(216));
    EXPECT_EQ(pKnight->GetAnimCount(), 216)
        << "a walker's table: idle, walk, run, the rider's poses, the talk, and the combat animations up to the "
           "second wait (215)";
    // Combat reads the unit's own entries before the shared ones.
    EXPECT_TRUE(HasCombatAnimation(*pDummy, 23));
    EXPECT_FALSE(HasCombatAnimation(*pKnight, 23));
    EXPECT_EQ(pDummy->GetEntryLength(20, true), 32);
    EXPECT_EQ(pDummy->GetFullLength(20), 30);
}

TEST_F(UnitAnimationTest, ATransitionBlendsIntoTheRangeWhichThenPlaysToItsEnd)
{
    auto* pUnit = Place<CUnit>("Dummy", 1000, 1000);
    pUnit->StartStateAnimation();
    EXPECT_EQ(pUnit->GetAnimIndex(), ANIM_IDLE);
    EXPECT_EQ(pUnit->GetShownFrame(), 0);

    // Death animation 20: a 2-frame transition to frame 800, then 800..830.
    ASSERT_TRUE(pUnit->StartAnimation(20));
    EXPECT_TRUE(pUnit->HasFlag(UNIT_FLAG_ANIM_PENDING));
    EXPECT_EQ(pUnit->GetAnimFrame(), 0);
    EXPECT_EQ(pUnit->GetAnimationLength(), 30);
    EXPECT_EQ(pUnit->GetShownFrame(), 800);
    EXPECT_EQ(pUnit->GetAnimTarget(), 830);
    EXPECT_EQ(pUnit->GetAnimFrames(), 2) << "the blend runs over the transition's frames";
    int nSteps = 0;
    while (pUnit->StepAnimation())
        ++nSteps;
    EXPECT_EQ(nSteps, 2 + 1 + 30);
    EXPECT_FALSE(pUnit->HasFlag(UNIT_FLAG_ANIM_PENDING));
    EXPECT_EQ(pUnit->GetShownFrame(), 830);

    // Starting the animation that plays already never blends.
    ASSERT_TRUE(pUnit->StartAnimation(20));
    EXPECT_FALSE(pUnit->HasFlag(UNIT_FLAG_ANIM_PENDING));
    EXPECT_EQ(pUnit->GetShownFrame(), 800);
    EXPECT_FALSE(pUnit->StartAnimation(3));
    EXPECT_EQ(pUnit->GetAnimIndex(), 20);
}

TEST_F(UnitAnimationTest, EventFramesAreConsumedInOrderAsTheFramesComeUp)
{
    auto* pUnit = Place<CUnit>("Dummy", 1000, 1000);
    ASSERT_TRUE(pUnit->StartAnimation(23)); // 900..926, events at 914 and 922
    ASSERT_EQ(pUnit->GetAnimationSequence(23), 2);
    static std::vector<int> s_arrSeen;
    s_arrSeen.clear();
    std::vector<int> arrFrames;
    do {
        const size_t nBefore = s_arrSeen.size();
        pUnit->ConsumeAnimEvents([](CUnitBase&, int nEvent, int) { s_arrSeen.push_back(nEvent); });
        if (s_arrSeen.size() != nBefore)
            arrFrames.push_back(pUnit->GetShownFrame());
    } while (pUnit->StepAnimation());
    EXPECT_EQ(s_arrSeen, (std::vector<int>{0, 1}));
    EXPECT_EQ(arrFrames, (std::vector<int>{914, 922}));
    EXPECT_EQ(pUnit->GetNextAnimEvent(), -1);
    EXPECT_EQ(pUnit->GetAnimEvents().GetSize(), 0);
}

TEST_F(UnitAnimationTest, WalkingAndIdleChoicesFollowGaitAndState)
{
    auto* pUnit = Place<CUnit>("Dummy", 1000, 1000);
    auto* pHorse = Place<CUnit>("Horse", 2000, 1000);
    EXPECT_EQ(pUnit->GetRunAnimation(), ANIM_WALK);
    pUnit->SetGaitFlags(0x1);
    EXPECT_EQ(pUnit->GetRunAnimation(), ANIM_RUN);
    EXPECT_EQ(pUnit->GetMoveAnimation(false), -1);
    EXPECT_EQ(pHorse->GetMoveAnimation(false), ANIM_MOUNT_MOVE);
    const struct {
        uint8_t nGait;
        int nWalk, nGaitAnim;
    } MOUNT_GAITS[] = {{0x8, ANIM_WALK, ANIM_MOUNT_GAIT},
                       {0x10, ANIM_RUN, ANIM_MOUNT_GAIT},
                       {0x20, ANIM_GALLOP, ANIM_MOUNT_GALLOP_GAIT},
                       {0x4 | 0x8, ANIM_MOUNT_BACKWARDS, -1},
                       {0, ANIM_WALK, -1}};
    for (const auto& c : MOUNT_GAITS) {
        pHorse->SetGaitFlags(c.nGait);
        EXPECT_EQ(pHorse->GetRunAnimation(), c.nWalk) << int(c.nGait);
        EXPECT_EQ(pHorse->GetGaitAnimation(), c.nGaitAnim) << int(c.nGait);
    }
    EXPECT_EQ(pUnit->GetGaitAnimation(), -1);

    // The idle variant is the state animation until it has played once.
    EXPECT_EQ(pUnit->GetStateAnimation(), ANIM_IDLE);
    pUnit->SetStateAnim(5);
    EXPECT_EQ(pUnit->GetStateAnimation(), 7);
    pUnit->SetStateAnim(-1);
    pUnit->SetFlags(pUnit->GetFlags() | UNIT_FLAG_IDLE_VARIANT);
    EXPECT_EQ(pUnit->GetStateAnimation(), ANIM_IDLE_VARIANT);
    pUnit->SetFlags(pUnit->GetFlags() & ~UNIT_FLAG_IDLE_VARIANT);

    // The idle plays on and on: started, stepped to its end, started again.
    pUnit->UpdateIdleAnimation();
    EXPECT_EQ(pUnit->GetAnimIndex(), ANIM_IDLE);
    for (int nTurn = 0; nTurn < 40; ++nTurn)
        pUnit->UpdateIdleAnimation();
    EXPECT_EQ(pUnit->GetAnimIndex(), ANIM_IDLE);
    EXPECT_LT(pUnit->GetShownFrame(), 30);
}
