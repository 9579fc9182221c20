#pragma once
// Script instances: one running copy of a compiled unit for an engine object, with the private data its
// code works on and the wait counter that paces its state machine; and the calls into compiled code
// (commands, events and state functions by number, standard call, private data first).
//
// An instance in the middle of a call is never taken apart under it: a native that destroys or frees
// the instance it was called from only marks it, and the outermost call finishes the job on return.
// Owners therefore free instances with ScriptInstance::Free, never with the allocator directly.
#include "enginecore/StdLib/Guid.h"

#include <cstdint>
#include <initializer_list>

class CSArchive;
class CSObject;
class CSStringA;
class CSStringW;
class CZarnoCVM;

struct SScriptInstance {
    void* m_pOwner;
    // Ticks to wait before the state function runs again.
    int32_t m_nWait;
    // Calls into this instance in progress.
    int32_t m_nCallDepth;
    // Counted.
    CZarnoCVM* m_pUnit;
    int32_t m_nDataSize;
    // Destruction or freeing asked for during a call (bits of the .cpp).
    uint32_t m_nPending;

    // The private data follow the record; compiled code only ever sees their address.
    uint8_t* GetData() { return reinterpret_cast<uint8_t*>(this + 1); }
    uint32_t GetDataAddress() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetData())); }
    // Word 0 of the private data: the current state.
    int32_t GetStateIndex() { return *reinterpret_cast<int32_t*>(GetData()); }
};
static_assert(sizeof(SScriptInstance) % 16 == 0, "private data stay 16-byte aligned");

// Word 1 of fresh private data.
constexpr uint32_t SCRIPT_INSTANCE_FLAGS_INIT = 0x00020000;
// The fixed commands: initialise, destroy, serialise.
constexpr int SCRIPT_COMMAND_CREATE = 0;
constexpr int SCRIPT_COMMAND_DESTROY = 1;
constexpr int SCRIPT_COMMAND_SERIALIZE = 2;
// Most values a command or event takes besides the private data.
constexpr int SCRIPT_MAX_CALL_VALUES = 15;

// An instance of the unit with its command 0 run; null when the unit cannot be loaded.
SScriptInstance* CreateScriptInstance(void* pOwner, SGuid guid);
// CreateScriptInstance with the GUID of a file name; null for a null name.
SScriptInstance* CreateScriptInstanceByName(const char* szName, void* pOwner);
// An empty record of nDataSize bytes of private data (no owner, no unit); null (reported) below 8.
SScriptInstance* AllocScriptInstance(int nDataSize);

namespace ScriptInstance {
// Runs command 1 and releases the unit; during a call into the instance, deferred to its return.
void Destroy(SScriptInstance* pInstance);
// Frees the record (destroy it first); during a call into the instance, deferred to its return.
void Free(SScriptInstance* pInstance);
// One tick: counts the wait down, or runs the current state function; the new wait counter.
int Tick(SScriptInstance* pInstance);
// Writes presence, data size, unit, wait counter, then what command 2 writes. Returns 1.
int Store(SScriptInstance* pInstance, CSArchive& archive);
// Reads what Store wrote; 1, with a null instance for a stored null. 0 (reported) for a stored record
// that cannot be right.
int Restore(CSArchive& archive, SScriptInstance*& pInstanceOut, void* pOwner);
}  // namespace ScriptInstance

// Calls command nCommand with the private data and the values; 0 when the unit has no such command.
int CallScriptCommand(int nCommand, SScriptInstance* pInstance, std::initializer_list<uint32_t> values = {});
int CallScriptCallback(int nCommand, SScriptInstance* pInstance);
// Calls event nEvent likewise.
int CallScriptEvent(int nEvent, SScriptInstance* pInstance, std::initializer_list<uint32_t> values = {});
// Entry addresses, or 0 when the unit has no such entry.
uint32_t GetScriptCallback(int nCommand, const CZarnoCVM* pUnit);
uint32_t GetScriptEventEntry(int nEvent, const CZarnoCVM* pUnit);
uint32_t GetScriptStateEntry(int nState, const CZarnoCVM* pUnit);

// The archive that the serialise primitives use during command 2.
void SetCurrentScriptArchive(CSArchive* pArchive);
CSArchive* GetCurrentScriptArchive();
// Read or write one script variable through the current script archive.
void SerializeInt(int32_t* pValue);
void SerializeString(CSStringA* pValue);
void SerializeStringW(CSStringW* pValue);
// An object variable: the word holding the object's address.
void SerializeReference(uint32_t* pObjectWord);

// The name of the script that says it is running (empty at start); nUnused is ignored.
void SetCurrentScriptName(const char* szName, int32_t nUnused);
const CSStringA& GetCurrentScriptName();
// Where script text goes besides the debugger output; set by the application shell.
using ScriptTextCallbackFn = void (*)(const char* szText);
void SetScriptTextCallback(ScriptTextCallbackFn pfnCallback);
ScriptTextCallbackFn GetScriptTextCallback();
// Hands script text to the text callback and, with the script debugger on, to the debugger output.
void ScriptDebugOutput(const char* szText);
// One line in the trace-error log, cut at 2048 bytes.
void ScriptLog(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// The order a unit's command is executing, published for the natives for the length of that call.
struct SExecutingOrder {
    void* m_pOrder = nullptr;
    int32_t m_bImmediate = 0;
};
const SExecutingOrder& GetExecutingOrder();
// Publishes an order for its lifetime and then puts back the one published before, so a command that
// issues orders to other units (a nested call) leaves the outer order in place.
class CScopedExecutingOrder {
public:
    CScopedExecutingOrder(void* pOrder, int32_t bImmediate);
    ~CScopedExecutingOrder();
    CScopedExecutingOrder(const CScopedExecutingOrder&) = delete;
    CScopedExecutingOrder& operator=(const CScopedExecutingOrder&) = delete;

private:
    SExecutingOrder m_outer;
};
