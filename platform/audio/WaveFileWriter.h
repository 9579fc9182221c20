#pragma once
// Writes a PCM WAV file as the capture records it: "RIFF" "WAVE", a 16-byte "fmt " chunk, a "fact"
// chunk (0xFFFFFFFF while recording, 0 once finished) and the "data" chunk; Close fixes the RIFF and
// data sizes. A file that was not closed keeps its placeholder sizes.
#include <cstdint>
#include <cstdio>

struct SWaveFormat {
    uint16_t nChannels = 2;
    uint32_t nSampleRate = 22050;
    uint16_t nBitsPerSample = 16;

    uint16_t GetBlockAlign() const { return uint16_t(nBitsPerSample / 8 * nChannels); }
    uint32_t GetBytesPerSecond() const { return GetBlockAlign() * nSampleRate; }
};

class CWaveFileWriter {
public:
    CWaveFileWriter() = default;
    ~CWaveFileWriter();
    CWaveFileWriter(const CWaveFileWriter&) = delete;
    CWaveFileWriter& operator=(const CWaveFileWriter&) = delete;

    // Creates (replaces) the file at a host path and writes the header; false when it cannot.
    bool Create(const char* szPath, const SWaveFormat& format);
    // Appends sample bytes; false on a write error.
    bool Write(const void* pBytes, uint32_t nCount);
    // Fixes the sizes and the fact value and closes; false when that fails or nothing is open.
    bool Close();
    bool IsOpen() const { return m_pFile != nullptr; }
    uint32_t GetDataBytes() const { return m_nDataBytes; }

private:
    FILE* m_pFile = nullptr;
    uint32_t m_nDataBytes = 0;
};
