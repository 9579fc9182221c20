#pragma once
// Voice chat between the players of a session: frames captured on this peer are compressed with Opus
// and sent, not guaranteed, to the players the game chose as targets (payload class 19); frames that
// arrive are decoded per speaker, a lost frame concealed, and handed to the game for playback.
//
// Voice is set up only when the capture device asked for opens; otherwise it stays "not set up" for the
// session and sends nothing. The targets are kept under the network lock: the game sets them on the
// main thread while the layer's threads read them.
#include "gamecore/network/PeerNetworkLayer.h"
#include "platform/audio/AudioCaptureDevice.h"
#include "platform/peer/VoiceCodec.h"

#include <functional>
#include <memory>
#include <vector>

constexpr int MAX_VOICE_TARGETS = 64;
// Lost frames concealed at most before a frame that follows a gap.
constexpr int MAX_CONCEALED_VOICE_FRAMES = 3;

enum EVoiceState { VOICE_CONNECTED = 1, VOICE_CONNECTING = 2, VOICE_NOT_CONNECTED = 3 };

class CNetworkVoice {
public:
    explicit CNetworkVoice(CPeerNetworkLayer& layer);
    ~CNetworkVoice();
    CNetworkVoice(const CNetworkVoice&) = delete;
    CNetworkVoice& operator=(const CNetworkVoice&) = delete;

    // Opens the capture device by name ("null" asks for the silent capture of headless machines, "tone"
    // for its steady tone; empty: the default device) and the codec. False, and voice not set up, when that device cannot be had.
    bool Start(const char* szCaptureDevice);
    void Stop();
    EVoiceState GetState() const;
    // "connected", "not set up" or "not connected".
    const char* DescribeState() const;

    // The players (bit i = game player index i) this peer's voice reaches, less the excluded ones; the
    // local player is never a target, and excluding it silences this peer. False unless connected.
    bool SetTargets(uint32_t nMask);
    void SetMuted(int nPlayer, bool bAudible);
    std::vector<PeerId> GetTargets() const;

    // Encodes one frame of VOICE_FRAME_SAMPLES samples and sends it to the targets; false when not
    // connected or nobody listens.
    bool SendFrame(const int16_t* pSamples);
    // Sends every whole frame the capture device holds.
    void Update();

    // Decoded frames of a speaker (layer slot), on the main thread.
    using FrameHandler = std::function<void(int nSlot, const int16_t* pSamples, int nSamples)>;
    void SetFrameHandler(FrameHandler fnHandler);
    // The network lock, under which the frame handler runs.
    CCriticalSection& GetLock() const { return m_layer.GetLock(); }

private:
    struct SSpeaker {
        CVoiceDecoder m_decoder;
        uint16_t m_nNextSequence = 0;
        bool m_bHeard = false;
    };
    void OnVoicePayload(int nSlot, const uint8_t* p, size_t nLength);
    void RebuildTargets();

    CPeerNetworkLayer& m_layer;
    EVoiceState m_eState = VOICE_NOT_CONNECTED;
    bool m_bNotSetUp = false;
    CAudioCaptureDevice m_capture;
    CVoiceEncoder m_encoder;
    uint16_t m_nSequence = 0;
    std::unique_ptr<SSpeaker> m_arrSpeakers[NET_SLOTS];
    uint32_t m_nTargetMask = 0;
    uint32_t m_nExcludedMask = 0;
    std::vector<PeerId> m_arrTargets;
    FrameHandler m_fnFrameHandler;
};
