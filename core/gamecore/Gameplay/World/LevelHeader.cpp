/*
 * Converts the opening part of a level, and the cache of such parts keyed by file name, to stream
 * bytes and back. Reading a cache file goes from its version through the record loop to the file
 * name, the size-checked header and the markers, and a failure on the way fails the whole read.
 * Read and Write of a type must name the same fields in the same order, since nothing in the
 * stream labels them.
 */
#include "gamecore/Gameplay/World/LevelHeader.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/Gameplay/World/LevelTables.h"

bool CLevelHeader::Read(CSStream& stream)
{
    bool bOk = stream.ReadI32(m_nVersion) && m_strDisplayName.Read(stream) && stream.ReadI32(m_nWidth) &&
               stream.ReadI32(m_nHeight) && stream.ReadI32(m_nHeaderValue1) && m_strHeaderText.Read(stream) &&
               stream.ReadI32(m_nHeaderValue2);
    // Once bOk is false, && skips the remaining names, so nothing more is taken from the stream
    // after the first failure.
    for (CSStringA& strName : m_strNeighbourNames)
        bOk = bOk && strName.Read(stream);
    return bOk && stream.IsOk();
}

bool CLevelHeader::Write(CSStream& stream) const
{
    bool bOk = stream.WriteI32(m_nVersion) && m_strDisplayName.Write(stream) && stream.WriteI32(m_nWidth) &&
               stream.WriteI32(m_nHeight) && stream.WriteI32(m_nHeaderValue1) && m_strHeaderText.Write(stream) &&
               stream.WriteI32(m_nHeaderValue2);
    for (const CSStringA& strName : m_strNeighbourNames)
        bOk = bOk && strName.Write(stream);
    return bOk;
}

bool ReadCheckedLevelHeader(CSStream& stream, CLevelHeader& header)
{
    if (!header.Read(stream)) {
        REPORT_ERROR("Level header is truncated");
        return false;
    }
    // With both sides at most 4096, a table of 8W x 8H has at most 32768 x 32768 = 1,073,741,824
    // entries, which still fits a signed 32-bit int. A refused header keeps the values read, so
    // callers must go by the result.
    if (header.m_nWidth < 1 || header.m_nWidth > LEVEL_MAX_SIDE || header.m_nHeight < 1 ||
        header.m_nHeight > LEVEL_MAX_SIDE) {
        REPORT_ERROR("Level header gives a size of %d x %d squares", header.m_nWidth, header.m_nHeight);
        return false;
    }
    return true;
}

bool CLevelMarker::Read(CSStream& stream)
{
    return m_strName.Read(stream) && stream.ReadI32(m_nNumber) && stream.ReadI32(m_nX) && stream.ReadI32(m_nY) &&
           stream.ReadI32(m_nZ) && stream.ReadU8(m_nDirection) && m_strText1.Read(stream) && m_strText2.Read(stream);
}

bool CLevelMarker::Write(CSStream& stream) const
{
    return m_strName.Write(stream) && stream.WriteI32(m_nNumber) && stream.WriteI32(m_nX) &&
           stream.WriteI32(m_nY) && stream.WriteI32(m_nZ) && stream.WriteU8(m_nDirection) &&
           m_strText1.Write(stream) && m_strText2.Write(stream);
}

// "gate" 2 sorts before "Gate" 10, because case does not count and the numbers compare as numbers;
// the default number -1 sorts before 0. LowerBound relies on this order.
bool CLevelMarkersArray::MarkerLess(const CLevelMarker* pElement, const CLevelMarker& key)
{
    const int nOrder = StrCmpNoCaseA(pElement->m_strName, key.m_strName);
    return nOrder < 0 || (nOrder == 0 && pElement->m_nNumber < key.m_nNumber);
}

int CLevelMarkersArray::InsertSorted(const CLevelMarker& marker)
{
    const int nIndex = LowerBound(marker);
    const int nOldSize = GetSize();
    InsertAt(nIndex, marker);
    // An unchanged size means that nothing was inserted. With the numbers 1, 3, 3 under one name,
    // a new 3 lands at index 1.
    return GetSize() > nOldSize ? nIndex : -1;
}

bool CLevelHeaderCache::Read(CSStream& stream)
{
    // A cached header passes the same size check as one from a level file; one bad record makes
    // ReadLevelRecords empty the whole cache array.
    if (!m_strFileName.Read(stream) || !ReadCheckedLevelHeader(stream, m_header))
        return false;
    return ReadLevelMarkers(stream, m_arrMarkers);
}

bool CLevelHeaderCache::Write(CSStream& stream) const
{
    return m_strFileName.Write(stream) && m_header.Write(stream) &&
           WriteLevelMarkers(stream, m_arrMarkers);
}

bool CLevelHeaderCacheArray::CacheLess(const CLevelHeaderCache* pElement, const CLevelHeaderCache& key)
{
    return StrCmpNoCaseA(pElement->m_strFileName, key.m_strFileName) < 0;
}

// The smallest stored marker: three empty-string lengths, five words and a byte.
constexpr int64_t MARKER_MIN_BYTES = 4 + 4 + 12 + 1 + 4 + 4;
// The smallest cache record: a file name, a header and an empty marker array.
constexpr int64_t CACHE_RECORD_MIN_BYTES = 4 + 4 + 4 + 8 + 4 + 4 + 4 + 6 * 4 + 8;

bool ReadLevelMarkers(CSStream& stream, CLevelMarkersArray& arrMarkers)
{
    return ReadLevelRecords(stream, arrMarkers, MARKER_MIN_BYTES, "marker array");
}

bool WriteLevelMarkers(CSStream& stream, const CLevelMarkersArray& arrMarkers)
{
    return WriteLevelRecords(stream, arrMarkers);
}

bool ReadLevelHeaderCacheFile(CSArchive& archive, CLevelHeaderCacheArray& arrCache)
{
    // Emptied before the version is read, so that a failure there leaves no old records behind.
    arrCache.RemoveAll();
    int32_t nVersion = 0;
    if (!ReadLevelInt(archive, nVersion, "level header cache"))
        return false;
    // Set ahead of the records, so that the archive already carries the stored version while they
    // are read.
    archive.SetVersion(static_cast<uint32_t>(nVersion));
    return ReadLevelRecords(archive, arrCache, CACHE_RECORD_MIN_BYTES, "level header cache");
}

bool WriteLevelHeaderCacheFile(CSArchive& archive, const CLevelHeaderCacheArray& arrCache, int32_t nVersion)
{
    archive.WriteI32(nVersion);
    archive.SetVersion(static_cast<uint32_t>(nVersion));
    // The result of the version write is not tested on its own; IsOk() at the end covers it.
    return WriteLevelRecords(archive, arrCache) && archive.IsOk();
}
