#include "WidgetsFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"
#include "gamecore/Session/InterfaceSwitches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

TEST(GameToolTipText, TextsGetTheirParagraphWidthAndTags)
{
    const struct {
        std::u16string strIn, strOut;
    } cases[] = {
        {u"Sword\nSharp", u"<d=300><pa,f=0,r=0,i=0>Sword<br>Sharp<p/>"},
        {u"<pa>One<p/>two", u"<d=300><pa>Onetwo<p/>"},
        {u"<d=120><pa>One<p/>", u"<d=120><pa>One<p/>"},
        {u"<pa>One<p/>", u"<d=300><pa>One<p/>"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeToolTipText(c.strIn, 300), c.strOut);
    int nWidth = 0;
    EXPECT_TRUE(ReadToolTipWidth(u"<d=120><pa>", nWidth));
    EXPECT_EQ(nWidth, 120);
    EXPECT_FALSE(ReadToolTipWidth(u"<d=x>", nWidth));
}

TEST(GameToolTipPlacement, TheTipOpensToTheSideThatHasRoom)
{
    const SInterfaceRect screen = {0, 0, 1024, 768};
    const struct {
        SInterfaceRect anchor;
        int nSide, nPlacement;
    } cases[] = {
        {{500, 300, 540, 340}, TIP_SIDE_RIGHT_BELOW, 1},  // room everywhere: right and below
        {{500, 300, 540, 340}, TIP_SIDE_RIGHT, 2},        // right preferred, below not: above
        {{500, 300, 540, 340}, 0, 4},                     // left and above
        {{500, 300, 540, 340}, TIP_SIDE_BELOW, 3},        // left and below
        {{900, 300, 940, 340}, TIP_SIDE_RIGHT_BELOW, 3},  // no room on the right
        {{500, 10, 540, 50}, TIP_SIDE_RIGHT, 1},          // no room above
        {{100, 10, 140, 50}, 0, 1},                       // left wanted but no room there
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseTipPlacement(c.anchor, screen, 200, 100, c.nSide), c.nPlacement)
            << c.anchor.left << "," << c.anchor.top << " side " << c.nSide;
    // Neither side has room: the side away from the screen's nearer half.
    EXPECT_EQ(ChooseTipPlacement({600, 300, 700, 340}, screen, 700, 100, TIP_SIDE_RIGHT_BELOW), 3);
    EXPECT_EQ(ChooseTipPlacement({300, 300, 400, 340}, screen, 700, 100, 0), 2);
}

TEST(GameToolTipPlacement, APlacementPutsItsCornerAtThePointInsideTheScreen)
{
    const SInterfaceRect screen = {0, 0, 1024, 768};
    EXPECT_EQ(PlaceTipAt(0, 100, 100, 50, 20, 24, screen), (SInterfaceRect{100, 124, 150, 144}));
    EXPECT_EQ(PlaceTipAt(1, 100, 100, 50, 20, 24, screen), (SInterfaceRect{100, 100, 150, 120}));
    EXPECT_EQ(PlaceTipAt(2, 100, 100, 50, 20, 24, screen), (SInterfaceRect{100, 80, 150, 100}));
    EXPECT_EQ(PlaceTipAt(3, 100, 100, 50, 20, 24, screen), (SInterfaceRect{50, 100, 100, 120}));
    EXPECT_EQ(PlaceTipAt(4, 100, 100, 50, 20, 24, screen), (SInterfaceRect{50, 80, 100, 100}));
    EXPECT_EQ(PlaceTipAt(1, 1000, 760, 50, 20, 0, screen), (SInterfaceRect{974, 748, 1024, 768}));
    EXPECT_EQ(PlaceTipAt(4, 10, 10, 50, 20, 0, screen), (SInterfaceRect{0, 0, 50, 20}));
}

class RecordingTip : public CToolTipCtrlEx {
public:
    void OnShow() override { ++m_nShown; }
    void OnHide() override { ++m_nHidden; }
    void OnBuildText() override
    {
        ++m_nBuilt;
        m_arrLines.clear();
    }
    void OnBuildTextLine(int nLine, int nFirstQuad, int nQuads, int nLeft, int nTop, int nRight, int nBottom) override
    {
        m_arrLines.push_back({nLine, nFirstQuad, nQuads, nLeft, nTop, nRight, nBottom});
    }
    int m_nShown = 0, m_nHidden = 0, m_nBuilt = 0;
    std::vector<std::array<int, 7>> m_arrLines;
};

class GameToolTipTest : public CWidgetsTest {
protected:
    void SetUp() override
    {
        CWidgetsTest::SetUp();
        for (int i = 0; i < 4; ++i)
            AddTemplate(TEMPLATE_TIP_BALLOON + i, 0, {Look(0, 8, 8)});
    }
    // A tip of a hot rectangle (no owner) on the stack; the stack holds one reference.
    RecordingTip* MakeTip(const char16_t* szText, const SInterfaceRect& hot, int nSide)
    {
        auto* pTip = new RecordingTip;
        EXPECT_EQ(pTip->Create(CSStringW(szText), hot, nSide, 0, nullptr, nullptr), 1);
        pTip->Release();
        return pTip;
    }
    int Tick(RecordingTip& tip, int x, int y)
    {
        m_host.m_nCursorX = x;
        m_host.m_nCursorY = y;
        return tip.OnTimer(++m_host.m_nTime);
    }
};

TEST_F(GameToolTipTest, ANewTipIsHiddenAndTakesHalfTheScreenAsItsParagraphWidth)
{
    RecordingTip* pTip = MakeTip(u"Sword", {100, 300, 140, 340}, TIP_SIDE_RIGHT_BELOW);
    EXPECT_FALSE(pTip->IsVisible());
    EXPECT_EQ(std::u16string(pTip->GetText().GetText()), u"<d=512><pa,f=0,r=0,i=0>Sword<p/>");
    EXPECT_EQ(pTip->HasExplicitWidth(), 1);
    EXPECT_LT(pTip->GetTextWidth(), 512 - 20) << "a one-line text narrows its balloon to the text";
    EXPECT_EQ(pTip->GetPlacement(), 1);
    EXPECT_GE(FindDialogOnStack(pTip), 0);
    EXPECT_EQ(pTip->GetTemplate(), GetInterfaceTemplate(TEMPLATE_TIP_BALLOON));
    pTip->DestroyToolTip();
}

TEST_F(GameToolTipTest, TheTipOpensOnceThePointerHasRestedAndClosesWhenItLeaves)
{
    RecordingTip* pTip = MakeTip(u"Sword", {100, 300, 140, 340}, TIP_SIDE_RIGHT_BELOW);
    pTip->SetShowDelay(0);
    Tick(*pTip, 110, 310);
    EXPECT_FALSE(pTip->IsVisible()) << "the rest starts";
    Tick(*pTip, 110, 310);
    EXPECT_TRUE(pTip->IsVisible());
    EXPECT_EQ(pTip->m_nShown, 1);
    EXPECT_EQ(pTip->GetRect().left, 110) << "placement 1: its top-left corner at the pointer";
    Tick(*pTip, 700, 700);
    EXPECT_FALSE(pTip->IsVisible());
    EXPECT_EQ(pTip->m_nHidden, 1);
    // With a delay the pointer must rest longer.
    pTip->SetShowDelay(3);
    Tick(*pTip, 110, 310);
    Tick(*pTip, 110, 310);
    Tick(*pTip, 110, 310);
    EXPECT_FALSE(pTip->IsVisible());
    Tick(*pTip, 110, 310);
    Tick(*pTip, 110, 310);
    EXPECT_TRUE(pTip->IsVisible());
    pTip->DestroyToolTip();
}

TEST_F(GameToolTipTest, ATipOpensOnlyWhileTheInterfaceTakesInput)
{
    // The interface's update ticks the tip on the stack, with the pointer resting on its hot rectangle.
    RecordingTip* pTip = MakeTip(u"Sword", {100, 300, 140, 340}, TIP_SIDE_RIGHT_BELOW);
    pTip->SetShowDelay(0);
    m_host.m_nCursorX = 110;
    m_host.m_nCursorY = 310;
    const auto Update = [this] {
        ++m_host.m_nTime;
        UpdateInterface();
    };
    InterfaceSwitches().m_bInterfaceInput = 0;
    for (int i = 0; i < 3; ++i)
        Update();
    EXPECT_FALSE(pTip->IsVisible()) << "no tip while the interface's input is off";
    InterfaceSwitches().m_bInterfaceInput = 1;
    Update();
    Update();
    EXPECT_TRUE(pTip->IsVisible());
    InterfaceSwitches().m_bInterfaceInput = 0;
    Update();
    EXPECT_FALSE(pTip->IsVisible()) << "switching the input off closes an open tip";
    InterfaceSwitches().m_bInterfaceInput = 1;
    pTip->DestroyToolTip();
}

TEST_F(GameToolTipTest, APinnedTipTriesOtherPlacementsInOrderAndUnpinsBackToItsOwn)
{
    RecordingTip* pTip = MakeTip(u"Sword", {100, 300, 140, 340}, TIP_SIDE_RIGHT_BELOW);
    ASSERT_EQ(pTip->GetPlacement(), 1);
    const int w = pTip->GetRect().Width(), h = pTip->GetRect().Height();
    // The anchor's centre is (120, 320). Placements 1 and 3 both cover the rectangle below it; 2 does not.
    const SInterfaceRect below = {0, 325, 1024, 340};
    pTip->ShowPinned(below);
    EXPECT_TRUE(pTip->IsVisible());
    EXPECT_EQ(pTip->IsPinned(), 1);
    EXPECT_EQ(pTip->GetPlacement(), 2);
    EXPECT_EQ(pTip->GetRect(), (SInterfaceRect{120, 320 - h, 120 + w, 320}));
    EXPECT_EQ(pTip->GetTemplate(), GetInterfaceTemplate(TEMPLATE_TIP_BALLOON + 1));
    // Pinned, it stays while the pointer is elsewhere.
    Tick(*pTip, 10, 10);
    EXPECT_TRUE(pTip->IsVisible());
    pTip->Unpin();
    EXPECT_EQ(pTip->GetPlacement(), 1);
    EXPECT_FALSE(pTip->IsVisible());
    EXPECT_EQ(pTip->m_nHidden, 1);

    // Covering the screen right of the anchor's centre rules out 1 and 2: placement 3 (left and below) is next.
    pTip->ShowPinned({125, 0, 1024, 768});
    EXPECT_EQ(pTip->GetPlacement(), 3);
    pTip->Unpin();
    // Nothing fits: the placement stays.
    pTip->ShowPinned({0, 0, 1024, 768});
    EXPECT_EQ(pTip->GetPlacement(), 1);
    pTip->DestroyToolTip();
}

} // namespace

TEST_F(GameToolTipTest, SetTextReplacesTheTextAndResizesTheTip)
{
    RecordingTip* pTip = MakeTip(u"<d=100>Sword", {100, 300, 140, 340}, TIP_SIDE_RIGHT_BELOW);
    const int nHeight = pTip->GetRect().Height();
    pTip->SetText(CSStringW(u"<d=300>Sword of the north"));
    EXPECT_TRUE(pTip->GetText().Find(u"Sword of the north") >= 0);
    EXPECT_LT(pTip->GetTextWidth(), 300 - 20) << "narrowed to the one line it needs";
    EXPECT_EQ(pTip->GetRect().Height(), nHeight) << "one line either way";
    pTip->DestroyToolTip();
}

// With the text engine laying the balloon's paragraph out.
class GameToolTipTextTest : public GameToolTipTest {
protected:
    void SetUp() override
    {
        GameToolTipTest::SetUp();
        InstallText();
    }
    static std::u16string Words(int nCount)
    {
        std::u16string strText;
        for (int i = 0; i < nCount; ++i)
            strText += u"abcd ";
        return strText;
    }
    // The top and bottom of the tip's glyphs as it shows them.
    static std::pair<int, int> GlyphExtent(CInterfaceItem& tip)
    {
        const CInterfaceState* pLook = tip.GetCurrentLook();
        int nTop = 1 << 30, nBottom = -(1 << 30);
        for (const CPanelQuad* pQuad : pLook ? pLook->m_arrTextQuads : CPanelQuadArray()) {
            nTop = std::min(nTop, pQuad->m_rect.top);
            nBottom = std::max(nBottom, pQuad->m_rect.bottom);
        }
        return {nTop, nBottom};
    }
};

TEST_F(GameToolTipTextTest, ATipIsAsTallAsItsWrappedText)
{
    // 40 words of 44 pixels wrap to four lines of 15 at the 512-pixel paragraph width.
    RecordingTip* pTip = MakeTip(Words(40).c_str(), {100, 300, 140, 340}, TIP_SIDE_RIGHT_BELOW);
    EXPECT_EQ(pTip->GetTextWidth(), 512) << "a text that wraps keeps its paragraph width";
    pTip->SetShowDelay(0);
    Tick(*pTip, 110, 310);
    Tick(*pTip, 110, 310);
    ASSERT_TRUE(pTip->IsVisible());
    EXPECT_GE(pTip->GetRect().Height(), 4 * 15);
    const auto [nTop, nBottom] = GlyphExtent(*pTip);
    EXPECT_GE(nTop, pTip->GetRect().top);
    EXPECT_LE(nBottom, pTip->GetRect().bottom) << "no line runs out of the balloon";

    // A new text of two lines shrinks the balloon to them.
    pTip->SetText(CSStringW((Words(15)).c_str()));
    EXPECT_GE(pTip->GetRect().Height(), 2 * 15);
    EXPECT_LT(pTip->GetRect().Height(), 3 * 15);
    EXPECT_LE(GlyphExtent(*pTip).second, pTip->GetRect().bottom);
    pTip->DestroyToolTip();
}

TEST_F(GameToolTipTextTest, ALaidOutTipHearsOfItsTextAndOfEachOfItsLines)
{
    RecordingTip* pTip = MakeTip(Words(40).c_str(), {100, 300, 140, 340}, TIP_SIDE_RIGHT_BELOW);
    pTip->SetShowDelay(0);
    Tick(*pTip, 110, 310);
    Tick(*pTip, 110, 310);
    ASSERT_TRUE(pTip->IsVisible());
    EXPECT_GE(pTip->m_nBuilt, 1);
    const CInterfaceState* pLook = pTip->GetCurrentLook();
    ASSERT_NE(pLook, nullptr);
    ASSERT_EQ(pTip->m_arrLines.size(), size_t(pLook->m_arrLineQuads.GetSize()));
    ASSERT_EQ(pTip->m_arrLines.size(), 4u) << "40 words of 44 pixels in four lines";
    int nNextQuad = 0;
    for (size_t i = 0; i < pTip->m_arrLines.size(); ++i) {
        const auto& [nLine, nFirst, nQuads, nLeft, nTop, nRight, nBottom] = pTip->m_arrLines[i];
        EXPECT_EQ(nLine, int(i));
        EXPECT_EQ(nFirst, nNextQuad) << "the lines follow one another through the quads";
        EXPECT_GT(nQuads, 0);
        EXPECT_LT(nLeft, nRight);
        EXPECT_LT(nTop, nBottom);
        if (i > 0) {
            EXPECT_EQ(nTop, pTip->m_arrLines[i - 1][4] + 15) << "a line of the font below the last";
        }
        nNextQuad = nFirst + nQuads;
    }
    pTip->DestroyToolTip();
}

TEST_F(GameToolTipTextTest, ANewTextKeepsTheCornerAtThePointerAndTheTipOnTheScreen)
{
    RecordingTip* pTip = MakeTip(u"Sword", {100, 300, 140, 740}, TIP_SIDE_RIGHT_BELOW);
    pTip->SetShowDelay(0);
    Tick(*pTip, 110, 735);
    Tick(*pTip, 110, 735);
    ASSERT_TRUE(pTip->IsVisible());
    ASSERT_EQ(pTip->GetPlacement(), 1);
    ASSERT_EQ(pTip->GetRect().top, 735);
    // Four lines no longer fit below the pointer: the tip grows from its top-left corner and then moves up.
    pTip->SetText(CSStringW(Words(40).c_str()));
    EXPECT_GE(pTip->GetRect().Height(), 4 * 15);
    EXPECT_EQ(pTip->GetRect().left, 110);
    EXPECT_EQ(pTip->GetRect().bottom, 768);
    EXPECT_LE(GlyphExtent(*pTip).second, 768);

    // The other placements keep the corner they open from.
    const SInterfaceRect rect{100, 100, 150, 120};
    const struct {
        int nPlacement;
        SInterfaceRect resized;
    } cases[] = {{0, {100, 60, 180, 120}}, {1, {100, 100, 180, 160}}, {2, {100, 60, 180, 120}},
                 {3, {70, 100, 150, 160}}, {4, {70, 60, 150, 120}}};
    for (const auto& c : cases)
        EXPECT_EQ(ResizeTipFromCorner(rect, c.nPlacement, 80, 60), c.resized) << c.nPlacement;
    pTip->DestroyToolTip();
}

TEST_F(GameToolTipTest, WithAPadTheTipStandsAtItsReferenceControlOrBesideItsOwner)
{
    m_host.m_bPad = 1;
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pReference = new CSStatic;
    ASSERT_TRUE(pReference->Create(WS_POPUP | WS_VISIBLE, CSStringW(u""), {600, 100, 900, 300}, pDialog.Get(), 77,
                                   nullptr));
    auto* pButton = new CSButton;
    ASSERT_TRUE(pButton->Create(u"Map", WS_POPUP | WS_VISIBLE, 0, {10, 10, 90, 40}, pDialog.Get(), 9, nullptr));
    // Made, the tip already stands where the pad puts it (beside its owner at its hot rectangle's top);
    // shown, at its reference control or beside its owner at the pointer.
    const struct {
        int nReferenceId;
        int nLeft, nTop;
        int nMadeTop;
    } cases[] = {{77, 600, 100, 100}, {0, 90, 20, 10}};
    for (const auto& c : cases) {
        auto* pTip = new RecordingTip;
        ASSERT_EQ(pTip->Create(CSStringW(u"The map"), {10, 10, 90, 40}, TIP_SIDE_RIGHT_BELOW, c.nReferenceId, nullptr,
                               pButton),
                  1);
        pTip->Release();
        EXPECT_EQ(pTip->GetRect().left, c.nLeft) << c.nReferenceId;
        EXPECT_EQ(pTip->GetRect().top, c.nMadeTop) << c.nReferenceId;
        pTip->SetShowDelay(0);
        Tick(*pTip, 20, 20);
        Tick(*pTip, 20, 20);
        ASSERT_TRUE(pTip->IsVisible()) << c.nReferenceId;
        EXPECT_EQ(pTip->GetRect().left, c.nLeft) << c.nReferenceId;
        EXPECT_EQ(pTip->GetRect().top, c.nTop) << c.nReferenceId;
        pTip->DestroyToolTip();
    }
    // Pinned, a tip that stands at its reference control keeps its placement when only the placement at
    // the owner's centre would cover what it must keep clear of.
    auto* pLow = new CSButton;
    ASSERT_TRUE(pLow->Create(u"Bag", WS_POPUP | WS_VISIBLE, 0, {10, 400, 90, 430}, pDialog.Get(), 10, nullptr));
    auto* pPinned = new RecordingTip;
    ASSERT_EQ(pPinned->Create(CSStringW(u"The bag"), {10, 400, 90, 430}, TIP_SIDE_RIGHT_BELOW, 77, nullptr, pLow), 1);
    pPinned->Release();
    const int nPlacement = pPinned->GetPlacement();
    pPinned->ShowPinned({0, 416, 1024, 768});
    EXPECT_EQ(pPinned->GetPlacement(), nPlacement);
    EXPECT_EQ(pPinned->GetRect().left, 600);
    pPinned->DestroyToolTip();
    m_host.m_bPad = 0;
    pDialog->DestroyWindow();
}

TEST_F(GameToolTipTest, ATipGoesWithTheControlThatOwnsIt)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    for (const bool bDestroyWindow : {true, false}) {
        auto* pButton = new CSButton;
        ASSERT_TRUE(pButton->Create(u"Map", WS_POPUP | WS_VISIBLE, 0, {10, 10, 90, 40}, pDialog.Get(), 9, nullptr));
        auto* pTip = new CToolTipCtrlEx;
        ASSERT_EQ(pTip->Create(CSStringW(u"The map"), {10, 10, 90, 40}, TIP_SIDE_RIGHT_BELOW, 0, nullptr, pButton), 1);
        pTip->Release();
        ASSERT_GE(FindDialogOnStack(pTip), 0);
        // The owner goes by its window's end, or by the dialog letting its last reference go. A held
        // control outlives its window, so only the window's end can have taken the tip before the hold goes.
        CRef<CInterfaceItem> pHeld;
        pHeld.Share(pButton);
        if (bDestroyWindow) {
            pButton->DestroyWindow();
            EXPECT_EQ(FindDialogOnStack(pTip), -1) << "the window's end leaves the tip while the control lives";
        } else {
            pDialog->RemoveItem(pButton);
        }
        pHeld.Release();
        EXPECT_EQ(FindDialogOnStack(pTip), -1) << (bDestroyWindow ? "destroyed window" : "released control");
        // The interface's next update ticks every dialog on the stack: none may reach the freed owner.
        m_host.m_nCursorX = 20;
        m_host.m_nCursorY = 20;
        ++m_host.m_nTime;
        UpdateInterface();
    }
}

TEST(GameToolTipWithoutBalloons, ATipOfASetWithoutItsBalloonTemplatesIsMadeWithoutAFont)
{
    // No interface set at all: the balloon templates and their font are missing.
    CRef<CToolTipCtrlEx> pTip(new CToolTipCtrlEx);
    pTip->Create(CSStringW(u"<d=100>Sword"), {10, 10, 50, 50}, TIP_SIDE_RIGHT_BELOW, 0, nullptr, nullptr);
    EXPECT_EQ(pTip->HasExplicitWidth(), 1) << "the text was measured without laying it out";
    pTip->DestroyToolTip();
}
