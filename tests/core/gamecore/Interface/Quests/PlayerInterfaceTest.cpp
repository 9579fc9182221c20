// The player's quest data in its stored form, and the conversation and script pause that pause script
// objects and report their end to the script that began them.
#include "gamecore/Interface/Quests/PlayerInterface.h"

#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"

#include "common/ArchiveBytes.h"
#include "core/gamecore/ZarnoC/ScriptHostTestUnits.h"
#include "platform/io/LittleEndian.h"
#include "tools/lib/LevelWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace zctest;

namespace {

CSStringW Wide(const char* szText)
{
    return CSStringW::FromAnsi(szText);
}

// The bytes an archive wrote.
std::vector<uint8_t> Stored(CPlayerInterface& player)
{
    // The archive lives only in this call, so its bytes are copied into the returned vector.
    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) { player.Store(archive); });
    return {bytes.Data(), bytes.Data() + bytes.Size()};
}

// Reads the bytes into the interface through an archive of the version; whether the archive stayed sound.
bool LoadFrom(const std::vector<uint8_t>& arrBytes, uint32_t nVersion, CPlayerInterface& player)
{
    CArchiveBytes bytes;
    // The bytes go in raw, with no count before them, so that Load meets them exactly as a store
    // would have left them.
    bytes.Write([&](CSArchive& archive) { archive.Write(arrBytes.data(), int(arrBytes.size())); });
    bool bOk = false;
    bytes.Read([&](CSArchive& archive) {
        // The version has to be set before Load, which chooses between 8-bit and wide texts by it.
        archive.SetVersion(nVersion);
        player.Load(archive);
        // The state is taken inside the callback, where the archive is at hand; a read that runs
        // past the end shows up here as false.
        bOk = archive.IsOk();
    });
    return bOk;
}

uint32_t WordAt(const std::vector<uint8_t>& arrBytes, size_t nOffset)
{
    // Nothing checks the range: four bytes must follow the offset.
    return LoadLE32(arrBytes.data() + nOffset);
}

// Six words, five empty references and four words come before the lists.
constexpr size_t LISTS_OFFSET = 15 * 4;

TEST(PlayerInterfaceStore, TheHeaderWordsComeFirstAndEveryListRoundTrips)
{
    CPlayerInterface player;
    player.SetSlot(3);
    player.SetLockBits(0x40);
    player.SetQuestsDir(1, Wide("translateMain"));
    // The empty title and the null object are the edge cases of this quest. Without an object the
    // position 700, 800 is not kept, so the mark is read back below with level -1 and x 0.
    player.SetQuestTexts(1, 10, CSStringW(), Wide("Find the mill"), Wide("Mill"), 5, -1, nullptr, 700, 800, 1);
    // Addressed by the quest's key 10 alone, without its folder; it comes back as the largest
    // zoom, while the smallest stays at -1.
    player.SetQuestValue8(10, 90);
    player.SetLocationTexts(20, Wide("Ford"), 1, 2, 3, 4, nullptr, 0, 0);
    const std::vector<uint8_t> arrBytes = Stored(player);

    EXPECT_EQ(WordAt(arrBytes, 0), 3u) << "player number";
    EXPECT_EQ(WordAt(arrBytes, 4), 0x40u) << "lock bits";
    // Words 2 to 14 are the rest of the fifteen before the lists; all are zero, as neither a
    // conversation nor a pause was begun.
    for (size_t nWord = 2; nWord < 15; ++nWord)
        EXPECT_EQ(WordAt(arrBytes, 4 * nWord), 0u) << "no conversation, no references, no pause: word " << nWord;
    EXPECT_EQ(WordAt(arrBytes, LISTS_OFFSET), 1u) << "one folder";
    // The word at +4 between count and key is the list's grow-by value, which is not compared
    // here. The name's length follows the key, and "translateMain" has 13 letters.
    EXPECT_EQ(WordAt(arrBytes, LISTS_OFFSET + 8), 1u) << "its key";
    EXPECT_EQ(WordAt(arrBytes, LISTS_OFFSET + 12), 13u) << "its name in UTF-16 units, without terminator";

    CPlayerInterface loaded;
    ASSERT_TRUE(LoadFrom(arrBytes, PLAYER_INTERFACE_VERSION_WIDE_TEXTS, loaded));
    EXPECT_EQ(loaded.GetSlot(), 3);
    EXPECT_EQ(loaded.GetLockBits(), 0x40);
    ASSERT_EQ(loaded.GetQuestsDirs().GetSize(), 1);
    EXPECT_EQ(loaded.GetQuestsDirs()[0].m_strName, Wide("translateMain"));
    ASSERT_EQ(loaded.GetQuests().GetSize(), 1);
    const CQuestData& quest = loaded.GetQuests()[0];
    EXPECT_TRUE(quest.m_strTitle.IsEmpty()) << "an empty title is stored as count 0";
    EXPECT_EQ(quest.m_strDescription, Wide("Find the mill"));
    EXPECT_EQ(quest.m_strMapText, Wide("Mill"));
    EXPECT_EQ(quest.m_nMapSign, 5);
    EXPECT_EQ(quest.m_nMiniMapSign, -1);
    EXPECT_EQ(quest.m_nMinZoom, -1);
    EXPECT_EQ(quest.m_nMaxZoom, 90);
    EXPECT_EQ(quest.m_mark.m_nLevel, -1) << "no object: no level";
    EXPECT_EQ(quest.m_mark.m_nX, 0);
    EXPECT_EQ(quest.m_nState, 1);
    ASSERT_EQ(loaded.GetLocations().GetSize(), 1);
    EXPECT_EQ(loaded.GetLocations()[0].m_strName, Wide("Ford"));
    EXPECT_EQ(loaded.GetLocations()[0].m_nMaxZoom, 4);
    // Storing the loaded interface again must give the same bytes, which also covers stored fields
    // that no check above names.
    EXPECT_EQ(Stored(loaded), arrBytes);
}

// A stored interface with one folder (key 7, name "Ab") whose name is in the 8-bit or the wide form.
std::vector<uint8_t> OneFolder(bool bWideName)
{
    CPlayerInterface empty;
    // An empty interface supplies the fifteen leading words and the grow-by value, so only the
    // folder itself is written by hand.
    const std::vector<uint8_t> arrEmpty = Stored(empty);
    const uint32_t nGrowBy = WordAt(arrEmpty, LISTS_OFFSET + 4);
    std::vector<uint8_t> arrBytes(arrEmpty.begin(), arrEmpty.begin() + LISTS_OFFSET);
    // In order: one folder, the list's grow-by value, key 7 and a name of 2 characters. The length
    // counts characters in both forms, so 2 stands for two bytes of 8-bit text or four bytes of
    // wide text.
    for (uint32_t nWord : {1u, nGrowBy, 7u, 2u})
        AppendLE32(arrBytes, nWord);
    if (bWideName)
        arrBytes.insert(arrBytes.end(), {'A', 0, 'b', 0});
    else
        arrBytes.insert(arrBytes.end(), {'A', 'b'});
    // The quests and the locations follow as empty lists, each a count of 0 and a grow-by value.
    // The whole store is 60 + 16 + 4 + 16 = 96 bytes with the wide name and 94 with the short one.
    for (int nList = 0; nList < 2; ++nList) {
        AppendLE32(arrBytes, 0);
        AppendLE32(arrBytes, nGrowBy);
    }
    return arrBytes;
}

TEST(PlayerInterfaceStore, OlderArchivesHoldEightBitTexts)
{
    // The kind is the second-highest byte and the version number the highest. The last two cases
    // show that the kind goes first: 0x40 is above 0x22, yet kind 0 reads 8-bit texts, and kind 2
    // reads wide ones with a version number of 0.
    const struct {
        const char* szCase;
        uint32_t nVersion;
        bool bWide;
    } cases[] = {
        {"kind 1, version 0x21", 0x21010000, false},
        {"kind 1, version 0x22", 0x22010000, true},
        {"kind 2 reads wide texts whatever the version", 0x00020000, true},
        {"kind 0 is always old", 0x40000000, false},
    };
    for (const auto& c : cases) {
        CPlayerInterface loaded;
        ASSERT_TRUE(LoadFrom(OneFolder(c.bWide), c.nVersion, loaded)) << c.szCase;
        ASSERT_EQ(loaded.GetQuestsDirs().GetSize(), 1) << c.szCase;
        EXPECT_EQ(loaded.GetQuestsDirs()[0].m_nKey, 7) << c.szCase;
        // A wrong choice of width shows here: wide bytes read as 8-bit text give 'A' and a zero,
        // and 8-bit bytes read as wide text join into one character.
        EXPECT_EQ(loaded.GetQuestsDirs()[0].m_strName, Wide("Ab")) << c.szCase;
    }
}

TEST(PlayerInterfaceStore, ATruncatedStoreFailsTheArchive)
{
    CPlayerInterface player;
    player.SetQuestsDir(1, Wide("Main"));
    std::vector<uint8_t> arrBytes = Stored(player);
    // The folder list's count, grow-by value and key take 12 bytes, so the cut falls in the middle
    // of the four-byte length of the name.
    arrBytes.resize(LISTS_OFFSET + 14);
    CPlayerInterface loaded;
    EXPECT_FALSE(LoadFrom(arrBytes, PLAYER_INTERFACE_VERSION_WIDE_TEXTS, loaded));
}

// Host units with events 10 to 18 besides the host unit's: event 15 reports 1500 + its value and then
// 1600 + its result, event 18 reports 1800 + its value.
void BuildPauseUnit(CZCAsmGen& unit)
{
    // The host unit's events must be in the list first, since an event's number is its place there
    // and the loop goes on from SCRIPT_TIMER_COUNT.
    BuildHostUnit(unit);
    CUnitAsm a(unit);
    // Emits code that takes the argument at nOffset from the stack pointer, adds nBase and hands
    // the sum to the hook. The bases keep the reports apart: value 5 of event 15 becomes 1505,
    // result 2 becomes 1602.
    auto reportArgument = [&](int32_t nOffset, int32_t nBase) {
        a.Op(ASM_MOV, R(REG_EAX), M(REG_ESP, nOffset));
        a.Op(ASM_ALU, R(REG_EAX), I(nBase));
        a.Op(ASM_PUSH, R(REG_EAX));
        a.PushStack(8);
        a.CallNative(HookNative());
    };
    for (int nEvent = SCRIPT_TIMER_COUNT; nEvent <= SCRIPT_EVENT_SCRIPT_PAUSE_ENDED; ++nEvent) {
        // The event's entry is the current code position, so it has to be recorded before the body
        // is emitted.
        unit.GetEvents().Add({a.Pos()});
        if (nEvent == SCRIPT_EVENT_CONVERSATION_ENDED) {
            reportArgument(12, 1500);
            reportArgument(16, 1600);
            // The event removes its own arguments: four words at offsets 4 to 16, the last being
            // the result. Event 18 has no result and removes three, the other events one.
            a.Ret(16);
        } else if (nEvent == SCRIPT_EVENT_SCRIPT_PAUSE_ENDED) {
            reportArgument(12, 1800);
            a.Ret(12);
        } else {
            a.Op(ASM_MOV, R(REG_EAX), I(0));
            a.Ret(4);
        }
    }
}

// A campaign object, a world script object of a level and a global script object, all of the pause unit.
class PlayerInterfacePause : public CScriptHostTest {
protected:
    void SetUp() override
    {
        CScriptHostTest::SetUp();
        CZCAsmGen unit;
        BuildPauseUnit(unit);
        // The three units hold the same code and differ in their kind and in the last number of
        // their identification.
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/PauseGlobal.zco").c_str(), unit, {0x6c0c, 1, 2, {1}},
                                 SCRIPT_KIND_GLOBAL));
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/PauseWorld.zco").c_str(), unit, {0x6c0c, 1, 2, {2}},
                                 SCRIPT_KIND_WORLD));
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/PauseCampaign.zco").c_str(), unit, {0x6c0c, 1, 2, {3}},
                                 SCRIPT_KIND_CAMPAIGN));
        std::filesystem::create_directories(m_dir.Path() / "data/Levels");
        ASSERT_TRUE(CLevelFileBuilder(8, 8, 1000).WriteFile(Host("data/Levels/Plain.lnd").c_str()));
        // The folder is mounted anew once all files are written, before the session opens them by
        // their mounted names.
        CFileManager::Unmount();
        Mount(Vfs("data"));

        IScriptSession& session = GetScriptSession();
        m_pCampaign = session.StartCampaign("Scripts\\PauseCampaign.zco", "Pause", 0);
        session.LoadLevel("Levels\\Plain.lnd", "Scripts\\PauseWorld.zco", 2);
        m_pWorld = session.GetLevelScriptObject(2);
        m_pGlobal = session.CreateGlobalScriptObject("Scripts\\PauseGlobal.zco");
        ASSERT_NE(m_pCampaign, nullptr);
        ASSERT_NE(m_pWorld, nullptr);
        ASSERT_NE(m_pGlobal, nullptr);
        ASSERT_NE(m_pGlobal->GetInstance(), nullptr);
        m_player.SetSlot(2);
        // Empties the list of reports, so that a test compares only what its own calls cause.
        TakeCodes();
    }
    void TearDown() override
    {
        // The session outlives the fixture, so a network game set by one test must not reach the
        // next.
        GetSession().m_bNetworkGame = 0;
        EndCurrentGame(0, 0, 0);
        CScriptHostTest::TearDown();
    }
    // "s" for a paused script, "t" for paused timers, "-" for neither: campaign, world, global.
    std::string Paused() const
    {
        std::string strOut;
        // The casts give the three pointers one common type, which the braced list needs.
        for (const CScriptObject* pObject : {static_cast<CScriptObject*>(m_pCampaign), static_cast<CScriptObject*>(m_pWorld),
                                             static_cast<CScriptObject*>(m_pGlobal)}) {
            strOut += pObject->IsScriptPaused() ? "s" : "";
            strOut += pObject->AreTimersPaused() ? "t" : "";
            // Each object ends with a blank, the last one too: with only the global object fully
            // paused the result is "- - st ".
            strOut += pObject->IsScriptPaused() || pObject->AreTimersPaused() ? " " : "- ";
        }
        return strOut;
    }
    void BeginConversation(int32_t nObject, int32_t nValue, int32_t nFlags)
    {
        // All participants are null, so these conversations matter only through their object,
        // value and flags.
        CStoreable* const apNone[PLAYER_CONVERSATION_PARTICIPANTS] = {};
        m_player.BeginConversation(nullptr, nObject, nValue, nFlags, apNone);
    }

    CCampaignScriptObject* m_pCampaign = nullptr;
    CWorldScriptObject* m_pWorld = nullptr;
    CGlobalScriptObject* m_pGlobal = nullptr;
    CPlayerInterface m_player;
};

TEST_F(PlayerInterfacePause, TheFlagsPauseTheNamedObjectOrEveryGlobalAndWorldObject)
{
    // Bits 0x1 and 0x2 pause the script and the timers of the named object, 0x4 and 0x8 those of
    // every global and world object. The wider bit covers the named object as well, so 0x5 gives
    // the same as 0x4 here.
    const struct {
        int32_t nFlags;
        const char* szPaused;
    } cases[] = {
        {0x1, "- - s "},  {0x2, "- - t "},     {0x3, "- - st "},
        {0x4, "- s s "},  {0x8, "- t t "},     {0x5, "- s s "},
        {0xA, "- t t "},  {0xF, "- st st "},   {0x0, "- - - "},
    };
    for (const auto& c : cases) {
        SetScriptsPaused(1, m_pGlobal->GetObjectNumber(), c.nFlags);
        EXPECT_EQ(Paused(), c.szPaused) << "flags " << c.nFlags << "; the campaign object is paused only by name";
        // The same flags undo the pause, so each case starts with nothing paused.
        SetScriptsPaused(0, m_pGlobal->GetObjectNumber(), c.nFlags);
        EXPECT_EQ(Paused(), "- - - ") << "flags " << c.nFlags;
    }
    // This pause is left on, so that the unknown number 999 below can be seen to change nothing.
    SetScriptsPaused(1, m_pCampaign->GetObjectNumber(), 0x3);
    EXPECT_EQ(Paused(), "st - - ");
    SetScriptsPaused(1, 999, 0x3);
    EXPECT_EQ(Paused(), "st - - ") << "no object of that number: nothing more";
}

TEST_F(PlayerInterfacePause, ANewConversationEndsTheRunningOneAndEachEndReachesItsScript)
{
    BeginConversation(m_pCampaign->GetObjectNumber(), 5, 0x3);
    EXPECT_TRUE(m_player.IsInConversation());
    EXPECT_EQ(Paused(), "st - - ");
    EXPECT_TRUE(TakeCodes().empty());

    // The running conversation is ended first: the campaign object is released and gets 1500 + 5
    // and 1600 + 0. Only then does the global object's script pause.
    BeginConversation(m_pGlobal->GetObjectNumber(), 6, 0x1);
    EXPECT_EQ(TakeCodes(), (std::vector<int>{1505, 1600})) << "the first conversation ends with result 0";
    EXPECT_EQ(Paused(), "- - s ");

    m_player.EndConversation(2);
    EXPECT_FALSE(m_player.IsInConversation());
    EXPECT_EQ(TakeCodes(), (std::vector<int>{1506, 1602}));
    EXPECT_EQ(Paused(), "- - - ");
    m_player.EndConversation(3);
    EXPECT_TRUE(TakeCodes().empty()) << "no conversation runs";
}

TEST_F(PlayerInterfacePause, ANetworkGamesConversationPausesOnlyTheNamedObject)
{
    GetSession().m_bNetworkGame = 1;
    BeginConversation(m_pGlobal->GetObjectNumber(), 0, 0x0F);
    // 0x0F is cut down to 0x3 in a network game, and the reduced flags are the ones kept. With all
    // four bits the world object would be paused too.
    EXPECT_EQ(m_player.GetConversationFlags(), 0x3);
    EXPECT_EQ(Paused(), "- - st ");
}

TEST_F(PlayerInterfacePause, AScriptPauseEndsAConversationAndReportsItsOwnEnd)
{
    BeginConversation(m_pCampaign->GetObjectNumber(), 4, 0x1);
    // The flags come first here and the object second, unlike in BeginConversation. 0x8 stops the
    // timers of the global and world objects, while the campaign object's pause ends with its
    // conversation.
    m_player.BeginScriptPause(0x8, m_pGlobal->GetObjectNumber(), 9);
    EXPECT_FALSE(m_player.IsInConversation());
    EXPECT_TRUE(m_player.IsInScriptPause());
    EXPECT_EQ(TakeCodes(), (std::vector<int>{1504, 1600}));
    EXPECT_EQ(Paused(), "- t t ");

    // The pause survives a save as it was, without pausing anything on loading.
    CPlayerInterface loaded;
    ASSERT_TRUE(LoadFrom(Stored(m_player), PLAYER_INTERFACE_VERSION_WIDE_TEXTS, loaded));
    EXPECT_TRUE(loaded.IsInScriptPause());
    EXPECT_EQ(loaded.GetPauseObject(), m_pGlobal->GetObjectNumber());
    EXPECT_EQ(loaded.GetPauseFlags(), 0x8);

    m_player.EndScriptPause();
    EXPECT_FALSE(m_player.IsInScriptPause());
    // 1800 + the value 9 given at the start; a script pause has no result, so a single code
    // arrives.
    EXPECT_EQ(TakeCodes(), (std::vector<int>{1809}));
    EXPECT_EQ(Paused(), "- - - ");
    m_player.EndScriptPause();
    EXPECT_TRUE(TakeCodes().empty()) << "no pause runs";
}
}  // namespace
