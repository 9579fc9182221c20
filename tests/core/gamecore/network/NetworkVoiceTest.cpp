// Voice between peers on the simulated medium: a tone spoken on one peer is heard on another, only by
// its targets; without a capture device voice says it is not set up and sends nothing.
#include "LockstepHarness.h"

#include "common/ErrorCapture.h"
#include "common/ToneSignal.h"
#include "gamecore/network/NetworkVoice.h"
#include "platform/peer/LoopbackPeerNetwork.h"

#include <gtest/gtest.h>


namespace {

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
    conditions.m_nMinLatencyMs = conditions.m_nMaxLatencyMs = 10;
    return conditions;
}

struct CVoiceSession {
    CLoopbackPeerNetwork m_network{SteadyLink()};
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
        Run();
        for (auto& pPeer : m_arrPeers)
            for (size_t i = 0; i < m_arrPeers.size(); ++i)
                pPeer->m_layer.SetPlayerIndex(m_arrPeers[i]->m_pTransport->GetLocalId(), int(i));
    }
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
    ASSERT_EQ(listener.m_arrHeard.size(), size_t(25 * VOICE_FRAME_SAMPLES));
    EXPECT_EQ(listener.m_arrSpeakers.front(), listener.m_layer.SlotOf(speaker.m_pTransport->GetLocalId()));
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
    EXPECT_EQ(peer.m_voice.GetState(), VOICE_NOT_CONNECTED);
    EXPECT_STREQ(peer.m_voice.DescribeState(), "not set up");
    EXPECT_FALSE(peer.m_voice.SetTargets(0xFF));
    const int16_t arrFrame[VOICE_FRAME_SAMPLES] = {};
    EXPECT_FALSE(peer.m_voice.SendFrame(arrFrame));
}
