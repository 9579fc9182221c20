/*
 * Checks rain and snow from intensity to draw call: the counts an intensity gives, the bytes of
 * the vertex and index buffers, the draws the null device logs and the values left in the sky
 * effect. The fixture opens a frame on top of the sky fixture, so its tests run between BeginFrame
 * and EndFrame with a frame camera set. They set intensities on the sky box, call the render
 * functions directly and read the outcome from the call log or the effect. The rain settings are
 * global and outlive a test, so teardown puts the defaults back.
 */
#include "3dengineex/SkyBox/SkyBoxRain.h"

#include "SkyBoxFixture.h"

#include <cmath>
#include <cstring>

namespace {

TEST(SkyBoxRain, IntensitiesGiveDropAndFlakeCounts)
{
    // Counts are the intensity times 9000 drops or 65535 flakes, cut to a whole number and capped
    // at the full count: 0.5 gives 32767.5, so 32767 flakes, and 0.00005 gives 0.45 drops (0) but
    // 3.28 flakes (3).
    const struct {
        float fIntensity;
        int nDrops, nFlakes;
    } arrCases[] = {{0.5f, 4500, 32767}, {1.0f, 9000, 65535}, {2.0f, 9000, 65535}, {0.00005f, 0, 3}, {0.0f, 0, 0}};
    for (const auto& c : arrCases) {
        EXPECT_EQ(RainDropsFor(c.fIntensity), c.nDrops) << c.fIntensity;
        EXPECT_EQ(SnowFlakesFor(c.fIntensity), c.nFlakes) << c.fIntensity;
    }
}

class SkyBoxRainTest : public SkyBoxTest {
protected:
    void SetUp() override
    {
        SkyBoxTest::SetUp();
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pInterface->BeginFrame(0);
        // Forgets what the frame set-up logged, so Draws() sees only what the test itself renders.
        m_pDevice->ClearCalls();
    }
    void TearDown() override
    {
        // The frame ends before the base class destroys the level manager and releases the
        // effects.
        m_pInterface->EndFrame();
        RainVars() = SRainVariables();
        SkyBoxTest::TearDown();
    }
    std::vector<SGfxCall> Draws() const
    {
        std::vector<SGfxCall> arrDraws;
        for (const SGfxCall& call : m_pDevice->GetCalls())
            if (call.eCall == EGfxCall::DrawIndexedPrimitive || call.eCall == EGfxCall::DrawPrimitive)
                arrDraws.push_back(call);
        return arrDraws;
    }
};

TEST_F(SkyBoxRainTest, TheBuffersHoldRandomDropsWithTheirCornerMarksAndFlakes)
{
    const SRainSnowBuffers& buffers = GetRainSnowBuffers();
    ASSERT_NE(buffers.pRainVertices, nullptr);
    ASSERT_NE(buffers.pSnowVertices, nullptr);
    // 9000 drops of 4 corners at 24 bytes make 864000; 6 two-byte indices a drop make 108000;
    // 65535 flakes at 20 bytes make 1310700.
    ASSERT_EQ(buffers.pRainVertices->GetSize(), 864000u);
    ASSERT_EQ(buffers.pRainIndices->GetSize(), 108000u);
    ASSERT_EQ(buffers.pSnowVertices->GetSize(), 1310700u);
    EXPECT_EQ(buffers.nDropCount, RAIN_DROPS);
    const uint8_t* pRain = buffers.pRainVertices->GetData();
    const uint32_t arrMarks[4] = {0x00000000, 0x00FF0000, 0x00FFFFFF, 0x0000FFFF};
    for (int nDrop : {0, 4321, RAIN_DROPS - 1}) {
        float z = 0;
        // A drop takes 4 * 24 = 96 bytes and z is the third float of its first corner, hence byte
        // 8. The corner mark follows at byte 12.
        std::memcpy(&z, pRain + nDrop * 96 + 8, 4);
        EXPECT_GE(z, 0.13f);
        for (int nCorner = 0; nCorner < 4; ++nCorner) {
            uint32_t nMark = 0;
            std::memcpy(&nMark, pRain + nDrop * 96 + nCorner * 24 + 12, 4);
            EXPECT_EQ(nMark, arrMarks[nCorner]);
            // The corners of a drop share its random values.
            EXPECT_EQ(std::memcmp(pRain + nDrop * 96, pRain + nDrop * 96 + nCorner * 24, 12), 0);
        }
    }
    uint16_t arrIndices[6];
    // Drop 7 has its six indices at byte 84 and its corners at vertices 28 to 31; the two
    // triangles share the edge from 28 to 30.
    std::memcpy(arrIndices, buffers.pRainIndices->GetData() + 6 * 2 * 7, sizeof(arrIndices));
    EXPECT_EQ(std::vector<uint16_t>(arrIndices, arrIndices + 6), (std::vector<uint16_t>{28, 29, 30, 28, 30, 31}));
    for (int nFlake : {0, 100, SNOW_FLAKES - 1}) {
        float u = 0, v = 0;
        std::memcpy(&u, buffers.pSnowVertices->GetData() + nFlake * 20 + 12, 4);
        std::memcpy(&v, buffers.pSnowVertices->GetData() + nFlake * 20 + 16, 4);
        EXPECT_GE(u, 0.05f);
        // The four quarters are exact in binary floating point, so comparing with == is reliable
        // here.
        EXPECT_TRUE(v == 0.0f || v == 0.25f || v == 0.5f || v == 0.75f) << v;
    }
}

TEST_F(SkyBoxRainTest, RainDrawsFiveCellsAroundTheCameraAndSnowOnePointList)
{
    m_pSkyBox->m_fRainIntensity = 0.5f;
    RainVars().fCellOffset = 50.0f;
    RenderRain(m_pSkyBox);
    std::vector<SGfxCall> arrDraws = Draws();
    ASSERT_EQ(arrDraws.size(), 5u);
    for (const SGfxCall& draw : arrDraws) {
        EXPECT_EQ(draw.eCall, EGfxCall::DrawIndexedPrimitive);
        // Half intensity is 4500 drops, and each drop is two triangles, so every cell draws 9000
        // primitives.
        EXPECT_EQ(draw.c, 9000u);
    }
    const float* pShape = EffectValues(SKY_LCONST_C);
    EXPECT_EQ(pShape[0], 50.0f);
    EXPECT_FLOAT_EQ(pShape[1], 0.33f);
    // The last cell: (-R, R) from the camera, turned by -0.1.
    const float* pCell = EffectValues(SKY_OBJECT_MATRIX);
    // The effect holds only the values set last, so just the fifth cell can be checked. Elements
    // 12 and 13 of its matrix are the translation.
    const c_VECTOR camera = m_pRenderer->GetCameraPosition();
    EXPECT_FLOAT_EQ(pCell[12], camera.x - 50.0f);
    EXPECT_FLOAT_EQ(pCell[13], camera.y + 50.0f);
    EXPECT_FLOAT_EQ(pCell[0], std::cos(-0.1f));

    m_pDevice->ClearCalls();
    m_pSkyBox->m_fRainIntensity = 0.0f;
    m_pSkyBox->m_fSnowIntensity = 1.0f;
    // With the rain at 0 this call must draw nothing, so the one draw found below belongs to the
    // snow.
    RenderRain(m_pSkyBox);
    RenderSnow(m_pSkyBox);
    arrDraws = Draws();
    ASSERT_EQ(arrDraws.size(), 1u);
    EXPECT_EQ(arrDraws[0].eCall, EGfxCall::DrawPrimitive);
    EXPECT_EQ(arrDraws[0].a, uint32_t(GFXPT_POINTLIST));
    EXPECT_EQ(arrDraws[0].c, 65535u);
    // Without a frame camera of its own the view direction is the frame camera's, normalised.
    const float* pView = EffectValues(SKY_VIEW_DIRECTION);
    EXPECT_NEAR(pView[0] * pView[0] + pView[1] * pView[1] + pView[2] * pView[2], 1.0f, 1e-5f);
}

TEST_F(SkyBoxRainTest, RainTimeWrapsEvery108SecondsAndSnowTimeEvery1000)
{
    m_pSkyBox->m_fRainIntensity = 1.0f;
    m_pSkyBox->m_fSnowIntensity = 1.0f;
    // 108500 ms is 108.5 s. Rain wraps it to 0.5 and snow keeps 108.5; both send a value one
    // higher, hence 1.5 and 109.5.
    m_pInterface->m_nTimeMs = 108000 + 500;
    RenderRain(m_pSkyBox);
    EXPECT_FLOAT_EQ(EffectValues(SKY_TIME_FACTOR)[0], 1.5f);
    RenderSnow(m_pSkyBox);
    EXPECT_FLOAT_EQ(EffectValues(SKY_TIME_FACTOR)[0], 109.5f);
}

TEST_F(SkyBoxRainTest, AMissingSnowBufferTurnsOnlySnowOff)
{
    m_pSkyBox->m_fRainIntensity = 1.0f;
    m_pSkyBox->m_fSnowIntensity = 1.0f;
    ReleaseRainSnowBuffers();
    RenderRain(m_pSkyBox);
    RenderSnow(m_pSkyBox);
    EXPECT_TRUE(Draws().empty());
    // Only the snow buffer gone: rain still falls.
    CreateRainSnowBuffers();
    SRainSnowBuffers& buffers = GetRainSnowBuffers();
    buffers.pSnowVertices->Release();
    // Null marks the buffer as absent; after Release the old pointer must not be used again.
    buffers.pSnowVertices = nullptr;
    RenderRain(m_pSkyBox);
    RenderSnow(m_pSkyBox);
    EXPECT_EQ(Draws().size(), 5u);
}

TEST_F(SkyBoxRainTest, SnowTracksHowFarTheCameraMovedOnlyWhileItSnows)
{
    m_pSkyBox->m_arrSnowCamera[0] = 0;
    TrackSnowCamera(m_pSkyBox);
    EXPECT_EQ(m_pSkyBox->m_fSnowCameraMoved, 0.0f);
    m_pSkyBox->m_fSnowIntensity = 0.5f;
    const c_VECTOR camera = m_pRenderer->GetCameraPosition();
    // Offsets of 3 and 4 with equal heights give a distance of 5. The call then stores the
    // camera's position, so the next distance is measured from there.
    m_pSkyBox->m_arrSnowCamera[0] = camera.x - 3.0f;
    m_pSkyBox->m_arrSnowCamera[1] = camera.y - 4.0f;
    m_pSkyBox->m_arrSnowCamera[2] = camera.z;
    TrackSnowCamera(m_pSkyBox);
    EXPECT_FLOAT_EQ(m_pSkyBox->m_fSnowCameraMoved, 5.0f);
    EXPECT_EQ(m_pSkyBox->m_arrSnowCamera[0], camera.x);
}

} // namespace
