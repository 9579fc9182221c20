/*
 * Plays sample blocks through one OpenAL source and a small pool of buffers that grows on demand.
 * A buffer moves from the free list to the source's queue in Queue and comes back through
 * ReclaimPlayed once played, while the list of all buffers keeps every name for Close to delete.
 * Open has to succeed first; without a source, Queue refuses its block and the other calls have no
 * effect.
 */
#include "platform/audio/AudioStream.h"

#include "platform/audio/AudioReport.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

CAudioStream::~CAudioStream()
{
    Close();
}

bool CAudioStream::Open(int nSampleRate)
{
    Close();
    if (!alcGetCurrentContext() || nSampleRate <= 0) {
        AudioReportHook().Report("a sample stream needs an open sound output");
        return false;
    }
    alGetError();
    ALuint nSource = 0;
    alGenSources(1, &nSource);
    if (alGetError() != AL_NO_ERROR) {
        AudioReportHook().Report("no output voice is left for a sample stream");
        return false;
    }
    m_nSource = nSource;
    m_nSampleRate = nSampleRate;
    static const ALfloat ORIGIN[3] = {0, 0, 0};
    // Position zero relative to the listener, with no rolloff, keeps the stream at the same
    // loudness wherever the listener moves.
    alSourcei(m_nSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(m_nSource, AL_POSITION, ORIGIN);
    alSourcef(m_nSource, AL_ROLLOFF_FACTOR, 0.0f);
    return true;
}

void CAudioStream::Close()
{
    if (!m_nSource)
        return;
    alSourceStop(m_nSource);
    // Detaching empties the whole queue, played or not. OpenAL refuses to delete a buffer that is
    // still queued, so this comes before the deletion below.
    alSourcei(m_nSource, AL_BUFFER, 0);
    alDeleteSources(1, &m_nSource);
    if (!m_arrAllBuffers.empty())
        alDeleteBuffers(ALsizei(m_arrAllBuffers.size()), m_arrAllBuffers.data());
    m_arrAllBuffers.clear();
    m_arrFreeBuffers.clear();
    m_nSource = 0;
}

void CAudioStream::ReclaimPlayed()
{
    ALint nProcessed = 0;
    alGetSourcei(m_nSource, AL_BUFFERS_PROCESSED, &nProcessed);
    while (nProcessed-- > 0) {
        ALuint nBuffer = 0;
        alSourceUnqueueBuffers(m_nSource, 1, &nBuffer);
        m_arrFreeBuffers.push_back(nBuffer);
    }
}

bool CAudioStream::Queue(const int16_t* pSamples, int nSamples)
{
    if (!m_nSource || !pSamples || nSamples <= 0)
        return false;
    // Played buffers come back first, so a new one is made only when all are still waiting. With
    // 32 unplayed blocks the next is refused.
    ReclaimPlayed();
    if (m_arrFreeBuffers.empty()) {
        if (m_arrAllBuffers.size() >= size_t(AUDIO_STREAM_MAX_BLOCKS))
            return false;
        ALuint nBuffer = 0;
        alGenBuffers(1, &nBuffer);
        m_arrAllBuffers.push_back(nBuffer);
        m_arrFreeBuffers.push_back(nBuffer);
    }
    const ALuint nBuffer = m_arrFreeBuffers.back();
    m_arrFreeBuffers.pop_back();
    // OpenAL copies the samples, so the caller may reuse its memory after the call.
    alBufferData(nBuffer, AL_FORMAT_MONO16, pSamples, ALsizei(nSamples * sizeof(int16_t)), m_nSampleRate);
    alSourceQueueBuffers(m_nSource, 1, &nBuffer);
    ALint nState = 0;
    alGetSourcei(m_nSource, AL_SOURCE_STATE, &nState);
    // True for the first block and after the queue ran dry.
    if (nState != AL_PLAYING)
        alSourcePlay(m_nSource);
    return true;
}

// Without a source the value is not kept for a later Open.
void CAudioStream::SetGain(float fGain)
{
    if (m_nSource)
        alSourcef(m_nSource, AL_GAIN, std::clamp(fGain, 0.0f, 1.0f));
}

int CAudioStream::GetPendingBlocks() const
{
    if (!m_nSource)
        return 0;
    ALint nQueued = 0;
    ALint nProcessed = 0;
    alGetSourcei(m_nSource, AL_BUFFERS_QUEUED, &nQueued);
    alGetSourcei(m_nSource, AL_BUFFERS_PROCESSED, &nProcessed);
    // Played buffers count as queued until they are reclaimed: 5 queued with 2 processed leaves 3,
    // including the block now sounding.
    return int(nQueued - nProcessed);
}
