/*
 * Checks how the picture of an inventory item is found, fitted to its cells and clipped, and how
 * the button that shows it keeps its item, takes hits and is copied. The picture functions are
 * called directly with plain numbers, while the button tests place buttons in a dialog opened by
 * the widgets fixture. The last fixture also writes textures, effects and a parameter file to a
 * temporary folder, so that SetItem can go from an item type to its template and on to a texture.
 * That fixture relies on global file and parameter state, which it sets up in SetUp and takes down
 * again in reverse.
 */
#include "WidgetsFixture.h"
#include "common/TempDir.h"
#include "core/3dengineex/ParticleEx/ParticleEffectFixture.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Graph/AsyncTexLoader.h"
#include "gamecore/Interface/Widgets/InventoryItemButton.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

#include <gtest/gtest.h>

namespace {

TEST(InventoryPicture, ItemsAreFittedToTheirCellsAndCentred)
{
    // The picture takes the largest scale at which its cells fit, and the spare room is halved.
    // For 2 x 3 cells in 60 x 60 a cell is 60 / 3 = 20, so the picture is 40 wide and starts at
    // (60 - 40) / 2 = 10. An aspect of 2 halves the height to 30, leaving 15 above and below. In
    // 61 x 30 the spare 31 gives 15, not 15.5.
    const struct {
        int w, h, cw, ch;
        float fAspect;
        SInterfaceRect fit;
    } cases[] = {
        {60, 60, 2, 3, 1.0f, {10, 0, 50, 60}},  // full height, centred horizontally
        {60, 60, 3, 2, 1.0f, {0, 10, 60, 50}},  // full width, centred vertically
        {60, 60, 1, 1, 1.0f, {0, 0, 60, 60}},
        {60, 60, 1, 1, 2.0f, {0, 15, 60, 45}},  // wide pixels
        {61, 30, 1, 1, 1.0f, {15, 0, 45, 30}},  // the halving rounds toward zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitItemPicture(c.w, c.h, c.cw, c.ch, c.fAspect), c.fit) << c.cw << "x" << c.ch << " in " << c.w;
}

TEST(InventoryPicture, ThePictureIsTheDdsFileOfTheModelsBaseName)
{
    // The folder is dropped, then a tail starting at ? or @, then only the last extension, so
    // Sword.v2.tga?Idle keeps its .v2. A name with nothing after its folder gives an empty path,
    // not a bare .dds.
    const struct {
        const char* szName;
        const char* szPath;
    } cases[] = {
        {"Sword", "Interface\\InventoryTextures\\Sword.dds"},
        {"Items\\Sword.mdl", "Interface\\InventoryTextures\\Sword.dds"},
        {"Sword.v2.tga?Idle", "Interface\\InventoryTextures\\Sword.v2.dds"},
        {"Shield@80-120", "Interface\\InventoryTextures\\Shield.dds"},
        {"", ""},
        {"Items\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InventoryPicturePath(c.szName), c.szPath) << c.szName;
}

TEST(InventoryPicture, ClippingCutsTheTextureInProportion)
{
    // A 40 pixel picture of 64 texels, scrolled 20 pixels above its window.
    SInterfaceRect screen = {0, -20, 40, 20}, texels = {0, 0, 64, 64};
    // Both rectangles are changed in place, which is why the second half of the test sets them
    // again before its call.
    ClipPicture(screen, texels, {0, 0, 100, 100});
    EXPECT_EQ(screen, (SInterfaceRect{0, 0, 40, 20}));
    // Half of the picture's height is cut off, 20 of 40 pixels, so the texture starts at 64 * 20 /
    // 40 = 32. Without this the whole texture would be squeezed into the visible part.
    EXPECT_EQ(texels, (SInterfaceRect{0, 32, 64, 64}));
    screen = {90, 0, 130, 40};
    texels = {0, 0, 64, 64};
    ClipPicture(screen, texels, {0, 0, 100, 100});
    EXPECT_EQ(screen, (SInterfaceRect{90, 0, 100, 40}));
    // On the right edge 10 of 40 pixels remain, which leaves 64 * 10 / 40 = 16 texels. The left
    // edge of the texture does not move.
    EXPECT_EQ(texels, (SInterfaceRect{0, 0, 16, 64}));
}

class InventoryItemButtonTest : public CWidgetsTest {
protected:
    CInventoryItemButton* MakeButton(CSDialog& dialog, const SInterfaceRect& rect, const SInterfaceRect& clip = {})
    {
        auto* pButton = new CInventoryItemButton;
        // A fatal ASSERT returns without a value and does not compile in a function that returns a
        // pointer, so a failed creation is reported with EXPECT. An empty clip rectangle means
        // that the button is not clipped.
        EXPECT_EQ(pButton->Create(WS_POPUP | WS_VISIBLE, rect, clip, &dialog, 30, nullptr), 1);
        return pButton;
    }
};

TEST_F(InventoryItemButtonTest, ARepeatedItemDoesNoWorkAndABlocklessCallRefitsANewSize)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CInventoryItemButton* pButton = MakeButton(*pDialog, {0, 0, 60, 60});
    // The picture rectangles below are worked out for a client area 60 wide, so the test stops
    // here if a border has taken some of it.
    ASSERT_EQ(pButton->GetClientRect().Width(), 60);
    uint8_t arrBlock[INVENTORY_BLOCK_SIZE] = {};
    // A value that differs from the default block, where this byte is 0, so the checks can tell
    // which of the two the button holds.
    arrBlock[12] = 3;
    pButton->SetItem(0x10005, arrBlock, 2, 3);
    EXPECT_EQ(pButton->GetItemType(), 0x10005u);
    EXPECT_EQ(pButton->GetBlock()[12], 3);
    EXPECT_EQ(pButton->GetPictureRect(), (SInterfaceRect{10, 0, 50, 60}));
    // Same type and variant: a new size alone goes unnoticed.
    pButton->SetItem(0x10005, arrBlock, 3, 2);
    EXPECT_EQ(pButton->GetPictureRect(), (SInterfaceRect{10, 0, 50, 60}));
    // Without a block the size counts.
    pButton->SetItem(0x10005, nullptr, 3, 2);
    EXPECT_EQ(pButton->GetPictureRect(), (SInterfaceRect{0, 10, 60, 50}));
    EXPECT_EQ(pButton->GetBlock()[0], 1) << "the default block";
    EXPECT_EQ(pButton->GetBlock()[12], 0);
    // Type 0 does not empty the button: the old type remains until ClearItem is called.
    pButton->SetItem(0, nullptr, 1, 1);
    EXPECT_EQ(pButton->GetItemType(), 0x10005u) << "type 0 only drops the picture";
    pButton->ClearItem();
    EXPECT_EQ(pButton->GetItemType(), 0u);
    EXPECT_EQ(pButton->IsInventoryItemButton(), 1);
}

TEST_F(InventoryItemButtonTest, AClippedButtonIsHitOnlyInsideItsClipRectangle)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    // Scrolled half out of the window at the top.
    CInventoryItemButton* pButton = MakeButton(*pDialog, {100, 80, 140, 120}, {0, 100, 400, 400});
    // The button covers y 80 to 120 but its clip rectangle begins at y 100. A point at y 110 lies
    // in both and hits; one at y 90 lies in the button only and must fall through to whatever is
    // shown there.
    EXPECT_EQ(pButton->HitTest(120, 110, 0), 1);
    EXPECT_EQ(pButton->HitTest(120, 90, 0), 0);
    EXPECT_EQ(pButton->ChildFromPoint(120, 90, 0), nullptr);
    EXPECT_EQ(pButton->ChildFromPoint(120, 110, 0), pButton);
    // Input transparency wins over position: the point that was hit before is now refused.
    pButton->SetInputTransparent(1);
    EXPECT_EQ(pButton->HitTest(120, 110, 0), 0);
    // Without a clip rectangle the whole button is hit.
    CInventoryItemButton* pOpen = MakeButton(*pDialog, {200, 80, 240, 120});
    EXPECT_EQ(pOpen->HitTest(220, 85, 0), 1);
}

TEST_F(InventoryItemButtonTest, AButtonMadeLikeAnotherTakesItsPlaceKindAndItem)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pOld = new CInventoryItemButton;
    // The disabled and automatic check box styles are unlike those MakeButton gives, so the copy
    // can only have them by taking them from this button.
    ASSERT_EQ(pOld->Create(WS_POPUP | WS_VISIBLE | WS_DISABLED | BS_AUTOCHECKBOX, {10, 20, 70, 80}, {}, pDialog.Get(),
                           31, nullptr),
              1);
    // Added before the copy is made, so that the old button is not the last child. Otherwise a
    // copy simply appended at the end would pass the order check.
    CInventoryItemButton* pAfter = MakeButton(*pDialog, {200, 0, 240, 40});
    pOld->SetMarked(1);
    pOld->SetItem(0x10005, nullptr, 2, 3);
    auto* pNew = new CInventoryItemButton;
    ASSERT_EQ(pNew->CreateLike(*pOld, 30, 30, pDialog.Get(), 32, nullptr), 1);
    // The corner comes from the old button and the size from the call: 10 + 30 = 40 and 20 + 30 =
    // 50.
    EXPECT_EQ(pNew->GetRect(), (SInterfaceRect{10, 20, 40, 50}));
    EXPECT_EQ(pNew->GetKind(), BUTTON_CHECK_BOX);
    EXPECT_TRUE(pNew->GetStateWord() & BUTTON_AUTOMATIC);
    EXPECT_TRUE(pNew->GetStateWord() & CTRL_DISABLED);
    EXPECT_TRUE(pNew->GetStateWord() & CTRL_MARKED);
    EXPECT_EQ(pNew->GetTemplate(), pOld->GetTemplate());
    EXPECT_EQ(pNew->GetItemType(), 0x10005u);
    // The item's 2 x 3 cells are fitted again to the new size and not copied from the old 60 x 60
    // picture. With 10 pixels a cell the result is {5, 0, 25, 30}.
    EXPECT_EQ(pNew->GetPictureRect(), FitItemPicture(30, 30, 2, 3, 1.0f));
    // Right after the old one in the child order, before the button added after it.
    int nOld = -1, nNew = -1, nAfter = -1;
    // GetChild returns null past the last child, which ends the loop. An index that stays at -1
    // means the button was not found, and the checks below then fail.
    for (int i = 0; CInterfaceItem* pChild = pDialog->GetChild(i); ++i) {
        nOld = pChild == pOld ? i : nOld;
        nNew = pChild == pNew ? i : nNew;
        nAfter = pChild == pAfter ? i : nAfter;
    }
    EXPECT_EQ(nNew, nOld + 1);
    EXPECT_LT(nNew, nAfter);
}

// Spell cards (class 0x422) whose picture is a particle effect show the texture of its first emitter.
class InventoryEffectPictureTest : public InventoryItemButtonTest {
protected:
    void SetUp() override
    {
        InventoryItemButtonTest::SetUp();
        // One effect shows a rectangle of its texture, the other the first cell of a 2 x 1 atlas.
        std::unique_ptr<CParticlesMesh> pEffect = PointEffectSource();
        // One particle is edited between two writes, so the order counts: Ember.prt is written in
        // texture mode 1 with the rectangle, then Atlas.prt in mode 0 with two columns. The
        // rectangle is still set in the second file, and the atlas case shows that mode 0 does not
        // use it.
        CParticleParams& particle = *pEffect->m_arrParticles[0];
        particle.arrTextures = {"Textures\\Particles\\ember.dds"};
        particle.nTextureMode = 1;
        // Stored as left, top, right, bottom, whereas the button reports left, right, top, bottom.
        // The expected values in the test are therefore 0.25, 0.5, 0, 0.5.
        const float afRect[4] = {0.25f, 0.0f, 0.5f, 0.5f};
        std::copy(std::begin(afRect), std::end(afRect), particle.afRect);
        WriteFile("data/Particles/Ember.prt", pEffect->Write(2));
        particle.nTextureMode = 0;
        particle.nAtlasColumns = 2;
        WriteFile("data/Particles/Atlas.prt", pEffect->Write(2));
        // One byte is enough for each texture, since the test looks at the picture's name and
        // rectangle and not at its pixels.
        WriteFile("data/textures/Particles/ember.dds", {0});
        WriteFile("data/textures/Interface/InventoryTextures/Card.dds", {0});
        CFileManager::Mount(m_dir.VfsFile("data").c_str(), m_dir.VfsFile("user").c_str(), "wd");
        new c_MX_WDFILE_RESBIND();

        CParFileWriter writer;
        const int nGroup = writer.AddGroup();
        // Each returned number is the item type later passed to SetItem. The sword uses the same
        // effect as the ember card, so only its class can make the outcome differ. Missing.prt is
        // never written to disk.
        m_nEmberCard = AddObjectTemplate(writer, nGroup, "EmberCard", CLASS_ID_MAGIC_CARD, "Ember.prt", {});
        m_nPlainCard = AddObjectTemplate(writer, nGroup, "PlainCard", CLASS_ID_MAGIC_CARD, "Card.vdf", {});
        m_nEmberSword = AddObjectTemplate(writer, nGroup, "EmberSword", CLASS_ID_EQUIPMENT, "Ember.prt", {});
        m_nMissing = AddObjectTemplate(writer, nGroup, "MissingCard", CLASS_ID_MAGIC_CARD, "Missing.prt", {});
        m_nAtlasCard = AddObjectTemplate(writer, nGroup, "AtlasCard", CLASS_ID_MAGIC_CARD, "Atlas.prt", {});
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: parameters, resource binding, file mount, then
        // the widgets.
        FreeParameters();
        DeleteResourceBinding();
        CFileManager::Unmount();
        InventoryItemButtonTest::TearDown();
    }
    void WriteFile(const std::string& strName, const std::vector<uint8_t>& arrBytes)
    {
        const std::filesystem::path path = m_dir.Path() / strName;
        // An output stream does not create folders, so they are made first. The stream is a
        // temporary that closes at the end of its statement, which leaves the file complete before
        // anything reads it.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    }

    CTempDir m_dir;
    uint32_t m_nEmberCard = 0, m_nPlainCard = 0, m_nEmberSword = 0, m_nMissing = 0, m_nAtlasCard = 0;
};

TEST_F(InventoryEffectPictureTest, ACardWithoutAPictureShowsItsEffectsTexture)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    const struct {
        const char* szCase;
        uint32_t nType;
        const char* szPicture;  // null: none
        std::vector<float> arrRect;  // left, right, top, bottom
    } arrCases[] = {
        {"the effect's texture and its rectangle", m_nEmberCard, "Particles\\ember.dds", {0.25f, 0.5f, 0.0f, 0.5f}},
        {"the first cell of an atlas", m_nAtlasCard, "Particles\\ember.dds", {0.0f, 0.5f, 0.0f, 1.0f}},
        {"a card's own picture comes first", m_nPlainCard, "Interface\\InventoryTextures\\Card.dds", {0, 1, 0, 1}},
        {"only spell cards fall back on their effect", m_nEmberSword, nullptr, {}},
        {"an effect file that cannot be read gives none", m_nMissing, nullptr, {}},
    };
    // Every case gets a new button, so a picture from the case before cannot pass for the result
    // of this one.
    for (const auto& c : arrCases) {
        CInventoryItemButton* pButton = MakeButton(*pDialog, {0, 0, 60, 60});
        pButton->SetItem(c.nType, nullptr, 1, 1);
        if (!c.szPicture) {
            EXPECT_EQ(pButton->GetPicture(), nullptr) << c.szCase;
            continue;
        }
        ASSERT_NE(pButton->GetPicture(), nullptr) << c.szCase;
        // The name is relative to the textures folder: the effect stores
        // Textures\Particles\ember.dds and the button's picture is called Particles\ember.dds.
        EXPECT_STREQ(pButton->GetPicture()->m_strName.GetText(), c.szPicture) << c.szCase;
        const float* pRect = pButton->GetPictureTextureRect();
        // The four floats are copied into a vector so that values are compared and not addresses.
        EXPECT_EQ(std::vector<float>(pRect, pRect + 4), c.arrRect) << c.szCase;
    }
    // Purged while the file mount and the resource binding still exist, since TearDown removes
    // both.
    PurgeParticlesMeshCache(1, 1);
}

} // namespace
