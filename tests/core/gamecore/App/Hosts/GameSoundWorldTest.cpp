#include "gamecore/App/Hosts/GameSoundWorld.h"

#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "core/gamecore/Gameplay/WorldTestParams.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"

#include <iterator>
#include <vector>

namespace {

class GameSoundWorldTest : public CWorldParamsTest {
protected:
    CGeneric* Make(const char* szName)
    {
        CGeneric* pObject = CreateObjectFromParamsBound(Id(szName));
        m_arrObjects.emplace_back();
        m_arrObjects.back().Attach(pObject);
        return pObject;
    }
    std::vector<CRef<CGeneric>> m_arrObjects;
};

// Who sounds for an object: a rider for its mount, a unit for what it carries, a world object for
// itself; equipment nobody carries and objects outside the world sound for nobody.
TEST_F(GameSoundWorldTest, TheRiderTheHolderOrTheObjectItselfSounds)
{
    auto* pMount = static_cast<CUnit*>(Make("Knight"));
    auto* pRider = static_cast<CUnit*>(Make("Knight"));
    auto* pHolder = static_cast<CUnit*>(Make("Knight"));
    auto* pCarried = static_cast<CEquipment*>(Make("Helmet"));
    pCarried->InitFromItem(Id("Helmet"), SEquipmentBlock(), pHolder, 1);
    pHolder->AddItem(pCarried);
    pMount->SetRider(pRider);
    CGeneric* pCoin = Make("Coin");
    CGeneric* pLoose = Make("Helmet");
    CRef<CGeneric> plain;
    plain.Attach(new CGeneric);

    const struct {
        CGameSoundObject* pObject;
        CGameSoundObject* pExpected;
    } cases[] = {
        {pMount, pRider}, {pRider, pRider}, {pCarried, pHolder}, {pCoin, pCoin},
        {pLoose, nullptr}, {plain.Get(), nullptr}, {nullptr, nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(static_cast<CGameSoundObject*>(ResolveSoundEmitter(cases[i].pObject)), cases[i].pExpected)
            << "case " << i;
    pMount->SetRider(nullptr);
}

// What a unit carries sounds with it; other objects have nothing that sounds with them.
TEST_F(GameSoundWorldTest, WhatAUnitCarriesSoundsWithIt)
{
    auto* pUnit = static_cast<CUnit*>(Make("Knight"));
    CGeneric* pHelmet = Make("Helmet");
    pUnit->AddItem(pHelmet);
    CGeneric* pCoin = Make("Coin");
    CGameSoundWorld world;
    std::vector<CGameSoundObject*> arrVisited;
    const auto collect = [&](CGameSoundObject* pObject) { arrVisited.push_back(pObject); };
    world.VisitAttached(pUnit, collect);
    world.VisitAttached(pCoin, collect);
    EXPECT_EQ(arrVisited, (std::vector<CGameSoundObject*>{pHelmet}));
}

// The world is heard while a game or the menu scene shows a level, and not while a screen covers it.
TEST_F(GameSoundWorldTest, TheWorldIsHeardOnlyWhileItIsShown)
{
    CWorld level;
    const struct {
        const char* szWhat;
        int bGame, bMenuScene;
        CWorld* pLevel;
        int bHidden;
        bool bAudible;
    } cases[] = {
        {"a game", 1, 0, &level, 0, true},
        {"the menu scene", 0, 1, &level, 0, true},
        {"a screen over the game", 1, 0, &level, 1, false},
        {"a screen over the menu scene", 0, 1, &level, 1, false},
        {"no level", 1, 0, nullptr, 0, false},
        {"neither", 0, 0, &level, 0, false},
    };
    CGameSoundWorld world;
    for (const auto& c : cases) {
        GetSession().m_bGameRunning = c.bGame;
        GetSession().m_bMenuScene = c.bMenuScene;
        SetCurrentLevel(c.pLevel);
        InterfaceSwitches().m_bWorldHidden = c.bHidden;
        EXPECT_EQ(world.IsWorldAudible(), c.bAudible) << c.szWhat;
    }
    GetSession().m_bGameRunning = GetSession().m_bMenuScene = 0;
    SetCurrentLevel(nullptr);
    InterfaceSwitches().m_bWorldHidden = 0;
}

// An emitter in a level the current one does not reach is told at its place in its own level, with
// false and no direction; in reach it is told with its facing.
class GameSoundWorldLevelsTest : public CLoadedLevelTest {};

TEST_F(GameSoundWorldLevelsTest, AnEmitterOutOfReachGivesItsOwnPlaceAndFalse)
{
    CWorld other;
    ASSERT_TRUE(ReadLevel(CLevelFileBuilder(16, 16), other));
    ASSERT_TRUE(m_level.IsFullyLoaded());
    CStoreable* pCoin = Place("Coin", 1200, 1300, GROUND, 64);
    CGameSoundWorld world;
    const struct {
        CWorld* pCurrent;
        bool bInReach;
    } cases[] = {{&other, false}, {&m_level, true}};
    for (const auto& c : cases) {
        SetCurrentLevel(c.pCurrent);
        int x = 0, y = 0, z = 0;
        uint8_t nDirection = 99;
        EXPECT_EQ(world.GetEmitterPosition(pCoin, x, y, z, nDirection), c.bInReach);
        EXPECT_EQ(x, 1200);
        EXPECT_EQ(y, 1300);
        EXPECT_EQ(nDirection, c.bInReach ? 64 : 0);
    }
    SetCurrentLevel(nullptr);
    other.UnloadLevelData();
}

} // namespace
