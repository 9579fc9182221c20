/*
 * Owns a game's script host objects: one campaign object, a list of global objects and one object
 * per level slot. StartCampaign ends the earlier scripts and starts new ones, and LoadLevel ties a
 * script to a level. The world turn reaches the campaign and the global objects through the free
 * functions further down, while the levels reach their own scripts through hooks set by the
 * constructor. Saving follows the same split: campaign and globals together, level scripts with
 * their level.
 */
#include "gamecore/App/GameScriptSession.h"

#include "gamecore/App/GameSession.h"
#include "gamecore/App/Player.h"
#include "gamecore/App/SessionScripts.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/App/WorldClock.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/GlobalScriptNatives.h"
#include "gamecore/ZarnoC/ScriptArrayCopies.h"
#include "gamecore/ZarnoC/ScriptObject.h"
#include "platform/x86/X86Emulator.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"

#include <utility>

namespace {

uint32_t Word(const void* pObject)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
}

// An empty slot and a slot out of range both give null, so callers need one check for the two.
CPlayer* PlayerAt(int nSlot)
{
    return nSlot >= 0 && nSlot < GetSession().m_arrPlayers.GetSize() ? GetSession().m_arrPlayers[nSlot] : nullptr;
}

// An entry leaves the array before its object is released, so code run by the release cannot find
// the dying object there. The size is read again each round, which also covers entries added
// meanwhile.
template <class T> void ReleaseAll(CSArray<T*>& arrObjects)
{
    while (!arrObjects.IsEmpty()) {
        T* pObject = arrObjects[arrObjects.GetSize() - 1];
        arrObjects.RemoveAt(arrObjects.GetSize() - 1);
        if (pObject)
            pObject->Release();
    }
}

void TickLevelScripts(CWorld& level)
{
    GetGameScriptSession().UpdateLevelScripts(level.GetLevelNumber(), 1);
}

} // namespace

// Built on the first call, which is also when the level hooks are installed.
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
// Registers the function and not the object, so the session itself is not built while static data
// is being set up. The bool exists for the sake of its initialiser.
[[maybe_unused]] const bool s_bGameSessionRegistered = RegisterGameScriptSession(GameScriptSession);
}  // namespace

// The hooks find the session through GetGameScriptSession, so none may be called before this
// constructor has returned: the static there would be entered again while it is still being built.
CGameScriptSession::CGameScriptSession()
{
    SetLevelScriptTick(&TickLevelScripts);
    SLevelScriptStore store;
    store.pfnStore = [](CWorld& level, CSArchive& archive) {
        GetGameScriptSession().StoreLevelScripts(level.GetLevelNumber(), archive);
    };
    store.pfnLoad = [](CWorld& level, CSArchive& archive) {
        return GetGameScriptSession().LoadLevelScripts(level.GetLevelNumber(), archive);
    };
    SetLevelScriptStore(store);
}

// The hooks are taken away first, so a level can no longer call into a session whose scripts are
// being released.
CGameScriptSession::~CGameScriptSession()
{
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

uint32_t CGameScriptSession::GetPlayerObject(int nSlot) const
{
    return Word(PlayerAt(nSlot));
}

uint32_t CGameScriptSession::GetPlayerHero(int nSlot) const
{
    const CPlayer* pPlayer = PlayerAt(nSlot);
    return pPlayer ? Word(pPlayer->GetHero()) : 0;
}

// A null script is turned down before EndScripts, which leaves a running campaign as it is. The
// new object is returned whether or not its script loaded; StartCampaignScript looks at the
// instance to tell.
CCampaignScriptObject* CGameScriptSession::StartCampaign(const char* szScript, const char* szName, int32_t nValue)
{
    if (!szScript)
        return nullptr;
    EndScripts();
    // Values scripts of an earlier game left behind must not reach this one.
    ResetScriptArrayScratchCells();
    ClearGlobalScriptArrays();
    // Stored in the member before LoadScript, so code that runs during the load already finds this
    // campaign.
    m_pCampaign = new CCampaignScriptObject();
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
    // Joins the list before its script loads, so events raised meanwhile reach it and its index is
    // already taken. The list keeps the object; the caller gets a borrowed pointer.
    auto* pObject = new CGlobalScriptObject();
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

// A level has one script object, so an index other than 0 names nothing. Null also stands for a
// slot that is out of range or has no script.
CWorldScriptObject* CGameScriptSession::GetWorldScriptObject(int nSlot, int nIndex) const
{
    if (nIndex != 0 || nSlot < 0 || nSlot >= m_arrLevelScripts.GetSize())
        return nullptr;
    return m_arrLevelScripts[nSlot];
}

void CGameScriptSession::LoadLevel(const char* szLevel, const char* szScript, int nSlot)
{
    // Loading a level is the host's time, not the calling script's.
    CGuestClockPause pause;
    // The level takes the slot's number; a slot that holds a level already loads nothing.
    CWorld* pLevel = szLevel ? OpenGameLevel(szLevel, nSlot) : nullptr;
    if (!pLevel)
        return;
    pLevel->LoadFullLevel(false);
    // A level may come without a script; its slot then gets no script object.
    if (!szScript || !*szScript)
        return;
    if (nSlot >= m_arrLevelScripts.GetSize())
        m_arrLevelScripts.SetSize(nSlot + 1);
    auto* pObject = new CWorldScriptObject();
    // The script object is given its level before the script loads, so script code run by the load
    // can already ask for it.
    pObject->SetLevelData(reinterpret_cast<CSObject*>(pLevel));
    m_arrLevelScripts[nSlot] = pObject;
    pObject->LoadScript(szScript);
}

// Goes to the campaign, then the slot's level script, then the global objects. With bUntilAnswered
// the first handler that returns non-zero ends the round with 1: if the campaign returns 0 and the
// level script 5, no global object hears the event. Without it the event goes the whole way round
// and the answer is 0.
int CGameScriptSession::RaiseLevelEvent(int nSlot, int nEvent, std::initializer_list<uint32_t> values,
                                        bool bUntilAnswered)
{
    // The count is read again on every step: scripts a handler adds are reached, removed ones are not.
    auto raise = [&](CScriptObject* pObject) {
        if (!pObject)
            return false;
        // A handler may drop its own object; the hold keeps that object alive until the call has
        // returned.
        CScriptObjectHold hold(pObject);
        return pObject->RaiseEvent(nEvent, values) != 0 && bUntilAnswered;
    };
    if (raise(m_pCampaign))
        return 1;
    if (nSlot >= 0 && nSlot < m_arrLevelScripts.GetSize() && raise(m_arrLevelScripts[nSlot]))
        return 1;
    for (int i = 0; i < m_arrGlobals.GetSize(); ++i) {
        if (raise(m_arrGlobals[i]))
            return 1;
    }
    return 0;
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

// Slot 0 of a network session is the host: local player 0 makes this true, local player 2 makes
// IsNetworkClient true, and outside a network session both are false.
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

void CGameScriptSession::RequestEndGame()
{
    ::RequestEndGame();
}

bool CGameScriptSession::IsEndGameRequested() const
{
    return ::IsEndGameRequested();
}

// The campaign's update is split in two by its flags. WorldUpdate applies a pending network switch
// and a requested end of game between the halves, so a campaign step that ends the game keeps its
// timers from running.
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
        // Asked before and after the update: an object marked since the last round is not updated
        // again, and one that marks itself now goes in this same round.
        if (!pObject->IsRemovalRequested())
            pObject->Update(true, nStart != 0);
        if (pObject->IsRemovalRequested()) {
            // The index stays where it is after a removal, because the next object moves into the
            // gap: taking B out of A, B, C puts C at index 1.
            m_arrGlobals.RemoveAt(i);
            pObject->Release();
            continue;
        }
        ++i;
    }
}

void CGameScriptSession::UpdateLevelScripts(int nSlot, int nStart)
{
    CWorldScriptObject* pObject = GetWorldScriptObject(nSlot, 0);
    if (!pObject)
        return;
    if (!pObject->IsRemovalRequested())
        pObject->Update(true, nStart != 0);
    // The update may have replaced or dropped the level's scripts: look again.
    if (pObject == GetWorldScriptObject(nSlot, 0) && pObject->IsRemovalRequested()) {
        // The slot is emptied before the release, so nothing the release runs can reach the object
        // through it.
        m_arrLevelScripts[nSlot] = nullptr;
        pObject->Release();
    }
}

// The answers of the handlers are ignored, unlike in RaiseLevelEvent, so no script can keep the
// event from the others.
void CGameScriptSession::RaiseOnAllScripts(int nFunction, std::initializer_list<uint32_t> values, bool bCampaign)
{
    if (m_pCampaign && bCampaign)
        m_pCampaign->RaiseEvent(nFunction, values);
    for (int i = 0; i < m_arrLevelScripts.GetSize(); ++i) {
        if (CWorldScriptObject* pObject = m_arrLevelScripts[i])
            pObject->RaiseEvent(nFunction, values);
    }
    // No null check is needed here: CreateGlobalScriptObject adds a new object and loading drops
    // null entries. Level slots, in contrast, may be empty.
    for (int i = 0; i < m_arrGlobals.GetSize(); ++i)
        m_arrGlobals[i]->RaiseEvent(nFunction, values);
}

// Runs a whole world turn, or a paused step when one was asked for, and not the scripts alone.
void CGameScriptSession::TickScripts()
{
    WorldUpdate();
}

// The member is cleared before the campaign is released, so code run by the release sees no
// campaign. Numbering restarts at 1 once the objects are gone, which gives the next game's scripts
// the same numbers from the start.
void CGameScriptSession::EndScripts()
{
    if (CCampaignScriptObject* pCampaign = std::exchange(m_pCampaign, nullptr))
        pCampaign->Release();
    ReleaseAll(m_arrGlobals);
    ReleaseAll(m_arrLevelScripts);
    CScriptObject::SetNextObjectNumber(1);
    FreeScriptIntArrayCopies();
    ClearGlobalScriptArrays();
}

// ---- the world turn's calls into the script host objects ----

bool StartCampaignScript(const char* szFile, const char* szArgument, int32_t nValue)
{
    // An object can come back without a script instance; a campaign counts as started when it has
    // one.
    const CCampaignScriptObject* pCampaign = GetScriptSession().StartCampaign(szFile, szArgument, nValue);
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

// Script values are 32-bit words, so a negative number travels as its bit pattern: -1 arrives as
// 0xFFFFFFFF.
void NotifyScriptsPlayerAdded(int nSlot, int32_t nA, int32_t nB, int32_t nC)
{
    GetGameScriptSession().RaiseOnAllScripts(
        SCRIPT_FUNCTION_PLAYER_ADDED,
        {static_cast<uint32_t>(nSlot), static_cast<uint32_t>(nA), static_cast<uint32_t>(nB), static_cast<uint32_t>(nC)});
}

void NotifyCampaignPlayerLeaving(int nSlot)
{
    if (CCampaignScriptObject* pCampaign = GetGameScriptSession().GetCampaignScriptObject())
        pCampaign->RaiseEvent(SCRIPT_FUNCTION_PLAYER_REMOVED, {static_cast<uint32_t>(nSlot)});
}

// Leaves the campaign out, since NotifyCampaignPlayerLeaving raises the same event there;
// including it would tell the campaign twice.
void NotifyScriptsPlayerRemoved(int nSlot)
{
    GetGameScriptSession().RaiseOnAllScripts(SCRIPT_FUNCTION_PLAYER_REMOVED, {static_cast<uint32_t>(nSlot)}, false);
}

void EndSessionScripts()
{
    GetScriptSession().EndScripts();
}

// A running total, so callers take differences: 1000 before a turn and 1250 after it make 250
// calls.
int64_t GetScriptCallCount()
{
    return static_cast<int64_t>(CX86Emulator::GetCallCount());
}

namespace {

// The array form of script object references: count, growth step 0, then the references.
template <class T> void StoreScriptObjectArray(CSArchive& archive, const CSArray<T*>& arrObjects)
{
    archive.WriteI32(arrObjects.GetSize());
    archive.WriteI32(0);
    for (T* pObject : arrObjects)
        archive.WriteObjectRef(pObject);
}

// Reads the references into arrObjects (emptied first); null entries are dropped. False for a count
// the data cannot hold or a reference of another class.
template <class T> bool LoadScriptObjectArray(CSArchive& archive, CSArray<T*>& arrObjects, const char* szWhat)
{
    arrObjects.RemoveAll();
    int32_t nCount = 0;
    int32_t nGrowBy = 0;
    if (!archive.ReadI32(nCount) || !archive.ReadI32(nGrowBy) || !CheckStoredCount(archive, nCount, 4, 4, szWhat))
        return false;
    for (int i = 0; i < nCount && archive.IsOk(); ++i) {
        CSObject* pObject = nullptr;
        archive.ReadObjectRef(pObject, T::CLASS_ID);
        // The cast gives null for a null reference too, and such entries close up: a stored A,
        // null, C loads as A, C, with C now at index 1.
        if (auto* pScript = dynamic_cast<T*>(pObject))
            arrObjects.Add(pScript);
    }
    return archive.IsOk();
}

} // namespace

// The campaign goes before the global objects; LoadScriptObjects reads them in this order, so both
// must change together.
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
    CSObject* pObject = nullptr;
    archive.ReadObjectRef(pObject, CCampaignScriptObject::CLASS_ID);
    m_pCampaign = dynamic_cast<CCampaignScriptObject*>(pObject);
    return archive.IsOk() && LoadScriptObjectArray(archive, m_arrGlobals, "global script objects");
}

// Written as an array of no or one object, so a level without a script still stores a valid block.
void CGameScriptSession::StoreLevelScripts(int nSlot, CSArchive& archive) const
{
    CSArray<CWorldScriptObject*> arrScripts;
    if (CWorldScriptObject* pObject = GetLevelScriptObject(nSlot))
        arrScripts.Add(pObject);
    StoreScriptObjectArray(archive, arrScripts);
}

bool CGameScriptSession::LoadLevelScripts(int nSlot, CSArchive& archive)
{
    CSArray<CWorldScriptObject*> arrScripts;
    if (!LoadScriptObjectArray(archive, arrScripts, "world script objects"))
        return false;
    // A slot holds one object, so a longer array is refused and not cut short. The slot is checked
    // before it is used as an index.
    if (arrScripts.GetSize() > 1 || nSlot < 0 || nSlot >= MAX_LEVEL_SLOTS) {
        REPORT_ERROR("Saved level %d holds %d world script objects; one is kept per level", nSlot,
                     arrScripts.GetSize());
        return false;
    }
    // An empty array is a valid save; the slot then keeps what it holds.
    if (arrScripts.IsEmpty())
        return true;
    if (nSlot >= m_arrLevelScripts.GetSize())
        m_arrLevelScripts.SetSize(nSlot + 1);
    // The object the slot held is released before the loaded one takes its place.
    if (m_arrLevelScripts[nSlot])
        m_arrLevelScripts[nSlot]->Release();
    m_arrLevelScripts[nSlot] = arrScripts[0];
    return true;
}
