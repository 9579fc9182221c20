#pragma once
// A cooked triangle mesh on its way from the code that cooks or loads it to the bodies that use it: the
// bytes of our cooked shape form (platform/physics/CookedShape.h). Bodies keep a pointer to the cooker
// and read its bytes whenever they build their shape, so a cooker must outlive every body made from it.
// Cookers are made under the physics lock, and one thread at a time moves a cooker's read position.
#include "physiclib/Wraper/PhysicMemoryStreams.h"

#include <cstdint>
#include <string>

struct SCookedShapeData;

class c_CONCAVE_COOKER {
public:
    // Deleting a cooker whose count is not 1 reports "Cooker is still referenced somewhere !".
    virtual ~c_CONCAVE_COOKER();
    // The cooked bytes rewound to their start, or null.
    virtual MemoryReadBuffer* GetStream() = 0;
    virtual const uint8_t* GetData() = 0;
    // Bytes, or -1 without cooked data.
    virtual int GetSize() = 0;
    // Writes the bytes as a binary key file ("SelfID" 2, "NumFrames" size, "FrameData" bytes).
    virtual void Save(const char* szFileName) = 0;

    // References of the bodies that use the cooker, on top of its creator's.
    void AddRef() { ++m_nRefCount; }
    void ReleaseRef() { --m_nRefCount; }
    int GetRefCount() const { return m_nRefCount; }

private:
    int m_nRefCount = 1;
};

class c_CONCAVE_COOKER_ODE : public c_CONCAVE_COOKER {
public:
    // Copies nSize bytes.
    c_CONCAVE_COOKER_ODE(const void* pData, int nSize);
    ~c_CONCAVE_COOKER_ODE() override;

    MemoryReadBuffer* GetStream() override;
    const uint8_t* GetData() override;
    int GetSize() override;
    void Save(const char* szFileName) override;

private:
    MemoryReadBufferPersist* m_pCooked;
};

// Cooks a triangle mesh: vertex records 81 bytes apart with the position's three floats first, and
// three 16-bit indices per triangle. Under the physics lock; null (reported) when the library is not
// started, the description is invalid ("Mesh description is invalid!") or cooking fails.
c_CONCAVE_COOKER* CreateConcaveCooker(const void* pPoints, const uint16_t* pIndices, int nIndices, int nVertices);
// Decodes the cooker's bytes; false with the reason when it holds none or they are damaged.
bool ReadCookerData(c_CONCAVE_COOKER* pCooker, SCookedShapeData& data, std::string& strError);
// Wraps bytes cooked earlier (a copy is kept). Null when the library is not started.
c_CONCAVE_COOKER* CreateConcaveCookerFromData(const void* pData, int nSize);

constexpr int COOKER_VERTEX_STRIDE = 81;
