#include "gamecore/ScriptRuntime/ScriptUnitReload.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ZarnoCUnitFile.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

#include <cstring>
#include <iterator>

namespace {
bool SameGuid(const SGuid& a, const SGuid& b)
{
    return std::memcmp(&a, &b, sizeof(SGuid)) == 0;
}

// The folder a name is registered again from: the data folder for archive entries and files below it,
// else the folder that holds the loose file.
CSStringA RegistrationFolder(const char* szName)
{
    CSStringA strDataFolder;
    CFileManager::ReadDataPath(strDataFolder);
    const CSStringA strLoose = CFileManager::GetLoosePath(szName);
    const int nNameLength = static_cast<int>(std::strlen(szName));
    const bool bBelowData = !strDataFolder.IsEmpty() &&
                            std::strncmp(strLoose, strDataFolder, static_cast<size_t>(strDataFolder.GetLength())) == 0;
    if (strLoose.IsEmpty() || bBelowData || strLoose.GetLength() <= nNameLength)
        return strDataFolder;
    return strLoose.Left(strLoose.GetLength() - nNameLength);
}
// The cached units, each held: a replacement re-keys the cache, so the walks go over this snapshot.
void HoldCachedUnits(CSArray<CRef<CZarnoCVM>>& arrHeldOut)
{
    CSArray<CZarnoCVM*> arrUnits;
    GetCachedScriptUnits(arrUnits);
    for (CZarnoCVM* pUnit : arrUnits) {
        pUnit->AddRef();
        arrHeldOut.Add(CRef<CZarnoCVM>(pUnit));
    }
}
// The console's way to pick up recompiled units; it runs from the console queue, outside script calls.
void ReloadChangedCommand()
{
    GetConsole().Print("Script units replaced: %d", ReloadAllChangedScriptUnits());
}

bool RegisterReloadCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Script.ReloadChanged", ReloadChangedCommand, "reloads the script units whose files changed"),
    };
    return RegisterConsoleDecls(decls);
}
[[maybe_unused]] const bool s_bReloadCommandsRegistered = RegisterReloadCommands();
}  // namespace

int ReplaceScriptUnit(CZarnoCVM* pUnit, const char* szName)
{
    if (!pUnit)
        return SCRIPT_UNIT_UNCHANGED;
    const SGuid guid = GetFileGuid(szName);
    if (SameGuid(guid, pUnit->GetGuid()))
        return SCRIPT_UNIT_UNCHANGED;
    // The new unit lives only for the comparison; it never enters the cache.
    CRef<CZarnoCVM> pNew(new CZarnoCVM());
    if (!ReadCompiledScriptFile(*pNew.Get(), guid) || !pNew->BindLoadedImage())
        return SCRIPT_UNIT_UNREADABLE;
    if (pNew->GetInstanceSize() != pUnit->GetInstanceSize() || pNew->GetStateCount() != pUnit->GetStateCount())
        return SCRIPT_UNIT_INCOMPATIBLE;
    pUnit->TakeImageOf(*pNew.Get(), guid);
    return SCRIPT_UNIT_REPLACED;
}

CSStringA ReregisterScriptUnitFile(CZarnoCVM* pUnit)
{
    const CSStringA strName = pUnit ? CFileManager::FindNameByGuid(pUnit->GetGuid()) : CSStringA();
    if (!strName.IsEmpty())
        CFileManager::RegisterFile(RegistrationFolder(strName), strName, nullptr, true, false);
    return strName;
}

int ReloadScriptUnit(CZarnoCVM* pUnit)
{
    const CSStringA strName = ReregisterScriptUnitFile(pUnit);
    return strName.IsEmpty() ? SCRIPT_UNIT_UNCHANGED : ReplaceScriptUnit(pUnit, strName);
}

int ReloadAllChangedScriptUnits()
{
    CSArray<CRef<CZarnoCVM>> arrHeld;
    HoldCachedUnits(arrHeld);
    int nReplaced = 0;
    for (const CRef<CZarnoCVM>& pUnit : arrHeld)
        nReplaced += ReloadScriptUnit(pUnit.Get()) == SCRIPT_UNIT_REPLACED ? 1 : 0;
    return nReplaced;
}

int ReloadAllScriptUnits(const CSArray<SGuid>& arrGuids, const CSArray<CSStringA>& arrNames)
{
    CSArray<CRef<CZarnoCVM>> arrHeld;
    HoldCachedUnits(arrHeld);
    int nChanged = 0;
    for (int i = arrHeld.GetSize() - 1; i >= 0; --i) {
        CZarnoCVM* pUnit = arrHeld[i].Get();
        for (int k = 0; k < arrGuids.GetSize() && k < arrNames.GetSize(); ++k) {
            if (SameGuid(arrGuids[k], pUnit->GetGuid())) {
                nChanged += ReplaceScriptUnit(pUnit, arrNames[k]) != SCRIPT_UNIT_UNCHANGED ? 1 : 0;
                break;
            }
        }
        arrHeld[i].Release();
    }
    return nChanged;
}
