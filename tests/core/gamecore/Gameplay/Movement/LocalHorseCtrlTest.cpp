// The local riding controller: steering orders change the ride at once, each frame that changes
// anything issues one mount movement record through the player-order path, and its presentation
// randomness leaves the game's shared generator alone.
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "../CommandPoolFull.h"
#include "../Units/CombatTestWorld.h"
#include "../Units/RidingRulesDouble.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/GroundFit.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "tools/lib/MeshParamsWriter.h"
#include "gamecore/Gameplay/Movement/ReplayQueue.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Units/MagicRules.h"

namespace {

constexpr uint8_t EAST = 64;

// Keeps what the controller issues.
class CRecordingOrderPath : public IPlayerOrderPath {
public:
    void IssuePlayerCommand(CCommand* pCommand, int bForce) override
    {
        m_arrIssued.push_back(ReadHeroReplay(*pCommand));
        m_arrTypes.push_back(pCommand->GetType());
        m_arrForced.push_back(bForce);
    }
    std::vector<SHeroReplay> m_arrIssued;
    std::vector<int32_t> m_arrTypes;
    std::vector<int> m_arrForced;
};

CRef<CCommand> Order(int32_t nType, int32_t nValue = 0)
{
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    pCommand->SetValue(nValue);
    return pCommand;
}

} // namespace

class LocalHorseCtrlTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        ReadWorldWithDemoRules();
        Start("Horse", 2000, 2000);
    }
    // The controller steers a mount of the named params placed at (x, y) facing east.
    void Start(const char* szMount, int32_t x, int32_t y)
    {
        SetMagicRules(&m_rules);
        m_pBefore = SetPlayerOrderPath(&m_path);
        m_pHorse = Place(szMount, x, y, EAST);
        m_ctrl.Attach(m_pHorse);
    }
    void TearDown() override
    {
        SetPlayerOrderPath(m_pBefore);
        SetMagicRules(nullptr);
        CCombatTestWorld::TearDown();
    }
    void Apply(int32_t nType, int32_t nValue = 0) { EXPECT_EQ(m_ctrl.ApplyCommand(Order(nType, nValue).Get()), 1); }
    // Runs frames until the controller neither rides nor turns (at most nFrames); the frames run.
    int RunUntilIdle(int nFrames)
    {
        int nRun = 0;
        while (nRun < nFrames && (m_ctrl.IsRiding() || m_ctrl.IsStandingTurn())) {
            m_ctrl.Update();
            ++nRun;
        }
        return nRun;
    }

    CRidingRules m_rules;
    CRecordingOrderPath m_path;
    IPlayerOrderPath* m_pBefore = nullptr;
    CUnit* m_pHorse = nullptr;
    CLocalHorseCtrl m_ctrl;
};

TEST_F(LocalHorseCtrlTest, AnIdleFrameSendsNothingAndARidingFrameSendsOneRecord)
{
    EXPECT_EQ(m_ctrl.Update(), 0);
    EXPECT_TRUE(m_path.m_arrIssued.empty()) << "nothing changed";
    Apply(17, 100);
    ASSERT_TRUE(m_ctrl.IsRiding());
    ASSERT_EQ(m_ctrl.Update(), 1);
    ASSERT_EQ(m_ctrl.Update(), 1);
    ASSERT_EQ(m_path.m_arrIssued.size(), 2u);
    EXPECT_EQ(m_path.m_arrTypes[0], COMMAND_MOUNT_REPLAY);
    EXPECT_EQ(m_path.m_arrForced[0], 1) << "goes out even while ordinary orders wait";
    const SHeroReplay& first = m_path.m_arrIssued[0];
    EXPECT_GT(first.position.x, 2000) << "rode east";
    EXPECT_EQ(first.position.y, 2000);
    EXPECT_EQ(first.anDir[0], EAST);
    EXPECT_EQ(first.nStamp, 0);
    EXPECT_EQ(m_path.m_arrIssued[1].nStamp, 1);
    EXPECT_TRUE(first.nState & 0x10000) << "riding";
    EXPECT_TRUE(first.nState & 0x10000000) << "the state changed with the first frame";
    EXPECT_EQ(first.nState & 0xFF00, 2 << 8) << "the pace rises by 2 a frame";
    EXPECT_EQ(first.nLevel, m_level.GetLevelNumber());
    EXPECT_EQ(m_ctrl.GetPosition().x, m_path.m_arrIssued[1].position.x) << "the prediction is the record";
    EXPECT_EQ(m_pHorse->GetPosition().x, 2000) << "the mount itself moves by the record's turn";
}

// A frame whose record finds the command pool full sends nothing; its number is spent all the same, so the
// receiver sees the gap and fills it.
TEST_F(LocalHorseCtrlTest, AFrameWhileTheCommandPoolIsFullSendsNoRecordAndTheRideGoesOn)
{
    Apply(17, 100);
    {
        CCommandPoolFull full;
        ASSERT_EQ(m_ctrl.Update(), 1);
        EXPECT_TRUE(full.Refused());
    }
    EXPECT_TRUE(m_path.m_arrIssued.empty());
    ASSERT_EQ(m_ctrl.Update(), 1);
    ASSERT_EQ(m_path.m_arrIssued.size(), 1u);
    EXPECT_EQ(m_path.m_arrIssued[0].nStamp, 1);
    EXPECT_GT(m_path.m_arrIssued[0].position.x, 2000) << "rode on";
}

// Orders at the edges of a ride: a pace order during a stop, stops forwards and backwards, quarter
// turns on the spot and after a stop.
TEST_F(LocalHorseCtrlTest, StopsAndTurnsFollowTheOrders)
{
    // A pace order while a stop runs changes the throttle only.
    Apply(17, 100);
    m_ctrl.Update();
    Apply(22);
    ASSERT_TRUE(m_ctrl.IsStopping());
    EXPECT_EQ(m_ctrl.GetStopLength(), 10) << "no stopping animation: ten frames";
    Apply(17, 60);
    EXPECT_EQ(m_ctrl.GetThrottle(), 60);
    EXPECT_TRUE(m_ctrl.IsStopping());
    EXPECT_EQ(RunUntilIdle(50), 10);
    EXPECT_FALSE(m_ctrl.IsRiding());

    // Riding backwards a stop ends the ride at once.
    Apply(21);
    ASSERT_TRUE(m_ctrl.IsRiding());
    EXPECT_TRUE(m_ctrl.IsReverse());
    Apply(22);
    EXPECT_FALSE(m_ctrl.IsRiding());

    // Standing, a left order turns a quarter on the spot.
    Apply(24, 100);
    EXPECT_TRUE(m_ctrl.IsStandingTurn());
    EXPECT_EQ(m_ctrl.GetStandTarget(), EAST - 64);
    RunUntilIdle(100);
    EXPECT_EQ(m_ctrl.GetDirection(), EAST - 64);

    // A right order during a stop with a value turns a quarter once the stop is over.
    Apply(17, 100);
    m_ctrl.Update();
    Apply(23);
    Apply(25, 100);
    EXPECT_EQ(m_ctrl.GetTurnRequest(), 1);
    while (m_ctrl.IsRiding())
        m_ctrl.Update();
    EXPECT_TRUE(m_ctrl.IsStandingTurn());
    EXPECT_EQ(m_ctrl.GetStandTarget(), EAST);
    EXPECT_EQ(m_ctrl.ApplyCommand(nullptr), 1) << "a null order is let through";
}

TEST_F(LocalHorseCtrlTest, AnOrderThatMakesTheRiderActStopsTheMount)
{
    for (int32_t nType : {29, 44, 63, 99}) {
        Apply(17, 100);
        m_ctrl.Update();
        Apply(nType);
        EXPECT_TRUE(m_ctrl.IsStopping()) << nType;
        RunUntilIdle(50);
    }
    Apply(17, 100);
    m_ctrl.Update();
    Apply(6);
    EXPECT_FALSE(m_ctrl.IsStopping()) << "a move order leaves the ride alone";
}

TEST_F(LocalHorseCtrlTest, TheFrameCounterWrapsAndTheSharedGeneratorIsUntouched)
{
    s_nGameRandomSeed = 4321;
    CLocalHorseCtrl other;
    other.Attach(m_pHorse);
    Apply(17, 100);
    m_ctrl.SetFrameCounter(1000000);
    m_ctrl.Update();
    EXPECT_EQ(m_ctrl.GetFrameCounter(), 0);
    for (int i = 0; i < 40; ++i)
        m_ctrl.Update();
    EXPECT_EQ(s_nGameRandomSeed, 4321);
    s_nGameRandomSeed = 0;
}

// A ride into a unit standing in the way: the mount slows and stops short of it or swerves; it never
// ends up inside it.
TEST_F(LocalHorseCtrlTest, AUnitInTheWayIsNotRiddenThrough)
{
    CUnit* pBlocker = Place("Knight", 2600, 2000, EAST);
    Apply(17, 100);
    for (int i = 0; i < 60 && m_ctrl.IsRiding(); ++i)
        m_ctrl.Update();
    const CSPoint3D& at = m_ctrl.GetPosition();
    const int32_t dx = at.x - pBlocker->GetPosition().x, dy = at.y - pBlocker->GetPosition().y;
    EXPECT_GE(int64_t{dx} * dx + int64_t{dy} * dy,
              int64_t{m_pHorse->GetRadius() + pBlocker->GetRadius()} * (m_pHorse->GetRadius() + pBlocker->GetRadius()) / 2);
}

// A mount whose params fit it to the ground tilts with the ground it rides onto: east of x = 2048 the
// ground rises 8 units per 64.
class LocalHorseCtrlOnRampTest : public LocalHorseCtrlTest {
protected:
    void SetUp() override
    {
        // The demo's knight shape gives the mount its ground box.
        AddDemoMeshParams(GetMeshParamsStore());
        CParFileWriter writer;
        AddDemoTemplates(writer);
        const int nGroup = AddDemoWorldTemplates(writer);
        AddObjectTemplate(writer, nGroup, "FittedHorse", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_UNIT_MOVE_FLAGS, static_cast<int32_t>(UNIT_PARAMS_MOUNT)},
                           {PARAMS_WORD_UNIT_FLAGS, static_cast<int32_t>(UNIT_PARAMS_MOUNT)},
                           {PARAMS_WORD_PLACEMENT_FLAGS, static_cast<int32_t>(GROUND_FIT_PITCH | GROUND_FIT_ROLL)},
                           {PARAMS_WORD_MAX_HIT_POINTS, 150}, {PARAMS_WORD_UNIT_WALK_SPEED, 48},
                           {PARAMS_WORD_UNIT_RUN_SPEED, 96}, {PARAMS_WORD_UNIT_SLOW_SPEED, 24},
                           {PARAMS_WORD_UNIT_TURN_RATE, 12}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        CLevelFileBuilder builder(16, 16, 2000);
        auto& altitudes = builder.Terrain().arrAltitudes;
        for (int sy = 0; sy < 64; ++sy)
            for (int sx = 32; sx < 64; ++sx)
                altitudes.At(sx, sy) = static_cast<uint16_t>(2000 + 8 * (sx - 32));
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        ASSERT_TRUE(ReadWholeLevel(arrBytes, &m_level));
        Start("FittedHorse", 1700, 2000);
    }
    void TearDown() override
    {
        LocalHorseCtrlTest::TearDown();
        FreeMeshParams();
    }
};

TEST_F(LocalHorseCtrlOnRampTest, EachRidingStepTakesTheTiltsOfTheGroundUnderTheMount)
{
    Apply(17, 100);
    m_ctrl.Update();
    EXPECT_EQ(m_ctrl.GetTiltA(), 0) << "flat ground";
    while (m_ctrl.IsRiding() && m_ctrl.GetPosition().x < 2400)
        m_ctrl.Update();
    ASSERT_GE(m_ctrl.GetPosition().x, 2400) << "rode up the ramp";
    EXPECT_NE(m_ctrl.GetTiltA(), 0) << "pitched on the ramp";
    EXPECT_EQ(m_ctrl.GetTiltB(), 0) << "no roll riding straight up";
    EXPECT_GT(m_ctrl.GetPosition().z, 2000) << "on the risen ground";
    ASSERT_FALSE(m_path.m_arrIssued.empty());
    EXPECT_EQ(m_path.m_arrIssued.back().anDir[1], m_ctrl.GetTiltA()) << "the record carries the tilt";
}
