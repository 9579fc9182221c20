#pragma once
// Positioned reads over a file of known size: where the audio layer reads bank files and the video
// layer reads films from. The game implements it over its virtual file system (so files may sit inside
// archives); CMemoryDataSource holds a whole file in memory. Reads may come from a worker thread while
// the main thread reads another source; one source is read by one thread at a time.
#include <cstdint>
#include <memory>
#include <vector>

class IDataSource {
public:
    virtual ~IDataSource() = default;
    // Size of the file in bytes.
    virtual int64_t GetSize() const = 0;
    // Reads up to nCount bytes at nOffset; the count read (short at the end, 0 at the end), -1 on a
    // read error.
    virtual int ReadAt(int64_t nOffset, void* pBuffer, int nCount) = 0;
};

// A file held in memory (an in-memory wave bank, a test's bytes).
class CMemoryDataSource : public IDataSource {
public:
    explicit CMemoryDataSource(std::vector<uint8_t> arrBytes) : m_arrBytes(std::move(arrBytes)) {}
    int64_t GetSize() const override { return int64_t(m_arrBytes.size()); }
    int ReadAt(int64_t nOffset, void* pBuffer, int nCount) override;
    const std::vector<uint8_t>& GetBytes() const { return m_arrBytes; }

private:
    std::vector<uint8_t> m_arrBytes;
};

// A host file read with positioned reads of its own descriptor (so a worker thread may read it while
// another source is read elsewhere). Only regular files open: a device, a pipe or a folder is refused.
class CHostFileDataSource : public IDataSource {
public:
    // Null when szPath is not a regular file that can be read.
    static std::unique_ptr<CHostFileDataSource> Open(const char* szPath);
    ~CHostFileDataSource() override;
    CHostFileDataSource(const CHostFileDataSource&) = delete;
    CHostFileDataSource& operator=(const CHostFileDataSource&) = delete;
    int64_t GetSize() const override { return m_nSize; }
    int ReadAt(int64_t nOffset, void* pBuffer, int nCount) override;

private:
    CHostFileDataSource(int nDescriptor, int64_t nSize) : m_nDescriptor(nDescriptor), m_nSize(nSize) {}

    int m_nDescriptor;
    int64_t m_nSize;
};

// Reads the whole source into memory; false on a read error.
bool ReadWholeSource(IDataSource& source, std::vector<uint8_t>& arrOut);
