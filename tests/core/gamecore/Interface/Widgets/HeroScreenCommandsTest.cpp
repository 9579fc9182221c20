// Every change the hero screen makes is a player command on the order path: each action's type and
// parameters, the drop-gold answer, the parameter and skill rows, and the bar commands of skills.
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"

#include "../Hero/RecordingOrderPath.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Hero/DropGoldDialog.h"
#include "gamecore/Interface/Hero/HeroSkillsPage.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

// The order path is global: SetPlayerOrderPath installs a new one and hands back the one it
// replaced. SetUp keeps that pointer and TearDown puts it back, so nothing outside the test is
// left pointing at m_path after the fixture is destroyed. GoogleTest builds a new fixture for each
// test, so the recorder starts empty.
class HeroScreenCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { m_pPrevious = SetPlayerOrderPath(&m_path); }
    void TearDown() override { SetPlayerOrderPath(m_pPrevious); }

    CRecordingPath m_path;
    IPlayerOrderPath* m_pPrevious = nullptr;
};

} // namespace

TEST_F(HeroScreenCommandsTest, EachActionIssuesItsCommandWithItsParameters)
{
    // The two numbers travel separately: 501 goes out as parameter 1, or as 7 when the entry is
    // dropped, and 7001 goes out as parameter 9.
    const SHeroEntryRef sword{501, 7001};
    struct SCase {
        const char* szAction;
        std::function<void()> fnAction;
        int32_t nType;
        std::map<int, int32_t> params;
    };
    // A flag that is false is left out of the command instead of being sent as 0, so lowering
    // parameter 3 gives {1, 3} and {3, 9} with no key 2. A value of -1 is sent, as in taking off
    // to any place. Whole maps are compared, so an extra key fails a case just as a missing one
    // does.
    const std::vector<SCase> CASES = {
        {"raise parameter", [] { IssueParameterChange(2, true, 14); }, 106, {{1, 2}, {2, 1}, {3, 14}}},
        {"lower parameter", [] { IssueParameterChange(3, false, 9); }, 106, {{1, 3}, {3, 9}}},
        {"raise skill", [] { IssueSkillChange(30, true, 4); }, 107, {{1, 30}, {2, 1}, {3, 4}}},
        {"auto-arrange", [] { IssueAutoArrange(); }, 90, {}},
        {"drop gold", [] { IssueDropGold(250); }, 92, {{7, 250}}},
        {"take off anywhere", [] { IssueTakeOff(4, HERO_GRID_ANY_PLACE, HERO_GRID_ANY_PLACE, -1); }, 75,
         {{1, 4}, {2, -1}, {3, -1}, {7, -1}}},
        {"take off onto an item", [] { IssueTakeOff(2, 5, 1, 812); }, 75, {{1, 2}, {2, 5}, {3, 1}, {7, 812}}},
        {"move within equipment", [] { IssueEquipmentMove(11, 12, true); }, 76, {{1, 11}, {2, 12}, {3, 1}}},
        {"drop equipment", [] { IssueEquipmentDrop(6); }, 91, {{7, 6}}},
        {"equip into a slot", [&] { IssueUse(sword, 3, true, false); }, 68,
         {{1, 501}, {2, 3}, {3, 1}, {9, 7001}}},
        // Without a slot the join flag never goes out.
        {"use without a slot", [&] { IssueUse(sword, -1, true, true); }, 68, {{1, 501}, {2, -1}, {6, 1}, {9, 7001}}},
        {"join grid items", [] { IssueJoin(501, 502, true); }, 73, {{1, 501}, {2, 502}, {6, 1}}},
        {"move within grid", [] { IssueGridMove(501, 7, 2, false); }, 74, {{1, 501}, {2, 7}, {3, 2}}},
        {"into the pot", [&] { IssueIntoPot(sword, 4, true); }, 79, {{1, 501}, {2, 4}, {6, 1}, {9, 7001}}},
        {"learn a formula", [&] { IssueLearnFormula(sword, false); }, 68, {{1, 501}, {2, -1}, {9, 7001}}},
        {"drop an entry", [&] { IssueEntryDrop(sword, true); }, 93, {{6, 1}, {7, 501}, {9, 7001}}},
    };
    for (const SCase& c : CASES) {
        // The recorder appends, so it is emptied before each action; otherwise the count of one
        // and index 0 below would refer to earlier cases.
        m_path.m_arrIssued.clear();
        c.fnAction();
        // This has to be an ASSERT: the checks after it read element 0, which does not exist when
        // nothing was issued.
        ASSERT_EQ(m_path.m_arrIssued.size(), 1u) << c.szAction;
        EXPECT_EQ(m_path.m_arrIssued[0].nType, c.nType) << c.szAction;
        EXPECT_EQ(m_path.m_arrIssued[0].params, c.params) << c.szAction;
        EXPECT_EQ(m_path.m_arrIssued[0].bForce, 0) << c.szAction;
        EXPECT_EQ(m_path.m_arrIssued[0].pTarget, nullptr) << c.szAction;
    }
}

// The second party travels as the command's target and not among its parameters, so pTarget is
// checked apart from the map.
TEST_F(HeroScreenCommandsTest, StoringAndClosingNameTheSecondParty)
{
    CRef<CStoreable> pChest(new CStoreable);
    IssueEquipmentStore(pChest.Get(), {501, 7001}, 8);
    IssueScreenClosed(pChest.Get());
    IssueScreenClosed(nullptr);  // the hero alone: nothing to tell
    // Three calls leave two commands, because closing with a null party issues none. The order of
    // the calls is kept: the store at index 0, the close at index 1.
    ASSERT_EQ(m_path.m_arrIssued.size(), 2u);
    EXPECT_EQ(m_path.m_arrIssued[0].nType, 103);
    EXPECT_EQ(m_path.m_arrIssued[0].params, (std::map<int, int32_t>{{1, 501}, {2, 8}, {7, 1}, {9, 7001}}));
    EXPECT_EQ(m_path.m_arrIssued[0].pTarget, pChest.Get());
    EXPECT_EQ(m_path.m_arrIssued[1].nType, 175);
    EXPECT_EQ(m_path.m_arrIssued[1].pTarget, pChest.Get());
}

// Amounts of zero and below are refused before a command is made, so both calls leave the recorder
// empty.
TEST_F(HeroScreenCommandsTest, NothingIsIssuedWithoutAnOrderPathOrForNoGold)
{
    IssueDropGold(0);
    IssueDropGold(-5);
    EXPECT_TRUE(m_path.m_arrIssued.empty());
    // With no path installed the call has to return without using the null pointer. The recorder
    // is put back before the next check, which confirms that nothing was held over and delivered
    // late.
    SetPlayerOrderPath(nullptr);
    IssueAutoArrange();
    SetPlayerOrderPath(&m_path);
    EXPECT_TRUE(m_path.m_arrIssued.empty());
}

// A taken answer is used up: the call resets the answer to DROP_GOLD_ANSWER_NONE and the amount to
// 0, so asking again on the next pass cannot drop the gold twice. The return value tells whether
// there was an answer to take, not whether a command went out.
TEST_F(HeroScreenCommandsTest, TheDropGoldAnswerIssuesOnlyAnAcceptedAmount)
{
    struct SCase {
        int nAnswer, nAmount;
        bool bTaken;
        size_t nIssued;
    };
    // An accepted amount of 0 is taken yet issues nothing, in line with IssueDropGold refusing
    // amounts that are not positive. Cancelling is also taken, and its 40 is discarded.
    const SCase CASES[] = {
        {DROP_GOLD_ANSWER_NONE, 40, false, 0},
        {DROP_GOLD_ANSWER_OK, 40, true, 1},
        {DROP_GOLD_ANSWER_OK, 0, true, 0},
        {DROP_GOLD_ANSWER_CANCEL, 40, true, 0},
    };
    for (const SCase& c : CASES) {
        m_path.m_arrIssued.clear();
        // The call writes to both arguments, so it works on copies and the table keeps the values
        // that the checks compare with.
        int nAnswer = c.nAnswer, nAmount = c.nAmount;
        EXPECT_EQ(TakeDropGoldAnswer(nAnswer, nAmount), c.bTaken) << c.nAnswer;
        EXPECT_EQ(m_path.m_arrIssued.size(), c.nIssued) << c.nAnswer;
        EXPECT_EQ(nAnswer, DROP_GOLD_ANSWER_NONE);
        // Without an answer the amount must survive, here 40, because the dialog has not been
        // decided yet.
        EXPECT_EQ(nAmount, c.bTaken ? 0 : c.nAmount);
    }
}

TEST_F(HeroScreenCommandsTest, PointRowsAlwaysIssueAndSoundByTheirState)
{
    struct SCase {
        SHeroPointRow row;
        bool bRaise;
        int nSound;
        int32_t nType;
    };
    // The sound starts at 0 for a parameter row and at 4 for a skill row. Raising adds 0 or 1 by
    // the row's last flag; lowering adds 2 when the present value is above the opening one and 3
    // when it is not. Skill 30, opened at 2 and now at 3, therefore sounds 4 + 2 = 6 when lowered.
    const SCase CASES[] = {
        {{false, 1, 10, 10, true}, true, 0, 106},
        {{false, 1, 10, 10, false}, true, 1, 106},
        {{false, 1, 10, 12, true}, false, 2, 106},
        // Lowering what was not raised since the page opened still goes to the rules.
        {{false, 1, 10, 10, true}, false, 3, 106},
        {{true, 30, 2, 2, true}, true, 4, 107},
        {{true, 30, 2, 2, false}, true, 5, 107},
        {{true, 30, 2, 3, true}, false, 6, 107},
        {{true, 30, 2, 2, true}, false, 7, 107},
    };
    for (const SCase& c : CASES) {
        m_path.m_arrIssued.clear();
        EXPECT_EQ(ChangeHeroPointRow(c.row, c.bRaise), c.nSound) << c.nSound;
        // The sound never decides whether an order goes out: rows with sounds 1, 3, 5 and 7 also
        // issue exactly one command.
        ASSERT_EQ(m_path.m_arrIssued.size(), 1u);
        EXPECT_EQ(m_path.m_arrIssued[0].nType, c.nType);
        // Indexing a std::map adds a missing key with the value 0. No row here has index 0 or
        // opening value 0, so an absent parameter still fails these comparisons.
        EXPECT_EQ(m_path.m_arrIssued[0].params[1], c.row.nIndex);
        EXPECT_EQ(m_path.m_arrIssued[0].params[3], c.row.nOpening) << "the floor the page showed goes out";
    }
}

TEST_F(HeroScreenCommandsTest, InANetworkGameARaiseCanBeTakenBackToTheOpeningValue)
{
    // Raised from 10 to 12 on this page: the order carries the floor of 10, so the raise can be taken back.
    GetSession().m_bNetworkGame = 1;
    // Both rows stand above their opening value, 12 over 10 and 3 over 1, so they give the
    // take-back sounds 2 and 6.
    const SHeroPointRow rows[] = {{false, 2, 10, 12, true}, {true, 30, 1, 3, true}};
    for (const SHeroPointRow& row : rows) {
        m_path.m_arrIssued.clear();
        EXPECT_EQ(ChangeHeroPointRow(row, false), row.bSkill ? 6 : 2) << "the page still sounds a take-back";
        ASSERT_EQ(m_path.m_arrIssued.size(), 1u);
        EXPECT_EQ(m_path.m_arrIssued[0].params[3], row.nOpening);
        // The raise flag is looked up with count because indexing would insert the key. Its
        // absence is what marks a lowering.
        EXPECT_EQ(m_path.m_arrIssued[0].params.count(2), 0u) << "a lowering";
    }
    // The session is global, so it is reset to its defaults; otherwise later tests in the same run
    // would still be in a network game.
    GetSession() = SSession();
}

// The skill number selects the mask as well as the bit. Skill 2 is read from bit 2 of the first
// mask, while from 22 on the second mask is used with the bit counted from 22, so skill 39 is bit
// 39 - 22 = 17. Skills 0, 1 and 40 are refused even with every bit set.
TEST(HeroSkillsPageTest, SkillsShowByTheClassMasksButNeverTheFirstTwo)
{
    EXPECT_FALSE(IsHeroSkillAvailable(0, ~0u, ~0u));
    EXPECT_FALSE(IsHeroSkillAvailable(1, ~0u, ~0u));
    EXPECT_TRUE(IsHeroSkillAvailable(2, 1u << 2, 0));
    // Skill 21 must not be opened by its neighbour's bit 20, nor by a second mask that is
    // completely set.
    EXPECT_FALSE(IsHeroSkillAvailable(21, 1u << 20, ~0u));
    EXPECT_TRUE(IsHeroSkillAvailable(22, 0, 1u));
    EXPECT_TRUE(IsHeroSkillAvailable(39, 0, 1u << 17));
    EXPECT_FALSE(IsHeroSkillAvailable(40, ~0u, ~0u));
}

TEST(HeroSkillsPageTest, SkillBarCommandsFollowTheBarsRuleForTheItemByTemplate)
{
    struct SCase {
        int32_t nSkill;
        bool bAlt;
        int32_t nBar, nKey;
    };
    // The plain command is the skill number plus 26: 22 gives 48 and 38 gives 64. The alternate
    // flag matters only for skills that have a command of their own for it, here 25 with 66 and 28
    // with 67; skill 30 keeps its plain 56. Outside the range both functions give 0.
    const SCase CASES[] = {
        {21, false, 0, 0},
        {22, false, 48, 48},
        {25, false, 51, 51},
        {25, true, 66, 66},
        {28, true, 67, 67},
        {30, true, 56, 56},
        {38, false, 64, 64},
        // Skill 39 would be the item by template, which needs an item: the bar's last command before it.
        {39, false, 64, 0},
        {40, false, 0, 0},
    };
    for (const SCase& c : CASES) {
        // The two functions part at skill 39: the sum would be 65, so the bar stays on 64 while
        // the hot key gives 0.
        EXPECT_EQ(SkillBarCommand(c.nSkill, c.bAlt), c.nBar) << c.nSkill;
        EXPECT_EQ(SkillKeyHotKeyCommand(c.nSkill, c.bAlt), c.nKey) << c.nSkill;
        EXPECT_NE(SkillBarCommand(c.nSkill, c.bAlt), COMMAND_ROW_TEMPLATE_ITEM) << c.nSkill;
    }
}
