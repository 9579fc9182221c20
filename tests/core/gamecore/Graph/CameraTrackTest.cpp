/*
 * Exercises camera tracks on two levels. The first tests call GetCameraTrackValue on keys built in
 * memory and check what two neighbouring keys give at a certain tick. The others use a fixture
 * that writes small track files, mounts their folder, creates the game camera and then plays,
 * ticks, seeks and stops tracks by file name. The camera, the cut-scene player and the session are
 * global state reached through free functions, so teardown has to reset them between tests.
 * PlayCameraTrack answers the track's cut-scene flag, so a plain track and a refused one both give
 * 0.
 */
#include "gamecore/Graph/CameraTrack.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "common/ErrorCapture.h"
#include "core/3dengineex/D3DInterface/TextureFixture.h"
#include "platform/gfx/NullGfxDevice.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Graph/CutsceneData.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/Session.h"
#include "PresentationTestHost.h"
#include "tools/lib/CameraTrackWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float PI = 3.14159265f;

// Two keys at ticks 0 and 10: positions x = tick along the first stretch, effect values 0 -> 10.
std::vector<CInterpCamera> TwoKeys()
{
    // The first key holds ten positions, x = 0 to 9, one for each tick. The second key's single
    // position at 100 lies far off that line, which tells stepping from blending: at tick 4
    // stepping gives x = 4, while blending towards 100 would give 40.
    std::vector<CInterpCamera> arrKeys = {MakeCameraTrackKey(0, 10, {0, 0, 0, 1}, {9, 0, 0, 1}, {}, {}),
                                          MakeCameraTrackKey(10, 1, {100, 0, 0, 1}, {100, 0, 0, 1}, {}, {})};
    arrKeys[1].m_fEffectLevel = 10.0f;
    arrKeys[1].m_afOverlay[3] = 1.0f;
    arrKeys[0].m_strEffectTexture2 = "A";
    arrKeys[1].m_strEffectTexture2 = "B";
    return arrKeys;
}

TEST(CameraTrackBlend, KeysBlendLinearlyAndPositionsComeTickByTick)
{
    const std::vector<CInterpCamera> arrKeys = TwoKeys();
    uint32_t nRandom = 1;
    CInterpCamera out;
    // The level at tick 4 is 0 + 10 x 4/10 = 4, while the texture name cannot be mixed and stays
    // the earlier key's until tick 10. Ticks outside the keys clamp to the nearest key and answer
    // -1; tick 10 itself still counts as inside and answers 0.
    const struct {
        float t;
        int nResult;
        float fLevel, fX;
        const char* szTexture;
    } CASES[] = {
        {4, 0, 4.0f, 4.0f, "A"}, {10, 0, 10.0f, 100.0f, "B"}, {20, -1, 10.0f, 100.0f, "B"}, {-1, -1, 0.0f, 0.0f, "A"},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(GetCameraTrackValue(arrKeys, c.t, out, nRandom), c.nResult) << c.t;
        EXPECT_FLOAT_EQ(out.m_fEffectLevel, c.fLevel) << c.t;
        EXPECT_FLOAT_EQ(out.m_arrPosition.m_arrItems[0].x, c.fX) << c.t;
        EXPECT_STREQ(out.m_strEffectTexture2.GetText(), c.szTexture) << c.t;
    }
    // One key: every tick shows it.
    EXPECT_EQ(GetCameraTrackValue({arrKeys[1]}, 3, out, nRandom), -1);
    EXPECT_FLOAT_EQ(out.m_fEffectLevel, 10.0f);
}

TEST(CameraTrackBlend, HoldAfterJumpsAtTheNextKey)
{
    std::vector<CInterpCamera> arrKeys = TwoKeys();
    // A held key freezes its positions as well as its effect values: at tick 9 x is still 0, not
    // the 9 that the key's own list would give.
    arrKeys[0].m_bHoldAfter = 1;
    uint32_t nRandom = 1;
    CInterpCamera out;
    GetCameraTrackValue(arrKeys, 9, out, nRandom);
    EXPECT_FLOAT_EQ(out.m_fEffectLevel, 0.0f);
    EXPECT_FLOAT_EQ(out.m_arrPosition.m_arrItems[0].x, 0.0f);
    GetCameraTrackValue(arrKeys, 10, out, nRandom);
    EXPECT_FLOAT_EQ(out.m_fEffectLevel, 10.0f);
    EXPECT_FLOAT_EQ(out.m_arrPosition.m_arrItems[0].x, 100.0f);
}

TEST(CameraTrackBlend, OnlyTheEarlierKeyInModeThreeFadesOut)
{
    std::vector<CInterpCamera> arrKeys = TwoKeys();
    arrKeys[0].m_nEffectMode = 3;
    arrKeys[0].m_fMode3B = 2.0f;
    arrKeys[0].m_fMode3C = 4.0f;
    arrKeys[0].m_strEffectTexture1 = "Mask";
    arrKeys[1].m_nEffectMode = 1;
    uint32_t nRandom = 1;
    CInterpCamera out;
    // At tick 2.5 of 10 a share of 1 - 0.25 = 0.75 is left. It scales both parameters, 2 x 0.75 =
    // 1.5 and 4 x 0.75 = 3, while the mode and the texture stay the earlier key's although the
    // later key has mode 1.
    GetCameraTrackValue(arrKeys, 2.5f, out, nRandom);
    EXPECT_EQ(out.m_nEffectMode, 3u);
    EXPECT_FLOAT_EQ(out.m_fMode3Weight, 0.75f);
    EXPECT_FLOAT_EQ(out.m_fMode3B, 1.5f);
    EXPECT_FLOAT_EQ(out.m_fMode3C, 3.0f);
    EXPECT_STREQ(out.m_strEffectTexture1.GetText(), "Mask");
}

TEST(CameraTrackBlend, PauseBitsAndJitterFollowTheirKeys)
{
    std::vector<CInterpCamera> arrKeys = {MakeCameraTrackKey(0, 16, {}, {}, {}, {}),
                                          MakeCameraTrackKey(16, 1, {}, {}, {}, {})};
    // One byte serves all sixteen ticks: bits 0 and 2 are set and the pattern starts over after
    // eight, so ticks 8 and 10 are frozen like 0 and 2.
    arrKeys[0].m_arrPauseBits.m_arrItems = {0x05};
    uint32_t nRandom = 1;
    CInterpCamera out;
    for (int t = 0; t < 16; ++t) {
        GetCameraTrackValue(arrKeys, float(t), out, nRandom);
        const bool bFrozen = t == 0 || t == 2 || t == 8 || t == 10;
        EXPECT_EQ(out.m_arrPauseBits.m_arrItems[0], bFrozen ? 1 : 0) << t;
        // Both keys' positions are zero, so exact equality shows that keys with their default
        // shake values add no jitter.
        EXPECT_EQ(out.m_arrPosition.m_arrItems[0].x, 0.0f) << t;
    }
    // With a chance of 1 each tick shakes; a lower chance would make the check below depend on the
    // random state.
    arrKeys[0].m_fShakeChance = 1.0f;
    arrKeys[0].m_fShakeAmount = 1.0f;
    for (int t = 0; t < 4; ++t) {
        GetCameraTrackValue(arrKeys, float(t), out, nRandom);
        EXPECT_NE(out.m_arrPosition.m_arrItems[0].x, 0.0f) << t;
    }
}

class CameraTrackPlayTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        WriteTrack("Plain.trk", Track(20, 0, {}));
        WriteTrack("Scene.trk", Track(100, 1,
                                      {MakeCutsceneEvent("translateHello", 3, 6, 1), MakeCutsceneEvent("daytime 40", 2, 0, 0)}));
        WriteHostFile("data/CameraTracks/Broken.trk", "\x10\0\0\0");
        SCameraTrackFile endless = Track(20, 0, {});
        // The keys still describe 20 ticks. Only the length field is raised, to 4294967280, the
        // number that the refusal has to quote.
        endless.m_nTrackLength = 0xFFFFFFF0u;
        WriteTrack("Endless.trk", endless);
        Mount(Vfs("data"));
        CreateGameCamera(64, 32);
        // The camera must come back to these values once a cut-scene lets go of it: focus x 3,
        // distance 5 and yaw 1.
        PlaceGameCamera(3, 4, 5, 1, 1, 1, 1);
    }
    void TearDown() override
    {
        // A test may end with a track or a cut-scene still running, as the one for unreadable
        // files does, so these are cleared before the base class tears down.
        DeleteGameCamera();
        ClearCutscene();
        GetSession() = SSession();
        CVfsTest::TearDown();
    }
    // Builds a straight flight from x = 10 to x = 20. The first key has one position for each
    // tick, so they lie 10 / (nLength - 1) apart, which is 10/99 for 100 ticks; a second key at
    // tick nLength holds the end point.
    static SCameraTrackFile Track(uint32_t nLength, uint32_t nFlag, std::vector<CCutsceneMeshData> arrEvents)
    {
        SCameraTrackFile track;
        track.m_nTrackLength = nLength;
        track.m_nCutsceneFlag = nFlag;
        track.m_vOrigin = {10, 10, 0, 1};
        track.m_keys.m_arrItems = {MakeCameraTrackKey(0, int(nLength), {10, 10, 0, 1}, {20, 10, 0, 1}, {}, {}),
                                   MakeCameraTrackKey(float(nLength), 1, {20, 10, 0, 1}, {20, 10, 0, 1}, {}, {})};
        track.m_events.m_arrItems = std::move(arrEvents);
        return track;
    }
    void WriteTrack(const char* szName, const SCameraTrackFile& track)
    {
        std::vector<uint8_t> arrBytes;
        // A failed ASSERT returns from this helper only, so the rest of SetUp still runs, without
        // the file, although the test is marked as failed.
        ASSERT_TRUE(WriteCameraTrackContent(track, arrBytes));
        WriteHostFile(std::string("data/CameraTracks/") + szName, std::string(arrBytes.begin(), arrBytes.end()));
    }

    CTestPresentationHost m_host;
};

TEST_F(CameraTrackPlayTest, CutsceneTrackEndsAfterItsTicksAndGivesTheCameraBack)
{
    EXPECT_EQ(GetCameraTrackLength("Scene.trk"), 100u);
    ASSERT_EQ(PlayCameraTrack("Scene.trk", 0, nullptr), 1u);
    CGameCamera& camera = *GetGameCamera();
    EXPECT_EQ(camera.m_bDetached, 1);
    EXPECT_EQ(GetSession().m_bCutscene, 1);
    // The first call shows tick 0. After 99 calls the camera therefore stands at tick 98, and the
    // 100th call ends the track.
    for (int i = 0; i < 99; ++i)
        TickGameCamera();
    EXPECT_EQ(camera.m_bTrackPlaying, 1);
    // The engine camera stands where the track's tick 98 puts it (engine units).
    EXPECT_NEAR(camera.m_vPosition.x, 10.0f + 98.0f * 10.0f / 99.0f, 1e-3f);
    TickGameCamera();
    EXPECT_EQ(camera.m_bTrackPlaying, 0);
    EXPECT_EQ(camera.m_bDetached, 0);
    EXPECT_EQ(GetSession().m_bCutscene, 0);
    EXPECT_FLOAT_EQ(camera.m_vFocus[0], 3.0f);
    EXPECT_FLOAT_EQ(camera.m_fDistance, 5.0f);
    EXPECT_FLOAT_EQ(camera.m_fYaw, 1.0f);
    // The subtitle came and went; the time of day is released with the cut-scene.
    EXPECT_EQ(GetCutsceneSubtitlesShown() > 0, true);
    EXPECT_TRUE(m_host.m_astrLines[2].IsEmpty());
    // The override is back at -1, yet the value that the "daytime 40" event set can still be asked
    // for afterwards.
    EXPECT_FLOAT_EQ(GetTimeOfDayOverride(), -1.0f);
    EXPECT_FLOAT_EQ(GetLastCutsceneDayTime(), 40.0f);
}

// A playing track moves to the ticks left that the cut-scene player holds (as a loaded game restores
// them), clamped into the track; without a playing track the count comes back unchanged.
TEST_F(CameraTrackPlayTest, SeekingMovesAPlayingTrackToTheCutscenePlayersTicksLeft)
{
    // Feeds a handmade saved state to RestoreCutsceneTrackState: the track name, then five 32-bit
    // values, the first of which is the number of ticks left. The order here has to match what
    // that function reads.
    const auto restoreTicksLeft = [](int32_t nTicksLeft) {
        uint8_t* pData = nullptr;
        int nSize = 0;
        {
            // The writer has a scope of its own, so it is closed and gone before a reader opens
            // the same memory.
            CSBuffer stream(&pData, &nSize, STREAM_WRITE);
            ASSERT_TRUE(CSStringA("Scene.trk").Write(stream));
            for (int32_t nValue : {nTicksLeft, 0, 0, 0, 0})
                ASSERT_TRUE(stream.WriteI32(nValue));
            stream.Close();
        }
        CSBuffer stream(&pData, &nSize, STREAM_READ, nSize);
        ASSERT_TRUE(RestoreCutsceneTrackState(stream));
        ThreadFree(pData);
    };
    restoreTicksLeft(30);
    EXPECT_EQ(SeekCameraTrack(), 30) << "no track plays";
    ASSERT_EQ(PlayCameraTrack("Scene.trk", 0, nullptr), 1u);
    const CGameCamera& camera = *GetGameCamera();
    // Tick and ticks left add up to the track's 100, so 30 left means tick 70. A count of 250 is
    // cut to 100, which is the start of the flight, and -4 is raised to 0, which is its end.
    const struct {
        int32_t nTicksLeft;
        int nResult, nTick;
    } arrCases[] = {{30, 30, 70}, {250, 100, 0}, {-4, 0, 100}};
    for (const auto& c : arrCases) {
        restoreTicksLeft(c.nTicksLeft);
        EXPECT_EQ(SeekCameraTrack(), c.nResult) << c.nTicksLeft;
        EXPECT_EQ(camera.m_nTrackTicksLeft, c.nResult) << c.nTicksLeft;
        EXPECT_EQ(camera.m_nTrackTick, c.nTick) << c.nTicksLeft;
    }
    EndCutsceneTrack();
}

// The keys' effect textures reach the engine camera as textures, named without their "Textures\"
// folder; stopping the track releases them.
class CameraTrackTexturesTest : public CameraTrackPlayTest {
protected:
    void SetUp() override
    {
        // Written before the data folder is mounted, as the other tracks are.
        SCameraTrackFile track = Track(20, 0, {});
        for (CInterpCamera& key : track.m_keys.m_arrItems) {
            // The folder is spelled in two ways, so cutting it off must not depend on upper and
            // lower case.
            key.m_strEffectTexture1 = "Textures\\Fx\\Glow.dds";
            key.m_strEffectTexture2 = "textures\\Fx\\Haze.dds";
        }
        WriteTrack("Glow.trk", track);
        // Has to be set before Create below, so that the interface gets the null device and no
        // graphics hardware is needed.
        SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* {
            return new CNullGfxDevice(params);
        });
        InitEngineSettings();
        // Only the address is used, as a window handle that is not null.
        static int s_nWindow;
        ASSERT_EQ(c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0), 1);
        CameraTrackPlayTest::SetUp();
    }
    void TearDown() override
    {
        // The camera can still hold textures, so it goes while the interface exists; the device
        // factory is dropped after that.
        CameraTrackPlayTest::TearDown();
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
        FreeEngineSettings();
    }
    CErrorCapture m_errors;
};

TEST_F(CameraTrackTexturesTest, KeyEffectTexturesReachTheEngineCameraWithoutTheirFolder)
{
    // Texture names are looked up in capitals; a name that kept its folder would not be found.
    for (const char* szFile : {"data/textures/FX/GLOW.DDS", "data/textures/FX/HAZE.DDS"}) {
        const std::vector<uint8_t> arrDds = MakeDds(8, 0xFF808080);
        WriteHostFile(szFile, std::string(arrDds.begin(), arrDds.end()));
    }
    SetEngineDataPaths(Host("data").c_str());
    // The 0 is the track's own flag and not a failure; the textures found after the tick show that
    // it plays.
    ASSERT_EQ(PlayCameraTrack("Glow.trk", 1, nullptr), 0u);
    TickGameCamera();
    const CGameCamera& camera = *GetGameCamera();
    ASSERT_NE(camera.m_pPostTexture1, nullptr);
    ASSERT_NE(camera.m_pPostTexture2, nullptr);
    EXPECT_EQ(camera.m_pPostTexture1->m_nWidth, 8);
    StopCameraTrack();
    EXPECT_EQ(camera.m_pPostTexture1, nullptr);
    EXPECT_EQ(camera.m_pPostTexture2, nullptr);
    SetEngineDataPaths("");
}

TEST_F(CameraTrackPlayTest, TrackWithoutCutsceneHoldsItsLastKeyUntilStopped)
{
    // A plain track plays and answers its cut-scene flag, 0.
    ASSERT_EQ(PlayCameraTrack("Plain.trk", 0, nullptr), 0u);
    EXPECT_EQ(GetGameCamera()->m_bTrackPlaying, 1);
    // With 1 as the second argument the track still answers its flag, but no cut-scene starts.
    // Running past the length then does not end it: after 130 calls on a 100-tick track the camera
    // rests at x = 20.
    ASSERT_EQ(PlayCameraTrack("Scene.trk", 1, nullptr), 1u);
    for (int i = 0; i < 130; ++i)
        TickGameCamera();
    EXPECT_EQ(GetGameCamera()->m_bTrackPlaying, 1);
    EXPECT_NEAR(GetGameCamera()->m_vPosition.x, 20.0f, 1e-4f);
    EXPECT_EQ(GetSession().m_bCutscene, 0);
    StopCameraTrackIfPlaying();
    EXPECT_EQ(GetGameCamera()->m_bTrackPlaying, 0);
}

TEST_F(CameraTrackPlayTest, UnreadableFileChangesNothing)
{
    // A track has to be running first, since the point is that a refused file leaves it playing at
    // the tick it had reached, 1 after one call.
    ASSERT_EQ(PlayCameraTrack("Scene.trk", 0, nullptr), 1u);
    TickGameCamera();
    CErrorCapture errors;
    for (const char* szName : {"Broken.trk", "Missing.trk"}) {
        EXPECT_EQ(PlayCameraTrack(szName, 0, nullptr), 0u) << szName;
        EXPECT_EQ(GetCameraTrackCutsceneFlag(szName), 0u);
    }
    EXPECT_EQ(GetGameCamera()->m_bTrackPlaying, 1);
    EXPECT_EQ(GetGameCamera()->m_nTrackTick, 1);
    EXPECT_FALSE(CameraTrackFileOpens("Missing.trk"));
}

TEST_F(CameraTrackPlayTest, ADamagedTrackOrOneOutsideTheDataFoldersIsSaidByName)
{
    // The two Endless.trk rows look at the same refusal from two sides: the reason, with the
    // length printed as an unsigned number, and the name of the file.
    const struct {
        const char* szName;
        const char* szReport;
    } cases[] = {
        {"Broken.trk", "CameraTracks\\Broken.trk is refused"},
        {"Endless.trk", "length of 4294967280 ticks is out of bounds"},
        {"Endless.trk", "CameraTracks\\Endless.trk is refused"},
        {"..\\..\\Outside.trk", "Outside.trk\": it lies outside the data folders"},
    };
    for (const auto& c : cases) {
        // A new capture for each row keeps a report from an earlier row from satisfying a later
        // one.
        CErrorCapture errors;
        EXPECT_EQ(PlayCameraTrack(c.szName, 0, nullptr), 0u) << c.szName;
        EXPECT_TRUE(errors.Contains(c.szReport)) << c.szName;
        EXPECT_FALSE(GetGameCamera()->m_bTrackPlaying);
    }
}

TEST_F(CameraTrackPlayTest, RelativePlaybackTurnsTheFlightAroundTheObject)
{
    // A direction byte of 64 is a quarter turn, so 256 would be a full one. Object coordinates are
    // scaled by 5/32 to engine units: 256 becomes 40 and 512 becomes 80.
    const uint8_t arrDirection[3] = {64, 0, 0};
    const int arrObject[3] = {256, 512, 4096};
    ASSERT_EQ(PlayCameraTrackAtObject(arrDirection, "Scene.trk", arrObject), 1u);
    const CInterpCamera& key = GetGameCamera()->m_Track[0];
    // Element 9 lies 10/99 x 9 engine units along +x from the origin: a quarter turn puts it on the y axis.
    const c_VECTOR& v = key.m_arrPosition.m_arrItems[9];
    // The 90/99 travelled along x by tick 9 moves to y, so x stays at 40 and y is 80 plus or minus
    // 0.909. The inner fabs accepts a turn either way, and the sum checks both axes at once.
    EXPECT_NEAR(std::fabs(v.x - 40.0f) + std::fabs(std::fabs(v.y - 80.0f) - 90.0f / 99.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(key.m_arrDirection.m_arrItems[0].x, PI / 2, 1e-5f);
    // Applied at once, without a cut-scene.
    EXPECT_NEAR(GetGameCamera()->m_vPosition.x, 40.0f, 1e-3f);
    EXPECT_EQ(GetSession().m_bCutscene, 0);
}

} // namespace
