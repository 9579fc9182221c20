/*
 * Serves a stream's block transfers from a caller's memory. Attach stores pointers to the caller's
 * block pointer and size, so both variables must outlive the stream; ReadBlock then copies out of
 * the block, while WriteBlock copies in and has Grow swap the block when its capacity runs out.
 */
#include "enginecore/StdLib/Buffer.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/FastCopy.h"
#include "enginecore/Misc/MemAlloc.h"

#include <algorithm>
#include <climits>
#include <cstring>

CSBuffer::CSBuffer(uint8_t** ppData, int* pnSize, int nMode, int nLength, int nGrowStep)
{
    Attach(ppData, pnSize, nMode, nLength, nGrowStep);
}

CSBuffer::~CSBuffer()
{
    Close();
}

bool CSBuffer::Attach(uint8_t** ppData, int* pnSize, int nMode, int nLength, int nGrowStep)
{
    if (!ppData || !pnSize || *pnSize < 0 || m_nMode != 0 || m_nState != STREAM_OK) {
        m_nState = STREAM_ERROR;
        return false;
    }
    // A null block counts as empty whatever size came with it; this has to precede the copy into
    // nSize.
    if (!*ppData)
        *pnSize = 0;
    const int nSize = *pnSize;
    if (nLength < 0)
        nLength = nSize;
    m_ppData = ppData;
    m_pnSize = pnSize;
    // Step 0 means the default step for an empty block but a fixed block when there is content; a
    // negative step also gives a fixed block.
    m_nGrowStep = (nSize == 0 && nGrowStep == 0) ? s_nDefaultBufferGrowStep : std::max(0, nGrowStep);
    // A write takes the length as the capacity of the block; the block holds at least its size.
    m_nCursor = ((nMode & STREAM_READ) || !*ppData) ? 0 : std::max(nLength, nSize);
    return CSStream::Open(0, nMode, 0, nLength);
}

int CSBuffer::ReadBlock(void* pBuffer, int* pnCount, int nOffset)
{
    const int nWanted = *pnCount;
    *pnCount = 0;
    const int64_t nFrom = nOffset < 0 ? m_nCursor : nOffset;
    const int64_t nAvailable = *m_ppData ? std::max<int64_t>(0, *m_pnSize - nFrom) : 0;
    const int nCount = static_cast<int>(std::clamp<int64_t>(nWanted, 0, nAvailable));
    if (nCount > 0)
        FastCopy(pBuffer, *m_ppData + nFrom, nCount);
    m_nCursor = static_cast<int>(nFrom + nCount);
    *pnCount = nCount;
    return nCount == 0 ? STREAM_EOF : STREAM_OK;
}

int CSBuffer::WriteBlock(const void* pBuffer, int* pnCount, int nOffset)
{
    const int nCount = *pnCount;
    *pnCount = 0;
    if (nCount <= 0)
        return STREAM_ERROR;
    // The sum is taken in 64 bits, so an end past INT_MAX reaches Grow intact and is refused
    // there.
    const int64_t nFrom = nOffset < 0 ? *m_pnSize : nOffset;
    const int64_t nEnd = nFrom + nCount;
    if (nEnd > m_nCursor && !Grow(nEnd))
        return STREAM_ERROR;
    FastCopy(*m_ppData + nFrom, pBuffer, nCount);
    // Overwriting inside the content leaves the size alone; only a write past the end raises it.
    if (nEnd > *m_pnSize)
        *m_pnSize = static_cast<int>(nEnd);
    *pnCount = nCount;
    return STREAM_OK;
}

// Replaces the caller's block by one of at least nNeeded bytes, larger by the growth step or more.
bool CSBuffer::Grow(int64_t nNeeded)
{
    if (m_nGrowStep == 0) {
        REPORT_ERROR("Fixed memory block of %i bytes is full", m_nCursor);
        return false;
    }
    if (nNeeded > INT_MAX) {
        REPORT_ERROR("Memory block cannot grow past 2 GiB");
        return false;
    }
    // With capacity 100 and step 64, a need of 110 gives 164 and a need of 300 gives exactly 300.
    const int64_t nCapacity = std::min<int64_t>(INT_MAX, m_nCursor + std::max<int64_t>(m_nGrowStep, nNeeded - m_nCursor));
    uint8_t* pNew = static_cast<uint8_t*>(MEM_ALLOC(static_cast<int>(nCapacity)));
    if (!pNew)
        return false;
    // The content is the first size bytes; the caller's block may hold no more than that.
    if (*m_ppData && *m_pnSize > 0)
        FastCopy(pNew, *m_ppData, *m_pnSize);
    // Freed only after the copy, so a failed allocation leaves the old block in place. Addresses
    // the caller took into the old block are invalid from here on.
    ThreadFree(*m_ppData);
    *m_ppData = pNew;
    m_nCursor = static_cast<int>(nCapacity);
    return true;
}
