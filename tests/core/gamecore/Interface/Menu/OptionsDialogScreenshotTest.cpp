// The options dialog opened from the front end, drawn on the OpenGL device (the offscreen driver without a
// display) and read back from the screen: its frame, one header per page, the current page and its
// controls.
#include "../Controls/GlToolkitFixture.h"
#include "OptionsFixture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/Button.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Short tab titles, so that every header fits the screen; other keys stay as they are.
int TranslateShortTitles(CSStringW& strText, const char* szKey)
{
    // A prefix test: rfind with position 0 looks at the start alone. Keys that begin this way
    // become Tab, and 1 is returned as for a text that was found.
    if (std::string_view(szKey).rfind("translateOptionsTab", 0) == 0) {
        strText = u"Tab";
        return 1;
    }
    return TranslateKeyUnchanged(strText, szKey);
}

class OptionsDialogScreenshotTest : public CGlToolkitTest {
protected:
    // The size goes to the base constructor, as the device is created in the base SetUp.
    OptionsDialogScreenshotTest() : CGlToolkitTest(1024, 768) {}
    void SetUp() override
    {
        CGlToolkitTest::SetUp();
        // Without a device the base has marked the test as skipped, and nothing below may be
        // installed; TearDown makes the same check.
        if (IsSkipped())
            return;
        // The network page reads its values from the settings store.
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_dir.Path().string());
        // Red for the dialog frame, yellow for check boxes, grey for the headers and green for the
        // pages: the parts have different colours, so a probe tells which one was drawn on top.
        SetInterfaceTemplate(0, MakeTemplate(0, {SolidLook(0, TEX_RED, 8)}));
        SetInterfaceTemplate(TEMPLATE_CHECK_BOX, MakeTemplate(0, {SolidLook(0, TEX_YELLOW, 8), SolidLook(8, TEX_YELLOW, 8)}));
        // The tab control has no texture of its own, so it adds no colour that could be mistaken
        // for a header or a page.
        SetInterfaceTemplate(TEMPLATE_TAB_CTRL, MakeTemplate(0, {SolidLook(0, -1, 8, {2, 1, 20})}));
        SetInterfaceTemplate(20, MakeTemplate(TEMPLATE_FIXED_HEIGHT, {SolidLook(0, TEX_GREY, 20), SolidLook(1, TEX_GREY, 20)}));
        SetInterfaceTemplate(TEMPLATE_TAB_PAGE, MakeTemplate(0, {SolidLook(0, TEX_GREEN, 8)}));
        m_pPreviousOptions = SetOptionsHost(&m_host);
        m_pPreviousTranslate = TranslateHook;
        // Set before the templates load and the dialog opens, so the titles are already short when
        // the headers are laid out.
        TranslateHook = TranslateShortTitles;
        CDialogTemplateWriter writer;
        AddOptionsScreenTemplates(writer);
        LoadTemplates(writer);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // The dialog closes while the options host, the hook and the store are still there for
            // its pages to use.
            CloseMainMenu(1);
            TranslateHook = m_pPreviousTranslate;
            SetOptionsHost(m_pPreviousOptions);
            GetRegistryStore().Close();
        }
        CGlToolkitTest::TearDown();
    }
    // Neither the page nor the control is checked for null, so both must exist in the templates
    // the fixture adds.
    static SInterfaceRect RectOf(COptionsDialog* pDialog, int nPage, int nId)
    {
        return pDialog->GetPage(nPage)->GetDlgItem(nId)->GetRect();
    }

    CTestOptionsHost m_host;
    CScopedOptionsDisplayModes m_modes;
    IOptionsHost* m_pPreviousOptions = nullptr;
    TranslateFn m_pPreviousTranslate = nullptr;
};

TEST_F(OptionsDialogScreenshotTest, TheOptionsShowTheirFrameTabsAndTheGraphicsPage)
{
    // Set before the dialog opens, since the page takes its state from the host; not full screen
    // means that the windowed box starts checked.
    m_host.m_device.bFullScreen = 0;
    auto* pDialog = dynamic_cast<COptionsDialog*>(ShowMainMenuDialog(MAIN_MENU_OPTIONS_DIALOG, 0));
    ASSERT_NE(pDialog, nullptr);
    CSTabCtrl* pTabs = pDialog->GetTabs();
    ASSERT_NE(pTabs, nullptr);
    // Five pages: the credits need a credits text.
    ASSERT_EQ(pTabs->GetTabCount(), 5);

    const std::vector<uint32_t> arrPixels = DrawDialogsAndReadBack();

    // The places are taken from the live controls, so the probes follow the layout instead of
    // repeating its numbers.
    const SInterfaceRect frame = pDialog->GetRect();
    const SInterfaceRect page = pTabs->GetCurPage()->GetRect();
    const SInterfaceRect windowed = RectOf(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_WINDOWED);
    const SInterfaceRect shadows = RectOf(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_SHADOWS);
    // The frame and the page are probed 3 pixels inside a lower corner, away from the controls. A
    // check box is probed 2 pixels from its left edge, where the box is drawn and not its text.
    std::vector<SProbe> arrProbes = {
        {"outside the dialog", frame.left - 5, frame.top - 5, BLACK},
        {"the frame", frame.left + 3, frame.bottom - 3, RED},
        {"the graphics page", page.right - 3, page.bottom - 3, GREEN},
        {"the windowed checkbox, checked", windowed.left + 2, (windowed.top + windowed.bottom) / 2, YELLOW},
        {"the shadows checkbox", shadows.left + 2, (shadows.top + shadows.bottom) / 2, YELLOW},
    };
    // Adds one probe per page at the middle of its header, so five headers bring the list from 5
    // probes to 10. A header missing from the screen would show another colour there.
    for (int i = 0; i < pTabs->GetTabCount(); ++i) {
        const SInterfaceRect header = pTabs->GetHeader(i)->GetRect();
        arrProbes.push_back({"header " + std::to_string(i), (header.left + header.right) / 2, (header.top + header.bottom) / 2, GREY});
    }
    ExpectProbes(arrPixels, arrProbes);
}

} // namespace
