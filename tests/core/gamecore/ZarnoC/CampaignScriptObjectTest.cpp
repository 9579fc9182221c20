// The campaign natives on the session stand-in: weather, the day cycle, the global script objects.
#include "gamecore/ZarnoC/CampaignScriptObject.h"

#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Network/NetworkGameChanges.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/ZarnoC/ScriptArrays.h"
#include "ScriptHostTestUnits.h"
#include "ScriptNativeCall.h"

#include "enginecore/ResourceSystem/FileManager.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zctest;

namespace {
// Runs each test inside a started single-player campaign. Tests call the natives by routine name,
// as a script would, and then read the session's state directly.
class CampaignNatives : public CScriptHostTest {
protected:
    void SetUp() override
    {
        CScriptHostTest::SetUp();
        // A single-player game runs.
        GetSession().m_bGameRunning = 1;
        m_pCampaign = GetScriptSession().StartCampaign("Scripts\\Campaign.zco", "Demo", 2);
        ASSERT_NE(m_pCampaign, nullptr);
        m_nCampaign = m_pCampaign->ToWord();
        // Reset after the campaign has started, so every test begins with default weather and day
        // values.
        GetScriptSession().GetEnvironment() = SSessionEnvironment();
    }
    void TearDown() override
    {
        EndCurrentGame(0, 0, 0);
        CScriptHostTest::TearDown();
    }
    uint32_t Call(const char* szRoutine, std::initializer_list<uint32_t> args)
    {
        // A native takes the campaign object's word as its first argument. It is put in front
        // here, so the tests list only the arguments that follow it.
        std::vector<uint32_t> arrArgs{m_nCampaign};
        arrArgs.insert(arrArgs.end(), args);
        const SNativeCallback* pRoutine = FindScriptRoutine(szRoutine);
        EXPECT_NE(pRoutine, nullptr) << szRoutine;
        // An unknown routine fails the test but answers 0, so the rest of the test still runs.
        return pRoutine ? pRoutine->m_pfnInvoke(arrArgs.data()) : 0;
    }
    SSessionEnvironment& Env() { return GetScriptSession().GetEnvironment(); }

    CCampaignScriptObject* m_pCampaign = nullptr;
    uint32_t m_nCampaign = 0;
};
}  // namespace

TEST_F(CampaignNatives, RainAndSnowAreClampedAndExcludeEachOther)
{
    Call("SetSnow", {40});
    // SetSnow moves only the target. The current snow is set by hand so that SetRain has something
    // to clear.
    Env().m_nSnow = 40;
    Call("SetRain", {150});
    EXPECT_EQ(Env().m_nRainTarget, 100);
    EXPECT_EQ(Env().m_nSnowTarget, 0);
    EXPECT_EQ(Env().m_nSnow, 0) << "the current snow goes at once";
    // The argument travels as the word 0xFFFFFFFD; the native has to read it as signed to clamp it
    // to 0 and not to 100.
    Call("SetRain", {static_cast<uint32_t>(-3)});
    EXPECT_EQ(Env().m_nRainTarget, 0);
    Call("SetRainWithSound", {20, ArenaText("Rain"), 70});
    EXPECT_STREQ(Env().m_strRainSound.GetText(), "Rain");
    EXPECT_EQ(Env().m_nRainSoundVolume, 70);
}

TEST_F(CampaignNatives, WindDirectionJumpsAndStrengthEases)
{
    Env().m_nWindDirectionTarget = 12;
    // A direction of -1 names no new one: the current direction jumps to the target already set,
    // 12.
    Call("SetWind", {50, static_cast<uint32_t>(-1)});
    EXPECT_EQ(Env().m_nWindDirection, 12);
    // Directions wrap at 256, so 300 becomes 300 - 256 = 44. The strength differs: it stays at 0
    // until the scripts tick.
    Call("SetWind", {50, 300});
    EXPECT_EQ(Env().m_nWindDirectionTarget, 44);
    EXPECT_EQ(Env().m_nWindDirection, 44);
    EXPECT_EQ(Env().m_nWind, 0);
    // 30 ticks at one step every third tick make 10 steps, still short of the target of 50.
    for (int i = 0; i < 30; ++i)
        GetScriptSession().TickScripts();
    EXPECT_EQ(Env().m_nWind, 10) << "one step every third tick";
    // From 250 up to 4 is 10 steps across the wrap at 256, against 246 steps down, so the
    // direction goes up. The way back crosses the same wrap downwards.
    EXPECT_EQ(StepDirectionTowards(250, 4), 251) << "the short way round";
    EXPECT_EQ(StepDirectionTowards(4, 250), 3);
}

TEST_F(CampaignNatives, TimeOfDayMovesWithinTheCurrentDay)
{
    // Days are given in minutes of 1800 ticks.
    Call("SetDayCycle", {1, 64, 192});
    EXPECT_EQ(Env().m_nDayLength, 1800);
    // Two whole days and 450 ticks. The time of day runs from 0 to 255 over a day, so 450 * 256 /
    // 1800 = 64.
    Env().m_nDayClock = 2 * 1800 + 450;
    EXPECT_EQ(Call("GetTimeOfDay", {}), 64u);
    Call("SetTimeOfDay", {64});
    EXPECT_EQ(Env().m_nDayClock, 4050) << "the same time changes nothing";
    // 128 is half a day, 900 ticks, counted from the start of the third day: 3600 + 900 = 4500.
    Call("SetTimeOfDay", {128});
    EXPECT_EQ(Env().m_nDayClock, 4500) << "the middle of the same day";
    // The clock has to be converted along with the length. Left at 4500 it would stand 900 ticks
    // into a day of 3600, which reads as 64 and not 128.
    Call("SetDayCycle", {2, 10, 20});
    EXPECT_EQ(Call("GetTimeOfDay", {}), 128u) << "a new day length keeps the time of day";
    EXPECT_EQ(Env().m_nDayLength, 3600);
    Call("SetDayCycle", {0, 30, 40});
    EXPECT_EQ(Env().m_nDayLength, 3600) << "no length keeps the day's, and sets only the points";
    EXPECT_EQ(Env().m_nDayPoint1, 30);
    // 0x7FFFFFFF minutes of 1800 ticks don't fit in 32 bits; a plain product would wrap, so the
    // length has to be limited.
    Call("SetDayCycle", {0x7FFFFFFF, 64, 192});
    EXPECT_GT(Env().m_nDayLength, 0) << "a huge day is as long as the clock can count";
}

TEST_F(CampaignNatives, TheViewDistanceOverrideEndsBelowMinus99AndThePentagramKeepsItsText)
{
    Call("SetViewDistanceOverride", {50});
    EXPECT_EQ(GetHorizonState().m_nViewDistancePercent, 50);
    Call("SetViewDistanceOverride", {static_cast<uint32_t>(-99)});
    EXPECT_EQ(GetHorizonState().m_nViewDistancePercent, -99) << "-99 still overrides";
    Call("SetViewDistanceOverride", {static_cast<uint32_t>(-100)});
    EXPECT_EQ(GetHorizonState().m_nViewDistancePercent, VIEW_DISTANCE_NO_OVERRIDE);

    Call("SetHorizonPentagram", {ArenaText("12 4")});
    EXPECT_STREQ(GetHorizonState().m_strPentagram.GetText(), "12 4");
    // The text is kept as given and also split into its two numbers.
    EXPECT_EQ(GetHorizonState().m_nPentagramFirst, 12);
    EXPECT_EQ(GetHorizonState().m_nPentagramSecond, 4);
    Call("SetHorizonPentagram", {0});
    EXPECT_STREQ(GetHorizonState().m_strPentagram.GetText(), "") << "null switches it off";
}

TEST_F(CampaignNatives, GlobalScriptObjectsAreCreatedFoundAndTicked)
{
    const uint32_t nGlobal = Call("CreateGlobalScriptObjectAndRun", {ArenaText("Scripts\\Global.zco"), 1});
    CScriptObject* pGlobal = CScriptObject::FromWord(nGlobal);
    ASSERT_NE(pGlobal, nullptr);
    EXPECT_EQ(Ticks(*pGlobal), 1) << "run at once";
    EXPECT_EQ(Call("GetGlobalScriptObjectCount", {}), 1u);
    // An object number leads back to the same word that creation returned, for global objects and
    // for the campaign object alike.
    EXPECT_EQ(Call("FindScriptObject", {static_cast<uint32_t>(pGlobal->GetObjectNumber())}), nGlobal);
    EXPECT_EQ(Call("FindScriptObject", {static_cast<uint32_t>(m_pCampaign->GetObjectNumber())}), m_nCampaign);
    EXPECT_EQ(Call("FindGlobalScriptObject", {999}), 0u);
    // A null file name creates nothing and answers the null word.
    EXPECT_EQ(Call("CreateGlobalScriptObject", {0}), 0u);

    GetScriptSession().TickScripts();
    EXPECT_EQ(Ticks(*pGlobal), 2);
    // The global object was run once at creation and once by this tick. The campaign object has
    // had only this tick.
    EXPECT_EQ(Ticks(*m_pCampaign), 1);
    // The removal is carried out by the next tick. After that the word no longer resolves, and
    // pGlobal must not be used.
    static_cast<CGlobalScriptObject*>(pGlobal)->RequestRemoval();
    GetScriptSession().TickScripts();
    EXPECT_EQ(Call("GetGlobalScriptObjectCount", {}), 0u);
    EXPECT_EQ(CScriptObject::FromWord(nGlobal), nullptr);
}

TEST_F(CampaignNatives, EndGameEndsTheScriptsAfterTheTick)
{
    EXPECT_EQ(Call("IsSinglePlayerGame", {}), 1u);
    Call("EndGame", {});
    // By the end of this tick the campaign object is gone, and the last code its script left is
    // the one for destruction.
    GetScriptSession().TickScripts();
    EXPECT_EQ(GetScriptSession().GetCampaignScriptObject(), nullptr);
    EXPECT_EQ(TakeCodes().back(), CODE_DESTROY);
}

TEST_F(CampaignNatives, TheNextNetworkGameIsKeptOnlyInANetworkGameWithAllThreeTexts)
{
    const uint32_t nFile = ArenaText("Scripts\\Second.zco"), nStart = ArenaText("go"), nThird = ArenaText("x");
    Call("SetNetworkGameTexts", {nFile, nStart, nThird});
    EXPECT_FALSE(IsNetworkSwitchPending()) << "a single-player game starts no network game";

    GetSession().m_bNetworkGame = 1;
    // A null third text makes the whole request void, even in a network game.
    Call("SetNetworkGameTexts", {nFile, nStart, 0});
    EXPECT_FALSE(IsNetworkSwitchPending());
    Call("SetNetworkGameTexts", {nFile, nStart, nThird});
    ASSERT_TRUE(IsNetworkSwitchPending());
    CSStringA strFile, strStart, strThird;
    GetPendingNetworkSwitch(strFile, strStart, strThird);
    EXPECT_EQ(strFile, CSStringA("Scripts\\Second.zco"));
    EXPECT_EQ(strStart, CSStringA("go"));
    EXPECT_EQ(strThird, CSStringA("x"));
    // The pending switch and the network flag belong to the session and not to this test, so both
    // are put back by hand.
    ClearPendingNetworkSwitch();
    GetSession().m_bNetworkGame = 0;
}

TEST_F(CampaignNatives, PartyRelationsGoOutAsCopies)
{
    // 7 goes in before 5, yet 5 is read first below: the set is kept in ascending order. 1024 is
    // not taken, which leaves two entries.
    Call("AddPartyRelation", {3, 7});
    Call("AddPartyRelation", {3, 5});
    Call("AddPartyRelation", {3, 1024});
    EXPECT_EQ(Call("IsPartyRelated", {3, 7}), 1u);
    // 0x1FFFFFFF is answered with 1 although it was never added, while -1 is answered with 0.
    EXPECT_EQ(Call("IsPartyRelated", {3, 0x1FFFFFFF}), 1u);
    EXPECT_EQ(Call("IsPartyRelated", {3, static_cast<uint32_t>(-1)}), 0u);
    auto* pSet = ScriptArrayFromWord<CScriptIntArray>(Call("GetPartyRelations", {3}));
    ASSERT_NE(pSet, nullptr);
    ASSERT_EQ(pSet->GetSize(), 2);
    (*pSet)[0] = 99;
    // The table has to be asked again, since the array changed above was only the copy handed out
    // by the first call.
    pSet = ScriptArrayFromWord<CScriptIntArray>(Call("GetPartyRelations", {3}));
    EXPECT_EQ((*pSet)[0], 5) << "a script's change never reaches the table";
    Call("AddPartyRelation", {4, 9});
    auto* pParties = new CScriptIntArray();
    // Party 4 has {9} and party 3 has {5, 7}. The union comes out ascending whatever the order of
    // the parties, and a null array gives an empty set.
    pParties->Add(4);
    pParties->Add(3);
    EXPECT_EQ(ScriptInts(Call("GetCombinedPartyRelations", {ScriptArrayToWord(pParties)})), (std::vector<int32_t>{5, 7, 9}));
    EXPECT_TRUE(ScriptInts(Call("GetCombinedPartyRelations", {0})).empty());
    delete pParties;
    // For a removal, -1 stands for all relations of the party, so 7 goes without being named.
    Call("RemovePartyRelation", {3, static_cast<uint32_t>(-1)});
    EXPECT_EQ(Call("IsPartyRelated", {3, 7}), 0u);
}

TEST_F(CampaignNatives, TownsScriptAnswersThroughTheArraysItIsGiven)
{
    // Command 23 adds 42 to its first int array through native 11 (IntArray.Add).
    CZCAsmGen unit;
    unit.SetInstanceSize(8);
    // 24 entries make 23 a valid command index.
    unit.GetCommands().SetSize(24);
    CUnitAsm a(unit);
    unit.GetStates().Add({a.Pos()});
    a.Ret(4);
    a.Command(23);
    a.Op(ASM_PUSH, I(42));
    // Offset 32 passes eight words to reach the first int array: the 42 just pushed, the return
    // address, the object, the text, three string arrays and the wide array.
    a.PushStack(32);
    a.CallNative(11);
    // Drops nine words: the object, the text and the seven arrays.
    a.Ret(36);
    std::filesystem::create_directories(m_dir.Path() / "data/Scripts/Network");
    ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Network/Towns.zco").c_str(), unit, {0x7075, 1, 1, {1}}, SCRIPT_KIND_CAMPAIGN));
    // The unit was only just written, so the data folder is mounted anew for the loader to find
    // it.
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco");

    CScriptStringArray* apStrings[3] = {new CScriptStringArray(), new CScriptStringArray(), new CScriptStringArray()};
    // Old contents are put in on purpose, to tell the arrays that the loader empties from those it
    // passes on. The 1 in the first int array must vanish; the 5 in the second must stay.
    apStrings[0]->Add(CSStringA("stale"));
    auto* pWide = new CScriptStringWArray();
    CScriptIntArray* apInts[3] = {new CScriptIntArray(), new CScriptIntArray(), new CScriptIntArray()};
    apInts[0]->Add(1);
    apInts[1]->Add(5);
    CSStringA strOut("stale");
    LoadNetworkTownsScript(strOut, apStrings, pWide, apInts);
    EXPECT_EQ(ScriptInts(ScriptArrayToWord(apInts[0])), (std::vector<int32_t>{42})) << "emptied, then answered";
    EXPECT_EQ(ScriptInts(ScriptArrayToWord(apInts[1])), (std::vector<int32_t>{5})) << "passed as it came";
    EXPECT_EQ(apStrings[0]->GetSize(), 0);
    EXPECT_TRUE(strOut.IsEmpty());
    // The loader doesn't take over the arrays; they still belong to the caller after the call.
    for (CScriptStringArray* pArray : apStrings)
        delete pArray;
    for (CScriptIntArray* pArray : apInts)
        delete pArray;
    delete pWide;
}

