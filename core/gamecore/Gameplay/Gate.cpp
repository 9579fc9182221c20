#include "gamecore/Gameplay/Gate.h"

#include <algorithm>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/GateDoorPhysics.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/GamePlayers.h"

namespace {

constexpr int ANIMATED_STATE_FRAMES = 3;
constexpr int PUSH_STEP = 32;
constexpr int PUSH_LIMIT = 256;

bool IsInsideLevel(const CWorld& level, const CSPoint3D& p)
{
    return p.x >= 0 && p.y >= 0 && (p.x >> 8) < level.GetWidth() && (p.y >> 8) < level.GetHeight();
}

} // namespace

REGISTER_STOREABLE_CLASS(CGate, CLASS_ID_GATE);

unsigned CGate::GetClassId() const
{
    return CLASS_ID_GATE;
}

void CGate::Store(CSArchive& archive)
{
    CPassive::Store(archive);
    archive.WriteI32(m_nGuardScript);
    archive.WriteU32(m_nPlayerMask);
    archive.WriteU16(static_cast<uint16_t>(m_nAutoClose));
    archive.WriteU16(static_cast<uint16_t>(m_nPassFrame));
}

void CGate::Load(CSArchive& archive)
{
    CPassive::Load(archive);
    archive.ReadI32(m_nGuardScript);
    archive.ReadU32(m_nPlayerMask);
    uint16_t nWord = 0;
    archive.ReadU16(nWord);
    m_nAutoClose = static_cast<int16_t>(nWord);
    archive.ReadU16(nWord);
    m_nPassFrame = static_cast<int16_t>(nWord);
}

void CGate::BindParams(uint32_t nParamsId)
{
    CPassive::BindParams(nParamsId);
    m_nFlags &= ~GATE_OPEN;
    if (GetStateFrameCount() >= ANIMATED_STATE_FRAMES)
        SetStaticFrame(GetStateFrame(0));
}

void CGate::OnPlayerLeft(int nPlayer)
{
    CPassive::OnPlayerLeft(nPlayer);
    m_nPlayerMask &= ~(1u << (nPlayer & 31));
}

void CGate::OnPlayerSlotCleared(int nPlayer)
{
    CPassive::OnPlayerSlotCleared(nPlayer);
    m_nPlayerMask &= ~(1u << (nPlayer & 31));
}

bool CGate::IsLocked() const
{
    return ((GetPassiveFlags() & PASSIVE_LOCKED) && !(m_nFlags & GATE_UNLOCKED)) || (m_nFlags & GATE_LOCKED);
}

bool CGate::AcceptsHitKind(uint32_t, int nFlag, int* pOut) const
{
    if (pOut)
        *pOut = 0;
    // Without box kinds in the mesh records every box is the leaf.
    if (m_nFlags & GATE_OPEN)
        return false;
    if (nFlag == 0 || IsLocked())
        return true;
    if (pOut)
        *pOut = 1;
    return false;
}

void CGate::UpdateFootprintAndDoor(bool bSet)
{
    WriteFootprint(bSet, GetPosition(), GetDirection());
    if (bSet)
        SyncGateDoor(*this);
}

void CGate::Rewrite(uint32_t nClear, uint32_t nSet)
{
    UpdateFootprintAndDoor(false);
    m_nFlags = (m_nFlags & ~nClear) | nSet;
    UpdateFootprintAndDoor(true);
}

bool CGate::ClearGateArea(bool bPush)
{
    CWorld* pLevel = GetLevel();
    const CGameMeshParams* pMesh = GetFootprintParams();
    if (!pLevel || !pMesh || pMesh->boxes.IsEmpty())
        return true;
    struct SQuery {
        CGate* pGate;
        bool bPush;
        bool bClear;
    } query{this, bPush, true};
    const CSPoint3D& p = GetPosition();
    VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, p.x, p.y, pMesh->radius + PUSH_LIMIT), false,
                        [](CStoreable* pObject, void* pContext) {
        auto& q = *static_cast<SQuery*>(pContext);
        if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) || !pObject->HasFlag(OBJECT_FLAG_ALIVE) ||
            !q.pGate->ContainsPoint(pObject->GetPosition(), false))
            return true;
        q.bClear = false;
        if (!q.bPush)
            return true;
        // Out of the way, along the line from the gate to the unit, 32 units further each try.
        const uint8_t nAway = GetDirectionToObject(*q.pGate, pObject);
        for (int nDistance = PUSH_STEP; nDistance <= PUSH_LIMIT; nDistance += PUSH_STEP) {
            CSPoint3D candidate;
            OffsetByDirection(candidate, pObject->GetPosition(), nAway, nDistance);
            if (!IsInsideLevel(*pObject->GetLevel(), candidate) || q.pGate->ContainsPoint(candidate, false))
                continue;
            pObject->SetPosition(candidate, pObject->GetDirection());
            break;
        }
        return true;
    }, &query);
    return query.bClear;
}

void CGate::Operate(bool bOpen, bool bImmediate, bool bAutoClose, bool bLongDelay)
{
    const int nFrames = GetStateFrameCount();
    if (bImmediate || nFrames < ANIMATED_STATE_FRAMES) {
        if (!bOpen) {
            Rewrite(GATE_MOTION_BITS, 0);
            ClearGateArea(true);
            if (nFrames >= ANIMATED_STATE_FRAMES)
                SetStaticFrame(GetStateFrame(0));
            m_nAutoClose = 0;
            return;
        }
        if (!(m_nFlags & GATE_OPEN))
            ++GetPassiveActivity().nDoorsOpened;
        Rewrite(GATE_MOTION_BITS, GATE_OPEN);
        ClearGateArea(true);
        if (nFrames >= ANIMATED_STATE_FRAMES)
            SetStaticFrame(GetStateFrame(2));
    } else if (!bOpen) {
        if (!(m_nFlags & (GATE_OPEN | GATE_OPENING | GATE_WAIT_OPEN)))
            return;
        SetAnimState(GetStateFrame(2), GetStateFrame(1), 0);
        m_nPassFrame = static_cast<int16_t>(nFrames >= 5 ? GetStateFrame(4) - GetStateFrame(2) : -1);
        if ((m_nFlags & GATE_OPEN) && !ClearGateArea(false)) {
            Rewrite(GATE_OPENING | GATE_WAIT_OPEN | GATE_CLOSING, GATE_WAIT_CLOSE);
        } else {
            Rewrite(GATE_OPEN | GATE_OPENING | GATE_WAIT_OPEN | GATE_WAIT_CLOSE, GATE_CLOSING);
            PlaySoundSlot(1, false);
        }
        m_nAutoClose = 0;
        return;
    } else if (!(m_nFlags & (GATE_OPEN | GATE_OPENING | GATE_WAIT_OPEN))) {
        SetAnimState(GetStateFrame(0), GetStateFrame(2), 0);
        m_nPassFrame = static_cast<int16_t>(nFrames >= 4 ? GetStateFrame(3) - GetStateFrame(0) : -1);
        ++GetPassiveActivity().nDoorsOpened;
        if (ClearGateArea(false)) {
            Rewrite(GATE_WAIT_OPEN | GATE_CLOSING | GATE_WAIT_CLOSE, GATE_OPENING);
            PlaySoundSlot(0, false);
        } else {
            Rewrite(GATE_OPENING | GATE_CLOSING | GATE_WAIT_CLOSE, GATE_WAIT_OPEN);
        }
    }
    const int nDelay = static_cast<int32_t>(GetParamsWord(bLongDelay ? GATE_WORD_AUTO_CLOSE_LONG : GATE_WORD_AUTO_CLOSE));
    m_nAutoClose = static_cast<int16_t>(bAutoClose && nDelay > 0 ? nDelay : 0);
}

bool CGate::TryOpen()
{
    if ((m_nFlags & GATE_OPEN) && !(m_nFlags & (GATE_CLOSING | GATE_WAIT_CLOSE)))
        return true;
    if (IsLocked())
        return false;
    if (!(m_nFlags & (GATE_CLOSING | GATE_WAIT_CLOSE)) || (m_nFlags & GATE_WAIT_CLOSE))
        Operate(true, false, true, true);
    return true;
}

bool CGate::OpenFor(CStoreable* pUser)
{
    return CheckAccess(pUser) && TryOpen();
}

int CGate::RequestPassage()
{
    if ((m_nFlags & GATE_OPEN) && !(m_nFlags & (GATE_CLOSING | GATE_WAIT_CLOSE)))
        return 0;
    return TryOpen() ? 1 : 0;
}

void CGate::SetLocked(bool bOn)
{
    Rewrite(GATE_LOCKED, bOn ? GATE_LOCKED : 0);
}

void CGate::SetUnlocked(bool bOn)
{
    Rewrite(GATE_UNLOCKED, bOn ? GATE_UNLOCKED : 0);
}

void CGate::FinishOpening()
{
    Rewrite(GATE_OPENING, GATE_OPEN);
    ClearGateArea(true);
}

void CGate::FinishClosing()
{
    Rewrite(GATE_CLOSING, 0);
    ClearGateArea(true);
}

int CGate::UpdateTurn()
{
    CStoreable::UpdateTurn();
    if ((m_nFlags & PASSIVE_STATE_NEEDS_UPDATE) && UpdatePassiveState() == 0)
        return 0;
    const int nStep = GetAnimFrame();
    if (m_nFlags & GATE_OPENING) {
        if (m_nPassFrame >= 0 && m_nPassFrame == nStep && !(m_nFlags & GATE_OPEN))
            Rewrite(0, GATE_OPEN);
        else if (nStep >= GetAnimFrames())
            FinishOpening();
        else
            StepAnimFrame();
        return 1;
    }
    if (m_nFlags & GATE_WAIT_OPEN) {
        if (ClearGateArea(false)) {
            Rewrite(GATE_WAIT_OPEN, GATE_OPENING);
            PlaySoundSlot(0, false);
        } else if (nStep < (m_nPassFrame >= 0 ? m_nPassFrame : GetAnimFrames() / 4)) {
            StepAnimFrame();
        }
        return 1;
    }
    if (!(m_nFlags & (GATE_CLOSING | GATE_WAIT_CLOSE))) {
        if (m_nAutoClose >= 1 && (m_nFlags & GATE_OPEN) && --m_nAutoClose == 0)
            Operate(false, false, false, false);
        return 1;
    }
    if (!(m_nFlags & GATE_WAIT_CLOSE)) {
        if (StepAnimFrame() == 0)
            FinishClosing();
        return 1;
    }
    if (m_nPassFrame >= 0 && nStep < std::min<int>(m_nPassFrame, GetAnimFrames()) && (m_nFlags & GATE_OPEN)) {
        StepAnimFrame();
    } else if (ClearGateArea(false)) {
        Rewrite(GATE_WAIT_CLOSE | GATE_OPEN, GATE_CLOSING);
        PlaySoundSlot(1, false);
    } else if (nStep < (m_nPassFrame >= 0 ? m_nPassFrame : GetAnimFrames() / 2)) {
        StepAnimFrame();
    }
    return 1;
}

int CGate::OnCellDeactivated()
{
    if ((m_nFlags & GATE_OPENING) && !(m_nFlags & GATE_WAIT_OPEN)) {
        SetAnimFrame(GetAnimFrames());
        FinishOpening();
    } else if ((m_nFlags & GATE_CLOSING) && !(m_nFlags & GATE_WAIT_CLOSE)) {
        SetAnimFrame(GetAnimFrames());
        FinishClosing();
    }
    return CPassive::OnCellDeactivated();
}

bool CGate::CheckAccess(CStoreable* pUser)
{
    const bool bFirstTime = !(m_nFlags & GATE_USED);
    if (!AskRulesForAccess(RULES_GATE_ACCESS, pUser, bFirstTime, !IsPlayerAllowed(pUser)))
        return false;
    m_nFlags |= GATE_USED;
    const int nPlayer = GetPlayerIndexOfHero(pUser);
    if (nPlayer >= 0)
        m_nPlayerMask |= 1u << (nPlayer & 31);
    return true;
}

bool CGate::IsPlayerAllowed(const CStoreable* pUser) const
{
    const int nPlayer = GetPlayerIndexOfHero(pUser);
    return nPlayer >= 0 && (m_nPlayerMask & (1u << (nPlayer & 31)));
}
