// One dialog with a control of every kind, built on the demo interface set (its fonts and panel texture,
// made by the demo-data tools), drawn on OpenGL (llvmpipe when headless) after window-system events
// typed into its edit and clicked its check box, and compared with a stored picture.
#include "DemoInterfaceGlFixture.h"
#include "common/StoredPicture.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "platform/window/InputDevices.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace {

constexpr int CHANNEL_TOLERANCE = 24;
// Glyph edges may rasterise a little differently between drivers.
constexpr size_t OUTLIERS_ALLOWED = 40;
constexpr int IDC_CHECK = 3;

class DialogScreenshotTest : public CDemoInterfaceGlTest {
protected:
    DialogScreenshotTest()
    {
        m_nWidth = 320;
        m_nHeight = 240;
    }
    void TearDown() override
    {
        if (!IsSkipped())
            m_pDialog.Release();
        CDemoInterfaceGlTest::TearDown();
    }
    void BuildDialog()
    {
        m_pDialog.Attach(new CRecordingDialog);
        // The dialog takes every character and key.
        m_pDialog->m_nAnswer = 1;
        ASSERT_TRUE(m_pDialog->Create({8, 8, 312, 232}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        ASSERT_TRUE(m_pDialog->OpenDialog(nullptr, 1, 0, 0));
        CSDialog* pParent = m_pDialog.Get();
        constexpr uint32_t SHOWN = WS_VISIBLE | WS_POPUP;
        // A bordered static interprets markup.
        (new CSStatic)->Create(SHOWN | WS_BORDER, CSStringW(u"Quellmoor <0xFFFFE080>options"), {24, 16, 300, 36}, pParent, 1, nullptr);
        (new CSButton)->Create(CSStringW(u"OK"), SHOWN, 0, {24, 44, 110, 72}, pParent, 2, nullptr);
        (new CSButton)->Create(CSStringW(u"Sound"), SHOWN | BS_AUTOCHECKBOX, 0, {130, 48, 230, 68}, pParent, IDC_CHECK, nullptr);
        m_pEdit = new CSEdit;
        m_pEdit->Create(nullptr, pParent, SHOWN, {24, 84, 200, 108}, 4);
        auto* pList = new CSListBox;
        pList->Create(SHOWN, {24, 120, 150, 216}, pParent, 5, nullptr);
        int nLine = 0;
        for (const char16_t* szLine : {u"Hero", u"Mage", u"Ranger"})
            pList->InsertLine(nLine++, CSStringW(szLine));
        auto* pScroll = new CSScrollBar;
        pScroll->Create(nullptr, SHOWN, {170, 124, 300, 140}, pParent, 6);
        pScroll->SetValue(30, 1);
        auto* pSlider = new CSSliderCtrl;
        pSlider->Create(nullptr, SHOWN, {170, 152, 300, 168}, pParent, 7);
        pSlider->SetSliderValue(70);
        auto* pProgress = new CSProgressCtrl;
        pProgress->Create(nullptr, SHOWN, {170, 184, 300, 200}, pParent, 8);
        pProgress->SetPos(60);
        m_pEdit->TakeFocus(0);
    }
    // Window-system events: text for the focused edit, then a click at a point.
    void TypeAndClick(const char* szText, int x, int y)
    {
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        std::strncpy(text.text.text, szText, sizeof(text.text.text) - 1);
        GetInputDevices().OnSdlEvent(text);
        ASSERT_EQ(CMouseKbd::ReadInput(0), 0);
        CMouseKbd::s_nCursorX = x * 8;
        CMouseKbd::s_nCursorY = y * 8;
        for (const Uint32 nType : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event button{};
            button.type = nType;
            button.button.button = SDL_BUTTON_LEFT;
            GetInputDevices().OnSdlEvent(button);
            ASSERT_EQ(CMouseKbd::ReadInput(0), 0);
        }
    }
    CRef<CRecordingDialog> m_pDialog;
    CSEdit* m_pEdit = nullptr;
};

TEST_F(DialogScreenshotTest, ADialogOfEveryControlKindMatchesTheStoredPicture)
{
    BuildDialog();
    TypeAndClick("Hi!", 140, 58);
    EXPECT_EQ(std::u16string(m_pEdit->GetControlText().GetText()), u"Hi!");
    auto* pCheck = static_cast<CSButton*>(m_pDialog->GetDlgItem(IDC_CHECK));
    ASSERT_NE(pCheck, nullptr);
    EXPECT_TRUE(pCheck->GetStateWord() & CTRL_CHECKED);

    const std::vector<uint32_t> arrPixels = DrawFrame();
    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports().front();
    const std::string strReference = std::string(QM_TEST_SOURCE_DIR) + "/core/gamecore/Interface/Controls/DialogScreenshot.ppm";
    int nWidth = 0, nHeight = 0;
    const std::vector<uint32_t> arrExpected = StoredPictureOf(strReference, arrPixels, m_nWidth, m_nHeight, nWidth, nHeight);
    ASSERT_EQ(nWidth, m_nWidth);
    ASSERT_EQ(arrExpected.size(), arrPixels.size());
    EXPECT_LE(CountPictureOutliers(arrPixels, arrExpected, CHANNEL_TOLERANCE), OUTLIERS_ALLOWED);
}

} // namespace
