// The rules natives through a compiled unit: the questions they put to the rules script (code, value and
// object), the stance the rules take through the re-entrant request, and the helpers around them.
#include "gamecore/ZarnoC/UnitRulesNatives.h"

#include "NativeTestWorld.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "core/gamecore/Gameplay/Units/CombatTestRules.h"

#include <string>

using namespace zctest;

namespace {
// The combat test's rules, noting every question the natives put (code, value and object) and answering
// with a set value; a stance request is taken by asking for it again from within the answer.
class CAskedRules : public CTestRules {
public:
    // Notes the question and returns the set answer without deciding anything, so a test can tell
    // a native that passed the rules' word on from one that answered by itself.
    int MayFight(CUnit&, CStoreable* pTarget) override
    {
        m_strAsked += "fight ";
        // The pointer itself is kept, so a test checks that the native resolved its word to that
        // very object, or to null.
        m_pObject = pTarget;
        return m_nAnswer;
    }
    int CheckAction(CUnit&, int nCode, int nValue, CStoreable* pObject) override
    {
        // Every entry ends in a space and is appended, so a native that asked twice would leave a
        // longer text, such as "action 29/0 action 29/0 ", and fail the comparison.
        m_strAsked += "action " + std::to_string(nCode) + "/" + std::to_string(nValue) + " ";
        m_pObject = pObject;
        return m_nAnswer;
    }
    int TakeStance(CUnit& unit, int nCode, int bVariant) override
    {
        m_strAsked += "stance " + std::to_string(nCode) + "/" + std::to_string(bVariant) + " ";
        // This inner request is what puts the stance on the unit; without it the native would
        // still return the answer, but the stance read afterwards would be unchanged. The inner
        // request does not come back here, since the tests find just one "stance" entry.
        unit.SetCombatStanceEx(nCode, bVariant);
        return m_nAnswer;
    }

    std::string m_strAsked;
    CStoreable* m_pObject = nullptr;
    // 7 differs from the -1, 0 and 1 that the natives give on their own, so a 7 in a result can
    // only have come from the rules.
    int m_nAnswer = 7;
};

// Fixture with one living knight at (1000, 1000) and the asking rules installed for the length of
// each test. The knight starts without a weapon, and several tests rely on that.
class UnitRulesNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        // Every number that the tests below pass to Native stands in this list; a test for a
        // further native has to add its number here.
        return {1127, 1126, 1124, 1142, 1146, 1145, 1144, 1143, 1204, 1103, 1181, 1136, 1135, 1138, 1139, 1165, 1171,
                1141, 1140, 1089, 1099, 1100};
    }
    // A hero with a 4 x 2 grid and a weapon of 1 x 2 that lies on the ground in a dropped form.
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        // The grid has 4 x 2 = 8 cells and the blade takes 1 x 2 = 2 of them, so a refused blade
        // is never a matter of space.
        AddObjectTemplate(writer, nGroup, "Squire", CLASS_ID_HERO, "Hero.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 100}},
                          {{HERO_WORD_GRID_SIZE, {4, 2}}});
        AddObjectTemplate(writer, nGroup, "Blade", CLASS_ID_WEAPON, "Sword.vdf",
                          {{EQUIPMENT_WORD_SLOTS, 1}, {PARAMS_WORD_EQUIPMENT_ARTEFACT, 1}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 2}}});
    }
    void SetUp() override
    {
        // The base sets up the world first, because placing the knight needs it; the rules go in
        // before any unit is placed.
        CNativeTestWorld::SetUp();
        SetCombatRules(&m_rules);
        m_pKnight = Place<CUnit>("Knight", 1000, 1000);
        // A fatal failure here keeps the test body from running, so the tests use the knight
        // without checking it again.
        ASSERT_NE(m_pKnight, nullptr);
    }
    void TearDown() override
    {
        // The rules object is a member of this fixture, so the global pointer to it must be
        // cleared before the fixture goes. Doing so first also keeps the world's teardown from
        // asking it anything.
        SetCombatRules(nullptr);
        CNativeTestWorld::TearDown();
    }

    CAskedRules m_rules;
    CUnit* m_pKnight = nullptr;
};
}  // namespace

// Each row gives the result and the exact question expected. An empty question text means the
// native decided alone: 1124 then gives 1 for a target that is no living unit, but 0 when the
// fighter itself is no unit.
TEST_F(UnitRulesNatives, EachQuestionNamesItsCodeAndObjectOrIsAnsweredWithoutTheRules)
{
    const uint32_t K = W(m_pKnight);
    CStoreable* pCrate = Place("Crate", 1500, 1000);
    CUnit* pOther = Place<CUnit>("Knight", 1500, 1500);
    CUnit* pDead = Place<CUnit>("Knight", 2000, 1500);
    // Clearing the flag alone makes the unit count as dead while it stays placed, without running
    // through a death.
    pDead->SetFlags(pDead->GetFlags() & ~OBJECT_FLAG_ALIVE);
    const uint32_t C = W(pCrate), O = W(pOther), D = W(pDead);
    // The rows for 1142 stand on both sides of its limits: codes 22 and 39 reach the rules, 21 and
    // 40 get 0 unasked.
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        int32_t nExpected;
        const char* szAsked;
        const CStoreable* pObject;
    } CASES[] = {
        {1127, {K, C}, 7, "action 29/0 ", pCrate},
        {1127, {K, 0}, 7, "action 29/0 ", nullptr},
        {1126, {K, O}, 7, "action 38/0 ", pOther},
        {1126, {K, C}, 0, "", nullptr},
        {1126, {K, D}, 0, "", nullptr},
        {1124, {K, O}, 7, "fight ", pOther},
        {1124, {K, C}, 1, "", nullptr},
        {1124, {K, D}, 1, "", nullptr},
        {1124, {C, O}, 0, "", nullptr},
        {1142, {K, 22, 1, C}, 7, "action 22/1 ", pCrate},
        {1142, {K, 39, 0, 0}, 7, "action 39/0 ", nullptr},
        {1142, {K, 21, 0, C}, 0, "", nullptr},
        {1142, {K, 40, 0, C}, 0, "", nullptr},
        {1146, {K, 40}, 0, "", nullptr},
        {1145, {C, 3, 1}, 0, "", nullptr},
    };
    for (const auto& c : CASES) {
        // The rules object serves all rows, so its notes are wiped each time; otherwise the rows
        // that expect no question would see the previous one.
        m_rules.m_strAsked.clear();
        m_rules.m_pObject = nullptr;
        EXPECT_EQ(Native(c.nNative, c.arrArgs), c.nExpected) << "native " << c.nNative;
        EXPECT_EQ(m_rules.m_strAsked, c.szAsked) << "native " << c.nNative;
        EXPECT_EQ(m_rules.m_pObject, c.pObject) << "native " << c.nNative;
    }
}

TEST_F(UnitRulesNatives, TheRulesTakeTheStanceThatIsThenRead)
{
    const uint32_t K = W(m_pKnight);
    // A unit without a stance reads as stance -1 with variant 0, while a missing unit reads as -1
    // for both; the variant is what tells the two apart.
    EXPECT_EQ(Native(1144, {K}), -1);
    EXPECT_EQ(Native(1143, {K}), 0);
    EXPECT_EQ(Native(1144, {0}), -1) << "-1 for no unit";
    EXPECT_EQ(Native(1143, {0}), -1);

    // The 7 is the rules' answer, not the stance; the 5 and the 1 read back below were set by the
    // inner request in TakeStance.
    EXPECT_EQ(Native(1145, {K, 5, 1}), 7);
    EXPECT_EQ(m_rules.m_strAsked, "stance 5/1 ");
    EXPECT_EQ(Native(1144, {K}), 5);
    EXPECT_EQ(Native(1143, {K}), 1);
    EXPECT_EQ(Native(1146, {K, 6}), 7);
    EXPECT_EQ(Native(1144, {K}), 6);
    EXPECT_EQ(Native(1143, {K}), 0) << "the plain request clears the variant";
}

// Only zero ends stance 22 at once; stance 6 survives it. A negative count is stored but does not
// count as a value. 100000 is held at 32767, the largest 16-bit value, where plain truncation
// would have given -31072.
TEST_F(UnitRulesNatives, TheRulesValueCountsTheStancesTurnsAndZeroEndsStance22)
{
    const uint32_t K = W(m_pKnight);
    const struct {
        int32_t nValue;
        int nStanceBefore;
        int16_t nTurns;
        int32_t bHasValue;
        int nStanceAfter;
    } CASES[] = {
        {5, 22, 5, 1, 22},
        {0, 22, 0, 0, -1},
        {0, 6, 0, 0, 6},
        {-3, 22, -3, 0, 22},
        {100000, 22, 32767, 1, 22},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.nValue);
        // The stance is set anew for each row, since the row with 0 has ended it for the next.
        Native(1146, {K, U(c.nStanceBefore)});
        // Cleared after the stance request, so the flag found set at the end of the row was raised
        // by the calls that follow and not by the request.
        m_pKnight->SetUnitFlags(m_pKnight->GetUnitFlags() & ~UNIT_STATS_INVALID);
        Native(1141, {K, U(c.nValue)});
        EXPECT_EQ(m_pKnight->GetStanceTurns(), c.nTurns);
        EXPECT_EQ(Native(1140, {K}), c.bHasValue);
        EXPECT_EQ(Native(1144, {K}), c.nStanceAfter);
        EXPECT_TRUE(m_pKnight->GetUnitFlags() & UNIT_STATS_INVALID) << "the derived values are recomputed";
    }
    // The count runs out on the unit's turns and ends the stance then.
    Native(1146, {K, 22});
    Native(1141, {K, 1});
    // One update takes the count from 1 to 0, and reaching 0 ends stance 22 just as setting 0
    // does.
    m_pKnight->UpdateAction();
    EXPECT_EQ(Native(1140, {K}), 0);
    EXPECT_EQ(Native(1144, {K}), -1);

    CStoreable* pCrate = Place("Crate", 1500, 1000);
    // Neither null nor a crate is a unit: the set does nothing and the read gives 0, not the 9
    // that was passed.
    for (const uint32_t nWord : {0u, W(pCrate)}) {
        Native(1141, {nWord, 9});
        EXPECT_EQ(Native(1140, {nWord}), 0);
    }
}

TEST_F(UnitRulesNatives, ThePlaceNearAPointAndTheNearPointTest)
{
    const uint32_t K = W(m_pKnight);
    // Built from the live parameter and the unit's radius, so the rows keep to the edge if either
    // changes. The limit is inclusive: nNear passes and nNear + 1 fails. The two slanted rows fit
    // a distance of the longer side plus half the shorter: nNear - 10 + 10 passes, nNear - 10 + 11
    // does not, though a true circle would be wider there.
    const int32_t nNear = GetGameRulesParams().GetInt(36) + m_pKnight->GetRadius() + 80;
    const struct {
        int32_t dx, dy;
        int32_t nExpected;
    } CASES[] = {
        {nNear, 0, 1}, {nNear + 1, 0, 0}, {0, -nNear, 1}, {nNear - 10, 20, 1}, {nNear - 10, 22, 0},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(Native(1135, {K, U(1000 + c.dx), U(1000 + c.dy), 0}), c.nExpected) << c.dx << ", " << c.dy;

    int32_t* anOut = static_cast<int32_t*>(MEM_ALLOC(3 * sizeof(int32_t)));
    EXPECT_EQ(Native(1136, {K, 2500, 2500, 0, W(&anOut[0]), W(&anOut[1]), W(&anOut[2])}), 1);
    const int32_t nRing = GetGameRulesParams().GetInt(36) + 64 + m_pKnight->GetRadius();
    // Only the larger of the two offsets is measured. For a place on a diagonal that is about 0.71
    // of the distance, hence the allowance of half the ring plus 8.
    EXPECT_NEAR(std::max(std::abs(anOut[0] - 2500), std::abs(anOut[1] - 2500)), nRing, nRing / 2 + 8)
        << "on the ring around the point";
    // Even when it fails the native writes its out values, so a script that ignores the 0 reads a
    // usable place.
    EXPECT_EQ(Native(1136, {K, 99999, 99999, 0, W(&anOut[0]), W(&anOut[1]), W(&anOut[2])}), 0);
    EXPECT_EQ(anOut[0], 1000) << "the unit's own place without a free one";
    ThreadFree(anOut);
}

TEST_F(UnitRulesNatives, ReachIsTestedAgainstLivingTargetsWithTheHandWeapon)
{
    const uint32_t K = W(m_pKnight);
    // The target stands within one radius of the knight, so the zeros below come from the missing
    // weapon and not from the distance.
    CUnit* pNear = Place<CUnit>("Knight", 1000 + m_pKnight->GetRadius(), 1000);
    const uint32_t N = W(pNear);
    EXPECT_EQ(Native(1181, {K, N, 0}), 0) << "no weapon";
    EXPECT_EQ(Native(1181, {K, N, 1}), 0) << "no weapon in the third place";
    EXPECT_EQ(Native(1103, {K, 0}), 0);
    EXPECT_EQ(Native(1171, {K, 33, N}), 0) << "no weapon for the special shot";
    EXPECT_EQ(Native(1171, {K, 12, N}), 1) << "any other code may go ahead";
    EXPECT_EQ(Native(1171, {K, 33, 0}), 0);
    EXPECT_EQ(Native(1171, {0, 12, N}), 0) << "no unit";
    pNear->SetFlags(pNear->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_EQ(Native(1103, {K, N}), 0) << "a dead target";
}

TEST_F(UnitRulesNatives, TheDerivedValuesAreRecomputed)
{
    m_pKnight->SetUnitFlags(m_pKnight->GetUnitFlags() & ~UNIT_STATS_INVALID);
    Native(1204, {W(m_pKnight)});
    EXPECT_TRUE(m_pKnight->GetUnitFlags() & UNIT_STATS_INVALID) << "the derived values are marked for recomputation";
    Native(1204, {0});
}

TEST_F(UnitRulesNatives, ATrapIsSetByTheRulesWordAfterTheUnitsOwnTests)
{
    const uint32_t K = W(m_pKnight);
    // Whether the knight has a laying animation depends on its model, so the native is asked first
    // and the third row takes its expectation from that.
    const bool bAnimates = Native(1138, {K}) == 1;
    const struct {
        int32_t bAnimated;
        int nAnswer;
        int32_t nExpected;
        const char* szAsked;
    } CASES[] = {
        {0, 7, 1, "action 39/0 "},
        {0, 0, 0, "action 39/0 "},
        {1, 7, bAnimates ? 1 : 0, bAnimates ? "action 39/0 " : ""},
    };
    for (const auto& c : CASES) {
        m_rules.m_strAsked.clear();
        // The last row leaves the answer at 7, so the refusals after the loop cannot be the rules'
        // doing. The first row shows that 7 comes back as a plain 1.
        m_rules.m_nAnswer = c.nAnswer;
        EXPECT_EQ(Native(1139, {K, 0, 0, U(c.bAnimated)}), c.nExpected) << c.bAnimated << " " << c.nAnswer;
        EXPECT_EQ(m_rules.m_strAsked, c.szAsked);
    }

    // Riding, no laying animation plays; a hero needs the trap in its inventory first.
    m_pKnight->SetMount(Place<CUnit>("Knight", 1500, 1500));
    EXPECT_EQ(Native(1138, {K}), 0);
    m_rules.m_strAsked.clear();
    EXPECT_EQ(Native(1139, {K, 0, 0, 1}), 0);
    m_pKnight->SetMount(nullptr);
    auto* pHero = Make<CHero>("Hero");
    ASSERT_NE(pHero, nullptr);
    EXPECT_EQ(Native(1139, {W(pHero), 0, 12345, 0}), 0) << "no such inventory entry";
    // The text was last cleared before the mounted call, so this shows that both refusals, riding
    // and without the entry, came before any question to the rules.
    EXPECT_EQ(m_rules.m_strAsked, "");
}

TEST_F(UnitRulesNatives, OnFootAnyHandWeaponFights)
{
    const uint32_t K = W(m_pKnight);
    EXPECT_EQ(Native(1165, {K}), 0) << "no weapon";
    auto* pAxe = Make<CWeapon>("Axe");
    pAxe->InitFromItem(pAxe->GetParamsId(), SEquipmentBlock(), m_pKnight, 1);
    m_pKnight->AddItem(pAxe);
    EXPECT_EQ(Native(1165, {K}), 1) << "the hand weapon is hand 1's";
    EXPECT_EQ(Native(1165, {W(Place("Crate", 1500, 1000))}), 0);
}

TEST_F(UnitRulesNatives, AHeroTakesADeadUnitsWornPieceThatHasADroppedForm)
{
    auto* pHero = Place<CHero>("Squire", 1200, 1000);
    CUnit* pDead = Place<CUnit>("Knight", 1300, 1000);
    ASSERT_TRUE(pHero && pDead);
    // Enough to carry the sword, so weight does not decide any row.
    pHero->GetStats().m_nCarryCapacity = 100;
    ASSERT_NE(pDead->CreateEquipmentFromBlock(GetUpdateIdByName("Blade"), nullptr, 0), nullptr);
    ASSERT_NE(pDead->CreateEquipmentFromBlock(GetUpdateIdByName("Helmet"), nullptr, 3), nullptr);
    // The living knight wears the same sword in the same place as the dead one, so only being
    // alive can explain its refusal.
    ASSERT_NE(m_pKnight->CreateEquipmentFromBlock(GetUpdateIdByName("Blade"), nullptr, 0), nullptr);
    pDead->SetFlags(pDead->GetFlags() & ~OBJECT_FLAG_ALIVE);
    const uint32_t H = W(pHero), D = W(pDead), K = W(m_pKnight);
    const struct {
        const char* szCase;
        uint32_t nUnit, nTarget;
        int32_t nPlace, nExpected;
        size_t nReports;
    } CASES[] = {
        {"a helmet that cannot lie on the ground", H, D, 3, 0, 0},
        {"an empty place", H, D, 5, 0, 0},
        {"a living unit keeps its sword", H, K, 0, 0, 0},
        {"a unit that is no hero", K, D, 0, 0, 0},
        {"the hero itself", H, H, 0, 0, 0},
        {"no target", H, 0, 0, 0, 0},
        {"no unit", 0, D, 0, 0, 0},
        {"a forged target", H, 0xdead0000, 0, 0, 1},
        {"the dead unit's sword", H, D, 0, 1, 0},
    };
    // The row that succeeds comes last, because it changes the hero and the body that the refused
    // rows need untouched.
    for (const auto& c : CASES) {
        // A new capture for each row starts its count at zero. Both natives report a forged word,
        // hence twice nReports.
        CErrorCapture errors;
        // 1100 only asks and 1099 takes, so the question must come first; after the taking it
        // would answer 0, as the last check shows.
        EXPECT_EQ(Native(1100, {c.nUnit, c.nTarget, U(c.nPlace)}), U(c.nExpected)) << c.szCase;
        Native(1099, {c.nUnit, c.nTarget, U(c.nPlace)});
        EXPECT_EQ(errors.Count(), 2 * c.nReports) << c.szCase;
        if (c.nExpected)
            continue;
        EXPECT_TRUE(pHero->GetHeroItems().m_aInventory.empty()) << c.szCase;
        EXPECT_NE(m_pKnight->GetEquipmentByKey(0), nullptr) << c.szCase;
    }
    // The taken sword is now the hero's, with nothing left on the body to take again.
    ASSERT_EQ(pHero->GetHeroItems().m_aInventory.size(), 1u);
    EXPECT_EQ(pHero->GetHeroItems().m_aInventory[0].m_nTemplateId, GetUpdateIdByName("Blade"));
    EXPECT_EQ(pDead->GetEquipmentByKey(0), nullptr);
    EXPECT_NE(pDead->GetEquipmentByKey(3), nullptr);
    EXPECT_EQ(Native(1100, {H, D, 0}), 0u);
}

TEST_F(UnitRulesNatives, OnlyAHeroUsesAnObject)
{
    auto* pHero = Place<CHero>("Squire", 1200, 1000);
    CStoreable* pGold = Place("GoldPouch", 1210, 1000);
    ASSERT_TRUE(pHero && pGold);
    pHero->GetStats().m_nCarryCapacity = 100;
    const uint32_t H = W(pHero), G = W(pGold), K = W(m_pKnight);
    const struct {
        const char* szCase;
        uint32_t nUnit, nObject, nExpected;
    } CASES[] = {
        {"a living unit is neither taken nor opened", H, K, 0},
        {"a unit that is no hero", K, G, 0},
        {"no object", H, 0, 0},
        {"no unit", 0, G, 0},
        {"a forged object", H, 0xdead0000, 0},
        {"gold lying by the hero is taken", H, G, 1},
    };
    // One capture spans all rows, so the total also shows that null words and wrong kinds of
    // object are refused without a report.
    CErrorCapture errors;
    for (const auto& c : CASES)
        EXPECT_EQ(Native(1089, {c.nUnit, c.nObject, 1210, 1000}), c.nExpected) << c.szCase;
    EXPECT_EQ(errors.Count(), 1u) << "only the forged word is reported";
    EXPECT_EQ(pHero->GetHeroItems().m_nMoney, 25);
    // The pouch is still read after the hero took it: taking unlinks the object from the level.
    EXPECT_FALSE(pGold->HasFlag(OBJECT_FLAG_LINKED)) << "the pouch left the level";
}
