/*
 * Grows and frees the untyped storage behind the buffer template; a growth that fails leaves the
 * caller's pointer and capacity unchanged.
 */
#include "enginecore/Misc/TemporaryBuffer.h"

#include <cstdint>
#include <cstring>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"

bool TemporaryBufferReserve(void*& pData, int& nCapacity, int nCount, int nElementSize, int nNew)
{
    if (nCapacity >= nNew)
        return true;
    // Computed in 64 bits: 65536 elements of 65536 bytes would wrap to 0 in 32.
    const int64_t nBytes = static_cast<int64_t>(nNew) * nElementSize;
    if (nBytes > INT32_MAX) {
        REPORT_ERROR("Memory allocation error !");
        return false;
    }
    void* pNew = pData ? MEM_REALLOC(pData, static_cast<int>(nBytes)) : MEM_ALLOC(static_cast<int>(nBytes));
    // This fallback relies on the old block surviving a failed reallocation.
    if (!pNew && pData) {
        pNew = MEM_ALLOC(static_cast<int>(nBytes));
        if (pNew) {
            std::memcpy(pNew, pData, static_cast<size_t>(nCount) * nElementSize);
            ThreadFree(pData);
        }
    }
    if (!pNew) {
        REPORT_ERROR("Memory allocation error !");
        return false;
    }
    pData = pNew;
    nCapacity = nNew;
    return true;
}

void TemporaryBufferFree(void*& pData)
{
    if (pData)
        ThreadFree(pData);
    pData = nullptr;
}
