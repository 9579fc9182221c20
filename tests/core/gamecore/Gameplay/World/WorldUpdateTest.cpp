/*
 * Runs a level through whole turns and unloads, using probe objects that count each call they
 * receive. The fixture builds a level in memory, installs a list of heroes and places probes by
 * world coordinates. A test then sets what a probe answers or does, calls the level and reads the
 * counters back. Positions map to cells of 1024 units a side, so where a probe stands decides
 * which cell visit reaches it. The player list and the active radius are set through free
 * functions outside the level, so the fixture resets both after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/TrailControl.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/GamePlayers.h"
#include "tools/lib/LevelWriter.h"

namespace {

// An object that counts its updates and answers a chosen result; it may move or unload its level.
class CProbe : public CStoreable {
public:
    int UpdateTurn() override
    {
        // The count goes up before the optional actions, so a turn in which the probe moves or
        // unloads its level still counts as one update.
        ++m_nUpdates;
        if (m_pMoveTo) {
            const CSPoint3D to = *m_pMoveTo;
            // Cleared before the move, so the probe moves once and stays put on later turns.
            m_pMoveTo = nullptr;
            SetPosition(to, GetDirection());
        }
        if (m_bUnloadLevel) {
            GetLevel()->UnloadLevelData();
            // Asks right after the unload request, while the level is still inside its visit. The
            // answer tells a postponed unload from an immediate one.
            m_bLevelStillLoaded = GetLevel()->AreCellsLoaded();
        }
        return m_nResult;
    }
    int OnCellDeactivated() override
    {
        ++m_nDeactivations;
        return 1;
    }
    int UpdateVisual() override
    {
        ++m_nLookUpdates;
        return m_nResult;
    }
    void OnShowHide(int nShow) override { m_nLastShow = nShow; }
    void AttachToLevel(int nValue) override { m_arrAttached.push_back(nValue); }

    int m_nUpdates = 0;
    int m_nDeactivations = 0;
    int m_nLookUpdates = 0;
    // Answer of both the turn and the look update; -1 ends the visit of the cell, as the tests
    // show.
    int m_nResult = 1;
    // Starts at -1, which tells "never told" apart from the 0 and 1 the tests pass or expect.
    int m_nLastShow = -1;
    std::vector<int> m_arrAttached;
    bool m_bUnloadLevel = false;
    bool m_bLevelStillLoaded = false;
    // Not owned: it points at the test's own variable, which must live until the next update.
    const CSPoint3D* m_pMoveTo = nullptr;
};

// The slot count is the size of the list, and GetHero indexes it without a check, so callers must
// stay below the count. An empty list means no heroes, as at the start of each test.
class CTestPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return static_cast<int>(m_arrHeroes.size()); }
    CStoreable* GetHero(int nSlot) const override { return m_arrHeroes[nSlot]; }
    std::vector<CStoreable*> m_arrHeroes;
};

} // namespace

class WorldUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLevelFileBuilder builder(64, 64);
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        ASSERT_TRUE(ReadWholeLevel(arrBytes, &m_level));
        SetGamePlayers(&m_players);
    }
    void TearDown() override
    {
        SetGamePlayers(nullptr);
        SetActiveRadius(0);
        // The unload comes before the releases: it unlinks the probes and drops the cells'
        // references, so the Release calls below give up the test's own. Tests that have already
        // unloaded the level come through here a second time.
        m_level.UnloadLevelData();
        for (CProbe* pProbe : m_arrProbes)
            pProbe->Release();
    }

    // A probe placed at (x, y), held by the test as well as by its cell.
    CProbe* Place(int x, int y)
    {
        // The reference from new belongs to the test and is given back in TearDown. The cell takes
        // its own when the probe is placed, so a placed probe has a count of 2.
        CProbe* pProbe = new CProbe;
        const uint8_t anDir[3] = {};
        pProbe->PlaceInLevel(&m_level, {x, y, 0}, anDir, 0, 0, 0);
        m_arrProbes.push_back(pProbe);
        return pProbe;
    }

    CWorld m_level;
    CTestPlayers m_players;
    std::vector<CProbe*> m_arrProbes;
};

TEST_F(WorldUpdate, MinusOneEndsTheVisitOfItsCellOnly)
{
    CProbe* pLater = Place(100, 100);
    CProbe* pStopper = Place(200, 200); // linked at the head, so visited first
    CProbe* pOtherCell = Place(2000, 100);
    pStopper->m_nResult = -1;
    m_level.UpdateTurn();
    EXPECT_EQ(pStopper->m_nUpdates, 1);
    EXPECT_EQ(pLater->m_nUpdates, 0);
    EXPECT_EQ(pOtherCell->m_nUpdates, 1);
    // Two and not three: the stopper and the probe in the other cell were updated, while the one
    // behind the stopper was never reached.
    EXPECT_EQ(m_level.GetUpdatedObjectCount(), 2);
    EXPECT_EQ(m_level.GetTurn(), 1);
}

TEST_F(WorldUpdate, AnObjectMovingIntoALaterCellIsUpdatedOnce)
{
    // The mover starts in cell (0, 0) and jumps to cell (4, 4), as 5000 / 1024 is 4. The same
    // visit still has that cell ahead of it and finds the mover there, yet must not update it
    // again.
    CProbe* pMover = Place(100, 100);
    const CSPoint3D to = {5000, 5000, 0};
    pMover->m_pMoveTo = &to;
    m_level.UpdateTurn();
    EXPECT_EQ(pMover->m_nUpdates, 1);
    EXPECT_EQ(pMover->GetCellX(), 4);
    m_level.UpdateTurn();
    EXPECT_EQ(pMover->m_nUpdates, 2);
}

TEST_F(WorldUpdate, ActiveAreaFollowsTheHeroesWithinTheRadius)
{
    // Radius below one cell: every cell stays active.
    SetActiveRadius(1023);
    CProbe* pFar = Place(15 * 1024 + 10, 12 * 1024 + 10);
    m_level.UpdateTurn();
    EXPECT_EQ(pFar->m_nUpdates, 1);

    CProbe* pHero = Place(10 * 1024 + 500, 10 * 1024 + 500);
    m_players.m_arrHeroes = {pHero};
    // 5120 is five cells of 1024, and the hero stands in cell (10, 10). A cell 4 columns and 2
    // rows away is active, and so is one 5 columns and 1 row away, but 5 columns and 2 rows is too
    // far.
    SetActiveRadius(5120);
    m_level.UpdateTurn();
    EXPECT_TRUE(m_level.IsCellActive(14, 12));
    EXPECT_TRUE(m_level.IsCellActive(15, 11));
    EXPECT_FALSE(m_level.IsCellActive(15, 12));
    // The far cell was active on the turn before, so losing that state tells its object once. The
    // update count stays at the 1 of the first turn.
    EXPECT_EQ(pFar->m_nDeactivations, 1);
    EXPECT_EQ(pFar->m_nUpdates, 1);
    EXPECT_EQ(pHero->m_nUpdates, 1);

    // The hero walks toward the far cell: it is active again.
    const uint8_t anDir[3] = {};
    pHero->SetPosition({12 * 1024, 12 * 1024, 0}, anDir);
    m_level.UpdateTurn();
    EXPECT_TRUE(m_level.IsCellActive(15, 12));
    EXPECT_EQ(pFar->m_nUpdates, 2);
}

// Out of the active area an object only keeps its look going: each turn it gets the look update and not
// the turn, never both, and a -1 ends the look visit of its cell as it ends the turn's.
TEST_F(WorldUpdate, ObjectsOfDormantCellsGetTheLookUpdateInsteadOfTheTurn)
{
    CProbe* pHero = Place(10 * 1024 + 500, 10 * 1024 + 500);
    CProbe* pDormantLater = Place(15 * 1024 + 10, 12 * 1024 + 10);
    CProbe* pDormantStopper = Place(15 * 1024 + 20, 12 * 1024 + 20); // at the head of the same cell
    m_players.m_arrHeroes = {pHero};
    SetActiveRadius(5120);
    m_level.UpdateTurn();
    ASSERT_FALSE(m_level.IsCellActive(15, 12));
    EXPECT_EQ(pHero->m_nUpdates, 1);
    EXPECT_EQ(pHero->m_nLookUpdates, 0);
    EXPECT_EQ(pDormantLater->m_nLookUpdates, 1);
    EXPECT_EQ(pDormantLater->m_nUpdates, 0);

    // On the first turn both dormant probes got a look update. Now the stopper at the head answers
    // -1, so its count reaches 2 while the probe behind it keeps its 1.
    pDormantStopper->m_nResult = -1;
    m_level.UpdateTurn();
    EXPECT_EQ(pDormantStopper->m_nLookUpdates, 2);
    EXPECT_EQ(pDormantLater->m_nLookUpdates, 1);
    EXPECT_EQ(pDormantStopper->m_nUpdates, 0);
}

TEST_F(WorldUpdate, UnloadAskedDuringTheVisitWaitsForItsEnd)
{
    CProbe* pLater = Place(100, 100);
    CProbe* pUnloader = Place(200, 200);
    pUnloader->m_bUnloadLevel = true;
    m_level.UpdateTurn();
    EXPECT_TRUE(pUnloader->m_bLevelStillLoaded);
    // The probe linked behind the unloader still gets its turn; the cells go only after the visit
    // has ended.
    EXPECT_EQ(pLater->m_nUpdates, 1);
    EXPECT_FALSE(m_level.IsFullyLoaded());
    EXPECT_FALSE(m_level.AreCellsLoaded());
}

TEST_F(WorldUpdate, UnloadLetsHeldObjectsGoUnlinkedAndNotAlive)
{
    CProbe* pHeld = Place(100, 100); // count 2: the cell and the test
    // Set by hand so that the check below proves the unload clears it.
    pHeld->SetFlags(pHeld->GetFlags() | OBJECT_FLAG_ALIVE);
    CProbe* pNeighbour = Place(200, 200);
    ASSERT_EQ(pHeld->GetRefCount(), 2);
    m_level.UnloadLevelData();
    for (CProbe* pProbe : {pHeld, pNeighbour}) {
        EXPECT_EQ(pProbe->GetRefCount(), 1);
        EXPECT_EQ(pProbe->GetLevel(), nullptr) << "its holder may outlive the level";
        EXPECT_FALSE(pProbe->HasFlag(OBJECT_FLAG_LINKED));
        EXPECT_FALSE(pProbe->HasFlag(OBJECT_FLAG_ALIVE));
        EXPECT_EQ(pProbe->GetNext(), nullptr);
        EXPECT_EQ(pProbe->GetPrev(), nullptr);
        EXPECT_EQ(pProbe->m_nLastShow, 0);
    }
    // Without cells the altitude query still answers, with the neutral value.
    EXPECT_EQ(m_level.GetAltitude(100, 100), LEVEL_NEUTRAL_ALTITUDE);
    // Removing it later must not touch the freed cells.
    pHeld->RemoveFromLevel(1);
}

TEST_F(WorldUpdate, UnloadEmptiesTheSearchResultsThatHoldItsObjects)
{
    CProbe* pFound = Place(100, 100);
    CProbe* pTarget = Place(200, 200);
    GetSearchResults().Add(CRef<CStoreable>());
    // The result list takes a reference of its own, so each probe is now held three times: by the
    // test, its cell and the list. The unload must drop the last two to leave a count of 1.
    GetSearchResults()[0].Share(pFound);
    GetFoundTargets().Add(CFoundTarget());
    GetFoundTargets()[0].m_pObject.Share(pTarget);
    m_level.UnloadLevelData();
    EXPECT_EQ(GetSearchResults().GetSize(), 0);
    EXPECT_EQ(GetFoundTargets().GetSize(), 0);
    EXPECT_EQ(pFound->GetRefCount(), 1) << "only the test holds it";
    EXPECT_EQ(pTarget->GetRefCount(), 1);
}

TEST_F(WorldUpdate, ObjectsThatSurviveAreParkedAndHearBroadcasts)
{
    CProbe* pSurvivor = Place(100, 100);
    // This flag makes the object survive the unload: it goes to the parked list, hidden, instead
    // of being let go.
    pSurvivor->SetFlags(pSurvivor->GetFlags() | OBJECT_FLAG_PLACED_BY_LOADER);
    m_level.UnloadLevelData();
    ASSERT_EQ(m_level.GetParkedObjects().GetSize(), 1);
    EXPECT_EQ(pSurvivor->m_nLastShow, 0);
    m_level.NotifyShowHide(1);
    EXPECT_EQ(pSurvivor->m_nLastShow, 1);

    CProbe* pUnit = new CProbe;
    m_level.ParkObject(pUnit, {3000, 4000, 900}, 64);
    // Parking keeps the yaw but drops the height: 900 becomes 0.
    EXPECT_EQ(pUnit->GetPosition().z, 0);
    EXPECT_EQ(pUnit->GetYaw(), 64);
    EXPECT_EQ(pUnit->GetLevel(), &m_level);
    EXPECT_EQ(m_level.GetParkedObjects().GetSize(), 2);
    // This probe was not made by Place, so TearDown does not know it and the test gives up its
    // reference here. Emptying the list then drops the parked ones.
    pUnit->Release();
    m_level.GetParkedObjects().RemoveAll();
}

TEST_F(WorldUpdate, TrailControlsLiveTheirTurnsWhileTheyHaveTrails)
{
    auto* pLasting = new CTrailControl;
    pLasting->CreateTrail(2);
    auto* pEmpty = new CTrailControl;
    m_level.AddTrailControl(pLasting, 3);
    m_level.AddTrailControl(pEmpty, 100);
    m_level.UpdateTurn();
    EXPECT_EQ(m_level.GetTrailControlCount(), 1); // the empty one goes at once
    m_level.UpdateTurn();
    m_level.UpdateTurn();
    EXPECT_EQ(m_level.GetTrailControlCount(), 1);
    // A life of 3 lasts through three updates, and the fourth removes the control although it
    // still has its trails.
    m_level.UpdateTurn();
    EXPECT_EQ(m_level.GetTrailControlCount(), 0);

    m_level.AddTrailControl(new CTrailControl, -1);
    // No turn runs in between, so it is the hide broadcast itself that drops the control.
    m_level.NotifyShowHide(0);
    EXPECT_EQ(m_level.GetTrailControlCount(), 0);
}

TEST_F(WorldUpdate, TheCellVisitAfterALoadBindsEveryObjectOnceWhileTheLevelIsLoaded)
{
    CProbe* pFirst = Place(100, 100);
    CProbe* pSecond = Place(200, 200);
    CProbe* pOtherCell = Place(5000, 5000);
    m_level.FinishLoad(0);
    for (CProbe* pProbe : {pFirst, pSecond, pOtherCell})
        EXPECT_EQ(pProbe->m_arrAttached, std::vector<int>({0}));

    m_level.UnloadLevelData();
    // A visit that still reached the probes would append a 1 to their lists. Reading pFirst is
    // fine here because the test still holds it.
    m_level.VisitCells(1);
    EXPECT_EQ(pFirst->m_arrAttached, std::vector<int>({0})) << "an unloaded level visits nothing";
}
