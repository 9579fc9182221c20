// The replay controller of a peer's hero: records sorted, gaps filled within the sender's limit (and
// never beyond ours), catching up, placement counts, and two players replaying each other's hero.
#include "gamecore/Gameplay/Movement/UnitHero.h"

#include <gtest/gtest.h>

#include <vector>

#include "../LoadedLevelTest.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"

namespace {

// Hands every record of the local hero to the peer's hero as the network would.
class CLoopbackPath final : public IPlayerOrderPath {
public:
    void IssuePlayerCommand(CCommand* pCommand, int) override
    {
        CRef<CCommand> pCopy(new CCommand(COMMAND_HERO_REPLAY));
        for (int i = 0; i < COMMAND_PARAM_COUNT; ++i)
            pCopy->SetParam(i, pCommand->GetParam(i));
        m_pPeer->IssueCommand(pCopy.Get(), 0, 0, 0);
    }
    CHero* m_pPeer = nullptr;
};

} // namespace

class UnitHeroTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        GetGameLevels().SetAtGrow(m_level.GetLevelNumber(), &m_level);
        m_pHero = Place<CHero>("Hero", 1000, 1000);
        m_pHero->UseReplayMovement();
    }
    void TearDown() override
    {
        SetPlayerOrderPath(nullptr);
        GetGameLevels().SetSize(0);
        CLoadedLevelTest::TearDown();
    }

    CUnitHero& Ctrl() { return *static_cast<CUnitHero*>(m_pHero->GetMoveCtrl()); }

    // A record of the hero at (x, 1000) under the stamp.
    void Send(int32_t nStamp, int32_t x, int32_t nLimit, int32_t nLevel = 0, int32_t nPlacementDelta = 0,
              int32_t nState = 0)
    {
        SHeroReplay replay;
        replay.nState = nState;
        replay.position = {x, 1000, GROUND};
        replay.nLevel = nLevel;
        replay.nLimit = nLimit;
        replay.nPlacement = m_pHero->GetPlacementCount() + nPlacementDelta;
        replay.nStamp = nStamp;
        CRef<CCommand> pRecord(new CCommand(COMMAND_HERO_REPLAY));
        WriteHeroReplay(*pRecord, replay);
        m_pHero->IssueCommand(pRecord.Get(), 0, 0, 0);
    }

    CHero* m_pHero = nullptr;
};

// The first record is applied; the queue then keeps what the sender's limit allows.
TEST_F(UnitHeroTest, GapsAreFilledWithinTheSendersLimit)
{
    struct SCase {
        int32_t nLimit;
        std::vector<int32_t> arrLeft;
    };
    const SCase cases[] = {{2, {13, 14}}, {4, {11, 12, 13, 14}}, {0, {}}};
    for (const SCase& c : cases) {
        Ctrl().ResetRoute(0);
        Send(14, 1400, c.nLimit);
        Send(10, 1000, c.nLimit);
        Ctrl().ApplyReplay();
        EXPECT_EQ(Ctrl().GetQueuedStamps(), c.arrLeft) << c.nLimit;
        EXPECT_EQ(Ctrl().GetLastStamp(), 14);
    }
    // The made-up record halfway between lies halfway.
    const SHeroReplay older{0, {1000, 1000, 0}, {250, 0, 0}, 0, 4, 1, 0x1, 10};
    const SHeroReplay newer{0, {1400, 1200, 0}, {6, 0, 0}, 0, 4, 1, 0x2, 14};
    const SHeroReplay made = InterpolateReplay(newer, older, 2, 4);
    EXPECT_EQ(made.position.x, 1200);
    EXPECT_EQ(made.position.y, 1100);
    EXPECT_EQ(made.anDir[0], 0) << "the short way round";
    EXPECT_EQ(made.nState, 0x1) << "the older bits up to half the gap";
    EXPECT_EQ(InterpolateReplay(newer, older, 3, 4).nState, 0x2);
}

TEST_F(UnitHeroTest, RecordsOfOtherLevelsOrPlacementsAreNotInterpolated)
{
    Send(10, 1000, 4);
    Send(14, 1400, 4, 1);
    Ctrl().ApplyReplay();
    EXPECT_EQ(Ctrl().GetQueuedStamps(), std::vector<int32_t>{14}) << "nothing made up across levels";
    Ctrl().ApplyReplay();
    EXPECT_EQ(m_pHero->GetPosition().x, 1000) << "a level that does not exist moves nothing";

    Send(20, 2000, 4, 0, -1);
    EXPECT_EQ(Ctrl().GetIncomingCount(), 0) << "an older placement is dropped";
    EXPECT_EQ(Ctrl().GetLastStamp(), 0);
}

// A peer's record decides how many records are made up: a limit beyond ours is refused, and so is a
// flood beyond the waiting list's size.
TEST_F(UnitHeroTest, AHostileRecordCannotFloodTheQueue)
{
    Send(1, 1000, REPLAY_MAX_INTERPOLATION);
    Ctrl().ApplyReplay();
    Send(60000, 1500, 0xFFFF);
    EXPECT_EQ(Ctrl().GetIncomingCount(), 0);
    Send(60000, 1500, REPLAY_MAX_INTERPOLATION);
    Ctrl().ApplyReplay();
    EXPECT_LE(static_cast<int>(Ctrl().GetQueuedStamps().size()), REPLAY_MAX_INTERPOLATION);
    for (int i = 0; i < 2 * REPLAY_MAX_INCOMING; ++i)
        Send(60001 + i, 1500, 1);
    EXPECT_EQ(Ctrl().GetIncomingCount(), REPLAY_MAX_INCOMING);
}

TEST_F(UnitHeroTest, WithLimitZeroEveryWaitingRecordIsAppliedInOneTurn)
{
    for (int32_t nStamp = 1; nStamp <= 5; ++nStamp)
        Send(nStamp, 1000 + 10 * nStamp, 0);
    const int nApplied = Ctrl().GetAppliedCount();
    Ctrl().ApplyReplay();
    EXPECT_EQ(Ctrl().GetAppliedCount() - nApplied, 5);
    EXPECT_EQ(m_pHero->GetPosition().x, 1050);
}

// One player's hero walks; its controller records every turn it moved and the other player's copy follows.
TEST_F(UnitHeroTest, APeerReplaysTheRecordedMovement)
{
    auto* pWalker = Place<CHero>("Hero", 1000, 1000);
    pWalker->SetLocalHeroCtrl(new CLocalHeroCtrl);
    CLoopbackPath path;
    path.m_pPeer = m_pHero;
    SetPlayerOrderPath(&path);
    for (int nTurn = 1; nTurn <= 20; ++nTurn) {
        const uint8_t anDir[3] = {static_cast<uint8_t>(nTurn * 3), 0, 0};
        pWalker->SetPosition({1000 + 20 * nTurn, 1000 + 5 * nTurn, GROUND}, anDir);
        pWalker->UpdateTurn();
        pWalker->GetLocalHeroCtrl()->Update();
        m_pHero->UpdateTurn();
        EXPECT_EQ(m_pHero->GetPosition().x, pWalker->GetPosition().x) << nTurn;
        EXPECT_EQ(m_pHero->GetPosition().y, pWalker->GetPosition().y) << nTurn;
        EXPECT_EQ(m_pHero->GetYaw(), pWalker->GetYaw()) << nTurn;
    }
    EXPECT_EQ(pWalker->GetLocalHeroCtrl()->GetRecordedCount(), 20);
}

// A hero whose hit points come with a peer's records is healed by those records only.
TEST_F(UnitHeroTest, AReplayedHeroIsNotHealedHere)
{
    m_pHero->SetHitPoints(10);
    m_pHero->Heal(5);
    EXPECT_EQ(m_pHero->GetHitPoints(), 15);
    Send(1, 1000, 0, 0, 0, REPLAY_FLAG_12);
    m_pHero->UpdateTurn();
    ASSERT_EQ(Ctrl().GetReplayFlag12(), 1);
    m_pHero->Heal(5);
    EXPECT_EQ(m_pHero->GetHitPoints(), 15);
    m_pHero->Heal(-5);
    EXPECT_EQ(m_pHero->GetHitPoints(), 10) << "harm still lands";
}

// While the hero rides, its records still reach its own controller (their damage bits with them), not
// the mount's, which only takes mount records.
TEST_F(UnitHeroTest, ARidingHerosRecordsStayWithTheHero)
{
    auto* pHorse = Place<CUnitBase>("Horse", 1000, 1000);
    m_pHero->SetMount(pHorse);
    pHorse->SetRider(m_pHero);
    Send(10, 1000, 4);
    EXPECT_EQ(Ctrl().GetIncomingCount(), 1);
    m_pHero->SetMount(nullptr);
    pHorse->SetRider(nullptr);
}

// A jump marks the replay state; a rider getting on or off starts the steering and state afresh.
TEST_F(UnitHeroTest, AJumpMarksTheStateUntilTheSteeringIsReset)
{
    EXPECT_EQ(Ctrl().IsJumping(), 0);
    Ctrl().StartJump();
    EXPECT_EQ(Ctrl().IsJumping(), 1);
    Ctrl().Steer(32, 0);
    Ctrl().UpdateTurn();
    ASSERT_TRUE(Ctrl().IsSteered());
    Ctrl().ResetSteering();
    EXPECT_EQ(Ctrl().IsJumping(), 0);
    EXPECT_FALSE(Ctrl().IsSteered());
}

// Replay state bit 2 gives the replayed hero its replay rest animations on foot; riding keeps the saddle's.
TEST_F(UnitHeroTest, ReplayBitTwoPicksTheHerosReplayRestAnimations)
{
    const int nPlain = m_pHero->GetStateAnimation();
    Send(1, 1000, 0, 0, 0, 1 << 2);
    Ctrl().ApplyReplay();
    ASSERT_TRUE(Ctrl().GetReplayBit2());
    EXPECT_EQ(m_pHero->GetStateAnimation(), 211);
    auto* pHorse = Place<CUnit>("Horse", 1500, 1000);
    m_pHero->SetMount(pHorse);
    EXPECT_EQ(m_pHero->GetStateAnimation(), m_pHero->CUnit::GetStateAnimation()) << "in the saddle";
    m_pHero->SetMount(nullptr);
    Send(2, 1000, 0);
    Ctrl().ApplyReplay();
    EXPECT_EQ(m_pHero->GetStateAnimation(), nPlain);
}

// The record's state bits answer the queries: bit 3 holds the second wait, bit 7 swims, so the hero's
// walk is the swim.
TEST_F(UnitHeroTest, TheRecordsStateBitsAnswerTheWaitAndSwimQueries)
{
    EXPECT_EQ(Ctrl().GetReplayBit3(), 0);
    EXPECT_EQ(Ctrl().IsSpecialMove(), 0);
    Send(1, 1000, 0, 0, 0, (1 << REPLAY_BIT_WAITING) | (1 << REPLAY_BIT_SWIMMING));
    m_pHero->UpdateTurn();
    EXPECT_EQ(Ctrl().GetReplayBit3(), 1);
    EXPECT_EQ(Ctrl().IsSpecialMove(), 1);
    EXPECT_EQ(Ctrl().IsJumping(), 0);
    EXPECT_EQ(m_pHero->GetRunAnimation(), 216) << "the swim";
}

// A peer's hero that takes off and lands again keeps replaying its records; its animation shifts are its
// own machine's to make.
TEST_F(UnitHeroTest, RebuildingTheControllerKeepsTheReplaysAndShiftsMoveNothing)
{
    // The hero is the second player's in a network game.
    struct CPeerHero final : public IGamePlayers {
        int GetSlotCount() const override { return 2; }
        CStoreable* GetHero(int nSlot) const override { return nSlot == 1 ? m_pHero : nullptr; }
        CStoreable* m_pHero = nullptr;
    } players;
    players.m_pHero = m_pHero;
    SetGamePlayers(&players);
    GetSession().m_bNetworkGame = 1;
    for (int nMode : {1, 0}) {
        CreateLocomotionController(*m_pHero, nMode);
        ASSERT_NE(m_pHero->GetMoveCtrl(), nullptr);
        EXPECT_EQ(m_pHero->GetMoveCtrl()->GetClassId() == CUnitHero::CLASS_ID, nMode == 0) << nMode;
    }
    SetGamePlayers(nullptr);
    GetSession().m_bNetworkGame = 0;
    const CSPoint3D before = m_pHero->GetPosition();
    EXPECT_EQ(Ctrl().ShiftBy(64, 0, nullptr, 0), 1);
    EXPECT_EQ(m_pHero->GetPosition().x, before.x);

    // A hero that moves itself walks with the ground controller.
    auto* pWalker = Place<CHero>("Hero", 1500, 1000);
    CreateLocomotionController(*pWalker, 0);
    EXPECT_NE(pWalker->GetMoveCtrl()->GetClassId(), CUnitHero::CLASS_ID);
}
