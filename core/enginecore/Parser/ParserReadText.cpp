/*
 * Answers typed lookups straight from the characters of a brace-structured text image. Both
 * constructors end in Start, which caches the image's bytes and enters the root; BeginSection and
 * EndSection then push and pop brace blocks on m_arrSections, whose top bounds the next lookup. A
 * Get passes through FindTypedKey to FindKey, which finds the line outside nested blocks and reads
 * its header, and then takes the value's characters through CLineReader and converts them.
 * CurrentSection indexes m_nDepth - 1, so a depth above zero has to be checked before it is
 * called.
 */
#include "enginecore/Parser/ParserReadText.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Math3D.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The largest size_t, returned by FindBrace for "no brace". It compares greater than any real
// position, but the callers test for it by name.
constexpr size_t NPOS = static_cast<size_t>(-1);
constexpr const char* TOKEN_ID_KEY = "__TokenID__";
// A FLOAT conversion looks at this many characters at most.
constexpr size_t FLOAT_TEXT_LIMIT = 256;
// Smaller magnitudes read as 0.
constexpr float FLOAT_ZERO_BELOW = 0.0001f;
// Working buffer of a value text (a vector row holds four numbers).
constexpr size_t NUMBER_TEXT_SIZE = c_PARSER_READ_TEXT::MAX_TOKEN_TEXT + 1;
constexpr size_t ROW_TEXT_SIZE = 4 * NUMBER_TEXT_SIZE + 64;

bool IsBlank(int c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(int c)
{
    return c == '\n' || c == '\r';
}

// Reads the characters of one key line; running into the end of the line or of the data is reported.
class CLineReader {
public:
    CLineReader(const uint8_t* pData, size_t nPos, size_t nLineEnd) : m_pData(pData), m_nPos(nPos), m_nEnd(nLineEnd) {}

    // The next character as 0..255, or -1 (reported) past the line.
    int Next()
    {
        // The position does not advance at the end, so a further call reports again and returns -1
        // again.
        if (m_nPos >= m_nEnd) {
            REPORT_ERROR(nullptr);
            return -1;
        }
        return m_pData[m_nPos++];
    }
    void SkipBlanks()
    {
        while (m_nPos < m_nEnd && IsBlank(m_pData[m_nPos]))
            ++m_nPos;
    }
    // The next character must be c; a different one is reported.
    bool Expect(int c)
    {
        // The character is consumed even when it is not the wanted one, so a caller cannot try
        // another choice after a failure.
        const int nRead = Next();
        if (nRead == c)
            return true;
        // A negative result was already reported by Next; this keeps one broken line from being
        // reported twice here.
        if (nRead >= 0)
            REPORT_ERROR(nullptr);
        return false;
    }
    // Text up to the next double quote (the opening one already read) into szText, at most
    // MAX_TOKEN_TEXT characters.
    bool ReadQuoted(char* szText)
    {
        size_t nLength = 0;
        // The end of the line gives -1, which differs from the quote, so the loop body sees it and
        // fails. Backslashes have no meaning here: names and type words end at the first quote.
        for (int c = Next(); c != '"'; c = Next()) {
            if (c < 0)
                return false;
            // Tested before storing, so at most 511 characters are written and the terminator
            // still fits in a buffer of MAX_TOKEN_TEXT + 1.
            if (nLength >= c_PARSER_READ_TEXT::MAX_TOKEN_TEXT) {
                REPORT_ERROR(nullptr);
                return false;
            }
            szText[nLength++] = static_cast<char>(c);
        }
        szText[nLength] = 0;
        return true;
    }
    size_t Position() const { return m_nPos; }

private:
    const uint8_t* m_pData;
    size_t m_nPos;
    size_t m_nEnd;
};

// "%i": decimal, 0... octal, 0x... hexadecimal, with sign; the low 32 bits are kept.
bool ConvertInt(const char* szText, int32_t& nValue)
{
    char* pEnd = nullptr;
    // Only a lower-case "0x" without a sign comes this way, which gives it the full unsigned
    // 64-bit range. Base 0 handles the rest: "010" gives 8 and "-0x10" gives -16.
    const bool bHex = szText[0] == '0' && szText[1] == 'x';
    const char* pDigits = bHex ? szText + 2 : szText;
    const unsigned long long nRead = bHex ? std::strtoull(pDigits, &pEnd, 16)
                                          : static_cast<unsigned long long>(std::strtoll(pDigits, &pEnd, 0));
    // No digit was read, as with an empty text or "0x" alone; nValue stays untouched. Text after
    // the digits is ignored, so "12ab" gives 12.
    if (pEnd == pDigits)
        return false;
    // Going through uint32_t keeps the bit pattern: "0xFFFFFFFF" is read as 4294967295 and stored
    // as -1.
    nValue = static_cast<int32_t>(static_cast<uint32_t>(nRead));
    return true;
}

// A decimal number with a point or a comma as separator, independent of the process locale.
bool ConvertFloat(const char* pText, size_t nLength, float& fValue)
{
    if (nLength > c_PARSER_READ_TEXT::MAX_TOKEN_TEXT)
        return false;
    char szCopy[FLOAT_TEXT_LIMIT + 1];
    const size_t nCopy = nLength < FLOAT_TEXT_LIMIT ? nLength : FLOAT_TEXT_LIMIT;
    // The text is copied because it need not be terminated at nLength and because std::from_chars
    // accepts only a point: "1,5" becomes "1.5".
    for (size_t i = 0; i < nCopy; ++i)
        szCopy[i] = pText[i] == ',' ? '.' : pText[i];
    szCopy[nCopy] = 0;
    const char* pStart = szCopy;
    // std::from_chars skips neither white space nor a plus sign, so both are passed over by hand.
    // The terminator written above stops this loop on a text of blanks only.
    while (*pStart == ' ' || (*pStart >= '\t' && *pStart <= '\r'))
        ++pStart;
    if (*pStart == '+')
        ++pStart;
    float fRead = 0;
    const std::from_chars_result result = std::from_chars(pStart, szCopy + nCopy, fRead);
    // An empty text, one without a number and a value out of float's range all end here with
    // fValue unchanged. Characters after the number do not matter: "2.5x" gives 2.5.
    if (result.ec != std::errc())
        return false;
    // The magnitude is compared, so 0.00005 and -0.00005 both become plain 0.
    fValue = std::fabs(fRead) < FLOAT_ZERO_BELOW ? 0.0f : fRead;
    return true;
}

void ConvertFloatOrReport(const char* pText, size_t nLength, float& fValue)
{
    if (!ConvertFloat(pText, nLength, fValue))
        REPORT_ERROR(nullptr);
}

} // namespace

// The caller owns the returned object. It is returned even when the file could not be opened, so
// the pointer alone does not tell success.
c_PARSER* CreateTextReadParser(const char* szFileName)
{
    return new c_PARSER_READ_TEXT(szFileName);
}

c_PARSER* CreateTextReadParserFromMemory(const char* szFileName, const uint8_t* pData, size_t nSize)
{
    return new c_PARSER_READ_TEXT(szFileName, pData, nSize);
}

c_PARSER_READ_TEXT::c_PARSER_READ_TEXT(const char* szFileName) : c_PARSER(szFileName)
{
    // A null name takes the same path as a missing file. No section is entered then, m_nDepth
    // stays 0, and that is what makes the later calls fail.
    c_MX_FILE* pStream = szFileName && ResourceFileExists(szFileName) ? OpenResourceFile(szFileName, false, true)
                                                                      : nullptr;
    if (!pStream) {
        REPORT_ERROR("Cannot open [%s] for parsing !", GetFileName());
        return;
    }
    if (m_image.Load(pStream, true))
        Start();
}

c_PARSER_READ_TEXT::c_PARSER_READ_TEXT(const char* szFileName, const uint8_t* pData, size_t nSize)
    : c_PARSER(szFileName)
{
    m_image.Attach(pData, nSize);
    Start();
}

void c_PARSER_READ_TEXT::Start()
{
    // The pointer and size must be set before BeginSection, which scans m_pData up to m_nSize.
    m_pData = m_image.GetData();
    m_nSize = static_cast<size_t>(m_image.GetSize());
    m_bRootOk = BeginSection(-1) != 0;
}

size_t c_PARSER_READ_TEXT::NextLineEnd(size_t nPos) const
{
    while (nPos < m_nSize && !IsLineEnd(m_pData[nPos]))
        ++nPos;
    return nPos;
}

size_t c_PARSER_READ_TEXT::LineEnd(size_t nPos) const
{
    for (; nPos < m_nSize; ++nPos) {
        const uint8_t c = m_pData[nPos];
        if (IsLineEnd(c))
            return nPos;
        // A single slash elsewhere in the line is ordinary text; it ends the line only as the
        // start of a comment or directly before the line end.
        if (c == '/' && nPos + 1 < m_nSize && (m_pData[nPos + 1] == '/' || IsLineEnd(m_pData[nPos + 1])))
            return nPos;
    }
    return m_nSize;
}

size_t c_PARSER_READ_TEXT::FindBrace(size_t nPos, uint8_t chBrace, size_t nLimit) const
{
    for (; nPos < nLimit; ++nPos) {
        const uint8_t c = m_pData[nPos];
        // Quotes get no special treatment here: a brace inside a quoted value counts as structure
        // unless a backslash precedes it. After a comment the position rests on the line end,
        // which the loop's own step then passes.
        if (c == '/' && nPos + 1 < m_nSize && m_pData[nPos + 1] == '/')
            nPos = NextLineEnd(nPos);
        else if (c == '\\')
            ++nPos;
        else if (c == chBrace)
            return nPos;
    }
    return NPOS;
}

bool c_PARSER_READ_TEXT::FindBlock(size_t nFrom, size_t nLimit, SBlock& block) const
{
    const size_t nOpen = FindBrace(nFrom, '{', nLimit);
    if (nOpen == NPOS)
        return false;
    // Both scans advance from the same point and skip comments and escapes alike, so each result stays
    // valid until the scan passes it: only the brace just consumed is looked for again.
    int nLevel = 1;
    size_t nNextOpen = FindBrace(nOpen + 1, '{', nLimit);
    size_t nNextClose = FindBrace(nOpen + 1, '}', nLimit);
    for (;;) {
        // Open levels remain but no closing brace is left before nLimit: the block is unbalanced
        // and is reported, unlike a range without an opening brace, which simply returns false.
        if (nNextClose == NPOS) {
            REPORT_ERROR(nullptr);
            return false;
        }
        // The nearer brace is handled first. For "{a{b}c}" the scan opens at 0, meets the brace at
        // 2 (level 2), closes at 4 (level 1) and closes at 6, giving the block {1, 6}.
        if (nNextOpen == NPOS || nNextOpen > nNextClose) {
            if (nLevel == 1) {
                block = {nOpen + 1, nNextClose};
                return true;
            }
            --nLevel;
            nNextClose = FindBrace(nNextClose + 1, '}', nLimit);
        } else {
            ++nLevel;
            nNextOpen = FindBrace(nNextOpen + 1, '{', nLimit);
        }
    }
}

bool c_PARSER_READ_TEXT::FindKeyLine(const char* szKey, size_t nStart, size_t nEnd, size_t& nLine) const
{
    const size_t nKeyLength = std::strlen(szKey);
    size_t nPos = nStart;
    while (nPos < nEnd) {
        const uint8_t c = m_pData[nPos];
        // Comments are skipped whole, so a key that is commented out is not found.
        if (c == '/' && nPos + 1 < nEnd && m_pData[nPos + 1] == '/') {
            nPos = NextLineEnd(nPos);
            continue;
        }
        if (c != '"') {
            ++nPos;
            continue;
        }
        // The first quoted text of a line is its only candidate name.
        size_t nClose = nPos + 1;
        while (nClose < nEnd && m_pData[nClose] != '"' && !IsLineEnd(m_pData[nClose]))
            ++nClose;
        // The quote is not closed on its own line or within the range, so it names nothing; the
        // search goes on from where it stopped.
        if (nClose >= nEnd || m_pData[nClose] != '"') {
            nPos = nClose;
            continue;
        }
        const size_t nLength = nClose - nPos - 1;
        if (nLength == 0)
            REPORT_ERROR(nullptr);
        else if (nLength == nKeyLength && std::memcmp(m_pData + nPos + 1, szKey, nLength) == 0) {
            nLine = nPos;
            return true;
        }
        // The rest of the line is skipped so that its type word and value are not taken for key
        // names.
        nPos = NextLineEnd(nClose + 1);
    }
    return false;
}

bool c_PARSER_READ_TEXT::FindKey(const char* szKey, const SBlock& range, SKeyValue& key) const
{
    size_t nPos = range.nStart;
    size_t nLine = NPOS;
    for (;;) {
        SBlock nested;
        // The range is walked as the gaps between its nested blocks. Each pass searches from nPos
        // up to the next block's opening brace, then resumes behind its closing brace, so a nested
        // section's keys stay invisible to its parent.
        const bool bNested = FindBlock(nPos, range.nEnd, nested);
        const size_t nRangeEnd = bNested ? nested.nStart - 1 : range.nEnd;
        if (FindKeyLine(szKey, nPos, nRangeEnd, nLine))
            break;
        if (!bNested)
            return false;
        nPos = nested.nEnd + 1;
    }

    // The line end is taken anew from the name's quote, because FindKeyLine does not cut a line at
    // a trailing comment. All header reads below stay within it.
    const size_t nLineEnd = LineEnd(nLine);
    CLineReader reader(m_pData, nLine, nLineEnd);
    char szName[MAX_TOKEN_TEXT + 1];
    reader.SkipBlanks();
    if (!reader.Expect('"') || !reader.ReadQuoted(szName))
        return false;
    if (std::strcmp(szName, szKey) != 0) {
        REPORT_ERROR(nullptr);
        return false;
    }
    reader.SkipBlanks();
    if (!reader.Expect('"') || !reader.ReadQuoted(key.szType))
        return false;
    reader.SkipBlanks();
    if (!reader.Expect('<') || !reader.Expect('"'))
        return false;
    // Points at the first character after the value's opening quote. The value is not read here,
    // since GetString treats it differently from the number readers.
    key.nValue = reader.Position();
    key.nLineEnd = nLineEnd;
    return true;
}

bool c_PARSER_READ_TEXT::FindTypedKey(const char* szKey, const char* szType, const SBlock& range, int bRequired,
                                      SKeyValue& key) const
{
    // The length test keeps the name within FindKey's szName buffer. A line with the right name
    // but another type word counts as missing; no later line with the same name is tried.
    if (szKey && *szKey && std::strlen(szKey) <= MAX_TOKEN_TEXT && FindKey(szKey, range, key) &&
        std::strcmp(key.szType, szType) == 0)
        return true;
    if (bRequired)
        REPORT_ERROR("Required key not found ! [%s][%s]", szType, szKey ? szKey : "");
    return false;
}

bool c_PARSER_READ_TEXT::ReadValueText(const SKeyValue& key, char* szText, size_t nCapacity) const
{
    CLineReader reader(m_pData, key.nValue, key.nLineEnd);
    size_t nLength = 0;
    for (int c = reader.Next(); c != '"'; c = reader.Next()) {
        if (c < 0)
            return false;
        // One place is kept for the terminator: a 512-byte buffer takes 511 characters, and a
        // longer value fails instead of being cut.
        if (nLength + 1 >= nCapacity) {
            REPORT_ERROR(nullptr);
            return false;
        }
        szText[nLength++] = static_cast<char>(c);
    }
    szText[nLength] = 0;
    // The bracket must follow the closing quote directly. On failure szText is already filled, so
    // callers go by the result.
    return reader.Expect('>');
}

void c_PARSER_READ_TEXT::ConvertVector(const char* szText, float* pValues) const
{
    const char* pPos = szText;
    // The first three numbers end at a blank and any run of blanks separates them. The text has to
    // start with the first number, because a leading blank makes the first piece empty.
    for (int i = 0; i < 3; ++i) {
        const char* pEnd = pPos;
        while (*pEnd && !IsBlank(*pEnd))
            ++pEnd;
        ConvertFloatOrReport(pPos, static_cast<size_t>(pEnd - pPos), pValues[i]);
        pPos = pEnd;
        while (IsBlank(*pPos))
            ++pPos;
    }
    // The last number gets all the remaining text. For "1 2 3" that is empty, so it is reported
    // and pValues[3] keeps its value.
    ConvertFloatOrReport(pPos, std::strlen(pPos), pValues[3]);
}

int c_PARSER_READ_TEXT::GetBool(const char* szKey, int32_t* pnValue, int bRequired)
{
    SKeyValue key;
    if (m_nDepth <= 0 || !FindTypedKey(szKey, "BOOL", CurrentSection(), bRequired, key))
        return 0;
    char szText[NUMBER_TEXT_SIZE];
    // A value that cannot be read or converted leaves this 0, so the caller gets false along with
    // the result 1. GetInt and GetFloat leave the destination as it was instead.
    int32_t nRead = 0;
    if (ReadValueText(key, szText, sizeof(szText)) && !ConvertInt(szText, nRead))
        REPORT_ERROR(nullptr);
    *pnValue = nRead != 0 ? 1 : 0;
    return 1;
}

int c_PARSER_READ_TEXT::GetInt(const char* szKey, int32_t* pnValue, int bRequired)
{
    SKeyValue key;
    if (m_nDepth <= 0 || !FindTypedKey(szKey, "INT", CurrentSection(), bRequired, key))
        return 0;
    char szText[NUMBER_TEXT_SIZE];
    // The result tells that the key was found, not that its value was good: a broken value is
    // reported, *pnValue keeps its content and the call still returns 1.
    if (!ReadValueText(key, szText, sizeof(szText)))
        return 1;
    if (!ConvertInt(szText, *pnValue))
        REPORT_ERROR(nullptr);
    return 1;
}

int c_PARSER_READ_TEXT::GetFloat(const char* szKey, float* pfValue, int bRequired)
{
    SKeyValue key;
    if (m_nDepth <= 0 || !FindTypedKey(szKey, "FLOAT", CurrentSection(), bRequired, key))
        return 0;
    char szText[NUMBER_TEXT_SIZE];
    if (ReadValueText(key, szText, sizeof(szText)))
        ConvertFloatOrReport(szText, std::strlen(szText), *pfValue);
    return 1;
}

int c_PARSER_READ_TEXT::GetVector(const char* szKey, c_VECTOR* pValue, int bRequired)
{
    SKeyValue key;
    if (m_nDepth <= 0 || !FindTypedKey(szKey, "VECTOR", CurrentSection(), bRequired, key))
        return 0;
    char szText[ROW_TEXT_SIZE];
    if (ReadValueText(key, szText, sizeof(szText))) {
        // Starts from the caller's values so that a component that does not convert keeps its old
        // one.
        float arrValues[4] = {pValue->x, pValue->y, pValue->z, pValue->w};
        ConvertVector(szText, arrValues);
        *pValue = {arrValues[0], arrValues[1], arrValues[2], arrValues[3]};
    }
    return 1;
}

int c_PARSER_READ_TEXT::GetMatrix(const char* szKey, c_MATRIX* pValue, int bRequired)
{
    if (m_nDepth <= 0 || !szKey)
        return 0;
    // Rows are gathered in a copy, so a missing row returns 0 with the caller's matrix untouched.
    // A row that is present but broken keeps its old numbers and does not fail the call.
    c_MATRIX read = *pValue;
    for (int nRow = 0; nRow < 4; ++nRow) {
        char szRowKey[PARSER_TOKEN_STRING_LENGTH];
        std::snprintf(szRowKey, sizeof(szRowKey), "%s_ROW%i", szKey, nRow);
        SKeyValue key;
        // Asked for as not required, so that a missing row is reported once below under the
        // matrix's own name rather than the row's.
        if (!FindTypedKey(szRowKey, "MATRIX", CurrentSection(), 0, key)) {
            if (bRequired)
                REPORT_ERROR("Required key not found ! [MATRIX][%s]", szKey);
            return 0;
        }
        char szText[ROW_TEXT_SIZE];
        if (ReadValueText(key, szText, sizeof(szText))) {
            float arrRow[4] = {read.m[nRow][0], read.m[nRow][1], read.m[nRow][2], read.m[nRow][3]};
            ConvertVector(szText, arrRow);
            for (int nColumn = 0; nColumn < 4; ++nColumn)
                read.m[nRow][nColumn] = arrRow[nColumn];
        }
    }
    *pValue = read;
    return 1;
}

int c_PARSER_READ_TEXT::GetString(const char* szKey, char* szBuffer, int nLength, int bRequired)
{
    if (nLength <= 1) {
        REPORT_ERROR("Key: [%s] -- LenLimit [%i] !", szKey ? szKey : "", nLength);
        // A length of 1 is reported but still served: the loop stores nothing and the result is an
        // empty string.
        if (nLength < 1)
            return 0;
    }
    SKeyValue key;
    if (m_nDepth <= 0 || !FindTypedKey(szKey, "STRING", CurrentSection(), bRequired, key))
        return 0;
    // Clearing the whole buffer provides the terminator, since the loop stores at most nLength - 1
    // characters. It happens only once the key is found; a missing key leaves the buffer alone.
    std::memset(szBuffer, 0, static_cast<size_t>(nLength));
    CLineReader reader(m_pData, key.nValue, key.nLineEnd);
    // A value too long for the buffer is cut without a report: with nLength 4, "abcdef" gives
    // "abc", and the closing quote is not looked for.
    for (int nStored = 0; nStored + 1 < nLength; ++nStored) {
        int c = reader.Next();
        if (c == '"') {
            reader.Expect('>');
            break;
        }
        // The quote test comes first, so an escaped quote does not end the string: it is read here
        // and stored as a plain character. Apart from n, r and t, the character after the
        // backslash stands for itself.
        if (c == '\\') {
            c = reader.Next();
            c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
        if (c < 0)
            break;
        szBuffer[nStored] = static_cast<char>(c);
    }
    return 1;
}

int c_PARSER_READ_TEXT::GetData(const char*, void*, int, int)
{
    return ReportUnserved();
}

bool c_PARSER_READ_TEXT::FindChildSection(int32_t nId, const SBlock& range, SBlock& found) const
{
    size_t nPos = range.nStart;
    SBlock block;
    while (nPos < range.nEnd && FindBlock(nPos, range.nEnd, block)) {
        SKeyValue key;
        char szText[NUMBER_TEXT_SIZE];
        int32_t nBlockId = 0;
        // The id is looked up within the candidate block but outside its own nested blocks, so a
        // grandchild's id is not mistaken for the child's. A block without a readable id is
        // reported and passed over.
        if (FindTypedKey(TOKEN_ID_KEY, "INT", block, 0, key) && ReadValueText(key, szText, sizeof(szText)) &&
            ConvertInt(szText, nBlockId)) {
            if (nBlockId == nId) {
                found = block;
                return true;
            }
        } else {
            REPORT_ERROR(nullptr);
        }
        // The next sibling is looked for two characters after the closing brace.
        nPos = block.nEnd + 2;
    }
    return false;
}

int c_PARSER_READ_TEXT::BeginSection(int32_t nId)
{
    // The upper bound keeps the push below inside m_arrSections. With no section open only id -1
    // is accepted, because CurrentSection has no valid entry then.
    if (m_nDepth > PARSER_MAX_LEVELS - 2 || m_nDepth < 0 || (nId != -1 && m_nDepth == 0)) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    // Id -1 searches the whole image at any depth; other ids search only the current section.
    const SBlock range = nId == -1 ? SBlock{0, m_nSize} : CurrentSection();
    SBlock found;
    if (!FindChildSection(nId, range, found)) {
        // Only a missing root is an error. An absent child section just returns 0, so callers can
        // probe for optional ones.
        if (nId == -1)
            REPORT_ERROR(nullptr);
        return 0;
    }
    m_arrSections[m_nDepth++] = found;
    return 1;
}

int c_PARSER_READ_TEXT::EndSection()
{
    // The root can be popped too. After that the Gets return 0 until BeginSection(-1) enters it
    // again.
    if (m_nDepth <= 0) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    --m_nDepth;
    return 1;
}

int c_PARSER_READ_TEXT::HasSection(int32_t nId)
{
    if (m_nDepth <= 0) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    // The block found is dropped and m_nDepth does not change, so a following BeginSection with
    // the same id repeats the search.
    SBlock found;
    return FindChildSection(nId, CurrentSection(), found) ? 1 : 0;
}

// The text form is read only: these only report.
int c_PARSER_READ_TEXT::PutBool(const char*, int32_t)
{
    return ReportUnserved();
}

int c_PARSER_READ_TEXT::PutInt(const char*, int32_t)
{
    return ReportUnserved();
}

int c_PARSER_READ_TEXT::PutFloat(const char*, float)
{
    return ReportUnserved();
}

int c_PARSER_READ_TEXT::PutString(const char*, const char*)
{
    return ReportUnserved();
}

int c_PARSER_READ_TEXT::PutVector(const char*, const c_VECTOR&)
{
    return ReportUnserved();
}

int c_PARSER_READ_TEXT::PutMatrix(const char*, const c_MATRIX&)
{
    return ReportUnserved();
}

int c_PARSER_READ_TEXT::PutData(const char*, const void*, int)
{
    return ReportUnserved();
}

int c_PARSER_READ_TEXT::Reserved(int32_t)
{
    return ReportUnserved();
}
