// The animations of attack types, their variants, combinations cut into swings, and how far combat
// animations move a unit.
#include "gamecore/Gameplay/Units/CombatAnimations.h"

#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Graph/MeshParamsStore.h"

namespace {

// Checks which animation numbers combat picks for a unit, how a combination splits into swings and
// how far an animation carries the unit. The rules object answers the swing variant from one field
// and the other questions with zero, nothing or an empty name, so a test steers the choice by
// setting that field before it calls SelectAttackAnimation. The fixture reads the level, installs
// these rules, then places a duelist that has the demo's combat animation table.
class CVariantRules : public ICombatRules {
public:
    int MayFight(CUnit&, CStoreable*) override { return 0; }
    int ChooseAttack(CUnit&, CStoreable*, bool) override { return 0; }
    int ChooseSwingVariant(int, CUnit&, const CStoreable*) override { return m_nVariant; }
    int ContinueCombination(CUnit&, CStoreable*, int, int, int) override { return 0; }
    int Defend(CUnit&, CUnit&, int, int&) override { return 0; }
    int AttackEnded(CUnit&, CStoreable*, int, bool) override { return 0; }
    void HitDealt(CUnit&, CStoreable&, int, int) override {}
    int HitReaction(CUnit&, CStoreable*, int, int&) override { return 0; }
    void ChooseShot(CUnit&, CStoreable*, SShotChoice&) override {}
    int SpecialBlow(CUnit&, int, int, CStoreable*) override { return 0; }
    int CheckAction(CUnit&, int, int, CStoreable*) override { return 0; }
    CSStringA NearMissObjectName(CStoreable&, int) override { return CSStringA(); }
    int TakeStance(CUnit&, int, int) override { return 0; }

    int m_nVariant = 0;
};

} // namespace

class CombatAnimationsTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        // Goes first: Place needs the templates and the level that the base reads.
        CCombatTestWorld::SetUp();
        SetCombatRules(&m_rules);
        m_pUnit = Place("Duelist", 2000, 2000, 0);
    }
    void TearDown() override
    {
        // The rules are set by pointer and m_rules dies with the fixture, so the pointer has to be
        // cleared before that.
        SetCombatRules(nullptr);
        CCombatTestWorld::TearDown();
    }

    CVariantRules m_rules;
    // Not owned here: the base releases the unit in its TearDown.
    CUnit* m_pUnit = nullptr;
};

TEST_F(CombatAnimationsTest, AttackTypesPickTheirAnimationsAndVariants)
{
    struct SCase {
        int nType;
        int nVariantAnswer;
        bool bFound;
        int nAnim;
    };
    // Type 1 starts at 118, so the answer 2 gives 118 + 2 = 120. Answers outside the variants
    // still end on one of the type's animations: 7 gives 121 and -1 gives 118. For a type that is
    // not found the last number is a filler and is not compared.
    const SCase cases[] = {
        {1, 7, true, 121}, {1, -1, true, 118}, {1, 2, true, 120}, {2, 0, true, 122}, {9, 0, false, 0},
        {11, 0, false, 0}, {27, 0, false, 0}, {0, 0, false, 0}, {38, 0, false, 0}, {18, 0, true, 144},
    };
    for (const SCase& c : cases) {
        m_rules.m_nVariant = c.nVariantAnswer;
        int nAnim = 0;
        EXPECT_EQ(SelectAttackAnimation(*m_pUnit, nullptr, c.nType, true, true, nAnim), c.bFound) << c.nType;
        if (c.bFound) {
            EXPECT_EQ(nAnim, c.nAnim) << c.nType << " answer " << c.nVariantAnswer;
        }
    }
    // Without variants the first; reactions of type 23 draw their variant from the shared generator.
    int nAnim = 0;
    m_rules.m_nVariant = 3;
    ASSERT_TRUE(SelectAttackAnimation(*m_pUnit, nullptr, 1, true, false, nAnim));
    EXPECT_EQ(nAnim, 118);
    s_nGameRandomSeed = 1;
    // Kept so that the draw made inside the selection can be repeated below.
    const int32_t nSeed = s_nGameRandomSeed;
    ASSERT_TRUE(SelectAttackAnimation(*m_pUnit, nullptr, 23, true, true, nAnim));
    EXPECT_NE(s_nGameRandomSeed, nSeed);
    // Winding the seed back makes the next draw return the number the selection used, so the
    // expected variant, 128 to 130, follows without knowing the generator's sequence.
    s_nGameRandomSeed = nSeed;
    EXPECT_EQ(nAnim, 128 + DrawGameRandom() % 3);
}

// Every animation comes from the unit's own table: a unit without one has no swing to pick, no markers
// and no combination, and the actions that need an animation are refused.
TEST_F(CombatAnimationsTest, AUnitWithoutATableDoesWithoutCombatAnimations)
{
    // The Crier shares the duelist's model and hit points, but its template sets no animation
    // params word.
    CUnit* pPlain = Place("Crier", 2400, 2000, 0);
    for (int nAnim : {ANIM_DRAW, ANIM_STEP_BACK, 118, 122, 128, 79, 80, 175}) {
        // Finding the number on the duelist first shows that it exists in a table, so the Crier's
        // refusal cannot come from a wrong number.
        EXPECT_TRUE(HasCombatAnimation(*m_pUnit, nAnim)) << nAnim;
        EXPECT_FALSE(HasCombatAnimation(*pPlain, nAnim)) << nAnim;
    }
    int nAnim = 0;
    EXPECT_FALSE(SelectAttackAnimation(*pPlain, nullptr, 1, false, true, nAnim));
    SCombatMarkers markers;
    EXPECT_FALSE(BuildAnimationMarkers(*pPlain, ANIM_DRAW, markers));
    EXPECT_EQ(CountAnimationSegments(*pPlain, 118), 0);
    EXPECT_EQ(pPlain->StartCallMount(), 0) << "no call without its animation";
    EXPECT_EQ(pPlain->GetActionState(), ACTION_STATE_IDLE);
}

TEST_F(CombatAnimationsTest, CombinationsAreCutIntoSwingsAtTheirStrikes)
{
    EXPECT_EQ(CountAnimationSegments(*m_pUnit, 118), 3);
    // The answer for an uncut animation is 0, not 1, the same as for a unit without a table.
    EXPECT_EQ(CountAnimationSegments(*m_pUnit, 119), 0) << "a single swing";
    struct SCase {
        int nSwing;
        int nFirst, nLast, nMarker;
    };
    // Each swing begins at the frame where the one before ends. The marker counts from the swing's
    // own first frame: 8 in swing 1 means frame 420 + 8 = 428.
    const SCase cases[] = {{0, 400, 420, 10}, {1, 420, 440, 8}, {2, 440, 466, 10}};
    for (const SCase& c : cases) {
        SCombatMarkers markers;
        ASSERT_TRUE(BuildComboMarkers(*m_pUnit, 118, c.nSwing, markers));
        EXPECT_EQ(markers.nFirst, c.nFirst) << c.nSwing;
        EXPECT_EQ(markers.nLast, c.nLast) << c.nSwing;
        // Stops the test before the lists are indexed, since reading an empty one is undefined.
        ASSERT_EQ(markers.arrFrames.size(), 1u);
        EXPECT_EQ(markers.arrFrames[0], c.nMarker) << c.nSwing;
        EXPECT_EQ(markers.arrKinds[0], -1);
    }
    SCombatMarkers markers;
    // Swings count from 0, so with three of them 3 is the first index past the end.
    EXPECT_FALSE(BuildComboMarkers(*m_pUnit, 118, 3, markers));
}

TEST_F(CombatAnimationsTest, MovementRowsScaleTheStridesAndMoveBackwardsWhenNegative)
{
    // Strides of the duellist: 64, 80, 100, 60, 80, 60, 60.
    struct SCase {
        int nAnim;
        int32_t nDistance;
        bool bLunge;
    };
    // The sign carries the direction: 129 takes the unit back by 57. Of these rows only 118 is
    // marked as a lunge.
    const SCase cases[] = {{118, 96, true}, {129, -57, false}, {136, -115, false}, {16, 81, false}, {141, -102, false}};
    for (const SCase& c : cases) {
        int32_t nDistance = 0;
        bool bLunge = false;
        ASSERT_TRUE(GetAnimationMovement(*m_pUnit, c.nAnim, nDistance, bLunge)) << c.nAnim;
        EXPECT_EQ(nDistance, c.nDistance) << c.nAnim;
        EXPECT_EQ(bLunge, c.bLunge) << c.nAnim;
    }
    int32_t nDistance = 0;
    bool bLunge = false;
    EXPECT_FALSE(GetAnimationMovement(*m_pUnit, 0, nDistance, bLunge));
    // The same distance as the row of 118 above; the two have to change together.
    EXPECT_EQ(GetLungeDistance(*m_pUnit), 96);
}

TEST_F(CombatAnimationsTest, RidersStrikeToTheSideOfTheirTarget)
{
    CUnit* pHorse = Place("Horse", 2000, 2400, 0);
    CUnit* pRider = Place("Knight", 2000, 2400, 0);
    // The rider must really be mounted, because on foot the same types give other animations, such
    // as 118 and up for type 1.
    ASSERT_EQ(pRider->MountAtOnce(pHorse), 1);
    // The rider faces +y (direction 0): a foe on +x lies a quarter turn to its right, one on -x to its left.
    CUnit* pRight = Place("Duelist", 2200, 2400, 0);
    CUnit* pLeft = Place("Duelist", 1800, 2400, 0);
    struct SCase {
        int nType;
        const CUnit* pTarget;
        bool bFound;
        int nAnim;
    };
    // The sides are not numbered in one order: for type 1 the right comes first (126, then 127),
    // for type 18 the left (145, then 146). Without a target type 1 strikes as if to the right.
    // Being mounted also changes which types exist: 2 is found only on foot, 27 only in the
    // saddle. The variant answer stays 0 throughout.
    const SCase cases[] = {
        {1, pRight, true, 126}, {1, pLeft, true, 127},   {1, nullptr, true, 126}, {2, pRight, false, 0},
        {18, pRight, true, 146}, {18, pLeft, true, 145}, {23, nullptr, true, 134}, {32, pRight, true, 151},
        {33, pRight, false, 0},  {27, nullptr, true, 135},
    };
    for (const SCase& c : cases) {
        int nAnim = 0;
        EXPECT_EQ(SelectAttackAnimation(*pRider, c.pTarget, c.nType, false, true, nAnim), c.bFound) << c.nType;
        if (c.bFound) {
            EXPECT_EQ(nAnim, c.nAnim) << c.nType;
        }
    }
}

// A unit's position tables are found by the model its body variant's mesh key names (the body of the
// look in its template's variant list), its template's own model only without a list; a key missing from
// the map gets the table's first element.
TEST_F(CombatAnimationsTest, PositionTablesAreKeyedByTheBodyVariantsModel)
{
    CUnit* pKnight = Place("Knight", 3000, 2000, 0);
    ASSERT_NE(pKnight->GetMeshKey(), 0u);
    CMeshParamsStore& store = GetMeshParamsStore();
    store.PosShifts().SetSize(3);
    // Each table holds a different x, so the result tells which way the lookup went: 10 is the
    // first table, used when a key is missing, 11 the look's body and 12 the template's own model.
    const char* const aszKeys[] = {nullptr, "Character\\Body1.vdf", "Knight.vdf"};
    for (int i = 0; i < 3; ++i) {
        CAnimPosShift shift;
        // All three tables carry the same record key, so the search for 7 succeeds in whichever
        // table is chosen.
        shift.key0 = 7;
        shift.x = static_cast<int16_t>(10 + i);
        store.PosShifts()[i].records.Add(shift);
        // Table 0 gets no map entry, so it can only be reached as the fallback.
        if (aszKeys[i])
            store.SlotAnimMap().Set(pKnight->GetAnimationSet(), aszKeys[i], 0, static_cast<int16_t>(i));
    }
    int32_t anOffset[3] = {};
    uint8_t nTurn = 0;
    const bool bFound = FindAnimationShift(*pKnight, 7, anOffset, nTurn);
    // The store is shared, and a failed ASSERT leaves the test at once. Freeing it before the
    // checks keeps these tables from reaching later tests; the result is already in locals.
    FreeMeshParams();
    ASSERT_TRUE(bFound);
    EXPECT_EQ(anOffset[0], 11) << "the look's body, not the template's model";
}
