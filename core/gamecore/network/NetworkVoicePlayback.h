#pragma once
// Plays the voice frames a session's voice decodes: one sample stream per speaking player slot on the
// sound output, all at the playback volume. A speaker's stream opens with its first frame and closes
// when the session ends; a slot whose stream does not open stays silent.
//
// Frames come on the thread that runs the layer's update, under the network lock; the volume is set
// from the main thread under the same lock.
#include "gamecore/network/NetworkVoice.h"
#include "platform/audio/AudioStream.h"

#include <functional>

// A sample this far from silence (of 32767) is a voice, not noise.
constexpr int VOICE_HEARD_PEAK = 4096;

class CNetworkVoicePlayback {
public:
    // Becomes the voice's frame handler; the sound output must stay open while this lives.
    explicit CNetworkVoicePlayback(CNetworkVoice& voice);
    ~CNetworkVoicePlayback();
    CNetworkVoicePlayback(const CNetworkVoicePlayback&) = delete;
    CNetworkVoicePlayback& operator=(const CNetworkVoicePlayback&) = delete;

    // Closes every speaker's stream (the session ended).
    void Reset();
    // 0..1; full volume at the start.
    void SetVolume(float fVolume);
    // Frames of a slot waiting to play.
    int GetPendingFrames(int nSlot) const;
    // Called, under the network lock, when a speaker's voice first plays a frame louder than
    // VOICE_HEARD_PEAK (silence never is); again only after a Reset.
    using HeardHandler = std::function<void(int nSlot)>;
    void SetHeardHandler(HeardHandler fnHandler);

private:
    void Play(int nSlot, const int16_t* pSamples, int nSamples);

    CNetworkVoice& m_voice;
    CAudioStream m_arrStreams[NET_SLOTS];
    bool m_abFailed[NET_SLOTS] = {};
    bool m_abHeard[NET_SLOTS] = {};
    HeardHandler m_fnHeard;
    float m_fVolume = 1.0f;
};
