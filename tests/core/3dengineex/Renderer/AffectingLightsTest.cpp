#include "RendererFixture.h"

#include "3dengineex/Entity/Entity.h"

// The nearest three lights of the requested kind that reach the box fill the slots, the farthest of them
// last; every light that took a slot remembers how near its nearest object came.
TEST_F(CRendererTest, TheNearestThreeLightsOfTheKindLightABox)
{
    struct LightDesc {
        float x;
        uint8_t nFlags;
        float fRatio;  // expected nearest-object ratio afterwards
    } const arrDescs[] = {
        {6, 0, 0.25f}, {9, 0, 0.64f}, {3, 0, 0.04f}, {4, 0, 0.09f}, {20, 0, 1.0f}, {2, LIGHT_FLAG_STUDIO, 0.01f},
    };
    std::vector<c_ENTITY_LIGHT> arrLights(std::size(arrDescs));
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    for (size_t i = 0; i < arrLights.size(); ++i) {
        arrLights[i].m_vLightPosition = {arrDescs[i].x, 0, 0, 1};
        arrLights[i].m_fRange = 10.0f;
        arrLights[i].m_nLightFlags = arrDescs[i].nFlags;
        m_pRenderer->AddLight(&arrLights[i]);
    }
    const SBoundingBox box{{-1, -1, -1, 0}, {1, 1, 1, 0}};
    c_ENTITY_LIGHT* arrSlots[3] = {};
    m_pRenderer->FindAffectingLights(box, arrSlots, 0);
    EXPECT_EQ(arrSlots[0], &arrLights[2]);
    EXPECT_EQ(arrSlots[1], &arrLights[3]);
    EXPECT_EQ(arrSlots[2], &arrLights[0]);
    m_pRenderer->FindAffectingLights(box, arrSlots, 1);
    EXPECT_EQ(arrSlots[0], &arrLights[5]);
    EXPECT_EQ(arrSlots[1], nullptr);
    EXPECT_EQ(arrSlots[2], nullptr);
    for (size_t i = 0; i < arrLights.size(); ++i)
        EXPECT_NEAR(arrLights[i].m_fNearestObjectRatio, arrDescs[i].fRatio, 1e-6f) << "light " << i;
}
