#include "3dengineex/D3DInterface/UserInterfaceLayer.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/LinesAndBitmaps.h"
#include "TextureFixture.h"

#include <set>

namespace {

using CUserInterfaceLayerTest = CTextureFolderTest;

}  // namespace

// Repeated selection names share one texture that holds a reference per entry; the cursors keep their
// hot spots; everything goes again with the layer.
TEST_F(CUserInterfaceLayerTest, ThePicturesAreSharedPerNameAndReleasedWithTheLayer)
{
    InitUserInterface();
    c_D3DTEXTURE* pSingle = GetSelectionTexture(0);
    ASSERT_NE(pSingle, nullptr);
    int nSingle = 0;
    std::set<c_D3DTEXTURE*> setSelections;
    for (int i = 0; i < UI_SELECTIONS; ++i) {
        setSelections.insert(GetSelectionTexture(i));
        nSingle += GetSelectionTexture(i) == pSingle;
    }
    EXPECT_EQ(nSingle, 9);
    EXPECT_EQ(pSingle->m_nRefCount, 9);
    EXPECT_EQ(setSelections.size(), 11u);
    EXPECT_EQ(GetSelectionTexture(UI_SELECTIONS), nullptr);

    const struct {
        int nCursor;
        int nHotX, nHotY;
    } arrCursors[] = {{0, 2, 2}, {1, 32, 32}, {2, 32, 32}};
    for (const auto& c : arrCursors) {
        int arrHot[2] = {};
        const SScreenBitmap* pCursor = GetUserInterfaceCursorImage(c.nCursor, arrHot);
        ASSERT_NE(pCursor, nullptr);
        EXPECT_NE(pCursor->pTexture, nullptr);
        EXPECT_EQ(arrHot[0], c.nHotX);
        EXPECT_EQ(arrHot[1], c.nHotY);
    }
    EXPECT_EQ(GetUserInterfaceCursorImage(3, nullptr), nullptr);
    EXPECT_NE(GetUserInterfaceAddOn(7), nullptr);
    EXPECT_EQ(GetUserInterfaceAddOn(8), nullptr);

    DestroyUserInterface();
    EXPECT_EQ(pSingle->m_nRefCount, 0);
    EXPECT_EQ(GetSelectionTexture(0), nullptr);
    EXPECT_FALSE(m_errors.Contains("Already released"));
}

// No input device feeds the layer: each frame puts the cursor state back at rest.
TEST_F(CUserInterfaceLayerTest, EveryFramePutsTheCursorBackAtRest)
{
    UpdateUserInterface();
    EXPECT_EQ(GetUserInterfaceCursor(), nullptr);
    InitUserInterface();
    const SUserInterfaceCursor* pCursor = GetUserInterfaceCursor();
    ASSERT_NE(pCursor, nullptr);
    EXPECT_EQ(pCursor->bVisible, 1);
    EXPECT_EQ(pCursor->nLeftButton, UI_BUTTON_UP);
    EXPECT_EQ(pCursor->nRightButton, UI_BUTTON_UP);
    auto& cursor = const_cast<SUserInterfaceCursor&>(*pCursor);
    cursor.nLeftButton = UI_BUTTON_PRESSED;
    cursor.nX = 40;
    cursor.nAddOnFlags = 3;
    UpdateUserInterface();
    EXPECT_EQ(pCursor->nLeftButton, UI_BUTTON_UP);
    EXPECT_EQ(pCursor->nX, 0);
    EXPECT_EQ(pCursor->nAddOnFlags, 0u);
    DestroyUserInterface();
}

// Quads still gathered when their texture goes (an interface unloaded, a device reset between frames)
// are dropped with it; quads of a texture that stays are still drawn.
TEST_F(CUserInterfaceLayerTest, ABatchLetsGoOfATextureThatIsReleased)
{
    Write("kept.dds", MakeDds(4, 0xFFFF0000));
    Write("gone.dds", MakeDds(4, 0xFF0000FF));
    const struct {
        bool bReleaseBatched;
        uint64_t nDraws;
    } arrCases[] = {{true, 0}, {false, 1}};
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.bReleaseBatched);
        c_D3DTEXTURE* pKept = Load("kept.dds");
        c_D3DTEXTURE* pGone = Load("gone.dds");
        ASSERT_TRUE(pKept && pGone);
        pKept->WaitReady();
        pGone->WaitReady();
        SUserInterfaceQuad quad;
        quad.pTexture = c.bReleaseBatched ? pGone : pKept;
        quad.x1 = quad.y1 = 8;
        AddUserInterfaceQuad(quad);
        m_pInterface->ReleaseTexture(pGone, 0);

        const SUserInterfaceQuadStats before = GetUserInterfaceQuadStats();
        FlushUserInterfaceQuads();
        EXPECT_EQ(GetUserInterfaceQuadStats().nDraws - before.nDraws, c.nDraws);
        m_pInterface->ReleaseTexture(pKept, 0);
    }
}
