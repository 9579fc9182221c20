/*
 * Tests the drawing of a single model into a rectangle or a target, with its own camera, sun and
 * ambient light. The real meshes are replaced by a recorder that notes where RenderModelPreview
 * puts the model, and the device's recorded calls show whether a scene was opened. The preview
 * borrows the renderer and the level camera, so the tests also check that both are as before when
 * it returns.
 */
#include "gamecore/Graph/ModelPreview.h"

#include "3dengineex/Level/LevelManager.h"
#include "core/3dengineex/Renderer/RendererFixture.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float HALF_PI = 1.5707964f;

// A mesh stand-in that keeps where the preview put it.
class CRecordingPreviewMeshes final : public IPreviewMeshes {
public:
    void EnsurePartsLoaded(SCharacterMesh&) override { ++m_nLoads; }
    bool GetCenterOffset(SCharacterMesh&, uint8_t nHeading, int32_t& x, int32_t& y) override
    {
        m_nHeading = nHeading;
        x = 10;
        y = 20;
        return true;
    }
    void AddToFrame(SCharacterMesh&, float fAngleA, float, float, const c_VECTOR& vPosition) override
    {
        m_fAngleA = fAngleA;
        m_vPosition = vPosition;
    }

    int m_nLoads = 0;
    int m_nHeading = -1;
    float m_fAngleA = 0.0f;
    c_VECTOR m_vPosition{};
};

class ModelPreviewTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        CreateLevelManager();
        CreateGameCamera(64, 32);
        CreatePreviewCamera();
        // Gives the level a known camera, so a test can tell whether the preview put it back.
        SetLevelCamera(m_pCamera.get());
        // The earlier meshes are kept because this setting is global; TearDown restores them
        // before m_meshes, a member of the fixture, is gone.
        m_pOldMeshes = SetPreviewMeshes(&m_meshes);
        GetSession().m_bGameRunning = 1;
        m_preview.arrRect[0] = 8;
        m_preview.arrRect[1] = 4;
        m_preview.arrRect[2] = 40;
        m_preview.arrRect[3] = 28;
        m_preview.fDistance = 3.0f;
        m_preview.fPitch = 1.0f;
        m_preview.fAngleA = HALF_PI;
        m_preview.nAmbientColour = 0x000080;
        m_preview.nSunAzimuth = 100;
    }
    void TearDown() override
    {
        GetSession() = SSession();
        SetPreviewMeshes(m_pOldMeshes);
        DeletePreviewCamera();
        DeleteGameCamera();
        DestroyLevelManager();
        CRendererTest::TearDown();
    }
    int Count(EGfxCall eCall) const
    {
        const auto& calls = m_pDevice->GetCalls();
        return int(std::count_if(calls.begin(), calls.end(), [&](const SGfxCall& c) { return c.eCall == eCall; }));
    }

    CRecordingPreviewMeshes m_meshes;
    IPreviewMeshes* m_pOldMeshes = nullptr;
    SModelPreview m_preview;
    // Never read by the stand-in meshes; the preview only passes it on.
    SCharacterMesh* m_pMesh = reinterpret_cast<SCharacterMesh*>(&m_meshes);
};

TEST(ModelPreviewMath, TheSunFollowsTheCameraYawAndAFlatRectangleCountsOnePixelHigh)
{
    // A full turn is 256 steps, so a camera yaw of a quarter turn takes off 64: 100 - 64 = 36.
    EXPECT_EQ(PreviewSunAzimuth(100, HALF_PI), 36);
    EXPECT_EQ(PreviewSunAzimuth(100, 0.0f), 100);

    SModelPreview preview;
    preview.arrRect[2] = 30;
    // With a height of 0 the division would fail, so the height counts as 1 and 30 / 1 = 30 comes
    // out.
    EXPECT_FLOAT_EQ(PreviewAspect(preview, 1.0f), 30.0f);
    preview.arrRect[3] = 10;
    // The rectangle's 30 / 10 = 3 is divided by the screen's own aspect of 1.5. Into a target that
    // division falls away, and keeping the aspect gives 3.
    EXPECT_FLOAT_EQ(PreviewAspect(preview, 1.5f), 2.0f);
    // Into a target the aspect is 1 unless the rectangle's is asked for.
    int nTarget = 0;
    preview.pTarget = reinterpret_cast<c_D3DTEXTURE*>(&nTarget);
    EXPECT_FLOAT_EQ(PreviewAspect(preview, 1.5f), 1.0f);
    preview.bKeepAspect = 1;
    EXPECT_FLOAT_EQ(PreviewAspect(preview, 1.5f), 3.0f);
}

TEST_F(ModelPreviewTest, DrawsTheModelAtTheSceneCentreAndPutsTheLevelCameraBack)
{
    m_pDevice->ClearCalls();
    ASSERT_EQ(RenderModelPreview(m_preview, m_pMesh), 1);
    EXPECT_EQ(m_meshes.m_nLoads, 1);
    // The angle of half pi arrives as a quarter of 256.
    EXPECT_EQ(m_meshes.m_nHeading, 64);
    // (16, 16, 0) map units plus the centre offset, in engine units.
    EXPECT_FLOAT_EQ(m_meshes.m_vPosition.x, (16 * 256 + 10) * 0.15625f);
    EXPECT_FLOAT_EQ(m_meshes.m_vPosition.y, (16 * 256 + 20) * 0.15625f);
    EXPECT_FLOAT_EQ(m_meshes.m_vPosition.z, 0.0f);
    EXPECT_EQ(GetLevelCamera(), m_pCamera.get());
    // The ambient colour's low byte is 0x80 = 128, and 128 / 256 = 0.5; dividing by 255 would miss
    // the expected value.
    EXPECT_FLOAT_EQ(GetSunAmbient()->x, 0.5f);
    // The camera looks down at the scene's centre from the distance.
    const c_ENTITY_CAMERA& camera = *GetPreviewCamera();
    // The camera aims at the scene centre without the model's offset of 10, 20. At a distance of 3
    // and a pitch of 1 it stands at about y = 539 and z = 65.
    EXPECT_NEAR(camera.m_vPosition.y, (16.0f - std::sin(1.0f) * 3.0f) * 40.0f, 1e-3f);
    EXPECT_NEAR(camera.m_vPosition.z, std::cos(1.0f) * 3.0f * 40.0f, 1e-3f);
    // Outside the device's frame the preview opens a scene of its own.
    EXPECT_EQ(Count(EGfxCall::BeginScene), 1);
    EXPECT_EQ(Count(EGfxCall::EndScene), 1);
    EXPECT_EQ(m_pRenderer->m_bModelPreview, 0);
}

TEST_F(ModelPreviewTest, InsideTheFrameItUsesTheFramesScene)
{
    m_pInterface->BeginFrame(0);
    // Cleared after BeginFrame and counted before EndFrame, so the frame's own scene calls stay
    // out of the counts.
    m_pDevice->ClearCalls();
    ASSERT_EQ(RenderModelPreview(m_preview, m_pMesh), 1);
    EXPECT_EQ(Count(EGfxCall::BeginScene), 0);
    EXPECT_EQ(Count(EGfxCall::EndScene), 0);
    m_pInterface->EndFrame();
}

TEST_F(ModelPreviewTest, WithoutItsCameraNothingIsDrawn)
{
    DeletePreviewCamera();
    const size_t nErrors = m_errors.Count();
    EXPECT_EQ(RenderModelPreview(m_preview, m_pMesh), 0);
    EXPECT_EQ(m_errors.Count(), nErrors + 1);
    // The missing camera is noticed before any work on the mesh, so not even its parts are loaded.
    EXPECT_EQ(m_meshes.m_nLoads, 0);
}

} // namespace
