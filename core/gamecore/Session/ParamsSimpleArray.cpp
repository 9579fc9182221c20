/*
 * Builds, resizes, frees and streams the 12-byte array records of parameter data, on top of a
 * small allocator and address conversion. Create stamps the type code and ownership bits into the
 * flags word; later calls read those bits to choose between heap and arena and to decide what may
 * be freed. Load checks the stored count, lets SetSize replace the element block, then fills it;
 * Store writes the same form back. Addresses are kept as 32-bit words, so blocks must lie below 4
 * GB.
 */
#include "gamecore/Session/ParamsSimpleArray.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/StringBody.h"

bool s_bParamsArena = false;

void* AllocParamData(int64_t nBytes, bool bArena)
{
    if (nBytes <= 0 || nBytes > CONTAINER_MAX_STORED_BYTES) {
        REPORT_ERROR("Parameter data block of %lld bytes refused", static_cast<long long>(nBytes));
        return nullptr;
    }
    if (!bArena)
        return MEM_ALLOC(static_cast<int>(nBytes));
    void* pBlock = StringArenaAlloc(static_cast<int>(nBytes));
    if (pBlock)
        std::memset(pBlock, 0, static_cast<size_t>(nBytes));
    return pBlock;
}

void FreeParamData(void* pBlock, bool bArena)
{
    if (pBlock && !bArena)
        ThreadFree(pBlock);
}

uint32_t ParamAddress(const void* pData)
{
    const auto nAddress = reinterpret_cast<uintptr_t>(pData);
    assert(nAddress <= UINT32_MAX);
    return static_cast<uint32_t>(nAddress);
}

template <class T>
CParamsSimpleArray<T>* CParamsSimpleArray<T>::Create(bool bArena)
{
    void* pBlock = AllocParamData(sizeof(CParamsSimpleArray), bArena);
    if (!pBlock)
        return nullptr;
    static_assert(offsetof(CParamsSimpleArray, m_nData) == 4 && offsetof(CParamsSimpleArray, m_nCount) == 8);
    auto* pArray = ::new (pBlock) CParamsSimpleArray();
    // A heap int32 array gets 4, an arena one 0x104; the low byte stays the type code.
    pArray->m_nFlags = ParamsArrayCode<T>() | (bArena ? FLAG_ARENA : 0);
    pArray->m_nData = 0;
    pArray->m_nCount = 0;
    return pArray;
}

template <class T>
void CParamsSimpleArray<T>::Destroy(CParamsSimpleArray* pArray)
{
    if (!pArray || (pArray->m_nFlags & (FLAG_ARENA | FLAG_SHARED)))
        return;
    pArray->FreeElements();
    FreeParamData(pArray, false);
}

template <class T>
CParamsSimpleArray<T>* CParamsSimpleArray<T>::GetSharedEmpty()
{
    // Allocated once in the arena of the guest, so that its address fits a slot; reachable until exit.
    static CParamsSimpleArray* s_pEmpty = [] {
        CParamsSimpleArray* pArray = Create(false);
        if (pArray)
            pArray->m_nFlags |= FLAG_SHARED;
        return pArray;
    }();
    // Null if that one allocation failed; the initializer does not run again.
    return s_pEmpty;
}

template <class T>
void CParamsSimpleArray<T>::FreeElements()
{
    // Destructors run for arena elements too; only the release of the block depends on ownership.
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (int i = 0; i < m_nCount; ++i)
            GetData()[i].~T();
    }
    FreeParamData(GetData(), IsArena());
    m_nData = 0;
    m_nCount = 0;
}

template <class T>
bool CParamsSimpleArray<T>::SetSize(int nCount)
{
    if (m_nFlags & FLAG_SHARED) {
        REPORT_ERROR("The shared empty parameter array cannot be resized");
        return false;
    }
    if (nCount < 0)
        return false;
    // Zero needs its own path because AllocParamData refuses empty blocks.
    if (nCount == 0) {
        FreeElements();
        return true;
    }
    T* pNew = static_cast<T*>(AllocParamData(static_cast<int64_t>(nCount) * sizeof(T), IsArena()));
    if (!pNew)
        return false;
    // Growing from 2 to 5 copies two elements and adds three default ones; shrinking from 5 to 3
    // copies three.
    const int nKeep = m_nCount < nCount ? m_nCount : nCount;
    T* pOld = GetData();
    for (int i = 0; i < nCount; ++i)
        ::new (static_cast<void*>(pNew + i)) T(i < nKeep ? pOld[i] : T());
    // The copies above read the old elements, so these are freed only now. This also clears the
    // address and count, which are set again below.
    FreeElements();
    m_nData = ParamAddress(pNew);
    m_nCount = nCount;
    return true;
}

template <class T>
bool CParamsSimpleArray<T>::Load(CSArchive& archive)
{
    int32_t nCount = 0;
    if (!archive.ReadI32(nCount) || !CheckStoredCount(archive, nCount, 4, sizeof(T), "parameter array"))
        return false;
    if (nCount == 0)
        return SetSize(0);
    if (!SetSize(nCount))
        return false;
    if constexpr (std::is_same_v<T, CSStringA>) {
        for (int i = 0; i < nCount; ++i) {
            // A failure here leaves the array at its new size with only the earlier strings read.
            if (!GetData()[i].Read(archive))
                return false;
        }
        return true;
    } else {
        return ArchiveRead(archive, GetData(), nCount * static_cast<int>(sizeof(T)));
    }
}

template <class T>
bool CParamsSimpleArray<T>::Store(CSArchive& archive) const
{
    archive.WriteI32(m_nCount);
    if constexpr (std::is_same_v<T, CSStringA>) {
        for (int i = 0; i < m_nCount; ++i)
            GetData()[i].Write(archive);
    } else if (m_nCount > 0) {
        archive.Write(GetData(), m_nCount * static_cast<int>(sizeof(T)));
    }
    return archive.IsOk();
}

// The template bodies live in this source, so other sources can link only these four element
// types.
template class CParamsSimpleArray<int32_t>;
template class CParamsSimpleArray<float>;
template class CParamsSimpleArray<uint32_t>;
template class CParamsSimpleArray<CSStringA>;
static_assert(sizeof(CParamsSimpleArray<int32_t>) == 12 && sizeof(CParamsSimpleArray<CSStringA>) == 12);
