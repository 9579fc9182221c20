// A player's interaction with a storage (command 100, what a click on a shop, a chest or a body within
// reach issues): the hero's class script (the demo's Hero.c, compiled as the demo data is) opens it
// through the hero's natives on every machine, and only the machine whose local hero it is shows the
// storage's screen; a storage a script opens for its own course shows none. The same script carries out
// the hero screen's orders on the hero's items.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeroRulesLevelTest.h"
#include "common/TempDir.h"
#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroReach.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Session/PresentationHost.h"
#include "tools/zco/CUnitCompiler.h"
#include "tools/zco/ScriptApiHeader.h"
#include "tools/zco/ZcoConverter.h"

namespace {

// Records the storages whose screen the game asked to open; the rest of the presentation is absent.
class CStorageScreens final : public IPresentationHost {
public:
    CStorageScreens() { m_pOld = SetPresentationHost(this); }
    ~CStorageScreens() override { SetPresentationHost(m_pOld); }
    bool GetLevelSize(int&, int&) override { return false; }
    bool GetGroundHeight(int, int, int, float&) override { return false; }
    int GetNoSkyFlag() override { return 0; }
    void CollectTerrains(std::vector<c_LEVEL_TERRAIN*>&) override {}
    bool GetCameraSubject(int[3]) override { return false; }
    int GetPresentationStep() override { return 0; }
    void GetCursorPosition(int& x, int& y) override { x = y = 0; }
    bool SkipObjectRefs(CSArchive&, int) override { return true; }
    float GetSoundLength(const char*) override { return -1.0f; }
    void PlaySound(const char*, int) override {}
    void StopUnattachedSounds() override {}
    void SetScreenDisplayLine(int, const CSStringW&, int, SScreenLineForm) override {}
    CSStringW GetScreenDisplayLine(int, int& nTime) override
    {
        nTime = 0;
        return {};
    }
    void DrawOverlay(EFrameOverlay, int, int) override {}
    void OpenInventoryForObject(CStoreable* pStorage) override { m_arrOpened.push_back(pStorage); }

    std::vector<CStoreable*> m_arrOpened;

private:
    IPresentationHost* m_pOld = nullptr;
};

class HeroInteractOrderTest : public CHeroRulesLevelTest {
protected:
    void SetUp() override
    {
        CHeroRulesLevelTest::SetUp();
        LoadParameters({{GAME_RULES_WORD_TRADING_REACH, 200}});
        const std::filesystem::path scripts = m_dir.Path() / "data" / "Scripts";
        std::filesystem::create_directories(scripts);
        ASSERT_TRUE(WriteScriptApiHeader(m_dir.File("ScriptApi.h").c_str()));
        std::ofstream(m_dir.File("hero.c")) << "#include \"" QM_DEMO_SOURCE_DIR "/Scripts/Units/Hero.c\"\n";
        ASSERT_TRUE(CompileCUnit(m_dir.File("hero.c").c_str(), m_dir.File("hero.o").c_str(), m_dir.File(".").c_str()))
            << "gcc -m32 (gcc-multilib)";
        ASSERT_TRUE(ConvertObjectFileToZco(m_dir.File("hero.o").c_str(), (scripts / "Hero.zco").c_str(),
                                           {0x7ade, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, 1));
        CFileManager::Unmount();
        CFileManager::Mount(VfsPath(m_dir.File("data")).c_str(), VfsPath(m_dir.File("user")).c_str(), "zco");
        m_pHero = Place<CHero>("Hero", 1000, 1000);
        m_pHero->SetScript("Scripts\\Hero.zco", 0);
        ASSERT_NE(m_pHero->GetScript(), nullptr);
        m_pShop = Place<CShopUnit>("Trader", 1150, 1000);
        m_pShop->SetTrades(true);
    }
    void TearDown() override
    {
        m_pHero->SetLocalHeroCtrl(nullptr);
        CFileManager::Unmount();
        CHeroRulesLevelTest::TearDown();
    }
    static std::string VfsPath(std::string strPath)
    {
        for (char& c : strPath)
            c = c == '/' ? '\\' : c;
        return strPath;
    }
    void Interact(CStoreable* pStorage)
    {
        CRef<CCommand> pOrder(new CCommand(ORDER_INTERACT));
        pOrder->SetTarget(pStorage);
        m_pHero->IssueCommand(pOrder.Get(), 0, 1, 0);
    }

    CTempDir m_dir;
    CHero* m_pHero = nullptr;
    CShopUnit* m_pShop = nullptr;
};

} // namespace

TEST_F(HeroInteractOrderTest, TheLocalHerosInteractionOpensTheShopAndItsScreenAndNoOtherOpeningShowsOne)
{
    const struct {
        const char* szCase;
        bool bLocalHero;
        bool bByOrder;
        size_t nScreens;
    } cases[] = {
        {"the local player's order", true, true, 1},
        {"another machine's hero runs the same order", false, true, 0},
        {"a script opens the shop for the local hero", true, false, 0},
    };
    for (const auto& c : cases) {
        CStorageScreens screens;
        m_pHero->SetLocalHeroCtrl(c.bLocalHero ? new CLocalHeroCtrl : nullptr);
        m_pShop->SetUnitFlags(m_pShop->GetUnitFlags() & ~UNIT_SHOP_TRADED);
        if (c.bByOrder) {
            Interact(m_pShop);
        } else {
            EXPECT_EQ(CallRoutine("HeroOpenStorage", {ArenaWord(m_pHero), ArenaWord(m_pShop), 1}), 1u) << c.szCase;
        }
        EXPECT_NE(m_pShop->GetUnitFlags() & UNIT_SHOP_TRADED, 0u) << c.szCase << ": the trade opened";
        ASSERT_EQ(screens.m_arrOpened.size(), c.nScreens) << c.szCase;
        if (c.nScreens) {
            EXPECT_EQ(screens.m_arrOpened[0], m_pShop) << c.szCase;
        }
        EXPECT_EQ(m_pHero->GetCurrentOrder(), nullptr) << c.szCase << ": the order is done";
    }
}

TEST_F(HeroInteractOrderTest, AStorageOutOfReachOpensNeitherItselfNorAScreen)
{
    CStorageScreens screens;
    m_pHero->SetLocalHeroCtrl(new CLocalHeroCtrl);
    auto* pFar = Place<CShopUnit>("Trader", 1600, 1000);
    pFar->SetTrades(true);
    Interact(pFar);
    EXPECT_EQ(pFar->GetUnitFlags() & UNIT_SHOP_TRADED, 0u);
    EXPECT_TRUE(screens.m_arrOpened.empty());
}

// The hero screen's orders as its controls issue them (the entry, its place and the whole-stack flag in
// their words): the class script hands each to the native that carries it out, so a sale pays the hero,
// a purchase costs it, a stored item lies in the chest and a dropped one leaves the inventory.
TEST_F(HeroInteractOrderTest, TheHeroScreensOrdersChangeTheHerosItemsAndGold)
{
    auto* pChest = Place<CContainer>("LootChest", 1000, 1100);
    m_pHero->GetStats().m_nCarryCapacity = 100;
    const uint32_t nPotion = GetUpdateIdByName("HealingPotion");
    CInventoryItem potion;
    potion.SetFromTemplate(nPotion, CSStringW(), -1, nullptr, 1, 0, 0);
    struct SCase {
        const char* szCase;
        int32_t nType;
        CStoreable* pTarget;
        std::vector<std::pair<int, int32_t>> arrParams;
        int nPiecesAfter;
        bool bGoldRises, bGoldFalls;
        size_t nChestAfter;
    };
    const SCase CASES[] = {
        {"sold to the shop", 103, m_pShop, {{1, 1}, {9, int32_t(nPotion)}}, 0, true, false, 0},
        {"stored in the chest", 103, pChest, {{1, 1}, {9, int32_t(nPotion)}}, 0, false, false, 1},
        {"dropped on the ground", 93, nullptr, {{7, 1}, {9, int32_t(nPotion)}}, 0, false, false, 0},
        {"bought from the shop", 101, m_pShop, {{1, 2}, {2, 3 + 4 * 65536}, {3, -1}, {9, int32_t(nPotion)}}, 2, false, true, 0},
    };
    for (const SCase& c : CASES) {
        CHeroItems& items = m_pHero->GetHeroItems();
        items.m_aInventory = {potion};
        items.m_nNextEntryId = 2;
        items.m_nMoney = 100;
        CInventoryItem stock = potion;
        stock.m_nEntryId = 2;
        m_pShop->GetStock() = {stock};
        pChest->GetItems().clear();
        CRef<CCommand> pOrder(new CCommand(c.nType));
        for (const auto& [nParam, nValue] : c.arrParams)
            pOrder->SetParam(nParam, nValue);
        pOrder->SetTarget(c.pTarget);
        m_pHero->IssueCommand(pOrder.Get(), 0, 1, 0);
        int nPieces = 0;
        for (const CInventoryItem& item : items.m_aInventory)
            nPieces += item.m_nCount;
        EXPECT_EQ(nPieces, c.nPiecesAfter) << c.szCase;
        EXPECT_EQ(items.m_nMoney > 100, c.bGoldRises) << c.szCase << ": gold " << items.m_nMoney;
        EXPECT_EQ(items.m_nMoney < 100, c.bGoldFalls) << c.szCase << ": gold " << items.m_nMoney;
        EXPECT_EQ(pChest->GetItems().size(), c.nChestAfter) << c.szCase;
        items.CloseStorage(m_pShop);
    }
}
