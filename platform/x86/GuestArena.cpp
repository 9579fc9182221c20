#include "platform/x86/GuestArena.h"

#include "platform/x86/ArenaChecks.h"
#include "platform/x86/ArenaQuarantine.h"
#include "platform/x86/CodePageHeap.h"
#include "platform/x86/X86Report.h"

#include <mimalloc.h>

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef QM_GUEST_ARENA_SIZE
#define QM_GUEST_ARENA_SIZE 0xC0000000
#endif

namespace {

// Where the arena goes when that range is free: low enough that 3 GiB still end below 4 GiB.
constexpr uintptr_t PREFERRED_BASE = 0x10000000;
constexpr uintptr_t ADDRESS_LIMIT = uintptr_t(1) << 32;
// mimalloc carves its arena into 32 MiB segments that must be aligned to their size; 64 MiB keeps
// both the start and the size valid whatever the segment size of the build.
constexpr uintptr_t GRANULE = uintptr_t(64) << 20;
constexpr size_t WANTED_SIZE = size_t(QM_GUEST_ARENA_SIZE) & ~(GRANULE - 1);
// The emulator's pages take the first granule, script code the second; the heap gets the rest.
constexpr size_t EMULATOR_PART = GRANULE;
constexpr size_t CODE_PART = GRANULE;
constexpr size_t HEAP_OFFSET = EMULATOR_PART + CODE_PART;
static_assert(CODE_PART / CCodePageHeap::PAGE_BYTES <= CCodePageHeap::MAX_PAGES);
// mimalloc serves blocks larger than half its 32 MiB segment from a segment of their own, which goes
// back to the arena when the block is freed.
constexpr size_t LARGEST_SEGMENT_BLOCK = size_t(16) << 20;
// Freed blocks held back in the sanitizer build before mimalloc may hand their memory out again.
constexpr size_t QUARANTINE_BYTES = size_t(256) << 20;

struct SArenaRange {
    uintptr_t nBase;
    size_t nSize;
    mi_arena_id_t nArenaId;
};

thread_local mi_heap_t* t_pHeap = nullptr;
constinit CCodePageHeap s_codePages;

uintptr_t AlignUp(uintptr_t nValue) { return (nValue + GRANULE - 1) & ~(GRANULE - 1); }
uintptr_t AlignDown(uintptr_t nValue) { return nValue & ~(GRANULE - 1); }

// Maps [nBase, nBase + nSize). Where the address is taken as a hint only (kernels without
// MAP_FIXED_NOREPLACE, valgrind), a mapping placed elsewhere is kept when it lies below 4 GiB, trimmed
// to whole granules; otherwise it is given back.
bool MapFixed(uintptr_t& nBase, size_t& nSize)
{
    void* pMapped = mmap(reinterpret_cast<void*>(nBase), nSize, PROT_READ | PROT_WRITE,
                         MAP_FIXED_NOREPLACE | MAP_NORESERVE | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMapped == MAP_FAILED)
        return false;
    const uintptr_t nStart = reinterpret_cast<uintptr_t>(pMapped);
    if (nStart == nBase)
        return true;
    const uintptr_t nEnd = nStart + nSize;
    const uintptr_t nKeptBase = AlignUp(nStart);
    const uintptr_t nKeptEnd = AlignDown(nEnd);
    if (nEnd > ADDRESS_LIMIT || nKeptEnd <= nKeptBase) {
        munmap(pMapped, nSize);
        return false;
    }
    if (nKeptBase > nStart)
        munmap(pMapped, nKeptBase - nStart);
    if (nEnd > nKeptEnd)
        munmap(reinterpret_cast<void*>(nKeptEnd), nEnd - nKeptEnd);
    nBase = nKeptBase;
    nSize = nKeptEnd - nKeptBase;
    return true;
}

// Reads a hex number at *ppText and moves past it.
uintptr_t ParseHex(const char*& pText)
{
    uintptr_t nValue = 0;
    for (;; ++pText) {
        const char c = *pText;
        if (c >= '0' && c <= '9')
            nValue = nValue * 16 + uintptr_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            nValue = nValue * 16 + uintptr_t(c - 'a' + 10);
        else
            return nValue;
    }
}

// Tracks the largest granule-aligned hole below 4 GiB between the mappings seen so far.
struct SHoleSearch {
    uintptr_t nPreviousEnd = GRANULE; // keeps the first pages (null pointers) out of the arena
    uintptr_t nBestBase = 0;
    size_t nBestSize = 0;

    void Hole(uintptr_t nFrom, uintptr_t nTo)
    {
        if (nFrom >= ADDRESS_LIMIT)
            return;
        const uintptr_t nBase = AlignUp(nFrom);
        const uintptr_t nEnd = AlignDown(nTo < ADDRESS_LIMIT ? nTo : ADDRESS_LIMIT);
        if (nEnd > nBase && nEnd - nBase > nBestSize) {
            nBestBase = nBase;
            nBestSize = nEnd - nBase;
        }
    }
    void Mapping(uintptr_t nStart, uintptr_t nEnd)
    {
        if (nStart > nPreviousEnd)
            Hole(nPreviousEnd, nStart);
        if (nEnd > nPreviousEnd)
            nPreviousEnd = nEnd;
    }
};

// Finds the largest free range below 4 GiB from /proc/self/maps. Plain read() and a fixed buffer:
// this runs inside the first allocation of the process, where nothing may allocate.
bool FindLargestHole(uintptr_t& nBase, size_t& nSize)
{
    const int nFile = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (nFile < 0)
        return false;
    SHoleSearch search;
    char szLine[512];
    size_t nLineLength = 0;
    char buffer[4096];
    ssize_t nRead;
    while ((nRead = read(nFile, buffer, sizeof(buffer))) > 0) {
        for (ssize_t i = 0; i < nRead; ++i) {
            if (buffer[i] != '\n') {
                if (nLineLength + 1 < sizeof(szLine))
                    szLine[nLineLength++] = buffer[i];
                continue;
            }
            szLine[nLineLength] = 0;
            nLineLength = 0;
            const char* pText = szLine;
            const uintptr_t nStart = ParseHex(pText);
            if (*pText++ != '-')
                continue;
            search.Mapping(nStart, ParseHex(pText));
        }
    }
    close(nFile);
    search.Hole(search.nPreviousEnd, ADDRESS_LIMIT);
    nBase = search.nBestBase;
    nSize = search.nBestSize < WANTED_SIZE ? search.nBestSize : WANTED_SIZE;
    return nSize > HEAP_OFFSET;
}

// Reserves the range: the preferred base when it is free, otherwise the largest hole (under
// AddressSanitizer its shadow starts at 0x7fff8000; valgrind loads itself at 0x58000000). Another
// thread may map into the hole between the search and the mapping, so the search is retried.
bool ReserveRange(uintptr_t& nBase, size_t& nSize)
{
    nBase = PREFERRED_BASE;
    nSize = WANTED_SIZE;
    if (MapFixed(nBase, nSize))
        return true;
    for (int nTry = 0; nTry < 4; ++nTry)
        if (FindLargestHole(nBase, nSize) && MapFixed(nBase, nSize))
            return true;
    return false;
}

// Hands [nBase, nBase + nSize) to mimalloc as an exclusive arena. mmap hands out zeroed pages that the
// kernel commits on first touch.
bool ManageArena(uintptr_t nBase, size_t nSize, mi_arena_id_t& nArenaId)
{
    return mi_manage_os_memory_ex(reinterpret_cast<void*>(nBase), nSize, true, false, true, -1, true, &nArenaId);
}

SArenaRange Reserve()
{
    // mimalloc also serves the process's malloc, so the graphics driver's large per-frame blocks come and
    // go through it: decommitting them on every free made the next frame fault all their pages in again.
    // Freed memory stays committed for reuse instead (the peak stays the same: it is taken again).
    mi_option_disable(mi_option_allow_decommit);
    SArenaRange range = {0, 0, 0};
    uintptr_t nBase;
    size_t nSize;
    if (!ReserveRange(nBase, nSize))
        return range;
    if (nSize <= HEAP_OFFSET || !ManageArena(nBase + HEAP_OFFSET, nSize - HEAP_OFFSET, range.nArenaId)) {
        munmap(reinterpret_cast<void*>(nBase), nSize);
        return range;
    }
    s_codePages.Reset(nBase + EMULATOR_PART, CODE_PART);
    range.nBase = nBase;
    range.nSize = nSize;
    return range;
}

// The range, reserved on first use. The first use is the process's first allocation, during static
// initialisation; the guard makes concurrent first uses wait for one reservation.
const SArenaRange& Range()
{
    static const SArenaRange s_range = Reserve();
    return s_range;
}

// The calling thread's heap in the arena. mimalloc deletes it with the thread and hands blocks still
// in use to whichever heap of the arena needs them; any thread may free them meanwhile.
mi_heap_t* ThreadHeap()
{
    if (t_pHeap)
        return t_pHeap;
    const SArenaRange& range = Range();
    if (!range.nSize)
        return nullptr;
    t_pHeap = mi_heap_new_in_arena(range.nArenaId);
    return t_pHeap;
}

// Under valgrind's memcheck the process's malloc family is replaced, and mimalloc's own free and
// usable-size functions with it (they share their addresses with free and malloc_usable_size): an
// arena block handed to them would be an invalid free. There the blocks are described to memcheck and
// never given back to mimalloc (runs under memcheck are short). Callgrind replaces nothing.
bool ArenaFreeIsIntercepted()
{
    static const bool s_bIntercepted = [] {
        if (!RUNNING_ON_VALGRIND)
            return false;
        void* pProbe = std::malloc(16);
        const bool bMimalloc = mi_is_in_heap_region(pProbe);
        std::free(pProbe);
        return !bMimalloc;
    }();
    return s_bIntercepted;
}

// nCapacity: the bytes the block spans (only the first nSize are the caller's); 0 asks mimalloc, whose
// block it then must be.
void* HandOut(void* pBlock, size_t nSize, size_t nCapacity = 0)
{
    if (pBlock) {
        ArenaCheckHandOut(pBlock, nSize, nCapacity ? nCapacity : QM_ARENA_ASAN ? mi_usable_size(pBlock) : nSize);
        VALGRIND_MALLOCLIKE_BLOCK(pBlock, nSize, 0, 1);
    }
    return pBlock;
}

// Cleared here rather than by mimalloc, whose clearing would write into memory the sanitizer build
// holds poisoned until HandOut.
void* ZeroFilled(void* pBlock, size_t nSize)
{
    if (pBlock)
        std::memset(pBlock, 0, nSize);
    return pBlock;
}

// Blocks from this size on are cleared by handing their whole pages back to the kernel, which maps them
// zeroed when they are next touched: a large block that is never written (a render target's memory
// copy) costs neither the clearing nor the memory, and a fresh one is not cleared twice.
constexpr size_t KERNEL_CLEARED_BYTES = size_t(512) << 10;

void* ClearedByPages(void* pBlock, size_t nSize)
{
    if (!pBlock)
        return nullptr;
    const uintptr_t nStart = reinterpret_cast<uintptr_t>(pBlock), nEnd = nStart + nSize;
    constexpr uintptr_t nPage = CCodePageHeap::PAGE_BYTES;
    const uintptr_t nFirst = (nStart + nPage - 1) & ~(nPage - 1), nLast = nEnd & ~(nPage - 1);
    if (nSize < KERNEL_CLEARED_BYTES || madvise(reinterpret_cast<void*>(nFirst), nLast - nFirst, MADV_DONTNEED) != 0)
        return ZeroFilled(pBlock, nSize);
    std::memset(pBlock, 0, nFirst - nStart);
    std::memset(reinterpret_cast<void*>(nLast), 0, nEnd - nLast);
    return pBlock;
}

// Gives a freed block to mimalloc.
void ReleaseToMimalloc(void* pBlock)
{
    if (QM_ARENA_ASAN) {
        // A block of its own segment stays poisoned no longer than it is held: mimalloc may place a
        // new segment's bookkeeping in that memory and clears it with memset, which the sanitizer checks.
        const size_t nUsable = mi_usable_size(pBlock);
        if (nUsable > LARGEST_SEGMENT_BLOCK)
            ArenaCheckGivenBack(pBlock, nUsable);
    }
    VALGRIND_FREELIKE_BLOCK(pBlock, 0);
    if (ArenaFreeIsIntercepted())
        return;
    // mimalloc keeps its free lists inside freed blocks.
    VALGRIND_MAKE_MEM_DEFINED(pBlock, mi_usable_size(pBlock));
    mi_free(pBlock);
}

constinit CArenaQuarantine s_quarantine(QUARANTINE_BYTES, ReleaseToMimalloc);

// A code block's pages go back to the code heap; a second free of it, or an address inside a block, is
// reported and changes nothing, so the pages never get two owners.
void FreeCode(void* pBlock)
{
    // Made unusable before the pages go back: once given back, another thread may take them at once.
    const size_t nPages = s_codePages.BlockPages(reinterpret_cast<uintptr_t>(pBlock));
    if (nPages == 0) {
        X86ReportHook().Report("Guest arena: %p is no code block in use (freed twice?)", pBlock);
        return;
    }
    ArenaCheckNoAccess(pBlock, nPages * CCodePageHeap::PAGE_BYTES);
    VALGRIND_FREELIKE_BLOCK(pBlock, 0);
    s_codePages.Give(reinterpret_cast<uintptr_t>(pBlock));
}

} // namespace

bool GuestArenaReady() { return Range().nSize != 0; }
uintptr_t GuestArenaBase() { return Range().nBase; }
size_t GuestArenaSize() { return Range().nSize; }

bool GuestArenaContains(const void* pAddress)
{
    const SArenaRange& range = Range();
    return reinterpret_cast<uintptr_t>(pAddress) - range.nBase < range.nSize;
}

SGuestArenaPart GuestArenaPart(EGuestArenaPart ePart)
{
    const SArenaRange& range = Range();
    if (!range.nSize)
        return {0, 0};
    switch (ePart) {
    case EGuestArenaPart::Emulator:
        return {range.nBase, EMULATOR_PART};
    case EGuestArenaPart::Code:
        return {range.nBase + EMULATOR_PART, CODE_PART};
    default:
        return {range.nBase + HEAP_OFFSET, range.nSize - HEAP_OFFSET};
    }
}

void* GuestArenaCodeAlloc(size_t nSize)
{
    const size_t nPages = (nSize + CCodePageHeap::PAGE_BYTES - 1) / CCodePageHeap::PAGE_BYTES;
    if (!Range().nSize || nPages == 0 || nPages > CCodePageHeap::MAX_PAGES)
        return nullptr;
    const size_t nBytes = nPages * CCodePageHeap::PAGE_BYTES;
    // Code pages are the arena's own, not mimalloc's blocks.
    return ZeroFilled(HandOut(reinterpret_cast<void*>(s_codePages.Take(nPages)), nBytes, nBytes), nBytes);
}

size_t GuestArenaCodeBytesInUse() { return s_codePages.GetPagesInUse() * CCodePageHeap::PAGE_BYTES; }

void* GuestArenaAlloc(size_t nSize, size_t nAlign, size_t nOffset)
{
    mi_heap_t* pHeap = ThreadHeap();
    return HandOut(pHeap ? mi_heap_malloc_aligned_at(pHeap, nSize, nAlign, nOffset) : nullptr, nSize);
}

void* GuestArenaZeroAlloc(size_t nSize, size_t nAlign, size_t nOffset)
{
    mi_heap_t* pHeap = ThreadHeap();
    void* pBlock = HandOut(pHeap ? mi_heap_malloc_aligned_at(pHeap, nSize, nAlign, nOffset) : nullptr, nSize);
    return QM_ARENA_ASAN ? ZeroFilled(pBlock, nSize) : ClearedByPages(pBlock, nSize);
}

// A new block, the contents copied, the old one freed: mimalloc's own realloc takes the old size from
// mi_usable_size, which valgrind replaces (it answers 0 for a block it does not know, and the contents
// were lost). The usable size asked here is the described size under memcheck, mimalloc's elsewhere.
void* GuestArenaRealloc(void* pBlock, size_t nSize, size_t nAlign, size_t nOffset)
{
    if (!pBlock)
        return GuestArenaAlloc(nSize, nAlign, nOffset);
    void* pGrown = GuestArenaAlloc(nSize, nAlign, nOffset);
    if (!pGrown)
        return nullptr;
    const size_t nOldSize = mi_usable_size(pBlock);
    std::memcpy(pGrown, pBlock, ArenaCheckReadableSize(pBlock, nOldSize < nSize ? nOldSize : nSize));
    GuestArenaFree(pBlock);
    return pGrown;
}

void GuestArenaFree(void* pBlock)
{
    if (!pBlock)
        return;
    const SGuestArenaPart code = GuestArenaPart(EGuestArenaPart::Code);
    if (reinterpret_cast<uintptr_t>(pBlock) - code.nBase < code.nSize) {
        FreeCode(pBlock);
        return;
    }
    if (QM_ARENA_ASAN) {
        const size_t nUsable = mi_usable_size(pBlock);
        ArenaCheckNoAccess(pBlock, nUsable);
        s_quarantine.Hold(pBlock, nUsable);
        return;
    }
    ReleaseToMimalloc(pBlock);
}
