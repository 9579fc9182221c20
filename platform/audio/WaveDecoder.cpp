/*
 * Feeds a player 16-bit samples from one wave by two paths that share a byte position inside the
 * wave's range of the bank file. PCM goes from Read straight to ReadBytes; for Vorbis, Read asks
 * vorbisfile, which calls back into ReadBytes, SeekBytes and TellBytes through the callback table.
 * Open comes first and closes whatever was open before. A failure met in Read sticks until Rewind,
 * Close or a new Open clears it.
 */
#include "platform/audio/WaveDecoder.h"

#include "platform/audio/AudioReport.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

namespace {
size_t VorbisRead(void* pBuffer, size_t nSize, size_t nCount, void* pContext)
{
    // The result counts items, as fread's does, not bytes. A size of 0 asks for no bytes and is
    // divided by 1, giving 0.
    return static_cast<CWaveDecoder*>(pContext)->ReadBytes(pBuffer, nSize * nCount) / (nSize ? nSize : 1);
}

int VorbisSeek(void* pContext, ogg_int64_t nOffset, int nWhence)
{
    return static_cast<CWaveDecoder*>(pContext)->SeekBytes(nOffset, nWhence);
}

long VorbisTell(void* pContext)
{
    return static_cast<CWaveDecoder*>(pContext)->TellBytes();
}

// The close entry is null, so ov_clear leaves the data source alone; this class never frees it.
const ov_callbacks VORBIS_CALLBACKS = {VorbisRead, VorbisSeek, nullptr, VorbisTell};
} // namespace

CWaveDecoder::CWaveDecoder() = default;

CWaveDecoder::~CWaveDecoder()
{
    Close();
}

bool CWaveDecoder::Open(IDataSource* pSource, const SSoundBankWave& wave, const std::string& strLabel)
{
    Close();
    m_pSource = pSource;
    m_wave = wave;
    m_strLabel = strLabel;
    if (wave.nFormat != SOUND_BANK_WAVE_VORBIS)
        return true;
    m_pVorbis = std::make_unique<OggVorbis_File>();
    if (ov_open_callbacks(this, m_pVorbis.get(), nullptr, 0, VORBIS_CALLBACKS) != 0) {
        AudioReportHook().Report("%s: a Vorbis wave of %u bytes does not open", m_strLabel.c_str(), wave.nDataSize);
        m_pVorbis.reset();
        return false;
    }
    // Set after a successful open, because Close calls ov_clear on the strength of it, and
    // vorbisfile has already cleaned up after an open that failed.
    m_bVorbisOpen = true;
    const vorbis_info* pInfo = ov_info(m_pVorbis.get(), -1);
    if (!pInfo || pInfo->channels != wave.nChannels || pInfo->rate != long(wave.nSampleRate)) {
        AudioReportHook().Report("%s: a Vorbis wave's format differs from its table entry", m_strLabel.c_str());
        Close();
        return false;
    }
    return true;
}

void CWaveDecoder::Close()
{
    if (m_bVorbisOpen)
        ov_clear(m_pVorbis.get());
    m_bVorbisOpen = false;
    m_pVorbis.reset();
    m_nPosition = 0;
    m_nVorbisFrames = 0;
    m_bFailed = false;
}

bool CWaveDecoder::Rewind()
{
    m_bFailed = false;
    m_nVorbisFrames = 0;
    // The raw seek comes back through SeekBytes, which moves m_nPosition, so the position needs no
    // reset on this path.
    if (m_bVorbisOpen)
        return ov_raw_seek(m_pVorbis.get(), 0) == 0;
    m_nPosition = 0;
    return true;
}

int CWaveDecoder::Read(int16_t* pSamples, int nFrames)
{
    if (m_bFailed || !m_pSource)
        return -1;
    const int nFrameBytes = 2 * m_wave.nChannels;
    if (!m_bVorbisOpen) {
        // The end comes from the frame count: 1000 stereo frames end at byte 4000, so at position
        // 3600 a request for 256 frames shrinks from 1024 bytes to 400 and returns 100 frames; the
        // next call returns 0.
        const int64_t nEnd = int64_t(m_wave.nFrames) * nFrameBytes;
        const int nBytes = int(std::min<int64_t>(int64_t(nFrames) * nFrameBytes, nEnd - m_nPosition));
        if (nBytes <= 0)
            return 0;
        const int nRead = int(ReadBytes(pSamples, size_t(nBytes)));
        if (nRead != nBytes) {
            m_bFailed = true;
            AudioReportHook().Report("%s: a PCM wave could not be read", m_strLabel.c_str());
            return -1;
        }
        return nRead / nFrameBytes;
    }
    int nDone = 0;
    while (nDone < nFrames) {
        int nSection = 0;
        // One call may give fewer bytes than asked, hence the loop. The arguments 0, 2, 1 ask for
        // little-endian, 16-bit, signed samples.
        const long nGot = ov_read(m_pVorbis.get(), reinterpret_cast<char*>(pSamples + nDone * m_wave.nChannels),
                                  (nFrames - nDone) * nFrameBytes, 0, 2, 1, &nSection);
        if (nGot == 0) {
            // libogg drops pages that fail their checksum without a word: a damaged stream shows only
            // as one that ends before the length its table gives.
            if (m_nVorbisFrames < m_wave.nFrames) {
                m_bFailed = true;
                AudioReportHook().Report("%s: a Vorbis wave is damaged: it ends after %u of its %u frames",
                                         m_strLabel.c_str(), unsigned(m_nVorbisFrames), m_wave.nFrames);
            }
            break;
        }
        if (nGot < 0) {
            m_bFailed = true;
            AudioReportHook().Report("%s: a Vorbis wave is damaged (%ld)", m_strLabel.c_str(), nGot);
            // Frames decoded before the damage are still handed out; the next call then returns -1
            // because of m_bFailed.
            return nDone > 0 ? nDone : -1;
        }
        nDone += int(nGot / nFrameBytes);
        m_nVorbisFrames += uint64_t(nGot / nFrameBytes);
    }
    return nDone;
}

size_t CWaveDecoder::ReadBytes(void* pBuffer, size_t nBytes)
{
    // Clips the request to the wave's data: with 100 bytes of data and position 90, a request for
    // 64 becomes 10.
    const int64_t nLeft = int64_t(m_wave.nDataSize) - m_nPosition;
    const int nCount = int(std::min<int64_t>(int64_t(nBytes), std::max<int64_t>(nLeft, 0)));
    if (nCount == 0)
        return 0;
    const int nRead = m_pSource->ReadAt(int64_t(m_wave.nDataOffset) + m_nPosition, pBuffer, nCount);
    if (nRead <= 0)
        return 0;
    m_nPosition += nRead;
    return size_t(nRead);
}

int CWaveDecoder::SeekBytes(int64_t nOffset, int nWhence)
{
    int64_t nTarget = nOffset;
    if (nWhence == SEEK_CUR)
        nTarget += m_nPosition;
    else if (nWhence == SEEK_END)
        nTarget += m_wave.nDataSize;
    // A target equal to the data size is allowed, as vorbisfile seeks to the end to learn the
    // stream's length. A refused seek leaves the position as it was.
    if (nTarget < 0 || nTarget > int64_t(m_wave.nDataSize))
        return -1;
    m_nPosition = nTarget;
    return 0;
}
