/*
 * Loads the parameter data into two file-level tables, indexes them by name and answers lookups by
 * id, name or index. LoadParameters sets the order: it empties everything, reads the file into
 * memory, parses it, hashes the same bytes, then builds the maps and keeps the hash. The maps and
 * the special-templates base are derived from the tables, so BuildParameterMaps has to follow
 * ReadParFile. Pointers and references handed out lead into the tables and end with
 * FreeParameters.
 */
#include "gamecore/Session/ParamFile.h"

#include <zlib.h>

#include <algorithm>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/StringBody.h"
#include "gamecore/Session/ModRecords.h"

namespace {

constexpr int TEMPLATE_MAP_BUCKETS = 199;
constexpr int TEMPLATE_MAP_BLOCK = 128;
constexpr int RESEARCH_MAP_BUCKETS = 101;
constexpr int RESEARCH_MAP_BLOCK = 64;
constexpr uint32_t TEMPLATE_INDEX_MASK = 0xFFFF;
constexpr uint32_t GROUP_INDEX_MASK = 0x7FFF;
constexpr int FILE_READ_CHUNK = 0x10000;

CArray<CItemInfo> s_arrItemGroups;
CArray<CResearchInfo> s_arrResearch;
CSMap<CSStringA, const char*, uint32_t, uint32_t> s_mapTemplateIds(TEMPLATE_MAP_BLOCK);
CSMap<CSStringA, const char*, int, int> s_mapResearchIndexes(RESEARCH_MAP_BLOCK);
uint32_t s_nSpecialUpdatesBase = 0;
// Points into s_arrItemGroups: GetGameRulesParams fills it on first use, and it has to be dropped
// together with the tables.
const CUpdateInfo* s_pGameRules = nullptr;
uint64_t s_nContentHash = 0;

// Restores the string arena switch however the read ends.
class CStringArenaScope {
public:
    CStringArenaScope() : m_bPrevious(s_bStringArenaA) { s_bStringArenaA = true; }
    ~CStringArenaScope() { s_bStringArenaA = m_bPrevious; }
    CStringArenaScope(const CStringArenaScope&) = delete;
    CStringArenaScope& operator=(const CStringArenaScope&) = delete;

private:
    bool m_bPrevious;
};

// Count, growth step and records of one of the file's two arrays.
template <class T>
bool ReadParArray(CSArchive& archive, CArray<T>& arrRecords, int nMinBytes, const char* szWhat)
{
    int32_t nCount = 0;
    int32_t nGrowBy = 0;
    if (!archive.ReadI32(nCount) || !archive.ReadI32(nGrowBy)) {
        REPORT_ERROR("Parameter file ends before its %s", szWhat);
        return false;
    }
    if (!ReadParamRecords(archive, arrRecords, nCount, nMinBytes, szWhat))
        return false;
    const int nStep = CheckStoredGrowBy(nGrowBy);
    if (nStep != -1)
        arrRecords.SetGrowBy(nStep);
    return true;
}

// CRC-32 fills the upper half and Adler-32 the lower: a CRC of 0x11223344 and an Adler of
// 0x55667788 give 0x1122334455667788.
uint64_t HashContents(const uint8_t* pData, int nSize)
{
    const auto nCrc = crc32(0L, pData, static_cast<uInt>(nSize));
    const auto nAdler = adler32(1L, pData, static_cast<uInt>(nSize));
    return (static_cast<uint64_t>(nCrc) << 32) | static_cast<uint32_t>(nAdler);
}

// Reads a stream to its end into one block (MemAlloc); false when it fails or exceeds the limit.
bool ReadWholeStream(CSStream& stream, uint8_t*& pData, int& nSize)
{
    pData = nullptr;
    nSize = 0;
    int nCapacity = 0;
    for (;;) {
        // At least 64 KiB are kept free for the next read. The block starts at 256 KiB and
        // doubles, so 11 doublings reach the limit of 512 MiB, and doubling a capacity below that
        // limit cannot overflow an int.
        if (nCapacity - nSize < FILE_READ_CHUNK) {
            if (nCapacity >= PAR_FILE_MAX_BYTES) {
                REPORT_ERROR("Parameter file is larger than %d bytes", PAR_FILE_MAX_BYTES);
                break;
            }
            nCapacity = nCapacity == 0 ? 4 * FILE_READ_CHUNK : std::min(nCapacity * 2, PAR_FILE_MAX_BYTES);
            auto* pGrown = static_cast<uint8_t*>(pData ? MEM_REALLOC(pData, nCapacity) : MEM_ALLOC(nCapacity));
            if (!pGrown)
                break;
            pData = pGrown;
        }
        const int nRead = stream.Read(pData + nSize, nCapacity - nSize);
        nSize += std::max(nRead, 0);
        // A short read alone does not end the loop; no bytes or a state other than STREAM_OK does.
        // The end-of-file bit is masked out, so reaching the end counts as success and other state
        // bits as failure.
        if (nRead <= 0 || stream.GetState() != STREAM_OK)
            return (stream.GetState() & ~STREAM_EOF) == 0;
    }
    ThreadFree(pData);
    pData = nullptr;
    nSize = 0;
    return false;
}

// Parses a file's contents held in memory.
int ReadParContents(uint8_t* pData, int nSize)
{
    auto* pBuffer = new CSBuffer(&pData, &nSize, STREAM_READ);
    CSArchiveOnStream archive(pBuffer);
    return archive.IsOk() && ReadParFile(archive);
}

// The maps are never stored, so their bucket count only decides the speed of lookups: at least the
// classic count, and about one bucket per name for big files (an odd count, so that the multiplicative
// hash spreads).
template <class MAP> void ResetMap(MAP& map, int nBuckets, int nNames)
{
    map.RemoveAll();
    const int nWanted = std::max(nBuckets, nNames | 1);
    if (map.GetHashTableSize() != nWanted)
        map.InitHashTable(nWanted);
}

int CountTemplates()
{
    int nCount = 0;
    for (const CItemInfo& group : s_arrItemGroups)
        nCount += group.m_arrTemplates.GetSize();
    return nCount;
}

} // namespace

int LoadParameters()
{
    FreeParameters();
    // Parameter data live until exit from here on: none of it is freed one by one.
    s_bParamsArena = true;
    // A file time of 0 is taken as a missing file, which ends here without a report and with the
    // tables already empty.
    if (CFileManager::GetFileTime(PAR_FILE_NAME) == 0)
        return 0;

    CSWDFile file(PAR_FILE_NAME, STREAM_READ);
    uint8_t* pData = nullptr;
    int nSize = 0;
    const bool bRead = file.IsOk() && ReadWholeStream(file, pData, nSize);
    file.Close();
    if (!bRead)
        return 0;
    const int bParsed = ReadParContents(pData, nSize);
    // The hash needs the raw bytes, so it is taken before the block is freed. It is stored further
    // down, once the file has been accepted; after a refusal GetParFileContentHash stays 0.
    const uint64_t nHash = HashContents(pData, nSize);
    ThreadFree(pData);
    if (!bParsed) {
        REPORT_ERROR("Parameter file \"%s\" is refused", PAR_FILE_NAME);
        // Groups parsed before the damage was met are dropped too, so callers see a whole file or
        // none.
        FreeParameters();
        return 0;
    }
    BuildParameterMaps();
    s_nContentHash = nHash;
    return 1;
}

int ReadParFile(CSArchive& archive)
{
    int32_t nMagic = 0;
    uint16_t nVersion = 0;
    // Read to move past it and compared with nothing. A wrong magic or version gives 0 without a
    // report of its own; LoadParameters reports the refusal.
    uint16_t nUnchecked = 0;
    if (!archive.ReadI32(nMagic) || nMagic != PAR_FILE_MAGIC)
        return 0;
    if (!archive.ReadU16(nVersion) || !archive.ReadU16(nUnchecked) || nVersion != PAR_FILE_VERSION)
        return 0;
    CStringArenaScope arenaStrings;
    return ReadParArray(archive, s_arrItemGroups, ITEM_INFO_MIN_BYTES, "item groups") &&
           ReadParArray(archive, s_arrResearch, RESEARCH_INFO_MIN_BYTES, "research entries");
}

bool WriteParFile(CSArchive& archive, const CArray<CItemInfo>& arrGroups, const CArray<CResearchInfo>& arrResearch)
{
    // Storing changes nothing; the containers' store operation is merely not marked const.
    archive.WriteI32(PAR_FILE_MAGIC);
    archive.WriteU16(PAR_FILE_VERSION);
    // Fills the place of the value that ReadParFile reads and ignores; without it the arrays would
    // start two bytes early.
    archive.WriteU16(0);
    const_cast<CArray<CItemInfo>&>(arrGroups).Store(archive);
    const_cast<CArray<CResearchInfo>&>(arrResearch).Store(archive);
    return archive.IsOk();
}

void BuildParameterMaps()
{
    ResetMap(s_mapTemplateIds, TEMPLATE_MAP_BUCKETS, CountTemplates());
    ResetMap(s_mapResearchIndexes, RESEARCH_MAP_BUCKETS, s_arrResearch.GetSize());
    // Group 0 and research entry 0 have no names. A template name met again takes the later id; a
    // research name keeps its first index.
    const int nGroups = std::min(s_arrItemGroups.GetSize(), static_cast<int>(GROUP_INDEX_MASK) + 1);
    // An id holds the group from bit 16 up: group 2, template 5 gets 0x20005. The two caps, 32768
    // groups and 65536 templates, keep either index from running into the other's bits or into bit
    // 31.
    for (int g = 1; g < nGroups; ++g) {
        const CArray<CUpdateInfo>& arrTemplates = s_arrItemGroups[g].m_arrTemplates;
        const int nTemplates = std::min(arrTemplates.GetSize(), static_cast<int>(TEMPLATE_INDEX_MASK) + 1);
        for (int k = 0; k < nTemplates; ++k)
            s_mapTemplateIds[arrTemplates[k].GetName()] = (static_cast<uint32_t>(g) << 16) + k;
    }
    for (int r = 1; r < s_arrResearch.GetSize(); ++r) {
        if (!s_mapResearchIndexes.HasKey(s_arrResearch[r].m_strName))
            s_mapResearchIndexes[s_arrResearch[r].m_strName] = r;
    }
    s_nSpecialUpdatesBase = GetUpdateIdByName(SPECIAL_UPDATES_FIRST);
}

void FreeParameters()
{
    s_arrItemGroups.RemoveAll();
    s_arrResearch.RemoveAll();
    s_mapTemplateIds.RemoveAll();
    s_mapResearchIndexes.RemoveAll();
    s_nSpecialUpdatesBase = 0;
    s_pGameRules = nullptr;
    s_nContentHash = 0;
}

const CArray<CItemInfo>& GetItemGroups() { return s_arrItemGroups; }

const CArray<CResearchInfo>& GetResearchList() { return s_arrResearch; }

uint32_t GetUpdateIdByName(const char* szName)
{
    uint32_t nId = 0;
    FindUpdateIdByName(szName, nId);
    return nId;
}

bool FindUpdateIdByName(const char* szName, uint32_t& nIdOut)
{
    const uint32_t* pId = szName ? s_mapTemplateIds.FindValue(szName) : nullptr;
    nIdOut = pId ? *pId : 0;
    return pId != nullptr;
}

bool FindResearchIndexByName(const char* szName, int& nIndexOut)
{
    const int* pIndex = szName ? s_mapResearchIndexes.FindValue(szName) : nullptr;
    nIndexOut = pIndex ? *pIndex : 0;
    return pIndex != nullptr;
}

namespace {

// Bit 31 is masked off, so 0x80020005 finds the same template as 0x00020005. Group 0 is allowed
// here: id 0 gives that group's first template if it has one, not null, so callers for whom 0
// means none must test for it first.
CUpdateInfo* FindTemplate(uint32_t nId)
{
    const int nGroup = static_cast<int>((nId >> 16) & GROUP_INDEX_MASK);
    const int nTemplate = static_cast<int>(nId & TEMPLATE_INDEX_MASK);
    if (nGroup >= s_arrItemGroups.GetSize())
        return nullptr;
    CArray<CUpdateInfo>& arrTemplates = s_arrItemGroups[nGroup].m_arrTemplates;
    return nTemplate < arrTemplates.GetSize() ? &arrTemplates[nTemplate] : nullptr;
}

} // namespace

const CUpdateInfo* GetUpdateInfo(uint32_t nId)
{
    return FindTemplate(nId);
}

bool SetTemplateStringList(uint32_t nId, int nWord, const char* szText)
{
    CUpdateInfo* pTemplate = FindTemplate(nId);
    return pTemplate && pTemplate->SetStringListParam(nWord, szText);
}

bool ReadUpdateIdByName(CSArchive& archive, uint32_t& nIdOut, bool* pbNamedOut)
{
    nIdOut = 0;
    if (pbNamedOut)
        *pbNamedOut = false;
    CSStringA strName;
    // A name that could not be read while the archive is still good counts as no name: the id
    // stays 0 and the caller may go on reading.
    if (!strName.Read(archive))
        return archive.IsOk();
    if (strName.IsEmpty())
        return true;
    if (pbNamedOut)
        *pbNamedOut = true;
    FindUpdateIdByName(strName, nIdOut);
    return true;
}

bool WriteUpdateIdAsName(uint32_t nId, CSArchive& archive)
{
    // Bit 31 is dropped as in FindTemplate, but group 0 is refused because its templates have no
    // names. Id 0x30009 in a group 3 with four templates writes the name of template 0x30000.
    const uint32_t nGroup = (nId & 0x7FFFFFFF) >> 16;
    const int nTemplate = static_cast<int>(nId & TEMPLATE_INDEX_MASK);
    const CUpdateInfo* pTemplate = nullptr;
    if (nId != 0 && nGroup != 0 && nGroup < static_cast<uint32_t>(s_arrItemGroups.GetSize())) {
        const CArray<CUpdateInfo>& arrTemplates = s_arrItemGroups[static_cast<int>(nGroup)].m_arrTemplates;
        if (nTemplate < arrTemplates.GetSize())
            pTemplate = &arrTemplates[nTemplate];
        else if (!arrTemplates.IsEmpty())
            pTemplate = &arrTemplates[0];
    }
    if (pTemplate && !pTemplate->GetName().IsEmpty()) {
        pTemplate->GetName().Write(archive);
        return true;
    }
    // A zero length is what ReadUpdateIdByName takes for no template. It is also written when the
    // chosen template has an empty name.
    archive.WriteI32(0);
    return false;
}

uint32_t GetSpecialUpdatesBase() { return s_nSpecialUpdatesBase; }

uint32_t GetSpecialUpdateParams(int n)
{
    // Without the named template there are no special templates; the number is checked before it can
    // reach another group or beyond the templates.
    if (s_nSpecialUpdatesBase == 0 || n < 0 || n > static_cast<int>(TEMPLATE_INDEX_MASK))
        return 0;
    // The low 16 bits of the base are cleared before n is added: with a base of 0x50002, n = 23
    // reads template 0x50017, not 0x50019.
    const CUpdateInfo* pTemplate = GetUpdateInfo((s_nSpecialUpdatesBase & ~TEMPLATE_INDEX_MASK) + n);
    return pTemplate ? pTemplate->GetWord(0) : 0;
}

const CUpdateInfo& GetGameRulesParams()
{
    static const CUpdateInfo s_emptyRules;
    // Once found, the template is kept and no lookup is made; while none is found, each call looks
    // again and returns the static empty template.
    const uint32_t nRulesId = s_pGameRules ? 0 : GetSpecialUpdateParams(SPECIAL_UPDATE_GAME_RULES);
    if (nRulesId != 0)
        s_pGameRules = GetUpdateInfo(nRulesId);
    return s_pGameRules ? *s_pGameRules : s_emptyRules;
}

SGuid GetParFileRecord()
{
    SGuid record{};
    GetRegisteredFileGuid(PAR_FILE_NAME, record);
    // Byte i of the hash, counted from the lowest, goes into abData4[i]: 0x1122334455667788 mixes
    // 0x88 into byte 0 and 0x11 into byte 7. A hash of 0 leaves the GUID as registered.
    for (int i = 0; i < 8; ++i)
        record.abData4[i] ^= static_cast<uint8_t>(s_nContentHash >> (8 * i));
    return record;
}

uint64_t GetParFileContentHash() { return s_nContentHash; }
