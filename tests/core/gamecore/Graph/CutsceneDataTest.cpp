/*
 * Tests the timed events of a cutscene: names sort them into kinds, BuildCutsceneFromTrack turns
 * them into lists, and TickCutscene plays what is due at a tick. The scene is global state, so its
 * effects are read back from the test host's screen lines and log and from GetTimeOfDayOverride.
 * The last test also passes that state through a memory stream.
 */
#include "gamecore/Graph/CutsceneData.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "PresentationTestHost.h"
#include "tools/lib/CameraTrackWriter.h"

#include <gtest/gtest.h>

namespace {

class CutsceneDataTest : public ::testing::Test {
protected:
    // The scene is cleared while m_host still lives, since clearing writes screen lines and stops
    // sounds through the host.
    void TearDown() override { ClearCutscene(); }
    void Build(std::vector<CCutsceneMeshData> arrEvents) { BuildCutsceneFromTrack(arrEvents, "Models"); }

    CTestPresentationHost m_host;
};

TEST(CutsceneEvents, NamesDecideTheEventKind)
{
    // Extensions match whole and in either case, so .WAV is a sound and .wave is ignored; a
    // leading // switches an event off, and daytime needs a number after it.
    const struct {
        const char* szName;
        ECutsceneEventKind eKind;
    } CASES[] = {
        {"", CUTSCENE_EVENT_IGNORED},
        {"Sounds\\Horn.WAV", CUTSCENE_EVENT_SOUND},
        {"Sounds\\Horn.ogg", CUTSCENE_EVENT_SOUND},
        {"Sounds\\Horn.wave", CUTSCENE_EVENT_IGNORED},
        {"//Sounds\\Horn.wav", CUTSCENE_EVENT_IGNORED},
        {"NoDot", CUTSCENE_EVENT_IGNORED},
        {"translateLine", CUTSCENE_EVENT_SUBTITLE},
        {"daytime 12", CUTSCENE_EVENT_DAYTIME},
        {"daytimeto -3", CUTSCENE_EVENT_DAYTIME},
        {"daytime x", CUTSCENE_EVENT_IGNORED},
        {"Knight.vdf", CUTSCENE_EVENT_MESH},
        {"Effects\\Smoke.prt", CUTSCENE_EVENT_MESH},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(GetCutsceneEventKind(c.szName), c.eKind) << c.szName;
    EXPECT_STREQ(MakeCutsceneCueName("Sounds\\Horn.WAV").GetText(), "Horn");
    // The extension stays when cutting it would leave no name; with nothing after the folder, the
    // default name is used.
    EXPECT_STREQ(MakeCutsceneCueName("Sounds\\.wav").GetText(), ".wav");
    EXPECT_STREQ(MakeCutsceneCueName("Sounds\\").GetText(), "XXXDefault");
}

TEST_F(CutsceneDataTest, DayTimeKeysSetAndBlendTheTimeOfDay)
{
    Build({MakeCutsceneEvent("daytime 250", 0, 0, 0), MakeCutsceneEvent("daytimeto 10", 10, 0, 0),
           MakeCutsceneEvent("daytime 300", 20, 0, 0), MakeCutsceneEvent("daytimeto -7", 30, 0, 0)});
    ASSERT_EQ(GetCutsceneDayTimes().size(), 4u);
    // Values are held to -1..255: 300 becomes 255 and -7 becomes -1.
    EXPECT_EQ(GetCutsceneDayTimes()[2].m_nValue, 255);
    EXPECT_EQ(GetCutsceneDayTimes()[3].m_nValue, -1);
    // The blend takes the short way round a day of 256: from 250 to 10 is 16 steps, so halfway, at
    // tick 5, it stands at 250 + 8 - 256 = 2. The last key's -1 is not blended to, and 255 stays.
    const struct {
        int nTick;
        float fTime;
    } CASES[] = {{0, 250.0f}, {5, 2.0f}, {10, 10.0f}, {20, 255.0f}, {25, 255.0f}, {30, 255.0f}};
    for (const auto& c : CASES) {
        TickCutscene(c.nTick);
        EXPECT_FLOAT_EQ(GetTimeOfDayOverride(), c.fTime) << c.nTick;
    }
    ClearCutscene();
    EXPECT_FLOAT_EQ(GetTimeOfDayOverride(), -1.0f);
}

TEST_F(CutsceneDataTest, SubtitlesTakeOverTheScreenLinesAndGiveThemBack)
{
    // Both texts must be there before Build, which empties the lines. The one with time -1 comes
    // back at the clear; the one with time 90 does not.
    m_host.SetScreenDisplayLine(2, u"Quest: find the knights", -1, {});
    m_host.SetScreenDisplayLine(3, u"A passing notice", 90, {});
    Build({MakeCutsceneEvent("translateFirst", 2, 4, 1), MakeCutsceneEvent("translateOpen", 3, 0, 0),
           MakeCutsceneEvent("translateBackward", 8, 5, 1)});
    EXPECT_TRUE(m_host.m_astrLines[2].IsEmpty());
    EXPECT_TRUE(m_host.m_astrLines[3].IsEmpty());
    EXPECT_EQ(GetCutsceneSubtitles()[2].m_nEnd, 8);
    EXPECT_EQ(GetCutsceneSubtitles()[1].m_nEnd, 0x7FFFFFFF);
    TickCutscene(2);
    EXPECT_TRUE(m_host.m_astrLines[2] == u"translateFirst");
    EXPECT_EQ(m_host.m_anTimes[2], -1);
    EXPECT_TRUE(m_host.m_abFades[2]) << "a subtitle fades in";
    TickCutscene(3);
    // Another message took line 2 before the subtitle's end: it stays.
    m_host.SetScreenDisplayLine(2, u"Level up!", 60, {});
    TickCutscene(4);
    EXPECT_TRUE(m_host.m_astrLines[2] == u"Level up!");
    EXPECT_TRUE(m_host.m_astrLines[3] == u"translateOpen");
    // A subtitle ending before it starts ends at its start; the open one stays until the clear.
    TickCutscene(8);
    EXPECT_TRUE(m_host.m_astrLines[2].IsEmpty());
    EXPECT_TRUE(m_host.m_abFades[2]) << "a subtitle fades out at its end";
    EXPECT_TRUE(m_host.m_astrLines[3] == u"translateOpen");
    // The end of the scene takes its subtitle off and gives the kept text back, both at once.
    ClearCutscene();
    EXPECT_TRUE(m_host.m_astrLines[2] == u"Quest: find the knights");
    EXPECT_FALSE(m_host.m_abFades[2]);
    EXPECT_TRUE(m_host.m_astrLines[3].IsEmpty());
    EXPECT_FALSE(m_host.m_abFades[3]);
}

TEST_F(CutsceneDataTest, SoundsStartAtTheirTickOnceAndStopWithTheClear)
{
    Build({MakeCutsceneEvent("Sounds\\Horn.wav", 4, 0, 0), MakeCutsceneEvent("Missing.ogg", 4, 0, 0)});
    TickCutscene(4);
    // The repeated tick must add nothing to the log, and neither must Missing.ogg, so a single
    // entry is expected.
    TickCutscene(4);
    const std::vector<std::string> arrExpected = {"sound Horn 2"};
    EXPECT_EQ(m_host.m_arrLog, arrExpected);
    ClearCutscene();
    EXPECT_EQ(m_host.m_arrLog.back(), "stop sounds");
}

TEST_F(CutsceneDataTest, StateSurvivesASaveAndADamagedBlockChangesNothing)
{
    Build({MakeCutsceneEvent("translateFirst", 2, 9, 1), MakeCutsceneEvent("daytime 64", 1, 0, 0),
           MakeCutsceneEvent("Sounds\\Horn.wav", 7, 0, 0)});
    TickCutscene(2);
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSBuffer stream(&pData, &nSize, STREAM_WRITE);
        ASSERT_TRUE(StoreCutsceneState(stream));
        stream.Close();
    }
    ClearCutscene();
    {
        // The block is cut 3 bytes short; a failed restore must leave the subtitles empty, not
        // half filled.
        CSBuffer stream(&pData, &nSize, STREAM_READ, nSize - 3);
        EXPECT_FALSE(RestoreCutsceneState(stream));
        EXPECT_TRUE(GetCutsceneSubtitles().empty());
    }
    {
        CSBuffer stream(&pData, &nSize, STREAM_READ, nSize);
        ASSERT_TRUE(RestoreCutsceneState(stream));
    }
    // The writer and both readers share this buffer, so it is freed once, after the last of them.
    ThreadFree(pData);
    ASSERT_EQ(GetCutsceneSubtitles().size(), 1u);
    EXPECT_EQ(GetCutsceneSubtitles()[0].m_nEnd, 9);
    EXPECT_EQ(GetCutsceneWaves()[0].m_nTick, 7);
    EXPECT_EQ(GetCutsceneDayTimes()[0].m_nValue, 64);
    // The restored tick is 2: the same tick does nothing, the next ones go on.
    m_host.m_arrLog.clear();
    TickCutscene(7);
    EXPECT_EQ(m_host.m_arrLog.size(), 1u);
}

} // namespace
