#pragma once
// Leak check of engine memory for the sanitizer build. The sanitizer's own leak check knows only
// malloc's blocks, not the guest arena's, so the allocator records every block it hands out, and at
// exit the blocks that nothing points to any more are reported and the process ends with exit code
// 23, as the sanitizer's own check does. "Points to" is decided as the sanitizer decides it: every
// aligned 32-bit word of the writable memory outside the arena (data of the program and its
// libraries, stacks, malloc's heap) and of every block reached from there, that falls inside a
// recorded block, keeps that block. In other builds these calls compile to nothing.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// A block of nSize bytes was handed out.
void LeakCheckRecord(const void* pBlock, size_t nSize);
// The block was freed (or moved away by a realloc).
void LeakCheckForget(const void* pBlock);
// Number of recorded blocks that nothing points to; each is reported on standard error.
size_t LeakCheckUnreachableBlocks();
#else
inline void LeakCheckRecord(const void*, size_t) {}
inline void LeakCheckForget(const void*) {}
inline size_t LeakCheckUnreachableBlocks() { return 0; }
#endif
