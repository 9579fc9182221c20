/*
 * Builds random vertex data for rain and snow once, then draws as much of it as the sky box's
 * intensities call for. CreateRainSnowBuffers makes the buffers and fills them from one generator
 * state; a buffer that fails stays null, and the render functions check for that before they touch
 * the device. RenderRain and RenderSnow both set the shared parameters, then their own, bind their
 * buffers and run the passes of their technique. Because they reuse some sky parameters for other
 * values, they set them again on each draw. RenderSnow also reads the camera movement that
 * TrackSnowCamera stored in the sky box.
 */
#include "3dengineex/SkyBox/SkyBoxRain.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/ErrorReport.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The flags must describe SRainVertex field by field: position, a 32-bit colour that carries the
// corner mark, and one texture coordinate pair.
constexpr uint32_t RAIN_FVF = GFXFVF_XYZ | GFXFVF_DIFFUSE | GFXFVF_TEX1;
constexpr uint32_t SNOW_FVF = GFXFVF_XYZ | GFXFVF_TEX1;
// The corner marks of a drop's four vertices, which the effect opens into a quad.
constexpr uint32_t CORNER_MARKS[4] = {0x00000000, 0x00FF0000, 0x00FFFFFF, 0x0000FFFF};
// The time base repeats every 108 s (rain) and 1000 s (snow).
constexpr uint32_t RAIN_TIME_PERIOD_MS = 108000;

#pragma pack(push, 1)
struct SRainVertex {
    float x, y, z;
    uint32_t nCorner;
    float u, v;
};
struct SSnowVertex {
    float x, y, z, u, v;
};
#pragma pack(pop)
static_assert(sizeof(SRainVertex) == 24 && sizeof(SSnowVertex) == 20);

SRainSnowBuffers s_buffers;
int s_nDraws = 0;

// A uniform value in about -1..1 from the classic generator; the buffers are drawn from a generator of
// their own, so the weather never moves anyone else's random numbers.
float Uniform(uint32_t& nState)
{
    // A generator value of 0 gives about -0.99997 and 32767 gives about 1.00003, so the result can
    // pass 1 by a hair.
    return float(StepRandomState(nState) - 16383) * 6.103702e-05f;
}

float UniformAtLeast(uint32_t& nState, float fMinimum)
{
    // Small values are drawn again instead of being raised to the minimum, which would pile many
    // of them up on that one number. The result is never negative, and the number of generator
    // steps used varies from call to call.
    float f = std::fabs(Uniform(nState));
    while (f < fMinimum)
        f = std::fabs(Uniform(nState));
    return f;
}

CGfxBuffer* MakeBuffer(CGfxDevice& device, uint32_t nBytes, uint32_t nFvf, bool bIndices, int nLine)
{
    CGfxBuffer* pBuffer = nullptr;
    // Indices are 16 bits wide, so they can address at most 65536 vertices; nFvf matters only for
    // vertex buffers.
    const GfxResult nResult = bIndices ? device.CreateIndexBuffer(nBytes, 0, GFXFMT_INDEX16, &pBuffer)
                                       : device.CreateVertexBuffer(nBytes, 0, nFvf, &pBuffer);
    if (nResult != GFX_OK) {
        REPORT_ERROR("Cannot create the weather buffer of %u bytes [SkyBox\\SkyBoxRain:%i] !", nBytes, nLine);
        return nullptr;
    }
    return pBuffer;
}

// Locks the whole buffer; null (reported, and the buffer dropped) when it cannot be locked.
void* LockWhole(CGfxBuffer*& pBuffer, int nLine)
{
    void* pData = nullptr;
    // The pointer comes in by reference, so dropping the buffer here also clears the field in
    // s_buffers. The render functions then see null and skip that weather instead of drawing
    // unfilled data.
    if (pBuffer && (pBuffer->Lock(0, 0, &pData, 0) != GFX_OK || !pData)) {
        REPORT_ERROR("Cannot lock the weather buffer [SkyBox\\SkyBoxRain:%i] !", nLine);
        pBuffer->Release();
        pBuffer = nullptr;
    }
    return pBuffer ? pData : nullptr;
}

void FillSnow(uint32_t& nState)
{
    auto* pVertices = static_cast<SSnowVertex*>(LockWhole(s_buffers.pSnowVertices, 89));
    if (!pVertices)
        return;
    for (int i = 0; i < SNOW_FLAKES; ++i) {
        SSnowVertex& v = pVertices[i];
        v.x = Uniform(nState);
        v.y = Uniform(nState);
        v.z = Uniform(nState);
        v.u = UniformAtLeast(nState, 0.05f);
        // The remainder picks one of four steps: 0, 0.25, 0.5 or 0.75. A generator value of 7
        // leaves 3 and gives 0.75.
        v.v = float(StepRandomState(nState) % 4) * 0.25f;
    }
    s_buffers.pSnowVertices->Unlock();
}

void FillRain(uint32_t& nState)
{
    auto* pVertices = static_cast<SRainVertex*>(LockWhole(s_buffers.pRainVertices, 115));
    if (pVertices) {
        for (int i = 0; i < RAIN_DROPS; ++i) {
            // One set of random values is shared by the four vertices of a drop, which differ only
            // in their corner mark. Drawing new values per corner would tear the quad apart.
            SRainVertex drop;
            drop.x = Uniform(nState);
            drop.y = Uniform(nState);
            drop.u = Uniform(nState);
            drop.v = Uniform(nState);
            drop.z = UniformAtLeast(nState, 0.13f);
            for (int nCorner = 0; nCorner < 4; ++nCorner) {
                drop.nCorner = CORNER_MARKS[nCorner];
                pVertices[4 * i + nCorner] = drop;
            }
        }
        s_buffers.pRainVertices->Unlock();
    }
    auto* pIndices = static_cast<uint16_t*>(LockWhole(s_buffers.pRainIndices, 131));
    if (!pIndices)
        return;
    for (int i = 0; i < RAIN_DROPS; ++i) {
        const uint16_t k = uint16_t(4 * i);
        // Two triangles share the diagonal from the first to the third corner. Drop 2 starts at
        // vertex 8 and gets 8, 9, 10 and 8, 10, 11. The last drop ends at vertex 35999, so the
        // 16-bit indices hold; more than 16384 drops would overflow them.
        const uint16_t arrDrop[6] = {k, uint16_t(k + 1), uint16_t(k + 2), k, uint16_t(k + 2), uint16_t(k + 3)};
        std::memcpy(pIndices + 6 * i, arrDrop, sizeof(arrDrop));
    }
    s_buffers.pRainIndices->Unlock();
}

SEffectHolder* SkyEffect()
{
    // A holder can exist without a loaded effect, so both pointers are tested and callers need
    // only one null check.
    SEffectHolder* pEffect = GetSkyResources().pEffect;
    return pEffect && pEffect->m_pEffect ? pEffect : nullptr;
}

void SetWeatherVector(ESkyParameter e, const c_VECTOR& v)
{
    // Handle 0 means there is no such parameter to set, so the value is dropped silently.
    if (const int nHandle = GetSkyResources().arrParameters[e])
        EffectSetVector(SkyEffect(), nHandle, &v.x, 4);
}

void SetWeatherFloat(ESkyParameter e, float f)
{
    if (const int nHandle = GetSkyResources().arrParameters[e])
        EffectSetVector(SkyEffect(), nHandle, &f, 1);
}

void SetWeatherMatrix(ESkyParameter e, const c_MATRIX& m)
{
    if (const int nHandle = GetSkyResources().arrParameters[e])
        EffectSetMatrix(SkyEffect(), nHandle, m);
}

c_VECTOR ValueOrZero(const c_VECTOR* p)
{
    return p ? *p : c_VECTOR{};
}

// The parameters rain and snow share: camera, light, wind and the weather texture.
void SetSharedParameters(const c_SKYBOX& sky, const c_RENDERER& renderer)
{
    SetWeatherMatrix(SKY_CAMERA_PROJECTION, renderer.GetCameraViewProjMatrix());
    SetWeatherVector(SKY_WORLD_AMBIENT, ValueOrZero(GetSunAmbient()));
    SetWeatherVector(SKY_WORLD_DIFFUSE, ValueOrZero(GetSunDiffuse()));
    SetWeatherVector(SKY_WORLD_SUN_DIRECTION, ValueOrZero(GetSunDirection()));
    SetWeatherMatrix(SKY_INVERTED_CAMERA, renderer.GetInverseViewMatrix());
    // The weather texture takes the place of the sun texture in the effect. The parameter keeps it
    // afterwards, so whoever draws the sun next has to bind its own texture again.
    SetSkyEffectTexture(GetSkyResources().arrParameters[SKY_SUN_TEXTURE], sky.m_pWeatherTexture);
    const float a = GetLevelWindDirection(), s = GetLevelSwayStrength();
    // The angle is in radians and the strength becomes the length of the vector: angle 0 with
    // strength 2 gives (2, 0).
    SetWeatherVector(SKY_WIND_DIRECTION, {std::cos(a) * s, std::sin(a) * s, 0, 0});
}

} // namespace

// Registered by the sky with its own values.
std::vector<SConsoleDecl> DescribeRainVariables(SRainVariables& v)
{
    return {
        ConsoleVar("Rain.CellOffset", v.fCellOffset, 90.0f, "offset of the four outer rain cells"),
        ConsoleVar("Rain.Shape1", v.fShape1, 0.33f, "first shape value of the rain"),
        ConsoleVar("Rain.Shape2", v.fShape2, 80.0f, "second shape value of the rain"),
        ConsoleVar("Rain.Shape3", v.fShape3, 120.0f, "third shape value of the rain"),
    };
}

SRainVariables::SRainVariables()
{
    ApplyConsoleDefaults(DescribeRainVariables(*this));
}

SRainVariables& RainVars()
{
    static SRainVariables s_rainVars;
    return s_rainVars;
}

SRainSnowBuffers& GetRainSnowBuffers()
{
    return s_buffers;
}

int RainDropsFor(float fIntensity)
{
    // Intensity 0.5 gives 4500 drops. Values above 1 stop at the buffer's 9000 and negative ones
    // give 0, so a draw never reads past the buffer.
    return std::clamp(int(float(RAIN_DROPS) * fIntensity), 0, RAIN_DROPS);
}

int SnowFlakesFor(float fIntensity)
{
    // The fraction is cut off: intensity 0.5 gives 32767 flakes, not 32768.
    return std::clamp(int(fIntensity * float(SNOW_FLAKES)), 0, SNOW_FLAKES);
}

int GetWeatherDrawCount()
{
    return s_nDraws;
}

void CreateRainSnowBuffers()
{
    // Releasing first lets this be called again without leaking the earlier buffers.
    ReleaseRainSnowBuffers();
    s_buffers.nDropCount = RAIN_DROPS;
    CGfxDevice* pDevice = GetD3DInterface() ? GetD3DInterface()->GetDevice() : nullptr;
    if (!pDevice)
        return;
    s_buffers.pRainVertices = MakeBuffer(*pDevice, RAIN_DROPS * 4 * sizeof(SRainVertex), RAIN_FVF, false, 73);
    s_buffers.pRainIndices = MakeBuffer(*pDevice, RAIN_DROPS * 6 * 2, 0, true, 77);
    s_buffers.pSnowVertices = MakeBuffer(*pDevice, SNOW_FLAKES * sizeof(SSnowVertex), SNOW_FVF, false, 82);
    // The fixed seed gives the same weather data on each build. Snow and rain continue one state,
    // so changing the order or the number of draws in FillSnow changes the rain as well, and so
    // does a snow buffer that could not be locked.
    uint32_t nState = 1;
    FillSnow(nState);
    FillRain(nState);
}

void ReleaseRainSnowBuffers()
{
    // The render functions leave these buffers set as stream source and indices, so the state
    // cache is invalidated before they go away.
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->InvalidateStateCache(0);
    // The loop runs over the addresses of the fields so that it can null them, which makes a
    // second release harmless.
    for (CGfxBuffer** ppBuffer : {&s_buffers.pRainVertices, &s_buffers.pRainIndices, &s_buffers.pSnowVertices}) {
        if (*ppBuffer)
            (*ppBuffer)->Release();
        *ppBuffer = nullptr;
    }
}

void RenderRain(c_SKYBOX* pSky)
{
    c_RENDERER* pRenderer = GetRenderer();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const int nTechnique = GetSkyResources().arrTechniques[SKY_RENDER_RAIN];
    if (!pSky || pSky->m_fRainIntensity <= 0.0001f || !s_buffers.pRainVertices || !s_buffers.pRainIndices ||
        !pRenderer || !pInterface || !SkyEffect() || !nTechnique)
        return;
    SetSharedParameters(*pSky, *pRenderer);
    const c_VECTOR camera = pRenderer->GetCameraPosition();
    // For rain the clouds diffuse parameter carries the camera position; RenderSnow puts a colour
    // in the same parameter.
    SetWeatherVector(SKY_CLOUDS_DIFFUSE, camera);
    // At 250000 ms the remainder is 34000, which gives 34 s and a factor of 35. The remainder
    // stays below 108 s, so the fmod changes nothing here, and the factor runs from 1 to just
    // under 109 before it starts again.
    const float fTime = std::fmod(float(uint32_t(GetEngineTimeMs()) % RAIN_TIME_PERIOD_MS) * 0.001f, 1000.0f) + 1.0f;
    SetWeatherFloat(SKY_TIME_FACTOR, fTime);
    SetWeatherVector(SKY_LCONST_A, pSky->m_vRainColor);
    SetWeatherVector(SKY_LCONST_B, pSky->m_vRainColor);
    const SRainVariables& vars = RainVars();
    const float R = vars.fCellOffset;
    SetWeatherVector(SKY_LCONST_C, {R, vars.fShape1, vars.fShape2, vars.fShape3});
    pInterface->SetFVF(RAIN_FVF);
    pInterface->SetStreamSource(0, s_buffers.pRainVertices, 0, sizeof(SRainVertex));
    pInterface->SetIndices(s_buffers.pRainIndices);
    // Two triangles per drop. Since the drops are random and independent, drawing just the first
    // part of the buffer thins the rain evenly instead of emptying one side.
    const uint32_t nTriangles = uint32_t(2 * RainDropsFor(pSky->m_fRainIntensity));
    SGfxCaps caps;
    pInterface->GetDeviceCaps(caps);
    // One cell sits on the camera and four at the corners of a square around it. All cells draw
    // the same drops, and the outer ones are turned by 0.1 radians, with opposite signs at
    // neighbouring corners, so the copies do not line up.
    const struct {
        float dx, dy, fAngle;
    } arrCells[5] = {{0, 0, 0}, {-R, -R, 0.1f}, {R, -R, -0.1f}, {R, R, 0.1f}, {-R, R, -0.1f}};
    uint32_t nPasses = 0;
    if (EffectBegin(SkyEffect(), nTechnique, nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *SkyEffect()->m_pEffect;
    for (uint32_t nPass = 0; nPass < nPasses; ++nPass) {
        effect.BeginPass(nPass);
        for (const auto& cell : arrCells) {
            const float c = std::cos(cell.fAngle), s = std::sin(cell.fAngle);
            // Turns the cell about the z axis and moves it to the camera plus its offset, with the
            // translation in the last row. With the camera at x 100, y 50 and an offset of 90, the
            // second cell lies at x 10, y -40.
            const c_MATRIX mCell{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {camera.x + cell.dx, camera.y + cell.dy, camera.z, 1}}};
            SetWeatherMatrix(SKY_OBJECT_MATRIX, mCell);
            // The matrix changes while the pass is open, so it has to be committed before the draw
            // or the cell would use the previous placement.
            effect.CommitChanges();
            // A limit of 0 counts as no limit. Continuing, rather than returning, keeps EndPass
            // and End paired with their begins.
            if (caps.nMaxPrimitiveCount && nTriangles > caps.nMaxPrimitiveCount) {
                REPORT_ERROR("Cannot draw %u rain triangles at once [SkyBox\\SkyBoxRain:256] !", nTriangles);
                continue;
            }
            pInterface->DrawIndexedPrimitive(0, RAIN_DROPS * 4, nTriangles);
            ++s_nDraws;
        }
        effect.EndPass();
    }
    effect.End();
}

void RenderSnow(c_SKYBOX* pSky)
{
    c_RENDERER* pRenderer = GetRenderer();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const SSkyResources& resources = GetSkyResources();
    const int nTechnique = resources.arrTechniques[SKY_RENDER_SNOW];
    if (!pSky || pSky->m_fSnowIntensity <= 0.0001f || !s_buffers.pSnowVertices || !pRenderer || !pInterface ||
        !SkyEffect() || !nTechnique)
        return;
    SetSharedParameters(*pSky, *pRenderer);
    SetWeatherVector(SKY_CLOUDS_AMBIENT, pSky->m_arrSnowColors[0]);
    SetWeatherVector(SKY_CLOUDS_DIFFUSE, pSky->m_arrSnowColors[1]);
    const c_VECTOR camera = pRenderer->GetCameraPosition();
    // The fourth component carries the distance the camera moved, as last stored by
    // TrackSnowCamera.
    SetWeatherVector(SKY_OBSERVER, {camera.x, camera.y, camera.z, pSky->m_fSnowCameraMoved});
    // The x axis stands in when there is no frame camera or its direction has no length, which
    // also avoids a division by zero.
    c_VECTOR direction{1, 0, 0, 0};
    if (const c_ENTITY_CAMERA* pCamera = pRenderer->GetFrameCamera()) {
        const c_VECTOR& d = pCamera->m_vDirection;
        const float fLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (fLength > 0)
            direction = {d.x / fLength, d.y / fLength, d.z / fLength, 0};
    }
    SetWeatherVector(SKY_VIEW_DIRECTION, direction);
    // The factor runs from 1 to just under 1001: at 1234567 ms it is 234.567 + 1 = 235.567.
    SetWeatherFloat(SKY_TIME_FACTOR, std::fmod(float(uint32_t(GetEngineTimeMs())) * 0.001f, 1000.0f) + 1.0f);
    pInterface->SetFVF(SNOW_FVF);
    pInterface->SetStreamSource(0, s_buffers.pSnowVertices, 0, sizeof(SSnowVertex));
    // Flakes are drawn as a plain point list, one vertex each, so no index buffer is needed.
    pInterface->SetIndices(nullptr);
    const uint32_t nFlakes = uint32_t(SnowFlakesFor(pSky->m_fSnowIntensity));
    uint32_t nPasses = 0;
    if (EffectBegin(SkyEffect(), nTechnique, nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *SkyEffect()->m_pEffect;
    for (uint32_t nPass = 0; nPass < nPasses; ++nPass) {
        effect.BeginPass(nPass);
        effect.CommitChanges();
        if (nFlakes) {
            pInterface->DrawPrimitive(GFXPT_POINTLIST, 0, nFlakes);
            ++s_nDraws;
        }
        effect.EndPass();
    }
    effect.End();
    // Running these passes without a draw applies the device states they set. It happens only
    // after the snow passes ran, and it is skipped when the effect has no such technique.
    const int nRestore = resources.arrTechniques[SKY_RENDER_SNOW_RESTORE];
    if (nRestore && EffectBegin(SkyEffect(), nRestore, nPasses) == GFX_OK) {
        for (uint32_t nPass = 0; nPass < nPasses; ++nPass) {
            effect.BeginPass(nPass);
            effect.CommitChanges();
            effect.EndPass();
        }
        effect.End();
    }
}

void TrackSnowCamera(c_SKYBOX* pSky)
{
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pSky || pSky->m_fSnowIntensity <= 0.0001f || !pRenderer)
        return;
    const c_VECTOR camera = pRenderer->GetCameraPosition();
    float* p = pSky->m_arrSnowCamera;
    // The distance has to be taken before the stored position is overwritten below. A move from
    // (0, 0, 0) to (3, 4, 0) stores 5. A second call in the same frame would measure 0 and lose
    // the movement.
    const float dx = camera.x - p[0], dy = camera.y - p[1], dz = camera.z - p[2];
    pSky->m_fSnowCameraMoved = std::sqrt(dx * dx + dy * dy + dz * dz);
    p[0] = camera.x;
    p[1] = camera.y;
    p[2] = camera.z;
}
