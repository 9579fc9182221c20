/*
 * Keeps the list of host routines and runs them by index, for compiled code through emulator traps
 * and for host code directly. Both ways look up the entry and pass through one wrapper, which
 * records the running index so that error reports can name it. The trap number is the index
 * itself, so the order of appends decides which routine a script call reaches.
 */
#include "gamecore/ScriptRuntime/NativeTable.h"

#include "enginecore/Misc/ErrorReport.h"
#include "platform/x86/GuestArena.h"
#include "platform/x86/X86Emulator.h"

namespace {
// Grows by its count / 8 (4..1024); lives until the process ends.
CSArray<SNativeEntry>& NativeTable()
{
    static CSArray<SNativeEntry> s_arrNatives;
    return s_arrNatives;
}

// The native running now; -1 outside natives. A native may call back into scripts, which may call
// another native, so each call puts back the one it interrupted.
int s_nRunningNative = -1;

uint32_t InvokeNative(int nIndex, const SNativeEntry& entry, const uint32_t* pArgs)
{
    // If native 5 calls back into a script that calls native 9, nOuter is 5 during the inner call,
    // and reports name 5 again afterwards.
    const int nOuter = s_nRunningNative;
    s_nRunningNative = nIndex;
    const uint32_t nResult = entry.m_pfnInvoke(pArgs);
    s_nRunningNative = nOuter;
    return nResult;
}

// Returns the number of argument words to pop, or -1 when the trap has no routine to run.
int NativeTrap(uint32_t nTrap, const uint32_t* pArgs, uint32_t& nResult)
{
    const SNativeEntry* pEntry = GetNative(static_cast<int>(nTrap));
    if (!pEntry || !pEntry->m_pfnInvoke)
        return -1;
    nResult = InvokeNative(static_cast<int>(nTrap), *pEntry, pArgs);
    return pEntry->m_nArgCount;
}

// The emulator learns where native traps go the first time a native address is handed out.
void InstallNativeTraps()
{
    // The comma expression ties the registration to the static's one-time initialization; the
    // stored true carries no information.
    static const bool s_bInstalled = (CX86Emulator::Get().SetTrapHandler(&NativeTrap), true);
    (void)s_bInstalled;
}
}  // namespace

// A failed check is reported but the entry is still appended, so later natives keep their indices.
int AppendNative(const SNativeCallback& callback, int nArgCount)
{
    CSArray<SNativeEntry>& arrNatives = NativeTable();
    if (arrNatives.GetSize() >= CX86Emulator::MAX_TRAPS)
        REPORT_ERROR("Native %d has no trap; scripts cannot call it", arrNatives.GetSize());
    if (callback.m_nSignatureArgs >= 0 && callback.m_nSignatureArgs != nArgCount)
        REPORT_ERROR("Native %d is declared with %d arguments but takes %d", arrNatives.GetSize(), nArgCount,
                     callback.m_nSignatureArgs);
    return arrNatives.Add({callback.m_pfnInvoke, nArgCount});
}

int GetNativeCount()
{
    return NativeTable().GetSize();
}

const SNativeEntry* GetNative(int nIndex)
{
    const CSArray<SNativeEntry>& arrNatives = NativeTable();
    return nIndex >= 0 && nIndex < arrNatives.GetSize() ? &arrNatives[nIndex] : nullptr;
}

uint32_t GetNativeAddress(int nIndex)
{
    InstallNativeTraps();
    return CX86Emulator::Get().GetTrapAddress(nIndex);
}

uint32_t CallNativeFromHost(int nIndex, const uint32_t* pArgs)
{
    const SNativeEntry* pEntry = GetNative(nIndex);
    return pEntry && pEntry->m_pfnInvoke ? InvokeNative(nIndex, *pEntry, pArgs) : 0;
}

int GetRunningNative()
{
    return s_nRunningNative;
}

namespace native_detail {
// Tests the first and last byte: 4 bytes at 0x1000 check 0x1000 and 0x1003. nBytes must be at
// least 1.
bool IsArenaWord(uint32_t nWord, uint32_t nBytes, bool bNullAllowed)
{
    if (nWord == 0)
        return bNullAllowed;
    const uintptr_t nFirst = nWord;
    const uintptr_t nLast = nFirst + nBytes - 1;
    return GuestArenaContains(reinterpret_cast<const void*>(nFirst)) &&
           GuestArenaContains(reinterpret_cast<const void*>(nLast));
}

void ReportRefusedPointer(int nArgument)
{
    // The message counts arguments from 1, so for a member native argument 1 is the object.
    REPORT_ERROR("Script native %i was handed argument %i that lies outside script memory; it answers 0",
                 GetRunningNative(), nArgument + 1);
}
}  // namespace native_detail
