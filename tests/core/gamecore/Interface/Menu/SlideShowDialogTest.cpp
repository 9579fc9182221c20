/*
 * Checks the picture show offered on leaving the game: which slide files are found, how keys,
 * commands and pad buttons step through them, when no show is offered, and where a slide and its
 * next button lie on the screen. The dialog tests write their pictures first, then mount the data
 * and ask for the show. The geometry tests need no dialog and compare rectangles, the last of them
 * against the pixels of the demo slides.
 */
#include "gamecore/Interface/Menu/SlideShowDialog.h"

#include "MenuFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "tools/lib/DemoMenuDialogs.h"

#include <gtest/gtest.h>

namespace {

class SlideShowDialogTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_SLIDES", MAIN_MENU_SLIDE_SHOW);
        writer.Define("IDC_PREVIOUS", ID_SLIDE_PREVIOUS);
        writer.BeginDialog("IDD_SLIDES", 0, 0, 1024, 768, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "translatePrevious", "IDC_PREVIOUS", 10, 10, 80, 20, "WS_VISIBLE");
        writer.EndDialog();
        LoadTemplates(writer);
    }
    void WriteSlide(const char* szName) { WritePicture(std::string("Interface/Bkg/") + szName, 8, 6); }
    CSlideShowDialog* Offer()
    {
        MountData();
        // The cast gives null both for no dialog and for a dialog of another type, so tests of a
        // running show assert the pointer first.
        return dynamic_cast<CSlideShowDialog*>(OfferExitSlideShow());
    }
    static std::string Shown(CSlideShowDialog* pShow) { return pShow->GetSlides()[pShow->GetCurrentSlide()].GetText(); }
};

TEST_F(SlideShowDialogTest, SlidesAreFoundByNumberWithTheFirstExtensionThatExists)
{
    WriteSlide("BkgSlideShow5.tga");
    WriteSlide("BkgSlideShow1.dds");
    WriteSlide("BkgSlideShow1.bmp");
    WriteSlide("BkgSlideShow0.jpg");
    WriteSlide("BkgSlideShow50.bmp");
    MountData();
    CSArray<CSStringA> arrSlides;
    // Slides come back by number, not in the order written: 0, 1, 5. Slide 1 exists as .dds and
    // .bmp and is listed once, as the .bmp; number 50 is left out.
    BuildSlideList(arrSlides);
    ASSERT_EQ(arrSlides.GetSize(), 3);
    EXPECT_STREQ(arrSlides[0].GetText(), "Interface\\Bkg\\BkgSlideShow0.jpg");
    EXPECT_STREQ(arrSlides[1].GetText(), "Interface\\Bkg\\BkgSlideShow1.bmp");
    EXPECT_STREQ(arrSlides[2].GetText(), "Interface\\Bkg\\BkgSlideShow5.tga");
}

TEST_F(SlideShowDialogTest, EveryStepMovesOnAndClosingAfterTheLastEndsTheProgram)
{
    for (const char* szName : {"BkgSlideShow0.bmp", "BkgSlideShow1.bmp", "BkgSlideShow2.bmp"})
        WriteSlide(szName);
    CSlideShowDialog* pShow = Offer();
    ASSERT_NE(pShow, nullptr);
    // The show closes itself after the last slide and is still asked IsCreated then, so this
    // reference has to keep the object alive.
    const DialogRef pHeld = HoldDialog(pShow);
    uint32_t nShow = 0;
    EXPECT_TRUE(OpenSettingsKey("Interface").User().ReadDword("ShowSlideShow", nShow));
    EXPECT_EQ(nShow, 1u);
    EXPECT_EQ(pShow->GetDlgItem(ID_SLIDE_PREVIOUS), nullptr) << "the template's buttons go";
    EXPECT_NE(dynamic_cast<CSButton*>(pShow->GetDlgItem(ID_SLIDE_NEXT)), nullptr);
    EXPECT_NE(pShow->GetDlgItem(ID_DIALOG_BACKGROUND), nullptr);
    EXPECT_EQ(Shown(pShow), "Interface\\Bkg\\BkgSlideShow0.bmp");

    pShow->WindowProc(0x101, 0, 27);  // Escape advances, it does not skip the rest
    EXPECT_EQ(pShow->GetCurrentSlide(), 1);
    // From slide 1 the first step back gives 0 and the second wraps round to 2.
    pShow->WindowProc(DMSG_COMMAND, ID_SLIDE_PREVIOUS, 0);
    pShow->WindowProc(DMSG_COMMAND, ID_SLIDE_PREVIOUS, 0);
    EXPECT_EQ(pShow->GetCurrentSlide(), 2) << "before the first comes the last";
    EXPECT_EQ(m_menuHost.m_nQuitCode, 0);
    pShow->OnXPadButtonDown(10);
    EXPECT_FALSE(pShow->IsCreated());
    EXPECT_EQ(m_menuHost.m_nQuitCode, QUIT_CODE);
}

TEST_F(SlideShowDialogTest, NoSlidesOrTheSettingOffMeanNoShow)
{
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_FALSE(OpenSettingsKey("Interface").ValueExists("ShowSlideShow")) << "not read without slides";
    // Offer mounts the data again, so the first mount is undone before the new slide is written.
    CFileManager::Unmount();

    WriteSlide("BkgSlideShow0.bmp");
    OpenSettingsKey("Interface").WriteDword("ShowSlideShow", 0);
    EXPECT_EQ(Offer(), nullptr);
}

TEST(SlideShowGeometry, SlidesKeepTheirShapeAndTheNextButtonSitsOnThePicture)
{
    struct Case {
        int nWidth, nHeight;
        SInterfaceRect slide, button;
    } const arrCases[] = {
        {1024, 768, {0, 0, 1024, 768}, {607, 667, 671, 731}},
        {800, 600, {0, 0, 800, 600}, {474, 521, 524, 571}},
        {1280, 1024, {-42, 0, 1323, 1024}, {767, 889, 852, 974}},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight));
        // The slide keeps 4:3 at full height and is centred. At 1280x1024 it is 1365 wide, so it
        // starts at -42 and both sides are cut off. The button scales with the height: 64 pixels
        // at 768 become 85 at 1024, and its left edge is 607 * 1024 / 768 - 42 = 767.
        const SInterfaceRect slide = GetSlideRect(c.nWidth, c.nHeight, 1.0f);
        EXPECT_EQ(slide, c.slide);
        EXPECT_EQ(GetSlideNextButtonRect(slide, c.nHeight), c.button);
    }
}

// The show's next button draws nothing: a player who clicks finds it only by what the slide shows there.
TEST(SlideShowGeometry, EveryDemoSlideShowsTheNextButtonWhereTheShowPutsIt)
{
    const SInterfaceRect button =
        GetSlideNextButtonRect(GetSlideRect(DEMO_SLIDE_WIDTH, DEMO_SLIDE_HEIGHT, 1.0f), DEMO_SLIDE_HEIGHT);
    // Pixels are compared along the button's middle row. For a button 64 wide the quarter is 16,
    // so the arrow test compares columns 18 and 12 from the left edge.
    const int nMiddle = (button.top + button.bottom) / 2, nQuarter = (button.right - button.left) / 4;
    for (int nSlide = 0; nSlide < DEMO_SLIDE_COUNT; ++nSlide) {
        SCOPED_TRACE(nSlide);
        const uint32_t nBeside = DemoSlideTexel(nSlide, button.left - 1, nMiddle);
        EXPECT_NE(DemoSlideTexel(nSlide, button.left, nMiddle), nBeside) << "the frame on the button's edge";
        EXPECT_EQ(DemoSlideTexel(nSlide, button.right, nMiddle), DemoSlideTexel(nSlide, button.right + 1, nMiddle))
            << "the picture goes on beyond it";
        EXPECT_NE(DemoSlideTexel(nSlide, button.left + nQuarter + 2, nMiddle),
                  DemoSlideTexel(nSlide, button.left + nQuarter - 4, nMiddle))
            << "an arrow on its ground";
    }
}

} // namespace
