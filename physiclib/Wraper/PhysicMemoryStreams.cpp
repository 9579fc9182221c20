/*
 * Gives cooked shape data a growing buffer to be written to and bounded readers to be read from,
 * all on one shared allocator. Multi-byte values are broken into bytes, lowest first, and pass
 * through StoreBuffer on the way out and ReadBuffer on the way in, so growth and bounds are each
 * handled in one place. Values must be read in the order and widths they were stored, as the
 * stream holds no type marks.
 */
#include "physiclib/Wraper/PhysicMemoryStreams.h"

#include "enginecore/Misc/FastCopy.h"
#include "enginecore/Misc/MemAlloc.h"
#include "platform/io/LittleEndian.h"

#include <cstring>

namespace {

// Lines the reports of the allocator name as their place.
constexpr int ALLOC_LINE = 28;
constexpr int REALLOC_LINE = 57;
constexpr int WRITE_BUFFER_SLACK = 4096;

} // namespace

void* c_PHYSX_ALLOCATOR::Malloc(int nSize)
{
    return nSize > 0 ? MemAlloc(nSize, ALLOC_LINE, m_szName) : nullptr;
}

void* c_PHYSX_ALLOCATOR::Realloc(void* pBlock, int nSize)
{
    if (nSize <= 0) {
        Free(pBlock);
        return nullptr;
    }
    return MemRealloc(pBlock, nSize, REALLOC_LINE, m_szName);
}

void c_PHYSX_ALLOCATOR::Free(void* pBlock)
{
    if (pBlock)
        ThreadFree(pBlock);
}

c_PHYSX_ALLOCATOR& GetPhysicsAllocator()
{
    static c_PHYSX_ALLOCATOR s_allocator("MemBuffers");
    return s_allocator;
}

// ---- write buffer ----

MemoryWriteBuffer::~MemoryWriteBuffer()
{
    GetPhysicsAllocator().Free(m_pData);
}

MemoryWriteBuffer& MemoryWriteBuffer::StoreByte(uint8_t n)
{
    return StoreBuffer(&n, 1);
}

MemoryWriteBuffer& MemoryWriteBuffer::StoreWord(uint16_t n)
{
    // Shifting fixes the byte order whatever the machine's own is: 0x1234 is stored as 34 12.
    const uint8_t bytes[2] = {uint8_t(n), uint8_t(n >> 8)};
    return StoreBuffer(bytes, 2);
}

MemoryWriteBuffer& MemoryWriteBuffer::StoreDword(uint32_t n)
{
    const uint8_t bytes[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    return StoreBuffer(bytes, 4);
}

MemoryWriteBuffer& MemoryWriteBuffer::StoreFloat(float f)
{
    uint32_t n;
    std::memcpy(&n, &f, 4);
    return StoreDword(n);
}

MemoryWriteBuffer& MemoryWriteBuffer::StoreDouble(double d)
{
    uint64_t n;
    std::memcpy(&n, &d, 8);
    // The low half goes first; ReadDouble relies on this order.
    StoreDword(uint32_t(n));
    return StoreDword(uint32_t(n >> 32));
}

MemoryWriteBuffer& MemoryWriteBuffer::StoreBuffer(const void* pData, int n)
{
    if (n <= 0)
        return *this;
    if (m_nSize + n > m_nCapacity) {
        // The slack spares small stores a reallocation each: a first StoreDword on an empty buffer
        // gives a capacity of 0 + 4 + 4096 = 4100, and the next 4096 bytes fit without growing.
        const int nCapacity = m_nSize + n + WRITE_BUFFER_SLACK;
        c_PHYSX_ALLOCATOR& allocator = GetPhysicsAllocator();
        auto* pBlock = static_cast<uint8_t*>(m_pData ? allocator.Realloc(m_pData, nCapacity) : allocator.Malloc(nCapacity));
        if (!pBlock)
            return *this;
        m_pData = pBlock;
        m_nCapacity = nCapacity;
    }
    FastCopy(m_pData + m_nSize, pData, n);
    m_nSize += n;
    return *this;
}

// ---- read buffers ----

bool MemoryReadBuffer::ReadBuffer(void* pOut, int n)
{
    // Comparing with the bytes left avoids a sum that could overflow. With 6 bytes and the
    // position at 4, a ReadDword wants 4 of the 2 left: it fails, the position stays at 4, and
    // later reads fail too, even a single byte or after Rewind.
    if (m_bFailed || n < 0 || n > m_nSize - m_nPosition) {
        m_bFailed = true;
        return false;
    }
    std::memcpy(pOut, m_pData + m_nPosition, size_t(n));
    m_nPosition += n;
    return true;
}

uint8_t MemoryReadBuffer::ReadByte()
{
    uint8_t n = 0;
    ReadBuffer(&n, 1);
    return n;
}

uint16_t MemoryReadBuffer::ReadWord()
{
    uint8_t b[2] = {};
    ReadBuffer(b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t MemoryReadBuffer::ReadDword()
{
    uint8_t b[4] = {};
    ReadBuffer(b, 4);
    return LoadLE32(b);
}

float MemoryReadBuffer::ReadFloat()
{
    const uint32_t n = ReadDword();
    float f;
    std::memcpy(&f, &n, 4);
    return f;
}

double MemoryReadBuffer::ReadDouble()
{
    // Read in a statement of its own, because the operands of | have no fixed order of evaluation
    // and the halves could be swapped.
    const uint64_t nLow = ReadDword();
    const uint64_t n = nLow | uint64_t(ReadDword()) << 32;
    double d;
    std::memcpy(&d, &n, 8);
    return d;
}

// The base starts without data and only brings a negative size to 0. When the copy cannot be made,
// the size becomes 0, so any read of a byte or more fails instead of touching a missing block.
MemoryReadBufferPersist::MemoryReadBufferPersist(int nSize, const void* pData) : MemoryReadBuffer(nullptr, nSize)
{
    auto* pCopy = static_cast<uint8_t*>(GetPhysicsAllocator().Malloc(m_nSize));
    if (pCopy && pData)
        FastCopy(pCopy, pData, m_nSize);
    else
        m_nSize = 0;
    m_pData = pCopy;
}

MemoryReadBufferPersist::~MemoryReadBufferPersist()
{
    GetPhysicsAllocator().Free(const_cast<uint8_t*>(m_pData));
}
