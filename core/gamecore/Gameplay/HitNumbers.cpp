/*
 * Turns one loss of hit points into a floating-number record and queues it. The local hero is the
 * reference for the record: it tells the own hero from other heroes and is the point the distance
 * is measured from, so without it nothing is queued.
 */
#include "gamecore/Gameplay/HitNumbers.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/FloatingNumbers.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"

namespace {

CStoreable* LocalHero()
{
    const int nLocal = GetSession().m_nLocalPlayer;
    // A negative index means there is no local player, so no hero is looked up.
    return nLocal >= 0 ? GetGamePlayers().GetHero(nLocal) : nullptr;
}

EFloatingNumberParty PartyOf(const CStoreable* pObject, const CStoreable* pLocalHero)
{
    const uint32_t nClass = pObject->GetClassId();
    // Tested before the unit class, so that a hero is never reported as a plain unit.
    if (IsClassIdOf(nClass, CLASS_ID_HERO))
        return pObject == pLocalHero ? FLOATING_PARTY_OWN_HERO : FLOATING_PARTY_OTHER_HERO;
    return IsClassIdOf(nClass, CLASS_ID_UNIT) ? FLOATING_PARTY_UNIT : FLOATING_PARTY_OBJECT;
}

} // namespace

// A number starts at the top of the target's box; over a hero, at its head as its pose holds it.
void QueueHitNumber(CStoreable* pCause, CStoreable* pTarget, int nLost)
{
    CStoreable* pLocalHero = LocalHero();
    if (!pCause || !pTarget || nLost <= 0 || !pLocalHero)
        return;
    SFloatingNumberHit hit;
    hit.m_eCause = PartyOf(pCause, pLocalHero);
    hit.m_eTarget = PartyOf(pTarget, pLocalHero);
    const CSPoint3D& position = pTarget->GetPosition();
    hit.m_nDistance =
        CWorld::GetDistance3D(pLocalHero->GetLevel(), pTarget->GetLevel(), position, pLocalHero->GetPosition());
    const CGameMeshParams* pParams = pTarget->GetFootprintParams();
    hit.x = position.x;
    hit.y = position.y;
    // With z 100 and a box top of 300 the number starts at 400; without mesh parameters it starts
    // at the target's own z. For a hero the pose shift is added on top, so a shift of -50 gives
    // 350.
    hit.z = position.z + (pParams ? pParams->unionBox.top : 0);
    if (IsClassIdOf(pTarget->GetClassId(), CLASS_ID_HERO))
        hit.z += static_cast<CHero*>(pTarget)->GetPoseHeadShift();
    hit.m_nValue = nLost;
    QueueFloatingNumber(hit);
}
