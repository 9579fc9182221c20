/*
 * Holds the mesh parameters: records found by model name and scale, and four position tables found
 * by unit animation. LoadMeshParams empties the store, reads the main file or builds the defaults,
 * then merges the changes file over the result. The key maps turn names into 16-bit indexes; an
 * animation without an entry gets element 0 of its table, and a negative mesh index points to a
 * scaled record made at run time. Each reader must take its fields in the order the matching
 * writer puts them.
 */
#include "gamecore/Graph/MeshParamsStore.h"

#include <algorithm>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/StoredRecords.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// Indexes are 16-bit: no table may hold more than this many elements.
constexpr int32_t MAX_INDEXED_COUNT = 0x7FFF;

// The stream carries the bits as unsigned and the cast restores the sign: 0xFFFF reads back as -1.
bool ReadI16(CSStream& s, int16_t& n)
{
    uint16_t u = 0;
    const bool bOk = s.ReadU16(u);
    n = static_cast<int16_t>(u);
    return bOk;
}

bool WriteI16(CSStream& s, int16_t n)
{
    return s.WriteU16(static_cast<uint16_t>(n));
}

// Reads and checks a count before the caller sizes an array with it. nMinBytes is the least number
// of stored bytes that one element is taken to need.
bool ReadCount(CSStream& s, int32_t& nCount, int64_t nMinBytes, const char* szWhat)
{
    if (!ReadLevelInt(s, nCount, szWhat) || !CheckLevelRecordCount(s, nCount, nMinBytes, szWhat))
        return false;
    // 32767 entries pass, with 32766 as the highest index; 32768 are refused.
    if (nCount > MAX_INDEXED_COUNT) {
        REPORT_ERROR("Stored %s holds %d entries, more than 16-bit indexes reach", szWhat, nCount);
        return false;
    }
    return true;
}

// Reads the count, the growth step and then the elements. A failure at any point leaves the table
// empty, never half filled.
template <class T> bool ReadTable(CSArchive& archive, CSArray<T>& arrTable, int64_t nMinBytes, const char* szWhat)
{
    arrTable.RemoveAll();
    int32_t nCount = 0, nGrowBy = -1;
    if (!ReadCount(archive, nCount, nMinBytes, szWhat) || !ReadLevelInt(archive, nGrowBy, szWhat))
        return false;
    arrTable.SetSize(nCount, CheckStoredGrowBy(nGrowBy));
    for (int i = 0; i < nCount; ++i) {
        if (!arrTable[i].Read(archive) || !archive.IsOk()) {
            REPORT_ERROR("Stored %s ends after %d of %d elements", szWhat, i, nCount);
            arrTable.RemoveAll();
            return false;
        }
    }
    return true;
}

template <class ARRAY> bool WriteTable(CSArchive& archive, const ARRAY& arrTable)
{
    // The growth step is stored as well, because ReadTable expects it right after the count.
    bool bOk = archive.WriteI32(arrTable.GetSize()) && archive.WriteI32(arrTable.GetGrowBy());
    // After the first failed write the remaining elements are skipped, as bOk is tested first.
    for (const auto& element : arrTable)
        bOk = bOk && element.Write(archive);
    return bOk;
}

// Reading a records array needs the archive only as a stream.
template <class TRecord> bool ReadRecords(CSArchive& archive, CArray<TRecord>& arrRecords)
{
    arrRecords.RemoveAll();
    int32_t nCount = 0, nGrowBy = -1;
    // 8 bytes is the smallest of the four record types: CAnimPosShift stores 1 + 3 x 2 + 1 = 8,
    // the others 10, 11 and 16.
    if (!ReadCount(archive, nCount, 8, "position records") || !ReadLevelInt(archive, nGrowBy, "position records"))
        return false;
    arrRecords.SetSize(nCount, CheckStoredGrowBy(nGrowBy));
    for (int i = 0; i < nCount; ++i) {
        if (!arrRecords[i].Read(archive)) {
            REPORT_ERROR("Stored position records end after %d of %d", i, nCount);
            arrRecords.RemoveAll();
            return false;
        }
    }
    return true;
}

// Binary search for the first record whose key is not less than the probe's, or the array size
// when all are less. It works only on sorted records: with keys 2, 5, 9 a probe of 5 gives 1, 6
// gives 2 and 10 gives 3.
template <class TRecord> int LowerBound(const CArray<TRecord>& arrRecords, const TRecord& probe)
{
    int nLo = 0, nHi = arrRecords.GetSize();
    while (nLo < nHi) {
        const int nMid = (nLo + nHi) / 2;
        if (TRecord::KeyLess(arrRecords[nMid], probe))
            nLo = nMid + 1;
        else
            nHi = nMid;
    }
    return nLo;
}

// An unknown template gives an empty text instead of null, so that the result can go straight into
// Format.
const char* TemplateName(uint32_t nId)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nId);
    return pInfo ? pInfo->GetName().GetText() : "";
}

} // namespace

// ---------------------------------------------------------------------------------------------------

bool CAnimPosShift::Read(CSStream& s)
{
    return s.ReadU8(key0) && ReadI16(s, x) && ReadI16(s, y) && ReadI16(s, z) && s.ReadU8(turn);
}
bool CAnimPosShift::Write(CSStream& s) const
{
    return s.WriteU8(key0) && WriteI16(s, x) && WriteI16(s, y) && WriteI16(s, z) && s.WriteU8(turn);
}

bool CAnimSlotPos::Read(CSStream& s)
{
    return s.ReadU8(key0) && s.ReadU8(key1) && ReadI16(s, frame) && ReadI16(s, x) && ReadI16(s, y) && ReadI16(s, z);
}
bool CAnimSlotPos::Write(CSStream& s) const
{
    return s.WriteU8(key0) && s.WriteU8(key1) && WriteI16(s, frame) && WriteI16(s, x) && WriteI16(s, y) &&
           WriteI16(s, z);
}
// Orders by key0, then key1, then frame. The coordinates take no part, so two records of one key
// count as equal even when their positions differ, and Merge replaces the one by the other.
bool CAnimSlotPos::KeyLess(const CAnimSlotPos& a, const CAnimSlotPos& b)
{
    return a.key0 != b.key0 ? a.key0 < b.key0 : (a.key1 != b.key1 ? a.key1 < b.key1 : a.frame < b.frame);
}

bool CWeaponHitSlotPos::Read(CSStream& s)
{
    return s.ReadU8(key0) && s.ReadU8(key1) && ReadI16(s, frame) && ReadI16(s, x) && ReadI16(s, y) && ReadI16(s, z) &&
           ReadI16(s, dx) && ReadI16(s, dy) && ReadI16(s, dz);
}
bool CWeaponHitSlotPos::Write(CSStream& s) const
{
    return s.WriteU8(key0) && s.WriteU8(key1) && WriteI16(s, frame) && WriteI16(s, x) && WriteI16(s, y) &&
           WriteI16(s, z) && WriteI16(s, dx) && WriteI16(s, dy) && WriteI16(s, dz);
}
// The same three-part order as for CAnimSlotPos; neither the position nor the dx, dy and dz values
// belong to the key.
bool CWeaponHitSlotPos::KeyLess(const CWeaponHitSlotPos& a, const CWeaponHitSlotPos& b)
{
    return a.key0 != b.key0 ? a.key0 < b.key0 : (a.key1 != b.key1 ? a.key1 < b.key1 : a.frame < b.frame);
}

bool CAttackMovePos::Read(CSStream& s)
{
    return s.ReadU8(key0) && ReadI16(s, frame) && s.ReadI32(value0) && s.ReadI32(value1);
}
bool CAttackMovePos::Write(CSStream& s) const
{
    return s.WriteU8(key0) && WriteI16(s, frame) && s.WriteI32(value0) && s.WriteI32(value1);
}
// This record has no key1, so key0 and the frame alone identify it.
bool CAttackMovePos::KeyLess(const CAttackMovePos& a, const CAttackMovePos& b)
{
    return a.key0 != b.key0 ? a.key0 < b.key0 : a.frame < b.frame;
}

template <class TRecord> bool CUnitPositionParams<TRecord>::Read(CSArchive& archive)
{
    if (!ReadUpdateIdByName(archive, animParamsId) || !ReadRecords(archive, records))
        return false;
    // Find and Merge search by halves and would miss records in an unsorted array. The stable sort
    // keeps records of equal key in their stored order, so Find still gives the first of them.
    if (!std::is_sorted(records.begin(), records.end(), TRecord::KeyLess)) {
        REPORT_ERROR("Mesh parameter position records out of order, sorted");
        std::stable_sort(records.begin(), records.end(), TRecord::KeyLess);
    }
    return true;
}

template <class TRecord> bool CUnitPositionParams<TRecord>::Write(CSArchive& archive) const
{
    // The id goes out as a name, the form that ReadUpdateIdByName takes back in Read.
    WriteUpdateIdAsName(animParamsId, archive);
    bool bOk = archive.WriteI32(records.GetSize()) && archive.WriteI32(records.GetGrowBy());
    for (const TRecord& record : records)
        bOk = bOk && record.Write(archive);
    return bOk;
}

// Finds the record with exactly the probe's key, or null; there is no nearest match. The pointer
// leads into the records array, so it must not be kept over a Merge.
template <class TRecord> const TRecord* CUnitPositionParams<TRecord>::Find(const TRecord& probe) const
{
    const int nIndex = LowerBound(records, probe);
    // LowerBound ensures that the record is not less than the probe; when the probe is not less
    // than the record either, the keys are equal.
    if (nIndex < records.GetSize() && !TRecord::KeyLess(probe, records[nIndex]))
        return &records[nIndex];
    return nullptr;
}

// Replaces the record of the same key or inserts a new one at its sorted place, so the order that
// Find needs holds without another sort. With keys 2 and 5, merging 5 overwrites position 1 and
// merging 3 inserts at position 1.
template <class TRecord> void CUnitPositionParams<TRecord>::Merge(const TRecord& r)
{
    const int nIndex = LowerBound(records, r);
    if (nIndex < records.GetSize() && !TRecord::KeyLess(r, records[nIndex]))
        records[nIndex] = r;
    else
        records.InsertAt(nIndex, r);
}

// The template's members are defined in this source file, so other source files can link only to
// the types instantiated here. A new record type needs its own line.
template struct CUnitPositionParams<CAnimPosShift>;
template struct CUnitPositionParams<CAnimSlotPos>;
template struct CUnitPositionParams<CWeaponHitSlotPos>;
template struct CUnitPositionParams<CAttackMovePos>;

// ---------------------------------------------------------------------------------------------------

bool CMeshKeyMap::Matches(const SEntry& entry, uint32_t nAnimParamsId, int16_t nScale) const
{
    // Entries that share a name are told apart by the animation parameters id in an animation map
    // and by the scale in a mesh map. The other value is ignored, which is why callers pass 0 for
    // it.
    return m_bAnimation ? entry.nAnimParamsId == nAnimParamsId : entry.nScale == nScale;
}

// Gives the position of the entry with this key, or -1. The name map knows only the first entry of
// a name; the others hang on it through nNextSameName, so the search follows that chain until the
// id or scale fits. A null name is searched as an empty one.
int CMeshKeyMap::FindEntry(uint32_t nAnimParamsId, const char* szName, int16_t nScale) const
{
    int nPosition = -1;
    if (!m_mapFirstByName.Lookup(szName ? szName : "", nPosition))
        return -1;
    while (nPosition >= 0 && !Matches(m_arrEntries[nPosition], nAnimParamsId, nScale))
        nPosition = m_arrEntries[nPosition].nNextSameName;
    return nPosition;
}

void CMeshKeyMap::RemoveAll()
{
    m_arrEntries.RemoveAll();
    m_mapFirstByName.RemoveAll();
}

void CMeshKeyMap::Set(uint32_t nAnimParamsId, const char* szName, int16_t nScale, int16_t nIndex)
{
    const int nFound = FindEntry(nAnimParamsId, szName, nScale);
    // A known key keeps its place in the array and in its chain; only the index changes.
    if (nFound >= 0) {
        m_arrEntries[nFound].nIndex = nIndex;
        return;
    }
    const int nNew = m_arrEntries.Add(SEntry{nAnimParamsId, CSStringA(szName), nScale, nIndex, -1});
    int nPosition = -1;
    if (!m_mapFirstByName.Lookup(szName ? szName : "", nPosition)) {
        // Only the first entry of a name enters the name map. Later ones are linked to the end of
        // its chain below, so that every entry can be reached from the first.
        m_mapFirstByName[m_arrEntries[nNew].strName] = nNew;
        return;
    }
    while (m_arrEntries[nPosition].nNextSameName >= 0)
        nPosition = m_arrEntries[nPosition].nNextSameName;
    m_arrEntries[nPosition].nNextSameName = nNew;
}

// On a miss nIndex is left as the caller set it, so the result must be tested before the index is
// used.
bool CMeshKeyMap::Lookup(uint32_t nAnimParamsId, const char* szName, int16_t nScale, int16_t& nIndex) const
{
    const int nPosition = FindEntry(nAnimParamsId, szName, nScale);
    if (nPosition < 0)
        return false;
    nIndex = m_arrEntries[nPosition].nIndex;
    return true;
}

bool CMeshKeyMap::Read(CSArchive& archive)
{
    RemoveAll();
    int32_t nCount = 0;
    if (!ReadLevelInt(archive, nCount, "mesh key map") || !CheckLevelRecordCount(archive, nCount, 8, "mesh key map"))
        return false;
    for (int i = 0; i < nCount; ++i) {
        uint32_t nAnimParamsId = 0;
        CSStringA strName;
        // In an animation map the scale keeps this 100 and is never compared.
        int16_t nScale = 100, nIndex = 0;
        const bool bOk = m_bAnimation ? ReadUpdateIdByName(archive, nAnimParamsId) && strName.Read(archive)
                                      : strName.Read(archive) && ReadI16(archive, nScale);
        if (!bOk || !ReadI16(archive, nIndex) || !archive.IsOk()) {
            REPORT_ERROR("Mesh key map ends after %d of %d entries", i, nCount);
            RemoveAll();
            return false;
        }
        // Set merges repeated keys: when a file holds the same key twice, one entry remains and
        // carries the later index.
        Set(nAnimParamsId, strName, nScale, nIndex);
    }
    return true;
}

bool CMeshKeyMap::Write(CSArchive& archive) const
{
    bool bOk = archive.WriteI32(m_arrEntries.GetSize());
    for (const SEntry& entry : m_arrEntries) {
        // The two kinds of map store different keys: id name and text for animations, text and
        // scale for meshes. Read branches on the same flag, so a file must be read by the kind of
        // map that wrote it.
        if (m_bAnimation) {
            WriteUpdateIdAsName(entry.nAnimParamsId, archive);
            bOk = bOk && entry.strName.Write(archive);
        } else {
            bOk = bOk && entry.strName.Write(archive) && WriteI16(archive, entry.nScale);
        }
        bOk = bOk && WriteI16(archive, entry.nIndex);
    }
    return bOk && archive.IsOk();
}

void CTreeNameMap::RemoveAll()
{
    m_arrEntries.RemoveAll();
    m_mapPositions.RemoveAll();
}

// Each model has one entry; setting it again replaces its tree and keeps its position.
void CTreeNameMap::Set(const char* szModel, const char* szTree)
{
    int nPosition = 0;
    if (m_mapPositions.Lookup(szModel, nPosition)) {
        m_arrEntries[nPosition].strTree = szTree;
        return;
    }
    m_mapPositions[CSStringA(szModel)] = m_arrEntries.Add(SEntry{CSStringA(szModel), CSStringA(szTree)});
}

const char* CTreeNameMap::Lookup(const char* szModel) const
{
    int nPosition = 0;
    if (!szModel || !m_mapPositions.Lookup(szModel, nPosition))
        return nullptr;
    const CSStringA& strTree = m_arrEntries[nPosition].strTree;
    // An entry with an empty tree name gives null, the same answer as a model without an entry.
    return strTree.IsEmpty() ? nullptr : strTree.GetText();
}

bool CTreeNameMap::Read(CSStream& stream)
{
    RemoveAll();
    int32_t nCount = 0;
    if (!ReadLevelInt(stream, nCount, "tree names") || !CheckLevelRecordCount(stream, nCount, 8, "tree names"))
        return false;
    for (int i = 0; i < nCount; ++i) {
        CSStringA strModel, strTree;
        if (!strModel.Read(stream) || !strTree.Read(stream)) {
            REPORT_ERROR("Tree names end after %d of %d", i, nCount);
            RemoveAll();
            return false;
        }
        // Goes through Set, so the last of several stored lines for one model wins.
        Set(strModel, strTree);
    }
    return true;
}

bool CTreeNameMap::Write(CSStream& stream) const
{
    bool bOk = stream.WriteI32(m_arrEntries.GetSize());
    for (const SEntry& entry : m_arrEntries)
        bOk = bOk && entry.strModel.Write(stream) && entry.strTree.Write(stream);
    return bOk;
}

// ---------------------------------------------------------------------------------------------------

CMeshParamsStore::CMeshParamsStore()
{
    // Position 0 is taken by a null, because extra records are addressed by negated positions and
    // -0 would mean record 0 of the main array. The first scaled record thus gets position 1 and
    // index -1.
    m_arrExtraRecords.Add(nullptr);
}

CMeshParamsStore::~CMeshParamsStore()
{
    Free();
}

// Empties every table and map. The extra records are owned through plain pointers and must be
// deleted before their array is cleared. All pointers and references to records or table elements
// handed out before are invalid afterwards.
void CMeshParamsStore::Free()
{
    for (CGameMeshParams* pRecord : m_arrExtraRecords)
        delete pRecord;
    m_arrExtraRecords.RemoveAll();
    // Puts the null placeholder back, so that position 0 stays reserved in the emptied store as
    // well.
    m_arrExtraRecords.Add(nullptr);
    m_arrRecords.RemoveAll();
    m_mapMesh.RemoveAll();
    m_mapSlotAnim.RemoveAll();
    m_mapWeaponHitAnim.RemoveAll();
    m_arrPosShift.RemoveAll();
    m_arrSlotPos.RemoveAll();
    m_arrAttackMove.RemoveAll();
    m_arrWeaponHit.RemoveAll();
    m_mapTreeNames.RemoveAll();
}

// Reads everything after the version, in the order of WriteFile. The chain stops at the first
// failure and leaves the parts read until then in the store, so the caller has to free it, as
// LoadMeshParams does.
bool CMeshParamsStore::ReadContents(CSArchive& archive)
{
    bool bOk = m_mapWeaponHitAnim.Read(archive) && ReadTable(archive, m_arrWeaponHit, 12, "weapon-hit table") &&
               m_mapSlotAnim.Read(archive) && ReadTable(archive, m_arrAttackMove, 12, "attack-move table") &&
               ReadTable(archive, m_arrSlotPos, 12, "slot-position table") &&
               ReadTable(archive, m_arrPosShift, 12, "position-shift table") && m_mapMesh.Read(archive);
    if (bOk) {
        m_arrRecords.RemoveAll();
        int32_t nCount = 0, nGrowBy = -1;
        bOk = ReadCount(archive, nCount, CGameMeshParams::MIN_STORED_BYTES, "mesh records") &&
              ReadLevelInt(archive, nGrowBy, "mesh records");
        if (bOk) {
            m_arrRecords.SetSize(nCount, CheckStoredGrowBy(nGrowBy));
            for (int i = 0; bOk && i < nCount; ++i)
                bOk = m_arrRecords[i].Read(archive);
        }
    }
    bOk = bOk && m_mapTreeNames.Read(archive);
    if (!bOk)
        REPORT_ERROR("Mesh parameter file is damaged");
    return bOk;
}

bool CMeshParamsStore::WriteFile(CSArchive& archive, uint32_t nVersion) const
{
    // The version comes first; LoadMeshParams reads it before it calls ReadContents.
    archive.WriteVersion(nVersion);
    bool bOk = m_mapWeaponHitAnim.Write(archive) && WriteTable(archive, m_arrWeaponHit) && m_mapSlotAnim.Write(archive) &&
               WriteTable(archive, m_arrAttackMove) && WriteTable(archive, m_arrSlotPos) &&
               WriteTable(archive, m_arrPosShift) && m_mapMesh.Write(archive);
    bOk = bOk && archive.WriteI32(m_arrRecords.GetSize()) && archive.WriteI32(m_arrRecords.GetGrowBy());
    for (const CGameMeshParams& record : m_arrRecords)
        bOk = bOk && record.Write(archive);
    return bOk && m_mapTreeNames.Write(archive) && archive.IsOk();
}

// Writes the animation part alone, without mesh map, mesh records and tree names. These are the
// six parts that MergeChanges reads, in the same order.
bool CMeshParamsStore::WriteChangesFile(CSArchive& archive, uint32_t nVersion) const
{
    archive.WriteVersion(nVersion);
    return m_mapWeaponHitAnim.Write(archive) && WriteTable(archive, m_arrWeaponHit) && m_mapSlotAnim.Write(archive) &&
           WriteTable(archive, m_arrAttackMove) && WriteTable(archive, m_arrSlotPos) &&
           WriteTable(archive, m_arrPosShift) && archive.IsOk();
}

namespace {

// Merges element c of a local table into element d of the global one, when both exist.
template <class T> void MergeElement(const CSArray<T>& arrLocal, int nLocal, CSArray<T>& arrGlobal, int nGlobal)
{
    // Only the upper end of nLocal is tested here; MergeChanges has already left out negative
    // local indexes.
    if (nLocal >= arrLocal.GetSize() || nGlobal < 0 || nGlobal >= arrGlobal.GetSize())
        return;
    for (const auto& record : arrLocal[nLocal].records)
        arrGlobal[nGlobal].Merge(record);
}

} // namespace

bool CMeshParamsStore::MergeChanges(CSArchive& archive)
{
    // The changes are read completely into a store of their own first, so a damaged file returns
    // before anything in this store has been altered.
    CMeshParamsStore changes;
    if (!changes.m_mapWeaponHitAnim.Read(archive) || !ReadTable(archive, changes.m_arrWeaponHit, 12, "weapon-hit table") ||
        !changes.m_mapSlotAnim.Read(archive) || !ReadTable(archive, changes.m_arrAttackMove, 12, "attack-move table") ||
        !ReadTable(archive, changes.m_arrSlotPos, 12, "slot-position table") ||
        !ReadTable(archive, changes.m_arrPosShift, 12, "position-shift table")) {
        REPORT_ERROR("Mesh parameter changes file is damaged");
        return false;
    }
    // The two files number their elements independently, so elements are paired by animation key
    // and not by index: a key with index 2 in the changes and 40 here merges element 2 into
    // element 40. An animation unknown to this store is skipped, so changes can add records to
    // known animations but no new animations.
    for (const CMeshKeyMap::SEntry& entry : changes.m_mapSlotAnim.GetEntries()) {
        int16_t nGlobal = 0;
        if (entry.nIndex < 0 || !m_mapSlotAnim.Lookup(entry.nAnimParamsId, entry.strName, 0, nGlobal))
            continue;
        // One slot-animation index serves all three tables. MergeElement skips a table that is too
        // short for it.
        MergeElement(changes.m_arrAttackMove, entry.nIndex, m_arrAttackMove, nGlobal);
        MergeElement(changes.m_arrSlotPos, entry.nIndex, m_arrSlotPos, nGlobal);
        MergeElement(changes.m_arrPosShift, entry.nIndex, m_arrPosShift, nGlobal);
    }
    // Weapon hits have a key map of their own, so they need a separate pass.
    for (const CMeshKeyMap::SEntry& entry : changes.m_mapWeaponHitAnim.GetEntries()) {
        int16_t nGlobal = 0;
        if (entry.nIndex >= 0 && m_mapWeaponHitAnim.Lookup(entry.nAnimParamsId, entry.strName, 0, nGlobal))
            MergeElement(changes.m_arrWeaponHit, entry.nIndex, m_arrWeaponHit, nGlobal);
    }
    return true;
}

// Fills an emptied store with the least that lookups need: three mesh records and one element in
// each position table. The key maps stay empty, so every lookup by name ends at a fallback.
void CMeshParamsStore::BuildDefaults()
{
    const SMeshParamsBox modelBox{-32, 32, -32, 32, 0, 0, 0, 0};
    const SMeshParamsBox particleBox{-64, 64, -64, 64, 0, 128, 0, 0};
    const struct {
        const char* szName;
        uint8_t nFlags;
        bool bBox;
    } defaults[] = {{"#DefaultMeshParams#", 0, false},
                    {"#DefaultNotLoopedParticleParams#", MESH_PARAMS_PARTICLES, true},
                    {"#DefaultLoopedParticleParams#", MESH_PARAMS_PARTICLES | MESH_PARAMS_LOOPED, true}};
    // The order matters: GetMeshParamsByName falls back to record 0 for models and to record 1 for
    // particle files.
    for (const auto& d : defaults) {
        CGameMeshParams record;
        record.name = d.szName;
        record.flags = d.nFlags;
        if (d.bBox)
            record.boxes.Add(particleBox);
        record.mainBox = d.bBox ? particleBox : modelBox;
        FinishMeshParamsBounds(record);
        m_arrRecords.Add(record);
    }
    // Gives each table an element 0 without records, which ElementFor returns for every animation;
    // finds in it simply miss.
    m_arrPosShift.SetSize(m_arrPosShift.GetSize() + 1);
    m_arrSlotPos.SetSize(m_arrSlotPos.GetSize() + 1);
    m_arrAttackMove.SetSize(m_arrAttackMove.GetSize() + 1);
    m_arrWeaponHit.SetSize(m_arrWeaponHit.GetSize() + 1);
}

// Appends the record and points its name and scale at it. When that key existed already, the older
// record stays in the array but is no longer found by name.
int CMeshParamsStore::AddMeshParams(const CGameMeshParams& params)
{
    const int nIndex = m_arrRecords.Add(params);
    m_mapMesh.Set(0, params.name, params.scale, static_cast<int16_t>(nIndex));
    return nIndex;
}

// The sign of the index chooses the array: 5 is record 5 of the main array, -3 is position 3 of
// the extra records. An index beyond the end gives null, so callers go on to their fallback.
const CGameMeshParams* CMeshParamsStore::RecordAt(int nIndex) const
{
    if (nIndex >= 0)
        return nIndex < m_arrRecords.GetSize() ? &m_arrRecords[nIndex] : nullptr;
    return -nIndex < m_arrExtraRecords.GetSize() ? m_arrExtraRecords[-nIndex] : nullptr;
}

const CGameMeshParams& CMeshParamsStore::GetMeshParamsByName(const char* szName) const
{
    int16_t nIndex = 0;
    // Names are looked up at scale 100 only; other scales are reached through GetScaledMeshParams.
    if (m_mapMesh.Lookup(0, szName, 100, nIndex)) {
        if (const CGameMeshParams* pRecord = RecordAt(nIndex))
            return *pRecord;
    }
    // A name that contains ".prt" in any letter case falls back to record 1, everything else, null
    // included, to record 0.
    const int nFallback = szName && StrStrNoCaseA(szName, ".prt") ? 1 : 0;
    if (const CGameMeshParams* pRecord = RecordAt(nFallback))
        return *pRecord;
    // Only before the store is loaded: an empty record stands in.
    static const CGameMeshParams s_empty;
    return s_empty;
}

const CGameMeshParams& CMeshParamsStore::GetGameMeshParams(uint32_t nObjectId, uint32_t nItemId) const
{
    if (const CGameMeshParams* pRecord = FindGameMeshParams(nObjectId, nItemId))
        return *pRecord;
    // A null name is searched as an empty one and otherwise ends at record 0, so the caller gets a
    // valid reference in any case.
    return GetMeshParamsByName(nullptr);
}

// Looks for a record under the combined key of object and item, and returns null when there is
// none. GetGameMeshParams turns that null into the default record.
const CGameMeshParams* CMeshParamsStore::FindGameMeshParams(uint32_t nObjectId, uint32_t nItemId) const
{
    CSStringA strKey;
    FormatMeshParamsKey(nItemId, nObjectId, strKey);
    int16_t nIndex = 0;
    if (m_mapMesh.Lookup(0, strKey, 100, nIndex)) {
        if (const CGameMeshParams* pRecord = RecordAt(nIndex))
            return pRecord;
    }
    // A shop unit that has no record of its own looks like the necromancer mage.
    const uint32_t nShopUnit = GetUpdateIdByName("SHOPUNIT_5");
    if (nShopUnit && nObjectId == nShopUnit) {
        const uint32_t nMage = GetUpdateIdByName("MAGE_NECRO1");
        // The search is repeated with the mage's id but the same item, so what the unit carries
        // still counts.
        if (nMage)
            return FindGameMeshParams(nMage, nItemId);
    }
    return nullptr;
}

// Returns the record of the same name at nPercent, making it on the first request. The new record
// is entered in the mesh map, so the next request for that name and scale finds it instead of
// making another.
const CGameMeshParams* CMeshParamsStore::GetScaledMeshParams(const CGameMeshParams* pParams, int nPercent)
{
    if (!pParams)
        return nullptr;
    int16_t nIndex = 0;
    if (m_mapMesh.Lookup(0, pParams->name, static_cast<int16_t>(nPercent), nIndex)) {
        if (const CGameMeshParams* pRecord = RecordAt(nIndex))
            return pRecord;
    }
    // Scaling starts from the record at scale 100, so that percentages do not multiply: asking for
    // 200 with a record of scale 50 gives 200 percent of the unscaled size, not 100.
    const CGameMeshParams& source = pParams->scale == 100 ? *pParams : GetMeshParamsByName(pParams->name);
    // The size includes the placeholder and is also the position the next record gets. 32767 is
    // the last one allowed, as its negative still fits the 16-bit index.
    if (m_arrExtraRecords.GetSize() > MAX_INDEXED_COUNT) {
        REPORT_ERROR("Too many scaled mesh parameters; %.200s keeps its own scale", pParams->name.GetText());
        return pParams;
    }
    // Each scaled record is an allocation of its own, so adding more of them never moves one that
    // was handed out earlier. Free deletes them.
    auto* pRecord = new CGameMeshParams;
    pRecord->name = pParams->name;
    pRecord->scale = static_cast<int16_t>(nPercent);
    CopyScaledMeshParams(*pRecord, source, nPercent);
    const int nPosition = m_arrExtraRecords.Add(pRecord);
    // Stored negated, which is how RecordAt recognises an extra record.
    m_mapMesh.Set(0, pRecord->name, pRecord->scale, static_cast<int16_t>(-nPosition));
    return pRecord;
}

// Finds the table element of an animation. A missing key, a negative index and an index past the
// end are all answered with element 0; null comes back only from an empty table.
template <class T>
const T* CMeshParamsStore::ElementFor(const CSArray<T>& arrTable, const CMeshKeyMap& map, const CCharacterAnimKey& key) const
{
    int16_t nIndex = 0;
    if (map.Lookup(key.animParamsId, key.name, 0, nIndex) && nIndex >= 0 && nIndex < arrTable.GetSize())
        return &arrTable[nIndex];
    return arrTable.IsEmpty() ? nullptr : &arrTable[0];
}

const CUnitAnimPosShiftParams* CMeshParamsStore::GetUnitAnimPosShiftParams(const CCharacterAnimKey& key) const
{
    // Position shifts, slot positions and attack moves share this map, so one animation has the
    // same index in all three tables.
    return ElementFor(m_arrPosShift, m_mapSlotAnim, key);
}

const CUnitAnimSlotPosParams* CMeshParamsStore::GetUnitAnimSlotPosParams(const CCharacterAnimKey& key) const
{
    return ElementFor(m_arrSlotPos, m_mapSlotAnim, key);
}

const CUnitAttackMovePosParams* CMeshParamsStore::GetUnitAttackMovePosParams(const CCharacterAnimKey& key) const
{
    return ElementFor(m_arrAttackMove, m_mapSlotAnim, key);
}

const CUnitWeaponHitSlotPosParams* CMeshParamsStore::GetUnitWeaponHitSlotPosParams(const CCharacterAnimKey& key) const
{
    // Uses the weapon-hit map; an index from the slot-animation map would pick an unrelated
    // element here.
    return ElementFor(m_arrWeaponHit, m_mapWeaponHitAnim, key);
}

const char* CMeshParamsStore::GetTreeModelName(const char* szName) const
{
    return m_mapTreeNames.Lookup(szName);
}

// ---------------------------------------------------------------------------------------------------

CMeshParamsStore& GetMeshParamsStore()
{
    static CMeshParamsStore s_store;
    return s_store;
}

// Brings the store to a usable state whatever the files are like: a missing or damaged main file
// leads to the built-in defaults. It frees the store first, so records obtained earlier must not
// be used after a reload.
void LoadMeshParams()
{
    CMeshParamsStore& store = GetMeshParamsStore();
    store.Free();
    bool bRead = false;
    {
        // The inner block ends the main file's archive before the changes file is opened.
        CSArchiveOnStream archive(new CSWDFile(MESH_PARAMS_FILE, STREAM_READ));
        if (archive.IsOk()) {
            archive.ReadVersion();
            bRead = store.ReadContents(archive);
        }
    }
    if (!bRead) {
        // A main file that does not exist is no error; only one that exists and cannot be read is
        // reported.
        if (CFileManager::GetFileTime(MESH_PARAMS_FILE) != 0)
            REPORT_ERROR("Mesh parameters %s are damaged; the built-in defaults are used", MESH_PARAMS_FILE);
        // A failed read may have left some tables filled. They have to go first, because the
        // default records must land at positions 0 to 2.
        store.Free();
        store.BuildDefaults();
    }
    CSArchiveOnStream changes(new CSWDFile(MESH_PARAMS_CHANGES_FILE, STREAM_READ));
    if (changes.IsOk()) {
        changes.ReadVersion();
        // Over the built-in defaults this changes nothing, since their key maps are empty and no
        // animation matches.
        store.MergeChanges(changes);
    }
}

void FreeMeshParams()
{
    GetMeshParamsStore().Free();
}

void FormatMeshParamsKey(uint32_t nItemId, uint32_t nObjectId, CSStringA& strOut)
{
    // The object comes first in the text although the item is the first parameter. An object named
    // MAGE_NECRO1 without an item gives "#MAGE_NECRO1#NULL#"; an item id without a template leaves
    // its part empty instead.
    strOut.Format("#%s#%s#", TemplateName(nObjectId), nItemId ? TemplateName(nItemId) : "NULL");
}

bool FindAnimPosShift(const CUnitAnimPosShiftParams& table, int32_t (&out)[3], uint8_t nKey0, uint8_t& nTurn)
{
    CAnimPosShift probe;
    probe.key0 = nKey0;
    const CAnimPosShift* pRecord = table.Find(probe);
    if (!pRecord) {
        // On a miss the turn is set to 0 but out is left as it was.
        nTurn = 0;
        return false;
    }
    out[0] = pRecord->x, out[1] = pRecord->y, out[2] = pRecord->z;
    nTurn = pRecord->turn;
    return true;
}

// The frame must match exactly; nothing is blended between stored frames. On a miss out stays
// unchanged.
bool FindAnimSlotPos(const CUnitAnimSlotPosParams& table, int32_t (&out)[3], uint8_t nKey0, uint8_t nKey1, int16_t nFrame)
{
    CAnimSlotPos probe;
    probe.key0 = nKey0, probe.key1 = nKey1, probe.frame = nFrame;
    const CAnimSlotPos* pRecord = table.Find(probe);
    if (!pRecord)
        return false;
    out[0] = pRecord->x, out[1] = pRecord->y, out[2] = pRecord->z;
    return true;
}

bool FindWeaponHitSlotPos(const CUnitWeaponHitSlotPosParams& table, uint8_t nKey0, uint8_t nKey1, int16_t nFrame,
                          const int32_t (&point)[3], int32_t (&out)[3])
{
    CWeaponHitSlotPos probe;
    probe.key0 = nKey0, probe.key1 = nKey1, probe.frame = nFrame;
    const CWeaponHitSlotPos* p = table.Find(probe);
    if (!p)
        return false;
    // The stored offsets grow with point[1] in 256ths: x = 10, dx = 128 and point[1] = 100 give 10
    // + 12800 / 256 = 60. The division cuts toward zero, so -300 / 256 adds -1. The other two
    // coordinates of the point are not used. out must be a different array from point, because
    // out[1] is written before the last line reads point[1].
    out[0] = p->x + p->dx * point[1] / 256;
    out[1] = p->y + p->dy * point[1] / 256;
    out[2] = p->z + p->dz * point[1] / 256;
    return true;
}

bool FindAttackMovePos(const CUnitAttackMovePosParams& table, int32_t (&out)[3], uint8_t nKey0, int16_t nFrame)
{
    CAttackMovePos probe;
    probe.key0 = nKey0, probe.frame = nFrame;
    const CAttackMovePos* pRecord = table.Find(probe);
    if (!pRecord)
        return false;
    // The record holds two values only, so the third component is always 0 on a hit.
    out[0] = pRecord->value0, out[1] = pRecord->value1, out[2] = 0;
    return true;
}
