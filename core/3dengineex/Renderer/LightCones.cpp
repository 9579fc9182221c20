/*
 * Draws a glow for spot lights as crossed triangles blended over the scene. DrawSpotLightCones
 * walks the renderer's lights: BeginLightCones sets the device state and empties a shared vertex
 * list, DrawLightCone adds twelve vertices per spot light, and EndLightCones sends the list and
 * unbinds the shaders. The calls must come in that order, since a cone added before the begin is
 * thrown away. Positions are worked out in world space on the CPU, and the vertex shader applies
 * the view-projection matrix.
 */
#include "3dengineex/Renderer/LightCones.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Matrix.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

#pragma pack(push, 1)
// Packed to match CONE_FVF byte for byte: 12 bytes of position, 4 of colour and 8 of texture
// coordinates. The size is also the stride given to the draw.
struct SConeVertex {
    float x, y, z;
    uint32_t nColour;
    float u, v;
};
#pragma pack(pop)
static_assert(sizeof(SConeVertex) == 24);

constexpr uint32_t CONE_FVF = GFXFVF_XYZ | GFXFVF_DIFFUSE | GFXFVF_TEX1;
// The cone starts this far behind the light and reaches half its outer range.
constexpr float APEX_BACK = 4.0f;
constexpr float CONE_LENGTH_SHARE = 0.5f;
// Cones fade out over the last stretch of the view distance.
constexpr float VIEW_FADE_RANGE = 100.0f;

// The matrix sits in c4 to c7, where BeginLightCones uploads it. c10.x supplies w = 1, because the
// vertices hold three coordinates.
const char* const CONE_VERTEX_SHADER[] = {"vs_2_0",         "def c10, 1.0, 0.0, 0.0, 0.0", "dcl_position v0",
                                          "dcl_color v1",   "dcl_texcoord v2",              "mov r0.xyz, v0.xyz",
                                          "mov r0.w, c10.x", "m4x4 oPos, r0, c4",           "mov oD0, v1",
                                          "mov oT0, v2"};
// Texture times vertex colour: a black vertex colour gives black, which additive blending turns
// into no change on screen.
const char* const CONE_PIXEL_SHADER[] = {"ps_2_0",   "dcl t0.xy",        "dcl v0",     "dcl_2d s0",
                                         "texld r0, t0, s0", "mul r0, r0, v0", "mov oC0, r0"};

std::vector<SConeVertex>& ConeVertices()
{
    // Clearing the vector keeps its capacity, so later frames with no more cones than before need
    // no allocation.
    static std::vector<SConeVertex> s_arrVertices;
    return s_arrVertices;
}

CGfxShader* ShaderOf(c_D3DINTERFACE& owner, const char* const* pLines, size_t nLines, bool bPixel)
{
    // The lines gather in the device interface between the begin and end calls, so one shader has
    // to be finished before the next is started.
    owner.BeginShaderText();
    for (size_t i = 0; i < nLines; ++i)
        owner.AddShaderLine(pLines[i]);
    return bPixel ? owner.EndPixelShaderText() : owner.EndVertexShaderText();
}

uint32_t PackLightColour(float r, float g, float b, float f)
{
    // The fraction is cut off, not rounded: 0.5 * 0.5 * 255 is 63.75 and packs as 63. Alpha stays
    // at 255 and the blend ignores it, so the fade has to be multiplied into the colour.
    const auto channel = [f](float c) { return uint32_t(int32_t(c * f * 255.0f)) & 0xFF; };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// The cone's fade: the level's fog over the squared distance, then the end of the view distance.
float ConeFade(const c_VECTOR& vCamera, const c_VECTOR& vLight, float fViewDistance)
{
    const float dx = vLight.x - vCamera.x, dy = vLight.y - vCamera.y, dz = vLight.z - vCamera.z;
    const float fDistanceSq = dx * dx + dy * dy + dz * dz;
    float a = 1.0f;
    if (GetLevelManager()) {
        const c_VECTOR fog = GetLevelFogFactors();
        // Up to a squared distance of fog.x the factor is fog.z; beyond it fog.y changes it per
        // squared unit. Without a level manager it stays 1.
        a = std::clamp(std::max(fDistanceSq - fog.x, 0.0f) * fog.y + fog.z, 0.0f, 1.0f);
    }
    // With a view distance of 1000, a light 950 away gives (950 - 900) * 0.01 = 0.5, so half
    // remains. A view distance of 0, passed when there is no frame camera, gives t = 1 and a black
    // cone.
    const float t = std::min(std::max(std::sqrt(fDistanceSq) - (fViewDistance - VIEW_FADE_RANGE), 0.0f) * 0.01f, 1.0f);
    return a * (1.0f - t);
}

// Row vector times matrix: rows 0 to 2 are the axes and row 3 is the origin, the layout
// DrawLightCone fills in.
c_VECTOR FramePoint(const c_MATRIX& m, float x, float y, float z)
{
    return {x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
            x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1],
            x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2], 1.0f};
}

} // namespace

void BeginLightCones()
{
    c_D3DINTERFACE* pOwner = GetD3DInterface();
    c_RENDERER* pRenderer = GetRenderer();
    // Emptied before the checks, so the vertex count reads 0 even without a device or renderer.
    ConeVertices().clear();
    if (!pOwner || !pRenderer)
        return;
    c_D3DINTERFACE& owner = *pOwner;
    // With both factors at ONE the colours add up, so cones need no sorting. The scene can hide
    // them, but they write no depth, and culling is off because their planes can be seen from
    // either side.
    owner.SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    owner.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_ONE);
    owner.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_ONE);
    owner.SetRenderState(GFXRS_ZENABLE, 1);
    owner.SetRenderState(GFXRS_ZFUNC, GFXCMP_LESSEQUAL);
    owner.SetRenderState(GFXRS_ZWRITEENABLE, 0);
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    if (owner.SetVertexShader(ShaderOf(owner, CONE_VERTEX_SHADER, std::size(CONE_VERTEX_SHADER), false)) != GFX_OK)
        REPORT_ERROR("Cannot set the light cone vertex shader !");
    if (owner.SetPixelShader(ShaderOf(owner, CONE_PIXEL_SHADER, std::size(CONE_PIXEL_SHADER), true)) != GFX_OK)
        REPORT_ERROR("Cannot set the light cone pixel shader !");
    // m4x4 takes one dot product per register, so the registers must hold the columns of a matrix
    // built for row vectors.
    const c_MATRIX mTransposed = TransposeMatrix(pRenderer->GetCameraViewProjMatrix());
    owner.SetVertexShaderConstants(&mTransposed.m[0][0], 4, 4);
    c_D3DTEXTURE* pTexture = pRenderer->GetLightConeTexture();
    owner.SetTexture(0, pTexture ? pTexture->m_pTexture : nullptr);
    owner.SetSamplerState(0, GFXSAMP_MINFILTER, GFXTEXF_LINEAR);
    owner.SetSamplerState(0, GFXSAMP_MAGFILTER, GFXTEXF_LINEAR);
    owner.SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    // The coordinates reach 0 and 1 at the cone's corners; clamping keeps the filter from mixing
    // in the opposite border.
    owner.SetSamplerState(0, GFXSAMP_ADDRESSU, GFXTADDRESS_CLAMP);
    owner.SetSamplerState(0, GFXSAMP_ADDRESSV, GFXTADDRESS_CLAMP);
}

void DrawLightCone(c_ENTITY_LIGHT* pLight)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pLight || pLight->m_nLightType != LIGHT_KIND_SPOT || !pRenderer)
        return;
    const c_ENTITY_LIGHT& light = *pLight;
    const c_VECTOR vCamera = pRenderer->GetCameraPosition();
    const c_ENTITY_CAMERA* pCamera = pRenderer->GetFrameCamera();
    const float a = ConeFade(vCamera, light.m_vLightPosition, pCamera ? pCamera->m_fFar : 0.0f);

    const c_VECTOR& d = light.m_vDirection;
    c_MATRIX mFrame;
    // The up vector must not be parallel to the direction. When |d.z| passes 0.9 the light points
    // almost straight up or down, and the x axis replaces the z axis.
    MatrixFromDirUp(mFrame, d, 1.0f - std::fabs(d.z) < 0.1f ? c_VECTOR{1, 0, 0, 0} : c_VECTOR{0, 0, 1, 0});
    mFrame.m[3][0] = light.m_vLightPosition.x, mFrame.m[3][1] = light.m_vLightPosition.y;
    mFrame.m[3][2] = light.m_vLightPosition.z;
    const float L = light.m_fRange * CONE_LENGTH_SHARE;
    // A range of 40 gives L = 20; at a cone angle of 30 degrees the rim then lies 10 from the axis
    // and 17.3 along it.
    const float fSide = std::sin(light.m_fConeAngle) * L, fAlong = std::cos(light.m_fConeAngle) * L;
    const c_VECTOR& p = light.m_vLightPosition;
    const c_VECTOR vApex{p.x - APEX_BACK * d.x, p.y - APEX_BACK * d.y, p.z - APEX_BACK * d.z, 1.0f};
    c_VECTOR n{vCamera.x - p.x, vCamera.y - p.y, vCamera.z - p.z, 0.0f};
    const float fLength = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A camera exactly at the light leaves n at zero, so the facing becomes 0 and the cone black,
    // with no division by zero.
    if (fLength > 0.0f)
        n = {n.x / fLength, n.y / fLength, n.z / fLength, 0.0f};

    std::vector<SConeVertex>& arrVertices = ConeVertices();
    // Turns k and k + 2 lie in the same plane with their rim ends swapped. The four triangles thus
    // form two planes crossing at the light's axis, each covered twice with the texture mirrored.
    for (int k = 0; k < 4; ++k) {
        // A and B turned by a quarter turn k about the frame's z axis.
        const float c = std::cos(float(k) * 1.5707963f), s = std::sin(float(k) * 1.5707963f);
        const c_VECTOR P1 = FramePoint(mFrame, fSide * s, -fSide * c, fAlong);
        const c_VECTOR P2 = FramePoint(mFrame, -fSide * s, fSide * c, fAlong);
        c_VECTOR side = FramePoint(mFrame, c, s, 0.0f);
        // FramePoint adds the frame's origin; taking it off again leaves a pure direction, the
        // normal of this triangle's plane.
        side = {side.x - mFrame.m[3][0], side.y - mFrame.m[3][1], side.z - mFrame.m[3][2], 0.0f};
        const float fSideLength = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
        const float fFacing = fSideLength > 0.0f ? std::fabs((n.x * side.x + n.y * side.y + n.z * side.z) / fSideLength) : 0.0f;
        // The facing enters both the colour and the factor, so brightness follows its square: 0.5
        // leaves a quarter. A plane seen edge-on fades out instead of showing as a thin line.
        const uint32_t nApexColour = PackLightColour(light.m_afColour[0] * fFacing, light.m_afColour[1] * fFacing,
                                                     light.m_afColour[2] * fFacing, a * fFacing);
        arrVertices.push_back({vApex.x, vApex.y, vApex.z, nApexColour, 1.0f, 0.0f});
        // The two rim corners are black, so the light fades out from the apex towards the far end.
        arrVertices.push_back({P1.x, P1.y, P1.z, 0xFF000000u, 0.75f, 1.0f});
        arrVertices.push_back({P2.x, P2.y, P2.z, 0xFF000000u, 0.0f, 0.25f});
    }
}

void EndLightCones()
{
    c_D3DINTERFACE* pOwner = GetD3DInterface();
    if (!pOwner)
        return;
    // The list is not cleared here, so GetLightConeVertexCount still gives this count until the
    // next begin.
    const std::vector<SConeVertex>& arrVertices = ConeVertices();
    if (!arrVertices.empty()) {
        pOwner->SetFVF(CONE_FVF);
        pOwner->DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(arrVertices.size() / 3), arrVertices.data(),
                                sizeof(SConeVertex));
    }
    // Done even for an empty list, because the begin has bound the shaders and later draws would
    // otherwise run through them.
    pOwner->SetVertexShader(nullptr);
    pOwner->SetPixelShader(nullptr);
}

c_D3DTEXTURE* c_RENDERER::GetLightConeTexture()
{
    return SystemTexture(m_pLightConeTexture, "system/lightcone.dds");
}

void c_RENDERER::DrawSpotLightCones()
{
    // The begin waits for the first spot light, so a frame without one changes no device state and
    // issues no draw.
    bool bBegun = false;
    for (c_ENTITY_LIGHT* pLight : m_arrLights) {
        if (pLight->m_nLightType != LIGHT_KIND_SPOT)
            continue;
        if (!bBegun)
            BeginLightCones();
        bBegun = true;
        DrawLightCone(pLight);
    }
    if (bBegun)
        EndLightCones();
}

int GetLightConeVertexCount()
{
    return int(ConeVertices().size());
}
