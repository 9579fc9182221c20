// The options dialog opened from the front end, drawn on the OpenGL device (the offscreen driver without a
// display) and read back from the screen: its frame, one header per page, the current page and its
// controls.
#include "../../../3dengineex/D3DInterface/GlInterfaceFixture.h"
#include "../Controls/ControlsFixture.h"
#include "OptionsFixture.h"
#include "common/TempDir.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/File.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/DialogToolkit.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, YELLOW = 0xFFFFFF00, GREY = 0xFF808080;
enum { TEX_RED, TEX_GREEN, TEX_BLUE, TEX_YELLOW, TEX_GREY };

// Short tab titles, so that every header fits the screen; other keys stay as they are.
int TranslateShortTitles(CSStringW& strText, const char* szKey)
{
    if (std::string_view(szKey).rfind("translateOptionsTab", 0) == 0) {
        strText = u"Tab";
        return 1;
    }
    return TranslateKeyUnchanged(strText, szKey);
}

STestLook SolidLook(int16_t nId, int16_t nTexture, int16_t h, std::vector<int32_t> arrKeyed = {})
{
    STestLook look;
    look.nId = nId;
    if (nTexture >= 0)
        look.Piece(PIECE_CENTRE, nTexture, 0, 0, 8, h);
    look.arrValues = {0, -1};
    for (size_t i = 0; i + 1 < arrKeyed.size();) {
        const int32_t nKey = arrKeyed[i], nCount = arrKeyed[i + 1];
        look.arrValues.push_back((nKey << 16) | nCount);
        for (int32_t n = 0; n < nCount; ++n)
            look.arrValues.push_back(arrKeyed[i + 2 + size_t(n)]);
        i += 2 + size_t(nCount);
    }
    return look;
}

class OptionsDialogScreenshotTest : public CGlInterfaceTest {
protected:
    OptionsDialogScreenshotTest()
    {
        m_nWidth = SCREEN_WIDTH;
        m_nHeight = SCREEN_HEIGHT;
    }
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        if (IsSkipped())
            return;
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_dir.Path().string());
        SetInterfaceScale(1.0f, 1.0f);
        SetInterfaceScreenSize(SCREEN_WIDTH, SCREEN_HEIGHT, 0);
        std::vector<uint8_t> arrWidths(FONT_CHARS, 10);
        m_pFont = new CInterfaceFont;
        m_pFont->CreateMetricsOnly(10, 4, arrWidths.data());
        InterfaceSet().arrFonts.Add(m_pFont);
        for (uint32_t nColour : {RED, GREEN, BLUE, YELLOW, GREY}) {
            c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(8, 32, GFXFMT_A8R8G8B8, 0, 1);
            const std::vector<uint32_t> arrTexels(8 * 32, nColour);
            pTexture->CopyPixels(arrTexels.data(), nullptr);
            InterfaceSet().arrTextures.Add(pTexture);
        }
        SetInterfaceTemplate(0, MakeTemplate(0, {SolidLook(0, TEX_RED, 8)}));
        SetInterfaceTemplate(TEMPLATE_CHECK_BOX, MakeTemplate(0, {SolidLook(0, TEX_YELLOW, 8), SolidLook(8, TEX_YELLOW, 8)}));
        SetInterfaceTemplate(TEMPLATE_TAB_CTRL, MakeTemplate(0, {SolidLook(0, -1, 8, {2, 1, 20})}));
        SetInterfaceTemplate(20, MakeTemplate(TEMPLATE_FIXED_HEIGHT, {SolidLook(0, TEX_GREY, 20), SolidLook(1, TEX_GREY, 20)}));
        SetInterfaceTemplate(TEMPLATE_TAB_PAGE, MakeTemplate(0, {SolidLook(0, TEX_GREEN, 8)}));
        SetInterfaceTemplate(TEMPLATE_COMBO_BOX, MakeTemplate(0, {SolidLook(0, TEX_BLUE, 8)}));
        m_pPreviousDialogs = InstallDialogToolkit();
        m_pPreviousOptions = SetOptionsHost(&m_host);
        m_pPreviousTranslate = TranslateHook;
        TranslateHook = TranslateShortTitles;

        CDialogTemplateWriter writer;
        WriteOptionsTemplates(writer);
        ASSERT_TRUE(writer.WriteFiles(m_dir.Path().string()));
        CSFile script, header;
        ASSERT_TRUE(script.OpenFile(m_dir.File("Dialogs.rc").c_str(), STREAM_READ | STREAM_TEXT));
        ASSERT_TRUE(header.OpenFile(m_dir.File("DialogsResource.h").c_str(), STREAM_READ | STREAM_TEXT));
        LoadDialogTemplatesFrom(script, "Dialogs.rc", header);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CloseMainMenu(1);
            CloseAllDialogs(1);
            InterfaceRoot().pActive.Release();
            SetOptionsHost(m_pPreviousOptions);
            TranslateHook = m_pPreviousTranslate;
            SetInterfaceDialogs(m_pPreviousDialogs);
            UnloadDialogTemplates();
            for (c_D3DTEXTURE*& pTexture : InterfaceSet().arrTextures)
                m_pInterface->ReleaseTexture(pTexture, 0);
            InterfaceSet().arrTextures.RemoveAll();
            UnloadInterfaceSetData();
            SetInterfaceScreenSize(0, 0, 0);
            delete m_pFont;
            GetRegistryStore().Close();
        }
        CGlInterfaceTest::TearDown();
    }
    static uint32_t Pixel(const std::vector<uint32_t>& arrPixels, int x, int y)
    {
        return arrPixels[size_t(y) * SCREEN_WIDTH + size_t(x)] | 0xFF000000;
    }
    static SInterfaceRect RectOf(COptionsDialog* pDialog, int nPage, int nId)
    {
        return pDialog->GetPage(nPage)->GetDlgItem(nId)->GetRect();
    }

    CTempDir m_dir;
    CTestOptionsHost m_host;
    CScopedOptionsDisplayModes m_modes;
    CInterfaceFont* m_pFont = nullptr;
    IInterfaceDialogs* m_pPreviousDialogs = nullptr;
    IOptionsHost* m_pPreviousOptions = nullptr;
    TranslateFn m_pPreviousTranslate = nullptr;
};

TEST_F(OptionsDialogScreenshotTest, TheOptionsShowTheirFrameTabsAndTheGraphicsPage)
{
    m_host.m_device.bFullScreen = 0;
    auto* pDialog = dynamic_cast<COptionsDialog*>(ShowMainMenuDialog(MAIN_MENU_OPTIONS_DIALOG, 0));
    ASSERT_NE(pDialog, nullptr);
    CSTabCtrl* pTabs = pDialog->GetTabs();
    ASSERT_NE(pTabs, nullptr);
    // Five pages: the credits need a credits text.
    ASSERT_EQ(pTabs->GetTabCount(), 5);

    ASSERT_EQ(m_pInterface->FrameUpdate(0), 1);
    m_pInterface->BeginFrame(0);
    m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000);
    DrawDialogs(0);
    m_pInterface->EndFrame();
    const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);

    const SInterfaceRect frame = pDialog->GetRect();
    const SInterfaceRect page = pTabs->GetCurPage()->GetRect();
    const SInterfaceRect windowed = RectOf(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_WINDOWED);
    const SInterfaceRect shadows = RectOf(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_SHADOWS);
    struct SProbe {
        std::string strWhat;
        int x, y;
        uint32_t nColour;
    };
    std::vector<SProbe> arrProbes = {
        {"outside the dialog", frame.right + 5, frame.bottom + 5, 0xFF000000},
        {"the frame", frame.left + 3, frame.bottom - 3, RED},
        {"the graphics page", page.right - 3, page.bottom - 3, GREEN},
        {"the windowed checkbox, checked", windowed.left + 2, (windowed.top + windowed.bottom) / 2, YELLOW},
        {"the shadows checkbox", shadows.left + 2, (shadows.top + shadows.bottom) / 2, YELLOW},
    };
    for (int i = 0; i < pTabs->GetTabCount(); ++i) {
        const SInterfaceRect header = pTabs->GetHeader(i)->GetRect();
        arrProbes.push_back({"header " + std::to_string(i), (header.left + header.right) / 2, (header.top + header.bottom) / 2, GREY});
    }
    for (const SProbe& probe : arrProbes) {
        ASSERT_TRUE(probe.x >= 0 && probe.x < SCREEN_WIDTH && probe.y >= 0 && probe.y < SCREEN_HEIGHT) << probe.strWhat;
        const uint32_t nPixel = Pixel(arrPixels, probe.x, probe.y);
        for (int nShift : {0, 8, 16})
            EXPECT_NEAR(int((nPixel >> nShift) & 255), int((probe.nColour >> nShift) & 255), 3)
                << probe.strWhat << " at " << probe.x << "," << probe.y;
    }
}

} // namespace
