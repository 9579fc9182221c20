// Casting and spell outcomes: the slot checks, a missile spell along its cast animation, summons at
// free places under the rules' limit, effect spells in an area with hits delayed by distance, what a
// hit leaves (paralysis and sleep effects, trails), the pulses and trails of effects, magic cards in
// slots by school, spell data that names nothing, casts that another action cuts short, and revival
// by the cast point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "CombatTestWorld.h"
#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/Trap.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/Units/SpellParams.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/MeshParamsStore.h"

namespace {

// Rules that allow every slot and answer the numbers the test sets.
class CTestMagicRules : public IMagicRules {
public:
    void FillCardRecord(uint8_t*, uint32_t, int32_t, int32_t, int32_t) override {}
    // The answer is used as an index into one of the spell's template lists, so tests can set it
    // past the end or below 0 to reach the refusal in PickSpellTemplate.
    int PickListEntry(CUnit&, int, int) override { return nPick; }
    int SlotRange(CUnit&, int) override { return 3000; }
    int SlotCost(CUnit&, int) override { return nCost; }
    int SummonCount(CUnit&, int) override { return nSummons; }
    // The limit is the same number as the count of one cast, so a single complete summon fills it
    // and the next cast is refused until a summoned unit is gone.
    int SummonLimit(CUnit&, int) override { return nSummons; }
    void SummonEquipment(CUnit&, int, int32_t (&)[5]) override {}
    void SummonMade(CUnit&, int, CStoreable&) override {}
    int SlotUsable(CUnit&, int) override { return bUsable; }
    int MissileTargetValid(CUnit&, int, CStoreable*) override { return 1; }
    int EffectTargetValid(CUnit&, int, CStoreable*) override { return 1; }
    SSpellArea SpellArea(CUnit&, int) override { return area; }
    // Records the target before the hook runs, so arrHit holds every target the spell was applied
    // to, with or without a hook. The hook receives the target as a CUnit through an unchecked
    // cast, so a test that sets fnApply must aim only at units.
    void ApplySpell(CUnit&, int, CStoreable& target) override
    {
        arrHit.push_back(&target);
        if (fnApply)
            fnApply(static_cast<CUnit&>(target));
    }
    void SpellCast(CUnit&, int, CStoreable*) override { ++nCasts; }
    // Both damage numbers come from the test, and the target is noted so that a test can tell a
    // pulse that asked the rules from a drain, which does not.
    void PulseDamage(const int16_t*, CUnit& target, int32_t (&anOut)[2]) override
    {
        arrPulsed.push_back(&target);
        anOut[0] = anPulse[0];
        anOut[1] = anPulse[1];
    }
    void RidingAnswers(CUnit&, int32_t (&anOut)[5]) override { std::fill(std::begin(anOut), std::end(anOut), 0); }

    int nPick = 0;
    int nCost = 5;
    int nSummons = 2;
    int bUsable = 1;
    SSpellArea area;
    std::vector<CStoreable*> arrHit;
    int nCasts = 0;
    // What the spell does to each target, and the damage of a pulse.
    std::function<void(CUnit&)> fnApply;
    std::vector<CUnit*> arrPulsed;
    int32_t anPulse[2] = {};
};

} // namespace

class UnitMagicTest : public CCombatTestWorld {
protected:
    // Writes a complete parameter set of its own and does not call the base SetUp. The order
    // matters: templates are written first and read in one go, then the level is read, the rules
    // are installed, and last the counters are copied so that tests can compare differences
    // instead of absolute totals.
    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // The units cast and fall with the demo's combat animations.
        const auto nCombat = static_cast<int32_t>(AddCombatAnimationTable(writer, nGroup));
        AddObjectTemplate(writer, nGroup, "Duelist", CLASS_ID_UNIT, "Duelist.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {18, 16}, {UNIT_WORD_ANIMATION_PARAMS, nCombat}});
        AddObjectTemplate(writer, nGroup, "Mage", CLASS_ID_UNIT, "Mage.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 50}, {18, 16}, {UNIT_WORD_ANIMATION_PARAMS, nCombat}});
        // These templates exist only in the writer until ReadParBytes runs, so their ids are
        // looked up there and not among the loaded parameters.
        const auto nArrow = static_cast<int32_t>(GetUpdateIdByNameIn(writer, nGroup, "Arrow"));
        const auto nSpark = static_cast<int32_t>(GetUpdateIdByNameIn(writer, nGroup, "Spark"));
        SSpellCardWords bolt;
        bolt.nTargetMode = SPELL_TARGETED;
        bolt.nSchool = 1;
        bolt.aLists[SPELL_LIST_MISSILES] = {nArrow};
        // Two entries make picks 0 and 1 valid and 2 the first one past the end, which the list
        // pick test relies on.
        bolt.aLists[SPELL_LIST_CAST_VISUALS] = {nSpark, nSpark};
        AddSpellCardTemplate(writer, nGroup, "Bolt", bolt);
        SSpellCardWords summon;
        summon.nKind = SPELL_SUMMON;
        summon.nCastAnimation = 2;
        summon.szSummon = "Mage";
        AddSpellCardTemplate(writer, nGroup, "Summon", summon);
        // The same words are written again with a name that no template here has, so this card
        // differs from Summon only in what it fails to find.
        summon.szSummon = "Nobody";
        AddSpellCardTemplate(writer, nGroup, "SummonNobody", summon);
        SSpellCardWords wave;
        wave.nKind = SPELL_EFFECT;
        // A hit is delayed by one turn for each full 100 units of distance: 99 units give no
        // delay, 250 units give two turns.
        wave.nHitDelay = 100;
        wave.nCastAnimation = 3;
        AddSpellCardTemplate(writer, nGroup, "Wave", wave);
        // A spell whose hits show the spark, and whose trail lays spike traps.
        SSpellCardWords hold;
        hold.nKind = SPELL_EFFECT;
        hold.nCastAnimation = 3;
        hold.aLists[SPELL_LIST_HIT_VISUALS] = {nSpark};
        hold.aLists[SPELL_LIST_MISSILES] = {static_cast<int32_t>(GetUpdateIdByNameIn(writer, nGroup, "SpikeTrap"))};
        AddSpellCardTemplate(writer, nGroup, "Hold", hold);
        // A creature that drains take from (creature bits 2).
        AddObjectTemplate(writer, nGroup, "Beast", CLASS_ID_UNIT, "Duelist.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {PARAMS_WORD_UNIT_EQUIPMENT_MASK, 2},
                           {UNIT_WORD_ANIMATION_PARAMS, nCombat}});
        SSpellCardWords booster;
        booster.nKind = SPELL_BOOSTER;
        booster.nSchool = 2;
        AddSpellCardTemplate(writer, nGroup, "Booster", booster);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        ReadTestLevel();
        SetMagicRules(&m_rules);
        m_counts = GetMagicCounts();
    }
    // The installed rules are a member of this fixture, so the pointer is taken back before the
    // base cleans up and before the member is destroyed; otherwise later code could call through a
    // dangling pointer.
    void TearDown() override
    {
        SetMagicRules(nullptr);
        CCombatTestWorld::TearDown();
    }

    // Finds a template of one group by name, ignoring case, and answers the id the writer gives
    // it, or 0 when no name matches. A misspelt name therefore does not stop the setup but ends up
    // as a 0 in the card's list.
    static uint32_t GetUpdateIdByNameIn(CParFileWriter& writer, int nGroup, const char* szName)
    {
        const auto& arrTemplates = writer.Groups()[nGroup].m_arrTemplates;
        for (int i = 0; i < arrTemplates.GetSize(); ++i) {
            if (arrTemplates[i].GetName().CompareNoCase(szName) == 0)
                return writer.TemplateId(nGroup, i);
        }
        return 0;
    }
    // A caster with 50 magic points and the card in slot 0.
    CUnit* Caster(const char* szCard, int32_t x = 2000, int32_t y = 2000)
    {
        CUnit* pUnit = Place("Mage", x, y, 64);
        pUnit->GetStats().m_anMaxima[STATS_MAX_MAGIC_POINTS] = 50;
        // 50 points and the default cost of 5 leave 45 after one cast, and a cost of 51 is just
        // one more than the caster holds.
        pUnit->SetMagicPoints(50);
        // An ASSERT needs a function returning void, so a card that cannot be added is reported
        // here and the test goes on with the unit.
        EXPECT_EQ(pUnit->AddMagicCard(GetUpdateIdByName(szCard), 0, 0, 0, 0), 1) << szCard;
        return pUnit;
    }
    // Steps the unit's actions until it idles (at most nTurns).
    static void RunUntilIdle(CUnit* pUnit, int nTurns = 100)
    {
        // The state is checked before the count goes down, so a unit that idles early stops at
        // once. One that never idles leaves after nTurns updates without an error, which is why
        // callers that depend on it check the state afterwards.
        while (pUnit->GetActionState() != ACTION_STATE_IDLE && nTurns-- > 0)
            pUnit->UpdateAction();
    }

    CTestMagicRules m_rules;
    SMagicCounts m_counts;
};

// Starts from a slot that passes, then lets each row break a single condition, so a refusal can be
// traced to that condition. Every row sets cost, usability and cooldown again, so nothing carries
// over from the row before. The check and the start must agree on each refusal.
TEST_F(UnitMagicTest, SlotChecksRefuseBadSlotsCostCooldownAndTheRules)
{
    CUnit* pMage = Caster("Bolt");
    EXPECT_EQ(pMage->CanUseMagicSlot(0, true, true), 1);
    const struct {
        const char* szCase;
        int nSlot;
        int nCost;
        int16_t nCooldown;
        int bUsable;
    } cases[] = {
        {"slot 3", 3, 5, 0, 1},         {"slot -1", -1, 5, 0, 1},     {"empty slot 1", 1, 5, 0, 1},
        {"costs more than held", 0, 51, 0, 1}, {"cooling down", 0, 5, 1, 1}, {"rules refuse", 0, 5, 0, 0},
    };
    for (const auto& c : cases) {
        m_rules.nCost = c.nCost;
        m_rules.bUsable = c.bUsable;
        pMage->SetMagicCooldown(c.nCooldown);
        EXPECT_EQ(pMage->CanUseMagicSlot(c.nSlot, true, true), 0) << c.szCase;
        EXPECT_EQ(pMage->StartSelfCast(c.nSlot), 0) << c.szCase;
    }
    // The last row leaves the rules refusing, so all three values are put back; otherwise the
    // start below would answer 0 because of the rules.
    pMage->SetMagicCooldown(0);
    m_rules.bUsable = 1;
    m_rules.nCost = 5;
    // A targeted spell is not started as an untargeted one: the start answers without casting.
    EXPECT_NE(pMage->StartSelfCast(0), 0);
    EXPECT_EQ(pMage->GetActionState(), ACTION_STATE_IDLE);
}

TEST_F(UnitMagicTest, MissileSpellTurnsToTheTargetAndGoesOffWithItsCostAndCooldown)
{
    CUnit* pMage = Caster("Bolt");
    // The target stands north: the caster facing east must turn before it casts.
    CUnit* pTarget = Place("Duelist", 2000, 2600, 0);
    // The launch count is shared by all missiles of the program run, so only its growth from here
    // says anything about this cast.
    const int64_t nLaunched = CMissile::GetLaunchedCount();
    ASSERT_EQ(pMage->StartTargetCast(0, pTarget, 0, 0, pMage->GetYaw(), 0), 1);
    EXPECT_EQ(pMage->GetActionState(), ACTION_STATE_CAST_TURN);
    int nTurns = 0;
    // The state is tested first, so nTurns counts just the updates spent turning. A result above 1
    // shows that the turn took several steps and did not snap to the target.
    while (pMage->GetActionState() == ACTION_STATE_CAST_TURN && nTurns++ < 20)
        pMage->UpdateAction();
    EXPECT_EQ(pMage->GetActionState(), ACTION_STATE_CAST_TARGET);
    EXPECT_GT(nTurns, 1);
    RunUntilIdle(pMage);
    EXPECT_EQ(pMage->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_EQ(CMissile::GetLaunchedCount(), nLaunched + 1);
    EXPECT_EQ(pMage->GetMagicPoints(), 45);
    EXPECT_EQ(m_rules.nCasts, 1);
    EXPECT_EQ(GetMagicCounts().m_nSpellsCast, m_counts.m_nSpellsCast + 1);
    // The cooldown covers what was left of the cast animation.
    EXPECT_GT(pMage->GetMagicCooldown(), 0);
    // The 45 points left cover the cost of 5 and the rules allow the slot, so the cooldown is what
    // refuses here.
    EXPECT_EQ(pMage->CanUseMagicSlot(0, true, true), 0);
    EXPECT_EQ(pMage->GetCastSlot(), -1);
}

TEST_F(UnitMagicTest, CardReplacedDuringTheCastFiresNothing)
{
    CUnit* pMage = Caster("Bolt");
    CUnit* pTarget = Place("Duelist", 2600, 2000, 0);
    const int64_t nLaunched = CMissile::GetLaunchedCount();
    ASSERT_EQ(pMage->StartTargetCast(0, pTarget, 0, 0, 64, 0), 1);
    for (int nTurn = 0; nTurn < 20 && pMage->GetActionState() == ACTION_STATE_CAST_TURN; ++nTurn)
        pMage->UpdateAction();
    ASSERT_EQ(pMage->GetActionState(), ACTION_STATE_CAST_TARGET);
    // The new card goes into the same slot, so the cast finds a filled slot and must notice that
    // the card is another one. Clearing comes first because a filled slot refuses a different
    // spell. The cost is not taken either, so the points stay at 50.
    pMage->ClearMagicSlot(0, true, true);
    pMage->AddMagicCard(GetUpdateIdByName("Wave"), 0, 0, 0, 0);
    RunUntilIdle(pMage);
    EXPECT_EQ(pMage->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_EQ(CMissile::GetLaunchedCount(), nLaunched);
    EXPECT_EQ(pMage->GetMagicPoints(), 50);
}

// Brings a fresh caster into each cast state, interrupts it with a queued stop, and then keeps
// stepping to show that no part of the cast survives. The slot, the reserved places, the launch
// and summon counts and the magic points must all look as if no cast had begun.
TEST_F(UnitMagicTest, AnotherActionCutsACastShortInEachStateAndNothingGoesOffAfter)
{
    const struct {
        const char* szCase;
        const char* szCard;
        bool bTargeted;
        int8_t nState;
    } cases[] = {
        {"turning to the target", "Bolt", true, ACTION_STATE_CAST_TURN},
        {"targeted cast running", "Bolt", true, ACTION_STATE_CAST_TARGET},
        {"untargeted cast running", "Summon", false, ACTION_STATE_CAST_SELF},
    };
    // Each row gets its own caster and target 800 units further along, at x 1500, 2300 and 3100,
    // so units left from an earlier row do not stand in the way.
    int32_t x = 1500;
    for (const auto& c : cases) {
        CUnit* pMage = Caster(c.szCard, x, 1500);
        CUnit* pTarget = Place("Duelist", x, 2100, 0);
        x += 800;
        const int64_t nLaunched = CMissile::GetLaunchedCount();
        const int64_t nSummons = GetMagicCounts().m_nSummons;
        ASSERT_EQ(c.bTargeted ? pMage->StartTargetCast(0, pTarget, 0, 0, pMage->GetYaw(), 0) : pMage->StartSelfCast(0), 1)
            << c.szCase;
        for (int nTurn = 0; nTurn < 20 && pMage->GetActionState() != c.nState; ++nTurn)
            pMage->UpdateAction();
        ASSERT_EQ(pMage->GetActionState(), c.nState) << c.szCase;
        CScriptCall stop;
        stop.m_nKind = ACTION_STOP;
        pMage->AppendAction(stop);
        pMage->ExecuteQueuedCommands(1);
        EXPECT_EQ(pMage->GetActionState(), ACTION_STATE_IDLE) << c.szCase;
        EXPECT_EQ(pMage->GetCastSlot(), -1) << c.szCase;
        EXPECT_TRUE(pMage->GetCastPlaces().empty()) << c.szCase;
        // The cleared target is required only for the two running casts; this test makes no demand
        // on it for a cast stopped while turning.
        if (c.nState != ACTION_STATE_CAST_TURN) {
            EXPECT_EQ(pMage->GetCombatTarget(), nullptr) << c.szCase;
        }
        // Forty more updates give a missile or summon still pending inside the action time to
        // appear, so the unchanged counts below are meaningful.
        for (int nTurn = 0; nTurn < 40; ++nTurn)
            pMage->UpdateAction();
        EXPECT_EQ(CMissile::GetLaunchedCount(), nLaunched) << c.szCase;
        EXPECT_EQ(GetMagicCounts().m_nSummons, nSummons) << c.szCase;
        EXPECT_EQ(pMage->GetMagicPoints(), 50) << c.szCase;
    }
}

// What follows decides the fate of a held spell. A queued targeted cast takes over, so the slot
// stays 0 and the unit goes on to turn toward the target; a queued stop ends it and the slot
// becomes -1. The second half uses a new caster, since the first is already casting.
TEST_F(UnitMagicTest, AHeldSpellHandsOverToATargetedCastAndOtherwiseLapses)
{
    CUnit* pMage = Caster("Bolt");
    CUnit* pTarget = Place("Duelist", 2600, 2000, 0);
    ASSERT_EQ(pMage->StartReadyCast(0), 1);
    ASSERT_EQ(pMage->GetActionState(), ACTION_STATE_CAST_READY);
    CScriptCall cast;
    cast.m_nKind = ACTION_CAST_TARGET;
    cast.m_pTarget.Share(pTarget);
    cast.SetWord(1, 0);
    pMage->AppendAction(cast);
    pMage->ExecuteQueuedCommands(1);
    EXPECT_EQ(pMage->GetActionState(), ACTION_STATE_CAST_TURN);
    EXPECT_EQ(pMage->GetCastSlot(), 0);
    EXPECT_EQ(pMage->GetCombatTarget(), pTarget);

    CUnit* pOther = Caster("Bolt", 3000, 3000);
    ASSERT_EQ(pOther->StartReadyCast(0), 1);
    CScriptCall stop;
    stop.m_nKind = ACTION_STOP;
    pOther->AppendAction(stop);
    pOther->ExecuteQueuedCommands(1);
    EXPECT_EQ(pOther->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_EQ(pOther->GetCastSlot(), -1);
}

// Needs the caster in the running targeted cast, not merely turning, and the dead unit must be the
// one it aims at. Only then is the unit moved to a free place by the cast point; the second
// revival shows the other path, where the position is kept.
TEST_F(UnitMagicTest, AUnitTheCastIsAimedAtRisesAtAFreePlaceByTheCastPoint)
{
    CUnit* pMage = Caster("Bolt");
    CUnit* pTarget = Place("Duelist", 2600, 2000, 0);
    ASSERT_EQ(pMage->StartTargetCast(0, pTarget, 0, 0, 64, 0), 1);
    for (int nTurn = 0; nTurn < 20 && pMage->GetActionState() == ACTION_STATE_CAST_TURN; ++nTurn)
        pMage->UpdateAction();
    ASSERT_EQ(pMage->GetActionState(), ACTION_STATE_CAST_TARGET);
    pTarget->Kill();
    // Another unit now stands where the target fell.
    Place("Duelist", 2600, 2000, 0);
    pMage->ReviveAtCastPoint(*pTarget);
    EXPECT_TRUE(pTarget->HasFlag(OBJECT_FLAG_ALIVE));
    const CSPoint3D& at = pTarget->GetPosition();
    // The distance is the larger of the two axis offsets, so rising at (2664, 1936) would count as
    // 64. Any value from 1 to 640 passes, which leaves the choice of the free place open.
    const int32_t nOff = std::max(std::abs(at.x - 2600), std::abs(at.y - 2000));
    EXPECT_GT(nOff, 0) << "moved off the taken place";
    EXPECT_LE(nOff, 640);

    // Revived by a unit that is not casting at it: where it lies.
    CUnit* pOther = Place("Duelist", 1400, 1400, 0);
    pOther->Kill();
    pMage->ReviveAtCastPoint(*pOther);
    EXPECT_TRUE(pOther->HasFlag(OBJECT_FLAG_ALIVE));
    EXPECT_EQ(pOther->GetPosition().x, 1400);
    EXPECT_EQ(pOther->GetPosition().y, 1400);
}

// The places are chosen when the cast starts and the units appear as it runs, so the test looks at
// two places first and at two units later. Each summoned unit must be in the level and linked back
// to its caster.
TEST_F(UnitMagicTest, SummonsAppearAtFreePlacesUpToTheLimitAndADeadOneFreesTheCard)
{
    CUnit* pMage = Caster("Summon");
    ASSERT_EQ(pMage->StartSelfCast(0), 1);
    ASSERT_EQ(pMage->GetCastPlaces().size(), 2u);
    RunUntilIdle(pMage);
    const auto& arrSummoned = pMage->GetSummonedUnits();
    ASSERT_EQ(arrSummoned.size(), 2u);
    EXPECT_EQ(GetMagicCounts().m_nSummons, m_counts.m_nSummons + 2);
    for (const CMagicSummonedUnit& entry : arrSummoned) {
        ASSERT_NE(entry.m_pUnit.Get(), nullptr);
        EXPECT_EQ(entry.m_pUnit->GetLevel(), &m_level);
        EXPECT_EQ(static_cast<CUnitBase*>(entry.m_pUnit.Get())->GetLinkedUnit(), pMage);
    }
    const CSPoint3D& a = arrSummoned[0].m_pUnit->GetPosition();
    const CSPoint3D& b = arrSummoned[1].m_pUnit->GetPosition();
    EXPECT_GE(std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)), 64) << "two summons on one place";
    // With the cooldown cleared and 45 points left, the limit is the one reason that can refuse
    // the slot.
    pMage->SetMagicCooldown(0);
    EXPECT_EQ(pMage->CanUseMagicSlot(0, true, true), 0) << "the limit of two is reached";
    arrSummoned[0].m_pUnit->Kill();
    // Pruning after the kill drops the dead entry, so the two held become one, which is under the
    // limit of 2 and makes the card usable again.
    pMage->PruneSummonedUnits();
    EXPECT_EQ(pMage->GetSummonedUnits().size(), 1u);
    EXPECT_EQ(pMage->CanUseMagicSlot(0, true, true), 1);
}

TEST_F(UnitMagicTest, SummonWithoutRoomOrWithoutATemplateMakesNoUnit)
{
    // No room for two hundred summons within 320 units.
    m_rules.nSummons = 200;
    CUnit* pMage = Caster("Summon");
    // Places are all or nothing: when not every summon fits, the start fails, the unit stays idle
    // and no partly filled list of places remains.
    EXPECT_EQ(pMage->StartSelfCast(0), 0);
    EXPECT_EQ(pMage->GetActionState(), ACTION_STATE_IDLE);
    EXPECT_TRUE(pMage->GetCastPlaces().empty());
    m_rules.nSummons = 1;
    CUnit* pOther = Caster("SummonNobody", 3000, 3000);
    CErrorCapture errors;
    // The start answers 1 even though the name is unknown, so the failure shows later as an empty
    // list and a captured error that contains the name.
    ASSERT_EQ(pOther->StartSelfCast(0), 1);
    RunUntilIdle(pOther);
    EXPECT_TRUE(pOther->GetSummonedUnits().empty());
    EXPECT_TRUE(errors.Contains("Nobody"));
}

TEST_F(UnitMagicTest, EffectSpellHitsTheAreaByPartyAndDelaysHitsByDistance)
{
    CUnit* pMage = Caster("Wave");
    CUnit* pFriend = Place("Duelist", 2000, 2050, 0);
    // At 99 units this target is just inside the first 100, so its delay is 99 / 100 = 0 turns and
    // it is hit at once.
    CUnit* pNear = Place("Duelist", 2099, 2000, 0);
    CUnit* pFar = Place("Duelist", 2250, 2000, 0);
    // 900 units from the caster lies beyond the radius of 800, so this unit belongs in no result.
    CUnit* pOutside = Place("Duelist", 2000, 2900, 0);
    for (auto [pUnit, nParty] : {std::pair{pMage, 1}, {pFriend, 1}, {pNear, 2}, {pFar, 2}, {pOutside, 2}})
        pUnit->GetPartyNums().AddSorted(nParty);
    const struct {
        int32_t nPartyMode;
        int32_t bIncludeCaster;
        // Lists the hits that land with the cast itself. The far enemy is missing even where the
        // mode selects it, because its hit waits two turns. Mode 0 takes both parties, 1 the
        // caster's own, and 2 the others, so including the caster changes nothing in mode 2.
        std::vector<CStoreable*> arrAtOnce;
    } cases[] = {
        {0, 0, {pFriend, pNear}},
        {1, 0, {pFriend}},
        {1, 1, {pMage, pFriend}},
        {2, 1, {pNear}},
    };
    for (const auto& c : cases) {
        m_rules.area = {800, c.bIncludeCaster, c.nPartyMode};
        m_rules.arrHit.clear();
        // The far enemy's hit from the previous cast is still waiting, so it is dropped along with
        // the recorded hits before the next case.
        pMage->GetDelayedHits().clear();
        pMage->SetMagicCooldown(0);
        ASSERT_EQ(pMage->StartSelfCast(0), 1);
        RunUntilIdle(pMage);
        std::vector<CStoreable*> arrHit = m_rules.arrHit;
        std::sort(arrHit.begin(), arrHit.end());
        std::vector<CStoreable*> arrExpected = c.arrAtOnce;
        std::sort(arrExpected.begin(), arrExpected.end());
        EXPECT_EQ(arrHit, arrExpected) << "party mode " << c.nPartyMode << " caster " << c.bIncludeCaster;
    }
    // Mode 0 again: the unit 250 units away is hit two turns later (100 units a turn).
    m_rules.area = {800, 0, 0};
    m_rules.arrHit.clear();
    pMage->GetDelayedHits().clear();
    pMage->SetMagicCooldown(0);
    ASSERT_EQ(pMage->StartSelfCast(0), 1);
    RunUntilIdle(pMage);
    // Forgets the hits that landed at once, so that whatever arrives from here on came from the
    // delayed list.
    m_rules.arrHit.clear();
    // The answer is 1 while hits are still waiting and 0 once none is left: 250 / 100 = 2 turns,
    // so the first update hits nothing and the second delivers the hit.
    EXPECT_EQ(pMage->UpdateDelayedMagicHits(), 1);
    EXPECT_TRUE(m_rules.arrHit.empty());
    EXPECT_EQ(pMage->UpdateDelayedMagicHits(), 0);
    EXPECT_EQ(m_rules.arrHit, std::vector<CStoreable*>{pFar});
}

// Paralysis or sleep a spell causes lasts as long as the effect carrying it, or gets an effect of its own
// that shows it; an effect that lays a trail lays its first trap at once.
TEST_F(UnitMagicTest, AHitGivesItsParalysisAnEffectAndStartsTrails)
{
    CUnit* pMage = Caster("Hold");
    CUnit* pTarget = Place("Duelist", 2100, 2000, 0);
    const struct {
        const char* szCase;
        std::function<void(CUnit&)> fnApply;
        uint32_t nFlag;
        int16_t nTurns;
    } cases[] = {
        {"paralysed without an effect", [](CUnit& unit) { unit.SetParalysis(30); }, EFFECT_PARALYSIS, 30},
        {"asleep with its effect",
         [](CUnit& unit) {
             unit.AddActiveEffect(nullptr).m_nEffectFlags = EFFECT_SLEEP;
             unit.SetSleep(40);
         },
         EFFECT_SLEEP, 40},
    };
    for (const auto& c : cases) {
        // The effect and paralysis of the previous case must go first, or the count of one below
        // could include what that case left behind.
        pTarget->GetEffects().clear();
        pTarget->SetParalysis(0);
        m_rules.fnApply = c.fnApply;
        ASSERT_EQ(pMage->ApplyMagicHit(*pTarget, 0), 1) << c.szCase;
        ASSERT_EQ(pTarget->CountEffectsWith(c.nFlag), 1) << c.szCase;
        const CPotionItem& effect = pTarget->GetEffects()[static_cast<size_t>(pTarget->FindEffectByFlags(c.nFlag))];
        // In the first case the hook adds no effect, so the hit makes one lasting 30 turns. In the
        // second the hook's own effect takes over the 40 turns of sleep, and no second effect
        // appears.
        EXPECT_EQ(effect.m_nTurnsLeft, c.nTurns) << c.szCase;
        // The unary plus makes a plain value of the field, so the comparison does not bind a
        // reference to the field itself.
        EXPECT_EQ(+effect.m_nVisualParams, GetUpdateIdByName("Spark")) << c.szCase;
    }

    pTarget->GetEffects().clear();
    m_rules.fnApply = [](CUnit& unit) { unit.AddActiveEffect(nullptr).m_nEffectFlags = EFFECT_TRAIL; };
    ASSERT_EQ(pMage->ApplyMagicHit(*pTarget, 0), 1);
    EXPECT_EQ(+pTarget->GetEffects()[0].m_nTrailTrapParams, GetUpdateIdByName("SpikeTrap"));
    EXPECT_EQ(FindTrapNear(m_level, pTarget->GetPosition()), nullptr) << "the trail starts where the target stands";
    // An effect set to -1 does not run out during the ticks below, so the trail stays active while
    // the target moves.
    pTarget->GetEffects()[0].m_nTurnsLeft = -1;
    pTarget->SetPosition({2400, 2000, pTarget->GetPosition().z}, pTarget->GetDirection());
    pTarget->TickEffects();
    const CTrap* pTrap = FindTrapNear(m_level, pTarget->GetPosition());
    ASSERT_NE(pTrap, nullptr) << "a trap where the target went";
    EXPECT_EQ(pTrap->GetParamsId(), GetUpdateIdByName("SpikeTrap"));
    EXPECT_EQ(pTrap->GetFlags() & (TRAP_ARMED | TRAP_REMOVE_AFTER_USE), TRAP_ARMED | TRAP_REMOVE_AFTER_USE);
    const auto countTraps = [&] {
        int nTraps = 0;
        CObjectsListIterator it(*m_level.GetCell(2400 >> OBJECT_CELL_SHIFT, 2000 >> OBJECT_CELL_SHIFT), true);
        for (CStoreable* pObject = it.Next(); pObject; pObject = it.Next())
            nTraps += IsClassIdOf(pObject->GetClassId(), CLASS_ID_TRAP) ? 1 : 0;
        return nTraps;
    };
    // 30 units from the trap at x 2400 is still within the spacing, so another tick must leave the
    // count at 1.
    pTarget->SetPosition({2430, 2000, pTarget->GetPosition().z}, pTarget->GetDirection());
    pTarget->TickEffects();
    EXPECT_EQ(countTraps(), 1) << "none closer than the spacing";
}

// An effect pulses every period: the rules' damage on the units around, or a drain of the creatures it
// names that never kills and heals the bearer.
TEST_F(UnitMagicTest, AnEffectPulsesDamageOrDrainsAroundItsBearer)
{
    CUnit* pBearer = Place("Duelist", 2000, 2000, 0);
    CUnit* pNear = Place("Beast", 2100, 2000, 0);
    CUnit* pFar = Place("Beast", 2700, 2000, 0);
    for (auto [pUnit, nParty] : {std::pair{pBearer, 1}, {pNear, 2}, {pFar, 2}})
        pUnit->GetPartyNums().AddSorted(nParty);
    CPotionItem& effect = pBearer->AddActiveEffect(nullptr);
    effect.m_nTurnsLeft = -1;
    effect.m_anPulseValues[PULSE_PERIOD] = 2;
    // The radius takes in the unit 100 units away and leaves out the one at 700.
    effect.m_anAreaValues[AREA_PULSE_RADIUS] = 300;
    m_rules.anPulse[0] = 7;
    pBearer->TickEffects();
    EXPECT_TRUE(m_rules.arrPulsed.empty()) << "one turn of two";
    pBearer->TickEffects();
    EXPECT_EQ(m_rules.arrPulsed, std::vector<CUnit*>{pNear});
    EXPECT_LT(pNear->GetHitPoints(), 100);
    EXPECT_EQ(pFar->GetHitPoints(), 100);

    pBearer->GetEffects()[0].m_anPulseValues[PULSE_DRAIN] = 5;
    pBearer->GetEffects()[0].m_anPulseValues[PULSE_CREATURE_MASK] = 2;
    // A drain of 5 from 3 hit points stops at 1, so only 2 are taken and the bearer rises from 50
    // to 52, not to 55. Starting the bearer below its maximum of 100 leaves room for the gain to
    // show.
    pNear->SetHitPoints(3);
    pBearer->SetHitPoints(50);
    m_rules.arrPulsed.clear();
    // The last pulse came on the second tick of the period, so two more ticks bring exactly one
    // further pulse.
    pBearer->TickEffects();
    pBearer->TickEffects();
    EXPECT_TRUE(m_rules.arrPulsed.empty()) << "a drain asks no rules";
    EXPECT_EQ(pNear->GetHitPoints(), 1) << "drained down to one";
    EXPECT_EQ(pBearer->GetHitPoints(), 52);
}

// A booster may enter an empty slot, but a spell card already there fixes the school. When the
// spell comes second it is accepted and pushes out boosters of another school, so the order of
// adding changes the result.
TEST_F(UnitMagicTest, CardsJoinSlotsBySchoolAndBadListPicksAreRefused)
{
    CUnit* pMage = Caster("Bolt");
    const uint32_t nBooster = GetUpdateIdByName("Booster");
    EXPECT_EQ(pMage->AddMagicCard(nBooster, 0, 0, 0, 0), 0) << "school 2 into a school 1 slot";
    EXPECT_EQ(pMage->AddMagicCard(nBooster, 1, 0, 0, 0), 1);
    EXPECT_EQ(pMage->AddMagicCard(GetUpdateIdByName("Bolt"), 1, 0, 0, 0), 1);
    EXPECT_TRUE(pMage->GetMagicSlots()[1].m_arrBoosters.empty()) << "the school 1 card removes the school 2 booster";
    EXPECT_EQ(pMage->AddMagicCard(GetUpdateIdByName("Wave"), 1, 0, 0, 0), 0) << "another spell into a filled slot";
    EXPECT_EQ(pMage->AddMagicCard(GetUpdateIdByName("Duelist"), 2, 0, 0, 0), 0) << "not a card";

    SSpellParams spell;
    ASSERT_TRUE(ReadSpellParams(GetUpdateIdByName("Bolt"), spell));
    CErrorCapture errors;
    // With two entries in the list, 2 is one past the end and -1 lies before it. Each gives the id
    // 0 and one error, hence the count of 2.
    m_rules.nPick = 2;
    EXPECT_EQ(PickSpellTemplate(spell, SPELL_LIST_CAST_VISUALS, *pMage, 0), 0u);
    m_rules.nPick = -1;
    EXPECT_EQ(PickSpellTemplate(spell, SPELL_LIST_CAST_VISUALS, *pMage, 0), 0u);
    EXPECT_EQ(errors.Count(), 2u);
    m_rules.nPick = 1;
    EXPECT_EQ(PickSpellTemplate(spell, SPELL_LIST_CAST_VISUALS, *pMage, 0), GetUpdateIdByName("Spark"));
}

// A cast leaves from the point the caster's mesh marks for the cast animation's first event frame,
// turned by its facing; a mesh without one lets it leave from the middle of the caster's height.
TEST_F(UnitMagicTest, ACastLeavesFromTheMeshsPointAtItsFirstEventElseFromMidHeight)
{
    constexpr int CAST_ANIM = 118;
    CUnit* pUnit = Place("Duelist", 2000, 2000, 64);
    CMeshParamsStore& store = GetMeshParamsStore();
    store.BuildDefaults();
    const CSPoint3D mid = pUnit->GetCastLaunchPoint(CAST_ANIM);
    EXPECT_EQ(mid.x, 2000);
    EXPECT_EQ(mid.y, 2000);
    EXPECT_EQ(mid.z, pUnit->GetPosition().z + pUnit->GetMeshHeight() / 2);

    SCombatMarkers markers;
    ASSERT_TRUE(BuildAnimationMarkers(*pUnit, CAST_ANIM, markers));
    ASSERT_FALSE(markers.arrFrames.empty());
    CAnimSlotPos record;
    record.key0 = 0;
    record.key1 = CAST_ANIM;
    // Event frames count from the animation's first frame, so the two are added to get the frame
    // the record must carry. Reading entry 0 depends on the check above that the list is not
    // empty.
    record.frame = static_cast<int16_t>(markers.nFirst + markers.arrFrames[0]);
    record.x = 0, record.y = 50, record.z = 140;
    store.SlotPositions()[0].records.Add(record);
    int32_t dx = 0, dy = 50;
    // Only x and y turn with the facing, in place; the height of 140 is added to the unit's own z
    // unchanged.
    RotateByDirection(64, dx, dy);
    const CSPoint3D hand = pUnit->GetCastLaunchPoint(CAST_ANIM);
    EXPECT_EQ(hand.x, 2000 + dx);
    EXPECT_EQ(hand.y, 2000 + dy);
    EXPECT_EQ(hand.z, pUnit->GetPosition().z + 140);
    EXPECT_EQ(pUnit->GetCastLaunchPoint(CAST_ANIM + 1).z, mid.z) << "no point for another animation";
    // The record was added to the shared store, so the store is freed to keep the point from
    // reaching later tests.
    FreeMeshParams();
}
