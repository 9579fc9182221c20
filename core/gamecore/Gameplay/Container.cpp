/*
 * Runs a container's lid as a small state machine on bits of m_nFlags and asks a script who may
 * use it. A request that passes the check reaches Open, which starts an animation; UpdateTurn
 * steps it and sets the open bit when it ends. Closing drops the open bit at the start and its own
 * bit at the end. The player mask gathers players whose requests went through and loses a bit when
 * that player leaves or the slot is cleared.
 */
#include "gamecore/Gameplay/Container.h"

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ScriptSession.h"

namespace {

constexpr int CONTAINER_STATE_FRAMES = 3;

} // namespace

REGISTER_STOREABLE_CLASS(CContainer, CLASS_ID_CONTAINER);

unsigned CContainer::GetClassId() const
{
    return CLASS_ID_CONTAINER;
}

void CContainer::Store(CSArchive& archive)
{
    CPassive::Store(archive);
    StoreItems(archive, m_arrItems);
    archive.WriteI32(m_nNextEntryId);
    archive.WriteI32(m_nGuardScript);
    archive.WriteU32(m_nPlayerMask);
}

void CContainer::Load(CSArchive& archive)
{
    CPassive::Load(archive);
    // A failed base part or item list ends the load here, so the three words after it keep the
    // values they had.
    if (!archive.IsOk() || !LoadItems(archive, m_arrItems))
        return;
    archive.ReadI32(m_nNextEntryId);
    archive.ReadI32(m_nGuardScript);
    archive.ReadU32(m_nPlayerMask);
}

void CContainer::BindParams(uint32_t nParamsId)
{
    CPassive::BindParams(nParamsId);
    m_nFlags &= ~CONTAINER_OPEN;
    if (GetStateFrameCount() >= CONTAINER_STATE_FRAMES)
        SetStaticFrame(GetStateFrame(0));
}

int CContainer::UpdateTurn()
{
    CStoreable::UpdateTurn();
    if ((m_nFlags & PASSIVE_STATE_NEEDS_UPDATE) && UpdatePassiveState() == 0)
        return 0;
    // StepAnimFrame gives 0 at the end of the animation; only then does 0x100000 (opening) give
    // way to 0x80000 (open).
    if (m_nFlags & CONTAINER_OPENING) {
        if (StepAnimFrame() == 0)
            m_nFlags = (m_nFlags & ~CONTAINER_OPENING) | CONTAINER_OPEN;
    } else if ((m_nFlags & CONTAINER_CLOSING) && StepAnimFrame() == 0) {
        m_nFlags &= ~CONTAINER_CLOSING;
    }
    return 1;
}

int CContainer::OnCellDeactivated()
{
    // The lid jumps to its last frame and takes the bits UpdateTurn would have set, so it need not
    // wait for further steps.
    if (m_nFlags & CONTAINER_OPENING) {
        SetAnimFrame(GetAnimFrames());
        m_nFlags = (m_nFlags & ~CONTAINER_OPENING) | CONTAINER_OPEN;
    } else if (m_nFlags & CONTAINER_CLOSING) {
        SetAnimFrame(GetAnimFrames());
        m_nFlags &= ~CONTAINER_CLOSING;
    }
    return CPassive::OnCellDeactivated();
}

void CContainer::OnPlayerLeft(int nPlayer)
{
    CPassive::OnPlayerLeft(nPlayer);
    // The mask has 32 bits; & 31 keeps the shift in range. Player 3 clears 0x8.
    m_nPlayerMask &= ~(1u << (nPlayer & 31));
}

void CContainer::OnPlayerSlotCleared(int nPlayer)
{
    CPassive::OnPlayerSlotCleared(nPlayer);
    m_nPlayerMask &= ~(1u << (nPlayer & 31));
}

int CContainer::Open()
{
    if (m_nFlags & CONTAINER_OPEN)
        return 1;
    if (m_nFlags & CONTAINER_OPENING)
        return 0;
    m_nFlags &= ~CONTAINER_CLOSING;
    if (GetStateFrameCount() < CONTAINER_STATE_FRAMES) {
        m_nFlags |= CONTAINER_OPEN;
        return 1;
    }
    SetAnimState(GetStateFrame(0), GetStateFrame(2), 0);
    m_nFlags |= CONTAINER_OPENING;
    PlaySoundSlot(0, false);
    return 0;
}

void CContainer::Close()
{
    // A lid still opening has no open bit yet, so a close during that time does nothing and the
    // opening runs on.
    if (!(m_nFlags & CONTAINER_OPEN))
        return;
    m_nFlags &= ~CONTAINER_OPEN;
    if (GetStateFrameCount() < CONTAINER_STATE_FRAMES)
        return;
    SetAnimState(GetStateFrame(2), GetStateFrame(1), 0);
    m_nFlags |= CONTAINER_CLOSING;
    PlaySoundSlot(1, false);
}

int CContainer::RequestOpen(CStoreable* pUser, bool bCheck, bool bForce, bool& bOpening)
{
    bOpening = false;
    if (!pUser)
        return 0;
    const int nPlayer = GetPlayerIndexOfHero(pUser);
    if (bCheck || bForce) {
        const bool bFirstTime = !(m_nFlags & CONTAINER_OPENED_ONCE);
        // Both answers are taken before the bits below change, so the script sees the state from
        // before this request.
        const bool bNotYetAllowed = !IsPlayerAllowed(pUser);
        if (!AskForAccess({m_nGuardScript, SCRIPT_EVENT_CONTAINER_ACCESS, RULES_CONTAINER_ACCESS}, pUser, bFirstTime,
                          bNotYetAllowed) &&
            !bForce)
            return 0;
    }
    m_nFlags |= CONTAINER_OPENED_ONCE;
    // A user who is no player's hero has a negative index and leaves no bit.
    if (nPlayer >= 0)
        m_nPlayerMask |= 1u << (nPlayer & 31);
    if (bForce || Open() == 1)
        return 1;
    bOpening = true;
    return 0;
}

void CContainer::OnClosedByUser(CStoreable* pUser)
{
    Close();
    if (!pUser)
        return;
    if (CScriptObject* pGuard = GetScriptSession().FindScriptObject(m_nGuardScript))
        pGuard->RaiseEvent(SCRIPT_EVENT_CONTAINER_CLOSED, {RulesWord(pUser), RulesWord(this), 0, 0});
    else if (GetRulesInstance())
        CallRules(RULES_CONTAINER_CLOSED, {0, 0, RulesWord(pUser), RulesWord(this), 0});
}

bool CContainer::IsPlayerAllowed(const CStoreable* pUser) const
{
    const int nPlayer = GetPlayerIndexOfHero(pUser);
    return nPlayer >= 0 && (m_nPlayerMask & (1u << (nPlayer & 31)));
}

int CContainer::OnTouched(CUnitBase* pUnit)
{
    // One granted request ends opening by touch for good, even after the lid closes. A refused one
    // sets no bit, so the next touch asks again.
    if (m_nFlags & (CONTAINER_OPENED_ONCE | CONTAINER_OPEN | CONTAINER_OPENING))
        return 1;
    bool bOpening = false;
    if (RequestOpen(pUnit, true, false, bOpening) || bOpening)
        ++GetPassiveActivity().nContainersOpened;
    return 1;
}
