/*
 * Runs particle effects at fixed points of the screen: Start loads a particle file and adds an
 * emitter, Step advances the emitters on the caller's clock, and Draw renders each at the point it
 * was started with. The list holds plain pointers, so an emitter is handed back through Destroy,
 * either when its Update reports the end or with the whole object.
 */
#include "gamecore/Interface/Widgets/ItemCombineEffects.h"

#include "3dengineex/ParticleEx/InterfaceParticles.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/ResourceSystem/FileManager.h"

#include <algorithm>

namespace {

constexpr uint32_t EFFECT_TINT = 0xFFFFFFFF;

} // namespace

CItemCombineEffects::~CItemCombineEffects()
{
    for (SEffect& effect : m_arrEffects)
        effect.pEmiter->Destroy();
}

bool CItemCombineEffects::Start(const char* szFile, int x, int y)
{
    if (!szFile || !*szFile || CFileManager::GetFileTime(szFile) == 0)
        return false;
    CParticlesMesh* pMesh = LoadParticlesMesh(szFile, 0);
    CParticlesEmiter* pEmiter = pMesh ? CParticlesEmiter::Create() : nullptr;
    if (!pEmiter)
        return false;
    pEmiter->Init(nullptr, pMesh, 0);
    m_arrEffects.push_back({pEmiter, x, y});
    return true;
}

void CItemCombineEffects::Step(uint32_t nNow)
{
    // Time beyond the limit is dropped, not caught up later: from 100 to 110 the difference is 10,
    // three steps run and 110 is remembered. A clock that went back gives a negative difference
    // and runs nothing.
    const int nSteps = !m_bStepped ? 1 : std::min<int>(static_cast<int>(nNow - m_nLastTime), COMBINE_EFFECT_MAX_STEPS);
    if (nSteps <= 0)
        return;
    m_bStepped = true;
    m_nLastTime = nNow;
    for (size_t i = 0; i < m_arrEffects.size();) {
        bool bAlive = true;
        for (int nStep = 0; nStep < nSteps && bAlive; ++nStep)
            bAlive = m_arrEffects[i].pEmiter->Update(1) != 0;
        if (bAlive) {
            ++i;
            continue;
        }
        m_arrEffects[i].pEmiter->Destroy();
        // The next effect slides into index i, so i stays as it is here.
        m_arrEffects.erase(m_arrEffects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CItemCombineEffects::Draw() const
{
    for (const SEffect& effect : m_arrEffects)
        RenderInterfaceParticles(float(effect.x), float(effect.y), *effect.pEmiter, -1, -1, EFFECT_TINT);
}
