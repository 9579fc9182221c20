/*
 * Renders whole game frames on a recording null device and checks which device calls and overlays
 * come, and in what order. RenderGameFrame picks a world or an interface frame from the session,
 * the level and the interface switches; the test host logs its overlays with the device call
 * count, which ties both records together. Further tests cover the resize splash, dialog frames,
 * the per-tick fades and countdowns, level entry, the save block and the device hooks. Nearly all
 * of them work on the global presentation state, so they reset it or compare with values taken
 * beforehand.
 */
#include "gamecore/Graph/GameFrame.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "common/TempDir.h"
#include "core/3dengineex/Renderer/RendererFixture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Graph/FrameCost.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"
#include "PresentationTestHost.h"
#include "core/gamecore/Sound/SilentGameSound.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

class GameFrameTest : public CRendererTest {
protected:
    // The base fixture has to come first, as it makes the device that the host is then given. The
    // calls are cleared last, so the tests see only the calls of their own frames.
    void SetUp() override
    {
        CRendererTest::SetUp();
        CreateGameCamera(64, 32);
        m_host.m_pDevice = m_pDevice;
        GetSession().m_bGameRunning = 1;
        ResetPresentationState();
        m_pDevice->ClearCalls();
    }
    void TearDown() override
    {
        // These are globals that outlive the fixture; a PresentAtStart left on would change the
        // order of calls in the next test.
        EngineVars().PresentAtStart = 0;
        GetSession() = SSession();
        DeleteGameCamera();
        CRendererTest::TearDown();
    }
    // Index of the first recorded call of the kind; -1 when none.
    int FirstCall(EGfxCall eCall) const
    {
        const auto& calls = m_pDevice->GetCalls();
        const auto it = std::find_if(calls.begin(), calls.end(), [&](const SGfxCall& c) { return c.eCall == eCall; });
        return it == calls.end() ? -1 : int(it - calls.begin());
    }
    // Gives -1 when the call was not recorded, like FirstCall, so a comparison of order says
    // something only where the calls are known to be there.
    int LastCall(EGfxCall eCall) const
    {
        const auto& calls = m_pDevice->GetCalls();
        for (int i = int(calls.size()) - 1; i >= 0; --i) {
            if (calls[size_t(i)].eCall == eCall)
                return i;
        }
        return -1;
    }
    std::vector<std::string> Overlays() const
    {
        std::vector<std::string> arr;
        for (const std::string& str : m_host.m_arrLog) {
            // A log entry reads "overlay N after M", with M the number of device calls made before
            // it. Only "overlay N" is kept, so the lists can be compared without the counts.
            if (str.rfind("overlay ", 0) == 0)
                arr.push_back(str.substr(0, str.find(" after")));
        }
        return arr;
    }
    // The device call count recorded with the first overlay.
    int CallsBeforeFirstOverlay() const
    {
        for (const std::string& str : m_host.m_arrLog) {
            // The 6 steps over "after " to the number behind it. That count is also the index the
            // next device call will get.
            if (str.rfind("overlay ", 0) == 0)
                return std::stoi(str.substr(str.find("after ") + 6));
        }
        return -1;
    }

    CTestPresentationHost m_host;
};

TEST_F(GameFrameTest, PresentGoesAtTheEndOrAtTheStartOfTheRenderStep)
{
    // The frame counter is not set back between frames, so the test compares with its value at the
    // start.
    const int nFrames = GetPresentationState().m_nFrames;
    RenderGameFrame();
    EXPECT_GT(FirstCall(EGfxCall::Present), LastCall(EGfxCall::EndScene));

    m_pDevice->ClearCalls();
    EngineVars().PresentAtStart = 1;
    RenderGameFrame();
    EXPECT_LT(FirstCall(EGfxCall::Present), FirstCall(EGfxCall::BeginScene));
    // A Present that never came would give index -1 and pass the comparison above; the count rules
    // that out.
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Present), 1);
    EXPECT_EQ(GetPresentationState().m_nFrames, nFrames + 2);
}

TEST_F(GameFrameTest, WorldAndMenuFramesAreTimedApart)
{
    GetFrameCost() = SFrameCost();
    RenderGameFrame();
    // Without a level the same call draws an interface frame, and its cost goes to the menu
    // frames.
    m_host.m_bLevel = false;
    RenderGameFrame();
    RenderGameFrame();
    EXPECT_EQ(GetFrameCost().worldFrames.arrFrames.size(), 1u);
    EXPECT_EQ(GetFrameCost().menuFrames.arrFrames.size(), 2u);
    // Drawing game frames adds no bare frames; those come from a measurement of their own.
    EXPECT_TRUE(GetFrameCost().arrBareFrames.empty());
    GetFrameCost() = SFrameCost();
}

TEST_F(GameFrameTest, WorldFrameAddsTheSceneAndDrawsOverTheCommittedPicture)
{
    RenderGameFrame();
    EXPECT_NE(std::find(m_host.m_arrLog.begin(), m_host.m_arrLog.end(), "terrains"), m_host.m_arrLog.end());
    const std::vector<std::string> arrExpected = {"overlay 0", "overlay 1", "overlay 2", "overlay 3",
                                                  "overlay 4", "overlay 5", "overlay 6"};
    EXPECT_EQ(Overlays(), arrExpected);
    // Drawn between the commit (its scene) and the end of the frame.
    EXPECT_GT(CallsBeforeFirstOverlay(), FirstCall(EGfxCall::BeginScene));
    // The recorded count equals the index of the next call. An overlay drawn just before the last
    // EndScene therefore has exactly that call's index, which the + 1 lets through.
    EXPECT_LT(CallsBeforeFirstOverlay(), LastCall(EGfxCall::EndScene) + 1);
    EXPECT_EQ(GetRenderer()->GetFrameCamera(), GetGameCamera());
}

TEST_F(GameFrameTest, InterfaceFrameWithoutALevelOutsideAGameOrBehindADialogThatHidesTheWorld)
{
    // The world needs a level that is not hidden, and besides that a running game, a menu scene or
    // a still game. The second row has a level but none of these three, so it gets the interface
    // frame.
    const struct {
        int bGame, bMenu, nKind, bLevel, bHidden;
        bool bWorld;
    } CASES[] = {
        {1, 0, GAME_KIND_STARTED, 0, 0, false}, {0, 0, GAME_KIND_NONE, 1, 0, false},
        {0, 1, GAME_KIND_NONE, 1, 0, true},     {0, 0, GAME_KIND_STILL, 1, 0, true},
        {1, 0, GAME_KIND_STARTED, 1, 0, true},  {1, 0, GAME_KIND_STARTED, 1, 1, false},
    };
    for (const auto& c : CASES) {
        GetSession().m_bGameRunning = c.bGame;
        GetSession().m_bMenuScene = c.bMenu;
        GetSession().m_nGameKind = c.nKind;
        InterfaceSwitches().m_bWorldHidden = c.bHidden;
        m_host.m_bLevel = c.bLevel != 0;
        // The log grows with each frame, so it is emptied to leave only this case's overlays.
        m_host.m_arrLog.clear();
        RenderGameFrame();
        const std::vector<std::string> arr = Overlays();
        ASSERT_FALSE(arr.empty());
        // Markers are drawn only over the world.
        EXPECT_EQ(arr.front() == "overlay 0", c.bWorld) << c.bGame << c.bMenu << c.nKind << c.bLevel << c.bHidden;
        // An interface frame lacks only overlay 0, the markers, which leaves six of the seven.
        EXPECT_EQ(arr.size(), c.bWorld ? 7u : 6u);
    }
    // The fixture's tear-down does not reset this switch, so the test puts it back itself.
    InterfaceSwitches().m_bWorldHidden = 0;
}

TEST_F(GameFrameTest, ALostDeviceDrawsNothingAndStillEndsTheFrame)
{
    const int nFrames = GetPresentationState().m_nFrames;
    m_pDevice->LoseDevice();
    RenderGameFrame();
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::BeginScene), 0);
    // All four kinds of draw call are added up, so a draw by any route would show.
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitive) + m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive) +
                  m_pDevice->CountCalls(EGfxCall::DrawPrimitiveUP) +
                  m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP),
              0);
    EXPECT_TRUE(Overlays().empty());
    // The frame is closed even though no scene was begun, and the frame counter still moves on. A
    // frame left open here would carry over into the next one.
    EXPECT_EQ(m_pInterface->m_bInFrame, 0);
    EXPECT_EQ(GetPresentationState().m_nFrames, nFrames + 1);
}

TEST_F(GameFrameTest, CachesArePurgedEveryThirtyOneStepsAndAfterALevelChange)
{
    const int nPurges = GetPresentationState().m_nPurges;
    // An unused definition: a periodic purge only ages it, a level change drops it at once.
    const int nCached = GetParticlesMeshCacheCount();
    // The reference is released at once, so only the cache still holds the definition and a purge
    // is free to drop it.
    LoadParticlesMesh("Particles\\Unused.prt", 0)->Release();
    // Steps 10 and 30 are still within the interval and 31 reaches it, so the three frames
    // together make one purge.
    for (int nStep : {10, 30, 31}) {
        m_host.m_nStep = nStep;
        RenderGameFrame();
    }
    EXPECT_EQ(GetPresentationState().m_nPurges, nPurges + 1);
    EXPECT_EQ(GetParticlesMeshCacheCount(), nCached + 1);
    // The step stays at 31, so the second purge comes from this flag alone. The frame that acts on
    // it also clears it.
    GetPresentationState().m_bLevelChanged = 1;
    RenderGameFrame();
    EXPECT_EQ(GetPresentationState().m_nPurges, nPurges + 2);
    EXPECT_EQ(GetParticlesMeshCacheCount(), nCached);
    EXPECT_EQ(GetPresentationState().m_bLevelChanged, 0);
}

// A data folder holding the step-ahead picture: one white texel.
class StepAheadTest : public GameFrameTest {
protected:
    void SetUp() override
    {
        GameFrameTest::SetUp();
        const std::filesystem::path folder = m_dir.Path() / "data" / "textures" / "Interface";
        std::filesystem::create_directories(folder);
        m_picture = folder / "StepGameAhead.tga";
        const unsigned char arrTga[22] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 8, 255, 255, 255, 255};
        // The stream is a temporary and closes at the end of the statement, so the picture is
        // complete on disk before a test loads it.
        std::ofstream(m_picture, std::ios::binary).write(reinterpret_cast<const char*>(arrTga), sizeof(arrTga));
        SetEngineDataPaths(m_dir.File("data").c_str());
    }
    void TearDown() override
    {
        // The texture and the data path are global, while the folder goes with the fixture's
        // member after this function. Both are let go while the folder still exists.
        ReleaseStepAheadTexture();
        SetEngineDataPaths("");
        GameFrameTest::TearDown();
    }
    // Counts the draws of one frame only, since earlier calls are cleared first. The other parts
    // of a frame may use the same call, so the tests compare with a plain frame and not with a
    // fixed number.
    int QuadsDrawnInAFrame()
    {
        m_pDevice->ClearCalls();
        RenderGameFrame();
        return m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP);
    }

    CTempDir m_dir;
    std::filesystem::path m_picture;
};

TEST_F(StepAheadTest, TheStepAheadPictureIsDrawnOnceAfterAFastForwardAskedForIt)
{
    LoadStepAheadTexture();
    // World and interface frames are both tried, as the picture has to appear in either. The plain
    // count is taken anew for each, because the two kinds draw different things.
    for (int bWorld : {1, 0}) {
        m_host.m_bLevel = bWorld != 0;
        const int nPlain = QuadsDrawnInAFrame();
        GetPresentationState().m_bStepAheadRequest = 1;
        EXPECT_EQ(QuadsDrawnInAFrame(), nPlain + 1) << bWorld;
        EXPECT_EQ(GetPresentationState().m_bStepAheadRequest, 0);
        EXPECT_EQ(QuadsDrawnInAFrame(), nPlain) << "drawn once";
    }

    // Data without the picture: the request is still used up, and nothing is drawn.
    ReleaseStepAheadTexture();
    // The loaded texture was released first, so deleting the file and loading again leaves no
    // picture at all. The level is still off from the loop's last round, so these are interface
    // frames.
    std::filesystem::remove(m_picture);
    LoadStepAheadTexture();
    const int nPlain = QuadsDrawnInAFrame();
    GetPresentationState().m_bStepAheadRequest = 1;
    EXPECT_EQ(QuadsDrawnInAFrame(), nPlain);
    EXPECT_EQ(GetPresentationState().m_bStepAheadRequest, 0);
}

// The resize splash: one presented frame, black over the whole screen and the picture over it; data
// without the picture shows nothing.
TEST_F(StepAheadTest, TheResizeSplashIsOneFrameOfBlackAndThePicture)
{
    ShowResizeSplash();
    EXPECT_TRUE(m_pDevice->GetCalls().empty()) << "no picture: no frame";

    // A 2 x 2 24-bit picture: the file header, the information header and two rows padded to 8 bytes.
    std::vector<uint8_t> arrBmp(70, 0);
    // Writes a number with its lowest byte first, as the bitmap headers need it: 70 becomes 70, 0,
    // 0, 0.
    const auto put32 = [&](size_t nAt, uint32_t n) {
        for (int i = 0; i < 4; ++i)
            arrBmp[nAt + size_t(i)] = uint8_t(n >> (8 * i));
    };
    arrBmp[0] = 'B';
    arrBmp[1] = 'M';
    // The whole size is the 14-byte file header, the 40-byte information header and two rows of 8
    // bytes: 14 + 40 + 16 = 70. The pixels therefore start at 14 + 40 = 54, and a row's 2 x 3 = 6
    // bytes are padded to 8.
    put32(2, 70);
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    arrBmp[26] = 1;
    arrBmp[28] = 24;
    std::ofstream(m_picture.parent_path() / "GameResizeSplash.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(arrBmp.data()), std::streamsize(arrBmp.size()));
    ShowResizeSplash();
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Present), 1);
    // One quad is the black and the other is the picture.
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP), 2);
    EXPECT_LT(FirstCall(EGfxCall::BeginScene), FirstCall(EGfxCall::DrawIndexedPrimitiveUP));
    EXPECT_GT(FirstCall(EGfxCall::Present), LastCall(EGfxCall::EndScene));
}

// A dialog frame: the sound updated first, the dialog drawn inside the scene with multisample
// antialiasing off (on again after it), then the frame presented.
TEST_F(GameFrameTest, ADialogFrameShowsTheDialogAloneWithoutMultisampling)
{
    struct CCountingSound : CSilentGameSound {
        void Update() override { ++nUpdates; }
        int nUpdates = 0;
    } sound;
    // The sound object is local to this test, so the previous one has to be set again before the
    // test returns.
    IGameSound* pPrevious = SetGameSound(&sound);
    const int nSavedType = EngineSettings().m_nMultisampleType;
    // Multisampling is made active in the settings and in the device state beforehand; otherwise
    // switching it off for the dialog and on again could not be seen.
    EngineSettings().m_nMultisampleType = 2;
    m_pInterface->SetMultisampleAntialias(1);
    m_pDevice->ClearCalls();
    // Both start at values that fail the checks below, so a dialog callback that is never run is
    // noticed.
    int nCallAtDraw = -1;
    uint32_t nAntialiasAtDraw = 1;
    RenderDialogFrame([&] {
        nCallAtDraw = int(m_pDevice->GetCalls().size());
        nAntialiasAtDraw = m_pDevice->GetState().arrRenderStates[GFXRS_MULTISAMPLEANTIALIAS];
    });
    EXPECT_EQ(sound.nUpdates, 1);
    EXPECT_EQ(nAntialiasAtDraw, 0u);
    EXPECT_EQ(m_pDevice->GetState().arrRenderStates[GFXRS_MULTISAMPLEANTIALIAS], 1u);
    EXPECT_GT(nCallAtDraw, FirstCall(EGfxCall::BeginScene));
    // The call count at the draw is the index of the next call, so it may equal that of EndScene
    // when the dialog itself makes no device calls.
    EXPECT_LE(nCallAtDraw, LastCall(EGfxCall::EndScene));
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Present), 1);
    EXPECT_GT(FirstCall(EGfxCall::Present), LastCall(EGfxCall::EndScene));
    EngineSettings().m_nMultisampleType = nSavedType;
    SetGameSound(pPrevious);
}

TEST(PresentationTick, LevelFadeMovesByItsStepAndStopsAtItsEnds)
{
    ResetPresentationState();
    SPresentationState& state = GetPresentationState();
    state.m_bLevelFadeOn = 1;
    // Half way after 75 ticks means a step of 1/150. The next 100 ticks would lead to about 1.17,
    // so the exact 1.0 shows the stop at the upper end.
    for (int i = 0; i < 75; ++i)
        TickPresentation();
    EXPECT_NEAR(state.m_fLevelFade, 0.5f, 1e-3f);
    for (int i = 0; i < 100; ++i)
        TickPresentation();
    EXPECT_EQ(state.m_fLevelFade, 1.0f);
    const float fStep = PresentationVars().LevelFadeStep;
    // With a step of 0 the fade stays where it is, although its direction has already been turned
    // round.
    PresentationVars().LevelFadeStep = 0.0f;
    state.m_bLevelFadeOn = 0;
    TickPresentation();
    EXPECT_EQ(state.m_fLevelFade, 1.0f);
    // The step is a global variable and has to be back before the way down. That takes about 150
    // ticks, so 200 run into the lower end as well.
    PresentationVars().LevelFadeStep = fStep;
    for (int i = 0; i < 200; ++i)
        TickPresentation();
    EXPECT_EQ(state.m_fLevelFade, 0.0f);
}

TEST(PresentationTick, ALevelRiseArmsTheLevelUpMarkerWhileThereArePointsToSpend)
{
    // Each case: the level and points seen tick by tick, then the countdown and the remembered level.
    const struct {
        // After a reset the countdown is -1, which means no marker. A rise sets it to 900 and the
        // same call already takes one off, hence 899; two more ticks give 897. In the rows where
        // the points are missing at the rise the level remembered stays 3, and this lets the rise
        // still count once points come.
        std::vector<std::pair<int, bool>> arrTicks;
        int nTicks;
        int nRemembered;
    } CASES[] = {
        // The first level seen is remembered, not celebrated.
        {{{3, true}}, -1, 3},
        {{{3, true}, {4, true}}, 899, 4},
        {{{3, true}, {4, true}, {4, true}, {4, true}}, 897, 4},
        // Spending the points puts the marker out at once.
        {{{3, true}, {4, true}, {4, false}}, -1, 4},
        // A rise seen while no points are left is celebrated once points come.
        {{{3, true}, {5, false}}, -1, 3},
        {{{3, true}, {5, false}, {5, true}}, 899, 5},
    };
    for (const auto& c : CASES) {
        ResetPresentationState();
        for (const auto& [nLevel, bPoints] : c.arrTicks)
            UpdateLevelUpCountdown(nLevel, bPoints);
        EXPECT_EQ(GetPresentationState().m_nLevelUpTicks, c.nTicks) << c.arrTicks.size();
        EXPECT_EQ(GetPresentationState().m_nRememberedHeroLevel, c.nRemembered) << c.arrTicks.size();
    }
    // The countdown runs out and stays at 0.
    ResetPresentationState();
    UpdateLevelUpCountdown(1, true);
    UpdateLevelUpCountdown(2, true);
    // More calls than the 899 ticks left, so the countdown would go below 0 if it did not stop
    // there. An ended countdown stays at 0 and does not return to -1.
    for (int i = 0; i < 1000; ++i)
        UpdateLevelUpCountdown(2, true);
    EXPECT_EQ(GetPresentationState().m_nLevelUpTicks, 0);
    ResetPresentationState();
}

TEST(PresentationLevels, EnteringANeighbourKeepsTheFadeAndAnyOtherLevelSetsIt)
{
    ResetPresentationState();
    // Entering a level also sets the cursor's ground point, which is kept in the game camera, so
    // there has to be one.
    CreateGameCamera(64, 32);
    SPresentationState& state = GetPresentationState();
    state.m_bLevelFadeOn = 1;
    state.m_fLevelFade = 0.25f;
    const struct {
        // The fade is kept in two cases: a nearby level is entered from a previous one without
        // force, or there is no level at all. Otherwise it jumps to 1, and bForce does this even
        // for a neighbour.
        bool bLevel, bPrevious, bNearby;
        int bForce;
        float fFade;
    } CASES[] = {
        {true, true, true, 0, 0.25f}, {false, true, false, 0, 0.25f}, {true, true, false, 0, 1.0f},
        {true, false, false, 0, 1.0f}, {true, true, true, 1, 1.0f},
    };
    for (const auto& c : CASES) {
        // Set anew for each case, since a case that sets the fade to 1 would hide whether the next
        // one changes it.
        state.m_fLevelFade = 0.25f;
        OnLevelEntered(c.bLevel, 9, 5, c.bPrevious, c.bNearby, c.bForce);
        EXPECT_FLOAT_EQ(state.m_fLevelFade, c.fFade) << c.bLevel << c.bPrevious << c.bNearby << c.bForce;
        EXPECT_EQ(state.m_bLevelChanged, 1);
    }
    // The cursor's ground point is the level's centre, halved toward zero in squares.
    EXPECT_EQ(GetGameCamera()->m_vCursorPoint[0], 4 * 256);
    // The level was entered with the sizes 9 and 5: 9 / 2 gives square 4, which is 4 * 256 in
    // units, and 5 / 2 gives square 2.
    EXPECT_EQ(GetGameCamera()->m_nCursorSquareY, 2);
    DeleteGameCamera();
    ResetPresentationState();
}

// The save block read back under archive versions before and after the level-up countdown was added.
TEST(PresentationSaveBlock, CountdownIsReadOnlyFromVersionsThatHaveIt)
{
    // One host serves all four cases, so its count of skipped references adds up to one for each
    // restore.
    CTestPresentationHost host;
    const struct {
        uint32_t nVersion;
        int nExpected;
    } CASES[] = {{0x03010000u, -1}, {0x04010000u, 77}, {0x00020000u, 77}, {0x09000000u, -1}};
    for (const auto& c : CASES) {
        ResetPresentationState();
        GetPresentationState().m_nLevelUpTicks = 77;
        GetPresentationState().m_nReservedWord = 5;
        uint8_t* pData = nullptr;
        int nSize = 0;
        {
            CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
            StorePresentationState(archive);
            archive.Close();
        }
        // Puts the countdown back to -1 and clears the rest, so what is found afterwards was
        // really read from the block.
        ResetPresentationState();
        {
            CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ, nSize));
            // The block is written the same way each time; only the version it is read under
            // differs.
            archive.SetVersion(c.nVersion);
            RestorePresentationState(archive);
        }
        ThreadFree(pData);
        EXPECT_EQ(GetPresentationState().m_nLevelUpTicks, c.nExpected) << std::hex << c.nVersion;
        EXPECT_EQ(GetPresentationState().m_nReservedWord, 5);
    }
    // The follower count (0) and the hovered object are read and dropped.
    EXPECT_EQ(host.m_nSkippedRefs, 4);
}

// The device hooks: the world map comes back after a reset; dialogs hear of loss and restore outside a
// still game.
TEST(PresentationDeviceHooks, DialogsHearOfLossAndRestoreOutsideAStillGame)
{
    const struct {
        int nKind;
        std::vector<std::string> arrLog;
    } arrCases[] = {{GAME_KIND_STARTED, {"dialogs 0", "world map", "dialogs 1"}}, {GAME_KIND_STILL, {"world map"}}};
    for (const auto& c : arrCases) {
        // A new host for each case starts with an empty log, so the whole log can be compared,
        // order included.
        CTestPresentationHost host;
        // The hooks look at the kind of game when they are called, so it is set before both of
        // them. In a still game only the world map entry is left.
        GetSession().m_nGameKind = c.nKind;
        OnRenderDeviceLost();
        OnRenderDeviceRestored();
        EXPECT_EQ(host.m_arrLog, c.arrLog) << c.nKind;
        GetSession() = SSession();
    }
}

} // namespace
