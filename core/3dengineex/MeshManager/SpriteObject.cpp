/*
 * Builds sprite objects from their names, gathers their vertices into one dynamic buffer and
 * supplies the effects that draw them. CSpriteBatch works as a small state machine: Reserve opens
 * a batch through Begin, hands out locked memory, and calls Flush when the texture changes or the
 * batch is full enough. The last batch has no later Reserve to push it out, so it needs a Flush of
 * its own. RunSpriteTechnique wraps the drawing callback in effect passes, and
 * SSpriteSceneParameters supplies the camera, light, fog and time values.
 */
#include "3dengineex/MeshManager/SpriteObject.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"

#include <cmath>
#include <cstring>
#include <strings.h>

// With the prefix "P_", the name "P_leaf.dds:2:3" loads "leaf.dds" and keeps ":2:3" as the sizes,
// leading colon included. A name without the prefix leaves the texture null and the sizes empty.
c_OBJECT_SPRITE::c_OBJECT_SPRITE(const char* szName, const char* szPrefix) : c_OBJECT(szName)
{
    const size_t nPrefix = std::strlen(szPrefix);
    if (!szName || strncasecmp(szName, szPrefix, nPrefix) != 0) {
        REPORT_ERROR(nullptr);
        return;
    }
    m_bNamed = true;
    const char* szTexture = szName + nPrefix;
    const char* szColon = std::strchr(szTexture, ':');
    const std::string strTexture = szColon ? std::string(szTexture, size_t(szColon - szTexture)) : szTexture;
    m_strSizes = szColon ? szColon : "";
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        m_pTexture = pInterface->LoadTexture(strTexture.c_str(), 1, 1, 0, 1, 0, 0);
}

c_OBJECT_SPRITE::~c_OBJECT_SPRITE()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && m_pTexture)
        pInterface->ReleaseTexture(m_pTexture, 1);
}

// The box is copied first because TransformAABB changes it in place. When the answer is false, s
// is left untouched.
bool c_OBJECT_SPRITE::PlaceInstance(const c_MATRIX& mWorld, const SBoundingBox& localBox, float& s)
{
    c_RENDERER* pRenderer = GetRenderer();
    SBoundingBox box = localBox;
    TransformAABB(box, mWorld);
    if (!pRenderer || !pRenderer->IsBoxVisible(box))
        return false;
    s = GetSpriteScale(mWorld);
    return true;
}

// Adding the three rows turns (1, 1, 1) by the matrix. A uniform scale of 2 gives 2 under any
// rotation, while scales of 1, 2 and 2 give sqrt(9 / 3), about 1.73. The fourth row is not read,
// so position has no effect.
float GetSpriteScale(const c_MATRIX& mWorld)
{
    const float k = 1.0f / std::sqrt(3.0f);
    const c_VECTOR v{k * (mWorld.m[0][0] + mWorld.m[1][0] + mWorld.m[2][0]),
                     k * (mWorld.m[0][1] + mWorld.m[1][1] + mWorld.m[2][1]),
                     k * (mWorld.m[0][2] + mWorld.m[1][2] + mWorld.m[2][2]), 0.0f};
    return VectorLength3(v);
}

// On failure m_pBuffer ends null, which Begin tests before it locks.
void CSpriteBatch::CreateBuffer()
{
    ReleaseBuffer();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    const GfxResult nResult =
        pInterface->GetDevice()->CreateVertexBuffer(m_nStride * m_nVertices, GFXUSAGE_DYNAMIC, 0, &m_pBuffer);
    if (nResult == GFX_OK)
        return;
    if (nResult == GFXERR_OUTOFVIDEOMEMORY)
        REPORT_ERROR("Cannot create vertex buffer (out of memory) !");
    REPORT_ERROR(nullptr);
    m_pBuffer = nullptr;
}

// Vertices of a batch that is still open are dropped undrawn, so call Flush first if they matter.
void CSpriteBatch::ReleaseBuffer()
{
    if (m_pBuffer)
        m_pBuffer->Release();
    m_pBuffer = nullptr;
    m_pLocked = nullptr;
    m_bOpen = false;
}

void CSpriteBatch::Begin(c_D3DTEXTURE* pTexture)
{
    m_pTexture = pTexture;
    m_nCount = 0;
    // The batch counts as open even if the lock below fails. Further Reserve calls for the same
    // texture then return null at once instead of locking and reporting again for each instance.
    m_bOpen = true;
    m_pLocked = nullptr;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    pInterface->InvalidateStateCache(0);
    void* pData = nullptr;
    // Discarding gives fresh memory, so the device can go on reading the previous batch while this
    // one is written.
    if (!m_pBuffer || m_pBuffer->Lock(0, 0, &pData, GFXLOCK_DISCARD) != GFX_OK) {
        REPORT_ERROR("Cannot lock buffer !");
        return;
    }
    m_pLocked = static_cast<uint8_t*>(pData);
}

// The caller must fill all the vertices it is given, as they are counted at once. The flush limit
// is tested before nCount is added, so a batch may run past it: with a limit of 90 and 6 vertices
// per instance, the buffer needs room for 95 to serve every request. A request that does not fit
// gets null and leaves the batch open.
uint8_t* CSpriteBatch::Reserve(c_D3DTEXTURE* pTexture, uint32_t nCount)
{
    if (!m_bOpen || pTexture != m_pTexture || m_nCount >= m_nFlushAt) {
        Flush();
        Begin(pTexture);
    }
    if (!m_pLocked || m_nCount + nCount > m_nVertices)
        return nullptr;
    uint8_t* pOut = m_pLocked + size_t(m_nCount) * m_nStride;
    m_nCount += nCount;
    return pOut;
}

void CSpriteBatch::Flush()
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    if (!m_pLocked)
        return;
    // Unlocked even when the batch is empty, and before the draw that reads the buffer.
    m_pBuffer->Unlock();
    m_pLocked = nullptr;
    if (!m_nCount)
        return;
    // The texture changes while an effect pass may already be running, so it reaches the device
    // only through CommitChanges.
    EffectSetTexture(m_pEffect, m_nTextureParameter, m_pTexture);
    if (m_pEffect && m_pEffect->m_pEffect)
        m_pEffect->m_pEffect->CommitChanges();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    pInterface->SetFVF(m_nFvf);
    pInterface->SetStreamSource(0, m_pBuffer, 0, m_nStride);
    // Vertices form separate triangles, so instances should reserve multiples of 3; a remainder is
    // not drawn.
    pInterface->DrawPrimitive(GFXPT_TRIANGLELIST, 0, m_nCount / 3);
    ++m_nDraws;
}

void SSpriteSceneParameters::Load(SEffectHolder* pEffect)
{
    const struct {
        int* pHandle;
        const char* szName;
    } arrNames[] = {
        {&nWorldViewProj, "IN_WorldViewProj"}, {&nSunDirection, "IN_SunDirection"}, {&nSunAmbient, "IN_SunAmbient"},
        {&nSunDiffuse, "IN_SunDiffuse"},       {&nObserver, "IN_ObserverPosition"}, {&nTime, "IN_Time"},
        {&nTimeNM, "IN_TimeNM"},               {&nAlphaFade, "IN_AlphaFadeFactors"},
        {&nFogParams, "IN_GlobalFogParams"},   {&nFogColour, "IN_GlobalFogColor"},
    };
    for (const auto& name : arrNames)
        *name.pHandle = GetEffectParameter(pEffect, name.szName, 1);
}

// Handles of 0 are skipped. Without a level its values are set to zero, so the effect does not
// keep those of an earlier one.
void SSpriteSceneParameters::Apply(SEffectHolder* pEffect) const
{
    c_RENDERER* pRenderer = GetRenderer();
    const bool bLevel = GetLevelManager() != nullptr;
    const c_VECTOR vZero{};
    const auto setVector = [pEffect](int nHandle, const c_VECTOR& v) {
        if (nHandle)
            EffectSetVector(pEffect, nHandle, &v.x, 4);
    };
    if (nWorldViewProj && pRenderer)
        EffectSetMatrix(pEffect, nWorldViewProj, pRenderer->GetCameraViewProjMatrix());
    setVector(nFogParams, bLevel ? GetLevelFogFactors() : vZero);
    setVector(nFogColour, bLevel ? *GetLevelFogColor() : vZero);
    setVector(nSunDirection, bLevel ? *GetSunDirection() : vZero);
    setVector(nSunAmbient, bLevel ? *GetSunAmbient() : vZero);
    setVector(nSunDiffuse, bLevel ? *GetSunDiffuse() : vZero);
    setVector(nObserver, pRenderer ? pRenderer->GetCameraPosition() : vZero);
    setVector(nAlphaFade, bLevel ? GetViewRangeFadeFactors() : vZero);
    const float t = GetSpriteClockSeconds();
    // At 5250 ms the first value is 0.25 and restarts each second, while the second is 5.25.
    const float fTime = std::fmod(t, 1.0f), fTimeNM = std::fmod(t, 1000.0f);
    if (nTime)
        EffectSetVector(pEffect, nTime, &fTime, 1);
    if (nTimeNM)
        EffectSetVector(pEffect, nTimeNM, &fTimeNM, 1);
}

// The remainder is taken in whole milliseconds, before the conversion, so the float stays small
// and precise: 108250 ms gives 0.25. As 108 is a whole number of seconds, the one-second cycle
// does not jump at the wrap.
float GetSpriteClockSeconds()
{
    return float(uint32_t(GetEngineTimeMs()) % 108000u) * 0.001f;
}

// Sprites batched by pfnPass must be flushed before it returns, or they would be drawn outside the
// pass.
void RunSpriteTechnique(SEffectHolder* pEffect, int nTechnique, int nRestore, void (*pfnPass)())
{
    uint32_t nPasses = 0;
    if (nTechnique && EffectBegin(pEffect, nTechnique, nPasses) == GFX_OK) {
        CGfxEffect& effect = *pEffect->m_pEffect;
        for (uint32_t nPass = 0; nPass < nPasses; ++nPass) {
            effect.BeginPass(nPass);
            pfnPass();
            effect.EndPass();
        }
        effect.End();
    }
    // Runs even if the first technique is 0 or could not begin. Beginning a pass is enough to
    // apply its states.
    if (nRestore && EffectBegin(pEffect, nRestore, nPasses) == GFX_OK) {
        CGfxEffect& effect = *pEffect->m_pEffect;
        for (uint32_t nPass = 0; nPass < nPasses; ++nPass) {
            effect.BeginPass(nPass);
            effect.EndPass();
        }
        effect.End();
    }
}
