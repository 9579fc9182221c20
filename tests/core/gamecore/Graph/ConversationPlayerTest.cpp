#include "gamecore/Graph/ConversationPlayer.h"

#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "gamecore/Graph/CameraTrack.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "DialogLines.h"
#include "PresentationTestHost.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/CameraTrackWriter.h"
#include "tools/lib/ParWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>

namespace {

// Participants are only ever handed back to the host, so any distinct addresses serve.
CStoreable* const HERO = reinterpret_cast<CStoreable*>(0x1000);
CStoreable* const KNIGHT = reinterpret_cast<CStoreable*>(0x2000);

class ConversationPlayer : public CDialogTest {
protected:
    void SetUp() override
    {
        CDialogTest::SetUp();
        CLanguageFileWriter writer;
        // Knight greets (voiced, 2.5 s); the hero may ask (line 1) or leave (line 2, event 4); line 3 is
        // disabled by event 8; the knight answers the question (line 4, event 1) after marking line 5 used.
        writer.AddDialog("Greeting",
                         Lines({Line(2, "translateHello", "Voice_Hello", {1, 2, 3}, 0),
                                Line(1, "translateAsk", "", {-5, 4}, 0), Line(1, "translateLeave", "", {}, 4),
                                Line(1, "translateDisabled", "", {}, 8), Line(2, "translateAnswer", "", {5}, 1),
                                Line(2, "translateNever", "", {}, 0)}));
        // A voiced tale the player may skip to the hero's thanks.
        writer.AddDialog("Tale", Lines({Line(2, "translateTale", "Voice_Tale", {1}, 0), Line(1, "translateThanks", "", {}, 0)}));
        writer.AddDialog("Empty", Lines({}));
        // A speaker track whose first key stands at its origin.
        SCameraTrackFile track;
        track.m_nTrackLength = 20;
        track.m_nCutsceneFlag = 1;
        track.m_vOrigin = {10, 10, 0, 1};
        track.m_keys.m_arrItems = {MakeCameraTrackKey(0, 20, {10, 10, 0, 1}, {20, 10, 0, 1}, {}, {})};
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(WriteCameraTrackContent(track, arrBytes));
        std::filesystem::create_directories(m_dir.Path() / "data/CameraTracks");
        WriteHostFile("data/CameraTracks/Speaker.trk", std::string(arrBytes.begin(), arrBytes.end()));
        MountDialogs(writer);
        m_host.m_mapUnits[HERO] = CONVERSATION_UNIT | CONVERSATION_HERO | CONVERSATION_ALIVE | CONVERSATION_LOCAL_HERO;
        m_host.m_mapUnits[KNIGHT] = CONVERSATION_UNIT | CONVERSATION_ALIVE;
        CreateGameCamera(64, 32);
    }
    void TearDown() override
    {
        ResetConversation();
        DeleteGameCamera();
        PresentationVars() = SPresentationVars();
        CDialogTest::TearDown();
    }
    void Play(const char* szName, int nFlags, uint32_t nDisabled = 8)
    {
        const SConversationParticipant participants[CONVERSATION_PARTICIPANTS] = {{1, HERO}, {2, KNIGHT}};
        PlayDialog(szName, nFlags, nDisabled, 0, 0, 0, participants);
    }
    int CountCommands(int nType) const
    {
        int n = 0;
        for (const auto& c : m_host.m_arrCommands)
            n += c.nType == nType ? 1 : 0;
        return n;
    }
    const CTestPresentationHost::SCommand* LastCommand(int nType) const
    {
        for (auto it = m_host.m_arrCommands.rbegin(); it != m_host.m_arrCommands.rend(); ++it) {
            if (it->nType == nType)
                return &*it;
        }
        return nullptr;
    }

    // The demo's parameter templates with the speaker tracks' group, and the two speakers standing apart.
    void StandSpeakersWithTheirTracks()
    {
        CParFileWriter writer;
        AddDemoTemplates(writer);
        AddDemoSpeakerTracks(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        m_host.m_mapPoses[HERO] = SSpeakerPose{{512, 768, 4100}, 60, {0, 0, 0}, 0, 0, 0};
        m_host.m_mapPoses[KNIGHT] = SSpeakerPose{{1024, 768, 4100}, 60, {0, 0, 0}, 0, 0, 0};
    }

    // The conversation goes through a saved game: stored, gone, loaded at nNow and resumed.
    void SaveAndLoadAt(uint32_t nNow)
    {
        CArchiveBytes bytes;
        bytes.Write([](CSArchive& archive) { StoreConversation(archive); });
        ResetConversation();
        ASSERT_FALSE(IsConversationRunning());
        m_host.m_arrCommands.clear();
        m_host.m_arrLog.clear();
        m_host.m_nMilliseconds = nNow;
        bool bLoaded = false;
        bytes.Read([&](CSArchive& archive) { bLoaded = LoadConversation(archive); });
        ASSERT_TRUE(bLoaded);
        ResumeConversation();
    }

    CTestPresentationHost m_host;
};

TEST_F(ConversationPlayer, AVoicedLineAdvancesAfterItsVoiceAndThePause)
{
    Play("Greeting", 0);
    ASSERT_TRUE(IsConversationRunning());
    EXPECT_EQ(GetConversationSpeaker(), KNIGHT);
    const CTestPresentationHost::SCommand* pTalk = LastCommand(COMMAND_CONVERSATION_TALK);
    ASSERT_NE(pTalk, nullptr);
    // The hero listens; the knight got its line's animations first.
    EXPECT_EQ(pTalk->pTarget, HERO);
    EXPECT_EQ(pTalk->nWord1, CONVERSATION_LISTENING_ANIMATION);
    EXPECT_EQ(m_host.m_arrCommands[0].pTarget, KNIGHT);
    EXPECT_EQ(m_host.m_arrCommands[0].nWord1, 3);

    // 2 s of voice (the test host's length) and 15 ticks of pause: 2500 ms.
    m_host.m_nMilliseconds = 2499;
    UpdateConversation();
    EXPECT_FALSE(IsConversationChoosing());
    m_host.m_nMilliseconds = 2500;
    UpdateConversation();
    EXPECT_TRUE(IsConversationChoosing());
    EXPECT_EQ(GetConversationSpeaker(), HERO);
    // The disabled line 3 is not offered; the choosing hero gets the choosing animations.
    ASSERT_EQ(GetConversationCandidates().GetSize(), 2);
    EXPECT_EQ(LastCommand(COMMAND_CONVERSATION_TALK)->pTarget, KNIGHT);
    EXPECT_EQ(m_host.m_arrCommands[m_host.m_arrCommands.size() - 2].nWord1, CONVERSATION_CHOOSING_ANIMATION);
    // Choices wait for the player, whatever the time.
    m_host.m_nMilliseconds = 100000;
    UpdateConversation();
    EXPECT_TRUE(IsConversationChoosing());
}

TEST_F(ConversationPlayer, ASkippedVoicedLineFallsSilent)
{
    Play("Tale", 0);
    ASSERT_EQ(GetConversationSpeaker(), KNIGHT);
    const auto Count = [&](const std::string& strEntry) {
        return std::count(m_host.m_arrLog.begin(), m_host.m_arrLog.end(), strEntry);
    };
    EXPECT_EQ(Count("voice Voice_Tale"), 1);
    EXPECT_EQ(Count("stop Voice_Tale"), 0);
    ASSERT_TRUE(SkipConversationLine());
    EXPECT_EQ(GetConversationSpeaker(), HERO);
    EXPECT_EQ(Count("stop Voice_Tale"), 1);
    // The hero's line has no voice: nothing more to stop when the conversation ends.
    ResetConversation();
    EXPECT_EQ(Count("stop Voice_Tale"), 1);
}

// The speaker's lips follow the voice of the line, talk without one, and stop with the line.
TEST_F(ConversationPlayer, TheSpeakersLipsMoveWithTheirLineAndStopWithIt)
{
    Play("Tale", 0);
    ASSERT_TRUE(SkipConversationLine());
    ResetConversation();
    std::vector<std::string> arrLips;
    for (const std::string& strEntry : m_host.m_arrLog)
        if (strEntry.rfind("lips ", 0) == 0)
            arrLips.push_back(strEntry);
    EXPECT_EQ(arrLips, (std::vector<std::string>{"lips 8192 Voice_Tale", "lips released 8192", "lips 4096 talking",
                                                 "lips released 4096"}));
}

TEST_F(ConversationPlayer, TheChosenLineLeadsOnAndUsedLinesAreNeverPlayed)
{
    Play("Greeting", 0);
    m_host.m_nMilliseconds = 2500;
    UpdateConversation();
    ASSERT_TRUE(IsConversationChoosing());
    // A pending choice cannot be skipped.
    EXPECT_FALSE(SkipConversationLine());
    EndOfDialog(0);
    // The question has successors {-5, 4}: line 5 is marked used, the knight answers with line 4 as a
    // single line (it offered two, but the knight does not choose).
    EXPECT_EQ(GetConversationSpeaker(), KNIGHT);
    ASSERT_EQ(GetConversationCandidates().GetSize(), 1);
    EXPECT_EQ(GetConversationCandidates()[0], 4);
    // The answer's only successor is the used line 5: the conversation ends with the answer's event.
    EXPECT_TRUE(SkipConversationLine());
    EXPECT_FALSE(IsConversationRunning());
    EXPECT_EQ(CountCommands(COMMAND_CONVERSATION_LEAVE), 2);
    ASSERT_NE(LastCommand(COMMAND_CONVERSATION_END), nullptr);
    EXPECT_EQ(LastCommand(COMMAND_CONVERSATION_END)->nValue, 1);
    EXPECT_EQ(m_host.m_mapHolds[HERO], 0);
    EXPECT_EQ(m_host.m_mapHolds[KNIGHT], 0);
}

TEST_F(ConversationPlayer, ChoosingTheLastLineEndsWithItsEvents)
{
    Play("Greeting", 0);
    EXPECT_TRUE(SkipConversationLine());
    EndOfDialog(5);
    EXPECT_TRUE(IsConversationChoosing());
    EndOfDialog(1);
    EXPECT_FALSE(IsConversationRunning());
    EXPECT_EQ(LastCommand(COMMAND_CONVERSATION_END)->nValue, 4);
}

TEST_F(ConversationPlayer, TheWorldInputAndTheHudAreOffWhileTheFlagsAskForIt)
{
    Play("Greeting", DIALOG_FLAG_WORLD_INPUT_OFF | DIALOG_FLAG_HUD_OFF);
    const SInterfaceSwitches& switches = InterfaceSwitches();
    EXPECT_EQ(switches.m_bWorldInput, 0);
    EXPECT_EQ(switches.m_bHud + switches.m_bCursor + switches.m_bMarkers, 0);
    EXPECT_TRUE(SkipConversationLine());
    EndOfDialog(5);
    EndOfDialog(1);
    ASSERT_FALSE(IsConversationRunning());
    EXPECT_EQ(switches.m_bWorldInput, 1);
    EXPECT_EQ(switches.m_bHud + switches.m_bCursor + switches.m_bMarkers, 3);

    // Without the flags nothing is switched off.
    Play("Greeting", 0);
    EXPECT_EQ(switches.m_bWorldInput + switches.m_bHud, 2);
}

TEST_F(ConversationPlayer, AGoneSpeakerEndsTheConversationWithNoEvents)
{
    Play("Greeting", 0);
    m_host.m_mapUnits[KNIGHT] = CONVERSATION_UNIT;
    UpdateConversation();
    EXPECT_FALSE(IsConversationRunning());
    EXPECT_EQ(LastCommand(COMMAND_CONVERSATION_END)->nValue, 0);
    // The dead knight is not told to leave.
    EXPECT_EQ(CountCommands(COMMAND_CONVERSATION_LEAVE), 1);
}

TEST_F(ConversationPlayer, UnknownOrEmptyDialogs)
{
    Play("Nobody", 0);
    EXPECT_FALSE(IsConversationRunning());
    EXPECT_TRUE(m_host.m_arrCommands.empty());
    Play("Empty", 0);
    EXPECT_FALSE(IsConversationRunning());
    ASSERT_EQ(m_host.m_arrCommands.size(), 1u);
    EXPECT_EQ(m_host.m_arrCommands[0].nType, COMMAND_CONVERSATION_END);
    EXPECT_EQ(m_host.m_arrCommands[0].nValue, 0);
}

TEST_F(ConversationPlayer, AFadedConversationStartsAtTick36AndEndsAfter36More)
{
    Play("Greeting", DIALOG_FLAG_FADE | DIALOG_FLAG_EARLY_END_COMMAND);
    for (int nTick = 1; nTick < 36; ++nTick) {
        TickConversation();
        if (nTick >= 17 && nTick <= 19) {
            EXPECT_TRUE(IsScreenCovered()) << nTick;
        }
    }
    EXPECT_EQ(GetConversationSpeaker(), nullptr);
    TickConversation();
    EXPECT_EQ(GetConversationSpeaker(), KNIGHT);
    EndOfDialog(0);
    m_host.m_nMilliseconds = 100000;
    UpdateConversation();
    EndOfDialog(1);
    EXPECT_TRUE(IsConversationRunning());
    EXPECT_EQ(CountCommands(COMMAND_CONVERSATION_END), 0);
    for (int nTick = 1; nTick <= 18; ++nTick)
        TickConversation();
    // The early end command at tick 18, the ordinary one at tick 36.
    EXPECT_EQ(CountCommands(COMMAND_CONVERSATION_END), 1);
    for (int nTick = 19; nTick <= 36; ++nTick)
        TickConversation();
    EXPECT_EQ(CountCommands(COMMAND_CONVERSATION_END), 2);
    EXPECT_FALSE(IsConversationRunning());
}

TEST_F(ConversationPlayer, SpeakerTracksStartAtTheHeadOfTheSpeaker)
{
    // Heads 100 or 200 units above the feet: on foot (usual height 102) and mounted (73), clamped to 64.
    const struct {
        int bHasHead, bMounted, nHeadRise;
        int nRaise;
    } CASES[] = {{0, 0, 0, 0}, {1, 0, 100, -2}, {1, 1, 100, 27}, {1, 1, 200, 64}};
    for (const auto& c : CASES) {
        SSpeakerPose& pose = m_host.m_mapPoses[HERO];
        pose = SSpeakerPose{{512, 768, 4100}, 60, {0, 0, 0}, c.bMounted, c.bHasHead, 4100 + c.nHeadRise};
        ASSERT_TRUE(PlayTrackAtSpeaker(HERO, "Speaker.trk"));
        const c_VECTOR& vStart = GetGameCamera()->m_Track[0].m_arrPosition.m_arrItems[0];
        EXPECT_NEAR(vStart.x, 512 * 0.15625f, 1e-3f);
        EXPECT_NEAR(vStart.z, float(4100 + 60 + c.nRaise - 4096) * 0.15625f, 1e-3f) << c.nHeadRise;
    }
    EXPECT_FALSE(PlayTrackAtSpeaker(KNIGHT, "Speaker.trk")) << "no pose: not a unit";
}

// The conversation camera: the speaker's group names "Speaker.trk"; each new speaker gets the track
// around it, the same speaker in the same place keeps the running one, and the end stops it.
TEST_F(ConversationPlayer, TheConversationCameraFollowsTheSpeakers)
{
    ASSERT_NO_FATAL_FAILURE(StandSpeakersWithTheirTracks());
    const int nPlayed = GetCameraTrackStats().m_nPlayed;

    Play("Greeting", 0);
    ASSERT_EQ(GetConversationSpeaker(), KNIGHT);
    EXPECT_EQ(GetCameraTrackStats().m_nPlayed, nPlayed + 1);
    EXPECT_EQ(GetGameCamera()->m_bTrackNoCutscene, 1);
    EXPECT_NEAR(GetGameCamera()->m_Track[0].m_arrPosition.m_arrItems[0].x, 1024 * 0.15625f, 1e-3f);
    EXPECT_TRUE(PlayTrack(0, KNIGHT, KNIGHT, 1));
    EXPECT_EQ(GetCameraTrackStats().m_nPlayed, nPlayed + 1) << "the same speaker in the same place";

    ASSERT_TRUE(SkipConversationLine());
    ASSERT_EQ(GetConversationSpeaker(), HERO);
    EXPECT_EQ(GetCameraTrackStats().m_nPlayed, nPlayed + 2);
    EXPECT_NEAR(GetGameCamera()->m_Track[0].m_arrPosition.m_arrItems[0].x, 512 * 0.15625f, 1e-3f);

    ResetConversation();
    EXPECT_EQ(GetGameCamera()->m_bTrackPlaying, 0);
    FreeParameters();
    EXPECT_FALSE(PlayTrack(0, nullptr, HERO, 1)) << "no group: no track";
}

TEST_F(ConversationPlayer, AParticipantNearerToTheCameraThanTheSpeakerIsKeptOutOfTheShot)
{
    ASSERT_NO_FATAL_FAILURE(StandSpeakersWithTheirTracks());
    EXPECT_TRUE(IsShownInConversation(HERO)) << "no conversation";
    Play("Greeting", 0);
    ASSERT_EQ(GetConversationSpeaker(), KNIGHT);
    ASSERT_EQ(GetGameCamera()->m_bTrackPlaying, 1);
    // The eye on the speakers' line at x 0; the knight speaks 1024 units away.
    float* vEye = GetGameCamera()->m_vEye;
    vEye[0] = 0.0f;
    vEye[1] = 768.0f / 256.0f;
    vEye[2] = 4100.0f / 256.0f;
    struct Case {
        int nHeroX;
        bool bShown;
    };
    const Case cases[] = {{512, false}, {980, false}, {1000, true}, {1536, true}};
    for (const Case& c : cases) {
        m_host.m_mapPoses[HERO].m_arrPosition[0] = c.nHeroX;
        EXPECT_EQ(IsShownInConversation(HERO), c.bShown) << c.nHeroX;
    }
    m_host.m_mapPoses[HERO].m_arrPosition[0] = 512;
    EXPECT_TRUE(IsShownInConversation(KNIGHT)) << "the speaker";
    EXPECT_TRUE(IsShownInConversation(reinterpret_cast<CStoreable*>(0x3000))) << "not a participant";
    ResetConversation();
    EXPECT_TRUE(IsShownInConversation(HERO)) << "after the end";
    FreeParameters();
}

TEST_F(ConversationPlayer, AFadedStartHoldsTheFirstSpeakersTrackUntilTheFadeEnds)
{
    ASSERT_NO_FATAL_FAILURE(StandSpeakersWithTheirTracks());
    Play("Greeting", DIALOG_FLAG_FADE);
    for (int nTick = 1; nTick <= 18; ++nTick)
        TickConversation();
    EXPECT_EQ(GetGameCamera()->m_bTrackPlaying, 1);
    EXPECT_EQ(GetGameCamera()->m_bTrackPaused, 1);
    for (int nTick = 19; nTick <= 36; ++nTick)
        TickConversation();
    EXPECT_EQ(GetGameCamera()->m_bTrackPaused, 0);
    EXPECT_EQ(GetConversationSpeaker(), KNIGHT);
    FreeParameters();
}

TEST_F(ConversationPlayer, TheConsoleSpeakerViewTakesTheInterfaceAndGivesItBack)
{
    PlaySpeakerTrackCommand("Speaker.trk");
    EXPECT_EQ(GetGameCamera()->m_bTrackPlaying, 0) << "no subject: nothing happens";
    EXPECT_EQ(InterfaceSwitches().m_bWorldInput, 1);
    m_host.m_pSpeakerSubject = HERO;
    m_host.m_mapPoses[HERO] = SSpeakerPose{{512, 768, 4100}, 60, {0, 0, 0}, 0, 0, 0};
    PlaySpeakerTrackCommand("Speaker.trk");
    EXPECT_EQ(GetGameCamera()->m_bTrackPlaying, 1);
    EXPECT_EQ(InterfaceSwitches().m_bWorldInput, 0);
    EXPECT_EQ(InterfaceSwitches().m_bHud, 0);
    EXPECT_EQ(InterfaceSwitches().m_bMarkers, 0);
    StopConversationView();
    EXPECT_EQ(GetGameCamera()->m_bTrackPlaying, 0);
    EXPECT_EQ(InterfaceSwitches().m_bWorldInput, 1);
    EXPECT_EQ(InterfaceSwitches().m_bHud, 1);
    EXPECT_EQ(InterfaceSwitches().m_bCursor, 1);
}

} // namespace

TEST_F(ConversationPlayer, ASavedConversationGoesOnFromItsLineAfterALoad)
{
    Play("Greeting", DIALOG_FLAG_WORLD_INPUT_OFF);
    // Saved during the knight's voiced greeting: after the load the greeting is spoken again from its start.
    m_host.m_nMilliseconds = 1000;
    UpdateConversation();
    SaveAndLoadAt(5000);
    ASSERT_TRUE(IsConversationRunning());
    EXPECT_EQ(GetConversationSpeaker(), KNIGHT);
    EXPECT_EQ(std::count(m_host.m_arrLog.begin(), m_host.m_arrLog.end(), "voice Voice_Hello"), 1);
    EXPECT_EQ(CountCommands(COMMAND_CONVERSATION_TALK), 2);
    EXPECT_EQ(InterfaceSwitches().m_bWorldInput, 0);
    m_host.m_nMilliseconds = 7499;
    UpdateConversation();
    EXPECT_FALSE(IsConversationChoosing());
    m_host.m_nMilliseconds = 7500;
    UpdateConversation();
    ASSERT_TRUE(IsConversationChoosing());

    // Saved while the hero chooses: the same choices come back, the hero choosing again.
    SaveAndLoadAt(100000);
    ASSERT_TRUE(IsConversationChoosing());
    ASSERT_EQ(GetConversationCandidates().GetSize(), 2);
    EXPECT_EQ(GetConversationCandidates()[0], 1);
    EXPECT_EQ(GetConversationCandidates()[1], 2);
    ASSERT_NE(LastCommand(COMMAND_CONVERSATION_TALK), nullptr);
    EXPECT_EQ(m_host.m_arrCommands[0].pTarget, HERO);
    EXPECT_EQ(m_host.m_arrCommands[0].nWord1, CONVERSATION_CHOOSING_ANIMATION);

    // The question marks line 5 used; saved during the answer, the mark holds: the answer ends it all.
    EndOfDialog(0);
    ASSERT_EQ(GetConversationSpeaker(), KNIGHT);
    SaveAndLoadAt(200000);
    EXPECT_TRUE(SkipConversationLine());
    EXPECT_FALSE(IsConversationRunning());
    ASSERT_NE(LastCommand(COMMAND_CONVERSATION_END), nullptr);
    EXPECT_EQ(LastCommand(COMMAND_CONVERSATION_END)->nValue, 1);
    EXPECT_EQ(InterfaceSwitches().m_bWorldInput, 1);
    EXPECT_EQ(m_host.m_mapHolds[HERO], 0);
    EXPECT_EQ(m_host.m_mapHolds[KNIGHT], 0);
}

TEST_F(ConversationPlayer, ADamagedSavedConversationIsReportedAndNothingRuns)
{
    Play("Greeting", 0);
    CArchiveBytes whole;
    whole.Write([](CSArchive& archive) { StoreConversation(archive); });
    ResetConversation();
    const struct {
        const char* szWhat;
        std::vector<uint8_t> arrBytes;
    } cases[] = {
        {"cut in its lines", std::vector<uint8_t>(whole.Data(), whole.Data() + whole.Size() / 3)},
        {"cut before its last word", std::vector<uint8_t>(whole.Data(), whole.Data() + whole.Size() - 4)},
        // No lines, yet a line to show.
        {"a candidate of no line", {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        CArchiveBytes bytes;
        bytes.Write([&](CSArchive& archive) { archive.Write(c.arrBytes.data(), int(c.arrBytes.size())); });
        CErrorCapture errors;
        bool bLoaded = true;
        bytes.Read([&](CSArchive& archive) { bLoaded = LoadConversation(archive); });
        EXPECT_FALSE(bLoaded) << c.szWhat;
        EXPECT_GE(errors.Count(), 1u) << c.szWhat;
        EXPECT_FALSE(IsConversationRunning()) << c.szWhat;
        ResumeConversation();
        EXPECT_EQ(m_host.m_mapHolds[HERO], 0) << c.szWhat;
        EXPECT_EQ(m_host.m_mapHolds[KNIGHT], 0) << c.szWhat;
    }
}
