/*
 * Keeps one static list of short-lived particle effects, oldest first. StartImpactBurst loads a
 * particle file, binds a new emitter to it and appends it; TickImpactBursts steps the list and
 * drops what has ended; DrawImpactBursts passes the entries of one level to the renderer. The list
 * owns its emitters, so an entry leaves it only after EndBurst has destroyed its emitter.
 */
#include "gamecore/Graph/ImpactBursts.h"

#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/ResourceSystem/FileManager.h"

#include <algorithm>
#include <vector>

namespace {

// Bursts at once; a fight of many missiles drops the oldest first.
constexpr size_t MOST_BURSTS = 64;

struct SBurst {
    // Never null while the entry is in the list, so the loops below use it unchecked.
    CParticlesEmiter* pEffect = nullptr;
    // A tag that is only compared, never dereferenced.
    const void* pLevel = nullptr;
    int nStepsLeft = 0;
};

struct SBurstTable {
    std::vector<SBurst> arrBursts;
    int nStarted = 0;
};

SBurstTable& Bursts()
{
    static SBurstTable s_table;
    return s_table;
}

void EndBurst(SBurst& burst)
{
    if (burst.pEffect)
        burst.pEffect->Destroy();
    burst.pEffect = nullptr;
}

template <class Pred> void EndBurstsWhere(Pred pred)
{
    std::vector<SBurst>& arrBursts = Bursts().arrBursts;
    // The predicate runs once per entry, so it may count the entry down as it tests it.
    const auto itEnded = std::remove_if(arrBursts.begin(), arrBursts.end(), [&](SBurst& burst) {
        if (!pred(burst))
            return false;
        EndBurst(burst);
        return true;
    });
    arrBursts.erase(itEnded, arrBursts.end());
}

} // namespace

bool StartImpactBurst(const char* szParticleFile, const void* pLevel, const int32_t (&anPosition)[3], uint8_t nYaw,
                      int nMostSteps)
{
    if (!szParticleFile || !*szParticleFile || nMostSteps <= 0 || CFileManager::GetFileTime(szParticleFile) == 0)
        return false;
    CParticlesMesh* pMesh = LoadParticlesMesh(szParticleFile, 0);
    if (!pMesh)
        return false;
    CParticlesEmiter* pEffect = CParticlesEmiter::Create();
    if (pEffect)
        pEffect->Init(nullptr, pMesh, 0);
    // Released before the null check, so the definition is given back when no emitter was free
    // too.
    pMesh->Release();
    if (!pEffect)
        return false;
    for (int i = 0; i < 3; ++i)
        pEffect->m_anPosition[i] = anPosition[i];
    pEffect->m_anAngles[0] = nYaw;
    pEffect->m_anAngles[1] = pEffect->m_anAngles[2] = 0;
    std::vector<SBurst>& arrBursts = Bursts().arrBursts;
    // With 64 bursts playing, the 65th ends the one at the front, which is the oldest because new
    // ones are added at the back.
    if (arrBursts.size() >= MOST_BURSTS) {
        EndBurst(arrBursts.front());
        arrBursts.erase(arrBursts.begin());
    }
    arrBursts.push_back({pEffect, pLevel, nMostSteps});
    ++Bursts().nStarted;
    return true;
}

void TickImpactBursts()
{
    // The count drops before the test: with nMostSteps 1 the first tick still updates the effect
    // and the second ends it without an update.
    EndBurstsWhere([](SBurst& burst) { return --burst.nStepsLeft < 0 || burst.pEffect->Update(1) == 0; });
}

void DrawImpactBursts(const void* pLevel)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    for (const SBurst& burst : Bursts().arrBursts) {
        if (burst.pLevel == pLevel)
            pRenderer->AddParticleEffect(burst.pEffect);
    }
}

void EndImpactBursts(const void* pLevel)
{
    EndBurstsWhere([pLevel](const SBurst& burst) { return !pLevel || burst.pLevel == pLevel; });
}

int GetImpactBurstCount()
{
    return int(Bursts().arrBursts.size());
}

int GetImpactBurstParticleCount()
{
    int nCount = 0;
    for (const SBurst& burst : Bursts().arrBursts)
        nCount += burst.pEffect->GetLiveParticleCount();
    return nCount;
}

int GetImpactBurstsStarted()
{
    return Bursts().nStarted;
}

bool GetNewestImpactBurstPosition(int32_t (&anPosition)[3])
{
    const std::vector<SBurst>& arrBursts = Bursts().arrBursts;
    if (arrBursts.empty())
        return false;
    for (int i = 0; i < 3; ++i)
        anPosition[i] = arrBursts.back().pEffect->m_anPosition[i];
    return true;
}
