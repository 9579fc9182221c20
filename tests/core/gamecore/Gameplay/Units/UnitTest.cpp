// The unit record: regeneration, experience and levels by the rules script's thresholds, magic points,
// active effects and potions, the hits effects change, and the stored form.
#include "gamecore/Gameplay/Units/Unit.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "PotionBlock.h"
#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

using namespace zctest;

namespace {

// Used by both writes and the read between them in the stored-unit test, so that all three follow
// the same layout.
constexpr uint32_t SAVE_VERSION = 0x24015653;

// The native callbacks are plain functions that know nothing of the running test, so what they
// answer from and what they record meet here. A test fills the thresholds before the unit asks for
// them and reads the recorded calls afterwards.
struct SRulesLog {
    std::vector<int32_t> arrThresholds; // level k: entry k - 2; beyond the table: never reached
    std::vector<std::vector<uint32_t>> arrLevelCalls;
    int nPotionCalls = 0;
};
SRulesLog& RulesLog()
{
    static SRulesLog s_log;
    return s_log;
}
int NativeThreshold(uint8_t*, int32_t nLevel)
{
    // With the table {100, 250, 500}, level 2 reads entry 0 (100), level 4 reads entry 2 (500) and
    // level 5 gets the highest int32_t. Below level 2 the subtraction turns into a huge size_t, so
    // the level is tested before the index is used.
    const auto& arr = RulesLog().arrThresholds;
    const size_t nIndex = static_cast<size_t>(nLevel - 2);
    return nLevel >= 2 && nIndex < arr.size() ? arr[nIndex] : std::numeric_limits<int32_t>::max();
}
int NativeLevelGained(uint8_t*, uint32_t nUnit, uint32_t nOld, uint32_t nNew)
{
    // The order is unit, old level, new level; the level test reads entries 1 and 2.
    RulesLog().arrLevelCalls.push_back({nUnit, nOld, nNew});
    return 0;
}
int NativePotion(uint8_t*, uint32_t, uint32_t)
{
    // The answer is the count after this call, so 1 for the first potion. The script passes it on
    // as the command's result.
    return ++RulesLog().nPotionCalls;
}

// Commands 42 (thresholds from the log's table), 43 (recorded) and 28 (counted); no command 84 or 85.
void BuildRulesScript(CZCAsmGen& unit)
{
    // SetUp builds the script anew for each test, but a native is appended once per process: the
    // statics keep its index for the later builds. The argument counts must match those in the
    // command table below.
    static const int s_nThreshold = AppendNative(NativeCallback<&NativeThreshold>(), 2);
    static const int s_nLevel = AppendNative(NativeCallback<&NativeLevelGained>(), 4);
    static const int s_nPotion = AppendNative(NativeCallback<&NativePotion>(), 3);
    unit.SetInstanceSize(8);
    // Command slots run from 0 up to one below this size, so the command that gives the size has
    // no slot. That lets the tests see what is answered for a command the loaded script lacks.
    unit.GetCommands().SetSize(RULES_MAGIC_POINT_LIMIT);
    CUnitAsm a(unit);
    const struct {
        int nCommand;
        int nNative;
        int nArgs;
    } commands[] = {{RULES_LEVEL_THRESHOLD, s_nThreshold, 2}, {RULES_LEVEL_GAINED, s_nLevel, 4}, {RULES_POTION, s_nPotion, 3}};
    // Each command only forwards: it pushes its own arguments again, calls the native and returns,
    // dropping 4 bytes per argument, so 8 for the threshold, 16 for the level gain and 12 for the
    // potion.
    for (const auto& command : commands) {
        a.Command(command.nCommand);
        a.PushArgs(command.nArgs);
        a.CallNative(command.nNative);
        a.Ret(4 * command.nArgs);
    }
}

} // namespace

// Every test starts with a new Knight and with the rules script written to disk but not loaded. A
// test that needs the script loads it itself, so the behaviour with and without one can be checked
// in the same fixture.
class UnitTest : public CScriptUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        CZCAsmGen rules;
        BuildRulesScript(rules);
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Rules.zco").c_str(), rules, {0x0dde6, 1, 1, {3}}, 0));
        Mount(Vfs("data"), "wd;zco");
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // A maximum this large makes the regeneration rate overflow 16 bits, which the Knight's
        // 120 points would not show.
        AddObjectTemplate(writer, nGroup, "Troll", CLASS_ID_UNIT, "Troll.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100000}, {48, 10}, {49, 0}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        // The log is a function static that outlives the test. Without the reset, potion and level
        // calls of an earlier test would be counted in this one, and its thresholds would still be
        // in force.
        RulesLog() = SRulesLog();
        // Works only after the parameters have been read, as Make finds the template by its name.
        m_pUnit = Make("Knight");
        ASSERT_NE(m_pUnit, nullptr);
    }
    // Undoes SetUp from the top down: the script instance, which is shared by the whole process,
    // goes first, then the unit, and the parameters only once the unit made from them has been
    // released.
    void TearDown() override
    {
        UnloadRulesScript();
        m_pUnit->ReleaseEntity(0);
        m_pUnit->Release();
        FreeParameters();
        CScriptUnitTest::TearDown();
    }

    // Gives null when the template makes something other than a CUnit. The caller owns the result
    // and ends it with ReleaseEntity(0) followed by Release.
    static CUnit* Make(const char* szName)
    {
        return dynamic_cast<CUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName(szName)));
    }

    CUnit* m_pUnit = nullptr;
};

// The statistics and effect records are packed: their 32-bit fields are compared as values (unary +), as
// a reference to one can be unaligned.
TEST_F(UnitTest, HitPointsLiveInTheStatisticsAndRegenerateWithACarry)
{
    EXPECT_EQ(m_pUnit->GetClassId(), CUnit::CLASS_ID);
    EXPECT_EQ(m_pUnit->GetHitPoints(), 120);
    EXPECT_EQ(+m_pUnit->GetStats().m_nHitPoints, 120);
    // Setting clamps to 0..120 at both ends, and Heal with a negative amount goes through the same
    // lower bound: 120 - 200 gives 0, not -80.
    m_pUnit->SetHitPoints(-5);
    EXPECT_EQ(m_pUnit->GetHitPoints(), 0);
    m_pUnit->SetHitPoints(500);
    EXPECT_EQ(m_pUnit->GetHitPoints(), 120);
    m_pUnit->Heal(-200);
    EXPECT_EQ(m_pUnit->GetHitPoints(), 0);

    m_pUnit->SetHitPoints(50);
    // The rate is in hundredths of a point per turn. From 50 the first turn adds 1 and carries 50;
    // the second has 50 + 150 = 200, so it adds 2 and carries 0; the third is like the first.
    m_pUnit->SetRegeneration(150, 0);
    const struct {
        int nHitPoints;
        int nCarry;
    } turns[] = {{51, 50}, {53, 0}, {54, 50}};
    for (const auto& turn : turns) {
        m_pUnit->RegenerateHitPoints();
        EXPECT_EQ(m_pUnit->GetHitPoints(), turn.nHitPoints);
        EXPECT_EQ(m_pUnit->GetHitPointRegenCarry(), turn.nCarry);
    }
    // At rate 0 what is left in the carry is less than a whole point, so the hits stay at 54.
    m_pUnit->SetRegeneration(0, 0);
    m_pUnit->RegenerateHitPoints();
    EXPECT_EQ(m_pUnit->GetHitPoints(), 54);
}

// The cooldown counts down in RegenerateMagicPoints. From 2 the first call leaves 1 and the flags
// alone; the second reaches 0 and marks the statistics invalid. The flags are cleared by hand
// before each stretch, so a set bit can only come from the calls just made.
TEST_F(UnitTest, MagicCooldownInvalidatesTheStatisticsWhenItEnds)
{
    m_pUnit->SetUnitFlags(0);
    m_pUnit->SetMagicCooldown(2);
    m_pUnit->RegenerateMagicPoints();
    EXPECT_EQ(m_pUnit->GetUnitFlags() & UNIT_STATS_INVALID, 0u);
    m_pUnit->RegenerateMagicPoints();
    EXPECT_EQ(m_pUnit->GetUnitFlags() & UNIT_STATS_INVALID, UNIT_STATS_INVALID);
    m_pUnit->SetUnitFlags(0);
    m_pUnit->RegenerateMagicPoints();
    EXPECT_EQ(m_pUnit->GetUnitFlags() & UNIT_STATS_INVALID, 0u) << "a cooldown at 0 does nothing";
}

TEST_F(UnitTest, ExperienceKeepsHundredthsAndSaturates)
{
    // The fraction holds hundredths: 80 + 250 = 330, which becomes 3 whole points with 30 left
    // over.
    m_pUnit->GetStats().m_nExperienceFraction = 80;
    m_pUnit->AddExperience(0, 250);
    EXPECT_EQ(+m_pUnit->GetStats().m_nExperience, 3);
    EXPECT_EQ(m_pUnit->GetStats().m_nExperienceFraction, 30);
    // A negative amount takes nothing away.
    m_pUnit->AddExperience(-5, 0);
    EXPECT_EQ(+m_pUnit->GetStats().m_nExperience, 3);
    // One below the limit, so adding 1000 would overflow. No rules script is loaded here, which
    // makes level k cost k points; the saturated experience would meet the threshold of any level
    // an int16_t can hold, hence the check that the level stays put.
    m_pUnit->GetStats().m_nExperience = std::numeric_limits<int32_t>::max() - 1;
    const int16_t nLevel = m_pUnit->GetStats().m_nLevel;
    m_pUnit->AddExperience(1000, 0);
    EXPECT_EQ(+m_pUnit->GetStats().m_nExperience, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(m_pUnit->GetStats().m_nLevel, nLevel) << "the highest experience never changes the level";
    // Attribute and skill points are 16-bit counts: 40000 is cut to 32767, and a negative amount
    // cannot bring the count below 0.
    m_pUnit->AddAttributePoints(40000);
    EXPECT_EQ(m_pUnit->GetStats().m_nAttributePoints, 32767);
    m_pUnit->AddSkillPoints(-3);
    EXPECT_EQ(m_pUnit->GetStats().m_nSkillPoints, 0);
}

TEST_F(UnitTest, LevelsFollowTheRulesScriptsThresholds)
{
    LoadRulesScript("Scripts\\Rules.zco");
    ASSERT_NE(GetRulesInstance(), nullptr);
    // Level 2 costs 100, level 3 costs 250 and level 4 costs 500, so the 300 points added below
    // are enough for level 3 and no more.
    RulesLog().arrThresholds = {100, 250, 500};
    m_pUnit->GetStats().m_nLevel = 1;
    // Low hits, cleared flags and poison are set up first, so that the heal, the cure and the
    // level flag seen later must come from the gain.
    m_pUnit->SetHitPoints(10);
    m_pUnit->SetUnitFlags(0);
    m_pUnit->AddDamage(5, nullptr);
    ASSERT_TRUE(m_pUnit->IsPoisoned());
    m_pUnit->AddExperience(300, 0);
    EXPECT_EQ(m_pUnit->GetStats().m_nLevel, 3);
    EXPECT_EQ(m_pUnit->GetHitPoints(), 120) << "a level gain heals";
    EXPECT_FALSE(m_pUnit->IsPoisoned()) << "and cures poison";
    EXPECT_NE(m_pUnit->GetUnitFlags() & UNIT_LEVEL_GAINED, 0u);
    // Two levels gained at once are reported in a single call, from 1 to 3, not one call per
    // level.
    ASSERT_EQ(RulesLog().arrLevelCalls.size(), 1u);
    EXPECT_EQ(RulesLog().arrLevelCalls[0][1], 1u);
    EXPECT_EQ(RulesLog().arrLevelCalls[0][2], 3u);

    // Thresholds that stop rising (a rules script answering 0) end the search instead of looping.
    RulesLog().arrThresholds.assign(100, 0);
    // The unit is at level 3. Level 4 costs 0 and is reached, but level 5 costs no more than level
    // 4, so the search stops there although the table has 100 entries.
    m_pUnit->CheckLevelUp();
    EXPECT_EQ(m_pUnit->GetStats().m_nLevel, 4);

    // Without a rules script level k needs k points.
    UnloadRulesScript();
    // Nine points now pay for level 9, and the climb from 4 happens in one check.
    m_pUnit->GetStats().m_nExperience = 9;
    m_pUnit->CheckLevelUp();
    EXPECT_EQ(m_pUnit->GetStats().m_nLevel, 9);
}

TEST_F(UnitTest, RulesScriptLoadsOnlyWhatItCanAndAnswersItsDefaults)
{
    // Command 84 has two different defaults: 0 when no script is loaded and the highest int32_t
    // when the loaded script has no such command. Code that reads the answer as a limit therefore
    // gets "nothing" in the first case and "no limit" in the second.
    EXPECT_EQ(RulesCommand84(m_pUnit), 0) << "no instance";
    EXPECT_EQ(RulesLevelThreshold(7), 7);
    LoadRulesScript("Scripts\\Rules.zco");
    SScriptInstance* pLoaded = GetRulesInstance();
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(RulesCommand84(m_pUnit), 0x7FFFFFFF) << "the script lacks the command";
    EXPECT_EQ(RulesCommand85(nullptr), 0);
    // A file that does not exist and a null name both fail without touching the current instance,
    // which is compared by pointer to show that it was not reloaded either.
    LoadRulesScript("Scripts\\Missing.zco");
    LoadRulesScript(nullptr);
    EXPECT_EQ(GetRulesInstance(), pLoaded) << "a failed load keeps the script loaded before";
}

TEST_F(UnitTest, EffectsLastTheirTurnsAndPermanentOnesStay)
{
    // Three effects with 0, 1 and -1 turns left. A tick removes an effect that stands at 0 and
    // counts the others down, so the one with 1 turn outlives the first tick and goes in the
    // second; -1 marks a permanent effect and is not counted.
    m_pUnit->AddActiveEffect(nullptr).m_nTurnsLeft = 0;
    m_pUnit->AddActiveEffect(nullptr).m_nTurnsLeft = 1;
    m_pUnit->AddActiveEffect(nullptr).m_nTurnsLeft = -1;
    m_pUnit->TickEffects();
    ASSERT_EQ(m_pUnit->GetEffects().size(), 2u);
    m_pUnit->TickEffects();
    ASSERT_EQ(m_pUnit->GetEffects().size(), 1u);
    EXPECT_EQ(m_pUnit->GetEffects()[0].m_nTurnsLeft, -1);
    // 500 turns are far from over, so only the deactivation can have removed this effect.
    m_pUnit->AddActiveEffect(nullptr).m_nTurnsLeft = 500;
    m_pUnit->OnCellDeactivated();
    ASSERT_EQ(m_pUnit->GetEffects().size(), 1u) << "a dormant area keeps only permanent effects";
}

TEST_F(UnitTest, EffectsOfOneVisualTemplateShareOneVisualSpreadRoundTheUnit)
{
    const uint32_t nArrowTrail = GetUpdateIdByName("ArrowTrail"), nBoltTrail = GetUpdateIdByName("BoltTrail");
    // Visuals are kept among the unit's items, so the count before them is needed to tell them
    // from what the Knight carries already.
    const size_t nCarried = m_pUnit->GetItems().size();
    m_pUnit->AddActiveEffect(nullptr, nArrowTrail).m_nTurnsLeft = -1;
    m_pUnit->AddActiveEffect(nullptr, nArrowTrail).m_nTurnsLeft = -1;
    m_pUnit->AddActiveEffect(nullptr, GetUpdateIdByName("Knight")).m_nTurnsLeft = -1; // no follower: no visual
    m_pUnit->AddActiveEffect(nullptr, nBoltTrail).m_nTurnsLeft = -1;
    // This is the live list, so indexes shift with each removal: the bolt effect is entry 3 here
    // and entry 1 after entry 0 has been removed twice.
    const auto& arrEffects = m_pUnit->GetEffects();
    ASSERT_EQ(m_pUnit->GetItems().size(), nCarried + 2) << "one visual for both arrow-trail effects, one for the bolt";
    CDynamic* pArrowVisual = arrEffects[0].GetVisual();
    ASSERT_NE(pArrowVisual, nullptr);
    EXPECT_EQ(arrEffects[1].GetVisual(), nullptr);
    EXPECT_EQ(arrEffects[2].GetVisual(), nullptr);
    ASSERT_NE(arrEffects[3].GetVisual(), nullptr);
    // The full circle is 256 steps and is shared out between the visuals, not the effects: two
    // visuals stand 256 / 2 = 128 apart, at 0 and 128.
    EXPECT_EQ(arrEffects[0].m_nVisualFacing, 0);
    EXPECT_EQ(arrEffects[3].m_nVisualFacing, 128);
    EXPECT_EQ(arrEffects[3].GetVisual()->GetYaw(), 128) << "a new visual turns to its place at once";

    // The first effect goes: the second of its template takes its visual over, nothing runs out.
    m_pUnit->RemoveActiveEffect(0);
    EXPECT_EQ(arrEffects[0].GetVisual(), pArrowVisual);
    EXPECT_FALSE(pArrowVisual->HasFlag(DYNAMIC_FLAG_LET_GO));
    // The last of the template goes: its visual runs out and the bolt's takes the first place, turning
    // toward it two steps a turn the short way.
    m_pUnit->RemoveActiveEffect(0);
    EXPECT_TRUE(pArrowVisual->HasFlag(DYNAMIC_FLAG_LET_GO));
    EXPECT_EQ(pArrowVisual->GetLifeTime(), 0);
    ASSERT_EQ(arrEffects.size(), 2u);
    // As the only visual left the bolt's place is now 0, but its yaw is still 128. Both ways round
    // are 128 steps long, and the turn goes upward, so one tick gives 130.
    EXPECT_EQ(arrEffects[1].m_nVisualFacing, 0);
    m_pUnit->TickEffects();
    EXPECT_EQ(arrEffects[1].GetVisual()->GetYaw(), 130);
}

TEST_F(UnitTest, PotionsHealAddEffectsOrGoToTheRulesScript)
{
    LoadRulesScript("Scripts\\Rules.zco");
    m_pUnit->SetHitPoints(100);
    // UsePotion takes a raw pointer, so the block is kept in a vector that outlives the call.
    // Entry 11 is the change of hit points: 100 + 15 = 115.
    const std::vector<uint8_t> healing = Potion({{11, 15}});
    EXPECT_TRUE(m_pUnit->IsPotionUseful(healing.data(), true));
    EXPECT_EQ(m_pUnit->UsePotion(healing.data(), false), 1);
    EXPECT_EQ(m_pUnit->GetHitPoints(), 115);
    EXPECT_EQ(RulesLog().nPotionCalls, 1) << "an instant potion goes to the rules script";
    EXPECT_TRUE(m_pUnit->GetEffects().empty());

    // Values wider than their 16-bit fields saturate: 40000 turns and an attribute change of 70000
    // both become 32767. Entry 67 lands in the skill change with index 39 and keeps its sign.
    const std::vector<uint8_t> lasting = Potion({{9, 0x400}, {10, 40000}, {13, 70000}, {67, -3}});
    EXPECT_EQ(m_pUnit->UsePotion(lasting.data(), false), 1);
    ASSERT_EQ(m_pUnit->GetEffects().size(), 1u);
    const CPotionItem& effect = m_pUnit->GetEffects()[0];
    EXPECT_EQ(effect.m_nTurnsLeft, 32767);
    EXPECT_EQ(+effect.m_nEffectFlags, 0x400u);
    EXPECT_EQ(effect.m_anAttributeMods[0], 32767);
    EXPECT_EQ(effect.m_anSkillMods[39], -3);

    // The unit stands at 115, so this potion would leave exactly 0 and is refused with answer 0.
    const std::vector<uint8_t> deadly = Potion({{11, -115}});
    EXPECT_EQ(m_pUnit->UsePotion(deadly.data(), false), 0);
    const std::vector<uint8_t> useless = Potion({{11, 5}});
    // At 120 of 120 points there is nothing to heal, and the potion has no other entry.
    m_pUnit->SetHitPoints(120);
    EXPECT_EQ(m_pUnit->UsePotion(useless.data(), false), 0) << "full health and nothing else to give";
    // The temporary block lives until the end of the full expression, so the pointer is valid
    // throughout the call.
    EXPECT_EQ(m_pUnit->UsePotion(Potion({{9, 0x8000}, {11, 5}}).data(), false), 0);
}

TEST_F(UnitTest, RegenerationRatesFollowTheTimesAndSaturate)
{
    CUnit* pTroll = Make("Troll");
    ASSERT_NE(pTroll, nullptr);
    // 100000 points over at least 30 turns is far beyond 16 bits of hundredths: the rate saturates.
    pTroll->RefreshEquipmentStats(0, 0);
    EXPECT_EQ(pTroll->GetHitPointRegen(), 0) << "no rules script: no limit of regeneration, so nothing";
    LoadRulesScript("Scripts\\Rules.zco");
    // The rate is worked out in the refresh, not when it is read, so loading the script shows only
    // after a second refresh. Over 30 turns it would be 100000 * 100 / 30 = 333333 hundredths, cut
    // to 32767.
    pTroll->RefreshEquipmentStats(0, 0);
    EXPECT_EQ(pTroll->GetHitPointRegen(), 32767);
    EXPECT_EQ(pTroll->GetMagicPointRegen(), 0) << "no magic regeneration time";
    pTroll->ReleaseEntity(0);
    pTroll->Release();
}

TEST_F(UnitTest, MagicPointsClampAndAnEmptyPoolEndsTheShields)
{
    // The maximum is written directly into the statistics to give the Knight a pool to clamp
    // against.
    m_pUnit->GetStats().m_anMaxima[STATS_MAX_MAGIC_POINTS] = 100;
    m_pUnit->SetMagicPoints(120);
    EXPECT_EQ(m_pUnit->GetMagicPoints(), 100);
    m_pUnit->AddMagicPoints(-1000);
    EXPECT_EQ(m_pUnit->GetMagicPoints(), 0);
    m_pUnit->SetMagicPoints(30);
    // Spending is all or nothing: 31 from 30 is refused and the pool keeps its 30.
    EXPECT_EQ(m_pUnit->SpendMagicPoints(31), 0);
    EXPECT_EQ(m_pUnit->GetMagicPoints(), 30);
    m_pUnit->AddActiveEffect(nullptr).m_anProtection[PROTECTION_MAGIC_SHIELD] = 10;
    // Made permanent, so its disappearance below can only be due to the empty pool and not to
    // time.
    m_pUnit->GetEffects()[0].m_nTurnsLeft = -1;
    // Spending exactly what is there is allowed. It brings the pool to 0, and that takes the
    // shield effect away with it.
    EXPECT_EQ(m_pUnit->SpendMagicPoints(30), 1);
    EXPECT_EQ(m_pUnit->GetMagicPoints(), 0);
    EXPECT_TRUE(m_pUnit->GetEffects().empty());
}

TEST_F(UnitTest, HitsPassShieldAndAbsorptionFirst)
{
    struct Case {
        int16_t nShield;
        int32_t nPool;
        int16_t nAbsorb;
        int nDamage;
        int nHitPointsLost;
        size_t nEffectsLeft;
    } cases[] = {
        {10, 3, 0, 50, 47, 0},  // the pool pays 3 and breaks the shield
        {10, 10, 0, 50, 0, 1},  // 5 points pay for it all
        {0, 0, 20, 15, 0, 1},   // absorbed, 5 capacity left
        {0, 0, 20, 25, 5, 0},   // the capacity is used up
    };
    m_pUnit->GetStats().m_anMaxima[STATS_MAX_MAGIC_POINTS] = 100;
    for (const Case& c : cases) {
        // Effects left from the case before would add their own protection to this one.
        m_pUnit->GetEffects().clear();
        // The reference is used only up to the hit, which may remove the effect it points to.
        CPotionItem& effect = m_pUnit->AddActiveEffect(nullptr);
        effect.m_nTurnsLeft = -1;
        effect.m_anProtection[PROTECTION_MAGIC_SHIELD] = c.nShield;
        effect.m_anProtection[PROTECTION_ABSORPTION] = c.nAbsorb;
        m_pUnit->SetMagicPoints(c.nPool);
        m_pUnit->SetHitPoints(120);
        // For 50 damage the shield asks 5 magic points. With 10 in the pool nothing gets through;
        // with 3 they stop only 3 damage, so 47 hits are lost. Absorption takes damage one for
        // one: 25 against 20 costs 5 hits and uses the effect up.
        m_pUnit->OnHit(nullptr, nullptr, 0, c.nDamage, 0, 0, 0);
        EXPECT_EQ(m_pUnit->GetHitPoints(), 120 - c.nHitPointsLost) << c.nDamage;
        EXPECT_EQ(m_pUnit->GetEffects().size(), c.nEffectsLeft) << c.nDamage;
    }
}

TEST_F(UnitTest, StoredUnitWritesBackTheBytesItWasReadFrom)
{
    m_pUnit->GetStats().m_nExperience = 0x12345678;
    // Written past SetMagicPoints, which would clamp it to 0, so that the stored form is tried
    // with a negative value.
    m_pUnit->GetStats().m_nMagicPoints = -7;
    CPotionItem& effect = m_pUnit->AddActiveEffect(nullptr);
    effect.m_nTurnsLeft = 12;
    effect.m_nSourceParams = GetUpdateIdByName("Coin");
    effect.m_anPulseValues[9] = 9;
    // Only the middle one of three slots gets a card, so the empty slots on either side must be
    // stored too for the card to come back at index 1.
    m_pUnit->GetMagicSlots().resize(3);
    CInventoryItem card;
    card.SetFromTemplate(GetUpdateIdByName("Coin"), CSStringW(), -1, nullptr, 4, 0, 0);
    m_pUnit->GetMagicSlots()[1].m_arrCards.push_back(card);
    m_pUnit->SetScriptRecord({5, 123, -9, 300});

    CArchiveBytes first;
    first.Write([&](CSArchive& archive) {
        // The version is set before the object in all three passes, as reader and writer must
        // agree on it from the first byte.
        archive.SetVersion(SAVE_VERSION);
        archive.WriteObjectRef(m_pUnit);
    });
    CSObject* pObject = nullptr;
    first.Read([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.ReadObjectRef(pObject, CUnit::CLASS_ID);
        EXPECT_TRUE(archive.IsOk());
    });
    auto* pLoaded = dynamic_cast<CUnit*>(pObject);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(+pLoaded->GetStats().m_nExperience, 0x12345678);
    ASSERT_EQ(pLoaded->GetEffects().size(), 1u);
    EXPECT_EQ(+pLoaded->GetEffects()[0].m_nSourceParams, GetUpdateIdByName("Coin"));
    ASSERT_EQ(pLoaded->GetMagicSlots().size(), 3u);
    EXPECT_EQ(pLoaded->GetMagicSlots()[1].m_arrCards.size(), 1u);
    const SUnitScriptRecord& record = pLoaded->GetScriptRecord();
    EXPECT_EQ(record.m_nKind, 5);
    EXPECT_EQ(record.m_nFirst, 123);
    EXPECT_EQ(record.m_nSecond, -9);
    EXPECT_EQ(record.m_nDuration, 300);
    CArchiveBytes second;
    second.Write([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.WriteObjectRef(pLoaded);
    });
    // Comparing the whole output also covers what the checks above do not name, such as the pulse
    // value: if reading lost it, the second write would differ.
    EXPECT_EQ(std::vector<uint8_t>(first.Data(), first.Data() + first.Size()),
              std::vector<uint8_t>(second.Data(), second.Data() + second.Size()));
    // Reading made a second unit that the fixture does not know of, so it is released here.
    pLoaded->ReleaseEntity(0);
    pLoaded->Release();
}
