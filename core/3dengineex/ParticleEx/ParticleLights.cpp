/*
 * Collects what running effects add to a frame beyond their particles: point lights for the
 * renderer and one camera shake. BeginParticleFrame has to run before the frame's effects, since
 * it takes back all lent lights and clears the shake strength. AddParticlesEmiterLights then
 * places the draw matrix at the effect, and each running light emitter refines it, evaluates its
 * tables and borrows a pooled light at the resulting position. Shake offers compete in one shared
 * record, where the strongest at the camera wins. The ambient and sun tint for particles is
 * computed separately from the level's light.
 */
#include "3dengineex/ParticleEx/ParticleLights.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "3dengineex/Renderer/Renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// The first nLent entries are in use this frame. Later ones are null or keep a light from an
// earlier frame for reuse.
struct SLightPool {
    c_ENTITY_LIGHT* apLights[PARTICLE_LIGHT_POOL] = {};
    int nLent = 0;
};

SLightPool& LightPool()
{
    static SLightPool s_pool;
    return s_pool;
}

// Places the light at the translation of the current draw matrix, so the caller must have set that
// matrix up. Once the pool is used up, further lights of the frame are dropped.
void AddParticleLight(const CParticlesEmiter& effect, float fRange, const float (&afColour)[3], float fInner, int nType)
{
    SLightPool& pool = LightPool();
    if (pool.nLent >= PARTICLE_LIGHT_POOL)
        return;
    // A reference to the slot, so a light made here stays in the pool and is reused in later
    // frames.
    c_ENTITY_LIGHT*& pLight = pool.apLights[pool.nLent];
    if (!pLight)
        pLight = new c_ENTITY_LIGHT(1, 1, 1, 1);
    const c_MATRIX& m = DrawMatrixState().mDraw;
    pLight->m_afColour[0] = afColour[0], pLight->m_afColour[1] = afColour[1], pLight->m_afColour[2] = afColour[2];
    pLight->m_afColour[3] = 1;
    // 0.15625 is 40 / 256, so a range of 256 becomes 40. fInner is a fraction of the range, not a
    // distance.
    pLight->m_fRange = fRange * 0.15625f;
    pLight->m_fInnerRange = fRange * fInner * 0.15625f;
    pLight->m_nLightType = nType;
    constexpr uint32_t COPIED = 0x04 | 0x20;
    // Bits 0x04 and 0x20 follow the owner and are cleared without one. A reused light would
    // otherwise keep those of the effect that had it before.
    pLight->m_nFlags = (pLight->m_nFlags & ~COPIED) | (effect.m_pOwner ? effect.m_pOwner->m_nFlags & COPIED : 0);
    pLight->m_vLightPosition = {m.m[3][0], m.m[3][1], m.m[3][2], 1};
    pLight->m_vPosition = pLight->m_vLightPosition;
    pLight->UpdateMatrix();
    pLight->OnMoved();
    if (c_RENDERER* pRenderer = GetRenderer())
        pRenderer->AddLight(pLight);
    ++pool.nLent;
}

void EmitParticleLight(const CParticlesEmiter& effect, const CEmiter& e)
{
    const CEmiterParams& E = *e.m_pEmiter;
    if (effect.m_nStep < e.m_nStartDelay)
        return;
    // All tables are sampled at the emitter's position in its cycle, each with its own stored
    // random number. A range of 0 or a fully black colour ends the work before a light is
    // borrowed.
    const int k = e.m_nCyclePosition;
    const float fRange = e.EmiterPair(EP_LIGHT_RANGE, k, e.m_nLightRangeRandom);
    if (fRange == 0)
        return;
    const float fIntensity = e.EmiterPair(EP_LIGHT_INTENSITY, k, e.m_nLightStrengthRandom);
    float afColour[3];
    for (int i = 0; i < 3; ++i)
        afColour[i] = fIntensity * e.EmiterPair(EP_LIGHT_RED + i, k, e.m_anLightColourRandoms[i]);
    // Checked after the intensity is multiplied in, so an intensity of 0 also saves the pool slot.
    if (afColour[0] == 0 && afColour[1] == 0 && afColour[2] == 0)
        return;
    // The number of pushes depends on target, placement and locator. Counting them lets the end
    // pop exactly as many, so the next emitter starts from the effect's matrix again.
    int nPushed = 0;
    const auto Push = [&nPushed] {
        PushDrawMatrix();
        ++nPushed;
    };
    if (E.bAtTarget && effect.m_anTarget[0] != 0) {
        Push();
        SetDrawMatrixPosition(float(effect.m_anTarget[0]) / 256.0f, float(effect.m_anTarget[1]) / 256.0f,
                              float(effect.m_anTarget[2]) / 256.0f);
        SetDrawMatrixAngleF(e.m_afAngles[0]);
    }
    const float* p = e.m_afPosition;
    if (E.nPlacement == PLACEMENT_WORLD) {
        Push();
        SetDrawMatrixPosition(p[0] / 256.0f, p[1] / 256.0f, p[2] / 256.0f);
        SetDrawMatrixAngleF(e.m_afAngles[0]);
    } else {
        c_ENTITY_MODEL* pModel = effect.m_pOwner ? effect.m_pOwner->GetParent() : nullptr;
        // The locator is used only when the parent is a model that is ready and has that index;
        // otherwise the light is placed relative to the effect itself.
        if (E.nPlacement == PLACEMENT_LOCATOR && pModel && pModel->GetType() == ENTITY_MODEL && pModel->IsReady() &&
            e.m_nLocatorIndex >= 0 && e.m_nLocatorIndex < pModel->GetLocatorCount()) {
            Push();
            c_MATRIX mLocator;
            pModel->GetLocatorLocalMatrix(e.m_nLocatorIndex, mLocator);
            DrawMatrixState().mDraw = MatrixThen(mLocator, GetEntityAxisMatrix());
            MultiplyDrawMatrixByTop();
        }
        Push();
        // Unlike the world placement above, this position is an offset and is combined with the
        // matrix set so far.
        SetDrawMatrixTranslation(p[0] / 256.0f, p[1] / 256.0f, p[2] / 256.0f);
        SetDrawMatrixAngleF(e.m_afAngles[0]);
        MultiplyDrawMatrixByTop();
    }
    AddParticleLight(effect, fRange, afColour, E.fLightInnerRange, E.nLightType);
    for (int i = 0; i < nPushed; ++i)
        PopDrawMatrix();
}

} // namespace

SParticleShake& ParticleShake()
{
    static SParticleShake s_shake;
    return s_shake;
}

void BeginParticleFrame()
{
    // The lights themselves are kept for reuse. Clearing the strength alone is enough for the
    // shake, since an accepted offer rewrites the other fields.
    LightPool().nLent = 0;
    ParticleShake().fStrength = 0;
}

int GetParticleLightCount()
{
    return LightPool().nLent;
}

bool CEmiter::IsRunningForLights(const CParticlesEmiter& effect) const
{
    if (effect.m_nFlags & (EFFECT_DISABLED | EFFECT_FINISHING))
        return false;
    // Suspending an effect stops only its state-dependent emitters; the others go on giving light.
    if ((effect.m_nFlags & EFFECT_SUSPENDED) && (m_nFlags & EMITER_STATE_DEPENDENT))
        return false;
    // Runs after the start delay and outside a pause, while the current cycle is unfinished or
    // further cycles are allowed.
    return effect.m_nStep >= m_nStartDelay && m_nPauseCountdown == 0 &&
           (m_nCyclePosition < m_nCycleLength || m_nCompletedCycles < m_nAllowedCycles);
}

void AddParticlesEmiterLights(const CParticlesEmiter* pEffect)
{
    if (!EngineVars().ParticleLights || !pEffect)
        return;
    // The base matrix is set only when the first emitter with a light is found, so effects without
    // one cost no matrix work.
    bool bPlaced = false;
    SDrawMatrixState& s = DrawMatrixState();
    const c_MATRIX mSaved = s.mDraw;
    for (const CEmiter& e : pEffect->m_arrEmiters) {
        if (!e.m_pEmiter || !e.m_pUse || !e.m_pEmiter->bLight || !IsEmiterUseEnabled(*e.m_pUse) ||
            !e.IsRunningForLights(*pEffect))
            continue;
        if (!bPlaced) {
            bPlaced = true;
            if (pEffect->m_pOwner) {
                // An owned effect follows its entity's world matrix; a free one uses its own
                // position, stored in 1/256 units, and its angles.
                s.mDraw = pEffect->m_pOwner->m_mWorld;
            } else {
                SetDrawMatrixPosition(float(pEffect->m_anPosition[0]) / 256.0f, float(pEffect->m_anPosition[1]) / 256.0f,
                                      float(pEffect->m_anPosition[2]) / 256.0f);
                SetDrawMatrixAngles(pEffect->m_anAngles[2], pEffect->m_anAngles[1], pEffect->m_anAngles[0]);
            }
        }
        EmitParticleLight(*pEffect, e);
    }
    // Restored for the caller, because the base matrix was written over the current one without a
    // push.
    s.mDraw = mSaved;
}

void FreeParticleLights()
{
    SLightPool& pool = LightPool();
    for (c_ENTITY_LIGHT*& pLight : pool.apLights) {
        delete pLight;
        // Set to null so that AddParticleLight makes a new light if effects are drawn again.
        pLight = nullptr;
    }
    pool.nLent = 0;
}

// Works out the emitter's shake as felt at the camera and keeps it if no stronger one was offered
// this frame.
void OfferParticleShake(const CEmiter& e, const CParticlesEmiter& effect, const float (&afOrigin)[3])
{
    const CEmiterParams& d = *e.m_pEmiter;
    SParticleShake& shake = ParticleShake();
    const bool bIdle = effect.m_nStep < e.m_nStartDelay ||
                       ((effect.m_nFlags & EFFECT_SUSPENDED) && (e.m_nFlags & EMITER_STATE_DEPENDENT));
    float s;
    int c = 0, n;
    if (d.fShakeTime > 0) {
        n = SecondsToSteps(d.fShakeTime);
        c = e.m_nCyclePosition;
        // Also rules out n = 0, which is the divisor below.
        if (n <= 0 || c >= n || bIdle)
            return;
        // After the last cycle the steps since its end are added, so a shake longer than the cycle
        // can run out. With length 10, no further cycles, no delay and effect step 12, c becomes
        // 10 + 12 - 10 = 12.
        if (e.m_nCyclePosition >= e.m_nCycleLength && e.m_nCompletedCycles >= e.m_nAllowedCycles)
            c += effect.m_nStep - e.m_nCycleLength * (e.m_nAllowedCycles + 1) - e.m_nStartDelay;
        if (c >= n)
            return;
        // Fades linearly to 0: strength 4 at step 15 of 30 gives 2.
        s = float(n - c) * d.fShakeStrength / float(n);
    } else {
        if (bIdle)
            return;
        s = d.fShakeStrength;
        n = e.m_nCycleLength;
    }
    const c_VECTOR& cam = DrawMatrixState().vCamera;
    float afDelta[3] = {std::fabs(afOrigin[0] - cam.x), std::fabs(afOrigin[1] - cam.y), std::fabs(afOrigin[2] - cam.z)};
    std::sort(afDelta, afDelta + 3);
    // Estimates the distance without a square root, from the largest difference, half the middle
    // one and a quarter of the smallest. Differences of 3, 4 and 12 give 14.75, where the exact
    // distance is 13.
    const float L = afDelta[2] + 0.5f * afDelta[1] + 0.25f * afDelta[0];
    const float fFull = EngineVars().ParticleShakeFullRange, fFade = EngineVars().ParticleShakeFadeRange;
    if (L >= fFade)
        return;
    // Full strength up to fFull, then a linear fall to 0 at fFade: with 10 and 30, a distance of
    // 20 halves it. The divisor is at least 1 even when the two ranges nearly meet.
    if (L > fFull)
        s = s * (fFade - L) / std::max(1.0f, fFade - fFull);
    // An equal offer replaces the earlier one, so the last of several equal shakes is kept.
    if (s < shake.fStrength)
        return;
    shake.fStrength = s;
    // The emitter's own strength, before the fades over time and distance that fStrength includes.
    shake.fEmiterStrength = d.fShakeStrength;
    shake.nLength = n;
    shake.nElapsed = c;
}

void GetParticleLightColour(float (&afColour)[4])
{
    // Without a level (the model preview, tools) particles show their own colours.
    const bool bLevel = GetLevelManager() != nullptr;
    const c_VECTOR* pAmbient = bLevel ? GetSunAmbient() : nullptr;
    const c_VECTOR* pSun = bLevel ? GetSunDiffuse() : nullptr;
    const SEngineVariables& vars = EngineVars();
    // Without an ambient colour white is used, and without a sun black, so the missing sun adds
    // nothing.
    const c_VECTOR a = pAmbient ? *pAmbient : c_VECTOR{1, 1, 1, 1};
    const c_VECTOR s = pSun ? *pSun : c_VECTOR{0, 0, 0, 0};
    // The weighted sum is capped at 1: 0.5 ambient and 0.75 sun at weights of 1 give 1, not 1.25.
    // Alpha is the ambient's, neither weighted nor capped.
    afColour[0] = std::min(1.0f, a.x * vars.ParticleLightAmbientWeight + s.x * vars.ParticleLightSunWeight);
    afColour[1] = std::min(1.0f, a.y * vars.ParticleLightAmbientWeight + s.y * vars.ParticleLightSunWeight);
    afColour[2] = std::min(1.0f, a.z * vars.ParticleLightAmbientWeight + s.z * vars.ParticleLightSunWeight);
    afColour[3] = a.w;
}
