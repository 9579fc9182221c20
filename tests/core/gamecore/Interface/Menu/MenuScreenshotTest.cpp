// Front-end screens drawn on the OpenGL device (the offscreen driver without a display) and read back
// from the screen: the character customisation with its rows, its preview area and the sliders that
// have no scaler hidden, and the controller question.
#include "../../../3dengineex/D3DInterface/GlInterfaceFixture.h"
#include "../Controls/ControlsFixture.h"
#include "CustomizeFixture.h"
#include "TestMenuHost.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/File.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/DialogToolkit.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Menu/PadPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Half of 1024 by 768 each way, which goes with the interface scale of 0.5 set in SetUp.
constexpr int SCREEN_WIDTH = 512;
constexpr int SCREEN_HEIGHT = 384;
constexpr uint32_t RED = 0xFFFF0000, BLUE = 0xFF0000FF, YELLOW = 0xFFFFFF00, BLACK = 0xFF000000;
// These are positions in the interface set's texture list, so their order must match the colours
// added in SetUp; black has no texture.
enum { TEX_RED, TEX_BLUE, TEX_YELLOW };

// Makes a look whose centre is one texture of a single colour, h high. A negative texture adds no
// piece, so the control draws nothing and what lies behind it stays visible.
STestLook SolidLook(int16_t nId, int16_t nTexture, int16_t h)
{
    STestLook look;
    look.nId = nId;
    if (nTexture >= 0)
        look.Piece(PIECE_CENTRE, nTexture, 0, 0, 8, h);
    look.arrValues = {0, -1};
    return look;
}

class MenuScreenshotTest : public CGlInterfaceTest {
protected:
    // The size is set in the constructor because the base class's SetUp needs it when it creates
    // the device.
    MenuScreenshotTest()
    {
        m_nWidth = SCREEN_WIDTH;
        m_nHeight = SCREEN_HEIGHT;
    }
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to leave by
        // itself before it touches the device.
        if (IsSkipped())
            return;
        SetInterfaceHost(&m_host);
        m_pPreviousMenuHost = SetMainMenuHost(&m_menuHost);
        SetInterfaceScale(0.5f, 0.5f);
        SetInterfaceScreenSize(SCREEN_WIDTH, SCREEN_HEIGHT, 0);
        std::vector<uint8_t> arrWidths(FONT_CHARS, 10);
        m_pFont = new CInterfaceFont;
        m_pFont->CreateMetricsOnly(10, 4, arrWidths.data());
        InterfaceSet().arrFonts.Add(m_pFont);
        // Adds red, blue and yellow in the order of the enum above. Each texture is 8 by 32, and
        // its 256 texels have one colour, so any part of it gives the same pixel.
        for (uint32_t nColour : {RED, BLUE, YELLOW}) {
            c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(8, 32, GFXFMT_A8R8G8B8, 0, 1);
            const std::vector<uint32_t> arrTexels(8 * 32, nColour);
            pTexture->CopyPixels(arrTexels.data(), nullptr);
            InterfaceSet().arrTextures.Add(pTexture);
        }
        // Template 0 draws the dialog itself, which is why red is what the probes expect wherever
        // no control covers the page.
        SetInterfaceTemplate(0, MakeTemplate(0, {SolidLook(0, TEX_RED, 8)}));
        // Statics get no texture, so their areas show the red of the dialog.
        SetInterfaceTemplate(TEMPLATE_STATIC, MakeTemplate(0, {SolidLook(0, -1, 8)}));
        // Both looks are yellow, so the probes hold whichever of the two a button is drawn with.
        SetInterfaceTemplate(TEMPLATE_PUSH_BUTTON, MakeTemplate(TEMPLATE_FIXED_HEIGHT, {SolidLook(0, TEX_YELLOW, 20),
                                                                                       SolidLook(1, TEX_YELLOW, 20)}));
        SetInterfaceTemplate(TEMPLATE_SLIDER, MakeTemplate(0, {SolidLook(0, TEX_BLUE, 8)}));
        m_pPreviousDialogs = InstallDialogToolkit();
        // A failed ASSERT in SetUp keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE(m_heroes.Load());
        // The head's scaler set: two scalers, so the first two sliders show and the others hide.
        std::filesystem::create_directories(m_dir.Path() / "data" / "Scalers");
        std::filesystem::create_directories(m_dir.Path() / "user");
        std::ofstream(m_dir.Path() / "data" / "Scalers" / "Head.txt") << "[Nose|Face]\nNose 1 1 1\n[Chin|Face]\nChin 1 1 1\n";
        std::string strData = m_dir.File("data"), strUser = m_dir.File("user");
        // The temporary folder's path may have forward slashes; Mount is given both folders with
        // backslashes.
        std::replace(strData.begin(), strData.end(), '/', '\\');
        std::replace(strUser.begin(), strUser.end(), '/', '\\');
        CFileManager::Mount(strData.c_str(), strUser.c_str(), nullptr);
        CDialogTemplateWriter writer;
        CHeroFixture::WriteTemplate(writer, "IDD_CUSTOMIZE", MAIN_MENU_CUSTOMIZE_CHARACTER, false);
        writer.Define("IDD_CONTROLLER", MAIN_MENU_SELECT_CONTROLLER);
        writer.Define("IDC_PAD", ID_CONTROLLER_PAD);
        writer.Define("IDC_MOUSE", ID_CONTROLLER_MOUSE);
        // In the 1024 by 768 layout this is centred: (1024 - 400) / 2 is 312 and (768 - 200) / 2
        // is 284. That leaves a margin for the probe outside the page.
        writer.BeginDialog("IDD_CONTROLLER", 312, 284, 400, 200, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "", "IDC_PAD", 20, 20, 160, 40, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "", "IDC_MOUSE", 220, 20, 160, 40, "WS_VISIBLE");
        writer.EndDialog();
        ASSERT_TRUE(writer.WriteFiles(m_dir.Path().string()));
        CSFile script, header;
        // Reads back the pair of files that WriteFiles has just made, so the templates pass
        // through the real script parser.
        ASSERT_TRUE(script.OpenFile(m_dir.File("Dialogs.rc").c_str(), STREAM_READ | STREAM_TEXT));
        ASSERT_TRUE(header.OpenFile(m_dir.File("DialogsResource.h").c_str(), STREAM_READ | STREAM_TEXT));
        LoadDialogTemplatesFrom(script, "Dialogs.rc", header);
    }
    void TearDown() override
    {
        // After a skip nothing above was installed, and m_pInterface may not be used.
        if (!IsSkipped()) {
            // The menu and the other dialogs go before the toolkit, the templates, the textures
            // and the font they were drawn with.
            CloseMainMenu(1);
            CloseAllDialogs(1);
            // The root may still hold a reference to the dialog last active, which would keep it
            // alive past the data it uses.
            InterfaceRoot().pActive.Release();
            SetInterfaceDialogs(m_pPreviousDialogs);
            UnloadDialogTemplates();
            FreeParameters();
            CFileManager::Unmount();
            // The textures were made by this device, so they are given back while it still exists;
            // the base TearDown comes last.
            for (c_D3DTEXTURE*& pTexture : InterfaceSet().arrTextures)
                m_pInterface->ReleaseTexture(pTexture, 0);
            // Emptied before the set is unloaded, so that the unloading meets no texture already
            // released.
            InterfaceSet().arrTextures.RemoveAll();
            UnloadInterfaceSetData();
            SetInterfaceScreenSize(0, 0, 0);
            SetInterfaceScale(1.0f, 1.0f);
            SetMainMenuHost(m_pPreviousMenuHost);
            SetInterfaceHost(nullptr);
            // The fixture made the font with new and deletes it itself, after the set that listed
            // it is unloaded. If SetUp stopped early the pointer is null, and deleting null does
            // nothing.
            delete m_pFont;
        }
        CGlInterfaceTest::TearDown();
    }
    std::vector<uint32_t> DrawScreen()
    {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return the pixels.
        EXPECT_EQ(m_pInterface->FrameUpdate(0), 1);
        m_pInterface->BeginFrame(0);
        // Pixels no dialog covers keep this black, which the probe outside the page relies on.
        m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, BLACK);
        DrawDialogs(0);
        m_pInterface->EndFrame();
        return ReadBackBuffer(*m_pInterface);
    }
    // An area given in screen pixels, sampled at its centre alone; the text names it in a failure
    // message.
    struct SProbe {
        const char* szWhat;
        SInterfaceRect rect;
        uint32_t nColour;
    };
    void ExpectColours(const std::vector<uint32_t>& arrPixels, std::initializer_list<SProbe> probes)
    {
        for (const SProbe& probe : probes) {
            // For the area from 2,380 to 6,382 the centre is 4,381.
            const int x = (probe.rect.left + probe.rect.right) / 2, y = (probe.rect.top + probe.rect.bottom) / 2;
            // Pixels lie row by row from the top: 4,381 is index 381 * 512 + 4, or 195076. Alpha
            // is forced to full, as the back buffer's own value does not matter here.
            const uint32_t nPixel = arrPixels[size_t(y) * SCREEN_WIDTH + size_t(x)] | 0xFF000000;
            // Compares blue, green and red in turn and allows a difference of 3 for rounding by
            // the driver.
            for (int nShift : {0, 8, 16})
                EXPECT_NEAR(int((nPixel >> nShift) & 255), int((probe.nColour >> nShift) & 255), 3)
                    << probe.szWhat << " at " << x << "," << y;
        }
    }

    CTempDir m_dir;
    CTestInterfaceHost m_host;
    CTestMenuHost m_menuHost;
    IMainMenuHost* m_pPreviousMenuHost = nullptr;
    CHeroFixture m_heroes;
    CInterfaceFont* m_pFont = nullptr;
    IInterfaceDialogs* m_pPreviousDialogs = nullptr;
};

TEST_F(MenuScreenshotTest, TheCustomisationShowsItsRowsAndHidesSlidersWithoutAScaler)
{
    auto* pDialog = dynamic_cast<CCustomizeCharacterDialog*>(ShowMainMenuDialog(MAIN_MENU_CUSTOMIZE_CHARACTER, 0));
    ASSERT_NE(pDialog, nullptr);
    // Keeps the dialog alive for the calls below, whatever drawing does to the stack.
    const DialogRef pHeld = HoldDialog(pDialog);
    const std::vector<uint32_t> arrPixels = DrawScreen();
    // The last two probes belong together. The first slider has a scaler and shows blue; the other
    // has none and is hidden, so its area shows the dialog's red.
    ExpectColours(arrPixels, {
                                 {"the dialog", {2, SCREEN_HEIGHT - 4, 6, SCREEN_HEIGHT - 2}, RED},
                                 {"the hair row's next button", pDialog->GetDlgItem(1208)->GetRect(), YELLOW},
                                 {"the difficulty row's previous button", pDialog->GetDlgItem(1315)->GetRect(), YELLOW},
                                 {"a slider with a scaler", pDialog->GetDlgItem(1158)->GetRect(), BLUE},
                                 {"a slider without a scaler", pDialog->GetDlgItem(1159)->GetRect(), RED},
                             });
    EXPECT_NE(pDialog->GetPreview(), nullptr);
}

TEST_F(MenuScreenshotTest, TheControllerQuestionShowsItsTwoChoices)
{
    CMainMenuDialog* pDialog = ShowMainMenuDialog(MAIN_MENU_SELECT_CONTROLLER, 0);
    // The cast confirms that the registry made the controller question and not a plain menu
    // dialog.
    ASSERT_NE(dynamic_cast<CSelectControllerDialog*>(pDialog), nullptr);
    const DialogRef pHeld = HoldDialog(pDialog);
    const std::vector<uint32_t> arrPixels = DrawScreen();
    // The page's place is read from the dialog and not from the template, so the scaling is
    // already included.
    const SInterfaceRect rect = pDialog->GetRect();
    ExpectColours(arrPixels, {
                                 {"outside the page", {2, 2, 4, 4}, BLACK},
                                 {"the page", {rect.left + 2, rect.bottom - 4, rect.left + 4, rect.bottom - 2}, RED},
                                 {"play with the pad", pDialog->GetDlgItem(ID_CONTROLLER_PAD)->GetRect(), YELLOW},
                                 {"mouse and keyboard", pDialog->GetDlgItem(ID_CONTROLLER_MOUSE)->GetRect(), YELLOW},
                             });
}

} // namespace
