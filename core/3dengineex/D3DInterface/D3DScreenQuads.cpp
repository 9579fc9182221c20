// Screen-space quads of one to three textures drawn with built-in shaders, the start-up calibration
// that finds their pixel-exact offsets on the running device, and the anisotropy helpers.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <vector>

namespace {

// Corners are stored top-left, top-right, bottom-left, bottom-right, so the triangles 0-1-2 and
// 2-1-3 share the diagonal between corners 1 and 2.
const uint16_t QUAD_INDICES[6] = {0, 1, 2, 2, 1, 3};
// Register c0 holds the quad's colour, loaded by SetQuadShader. It scales the texel per channel,
// so a texel alpha of 0.5 with a colour alpha of 0.5 gives 0.25.
const char* const TEXTURED_LINES[] = {"texld r0, t0, s0", "mul r0, r0, c0", "mov oC0, r0"};
const char* const COLOURED_LINES[] = {"mov r0, c0", "mov oC0, r0"};

// Judges by the format alone. No texture gives false, so a plain coloured quad from
// DrawTexturedQuad blends only when its caller forces it.
bool IsBlendedFormat(const c_D3DTEXTURE* pTexture)
{
    if (!pTexture)
        return false;
    const uint32_t f = pTexture->m_nFormat;
    return f == GFXFMT_A8R8G8B8 || f == GFXFMT_A4R4G4B4 || f == GFXFMT_DXT3 || f == GFXFMT_DXT5;
}

// Null entries count as ready, because the draw methods cover a missing texture with different
// shader code instead of refusing to draw.
bool AllReady(std::initializer_list<const c_D3DTEXTURE*> textures)
{
    for (const c_D3DTEXTURE* pTexture : textures)
        if (pTexture && !pTexture->IsReady())
            return false;
    return true;
}

CGfxResource* DeviceTexture(c_D3DTEXTURE* pTexture)
{
    return pTexture ? pTexture->m_pTexture : nullptr;
}

} // namespace

void c_D3DINTERFACE::SetQuadStates(const SQuadStates& states)
{
    // With culling off, a mirrored rectangle or a caller's own index order cannot make the quad
    // disappear.
    SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    // The vertices arrive already transformed to screen space, so no vertex shader may stay bound
    // from earlier drawing.
    SetVertexShader(nullptr);
    SetRenderState(GFXRS_ZENABLE, states.bZTest ? 1 : 0);
    SetRenderState(GFXRS_ZWRITEENABLE, 0);
    SetRenderState(GFXRS_ZFUNC, states.nZFunc);
    SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    SetRenderState(GFXRS_ALPHABLENDENABLE, states.bBlend ? 1 : 0);
    // Without blending the two factors have no effect, so they keep whatever values they had.
    if (states.bBlend) {
        SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
        SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    }
    // Filter 1 means point sampling, 2 and 3 mean linear, and other values leave the current
    // filters alone. In the stage mask, 1 selects stage 0, 3 selects stages 0 and 1, and 7 selects
    // the three of them.
    if (states.nFilter >= 1 && states.nFilter <= 3) {
        const uint32_t nValue = states.nFilter == 1 ? GFXTEXF_POINT : GFXTEXF_LINEAR;
        for (uint32_t nStage = 0; nStage < 3; ++nStage) {
            if (!(states.nFilterStages & (1u << nStage)))
                continue;
            SetSamplerState(nStage, GFXSAMP_MINFILTER, nValue);
            SetSamplerState(nStage, GFXSAMP_MAGFILTER, nValue);
        }
    }
    // Mip and address modes are set for stage 0 alone; DrawThreeTextureQuad sets them for the
    // further stages itself.
    SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    SetSamplerState(0, GFXSAMP_ADDRESSU, states.nAddress);
    SetSamplerState(0, GFXSAMP_ADDRESSV, states.nAddress);
}

void c_D3DINTERFACE::SetQuadShader(const char* const* pLines, int nLines, c_D3DTEXTURE* const* pTextures, int nStages,
                                   uint32_t nColor)
{
    // Stages from nStages on are unbound, so no texture of an earlier quad lingers there. Their
    // pTextures entries are not read, which lets the coloured variant pass zero stages.
    for (int nStage = 0; nStage < 3; ++nStage)
        SetTexture(uint32_t(nStage), nStage < nStages ? DeviceTexture(pTextures[nStage]) : nullptr);
    static const char* const s_arrTexcoords[3] = {"dcl t0.xy", "dcl t1.xy", "dcl t2.xy"};
    static const char* const s_arrSamplers[3] = {"dcl_2d s0", "dcl_2d s1", "dcl_2d s2"};
    // The shared text buffer is held from here until EndPixelShaderText. A return in between would
    // leave it held and block the next builder.
    BeginShaderText();
    AddShaderLine("ps_2_0");
    // Pixel shader 2.0 wants its declarations after the version line and before the instructions,
    // which fixes the order of these loops.
    for (int nStage = 0; nStage < nStages; ++nStage)
        AddShaderLine(s_arrTexcoords[nStage]);
    for (int nStage = 0; nStage < nStages; ++nStage)
        AddShaderLine(s_arrSamplers[nStage]);
    for (int i = 0; i < nLines; ++i)
        AddShaderLine(pLines[i]);
    // Equal lines and stage counts build equal text, so repeated quads get the cached shader back
    // instead of assembling it again.
    SetPixelShader(EndPixelShaderText());
    SetPixelShaderConstantColor(nColor, 0);
}

void c_D3DINTERFACE::SetTexturedOrColouredShader(c_D3DTEXTURE* pTexture, uint32_t nColor)
{
    if (pTexture)
        SetQuadShader(TEXTURED_LINES, 3, &pTexture, 1, nColor);
    else
        SetQuadShader(COLOURED_LINES, 2, &pTexture, 0, nColor);
}

void c_D3DINTERFACE::DrawQuadVertices(const float* pVertices, int nTexcoords, const uint16_t* pIndices)
{
    // The position takes four floats and each coordinate set two more, so one set needs 6 floats
    // or 24 bytes per vertex, and three sets need 10 floats or 40 bytes. The callers' vertex
    // arrays must match this layout.
    const uint32_t nFvf = GFXFVF_XYZRHW | (uint32_t(nTexcoords) << GFXFVF_TEXCOUNT_SHIFT);
    SetFVF(nFvf);
    DrawIndexedPrimitiveUP(4, 2, pIndices ? pIndices : QUAD_INDICES, pVertices, GfxFvfStride(nFvf));
    // Drops the quad's vertex format and pixel shader so that later drawing does not inherit them.
    // Textures and render states stay as the quad left them.
    SetFVF(0);
    SetPixelShader(nullptr);
}

// The four corners share z and rhw, so texture coordinates run linearly across the rectangle
// without perspective.
void c_D3DINTERFACE::DrawOneTextureQuad(const SQuadRect& rect, float z, float rhw)
{
    const float arrVertices[4][6] = {{rect.x0, rect.y0, z, rhw, rect.u0, rect.v0},
                                     {rect.x1, rect.y0, z, rhw, rect.u1, rect.v0},
                                     {rect.x0, rect.y1, z, rhw, rect.u0, rect.v1},
                                     {rect.x1, rect.y1, z, rhw, rect.u1, rect.v1}};
    DrawQuadVertices(&arrVertices[0][0], 1, nullptr);
}

int c_D3DINTERFACE::DrawTexturedQuad(c_D3DTEXTURE* pTexture, float x0, float y0, float x1, float y1, float u0,
                                     float v0, float u1, float v1, uint32_t nColor, int bForceBlend, int nFilter,
                                     int bWrap, int bFar)
{
    // A texture that is not ready yields 0 before any device state is touched, so the caller can
    // simply try again later.
    if (!AllReady({pTexture}))
        return 0;
    // The depth test is off, so these quads cover one another in the order they are drawn.
    SetQuadStates({false, bFar ? GFXCMP_ALWAYS : GFXCMP_LESSEQUAL, bForceBlend || IsBlendedFormat(pTexture), nFilter,
                   1, bWrap ? GFXTADDRESS_WRAP : GFXTADDRESS_CLAMP});
    SetTexturedOrColouredShader(pTexture, nColor);
    DrawOneTextureQuad({x0, y0, x1, y1, u0, v0, u1, v1}, bFar ? 0.999f : 0.5f, 1.0f);
    return 1;
}

int c_D3DINTERFACE::DrawDepthQuad(c_D3DTEXTURE* pTexture, float x0, float y0, float x1, float y1, float u0, float v0,
                                  float u1, float v1, uint32_t nColor, int bForceBlend, int nFilter, int bWrap, float fZ,
                                  float fRhw)
{
    if (!AllReady({pTexture}))
        return 0;
    // Unlike the other quads, this one is tested against the depth buffer, so nearer scene
    // geometry can hide it. It still writes no depth.
    SetQuadStates({true, GFXCMP_LESSEQUAL, bForceBlend || IsBlendedFormat(pTexture), nFilter, 1,
                   bWrap ? GFXTADDRESS_WRAP : GFXTADDRESS_CLAMP});
    SetTexturedOrColouredShader(pTexture, nColor);
    SGfxViewport saved;
    GetViewport(saved);
    // The depth range is narrowed for this draw and put back afterwards, so later drawing keeps
    // the caller's viewport.
    SGfxViewport limited = saved;
    limited.fMinZ = 0.0f;
    limited.fMaxZ = EngineSettings().m_fFarDepth;
    SetViewport(limited);
    // Depth is scaled into the narrowed range: with m_fFarDepth at 0.9, an fZ of 0.5 is drawn at
    // 0.45. The reciprocal w takes the same factor.
    DrawOneTextureQuad({x0, y0, x1, y1, u0, v0, u1, v1}, fZ * EngineSettings().m_fFarDepth,
                       fRhw * EngineSettings().m_fFarDepth);
    SetViewport(saved);
    return 1;
}

int c_D3DINTERFACE::DrawTwoTextureQuad(c_D3DTEXTURE* pBase, c_D3DTEXTURE* pOverlay, float x0, float y0, float x1,
                                       float y1, const float arrUv0[4], const float arrUv1[4], uint32_t nColor,
                                       int nFilter, int bWrap)
{
    if (!AllReady({pBase, pOverlay}))
        return 0;
    SetQuadStates({false, GFXCMP_ALWAYS, IsBlendedFormat(pBase), nFilter, 3, bWrap ? GFXTADDRESS_WRAP : GFXTADDRESS_CLAMP});
    // As an example, an overlay alpha of 0.25 with colour red 1.0 over base red 0.2 gives 0.25 *
    // 1.0 + 0.75 * 0.2 = 0.4.
    c_D3DTEXTURE* arrTextures[2] = {pBase, pOverlay};
    // The overlay's alpha blends the colour over the base; the base keeps its alpha.
    static const char* const s_arrBoth[] = {"texld r0, t0, s0", "texld r1, t1, s1", "lrp r2.rgb, r1.a, c0, r0",
                                            "mov r2.a, r0.a", "mov oC0, r2"};
    // With no overlay the base is shown unchanged and nColor is not used. With no base the quad is
    // filled with nColor, and an overlay passed alone is not bound.
    static const char* const s_arrBase[] = {"texld r0, t0, s0", "mov oC0, r0"};
    if (pBase && pOverlay)
        SetQuadShader(s_arrBoth, 5, arrTextures, 2, nColor);
    else if (pBase)
        SetQuadShader(s_arrBase, 2, arrTextures, 1, nColor);
    else
        SetQuadShader(COLOURED_LINES, 2, arrTextures, 0, nColor);
    // Each coordinate array holds left, top, right, bottom, so the bottom-right corner takes
    // elements 2 and 3.
    const float arrVertices[4][8] = {
        {x0, y0, 0.5f, 1, arrUv0[0], arrUv0[1], arrUv1[0], arrUv1[1]},
        {x1, y0, 0.5f, 1, arrUv0[2], arrUv0[1], arrUv1[2], arrUv1[1]},
        {x0, y1, 0.5f, 1, arrUv0[0], arrUv0[3], arrUv1[0], arrUv1[3]},
        {x1, y1, 0.5f, 1, arrUv0[2], arrUv0[3], arrUv1[2], arrUv1[3]},
    };
    DrawQuadVertices(&arrVertices[0][0], 2, nullptr);
    return 1;
}

int c_D3DINTERFACE::DrawThreeTextureQuad(c_D3DTEXTURE* pBase, c_D3DTEXTURE* pMask1, c_D3DTEXTURE* pMask2, float x0,
                                         float y0, float x1, float y1, const float arrUv[3][4], int nFilter)
{
    if (!AllReady({pBase, pMask1, pMask2}))
        return 0;
    SetQuadStates({false, GFXCMP_ALWAYS, true, nFilter, 7, GFXTADDRESS_CLAMP});
    // SetQuadStates covers these modes for stage 0 only, and the masks must not repeat or use mips
    // either.
    for (uint32_t nStage = 1; nStage < 3; ++nStage) {
        SetSamplerState(nStage, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
        SetSamplerState(nStage, GFXSAMP_ADDRESSU, GFXTADDRESS_CLAMP);
        SetSamplerState(nStage, GFXSAMP_ADDRESSV, GFXTADDRESS_CLAMP);
    }
    std::vector<const char*> arrLines;
    c_D3DTEXTURE* arrTextures[3] = {pBase, pMask1, pMask2};
    static const char* const s_arrSamples[3] = {"texld r0, t0, s0", "texld r1, t1, s1", "texld r2, t2, s2"};
    // The shader is put together from the textures present, so each combination of missing ones
    // becomes its own cached text.
    for (int i = 0; i < 3; ++i)
        if (arrTextures[i])
            arrLines.push_back(s_arrSamples[i]);
    // The constant is white, so a base passes unchanged and a missing base becomes solid white,
    // shaped by the masks' alpha.
    arrLines.push_back(pBase ? "mul r0, r0, c0" : "mov r0, c0");
    // The masks scale alpha only: base alpha 0.8 with two mask values of 0.5 ends at 0.2. A
    // missing mask adds no factor.
    if (pMask1)
        arrLines.push_back("mul r0.a, r0.a, r1.a");
    if (pMask2)
        arrLines.push_back("mul r0.a, r0.a, r2.a");
    arrLines.push_back("mov oC0, r0");
    // Three stages are declared even when some textures are null, so that register numbers keep
    // matching the texture slots.
    SetQuadShader(arrLines.data(), int(arrLines.size()), arrTextures, 3, 0xFFFFFFFF);
    float arrVertices[4][10];
    const float arrCorners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (int v = 0; v < 4; ++v) {
        float* p = arrVertices[v];
        p[0] = arrCorners[v][0];
        p[1] = arrCorners[v][1];
        p[2] = 0.5f;
        p[3] = 1.0f;
        for (int t = 0; t < 3; ++t) {
            // Bit 0 of the corner number means right and bit 1 means bottom. Corner 2 therefore
            // takes the left u and the bottom v.
            p[4 + 2 * t] = arrUv[t][(v & 1) ? 2 : 0];
            p[5 + 2 * t] = arrUv[t][(v & 2) ? 3 : 1];
        }
    }
    DrawQuadVertices(&arrVertices[0][0], 3, nullptr);
    return 1;
}

int c_D3DINTERFACE::DrawFreeQuad(const float arrUv[4][2], const float arrPoints[4][2], c_D3DTEXTURE* pTexture,
                                 const uint16_t arrIndices[6])
{
    if (!AllReady({pTexture}))
        return 0;
    // Blending is on whatever the format, with linear filtering on stage 0.
    SetQuadStates({false, GFXCMP_LESSEQUAL, true, 2, 1, GFXTADDRESS_CLAMP});
    SetTexturedOrColouredShader(pTexture, 0xFFFFFFFF);
    float arrVertices[4][6];
    for (int v = 0; v < 4; ++v) {
        const float arrVertex[6] = {arrPoints[v][0], arrPoints[v][1], 0.5f, 1.0f, arrUv[v][0], arrUv[v][1]};
        std::copy(arrVertex, arrVertex + 6, arrVertices[v]);
    }
    // The caller's indices choose how the four points are split into triangles, so they must lie
    // between 0 and 3. Null falls back to the standard split.
    DrawQuadVertices(&arrVertices[0][0], 1, arrIndices);
    return 1;
}

int c_D3DINTERFACE::DrawCalibrationQuad(c_D3DTEXTURE* pTexture, float x0, float y0, float x1, float y1, float u0,
                                        float v0, float u1, float v1, uint32_t nColor, int nFilter)
{
    if (!AllReady({pTexture}))
        return 0;
    // Blending stays off even for formats with alpha, so the shader's result replaces the target
    // pixels instead of mixing with them.
    SetQuadStates({false, GFXCMP_LESSEQUAL, false, nFilter, 1, GFXTADDRESS_WRAP});
    SetTexturedOrColouredShader(pTexture, nColor);
    DrawOneTextureQuad({x0, y0, x1, y1, u0, v0, u1, v1}, 0.5f, 1.0f);
    return 1;
}

void c_D3DINTERFACE::ApplyAnisotropy()
{
    // The calls pass through the sampler cache, so samplers already at this value cost no device
    // call.
    for (uint32_t nSampler = 0; nSampler < GFX_SAMPLERS; ++nSampler)
        SetSamplerState(nSampler, GFXSAMP_MAXANISOTROPY, uint32_t(EngineSettings().m_nMaxAnisotropy));
}

void c_D3DINTERFACE::ResetAnisotropy()
{
    // A maximum of 1 turns anisotropic sampling off in effect, while the filter modes themselves
    // are not changed.
    for (uint32_t nSampler = 0; nSampler < GFX_SAMPLERS; ++nSampler)
        SetSamplerState(nSampler, GFXSAMP_MAXANISOTROPY, 1);
}
