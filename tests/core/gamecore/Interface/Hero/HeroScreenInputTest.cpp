// The hero screen as the player's mouse reaches it: the buttons and the pointer's place come from the
// input host, a press, a release and a double click go through the in-game interface to the interface
// root, and every frame the in-game interface hands the pointer to the dialogs, so that a press on an
// item and a move start its drag. What the player does shows in the orders the screen issues and in the
// tool-tips it opens.
#include "gamecore/Interface/Hero/HeroScreen.h"

#include "HeroScreenFixture.h"
#include "common/ArchiveBytes.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Controls/ToolTipCtrl.h"
#include "gamecore/Interface/Game/GameScreens.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Interface/Hero/DropGoldDialog.h"
#include "gamecore/Interface/Hero/EditAlchemyFormulaDialog.h"
#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"
#include "gamecore/Interface/Hero/HeroAlchemyControl.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Hero/HeroMagicInventoryControl.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Quests/ExchangeInventoryDialog.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Interface/Widgets/InventoryItemButton.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Hero/HeroMagicSlotsControl.h"
#include "gamecore/Graph/AsyncTexLoader.h"
#include "enginecore/Misc/Console.h"
#include "gamecore/Session/InterfaceScale.h"
#include "tools/lib/GameScreenTemplates.h"
#include "tools/lib/HeroPageTemplates.h"
#include "tools/lib/HeroScreenTexts.h"
#include "tools/lib/LanguageFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

constexpr uint32_t LEFT_BUTTON = 0x1;

class HeroScreenInputTest : public CHeroScreenTest {
protected:
    void SetUp() override
    {
        CHeroScreenTest::SetUp();
        // The pages beside the hero come from templates of their own.
        CDialogTemplateWriter writer;
        AddHeroScreenTemplates(writer);
        AddHeroPageTemplates(writer);
        AddGameScreenTemplates(writer);
        LoadTemplates(writer);
        // The screen's texts, as the demo language has them.
        CLanguageFileWriter language;
        AddHeroScreenTexts(language);
        language.AddText("translateKeyNone", u"(none)");
        std::filesystem::create_directories(m_dir.Path() / "data" / "Language");
        ASSERT_TRUE(language.WriteFile(m_dir.File("data/Language/English.lan")));
        MountData();
        ASSERT_EQ(CTranslator::LoadLanguage(), 1);
        m_pHero->SetFlags(m_pHero->GetFlags() | OBJECT_FLAG_ALIVE);
        Items().m_aInventory = {Potions(1, 0, 0, 1), Equipment("Blade", 2, 2, 0)};
        CHeroInventoryControl::s_nSavedScrollPosition = 0;
    }
    void TearDown() override
    {
        CloseCommandBar();
        GetCustomCommandRows().Clear();
        m_pScreen.Release();
        for (CStoreable* pObject : m_arrObjects) {
            pObject->ReleaseEntity(0);
            pObject->Release();
        }
        // The screens' picture batches are never collected here: they end as the game's shutdown ends them.
        StopAsyncTextureLoading();
        CTranslator::FreeTables();
        CHeroScreenTest::TearDown();
    }
    CHeroItems& Items() { return m_pHero->GetHeroItems(); }
    // A living object of the template beside the hero.
    CStoreable* Partner(const char* szTemplate)
    {
        auto* pObject = static_cast<CStoreable*>(CreateObjectFromParamsBound(GetUpdateIdByName(szTemplate)));
        pObject->SetFlags(pObject->GetFlags() | OBJECT_FLAG_ALIVE);
        m_arrObjects.push_back(pObject);
        return pObject;
    }
    void Open(CStoreable* pPartner)
    {
        m_pScreen = OpenHeroScreen(pPartner, HERO_TAB_INVENTORY);
        ASSERT_NE(m_pScreen.Get(), nullptr);
        Frame();
    }

    // ---- the player's mouse ----
    // One frame of the game: the interface sees where the pointer is.
    void Frame() { m_ui.PauseHandling(); }
    void MoveTo(const SInterfaceRect& rect) { MoveTo(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2); }
    void MoveTo(int x, int y)
    {
        m_host.m_nCursorX = x;
        m_host.m_nCursorY = y;
        Frame();
    }
    void Button(int nMessage)
    {
        const int32_t record[3] = {m_host.m_nCursorX, m_host.m_nCursorY, 0};
        m_ui.RouteInputMessage(nMessage, record, static_cast<int>(m_host.m_nMouseButtons));
    }
    void Press()
    {
        m_host.m_nMouseButtons |= LEFT_BUTTON;
        Button(IMSG_LBUTTONDOWN);
    }
    void Release()
    {
        m_host.m_nMouseButtons &= ~LEFT_BUTTON;
        Button(IMSG_LBUTTONUP);
    }
    // Press on the item, move a few frames and let go over the target.
    void Drag(const SInterfaceRect& from, const SInterfaceRect& to)
    {
        MoveTo(from);
        Press();
        MoveTo(from.left + from.Width() / 2 + 10, from.top + from.Height() / 2 + 10);
        MoveTo(to);
        Release();
    }
    void DoubleClick(const SInterfaceRect& rect)
    {
        MoveTo(rect);
        Press();
        Release();
        Button(IMSG_LBUTTONDBLCLK);
    }
    SInterfaceRect RectOf(int nId) const
    {
        CInterfaceItem* pItem = m_pScreen->GetDlgItem(nId);
        EXPECT_NE(pItem, nullptr) << nId;
        return pItem ? pItem->GetRect() : SInterfaceRect{};
    }
    // The inventory cell that shows the entry.
    SInterfaceRect CellOfEntry(int32_t nEntryId) const
    {
        const auto* pGrid = static_cast<const CItemsListControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_INVENTORY));
        for (int i = 0; pGrid && i < pGrid->GetCells().GetSize(); ++i)
            if (pGrid->GetCells()[i].m_item.m_nEntryId == nEntryId)
                return RectOf(HERO_INVENTORY_FIRST_CELL_ID + i);
        ADD_FAILURE() << "no cell shows entry " << nEntryId;
        return {};
    }
    // The text of the tool-tip a cell opens; empty without one.
    CSStringW TipOf(int nCellId) const
    {
        auto* pCell = dynamic_cast<CSDialogItem*>(m_pScreen->GetDlgItem(nCellId));
        CInterfaceItem* pTip = pCell ? pCell->GetToolTip() : nullptr;
        return pTip ? pTip->GetText() : CSStringW();
    }
    // The single command issued since the last call, checked for its type, target and parameters.
    void ExpectIssued(int32_t nType, CStoreable* pTarget, std::map<int, int32_t> params, const char* szCase)
    {
        ASSERT_EQ(m_path.m_arrIssued.size(), 1u) << szCase;
        const SIssuedCommand issued = TakeIssued();
        EXPECT_EQ(issued.nType, nType) << szCase;
        EXPECT_EQ(issued.pTarget, pTarget) << szCase;
        for (const auto& [nParam, nValue] : params)
            EXPECT_EQ(issued.params.count(nParam) ? issued.params.at(nParam) : 0, nValue) << szCase << ": word " << nParam;
    }

    // ---- the player's pad ----
    void Pad(int nCode)
    {
        const int32_t record[1] = {nCode};
        m_ui.RouteInputMessage(IMSG_PAD_DOWN, record, 0);
    }
    // The id of the inventory button that shows the entry.
    int GridCellId(int32_t nEntryId) const
    {
        const SInterfaceRect rect = CellOfEntry(nEntryId);
        return m_pScreen->GetControls().FindById(HERO_CONTROL_INVENTORY)->CellAtPoint(rect.left + 1, rect.top + 1, true, false);
    }
    int PadFocusId() const
    {
        const auto* pFocus = dynamic_cast<const CSDialogItem*>(m_pScreen->GetPadItem());
        return pFocus ? pFocus->GetId() : 0;
    }
    bool IsChecked(int nId) const
    {
        const auto* pItem = dynamic_cast<const CSDialogItem*>(m_pScreen->GetDlgItem(nId));
        return pItem && (pItem->GetStateWord() & CTRL_CHECKED);
    }
    // The pad focus rests on the item.
    void FocusWithPad(int nId)
    {
        CInterfaceItem* pItem = m_pScreen->GetDlgItem(nId);
        ASSERT_NE(pItem, nullptr) << nId;
        m_pScreen->SelectItem(pItem, 0);
    }

    CInGameInterface m_ui;
    CRef<CHeroDialog> m_pScreen;
    std::vector<CStoreable*> m_arrObjects;
};

} // namespace

// A press on an item and a move start its drag (the image shows the item's picture); the release over
// another page issues the order of that page.
TEST_F(HeroScreenInputTest, AnItemDraggedOntoAPageIssuesThatPagesOrder)
{
    const uint32_t nPotion = GetUpdateIdByName("HealingPotion");
    const uint32_t nBlade = GetUpdateIdByName("Blade");
    struct SCase {
        const char* szCase;
        const char* szPartner;  // null: the alchemy pot is the right-hand page
        int32_t nEntry;
        int nTargetId;          // the dialog item the item is dropped on
        int32_t nType;
        std::map<int, int32_t> params;
    };
    const SCase CASES[] = {
        {"sold to the shop", "Trader", 1, CONTAINER_AREA_ID, HERO_COMMAND_STORE, {{1, 1}, {7, 0}, {9, int32_t(nPotion)}}},
        {"stored in the chest", "Chest", 1, CONTAINER_AREA_ID, HERO_COMMAND_STORE, {{1, 1}, {9, int32_t(nPotion)}}},
        {"put on in the first slot", nullptr, 2, HERO_EQUIPMENT_FIRST_CELL_ID, HERO_COMMAND_USE,
         {{1, 2}, {2, 0}, {9, int32_t(nBlade)}}},
        {"put into the pot", nullptr, 1, ALCHEMY_FIRST_CELL_ID, HERO_COMMAND_INTO_POT, {{1, 1}, {2, 0}}},
    };
    for (const SCase& c : CASES) {
        CStoreable* pPartner = c.szPartner ? Partner(c.szPartner) : nullptr;
        Open(pPartner);
        MoveTo(CellOfEntry(c.nEntry));
        Press();
        MoveTo(m_host.m_nCursorX + 10, m_host.m_nCursorY + 10);
        auto* pImage = dynamic_cast<CInventoryItemButton*>(m_pScreen->GetDragLayer()->GetDlgItem(DRAG_IMAGE_ID));
        ASSERT_NE(pImage, nullptr) << c.szCase << ": the drag started";
        EXPECT_EQ(pImage->GetItemType(), Items().m_aInventory[size_t(c.nEntry - 1)].m_nTemplateId)
            << c.szCase << ": the image shows the item";
        MoveTo(RectOf(c.nTargetId));
        Release();
        ExpectIssued(c.nType, pPartner, c.params, c.szCase);
        m_pScreen->Close();
        m_path.m_arrIssued.clear();
    }
}

// Worn equipment dragged onto a chest goes in from its slot.
TEST_F(HeroScreenInputTest, WornEquipmentDraggedOntoTheChestIsStoredFromItsSlot)
{
    Items().m_aInventory.clear();
    Wear(Items(), 0, Equipment("Blade", 7));
    CStoreable* pChest = Partner("Chest");
    Open(pChest);
    Drag(RectOf(HERO_EQUIPMENT_FIRST_CELL_ID), RectOf(CONTAINER_AREA_ID));
    ExpectIssued(HERO_COMMAND_STORE, pChest, {{1, 7}, {2, 0}, {7, 1}}, "from slot 0");
}

// At a shop a double click sells; the tool-tips say what the shop pays for the hero's items and what
// its goods cost.
TEST_F(HeroScreenInputTest, AtAShopADoubleClickSellsAndTheTipsShowThePrices)
{
    CStoreable* pShop = Partner("Trader");
    static_cast<CShopUnit*>(pShop)->GetStock() = {Potions(9, 0, 0, 1)};
    Open(pShop);
    const CSStringW strSellTip = TipOf(HERO_INVENTORY_FIRST_CELL_ID);
    EXPECT_GE(strSellTip.Find(u"Price: "), 0) << "the hero's item says what the shop pays";
    const auto* pGoods = static_cast<const CItemsListControl*>(m_pScreen->GetControls().FindById(CONTAINER_CONTROL_ID));
    ASSERT_NE(pGoods, nullptr);
    const CSStringW strBuyTip = TipOf(pGoods->GetLayout().nFirstCellId);
    EXPECT_GE(strBuyTip.Find(u"Price: "), 0) << "the goods say what they cost";

    DoubleClick(CellOfEntry(1));
    ExpectIssued(HERO_COMMAND_STORE, pShop, {{1, 1}}, "double click");
}

// Goods double-clicked at a shop go out as the take order whether or not the hero can pay; the screen's
// gold blinks only when the hero lacks the price.
TEST_F(HeroScreenInputTest, GoodsTheHeroCannotPayForStillGoOutAndTheGoldBlinks)
{
    auto* pShop = static_cast<CShopUnit*>(Partner("Trader"));
    CInventoryItem goods;
    goods.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), -1, nullptr, 9, 0, 0);
    pShop->GetStock() = {goods};
    pShop->SetFactors(0, 150, 50);
    ASSERT_GT(GetItemBuyPrice(goods, *pShop, 150), 0);
    m_pHero->GetStats().m_nCarryCapacity = 1000;
    for (const bool bRich : {true, false}) {
        Items().m_nMoney = bRich ? 1000000 : 0;
        Open(pShop);
        const auto* pGoods = static_cast<const CItemsListControl*>(m_pScreen->GetControls().FindById(CONTAINER_CONTROL_ID));
        auto* pGold = dynamic_cast<CStaticBlink*>(m_pScreen->GetDlgItem(HERO_GOLD_TEXT_ID));
        ASSERT_TRUE(pGoods && pGold);
        ASSERT_FALSE(pGold->IsBlinking());
        DoubleClick(RectOf(pGoods->GetLayout().nFirstCellId));
        ExpectIssued(CONTAINER_COMMAND_TAKE, pShop, {{1, 9}}, bRich ? "paid for" : "not paid for");
        EXPECT_EQ(pGold->IsBlinking(), !bRich) << (bRich ? "the hero pays" : "the hero lacks the price");
        m_pScreen->Close();
        m_path.m_arrIssued.clear();
    }
}

// A potion dragged from the inventory onto a slot of the command bar (the game's bar at the foot of the
// screen) goes into that slot and nothing is dropped on the ground. On the bar's own row, which a new game
// shows, it goes into the player's first row, and the bar shows that row.
TEST_F(HeroScreenInputTest, APotionDraggedOntoACommandBarSlotGoesIntoThatSlot)
{
    const struct {
        int nShownRow;
        int nFilledRow;
    } CASES[] = {{0, 1}, {2, 2}};
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.nShownRow);
        GetCustomCommandRows().Clear();
        GetCustomCommandRows().SetSelectedRow(c.nShownRow);
        OpenCommandBar(false);
        ASSERT_NE(GetCommandBar(), nullptr);
        Open(nullptr);
        const SInterfaceRect rcSlot = GetCommandBar()->GetDlgItem(COMMAND_BAR_FIRST_SLOT_ID + 2)->GetRect();
        Drag(CellOfEntry(1), rcSlot);
        EXPECT_TRUE(m_path.m_arrIssued.empty()) << "nothing dropped on the ground";
        EXPECT_EQ(GetCustomCommandRows().GetSelectedRow(), c.nFilledRow);
        const std::vector<SCommandRowEntry>& arrRow = GetCustomCommandRows().GetRow(c.nFilledRow);
        ASSERT_GT(arrRow.size(), 2u);
        EXPECT_EQ(arrRow[2].m_nType, COMMAND_ROW_INVENTORY_ITEM);
        EXPECT_EQ(arrRow[2].m_item.m_nTemplateId, GetUpdateIdByName("HealingPotion"));
        EXPECT_EQ(GetCommandBar()->GetEntries()[2].m_item.m_nTemplateId, GetUpdateIdByName("HealingPotion"))
            << "the bar shows the potion in the slot";
        m_pScreen->Close();
        CloseCommandBar();
    }
}

// The page buttons say which page shows: the open page's button is checked, the others not.
TEST_F(HeroScreenInputTest, APageButtonClickedShowsItsPageAndIsChecked)
{
    Open(nullptr);
    MoveTo(RectOf(HERO_TAB_BUTTON_IDS[HERO_TAB_MAGIC]));
    Press();
    Release();
    EXPECT_EQ(m_pScreen->GetCurrentTab(), HERO_TAB_MAGIC);
    for (int nTab = 0; nTab < HERO_TAB_COUNT; ++nTab) {
        auto* pButton = dynamic_cast<CSButton*>(m_pScreen->GetDlgItem(HERO_TAB_BUTTON_IDS[nTab]));
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ((pButton->GetStateWord() & CTRL_CHECKED) != 0, nTab == HERO_TAB_MAGIC) << nTab;
        EXPECT_FALSE(pButton->GetControlText().IsEmpty()) << nTab << ": the button says its page";
    }
}

// A page the player opens starts loading its item pictures at once, not at the end of the frame; the
// quests page, once shown, clears the notice the scripts set to point the player to it.
TEST_F(HeroScreenInputTest, APageShownLoadsItsPicturesAtOnceAndTheQuestsPageClearsItsNotice)
{
    WritePicture("Interface/InventoryTextures/Potion.dds", 8, 8);
    MountData();
    IUserInterface* pPrevious = SetUserInterface(&m_ui);
    m_ui.SetHeroDialogNotice(1);
    m_pScreen = OpenHeroScreen(nullptr, HERO_TAB_SKILLS);
    ASSERT_NE(m_pScreen.Get(), nullptr);
    Frame();
    for (const int nTab : {HERO_TAB_INVENTORY, HERO_TAB_QUESTS}) {
        MoveTo(RectOf(HERO_TAB_BUTTON_IDS[nTab]));
        Press();
        Release();
        ASSERT_EQ(m_pScreen->GetCurrentTab(), nTab);
        EXPECT_EQ(GetPendingTextureRequestCount(), 0) << nTab << ": the pictures went to the loader";
        EXPECT_EQ(m_ui.GetHeroDialogNotice(), nTab == HERO_TAB_QUESTS ? 0 : 1) << nTab;
    }
    m_pScreen->Close();
    SetUserInterface(pPrevious);
}

namespace {

// F1 runs the skills page's key command and F2 the inventory's, as the default bindings have them.
class CPageKeysGame final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    int FindKeyActions(int nKey, int bPressed, SKeyActionHit* pHits, int nMax) override
    {
        if (nMax < 1 || !bPressed || (nKey != KEY_F1 && nKey != KEY_F2))
            return 0;
        pHits[0] = {nKey == KEY_F1 ? KEY_COMMAND_SKILLS : KEY_COMMAND_INVENTORY, 0};
        return 1;
    }
    static constexpr int KEY_F1 = 59;
    static constexpr int KEY_F2 = 60;
};

} // namespace

// A page's key shows its page; pressed again on that page it closes the screen, whichever page went
// before (the keys reach the dialogs first and the game's key commands after, as the input layer sends
// them).
TEST_F(HeroScreenInputTest, APagesKeyPressedOnItsPageClosesTheScreen)
{
    CPageKeysGame game;
    IGameInterface* pPrevious = SetGameInterface(&game);
    GetSession().m_bGameRunning = 1;
    const auto Key = [&](int nScan) {
        for (int nMessage : {IMSG_KEYDOWN, IMSG_KEYUP}) {
            const int32_t record[2] = {nScan, 0};
            if (!m_ui.RouteInputMessage(nMessage, record, 0))
                m_ui.HandleGameInputMessage(nMessage, record, 0);
            Frame();
        }
    };
    const auto OpenScreen = [] {
        for (int i = 0; i < InterfaceRoot().arrStack.GetSize(); ++i)
            if (auto* pScreen = dynamic_cast<CHeroDialog*>(InterfaceRoot().arrStack[i].Get()); pScreen && pScreen->IsCreated())
                return pScreen;
        return static_cast<CHeroDialog*>(nullptr);
    };
    Key(CPageKeysGame::KEY_F2);
    ASSERT_NE(OpenScreen(), nullptr);
    EXPECT_EQ(OpenScreen()->GetCurrentTab(), HERO_TAB_INVENTORY);
    Key(CPageKeysGame::KEY_F1);
    ASSERT_NE(OpenScreen(), nullptr);
    EXPECT_EQ(OpenScreen()->GetCurrentTab(), HERO_TAB_SKILLS);
    Key(CPageKeysGame::KEY_F1);
    EXPECT_EQ(OpenScreen(), nullptr) << "F1 on the skills page closes the screen";
    SetGameInterface(pPrevious);
}

// With the pad the focused cell's control hears the pad's buttons: X on a potion drinks it, Y asks
// to drop it and a second Y drops it.
TEST_F(HeroScreenInputTest, PadButtonsOnTheFocusedCellDoWhatItsPadLineSays)
{
    m_host.m_bPad = 1;
    Open(nullptr);
    const auto* pGrid = static_cast<const CItemsListControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_INVENTORY));
    ASSERT_NE(pGrid, nullptr);
    m_pScreen->SelectItem(m_pScreen->GetDlgItem(HERO_INVENTORY_FIRST_CELL_ID), 0);
    const auto Pad = [&](int nCode) {
        const int32_t record[1] = {nCode};
        m_ui.RouteInputMessage(IMSG_PAD_DOWN, record, 0);
    };
    Pad(HERO_PAD_USE);
    ExpectIssued(HERO_COMMAND_USE, nullptr, {{1, 1}, {2, -1}}, "X drinks the potion");
    Pad(HERO_PAD_DROP);
    EXPECT_TRUE(m_path.m_arrIssued.empty()) << "the first Y only asks";
    Pad(HERO_PAD_DROP);
    ExpectIssued(HERO_COMMAND_ENTRY_DROP, nullptr, {{7, 1}}, "the second Y drops it");
}

// A game saved while the screen is open beside a chest keeps the chest in the interface's state: read
// back, the state holds a chest again, with what the chest held.
TEST_F(HeroScreenInputTest, ASaveWrittenBesideAChestHoldsTheChestAgainWhenLoaded)
{
    auto* pChest = dynamic_cast<CContainer*>(Partner("Chest"));
    ASSERT_NE(pChest, nullptr);
    pChest->GetItems() = {Potions(4, 0, 0, 3)};
    Open(pChest);
    constexpr uint32_t SAVE_VERSION = (0x27u << 24) | (1u << 16) | 0x5653u;
    CArchiveBytes bytes;
    bool bStored = false;
    bytes.Write([&](CSArchive& a) {
        a.SetVersion(SAVE_VERSION);
        bStored = m_ui.StoreInterfaceState(a);
    });
    ASSERT_TRUE(bStored);
    m_pScreen->Close();
    m_pScreen.Release();

    bool bLoaded = false;
    bytes.Read([&](CSArchive& a) {
        a.SetVersion(SAVE_VERSION);
        bLoaded = m_ui.LoadInterfaceState(a, 0);
    });
    ASSERT_TRUE(bLoaded);
    const std::vector<CRef<CStoreable>>& arrHeld = m_ui.GetState().m_arrDialogObjects;
    ASSERT_EQ(arrHeld.size(), 2u) << "the page's object and the screen's second party";
    for (const CRef<CStoreable>& pHeld : arrHeld) {
        auto* pRead = dynamic_cast<CContainer*>(pHeld.Get());
        ASSERT_NE(pRead, nullptr);
        EXPECT_NE(pRead, pChest) << "read back as an object of its own";
        ASSERT_EQ(pRead->GetItems().size(), 1u);
        EXPECT_EQ(pRead->GetItems()[0].m_nTemplateId, GetUpdateIdByName("HealingPotion"));
    }
    EXPECT_EQ(arrHeld[0].Get(), arrHeld[1].Get()) << "one chest, held twice";
}

// With the pad the focused item's control hears the buttons: X puts on a sword from the inventory and
// takes off a worn one; A on Cook brews and A on an ingredient in the pot takes it back.
TEST_F(HeroScreenInputTest, PadButtonsPutOnTakeOffAndCook)
{
    m_host.m_bPad = 1;
    m_pHero->BindParams(GetUpdateIdByName("Squire"));
    Wear(Items(), 1, Equipment("Blade", 7));
    Items().m_aAlchemyPot[0] = Potions(8, 0, 0, 1);
    Items().m_aAlchemyPot[1] = Potions(9, 0, 0, 1);
    const struct {
        const char* szCase;
        int nFocusId;  // 0: the inventory cell of entry 2, the unworn blade
        int nCode;
        int32_t nType;
    } CASES[] = {
        {"X on the blade puts it on", 0, HERO_PAD_USE, HERO_COMMAND_USE},
        {"X on the worn blade takes it off", HERO_EQUIPMENT_FIRST_CELL_ID + 1, HERO_PAD_USE, HERO_COMMAND_TAKE_OFF},
        {"A on Cook brews", ALCHEMY_COOK_ID, HERO_PAD_CONFIRM, ALCHEMY_COMMAND_COOK},
        {"A on an ingredient takes it back", ALCHEMY_FIRST_CELL_ID, HERO_PAD_CONFIRM, ALCHEMY_COMMAND_TO_INVENTORY},
    };
    for (const auto& c : CASES) {
        Open(nullptr);
        int nFocusId = c.nFocusId;
        if (!nFocusId) {
            const SInterfaceRect rcBlade = CellOfEntry(2);
            nFocusId = m_pScreen->GetControls().FindById(HERO_CONTROL_INVENTORY)->CellAtPoint(
                rcBlade.left + 1, rcBlade.top + 1, true, false);
        }
        CInterfaceItem* pFocus = m_pScreen->GetDlgItem(nFocusId);
        ASSERT_NE(pFocus, nullptr) << c.szCase;
        m_pScreen->SelectItem(pFocus, 0);
        const int32_t record[1] = {c.nCode};
        m_ui.RouteInputMessage(IMSG_PAD_DOWN, record, 0);
        ASSERT_EQ(m_path.m_arrIssued.size(), 1u) << c.szCase;
        EXPECT_EQ(TakeIssued().nType, c.nType) << c.szCase;
        m_pScreen->Close();
    }
}

// Y on an ingredient asks whether to drop it; while the question waits the stick stays and B only
// takes the question back (it does not close the screen); Y asked again drops it.
TEST_F(HeroScreenInputTest, WithThePadADropQuestionHoldsThePadAndBTakesItBack)
{
    m_host.m_bPad = 1;
    Items().m_aAlchemyPot[0] = Potions(8, 0, 0, 1);
    Open(nullptr);
    CInterfaceItem* pCell = m_pScreen->GetDlgItem(ALCHEMY_FIRST_CELL_ID);
    ASSERT_NE(pCell, nullptr);
    m_pScreen->SelectItem(pCell, 0);
    const auto Pad = [&](int nCode) {
        const int32_t record[1] = {nCode};
        m_ui.RouteInputMessage(IMSG_PAD_DOWN, record, 0);
    };
    Pad(PAD_BUTTON_Y);
    for (int nCode : {PAD_BUTTON_LEFT_STICK_LEFT, PAD_BUTTON_LEFT_STICK_UP, PAD_BUTTON_LEFT_STICK_RIGHT})
        Pad(nCode);
    EXPECT_EQ(m_pScreen->GetPadItem(), pCell) << "the question holds the pad";
    Pad(PAD_BUTTON_B);
    ASSERT_TRUE(m_pScreen->IsCreated()) << "B answers the question, the screen stays";
    EXPECT_TRUE(m_path.m_arrIssued.empty());
    Pad(PAD_BUTTON_Y);
    Pad(PAD_BUTTON_Y);
    ExpectIssued(ALCHEMY_COMMAND_DROP, nullptr, {{1, 0}}, "Y, then Y again");
    Pad(PAD_BUTTON_B);
    EXPECT_FALSE(m_pScreen->IsCreated()) << "with no question B closes the screen";
}

// The left stick steps the pad focus only over what the screen's controls let it rest on, and the d-pad
// takes it nowhere else: never to the page buttons or an empty cell.
TEST_F(HeroScreenInputTest, TheLeftStickStepsOnlyOverWhatTheControlsOffer)
{
    m_host.m_bPad = 1;
    Open(nullptr);
    const auto Pad = [&](int nCode) {
        const int32_t record[1] = {nCode};
        m_ui.RouteInputMessage(IMSG_PAD_DOWN, record, 0);
    };
    std::set<const CInterfaceItem*> setVisited;
    for (int nCode : {PAD_BUTTON_LEFT_STICK_RIGHT, PAD_BUTTON_LEFT_STICK_RIGHT, PAD_BUTTON_LEFT_STICK_DOWN,
                      PAD_BUTTON_LEFT_STICK_DOWN, PAD_BUTTON_LEFT_STICK_UP, PAD_BUTTON_LEFT_STICK_UP,
                      PAD_BUTTON_LEFT_STICK_UP, PAD_BUTTON_LEFT_STICK_LEFT, PAD_BUTTON_LEFT_STICK_LEFT,
                      PAD_BUTTON_DPAD_UP, PAD_BUTTON_DPAD_UP, PAD_BUTTON_DPAD_RIGHT, PAD_BUTTON_DPAD_RIGHT}) {
        Pad(nCode);
        auto* pFocus = dynamic_cast<CSDialogItem*>(m_pScreen->GetPadItem());
        ASSERT_NE(pFocus, nullptr) << nCode;
        CItemsControl* pOwner = m_pScreen->GetControls().FindControlOfDialogItem(pFocus);
        ASSERT_NE(pOwner, nullptr) << "focus on item " << pFocus->GetId() << ", which no control holds";
        EXPECT_TRUE(pOwner->CanPadFocus(pFocus->GetId(), 1)) << pFocus->GetId();
        setVisited.insert(pFocus);
    }
    EXPECT_GT(setVisited.size(), 1u) << "the stick moved the focus";
}

// Opened with the pad, the screen puts the pad focus on what the player most likely wants first: the
// hero's first item, or the goods' Take all beside a chest that holds something.
TEST_F(HeroScreenInputTest, OpenedWithThePadTheFocusRestsOnTheFirstThingToTake)
{
    m_host.m_bPad = 1;
    auto* pChest = dynamic_cast<CContainer*>(Partner("Chest"));
    ASSERT_NE(pChest, nullptr);
    pChest->GetItems() = {Potions(4, 0, 0, 3)};
    const struct {
        const char* szCase;
        CStoreable* pPartner;
        int nFocusId;
    } CASES[] = {
        {"alone", nullptr, 0},
        {"beside a chest", pChest, CONTAINER_TAKE_ALL_ID},
    };
    for (const auto& c : CASES) {
        Open(c.pPartner);
        const auto* pFocus = dynamic_cast<const CSDialogItem*>(m_pScreen->GetPadItem());
        ASSERT_NE(pFocus, nullptr) << c.szCase;
        if (c.nFocusId)
            EXPECT_EQ(pFocus->GetId(), c.nFocusId) << c.szCase;
        else
            EXPECT_EQ(pFocus->GetRect().left, CellOfEntry(1).left) << c.szCase << ": the potion in the first place";
        m_pScreen->Close();
    }
}

namespace {

// A formula of the item, and of more ingredients of it than the editor's view shows at once.
CAlchemyFormula LongFormula(int32_t nId, const CInventoryItem& item)
{
    CAlchemyFormula formula;
    formula.m_nId = nId;
    formula.m_strName = u"Brew";
    formula.m_Result = item;
    formula.m_aIngredients.assign(14, item);
    return formula;
}

} // namespace

// The editor's view of a long formula scrolls by the wheel, by the down and up buttons held and by a
// drag in the view, never past its top or its end.
TEST_F(HeroScreenInputTest, TheFormulaEditorsViewScrollsByWheelHeldButtonsAndDrag)
{
    Items().m_aFormulas = {LongFormula(7, Potions(0, 0, 0, 1))};
    Open(nullptr);
    CRef<CEditAlchemyFormulaDialog> pEditor = OpenFormulaEditor(7);
    ASSERT_NE(pEditor.Get(), nullptr);
    ASSERT_FALSE(pEditor->IsAtEnd()) << "the ingredients run past the view";
    const SInterfaceRect rcView = pEditor->GetDlgItem(ALCHEMY_EDITOR_VIEW_ID)->GetRect();
    const auto Wheel = [&](int nDelta) {
        MoveTo(rcView);
        const int32_t record[3] = {m_host.m_nCursorX, m_host.m_nCursorY, nDelta};
        m_ui.RouteInputMessage(IMSG_MOUSEWHEEL, record, 0);
    };
    Wheel(120);
    EXPECT_EQ(pEditor->GetScroll(), 0) << "nothing above the top";
    Wheel(-120);
    const int nAfterWheel = pEditor->GetScroll();
    EXPECT_LT(nAfterWheel, 0);

    // The down button held over a few frames goes on scrolling, down to the end.
    MoveTo(pEditor->GetDlgItem(ALCHEMY_EDITOR_SCROLL_DOWN_ID)->GetRect());
    Press();
    for (int i = 0; i < 200 && !pEditor->IsAtEnd(); ++i) {
        ++m_host.m_nTime;
        Frame();
    }
    Release();
    EXPECT_TRUE(pEditor->IsAtEnd());
    const int nEnd = pEditor->GetScroll();
    EXPECT_LT(nEnd, nAfterWheel);
    Wheel(-120);
    EXPECT_EQ(pEditor->GetScroll(), nEnd) << "nothing below the end";
    EXPECT_TRUE(dynamic_cast<CSDialogItem*>(pEditor->GetDlgItem(ALCHEMY_EDITOR_SCROLL_DOWN_ID))->GetStateWord() & CTRL_DISABLED)
        << "the down button is off at the end";

    // Dragged down inside the view, the text follows the pointer back towards the top.
    MoveTo(rcView.left + 20, rcView.top + 20);
    Press();
    MoveTo(rcView.left + 20, rcView.top + 21);
    MoveTo(rcView.left + 20, rcView.top + 60);
    Release();
    EXPECT_GT(pEditor->GetScroll(), nEnd);
    pEditor->DestroyWindow();
}

// Enter saves the formula and Esc closes the editor, whether the name box holds the keys or not; the
// presses stay with the editor, so the hero screen behind it stays open.
TEST_F(HeroScreenInputTest, EnterSavesAndEscapeClosesOnlyTheFormulaEditor)
{
    CPageKeysGame game;
    IGameInterface* pPrevious = SetGameInterface(&game);
    GetSession().m_bGameRunning = 1;
    Items().m_aFormulas = {LongFormula(7, Potions(0, 0, 0, 1))};
    const auto Key = [&](int nKey) {
        for (int nMessage : {IMSG_KEYDOWN, IMSG_KEYUP}) {
            const int32_t record[2] = {nKey, nKey};
            if (!m_ui.RouteInputMessage(nMessage, record, 0))
                m_ui.HandleGameInputMessage(nMessage, record, 0);
            Frame();
        }
    };
    const struct {
        const char* szCase;
        int nKey;
        bool bNameFocused;
        size_t nIssued;
    } cases[] = {{"Enter", HERO_KEY_ENTER, false, 1}, {"Enter in the name", HERO_KEY_ENTER, true, 1},
                 {"Esc", HERO_KEY_ESCAPE, false, 0}, {"Esc in the name", HERO_KEY_ESCAPE, true, 0}};
    for (const auto& c : cases) {
        Open(nullptr);
        CRef<CEditAlchemyFormulaDialog> pEditor = OpenFormulaEditor(7);
        ASSERT_NE(pEditor.Get(), nullptr);
        Frame();
        if (c.bNameFocused) {
            MoveTo(pEditor->GetDlgItem(ALCHEMY_EDITOR_NAME_ID)->GetRect());
            Press();
            Release();
        }
        m_path.m_arrIssued.clear();
        Key(c.nKey);
        EXPECT_FALSE(pEditor->IsCreated()) << c.szCase;
        EXPECT_TRUE(m_pScreen->IsCreated()) << c.szCase << ": the hero screen stays";
        ASSERT_EQ(m_path.m_arrIssued.size(), c.nIssued) << c.szCase;
        if (c.nIssued) {
            EXPECT_EQ(m_path.m_arrIssued[0].nType, ALCHEMY_COMMAND_RENAME) << c.szCase;
        }
        if (pEditor->IsCreated())
            pEditor->DestroyWindow();
        m_pScreen->Close();
    }
    SetGameInterface(pPrevious);
}

// With the pad the right stick scrolls the view and the context line offers it; closing the editor
// gives the pad focus back to the alchemy page's Edit.
TEST_F(HeroScreenInputTest, WithThePadTheEditorScrollsByTheStickAndClosingRefocusesEdit)
{
    m_host.m_bPad = 1;
    Items().m_aFormulas = {LongFormula(7, Potions(0, 0, 0, 1))};
    Open(nullptr);
    CRef<CEditAlchemyFormulaDialog> pEditor = OpenFormulaEditor(7);
    ASSERT_NE(pEditor.Get(), nullptr);
    const auto Pad = [&](int nCode) {
        const int32_t record[1] = {nCode};
        m_ui.RouteInputMessage(IMSG_PAD_DOWN, record, 0);
    };
    Pad(PAD_BUTTON_RIGHT_STICK_DOWN);
    EXPECT_LT(pEditor->GetScroll(), 0);
    Pad(PAD_BUTTON_RIGHT_STICK_UP);
    EXPECT_EQ(pEditor->GetScroll(), 0);
    Pad(PAD_BUTTON_B);
    EXPECT_FALSE(pEditor->IsCreated());
    const auto* pFocus = dynamic_cast<const CSDialogItem*>(m_pScreen->GetPadItem());
    ASSERT_NE(pFocus, nullptr);
    EXPECT_EQ(pFocus->GetId(), ALCHEMY_EDIT_ID);
}

// While an item is dragged its tool-tip stays away (it would cover the place the item goes); once the
// sale has been shown after the world's turn, the tip comes back.
TEST_F(HeroScreenInputTest, ADraggedItemsTipStaysAwayUntilTheDropIsShown)
{
    Open(Partner("Trader"));
    const SInterfaceRect rcCell = CellOfEntry(1);
    const int nCellId =
        m_pScreen->GetControls().FindById(HERO_CONTROL_INVENTORY)->CellAtPoint(rcCell.left + 1, rcCell.top + 1, true, false);
    auto* pCell = dynamic_cast<CSDialogItem*>(m_pScreen->GetDlgItem(nCellId));
    ASSERT_NE(pCell, nullptr);
    auto* pTip = dynamic_cast<CSToolTipCtrl*>(pCell->GetToolTip());
    ASSERT_NE(pTip, nullptr) << "the price tip";
    MoveTo(rcCell);
    Press();
    MoveTo(m_host.m_nCursorX + 10, m_host.m_nCursorY + 10);
    EXPECT_TRUE(pTip->GetStateWord() & TIP_SUPPRESSED) << "during the drag";
    EXPECT_FALSE(pTip->IsVisible());
    MoveTo(RectOf(CONTAINER_AREA_ID));
    Release();
    ExpectIssued(HERO_COMMAND_STORE, m_pScreen->GetSecondParty(), {}, "sold");
    ++GetSession().m_nWorldStepCounter;
    m_pScreen->GetControls().DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    EXPECT_FALSE(pTip->GetStateWord() & TIP_SUPPRESSED) << "after the drop was shown";
}

// With the pad, Y on the gold asks how much to drop; with nothing selected the right stick moves the
// amount's slider, with the slider selected the d-pad's left and right do, and A drops the amount shown.
TEST_F(HeroScreenInputTest, WithThePadTheDropGoldSliderMovesByLeftAndRight)
{
    m_host.m_bPad = 1;
    Items().m_nMoney = 125;
    Open(nullptr);
    m_pScreen->SelectItem(m_pScreen->GetDlgItem(HERO_GOLD_AREA_ID), 0);
    const auto Pad = [&](int nCode) {
        for (int nMessage : {IMSG_PAD_DOWN, IMSG_PAD_UP}) {
            const int32_t record[1] = {nCode};
            m_ui.RouteInputMessage(nMessage, record, 0);
        }
    };
    Pad(HERO_PAD_DROP_GOLD);
    CDropGoldDialog* pAsk = nullptr;
    for (int i = 0; i < InterfaceRoot().arrStack.GetSize(); ++i)
        if (auto* pDialog = dynamic_cast<CDropGoldDialog*>(InterfaceRoot().arrStack[i].Get()); pDialog && pDialog->IsCreated())
            pAsk = pDialog;
    ASSERT_NE(pAsk, nullptr) << "the amount is asked";
    const int nStart = pAsk->GetSlider().GetPosition();
    Pad(PAD_INCREASE);
    Pad(PAD_INCREASE);
    EXPECT_EQ(pAsk->GetSlider().GetPosition(), nStart + 2) << "the right stick raises";
    pAsk->SelectItem(pAsk->GetDlgItem(DROP_GOLD_SLIDER_ID), 0);
    Pad(PAD_LEFT);
    EXPECT_EQ(pAsk->GetSlider().GetPosition(), nStart + 1) << "the d-pad's left lowers";
    const int32_t nAmount = pAsk->GetSlider().GetAmount();
    Pad(HERO_PAD_CONFIRM);
    EXPECT_FALSE(pAsk->IsCreated());
    m_pScreen->GetControls().DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    ASSERT_EQ(m_path.m_arrIssued.size(), 1u);
    const SIssuedCommand issued = TakeIssued();
    EXPECT_EQ(issued.nType, HERO_COMMAND_DROP_GOLD);
    bool bAmount = false;
    for (const auto& [nParam, nValue] : issued.params)
        bAmount = bAmount || nValue == nAmount;
    EXPECT_TRUE(bAmount) << "the amount shown is dropped: " << nAmount;
}

// Opened on nothing, the screen shows the bags of the horse the hero rides, or else of the horse the
// pointer rests on, beside the hero.
TEST_F(HeroScreenInputTest, OpenedOnNothingTheScreenShowsTheBagsOfTheHorseRiddenOrPointedAt)
{
    auto* pHorse = dynamic_cast<CUnitBase*>(Partner("Horse"));
    ASSERT_NE(pHorse, nullptr);
    IUserInterface* pPrevious = SetUserInterface(&m_ui);
    for (const bool bRidden : {true, false}) {
        SCursorTargets targets;
        if (bRidden)
            m_pHero->SetMount(pHorse);
        else
            targets.m_pPointerTarget = pHorse;
        m_ui.SetCursorTargets(targets);
        Open(nullptr);
        EXPECT_EQ(m_pScreen->GetSecondParty(), pHorse) << (bRidden ? "ridden" : "pointed at");
        EXPECT_NE(m_pScreen->GetControls().FindById(HERO_CONTROL_CONTAINER), nullptr) << "its bags show";
        m_pScreen->Close();
        m_pHero->SetMount(nullptr);
    }
    m_ui.SetCursorTargets(SCursorTargets());
    SetUserInterface(pPrevious);
}

// The alchemy page's formula list follows a drag in it (the release ends the drag and toggles no
// formula); with its filter on it leaves out the formulas whose ingredients the hero lacks.
TEST_F(HeroScreenInputTest, TheFormulaListScrollsByADragAndLeavesOutWhatTheHeroLacks)
{
    for (int32_t nId = 1; nId <= 30; ++nId) {
        CAlchemyFormula formula = LongFormula(nId, Potions(0, 0, 0, 1));
        // The odd formulas need more potions than the hero carries.
        formula.m_aIngredients.assign(1, Potions(0, 0, 0, nId % 2 ? 50 : 1));
        Items().m_aFormulas.push_back(formula);
    }
    Open(nullptr);
    auto* pAlchemy = dynamic_cast<CHeroAlchemyControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_ALCHEMY));
    ASSERT_NE(pAlchemy, nullptr);
    ASSERT_FALSE(pAlchemy->IsAtEnd()) << "thirty formulas run past the list";
    ASSERT_NE(pAlchemy->GetRows().GetRows()[size_t(pAlchemy->GetLines().front().nRow)].m_nMissingMask, 0u)
        << "the first formula shows, though the hero lacks its potions";
    const SInterfaceRect rcList = pAlchemy->GetListRect();
    const int x = rcList.left + 20, y = rcList.top + rcList.Height() / 2;
    MoveTo(x, y);
    Press();
    MoveTo(x, y + 1);
    MoveTo(x, y - 40);
    EXPECT_LT(pAlchemy->GetScroll(), 0) << "dragged up, the list moves down";
    Release();
    EXPECT_TRUE(m_path.m_arrIssued.empty()) << "the drag's release selects no formula";
    m_pScreen->Close();

    GetConsole().Execute("HeroScreen.AlchemyHideMissing 1", false, false);
    Open(nullptr);
    pAlchemy = dynamic_cast<CHeroAlchemyControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_ALCHEMY));
    ASSERT_NE(pAlchemy, nullptr);
    ASSERT_FALSE(pAlchemy->GetLines().empty());
    for (const SAlchemyListLine& line : pAlchemy->GetLines())
        EXPECT_EQ(pAlchemy->GetRows().GetRows()[size_t(line.nRow)].m_nMissingMask, 0u) << "row " << line.nRow;
    m_pScreen->Close();
    AlchemyListSavedState() = SAlchemyListSavedState();
}

// A formula clicked open shows its lines below its name, each as high as its text, so that forty
// ingredients push the next formula down; the lines are made once and only move when the list scrolls,
// and a line the list's bottom cuts keeps the list from its end.
TEST_F(HeroScreenInputTest, TheFormulaListsLinesTakeTheirTextsHeightAndOnlyMoveWhenScrolled)
{
    Items().m_aFormulas = {LongFormula(7, Potions(0, 0, 0, 1)), LongFormula(8, Potions(0, 0, 0, 1))};
    Items().m_aFormulas[0].m_aIngredients.resize(40, Items().m_aFormulas[0].m_aIngredients[0]);
    Open(nullptr);
    auto* pAlchemy = dynamic_cast<CHeroAlchemyControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_ALCHEMY));
    ASSERT_NE(pAlchemy, nullptr);
    ASSERT_FALSE(pAlchemy->GetLines().empty());
    const SInterfaceRect rcName = pAlchemy->GetLines().front().rect;
    MoveTo(rcName);
    Press();
    Release();
    const auto LineOf = [&](int nRow, EAlchemyLine kind) {
        for (const SAlchemyListLine& line : pAlchemy->GetLines())
            if (line.nRow == nRow && line.kind == kind)
                return line.rect;
        return SInterfaceRect{};
    };
    const SInterfaceRect rcIngredients = LineOf(0, EAlchemyLine::Ingredients);
    ASSERT_GT(rcIngredients.Height(), 0) << "the clicked formula is open";
    EXPECT_GT(rcIngredients.Height(), 3 * rcName.Height()) << "forty lines of ingredients";
    EXPECT_GE(rcIngredients.top, LineOf(0, EAlchemyLine::Label).bottom);
    EXPECT_GE(LineOf(0, EAlchemyLine::Label).top, LineOf(0, EAlchemyLine::Result).bottom);
    const SInterfaceRect rcNext = LineOf(1, EAlchemyLine::Name);
    EXPECT_TRUE(rcNext.Height() == 0 || rcNext.top >= rcIngredients.bottom) << "the next formula below them";
    EXPECT_FALSE(pAlchemy->IsAtEnd()) << "the ingredients run past the list";

    CInterfaceItem* pLine = m_pScreen->GetDlgItem(ALCHEMY_LINE_ID_FIRST);
    ASSERT_NE(pLine, nullptr);
    const int nTop = pLine->GetRect().top;
    MoveTo(pAlchemy->GetListRect());
    const int32_t wheel[3] = {m_host.m_nCursorX, m_host.m_nCursorY, -120};
    m_ui.RouteInputMessage(IMSG_MOUSEWHEEL, wheel, 0);
    ASSERT_LT(pAlchemy->GetScroll(), 0);
    EXPECT_EQ(m_pScreen->GetDlgItem(ALCHEMY_LINE_ID_FIRST), pLine) << "the same line, moved";
    EXPECT_EQ(pLine->GetRect().top, nTop + pAlchemy->GetScroll());
    m_pScreen->Close();
    AlchemyListSavedState() = SAlchemyListSavedState();
}

// With the mouse the alchemy page's Cook says what it does, or why a single ingredient does not brew,
// and Edit says what it does.
TEST_F(HeroScreenInputTest, TheAlchemyButtonsSayWhatTheyDo)
{
    const struct {
        int nIngredients;
        const char16_t* szCookTip;
    } CASES[] = {{1, u"A brew needs more than one ingredient."}, {2, u"Brew"}};
    for (const auto& c : CASES) {
        for (int nSlot = 0; nSlot < c.nIngredients; ++nSlot)
            Items().m_aAlchemyPot[nSlot] = Potions(8 + nSlot, 0, 0, 1);
        Open(nullptr);
        EXPECT_GE(TipOf(ALCHEMY_COOK_ID).Find(c.szCookTip), 0) << c.nIngredients;
        EXPECT_LT(TipOf(ALCHEMY_COOK_ID).Find(c.nIngredients == 1 ? u">Brew<" : u"more than one"), 0) << c.nIngredients;
        EXPECT_GE(TipOf(ALCHEMY_EDIT_ID).Find(u"Fill the pot by the recipe"), 0);
        m_pScreen->Close();
    }
}

// Ctrl held with a right click drops the whole stack, with a double click at a shop sells it; without
// Ctrl one piece goes.
TEST_F(HeroScreenInputTest, CtrlWithARightOrDoubleClickMovesTheWholeStack)
{
    constexpr uint32_t RIGHT_BUTTON = 0x2, CTRL = 0x8;
    Items().m_aInventory = {Potions(1, 0, 0, 5)};
    CStoreable* pShop = Partner("Trader");
    for (const bool bCtrl : {false, true}) {
        SCOPED_TRACE(bCtrl);
        Open(nullptr);
        MoveTo(CellOfEntry(1));
        m_host.m_nMouseButtons = (bCtrl ? CTRL : 0) | RIGHT_BUTTON;
        Button(IMSG_RBUTTONDOWN);
        m_host.m_nMouseButtons &= ~RIGHT_BUTTON;
        Button(IMSG_RBUTTONUP);
        ExpectIssued(HERO_COMMAND_ENTRY_DROP, nullptr, {{6, bCtrl ? 1 : 0}, {7, 1}}, "right click");
        m_pScreen->Close();
        m_path.m_arrIssued.clear();

        Open(pShop);
        m_host.m_nMouseButtons = bCtrl ? CTRL : 0;
        MoveTo(CellOfEntry(1));
        m_host.m_nMouseButtons |= LEFT_BUTTON;
        Button(IMSG_LBUTTONDOWN);
        m_host.m_nMouseButtons &= ~LEFT_BUTTON;
        Button(IMSG_LBUTTONUP);
        Button(IMSG_LBUTTONDBLCLK);
        ExpectIssued(HERO_COMMAND_STORE, pShop, {{6, bCtrl ? 1 : 0}}, "double click at the shop");
        m_pScreen->Close();
        m_path.m_arrIssued.clear();
        m_host.m_nMouseButtons = 0;
    }
}

// A move the player makes ends with the item's put-down sound: a potion moved within the grid, a sword
// taken off by a right click.
TEST_F(HeroScreenInputTest, AMovedItemIsPutDownWithItsSound)
{
    Wear(Items(), 1, Equipment("Blade", 7));
    Open(nullptr);
    const SInterfaceRect rcPotion = CellOfEntry(1);
    Drag(rcPotion, {rcPotion.left, rcPotion.bottom + 2, rcPotion.right, rcPotion.bottom + 2 + rcPotion.Height()});
    ASSERT_EQ(m_path.m_arrIssued.size(), 1u);
    EXPECT_EQ(TakeIssued().nType, HERO_COMMAND_GRID_MOVE);
    EXPECT_EQ(m_pScreen->GetLastSoundIndex(), ItemSoundIndex(ItemSoundSourceOf(Items().m_aInventory[0]), false))
        << "the potion's put-down";
    EXPECT_NE(m_pScreen->GetLastSoundIndex(), ITEM_SOUND_NONE);

    constexpr uint32_t RIGHT_BUTTON = 0x2;
    MoveTo(RectOf(HERO_EQUIPMENT_FIRST_CELL_ID + 1));
    m_host.m_nMouseButtons = RIGHT_BUTTON;
    Button(IMSG_RBUTTONDOWN);
    m_host.m_nMouseButtons = 0;
    Button(IMSG_RBUTTONUP);
    ASSERT_EQ(m_path.m_arrIssued.size(), 1u);
    EXPECT_EQ(TakeIssued().nType, HERO_COMMAND_TAKE_OFF);
    EXPECT_EQ(m_pScreen->GetLastSoundIndex(), ItemSoundIndex(ItemSoundSourceOf(Equipment("Blade", 7)), false))
        << "the sword's put-down";
}

// A spell slot dragged onto a command bar slot puts the slot's spell there; nothing is dropped.
// Beside a shop, a card in a magic slot says in its tip what the shop pays for it; alone it says none.
TEST_F(HeroScreenInputTest, ASlotsCardNamesItsSalePriceBesideAShop)
{
    m_pHero->GetMagicSlots().resize(MAGIC_SLOT_COUNT);
    m_pHero->GetMagicSlots()[0].m_arrCards = {Equipment("FireCard", 11)};
    for (CStoreable* pPartner : {Partner("Trader"), static_cast<CStoreable*>(nullptr)}) {
        m_pScreen = OpenHeroScreen(pPartner, HERO_TAB_MAGIC);
        ASSERT_NE(m_pScreen.Get(), nullptr);
        Frame();
        EXPECT_EQ(TipOf(MAGIC_SLOT_FIRST_CELL_ID).Find(u"Price:") >= 0, pPartner != nullptr) << (pPartner ? "shop" : "alone");
        m_pScreen->Close();
    }
}

// Placing a spell card with the pad, the focus starts on the first slot that takes it and is empty, and
// the slot the focus rests on is the one the card would go to.
TEST_F(HeroScreenInputTest, APadPlacementStartsOnTheFirstFreeSlotThatTakesTheCard)
{
    m_host.m_bPad = 1;
    m_pHero->GetMagicSlots().resize(MAGIC_SLOT_COUNT);
    m_pHero->GetMagicSlots()[0].m_arrCards = {Equipment("SparkCard", 11)};
    m_pScreen = OpenHeroScreen(nullptr, HERO_TAB_MAGIC);
    ASSERT_NE(m_pScreen.Get(), nullptr);
    auto* pSlots = dynamic_cast<CHeroMagicSlotsControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_MAGIC_SLOTS));
    ASSERT_NE(pSlots, nullptr);
    pSlots->BeginPadPlacement(GetUpdateIdByName("SparkCard"));
    ASSERT_NE(m_pScreen->GetPadItem(), nullptr);
    const int nFocusSlot = pSlots->GetPadFocusedSlot();
    EXPECT_GE(nFocusSlot, 1) << "the first slot holds a card already";
    EXPECT_TRUE(m_pHero->GetMagicSlots()[size_t(std::max(nFocusSlot, 0))].m_arrCards.empty());
    pSlots->EndPadPlacement();
    m_pScreen->Close();
}

TEST_F(HeroScreenInputTest, ASpellSlotDraggedOntoACommandBarSlotGoesIntoThatSlot)
{
    m_pHero->GetMagicSlots().resize(MAGIC_SLOT_COUNT);
    m_pHero->GetMagicSlots()[0].m_arrCards = {Equipment("FireCard", 11)};
    GetCustomCommandRows().Clear();
    GetCustomCommandRows().SetSelectedRow(2);
    OpenCommandBar(false);
    ASSERT_NE(GetCommandBar(), nullptr);
    m_pScreen = OpenHeroScreen(nullptr, HERO_TAB_MAGIC);
    ASSERT_NE(m_pScreen.Get(), nullptr);
    Frame();
    const SInterfaceRect rcSlot = GetCommandBar()->GetDlgItem(COMMAND_BAR_FIRST_SLOT_ID + 1)->GetRect();
    Drag(RectOf(MAGIC_SLOT_FIRST_CELL_ID), rcSlot);
    EXPECT_TRUE(m_path.m_arrIssued.empty()) << "nothing dropped on the ground";
    const std::vector<SCommandRowEntry>& arrRow = GetCustomCommandRows().GetRow(2);
    ASSERT_GT(arrRow.size(), 1u);
    EXPECT_EQ(arrRow[1].m_nType, COMMAND_ROW_SPELL) << "the bar casts the slot's spell";
    m_pScreen->Close();
    CloseCommandBar();
}

// With the pad, X on a piece that fits two slots asks for the slot: those two slots are checked, the pad
// focus goes to the first empty one and the stick, pushed or held, moves only between them; X puts the piece there, B
// keeps it and the focus goes back to it.
TEST_F(HeroScreenInputTest, WithThePadAPieceForTwoSlotsWaitsForItsSlot)
{
    m_host.m_bPad = 1;
    m_pHero->BindParams(GetUpdateIdByName("Squire"));
    Items().m_aInventory = {Equipment("Ring", 3)};
    const int RING_SLOTS[] = {HERO_EQUIPMENT_FIRST_CELL_ID + 7, HERO_EQUIPMENT_FIRST_CELL_ID + 8};
    for (const int nEndCode : {HERO_PAD_USE, HERO_PAD_CANCEL}) {
        SCOPED_TRACE(nEndCode);
        Open(nullptr);
        const int nRingCell = GridCellId(3);
        FocusWithPad(nRingCell);
        Pad(HERO_PAD_USE);
        EXPECT_TRUE(m_path.m_arrIssued.empty()) << "the first X asks for the slot";
        EXPECT_EQ(PadFocusId(), RING_SLOTS[0]);
        for (int nId = HERO_EQUIPMENT_FIRST_CELL_ID; nId < HERO_EQUIPMENT_FIRST_CELL_ID + HERO_EQUIPMENT_SLOT_CELLS; ++nId)
            EXPECT_EQ(IsChecked(nId), nId == RING_SLOTS[0] || nId == RING_SLOTS[1]) << nId;
        for (int nMessage : {IMSG_PAD_DOWN, IMSG_PAD_REPEAT}) {
            for (int nStick : {PAD_STICK_UP, PAD_STICK_DOWN, PAD_STICK_LEFT, PAD_STICK_RIGHT}) {
                const int32_t record[1] = {nStick};
                m_ui.RouteInputMessage(nMessage, record, 0);
                EXPECT_TRUE(PadFocusId() == RING_SLOTS[0] || PadFocusId() == RING_SLOTS[1]) << "stick " << nStick;
            }
        }
        const int nChosen = PadFocusId() - HERO_EQUIPMENT_FIRST_CELL_ID;
        Pad(nEndCode);
        if (nEndCode == HERO_PAD_USE) {
            ExpectIssued(HERO_COMMAND_USE, nullptr, {{1, 3}, {2, nChosen}, {3, 0}}, "X puts it into the focused slot");
        } else {
            EXPECT_TRUE(m_path.m_arrIssued.empty()) << "B keeps it";
            EXPECT_EQ(PadFocusId(), nRingCell) << "the focus is back on the ring";
        }
        EXPECT_FALSE(IsChecked(RING_SLOTS[0]) || IsChecked(RING_SLOTS[1])) << "the marks go";
        m_pScreen->Close();
        m_path.m_arrIssued.clear();
    }
}

// With the pad, Y on an item that joins another offers the drop or the join: Y drops it; X marks the
// items it joins and puts the focus on one, and X there joins the two (from the grid a join, from a
// worn piece a take-off onto the item); B keeps both apart. A drop sounds as the item put down, a join
// with the join sound of the two.
TEST_F(HeroScreenInputTest, WithThePadAnItemThatJoinsAnotherIsDroppedOrJoined)
{
    m_host.m_bPad = 1;
    Items().m_aInventory = {Potions(1, 0, 0, 1), Equipment("Blade", 2, 2, 0)};
    Wear(Items(), 0, Equipment("Blade", 7));
    m_joins.m_setItems = {{1, 2}, {7, 1}};
    const uint32_t nPotion = Items().m_aInventory[0].m_nTemplateId, nBlade = Items().m_aInventory[1].m_nTemplateId;
    const int nPotionDown = ItemSoundIndex(ItemSoundSourceOf(Items().m_aInventory[0]), false);
    const int nBladeDown = ItemSoundIndex(ItemSoundSourceOf(Equipment("Blade", 7)), false);
    const struct {
        const char* szCase;
        int32_t nSource;  // the entry: 7 is worn in the first slot
        std::vector<int> arrCodes;
        int32_t nType;    // 0: nothing issued
        std::map<int, int32_t> params;
        int nSound;       // the last sound after the codes; ITEM_SOUND_NONE: not looked at
    } CASES[] = {
        {"Y, Y drops the potion", 1, {HERO_PAD_DROP, HERO_PAD_DROP}, HERO_COMMAND_ENTRY_DROP, {{7, 1}}, nPotionDown},
        {"Y, X, X joins the potion into the blade", 1, {HERO_PAD_DROP, HERO_PAD_USE, HERO_PAD_USE}, HERO_COMMAND_JOIN,
         {{1, 1}, {2, 2}}, CombineSoundIndex(nPotion, nBlade)},
        {"Y, X, B keeps them apart", 1, {HERO_PAD_DROP, HERO_PAD_USE, HERO_PAD_CANCEL}, 0, {}, ITEM_SOUND_NONE},
        {"Y, Y drops the worn blade", 7, {HERO_PAD_DROP, HERO_PAD_DROP}, HERO_COMMAND_EQUIPMENT_DROP, {{7, 0}}, nBladeDown},
        {"Y, X, X takes the worn blade off onto the potion", 7, {HERO_PAD_DROP, HERO_PAD_USE, HERO_PAD_USE},
         HERO_COMMAND_TAKE_OFF, {{1, 0}, {7, 1}}, CombineSoundIndex(nBlade, nPotion)},
    };
    ASSERT_NE(CombineSoundIndex(nPotion, nBlade), ITEM_SOUND_NONE);
    ASSERT_NE(CombineSoundIndex(nPotion, nBlade), nPotionDown);
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szCase);
        Open(nullptr);
        const int nSourceId = c.nSource == 7 ? HERO_EQUIPMENT_FIRST_CELL_ID : GridCellId(c.nSource);
        const int nTargetId = c.nSource == 7 ? GridCellId(1) : GridCellId(2);
        FocusWithPad(nSourceId);
        for (size_t i = 0; i < c.arrCodes.size(); ++i) {
            if (i == 2) {
                EXPECT_EQ(PadFocusId(), nTargetId) << "X put the focus on the item it joins";
                EXPECT_TRUE(IsChecked(nTargetId));
            }
            Pad(c.arrCodes[i]);
        }
        if (c.nType)
            ExpectIssued(c.nType, nullptr, c.params, c.szCase);
        else
            EXPECT_TRUE(m_path.m_arrIssued.empty());
        if (c.nSound != ITEM_SOUND_NONE) {
            EXPECT_EQ(m_pScreen->GetLastSoundIndex(), c.nSound);
        }
        EXPECT_FALSE(IsChecked(nTargetId)) << "the marks go";
        if (c.nType == 0) {
            EXPECT_EQ(PadFocusId(), nSourceId) << "the focus is back on the item";
        }
        m_pScreen->Close();
        m_path.m_arrIssued.clear();
    }
}

// With the pad, A on an item stores it in the open chest, or beside the pot puts it into the pot's first
// ingredient slot that holds its like, else the first empty one.
TEST_F(HeroScreenInputTest, WithThePadAStoresTheItemOrPutsItIntoThePot)
{
    m_host.m_bPad = 1;
    CStoreable* pChest = Partner("Chest");
    const struct {
        const char* szCase;
        CStoreable* pPartner;
        bool bPotionInSecondSlot;
        int32_t nType;
        std::map<int, int32_t> params;
    } CASES[] = {
        {"stored in the chest", pChest, false, HERO_COMMAND_STORE, {{1, 1}}},
        {"into the empty pot", nullptr, false, HERO_COMMAND_INTO_POT, {{1, 1}, {2, 0}}},
        {"onto its like in the pot", nullptr, true, HERO_COMMAND_INTO_POT, {{1, 1}, {2, 1}}},
    };
    for (const auto& c : CASES) {
        Items().m_aAlchemyPot[1] = c.bPotionInSecondSlot ? Potions(9, 0, 0, 1) : CInventoryItem();
        Open(c.pPartner);
        FocusWithPad(GridCellId(1));
        Pad(HERO_PAD_CONFIRM);
        ExpectIssued(c.nType, c.pPartner, c.params, c.szCase);
        m_pScreen->Close();
        m_path.m_arrIssued.clear();
    }
}

// The pointer resting on a piece of equipment in the grid (or among a trader's goods) opens its tip and,
// beside it, the tip of the worn piece it would replace; both close when the pointer leaves. A potion
// has nothing to compare with.
TEST_F(HeroScreenInputTest, AHoveredPiecesTipOpensBesideTheTipOfTheWornPiece)
{
    Wear(Items(), 0, Equipment("Blade", 7));
    // The pointer finds the screen, not the fixture's own dialog under it.
    m_pDialog->DestroyWindow();
    // At a trader every item's tip has a line, its price.
    CStoreable* pShop = Partner("Trader");
    static_cast<CShopUnit*>(pShop)->GetStock() = {Equipment("Blade", 30)};
    Open(pShop);
    const auto* pGoods = static_cast<const CItemsListControl*>(m_pScreen->GetControls().FindById(CONTAINER_CONTROL_ID));
    const auto TipShown = [&](int nId) {
        auto* pCell = dynamic_cast<CSDialogItem*>(m_pScreen->GetDlgItem(nId));
        CInterfaceItem* pTip = pCell ? pCell->GetToolTip() : nullptr;
        return pTip && pTip->IsVisible();
    };
    // The pointer rests while the interface's clock passes the tips' show delay, frame by frame; each
    // frame steps the tool-tips (the screen's own timer would close it: its trader stands in no world).
    const auto Rest = [&](const SInterfaceRect& rect) {
        MoveTo(rect);
        for (int i = 0; i < 3; ++i) {
            m_host.m_nTime += ITEM_TIP_SHOW_DELAY + 1;
            for (int j = InterfaceRoot().arrStack.GetSize() - 1; j >= 0; --j)
                if (CRef<CInterfaceItem> pTip = InterfaceRoot().arrStack[j]; pTip->IsToolTip())
                    pTip->OnTimer(m_host.m_nTime);
        }
    };
    const struct {
        const char* szCase;
        int nHoveredId;
        bool bCompared;
    } CASES[] = {
        {"the blade in the grid", GridCellId(2), true},
        {"the trader's blade", pGoods->GetLayout().nFirstCellId, true},
        {"the potion", GridCellId(1), false},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szCase);
        Rest(RectOf(c.nHoveredId));
        ASSERT_TRUE(TipShown(c.nHoveredId)) << "the hovered item's own tip";
        EXPECT_EQ(TipShown(HERO_EQUIPMENT_FIRST_CELL_ID), c.bCompared) << "the worn blade's tip beside it";
        Rest(RectOf(HERO_TAB_BUTTON_IDS[HERO_TAB_SKILLS]));
        EXPECT_FALSE(TipShown(c.nHoveredId));
        EXPECT_FALSE(TipShown(HERO_EQUIPMENT_FIRST_CELL_ID)) << "closes with it";
    }
}

namespace {

// The weapon-change keys are bound to Q and to nothing.
class CWeaponKeysGame final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    bool GetActionKeyName(int nActionId, CSStringW& strText) override
    {
        if (nActionId != 69)
            return false;
        strText = CSStringW(u"Q");
        return true;
    }
};

} // namespace

// A weapon shortcut's tip, empty or not, names the keys that switch to the previous and the next weapon; a right click takes a worn piece off, and with Alt held drops it.
TEST_F(HeroScreenInputTest, TheShortcutsNameTheirKeysAndAltRightClickDrops)
{
    CWeaponKeysGame game;
    IGameInterface* pPrevious = SetGameInterface(&game);
    Items().m_aSecondInventory = {Equipment("Blade", 9)};
    Wear(Items(), 0, Equipment("Blade", 7));
    Open(nullptr);
    const int nShortcut = HERO_EQUIPMENT_FIRST_CELL_ID + HERO_EQUIPMENT_SLOT_CELLS;
    EXPECT_GE(TipOf(nShortcut).Find(u"Previous weapon: Q, next weapon: (none)"), 0);
    EXPECT_GE(TipOf(nShortcut + 1).Find(u"Previous weapon: Q, next weapon: (none)"), 0) << "the empty shortcut";
    EXPECT_LT(TipOf(HERO_EQUIPMENT_FIRST_CELL_ID).Find(u"Previous weapon"), 0) << "only the shortcut cells";
    for (const bool bAlt : {false, true}) {
        m_host.m_bAlt = bAlt;
        MoveTo(RectOf(HERO_EQUIPMENT_FIRST_CELL_ID));
        Button(IMSG_RBUTTONDOWN);
        Button(IMSG_RBUTTONUP);
        ExpectIssued(bAlt ? HERO_COMMAND_EQUIPMENT_DROP : HERO_COMMAND_TAKE_OFF, nullptr, {}, bAlt ? "Alt" : "plain");
    }
    m_host.m_bAlt = false;
    SetGameInterface(pPrevious);
}

// With the player's option to join without asking, an item dropped on one it joins joins at once; with
// the option off the screen asks first.
TEST_F(HeroScreenInputTest, TheProfilesJoinOptionJoinsWithoutAsking)
{
    m_joins.m_setItems = {{1, 2}};
    for (const int nAutoJoin : {1, 0}) {
        SCOPED_TRACE(nAutoJoin);
        GetCurrentSettings().m_nAutoJoinEquipment = nAutoJoin;
        Open(nullptr);
        Drag(CellOfEntry(1), CellOfEntry(2));
        const auto* pGrid = static_cast<const CHeroInventoryControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_INVENTORY));
        if (nAutoJoin) {
            ExpectIssued(HERO_COMMAND_JOIN, nullptr, {{1, 1}, {2, 2}}, "joined at once");
            EXPECT_FALSE(pGrid->GetJoinQuestion().IsWaiting());
        } else {
            EXPECT_TRUE(m_path.m_arrIssued.empty()) << "asked first";
            EXPECT_TRUE(pGrid->GetJoinQuestion().IsWaiting());
        }
        m_pScreen->Close();
        m_path.m_arrIssued.clear();
    }
}

// Taking goods the hero cannot carry into a slot still goes out as an order, but the weight blinks (and
// not the gold, which is not short); a card taken with the pad shows the magic page.
TEST_F(HeroScreenInputTest, ATakeShowsItsPageAndBlinksWhatStandsInTheWay)
{
    CStoreable* pShop = Partner("Trader");
    static_cast<CShopUnit*>(pShop)->GetStock() = {Potions(40, 0, 0, 1)};
    Open(pShop);
    const auto* pGoods = static_cast<const CItemsListControl*>(m_pScreen->GetControls().FindById(CONTAINER_CONTROL_ID));
    Drag(RectOf(pGoods->GetLayout().nFirstCellId), RectOf(HERO_EQUIPMENT_FIRST_CELL_ID));
    ExpectIssued(CONTAINER_COMMAND_TAKE, pShop, {{1, 40}, {3, 1}, {7, 1}}, "bought into the slot");
    auto* pGold = dynamic_cast<CStaticBlink*>(m_pScreen->GetDlgItem(HERO_GOLD_TEXT_ID));
    auto* pWeight = dynamic_cast<CStaticBlink*>(m_pScreen->GetDlgItem(HERO_WEIGHT_TEXT_ID));
    ASSERT_TRUE(pGold && pWeight);
    EXPECT_TRUE(pWeight->IsBlinking()) << "the hero can carry nothing more";
    EXPECT_FALSE(pGold->IsBlinking()) << "the goods cost nothing";
    m_pScreen->Close();
    m_path.m_arrIssued.clear();

    m_host.m_bPad = 1;
    auto* pChest = dynamic_cast<CContainer*>(Partner("Chest"));
    ASSERT_NE(pChest, nullptr);
    pChest->GetItems() = {Equipment("FireCard", 50)};
    Open(pChest);
    const auto* pChestPage = static_cast<const CItemsListControl*>(m_pScreen->GetControls().FindById(CONTAINER_CONTROL_ID));
    FocusWithPad(pChestPage->GetLayout().nFirstCellId);
    Pad(HERO_PAD_CONFIRM);
    ExpectIssued(CONTAINER_COMMAND_TAKE, pChest, {{1, 50}}, "taken by A");
    EXPECT_EQ(m_pScreen->GetCurrentTab(), HERO_TAB_MAGIC) << "the card's page";
}

// With the pad, X on a spell card the player must give a slot lets the pad choose among the magic slots
// that take it: X there puts the card in, B keeps it and the focus goes back to the card.
TEST_F(HeroScreenInputTest, WithThePadASpellCardWaitsForItsMagicSlot)
{
    m_host.m_bPad = 1;
    m_pHero->BindParams(GetUpdateIdByName("Squire"));
    Items().m_aInventory = {Equipment("SparkCard", 5)};
    for (const int nEndCode : {HERO_PAD_USE, HERO_PAD_CANCEL}) {
        SCOPED_TRACE(nEndCode);
        Open(nullptr);
        m_pScreen->SelectTab(HERO_TAB_MAGIC, 0, 0);
        FocusWithPad(MAGIC_BOOK_FIRST_CELL_ID);
        Pad(HERO_PAD_USE);
        EXPECT_TRUE(m_path.m_arrIssued.empty()) << "the first X asks for the slot";
        const int nSlotCell = PadFocusId() - MAGIC_SLOT_FIRST_CELL_ID;
        ASSERT_TRUE(nSlotCell >= 0 && nSlotCell < MAGIC_SLOT_CELL_COUNT) << "the focus went to a magic slot";
        Pad(nEndCode);
        if (nEndCode == HERO_PAD_USE) {
            ExpectIssued(HERO_COMMAND_USE, nullptr, {{1, 5}, {2, MagicSlotOfCell(nSlotCell)}}, "X puts it into that slot");
        } else {
            EXPECT_TRUE(m_path.m_arrIssued.empty()) << "B keeps it";
            EXPECT_EQ(PadFocusId(), MAGIC_BOOK_FIRST_CELL_ID) << "the focus is back on the card";
        }
        m_pScreen->Close();
        m_path.m_arrIssued.clear();
    }
}

// X on a spell card starts the slot choice on the first slot that takes it and holds no card yet.
TEST_F(HeroScreenInputTest, WithThePadASpellCardStartsOnTheFirstFreeMagicSlot)
{
    m_host.m_bPad = 1;
    m_pHero->BindParams(GetUpdateIdByName("Squire"));
    m_pHero->GetMagicSlots().resize(MAGIC_SLOT_COUNT);
    m_pHero->GetMagicSlots()[0].m_arrCards = {Equipment("GlowCard", 11)};
    Items().m_aInventory = {Equipment("SparkCard", 5)};
    Open(nullptr);
    m_pScreen->SelectTab(HERO_TAB_MAGIC, 0, 0);
    FocusWithPad(MAGIC_BOOK_FIRST_CELL_ID);
    Pad(HERO_PAD_USE);
    EXPECT_TRUE(m_path.m_arrIssued.empty()) << "the slot is asked for";
    EXPECT_EQ(PadFocusId(), MAGIC_SLOT_FIRST_CELL_ID + 1) << "the first slot holds another spell";
    Pad(HERO_PAD_CANCEL);
    m_pScreen->Close();
}

// A formula item used beside the pot (a double click) brings the formula it teaches into the formula
// list's view, when the hero knows it already.
TEST_F(HeroScreenInputTest, AFormulaItemUsedShowsTheFormulaItTeaches)
{
    // Many formulas first, so that the one the item teaches lies below the list's view.
    Items().m_aFormulas.clear();
    for (int32_t nId = 1; nId <= 30; ++nId) {
        CAlchemyFormula formula;
        formula.m_nId = nId;
        formula.m_strName = u"Brew";
        formula.m_aIngredients = {Potions(0, 0, 0, nId)};
        Items().m_aFormulas.push_back(formula);
    }
    CAlchemyFormula taught;
    taught.m_nId = 99;
    taught.m_strName = u"Mandrake brew";
    CInventoryItem mandrake;
    mandrake.SetFromTemplate(GetUpdateIdByName("Mandrake"), CSStringW(), -1, nullptr, 0, 0, 0);
    mandrake.m_nCount = 2;
    taught.m_aIngredients = {mandrake};
    Items().m_aFormulas.push_back(taught);
    CInventoryItem recipe;
    recipe.SetFromTemplate(GetUpdateIdByName("MandrakeBrew"), CSStringW(), -1, nullptr, 6, 0, 0);
    Items().m_aInventory = {recipe};
    Open(nullptr);
    const auto* pAlchemy = static_cast<const CHeroAlchemyControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_ALCHEMY));
    ASSERT_NE(pAlchemy, nullptr);
    const int nTaughtRow = static_cast<int>(Items().m_aFormulas.size()) - 1;
    const auto Shown = [&] {
        for (const SAlchemyListLine& line : pAlchemy->GetLines())
            if (line.nRow == nTaughtRow && line.rect.bottom <= pAlchemy->GetListRect().bottom &&
                line.rect.top >= pAlchemy->GetListRect().top)
                return true;
        return false;
    };
    ASSERT_FALSE(Shown()) << "below the view at first";
    DoubleClick(CellOfEntry(6));
    ExpectIssued(HERO_COMMAND_USE, nullptr, {{1, 6}}, "the recipe read");
    EXPECT_TRUE(Shown()) << "the formula it teaches in view";
}

// The exchange between an account's characters, as the player's mouse reaches it: the magic view shows
// each character's spell cards on their places, and a card dragged onto the other character's places
// goes to that character; the table is then marked for sending.
TEST_F(HeroScreenInputTest, TheExchangesMagicViewMovesASpellCardBetweenCharacters)
{
    SCharacterTable table;
    table.m_aCharacters.resize(2);
    for (CHeroGameplayData& character : table.m_aCharacters)
        character.m_nTemplateId = GetUpdateIdByName("Hero");
    table.m_aCharacters[0].m_aInventory = {Equipment("SparkCard", 5)};
    SExchangeHost host;
    host.fnTakesPart = [](const CHeroGameplayData&) { return true; };
    host.fnName = [](const CHeroGameplayData&) { return CSStringW(u"Character"); };
    // The exchange belongs to the front end; the test holds a reference of its own.
    CRef<CExchangeInventoryDialog> pExchange;
    pExchange.Share(OpenExchangeDialog(&table, host));
    ASSERT_NE(pExchange.Get(), nullptr);
    Frame();
    const auto Rect = [&](int nId) {
        CInterfaceItem* pItem = pExchange->GetDlgItem(nId);
        EXPECT_NE(pItem, nullptr) << nId;
        return pItem ? pItem->GetRect() : SInterfaceRect{};
    };
    MoveTo(Rect(ID_EXCHANGE_MAGIC_VIEW));
    Press();
    Release();
    ASSERT_EQ(pExchange->GetView(), EXCHANGE_VIEW_MAGIC);
    const auto* pLeft = dynamic_cast<const CItemsListControl*>(pExchange->GetControls().FindById(EXCHANGE_CONTROL_MAGIC));
    ASSERT_NE(pLeft, nullptr);
    ASSERT_GT(pLeft->GetCells().GetSize(), 1) << "the template's card places";
    EXPECT_TRUE(pLeft->GetCells()[0].HasItem()) << "the card on its place";
    EXPECT_NE(pExchange->GetDlgItem(ID_EXCHANGE_FIRST_SCHOOL_TAB), nullptr) << "the school tabs";

    Drag(Rect(SHARED_MAGIC_FIRST_CELLS[0]), Rect(SHARED_MAGIC_FIRST_CELLS[1] + 1));
    EXPECT_TRUE(table.m_aCharacters[0].m_aInventory.empty());
    ASSERT_EQ(table.m_aCharacters[1].m_aInventory.size(), 1u);
    EXPECT_EQ(table.m_aCharacters[1].m_aInventory[0].m_nTemplateId, GetUpdateIdByName("SparkCard"));
    EXPECT_EQ(table.m_bPending, 1);

    // Back in the inventory view and again in the magic view, each control brings its items anew.
    MoveTo(Rect(ID_EXCHANGE_INVENTORY_VIEW));
    Press();
    Release();
    EXPECT_EQ(pExchange->GetDlgItem(SHARED_MAGIC_FIRST_CELLS[0]), nullptr) << "the card places go with their view";
    MoveTo(Rect(ID_EXCHANGE_MAGIC_VIEW));
    Press();
    Release();
    const CMagicInventoryControl* pRight = nullptr;
    for (int i = 0; i < pExchange->GetControls().GetCount(); ++i)
        if (auto* pMagic = dynamic_cast<const CMagicInventoryControl*>(pExchange->GetControls().GetAt(i)); pMagic && pMagic->GetSide() == 1)
            pRight = pMagic;
    ASSERT_NE(pRight, nullptr);
    EXPECT_TRUE(pRight->GetCells()[0].HasItem()) << "the right character's card";
    pExchange->DestroyWindow();
}

// With the pad, A on Cook brews; once the cooking has played out the pad rests on what the pot brewed.
TEST_F(HeroScreenInputTest, WithThePadCookingEndsOnWhatThePotBrewed)
{
    m_host.m_bPad = 1;
    Items().m_aAlchemyPot[0] = Potions(20, 0, 0, 1);
    Items().m_aAlchemyPot[1] = Potions(21, 0, 0, 1);
    Open(nullptr);
    auto* pAlchemy = dynamic_cast<CHeroAlchemyControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_ALCHEMY));
    ASSERT_NE(pAlchemy, nullptr);
    FocusWithPad(ALCHEMY_COOK_ID);
    Pad(HERO_PAD_CONFIRM);
    ExpectIssued(ALCHEMY_COMMAND_COOK, nullptr, {}, "A on Cook");
    // The hero brews: the ingredients become the result.
    Items().m_aAlchemyPot[0] = Items().m_aAlchemyPot[1] = CInventoryItem();
    Items().m_aAlchemyPot[ALCHEMY_RESULT_CELL] = Potions(22, 0, 0, 1);
    m_pHero->SetUnitFlags(m_pHero->GetUnitFlags() | UNIT_POT_COOKED);
    ++GetSession().m_nWorldStepCounter;
    m_pScreen->GetControls().DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    ASSERT_TRUE(pAlchemy->IsEffectPlaying());
    for (int i = 0; i < 100 && pAlchemy->IsEffectPlaying(); ++i) {
        m_host.m_nTime += 10;
        m_pScreen->GetControls().DispatchMessage(ITEMS_MSG_TIMER, 0, 0);
    }
    EXPECT_FALSE(pAlchemy->IsEffectPlaying());
    EXPECT_EQ(PadFocusId(), ALCHEMY_FIRST_CELL_ID + ALCHEMY_RESULT_CELL);
    m_pScreen->Close();
}

// Opened beside a chest with the mouse too, the screen starts on the chest's first choice, as with the
// pad; a click on the shown tab's button keeps that button shown as the current tab.
TEST_F(HeroScreenInputTest, TheScreenStartsOnTheChestAndTheShownTabsButtonStaysCurrent)
{
    CStoreable* pChest = Partner("Chest");
    static_cast<CContainer*>(pChest)->GetItems() = {Potions(40, 0, 0, 1)};
    Open(pChest);
    const auto* pFocus = dynamic_cast<const CSDialogItem*>(m_pScreen->GetPadItem());
    ASSERT_NE(pFocus, nullptr) << "a mouse player gets the chest's first choice too";
    EXPECT_EQ(pFocus->GetId(), CONTAINER_TAKE_ALL_ID);

    auto* pTab = dynamic_cast<CSButton*>(m_pScreen->GetDlgItem(HERO_TAB_BUTTON_IDS[HERO_TAB_INVENTORY]));
    ASSERT_NE(pTab, nullptr);
    pTab->SetCheck(0);  // as a check-style button's own click leaves it
    MoveTo(pTab->GetRect());
    Press();
    Release();
    EXPECT_EQ(m_pScreen->GetCurrentTab(), HERO_TAB_INVENTORY);
    EXPECT_TRUE(pTab->GetStateWord() & CTRL_CHECKED) << "the shown tab's button is checked again";
    m_pScreen->Close();
}

// The formula list and the formula editor go by their console settings: the list's margin, and the
// editor's drag with the right button, whose release ends it.
TEST_F(HeroScreenInputTest, TheFormulaViewsGoByTheirConsoleSettings)
{
    GetConsole().Execute("HeroScreen.AlchemyMarginLeft 40", false, false);
    GetConsole().Execute("HeroScreen.FormulaDragWithLeft 0", false, false);
    Items().m_aFormulas = {LongFormula(7, Potions(0, 0, 0, 1))};
    Open(nullptr);
    const auto* pAlchemy = dynamic_cast<const CHeroAlchemyControl*>(m_pScreen->GetControls().FindById(HERO_CONTROL_ALCHEMY));
    ASSERT_NE(pAlchemy, nullptr);
    EXPECT_EQ(pAlchemy->GetListRect().left,
              m_pScreen->GetDlgItem(ALCHEMY_LIST_ID)->GetRect().left + ScaleToScreenX(40));

    CRef<CEditAlchemyFormulaDialog> pEditor = OpenFormulaEditor(7);
    ASSERT_NE(pEditor.Get(), nullptr);
    const SInterfaceRect rcView = pEditor->GetDlgItem(ALCHEMY_EDITOR_VIEW_ID)->GetRect();
    constexpr uint32_t RIGHT_BUTTON = 0x2;
    MoveTo(rcView.left + 20, rcView.bottom - 20);
    m_host.m_nMouseButtons = RIGHT_BUTTON;
    Button(IMSG_RBUTTONDOWN);
    MoveTo(rcView.left + 20, rcView.bottom - 19);
    MoveTo(rcView.left + 20, rcView.bottom - 60);
    const int nDragged = pEditor->GetScroll();
    EXPECT_LT(nDragged, 0) << "dragged up with the right button, the view moves down";
    m_host.m_nMouseButtons = 0;
    Button(IMSG_RBUTTONUP);
    MoveTo(rcView.left + 20, rcView.bottom - 80);
    EXPECT_EQ(pEditor->GetScroll(), nDragged) << "the release ended the drag";
    pEditor->DestroyWindow();
    GetConsole().Execute("HeroScreen.AlchemyMarginLeft 4", false, false);
    GetConsole().Execute("HeroScreen.FormulaDragWithLeft 1", false, false);
}
