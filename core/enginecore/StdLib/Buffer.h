#pragma once
// Stream over a block of memory that belongs to the caller. The stream keeps pointers to the caller's
// block pointer and size variable and, on write, grows the block (by at least the growth step) through
// them; the caller frees the block with ThreadFree. A growth step of 0 makes the block fixed.
#include "enginecore/StdLib/Stream.h"

#include <cstdint>

// Growth step of a write over an empty block given step 0 (tunable from the console).
extern int s_nDefaultBufferGrowStep;

class CSBuffer : public CSStream {
public:
    CSBuffer() = default;
    // Attach at once; test IsOk.
    CSBuffer(uint8_t** ppData, int* pnSize, int nMode, int nLength = -1, int nGrowStep = 0);
    ~CSBuffer() override;

    // Binds to the caller's block pointer (*ppData may be null: an empty block) and size, and opens the
    // stream with the default buffer size. nLength -1: the current size. A write appends at the current
    // size unless the mode is seekable. False with state STREAM_ERROR on null pointers or a failed open.
    bool Attach(uint8_t** ppData, int* pnSize, int nMode, int nLength = -1, int nGrowStep = 0);

    int ReadBlock(void* pBuffer, int* pnCount, int nOffset) override;
    int WriteBlock(const void* pBuffer, int* pnCount, int nOffset) override;
    // Memory needs no flushing.
    int FlushBlock() override { return STREAM_OK; }

private:
    bool Grow(int64_t nNeeded);

    uint8_t** m_ppData = nullptr;
    int* m_pnSize = nullptr;
    // Read: next read offset. Write: capacity of the current block.
    int m_nCursor = 0;
    int m_nGrowStep = 0;
};
