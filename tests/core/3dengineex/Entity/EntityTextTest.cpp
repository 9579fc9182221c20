#include "3dengineex/Entity/EntityText.h"

#include "../Renderer/MarkedEffectFile.h"
#include "../Renderer/RendererFixture.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "platform/gfx/GfxEffect.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The renderer on the null device with "fontmark.efx" in a data folder.
class EntityTextTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        WriteMarkedEffect(m_dir.Path(), "fontmark.efx",
                          {"matrix IN_WVPMatrix", "matrix IN_SelfMatrix", "vec4 IN_Color", "texture IN_FontTexture",
                           "vec4 IN_UPVector", "vec4 IN_RIGHTVector", "matrix IN_INVCameraMatrix", "vec4 IN_Position",
                           "vec4 IN_Scale"},
                          {"RenderMain", "RenderMainRestore"});
        SetEngineDataPaths(m_dir.Path().string().c_str());
    }
    void TearDown() override
    {
        ClearFont3DTextQueue();
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    CTempDir m_dir;
};

TEST_F(EntityTextTest, AllTextsShareOneEffectAndADeviceLossReachesItOnce)
{
    auto pFirst = std::make_unique<c_ENTITY_TEXT>("Hello", 0xFF00FF00u);
    auto pSecond = std::make_unique<c_ENTITY_TEXT>("World", 0x80FFFFFFu);
    SEffectHolder* pEffect = c_ENTITY_TEXT::GetSharedEffect();
    ASSERT_NE(pEffect, nullptr);
    ASSERT_NE(pEffect->m_pEffect, nullptr);
    EXPECT_EQ(c_ENTITY_TEXT::GetSharedEffectUsers(), 2);
    EXPECT_EQ(pSecond->GetColor(), 0x80FFFFFFu);

    pFirst->OnDeviceLost();
    pSecond->OnDeviceLost();
    EXPECT_EQ(pEffect->m_pEffect->GetLostCalls(), 1);
    pFirst->OnDeviceReset();
    pSecond->OnDeviceReset();
    EXPECT_EQ(pEffect->m_pEffect->GetResetCalls(), 1);

    // The last text lets the effect go; the next one takes it again.
    pFirst.reset();
    EXPECT_EQ(c_ENTITY_TEXT::GetSharedEffect(), pEffect);
    pSecond.reset();
    EXPECT_EQ(c_ENTITY_TEXT::GetSharedEffect(), nullptr);
    EXPECT_EQ(c_ENTITY_TEXT::GetSharedEffectUsers(), 0);
    c_ENTITY_TEXT third("Again", 0xFFFFFFFFu);
    EXPECT_EQ(c_ENTITY_TEXT::GetSharedEffect(), pEffect);
}

TEST_F(EntityTextTest, ATextIsQueuedOnlyWhenItsBoxIsInViewAndHasNoLocators)
{
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pRenderer->SetFrameCamera(m_pCamera.get());
    // The camera stands at (-10, -10, 10) looking towards the origin: far behind it is out of view.
    struct Case {
        float x, y, z;
        int nQueued;
    } const arrCases[] = {{0, 0, 0, 1}, {-5000, -5000, 5000, 0}};
    for (const Case& test : arrCases) {
        ClearFont3DTextQueue();
        c_ENTITY_TEXT text("Hit", 0xFFFF0000u);
        text.m_vPosition = {test.x, test.y, test.z, 0};
        text.UpdateMatrix();
        text.UpdateWorldMatrix(0);
        text.RenderEffect();
        EXPECT_EQ(GetFont3DTextCount(), test.nQueued) << test.x;
        EXPECT_FLOAT_EQ(text.GetDrawRecord().mWorld.m[3][0], test.x);
    }

    CErrorCapture errors;
    c_ENTITY_TEXT text("Hit", 0xFFFF0000u);
    c_MATRIX m;
    text.GetLocatorMatrix(m, 0, 0);
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_FLOAT_EQ(m.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
}

TEST_F(EntityTextTest, QueuedTextsDrawWithTheMainTechniqueThenTheRestoreRuns)
{
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pRenderer->SetFrameCamera(m_pCamera.get());
    ClearFont3DTextQueue();
    c_ENTITY_TEXT text("Hit", 0xFFFF0000u);
    text.UpdateWorldMatrix(0);
    text.RenderEffect();
    ASSERT_EQ(GetFont3DTextCount(), 1);
    m_pInterface->BeginScene();
    m_pDevice->ClearCalls();
    DrawFontTexts();
    m_pInterface->EndScene();
    EXPECT_EQ(RecordedTechniques(*m_pDevice), (std::vector<int>{0, 1}));
}

} // namespace
