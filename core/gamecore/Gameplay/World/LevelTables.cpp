/*
 * Allocates, copies and stores the raw tables of a level and the small records that go with them.
 * A table read takes the size, checks it against the limits and the stream, allocates, and only
 * then reads the elements, so a damaged size is refused before memory is taken for it. Records are
 * read and written field by field in matching order, and their results are passed up to the
 * caller.
 */
#include "gamecore/Gameplay/World/LevelTables.h"

#include <algorithm>

#include "enginecore/StdLib/Stream.h"

void* AllocLevelTable(int64_t nElements, int nElementSize, const char* szWhat)
{
    // Empty tables are handled by the callers before they get here, so a count of 0 is refused
    // too. The limit is 67,108,864 elements; the byte count is multiplied in 64 bits, for example
    // 1,409,286,144 bytes for records of 21.
    if (nElements <= 0 || nElements > LEVEL_TABLE_MAX_ELEMENTS) {
        REPORT_ERROR("A %s of %lld elements is beyond the level limits", szWhat, static_cast<long long>(nElements));
        return nullptr;
    }
    return ThreadAlloc(static_cast<size_t>(nElements * nElementSize));
}

bool ReadLevelTableSize(CSStream& stream, int32_t& nWidth, int32_t& nHeight, int nElementSize, int64_t nMaxCount)
{
    if (!ReadLevelInt(stream, nWidth, "table size") || !ReadLevelInt(stream, nHeight, "table size"))
        return false;
    // The sides are tested singly, since -2 x -3 would multiply to a plausible 6. Such a size is
    // an empty table, not an error.
    if (nWidth <= 0 || nHeight <= 0)
        return true;
    // Widened before multiplying: 65536 x 65536 would not fit 32 bits, whereas the 64-bit product
    // 4,294,967,296 can be compared with the limit.
    return CheckElementCount(stream, static_cast<int64_t>(nWidth) * nHeight, nElementSize, nMaxCount, "level table");
}

// ---------------------------------------------------------------------------------------------------

CDynamicArrayRaw1& CDynamicArrayRaw1::operator=(const CDynamicArrayRaw1& other)
{
    // SetSize frees the old block first, so without the self-assignment test the source would be
    // gone before the copy. An empty source leaves nothing to copy, and a failed allocation leaves
    // this table empty.
    if (this != &other && SetSize(other.m_nCount) && m_nCount > 0)
        std::memcpy(m_pData, other.m_pData, static_cast<size_t>(m_nCount) * 2);
    return *this;
}

// Old contents are dropped, not carried over, and new elements are not cleared.
bool CDynamicArrayRaw1::SetSize(int nCount)
{
    Free();
    if (nCount <= 0)
        return true;
    m_pData = static_cast<uint16_t*>(AllocLevelTable(nCount, 2, "16-bit table"));
    if (!m_pData)
        return false;
    // Set only after the allocation succeeded, so a positive count implies a block behind m_pData.
    m_nCount = nCount;
    return true;
}

void CDynamicArrayRaw1::Free()
{
    ThreadFree(m_pData);
    m_pData = nullptr;
    m_nCount = 0;
}

bool CDynamicArrayRaw1::Read(CSStream& stream)
{
    Free();
    int32_t nCount = 0;
    if (!ReadLevelInt(stream, nCount, "16-bit table"))
        return false;
    if (nCount <= 0)
        return true;
    // The order matters: the count is held against the bytes left in the stream before SetSize
    // allocates for it.
    if (!CheckElementCount(stream, nCount, 2, LEVEL_TABLE_MAX_ELEMENTS, "16-bit table") || !SetSize(nCount))
        return false;
    if (ReadLevelBytes(stream, m_pData, static_cast<int64_t>(nCount) * 2, "16-bit table"))
        return true;
    // A block filled only in part is dropped, so that a failed read leaves an empty table.
    Free();
    return false;
}

bool CDynamicArrayRaw1::Write(CSStream& stream) const
{
    return WriteLevelInt(stream, m_nCount) && WriteLevelBlock(stream, m_pData, static_cast<int64_t>(m_nCount) * 2);
}

// ---------------------------------------------------------------------------------------------------

// The weights sit at odd offsets of the packed record: the work is done on aligned copies.
void c_LAVATINFO::Normalize()
{
    if (nFlag)
        return;
    uint8_t nFirstKind = nKind1;
    uint8_t nSecondKind = nKind2;
    const float fFirst = fWeight1, fSecond = fWeight2;
    float arrWeights[2] = {std::clamp(fFirst, 0.0f, 1.0f), std::clamp(fSecond, 0.0f, 1.0f)};
    // Kinds are cleared by weight first and weights by kind afterwards, so a slot that loses
    // either one loses both before the slots are moved or compared.
    if (arrWeights[0] < 0.0001f)
        nFirstKind = 0;
    if (arrWeights[1] < 0.0001f)
        nSecondKind = 0;
    if (nFirstKind == 0)
        arrWeights[0] = 0.0f;
    if (nSecondKind == 0)
        arrWeights[1] = 0.0f;
    // Kinds 0 and 4 with weights 0.7 and 0.5 become 4 and 0 with 0.5 and 0: the 0.7 was already
    // cleared for lack of a kind.
    if (nFirstKind == 0) {
        nFirstKind = nSecondKind;
        arrWeights[0] = arrWeights[1];
        nSecondKind = 0;
        arrWeights[1] = 0.0f;
    }
    // Kinds 3 and 5 with weights 0.2 and 1.4 are clamped to 0.2 and 1.0, then swapped to 5 and 3
    // with 1.0 and 0.2. Equal weights keep their order, and two equal kinds are not merged.
    if (nFirstKind && nSecondKind && arrWeights[0] < arrWeights[1]) {
        std::swap(nFirstKind, nSecondKind);
        std::swap(arrWeights[0], arrWeights[1]);
    }
    nKind1 = nFirstKind;
    nKind2 = nSecondKind;
    fWeight1 = arrWeights[0];
    fWeight2 = arrWeights[1];
}

// The depth is stored before value 2 although it follows it in the record; 22 unused values (21 floats
// 0.0 and one 1.0) are written and skipped.
bool CWaterPool::Read(CSStream& stream)
{
    // Apart from the two strings, a record takes 162 bytes; a changed field here shifts everything
    // after it.
    uint32_t nSkipped = 0;
    bool bOk = stream.ReadU32(m_color) && stream.ReadF32(m_fSurface) && stream.ReadF32(m_fValue1) &&
               stream.ReadU16(m_nDepth) && stream.ReadI32(m_nValue2) && stream.ReadI32(m_nValue3);
    for (int i = 0; bOk && i < 21; ++i)
        bOk = stream.ReadU32(nSkipped);
    for (int i = 0; bOk && i < 7; ++i)
        bOk = stream.ReadF32(m_fParams[i]);
    int32_t nSwitch0 = 0, nSwitch1 = 0;
    // The 22nd unused value sits here, between the two integer parameters and the switches.
    bOk = bOk && stream.ReadI32(m_nParams[0]) && stream.ReadI32(m_nParams[1]) && stream.ReadU32(nSkipped) &&
          stream.ReadI32(nSwitch0) && stream.ReadI32(nSwitch1) && m_strName1.Read(stream) && m_strName2.Read(stream);
    for (int i = 0; bOk && i < 4; ++i)
        bOk = stream.ReadU16(m_nShorts[i]);
    // Any non-zero switch counts as set: stored values 0 and 5 give flags 2 and are written back
    // as 0 and 1.
    m_nFlags = static_cast<uint16_t>((nSwitch0 ? 1 : 0) | (nSwitch1 ? 2 : 0));
    return bOk && stream.IsOk();
}

bool CWaterPool::Write(CSStream& stream) const
{
    // The single results are not looked at; the stream's state at the end decides.
    stream.WriteU32(m_color);
    stream.WriteF32(m_fSurface);
    stream.WriteF32(m_fValue1);
    stream.WriteU16(m_nDepth);
    stream.WriteI32(m_nValue2);
    stream.WriteI32(m_nValue3);
    for (int i = 0; i < 21; ++i)
        stream.WriteF32(0.0f);
    for (float fParam : m_fParams)
        stream.WriteF32(fParam);
    stream.WriteI32(m_nParams[0]);
    stream.WriteI32(m_nParams[1]);
    stream.WriteF32(1.0f);
    stream.WriteI32(m_nFlags & 1 ? 1 : 0);
    stream.WriteI32(m_nFlags & 2 ? 1 : 0);
    m_strName1.Write(stream);
    m_strName2.Write(stream);
    for (uint16_t nShort : m_nShorts)
        stream.WriteU16(nShort);
    return stream.IsOk();
}

bool CTerrainFog::Read(CSStream& stream)
{
    // The && chain stops at the first failed field, and later fields keep their former values.
    return stream.ReadU16(m_nThickness) && stream.ReadU16(m_nBottom) && stream.ReadI32(m_nValue) &&
           stream.ReadU32(m_value);
}

bool CTerrainFog::Write(CSStream& stream) const
{
    return stream.WriteU16(m_nThickness) && stream.WriteU16(m_nBottom) && stream.WriteI32(m_nValue) &&
           stream.WriteU32(m_value);
}

bool CDistantLandMesh::Read(CSStream& stream)
{
    // The three direction bytes follow the integers without padding, so the part after the name
    // takes 23 bytes.
    return m_strName.Read(stream) && stream.ReadI32(m_nVariant1) && stream.ReadI32(m_nVariant2) &&
           stream.ReadI32(m_nX) && stream.ReadI32(m_nY) && stream.ReadI32(m_nZ) && stream.ReadU8(m_anDir[0]) &&
           stream.ReadU8(m_anDir[1]) && stream.ReadU8(m_anDir[2]);
}

bool CDistantLandMesh::Write(CSStream& stream) const
{
    return m_strName.Write(stream) && stream.WriteI32(m_nVariant1) && stream.WriteI32(m_nVariant2) &&
           stream.WriteI32(m_nX) && stream.WriteI32(m_nY) && stream.WriteI32(m_nZ) && stream.WriteU8(m_anDir[0]) &&
           stream.WriteU8(m_anDir[1]) && stream.WriteU8(m_anDir[2]);
}

bool CNeighbourDistantLand::Read(CSStream& stream)
{
    return m_strName.Read(stream) && stream.ReadI32(m_nOffsetX) && stream.ReadI32(m_nOffsetY);
}

bool CNeighbourDistantLand::Write(CSStream& stream) const
{
    return m_strName.Write(stream) && stream.WriteI32(m_nOffsetX) && stream.WriteI32(m_nOffsetY);
}
