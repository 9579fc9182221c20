#pragma once
// The array values of template parameters and the memory all parameter data come from. An array is a
// packed 12-byte record in the guest arena, because scripts and other subsystems read parameter
// blocks by byte position: word 0 the element type code and ownership bits, word 1 the 32-bit address
// of the elements, word 2 the count. Arrays are sized exactly, with no spare capacity.
#include <cassert>
#include <cstdint>

#include "enginecore/StdLib/StringA.h"

class CSArchive;

// While set, parameter data read from a file come from the string arena and are never freed one by
// one. Set for the rest of the run once the parameter file is loaded.
extern bool s_bParamsArena;

// Zero-filled block of nBytes for parameter data, from the arena when bArena; null after a report.
void* AllocParamData(int64_t nBytes, bool bArena);
// Frees a block of AllocParamData (arena blocks stay with the arena).
void FreeParamData(void* pBlock, bool bArena);
// The 32-bit arena address of parameter data, and back.
uint32_t ParamAddress(const void* pData);
template <class T> T* ParamPointer(uint32_t nAddress)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(nAddress));
}

// Parameter type code of each element type.
template <class T> constexpr uint8_t ParamsArrayCode();
template <> constexpr uint8_t ParamsArrayCode<int32_t>() { return 4; }
template <> constexpr uint8_t ParamsArrayCode<float>() { return 5; }
template <> constexpr uint8_t ParamsArrayCode<uint32_t>() { return 6; }
template <> constexpr uint8_t ParamsArrayCode<CSStringA>() { return 7; }

#pragma pack(push, 1)
template <class T>
class CParamsSimpleArray {
public:
    CParamsSimpleArray(const CParamsSimpleArray&) = delete;
    CParamsSimpleArray& operator=(const CParamsSimpleArray&) = delete;

    // A new empty array in a block of its own (arena or heap); null after a report.
    static CParamsSimpleArray* Create(bool bArena);
    // Destroys the elements and frees the blocks of a created array; arena arrays and the shared empty
    // arrays are left alone.
    static void Destroy(CParamsSimpleArray* pArray);
    // The one empty array of this element type, kept until exit.
    static CParamsSimpleArray* GetSharedEmpty();

    int GetCount() const { return m_nCount; }
    const T* GetData() const { return ParamPointer<T>(m_nData); }
    T* GetData() { return ParamPointer<T>(m_nData); }
    const T& operator[](int nIndex) const
    {
        assert(nIndex >= 0 && nIndex < m_nCount);
        return GetData()[nIndex];
    }
    // The 32-bit address of the record, as parameter slots hold it.
    uint32_t GetAddress() const { return ParamAddress(this); }

    // Resizes to exactly nCount elements: the first ones are kept, new ones are zero (strings empty).
    // False after a report (the array is unchanged).
    bool SetSize(int nCount);
    // Reads i32 count and the elements (strings in their stream form); a count the data cannot hold
    // is reported. False when the array could not be read whole.
    bool Load(CSArchive& archive);
    // Writes i32 count and the elements.
    bool Store(CSArchive& archive) const;

private:
    CParamsSimpleArray() = default;
    ~CParamsSimpleArray() = default;
    bool IsArena() const { return (m_nFlags & FLAG_ARENA) != 0; }
    void FreeElements();

    static constexpr uint32_t FLAG_ARENA = 0x100;  // record and elements belong to the arena
    static constexpr uint32_t FLAG_SHARED = 0x200; // the shared empty array

    uint32_t m_nFlags;
    uint32_t m_nData;
    int32_t m_nCount;
};
#pragma pack(pop)
