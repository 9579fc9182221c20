#include "enginecore/StdLib/BitArray2.h"

#include <cstring>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"

namespace {

constexpr int WORD_BITS = 32;

int64_t WordsPerRowFor(int nWidth, int nBits) { return (static_cast<int64_t>(nWidth) * nBits + WORD_BITS - 1) / WORD_BITS; }

} // namespace

template <int BITS>
CSDynamicCellArray2<BITS>& CSDynamicCellArray2<BITS>::operator=(const CSDynamicCellArray2& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

template <int BITS>
bool CSDynamicCellArray2<BITS>::AllocWords(int64_t nWords)
{
    if (nWords * 4 > CONTAINER_MAX_STORED_BYTES) {
        REPORT_ERROR("Cell array of %lld words is too large", static_cast<long long>(nWords));
        return false;
    }
    m_pData = static_cast<uint32_t*>(MEM_ALLOC(static_cast<int>(nWords * 4)));
    return m_pData != nullptr;
}

template <int BITS>
bool CSDynamicCellArray2<BITS>::Create(int nWidth, int nRows)
{
    Free();
    if (nWidth < 0 || nRows < 0) {
        REPORT_ERROR("Bad cell array size %d x %d", nWidth, nRows);
        return false;
    }
    const int64_t nWordsPerRow = WordsPerRowFor(nWidth, BITS);
    if (nWordsPerRow * nRows > 0 && !AllocWords(nWordsPerRow * nRows))
        return false;
    m_nWidth = nWidth;
    m_nWordsPerRow = static_cast<int>(nWordsPerRow);
    m_nRows = nRows;
    return true;
}

template <int BITS>
void CSDynamicCellArray2<BITS>::Free()
{
    if (m_pData)
        ThreadFree(m_pData);
    m_pData = nullptr;
    m_nWidth = m_nWordsPerRow = m_nRows = 0;
}

template <int BITS>
void CSDynamicCellArray2<BITS>::Clear()
{
    if (m_pData)
        std::memset(m_pData, 0, static_cast<size_t>(m_nWordsPerRow) * m_nRows * 4);
}

template <int BITS>
unsigned CSDynamicCellArray2<BITS>::Get(int x, int y) const
{
    if (!Contains(x, y) || !m_pData)
        return 0;
    const int nBit = x * BITS;
    const uint32_t nWord = m_pData[static_cast<int64_t>(y) * m_nWordsPerRow + nBit / WORD_BITS];
    return (nWord >> (nBit % WORD_BITS)) & ((1u << BITS) - 1);
}

template <int BITS>
void CSDynamicCellArray2<BITS>::Set(int x, int y, unsigned nValue)
{
    if (!Contains(x, y) || !m_pData)
        return;
    const int nBit = x * BITS;
    const uint32_t nMask = ((1u << BITS) - 1) << (nBit % WORD_BITS);
    uint32_t& nWord = m_pData[static_cast<int64_t>(y) * m_nWordsPerRow + nBit / WORD_BITS];
    nWord = (nWord & ~nMask) | ((nValue << (nBit % WORD_BITS)) & nMask);
}

template <int BITS>
void CSDynamicCellArray2<BITS>::CopyFrom(const CSDynamicCellArray2& other)
{
    Free();
    const int64_t nWords = static_cast<int64_t>(other.m_nWordsPerRow) * other.m_nRows;
    if (nWords > 0 && !AllocWords(nWords))
        return;
    if (nWords > 0)
        std::memcpy(m_pData, other.m_pData, static_cast<size_t>(nWords) * 4);
    m_nWidth = other.m_nWidth;
    m_nWordsPerRow = other.m_nWordsPerRow;
    m_nRows = other.m_nRows;
}

template <int BITS>
void CDynamicCellArray2<BITS>::Load(CSArchive& archive)
{
    this->Free();
    int32_t nWidth = 0;
    int32_t nWordsPerRow = 0;
    int32_t nRows = 0;
    if (!ArchiveReadInt32(archive, nWidth) || !ArchiveReadInt32(archive, nWordsPerRow) ||
        !ArchiveReadInt32(archive, nRows)) {
        ReportStoredTruncated("cell array", 0, 0);
        return;
    }
    // Every cell inside the width must lie inside its row's words.
    const int64_t nWords = static_cast<int64_t>(nWordsPerRow) * nRows;
    if (nWidth < 0 || nRows < 0 || nWordsPerRow < WordsPerRowFor(nWidth, BITS)) {
        REPORT_ERROR("Stored cell array %d x %d with %d words a row is corrupt", nWidth, nRows, nWordsPerRow);
        archive.MarkFailed();
        return;
    }
    if (!CheckStoredCount(archive, nWords > INT32_MAX ? -1 : static_cast<int32_t>(nWords), 4, 4, "cell array"))
        return;
    if (nWords >= 1 && !this->AllocWords(nWords))
        return;
    this->m_nWidth = nWidth;
    this->m_nWordsPerRow = nWordsPerRow;
    this->m_nRows = nRows;
    const int nBytes = static_cast<int>(nWords * 4);
    const int nRead = nBytes > 0 ? ArchiveReadUpTo(archive, this->m_pData, nBytes) : 0;
    if (nRead < nBytes) {
        // A partly read word is not kept.
        const int nKept = nRead / 4 * 4;
        std::memset(reinterpret_cast<uint8_t*>(this->m_pData) + nKept, 0, static_cast<size_t>(nBytes - nKept));
        ReportStoredTruncated("cell array", nKept / 4, nBytes / 4);
    }
}

template <int BITS>
void CDynamicCellArray2<BITS>::Store(CSArchive& archive)
{
    ArchiveWriteInt32(archive, this->m_nWidth);
    ArchiveWriteInt32(archive, this->m_nWordsPerRow);
    ArchiveWriteInt32(archive, this->m_nRows);
    const int64_t nWords = static_cast<int64_t>(this->m_nWordsPerRow) * this->m_nRows;
    if (nWords > 0)
        ArchiveWrite(archive, this->m_pData, static_cast<int>(nWords * 4));
}

template class CSDynamicCellArray2<1>;
template class CSDynamicCellArray2<4>;
template class CDynamicCellArray2<1>;
template class CDynamicCellArray2<4>;
