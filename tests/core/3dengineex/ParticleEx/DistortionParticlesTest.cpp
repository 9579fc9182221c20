/*
 * Drives the distortion particles from the quad call to the recorded device calls. Quads with a
 * distortion texture are grouped per texture into clusters, kept in global state that
 * ResetDistortionParticles moves on by one frame. A test therefore adds one quad, starts a new
 * frame and only then adds the quads it wants to count. Set 0 of the clusters is filled by the
 * particles renderer and set 1 by the interface's vertex batch.
 */
#include "3dengineex/ParticleEx/DistortionParticles.h"

#include "../Renderer/RendererFixture.h"
#include "ParticleQuad.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/ParticleEx/ParticleVertexBatch.h"
#include "3dengineex/ParticleEx/ParticlesRenderer.h"

#include <gtest/gtest.h>

namespace {

const float UV[4] = {0, 0, 1, 1};

// Holds a particles renderer and enough render targets to overrun the cluster limit. The setting
// and the wake state are global, so both are brought back to a known state before and after each
// test.
class CDistortionTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        m_nSavedSetting = EngineSettings().m_bDistortionParticles;
        EngineSettings().m_bDistortionParticles = 1;
        for (c_D3DTEXTURE*& pTexture : m_apTextures)
            pTexture = m_pInterface->CreateRenderTarget(4, 4, GFXFMT_A8R8G8B8, 0, 1);
        QuietFrames();
    }
    void TearDown() override
    {
        // The quiet frames come before the textures are released, so the feature has stopped by
        // the time the textures its clusters were built from are gone.
        QuietFrames();
        for (c_D3DTEXTURE* pTexture : m_apTextures)
            m_pInterface->ReleaseTexture(pTexture, 0);
        EngineSettings().m_bDistortionParticles = m_nSavedSetting;
        CRendererTest::TearDown();
    }
    // Frames without particles until the feature has stopped.
    static void QuietFrames()
    {
        // Twelve frame starts outlast the ten for which the last quad keeps the feature on, so a
        // test starts asleep whatever ran before it.
        for (int i = 0; i < 12; ++i)
            ResetDistortionParticles();
    }
    void AddQuad(c_D3DTEXTURE* pTexture)
    {
        m_particles.AddParticleQuad(CORNERS, pTexture, nullptr, WHITE, WHITE, UV, 1, 1, 1.0f, 0, 0, 0, 0);
    }

    CParticlesRenderer m_particles;
    // One texture more than there are clusters, so that adding a quad for each overruns the limit
    // by exactly one.
    c_D3DTEXTURE* m_apTextures[DISTORTION_CLUSTERS + 1] = {};
    int m_nSavedSetting = 1;
};

// The first quad after a quiet spell only wakes the feature; the next frame's quads are collected (two
// triangles each), and the feature stays on for ten frame starts after the last one.
TEST_F(CDistortionTest, TheFirstQuadWakesTheFeatureAndTheNextFramesAreCollected)
{
    AddQuad(m_apTextures[0]);
    EXPECT_EQ(GetDistortionClusterCount(0), 0);
    EXPECT_FALSE(AreDistortionParticlesActive());
    ResetDistortionParticles();
    ASSERT_TRUE(AreDistortionParticlesActive());
    AddQuad(m_apTextures[0]);
    AddQuad(m_apTextures[0]);
    AddQuad(m_apTextures[1]);
    ASSERT_EQ(GetDistortionClusterCount(0), 2);
    // Two quads of two triangles give 2 x 2 x 3 = 12 vertices; the single quad of the other
    // texture gives 6.
    EXPECT_EQ(GetDistortionClusterVertices(0, 0), 12u);
    EXPECT_EQ(GetDistortionClusterVertices(0, 1), 6u);
    // Distortion quads never reach the triangle buffers.
    EXPECT_EQ(m_particles.GetQuadCount(), 0);
    // Nine starts leave the feature on and the tenth, after the loop, ends it; this pins the exact
    // frame of the change.
    for (int i = 0; i < 9; ++i)
        ResetDistortionParticles();
    EXPECT_TRUE(AreDistortionParticlesActive());
    ResetDistortionParticles();
    EXPECT_FALSE(AreDistortionParticlesActive());
}

TEST_F(CDistortionTest, WithTheSettingOffTheFeatureNeverWakes)
{
    EngineSettings().m_bDistortionParticles = 0;
    for (int i = 0; i < 3; ++i) {
        // The quad comes before the reset, the same order that wakes the feature when the setting
        // is on.
        AddQuad(m_apTextures[0]);
        ResetDistortionParticles();
    }
    EXPECT_FALSE(AreDistortionParticlesActive());
    EXPECT_EQ(GetDistortionClusterCount(0), 0);
}

TEST_F(CDistortionTest, AThirtyThirdTextureInAFrameIsRefused)
{
    AddQuad(m_apTextures[0]);
    ResetDistortionParticles();
    // Cleared here so that the message checked below can only come from the quads of this frame.
    m_errors.Clear();
    for (c_D3DTEXTURE* pTexture : m_apTextures)
        AddQuad(pTexture);
    EXPECT_EQ(GetDistortionClusterCount(0), DISTORTION_CLUSTERS);
    EXPECT_TRUE(m_errors.Contains("Too many different clusters for distorsion particles !"));
}

// World clusters replace the target's texels (ONE, ZERO) one draw per cluster; screen triangles come
// from the interface batch, scaled to the reduced target, and are emptied once drawn.
TEST_F(CDistortionTest, ClustersDrawOncePerTextureReplacingTheTarget)
{
    AddQuad(m_apTextures[0]);
    ResetDistortionParticles();
    AddQuad(m_apTextures[0]);
    AddQuad(m_apTextures[1]);
    // The batch collects interface triangles and hands them on at Flush, which is why the count of
    // set 1 is read only after it.
    CParticleVertexBatch batch;
    const SParticleVertex arrTriangle[3] = {{64, 32, 0, 1, 0xFFFFFFFF, 0, 0}, {0, 0, 0, 1, 0, 0, 0},
                                            {0, 32, 0, 1, 0, 0, 0}};
    batch.Append({m_apTextures[2], false, true, true}, arrTriangle, 3);
    batch.Flush();
    ASSERT_EQ(GetDistortionClusterCount(1), 1);

    m_pInterface->BeginFrame(0);
    // Forgets the cached render states, so that the blend factors are sent to the device again and
    // show up in the recorded calls.
    m_pInterface->InvalidateStateCache(0);
    m_pDevice->ClearCalls();
    DrawDistortionParticles();
    m_pInterface->EndFrame();
    std::vector<uint32_t> arrTriangles;
    uint32_t nSource = 0, nDestination = 0;
    std::vector<uint32_t> arrBlendAtDraw;
    // Replays the recorded calls in order: the latest source and destination factors are
    // remembered, and each draw stores the pair in force at that moment as source << 8 |
    // destination.
    for (const SGfxCall& call : m_pDevice->GetCalls()) {
        if (call.eCall == EGfxCall::RenderState && call.a == GFXRS_SRCBLEND)
            nSource = call.b;
        if (call.eCall == EGfxCall::RenderState && call.a == GFXRS_DESTBLEND)
            nDestination = call.b;
        if (call.eCall == EGfxCall::DrawPrimitiveUP) {
            arrTriangles.push_back(call.b);
            arrBlendAtDraw.push_back(nSource << 8 | nDestination);
        }
    }
    // One quad in each of the two world clusters gives 2 and 2 triangles; the three screen
    // vertices follow as 1.
    EXPECT_EQ(arrTriangles, (std::vector<uint32_t>{2, 2, 1}));
    for (uint32_t nBlend : arrBlendAtDraw)
        EXPECT_EQ(nBlend, GFXBLEND_ONE << 8 | GFXBLEND_ZERO);
    EXPECT_EQ(GetDistortionClusterCount(1), 0);
}

} // namespace
