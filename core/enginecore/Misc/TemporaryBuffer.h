#pragma once
// A growable scratch array of fixed-size plain elements whose storage is kept between uses: emptied by
// setting the count to 0, never shrunk. It grows only through Reserve, to exactly the room asked for;
// appending reserves count + growth step when full. The owner may set the count directly after Reserve.
#include <cassert>
#include <type_traits>

// Grows a block of nCapacity elements of nElementSize bytes, holding nCount of them, to nNew elements:
// reallocation first, else a new block with the counted elements copied. Reports "Memory allocation
// error !" and returns false when no block can be had.
bool TemporaryBufferReserve(void*& pData, int& nCapacity, int nCount, int nElementSize, int nNew);
// Frees the block (null allowed) and sets it to null.
void TemporaryBufferFree(void*& pData);

template <class T>
class CTemporaryBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    explicit CTemporaryBuffer(int nGrowStep = 16) : m_nGrowStep(nGrowStep > 0 ? nGrowStep : 1) {}
    ~CTemporaryBuffer() { Free(); }
    CTemporaryBuffer(const CTemporaryBuffer&) = delete;
    CTemporaryBuffer& operator=(const CTemporaryBuffer&) = delete;

    // Makes room for at least nCount elements, keeping the counted ones. False after a report.
    bool Reserve(int nCount)
    {
        void* pData = m_pData;
        const bool bOk = TemporaryBufferReserve(pData, m_nCapacity, m_nCount, sizeof(T), nCount);
        m_pData = static_cast<T*>(pData);
        return bOk;
    }
    // Frees the storage; capacity and count become 0.
    void Free()
    {
        void* pData = m_pData;
        TemporaryBufferFree(pData);
        m_pData = nullptr;
        m_nCapacity = m_nCount = 0;
    }
    // Appends one element; false when the buffer could not grow.
    bool Add(const T& element)
    {
        if (m_nCount + 1 > m_nCapacity && !Reserve(m_nCount + m_nGrowStep))
            return false;
        m_pData[m_nCount++] = element;
        return true;
    }

    int GetCount() const { return m_nCount; }
    // Sets the count within the capacity (the caller has reserved and filled the elements).
    void SetCount(int nCount)
    {
        assert(nCount >= 0 && nCount <= m_nCapacity);
        m_nCount = nCount;
    }
    int GetCapacity() const { return m_nCapacity; }
    int GetGrowStep() const { return m_nGrowStep; }
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    T& operator[](int nIndex) { return m_pData[nIndex]; }
    const T& operator[](int nIndex) const { return m_pData[nIndex]; }

private:
    int m_nCapacity = 0;
    int m_nGrowStep;
    int m_nCount = 0;
    T* m_pData = nullptr;
};
