#pragma once
// The table containers and plain records of a level: the two-dimensional raw tables of its terrain, the
// one-dimensional border and water-height tables, and the records of water pools, terrain fogs, grass,
// stamps, distant-land meshes, map signs and neighbour distant land. Each has the stored form of the
// level file and the save game: little-endian fields, field by field.
//
// Readers check what they read: a size whose element count cannot be right (negative, beyond the
// sane maximum, beyond the bytes the stream still holds) and a stream that ends early are reported and
// make the read fail with the table left empty.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/StoredRecords.h"
#include "enginecore/StdLib/Stream.h"
#include "enginecore/StdLib/StringA.h"

// Largest element count of one level table (a 4096 x 4096 level has 256 M footprint squares, but raw
// tables hold at most 16 M altitude samples).
constexpr int64_t LEVEL_TABLE_MAX_ELEMENTS = 0x4000000;


// A width x height table of T in one block, row-major; stored as i32 width, i32 height, then the
// elements without padding. A product of 0 or less holds no elements (and keeps the stored sizes).
template <class T>
class CDynamicArrayRaw2 {
public:
    CDynamicArrayRaw2() = default;
    CDynamicArrayRaw2(const CDynamicArrayRaw2& other) { *this = other; }
    CDynamicArrayRaw2& operator=(const CDynamicArrayRaw2& other);
    ~CDynamicArrayRaw2() { Free(); }

    // Replaces the table by nWidth x nHeight elements; new elements are not cleared. False (reported)
    // on a size beyond LEVEL_TABLE_MAX_ELEMENTS or when the allocator failed.
    bool SetSize(int nWidth, int nHeight);
    // Sets every element to value.
    void Fill(const T& value);
    void Free();

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int64_t GetCount() const { return m_pData ? static_cast<int64_t>(m_nWidth) * m_nHeight : 0; }
    bool IsEmpty() const { return m_pData == nullptr; }
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    // The element of column x, row y; the caller keeps both inside the table.
    T& At(int x, int y) { return m_pData[static_cast<int64_t>(y) * m_nWidth + x]; }
    const T& At(int x, int y) const { return m_pData[static_cast<int64_t>(y) * m_nWidth + x]; }

    // Reads the stored form; a stored table of more than nMaxCount elements is refused before any
    // allocation.
    bool Read(CSStream& stream, int64_t nMaxCount = LEVEL_TABLE_MAX_ELEMENTS);
    bool Write(CSStream& stream) const;

private:
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    T* m_pData = nullptr;
};

// A counted run of 16-bit values; stored as i32 count, then the values.
class CDynamicArrayRaw1 {
public:
    CDynamicArrayRaw1() = default;
    CDynamicArrayRaw1(const CDynamicArrayRaw1& other) { *this = other; }
    CDynamicArrayRaw1& operator=(const CDynamicArrayRaw1& other);
    ~CDynamicArrayRaw1() { Free(); }

    bool SetSize(int nCount);
    void Free();

    int GetCount() const { return m_nCount; }
    uint16_t* GetData() { return m_pData; }
    const uint16_t* GetData() const { return m_pData; }
    uint16_t operator[](int nIndex) const { return m_pData[nIndex]; }
    uint16_t& operator[](int nIndex) { return m_pData[nIndex]; }

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;

private:
    int32_t m_nCount = 0;
    uint16_t* m_pData = nullptr;
};

#pragma pack(push, 1)
// The grass and liquid record of a terrain square, stored as in memory (21 bytes).
struct c_LAVATINFO {
    uint8_t nFlag;
    uint8_t nKind1;
    uint8_t nKind2;
    uint8_t anBytes[10];
    float fWeight1;
    float fWeight2;

    // Puts kinds and weights into canonical form: weights clamped to 0..1, a weight below 0.0001 clears
    // its kind and a kind of 0 its weight, a lone second kind moves first, the heavier kind goes first.
    // Nothing when the flag byte is set.
    void Normalize();
};
// The weights (0..255) of the 16 terrain texture layers on a square.
struct c_STAMPOBJINFO {
    uint8_t anWeights[16];
};
#pragma pack(pop)
static_assert(sizeof(c_LAVATINFO) == 21 && offsetof(c_LAVATINFO, fWeight1) == 13);
static_assert(sizeof(c_STAMPOBJINFO) == 16);

// A water pool of the level.
struct CWaterPool {
    uint32_t m_color = 0;  // 0x00BBGGRR
    float m_fSurface = 0;
    float m_fValue1 = 0;
    int32_t m_nValue2 = 0;
    uint16_t m_nDepth = 0; // the water level
    int32_t m_nValue3 = 0;
    float m_fParams[7] = {};
    int32_t m_nParams[2] = {};
    uint16_t m_nFlags = 0; // bits 0 and 1: the two stored switches
    CSStringA m_strName1;
    CSStringA m_strName2;
    uint16_t m_nShorts[4] = {};

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};

// A local fog area (12 bytes stored).
struct CTerrainFog {
    uint16_t m_nThickness = 0;
    uint16_t m_nBottom = 0; // an altitude in sample units
    int32_t m_nValue = 0;
    uint32_t m_value = 0;   // handed to the terrain as the fog value

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};

// An object standing on the level as seen from afar.
struct CDistantLandMesh {
    CSStringA m_strName;
    int32_t m_nVariant1 = 0;
    int32_t m_nVariant2 = 0;
    int32_t m_nX = 0, m_nY = 0, m_nZ = 0; // world units from the level's origin
    uint8_t m_anDir[3] = {};

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};

// A distant-land piece named by the level, with its offset in terrain squares.
struct CNeighbourDistantLand {
    CSStringA m_strName;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};

// A sign of the level's map: seven words (square x, square y, kind, lifetime in turns with negative for
// permanent, id, object flag, owning player or -1).
enum EMapSignWord {
    MAP_SIGN_X,
    MAP_SIGN_Y,
    MAP_SIGN_KIND,
    MAP_SIGN_LIFETIME,
    MAP_SIGN_ID,
    MAP_SIGN_OBJECT,
    MAP_SIGN_OWNER,
    MAP_SIGN_WORDS
};
struct CMapSign {
    int32_t m_anValues[MAP_SIGN_WORDS] = {};
};


// ---------------------------------------------------------------------------------------------------

// Allocation of level table blocks, shared by the raw tables; null after a report.
void* AllocLevelTable(int64_t nElements, int nElementSize, const char* szWhat);
// Reads an i32 width and height and checks the element count against the limits and the stream.
bool ReadLevelTableSize(CSStream& stream, int32_t& nWidth, int32_t& nHeight, int nElementSize, int64_t nMaxCount);

template <class T>
CDynamicArrayRaw2<T>& CDynamicArrayRaw2<T>::operator=(const CDynamicArrayRaw2& other)
{
    if (this == &other)
        return *this;
    Free();
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    if (other.m_pData && SetSize(other.m_nWidth, other.m_nHeight))
        std::memcpy(m_pData, other.m_pData, static_cast<size_t>(GetCount()) * sizeof(T));
    return *this;
}

template <class T>
bool CDynamicArrayRaw2<T>::SetSize(int nWidth, int nHeight)
{
    Free();
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    const int64_t nCount = static_cast<int64_t>(nWidth) * nHeight;
    if (nWidth <= 0 || nHeight <= 0)
        return true;
    m_pData = static_cast<T*>(AllocLevelTable(nCount, sizeof(T), "level table"));
    if (!m_pData) {
        m_nWidth = m_nHeight = 0;
        return false;
    }
    return true;
}

template <class T>
void CDynamicArrayRaw2<T>::Fill(const T& value)
{
    for (int64_t i = 0; i < GetCount(); ++i)
        m_pData[i] = value;
}

template <class T>
void CDynamicArrayRaw2<T>::Free()
{
    ThreadFree(m_pData);
    m_pData = nullptr;
    m_nWidth = m_nHeight = 0;
}

template <class T>
bool CDynamicArrayRaw2<T>::Read(CSStream& stream, int64_t nMaxCount)
{
    Free();
    int32_t nWidth = 0, nHeight = 0;
    if (!ReadLevelTableSize(stream, nWidth, nHeight, sizeof(T), nMaxCount) || !SetSize(nWidth, nHeight))
        return false;
    if (ReadLevelBytes(stream, m_pData, GetCount() * static_cast<int64_t>(sizeof(T)), "level table"))
        return true;
    Free();
    return false;
}

template <class T>
bool CDynamicArrayRaw2<T>::Write(CSStream& stream) const
{
    return WriteLevelInt(stream, m_nWidth) && WriteLevelInt(stream, m_nHeight) &&
           WriteLevelBlock(stream, m_pData, GetCount() * static_cast<int64_t>(sizeof(T)));
}

// An array of records in the array form (i32 count, i32 grow-by, then each record's Read form). A count
// the data cannot hold (records of at least nMinBytes) or records cut short are reported and fail the
// read with the array emptied. T has bool Read(CSStream&) and bool Write(CSStream&) const.
template <class T, class ARG>
bool ReadLevelRecords(CSStream& stream, CSArray<T, ARG>& arrRecords, int64_t nMinBytes, const char* szWhat)
{
    arrRecords.RemoveAll();
    int32_t nCount = 0, nGrowBy = -1;
    if (!ReadLevelInt(stream, nCount, szWhat) || !ReadLevelInt(stream, nGrowBy, szWhat))
        return false;
    if (!CheckLevelRecordCount(stream, nCount, nMinBytes, szWhat))
        return false;
    arrRecords.SetSize(nCount, CheckStoredGrowBy(nGrowBy));
    if (arrRecords.GetSize() != nCount)
        return false;
    for (int i = 0; i < nCount; ++i) {
        if (!arrRecords[i].Read(stream) || !stream.IsOk()) {
            REPORT_ERROR("Stored %s ends after %d of %d records", szWhat, i, nCount);
            arrRecords.RemoveAll();
            return false;
        }
    }
    return true;
}

template <class T, class ARG>
bool WriteLevelRecords(CSStream& stream, const CSArray<T, ARG>& arrRecords)
{
    bool bOk = stream.WriteI32(arrRecords.GetSize()) && stream.WriteI32(arrRecords.GetGrowBy());
    for (const T& record : arrRecords)
        bOk = bOk && record.Write(stream);
    return bOk;
}
