#pragma once
// The level header, the named markers and the records of the level header cache: the part of a level
// that is read when the level is opened (from its file or from the cache) and kept in save games.
#include <cstdint>

#include "enginecore/StdLib/SortArray.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

class CSStream;
class CSArchive;

// The version a fresh level writes (the bytes "LN").
constexpr int32_t LEVEL_HEADER_VERSION = 20044;
// Largest level side in terrain squares; larger stored sizes are refused.
constexpr int32_t LEVEL_MAX_SIDE = 4096;

class CLevelHeader {
public:
    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;

    int32_t m_nVersion = LEVEL_HEADER_VERSION;
    CSStringW m_strDisplayName;
    int32_t m_nWidth = 0;  // W, in terrain squares
    int32_t m_nHeight = 0; // H
    int32_t m_nHeaderValue1 = 0;
    CSStringA m_strHeaderText;
    // Not 0: no closed edge band, and a dark level for the day and night switching of passive objects.
    int32_t m_nHeaderValue2 = 0;
    // First and second same-frame level, west, east, north, south.
    CSStringA m_strNeighbourNames[6];
};

// A named point of the level; markers of one name are told apart by their number.
class CLevelMarker {
public:
    CLevelMarker() = default;
    CLevelMarker(const char* szName, int32_t nNumber) : m_strName(szName), m_nNumber(nNumber) {}

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;

    CSStringA m_strName;
    int32_t m_nNumber = -1;
    int32_t m_nX = 0, m_nY = 0, m_nZ = 0;
    uint8_t m_nDirection = 0;
    CSStringA m_strText1;
    CSStringA m_strText2;
};

// Markers sorted by name without case, then by number (signed).
class CLevelMarkersArray : public CSortArray<CLevelMarker> {
public:
    CLevelMarkersArray() { SetLess(&MarkerLess); }
    CLevelMarkersArray(const CLevelMarkersArray& other) : CSortArray<CLevelMarker>(other) { SetLess(&MarkerLess); }
    CLevelMarkersArray& operator=(const CLevelMarkersArray& other)
    {
        CSortArray<CLevelMarker>::operator=(other);
        return *this;
    }

    // Inserts a copy before the first marker that is not less (an equal one goes first); its index.
    int InsertSorted(const CLevelMarker& marker);

    static bool MarkerLess(const CLevelMarker* pElement, const CLevelMarker& key);
};

// One level of the header cache: the file name (the key, without case), header and markers.
class CLevelHeaderCache {
public:
    CLevelHeaderCache() = default;
    explicit CLevelHeaderCache(const char* szFileName) : m_strFileName(szFileName) {}

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;

    CSStringA m_strFileName;
    CLevelHeader m_header;
    CLevelMarkersArray m_arrMarkers;
};

class CLevelHeaderCacheArray : public CSortArray<CLevelHeaderCache> {
public:
    CLevelHeaderCacheArray() { SetLess(&CacheLess); }
    static bool CacheLess(const CLevelHeaderCache* pElement, const CLevelHeaderCache& key);
};

// Reads a header and checks its size: W and H must lie in 1..LEVEL_MAX_SIDE (reported otherwise).
bool ReadCheckedLevelHeader(CSStream& stream, CLevelHeader& header);
// The marker array in its stored form (i32 count, i32 grow-by, the markers in array order).
// A count the data cannot hold, or markers cut short, are reported and fail the read.
bool ReadLevelMarkers(CSStream& stream, CLevelMarkersArray& arrMarkers);
bool WriteLevelMarkers(CSStream& stream, const CLevelMarkersArray& arrMarkers);
// The header cache file: an i32 archive version, then the array of cache records.
bool ReadLevelHeaderCacheFile(CSArchive& archive, CLevelHeaderCacheArray& arrCache);
bool WriteLevelHeaderCacheFile(CSArchive& archive, const CLevelHeaderCacheArray& arrCache, int32_t nVersion);
