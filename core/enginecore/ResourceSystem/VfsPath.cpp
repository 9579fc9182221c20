/*
 * Converts separators between the two path forms, joins names to folders and vets relative names.
 * The check looks at the text alone and never asks the file system, so it must see a name before
 * JoinVfsPath, which checks nothing itself.
 */
#include "enginecore/ResourceSystem/VfsPath.h"

#include "enginecore/Misc/ErrorReport.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {
CSStringA ReplaceChar(const char* szPath, char cFrom, char cTo)
{
    CSStringA strOut(szPath);
    const int nLength = strOut.GetLength();
    char* pChars = strOut.GetBuffer(nLength);
    if (!pChars)
        return CSStringA();
    for (int i = 0; i < nLength; ++i) {
        if (pChars[i] == cFrom)
            pChars[i] = cTo;
    }
    strOut.SetLength(nLength);
    return strOut;
}
}  // namespace

CSStringA ToHostPath(const char* szPath)
{
    return ReplaceChar(szPath, '\\', '/');
}

CSStringA ToVfsPath(const char* szPath)
{
    return ReplaceChar(szPath, '/', '\\');
}

CSStringA JoinVfsPath(const char* szFolder, const char* szName)
{
    CSStringA strOut(szFolder);
    // An empty folder adds no separator: the result is then szName alone.
    if (!strOut.IsEmpty() && !IsVfsSeparator(strOut[strOut.GetLength() - 1]))
        strOut += "\\";
    strOut += szName ? szName : "";
    return strOut;
}

bool IsSafeRelativeName(const char* szName)
{
    if (!szName || !*szName || IsVfsSeparator(szName[0]))
        return false;
    if (std::strchr(szName, ':'))
        return false;
    const char* pElement = szName;
    for (;;) {
        const char* pEnd = pElement;
        while (*pEnd && !IsVfsSeparator(*pEnd))
            ++pEnd;
        const size_t nLength = size_t(pEnd - pElement);
        // A trailing or doubled separator yields an empty element, so "Folder\" is refused, while
        // a name such as "..." passes.
        if (nLength == 0 || (nLength == 1 && pElement[0] == '.') ||
            (nLength == 2 && pElement[0] == '.' && pElement[1] == '.'))
            return false;
        if (!*pEnd)
            return true;
        pElement = pEnd + 1;
    }
}

bool CheckDataFileName(const char* szName)
{
    if (IsSafeRelativeName(szName))
        return true;
    // Null must stop here, since the set below builds a std::string from the name.
    if (!szName || !*szName)
        return false;
    static std::mutex s_lock;
    static std::set<std::string> s_reported;
    std::lock_guard lock(s_lock);
    // insert tells whether the name is new, so a repeat is refused silently.
    if (s_reported.insert(szName).second)
        REPORT_ERROR("Refused to open \"%s\": it lies outside the data folders", szName);
    return false;
}
