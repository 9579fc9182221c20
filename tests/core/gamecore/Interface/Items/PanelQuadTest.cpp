/*
 * Checks panel quads: when they blink or start, how clipping and visible ranges cut their texture
 * window, how draws are batched, and how their memory pool grows and fills up. Draw only queues a
 * quad, and runs of one texture go to the device together on a texture change or a flush, so tests
 * compare counters from before and after. Counters and pool are global and keep their state
 * between tests.
 */
#include "gamecore/Interface/Items/PanelQuad.h"

#include "InterfaceFixtures.h"
#include "3dengineex/Entity/FastContainer.h"
#include "gamecore/Interface/Items/InterfacePools.h"

namespace {

class PanelQuadTest : public CItemEngineTest {
protected:
    void TearDown() override
    {
        // The quads go before the base fixture is torn down, since they were set up with its
        // textures.
        DeletePanelQuads(m_arrQuads);
        CItemEngineTest::TearDown();
    }
    // The fixture's array owns the quad, so tests must not delete it. The texture window is
    // ordered left, right, top, bottom, and the three zeros at the end turn blinking off.
    CPanelQuad* Quad(const SInterfaceRect& rect, int nTexture = -1)
    {
        CPanelQuad* pQuad = new CPanelQuad(rect);
        m_arrQuads.Add(pQuad);
        pQuad->Setup(0, 1, nTexture >= 0 ? Texture(nTexture) : nullptr, {0.0f, 1.0f, 0.0f, 1.0f}, 0xFFFFFFFF, 0, 0,
                     0);
        return pQuad;
    }

    CTestInterfaceHost m_game;
    CPanelQuadArray m_arrQuads;
};

TEST_F(PanelQuadTest, BlinkPhases)
{
    const struct {
        int nHalf, nOn, nLength;
        // Pairs of first and last shown phase, both included; an empty list means the quad is not
        // shown at all.
        std::vector<uint32_t> arrShown;
    } arrCases[] = {
        {10, 5, 0, {5, 14}},           // period 20, off 15
        {10, 15, 10, {15, 19, 0, 4}},  // off wraps to 5
        {10, 5, 20, {}},               // on equal to off: never shown
    };
    for (const auto& c : arrCases) {
        CPanelQuad* pQuad = Quad({0, 0, 4, 4});
        // The period is twice nHalf. The quad goes off nLength after nOn, or nHalf after it when
        // nLength is 0: 5 + 10 = 15, and 15 + 10 = 25, which is 5 in a period of 20.
        pQuad->Setup(0, 0, nullptr, {}, 0, c.nHalf, c.nOn, c.nLength);
        std::vector<uint32_t> arrShown;
        for (uint32_t t = 0; t < 20; ++t)
            if (pQuad->IsShownAt(t + 40))
                arrShown.push_back(t);
        std::vector<uint32_t> arrExpected;
        for (size_t i = 0; i + 1 < c.arrShown.size(); i += 2)
            for (uint32_t t = c.arrShown[i]; t <= c.arrShown[i + 1]; ++t)
                arrExpected.push_back(t);
        // The wrapped case lists 15 to 19 ahead of 0 to 4, while the loop above collects phases in
        // rising order.
        std::sort(arrExpected.begin(), arrExpected.end());
        EXPECT_EQ(arrShown, arrExpected) << c.nHalf << " " << c.nOn << " " << c.nLength;
    }
}

TEST_F(PanelQuadTest, AQuadStartingLaterIsDrawnFromThen)
{
    AddTexture(8, 8);
    CPanelQuad* pQuad = Quad({0, 0, 4, 4}, 0);
    m_game.m_nTime = 100;
    pQuad->m_nStartTime = 130;
    const SUserInterfaceQuadStats before = GetUserInterfaceQuadStats();
    pQuad->Draw();
    // The flush makes sure that an unchanged counter means nothing was queued, not that a quad is
    // still waiting.
    FlushUserInterfaceQuads();
    EXPECT_EQ(GetUserInterfaceQuadStats().nQuads, before.nQuads);
    EXPECT_EQ(pQuad->DrawSlice(0), 0);
    // The start time itself counts as started.
    m_game.m_nTime = 130;
    pQuad->Draw();
    FlushUserInterfaceQuads();
    EXPECT_EQ(GetUserInterfaceQuadStats().nQuads, before.nQuads + 1);
}

TEST_F(PanelQuadTest, ClippingMovesTheWindowInProportion)
{
    CPanelQuad* pQuad = Quad({0, 0, 100, 10});
    SInterfaceRect rect;
    SQuadUV uv;
    // The clip rectangle is first cut to the quad. Its left edge at 25 of 100 then moves the
    // window's left side to 0.25, and the other sides stay.
    ASSERT_TRUE(pQuad->ClipTo({25, -5, 200, 50}, rect, uv));
    EXPECT_EQ(rect, (SInterfaceRect{25, 0, 100, 10}));
    EXPECT_EQ(uv, (SQuadUV{0.25f, 1.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(pQuad->ClipTo({0, 5, 50, 10}, rect, uv));
    EXPECT_EQ(uv, (SQuadUV{0.0f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FALSE(pQuad->ClipTo({100, 0, 200, 10}, rect, uv)) << "touching edges do not intersect";
}

TEST_F(PanelQuadTest, VisibleRangeCutsTheWindow)
{
    CPanelQuad* pQuad = Quad({0, 0, 10, 100});
    EXPECT_TRUE(pQuad->SetVisibleBottom(60, 0));
    EXPECT_EQ(pQuad->m_nVisibleBottom, 60);
    // Showing down to 60 of 100 cuts the lower 40, or 0.4 of the window.
    EXPECT_FLOAT_EQ(pQuad->m_fBottomCut, 0.4f);
    // With nothing left to show the answer is false, so a caller can skip the quad.
    EXPECT_FALSE(pQuad->SetVisibleBottom(0, 0));
    EXPECT_EQ(pQuad->m_nVisibleBottom, 0);
    EXPECT_FLOAT_EQ(pQuad->m_fBottomCut, 0.0f) << "a fraction of 1 gives no cut";
    EXPECT_TRUE(pQuad->SetVisibleTop(30, 0));
    EXPECT_FLOAT_EQ(pQuad->m_fTopCut, 0.3f);
}

TEST_F(PanelQuadTest, QuadsOfOneTextureAreOneDraw)
{
    AddTexture(8, 8);
    AddTexture(8, 8);
    const SUserInterfaceQuadStats before = GetUserInterfaceQuadStats();
    // The runs are 0 0 0, then 1 1, then 0. The two texture changes draw the first two runs, and
    // the last waits for the flush.
    for (int nTexture : {0, 0, 0, 1, 1, 0})
        Quad({0, 0, 4, 4}, nTexture)->Draw();
    EXPECT_EQ(GetUserInterfaceQuadStats().nDraws - before.nDraws, 2u) << "a texture change draws the run before it";
    FlushUserInterfaceQuads();
    const SUserInterfaceQuadStats after = GetUserInterfaceQuadStats();
    EXPECT_EQ(after.nQuads - before.nQuads, 6u);
    EXPECT_EQ(after.nDraws - before.nDraws, 3u);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitiveUP), 3);
}

TEST_F(PanelQuadTest, PoolsGrowByBlocksAndReuseTheLastSlotFreed)
{
    // Blocks stay once made, and a screen built before may have grown the pool to its limit: wholly free
    // blocks go first. Free slots left in the others are used before a block is added.
    CFastContainerBase::ReleaseAllFreeBlocks();
    const int nBlocks = GetPanelQuadBlockCount();
    std::vector<void*> arrSlots;
    // Goes on until a block has been added and slot 100 exists, because that slot is used below.
    while (GetPanelQuadBlockCount() == nBlocks || arrSlots.size() <= 100) {
        void* pSlot = AllocPanelQuad();
        ASSERT_NE(pSlot, nullptr) << "the pool filled up without growing";
        arrSlots.push_back(pSlot);
    }
    EXPECT_EQ(GetPanelQuadBlockCount(), nBlocks + 1);
    void* pSlot = arrSlots[100];
    FreePanelQuad(pSlot);
    // Freed slots are handed out again last in, first out, so the very next request returns the
    // same address.
    EXPECT_EQ(AllocPanelQuad(), pSlot);
    for (void* p : arrSlots)
        FreePanelQuad(p);
}

TEST_F(PanelQuadTest, AFullPoolIsReportedAndBuildsNothing)
{
    std::vector<void*> arrSlots;
    while (void* pSlot = AllocPanelQuad())
        arrSlots.push_back(pSlot);
    EXPECT_EQ(GetPanelQuadBlockCount(), 256);
    EXPECT_TRUE(m_errors.Contains("is full"));
    // The class's own operator new returns null when the pool is full, and the constructor is then
    // skipped. Code that creates quads has to test the pointer.
    EXPECT_EQ(new CPanelQuad(SInterfaceRect{0, 0, 1, 1}), nullptr);
    // The pool is shared by the whole process, so the slots must go back or later tests could not
    // create a quad.
    for (void* p : arrSlots)
        FreePanelQuad(p);
}

} // namespace
