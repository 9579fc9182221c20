#pragma once
// c_PARSER: the interface of typed key files, a tree of sections (signed 32-bit ids, the root -1) holding
// named keys of seven value types. Loaders read through it without knowing whether the file is binary or
// text; most name their keys by token number through the helpers below and the fixed token table.
#include "enginecore/Parser/ParserTokens.h"

#include <cstdint>
#include <string>

struct c_VECTOR;
struct c_MATRIX;
class c_MX_FILE;

// Longest file name a parser keeps; a longer one is cut.
constexpr int PARSER_MAX_FILE_NAME = 511;

class c_PARSER {
public:
    explicit c_PARSER(const char* szFileName);
    virtual ~c_PARSER() = default;
    c_PARSER(const c_PARSER&) = delete;
    c_PARSER& operator=(const c_PARSER&) = delete;

    // Readers. Each returns 1 when the key was found in the current section and read, else 0 with the
    // destination unchanged; a missing key is reported only when bRequired is non-zero.
    virtual int GetBool(const char* szKey, int32_t* pnValue, int bRequired) = 0;
    virtual int GetInt(const char* szKey, int32_t* pnValue, int bRequired) = 0;
    virtual int GetFloat(const char* szKey, float* pfValue, int bRequired) = 0;
    // Always terminates: at most nLength - 1 characters are stored.
    virtual int GetString(const char* szKey, char* szBuffer, int nLength, int bRequired) = 0;
    virtual int GetVector(const char* szKey, c_VECTOR* pValue, int bRequired) = 0;
    virtual int GetMatrix(const char* szKey, c_MATRIX* pValue, int bRequired) = 0;
    // Raw bytes of a size the caller knows.
    virtual int GetData(const char* szKey, void* pBuffer, int nCount, int bRequired) = 0;
    // Same as GetData where supported; the base reports "Not supported !".
    virtual int GetData2(const char* szKey, void* pBuffer, int nCount, int bRequired);
    virtual int GetData3(const char* szKey, void* pBuffer, int nCount, int bRequired);
    // Bytes held by a DATA key of the current section, so a loader can refuse a count that its data
    // cannot hold; -1 when the key is missing or the parser cannot tell.
    virtual int64_t GetDataLength(const char* szKey);

    // Writers. 1 when the key was written, else 0.
    virtual int PutBool(const char* szKey, int32_t nValue) = 0;
    virtual int PutInt(const char* szKey, int32_t nValue) = 0;
    virtual int PutFloat(const char* szKey, float fValue) = 0;
    virtual int PutString(const char* szKey, const char* szValue) = 0;
    virtual int PutVector(const char* szKey, const c_VECTOR& value) = 0;
    virtual int PutMatrix(const char* szKey, const c_MATRIX& value) = 0;
    // nCount must be above 0.
    virtual int PutData(const char* szKey, const void* pData, int nCount) = 0;

    // Makes the child section nId current; 1 when entered, 0 when there is none.
    virtual int BeginSection(int32_t nId) = 0;
    // Returns to the parent section.
    virtual int EndSection() = 0;
    // 1 when the current section has a child section nId; nothing is entered.
    virtual int HasSection(int32_t nId) = 0;
    // Kept for the interface's shape; every parser reports it.
    virtual int Reserved(int32_t nArgument) = 0;

    // Saved read positions; the base reports "Unsupported !".
    // Saves the section state, then makes the root current.
    virtual int PushStateAndRewind();
    // Saves the section state.
    virtual int PushState();
    // Restores the last saved state.
    virtual int PopState();

    const char* GetFileName() const { return m_szFileName; }

    // Row of token nId; null (after a report) when the table has no such row.
    static const SParserToken* FindToken(int32_t nId);

    // Token helpers: look the token up, check its type (a mismatch is reported, the call still made with
    // the token's name), and call the operation with the token's key name.
    static int GetBoolOrIntByToken(c_PARSER* pParser, int32_t nToken, int32_t* pnValue, int bRequired);
    // nDefault is both the required flag and the value stored when the key is missing.
    static int GetIntByToken(c_PARSER* pParser, int32_t nToken, int32_t* pnValue, int32_t nDefault);
    static int GetFloatByToken(c_PARSER* pParser, int32_t nToken, float* pfValue, int bRequired);
    static int GetVectorByToken(c_PARSER* pParser, int32_t nToken, c_VECTOR* pValue, int bRequired);
    static int GetMatrixByToken(c_PARSER* pParser, int32_t nToken, c_MATRIX* pValue, int bRequired);
    // szBuffer must hold PARSER_TOKEN_STRING_LENGTH characters.
    static int GetStringByToken(c_PARSER* pParser, int32_t nToken, char* szBuffer, int bRequired);
    static int GetCSStringByToken(c_PARSER* pParser, int32_t nToken, std::string& strValue, int bRequired);
    static int GetDataByToken(c_PARSER* pParser, int32_t nToken, void* pBuffer, int nCount, int bRequired);
    static int GetDataByToken2(c_PARSER* pParser, int32_t nToken, void* pBuffer, int nCount, int bRequired);
    static int GetDataByToken3(c_PARSER* pParser, int32_t nToken, void* pBuffer, int nCount, int bRequired);
    static int PutBoolOrIntByToken(c_PARSER* pParser, int32_t nToken, int32_t nValue);
    static int PutIntByToken(c_PARSER* pParser, int32_t nToken, int32_t nValue);
    static int PutFloatByToken(c_PARSER* pParser, int32_t nToken, float fValue);
    static int PutVectorByToken(c_PARSER* pParser, int32_t nToken, const c_VECTOR& value);
    static int PutStringByToken(c_PARSER* pParser, int32_t nToken, const char* szValue);
    static int PutDataByToken(c_PARSER* pParser, int32_t nToken, const void* pData, int nCount);

    // A STRING key of up to 511 characters into strValue; a missing key leaves it empty.
    static int GetCSString(c_PARSER* pParser, const char* szKey, std::string& strValue, int bRequired);

protected:
    // The answer of an operation a parser does not serve: a report without a message, result 0.
    static int ReportUnserved();

private:
    char m_szFileName[PARSER_MAX_FILE_NAME + 1];
};

// Factories; the caller deletes the parser. A binary reader given pStream reads from it and leaves it
// open; without one it opens szFileName through the resource readers.
c_PARSER* CreateBinaryReadParser(const char* szFileName, c_MX_FILE* pStream);
// Creates (truncates) the host file szFileName.
c_PARSER* CreateBinaryWriteParser(const char* szFileName);

// The key's integer, 0 where it is missing.
inline int32_t ReadInt(c_PARSER& parser, const char* szKey, int bRequired)
{
    int32_t nValue = 0;
    parser.GetInt(szKey, &nValue, bRequired);
    return nValue;
}

// The key's text of any length, empty where it is missing.
inline std::string ReadString(c_PARSER& parser, const char* szKey)
{
    std::string strValue;
    c_PARSER::GetCSString(&parser, szKey, strValue, 0);
    return strValue;
}
c_PARSER* CreateTextReadParser(const char* szFileName);
