// The visible cones of the frame's spot lights.
#include "RendererFixture.h"

#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Renderer/LightCones.h"

#include <cmath>
#include <cstring>

namespace {

struct SConeVertex {
    float x, y, z;
    uint32_t nColour;
    float u, v;
};

} // namespace

class CLightConesTest : public CRendererTest {
protected:
    // Commits a frame with the lights; the cone draws it made (24-byte vertices).
    std::vector<SGfxCall> CommitWithLights(std::initializer_list<c_ENTITY_LIGHT*> lights)
    {
        m_pDevice->ClearCalls();
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        for (c_ENTITY_LIGHT* pLight : lights)
            m_pRenderer->AddLight(pLight);
        m_pInterface->BeginFrame(0);
        m_pRenderer->CommitFrame(1);
        m_pInterface->EndFrame();
        std::vector<SGfxCall> arrCones;
        for (const SGfxCall& call : m_pDevice->GetCalls())
            if (call.eCall == EGfxCall::DrawPrimitiveUP && call.c == sizeof(SConeVertex))
                arrCones.push_back(call);
        return arrCones;
    }
};

TEST_F(CLightConesTest, EverySpotLightOfTheFrameDrawsFourTrianglesInOneCall)
{
    c_ENTITY_LIGHT point, spot, spot2;
    spot.m_nLightType = spot2.m_nLightType = LIGHT_KIND_SPOT;
    spot.m_fRange = 40.0f;
    spot.m_fConeAngle = 0.5f;
    spot.m_vPosition = {0, 0, 20, 0};
    spot.m_vDirection = {0, 0, -1, 0};
    spot.m_afColour[0] = 1.0f, spot.m_afColour[1] = 0.5f, spot.m_afColour[2] = 0.0f;
    spot.UpdateLight();
    spot2.UpdateLight();

    EXPECT_TRUE(CommitWithLights({&point}).empty()) << "no spot light, no cone";
    const std::vector<SGfxCall> arrOne = CommitWithLights({&point, &spot});
    ASSERT_EQ(arrOne.size(), 1u);
    EXPECT_EQ(arrOne[0].b, 4u);
    EXPECT_EQ(GetLightConeVertexCount(), 12);
    const auto* pVertices = static_cast<const SConeVertex*>(arrOne[0].p);
    // The apex stands 4 units behind the light; the rim lies half the range out at the cone angle.
    EXPECT_NEAR(pVertices[0].z, 24.0f, 1e-4f);
    EXPECT_FLOAT_EQ(pVertices[0].u, 1.0f);
    EXPECT_FLOAT_EQ(pVertices[0].v, 0.0f);
    for (int i : {1, 2}) {
        EXPECT_NEAR(pVertices[i].z, 20.0f - 20.0f * std::cos(0.5f), 1e-4f);
        const float fRadius = std::hypot(pVertices[i].x, pVertices[i].y);
        EXPECT_NEAR(fRadius, 20.0f * std::sin(0.5f), 1e-4f);
        EXPECT_EQ(pVertices[i].nColour, 0xFF000000u);
    }
    EXPECT_FLOAT_EQ(pVertices[1].u, 0.75f);
    EXPECT_FLOAT_EQ(pVertices[2].v, 0.25f);
    // The apex colour is the light's, weighed twice by how the side faces the camera (here |n . s| is
    // 1 / sqrt(3)): red 255 / 3, green half that, no blue.
    const uint32_t nApex = pVertices[0].nColour;
    EXPECT_EQ(nApex >> 24, 0xFFu);
    EXPECT_NEAR(double((nApex >> 16) & 0xFF), 85.0, 1.0);
    EXPECT_NEAR(double((nApex >> 8) & 0xFF), 42.0, 1.0);
    EXPECT_EQ(nApex & 0xFF, 0u);

    const std::vector<SGfxCall> arrTwo = CommitWithLights({&spot, &point, &spot2});
    ASSERT_EQ(arrTwo.size(), 1u);
    EXPECT_EQ(arrTwo[0].b, 8u);
}
