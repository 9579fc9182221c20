/*
 * Collects particle vertices that share a texture and blend state and submits them as one triangle
 * list. Append flushes when the key changes, and the caller must flush once more after the last
 * vertices. Distortion batches are handed to the distortion particles, while the others are drawn
 * directly between BeginParticleVertexDrawing and EndParticleVertexDrawing, which set and unset
 * the shared pixel shader.
 */
#include "3dengineex/ParticleEx/ParticleVertexBatch.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/ParticleEx/DistortionParticles.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t ColourByte(float f)
{
    return uint32_t(std::clamp(std::lround(f), 0L, 255L));
}

} // namespace

uint32_t ParticleVertexColour(const float (&c)[4], bool bAdditive)
{
    if (bAdditive) {
        // Additive drawing blends one to one, so alpha has to be multiplied in here: (200, 100,
        // 50) at alpha 128 becomes (100, 50, 25) with a zero alpha byte.
        const float a = c[3] / 255.0f;
        return ColourByte(c[0] * a) << 16 | ColourByte(c[1] * a) << 8 | ColourByte(c[2] * a);
    }
    return ColourByte(c[3]) << 24 | ColourByte(c[0]) << 16 | ColourByte(c[1]) << 8 | ColourByte(c[2]);
}

void CParticleVertexBatch::Append(const SParticleBatchKey& key, const SParticleVertex* pVertices, int nCount)
{
    // The flush must come before the key is replaced, because it draws the old vertices with the
    // old key.
    if (!(key == m_key))
        Flush();
    m_key = key;
    m_arrVertices.insert(m_arrVertices.end(), pVertices, pVertices + nCount);
}

void CParticleVertexBatch::Flush()
{
    if (m_arrVertices.empty())
        return;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (m_key.bDistortion) {
        SetDistortion2DTexture(m_key.pTexture, m_key.bWrap ? 1 : 0);
        AddDistortion2DVertices(int(m_arrVertices.size()), m_arrVertices.data());
    } else if (pInterface) {
        pInterface->SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
        pInterface->SetRenderState(GFXRS_SRCBLEND, m_key.bAdditive ? GFXBLEND_ONE : GFXBLEND_SRCALPHA);
        pInterface->SetRenderState(GFXRS_DESTBLEND, m_key.bAdditive ? GFXBLEND_ONE : GFXBLEND_INVSRCALPHA);
        // A texture that is not ready is drawn as no texture, so the batch is still submitted and
        // counted.
        c_D3DTEXTURE* pTexture = m_key.pTexture && m_key.pTexture->IsReady() ? m_key.pTexture : nullptr;
        pInterface->SetTexture(0, pTexture ? pTexture->m_pTexture : nullptr);
        const uint32_t nAddress = m_key.bWrap ? GFXTADDRESS_WRAP : GFXTADDRESS_CLAMP;
        pInterface->SetSamplerState(0, GFXSAMP_ADDRESSU, nAddress);
        pInterface->SetSamplerState(0, GFXSAMP_ADDRESSV, nAddress);
        pInterface->SetFVF(PARTICLE_VERTEX_FORMAT);
        pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(m_arrVertices.size() / 3), m_arrVertices.data(),
                                    sizeof(SParticleVertex));
        pInterface->SetFVF(0);
        // Distortion batches are not counted here.
        ++m_nDraws;
    }
    // Emptied even when there is no interface, so undrawn vertices neither pile up nor appear
    // under a later key.
    m_arrVertices.clear();
}

void BeginParticleVertexDrawing(bool bDepthTest)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    ApplyDefaultRenderStates();
    pInterface->SetVertexShader(nullptr);
    pInterface->SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    pInterface->SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    pInterface->SetRenderState(GFXRS_ZENABLE, bDepthTest ? 1 : 0);
    // Particles do not write depth, so they cannot hide one another by draw order.
    pInterface->SetRenderState(GFXRS_ZWRITEENABLE, 0);
    static const char* const s_arrLines[] = {"ps_2_0", "dcl t0.xy", "dcl v0.xyzw", "dcl_2d s0",
                                             "texld r0, t0, s0", "mul r0, r0, v0", "mov oC0, r0"};
    pInterface->BeginShaderText();
    for (const char* szLine : s_arrLines)
        pInterface->AddShaderLine(szLine);
    pInterface->SetPixelShader(pInterface->EndPixelShaderText());
    pInterface->SetSamplerState(0, GFXSAMP_MINFILTER, GFXTEXF_LINEAR);
    pInterface->SetSamplerState(0, GFXSAMP_MAGFILTER, GFXTEXF_LINEAR);
    pInterface->SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    pInterface->SetFVF(PARTICLE_VERTEX_FORMAT);
}

void EndParticleVertexDrawing()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->SetPixelShader(nullptr);
}
