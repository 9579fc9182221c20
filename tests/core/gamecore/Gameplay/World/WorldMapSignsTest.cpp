/*
 * Checks two things that an opened level keeps for its map: the list of signs and the mask of
 * explored squares. Signs are addressed by an id, by square or by player, and those with a
 * lifetime disappear as turns pass. Reveals return how many squares they newly uncovered, which
 * the tests use to check the shape of the disc, its clipping and its reach into a neighbour level.
 * The hero tests also depend on the local player number and the player list, which are global and
 * are reset after each test.
 */
#include "core/gamecore/Gameplay/World/OpenedLevel.h"
#include "../LoadedLevelTest.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Gameplay/World/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int EAST = 3;

// Keeps the order of the level's list, so the comparisons below check the order of the signs as
// well as which ones remain.
std::vector<int32_t> SignIds(const CWorld& level)
{
    std::vector<int32_t> arrIds;
    for (const CMapSign& sign : level.GetMapSigns())
        arrIds.push_back(sign.m_anValues[MAP_SIGN_ID]);
    return arrIds;
}

} // namespace

TEST(WorldMapSigns, IdsGrowAndRemovalsTakeTheRightSigns)
{
    auto pLevel = Opened("Signs.lnd", 16, 16);
    EXPECT_EQ(pLevel->AddMapSign(3, 4, 7, -1, 1, -1), 1);  // an object's sign
    EXPECT_EQ(pLevel->AddMapSign(3, 4, 2, -1, 0, -1), 2);  // a script's, on the same square
    EXPECT_EQ(pLevel->AddMapSign(5, 5, 2, -1, 0, 0), 3);   // player 0's
    EXPECT_EQ(pLevel->AddMapSign(6, 5, 2, -1, 0, 1), 4);   // player 1's
    pLevel->RemoveMapSign(1);
    EXPECT_EQ(pLevel->AddMapSign(1, 1, 2, -1, 0, -1), 5);  // ids are not reused

    pLevel->AddMapSign(3, 4, 9, -1, 1, -1);
    // The row comes first here: (4, 3) is the square that was added as (3, 4). Sign 6 on the same
    // square stays because it belongs to an object.
    pLevel->RemoveMapSignAt(4, 3);  // only the script sign of the square goes
    EXPECT_EQ(SignIds(*pLevel), std::vector<int32_t>({3, 4, 5, 6}));

    // Sign 5 is the third of 3, 4, 5, 6, hence index 2 below.
    pLevel->UpdateMapSign(5, 9, 10);
    EXPECT_EQ(pLevel->GetMapSigns()[2].m_anValues[MAP_SIGN_X], 9);
    EXPECT_EQ(pLevel->GetMapSigns()[2].m_anValues[MAP_SIGN_Y], 10);
    pLevel->RemovePlayerMapSigns(1);
    EXPECT_EQ(SignIds(*pLevel), std::vector<int32_t>({3, 5, 6}));
    // Without a player number the signs of every player go. Signs added with player -1 belong to
    // none and stay.
    pLevel->RemovePlayerMapSigns();
    EXPECT_EQ(SignIds(*pLevel), std::vector<int32_t>({5, 6}));
}

TEST(WorldMapSigns, SignsWithALifetimeAgeAwayAfterTurns)
{
    auto pLevel = Opened("Signs.lnd", 16, 16);
    // The fourth argument is the lifetime in turns. A 3 survives two agings and goes at the third,
    // 1 and 0 both go at the first, and -1 does not age.
    const int32_t nThree = pLevel->AddMapSign(1, 1, 2, 3, 0, -1);
    pLevel->AddMapSign(1, 2, 2, 1, 0, -1);
    pLevel->AddMapSign(1, 3, 2, 0, 0, -1);
    const int32_t nForever = pLevel->AddMapSign(1, 4, 2, -1, 0, -1);
    pLevel->AgeMapSigns();
    EXPECT_EQ(SignIds(*pLevel), std::vector<int32_t>({nThree, nForever}));
    pLevel->AgeMapSigns();
    EXPECT_EQ(SignIds(*pLevel), std::vector<int32_t>({nThree, nForever}));
    pLevel->AgeMapSigns();
    EXPECT_EQ(SignIds(*pLevel), std::vector<int32_t>({nForever}));
}

TEST(WorldMapSigns, RevealsClearTheDiscAcrossTheEastEdgeAndStayInsideTheLevels)
{
    // A level wider than 1024 squares: its explored mask follows its own size.
    auto pWest = Opened("West.lnd", 1040, 16, {{EAST, "East.lnd"}});
    auto pEast = Opened("East.lnd", 16, 16);
    // Neighbour names are resolved among the levels in this array, so both levels must be in it
    // before the links are loaded. It holds plain pointers, and the unique pointers above keep the
    // ownership.
    CArray<CWorld*> arrLevels;
    arrLevels.Add(pWest.get());
    arrLevels.Add(pEast.get());
    for (CWorld* pLevel : arrLevels)
        pLevel->LoadNeighbourLevels(arrLevels);
    ASSERT_EQ(pWest->GetNeighbour(EAST), pEast.get());
    EXPECT_FALSE(pWest->IsSquareExplored(1039, 8));

    // A disc of radius 3 (whole-square lengths: only the four corners fall out) around the west level's
    // last column: 45 squares, 19 of them in the east level.
    EXPECT_EQ(pWest->RevealAround(1039, 8, 3), 45);
    // Lengths are cut to whole numbers: an offset of (3, 2) has length 3.6, counts as 3 and is
    // inside, while (3, 3) has 4.2, counts as 4 and is outside. East column 2 is three columns
    // from the centre, so its row 10 is seen and its row 11 is not.
    EXPECT_TRUE(pWest->IsSquareExplored(1036, 8));
    EXPECT_FALSE(pWest->IsSquareExplored(1035, 8));
    EXPECT_FALSE(pWest->IsSquareExplored(1036, 11));
    EXPECT_TRUE(pEast->IsSquareExplored(2, 10));
    EXPECT_FALSE(pEast->IsSquareExplored(2, 11));
    EXPECT_FALSE(pEast->IsSquareExplored(3, 8));
    EXPECT_EQ(pWest->RevealAround(1039, 8, 3), 0);  // seen already
    // With radius 1 the corners count too (1.4 becomes 1), so the disc is 3 x 3. The row north of
    // the level is lost, which leaves 6.
    EXPECT_EQ(pWest->RevealAround(1, 0, 1), 6);     // clipped at the north edge

    pWest->ResetExploredMap();
    EXPECT_FALSE(pWest->IsSquareExplored(1039, 8));
    pWest->RevealExploredMap();
    EXPECT_TRUE(pWest->IsSquareExplored(0, 15));
}

namespace {

// A player list with a single slot. The hero is a borrowed pointer that the test sets.
class CLocalHeroSlot final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? m_pHero : nullptr; }
    CStoreable* m_pHero = nullptr;
};

class WorldMapHeroTest : public CLoadedLevelTest {
protected:
    void TearDown() override
    {
        // The global player list points at a member of this fixture, so it must be cleared before
        // the fixture goes.
        GetSession().m_nLocalPlayer = -1;
        SetGamePlayers(nullptr);
        CLoadedLevelTest::TearDown();
    }
    CLocalHeroSlot m_players;
};

} // namespace

// The demo's hero sees 1536 ahead and 512 around: the disc of its mean sight is four squares.
TEST_F(WorldMapHeroTest, OnlyTheLocalPlayersLinkedHeroUncoversTheDiscOfItsMeanSight)
{
    CStoreable* pHero = Place("Hero", 1000, 1000);
    m_players.m_pHero = pHero;
    SetGamePlayers(&m_players);
    EXPECT_EQ(m_level.RevealAroundHero(*pHero), 0) << "no local player";
    GetSession().m_nLocalPlayer = 0;
    EXPECT_EQ(m_level.RevealAroundHero(*Place("Knight", 3000, 3000)), 0) << "not the local hero";
    const int nUncovered = m_level.RevealAroundHero(*pHero);
    EXPECT_GT(nUncovered, 0);
    // Nothing was explored before, so the two refused calls above must have left the mask
    // untouched for the counts to agree.
    EXPECT_EQ(m_level.CountExploredSquares(), nUncovered);
    // The hero at 1000 stands in square 1000 / 256 = 3, and its sight is (1536 + 512) / 2 = 1024,
    // or 4 squares.
    EXPECT_TRUE(m_level.IsSquareExplored(3 + 4, 3));
    EXPECT_FALSE(m_level.IsSquareExplored(3 + 5, 3));
    EXPECT_EQ(m_level.RevealAroundHero(*pHero), 0) << "seen already";
}
