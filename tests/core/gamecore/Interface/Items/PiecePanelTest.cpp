/*
 * Checks how an item's rectangle and its template's texture pieces become the quads of a panel.
 * Most tests add textures, describe a look with GridLook or Piece, register it as a template and
 * call Build, which fills m_arrQuads and returns the plan bits telling how the centre is filled.
 * They then compare the plan, the number of quads and their rectangles and texture coordinates.
 * The later tests call TilePieceX, AddPieceQuad and RectToTexCoords directly, or feed in damaged
 * pieces and read the reports in m_errors.
 */
#include "gamecore/Interface/Items/PiecePanel.h"

#include "InterfaceFixtures.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

#include <set>

namespace {

class PiecePanelTest : public CItemEngineTest {
protected:
    // The quads hold texture pointers, so they are deleted before the base fixture takes its own
    // state down.
    void TearDown() override
    {
        DeletePanelQuads(m_arrQuads);
        CItemEngineTest::TearDown();
    }
    // Deletes the quads of the last build first, because the tests count quads and index them from
    // 0. The returned value is the plan, a set of PLAN_ bits.
    uint32_t Build(const CItemTemplate& tmpl, const SInterfaceRect& rect)
    {
        DeletePanelQuads(m_arrQuads);
        return BuildPanelQuads(tmpl, 0, rect, 0xFF00FF00, m_arrQuads);
    }

    CPanelQuadArray m_arrQuads;
};

TEST_F(PiecePanelTest, AdjoiningPiecesOfOneTextureAtTheirOwnSizeAreOneQuad)
{
    AddTexture(16, 16);
    CItemTemplate* pTemplate = AddTemplate(0, 0, {GridLook(0, 4, 8, 4, 4, 8, 4)});
    ASSERT_NE(pTemplate, nullptr);

    // The columns and the rows are each 4 + 8 + 4 = 16 pixels, the same as this rectangle, so
    // nothing needs filling and all nine pieces join into one quad over the whole texture.
    const uint32_t nPlan = Build(*pTemplate, {10, 20, 26, 36});

    EXPECT_EQ(nPlan & (0xFF), 0u) << "no fill on either axis";
    ASSERT_EQ(m_arrQuads.GetSize(), 1);
    const CPanelQuad& quad = *m_arrQuads[0];
    EXPECT_EQ(quad.m_rect, (SInterfaceRect{10, 20, 26, 36}));
    EXPECT_EQ(quad.m_uv, (SQuadUV{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(quad.m_nColour, 0xFF00FF00u);
    EXPECT_EQ(quad.m_pTexture, Texture(0));
}

TEST_F(PiecePanelTest, CentreFillFollowsTheInnerWidth)
{
    // Edges in texture 0; the centre alone in texture 1, 8 texels of a texture 8 or 16 wide.
    struct Case {
        int nCentreTextureWidth;
        int nItemWidth;
        uint32_t nFill;
    } arrCases[] = {
        {8, 16, 0},            // inner width equal to the centre
        {8, 15, PLAN_CLIP_X},  // one pixel narrower
        {8, 17, PLAN_WRAP_X},  // wider, centre is the whole texture width
        {16, 17, PLAN_TILE_X}, // wider, centre is part of its texture
    };
    // The edges take 4 + 4 pixels, so item widths of 16, 15 and 17 leave 8, 7 and 9 for a centre
    // of 8. The height stays at 16, which fits the rows exactly, and the mask looks at the X bits
    // alone.
    for (const Case& c : arrCases) {
        // The look names its textures by index, so each case needs a fresh fixture in which the
        // next two textures are 0 and 1 again.
        TearDown();
        SetUp();
        AddTexture(16, 16);
        AddTexture(c.nCentreTextureWidth, 8);
        STestLook look = GridLook(0, 4, 8, 4, 4, 8, 4);
        look.Piece(PIECE_CENTRE, 1, 0, 0, 8, 8);
        CItemTemplate* pTemplate = AddTemplate(0, 0, {look});
        ASSERT_NE(pTemplate, nullptr);
        EXPECT_EQ(Build(*pTemplate, {0, 0, c.nItemWidth, 16}) & (PLAN_WRAP_X | PLAN_TILE_X | PLAN_STRETCH_X | PLAN_CLIP_X),
                  c.nFill)
            << "texture " << c.nCentreTextureWidth << ", item " << c.nItemWidth;
    }
}

TEST_F(PiecePanelTest, WrappedCentreIsOneQuadRepeatedByAddressing)
{
    AddTexture(16, 16);
    AddTexture(8, 8);
    STestLook look = GridLook(0, 4, 8, 4, 4, 8, 4);
    look.Piece(PIECE_CENTRE, 1, 0, 0, 8, 8);
    CItemTemplate* pTemplate = AddTemplate(0, 0, {look});

    // The inner width is 28 - 8 = 20, from 4 to 24. Repeating an 8-texel texture over it takes a
    // right coordinate of 20 / 8 = 2.5, beyond 1, which is why the quad must carry QUAD_TILE.
    Build(*pTemplate, {0, 0, 28, 16});

    ASSERT_GE(m_arrQuads.GetSize(), 1);
    const CPanelQuad& centre = *m_arrQuads[0];
    EXPECT_EQ(centre.m_rect, (SInterfaceRect{4, 4, 24, 12}));
    EXPECT_TRUE(centre.m_nFlags & QUAD_TILE);
    EXPECT_FLOAT_EQ(centre.m_uv.uRight, 20.0f / 8.0f);
}

TEST_F(PiecePanelTest, LeftEdgeOfNoWidthMergesAndTiledCentreStartsAtTheItemsLeft)
{
    AddTexture(32, 16);
    STestLook look = GridLook(0, 0, 8, 4, 4, 8, 4);
    CItemTemplate* pTemplate = AddTemplate(0, 0, {look});

    // With no left column and 4 pixels on the right, the centre covers 100 to 120: two full tiles
    // of 8 and one of 4. The piece is 8 of the texture's 32 texels, so it is tiled with separate
    // quads, not wrapped.
    const uint32_t nPlan = Build(*pTemplate, {100, 0, 124, 16});

    EXPECT_TRUE(nPlan & PLAN_MERGED_LEFT);
    EXPECT_TRUE(nPlan & PLAN_TILE_X);
    ASSERT_GE(m_arrQuads.GetSize(), 3);
    EXPECT_EQ(m_arrQuads[0]->m_rect.left, 100);
    EXPECT_EQ(m_arrQuads[0]->m_rect.right, 108);
    EXPECT_EQ(m_arrQuads[1]->m_rect.left, 108);
    EXPECT_EQ(m_arrQuads[2]->m_rect.left, 116) << "the remainder tile";
    EXPECT_EQ(m_arrQuads[2]->m_rect.right, 120);
}

TEST_F(PiecePanelTest, StretchOnBothAxesShowsTheWholeCentrePieceInOneQuad)
{
    AddTexture(32, 32);
    CItemTemplate* pTemplate = AddTemplate(0, TEMPLATE_STRETCH_X | TEMPLATE_STRETCH_Y, {GridLook(0, 4, 8, 4, 4, 8, 4)});

    const uint32_t nPlan = Build(*pTemplate, {0, 0, 100, 60});

    EXPECT_EQ(nPlan & (PLAN_STRETCH_X | PLAN_STRETCH_Y), PLAN_STRETCH_X | PLAN_STRETCH_Y);
    // The centre is found by its rectangle, so the test doesn't depend on where it stands among
    // the quads. Counting the matches also catches a centre that was added twice.
    int nCentres = 0;
    for (const CPanelQuad* pQuad : m_arrQuads) {
        if (pQuad->m_rect != SInterfaceRect{4, 4, 96, 56})
            continue;
        ++nCentres;
        EXPECT_EQ(pQuad->m_uv, (SQuadUV{4.0f / 32, 12.0f / 32, 4.0f / 32, 12.0f / 32}));
    }
    EXPECT_EQ(nCentres, 1);
}

TEST_F(PiecePanelTest, TilesLeaveARemainderTileOnlyWhenTheLengthDoesNotDivide)
{
    const int nTexture = AddTexture(16, 8);
    struct Case {
        int nWidth;
        int nQuads;
        float fLastURight;
    } arrCases[] = {{24, 3, 0.5f}, {20, 3, 0.25f}};
    // Both widths give three quads, so the last right coordinate tells them apart: 24 ends on a
    // full tile, 8 / 16 = 0.5, while 20 leaves 4 pixels, 4 / 16 = 0.25. A needless empty tile
    // after 24 would make the count four.
    for (const Case& c : arrCases) {
        DeletePanelQuads(m_arrQuads);
        EXPECT_EQ(TilePieceX({0, 0, c.nWidth, 8}, m_arrQuads, {0, 0, 8, 8}, Texture(nTexture), 0, 0xFFFFFFFF), 1);
        ASSERT_EQ(m_arrQuads.GetSize(), c.nQuads) << c.nWidth;
        EXPECT_FLOAT_EQ(m_arrQuads[c.nQuads - 1]->m_uv.uRight, c.fLastURight) << c.nWidth;
    }
}

TEST_F(PiecePanelTest, TileOfNoLengthEndsWithOneQuadAndAReport)
{
    AddTexture(16, 8);
    STestLook look;
    // Left and right are both 4, so the piece is 0 texels wide and stepping by its width would
    // never reach the end of the 40-pixel item.
    look.Piece(PIECE_CENTRE, 0, 4, 0, 4, 8);
    CItemTemplate* pTemplate = AddTemplate(0, 0, {look});
    // Reports made while the template was added must not count towards the single one expected
    // below.
    m_errors.Clear();

    InterfaceRoot().strSetName = "Interface\\Damaged.dat";
    for (int nDraw = 0; nDraw < 3; ++nDraw) {
        DeletePanelQuads(m_arrQuads);
        EXPECT_EQ(BuildTemplatePanel(*pTemplate, {0, 0, 40, 8}, m_arrQuads), 1);
        EXPECT_EQ(m_arrQuads.GetSize(), 1);
    }
    InterfaceRoot().strSetName = "";
    // Said once, naming the set, however often the panel is drawn.
    EXPECT_EQ(m_errors.Count(), 1u);
    EXPECT_TRUE(m_errors.Contains("Interface set Interface\\Damaged.dat: a piece of 0 texels cannot be tiled"));
}

TEST_F(PiecePanelTest, ACentreTiledBothWaysWithItsBottomAboveItsTopEndsWithOneRowAndAReport)
{
    AddTexture(32, 32);
    STestLook look = GridLook(0, 4, 8, 4, 4, 8, 4);
    // The top is 12 and the bottom 4, a height of -8, so stepping down by it would move away from
    // the panel's bottom. The width is still 8: one row across the inner 92 pixels is 11 full
    // tiles and one of 4. The limit of 100 leaves room for the quads of the edges.
    look.Piece(PIECE_CENTRE, 0, 4, 12, 12, 4);
    CItemTemplate* pTemplate = AddTemplate(0, 0, {look});
    ASSERT_NE(pTemplate, nullptr);
    m_errors.Clear();

    const uint32_t nPlan = Build(*pTemplate, {0, 0, 100, 100});

    EXPECT_EQ(nPlan & (PLAN_TILE_X | PLAN_TILE_Y), PLAN_TILE_X | PLAN_TILE_Y);
    EXPECT_TRUE(m_errors.Contains("height -8"));
    // One row of tiles along the centre's width, not rows stacked without end.
    EXPECT_LT(m_arrQuads.GetSize(), 100);
}

TEST_F(PiecePanelTest, EdgesOfNegativeHeightDoNotStretchTheTiledCentreBeyondThePanel)
{
    AddTexture(32, 32);
    STestLook look = GridLook(0, 4, 8, 4, 4, 8, 4);
    look.Piece(PIECE_CENTRE, 0, 4, 4, 12, 12);
    // The top edge is 4 - 20000 = -19996 high and the bottom one -20000 - 12 = -20012. Subtracting
    // both from 100 would give an inner height of 40108, over 5000 rows of 8 pixels.
    look.Piece(PIECE_TOP, 0, 4, 20000, 12, 4);
    look.Piece(PIECE_BOTTOM, 0, 4, 12, 12, -20000);
    CItemTemplate* pTemplate = AddTemplate(0, 0, {look});
    ASSERT_NE(pTemplate, nullptr);

    const uint32_t nPlan = Build(*pTemplate, {0, 0, 100, 100});

    EXPECT_EQ(nPlan & (PLAN_TILE_X | PLAN_TILE_Y), PLAN_TILE_X | PLAN_TILE_Y);
    // The centre's rows fill the panel: about 12 of 12 tiles, not rows 40000 pixels tall.
    EXPECT_LT(m_arrQuads.GetSize(), 400);
}

TEST_F(PiecePanelTest, RandomPlacementChoosesAnotherOffsetOnEachBuild)
{
    AddTexture(64, 8);
    // The quad shows 8 of the piece's 64 texels, so its left coordinate can vary. Single offsets
    // may repeat, so the test asks just for more than one distinct value in 20 builds. The array
    // is not emptied in between, and the newest quad is the last.
    std::set<float> setOffsets;
    for (int i = 0; i < 20; ++i) {
        AddPieceQuad(m_arrQuads, {0, 0, 8, 8}, {0, 0, 64, 8}, Texture(0), 2, 0xFFFFFFFF);
        setOffsets.insert(m_arrQuads[m_arrQuads.GetSize() - 1]->m_uv.uLeft);
    }
    EXPECT_GT(setOffsets.size(), 1u);
}

TEST_F(PiecePanelTest, TextureCoordinatesAndTheOutsideFlag)
{
    AddTexture(16, 8);
    bool bOutside = false;
    // Rectangles are given as left, top, right, bottom, but coordinates as left, right, top,
    // bottom. Here that is 4 / 16, 12 / 16, 2 / 8 and 6 / 8.
    SQuadUV uv = RectToTexCoords(1, {4, 2, 12, 6}, Texture(0), 8, 4, &bOutside);
    EXPECT_FALSE(bOutside);
    EXPECT_EQ(uv, (SQuadUV{0.25f, 0.75f, 0.25f, 0.75f}));
    // A left of -4 sets the flag, yet the coordinate is not clamped: -4 / 16 = -0.25.
    uv = RectToTexCoords(1, {-4, 0, 12, 8}, Texture(0), 16, 8, &bOutside);
    EXPECT_TRUE(bOutside);
    EXPECT_FLOAT_EQ(uv.uLeft, -0.25f);
    // Without a texture there is no size to divide by, and the result is a default SQuadUV.
    EXPECT_EQ(RectToTexCoords(1, {0, 0, 4, 4}, nullptr, 4, 4, &bOutside), SQuadUV{});
}

} // namespace
