#pragma once
// c_PARSER_READ_BINARY: reads a binary key file from its image in memory. Nothing is indexed: every
// lookup scans the current section's records from its start, skipping nested sections whole. Every size
// read from the file is checked against the bytes of its enclosing section before it is used.
#include "enginecore/Parser/Parser.h"
#include "enginecore/Parser/ParserImage.h"
#include "enginecore/StdLib/Array.h"

#include <cstddef>
#include <cstdint>

class c_PARSER_READ_BINARY : public c_PARSER {
public:
    // Reads from pStream (left open) or, without one, from szFileName opened through the resource
    // readers. A file that cannot be opened is reported; every later call then fails.
    c_PARSER_READ_BINARY(const char* szFileName, c_MX_FILE* pStream);
    // Reads from a block of the caller's that must outlive the parser.
    c_PARSER_READ_BINARY(const char* szFileName, const uint8_t* pData, size_t nSize);
    ~c_PARSER_READ_BINARY() override = default;

    // True when the root section was entered.
    bool IsOpen() const { return m_bRootOk; }

    int GetBool(const char* szKey, int32_t* pnValue, int bRequired) override;
    int GetInt(const char* szKey, int32_t* pnValue, int bRequired) override;
    int GetFloat(const char* szKey, float* pfValue, int bRequired) override;
    int GetString(const char* szKey, char* szBuffer, int nLength, int bRequired) override;
    int GetVector(const char* szKey, c_VECTOR* pValue, int bRequired) override;
    int GetMatrix(const char* szKey, c_MATRIX* pValue, int bRequired) override;
    // Copies nCount bytes from the value's start (a shorter value is reported; the copy then runs on
    // into the file's following bytes, never past its end).
    int GetData(const char* szKey, void* pBuffer, int nCount, int bRequired) override;
    int GetData2(const char* szKey, void* pBuffer, int nCount, int bRequired) override;
    int GetData3(const char* szKey, void* pBuffer, int nCount, int bRequired) override;
    int64_t GetDataLength(const char* szKey) override;

    int PutBool(const char* szKey, int32_t nValue) override;
    int PutInt(const char* szKey, int32_t nValue) override;
    int PutFloat(const char* szKey, float fValue) override;
    int PutString(const char* szKey, const char* szValue) override;
    int PutVector(const char* szKey, const c_VECTOR& value) override;
    int PutMatrix(const char* szKey, const c_MATRIX& value) override;
    int PutData(const char* szKey, const void* pData, int nCount) override;

    // The first child section with the id wins; an absent one leaves the current section as it was.
    int BeginSection(int32_t nId) override;
    int EndSection() override;
    int HasSection(int32_t nId) override;
    int Reserved(int32_t nArgument) override;

    int PushStateAndRewind() override;
    int PushState() override;
    int PopState() override;

    // Section levels the reader can hold, the root included.
    static constexpr int PARSER_MAX_LEVELS = 128;

private:
    // Content of one open section: offset in the image and length.
    struct SLevel {
        uint64_t nStart;
        uint64_t nLength;
    };
    struct SState {
        int nDepth;
        SLevel arrLevels[PARSER_MAX_LEVELS];
    };
    // One record found by a scan.
    struct SRecord {
        uint8_t nMarker;
        uint8_t nCode;          // key: type code
        int32_t nId;            // section: id
        uint64_t nNameStart;    // key: name offset
        uint32_t nNameLength;   // key
        uint64_t nValueStart;   // key: value offset; section: content offset
        uint64_t nValueLength;  // key: value bytes; section: content bytes
    };
    enum class EScan { RECORD, END, CORRUPT };

    // Magic check and root entry.
    void Start();
    // Next record of the range [nPos, nEnd): records are never allowed past nEnd. Bad marker bytes are
    // passed over (the first one of a scan reported through *pbBadReported).
    EScan NextRecord(uint64_t& nPos, uint64_t nEnd, SRecord& record, bool* pbBadReported) const;
    // Key record of the current section with that name and code; false when missing or unreadable.
    bool FindKey(const char* szKey, uint8_t nCode, SRecord& record) const;
    // Child section of the current section with that id.
    bool FindSection(int32_t nId, SLevel& level) const;
    // Value of a key of a fixed size, reporting a missing required key (szType names the type) or a
    // value shorter than nBytes; null then.
    const uint8_t* FindFixedValue(const char* szKey, uint8_t nCode, uint32_t nBytes, int bRequired,
                                  const char* szType) const;
    void ReportMissing(const char* szType, const char* szKey, int bRequired) const;
    int ReadData(const char* szKey, void* pBuffer, int nCount, int bRequired);
    void ReportInside() const;

    CParserImage m_image;
    // The image's bytes, cached for the scans.
    const uint8_t* m_pData = nullptr;
    uint64_t m_nSize = 0;
    bool m_bRootOk = false;
    SState m_state = {};
    CSArray<SState> m_arrSavedStates;
};

// A binary reader over a block of the caller's that must outlive the parser.
c_PARSER* CreateBinaryReadParserFromMemory(const char* szFileName, const uint8_t* pData, size_t nSize);
