#include "enginecore/Misc/MemLeakCheck.h"

#if QM_ARENA_ASAN

#include "platform/x86/GuestArena.h"

#include <sanitizer/common_interface_defs.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// The shadow memory of AddressSanitizer on x86-64: reserved, not to be read.
constexpr uintptr_t SHADOW_BEGIN = 0x7fff8000;
constexpr uintptr_t SHADOW_END = 0x10007fff8000;
constexpr int LEAK_EXIT_CODE = 23;
constexpr size_t REPORTED_BLOCKS = 20;
// Larger mappings are reservations (a code cache, a heap's address space), not data that holds
// engine pointers; reading them would only fault in zero pages.
constexpr uintptr_t LARGEST_ROOT = uintptr_t(256) << 20;

// Memory of the check itself comes straight from mmap, so that it is neither engine memory (which
// would record itself) nor scanned as a root (its copies of block addresses would keep every block).
template <class T> T* MapArray(size_t nCount)
{
    void* pMemory = mmap(nullptr, nCount * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pMemory == MAP_FAILED ? nullptr : static_cast<T*>(pMemory);
}
template <class T> void UnmapArray(T* pArray, size_t nCount)
{
    if (pArray)
        munmap(pArray, nCount * sizeof(T));
}

// Return addresses kept of each allocation, innermost first (the allocator's own frames among them).
constexpr size_t SITE_FRAMES = 10;
struct SSite {
    uintptr_t arrFrames[SITE_FRAMES];
};

struct SEntry {
    uintptr_t nAddress; // 0: empty; TOMBSTONE: removed
    size_t nSize;
    SSite site;
};
constexpr uintptr_t TOMBSTONE = 1;

// The calling thread's stack, found once: a frame pointer outside it ends the walk.
struct SStackBounds {
    uintptr_t nLow = 0;
    uintptr_t nHigh = 0;
};
thread_local SStackBounds t_stack;

const SStackBounds& ThreadStack()
{
    if (t_stack.nHigh)
        return t_stack;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* pLow = nullptr;
        size_t nSize = 0;
        if (pthread_attr_getstack(&attr, &pLow, &nSize) == 0)
            t_stack = {reinterpret_cast<uintptr_t>(pLow), reinterpret_cast<uintptr_t>(pLow) + nSize};
        pthread_attr_destroy(&attr);
    }
    return t_stack;
}

// Walks the frame pointers (the sanitizer build keeps them) from the caller up; a frame of code built
// without them ends the walk where its saved pointer leaves the stack or does not climb.
__attribute__((noinline, no_sanitize_address)) SSite CaptureSite()
{
    SSite site = {};
    const SStackBounds& stack = ThreadStack();
    auto nFrame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    for (size_t i = 0; i < SITE_FRAMES; ++i) {
        // Compared without adding to nFrame: a garbage pointer near the top of the address space would wrap.
        if (nFrame < stack.nLow || nFrame > stack.nHigh - 2 * sizeof(uintptr_t) || nFrame % sizeof(uintptr_t))
            break;
        const auto* pFrame = reinterpret_cast<const uintptr_t*>(nFrame);
        site.arrFrames[i] = pFrame[1];
        if (pFrame[0] <= nFrame)
            break;
        nFrame = pFrame[0];
    }
    return site;
}

void PrintSite(const SSite& site)
{
    for (uintptr_t nReturn : site.arrFrames) {
        if (!nReturn)
            break;
        char szFrame[512];
        // One byte back: the call instruction, not the one after it.
        __sanitizer_symbolize_pc(reinterpret_cast<void*>(nReturn - 1), "%p in %f %L", szFrame, sizeof(szFrame));
        std::fprintf(stderr, "    %s\n", szFrame);
    }
}

// Open addressing with linear probing; grows at half load.
class CBlockTable {
public:
    void Insert(uintptr_t nAddress, size_t nSize, const SSite& site)
    {
        if ((m_nUsed + 1) * 2 > m_nCapacity)
            Rehash(m_nCount * 4 > m_nCapacity ? m_nCapacity * 2 : m_nCapacity);
        if (!m_pEntries)
            return;
        size_t i = Slot(nAddress);
        while (m_pEntries[i].nAddress > TOMBSTONE && m_pEntries[i].nAddress != nAddress)
            i = (i + 1) & (m_nCapacity - 1);
        if (m_pEntries[i].nAddress == 0)
            ++m_nUsed;
        if (m_pEntries[i].nAddress != nAddress)
            ++m_nCount;
        m_pEntries[i] = {nAddress, nSize, site};
    }
    void Remove(uintptr_t nAddress)
    {
        if (!m_pEntries)
            return;
        for (size_t i = Slot(nAddress); m_pEntries[i].nAddress; i = (i + 1) & (m_nCapacity - 1)) {
            if (m_pEntries[i].nAddress == nAddress) {
                m_pEntries[i].nAddress = TOMBSTONE;
                --m_nCount;
                return;
            }
        }
    }
    size_t GetCount() const { return m_nCount; }
    const SEntry* GetEntries() const { return m_pEntries; }
    size_t GetCapacity() const { return m_nCapacity; }

private:
    size_t Slot(uintptr_t nAddress) const { return (nAddress >> 4) * 0x9E3779B97F4A7C15ull >> 20 & (m_nCapacity - 1); }
    void Rehash(size_t nCapacity)
    {
        nCapacity = std::max<size_t>(nCapacity, 1 << 16);
        SEntry* pOld = m_pEntries;
        const size_t nOldCapacity = m_nCapacity;
        m_pEntries = MapArray<SEntry>(nCapacity);
        m_nCapacity = nCapacity;
        m_nUsed = m_nCount = 0;
        if (!m_pEntries)
            std::abort();
        for (size_t i = 0; i < nOldCapacity; ++i)
            if (pOld[i].nAddress > TOMBSTONE)
                Insert(pOld[i].nAddress, pOld[i].nSize, pOld[i].site);
        UnmapArray(pOld, nOldCapacity);
    }

    SEntry* m_pEntries = nullptr;
    size_t m_nCapacity = 0;
    size_t m_nUsed = 0;  // slots not empty (live and removed)
    size_t m_nCount = 0; // live entries
};

constinit std::mutex s_mutex;
constinit CBlockTable s_table;
bool s_bAtExitInstalled = false;
// Blocks that shared libraries take while they are loaded (their initialisers run before the program's
// own) are theirs to keep or drop: the check counts from the program's first initialiser on.
bool s_bProgramStarted = false;

__attribute__((constructor(101))) void StartLeakCheck()
{
    s_bProgramStarted = true;
}

void CheckAtExit()
{
    if (LeakCheckUnreachableBlocks()) {
        // _exit skips the flushing exit does: what the run printed must still reach a pipe.
        std::fflush(nullptr);
        _exit(LEAK_EXIT_CODE);
    }
}

struct SBlock {
    uintptr_t nStart;
    size_t nSize;
    bool bReached;
    const SSite* pSite;
};

// The blocks sorted by address, a work list of blocks still to scan, and their marks.
class CMarker {
public:
    CMarker(SBlock* pBlocks, size_t nCount, size_t* pWork) : m_pBlocks(pBlocks), m_nCount(nCount), m_pWork(pWork) {}

    // Every aligned 32-bit word of [pBegin, pEnd) that lies in a block reaches it. Reads memory the
    // sanitizer may hold poisoned (redzones, freed blocks): only words are compared.
    __attribute__((no_sanitize_address)) void Scan(uintptr_t nBegin, uintptr_t nEnd)
    {
        nBegin = (nBegin + 3) & ~uintptr_t(3);
        for (uintptr_t nAddress = nBegin; nAddress + 4 <= nEnd; nAddress += 4)
            Reach(*reinterpret_cast<const volatile uint32_t*>(nAddress));
    }
    void Drain()
    {
        while (m_nWork) {
            const SBlock& block = m_pBlocks[m_pWork[--m_nWork]];
            Scan(block.nStart, block.nStart + block.nSize);
        }
    }

private:
    void Reach(uintptr_t nValue)
    {
        if (nValue < m_pBlocks[0].nStart)
            return;
        const SBlock* pAfter = std::upper_bound(m_pBlocks, m_pBlocks + m_nCount, nValue,
                                                [](uintptr_t n, const SBlock& block) { return n < block.nStart; });
        SBlock& block = const_cast<SBlock&>(pAfter[-1]);
        if (block.bReached || nValue >= block.nStart + std::max<size_t>(block.nSize, 1))
            return;
        block.bReached = true;
        m_pWork[m_nWork++] = size_t(&block - m_pBlocks);
    }

    SBlock* m_pBlocks;
    size_t m_nCount;
    size_t* m_pWork;
    size_t m_nWork = 0;
};

// Reads /proc/self/maps into a mapped buffer; its length in nLength.
char* ReadMaps(size_t& nLength, size_t& nCapacity)
{
    nCapacity = 1 << 20;
    char* pText = MapArray<char>(nCapacity);
    const int nFile = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    nLength = 0;
    if (!pText || nFile < 0) {
        if (nFile >= 0)
            close(nFile);
        return pText;
    }
    ssize_t nRead;
    while (nLength + 1 < nCapacity && (nRead = read(nFile, pText + nLength, nCapacity - 1 - nLength)) > 0)
        nLength += size_t(nRead);
    close(nFile);
    pText[nLength] = 0;
    return pText;
}

struct SRange {
    uintptr_t nBegin;
    uintptr_t nEnd;
};

// Scans every readable, writable mapping outside the arena, the shadow memory and the check's own;
// the calling thread's stack only from its current frame up (what lies below are dead frames).
void ScanRoots(CMarker& marker, const SRange* pSkip, size_t nSkip)
{
    const uintptr_t nStackPointer = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    size_t nLength = 0;
    size_t nCapacity = 0;
    char* pText = ReadMaps(nLength, nCapacity);
    if (!pText)
        return;
    const uintptr_t nArenaBegin = GuestArenaBase();
    const uintptr_t nArenaEnd = nArenaBegin + GuestArenaSize();
    for (char* pLine = pText; pLine < pText + nLength;) {
        char* pNext = pLine;
        while (*pNext && *pNext != '\n')
            ++pNext;
        uintptr_t nBegin = 0;
        uintptr_t nEnd = 0;
        char szPerms[5] = {};
        if (std::sscanf(pLine, "%lx-%lx %4s", &nBegin, &nEnd, szPerms) == 3 && szPerms[0] == 'r' &&
            szPerms[1] == 'w') {
            const auto fnOverlaps = [&](const SRange& range) { return nBegin < range.nEnd && range.nBegin < nEnd; };
            // The arena's heap holds the recorded blocks, scanned when reached; its emulator and code
            // parts (guest stacks, script code and data) are roots.
            for (EGuestArenaPart ePart : {EGuestArenaPart::Emulator, EGuestArenaPart::Code}) {
                const SGuestArenaPart part = GuestArenaPart(ePart);
                const uintptr_t nFrom = std::max(nBegin, part.nBase);
                const uintptr_t nTo = std::min(nEnd, part.nBase + part.nSize);
                if (nFrom < nTo)
                    marker.Scan(nFrom, nTo);
            }
            bool bSkip = nEnd - nBegin > LARGEST_ROOT || fnOverlaps({SHADOW_BEGIN, SHADOW_END}) ||
                         fnOverlaps({nArenaBegin, nArenaEnd});
            for (size_t i = 0; i < nSkip; ++i)
                bSkip = bSkip || fnOverlaps(pSkip[i]);
            if (!bSkip)
                marker.Scan(nStackPointer >= nBegin && nStackPointer < nEnd ? nStackPointer : nBegin, nEnd);
        }
        pLine = *pNext ? pNext + 1 : pNext;
    }
    UnmapArray(pText, nCapacity);
}

} // namespace

void LeakCheckRecord(const void* pBlock, size_t nSize)
{
    if (!s_bProgramStarted)
        return;
    const SSite site = CaptureSite();
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_bAtExitInstalled) {
        // Installed at the first allocation, so it runs after every later static destructor.
        s_bAtExitInstalled = true;
        std::atexit(CheckAtExit);
    }
    s_table.Insert(reinterpret_cast<uintptr_t>(pBlock), nSize, site);
}

void LeakCheckForget(const void* pBlock)
{
    if (!pBlock)
        return;
    std::lock_guard<std::mutex> lock(s_mutex);
    s_table.Remove(reinterpret_cast<uintptr_t>(pBlock));
}

size_t LeakCheckUnreachableBlocks()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    const size_t nCount = s_table.GetCount();
    if (!nCount)
        return 0;
    SBlock* pBlocks = MapArray<SBlock>(nCount);
    size_t* pWork = MapArray<size_t>(nCount);
    if (!pBlocks || !pWork) {
        UnmapArray(pBlocks, nCount);
        UnmapArray(pWork, nCount);
        return 0;
    }
    size_t nBlocks = 0;
    for (size_t i = 0; i < s_table.GetCapacity(); ++i)
        if (s_table.GetEntries()[i].nAddress > TOMBSTONE)
            pBlocks[nBlocks++] = {s_table.GetEntries()[i].nAddress, s_table.GetEntries()[i].nSize, false,
                                  &s_table.GetEntries()[i].site};
    std::sort(pBlocks, pBlocks + nBlocks, [](const SBlock& a, const SBlock& b) { return a.nStart < b.nStart; });

    // The table, the block list and the work list are mappings of their own: never roots.
    CMarker marker(pBlocks, nBlocks, pWork);
    const auto fnRange = [](const void* pArray, size_t nBytes) {
        return SRange{reinterpret_cast<uintptr_t>(pArray), reinterpret_cast<uintptr_t>(pArray) + nBytes};
    };
    const SRange aSkip[] = {fnRange(s_table.GetEntries(), s_table.GetCapacity() * sizeof(SEntry)),
                            fnRange(pBlocks, nCount * sizeof(SBlock)), fnRange(pWork, nCount * sizeof(size_t))};
    ScanRoots(marker, aSkip, sizeof(aSkip) / sizeof(aSkip[0]));
    marker.Drain();

    size_t nLeaks = 0;
    size_t nBytes = 0;
    for (size_t i = 0; i < nBlocks; ++i) {
        if (pBlocks[i].bReached)
            continue;
        if (nLeaks < REPORTED_BLOCKS) {
            std::fprintf(stderr, "Engine memory leak: %zu bytes at %#lx, allocated at\n", pBlocks[i].nSize,
                         pBlocks[i].nStart);
            PrintSite(*pBlocks[i].pSite);
        }
        ++nLeaks;
        nBytes += pBlocks[i].nSize;
    }
    if (nLeaks)
        std::fprintf(stderr, "Engine memory leak summary: %zu bytes in %zu blocks nothing points to\n", nBytes, nLeaks);
    UnmapArray(pBlocks, nCount);
    UnmapArray(pWork, nCount);
    return nLeaks;
}

#endif
