// Game widgets drawn on the OpenGL device (the offscreen driver without a display) and read back from the
// screen: a texture-mode mesh button's picture rendered into a real render target and drawn as the
// button's quad, framed to its client area (the render stood in by a clear of the target), then the
// demo's hero rendered by the engine into a mesh button that turns with a drag, beside an inventory item
// button with a demo item's picture cut by its clip rectangle.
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

#include "core/gamecore/Session/ParTestSupport.h"
#include "3dengineex/Level/LevelModules.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/Renderer/RendererModules.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "gamecore/Gameplay/Character/CharacterPreview.h"
#include "gamecore/Graph/AsyncTexLoader.h"
#include "gamecore/Interface/Widgets/InventoryItemButton.h"
#include "gamecore/Session/ParamFile.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/DemoItemPictures.h"
#include "tools/lib/DemoModels.h"
#include "tools/lib/DemoParticles.h"
#include "tools/lib/DemoRagDoll.h"
#include "tools/lib/DemoTerrain.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

// The demo's hero in a mesh button and a demo item's picture in an inventory item button, on OpenGL: the
// demo models, the demo's effects and the item pictures of the demo-data tools in a mounted data folder,
// the engine's renderer, level manager and mesh loader, and the demo's world templates.
namespace {

constexpr int DEMO_WIDTH = 320;
constexpr int DEMO_HEIGHT = 160;
constexpr uint32_t DEMO_BACKGROUND = 0xFF000000;
const SInterfaceRect HERO_RECT = {20, 20, 140, 140};
// A 1 x 1 potion in a cell of 60 x 60 whose lower third the clip rectangle cuts off.
const SInterfaceRect ITEM_RECT = {200, 40, 260, 100};
const SInterfaceRect ITEM_CLIP = {160, 0, 320, 80};

class DemoWidgetsScreenshotTest : public CGlInterfaceTest {
protected:
    DemoWidgetsScreenshotTest()
    {
        m_nWidth = DEMO_WIDTH;
        m_nHeight = DEMO_HEIGHT;
    }
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        if (IsSkipped())
            return;
        const std::string strData = m_dir.File("data");
        std::string strError;
        ASSERT_TRUE(WriteDemoModels(strData, strError) && WriteDemoRagDoll(strData, strError) &&
                    WriteDemoSpriteTextures(strData, strError) && WriteDemoEdgeMaskSource(strData, strError) &&
                    WriteDemoItemPictures(strData, strError) && WriteDemoParticles(strData, strError))
            << strError;
        std::filesystem::copy(QM_DEMO_SOURCE_DIR "/efx", strData + "/efx", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(m_dir.Path() / "user");
        GetRegistryStore().Open("", m_dir.Path().string());
        CFileManager::Mount(m_dir.VfsFile("data").c_str(), m_dir.VfsFile("user").c_str(), nullptr);
        SetEngineDataPaths(strData.c_str());
        new c_MX_WDFILE_RESBIND;
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        ASSERT_EQ(PhysicsInit(), 1);

        InstallRendererModules();
        InstallLevelModules();
        c_D3DINTERFACE::InitEngine();
        ASSERT_TRUE(c_MESH_MANAGER::Init());
        LoadRendererDataEffects();
        CreatePreviewCamera();
        m_pPreviousMeshes = SetPreviewMeshes(&m_meshes);

        SetInterfaceScale(1.0f, 1.0f);
        SetInterfaceScreenSize(DEMO_WIDTH, DEMO_HEIGHT, 0);
        STestLook look;
        look.arrValues = {0, -1};
        SetInterfaceTemplate(0, MakeTemplate(0, {look}));
        SetInterfaceTemplate(TEMPLATE_MESH_BUTTON, MakeTemplate(0, {look}));
        m_pDialog.Attach(new CSDialog);
        ASSERT_TRUE(m_pDialog->Create({0, 0, DEMO_WIDTH, DEMO_HEIGHT}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        ASSERT_TRUE(m_pDialog->OpenDialog(nullptr, 1, 0, 0));
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            if (m_pDialog)
                m_pDialog->DestroyWindow();
            m_pDialog.Release();
            CloseAllDialogs(1);
            InterfaceRoot().pActive.Release();
            StopAsyncTextureLoading();
            ReleaseMeshButtonTextures();
            UnloadInterfaceSetData();
            SetInterfaceScreenSize(0, 0, 0);
            SetPreviewMeshes(m_pPreviousMeshes);
            DeletePreviewCamera();
            c_MESH_MANAGER::Destroy();
            UninstallLevelModules();
            PhysicsShutdown();
            FreeParameters();
            DeleteResourceBinding();
            CFileManager::Unmount();
            GetRegistryStore().Close();
        }
        CGlInterfaceTest::TearDown();
    }
    // Until the mesh loader has nothing left to do.
    static void WaitForLoader()
    {
        while (c_MESH_MANAGER::GetPendingTaskCount() > 0)
            c_MESH_MANAGER::WaitForLoaderProgress();
    }
    // One frame: the mesh buttons' pictures rendered, then the dialogs over a black screen, read back.
    std::vector<uint32_t> DrawFrame(const std::vector<CSMeshButton*>& arrButtons)
    {
        EXPECT_EQ(m_pInterface->FrameUpdate(0), 1);
        m_pInterface->BeginFrame(0);
        for (CSMeshButton* pButton : arrButtons)
            pButton->RenderToTexture();
        m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, DEMO_BACKGROUND);
        DrawDialogs(0);
        m_pInterface->EndFrame();
        return ReadBackBuffer(*m_pInterface);
    }
    static uint32_t Pixel(const std::vector<uint32_t>& arrPixels, int x, int y)
    {
        return arrPixels[size_t(y) * DEMO_WIDTH + size_t(x)] | 0xFF000000;
    }
    // Each channel within a few steps (the picture is filtered as it is stretched).
    static bool IsNear(uint32_t a, uint32_t b)
    {
        for (int nShift = 0; nShift < 24; nShift += 8)
            if (std::abs(int((a >> nShift) & 0xFF) - int((b >> nShift) & 0xFF)) > 8)
                return false;
        return true;
    }
    // The pixels of a rectangle that are not the background.
    static int CountLit(const std::vector<uint32_t>& arrPixels, const SInterfaceRect& rect)
    {
        int nLit = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                nLit += Pixel(arrPixels, x, y) != DEMO_BACKGROUND ? 1 : 0;
        return nLit;
    }

    // A live mesh button (the customisation's preview) in HERO_RECT showing the demo's hero, framed by the
    // view records its template numbers; null, with a failure, when it could not be made.
    CSMeshButton* NewLiveDemoHero(bool bInteractive)
    {
        CParFileWriter writer;
        AddDemoTemplates(writer);
        AddDemoWorldTemplates(writer);
        AddDemoPreviewViews(writer);
        EXPECT_EQ(ReadParBytes(ParContent(writer)), 1);
        auto* pHero = new CSMeshButton;
        if (pHero->Create(HERO_RECT, m_pDialog.Get(), nullptr) != 1) {
            ADD_FAILURE() << "the preview button was not made";
            return nullptr;
        }
        pHero->SetStateBits(MESHBUTTON_LIVE, 1);
        if (bInteractive)
            pHero->SetInteractive(1);
        const int32_t anAppearance[MESHBUTTON_APPEARANCE_VALUES] = {};
        const int32_t anColours[MESHBUTTON_COLOUR_VALUES] = {};
        pHero->SetUnitModel(GetUpdateIdByName("Hero"), 0, anAppearance, anColours, {}, {});
        pHero->LoadZoomPresets();
        return pHero;
    }

    CTestInterfaceHost m_host;
    CCharacterPreviewMeshes m_meshes;
    IPreviewMeshes* m_pPreviousMeshes = nullptr;
    CRef<CSDialog> m_pDialog;
};

} // namespace

TEST_F(DemoWidgetsScreenshotTest, TheDemoHeroTurnsInAMeshButtonAndADemoItemsPictureFillsItsClippedCell)
{
    if (IsSkipped())
        return;
    auto* pHero = new CSMeshButton;
    ASSERT_EQ(pHero->Create(HERO_RECT, m_pDialog.Get(), nullptr), 1);
    pHero->SetInteractive(1);
    const int32_t anAppearance[MESHBUTTON_APPEARANCE_VALUES] = {};
    const int32_t anColours[MESHBUTTON_COLOUR_VALUES] = {};
    pHero->SetUnitModel(GetUpdateIdByName("Hero"), 0, anAppearance, anColours, {}, {});
    // The whole figure from the front, a little from above.
    float arrView[MESH_VIEW_VALUES] = {};
    arrView[VIEW_HEIGHT] = -0.37f;  // the figure's middle at the scene's centre
    arrView[VIEW_DISTANCE] = 2.0f;
    arrView[VIEW_PITCH] = 1.4f;
    pHero->SetZoomPreset(0, arrView);
    pHero->SetZoomPreset(1, arrView);
    pHero->ApplyZoomPreset();
    pHero->BuildModel();

    auto* pItem = new CInventoryItemButton;
    ASSERT_EQ(pItem->Create(WS_POPUP | WS_VISIBLE, ITEM_RECT, ITEM_CLIP, m_pDialog.Get(), 1, nullptr), 1);
    pItem->SetItem(GetUpdateIdByName("HealingPotion"), nullptr, 1, 1);
    ASSERT_NE(pItem->GetPicture(), nullptr) << "the demo has the potion's picture";
    FlushAsyncTextureRequests();
    WaitForLoader();
    CollectLoadedTextures();
    ASSERT_NE(pItem->GetPicture()->m_pTexture, nullptr);

    const std::vector<uint32_t> arrFront = DrawFrame({pHero});
    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports().front();
    const int nFront = CountLit(arrFront, HERO_RECT);
    EXPECT_GT(nFront, HERO_RECT.Width() * HERO_RECT.Height() / 10) << "the figure stands in the button";
    EXPECT_NE(Pixel(arrFront, 80, 80), DEMO_BACKGROUND) << "its chest in the middle";
    EXPECT_EQ(Pixel(arrFront, 24, 24), DEMO_BACKGROUND) << "the scene around it is clear";
    const SInterfaceRect screen{0, 0, DEMO_WIDTH, DEMO_HEIGHT};
    EXPECT_EQ(CountLit(arrFront, screen), nFront + CountLit(arrFront, ITEM_RECT)) << "nothing outside the buttons";

    // A quarter turn by dragging: the picture is rendered again and shows the figure from the side.
    pHero->OnLButtonDown(80, 80, 0);
    pHero->OnMouseMove(170, 80, 1);
    const std::vector<uint32_t> arrSide = DrawFrame({pHero});
    const int nSide = CountLit(arrSide, HERO_RECT);
    EXPECT_GT(nSide, 0);
    EXPECT_LT(nSide, nFront * 9 / 10) << "from the side the arms hide behind the body";

    // The potion's picture fills its cell to the edges, and the clip rectangle cuts its lower part.
    const uint32_t nPotion = DemoItemPictureTexel("Potion", 32, 24);
    EXPECT_TRUE(IsNear(Pixel(arrFront, 230, 62), nPotion)) << std::hex << Pixel(arrFront, 230, 62);
    EXPECT_TRUE(IsNear(Pixel(arrFront, 204, 46), DEMO_ITEM_PICTURE_TILE)) << std::hex << Pixel(arrFront, 204, 46);
    EXPECT_TRUE(IsNear(Pixel(arrFront, 256, 76), DEMO_ITEM_PICTURE_TILE)) << std::hex << Pixel(arrFront, 256, 76);
    EXPECT_EQ(Pixel(arrFront, 230, 84), DEMO_BACKGROUND) << "below the clip rectangle the disc is cut off";
    EXPECT_EQ(Pixel(arrFront, 198, 60), DEMO_BACKGROUND) << "left of the cell";
}

// A live mesh button (the customisation's preview) renders the figure straight into its rectangle of
// the screen while the dialogs are drawn, with no level loaded and no picture of its own, framed by the
// view records the demo's hero template numbers.
TEST_F(DemoWidgetsScreenshotTest, ALiveMeshButtonDrawsTheDemoHeroOntoTheScreenFramedByItsViewRecords)
{
    if (IsSkipped())
        return;
    CSMeshButton* pHero = NewLiveDemoHero(true);
    ASSERT_NE(pHero, nullptr);
    EXPECT_GT(pHero->GetZoomPreset(0)[VIEW_DISTANCE], pHero->GetZoomPreset(1)[VIEW_DISTANCE])
        << "the close-up comes nearer";
    WaitForLoader();

    const std::vector<uint32_t> arrFrame = DrawFrame({});
    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports().front();
    const int nLit = CountLit(arrFrame, HERO_RECT);
    EXPECT_GT(nLit, HERO_RECT.Width() * HERO_RECT.Height() / 20) << "the figure stands in the button";
    EXPECT_NE(Pixel(arrFrame, 80, 80), DEMO_BACKGROUND) << "its body in the middle";
    const SInterfaceRect screen{0, 0, DEMO_WIDTH, DEMO_HEIGHT};
    EXPECT_EQ(CountLit(arrFrame, screen), nLit) << "nothing outside the button";
}

// The customisation's light: the hero's preview carries the demo's glow effect, which lights the scene
// around the figure once it has run a few steps; the world around the button stays dark.
TEST_F(DemoWidgetsScreenshotTest, TheHerosLightGlowsInTheLivePreview)
{
    if (IsSkipped())
        return;
    CSMeshButton* pHero = NewLiveDemoHero(false);
    ASSERT_NE(pHero, nullptr);
    WaitForLoader();
    const std::vector<uint32_t> arrDark = DrawFrame({});

    pHero->SetModelEffect("Interface\\CHARACTER_LIGHT.prt");
    WaitForLoader();
    DrawFrame({});  // places the effect in the scene
    for (int nTick = 0; nTick < 30; ++nTick)
        pHero->PlayEffect(1);
    FlushAsyncTextureRequests();
    WaitForLoader();
    CollectLoadedTextures();
    const std::vector<uint32_t> arrLit = DrawFrame({});
    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports().front();

    int nBrighter = 0, nWarm = 0;
    for (int y = HERO_RECT.top; y < HERO_RECT.bottom; ++y)
        for (int x = HERO_RECT.left; x < HERO_RECT.right; ++x) {
            const uint32_t a = Pixel(arrDark, x, y), b = Pixel(arrLit, x, y);
            const int nRed = int((b >> 16) & 0xFF) - int((a >> 16) & 0xFF);
            const int nBlue = int(b & 0xFF) - int(a & 0xFF);
            nBrighter += nRed > 8 ? 1 : 0;
            nWarm += nRed > 8 && nRed >= nBlue ? 1 : 0;
        }
    EXPECT_GT(nBrighter, 50) << "the glow lights the preview";
    EXPECT_GT(nWarm, nBrighter / 2) << "a warm glow: no less red than blue";
    const SInterfaceRect screen{0, 0, DEMO_WIDTH, DEMO_HEIGHT};
    EXPECT_EQ(CountLit(arrLit, screen), CountLit(arrLit, HERO_RECT)) << "nothing outside the button";
}
