// A texture-mode mesh button drawn on the OpenGL device (the offscreen driver without a display) and
// read back from the screen: its picture is rendered into a real render target (the model render stood in
// by a clear of the target) and drawn as the button's quad, framed to its client area.
#include "../../../3dengineex/D3DInterface/GlInterfaceFixture.h"
#include "../Items/InterfaceFixtures.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Renderer/Renderer.h"
#include "gamecore/Graph/ModelPreview.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Widgets/MeshButton.h"
#include "gamecore/Interface/Widgets/MeshPictureCache.h"
#include "gamecore/Session/InterfaceScale.h"

#include <gtest/gtest.h>

namespace {

constexpr int SCREEN_WIDTH = 200;
constexpr int SCREEN_HEIGHT = 100;
constexpr uint32_t GREEN = 0xFF00FF00;

// Clears its picture's render target to green in place of rendering the model.
class CGreenMeshButton final : public CSMeshButton {
protected:
    int RenderPreview(const SModelPreview& preview) override
    {
        c_D3DINTERFACE* pInterface = GetD3DInterface();
        if (!preview.pTarget || !preview.pTarget->m_pSurface)
            return 0;
        SGfxViewport viewport;
        pInterface->GetViewport(viewport);
        CGfxSurface* pSaved = nullptr;
        pInterface->GetRenderTarget(&pSaved);
        pInterface->SetRenderTarget(preview.pTarget->m_pSurface);
        pInterface->Clear(GFXCLEAR_TARGET, GREEN);
        pInterface->SetRenderTarget(pSaved);
        ReleaseSurface(pSaved);
        pInterface->SetViewport(viewport);
        ++m_nRenders;
        return 1;
    }
    void BuildMesh() override {}

public:
    int m_nRenders = 0;
};

class WidgetsScreenshotTest : public CGlInterfaceTest {
protected:
    WidgetsScreenshotTest()
    {
        m_nWidth = SCREEN_WIDTH;
        m_nHeight = SCREEN_HEIGHT;
    }
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        if (IsSkipped())
            return;
        SetInterfaceScale(1.0f, 1.0f);
        SetInterfaceScreenSize(SCREEN_WIDTH, SCREEN_HEIGHT, 0);
        STestLook look;
        look.arrValues = {0, -1};
        SetInterfaceTemplate(0, MakeTemplate(0, {look}));  // the dialogs'
        SetInterfaceTemplate(TEMPLATE_MESH_BUTTON, MakeTemplate(0, {look}));
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CloseAllDialogs(1);
            InterfaceRoot().pActive.Release();
            ReleaseMeshButtonTextures();
            UnloadInterfaceSetData();
            SetInterfaceScreenSize(0, 0, 0);
        }
        CGlInterfaceTest::TearDown();
    }

    CTestInterfaceHost m_host;
};

TEST_F(WidgetsScreenshotTest, AMeshButtonDrawsItsRenderedPictureInItsClientArea)
{
    CRef<CSDialog> pDialog(new CSDialog);
    ASSERT_TRUE(pDialog->Create({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    ASSERT_TRUE(pDialog->OpenDialog(nullptr, 1, 0, 0));
    auto* pButton = new CGreenMeshButton;
    ASSERT_EQ(pButton->Create({50, 20, 150, 70}, pDialog.Get(), nullptr), 1);
    pButton->SetModel(100, 7, 50);

    ASSERT_EQ(m_pInterface->FrameUpdate(0), 1);
    m_pInterface->BeginFrame(0);
    pButton->RenderToTexture();
    ASSERT_EQ(pButton->m_nRenders, 1);
    m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000);
    DrawDialogs(0);
    m_pInterface->EndFrame();
    const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);
    const auto pixel = [&](int x, int y) { return arrPixels[size_t(y) * SCREEN_WIDTH + size_t(x)] | 0xFF000000; };
    EXPECT_EQ(pixel(100, 45), GREEN) << "the picture's middle";
    EXPECT_EQ(pixel(52, 22), GREEN) << "its top-left corner";
    EXPECT_EQ(pixel(147, 67), GREEN) << "its bottom-right corner";
    EXPECT_EQ(pixel(20, 45), 0xFF000000u) << "left of the button";
    EXPECT_EQ(pixel(100, 85), 0xFF000000u) << "below the button";
    pDialog->DestroyWindow();
}

} // namespace
