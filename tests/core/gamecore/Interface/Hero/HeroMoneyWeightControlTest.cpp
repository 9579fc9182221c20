// The gold strip: the drop-gold question opens only with gold, and the drop goes out once the dialog has
// answered OK with an amount; arranging is a command of its own; closing forgets an unanswered question;
// the gold and weight texts follow the hero; the gold drags out of the screen to be dropped.
#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"

#include "HeroScreenFixture.h"
#include "enginecore/Misc/Translator.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Keeps the type and parameter 7 of an issued command, copied out during the call, so nothing
// depends on the command object afterwards. Parameter 7 is where the dropped amount shows up: a
// drop of 50 is logged as {HERO_COMMAND_DROP_GOLD, 50}, while arranging leaves it 0.
class CCommandLog final : public IPlayerOrderPath {
public:
    void IssuePlayerCommand(CCommand* pCommand, int) override
    {
        m_arrIssued.emplace_back(pCommand->GetType(), pCommand->GetParam(7));
    }
    std::vector<std::pair<int32_t, int32_t>> m_arrIssued;  // type, parameter 7
};

// Drives the control without a dialog around it. A test changes m_purse to play the hero and
// writes through m_pAnswer and m_pAmount to play the player, then calls Refresh so that the
// control notices.
class HeroMoneyWeightControlTest : public ::testing::Test {
protected:
    // The call hands back the path that was set before. TearDown must put it back, because m_log
    // dies with the fixture and the global path would otherwise point at a destroyed object.
    void SetUp() override { m_pPrevious = SetPlayerOrderPath(&m_log); }
    void TearDown() override { SetPlayerOrderPath(m_pPrevious); }

    // A strip over the purse whose question is answered by the test through the pointers it was given.
    CHeroMoneyWeightControl MakeControl()
    {
        // The purse is read through the fixture at the time of the call, so a test can change
        // m_purse after the control is built and the next Refresh sees it.
        return CHeroMoneyWeightControl([this] { return m_purse; },
                                       [this](int* pAnswer, int* pAmount, int32_t nGold) {
                                           // The pointers are given out by the control and are
                                           // written to after this callback has returned, so a
                                           // test must keep the control alive as long as it uses
                                           // them.
                                           m_pAnswer = pAnswer;
                                           m_pAmount = pAmount;
                                           // The amount is logged before a test overwrites it, so
                                           // this is the value the question starts with.
                                           m_arrAsked.emplace_back(*pAmount, nGold);
                                           // An empty reference stands for the dialog: the control
                                           // has to work from the two answer variables alone.
                                           return CRef<CDropGoldDialog>();
                                       });
    }

    CCommandLog m_log;
    IPlayerOrderPath* m_pPrevious = nullptr;
    // A hero is present, with 125 gold and a weight of 40 against a limit of 300.
    SHeroPurse m_purse{true, 125, 40, 300};
    // Both pointers stay null until a question has been asked, so a test opens one before it
    // dereferences them.
    int* m_pAnswer = nullptr;
    int* m_pAmount = nullptr;
    std::vector<std::pair<int, int32_t>> m_arrAsked;  // starting amount, gold
};

} // namespace

TEST_F(HeroMoneyWeightControlTest, AnAnsweredQuestionDropsTheChosenGoldOnce)
{
    CHeroMoneyWeightControl control = MakeControl();
    EXPECT_TRUE(control.OnPadButton(HERO_GOLD_AREA_ID, HERO_PAD_DROP_GOLD));
    ASSERT_EQ(m_arrAsked.size(), 1u);
    // The question opens with an amount already filled in: 12 for a purse of 125, neither 0 nor
    // the whole purse.
    EXPECT_EQ(m_arrAsked[0], (std::pair<int, int32_t>{12, 125}));
    EXPECT_EQ(control.Refresh(1), 0);
    EXPECT_TRUE(m_log.m_arrIssued.empty()) << "no answer yet";
    *m_pAnswer = DROP_GOLD_ANSWER_OK;
    *m_pAmount = 50;
    control.Refresh(1);
    // The variables still hold what the test wrote, so this second refresh shows that an answer is
    // used up by the first one and the drop is not sent twice.
    control.Refresh(1);
    EXPECT_EQ(m_log.m_arrIssued, (std::vector<std::pair<int32_t, int32_t>>{{HERO_COMMAND_DROP_GOLD, 50}}));
    // The shown gold follows the hero, not the command.
    m_purse.nGold = 75;
    control.Refresh(1);
    EXPECT_EQ(control.GetShown().nGold, 75);
}

TEST_F(HeroMoneyWeightControlTest, ACancelledOrClosedQuestionDropsNothing)
{
    CHeroMoneyWeightControl control = MakeControl();
    ASSERT_TRUE(control.OpenDropGoldDialog());
    *m_pAnswer = DROP_GOLD_ANSWER_CANCEL;
    control.Refresh(1);
    // Opening again has to succeed, which shows that the cancelled question no longer counts as
    // pending.
    ASSERT_TRUE(control.OpenDropGoldDialog());
    control.OnClose();
    *m_pAmount = 50;
    // The control outlives OnClose here, so the write above is still valid; a refresh after
    // closing must not turn the abandoned question into a command.
    control.Refresh(1);
    EXPECT_TRUE(m_log.m_arrIssued.empty());
}

TEST_F(HeroMoneyWeightControlTest, WithoutGoldNothingAsksAndArrangingIsItsOwnCommand)
{
    m_purse.nGold = 0;
    CHeroMoneyWeightControl control = MakeControl();
    EXPECT_FALSE(control.OpenDropGoldDialog());
    EXPECT_TRUE(control.OnPadButton(HERO_GOLD_AREA_ID, HERO_PAD_DROP_GOLD)) << "the pad code is still consumed";
    EXPECT_TRUE(m_arrAsked.empty());
    // The pad may rest on the gold only while there is some to drop; the arrange button takes the
    // focus regardless of the purse.
    EXPECT_FALSE(control.CanPadFocus(HERO_GOLD_AREA_ID));
    EXPECT_TRUE(control.CanPadFocus(HERO_AUTO_ARRANGE_ID));
    EXPECT_TRUE(control.OnItemCommand(HERO_AUTO_ARRANGE_ID));
    // The button reacts to an item command and to pad code 10 alike, and the two calls account for
    // the two entries expected below. Code 12 on the same button is refused and adds none.
    EXPECT_TRUE(control.OnPadButton(HERO_AUTO_ARRANGE_ID, 10));
    EXPECT_FALSE(control.OnItemCommand(HERO_GOLD_AREA_ID));
    EXPECT_FALSE(control.OnPadButton(HERO_AUTO_ARRANGE_ID, 12));
    EXPECT_EQ(m_log.m_arrIssued,
              (std::vector<std::pair<int32_t, int32_t>>{{HERO_COMMAND_AUTO_ARRANGE, 0}, {HERO_COMMAND_AUTO_ARRANGE, 0}}));
}

namespace {

// Gives the strip's three keys short formats, so the expected texts can be written out in the
// tests: 125 becomes "125 gold". Other keys go to TranslateKeyUnchanged, whose result is passed
// on.
int TranslateStripKey(CSStringW& strText, const char* szKey)
{
    // Held as a std::string so that == compares the characters and not the pointers.
    const std::string strKey = szKey;
    if (strKey == "translateInventoryGold")
        strText = CSStringW(u"%d gold");
    else if (strKey == "translateInventoryWeightFormat")
        strText = CSStringW(u"%d of %d");
    else if (strKey == "translateInventoryWeightFormatExceeded")
        strText = CSStringW(u"%d over %d");
    else
        return TranslateKeyUnchanged(strText, szKey);
    return 1;
}

// Puts the strip into the hero screen's dialog, so that its template items, texts and rectangles
// can be checked. The purse starts with the weight exactly at the limit, 300 of 300.
class HeroMoneyWeightStripTest : public CHeroScreenTest {
protected:
    void SetUp() override
    {
        CHeroScreenTest::SetUp();
        // Saved after the base set-up, so that TearDown restores the hook the base class left in
        // place before the base class takes down its own state.
        m_pfnBefore = TranslateHook;
        TranslateHook = TranslateStripKey;
    }
    void TearDown() override
    {
        TranslateHook = m_pfnBefore;
        CHeroScreenTest::TearDown();
    }
    // The item must exist, since the cast result is used unchecked; ask for a text only once the
    // strip has made its items.
    CSStringW TextOf(int nId) { return dynamic_cast<CSDialogItem*>(m_pDialog->GetDlgItem(nId))->GetControlText(); }

    TranslateFn m_pfnBefore = nullptr;
    SHeroPurse m_purse{true, 125, 300, 300};
};

} // namespace

TEST_F(HeroMoneyWeightStripTest, TheStripShowsGoldAndWeightAndTheExceededFormAboveTheLimit)
{
    // The control array takes the new control over, and the fixture removes it in TearDown, so the
    // test does not delete it.
    m_pControls->Add(new CHeroMoneyWeightControl([this] { return m_purse; }));
    ASSERT_NE(m_pDialog->GetDlgItem(HERO_GOLD_TEXT_ID), nullptr) << "the strip's items come from its template";
    EXPECT_EQ(TextOf(HERO_GOLD_TEXT_ID), CSStringW(u"125 gold"));
    EXPECT_EQ(TextOf(HERO_WEIGHT_TEXT_ID), CSStringW(u"300 of 300")) << "a weight at the limit is not exceeded";

    m_purse.nGold = 90;
    m_purse.nWeight = 301;
    // 301 is one above the limit of 300, the smallest weight that switches to the exceeded format.
    // The texts change on Refresh, not when the purse does.
    m_pControls->GetAt(0)->Refresh(1);
    EXPECT_EQ(TextOf(HERO_GOLD_TEXT_ID), CSStringW(u"90 gold"));
    EXPECT_EQ(TextOf(HERO_WEIGHT_TEXT_ID), CSStringW(u"301 over 300"));
}

TEST_F(HeroMoneyWeightStripTest, WithoutAHeroTheStripMakesNoItems)
{
    // A default purse has no hero, which is a different case from a hero with 0 gold: here the
    // strip does not even create its items.
    m_purse = SHeroPurse{};
    m_pControls->Add(new CHeroMoneyWeightControl([this] { return m_purse; }));
    EXPECT_EQ(m_pDialog->GetDlgItem(HERO_GOLD_TEXT_ID), nullptr);
    EXPECT_EQ(m_pControls->GetAt(0)->Refresh(1), 0);
}

TEST_F(HeroMoneyWeightStripTest, TheGoldDragsWhileThereIsGoldAndADropBesideTheControlsAsksTheAmount)
{
    int nAsked = 0;
    auto* pStrip = new CHeroMoneyWeightControl([this] { return m_purse; }, [&nAsked](int*, int*, int32_t) {
        ++nAsked;
        return CRef<CDropGoldDialog>();
    });
    m_pControls->Add(pStrip);
    const SInterfaceRect rcGold = m_pDialog->GetDlgItem(HERO_GOLD_AREA_ID)->GetRect();
    // The point is the middle of the gold area, yet the item found is the separate drag source,
    // which carries its own id and is the one passed to GetDragInfo and OnDrop.
    CSDialogItem* pSource = pStrip->ItemAtPoint((rcGold.left + rcGold.right) / 2, (rcGold.top + rcGold.bottom) / 2);
    ASSERT_NE(pSource, nullptr);
    EXPECT_EQ(pSource->GetId(), HERO_GOLD_DRAG_ID);
    EXPECT_FALSE(pSource->IsVisible()) << "the drag source itself stays hidden";
    const SInterfaceRect rcSource = pSource->GetRect();
    // Left plus right is twice the centre, so the comparison needs no halving and loses nothing to
    // rounding.
    EXPECT_EQ(rcSource.left + rcSource.right, rcGold.left + rcGold.right) << "centred on the gold";
    SDragInfo info;
    EXPECT_TRUE(pStrip->GetDragInfo(HERO_GOLD_DRAG_ID, 0, info));

    const SInterfaceRect rcScreen = m_pDialog->GetRect();
    EXPECT_FALSE(pStrip->OnDrop(HERO_GOLD_DRAG_ID, (rcGold.left + rcGold.right) / 2, rcGold.top + 1, 0));
    EXPECT_EQ(nAsked, 0) << "a drop on the controls asks nothing";
    // Both drops return false, so the counter is what tells them apart. This point lies 15 pixels
    // inside the dialog's top right corner, away from the strip; the earlier one lay on the gold
    // itself.
    EXPECT_FALSE(pStrip->OnDrop(HERO_GOLD_DRAG_ID, rcScreen.right - 15, rcScreen.top + 15, 0));
    EXPECT_EQ(nAsked, 1);

    m_purse.nGold = 0;
    pStrip->Refresh(1);
    EXPECT_FALSE(pStrip->GetDragInfo(HERO_GOLD_DRAG_ID, 0, info)) << "no gold, no drag";
}

TEST_F(HeroMoneyWeightStripTest, TheTextsBecomeBlinkingStaticsInTheirPlaceAndBlinkOnlyWhenAsked)
{
    // Loads the template a second time in a dialog of its own to learn the size the text was given
    // there, because the strip replaces that item with another in the test's dialog.
    const SInterfaceRect rcGold = [&] {
        CRef<CSDialog> pTemplate(new CSDialog);
        // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and this
        // lambda has to return a rectangle.
        EXPECT_TRUE(CreateDialogFromResource(*pTemplate, HERO_MONEY_TEMPLATE, nullptr, 0, nullptr));
        const SInterfaceRect rect = pTemplate->GetDlgItem(HERO_GOLD_TEXT_ID)->GetRect();
        pTemplate->DestroyWindow();
        return rect;
    }();
    auto* pStrip = new CHeroMoneyWeightControl([this] { return m_purse; });
    m_pControls->Add(pStrip);
    auto* pGold = dynamic_cast<CStaticBlink*>(m_pDialog->GetDlgItem(HERO_GOLD_TEXT_ID));
    auto* pWeight = dynamic_cast<CStaticBlink*>(m_pDialog->GetDlgItem(HERO_WEIGHT_TEXT_ID));
    ASSERT_NE(pGold, nullptr);
    ASSERT_NE(pWeight, nullptr);
    EXPECT_TRUE(pStrip->OwnsDialogItem(pGold)) << "the strip removes it with its other items";
    EXPECT_EQ(pGold->GetRect().Width(), rcGold.Width());
    EXPECT_EQ(pGold->GetRect().Height(), rcGold.Height());
    EXPECT_EQ(TextOf(HERO_GOLD_TEXT_ID), CSStringW(u"125 gold")) << "the texts are shown on the new statics";
    EXPECT_FALSE(pGold->IsBlinking());

    // The first argument is for the gold and the second for the weight, and asking for one must
    // leave the other still.
    pStrip->BlinkTexts(true, false);
    EXPECT_TRUE(pGold->IsBlinking());
    EXPECT_FALSE(pWeight->IsBlinking());
    pStrip->BlinkTexts(false, true);
    EXPECT_TRUE(pWeight->IsBlinking());
}

TEST_F(HeroMoneyWeightStripTest, ATakeTheHeroCannotPayForBlinksTheGold)
{
    auto* pStrip = new CHeroMoneyWeightControl([this] { return m_purse; });
    m_pControls->Add(pStrip);
    CRef<CShopUnit> pShop(static_cast<CShopUnit*>(CreateObjectFromParamsBound(GetUpdateIdByName("Trader"))));
    ASSERT_TRUE(pShop);
    // The goods are named by entry id, not by their place in the stock: the piece has id 8 but
    // sits at index 0.
    constexpr int32_t GOODS_ENTRY = 8;
    CInventoryItem goods;
    goods.SetFromTemplate(GetUpdateIdByName("HealingPotion"), CSStringW(), -1, nullptr, GOODS_ENTRY, 0, 0);
    pShop->GetStock() = {goods};
    pShop->SetFactors(0, 150, 50);
    auto* pGold = dynamic_cast<CStaticBlink*>(m_pDialog->GetDlgItem(HERO_GOLD_TEXT_ID));
    auto* pWeight = dynamic_cast<CStaticBlink*>(m_pDialog->GetDlgItem(HERO_WEIGHT_TEXT_ID));
    ASSERT_TRUE(pGold && pWeight);

    // A free piece could be paid for with an empty purse, and the gold would then rightly stay
    // still below. The 150 is the factor also given to the shop.
    ASSERT_GT(GetItemBuyPrice(pShop->GetStock()[0], *pShop, 150), 0);
    // Ample capacity keeps the weight out of the first two takes, so only the money differs
    // between them. The purse callback keeps saying 125 throughout: what changes the outcome is
    // the hero's own money and capacity.
    m_pHero->GetStats().m_nCarryCapacity = 1000;
    m_pHero->GetHeroItems().AddMoney(1000000);
    pStrip->OnTakeIssued(pShop.Get(), GOODS_ENTRY, 0);
    EXPECT_FALSE(pGold->IsBlinking()) << "a take the hero can pay for";

    // Takes the same sum off again, leaving the hero with the money he started with.
    m_pHero->GetHeroItems().AddMoney(-1000000);
    pStrip->OnTakeIssued(pShop.Get(), GOODS_ENTRY, 0);
    EXPECT_TRUE(pGold->IsBlinking());
    EXPECT_FALSE(pWeight->IsBlinking()) << "the weight allows it";

    // With a capacity of 0 the weight of the piece is already too much. This comes last because
    // the check before it needs a weight text that has not started to blink.
    m_pHero->GetStats().m_nCarryCapacity = 0;
    pStrip->OnTakeIssued(pShop.Get(), GOODS_ENTRY, 0);
    EXPECT_TRUE(pWeight->IsBlinking()) << "a take that would exceed the limit";
}
