#include "gamecore/App/Game/LevelActivation.h"

#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldMapData.h"
#include "tools/lib/LevelWriter.h"

#include <gtest/gtest.h>

namespace {

constexpr int SIDE = 128;

// Two levels side by side, west and east, and a local player whose hero stands in the east level.
class LevelActivation : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        CLevelFileBuilder west(SIDE, SIDE);
        CLevelFileBuilder east(SIDE, SIDE);
        west.Neighbour(LEVEL_LINK_EAST, "Levels\\East.lnd");
        east.Neighbour(LEVEL_LINK_WEST, "Levels\\West.lnd");
        std::filesystem::create_directories(m_dir.Path() / "data" / "Levels");
        ASSERT_TRUE(west.WriteFile(Host("data/Levels/West.lnd").c_str()));
        ASSERT_TRUE(east.WriteFile(Host("data/Levels/East.lnd").c_str()));
        Mount(Vfs("data"));
        m_pWest = OpenGameLevel("Levels\\West.lnd", 0);
        m_pEast = OpenGameLevel("Levels\\East.lnd", 1);
        ASSERT_NE(m_pWest, nullptr);
        ASSERT_NE(m_pEast, nullptr);
        ASSERT_EQ(m_pEast->GetNeighbour(LEVEL_LINK_WEST), m_pWest);
        m_pEast->LoadFullLevel(false);
        SetCurrentLevel(m_pEast);

        auto* pPlayer = new CPlayer();
        pPlayer->SetUp(0);
        SetPlayerSlot(pPlayer, 0);
        GetSession().m_nLocalPlayer = 0;
        m_pHero.Attach(new CStoreable());
        m_pHero->SetLevel(m_pEast);
        pPlayer->SetHero(m_pHero.Get());
    }
    void TearDown() override
    {
        m_pHero->SetLevel(nullptr);
        m_pHero.Release();
        EndCurrentGame(0, 0, 0);
        CVfsTest::TearDown();
    }

    // Puts the hero nSquares squares east of the east level's west edge and updates the levels.
    void StandAt(int nSquares)
    {
        m_pHero->SetPosition({nSquares * 256 + 128, SIDE * 128, 0}, NO_TURN);
        UpdateActiveLevelsAroundHero(0);
    }

    static constexpr uint8_t NO_TURN[3] = {0, 0, 0};
    CWorld* m_pWest = nullptr;
    CWorld* m_pEast = nullptr;
    CRef<CStoreable> m_pHero;
};

// An object that keeps whether it was last shown or hidden.
class CShowProbe : public CStoreable {
public:
    void OnShowHide(int nShow) override { m_nShown = nShow; }
    int m_nShown = -1;
};

int s_nReports = 0;

void CountReport(const char*, ...)
{
    ++s_nReports;
}

} // namespace

TEST_F(LevelActivation, LevelsHideAndShowTheirObjectsAroundAVideoModeChange)
{
    CRef<CShowProbe> placed, parked;
    placed.Attach(new CShowProbe);
    parked.Attach(new CShowProbe);
    placed->PlaceInLevel(m_pEast, {1000, 1000, 0}, NO_TURN, 0, 0, 0);
    m_pWest->ParkObject(parked.Get(), {1000, 1000, 0}, 0);
    GetSession().m_bGameRunning = 1;
    SetLevelsVisible(0);
    EXPECT_EQ(placed->m_nShown, 0);
    EXPECT_EQ(parked->m_nShown, 0);
    SetLevelsVisible(1);
    EXPECT_EQ(placed->m_nShown, 1);
    EXPECT_EQ(parked->m_nShown, 1);
    placed->RemoveFromLevel(1);
    m_pWest->GetParkedObjects().RemoveAll();
}

TEST_F(LevelActivation, AVideoModeChangeRoundTripLeavesNoTerrainForTheOldDeviceAndBuildsItAgain)
{
    GetSession().m_bGameRunning = 1;
    CreateLevelManager();
    StandAt(64);
    CreateWorldMapDataForLevels();
    ASSERT_NE(m_pEast->GetLevelTerrain(), nullptr);
    s_nReports = 0;
    const ErrorHookFn pPrevious = ErrorHook;
    ErrorHook = &CountReport;

    SetLevelsVisible(0);
    EXPECT_EQ(m_pEast->GetLevelTerrain(), nullptr);
    // The level manager goes with the device: no terrain may be left on its list.
    EXPECT_TRUE(GetLevelTerrainList().empty());
    EXPECT_EQ(FindWorldMapData(m_pEast), nullptr);
    DestroyLevelManager();
    CreateLevelManager();

    SetLevelsVisible(1);
    ErrorHook = pPrevious;
    EXPECT_EQ(s_nReports, 0);
    ASSERT_NE(m_pEast->GetLevelTerrain(), nullptr);
    ASSERT_FALSE(GetLevelTerrainSlots().arrLevels.IsEmpty());
    EXPECT_EQ(GetLevelTerrainSlots().arrLevels[0], m_pEast->GetLevelNumber());
    CWorldMapData* pMap = FindWorldMapData(m_pEast);
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(pMap->GetLevel(), m_pEast);
    // The terrain still follows the hero: walking to the west edge brings the neighbour in.
    StandAt(29);
    EXPECT_TRUE(m_pWest->IsFullyLoaded());
    EXPECT_NE(m_pWest->GetLevelTerrain(), nullptr);
    DestroyLevelManager();
}

TEST_F(LevelActivation, ANeighbourLoadsWithinThirtySquaresAndGoesBeyondSixty)
{
    StandAt(30);
    EXPECT_FALSE(m_pWest->IsFullyLoaded());
    StandAt(29);
    EXPECT_TRUE(m_pWest->IsFullyLoaded());
    // Walking away keeps it up to 60 squares from the edge.
    StandAt(60);
    EXPECT_TRUE(m_pWest->IsFullyLoaded());
    StandAt(61);
    EXPECT_FALSE(m_pWest->IsFullyLoaded());
    EXPECT_TRUE(m_pEast->IsFullyLoaded());
}

TEST_F(LevelActivation, OrdersAimedIntoALevelThatUnloadsAreDropped)
{
    StandAt(29);
    ASSERT_TRUE(m_pWest->IsFullyLoaded());
    CRef<CStoreable> pWestern;
    pWestern.Attach(new CStoreable());
    pWestern->SetLevel(m_pWest);
    CPlayer* pPlayer = GetLocalPlayer();
    for (CStoreable* pTarget : {pWestern.Get(), m_pHero.Get()}) {
        CRef<CCommand> pCommand;
        pCommand.Attach(new CCommand(41));
        pCommand->SetTarget(pTarget);
        pPlayer->QueueCommand(pCommand.Get());
    }
    StandAt(61);
    ASSERT_FALSE(m_pWest->IsFullyLoaded());
    ASSERT_EQ(pPlayer->GetQueue().GetSize(), 1);
    EXPECT_EQ(pPlayer->GetQueue()[0].m_pCommand->GetTarget(), m_pHero.Get());
    pWestern->SetLevel(nullptr);
}

TEST_F(LevelActivation, NeighboursAndPiecesAreDrawnFromAfarWithinTheirMargins)
{
    // A neighbour is drawn from afar within 96 squares of its edge; a piece named 200 squares west of
    // the east level within 70 squares of the west edge, and once shown within 140.
    struct Case {
        int nSquares;
        bool bDistant, bPiece;
    } arrCases[] = {{69, true, true}, {100, false, true}, {140, false, false}, {95, true, false}};
    m_pEast->AddNeighbourDistantLand("Levels\\East.lnd", -200, 0);
    for (const Case& c : arrCases) {
        // The first request of a file only queues it with the background loader.
        StandAt(c.nSquares);
        StandAt(c.nSquares);
        EXPECT_FALSE(m_pWest->IsFullyLoaded()) << c.nSquares;
        EXPECT_EQ(FindDistantLandOfLevel(m_pWest->GetLevelNumber()) != nullptr, c.bDistant) << c.nSquares;
        EXPECT_EQ(FindDistantLandOfPiece(0) != nullptr, c.bPiece) << c.nSquares;
    }
}
