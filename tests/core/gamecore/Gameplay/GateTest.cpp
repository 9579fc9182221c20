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
    Place<CUnitBase>("Knight", 1000, 1010);
    // The unit runs its order at once (it has no script to carry it on): the executed orders count it.
    const int64_t nOrders = GetExecutedOrderCount();
    {
        CCommandPoolFull full;
        pGate->Operate(false, false, false, false);
        EXPECT_TRUE(full.Refused());
        EXPECT_TRUE(pGate->HasFlag(GATE_WAIT_CLOSE)) << "the leaf waits for the way to clear";
        EXPECT_EQ(GetExecutedOrderCount(), nOrders) << "no order without room";
    }
    pGate->Operate(false, false, false, false);
    EXPECT_EQ(GetExecutedOrderCount(), nOrders + 1) << "sent out of the way";
}
