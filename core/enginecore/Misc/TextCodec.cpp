/*
 * Converts text between Windows-1250, UTF-16 and UTF-8, and compares and copies char16_t text. The
 * converters turn their source length into bytes and call Convert, which writes pure ASCII
 * directly and sends other text through iconv, settling by hand each character that iconv refuses.
 * COutput cuts what does not fit the destination but still counts it, so a call with a null
 * destination measures the result. Descriptors are opened on first use, kept per thread and closed
 * when the thread ends.
 */
#include "enginecore/Misc/TextCodec.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iconv.h>

#include "enginecore/Misc/ErrorReport.h"

static_assert(std::endian::native == std::endian::little, "char16_t text is handed to iconv as UTF-16LE");

int WStrLen(const char16_t* szText)
{
    if (!szText)
        return 0;
    const char16_t* p = szText;
    while (*p)
        ++p;
    return int(p - szText);
}

char16_t WToLowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

char16_t WToUpperAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

// The one comparison loop behind the four compare routines; nCount < 0 means unbounded.
static int CompareUnits(const char16_t* szA, const char16_t* szB, int nCount, bool bFoldCase)
{
    // A null text compares as an empty one. The loop stops at the first difference or common
    // terminator, so neither text is read past its end.
    static const char16_t s_cEmpty = 0;
    const char16_t* pA = szA ? szA : &s_cEmpty;
    const char16_t* pB = szB ? szB : &s_cEmpty;
    for (int i = 0; nCount < 0 || i < nCount; ++i) {
        char16_t cA = bFoldCase ? WToLowerAscii(pA[i]) : pA[i];
        char16_t cB = bFoldCase ? WToLowerAscii(pB[i]) : pB[i];
        if (cA != cB)
            return int(cA) - int(cB);
        if (!cA)
            break;
    }
    return 0;
}

int WStrCmp(const char16_t* szA, const char16_t* szB) { return CompareUnits(szA, szB, -1, false); }
// A count of 0 or less must be settled here, because CompareUnits takes a negative count as no
// limit.
int WStrNCmp(const char16_t* szA, const char16_t* szB, int nCount) { return nCount > 0 ? CompareUnits(szA, szB, nCount, false) : 0; }
int WStrICmp(const char16_t* szA, const char16_t* szB) { return CompareUnits(szA, szB, -1, true); }
int WStrNICmp(const char16_t* szA, const char16_t* szB, int nCount) { return nCount > 0 ? CompareUnits(szA, szB, nCount, true) : 0; }

int WStrCopy(char16_t* pDst, int nDstSize, const char16_t* szSrc)
{
    if (!pDst || nDstSize <= 0)
        return 0;
    // Returns the units copied, not the source's length: "abcdef" into a buffer of 4 gives "abc"
    // and 3.
    int n = 0;
    if (szSrc)
        for (; n < nDstSize - 1 && szSrc[n]; ++n)
            pDst[n] = szSrc[n];
    pDst[n] = 0;
    return n;
}

namespace {

enum EEncoding { ENC_ANSI, ENC_UTF16, ENC_UTF8, ENC_COUNT };
const char* const s_arrIconvNames[ENC_COUNT] = {"CP1250", "UTF-16LE", "UTF-8"};
const size_t s_arrUnitBytes[ENC_COUNT] = {1, 2, 1};

// Takes a code point, not only a byte: these values are the same number in all three encodings, so
// one test serves every direction. The -1 of a malformed character never matches.
bool IsUndefinedAnsiByte(int32_t nCode)
{
    return nCode == 0x81 || nCode == 0x83 || nCode == 0x88 || nCode == 0x90 || nCode == 0x98;
}

// iconv descriptors are not thread-safe, so each thread opens its own, once per direction. The table is
// trivially destructible so that conversions during static destruction still find it; the closer below
// releases the descriptors when the thread ends.
const iconv_t s_hFailed = iconv_t(-1);
// Indexed by source, then target. Null means not tried yet and s_hFailed means tried and refused,
// so a failed open is neither repeated nor reported again.
thread_local iconv_t t_arrDescriptors[ENC_COUNT][ENC_COUNT];

struct CDescriptorCloser {
    bool m_bArmed = false;
    ~CDescriptorCloser()
    {
        for (auto& arrRow : t_arrDescriptors)
            for (iconv_t& hDescriptor : arrRow) {
                if (hDescriptor && hDescriptor != s_hFailed)
                    iconv_close(hDescriptor);
                // Null makes a later conversion on this thread open a new descriptor instead of
                // using a closed one.
                hDescriptor = nullptr;
            }
    }
};
thread_local CDescriptorCloser t_DescriptorCloser;

// The thread's descriptor for one direction, or s_hFailed (reported on the first attempt per thread).
iconv_t GetDescriptor(EEncoding eFrom, EEncoding eTo)
{
    iconv_t& hDescriptor = t_arrDescriptors[eFrom][eTo];
    if (!hDescriptor) {
        // Using the closer makes sure it is constructed in this thread and its destructor will
        // run; the flag's value is never read.
        t_DescriptorCloser.m_bArmed = true;
        hDescriptor = iconv_open(s_arrIconvNames[eTo], s_arrIconvNames[eFrom]);
        if (hDescriptor == s_hFailed)
            REPORT_ERROR("Cannot open text conversion from %s to %s", s_arrIconvNames[eFrom], s_arrIconvNames[eTo]);
    }
    return hDescriptor;
}

// Collects converted bytes into the caller's buffer, keeping room for the terminator, and counts the
// whole result.
class COutput {
public:
    // nDstSize counts units, one of them kept for the terminator: 8 units of UTF-16 leave 14 bytes
    // for text. Without a destination the capacity is 0 and bytes are only counted.
    COutput(void* pDst, int nDstSize, size_t nUnitBytes)
        : m_pDst(pDst && nDstSize > 0 ? static_cast<char*>(pDst) : nullptr), m_nUnitBytes(nUnitBytes),
          m_nCapacity(m_pDst ? size_t(nDstSize - 1) * nUnitBytes : 0)
    {
    }

    void Put(const char* pBytes, size_t nBytes)
    {
        size_t nCopy = m_nWritten < m_nCapacity ? std::min(nBytes, m_nCapacity - m_nWritten) : 0;
        if (nCopy)
            memcpy(m_pDst + m_nWritten, pBytes, nCopy);
        m_nWritten += nCopy;
        m_nTotal += nBytes;
    }

    // Terminates the text written; returns the units of the whole result.
    int Finish()
    {
        if (m_pDst)
            memset(m_pDst + m_nWritten, 0, m_nUnitBytes);
        // The count leaves out the terminator and can exceed what was written, so a buffer for the
        // whole text needs one unit more than the result.
        size_t nUnits = m_nTotal / m_nUnitBytes;
        return nUnits > size_t(INT_MAX) ? INT_MAX : int(nUnits);
    }

private:
    char* m_pDst;
    size_t m_nUnitBytes;
    size_t m_nCapacity;
    size_t m_nWritten = 0;
    size_t m_nTotal = 0;
};

// Code point of the character at pSrc and its length in bytes; -1 for a malformed one, whose length is
// then one unit.
int32_t DecodeAt(EEncoding eFrom, const unsigned char* pSrc, size_t nLeft, size_t& nLength)
{
    if (eFrom == ENC_ANSI) {
        nLength = 1;
        return pSrc[0];
    }
    if (eFrom == ENC_UTF16) {
        nLength = 2;
        int32_t nUnit = pSrc[0] | pSrc[1] << 8;
        if (nUnit < 0xD800 || nUnit > 0xDFFF)
            return nUnit;
        // A high surrogate needs a low one after it: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. A lone half falls through to -1 with a length of one unit.
        if (nUnit < 0xDC00 && nLeft >= 4) {
            int32_t nLow = pSrc[2] | pSrc[3] << 8;
            if (nLow >= 0xDC00 && nLow <= 0xDFFF) {
                nLength = 4;
                return 0x10000 + ((nUnit - 0xD800) << 10) + (nLow - 0xDC00);
            }
        }
        return -1;
    }
    nLength = 1;
    unsigned char cLead = pSrc[0];
    // Continuation bytes 0x80 to 0xBF get 0 here and so are refused as lead bytes. nTrail >= nLeft
    // means the character is cut off by the end of the text.
    size_t nTrail = cLead >= 0xF0 ? 3 : cLead >= 0xE0 ? 2 : cLead >= 0xC0 ? 1 : 0;
    if (cLead < 0x80 || cLead > 0xF4 || nTrail == 0 || nTrail >= nLeft)
        return cLead < 0x80 ? cLead : -1;
    // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 trailing bytes. E2 82 AC starts
    // at 2, then becomes 0x82 and 0x20AC.
    int32_t nCode = cLead & (0x3F >> nTrail);
    for (size_t i = 1; i <= nTrail; ++i) {
        if ((pSrc[i] & 0xC0) != 0x80)
            return -1;
        nCode = nCode << 6 | (pSrc[i] & 0x3F);
    }
    // Smallest code point allowed for each trailing count, which refuses overlong forms: C1 81
    // would decode to 0x41, below 0x80.
    static const int32_t s_arrMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (nCode < s_arrMinimum[nTrail] || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF))
        return -1;
    nLength = nTrail + 1;
    return nCode;
}

// Writes one code point below 0x800 in the target encoding; returns its bytes.
size_t EncodeSmall(EEncoding eTo, int32_t nCode, char* pOut)
{
    if (eTo == ENC_UTF16) {
        pOut[0] = char(nCode & 0xFF);
        pOut[1] = char(nCode >> 8);
        return 2;
    }
    // 0x81 becomes C2 81 in UTF-8; in Windows-1250 it stays the single byte 81.
    if (eTo == ENC_UTF8 && nCode >= 0x80) {
        pOut[0] = char(0xC0 | nCode >> 6);
        pOut[1] = char(0x80 | (nCode & 0x3F));
        return 2;
    }
    pOut[0] = char(nCode);
    return 1;
}

bool IsAscii(EEncoding eFrom, const unsigned char* pSrc, size_t nBytes)
{
    if (eFrom == ENC_UTF16) {
        // Reading pairs stays in bounds because SourceBytes gives an even byte count for UTF-16.
        for (size_t i = 0; i < nBytes; i += 2)
            if (pSrc[i] >= 0x80 || pSrc[i + 1])
                return false;
        return true;
    }
    for (size_t i = 0; i < nBytes; ++i)
        if (pSrc[i] >= 0x80)
            return false;
    return true;
}

// ASCII reads the same in all three encodings: most engine text skips iconv altogether.
void PutAscii(EEncoding eFrom, EEncoding eTo, const unsigned char* pSrc, size_t nBytes, COutput& output)
{
    char arrChunk[512];
    size_t nUsed = 0;
    for (size_t i = 0; i < nBytes; i += s_arrUnitBytes[eFrom]) {
        // Flushes while two bytes, the most EncodeSmall writes, might not fit. For UTF-16 the low
        // byte alone is read below, as IsAscii has found every high byte zero.
        if (nUsed + 2 > sizeof(arrChunk)) {
            output.Put(arrChunk, nUsed);
            nUsed = 0;
        }
        nUsed += EncodeSmall(eTo, pSrc[i], arrChunk + nUsed);
    }
    output.Put(arrChunk, nUsed);
}

int Convert(EEncoding eFrom, EEncoding eTo, const void* pSrc, size_t nSrcBytes, void* pDst, int nDstSize,
            char cReplacement)
{
    COutput output(pDst, nDstSize, s_arrUnitBytes[eTo]);
    const unsigned char* pIn = static_cast<const unsigned char*>(pSrc);
    // Finish still runs for a null or empty source, so the destination gets its terminator and
    // never keeps old text.
    if (!pIn || !nSrcBytes)
        return output.Finish();
    if (IsAscii(eFrom, pIn, nSrcBytes)) {
        PutAscii(eFrom, eTo, pIn, nSrcBytes, output);
        return output.Finish();
    }
    iconv_t hDescriptor = GetDescriptor(eFrom, eTo);
    if (hDescriptor == s_hFailed)
        return output.Finish();

    char* pNext = reinterpret_cast<char*>(const_cast<unsigned char*>(pIn));
    size_t nLeft = nSrcBytes;
    char arrChunk[512];
    while (nLeft > 0) {
        char* pOut = arrChunk;
        size_t nRoom = sizeof(arrChunk);
        size_t nResult = iconv(hDescriptor, &pNext, &nLeft, &pOut, &nRoom);
        int nError = errno;
        output.Put(arrChunk, size_t(pOut - arrChunk));
        // iconv has advanced pNext and nLeft past what it converted, so after a full chunk (E2BIG)
        // the next pass resumes there.
        if (nResult != size_t(-1) || nError == E2BIG)
            continue;

        // One character iconv refused (unmappable, malformed, or cut off at the end): the bytes that
        // Windows-1250 leaves undefined keep their value, everything else becomes the replacement.
        size_t nLength = 0;
        int32_t nCode = DecodeAt(eFrom, reinterpret_cast<unsigned char*>(pNext), nLeft, nLength);
        // An error other than EILSEQ here means the text ends inside a character, so the whole
        // rest is dropped for one replacement: a final E2 82 gives a single "?".
        if (nError != EILSEQ)
            nLength = nLeft;
        char arrOne[2];
        // The cast keeps a replacement above 0x7F from turning into a negative code.
        size_t nOne = IsUndefinedAnsiByte(nCode) ? EncodeSmall(eTo, nCode, arrOne)
                                                 : EncodeSmall(eTo, (unsigned char)cReplacement, arrOne);
        output.Put(arrOne, nOne);
        pNext += nLength;
        nLeft -= nLength;
        // Returns the descriptor to its initial state before conversion goes on behind the skipped
        // bytes.
        iconv(hDescriptor, nullptr, nullptr, nullptr, nullptr);
    }
    return output.Finish();
}

size_t SourceBytes(const char* pSrc, int nSrcLen)
{
    if (!pSrc)
        return 0;
    // A negative length means up to the terminator; with a given length, zeros inside the text are
    // converted like other characters.
    return nSrcLen < 0 ? strlen(pSrc) : size_t(nSrcLen);
}

size_t SourceBytes(const char16_t* pSrc, int nSrcLen)
{
    if (!pSrc)
        return 0;
    return 2 * (nSrcLen < 0 ? size_t(WStrLen(pSrc)) : size_t(nSrcLen));
}

} // namespace

int AnsiToWide(char16_t* pDst, int nDstSize, const char* pSrc, int nSrcLen)
{
    return Convert(ENC_ANSI, ENC_UTF16, pSrc, SourceBytes(pSrc, nSrcLen), pDst, nDstSize, '?');
}

int WideToAnsi(char* pDst, int nDstSize, const char16_t* pSrc, int nSrcLen, char cReplacement)
{
    return Convert(ENC_UTF16, ENC_ANSI, pSrc, SourceBytes(pSrc, nSrcLen), pDst, nDstSize, cReplacement);
}

bool HasAnsiForm(std::u16string_view text)
{
    // Each unit is converted alone with 0 as replacement, so a zero byte marks one without a form.
    // Surrogate halves and U+0000 therefore fail, and an empty text passes.
    for (const char16_t ch : text) {
        char szByte[2] = {};
        if (WideToAnsi(szByte, int(sizeof(szByte)), &ch, 1, 0) == 0 || szByte[0] == 0)
            return false;
    }
    return true;
}

int Utf8ToWide(char16_t* pDst, int nDstSize, const char* pSrc, int nSrcLen)
{
    return Convert(ENC_UTF8, ENC_UTF16, pSrc, SourceBytes(pSrc, nSrcLen), pDst, nDstSize, '?');
}

// The result counts bytes, and one UTF-16 unit can take three of them, so a buffer sized by
// nSrcLen alone may cut the text.
int WideToUtf8(char* pDst, int nDstSize, const char16_t* pSrc, int nSrcLen)
{
    return Convert(ENC_UTF16, ENC_UTF8, pSrc, SourceBytes(pSrc, nSrcLen), pDst, nDstSize, '?');
}

int AnsiToUtf8(char* pDst, int nDstSize, const char* pSrc, int nSrcLen)
{
    return Convert(ENC_ANSI, ENC_UTF8, pSrc, SourceBytes(pSrc, nSrcLen), pDst, nDstSize, '?');
}

int Utf8ToAnsi(char* pDst, int nDstSize, const char* pSrc, int nSrcLen, char cReplacement)
{
    return Convert(ENC_UTF8, ENC_ANSI, pSrc, SourceBytes(pSrc, nSrcLen), pDst, nDstSize, cReplacement);
}
