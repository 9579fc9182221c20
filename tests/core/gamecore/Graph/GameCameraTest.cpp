#include "gamecore/Graph/GameCamera.h"

#include "3dengineex/Level/LevelManager.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Graph/CameraSettings.h"
#include "gamecore/Graph/CutsceneData.h"
#include "gamecore/Graph/CutsceneMesh.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Session/Session.h"
#include "PresentationTestHost.h"
#include "core/3dengineex/D3DInterface/NullInterfaceFixture.h"
#include "core/3dengineex/Level/TerrainTables.h"
#include "tools/lib/CameraTrackWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.2831855f;

class GameCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.m_nWidth = 64;
        m_host.m_nHeight = 32;
        CreateGameCamera(64, 32);
        m_pCamera = GetGameCamera();
    }
    void TearDown() override
    {
        DeleteGameCamera();
        CameraVars() = SGameCameraSettings();
    }

    CTestPresentationHost m_host;
    CGameCamera* m_pCamera = nullptr;
};

TEST_F(GameCameraTest, MapPlacementKeepsItsLimitsExceptDuringAHold)
{
    PlaceGameCamera(10, 10, 50, 1, 3, 1, 1);
    EXPECT_FLOAT_EQ(m_pCamera->m_fPitch, 2.5f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDistance, 30.0f);
    HoldCameraAt(10, 10, 50, 1, 3, 5);
    EXPECT_FLOAT_EQ(m_pCamera->m_fPitch, 3.0f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDistance, 50.0f);
    // The hold ends after its ticks with the pose it saved.
    for (int i = 0; i < 5; ++i)
        TickGameCamera();
    EXPECT_FLOAT_EQ(m_pCamera->m_fPitch, 2.5f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDistance, 30.0f);
    EXPECT_EQ(m_pCamera->m_nHoldTicks, 0);

    CameraVars().CameraLimitsOn = 0;
    PlaceGameCamera(-1, -1, 50, -1, 3, 1, 0);
    EXPECT_FLOAT_EQ(m_pCamera->m_fPitch, 3.0f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDistance, 50.0f);
}

TEST_F(GameCameraTest, YawIsWrappedAndANegativeOneKeepsTheCurrent)
{
    SetFollowCameraPose(5, 5, 8, 3, -0.1f, 1, 0);
    EXPECT_NEAR(m_pCamera->m_fYaw, TWO_PI - 0.1f, 1e-5f);
    EXPECT_EQ(m_pCamera->m_nYawStep, int((TWO_PI - 0.1f) * 40.7437f) & 255);
    PlaceGameCamera(5, 5, 3, 7, 1, 1, 0);
    EXPECT_NEAR(m_pCamera->m_fYaw, 7 - TWO_PI, 1e-5f);
    PlaceGameCamera(5, 5, 3, -0.1f, 1, 1, 0);
    EXPECT_NEAR(m_pCamera->m_fYaw, 7 - TWO_PI, 1e-5f);
}

TEST_F(GameCameraTest, FollowPoseLooksFromTheEyeAtTheFocus)
{
    struct Case {
        float fYaw, fPitch, fRoll;
        float fUpX, fUpY, fUpZ;  // expected up vector
    };
    // Without roll the up vector leans away from the view; a quarter roll lays it on the level side axis.
    const Case arrCases[] = {
        {0.0f, 1.4f, 0.0f, 0.0f, std::cos(1.4f), std::sin(1.4f)},
        {2.0f, 0.5f, 0.0f, std::cos(0.5f) * std::sin(2.0f), std::cos(0.5f) * std::cos(2.0f), std::sin(0.5f)},
        {1.0f, 1.0f, PI / 2, -std::cos(1.0f), std::sin(1.0f), 0.0f},
    };
    for (const Case& c : arrCases) {
        // The focus stands 4 squares above the host's ground (16 squares), clear of the eye's lift.
        SetFollowCameraPose(20, 10, 20, 1.5f, c.fYaw, c.fPitch, c.fRoll);
        // The unit vector from the eye (16 units lower in the camera's frame) to the focus.
        const float afToFocus[3] = {(m_pCamera->m_vFocus[0] - m_pCamera->m_vEye[0]) / 1.5f,
                                    (m_pCamera->m_vFocus[1] - m_pCamera->m_vEye[1]) / 1.5f,
                                    (m_pCamera->m_vFocus[2] - m_pCamera->m_vEye[2] - 16.0f) / 1.5f};
        const c_VECTOR& vDirection = m_pCamera->m_vDirection;
        EXPECT_NEAR(vDirection.x, afToFocus[0], 1e-4f) << c.fYaw;
        EXPECT_NEAR(vDirection.y, afToFocus[1], 1e-4f) << c.fYaw;
        EXPECT_NEAR(vDirection.z, afToFocus[2], 1e-4f) << c.fYaw;
        EXPECT_LT(vDirection.z, 0.0f) << "a follow camera above its focus looks down";
        EXPECT_NEAR(m_pCamera->m_vUp.x, c.fUpX, 1e-4f) << c.fYaw;
        EXPECT_NEAR(m_pCamera->m_vUp.y, c.fUpY, 1e-4f) << c.fYaw;
        EXPECT_NEAR(m_pCamera->m_vUp.z, c.fUpZ, 1e-4f) << c.fYaw;
    }
}

// Riding, the view leans into the mount's turn: a mount that turns right at a pace turns the view right
// of the yaw it is given, a little more each frame while the turn lasts; on foot, or standing, it is not.
TEST_F(GameCameraTest, AFollowCameraLeansIntoTheRiddenMountsTurn)
{
    const auto placeAfter = [this](uint32_t nMilliseconds) {
        m_host.m_nMilliseconds += nMilliseconds;
        SetFollowCameraPose(20, 10, 20, 1.5f, 1.0f, 1.0f, 0.0f);
        return m_pCamera->m_fYaw - 1.0f;
    };
    EXPECT_EQ(placeAfter(33), 0.0f) << "on foot";
    m_host.m_bRiding = true;
    m_host.m_fRideHeading = 1.0f * 128.0f / PI;
    m_host.m_nRideMoveState = 80;
    m_pCamera->m_bResetHeading = 1;
    EXPECT_EQ(placeAfter(33), 0.0f) << "the follow starts at the mount's heading";
    EXPECT_NEAR(placeAfter(33), 0.0f, 1e-6f) << "riding straight on";
    m_host.m_fRideHeading += 16.0f;
    const float fFirst = placeAfter(33);
    EXPECT_GT(fFirst, 0.0f) << "toward the turn";
    EXPECT_GT(placeAfter(33), fFirst) << "more while it lasts";
    m_host.m_nRideMoveState = 0;
    m_pCamera->m_bResetHeading = 1;
    placeAfter(33);
    m_host.m_fRideHeading += 16.0f;
    EXPECT_NEAR(placeAfter(33), 0.0f, 1e-6f) << "a mount that stands turns no view";
    m_host.m_bRiding = false;
}

TEST_F(GameCameraTest, FocusIsClampedIntoTheLevel)
{
    PlaceGameCamera(64, 40, 3, 0, 1, 1, 0);
    EXPECT_FLOAT_EQ(m_pCamera->m_vFocus[0], 63.99f);
    EXPECT_FLOAT_EQ(m_pCamera->m_vFocus[1], 31.99f);
    m_host.m_bLevel = false;
    PlaceGameCamera(3, 3, 3, 0, 1, 1, 0);
    EXPECT_FLOAT_EQ(m_pCamera->m_vFocus[0], -0.005f);
}

TEST_F(GameCameraTest, DistanceFollowsPitchBetweenTheLimits)
{
    CameraVars().CameraDistanceFollowsPitch = 1;
    PlaceGameCamera(5, 5, 1, 0, CameraVars().CameraMinPitch, 1, 0);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDistance, 30.0f);
    PlaceGameCamera(5, 5, 1, 0, CameraVars().CameraMaxPitch, 1, 0);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDistance, 0.0f);
}

TEST_F(GameCameraTest, FocusHeightRisesSmoothlyTowardHigherGround)
{
    // Ground 16 squares high (the focus offset 0.35 on top); the focus starts 0.31 below it.
    m_host.m_fGround = 16.0f * 256.0f;
    PlaceGameCamera(5, 5, 3, 0, 0.5f, 1, 1);
    m_pCamera->m_vFocus[2] -= 0.31f;
    const float fStart = m_pCamera->m_vFocus[2];
    const float arrRises[] = {0.07f, -0.014f, 0.0028f, 0.0f};
    float fExpected = fStart;
    for (float fRise : arrRises) {
        PlaceGameCamera(-1, -1, -1, -1, -1, 1, 0);
        fExpected += fRise;
        EXPECT_NEAR(m_pCamera->m_vFocus[2], fExpected, 1e-5f);
    }
}

TEST_F(GameCameraTest, GlidesReachTheirTargetInTheirTicksAndZeroTicksPlacesAtOnce)
{
    PlaceGameCamera(4, 4, 5, 0.5f, 1, 1, 0);
    StartCameraGlide(4, 8, 6, 9, 1.5f, 1.2f, 1);
    TickGameCamera();
    EXPECT_NEAR(m_pCamera->m_vFocus[0], 5.0f, 1e-4f);
    EXPECT_NEAR(m_pCamera->m_fPitch, 1.05f, 1e-4f);
    for (int i = 0; i < 3; ++i)
        TickGameCamera();
    EXPECT_EQ(m_pCamera->m_bGliding, 0);
    EXPECT_NEAR(m_pCamera->m_vFocus[0], 8.0f, 1e-4f);
    EXPECT_NEAR(m_pCamera->m_vFocus[1], 6.0f, 1e-4f);
    EXPECT_NEAR(m_pCamera->m_fDistance, 9.0f, 1e-4f);
    EXPECT_NEAR(m_pCamera->m_fYaw, 1.5f, 1e-4f);
    EXPECT_NEAR(m_pCamera->m_fViewPitch, 1.2f, 1e-4f);

    // A turn the short way back across 0.
    StartCameraGlide(2, -1, -1, -1, TWO_PI - 0.5f, -1, 0);
    TickGameCamera();
    TickGameCamera();
    EXPECT_NEAR(m_pCamera->m_fYaw, TWO_PI - 0.5f, 1e-4f);

    StartCameraGlide(0, 2, 3, 4, 0.25f, 1, 1);
    EXPECT_EQ(m_pCamera->m_bGliding, 0);
    EXPECT_FLOAT_EQ(m_pCamera->m_vFocus[0], 2.0f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDistance, 4.0f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fYaw, 0.25f);
}

TEST_F(GameCameraTest, FadesStepTheOverlayPerTick)
{
    const struct {
        bool bOut;
        float afAmounts[4];
    } CASES[] = {{true, {0.4375f, 0.625f, 0.8125f, 1.0f}}, {false, {0.8125f, 0.625f, 0.4375f, 0.0f}}};
    for (const auto& c : CASES) {
        if (c.bOut)
            StartScreenFadeOut(4, 255, 0, 0, 0);
        else
            StartScreenFadeIn(4, 0, 0, 0);
        for (float fAmount : c.afAmounts) {
            TickGameCamera();
            EXPECT_FLOAT_EQ(m_pCamera->m_post.m_fOverlayAmount, fAmount);
        }
        EXPECT_FALSE(m_pCamera->m_FadeOut.m_bActive || m_pCamera->m_FadeIn.m_bActive);
    }
    StartScreenFadeOut(0, 0, 0, 0, 0);
    EXPECT_TRUE(IsScreenFadedOut());
    StartScreenFadeIn(0, 0, 0, 0);
    EXPECT_FALSE(IsScreenFadedOut());
    EXPECT_FLOAT_EQ(m_pCamera->m_post.m_fOverlayAmount, 0.0f);
}

TEST_F(GameCameraTest, ShakeMovesOnlyTheEngineCameraAndNeverTheGameGenerator)
{
    PlaceGameCamera(5, 5, 3, 0, 1, 1, 0);
    const c_VECTOR vStill = m_pCamera->m_vPosition;
    GetCameraShakeRequest() = {2.0f, 10, 10, 0.0f};
    ApplyCameraShake();
    EXPECT_EQ(m_pCamera->m_vPosition.x, vStill.x);

    CrtSrand(7);
    const int nExpected = CrtRand();
    CrtSrand(7);
    GetCameraShakeRequest() = {2.0f, 10, 0, 0.0f};
    ApplyCameraShake();
    EXPECT_NE(m_pCamera->m_vPosition.x, vStill.x);
    EXPECT_EQ(CrtRand(), nExpected);
    // The next placement starts from the unshaken pose.
    PlaceGameCamera(-1, -1, -1, -1, -1, 1, 0);
    EXPECT_FLOAT_EQ(m_pCamera->m_vPosition.x, vStill.x);
    GetCameraShakeRequest() = SCameraShakeRequest();
}

TEST_F(GameCameraTest, PlaceCommandScansAllItsArguments)
{
    EXPECT_EQ(CmdCameraPlace("1.5,2.5,10,64,32"), 1);
    EXPECT_FLOAT_EQ(m_pCamera->m_vFocus[0], 1.5f);
    EXPECT_FLOAT_EQ(m_pCamera->m_vFocus[1], 2.5f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDistance, 10.0f);
    EXPECT_NEAR(m_pCamera->m_fYaw, PI / 2, 1e-5f);
    EXPECT_NEAR(m_pCamera->m_fPitch, PI / 4, 1e-5f);
    EXPECT_EQ(CmdCameraPlace("7,7,3"), 0);
    EXPECT_FLOAT_EQ(m_pCamera->m_vFocus[0], 1.5f);
    EXPECT_EQ(CmdCameraHoldGlide("1,1,1,1,1,1,1"), 0);
    EXPECT_EQ(CmdCameraDetach("1"), 1);
    EXPECT_EQ(m_pCamera->m_bDetached, 1);
}

TEST_F(GameCameraTest, SavedCameraComesBackInItsPose)
{
    PlaceGameCamera(6, 7, 4, 1.25f, 0.75f, 1, 1);
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSBuffer stream(&pData, &nSize, STREAM_WRITE);
        ASSERT_EQ(SaveGameCamera(stream), 1);
        stream.Close();
    }
    ResetGameCamera();
    PlaceGameCamera(1, 1, 2, 0, 1, 1, 1);
    {
        CSBuffer stream(&pData, &nSize, STREAM_READ, nSize);
        ASSERT_EQ(LoadGameCamera(stream), 1);
    }
    EXPECT_FLOAT_EQ(m_pCamera->m_vFocus[0], 6.0f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fDistance, 4.0f);
    EXPECT_FLOAT_EQ(m_pCamera->m_fYaw, 1.25f);
    // A block cut short changes nothing.
    {
        CSBuffer stream(&pData, &nSize, STREAM_READ, 12);
        EXPECT_EQ(LoadGameCamera(stream), 0);
    }
    EXPECT_FLOAT_EQ(m_pCamera->m_vFocus[0], 6.0f);
    ThreadFree(pData);
}

// The camera block of a game saved during a cut-scene, read after the game's end stopped the track (and
// the interface's state emptied the screen lines): a saved game's cut-scene is made again and ends at once,
// giving back the permanent line it took; a host's state sent to a joining peer keeps it until the next
// end of a game (or the device's release, before the engine frees its models' materials).
TEST_F(GameCameraTest, ACutsceneInTheCameraBlockComesBackWithItsModelsAndEndsWithTheGame)
{
    for (const int bHostState : {0, 1}) {
        SCOPED_TRACE(bHostState);
        m_host.SetScreenDisplayLine(2, u"Quest: find the knights", -1, {});
        BuildCutsceneFromTrack({MakeCutsceneEvent("Banner.vdf", 2, 40, 0), MakeCutsceneEvent("Lamp.vdf", 2, 40, 1),
                                MakeCutsceneEvent("translateCutsceneLine", 3, 30, 1),
                                MakeCutsceneEvent("daytime 64", 0, 0, 0)},
                               "Cutscenes");
        TickCutscene(5);
        uint8_t* pData = nullptr;
        int nSize = 0;
        {
            CSBuffer stream(&pData, &nSize, STREAM_WRITE);
            ASSERT_EQ(SaveGameCamera(stream), 1);
            stream.Close();
        }
        ResetPresentationState();
        m_host.SetScreenDisplayLine(2, CSStringW(), -1, {});
        GetSession().m_bReadingHostState = bHostState;
        {
            CSBuffer stream(&pData, &nSize, STREAM_READ, nSize);
            ASSERT_EQ(LoadGameCamera(stream), 1);
        }
        GetSession().m_bReadingHostState = 0;
        ThreadFree(pData);
        const std::vector<CCutsceneMesh>& arrMeshes = GetCutsceneMeshes();
        if (!bHostState) {
            EXPECT_TRUE(arrMeshes.empty());
            EXPECT_TRUE(m_host.m_astrLines[2] == u"Quest: find the knights");
            continue;
        }
        ASSERT_EQ(arrMeshes.size(), 2u);
        EXPECT_STREQ(arrMeshes[1].m_strModelPath.GetText(), "Cutscenes\\Lamp.vdf");
        EXPECT_EQ(arrMeshes[1].m_nParent, 0);
        EXPECT_TRUE(arrMeshes[0].m_pEntity && arrMeshes[1].m_pEntity);
        ASSERT_EQ(GetCutsceneSubtitles().size(), 1u);
        EXPECT_EQ(GetCutsceneSubtitles()[0].m_nEnd, 30);
        EXPECT_EQ(GetCutsceneDayTimes().size(), 1u);
        // The next tick goes on from the saved one.
        TickCutscene(6);
        EXPECT_TRUE(IsCutsceneMeshShown(arrMeshes[0]));
        ResetPresentationState();
        EXPECT_TRUE(GetCutsceneMeshes().empty());
        EXPECT_TRUE(m_host.m_astrLines[2] == u"Quest: find the knights");
    }
}

TEST(GameCameraLevel, TheGameCameraIsTheLevelCameraWhileBothExist)
{
    CreateLevelManager();
    CreateGameCamera(64, 32);
    EXPECT_EQ(GetLevelCamera(), GetGameCamera());
    DeleteGameCamera();
    EXPECT_EQ(GetLevelCamera(), nullptr);
    DestroyLevelManager();
}

// The camera over flat terrain on the null device (a 64 x 32 back buffer), looking straight down.
class CursorGroundPointTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        m_pCurrent = m_tables.Make();
        m_pNeighbour = m_tables.Make();
        m_pNeighbour->m_mWorld.m[3][0] = 160.0f; // east of the current level
        m_host.m_arrTerrains = {m_pCurrent.get(), m_pNeighbour.get()};
        m_host.m_nWidth = 4;
        m_host.m_nHeight = 4;
        CreateGameCamera(4, 4);
    }
    void TearDown() override
    {
        DeleteGameCamera();
        CameraVars() = SGameCameraSettings();
        CNullInterfaceTest::TearDown();
    }
    // The cursor in the middle of the screen, the camera 100 units above (x, y).
    void PointAt(float x, float y)
    {
        GetGameCamera()->SetOrientation({x, y, 100, 0}, {0, 0, -1, 0}, {0, 1, 0, 0});
        UpdateCursorGroundPoint(32, 16, 0);
    }

    STestLevelTables m_tables{4, 4, FlatAltitude};
    std::unique_ptr<c_LEVEL_TERRAIN> m_pCurrent, m_pNeighbour;
    CTestPresentationHost m_host;
};

TEST_F(CursorGroundPointTest, TheCursorFollowsTheGroundUnderThePointerIntoTheNeighbours)
{
    const struct {
        float x, y;
        int arrHit[3], arrPoint[3], nSquareX, nQuarterX;
    } arrCases[] = {
        // Engine units x 6.4 on the current level, its height 0.
        {50, 30, {320, 192, 0}, {320, 192, 0}, 1, 1},
        // On the neighbour: its height (ground 0 = 4096) kept, the point clamped into the current level.
        {200, 30, {1280, 192, 4096}, {1023, 192, 4096}, 3, 3},
        // No ground below: the last point stays.
        {500, 30, {1280, 192, 4096}, {1023, 192, 4096}, 3, 3},
    };
    for (const auto& c : arrCases) {
        PointAt(c.x, c.y);
        const CGameCamera& camera = *GetGameCamera();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(camera.m_vCursorHit[i], c.arrHit[i]) << c.x << " " << i;
            EXPECT_EQ(camera.m_vCursorPoint[i], c.arrPoint[i]) << c.x << " " << i;
        }
        EXPECT_EQ(camera.m_nCursorSquareX, c.nSquareX) << c.x;
        EXPECT_EQ(camera.m_nCursorQuarterX, c.nQuarterX) << c.x;
        EXPECT_EQ(camera.m_nCursorSquareY, 0) << c.x;
    }
}

} // namespace
