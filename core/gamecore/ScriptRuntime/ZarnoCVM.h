#pragma once
// A loaded compiled unit. The inherited image is the working one, bound to this program: its native call
// sites call native traps, its data references hold the data block's address and its entries are code
// addresses. m_image keeps the image as it was read, unbound: saves store it and replacements copy
// from it. Units are shared by reference count; the unit cache maps each GUID to its one live unit and
// holds no reference itself.
#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/ScriptRuntime/ZCAsmGen.h"

#include <cstdint>

class CSStringW;

// The script debugger switch: 1 when the command line holds "-ZarnoCdbg", else 0.
extern int s_bScriptDebugger;

class CZarnoCVM : public CZCAsmGen, public CSStoredRefBase {
public:
    static constexpr unsigned CLASS_ID = 17;
    // The command whose parameter table lists a campaign's difficulty levels.
    static constexpr int DIFFICULTY_COMMAND = 22;

    CZarnoCVM() = default;
    // A unit leaves the unit cache as it goes (only its own entry: another live unit of its GUID keeps its).
    ~CZarnoCVM() override;

    // Reads a unit stored by Store: count, GUID, image. A unit file with the same GUID in the data
    // folders wins over the saved image; when another live unit already has the GUID, this one names
    // it as its replacement and stays out of the cache.
    void Load(CSArchive& archive) override;
    // Writes the reference count, the GUID and the unbound image.
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // Binds the working image: patches native calls, relocates data references, turns entries into
    // addresses. 0 (reported, nothing patched) when a native index lies outside the native table.
    int Link();
    // The first step of Link: every native call site calls its native's trap.
    void PatchNativeCalls();
    // After a read into the working image: keeps the unbound copy and binds. 0 (reported) when the
    // copy cannot get its code buffer, the instance data size is below 8 or binding is refused.
    int BindLoadedImage();

    // Takes over the unbound image of source (a unit read from a recompiled file) in both images, binds
    // it in place and carries guid from now on, also in the unit cache when the cache held this unit.
    // The unit keeps its address, its references and its instances.
    void TakeImageOf(const CZarnoCVM& source, const SGuid& guid);

    CZarnoCVM* GetReplacement() const { return m_pReplacement; }
    int GetStateCount() const { return GetStates().GetSize(); }
    const SGuid& GetGuid() const { return m_guid; }
    const CZCAsmGen& GetUnboundImage() const { return m_image; }

    // Parameter-table queries of the working image. The value of the row the instance data select in
    // the command's table, or -1.
    int GetParamValue(int nCommand, const void* pInstanceData) const;
    // Field A / B of the command's table; 0 when the command is absent.
    int GetParamValueA(int nCommand) const;
    int GetParamValueB(int nCommand) const;
    // The row of the difficulty table that the instance data select, or -1.
    int SelectDifficultyRow(const void* pInstanceData) const;
    // The translated text of a row of the difficulty table; 0 when there is no such row.
    int GetDifficultyText(int nRow, CSStringW& strOut) const;

private:
    friend CZarnoCVM* GetOrLoadScriptUnit(const SGuid& guid);
    struct STable;
    // The command's parameter table when the command exists, is implemented and its table lies in the
    // data block.
    bool FindTable(int nCommand, STable& table) const;
    // The selector value in the instance data; false when the selector lies outside them.
    bool ReadSelector(const STable& table, const void* pInstanceData, uint32_t& nValue) const;
    bool ReadDataWord(uint32_t nOffset, uint32_t& nValue) const;
    // Empties both images: a unit that could not be bound runs nothing.
    void Disable();

    SGuid m_guid{};
    CZCAsmGen m_image;
    CZarnoCVM* m_pReplacement = nullptr;
};

// The unit for the GUID with one reference added for the caller, loaded when not cached; null when it
// cannot be loaded.
CZarnoCVM* GetOrLoadScriptUnit(const SGuid& guid);
// A read unit is held by the read until the read ends, and by every instance the read restores with it
// (CSStoredRefBase). While noting, the units a read makes are listed (a unit that goes leaves the list);
// the end lets the read's reference of every listed unit still there go, or with bFree, once nothing can
// hold them any more (the game the read was building has ended), every reference.
void BeginNotingReadUnits();
void EndNotingReadUnits(bool bFree);
// 1 and the cached unit (no reference added) when the cache holds the GUID, else 0.
int FindScriptUnitByGuid(const SGuid& guid, CZarnoCVM*& pUnitOut);
// Units in the cache; 0 also means its tables are freed.
int GetScriptUnitCacheCount();
// The cached units in walking order (bucket by bucket, each chain from its head), no references added.
void GetCachedScriptUnits(CSArray<CZarnoCVM*>& arrUnitsOut);
