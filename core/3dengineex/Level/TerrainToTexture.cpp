/*
 * Draws a whole terrain from above into a map texture and can save that map as a picture.
 * RenderToTexture draws the ground layers and then the water into a render target of its own,
 * reads that back into system memory and copies it, scaled, into the caller's texture; SavePicture
 * does the same with a temporary texture and writes it as a BMP. The effect, target and copy are
 * shared by all terrains in s_state. InitTerrainToTexture must have been called before the first
 * drawing, which is when these resources are made, and ReleaseTerrainToTexture frees the textures
 * with the last user.
 */
#include "3dengineex/Level/TerrainToTexture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/TextureFile.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "enginecore/Misc/ErrorReport.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* TERRAIN_TO_TEXTURE_EFFECT = "terraintotexture.efx";
// Maps larger than this are drawn in 32 bits, at full detail and with sharp textures.
constexpr int SMALL_MAP = 256;
// Terrain textures of indices above this are no layer.
constexpr int LAST_LAYER_TEXTURE = 15;
constexpr int WATER_LAVA = 1;
constexpr float UNITS_PER_SAMPLE = 10.0f;

// These values index the name tables below, so both must keep the same order. TTP_TEX0 to TTP_TEX3
// must stay consecutive, because the layer drawing reaches them as TTP_TEX0 + k.
enum { TTT_MAIN, TTT_WATER, TTT_COUNT };
enum { TTP_TEX0, TTP_TEX1, TTP_TEX2, TTP_TEX3, TTP_BOX_INFO, TTP_SUN_VECTOR, TTP_BLEND_COLOR, TTP_COUNT };
const char* const TERRAIN_TO_TEXTURE_TECHNIQUES[TTT_COUNT] = {"RenderMain", "RenderWater"};
const char* const TERRAIN_TO_TEXTURE_PARAMETERS[TTP_COUNT] = {"IN_TerraTex0", "IN_TerraTex1", "IN_TerraTex2", "IN_TerraTex3",
                                           "IN_BoxInfo", "IN_SunVector", "IN_BlendColor"};

// nRefs counts the users, not the resources: it can be above 0 while the pointers are still null,
// since SetUp fills them at the first drawing.
struct STerrainToTexture {
    int nRefs = 0;
    SEffectHolder* pEffect = nullptr;
    int arrTechniques[TTT_COUNT] = {};
    int arrParameters[TTP_COUNT] = {};
    c_D3DTEXTURE* pTarget = nullptr;
    CGfxTexture* pCopy = nullptr;
} s_state;

// Loads the effect and makes the textures; false when something is missing (reported).
bool SetUp()
{
    // A loaded effect marks the setup as done, whether or not the target could be made. A new map
    // size or another try at the target therefore has to wait until the state is released or
    // reloaded.
    if (s_state.pEffect)
        return s_state.pTarget && s_state.pTarget->m_pTexture;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    s_state.pEffect = LoadEffect(TERRAIN_TO_TEXTURE_EFFECT);
    for (int i = 0; i < TTT_COUNT; ++i)
        s_state.arrTechniques[i] = GetEffectTechnique(s_state.pEffect, TERRAIN_TO_TEXTURE_TECHNIQUES[i], 1, TERRAIN_TO_TEXTURE_EFFECT);
    for (int i = 0; i < TTP_COUNT; ++i) {
        s_state.arrParameters[i] = GetEffectParameter(s_state.pEffect, TERRAIN_TO_TEXTURE_PARAMETERS[i], 0);
        // A missing parameter is reported but doesn't stop the setup; only the interface and the
        // target decide the result.
        if (!s_state.arrParameters[i])
            REPORT_ERROR(nullptr);
    }
    if (!pInterface)
        return false;
    const int nSize = std::max(1, EngineSettings().m_nMapRenderSize);
    // A small map is drawn in 16 bits where the device takes such a target, else in 32.
    const bool b16Bit = nSize <= SMALL_MAP && pInterface->GetDevice()->CheckTextureFormat(GFXUSAGE_RENDERTARGET, GFXFMT_R5G6B5);
    const uint32_t nFormat = b16Bit ? GFXFMT_R5G6B5 : GFXFMT_A8R8G8B8;
    s_state.pTarget = pInterface->CreateRenderTarget(nSize, nSize, nFormat, 1, 0);
    // The copy takes the target's size and format so that CopyScaled can read the target back into
    // it. A failure is only reported here; CopyScaled stops on the null pointer.
    if (pInterface->CreateTexture(uint32_t(nSize), uint32_t(nSize), 0, nFormat, GFXPOOL_SYSTEMMEM, &s_state.pCopy) != GFX_OK)
        REPORT_ERROR(nullptr);
    return s_state.pTarget && s_state.pTarget->m_pTexture;
}

// What the drawing changes of the device, put back on every way out.
struct SSavedTargets {
    SGfxViewport viewport;
    CGfxSurface* pTarget = nullptr;
    CGfxSurface* pDepth = nullptr;

    SSavedTargets()
    {
        c_D3DINTERFACE& owner = *GetD3DInterface();
        owner.GetViewport(viewport);
        owner.GetRenderTarget(&pTarget);
        owner.GetDepthStencilSurface(&pDepth);
    }
    ~SSavedTargets()
    {
        c_D3DINTERFACE& owner = *GetD3DInterface();
        // Targets go back before the viewport, because under Direct3D 9 rules setting a render
        // target resets the viewport to cover it.
        if (pTarget)
            owner.SetRenderTarget(pTarget);
        owner.SetDepthStencilSurface(pDepth);
        owner.SetViewport(viewport);
        // The mip limit isn't saved: the four layer samplers go back to 0, which allows every mip
        // level.
        for (uint32_t nSampler = 0; nSampler < 4; ++nSampler)
            owner.SetSamplerState(nSampler, GFXSAMP_MAXMIPLEVEL, 0);
        // The getters in the constructor handed out counted references, given back here after
        // their last use.
        if (pTarget)
            pTarget->Release();
        if (pDepth)
            pDepth->Release();
    }
};

void DrawTerrainLayers(const c_LEVEL_TERRAIN& terrain, const c_VECTOR& vBox)
{
    SEffectHolder* pEffect = s_state.pEffect;
    uint32_t nPasses = 0;
    EffectSetVector(pEffect, s_state.arrParameters[TTP_BOX_INFO], &vBox.x, 4);
    // Brings the direction (-0.35, -0.35, 1) to unit length: the length is about 1.116, which
    // gives about (-0.314, -0.314, 0.896).
    const float fLength = std::sqrt(0.35f * 0.35f * 2.0f + 1.0f);
    const c_VECTOR vSun{-0.35f / fLength, -0.35f / fLength, 1.0f / fLength, 0.0f};
    EffectSetVector(pEffect, s_state.arrParameters[TTP_SUN_VECTOR], &vSun.x, 4);
    if (EffectBegin(pEffect, s_state.arrTechniques[TTT_MAIN], nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *pEffect->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        for (const c_LEVEL_TERRAIN_NODE_LARGE* pLarge : terrain.m_arrLargeNodes) {
            for (const c_LEVEL_TERRAIN_NODE_BIG& big : pLarge->m_arrBig) {
                // Four texture indices are packed one per byte, lowest first: 0x10030201 gives 1,
                // 2, 3 and 16. The 16 is above LAST_LAYER_TEXTURE, so the fourth layer gets a null
                // texture.
                const uint32_t nWord = terrain.GetTextureSetWord(big.m_nBigX, big.m_nBigY);
                for (int k = 0; k < 4; ++k) {
                    const int nIndex = int((nWord >> (8 * k)) & 0xFF);
                    EffectSetTexture(pEffect, s_state.arrParameters[TTP_TEX0 + k],
                                     nIndex <= LAST_LAYER_TEXTURE ? terrain.GetTextureOrNull(nIndex) : nullptr);
                }
                // Parameters changed between BeginPass and EndPass reach the device only through
                // this call, so it must come before the draw.
                effect.CommitChanges();
                // The mask has one bit per cell, and 0xFFFF takes all 16; the water drawing sets
                // the bit of a single cell instead.
                DrawTerrainBigNode(big, 0xFFFF, 0, 0);
            }
        }
        effect.EndPass();
    }
    effect.End();
}

// Water blue by its depth, lava red, over the cells that hold them.
void DrawTerrainWater(const c_LEVEL_TERRAIN& terrain, const c_VECTOR& vBox, int bLowDetail)
{
    SEffectHolder* pEffect = s_state.pEffect;
    uint32_t nPasses = 0;
    EffectSetVector(pEffect, s_state.arrParameters[TTP_BOX_INFO], &vBox.x, 4);
    if (EffectBegin(pEffect, s_state.arrTechniques[TTT_WATER], nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *pEffect->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        for (const c_LEVEL_TERRAIN_NODE_LARGE* pLarge : terrain.m_arrLargeNodes) {
            for (const c_LEVEL_TERRAIN_NODE_BIG& big : pLarge->m_arrBig) {
                for (const c_LEVEL_TERRAIN_NODE_SMALL& cell : big.m_arrSmall) {
                    if (!cell.IsUsed() || !cell.m_pWaterSurface)
                        continue;
                    c_VECTOR vColour{1, 0, 0, 1};
                    if (cell.m_pWaterSurface->m_key.m_nType != WATER_LAVA) {
                        // Depth is measured from the lowest point of the cell, so water that lies
                        // at or below it covers nothing and is skipped.
                        const float fDepth = cell.m_fWaterHeight - cell.m_vBoxMin.z;
                        if (fDepth <= 0.0f)
                            continue;
                        // Opacity grows with depth: 4 units give 0.3 + 0.2 = 0.5, and from 14
                        // units on the blue is full.
                        vColour = {0, 0, 1, std::min(1.0f, 0.3f + 0.05f * fDepth)};
                    }
                    EffectSetVector(pEffect, s_state.arrParameters[TTP_BLEND_COLOR], &vColour.x, 4);
                    effect.CommitChanges();
                    DrawTerrainBigNode(big, 1u << cell.GetSlot(), bLowDetail, 0);
                }
            }
        }
        effect.EndPass();
    }
    effect.End();
}

// The 16-bit or 32-bit map texel as A8R8G8B8, alpha always full.
uint32_t OpaqueTexel(const uint8_t* pRow, int nColumn, uint32_t nFormat)
{
    if (nFormat == GFXFMT_R5G6B5) {
        uint16_t n;
        std::memcpy(&n, pRow + 2 * nColumn, 2);
        // Each channel is shifted up to 8 bits with its low bits left zero, so 16-bit white,
        // 0xFFFF, becomes 0xFFF8FCF8.
        return 0xFF000000u | uint32_t((n >> 11) & 31) * 8 << 16 | uint32_t((n >> 5) & 63) * 4 << 8 | uint32_t(n & 31) * 8;
    }
    uint32_t n;
    std::memcpy(&n, pRow + 4 * nColumn, 4);
    return n | 0xFF000000u;
}

// Copies the map into the destination, scaled by nearest samples; false (reported) where a step fails.
bool CopyScaled(c_D3DTEXTURE& destination)
{
    CGfxTexture* pCopy = s_state.pCopy;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    if (!pCopy || owner.GetRenderTargetData(s_state.pTarget->m_pSurface, pCopy->Level(0)) != GFX_OK) {
        REPORT_ERROR(nullptr);
        return false;
    }
    owner.InvalidateStateCache(0);
    const uint32_t nFormat = destination.m_pTexture->GetFormat();
    // The loop below writes 4-byte texels, so other destination formats are refused before
    // anything is locked.
    if (nFormat != GFXFMT_A8R8G8B8 && nFormat != GFXFMT_X8R8G8B8) {
        REPORT_ERROR(nullptr);
        return false;
    }
    SGfxLockedRect to, from;
    if (destination.m_pTexture->LockRect(0, to, nullptr, 0) != GFX_OK) {
        REPORT_ERROR(nullptr);
        return false;
    }
    if (pCopy->LockRect(0, from, nullptr, GFXLOCK_READONLY) != GFX_OK) {
        REPORT_ERROR(nullptr);
        // The destination is already locked at this point and must not stay so when the copy can't
        // be.
        destination.m_pTexture->UnlockRect(0);
        return false;
    }
    SGfxSurfaceDesc source, target;
    pCopy->GetLevelDesc(0, source);
    destination.m_pTexture->GetLevelDesc(0, target);
    // Source texels per destination texel: from 512 to 256 the step is 2, so column 3 reads column
    // 6; from 256 to 512 it is 0.5, and each texel is used twice.
    const float sx = float(source.nWidth) / float(target.nWidth), sy = float(source.nHeight) / float(target.nHeight);
    for (uint32_t j = 0; j < target.nHeight; ++j) {
        const auto* pFrom = static_cast<const uint8_t*>(from.pBits) + size_t(float(j) * sy) * size_t(from.nPitch);
        auto* pTo = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to.pBits) + size_t(j) * size_t(to.nPitch));
        for (uint32_t i = 0; i < target.nWidth; ++i)
            pTo[i] = OpaqueTexel(pFrom, int(float(i) * sx), source.nFormat);
    }
    pCopy->UnlockRect(0);
    destination.m_pTexture->UnlockRect(0);
    return true;
}

} // namespace

void InitTerrainToTexture()
{
    // Only counts the user, so it needs no device yet.
    ++s_state.nRefs;
}

void ReleaseTerrainToTexture()
{
    if (--s_state.nRefs > 0)
        return;
    // Keeps a surplus release from leaving a negative count, which would swallow the next Init.
    s_state.nRefs = 0;
    s_state.pEffect = nullptr;
    if (s_state.pTarget && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(s_state.pTarget, 1);
    s_state.pTarget = nullptr;
    if (s_state.pCopy)
        s_state.pCopy->Release();
    s_state.pCopy = nullptr;
}

void ReloadTerrainToTexture()
{
    if (s_state.nRefs <= 0)
        return;
    // The count is set to 1 so that the release really frees the resources, then put back for the
    // existing users: 3, 1, 0, 1, 3. The next drawing makes them again with the current settings.
    const int nSaved = s_state.nRefs;
    s_state.nRefs = 1;
    ReleaseTerrainToTexture();
    InitTerrainToTexture();
    s_state.nRefs = nSaved;
}

bool c_LEVEL_TERRAIN::RenderToTexture(c_D3DTEXTURE* pDestination)
{
    if (!pDestination || !pDestination->m_pTexture)
        return false;
    // SetUp stands last, so nothing is loaded without a user or an interface.
    if (s_state.nRefs <= 0 || !GetD3DInterface() || !SetUp()) {
        REPORT_ERROR(nullptr);
        return false;
    }
    if (IsDeviceLost()) {
        REPORT_ERROR("Device is lost !");
        return false;
    }
    // Only distant land is drawn in this mode: there is no near terrain to picture.
    if (EngineVars().MapRenderMode)
        return false;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    bool bDrawn = false;
    {
        CCriticalSectionLock lock(m_csLock);
        UpdateNodes();
        // Opens a scene of its own only outside a frame; inside one, the scene belongs to the
        // frame and must stay open.
        const bool bOwnScene = !IsInFrame();
        if (bOwnScene)
            owner.BeginScene();
        {
            // The inner block ends this object's life before EndScene and before CopyScaled, so
            // the caller's targets are back by then.
            const SSavedTargets saved;
            if (owner.SetRenderTarget(s_state.pTarget->m_pSurface) != GFX_OK) {
                REPORT_ERROR(nullptr);
            } else {
                // With no depth buffer the drawing order decides what shows, which is why the
                // water comes after the layers.
                owner.SetDepthStencilSurface(nullptr);
                ApplyDefaultRenderStates();
                owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
                owner.SetRenderState(GFXRS_ZENABLE, 0);
                owner.GetDevice()->Clear(GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
                const int nSize = s_state.pTarget->m_nWidth;
                // Small maps skip the sharpest mips: size 256 with quality 2 starts at level 10 -
                // 2 = 8. Above 256 the result is 0 for any quality from 0 up, so the sharpest mips
                // may be used.
                const int nMip = std::max(0, (nSize <= SMALL_MAP ? 10 : 0) - EngineSettings().m_nTerraQuality);
                for (uint32_t nSampler = 0; nSampler < 4; ++nSampler)
                    owner.SetSamplerState(nSampler, GFXSAMP_MAXMIPLEVEL, uint32_t(nMip));
                // Scales the terrain to the 2 units that clip space is wide: 256 samples are 2560
                // units, and 2 / 2560 = 0.00078125.
                const c_VECTOR vBox{2.0f / (float(m_nSamplesX) * UNITS_PER_SAMPLE),
                                    2.0f / (float(m_nSamplesY) * UNITS_PER_SAMPLE), 0.0f, 0.0f};
                DrawTerrainLayers(*this, vBox);
                DrawTerrainWater(*this, vBox, nSize <= SMALL_MAP ? 1 : 0);
                bDrawn = true;
            }
        }
        if (bOwnScene)
            owner.EndScene();
    }
    return CopyScaled(*pDestination) && bDrawn;
}

bool c_LEVEL_TERRAIN::SavePicture(const char* szPath)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const int nSide = EngineSettings().m_nMapRenderSize;
    // Made in 32 bits because CopyScaled refuses 16-bit destinations, even when the map itself is
    // drawn in 16.
    c_D3DTEXTURE* pPicture =
        pInterface && nSide > 0 ? pInterface->CreateRenderTarget(nSide, nSide, GFXFMT_A8R8G8B8, 1, 0) : nullptr;
    CGfxSurface* pSurface = pPicture && pPicture->m_pTexture ? pPicture->m_pTexture->Level(0) : nullptr;
    // The checks run left to right, so drawing starts only with a path and a surface, and the file
    // is written only after a complete drawing.
    const bool bSaved =
        szPath && pSurface && RenderToTexture(pPicture) && SaveSurfaceToFile(szPath, IMAGE_FILE_BMP, *pSurface);
    if (pPicture)
        pInterface->ReleaseTexture(pPicture, 0);
    if (!bSaved)
        REPORT_ERROR("Terrain picture %s not saved", szPath ? szPath : "(no path)");
    return bSaved;
}
