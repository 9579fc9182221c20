// The debug commands on units and the hero: points and statistics clamped to 16 bits, percent damage
// and drain that stop at 0, indexes outside the statistics, and the gate.
#include "gamecore/App/Debug/DebugUnitCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamecore/App/DebugHeroGame.h"
#include "enginecore/Misc/Console.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Session/ParamsSimpleArray.h"
#include "gamecore/Session/Session.h"

namespace {

class DebugUnitCommands : public CDebugHeroGameTest {
protected:
    static void Run(const std::string& strLine) { GetConsole().Execute(strLine.c_str(), false, false); }
    // The handler's result as the console echoes it ("name(argument) -> result").
    static std::u16string Echo(const std::string& strLine) { return EchoConsoleLine(strLine); }
    // A reference to the hero's own statistics, so values set through it are what the commands
    // work on, and reads after a command see its result.
    SUnitStats& Stats() { return m_pHero->GetStats(); }
};

TEST_F(DebugUnitCommands, EveryCommandIsRegistered)
{
    for (const SConsoleDecl& decl : DescribeDebugUnitCommands())
        EXPECT_GE(GetConsole().FindCommand(decl.m_szName), 0) << decl.m_szName;
}

TEST_F(DebugUnitCommands, StatisticsChangeWithinSixteenBitsAndOnlyAtValidIndexes)
{
    // 32000 + 5000 = 37000 does not fit into 16 bits; the sum must stop at 32767 and not wrap to a
    // negative number.
    Stats().m_nSkillPoints = 32000;
    Run("Debug.AddSkillPoints 5000");
    EXPECT_EQ(Stats().m_nSkillPoints, 32767) << "clamped";
    Run("Debug.AddParamPoints -4");
    EXPECT_EQ(Stats().m_nAttributePoints, 0) << "a negative amount adds nothing";

    Stats().m_anBaseSkills[39] = 2;
    // The cases run in order on the same hero. Skill 39 is the last valid index and goes from 2 to
    // 5; index 40 and a missing amount then leave that 5 alone. The magic skills lie at 17 to 21,
    // so LearnMagicSkill 2 sets 17 + 2 = 19 to 1, while 5 would reach 22, whose expected value is
    // read before any case runs.
    const struct {
        const char* szLine;
        int nIndex;
        int16_t nExpected;
    } cases[] = {
        {"Debug.AddToSkill 39 3", 39, 5},
        {"Debug.AddToSkill 40 3", 39, 5},
        {"Debug.AddToSkill 39", 39, 5},
        {"Debug.LearnMagicSkill 2", 19, 1},
        {"Debug.LearnMagicSkill 5", 22, Stats().m_anBaseSkills[22]},
    };
    for (const auto& c : cases) {
        Run(c.szLine);
        EXPECT_EQ(Stats().m_anBaseSkills[c.nIndex], c.nExpected) << c.szLine;
    }
    // The amount alone is already below the 16-bit range, so the attribute stops at the lowest
    // value whatever it held before.
    Run("Debug.AddToParam 1 -70000");
    EXPECT_EQ(Stats().m_anBaseAttributes[1], -32768);
    // The first number goes to attribute 3 and the second to all five magic skills, replacing the
    // 1 that skill 19 was given above.
    Run("Debug.SetMagicGroup 7 4");
    EXPECT_EQ(Stats().m_anBaseAttributes[3], 7);
    for (int nSkill = 17; nSkill < 22; ++nSkill)
        EXPECT_EQ(Stats().m_anBaseSkills[nSkill], 4) << nSkill;
    Run("Debug.SetAllSkills 9");
    EXPECT_EQ(Stats().m_anBaseSkills[0], 9);
    EXPECT_EQ(Stats().m_anBaseSkills[39], 9);
}

TEST_F(DebugUnitCommands, PercentDamageStopsAtZeroAndRestoringFillsBothPools)
{
    const int nMax = m_pHero->GetMaxHitPoints();
    // With a maximum of 0 the checks on halves and on full pools would hold without the commands
    // doing anything.
    ASSERT_GT(nMax, 0);
    m_pHero->SetHitPoints(nMax);
    Run("Debug.DamagePercent 50");
    // The percentage is taken of the maximum and rounded down before it is subtracted: with a
    // maximum of 75, 37 points go and 38 stay.
    EXPECT_EQ(m_pHero->GetHitPoints(), nMax - nMax / 2);
    // One and a half times the maximum is more than the hero has left, so the points stop at 0 and
    // do not turn negative.
    Run("Debug.DamagePercent 150");
    EXPECT_EQ(m_pHero->GetHitPoints(), 0);
    m_pHero->SetMagicPoints(0);
    Run("Debug.DrainMagicPercent 10");
    EXPECT_EQ(m_pHero->GetMagicPoints(), 0);
    Run("Debug.RestoreUnit");
    EXPECT_EQ(m_pHero->GetHitPoints(), nMax) << "nothing pointed at: the hero";
    EXPECT_EQ(m_pHero->GetMagicPoints(), m_pHero->GetMaxMagicPoints());
}

TEST_F(DebugUnitCommands, PendingDamageWaitsForTheCountdown)
{
    const int nMax = m_pHero->GetMaxHitPoints();
    m_pHero->SetHitPoints(nMax);
    Run("Debug.AddPendingDamagePercent 50");
    Run("Debug.AddPendingDamagePercent 50");
    EXPECT_EQ(m_pHero->GetHitPoints(), nMax) << "nothing is taken before the countdown ends";
    // Each call rounds down its own half before adding it, so with a maximum of 75 the total is 37
    // + 37 = 74, not 75.
    EXPECT_EQ(m_pHero->GetDamageTotal(), 2 * (nMax / 2)) << "the amounts add up";
    EXPECT_GE(m_pHero->GetDamageReportTimer(), 0) << "the countdown runs";
}

TEST_F(DebugUnitCommands, PosesAndAnimationsOfTheHeroFollowTheirArguments)
{
    // Each row starts from the pose the row before it left. One number alone is too few, so 5 and
    // -3 stay; 300 is cut to a signed byte, 300 - 256 = 44; the third number may be left out.
    const struct {
        const char* szLine;
        int8_t nLeanA, nLeanB;
    } POSES[] = {
        {"Debug.SetUnitPose 5 -3 0", 5, -3},
        {"Debug.SetUnitPose 7", 5, -3},
        {"Debug.SetUnitPose 300 2", 44, 2},
        {"Debug.SetUnitPose 0 0 0", 0, 0},
    };
    for (const auto& c : POSES) {
        Run(c.szLine);
        int8_t nLeanA = 0, nLeanB = 0;
        m_pHero->GetLean(nLeanA, nLeanB);
        EXPECT_EQ(nLeanA, c.nLeanA) << c.szLine;
        EXPECT_EQ(nLeanB, c.nLeanB) << c.szLine;
    }

    // The hero's table has the combat idle (0) and the talk body (33) but no animation 1.
    m_pHero->RefreshAnimTable();
    ASSERT_TRUE(m_pHero->HasAnimation(33));
    ASSERT_FALSE(m_pHero->HasAnimation(1));
    // The state before any command, which the two refused lines must leave untouched.
    const int8_t nIdle = m_pHero->GetActionState();
    // The refused numbers come first, while the hero is still in its starting state: 1 is not in
    // its table and -1 is no index. Animation 33 is then played twice; the second number 1 sets
    // the root motion flag, and leaving it out clears the flag although the state stays the same.
    const struct {
        const char* szLine;
        int8_t nState;
        bool bHeld;
    } ANIMATIONS[] = {
        {"Debug.PlayUnitAnimation 1 1", nIdle, false},
        {"Debug.PlayUnitAnimation -1 1", nIdle, false},
        {"Debug.PlayUnitAnimation 33 1", ACTION_STATE_ANIMATION, true},
        {"Debug.PlayUnitAnimation 33", ACTION_STATE_ANIMATION, false},
    };
    for (const auto& c : ANIMATIONS) {
        Run(c.szLine);
        EXPECT_EQ(m_pHero->GetActionState(), c.nState) << c.szLine;
        EXPECT_EQ((m_pHero->GetUnitFlags() & UNIT_ROOT_MOTION) != 0, c.bHeld) << c.szLine;
    }
}

TEST_F(DebugUnitCommands, ItemsJoinTheHerosArraysWithSharedEntryIdsWhenNothingIsPointedAt)
{
    Run("Debug.AddUnitItem HealingPotion");
    Run("Debug.AddUnitItemB HealingPotion");
    Run("Debug.AddUnitItemB NoSuchItem");
    // Each command fills its own list, 0 for AddUnitItem and 1 for AddUnitItemB. The unknown name
    // added nothing, or list 1 would hold two entries.
    ASSERT_EQ(m_pHero->GetLoot(0).size(), 1u);
    ASSERT_EQ(m_pHero->GetLoot(1).size(), 1u);
    EXPECT_NE(m_pHero->GetLoot(0)[0].m_nEntryId, m_pHero->GetLoot(1)[0].m_nEntryId);
    Run("Debug.AddUnitItem " + std::string(300, 'x'));
    EXPECT_EQ(m_pHero->GetLoot(0).size(), 1u) << "an over-long word is refused";
}

TEST_F(DebugUnitCommands, TheHerosItemsAreGivenFoundAndTakenByName)
{
    // Gives the hero ample capacity, so that a carry limit does not decide which of the items
    // below are accepted.
    Stats().m_nCarryCapacity = 1000;
    // The rows build on one another. Two potions are given, so the first removal still leaves one
    // to be found, the second takes the last and the third answers 0. Giving an unknown item
    // answers 1 all the same, but the search after it finds none. The two lines without their last
    // number answer 0, the HeroHasItem one even though potions are held at that point.
    const struct {
        const char* szLine;
        const char16_t* szResult;
    } CASES[] = {
        {"Debug.HeroHasItem HealingPotion 1", u"-> 0"},
        {"Debug.GiveHeroItem HealingPotion", u"-> 1"},
        {"Debug.GiveHeroItem HealingPotion", u"-> 1"},
        {"Debug.GiveHeroItem NoSuchItem", u"-> 1"},
        {"Debug.HeroHasItem HealingPotion 0", u"-> 1"},
        {"Debug.HeroHasItem NoSuchItem 1", u"-> 0"},
        {"Debug.HeroHasItem HealingPotion", u"-> 0"},
        {"Debug.RemoveHeroItem HealingPotion 0 1", u"-> 1"},
        {"Debug.HeroHasItem HealingPotion 1", u"-> 1"},
        {"Debug.RemoveHeroItem HealingPotion 0 1", u"-> 1"},
        {"Debug.HeroHasItem HealingPotion 1", u"-> 0"},
        {"Debug.RemoveHeroItem HealingPotion 0 1", u"-> 0"},
        {"Debug.RemoveHeroItem HealingPotion 0", u"-> 0"},
    };
    for (const auto& c : CASES)
        EXPECT_NE(Echo(c.szLine).find(c.szResult), std::u16string::npos) << c.szLine;
    EXPECT_TRUE(m_pHero->GetHeroItems().m_aInventory.empty());
}

// The head and neck of the hero's look become the one model a text names (slashes made
// backslashes), "null" in any case none; the default face is a fixed head; a shut gate changes nothing.
TEST_F(DebugUnitCommands, TheHeadAndNeckOfTheLookBecomeTheModelGiven)
{
    // Reads the look record anew at each call, so it shows what the last command left. A part
    // without a list gives an empty vector, which is what the "null" rows compare with.
    const auto models = [this](int nPart) {
        std::vector<std::string> arrNames;
        const CParamsSimpleArray<CSStringA>* pList =
            GetRecordNames(GetUnitLookRecord(*m_pHero), LOOK_WORD_MODEL_LISTS + nPart);
        for (int i = 0; pList && i < pList->GetCount(); ++i)
            arrNames.emplace_back((*pList)[i].GetText());
        return arrNames;
    };
    const std::vector<std::string> arrHead = models(LOOK_PART_HEAD);
    // The first row expects the head's models to be unchanged, which proves something only if
    // there are some to begin with.
    ASSERT_FALSE(arrHead.empty());
    // The first two rows send the same line, once with the gate shut by a network game and once
    // with it open, so the gate alone accounts for the difference. SetDefaultFace ignores the word
    // it is given.
    const struct {
        const char* szLine;
        const char16_t* szResult;
        bool bNetwork;
        int nPart;
        std::vector<std::string> arrModels;
    } cases[] = {
        {"SetHeadMesh Characters/Faces/Old.chv", u"-> 0", true, LOOK_PART_HEAD, arrHead},
        {"SetHeadMesh Characters/Faces/Old.chv", u"-> 1", false, LOOK_PART_HEAD, {"Characters\\Faces\\Old.chv"}},
        {"SetNeckMesh Neck/Thick.chv", u"-> 1", false, LOOK_PART_NECK, {"Neck\\Thick.chv"}},
        {"SetNeckMesh Null", u"-> 1", false, LOOK_PART_NECK, {}},
        {"Debug.SetDefaultFace anything",
         u"-> 1",
         false,
         LOOK_PART_HEAD,
         {"Characters\\HUMAN\\FACES\\SKN_HUMAN_MALE_FACE_01.chv:SKN_HUMAN_MALE_FACE_01.dds|SKN_HUMAN_MALE_FACE_11.dds!"
          "SKN_HUMAN_MALE_FACE_01_bump.dds|SKN_HUMAN_MALE_FACE_11_bump.dds"}},
        {"SetHeadMesh null", u"-> 1", false, LOOK_PART_HEAD, {}},
    };
    for (const auto& c : cases) {
        GetSession().m_bNetworkGame = c.bNetwork ? 1 : 0;
        EXPECT_NE(Echo(c.szLine).find(c.szResult), std::u16string::npos) << c.szLine;
        EXPECT_EQ(models(c.nPart), c.arrModels) << c.szLine;
    }
    GetSession().m_bNetworkGame = 0;
}

TEST_F(DebugUnitCommands, PointedOnlyCommandsRefuseWithoutAPointedUnitAndTheGateHolds)
{
    // No unit is pointed at, and these commands answer 0 instead of turning to the hero.
    for (const char* szLine : {"Debug.ClearShop", "Debug.SetShopFlag 1", "Debug.AddMagicCard Fireball 0",
                               "Debug.ClearMagicSlot 0", "Debug.ChangeUnitParty 3 1"})
        EXPECT_NE(Echo(szLine).find(u"-> 0"), std::u16string::npos) << szLine;

    GetSession().m_bNetworkGame = 1;
    Run("Debug.AddSkillPoints 5");
    EXPECT_EQ(Stats().m_nSkillPoints, 0) << "not in a network game";
    // The network flag is still set here, so the quit code shows that this command works where the
    // one before it was refused. TearDown brings back the saved session and with it the old code.
    Run("Debug.Quit");
    EXPECT_EQ(GetSession().m_nQuitCode, QUIT_CODE) << "leaving needs no gate";
}

} // namespace
