// The order machine of every unit: accepting and executing orders, the order list's modes, the action
// queue and the base actions.
#include <algorithm>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Units/UnitIdleSound.h"
#include "gamecore/ScriptRuntime/UnitOrderDispatch.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

namespace {

int64_t s_nExecutedOrders = 0;

// Orders of this range are still accepted by an object that is not alive, both when issued and
// when executed.
bool IsTradeOrder(int32_t nType)
{
    return nType >= COMMAND_TRADE_FIRST && nType <= COMMAND_TRADE_LAST;
}

// ListOrder lets a new order replace the last listed one only if that one passes this test; null
// does not.
bool IsPlaceOrder(const CCommand* pCommand)
{
    return pCommand && (pCommand->GetType() == COMMAND_MOVE_TO || pCommand->GetType() == COMMAND_PLACE_ORDER_B);
}

uint32_t ObjectWord(const CStoreable* pObject)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
}

// An order's type number is also the number of the script command that handles it.
bool ScriptHasCommand(const SScriptInstance* pScript, int nCommand)
{
    return pScript && GetScriptCallback(nCommand, pScript->m_pUnit) != 0;
}

} // namespace

int64_t GetExecutedOrderCount()
{
    return s_nExecutedOrders;
}

// Kind 0 marks the call as empty. The words keep their values, and SetPendingAction relies on that
// for word 7.
void CScriptCall::Clear()
{
    m_nKind = 0;
    m_pTarget.Release();
}

// A rider is moved by the controller of the last mount in its chain, a unit on foot by its own.
// The result can be null, so callers test it.
CUnitMove* CUnitBase::GetChainMoveCtrl() const
{
    const CUnitBase* pLast = this;
    // A riding chain is short; the bound keeps a damaged (cyclic) chain from looping.
    for (int i = 0; i < 8 && pLast->GetMount(); ++i)
        pLast = pLast->GetMount();
    return pLast != this ? pLast->GetMoveCtrl() : GetMoveCtrl();
}

// Applied both when an order is issued and when it is executed, because a listed order may wait
// while the unit mounts or gets a rider. A unit with a rider takes no orders at all.
bool CUnitBase::PassesOrderFilters(int32_t nType) const
{
    if (GetRider())
        return false;
    if (HasFlag(UNIT_FLAG_RIDER_SET) && (nType == COMMAND_MOVE_TO || nType == COMMAND_MOVE_TO_B))
        return false;
    if (HasFlag(UNIT_FLAG_RESTRICTED) && !PassesRestrictedTest(nType))
        return false;
    return !(m_pMoveCtrl && m_pMoveCtrl->IsRiding() && !PassesRidingTest(nType));
}

void CUnitBase::QueueReplay(CCommand* pCommand)
{
    // A hero's record belongs to the hero's own controller even while it rides (its damage bits must not
    // be lost on the mount's); a mount record to the controller of the mount at the chain's end.
    if (pCommand->GetType() == COMMAND_HERO_REPLAY) {
        if (CUnitMove* pOwn = GetMoveCtrl())
            pOwn->QueueHeroReplay(pCommand);
    } else if (CUnitMove* pChain = GetChainMoveCtrl()) {
        pChain->QueueMountReplay(pCommand);
    }
}

// Returns 1 for an order taken and 0 for one refused. List operations and immediate orders are
// handled before the list modes are looked at, so neither ever becomes a list entry.
int CUnitBase::IssueCommand(CCommand* pCommand, int /*nA*/, int /*nB*/, int bReplaceLast)
{
    // A peer may send any type: the table is only ever indexed with a checked one.
    if (!pCommand || !IsValidCommandType(pCommand->GetType()))
        return 0;
    const int32_t nType = pCommand->GetType();
    // A dead unit still takes hero replay records, which skip the filters, and trade orders, which
    // go on through them.
    if (!HasFlag(OBJECT_FLAG_ALIVE)) {
        if (nType == COMMAND_HERO_REPLAY) {
            QueueReplay(pCommand);
            return 1;
        }
        if (!IsTradeOrder(nType))
            return 0;
    }
    if (!PassesOrderFilters(nType))
        return 0;
    if (nType >= COMMAND_LIST_RECORD && nType <= COMMAND_LIST_CONSUME) {
        ApplyListOperation(nType);
        return 1;
    }
    if (GetCommandTypeRecord(nType).m_bImmediate)
        return ExecuteCommand(pCommand, 1, 0);
    // Outside the recording and queueing modes a new order replaces the whole list and runs at
    // once.
    if (!(m_nFlags & (UNIT_FLAG_LIST_RECORDING | UNIT_FLAG_LIST_QUEUEING))) {
        ClearOrderList();
        m_nFlags &= ~UNIT_FLAG_LIST_RUNNING;
        return ExecuteCommand(pCommand, 0, 0);
    }
    return ListOrder(pCommand, bReplaceLast);
}

// The index is reset together with the entries, so that it does not point into a list that is
// gone. The current order is not touched.
void CUnitBase::ClearOrderList()
{
    m_nOrderIndex = ORDER_INDEX_NONE;
    m_arrOrders.clear();
}

// Only marks the entry; StartListedOrder runs it during the unit's turn. The next order therefore
// does not start inside the call that finished the previous one. The index must be within the
// list.
void CUnitBase::MakeDue(int nIndex)
{
    m_pListedOrder = m_arrOrders[static_cast<size_t>(nIndex)];
}

// While recording, orders are only stored. While queueing, the first one also starts the list, and
// later ones extend it.
int CUnitBase::ListOrder(CCommand* pCommand, int bReplaceLast)
{
    CRef<CCommand> order;
    order.Share(pCommand);
    const bool bReplace = bReplaceLast && !m_arrOrders.empty() && IsPlaceOrder(m_arrOrders.back().Get());
    if (m_nFlags & UNIT_FLAG_LIST_RECORDING) {
        if (bReplace)
            m_arrOrders.back() = order;
        else
            m_arrOrders.push_back(order);
        return 1;
    }
    if (m_arrOrders.empty()) {
        m_nFlags |= UNIT_FLAG_LIST_RUNNING;
        m_arrOrders.push_back(order);
        if (m_pCurrentOrder) {
            // The list waits behind the order being carried out: FinishCurrentOrder turns this
            // mark into index 0 and makes the first entry due.
            m_nOrderIndex = ORDER_INDEX_AFTER_CURRENT;
        } else {
            m_nOrderIndex = 0;
            MakeDue(0);
        }
        return 1;
    }
    if (bReplace)
        m_arrOrders.back() = order;
    else
        m_arrOrders.push_back(order);
    const int nLast = static_cast<int>(m_arrOrders.size()) - 1;
    // The list has run to its end but kept its entries, so it resumes at the newest one. After
    // three finished orders, a fourth is appended at index 3 and becomes due at once.
    if (m_nOrderIndex == ORDER_INDEX_NONE) {
        m_nFlags |= UNIT_FLAG_LIST_RUNNING;
        m_nOrderIndex = static_cast<int16_t>(nLast);
        MakeDue(nLast);
    } else if (bReplace && m_nOrderIndex == nLast) {
        // The replaced entry was the one the list stands on, so its successor must be made due
        // here. When the old order finishes, it no longer matches the entry and does not advance
        // the index.
        MakeDue(nLast);
    }
    return 1;
}

void CUnitBase::ApplyListOperation(int32_t nType)
{
    constexpr uint32_t LIST_MODES = UNIT_FLAG_LIST_RECORDING | UNIT_FLAG_LIST_QUEUEING;
    switch (nType) {
    case COMMAND_LIST_RECORD:
        // A repeated record command must not throw away what has been recorded so far.
        if (m_nFlags & UNIT_FLAG_LIST_RECORDING)
            return;
        ClearOrderList();
        m_nFlags &= ~(UNIT_FLAG_LIST_QUEUEING | UNIT_FLAG_LIST_RUNNING | UNIT_FLAG_LIST_CONSUMING);
        m_nFlags |= UNIT_FLAG_LIST_RECORDING;
        return;
    case COMMAND_LIST_STOP:
    case COMMAND_LIST_STOP_B:
        // Only the modes end; the entries and the index stay.
        m_nFlags &= ~LIST_MODES;
        return;
    case COMMAND_LIST_RUN:
        // An empty list cannot run, and MakeDue needs an entry to point at.
        if (m_arrOrders.empty()) {
            m_nFlags &= ~UNIT_FLAG_LIST_RUNNING;
            return;
        }
        m_nFlags &= ~LIST_MODES;
        m_nFlags |= UNIT_FLAG_LIST_RUNNING;
        // Running starts from the first entry, wherever the index stood before.
        m_nOrderIndex = 0;
        MakeDue(0);
        return;
    case COMMAND_LIST_QUEUE:
        if (m_nFlags & UNIT_FLAG_LIST_QUEUEING)
            return;
        // No entry is in progress. A current order makes the queue wait behind it; without one,
        // leftovers of an earlier list are dropped. The running flag returns when ListOrder puts
        // the first order into an empty list.
        if (m_nOrderIndex == ORDER_INDEX_NONE) {
            if (m_pCurrentOrder)
                m_nOrderIndex = ORDER_INDEX_AFTER_CURRENT;
            else
                m_arrOrders.clear();
            m_nFlags &= ~(UNIT_FLAG_LIST_RECORDING | UNIT_FLAG_LIST_RUNNING | UNIT_FLAG_LIST_CONSUMING);
        } else {
            // A list in progress goes on with its running and consuming flags, and new orders join
            // its end.
            m_nFlags &= ~UNIT_FLAG_LIST_RECORDING;
        }
        m_nFlags |= UNIT_FLAG_LIST_QUEUEING;
        return;
    default: // COMMAND_LIST_CONSUME
        // Consuming makes finished orders leave the list, but it starts nothing itself. A run
        // command leaves this flag set.
        m_nFlags &= ~LIST_MODES;
        m_nFlags |= UNIT_FLAG_LIST_CONSUMING;
        return;
    }
}

// Repeats the checks of IssueCommand because a listed order arrives here later, when the unit may
// have died or mounted. Returns 1 for an order that was run, whatever the script answered.
int CUnitBase::ExecuteCommand(CCommand* pCommand, int bImmediate, int /*nUnused*/)
{
    if (!pCommand || !IsValidCommandType(pCommand->GetType()))
        return 0;
    const int32_t nType = pCommand->GetType();
    if (!HasFlag(OBJECT_FLAG_ALIVE) && !IsTradeOrder(nType))
        return 0;
    if (!PassesOrderFilters(nType) || nType < COMMAND_FIRST_ORDER || nType > COMMAND_LAST_ORDER)
        return 0;
    if (nType == COMMAND_HERO_REPLAY || nType == COMMAND_MOUNT_REPLAY) {
        QueueReplay(pCommand);
        return 1;
    }
    ++s_nExecutedOrders;
    // Held for the call: the script may replace or finish the order it runs.
    CRef<CCommand> hold;
    hold.Share(pCommand);
    // An immediate order runs beside the current one and must not take its place.
    if (!bImmediate)
        m_pCurrentOrder = hold;
    const int nKind = GetCommandTypeRecord(nType).m_nParamKind;
    SScriptOrderFields fields;
    std::copy(std::begin(pCommand->GetParams()), std::end(pCommand->GetParams()), fields.m_anParams);
    fields.m_nTarget = ObjectWord(pCommand->GetTarget());
    fields.m_szText = pCommand->GetText().GetText();
    // Zero means the order is already done. It is also the starting value, so an order that
    // nothing handles is finished below and does not hold up the list.
    int nResult = 0;
    const bool bShot = nType == COMMAND_SHOT_A || nType == COMMAND_SHOT_B;
    // A shot order goes to the unit's own code only if the script has no command for it. The scope
    // publishes the order and its immediate flag, which FinishCurrentOrder reads.
    if (bShot && !ScriptHasCommand(m_pScript, nType) && IsClassIdOf(GetClassId(), CLASS_ID_UNIT)) {
        CScopedExecutingOrder publish(pCommand, bImmediate);
        nResult = ExecuteShotOrder(pCommand);
    } else if (m_pScript && DispatchOrderToScript(m_pScript, nType, nKind, fields, pCommand, bImmediate != 0, nResult) &&
               nKind == 1) {
        InvalidateStats();
    }
    if (nResult == 0 && !bImmediate)
        FinishCurrentOrder(0);
    return 1;
}

void CUnitBase::InvalidateStats()
{
}

// The zero tells ExecuteCommand that the shot is over at once.
int CUnitBase::ExecuteShotOrder(CCommand*)
{
    return 0;
}

// Ends the current order and moves the list on. bKeep leaves the entry in a consuming list.
void CUnitBase::FinishCurrentOrder(int bKeep)
{
    // While an immediate order is executing, the current order is not the one that ended.
    if (GetExecutingOrder().m_bImmediate)
        return;
    // Moving the reference out clears the current order and still keeps the object for the
    // comparison with the list entry.
    CRef<CCommand> finished = std::move(m_pCurrentOrder);
    const int nCount = static_cast<int>(m_arrOrders.size());
    if (!(m_nFlags & UNIT_FLAG_LIST_RUNNING) || m_nOrderIndex == ORDER_INDEX_NONE || m_nOrderIndex >= nCount)
        return;
    if (m_nOrderIndex == ORDER_INDEX_AFTER_CURRENT) {
        if (nCount > 0) {
            m_nOrderIndex = 0;
            MakeDue(0);
        }
        return;
    }
    // Only the end of the entry the list stands on moves the list; any other order leaves the
    // index alone.
    if (m_arrOrders[static_cast<size_t>(m_nOrderIndex)].Get() != finished.Get())
        return;
    // Erasing brings the next entry to the same index, so only the other branch steps. From index
    // 0 of three entries, consuming leaves two with the index still 0; otherwise three remain and
    // the index is 1.
    if (!bKeep && (m_nFlags & UNIT_FLAG_LIST_CONSUMING))
        m_arrOrders.erase(m_arrOrders.begin() + m_nOrderIndex);
    else
        ++m_nOrderIndex;
    const int nLeft = static_cast<int>(m_arrOrders.size());
    if (m_nOrderIndex < nLeft) {
        // Entries kept in a consuming list come round again. With A kept and B erased, the index
        // is 1 and one entry is left, so it goes back to 0 and A is due once more.
        MakeDue(m_nOrderIndex);
    } else if ((m_nFlags & UNIT_FLAG_LIST_CONSUMING) && nLeft > 0) {
        m_nOrderIndex = 0;
        MakeDue(0);
    } else {
        // The list is through. Entries that were not consumed stay for another run, and the empty
        // index lets ListOrder resume with the next order added.
        m_nFlags &= ~(UNIT_FLAG_LIST_RUNNING | ((m_nFlags & UNIT_FLAG_LIST_CONSUMING) ? UNIT_FLAG_LIST_CONSUMING : 0));
        m_nOrderIndex = ORDER_INDEX_NONE;
    }
}

void CUnitBase::StartListedOrder()
{
    if (!m_pListedOrder)
        return;
    // The reference is emptied before the order runs: the order may finish at once and make the
    // next one due, and clearing it afterwards would lose that one. So each call starts one entry
    // at most.
    CRef<CCommand> due = std::move(m_pListedOrder);
    ExecuteCommand(due.Get(), 0, 0);
}

// ---- actions ----

bool CUnitBase::HasActions() const
{
    // Actions wait in two places: the queue and the single slot m_action, which is empty when its
    // kind is 0.
    return !m_arrActions.empty() || m_action.m_nKind != 0;
}

bool CUnitBase::IsNextAction(int8_t nKind) const
{
    // The slot matches even while queued actions stand before it.
    return (!m_arrActions.empty() && m_arrActions.front().m_nKind == nKind) || m_action.m_nKind == nKind;
}

// The queue goes first; the slot is taken only when the queue is empty.
bool CUnitBase::PopAction(CScriptCall& action)
{
    if (!m_arrActions.empty()) {
        action = m_arrActions.front();
        m_arrActions.erase(m_arrActions.begin());
        return true;
    }
    if (m_action.m_nKind == 0)
        return false;
    action = m_action;
    m_action.Clear();
    return true;
}

// An action with the same kind, word 7 and target as the last queued one changes nothing.
// Otherwise older actions of its kind are removed first, so the queue holds one per kind:
// appending a move to "move, turn" gives "turn, move".
void CUnitBase::AppendAction(const CScriptCall& action)
{
    if (!m_arrActions.empty()) {
        const CScriptCall& last = m_arrActions.back();
        if (last.m_nKind == action.m_nKind && last.GetWord(7) == action.GetWord(7) &&
            last.m_pTarget.Get() == action.m_pTarget.Get())
            return;
    }
    std::erase_if(m_arrActions, [&action](const CScriptCall& queued) { return queued.m_nKind == action.m_nKind; });
    m_arrActions.push_back(action);
}

// Points into the queue or at the slot itself, so it must not be kept across a change of either.
CScriptCall* CUnitBase::GetWaitingAction()
{
    return !m_arrActions.empty() ? &m_arrActions.front() : (m_action.m_nKind ? &m_action : nullptr);
}

// First the running action reacts to what waits and may give way; then waiting actions start while
// the unit is idle. The result is the number started if more are still waiting, otherwise 0.
int CUnitBase::ExecuteQueuedCommands(int nFlag)
{
    // Taken before ContinueAction can set the unit idle, so that StartAction still learns which
    // state it came from.
    const int8_t nPrevious = m_nActionState;
    if (nPrevious != ACTION_STATE_IDLE)
        ContinueAction(GetWaitingAction(), nFlag);
    if (!HasActions())
        return 0;
    int nStarted = 0;
    // An action that leaves the unit idle lets the next one follow in the same call; the limit
    // keeps this loop finite.
    while (nStarted < MAX_ACTIONS_STARTED && m_nActionState == ACTION_STATE_IDLE) {
        CScriptCall action;
        if (!PopAction(action))
            return 0;
        StartAction(action, nPrevious);
        ++nStarted;
    }
    return HasActions() ? nStarted : 0;
}

void CUnitBase::QueueActionAndRun(int8_t nKind, int32_t nValue)
{
    CScriptCall action;
    action.m_nKind = nKind;
    action.SetWord(7, nValue);
    AppendAction(action);
    ExecuteQueuedCommands(1);
}

void CUnitBase::QueueActionAt(int32_t nW1, int32_t nW2, int32_t nW3)
{
    CScriptCall action;
    action.m_nKind = ACTION_PLACE;
    action.SetWord(1, nW1);
    action.SetWord(2, nW2);
    action.SetWord(3, nW3);
    action.SetWord(7, -1);
    AppendAction(action);
    ExecuteQueuedCommands(1);
}

// Word 7 is carried over from whatever the slot held last, even if that action has already been
// taken.
void CUnitBase::SetPendingAction(int8_t nKind, int32_t nW1, int32_t nW2, int32_t nW3)
{
    SetPendingActionEx(nKind, nW1, nW2, nW3, m_action.GetWord(7));
}

void CUnitBase::SetPendingActionEx(int8_t nKind, int32_t nW1, int32_t nW2, int32_t nW3, int32_t nW7)
{
    m_action.m_pTarget.Release();
    m_action.m_nKind = nKind;
    m_action.SetWord(1, nW1);
    m_action.SetWord(2, nW2);
    m_action.SetWord(3, nW3);
    m_action.SetWord(7, nW7);
    ExecuteQueuedCommands(1);
}

void CUnitBase::SetPendingKind(int8_t nKind)
{
    m_action.m_pTarget.Release();
    m_action.m_nKind = nKind;
    ExecuteQueuedCommands(1);
}

void CUnitBase::SetPendingTargetAction(CStoreable* pTarget, int32_t nW1, int32_t nW2)
{
    m_action.m_nKind = ACTION_TARGET;
    // The slot holds a reference, so the target lasts until the action is taken.
    m_action.m_pTarget.Share(pTarget);
    m_action.SetWord(1, nW1);
    m_action.SetWord(2, nW2);
    m_action.SetWord(3, 0);
    ExecuteQueuedCommands(1);
}

void CUnitBase::SetPendingTargetActionEx(CStoreable* pTarget, int32_t nW1, int32_t nW2, int32_t nW4, int32_t nW5,
                                         int32_t nW6)
{
    m_action.m_nKind = ACTION_TARGET_EX;
    m_action.m_pTarget.Share(pTarget);
    m_action.SetWord(1, nW1);
    m_action.SetWord(2, nW2);
    m_action.SetWord(3, 0);
    m_action.SetWord(4, nW4);
    m_action.SetWord(5, nW5);
    m_action.SetWord(6, nW6);
    ExecuteQueuedCommands(1);
}

// Going idle ends the script's wait. Waiting actions may start within this call, so the state on
// return can differ from nState.
void CUnitBase::SetActionState(int8_t nState)
{
    m_nActionState = nState;
    if (nState == ACTION_STATE_IDLE && m_pScript)
        m_pScript->m_nWait = 0;
    if (HasActions())
        ExecuteQueuedCommands(0);
}

// An action refused here is lost, since it has already left the queue; the state stays as it was.
void CUnitBase::StartAction(const CScriptCall& action, int nPreviousState)
{
    if (GetRider())
        return;
    if (action.m_nKind == ACTION_STOP) {
        m_nActionState = ACTION_STATE_IDLE;
        return;
    }
    if (action.m_nKind < ACTION_MOVE_TO || action.m_nKind > ACTION_FLY_TO)
        return;
    if (!GetChainMoveCtrl())
        return;
    m_nActionState = StartMovementAction(*this, action, nPreviousState);
    // The mount moves with its rider: its own turn then leaves the chain's animations alone.
    if (CUnitBase* pMount = GetMount())
        pMount->m_nActionState = m_nActionState;
}

// Unlike SetActionState this also sets the mount idle. The script's wait is cleared before the
// next action can start.
void CUnitBase::EndActionStep()
{
    StopChainAction();
    if (m_pScript)
        m_pScript->m_nWait = 0;
    if (HasActions())
        ExecuteQueuedCommands(0);
}

// Returns 1 when an action was stepped, 0 at rest or when a rider is in charge.
int CUnitBase::UpdateAction()
{
    // A ridden unit that is moving is stepped through its rider and must not be stepped a second
    // time.
    if (GetRider() && m_nActionState != ACTION_STATE_IDLE)
        return 0;
    // Only a unit at rest or on its way counts down to its idle sound: the count draws the shared
    // generator, so every peer must take it on the same turns.
    if (m_nActionState == ACTION_STATE_IDLE) {
        UpdateIdleAnimation();
        UpdateIdleSound(*this, m_nIdleSoundTimer);
        return 0;
    }
    if (m_nActionState == ACTION_STATE_MOVE)
        UpdateIdleSound(*this, m_nIdleSoundTimer);
    if (m_nActionState == ACTION_STATE_JUMP) {
        UpdateMovement();
        return 1;
    }
    if (m_nActionState == ACTION_STATE_STOP_ANIMATION) {
        StopAnimationStep();
        return 1;
    }
    // A false result means that the action is over.
    if (!StepMovementAction(*this, m_nActionState))
        EndActionStep();
    return 1;
}

void CUnitBase::StopChainAction()
{
    SetChainState(ACTION_STATE_IDLE, ACTION_STATE_IDLE);
}

// Writes the states directly and does not run the queue, so ContinueAction can use it while
// ExecuteQueuedCommands is at work. Only the unit's own mount is set, not mounts further down.
void CUnitBase::SetChainState(int8_t nOwn, int8_t nMount)
{
    m_nActionState = nOwn;
    if (CUnitBase* pMount = GetMount())
        pMount->m_nActionState = nMount;
}

// Frees the mount only from a turn; its other states are left to run.
void CUnitBase::ReleaseMountTurn()
{
    CUnitBase* pMount = GetMount();
    if (pMount && pMount->m_nActionState == ACTION_STATE_TURN)
        pMount->m_nActionState = ACTION_STATE_IDLE;
}

// Decides how the running action reacts to the next one, or to null when nothing waits. Setting
// the unit idle lets the next action start in the same queue run; otherwise it waits for the
// running one to end.
int CUnitBase::ContinueAction(const CScriptCall* pNext, int /*nFlag*/)
{
    const int8_t nNext = pNext ? pNext->m_nKind : 0;
    const bool bMoveLike = nNext == ACTION_MOVE_TO || nNext == ACTION_JUMP || nNext == ACTION_STEER;
    CUnitMove* pCtrl = GetChainMoveCtrl();
    const CUnitBase* pMount = GetMount();
    switch (m_nActionState) {
    case ACTION_STATE_MOVE:
    case ACTION_STATE_TURN:
    case ACTION_STATE_JUMP: {
        const int8_t nSameKind = m_nActionState == ACTION_STATE_TURN ? ACTION_TURN_TO : ACTION_JUMP;
        // A move, jump or steer takes over at once, and a turn also gives way to a new turn.
        // Anything else, such as a turn ordered during a walk, first asks the controller to stop.
        if (bMoveLike || (m_nActionState != ACTION_STATE_MOVE && nNext == nSameKind)) {
            StopChainAction();
            break;
        }
        if (pCtrl)
            pCtrl->Stop();
        // Nothing follows: the mount stands instead of keeping its pace.
        if (!pNext)
            ResetMountPace();
        break;
    }
    case ACTION_STATE_STOP_ANIMATION:
        if (!pNext)
            ResetMountPace();
        else if (pMount && (nNext == ACTION_TURN_TO || (nNext == ACTION_STEER && pMount->GetAnimIndex() == 0)))
            StopChainAction();
        // A walker leaves its stop for the next walk at once; a mount kind plays its stop to the end.
        else if (!pMount && (nNext == ACTION_MOVE_TO || nNext == ACTION_STEER) && !IsMountKind())
            m_nActionState = ACTION_STATE_IDLE;
        break;
    case ACTION_STATE_SIDE_STEP:
        // Only a walk cuts a side step short; other actions wait for its end.
        if (nNext == ACTION_MOVE_TO)
            m_nActionState = ACTION_STATE_IDLE;
        break;
    case ACTION_STATE_LANDING:
    case ACTION_STATE_FLIGHT:
        if (pCtrl)
            pCtrl->Stop();
        break;
    default: break;
    }
    return 0;
}
