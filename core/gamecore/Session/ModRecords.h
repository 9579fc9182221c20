#pragma once
// The record of which mod archives ("Mods\*.wd") were mounted when a save was written: each archive's
// name without the folder and the identity from its data-file header.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/StringA.h"

class CSArchive;
class CSStream;

// First save version whose information block carries the mod list.
constexpr uint32_t SAVE_VERSION_MOD_LIST = 0x24015653;

// One mod archive: its file name ("Forest.wd") and its header identity (zero when it has none).
class CModSaveInfo {
public:
    CSStringA m_strName;
    SGuid m_identity{};

    // Stream form: the name as i32 length (0 for none) and characters, then the 16 identity bytes.
    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};

using CModSaveInfoArray = CArray<CModSaveInfo>;

// The GUID of the data-file header of a registered name, when the name has a registered source and
// its header one; else false and 16 zero bytes.
bool GetRegisteredFileGuid(const char* szName, SGuid& guidOut);
// The same for the running program, which the file system registers as "Quellmoor.exe".
bool GetProgramFileGuid(SGuid& guidOut);
// Fills the list with the mod archives the file system holds now, in the order of its search.
void CollectModSaveInfos(CModSaveInfoArray& arrMods);
// Collects the list and writes it in the array form (growth step 0).
void WriteModSaveInfos(CSArchive& archive);
// Reads the list of a save that carries one (by the archive's version) and drops it: mods present now
// are not compared with it. False when the list is damaged.
bool SkipModSaveInfos(CSArchive& archive);
