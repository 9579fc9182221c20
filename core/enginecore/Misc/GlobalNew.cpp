// Every C++ object of the process lives in the guest arena: the global new and delete go through the
// engine allocator. Plain new never returns null: a failure is reported and ends the process.

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/Misc/MemLeakCheck.h"
#include "platform/x86/GuestArena.h"

#include <climits>
#include <cstdlib>
#include <new>

namespace {

// Zero-filled, as every engine object starts; null after a report.
void* NewBlock(std::size_t nSize)
{
    // The size travels on as an int, so a value above INT_MAX would change in the cast, possibly
    // to a negative or small count; it is refused first.
    if (nSize > size_t(INT_MAX)) {
        REPORT_ERROR("Cannot allocate %zu memory [%s:%i]", nSize, __FILE__, __LINE__);
        return nullptr;
    }
    // A request for 0 bytes becomes 1, since new must return a distinct non-null pointer even
    // then. The place passed along is this line, not the caller's.
    return MemAlloc(nSize ? int(nSize) : 1, __LINE__, __FILE__);
}

// Over-aligned objects come straight from the arena; only the aligned delete releases them.
void* NewAlignedBlock(std::size_t nSize, std::align_val_t align)
{
    void* pBlock = GuestArenaZeroAlloc(nSize ? nSize : 1, size_t(align));
    if (!pBlock)
        REPORT_ERROR("Cannot allocate %zu memory [%s:%i]", nSize, __FILE__, __LINE__);
    else
        LeakCheckRecord(pBlock, nSize);
    return pBlock;
}

void FreeAlignedBlock(void* pBlock)
{
    // Forgotten before it is freed: once released, the address may go to another thread and be
    // recorded anew, and a late forget would hit that new record.
    LeakCheckForget(pBlock);
    GuestArenaFree(pBlock);
}

// Code behind a plain new constructs into the result without testing it, so null must stop here;
// std::bad_alloc is not thrown.
void* NonNull(void* pBlock)
{
    if (!pBlock)
        std::abort();
    return pBlock;
}

} // namespace

void* operator new(std::size_t nSize) { return NonNull(NewBlock(nSize)); }
void* operator new[](std::size_t nSize) { return NonNull(NewBlock(nSize)); }
// The nothrow forms skip NonNull: null reaches the new expression, which then runs no constructor,
// and the caller has to test the pointer.
void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept { return NewBlock(nSize); }
void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept { return NewBlock(nSize); }

void* operator new(std::size_t nSize, std::align_val_t align) { return NonNull(NewAlignedBlock(nSize, align)); }
void* operator new[](std::size_t nSize, std::align_val_t align) { return NonNull(NewAlignedBlock(nSize, align)); }
void* operator new(std::size_t nSize, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return NewAlignedBlock(nSize, align);
}
void* operator new[](std::size_t nSize, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return NewAlignedBlock(nSize, align);
}

// These release what NewBlock returned; the size some forms receive is ignored.
void operator delete(void* pBlock) noexcept { ThreadFree(pBlock); }
void operator delete[](void* pBlock) noexcept { ThreadFree(pBlock); }
void operator delete(void* pBlock, const std::nothrow_t&) noexcept { ThreadFree(pBlock); }
void operator delete[](void* pBlock, const std::nothrow_t&) noexcept { ThreadFree(pBlock); }
void operator delete(void* pBlock, std::size_t) noexcept { ThreadFree(pBlock); }
void operator delete[](void* pBlock, std::size_t) noexcept { ThreadFree(pBlock); }

// The compiler picks these for over-aligned types. The pairing must hold, because aligned blocks
// come from GuestArenaZeroAlloc and not from MemAlloc.
void operator delete(void* pBlock, std::align_val_t) noexcept { FreeAlignedBlock(pBlock); }
void operator delete[](void* pBlock, std::align_val_t) noexcept { FreeAlignedBlock(pBlock); }
void operator delete(void* pBlock, std::align_val_t, const std::nothrow_t&) noexcept { FreeAlignedBlock(pBlock); }
void operator delete[](void* pBlock, std::align_val_t, const std::nothrow_t&) noexcept { FreeAlignedBlock(pBlock); }
void operator delete(void* pBlock, std::size_t, std::align_val_t) noexcept { FreeAlignedBlock(pBlock); }
void operator delete[](void* pBlock, std::size_t, std::align_val_t) noexcept { FreeAlignedBlock(pBlock); }
