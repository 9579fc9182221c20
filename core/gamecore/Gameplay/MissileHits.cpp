// What a missile's strike does: the direct hit, the area hit around the point of impact (at once, or
// carried by a blast front that reaches each object after a delay), the hand-over of every hit to the
// rules script and to the struck object, and the missile's fading out afterwards.
#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/HitNumbers.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ObjectRanges.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"

namespace {

constexpr int RULES_MISSILE_DAMAGE = 40;
// A near miss startles a unit when it lands within this turn of the line of flight toward it and this far
// past its radius.
constexpr int NEAR_MISS_ANGLE = 32;
constexpr int NEAR_MISS_MARGIN = 128;
bool s_bInstantWeaponStrike = false;
int s_nInstantStrikeSlot = -1;

// The rules script writes its two answers into script-visible memory: one pair, made once in the arena.
int32_t* DamageOutputs()
{
    static int32_t* s_pOutputs = new int32_t[2]();
    return s_pOutputs;
}

struct SAreaHit {
    CMissile* pMissile;
    CStoreable* pTarget;
    CSPoint3D point;
    int nRadius;
    SMissileParams params;
};

} // namespace

bool IsStrikableByMissile(const CStoreable& object, int32_t nFlags)
{
    return object.IsDestructible() ||
           ((nFlags & MISSILE_FLAG_HITS_ROLLING_STONES) && IsClassIdOf(object.GetClassId(), CLASS_ID_ROLLING_STONE));
}

bool IsMissileShooterOrMount(const CStoreable* pShooter, const CStoreable* pObject)
{
    return pShooter && (pObject == pShooter || (IsClassIdOf(pShooter->GetClassId(), CLASS_ID_UNIT_BASE) &&
                                                static_cast<const CUnitBase*>(pShooter)->GetMount() == pObject));
}

bool IsInstantWeaponStrike()
{
    return s_bInstantWeaponStrike;
}

int GetInstantStrikeSlot()
{
    return s_bInstantWeaponStrike ? s_nInstantStrikeSlot : -1;
}

CInstantWeaponStrike::CInstantWeaponStrike(int nSlot)
    : m_bSavedActive(s_bInstantWeaponStrike), m_nSavedSlot(s_nInstantStrikeSlot)
{
    s_bInstantWeaponStrike = true;
    s_nInstantStrikeSlot = nSlot;
}

CInstantWeaponStrike::~CInstantWeaponStrike()
{
    s_bInstantWeaponStrike = m_bSavedActive;
    s_nInstantStrikeSlot = m_nSavedSlot;
}

void CMissile::AskRulesForDamage(CStoreable* pObject, int nPercent, int& nDamage1, int& nDamage2)
{
    nDamage1 = nDamage2 = 0;
    if (!GetRulesInstance())
        return;
    int32_t* pOut = DamageOutputs();
    pOut[0] = pOut[1] = 0;
    CallRules(RULES_MISSILE_DAMAGE, {RulesWord(&m_rulesData), RulesWord(pObject), static_cast<uint32_t>(nPercent),
                                     RulesWord(&pOut[0]), RulesWord(&pOut[1])});
    nDamage1 = pOut[0];
    nDamage2 = pOut[1];
}

void CMissile::ApplyHit(const CSPoint3D& point, CStoreable* pTarget, bool bDoHit, bool bDoEffects)
{
    CRef<CStoreable> hold;
    hold.Share(pTarget);
    CRef<CMissile> self;
    self.Share(this);
    if (bDoHit)
        HitTargetAndArea(pTarget, point, false);
    if (bDoEffects)
        SpawnImpactEffects(pTarget, point);
    StartFadingOut();
    // The struck missile stays a while where it hit, so that its impact sounds there.
    if (RequestImpactSounds(pTarget, bDoEffects)) {
        m_nFlags |= MISSILE_STATE_LINGER;
        m_nTravelled = MISSILE_SOUND_LINGER_TURNS;
    }
    if (!m_arrDelayedHits.empty())
        m_nFlags |= MISSILE_STATE_DELAYED_HITS;
    if (!(m_nFlags & MISSILE_STATE_FINISHING))
        RemoveFromLevel(1);
    else
        EndFlightSound();
}

void CMissile::StartFadingOut()
{
    // Emission stops where the missile ends and the particles fade out on their own. The world never
    // waits for them: particles are drawn differently on every peer of a network game (and not at all
    // where effects are off), while the missile's life must be the same everywhere.
    StopKeptParticles();
    CStoreable* pTrail = m_pTrail.Get();
    if (!pTrail)
        return;
    pTrail->SetFlags(pTrail->GetFlags() | DYNAMIC_FLAG_LET_GO);
    if (CParticlesEmiter* pTrailEffect = pTrail->GetEntityHolder().GetParticleEffect())
        pTrailEffect->Stop();
    DropTrail();
}

void CMissile::RunDownFading()
{
    // Only a save from elsewhere can hold these states; nothing here waits on them.
    m_nFlags &= ~(MISSILE_STATE_EFFECT_FADING | MISSILE_STATE_TRAIL_FADING);
}

const CParamsSimpleArray<int32_t>* CMissile::GetParamsList(int nWord) const
{
    return m_pParams ? m_pParams->GetArray<int32_t>(nWord) : nullptr;
}

int CMissile::SpawnImpactEffects(CStoreable* pTarget, const CSPoint3D& point)
{
    CWorld* pLevel = GetLevel();
    if (!pLevel)
        return -1;
    CSPoint3D at = point;
    at.z = std::max(at.z, GetMissileSurfaceHeight(*pLevel, at.x, at.y));
    // Impacts are presentation, made only where someone may see them; the pick still draws from the
    // shared generator on every peer, so the draws stay in step. Where the world's view makes no impact
    // object but this copy drew the place lately, the impact is presented outside the world.
    const bool bHandOver = IsShownWith(pTarget);
    const bool bInView = bHandOver || (m_pTarget && m_pTarget->GetShownCountdown());
    const bool bDrawn = IsDrawnWith(pTarget);
    auto spawn = [&](uint32_t nId) { PlaceImpactDynamic(nId, at, bInView, bHandOver, bDrawn); };
    const CParamsSimpleArray<int32_t>* pImpacts =
        GetParamsList(pTarget ? MISSILE_WORD_TARGET_IMPACTS : MISSILE_WORD_GROUND_IMPACTS);
    if (pImpacts && pImpacts->GetCount() > 0)
        spawn(static_cast<uint32_t>(pImpacts->GetData()[DrawGameRandom() % pImpacts->GetCount()]));
    const CParamsSimpleArray<int32_t>* pEffects = pTarget ? GetParamsList(MISSILE_WORD_TARGET_EFFECTS) : nullptr;
    const int nIndex = m_rulesData.m_nTrailIndex;
    if (pEffects && nIndex >= 0 && nIndex < pEffects->GetCount())
        spawn(static_cast<uint32_t>(pEffects->GetData()[nIndex]));
    return -1;
}

bool CMissile::IsShownWith(const CStoreable* pOther) const
{
    const CStoreable* pShooter = m_pShooter.Get();
    return GetShownCountdown() || (pShooter && pShooter->GetShownCountdown()) ||
           (pOther && pOther->GetShownCountdown());
}

bool CMissile::IsDrawnWith(const CStoreable* pOther) const
{
    const CStoreable* apObjects[] = {this, m_pShooter.Get(), m_pTarget.Get(), pOther};
    for (const CStoreable* pObject : apObjects) {
        if (pObject && pObject->IsDrawnLately())
            return true;
    }
    return false;
}

void CMissile::PlaceImpactDynamic(uint32_t nId, const CSPoint3D& at, bool bShown, bool bHandOver, bool bDrawn)
{
    if (!nId || !GetLevel())
        return;
    if (!bShown && !IsMissileParamsId(nId)) {
        if (bDrawn)
            PresentEffectAt(nId, GetLevel(), at, GetYaw());
        return;
    }
    CRef<CDynamic> effect(new CDynamic);
    if (!effect)
        return;
    effect->BindParams(nId);
    if (bHandOver)
        effect->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    const uint8_t anDir[3] = {GetYaw(), 0, 0};
    effect->PlaceInLevel(GetLevel(), at, anDir, 0, 0, 0);
}

int CMissile::OnNearMissImpact(const CSPoint3D& point, const CStoreable* pHit)
{
    CWorld* pLevel = GetLevel();
    if (!m_rulesData.m_nAimPast || pHit || !pLevel)
        return 0;
    int bInWater = 0;
    int32_t nPool = 0;
    if (pLevel->GetWaterPoolLevel(point.x, point.y, nPool) &&
        pLevel->GetSurfaceHeight(point.x, point.y, bInWater) < nPool)
        return 0;
    const CSPoint3D impact = {point.x, point.y, GetMissileSurfaceHeight(*pLevel, point.x, point.y)};
    CStoreable* pShooter = m_pShooter.Get();
    CStoreable* pTarget = m_pTarget.Get();
    if (pShooter) {
        const CSStringA strName = GetCombatRules().NearMissObjectName(*pShooter, RULES_CODE_NEAR_MISS);
        PlaceImpactDynamic(GetUpdateIdByName(strName.GetText()), impact, GetShownCountdown() != 0,
                           IsShownWith(pTarget), IsDrawnWith(pTarget));
    }
    // Only a shot landing in front of a unit, close enough and in the line of flight, startles it; the
    // rules hear of it from the shooting unit.
    if (!pTarget || !pTarget->HasFlag(OBJECT_FLAG_ALIVE) || pTarget->GetLevel() != pLevel ||
        !IsClassIdOf(pTarget->GetClassId(), CLASS_ID_UNIT_BASE) || !pShooter ||
        !IsClassIdOf(pShooter->GetClassId(), CLASS_ID_UNIT))
        return 0;
    const CSPoint3D& at = pTarget->GetPosition();
    const auto nTurn = static_cast<int8_t>(GetAngleFromTo(at.x, at.y, impact.x, impact.y) - GetYaw());
    if (std::abs(nTurn) > NEAR_MISS_ANGLE ||
        ApproxDistanceToObject(impact, *pTarget) > static_cast<CUnitBase*>(pTarget)->GetRadius() + NEAR_MISS_MARGIN)
        return 0;
    GetCombatRules().SpecialBlow(*static_cast<CUnit*>(pShooter), RULES_CODE_NEAR_MISS_REPORT, RULES_CODE_NEAR_MISS,
                                 pTarget);
    return 1;
}

int CMissile::GetHitSoundIndex(const CStoreable* pTarget) const
{
    if (!pTarget || !GetParamsWord(PARAMS_WORD_SOUND_PACK))
        return -1;
    // Material 1 sounds as the first material entry; a missile's hit kind never means material 7.
    const int nMaterial = GetStruckMaterial(*pTarget, 0);
    return nMaterial == MATERIAL_NONE ? -1 : MISSILE_SOUND_MATERIAL_FIRST - 1 + nMaterial;
}

bool CMissile::RequestImpactSounds(const CStoreable* pTarget, bool bDoEffects)
{
    if (bDoEffects) {
        const int nMaterial = GetHitSoundIndex(pTarget);
        if (nMaterial >= 0 && (HasSoundSlot(nMaterial) || HasSoundSlot(MISSILE_SOUND_IMPACT_TARGET))) {
            RequestSound(nMaterial);
            RequestSound(MISSILE_SOUND_IMPACT_TARGET);
            return true;
        }
    }
    if (!HasSoundSlot(MISSILE_SOUND_IMPACT_GROUND))
        return false;
    RequestSound(MISSILE_SOUND_IMPACT_GROUND);
    return true;
}

void CMissile::EndFlightSound()
{
    SSoundPackState& state = GetSoundPackState();
    const uint32_t nLoop = 1u << MISSILE_SOUND_FLIGHT;
    if (HasSoundSlot(MISSILE_SOUND_FLIGHT) && (state.m_nRequested & nLoop)) {
        state.m_nRequested &= ~nLoop;
        state.m_nLooping &= ~nLoop;
    }
}

int CMissile::HitTargetAndArea(CStoreable* pTarget, const CSPoint3D& point, bool bNoArea)
{
    const SMissileParams params = GetMissileParams();
    if (pTarget && pTarget->HasFlag(OBJECT_FLAG_ALIVE) && IsStrikableByMissile(*pTarget, params.m_nMissileFlags))
        StrikeObject(*pTarget, point, 0, true);
    const int nRadius = GetLingerRadius();
    if (nRadius == 0 || bNoArea || !GetLevel())
        return nRadius;
    SAreaHit area{this, pTarget, point, nRadius, params};
    VisitObjectsInCells(*GetLevel(), GetCellRangeAround(*GetLevel(), point.x, point.y, nRadius), false,
                        [](CStoreable* pObject, void* pContext) {
                            auto& a = *static_cast<SAreaHit*>(pContext);
                            a.pMissile->HitInArea(*pObject, a.pTarget, a.point, a.nRadius, a.params);
                            return true;
                        },
                        &area);
    return nRadius;
}

void CMissile::HitInArea(CStoreable& object, CStoreable* pTarget, const CSPoint3D& point, int nRadius,
                         const SMissileParams& params)
{
    CStoreable* pShooter = m_pShooter.Get();
    if (!object.IsAlive(m_pTarget.Get(), 0) || !object.HasFlag(OBJECT_FLAG_ALIVE) ||
        !IsStrikableByMissile(object, params.m_nMissileFlags) || &object == pTarget ||
        IsMissileShooterOrMount(pShooter, &object))
        return;
    int nDistance = 0;
    const bool bCone = params.m_nAreaAngle != 0 && params.m_nAreaAngle != 128;
    const bool bInside = bCone ? IsPointInCone(object, point, nRadius, GetYaw(), static_cast<uint8_t>(params.m_nAreaAngle),
                                               nDistance)
                               : IsPointInRange3D(point, nRadius, nDistance, object);
    if (!bInside)
        return;
    const int nPercent = std::clamp(static_cast<int>(static_cast<int64_t>(nDistance) * 100 / nRadius), 1, 100);
    if (HasFlag(OBJECT_FLAG_LINKED) && params.m_nBlastSpeed > 0) {
        const int nDelay = nDistance / params.m_nBlastSpeed;
        if (nDelay > 0) {
            CHitTarget delayed;
            delayed.m_pObject.Share(&object);
            delayed.m_nDelay = nDelay;
            delayed.m_nPercent = nPercent;
            delayed.m_ptBlast = point;
            m_arrDelayedHits.push_back(std::move(delayed));
            return;
        }
    }
    StrikeObject(object, point, nPercent, false);
}

void CMissile::StrikeObject(CStoreable& object, const CSPoint3D& point, int nPercent, bool bDirect)
{
    CRef<CStoreable> hold;
    hold.Share(&object);
    int d1 = 0, d2 = 0;
    AskRulesForDamage(&object, nPercent, d1, d2);
    if (d1 >= 1 || d2 >= 1 || (ReadMissileFlags() & MISSILE_FLAG_ALWAYS_HIT)) {
        DeliverHit(&object, point, d1, d2, bDirect, (m_nFlags & MISSILE_STATE_FIRST_HIT) != 0);
        m_nFlags &= ~MISSILE_STATE_FIRST_HIT;
    }
    // A direct hit on the aimed unit may, when the rules ask, make it react to the strike (it loses its
    // drawn weapon); the magic slot hears of the hit while the object lives on.
    if (bDirect && m_rulesData.m_nDirectTargetAction && &object == m_pTarget.Get() && object.HasFlag(OBJECT_FLAG_ALIVE) &&
        IsUnitObject(&object))
        static_cast<CUnit&>(object).Disarm();
    if (object.HasFlag(OBJECT_FLAG_ALIVE))
        NotifyMagicSlotHit(&object);
}

void CMissile::NotifyMagicSlotHit(CStoreable* pObject)
{
    CStoreable* pShooter = m_pShooter.Get();
    if (static_cast<int8_t>(m_nMagicSlot) < 0 || !m_nMagicParamsId || !pObject || !pObject->HasFlag(OBJECT_FLAG_ALIVE) ||
        pObject->GetLevel() != GetLevel() || !IsUnitObject(pObject) || !IsUnitObject(pShooter) ||
        !pShooter->HasFlag(OBJECT_FLAG_ALIVE))
        return;
    // A slot that changed its card since the launch hears nothing of the hit.
    auto* pCaster = static_cast<CUnit*>(pShooter);
    if (m_nMagicSlot < pCaster->GetMagicSlots().size() &&
        pCaster->GetMagicSlotCard(m_nMagicSlot) == static_cast<uint32_t>(m_nMagicParamsId))
        pCaster->ApplyMagicHit(*static_cast<CUnit*>(pObject), m_nMagicSlot);
}

int CMissile::ProcessDelayedHits()
{
    for (size_t i = m_arrDelayedHits.size(); i-- > 0;) {
        CHitTarget& delayed = m_arrDelayedHits[i];
        --delayed.m_nDelay;
        CStoreable* pObject = delayed.m_pObject.Get();
        if (delayed.m_nDelay >= 1 && pObject && pObject->HasFlag(OBJECT_FLAG_ALIVE))
            continue;
        if (pObject && pObject->HasFlag(OBJECT_FLAG_ALIVE) && pObject->GetLevel() == GetLevel()) {
            const CSPoint3D point = delayed.m_ptBlast;
            const int nPercent = delayed.m_nPercent;
            CRef<CStoreable> hold;
            hold.Share(pObject);
            // The strike may change the list (a death that removes objects); the element goes first.
            m_arrDelayedHits.erase(m_arrDelayedHits.begin() + static_cast<std::ptrdiff_t>(i));
            StrikeObject(*pObject, point, nPercent, false);
        } else {
            m_arrDelayedHits.erase(m_arrDelayedHits.begin() + static_cast<std::ptrdiff_t>(i));
        }
        i = std::min(i, m_arrDelayedHits.size());
    }
    return m_arrDelayedHits.empty() ? 0 : 1;
}

void CMissile::DeliverHit(CStoreable* pObject, const CSPoint3D&, int nDamage1, int nDamage2, bool bDirect, bool bFirst)
{
    const int32_t nFlags = ReadMissileFlags();
    CStoreable* pShooter = m_pShooter.Get();
    const bool bUnit = pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE);
    if ((nFlags & MISSILE_FLAG_NO_FRIENDLY_HITS) && pObject != m_pTarget.Get() && bUnit && pShooter &&
        IsFriendOf(pShooter, pObject))
        return;
    if (!pObject || (nDamage1 < 1 && nDamage2 < 1 && !(nFlags & MISSILE_FLAG_ALWAYS_HIT)))
        return;
    const int nBefore = pObject->GetHitPoints();
    CRef<CStoreable> hold;
    hold.Share(pObject);
    CountHit();
    const int bKilled = pObject->OnHit(this, pShooter, 0, nDamage1, nDamage2, bDirect ? 1 : 0,
                                       bFirst ? MISSILE_STATE_FIRST_HIT : 0);
    // A missile that nobody shot is the cause of its own hit.
    QueueHitNumber(pShooter ? pShooter : this, pObject, nBefore - pObject->GetHitPoints());
    if (IsUnitObject(pShooter))
        static_cast<CUnit*>(pShooter)->OnDamageDealt(pObject, this, nBefore, pObject->GetHitPoints(), bKilled);
    if (CHeroTalkCtrl* pTalk = bKilled ? GetLocalTalkCtrl() : nullptr)
        pTalk->OnUnitKill(pShooter, pObject);
    if (bUnit) {
        const SMissileParams params = GetMissileParams();
        const bool bOverride = m_rulesData.m_anHitEffectOverride[0] != 0;
        static_cast<CUnitBase*>(pObject)->SetTimedEntityEffect(
            static_cast<uint8_t>(bOverride ? m_rulesData.m_anHitEffectOverride[0] : params.m_anHitEffect[0]),
            static_cast<uint8_t>(bOverride ? m_rulesData.m_anHitEffectOverride[1] : params.m_anHitEffect[1]),
            static_cast<int16_t>(bOverride ? m_rulesData.m_anHitEffectOverride[2] : params.m_anHitEffect[2]));
    }
    if ((nFlags & MISSILE_FLAG_LIFE_DRAIN) && pShooter && pShooter->HasFlag(OBJECT_FLAG_ALIVE) &&
        pObject->GetHitPoints() < nBefore)
        pShooter->Heal(nBefore - pObject->GetHitPoints());
    // Only a direct hit sticks, and only missiles whose own template says so (an override never does).
    const uint32_t nBoundFlags = GetParamsWord(MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nMissileFlags) / 4);
    if ((nBoundFlags & MISSILE_FLAG_STICKS) && bDirect && pObject->HasFlag(OBJECT_FLAG_LINKED) && IsUnitObject(pObject))
        static_cast<CUnit*>(pObject)->SpawnHitParticles(*this);
}
