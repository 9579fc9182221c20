/*
 * Guards record loading in two steps: a stored count is tested against the stream, then the bytes
 * are moved in bounded chunks. CheckLevelRecordCount rejects negatives and hands on to
 * CheckElementCount, which asks StreamBytesLeft. The int32 reader goes through ReadLevelBytes and
 * so shares its error report.
 */
#include "enginecore/StdLib/StoredRecords.h"

#include <algorithm>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Stream.h"

int64_t StreamBytesLeft(CSStream& stream)
{
    const int nLength = stream.GetLength();
    const int nOffset = stream.Tell();
    // Tell gives 0 on a compressed read stream and -1 on a write stream, so neither allows the
    // subtraction below.
    if (stream.IsCompressed() || nLength < 0 || nOffset < 0)
        return -1;
    // Clamped because a negative result would read as "length unknown" to the caller.
    return std::max<int64_t>(0, static_cast<int64_t>(nLength) - nOffset);
}

bool CheckElementCount(CSStream& stream, int64_t nCount, int nElementSize, int64_t nMaxCount, const char* szWhat)
{
    const int64_t nBytesLeft = StreamBytesLeft(stream);
    // With the length unknown only nMaxCount limits the count. Otherwise 100 elements of 12 bytes
    // need 1200 bytes and fail when 1000 are left.
    if (nCount > nMaxCount || (nBytesLeft >= 0 && nCount * nElementSize > nBytesLeft)) {
        REPORT_ERROR("Stored %s claims %lld elements, more than the level or its data can hold", szWhat,
                     static_cast<long long>(nCount));
        return false;
    }
    return true;
}

bool CheckLevelRecordCount(CSStream& stream, int32_t nCount, int64_t nMinBytes, const char* szWhat)
{
    // CheckElementCount has no lower bound: a negative count would pass both of its tests.
    if (nCount < 0) {
        REPORT_ERROR("Stored %s has a negative count %d", szWhat, nCount);
        return false;
    }
    return CheckElementCount(stream, nCount, static_cast<int>(nMinBytes), 0x1000000, szWhat);
}

bool ReadLevelBytes(CSStream& stream, void* pData, int64_t nBytes, const char* szWhat)
{
    auto* pByte = static_cast<uint8_t*>(pData);
    while (nBytes > 0) {
        // Read takes an int, so a 64-bit size is split: 600 MiB goes as 256, 256 and 88.
        const int nChunk = static_cast<int>(std::min<int64_t>(nBytes, 0x10000000));
        if (stream.Read(pByte, nChunk) != nChunk || !stream.IsOk()) {
            REPORT_ERROR("Level data ends inside the %s", szWhat);
            return false;
        }
        pByte += nChunk;
        nBytes -= nChunk;
    }
    return stream.IsOk();
}

bool ReadLevelInt(CSStream& stream, int32_t& nValue, const char* szWhat)
{
    return ReadLevelBytes(stream, &nValue, 4, szWhat);
}

bool WriteLevelBlock(CSStream& stream, const void* pData, int64_t nBytes)
{
    const auto* pByte = static_cast<const uint8_t*>(pData);
    while (nBytes > 0) {
        const int nChunk = static_cast<int>(std::min<int64_t>(nBytes, 0x10000000));
        // A failed stream ignores further writes, so the state returned at the end covers every
        // chunk.
        stream.Write(pByte, nChunk);
        pByte += nChunk;
        nBytes -= nChunk;
    }
    return stream.IsOk();
}

bool WriteLevelInt(CSStream& stream, int32_t nValue)
{
    return stream.WriteI32(nValue);
}
