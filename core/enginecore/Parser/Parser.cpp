/*
 * Turns token numbers into key names and forwards typed reads and writes to a parser, next to the
 * fallback answers for operations a parser class does not override. A token helper gets its table
 * row through FindToken, checks the row's type against the operation, then calls the virtual
 * function on pParser with the row's szName. The helpers are static and keep no state, so they act
 * on whichever section pParser has current. Their result 0 can mean an unknown token as well as a
 * failed operation.
 */
#include "enginecore/Parser/Parser.h"

#include "enginecore/Misc/ErrorReport.h"

#include <cstdio>
#include <cstring>

c_PARSER::c_PARSER(const char* szFileName)
{
    // snprintf cuts and terminates within the array, and a null name is stored as empty text, so
    // GetFileName can go straight into a "%s" report.
    std::snprintf(m_szFileName, sizeof(m_szFileName), "%s", szFileName ? szFileName : "");
}

int c_PARSER::ReportUnserved()
{
    REPORT_ERROR(nullptr);
    return 0;
}

int c_PARSER::GetData2(const char*, void*, int, int)
{
    REPORT_ERROR("Not supported !");
    return 0;
}

int c_PARSER::GetData3(const char*, void*, int, int)
{
    REPORT_ERROR("Not supported !");
    return 0;
}

int64_t c_PARSER::GetDataLength(const char*)
{
    // -1 rather than 0, because 0 is a valid length: that of a DATA key with no bytes.
    return -1;
}

int c_PARSER::PushStateAndRewind()
{
    REPORT_ERROR("Unsupported !");
    return 0;
}

int c_PARSER::PushState()
{
    REPORT_ERROR("Unsupported !");
    return 0;
}

int c_PARSER::PopState()
{
    REPORT_ERROR("Unsupported !");
    return 0;
}

const SParserToken* c_PARSER::FindToken(int32_t nId)
{
    // The scan stops at the row whose nId is PARSER_TOKEN_COUNT, so that row must stay last;
    // asking for PARSER_TOKEN_COUNT itself also ends in the report and null. If two rows share an
    // id, the first is returned.
    for (const SParserToken* pRow = g_arrParserTokens; pRow->nId != PARSER_TOKEN_COUNT; ++pRow)
        if (pRow->nId == nId)
            return pRow;
    REPORT_ERROR("Token not found (%i) !", nId);
    return nullptr;
}

namespace {

// The row of nToken, with a report when its type is not nExpected; null only for an unknown token.
const SParserToken* TokenOfType(int32_t nToken, int32_t nExpected)
{
    const SParserToken* pRow = c_PARSER::FindToken(nToken);
    // The row is returned even on a mismatch, so callers test for null alone and go on with its
    // name.
    if (pRow && pRow->nType != nExpected)
        REPORT_ERROR("[%s][%i]", pRow->szName, pRow->nType);
    return pRow;
}

// The row of nToken when it is a BOOL or INT key; reported and null otherwise.
const SParserToken* BoolOrIntToken(int32_t nToken)
{
    const SParserToken* pRow = c_PARSER::FindToken(nToken);
    // Stricter than TokenOfType: the callers pick the BOOL or INT call from nType and have no
    // branch for another type.
    if (pRow && pRow->nType != PARSER_TYPE_BOOL && pRow->nType != PARSER_TYPE_INT) {
        REPORT_ERROR("[%s][%i]", pRow->szName, pRow->nType);
        return nullptr;
    }
    return pRow;
}

} // namespace

int c_PARSER::GetBoolOrIntByToken(c_PARSER* pParser, int32_t nToken, int32_t* pnValue, int bRequired)
{
    const SParserToken* pRow = BoolOrIntToken(nToken);
    if (!pRow)
        return 0;
    if (pRow->nType == PARSER_TYPE_BOOL)
        return pParser->GetBool(pRow->szName, pnValue, bRequired);
    return pParser->GetInt(pRow->szName, pnValue, bRequired);
}

int c_PARSER::GetIntByToken(c_PARSER* pParser, int32_t nToken, int32_t* pnValue, int32_t nDefault)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_INT);
    if (!pRow)
        return 0;
    // GetInt leaves its destination alone when it fails, so the preset default survives and is
    // stored. Example: with nDefault 5 a missing key stores 5 and is reported, because 5 also
    // serves as bRequired; with nDefault 0 it stores 0 silently. For an unknown token the return
    // above leaves *pnValue untouched.
    int32_t nValue = nDefault;
    const int nResult = pParser->GetInt(pRow->szName, &nValue, nValue);
    *pnValue = nValue;
    return nResult;
}

int c_PARSER::GetFloatByToken(c_PARSER* pParser, int32_t nToken, float* pfValue, int bRequired)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_FLOAT);
    return pRow ? pParser->GetFloat(pRow->szName, pfValue, bRequired) : 0;
}

int c_PARSER::GetVectorByToken(c_PARSER* pParser, int32_t nToken, c_VECTOR* pValue, int bRequired)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_VECTOR);
    return pRow ? pParser->GetVector(pRow->szName, pValue, bRequired) : 0;
}

int c_PARSER::GetMatrixByToken(c_PARSER* pParser, int32_t nToken, c_MATRIX* pValue, int bRequired)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_MATRIX);
    return pRow ? pParser->GetMatrix(pRow->szName, pValue, bRequired) : 0;
}

int c_PARSER::GetStringByToken(c_PARSER* pParser, int32_t nToken, char* szBuffer, int bRequired)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_STRING);
    return pRow ? pParser->GetString(pRow->szName, szBuffer, PARSER_TOKEN_STRING_LENGTH, bRequired) : 0;
}

int c_PARSER::GetCSStringByToken(c_PARSER* pParser, int32_t nToken, std::string& strValue, int bRequired)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_STRING);
    // An unknown token returns before GetCSString runs, so strValue keeps its old text.
    return pRow ? GetCSString(pParser, pRow->szName, strValue, bRequired) : 0;
}

int c_PARSER::GetDataByToken(c_PARSER* pParser, int32_t nToken, void* pBuffer, int nCount, int bRequired)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_DATA);
    return pRow ? pParser->GetData(pRow->szName, pBuffer, nCount, bRequired) : 0;
}

int c_PARSER::GetDataByToken2(c_PARSER* pParser, int32_t nToken, void* pBuffer, int nCount, int bRequired)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_DATA);
    return pRow ? pParser->GetData2(pRow->szName, pBuffer, nCount, bRequired) : 0;
}

int c_PARSER::GetDataByToken3(c_PARSER* pParser, int32_t nToken, void* pBuffer, int nCount, int bRequired)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_DATA);
    return pRow ? pParser->GetData3(pRow->szName, pBuffer, nCount, bRequired) : 0;
}

int c_PARSER::PutBoolOrIntByToken(c_PARSER* pParser, int32_t nToken, int32_t nValue)
{
    const SParserToken* pRow = BoolOrIntToken(nToken);
    if (!pRow)
        return 0;
    if (pRow->nType == PARSER_TYPE_BOOL)
        return pParser->PutBool(pRow->szName, nValue);
    // The token's type, not the value, picks the call: a 7 for a BOOL token goes to PutBool as 7.
    return pParser->PutInt(pRow->szName, nValue);
}

int c_PARSER::PutIntByToken(c_PARSER* pParser, int32_t nToken, int32_t nValue)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_INT);
    return pRow ? pParser->PutInt(pRow->szName, nValue) : 0;
}

int c_PARSER::PutFloatByToken(c_PARSER* pParser, int32_t nToken, float fValue)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_FLOAT);
    return pRow ? pParser->PutFloat(pRow->szName, fValue) : 0;
}

int c_PARSER::PutVectorByToken(c_PARSER* pParser, int32_t nToken, const c_VECTOR& value)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_VECTOR);
    return pRow ? pParser->PutVector(pRow->szName, value) : 0;
}

int c_PARSER::PutStringByToken(c_PARSER* pParser, int32_t nToken, const char* szValue)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_STRING);
    return pRow ? pParser->PutString(pRow->szName, szValue) : 0;
}

int c_PARSER::PutDataByToken(c_PARSER* pParser, int32_t nToken, const void* pData, int nCount)
{
    const SParserToken* pRow = TokenOfType(nToken, PARSER_TYPE_DATA);
    return pRow ? pParser->PutData(pRow->szName, pData, nCount) : 0;
}

int c_PARSER::GetCSString(c_PARSER* pParser, const char* szKey, std::string& strValue, int bRequired)
{
    // Starts zeroed, so when GetString fails and writes nothing, the assignment below still
    // replaces the old text of strValue. That assignment stops at the first zero byte, so text
    // after an embedded zero is dropped.
    char szBuffer[PARSER_TOKEN_STRING_LENGTH] = {};
    const int nResult = pParser->GetString(szKey, szBuffer, PARSER_TOKEN_STRING_LENGTH - 1, bRequired);
    strValue = szBuffer;
    return nResult;
}
