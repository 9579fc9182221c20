#pragma once
// Two-dimensional arrays of small cells packed into 32-bit words, one row after the other; a row takes
// whole words. Cell x of a row lies in word x * BITS / 32 at bit (x * BITS) % 32, lowest bits first.
// CSDynamicBitArray2 holds 1-bit cells, CSDynamic4BitArray2 4-bit cells; their C- forms add the stored
// form: i32 width, i32 words per row, i32 rows, then words per row x rows 32-bit words.
#include <cstdint>

#include "enginecore/StdLib/Object.h"

template <int BITS>
class CSDynamicCellArray2 : public CSObject {
    static_assert(BITS == 1 || BITS == 4, "cells of 1 or 4 bits");

public:
    CSDynamicCellArray2() = default;
    CSDynamicCellArray2(const CSDynamicCellArray2& other) : CSObject() { CopyFrom(other); }
    CSDynamicCellArray2& operator=(const CSDynamicCellArray2& other);
    ~CSDynamicCellArray2() override { Free(); }

    // Replaces the array by nWidth x nRows cells, all 0. False (and an empty array) on bad sizes or
    // when the allocator failed.
    bool Create(int nWidth, int nRows);
    // Frees the words; width, words per row and rows become 0.
    void Free();
    // Sets every cell to 0.
    void Clear();

    // The cell at column x of row y; 0 outside the array.
    unsigned Get(int x, int y) const;
    // Sets the cell (the value is cut to BITS bits); ignored outside the array.
    void Set(int x, int y, unsigned nValue);

    int GetWidth() const { return m_nWidth; }
    int GetWordsPerRow() const { return m_nWordsPerRow; }
    int GetRows() const { return m_nRows; }
    uint32_t* GetData() { return m_pData; }
    const uint32_t* GetData() const { return m_pData; }

protected:
    void CopyFrom(const CSDynamicCellArray2& other);
    bool Contains(int x, int y) const { return x >= 0 && x < m_nWidth && y >= 0 && y < m_nRows; }
    // Allocates nWords zeroed words; false after a report.
    bool AllocWords(int64_t nWords);

    int m_nWidth = 0;
    int m_nWordsPerRow = 0;
    int m_nRows = 0;
    uint32_t* m_pData = nullptr;
};

template <int BITS>
class CDynamicCellArray2 : public CSDynamicCellArray2<BITS> {
public:
    // Reads the stored form. A header that does not describe a sane array is reported and leaves the
    // array empty; words missing at the end of the data stay 0, reported.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
};

using CSDynamicBitArray2 = CSDynamicCellArray2<1>;
using CDynamicBitArray2 = CDynamicCellArray2<1>;
using CSDynamic4BitArray2 = CSDynamicCellArray2<4>;
using CDynamic4BitArray2 = CDynamicCellArray2<4>;

extern template class CSDynamicCellArray2<1>;
extern template class CSDynamicCellArray2<4>;
extern template class CDynamicCellArray2<1>;
extern template class CDynamicCellArray2<4>;
