#include "3dengineex/ParticleEx/EntityParticleEx.h"

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/ParticleEx/MeshParticles.h"
#include "3dengineex/ParticleEx/ParticleLights.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"

#include <cmath>

namespace {

constexpr float BOUNDS_MARGIN = 40.0f;

bool IsEmptyBox(const float* pMin, const float* pMax)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(pMin[i] - pMax[i]) > 0.0001f)
            return false;
    return true;
}

} // namespace

c_ENTITY_PARTICLEEX::c_ENTITY_PARTICLEEX(const char* szFile, int bAsync) : c_ENTITY(ENTITY_PARTICLES)
{
    m_pDefinition = LoadParticlesMesh(szFile, bAsync);
}

c_ENTITY_PARTICLEEX::~c_ENTITY_PARTICLEEX()
{
    if (m_pEffect)
        m_pEffect->Destroy();
    if (m_pDefinition)
        m_pDefinition->Release();
}

void c_ENTITY_PARTICLEEX::SetParentModel(c_ENTITY* pParent)
{
    if (m_pParent)
        m_pParent->OnChildDetached();
    if (pParent && pParent->GetType() != ENTITY_MODEL)
        REPORT_ERROR(nullptr);
    m_pParent = static_cast<c_ENTITY_MODEL*>(pParent);
    m_nParentLocator = m_nOwnLocator = -1;
}

void c_ENTITY_PARTICLEEX::UpdateWorldMatrix(int)
{
    m_mEffectWorld = PlaceOnParent(m_mWorld, m_pParent && m_pParent->GetType() == ENTITY_MODEL ? m_pParent : nullptr,
                                   m_nParentLocator);
    const c_VECTOR p{m_mEffectWorld.m[3][0], m_mEffectWorld.m[3][1], m_mEffectWorld.m[3][2], 0.0f};
    m_bPlaced = true;
    EnsureEffect();
    m_box = SBoundingBox{};
    int bFromParticles = 0;
    if (m_pEffect && GetParticlesEmiterBounds(m_box, *m_pEffect, p, bFromParticles)) {
        // The effect's own particles or beams give the box.
    } else if (m_pDefinition && m_pDefinition->IsReady()) {
        const float* pMin = m_pDefinition->m_afBounds + 8;
        const float* pMax = m_pDefinition->m_afBounds + 12;
        if (!m_pParent && IsEmptyBox(pMin, pMax)) {
            m_box = {{p.x - 1, p.y - 1, p.z - 1, 0}, {p.x + 1, p.y + 1, p.z + 1, 0}};
        } else {
            m_box = {{pMin[0], pMin[1], pMin[2], 0}, {pMax[0], pMax[1], pMax[2], 0}};
            TransformAABB(m_box, m_mEffectWorld);
        }
    }
    m_box.vMin = {m_box.vMin.x - BOUNDS_MARGIN, m_box.vMin.y - BOUNDS_MARGIN, m_box.vMin.z - BOUNDS_MARGIN, 0};
    m_box.vMax = {m_box.vMax.x + BOUNDS_MARGIN, m_box.vMax.y + BOUNDS_MARGIN, m_box.vMax.z + BOUNDS_MARGIN, 0};
}

void c_ENTITY_PARTICLEEX::UpdateVisibility(int)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer || !m_pDefinition || !m_pDefinition->IsReady() || !pRenderer->IsBoxVisible(m_box))
        return;
    if (m_pEffect) {
        AddParticlesEmiterLights(m_pEffect);
        QueueMeshParticles(*m_pEffect);
    }
    pRenderer->AddEffectEntity(this);
}

bool c_ENTITY_PARTICLEEX::HasParticleEmitter() const
{
    return m_pEffect && m_pDefinition && m_pDefinition->IsReady();
}

bool c_ENTITY_PARTICLEEX::EnsureEffect()
{
    if (m_pEffect)
        return true;
    if (!m_pDefinition || !m_pDefinition->IsReady())
        return false;
    m_pEffect = CParticlesEmiter::Create();
    if (!m_pEffect)
        return false;
    m_pEffect->Init(this, m_pDefinition, 0);
    return true;
}

void c_ENTITY_PARTICLEEX::RestartParticles()
{
    if (!m_pEffect || !m_pDefinition)
        return;
    m_pDefinition->WaitUntilLoaded();
    m_pEffect->Init(this, m_pDefinition, 0);
}

bool c_ENTITY_PARTICLEEX::StepEffect(int bEmit)
{
    if (!m_bPlaced || !EnsureEffect())
        return true;
    // Sources without a model locator stand at the effect's own position, in world units.
    const float afWorld[3] = {m_mEffectWorld.m[3][0] * 6.4f, m_mEffectWorld.m[3][1] * 6.4f,
                              m_mEffectWorld.m[3][2] * 6.4f + 4096.0f};
    for (int a = 0; a < 3; ++a)
        m_pEffect->m_anPosition[a] = int32_t(afWorld[a]);
    return m_pEffect->Update(bEmit) != 0;
}
