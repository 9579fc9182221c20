#pragma once
// The script debugger snapshot: with "-ZarnoCdbg" every compiled unit in "Scripts" and its direct
// subfolders is loaded and kept loaded in a list, with the results of the last reload request. The
// original game handed an outside debugger the record's address through a window message; here the
// same lists and counters are built and read in process, through the functions below and the console
// commands Script.DebuggerSnapshot and Script.DebuggerReload. Main thread; a semaphore made with the
// switch serialises every access.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

// One unit found: the name it was found under and a counted reference that keeps it loaded.
struct CZarnoCVMInfo {
    CSStringA m_strName;
    CRef<CZarnoCVM> m_pUnit;
};

// A script object type's object code and debug offset.
struct CObjectDebugInfoOffset {
    int32_t m_nObjectCode = 0;
    int32_t m_nDebugOffset = 0;
};

struct SScriptDebuggerSnapshot {
    CSArray<CZarnoCVMInfo> m_arrUnits;
    CSArray<CObjectDebugInfoOffset> m_arrObjectOffsets;
    // Results of the last reload request.
    int32_t m_nReloaded = 0;
    int32_t m_nUnchanged = 0;
    int32_t m_nIncompatible = 0;
    int32_t m_nUnreadable = 0;
    // Modification time of the game's executable (seconds since 1970) when the snapshot was built.
    int32_t m_nTimestamp = 0;
};

class CSemaphore;

// Makes the semaphore that serialises every access to the snapshot ("-ZarnoCdbg"); once.
void CreateDebuggerSemaphore();
// That semaphore; null while the debugger switch was never turned on.
CSemaphore* GetDebuggerSemaphore();
// With the switch on: registers the listed files again, rebuilds both lists and the time stamp.
void BuildDebuggerSnapshot();
// The snapshot when its unit list is not empty, else null.
const SScriptDebuggerSnapshot* GetDebuggerSnapshot();
// Reloads every listed unit and counts the results; the snapshot, or null when the list is empty.
const SScriptDebuggerSnapshot* ReloadForDebugger();
// Empties both lists (releasing every unit).
void FreeDebuggerSnapshot();
