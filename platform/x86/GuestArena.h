#pragma once
#include <cstddef>
#include <cstdint>

// The guest arena: one range of address space below 4 GiB that holds every block the engine allocates,
// so that a 32-bit word (a script value) can name any of them. It is reserved on first use, from any
// thread, and served by an exclusive mimalloc arena with one heap per thread; nothing else allocates in it.
// Its lowest part is kept for the script emulator's own pages, so that nothing of the arena lies below
// a guest stack placed there; the next part holds script machine code only, so that the emulator can
// give execute rights to code blocks alone (one page heap under a lock serves it: code is made rarely,
// by any thread); the heap above serves every other block.

// True once the range is reserved (reserves it on the first call); false when no range could be had.
bool GuestArenaReady();
// First address of the arena (0 when it could not be reserved).
uintptr_t GuestArenaBase();
// Bytes reserved for the arena (0 when it could not be reserved).
size_t GuestArenaSize();
// True when pAddress lies inside the arena.
bool GuestArenaContains(const void* pAddress);

enum class EGuestArenaPart { Emulator, Code, Heap };
struct SGuestArenaPart {
    uintptr_t nBase;
    size_t nSize;
};
// Where one part of the arena lies ({0, 0} when the arena could not be reserved).
SGuestArenaPart GuestArenaPart(EGuestArenaPart ePart);

// A block of nSize bytes whose address plus nOffset is a multiple of nAlign (a power of two), or null.
void* GuestArenaAlloc(size_t nSize, size_t nAlign = 16, size_t nOffset = 0);
// As GuestArenaAlloc, the block cleared.
void* GuestArenaZeroAlloc(size_t nSize, size_t nAlign = 16, size_t nOffset = 0);
// Resizes a block of this arena keeping its contents and alignment; null (old block untouched) on failure.
void* GuestArenaRealloc(void* pBlock, size_t nSize, size_t nAlign = 16, size_t nOffset = 0);
// A cleared block of whole pages (nSize rounded up) from the code part, page-aligned, or null. Every
// thread shares the code part's one heap, and a block costs only its own pages.
void* GuestArenaCodeAlloc(size_t nSize);
// Bytes of the code part held by code blocks now.
size_t GuestArenaCodeBytesInUse();
// Releases a block of this arena, from any thread; null is ignored. A code block freed twice is reported.
void GuestArenaFree(void* pBlock);
