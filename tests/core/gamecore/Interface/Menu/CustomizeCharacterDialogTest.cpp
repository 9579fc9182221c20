#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"

#include <gtest/gtest.h>

namespace {

TEST(CustomizeCharacterDialog, ANetworkCharacterIsPaidForOnlyWhenTheGoldReachesItsPrice)
{
    struct Case {
        int nGold, nPrice;
        bool bPaid;
        int nGoldAfter;
    } const arrCases[] = {
        {500, 200, true, 300},
        {200, 200, true, 0},
        {199, 200, false, 199},
        {0, 0, true, 0},
        {100, -5, false, 100},
    };
    for (const Case& c : arrCases) {
        int nGold = c.nGold;
        EXPECT_EQ(PayForNetworkCharacter(nGold, c.nPrice), c.bPaid) << c.nGold << " for " << c.nPrice;
        EXPECT_EQ(nGold, c.nGoldAfter);
    }
}

} // namespace
