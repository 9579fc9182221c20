/*
 * Carries voice between the capture device, the network layer and the game's frame handler. Update
 * reads whole frames from the device, and SendFrame encodes each once for all targets.
 * OnVoicePayload, which Start installs in the layer, decodes arriving frames with one decoder per
 * slot. State, masks, targets and decoders are shared under the layer's lock; frames are sent only
 * between a successful Start and the next Stop.
 */
#include "gamecore/network/NetworkVoice.h"

#include "enginecore/Misc/ErrorReport.h"
#include "platform/io/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

// The class word, then the frame's sequence number (u16) and the Opus frame.
constexpr size_t VOICE_HEADER = 6;
constexpr int VOICE_BITS_PER_SECOND = 16000;
// Capture buffer: half a second.
constexpr int CAPTURE_FRAMES = VOICE_SAMPLE_RATE / 2;

} // namespace

CNetworkVoice::CNetworkVoice(CPeerNetworkLayer& layer) : m_layer(layer) {}

CNetworkVoice::~CNetworkVoice()
{
    Stop();
}

bool CNetworkVoice::Start(const char* szCaptureDevice)
{
    // A restart first drops the previous handler, decoders and device, so a failure below leaves
    // the voice not connected.
    Stop();
    SWaveFormat format;
    format.nChannels = 1;
    format.nSampleRate = VOICE_SAMPLE_RATE;
    format.nBitsPerSample = 16;
    // A silent capture is a success only when asked for by name; the same capture behind another
    // device name makes Start fail.
    const bool bNullAsked =
        szCaptureDevice && (std::strcmp(szCaptureDevice, "null") == 0 || std::strcmp(szCaptureDevice, "tone") == 0);
    // The capture layer falls back to silence when a device does not open: that is no voice.
    if (!m_capture.Open(szCaptureDevice, format, CAPTURE_FRAMES) || (m_capture.IsNullCapture() && !bNullAsked) ||
        !m_capture.Start() || !m_encoder.Init(VOICE_BITS_PER_SECOND)) {
        m_capture.Close();
        m_bNotSetUp = true;
        REPORT_ERROR("Network: voice is not set up (no capture device)");
        return false;
    }
    CCriticalSectionLock lock(m_layer.GetLock());
    m_bNotSetUp = false;
    m_eState = VOICE_CONNECTED;
    m_layer.SetVoiceHandler([this](int nSlot, const uint8_t* p, size_t nLength) { OnVoicePayload(nSlot, p, nLength); });
    RebuildTargets();
    return true;
}

// Both masks outlive the stop, so a later Start rebuilds the same choice of targets. m_bNotSetUp
// stays too, which lets DescribeState still tell of a failed Start.
void CNetworkVoice::Stop()
{
    {
        CCriticalSectionLock lock(m_layer.GetLock());
        if (m_eState == VOICE_CONNECTED)
            m_layer.SetVoiceHandler(nullptr);
        m_eState = VOICE_NOT_CONNECTED;
        m_arrTargets.clear();
        for (auto& pSpeaker : m_arrSpeakers)
            pSpeaker.reset();
    }
    m_capture.Close();
}

EVoiceState CNetworkVoice::GetState() const
{
    CCriticalSectionLock lock(m_layer.GetLock());
    return m_eState;
}

const char* CNetworkVoice::DescribeState() const
{
    CCriticalSectionLock lock(m_layer.GetLock());
    if (m_eState == VOICE_CONNECTED)
        return "connected";
    return m_bNotSetUp ? "not set up" : "not connected";
}

// ---- targets ----

bool CNetworkVoice::SetTargets(uint32_t nMask)
{
    CCriticalSectionLock lock(m_layer.GetLock());
    if (m_eState != VOICE_CONNECTED)
        return false;
    m_nTargetMask = nMask;
    RebuildTargets();
    return true;
}

void CNetworkVoice::SetMuted(int nPlayer, bool bAudible)
{
    CCriticalSectionLock lock(m_layer.GetLock());
    if (nPlayer < 0 || nPlayer >= 32)
        return;
    // True clears the player's exclusion and false sets it. Exclusions are also taken while not
    // connected and apply once Start rebuilds the targets.
    if (bAudible)
        m_nExcludedMask &= ~(1u << nPlayer);
    else
        m_nExcludedMask |= 1u << nPlayer;
    if (m_eState == VOICE_CONNECTED)
        RebuildTargets();
}

// Callers hold the lock. With target mask 0b0110 and excluded mask 0b0010 only player 2 remains.
// Player indexes outside 0..31 have no bit in the masks and are skipped, as shifting by them would
// be undefined.
void CNetworkVoice::RebuildTargets()
{
    m_arrTargets.clear();
    const PeerId nLocal = m_layer.GetLocalId();
    const int nLocalPlayer = m_layer.PlayerIndexOf(nLocal);
    // Excluding this peer's own player silences it.
    if (nLocalPlayer >= 0 && nLocalPlayer < 32 && (m_nExcludedMask & (1u << nLocalPlayer)))
        return;
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot) {
        const PeerId nId = m_layer.SlotId(nSlot);
        const int nPlayer = m_layer.PlayerIndexOf(nId);
        if (!m_layer.IsSlotActive(nSlot) || nId == nLocal || nPlayer < 0 || nPlayer >= 32)
            continue;
        const uint32_t nBit = 1u << nPlayer;
        if ((m_nTargetMask & nBit) && !(m_nExcludedMask & nBit) && m_arrTargets.size() < MAX_VOICE_TARGETS)
            m_arrTargets.push_back(nId);
    }
}

std::vector<PeerId> CNetworkVoice::GetTargets() const
{
    CCriticalSectionLock lock(m_layer.GetLock());
    return m_arrTargets;
}

// ---- frames ----

bool CNetworkVoice::SendFrame(const int16_t* pSamples)
{
    CCriticalSectionLock lock(m_layer.GetLock());
    if (m_eState != VOICE_CONNECTED || m_arrTargets.empty())
        return false;
    const std::vector<uint8_t> arrFrame = m_encoder.Encode(pSamples);
    if (arrFrame.empty())
        return false;
    std::vector<uint8_t> arrPayload(VOICE_HEADER + arrFrame.size());
    StoreLE32(arrPayload.data(), PAYLOAD_VOICE);
    // The number advances once per encoded frame, not per target, so a frame that was not encoded
    // leaves no gap for listeners to conceal.
    StoreLE16(arrPayload.data() + 4, m_nSequence++);
    std::memcpy(arrPayload.data() + VOICE_HEADER, arrFrame.data(), arrFrame.size());
    bool bSent = true;
    // SendPayload stands before bSent in the condition, so one failed target does not stop the
    // sending to the rest.
    for (PeerId nTarget : m_arrTargets)
        bSent = m_layer.SendPayload(nTarget, arrPayload, PEER_SEND_NOCOMPLETE | PEER_SEND_PRIORITY_HIGH, 0) && bSent;
    return bSent;
}

void CNetworkVoice::Update()
{
    if (GetState() != VOICE_CONNECTED)
        return;
    int16_t arrFrame[VOICE_FRAME_SAMPLES];
    // Frames are read even when there are no targets, so old speech does not pile up and go out
    // later.
    while (m_capture.GetAvailableFrames() >= VOICE_FRAME_SAMPLES && m_capture.Read(arrFrame, VOICE_FRAME_SAMPLES))
        SendFrame(arrFrame);
}

void CNetworkVoice::SetFrameHandler(FrameHandler fnHandler)
{
    CCriticalSectionLock lock(m_layer.GetLock());
    m_fnFrameHandler = std::move(fnHandler);
}

void CNetworkVoice::OnVoicePayload(int nSlot, const uint8_t* p, size_t nLength)
{
    if (nSlot < 0 || nSlot >= NET_SLOTS || nLength <= VOICE_HEADER || nLength > VOICE_HEADER + MAX_VOICE_PACKET)
        return;
    std::unique_ptr<SSpeaker>& pSpeaker = m_arrSpeakers[nSlot];
    if (!pSpeaker) {
        pSpeaker = std::make_unique<SSpeaker>();
        if (!pSpeaker->m_decoder.Init()) {
            pSpeaker.reset();
            return;
        }
    }
    const uint16_t nSequence = LoadLE16(p + 4);
    // A frame older than the last one played (late or repeated) is dropped; a small gap is concealed.
    const uint16_t nAhead = uint16_t(nSequence - pSpeaker->m_nNextSequence);
    // The difference wraps at 16 bits: when 10 is expected, 12 gives 2 (two frames lost), while 9
    // gives 65535 and is dropped. A speaker's first frame sets the start, whatever its number.
    if (pSpeaker->m_bHeard && nAhead >= 0x8000)
        return;
    int16_t arrSamples[VOICE_FRAME_SAMPLES];
    // Decoding without data makes a substitute frame; a gap of 20 yields 3 of them, ahead of the
    // real one.
    if (pSpeaker->m_bHeard)
        for (int i = 0; i < std::min<int>(nAhead, MAX_CONCEALED_VOICE_FRAMES); ++i)
            if (pSpeaker->m_decoder.Decode(nullptr, 0, arrSamples) && m_fnFrameHandler)
                m_fnFrameHandler(nSlot, arrSamples, VOICE_FRAME_SAMPLES);
    pSpeaker->m_bHeard = true;
    pSpeaker->m_nNextSequence = uint16_t(nSequence + 1);
    if (pSpeaker->m_decoder.Decode(p + VOICE_HEADER, nLength - VOICE_HEADER, arrSamples) && m_fnFrameHandler)
        m_fnFrameHandler(nSlot, arrSamples, VOICE_FRAME_SAMPLES);
}
