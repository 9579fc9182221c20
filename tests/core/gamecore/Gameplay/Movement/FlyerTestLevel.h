#pragma once
// A level for flying units: wide enough that its edge bands leave room to fly, with bats placed on it.
#include <vector>

#include "MovementTestLevel.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Movement/UnitFlyable.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Session/Session.h"

class CFlyerLevelTest : public CMovementLevelTest {
protected:
    // The ground of the test level.
    static constexpr uint16_t GROUND = 100;

    void SetUp() override
    {
        CMovementLevelTest::SetUp();
        s_nGameRandomSeed = 1;
        Load(CLevelFileBuilder(32, 32, GROUND));
    }
    void TearDown() override
    {
        for (CUnitBase* pUnit : m_arrUnits) {
            pUnit->RemoveFromLevel(1);
            pUnit->Release();
        }
        m_arrUnits.clear();
        CMovementLevelTest::TearDown();
    }

    // A bat placed in the air above (x, y): it gets a flying controller and hovers.
    CUnitBase* PlaceBat(int32_t x, int32_t y, uint8_t nFacing = 0)
    {
        auto* pUnit = static_cast<CUnitBase*>(CreateObjectFromParamsBound(Id("Bat")));
        const uint8_t anDir[3] = {nFacing, 0, 0};
        pUnit->PlaceInLevel(&m_level, {x, y, GROUND + 2000}, anDir, 0, 0, 0);
        m_arrUnits.push_back(pUnit);
        return pUnit;
    }
    static CUnitFlyable& Flyer(CUnitBase* pUnit) { return *dynamic_cast<CUnitFlyable*>(pUnit->GetMoveCtrl()); }

    // Turns until the flyer rests (at most nLimit); the positions the unit stood at.
    static std::vector<CSPoint3D> Fly(CUnitBase* pUnit, int nLimit = 2000)
    {
        std::vector<CSPoint3D> arrTrace;
        for (int i = 0; i < nLimit && Flyer(pUnit).UpdateTurn(); ++i)
            arrTrace.push_back(pUnit->GetPosition());
        return arrTrace;
    }

    std::vector<CUnitBase*> m_arrUnits;
};
