#pragma once
// c_PARSER_READ_TEXT: reads a hand-written text key file straight from its characters. Sections are
// brace blocks identified by their "__TokenID__" key; a key is one line: "name" "TYPE" <"value">.
// Nothing is cached: every lookup rescans the current section and every section entry recounts braces.
#include "enginecore/Parser/Parser.h"
#include "enginecore/Parser/ParserImage.h"

#include <cstddef>
#include <cstdint>

class c_PARSER_READ_TEXT : public c_PARSER {
public:
    // Opens szFileName through the resource readers and enters the root (the outermost block with
    // "__TokenID__" -1). A missing file is reported; every later call then fails.
    explicit c_PARSER_READ_TEXT(const char* szFileName);
    // Reads from a block of the caller's that must outlive the parser.
    c_PARSER_READ_TEXT(const char* szFileName, const uint8_t* pData, size_t nSize);
    ~c_PARSER_READ_TEXT() override = default;

    // True when the root section was entered.
    bool IsOpen() const { return m_bRootOk; }

    // A key of another type than the Get's own fails the Get (the first line with the name wins).
    int GetBool(const char* szKey, int32_t* pnValue, int bRequired) override;
    // "0x..." is hexadecimal; otherwise a leading 0 means octal and "0X" hexadecimal.
    int GetInt(const char* szKey, int32_t* pnValue, int bRequired) override;
    // Point or comma as decimal separator; magnitudes below 0.0001 read as 0.
    int GetFloat(const char* szKey, float* pfValue, int bRequired) override;
    int GetString(const char* szKey, char* szBuffer, int nLength, int bRequired) override;
    int GetVector(const char* szKey, c_VECTOR* pValue, int bRequired) override;
    // Four "MATRIX" lines named M_ROW0 .. M_ROW3; the destination changes only when all four read.
    int GetMatrix(const char* szKey, c_MATRIX* pValue, int bRequired) override;
    // Text files hold no raw data: these only report.
    int GetData(const char* szKey, void* pBuffer, int nCount, int bRequired) override;

    int PutBool(const char* szKey, int32_t nValue) override;
    int PutInt(const char* szKey, int32_t nValue) override;
    int PutFloat(const char* szKey, float fValue) override;
    int PutString(const char* szKey, const char* szValue) override;
    int PutVector(const char* szKey, const c_VECTOR& value) override;
    int PutMatrix(const char* szKey, const c_MATRIX& value) override;
    int PutData(const char* szKey, const void* pData, int nCount) override;

    int BeginSection(int32_t nId) override;
    int EndSection() override;
    int HasSection(int32_t nId) override;
    int Reserved(int32_t nArgument) override;

    // Section levels the reader can hold, the root included.
    static constexpr int PARSER_MAX_LEVELS = 128;
    // Longest key name, type word or number text.
    static constexpr size_t MAX_TOKEN_TEXT = 511;

private:
    // A brace block: nStart just after its opening brace, nEnd at its closing brace.
    struct SBlock {
        size_t nStart;
        size_t nEnd;
    };
    // A key line found and its header read: where the value's characters begin and the line ends.
    struct SKeyValue {
        size_t nValue;
        size_t nLineEnd;
        char szType[MAX_TOKEN_TEXT + 1];
    };

    // Next wanted brace ('{' or '}') in [nPos, nLimit), passing over comments and escaped characters;
    // npos when there is none.
    size_t FindBrace(size_t nPos, uint8_t chBrace, size_t nLimit) const;
    // First block opening in [nFrom, nLimit) with its matching closing brace before nLimit.
    bool FindBlock(size_t nFrom, size_t nLimit, SBlock& block) const;
    // End of the line that starts at nPos: a line end, a comment or a slash before a line end.
    size_t LineEnd(size_t nPos) const;
    // Position of the next line end (or the end of the data) from nPos.
    size_t NextLineEnd(size_t nPos) const;
    // The key's line among the key lines of [nStart, nEnd) that lie outside nested blocks.
    bool FindKeyLine(const char* szKey, size_t nStart, size_t nEnd, size_t& nLine) const;
    // Key line of that name in the range, its header read; false (reported when broken) otherwise.
    bool FindKey(const char* szKey, const SBlock& range, SKeyValue& key) const;
    // As FindKey, also requiring the type word; a missing required key is reported as szType.
    bool FindTypedKey(const char* szKey, const char* szType, const SBlock& range, int bRequired,
                      SKeyValue& key) const;
    // The value's characters up to its closing quote into szText (terminated); false when broken or
    // longer than nCapacity - 1.
    bool ReadValueText(const SKeyValue& key, char* szText, size_t nCapacity) const;
    // Four numbers separated by blanks; each one that does not convert is reported and left as it was.
    void ConvertVector(const char* szText, float* pValues) const;
    // Child block of the range whose "__TokenID__" is nId.
    bool FindChildSection(int32_t nId, const SBlock& range, SBlock& found) const;
    const SBlock& CurrentSection() const { return m_arrSections[m_nDepth - 1]; }
    void Start();

    CParserImage m_image;
    const uint8_t* m_pData = nullptr;
    size_t m_nSize = 0;
    bool m_bRootOk = false;
    SBlock m_arrSections[PARSER_MAX_LEVELS] = {};
    int m_nDepth = 0;
};

// A text reader over a block of the caller's that must outlive the parser.
c_PARSER* CreateTextReadParserFromMemory(const char* szFileName, const uint8_t* pData, size_t nSize);
