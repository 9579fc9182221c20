/*
 * Drives CUnitLand, the controller that walks a unit over a level, and checks routes, turning,
 * waiting, shifting, storing and level crossing. UnitLandTest builds a level, places units and
 * advances the game turn by hand: Turn runs one controller update, and Walk repeats it until the
 * controller rests, keeping the positions and facings. MoveToPoint only gives the order; the
 * search and the steps happen in the turns that follow. The crossing tests instead go through the
 * unit's own action, since a change of level involves the unit, its orders and its mount.
 */
#include "gamecore/Gameplay/Movement/UnitLand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "MovementTestLevel.h"
#include "common/ArchiveBytes.h"
#include "core/gamecore/Gameplay/StoreableBytes.h"
#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Session/Session.h"

namespace {

// Set on the archive for writing and for reading alike, so both sides agree on the layout.
constexpr uint32_t SAVE_VERSION = 0x24015653;
// Knights walk 32 units and turn 16 steps a turn.
constexpr int WALK = 32;
// Facings are one byte for a full circle of 256 steps, so a half turn of 128 takes eight turns at
// this rate.
constexpr int TURN_RATE = 16;

} // namespace

class UnitLandTest : public CMovementLevelTest {
protected:
    void SetUp() override
    {
        CMovementLevelTest::SetUp();
        // The seed and the turn counter are global state; fixed values keep a test independent of
        // the tests that ran before it.
        s_nGameRandomSeed = 1;
        GetSession().m_nGameTurn = 0;
    }
    void TearDown() override
    {
        // Units leave the level and lose the fixture's reference before the base teardown runs.
        for (CUnitBase* pUnit : m_arrUnits) {
            pUnit->RemoveFromLevel(1);
            pUnit->Release();
        }
        m_arrUnits.clear();
        CMovementLevelTest::TearDown();
    }

    // The fixture owns the returned unit through m_arrUnits and releases it in TearDown, so a test
    // must not release it. Facing 0 looks toward +y, 64 toward +x and 128 toward -y.
    CUnitBase* Place(const CSPoint3D& at, uint8_t nFacing)
    {
        auto* pUnit = static_cast<CUnitBase*>(CreateObjectFromParamsBound(Id("Knight")));
        const uint8_t anDir[3] = {nFacing, 0, 0};
        pUnit->PlaceInLevel(&m_level, at, anDir, 0, 0, 0);
        m_arrUnits.push_back(pUnit);
        return pUnit;
    }
    // Valid only for a unit whose move controller is a CUnitLand; the cast result is dereferenced
    // at once.
    static CUnitLand& Ctrl(CUnitBase* pUnit) { return *dynamic_cast<CUnitLand*>(pUnit->GetMoveCtrl()); }

    // One game turn of the controller; its result.
    static int Turn(CUnitBase* pUnit)
    {
        ++GetSession().m_nGameTurn;
        // The search budget is shared by the turn, so it starts afresh with each new turn, before
        // the controller may search.
        ResetRouteTurnBudget();
        return Ctrl(pUnit).UpdateTurn();
    }
    // Turns until the controller rests (at most nLimit); the positions it stood at.
    std::vector<CSPoint3D> Walk(CUnitBase* pUnit, int nLimit = 600)
    {
        std::vector<CSPoint3D> arrTrace;
        m_arrFacings.clear();
        // The turn whose result is 0 ends the loop before it is recorded, so the trace holds only
        // turns after which the controller was still busy. Entry i of m_arrFacings belongs to
        // entry i of the trace.
        for (int i = 0; i < nLimit && Turn(pUnit); ++i) {
            arrTrace.push_back(pUnit->GetPosition());
            m_arrFacings.push_back(pUnit->GetDirection()[0]);
            // Squares are 32 units wide, so a shift by 5 turns a position into its square: x 810
            // lies in square 25.
            EXPECT_TRUE(m_level.IsSquareFree(pUnit->GetPosition().x >> 5, pUnit->GetPosition().y >> 5))
                << "turn " << i << " at " << pUnit->GetPosition().x << "," << pUnit->GetPosition().y;
        }
        return arrTrace;
    }

    std::vector<CUnitBase*> m_arrUnits;
    // The facings of the last Walk, turn by turn.
    std::vector<uint8_t> m_arrFacings;
};

TEST_F(UnitLandTest, AWalkerRoutesAroundAWallAndArrivesTheSameWayEveryTime)
{
    CLevelFileBuilder builder(8, 8);
    // The wall cuts the straight way along row 10 and leaves a passage only at the high rows of
    // the 64 by 64 squares, so the walker must go past row 50 and come back.
    builder.Wall(30, 0, 33, 50);
    Load(builder);
    const CSPoint3D target = Centre(50, 10);
    std::vector<CSPoint3D> arrTraces[2];
    for (std::vector<CSPoint3D>& arrTrace : arrTraces) {
        // Both passes start from the same seed and turn, which is what lets their traces be
        // compared step by step.
        s_nGameRandomSeed = 7;
        GetSession().m_nGameTurn = 0;
        CUnitBase* pUnit = Place(Centre(10, 10), 64);
        EXPECT_EQ(Ctrl(pUnit).GetSpeed(), WALK);
        EXPECT_EQ(Ctrl(pUnit).GetTurnRate(), TURN_RATE);
        Ctrl(pUnit).MoveToPoint(target.x, target.y, -1, -1);
        arrTrace = Walk(pUnit);
        EXPECT_EQ(Ctrl(pUnit).GetState(), LAND_IDLE);
        EXPECT_EQ(pUnit->GetPosition().x, target.x);
        EXPECT_EQ(pUnit->GetPosition().y, target.y);
        // No step is longer than the walking speed, and corners are rounded: the arcs turn the facing
        // gradually (a turn that passes the end of an arc takes up the next heading at once, so up to a
        // few turn rates; a wrong arc would swing it around).
        CSPoint3D previous = Centre(10, 10);
        for (const CSPoint3D& at : arrTrace) {
            // The sum of both axes exceeds the true length on a slant: a diagonal step of 32 is
            // about 23 + 23 = 46, still within 64.
            EXPECT_LE(std::abs(at.x - previous.x) + std::abs(at.y - previous.y), 2 * WALK);
            previous = at;
        }
        uint8_t nFacing = 64;
        for (uint8_t nNext : m_arrFacings) {
            // The byte subtraction followed by the signed cast gives the shortest turn across the
            // wrap: from 250 to 4 it is 10, not 246.
            EXPECT_LE(std::abs(static_cast<int8_t>(static_cast<uint8_t>(nNext - nFacing))), 2 * TURN_RATE);
            nFacing = nNext;
        }
        // The first walker must be off the target before the second pass, or it would stand in the
        // way and change the route. It stays in m_arrUnits for its release.
        pUnit->RemoveFromLevel(1);
    }
    // Fatal on a mismatch, because the loop below indexes both traces with one counter.
    ASSERT_EQ(arrTraces[0].size(), arrTraces[1].size());
    for (size_t i = 0; i < arrTraces[0].size(); ++i) {
        EXPECT_EQ(arrTraces[0][i].x, arrTraces[1][i].x);
        EXPECT_EQ(arrTraces[0][i].y, arrTraces[1][i].y);
    }
    // The way around the wall is far longer than the straight 1280 units.
    EXPECT_GT(arrTraces[0].size(), 1280u / WALK + 20);
}

TEST_F(UnitLandTest, AUnitFacingAwayTurnsOnTheSpotBeforeItWalks)
{
    Load(CLevelFileBuilder(8, 8));
    // The target lies toward -y, facing 128, so the unit starts exactly half a turn away from its
    // way.
    CUnitBase* pUnit = Place(Centre(30, 40), 0);
    Ctrl(pUnit).MoveToPoint(Centre(30, 10).x, Centre(30, 10).y, -1, -1);
    ASSERT_TRUE(Turn(pUnit));
    EXPECT_EQ(pUnit->GetPosition().y, Centre(30, 40).y);
    EXPECT_EQ(pUnit->GetDirection()[0], TURN_RATE);
    // It keeps turning on the spot until it is within its turn rate of the way, then walks.
    int nTurnsInPlace = 1;
    // The loop ends on the first turn that changes y, and that turn is not counted.
    while (Turn(pUnit) && pUnit->GetPosition().y == Centre(30, 40).y)
        ++nTurnsInPlace;
    // With a rate of 16 this is (128 - 16) / 16 = 7: after seven turns the facing is 112, and the
    // eighth both reaches 128 and takes the first step.
    EXPECT_EQ(nTurnsInPlace, (128 - TURN_RATE) / TURN_RATE);
    Walk(pUnit);
    EXPECT_EQ(pUnit->GetPosition().y, Centre(30, 10).y);

    // A move to where the unit stands stops it at once.
    Ctrl(pUnit).MoveToPoint(pUnit->GetPosition().x, pUnit->GetPosition().y, -1, -1);
    // No turn has run since the order, so MoveToPoint itself must have set the idle state.
    EXPECT_EQ(Ctrl(pUnit).GetState(), LAND_IDLE);
}

TEST_F(UnitLandTest, AnUnreachableTargetIsRememberedUntilItExpires)
{
    CLevelFileBuilder builder(8, 8);
    builder.Wall(9, 9, 12, 12);
    // Reopens one square inside the wall block: the unit can stand there but has no way out.
    builder.Terrain().arrPassableTerrain.Set(10, 10, 1);
    Load(builder);
    CUnitBase* pUnit = Place(Centre(10, 10), 0);
    const CSPoint3D target = Centre(50, 50);

    Ctrl(pUnit).MoveToPoint(target.x, target.y, -1, -1);
    // The search fails within this single turn, and the controller comes to rest instead of trying
    // again on the next one.
    EXPECT_EQ(Turn(pUnit), 0);
    EXPECT_EQ(Ctrl(pUnit).GetState(), LAND_IDLE);
    EXPECT_EQ(Ctrl(pUnit).GetNoRouteCount(), 1);
    // A point 40 units off, more than a square, still counts as the same target, so a slightly
    // different order does not start a new search. A target far away does not match.
    EXPECT_EQ(Ctrl(pUnit).IsUnreachableTarget(target.x + 40, target.y, 0, 1), 1);
    EXPECT_EQ(Ctrl(pUnit).IsUnreachableTarget(Centre(10, 30).x, Centre(10, 30).y, 0, 1), 0);

    // Asked again, the unit stops without searching.
    Ctrl(pUnit).MoveToPoint(target.x, target.y, -1, -1);
    ++GetSession().m_nGameTurn;
    ResetRouteTurnBudget();
    EXPECT_EQ(Ctrl(pUnit).UpdateTurn(), 0);
    // The count began at 0 with the budget reset, so 0 here shows that the refusal came from
    // memory and not from a second failed search.
    EXPECT_EQ(GetRouteTurnNodes(), 0);

    // After 450 turns the pair is forgotten and the way is searched again.
    GetSession().m_nGameTurn += LAND_NO_ROUTE_TURNS + 1;
    Ctrl(pUnit).MoveToPoint(target.x, target.y, -1, -1);
    ResetRouteTurnBudget();
    EXPECT_EQ(Ctrl(pUnit).UpdateTurn(), 0);
    EXPECT_GT(GetRouteTurnNodes(), 0);
    // The expired pair made room for the new failure, so the count is 1 again and not 2.
    EXPECT_EQ(Ctrl(pUnit).GetNoRouteCount(), 1);
}

TEST_F(UnitLandTest, AWalkerStepsAroundAUnitStandingInItsWay)
{
    Load(CLevelFileBuilder(8, 8));
    // On row 10 between start and target, so the straight way leads through it. It gets no orders
    // and stays put, which is why its position can be read after the walk.
    CUnitBase* pBlocker = Place(Centre(30, 10), 0);
    CUnitBase* pUnit = Place(Centre(10, 10), 64);
    const CSPoint3D target = Centre(50, 10);
    Ctrl(pUnit).MoveToPoint(target.x, target.y, -1, -1);
    const std::vector<CSPoint3D> arrTrace = Walk(pUnit);
    const CSPoint3D& blocker = pBlocker->GetPosition();
    for (const CSPoint3D& at : arrTrace)
        EXPECT_FALSE((at.x >> 5) == (blocker.x >> 5) && (at.y >> 5) == (blocker.y >> 5));
    EXPECT_EQ(pUnit->GetPosition().x, target.x);
    EXPECT_EQ(pUnit->GetPosition().y, target.y);
}

TEST_F(UnitLandTest, AWalkerWaitsAtAShutGateOnItsWayWhileItOpensButNotAtALockedOne)
{
    Load(CLevelFileBuilder(8, 8));
    for (bool bLocked : {false, true}) {
        auto* pDoor = static_cast<CGate*>(CreateObjectFromParamsBound(Id("Door")));
        const uint8_t anDir[3] = {0, 0, 0};
        // This position lies in square (46, 46), far from the walker's row; the gate blocks the
        // way only through the entry made by hand for square (25, 10).
        pDoor->PlaceInLevel(&m_level, {1500, 1500, 0}, anDir, 0, 0, 0);
        pDoor->SetLocked(bLocked);
        // The gate stands in the walker's way on square (25, 10).
        m_level.SetSquareObject(true, 25, 10, pDoor);
        CUnitBase* pUnit = Place(Centre(10, 10), 64);
        const CSPoint3D target = Centre(40, 10);
        Ctrl(pUnit).MoveToPoint(target.x, target.y, -1, -1);
        int nWaited = 0;
        // The gate needs its own update after each turn of the walker, or it would never finish
        // opening while the walker waits.
        for (int i = 0; i < 300 && Turn(pUnit); ++i) {
            if (Ctrl(pUnit).IsWaitingAtPassage()) {
                ++nWaited;
                // Square 25 begins at x 25 * 32 = 800, so a waiting walker must not have entered
                // it.
                EXPECT_LT(pUnit->GetPosition().x, 25 * 32) << "the walker waits before the gate";
            }
            pDoor->UpdateTurn();
        }
        EXPECT_EQ(nWaited > 0, !bLocked) << nWaited;
        EXPECT_EQ(pDoor->HasFlag(GATE_OPEN), !bLocked) << "the waiting walker had the gate opened";
        // Holds in both passes: the walker goes through the opened gate, and reaches the target
        // without waiting when the gate is locked.
        EXPECT_EQ(pUnit->GetPosition().x, target.x);
        // Takes back the entry made by hand, so the level holds no pointer to the gate once it is
        // released.
        m_level.SetSquareObject(false, 25, 10, pDoor);
        pDoor->RemoveFromLevel(1);
        pDoor->Release();
    }
}

TEST_F(UnitLandTest, AShiftMovesTheUnitOnlyWhereItFits)
{
    CLevelFileBuilder builder(8, 8);
    builder.Wall(20, 0, 21, 63);
    Load(builder);
    CUnitBase* pUnit = Place(Centre(15, 10), 0);
    struct Case {
        // nMoved is the expected result and also the factor for the expected offset: 1 asks for
        // the whole shift, 0 for none, so a partial shift fails. The second case undoes the first.
        // A dx of 150 runs into the wall that begins at x 640, and a dy of -1000 leaves the level.
        int32_t dx, dy;
        int nMoved;
    } const aCases[] = {{40, 8, 1}, {-40, -8, 1}, {150, 0, 0}, {0, -1000, 0}};
    for (const Case& c : aCases) {
        const CSPoint3D before = pUnit->GetPosition();
        EXPECT_EQ(Ctrl(pUnit).ShiftBy(c.dx, c.dy, nullptr, 0), c.nMoved) << c.dx << "," << c.dy;
        EXPECT_EQ(pUnit->GetPosition().x, before.x + c.nMoved * c.dx);
        EXPECT_EQ(pUnit->GetPosition().y, before.y + c.nMoved * c.dy);
        EXPECT_EQ(pUnit->GetYaw(), 0) << "a shift keeps the facing";
    }
}

TEST_F(UnitLandTest, AControllerStoredMidRouteReadsBackTheSame)
{
    CLevelFileBuilder builder(8, 8);
    builder.Wall(30, 0, 33, 50);
    Load(builder);
    CUnitBase* pUnit = Place(Centre(10, 10), 64);
    Ctrl(pUnit).MoveToPoint(Centre(50, 10).x, Centre(50, 10).y, 32, -1);
    // Five turns bring the unit onto its route but not to the end, so there are points and an
    // index worth storing.
    for (int i = 0; i < 5; ++i)
        Turn(pUnit);

    // Read back, stored again and read again: the second and third forms agree (the first holds the
    // unit's level too, which a unit read without its level lacks).
    auto store = [](CArchiveBytes& bytes, CSObject* pObject) {
        bytes.Write([&](CSArchive& archive) {
            archive.SetVersion(SAVE_VERSION);
            archive.WriteObjectRef(pObject);
        });
    };
    auto load = [](CArchiveBytes& bytes) {
        CSObject* pObject = nullptr;
        bytes.Read([&](CSArchive& archive) {
            archive.SetVersion(SAVE_VERSION);
            archive.ReadObjectRef(pObject, CUnitLand::CLASS_ID);
            EXPECT_TRUE(archive.IsOk());
        });
        return dynamic_cast<CUnitLand*>(pObject);
    };
    CArchiveBytes first, second, third;
    store(first, pUnit->GetMoveCtrl());
    CUnitLand* pLoaded = load(first);
    ASSERT_NE(pLoaded, nullptr);
    // Only the controller was stored by name; its owner must come along through the reference.
    ASSERT_NE(pLoaded->GetOwner(), nullptr);
    EXPECT_EQ(pLoaded->GetState(), LAND_FOLLOW);
    EXPECT_EQ(pLoaded->GetFlags(), Ctrl(pUnit).GetFlags());
    const SUnitRoute& route = Ctrl(pUnit).GetRoute();
    ASSERT_EQ(pLoaded->GetRoute().m_arrPoints.GetSize(), route.m_arrPoints.GetSize());
    for (int i = 0; i < route.m_arrPoints.GetSize(); ++i) {
        EXPECT_EQ(pLoaded->GetRoute().m_arrPoints[i].x, route.m_arrPoints[i].x);
        EXPECT_EQ(pLoaded->GetRoute().m_arrPoints[i].y, route.m_arrPoints[i].y);
    }
    EXPECT_EQ(pLoaded->GetRoute().m_nIndex, route.m_nIndex);
    // Row 0 takes the step of the original controller, row 1 that of the one read back.
    int32_t anNext[2][2] = {};
    EXPECT_TRUE(Ctrl(pUnit).GetNextStepOffSquare(anNext[0][0], anNext[0][1]));
    EXPECT_TRUE(pLoaded->GetNextStepOffSquare(anNext[1][0], anNext[1][1]));
    EXPECT_EQ(anNext[0][0], anNext[1][0]);
    EXPECT_EQ(anNext[0][1], anNext[1][1]);
    store(second, pLoaded);
    CUnitLand* pAgain = load(second);
    ASSERT_NE(pAgain, nullptr);
    store(third, pAgain);
    // Comparing all bytes also covers fields that have no check of their own above.
    EXPECT_EQ(std::vector<uint8_t>(second.Data(), second.Data() + second.Size()),
              std::vector<uint8_t>(third.Data(), third.Data() + third.Size()));
    for (CUnitLand* pCtrl : {pLoaded, pAgain}) {
        // The read objects are not in m_arrUnits, so they are released here. The owner is fetched
        // first, because its controller is released before it, and its link to the controller is
        // cut before either goes.
        CUnitBase* pOwner = pCtrl->GetOwner();
        pOwner->SetMoveCtrl(nullptr);
        ReleaseReadLevel(*pOwner);
        pCtrl->Release();
        pOwner->Release();
    }
}

// Two levels side by side: the west one (m_level) and its east neighbour.
class UnitLevelCrossingTest : public UnitLandTest {
protected:
    void SetUp() override
    {
        UnitLandTest::SetUp();
        Load(CLevelFileBuilder(8, 8));
        CLevelFileBuilder east(8, 8);
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(east.WriteContent(arrBytes));
        ASSERT_TRUE(ReadWholeLevel(arrBytes, &m_east));
        // Each level knows only its own neighbours, so the border is linked from both sides.
        m_level.SetNeighbour(LEVEL_LINK_EAST, &m_east);
        m_east.SetNeighbour(LEVEL_LINK_WEST, &m_level);
    }
    void TearDown() override
    {
        // Before the base ends the terrain slots: unloaded after them, the east level's terrain stays.
        m_east.UnloadLevelData();
        UnitLandTest::TearDown();
    }

    // Starts a move action to (x, y) of the west level's frame and steps it until it ends.
    static void MoveAction(CUnitBase* pUnit, int32_t x, int32_t y)
    {
        // The action starts within this call, as the state check right after it shows; the loop
        // then plays the game's part, with a new turn and a fresh search budget for each step.
        pUnit->SetPendingActionEx(ACTION_MOVE_TO, x, y, 0, -1);
        EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_MOVE);
        for (int i = 0; i < 400 && pUnit->GetActionState() != ACTION_STATE_IDLE; ++i) {
            ++GetSession().m_nGameTurn;
            ResetRouteTurnBudget();
            pUnit->UpdateAction();
        }
        EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);
    }

    CWorld m_east;
};

TEST_F(UnitLevelCrossingTest, AUnitThatMayCrossWalksOnIntoTheNeighbourLevel)
{
    CUnitBase* pUnit = Place({1500, 1000, 0}, 64);
    // Without this flag the same order ends at the level's edge, as the last crossing test shows.
    pUnit->SetFlags(pUnit->GetFlags() | UNIT_FLAG_CROSSES_LEVELS);
    // Two listed move orders of the west level's frame.
    CRef<CCommand> pRecord(new CCommand(COMMAND_LIST_QUEUE));
    pUnit->IssueCommand(pRecord.Get(), 0, 0, 0);
    for (int32_t x : {1200, 1000}) {
        CRef<CCommand> pOrder(new CCommand(6));
        pOrder->SetPlace(x, 700, 0);
        pUnit->IssueCommand(pOrder.Get(), 0, 0, 0);
    }
    // The queue record sent first makes the following orders collect in the list; the crossing can
    // only shift what is listed.
    ASSERT_EQ(pUnit->GetOrderList().size(), 2u);
    // The west level is 8 * 256 = 2048 units wide, so this x lies 500 units inside the east level.
    MoveAction(pUnit, 2048 + 500, 1100);
    EXPECT_EQ(pUnit->GetLevel(), &m_east);
    EXPECT_EQ(pUnit->GetPosition().x, 500);
    EXPECT_EQ(pUnit->GetPosition().y, 1100);
    // Its move orders went along into the east level's frame.
    EXPECT_EQ(pUnit->GetOrderList()[0]->GetX(), 1200 - 2048);
    // The place on the ground stays the same while its frame changes: 1000 becomes -1048, a point
    // west of the border.
    EXPECT_EQ(pUnit->GetOrderList()[1]->GetX(), 1000 - 2048);
}

// A rider on a route across the border takes its mount along: the whole riding chain crosses.
TEST_F(UnitLevelCrossingTest, ARiderTakesItsMountAlongIntoTheNeighbourLevel)
{
    CUnitBase* pMount = Place({1500, 1000, 0}, 64);
    CUnitBase* pRider = Place({1500, 1000, 0}, 64);
    for (CUnitBase* pUnit : {pMount, pRider})
        pUnit->SetFlags(pUnit->GetFlags() | UNIT_FLAG_CROSSES_LEVELS);
    // The pair is linked from both sides; the action below is given to the rider alone.
    pRider->SetMount(pMount);
    pMount->SetRider(pRider);
    MoveAction(pRider, 2048 + 500, 1100);
    EXPECT_EQ(pRider->GetLevel(), &m_east);
    EXPECT_EQ(pMount->GetLevel(), &m_east) << "the mount crosses with its rider";
    EXPECT_EQ(pMount->GetPosition().x, 500);
    // The links are cut before TearDown releases the units one after the other, so neither points
    // at a released partner.
    pRider->SetMount(nullptr);
    pMount->SetRider(nullptr);
}

TEST_F(UnitLevelCrossingTest, AUnitThatMayNotCrossStopsAtTheEdge)
{
    CUnitBase* pUnit = Place({1500, 1000, 0}, 64);
    MoveAction(pUnit, 2048 + 500, 1000);
    EXPECT_EQ(pUnit->GetLevel(), &m_level);
    // The target is held to the last unit inside the level, 2047, and the action still ends idle.
    EXPECT_EQ(pUnit->GetPosition().x, 8 * 256 - 1);
}

TEST_F(UnitLandTest, ANegativeSpeedFromDamagedDataLeavesTheUnitWhereItStands)
{
    Load(CLevelFileBuilder(8, 8));
    CUnitBase* pUnit = Place(Centre(10, 10), 64);
    Ctrl(pUnit).SetSpeeds(-5, TURN_RATE);
    Ctrl(pUnit).MoveToPoint(Centre(20, 10).x, Centre(20, 10).y, -1, -1);
    // A fixed number of turns, since a unit that cannot advance may never come to rest by itself.
    for (int i = 0; i < 20; ++i)
        Turn(pUnit);
    EXPECT_EQ(pUnit->GetPosition().x, Centre(10, 10).x);
    // Ordered to stop, it stops where it stands.
    Ctrl(pUnit).MoveToPoint(pUnit->GetPosition().x, pUnit->GetPosition().y, -1, -1);
    Walk(pUnit);
    EXPECT_EQ(Ctrl(pUnit).GetState(), LAND_IDLE);
}
