#pragma once
// Freed blocks held back before their memory can be handed out again, for the sanitizer build: while a
// block waits here it stays poisoned, so a use after free is reported even when the block would have
// been reused at once, and a second free of it is seen as one. The oldest blocks are released (handed
// to the release function given) once the blocks held exceed a byte budget or the ring's capacity.
// Any thread may hold blocks; releases run on the thread that holds the block pushing them out, outside
// the lock. The ring is mapped on first use straight from the system, so the quarantine allocates
// nothing of the engine.
#include <cstddef>
#include <mutex>

class CArenaQuarantine {
public:
    using ReleaseFn = void (*)(void* pBlock);

    constexpr CArenaQuarantine(size_t nByteBudget, ReleaseFn pfnRelease)
        : m_nByteBudget(nByteBudget), m_pfnRelease(pfnRelease)
    {
    }

    // Holds pBlock (nBytes of memory) back and releases what no longer fits. Without a ring (no memory
    // for it) the block is released at once.
    void Hold(void* pBlock, size_t nBytes);
    // Blocks held now.
    size_t GetCount() const;

private:
    struct SHeld {
        void* pBlock;
        size_t nBytes;
    };
    static constexpr size_t CAPACITY = size_t(1) << 20;
    static constexpr size_t RELEASE_BATCH = 64;

    // Takes the oldest block out of the ring. Lock held, ring not empty.
    void* TakeOldest();

    const size_t m_nByteBudget;
    const ReleaseFn m_pfnRelease;
    mutable std::mutex m_lock;
    SHeld* m_pRing = nullptr;
    bool m_bRingTried = false;
    size_t m_nFirst = 0;
    size_t m_nCount = 0;
    size_t m_nBytes = 0;
};
