/*
 * Runs chats between two units against a test host that supplies the clock and the unit states and
 * records commands, log entries and held references. PlayChatDialog only sets a chat up;
 * UpdateChatDialogs begins its first line and moves on when the line's time is over, so the tests
 * set the clock and update step by step. When a chat ends, the script is told by a command, and
 * TakeChatEnd accepts that end once. Chats live in a global list that also goes through save and
 * load.
 */
#include "gamecore/Graph/ChatDialogs.h"

#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/CrtRandom.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "DialogLines.h"
#include "PresentationTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

// Participants are only ever handed back to the host, so any distinct addresses serve.
CStoreable* const HERO = reinterpret_cast<CStoreable*>(0x1000);
CStoreable* const KNIGHT = reinterpret_cast<CStoreable*>(0x2000);
CStoreable* const GUARD = reinterpret_cast<CStoreable*>(0x3000);
CStoreable* const SMITH = reinterpret_cast<CStoreable*>(0x4000);
constexpr int32_t SCRIPT_OBJECT = 77;
constexpr int32_t USER_VALUE = 5;

// A line of the chat tests: no text to show, body animation 3.
CTranslator::SDialogText ChatLine(int32_t nSpeaker, const char* szVoice, std::initializer_list<int> next,
                                  uint32_t nEvents)
{
    return Line(nSpeaker, "translateLine", szVoice, next, nEvents);
}

class ChatDialogs : public CDialogTest {
protected:
    void SetUp() override
    {
        CDialogTest::SetUp();
        CLanguageFileWriter writer;
        // The knight greets (voiced, 2 s), the hero answers (silent) and the chat ends.
        writer.AddDialog("Greeting", Lines({ChatLine(2, "Voice_Hello", {1}, 0), ChatLine(1, "", {}, 0)}));
        // Line 0 branches to line 3 or ends (entry -5, counting while line 5 is enabled); line 5 carries
        // event 8.
        writer.AddDialog("Branch", Lines({ChatLine(2, "", {3, -5}, 0), ChatLine(1, "", {}, 0), ChatLine(1, "", {}, 0),
                                          ChatLine(1, "", {}, 0), ChatLine(1, "", {}, 0), ChatLine(1, "", {}, 8)}));
        MountDialogs(writer);
        for (CStoreable* pUnit : {HERO, KNIGHT, GUARD, SMITH})
            m_host.m_mapUnits[pUnit] = CONVERSATION_UNIT | CONVERSATION_ALIVE;
    }
    void TearDown() override
    {
        // The reset has to come first: it lets go of the units that running chats still hold, so a
        // count above 0 afterwards is a reference that was never given back.
        ResetChatDialogs();
        for (const auto& [pObject, nHolds] : m_host.m_mapHolds)
            EXPECT_EQ(nHolds, 0) << "references left on " << pObject;
        CDialogTest::TearDown();
    }
    void Play(const char* szKey, int32_t nSeed, uint32_t nDisabled = 0, CStoreable* pFirst = HERO,
              CStoreable* pSecond = KNIGHT)
    {
        // The ids 1 and 2 are the speaker numbers used in the dialog lines, so a line of speaker 2
        // falls to pSecond.
        const SChatParticipant participants[CHAT_PARTICIPANTS] = {{1, pFirst}, {2, pSecond}};
        PlayChatDialog(nSeed, 3, SCRIPT_OBJECT, USER_VALUE, nDisabled, szKey, participants);
    }
    // The time is absolute and not a step: a line of 2000 ms that begins at UpdateAt(1000) is due
    // at 3000.
    void UpdateAt(uint32_t nMilliseconds)
    {
        m_host.m_nMilliseconds = nMilliseconds;
        UpdateChatDialogs();
    }
    // The commands issued since the last call, as (type, target) pairs.
    std::vector<std::pair<int, CStoreable*>> TakeCommands()
    {
        std::vector<std::pair<int, CStoreable*>> arr;
        for (const auto& c : m_host.m_arrCommands)
            arr.emplace_back(c.nType, c.pTarget);
        m_host.m_arrCommands.clear();
        return arr;
    }
    bool Logged(const std::string& strEntry) const
    {
        return std::find(m_host.m_arrLog.begin(), m_host.m_arrLog.end(), strEntry) != m_host.m_arrLog.end();
    }

    CTestPresentationHost m_host;
};

using Commands = std::vector<std::pair<int, CStoreable*>>;
// Both units leave the conversation before either is released, and the command for the script,
// which has no target, comes last.
const Commands END_COMMANDS = {{COMMAND_CONVERSATION_LEAVE, HERO}, {COMMAND_CONVERSATION_LEAVE, KNIGHT},
                               {COMMAND_CHAT_RELEASE, HERO}, {COMMAND_CHAT_RELEASE, KNIGHT},
                               {COMMAND_CHAT_END, nullptr}};

TEST_F(ChatDialogs, AVoicedLineLastsItsVoiceThenTheChatEndsWithItsCommands)
{
    Play("Greeting", 1);
    ASSERT_EQ(GetChatDialogs().GetSize(), 1);
    UpdateAt(1000);
    EXPECT_EQ(TakeCommands(), (Commands{{COMMAND_CONVERSATION_TALK, KNIGHT}, {COMMAND_CONVERSATION_TALK, HERO}}));
    EXPECT_TRUE(Logged("voice Voice_Hello"));
    EXPECT_EQ(GetChatDialogs()[0].m_nDuration, 2000u);

    UpdateAt(2999);
    EXPECT_EQ(GetChatDialogs()[0].m_nCurrentLine, 0);
    UpdateAt(3000);
    EXPECT_EQ(GetChatDialogs()[0].m_nCurrentLine, 1);
    EXPECT_EQ(GetChatDialogs()[0].m_nDuration, CHAT_SILENT_LINE_MS);
    TakeCommands();

    // The silent line began at 3000 and has no successor, so the end of its time is also the end
    // of the chat.
    UpdateAt(6000);
    EXPECT_EQ(GetChatDialogs().GetSize(), 0);
    // Taken as a copy, because TakeCommands empties the array that holds it.
    const CTestPresentationHost::SCommand end = m_host.m_arrCommands.back();
    EXPECT_EQ(TakeCommands(), END_COMMANDS);
    EXPECT_EQ(end.nWord1, SCRIPT_OBJECT);
    EXPECT_EQ(end.nWord2, USER_VALUE);
    // The end is taken once per started chat: a repeated or forged one raises nothing.
    EXPECT_TRUE(TakeChatEnd(SCRIPT_OBJECT, USER_VALUE));
    EXPECT_FALSE(TakeChatEnd(SCRIPT_OBJECT, USER_VALUE));
    EXPECT_FALSE(TakeChatEnd(SCRIPT_OBJECT + 1, USER_VALUE));
}

TEST_F(ChatDialogs, TheSeedDrawsAmongCountingSuccessorsAndDisabledOnesNeverCount)
{
    for (const int32_t nSeed : {1, 2, 3, 4, 9, 12345}) {
        uint32_t nState = uint32_t(nSeed);
        const int nFirst = StepRandomState(nState);
        const bool bLine3 = (nFirst + StepRandomState(nState)) % 2 == 0;
        for (const uint32_t nDisabled : {0u, 8u}) {
            Play("Branch", nSeed, nDisabled);
            UpdateAt(1000);
            UpdateAt(4000);
            const bool bExpectLine = bLine3 || nDisabled == 8;
            ASSERT_EQ(GetChatDialogs().GetSize(), bExpectLine ? 1 : 0) << nSeed << " " << nDisabled;
            if (bExpectLine)
                EXPECT_EQ(GetChatDialogs()[0].m_nCurrentLine, 3);
            else
                EXPECT_EQ(m_host.m_arrCommands.back().nType, COMMAND_CHAT_END);
            // The next round sets the clock back to 1000 and looks at the newest chat and command,
            // so those of this round have to go.
            ResetChatDialogs();
            m_host.m_arrCommands.clear();
        }
    }
}

TEST_F(ChatDialogs, ANewerChatTakesTheSpeakerAndTheOlderChatMovesOnAtOnce)
{
    Play("Greeting", 1);
    UpdateAt(1000);
    Play("Greeting", 2, 0, GUARD, KNIGHT);
    const CChatDialogInfo& older = GetChatDialogs()[0];
    // KNIGHT is taken as soon as the second chat starts, before any update. The slot loses its
    // unit but keeps its id.
    EXPECT_EQ(older.m_pSpeaker, nullptr);
    EXPECT_EQ(older.m_aParticipants[1].m_pUnit, nullptr);
    EXPECT_EQ(older.m_aParticipants[1].m_nId, 2);
    TakeCommands();

    UpdateAt(1001);
    EXPECT_TRUE(Logged("stop Voice_Hello"));
    ASSERT_EQ(GetChatDialogs().GetSize(), 2);
    EXPECT_EQ(GetChatDialogs()[0].m_nCurrentLine, 1);
    EXPECT_EQ(GetChatDialogs()[0].m_pSpeaker, HERO);
}

TEST_F(ChatDialogs, AnUnloadedLevelTakesItsUnitsOutAndTheirNextLineEndsTheChat)
{
    Play("Greeting", 1);
    UpdateAt(1000);
    DropChatParticipants([](CStoreable* pUnit, const void* pGone) { return pUnit == pGone; }, HERO);
    const CChatDialogInfo& chat = GetChatDialogs()[0];
    EXPECT_EQ(chat.m_aParticipants[0].m_pUnit, nullptr);
    EXPECT_EQ(chat.m_pSpeaker, KNIGHT);
    EXPECT_EQ(m_host.m_mapHolds[HERO], 0);
    TakeCommands();

    // The hero's line cannot be spoken: the knight is let go and the script told.
    UpdateAt(3000);
    EXPECT_EQ(GetChatDialogs().GetSize(), 0);
    // HERO's slot is empty by now, so the parting commands go to KNIGHT alone.
    EXPECT_EQ(TakeCommands(), (Commands{{COMMAND_CONVERSATION_LEAVE, KNIGHT},
                                        {COMMAND_CHAT_RELEASE, KNIGHT},
                                        {COMMAND_CHAT_END, nullptr}}));
}

TEST_F(ChatDialogs, AVoiceFarFromTheCurrentLevelIsSilentButKeepsItsLength)
{
    m_host.m_mapFar[KNIGHT] = true;
    Play("Greeting", 1);
    UpdateAt(1000);
    EXPECT_FALSE(Logged("voice Voice_Hello"));
    // The 2000 ms still come from the voice file, so a chat keeps the same pace whether or not it
    // can be heard.
    EXPECT_EQ(GetChatDialogs()[0].m_nDuration, 2000u);
}

TEST_F(ChatDialogs, SavedChatsComeBackAndMoveOnAtTheirFirstUpdate)
{
    Play("Greeting", 1);
    UpdateAt(1000);
    // Uses two other units, since KNIGHT would be taken from the first chat, which would then be
    // saved without its speaker.
    Play("Branch", 7, 8, GUARD, SMITH);
    CArchiveBytes bytes;
    bytes.Write([](CSArchive& archive) { StoreChatDialogs(archive); });
    ResetChatDialogs();
    // The reset also forgets ends that are still owed, so the end accepted further down can only
    // come from the loaded chats.
    EXPECT_FALSE(TakeChatEnd(SCRIPT_OBJECT, USER_VALUE));

    bool bLoaded = false;
    bytes.Read([&](CSArchive& archive) { bLoaded = LoadChatDialogs(archive); });
    ASSERT_TRUE(bLoaded);
    ASSERT_EQ(GetChatDialogs().GetSize(), 2);
    const CChatDialogInfo& first = GetChatDialogs()[0];
    EXPECT_EQ(first.m_nSeed, 1);
    EXPECT_EQ(first.m_nLevelIndex, 3);
    EXPECT_STREQ(first.m_strKey.GetText(), "Greeting");
    EXPECT_EQ(first.m_pSpeaker, KNIGHT);
    EXPECT_EQ(first.m_aParticipants[0].m_pUnit, HERO);
    EXPECT_EQ(first.m_nCurrentLine, 0);
    EXPECT_EQ(first.m_nDuration, 2000u);
    EXPECT_EQ(first.m_nStart, 0u);
    EXPECT_EQ(GetChatDialogs()[1].m_nDisabledEvents, 8u);
    EXPECT_EQ(GetChatDialogs()[1].m_aParticipants[0].m_pUnit, GUARD);
    // Loaded chats may end again.
    EXPECT_TRUE(TakeChatEnd(SCRIPT_OBJECT, USER_VALUE));

    UpdateAt(1001);
    EXPECT_EQ(GetChatDialogs()[0].m_nCurrentLine, 1);
}

TEST_F(ChatDialogs, DamagedBlocksAreReportedAndLeaveNoChat)
{
    // A chat that ends after its seed, and a count no block can hold.
    const std::pair<uint32_t, int> arrCases[] = {{1, 1}, {100000, 0}};
    for (const auto& [nCount, nFields] : arrCases) {
        CArchiveBytes bytes;
        // Both names are captured explicitly because structured bindings cannot be captured by
        // default before C++20.
        bytes.Write([&, nCount = nCount, nFields = nFields](CSArchive& archive) {
            archive.WriteU32(nCount);
            archive.WriteU32(0);
            for (int i = 0; i < nFields; ++i)
                archive.WriteI32(4);
        });
        CErrorCapture errors;
        // Starts as true, so a read that never stores a result fails the check too.
        bool bLoaded = true;
        bytes.Read([&](CSArchive& archive) { bLoaded = LoadChatDialogs(archive); });
        EXPECT_FALSE(bLoaded) << nCount;
        EXPECT_TRUE(errors.Contains("damaged")) << nCount;
        EXPECT_EQ(GetChatDialogs().GetSize(), 0);
    }
}

} // namespace
