#include "gamecore/App/Game/Player.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/UnitOrders.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/ChatDialogs.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/ScriptSession.h"

REGISTER_STOREABLE_CLASS(CPlayer, CLASS_ID_PLAYER);

namespace {

bool IsUnit(const CStoreable* pObject)
{
    return pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE);
}

// The scripts of the hero's level hear of its player's command; nothing without a hero in a level.
void TellHeroLevel(CStoreable* pHero, void (CWorld::*pfnRaise)(CStoreable*))
{
    if (CWorld* pLevel = pHero ? pHero->GetLevel() : nullptr)
        (pLevel->*pfnRaise)(pHero);
}

} // namespace

CPlayer::CPlayer() = default;

CPlayer::~CPlayer()
{
    delete m_pInterface;
}

unsigned CPlayer::GetClassId() const
{
    return CLASS_ID_PLAYER;
}

void CPlayer::SetUp(int32_t nSlot)
{
    m_nSlot = nSlot;
    delete m_pInterface;
    m_pInterface = new CPlayerInterface();
    m_pInterface->SetSlot(nSlot);
}

void CPlayer::SetGuild(const CSStringW& strName, int32_t nIndex)
{
    m_strGuildName = strName;
    m_nGuildIndex = nIndex;
}

void CPlayer::SetHero(CStoreable* pHero)
{
    m_pHero.Share(pHero);
}

void CPlayer::QueueCommand(CCommand* pCommand)
{
    int nEntry = 0;
    while (nEntry < m_arrQueue.GetSize() && m_arrQueue[nEntry].m_nUsed != 0)
        ++nEntry;
    if (nEntry == m_arrQueue.GetSize())
        m_arrQueue.SetSize(nEntry + 1);
    CNewCommandData& entry = m_arrQueue[nEntry];
    entry.m_nUsed = 1;
    entry.m_pCommand.Share(pCommand);
}

void CPlayer::ExecuteQueuedCommands()
{
    // The count is read anew at every step: a command queued during the walk takes the first free entry,
    // and runs in this same walk when that entry lies behind the current one.
    for (int i = 0; i < m_arrQueue.GetSize(); ++i) {
        if (m_arrQueue[i].m_nUsed == 0)
            continue;
        // Held across the call: the queue may grow (and move) while the command runs.
        CRef<CCommand> pCommand = m_arrQueue[i].m_pCommand;
        if (m_arrQueue[i].m_nUsed == 1 && pCommand.Get())
            ExecuteCommand(pCommand.Get());
        m_arrQueue[i].m_nUsed = 0;
        m_arrQueue[i].m_pCommand.Release();
    }
}

void CPlayer::ExecuteCommand(CCommand* pCommand)
{
    const int32_t nType = pCommand->GetType();
    if (nType >= COMMAND_FIRST_PLAYER_COMMAND && nType <= COMMAND_LAST_PLAYER_COMMAND)
        ExecutePlayerCommand(pCommand);
    else if (nType >= COMMAND_FIRST_TARGET_ORDER && nType <= COMMAND_LAST_TARGET_ORDER)
        ExecuteTargetOrder(pCommand);
    else if (CStoreable* pHero = GetHero())
        GetUnitOrders().IssueCommand(pHero, pCommand, 1, 0, 0);
}

void CPlayer::ExecuteTargetOrder(CCommand* pCommand)
{
    CRef<CStoreable> pTarget;
    pTarget.Share(pCommand->GetTarget());
    if (!IsUnit(pTarget.Get()))
        return;
    // Orders arrive from every peer: only the sender's own hero or a unit that obeys the sender may be
    // ordered about.
    if (pTarget.Get() != GetHero() && GetUnitOrders().GetOwnerPlayer(pTarget.Get()) != m_nSlot)
        return;
    pCommand->SetTarget(nullptr);
    GetUnitOrders().IssueCommand(pTarget.Get(), pCommand, 1, 0, 0);
}

void CPlayer::EndChatDialog(int32_t nScriptObject, int32_t nUserValue)
{
    // Every peer that played a chat reports its end, and any peer could forge one: only the first report
    // of a chat that was started with this script object and value reaches the script.
    if (!TakeChatEnd(nScriptObject, nUserValue)) {
        REPORT_ERROR("Player %d ended a chat that was not running (script object %d)", m_nSlot, nScriptObject);
        return;
    }
    if (CScriptObject* pObject = GetScriptSession().FindScriptObject(nScriptObject))
        pObject->RaiseEvent(SCRIPT_EVENT_CHAT_ENDED, {uint32_t(nUserValue)});
}

void CPlayer::ExecutePlayerCommand(CCommand* pCommand)
{
    switch (pCommand->GetType()) {
    case COMMAND_END_SCRIPT_PAUSE:
        if (m_pInterface)
            m_pInterface->EndScriptPause();
        break;
    case COMMAND_END_CONVERSATION:
        // Any peer can send this command: only a conversation of the sending player can end, so a
        // forged outcome for a conversation that does not run is dropped.
        if (m_pInterface && m_pInterface->IsInConversation())
            m_pInterface->EndConversation(pCommand->GetValue());
        else
            REPORT_ERROR("Player %d ended a conversation that was not running", m_nSlot);
        break;
    case COMMAND_CHAT_END:
        EndChatDialog(pCommand->GetParam(COMMAND_PARAM_X), pCommand->GetParam(COMMAND_PARAM_Y));
        break;
    case COMMAND_TRADE_OPENED:
        TellHeroLevel(m_pHero.Get(), &CWorld::RaisePlayerCommandEvent31);
        break;
    case COMMAND_TRADE_CLOSED:
        TellHeroLevel(m_pHero.Get(), &CWorld::RaisePlayerCommandEvent32);
        break;
    default:
        break;
    }
}

void CPlayer::CollectLeaveCommands(CSArray<int32_t>& arrSlots)
{
    for (CNewCommandData& entry : m_arrQueue) {
        if (entry.m_nUsed != 1 || !entry.m_pCommand.Get() || entry.m_pCommand->GetType() != COMMAND_PLAYER_LEAVES)
            continue;
        const int32_t nSlot = entry.m_pCommand->GetX();
        if (nSlot == m_nSlot && nSlot >= 0 && nSlot < MAX_PLAYER_SLOTS && arrSlots.IndexOf(nSlot) < 0)
            arrSlots.Add(nSlot);
        entry.m_nUsed = 0;
        entry.m_pCommand.Release();
    }
}

void CPlayer::DropCommandsForLevel(const CWorld* pLevel)
{
    for (int i = 0; i < m_arrQueue.GetSize();) {
        const CCommand* pCommand = m_arrQueue[i].m_pCommand.Get();
        if (pCommand && pCommand->GetTarget() && pCommand->GetTarget()->GetLevel() == pLevel)
            m_arrQueue.RemoveAt(i);
        else
            ++i;
    }
}

void CPlayer::Store(CSArchive& archive)
{
    archive.WriteObjectRef(m_pInterface);
    archive.WriteI32(m_nSlot);
    m_strName.Write(archive);
    m_strGuildName.Write(archive);
    archive.WriteI32(m_nGuildIndex);
    archive.WriteI32(m_bLocal);
    archive.WriteI32(m_nValue);
    StoreElement(archive, m_pHero);
    archive.WriteI32(m_arrQueue.GetSize());
    archive.WriteI32(m_arrQueue.GetGrowBy());
    for (const CNewCommandData& entry : m_arrQueue) {
        archive.WriteI32(entry.m_nUsed);
        StoreElement(archive, entry.m_pCommand);
    }
}

void CPlayer::Load(CSArchive& archive)
{
    CSObject* pInterface = nullptr;
    archive.ReadObjectRef(pInterface, CLASS_ID_PLAYER_INTERFACE);
    delete m_pInterface;
    m_pInterface = dynamic_cast<CPlayerInterface*>(pInterface);
    archive.ReadI32(m_nSlot);
    m_strName.Read(archive);
    m_strGuildName.Read(archive);
    archive.ReadI32(m_nGuildIndex);
    archive.ReadI32(m_bLocal);
    archive.ReadI32(m_nValue);
    LoadElement(archive, m_pHero);
    int32_t nCount = 0;
    int32_t nGrowBy = -1;
    archive.ReadI32(nCount);
    archive.ReadI32(nGrowBy);
    // Each entry takes at least 8 bytes: a damaged count cannot make a huge queue.
    if (!CheckStoredCount(archive, nCount, 8, sizeof(CNewCommandData), "command queue")) {
        m_arrQueue.RemoveAll();
        return;
    }
    m_arrQueue.SetSize(nCount, CheckStoredGrowBy(nGrowBy));
    for (CNewCommandData& entry : m_arrQueue) {
        archive.ReadI32(entry.m_nUsed);
        LoadElement(archive, entry.m_pCommand);
    }
}
