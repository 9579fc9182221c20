/*
 * Owns the script objects of the running game: one campaign object, a list of global ones and one
 * list of world script objects shared by all levels, told apart by level slot. Its constructor
 * hooks it into the level code, so levels update, save and load their scripts through it, while
 * the free functions at the end let the world turn reach it. The lists hold their objects until
 * these are taken out and released. Scripts can change the lists while they run, so the loops that
 * call them go by index. Starting a campaign first ends the scripts before it; a load reads the
 * level scripts before the campaign and the globals.
 */
#include "gamecore/App/Game/GameScriptSession.h"
#include "gamecore/App/Game/VideoCutsceneRequest.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionScripts.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/App/Network/NetworkGameChanges.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/GlobalScriptNatives.h"
#include "gamecore/ZarnoC/ScriptArrayCopies.h"
#include "platform/x86/X86Emulator.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Gives an object's address as a 32-bit word, with 0 for null. The upper half of a 64-bit address
// is cut off, so the word identifies the object only when it lies in the low 4 GiB.
uint32_t Word(const void* pObject)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
}

// Takes each object off the list before releasing it, so anything the release sets off no longer
// finds it there. The size is read anew each round, so the list may change meanwhile.
template <class T> void ReleaseAll(CSArray<T*>& arrObjects)
{
    while (!arrObjects.IsEmpty()) {
        T* pObject = arrObjects[arrObjects.GetSize() - 1];
        arrObjects.RemoveAt(arrObjects.GetSize() - 1);
        if (pObject)
            pObject->Release();
    }
}

// The level slot a world script object runs in; -1 without a level.
int LevelSlotOf(const CWorldScriptObject& object)
{
    const auto* pLevel = dynamic_cast<const CWorld*>(object.GetLevelData());
    return pLevel ? pLevel->GetLevelNumber() : -1;
}

// Compares addresses and never reads the object, so pObject may point to one that is already gone.
int IndexOf(const CSArray<CWorldScriptObject*>& arrObjects, const CWorldScriptObject* pObject)
{
    for (int i = 0; i < arrObjects.GetSize(); ++i) {
        if (arrObjects[i] == pObject)
            return i;
    }
    return -1;
}

void TickLevelScripts(CWorld& level, int bTimers)
{
    GetGameScriptSession().UpdateLevelScripts(level.GetLevelNumber(), bTimers);
}

} // namespace

// The session is built on the first call, and only then are the level hooks in place.
CGameScriptSession& GetGameScriptSession()
{
    static CGameScriptSession s_session;
    return s_session;
}

namespace {
IScriptSession& GameScriptSession()
{
    return GetGameScriptSession();
}
// The variable exists for its initializer, which registers the function during static
// initialization. Passing the function rather than the session leaves the session unbuilt until it
// is asked for.
[[maybe_unused]] const bool s_bGameSessionRegistered = RegisterGameScriptSession(GameScriptSession);
}  // namespace

CGameScriptSession::CGameScriptSession()
{
    SetLevelScriptTick(&TickLevelScripts);
    SLevelScriptStore store;
    // The lambdas capture nothing and look the session up when called. They must not be called
    // from within this constructor, as GetGameScriptSession would then enter the initialization of
    // its static a second time.
    store.pfnStore = [](CWorld& level, CSArchive& archive) {
        GetGameScriptSession().StoreLevelScripts(level.GetLevelNumber(), archive);
    };
    store.pfnLoad = [](CWorld& level, CSArchive& archive) {
        return GetGameScriptSession().LoadLevelScripts(level, archive);
    };
    SetLevelScriptStore(store);
}

CGameScriptSession::~CGameScriptSession()
{
    // The hooks go first, so no level can call in while the scripts are being released.
    SetLevelScriptTick(nullptr);
    SetLevelScriptStore(SLevelScriptStore());
    EndScripts();
}

int CGameScriptSession::GetPlayerSlotCount() const
{
    return GetSession().m_arrPlayers.GetSize();
}

int CGameScriptSession::GetLocalPlayerNumber() const
{
    return GetSession().m_nLocalPlayer;
}

// The word names the player's interface, not the player; 0 covers both an empty slot and a player
// without an interface.
uint32_t CGameScriptSession::GetPlayerObject(int nSlot) const
{
    const CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
    return pPlayer ? Word(pPlayer->GetInterface()) : 0;
}

// The string is not copied, so do not keep the pointer beyond the life of the player.
const CSStringW* CGameScriptSession::GetPlayerName(int nSlot, bool bGuild) const
{
    const CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
    if (!pPlayer)
        return nullptr;
    return bGuild ? &pPlayer->GetGuildName() : &pPlayer->GetName();
}

// The groups are the guilds of the running game; a player's guild index comes from a peer or a save and
// is checked against the table.
int CGameScriptSession::GetPlayerGroup(int nSlot) const
{
    const CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
    const int nGroup = pPlayer ? pPlayer->GetGuildIndex() : -1;
    // With three guilds, indexes 0 to 2 pass, while 3 and -1 both give -1.
    return nGroup >= 0 && nGroup < GetSessionGuilds().GetSize() ? nGroup : -1;
}

// An unknown group reads as 0, which a known group may hold as well; check the group itself to
// tell them apart.
int32_t CGameScriptSession::GetPlayerGroupValue(int nGroup) const
{
    return nGroup >= 0 && nGroup < GetSessionGuilds().GetSize() ? GetSessionGuilds()[nGroup].m_nValue : 0;
}

void CGameScriptSession::SetPlayerGroupValue(int nGroup, int32_t nValue)
{
    if (nGroup >= 0 && nGroup < GetSessionGuilds().GetSize())
        GetSessionGuilds()[nGroup].m_nValue = nValue;
}

// The leading colons pick the free function, here and in the other methods that share a name with
// one; without them the method would call itself without end.
void CGameScriptSession::StopFastForward()
{
    ::StopFastForward();
}

int CGameScriptSession::RequestVideoCutscene(const char* szName, int32_t nOption, int32_t bNotify)
{
    return ::RequestVideoCutscene(szName, nOption, bNotify);
}

uint32_t CGameScriptSession::GetPlayerHero(int nSlot) const
{
    const CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
    return pPlayer ? Word(pPlayer->GetHero()) : 0;
}

// Reads the network configuration and not the player objects, so having a record does not mean
// that the slot holds a player. The pointer leads into the array and must not outlive a change to
// it.
const SHeroCharacterRecord* CGameScriptSession::GetPlayerCharacterRecord(int nSlot) const
{
    const auto& players = GetSessionNetworkConfig().m_arrPlayers;
    return nSlot >= 0 && nSlot < players.GetSize() ? &players[nSlot].m_hero : nullptr;
}

// A null script path is refused before anything is touched, so the running scripts go on. The
// session keeps the returned object; the caller must not release it.
CCampaignScriptObject* CGameScriptSession::StartCampaign(const char* szScript, const char* szName, int32_t nValue)
{
    if (!szScript)
        return nullptr;
    EndScripts();
    // Values scripts of an earlier game left behind must not reach this one.
    ResetScriptArrayScratchCells();
    ClearGlobalScriptArrays();
    // Set before the script is loaded, so whatever looks the campaign up during the next two calls
    // already finds it.
    m_pCampaign = new CCampaignScriptObject();
    // The outcome is not tested here; StartCampaignScript does so by asking for the instance.
    m_pCampaign->LoadScript(szScript);
    m_pCampaign->CallCommand22(szName, nValue);
    return m_pCampaign;
}

CGlobalScriptObject* CGameScriptSession::GetGlobalScriptObject(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_arrGlobals.GetSize() ? m_arrGlobals[nIndex] : nullptr;
}

CGlobalScriptObject* CGameScriptSession::CreateGlobalScriptObject(const char* szPath)
{
    if (!szPath)
        return nullptr;
    // Reading a script unit is the host's time, not the calling script's.
    CGuestClockPause pause;
    auto* pObject = new CGlobalScriptObject();
    // Listed before its script is loaded, so it has its index from the start. The list holds the
    // object from here on and gives it up through Release.
    m_arrGlobals.Add(pObject);
    pObject->LoadScript(szPath);
    return pObject;
}

int CGameScriptSession::GetLevelCount() const
{
    return GetGameLevels().GetSize();
}

CWorldScriptObject* CGameScriptSession::GetLevelScriptObject(int nSlot) const
{
    return GetWorldScriptObject(nSlot, 0);
}

CWorldScriptObject* CGameScriptSession::GetWorldScriptObject(int nSlot, int nIndex) const
{
    const int i = FindWorldScriptObject(nSlot, nIndex);
    return i >= 0 ? m_arrWorldScripts[i] : nullptr;
}

// Walks the whole list, since the scripts of all levels share it.
int CGameScriptSession::GetWorldScriptObjectCount(int nSlot) const
{
    int nCount = 0;
    for (const CWorldScriptObject* pObject : m_arrWorldScripts)
        nCount += LevelSlotOf(*pObject) == nSlot ? 1 : 0;
    return nCount;
}

CWorldScriptObject* CGameScriptSession::CreateWorldScriptObject(CWorld& level, const char* szPath)
{
    // Reading a script unit is the host's time, not the calling script's.
    CGuestClockPause pause;
    auto* pObject = new CWorldScriptObject();
    // The slot of a script is found through its level, so this has to come first. Without a level
    // it would belong to slot -1, and no level would update it.
    pObject->SetLevelData(&level);
    m_arrWorldScripts.Add(pObject);
    pObject->LoadScript(szPath);
    return pObject;
}

int CGameScriptSession::FindWorldScriptObject(int nSlot, int nIndex) const
{
    if (nIndex < 0)
        return -1;
    for (int i = 0; i < m_arrWorldScripts.GetSize(); ++i) {
        // nIndex counts down only on a match, so the slot has to be tested first. For slots 0, 1,
        // 0 in the list, slot 0 and index 1: the first entry lowers the index to 0, the second is
        // passed over and the third is returned as position 2.
        if (LevelSlotOf(*m_arrWorldScripts[i]) == nSlot && nIndex-- == 0)
            return i;
    }
    return -1;
}

void CGameScriptSession::LoadLevel(const char* szLevel, const char* szScript, int nSlot)
{
    // Loading a level is the host's time, not the calling script's.
    CGuestClockPause pause;
    // The level takes the slot's number; a slot that holds a level already loads nothing.
    CWorld* pLevel = szLevel ? OpenGameLevel(szLevel, nSlot) : nullptr;
    if (!pLevel)
        return;
    // The level is loaded before its script is created, so the script starts in a loaded level.
    pLevel->LoadFullLevel(false);
    // A null or empty path leaves the level without a script, which is no error.
    if (szScript && *szScript)
        CreateWorldScriptObject(*pLevel, szScript);
}

// Visits the campaign first, then the level's scripts, then the globals, and stops at the first
// for which fnVisit returns true. The result tells whether it was stopped.
template <class F> bool CGameScriptSession::VisitLevelReceivers(int nSlot, F fnVisit)
{
    if (m_pCampaign && fnVisit(m_pCampaign))
        return true;
    // Each step searches the list afresh, because the script just visited may have added or
    // dropped objects.
    for (int i = 0; CWorldScriptObject* pObject = GetWorldScriptObject(nSlot, i); ++i) {
        if (fnVisit(pObject))
            return true;
    }
    for (int i = 0; i < m_arrGlobals.GetSize(); ++i) {
        if (m_arrGlobals[i] && fnVisit(m_arrGlobals[i]))
            return true;
    }
    return false;
}

// Gives 1 only when bUntilAnswered is set and a receiver answered with something other than 0.
// Without the flag every receiver gets the event and the result is 0, whatever they answered.
int CGameScriptSession::RaiseLevelEvent(int nSlot, int nEvent, std::initializer_list<uint32_t> values,
                                        bool bUntilAnswered)
{
    return VisitLevelReceivers(nSlot, [&](CScriptObject* pObject) {
        // Keeps the object alive through the call, even if its own event makes a list let it go.
        CScriptObjectHold hold(pObject);
        return pObject->RaiseEvent(nEvent, values) != 0 && bUntilAnswered;
    }) ? 1 : 0;
}

void CGameScriptSession::CallLevelCommand(int nSlot, int nCommand, std::initializer_list<uint32_t> values)
{
    VisitLevelReceivers(nSlot, [&](CScriptObject* pObject) {
        CScriptObjectHold hold(pObject);
        pObject->CallCommand(nCommand, values);
        // Never stops the visit, so the command reaches all receivers.
        return false;
    });
}

// Object numbers start at 1, so a smaller one finds nothing. World scripts are looked up by slots
// from 0 to the level count, so one without a level is not found.
CScriptObject* CGameScriptSession::FindScriptObject(int nNumber) const
{
    if (nNumber < 1)
        return nullptr;
    if (m_pCampaign && m_pCampaign->GetObjectNumber() == nNumber)
        return m_pCampaign;
    for (int nLevel = 0; nLevel < GetLevelCount(); ++nLevel) {
        for (int i = 0; CWorldScriptObject* pWorld = GetWorldScriptObject(nLevel, i); ++i) {
            if (pWorld->GetObjectNumber() == nNumber)
                return pWorld;
        }
    }
    for (int i = 0; i < m_arrGlobals.GetSize(); ++i) {
        if (m_arrGlobals[i]->GetObjectNumber() == nNumber)
            return m_arrGlobals[i];
    }
    return nullptr;
}

// A positive target gets the event alone and nSlot is ignored; if no object bears the number the
// result is 0 and nobody else is asked. A target of 0 or less sends the event to all receivers of
// the slot.
int CGameScriptSession::RaiseTargetedEvent(int nTarget, int nSlot, int nEvent, std::initializer_list<uint32_t> values)
{
    if (nTarget > 0) {
        CScriptObject* pObject = FindScriptObject(nTarget);
        return pObject ? pObject->RaiseEvent(nEvent, values) : 0;
    }
    // Starting from 0 hides negative answers: -1, 2 and 1 give 2, while -1 and -3 give 0.
    int nLargest = 0;
    VisitLevelReceivers(nSlot, [&](CScriptObject* pObject) {
        nLargest = std::max(nLargest, pObject->RaiseEvent(nEvent, values));
        return false;
    });
    return nLargest;
}

int32_t CGameScriptSession::GetGameTick() const
{
    return GetSession().m_nGameTurn;
}

int32_t CGameScriptSession::GetPlaySeconds() const
{
    return GetSession().m_nGameSeconds;
}

bool CGameScriptSession::IsGameRunning() const
{
    return GetSession().m_bGameRunning != 0;
}

// The host is the peer whose local player has index 0. Outside a network game this and
// IsNetworkClient are both false.
bool CGameScriptSession::IsNetworkHost() const
{
    return IsNetworkSession() && GetSession().m_nLocalPlayer == 0;
}

bool CGameScriptSession::IsNetworkClient() const
{
    return IsNetworkSession() && GetSession().m_nLocalPlayer != 0;
}

bool CGameScriptSession::IsMainMenuScene() const
{
    return GetSession().m_bMenuScene != 0;
}

void CGameScriptSession::SetDayCycle(int32_t nMinutes, int32_t nDawn, int32_t nDusk)
{
    // The cap keeps the minutes times TICKS_PER_DAY_MINUTE within int32_t. Zero or negative
    // minutes take the other branch, which passes on the length held in m_environment and sets
    // only dawn and dusk.
    if (nMinutes > 0)
        ::SetDayCycle(std::min(nMinutes, INT32_MAX / TICKS_PER_DAY_MINUTE), nDawn, nDusk);
    else
        SetDayCycleTicks(m_environment.m_nDayLength, nDawn, nDusk);
}

void CGameScriptSession::SetTimeOfDay(int32_t nTime)
{
    ::SetTimeOfDay(nTime);
}

int32_t CGameScriptSession::GetTimeOfDay() const
{
    return ::GetTimeOfDay();
}

bool CGameScriptSession::IsDayChangeNear(int32_t nTicks) const
{
    return IsNearDawnOrDusk(nTicks);
}

void CGameScriptSession::SetHorizonFile(const char* szFile)
{
    SetLevelHorizon(false, szFile);
}

void CGameScriptSession::SetHorizonPentagram(const char* szText)
{
    ::SetHorizonPentagram(szText);
}

void CGameScriptSession::SetHorizonPentagramStrength(int32_t nPercent)
{
    SetHorizonFade(nPercent);
}

void CGameScriptSession::SetViewDistanceOverride(int32_t nPercent)
{
    SetViewDistancePercent(nPercent);
}

void CGameScriptSession::LoadWorldConfig(const char* szFile, bool bKeys, bool bNames, int32_t nTicks)
{
    ::LoadWorldConfig(szFile, bKeys, bNames, nTicks);
}

void CGameScriptSession::RequestEndGame()
{
    ::RequestEndGame();
}

void CGameScriptSession::RequestNextGame(const char* szCampaignFile, const char* szStartText, const char* szThird)
{
    SetPendingNetworkSwitch(szCampaignFile, szStartText, szThird);
}

bool CGameScriptSession::IsEndGameRequested() const
{
    return ::IsEndGameRequested();
}

// The campaign is updated in two halves, this one and RunCampaignTimers, so the caller decides
// what comes between them. Global and level scripts can get both in a single Update.
void CGameScriptSession::StepCampaign()
{
    if (m_pCampaign)
        m_pCampaign->Update(true, false);
}

void CGameScriptSession::RunCampaignTimers()
{
    if (m_pCampaign)
        m_pCampaign->Update(false, true);
}

void CGameScriptSession::UpdateGlobalScriptObjects(int nStart)
{
    // By index: a script may append global objects, or mark itself for removal, while they update.
    for (int i = 0; i < m_arrGlobals.GetSize();) {
        CGlobalScriptObject* pObject = m_arrGlobals[i];
        // Asked before the update, so an object marked earlier does not run again, and once more
        // after it, as the update may have marked the object.
        if (!pObject->IsRemovalRequested())
            pObject->Update(true, nStart != 0);
        if (pObject->IsRemovalRequested()) {
            // The index stays where it is, since the next object moves into the gap: taking entry
            // 1 from A, B, C puts C at 1.
            m_arrGlobals.RemoveAt(i);
            pObject->Release();
            continue;
        }
        ++i;
    }
}

// nStart carries the timer flag of TickLevelScripts and becomes the second flag of Update.
void CGameScriptSession::UpdateLevelScripts(int nSlot, int nStart)
{
    // By index: a script may add world script objects, or finish itself, while they update.
    for (int i = 0; i < m_arrWorldScripts.GetSize();) {
        CWorldScriptObject* pObject = m_arrWorldScripts[i];
        if (LevelSlotOf(*pObject) != nSlot) {
            ++i;
            continue;
        }
        if (!pObject->IsRemovalRequested()) {
            // The hold ends with this block. After it the object may be gone, so nothing may read
            // it until IndexOf has found it in the list again.
            CScriptObjectHold hold(pObject);
            pObject->Update(true, nStart != 0);
        }
        // The update may have added or dropped scripts: look the object up again (only its address is
        // compared, as the list may have let it go).
        const int nAt = IndexOf(m_arrWorldScripts, pObject);
        // The object left the list during its update; the entry that now stands at i comes next.
        if (nAt < 0)
            continue;
        if (pObject->IsRemovalRequested()) {
            m_arrWorldScripts.RemoveAt(nAt);
            pObject->Release();
            i = nAt;
            continue;
        }
        // Goes on from where the object now stands, not from the old i. If entry 2 is found at 1
        // because an earlier one was dropped, the loop continues at 2, so the object that moved
        // there is not missed.
        i = nAt + 1;
    }
}

// bCampaign is false for a caller whose event the campaign has already had, as with a player who
// leaves. The sizes are read each round, so scripts added by an event get it too.
void CGameScriptSession::RaiseOnAllScripts(int nFunction, std::initializer_list<uint32_t> values, bool bCampaign)
{
    if (m_pCampaign && bCampaign)
        m_pCampaign->RaiseEvent(nFunction, values);
    for (int i = 0; i < m_arrWorldScripts.GetSize(); ++i)
        m_arrWorldScripts[i]->RaiseEvent(nFunction, values);
    for (int i = 0; i < m_arrGlobals.GetSize(); ++i)
        m_arrGlobals[i]->RaiseEvent(nFunction, values);
}

void CGameScriptSession::TickScripts()
{
    WorldUpdate();
}

// Works on an empty session as well, so it can be called repeatedly. The campaign pointer is
// cleared before the release, so nothing the release sets off finds the dying object.
void CGameScriptSession::EndScripts()
{
    if (CCampaignScriptObject* pCampaign = std::exchange(m_pCampaign, nullptr))
        pCampaign->Release();
    ReleaseAll(m_arrGlobals);
    ReleaseAll(m_arrWorldScripts);
    // Numbering restarts only after the releases, so a new object does not share its number with
    // one still in the lists.
    CScriptObject::SetNextObjectNumber(1);
    FreeScriptIntArrayCopies();
    ClearGlobalScriptArrays();
}

// ---- the world turn's calls into the script host objects ----

bool StartCampaignScript(const char* szFile, const char* szArgument, int32_t nValue)
{
    const CCampaignScriptObject* pCampaign = GetScriptSession().StartCampaign(szFile, szArgument, nValue);
    // An object without an instance counts as a failed start, but it stays in the session until
    // the scripts are ended.
    return pCampaign && pCampaign->GetInstance();
}

void RunCampaignStep()
{
    GetGameScriptSession().StepCampaign();
}

void RunCampaignTimers()
{
    GetGameScriptSession().RunCampaignTimers();
}

void UpdateGlobalScriptObjects(int nStart)
{
    GetGameScriptSession().UpdateGlobalScriptObjects(nStart);
}

// The signed values keep their bit pattern in the words passed on: -1 arrives as 0xFFFFFFFF.
void NotifyScriptsPlayerAdded(int nSlot, int32_t nA, int32_t nB, int32_t nC)
{
    GetGameScriptSession().RaiseOnAllScripts(
        SCRIPT_FUNCTION_PLAYER_ADDED,
        {static_cast<uint32_t>(nSlot), static_cast<uint32_t>(nA), static_cast<uint32_t>(nB), static_cast<uint32_t>(nC)});
}

// Tells the campaign alone. NotifyScriptsPlayerRemoved raises the same event on the world and
// global scripts, so the two calls together reach each script once.
void NotifyCampaignPlayerLeaving(int nSlot)
{
    if (CCampaignScriptObject* pCampaign = GetGameScriptSession().GetCampaignScriptObject())
        pCampaign->RaiseEvent(SCRIPT_FUNCTION_PLAYER_REMOVED, {static_cast<uint32_t>(nSlot)});
}

void NotifyScriptsPlayerRemoved(int nSlot)
{
    GetGameScriptSession().RaiseOnAllScripts(SCRIPT_FUNCTION_PLAYER_REMOVED, {static_cast<uint32_t>(nSlot)}, false);
}

void EndSessionScripts()
{
    GetScriptSession().EndScripts();
}

// Nothing here resets the emulator's counter, so the calls made in a span are the difference
// between two readings.
int64_t GetScriptCallCount()
{
    return static_cast<int64_t>(CX86Emulator::GetCallCount());
}

namespace {

// The array form of script object references: count, growth step 0, then the references.
template <class T> void StoreScriptObjectArray(CSArchive& archive, const CSArray<T*>& arrObjects)
{
    // LoadScriptObjectArray reads the same order back; an empty list is written as two zeros.
    archive.WriteI32(arrObjects.GetSize());
    archive.WriteI32(0);
    for (T* pObject : arrObjects)
        archive.WriteObjectRef(pObject);
}

// Reads a reference for a holder of the session: the read holds the script object it made, the holder
// takes a reference of its own. Null for none, and (reported, the read refused) for one more holder
// than the object's stored count allows.
template <class T> T* ReadHeldScriptObject(CSArchive& archive)
{
    CSObject* pObject = nullptr;
    archive.ReadObjectRef(pObject, T::CLASS_ID);
    auto* pScript = dynamic_cast<T*>(pObject);
    // Null is no failure by itself: a broken read shows in the archive's state, which the callers
    // test.
    if (!pScript)
        return nullptr;
    // With a stored count of 2, the third holder to read the object is refused.
    if (!pScript->CountReadHolder()) {
        REPORT_ERROR("Stored script object \"%s\" has more holders than its stored count of %d",
                     pScript->GetScriptPath().GetText(), pScript->GetStoredCount());
        // Callers see the refusal only through the archive's state, as null alone could also mean
        // that no object was stored.
        archive.MarkFailed();
        return nullptr;
    }
    pScript->AddRef();
    return pScript;
}

// Reads the references into arrObjects (emptied first), each holding its object; null entries are
// dropped. False for a count the data cannot hold or a reference of another class.
template <class T> bool LoadScriptObjectArray(CSArchive& archive, CSArray<T*>& arrObjects, const char* szWhat)
{
    arrObjects.RemoveAll();
    int32_t nCount = 0;
    int32_t nGrowBy = 0;
    // The growth step is read only to move past it. The count is checked before the loop, so a
    // damaged one is refused before any object is read.
    if (!archive.ReadI32(nCount) || !archive.ReadI32(nGrowBy) || !CheckStoredCount(archive, nCount, 4, 4, szWhat))
        return false;
    for (int i = 0; i < nCount && archive.IsOk(); ++i) {
        if (T* pScript = ReadHeldScriptObject<T>(archive))
            arrObjects.Add(pScript);
    }
    return archive.IsOk();
}

} // namespace

// Level scripts are not written here; each level stores its own through StoreLevelScripts.
// LoadScriptObjects has to read in this same order.
void CGameScriptSession::StoreScriptObjects(CSArchive& archive) const
{
    archive.WriteObjectRef(m_pCampaign);
    StoreScriptObjectArray(archive, m_arrGlobals);
}

bool CGameScriptSession::LoadScriptObjects(CSArchive& archive)
{
    // Only these two are replaced: the level scripts and the script arrays were loaded before them.
    if (CCampaignScriptObject* pCampaign = std::exchange(m_pCampaign, nullptr))
        pCampaign->Release();
    ReleaseAll(m_arrGlobals);
    m_pCampaign = ReadHeldScriptObject<CCampaignScriptObject>(archive);
    // A failed campaign read ends the load before the globals. By then the former objects are
    // released, so after false there is no going back to them.
    return archive.IsOk() && LoadScriptObjectArray(archive, m_arrGlobals, "global script objects");
}

void CGameScriptSession::StoreLevelScripts(int nSlot, CSArchive& archive) const
{
    // Borrows the pointers without adding references, as the list lives only for this call.
    CSArray<CWorldScriptObject*> arrScripts;
    for (int i = 0; CWorldScriptObject* pObject = GetWorldScriptObject(nSlot, i); ++i)
        arrScripts.Add(pObject);
    StoreScriptObjectArray(archive, arrScripts);
}

bool CGameScriptSession::LoadLevelScripts(CWorld& level, CSArchive& archive)
{
    const int nSlot = level.GetLevelNumber();
    CSArray<CWorldScriptObject*> arrScripts;
    // Read into a local list first, so a failed read leaves the level's present scripts in place.
    if (!LoadScriptObjectArray(archive, arrScripts, "world script objects"))
        return false;
    // The level's objects are replaced by those read, which keep their creation order.
    for (int i = FindWorldScriptObject(nSlot, 0); i >= 0; i = FindWorldScriptObject(nSlot, 0)) {
        CWorldScriptObject* pObject = m_arrWorldScripts[i];
        // Taking an entry out shifts those behind it, so the loop looks for the level's first
        // script anew each time.
        m_arrWorldScripts.RemoveAt(i);
        pObject->Release();
    }
    for (CWorldScriptObject* pObject : arrScripts) {
        // Ties the object to the level it was read for; every lookup by slot depends on it.
        pObject->SetLevelData(&level);
        // The reference taken while reading passes to the session's list, so none is added here.
        m_arrWorldScripts.Add(pObject);
    }
    return true;
}
