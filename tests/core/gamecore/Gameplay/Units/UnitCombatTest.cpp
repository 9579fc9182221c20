// Fights between units under rules answered by the test: drawing, the engagement's steps, swings and
// combinations, blows that land, are evaded or miss, reactions, deaths, what a unit that leaves its
// level mid-fight leaves behind, the combat memory, where to attack from, and replays from one seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ArchiveBytes.h"
#include "core/gamecore/Gameplay/StoreableBytes.h"
#include "core/gamecore/Gameplay/Units/CombatTestRules.h"
#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "gamecore/Session/Session.h"

using UnitCombatTest = CCombatRulesTest;

// A whole fight from drawing to death, driven by the order of the waits: the draw must end before
// the attack is given, the combination is watched while the defender lives, and the tallies are
// read after the death.
TEST_F(UnitCombatTest, DuelEndsInADeathAndTheWinnerLeavesTheFight)
{
    // Called before the duelists are made. The blow count and the damage sum below are worked out
    // from BLADE_DAMAGE per blow, so they hold only under these hit rules.
    StartBladeHitRules();
    CUnit* pAttacker = Duelist(2000, 64);
    CUnit* pDefender = Duelist(2150, 192);
    EXPECT_EQ(pAttacker->GetActionState(), ACTION_STATE_DRAWING);
    EXPECT_NE(pAttacker->GetUnitFlags() & UNIT_WEAPONS_DRAWN, 0u) << "armed from the start of the draw";
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; }));

    Act(*pAttacker, ACTION_ATTACK_TARGET, pDefender, 0);
    EXPECT_EQ(pAttacker->GetActionState(), ACTION_STATE_MELEE);
    EXPECT_EQ(pAttacker->GetCombatTarget(), pDefender);
    // The attack order itself leads only to the melee state. The combination of three swings
    // appears some turns later, once the engagement has chosen an attack, hence the wait.
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return pAttacker->GetComboLength() == 3; }));
    EXPECT_EQ(pAttacker->GetAttackType(), 1);
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return !pDefender->IsAlive(nullptr, 0); }));
    EXPECT_EQ(pDefender->GetHitPoints(), 0);

    const SCombatCounts& counts = GetCombatCounts();
    // The division rounds up. With 100 hit points and 30 a blow, for instance, (100 + 29) / 30
    // gives 4, as three blows would leave 10 points.
    EXPECT_EQ(counts.m_nBlowsLanded, (DUELIST_HIT_POINTS + BLADE_DAMAGE - 1) / BLADE_DAMAGE);
    EXPECT_EQ(counts.m_nDeaths, 1);
    // The sum dealt equals the hit points exactly, so a last blow stronger than what is left
    // counts only for the points it really takes.
    EXPECT_EQ(m_rules.m_nDealt, DUELIST_HIT_POINTS);
    EXPECT_GE(counts.m_nReactions, 1) << "every blow but the last staggers the defender";
    EXPECT_EQ(m_rules.m_arrComboAsked.front(), 0) << "the combination is asked after its first swing";

    // With its opponent dead, the attacker has to find its own way from melee to idle. No further
    // order is given, so the target and the attack type must be cleared by the end of the
    // engagement itself.
    ASSERT_TRUE(RunUntil({pAttacker}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; }));
    EXPECT_EQ(pAttacker->GetCombatTarget(), nullptr);
    EXPECT_EQ(pAttacker->GetAttackType(), 0);
}

// The rules answer with a fixed defence, so the blows are tallied as blocked rather than landed.
// Attacker and defender stand 150 apart and face each other: yaw 64 looks toward +x, yaw 192 back
// toward -x.
TEST_F(UnitCombatTest, ParriedBlowsAreEvadedAndTakeNothing)
{
    m_rules.m_nDefence = 18;
    CUnit* pAttacker = Duelist(2000, 64);
    CUnit* pDefender = Duelist(2150, 192);
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; }));
    // The sneaking flag is set by hand before the attack, so that the last check can tell that
    // defending cleared it.
    pDefender->SetUnitFlags(pDefender->GetUnitFlags() | UNIT_SNEAKING);
    Act(*pAttacker, ACTION_ATTACK_TARGET, pDefender, 0);
    // Waiting for a second blocked blow shows that the defence also works again after the first
    // one.
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return GetCombatCounts().m_nBlowsBlocked >= 2; }));
    EXPECT_EQ(GetCombatCounts().m_nBlowsLanded, 0);
    EXPECT_EQ(pDefender->GetHitPoints(), DUELIST_HIT_POINTS);
    EXPECT_EQ(pDefender->GetCombatTarget(), pAttacker) << "the defender takes its attacker as its target";
    EXPECT_FALSE(pDefender->IsSneaking()) << "and stands up to defend";
}

// The same defence answer as for a plain duelist, but the defender is a hero, armed and drawn here
// by separate calls. A duelist ends such a parry with its attacker as target, the hero with none.
TEST_F(UnitCombatTest, AHeroParryingABlowKeepsNoTargetThePlayerDidNotChoose)
{
    m_rules.m_nDefence = 18;
    CUnit* pAttacker = Duelist(2000, 64);
    CUnit* pHero = Place("BladeHero", 2150, 2000, 192);
    Arm(pHero, "Blade");
    Act(*pHero, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
    ASSERT_TRUE(RunUntil({pAttacker, pHero}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; }));
    Act(*pAttacker, ACTION_ATTACK_TARGET, pHero, 0);
    ASSERT_TRUE(RunUntil({pAttacker, pHero}, [&] { return GetCombatCounts().m_nBlowsBlocked >= 1; }));
    EXPECT_EQ(pHero->GetCombatTarget(), nullptr) << "a hero does not take its attacker as its target";
}

// Both units target each other, so each holds a reference to the other when one is taken away. The
// loop removes the defender first and the attacker second, since the two sides of a fight give up
// their state differently.
TEST_F(UnitCombatTest, UnitLeavingItsLevelMidCombinationLeavesNoReferenceBehind)
{
    for (bool bRemoveAttacker : {false, true}) {
        CUnit* pAttacker = Duelist(2000, 64);
        CUnit* pDefender = Duelist(2150, 192);
        // No reactions are wanted here, so that a stagger does not break off the combination
        // before its second swing is reached.
        m_rules.m_nReaction = 0;
        ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; }));
        Act(*pAttacker, ACTION_ATTACK_TARGET, pDefender, 0);
        Act(*pDefender, ACTION_ATTACK_TARGET, pAttacker, 0);
        // The index counts from 0, so 1 is the second of three swings: one swing is over, one is
        // under way and one is still to come when the unit leaves.
        ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return pAttacker->GetComboIndex() == 1; }));
        CUnit* pGone = bRemoveAttacker ? pAttacker : pDefender;
        CUnit* pStays = bRemoveAttacker ? pDefender : pAttacker;
        pGone->RemoveFromLevel(1);
        // The removed unit is left out of the run. The one that stays has to notice the loss and
        // come to rest with no further help from its opponent.
        ASSERT_TRUE(RunUntil({pStays}, [&] { return pStays->GetActionState() == ACTION_STATE_IDLE; }))
            << (bRemoveAttacker ? "attacker" : "defender") << " removed";
        EXPECT_EQ(pStays->GetCombatTarget(), nullptr);
        EXPECT_EQ(pStays->GetComboLength(), 0);
        // Clears the place for the second round, which puts two new duelists on the same spots.
        pStays->RemoveFromLevel(1);
    }
}

// The cases differ in the starting distance and in sneaking. Each runs a fixed number of turns and
// then compares the distance left and the state, because a unit that rightly does nothing gives no
// event to wait for.
TEST_F(UnitCombatTest, EngagementStepsIntoReachOrLetsAFarTargetGo)
{
    // With 0 as the chosen attack no swing starts, so a change of distance can come only from the
    // engagement's own steps.
    m_rules.m_nAttack = 0;
    // Out of reach (reach 101 + lunge 96 + radii 32 = 229): from far (96 + 90 + 32 = 218) to far + a step
    // (81) the unit steps forward, at most a step and no farther than into reach; beyond that, with no
    // attack chosen, it leaves the fight.
    // A sneaking unit takes no step.
    struct SCase {
        // Distances along x between the two units: at the start, and the least and greatest
        // allowed at the end.
        int32_t nStart, nEndMin, nEndMax;
        int8_t nState;
        bool bSneaking;
    };
    // At 240 the target is past the reach of 229 but within 218 + 81 = 299, so the unit steps and
    // ends between 159 and 229. At 400 it is past 299 and the fight is dropped. The third case
    // repeats 240 with sneaking, and nothing moves.
    const SCase cases[] = {{240, 240 - 81, 229, ACTION_STATE_MELEE, false},
                           {400, 400, 400, ACTION_STATE_IDLE, false},
                           {240, 240, 240, ACTION_STATE_IDLE, true}};
    for (const SCase& c : cases) {
        CUnit* pMover = Duelist(2000, 64);
        CUnit* pStill = Place("Duelist", 2000 + c.nStart, 2000, 192);
        ASSERT_TRUE(RunUntil({pMover}, [&] { return pMover->GetActionState() == ACTION_STATE_IDLE; }));
        if (c.bSneaking)
            pMover->SetUnitFlags(pMover->GetUnitFlags() | UNIT_SNEAKING);
        Act(*pMover, ACTION_ATTACK_TARGET, pStill, 0);
        // The mover alone gets its turns, so the target keeps its place and the distance changes
        // by the mover's steps alone.
        for (int i = 0; i < 30; ++i)
            pMover->UpdateTurn();
        const int32_t nDistance = pStill->GetPosition().x - pMover->GetPosition().x;
        EXPECT_GE(nDistance, c.nEndMin) << c.nStart;
        EXPECT_LE(nDistance, c.nEndMax) << c.nStart;
        EXPECT_EQ(pMover->GetActionState(), c.nState) << c.nStart;
        // Both leave before the next case, which would otherwise find a third body on the same
        // line.
        pMover->RemoveFromLevel(1);
        pStill->RemoveFromLevel(1);
    }
}

// The exact direction of the approach point is left open. The test checks only that it lies on a
// ring around the target, whose radius is worked out from the bodies, the reach and the lunge.
TEST_F(UnitCombatTest, ApproachPointLiesAtTheWeaponsReachBesideTheTarget)
{
    CUnit* pAttacker = Duelist(2000, 64);
    CUnit* pTarget = Place("Duelist", 2600, 2000, 192);
    // Touching, plus 70/100 of the reach 101 and the lunge 96; without the weapon only touching.
    const int32_t nTouching = pAttacker->GetRadius() + pTarget->GetRadius();
    struct SCase {
        bool bNoWeapon;
        int32_t nRing;
    };
    // The reach share is cut to a whole number: 101 * 70 / 100 is 70. With radii of 16 each the
    // rings are 32 + 70 + 96 = 198 with the weapon and 32 without it.
    const SCase cases[] = {{false, nTouching + 101 * 70 / 100 + 96}, {true, nTouching}};
    for (const SCase& c : cases) {
        CSPoint3D at;
        EXPECT_TRUE(pAttacker->FindApproachPoint(*pTarget, c.bNoWeapon, at)) << c.bNoWeapon;
        // A point on the ring: its larger offset lies between 7/10 of the radius and all of it.
        const int32_t nOff = std::max(std::abs(at.x - 2600), std::abs(at.y - 2000));
        // On a circle the larger of the two offsets is smallest on the diagonal, about 0.707 of
        // the radius. The 1 allows for rounding, so a ring of 198 accepts offsets from 137 to 199.
        EXPECT_GE(nOff, c.nRing * 7 / 10 - 1) << c.bNoWeapon;
        EXPECT_LE(nOff, c.nRing + 1) << c.bNoWeapon;
    }
    // A target on no level offers no place: its own position, and false.
    CUnit* pAway = Make<CUnit>("Duelist");
    CSPoint3D at;
    // This unit was made but not placed. The output is still filled in, so a caller that ignores
    // the result gets the target's own position and not a leftover value.
    EXPECT_FALSE(pAttacker->FindApproachPoint(*pAway, false, at));
    EXPECT_EQ(at.x, pAway->GetPosition().x);
    EXPECT_EQ(at.y, pAway->GetPosition().y);
}

// Dropping a target moves it into the memory, and UpdateCombatMemory then counts that memory down.
// The three parts cover the plain countdown, an opponent that keeps it alive and a sheathed
// weapon.
TEST_F(UnitCombatTest, DrawnWeaponKeepsTheLastOpponentRemembered)
{
    CUnit* pUnit = Duelist(2000, 64);
    CUnit* pFoe = Duelist(2500, 192);
    pUnit->SetCombatTarget(pFoe);
    pUnit->DropCombatTarget();
    EXPECT_EQ(pUnit->GetRememberedTarget(), pFoe);
    EXPECT_EQ(pUnit->GetRememberTurns(), REMEMBER_TURNS);
    // One turn short of the limit the opponent must still be known. The single call after the loop
    // is the one that forgets it, which pins the limit to the turn.
    for (int i = 0; i < REMEMBER_TURNS - 1; ++i)
        pUnit->UpdateCombatMemory();
    EXPECT_EQ(pUnit->GetRememberedTarget(), pFoe);
    pUnit->UpdateCombatMemory();
    EXPECT_EQ(pUnit->GetRememberedTarget(), nullptr) << "forgotten after 150 turns";

    // An opponent that keeps targeting the unit is never forgotten.
    pUnit->SetCombatTarget(pFoe);
    pUnit->DropCombatTarget();
    pFoe->SetCombatTarget(pUnit);
    // Three times the limit, so that a countdown merely started anew once would still run out and
    // be caught.
    for (int i = 0; i < 3 * REMEMBER_TURNS; ++i)
        pUnit->UpdateCombatMemory();
    EXPECT_EQ(pUnit->GetRememberedTarget(), pFoe);

    // Sheathed, the opponent is forgotten at once.
    pUnit->SetWeaponsDrawnFlag(false);
    // The target is set and dropped once more because the memory is filled at the drop. With the
    // drawn flag already cleared, the drop leaves neither an opponent nor turns to count.
    pUnit->SetCombatTarget(pFoe);
    pUnit->DropCombatTarget();
    EXPECT_EQ(pUnit->GetRememberedTarget(), nullptr);
    EXPECT_EQ(pUnit->GetRememberTurns(), 0);
    pFoe->DropCombatTarget();
}

// Each step changes one thing, so that the answer has a single cause: first separate parties, then
// a shared one, then separate parties again but with the other unit as mount.
TEST_F(UnitCombatTest, PartiesDecideWhoMayBeAttacked)
{
    CUnit* pUnit = Duelist(2000, 64);
    CUnit* pOther = Duelist(2500, 192);
    auto* pSignpost = Make<CStoreable>("Signpost");
    pUnit->GetPartyNums().AddSorted(3);
    pOther->GetPartyNums().AddSorted(4);
    EXPECT_TRUE(pUnit->CanAttack(pOther));
    EXPECT_TRUE(pUnit->CanAttack(pSignpost));
    pOther->GetPartyNums().AddSorted(3);
    EXPECT_FALSE(pUnit->CanAttack(pOther)) << "a shared party";
    // An arbitrary turn number that is easy to recognise. Finding it again in the unit shows that
    // the contact took the session's current turn, although the two may not fight.
    GetSession().m_nGameTurn = 77;
    pUnit->NoteCombatContact(pOther);
    EXPECT_EQ(pUnit->GetLastContactTurn(), 77) << "contact between friends is noted";
    // The shared party is taken away again before the mount is set. Otherwise the friendship would
    // already refuse the attack and the mount check would prove nothing.
    pOther->GetPartyNums().RemoveSorted(3);
    pUnit->SetMount(pOther);
    EXPECT_FALSE(pUnit->CanAttack(pOther)) << "never the own mount";
    pUnit->SetMount(nullptr);
}

// A run is turned into one string, so that two fights can be compared turn by turn and not just by
// their result.
TEST_F(UnitCombatTest, DuelReplayedFromTheSameSeedEndsTheSame)
{
    StartBladeHitRules();
    const auto fnDuel = [this](uint32_t nSeed) {
        // Set before the units are made, so that whatever they draw from the generator while being
        // placed and armed is replayed as well.
        s_nGameRandomSeed = static_cast<int32_t>(nSeed);
        GetCombatCounts() = SCombatCounts();
        // With -1 the rules name no variant of their own and the choice falls to the shared
        // generator. A fixed variant would let fights from different seeds come out alike.
        m_rules.m_nVariant = -1;
        CUnit* pAttacker = Duelist(2000, 64);
        CUnit* pDefender = Duelist(2150, 192);
        RunUntil({pAttacker, pDefender}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; });
        Act(*pAttacker, ACTION_ATTACK_TARGET, pDefender, 0);
        Act(*pDefender, ACTION_ATTACK_TARGET, pAttacker, 0);
        std::string strLog;
        // The condition also writes the log: each time it is asked it adds an entry, then tells
        // whether one of the two has died. The entry for the deadly turn is therefore in the
        // string.
        RunUntil({pAttacker, pDefender}, [&] {
            // An entry holds both hit points, a space, both animation indices and a semicolon, for
            // example "100/70 118/20;". The search for a winner below depends on these separators.
            strLog += std::to_string(pAttacker->GetHitPoints()) + "/" + std::to_string(pDefender->GetHitPoints()) + " " +
                      std::to_string(pAttacker->GetAnimIndex()) + "/" + std::to_string(pDefender->GetAnimIndex()) + ";";
            return !pAttacker->IsAlive(nullptr, 0) || !pDefender->IsAlive(nullptr, 0);
        });
        // The generator's last state is added too, so a run that drew more or fewer numbers
        // without a visible effect still compares as different.
        strLog += " seed " + std::to_string(s_nGameRandomSeed);
        for (CUnit* pUnit : {pAttacker, pDefender}) {
            // A unit that has already left the level is passed over. The others must go, as the
            // next run puts its duelists on the same spots.
            if (pUnit->GetLevel())
                pUnit->RemoveFromLevel(1);
        }
        return strLog;
    };
    const std::string strFirst = fnDuel(12345);
    // Hit points of the defender stand before a space, those of the attacker after a semicolon. So
    // "/0 " means a dead defender and ";0/" a dead attacker, and an animation index of 0 matches
    // neither.
    EXPECT_TRUE(strFirst.find("/0 ") != std::string::npos || strFirst.find(";0/") != std::string::npos)
        << "someone won";
    EXPECT_EQ(fnDuel(12345), strFirst);
    EXPECT_NE(fnDuel(999), strFirst) << "the reactions' variants come from the shared generator";
}

// A swing is written out halfway and read into a second unit. The frame and the next marker must
// come back together: without the marker the loaded swing would play on with no blow to come.
TEST_F(UnitCombatTest, SwingStoredBeforeItsBlowKeepsTheBlowToCome)
{
    CUnit* pAttacker = Duelist(2000, 64);
    CUnit* pDefender = Duelist(2150, 192);
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; }));
    Act(*pAttacker, ACTION_ATTACK_TARGET, pDefender, 0);
    // Both conditions are needed. A unit can be in the swing state with its markers already behind
    // it, and such a moment would have no pending blow to store.
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] {
        return pAttacker->GetActionState() == ACTION_STATE_SWING && pAttacker->GetNextMarkerFrame() != CUnit::NO_MARKER;
    }));

    CArchiveBytes bytes;
    // Writing and reading set the same version, since the version decides which fields are in the
    // stream.
    bytes.Write([&](CSArchive& archive) {
        archive.SetVersion(UNIT_VERSION_ANIMATION_MOVEMENT);
        archive.WriteObjectRef(pAttacker);
    });
    CSObject* pObject = nullptr;
    bytes.Read([&](CSArchive& archive) {
        archive.SetVersion(UNIT_VERSION_ANIMATION_MOVEMENT);
        archive.ReadObjectRef(pObject, CUnit::CLASS_ID);
        EXPECT_TRUE(archive.IsOk());
    });
    auto* pLoaded = dynamic_cast<CUnit*>(pObject);
    // The cast gives null both for a failed read and for an object of another type, so this one
    // check covers the two cases before the unit is used.
    ASSERT_NE(pLoaded, nullptr);
    // The loaded unit did not come from the fixture's own helpers, so it is entered by hand in the
    // list of made objects.
    m_arrMade.push_back(pLoaded);
    EXPECT_EQ(pLoaded->GetNextMarkerFrame(), pAttacker->GetNextMarkerFrame());
    EXPECT_EQ(pLoaded->GetAnimFrame(), pAttacker->GetAnimFrame());
    ReleaseReadLevel(*pLoaded);
}

// The refusal is followed in stages: the combination appears, the rules are asked, the rest is
// dropped while the unit is still in the swing state, and then the engagement takes over again.
TEST_F(UnitCombatTest, RefusedCombinationBlendsBackAndTheEngagementGoesOn)
{
    m_rules.m_bContinue = 0;
    m_rules.m_nReaction = 0;
    CUnit* pAttacker = Duelist(2000, 64);
    CUnit* pDefender = Duelist(2150, 192);
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; }));
    Act(*pAttacker, ACTION_ATTACK_TARGET, pDefender, 0);
    // The length of 3 has to be seen first. It reads 0 both before the attack and after the
    // refusal, so the later check for 0 would otherwise prove nothing.
    ASSERT_TRUE(RunUntil({pAttacker}, [&] { return pAttacker->GetComboLength() == 3; }));
    // This stops in the turn of the refusal itself. The checks that follow describe that moment,
    // with the combination gone and the blend just begun, and would not hold some turns later.
    ASSERT_TRUE(RunUntil({pAttacker}, [&] { return !m_rules.m_arrComboAsked.empty(); }));
    EXPECT_EQ(pAttacker->GetComboLength(), 0) << "the rest of the combination is dropped";
    EXPECT_EQ(pAttacker->GetActionState(), ACTION_STATE_SWING) << "while it blends back";
    EXPECT_LT(pAttacker->GetAnimFrom(), 0) << "a blend";
    ASSERT_TRUE(RunUntil({pAttacker}, [&] { return pAttacker->GetActionState() != ACTION_STATE_SWING; }));
    EXPECT_EQ(pAttacker->GetActionState(), ACTION_STATE_MELEE);
    EXPECT_EQ(pAttacker->GetLastAttackType(), 1);
    // A list with one entry shows that dropping two swings does not report the attack a second
    // time.
    EXPECT_EQ(m_rules.m_arrEnded, std::vector<int>{11}) << "the attack is reported once, with its landed blow";
    EXPECT_EQ(GetCombatCounts().m_nBlowsLanded, 1);
}

TEST_F(UnitCombatTest, AHerosRefusedCombinationWaitsForTheNextClickFirst)
{
    m_rules.m_bContinue = 0;
    m_rules.m_nReaction = 0;
    // The hero asks again every turn of its wait; any other unit blends back at once.
    const struct {
        // The template of the attacker and how often the rules are expected to be asked before the
        // swing ends.
        const char* szName;
        size_t nAsked;
    } cases[] = {{"BladeHero", 1 + COMBO_WAIT_TURNS}, {"Duelist", 1}};
    // The pairs fight in rows 1000 apart, at y 1000 and then 2000, far out of each other's reach.
    int32_t y = 1000;
    for (const auto& c : cases) {
        CUnit* pAttacker = Place(c.szName, 2000, y, 64);
        Arm(pAttacker, "Blade");
        Act(*pAttacker, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
        CUnit* pDefender = Place("Duelist", 2150, y, 192);
        y += 1000;
        ASSERT_TRUE(RunUntil({pAttacker}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; }));
        // The list of questions belongs to the rules object and grows over both cases, so it is
        // emptied before the attack is given.
        m_rules.m_arrComboAsked.clear();
        Act(*pAttacker, ACTION_ATTACK_TARGET, pDefender, 0);
        // This wait must come before the one for the melee state. An attack order puts the unit
        // into melee at once, so the second wait alone would be over before the first swing.
        ASSERT_TRUE(RunUntil({pAttacker}, [&] { return pAttacker->GetComboLength() == 3; })) << c.szName;
        ASSERT_TRUE(RunUntil({pAttacker}, [&] { return pAttacker->GetActionState() == ACTION_STATE_MELEE; }))
            << c.szName;
        EXPECT_EQ(m_rules.m_arrComboAsked.size(), c.nAsked) << c.szName;
        pAttacker->RemoveFromLevel(1);
        pDefender->RemoveFromLevel(1);
    }
}

// A paralysed unit keeps its place in the fight but does nothing there. The test sees this by
// turning it away and giving it a turn, then hits it and follows the reaction to its end.
TEST_F(UnitCombatTest, ParalysisHoldsTheEngagementAndAHitWakesTheUnit)
{
    // With no attack to choose, turning toward the target is what the engagement would do next,
    // and that is what the paralysis has to stop.
    m_rules.m_nAttack = 0;
    CUnit* pUnit = Duelist(2000, 64);
    CUnit* pFoe = Duelist(2150, 192);
    ASSERT_TRUE(RunUntil({pUnit, pFoe}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    Act(*pUnit, ACTION_ATTACK_TARGET, pFoe, 0);
    pUnit->SetParalysis(10);
    const uint8_t nYaw = pUnit->GetYaw();
    // A full circle has 256 steps, so 128 is half a turn. The cast wraps the sum: 64 becomes 192,
    // and 200 would become 72.
    const uint8_t anAway[3] = {static_cast<uint8_t>(nYaw + 128), 0, 0};
    // The position stays and the yaw alone changes. The target is now behind the unit, so an
    // engagement that still turned would show in the very next turn.
    pUnit->SetPosition(pUnit->GetPosition(), anAway);
    pUnit->UpdateTurn();
    EXPECT_EQ(pUnit->GetYaw(), anAway[0]) << "a paralysed unit does not turn toward its target";
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_MELEE);

    // The reaction starts although the unit was paralysed a line earlier, and it clears the flag
    // on its way. The unit goes into the melee kind of reaction because it was engaged.
    EXPECT_TRUE(pUnit->StartHitReaction(nullptr, pFoe, 1));
    EXPECT_EQ(pUnit->GetUnitFlags() & UNIT_PARALYSED, 0u) << "the hit woke it";
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_MELEE_REACTION);
    EXPECT_TRUE(pUnit->IsInHitReaction());
    // A unit that is not a hero finishes its reaction before a new action.
    Act(*pUnit, ACTION_DRAW_OR_SHEATHE, nullptr, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_MELEE_REACTION);
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return !pUnit->IsInHitReaction(); }));
    EXPECT_EQ(pUnit->GetAttackType(), 0);
}

// The draw order and the sheathe order are one action told apart by its last value, 1 to draw and
// 0 to sheathe. Repeating the value that already holds must not start the animation again.
TEST_F(UnitCombatTest, DrawingTwiceChangesNothingAndSheathingEndsTheStance)
{
    CUnit* pUnit = Duelist(2000, 64);
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    Act(*pUnit, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE) << "already drawn";
    Act(*pUnit, ACTION_DRAW_OR_SHEATHE, nullptr, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_SHEATHING);
    // The flag covers the whole span between the two animations: it is set when the draw starts
    // and cleared when the sheathing is over, not when it begins.
    EXPECT_NE(pUnit->GetUnitFlags() & UNIT_WEAPONS_DRAWN, 0u) << "armed until the sheathing ends";
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    EXPECT_EQ(pUnit->GetUnitFlags() & UNIT_WEAPONS_DRAWN, 0u);
    EXPECT_EQ(pUnit->GetCombatStance(), -1);
    // Placed but not armed, unlike the units made by the Duelist helper, so the draw finds no
    // weapon and the flag stays clear.
    CUnit* pUnarmed = Place("Duelist", 3000, 2000, 0);
    Act(*pUnarmed, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
    EXPECT_EQ(pUnarmed->GetUnitFlags() & UNIT_WEAPONS_DRAWN, 0u) << "nothing to draw";
}

// Two templates die in the same way and differ in what happens afterwards: the duelist's body
// stays linked to its level, the ghost is taken out once the animation is done.
TEST_F(UnitCombatTest, DeadUnitsPlayADeathAnimationAndTheirBodiesStayOrGo)
{
    for (const char* szName : {"Duelist", "Ghost"}) {
        CUnit* pKiller = Duelist(1000, 64);
        CUnit* pVictim = Place(szName, 1100, 2000, 192);
        // Gives the victim a fight to lose, otherwise the later check for no target would hold
        // from the start.
        pVictim->SetCombatTarget(pKiller);
        // The damage equals the full hit points, so a single hit kills and no stagger comes in
        // between.
        EXPECT_EQ(pVictim->OnHit(nullptr, pKiller, 0, DUELIST_HIT_POINTS, 0, 1, 0), 1);
        EXPECT_FALSE(pVictim->IsAlive(nullptr, 0));
        EXPECT_TRUE(pVictim->HasFlag(OBJECT_FLAG_LINKED)) << szName << " plays its death first";
        EXPECT_TRUE(pVictim->HasFlag(UNIT_FLAG_REACTION_ANIM));
        EXPECT_GE(pVictim->GetAnimIndex(), 20);
        EXPECT_LE(pVictim->GetAnimIndex(), 24);
        EXPECT_EQ(pVictim->GetCombatTarget(), nullptr) << "death ends the fight";
        // The flag marks the death animation as playing. Whether the body stays is decided at its
        // end, so the linked flag means something different before and after this wait.
        ASSERT_TRUE(RunUntil({pVictim}, [&] { return !pVictim->HasFlag(UNIT_FLAG_REACTION_ANIM); }));
        const bool bRemoves = std::string(szName) == "Ghost";
        EXPECT_EQ(!pVictim->HasFlag(OBJECT_FLAG_LINKED), bRemoves) << szName;
        pKiller->RemoveFromLevel(1);
        pVictim->RemoveFromLevel(1);
    }
}

// Three parts: the action code and flag behind a command type, the reach an order gives against a
// target, and whether a command is offered to a unit at all.
TEST_F(UnitCombatTest, CommandBarAttackReachAndOffers)
{
    const struct {
        int nType;
        int nCode, bFlag;
    } codes[] = {{50, 24, 0}, {48, 22, 0}, {65, 39, 0}, {66, 25, 1}, {67, 28, 1}, {68, -1, 0}};
    for (const auto& c : codes) {
        // Starts at a value no row expects, so a call that left the flag untouched would fail. The
        // type with no code, -1, still has to write 0.
        int bFlag = -1;
        EXPECT_EQ(GetCommandActionCode(c.nType, bFlag), c.nCode) << c.nType;
        EXPECT_EQ(bFlag, c.bFlag) << c.nType;
    }

    CUnit* pUnit = Duelist(2000, 64);
    CUnit* pFoe = Duelist(2500, 192);
    // The checks that follow take away one condition at a time: an order that is no attack, a
    // target in the same party, a sheathed weapon. Each gives a reach of 0.
    EXPECT_EQ(pUnit->GetOrderValue(27, 0, pFoe), ORDER_REACH) << "a blade that strikes directly";
    EXPECT_EQ(pUnit->GetOrderValue(31, 0, pFoe), 0) << "not an attack order";
    pFoe->GetPartyNums().AddSorted(5);
    pUnit->GetPartyNums().AddSorted(5);
    EXPECT_EQ(pUnit->GetOrderValue(28, 0, pFoe), 0) << "a friend";
    // The party is left before the weapon is put away, so that the 0 for the sheathed unit cannot
    // come from the friendship.
    pUnit->GetPartyNums().RemoveSorted(5);
    pUnit->SetWeaponsDrawnFlag(false);
    EXPECT_EQ(pUnit->GetOrderValue(29, 0, pFoe), 0) << "sheathed";

    int bDisabled = 0, bRefused = 0, bActive = 0;
    int32_t nValue = 0;
    EXPECT_EQ(pUnit->CheckOrderTarget(33, bDisabled, bRefused, bActive, nValue), 1);
    EXPECT_EQ(bDisabled, 0);
    CUnit* pUnarmed = Place("Duelist", 3000, 2000, 0);
    // The result and the flag say different things. The command is still offered, which gives 1,
    // but it is marked as disabled because the unit has no weapon.
    EXPECT_EQ(pUnarmed->CheckOrderTarget(33, bDisabled, bRefused, bActive, nValue), 1);
    EXPECT_EQ(bDisabled, 1) << "no weapon in either hand";
    EXPECT_EQ(pUnarmed->CheckOrderTarget(35, bDisabled, bRefused, bActive, nValue), 0) << "riding only";
    EXPECT_EQ(pUnarmed->CheckOrderTarget(36, bDisabled, bRefused, bActive, nValue), 1);
}

// The charge hits whoever its sweep passes, not just the chosen target, and counts each unit once
// however long the sweep stays over it.
TEST_F(UnitCombatTest, ChargeStrikesEveryUnitItSweepsOnce)
{
    StartBladeHitRules();
    m_rules.m_nAttack = 7;
    m_rules.m_nReaction = 0;
    CUnit* pAttacker = Duelist(2000, 64);
    // The draw is finished before the other two are placed, so they stand in their exact spots
    // when the charge begins.
    ASSERT_TRUE(RunUntil({pAttacker}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; }));
    // One unit straight ahead, one to the attacker's left: the sweep meets the first at its start and
    // the second three quarters of the way round.
    CUnit* pAhead = Place("Duelist", 2120, 2000, 192);
    CUnit* pLeft = Place("Duelist", 2000, 2100, 128);
    Act(*pAttacker, ACTION_ATTACK_TARGET, pAhead, 0);
    // The last attack type is set when an attack is over, so by then the sweep has gone its full
    // way round and a second blow on either unit would be in the count.
    ASSERT_TRUE(RunUntil({pAttacker}, [&] { return pAttacker->GetLastAttackType() == 7; }));
    // One blow for each unit. The two hit point checks below rule out that one of them took both.
    EXPECT_EQ(GetCombatCounts().m_nBlowsLanded, 2);
    EXPECT_EQ(pAhead->GetHitPoints(), DUELIST_HIT_POINTS - BLADE_DAMAGE);
    EXPECT_EQ(pLeft->GetHitPoints(), DUELIST_HIT_POINTS - BLADE_DAMAGE);
}

// One call has two effects, chosen by the unit's state: an idle unit staggers even without an
// amount, a reacting one needs an amount and takes it as a hit.
TEST_F(UnitCombatTest, KnockBackStaggersAnIdleUnitAndHitsAReactingOne)
{
    // The unit starts with yaw 0, looking toward +y, while the pusher stands on its +x side. The
    // turn to 64 is therefore the work of the push.
    CUnit* pUnit = Duelist(2000, 0);
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    CUnit* pPusher = Place("Duelist", 2200, 2000, 192);
    ASSERT_TRUE(pUnit->KnockBack(pPusher, 0, 0, 0, 0));
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_REACTION);
    EXPECT_EQ(pUnit->GetAnimIndex(), 128);
    EXPECT_EQ(pUnit->GetYaw(), 64) << "the unit faces the push";

    EXPECT_FALSE(pUnit->KnockBack(pPusher, 0, 0, 0, 0)) << "a reacting unit takes no push without an amount";
    pUnit->KnockBack(pPusher, 10, 0, 0, 0);
    // Exactly 10 points are missing in all, so the first push, which had no amount, cost nothing.
    EXPECT_EQ(pUnit->GetHitPoints(), DUELIST_HIT_POINTS - 10) << "a reacting unit takes the push as a hit";
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
}

// The shove is tried when the rules refuse it, when it succeeds, from too far away, while
// sneaking, and when another action breaks it off. The unit has to be idle again before each new
// try.
TEST_F(UnitCombatTest, ShovePushesAtItsMarkerWhenTheRulesAllowIt)
{
    CUnit* pUnit = Duelist(2000, 64);
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    // Without game rules the shove reaches only as far as the two bodies.
    CUnit* pFoe = Place("Duelist", 2025, 2000, 192);
    // Names the one action code the rules turn down. The same 38 comes back in the list of special
    // codes once the shove is allowed, and -1 below refuses nothing.
    m_rules.m_nRefusedAction = 38;
    // The target is 25 away, inside the 16 + 16 = 32 that the two bodies span, so distance is no
    // reason for the shove not to start.
    Act(*pUnit, ACTION_SHOVE, pFoe, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE) << "the rules refuse the shove";

    m_rules.m_nRefusedAction = -1;
    Act(*pUnit, ACTION_SHOVE, pFoe, 0);
    ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_SHOVE);
    EXPECT_EQ(pUnit->GetAnimIndex(), 177);
    EXPECT_EQ(pUnit->GetCombatTarget(), pFoe);
    // The push happens at the marker in the middle of the animation. Waiting for the end makes
    // sure that a second push would be in the list as well.
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    EXPECT_EQ(m_rules.m_arrSpecialCodes, std::vector<int>{38}) << "one push, at the shove's marker";
    EXPECT_EQ(pUnit->GetCombatTarget(), nullptr);

    CUnit* pFar = Place("Duelist", 2600, 2000, 192);
    Act(*pUnit, ACTION_SHOVE, pFar, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE) << "out of shove reach";

    pUnit->SetUnitFlags(pUnit->GetUnitFlags() | UNIT_SNEAKING);
    Act(*pUnit, ACTION_SHOVE, pFoe, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE) << "the duelist's table has no sneaking shove";
    // Cleared again so that the next shove can start at all.
    pUnit->SetUnitFlags(pUnit->GetUnitFlags() & ~UNIT_SNEAKING);

    // Another action cuts a shove short: the target is let go and the new action starts.
    Act(*pUnit, ACTION_SHOVE, pFoe, 0);
    ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_SHOVE);
    Act(*pUnit, ACTION_DRAW_OR_SHEATHE, nullptr, 0);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_SHEATHING);
    // The target is let go at the moment of the change, without the shove having run to its end.
    EXPECT_EQ(pUnit->GetCombatTarget(), nullptr);
}

// The unit has its weapon under key 8 and nothing drawn in its hands. The last value of the attack
// order, 1, asks for that weapon, so the usual need for a drawn weapon must not stop the attack.
TEST_F(UnitCombatTest, AKey8AttackStrikesWithTheThirdWeaponWhenTheRulesAllowIt)
{
    CUnit* pUnit = Place("Duelist", 2000, 2000, 64);
    CUnit* pFoe = Place("Duelist", 2150, 2000, 192);
    m_rules.m_nRefusedAction = RULES_ACTION_THIRD_WEAPON_ATTACK;
    Arm(pUnit, "Blade", 8);
    Act(*pUnit, ACTION_ATTACK_TARGET, pFoe, 1);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE) << "the rules refuse";

    m_rules.m_nRefusedAction = -1;
    Act(*pUnit, ACTION_ATTACK_TARGET, pFoe, 1);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_MELEE) << "no drawn hand weapon needed";
    // The flag tells the rest of the fight which weapon is striking. It has to be set with the
    // engagement, as the end of a swing treats such an attack differently.
    EXPECT_NE(pUnit->GetUnitFlags() & UNIT_KEY8_ATTACK, 0u);
    EXPECT_EQ(pUnit->GetCombatTarget(), pFoe);

    // Gets the same order with the same target and with the rules allowing it, so the missing
    // weapon is what keeps it idle.
    CUnit* pUnarmed = Place("Duelist", 2000, 2600, 64);
    Act(*pUnarmed, ACTION_ATTACK_TARGET, pFoe, 1);
    EXPECT_EQ(pUnarmed->GetActionState(), ACTION_STATE_IDLE) << "no weapon under key 8";
}

// The side argument is 1 for the right and -1 for the left. A target must lie on that side of the
// rider's facing, and far enough from straight ahead.
TEST_F(UnitCombatTest, RiderFindsWhatItReachesOnEachSideOnly)
{
    CUnit* pHorse = Place("Horse", 2000, 2400, 0);
    CUnit* pRider = Place("Knight", 2000, 2400, 0);
    ASSERT_EQ(pRider->MountAtOnce(pHorse), 1);
    CWeapon* pBlade = Arm(pRider, "Blade");
    // Facing +y: +x is the right side, -x the left; the third stands 8 steps right of straight ahead.
    CUnit* pRight = Place("Duelist", 2180, 2400, 0);
    CUnit* pLeft = Place("Duelist", 1820, 2400, 0);
    EXPECT_EQ(pRider->FindTargetInReach(pBlade, 1), pRight);
    EXPECT_EQ(pRider->FindTargetInReach(pBlade, -1), pLeft);
    // The two side targets leave first. Otherwise the searches below would find them and say
    // nothing about the third unit.
    pRight->RemoveFromLevel(1);
    pLeft->RemoveFromLevel(1);
    // It stands 35 to the side and 175 ahead, about 178 away, much like the 180 of the other two.
    // What rules it out is thus the angle, some 11 degrees or 8 of 256 steps, and not the
    // distance.
    Place("Duelist", 2035, 2575, 0);
    EXPECT_EQ(pRider->FindTargetInReach(pBlade, 1), nullptr) << "too near the facing for a side strike";
    EXPECT_EQ(pRider->FindTargetInReach(pBlade, -1), nullptr);
}

// Taking a stance asks the rules and may be answered by another request from inside that answer.
// Checking a stance action only tests the code's range and the refusal.
TEST_F(UnitCombatTest, StancesAreTakenThroughTheRulesAndCheckedByCode)
{
    CUnit* pUnit = Duelist(2000, 64);
    EXPECT_EQ(pUnit->SetCombatStance(40), 0);
    EXPECT_TRUE(m_rules.m_arrStances.empty()) << "codes from 40 on are never asked for";
    EXPECT_EQ(pUnit->GetCombatStance(), -1);

    EXPECT_EQ(pUnit->SetCombatStanceEx(22, 1), 1);
    // One entry, although the answer itself requests the stance again. A request passed on from
    // there would be listed a second time, and the two could call each other without end.
    EXPECT_EQ(m_rules.m_arrStances, std::vector<int>{22}) << "the request from within the answer is not asked again";
    EXPECT_EQ(pUnit->GetCombatStance(), 22);
    EXPECT_NE(pUnit->GetUnitFlags() & UNIT_STANCE_VARIANT, 0u);

    // The first four rows walk the edges of the range: 21 is below it, 22 and 39 are its ends, 40
    // is above. The last row takes a code inside the range and lets the rules refuse it.
    const struct {
        int nCode;
        int nRefused;
        int nAnswer;
    } checks[] = {{21, -1, 0}, {22, -1, 1}, {39, -1, 1}, {40, -1, 0}, {30, 30, 0}};
    for (const auto& c : checks) {
        m_rules.m_nRefusedAction = c.nRefused;
        EXPECT_EQ(pUnit->CheckStanceAction(c.nCode, 0, nullptr), c.nAnswer) << c.nCode;
    }
    // Taking back the stance has to reset two things, the code to -1 and the variant flag that was
    // set along with it.
    pUnit->ClearStance22();
    EXPECT_EQ(pUnit->GetCombatStance(), -1);
    EXPECT_EQ(pUnit->GetUnitFlags() & UNIT_STANCE_VARIANT, 0u);
}

// How a fight on foot goes on after a swing: a key-8 swing ends it; a unit whose facing is locked stands
// and is told to turn back to it (its script carries the two orders out); any other fights on.
TEST_F(UnitCombatTest, AfterTheSwingAKey8AttackEndsAndALockedFacingTurnsBack)
{
    // Which weapon strikes, whether the facing is locked, the state after the swing and how many
    // orders the script carries out for it.
    const struct {
        bool bKey8;
        bool bLocked;
        int8_t nStateAfter;
        int64_t nOrders;
    } cases[] = {{true, false, ACTION_STATE_IDLE, 0}, {false, true, ACTION_STATE_IDLE, 2}, {false, false, ACTION_STATE_MELEE, 0}};
    for (const auto& c : cases) {
        // The rules refuse to go on, so the first swing is the last and the choice of what follows
        // comes right after it.
        m_rules.m_bContinue = 0;
        CUnit* pUnit = c.bKey8 ? Place("Duelist", 2000, 2000, 64) : Duelist(2000, 64);
        CUnit* pFoe = Place("Duelist", 2120, 2000, 192);
        if (c.bKey8)
            Arm(pUnit, "Blade", 8);
        Act(*pUnit, ACTION_ATTACK_TARGET, pFoe, c.bKey8 ? 1 : 0);
        ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_SWING; })) << c.bKey8;
        // Locked only once the swing runs, so that the lock plays no part in how the fight begins.
        if (c.bLocked)
            pUnit->LockFacing(true, 32);
        // The count runs on over the whole test. It is taken just before the swing ends, and the
        // difference belongs to this case alone.
        const int64_t nOrders = GetExecutedOrderCount();
        ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() != ACTION_STATE_SWING; }));
        EXPECT_EQ(pUnit->GetActionState(), c.nStateAfter) << c.bKey8 << c.bLocked;
        EXPECT_EQ(GetExecutedOrderCount() - nOrders, c.nOrders) << c.bKey8 << c.bLocked;
        if (c.bKey8) {
            EXPECT_EQ(pUnit->GetCombatTarget(), nullptr);
            // The flag must go with the target, or the next attack with a hand weapon would still
            // count as one with key 8.
            EXPECT_EQ(pUnit->GetUnitFlags() & UNIT_KEY8_ATTACK, 0u);
        }
        pUnit->RemoveFromLevel(1);
        pFoe->RemoveFromLevel(1);
    }
}

// A forward step asked while the swing's lunge still carries the unit is dropped and shortens the lunge
// once; the swing goes on.
TEST_F(UnitCombatTest, AForwardStepDuringALungeIsDroppedAndShortensItOnce)
{
    // The foe is 190 away. Blade and bodies span 101 + 32 = 133, so the swing needs its lunge of
    // up to 96 to arrive, and that movement is what the step is meant to meet.
    CUnit* pUnit = Duelist(2000, 64);
    CUnit* pFoe = Place("Duelist", 2190, 2000, 192);
    Act(*pUnit, ACTION_ATTACK_TARGET, pFoe, 0);
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_SWING; }));
    // Rules out that the swing sets the flag by itself, so that finding it later can be put down
    // to the step.
    ASSERT_EQ(pUnit->GetUnitFlags() & UNIT_LUNGE_SHORTENED, 0u);
    // The call is filled in place as the unit's current action and then carried out directly,
    // which puts the request into the middle of the swing.
    CScriptCall& step = pUnit->GetAction();
    step.m_nKind = ACTION_SIDE_STEP;
    step.SetWord(1, 0);
    pUnit->ExecuteQueuedCommands(1);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_SWING);
    EXPECT_NE(pUnit->GetUnitFlags() & UNIT_LUNGE_SHORTENED, 0u);
    EXPECT_FALSE(pUnit->HasActions()) << "the step is dropped";
}

// Duelists armed with weapons whose hits fly: a crossbow of its own bolts and a sling without any.
class UnitCommandBarReachTest : public CCombatRulesTest {
protected:
    // Two clearly different distances, so that the answer to an order shows which of the two words
    // it was read from.
    static constexpr int32_t CROSSBOW_REACH = 120;
    static constexpr int32_t CROSSBOW_SHOT_REACH = 900;
    void AddTestTemplates(CParFileWriter& writer, int nGroup) override
    {
        // The bolt is looked up by name among the templates written before, so it has to be in the
        // file already when this line runs.
        AddObjectTemplate(writer, nGroup, "Crossbow", CLASS_ID_WEAPON, "Bow.vdf",
                          {{PARAMS_WORD_WEAPON_MISSILE, EarlierTemplateId(writer, nGroup, "Bolt")},
                           {PARAMS_WORD_WEAPON_REACH, CROSSBOW_REACH}, {59, CROSSBOW_SHOT_REACH}});
        // Has the same two reach values as the crossbow but names no missile. Its 0 in the test
        // can therefore come only from the missing bolt.
        AddObjectTemplate(writer, nGroup, "Sling", CLASS_ID_WEAPON, "Bow.vdf",
                          {{PARAMS_WORD_WEAPON_REACH, CROSSBOW_REACH}, {59, CROSSBOW_SHOT_REACH}});
    }
};

// An attack or shot order reaches as far as the weapon says when its hits fly; a weapon that strikes
// directly takes the rules' reach of an order, and one with no hits at all gives no order.
TEST_F(UnitCommandBarReachTest, AnOrdersReachComesFromTheWeaponOnlyWhenItsHitsFly)
{
    // For the crossbow, order 30 gives the attack reach of 120 and order 114 the shot reach of
    // 900. The blade gives the rules' reach for both kinds, the sling 0 for both.
    const struct {
        const char* szWeapon;
        int nType;
        int32_t nReach;
    } cases[] = {
        {"Blade", 27, ORDER_REACH},    {"Blade", 113, ORDER_REACH},           {"Crossbow", 30, CROSSBOW_REACH},
        {"Crossbow", 114, CROSSBOW_SHOT_REACH}, {"Sling", 27, 0},              {"Sling", 113, 0},
    };
    CUnit* pFoe = Duelist(2500, 192);
    for (const auto& c : cases) {
        CUnit* pUnit = Place("Duelist", 2000, 2000, 64);
        Arm(pUnit, c.szWeapon);
        // Sets the flag without playing the draw, as a sheathed unit would get 0 for its orders
        // whatever its weapon.
        pUnit->SetWeaponsDrawnFlag(true);
        EXPECT_EQ(pUnit->GetOrderValue(c.nType, 0, pFoe), c.nReach) << c.szWeapon << " " << c.nType;
        pUnit->RemoveFromLevel(1);
    }
}

// A duelist whose table also holds the side steps (18 to the left, 19 to the right).
class UnitCombatSideStepTest : public CCombatRulesTest {
protected:
    void AddTestTemplates(CParFileWriter& writer, int nGroup) override
    {
        // Starts from the demo table and adds two lists, so the stepper fights like the other
        // duelists and differs only in having side steps.
        CAnimationLists lists = DemoCombatAnimations();
        lists[ANIM_STEP_LEFT] = {-3, 230, 240};
        lists[ANIM_STEP_RIGHT] = {-3, 250, 260};
        // The table goes in before the unit's template, because the template refers to it by the
        // id returned here.
        const auto nTable = static_cast<int32_t>(AddAnimationTable(writer, nGroup, "StepperAnimations", lists));
        AddObjectTemplate(writer, nGroup, "Stepper", CLASS_ID_UNIT, "Duelist.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, DUELIST_HIT_POINTS}, {18, 16}, {56, 64}, {57, 80}, {58, 100},
                           {59, 60}, {60, 80}, {61, 60}, {62, 60}, {UNIT_WORD_ANIMATION_PARAMS, nTable}});
    }
};

// A defence that steps (type 22, the step back) steps to the side its animations allow that lies away
// from the nearest bystander.
TEST_F(UnitCombatSideStepTest, ADefendingStepGoesToTheSideAwayFromTheCrowd)
{
    m_rules.m_nDefence = 22;
    CUnit* pAttacker = Duelist(2000, 64);
    CUnit* pDefender = Place("Stepper", 2150, 2000, 192);
    Arm(pDefender, "Blade");
    Act(*pDefender, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
    // Standing on the defender's right (direction 0, toward +y): the step goes left.
    Place("Duelist", 2150, 2150, 128);
    // Both have drawn their weapons by then. The defender has to be idle too, or its own draw
    // could still be running when the first blow comes.
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] {
        return pAttacker->GetActionState() == ACTION_STATE_IDLE && pDefender->GetActionState() == ACTION_STATE_IDLE;
    }));
    Act(*pAttacker, ACTION_ATTACK_TARGET, pDefender, 0);
    // A defending step runs in the swing state, so this is the moment the step starts. The
    // animation index then tells which side was chosen.
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return pDefender->GetActionState() == ACTION_STATE_SWING; }));
    EXPECT_EQ(pDefender->GetAnimIndex(), ANIM_STEP_LEFT);
    // Read at the start of the step and compared at its end. The bystander is at y 2150 and the
    // defender began at 2000, so moving away means a smaller y.
    const int32_t y = pDefender->GetPosition().y;
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return pDefender->GetActionState() != ACTION_STATE_SWING; }));
    EXPECT_LT(pDefender->GetPosition().y, y) << "away from the bystander";
}

// An attack that waits when a swing of a combination ends takes over: the rules are not asked to go on,
// and the rest of the combination blends back.
TEST_F(UnitCombatTest, AWaitingAttackEndsTheCombinationAtItsSwing)
{
    m_rules.m_nReaction = 0;
    CUnit* pAttacker = Duelist(2000, 64);
    CUnit* pDefender = Duelist(2150, 192);
    ASSERT_TRUE(RunUntil({pAttacker, pDefender}, [&] { return pAttacker->GetActionState() == ACTION_STATE_IDLE; }));
    Act(*pAttacker, ACTION_ATTACK_TARGET, pDefender, 0);
    // At this point the first swing has begun and its end has not come. The waiting attack must be
    // in the queue before that end, which is where it is looked for.
    ASSERT_TRUE(RunUntil({pAttacker}, [&] { return pAttacker->GetComboLength() == 3; }));
    CScriptCall waiting;
    waiting.m_nKind = ACTION_ATTACK_ON_MOVE;
    // Put straight into the queue instead of being given as an order, so that it waits there and
    // does not act on the swing that is running.
    pAttacker->GetQueuedActions().push_back(waiting);
    ASSERT_TRUE(RunUntil({pAttacker}, [&] { return pAttacker->GetComboLength() == 0; }));
    EXPECT_TRUE(m_rules.m_arrComboAsked.empty()) << "the rules are not asked";
    EXPECT_EQ(pAttacker->GetActionState(), ACTION_STATE_SWING) << "while it blends back";
    EXPECT_LT(pAttacker->GetAnimFrom(), 0) << "a blend";
}

// A duelist whose table also holds the swing of attack type 10 (animation 166), with one marker.
class UnitCombatObjectStrikeTest : public CCombatRulesTest {
protected:
    void AddTestTemplates(CParFileWriter& writer, int nGroup) override
    {
        // The demo table with one list added at index 166. The plain duelist lacks it, so this
        // attack type needs a unit of its own.
        CAnimationLists lists = DemoCombatAnimations();
        lists[166] = {-4, 1800, 1820, 1810};
        const auto nTable = static_cast<int32_t>(AddAnimationTable(writer, nGroup, "PlacerAnimations", lists));
        AddObjectTemplate(writer, nGroup, "Placer", CLASS_ID_UNIT, "Duelist.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, DUELIST_HIT_POINTS}, {18, 16}, {56, 64}, {57, 80}, {58, 100},
                           {59, 60}, {60, 80}, {61, 60}, {62, 60}, {UNIT_WORD_ANIMATION_PARAMS, nTable}});
    }
    // Objects of the named params in the striker's cell.
    int CountObjectsOf(const char* szName)
    {
        int nCount = 0;
        // Looks into a single cell, found by shifting the striker's coordinate 2000 on both axes.
        // The striker has to be placed at exactly that point for the count to mean anything.
        CObjectsListIterator it(*m_level.GetCell(2000 >> OBJECT_CELL_SHIFT, 2000 >> OBJECT_CELL_SHIFT), true);
        for (CStoreable* pObject = it.Next(); pObject; pObject = it.Next())
            nCount += pObject->GetParamsId() == GetUpdateIdByName(szName) ? 1 : 0;
        return nCount;
    }
};

// A strike of attack type 10 leaves the object the rules name (code 24) where the striker stands; an
// object nobody sees that is no missile is not made.
TEST_F(UnitCombatObjectStrikeTest, AType10StrikeLeavesTheObjectTheRulesName)
{
    m_rules.m_nAttack = 10;
    m_rules.m_bContinue = 0;
    m_rules.m_strNearMissObject = "BladeSpark";
    for (const bool bShown : {true, false}) {
        // Emptied for each round, as the wait below ends as soon as the list holds something.
        m_rules.m_arrNearMissKinds.clear();
        CUnit* pUnit = Place("Placer", 2000, 2000, 64);
        Arm(pUnit, "Blade");
        Act(*pUnit, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
        ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_IDLE; }));
        CUnit* pFoe = Place("Duelist", 2120, 2000, 192);
        // The countdown stands for being seen: 30 in the first round, 0 in the second. The foe
        // gets 0 in both, so only the striker's own value differs.
        pUnit->SetShownCountdown(bShown ? 30 : 0);
        pFoe->SetShownCountdown(0);
        // Objects made in an earlier round may still lie in the cell, so the difference is
        // compared and not the count.
        const int nBefore = CountObjectsOf("BladeSpark");
        Act(*pUnit, ACTION_ATTACK_TARGET, pFoe, 0);
        ASSERT_TRUE(RunUntil({pUnit}, [&] { return !m_rules.m_arrNearMissKinds.empty(); })) << bShown;
        // The rules are asked in both rounds. When nobody sees the strike, it is the making of the
        // object that is left out, not the question.
        EXPECT_EQ(m_rules.m_arrNearMissKinds, std::vector<int>{RULES_CODE_STRIKE_OBJECT});
        EXPECT_EQ(CountObjectsOf("BladeSpark") - nBefore, bShown ? 1 : 0) << bShown;
        pUnit->RemoveFromLevel(1);
        pFoe->RemoveFromLevel(1);
    }
}

// Duelists whose meshes give the swings of attack type 1 a position at every frame: each frame carries the
// unit that far forward.
class UnitAttackMoveTest : public CCombatRulesTest {
protected:
    // How far a frame carries the unit, before it is turned by the facing.
    static constexpr int16_t FRAME_STEP = 6;
    void SetUp() override
    {
        CCombatRulesTest::SetUp();
        CMeshParamsStore& store = GetMeshParamsStore();
        // The defaults are built first and the test's positions are merged into them, so they are
        // not lost to a later rebuild.
        store.BuildDefaults();
        // Animations 118 to 121 with 200 frames each. Every frame has the same position, so the
        // test need not know at which frame the swing is looked at.
        for (uint8_t nAnim = 118; nAnim <= 121; ++nAnim) {
            for (int16_t nFrame = 0; nFrame < 200; ++nFrame) {
                CAttackMovePos position;
                position.key0 = nAnim, position.frame = nFrame, position.value1 = FRAME_STEP;
                store.AttackMoves()[0].Merge(position);
            }
        }
    }
    void TearDown() override
    {
        CCombatRulesTest::TearDown();
        // The store is reached through a global function, so the positions merged in SetUp would
        // otherwise still be there for later tests.
        FreeMeshParams();
    }
};

TEST_F(UnitAttackMoveTest, ASwingWhoseMeshGivesItsPositionsCarriesTheUnitByThemFrameByFrame)
{
    CUnit* pUnit = Duelist(2000, 64);
    CUnit* pFoe = Place("Duelist", 2190, 2000, 192);
    Act(*pUnit, ACTION_ATTACK_TARGET, pFoe, 0);
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_SWING; }));
    ASSERT_TRUE(pUnit->IsRootMotionPlaying()) << "the swing's mesh carries it";
    // The frame's position points along +y, which is direction 0. Turned by a yaw near 64 it
    // points along +x, so (0, 6) becomes about (6, 0).
    int32_t dx = 0, dy = FRAME_STEP;
    RotateByDirection(pUnit->GetYaw(), dx, dy);
    // Makes sure that the comparisons along x ask for a real movement and do not pass with a unit
    // that stands still.
    ASSERT_NE(dx, 0);

    // The drawn body stands the frame's position ahead of the unit.
    c_VECTOR look;
    float afAngles[3];
    pUnit->GetLookPlacement(look, afAngles);
    const CSPoint3D at = pUnit->GetPosition();
    const int anAt[3] = {at.x, at.y, at.z};
    const c_VECTOR plain = WorldToEngine(anAt);
    // One world step is 0.15625 in engine space, so a full 6 along x shows as 0.9375. The small
    // tolerance covers float rounding.
    EXPECT_NEAR(look.x - plain.x, float(dx) * 0.15625f, 0.01f);

    // A new frame moves the unit by its position turned by the facing; the same frame again does not.
    const int nFrame = pUnit->GetAnimFrame();
    // The first change of frame only finds a clean start. The distance is measured from there to
    // the next change, which covers one frame's position and none of what came before.
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetAnimFrame() != nFrame; }));
    const CSPoint3D moved = pUnit->GetPosition();
    const int nNextFrame = pUnit->GetAnimFrame();
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetAnimFrame() != nNextFrame; }));
    EXPECT_EQ(pUnit->GetPosition().x - moved.x, dx);
    EXPECT_EQ(pUnit->GetPosition().y - moved.y, dy);
}

// Without positions in its mesh a swing moves the unit by its lunge alone and nothing is drawn ahead.
TEST_F(UnitCombatTest, ASwingWithoutPositionsInItsMeshCarriesNoRootMotion)
{
    // Set up like the case with positions, at the same distance and with the same order. The store
    // was not filled here, so the mesh alone makes the difference.
    CUnit* pUnit = Duelist(2000, 64);
    CUnit* pFoe = Place("Duelist", 2190, 2000, 192);
    Act(*pUnit, ACTION_ATTACK_TARGET, pFoe, 0);
    ASSERT_TRUE(RunUntil({pUnit}, [&] { return pUnit->GetActionState() == ACTION_STATE_SWING; }));
    EXPECT_FALSE(pUnit->IsRootMotionPlaying());
    EXPECT_EQ(pUnit->GetUnitFlags() & UNIT_ROOT_MOTION, 0u);
}
