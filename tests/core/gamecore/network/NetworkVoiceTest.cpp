// Voice between peers on the simulated medium: a tone spoken on one peer is heard on another, only by
// its targets; without a capture device voice says it is not set up and sends nothing.
#include "LockstepHarness.h"

#include "common/ErrorCapture.h"
#include "common/ToneSignal.h"
#include "gamecore/network/NetworkVoice.h"
#include "gamecore/network/NetworkVoicePlayback.h"
#include "platform/audio/AudioEngine.h"
#include "platform/peer/LoopbackPeerNetwork.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cmath>


namespace {

// Member order matters here: m_voice is built on m_layer, and the layer is later given
// m_pTransport by reference, so the transport is declared first and destroyed last. m_arrHeard
// collects the samples of received frames end to end, while m_arrSpeakers gets one slot number per
// frame.
struct SVoicePeer {
    std::unique_ptr<IPeerTransport> m_pTransport;
    CFakeGame m_game;
    CPeerNetworkLayer m_layer;
    CNetworkVoice m_voice{m_layer};
    std::vector<int16_t> m_arrHeard;
    std::vector<int> m_arrSpeakers;
};

// A fixed latency: frames of one speaker arrive in order.
SLoopbackConditions SteadyLink()
{
    SLoopbackConditions conditions;
    // Equal bounds leave no spread that could let a later frame overtake an earlier one. At 10 ms
    // a message is also due within a single 20 ms step of CVoiceSession::Run.
    conditions.m_nMinLatencyMs = conditions.m_nMaxLatencyMs = 10;
    return conditions;
}

struct CVoiceSession {
    CLoopbackPeerNetwork m_network{SteadyLink()};
    // The peers are held by pointer because the frame handler captures a peer by reference and
    // m_voice refers to its m_layer; growing the vector must not move them.
    std::vector<std::unique_ptr<SVoicePeer>> m_arrPeers;

    explicit CVoiceSession(int nPeers)
    {
        for (int i = 0; i < nPeers; ++i) {
            m_arrPeers.push_back(std::make_unique<SVoicePeer>());
            SVoicePeer& peer = *m_arrPeers.back();
            peer.m_pTransport = m_network.CreateEndpoint();
            peer.m_layer.Init(*peer.m_pTransport, peer.m_game, false);
            peer.m_voice.SetFrameHandler([&peer](int nSlot, const int16_t* p, int n) {
                peer.m_arrHeard.insert(peer.m_arrHeard.end(), p, p + n);
                peer.m_arrSpeakers.push_back(nSlot);
            });
        }
        // Every endpoint exists by now, and this run gives the layers simulated time to learn of
        // each other before indices are handed out. Each layer then gets the same numbering, the
        // position in m_arrPeers, so bit i of a target mask means m_arrPeers[i] on every peer.
        Run();
        for (auto& pPeer : m_arrPeers)
            for (size_t i = 0; i < m_arrPeers.size(); ++i)
                pPeer->m_layer.SetPlayerIndex(m_arrPeers[i]->m_pTransport->GetLocalId(), int(i));
    }
    // Moves simulated time on by 5 * 20 = 100 ms without real waiting. In each step the medium is
    // pumped before the layers update, so that they handle what has just arrived.
    void Run()
    {
        for (int i = 0; i < 5; ++i) {
            m_network.AdvanceMs(20);
            m_network.Pump();
            for (auto& pPeer : m_arrPeers)
                pPeer->m_layer.Update();
        }
    }
    std::vector<PeerId> Ids(std::initializer_list<int> arrPeers)
    {
        std::vector<PeerId> arr;
        for (int i : arrPeers)
            arr.push_back(m_arrPeers[size_t(i)]->m_pTransport->GetLocalId());
        return arr;
    }
};

} // namespace

TEST(NetworkVoice, AToneSpokenOnOnePeerIsHeardOnlyByItsTargets)
{
    CVoiceSession session(3);
    // Voice must be started before SetTargets, which is refused while voice is not connected.
    for (auto& pPeer : session.m_arrPeers)
        ASSERT_TRUE(pPeer->m_voice.Start("null"));
    SVoicePeer& speaker = *session.m_arrPeers[0];
    // Player 2 is the only target (the speaker's own bit is ignored).
    ASSERT_TRUE(speaker.m_voice.SetTargets(0b101));
    EXPECT_EQ(speaker.m_voice.GetTargets(), session.Ids({2}));

    const std::vector<int16_t> arrTone = MakeTone(440, VOICE_SAMPLE_RATE, 25 * VOICE_FRAME_SAMPLES);
    for (int f = 0; f < 25; ++f)
        ASSERT_TRUE(speaker.m_voice.SendFrame(arrTone.data() + f * VOICE_FRAME_SAMPLES));
    session.Run();

    SVoicePeer& listener = *session.m_arrPeers[2];
    // The exact count shows that no frame was lost or doubled, although all 25 were sent before
    // the medium advanced.
    ASSERT_EQ(listener.m_arrHeard.size(), size_t(25 * VOICE_FRAME_SAMPLES));
    // A speaker is reported by its slot in the listener's own layer, which is why the expected
    // value is looked up there and not taken from the player index.
    EXPECT_EQ(listener.m_arrSpeakers.front(), listener.m_layer.SlotOf(speaker.m_pTransport->GetLocalId()));
    // The first five frames are left out so that the start of the stream doesn't blur the
    // comparison of the two frequencies.
    const std::vector<int16_t> arrSettled(listener.m_arrHeard.begin() + 5 * VOICE_FRAME_SAMPLES, listener.m_arrHeard.end());
    EXPECT_GT(PowerAt(arrSettled, 440, VOICE_SAMPLE_RATE), 100 * PowerAt(arrSettled, 1000, VOICE_SAMPLE_RATE));
    EXPECT_TRUE(session.m_arrPeers[1]->m_arrHeard.empty());
    EXPECT_TRUE(speaker.m_arrHeard.empty());
}

TEST(NetworkVoice, TargetsFollowTheMaskAndTheMutedPlayers)
{
    CVoiceSession session(4);
    SVoicePeer& peer = *session.m_arrPeers[1];
    // Before voice is connected nothing is remembered.
    EXPECT_FALSE(peer.m_voice.SetTargets(0xFF));
    ASSERT_TRUE(peer.m_voice.Start("null"));
    EXPECT_TRUE(peer.m_voice.GetTargets().empty());
    // Expected targets are player indices in ascending order, since the lists are compared element
    // by element. The mask 0xFF also has bits for players 4 to 7, who don't exist here and add no
    // target.
    struct SCase {
        const char* m_szName;
        uint32_t m_nMask;
        int m_nMuted;
        std::vector<int> m_arrTargets;
    } arrCases[] = {
        {"everybody but the speaker", 0xFF, -1, {0, 2, 3}},
        {"a muted player is left out", 0xFF, 3, {0, 2}},
        {"muting oneself silences", 0xFF, 1, {}},
        {"one player", 1u << 2, -1, {2}},
    };
    for (const SCase& test : arrCases) {
        // The flag is true for a player who is not muted: with m_nMuted = 3, players 0 to 2 get
        // true and player 3 gets false, and with -1 all get true. Setting all four each time keeps
        // a mute from carrying over into the next case.
        for (int i = 0; i < 4; ++i)
            peer.m_voice.SetMuted(i, i != test.m_nMuted);
        ASSERT_TRUE(peer.m_voice.SetTargets(test.m_nMask));
        std::vector<PeerId> arrExpected;
        for (int i : test.m_arrTargets)
            arrExpected.push_back(session.m_arrPeers[size_t(i)]->m_pTransport->GetLocalId());
        EXPECT_EQ(peer.m_voice.GetTargets(), arrExpected) << test.m_szName;
    }
}

TEST(NetworkVoice, WithoutACaptureDeviceVoiceIsNotSetUpAndSendsNothing)
{
    CVoiceSession session(2);
    SVoicePeer& peer = *session.m_arrPeers[0];
    EXPECT_STREQ(peer.m_voice.DescribeState(), "not connected");
    CErrorCapture errors;
    EXPECT_FALSE(peer.m_voice.Start("no such capture device"));
    EXPECT_TRUE(errors.Contains("not set up"));
    // A failed start leaves the state value as it was before; only the description changes, from
    // "not connected" to "not set up".
    EXPECT_EQ(peer.m_voice.GetState(), VOICE_NOT_CONNECTED);
    EXPECT_STREQ(peer.m_voice.DescribeState(), "not set up");
    EXPECT_FALSE(peer.m_voice.SetTargets(0xFF));
    const int16_t arrFrame[VOICE_FRAME_SAMPLES] = {};
    EXPECT_FALSE(peer.m_voice.SendFrame(arrFrame));
}

namespace {

constexpr int MIX_RATE = 44100;

// Mixes the next nMs of the null output and returns its left channel.
std::vector<int16_t> RenderNullOutput(int nMs)
{
    // The output advances only when this is called, and each call continues where the last one
    // stopped. It needs a current context on a loopback device. The mix is interleaved stereo, so
    // the left channel is at the even positions; 420 ms gives 420 * 44100 / 1000 = 18522 frames.
    static const auto pfnRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    const int nFrames = nMs * MIX_RATE / 1000;
    std::vector<int16_t> arrMix(size_t(nFrames) * 2);
    pfnRender(alcGetContextsDevice(alcGetCurrentContext()), arrMix.data(), nFrames);
    std::vector<int16_t> arrLeft(static_cast<size_t>(nFrames));
    for (int i = 0; i < nFrames; ++i)
        arrLeft[size_t(i)] = arrMix[size_t(i) * 2];
    return arrLeft;
}

std::vector<int16_t> Slice(const std::vector<int16_t>& arr, int nFromMs, int nToMs)
{
    // The end is exclusive and nothing is range-checked, so nToMs must lie within the rendered
    // length. For example, 40 to 180 ms takes samples 1764 up to 7938.
    return {arr.begin() + nFromMs * MIX_RATE / 1000, arr.begin() + nToMs * MIX_RATE / 1000};
}

double Rms(const std::vector<int16_t>& arr)
{
    // Summing in double keeps the squares from overflowing. The input must not be empty, as the
    // mean would then be 0 / 0.
    double dSum = 0;
    for (int16_t n : arr)
        dSum += double(n) * n;
    return std::sqrt(dSum / double(arr.size()));
}

// Peer 0 speaks to peer 1, whose frames play on the null output.
struct CPlayedVoice {
    // The session comes first because the references and m_playback below are bound to peers
    // inside it.
    CVoiceSession m_session{2};
    SVoicePeer& m_speaker = *m_session.m_arrPeers[0];
    SVoicePeer& m_listener = *m_session.m_arrPeers[1];
    CNetworkVoicePlayback m_playback{m_listener.m_voice};
    int m_nSpeakerSlot = -1;

    CPlayedVoice()
    {
        EXPECT_TRUE(m_speaker.m_voice.Start("null"));
        EXPECT_TRUE(m_listener.m_voice.Start("null"));
        EXPECT_TRUE(m_speaker.m_voice.SetTargets(0b10));
        m_nSpeakerSlot = m_listener.m_layer.SlotOf(m_speaker.m_pTransport->GetLocalId());
    }
    // Sends the tone and lets the network deliver it. This moves only the simulated network clock,
    // not the audio output, so the frames stay queued in m_playback until RenderNullOutput is
    // called.
    void Say(double dFrequency, int nFrames)
    {
        const std::vector<int16_t> arrTone = MakeTone(dFrequency, VOICE_SAMPLE_RATE, size_t(nFrames) * VOICE_FRAME_SAMPLES);
        for (int f = 0; f < nFrames; ++f)
            EXPECT_TRUE(m_speaker.m_voice.SendFrame(arrTone.data() + f * VOICE_FRAME_SAMPLES));
        m_session.Run();
    }
};

// The engine is a fixture member, so it is ready before a test body creates its CPlayedVoice and
// outlives it.
class NetworkVoicePlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        SAudioEngineSettings settings;
        settings.szDevice = "null";
        ASSERT_TRUE(m_engine.Init(settings));
    }
    CAudioEngine m_engine;
};

} // namespace

TEST_F(NetworkVoicePlayback, FramesOfASpeakerPlayInTheOrderSpoken)
{
    CPlayedVoice voice;
    // 200 ms of 440 Hz, then 200 ms of 1000 Hz.
    voice.Say(440, 10);
    voice.Say(1000, 10);
    ASSERT_EQ(voice.m_playback.GetPendingFrames(voice.m_nSpeakerSlot), 20);

    // The 20 frames last 400 ms; the extra 20 ms lets the last one finish, so that none is left
    // pending.
    const std::vector<int16_t> arrMix = RenderNullOutput(420);
    EXPECT_EQ(voice.m_playback.GetPendingFrames(voice.m_nSpeakerSlot), 0);
    // Both windows keep clear of the start, of the change of tone at 200 ms and of the end at 400
    // ms, so each holds one frequency only.
    const std::vector<int16_t> arrFirst = Slice(arrMix, 40, 180);
    const std::vector<int16_t> arrSecond = Slice(arrMix, 240, 380);
    EXPECT_GT(PowerAt(arrFirst, 440, MIX_RATE), 100 * PowerAt(arrFirst, 1000, MIX_RATE));
    EXPECT_GT(PowerAt(arrSecond, 1000, MIX_RATE), 100 * PowerAt(arrSecond, 440, MIX_RATE));
    // After the last frame the stream is silent, and it starts again with the next.
    EXPECT_LT(Rms(RenderNullOutput(100)), 1.0);
    voice.Say(440, 5);
    EXPECT_GT(Rms(Slice(RenderNullOutput(100), 40, 90)), 500.0);
}

TEST_F(NetworkVoicePlayback, FramesPlayAtThePlaybackVolume)
{
    double dFullRms = 0;
    // Full volume has to come first, as its loudness is the reference for the others.
    for (float fVolume : {1.0f, 0.5f, 0.25f, 0.0f}) {
        // A new voice for each volume starts with an empty queue.
        CPlayedVoice voice;
        voice.m_playback.SetVolume(fVolume);
        voice.Say(440, 10);
        const double dRms = Rms(Slice(RenderNullOutput(200), 60, 180));
        if (fVolume == 1.0f)
            dFullRms = dRms;
        // Guards the division below and makes sure the reference is really audible, since silence
        // at every volume would prove nothing.
        ASSERT_GT(dFullRms, 500.0);
        EXPECT_NEAR(dRms / dFullRms, fVolume, 0.03) << "volume " << fVolume;
    }
}

TEST_F(NetworkVoicePlayback, AStalledOutputHoldsABoundedDelay)
{
    CPlayedVoice voice;
    // Nothing is rendered meanwhile, so the queue fills up and the eight frames beyond its limit
    // are not kept.
    voice.Say(440, AUDIO_STREAM_MAX_BLOCKS + 8);
    EXPECT_EQ(voice.m_playback.GetPendingFrames(voice.m_nSpeakerSlot), AUDIO_STREAM_MAX_BLOCKS);
    // Each block lasts 20 ms, so this plays the full queue and 20 ms more. The count of 3
    // afterwards shows that the backlog is gone and that new frames are accepted again.
    RenderNullOutput(AUDIO_STREAM_MAX_BLOCKS * 20 + 20);
    voice.Say(440, 3);
    EXPECT_EQ(voice.m_playback.GetPendingFrames(voice.m_nSpeakerSlot), 3);
}
