/*
 * These tests follow one item through its life: Create checks the rectangle against the template,
 * UpdateLook builds the look for the current state or takes it from a small cache, and drawing,
 * hit testing and moving work on that look. The item's state, text and child are plain fields that
 * a test sets before it calls UpdateLook again. A second fixture swaps the look of state 0 for a
 * particle effect read from a file written on the spot, to check hits, rebuilding and draw layers.
 */
#include "gamecore/Interface/Items/InterfaceItem.h"

#include "InterfaceFixtures.h"
#include "common/TempDir.h"
#include "core/3dengineex/ParticleEx/ParticleEffectFixture.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

namespace {

// An item whose look state and text the test sets.
class CStateItem : public CInterfaceItem {
public:
    int GetLookState() override { return m_nState; }
    const CSStringW& GetText() override { return m_strText; }
    // Answers null from index 1 on, so the item has at most one child.
    CInterfaceItem* GetChild(int nIndex) override { return nIndex == 0 ? m_pChild : nullptr; }
    void UpdateLook() override
    {
        ++m_nUpdates;
        CInterfaceItem::UpdateLook();
    }

    int m_nState = 0;
    CSStringW m_strText;
    // Not owned: a test has to clear it before its child goes away.
    CInterfaceItem* m_pChild = nullptr;
    int m_nUpdates = 0;
};

class InterfaceItemTest : public CItemEngineTest {
protected:
    void SetUp() override
    {
        CItemEngineTest::SetUp();
        // The first texture gets index 0, the one that every piece of a grid look refers to.
        AddTexture(32, 32);
        std::vector<STestLook> arrLooks;
        // One look for each state the tests use. Each is a grid with side margins of 4 and a
        // middle of 8, so 16 texels each way, which fits the 32 x 32 texture.
        for (int nState : {0, 1, 2, 3, 4, int(LOOK_STATE_HOVER)})
            arrLooks.push_back(GridLook(int16_t(nState), 4, 8, 4, 4, 8, 4));
        m_pTemplate = AddTemplate(0, 0, arrLooks);
        ASSERT_NE(m_pTemplate, nullptr);
        m_pItem.Attach(new CStateItem);
        ASSERT_EQ(m_pItem->Create({0, 0, 40, 20}, m_pTemplate), 1);
    }
    void TearDown() override
    {
        // The item goes first, because the base class then deletes the textures and unloads the
        // set that its looks were built from.
        m_pItem.Release();
        CItemEngineTest::TearDown();
    }
    // Lists the state of each cached look in cache order, the most recently used first.
    std::vector<int> CachedStates() const
    {
        std::vector<int> arrStates;
        for (int i = 0; i < m_pItem->GetLookCount(); ++i)
            arrStates.push_back(m_pItem->GetLook(i)->m_nStateId);
        return arrStates;
    }

    CItemTemplate* m_pTemplate = nullptr;
    CRef<CStateItem> m_pItem;
};

TEST_F(InterfaceItemTest, HiddenLookDrawsNothingHitsNothingAndSkipsChildren)
{
    CRef<CStateItem> pChild(new CStateItem);
    ASSERT_EQ(pChild->Create({2, 2, 30, 18}, m_pTemplate), 1);
    m_pItem->m_pChild = pChild.Get();
    m_pItem->UpdateLook();
    EXPECT_EQ(pChild->m_nUpdates, 1);
    EXPECT_TRUE(m_pItem->HitTest(5, 5, 0));

    m_pItem->m_nState = -1;
    m_pItem->UpdateLook();
    EXPECT_EQ(pChild->m_nUpdates, 1) << "children are not updated";
    EXPECT_FALSE(m_pItem->HitTest(5, 5, 0));
    const SUserInterfaceQuadStats before = GetUserInterfaceQuadStats();
    m_pItem->Draw();
    // Quads may still be waiting in a batch; flushing makes sure that any the item had drawn are
    // counted before the comparison.
    FlushUserInterfaceQuads();
    EXPECT_EQ(GetUserInterfaceQuadStats().nQuads, before.nQuads);
    // The child is released at the end of this test, but the item lives until TearDown.
    m_pItem->m_pChild = nullptr;
}

TEST_F(InterfaceItemTest, CacheKeepsFourLooksMostRecentFirst)
{
    // Four updates over two states: the first two build looks, the last two only change their
    // order.
    for (int nState : {0, int(LOOK_STATE_HOVER), 0, int(LOOK_STATE_HOVER)}) {
        m_pItem->m_nState = nState;
        m_pItem->UpdateLook();
    }
    EXPECT_EQ(CachedStates(), (std::vector<int>{LOOK_STATE_HOVER, 0})) << "two looks built, then reordered";
    CInterfaceState* pHover = m_pItem->GetLook(0);

    // The cache goes from hover, 0 to 1, hover, 0 and then to 2, 1, hover, 0, which fills it.
    // State 3 pushes out the last entry, state 0.
    for (int nState : {1, 2, 3}) {
        m_pItem->m_nState = nState;
        m_pItem->UpdateLook();
    }
    EXPECT_EQ(CachedStates(), (std::vector<int>{3, 2, 1, LOOK_STATE_HOVER})) << "state 0 was least recently used";
    // The hover look sits in the last place now, so this also checks that a hit there moves it to
    // the front.
    m_pItem->m_nState = LOOK_STATE_HOVER;
    m_pItem->UpdateLook();
    EXPECT_EQ(m_pItem->GetLook(0), pHover) << "a cached look is reused, not rebuilt";
}

TEST_F(InterfaceItemTest, NewTextReusesThePanelOfTheSameState)
{
    m_pItem->m_nState = LOOK_STATE_HOVER;
    m_pItem->UpdateLook();
    CInterfaceState* pOld = m_pItem->GetLook(0);
    m_pItem->m_strText = u"changed";
    m_pItem->UpdateLook();
    CInterfaceState* pNew = m_pItem->GetLook(0);
    // The text differs, so a second look is built for the same state. The old one stays in the
    // cache, which keeps pOld usable below.
    ASSERT_NE(pNew, pOld);
    ASSERT_EQ(pNew->m_arrPanelQuads.GetSize(), pOld->m_arrPanelQuads.GetSize());
    for (int i = 0; i < pNew->m_arrPanelQuads.GetSize(); ++i) {
        // The new look has quads of its own with the same position and texture coordinates, rather
        // than sharing the old look's objects.
        EXPECT_NE(pNew->m_arrPanelQuads[i], pOld->m_arrPanelQuads[i]);
        EXPECT_EQ(pNew->m_arrPanelQuads[i]->m_rect, pOld->m_arrPanelQuads[i]->m_rect);
        EXPECT_EQ(pNew->m_arrPanelQuads[i]->m_uv, pOld->m_arrPanelQuads[i]->m_uv);
    }
}

TEST_F(InterfaceItemTest, CreateRefusesRectanglesTheTemplateCannotFill)
{
    CRef<CStateItem> pItem(new CStateItem);
    // The margins take 4 + 4 = 8 pixels in each direction, so 7 is one too few.
    EXPECT_EQ(pItem->Create({0, 0, 7, 20}, m_pTemplate), 0) << "narrower than both side margins";
    EXPECT_EQ(pItem->Create({0, 0, 20, 7}, m_pTemplate), 0) << "lower than both margins";
    EXPECT_EQ(pItem->GetTemplate(), nullptr) << "a refused rectangle changes nothing";

    // With a fixed width only the sum of the three columns is accepted: 4 + 8 + 4 = 16, so even 17
    // is refused.
    CItemTemplate* pFixed = AddTemplate(1, TEMPLATE_FIXED_WIDTH, {GridLook(0, 4, 8, 4, 4, 8, 4)});
    EXPECT_EQ(pItem->Create({0, 0, 17, 20}, pFixed), 0);
    EXPECT_EQ(pItem->Create({0, 0, 16, 20}, pFixed), 1);
    EXPECT_EQ(pItem->GetLookFlags(), LOOK_CREATED | LOOK_OUT_OF_DATE);
}

TEST_F(InterfaceItemTest, MovingOffsetsQuadsAndRectangle)
{
    m_pItem->UpdateLook();
    // Taken as a copy, because the check below reads the same quad again after the move.
    const SInterfaceRect before = m_pItem->GetLook(0)->m_arrPanelQuads[0]->m_rect;
    m_pItem->Move(5, -3);
    SInterfaceRect expected = before;
    expected.Offset(5, -3);
    EXPECT_EQ(m_pItem->GetLook(0)->m_arrPanelQuads[0]->m_rect, expected);
    EXPECT_EQ(m_pItem->GetRect(), (SInterfaceRect{5, -3, 45, 17}));
}

TEST_F(InterfaceItemTest, FirstEffectTickCountsOne)
{
    m_pItem->UpdateLook();
    // The first call counts as a single tick whatever number it is given; the second adds its full
    // 3, which makes 4.
    m_pItem->PlayEffect(3);
    EXPECT_EQ(m_pItem->GetEffectTicksPlayed(), 1);
    m_pItem->PlayEffect(3);
    EXPECT_EQ(m_pItem->GetEffectTicksPlayed(), 4);
}

TEST_F(InterfaceItemTest, FitRectToTemplateSizesAndAligns)
{
    // The fixed width is 16 in a rectangle of 40. Alignment 0 centres it at (40 - 16) / 2 = 12, 4
    // keeps the left edge, and 8 keeps the right edge, starting at 40 - 16 = 24.
    CItemTemplate* pFixed = AddTemplate(1, TEMPLATE_FIXED_WIDTH, {GridLook(0, 4, 8, 4, 4, 8, 4)});
    const struct {
        uint32_t nAlign;
        SInterfaceRect expected;
    } arrCases[] = {
        {0, {12, 0, 28, 20}}, {4, {0, 0, 16, 20}}, {8, {24, 0, 40, 20}},
    };
    for (const auto& c : arrCases) {
        SInterfaceRect rect{0, 0, 40, 20};
        EXPECT_FALSE(FitRectToTemplate(rect, pFixed, c.nAlign));
        EXPECT_EQ(rect, c.expected) << c.nAlign;
    }
    // A rectangle smaller than the margins grows to 4 + 4 in both directions, here from its top
    // left corner.
    SInterfaceRect small{0, 0, 4, 4};
    FitRectToTemplate(small, m_pTemplate, 5);
    EXPECT_EQ(small, (SInterfaceRect{0, 0, 8, 8})) << "the margins are the smallest size";
}

// An item whose state-0 look is a particle effect of 10 x 6 pixels, read from a file of its own.
class InterfaceEffectLookTest : public InterfaceItemTest {
protected:
    void SetUp() override
    {
        InterfaceItemTest::SetUp();
        std::unique_ptr<CParticlesMesh> pSource = PointEffectSource();
        pSource->m_header.anWords[0] = 1;
        // Words 1 and 2 are the width and height of the effect, from which the hit test gets its
        // box.
        pSource->m_header.anWords[1] = 10;
        pSource->m_header.anWords[2] = 6;
        // The layer that the draw order test compares with ParticleDrawLayers.
        pSource->m_arrParticles[0]->nDrawLayer = 4;
        pSource->m_arrParticles[0]->nParticleFlags |= PF_WHITE;  // drawn whatever its colour tables say
        const std::vector<uint8_t> arrBytes = pSource->Write(2);
        std::filesystem::create_directories(m_dir.Path() / "data/Particles");
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the item loads it.
        std::ofstream(m_dir.Path() / "data/Particles/Look.prt", std::ios::binary)
            .write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
        CFileManager::Mount(m_dir.VfsFile("data").c_str(), m_dir.VfsFile("user").c_str(), "wd");
        // No pointer is kept here; TearDown removes the binding through DeleteResourceBinding.
        new c_MX_WDFILE_RESBIND();
        m_pItem->SetEffectName("Particles\\Look.prt", 0, 0);
        m_pItem->UpdateLook();
        // The tests use the effect without checking it. A fatal failure here keeps the test body
        // from running.
        ASSERT_NE(m_pItem->GetLook(0)->m_pEffect, nullptr);
    }
    void TearDown() override
    {
        // The item and its effect are released first, so that the purge no longer finds the
        // definition in use. The resource binding and the mounted folders go last, the reverse of
        // SetUp.
        InterfaceItemTest::TearDown();
        PurgeParticlesMeshCache(1, 1);
        DeleteResourceBinding();
        CFileManager::Unmount();
    }
    CParticlesMesh* Mesh() { return const_cast<CParticlesMesh*>(m_pItem->GetLook(0)->m_pEffect->GetMesh()); }

    CTempDir m_dir;
};

TEST_F(InterfaceEffectLookTest, AnEffectLookIsHitByTheEffectsShapeAroundTheItemsMiddle)
{
    // The item spans 0..40 x 0..20: the effect's box is 15..24 x 7..12.
    PushDialog(m_pItem.Get());
    // The box is centred: (40 - 10) / 2 = 15 and (20 - 6) / 2 = 7, with 24 and 12 as the last
    // column and row inside. The point 2, 2 lies in the item's rectangle and still misses, since
    // the effect's box decides.
    for (const auto& [x, y, bHit] : {std::tuple{2, 2, false}, {14, 10, false}, {15, 7, true}, {24, 12, true},
                                     {25, 10, false}, {20, 13, false}})
        EXPECT_EQ(FindInterfaceItemAtPoint(x, y, 0) == m_pItem.Get(), bHit) << x << ", " << y;
    // The dialog list is global and must not keep the item past this test.
    RemoveDialog(m_pItem.Get());
}

TEST_F(InterfaceEffectLookTest, ResizingRebuildsTheEffectWithoutLeavingTheOldOneRunning)
{
    // Read before the resize: the new effect takes one reference and the old one has to give one
    // back, so the count ends up equal.
    const int nReferences = Mesh()->GetRefCount();
    m_pItem->ResizeLooks({10, 0, 60, 20});
    ASSERT_NE(m_pItem->GetLook(0)->m_pEffect, nullptr);
    EXPECT_EQ(Mesh()->GetRefCount(), nReferences) << "the old effect still holds its definition";
    EXPECT_EQ(m_pItem->GetLook(0)->m_pEffect->m_anPosition[0], 10 + 8 / 2) << "placed anew at the new rectangle";
}

TEST_F(InterfaceEffectLookTest, TheParticleSystemsTopLayerIsDrawnOverTheChildren)
{
    SEngineVariables& vars = EngineVars();
    const int nSavedLayers = vars.ParticleDrawLayers;
    // A few ticks bring particles to life. Without live ones, the counts of 0 below would prove
    // nothing.
    for (int i = 0; i < 3; ++i)
        m_pItem->PlayEffect(1);
    ASSERT_GT(m_pItem->GetLook(0)->m_pEffect->GetLiveParticleCount(), 0);
    // The drawn count only grows, so the helper returns how much one call added.
    const auto Drawn = [](auto draw) {
        const uint32_t nBefore = ParticleLoad().anDrawn[PC_FREE];
        draw();
        return ParticleLoad().anDrawn[PC_FREE] - nBefore;
    };
    // The effect's particles are in layer 4. With 4 layers that is the top one, left out by
    // DrawLook and drawn by DrawEffect; with 8 it is an ordinary layer and the two calls change
    // roles. Either way just one of them draws the particles.
    vars.ParticleDrawLayers = 4;
    EXPECT_EQ(Drawn([&] { m_pItem->DrawLook(); }), 0u) << "layer 4 is the top layer";
    EXPECT_GT(Drawn([&] { m_pItem->DrawEffect(); }), 0u);
    vars.ParticleDrawLayers = 8;
    EXPECT_GT(Drawn([&] { m_pItem->DrawLook(); }), 0u) << "below the top layer";
    EXPECT_EQ(Drawn([&] { m_pItem->DrawEffect(); }), 0u);
    // The engine variables are shared by the whole program, so later tests need the old value
    // back.
    vars.ParticleDrawLayers = nSavedLayers;
}

} // namespace
