#include "gamecore/App/Debug/DebugConsoleCommands.h"
#include "gamecore/App/Debug/DebugSceneCommands.h"

#include "enginecore/Misc/Console.h"
#include "common/ErrorCapture.h"
#include "gamecore/App/Game/GameScriptSession.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Session/ParamFile.h"
#include "core/gamecore/Sound/SilentGameSound.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include "core/gamecore/App/DebugHeroGame.h"
#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Graph/GameCamera.h"

#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <string>

namespace {

std::u16string& ConsoleText()
{
    static std::u16string s_strText;
    return s_strText;
}

// A running single-player game with the debug commands unlocked; each case may change that.
class DebugConsoleCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = GetSession();
        GetSession().m_bGameRunning = 1;
        GetSession().m_nGameRate = GAME_RATE_DEFAULT;
        ASSERT_EQ(EnableDebugCommands(), 1);
        ConsoleText().clear();
        GetConsole().SetOutputHook([](const char16_t* szText) { ConsoleText() += szText; });
    }
    void TearDown() override
    {
        GetConsole().SetOutputHook(nullptr);
        GetScriptSession().GetEnvironment() = SSessionEnvironment();
        GetSession() = m_saved;
    }

    static void Run(const std::string& strLine) { GetConsole().Execute(strLine.c_str(), false, false); }

    SSession m_saved;
};

TEST_F(DebugConsoleCommands, EveryCommandIsRegistered)
{
    const std::vector<SConsoleDecl> decls = DescribeDebugConsoleCommands();
    for (const SConsoleDecl& decl : decls)
        EXPECT_GE(GetConsole().FindCommand(decl.m_szName), 0) << decl.m_szName;
    EXPECT_EQ(decls.size(), 39u);
}

TEST_F(DebugConsoleCommands, TheGateHoldsOutsideAnUnlockedSinglePlayerGame)
{
    struct Case {
        const char* szName;
        void (*pfnSet)(SSession& session);
        bool bRuns;
    };
    const Case cases[] = {
        {"unlocked single-player game", [](SSession&) {}, true},
        {"not unlocked", [](SSession& s) { s.m_bDebugCommands = 0; }, false},
        {"network game", [](SSession& s) { s.m_bNetworkGame = 1; }, false},
        {"online channel game", [](SSession& s) { s.m_bChannelGame = 1; }, false},
        {"no game", [](SSession& s) { s.m_bGameRunning = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        SSession& session = GetSession();
        session.m_bDebugCommands = 1;
        session.m_bNetworkGame = session.m_bChannelGame = 0;
        session.m_bGameRunning = 1;
        session.m_nGameRate = GAME_RATE_DEFAULT;
        c.pfnSet(session);
        SetLevelsOption(0);
        Run("Debug.SetGameRate 7");
        Run("Debug.SetLevelsOption 4");
        EXPECT_EQ(session.m_nGameRate, c.bRuns ? 7 : GAME_RATE_DEFAULT);
        EXPECT_EQ(GetLevelsOption(), c.bRuns ? 4 : 0);
    }
    SetLevelsOption(0);
    // Unlocking is refused where the gate would not hold.
    GetSession().m_bDebugCommands = 0;
    GetSession().m_bChannelGame = 1;
    EXPECT_EQ(EnableDebugCommands(), 0);
    EXPECT_EQ(GetSession().m_bDebugCommands, 0);
}

TEST_F(DebugConsoleCommands, NumbersAreClampedToTheirRanges)
{
    Run("Debug.SetGameRate 0");
    EXPECT_EQ(GetSession().m_nGameRate, 1);
    Run("Debug.SetGameRate 5000");
    EXPECT_EQ(GetSession().m_nGameRate, 1000);
    Run("Debug.SetWind 250 -1 null");
    EXPECT_EQ(GetScriptSession().GetEnvironment().m_nWindTarget, 100);
    Run("Debug.SetWeatherA -5");
    EXPECT_EQ(GetScriptSession().GetEnvironment().m_nRainTarget, 0);
}

TEST_F(DebugConsoleCommands, WeatherWordsAreOptionalAndMalformedLinesDoNothing)
{
    SSessionEnvironment& env = GetScriptSession().GetEnvironment();
    Run("Debug.SetWind 40 64 gust.wav 9");
    EXPECT_EQ(env.m_nWindTarget, 40);
    EXPECT_STREQ(env.m_strWindSound.GetText(), "gust.wav");
    EXPECT_EQ(env.m_nWindSoundVolume, 9);
    // Missing or malformed numbers: nothing done.
    Run("Debug.SetWind 70");
    Run("Debug.SetWind 70x 3");
    EXPECT_EQ(env.m_nWindTarget, 40);
    // "null" takes the sound away; no word keeps it.
    Run("Debug.SetWind 50 64 null");
    EXPECT_STREQ(env.m_strWindSound.GetText(), "");
    Run("Debug.SetWeatherA 30 rain.wav 4");
    Run("Debug.SetWeatherA 35");
    EXPECT_EQ(env.m_nRainTarget, 35);
    EXPECT_STREQ(env.m_strRainSound.GetText(), "rain.wav");
}

// The same game with the local player's hero made from the demo's hero template.
class DebugHeroCommands : public DebugConsoleCommands {
protected:
    void SetUp() override
    {
        DebugConsoleCommands::SetUp();
        m_pHero = MakeLocalDebugHero();
        ASSERT_NE(m_pHero.Get(), nullptr);
    }
    void TearDown() override
    {
        DropLocalDebugHero(m_pHero);
        DebugConsoleCommands::TearDown();
    }

    CRef<CHero> m_pHero;
};

TEST_F(DebugHeroCommands, MoneyNeverGoesBelowZeroAndTheHeroIsRestored)
{
    Run("Debug.SetMoney -40");
    EXPECT_EQ(m_pHero->GetHeroItems().m_nMoney, 0);
    Run("Debug.AddMoney 70");
    Run("Debug.AddMoney -20");
    EXPECT_EQ(m_pHero->GetHeroItems().m_nMoney, 50);
    Run("Debug.AddMoney -2000000000");
    EXPECT_EQ(m_pHero->GetHeroItems().m_nMoney, 0);

    m_pHero->SetHitPoints(1);
    Run("Debug.RestoreHero");
    EXPECT_EQ(m_pHero->GetHitPoints(), m_pHero->GetMaxHitPoints());
    Run("Debug.KillHero");
    EXPECT_FALSE(m_pHero->HasFlag(OBJECT_FLAG_ALIVE));
    Run("Debug.SetMoney 9");
    EXPECT_EQ(m_pHero->GetHeroItems().m_nMoney, 0) << "a dead hero is not present";
}

// The pointed-unit teleports never move the hero: nothing pointed at answers 1 and moves nobody; a
// malformed line or a shut gate answers 0.
TEST_F(DebugHeroCommands, PointedUnitTeleportsLeaveTheHeroWhereItIs)
{
    const struct {
        const char* szLine;
        const char16_t* szResult;
        bool bNetwork;
    } cases[] = {{"Debug.TeleportUnitToSquare 3 4", u"-> 1", false},
                 {"Debug.TeleportUnitToHeroLevel 3 4", u"-> 1", false},
                 {"Debug.TeleportUnitToSquare 3", u"-> 0", false},
                 {"Debug.TeleportUnitToHeroLevel 2147483647 -2147483648", u"-> 1", false},
                 {"Debug.TeleportUnitToSquare 3 4", u"-> 0", true},
                 {"Debug.TeleportUnitToCursor", u"-> 0", false}};
    const CSPoint3D position = m_pHero->GetPosition();
    for (const auto& c : cases) {
        GetSession().m_bNetworkGame = c.bNetwork ? 1 : 0;
        EXPECT_NE(EchoConsoleLine(c.szLine).find(c.szResult), std::u16string::npos) << c.szLine;
        EXPECT_EQ(m_pHero->GetPosition().x, position.x) << c.szLine;
        EXPECT_EQ(m_pHero->GetPosition().y, position.y) << c.szLine;
    }
    GetSession().m_bNetworkGame = 0;
}

TEST_F(DebugHeroCommands, HeroCommandsHoldTheGate)
{
    GetSession().m_bNetworkGame = 1;
    Run("Debug.SetMoney 30");
    EXPECT_EQ(m_pHero->GetHeroItems().m_nMoney, 0);
}

// An unlocked running game whose current level is a loaded level of 16 x 16 squares.
class DebugLevelCommands : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        m_saved = GetSession();
        GetSession().m_bGameRunning = 1;
        ASSERT_EQ(EnableDebugCommands(), 1);
        SetCurrentLevel(&m_level);
    }
    void TearDown() override
    {
        SetCurrentLevel(nullptr);
        GetSession() = m_saved;
        CLoadedLevelTest::TearDown();
    }

    static std::u16string Result(int nValue) { return u"-> " + std::u16string(1, char16_t(u'0' + nValue)); }

    SSession m_saved;
};

// Living units within the radius of a square's centre are counted (one answers for all in the first form),
// of one kind when a params id is given; a dead unit, a malformed line and a shut gate count nothing.
TEST_F(DebugLevelCommands, UnitsAreCountedWithinTheRadiusOfASquare)
{
    CUnit* pNear = Place<CUnit>("Knight", 2 * 256 + 128, 2 * 256 + 128);
    Place<CUnit>("Knight", 3 * 256, 2 * 256 + 128);
    Place<CUnit>("Dummy", 12 * 256, 12 * 256);
    char szKnight[16];
    std::snprintf(szKnight, sizeof(szKnight), "0x%X", Id("Knight"));
    const struct {
        std::string strLine;
        int nCount;
    } cases[] = {{"Debug.CountObjectsInRadiusB 2 2 2 0x0", 2},
                 {"Debug.CountObjectsInRadiusB 2 2 20 0x0", 3},
                 {"Debug.CountObjectsInRadius 2 2 20 0x0", 1},
                 {std::string("Debug.CountObjectsInRadiusB 2 2 20 ") + szKnight, 2},
                 {"Debug.CountObjectsInRadiusB 14 14 1 0x0", 0},
                 {"Debug.CountObjectsInRadiusB 2 2 20", 0},
                 {"Debug.CountObjectsInRadiusB 2 2 20 12", 0}};
    for (const auto& c : cases)
        EXPECT_NE(EchoConsoleLine(c.strLine).find(Result(c.nCount)), std::u16string::npos) << c.strLine;

    pNear->Kill();
    EXPECT_NE(EchoConsoleLine("Debug.CountObjectsInRadiusB 2 2 2 0x0").find(Result(1)), std::u16string::npos);
    GetSession().m_bNetworkGame = 1;
    EXPECT_NE(EchoConsoleLine("Debug.CountObjectsInRadiusB 2 2 20 0x0").find(Result(0)), std::u16string::npos);
    GetSession().m_bNetworkGame = 0;
}

// Units made at the pointer's ground point stand free of each other; an unknown object and a shut gate
// make nothing.
TEST_F(DebugLevelCommands, UnitsMadeAtThePointerStandFreeOfEachOther)
{
    CreateGameCamera(64, 32);
    GetGameCamera()->m_vCursorPoint[0] = 1500;
    GetGameCamera()->m_vCursorPoint[1] = 1700;
    const int nBefore = m_level.CountObjects();
    const struct {
        const char* szLine;
        const char16_t* szResult;
        bool bNetwork;
        int nMade;
    } cases[] = {{"Debug.CreateUnitAtCursor Knight", u"-> 1", false, 1},
                 {"Debug.CreateUnitAtCursor Knight", u"-> 1", false, 1},
                 {"Debug.CreateUnitAtCursor NoSuchThing", u"-> 0", false, 0},
                 {"Debug.CreateUnitAtCursor Knight", u"-> 0", true, 0}};
    int nMade = 0;
    for (const auto& c : cases) {
        GetSession().m_bNetworkGame = c.bNetwork ? 1 : 0;
        EXPECT_NE(EchoConsoleLine(c.szLine).find(c.szResult), std::u16string::npos) << c.szLine;
        nMade += c.nMade;
        EXPECT_EQ(m_level.CountObjects(), nBefore + nMade) << c.szLine;
    }
    GetSession().m_bNetworkGame = 0;
    std::vector<CUnitBase*> arrKnights;
    m_level.VisitObjectsOnce(
        [](CStoreable* pObject, void* p) {
            if (pObject->GetParamsId() == GetUpdateIdByName("Knight"))
                static_cast<std::vector<CUnitBase*>*>(p)->push_back(static_cast<CUnitBase*>(pObject));
        },
        &arrKnights);
    ASSERT_EQ(arrKnights.size(), 2u);
    const CSPoint3D a = arrKnights[0]->GetPosition(), b = arrKnights[1]->GetPosition();
    EXPECT_LE(std::abs(a.x - 1500) + std::abs(a.y - 1700), 2 * 320) << "near the pointer";
    EXPECT_GE(std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)), arrKnights[0]->GetRadius() / 2)
        << "the second stands beside the first";
    DeleteGameCamera();
}

// The editor's objects come only in the still kind of game, in the long and the short form; each keeps
// the object-id text it was made from and faces as it was told.
TEST_F(DebugLevelCommands, EditorObjectsKeepTheirTextInTheStillGameOnly)
{
    const auto findMade = [this](const char* szName) {
        std::pair<const char*, CStoreable*> search{szName, nullptr};
        m_level.VisitObjectsOnce(
            [](CStoreable* pObject, void* p) {
                auto* pSearch = static_cast<std::pair<const char*, CStoreable*>*>(p);
                if (pObject->GetName() == pSearch->first)
                    pSearch->second = pObject;
            },
            &search);
        return search.second;
    };
    const int nBefore = m_level.CountObjects();
    const struct {
        const char* szLine;
        int nGameKind;
        const char16_t* szResult;
        const char* szMade;
        uint8_t nYaw;
    } cases[] = {
        {"Debug.CreateEditorObject 1000 1200 0 64 0 0 Dummy", GAME_KIND_STILL, u"-> 1", "Dummy", 64},
        {"Debug.CreateEditorObject 2000 2200 0 32 Knight 255 -1", GAME_KIND_STILL, u"-> 1", "Knight", 32},
        {"Debug.CreateEditorObject 2000 2200 0 32 0 Knight", GAME_KIND_STILL, u"-> 0", nullptr, 0},
        {"Debug.CreateEditorObject 2000 2200 0 32 NoSuchThing", GAME_KIND_STILL, u"-> 0", nullptr, 0},
        {"Debug.CreateEditorObject 2000 2200 0 32 Knight", 0, u"-> 0", nullptr, 0},
    };
    int nMade = 0;
    for (const auto& c : cases) {
        GetSession().m_nGameKind = c.nGameKind;
        EXPECT_NE(EchoConsoleLine(c.szLine).find(c.szResult), std::u16string::npos) << c.szLine;
        if (c.szMade) {
            ++nMade;
            const CStoreable* pMade = findMade(c.szMade);
            ASSERT_NE(pMade, nullptr) << c.szLine;
            EXPECT_EQ(pMade->GetDirection()[0], c.nYaw) << c.szLine;
        }
        EXPECT_EQ(m_level.CountObjects(), nBefore + nMade) << c.szLine;
    }
}

// An object made with a state stands on the centre of its square, facing as told, through the creation
// native of the level's script; a missing field or a shut gate makes nothing.
TEST_F(DebugLevelCommands, AnObjectMadeWithAStateStandsOnItsSquare)
{
    CErrorCapture errors;
    ASSERT_NE(GetGameScriptSession().CreateWorldScriptObject(m_level, "Scripts\\None.zco"), nullptr);
    const int nBefore = m_level.CountObjects();
    const struct {
        const char* szLine;
        const char16_t* szResult;
        bool bNetwork;
    } cases[] = {{"Debug.CreateObjectWithState Lamp 3 4 0 64", u"-> 0", false},
                 {"Debug.CreateObjectWithState Lamp 3 4 0 64 5", u"-> 0", true},
                 {"Debug.CreateObjectWithState Lamp 3 4 0 64 5", u"-> 1", false}};
    for (const auto& c : cases) {
        GetSession().m_bNetworkGame = c.bNetwork ? 1 : 0;
        EXPECT_NE(EchoConsoleLine(c.szLine).find(c.szResult), std::u16string::npos) << c.szLine;
    }
    GetSession().m_bNetworkGame = 0;
    EXPECT_EQ(m_level.CountObjects(), nBefore + 1);
    std::vector<CStoreable*> arrLamps;
    m_level.VisitObjectsOnce(
        [](CStoreable* pObject, void* p) {
            if (pObject->GetParamsId() == GetUpdateIdByName("Lamp"))
                static_cast<std::vector<CStoreable*>*>(p)->push_back(pObject);
        },
        &arrLamps);
    ASSERT_EQ(arrLamps.size(), 1u);
    EXPECT_EQ(arrLamps[0]->GetPosition().x, 3 * 256 + 128);
    EXPECT_EQ(arrLamps[0]->GetPosition().y, 4 * 256 + 128);
    EXPECT_EQ(arrLamps[0]->GetDirection()[0], 64);
    GetGameScriptSession().EndScripts();
}

// The first object of the level made from the template.
const CStoreable* FindLevelObject(CWorld& level, uint32_t nParamsId)
{
    struct SSearch {
        uint32_t nParamsId;
        const CStoreable* pFound;
    } search = {nParamsId, nullptr};
    level.VisitObjectsOnce(
        [](CStoreable* pObject, void* p) {
            auto* pSearch = static_cast<SSearch*>(p);
            if (!pSearch->pFound && pObject->GetParamsId() == pSearch->nParamsId)
                pSearch->pFound = pObject;
        },
        &search);
    return search.pFound;
}

// A dropped item lies on the centre of its square at the height given (on the surface for 0): equipment as
// an equipment artefact that keeps it, another item as the known update or else as itself. An unknown
// item, a template that is no item, equipment without a dropped form or given a form that cannot keep it,
// a point outside the level, a missing or over-long name and a shut gate lay nothing down.
TEST_F(DebugLevelCommands, ADroppedItemLiesOnItsSquareInItsForm)
{
    CErrorCapture errors;
    ASSERT_NE(GetGameScriptSession().CreateWorldScriptObject(m_level, "Scripts\\None.zco"), nullptr);
    int bInWater = 0;
    const int32_t nSurface = m_level.GetSurfaceHeight(5 * 256 + 128, 6 * 256 + 128, bInWater);
    const struct {
        std::string strLine;
        int nResult;
        bool bNetwork;
        const char* szLying; // the template that lies there afterwards, or null
        int x, y, z;
    } cases[] = {{"Debug.DropItem 3 4 2 Sword NULL", 1, false, "SwordArtefact", 3, 4, 512},
                 {"Debug.DropItem 5 6 0 HealingPotion NoSuchUpdate", 1, false, "HealingPotion", 5, 6, nSurface},
                 {"Debug.DropItem 7 8 1 HealingPotion Mandrake", 1, false, "Mandrake", 7, 8, 256},
                 {"Debug.DropItem 9 9 1 NoSuchItem NULL", 0, false, nullptr, 0, 0, 0},
                 {"Debug.DropItem 9 9 1 Knight NULL", 0, false, nullptr, 0, 0, 0},
                 {"Debug.DropItem 9 9 1 Helmet NULL", 0, false, nullptr, 0, 0, 0},
                 {"Debug.DropItem 9 9 1 Sword Lamp", 0, false, nullptr, 0, 0, 0},
                 {"Debug.DropItem 99 9 1 Sword NULL", 0, false, nullptr, 0, 0, 0},
                 {"Debug.DropItem 9 9 1 Sword", 0, false, nullptr, 0, 0, 0},
                 {"Debug.DropItem 9 9 1 Sword NULL", 0, true, nullptr, 0, 0, 0}};
    for (const auto& c : cases) {
        GetSession().m_bNetworkGame = c.bNetwork ? 1 : 0;
        const int nBefore = m_level.CountObjects();
        EXPECT_NE(EchoConsoleLine(c.strLine).find(Result(c.nResult)), std::u16string::npos) << c.strLine;
        EXPECT_EQ(m_level.CountObjects(), nBefore + c.nResult) << c.strLine;
        if (!c.szLying)
            continue;
        const CStoreable* pLying = FindLevelObject(m_level, GetUpdateIdByName(c.szLying));
        ASSERT_NE(pLying, nullptr) << c.strLine;
        EXPECT_EQ(pLying->GetPosition().x, c.x * 256 + 128) << c.strLine;
        EXPECT_EQ(pLying->GetPosition().y, c.y * 256 + 128) << c.strLine;
        EXPECT_EQ(pLying->GetPosition().z, c.z) << c.strLine;
        if (const auto* pArtefact = dynamic_cast<const CEquipmentArtefact*>(pLying)) {
            EXPECT_EQ(pArtefact->GetEquipmentParamsId(), GetUpdateIdByName("Sword"));
        }
    }
    GetSession().m_bNetworkGame = 0;
    // The console cuts typed and scripted lines shorter than the name's capacity, so the handler itself is
    // given the longer word.
    const auto decls = DescribeDebugSceneCommands();
    const auto drop = std::find_if(decls.begin(), decls.end(), [](const SConsoleDecl& decl) {
        return std::string(decl.m_szName) == "Debug.DropItem";
    });
    ASSERT_NE(drop, decls.end());
    static std::u16string s_strPrinted;
    s_strPrinted.clear();
    GetConsole().SetOutputHook([](const char16_t* szText) { s_strPrinted += szText; });
    const int nLong =
        reinterpret_cast<int (*)(const char*)>(drop->m_pfnHandler)(("9 9 1 Sword " + std::string(512, 'a')).c_str());
    GetConsole().SetOutputHook(nullptr);
    EXPECT_EQ(nLong, 0);
    EXPECT_NE(s_strPrinted.find(u"longer than 511 characters"), std::u16string::npos);
    GetGameScriptSession().EndScripts();
}

// Remembers where cues were played on the ground.
class CGroundSoundRecorder final : public CSilentGameSound {
public:
    int PlayNamedWaveAtPosition(const char* szName, int x, int y, int, int nMin, int nMax, int nSlot) override
    {
        char szPlayed[160];
        std::snprintf(szPlayed, sizeof(szPlayed), "%s %d %d %d %d %d", szName, x, y, nMin, nMax, nSlot);
        m_arrPlayed.emplace_back(szPlayed);
        return 1;
    }

    std::vector<std::string> m_arrPlayed;
};

// A cue on the ground plays at the centre of its square with its distances in squares, only for the local
// player and inside a level; the short form needs a pointed object.
TEST_F(DebugLevelCommands, CuesPlayOnTheGroundOfASquareForTheLocalPlayer)
{
    ASSERT_TRUE(m_level.IsFullyLoaded());
    CGroundSoundRecorder sound;
    IGameSound* pPrevious = SetGameSound(&sound);
    const struct {
        const char* szLine;
        const char16_t* szResult;
        bool bLocalPlayer;
    } cases[] = {
        {"Debug.PlaySound Bell 3 4 2 8", u"-> 1", false},
        {"Debug.PlaySound Bell 3 4 2 8", u"-> 1", true},
        {"Debug.PlaySound Bell 30 4 2 8", u"-> 1", true},
        {"Debug.PlaySound Bell 3 4 2", u"-> 0", true},
        {"Debug.PlaySound Bell 3 4", u"-> 0", true},
    };
    for (const auto& c : cases) {
        if (c.bLocalPlayer && GetSession().m_arrPlayers.GetSize() == 0) {
            auto* pPlayer = new CPlayer();
            pPlayer->SetUp(0);
            SetPlayerSlot(pPlayer, 0);
            GetSession().m_nLocalPlayer = 0;
        }
        EXPECT_NE(EchoConsoleLine(c.szLine).find(c.szResult), std::u16string::npos) << c.szLine;
    }
    EXPECT_EQ(sound.m_arrPlayed, std::vector<std::string>{"Bell 896 1152 512 2048 2"});
    SetGameSound(pPrevious);
    DeleteAllPlayers();
}

// The grid command uncovers the whole current level, and only behind an open gate.
TEST_F(DebugLevelCommands, TheLevelGridCommandUncoversTheWholeLevel)
{
    const int nSquares = m_level.GetWidth() * m_level.GetHeight();
    ASSERT_LT(m_level.CountExploredSquares(), nSquares);
    GetSession().m_bNetworkGame = 1;
    EXPECT_NE(EchoConsoleLine("Debug.ResetLevelGrid").find(Result(0)), std::u16string::npos);
    EXPECT_LT(m_level.CountExploredSquares(), nSquares);
    GetSession().m_bNetworkGame = 0;
    EXPECT_NE(EchoConsoleLine("Debug.ResetLevelGrid").find(Result(1)), std::u16string::npos);
    EXPECT_EQ(m_level.CountExploredSquares(), nSquares);
}

} // namespace
