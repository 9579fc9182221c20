#pragma once
// A stream over a byte vector for the string tests: reads deliver the vector, writes append to it.
// With bKnownLength false it hides its length, as a compressed stream does.
#include "enginecore/StdLib/Stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class CStringTestStream : public CSStream {
public:
    // A read stream over bytes.
    CStringTestStream(std::vector<uint8_t> bytes, bool bKnownLength = true) : m_arrBytes(std::move(bytes))
    {
        Open(16, STREAM_READ, 0, bKnownLength ? static_cast<int>(m_arrBytes.size()) : -1);
    }
    // A write stream.
    CStringTestStream() { Open(16, STREAM_WRITE, 0, -1); }
    ~CStringTestStream() override { Close(); }

    // Everything written, after a flush.
    const std::vector<uint8_t>& Written()
    {
        Flush();
        return m_arrBytes;
    }

    int ReadBlock(void* pBuffer, int* pnCount, int nOffset) override
    {
        const size_t nFrom = nOffset >= 0 ? static_cast<size_t>(nOffset) : m_nCursor;
        const size_t nTake = std::min<size_t>(*pnCount, m_arrBytes.size() - std::min(nFrom, m_arrBytes.size()));
        if (nTake)
            std::memcpy(pBuffer, m_arrBytes.data() + nFrom, nTake);
        m_nCursor = nFrom + nTake;
        *pnCount = static_cast<int>(nTake);
        return nTake ? STREAM_OK : STREAM_EOF;
    }
    int WriteBlock(const void* pBuffer, int* pnCount, int) override
    {
        const auto* p = static_cast<const uint8_t*>(pBuffer);
        m_arrBytes.insert(m_arrBytes.end(), p, p + *pnCount);
        return STREAM_OK;
    }
    int FlushBlock() override { return STREAM_OK; }

private:
    std::vector<uint8_t> m_arrBytes;
    size_t m_nCursor = 0;
};

// Little-endian i32 followed by raw bytes, as the stream form of a string stores them.
inline std::vector<uint8_t> StoredString(int32_t nCount, std::vector<uint8_t> chars = {})
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &nCount, 4);
    bytes.insert(bytes.end(), chars.begin(), chars.end());
    return bytes;
}
