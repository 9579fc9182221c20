#include "gamecore/Gameplay/Movement/UnitTeleport.h"

#include <gtest/gtest.h>

#include "MovementTestLevel.h"

class UnitTeleportTest : public CMovementLevelTest {
protected:
    void SetUp() override
    {
        CMovementLevelTest::SetUp();
        Load(CLevelFileBuilder(8, 8));
    }
};

TEST_F(UnitTeleportTest, ARiderTakesItsMountAlongButAMountWithARiderStaysPut)
{
    CUnitBase* pHorse = PlaceUnit("Horse", Centre(10, 10));
    CUnitBase* pKnight = PlaceUnit("Knight", Centre(10, 10));
    pKnight->SetMount(pHorse);
    pHorse->SetRider(pKnight);
    const uint8_t anDir[3] = {96, 0, 0};

    TeleportUnit(*pHorse, nullptr, Centre(40, 40), anDir, 0, 1, 1, 0);
    EXPECT_EQ(pHorse->GetPosition().x, Centre(10, 10).x) << "the rider decides where they go";

    TeleportUnit(*pKnight, nullptr, Centre(40, 40), anDir, 0, 1, 1, 0);
    for (CUnitBase* pUnit : {pHorse, pKnight}) {
        EXPECT_EQ(pUnit->GetLevel(), &m_level);
        EXPECT_EQ(pUnit->GetPosition().x, Centre(40, 40).x);
        EXPECT_EQ(pUnit->GetPosition().y, Centre(40, 40).y);
        EXPECT_EQ(pUnit->GetYaw(), 96);
    }
}

TEST_F(UnitTeleportTest, AMoveInTheSameLevelStandsTheUnitOnTheGroundThere)
{
    CUnitBase* pKnight = PlaceUnit("Knight", Centre(10, 10));
    const uint8_t anDir[3] = {32, 0, 0};
    TeleportUnit(*pKnight, nullptr, {Centre(20, 12).x, Centre(20, 12).y, 5000}, anDir, 0, 0, 0, 0);
    int bInWater = 0;
    EXPECT_EQ(pKnight->GetPosition().x, Centre(20, 12).x);
    EXPECT_EQ(pKnight->GetPosition().z, m_level.GetSurfaceHeight(Centre(20, 12).x, Centre(20, 12).y, bInWater));
    EXPECT_EQ(pKnight->GetYaw(), 32);
}
