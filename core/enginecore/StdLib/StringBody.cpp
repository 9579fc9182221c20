#include "enginecore/StdLib/StringBody.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"

#include <climits>
#include <cstdlib>
#include <vector>

bool s_bStringArenaA = false;
bool s_bStringArenaW = false;

namespace {

// A pool is a stack of body addresses; m_nTop is -1 when every pooled body is in use. Plain data with
// constant initialisation, so it stays valid through static destruction (a global string released
// late still finds its pool).
struct SStringPool {
    uint32_t m_arrBodies[STRING_POOL_SIZE];
    int m_nTop;
};
SStringPool s_poolA = {{}, -1};
SStringPool s_poolW = {{}, -1};

template <typename TChar> SStringPool& PoolOf()
{
    if constexpr (sizeof(TChar) == 1)
        return s_poolA;
    else
        return s_poolW;
}

// One arena region: a 64 KB chunk or a large block.
struct SArenaBlock {
    uint8_t* m_pBase;
    uint8_t* m_pNext; // null once the chunk is closed
    int m_nLeft;
};
struct SStringArena {
    std::vector<SArenaBlock> m_arrChunks;
    std::vector<int> m_arrOpen; // indices into m_arrChunks of chunks with room, oldest first
    std::vector<SArenaBlock> m_arrLarge;
};
SStringArena& Arena()
{
    static SStringArena* s_pArena = new SStringArena(); // outlives every static string on purpose
    return *s_pArena;
}

// A chunk is closed once this many bytes or fewer are left: too few for another body.
constexpr int ARENA_CLOSE_LEFT = 32;

// Bodies are not cleared: every field and the terminator are set by their makers.
void* AllocLow(int nBytes)
{
    void* pBlock = ThreadAlloc(static_cast<size_t>(nBytes));
    if (!pBlock) {
        REPORT_ERROR("Cannot allocate %i bytes for a string", nBytes);
        return nullptr;
    }
    if (reinterpret_cast<uintptr_t>(pBlock) > UINT32_MAX) {
        REPORT_ERROR("String memory at %p lies above 4 GiB", pBlock);
        ThreadFree(pBlock);
        return nullptr;
    }
    return pBlock;
}

// Header of an empty body in a fresh block.
template <typename TChar> SStringBody* InitBody(void* pBlock, EStringBodyKind eKind, int nRefs, int nCapacity)
{
    if (!pBlock)
        return nullptr;
    auto* pBody = static_cast<SStringBody*>(pBlock);
    pBody->m_nKind = eKind;
    pBody->m_nRefCount = nRefs;
    pBody->m_nCapacity = nCapacity;
    pBody->m_nLength = 0;
    pBody->m_arrPad[0] = pBody->m_arrPad[1] = pBody->m_arrPad[2] = 0;
    pBody->Chars<TChar>()[0] = 0;
    return pBody;
}

template <typename TChar> SStringBody* CreateEmptyBody()
{
    SStringBody* pBody = InitBody<TChar>(AllocLow(StringBodyBytes<TChar>(0)), STRING_BODY_HEAP, STRING_EMPTY_REFS, 0);
    if (!pBody) { // no string can exist without it
        REPORT_ERROR("Cannot create the shared empty string");
        std::abort();
    }
    return pBody;
}

// Fills the pools before main, as the first statics of the program expect; FreePool at exit.
struct SStringPoolsInit {
    SStringPoolsInit()
    {
        StringPoolInit<char>();
        StringPoolInit<char16_t>();
    }
    ~SStringPoolsInit()
    {
        StringPoolFree<char>();
        StringPoolFree<char16_t>();
    }
} s_poolsInit;

} // namespace

uint32_t StringBodyAddress(const SStringBody* pBody)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pBody));
}

template <typename TChar> SStringBody* StringEmptyBody()
{
    static SStringBody* s_pEmpty = CreateEmptyBody<TChar>();
    return s_pEmpty;
}

template <typename TChar> int StringBodyBytes(int nCapacity)
{
    // 16-byte header, the characters, then 4 bytes for the terminator and spare.
    return static_cast<int>(sizeof(SStringBody)) + nCapacity * static_cast<int>(sizeof(TChar)) + 4;
}

template <typename TChar> static bool CapacityFits(int nCapacity)
{
    constexpr int MAX_CAPACITY = (INT_MAX - static_cast<int>(sizeof(SStringBody)) - 4) / static_cast<int>(sizeof(TChar));
    if (nCapacity >= 0 && nCapacity <= MAX_CAPACITY)
        return true;
    REPORT_ERROR("Invalid string capacity %d", nCapacity);
    return false;
}

template <typename TChar> SStringBody* StringBodyAllocHeap(int nCapacity)
{
    if (!CapacityFits<TChar>(nCapacity))
        return nullptr;
    return InitBody<TChar>(AllocLow(StringBodyBytes<TChar>(nCapacity)), STRING_BODY_HEAP, 1, nCapacity);
}

template <typename TChar> SStringBody* StringBodyAllocArena(int nCapacity)
{
    if (!CapacityFits<TChar>(nCapacity))
        return nullptr;
    return InitBody<TChar>(StringArenaAlloc(StringBodyBytes<TChar>(nCapacity)), STRING_BODY_ARENA, 1, nCapacity);
}

template <typename TChar> void StringBodyDispose(SStringBody* pBody)
{
    switch (pBody->m_nKind) {
    case STRING_BODY_HEAP:
        ThreadFree(pBody);
        break;
    case STRING_BODY_POOLED: {
        SStringPool& pool = PoolOf<TChar>();
        if (pool.m_nTop + 1 < STRING_POOL_SIZE)
            pool.m_arrBodies[++pool.m_nTop] = StringBodyAddress(pBody);
        else
            ThreadFree(pBody); // the pool was refilled while this body was out
        break;
    }
    default: // arena bodies go with the arena
        break;
    }
}

template <typename TChar> SStringBody* StringPoolTake()
{
    SStringPool& pool = PoolOf<TChar>();
    if (pool.m_nTop < 0)
        return nullptr;
    SStringBody* pBody = StringBodyFromAddress(pool.m_arrBodies[pool.m_nTop--]);
    pBody->m_nRefCount = 1;
    pBody->m_nLength = 0;
    pBody->Chars<TChar>()[0] = 0;
    return pBody;
}

template <typename TChar> void StringPoolInit()
{
    SStringPool& pool = PoolOf<TChar>();
    while (pool.m_nTop + 1 < STRING_POOL_SIZE) {
        void* pBlock = AllocLow(StringBodyBytes<TChar>(STRING_POOL_CAPACITY));
        SStringBody* pBody = InitBody<TChar>(pBlock, STRING_BODY_POOLED, 0, STRING_POOL_CAPACITY);
        if (!pBody)
            return;
        pool.m_arrBodies[++pool.m_nTop] = StringBodyAddress(pBody);
    }
}

template <typename TChar> void StringPoolFree()
{
    SStringPool& pool = PoolOf<TChar>();
    for (; pool.m_nTop >= 0; --pool.m_nTop)
        ThreadFree(StringBodyFromAddress(pool.m_arrBodies[pool.m_nTop]));
}

template <typename TChar> int StringPoolAvailable() { return PoolOf<TChar>().m_nTop + 1; }

void* StringArenaAlloc(int nBytes)
{
    if (nBytes <= 0) {
        REPORT_ERROR("Invalid string arena request %d", nBytes);
        return nullptr;
    }
    SStringArena& arena = Arena();
    if (nBytes >= STRING_ARENA_LARGE) {
        auto* pBlock = static_cast<uint8_t*>(AllocLow(nBytes));
        if (pBlock)
            arena.m_arrLarge.push_back({pBlock, pBlock + nBytes, 0});
        return pBlock;
    }

    const int nRounded = (nBytes + 3) & ~3;
    for (int i = static_cast<int>(arena.m_arrOpen.size()) - 1; i >= 0; --i) {
        SArenaBlock& chunk = arena.m_arrChunks[arena.m_arrOpen[i]];
        if (chunk.m_nLeft < nRounded)
            continue;
        uint8_t* pResult = chunk.m_pNext;
        chunk.m_nLeft -= nRounded;
        if (chunk.m_nLeft > ARENA_CLOSE_LEFT) {
            chunk.m_pNext += nRounded;
        } else {
            chunk.m_nLeft = 0;
            chunk.m_pNext = nullptr;
            arena.m_arrOpen.erase(arena.m_arrOpen.begin() + i);
        }
        return pResult;
    }

    auto* pChunk = static_cast<uint8_t*>(AllocLow(STRING_ARENA_CHUNK));
    if (!pChunk)
        return nullptr;
    if (arena.m_arrOpen.capacity() == 0)
        arena.m_arrOpen.reserve(128);
    arena.m_arrChunks.push_back({pChunk, pChunk + nRounded, STRING_ARENA_CHUNK - nRounded});
    arena.m_arrOpen.push_back(static_cast<int>(arena.m_arrChunks.size()) - 1);
    return pChunk;
}

void StringArenaReleaseAll()
{
    SStringArena& arena = Arena();
    for (const SArenaBlock& block : arena.m_arrLarge)
        ThreadFree(block.m_pBase);
    for (const SArenaBlock& chunk : arena.m_arrChunks)
        ThreadFree(chunk.m_pBase);
    arena.m_arrLarge.clear();
    arena.m_arrChunks.clear();
    arena.m_arrOpen.clear();
}

SStringArenaStats StringArenaGetStats()
{
    const SStringArena& arena = Arena();
    return {static_cast<int>(arena.m_arrChunks.size()), static_cast<int>(arena.m_arrOpen.size()),
            static_cast<int>(arena.m_arrLarge.size())};
}

#define QM_STRING_BODY_WIDTH(TChar)                                   \
    template SStringBody* StringEmptyBody<TChar>();                   \
    template int StringBodyBytes<TChar>(int);                         \
    template SStringBody* StringBodyAllocHeap<TChar>(int);            \
    template SStringBody* StringBodyAllocArena<TChar>(int);           \
    template void StringBodyDispose<TChar>(SStringBody*);               \
    template SStringBody* StringPoolTake<TChar>();                    \
    template void StringPoolInit<TChar>();                            \
    template void StringPoolFree<TChar>();                            \
    template int StringPoolAvailable<TChar>();
QM_STRING_BODY_WIDTH(char)
QM_STRING_BODY_WIDTH(char16_t)
#undef QM_STRING_BODY_WIDTH
