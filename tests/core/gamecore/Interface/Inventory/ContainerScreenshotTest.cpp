// The chest and the shop page drawn on the OpenGL device (the offscreen driver without a display) and
// read back from the screen: each item is a cell of the page's template look at its place on the grid of
// the inventory's squares, and the take-all button shows beside a chest but not in a shop.
#include "../../../3dengineex/D3DInterface/GlInterfaceFixture.h"
#include "../Items/InterfaceFixtures.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The width is also the row length when a pixel is looked up in the picture read back, so the
// device must be created with exactly this size.
constexpr int SCREEN_WIDTH = 400;
constexpr int SCREEN_HEIGHT = 200;
constexpr uint32_t BLACK = 0xFF000000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;
// Indices into the interface set's texture list. They must follow the order in which SetUp adds
// the colours: green first, then blue.
enum { TEX_GREEN, TEX_BLUE };
constexpr uint32_t TEMPLATE_CELL = 40, TEMPLATE_BUTTON = 41;
constexpr int INVENTORY_AREA_ID = 52;

// A look filled with one texture, so that a single pixel tells what was drawn there. A negative
// index adds no piece, which leaves the background visible.
STestLook SolidLook(int16_t nTexture)
{
    STestLook look;
    if (nTexture >= 0)
        look.Piece(PIECE_CENTRE, nTexture, 0, 0, 8, 8);
    look.arrValues = {0, -1};
    return look;
}

// The hero inventory beside the page: 8 x 4 squares of 20 pixels.
class CInventoryStandIn : public CItemsListControl {
public:
    // The area is set here because DrawPage() adds no static with INVENTORY_AREA_ID. 160 / 8 and
    // 80 / 4 give the 20-pixel squares.
    CInventoryStandIn() : CItemsListControl(GridLayout()) { SetArea({0, 0, 160, 80}); }
    int GetId() const override { return 6; }

private:
    // Static because it runs while the base class is still being constructed, before there are any
    // members to use.
    static SLayout GridLayout()
    {
        SLayout layout;
        layout.nAreaItemId = INVENTORY_AREA_ID;
        layout.nFirstCellId = 3000;
        layout.nColumns = 8;
        layout.nRows = 4;
        return layout;
    }
};

// Sets up a device, solid-colour templates and the demo's objects. DrawPage() then builds a dialog
// around one object and returns the frame, in which the tests check single pixels.
class ContainerScreenshotTest : public CGlInterfaceTest {
protected:
    // The size has to be known before the base SetUp() runs, hence the constructor.
    ContainerScreenshotTest()
    {
        m_nWidth = SCREEN_WIDTH;
        m_nHeight = SCREEN_HEIGHT;
    }
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        // A skip in the base only leaves the base's own SetUp(), so it must be checked again
        // before the device is used. TearDown() runs even then and checks it too.
        if (IsSkipped())
            return;
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        // At a scale of 1 the dialog coordinates equal screen pixels, so the tests can work out
        // sample points directly from the rectangles.
        SetInterfaceScale(1.0f, 1.0f);
        SetInterfaceScreenSize(SCREEN_WIDTH, SCREEN_HEIGHT, 0);
        for (uint32_t nColour : {GREEN, BLUE}) {
            c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(8, 8, GFXFMT_A8R8G8B8, 0, 1);
            const std::vector<uint32_t> arrTexels(8 * 8, nColour);
            pTexture->CopyPixels(arrTexels.data(), nullptr);
            InterfaceSet().arrTextures.Add(pTexture);
        }
        // Template 0 draws nothing. The grid area uses it, so squares without an item stay black.
        SetInterfaceTemplate(0, MakeTemplate(0, {SolidLook(-1)}));
        SetInterfaceTemplate(TEMPLATE_CELL, MakeTemplate(0, {SolidLook(TEX_GREEN)}));
        SetInterfaceTemplate(TEMPLATE_BUTTON, MakeTemplate(0, {SolidLook(TEX_BLUE)}));
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // Taken down from the top: the controls, then the dialogs they sit on, then the
            // textures, which need the device that the base removes last.
            m_pArray.reset();
            CloseAllDialogs(1);
            InterfaceRoot().pActive.Release();
            for (c_D3DTEXTURE*& pTexture : InterfaceSet().arrTextures)
                m_pInterface->ReleaseTexture(pTexture, 0);
            InterfaceSet().arrTextures.RemoveAll();
            UnloadInterfaceSetData();
            // The screen size is global, so it is put back for the tests that follow.
            SetInterfaceScreenSize(0, 0, 0);
            FreeParameters();
        }
        CGlInterfaceTest::TearDown();
    }
    static CInventoryItem Potion(int32_t nEntryId, int nWidth, int nHeight)
    {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, 0);
        const int32_t anWords[] = {1, nWidth, nHeight, 20};
        std::memcpy(arrBlock.data(), anWords, sizeof(anWords));
        CInventoryItem item;
        item.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), nEntryId, arrBlock.data(), nEntryId, 0, 0);
        item.m_nCount = 1;
        return item;
    }
    // The assertion ends this helper only, which is possible because it returns void. DrawPage()
    // returns a value and so has to use EXPECT.
    void AddStatic(int nId, const SInterfaceRect& rect, uint32_t nTemplate)
    {
        auto* pStatic = new CSStatic;
        ASSERT_TRUE(pStatic->Create(WS_VISIBLE | WS_POPUP, CSStringW(), rect, m_pDialog.Get(), nId,
                                    GetInterfaceTemplate(nTemplate)));
    }
    // The page of the object on an open dialog, drawn and read back.
    std::vector<uint32_t> DrawPage(CStoreable* pObject)
    {
        m_pDialog.Attach(new CSDialog);
        EXPECT_TRUE(m_pDialog->Create({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        EXPECT_TRUE(m_pDialog->OpenDialog(nullptr, 1, 0, 0));
        AddStatic(CONTAINER_GRID_AREA_ID, {200, 40, 360, 120}, 0);
        // The cells take their look from this item's template, which is why items appear green.
        AddStatic(CONTAINER_CELL_TEMPLATE_ID, {0, 0, 10, 10}, TEMPLATE_CELL);
        AddStatic(CONTAINER_TAKE_ALL_ID, {200, 140, 260, 160}, TEMPLATE_BUTTON);
        m_pArray = std::make_unique<CItemsControlArray>(m_pDialog.Get());
        // Added before the page, which measures its squares from it.
        m_pArray->Add(new CInventoryStandIn);
        auto* pControl = new CContainerObjectControl(pObject, false);
        pControl->SetArea({200, 40, 360, 160});
        m_pArray->Add(pControl);

        EXPECT_EQ(m_pInterface->FrameUpdate(0), 1);
        m_pInterface->BeginFrame(0);
        // Clearing to black gives every pixel that nothing covers a known colour.
        m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, BLACK);
        DrawDialogs(0);
        m_pInterface->EndFrame();
        return ReadBackBuffer(*m_pInterface);
    }
    static uint32_t Pixel(const std::vector<uint32_t>& arrPixels, int x, int y)
    {
        // The alpha read back is overridden with full opacity, since the expected colours are
        // opaque and only the colour is of interest.
        return arrPixels[size_t(y) * SCREEN_WIDTH + size_t(x)] | 0xFF000000;
    }

    // Members are destroyed in reverse order, so the host outlives the dialog and the controls
    // declared after it.
    CTestInterfaceHost m_host;
    CRef<CSDialog> m_pDialog;
    std::unique_ptr<CItemsControlArray> m_pArray;
};

TEST_F(ContainerScreenshotTest, AChestShowsItsItemsAtTheirPlacesAndTheTakeAllButton)
{
    if (IsSkipped())
        GTEST_SKIP();
    CRef<CContainer> pChest;
    pChest.Attach(static_cast<CContainer*>(CreateObjectFromParamsBound(GetUpdateIdByName("LootChest"))));
    ASSERT_TRUE(pChest);
    // The 160 x 80 grid holds 8 x 4 squares of 20 pixels: a 2 x 2 item, then a 3 x 1 item beside it.
    pChest->GetItems() = {Potion(1, 2, 2), Potion(2, 3, 1)};
    const std::vector<uint32_t> arrPixels = DrawPage(pChest.Get());
    EXPECT_EQ(Pixel(arrPixels, 220, 60), GREEN) << "the 2 x 2 item";
    EXPECT_EQ(Pixel(arrPixels, 238, 78), GREEN) << "its bottom-right square";
    // The grid starts at (200, 40), so the first item covers x from 200 to 240. Cells are drawn a
    // pixel inside their squares, which leaves x = 240 black.
    EXPECT_EQ(Pixel(arrPixels, 240, 60), BLACK) << "the line between two items";
    EXPECT_EQ(Pixel(arrPixels, 290, 50), GREEN) << "the 3 x 1 item";
    // The 3 x 1 item fills only the first row, y from 40 to 60, so y = 70 is an empty square of
    // the second row.
    EXPECT_EQ(Pixel(arrPixels, 290, 70), BLACK) << "below it";
    EXPECT_EQ(Pixel(arrPixels, 230, 150), BLUE) << "take all";
    m_pDialog->DestroyWindow();
}

TEST_F(ContainerScreenshotTest, AShopShowsItsGoodsWithoutTakeAll)
{
    if (IsSkipped())
        GTEST_SKIP();
    CRef<CShopUnit> pShop;
    pShop.Attach(static_cast<CShopUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName("Trader"))));
    ASSERT_TRUE(pShop);
    pShop->GetStock() = {Potion(1, 1, 1), Potion(2, 1, 3)};
    const std::vector<uint32_t> arrPixels = DrawPage(pShop.Get());
    EXPECT_EQ(Pixel(arrPixels, 210, 50), GREEN) << "the first item";
    // The tall item stands in the second column, x from 220 to 240, and reaches down to y = 100. A
    // pixel at y = 90 is in its third square.
    EXPECT_EQ(Pixel(arrPixels, 230, 90), GREEN) << "the tall item beside it";
    EXPECT_EQ(Pixel(arrPixels, 210, 70), BLACK) << "below the first item";
    // The grid ends at y = 120, so only the take-all button could colour this point.
    EXPECT_EQ(Pixel(arrPixels, 230, 150), BLACK) << "no take all in a shop";
    m_pDialog->DestroyWindow();
}

} // namespace
