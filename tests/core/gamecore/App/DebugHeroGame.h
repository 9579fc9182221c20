#pragma once
// The local player of a running test game and its hero, made from the demo's hero template, for the
// debug command tests. Make it after the session says a game runs; drop it before the session is reset.
#include "enginecore/Misc/Console.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <string>

// Reads the demo's templates and gives player slot 0, the local player, a new hero; null on failure.
inline CRef<CHero> MakeLocalDebugHero()
{
    CRef<CHero> pHero;
    CParFileWriter writer;
    AddDemoWorldTemplates(writer);
    if (ReadParBytes(ParContent(writer)) != 1)
        return pHero;
    pHero.Attach(dynamic_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero"))));
    if (!pHero)
        return pHero;
    auto* pPlayer = new CPlayer();
    pPlayer->SetUp(0);
    SetPlayerSlot(pPlayer, 0);
    GetSession().m_nLocalPlayer = 0;
    pPlayer->SetHero(pHero.Get());
    return pHero;
}

// Ends the game (the player goes), lets go of the hero and the templates.
inline void DropLocalDebugHero(CRef<CHero>& pHero)
{
    EndCurrentGame(0, 0, 0);
    pHero.Release();
    FreeParameters();
}

// A console line run with echo on: what the console printed ("name(argument) -> result").
inline std::u16string EchoConsoleLine(const std::string& strLine)
{
    static std::u16string s_strText;
    s_strText.clear();
    GetConsole().SetOutputHook([](const char16_t* szText) { s_strText += szText; });
    GetConsole().Execute(strLine.c_str(), false, true);
    GetConsole().SetOutputHook(nullptr);
    return s_strText;
}

// A running single-player game with the debug commands unlocked, nothing pointed at, and the local
// player's hero made from the demo's hero template; the session is restored afterwards.
class CDebugHeroGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = GetSession();
        GetSession().m_bGameRunning = 1;
        ASSERT_EQ(EnableDebugCommands(), 1);
        m_pHero = MakeLocalDebugHero();
        ASSERT_NE(m_pHero.Get(), nullptr);
    }
    void TearDown() override
    {
        DropLocalDebugHero(m_pHero);
        GetSession() = m_saved;
    }

    SSession m_saved;
    CRef<CHero> m_pHero;
};
