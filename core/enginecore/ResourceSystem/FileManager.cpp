#include "enginecore/ResourceSystem/FileManager.h"

#include "enginecore/ResourceSystem/FileSystemUtil.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "enginecore/ResourceSystem/WdArchive.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Hash.h"
#include "enginecore/StdLib/Map.h"
#include "platform/thread/CriticalSection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

static_assert(CFileManager::ARCHIVE_ID == WD_ARCHIVE_ID);
static_assert(CFileManager::ENTRY_COMPRESSED == DATA_FLAG_COMPRESSED);

using CWDEntry = CFileManager::CWDEntry;
using CWDInfo = CFileManager::CWDInfo;
using CWDOpenHandles = CFileManager::CWDOpenHandles;

namespace {

// Names compared as the registry compares them: without case, "/" and "\\" alike.
struct SNameHash {
    size_t operator()(const std::string& strName) const { return HashStringNoCaseA(strName.c_str()); }
};
struct SNameEquals {
    bool operator()(const std::string& a, const std::string& b) const { return EqualsNoCaseA(a.c_str(), b.c_str()); }
};
using CNameSet = std::unordered_set<std::string, SNameHash, SNameEquals>;

// The folder part of a name: up to its last separator (not included), separators as "\\"; "" at the top.
std::string FolderOf(const char* szName)
{
    std::string strFolder(szName);
    std::replace(strFolder.begin(), strFolder.end(), '/', '\\');
    const size_t nSeparator = strFolder.rfind('\\');
    strFolder.resize(nSeparator == std::string::npos ? 0 : nSeparator);
    return strFolder;
}

// Where the file part of a name begins: after its last separator.
size_t FileOffset(const char* szName)
{
    size_t nOffset = 0;
    for (size_t i = 0; szName[i]; ++i) {
        if (IsVfsSeparator(szName[i]))
            nOffset = i + 1;
    }
    return nOffset;
}

// The name registry, with a walk position that survives as a plain int: the bucket and the depth in
// its chain of the next name to deliver, plus one (0 ends the walk, -1 starts it). Tens of thousands
// of names are usual, so the table is large enough to keep chains a few names long. Names are also
// kept by folder, so that a search in one folder looks at that folder's names only; that index is
// made at the first search (mounting does not pay for it) and kept up to date from then on.
class CNameMap : public CSMap<CSStringA, const char*, CWDEntry, const CWDEntry&> {
public:
    static constexpr int BUCKETS = 16381;
    static constexpr int DEPTH_BITS = 16;
    static_assert(int64_t(BUCKETS) << DEPTH_BITS < INT32_MAX, "walk positions are ints");

    CNameMap() : CSMap(512) { InitHashTable(BUCKETS); }

    // The node at or after (nBucket, nDepth) in walk order, with its place; null at the end.
    CAssoc* Seek(int& nBucket, int& nDepth) const
    {
        if (!m_pHashTable)
            return nullptr;
        if (nBucket < m_nHashTableSize) {
            CAssoc* pAssoc = m_pHashTable[nBucket];
            for (int i = 0; pAssoc && i < nDepth; ++i)
                pAssoc = pAssoc->pNext;
            if (pAssoc)
                return pAssoc;
        }
        for (++nBucket, nDepth = 0; nBucket < m_nHashTableSize; ++nBucket) {
            if (m_pHashTable[nBucket])
                return m_pHashTable[nBucket];
        }
        return nullptr;
    }
    // Registers or replaces a name.
    void Put(const char* szName, const CWDEntry& entry)
    {
        SetAt(szName, entry);
        if (m_bFoldersMade)
            m_mapFolders[FolderOf(szName)].insert(szName);
    }
    void Drop(const char* szName)
    {
        RemoveKey(szName);
        const auto it = m_bFoldersMade ? m_mapFolders.find(FolderOf(szName)) : m_mapFolders.end();
        if (it == m_mapFolders.end())
            return;
        it->second.erase(szName);
        if (it->second.empty())
            m_mapFolders.erase(it);
    }
    void Clear()
    {
        RemoveAll();
        m_mapFolders.clear();
        m_bFoldersMade = false;
    }
    // The names registered directly in a folder (as FolderOf gives it); null when none.
    const CNameSet* GetFolder(const std::string& strFolder)
    {
        if (!m_bFoldersMade) {
            for (const auto& assoc : *this)
                m_mapFolders[FolderOf(assoc.key)].insert(assoc.key.GetText());
            m_bFoldersMade = true;
        }
        const auto it = m_mapFolders.find(strFolder);
        return it == m_mapFolders.end() ? nullptr : &it->second;
    }

    static int Encode(int nBucket, int nDepth) { return ((nBucket << DEPTH_BITS) | nDepth) + 1; }
    static void Decode(int nPosition, int& nBucket, int& nDepth)
    {
        nBucket = (nPosition - 1) >> DEPTH_BITS;
        nDepth = (nPosition - 1) & ((1 << DEPTH_BITS) - 1);
    }

private:
    std::unordered_map<std::string, CNameSet, SNameHash, SNameEquals> m_mapFolders;
    bool m_bFoldersMade = false;
};

using CGuidMap = CSMap<SGuid, const SGuid&, CSStringA, const char*>;

struct SRegistry {
    SRegistry() : guids(64) { guids.InitHashTable(101); }

    // Guards names, GUIDs, source rows and the handle-set list: lookups share it, registration owns it.
    std::shared_mutex lock;
    CNameMap names;
    CGuidMap guids;
    CSArray<CWDInfo> rows;
    // Each set is allocated on its own: lent busy flags must not move when the list grows.
    CSArray<CWDOpenHandles*> handleSets;
    int nArchives = 0;
    // Orders the lending of archive handles.
    CCriticalSection handleLock;
};

// Never destroyed: streams may give handles back during process exit.
SRegistry& Registry()
{
    static SRegistry* s_pRegistry = new SRegistry;
    return *s_pRegistry;
}

void CopyEntry(const CWDEntry& source, CWDEntry& dest)
{
    dest = source;
    dest.m_strStoredName = PrivateCopy(source.m_strStoredName);
}

uint64_t RowTime(const SRegistry& reg, int nSource)
{
    return (nSource >= 0 && nSource < reg.rows.GetSize()) ? reg.rows[nSource].m_nTime : 0;
}

bool SameGuid(const CWDEntry& a, const CWDEntry& b)
{
    return GuidEquals(a.m_pGuid->Get(), b.m_pGuid->Get());
}

// Drops the GUID mapping of a name when it still points there.
void UnmapGuid(SRegistry& reg, const CWDEntry& entry, const char* szName)
{
    if (!entry.m_pGuid)
        return;
    const CSStringA* pMapped = reg.guids.FindValue(entry.m_pGuid->Get());
    if (pMapped && pMapped->CompareNoCase(szName) == 0)
        reg.guids.RemoveKey(entry.m_pGuid->Get());
}

void MapGuid(SRegistry& reg, const CWDEntry& entry, const char* szName)
{
    if (entry.m_pGuid)
        reg.guids.SetAt(entry.m_pGuid->Get(), szName);
}

void RemoveName(SRegistry& reg, const char* szName)
{
    if (const CWDEntry* pEntry = reg.names.FindValue(szName)) {
        UnmapGuid(reg, *pEntry, szName);
        reg.names.Drop(szName);
    }
}

// Removes every name that came from source row nSource.
void RemoveNamesOfRow(SRegistry& reg, int nSource)
{
    CSArray<CSStringA> arrNames;
    for (const auto& assoc : reg.names) {
        if (assoc.value.m_nSource == nSource)
            arrNames.Add(assoc.key);
    }
    for (const CSStringA& strName : arrNames)
        RemoveName(reg, strName);
}

CSStringA AlternativeName(const CWDEntry& entry)
{
    return ">" + GuidToString(entry.m_pGuid->Get());
}

// Puts entry under szName unless a copy as new or newer holds the name. Two copies with different
// GUIDs both stay reachable, the older under ">" and its GUID text. bReplace false never displaces a
// registered name. Returns whether the entry was kept (under either name).
bool InsertEntry(SRegistry& reg, const char* szName, const CWDEntry& entry, bool bReplace)
{
    CWDEntry* pOld = reg.names.FindValue(szName);
    if (!pOld) {
        reg.names.Put(szName, entry);
        MapGuid(reg, entry, szName);
        return true;
    }
    if (!bReplace)
        return false;
    const bool bGuidsDiffer = pOld->m_pGuid && entry.m_pGuid && !SameGuid(*pOld, entry);
    const uint64_t nNewTime = RowTime(reg, entry.m_nSource);
    if (nNewTime > RowTime(reg, pOld->m_nSource)) {
        if (bGuidsDiffer) {
            const CWDEntry old = *pOld;
            const CSStringA strAlternative = AlternativeName(old);
            reg.names.Put(strAlternative, old);
            MapGuid(reg, old, strAlternative);
        } else {
            UnmapGuid(reg, *pOld, szName);
        }
        reg.names.Put(szName, entry);
        MapGuid(reg, entry, szName);
        return true;
    }
    if (!bGuidsDiffer)
        return false;
    const CSStringA strAlternative = AlternativeName(entry);
    const CWDEntry* pHolder = reg.names.FindValue(strAlternative);
    if (pHolder && RowTime(reg, pHolder->m_nSource) >= nNewTime)
        return false;
    reg.names.Put(strAlternative, entry);
    MapGuid(reg, entry, strAlternative);
    return true;
}

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t EPOCH_DIFFERENCE = 11644473600LL;

bool StatFile(const char* szHostPath, CFileManager::SFindData& find)
{
    struct stat info;
    if (stat(szHostPath, &info) != 0)
        return false;
    find.m_bFolder = S_ISDIR(info.st_mode);
    find.m_nFileSize = info.st_size;
    find.m_nWriteTime = uint64_t(int64_t(info.st_mtim.tv_sec) + EPOCH_DIFFERENCE) * 10000000ULL +
                        uint64_t(info.st_mtim.tv_nsec) / 100;
    return true;
}

// What the disk holds for one file, read before the registry is locked.
struct SFileContents {
    SDataFileInfo header;
    bool bDataFile = false;
    // Archive: the directory could be read whole.
    bool bDirectoryOk = false;
    SWdDirectory directory;
};

CRef<CFileManager::CGuid> MakeGuid(bool bHasGuid, const SGuid& guid)
{
    return bHasGuid ? CRef<CFileManager::CGuid>(new CFileManager::CGuid(guid)) : CRef<CFileManager::CGuid>();
}

CWDOpenHandles* OpenHandleSet(const char* szHostPath)
{
    auto* pSet = new CWDOpenHandles;
    for (int i = 0; i < 2; ++i) {
        pSet->m_ahFile[i] = ::open(szHostPath, O_RDONLY | O_CLOEXEC);
        if (pSet->m_ahFile[i] < 0)
            pSet->m_anBusy[i].store(1);
        else
            posix_fadvise(pSet->m_ahFile[i], 0, 0, POSIX_FADV_RANDOM);
    }
    struct stat info;
    if (pSet->m_ahFile[0] >= 0 && fstat(pSet->m_ahFile[0], &info) == 0)
        pSet->m_nFileSize = info.st_size;
    return pSet;
}

void CloseHandleSet(CWDOpenHandles* pSet)
{
    for (int i = 0; i < 2; ++i) {
        if (pSet->m_ahFile[i] >= 0 && pSet->m_anBusy[i].load() == 0) {
            ::close(pSet->m_ahFile[i]);
            pSet->m_ahFile[i] = -1;
            // Never lent again once closed.
            pSet->m_anBusy[i].store(1);
        }
    }
}

int FindRow(const SRegistry& reg, const char* szHostPath)
{
    for (int i = 0; i < reg.rows.GetSize(); ++i) {
        if (reg.rows[i].m_strPath.CompareNoCase(szHostPath) == 0)
            return i;
    }
    return -1;
}

int RegisterFileImpl(const char* szRoot, const char* szName, const CFileManager::SFindData* pFind,
                     bool bSearchSources, bool bReplace)
{
    if (!szName || !*szName)
        return 0;
    const CSStringA strHostPath = ToHostPath(JoinVfsPath(szRoot, szName));
    if (strHostPath.GetLength() > CFileManager::MAX_PATH_LENGTH)
        return 0;
    CFileManager::SFindData find;
    if (pFind)
        find = *pFind;
    else if (!StatFile(strHostPath, find))
        return 0;
    if (find.m_bFolder)
        return 0;

    // Everything that reads the disk happens before the registry is locked.
    SFileContents contents;
    if (CFileManager::IsDataFileExtension(strHostPath)) {
        const int nProbe = ProbeDataFile(strHostPath, contents.header);
        if (nProbe < 0)
            return 0;
        contents.bDataFile = nProbe > 0;
    }
    const bool bArchive = contents.bDataFile && contents.header.nId == CFileManager::ARCHIVE_ID;
    CWDOpenHandles* pHandles = nullptr;
    if (bArchive) {
        contents.bDirectoryOk = ReadWdDirectory(strHostPath, contents.header, contents.directory);
        if (contents.bDirectoryOk)
            pHandles = OpenHandleSet(strHostPath);
    }

    SRegistry& reg = Registry();
    std::unique_lock lock(reg.lock);
    int nRow = bSearchSources ? FindRow(reg, strHostPath) : -1;
    const bool bNewRow = nRow < 0;
    if (bNewRow) {
        CWDInfo info;
        info.m_strPath = strHostPath;
        nRow = reg.rows.Add(info);
        if (nRow < 0)
            return 0;
    } else {
        // The file changed on disk: whatever its old version brought goes first.
        RemoveNamesOfRow(reg, nRow);
    }
    reg.rows[nRow].m_nTime = find.m_nWriteTime;

    CWDEntry entry;
    entry.m_nSource = nRow;
    if (contents.bDataFile) {
        entry.m_nFlags = contents.header.nFlags;
        entry.m_nOffset = contents.header.nContentOffset;
        entry.m_strStoredName = contents.header.strStoredName;
        entry.m_nId = contents.header.nId;
        entry.m_pGuid = MakeGuid(contents.header.bHasGuid, contents.header.guid);
    }
    if (!InsertEntry(reg, szName, entry, bReplace)) {
        if (bNewRow)
            reg.rows.RemoveAt(nRow);
        lock.unlock();
        if (pHandles) {
            CloseHandleSet(pHandles);
            delete pHandles;
        }
        return 0;
    }
    if (!bArchive)
        return 1;
    if (!contents.bDirectoryOk) {
        RemoveNamesOfRow(reg, nRow);
        return 0;
    }

    reg.rows[nRow].m_nTime = contents.directory.nTimeStamp;
    for (const SWdDirectoryRecord& record : contents.directory.arrRecords) {
        CWDEntry item;
        item.m_nFlags = record.nFlags;
        item.m_nOffset = record.nOffset;
        item.m_nSize = record.nSize;
        item.m_nUnpackedSize = record.nUnpackedSize;
        item.m_strStoredName = record.strStoredName;
        item.m_nId = record.nId;
        item.m_pGuid = MakeGuid(record.bHasGuid, record.guid);
        item.m_nSource = nRow;
        InsertEntry(reg, record.strName, item, bReplace);
    }
    ++reg.nArchives;
    reg.rows[nRow].m_nHandleSet = reg.handleSets.Add(pHandles);
    return 1;
}

}  // namespace

// ---- registration ----

// Scanned names get ordinary string bodies: they are dropped when a newer copy arrives, which the
// string arena (never freed) would turn into a leak.
void CFileManager::RegisterFile(const char* szRoot, const char* szName, const SFindData* pFind, bool bSearchSources,
                                bool /*bScanning*/)
{
    RegisterFileImpl(szRoot, szName, pFind, bSearchSources, true);
}

int CFileManager::RegisterFileNoReplace(const char* szRoot, const char* szName)
{
    if (!IsSafeRelativeName(szName)) {
        REPORT_ERROR("Refused to register the file name \"%s\": it leaves its folder", szName ? szName : "");
        return 0;
    }
    return RegisterFileImpl(szRoot, szName, nullptr, true, false);
}

int CFileManager::UnregisterFile(const char* szName)
{
    if (!szName)
        return 0;
    SRegistry& reg = Registry();
    std::unique_lock lock(reg.lock);
    const CWDEntry* pEntry = reg.names.FindValue(szName);
    if (!pEntry)
        return 0;
    if (pEntry->m_nId == ARCHIVE_ID)
        RemoveNamesOfRow(reg, pEntry->m_nSource);
    else
        RemoveName(reg, szName);
    return 1;
}

int CFileManager::GetArchiveCount()
{
    SRegistry& reg = Registry();
    std::shared_lock lock(reg.lock);
    return reg.nArchives;
}

void CFileManager::ResetRegistry()
{
    SRegistry& reg = Registry();
    std::unique_lock lock(reg.lock);
    reg.names.Clear();
    reg.guids.RemoveAll();
    reg.rows.RemoveAll();
    for (CWDOpenHandles* pSet : reg.handleSets) {
        CloseHandleSet(pSet);
        // A set with a handle still lent stays alive: its stream gives the handle back through it.
        if (pSet->m_ahFile[0] < 0 && pSet->m_ahFile[1] < 0)
            delete pSet;
    }
    reg.handleSets.RemoveAll();
    reg.nArchives = 0;
}

// ---- lookup ----

int CFileManager::GetEntry(const char* szName, CWDEntry& entryOut)
{
    if (!szName)
        return 0;
    SRegistry& reg = Registry();
    std::shared_lock lock(reg.lock);
    const CWDEntry* pEntry = reg.names.FindValue(szName);
    if (!pEntry)
        return 0;
    CopyEntry(*pEntry, entryOut);
    return 1;
}

int CFileManager::StartPosition()
{
    return GetNameCount() > 0 ? -1 : 0;
}

int CFileManager::GetNameCount()
{
    SRegistry& reg = Registry();
    std::shared_lock lock(reg.lock);
    return reg.names.GetCount();
}

void CFileManager::FindNamesInFolder(const char* szFolder, const char* szPattern, CSArray<CSStringA>& arrOut)
{
    arrOut.RemoveAll();
    SRegistry& reg = Registry();
    {
        // Exclusive: the first search makes the folder index.
        std::unique_lock lock(reg.lock);
        const CNameSet* pNames = reg.names.GetFolder(FolderOf((std::string(szFolder) + "\\").c_str()));
        if (!pNames)
            return;
        // The folders are equal: only the file parts are left to compare.
        const char* szFilePattern = szPattern + FileOffset(szPattern);
        for (const std::string& strName : *pNames) {
            if (MatchWildcard(strName.c_str() + FileOffset(strName.c_str()), szFilePattern))
                arrOut.Add(CSStringA(strName.c_str()));
        }
    }
    std::sort(arrOut.begin(), arrOut.end(), [](const CSStringA& a, const CSStringA& b) { return a.CompareNoCase(b) < 0; });
}

int CFileManager::NextEntry(int& nPosition, CSStringA& strNameOut, CWDEntry* pEntryOut)
{
    if (nPosition == 0)
        return 0;
    int nBucket = 0;
    int nDepth = 0;
    if (nPosition > 0)
        CNameMap::Decode(nPosition, nBucket, nDepth);
    SRegistry& reg = Registry();
    std::shared_lock lock(reg.lock);
    const auto* pAssoc = reg.names.Seek(nBucket, nDepth);
    if (!pAssoc) {
        nPosition = 0;
        return 0;
    }
    strNameOut = PrivateCopy(pAssoc->key);
    if (pEntryOut)
        CopyEntry(pAssoc->value, *pEntryOut);
    ++nDepth;
    nPosition = (nDepth < (1 << CNameMap::DEPTH_BITS) && reg.names.Seek(nBucket, nDepth))
                    ? CNameMap::Encode(nBucket, nDepth)
                    : 0;
    return 1;
}

uint64_t CFileManager::GetFileTime(const char* szName)
{
    if (!szName)
        return 0;
    if (!IsInitialized())
        return GetLooseFileTime(ToHostPath(szName));
    SRegistry& reg = Registry();
    std::shared_lock lock(reg.lock);
    const CWDEntry* pEntry = reg.names.FindValue(szName);
    return pEntry ? RowTime(reg, pEntry->m_nSource) : 0;
}

CSStringA CFileManager::GetLoosePath(const char* szName)
{
    SRegistry& reg = Registry();
    std::shared_lock lock(reg.lock);
    const CWDEntry* pEntry = szName ? reg.names.FindValue(szName) : nullptr;
    if (!pEntry || !pEntry->IsLoose() || pEntry->m_nSource < 0 || pEntry->m_nSource >= reg.rows.GetSize())
        return CSStringA();
    return PrivateCopy(reg.rows[pEntry->m_nSource].m_strPath);
}

int CFileManager::GetSourceRow(int nSource, CWDInfo& infoOut)
{
    SRegistry& reg = Registry();
    std::shared_lock lock(reg.lock);
    if (nSource < 0 || nSource >= reg.rows.GetSize())
        return 0;
    infoOut = reg.rows[nSource];
    infoOut.m_strPath = PrivateCopy(reg.rows[nSource].m_strPath);
    return 1;
}

int CFileManager::GetFileInfo(const char* szName, bool& bCompressed, int& nSize, int& nUnpackedSize)
{
    CWDEntry entry;
    if (!GetEntry(szName, entry))
        return 0;
    bCompressed = entry.IsCompressed();
    if (!entry.IsLoose()) {
        nSize = entry.m_nSize;
        nUnpackedSize = entry.m_nUnpackedSize;
        return 1;
    }
    CWDInfo info;
    SFindData find;
    if (!GetSourceRow(entry.m_nSource, info) || !StatFile(info.m_strPath, find) || find.m_bFolder)
        nSize = -1;
    else
        nSize = int(find.m_nFileSize - entry.m_nOffset);
    nUnpackedSize = bCompressed ? -1 : nSize;
    return 1;
}

CSStringA CFileManager::GetArchiveName(const char* szName)
{
    SRegistry& reg = Registry();
    std::shared_lock lock(reg.lock);
    const CWDEntry* pEntry = szName ? reg.names.FindValue(szName) : nullptr;
    if (!pEntry || pEntry->IsLoose())
        return CSStringA();
    for (const auto& assoc : reg.names) {
        if (assoc.value.m_nSource == pEntry->m_nSource && assoc.value.IsLoose())
            return PrivateCopy(assoc.key);
    }
    return CSStringA();
}

CSStringA CFileManager::FindNameByGuid(const SGuid& guid)
{
    CSStringA strName;
    GuidMapFind(strName, guid);
    return strName;
}

int CFileManager::GuidMapFind(CSStringA& strNameOut, const SGuid& guid)
{
    SRegistry& reg = Registry();
    std::shared_lock lock(reg.lock);
    const CSStringA* pName = reg.guids.FindValue(guid);
    if (!pName)
        return 0;
    strNameOut = PrivateCopy(*pName);
    return 1;
}

// ---- archive handles ----

int CFileManager::AcquireArchiveHandle(int nSource, int& hFile, std::atomic<int>*& pBusy, int64_t& nArchiveSize)
{
    SRegistry& reg = Registry();
    CWDOpenHandles* pSet = nullptr;
    {
        std::shared_lock lock(reg.lock);
        if (nSource < 0 || nSource >= reg.rows.GetSize())
            return 0;
        const int nSet = reg.rows[nSource].m_nHandleSet;
        if (nSet < 0 || nSet >= reg.handleSets.GetSize())
            return 0;
        pSet = reg.handleSets[nSet];
    }
    CCriticalSectionLock lock(reg.handleLock);
    for (int i = 0; i < 2; ++i) {
        int nFree = 0;
        if (pSet->m_anBusy[i].load() == 0 && pSet->m_anBusy[i].compare_exchange_strong(nFree, 1)) {
            hFile = pSet->m_ahFile[i];
            pBusy = &pSet->m_anBusy[i];
            nArchiveSize = pSet->m_nFileSize;
            return 1;
        }
    }
    return 0;
}

void CFileManager::CloseArchiveHandles()
{
    SRegistry& reg = Registry();
    std::shared_lock lock(reg.lock);
    CCriticalSectionLock handleLock(reg.handleLock);
    for (CWDOpenHandles* pSet : reg.handleSets)
        CloseHandleSet(pSet);
}

// ---- the product's executable ----

namespace {
// The product's identifier (its application GUID); a setting of the build.
#ifndef QUELLMOOR_PRODUCT_GUID
#define QUELLMOOR_PRODUCT_GUID "5d0c6f3a-2b1e-4c8d-9a47-e31f0b6c2d58"
#endif
constexpr const char* EXECUTABLE_NAME = "Quellmoor.exe";
constexpr int32_t EXECUTABLE_ID = 0x4745;
}  // namespace

void CFileManager::RegisterExecutable()
{
    char szPath[4096];
    const ssize_t nLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    szPath[nLength > 0 ? nLength : 0] = 0;

    SRegistry& reg = Registry();
    std::unique_lock lock(reg.lock);
    CWDInfo info;
    info.m_strPath = szPath;
    CWDEntry entry;
    entry.m_nSource = reg.rows.Add(info);
    entry.m_strStoredName = "Quellmoor";
    entry.m_nId = EXECUTABLE_ID;
    entry.m_pGuid = MakeGuid(true, ParseGuid(QUELLMOOR_PRODUCT_GUID));
    if (entry.m_nSource >= 0 && !InsertEntry(reg, EXECUTABLE_NAME, entry, true))
        reg.rows.RemoveAt(entry.m_nSource);
}
