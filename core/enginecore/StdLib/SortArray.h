#pragma once
// Sorted arrays: an array plus a less-than predicate (a pointer to an element and a value; true when the
// element orders before the value). The elements are kept in the predicate's order by the sorted
// operations here; loading does not re-sort. CSortArray and CValueSortArray have the stored form of
// CArray, CSSortArray has none.
#include <cassert>

#include "enginecore/StdLib/Array.h"

// The sorted operations over any array base (CSArray or CArray and their relatives).
template <class BASE, class T, class ARG>
class CSortedArrayOps : public BASE {
public:
    using LessFn = bool (*)(const T* pElement, ARG value);

    explicit CSortedArrayOps(LessFn pfnLess = nullptr) : m_pfnLess(pfnLess) {}

    LessFn GetLess() const { return m_pfnLess; }
    void SetLess(LessFn pfnLess) { m_pfnLess = pfnLess; }

    // Index of the first element equal to key (neither orders before the other), or -1.
    int Find(ARG key) const;
    // Index of the first element that does not order before key (count when none).
    int LowerBound(ARG key) const;
    // Index of the first element that key orders before (count when none).
    int UpperBound(ARG key) const;
    // Inserts after every element equal to value; returns its index (-1 when the array could not grow).
    int InsertSorted(ARG value);
    // Index of an element equal to value, inserted in order when there is none.
    int AddUnique(ARG value);
    // Removes the first element equal to key; false when there is none.
    bool RemoveSorted(ARG key);

protected:
    LessFn m_pfnLess;
};

template <class T, class ARG = const T&>
class CSortArray : public CSortedArrayOps<CArray<T, ARG>, T, ARG> {
public:
    using CSortedArrayOps<CArray<T, ARG>, T, ARG>::CSortedArrayOps;
};

// The predicate of the element type's operator<, or null when the type has none.
template <class T, class ARG> bool (*ValueLess())(const T*, ARG)
{
    if constexpr (requires(const T& a, ARG b) { a < b; })
        return [](const T* pElement, ARG value) -> bool { return *pElement < value; };
    else
        return nullptr;
}

// Sorted by the element type's operator< unless another predicate is given.
template <class T, class ARG = const T&>
class CValueSortArray : public CSortArray<T, ARG> {
public:
    explicit CValueSortArray(typename CSortArray<T, ARG>::LessFn pfnLess = nullptr)
        : CSortArray<T, ARG>(pfnLess ? pfnLess : ValueLess<T, ARG>())
    {
    }
};

template <class T, class ARG = const T&>
class CSSortArray : public CSortedArrayOps<CSArray<T, ARG>, T, ARG> {
public:
    using CSortedArrayOps<CSArray<T, ARG>, T, ARG>::CSortedArrayOps;
};

// ---------------------------------------------------------------------------------------------------

template <class BASE, class T, class ARG>
int CSortedArrayOps<BASE, T, ARG>::LowerBound(ARG key) const
{
    assert(m_pfnLess);
    int nLo = 0;
    int nHi = this->m_nSize;
    while (nLo < nHi) {
        const int nMid = (nLo + nHi) / 2;
        if (m_pfnLess(&this->m_pData[nMid], key))
            nLo = nMid + 1;
        else
            nHi = nMid;
    }
    return nLo;
}

template <class BASE, class T, class ARG>
int CSortedArrayOps<BASE, T, ARG>::UpperBound(ARG key) const
{
    assert(m_pfnLess);
    const T& keyElement = key;
    int nLo = 0;
    int nHi = this->m_nSize;
    while (nLo < nHi) {
        const int nMid = (nLo + nHi) / 2;
        if (m_pfnLess(&keyElement, this->m_pData[nMid]))
            nHi = nMid;
        else
            nLo = nMid + 1;
    }
    return nLo;
}

template <class BASE, class T, class ARG>
int CSortedArrayOps<BASE, T, ARG>::Find(ARG key) const
{
    const int nIndex = LowerBound(key);
    const T& keyElement = key;
    if (nIndex < this->m_nSize && !m_pfnLess(&keyElement, this->m_pData[nIndex]))
        return nIndex;
    return -1;
}

template <class BASE, class T, class ARG>
int CSortedArrayOps<BASE, T, ARG>::InsertSorted(ARG value)
{
    const int nIndex = UpperBound(value);
    const int nOldSize = this->m_nSize;
    this->InsertAt(nIndex, value);
    return this->m_nSize > nOldSize ? nIndex : -1;
}

template <class BASE, class T, class ARG>
int CSortedArrayOps<BASE, T, ARG>::AddUnique(ARG value)
{
    const int nFound = Find(value);
    return nFound >= 0 ? nFound : InsertSorted(value);
}

template <class BASE, class T, class ARG>
bool CSortedArrayOps<BASE, T, ARG>::RemoveSorted(ARG key)
{
    const int nIndex = Find(key);
    if (nIndex < 0)
        return false;
    this->RemoveAt(nIndex);
    return true;
}
