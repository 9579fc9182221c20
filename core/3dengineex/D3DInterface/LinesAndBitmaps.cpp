/*
 * Draws coloured 3D lines and screen bitmaps straight from caller memory, and holds three helpers
 * that share nothing with that drawing: a picture loader, a ray-box test and a raw mesh copy. Line
 * drawing is a bracket: BeginLines creates the effect if needed and opens its pass, DrawLines then
 * runs for each set, and EndLines closes the pass and restores the default states. The effect is
 * the one thing kept between calls, until ReleaseLineEffect. DrawBitmap needs no bracket, as it
 * sets its own states and pixel shader.
 */
#include "3dengineex/D3DInterface/LinesAndBitmaps.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/DefaultRenderStates.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/ResourceSystem/ImageReader.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The line effect: positions through the camera's view-projection, one colour.
const char* const LINE_EFFECT = R"(param matrix IN_WVPMatrix
param vec4 IN_Color
technique RenderMain
pass
vertex
void main() { gl_Position = QmDeviceClip(IN_WVPMatrix * vec4(aPosition.xyz, 1.0)); }
end
fragment
void main() { oColor = IN_Color; }
end
endpass
endtechnique
)";

// Passes the sampled texel through unchanged, so a bitmap's colour and alpha come from its texture
// alone and the blend mode does the rest.
const char* const BITMAP_SHADER[] = {"ps_2_0", "dcl t0.xy", "dcl_2d s0", "texld r0, t0, s0", "mov oC0, r0"};

std::unique_ptr<CGfxEffect> s_pLineEffect;

// A failed creation leaves the pointer null, so the next BeginLines tries again; until one
// succeeds DrawLines reports an error and draws nothing.
CGfxEffect* LineEffect(c_D3DINTERFACE& owner)
{
    if (!s_pLineEffect) {
        std::string strError;
        s_pLineEffect.reset(CGfxEffect::Create(*owner.GetDevice(), LINE_EFFECT, {}, strError));
    }
    return s_pLineEffect.get();
}


// Widens the box to take in one point of three floats. The first point gives a true box only if
// the box starts inverted, with its minimum above its maximum.
void Grow(SBoundingBox& box, const float* p)
{
    box.vMin.x = std::min(box.vMin.x, p[0]);
    box.vMin.y = std::min(box.vMin.y, p[1]);
    box.vMin.z = std::min(box.vMin.z, p[2]);
    box.vMax.x = std::max(box.vMax.x, p[0]);
    box.vMax.y = std::max(box.vMax.y, p[1]);
    box.vMax.z = std::max(box.vMax.z, p[2]);
}

} // namespace

void BeginLines()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    if (!pInterface || !pRenderer) {
        REPORT_ERROR(nullptr);
        return;
    }
    pInterface->SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    pInterface->SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    pInterface->SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    pInterface->SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    pInterface->SetFVF(GFXFVF_XYZ);
    CGfxEffect* pEffect = LineEffect(*pInterface);
    if (!pEffect) {
        REPORT_ERROR(nullptr);
        return;
    }
    // The camera is read once here, so every set up to EndLines uses this matrix even if the
    // camera moves in between.
    const c_MATRIX mViewProjection = pRenderer->GetCameraViewProjMatrix();
    pEffect->SetFloats(pEffect->FindParameter("IN_WVPMatrix"), &mViewProjection.m[0][0], 16);
    const float arrWhite[4] = {1, 1, 1, 1};
    pEffect->SetFloats(pEffect->FindParameter("IN_Color"), arrWhite, 4);
    pEffect->SetStateManager(&GetEngineEffectStateManager());
    uint32_t nPasses = 0;
    pEffect->SetTechnique(0);
    pEffect->Begin(nPasses);
    pEffect->BeginPass(0);
    // Set after BeginPass, so that nothing the pass applies can override the culling and depth
    // states.
    pInterface->SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    pInterface->SetRenderState(GFXRS_ZENABLE, 1);
    pInterface->SetRenderState(GFXRS_ZWRITEENABLE, 1);
    pInterface->SetRenderState(GFXRS_ZFUNC, GFXCMP_LESSEQUAL);
}

int DrawLines(const SLineSet& lines)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    if (!pInterface || !pRenderer || !s_pLineEffect) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    // Wide points win over explicit ones, and explicit ones count only when nExplicitCount is set.
    // At -1 the count comes from arrPoints, so a caller passing wide points has to set
    // nExplicitCount as well.
    const bool bWide = lines.pWidePoints != nullptr;
    const float* pPoints = bWide ? lines.pWidePoints
                           : (lines.pExplicitPoints && lines.nExplicitCount != -1) ? lines.pExplicitPoints
                                                                                   : lines.arrPoints.data();
    const int nCount = lines.nExplicitCount != -1 ? lines.nExplicitCount : int(lines.arrPoints.size() / 3);
    const int nStride = bWide ? 4 : 3;
    if (nCount < 2 || !pPoints)
        return 0;
    // Starts inverted so that the first point replaces both corners.
    SBoundingBox box{{1e30f, 1e30f, 1e30f, 0}, {-1e30f, -1e30f, -1e30f, 0}};
    for (int i = 0; i < nCount; ++i)
        Grow(box, pPoints + size_t(i) * nStride);
    // A line along an axis gives a box with no thickness; the small margin gives it some before
    // the visibility test.
    box.vMin.x -= 0.0001f, box.vMin.y -= 0.0001f, box.vMin.z -= 0.0001f;
    box.vMax.x += 0.0001f, box.vMax.y += 0.0001f, box.vMax.z += 0.0001f;
    if (!pRenderer->IsBoxVisible(box))
        return 0;
    // The pass is already open, so the new colour has to be committed before the draw.
    s_pLineEffect->SetFloats(s_pLineEffect->FindParameter("IN_Color"), lines.arrColour, 4);
    s_pLineEffect->CommitChanges();
    if (!lines.bStrip && (nCount & 1))
        REPORT_ERROR("Wrong vertex count !");
    // Five points make four lines as a strip. As pairs they make 5 / 2 = 2 lines, and the odd last
    // point is reported and left out.
    const int nLines = lines.bStrip ? nCount - 1 : nCount / 2;
    if (!bWide) {
        pInterface->DrawPrimitiveUP(lines.bStrip ? GFXPT_LINESTRIP : GFXPT_LINELIST, uint32_t(nLines), pPoints, 12);
        return nLines;
    }
    // Four-float points go one line per draw through a two-point buffer of three floats.
    for (int i = 0; i < nLines; ++i) {
        const float* p0 = pPoints + size_t(lines.bStrip ? i : 2 * i) * 4;
        const float arrPair[6] = {p0[0], p0[1], p0[2], p0[4], p0[5], p0[6]};
        pInterface->DrawPrimitiveUP(GFXPT_LINELIST, 1, arrPair, 12);
    }
    return nLines;
}

void EndLines()
{
    if (s_pLineEffect) {
        s_pLineEffect->EndPass();
        s_pLineEffect->End();
    }
    ApplyDefaultRenderStates();
}

// The effect was created on the device, so this belongs before the device goes. A later BeginLines
// would create it anew.
void ReleaseLineEffect()
{
    s_pLineEffect.reset();
}

// Puts back only the vertex format and the pixel shader; the blend, cull, depth and sampler states
// stay as set here, and the next drawer has to set its own.
void DrawBitmap(const SScreenBitmap& bitmap, int x, int y)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !bitmap.pTexture || !bitmap.pTexture->m_pTexture)
        return;
    pInterface->SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    pInterface->SetRenderState(GFXRS_ZENABLE, 0);
    pInterface->SetVertexShader(nullptr);
    pInterface->SetProgram(nullptr);
    // Mode 2 multiplies the screen by the texture, mode 3 is plain alpha blending. Another value
    // is reported, and the bitmap is then drawn with whatever blend factors were set before.
    switch (bitmap.nBlendMode) {
    case 1:
        pInterface->SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
        pInterface->SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCCOLOR);
        break;
    case 2:
        pInterface->SetRenderState(GFXRS_SRCBLEND, GFXBLEND_DESTCOLOR);
        pInterface->SetRenderState(GFXRS_DESTBLEND, GFXBLEND_ZERO);
        break;
    case 3:
        pInterface->SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
        pInterface->SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
        break;
    default:
        REPORT_ERROR(nullptr);
        break;
    }
    pInterface->SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    pInterface->SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    pInterface->SetTexture(0, bitmap.pTexture->m_pTexture);
    pInterface->BeginShaderText();
    for (const char* szLine : BITMAP_SHADER)
        pInterface->AddShaderLine(szLine);
    pInterface->SetPixelShader(pInterface->EndPixelShaderText());
    const uint32_t nFilter = bitmap.bFilter ? GFXTEXF_LINEAR : GFXTEXF_POINT;
    pInterface->SetSamplerState(0, GFXSAMP_MINFILTER, nFilter);
    pInterface->SetSamplerState(0, GFXSAMP_MAGFILTER, nFilter);
    pInterface->SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    const float fTexWidth = float(std::max(1, bitmap.pTexture->m_nWidth));
    const float fTexHeight = float(std::max(1, bitmap.pTexture->m_nHeight));
    // The half-texel shift makes the left edge sample the centre of the first texel. A 32 pixel
    // wide bitmap on a 64 texel texture runs from u = 0.0078 to 0.5078, so one texel falls on one
    // pixel.
    const float u0 = 0.5f / fTexWidth, v0 = 0.5f / fTexHeight;
    const float u1 = float(bitmap.nWidth) / fTexWidth + u0, v1 = float(bitmap.nHeight) / fTexHeight + v0;
    const float x0 = float(x), y0 = float(y), x1 = float(x + bitmap.nWidth), y1 = float(y + bitmap.nHeight);
    // Two triangles in screen pixels, already transformed (x, y, z, rhw, u, v): six floats, hence
    // the stride of 24 bytes.
    const float arrVertices[6][6] = {{x0, y0, 0.5f, 1, u0, v0}, {x1, y0, 0.5f, 1, u1, v0}, {x0, y1, 0.5f, 1, u0, v1},
                                     {x1, y0, 0.5f, 1, u1, v0}, {x1, y1, 0.5f, 1, u1, v1}, {x0, y1, 0.5f, 1, u0, v1}};
    pInterface->SetFVF(GFXFVF_XYZRHW | GFXFVF_TEX1);
    pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, 2, arrVertices, 24);
    pInterface->SetFVF(0);
    pInterface->SetPixelShader(nullptr);
}

c_BITMAP_IMAGE::~c_BITMAP_IMAGE()
{
    ThreadFree(m_pPixels);
}

void c_BITMAP_IMAGE::Load(const char* szName)
{
    m_nWidth = m_nHeight = -1;
    ThreadFree(m_pPixels);
    m_pPixels = nullptr;
    if (!szName)
        return;
    char szTitle[512] = {};
    GetFileTitle(szName, szTitle);
    if (std::strcmp(szTitle, "<none>") == 0) {
        REPORT_ERROR(nullptr);
        return;
    }
    int bHasAlpha = 0;
    c_MX_FILE* pFile = OpenResourceFile(szName, false, true);
    std::string strData;
    if (pFile) {
        const int nSize = pFile->GetSize();
        strData.resize(size_t(std::max(nSize, 0)));
        // Shrinks the buffer to the bytes really read. A negative size or result becomes 0, and
        // the empty string then takes the failure path.
        strData.resize(size_t(std::max(pFile->Read(strData.data(), nSize), 0)));
        pFile->Release();
    }
    if (strData.empty() ||
        !LoadImageFile(m_nWidth, szName, strData.data(), int(strData.size()), m_pPixels, m_nHeight, bHasAlpha)) {
        REPORT_ERROR("Cannot load [%s] !", szName);
        ThreadFree(m_pPixels);
        m_pPixels = nullptr;
        m_nWidth = m_nHeight = 0;
    }
}

// Finds the one face plane through which the ray could enter the box, then checks that the
// crossing lies within the face. For a box from 0 to 1, origin (-2, 0.5, 0.5) and direction (1, 0,
// 0), the distances are 2, -1, -1; the crossing has y = z = 0.5, a hit. The direction need not
// have unit length, and an origin inside or on the box hits at once.
bool RayHitsBox(const SRay& ray, const SBoundingBox& box)
{
    const float arrOrigin[3] = {ray.vOrigin.x, ray.vOrigin.y, ray.vOrigin.z};
    const float arrDirection[3] = {ray.vDirection.x, ray.vDirection.y, ray.vDirection.z};
    const float arrMin[3] = {box.vMin.x, box.vMin.y, box.vMin.z};
    const float arrMax[3] = {box.vMax.x, box.vMax.y, box.vMax.z};
    float arrCandidate[3] = {};
    bool arrInside[3] = {};
    for (int i = 0; i < 3; ++i) {
        arrInside[i] = arrOrigin[i] >= arrMin[i] && arrOrigin[i] <= arrMax[i];
        arrCandidate[i] = arrOrigin[i] < arrMin[i] ? arrMin[i] : arrMax[i];
    }
    if (arrInside[0] && arrInside[1] && arrInside[2])
        return true;
    int nAxis = 0;
    float arrDistance[3];
    for (int i = 0; i < 3; ++i) {
        // -1 marks an axis that offers no entry plane: the origin is already between its two
        // planes, or the ray runs parallel to them. The largest distance wins, because the ray is
        // inside the box only after crossing the last of its entry planes.
        arrDistance[i] = (!arrInside[i] && arrDirection[i] != 0.0f) ? (arrCandidate[i] - arrOrigin[i]) / arrDirection[i]
                                                                     : -1.0f;
        if (arrDistance[i] > arrDistance[nAxis])
            nAxis = i;
    }
    // Negative means that the box lies behind the origin or no axis had a plane to cross.
    if (arrDistance[nAxis] < 0.0f)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (i == nAxis)
            continue;
        const float p = arrOrigin[i] + arrDistance[nAxis] * arrDirection[i];
        if (p < arrMin[i] || p > arrMax[i])
            return false;
    }
    return true;
}

// The caller owns the new record.
SRawMesh* CloneRawMesh(const SRawMesh& source)
{
    auto* pCopy = new SRawMesh();
    CopyRawMesh(source, *pCopy);
    return pCopy;
}
