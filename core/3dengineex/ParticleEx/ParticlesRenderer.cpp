/*
 * Collects particle quads into vertex buffers grouped by texture pair, blend mode, layer and
 * range, and draws each group through one shared dynamic vertex buffer and a fixed index buffer.
 * Init must have made both device buffers before anything appears. In a frame, quads are added
 * first, then the groups are drawn layer by layer and emptied, and ResetBuffers drops what was not
 * drawn and trims spare memory. Distortion quads leave this path early and go to their own pass. A
 * key map leads from a group to its slot in the buffer list, and the two must change together.
 */
#include "3dengineex/ParticleEx/ParticlesRenderer.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/ParticleEx/DistortionParticles.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "platform/gfx/GfxDevice.h"

#include <Imath/half.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A borrowed pointer: whoever installs a renderer keeps ownership and has to uninstall it with
// null before destroying it.
CParticlesRenderer* s_pInstalled = nullptr;

// The index buffer holds 16-bit indexes, and with this limit the highest vertex index stays well
// inside their range.
constexpr uint32_t MAX_PARTICLE_VERTICES = 32768;
constexpr size_t BUFFER_GROWTH = 256;
// Vertex room, counted over all groups, above which ResetBuffers starts to free idle buffers.
constexpr size_t KEPT_VERTEX_ROOM = 65536;
constexpr uint32_t PARTICLE_VERTEX_STRIDE = sizeof(_c_PARTICLE_VERTEX);

// The values index the renderer's pixel shader array and select the file name below, so the order
// of the two must stay in step.
enum EParticlePixelShader { PS_DEPTH, PS_BLEND, PS_ADD, PS_BUMP };

const char* PixelShaderFile(int nShader)
{
    switch (nShader) {
    case PS_DEPTH: return "ParticlesWraperDepth.psh";
    case PS_BLEND: return "ParticlesWraperBlend.psh";
    case PS_ADD: return "ParticlesWraperAdd.psh";
    default:
        // The setting is read at each call, so a change takes effect when the shaders are next
        // reloaded.
        return EngineSettings().m_bBlueBump ? "ParticlesWraperBlendBumpBLUE.psh" : "ParticlesWraperBlendBump.psh";
    }
}

uint16_t Half(float f)
{
    return Imath::half(f).bits();
}

// Takes the pointer by reference and nulls it, so releasing the same member twice does nothing the
// second time.
void ReleaseResource(auto*& pResource)
{
    if (pResource)
        pResource->Release();
    pResource = nullptr;
}

void SetConstant(c_D3DINTERFACE& owner, uint32_t nRegister, float x, float y, float z, float w)
{
    const float arrValues[4] = {x, y, z, w};
    owner.SetVertexShaderConstants(arrValues, nRegister, 1);
}

// The matrix as four constant registers, transposed so that a dp4 per row gives a column of the product.
void SetTransposed(c_D3DINTERFACE& owner, uint32_t nFirst, const c_MATRIX& m)
{
    const c_MATRIX t = TransposeMatrix(m);
    owner.SetVertexShaderConstants(&t.m[0][0], nFirst, 4);
}

// The sun direction lifted by half a unit and turned into the camera's axes, for the bump shader.
c_VECTOR ViewSpaceSunDirection(const c_RENDERER& renderer)
{
    c_VECTOR sun = *GetSunDirection();
    sun.z += 0.5f;
    const float fLength = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
    // A sum of exactly zero length is left as it is, which avoids a division by zero.
    if (fLength > 0)
        sun = {sun.x / fLength, sun.y / fLength, sun.z / fLength, 0};
    const c_MATRIX inverseView = renderer.GetInverseViewMatrix();
    float afOut[3];
    for (int nAxis = 0; nAxis < 3; ++nAxis) {
        const float* a = inverseView.m[nAxis];
        const float fAxis = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        // Each row of the inverse view matrix is one camera axis in world space. Dividing by the
        // row's length removes any scale, so the dot product gives a pure direction component.
        afOut[nAxis] = fAxis > 0 ? (sun.x * a[0] + sun.y * a[1] + sun.z * a[2]) / fAxis : 0.0f;
    }
    return {afOut[0], afOut[1], afOut[2], 0};
}

} // namespace

uint32_t ParticleVertexCapacity(uint32_t nRequested)
{
    const uint32_t n = std::min(nRequested, MAX_PARTICLE_VERTICES);
    // Rounding down to a multiple of 12 keeps whole quads of four vertices in a chunk. The maximum
    // of 32768 becomes 32760 and 100 becomes 96, while a request below 12 gives 0 and DrawChunks
    // then draws nothing.
    return n - n % 12;
}

uint32_t PackParticleColour(const float (&c)[4], int bAlphaBlend)
{
    // Fractions are cut off and the result is held in 0 to 255, so an overbright 300 becomes 255
    // and cannot spill into the neighbouring channel.
    const auto channel = [](float f) { return uint32_t(std::clamp(int(f), 0, 255)); };
    if (bAlphaBlend)
        return channel(c[3]) << 24 | channel(c[0]) << 16 | channel(c[1]) << 8 | channel(c[2]);
    // Additive blending adds the colour unweighted, so alpha is multiplied in here and its own
    // byte stays 0. For the colour 200, 100, 50 with alpha 128 this gives 100, 50, 25, or
    // 0x00643219; the alpha-blended form of the same colour is 0x80C86432.
    return channel(c[0] * c[3] / 255.0f) << 16 | channel(c[1] * c[3] / 255.0f) << 8 | channel(c[2] * c[3] / 255.0f);
}

void CParticlesRenderer::Init(uint32_t nRequestedVertices)
{
    m_nRequest = nRequestedVertices;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    CGfxDevice* pDevice = pInterface ? pInterface->GetDevice() : nullptr;
    if (!pDevice) {
        REPORT_ERROR("Cannot create the particle vertex declaration without a device !");
        return;
    }
    // On a first Init this does nothing, because no vertex shader is loaded yet, and the next step
    // loads them all. On a repeated Init it replaces the loaded shaders, and the next step only
    // fills gaps.
    ReloadShaders();
    if (*GetEngineDataRoot())
        LoadMissingShaders();
    m_nCapacity = ParticleVertexCapacity(nRequestedVertices);
    // The old buffers and declaration go first, so Init can be called again with another size
    // without leaking them.
    ReleaseResource(m_pVertexBuffer);
    ReleaseResource(m_pIndexBuffer);
    ReleaseResource(m_pDeclaration);
    // The offsets must match the layout of the vertex struct: 16 bytes of position, 4 of colour, 4
    // of texture coordinates and 8 of shader parameters, 32 in all.
    static const SGfxVertexElement s_arrElements[] = {
        {0, 0, GFXDECLTYPE_FLOAT4, 0, GFXDECLUSAGE_POSITION, 0},
        {0, 16, GFXDECLTYPE_D3DCOLOR, 0, GFXDECLUSAGE_COLOR, 0},
        {0, 20, GFXDECLTYPE_FLOAT16_2, 0, GFXDECLUSAGE_TEXCOORD, 0},
        {0, 24, GFXDECLTYPE_FLOAT16_4, 0, GFXDECLUSAGE_TEXCOORD, 1},
    };
    if (pDevice->CreateVertexDeclaration(s_arrElements, int(std::size(s_arrElements)), &m_pDeclaration) != GFX_OK)
        REPORT_ERROR("Cannot create the particle vertex declaration !");
    // Without either buffer nothing is drawn: the chunks need both.
    if (pDevice->CreateVertexBuffer(m_nCapacity * PARTICLE_VERTEX_STRIDE, GFXUSAGE_DYNAMIC, 0, &m_pVertexBuffer) != GFX_OK)
        REPORT_ERROR("Cannot create the particle vertex buffer of %u vertices !", m_nCapacity);
    // Six indexes serve four vertices at two bytes each, so 12 vertices need 18 indexes, or 36
    // bytes.
    if (pDevice->CreateIndexBuffer(m_nCapacity * 6 / 4 * 2, 0, GFXFMT_INDEX16, &m_pIndexBuffer) != GFX_OK) {
        REPORT_ERROR("Cannot create the particle index buffer of %u vertices !", m_nCapacity);
        return;
    }
    void* pData = nullptr;
    if (m_pIndexBuffer->Lock(0, 0, &pData, 0) != GFX_OK || !pData) {
        REPORT_ERROR("Cannot fill the particle index buffer !");
        // An unfilled index buffer is dropped, because DrawChunks takes a non-null pointer to mean
        // the indexes are usable.
        ReleaseResource(m_pIndexBuffer);
        return;
    }
    auto* pIndices = static_cast<uint16_t*>(pData);
    for (uint32_t q = 0; q < m_nCapacity / 4; ++q) {
        const uint16_t k = uint16_t(4 * q);
        // Two triangles share the edge between the second and third vertex; quad 1 gives 4, 5, 6
        // and 6, 5, 7. This relies on the corner order in which AddParticleQuad writes its
        // vertices.
        const uint16_t arrQuad[6] = {k, uint16_t(k + 1), uint16_t(k + 2), uint16_t(k + 2), uint16_t(k + 1), uint16_t(k + 3)};
        std::memcpy(pIndices + 6 * q, arrQuad, sizeof(arrQuad));
    }
    m_pIndexBuffer->Unlock();
}

CParticlesRenderer::~CParticlesRenderer()
{
    // Only the terrain-mapped buffers are deleted here. The device buffers and shaders are given
    // back by Release, which has to be called while the device still exists.
    while (!m_arrTerrainBuffers.empty())
        DeleteTerrainMappedBuffer(0);
}

void CParticlesRenderer::Release()
{
    // The map stores indexes into the buffer list, so both are emptied together.
    m_arrBuffers.clear();
    m_mapKeys.clear();
    while (!m_arrTerrainBuffers.empty())
        DeleteTerrainMappedBuffer(0);
    ReleaseResource(m_pIndexBuffer);
    ReleaseResource(m_pVertexBuffer);
    ReleaseResource(m_pDeclaration);
    ReleaseResource(m_pVertexShader);
    for (CGfxShader*& pShader : m_apPixelShaders)
        ReleaseResource(pShader);
}

void CParticlesRenderer::ReloadShaders()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // A loaded vertex shader is the sign that shaders were set up before; without one, loading is
    // left to LoadMissingShaders.
    if (!m_pVertexShader || !pInterface)
        return;
    // The old shader is released only after its replacement has loaded, so a file that fails to
    // load leaves the previous shader in use.
    if (CGfxShader* pShader = pInterface->LoadVertexShader("ParticlesWraper.vsh")) {
        m_pVertexShader->Release();
        m_pVertexShader = pShader;
    }
    for (int i = 0; i < 4; ++i) {
        if (CGfxShader* pShader = pInterface->LoadPixelShader(PixelShaderFile(i))) {
            ReleaseResource(m_apPixelShaders[i]);
            m_apPixelShaders[i] = pShader;
        }
    }
}

void CParticlesRenderer::LoadMissingShaders()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    if (!m_pVertexShader)
        m_pVertexShader = pInterface->LoadVertexShader("ParticlesWraper.vsh");
    // Slots that are already filled stay untouched, so a repeated call retries just those that
    // failed earlier.
    for (int i = 0; i < 4; ++i)
        if (!m_apPixelShaders[i])
            m_apPixelShaders[i] = pInterface->LoadPixelShader(PixelShaderFile(i));
}

void CParticlesRenderer::AddQuad(const SParticleQuad& q)
{
    c_VECTOR corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = q.aCorners[i];
        // The offset is applied to a copy, so the caller's quad keeps its own depth.
        corners[i].z -= q.fDepthOffset;
    }
    // The last three arguments are declared in the order p1, p3, p2: the two fog values become p1
    // and p3, and p2 is 0.
    AddParticleQuad(corners, q.pTexture, q.pSecondTexture, q.afColour1, q.afColour2, q.afRect, q.nBlendGroup != 0,
                    q.bDistortion, q.fShaderParam, q.nLayer, q.afFog[0], q.afFog[1], 0.0f);
}

void CParticlesRenderer::AddParticleQuad(const c_VECTOR (&corners)[4], c_D3DTEXTURE* pTexture, c_D3DTEXTURE* pTexture2,
                                         const float (&colour1)[4], const float (&colour2)[4], const float (&uv)[4],
                                         int bAlphaBlend, int bDistortion, float fRange, int nLayer, float p1, float p3,
                                         float p2)
{
    const uint32_t nColour1 = PackParticleColour(colour1, bAlphaBlend);
    const uint32_t nColour2 = PackParticleColour(colour2, bAlphaBlend);
    // The first shader parameter is 1 only when a level exists and its flags are nonzero.
    const float p0 = GetLevelManager() && GetLevelFlags() ? 1.0f : 0.0f;
    // Corners are written in the order 0, 2, 1, 3 to suit the index pattern. Corners 0 and 2 take
    // uv[3] and the first colour, corners 1 and 3 take uv[1] and the second, so the colour runs
    // between these two edges.
    const struct {
        int nCorner;
        float u, v;
        uint32_t nColour;
    } arrOrder[4] = {{0, uv[0], uv[3], nColour1}, {2, uv[2], uv[3], nColour1}, {1, uv[0], uv[1], nColour2},
                     {3, uv[2], uv[1], nColour2}};
    _c_PARTICLE_VERTEX arrQuad[4];
    for (int i = 0; i < 4; ++i) {
        const c_VECTOR& p = corners[arrOrder[i].nCorner];
        arrQuad[i] = {p.x, p.y, p.z, p.w, arrOrder[i].nColour, {Half(arrOrder[i].u), Half(arrOrder[i].v)},
                      {Half(p0), Half(p1), Half(p2), Half(p3)}};
    }
    // Distortion quads belong to the depth-of-field pass, which draws them into its own target.
    if (bDistortion) {
        AddDistortionQuad(pTexture, arrQuad);
        return;
    }
    ++m_nQuads;
    CTrianglesBuffer& buffer = GetTrianglesBuffer(pTexture, pTexture2, bAlphaBlend, fRange, nLayer);
    // The size of the vector is the available room and nVertexCount is the filled part. An empty
    // buffer grows to 256 at once, and one growth step is enough for the four vertices of a quad.
    // Room is added even when the quad would fit exactly: at 252 of 256 it grows to 512.
    if (size_t(buffer.nVertexCount) + 4 >= buffer.arrVertices.size())
        buffer.arrVertices.resize(buffer.arrVertices.size() + BUFFER_GROWTH);
    std::copy(arrQuad, arrQuad + 4, &buffer.arrVertices[size_t(buffer.nVertexCount)]);
    buffer.nVertexCount += 4;
    // ResetBuffers reads this mark to spare the memory of groups that are in steady use.
    buffer.bFilledThisFrame = 1;
}

CParticlesRenderer::CTrianglesBuffer& CParticlesRenderer::GetTrianglesBuffer(c_D3DTEXTURE* pTexture,
                                                                             c_D3DTEXTURE* pTexture2, int bAlphaBlend,
                                                                             float fRange, int nLayer)
{
    const TBUFFER_KEY key{pTexture, pTexture2, bAlphaBlend, 1, nLayer, fRange};
    auto it = m_mapKeys.find(key);
    if (it != m_mapKeys.end())
        return *m_arrBuffers[it->second];
    size_t nIndex = 0;
    // A slot emptied earlier is reused with its vertex memory before a new one is added. Slots
    // keep their index until Release, which the key map depends on, and being separate allocations
    // they keep their address when the list grows.
    while (nIndex < m_arrBuffers.size() && m_arrBuffers[nIndex]->bUsed)
        ++nIndex;
    if (nIndex == m_arrBuffers.size())
        m_arrBuffers.push_back(std::make_unique<CTrianglesBuffer>());
    CTrianglesBuffer& buffer = *m_arrBuffers[nIndex];
    buffer.bUsed = 1;
    buffer.key = key;
    m_mapKeys.emplace(key, nIndex);
    return buffer;
}

void CParticlesRenderer::DrawTriangleBuffers()
{
    int nUsed = 0;
    // Counting the groups first lets the layer loop stop as soon as all have been drawn. A group
    // on a layer above the maximum is not drawn and is discarded by ResetBuffers.
    for (const auto& pBuffer : m_arrBuffers)
        nUsed += pBuffer->bUsed;
    int nDrawn = 0;
    const int nLayerMax = EngineVars().ParticleDrawLayers;
    for (int nLayer = 0; nLayer <= nLayerMax && nDrawn < nUsed; ++nLayer) {
        for (int nPass = 0; nPass < 4; ++nPass) {
            // The low bit selects the blend mode and the upper half the groups with a second
            // texture. Each layer thus draws additive, alpha-blended, additive with second
            // texture, then alpha-blended with second texture.
            const int bAlphaBlend = nPass & 1;
            const bool bSecond = nPass >= 2;
            for (const auto& pBuffer : m_arrBuffers) {
                // A copy, because drawing a group resets the key stored in its buffer.
                const TBUFFER_KEY key = pBuffer->key;
                if (!pBuffer->bUsed || key.nLayer != nLayer || key.bAlphaBlend != bAlphaBlend ||
                    (key.pTexture2 != nullptr) != bSecond)
                    continue;
                DrawTrianglesBuffer(key);
                ++nDrawn;
            }
        }
    }
}

void CParticlesRenderer::ClearBuffer(CTrianglesBuffer& buffer)
{
    // The map entry has to go while the buffer still holds its old key; after the reset it could
    // no longer be found. The vertex memory stays for the next user of the slot.
    m_mapKeys.erase(buffer.key);
    buffer.key = TBUFFER_KEY{nullptr, nullptr, 0, 0, 0, 1.0f};
    buffer.nVertexCount = 0;
    buffer.bUsed = 0;
}

void CParticlesRenderer::DrawTrianglesBuffer(const TBUFFER_KEY& key)
{
    auto it = m_mapKeys.find(key);
    if (it == m_mapKeys.end())
        return;
    CTrianglesBuffer& buffer = *m_arrBuffers[it->second];
    if (buffer.nVertexCount > 0 && GetD3DInterface() && GetRenderer()) {
        SetDrawStates(buffer);
        DrawChunks(buffer);
        c_D3DINTERFACE& owner = *GetD3DInterface();
        // The shaders are unbound and a plain position format is set, so later drawing does not
        // inherit the particle state.
        owner.SetVertexShader(nullptr);
        owner.SetPixelShader(nullptr);
        owner.SetFVF(GFXFVF_XYZ);
    }
    // The group is emptied even when nothing could be drawn, so its quads do not pile up into the
    // next frame.
    ClearBuffer(buffer);
}

void CParticlesRenderer::SetDrawStates(const CTrianglesBuffer& buffer)
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    const c_RENDERER& renderer = *GetRenderer();
    const TBUFFER_KEY& key = buffer.key;
    const bool bBump = key.pTexture2 && key.bAlphaBlend;

    // An effect program left bound by the meshes drawn before would take the quads' screen positions for
    // world positions: in a model preview no other pass comes between the figure and its effect to unbind it.
    owner.SetProgram(nullptr);
    if (m_pVertexShader && owner.SetVertexShader(m_pVertexShader) < 0)
        REPORT_ERROR("Cannot set the particle vertex shader !");
    SGfxViewport viewport;
    owner.GetViewport(viewport);
    // Register 10 carries the size of one pixel as a fraction of the viewport; an empty viewport
    // gives 0 instead of a division by zero.
    SetConstant(owner, 10, viewport.nWidth ? 1.0f / float(viewport.nWidth) : 0.0f,
                viewport.nHeight ? 1.0f / float(viewport.nHeight) : 0.0f, 0, 0);
    if (const c_MATRIX* pInverse = renderer.GetInverseViewProjectionMatrix())
        SetTransposed(owner, 20, *pInverse);
    const c_VECTOR camera = renderer.GetCameraPosition();
    SetConstant(owner, 30, camera.x, camera.y, camera.z, 1);
    const bool bLevel = GetLevelManager() != nullptr;
    // Without a level, as in a model preview, neutral factors replace the level's fog so the
    // constant is still defined.
    const c_VECTOR fog = bLevel ? GetLevelFogFactors() : c_VECTOR{0, 0, 1, 0};
    SetConstant(owner, 90, fog.x, fog.y, fog.z, fog.w);
    const float r = key.fRange;
    // A range of 1 or less takes the constant 1, 1, 1. Above that the register holds the range,
    // its square and the inverse square, so a range of 4 gives 4, 16 and 0.0625.
    if (r <= 1.0f)
        SetConstant(owner, 45, 1, 1, 1, 0);
    else
        SetConstant(owner, 45, r, r * r, 1.0f / (r * r), 0);
    owner.SetVertexShaderConstants(renderer.GetMapProjectionParams(), 40, 1);
    if (bLevel)
        owner.SetPixelShaderConstantF(1, &GetLevelFogColor()->x, 1);
    // Sun colours and direction come from the level and are set just for the alpha-blended groups
    // with a second texture, which use the bump shader.
    if (bBump && bLevel) {
        owner.SetPixelShaderConstantF(2, &GetSunAmbient()->x, 1);
        owner.SetPixelShaderConstantF(3, &GetSunDiffuse()->x, 1);
        const c_VECTOR sun = ViewSpaceSunDirection(renderer);
        SetConstant(owner, 25, sun.x, sun.y, sun.z, 0);
    }

    owner.SetRenderState(GFXRS_ZENABLE, 1);
    owner.SetRenderState(GFXRS_ZFUNC, GFXCMP_LESSEQUAL);
    // Depth is tested but not written: solid geometry hides particles, while particles do not cut
    // one another off by depth.
    owner.SetRenderState(GFXRS_ZWRITEENABLE, 0);
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    owner.SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    owner.SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    const bool bDepthView = EngineVars().ParticleDepthView != 0;
    // Both factors are ONE because PackParticleColour has already multiplied alpha into additive
    // colours. The depth view overrides this and uses the alpha factors for every group.
    const bool bAdditive = !key.bAlphaBlend && !bDepthView;
    owner.SetRenderState(GFXRS_SRCBLEND, bAdditive ? GFXBLEND_ONE : GFXBLEND_SRCALPHA);
    owner.SetRenderState(GFXRS_DESTBLEND, bAdditive ? GFXBLEND_ONE : GFXBLEND_INVSRCALPHA);
    // The depth view wins over everything, then additive groups take their shader even when they
    // have a second texture, and only then does that texture choose between bump and plain blend.
    const int nPixelShader = bDepthView ? PS_DEPTH : !key.bAlphaBlend ? PS_ADD : key.pTexture2 ? PS_BUMP : PS_BLEND;
    if (m_apPixelShaders[nPixelShader] && owner.SetPixelShader(m_apPixelShaders[nPixelShader]) < 0)
        REPORT_ERROR("Cannot set the particle pixel shader [%s] !", PixelShaderFile(nPixelShader));

    const auto bindStage = [&owner](uint32_t nStage, c_D3DTEXTURE* pTexture, bool bMips, uint32_t nAddress) {
        // A texture still loading is bound as null, so the group is drawn without it and picks it
        // up in a later frame.
        owner.SetTexture(nStage, pTexture && pTexture->IsReady() ? pTexture->m_pTexture : nullptr);
        owner.SetSamplerState(nStage, GFXSAMP_MINFILTER, GFXTEXF_LINEAR);
        owner.SetSamplerState(nStage, GFXSAMP_MAGFILTER, GFXTEXF_LINEAR);
        owner.SetSamplerState(nStage, GFXSAMP_MIPFILTER, bMips ? GFXTEXF_LINEAR : GFXTEXF_NONE);
        owner.SetSamplerState(nStage, GFXSAMP_ADDRESSU, nAddress);
        owner.SetSamplerState(nStage, GFXSAMP_ADDRESSV, nAddress);
    };
    const uint32_t nAddress = key.bWrap ? GFXTADDRESS_WRAP : GFXTADDRESS_CLAMP;
    bindStage(0, key.pTexture, true, nAddress);
    bindStage(1, renderer.GetFogMapTexture(), false, GFXTADDRESS_CLAMP);
    if (bBump)
        bindStage(2, key.pTexture2, true, nAddress);
}

void CParticlesRenderer::DrawChunks(const CTrianglesBuffer& buffer)
{
    if (!m_pVertexBuffer || !m_pIndexBuffer || !m_nCapacity)
        return;
    c_D3DINTERFACE& owner = *GetD3DInterface();
    const uint32_t nCount = uint32_t(buffer.nVertexCount);
    // Rounds up, so a last partial chunk is counted. With a capacity of 12, 40 vertices make 4
    // chunks of 12, 12, 12 and 4.
    const uint32_t nChunks = (nCount + m_nCapacity - 1) / m_nCapacity;
    for (uint32_t nChunk = 0; nChunk < nChunks; ++nChunk) {
        const uint32_t nRest = nCount % m_nCapacity;
        // A remainder of 0 means the last chunk is full, not empty: 24 vertices with a capacity of
        // 12 give two chunks of 12.
        const uint32_t nVertices = nChunk + 1 < nChunks || nRest == 0 ? m_nCapacity : nRest;
        owner.InvalidateStateCache(0);
        void* pData = nullptr;
        // Each chunk reuses the same buffer from its start. Discarding gives fresh memory, so a
        // draw still waiting on the previous chunk keeps its data.
        if (m_pVertexBuffer->Lock(0, nVertices * PARTICLE_VERTEX_STRIDE, &pData, GFXLOCK_DISCARD) != GFX_OK || !pData) {
            REPORT_ERROR("Cannot lock the particle vertex buffer !");
            return;
        }
        std::memcpy(pData, &buffer.arrVertices[size_t(nChunk) * m_nCapacity], nVertices * PARTICLE_VERTEX_STRIDE);
        m_pVertexBuffer->Unlock();
        owner.SetVertexDeclaration(m_pDeclaration);
        owner.SetIndices(m_pIndexBuffer);
        owner.SetStreamSource(0, m_pVertexBuffer, 0, PARTICLE_VERTEX_STRIDE);
        // Every chunk sits at the front of the vertex buffer, so the fixed indexes fit without an
        // offset. Four vertices make two triangles, hence half as many triangles as vertices.
        owner.DrawIndexedPrimitive(0, nVertices, nVertices / 2);
        ++m_nDraws;
    }
}

void CParticlesRenderer::ResetBuffers()
{
    ResetTerrainMappedBuffers();
    // Groups still in use at this point were not drawn; clearing them keeps old quads out of the
    // next frame.
    for (const auto& pBuffer : m_arrBuffers)
        if (pBuffer->bUsed)
            ClearBuffer(*pBuffer);
    size_t nRoom = 0;
    for (const auto& pBuffer : m_arrBuffers)
        nRoom += pBuffer->arrVertices.size();
    // Room that this frame filled is kept whatever its size: freeing it would only make the next frame
    // allocate, copy and fault it in again.
    for (size_t i = m_arrBuffers.size(); i-- > 0 && nRoom > KEPT_VERTEX_ROOM;) {
        std::vector<_c_PARTICLE_VERTEX>& arrVertices = m_arrBuffers[i]->arrVertices;
        // The room is subtracted whether or not the buffer is freed, so the walk from the end
        // stops once the buffers before it hold 65536 vertices or fewer. With rooms of 65536, 1024
        // and 512 it visits the last two and leaves the first alone.
        nRoom -= arrVertices.size();
        // Swapping with an empty vector really returns the memory, which clearing would not.
        // Buffers of a single growth step are too small to be worth freeing.
        if (arrVertices.size() > BUFFER_GROWTH && !m_arrBuffers[i]->bFilledThisFrame)
            std::vector<_c_PARTICLE_VERTEX>().swap(arrVertices);
    }
    // The marks are cleared only after the trimming has read them, so they describe the next frame
    // from here on.
    for (const auto& pBuffer : m_arrBuffers)
        pBuffer->bFilledThisFrame = 0;
}

CParticlesRenderer& GetParticlesRenderer()
{
    // The built-in renderer is created on the first call, even while another one is installed, and
    // serves whenever none is.
    static CParticlesRenderer s_engine;
    return s_pInstalled ? *s_pInstalled : s_engine;
}

void SetParticlesRenderer(CParticlesRenderer* pRenderer)
{
    s_pInstalled = pRenderer;
}
