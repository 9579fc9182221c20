#include "gamecore/Gameplay/World/LevelTerrainSlots.h"

#include <gtest/gtest.h>

#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "LevelTestFixture.h"
#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/World/LevelLoadSteps.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/GameLoadProgress.h"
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
        west.Header().m_strDisplayName = CSStringW(u"Westmark");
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

// A game whose load-progress screens are plain progresses that stay alive for the test to read.
class CProgressGame : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    CGameLoadProgress* NewGameLoadProgress(int, int, const char* szBackground) override
    {
        m_progress.Share(new CGameLoadProgress(szBackground));
        return m_progress.Get();
    }
    CRef<CGameLoadProgress> m_progress;
};

} // namespace

TEST_F(LevelTerrainSlotsTest, ALevelLoadedOutsideAnyLoadShowsAProgressOfItsOwnUntilItIsIn)
{
    CProgressGame game;
    IGameInterface* pPrevious = SetGameInterface(&game);
    m_pWest->LoadFullLevel(false);
    ASSERT_TRUE(game.m_progress);
    EXPECT_EQ(GetGameLoadProgress(), nullptr) << "the level's own progress ends with the load";
    EXPECT_TRUE(game.m_progress->GetCaption() == CSStringW(u"Westmark")) << "a name without a key shows as it is";
    // Every level step was reported, the visible objects' step (half the total) is left to the game.
    EXPECT_FLOAT_EQ(game.m_progress->GetFraction(), 0.5f);

    // A load that runs already keeps its own progress.
    CRef<CGameLoadProgress> running(new CGameLoadProgress("Bkg"));
    PrepareLevelLoadProgress(*running, 1);
    SetGameLoadProgress(running.Get());
    game.m_progress.Release();
    m_pEast->LoadFullLevel(false);
    EXPECT_FALSE(game.m_progress);
    EXPECT_EQ(GetGameLoadProgress(), running.Get());
    EXPECT_FLOAT_EQ(running->GetFraction(), 0.5f);
    SetGameLoadProgress(nullptr);
    SetGameInterface(pPrevious);
}

TEST_F(LevelTerrainSlotsTest, AReusedTerrainRebuildsItsNodesAndANewOneBuildsThemFromScratch)
{
    m_pWest->LoadFullLevel(false);
    c_LEVEL_TERRAIN* pTerrain = Slots().arrTerrains[0];
    ASSERT_FALSE(pTerrain->m_arrLargeNodes.empty());
    for (c_LEVEL_TERRAIN_NODE_LARGE* pNode : pTerrain->m_arrLargeNodes)
        pNode->m_bBuilt = 1;
    BuildLevelTerrainSlot(m_pWest, 0);
    ASSERT_EQ(Slots().arrTerrains[0], pTerrain) << "the slot keeps its terrain";
    for (const c_LEVEL_TERRAIN_NODE_LARGE* pNode : pTerrain->m_arrLargeNodes)
        EXPECT_EQ(pNode->m_bBuilt, 0) << "the level's tables were handed over again";
}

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
