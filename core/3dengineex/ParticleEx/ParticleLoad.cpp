#include "3dengineex/ParticleEx/ParticleLoad.h"

#include "3dengineex/ParticleEx/ParticleDraw.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The fewest of the last 30 candidates that must agree before the level moves by one.
constexpr int HISTORY_AGREEMENT = 21;
constexpr int MIN_BUDGET = 10;
constexpr int MAX_LOAD_LEVEL = 9;

void SetBudgetValue(int& nTarget, int nValue)
{
    nTarget = std::max(nValue, MIN_BUDGET);
}

int CandidateLevel(const SParticleLoadState& s)
{
    if (s.nForcedLevel >= 1)
        return s.nForcedLevel;
    const uint32_t n = s.anVisited[PC_OWNED];
    const int b = std::max(1, s.nBudget);
    if (!s.bAutoLevel || n < uint32_t(b))
        return 0;
    const int64_t nLoad = int64_t(n) * 100 / b;
    int nLevel = 0;
    for (int t : s.anThresholds)
        if (nLoad >= t)
            ++nLevel;
    return nLevel;
}

void ExtendBox(SBoundingBox& box, const float (&v)[3], bool bFirst, bool bZ)
{
    float* pMin = &box.vMin.x;
    float* pMax = &box.vMax.x;
    for (int a = 0; a < (bZ ? 3 : 2); ++a) {
        pMin[a] = bFirst ? v[a] : std::min(pMin[a], v[a]);
        pMax[a] = bFirst ? v[a] : std::max(pMax[a], v[a]);
    }
}

} // namespace

SParticleLoadState& ParticleLoad()
{
    static SParticleLoadState s_state;
    return s_state;
}

int ParticleCounterOf(const CParticlesEmiter& effect, int nPass)
{
    if (!effect.m_pOwner)
        return PC_FREE;
    return (nPass & PARTICLE_PASS_REFLECTION) ? PC_OWNED_REFLECTION : PC_OWNED;
}

void SetParticleDetailLevel(int nDetail)
{
    SParticleLoadState& s = ParticleLoad();
    s.nDetail = nDetail;
    s.nBudget = s.anPresetBudgets[nDetail == 1 ? 1 : nDetail == 2 ? 2 : 0];
}

void SetParticleBudget(int nValue)
{
    SetBudgetValue(ParticleLoad().nBudget, nValue);
}

void SetParticleBudgetOther(int nValue)
{
    SetBudgetValue(ParticleLoad().anPresetBudgets[0], nValue);
}

void SetParticleBudget1(int nValue)
{
    SetBudgetValue(ParticleLoad().anPresetBudgets[1], nValue);
}

void SetParticleBudget2(int nValue)
{
    SetBudgetValue(ParticleLoad().anPresetBudgets[2], nValue);
}

void SetParticleAutoLevel(int bAuto)
{
    ParticleLoad().bAutoLevel = bAuto;
    if (!bAuto)
        ParticleLoad().nLevel = 0;
}

void SetParticleForcedLevel(int nLevel)
{
    // The drawing knows ten levels: a forced one above them means the strongest thinning.
    ParticleLoad().nForcedLevel = std::min(nLevel, MAX_LOAD_LEVEL);
}

void UpdateParticleLoadLevel()
{
    SParticleLoadState& s = ParticleLoad();
    const int nCandidate = CandidateLevel(s);
    std::copy_backward(std::begin(s.anHistory), std::end(s.anHistory) - 1, std::end(s.anHistory));
    s.anHistory[0] = nCandidate;
    std::fill(std::begin(s.anDrawn), std::end(s.anDrawn), 0u);
    std::fill(std::begin(s.anVisited), std::end(s.anVisited), 0u);
    if (nCandidate == s.nLevel)
        return;
    if (std::abs(nCandidate - s.nLevel) == 1) {
        const bool bDown = nCandidate < s.nLevel;
        const auto nAgree = std::count_if(std::begin(s.anHistory), std::end(s.anHistory),
                                          [&](int h) { return bDown ? h <= nCandidate : h >= nCandidate; });
        if (nAgree < HISTORY_AGREEMENT)
            return;
    }
    s.nLevel = std::clamp(nCandidate, 0, 9);
}

int GetParticlesEmiterBounds(SBoundingBox& box, const CParticlesEmiter& effect, const c_VECTOR& vPoint, int& bOut)
{
    bOut = 0;
    for (const CEmiter& e : effect.m_arrEmiters) {
        if (!e.m_pParticle || e.m_pParticle->nKind != 6)
            continue;
        const float t[3] = {float(effect.m_anTarget[0]) * 0.15625f, float(effect.m_anTarget[1]) * 0.15625f,
                            float(effect.m_anTarget[2] - 4096) * 0.15625f};
        const float p[3] = {vPoint.x, vPoint.y, vPoint.z};
        ExtendBox(box, p, true, true);
        ExtendBox(box, t, false, true);
        return 1;
    }
    if (!(effect.m_nFlags & EFFECT_WORLD_BOUNDS))
        return 0;
    bOut = 1;
    bool bFound = false;
    for (const CEmiter& e : effect.m_arrEmiters) {
        const CParticleParams* P = e.m_pParticle;
        if (!P || P->nSpace != PARTICLE_SPACE_WORLD)
            continue;
        const int n = e.m_nLiveCount;
        int i = 0;
        for (const CParticle* p = e.m_pFirst; p; p = p->pNext, ++i) {
            const bool bSampled = p == e.m_pFirst || p == e.m_pLast || i == n / 4 || i == n / 2 || i == 3 * n / 4;
            if (bFound && !bSampled)
                continue;
            float z = p->afPosition[2];
            if (!bFound && P->abMotion[PM_FOLLOW_TERRAIN] && P->bTableAnimation && !(P->nParticleFlags & PF_STATIC_OFFSET))
                z += float(GetEffectSurfaceHeight(effect, int(p->afPosition[1]), int(p->afPosition[0])));
            const float v[3] = {p->afPosition[0] * 0.15625f, p->afPosition[1] * 0.15625f, (z - 4096.0f) * 0.15625f};
            ExtendBox(box, v, !bFound, !bFound);
            bFound = true;
        }
    }
    return bFound ? 1 : 0;
}

int GetParticleGridHeight(const CParticlesEmiter* pEffect, int nGridX, int nGridY)
{
    // The raw altitude sample: no object floors, no water, no interpolation.
    const auto pfn = ParticleHooks().pfnGroundHeight;
    return pEffect && pfn ? pfn(pEffect->m_pOwner, nGridX * 64, nGridY * 64, 0, 0, 0) : 4096;
}

namespace {

int RegisterParticleLoadCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Particles.LoadAdaptive", SetParticleAutoLevel, "1 lets the particle detail follow the load"),
        ConsoleCommand("Particles.LoadLevel", SetParticleForcedLevel, "forces a particle detail level"),
        ConsoleCommand("Particles.Budget", SetParticleBudget, "particle budget of the current level"),
        ConsoleCommand("Particles.BudgetLow", SetParticleBudgetOther, "particle budget of the low level"),
        ConsoleCommand("Particles.BudgetMedium", SetParticleBudget1, "particle budget of the medium level"),
        ConsoleCommand("Particles.BudgetHigh", SetParticleBudget2, "particle budget of the high level"),
    };
    return RegisterConsoleDeclsEach(decls, "Engine command");
}

[[maybe_unused]] const int s_nParticleLoadCommandsRefused = RegisterParticleLoadCommands();

} // namespace
