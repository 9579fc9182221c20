#pragma once
// The process-wide store of mesh parameters: the records read from "Parameters\MeshParams.dat" (or
// built-in defaults), records made at run time for other scales, the four unit position tables and
// their key maps, and the tree model names; corrected at start-up by "Parameters\MeshParamsChanges.dat".
//
// Lookups never fail: names missing from the maps fall back to record 0 (models) or record 1
// (".prt" particle effects), missing animation keys to element 0. A key-map index that does not name
// an existing record or element (a damaged file) counts as missing. Records handed out stay valid
// until FreeMeshParams. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/GameMeshParams.h"

class CSArchive;

constexpr const char* MESH_PARAMS_FILE = "Parameters\\MeshParams.dat";
constexpr const char* MESH_PARAMS_CHANGES_FILE = "Parameters\\MeshParamsChanges.dat";

// Records of the unit position tables, each with its stored form and its key order.
struct CAnimPosShift {
    uint8_t key0 = 0;
    int16_t x = 0, y = 0, z = 0;
    uint8_t turn = 0;
    bool Read(CSStream& s);
    bool Write(CSStream& s) const;
    static bool KeyLess(const CAnimPosShift& a, const CAnimPosShift& b) { return a.key0 < b.key0; }
};
struct CAnimSlotPos {
    uint8_t key0 = 0, key1 = 0;
    int16_t frame = 0;
    int16_t x = 0, y = 0, z = 0;
    bool Read(CSStream& s);
    bool Write(CSStream& s) const;
    static bool KeyLess(const CAnimSlotPos& a, const CAnimSlotPos& b);
};
struct CWeaponHitSlotPos {
    uint8_t key0 = 0, key1 = 0;
    int16_t frame = 0;
    int16_t x = 0, y = 0, z = 0;
    int16_t dx = 0, dy = 0, dz = 0;
    bool Read(CSStream& s);
    bool Write(CSStream& s) const;
    static bool KeyLess(const CWeaponHitSlotPos& a, const CWeaponHitSlotPos& b);
};
struct CAttackMovePos {
    uint8_t key0 = 0;
    int16_t frame = 0;
    int32_t value0 = 0, value1 = 0;
    bool Read(CSStream& s);
    bool Write(CSStream& s) const;
    static bool KeyLess(const CAttackMovePos& a, const CAttackMovePos& b);
};

// One element of a unit position table: the animation set and its records in key order.
template <class TRecord>
struct CUnitPositionParams {
    uint32_t animParamsId = 0;
    CArray<TRecord> records;

    // Params id by name, then the records; records out of key order are reported and put in order.
    bool Read(CSArchive& archive);
    bool Write(CSArchive& archive) const;
    // The record with the key of probe; null when none.
    const TRecord* Find(const TRecord& probe) const;
    // Overwrites the record with the key of r, or inserts r before the records not less than it.
    void Merge(const TRecord& r);
};
using CUnitAnimPosShiftParams = CUnitPositionParams<CAnimPosShift>;
using CUnitAnimSlotPosParams = CUnitPositionParams<CAnimSlotPos>;
using CUnitWeaponHitSlotPosParams = CUnitPositionParams<CWeaponHitSlotPos>;
using CUnitAttackMovePosParams = CUnitPositionParams<CAttackMovePos>;

// Key of the animation maps: an animation set and a model name (without case).
struct CCharacterAnimKey {
    uint32_t animParamsId = 0;
    CSStringA name;
};

// A map from keys to 16-bit indexes that keeps its entries in their stored order, so that a file reads
// and writes back unchanged; a later entry with an equal key replaces an earlier one.
class CMeshKeyMap {
public:
    struct SEntry {
        uint32_t nAnimParamsId; // animation maps
        CSStringA strName;
        int16_t nScale;         // mesh map
        int16_t nIndex;
        // The next entry of the same name (another scale or animation set), -1 at the end.
        int nNextSameName;
    };

    // bAnimation: entries are (params id by name, name, index); else (name, scale, index).
    explicit CMeshKeyMap(bool bAnimation) : m_bAnimation(bAnimation) {}

    bool Read(CSArchive& archive);
    bool Write(CSArchive& archive) const;
    void RemoveAll();
    // Adds or replaces an entry.
    void Set(uint32_t nAnimParamsId, const char* szName, int16_t nScale, int16_t nIndex);
    // The index of a key; false when absent.
    bool Lookup(uint32_t nAnimParamsId, const char* szName, int16_t nScale, int16_t& nIndex) const;
    const CSArray<SEntry>& GetEntries() const { return m_arrEntries; }

private:
    // The entry of a key, -1 when absent.
    int FindEntry(uint32_t nAnimParamsId, const char* szName, int16_t nScale) const;
    bool Matches(const SEntry& entry, uint32_t nAnimParamsId, int16_t nScale) const;

    bool m_bAnimation;
    CSArray<SEntry> m_arrEntries;
    // Name (without case) to its first entry.
    CSMap<CSStringA, const char*, int, int> m_mapFirstByName;
};

// Model names and their instanced-tree names, kept in stored order like the key maps.
class CTreeNameMap {
public:
    struct SEntry {
        CSStringA strModel;
        CSStringA strTree;
    };

    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
    void RemoveAll();
    void Set(const char* szModel, const char* szTree);
    // The tree name of a model name (without case); null when absent or empty.
    const char* Lookup(const char* szModel) const;

private:
    CSArray<SEntry> m_arrEntries;
    CSMap<CSStringA, const char*, int, int> m_mapPositions;
};

class CMeshParamsStore {
public:
    CMeshParamsStore();
    ~CMeshParamsStore();
    CMeshParamsStore(const CMeshParamsStore&) = delete;
    CMeshParamsStore& operator=(const CMeshParamsStore&) = delete;

    // The main file's contents after its version word (already read into the archive), in file order.
    bool ReadContents(CSArchive& archive);
    bool WriteFile(CSArchive& archive, uint32_t nVersion) const;
    // Merges a changes file's contents (after its version word): records of elements the maps know
    // are replaced or inserted in order.
    bool MergeChanges(CSArchive& archive);
    // Writes a changes file with this store's six tables.
    bool WriteChangesFile(CSArchive& archive, uint32_t nVersion) const;
    // Appends the three default records and one empty element to each unit table.
    void BuildDefaults();
    // Deletes the records made at run time; the store is empty afterwards.
    void Free();

    const CGameMeshParams& GetMeshParamsByName(const char* szName) const;
    // The record of a unit template holding an item template (0: none); record 0 when the store has none.
    const CGameMeshParams& GetGameMeshParams(uint32_t nObjectId, uint32_t nItemId) const;
    // The same, null when the store holds no record of the pair.
    const CGameMeshParams* FindGameMeshParams(uint32_t nObjectId, uint32_t nItemId) const;
    // The record of the params' name at that scale, made on the first request.
    const CGameMeshParams* GetScaledMeshParams(const CGameMeshParams* pParams, int nPercent);
    const CUnitAnimPosShiftParams* GetUnitAnimPosShiftParams(const CCharacterAnimKey& key) const;
    const CUnitAnimSlotPosParams* GetUnitAnimSlotPosParams(const CCharacterAnimKey& key) const;
    const CUnitAttackMovePosParams* GetUnitAttackMovePosParams(const CCharacterAnimKey& key) const;
    const CUnitWeaponHitSlotPosParams* GetUnitWeaponHitSlotPosParams(const CCharacterAnimKey& key) const;
    // The instanced-tree name of a model name, or null.
    const char* GetTreeModelName(const char* szName) const;

    // Building the store (the mesh-parameter tools, defaults).
    int AddMeshParams(const CGameMeshParams& params);
    CArray<CGameMeshParams>& Records() { return m_arrRecords; }
    CMeshKeyMap& MeshMap() { return m_mapMesh; }
    CMeshKeyMap& SlotAnimMap() { return m_mapSlotAnim; }
    CMeshKeyMap& WeaponHitAnimMap() { return m_mapWeaponHitAnim; }
    CSArray<CUnitAnimPosShiftParams>& PosShifts() { return m_arrPosShift; }
    CSArray<CUnitAnimSlotPosParams>& SlotPositions() { return m_arrSlotPos; }
    CSArray<CUnitAttackMovePosParams>& AttackMoves() { return m_arrAttackMove; }
    CSArray<CUnitWeaponHitSlotPosParams>& WeaponHits() { return m_arrWeaponHit; }
    CTreeNameMap& TreeNames() { return m_mapTreeNames; }

private:
    // The record of an index (main array for >= 0, run-time records for < 0); null when none.
    const CGameMeshParams* RecordAt(int nIndex) const;
    template <class T>
    const T* ElementFor(const CSArray<T>& arrTable, const CMeshKeyMap& map, const CCharacterAnimKey& key) const;

    CArray<CGameMeshParams> m_arrRecords;
    // Records made at run time; element 0 stays empty so that their indexes start at -1.
    CSArray<CGameMeshParams*> m_arrExtraRecords;
    CMeshKeyMap m_mapMesh{false};
    CMeshKeyMap m_mapSlotAnim{true};
    CMeshKeyMap m_mapWeaponHitAnim{true};
    CSArray<CUnitAnimPosShiftParams> m_arrPosShift;
    CSArray<CUnitAnimSlotPosParams> m_arrSlotPos;
    CSArray<CUnitAttackMovePosParams> m_arrAttackMove;
    CSArray<CUnitWeaponHitSlotPosParams> m_arrWeaponHit;
    CTreeNameMap m_mapTreeNames;
};

// The game's store.
CMeshParamsStore& GetMeshParamsStore();
// Start-up: the main file (or the defaults when it cannot be read), then the changes file.
void LoadMeshParams();
// Shutdown: drops the run-time records.
void FreeMeshParams();
// "#%s#%s#" of the object template's name and the item template's name ("NULL" without item).
void FormatMeshParamsKey(uint32_t nItemId, uint32_t nObjectId, CSStringA& strOut);

bool FindAnimPosShift(const CUnitAnimPosShiftParams& table, int32_t (&out)[3], uint8_t nKey0, uint8_t& nTurn);
bool FindAnimSlotPos(const CUnitAnimSlotPosParams& table, int32_t (&out)[3], uint8_t nKey0, uint8_t nKey1, int16_t nFrame);
bool FindWeaponHitSlotPos(const CUnitWeaponHitSlotPosParams& table, uint8_t nKey0, uint8_t nKey1, int16_t nFrame,
                          const int32_t (&point)[3], int32_t (&out)[3]);
bool FindAttackMovePos(const CUnitAttackMovePosParams& table, int32_t (&out)[3], uint8_t nKey0, int16_t nFrame);
