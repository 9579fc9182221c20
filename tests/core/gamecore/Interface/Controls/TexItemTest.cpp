/*
 * Checks how a texture item names its bitmap, maps a source rectangle to one quad and turns an
 * alpha into a vertex colour. Each item is created without a bitmap name and given a texture the
 * test made itself, and the test deletes that texture after the item is destroyed.
 */
#include "gamecore/Interface/Controls/TexItem.h"

#include "ControlsFixture.h"
#include "gamecore/Interface/Items/InterfaceState.h"

#include <gtest/gtest.h>

namespace {

class TexItemTest : public CControlsTest {
protected:
    CSTexItem* MakeItem(CSDialog& dialog)
    {
        auto* pItem = new CSTexItem;
        EXPECT_TRUE(pItem->Create("", 0.0f, 0.0f, WS_POPUP | WS_VISIBLE, {10, 10, 110, 60}, &dialog, 1));
        return pItem;
    }
};

TEST_F(TexItemTest, BitmapNamesWithoutPathOrExtensionComeFromTheInterfaceFolder)
{
    // Both a path and an extension must be missing for the folder and .bmp to be added; either one
    // alone leaves the name as it is.
    EXPECT_STREQ(TexItemBitmapName("Frame").GetText(), "Interface\\Frame.bmp");
    EXPECT_STREQ(TexItemBitmapName("Menu\\Frame").GetText(), "Menu\\Frame");
    EXPECT_STREQ(TexItemBitmapName("Frame.tga").GetText(), "Frame.tga");
}

TEST_F(TexItemTest, NegativeSourceEdgesShowTheWholeTextureInOneQuad)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CSTexItem* pItem = MakeItem(*pDialog);
    c_D3DTEXTURE* pTexture = c_D3DTEXTURE::CreateTexture(256, 128, GFXFMT_A8R8G8B8, 0, 0);
    // An edge of -1 stands for the texture's own size, here 256 by 128. The later 64-pixel edge
    // covers 64 / 256 = 0.25 of the width.
    pItem->SetTexture(pTexture, 0, 0.0f, 0.0f, -1.0f, -1.0f);
    EXPECT_EQ(pItem->GetSource().right, 256.0f);
    EXPECT_EQ(pItem->GetSource().bottom, 128.0f);
    ASSERT_NE(pItem->GetCurrentLook(), nullptr);
    ASSERT_EQ(pItem->GetCurrentLook()->m_arrPanelQuads.GetSize(), 1);
    // Taken as a copy, because the second SetTexture changes what the item shows before the two
    // are compared.
    const SQuadUV whole = pItem->GetCurrentLook()->m_arrPanelQuads[0]->m_uv;
    EXPECT_EQ(pItem->GetCurrentLook()->m_arrPanelQuads[0]->m_rect, pItem->GetRect());
    EXPECT_NEAR(whole.uRight, 1.0f, 0.01f);
    pItem->SetTexture(pTexture, 0, 0.0f, 0.0f, 64.0f, 64.0f);
    const CPanelQuad& corner = *pItem->GetCurrentLook()->m_arrPanelQuads[0];
    EXPECT_LT(corner.m_uv.uRight, whole.uRight);
    EXPECT_NEAR(corner.m_uv.uRight, 0.25f, 0.01f);
    // Texture items never take the mouse.
    EXPECT_EQ(pItem->ChildFromPoint(20, 20, 0), nullptr);
    pDialog->DestroyWindow();
    delete pTexture;
}

TEST_F(TexItemTest, AlphaIsWhiteWithAlphaOnAlphaFormatsAndGreyOnOthers)
{
    const struct {
        uint32_t nFormat;
        uint32_t nColour;
    } cases[] = {{GFXFMT_A8R8G8B8, 0x80FFFFFF}, {GFXFMT_A4R4G4B4, 0x80FFFFFF}, {GFXFMT_X8R8G8B8, 0x80808080},
                 {GFXFMT_R5G6B5, 0x80808080}};
    CRef<CRecordingDialog> pDialog = OpenDialog();
    for (const auto& c : cases) {
        CSTexItem* pItem = MakeItem(*pDialog);
        c_D3DTEXTURE* pTexture = c_D3DTEXTURE::CreateTexture(16, 16, c.nFormat, 0, 0);
        // Set by hand so that the item sees exactly the format of this case, whatever
        // CreateTexture settled on.
        pTexture->m_nFormat = c.nFormat;
        pItem->SetTexture(pTexture, 0, 0.0f, 0.0f, -1.0f, -1.0f);
        // 128 is 0x80. With an alpha channel it goes into the top byte over white; without one it
        // is repeated in all four bytes, which dims the colour instead.
        pItem->SetAlpha(128);
        EXPECT_EQ(pItem->GetCurrentLook()->m_arrPanelQuads[0]->m_nColour, c.nColour) << c.nFormat;
        pItem->DestroyWindow();
        delete pTexture;
    }
    pDialog->DestroyWindow();
}

} // namespace
