/*
 * Tests the controller that steers the local player's hero: how prepared commands change its
 * steering state, when it sends position records, how it turns, leans and jumps, and what an
 * archive brings back. The base fixture places a hero with a new controller in a loaded level, and
 * two derived fixtures add a network game with a mirror hero or a physics world with ground. In
 * network tests a command goes through PrepareCommand into the steering state, Update walks the
 * controller and issues a position command, and CTurnStream hands that to the heroes at the next
 * turn. The session, level list, order path and physics world are shared by the whole process, so
 * whatever a test sets there is reset at its end. The turning and leaning tests need none of this
 * and call free functions on a bare steering state.
 */
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/ArchiveBytes.h"
#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "core/gamecore/Graph/PresentationTestHost.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Movement/ReplayQueue.h"
#include "gamecore/Gameplay/Movement/UnitHero.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/NetworkLayer.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"
#include "physiclib/Wraper/TerrainSoupManager.h"

namespace {

// Base of the other hero fixtures. The hero stands at (1000, 1000), and the controller is fetched
// from the hero at each use, so the fixture holds no second pointer to it.
class LocalHeroCtrlTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        m_pHero = Place<CHero>("Hero", 1000, 1000);
        m_pHero->SetLocalHeroCtrl(new CLocalHeroCtrl);
        // Gives the controller the hero's starting place; tests later compare Physics() with where
        // the hero stands.
        Control().SyncFromHero(*m_pHero, 1);
    }
    CLocalHeroCtrl& Control() const { return *m_pHero->GetLocalHeroCtrl(); }
    // The hero has executed the orders up to nNumber.
    void HeroExecutedUpTo(int32_t nNumber)
    {
        // The restricted flag is on just for the one call and the saved flags come back after it,
        // so the test goes on with the hero as it was. What matters is the number the command
        // carries: the controller's pending action and last jump are measured against it.
        const uint32_t nFlags = m_pHero->GetUnitFlags();
        m_pHero->SetUnitFlags(nFlags | UNIT_RESTRICTED_HERO);
        CRef<CCommand> pOrder(new CCommand(50));
        pOrder->SetParam(COMMAND_PARAM_NUMBER, nNumber);
        m_pHero->IssueCommand(pOrder.Get(), 0, 0, 0);
        m_pHero->SetUnitFlags(nFlags);
    }
    // Prepares a new order (kept in m_pCommand).
    int Prepare(int32_t nType, int32_t nNumber, int32_t nValue)
    {
        m_pCommand = CRef<CCommand>(new CCommand(nType));
        m_pCommand->SetParam(COMMAND_PARAM_NUMBER, nNumber);
        m_pCommand->SetValue(nValue);
        // The result tells whether the command is to be sent: 1 sends it on, 0 means the
        // controller has dealt with it here.
        return Control().PrepareCommand(*m_pCommand);
    }

    CHero* m_pHero = nullptr;
    // Outlives Prepare(), so a test can change a parameter of the last command and pass the same
    // object in again.
    CRef<CCommand> m_pCommand;
};

// Each case sets the steering state by hand, prepares one order numbered 7 and compares the whole
// outcome. A 7 in nNewLastAction therefore means the order was recorded as an action; walking,
// stopping a walk, turning and jumping keep the earlier number.
TEST_F(LocalHeroCtrlTest, PreparedOrdersSteerTheHeroAndRecordTheActionsNumbers)
{
    struct SCase {
        const char* szName;
        int32_t nLastType, nLastAction, bWalking; // before
        int32_t nType, nValue;
        int nAccepted;
        int32_t nNewLastType, nNewLastAction;
        uint8_t bMoving, bNewWalking, nPendingTarget;
        int32_t nWalkDir;
    } const aCases[] = {
        {"walk", 0, 0, 0, 14, 40, 1, 14, 0, 1, 1, PENDING_DIRECTION_NONE, 40},
        {"walk during an unexecuted aimed attack", 50, 9, 0, 14, 40, 1, 50, 9, 0, 1, PENDING_DIRECTION_WANTED, 40},
        {"stop walking", 14, 0, 1, 15, 0, 1, 15, 0, 0, 0, PENDING_DIRECTION_NONE, 0},
        {"stop walking keeps a pursuit", 113, 0, 1, 15, 0, 1, 113, 0, 0, 0, PENDING_DIRECTION_NONE, 0},
        {"stop", 14, 0, 1, 11, 0, 1, 11, 7, 0, 1, PENDING_DIRECTION_NONE, 0},
        {"an action", 14, 0, 1, 50, 0, 1, 50, 7, 0, 1, PENDING_DIRECTION_NONE, 0},
        {"an aimed attack standing", 0, 0, 0, 28, 90, 1, 28, 7, 0, 0, PENDING_DIRECTION_WANTED, 0},
        {"a turn after a melee order", 29, 3, 0, 31, 0, 1, 29, 3, 0, 0, PENDING_DIRECTION_HEADING, 0},
        {"a turn after a walk", 14, 0, 0, 31, 0, 1, 14, 0, 0, 0, PENDING_DIRECTION_NONE, 0},
        {"a jump without a physics character", 0, 0, 0, 16, 0, 1, 0, 0, 0, 0, PENDING_DIRECTION_NONE, 0},
        {"anything else", 14, 0, 1, 200, 5, 1, 14, 0, 1, 1, PENDING_DIRECTION_NONE, 0},
    };
    // Five splits the numbers in the table: action 9 is still unexecuted, 0 and 3 are done. So the
    // first case starts moving at once, while the second notes the walk in bWalking and nWalkDir
    // but leaves bMoving at 0 and the last type at 50.
    HeroExecutedUpTo(5);
    for (const SCase& c : aCases) {
        SLocalHeroSteering& steering = Control().Steering();
        // Steering() returns the controller's own state by reference, so this clears what the case
        // before left there, such as a pending direction.
        steering = {};
        steering.nLastActionType = c.nLastType;
        steering.nLastAction = c.nLastAction;
        steering.bWalking = c.bWalking;
        steering.bMoving = uint8_t(c.bWalking);
        EXPECT_EQ(Prepare(c.nType, 7, c.nValue), c.nAccepted) << c.szName;
        EXPECT_EQ(steering.nLastActionType, c.nNewLastType) << c.szName;
        EXPECT_EQ(steering.nLastAction, c.nNewLastAction) << c.szName;
        EXPECT_EQ(steering.bMoving, c.bMoving) << c.szName;
        EXPECT_EQ(steering.bWalking, c.bNewWalking) << c.szName;
        EXPECT_EQ(steering.nPendingTarget, c.nPendingTarget) << c.szName;
        EXPECT_EQ(steering.nWalkDir, c.nWalkDir) << c.szName;
    }
}

// Covers two kinds of memory: the pursued unit, which the next action clears, and the pending
// action, which ends when the hero's executed number reaches the action's own.
TEST_F(LocalHeroCtrlTest, APursuitHoldsItsTargetUntilAnotherActionAndACastAtATargetIsPendingUntilExecuted)
{
    CUnitBase* pQuarry = Place<CUnitBase>("Hero", 1200, 1000);
    // Built by hand because Prepare() sets no target.
    CRef<CCommand> pPursuit(new CCommand(113));
    pPursuit->SetParam(COMMAND_PARAM_NUMBER, 4);
    pPursuit->SetTarget(pQuarry);
    Control().PrepareCommand(*pPursuit);
    EXPECT_EQ(Control().GetPursuedUnit(), pQuarry);
    Prepare(50, 5, 0);
    EXPECT_EQ(Control().GetPursuedUnit(), nullptr);

    Prepare(COMMAND_CAST_SLOT_AT_TARGET, 6, 0);
    EXPECT_EQ(Control().IsActionPending(), 1);
    // Reaching the same number is enough: the cast is number 6 and stops being pending once 6 is
    // executed.
    HeroExecutedUpTo(6);
    EXPECT_EQ(Control().IsActionPending(), 0);
}

// With the aim lock of an aimed attack on, a hero in a blow turns to the unit under the pointer; the
// pointer over nothing, or no blow, lets the lock go.
TEST_F(LocalHeroCtrlTest, InABlowTheLockedAimTakesTheUnitUnderThePointer)
{
    CTestPresentationHost host;
    // The foe stands along +y from the hero, which is heading 0. A result of 0 therefore means the
    // aim went to the foe, and 77 means the heading passed in came back unchanged.
    auto* pFoe = Place<CHero>("Hero", 1000, 1000 + m_pHero->GetRadius() * 2);
    host.m_pCursorObject = pFoe;
    struct SCase {
        const char* szName;
        int8_t nState;
        bool bOverFoe;
        uint8_t nAimed, bLockAfter;
    } const aCases[] = {
        {"no blow", ACTION_STATE_WAIT_A, true, 77, 0},
        {"a blow, the pointer over the foe", ACTION_STATE_MELEE, true, 0, 1},
        {"a swing, the pointer over the foe", ACTION_STATE_SWING, true, 0, 1},
        {"a blow, the pointer over nothing", ACTION_STATE_MELEE, false, 77, 0},
    };
    for (const SCase& c : aCases) {
        m_pHero->SetActionState(c.nState);
        host.m_pCursorObject = c.bOverFoe ? pFoe : nullptr;
        // Set again for each case, since AimAtTarget() clears the lock in the first and last of
        // them.
        Control().Steering().bAimLock = 1;
        EXPECT_EQ(Control().AimAtTarget(nullptr, 77, -1), c.nAimed) << c.szName;
        EXPECT_EQ(Control().Steering().bAimLock, c.bLockAfter) << c.szName;
    }
    // Without the lock even a blow returns the heading passed in, so the lock and the blow are
    // both needed.
    Control().Steering().bAimLock = 0;
    m_pHero->SetActionState(ACTION_STATE_MELEE);
    EXPECT_EQ(Control().AimAtTarget(nullptr, 77, -1), 77) << "no lock, no aim";
    m_pHero->SetActionState(0);
}

// Of the two values tried, 0x04 leaves the last jump at 0 and 0x10 makes the command's number, 13,
// the last jump. That number later holds back new jumps until the hero has executed it.
TEST_F(LocalHeroCtrlTest, APositionCommandWithJumpBitsNumbersTheLastJump)
{
    Prepare(COMMAND_HERO_REPLAY, 12, 0x04);
    EXPECT_EQ(Control().Steering().nLastJump, 0);
    Prepare(COMMAND_HERO_REPLAY, 13, 0x10);
    EXPECT_EQ(Control().Steering().nLastJump, 13);
}

// The turn stream of a game of several copies: keeps the commands the controller issues and, at a turn,
// hands each to every copy's hero of the player, as each copy's player queue does.
class CTurnStream final : public IPlayerOrderPath {
public:
    // Installs itself as the player order path and remembers the one it replaces; the destructor
    // puts that back. A test must create the stream before the first Update() whose command it
    // wants to see. As a local of the test body it is gone again before TearDown() runs.
    CTurnStream() : m_pPrevious(SetPlayerOrderPath(this)) {}
    ~CTurnStream() override { SetPlayerOrderPath(m_pPrevious); }
    void IssuePlayerCommand(CCommand* pCommand, int bForce) override
    {
        EXPECT_EQ(bForce, 1) << "position commands are forced";
        // The record is read when the command is issued, so a test can check what was sent without
        // running a turn.
        m_arrRecords.push_back(ReadHeroReplay(*pCommand));
        // The command is needed after this call returns, as Turn() delivers it later.
        m_arrPending.emplace_back().Share(pCommand);
    }
    // The turn: every copy's hero takes the commands issued since the last one, then has its turn.
    void Turn(std::initializer_list<CHero*> copies)
    {
        // Each hero gets all waiting commands in the order they were issued and only then has its
        // turn, so the turn already works with the newest position.
        for (CHero* pHero : copies) {
            for (const CRef<CCommand>& pCommand : m_arrPending) {
                // Each hero receives a command object of its own, so nothing one hero does to it
                // can reach the next. Only the type and the numbered parameters are carried over.
                CRef<CCommand> pCopy(new CCommand(pCommand->GetType()));
                for (int i = 0; i < COMMAND_PARAM_COUNT; ++i)
                    pCopy->SetParam(i, pCommand->GetParam(i));
                pHero->IssueCommand(pCopy.Get(), 0, 0, 0);
            }
            pHero->UpdateTurn();
        }
        // Cleared after the last hero; clearing inside the loop would leave the second copy
        // without commands.
        m_arrPending.clear();
    }

    // Holds the records of the whole test and is not emptied by Turn(), unlike m_arrPending, which
    // holds just those since the last turn.
    std::vector<SHeroReplay> m_arrRecords;
    std::vector<CRef<CCommand>> m_arrPending;

private:
    IPlayerOrderPath* m_pPrevious;
};

// Runs no turn at all: the hero is moved by hand and synced into the controller, and the records
// are read straight from the stream. Six updates give four records, because the second and the
// last find nothing new.
TEST_F(LocalHeroCtrlTest, APositionRecordGoesOutWhenTheHeroMovedTurnedOrChangedStateAndCarriesItsEvents)
{
    CTurnStream stream;
    EXPECT_EQ(Control().Update(), 1) << "the first tick reports the starting place";
    EXPECT_EQ(Control().Update(), 0) << "nothing changed";
    const uint8_t anEast[3] = {0, 0, 0}, anNorth[3] = {64, 0, 0};
    m_pHero->SetPosition({1100, 1000, GROUND}, anEast);
    Control().SyncFromHero(*m_pHero, 0);
    EXPECT_EQ(Control().Update(), 1);
    m_pHero->SetPosition({1100, 1000, GROUND}, anNorth);
    Control().SyncFromHero(*m_pHero, 0);
    EXPECT_EQ(Control().Update(), 1);
    // bJumping is a lasting state and bJumpPending a single event. The next record carries both,
    // and the update after it sends nothing although the test never clears bJumping.
    Control().Physics().bJumping = 1;
    Control().Steering().bJumpPending = 1;
    EXPECT_EQ(Control().Update(), 1);
    EXPECT_EQ(Control().Update(), 0);

    // An ASSERT, because the lines below index the records up to 3.
    ASSERT_EQ(stream.m_arrRecords.size(), 4u);
    EXPECT_EQ(stream.m_arrRecords[1].position.x, 1100);
    EXPECT_EQ(stream.m_arrRecords[2].anDir[0], 64);
    EXPECT_EQ(stream.m_arrRecords[2].nState, 0);
    EXPECT_EQ(uint32_t(stream.m_arrRecords[3].nState), HERO_STATE_JUMP | HERO_EVENT_JUMPED);
    for (size_t i = 0; i < stream.m_arrRecords.size(); ++i)
        EXPECT_EQ(stream.m_arrRecords[i].nStamp, int32_t(i) + 1) << "numbered in sequence from 1";
}

// A network game: the local hero follows its own position commands, and a second copy of the game holds
// the same hero as a peer's (m_pMirror).
class LocalHeroAheadTest : public LocalHeroCtrlTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since it makes the hero and the controller that the lines
        // below change.
        LocalHeroCtrlTest::SetUp();
        // A position record names its level by number, so the test level is entered in the game's
        // list under its own number.
        GetGameLevels().SetAtGrow(m_level.GetLevelNumber(), &m_level);
        GetSession().m_bNetworkGame = 1;
        m_pHero->UseReplayMovement();
        // The mirror starts at the same place but gets no local controller, so it moves only by
        // what the turn stream or the test gives it.
        m_pMirror = Place<CHero>("Hero", 1000, 1000);
        m_pMirror->UseReplayMovement();
        // Synced again because the hero's movement was changed after the base fixture's sync.
        Control().SyncFromHero(*m_pHero, 1);
    }
    void TearDown() override
    {
        GetSession().m_bNetworkGame = 0;
        // Empties the list before the base fixture takes the level down, so the list keeps no
        // pointer to it.
        GetGameLevels().SetSize(0);
        LocalHeroCtrlTest::TearDown();
    }
    // Both copies hold the hero at the place.
    void ExpectCopiesAt(const CSPoint3D& at, const char* szWhen) const
    {
        // Compares the level, x and y but not the height. The level is measured against the local
        // hero's own, so that check is really about the mirror.
        for (const CHero* pHero : {m_pHero, m_pMirror}) {
            EXPECT_EQ(pHero->GetLevel(), m_pHero->GetLevel()) << szWhen;
            EXPECT_EQ(pHero->GetPosition().x, at.x) << szWhen;
            EXPECT_EQ(pHero->GetPosition().y, at.y) << szWhen;
        }
    }

    CHero* m_pMirror = nullptr;
};

TEST_F(LocalHeroAheadTest, TheHeroWalksAheadAndEveryCopyTakesItsPositionCommandInTheSameTurn)
{
    CTurnStream stream;
    // Conditions for the loop below: the controller runs ahead of the turns, the hero moves by
    // CUnitHero, and its speed is not zero. Without speed the controller could not change place
    // each tick.
    ASSERT_TRUE(Control().IsAhead());
    ASSERT_EQ(m_pHero->GetMoveCtrl()->GetClassId(), CUnitHero::CLASS_ID);
    ASSERT_GT(m_pHero->GetMoveCtrl()->GetSpeed(), 0);
    EXPECT_EQ(Prepare(14, 1, 64), 1);
    // Each tick has two halves. Update() moves only the controller, so both heroes must still
    // stand at the old place; Turn() then brings both to where the controller went. Sixteen ticks
    // also give the heading time to reach 64, which is checked after the loop.
    for (int nTick = 1; nTick <= 16; ++nTick) {
        const CSPoint3D before = m_pHero->GetPosition();
        EXPECT_EQ(Control().Update(), 1) << nTick;
        // Taken by value, because it is compared again after the turn has run.
        const CSPoint3D ahead = Control().Physics().position;
        EXPECT_TRUE(ahead.x != before.x || ahead.y != before.y) << "the controller walked, tick " << nTick;
        ExpectCopiesAt(before, "before the turn");
        EXPECT_EQ(stream.m_arrRecords.back().position.y, ahead.y);
        stream.Turn({m_pHero, m_pMirror});
        ExpectCopiesAt(ahead, "after the turn");
    }
    EXPECT_EQ(Control().Physics().anDir[0], 64) << "turned towards the walking direction on the way";
    int8_t nLean = 0, nPitch = 0;
    m_pHero->GetLean(nLean, nPitch);
    EXPECT_GT(nLean, 0) << "leaning into the turn";
    // The same variables are used again, so a 0 here has to come from the mirror and cannot be
    // left over from the hero's lean, which was above 0.
    m_pMirror->GetLean(nLean, nPitch);
    EXPECT_EQ(nLean, 0) << "the lean is no copy's but this one's";
    EXPECT_EQ(m_pHero->GetYaw(), m_pMirror->GetYaw());
    EXPECT_EQ(stream.m_arrRecords.back().nLimit, GetNetworkLayer().GetTurnLength());

    EXPECT_EQ(Prepare(15, 2, 0), 1);
    EXPECT_EQ(Control().Update(), 0) << "standing still sends nothing";
}

TEST_F(LocalHeroAheadTest, AfterATeleportOnEveryCopyTheCommandsMadeBeforeItAreDroppedAndTheWalkGoesOnFromThere)
{
    CTurnStream stream;
    // Heading 0 leads along +y, so later only y may grow.
    Prepare(14, 1, 0);
    // Leaves a command in the stream that was made at the old place. Delivered after the teleport,
    // it must not pull the heroes back.
    Control().Update();
    // The campaign's teleport runs in the turn on every copy, before the command made earlier arrives.
    for (CHero* pHero : {m_pHero, m_pMirror})
        pHero->TeleportTo(nullptr, {1500, 1500, GROUND}, 0);
    EXPECT_EQ(Control().Physics().position.x, 1500) << "the controller follows the teleport at once";
    stream.Turn({m_pHero, m_pMirror});
    ExpectCopiesAt({1500, 1500, GROUND}, "the earlier command is dropped");

    // No new order is prepared: the walk from before the teleport still holds, so this tick goes
    // on from (1500, 1500) with x unchanged.
    EXPECT_EQ(Control().Update(), 1);
    const CSPoint3D ahead = Control().Physics().position;
    EXPECT_EQ(ahead.x, 1500);
    EXPECT_GT(ahead.y, 1500);
    stream.Turn({m_pHero, m_pMirror});
    ExpectCopiesAt(ahead, "walking on from the new place");
}

// A side step or a lunge shifts the hero by its animation in its turn: on the local hero's copy the
// controller makes the shift at its next tick and its position command brings it to every copy; the
// other copies' shifts move nothing by themselves.
TEST_F(LocalHeroAheadTest, AShiftOfTheHerosOwnAnimationIsMadeAtTheNextTickAndReachesEveryCopy)
{
    // The steps follow the shift on its way: it is counted in the hero's turn, made by the
    // controller's Update(), sent as a position, and brought to both heroes by Turn().
    CTurnStream stream;
    // Facing 0 looks along +y: ten frames carry the hero 100 units, 10 a frame.
    for (CHero* pHero : {m_pHero, m_pMirror}) {
        pHero->InitAnimationShift(0, 100, true, 0, 10);
        EXPECT_EQ(pHero->ApplyAnimationShift(nullptr, 0), 1) << "the shift counts as made";
    }
    ExpectCopiesAt({1000, 1000, GROUND}, "the shift waits for the controller's tick");
    EXPECT_EQ(Control().Update(), 1) << "the shifted hero sends its place";
    EXPECT_EQ(Control().Physics().position.x, 1000);
    // One frame of the shift: 100 units over 10 frames is 10, so y goes from 1000 to 1010.
    EXPECT_EQ(Control().Physics().position.y, 1010);
    stream.Turn({m_pHero, m_pMirror});
    ExpectCopiesAt({1000, 1010, GROUND}, "after the turn");
    // ApplyAnimationShift() was not called again, so the controller has no further shift to make.
    EXPECT_EQ(Control().Update(), 0) << "the shift is made once";
}

TEST_F(LocalHeroAheadTest, ALevelMoveWaitsAsThePendingMoveAndEveryCopyEntersTheLevelInTheSameTurn)
{
    CTurnStream stream;
    CWorld other;
    ASSERT_TRUE(ReadLevel(CLevelFileBuilder(16, 16), other));
    // Both heroes first go to the second level, because the move being tested leads back to
    // m_level, the one level the fixture has entered in the level list.
    for (CHero* pHero : {m_pHero, m_pMirror})
        pHero->TeleportTo(&other, {1000, 1000, GROUND}, 0);
    const uint8_t anDir[3] = {64, 0, 0};
    // Within the controller's own level the place is taken at once and the call returns 1. For
    // another level it returns 0 and the place is held as the pending move.
    EXPECT_EQ(Control().SetPositionInLevel(anDir, {1000, 1200, GROUND}, &other), 1) << "its own level";
    EXPECT_EQ(Control().Physics().position.y, 1200);

    EXPECT_EQ(Control().SetPositionInLevel(anDir, {300, 700, GROUND}, &m_level), 0);
    EXPECT_EQ(Control().GetPendingLevel(), &m_level);
    EXPECT_EQ(Control().Physics().pLevel, &other) << "the controller waits for the hero";
    // Sends the pending move and clears it. The hero itself is still in the old level, as it
    // changes only when the turn delivers the command.
    EXPECT_EQ(Control().Update(), 1);
    EXPECT_EQ(Control().GetPendingLevel(), nullptr);
    EXPECT_EQ(stream.m_arrRecords.back().nLevel, m_level.GetLevelNumber());
    EXPECT_EQ(stream.m_arrRecords.back().position.x, 300);
    EXPECT_EQ(m_pHero->GetLevel(), &other);

    stream.Turn({m_pHero, m_pMirror});
    EXPECT_EQ(m_pHero->GetLevel(), &m_level);
    ExpectCopiesAt({300, 700, GROUND}, "in the new level");
    // Gives the hero a further turn before checking that its controller has come to the new level
    // too.
    m_pHero->UpdateTurn();
    EXPECT_EQ(Control().Physics().pLevel, &m_level) << "a new placement brings the controller along";
    EXPECT_EQ(Control().Physics().position.x, 300);
    // The second level is a local of this test, so the heroes are taken out of their level before
    // its data is unloaded.
    for (CHero* pHero : {m_pHero, m_pMirror})
        pHero->RemoveFromLevel(0);
    other.UnloadLevelData();
}

// Follows one turn from 0 to 120 and lists the difference left before each step. The fast part
// takes 15 a step down to 15. Then a quarter is taken, rounded down but at least 1: 15 to 12, 12
// to 9, 9 to 7, 7 to 6, then one at a time.
TEST(LocalHeroTurning, AWideTurnGoesFastThenAQuarterOfTheRestUntilItSnaps)
{
    SLocalHeroSteering steering;
    steering.nWanted = 120;
    uint8_t nHeading = 0;
    float fTurn = 0;
    std::vector<int> arrDifferences;
    // Seventeen steps are expected; the limit of 40 only keeps a turn that never arrives from
    // looping for ever.
    for (int i = 0; i < 40 && nHeading != steering.nWanted; ++i) {
        arrDifferences.push_back(steering.nWanted - nHeading);
        nHeading = TurnHeadingStep(nHeading, steering, fTurn, false, 0, false);
        EXPECT_EQ(steering.nLastOut, nHeading);
    }
    const std::vector<int> arrExpected = {120, 105, 90, 75, 60, 45, 30, 15, 12, 9, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(arrDifferences, arrExpected);
    // The fast turn is remembered between steps: here it still takes 15 at a difference of 30,
    // while a new turn of 40, in the next test, starts with a quarter, 10. It has to be off again
    // once the heading arrives.
    EXPECT_EQ(steering.bFastTurn, 0);
    EXPECT_EQ(fTurn, 0.0f) << "a snapped turn leans no more";
}

// Checks one step and its lean value. The lean is the signed difference held to 35, or to 7 for a
// slow turner, while the heading moves by a quarter either way. Headings wrap as bytes: from 250
// to 10 is +16, so the step is 4 and gives 254.
TEST(LocalHeroTurning, ATurnLeansByItsDifferenceBoundedAndAwayFromItsSide)
{
    struct SCase {
        uint8_t nHeading, nWanted;
        bool bSlow;
        uint8_t nNewHeading;
        float fTurn;
    } const aCases[] = {
        {0, 40, false, 10, 35.0f}, {40, 0, false, 30, -35.0f}, {0, 20, false, 5, 20.0f},
        {0, 20, true, 5, 7.0f},    {250, 10, false, 254, 16.0f}, {0, 0, false, 0, 3.0f},
    };
    for (const SCase& c : aCases) {
        SLocalHeroSteering steering;
        steering.nWanted = c.nWanted;
        // Starts at 3 to show that the last case, which has nothing to turn, leaves the value
        // alone.
        float fTurn = 3.0f;
        EXPECT_EQ(TurnHeadingStep(c.nHeading, steering, fTurn, c.bSlow, 0, false), c.nNewHeading)
            << int(c.nHeading) << " to " << int(c.nWanted);
        EXPECT_EQ(fTurn, c.fTurn) << int(c.nHeading) << " to " << int(c.nWanted);
    }
}

// The turn lean closes a twentieth of its gap each call: from 0 towards 35 gives 1.75, from -20
// towards -35 gives -20.75. The pitch lean loses 8 percent, 10 to 9.2. The bytes drop the fraction
// towards zero, so -20.75 becomes -20. A slow turner's stored leans still move, but its bytes are
// 0.
TEST(LocalHeroTurning, TheTurnLeanFollowsTheTurnAndThePitchLeanSettlesButASlowTurnerStaysUpright)
{
    struct SCase {
        float fTurnLean, fPitchLean, fTurn;
        bool bSlow;
        float fNewTurnLean, fNewPitchLean;
        int8_t nTurnByte, nPitchByte;
    } const aCases[] = {
        {0.0f, 0.0f, 35.0f, false, 1.75f, 0.0f, 1, 0},
        {20.0f, 10.0f, 0.0f, false, 19.0f, 9.2f, 19, 9},
        {-20.0f, 0.0f, -35.0f, false, -20.75f, 0.0f, -20, 0},
        {20.0f, 10.0f, 35.0f, true, 20.75f, 9.2f, 0, 0},
    };
    for (const SCase& c : aCases) {
        SLocalHeroSteering steering;
        steering.fTurnLean = c.fTurnLean;
        steering.fPitchLean = c.fPitchLean;
        // Starts at 99, which no case expects, so a byte left unwritten would show.
        int8_t nTurn = 99, nPitch = 99;
        LeanIntoTurn(steering, c.fTurn, c.bSlow, nTurn, nPitch);
        EXPECT_FLOAT_EQ(steering.fTurnLean, c.fNewTurnLean) << c.fTurnLean << " towards " << c.fTurn;
        EXPECT_FLOAT_EQ(steering.fPitchLean, c.fNewPitchLean) << c.fPitchLean;
        EXPECT_EQ(nTurn, c.nTurnByte) << c.fTurnLean << " towards " << c.fTurn;
        EXPECT_EQ(nPitch, c.nPitchByte) << c.fPitchLean;
    }
}

// Standing, the leans settle where the camera looks: sideways by the camera's heading against the
// wanted one (folded and bounded), forwards or back by its pitch (reversed from behind, bounded).
TEST(LocalHeroTurning, AStandingHeroLeansTowardsWhereTheCameraLooks)
{
    // Sideways is camera minus wanted as a signed byte. Beyond a quarter turn, 64, it is folded by
    // 128 and the pitch changes sign, and 35 bounds the result. So 100 against 0 gives -28, and 0
    // against 180 wraps to 76, folds to -52 and stops at -35. Pitch is measured from 64 and
    // bounded at 20: 30 gives -34, held to -20.
    struct SCase {
        uint8_t nCamera, nWanted, nPitch;
        int nTurnLean, nPitchLean;
    } const aCases[] = {
        {0, 0, 64, 0, 0},       // level and straight ahead: upright
        {20, 0, 74, 20, 10},    // a little to the side and down
        {0, 50, 30, -35, -20},  // far to the other side, steeply up: both bounded
        {0, 180, 74, -35, -10}, // from behind (through the wrap): folded, and the pitch reversed
        {100, 0, 64, -28, 0},   // more than a quarter turn folds back by half a turn
    };
    for (const SCase& c : aCases) {
        SLocalHeroSteering steering;
        steering.nWanted = c.nWanted;
        int8_t nTurn = 0, nPitch = 0;
        // Each call covers only part of the gap, so it is repeated until what remains is far below
        // the tolerance of 0.01.
        for (int i = 0; i < 400; ++i)
            LeanWhileStanding(steering, c.nCamera, c.nPitch, false, nTurn, nPitch);
        EXPECT_NEAR(steering.fTurnLean, float(c.nTurnLean), 0.01f) << int(c.nCamera) << " against " << int(c.nWanted);
        EXPECT_NEAR(steering.fPitchLean, float(c.nPitchLean), 0.01f) << int(c.nCamera) << " pitch " << int(c.nPitch);
        // A lean that stops just short of a whole number loses its fraction in the byte, hence the
        // tolerance of 1.
        EXPECT_NEAR(nTurn, c.nTurnLean, 1) << int(c.nCamera);
    }
    // A slow turner's leans settle upright whatever the camera does.
    SLocalHeroSteering steering;
    steering.fTurnLean = 20.0f;
    steering.fPitchLean = 10.0f;
    int8_t nTurn = 9, nPitch = 9;
    // One call only: the stored leans take a first step towards 0, 20 to 19 and 10 to 9.2, while
    // the bytes are 0 at once.
    LeanWhileStanding(steering, 30, 90, true, nTurn, nPitch);
    EXPECT_FLOAT_EQ(steering.fTurnLean, 19.0f);
    EXPECT_FLOAT_EQ(steering.fPitchLean, 9.2f);
    EXPECT_EQ(nTurn, 0);
    EXPECT_EQ(nPitch, 0);
}

TEST_F(LocalHeroCtrlTest, TheStoredControllerComesBackAndAnOlderArchiveForgetsItsCommandNumbers)
{
    // A controller of no hero: the record holds the hero only as a reference.
    CLocalHeroCtrl stored;
    SLocalHeroSteering& steering = stored.Steering();
    // The number fields get different values, so two of them loaded in the wrong order would show.
    steering.nWanted = 77;
    steering.bFastTurn = 1;
    steering.fTurnLean = -12.5f;
    steering.nSequence = 41;
    steering.nLastActionType = 50;
    steering.nLastAction = 39;
    steering.nWalkDir = 200;
    steering.nPendingTarget = PENDING_DIRECTION_HEADING;
    steering.nPendingValue = 9;
    steering.nSteerDivisor = 3;
    steering.nSteerDirOffset = 64;
    steering.nLastJump = 38;
    stored.Physics().anDir[1] = 5;
    stored.Physics().bJumping = 1;
    stored.Physics().position = {10, 20, 30};
    CArchiveBytes bytes;
    bytes.Write([&stored](CSArchive& archive) { stored.Store(archive); });

    // The same stored bytes are read under four versions. Under 29 and 6 the sequence, last action
    // and last jump come back; under 5 and the last one they are 0. The other fields checked below
    // must load alike under all four.
    struct SCase {
        uint32_t nVersion;
        int32_t nSequence, nLastAction, nLastJump;
    } const aCases[] = {
        {HeroArchiveVersion(29), 41, 39, 38},
        {HeroArchiveVersion(6), 41, 39, 38},
        {HeroArchiveVersion(5), 0, 0, 0},
        {0x20u << 24, 0, 0, 0},
    };
    for (const SCase& c : aCases) {
        CLocalHeroCtrl loaded;
        bytes.Read([&](CSArchive& archive) {
            archive.SetVersion(c.nVersion);
            loaded.Load(archive);
        });
        const SLocalHeroSteering& back = loaded.Steering();
        EXPECT_EQ(back.nSequence, c.nSequence) << std::hex << c.nVersion;
        EXPECT_EQ(back.nLastAction, c.nLastAction) << std::hex << c.nVersion;
        EXPECT_EQ(back.nLastJump, c.nLastJump) << std::hex << c.nVersion;
        EXPECT_EQ(back.nWanted, 77);
        EXPECT_EQ(back.bFastTurn, 1);
        EXPECT_EQ(back.fTurnLean, -12.5f);
        EXPECT_EQ(back.nLastActionType, 50);
        EXPECT_EQ(back.nWalkDir, 200);
        EXPECT_EQ(back.nPendingTarget, PENDING_DIRECTION_HEADING);
        EXPECT_EQ(back.nPendingValue, 9);
        EXPECT_EQ(back.nSteerDivisor, 3);
        EXPECT_EQ(back.nSteerDirOffset, 64);
        EXPECT_EQ(loaded.Physics().anDir[1], 5);
        EXPECT_EQ(loaded.Physics().bJumping, 1);
        EXPECT_EQ(loaded.Physics().position.z, 30);
        // The state flags are worked out from the loaded physics state: bJumping alone gives the
        // jump flag.
        EXPECT_EQ(loaded.GetStateFlags(), HERO_STATE_JUMP);
    }
}

// With a physics character on flat ground.
class LocalHeroPhysicsTest : public LocalHeroCtrlTest {
protected:
    void SetUp() override
    {
        // The base fixture makes the hero and controller before physics is running, so the
        // controller is synced once more when the world and the ground exist. A failed ASSERT here
        // keeps the test body from running.
        LocalHeroCtrlTest::SetUp();
        ASSERT_EQ(PhysicsInit(), 1);
        ASSERT_TRUE(GetMainPhysicsWorld()->CreateStaticBox("ground", {4000, 4000, 10, 0}, TranslationMatrix({0, 0, -5, 0})));
        Control().SyncFromHero(*m_pHero, 1);
        // A few standing turns settle the character on the ground.
        for (int i = 0; i < 4; ++i) {
            Control().SyncFromHero(*m_pHero, 0);
            Control().FinishTurn(*m_pHero);
        }
    }
    void TearDown() override
    {
        // Physics goes down before the level and the hero, the reverse of the order in SetUp().
        PhysicsShutdown();
        LocalHeroCtrlTest::TearDown();
    }
};

TEST_F(LocalHeroPhysicsTest, AJumpIsMadeHereAndNotSentAndRefusedWhileTheHeroIsBehindTheLastJump)
{
    CPhysicsCharacterHero& character = *CPhysicsCharacterManager::GetInstance().GetHero();
    // Makes 8 the number of the last jump; the cases below let the hero lag behind it and then
    // reach it.
    Prepare(COMMAND_HERO_REPLAY, 8, 0x08);
    EXPECT_EQ(Control().Steering().nLastJump, 8);
    HeroExecutedUpTo(7);
    // A refused jump and one made here both return 0, as neither is sent. The character's jumping
    // flag tells them apart.
    EXPECT_EQ(Prepare(16, 9, 0), 0);
    EXPECT_EQ(character.m_bJumping, 0) << "behind the last jump: no jump";
    EXPECT_EQ(Control().Steering().bJumpPending, 0);

    HeroExecutedUpTo(8);
    EXPECT_EQ(Prepare(16, 10, 0), 0) << "made here, not sent";
    EXPECT_EQ(character.m_bJumping, 1);
    EXPECT_EQ(Control().Steering().bJumpPending, 1);
    EXPECT_EQ(Control().Steering().bChanged, 1);
    EXPECT_TRUE(Control().GetStateFlags() & HERO_STATE_JUMP);

    EXPECT_EQ(Prepare(16, 11, 0), 0);
    // Changes the command kept by Prepare() and passes it in again. With this parameter set the
    // controller leaves the jump alone and lets it be sent, even though the character is already
    // jumping.
    m_pCommand->SetParam(COMMAND_PARAM_ARG3, 1);
    EXPECT_EQ(Control().PrepareCommand(*m_pCommand), 1) << "a jump with its own parameter goes as it is";
}

// In wait A the hero cannot jump until its wait animation is past the middle.
TEST_F(LocalHeroPhysicsTest, AJumpInWaitAWaitsForTheMiddleOfItsAnimation)
{
    CPhysicsCharacterHero& character = *CPhysicsCharacterManager::GetInstance().GetHero();
    m_pHero->StartWait(false);
    ASSERT_EQ(m_pHero->GetActionState(), ACTION_STATE_WAIT_A);
    ASSERT_FALSE(m_pHero->CanEndWait());
    EXPECT_EQ(Prepare(16, 1, 0), 0);
    EXPECT_EQ(character.m_bJumping, 0) << "early in the wait: no jump";
    // Steps the animation until the wait may end; the limit stops an animation that never gets
    // there, and the ASSERT after the loop reports it.
    for (int i = 0; i < 1000 && !m_pHero->CanEndWait(); ++i)
        m_pHero->StepAnimation();
    ASSERT_TRUE(m_pHero->CanEndWait()) << "the wait animation reaches its middle";
    EXPECT_EQ(Prepare(16, 2, 0), 0) << "made here, not sent";
    EXPECT_EQ(character.m_bJumping, 1);
}

// In a network game the character walks on from tick to tick ahead of the turns; the hero's turns, which
// follow its position commands, never put it back.
TEST_F(LocalHeroPhysicsTest, AheadOfTheTurnsTheCharacterWalksOnAndTheHerosTurnsFollowItsCommands)
{
    CTurnStream stream;
    // The network setup of LocalHeroAheadTest done by hand, as this fixture does not derive from
    // it. The lines at the end of the test undo it.
    GetGameLevels().SetAtGrow(m_level.GetLevelNumber(), &m_level);
    GetSession().m_bNetworkGame = 1;
    m_pHero->UseReplayMovement();
    Control().SyncFromHero(*m_pHero, 1);
    Prepare(14, 1, 0);
    int32_t nLastY = Control().Physics().position.y;
    for (int nTick = 1; nTick <= 12; ++nTick) {
        Control().Update();
        // A tick may leave the character where it is but must not put it back, so equal is
        // accepted here; the check after the loop makes sure that it advanced at all.
        EXPECT_GE(Control().Physics().position.y, nLastY) << "tick " << nTick;
        nLastY = Control().Physics().position.y;
        stream.Turn({m_pHero});
        EXPECT_EQ(m_pHero->GetPosition().y, nLastY) << "tick " << nTick;
    }
    EXPECT_GT(nLastY, 1000) << "the character walked north";
    EXPECT_EQ(Control().Physics().position.x, 1000);
    GetSession().m_bNetworkGame = 0;
    GetGameLevels().SetSize(0);
}

// Ahead of the turns the hero's own shift goes through its physics character, as its steps do.
TEST_F(LocalHeroPhysicsTest, AheadOfTheTurnsTheCharacterMakesTheHerosShift)
{
    CTurnStream stream;
    GetGameLevels().SetAtGrow(m_level.GetLevelNumber(), &m_level);
    GetSession().m_bNetworkGame = 1;
    m_pHero->UseReplayMovement();
    Control().SyncFromHero(*m_pHero, 1);
    m_pHero->InitAnimationShift(0, 200, true, 0, 10);
    for (int nTurn = 1; nTurn <= 5; ++nTurn) {
        // One round is one frame of the shift: the hero's turn counts it, Update() moves the
        // character, and Turn() brings the hero after it.
        ASSERT_EQ(m_pHero->ApplyAnimationShift(nullptr, 0), 1);
        Control().Update();
        stream.Turn({m_pHero});
    }
    // Five frames of 20 would reach 1100. The bound of 1050 leaves room for what the physics
    // character loses on the way.
    EXPECT_GT(m_pHero->GetPosition().y, 1050) << "five shifts of 20 carried the hero north";
    EXPECT_NEAR(m_pHero->GetPosition().x, 1000, 2);
    GetSession().m_bNetworkGame = 0;
    GetGameLevels().SetSize(0);
}

TEST_F(LocalHeroPhysicsTest, AHeroPutFarIntoAnotherLevelHasItsTerrainCollisionRebuiltAndTheControllerFollows)
{
    CTerrainSoupManager& soup = CTerrainSoupManager::GetInstance();
    // The neighbour's name serves as a marker: it survives as long as the collision is kept and is
    // gone once it has been dropped.
    soup.SetNeighbourLevel(0, "North");
    m_pHero->TeleportTo(nullptr, {1400, 1000, GROUND}, 64);
    EXPECT_EQ(soup.GetNeighbourLevel(0), "North") << "a move within the level keeps the collision";
    EXPECT_EQ(Control().Physics().position.x, 1400);
    EXPECT_EQ(Control().Physics().anDir[0], 64);
    EXPECT_EQ(Control().Steering().bChanged, 1);

    CWorld other;
    ASSERT_TRUE(ReadLevel(CLevelFileBuilder(16, 16), other));
    m_pHero->TeleportTo(&other, {1000, 1000, GROUND}, 0);
    EXPECT_EQ(soup.GetNeighbourLevel(0), "") << "another level: the collision is dropped";
    EXPECT_EQ(Control().Physics().pLevel, &other);
    EXPECT_EQ(Control().Physics().position.x, 1000);
    // Brings the hero back to the fixture's level before the local one is unloaded.
    m_pHero->TeleportTo(&m_level, {1000, 1000, GROUND}, 0);
    other.UnloadLevelData();
}

} // namespace
