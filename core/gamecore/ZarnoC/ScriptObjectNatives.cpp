/*
 * Gives scripts access to script objects through a table of named routines. Each routine gets the
 * object as a 32-bit word, turns it into a pointer through Object or Instance, and passes the work
 * on to the object, its instance or the session. A word that yields no object makes the call do
 * nothing or return a neutral value, so scripts need not test first. The player routines ignore
 * the object, and the global script routines also require it to be of the global kind.
 */
#include "gamecore/ZarnoC/ScriptObjectNatives.h"

#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "gamecore/Session/ScriptSession.h"

#include <cstring>
#include <iterator>

namespace {
using U = uint32_t;

CScriptObject* Object(uint32_t nWord)
{
    return CScriptObject::FromWord(nWord);
}

// Null when there is no object and also when the object has no instance, so callers need a single
// test.
SScriptInstance* Instance(uint32_t nWord)
{
    CScriptObject* pObject = Object(nWord);
    return pObject ? pObject->GetInstance() : nullptr;
}

// ---- command calls: command N with the declared values, passed as they came ----

template <int N, class... TWords> int32_t CallCommandN(uint32_t nObject, TWords... values)
{
    // N is fixed for each table entry, and the values after the object word reach the command in
    // the order given. Without an object the result is 0.
    CScriptObject* pObject = Object(nObject);
    return pObject ? pObject->CallCommand(N, {static_cast<uint32_t>(values)...}) : 0;
}

void CallCommand21(uint32_t nObject, const char* szText)
{
    // The text travels as its address in one word, so it must lie where addresses fit in 32 bits.
    // For a null text the command is not called at all.
    if (szText)
        CallCommandN<21>(nObject, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(szText)));
}

// ---- timers ----

void RaiseTimerEvent(uint32_t nObject, int32_t nTimer)
{
    CScriptObject* pObject = Object(nObject);
    // The cast turns negative numbers into huge ones, so one comparison rejects both ends: -1
    // becomes 4294967295. The timer's number is passed on unchanged as the event number.
    if (pObject && static_cast<uint32_t>(nTimer) < SCRIPT_TIMER_COUNT)
        pObject->RaiseEvent(nTimer);
}

int32_t GetTimerCountdown(uint32_t nObject, int32_t nTimer)
{
    CScriptObject* pObject = Object(nObject);
    return pObject ? pObject->GetTimerCountdown(nTimer) : 0;
}

int32_t GetTimerPeriod(uint32_t nObject, int32_t nTimer)
{
    CScriptObject* pObject = Object(nObject);
    return pObject ? pObject->GetTimerPeriod(nTimer) : 0;
}

void SetTimerCountdown(uint32_t nObject, int32_t nTimer, int32_t nCountdown)
{
    if (CScriptObject* pObject = Object(nObject))
        pObject->SetTimerCountdown(nTimer, nCountdown);
}

void SetTimer(uint32_t nObject, int32_t nTimer, int32_t nPeriod)
{
    if (CScriptObject* pObject = Object(nObject))
        pObject->SetTimer(nTimer, nPeriod);
}

// ---- attributes ----

int32_t GetAttribute(uint32_t nObject, const char* szKey, CSStringA* pOut)
{
    CScriptObject* pObject = Object(nObject);
    // The output pointer is tested before it is dereferenced for the call. A 0 can mean no object,
    // no output variable or an attribute that was not delivered.
    return pObject && pOut && pObject->GetAttribute(szKey, *pOut) ? 1 : 0;
}

int32_t GetNumberedAttribute(uint32_t nObject, int32_t nKey, CSStringA* pOut)
{
    // A numbered attribute is an ordinary one whose key is the number's text, so a text key with
    // the same characters reaches the same attribute. The other numbered routines work the same
    // way.
    return GetAttribute(nObject, FormatScriptNumber(nKey), pOut);
}

int32_t GetAttributeInt(uint32_t nObject, const char* szKey, int32_t* pOut)
{
    CScriptObject* pObject = Object(nObject);
    return pObject && pOut && pObject->GetAttributeInt(szKey, *pOut) ? 1 : 0;
}

int32_t GetNumberedAttributeInt(uint32_t nObject, int32_t nKey, int32_t* pOut)
{
    return GetAttributeInt(nObject, FormatScriptNumber(nKey), pOut);
}

void RemoveAllAttributes(uint32_t nObject)
{
    if (CScriptObject* pObject = Object(nObject))
        pObject->RemoveAllAttributes();
}

void RemoveAttribute(uint32_t nObject, const char* szKey)
{
    if (CScriptObject* pObject = Object(nObject))
        pObject->RemoveAttribute(szKey);
}

void RemoveNumberedAttribute(uint32_t nObject, int32_t nKey)
{
    RemoveAttribute(nObject, FormatScriptNumber(nKey));
}

void SetAttribute(uint32_t nObject, const char* szKey, const char* szValue)
{
    if (CScriptObject* pObject = Object(nObject))
        pObject->SetAttribute(szKey, szValue);
}

void SetNumberedAttribute(uint32_t nObject, int32_t nKey, const char* szValue)
{
    SetAttribute(nObject, FormatScriptNumber(nKey), szValue);
}

void SetAttributeInt(uint32_t nObject, const char* szKey, int32_t nValue)
{
    // Integers go in as text through the same path as strings, so there is one setter to keep
    // right.
    SetAttribute(nObject, szKey, FormatScriptNumber(nValue));
}

void SetNumberedAttributeInt(uint32_t nObject, int32_t nKey, int32_t nValue)
{
    // Two results of FormatScriptNumber are in use at once here, so the text of one call must
    // survive the next call.
    SetAttribute(nObject, FormatScriptNumber(nKey), FormatScriptNumber(nValue));
}

// ---- state control ----

void RunStateNow(uint32_t nObject)
{
    if (CScriptObject* pObject = Object(nObject))
        pObject->TickNow();
}

// Changes the state only when the unit has one with that number. With three states, state 2 and
// wait 10 store both values, while state 3 returns early and leaves the wait alone as well.
void SetStateAndWait(uint32_t nObject, int32_t nState, int32_t nWait)
{
    SScriptInstance* pInstance = Instance(nObject);
    if (!pInstance || !pInstance->m_pUnit || nState < 0 || nState >= pInstance->m_pUnit->GetStateCount())
        return;
    // The current state is the first four bytes of the instance's data, so that place must stay
    // reserved for it.
    std::memcpy(pInstance->GetData(), &nState, 4);
    // A negative wait means keep the present one; SetState relies on this by passing -1.
    if (nWait >= 0)
        pInstance->m_nWait = nWait;
}

void SetState(uint32_t nObject, int32_t nState)
{
    SetStateAndWait(nObject, nState, -1);
}

int32_t GetWait(uint32_t nObject)
{
    SScriptInstance* pInstance = Instance(nObject);
    return pInstance ? pInstance->m_nWait : 0;
}

void SetWait(uint32_t nObject, int32_t nWait)
{
    // Unlike in SetStateAndWait, a negative number is stored as it is.
    if (SScriptInstance* pInstance = Instance(nObject))
        pInstance->m_nWait = nWait;
}

// ---- numbers, path, replacement ----

int32_t NewObjectNumber(uint32_t nObject)
{
    // Returning early keeps a call without an object from using up a number.
    if (!Object(nObject))
        return 0;
    // The counter is shared by all script objects: when it stands at 7, the call returns 7 and
    // leaves 8. The number is only handed to the script; the object itself is not renumbered.
    const int32_t nNumber = CScriptObject::GetNextObjectNumber();
    CScriptObject::SetNextObjectNumber(nNumber + 1);
    return nNumber;
}

int32_t GetObjectNumber(uint32_t nObject)
{
    CScriptObject* pObject = Object(nObject);
    return pObject ? pObject->GetObjectNumber() : 0;
}

const char* GetScriptPath(uint32_t nObject)
{
    // The empty text scripts receive must lie in the arena, as every string body does.
    static const CSStringA* s_pEmpty = new CSStringA();
    CScriptObject* pObject = Object(nObject);
    // Without an object the script still gets a valid text. The empty string is created once and
    // not deleted here, so its address holds for later use.
    return pObject ? pObject->GetScriptPath().GetText() : s_pEmpty->GetText();
}

void ReplaceScript(uint32_t nObject, const char* szPath)
{
    if (CScriptObject* pObject = Object(nObject))
        pObject->LoadScriptFile(szPath);
}

// ---- players (the object is not needed) ----

int32_t GetLocalPlayerNumber(uint32_t)
{
    return GetScriptSession().GetLocalPlayerNumber();
}

uint32_t GetPlayer(uint32_t, int32_t nSlot)
{
    return GetScriptSession().GetPlayerObject(nSlot);
}

int32_t PlayerExists(uint32_t, int32_t nSlot)
{
    // A slot counts as taken when the session has a nonzero object word for it.
    return GetScriptSession().GetPlayerObject(nSlot) != 0 ? 1 : 0;
}

int32_t GetPlayerCount(uint32_t)
{
    // This is the session's number of slots; whether a slot has an object is not looked at here.
    return GetScriptSession().GetPlayerSlotCount();
}

// ---- global script objects ----

CGlobalScriptObject* GlobalObject(uint32_t nWord)
{
    // Gives null for a null object as well as for a script object of another kind, which lets the
    // callers below make one test.
    return dynamic_cast<CGlobalScriptObject*>(Object(nWord));
}

// A null object is a finished one; any other word that names no global script object is neutral (0).
int32_t IsGlobalScriptFinished(uint32_t nObject)
{
    // Must be tested before the lookup, where a null word would look the same as an object of the
    // wrong kind and give 0.
    if (nObject == 0)
        return 1;
    CGlobalScriptObject* pObject = GlobalObject(nObject);
    return pObject && pObject->IsRemovalRequested() ? 1 : 0;
}

// The session drops the object instead of ticking it next time.
void FinishGlobalScript(uint32_t nObject)
{
    // The object is only marked here, not deleted, so the script that makes the call can finish on
    // its own object. IsGlobalScriptFinished reads the same mark.
    if (CGlobalScriptObject* pObject = GlobalObject(nObject))
        pObject->RequestRemoval();
}

// Pairs the names scripts use with callbacks that fit the typed functions above to the common
// native form. In the CallCommand entries each U stands for one value after the object word, so
// CallCommand9 takes the object and four values. That number has to match what scripts pass for
// the command.
const SScriptRoutine SCRIPT_OBJECT_ROUTINES[] = {
    {"CallCommand20", NativeCallback<&CallCommandN<20, U, U, U, U, U, U, U>>()},
    {"CallCommand19", NativeCallback<&CallCommandN<19, U, U, U, U, U, U>>()},
    {"CallCommand18", NativeCallback<&CallCommandN<18, U, U, U, U, U>>()},
    {"CallCommand17", NativeCallback<&CallCommandN<17, U, U, U>>()},
    {"CallCommand16", NativeCallback<&CallCommandN<16, U, U, U>>()},
    {"CallCommand15", NativeCallback<&CallCommandN<15, U, U, U, U, U>>()},
    {"CallCommand14", NativeCallback<&CallCommandN<14, U, U, U>>()},
    {"CallCommand13", NativeCallback<&CallCommandN<13, U, U>>()},
    {"CallCommand12", NativeCallback<&CallCommandN<12, U, U>>()},
    {"CallCommand11", NativeCallback<&CallCommandN<11, U, U>>()},
    {"CallCommand10", NativeCallback<&CallCommandN<10, U, U>>()},
    {"CallCommand9", NativeCallback<&CallCommandN<9, U, U, U, U>>()},
    {"CallCommand8", NativeCallback<&CallCommandN<8, U, U>>()},
    {"CallCommand7", NativeCallback<&CallCommandN<7, U, U, U, U>>()},
    {"CallCommand6", NativeCallback<&CallCommandN<6, U, U>>()},
    {"CallCommand5", NativeCallback<&CallCommandN<5, U>>()},
    {"CallCommand21", NativeCallback<&CallCommand21>()},
    {"RaiseTimerEvent", NativeCallback<&RaiseTimerEvent>()},
    {"GetTimerCountdown", NativeCallback<&GetTimerCountdown>()},
    {"GetTimerPeriod", NativeCallback<&GetTimerPeriod>()},
    {"SetTimerCountdown", NativeCallback<&SetTimerCountdown>()},
    {"SetTimer", NativeCallback<&SetTimer>()},
    {"GetAttribute", NativeCallback<&GetAttribute>()},
    {"GetNumberedAttribute", NativeCallback<&GetNumberedAttribute>()},
    {"GetAttributeInt", NativeCallback<&GetAttributeInt>()},
    {"GetNumberedAttributeInt", NativeCallback<&GetNumberedAttributeInt>()},
    {"RemoveAllAttributes", NativeCallback<&RemoveAllAttributes>()},
    {"RemoveAttribute", NativeCallback<&RemoveAttribute>()},
    {"RemoveNumberedAttribute", NativeCallback<&RemoveNumberedAttribute>()},
    {"SetAttribute", NativeCallback<&SetAttribute>()},
    {"SetNumberedAttribute", NativeCallback<&SetNumberedAttribute>()},
    {"SetAttributeInt", NativeCallback<&SetAttributeInt>()},
    {"SetNumberedAttributeInt", NativeCallback<&SetNumberedAttributeInt>()},
    {"RunStateNow", NativeCallback<&RunStateNow>()},
    {"SetStateAndWait", NativeCallback<&SetStateAndWait>()},
    {"SetState", NativeCallback<&SetState>()},
    {"GetWait", NativeCallback<&GetWait>()},
    {"SetWait", NativeCallback<&SetWait>()},
    {"NewObjectNumber", NativeCallback<&NewObjectNumber>()},
    {"GetObjectNumber", NativeCallback<&GetObjectNumber>()},
    {"GetScriptPath", NativeCallback<&GetScriptPath>()},
    {"ReplaceScript", NativeCallback<&ReplaceScript>()},
    {"GetLocalPlayerNumber", NativeCallback<&GetLocalPlayerNumber>()},
    {"GetPlayer", NativeCallback<&GetPlayer>()},
    {"PlayerExists", NativeCallback<&PlayerExists>()},
    {"GetPlayerCount", NativeCallback<&GetPlayerCount>()},
    {"IsGlobalScriptFinished", NativeCallback<&IsGlobalScriptFinished>()},
    {"FinishGlobalScript", NativeCallback<&FinishGlobalScript>()},
};
}  // namespace

const SScriptRoutine* GetScriptObjectRoutines(int& nCount)
{
    // The count is taken from the array, so a new entry needs no other change here. The table is
    // static, and the returned pointer stays valid.
    nCount = static_cast<int>(std::size(SCRIPT_OBJECT_ROUTINES));
    return SCRIPT_OBJECT_ROUTINES;
}
