// A message box over a tabbed dialog whose combo box is open, drawn on the OpenGL device (the offscreen
// driver without a display) and read back from the screen.
#include "../../../3dengineex/D3DInterface/GlInterfaceFixture.h"
#include "ControlsFixture.h"
#include "enginecore/StdLib/File.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/DialogToolkit.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Controls/TabCtrl.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "tools/lib/DialogTemplateWriter.h"

#include <gtest/gtest.h>

namespace {

constexpr int SCREEN_WIDTH = 400;
constexpr int SCREEN_HEIGHT = 300;
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, YELLOW = 0xFFFFFF00, GREY = 0xFF808080;
enum { TEX_RED, TEX_GREEN, TEX_BLUE, TEX_YELLOW, TEX_GREY };
constexpr int ID_PAGE = 700;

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

class ToolkitScreenshotTest : public CGlInterfaceTest {
protected:
    ToolkitScreenshotTest()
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
        SetInterfaceTemplate(2, MakeTemplate(0, {SolidLook(0, -1, 8)}));
        SetInterfaceTemplate(3, MakeTemplate(TEMPLATE_FIXED_HEIGHT, {SolidLook(0, TEX_YELLOW, 20), SolidLook(4, TEX_YELLOW, 20)}));
        SetInterfaceTemplate(6, MakeTemplate(0, {SolidLook(0, TEX_BLUE, 8)}));
        SetInterfaceTemplate(TEMPLATE_TAB_CTRL, MakeTemplate(0, {SolidLook(0, -1, 8, {2, 1, 20})}));
        SetInterfaceTemplate(20, MakeTemplate(TEMPLATE_FIXED_HEIGHT, {SolidLook(0, TEX_GREY, 20), SolidLook(1, TEX_GREY, 20)}));
        SetInterfaceTemplate(TEMPLATE_TAB_PAGE, MakeTemplate(0, {SolidLook(0, TEX_GREEN, 8)}));
        SetInterfaceTemplate(TEMPLATE_COMBO_BOX, MakeTemplate(0, {SolidLook(0, TEX_BLUE, 8, {2, 6, 0, 0, 0, 0, 6, 3})}));
        m_pPreviousDialogs = InstallDialogToolkit();

        CDialogTemplateWriter writer;
        writer.Define("IDD_PAGE", ID_PAGE);
        writer.BeginDialog("IDD_PAGE", 0, 0, 300, 200);
        writer.EndDialog();
        ASSERT_TRUE(writer.WriteFiles(m_dir.Path().string()));
        CSFile script, header;
        ASSERT_TRUE(script.OpenFile(m_dir.File("Dialogs.rc").c_str(), STREAM_READ | STREAM_TEXT));
        ASSERT_TRUE(header.OpenFile(m_dir.File("DialogsResource.h").c_str(), STREAM_READ | STREAM_TEXT));
        LoadDialogTemplatesFrom(script, "Dialogs.rc", header);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CloseAllDialogs(1);
            InterfaceRoot().pActive.Release();
            SetInterfaceDialogs(m_pPreviousDialogs);
            UnloadDialogTemplates();
            for (c_D3DTEXTURE*& pTexture : InterfaceSet().arrTextures)
                m_pInterface->ReleaseTexture(pTexture, 0);
            InterfaceSet().arrTextures.RemoveAll();
            UnloadInterfaceSetData();
            SetInterfaceScreenSize(0, 0, 0);
            delete m_pFont;
        }
        CGlInterfaceTest::TearDown();
    }
    uint32_t Pixel(const std::vector<uint32_t>& arrPixels, int x, int y)
    {
        return arrPixels[size_t(y) * SCREEN_WIDTH + size_t(x)] | 0xFF000000;
    }

    CTestInterfaceHost m_host;
    CInterfaceFont* m_pFont = nullptr;
    IInterfaceDialogs* m_pPreviousDialogs = nullptr;
};

TEST_F(ToolkitScreenshotTest, AMessageBoxOverATabbedDialogWithAnOpenComboBox)
{
    CRef<CRecordingDialog> pHolder(new CRecordingDialog);
    ASSERT_TRUE(pHolder->Create({10, 10, 390, 290}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    auto* pTabs = new CSTabCtrl;
    ASSERT_TRUE(pTabs->Create({20, 20, 380, 280}, nullptr, WS_POPUP | WS_VISIBLE, pHolder.Get(), 60));
    ASSERT_EQ(pTabs->InsertItem(0, new CSTabDialog(ID_PAGE), u"One"), 1);
    ASSERT_EQ(pTabs->InsertItem(1, new CSTabDialog(ID_PAGE), u"Two"), 1);
    ASSERT_TRUE(pHolder->OpenDialog(nullptr, 1, 0, 0));
    auto* pCombo = new CSComboBox;
    ASSERT_TRUE(pCombo->Create(CBS_DROPDOWNLIST | WS_POPUP | WS_VISIBLE, {30, 60, 200, 270}, pTabs->GetCurPage(), 70,
                               nullptr));
    for (int i = 0; i < 3; ++i)
        pCombo->GetListPart()->InsertLine(i, CSStringW(u"Line"));
    pCombo->GetButtonPart()->Notify(DMSG_COMMAND, 0);
    ASSERT_TRUE(pCombo->IsDropListShown());
    CMessageBoxDialog* pBox = ShowMessageBox(u"Leave the options?", MB_SET_YES_NO | MB_NOT_FULL_SCREEN, nullptr, 0);
    ASSERT_NE(pBox, nullptr);

    ASSERT_EQ(m_pInterface->FrameUpdate(0), 1);
    m_pInterface->BeginFrame(0);
    m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000);
    DrawDialogs(0);
    m_pInterface->EndFrame();
    const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);

    const SInterfaceRect list = pCombo->GetListPart()->GetRect();
    const SInterfaceRect box = pBox->GetRect();
    const SInterfaceRect yes = pBox->GetDlgItem(IDYES)->GetRect();
    const SInterfaceRect header = pTabs->GetHeader(1)->GetRect();
    const SInterfaceRect page = pTabs->GetCurPage()->GetRect();
    const struct {
        const char* szWhat;
        int x, y;
        uint32_t nColour;
    } probes[] = {
        {"outside every dialog", 3, 3, 0xFF000000},
        {"the holding dialog", 15, 285, RED},
        {"a tab header", (header.left + header.right) / 2, (header.top + header.bottom) / 2, GREY},
        {"the current page", page.right - 3, page.top + 3, GREEN},
        {"the open list", list.left + 3, list.bottom - 3, BLUE},
        {"the box", box.left + 2, box.top + 2, RED},
        {"the box's Yes button", (yes.left + yes.right) / 2, (yes.top + yes.bottom) / 2, YELLOW},
    };
    for (const auto& probe : probes) {
        const uint32_t nPixel = Pixel(arrPixels, probe.x, probe.y);
        for (int nShift : {0, 8, 16})
            EXPECT_NEAR(int((nPixel >> nShift) & 255), int((probe.nColour >> nShift) & 255), 3)
                << probe.szWhat << " at " << probe.x << "," << probe.y;
    }
    pBox->DestroyWindow();
    pHolder->DestroyWindow();
}

} // namespace
