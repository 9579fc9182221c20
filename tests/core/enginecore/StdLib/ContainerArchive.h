#pragma once
// Archives over byte vectors for the container tests: Store an object into bytes, Load it back from
// bytes, optionally hiding the length as a compressed stream does.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "enginecore/StdLib/Archive.h"

class CVectorStream : public CSStream {
public:
    // Read stream over bytes; without bKnownLength the length is reported unknown.
    CVectorStream(const std::vector<uint8_t>& bytes, bool bKnownLength) : m_pBytes(const_cast<std::vector<uint8_t>*>(&bytes))
    {
        Open(64, STREAM_READ, 0, bKnownLength ? static_cast<int>(bytes.size()) : -1);
    }
    // Write stream appending to bytes.
    explicit CVectorStream(std::vector<uint8_t>& bytes) : m_pBytes(&bytes) { Open(64, STREAM_WRITE, 0, -1); }
    ~CVectorStream() override { Close(); }

    int ReadBlock(void* pBuffer, int* pnCount, int nOffset) override
    {
        const size_t nFrom = nOffset >= 0 ? static_cast<size_t>(nOffset) : m_nCursor;
        const size_t nLeft = nFrom < m_pBytes->size() ? m_pBytes->size() - nFrom : 0;
        const size_t nTake = std::min<size_t>(static_cast<size_t>(*pnCount), nLeft);
        if (nTake)
            std::memcpy(pBuffer, m_pBytes->data() + nFrom, nTake);
        m_nCursor = nFrom + nTake;
        *pnCount = static_cast<int>(nTake);
        return nTake ? STREAM_OK : STREAM_EOF;
    }
    int WriteBlock(const void* pBuffer, int* pnCount, int) override
    {
        const auto* p = static_cast<const uint8_t*>(pBuffer);
        m_pBytes->insert(m_pBytes->end(), p, p + *pnCount);
        return STREAM_OK;
    }
    int FlushBlock() override { return STREAM_OK; }

private:
    std::vector<uint8_t>* m_pBytes;
    size_t m_nCursor = 0;
};

inline std::vector<uint8_t> StoreToBytes(CSObject& object)
{
    std::vector<uint8_t> bytes;
    {
        CSArchiveOnStream archive(new CVectorStream(bytes));
        object.Store(archive);
        archive.Close();
    }
    return bytes;
}

inline bool LoadFromBytes(CSObject& object, const std::vector<uint8_t>& bytes, bool bKnownLength = true)
{
    CSArchiveOnStream archive(new CVectorStream(bytes, bKnownLength));
    object.Load(archive);
    return archive.IsOk();
}

// Little-endian 32-bit words, then optional raw bytes.
inline std::vector<uint8_t> Words(std::initializer_list<int32_t> arrWords)
{
    std::vector<uint8_t> bytes;
    for (int32_t n : arrWords) {
        uint8_t ab[4];
        std::memcpy(ab, &n, 4);
        bytes.insert(bytes.end(), ab, ab + 4);
    }
    return bytes;
}
inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline std::vector<uint8_t> Chars(const char* sz) { return std::vector<uint8_t>(sz, sz + std::strlen(sz)); }
