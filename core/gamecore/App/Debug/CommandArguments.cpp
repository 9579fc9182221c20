/*
 * Reads a console command's arguments one by one from text separated by blanks and tabs. Int, Hex
 * and Word each ask NextToken for the next field and move the read position only after accepting
 * it, so a field refused by Int can still be read as a Word. A field too long for Word sets
 * m_bRefused, after which all further reads fail.
 */
#include "gamecore/App/Debug/CommandArguments.h"

#include "enginecore/Misc/Console.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Null pointers become empty text. The argument text is not copied, so it must outlive this
// object.
CCommandArguments::CCommandArguments(const char* szCommand, const char* szText)
    : m_szCommand(szCommand ? szCommand : ""), m_pNext(szText ? szText : "")
{
}

bool CCommandArguments::NextToken(const char*& pStart, size_t& nLength)
{
    if (m_bRefused)
        return false;
    pStart = m_pNext + std::strspn(m_pNext, " \t");
    nLength = std::strcspn(pStart, " \t");
    return nLength > 0;
}

bool CCommandArguments::Int(int& nOut)
{
    const char* pStart = nullptr;
    size_t nLength = 0;
    if (!NextToken(pStart, nLength))
        return false;
    char* pEnd = nullptr;
    errno = 0;
    const long nValue = std::strtol(pStart, &pEnd, 10);
    // The number must fill the whole field, so "12x" fails. ERANGE catches what long cannot hold,
    // the limits what int cannot.
    if (pEnd != pStart + nLength || errno == ERANGE || nValue < INT_MIN || nValue > INT_MAX)
        return false;
    nOut = int(nValue);
    m_pNext = pEnd;
    ++m_nRead;
    return true;
}

bool CCommandArguments::Hex(unsigned& nOut)
{
    const char* pStart = nullptr;
    size_t nLength = 0;
    // Three characters are the least that holds a digit after the prefix: "0x1F" gives 31, "0x"
    // alone fails.
    if (!NextToken(pStart, nLength) || nLength < 3 || std::strncmp(pStart, "0x", 2) != 0)
        return false;
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long nValue = std::strtoul(pStart + 2, &pEnd, 16);
    if (pEnd != pStart + nLength || errno == ERANGE || nValue > UINT_MAX)
        return false;
    nOut = unsigned(nValue);
    m_pNext = pEnd;
    ++m_nRead;
    return true;
}

bool CCommandArguments::Word(CSStringA& strOut, int nCapacity)
{
    const char* pStart = nullptr;
    size_t nLength = 0;
    if (!NextToken(pStart, nLength))
        return false;
    // The message counts fields from 1, hence m_nRead + 1.
    if (nLength > size_t(nCapacity)) {
        GetConsole().Print("%s: field %d is longer than %d characters; nothing done.\n", m_szCommand, m_nRead + 1,
                           nCapacity);
        m_bRefused = true;
        return false;
    }
    strOut = CSStringA(pStart, int(nLength));
    m_pNext = pStart + nLength;
    ++m_nRead;
    return true;
}

bool IsNullWord(const CSStringA& strWord)
{
    return strcasecmp(strWord.GetText(), "null") == 0;
}
