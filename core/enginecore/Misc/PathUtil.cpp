#include "enginecore/Misc/PathUtil.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Hash.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr size_t kMaxTitlePath = 512;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Index of the last separator, or -1.
ptrdiff_t LastSeparator(const char* szPath)
{
    for (ptrdiff_t i = static_cast<ptrdiff_t>(std::strlen(szPath)) - 1; i >= 0; --i)
        if (IsSeparator(szPath[i]))
            return i;
    return -1;
}

// The output must be a buffer of its own; sharing it is a caller's fault, reported but still carried out
// (the copies below move left, so they stay correct in place).
void ReportSharedBuffer(const char* szPath, const char* szOut)
{
    if (szPath == szOut)
        REPORT_ERROR(nullptr);
}

unsigned char UpperAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// Walks a path in normalised form (upper case, single "/" separators) one character at a time.
class CNormalizedReader {
public:
    explicit CNormalizedReader(const char* szPath) : m_p(reinterpret_cast<const unsigned char*>(szPath)) {}

    // Next normalised character, 0 at the end.
    unsigned char Next()
    {
        const unsigned char c = *m_p;
        if (c == 0)
            return 0;
        ++m_p;
        if (!IsSeparator(static_cast<char>(c)))
            return UpperAscii(c);
        while (IsSeparator(static_cast<char>(*m_p)))
            ++m_p;
        return '/';
    }

private:
    const unsigned char* m_p;
};

bool IsNullOrEmpty(const char* sz)
{
    return sz == nullptr || sz[0] == 0;
}

}  // namespace

void GetPathFolder(const char* szPath, char* szOut)
{
    ReportSharedBuffer(szPath, szOut);
    const ptrdiff_t nLast = szPath ? LastSeparator(szPath) : -1;
    if (nLast <= 0) {
        szOut[0] = 0;
        return;
    }
    std::memmove(szOut, szPath, static_cast<size_t>(nLast) + 1);
    szOut[nLast + 1] = 0;
}

int PathEndsWithNoCase(const char* szText, const char* szSuffix)
{
    if (IsNullOrEmpty(szText) || IsNullOrEmpty(szSuffix))
        return 0;
    const size_t nText = std::strlen(szText);
    const size_t nSuffix = std::strlen(szSuffix);
    // A suffix longer than the text is compared with the whole text, so it never matches.
    const size_t nStart = nSuffix < nText ? nText - nSuffix : 0;
    return EqualsNoCaseA(szText + nStart, szSuffix) ? 1 : 0;
}

void NormalizePath(const char* szPath, char* szOut)
{
    if (IsNullOrEmpty(szPath))
        return;
    CNormalizedReader reader(szPath);
    size_t n = 0;
    while (unsigned char c = reader.Next())
        szOut[n++] = static_cast<char>(c);
    szOut[n] = 0;
}

int ComparePaths(const char* szA, const char* szB)
{
    if (IsNullOrEmpty(szA) && IsNullOrEmpty(szB))
        return 0;
    if (szA == nullptr || szB == nullptr)
        return -1;
    // Compared on the fly: no fixed buffer, so paths of any length compare correctly.
    CNormalizedReader a(szA), b(szB);
    for (;;) {
        const unsigned char ca = a.Next();
        if (ca != b.Next())
            return 1;
        if (ca == 0)
            return 0;
    }
}

void GetFileTitle(const char* szPath, char* szOut)
{
    ReportSharedBuffer(szPath, szOut);
    const size_t nLength = szPath ? std::strlen(szPath) : 0;
    if (nLength == 0 || nLength >= kMaxTitlePath) {
        szOut[0] = 0;
        return;
    }
    const char* pName = szPath + LastSeparator(szPath) + 1;
    const char* pDot = std::strrchr(pName, '.');
    const size_t nTitle = pDot ? static_cast<size_t>(pDot - pName) : std::strlen(pName);
    std::memmove(szOut, pName, nTitle);
    szOut[nTitle] = 0;
}
