/*
 * Turns decoded voice frames into sound. Play, installed as the voice's frame handler, opens a
 * slot's stream with its first frame, queues the samples and reports the slot's first loud frame.
 * The public methods take the lock that Play already runs under.
 */
#include "gamecore/network/NetworkVoicePlayback.h"

#include <algorithm>

CNetworkVoicePlayback::CNetworkVoicePlayback(CNetworkVoice& voice) : m_voice(voice)
{
    m_voice.SetFrameHandler([this](int nSlot, const int16_t* pSamples, int nSamples) { Play(nSlot, pSamples, nSamples); });
}

CNetworkVoicePlayback::~CNetworkVoicePlayback()
{
    // The handler holds this object's pointer, so it must go before the members do.
    m_voice.SetFrameHandler(nullptr);
}

void CNetworkVoicePlayback::Reset()
{
    CCriticalSectionLock lock(m_voice.GetLock());
    for (CAudioStream& stream : m_arrStreams)
        stream.Close();
    // Clearing the failures lets Play try to open those slots again.
    std::fill(std::begin(m_abFailed), std::end(m_abFailed), false);
    std::fill(std::begin(m_abHeard), std::end(m_abHeard), false);
}

void CNetworkVoicePlayback::SetHeardHandler(HeardHandler fnHandler)
{
    CCriticalSectionLock lock(m_voice.GetLock());
    m_fnHeard = std::move(fnHandler);
}

void CNetworkVoicePlayback::SetVolume(float fVolume)
{
    CCriticalSectionLock lock(m_voice.GetLock());
    m_fVolume = std::clamp(fVolume, 0.0f, 1.0f);
    for (CAudioStream& stream : m_arrStreams)
        stream.SetGain(m_fVolume);
}

int CNetworkVoicePlayback::GetPendingFrames(int nSlot) const
{
    CCriticalSectionLock lock(m_voice.GetLock());
    return nSlot >= 0 && nSlot < NET_SLOTS ? m_arrStreams[nSlot].GetPendingBlocks() : 0;
}

void CNetworkVoicePlayback::Play(int nSlot, const int16_t* pSamples, int nSamples)
{
    if (nSlot < 0 || nSlot >= NET_SLOTS || m_abFailed[nSlot])
        return;
    CAudioStream& stream = m_arrStreams[nSlot];
    if (!stream.IsOpen()) {
        // Tried once: a stream that does not open is not asked for again with every frame.
        if (!stream.Open(VOICE_SAMPLE_RATE)) {
            m_abFailed[nSlot] = true;
            return;
        }
        // SetVolume may have run before this stream opened, so the stored volume is applied here.
        stream.SetGain(m_fVolume);
    }
    stream.Queue(pSamples, nSamples);
    if (m_abHeard[nSlot] || !m_fnHeard)
        return;
    const auto [itLow, itHigh] = std::minmax_element(pSamples, pSamples + nSamples);
    // Widened to int, since -(-32768) does not fit 16 bits. A frame ranging from -5000 to 300 has
    // a peak of 5000 and counts.
    if (nSamples > 0 && std::max(-int(*itLow), int(*itHigh)) >= VOICE_HEARD_PEAK) {
        m_abHeard[nSlot] = true;
        m_fnHeard(nSlot);
    }
}
