#include "RendererFixture.h"

#include "../Level/TerrainTables.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/TerrainSurfaces.h"
#include "3dengineex/Renderer/LocalFog.h"
#include "3dengineex/Renderer/StencilShadows.h"
#include "enginecore/Misc/CrtRandom.h"

#include <cmath>
#include <cstring>

namespace {

TEST_F(CRendererTest, AddsOutsideAPreparedFrameAreRefused)
{
    c_ENTITY entity(ENTITY_MODEL);
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pRenderer->AddEntity(&entity);
    EXPECT_EQ(m_pRenderer->GetEntities().size(), 1u);
    m_pRenderer->SetFrameCamera(m_pCamera.get());
    m_pInterface->BeginFrame(0);
    m_pRenderer->CommitFrame(0);
    m_pInterface->EndFrame();
    m_pRenderer->AddEntity(&entity);
    EXPECT_TRUE(m_errors.Contains("This function is valid only outside 'c_RENDERER::CommitFrame' !"));
    EXPECT_EQ(m_pRenderer->GetEntities().size(), 1u);
    // A new frame starts with empty lists and the default viewport.
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    EXPECT_TRUE(m_pRenderer->GetEntities().empty());
    c_ENTITY_LIGHT light;
    m_pRenderer->AddEffectEntity(&light);
    EXPECT_TRUE(m_errors.Contains("Wrong entity type !"));
    EXPECT_TRUE(m_pRenderer->GetEffectEntities().empty());
}

// The noise volume holds the C generator's bytes from its default seed, high byte first, the same in
// every run; making it leaves the process-wide generator where it was.
TEST_F(CRendererTest, TheNoiseVolumeIsTheSameInEveryRunAndMovesNoSharedGenerator)
{
    CrtSrand(77);
    const int nNext = CrtRand();
    CrtSrand(77);
    c_RENDERER::Init();
    m_pRenderer = GetRenderer();
    EXPECT_EQ(CrtRand(), nNext);

    const CGfxVolumeTexture* pVolume = m_pRenderer->GetNoiseVolumeTexture();
    ASSERT_NE(pVolume, nullptr);
    EXPECT_EQ(pVolume->GetWidth(), 32u);
    EXPECT_EQ(pVolume->GetDepth(), 32u);
    uint32_t nState = 1;
    for (const size_t nTexel : {size_t(0), size_t(1)}) {
        uint32_t nExpected = 0;
        for (int nByte = 3; nByte >= 0; --nByte)
            nExpected |= uint32_t(StepRandomState(nState) & 0xFF) << (8 * nByte);
        uint32_t nTexelValue = 0;
        std::memcpy(&nTexelValue, pVolume->GetBits() + 4 * nTexel, 4);
        EXPECT_EQ(nTexelValue, nExpected) << nTexel;
    }
}

TEST_F(CRendererTest, TheTemporaryLightPoolHoldsFiveHundredTwelvePerFrame)
{
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    c_ENTITY_LIGHT* pFirst = m_pRenderer->AllocTemporaryLight();
    for (int i = 1; i < TEMPORARY_LIGHTS; ++i)
        ASSERT_NE(m_pRenderer->AllocTemporaryLight(), nullptr);
    EXPECT_EQ(m_pRenderer->AllocTemporaryLight(), nullptr);
    EXPECT_TRUE(m_errors.Contains("Too many temporary lights !"));
    EXPECT_FALSE(pFirst->m_bOwnsLightData);
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    EXPECT_EQ(m_pRenderer->AllocTemporaryLight(), pFirst);
}

// High-quality shadows, set before the renderer is made, give it a screen mask of the back buffer's size
// and shadows in every frame, also outdoors; without them the mask is 512 square and a frame outside a
// dungeon draws shadows only in an interior.
TEST_F(CRendererTest, HighQualityShadowsMaskTheWholeScreenInEveryFrame)
{
    const int nSavedSwitch = EngineVars().ShadowsThisFrame;
    for (const int bHighQuality : {1, 0}) {
        SCOPED_TRACE(bHighQuality);
        s_bHighQualityShadows = bHighQuality;
        EngineVars().ShadowsThisFrame = 0;
        c_RENDERER::Init();
        c_RENDERER* pRenderer = GetRenderer();
        ASSERT_NE(pRenderer, nullptr);
        const c_D3DTEXTURE* pMask = pRenderer->GetScreenMaskTexture();
        ASSERT_NE(pMask, nullptr);
        EXPECT_EQ(pMask->m_nWidth, bHighQuality ? GetScreenWidth() : 512);
        EXPECT_EQ(pMask->m_nHeight, bHighQuality ? GetScreenHeight() : 512);
        pRenderer->m_bInterior = 0;
        pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        EXPECT_EQ(EngineVars().ShadowsThisFrame, bHighQuality);
    }
    m_pRenderer = GetRenderer();
    EngineVars().ShadowsThisFrame = nSavedSwitch;
}

// A frame nobody looks at may skip the pixels of a target only where every world frame draws it whole
// before reading it. The light map, which a model preview reads as the last world frame left it, and the
// preview's picture, read back and kept by its button, are drawn in every frame.
TEST_F(CRendererTest, OnlyTargetsDrawnWholeBeforeEachReadSkipTheirPixelsInAnUnseenFrame)
{
    const struct {
        const char* szName;
        const c_D3DTEXTURE* pTarget;
        bool bRedrawnEachFrame;
    } arrCases[] = {
        {"scene", m_pRenderer->GetSceneTarget(), true},
        {"screen mask", m_pRenderer->GetScreenMaskTexture(), true},
        {"border map", m_pRenderer->GetBorderMap(), true},
        {"first reflection", m_pRenderer->GetReflectionMap(0), true},
        {"second reflection", m_pRenderer->GetReflectionMap(1), true},
        {"light map", m_pRenderer->GetLightMapTexture(), false},
        {"fog map", m_pRenderer->GetFogMapTexture(), false},
        {"preview", m_pRenderer->GetPreviewTarget(), false},
    };
    for (const auto& test : arrCases) {
        ASSERT_TRUE(test.pTarget && test.pTarget->m_pTexture) << test.szName;
        EXPECT_EQ(test.pTarget->m_pTexture->m_bRedrawnEachFrame, test.bRedrawnEachFrame) << test.szName;
    }
}

TEST_F(CRendererTest, WaterSurfacesGoToGroupsByLevelAndDistance)
{
    m_passes.m_pLevelCamera = m_pCamera.get();  // the camera stands at (-10, -10, 10)
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    const STestLevelTables tables(4, 4, FlatAltitude);
    const std::unique_ptr<c_LEVEL_TERRAIN> pNear = tables.Make(), pFar = tables.Make("Levels\\Far.lnd");
    pFar->SetOrigin(5000.0f, 0.0f);
    // Raw water levels: 4128 is 5 units, 4130 5.3125, 4224 20, 4352 40, 4103 about 1.1.
    const auto water = [](c_LEVEL_TERRAIN& terrain, int nCell, uint16_t nLevel, int nType) {
        STerrainWaterKey key;
        key.m_nType = nType;
        terrain.SetCellWater(nCell % 4, nCell / 4, nLevel, 0x804020, 0.5f, 1, key, nullptr, nullptr);
        return terrain.GetCellNode(nCell % 4, nCell / 4);
    };
    CTerrainSubPatch* arrSurfaces[] = {water(*pNear, 0, 4128, 0), water(*pNear, 1, 4130, 0), water(*pFar, 0, 4128, 0),
                                       water(*pFar, 1, 4224, 2),  water(*pNear, 2, 4352, 0), water(*pNear, 3, 4103, 1),
                                       water(*pNear, 4, 4103, 7)};
    for (CTerrainSubPatch* pSurface : arrSurfaces)
        m_pRenderer->AddWaterSurface(pSurface);
    EXPECT_EQ(m_pRenderer->GetWaterGroup(0).arrSurfaces.size(), 2u);
    EXPECT_EQ(m_pRenderer->GetWaterGroup(0).bHasType0, 1);
    // Type 2 always joins a group that can take it, however far away it is.
    EXPECT_EQ(m_pRenderer->GetWaterGroup(1).arrSurfaces.size(), 1u);
    EXPECT_EQ(m_pRenderer->GetWaterGroup(1).bHasType2, 1);
    EXPECT_EQ(m_pRenderer->GetDistantWaterList().size(), 2u);  // the far one and the third level
    EXPECT_EQ(m_pRenderer->GetLavaList().size(), 1u);
    EXPECT_TRUE(m_errors.Contains("Unknown water type !"));
}

// The values at a segment's midpoint come from the first terrain whose cell grid holds it: the cell's
// water colour and (height, 1 / value); a dry cell or a point off every grid gives zeros.
TEST_F(CRendererTest, TerrainValuesAtASegmentsMidpointAreItsCellsWater)
{
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    const STestLevelTables tables(4, 4, FlatAltitude);
    const std::unique_ptr<c_LEVEL_TERRAIN> pTerrain = tables.Make();
    pTerrain->SetCellWater(1, 0, 4128, 0x336699, 0.5f, 1, STerrainWaterKey(), nullptr, nullptr);
    m_pRenderer->AddTerrain(pTerrain.get());
    const struct {
        c_VECTOR arrSegment[2];
        bool bWater;
    } arrCases[] = {
        {{{30, 0, 0, 1}, {70, 20, 0, 1}}, true},    // midpoint (50, 10): the wet cell (1, 0)
        {{{0, 0, 0, 1}, {20, 20, 0, 1}}, false},    // cell (0, 0) is dry
        {{{-90, 0, 0, 1}, {-50, 0, 0, 1}}, false},  // west of the grid
    };
    c_VECTOR vWetColour{}, vWetValues{};
    pTerrain->GetCellNode(1, 0)->GetWater(vWetColour, vWetValues);
    for (const auto& c : arrCases) {
        SCOPED_TRACE(float(c.arrSegment[0].x));  // a copy: the packed vectors lie unaligned in the table
        c_VECTOR vColour{9, 9, 9, 9}, vValues{9, 9, 9, 9};
        GetTerrainValuesAtMidpoint(*m_pRenderer, c.arrSegment, vColour, vValues);
        const c_VECTOR vExpectedColour = c.bWater ? vWetColour : c_VECTOR{};
        const c_VECTOR vExpectedValues = c.bWater ? vWetValues : c_VECTOR{};
        EXPECT_FLOAT_EQ(vColour.x, vExpectedColour.x);
        EXPECT_FLOAT_EQ(vColour.w, vExpectedColour.w);
        EXPECT_FLOAT_EQ(vValues.x, vExpectedValues.x);
        EXPECT_FLOAT_EQ(vValues.y, vExpectedValues.y);
    }
    EXPECT_EQ(vWetColour.w, 1.0f);
    EXPECT_FLOAT_EQ(vWetValues.y, 2.0f);
}

// An entity brought up to date at once runs its update, world matrix and visibility, each explicitly.
TEST_F(CRendererTest, AnEntityUpdatedImmediatelyRunsItsThreeSteps)
{
    struct CRecordingEntity : c_ENTITY {
        CRecordingEntity() : c_ENTITY(ENTITY_MODEL) {}
        void Update(int bExplicit) override { strSteps += "U" + std::to_string(bExplicit); }
        void UpdateWorldMatrix(int bExplicit) override { strSteps += "W" + std::to_string(bExplicit); }
        void UpdateVisibility(int bExplicit) override { strSteps += "V" + std::to_string(bExplicit); }
        std::string strSteps;
    } entity;
    m_pRenderer->UpdateEntityImmediately(&entity);
    EXPECT_EQ(entity.strSteps, "U1W1V1");
    m_pRenderer->UpdateEntityImmediately(nullptr);
}

TEST_F(CRendererTest, BoxVisibilityAndDetailLevels)
{
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pRenderer->SetFrameCamera(m_pCamera.get());
    // A box around the camera is visible even behind the near plane.
    const SBoundingBox around{{-11, -11, 9, 0}, {-9, -9, 11, 0}};
    EXPECT_EQ(m_pRenderer->IsBoxVisible(around), 1);
    const SBoundingBox behind{{-3000, -3000, 0, 0}, {-2990, -2990, 10, 0}};
    EXPECT_EQ(m_pRenderer->IsBoxVisible(behind), 0);

    c_MATRIX at{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    struct SCase {
        float x, fSize;
        int nLevel;
    };
    const SCase arrCases[] = {{100, 0, 0}, {500, 0, 1}, {1500, 0, 2}, {100, 50, 0}, {500, 50, 1}, {1500, 50, 2}};
    for (const SCase& test : arrCases) {
        at.m[3][0] = test.x - 10.0f;
        at.m[3][1] = -10.0f;
        at.m[3][2] = 10.0f;
        EXPECT_EQ(m_pRenderer->SelectLodLevel(&at, nullptr, 0.0f, test.fSize), test.nLevel) << test.x << " " << test.fSize;
    }
    // Beyond the level's fog end (scaled by the view distance) only the lowest level is drawn.
    CreateLevelManager();
    SetLevelFog(0.0f, 200.0f * 1400.0f / EngineSettings().m_fViewDistance, 1.0f, 1, 0.0f);
    at.m[3][0] = 90.0f;
    EXPECT_EQ(m_pRenderer->SelectLodLevel(&at, nullptr, 0.0f, 50.0f), 0);
    at.m[3][0] = 290.0f;
    EXPECT_EQ(m_pRenderer->SelectLodLevel(&at, nullptr, 0.0f, 50.0f), 2);
    DestroyLevelManager();
}

TEST_F(CRendererTest, TheSunInCameraAxesFollowsTheCameraAndLightsTheLitSide)
{
    // No level, no sun: no direction, only the floor of the lit side, and nothing reported.
    const c_VECTOR vNone = m_pRenderer->GetViewSpaceSunDirection();
    EXPECT_EQ(std::fabs(vNone.x) + std::fabs(vNone.y) + std::fabs(vNone.z), 0.0f);
    EXPECT_FLOAT_EQ(vNone.w, 0.7f);
    EXPECT_TRUE(m_errors.Reports().empty());

    CreateLevelManager();
    // Looking along +y with z up: camera x is world x, camera y world z, camera z world -y.
    c_ENTITY_CAMERA camera;
    camera.SetOrientation({5, 5, 5, 0}, {0, 1, 0, 0}, {0, 0, 1, 0});
    m_passes.m_pLevelCamera = &camera;
    struct SCase {
        float fAzimuth, fElevation;  // 1/255 of a turn
        c_VECTOR vExpected;
    };
    const SCase arrCases[] = {
        {0.0f, 0.0f, {0, 0, 1, 1}},            // sun towards -y: straight back along the view
        {63.75f, 0.0f, {1, 0, 0, 0.7f}},       // towards +x: to the right, w floor 0.7
        {0.0f, 63.75f, {0, 1, 0, 0.7f}},       // overhead: up in the picture
        {0.0f, 21.25f, {0, 0.5f, 0.8660254f, 1}},
    };
    for (const SCase& test : arrCases) {
        SetSunAngles(test.fAzimuth, test.fElevation);
        const c_VECTOR v = m_pRenderer->GetViewSpaceSunDirection();
        EXPECT_NEAR(v.x, test.vExpected.x, 1e-4f) << test.fAzimuth << " " << test.fElevation;
        EXPECT_NEAR(v.y, test.vExpected.y, 1e-4f) << test.fAzimuth << " " << test.fElevation;
        EXPECT_NEAR(v.z, test.vExpected.z, 1e-4f) << test.fAzimuth << " " << test.fElevation;
        EXPECT_NEAR(v.w, test.vExpected.w, 1e-4f) << test.fAzimuth << " " << test.fElevation;
    }
    m_passes.m_pLevelCamera = nullptr;
    DestroyLevelManager();
    EXPECT_EQ(c_RENDERER::GetReflectionTexture(), m_pRenderer->GetReflectionMap(0));
}

} // namespace
