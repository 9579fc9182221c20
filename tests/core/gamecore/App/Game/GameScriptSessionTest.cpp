// The game's script session: the demo campaign unit (written in C, built as the demo data build builds
// it) started by a game start and ticked by the world turn.
#include "gamecore/App/Game/GameScriptSession.h"

#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"

#include "core/gamecore/App/DebugHeroGame.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemLeakCheck.h"
#include "core/gamecore/ZarnoC/ScriptHostTestUnits.h"
#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/GlobalScriptNatives.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"
#include "gamecore/ZarnoC/ScriptArrayCopies.h"
#include "tools/lib/LevelWriter.h"
#include "tools/zco/CUnitCompiler.h"
#include "tools/zco/ScriptApiHeader.h"
#include "tools/zco/ZcoConverter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zctest;

namespace {
constexpr SGuid GUID_DEMO_CAMPAIGN = {0x5e1f0c3a, 0x6d2b, 0x4c1e, {0x9a, 0x7f, 0x3b, 0x2d, 0x1c, 0x0e, 0x00, 0x01}};

class GameScriptSession : public CScriptUnitTest {
protected:
    void TearDown() override
    {
        EndCurrentGame(0, 0, 0);
        CScriptUnitTest::TearDown();
    }
};
}  // namespace

TEST_F(GameScriptSession, TheDemoCampaignDrivesTimersAttributesWeatherAndDayCycleThroughTheWorldTurn)
{
    // The order matters: the header is written into the host folder, which is then the include
    // path of the C compile, whose object file is in turn the input of the conversion. The unit
    // lands in data/Scripts, the place the campaign name below refers to.
    ASSERT_TRUE(WriteScriptApiHeader(Host("ScriptApi.h").c_str()));
    ASSERT_TRUE(CompileCUnit(QM_DEMO_SOURCE_DIR "/Scripts/Campaign.c", Host("Campaign.o").c_str(), Host(".").c_str()))
        << "gcc -m32 (gcc-multilib)";
    ASSERT_TRUE(ConvertObjectFileToZco(Host("Campaign.o").c_str(), Host("data/Scripts/Campaign.zco").c_str(),
                                       GUID_DEMO_CAMPAIGN, SCRIPT_KIND_CAMPAIGN));
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco;lnd");

    ASSERT_EQ(StartCampaign("Scripts\\Campaign.zco", 0, 0, "Demo"), 1);
    CCampaignScriptObject* pCampaign = GetScriptSession().GetCampaignScriptObject();
    ASSERT_NE(pCampaign, nullptr);
    ASSERT_NE(pCampaign->GetInstance(), nullptr);
    const SSessionEnvironment& env = GetScriptSession().GetEnvironment();
    // A start that names its difficulty is a player's game: a day of twenty minutes at 30 ticks a second.
    EXPECT_EQ(env.m_nDayLength, 36000) << "a day of twenty minutes";
    // Thirty ticks are one second at 30 ticks a second, so 90 turns hold 90 / 30 = 3 firings. The
    // campaign counts them in its "Seconds" attribute, which is read back below.
    EXPECT_EQ(pCampaign->GetTimerPeriod(0), 30);
    EXPECT_EQ(env.m_nWindTarget, 30);
    const int32_t nClockAtStart = env.m_nDayClock;

    // Three seconds of world turns: the one-second timer has fired three times (rain, snow, rain).
    for (int i = 0; i < 90; ++i)
        WorldUpdate();
    int32_t nSeconds = 0;
    EXPECT_TRUE(pCampaign->GetAttributeInt("Seconds", nSeconds));
    EXPECT_EQ(nSeconds, 3);
    EXPECT_EQ(env.m_nRainTarget, 40);
    EXPECT_EQ(env.m_nSnowTarget, 0);
    // In 90 turns the wind takes 90 / 3 = 30 steps of one, which brings it exactly to its target
    // of 30; fewer turns would leave it short.
    EXPECT_EQ(env.m_nWind, 30) << "eased one step every third turn";
    EXPECT_EQ(env.m_nDayClock, nClockAtStart + 90);

    // The end releases the campaign and puts the environment back.
    EndCurrentGame(0, 0, 0);
    EXPECT_EQ(GetScriptSession().GetCampaignScriptObject(), nullptr);
    EXPECT_EQ(env.m_nWindTarget, 0);
    EXPECT_EQ(env.m_nRainTarget, 0);
}

namespace {
class GameScriptSessionLevels : public CScriptHostTest {
protected:
    void TearDown() override
    {
        EndCurrentGame(0, 0, 0);
        CScriptHostTest::TearDown();
    }
    // Mounts the data folder again with a plain level "Levels\Plain.lnd" beside the units written so far.
    void MountPlainLevel()
    {
        // A failed ASSERT here returns from this helper alone and the calling test goes on, so
        // callers still check their level or script pointers for null.
        std::filesystem::create_directories(m_dir.Path() / "data/Levels");
        ASSERT_TRUE(CLevelFileBuilder(8, 8, 1000).WriteFile(Host("data/Levels/Plain.lnd").c_str()));
        CFileManager::Unmount();
        Mount(Vfs("data"));
    }
};
}  // namespace

TEST_F(GameScriptSessionLevels, LevelScriptsRunTheirStateAndTimersEveryWorldTurn)
{
    std::filesystem::create_directories(m_dir.Path() / "data/Levels");
    ASSERT_TRUE(CLevelFileBuilder(8, 8, 1000).WriteFile(Host("data/Levels/Plain.lnd").c_str()));
    CFileManager::Unmount();
    Mount(Vfs("data"));

    GetScriptSession().LoadLevel("Levels\\Plain.lnd", "Scripts\\World.zco", 2);
    CWorldScriptObject* pScript = GetScriptSession().GetLevelScriptObject(2);
    ASSERT_NE(pScript, nullptr);
    ASSERT_NE(pScript->GetInstance(), nullptr);
    // Timer 3 gets a period of two turns, so in four turns it fires twice and reports its number
    // both times. TakeCodes empties the list first, so codes reported while loading are not mixed
    // in.
    pScript->SetTimer(3, 2);
    TakeCodes();
    for (int nTurn = 0; nTurn < 4; ++nTurn)
        WorldUpdate();
    EXPECT_EQ(Ticks(*pScript), 4) << "the state function runs once a turn";
    EXPECT_EQ(TakeCodes(), (std::vector<int>{3, 3})) << "timer 3 fires every second turn";

    // A script that asks for its removal is dropped by the next turn and runs no more.
    pScript->RequestRemoval();
    WorldUpdate();
    EXPECT_EQ(GetScriptSession().GetLevelScriptObject(2), nullptr);
    const std::vector<int> arrCodes = TakeCodes();
    EXPECT_EQ(std::count(arrCodes.begin(), arrCodes.end(), 3), 0);
}

TEST_F(GameScriptSessionLevels, ALevelRunsSeveralScriptsAndDropsEachOnceItFinishes)
{
    std::filesystem::create_directories(m_dir.Path() / "data/Levels");
    ASSERT_TRUE(CLevelFileBuilder(8, 8, 1000).WriteFile(Host("data/Levels/Plain.lnd").c_str()));
    CFileManager::Unmount();
    Mount(Vfs("data"));
    GetScriptSession().LoadLevel("Levels\\Plain.lnd", "Scripts\\World.zco", 2);
    // The size is checked before indexing, so a failed load gives null and stops at the ASSERT
    // instead of reading past the array.
    CWorld* pLevel = GetGameLevels().GetSize() > 2 ? GetGameLevels()[2] : nullptr;
    ASSERT_NE(pLevel, nullptr);
    CWorldScriptObject* pFirst = GetScriptSession().GetLevelScriptObject(2);
    // Both scripts come from the same unit file but keep separate tick counts. The new one goes
    // behind the loaded one, at position 1 of level 2, while GetLevelScriptObject gives position
    // 0.
    CWorldScriptObject* pSecond = GetScriptSession().CreateWorldScriptObject(*pLevel, "Scripts\\World.zco");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond->GetInstance(), nullptr);
    EXPECT_EQ(GetScriptSession().GetWorldScriptObjectCount(2), 2);
    EXPECT_EQ(GetScriptSession().GetWorldScriptObject(2, 1), pSecond);
    EXPECT_EQ(GetScriptSession().GetWorldScriptObjectCount(3), 0);

    for (int nTurn = 0; nTurn < 3; ++nTurn)
        WorldUpdate();
    EXPECT_EQ(Ticks(*pFirst), 3);
    EXPECT_EQ(Ticks(*pSecond), 3) << "every script of the level ticks each turn";

    // The first finishes: the second takes its place and goes on ticking.
    pFirst->RequestRemoval();
    // pFirst is not used after this turn, which drops it. The second moves from position 1 to 0
    // during the same turn and still ticks once, 3 to 4, so the removal must neither skip a
    // neighbour nor run it twice.
    WorldUpdate();
    EXPECT_EQ(GetScriptSession().GetWorldScriptObjectCount(2), 1);
    EXPECT_EQ(GetScriptSession().GetLevelScriptObject(2), pSecond);
    EXPECT_EQ(Ticks(*pSecond), 4);
}

TEST_F(GameScriptSessionLevels, WorldEventsAreCountedAndAQuestionWithoutBAsksNobody)
{
    std::filesystem::create_directories(m_dir.Path() / "data/Levels");
    ASSERT_TRUE(CLevelFileBuilder(8, 8, 1000).WriteFile(Host("data/Levels/Plain.lnd").c_str()));
    CFileManager::Unmount();
    Mount(Vfs("data"));
    ASSERT_NE(GetScriptSession().StartCampaign("Scripts\\Campaign.zco", "Events", 0), nullptr);
    GetScriptSession().LoadLevel("Levels\\Plain.lnd", "Scripts\\World.zco", 2);
    CWorld* pLevel = GetGameLevels().GetSize() > 2 ? GetGameLevels()[2] : nullptr;
    ASSERT_NE(pLevel, nullptr);
    TakeCodes();

    // The count is compared with an earlier reading because it may not start at 0. The unit event
    // and the teleport event add two; the question with b 1 comes after the comparison and so
    // plays no part in it.
    const int nEventsBefore = GetWorldEventCount();
    pLevel->RaiseUnitEvent(nullptr, 0);
    pLevel->RaiseTeleportEvent(nullptr);
    EXPECT_FALSE(pLevel->AskScripts(1, 0));
    EXPECT_EQ(GetWorldEventCount(), nEventsBefore + 2) << "a question with b 0 is not raised";
    EXPECT_FALSE(pLevel->AskScripts(1, 1)) << "no script answers event 25";
    EXPECT_TRUE(TakeCodes().empty()) << "the host units have no world events";
}

namespace {
// The host unit with the text command 21 (reporting 121) and the trade events 31 and 32 (reporting
// their numbers); events 10 to 30 answer 0 without a report.
void BuildTextAndTradeUnit(CZCAsmGen& unit)
{
    BuildHostUnit(unit);
    unit.GetCommands().SetSize(22);
    CUnitAsm a(unit);
    // Writes a whole routine at the current position, return included, so it must be called right
    // where a command or event entry has just been pointed.
    auto report = [&](int nCode) {
        a.Op(ASM_PUSH, I(nCode));
        a.PushStack(8);
        a.CallNative(HookNative());
        a.Ret(8);
    };
    a.Command(21);
    report(121);
    // The position is taken before the code is written, so it marks the routine's start. The
    // silent events share this one routine, which puts 0 in EAX as the answer and returns.
    const uint32_t nSilent = a.Pos();
    a.Op(ASM_MOV, R(REG_EAX), I(0));
    a.Ret(4);
    // Entries are appended, so an event's number is its position in the table. The timers fill the
    // first SCRIPT_TIMER_COUNT places; the loop fills up to 30, and the next two land on 31 and
    // 32. A gap would shift those numbers.
    for (int nEvent = SCRIPT_TIMER_COUNT; nEvent < 31; ++nEvent)
        unit.GetEvents().Add({nSilent});
    for (int nEvent : {31, 32}) {
        unit.GetEvents().Add({a.Pos()});
        report(nEvent);
    }
}
}  // namespace

TEST_F(GameScriptSessionLevels, TextCommandsAndTradeEventsReachTheCampaignTheLevelAndTheGlobalScripts)
{
    CZCAsmGen unit;
    BuildTextAndTradeUnit(unit);
    const struct {
        const char* szFile;
        int nKind;
        uint8_t nTag;
    } units[] = {{"data/Scripts/TextCampaign.zco", SCRIPT_KIND_CAMPAIGN, 1},
                 {"data/Scripts/TextWorld.zco", SCRIPT_KIND_WORLD, 2},
                 {"data/Scripts/TextGlobal.zco", SCRIPT_KIND_GLOBAL, 3}};
    // One unit is written three times under different kinds, and the tag makes the three GUIDs
    // differ.
    for (const auto& u : units)
        ASSERT_TRUE(WriteZcoUnit(Host(u.szFile).c_str(), unit, SGuid{0x7e47, 1, 2, {u.nTag}}, u.nKind));
    MountPlainLevel();
    ASSERT_NE(GetScriptSession().StartCampaign("Scripts\\TextCampaign.zco", "Text", 0), nullptr);
    GetScriptSession().LoadLevel("Levels\\Plain.lnd", "Scripts\\TextWorld.zco", 2);
    ASSERT_NE(GetScriptSession().CreateGlobalScriptObject("Scripts\\TextGlobal.zco"), nullptr);
    CWorld* pLevel = GetGameLevels().GetSize() > 2 ? GetGameLevels()[2] : nullptr;
    ASSERT_NE(pLevel, nullptr);
    TakeCodes();

    const CSStringA strText("rescue");
    pLevel->RaiseStringCommand(strText.GetText());
    EXPECT_EQ(TakeCodes(), (std::vector<int>{121, 121, 121}));
    pLevel->RaiseStringCommand(nullptr);
    EXPECT_TRUE(TakeCodes().empty()) << "no text, no command";
    pLevel->RaisePlayerCommandEvent31(nullptr);
    pLevel->RaisePlayerCommandEvent32(nullptr);
    EXPECT_EQ(TakeCodes(), (std::vector<int>{31, 31, 31, 32, 32, 32}));

    // A player's trade-window commands raise them for the level its hero stands in.
    CPlayer player;
    player.SetUp(0);
    CRef<CStoreable> pHero(new CStoreable());
    pHero->SetLevel(pLevel);
    player.SetHero(pHero.Get());
    // The commands run in the order they were queued. Closing comes first and raises event 32,
    // then opening raises 31, so the order of codes is the reverse of the direct calls above.
    for (int32_t nType : {COMMAND_TRADE_CLOSED, COMMAND_TRADE_OPENED}) {
        CRef<CCommand> pCommand(new CCommand(nType));
        player.QueueCommand(pCommand.Get());
    }
    player.ExecuteQueuedCommands();
    EXPECT_EQ(TakeCodes(), (std::vector<int>{32, 32, 32, 31, 31, 31}));
    // pHero is declared after player and is therefore destroyed first, so the player's link to the
    // hero is cut before either goes, and so is the hero's link to the level.
    player.SetHero(nullptr);
    pHero->SetLevel(nullptr);
}

TEST_F(GameScriptSessionLevels, LevelScriptsUpdatedWithoutTimersRunTheirStateOnly)
{
    MountPlainLevel();
    GetScriptSession().LoadLevel("Levels\\Plain.lnd", "Scripts\\World.zco", 2);
    CWorld* pLevel = GetGameLevels().GetSize() > 2 ? GetGameLevels()[2] : nullptr;
    CWorldScriptObject* pScript = GetScriptSession().GetLevelScriptObject(2);
    ASSERT_NE(pLevel, nullptr);
    ASSERT_NE(pScript, nullptr);
    // With a period of 1 the timer would be due at every update, so silence after two updates
    // proves the argument 0 holds it back. The later update with 1 fires it once: the skipped
    // updates are not made up for.
    pScript->SetTimer(3, 1);
    TakeCodes();
    pLevel->UpdateScriptObjects(0);
    pLevel->UpdateScriptObjects(0);
    EXPECT_EQ(Ticks(*pScript), 2);
    EXPECT_TRUE(TakeCodes().empty()) << "timers wait for an update with timers";
    pLevel->UpdateScriptObjects(1);
    EXPECT_EQ(Ticks(*pScript), 3);
    const std::vector<int> arrCodes = TakeCodes();
    EXPECT_EQ(std::count(arrCodes.begin(), arrCodes.end(), 3), 1);
}

TEST(GameScriptSessionDeathTest, ArraysScriptsKeptEndWithTheSessionAtExit)
{
#if QM_ARENA_ASAN
    // The child leaves the run from inside this test's body, so the test framework's blocks of the run
    // are never given back, and the engine's leak check at exit reports them (exit 23) in this build.
    GTEST_SKIP() << "the exit of a death test's child cannot pass the engine's leak check";
#endif
    // A fresh process: the session is made first, as in a game, and the arrays after it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit destroys static objects in the reverse order of their construction, so what was
    // made after the session goes before it. The child calls the routines that keep arrays, then
    // exits, and passes if it ends with code 0 rather than crashing.
    EXPECT_EXIT(
        {
            GetGameScriptSession();
            CSArray<int32_t> arrSet;
            arrSet.Add(3);
            ScriptIntArrayCopy(0, 1, arrSet);
            uint32_t anArgs[1] = {2};
            FindScriptRoutine("GetGlobalIntArray")->m_pfnInvoke(anArgs);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {
// A running game whose local player's hero belongs to a guild of the session's table.
class GameScriptSessionGroups : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = GetSession();
        GetSession().m_bGameRunning = 1;
        m_pHero = MakeLocalDebugHero();
        ASSERT_NE(m_pHero.Get(), nullptr);
        for (const char* szName : {"Wolves", "Ravens"}) {
            CNetworkGuildInfo guild;
            guild.m_strName = CSStringW::FromAnsi(szName);
            guild.m_nValue = 40;
            GetSessionGuilds().Add(guild);
        }
    }
    void TearDown() override
    {
        DropLocalDebugHero(m_pHero);
        GetSession() = m_saved;
    }

    SSession m_saved;
    CRef<CHero> m_pHero;
};
}  // namespace

TEST_F(GameScriptSessionGroups, AHerosGuildValueStaysWithinItsRangeAndAForeignIndexReadsAsNone)
{
    CPlayer* pPlayer = GetSession().m_arrPlayers[0];
    const uint32_t H = ArenaWord(m_pHero.Get());
    // The rows run in order on the same table, so values carry over. Guild 1 goes 40 + 5 = 45,
    // then 45 + INT32_MAX is held at INT32_MAX, then adding INT32_MIN would give -1 and is held at
    // 0. Guild 0 goes 40 - 15 = 25. The last two rows name no guild of the table: index -1, value
    // 0, nothing changed.
    const struct {
        int32_t nGuild;
        int32_t nDelta;
        int32_t nIndex, nValue;
        int32_t anTable[2];
    } CASES[] = {
        {1, 5, 1, 45, {40, 45}},
        {1, INT32_MAX, 1, INT32_MAX, {40, INT32_MAX}},
        {1, INT32_MIN, 1, 0, {40, 0}},
        {0, -15, 0, 25, {25, 0}},
        {-1, 5, -1, 0, {25, 0}},
        {2, 5, -1, 0, {25, 0}}, // an index from a peer or a save outside the table
    };
    for (const auto& c : CASES) {
        pPlayer->SetGuild(CSStringW(), c.nGuild);
        // N1411 adds the delta to the guild's value, N1410 gives the index and N1412 the value.
        // Arguments travel as 32-bit words, so -15 is passed by its bits.
        CallRoutine("N1411", {H, static_cast<uint32_t>(c.nDelta)});
        EXPECT_EQ(static_cast<int32_t>(CallRoutine("N1410", {H})), c.nIndex) << c.nGuild;
        EXPECT_EQ(static_cast<int32_t>(CallRoutine("N1412", {H})), c.nValue) << c.nGuild << " + " << c.nDelta;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(GetSessionGuilds()[i].m_nValue, c.anTable[i]) << c.nGuild << " + " << c.nDelta;
    }

    // A hero of no player, no hero and a forged word have no group.
    pPlayer->SetGuild(CSStringW(), 0);
    CRef<CHero> pStranger;
    pStranger.Attach(dynamic_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero"))));
    ASSERT_NE(pStranger.Get(), nullptr);
    for (const uint32_t nWord : {ArenaWord(pStranger.Get()), 0u}) {
        CallRoutine("N1411", {nWord, 7});
        EXPECT_EQ(static_cast<int32_t>(CallRoutine("N1410", {nWord})), -1);
        EXPECT_EQ(CallRoutine("N1412", {nWord}), 0u);
    }
    EXPECT_EQ(GetSessionGuilds()[0].m_nValue, 25);
    // Capture starts here, so the count covers the forged word alone: it reads as -1 and reports
    // one error.
    CErrorCapture errors;
    EXPECT_EQ(static_cast<int32_t>(CallRoutine("N1410", {0xdead0000})), -1);
    EXPECT_EQ(errors.Count(), 1u);
}
