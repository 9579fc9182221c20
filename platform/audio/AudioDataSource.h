#pragma once
// Where the audio layer reads bank files from: positioned reads over a file of known size. The game
// implements it over its virtual file system (so banks may sit inside archives); CMemoryAudioSource
// holds a whole file in memory. Reads may come from the pump thread while the main thread reads
// another source; one source is read by one thread at a time (the engine's caller holds its lock).
#include <cstdint>
#include <vector>

class IAudioDataSource {
public:
    virtual ~IAudioDataSource() = default;
    // Size of the file in bytes.
    virtual int64_t GetSize() const = 0;
    // Reads up to nCount bytes at nOffset; the count read (short at the end), -1 on a read error.
    virtual int ReadAt(int64_t nOffset, void* pBuffer, int nCount) = 0;
};

// A file held in memory (an in-memory wave bank, a test's bytes).
class CMemoryAudioSource : public IAudioDataSource {
public:
    explicit CMemoryAudioSource(std::vector<uint8_t> arrBytes) : m_arrBytes(std::move(arrBytes)) {}
    int64_t GetSize() const override { return int64_t(m_arrBytes.size()); }
    int ReadAt(int64_t nOffset, void* pBuffer, int nCount) override;
    const std::vector<uint8_t>& GetBytes() const { return m_arrBytes; }

private:
    std::vector<uint8_t> m_arrBytes;
};

// Reads the whole source into memory; false on a read error.
bool ReadWholeSource(IAudioDataSource& source, std::vector<uint8_t>& arrOut);
