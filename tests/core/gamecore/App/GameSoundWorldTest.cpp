#include "gamecore/App/GameSoundWorld.h"

#include "core/gamecore/Gameplay/WorldTestParams.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"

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

} // namespace
