// The debug commands on the local player's quest log and campaign locations: the level a word names (the
// last level whose file name holds it, only when it runs a world script), the squares' centres, the
// values and removals, malformed and over-long lines, and the gate.
#include "gamecore/App/Debug/DebugQuestCommands.h"

#include <gtest/gtest.h>

#include <string>

#include "core/gamecore/App/DebugHeroGame.h"
#include "common/ErrorCapture.h"
#include "core/gamecore/Gameplay/World/LevelTestFixture.h"
#include "gamecore/App/Debug/DebugCommandTargets.h"
#include "gamecore/App/Game/GameScriptSession.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"

namespace {

// A running game with the debug commands unlocked and three levels: "Town" (slot 0) and "Townhall"
// (slot 1) run a world script, "Farm" (slot 2) runs none.
class DebugQuestCommands : public CLevelTest {
protected:
    void SetUp() override
    {
        CLevelTest::SetUp();
        m_saved = GetSession();
        GetSession().m_bGameRunning = 1;
        ASSERT_EQ(EnableDebugCommands(), 1);
        m_pHero = MakeLocalDebugHero();
        ASSERT_NE(m_pHero.Get(), nullptr);
        const CLevelFileBuilder level(8, 8);
        MountLevels({{"Town.lnd", &level}, {"Townhall.lnd", &level}, {"Farm.lnd", &level}});
        const char* const LEVELS[] = {"Levels\\Town.lnd", "Levels\\Townhall.lnd", "Levels\\Farm.lnd"};
        for (int nSlot = 0; nSlot < 3; ++nSlot)
            ASSERT_NE(OpenGameLevel(LEVELS[nSlot], nSlot), nullptr) << LEVELS[nSlot];
        CErrorCapture errors;
        for (int nSlot = 0; nSlot < 2; ++nSlot)
            ASSERT_NE(GetGameScriptSession().CreateWorldScriptObject(*GetGameLevels()[nSlot], "Scripts\\None.zco"),
                      nullptr);
        m_pInterface = GetDebugLocalInterface();
        ASSERT_NE(m_pInterface, nullptr);
    }
    void TearDown() override
    {
        DropLocalDebugHero(m_pHero);
        GetSession() = m_saved;
        CLevelTest::TearDown();
    }

    static bool Answers(const std::string& strLine, const char16_t* szResult)
    {
        return EchoConsoleLine(strLine).find(szResult) != std::u16string::npos;
    }

    SSession m_saved;
    CRef<CHero> m_pHero;
    CPlayerInterface* m_pInterface = nullptr;
};

TEST_F(DebugQuestCommands, EveryCommandIsRegistered)
{
    const std::vector<SConsoleDecl> decls = DescribeDebugQuestCommands();
    for (const SConsoleDecl& decl : decls)
        EXPECT_GE(GetConsole().FindCommand(decl.m_szName), 0) << decl.m_szName;
    EXPECT_EQ(decls.size(), 13u);
}

// A level word names the last level whose file name holds it; a quest needs a level that runs a world
// script, a location or a map mark without one has no place.
TEST_F(DebugQuestCommands, ALevelWordNamesTheLastLevelHoldingItThatRunsAScript)
{
    const struct {
        const char* szLevel;
        const char16_t* szResult;
        int nSlot;
    } cases[] = {{"TOWN", u"-> 1", 1},
                 {"town.lnd", u"-> 1", 0},
                 {"NULL", u"-> 1", -1},
                 {"farm", u"-> 0", -2},
                 {"nowhere", u"-> 0", -2}};
    int nKey = 10;
    for (const auto& c : cases) {
        const std::string strKey = std::to_string(++nKey);
        EXPECT_TRUE(Answers("Debug.SetQuest 2 " + strKey + " Title NULL Map 3 4 " + c.szLevel + " 1 2 1", c.szResult))
            << c.szLevel;
        EXPECT_TRUE(Answers("Debug.SetLocation " + strKey + " Place 5 6 " + c.szLevel + " 1 2", u"-> 1")) << c.szLevel;
        const CArray<CQuestData>& arrQuests = m_pInterface->GetQuests();
        const CArray<CCampaignLocation>& arrLocations = m_pInterface->GetLocations();
        ASSERT_GT(arrLocations.GetSize(), 0);
        const CCampaignLocation& location = arrLocations[arrLocations.GetSize() - 1];
        EXPECT_EQ(location.m_nKey, nKey);
        EXPECT_EQ(location.m_mark.m_nLevel, c.nSlot >= 0 ? c.nSlot : -1) << c.szLevel;
        EXPECT_EQ(location.m_nMinZoom, -1);
        if (c.nSlot == -2) {
            EXPECT_TRUE(arrQuests.IsEmpty() || arrQuests[arrQuests.GetSize() - 1].m_nKey != nKey) << c.szLevel;
            continue;
        }
        ASSERT_GT(arrQuests.GetSize(), 0);
        const CQuestData& quest = arrQuests[arrQuests.GetSize() - 1];
        EXPECT_EQ(quest.m_nDir, 2);
        EXPECT_EQ(quest.m_nKey, nKey);
        EXPECT_EQ(quest.m_strTitle, CSStringW::FromAnsi("Title"));
        EXPECT_TRUE(quest.m_strDescription.IsEmpty()) << "NULL is no text";
        EXPECT_EQ(quest.m_nMapSign, 3);
        EXPECT_EQ(quest.m_nMiniMapSign, 4);
        EXPECT_EQ(quest.m_mark.m_nLevel, c.nSlot);
        if (c.nSlot >= 0) {
            EXPECT_EQ(quest.m_mark.m_nX, 1 * 256 + 128) << "a square's centre";
            EXPECT_EQ(quest.m_mark.m_nY, 2 * 256 + 128);
        }
        EXPECT_EQ(quest.m_nState, 1);
    }
}

// Map marks, values and removals reach the entry of their key; square 0 stays 0.
TEST_F(DebugQuestCommands, MarksValuesAndRemovalsReachTheEntryOfTheirKey)
{
    ASSERT_TRUE(Answers("Debug.SetQuest 1 7 T D M 0 0 NULL 0 0 1", u"-> 1"));
    ASSERT_TRUE(Answers("Debug.SetLocationEx 8 Place 1 2 3 4 NULL 0 0", u"-> 1"));
    const char* const LINES[] = {"Debug.SetQuestMapMark 7 Townhall 0 3",
                                 "Debug.SetQuestValue7 7 11",
                                 "Debug.SetQuestValue8 7 12",
                                 "Debug.SetQuestValue13 7 2",
                                 "Debug.SetLocationMapMark 8 Town.lnd 2 0",
                                 "Debug.SetLocationValue8 8 21",
                                 "Debug.SetLocationValue9 8 22",
                                 "Debug.SetQuestValue7 99 5"};
    for (const char* szLine : LINES)
        EXPECT_TRUE(Answers(szLine, u"-> 1")) << szLine;
    const CQuestData& quest = m_pInterface->GetQuests()[0];
    EXPECT_EQ(quest.m_mark.m_nLevel, 1);
    EXPECT_EQ(quest.m_mark.m_nX, 0);
    EXPECT_EQ(quest.m_mark.m_nY, 3 * 256 + 128);
    EXPECT_EQ(quest.m_nMinZoom, 11);
    EXPECT_EQ(quest.m_nMaxZoom, 12);
    EXPECT_EQ(quest.m_nState, 2);
    const CCampaignLocation& location = m_pInterface->GetLocations()[0];
    EXPECT_EQ(location.m_mark.m_nLevel, 0);
    EXPECT_EQ(location.m_mark.m_nX, 2 * 256 + 128);
    EXPECT_EQ(location.m_nMinZoom, 21);
    EXPECT_EQ(location.m_nMaxZoom, 22);

    EXPECT_TRUE(Answers("Debug.RemoveQuest 7", u"-> 1"));
    EXPECT_TRUE(Answers("Debug.RemoveLocation 8", u"-> 1"));
    EXPECT_TRUE(m_pInterface->GetQuests().IsEmpty());
    EXPECT_TRUE(m_pInterface->GetLocations().IsEmpty());
}

// Missing fields, an over-long level word (reported) and a shut gate change nothing.
TEST_F(DebugQuestCommands, MalformedOverLongAndGatedLinesChangeNothing)
{
    const std::string strLongLevel(64, 'T');
    const std::string LINES[] = {
        "Debug.SetQuest 1 7 T D M 0 0 NULL 0 0",
        "Debug.SetQuestMapMark 7 " + strLongLevel + " 1 1",
        "Debug.SetLocation 8 Place 1 2 NULL 0",
        "Debug.SetLocationEx 8 Place 1 2 3 NULL 0 0",
        "Debug.SetQuestValue13 7",
        "Debug.RemoveQuest x",
    };
    for (const std::string& strLine : LINES)
        EXPECT_TRUE(Answers(strLine, u"-> 0")) << strLine.substr(0, 40);
    EXPECT_TRUE(Answers("Debug.SetQuestMapMark 7 " + strLongLevel + " 1 1", u"longer than 63 characters"));
    EXPECT_TRUE(m_pInterface->GetQuests().IsEmpty());
    EXPECT_TRUE(m_pInterface->GetLocations().IsEmpty());

    GetSession().m_bNetworkGame = 1;
    EXPECT_TRUE(Answers("Debug.SetQuest 1 7 T D M 0 0 NULL 0 0 1", u"-> 0"));
    EXPECT_TRUE(Answers("Debug.SetLocation 8 Place 1 2 NULL 0 0", u"-> 0"));
    GetSession().m_bNetworkGame = 0;
    EXPECT_TRUE(m_pInterface->GetQuests().IsEmpty());
    EXPECT_TRUE(m_pInterface->GetLocations().IsEmpty());
}

// A note's key finds it again: a second text replaces the first, another key adds a note; a missing field
// or a shut gate changes nothing.
TEST_F(DebugQuestCommands, ANoteIsReplacedByItsKeyAndAddedUnderANewOne)
{
    const struct {
        const char* szLine;
        const char16_t* szResult;
        bool bNetwork;
    } cases[] = {{"Debug.SetNote 4 First", u"-> 1", false},
                 {"Debug.SetNote 4 Second", u"-> 1", false},
                 {"Debug.SetNote 5 Other", u"-> 1", false},
                 {"Debug.SetNote 4", u"-> 0", false},
                 {"Debug.SetNote 5 Gated", u"-> 0", true}};
    for (const auto& c : cases) {
        GetSession().m_bNetworkGame = c.bNetwork ? 1 : 0;
        EXPECT_TRUE(Answers(c.szLine, c.szResult)) << c.szLine;
    }
    GetSession().m_bNetworkGame = 0;
    EXPECT_EQ(m_pInterface->GetNoteText(4), CSStringW::FromAnsi("Second"));
    EXPECT_EQ(m_pInterface->GetNoteText(5), CSStringW::FromAnsi("Other"));
    EXPECT_TRUE(m_pInterface->GetNoteText(6).IsEmpty());
}

} // namespace
