#include "3dengineex/ParticleEx/ParticleSpawn.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "enginecore/Misc/MathUtil.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr float GRAVITY_PER_STEP = 0.0011111111f;
// 1 / (30 x 32766): a draw times the turbulence gives a uniform drift in 0 .. turbulence / 30.
constexpr float TURBULENCE_SCALE = 1.0173147e-6f;

void StepParticleFrames(const CParticleParams& P, CParticle& p)
{
    int n = p.nFrameCount;
    if (n == 0)
        return;
    const int nTextures = int(P.arrTextures.size());
    if (P.nAnimatedFrames != 1) {
        const int nLife = std::max<int>(1, p.nLife);
        p.nFrame = int16_t(std::min<int>(p.nAge, nLife - 1) * n / nLife + (nTextures <= 1 ? P.nFirstFrame : 0));
        return;
    }
    if (p.nFrameSpeed <= 0 || p.nAge == 0)
        return;
    int nAccumulator = p.nFrameAccumulator + p.nFrameSpeed;
    const int k = nAccumulator / 1000;
    if (k == 0) {
        p.nFrameAccumulator = int16_t(nAccumulator);
        return;
    }
    p.nFrameAccumulator = int16_t(nAccumulator % 1000);
    const int lo = nTextures >= 2 ? 0 : P.nFirstFrame;
    const int hi = nTextures >= 2 ? nTextures - 1 : P.nLastFrame;
    int f = p.nFrame;
    if (P.bPingPong) {
        const int nLower = std::min(lo, hi), nUpper = std::max(lo, hi);
        if (n <= 0) {
            f -= k;
            if (f < nLower) {
                n = -n;
                f = std::min(2 * nLower - f, nUpper);
            }
        } else {
            f += k;
            if (f > nUpper) {
                n = -n;
                f = std::max(2 * nUpper - f, nLower);
            }
        }
    } else if (n > 0) {
        f += k;
        if (f > hi)
            f = std::min(lo + (f - hi - 1), hi);
    } else {
        f -= k;
        if (f < lo)
            f = std::max(hi + (f - lo + 1), lo);
    }
    p.nFrame = int16_t(f);
    p.nFrameCount = int16_t(n);
}

bool StepParticle(const CParticlesEmiter& effect, CEmiter& e, CParticle& p)
{
    const CParticleParams& P = *e.m_pParticle;
    SParticleState& state = ParticleState();
    ++(effect.m_pOwner ? state.nSteppedOwned : state.nSteppedFree);
    ++p.nAge;
    if (p.nLife < p.nAge)
        return false;
    const int nAge = p.nAge;
    if (!P.bTableAnimation) {
        const float g = P.fGravity * GRAVITY_PER_STEP;
        float f = 1.0f, fDrop;
        float d[3] = {p.afVelocity[0], p.afVelocity[1], p.afVelocity[2]};
        if (!(P.nParticleFlags & PF_CONSTANT_SPEED)) {
            f = ParticlePairAt(P, PP_SPEED, p.nLife, nAge, p.anRandoms);
            fDrop = -(float(nAge) * float(nAge) * f * f * g * 0.5f);
            for (float& v : d)
                v *= f;
        } else {
            fDrop = -(float(nAge * nAge) * g * 0.5f);
        }
        d[2] += fDrop - p.fOffsetScale;
        p.fOffsetScale = fDrop;
        if (P.abMotion[PM_YAW_FOLLOWS])
            p.afAngles[0] = float(GetAngleFromTo(int(d[0]), int(d[1]), 0, 0) & 255);
        if (P.abMotion[PM_PITCH_FOLLOWS]) {
            const float fRise = nAge == 0 ? d[2] - f * f * g * 0.5f : d[2];
            const int h = ApproxLength2D(std::abs(int(d[0])), std::abs(int(d[1])));
            p.afAngles[1] = float(GetAngleOfVector(h, int(fRise)) & 255);
        }
        if (P.abMotion[PM_ROLL_FROM_TABLE] && !(P.nParticleFlags & PF_STATIC_ANGLES))
            p.afAngles[2] = ParticlePairAt(P, PP_ROLL, p.nLife, nAge, p.anRandoms);
        if (P.fWindFactor != 0) {
            d[0] += float(state.nWindX) * P.fWindFactor;
            d[1] += float(state.nWindY) * P.fWindFactor;
        }
        if (P.fTurbulence != 0) {
            const float t = P.fTurbulence;
            d[0] += float(e.NextRandom()) * t * TURBULENCE_SCALE - t / 60.0f;
            d[1] += float(e.NextRandom()) * t * TURBULENCE_SCALE - t / 60.0f;
        }
        for (int a = 0; a < 3; ++a)
            p.afPosition[a] += d[a];
    }
    if (P.nSpace == PARTICLE_SPACE_WORLD && P.abMotion[PM_GROUND_TEST] && nAge % 4 == 0) {
        float v[3] = {p.afPosition[0], p.afPosition[1], p.afPosition[2]};
        if (P.bTableAnimation && !(P.nParticleFlags & PF_STATIC_OFFSET)) {
            float o[3];
            for (int a = 0; a < 3; ++a)
                o[a] = ParticlePairAt(P, PP_OFFSET_X + a, p.nLife, nAge, p.anRandoms) * p.fOffsetScale;
            if (p.pMatrix)
                TurnVector(o, *p.pMatrix);
            for (int a = 0; a < 3; ++a)
                v[a] += o[a];
            if (P.abMotion[PM_FOLLOW_TERRAIN])
                v[2] += float(GetEffectSurfaceHeight(effect, int(v[1]), int(v[0])));
        }
        const auto pfnTest = ParticleHooks().pfnPositionTest;
        if (pfnTest && !pfnTest(effect.m_pOwner, int(v[0]), int(v[1]), int(v[2])))
            return false;
    }
    StepParticleFrames(P, p);
    return true;
}

} // namespace

bool CEmiter::UpdateParticles(const CParticlesEmiter& effect)
{
    if (!m_pParticle)
        return m_pFirst != nullptr;
    CParticle* pPrevious = nullptr;
    for (CParticle* p = m_pFirst; p;) {
        CParticle* pNext = p->pNext;
        if (StepParticle(effect, *this, *p)) {
            pPrevious = p;
        } else {
            (pPrevious ? pPrevious->pNext : m_pFirst) = pNext;
            if (m_pLast == p)
                m_pLast = pPrevious;
            CParticle::Destroy(p);
            if (--m_nLiveCount == 0)
                m_nNextParticleId = 0;
        }
        p = pNext;
    }
    return m_pFirst != nullptr;
}
