/*
 * Wraps an Opus encoder and an Opus decoder, each created by Init, kept until the destructor and
 * reporting failures through PeerReportHook. Frames have a fixed length of VOICE_FRAME_SAMPLES in
 * both directions. While no codec object exists, Encode and Decode fail with a report instead of
 * calling Opus.
 */
#include "platform/peer/VoiceCodec.h"

#include "platform/peer/PeerReport.h"

#include <opus.h>

#include <algorithm>

// A second call keeps the encoder and its stream state and changes only the bit rate.
bool CVoiceEncoder::Init(int nBitsPerSecond)
{
    int nError = OPUS_OK;
    if (!m_pEncoder)
        m_pEncoder = opus_encoder_create(VOICE_SAMPLE_RATE, 1, OPUS_APPLICATION_VOIP, &nError);
    if (!m_pEncoder || nError != OPUS_OK) {
        PeerReportHook().Report("voice encoder refused: %s", opus_strerror(nError));
        return false;
    }
    return opus_encoder_ctl(m_pEncoder, OPUS_SET_BITRATE(nBitsPerSecond)) == OPUS_OK;
}

CVoiceEncoder::~CVoiceEncoder()
{
    if (m_pEncoder)
        opus_encoder_destroy(m_pEncoder);
}

std::vector<uint8_t> CVoiceEncoder::Encode(const int16_t* pFrame)
{
    std::vector<uint8_t> arrPacket(MAX_VOICE_PACKET);
    const int nBytes = m_pEncoder ? opus_encode(m_pEncoder, pFrame, VOICE_FRAME_SAMPLES, arrPacket.data(), MAX_VOICE_PACKET)
                                  : OPUS_INVALID_STATE;
    if (nBytes < 0) {
        PeerReportHook().Report("voice frame not encoded: %s", opus_strerror(nBytes));
        return {};
    }
    // The packet starts at the size limit and shrinks to the bytes Opus wrote.
    arrPacket.resize(size_t(nBytes));
    return arrPacket;
}

bool CVoiceDecoder::Init()
{
    int nError = OPUS_OK;
    if (!m_pDecoder)
        m_pDecoder = opus_decoder_create(VOICE_SAMPLE_RATE, 1, &nError);
    if (!m_pDecoder || nError != OPUS_OK) {
        PeerReportHook().Report("voice decoder refused: %s", opus_strerror(nError));
        return false;
    }
    return true;
}

CVoiceDecoder::~CVoiceDecoder()
{
    if (m_pDecoder)
        opus_decoder_destroy(m_pDecoder);
}

bool CVoiceDecoder::Decode(const uint8_t* pFrame, size_t nLength, int16_t* pSamples)
{
    const bool bLost = !pFrame || !nLength;
    const int nSamples = m_pDecoder && nLength <= MAX_VOICE_PACKET
                             ? opus_decode(m_pDecoder, bLost ? nullptr : pFrame, bLost ? 0 : int(nLength), pSamples,
                                           VOICE_FRAME_SAMPLES, 0)
                             : OPUS_INVALID_PACKET;
    // A packet that decodes to another length counts as damaged too: a 10 ms one gives 160
    // samples, not 320, and the whole output becomes silence.
    if (nSamples != VOICE_FRAME_SAMPLES) {
        std::fill(pSamples, pSamples + VOICE_FRAME_SAMPLES, int16_t(0));
        PeerReportHook().Report("voice frame of %zu bytes not decoded", nLength);
        return false;
    }
    return true;
}
