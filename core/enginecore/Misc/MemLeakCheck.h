#pragma once
// Checks of engine memory for the sanitizer build: freed blocks held back before reuse, and the leak
// check. The sanitizer's own leak check knows only malloc's blocks, not the guest arena's, so the
// allocator records every block it hands out, and at exit the blocks that nothing points to any more
// are reported with the place that allocated them, and the process ends with exit code 23, as the
// sanitizer's own check does. "Points to" is decided as the sanitizer decides it: every aligned 32-bit
// word of the writable memory outside the arena (data of the program and its libraries, stacks,
// malloc's heap) and of every block reached from there, that falls inside a recorded block, keeps that
// block. In other builds these calls compile to nothing.
#include "platform/x86/ArenaChecks.h"

#include <cstddef>

// A freed block is held back, unusable, before its memory is handed out again, so that a use after
// free is caught even then; tests of the pools' exact reuse turn that off while they run (bOn false).
// Returns the previous setting; other builds never hold blocks back (false).
bool ThreadAllocHoldFreedBlocks(bool bOn);

#if QM_ARENA_ASAN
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
