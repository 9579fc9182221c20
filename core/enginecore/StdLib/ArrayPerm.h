#pragma once
// Arrays of long-lived tables (mesh parameters, dialog lines) that may borrow their storage from the
// string arena: while the process-wide switch s_bArrayArena is set, an array without storage that is
// loaded or sized with SetSizeArena takes exactly the needed elements from the arena and never frees
// them. Growing such an array later moves it to an ordinary block; the arena block stays with the arena.
#include <cstring>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/SortArray.h"
#include "enginecore/StdLib/StringBody.h"

// Set around the bulk loads of tables that live until exit.
extern bool s_bArrayArena;

template <class T, class ARG = const T&>
class CArrayPerm : public CArray<T, ARG> {
public:
    using CArray<T, ARG>::CArray;
    using CArray<T, ARG>::operator=;
    CArrayPerm() = default;

    // True while the storage is borrowed from the arena.
    bool IsArenaStorage() const { return this->m_bBorrowedStorage; }
    // Sets the count; an array without storage takes exactly nCount elements from the arena.
    void SetSizeArena(int nCount);
    // Copies count and elements of another array (into storage of this array's own).
    void Assign(const CArrayPerm& source) { this->Copy(source); }

protected:
    void SizeForLoad(int nCount, int nGrowBy) override
    {
        if (nGrowBy != -1)
            this->m_nGrowBy = nGrowBy;
        if (s_bArrayArena)
            SetSizeArena(nCount);
        else
            this->SetSize(nCount);
    }
};

// CArrayPerm kept in the order of a less-than predicate (operator< unless another is given).
template <class T, class ARG = const T&>
class CValueSortArrayPerm : public CSortedArrayOps<CArrayPerm<T, ARG>, T, ARG> {
    using Base = CSortedArrayOps<CArrayPerm<T, ARG>, T, ARG>;

public:
    explicit CValueSortArrayPerm(typename Base::LessFn pfnLess = nullptr)
        : Base(pfnLess ? pfnLess : ValueLess<T, ARG>())
    {
    }
};

// ---------------------------------------------------------------------------------------------------

template <class T, class ARG>
void CArrayPerm<T, ARG>::SetSizeArena(int nCount)
{
    // The arena aligns its blocks to 4 bytes only.
    const int64_t nBytes = static_cast<int64_t>(nCount) * sizeof(T);
    if (this->m_pData || nCount <= 0 || alignof(T) > 4 || nBytes >= INT32_MAX) {
        this->SetSize(nCount);
        return;
    }
    T* pSlots = static_cast<T*>(StringArenaAlloc(static_cast<int>(nBytes)));
    if (!pSlots) {
        this->SetSize(nCount);
        return;
    }
    ConstructElements(pSlots, nCount);
    this->m_pData = pSlots;
    this->m_nSize = this->m_nMaxSize = nCount;
    this->m_bBorrowedStorage = true;
}
