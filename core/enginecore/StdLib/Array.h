#pragma once
// The program's growable arrays. CSArray owns its elements in one contiguous block from MemAlloc and
// grows by an eighth of its count (4..1024 elements) unless a fixed step is set; CArray adds the stored
// form: i32 count, i32 grow-by, then the elements one after the other.
//
// Elements are moved bitwise when the block is reallocated or when elements are inserted or removed:
// element types must survive a move without their copy operations (plain values, strings and CRefs,
// which are single pointers, do).
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/Object.h"

// Construction and destruction of raw slots: plain types are zero-filled, class types are zero-filled
// and then default-constructed (the empty string, a null reference).
template <class T> void ConstructElements(T* pSlots, int nCount)
{
    if (nCount <= 0)
        return;
    std::memset(static_cast<void*>(pSlots), 0, static_cast<size_t>(nCount) * sizeof(T));
    if constexpr (!std::is_trivially_default_constructible_v<T>) {
        for (int i = 0; i < nCount; ++i)
            ::new (static_cast<void*>(pSlots + i)) T();
    }
}

template <class T> void DestroyElements(T* pSlots, int nCount)
{
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (int i = 0; i < nCount; ++i)
            pSlots[i].~T();
    }
}

// Moves nCount elements bitwise between possibly overlapping slot ranges.
template <class T> void RelocateElements(T* pDest, const T* pSource, int nCount)
{
    if (nCount > 0)
        std::memmove(static_cast<void*>(pDest), static_cast<const void*>(pSource),
                     static_cast<size_t>(nCount) * sizeof(T));
}

template <class T, class ARG = const T&>
class CSArray : public CSObject {
public:
    CSArray() = default;
    CSArray(const CSArray& other) { Copy(other); }
    CSArray(CSArray&& other) noexcept { TakeStorage(other); }
    ~CSArray() override { SetSize(0); }

    // Copies count and elements; the target keeps its own grow-by.
    CSArray& operator=(const CSArray& other)
    {
        if (this != &other)
            Copy(other);
        return *this;
    }
    CSArray& operator=(CSArray&& other) noexcept
    {
        if (this != &other) {
            SetSize(0);
            TakeStorage(other);
        }
        return *this;
    }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    int GetUpperBound() const { return m_nSize - 1; }
    int GetCapacity() const { return m_nMaxSize; }
    int GetGrowBy() const { return m_nGrowBy; }
    // 0 lets the array choose its step from its count.
    void SetGrowBy(int nGrowBy) { m_nGrowBy = nGrowBy; }

    // Sets the count to nNewSize: new elements are empty, surplus elements are destroyed. nGrowBy other
    // than -1 first replaces the grow-by. A count of 0 with bFreeWhenEmpty frees the storage; otherwise
    // shrinking and growing within the capacity never reallocate.
    void SetSize(int nNewSize, int nGrowBy = -1, bool bFreeWhenEmpty = true);
    // Destroys every element and frees the storage.
    void RemoveAll() { SetSize(0); }

    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    T& operator[](int nIndex)
    {
        assert(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    const T& operator[](int nIndex) const
    {
        assert(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    T& ElementAt(int nIndex) { return (*this)[nIndex]; }
    const T& GetAt(int nIndex) const { return (*this)[nIndex]; }
    void SetAt(int nIndex, ARG newElement) { (*this)[nIndex] = newElement; }
    T* begin() { return m_pData; }
    T* end() { return m_pData + m_nSize; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_nSize; }

    // Sets element nIndex, growing the array when it lies beyond the end.
    void SetAtGrow(int nIndex, ARG newElement);
    // Appends one element; returns its index (-1 when the array could not grow).
    int Add(ARG newElement);
    // Appends every element of another array; returns the index of the first appended one.
    int Append(const CSArray& source);
    // Makes this array a copy of another (count and elements; the grow-by stays).
    void Copy(const CSArray& source);
    // Inserts nCount copies of newElement before nIndex (beyond the end: the array grows to reach it).
    void InsertAt(int nIndex, ARG newElement, int nCount = 1);
    // Removes nCount elements from nIndex; later elements move down. An out-of-range request is
    // reported and ignored.
    void RemoveAt(int nIndex, int nCount = 1);
    // Index of the first element equal to value, or -1.
    int IndexOf(ARG value) const;
    // Sorts with a predicate that is true when its first argument goes before its second.
    void Sort(bool (*pfnLess)(const T& a, const T& b));

protected:
    // Element slots for nCount elements, or null after a report; class elements are not constructed.
    static T* AllocSlots(int64_t nCount);
    // Frees the block unless it belongs to someone else (an arena).
    void FreeStorage();
    void TakeStorage(CSArray& other);

    T* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
    // Set when the block is borrowed (from the string arena) and must never be freed by the array.
    bool m_bBorrowedStorage = false;
};

// CSArray with its stored form.
template <class T, class ARG = const T&>
class CArray : public CSArray<T, ARG> {
public:
    using CSArray<T, ARG>::CSArray;
    using CSArray<T, ARG>::operator=;
    CArray() = default;

    // Reads count, grow-by and the elements. A count the data cannot hold is reported and gives an
    // empty array; data that ends early keeps the elements read so far, reported.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;

protected:
    // Sizes the array before its elements are read (a borrowing array takes its storage here).
    virtual void SizeForLoad(int nCount, int nGrowBy) { this->SetSize(nCount, nGrowBy); }
    // Reads nCount elements into an array already sized for the first of them.
    void LoadElements(CSArchive& archive, int nCount);
};

// ---------------------------------------------------------------------------------------------------

template <class T, class ARG>
T* CSArray<T, ARG>::AllocSlots(int64_t nCount)
{
    const int64_t nBytes = nCount * static_cast<int64_t>(sizeof(T));
    if (nCount <= 0 || nBytes > INT32_MAX) {
        REPORT_ERROR("Array of %lld elements of %d bytes is too large", static_cast<long long>(nCount),
                     static_cast<int>(sizeof(T)));
        return nullptr;
    }
    return static_cast<T*>(MEM_ALLOC(static_cast<int>(nBytes)));
}

template <class T, class ARG>
void CSArray<T, ARG>::FreeStorage()
{
    if (m_pData && !m_bBorrowedStorage)
        ThreadFree(m_pData);
    m_pData = nullptr;
    m_bBorrowedStorage = false;
}

template <class T, class ARG>
void CSArray<T, ARG>::TakeStorage(CSArray& other)
{
    m_pData = std::exchange(other.m_pData, nullptr);
    m_nSize = std::exchange(other.m_nSize, 0);
    m_nMaxSize = std::exchange(other.m_nMaxSize, 0);
    m_bBorrowedStorage = std::exchange(other.m_bBorrowedStorage, false);
}

template <class T, class ARG>
void CSArray<T, ARG>::SetSize(int nNewSize, int nGrowBy, bool bFreeWhenEmpty)
{
    if (nGrowBy != -1)
        m_nGrowBy = nGrowBy;
    if (nNewSize < 0) {
        REPORT_ERROR("Negative array size %d", nNewSize);
        return;
    }
    if (nNewSize == 0 && bFreeWhenEmpty) {
        DestroyElements(m_pData, m_nSize);
        FreeStorage();
        m_nSize = m_nMaxSize = 0;
        return;
    }
    if (!m_pData) {
        if (nNewSize == 0)
            return;
        T* pNew = AllocSlots(nNewSize);
        if (!pNew)
            return;
        ConstructElements(pNew, nNewSize);
        m_pData = pNew;
        m_nSize = m_nMaxSize = nNewSize;
        return;
    }
    if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize)
            ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
        else
            DestroyElements(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
        return;
    }

    // The step follows the count, not the capacity: 1, 5, 9, 13, ... from empty, then count / 8.
    const int nStep = m_nGrowBy != 0 ? m_nGrowBy : std::clamp(m_nSize / 8, 4, 1024);
    const int64_t nNewMax = std::max<int64_t>(static_cast<int64_t>(m_nMaxSize) + nStep, nNewSize);
    T* pNew = AllocSlots(nNewMax);
    if (!pNew)
        return;
    RelocateElements(pNew, m_pData, m_nSize);
    ConstructElements(pNew + m_nSize, nNewSize - m_nSize);
    FreeStorage();
    m_pData = pNew;
    m_nSize = nNewSize;
    m_nMaxSize = static_cast<int>(nNewMax);
}

template <class T, class ARG>
void CSArray<T, ARG>::SetAtGrow(int nIndex, ARG newElement)
{
    if (nIndex < 0) {
        REPORT_ERROR("Negative array index %d", nIndex);
        return;
    }
    if (nIndex < m_nSize) {
        m_pData[nIndex] = newElement;
        return;
    }
    // newElement may live in this array's block, which growing frees.
    T copy(newElement);
    SetSize(nIndex + 1);
    if (nIndex < m_nSize)
        m_pData[nIndex] = std::move(copy);
}

template <class T, class ARG>
int CSArray<T, ARG>::Add(ARG newElement)
{
    const int nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex < m_nSize ? nIndex : -1;
}

template <class T, class ARG>
int CSArray<T, ARG>::Append(const CSArray& source)
{
    const int nOldSize = m_nSize;
    if (this == &source) {
        CSArray copy(source);
        return Append(copy);
    }
    SetSize(m_nSize + source.m_nSize);
    for (int i = 0; i < source.m_nSize && nOldSize + i < m_nSize; ++i)
        m_pData[nOldSize + i] = source.m_pData[i];
    return nOldSize;
}

template <class T, class ARG>
void CSArray<T, ARG>::Copy(const CSArray& source)
{
    if (this == &source)
        return;
    SetSize(source.m_nSize);
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] = source.m_pData[i];
}

template <class T, class ARG>
void CSArray<T, ARG>::InsertAt(int nIndex, ARG newElement, int nCount)
{
    if (nIndex < 0 || nCount <= 0) {
        REPORT_ERROR("Bad array insertion at %d of %d elements", nIndex, nCount);
        return;
    }
    T copy(newElement);
    const int nOldSize = m_nSize;
    if (nIndex >= nOldSize) {
        SetSize(nIndex + nCount);
        if (m_nSize != nIndex + nCount)
            return;
    } else {
        SetSize(nOldSize + nCount);
        if (m_nSize != nOldSize + nCount)
            return;
        // The slots just constructed at the end are overwritten by the moved tail.
        DestroyElements(m_pData + nOldSize, nCount);
        RelocateElements(m_pData + nIndex + nCount, m_pData + nIndex, nOldSize - nIndex);
        ConstructElements(m_pData + nIndex, nCount);
    }
    for (int i = 0; i < nCount; ++i)
        m_pData[nIndex + i] = copy;
}

template <class T, class ARG>
void CSArray<T, ARG>::RemoveAt(int nIndex, int nCount)
{
    if (nIndex < 0 || nCount < 0 || nCount > m_nSize - nIndex) {
        REPORT_ERROR("Bad array removal at %d of %d elements (count %d)", nIndex, nCount, m_nSize);
        return;
    }
    DestroyElements(m_pData + nIndex, nCount);
    RelocateElements(m_pData + nIndex, m_pData + nIndex + nCount, m_nSize - nIndex - nCount);
    m_nSize -= nCount;
}

template <class T, class ARG>
int CSArray<T, ARG>::IndexOf(ARG value) const
{
    for (int i = 0; i < m_nSize; ++i) {
        if (m_pData[i] == value)
            return i;
    }
    return -1;
}

template <class T, class ARG>
void CSArray<T, ARG>::Sort(bool (*pfnLess)(const T& a, const T& b))
{
    std::sort(begin(), end(), pfnLess);
}

template <class T, class ARG>
void CArray<T, ARG>::Load(CSArchive& archive)
{
    int32_t nCount = 0;
    int32_t nStoredGrowBy = -1;
    if (!ArchiveReadInt32(archive, nCount) || !ArchiveReadInt32(archive, nStoredGrowBy)) {
        ReportStoredTruncated("array", 0, 0);
        this->SetSize(0);
        return;
    }
    const int nGrowBy = CheckStoredGrowBy(nStoredGrowBy);
    if (nCount == 0 || !CheckStoredCount(archive, nCount, StoredElementMinBytes<T>(), sizeof(T), "array")) {
        this->SetSize(0, nGrowBy);
        return;
    }
    SizeForLoad(StoredCountToPreallocate(archive, nCount), nGrowBy);
    LoadElements(archive, nCount);
}

template <class T, class ARG>
void CArray<T, ARG>::LoadElements(CSArchive& archive, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        if (i >= this->m_nSize)
            this->SetSize(i + 1);
        if (i >= this->m_nSize || !LoadElement(archive, this->m_pData[i])) {
            ReportStoredTruncated("array", i, nCount);
            this->SetSize(i);
            return;
        }
    }
}

template <class T, class ARG>
void CArray<T, ARG>::Store(CSArchive& archive)
{
    ArchiveWriteInt32(archive, this->m_nSize);
    ArchiveWriteInt32(archive, this->m_nGrowBy);
    for (int i = 0; i < this->m_nSize; ++i) {
        if (!StoreElement(archive, this->m_pData[i]))
            return;
    }
}
