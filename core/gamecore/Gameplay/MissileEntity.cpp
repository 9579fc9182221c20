// How a missile is drawn: where its entity stands (its own place, or its target's for an attached
// missile), its direction, the effect that keeps its particles stopped again when the entity comes back
// after the hit, and the particle entity that hangs on the shooter's model (flag 0x200). Presentation
// only: nothing here changes the world. The trail is an object of the level and follows the missile by
// itself.
#include <algorithm>

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/ParticleEx/EntityParticleEx.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/GameCamera.h"

namespace {

constexpr float DIRECTION_STEP = 3.14159265f / 128.0f;
constexpr uint32_t MISSILE_STATE_STRUCK = MISSILE_STATE_LINGER | MISSILE_STATE_DELAYED_HITS;

// The model entity of a shooter: a unit's main character part once its mesh is built, another object's
// own model.
c_ENTITY* ShooterModel(CStoreable* pShooter)
{
    if (!pShooter)
        return nullptr;
    if (IsUnitObject(pShooter)) {
        SCharacterMesh& mesh = static_cast<CUnit*>(pShooter)->GetCharacterMesh();
        return (mesh.flags & CHARACTER_BUILT) ? mesh.parts[CHARACTER_MAIN_PART].GetModel() : nullptr;
    }
    c_ENTITY* pEntity = pShooter->GetEntityHolder().GetFinishedEntity();
    return pEntity && pEntity->GetType() == ENTITY_MODEL ? pEntity : nullptr;
}

} // namespace

CParticlesEmiter* CMissile::GetEffectKeepingParticles() const
{
    CParticlesEmiter* pEffect = m_entity.GetParticleEffect();
    if (!pEffect)
        return nullptr;
    const bool bKeeps = std::any_of(pEffect->m_arrEmiters.begin(), pEffect->m_arrEmiters.end(),
                                    [](const CEmiter& emiter) { return (emiter.m_nFlags & EMITER_KEEPS_PARTICLES) != 0; });
    return bKeeps ? pEffect : nullptr;
}

bool CMissile::GetEntityPlacement(CSPoint3D& out) const
{
    // After its hit the missile waits unseen; only an effect whose particles outlive their emission is
    // drawn, fading where the missile struck.
    if ((m_nFlags & MISSILE_STATE_STRUCK) && !GetEffectKeepingParticles())
        return false;
    out = m_nFlightKind == MISSILE_FLIGHT_ATTACHED ? m_targetPos : GetPosition();
    return true;
}

void CMissile::UpdateEntityTransform()
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    CSPoint3D at;
    // An entity on the shooter's model is placed by that model.
    if (!pEntity || pEntity->GetParent() || !GetEntityPlacement(at))
        return;
    const int arrPosition[3] = {at.x, at.y, at.z};
    pEntity->m_vPosition = WorldToEngine(arrPosition);
    pEntity->m_vPosition.w = 0.0f;
    pEntity->UpdateMatrix();
}

void CMissile::UpdateEntityRotation()
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if (!pEntity)
        return;
    const uint8_t (&anDir)[3] = GetDirection();
    pEntity->m_vRotation = {float(anDir[0]) * DIRECTION_STEP, float(anDir[1]) * DIRECTION_STEP,
                            float(anDir[2]) * DIRECTION_STEP, 0.0f};
    pEntity->UpdateMatrix();
}

void CMissile::RefreshLook(int a, int b)
{
    CStoreable::RefreshLook(a, b);
    // An entity made again after the hit starts its effect afresh: the struck missile stops it again.
    if (m_nFlags & MISSILE_STATE_STRUCK)
        StopKeptParticles();
    AttachToShooterModel();
}

void CMissile::OnShowHide(int nShow)
{
    if (!nShow)
        CStoreable::OnShowHide(nShow);
    else if (!m_entity.HasEntity())
        m_entity.Ensure();
}

void CMissile::StopKeptParticles()
{
    if (CParticlesEmiter* pEffect = GetEffectKeepingParticles())
        pEffect->Stop();
}

void CMissile::AttachToShooterModel()
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if (!(ReadMissileFlags() & MISSILE_FLAG_ON_SHOOTER) || !pEntity || pEntity->GetType() != ENTITY_PARTICLES)
        return;
    if (c_ENTITY* pModel = ShooterModel(m_pShooter.Get()))
        static_cast<c_ENTITY_PARTICLEEX*>(pEntity)->SetParentModel(pModel);
}

void CMissile::DetachFromShooterModel()
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if ((ReadMissileFlags() & MISSILE_FLAG_ON_SHOOTER) && pEntity && pEntity->GetType() == ENTITY_PARTICLES &&
        pEntity->GetParent())
        static_cast<c_ENTITY_PARTICLEEX*>(pEntity)->SetParentModel(nullptr);
}
