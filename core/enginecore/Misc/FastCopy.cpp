/*
 * Copies and clears use the C library below a size threshold and 16-byte SSE2 streaming stores
 * from it on. Those stores demand an aligned destination, so FastCopy and FastClear first write a
 * short head by ordinary means, stream whole blocks, then finish the tail. A path that streamed
 * ends with a fence: streaming stores are weakly ordered, and another thread could otherwise see a
 * later flag before the data.
 */
#include "enginecore/Misc/FastCopy.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kStreamingCopyThreshold = 8192;
constexpr size_t kStreamingClearThreshold = 1024;

bool IsAligned16(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 15) == 0;
}

// One 32-byte block: unaligned loads, non-temporal stores (pDest 16-byte aligned).
void StreamBlock32(uint8_t* pDest, const uint8_t* pSource)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + 16));
    _mm_stream_si128(reinterpret_cast<__m128i*>(pDest), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(pDest + 16), b);
}

}  // namespace

void FastCopy(void* pDest, const void* pSource, size_t nCount)
{
    if (nCount < kStreamingCopyThreshold) {
        std::memcpy(pDest, pSource, nCount);
        return;
    }
    auto* pTo = static_cast<uint8_t*>(pDest);
    auto* pFrom = static_cast<const uint8_t*>(pSource);
    for (size_t i = 0; i < nCount; i += 32)
        _mm_prefetch(reinterpret_cast<const char*>(pFrom + i), _MM_HINT_NTA);

    // Align the destination for the streaming stores (a whole block when it is aligned already).
    size_t nHead = (16 - (reinterpret_cast<uintptr_t>(pTo) & 15)) & 15;
    // A destination ending in hex 4 gets a head of 12 bytes.
    if (nHead == 0)
        nHead = 32;
    std::memcpy(pTo, pFrom, nHead);
    pTo += nHead;
    pFrom += nHead;
    nCount -= nHead;

    // The strict comparison leaves 1 to 32 bytes for the tail: 8192 aligned bytes become a head of
    // 32, 254 blocks and a tail of 32.
    while (nCount > 32) {
        StreamBlock32(pTo, pFrom);
        pTo += 32;
        pFrom += 32;
        nCount -= 32;
    }
    std::memcpy(pTo, pFrom, nCount);
    _mm_sfence();
}

void FastCopyStrided(void* pDest, const void* pSource, size_t nRows, size_t nRowLength, size_t nSourcePitch,
                     size_t nDestPitch)
{
    // Rows without gaps are one block, so the threshold is held against the total size.
    if (nSourcePitch == nRowLength && nDestPitch == nRowLength) {
        FastCopy(pDest, pSource, nRows * nRowLength);
        return;
    }
    auto* pTo = static_cast<uint8_t*>(pDest);
    auto* pFrom = static_cast<const uint8_t*>(pSource);
    // Streaming stores need 16-byte aligned rows; any other layout takes the plain copy.
    const bool bStream = nRowLength % 32 == 0 && nDestPitch % 16 == 0 && IsAligned16(pTo);
    // An aligned start and a pitch divisible by 16 keep the later rows aligned too; the source
    // pitch is free, as the loads are unaligned.
    for (size_t nRow = 0; nRow < nRows; ++nRow, pTo += nDestPitch, pFrom += nSourcePitch) {
        if (!bStream) {
            std::memcpy(pTo, pFrom, nRowLength);
            continue;
        }
        for (size_t i = 0; i < nRowLength; i += 32)
            StreamBlock32(pTo + i, pFrom + i);
    }
    if (bStream)
        _mm_sfence();
}

void FastClear(void* pDest, size_t nCount)
{
    if (nCount < kStreamingClearThreshold) {
        std::memset(pDest, 0, nCount);
        return;
    }
    auto* pTo = static_cast<uint8_t*>(pDest);
    const size_t nHead = (16 - (reinterpret_cast<uintptr_t>(pTo) & 15)) & 15;
    std::memset(pTo, 0, nHead);
    pTo += nHead;
    nCount -= nHead;

    const __m128i zero = _mm_setzero_si128();
    // Leaves 0 to 63 bytes to the memset below.
    for (; nCount >= 64; nCount -= 64, pTo += 64)
        for (int i = 0; i < 4; ++i)
            _mm_stream_si128(reinterpret_cast<__m128i*>(pTo + i * 16), zero);
    std::memset(pTo, 0, nCount);
    _mm_sfence();
}
