/*
 * Manages the life of script string variables: creation in raw script memory, assignment, reading,
 * archiving and release. Reading with the keep flag also puts a reference into a process-wide
 * array of that width, which keeps the characters valid for compiled code that still holds their
 * address. Lock and unlock calls nest around such use, and the array is emptied when the counter
 * is at zero after an unlock. The narrow and wide forms share one set of templates but have
 * separate arrays and counters.
 */
#include "gamecore/ZarnoC/ScriptStringValues.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"

#include <new>

namespace {
// The temporary array and lock counter of one width. Made on first use, so they go before the string
// pools at exit and give their pooled bodies back to live pools.
template <class TString> struct STempStrings {
    // Each element holds a reference to a string body, so the body outlives changes to the
    // variable it came from.
    CSArray<TString> m_arrStrings;
    // Open locks; never below 0, because UnlockTemporaries decrements only a positive count.
    int32_t m_nLock = 0;
};

template <class TString> STempStrings<TString>& TempStrings()
{
    static STempStrings<TString> s_temp;
    return s_temp;
}

template <class TString> auto PushTemp(const TString& str)
{
    CSArray<TString>& arrStrings = TempStrings<TString>().m_arrStrings;
    const int nIndex = arrStrings.Add(str);
    // If the array could not grow, the text of str itself is returned: still readable, but alive
    // only as long as str keeps that body.
    return nIndex < 0 ? str.GetText() : arrStrings[nIndex].GetText();
}

// The looser lookup of the two: it also hands out a variable whose body address is 0, which Assign
// relies on.
template <class TString> TString* Slot(uint32_t nVariable)
{
    return SScriptStringWords<TString>::Slot(nVariable, GetRunningNative());
}

template <class TString> TString* Variable(uint32_t nVariable)
{
    return SScriptStringWords<TString>::Variable(nVariable, GetRunningNative());
}

template <class TString> auto Text(uint32_t nText)
{
    return SScriptStringWords<TString>::Text(nText, GetRunningNative());
}
}  // namespace

const char* PushTempString(const CSStringA& str)
{
    return PushTemp(str);
}

const char16_t* PushTempStringW(const CSStringW& str)
{
    return PushTemp(str);
}

int GetTempStringCount()
{
    return TempStrings<CSStringA>().m_arrStrings.GetSize();
}

int GetTempStringCountW()
{
    return TempStrings<CSStringW>().m_arrStrings.GetSize();
}

int GetTempLock()
{
    return TempStrings<CSStringA>().m_nLock;
}

int GetTempLockW()
{
    return TempStrings<CSStringW>().m_nLock;
}

namespace ScriptString {
template <class TString> void Construct(uint32_t nVariable, int32_t bFromPool)
{
    if (nVariable == 0)
        return;
    // The memory holds no string yet, so only the address can be checked, not a body. With an
    // alignment of 4, for example, 0x1002 is refused because it leaves a remainder of 2.
    if (!IsGuestRange(nVariable, sizeof(TString)) || nVariable % alignof(TString) != 0) {
        REPORT_ERROR("Script native %d cannot construct a string at 0x%08X", GetRunningNative(), nVariable);
        return;
    }
    // Placement new writes the word without reading it first; an assignment would treat the
    // garbage there as an old body to release.
    new (reinterpret_cast<void*>(static_cast<uintptr_t>(nVariable))) TString(bFromPool ? TString::FromPool() : TString());
}

template <class TString> void Destroy(uint32_t nVariable)
{
    if (TString* pVariable = Slot<TString>(nVariable))
        pVariable->Release();
}

template <class TString> void Assign(uint32_t nVariable, uint32_t nText)
{
    TString* pVariable = Slot<TString>(nVariable);
    if (!pVariable)
        return;
    const auto* szText = Text<TString>(nText);
    if (!szText) {
        *pVariable = TString();
        return;
    }
    // A null variable has no body to reuse or release, so the string is built in place instead of
    // assigned.
    if (pVariable->GetBodyAddress() == 0) {
        new (pVariable) TString(szText);
        return;
    }
    // The variable's own characters are left alone, so the source is not overwritten while it is
    // being copied.
    if (szText != pVariable->GetText())
        *pVariable = szText;
}

template <class TString> uint32_t Value(uint32_t nVariable, int32_t bKeep)
{
    const TString* pVariable = Variable<TString>(nVariable);
    if (!pVariable)
        return GetNeutralScriptText();
    // Without the flag the address is good only while the variable keeps its present body.
    return GuestWord(bKeep ? PushTemp(*pVariable) : pVariable->GetText());
}

template <class TString> void Serialise(uint32_t nVariable)
{
    TString* pVariable = Slot<TString>(nVariable);
    if (!pVariable)
        return;
    // The branch is chosen at compile time, so each width compiles only the archive call that
    // accepts its type.
    if constexpr (sizeof(typename SScriptStringWords<TString>::TChar) == 1)
        SerializeString(pVariable);
    else
        SerializeStringW(pVariable);
}

template <class TString> void LockTemporaries()
{
    ++TempStrings<TString>().m_nLock;
}

template <class TString> void UnlockTemporaries()
{
    STempStrings<TString>& temp = TempStrings<TString>();
    if (temp.m_nLock <= 0)
        REPORT_ERROR("Script native %d unlocked temporary strings that were not locked", GetRunningNative());
    else
        --temp.m_nLock;
    // After two locks the first unlock leaves 1 and keeps the texts; the second reaches 0 and
    // drops them. An unmatched unlock also ends up here with 0.
    if (temp.m_nLock == 0)
        temp.m_arrStrings.SetSize(0, -1, false);
}

// Lists every template other sources call for one width; a new one must be added here or its
// callers will not link.
#define QM_SCRIPT_STRING_WIDTH(TString)                              \
    template void Construct<TString>(uint32_t, int32_t);            \
    template void Destroy<TString>(uint32_t);                       \
    template void Assign<TString>(uint32_t, uint32_t);              \
    template uint32_t Value<TString>(uint32_t, int32_t);            \
    template void Serialise<TString>(uint32_t);                     \
    template void LockTemporaries<TString>();                       \
    template void UnlockTemporaries<TString>();
QM_SCRIPT_STRING_WIDTH(CSStringA)
QM_SCRIPT_STRING_WIDTH(CSStringW)
#undef QM_SCRIPT_STRING_WIDTH
}  // namespace ScriptString
