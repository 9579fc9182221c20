/*
 * Reads binary key files straight from their bytes in memory, without building an index or a tree.
 * A constructor fills m_image, then Start checks the magic and enters the root section, which
 * becomes slot 0 of m_state.arrLevels. FindKey and FindSection walk the records of the current
 * level through NextRecord, from the level's beginning on each call, so keys and sections may be
 * asked for in any order. BeginSection and EndSection move down and up the levels, while the push
 * and pop calls save and restore m_state as a whole.
 */
#include "enginecore/Parser/ParserReadBinary.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/FastCopy.h"
#include "enginecore/Misc/Math3D.h"
#include "enginecore/Parser/ParserBinaryFormat.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Names of this length or longer are refused (the format's working buffers hold 511 characters).
constexpr size_t MAX_KEY_NAME = 511;

} // namespace

c_PARSER* CreateBinaryReadParser(const char* szFileName, c_MX_FILE* pStream)
{
    return new c_PARSER_READ_BINARY(szFileName, pStream);
}

c_PARSER* CreateBinaryReadParserFromMemory(const char* szFileName, const uint8_t* pData, size_t nSize)
{
    return new c_PARSER_READ_BINARY(szFileName, pData, nSize);
}

c_PARSER_READ_BINARY::c_PARSER_READ_BINARY(const char* szFileName, c_MX_FILE* pStream) : c_PARSER(szFileName)
{
    bool bOwnsStream = false;
    if (!pStream) {
        if (!szFileName || !ResourceFileExists(szFileName)) {
            REPORT_ERROR("Cannot open [%s] for parsing !", GetFileName());
            // The object still exists after this return, so the factory hands back a parser
            // without a root section rather than null.
            return;
        }
        pStream = OpenResourceFile(szFileName, false, true);
        if (!pStream) {
            // A file still being written by another program may fail its first open.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pStream = OpenResourceFile(szFileName, false, true);
        }
        if (!pStream) {
            REPORT_ERROR("Null file pointer [%s] !", GetFileName());
            return;
        }
        bOwnsStream = true;
    }
    if (m_image.Load(pStream, bOwnsStream))
        Start();
}

c_PARSER_READ_BINARY::c_PARSER_READ_BINARY(const char* szFileName, const uint8_t* pData, size_t nSize)
    : c_PARSER(szFileName)
{
    // The image keeps just the pointer, so the block must stay valid as long as the parser is
    // used.
    m_image.Attach(pData, nSize);
    Start();
}

void c_PARSER_READ_BINARY::Start()
{
    m_pData = m_image.GetData();
    m_nSize = m_image.GetSize();
    if (m_nSize < 4) {
        REPORT_ERROR("Cannot read %i bytes (%i) !", 4, static_cast<int>(m_nSize));
        return;
    }
    const uint32_t nMagic = LoadLE32(m_pData);
    // A wrong magic is reported but does not stop the reader; whether the root section can be
    // entered decides that.
    if (nMagic != PARSER_BINARY_MAGIC)
        REPORT_ERROR("Bad UID [0x%X] != [0x%X] in [%s]", PARSER_BINARY_MAGIC, nMagic, GetFileName());
    // This runs during construction, where the virtual call resolves to this class's BeginSection.
    // It counts on nDepth being 0, at which the root is read from its fixed place.
    m_bRootOk = BeginSection(PARSER_ROOT_SECTION) != 0;
    if (!m_bRootOk)
        ReportInside();
}

void c_PARSER_READ_BINARY::ReportInside() const
{
    REPORT_ERROR("Error inside [%s]", GetFileName());
}

// Fills record from the bytes at nPos and moves nPos past it, nested content included, so a walk
// sees just the direct children of a section. Example: an INT key with a 3-letter name has size 9
// + 3 + 4 = 16; nCovered is 12, the value length 4, and nPos ends 16 bytes after the marker. The
// fields count only after RECORD, and nNameStart or nId only for a key or a section respectively.
c_PARSER_READ_BINARY::EScan c_PARSER_READ_BINARY::NextRecord(uint64_t& nPos, uint64_t nEnd, SRecord& record,
                                                             bool* pbBadReported) const
{
    while (nPos < nEnd) {
        const uint8_t nMarker = m_pData[nPos++];
        if (nMarker != PARSER_MARKER_KEY && nMarker != PARSER_MARKER_SECTION) {
            // Unknown bytes are stepped over one at a time until one equals a marker; the flag
            // keeps a long run of them to one report per walk.
            if (!*pbBadReported) {
                ReportInside();
                *pbBadReported = true;
            }
            continue;
        }
        const uint32_t nHeader =
            nMarker == PARSER_MARKER_KEY ? PARSER_KEY_HEADER_SIZE : PARSER_SECTION_HEADER_SIZE;
        const uint64_t nLeft = nEnd - nPos;
        if (nLeft < nHeader) {
            REPORT_ERROR("Cannot read %i bytes (%i) !", static_cast<int>(nHeader), static_cast<int>(nLeft));
            return EScan::CORRUPT;
        }
        const uint8_t* pHeader = m_pData + nPos;
        const uint64_t nRecordSize = LoadLE32(pHeader);
        record.nMarker = nMarker;
        if (nMarker == PARSER_MARKER_KEY) {
            record.nCode = pHeader[4];
            record.nNameLength = LoadLE32(pHeader + 5);
            record.nNameStart = nPos + nHeader;
            // The sums are 64-bit, so a name length near 2^32 cannot wrap round and slip through
            // the size check below.
            record.nValueStart = record.nNameStart + record.nNameLength;
        } else {
            record.nId = static_cast<int32_t>(LoadLE32(pHeader + 4));
            record.nNameLength = 0;
            record.nValueStart = nPos + nHeader;
        }
        // A size that does not cover its own header and name, or that runs past the enclosing section,
        // leaves no way to find the next record.
        const uint64_t nCovered = uint64_t(nHeader) + record.nNameLength;
        if (nRecordSize < nCovered || nRecordSize > nLeft) {
            ReportInside();
            return EScan::CORRUPT;
        }
        record.nValueLength = nRecordSize - nCovered;
        nPos += nRecordSize;
        return EScan::RECORD;
    }
    return EScan::END;
}

bool c_PARSER_READ_BINARY::FindKey(const char* szKey, uint8_t nCode, SRecord& record) const
{
    // A null key is given a refused length, so the test below rejects it before memcmp could touch
    // it.
    const size_t nNameLength = szKey ? std::strlen(szKey) : MAX_KEY_NAME;
    if (m_state.nDepth <= 0 || nNameLength >= MAX_KEY_NAME) {
        ReportInside();
        return false;
    }
    const SLevel& level = m_state.arrLevels[m_state.nDepth - 1];
    uint64_t nPos = level.nStart;
    const uint64_t nEnd = level.nStart + level.nLength;
    bool bBadReported = false;
    while (NextRecord(nPos, nEnd, record, &bBadReported) == EScan::RECORD) {
        // The type code must match as well as the name, so an INT key named like a wanted FLOAT is
        // passed over. The first match wins. A corrupt record ends the walk, and a key behind it
        // counts as missing.
        if (record.nMarker == PARSER_MARKER_KEY && record.nCode == nCode && record.nNameLength == nNameLength &&
            std::memcmp(m_pData + record.nNameStart, szKey, nNameLength) == 0)
            return true;
    }
    return false;
}

bool c_PARSER_READ_BINARY::FindSection(int32_t nId, SLevel& level) const
{
    // Needs an nDepth of at least 1, which both callers ensure; at 0 the index would be -1. Among
    // sections with the same id the first one is found.
    const SLevel& current = m_state.arrLevels[m_state.nDepth - 1];
    uint64_t nPos = current.nStart;
    const uint64_t nEnd = current.nStart + current.nLength;
    bool bBadReported = false;
    SRecord record;
    while (NextRecord(nPos, nEnd, record, &bBadReported) == EScan::RECORD) {
        if (record.nMarker == PARSER_MARKER_SECTION && record.nId == nId) {
            level = {record.nValueStart, record.nValueLength};
            return true;
        }
    }
    return false;
}

void c_PARSER_READ_BINARY::ReportMissing(const char* szType, const char* szKey, int bRequired) const
{
    if (bRequired)
        REPORT_ERROR("Required key not found ! [%s][%s] in [%s]", szType, szKey ? szKey : "", GetFileName());
}

const uint8_t* c_PARSER_READ_BINARY::FindFixedValue(const char* szKey, uint8_t nCode, uint32_t nBytes,
                                                    int bRequired, const char* szType) const
{
    SRecord record;
    if (!FindKey(szKey, nCode, record)) {
        ReportMissing(szType, szKey, bRequired);
        return nullptr;
    }
    // A longer value passes and its first nBytes are used; a shorter one would let the caller read
    // into the record that follows.
    if (record.nValueLength < nBytes) {
        REPORT_ERROR("Cannot read %i bytes (%i) !", static_cast<int>(nBytes), static_cast<int>(record.nValueLength));
        return nullptr;
    }
    return m_pData + record.nValueStart;
}

int c_PARSER_READ_BINARY::GetBool(const char* szKey, int32_t* pnValue, int bRequired)
{
    // The value takes 4 bytes in the file, and anything but 0 is stored as 1.
    const uint8_t* pValue = FindFixedValue(szKey, PARSER_CODE_BOOL, 4, bRequired, "BOOL");
    if (!pValue)
        return 0;
    *pnValue = LoadLE32(pValue) != 0 ? 1 : 0;
    return 1;
}

int c_PARSER_READ_BINARY::GetInt(const char* szKey, int32_t* pnValue, int bRequired)
{
    const uint8_t* pValue = FindFixedValue(szKey, PARSER_CODE_INT, 4, bRequired, "INT");
    if (!pValue)
        return 0;
    *pnValue = static_cast<int32_t>(LoadLE32(pValue));
    return 1;
}

int c_PARSER_READ_BINARY::GetFloat(const char* szKey, float* pfValue, int bRequired)
{
    const uint8_t* pValue = FindFixedValue(szKey, PARSER_CODE_FLOAT, 4, bRequired, "FLOAT");
    if (!pValue)
        return 0;
    LoadFloatsLE(pfValue, pValue, 1);
    return 1;
}

int c_PARSER_READ_BINARY::GetVector(const char* szKey, c_VECTOR* pValue, int bRequired)
{
    const uint8_t* pBytes = FindFixedValue(szKey, PARSER_CODE_VECTOR, 16, bRequired, "VECTOR");
    if (!pBytes)
        return 0;
    float arrFloats[4];
    LoadFloatsLE(arrFloats, pBytes, 4);
    *pValue = {arrFloats[0], arrFloats[1], arrFloats[2], arrFloats[3]};
    return 1;
}

int c_PARSER_READ_BINARY::GetMatrix(const char* szKey, c_MATRIX* pValue, int bRequired)
{
    const uint8_t* pBytes = FindFixedValue(szKey, PARSER_CODE_MATRIX, 64, bRequired, "MATRIX");
    if (!pBytes)
        return 0;
    for (int nRow = 0; nRow < 4; ++nRow) {
        float arrRow[4];
        // Rows lie one after another, 16 bytes each: row 2 starts at byte 32.
        LoadFloatsLE(arrRow, pBytes + 16 * nRow, 4);
        for (int nColumn = 0; nColumn < 4; ++nColumn)
            pValue->m[nRow][nColumn] = arrRow[nColumn];
    }
    return 1;
}

int c_PARSER_READ_BINARY::GetString(const char* szKey, char* szBuffer, int nLength, int bRequired)
{
    if (nLength <= 1) {
        REPORT_ERROR("Key: [%s] -- LenLimit [%i] in [%s] !", szKey ? szKey : "", nLength, GetFileName());
        // A length of 1 goes on after the report and can yield just an empty string; below 1 there
        // is no room even for the terminator.
        if (nLength < 1)
            return 0;
    }
    SRecord record;
    if (!FindKey(szKey, PARSER_CODE_STRING, record)) {
        ReportMissing("STRING", szKey, bRequired);
        return 0;
    }
    // Done after the lookup, so a missing key leaves the buffer as it was. The zeros also supply
    // the terminator, since the copy takes at most nLength - 1 bytes: with nLength 16, a 16-byte
    // value is reported and 15 bytes are kept.
    std::memset(szBuffer, 0, static_cast<size_t>(nLength));
    if (record.nValueLength >= uint64_t(nLength))
        REPORT_ERROR("String buffer is too small for this string ! [%i >= %i]",
                     static_cast<int>(std::min<uint64_t>(record.nValueLength, INT32_MAX)), nLength);
    const size_t nCopy = static_cast<size_t>(std::min<uint64_t>(record.nValueLength, uint64_t(nLength - 1)));
    std::memcpy(szBuffer, m_pData + record.nValueStart, nCopy);
    return 1;
}

// nCount must be above 0, which GetData and GetData3 check first: a negative count would turn into
// a huge unsigned one below. A short value is reported yet still gives 1: asking for 8 bytes of a
// 6-byte value copies 6. GetDataLength tells the real size beforehand.
int c_PARSER_READ_BINARY::ReadData(const char* szKey, void* pBuffer, int nCount, int bRequired)
{
    SRecord record;
    if (!FindKey(szKey, PARSER_CODE_DATA, record)) {
        ReportMissing("DATA", szKey, bRequired);
        return 0;
    }
    if (record.nValueLength < uint64_t(nCount))
        REPORT_ERROR("Lack of data ! [%i > %i]", nCount, static_cast<int>(record.nValueLength));
    // A short value fills only its own bytes: the rest of the buffer keeps what the caller put there,
    // never the bytes of the keys that follow.
    FastCopy(pBuffer, m_pData + record.nValueStart,
             static_cast<size_t>(std::min<uint64_t>(uint64_t(nCount), record.nValueLength)));
    return 1;
}

int c_PARSER_READ_BINARY::GetData(const char* szKey, void* pBuffer, int nCount, int bRequired)
{
    if (nCount <= 0) {
        ReportInside();
        return 0;
    }
    return ReadData(szKey, pBuffer, nCount, bRequired);
}

int c_PARSER_READ_BINARY::GetData2(const char* szKey, void* pBuffer, int nCount, int bRequired)
{
    return GetData(szKey, pBuffer, nCount, bRequired);
}

int c_PARSER_READ_BINARY::GetData3(const char* szKey, void* pBuffer, int nCount, int bRequired)
{
    if (nCount <= 0) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    return ReadData(szKey, pBuffer, nCount, bRequired);
}

int64_t c_PARSER_READ_BINARY::GetDataLength(const char* szKey)
{
    SRecord record;
    if (!FindKey(szKey, PARSER_CODE_DATA, record))
        return -1;
    return int64_t(record.nValueLength);
}

int c_PARSER_READ_BINARY::BeginSection(int32_t nId)
{
    // The slot written at the end has index PARSER_MAX_LEVELS - 2 at most. A refusal leaves
    // m_state alone, so a caller that gets 0 must not call EndSection, which would leave the
    // parent instead.
    if (m_state.nDepth > PARSER_MAX_LEVELS - 2 || m_state.nDepth < 0) {
        ReportInside();
        return 0;
    }
    SLevel level;
    if (m_state.nDepth == 0) {
        // The root record follows the magic and claims the rest of the file.
        constexpr uint64_t nRootHeader = 4 + 1 + PARSER_SECTION_HEADER_SIZE;
        if (m_nSize < nRootHeader || m_pData[4] != PARSER_MARKER_SECTION ||
            static_cast<int32_t>(LoadLE32(m_pData + 9)) != nId) {
            ReportInside();
            return 0;
        }
        // The size counts from offset 5, so at most m_nSize - 5 bytes can belong to it. In a
        // 100-byte file the root may claim 95; its content starts at 13 and is 95 - 8 = 87 bytes
        // long. A larger claim is reported and cut to 95, while one below 8 is refused because the
        // subtraction would wrap.
        const uint64_t nRootSize = LoadLE32(m_pData + 5);
        if (nRootSize < PARSER_SECTION_HEADER_SIZE || nRootSize > m_nSize - 5) {
            ReportInside();
            if (nRootSize < PARSER_SECTION_HEADER_SIZE)
                return 0;
        }
        level = {nRootHeader, std::min(nRootSize, m_nSize - 5) - PARSER_SECTION_HEADER_SIZE};
    } else if (!FindSection(nId, level)) {
        return 0;
    }
    m_state.arrLevels[m_state.nDepth++] = level;
    return 1;
}

int c_PARSER_READ_BINARY::EndSection()
{
    if (m_state.nDepth <= 0) {
        ReportInside();
        return 0;
    }
    // Just the depth changes; the slot keeps its values, which PushStateAndRewind relies on for
    // slot 0.
    --m_state.nDepth;
    return 1;
}

int c_PARSER_READ_BINARY::HasSection(int32_t nId)
{
    if (m_state.nDepth <= 0) {
        ReportInside();
        return 0;
    }
    SLevel level;
    return FindSection(nId, level) ? 1 : 0;
}

int c_PARSER_READ_BINARY::PushState()
{
    m_arrSavedStates.Add(m_state);
    return 1;
}

int c_PARSER_READ_BINARY::PushStateAndRewind()
{
    // The state is saved with or without a root, so a later PopState has its match. Without a
    // root, slot 0 was not filled; the depth then stays as it is and lookups report instead of
    // scanning that slot.
    PushState();
    // The root's level stays recorded in slot 0 from the moment the reader was made.
    if (m_bRootOk)
        m_state.nDepth = 1;
    return 1;
}

int c_PARSER_READ_BINARY::PopState()
{
    if (m_arrSavedStates.IsEmpty()) {
        ReportInside();
        return 0;
    }
    const int nLast = m_arrSavedStates.GetUpperBound();
    // Depth and levels come back together, which undoes each BeginSection and EndSection made
    // since the matching push.
    m_state = m_arrSavedStates[nLast];
    m_arrSavedStates.RemoveAt(nLast);
    return 1;
}

// The reader writes nothing: these only report.
int c_PARSER_READ_BINARY::PutBool(const char*, int32_t)
{
    return ReportUnserved();
}

int c_PARSER_READ_BINARY::PutInt(const char*, int32_t)
{
    return ReportUnserved();
}

int c_PARSER_READ_BINARY::PutFloat(const char*, float)
{
    return ReportUnserved();
}

int c_PARSER_READ_BINARY::PutString(const char*, const char*)
{
    return ReportUnserved();
}

int c_PARSER_READ_BINARY::PutVector(const char*, const c_VECTOR&)
{
    return ReportUnserved();
}

int c_PARSER_READ_BINARY::PutMatrix(const char*, const c_MATRIX&)
{
    return ReportUnserved();
}

int c_PARSER_READ_BINARY::PutData(const char*, const void*, int)
{
    return ReportUnserved();
}

int c_PARSER_READ_BINARY::Reserved(int32_t)
{
    return ReportUnserved();
}
