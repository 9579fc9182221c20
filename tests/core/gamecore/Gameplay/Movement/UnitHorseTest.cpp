// The mount's controller: steered riding (turn rates by pace, stops by direction, blocked ways), turning
// on the spot, its stored form, and a hero's mount in a network game moved only by its rider's records.
#include "gamecore/Gameplay/Movement/UnitHorse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../CommandPoolFull.h"
#include "../Units/CombatTestWorld.h"
#include "common/ArchiveBytes.h"
#include "core/gamecore/Gameplay/StoreableBytes.h"
#include "../Units/RidingRulesDouble.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/RidingRules.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"

namespace {

constexpr uint8_t EAST = 64;
// A saved game's archive version (of a kind that holds every riding field).
constexpr uint32_t SAVE_VERSION = 0x24015653;

} // namespace

class UnitHorseTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        // The riding rules come with the demo's base templates.
        ReadWorldWithDemoRules();
        SetMagicRules(&m_rules);
        m_pHorse = Place("Horse", 2000, 2000, EAST);
    }
    void TearDown() override
    {
        GetSession().m_bNetworkGame = 0;
        GetGameLevels().SetSize(0);
        SetMagicRules(nullptr);
        CCombatTestWorld::TearDown();
    }

    CUnitHorse& Ctrl() { return *static_cast<CUnitHorse*>(m_pHorse->GetMoveCtrl()); }
    // Steps the controller until it stops (at most nTurns); the turns it was still active.
    int RunUntilIdle(int nTurns)
    {
        int nTaken = 0;
        while (nTaken < nTurns && Ctrl().UpdateTurn() != 0)
            ++nTaken;
        return nTaken;
    }

    // A hero of a network game sitting on the horse, whose records alone move it.
    CHero* MountHeroForRecords()
    {
        GetGameLevels().SetAtGrow(m_level.GetLevelNumber(), &m_level);
        auto* pHero = Make<CHero>("Hero");
        EXPECT_NE(pHero, nullptr);
        const uint8_t anDir[3] = {EAST, 0, 0};
        pHero->PlaceInLevel(&m_level, {1900, 2000, 0}, anDir, 0, 0, 0);
        EXPECT_EQ(pHero->MountAtOnce(m_pHorse), 1);
        GetSession().m_bNetworkGame = 1;
        return pHero;
    }
    // The hero's steered riding record of frame nStamp at x (of another placement when nPlacementDelta).
    CRef<CCommand> MakeRecord(const CHero& hero, int32_t nStamp, int32_t x, int32_t nPlacementDelta = 0) const
    {
        SHeroReplay record;
        record.position = {x, 2000, m_pHorse->GetPosition().z};
        record.anDir[0] = EAST;
        record.nLevel = m_level.GetLevelNumber();
        record.nLimit = 4;
        record.nPlacement = hero.GetPlacementCount() + nPlacementDelta;
        record.nState = MOUNT_REPLAY_STEERED | (80 << 8) | 0x20;
        record.nStamp = nStamp;
        CRef<CCommand> pRecord(new CCommand(COMMAND_MOUNT_REPLAY));
        WriteHeroReplay(*pRecord, record);
        return pRecord;
    }

    CRidingRules m_rules;
    CUnit* m_pHorse = nullptr;
};

TEST_F(UnitHorseTest, AMountGetsTheHorseControllerAndRidesAlongItsHeading)
{
    ASSERT_EQ(m_pHorse->GetMoveCtrl()->GetClassId(), CUnitHorse::CLASS_ID);
    EXPECT_TRUE(IsClassIdOf(CUnitHorse::CLASS_ID, 0x101)) << "a ground controller too";
    Ctrl().Steer(EAST, 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Ctrl().UpdateTurn(), 1) << i;
    // At rest a horse walks (48 a turn), two thirds of it per riding step.
    EXPECT_EQ(m_pHorse->GetPosition().x, 2000 + 5 * 32);
    EXPECT_EQ(m_pHorse->GetPosition().y, 2000);
    EXPECT_TRUE(Ctrl().IsMoving());
}

// The turn rate falls from rule 40 at rest to rule 42 at a gallop (400 and 150 hundredths of a step in
// the demo rules); backwards it is rule 39.
TEST_F(UnitHorseTest, TheTurnRateFallsWithThePace)
{
    struct SCase {
        int8_t nSpeed;
        int bReverse;
        uint8_t nHeadingAfterTwo;
    };
    const SCase cases[] = {{0, 0, EAST + 8}, {100, 0, EAST + 3}, {50, 0, EAST + 5}, {0, 1, EAST - 3}};
    for (const SCase& c : cases) {
        Ctrl().Halt();
        m_pHorse->SetSpeedPercent(c.nSpeed);
        Ctrl().Steer(EAST, c.bReverse);
        Ctrl().SetSteerTurn(1);
        Ctrl().UpdateTurn();
        Ctrl().UpdateTurn();
        EXPECT_EQ(Ctrl().GetHeading(), c.nHeadingAfterTwo) << int(c.nSpeed) << " reverse " << c.bReverse;
    }
}

// The drawn facing runs ahead of the facing byte by the part of a step the turn has gathered (150
// hundredths a frame at a gallop: one step and a half), toward the turn input; not without an input nor
// with input read in the tick.
TEST_F(UnitHorseTest, TheDrawnFacingRunsAheadByTheGatheredPartOfAStep)
{
    m_pHorse->SetSpeedPercent(100);
    const struct {
        int nTurn;
        int bTickInput;
        float fExpected;
    } cases[] = {{1, 0, EAST + 1.5f}, {-1, 0, EAST - 1.5f}, {0, 0, EAST}, {1, 1, EAST + 1.0f}};
    const uint8_t anEast[3] = {EAST, 0, 0};
    for (const auto& c : cases) {
        Ctrl().Halt();
        m_pHorse->SetPosition(m_pHorse->GetPosition(), anEast);
        Ctrl().Steer(EAST, 0);
        Ctrl().SetSteerTurn(c.nTurn);
        Ctrl().UpdateTurn();
        GetSession().m_bTickInput = c.bTickInput;
        EXPECT_FLOAT_EQ(Ctrl().GetDrawDirection(), c.fExpected) << c.nTurn << " tick input " << c.bTickInput;
        GetSession().m_bTickInput = 0;
    }
}

// A steered ride goes on into the neighbour level, the rider with its mount.
TEST_F(UnitHorseTest, ARideCarriesMountAndRiderIntoTheNeighbourLevel)
{
    CLevelFileBuilder builder(16, 16, 2000);
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(builder.WriteContent(arrBytes));
    CWorld east;
    ASSERT_TRUE(ReadWholeLevel(arrBytes, &east));
    m_level.SetNeighbour(LEVEL_LINK_EAST, &east);
    east.SetNeighbour(LEVEL_LINK_WEST, &m_level);
    const int32_t nEdge = m_level.GetWidth() * 256;
    m_pHorse->SetPosition({nEdge - 100, 2000, m_pHorse->GetPosition().z}, m_pHorse->GetDirection());
    CUnit* pRider = Place("Knight", nEdge - 100, 2100, EAST);
    ASSERT_EQ(pRider->MountAtOnce(m_pHorse), 1);
    Ctrl().Steer(EAST, 0);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(Ctrl().UpdateTurn(), 1) << i;
    EXPECT_EQ(m_pHorse->GetLevel(), &east);
    EXPECT_EQ(pRider->GetLevel(), &east);
    EXPECT_EQ(m_pHorse->GetPosition().x, 6 * 32 - 100);
    EXPECT_EQ(pRider->GetPosition().x, m_pHorse->GetPosition().x);
    EXPECT_TRUE(Ctrl().IsSteered());
    for (CUnitBase* pUnit : {static_cast<CUnitBase*>(pRider), static_cast<CUnitBase*>(m_pHorse)}) {
        CRef<CStoreable> hold;
        hold.Share(pUnit);
        pUnit->RemoveFromLevel(0);
    }
    m_level.SetNeighbour(LEVEL_LINK_EAST, nullptr);
    east.UnloadLevelData();
}

// Riding forwards a stop runs out over ten turns (no stopping animation), slowing; riding backwards it
// halts at once.
TEST_F(UnitHorseTest, AStopRunsOutForwardsAndHaltsAtOnceBackwards)
{
    Ctrl().Steer(EAST, 0);
    Ctrl().UpdateTurn();
    Ctrl().Stop();
    EXPECT_TRUE(Ctrl().IsStopping());
    std::vector<int32_t> arrSteps;
    int32_t x = m_pHorse->GetPosition().x;
    while (Ctrl().UpdateTurn() != 0) {
        arrSteps.push_back(m_pHorse->GetPosition().x - x);
        x = m_pHorse->GetPosition().x;
    }
    EXPECT_EQ(static_cast<int>(arrSteps.size()), 9) << "the tenth turn ends the stop";
    EXPECT_TRUE(std::is_sorted(arrSteps.rbegin(), arrSteps.rend())) << "each step no longer than the last";
    EXPECT_FALSE(Ctrl().IsSteered());

    Ctrl().Steer(EAST, 1);
    Ctrl().Stop();
    EXPECT_FALSE(Ctrl().IsSteered());
    EXPECT_EQ(Ctrl().UpdateTurn(), 0);
}

// A way blocked at once in the first ride frame starts a search for a way out; later it halts the mount.
TEST_F(UnitHorseTest, AWayBlockedAtOnceStartsASearchOnlyInTheFirstFrame)
{
    Place("Knight", 2040, 2000, 0);
    Ctrl().Steer(EAST, 0);
    EXPECT_EQ(Ctrl().UpdateTurn(), 1);
    EXPECT_NE(Ctrl().GetAvoidance(), 0);
    EXPECT_FALSE(Ctrl().IsMoving()) << "it turns, not travels";
    EXPECT_EQ(m_pHorse->GetPosition().x, 2000);

    Ctrl().Halt();
    m_pHorse->SetPosition({1000, 1000, m_pHorse->GetPosition().z}, m_pHorse->GetDirection());
    Ctrl().Steer(EAST, 0);
    ASSERT_EQ(Ctrl().UpdateTurn(), 1);
    const CSPoint3D& at = m_pHorse->GetPosition();
    Place("Knight", at.x + 40, at.y, 0);
    EXPECT_EQ(Ctrl().UpdateTurn(), 0);
    EXPECT_FALSE(Ctrl().IsSteered());
}

// Turning on the spot starts slowly and speeds up; a new target on the same side keeps the pace, one on
// the other side starts slowly again.
TEST_F(UnitHorseTest, ATurnOnTheSpotStartsSlowlyAndReachesItsTarget)
{
    const auto turned = [&](uint8_t nFrom) { return static_cast<uint8_t>(m_pHorse->GetYaw() - nFrom); };
    Ctrl().TurnTo(EAST + 64);
    std::vector<int> arrSteps;
    uint8_t nYaw = m_pHorse->GetYaw();
    while (Ctrl().UpdateTurn() != 0) {
        arrSteps.push_back(turned(nYaw));
        nYaw = m_pHorse->GetYaw();
    }
    EXPECT_EQ(m_pHorse->GetYaw(), EAST + 64);
    ASSERT_GE(arrSteps.size(), 3u);
    EXPECT_LT(arrSteps.front(), *std::max_element(arrSteps.begin(), arrSteps.end())) << "the rate rises";

    Ctrl().TurnTo(EAST + 96);
    Ctrl().UpdateTurn();
    Ctrl().UpdateTurn();
    const uint8_t nBefore = m_pHorse->GetYaw();
    Ctrl().TurnTo(EAST + 120);
    Ctrl().UpdateTurn();
    const int nSameSide = turned(nBefore);
    Ctrl().TurnTo(EAST);
    const uint8_t nBack = m_pHorse->GetYaw();
    Ctrl().UpdateTurn();
    EXPECT_LT(static_cast<uint8_t>(nBack - m_pHorse->GetYaw()), nSameSide) << "the other side starts slowly";
}

TEST_F(UnitHorseTest, TheRidingStateSurvivesTheStoredForm)
{
    Ctrl().Steer(EAST, 0);
    Ctrl().SetSteerTurn(-1);
    Ctrl().UpdateTurn();
    Ctrl().SetFrameCounter(999);
    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.WriteObjectRef(&Ctrl());
    });
    CSObject* pObject = nullptr;
    bytes.Read([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.ReadObjectRef(pObject, CUnitHorse::CLASS_ID);
        EXPECT_TRUE(archive.IsOk());
    });
    auto* pCopy = dynamic_cast<CUnitHorse*>(pObject);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_TRUE(pCopy->IsSteered());
    EXPECT_EQ(pCopy->GetHeading(), Ctrl().GetHeading());
    EXPECT_EQ(pCopy->GetSteerTurnDirection(), -1);
    EXPECT_EQ(pCopy->GetFrameCounter(), 999);
    EXPECT_EQ(pCopy->GetRandomValue(), Ctrl().GetRandomValue());
    CUnitBase* pOwner = pCopy->GetOwner();
    ASSERT_NE(pOwner, nullptr);
    pOwner->SetMoveCtrl(nullptr);
    ReleaseReadLevel(*pOwner);
    pCopy->Release();
    pOwner->Release();
}

// In a network game a hero's mount does not ride by itself: its rider's records move it, and records of
// another placement are dropped.
TEST_F(UnitHorseTest, AHerosMountInANetworkGameMovesOnlyByItsRecords)
{
    CHero* pHero = MountHeroForRecords();
    ASSERT_NE(pHero, nullptr);
    Ctrl().Steer(EAST, 0);
    EXPECT_EQ(Ctrl().UpdateTurn(), 1);
    EXPECT_EQ(m_pHorse->GetPosition().x, 2000) << "no riding of its own";

    const auto send = [&](int32_t nStamp, int32_t x, int32_t nPlacementDelta) {
        pHero->IssueCommand(MakeRecord(*pHero, nStamp, x, nPlacementDelta).Get(), 0, 0, 0);
    };
    send(1, 2100, 0);
    Ctrl().ApplyReplay();
    EXPECT_EQ(m_pHorse->GetPosition().x, 2100);
    EXPECT_EQ(m_pHorse->GetSpeedPercent(), 80);
    EXPECT_EQ(m_pHorse->GetGaitFlags(), 0x20);
    EXPECT_EQ(pHero->GetPosition().x, 2100) << "the rider stays on";

    send(3, 2300, 0);
    Ctrl().ApplyReplay();
    EXPECT_EQ(m_pHorse->GetPosition().x, 2200) << "the gap is filled by a made-up record";
    EXPECT_EQ(Ctrl().GetQueuedStamps(), std::vector<int32_t>{3});

    send(4, 2900, -1);
    Ctrl().ApplyReplay();
    Ctrl().ApplyReplay();
    EXPECT_EQ(m_pHorse->GetPosition().x, 2300) << "another placement's record is dropped";

    GetSession().m_bNetworkGame = 0;
    send(5, 3000, 0);
    Ctrl().ApplyReplay();
    EXPECT_EQ(m_pHorse->GetPosition().x, 2300) << "outside a network game the mount rides by itself";
}

// The records that fill a gap and the rider's pace orders need commands: while the pool is full they are
// left out and the records that came are still applied.
TEST_F(UnitHorseTest, WithTheCommandPoolFullRecordsApplyWithoutMadeUpOnes)
{
    CHero* pHero = MountHeroForRecords();
    ASSERT_NE(pHero, nullptr);
    pHero->IssueCommand(MakeRecord(*pHero, 1, 2100).Get(), 0, 0, 0);
    Ctrl().ApplyReplay();
    ASSERT_EQ(m_pHorse->GetPosition().x, 2100);
    CRef<CCommand> third = MakeRecord(*pHero, 3, 2300), fifth = MakeRecord(*pHero, 5, 2500);
    CCommandPoolFull full;
    pHero->IssueCommand(third.Get(), 0, 0, 0);
    pHero->IssueCommand(fifth.Get(), 0, 0, 0);
    Ctrl().ApplyReplay();
    EXPECT_TRUE(full.Refused());
    EXPECT_EQ(m_pHorse->GetPosition().x, 2300) << "no made-up record before the third";
    EXPECT_EQ(Ctrl().GetQueuedStamps(), std::vector<int32_t>{5}) << "nor between the third and the fifth";
    Ctrl().ApplyReplay();
    EXPECT_EQ(m_pHorse->GetPosition().x, 2500);
}

TEST_F(UnitHorseTest, TheMadeUpRecordTakesTheRidingFlagsOfTheNearerRecord)
{
    const SHeroReplay older{0, {1000, 1000, 0}, {0, 0, 0}, 0, 4, 1, MOUNT_REPLAY_STEERED | 0x08, 10};
    const SHeroReplay newer{0, {1400, 1000, 0}, {0, 0, 0}, 0, 4, 1, MOUNT_REPLAY_REVERSE | 0x0520, 14};
    EXPECT_EQ(InterpolateMountReplay(newer, older, 1, 4).nState, MOUNT_REPLAY_STEERED | 0x0520);
    EXPECT_EQ(InterpolateMountReplay(newer, older, 3, 4).nState, MOUNT_REPLAY_REVERSE | 0x0520);
}

// Attaching the controller draws one value of the shared generator and keeps all of it.
TEST_F(UnitHorseTest, TheOwnerDrawsOneSharedValue)
{
    const int32_t nSeed = s_nGameRandomSeed;
    const int nExpected = DrawGameRandom();
    const int32_t nAfterOne = s_nGameRandomSeed;
    s_nGameRandomSeed = nSeed;
    CRef<CUnitHorse> pCtrl(new CUnitHorse);
    pCtrl->SetOwner(m_pHorse);
    EXPECT_EQ(pCtrl->GetRandomValue(), nExpected);
    EXPECT_EQ(s_nGameRandomSeed, nAfterOne);
}

// A mount with a jump animation: the demo's horse with a twelve-frame jump.
class MountJumpTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        AddDemoTemplates(writer);
        const int nGroup = AddDemoWorldTemplates(writer);
        const uint32_t nTable = writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize());
        CParTemplateBuilder table = writer.AddTemplate(nGroup, "JumpAnimations");
        table.Int(0);
        for (int nAnim = 0; nAnim < ANIM_MOUNT_JUMP; ++nAnim)
            table.EmptyArray(PARAM_INT_ARRAY);
        table.IntArray({-2, 0, 12});
        AddObjectTemplate(writer, nGroup, "JumpingHorse", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_UNIT_MOVE_FLAGS, int32_t(UNIT_PARAMS_MOUNT)}, {PARAMS_WORD_UNIT_WALK_SPEED, 48},
                           {PARAMS_WORD_UNIT_RUN_SPEED, 96}, {PARAMS_WORD_UNIT_TURN_RATE, 12},
                           {PARAMS_WORD_UNIT_FLAGS, int32_t(UNIT_PARAMS_MOUNT)},
                           {UNIT_WORD_ANIMATION_PARAMS, int32_t(nTable)}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        ReadTestLevel();
    }
};

// At a gallop a mount that can jump clears a low obstacle close ahead and lands beyond it on the
// ground; one without a jump animation never leaves it.
TEST_F(MountJumpTest, AGallopingMountJumpsALowObstacleInItsWay)
{
    struct SCase {
        const char* szMount;
        bool bJumps;
    };
    const SCase cases[] = {{"JumpingHorse", true}, {"Horse", false}};
    int32_t y = 1000;
    for (const SCase& c : cases) {
        CUnit* pMount = Place(c.szMount, 1600, y, EAST);
        Place("Knight", 1800, y, EAST);
        pMount->SetGaitFlags(GAIT_GALLOP);
        pMount->SetSpeedPercent(100);
        pMount->UpdateMoveSpeed();
        auto& ctrl = *static_cast<CUnitHorse*>(pMount->GetMoveCtrl());
        ctrl.Steer(EAST, 0);
        bool bJumped = false;
        for (int i = 0; i < 40 && ctrl.UpdateTurn(); ++i) {
            bJumped |= ctrl.IsJumping() != 0;
        }
        EXPECT_EQ(bJumped, c.bJumps) << c.szMount;
        if (c.bJumps) {
            EXPECT_GT(pMount->GetPosition().x, 1800) << "landed beyond the knight";
        }
        EXPECT_EQ(ctrl.IsJumping(), 0) << "landed";
        y += 1000;
    }
}
