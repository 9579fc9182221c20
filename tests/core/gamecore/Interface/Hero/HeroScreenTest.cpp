// Opening the hero screen: only for a living local hero, each tab with its controls (placed from their
// templates, the container page beside a chest), and the partner beside the hero classified as shop,
// container or body.
#include "gamecore/Interface/Hero/HeroScreen.h"

#include "HeroScreenFixture.h"
#include "../Quests/QuestsFixture.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Interface/Game/GameScreens.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

#include <gtest/gtest.h>

namespace {

// Adds the living flag to the base fixture's hero, because OpenHeroScreen returns null for a hero
// without it. A test about a dead hero clears the flag again.
class HeroScreenTest : public CHeroScreenTest {
protected:
    void SetUp() override
    {
        CHeroScreenTest::SetUp();
        m_pHero->SetFlags(m_pHero->GetFlags() | OBJECT_FLAG_ALIVE);
    }
    // Collects the control ids in the order the dialog holds them. Comparing the result with a
    // list therefore checks the order of the controls as well as which ones are there.
    static std::vector<int> Kinds(CHeroDialog& dialog)
    {
        std::vector<int> arrKinds;
        for (int i = 0; i < dialog.GetControls().GetCount(); ++i)
            arrKinds.push_back(dialog.GetControls().GetAt(i)->GetId());
        return arrKinds;
    }
};

} // namespace

TEST_F(HeroScreenTest, EachTabShowsItsControls)
{
    struct SCase {
        int nTab;
        std::vector<int> arrKinds;
        // Zero means that no item is looked up for this tab, as in the magic row.
        int nTemplateItem;  // an item the tab's control templates place
    };
    const SCase CASES[] = {
        {HERO_TAB_SKILLS, {HERO_CONTROL_STATISTICS, HERO_CONTROL_SKILLS}, 2920},
        {HERO_TAB_INVENTORY,
         {HERO_CONTROL_ALCHEMY, HERO_CONTROL_EQUIPMENT, HERO_CONTROL_STATISTICS, HERO_CONTROL_INVENTORY,
          HERO_CONTROL_MONEY_WEIGHT},
         2920},
        {HERO_TAB_MAGIC, {HERO_CONTROL_MAGIC_SLOTS, HERO_CONTROL_MAGIC_INVENTORY}, 0},
        {HERO_TAB_QUESTS, {HERO_CONTROL_QUESTS_MAP, HERO_CONTROL_QUESTS_LOG}, QUESTS_MAP_AREA_ID},
        {HERO_TAB_REPUTATION, {HERO_CONTROL_REPUTATION}, 1387},
    };
    for (const SCase& c : CASES) {
        CRef<CHeroDialog> pScreen = OpenHeroScreen(nullptr, c.nTab);
        // Stops the test on a null screen, since the lines below dereference it.
        ASSERT_NE(pScreen.Get(), nullptr) << c.nTab;
        EXPECT_EQ(Kinds(*pScreen), c.arrKinds) << c.nTab;
        if (c.nTemplateItem) {
            EXPECT_NE(pScreen->GetDlgItem(c.nTemplateItem), nullptr)
                << c.nTab << ": the controls' items came from their templates";
        }
        // Each case opens a screen of its own, so the last one is closed before the next tab is
        // tried.
        pScreen->Close();
    }
}

// A tab key works on the screen already open: another tab switches it, its own tab closes it; a second
// screen would stack over the first and outlive it.
TEST_F(HeroScreenTest, ATabKeySwitchesTheOpenScreenAndItsOwnTabClosesIt)
{
    // Walks the interface's stack and keeps the entries that are hero screens, so a second screen
    // under the active one is counted too. The pointers are borrowed and are fetched anew after
    // each key, which may have closed a screen.
    const auto OpenScreens = [] {
        std::vector<CHeroDialog*> arrOpen;
        for (int i = 0; i < InterfaceRoot().arrStack.GetSize(); ++i)
            if (auto* pScreen = dynamic_cast<CHeroDialog*>(InterfaceRoot().arrStack[i].Get()))
                arrOpen.push_back(pScreen);
        return arrOpen;
    };
    // The rows are steps of one sequence and depend on their order: skills opens a screen,
    // inventory switches it (still one), inventory again closes it (none), and reputation opens a
    // new one.
    const struct {
        int nTab;
        size_t nOpen;
    } CASES[] = {{HERO_TAB_SKILLS, 1}, {HERO_TAB_INVENTORY, 1}, {HERO_TAB_INVENTORY, 0}, {HERO_TAB_REPUTATION, 1}};
    for (const auto& c : CASES) {
        ShowHeroScreenTab(c.nTab);
        const std::vector<CHeroDialog*> arrOpen = OpenScreens();
        // An assertion that ends the test, because the first entry is read right after it.
        ASSERT_EQ(arrOpen.size(), c.nOpen) << c.nTab;
        if (c.nOpen) {
            EXPECT_EQ(arrOpen[0]->GetCurrentTab(), c.nTab);
        }
    }
    // The last step leaves the reputation tab open, so there is one screen to close here.
    OpenScreens()[0]->Close();
}

TEST_F(HeroScreenTest, AChestTheHeroOpensShowsTheContainerPage)
{
    CRef<CStoreable> pChest(static_cast<CStoreable*>(CreateObjectFromParamsBound(GetUpdateIdByName("Chest"))));
    ASSERT_NE(pChest.Get(), nullptr);
    // The flag is set by hand so that the chest counts as a living object, the same state in which
    // the partner test expects a container.
    pChest->SetFlags(pChest->GetFlags() | OBJECT_FLAG_ALIVE);
    CRef<CHeroDialog> pScreen = OpenHeroScreen(pChest.Get(), HERO_TAB_INVENTORY);
    ASSERT_NE(pScreen.Get(), nullptr);
    // The screen must hold this very chest as its second party, not merely show a container page.
    EXPECT_EQ(pScreen->GetSecondParty(), pChest.Get());
    const std::vector<int> arrKinds = Kinds(*pScreen);
    // Guards front(), which is undefined on an empty vector. The container page has to come first
    // among the controls.
    ASSERT_FALSE(arrKinds.empty());
    EXPECT_EQ(arrKinds.front(), HERO_CONTROL_CONTAINER);
    pScreen->Close();
    // The screen is closed before the chest is released, as it refers to the chest while open.
    pChest->ReleaseEntity(0);
}

TEST_F(HeroScreenTest, EachTabKeyOpensTheScreenAtItsTab)
{
    const std::pair<int, int> CASES[] = {
        {KEY_COMMAND_SKILLS, HERO_TAB_SKILLS}, {KEY_COMMAND_INVENTORY, HERO_TAB_INVENTORY},
        {KEY_COMMAND_MAGIC, HERO_TAB_MAGIC},   {KEY_COMMAND_QUESTS, HERO_TAB_QUESTS},
        {KEY_COMMAND_REPUTATION, HERO_TAB_REPUTATION},
    };
    for (const auto& [nKey, nTab] : CASES) {
        // The result says that the key was handled; which tab came up is read from the active
        // dialog afterwards.
        EXPECT_TRUE(ProcessScreenKeyCommand(1, nKey)) << nKey;
        auto* pScreen = dynamic_cast<CHeroDialog*>(InterfaceRoot().pActive.Get());
        ASSERT_NE(pScreen, nullptr) << nKey;
        EXPECT_EQ(pScreen->GetCurrentTab(), nTab) << nKey;
        // Closing here makes the hero key start from no open screen, so the tab checked next must
        // have been remembered across the close.
        pScreen->Close();
        // The hero key reopens the tab shown last.
        EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_HERO));
        pScreen = dynamic_cast<CHeroDialog*>(InterfaceRoot().pActive.Get());
        ASSERT_NE(pScreen, nullptr) << nKey;
        EXPECT_EQ(pScreen->GetCurrentTab(), nTab) << nKey;
        pScreen->Close();
    }
}

TEST_F(HeroScreenTest, ALockedTabsKeyOpensNothingAndALockedMapStaysShut)
{
    CFakeQuestsGame game;
    CPlayerInterface player;
    game.m_pPlayer = &player;
    // The fake game and its player are locals, and the former game is kept to be put back at the
    // end. Locks set on this player are what the key handling reads.
    IQuestsGame* pPrevious = SetQuestsGame(&game);
    struct SCase {
        int32_t nLocks;
        bool bChannel;
        int nKey;
        bool bOpens;
    };
    // Lock bit 0x10 stops the quests key but lets the skills key through, so a lock acts on its
    // own tab. The last two rows use the same key with no locks: the channel game alone keeps
    // reputation shut.
    const SCase CASES[] = {
        {0x10, false, KEY_COMMAND_QUESTS, false},     {0x10, false, KEY_COMMAND_SKILLS, true},
        {0x8000, false, KEY_COMMAND_INVENTORY, false}, {0, true, KEY_COMMAND_REPUTATION, false},
        {0, false, KEY_COMMAND_REPUTATION, true},
    };
    for (const SCase& c : CASES) {
        // Both conditions are written in each round, so no row inherits a lock or the channel flag
        // from the row before.
        player.SetLockBits(c.nLocks);
        GetSession().m_bChannelGame = c.bChannel;
        // The key counts as handled even when its tab is locked; the difference shows only in
        // whether a screen is active.
        EXPECT_TRUE(ProcessScreenKeyCommand(1, c.nKey)) << c.nKey;
        auto* pScreen = dynamic_cast<CHeroDialog*>(InterfaceRoot().pActive.Get());
        EXPECT_EQ(pScreen != nullptr, c.bOpens) << c.nKey << " locks " << c.nLocks;
        if (pScreen)
            pScreen->Close();
    }
    // The session outlives the test, so the flag is cleared. It also leaves lock 0x80 as the one
    // condition that keeps the map shut below.
    GetSession().m_bChannelGame = 0;
    player.SetLockBits(0x80);
    EXPECT_TRUE(ProcessScreenKeyCommand(1, KEY_COMMAND_MAP));
    EXPECT_EQ(GetMapDialog(), nullptr);
    SetQuestsGame(pPrevious);
}

TEST_F(HeroScreenTest, ADeadOrMissingHeroOpensNothing)
{
    // Clears only the living bit and keeps the hero's other flags, so the refusal comes from that
    // bit. The second attempt empties the player slot instead, which must also give null rather
    // than a crash.
    m_pHero->SetFlags(m_pHero->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_EQ(OpenHeroScreen(nullptr, HERO_TAB_SKILLS).Get(), nullptr);
    m_players.m_pHero = nullptr;
    EXPECT_EQ(OpenHeroScreen(nullptr, HERO_TAB_SKILLS).Get(), nullptr);
}

TEST_F(HeroScreenTest, ThePartnerIsAShopAContainerOrABodyToLoot)
{
    struct SCase {
        const char* szTemplate;
        bool bAlive;
        // The expected kind and the loot flag are separate answers: of the three rows, only the
        // dead knight is to be looted.
        EHeroSecondParty kind;
        bool bLoot;
    };
    const SCase CASES[] = {
        {"Trader", true, EHeroSecondParty::Shop, false},
        {"Chest", true, EHeroSecondParty::Container, false},
        {"Knight", false, EHeroSecondParty::LootedUnit, true},
    };
    for (const SCase& c : CASES) {
        CRef<CStoreable> pObject(static_cast<CStoreable*>(CreateObjectFromParamsBound(GetUpdateIdByName(c.szTemplate))));
        ASSERT_NE(pObject.Get(), nullptr) << c.szTemplate;
        // Sets or clears the bit explicitly, so the outcome does not hang on the flags the
        // template starts with.
        pObject->SetFlags(c.bAlive ? pObject->GetFlags() | OBJECT_FLAG_ALIVE : pObject->GetFlags() & ~OBJECT_FLAG_ALIVE);
        const SHeroSecondParty party = HeroSecondPartyOf(pObject.Get());
        EXPECT_EQ(party.kind, c.kind) << c.szTemplate;
        EXPECT_EQ(party.bLoot, c.bLoot) << c.szTemplate;
        EXPECT_EQ(party.pObject, pObject.Get());
        pObject->ReleaseEntity(0);
    }
    // A null partner is valid input and gives the kind None.
    EXPECT_EQ(HeroSecondPartyOf(nullptr).kind, EHeroSecondParty::None);
}

// The screen's timer closes it once the hero dies, or once the party beside it leaves the world or
// comes back to life while being looted.
TEST_F(HeroScreenTest, TheTimerClosesTheScreenWhenTheHeroOrThePartyBesideItChanges)
{
    enum class EChange { None, HeroDies, PartyLeavesTheWorld, BodyRevives };
    struct SCase {
        const char* szTemplate;  // the party beside the hero; null for none
        bool bPartyAlive;
        EChange change;
        bool bStaysOpen;
    };
    // Each kind of party has a row without a change that must stay open and a row with one that
    // must close. Without the first, a screen that closed at each timer would pass.
    const SCase CASES[] = {
        {nullptr, false, EChange::None, true},          {nullptr, false, EChange::HeroDies, false},
        {"Chest", true, EChange::None, true},           {"Chest", true, EChange::PartyLeavesTheWorld, false},
        {"Knight", false, EChange::None, true},         {"Knight", false, EChange::BodyRevives, false},
    };
    for (const SCase& c : CASES) {
        SCOPED_TRACE(int(c.change));
        // The row in which the hero dies leaves him without the flag, and the next screen would
        // not open; he is revived at the start of each round.
        m_pHero->SetFlags(m_pHero->GetFlags() | OBJECT_FLAG_ALIVE);
        CRef<CStoreable> pParty;
        if (c.szTemplate) {
            pParty.Attach(static_cast<CStoreable*>(CreateObjectFromParamsBound(GetUpdateIdByName(c.szTemplate))));
            ASSERT_NE(pParty.Get(), nullptr);
            // The linked bit is set by hand because the timer check needs a party in the world,
            // and it is the bit one of the changes takes away. The living bit is cleared first and
            // then set again only if the row asks for it.
            const uint32_t nFlags = (pParty->GetFlags() | OBJECT_FLAG_LINKED) & ~OBJECT_FLAG_ALIVE;
            pParty->SetFlags(c.bPartyAlive ? nFlags | OBJECT_FLAG_ALIVE : nFlags);
        }
        CRef<CHeroDialog> pScreen = OpenHeroScreen(pParty.Get(), HERO_TAB_INVENTORY);
        ASSERT_NE(pScreen.Get(), nullptr);
        // Timer messages are sent directly, without waiting. This first one proves that the screen
        // survives an unchanged situation, so a close at the second one is due to the change
        // between them.
        pScreen->WindowProc(DMSG_TIMER, 0, 0);
        ASSERT_TRUE(pScreen->IsCreated()) << "valid when opened";
        if (c.change == EChange::HeroDies)
            m_pHero->SetFlags(m_pHero->GetFlags() & ~OBJECT_FLAG_ALIVE);
        else if (c.change == EChange::PartyLeavesTheWorld)
            pParty->SetFlags(pParty->GetFlags() & ~OBJECT_FLAG_LINKED);
        else if (c.change == EChange::BodyRevives)
            pParty->SetFlags(pParty->GetFlags() | OBJECT_FLAG_ALIVE);
        pScreen->WindowProc(DMSG_TIMER, 0, 0);
        EXPECT_EQ(pScreen->IsCreated() != 0, c.bStaysOpen);
        // Rows that expect a close normally have nothing left to close; the check also covers a
        // screen that wrongly stayed open.
        if (pScreen->IsCreated())
            pScreen->Close();
        if (pParty.Get())
            pParty->ReleaseEntity(0);
    }
}

TEST_F(HeroScreenTest, AnItemShowsTheTabItLivesOn)
{
    CRef<CHeroDialog> pScreen = OpenHeroScreen(nullptr, HERO_TAB_SKILLS);
    ASSERT_NE(pScreen.Get(), nullptr);
    // The rows run on one open screen. Template 0 leaves the skills tab as it is, and the second
    // blade must keep the inventory open: unlike a tab's key, showing an item does not toggle its
    // tab.
    const struct {
        uint32_t nTemplateId;
        int nTab;
    } CASES[] = {{0, HERO_TAB_SKILLS},
                 {GetUpdateIdByName("FireCard"), HERO_TAB_MAGIC},
                 {GetUpdateIdByName("Blade"), HERO_TAB_INVENTORY},
                 {GetUpdateIdByName("Blade"), HERO_TAB_INVENTORY}};
    for (const auto& c : CASES) {
        pScreen->ShowTabForItem(c.nTemplateId);
        EXPECT_EQ(pScreen->GetCurrentTab(), c.nTab) << c.nTemplateId;
    }
    pScreen->Close();
}
