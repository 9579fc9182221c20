/*
 * Creates, runs, stores, restores and destroys script instances, and keeps the state that natives
 * consult while script code runs. A command or event number is looked up in the instance's unit,
 * and CallEntry runs the entry on the emulator inside a CInstanceCall; Tick does the same for the
 * current state function. CInstanceCall counts the calls in progress, which lets Destroy and Free
 * tell whether they must wait. Store and Restore publish an archive and then run command 2, whose
 * serialise primitives read or write through it.
 */
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/ZarnoCUnitFile.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "platform/x86/X86Emulator.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
constexpr uint32_t PENDING_DESTROY = 1;
constexpr uint32_t PENDING_FREE = 2;
constexpr int SCRIPT_LOG_BYTES = 2048;

CSArchive* s_pCurrentArchive = nullptr;
ScriptTextCallbackFn s_pfnTextCallback = nullptr;
SExecutingOrder s_executingOrder;
int s_bTextToCallback;
int s_bTextToDebugger;
// Milliseconds the script code of one call from the engine may run (natives not counted); 0 or less
// means the emulator's default.
int s_nScriptTimeLimit;

CSStringA& CurrentScriptName()
{
    static CSStringA s_strName;
    return s_strName;
}

bool RegisterScriptConsoleVariables()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Script.TextToCallback", s_bTextToCallback, 0, "script prints go to the text callback"),
        ConsoleVar("Script.TextToDebugger", s_bTextToDebugger, 1, "script prints go to the debug log"),
        ConsoleVar("Script.TimeLimit", s_nScriptTimeLimit, int(CX86Emulator::DEFAULT_TIME_LIMIT_MS),
                   "milliseconds an outermost script call may run"),
    };
    return RegisterConsoleDecls(decls);
}
// The constant exists for its initialiser, which registers the variables during static
// initialisation.
[[maybe_unused]] const bool s_bConsoleVariablesRegistered = RegisterScriptConsoleVariables();

// Keeps the instance and its unit alive for one call: whatever a native asks of the instance meanwhile
// (destroy, free) is done when the outermost call returns.
class CInstanceCall {
public:
    // The unit pointer is copied because Destroy clears the one in the record while its hold is
    // still open, and the destructor must release the same unit that was counted here.
    explicit CInstanceCall(SScriptInstance* pInstance) : m_pInstance(pInstance), m_pUnit(pInstance->m_pUnit)
    {
        ++m_pInstance->m_nCallDepth;
        if (m_pUnit)
            m_pUnit->AddRef();
    }
    ~CInstanceCall()
    {
        // Only the outermost call acts on pending requests. The unit is released afterwards and
        // through the copy, because the record may have been freed by then.
        if (--m_pInstance->m_nCallDepth == 0 && m_pInstance->m_nPending)
            FinishPending();
        if (m_pUnit)
            m_pUnit->Release();
    }
    CInstanceCall(const CInstanceCall&) = delete;
    CInstanceCall& operator=(const CInstanceCall&) = delete;

    // Calls nEntry with the private data and the values.
    int Run(uint32_t nEntry, const uint32_t* pValues, int nValues)
    {
        // Room for the private-data address and 15 values, 16 words in all. Run does not check the
        // count itself: CallEntry refuses more, and Tick passes none with a null pointer, which is
        // why the copy is skipped at 0.
        uint32_t anArgs[SCRIPT_MAX_CALL_VALUES + 1];
        anArgs[0] = m_pInstance->GetDataAddress();
        if (nValues > 0)
            std::memcpy(anArgs + 1, pValues, 4 * static_cast<size_t>(nValues));
        uint32_t nResult = 0;
        CX86Emulator& emulator = CX86Emulator::Get();
        // Only an outermost call sets the limit. A nested call, made by a native while script code
        // is running, leaves the outer one's limit in place.
        if (emulator.GetDepth() == 0)
            emulator.SetTimeLimit(static_cast<uint32_t>(s_nScriptTimeLimit > 0 ? s_nScriptTimeLimit : 0));
        emulator.Call(nEntry, anArgs, nValues + 1, nResult);
        return static_cast<int32_t>(nResult);
    }

private:
    void FinishPending()
    {
        const uint32_t nPending = m_pInstance->m_nPending;
        // Cleared before Destroy, whose own hold ends at depth 0 and would otherwise see the free
        // bit and free the record while it is still needed here.
        m_pInstance->m_nPending = 0;
        if (nPending & PENDING_DESTROY)
            ScriptInstance::Destroy(m_pInstance);
        if (nPending & PENDING_FREE)
            ThreadFree(m_pInstance);
    }

    SScriptInstance* m_pInstance;
    CZarnoCVM* m_pUnit;
};

template <class TEntry> uint32_t EntryAt(const CSArray<TEntry>& arrEntries, int nIndex)
{
    // The index can come from script data, as the state number does, so it is checked at both
    // ends. With 5 entries, -1 and 5 both give 0, which callers take as no entry.
    return nIndex >= 0 && nIndex < arrEntries.GetSize() ? arrEntries[nIndex].m_nEntry : 0;
}

int CallEntry(SScriptInstance* pInstance, uint32_t nEntry, std::initializer_list<uint32_t> values)
{
    if (nEntry == 0)
        return 0;
    if (values.size() > SCRIPT_MAX_CALL_VALUES) {
        REPORT_ERROR("Script call with %d values refused", static_cast<int>(values.size()));
        return 0;
    }
    CInstanceCall call(pInstance);
    return call.Run(nEntry, values.begin(), static_cast<int>(values.size()));
}

bool IsLoading(const CSArchive& archive)
{
    return (archive.GetMode() & STREAM_READ) != 0;
}

// Reads or writes one script variable through the current script archive, as its mode says.
template <class T, class FnRead, class FnWrite> void SerializeVariable(T* pValue, FnRead fnRead, FnWrite fnWrite)
{
    if (!s_pCurrentArchive) {
        REPORT_ERROR("Script variable serialised without a current archive");
        return;
    }
    if (!pValue)
        return;
    if (IsLoading(*s_pCurrentArchive))
        fnRead(*s_pCurrentArchive, *pValue);
    else
        fnWrite(*s_pCurrentArchive, *pValue);
}

template <class TString> void ReadString(CSArchive& archive, TString& strValue)
{
    strValue.Read(archive);
}

template <class TString> void WriteString(CSArchive& archive, TString& strValue)
{
    strValue.Write(archive);
}
}  // namespace

// ---- creation and destruction ----

SScriptInstance* AllocScriptInstance(int nDataSize)
{
    // Words 0 and 1 hold the state and the flags, hence at least 8 bytes. The upper bound keeps
    // the sum with the record size within an int.
    if (nDataSize < 8 || nDataSize > CZCAsmGen::MAX_BLOCK_BYTES) {
        REPORT_ERROR("Script instance data of %d bytes refused", nDataSize);
        return nullptr;
    }
    auto* pInstance = static_cast<SScriptInstance*>(MEM_ALLOC(static_cast<int>(sizeof(SScriptInstance)) + nDataSize));
    if (!pInstance)
        return nullptr;
    pInstance->m_nDataSize = nDataSize;
    const uint32_t nFlags = SCRIPT_INSTANCE_FLAGS_INIT;
    std::memcpy(pInstance->GetData() + 4, &nFlags, 4);
    return pInstance;
}

SScriptInstance* CreateScriptInstance(void* pOwner, SGuid guid)
{
    CZarnoCVM* pUnit = GetOrLoadScriptUnit(guid);
    if (!pUnit)
        return nullptr;
    SScriptInstance* pInstance = AllocScriptInstance(pUnit->GetInstanceSize());
    if (pInstance) {
        // The instance takes its own reference, and the one from GetOrLoadScriptUnit is given back
        // below whether or not the allocation worked. Unit and owner are set before command 0,
        // whose entry is looked up through the unit.
        pUnit->AddRef();
        pInstance->m_pUnit = pUnit;
        pInstance->m_pOwner = pOwner;
        CallScriptCallback(SCRIPT_COMMAND_CREATE, pInstance);
    }
    pUnit->Release();
    return pInstance;
}

SScriptInstance* CreateScriptInstanceByName(const char* szName, void* pOwner)
{
    return szName ? CreateScriptInstance(pOwner, GetFileGuid(szName)) : nullptr;
}

void ScriptInstance::Destroy(SScriptInstance* pInstance)
{
    if (!pInstance)
        return;
    if (pInstance->m_nCallDepth > 0) {
        pInstance->m_nPending |= PENDING_DESTROY;
        return;
    }
    // Held like a call, so that command 1 freeing its own instance waits until the unit is let go.
    CInstanceCall hold(pInstance);
    CallScriptCallback(SCRIPT_COMMAND_DESTROY, pInstance);
    // Command 1 itself may have asked for the destruction again: it is happening now.
    pInstance->m_nPending &= ~PENDING_DESTROY;
    // With the pointer cleared, a second Destroy finds no unit: it runs no command and releases
    // nothing.
    CZarnoCVM* pUnit = pInstance->m_pUnit;
    pInstance->m_pUnit = nullptr;
    if (pUnit)
        pUnit->Release();
}

void ScriptInstance::Free(SScriptInstance* pInstance)
{
    if (!pInstance)
        return;
    if (pInstance->m_nCallDepth > 0) {
        pInstance->m_nPending |= PENDING_FREE;
        return;
    }
    // No unit reference is given back here; that is the part of Destroy, which has to come first.
    ThreadFree(pInstance);
}

// ---- calls ----

uint32_t GetScriptCallback(int nCommand, const CZarnoCVM* pUnit)
{
    return pUnit ? EntryAt(pUnit->GetCommands(), nCommand) : 0;
}

uint32_t GetScriptEventEntry(int nEvent, const CZarnoCVM* pUnit)
{
    return pUnit ? EntryAt(pUnit->GetEvents(), nEvent) : 0;
}

uint32_t GetScriptStateEntry(int nState, const CZarnoCVM* pUnit)
{
    return pUnit ? EntryAt(pUnit->GetStates(), nState) : 0;
}

int CallScriptCommand(int nCommand, SScriptInstance* pInstance, std::initializer_list<uint32_t> values)
{
    // The entry is fetched at every call: a replacement may have moved the code.
    return pInstance ? CallEntry(pInstance, GetScriptCallback(nCommand, pInstance->m_pUnit), values) : 0;
}

int CallScriptCallback(int nCommand, SScriptInstance* pInstance)
{
    return CallScriptCommand(nCommand, pInstance);
}

int CallScriptEvent(int nEvent, SScriptInstance* pInstance, std::initializer_list<uint32_t> values)
{
    return pInstance ? CallEntry(pInstance, GetScriptEventEntry(nEvent, pInstance->m_pUnit), values) : 0;
}

int ScriptInstance::Tick(SScriptInstance* pInstance)
{
    // If a state function returns 3, the next three ticks return 2, 1 and 0 without running code,
    // and the fourth runs the current state again. A result of 0 or less lets it run on the very
    // next tick.
    if (pInstance->m_nWait > 0)
        return --pInstance->m_nWait;
    const uint32_t nEntry = GetScriptStateEntry(pInstance->GetStateIndex(), pInstance->m_pUnit);
    if (nEntry == 0)
        return 0;
    CInstanceCall call(pInstance);
    const int nWait = call.Run(nEntry, nullptr, 0);
    // Stored while call still holds the record. The destructor of call may free the record, so the
    // local value is returned.
    pInstance->m_nWait = nWait;
    return nWait;
}

// ---- stored form ----

int ScriptInstance::Store(SScriptInstance* pInstance, CSArchive& archive)
{
    archive.WriteI32(pInstance ? 1 : 0);
    if (!pInstance)
        return 1;
    // Restore reads size, unit and wait counter in this order. Without a unit, the record's own
    // size stands in.
    archive.WriteI32(pInstance->m_pUnit ? pInstance->m_pUnit->GetInstanceSize() : pInstance->m_nDataSize);
    archive.WriteObjectRef(pInstance->m_pUnit);
    archive.WriteI32(pInstance->m_nWait);
    // The serialise primitives take no archive argument, so the archive must be published before
    // command 2 runs.
    SetCurrentScriptArchive(&archive);
    CallScriptCallback(SCRIPT_COMMAND_SERIALIZE, pInstance);
    return 1;
}

int ScriptInstance::Restore(CSArchive& archive, SScriptInstance*& pInstanceOut, void* pOwner)
{
    pInstanceOut = nullptr;
    int32_t nPresent = 0, nDataSize = 0;
    archive.ReadI32(nPresent);
    if (nPresent == 0)
        return 1;
    archive.ReadI32(nDataSize);
    CSObject* pObject = nullptr;
    archive.ReadObjectRef(pObject, CZarnoCVM::CLASS_ID);
    // A null object or one of another class gives no unit. The instance is then restored without
    // code to run, since each entry lookup yields 0.
    auto* pUnit = dynamic_cast<CZarnoCVM*>(pObject);
    // Checked before a reference is taken or memory allocated, so a refusal has nothing to undo.
    if (pUnit && !pUnit->CountReadHolder()) {
        REPORT_ERROR("Stored script unit is run by more instances than its stored count of %d",
                     pUnit->GetStoredCount());
        archive.MarkFailed();
        return 0;
    }
    // The read holds the unit it made; the instance takes a reference of its own, to the live unit of
    // the GUID where one stands in.
    if (pUnit) {
        if (pUnit->GetReplacement())
            pUnit = pUnit->GetReplacement();
        pUnit->AddRef();
    }
    // The record must hold what the stored script wrote and what the unit's code addresses.
    const int nSize = pUnit && pUnit->GetInstanceSize() > nDataSize ? pUnit->GetInstanceSize() : nDataSize;
    // With 64 bytes stored and a unit that needs 96, 96 are allocated; with 128 stored, it stays
    // at 128.
    SScriptInstance* pInstance = AllocScriptInstance(nSize);
    if (!pInstance) {
        if (pUnit)
            pUnit->Release();
        return 0;
    }
    pInstance->m_pUnit = pUnit;
    pInstanceOut = pInstance;
    // Command 0 comes before command 2, so the stored values land on initialised data and are not
    // overwritten by the initialisation.
    CallScriptCallback(SCRIPT_COMMAND_CREATE, pInstance);
    archive.ReadI32(pInstance->m_nWait);
    pInstance->m_pOwner = pOwner;
    SetCurrentScriptArchive(&archive);
    CallScriptCallback(SCRIPT_COMMAND_SERIALIZE, pInstance);
    return 1;
}

// ---- serialise primitives ----

void SetCurrentScriptArchive(CSArchive* pArchive)
{
    s_pCurrentArchive = pArchive;
}

CSArchive* GetCurrentScriptArchive()
{
    return s_pCurrentArchive;
}

void SerializeInt(int32_t* pValue)
{
    SerializeVariable(pValue, [](CSArchive& archive, int32_t& nValue) { archive.ReadI32(nValue); },
                      [](CSArchive& archive, int32_t& nValue) { archive.WriteI32(nValue); });
}

void SerializeString(CSStringA* pValue)
{
    SerializeVariable(pValue, ReadString<CSStringA>, WriteString<CSStringA>);
}

void SerializeStringW(CSStringW* pValue)
{
    SerializeVariable(pValue, ReadString<CSStringW>, WriteString<CSStringW>);
}

void SerializeReference(uint32_t* pObjectWord)
{
    SerializeVariable(
        pObjectWord,
        [](CSArchive& archive, uint32_t& nWord) {
            CSObject* pObject = nullptr;
            archive.ReadObjectRef(pObject);
            nWord = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
        },
        [](CSArchive& archive, uint32_t& nWord) {
            // A word the script kept after its object died would have the archive store freed memory:
            // it is stored as no object (and reported).
            const uint32_t nLive = GetScriptObjectSelf(nWord);
            archive.WriteObjectRef(reinterpret_cast<CSObject*>(static_cast<uintptr_t>(nLive)));
        });
}

// ---- names, text and log ----

void SetCurrentScriptName(const char* szName, int32_t /*nUnused*/)
{
    CurrentScriptName() = szName;
}

const CSStringA& GetCurrentScriptName()
{
    return CurrentScriptName();
}

void SetScriptTextCallback(ScriptTextCallbackFn pfnCallback)
{
    s_pfnTextCallback = pfnCallback;
}

ScriptTextCallbackFn GetScriptTextCallback()
{
    return s_pfnTextCallback;
}

void ScriptDebugOutput(const char* szText)
{
    // fputs needs a string, so null becomes visible text. The two outputs are switched
    // independently, so one text may reach both, one or neither.
    const char* szShown = szText ? szText : "(null)";
    if (s_bTextToCallback && s_pfnTextCallback)
        s_pfnTextCallback(szShown);
    if (s_bScriptDebugger && s_bTextToDebugger)
        std::fputs(szShown, stderr);
}

void ScriptLog(const char* szFormat, ...)
{
    char szMessage[SCRIPT_LOG_BYTES];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szMessage, sizeof(szMessage), szFormat, args);
    va_end(args);
    // Passed as an argument, because a percent sign in the finished message would be read as a
    // conversion if it were the format.
    TraceErrorLog("%s", szMessage);
}

// ---- the order being executed ----

const SExecutingOrder& GetExecutingOrder()
{
    // A reference to the one shared record: its content changes as scopes open and close, so a
    // caller that needs the order later must copy it.
    return s_executingOrder;
}

CScopedExecutingOrder::CScopedExecutingOrder(void* pOrder, int32_t bImmediate) : m_outer(s_executingOrder)
{
    // The outer order was copied to m_outer before this overwrite. With A published and B nested
    // inside, the end of B brings back A, so scopes must end in the reverse order of their start.
    s_executingOrder.m_pOrder = pOrder;
    s_executingOrder.m_bImmediate = bImmediate;
}

CScopedExecutingOrder::~CScopedExecutingOrder()
{
    s_executingOrder = m_outer;
}
