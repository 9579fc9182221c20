#pragma once
// The wrapper's allocator and memory streams, through which cooked shape data is written and read.
// Every block comes from the engine allocator and goes back to it; any thread may free it. Readers are
// bounded: a read past the end of the bytes reads nothing, answers 0 and marks the stream failed.
#include <cstdint>

// A named front of the engine allocator (the name identifies its user in reports).
class c_PHYSX_ALLOCATOR {
public:
    explicit c_PHYSX_ALLOCATOR(const char* szName) : m_szName(szName) {}

    // 0 bytes: null; else a zero-filled block.
    void* Malloc(int nSize);
    // Size 0 frees the block and returns null; a null block is reported ("NULL realloc ! [name:line]").
    void* Realloc(void* pBlock, int nSize);
    void Free(void* pBlock);
    const char* GetName() const { return m_szName; }

private:
    const char* m_szName;
};

// A growing block that cooking writes into; owns the block.
class MemoryWriteBuffer {
public:
    MemoryWriteBuffer() = default;
    ~MemoryWriteBuffer();
    MemoryWriteBuffer(const MemoryWriteBuffer&) = delete;
    MemoryWriteBuffer& operator=(const MemoryWriteBuffer&) = delete;

    // Little-endian stores; each returns the stream.
    MemoryWriteBuffer& StoreByte(uint8_t n);
    MemoryWriteBuffer& StoreWord(uint16_t n);
    MemoryWriteBuffer& StoreDword(uint32_t n);
    MemoryWriteBuffer& StoreFloat(float f);
    MemoryWriteBuffer& StoreDouble(double d);
    // Appends n bytes; a full block grows to size + n + 4096.
    MemoryWriteBuffer& StoreBuffer(const void* pData, int n);

    int GetSize() const { return m_nSize; }
    int GetCapacity() const { return m_nCapacity; }
    const uint8_t* GetData() const { return m_pData; }

private:
    int m_nSize = 0;
    int m_nCapacity = 0;
    uint8_t* m_pData = nullptr;
};

// Reads bytes owned by someone else, from the read position onwards, never past nSize.
class MemoryReadBuffer {
public:
    MemoryReadBuffer(const uint8_t* pData, int nSize) : m_pData(pData), m_nSize(nSize > 0 ? nSize : 0) {}
    virtual ~MemoryReadBuffer() = default;

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    float ReadFloat();
    double ReadDouble();
    // Copies n bytes; false (nothing copied, stream failed) when fewer remain.
    bool ReadBuffer(void* pOut, int n);

    void Rewind() { m_nPosition = 0; }
    int GetPosition() const { return m_nPosition; }
    int GetSize() const { return m_nSize; }
    const uint8_t* GetData() const { return m_pData; }
    // True once a read asked for more than remained.
    bool HasFailed() const { return m_bFailed; }

protected:
    const uint8_t* m_pData;
    int m_nSize;

private:
    int m_nPosition = 0;
    bool m_bFailed = false;
};

// A reader over a private copy of the bytes it was made from.
class MemoryReadBufferPersist : public MemoryReadBuffer {
public:
    MemoryReadBufferPersist(int nSize, const void* pData);
    ~MemoryReadBufferPersist() override;
    MemoryReadBufferPersist(const MemoryReadBufferPersist&) = delete;
    MemoryReadBufferPersist& operator=(const MemoryReadBufferPersist&) = delete;
};

// The allocator of the memory streams and the cookers.
c_PHYSX_ALLOCATOR& GetPhysicsAllocator();
