/*
 * Plays small camera tracks through the cut-scene player and checks when the track starts, when
 * the interface switches change and which commands reach the test host. The fixture writes the
 * tracks into a data folder and mounts it; a test then starts a track and steps the camera and the
 * player together, one game tick at a time. Camera, interface switches and session are global
 * state shared by the tests, so the teardown puts them back.
 */
#include "gamecore/Graph/CutscenePlayer.h"

#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Graph/CameraTrack.h"
#include "gamecore/Graph/CutsceneData.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"
#include "PresentationTestHost.h"
#include "tools/lib/CameraTrackWriter.h"

#include <gtest/gtest.h>

namespace {

constexpr int TRACK_TICKS = 20;

class CutscenePlayerTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        // Both tracks hold the same key and differ only in the cut-scene flag, so when Flight.trk
        // is refused, the flag is the reason.
        WriteTrack("Scene.trk", 1);
        WriteTrack("Flight.trk", 0);
        Mount(Vfs("data"));
        CreateGameCamera(64, 32);
        PlaceGameCamera(3, 4, 5, 1, 1, 1, 1);
    }
    void TearDown() override
    {
        // The track ends while the camera still exists, because ending it also clears the fade
        // overlay that the camera holds.
        EndCutsceneTrack();
        DeleteGameCamera();
        ClearCutscene();
        InterfaceSwitches() = SInterfaceSwitches();
        GetSession() = SSession();
        CVfsTest::TearDown();
    }
    void WriteTrack(const char* szName, uint32_t nCutsceneFlag)
    {
        SCameraTrackFile track;
        track.m_nTrackLength = TRACK_TICKS;
        track.m_nCutsceneFlag = nCutsceneFlag;
        track.m_keys.m_arrItems = {MakeCameraTrackKey(0, TRACK_TICKS, {10, 10, 0, 1}, {20, 10, 0, 1}, {}, {})};
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(WriteCameraTrackContent(track, arrBytes));
        WriteHostFile(std::string("data/CameraTracks/") + szName, std::string(arrBytes.begin(), arrBytes.end()));
    }
    // One game tick as the main loop runs it: the camera, then the cut-scene.
    void Tick()
    {
        // The player sees the camera finish the track within the same game tick. In the opposite
        // order it would notice the end one tick later, and the exact tick numbers expected below
        // would no longer hold.
        TickGameCamera();
        TickCutsceneTrack();
        ++m_nTick;
    }
    // Ticks at which command 171 was issued.
    std::vector<int> EndCommandTicks() const { return m_arrEndTicks; }
    void TickAndRecord()
    {
        // The host's command list keeps growing, so only the entries added by this tick are read.
        // Tick has already raised m_nTick by then, so ticks count from 1: a command issued during
        // the 20th call is recorded as 20.
        const size_t nBefore = m_host.m_arrCommands.size();
        Tick();
        for (size_t i = nBefore; i < m_host.m_arrCommands.size(); ++i) {
            if (m_host.m_arrCommands[i].nType == COMMAND_CUTSCENE_END)
                m_arrEndTicks.push_back(m_nTick);
        }
    }
    static bool TrackPlays() { return GetGameCamera()->m_bTrackPlaying != 0; }

    CTestPresentationHost m_host;
    int m_nTick = 0;
    std::vector<int> m_arrEndTicks;
};

TEST_F(CutscenePlayerTest, FadedCutsceneCoversTheScreenPlaysAndFadesBackWithTheInterface)
{
    PlayCutsceneTrack(CUTSCENE_FLAG_FADE | CUTSCENE_FLAG_WORLD_INPUT_OFF | CUTSCENE_FLAG_HUD_OFF |
                          CUTSCENE_FLAG_EARLY_END_COMMAND,
                      "Scene.trk");
    ASSERT_TRUE(IsCutsceneTrackRunning());
    EXPECT_EQ(InterfaceSwitches().m_bWorldInput, 0);
    EXPECT_EQ(InterfaceSwitches().m_bHud, 0);
    // The call names only world input and the HUD, yet the cursor and the markers go off as well,
    // and all four must come back at the end.
    EXPECT_EQ(InterfaceSwitches().m_bCursor, 0);
    EXPECT_EQ(InterfaceSwitches().m_bMarkers, 0);
    EXPECT_EQ(GetGameCamera()->m_FadeOut.m_nDuration, CUTSCENE_FADE_TICKS);

    // The track waits for the fade-out: it starts on the 41st tick.
    for (int i = 0; i < CUTSCENE_FADE_TICKS - 1; ++i)
        TickAndRecord();
    EXPECT_FALSE(TrackPlays());
    TickAndRecord();
    EXPECT_TRUE(TrackPlays());
    EXPECT_EQ(GetCutsceneTrackRemaining(), TRACK_TICKS);

    // The cap of 1000 ticks turns a cut-scene that never ends into a failed assertion instead of a
    // hang.
    for (int i = 0; i < 1000 && IsCutsceneTrackRunning(); ++i)
        TickAndRecord();
    ASSERT_FALSE(IsCutsceneTrackRunning());
    // Command 171 when the closing fade-in begins (early end) and again at the end, 41 ticks later.
    ASSERT_EQ(EndCommandTicks().size(), 2u);
    EXPECT_EQ(EndCommandTicks()[1] - EndCommandTicks()[0], CUTSCENE_FADE_TICKS);
    // With a fade of 41 ticks and a track of 20, the first command comes at tick 61 and the second
    // at 61 + 41 = 102.
    EXPECT_EQ(EndCommandTicks()[0], CUTSCENE_FADE_TICKS + TRACK_TICKS);
    EXPECT_EQ(InterfaceSwitches().m_bWorldInput, 1);
    EXPECT_EQ(InterfaceSwitches().m_bHud, 1);
    EXPECT_EQ(InterfaceSwitches().m_bCursor, 1);
    EXPECT_EQ(InterfaceSwitches().m_bMarkers, 1);
}

// Without the fade flag the track already plays before the first tick. The HUD stays on because
// its flag is not given, and with no closing fade there is a single end command.
TEST_F(CutscenePlayerTest, UnfadedCutsceneStartsAtOnceAndEndsWithOneCommand)
{
    PlayCutsceneTrack(CUTSCENE_FLAG_WORLD_INPUT_OFF, "Scene.trk");
    EXPECT_TRUE(TrackPlays());
    EXPECT_EQ(InterfaceSwitches().m_bHud, 1);
    for (int i = 0; i < 1000 && IsCutsceneTrackRunning(); ++i)
        TickAndRecord();
    ASSERT_EQ(EndCommandTicks().size(), 1u);
    // The camera tick that plays the track's last tick ends the cut-scene in the same game tick.
    EXPECT_EQ(EndCommandTicks()[0], TRACK_TICKS);
    EXPECT_EQ(InterfaceSwitches().m_bWorldInput, 1);
}

// Covers a null name, a track whose cut-scene flag is 0 and a file that does not exist. The HUD
// must stay on each time: a refused start may not leave the interface switched off with no running
// scene to restore it.
TEST_F(CutscenePlayerTest, OnlyTracksWithTheCutsceneFlagStart)
{
    for (const char* szName : {static_cast<const char*>(nullptr), "Flight.trk", "Missing.trk"}) {
        PlayCutsceneTrack(CUTSCENE_FLAG_HUD_OFF, szName);
        EXPECT_FALSE(IsCutsceneTrackRunning()) << (szName ? szName : "null");
        EXPECT_EQ(InterfaceSwitches().m_bHud, 1);
    }
}

TEST_F(CutscenePlayerTest, SkippingNeedsTheSkippableFlagAndEndsAtOnce)
{
    PlayCutsceneTrack(CUTSCENE_FLAG_FADE | CUTSCENE_FLAG_HUD_OFF, "Scene.trk");
    EXPECT_FALSE(SkipCutsceneTrack());
    EXPECT_TRUE(IsCutsceneTrackRunning());

    // This start replaces the scene still running from above. The command list holds one entry
    // after the skip, so replacing a scene issues no end command and the skip issues exactly one.
    PlayCutsceneTrack(CUTSCENE_FLAG_HUD_OFF | CUTSCENE_FLAG_SKIPPABLE, "Scene.trk");
    Tick();
    ASSERT_TRUE(TrackPlays());
    EXPECT_TRUE(SkipCutsceneTrack());
    EXPECT_FALSE(IsCutsceneTrackRunning());
    EXPECT_FALSE(TrackPlays());
    EXPECT_EQ(InterfaceSwitches().m_bHud, 1);
    ASSERT_EQ(m_host.m_arrCommands.size(), 1u);
    EXPECT_EQ(m_host.m_arrCommands[0].nType, COMMAND_CUTSCENE_END);
    // Nothing is left to skip.
    EXPECT_FALSE(SkipCutsceneTrack());
}

// EndCutsceneTrack gives the interface back as a skip does, but silently. Code that waits for the
// end command will not get it this way.
TEST_F(CutscenePlayerTest, EndingFromAnotherStarterIssuesNoCommand)
{
    PlayCutsceneTrack(CUTSCENE_FLAG_FADE | CUTSCENE_FLAG_WORLD_INPUT_OFF, "Scene.trk");
    EndCutsceneTrack();
    EXPECT_FALSE(IsCutsceneTrackRunning());
    EXPECT_TRUE(m_host.m_arrCommands.empty());
    EXPECT_EQ(InterfaceSwitches().m_bWorldInput, 1);
    // The overlay is cleared at once.
    EXPECT_EQ(GetGameCamera()->m_FadeIn.m_nDuration, 0);
}

TEST_F(CutscenePlayerTest, StateRoundTripsAndADamagedRecordLeavesNoneRunning)
{
    PlayCutsceneTrack(CUTSCENE_FLAG_FADE | CUTSCENE_FLAG_SKIPPABLE, "Scene.trk");
    for (int i = 0; i < 5; ++i)
        Tick();
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSBuffer stream(&pData, &nSize, STREAM_WRITE);
        ASSERT_TRUE(StoreCutsceneTrackState(stream));
        stream.Close();
    }
    // The live scene is ended first, so that anything running after the restore must come from the
    // saved record.
    EndCutsceneTrack();
    {
        // Cut inside the counters: refused, nothing runs.
        CSBuffer stream(&pData, &nSize, STREAM_READ, nSize - 6);
        EXPECT_FALSE(RestoreCutsceneTrackState(stream));
        EXPECT_FALSE(IsCutsceneTrackRunning());
    }
    {
        CSBuffer stream(&pData, &nSize, STREAM_READ, nSize);
        ASSERT_TRUE(RestoreCutsceneTrackState(stream));
    }
    // Both readers use the buffer that the write stream filled, so it is freed only after the last
    // of them is gone.
    ThreadFree(pData);
    EXPECT_TRUE(IsCutsceneTrackRunning());
    // The pre-fade goes on where it was: the track starts 41 ticks after the start.
    for (int i = 5; i < CUTSCENE_FADE_TICKS - 1; ++i)
        Tick();
    // Five ticks before the save and 35 after the restore make 40, one short of the 41 that the
    // fade needs. A restore that began the fade again would fail on the next tick.
    EXPECT_FALSE(TrackPlays());
    Tick();
    EXPECT_TRUE(TrackPlays());
    EXPECT_TRUE(SkipCutsceneTrack());
}

}  // namespace
