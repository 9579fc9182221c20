#pragma once
// The shared body behind every CSStringA and CSStringW: a 16-byte header followed by the characters and
// a terminating zero. Scripts hold a string as the 32-bit address of its body and read the header by
// position, so its layout is fixed. Bodies come from the heap, from a per-width pool of 32 large bodies
// kept for short-lived script strings, or from the string arena for strings that live until exit.
#include <cstddef>
#include <cstdint>

enum EStringBodyKind : uint8_t {
    STRING_BODY_HEAP = 0,   // freed when the last reference goes
    STRING_BODY_POOLED = 1, // pushed back on its width's pool when the last reference goes
    STRING_BODY_ARENA = 2,  // left alone; the arena is released as a whole at exit
};

#pragma pack(push, 1)
struct SStringBody {
    uint8_t m_nKind;       // EStringBodyKind
    uint8_t m_arrPad[3];
    int32_t m_nRefCount;
    int32_t m_nCapacity;   // characters that fit, terminator not counted
    int32_t m_nLength;     // characters in use

    // The characters that follow the header.
    template <typename TChar> TChar* Chars() { return reinterpret_cast<TChar*>(this + 1); }
};
#pragma pack(pop)
static_assert(sizeof(SStringBody) == 16);
static_assert(offsetof(SStringBody, m_nKind) == 0);
static_assert(offsetof(SStringBody, m_nRefCount) == 4);
static_assert(offsetof(SStringBody, m_nCapacity) == 8);
static_assert(offsetof(SStringBody, m_nLength) == 12);

// Reference count of the shared empty bodies: high enough never to reach zero.
constexpr int32_t STRING_EMPTY_REFS = 0x3FFFFFFF;
// Bodies per pool and the capacity of each, in characters.
constexpr int STRING_POOL_SIZE = 32;
constexpr int STRING_POOL_CAPACITY = 2048;
// Requests of this many bytes or more get an arena block of their own instead of chunk space.
constexpr int STRING_ARENA_LARGE = 0x8000;
constexpr int STRING_ARENA_CHUNK = 0x10000;
// Longest text a stream may hand a string, in characters; a longer stored count is corrupt data.
constexpr int32_t STRING_MAX_STORED_LENGTH = 0x1000000;

// While set, strings of that width read from a stream take their bodies from the arena.
extern bool s_bStringArenaA;
extern bool s_bStringArenaW;

// A body's 32-bit address, as scripts hold it, and back. Null maps to 0.
uint32_t StringBodyAddress(const SStringBody* pBody);
inline SStringBody* StringBodyFromAddress(uint32_t nAddress)
{
    return reinterpret_cast<SStringBody*>(static_cast<uintptr_t>(nAddress));
}

// The shared empty body of a width (char or char16_t); never freed while the program runs.
template <typename TChar> SStringBody* StringEmptyBody();
// Bytes of a heap body of nCapacity characters: header, characters, terminator and spare bytes.
template <typename TChar> int StringBodyBytes(int nCapacity);
// New heap body with reference count 1, capacity nCapacity, length 0 and an empty text; null when the
// allocator failed (it has reported) or nCapacity is negative.
template <typename TChar> SStringBody* StringBodyAllocHeap(int nCapacity);
// The same from the string arena (kind 2).
template <typename TChar> SStringBody* StringBodyAllocArena(int nCapacity);
// Frees, pools or leaves to the arena (by its kind) a body whose last reference has gone.
template <typename TChar> void StringBodyDispose(SStringBody* pBody);
// The shared empty bodies serve every thread while counts are not atomic, so their count is never
// written after start: a thread that only reads it cannot race with another.
inline bool StringBodyIsSharedEmpty(const SStringBody* pBody) { return pBody->m_nRefCount >= STRING_EMPTY_REFS; }
// Takes one more reference.
inline void StringBodyAddRef(SStringBody* pBody)
{
    if (!StringBodyIsSharedEmpty(pBody))
        ++pBody->m_nRefCount;
}
// Drops one reference; at zero the body is disposed of.
template <typename TChar> inline void StringBodyRelease(SStringBody* pBody)
{
    if (!StringBodyIsSharedEmpty(pBody) && --pBody->m_nRefCount == 0)
        StringBodyDispose<TChar>(pBody);
}

// Pops a pooled body (reference count 1, empty text), or null when the pool is empty.
template <typename TChar> SStringBody* StringPoolTake();
// Fills the pool of a width with STRING_POOL_SIZE bodies; frees those on it (done at exit).
template <typename TChar> void StringPoolInit();
template <typename TChar> void StringPoolFree();
// Bodies now on the pool of a width.
template <typename TChar> int StringPoolAvailable();

// One block of nBytes from the string arena, never freed on its own; null when nBytes is not positive
// or the allocator failed.
void* StringArenaAlloc(int nBytes);
// Frees every chunk and large block of the arena (at exit; nothing may use arena bodies afterwards).
void StringArenaReleaseAll();

// Bookkeeping of the arena, for diagnostics and tests.
struct SStringArenaStats {
    int m_nChunks;     // 64 KB chunks allocated
    int m_nOpenChunks; // chunks that still have room
    int m_nLarge;      // separate large blocks
};
SStringArenaStats StringArenaGetStats();
