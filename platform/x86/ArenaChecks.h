#pragma once
// What the memory checkers are told about the guest arena. The arena is one mapping that the engine
// carves itself, so neither AddressSanitizer nor valgrind would know its blocks. In the sanitizer build
// only the bytes a caller asked for are addressable: block headers, the slack after a request and freed
// blocks are poisoned, so an overflow or a use after free on engine memory is reported. Under valgrind
// every arena block is described as a heap block of its own. In other builds the checks cost nothing
// (valgrind's requests are a few instructions that do nothing when not running under it).
#include <cstddef>

#include <valgrind/memcheck.h>

// The sanitizer build: GCC says so with __SANITIZE_ADDRESS__, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QM_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_ARENA_ASAN 1
#endif
#endif

#if defined(QM_ARENA_ASAN)
#include <sanitizer/asan_interface.h>
// Allocator code that walks its own headers and free lists, which the checker sees as poisoned.
#define QM_ARENA_INTERNAL __attribute__((no_sanitize_address))
#else
#define QM_ARENA_ASAN 0
#define QM_ARENA_INTERNAL
#endif

// A block handed out: its first nSize bytes become addressable, the rest of its nCapacity bytes not.
inline void ArenaCheckHandOut(void* pBlock, size_t nSize, size_t nCapacity)
{
#if QM_ARENA_ASAN
    ASAN_POISON_MEMORY_REGION(pBlock, nCapacity);
    ASAN_UNPOISON_MEMORY_REGION(pBlock, nSize);
#else
    (void)pBlock, (void)nSize, (void)nCapacity;
#endif
}

// Bytes nobody may touch from now on (a freed block, a header).
inline void ArenaCheckNoAccess(void* pBlock, size_t nSize)
{
#if QM_ARENA_ASAN
    ASAN_POISON_MEMORY_REGION(pBlock, nSize);
#else
    (void)pBlock, (void)nSize;
#endif
}

// Bytes the allocator takes back for its own use (a freed segment's memory): addressable again.
inline void ArenaCheckGivenBack(void* pBlock, size_t nSize)
{
#if QM_ARENA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(pBlock, nSize);
#else
    (void)pBlock, (void)nSize;
#endif
}

// How many of the first nSize bytes of a block may be read (all but in the sanitizer build, where a
// block's addressable bytes end where its request ended).
inline size_t ArenaCheckReadableSize(const void* pBlock, size_t nSize)
{
#if QM_ARENA_ASAN
    const void* pPoisoned = __asan_region_is_poisoned(const_cast<void*>(pBlock), nSize);
    return pPoisoned ? size_t(static_cast<const char*>(pPoisoned) - static_cast<const char*>(pBlock)) : nSize;
#else
    (void)pBlock;
    return nSize;
#endif
}
