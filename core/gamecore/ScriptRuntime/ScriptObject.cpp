/*
 * Binds a script instance to a reference-counted host object that can be ticked, sent events and
 * commands, and stored. LoadScriptFile and UnloadScript change the instance and frame its life
 * with the start and stop commands, while Update steps the state machine and turns expired timers
 * into events. Ticks, events and commands run under a CScriptObjectHold, because a script may
 * release its own host. The objects share the number counter, the live-object set that checks
 * words coming from scripts, and the notes of objects made while a game is read.
 */
#include "gamecore/ScriptRuntime/ScriptObject.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ReadNotes.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "gamecore/Session/LiveObjectSet.h"

#include <cctype>
#include <cstdlib>

REGISTER_STOREABLE_CLASS(CGlobalScriptObject, CGlobalScriptObject::CLASS_ID);
REGISTER_STOREABLE_CLASS(CWorldScriptObject, CWorldScriptObject::CLASS_ID);

namespace {
int32_t s_nNextObjectNumber = 1;

// Scripts count their references to script objects through the live-object set.
const SLiveObjectCounting SCRIPT_OBJECT_COUNTING = {
    [](void* pObject) { static_cast<CScriptObject*>(pObject)->AddRef(); },
    [](void* pObject) { static_cast<CScriptObject*>(pObject)->Release(); },
};

// The common range check of the timer methods: outside 0 to 9 the setters do nothing and the
// getters return 0.
bool IsTimer(int nTimer)
{
    return nTimer >= 0 && nTimer < SCRIPT_TIMER_COUNT;
}

void WriteWords(CSArchive& archive, const int32_t* pnWords, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        archive.WriteI32(pnWords[i]);
}

void ReadWords(CSArchive& archive, int32_t* pnWords, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        archive.ReadI32(pnWords[i]);
}
}  // namespace

CSStringA FormatScriptNumber(int32_t nValue)
{
    CSStringA strText;
    strText.Format("%d", nValue);
    return strText;
}

bool ParseScriptNumber(const char* szText, int32_t& nOut)
{
    if (!szText)
        return false;
    char* pEnd = nullptr;
    const long nValue = std::strtol(szText, &pEnd, 10);
    // strtol leaves pEnd at the start when it finds no digits, and at the first unread character
    // otherwise. So " 42" gives 42, while "", "42 " and "4x" are refused.
    if (pEnd == szText || *pEnd != '\0')
        return false;
    nOut = static_cast<int32_t>(nValue);
    return true;
}

CScriptObject::CScriptObject()
{
    // From here on FromWord accepts this object's address; the destructor withdraws it.
    GetLiveObjects().Add(this, ELiveObjectKind::ScriptObject, &SCRIPT_OBJECT_COUNTING);
}

namespace {

CReadNotes<CScriptObject>& ReadScriptObjects()
{
    static CReadNotes<CScriptObject> s_objects;
    return s_objects;
}

} // namespace

void BeginNotingScriptReads()
{
    ReadScriptObjects().Begin();
    BeginNotingReadUnits();
}

void EndNotingScriptReads(bool bFree)
{
    EndHeldReadNotes(ReadScriptObjects(), bFree);
    EndNotingReadUnits(bFree);
}

CScriptObject::~CScriptObject()
{
    // Taken off the notes first, so that the end of a noted read does not reach an object that is
    // gone.
    ReadScriptObjects().Forget(this);
    // No longer live for natives: the stop and destroy commands below must not take new references.
    GetLiveObjects().Remove(this);
    UnloadScript();
    // Deleted after the script is unloaded, so the stop command can still read the attributes.
    delete m_pAttributes;
}

CScriptObject* CScriptObject::FromWord(uint32_t nWord)
{
    SLiveObject object{};
    // The word is looked up in the set as a plain number and becomes a pointer only after a match
    // of the right kind, so a stale word is never followed.
    const bool bLive = nWord != 0 && GetLiveObjects().Find(nWord, object) && object.m_eKind == ELiveObjectKind::ScriptObject;
    return bLive ? reinterpret_cast<CScriptObject*>(static_cast<uintptr_t>(nWord)) : nullptr;
}

int32_t CScriptObject::GetNextObjectNumber()
{
    return s_nNextObjectNumber;
}

void CScriptObject::SetNextObjectNumber(int32_t nNumber)
{
    s_nNextObjectNumber = nNumber;
}

// ---- the script ----

int CScriptObject::LoadScript(const char* szPath)
{
    if (!szPath)
        return 0;
    // The number is used up even when the load fails: with the counter at 7 the object becomes
    // number 7 and the counter 8, whether or not the file exists.
    m_nObjectNumber = s_nNextObjectNumber++;
    LoadScriptFile(szPath);
    // Tells whether an instance exists, not whether szPath supplied it: a missing or refused file
    // leaves an earlier script running, and the result is then still 1.
    return m_pInstance ? 1 : 0;
}

void CScriptObject::LoadScriptFile(const char* szPath)
{
    if (!szPath || CFileManager::GetFileTime(szPath) == 0)
        return;
    CFileManager::CWDEntry entry;
    const bool bFound = CFileManager::GetEntry(szPath, entry) != 0;
    // A file without an entry is offered as kind 0, which neither the global nor the world host
    // accepts. This test and the one above come before UnloadScript, so a refused path does not
    // disturb the current script.
    if (!AcceptsScriptKind(bFound ? entry.m_nId : 0))
        return;
    // The path may be the one this object holds, which the new script overwrites.
    const CSStringA strPath(szPath);
    // The stop command may drop the last outside reference; this hold keeps the members valid
    // until the function ends.
    CScriptObjectHold hold(this);
    UnloadScript();

    const SGuid guid = bFound && entry.GetGuid() ? *entry.GetGuid() : SGuid{};
    m_pInstance = CreateScriptInstance(this, guid);
    if (!m_pInstance)
        return;
    // Runs before the path and the timers are set. During the start command GetScriptPath still
    // returns the former path, and a timer which that command sets is cleared by the loop below.
    CallCommand(SCRIPT_COMMAND_START);
    m_strPath = strPath;
    for (int i = 0; i < SCRIPT_TIMER_COUNT; ++i)
        m_anPeriods[i] = m_anCountdowns[i] = 0;
}

void CScriptObject::UnloadScript()
{
    SScriptInstance* pInstance = m_pInstance;
    if (!pInstance)
        return;
    CallCommand(SCRIPT_COMMAND_STOP);
    // The stop command may itself have replaced or unloaded the script.
    if (m_pInstance == pInstance)
        m_pInstance = nullptr;
    ScriptInstance::Destroy(pInstance);
    ScriptInstance::Free(pInstance);
}

void CScriptObject::DropInstance()
{
    if (!m_pInstance)
        return;
    ScriptInstance::Destroy(m_pInstance);
    ScriptInstance::Free(m_pInstance);
    m_pInstance = nullptr;
}

int CScriptObject::Update(bool bRunScript, bool bRunTimers)
{
    if (!m_pInstance)
        return 0;
    CScriptObjectHold hold(this);
    if (bRunScript && !m_bScriptPaused)
        ScriptInstance::Tick(m_pInstance);
    if (bRunTimers && !m_bTimersPaused) {
        for (int i = 0; i < SCRIPT_TIMER_COUNT; ++i) {
            // A stopped timer's countdown is not touched. After a load the countdown is 0, so a
            // timer given period 3 drops to -1 and fires on the next update, is set to 3, and then
            // fires on every third one. SetTimerCountdown can delay the first firing.
            if (m_anPeriods[i] <= 0 || --m_anCountdowns[i] > 0)
                continue;
            // The timer's index is the event number. An earlier tick or event may have unloaded
            // the script; RaiseEvent then returns 0 and the loop simply goes on.
            RaiseEvent(i);
            // Read after the event: a period the handler changed takes effect at once.
            m_anCountdowns[i] = m_anPeriods[i];
        }
    }
    return 1;
}

void CScriptObject::TickNow()
{
    if (!m_pInstance)
        return;
    CScriptObjectHold hold(this);
    // The pause flags are not consulted here, unlike in Update, and the timers do not advance.
    m_pInstance->m_nWait = 0;
    ScriptInstance::Tick(m_pInstance);
}

int CScriptObject::RaiseEvent(int nEvent, std::initializer_list<uint32_t> values)
{
    if (!m_pInstance)
        return 0;
    // Holds nest: an event raised by a timer runs under this one and Update's. If the script gives
    // up the last other reference, the object is deleted when the outermost hold ends, so no
    // member may be used after that.
    CScriptObjectHold hold(this);
    return CallScriptEvent(nEvent, m_pInstance, values);
}

int CScriptObject::CallCommand(int nCommand, std::initializer_list<uint32_t> values)
{
    if (!m_pInstance)
        return 0;
    CScriptObjectHold hold(this);
    return CallScriptCommand(nCommand, m_pInstance, values);
}

// ---- timers ----

void CScriptObject::SetTimer(int nTimer, int32_t nPeriod)
{
    if (!IsTimer(nTimer))
        return;
    m_anPeriods[nTimer] = nPeriod;
    // Only ever lowers the countdown. With 8 ticks left, a new period of 5 cuts it to 5, while a
    // period of 20 leaves it at 8 and counts from the next firing.
    if (m_anCountdowns[nTimer] > nPeriod)
        m_anCountdowns[nTimer] = nPeriod;
}

int32_t CScriptObject::GetTimerPeriod(int nTimer) const
{
    return IsTimer(nTimer) ? m_anPeriods[nTimer] : 0;
}

int32_t CScriptObject::GetTimerCountdown(int nTimer) const
{
    return IsTimer(nTimer) ? m_anCountdowns[nTimer] : 0;
}

void CScriptObject::SetTimerCountdown(int nTimer, int32_t nCountdown)
{
    if (IsTimer(nTimer))
        m_anCountdowns[nTimer] = nCountdown;
}

// ---- attributes ----

CScriptAttributeMap& CScriptObject::Attributes()
{
    // Made on first write, so an object that never had an attribute is stored without a map.
    if (!m_pAttributes) {
        m_pAttributes = new CScriptAttributeMap();
        m_pAttributes->InitHashTable(17);
    }
    return *m_pAttributes;
}

void CScriptObject::SetAttribute(const char* szKey, const char* szValue)
{
    if (szKey && szValue)
        Attributes().SetAt(szKey, szValue);
}

void CScriptObject::SetNumberedAttribute(int32_t nKey, int32_t nValue)
{
    SetAttribute(FormatScriptNumber(nKey), FormatScriptNumber(nValue));
}

void CScriptObject::RemoveAttribute(const char* szKey)
{
    if (!szKey || !m_pAttributes || !m_pAttributes->RemoveKey(szKey))
        return;
    // An emptied map gives its buckets and nodes back but stays (it is still stored as present).
    if (m_pAttributes->IsEmpty())
        m_pAttributes->RemoveAll();
}

void CScriptObject::RemoveAllAttributes()
{
    delete m_pAttributes;
    m_pAttributes = nullptr;
}

bool CScriptObject::GetAttribute(const char* szKey, CSStringA& strOut) const
{
    // Does not go through Attributes(), so a failed lookup creates no map and leaves the stored
    // form unchanged.
    return szKey && m_pAttributes && m_pAttributes->Lookup(szKey, strOut);
}

bool CScriptObject::GetAttributeInt(const char* szKey, int32_t& nOut) const
{
    CSStringA strValue;
    return GetAttribute(szKey, strValue) && ParseScriptNumber(strValue, nOut);
}

bool CScriptObject::GetNumberedAttribute(int32_t nKey, CSStringA& strOut) const
{
    return GetAttribute(FormatScriptNumber(nKey), strOut);
}

// ---- stored form ----

void CScriptObject::Store(CSArchive& archive)
{
    // Load reads the same fields in the same order, with the flags as full 32-bit words; a change
    // here needs its counterpart there.
    archive.WriteI32(GetRefCount());
    ScriptInstance::Store(m_pInstance, archive);
    m_strPath.Write(archive);
    WriteWords(archive, m_anPeriods, SCRIPT_TIMER_COUNT);
    WriteWords(archive, m_anCountdowns, SCRIPT_TIMER_COUNT);
    archive.WriteI32(m_nObjectNumber);
    archive.WriteI32(m_bScriptPaused);
    archive.WriteI32(m_bTimersPaused);
    // Tells an empty map from none: only with a 1 does map data follow.
    archive.WriteI32(m_pAttributes ? 1 : 0);
    if (m_pAttributes)
        m_pAttributes->Store(archive);
}

void CScriptObject::Load(CSArchive& archive)
{
    // Noted before anything is read, so the object is on the list while its instance is being
    // restored.
    ReadScriptObjects().Note(this);
    int32_t nRefCount = 0;
    archive.ReadI32(nRefCount);
    SetStoredCount(nRefCount);
    DropInstance();
    SScriptInstance* pInstance = nullptr;
    // When this fails the object stays without an instance, but the remaining fields are read all
    // the same.
    if (ScriptInstance::Restore(archive, pInstance, this))
        m_pInstance = pInstance;
    m_strPath.Read(archive);
    ReadWords(archive, m_anPeriods, SCRIPT_TIMER_COUNT);
    ReadWords(archive, m_anCountdowns, SCRIPT_TIMER_COUNT);
    archive.ReadI32(m_nObjectNumber);
    archive.ReadI32(m_bScriptPaused);
    archive.ReadI32(m_bTimersPaused);
    int32_t bHasMap = 0;
    archive.ReadI32(bHasMap);
    // The old map goes even when none was stored; otherwise attributes from before the load would
    // survive it.
    delete m_pAttributes;
    m_pAttributes = nullptr;
    if (bHasMap)
        Attributes().Load(archive);
}

void CGlobalScriptObject::Store(CSArchive& archive)
{
    CScriptObject::Store(archive);
    archive.WriteI32(m_bRemove);
}

void CGlobalScriptObject::Load(CSArchive& archive)
{
    CScriptObject::Load(archive);
    archive.ReadI32(m_bRemove);
}

// The base part comes first, then the level reference, then the removal flag, and Load must keep
// that order. The level data is written as an object reference, not as content of this object.
void CWorldScriptObject::Store(CSArchive& archive)
{
    CScriptObject::Store(archive);
    archive.WriteObjectRef(m_pLevelData);
    archive.WriteI32(m_bRemove);
}

void CWorldScriptObject::Load(CSArchive& archive)
{
    CScriptObject::Load(archive);
    archive.ReadObjectRef(m_pLevelData);
    archive.ReadI32(m_bRemove);
}
