#include "gamecore/Gameplay/World/LevelTerrainSlots.h"

#include <gtest/gtest.h>

#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "LevelTestFixture.h"
#include "common/ErrorCapture.h"
#include "gamecore/Session/Session.h"

namespace {

// West and East side by side (8 x 8 squares each), and Wide (16 x 8) on its own. No device exists, so
// the distant-land pieces report that they have no buffers; the tables are what these tests check.
class LevelTerrainSlotsTest : public CLevelTest {
protected:
    void SetUp() override
    {
        CLevelTest::SetUp();
        CLevelFileBuilder west(8, 8), east(8, 8), wide(16, 8);
        west.Neighbour(LEVEL_LINK_EAST, "Levels\\East.lnd");
        east.Neighbour(LEVEL_LINK_WEST, "Levels\\West.lnd");
        MountLevels({{"West.lnd", &west}, {"East.lnd", &east}, {"Wide.lnd", &wide}});
        m_pWest = OpenGameLevel("Levels\\West.lnd", 0);
        m_pEast = OpenGameLevel("Levels\\East.lnd", 1);
        m_pWide = OpenGameLevel("Levels\\Wide.lnd", 2);
        ASSERT_TRUE(m_pWest && m_pEast && m_pWide);
    }

    static SLevelTerrainWants Wants(std::vector<uint8_t> arrLevels, std::vector<uint8_t> arrPieces = {}, int nLimit = 3)
    {
        SLevelTerrainWants wants;
        wants.arrLevels = std::move(arrLevels);
        wants.arrPieces = std::move(arrPieces);
        wants.nLoadLimit = nLimit;
        return wants;
    }

    const SLevelTerrainSlots& Slots() const { return GetLevelTerrainSlots(); }

    CErrorCapture m_errors;
    CWorld* m_pWest = nullptr;
    CWorld* m_pEast = nullptr;
    CWorld* m_pWide = nullptr;
};

} // namespace

TEST_F(LevelTerrainSlotsTest, SlotsKeepTheirTerrainsForLevelsOfTheSameSizeOnly)
{
    m_pWest->LoadFullLevel(false);
    m_pEast->LoadFullLevel(false);
    ASSERT_EQ(Slots().arrLevels.GetSize(), 2);
    c_LEVEL_TERRAIN* pMain = Slots().arrTerrains[0];
    EXPECT_EQ(m_pWest->GetLevelTerrain(), pMain);
    EXPECT_EQ(GetMainTerrainLevel(), m_pWest);

    // Building again keeps one slot per level.
    BuildLevelTerrainSlot(m_pWest, 0);
    EXPECT_EQ(Slots().arrLevels.GetSize(), 2);
    EXPECT_EQ(Slots().arrLevels[0], 0);

    // Both levels as distant land of slot 0; removing the first lowers the other's indexes.
    UpdateLevelTerrainSlots(m_pWest, 0, Wants({1, 1}));
    ASSERT_EQ(Slots().arrDistantLand.GetSize(), 2);
    EXPECT_EQ(FindDistantLandOfLevel(1)->m_iObject, 1);
    EXPECT_EQ(FindDistantLandOfLevel(1)->m_ptOffset.x, 8 * 256);
    RemoveDistantLandLevel(m_pWest);
    ASSERT_EQ(Slots().arrDistantLand.GetSize(), 1);
    EXPECT_EQ(GetDistantLandIndexOfLevel(1), 0);
    EXPECT_EQ(FindDistantLandOfLevel(1)->m_iObject, 0);
    EXPECT_EQ(pMain->m_arrDistantLand.size(), 1u);

    // West lets go: slot 0 keeps its terrain, detached; a level of another size replaces it and
    // slot 0's distant land is forgotten.
    m_pWest->UnloadLevelData();
    EXPECT_EQ(Slots().arrLevels[0], -1);
    EXPECT_EQ(Slots().arrTerrains[0], pMain);
    EXPECT_EQ(m_pWest->GetLevelTerrain(), nullptr);
    m_pWide->LoadFullLevel(false);
    EXPECT_EQ(Slots().arrLevels[0], 2);
    EXPECT_EQ(Slots().arrTerrains[0]->m_nWidth, 16);
    EXPECT_TRUE(Slots().arrDistantLand.IsEmpty());
    EXPECT_EQ(GetDistantLandIndexOfLevel(1), -1);
}

TEST_F(LevelTerrainSlotsTest, AnUnloadedLevelBecomesDistantLandOnceTheBackgroundLoaderHasItsFile)
{
    m_pWest->LoadFullLevel(false);
    // Without a loader thread the first request only queues the file.
    UpdateLevelTerrainSlots(m_pWest, 0, Wants({0, 1}));
    EXPECT_TRUE(m_pEast->IsDistantDataPending());
    EXPECT_EQ(GetDistantLandIndexOfLevel(1), -1);
    UpdateLevelTerrainSlots(m_pWest, 0, Wants({0, 1}));
    EXPECT_FALSE(m_pEast->IsDistantDataPending());
    ASSERT_NE(FindDistantLandOfLevel(1), nullptr);
    EXPECT_FALSE(m_pEast->IsFullyLoaded());
    const c_DISTANT_LAND* pPiece = GetDistantLandObject(*Slots().arrTerrains[0], FindDistantLandOfLevel(1)->m_iObject);
    ASSERT_NE(pPiece, nullptr);
    EXPECT_EQ(pPiece->m_nWidth, 8);

    // No longer wanted: gone again.
    UpdateLevelTerrainSlots(m_pWest, 0, Wants({0, 0}));
    EXPECT_EQ(FindDistantLandOfLevel(1), nullptr);
    EXPECT_TRUE(Slots().arrTerrains[0]->m_arrDistantLand.empty());
}

TEST_F(LevelTerrainSlotsTest, PiecesWaitInTurnWithinTheLoadLimitAndMissingFilesNeverWait)
{
    m_pWest->LoadFullLevel(false);
    m_pWest->AddNeighbourDistantLand("Levels\\Wide.lnd", -16, 0);
    m_pWest->AddNeighbourDistantLand("Levels\\Missing.lnd", 8, 8);
    m_pWest->AddNeighbourDistantLand("Levels\\East.lnd", 8, 0);
    const SLevelTerrainWants wants = Wants({}, {1, 1, 1}, 1);

    // The limit of one lets the first piece wait alone; the missing one never waits.
    UpdateLevelTerrainSlots(m_pWest, 0, wants);
    EXPECT_TRUE(IsDistantLandPieceActive(0));
    EXPECT_FALSE(IsDistantLandPieceActive(1));
    EXPECT_FALSE(IsDistantLandPieceActive(2));
    // The waiting piece goes on although the limit is reached; the next starts an update later.
    UpdateLevelTerrainSlots(m_pWest, 0, wants);
    ASSERT_NE(FindDistantLandOfPiece(0), nullptr);
    EXPECT_EQ(FindDistantLandOfPiece(0)->m_iSource, -1);
    EXPECT_FALSE(IsDistantLandPieceActive(2));
    UpdateLevelTerrainSlots(m_pWest, 0, wants);
    UpdateLevelTerrainSlots(m_pWest, 0, wants);
    ASSERT_NE(FindDistantLandOfPiece(2), nullptr);
    EXPECT_FALSE(IsDistantLandPieceActive(1));
    EXPECT_EQ(Slots().arrTerrains[0]->m_arrDistantLand.size(), 2u);

    // Releasing slot 0 drops its pieces.
    m_pWest->UnloadLevelData();
    EXPECT_FALSE(IsDistantLandPieceActive(0));
    EXPECT_FALSE(IsDistantLandPieceActive(2));
    EXPECT_TRUE(Slots().arrTerrains[0]->m_arrDistantLand.empty());
}

TEST_F(LevelTerrainSlotsTest, AStillGameHasNoDistantLand)
{
    m_pWest->LoadFullLevel(false);
    m_pWest->AddNeighbourDistantLand("Levels\\Wide.lnd", -16, 0);
    const int nKind = GetSession().m_nGameKind;
    GetSession().m_nGameKind = GAME_KIND_STILL;
    UpdateLevelTerrainSlots(m_pWest, 1, Wants({1, 1}, {1}));
    UpdateLevelTerrainSlots(m_pWest, 1, Wants({1, 1}, {1}));
    GetSession().m_nGameKind = nKind;
    EXPECT_TRUE(Slots().arrDistantLand.IsEmpty());
    EXPECT_FALSE(IsDistantLandPieceActive(0));
    EXPECT_FALSE(m_pEast->IsDistantDataPending());
}
