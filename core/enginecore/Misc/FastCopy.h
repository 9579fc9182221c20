#pragma once
#include <cstddef>

// Memory copy and clear that bypass the cache for large blocks (non-temporal stores), so streaming big
// buffers does not evict the working set; small blocks use the C library.

// Copies nCount bytes; the ranges must not overlap.
void FastCopy(void* pDest, const void* pSource, size_t nCount);
// Copies nRows rows of nRowLength bytes between buffers with their own pitches.
void FastCopyStrided(void* pDest, const void* pSource, size_t nRows, size_t nRowLength, size_t nSourcePitch,
                     size_t nDestPitch);
// Sets nCount bytes to 0.
void FastClear(void* pDest, size_t nCount);
