#pragma once
// A sound capture device: OpenAL capture, or the null capture, which delivers silence paced by a
// clock (CI machines have no capture device; a test drives the clock). Samples are taken in whole
// frames; the device keeps what the caller has not yet read, up to its buffer size.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/WaveFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class CAudioCaptureDevice {
public:
    CAudioCaptureDevice() = default;
    ~CAudioCaptureDevice();
    CAudioCaptureDevice(const CAudioCaptureDevice&) = delete;
    CAudioCaptureDevice& operator=(const CAudioCaptureDevice&) = delete;

    // Names of the capture devices the host offers, the null capture last.
    static std::vector<std::string> ListDevices();

    // Opens a device by name ("null": the null capture; "tone": the null capture delivering a steady
    // 440 Hz tone instead of silence, for a machine without a microphone; null or empty: the default, else the null
    // capture) for a PCM format of 8 or 16 bits; false when the format is refused.
    bool Open(const char* szDevice, const SWaveFormat& format, int nBufferFrames, AudioClockFn pfnClock = nullptr);
    void Close();
    bool IsOpen() const { return m_bOpen; }
    bool IsNullCapture() const { return m_bOpen && !m_pDevice; }
    bool IsToneCapture() const { return IsNullCapture() && m_bTone; }
    bool Start();
    bool Stop();
    // Frames waiting to be read.
    int GetAvailableFrames();
    // Reads up to nFrames frames; the frames read.
    int Read(void* pBuffer, int nFrames);
    const SWaveFormat& GetFormat() const { return m_format; }

private:
    // The tone capture's next frames.
    void FillTone(void* pBuffer, int nFrames);

    void* m_pDevice = nullptr;
    bool m_bOpen = false;
    bool m_bRunning = false;
    SWaveFormat m_format;
    int m_nBufferFrames = 0;
    AudioClockFn m_pfnClock = nullptr;
    uint32_t m_nNullLastTime = 0;
    int64_t m_nNullPending = 0;
    bool m_bTone = false;
    uint32_t m_nToneSample = 0;
};
