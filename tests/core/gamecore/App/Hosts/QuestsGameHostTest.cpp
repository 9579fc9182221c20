// The quest screens' view of the running game: levels placed on the world map by their neighbour
// links, with columns growing east and rows south, and their map signs.
#include "gamecore/App/Hosts/QuestsGameHost.h"

#include "core/gamecore/Gameplay/World/OpenedLevel.h"
#include "gamecore/Gameplay/World/GameLevels.h"

#include <gtest/gtest.h>

namespace {

constexpr int EAST = 3, NORTH = 4;

} // namespace

TEST(QuestsGameHost, LevelsTakeTheirColumnsAndRowsFromTheirNeighbourLinks)
{
    // Middle names its east and its north neighbour; the first level of the array is the origin.
    auto pMiddle = Opened("Middle.lnd", 32, 32, {{EAST, "East.lnd"}, {NORTH, "North.lnd"}});
    auto pEast = Opened("East.lnd", 32, 32);
    auto pNorth = Opened("North.lnd", 32, 32);
    CArray<CWorld*>& arrLevels = GetGameLevels();
    ASSERT_EQ(arrLevels.GetSize(), 0);
    for (CWorld* pLevel : {pMiddle.get(), pEast.get(), pNorth.get()})
        arrLevels.Add(pLevel);
    for (int nRound = 0; nRound < 2; ++nRound)
        for (CWorld* pLevel : arrLevels)
            pLevel->LoadNeighbourLevels(arrLevels);
    pMiddle->AddMapSign(3, 4, 7, -1, 0, -1);

    IQuestsGame& game = QuestsGameHost();
    const std::vector<SQuestsMapLevel> arrMap = game.GetMapLevels();
    arrLevels.SetSize(0);
    ASSERT_EQ(arrMap.size(), 3u);
    struct SCase {
        int nColumn, nRow;
    };
    const SCase arrExpected[] = {{0, 1}, {1, 1}, {0, 0}};
    for (size_t i = 0; i < arrMap.size(); ++i) {
        EXPECT_EQ(arrMap[i].nSlot, int(i));
        EXPECT_EQ(arrMap[i].nColumn, arrExpected[i].nColumn) << i;
        EXPECT_EQ(arrMap[i].nRow, arrExpected[i].nRow) << i;
        EXPECT_EQ(arrMap[i].nWidth, 32 * 256);
    }
    arrLevels.Add(pMiddle.get());
    const std::vector<SQuestsMapSign> arrSigns = game.GetMapSigns(0);
    arrLevels.SetSize(0);
    ASSERT_EQ(arrSigns.size(), 1u);
    EXPECT_EQ(arrSigns[0].nSquareX, 3);
    EXPECT_EQ(arrSigns[0].nSign, 7);
    EXPECT_EQ(game.GetLocalPlayerInterface(), nullptr) << "no game runs";
}
