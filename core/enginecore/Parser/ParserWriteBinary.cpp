/*
 * Emits a key file as a run of tagged records. The constructor writes the magic and opens the
 * root, callers then mix Put calls with BeginSection and EndSection, and the destructor closes the
 * root and the file. The Put methods pass their value as bytes to PutKey, which writes the whole
 * record. Open sections sit on a stack, m_arrSections with m_nDepth, so that CloseSection can find
 * the size field again. Without an open file, Put and section calls write nothing and return 0.
 */
#include "enginecore/Parser/ParserWriteBinary.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Math3D.h"
#include "enginecore/Parser/ParserBinaryFormat.h"

#include <cstring>

// The object comes back even when the file could not be opened, so a non-null result does not mean
// success. Deleting it completes the file.
c_PARSER* CreateBinaryWriteParser(const char* szFileName)
{
    return new c_PARSER_WRITE_BINARY(szFileName);
}

c_PARSER_WRITE_BINARY::c_PARSER_WRITE_BINARY(const char* szFileName) : c_PARSER(szFileName)
{
    m_pFile = szFileName ? std::fopen(szFileName, "wb") : nullptr;
    if (!m_pFile) {
        REPORT_ERROR("Cannot open [%s] for parsing !", GetFileName());
        return;
    }
    uint8_t arrMagic[4];
    StoreLE32(arrMagic, PARSER_BINARY_MAGIC);
    WriteBytes(arrMagic, sizeof(arrMagic));
    BeginSection(PARSER_ROOT_SECTION);
}

c_PARSER_WRITE_BINARY::~c_PARSER_WRITE_BINARY()
{
    if (!m_pFile)
        return;
    // Pending refusals are dropped so that this EndSection closes a real section instead of being
    // absorbed.
    m_nRefusedSections = 0;
    EndSection();
    // Sections left open would keep the size placeholder and make the file unreadable past them.
    if (m_nDepth > 0) {
        REPORT_ERROR(nullptr);
        while (m_nDepth > 0)
            CloseSection();
    }
    std::fclose(m_pFile);
}

bool c_PARSER_WRITE_BINARY::WriteBytes(const void* pData, size_t nCount)
{
    if (nCount == 0)
        return true;
    if (std::fwrite(pData, 1, nCount, m_pFile) != nCount) {
        REPORT_ERROR(nullptr);
        return false;
    }
    return true;
}

// Layout: marker (1 byte), size (4), value code (1), name length (4), name without terminator,
// value. The size counts from its own field on and leaves out the marker: key "abc" with an int
// gives 9 + 3 + 4 = 16, in a record of 17 bytes.
int c_PARSER_WRITE_BINARY::PutKey(const char* szKey, uint8_t nCode, const void* pValue, uint32_t nValueSize)
{
    if (!m_pFile)
        return 0;
    if (!szKey) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    const size_t nNameLength = std::strlen(szKey);
    // Summed in 64 bits, because the name and value lengths together can exceed the 32-bit size
    // field.
    const uint64_t nSize = PARSER_KEY_HEADER_SIZE + uint64_t(nNameLength) + nValueSize;
    if (nSize > UINT32_MAX) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    uint8_t arrHeader[1 + PARSER_KEY_HEADER_SIZE];
    arrHeader[0] = PARSER_MARKER_KEY;
    StoreLE32(arrHeader + 1, static_cast<uint32_t>(nSize));
    arrHeader[5] = nCode;
    StoreLE32(arrHeader + 6, static_cast<uint32_t>(nNameLength));
    const bool bWritten = WriteBytes(arrHeader, sizeof(arrHeader)) && WriteBytes(szKey, nNameLength) &&
                          WriteBytes(pValue, nValueSize);
    return bWritten ? 1 : 0;
}

int c_PARSER_WRITE_BINARY::PutBool(const char* szKey, int32_t nValue)
{
    uint8_t arrValue[4];
    StoreLE32(arrValue, nValue != 0 ? 1 : 0);
    return PutKey(szKey, PARSER_CODE_BOOL, arrValue, sizeof(arrValue));
}

int c_PARSER_WRITE_BINARY::PutInt(const char* szKey, int32_t nValue)
{
    uint8_t arrValue[4];
    StoreLE32(arrValue, static_cast<uint32_t>(nValue));
    return PutKey(szKey, PARSER_CODE_INT, arrValue, sizeof(arrValue));
}

int c_PARSER_WRITE_BINARY::PutFloat(const char* szKey, float fValue)
{
    uint8_t arrValue[4];
    StoreFloatsLE(arrValue, &fValue, 1);
    return PutKey(szKey, PARSER_CODE_FLOAT, arrValue, sizeof(arrValue));
}

int c_PARSER_WRITE_BINARY::PutString(const char* szKey, const char* szValue)
{
    // A null value is stored like an empty string: its size is 0, and WriteBytes then returns
    // before using the pointer. No terminator is written, so the value's length follows from the
    // record size.
    const size_t nLength = szValue ? std::strlen(szValue) : 0;
    if (nLength > UINT32_MAX) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    return PutKey(szKey, PARSER_CODE_STRING, szValue, static_cast<uint32_t>(nLength));
}

int c_PARSER_WRITE_BINARY::PutVector(const char* szKey, const c_VECTOR& value)
{
    const float arrFloats[4] = {value.x, value.y, value.z, value.w};
    uint8_t arrValue[16];
    StoreFloatsLE(arrValue, arrFloats, 4);
    return PutKey(szKey, PARSER_CODE_VECTOR, arrValue, sizeof(arrValue));
}

int c_PARSER_WRITE_BINARY::PutMatrix(const char* szKey, const c_MATRIX& value)
{
    uint8_t arrValue[64];
    for (int nRow = 0; nRow < 4; ++nRow) {
        const float arrRow[4] = {value.m[nRow][0], value.m[nRow][1], value.m[nRow][2], value.m[nRow][3]};
        StoreFloatsLE(arrValue + 16 * nRow, arrRow, 4);
    }
    return PutKey(szKey, PARSER_CODE_MATRIX, arrValue, sizeof(arrValue));
}

int c_PARSER_WRITE_BINARY::PutData(const char* szKey, const void* pData, int nCount)
{
    if (nCount <= 0 || !pData) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    return PutKey(szKey, PARSER_CODE_DATA, pData, static_cast<uint32_t>(nCount));
}

int c_PARSER_WRITE_BINARY::BeginSection(int32_t nId)
{
    if (!m_pFile)
        return 0;
    if (m_nDepth >= PARSER_MAX_OPEN_SECTIONS) {
        REPORT_ERROR(nullptr);
        // Counted because the caller still ends this section. Refused sections are the innermost
        // ones, so the next EndSection calls belong to them.
        ++m_nRefusedSections;
        return 0;
    }
    const uint8_t nMarker = PARSER_MARKER_SECTION;
    if (!WriteBytes(&nMarker, 1))
        return 0;
    // Taken after the marker, so the position is that of the size field CloseSection rewrites.
    m_arrSections[m_nDepth] = {nId, static_cast<int64_t>(std::ftell(m_pFile))};
    ++m_nDepth;
    uint8_t arrHeader[PARSER_SECTION_HEADER_SIZE];
    StoreLE32(arrHeader, 0xFFFFFFFFu);
    StoreLE32(arrHeader + 4, static_cast<uint32_t>(nId));
    WriteBytes(arrHeader, sizeof(arrHeader));
    return 1;
}

int c_PARSER_WRITE_BINARY::EndSection()
{
    if (!m_pFile)
        return 0;
    if (m_nRefusedSections > 0) {
        --m_nRefusedSections;
        return 1;
    }
    if (m_nDepth <= 0) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    CloseSection();
    return 1;
}

void c_PARSER_WRITE_BINARY::CloseSection()
{
    // The depth drops before any step can fail, so the destructor's loop ends even when seeking or
    // writing does not work.
    const SOpenSection& section = m_arrSections[--m_nDepth];
    const int64_t nEnd = std::ftell(m_pFile);
    // Counts from the size field, without the marker: an empty section has 8, one holding a single
    // 17-byte key record has 25.
    const int64_t nSize = nEnd - section.nSizeFieldPos;
    if (nEnd < 0 || nSize > int64_t(UINT32_MAX)) {
        REPORT_ERROR(nullptr);
        return;
    }
    uint8_t arrHeader[PARSER_SECTION_HEADER_SIZE];
    StoreLE32(arrHeader, static_cast<uint32_t>(nSize));
    StoreLE32(arrHeader + 4, static_cast<uint32_t>(section.nId));
    if (std::fseek(m_pFile, static_cast<long>(section.nSizeFieldPos), SEEK_SET) != 0) {
        REPORT_ERROR(nullptr);
        return;
    }
    WriteBytes(arrHeader, sizeof(arrHeader));
    // Back to the end, or the next record would overwrite the contents of the section just closed.
    std::fseek(m_pFile, static_cast<long>(nEnd), SEEK_SET);
}

// The writer reads nothing: these only report.
int c_PARSER_WRITE_BINARY::GetBool(const char*, int32_t*, int)
{
    // The caller's output is left as it was, here and in the other Get methods.
    return ReportUnserved();
}

int c_PARSER_WRITE_BINARY::GetInt(const char*, int32_t*, int)
{
    return ReportUnserved();
}

int c_PARSER_WRITE_BINARY::GetFloat(const char*, float*, int)
{
    return ReportUnserved();
}

int c_PARSER_WRITE_BINARY::GetString(const char*, char*, int, int)
{
    return ReportUnserved();
}

int c_PARSER_WRITE_BINARY::GetVector(const char*, c_VECTOR*, int)
{
    return ReportUnserved();
}

int c_PARSER_WRITE_BINARY::GetMatrix(const char*, c_MATRIX*, int)
{
    return ReportUnserved();
}

int c_PARSER_WRITE_BINARY::GetData(const char*, void*, int, int)
{
    return ReportUnserved();
}

int c_PARSER_WRITE_BINARY::HasSection(int32_t)
{
    return ReportUnserved();
}

int c_PARSER_WRITE_BINARY::Reserved(int32_t)
{
    return ReportUnserved();
}
