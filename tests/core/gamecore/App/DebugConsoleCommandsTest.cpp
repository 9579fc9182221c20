/*
 * Runs debug console lines against a live session and reads back what they changed: game rate,
 * weather, money and the hero's state. The first fixture saves the session, marks a game as
 * running and unlocks the commands; the second adds a local hero on top. Lines run without echo,
 * so the checks look at the state and not at printed answers.
 */
#include "gamecore/App/DebugConsoleCommands.h"

#include "enginecore/Misc/Console.h"
#include "gamecore/App/GameSession.h"
#include "gamecore/App/Player.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include "DebugHeroGame.h"

#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <string>

namespace {

// The console's output hook is a plain function that can capture nothing, so the text it collects
// is kept in a static string.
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
        // A full copy, so tests may change flags freely; TearDown writes it back as its last step.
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
        // The weather targets and sounds belong to the script session and not to SSession, so they
        // are reset separately.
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
    EXPECT_EQ(decls.size(), 29u);
}

TEST_F(DebugConsoleCommands, TheGateHoldsOutsideAnUnlockedSinglePlayerGame)
{
    struct Case {
        const char* szName;
        void (*pfnSet)(SSession& session);
        bool bRuns;
    };
    // Each case changes one thing in an otherwise open gate, so a refusal can be put down to that
    // flag alone. The first case changes nothing and shows that the line does work.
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
        // Every flag is set again for each case, because the one changed by the case before would
        // otherwise keep the gate shut.
        session.m_bDebugCommands = 1;
        session.m_bNetworkGame = session.m_bChannelGame = 0;
        session.m_bGameRunning = 1;
        session.m_nGameRate = GAME_RATE_DEFAULT;
        c.pfnSet(session);
        Run("Debug.SetGameRate 7");
        EXPECT_EQ(session.m_nGameRate, c.bRuns ? 7 : GAME_RATE_DEFAULT);
    }
    // Unlocking is refused where the gate would not hold.
    GetSession().m_bDebugCommands = 0;
    GetSession().m_bChannelGame = 1;
    EXPECT_EQ(EnableDebugCommands(), 0);
    EXPECT_EQ(GetSession().m_bDebugCommands, 0);
}

TEST_F(DebugConsoleCommands, NumbersAreClampedToTheirRanges)
{
    // The game rate is held between 1 and 1000, so 0 becomes 1 and 5000 becomes 1000. The weather
    // strengths below stop at 100 and 0.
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
    // Only the strength changes, from 30 to 35; the sound named by the line before is kept.
    Run("Debug.SetWeatherA 35");
    EXPECT_EQ(env.m_nRainTarget, 35);
    EXPECT_STREQ(env.m_strRainSound.GetText(), "rain.wav");
}

// The same game with the local player's hero made from the demo's hero template.
class DebugHeroCommands : public DebugConsoleCommands {
protected:
    void SetUp() override
    {
        // The hero is made after the base has marked the game as running, and TearDown goes the
        // other way, dropping the hero before the session is restored.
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
    // A negative amount is set as 0. Additions may be negative as well: 70 - 20 leaves 50, and
    // taking two thousand million from that stops at 0.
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
    // Death closes the hero's commands even though the gate is open, so the money stays 0 and does
    // not become 9.
    Run("Debug.SetMoney 9");
    EXPECT_EQ(m_pHero->GetHeroItems().m_nMoney, 0) << "a dead hero is not present";
}

TEST_F(DebugHeroCommands, HeroCommandsHoldTheGate)
{
    // The hero is present and alive, so only the network flag can keep the money at 0.
    GetSession().m_bNetworkGame = 1;
    Run("Debug.SetMoney 30");
    EXPECT_EQ(m_pHero->GetHeroItems().m_nMoney, 0);
}

} // namespace
