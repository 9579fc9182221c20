#pragma once
#include <cstddef>

// The program's one allocator. Every block lies in the guest arena (a 32-bit address), so scripts can
// hold any engine allocation in one word. Blocks of up to 1024 bytes (header included) come from
// per-thread pools; any thread may free any block.

// Zero-filled block of at least nSize bytes, or null after a report. nSize <= 0 is reported.
void* MemAlloc(int nSize, int nLine, const char* szFile);
// Grows a block keeping its contents (bytes past the old size are not cleared); null block is reported.
void* MemRealloc(void* pBlock, int nSize, int nLine, const char* szFile);

// The raw layer below: no clearing, no report but that of a block freed twice.
void* ThreadAlloc(size_t nSize);
void ThreadFree(void* pBlock);
void* ThreadRealloc(void* pBlock, size_t nSize);

// True when the block came from a per-thread pool, false for a large block.
bool ThreadIsPooledBlock(const void* pBlock);

// Allocator counters, for diagnostics.
struct SThreadAllocStats {
    int nPools;             // pool records in existence, live and retired
    int nRetiredPools;      // pools of ended threads that still have blocks in use
    long long nChunkAllocs; // chunks allocated since the start of the process
    int nPendingFrees;      // calling thread's pool: blocks freed by other threads, not yet taken back
};
SThreadAllocStats GetThreadAllocStats();

#define MEM_ALLOC(size) MemAlloc((size), __LINE__, __FILE__)
#define MEM_REALLOC(block, size) MemRealloc((block), (size), __LINE__, __FILE__)
