// A long text seen through a window: as high as its laid-out text, cut again as it moves, hidden outside
// the window, and telling whether more of it lies below. (The fake font has no glyphs, so the lines'
// cutting itself is the text layout's, tested there.)
#include "gamecore/Interface/Widgets/ClipTextStatic.h"

#include "WidgetsFixture.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/InterfaceText.h"
#include "gamecore/Interface/Items/InterfaceTextEngine.h"
#include "gamecore/Interface/Items/PanelQuad.h"

#include <gtest/gtest.h>

namespace {

class ClipTextStaticTest : public CWidgetsTest {};

TEST_F(ClipTextStaticTest, ATextMovedThroughItsWindowShowsOnlyTheLinesInside)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    const SInterfaceRect window = {0, 100, 400, 145};
    auto* pText = new CClipTextStatic;
    ASSERT_EQ(pText->Create(window, CSStringW(u"one<br>two<br>three<br>four<br>five<br>six"), {0, 100, 400, 145},
                            pDialog.Get(), 7, nullptr),
              1);
    const int nHeight = pText->GetRect().Height();
    EXPECT_EQ(nHeight, pText->GetTextHeight()) << "as high as its text, not as its rectangle";
    ASSERT_GT(nHeight, window.Height());
    EXPECT_EQ(pText->ContinuesBelow(), 1);
    EXPECT_EQ(pText->GetClippedRect(), window);

    EXPECT_EQ(pText->IsTextClipped(), 1) << "its lines keep their glyphs for the window to cut";

    // A move asks for the lines to be cut again; staying put does not, unless forced.
    pText->m_bClipOutOfDate = 0;
    pText->SetTop(70, 0);
    EXPECT_EQ(pText->m_bClipOutOfDate, 1);
    pText->m_bClipOutOfDate = 0;
    pText->SetTop(70, 0);
    EXPECT_EQ(pText->m_bClipOutOfDate, 0);
    pText->SetTop(70, 1);
    EXPECT_EQ(pText->m_bClipOutOfDate, 1);
    EXPECT_EQ(pText->GetClippedRect(), window);

    // Above the window it hides; its end at the window's bottom: nothing more below.
    pText->SetTop(100 - nHeight - 1, 0);
    EXPECT_FALSE(pText->IsVisible());
    pText->SetTop(145 - nHeight, 0);
    EXPECT_TRUE(pText->IsVisible());
    EXPECT_EQ(pText->ContinuesBelow(), 0);
}

// With the real text engine the text's glyphs are quads.
class ClipTextGlyphsTest : public CWidgetsTest {
protected:
    void SetUp() override
    {
        CWidgetsTest::SetUp();
        m_pPreviousEngine = InstallInterfaceText();
    }
    void TearDown() override
    {
        CWidgetsTest::TearDown();
        SetInterfaceTextEngine(m_pPreviousEngine);
    }
    IInterfaceTextEngine* m_pPreviousEngine = nullptr;
};

TEST_F(ClipTextGlyphsTest, NoGlyphRightOfTheWindowShowsEvenAfterScrolling)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    const SInterfaceRect window = {0, 100, 120, 140};
    auto* pText = new CClipTextStatic;
    // Letters are 10 pixels: "abcdefghijklmno" runs past the window's right edge at 120.
    ASSERT_EQ(pText->Create(window, u"abc\ndef\nabcdefghijklmno\nghi\njkl", {0, 100, 400, 0}, pDialog.Get(), 7,
                            GetInterfaceTemplate(TEMPLATE_STATIC_INDEX)),
              1);
    ASSERT_GT(pText->GetTextHeight(), 40);
    EXPECT_EQ(pText->GetRect().Height(), pText->GetTextHeight()) << "as tall as its text";
    EXPECT_EQ(pText->ContinuesBelow(), 1);
    const CInterfaceState* pLook = pText->GetCurrentLook();
    ASSERT_NE(pLook, nullptr);
    int nHidden = 0;
    for (CPanelQuad* pGlyph : pLook->m_arrTextQuads) {
        if (pGlyph && pGlyph->m_rect.right > window.right) {
            EXPECT_FALSE(pGlyph->IsShownAt(0));
            EXPECT_FALSE(pGlyph->IsShownAt(17));
            ++nHidden;
        }
    }
    EXPECT_GT(nHidden, 0);

    pText->SetTop(60, 0);
    for (CPanelQuad* pGlyph : pLook->m_arrTextQuads) {
        if (pGlyph && pGlyph->m_rect.right > window.right) {
            EXPECT_FALSE(pGlyph->IsShownAt(0)) << "still hidden after scrolling";
        }
    }
    pText->SetTop(200, 0);
    EXPECT_FALSE(pText->IsVisible());
}

} // namespace
