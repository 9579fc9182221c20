/*
 * Collects distortion vertices during a frame and draws them with one call per texture and wrap
 * value. The add functions sort vertices into two cluster tables, one for world quads and one for
 * screen triangles, and the draw function binds shaders and states and sends each table's clusters
 * to the device. All of it shares one state object, whose active flag is recomputed at the frame
 * reset from a countdown that new particles refill. The shaders and the vertex declaration have to
 * be loaded before drawing, and the reset has to run once per frame.
 */
#include "3dengineex/ParticleEx/DistortionParticles.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/ParticleEx/ParticleVertexBatch.h"
#include "3dengineex/ParticleEx/ParticlesRenderer.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "platform/gfx/GfxDevice.h"

#include <Imath/half.h>

#include <vector>

namespace {

// Loaded by KeepActive and lowered by the frame reset before the test: after one last particle the
// next nine resets leave the feature active and the tenth ends it.
constexpr int ACTIVE_FRAMES = 10;
const char* const TOO_MANY_CLUSTERS = "Too many different clusters for distorsion particles !";
const char* const SHADER_FILES[3] = {"ParticlesWraperDISS.vsh", "ParticlesWraperDISS.psh", "ParticlesWraperDISS2D.psh"};
enum { SHADER_VS, SHADER_PS, SHADER_PS_2D };

// Vertices of one texture and addressing mode.
template <typename TVertex>
struct DistortionCluster {
    c_D3DTEXTURE* pTexture = nullptr;
    // 1 wrap, 0 clamp.
    int bWrap = 0;
    std::vector<TVertex> arrVertices;
};

// Slots below nUsed are live. The slots above it keep their vertex capacity for later frames, so
// nUsed and not the size of the vector tells how many clusters there are.
template <typename TVertex>
struct SClusterTable {
    // Storage is kept from frame to frame; nUsed clusters are in use.
    std::vector<DistortionCluster<TVertex>> arrClusters;
    int nUsed = 0;
    // Slot of the last lookup, or -1. It is tried before the linear search, so the six vertices of
    // a quad need that search once at most.
    int nLast = -1;

    // The cluster of (texture, wrap), made when new; null past DISTORTION_CLUSTERS (reported).
    DistortionCluster<TVertex>* Find(c_D3DTEXTURE* pTexture, int bWrap)
    {
        const auto matches = [&](int i) {
            return arrClusters[size_t(i)].pTexture == pTexture && arrClusters[size_t(i)].bWrap == bWrap;
        };
        int nFound = nLast >= 0 && matches(nLast) ? nLast : -1;
        for (int i = 0; nFound < 0 && i < nUsed; ++i)
            nFound = matches(i) ? i : -1;
        if (nFound < 0) {
            // With 32 pairs in use a 33rd is refused and the caller drops its vertices; nLast
            // stays on its old slot, which is still valid.
            if (nUsed == DISTORTION_CLUSTERS) {
                REPORT_ERROR(TOO_MANY_CLUSTERS);
                return nullptr;
            }
            if (arrClusters.size() <= size_t(nUsed))
                arrClusters.emplace_back();
            nFound = nUsed++;
            arrClusters[size_t(nFound)].pTexture = pTexture;
            arrClusters[size_t(nFound)].bWrap = bWrap;
        }
        nLast = nFound;
        // The pointer holds only until the next Find on this table, because emplace_back may move
        // the clusters.
        return &arrClusters[size_t(nFound)];
    }
    void Empty()
    {
        for (DistortionCluster<TVertex>& cluster : arrClusters) {
            cluster.pTexture = nullptr;
            cluster.bWrap = 0;
            cluster.arrVertices.clear();
        }
        nUsed = 0;
        nLast = -1;
    }
};

// The shaders and the declaration are references that ReleaseDistortionParticles gives back. The
// texture pointers here and in the clusters are borrowed, so a texture has to live until its
// clusters are drawn or emptied.
struct SDistortionState {
    CGfxShader* apShaders[3] = {};
    CGfxVertexDeclaration* pDeclaration = nullptr;
    bool bActive = false;
    int nCountdown = 0;
    c_D3DTEXTURE* pScreenTexture = nullptr;
    int bScreenWrap = 0;
    SClusterTable<SDistortionVertex> world;
    SClusterTable<SParticleVertex> screen;
};

SDistortionState& DistortionState()
{
    static SDistortionState s_state;
    return s_state;
}

void ReleaseShader(CGfxShader*& pShader)
{
    if (pShader)
        pShader->Release();
    pShader = nullptr;
}

// A new particle keeps the feature running when the setting is on.
void KeepActive()
{
    if (EngineSettings().m_bDistortionParticles)
        DistortionState().nCountdown = ACTIVE_FRAMES;
}

float FromHalf(uint16_t nBits)
{
    // Takes the 16 bits as a half float instead of converting the integer: 0x3C00 becomes 1.0 and
    // 0x3800 becomes 0.5.
    Imath::half h;
    h.setBits(nBits);
    return float(h);
}

// Runs when vertices are added, so a texture without a device object is reported there and gets no
// cluster.
bool HasDeviceTexture(const c_D3DTEXTURE* pTexture)
{
    if (pTexture && pTexture->m_pTexture)
        return true;
    REPORT_ERROR("Distortion particle texture [%s] has no device texture !",
                 pTexture ? pTexture->m_strName.GetText() : "none");
    return false;
}

void SetConstant(c_D3DINTERFACE& owner, uint32_t nRegister, float x, float y, float z, float w)
{
    const float arrValues[4] = {x, y, z, w};
    owner.SetVertexShaderConstants(arrValues, nRegister, 1);
}

void SetShader(c_D3DINTERFACE& owner, int nShader)
{
    CGfxShader* pShader = DistortionState().apShaders[nShader];
    // A shader that failed to load is still set as null and then reported; the pass carries on.
    const GfxResult nResult = nShader == SHADER_VS ? owner.SetVertexShader(pShader) : owner.SetPixelShader(pShader);
    if (!pShader || nResult < 0)
        REPORT_ERROR("Cannot set the distortion shader [%s] !", SHADER_FILES[nShader]);
}

// Blending that replaces the target: the pass reads what the particles wrote, not a mix.
void SetReplaceStates(c_D3DINTERFACE& owner, bool bDepthTest)
{
    owner.SetRenderState(GFXRS_ZENABLE, bDepthTest ? 1 : 0);
    if (bDepthTest)
        owner.SetRenderState(GFXRS_ZFUNC, GFXCMP_LESSEQUAL);
    // Depth is tested at most and not written, so distortion particles do not hide each other by
    // depth: where two overlap, the one drawn later replaces the earlier.
    owner.SetRenderState(GFXRS_ZWRITEENABLE, 0);
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    owner.SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    owner.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_ONE);
    owner.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_ZERO);
    owner.SetRenderState(GFXRS_ALPHATESTENABLE, 0);
}

void BindClusterTexture(c_D3DINTERFACE& owner, c_D3DTEXTURE* pTexture, int bWrap)
{
    owner.SetTexture(0, pTexture ? pTexture->m_pTexture : nullptr);
    const uint32_t nAddress = bWrap ? GFXTADDRESS_WRAP : GFXTADDRESS_CLAMP;
    owner.SetSamplerState(0, GFXSAMP_ADDRESSU, nAddress);
    owner.SetSamplerState(0, GFXSAMP_ADDRESSV, nAddress);
}

// Puts back the two shaders and the usual alpha blend factors. Depth, cull, alpha test, texture
// and sampler settings stay as the pass left them.
void RestoreBlend(c_D3DINTERFACE& owner)
{
    owner.SetVertexShader(nullptr);
    owner.SetPixelShader(nullptr);
    owner.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    owner.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
}

void DrawWorldClusters(c_D3DINTERFACE& owner, const c_RENDERER& renderer)
{
    SDistortionState& s = DistortionState();
    SetShader(owner, SHADER_VS);
    SetShader(owner, SHADER_PS);
    SGfxViewport viewport;
    renderer.GetViewport(viewport);
    // Reciprocal of the viewport size, 1/1280 for a width of 1280; an empty viewport gives 0
    // instead of a division by zero.
    SetConstant(owner, 10, viewport.nWidth ? 1.0f / float(viewport.nWidth) : 0.0f,
                viewport.nHeight ? 1.0f / float(viewport.nHeight) : 0.0f, 0, 0);
    if (const c_MATRIX* pInverse = renderer.GetInverseViewProjectionMatrix()) {
        // Transposed so that each of the registers 20 to 23 holds one column of the engine's
        // matrix. With row vectors, every output component is then a dot product with one
        // register. Without a matrix the registers keep their previous values.
        c_MATRIX t;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t.m[r][c] = pInverse->m[c][r];
        owner.SetVertexShaderConstants(&t.m[0][0], 20, 4);
    }
    const c_VECTOR camera = renderer.GetCameraPosition();
    SetConstant(owner, 30, camera.x, camera.y, camera.z, 1);
    SetReplaceStates(owner, true);
    for (int i = 0; i < s.world.nUsed; ++i) {
        const DistortionCluster<SDistortionVertex>& cluster = s.world.arrClusters[size_t(i)];
        if (cluster.arrVertices.empty())
            continue;
        BindClusterTexture(owner, cluster.pTexture, cluster.bWrap);
        owner.SetSamplerState(0, GFXSAMP_MINFILTER, GFXTEXF_LINEAR);
        owner.SetSamplerState(0, GFXSAMP_MAGFILTER, GFXTEXF_LINEAR);
        owner.SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_LINEAR);
        owner.SetVertexDeclaration(s.pDeclaration);
        // Counts whole triangles. Quads add six vertices at a time; single vertices have to come
        // in threes, or the remainder is not drawn.
        owner.DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(cluster.arrVertices.size() / 3), cluster.arrVertices.data(),
                              sizeof(SDistortionVertex));
    }
    RestoreBlend(owner);
}

void DrawScreenClusters(c_D3DINTERFACE& owner)
{
    SDistortionState& s = DistortionState();
    SetReplaceStates(owner, false);
    owner.SetSamplerState(0, GFXSAMP_MINFILTER, GFXTEXF_LINEAR);
    owner.SetSamplerState(0, GFXSAMP_MAGFILTER, GFXTEXF_LINEAR);
    owner.SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    // No vertex shader is needed, because AddDistortion2DVertices has already brought the
    // positions to pixels of the reduced target.
    owner.SetVertexShader(nullptr);
    SetShader(owner, SHADER_PS_2D);
    owner.SetFVF(PARTICLE_VERTEX_FORMAT);
    for (int i = 0; i < s.screen.nUsed; ++i) {
        const DistortionCluster<SParticleVertex>& cluster = s.screen.arrClusters[size_t(i)];
        if (cluster.arrVertices.empty())
            continue;
        BindClusterTexture(owner, cluster.pTexture, cluster.bWrap);
        owner.DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(cluster.arrVertices.size() / 3), cluster.arrVertices.data(),
                              sizeof(SParticleVertex));
    }
    owner.SetFVF(0);
    RestoreBlend(owner);
    // Drawing uses up the screen clusters. The world clusters stay until the next frame reset, so
    // a second draw in the same frame would repeat them.
    s.screen.Empty();
}

// Made once; a shader reload finds it and keeps it. The offsets have to follow SDistortionVertex:
// 16 bytes of position, 4 of colour at 16 and 12 of texture data at 20, which makes 32.
void CreateDeclaration()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    CGfxDevice* pDevice = pInterface ? pInterface->GetDevice() : nullptr;
    if (!pDevice || DistortionState().pDeclaration)
        return;
    static const SGfxVertexElement s_arrElements[] = {
        {0, 0, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_POSITION, 0},
        {0, 16, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 0},
        {0, 20, GFXDECLTYPE_FLOAT3, 0, GFXDECLUSAGE_TEXCOORD, 0},
    };
    if (pDevice->CreateVertexDeclaration(s_arrElements, int(std::size(s_arrElements)), &DistortionState().pDeclaration) != GFX_OK)
        REPORT_ERROR("Cannot create the distortion vertex declaration !");
}

} // namespace

void LoadDistortionShaders()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    SDistortionState& s = DistortionState();
    for (int i = 0; i < 3; ++i) {
        CGfxShader* pShader = i == SHADER_VS ? pInterface->LoadVertexShader(SHADER_FILES[i])
                                             : pInterface->LoadPixelShader(SHADER_FILES[i]);
        // The old shader goes only once its replacement is loaded, and the state then owns the new
        // reference.
        if (pShader) {
            ReleaseShader(s.apShaders[i]);
            s.apShaders[i] = pShader;
        }
    }
    CreateDeclaration();
}

void ReleaseDistortionParticles()
{
    ResetDistortionParticles();
    SDistortionState& s = DistortionState();
    for (CGfxShader*& pShader : s.apShaders)
        ReleaseShader(pShader);
    if (s.pDeclaration)
        s.pDeclaration->Release();
    // Cleared so that a later load creates a new declaration and a second release does nothing.
    s.pDeclaration = nullptr;
}

void AddDistortionQuad(c_D3DTEXTURE* pTexture, const _c_PARTICLE_VERTEX (&vertices)[4])
{
    if (!GetRenderer())
        return;
    // Has to come before the active check: a quad that is dropped here still fills the countdown,
    // and the next frame reset then switches the feature on.
    KeepActive();
    if (!DistortionState().bActive)
        return;
    for (int i : {0, 1, 2, 2, 1, 3}) {
        const _c_PARTICLE_VERTEX& v = vertices[i];
        AddDistortionVertex(pTexture, {v.x, v.y, v.z, v.w}, v.nColour, FromHalf(v.anUv[0]), FromHalf(v.anUv[1]),
                            FromHalf(v.anParams[1]));
    }
}

void AddDistortionVertex(c_D3DTEXTURE* pTexture, const c_VECTOR& position, uint32_t nColour, float u, float v,
                         float p1)
{
    const c_RENDERER* pRenderer = GetRenderer();
    SDistortionState& s = DistortionState();
    // While the feature is off, a direct call is dropped without touching the countdown, so it can
    // prolong the activity but not start it. Vertices of the reflection pass are dropped too,
    // although the quad that brought them has already refilled the countdown.
    if (!pRenderer || !s.bActive || pRenderer->IsReflectionPass())
        return;
    KeepActive();
    if (!HasDeviceTexture(pTexture))
        return;
    if (DistortionCluster<SDistortionVertex>* pCluster = s.world.Find(pTexture, 1))
        pCluster->arrVertices.push_back({position.x, position.y, position.z, position.w, nColour, u, v, p1});
}

void SetDistortion2DTexture(c_D3DTEXTURE* pTexture, int bWrap)
{
    // Stored unchecked; the texture is tested when vertices arrive for it.
    DistortionState().pScreenTexture = pTexture;
    DistortionState().bScreenWrap = bWrap;
}

void AddDistortion2DVertices(int nCount, const SParticleVertex* pVertices)
{
    SDistortionState& s = DistortionState();
    if (!GetRenderer())
        return;
    KeepActive();
    if (!s.bActive || !HasDeviceTexture(s.pScreenTexture))
        return;
    DistortionCluster<SParticleVertex>* pCluster = s.screen.Find(s.pScreenTexture, s.bScreenWrap);
    if (!pCluster)
        return;
    // A screen 1920 wide with a reduced buffer 480 wide gives 0.25, so x = 800 lands at 200. With
    // no screen size known the positions stay unscaled.
    const float fScaleX =
        GetScreenWidth() > 0 ? float(EngineSettings().m_arrReducedBufferSize[0]) / float(GetScreenWidth()) : 1.0f;
    const float fScaleY =
        GetScreenHeight() > 0 ? float(EngineSettings().m_arrReducedBufferSize[1]) / float(GetScreenHeight()) : 1.0f;
    for (int i = 0; i < nCount; ++i) {
        SParticleVertex v = pVertices[i];
        v.x *= fScaleX;
        v.y *= fScaleY;
        pCluster->arrVertices.push_back(v);
    }
}

void ResetDistortionParticles()
{
    SDistortionState& s = DistortionState();
    s.world.Empty();
    --s.nCountdown;
    // The flag changes nowhere else, so it holds one value from one frame reset to the next and a
    // frame is collected wholly or not at all.
    s.bActive = s.nCountdown > 0;
    if (!s.bActive) {
        // Keeps an idle feature from counting further below zero.
        s.nCountdown = 0;
        s.screen.Empty();
    }
}

void DrawDistortionParticles()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pInterface || !pRenderer || EngineVars().ParticleDepthView)
        return;
    // World clusters go first: the screen pass replaces the target without a depth test, so screen
    // particles win wherever both kinds overlap.
    if (DistortionState().world.nUsed > 0)
        DrawWorldClusters(*pInterface, *pRenderer);
    if (DistortionState().screen.nUsed > 0)
        DrawScreenClusters(*pInterface);
}

void ClearDistortion2D()
{
    DistortionState().screen.Empty();
}

bool AreDistortionParticlesActive()
{
    return DistortionState().bActive;
}

int GetDistortionClusterCount(int bScreen)
{
    return bScreen ? DistortionState().screen.nUsed : DistortionState().world.nUsed;
}

size_t GetDistortionClusterVertices(int bScreen, int nCluster)
{
    const SDistortionState& s = DistortionState();
    // Checked against the clusters in use, since the vector may hold more slots, left from busier
    // frames.
    if (nCluster < 0 || nCluster >= GetDistortionClusterCount(bScreen))
        return 0;
    return bScreen ? s.screen.arrClusters[size_t(nCluster)].arrVertices.size()
                   : s.world.arrClusters[size_t(nCluster)].arrVertices.size();
}
