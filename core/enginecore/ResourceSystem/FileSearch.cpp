#include "enginecore/ResourceSystem/FileSearch.h"

#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Hash.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct CSearchInfo {
    CSStringA strPattern;
    // Registry walk position; -2 marks a closed slot, -3 a search of one folder's names.
    int nPosition = -2;
    // A search of one folder: its matches, found at the start, and the next one to deliver.
    CSArray<CSStringA> arrMatches;
    int nNextMatch = 0;
};

constexpr int SEARCH_CLOSED = -2;
constexpr int SEARCH_IN_FOLDER = -3;

// The folder a pattern's matches must lie in, when there is just one: "*" and "?" never match a
// separator, so only a pattern with a wildcard before its last separator, or with ">" (which does),
// can match in several folders.
bool GetSearchFolder(const char* szPattern, CSStringA& strFolder)
{
    const char* pLastSeparator = nullptr;
    for (const char* p = szPattern; *p; ++p) {
        if (*p == '>')
            return false;
        if (IsVfsSeparator(*p))
            pLastSeparator = p;
    }
    for (const char* p = szPattern; p < pLastSeparator; ++p) {
        if (*p == '*' || *p == '?')
            return false;
    }
    strFolder = pLastSeparator ? CSStringA(szPattern, int(pLastSeparator - szPattern)) : CSStringA();
    return true;
}

struct SSearches {
    std::mutex lock;
    CSArray<CSearchInfo> arrSlots;
};

SSearches& Searches()
{
    static SSearches* s_pSearches = new SSearches;
    return *s_pSearches;
}

// Continues slot nHandle's walk to the next matching name: 0 found, -1 at the end.
int AdvanceSearch(CSearchInfo& slot, CSStringA& strNameOut)
{
    if (slot.nPosition == SEARCH_IN_FOLDER) {
        if (slot.nNextMatch >= slot.arrMatches.GetSize())
            return -1;
        strNameOut = slot.arrMatches[slot.nNextMatch++];
        return 0;
    }
    CSStringA strName;
    while (CFileManager::NextEntry(slot.nPosition, strName, nullptr)) {
        if (MatchWildcard(strName, slot.strPattern)) {
            strNameOut = strName;
            return 0;
        }
    }
    return -1;
}

bool IsOpenSlot(const SSearches& searches, int nHandle)
{
    return nHandle >= 0 && nHandle < searches.arrSlots.GetSize() && searches.arrSlots[nHandle].nPosition != SEARCH_CLOSED;
}

// Closes a slot and drops the closed slots at the end of the array.
void CloseSlot(SSearches& searches, int nHandle)
{
    searches.arrSlots[nHandle].nPosition = SEARCH_CLOSED;
    searches.arrSlots[nHandle].strPattern = "";
    searches.arrSlots[nHandle].arrMatches.RemoveAll();
    int nSize = searches.arrSlots.GetSize();
    while (nSize > 0 && searches.arrSlots[nSize - 1].nPosition == SEARCH_CLOSED)
        --nSize;
    searches.arrSlots.SetSize(nSize);
}

}  // namespace

int MatchWildcard(const char* szName, const char* szPattern)
{
    if (!szName || !szPattern)
        return 0;
    // matches[i]: the name from i matches the pattern from the current column on. One column per
    // pattern character, right to left, so any pattern costs name length x pattern length.
    const size_t nName = std::char_traits<char>::length(szName);
    // Names of the file system are short: two columns on the stack, the heap only for longer texts.
    constexpr size_t STACK_COLUMN = 512;
    char aColumns[2][STACK_COLUMN];
    std::vector<char> arrHeapColumns;
    char* pColumns = aColumns[0];
    if (nName + 1 > STACK_COLUMN) {
        arrHeapColumns.resize(2 * (nName + 1));
        pColumns = arrHeapColumns.data();
    }
    char* arrNext = pColumns;
    char* arrCurrent = pColumns + (nName + 1 > STACK_COLUMN ? nName + 1 : STACK_COLUMN);
    std::fill(arrNext, arrNext + nName + 1, 0);
    arrNext[nName] = 1;
    for (size_t j = std::char_traits<char>::length(szPattern); j-- > 0;) {
        const unsigned char p = static_cast<unsigned char>(szPattern[j]);
        for (size_t i = nName + 1; i-- > 0;) {
            const bool bHasChar = i < nName;
            const char c = bHasChar ? szName[i] : 0;
            bool bMatch = false;
            if (p == '>')
                bMatch = arrNext[i] || (bHasChar && arrCurrent[i + 1]);
            else if (p == '*')
                bMatch = arrNext[i] || (bHasChar && !IsVfsSeparator(c) && arrCurrent[i + 1]);
            else if (!bHasChar)
                bMatch = false;
            else if (p == '?')
                bMatch = !IsVfsSeparator(c) && arrNext[i + 1];
            else if (IsVfsSeparator(char(p)))
                bMatch = IsVfsSeparator(c) && arrNext[i + 1];
            else
                bMatch = FoldCaseAscii(static_cast<unsigned char>(c)) == FoldCaseAscii(p) && arrNext[i + 1];
            arrCurrent[i] = bMatch;
        }
        std::swap(arrNext, arrCurrent);
    }
    return arrNext[0] ? 1 : 0;
}

int CFileManager::FindFirst(const char* szPattern, CSStringA& strNameOut)
{
    SSearches& searches = Searches();
    std::lock_guard lock(searches.lock);
    int nHandle = 0;
    while (nHandle < searches.arrSlots.GetSize() && searches.arrSlots[nHandle].nPosition != SEARCH_CLOSED)
        ++nHandle;
    if (nHandle == searches.arrSlots.GetSize() && searches.arrSlots.Add(CSearchInfo()) < 0)
        return -1;
    CSearchInfo& slot = searches.arrSlots[nHandle];
    slot.strPattern = szPattern ? szPattern : "";
    CSStringA strFolder;
    if (GetSearchFolder(slot.strPattern, strFolder)) {
        FindNamesInFolder(strFolder, slot.strPattern, slot.arrMatches);
        slot.nPosition = SEARCH_IN_FOLDER;
        slot.nNextMatch = 0;
    } else {
        slot.nPosition = StartPosition();
    }
    if (AdvanceSearch(slot, strNameOut) < 0) {
        CloseSlot(searches, nHandle);
        return -1;
    }
    return nHandle;
}

int CFileManager::FindNext(int nHandle, CSStringA& strNameOut)
{
    SSearches& searches = Searches();
    std::lock_guard lock(searches.lock);
    if (!IsOpenSlot(searches, nHandle))
        return -2;
    return AdvanceSearch(searches.arrSlots[nHandle], strNameOut);
}

int CFileManager::FindClose(int nHandle)
{
    SSearches& searches = Searches();
    std::lock_guard lock(searches.lock);
    if (!IsOpenSlot(searches, nHandle))
        return -2;
    CloseSlot(searches, nHandle);
    return -1;
}

int CFileManager::GetSearchSlotCount()
{
    SSearches& searches = Searches();
    std::lock_guard lock(searches.lock);
    return searches.arrSlots.GetSize();
}

void CFileManager::ResetSearches()
{
    SSearches& searches = Searches();
    std::lock_guard lock(searches.lock);
    searches.arrSlots.RemoveAll();
}

CSStringA CFileManager::MakeTempFileName()
{
    const char* szPattern = FONT_CACHE_PATTERN;
    const int nPatternLength = int(std::char_traits<char>::length(szPattern));
    // The eight characters at the "?" places of the largest key in use.
    CSStringA strLargest;
    CSStringA strFolder;
    GetSearchFolder(szPattern, strFolder);
    CSArray<CSStringA> arrNames;
    FindNamesInFolder(strFolder, szPattern, arrNames);
    for (const CSStringA& strName : arrNames) {
        if (strName.GetLength() != nPatternLength)
            continue;
        CSStringA strKey;
        for (int i = 0; i < nPatternLength; ++i) {
            if (szPattern[i] == '?') {
                const char szChar[2] = {strName[i], 0};
                strKey += szChar;
            }
        }
        if (strKey[0] != '!' && (strLargest.IsEmpty() || strLargest.Compare(strKey) < 0))
            strLargest = strKey;
    }

    CSStringA strKey = strLargest.IsEmpty() ? CSStringA("00000000") : strLargest;
    char* pKey = strKey.GetBuffer(-1);
    if (!strLargest.IsEmpty()) {
        // Decimal increment from the last character; a carry out of the first is dropped.
        for (int i = strKey.GetLength() - 1; i >= 0; --i) {
            if (pKey[i] != '9') {
                ++pKey[i];
                break;
            }
            pKey[i] = '0';
        }
    }
    strKey.SetLength(-1);

    CSStringA strResult(szPattern);
    char* pResult = strResult.GetBuffer(-1);
    for (int i = 0, k = 0; i < nPatternLength; ++i) {
        if (pResult[i] == '?')
            pResult[i] = strKey[k++];
    }
    strResult.SetLength(nPatternLength);
    return strResult;
}
