/*
 * Keeps one process-wide list of loaded script units, each pinned by a counted reference, and
 * reloads them on request. BuildDebuggerSnapshot fills the list from the files on disk,
 * ReloadForDebugger runs through it and tallies the outcomes, and two console commands print the
 * record. The building, reloading, fetching and freeing functions each take the same lock for
 * their own length. The semaphore behind that lock has to be created first, since a lock taken
 * without it holds nothing.
 */
#include "gamecore/ScriptRuntime/ScriptDebuggerSnapshot.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/ScriptRuntime/ScriptUnitReload.h"
#include "gamecore/ScriptRuntime/ZarnoCUnitFile.h"
#include "platform/thread/Semaphore.h"

#include <sys/stat.h>

#include <iterator>

namespace {
CSemaphore* s_pDebuggerSemaphore = nullptr;

SScriptDebuggerSnapshot& Snapshot()
{
    // Constructed on first use, so it does not depend on the order in which static objects are
    // initialised.
    static SScriptDebuggerSnapshot s_snapshot;
    return s_snapshot;
}

// Holds the snapshot semaphore for one operation; without the semaphore (switch off) it holds nothing.
class CSnapshotLock {
public:
    // Remembers whether the semaphore was really taken, so the destructor gives back only what
    // this lock took, even if the semaphore is created while the lock exists.
    CSnapshotLock() : m_bHeld(s_pDebuggerSemaphore && s_pDebuggerSemaphore->Acquire(-1)) {}
    ~CSnapshotLock()
    {
        if (m_bHeld)
            s_pDebuggerSemaphore->Release();
    }
    CSnapshotLock(const CSnapshotLock&) = delete;
    CSnapshotLock& operator=(const CSnapshotLock&) = delete;

private:
    bool m_bHeld;
};

void AddUnitsMatching(const char* szPattern, CSArray<CZarnoCVMInfo>& arrUnits)
{
    CSStringA strName;
    const int nHandle = CFileManager::FindFirst(szPattern, strName);
    if (nHandle < 0)
        return;
    // FindFirst has already delivered the first name, so the body runs before FindNext is asked; a
    // result of 0 means another name was written to strName.
    do {
        // A file whose unit cannot be loaded is left out, so no entry has a null unit and the
        // loops over the list use m_pUnit without a test.
        if (CZarnoCVM* pUnit = GetOrLoadScriptUnit(GetFileGuid(strName))) {
            CZarnoCVMInfo info;
            info.m_strName = strName;
            info.m_pUnit.Attach(pUnit);
            arrUnits.Add(info);
        }
    } while (CFileManager::FindNext(nHandle, strName) == 0);
    CFileManager::FindClose(nHandle);
}

int32_t ExecutableTime()
{
    struct stat info {};
    // The link names the running executable on Linux. A failing stat gives 0 as the time.
    return stat("/proc/self/exe", &info) == 0 ? static_cast<int32_t>(info.st_mtime) : 0;
}

void PrintSnapshot(const SScriptDebuggerSnapshot* pSnapshot)
{
    // Null means that the list is empty, which is also the case with the switch on when no unit
    // was found.
    if (!pSnapshot) {
        GetConsole().Print("Script debugger snapshot: no units (start with -ZarnoCdbg)");
        return;
    }
    for (const CZarnoCVMInfo& info : pSnapshot->m_arrUnits)
        GetConsole().Print("%s: %d states, %d commands, %d references", info.m_strName.GetText(),
                           info.m_pUnit->GetStateCount(), info.m_pUnit->GetCommands().GetSize(),
                           info.m_pUnit->GetRefCount());
    GetConsole().Print("%d units; last reload: %d replaced, %d unchanged, %d incompatible, %d unreadable",
                       pSnapshot->m_arrUnits.GetSize(), pSnapshot->m_nReloaded, pSnapshot->m_nUnchanged,
                       pSnapshot->m_nIncompatible, pSnapshot->m_nUnreadable);
}

void SnapshotCommand()
{
    PrintSnapshot(GetDebuggerSnapshot());
}

void ReloadCommand()
{
    PrintSnapshot(ReloadForDebugger());
}

bool RegisterSnapshotCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Script.DebuggerSnapshot", SnapshotCommand, "writes the scripts' state for the debugger"),
        ConsoleCommand("Script.DebuggerReload", ReloadCommand, "reloads the scripts the debugger changed"),
    };
    return RegisterConsoleDecls(decls);
}
[[maybe_unused]] const bool s_bSnapshotCommandsRegistered = RegisterSnapshotCommands();
}  // namespace

void CreateDebuggerSemaphore()
{
    if (!s_pDebuggerSemaphore)
        s_pDebuggerSemaphore = new CSemaphore(1, 1);
}

CSemaphore* GetDebuggerSemaphore()
{
    return s_pDebuggerSemaphore;
}

void BuildDebuggerSnapshot()
{
    if (!s_bScriptDebugger)
        return;
    CSnapshotLock lock;
    SScriptDebuggerSnapshot& snapshot = Snapshot();
    // Files changed on disk are seen with their new GUIDs: register the listed names again first.
    for (const CZarnoCVMInfo& info : snapshot.m_arrUnits)
        ReregisterScriptUnitFile(info.m_pUnit.Get());
    // Cleared only now, because the loop above needs the old entries. It must happen before the
    // two searches, which append to the list and would otherwise list units twice.
    snapshot.m_arrUnits.RemoveAll();
    AddUnitsMatching("Scripts\\*.zco", snapshot.m_arrUnits);
    AddUnitsMatching("Scripts\\*\\*.zco", snapshot.m_arrUnits);
    // No script type of this registration carries a debug offset.
    snapshot.m_arrObjectOffsets.RemoveAll();
    snapshot.m_nTimestamp = ExecutableTime();
}

const SScriptDebuggerSnapshot* GetDebuggerSnapshot()
{
    CSnapshotLock lock;
    return Snapshot().m_arrUnits.IsEmpty() ? nullptr : &Snapshot();
}

const SScriptDebuggerSnapshot* ReloadForDebugger()
{
    CSnapshotLock lock;
    SScriptDebuggerSnapshot& snapshot = Snapshot();
    // Returns before the counters are reset, so an empty list leaves the last results as they
    // were.
    if (snapshot.m_arrUnits.IsEmpty())
        return nullptr;
    snapshot.m_nReloaded = snapshot.m_nUnchanged = snapshot.m_nIncompatible = snapshot.m_nUnreadable = 0;
    for (const CZarnoCVMInfo& info : snapshot.m_arrUnits) {
        const int nResult = ReloadScriptUnit(info.m_pUnit.Get());
        // Results above 0 count as replaced before the named codes are compared. Results of 1, 1
        // and SCRIPT_UNIT_INCOMPATIBLE, for example, give 2 replaced and 1 incompatible. A result
        // that matches no branch is not counted.
        if (nResult > 0)
            ++snapshot.m_nReloaded;
        else if (nResult == SCRIPT_UNIT_UNCHANGED)
            ++snapshot.m_nUnchanged;
        else if (nResult == SCRIPT_UNIT_INCOMPATIBLE)
            ++snapshot.m_nIncompatible;
        else if (nResult == SCRIPT_UNIT_UNREADABLE)
            ++snapshot.m_nUnreadable;
    }
    return &snapshot;
}

void FreeDebuggerSnapshot()
{
    // The counters and the time stamp keep their values; with the list empty, GetDebuggerSnapshot
    // returns null from here on.
    CSnapshotLock lock;
    Snapshot().m_arrUnits.RemoveAll();
    Snapshot().m_arrObjectOffsets.RemoveAll();
}
