/*
 * Records PCM from an OpenAL capture device, or imitates one with silence or a sine tone counted
 * out by a clock. Open settles which it is: while m_pDevice is null, the other methods take the
 * clock-driven path. There m_nNullPending holds the frames the elapsed time has earned and Read
 * has not yet taken. The calls run Open, Start, Read as often as needed, then Stop or Close.
 */
#include "platform/audio/AudioCaptureDevice.h"

#include "platform/audio/AudioLibraryLog.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {
// The count wraps after about 49.7 days; callers subtract two readings as unsigned values, which
// stays right across the wrap.
uint32_t CaptureClockMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

// Open has already refused other formats, so "not mono" means stereo and "not 8" means 16 bits.
ALenum CaptureFormat(const SWaveFormat& format)
{
    if (format.nChannels == 1)
        return format.nBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return format.nBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}
} // namespace

CAudioCaptureDevice::~CAudioCaptureDevice()
{
    Close();
}

std::vector<std::string> CAudioCaptureDevice::ListDevices()
{
    std::vector<std::string> arrNames;
    QuietAudioLibraries();
    const char* szList = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    // A list of zero-terminated names ended by an empty one.
    for (const char* p = szList; p && *p; p += std::strlen(p) + 1)
        arrNames.emplace_back(p);
    arrNames.emplace_back("null");
    return arrNames;
}

bool CAudioCaptureDevice::Open(const char* szDevice, const SWaveFormat& format, int nBufferFrames, AudioClockFn pfnClock)
{
    // Closing comes before the format check, so a refused format also leaves the device closed.
    Close();
    if ((format.nBitsPerSample != 8 && format.nBitsPerSample != 16) || format.nChannels < 1 || format.nChannels > 2 ||
        format.nSampleRate < 1000 || nBufferFrames <= 0)
        return false;
    m_format = format;
    m_nBufferFrames = nBufferFrames;
    m_pfnClock = pfnClock ? pfnClock : CaptureClockMs;
    QuietAudioLibraries();
    m_bTone = szDevice && std::strcmp(szDevice, "tone") == 0;
    m_nToneSample = 0;
    // When OpenAL opens nothing, m_pDevice stays null and Open still succeeds, as the null
    // capture.
    if (!szDevice || (std::strcmp(szDevice, "null") != 0 && !m_bTone))
        m_pDevice = alcCaptureOpenDevice(szDevice && *szDevice ? szDevice : nullptr, format.nSampleRate,
                                         CaptureFormat(format), nBufferFrames);
    m_bOpen = true;
    return true;
}

void CAudioCaptureDevice::Close()
{
    // Stop still queries the device, so it has to run before the device is closed.
    Stop();
    if (m_pDevice)
        alcCaptureCloseDevice(static_cast<ALCdevice*>(m_pDevice));
    m_pDevice = nullptr;
    m_bOpen = false;
}

bool CAudioCaptureDevice::Start()
{
    if (!m_bOpen)
        return false;
    if (m_pDevice)
        alcCaptureStart(static_cast<ALCdevice*>(m_pDevice));
    // Counting begins here: time before Start earns no frames, and unread ones of an earlier run
    // are dropped.
    m_nNullLastTime = m_pfnClock();
    m_nNullPending = 0;
    m_bRunning = true;
    return true;
}

bool CAudioCaptureDevice::Stop()
{
    if (!m_bRunning)
        return false;
    // What arrived until now stays readable after the stop.
    GetAvailableFrames();
    if (m_pDevice)
        alcCaptureStop(static_cast<ALCdevice*>(m_pDevice));
    m_bRunning = false;
    return true;
}

int CAudioCaptureDevice::GetAvailableFrames()
{
    if (!m_bOpen)
        return 0;
    if (m_pDevice) {
        ALCint nSamples = 0;
        alcGetIntegerv(static_cast<ALCdevice*>(m_pDevice), ALC_CAPTURE_SAMPLES, 1, &nSamples);
        return nSamples;
    }
    if (m_bRunning) {
        const uint32_t nNow = m_pfnClock();
        // Widened to 64 bits before multiplying. 10 ms at 44100 Hz earn 10 * 44100 / 1000 = 441
        // frames.
        m_nNullPending += int64_t(nNow - m_nNullLastTime) * m_format.nSampleRate / 1000;
        m_nNullLastTime = nNow;
    }
    // Like a real device, the null capture keeps no more than its buffer.
    m_nNullPending = std::min<int64_t>(m_nNullPending, m_nBufferFrames);
    return int(m_nNullPending);
}

int CAudioCaptureDevice::Read(void* pBuffer, int nFrames)
{
    // Never waits: the caller gets what is there, perhaps 0, also after Stop while the device is
    // open.
    const int nCount = std::min(nFrames, GetAvailableFrames());
    if (nCount <= 0)
        return 0;
    if (m_pDevice) {
        alcCaptureSamples(static_cast<ALCdevice*>(m_pDevice), pBuffer, nCount);
    } else if (m_bTone) {
        FillTone(pBuffer, nCount);
        m_nNullPending -= nCount;
    } else {
        // Silence: 0 for 16-bit samples, 0x80 for 8-bit ones.
        std::memset(pBuffer, m_format.nBitsPerSample == 8 ? 0x80 : 0, size_t(nCount) * m_format.GetBlockAlign());
        m_nNullPending -= nCount;
    }
    return nCount;
}

void CAudioCaptureDevice::FillTone(void* pBuffer, int nFrames)
{
    // A quarter of full scale, the same on every channel; the phase runs on across reads.
    constexpr double TONE_HZ = 440.0;
    constexpr double TONE_AMPLITUDE = 0.25;
    auto* p16 = static_cast<int16_t*>(pBuffer);
    auto* p8 = static_cast<uint8_t*>(pBuffer);
    for (int nFrame = 0; nFrame < nFrames; ++nFrame, ++m_nToneSample) {
        // One second holds a whole 440 cycles, so taking the sample number modulo the rate returns
        // to phase 0 without a jump.
        const double fValue =
            TONE_AMPLITUDE * std::sin(2.0 * M_PI * TONE_HZ * double(m_nToneSample % m_format.nSampleRate) / m_format.nSampleRate);
        for (int nChannel = 0; nChannel < m_format.nChannels; ++nChannel) {
            // 8-bit samples are unsigned around 128, so the tone stays within 97 to 159; 16-bit
            // ones stay within 8191 either side of 0.
            if (m_format.nBitsPerSample == 8)
                *p8++ = uint8_t(128 + int(fValue * 127));
            else
                *p16++ = int16_t(fValue * 32767);
        }
    }
}
