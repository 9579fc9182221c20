// A gate that closes slowly sends the units standing in its leaf's way out of it, and waits for them.
#include "gamecore/Gameplay/Gate.h"

#include <gtest/gtest.h>

#include "CommandPoolFull.h"
#include "LoadedLevelTest.h"
#include "gamecore/Gameplay/UnitBase.h"

using GateTest = CLoadedLevelTest;

TEST_F(GateTest, AUnitInTheLeafsWayIsSentOutOnlyWhenTheCommandPoolHasRoom)
{
    auto* pGate = Place<CGate>("Door", 1000, 1000);
    pGate->Operate(true, true, false, false);
    ASSERT_TRUE(pGate->HasFlag(GATE_OPEN));
    auto* pUnit = Place<CUnitBase>("Knight", 1000, 1010);
    {
        CCommandPoolFull full;
        pGate->Operate(false, false, false, false);
        EXPECT_TRUE(full.Refused());
        EXPECT_TRUE(pGate->HasFlag(GATE_WAIT_CLOSE)) << "the leaf waits for the way to clear";
        EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);
    }
    pGate->Operate(false, false, false, false);
    EXPECT_NE(pUnit->GetActionState(), ACTION_STATE_IDLE) << "sent out of the way";
}
