// Two clients of an online game channel trade: one invites, the other accepts, both offer, agree and
// leave, and each client's own hero ends with the other's goods while its copy of the other hero shows the
// same. What a peer sends is checked: steps of a user without a running trade, damaged commands, goods the
// sender's hero does not hold and agreements to an offer that changed meanwhile count for nothing.
#include "../Trade/TradeFixture.h"

#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Interface/Trade/TradeWire.h"

namespace {

// Sums the counts of all matching stacks, so a good spread over several stacks is counted whole,
// and a hero or offer without it gives 0.
int CountOf(const CInventoryItems& arrItems, const char* szTemplate)
{
    int nCount = 0;
    for (const CInventoryItem& item : arrItems)
        nCount += item.m_nTemplateId == GetUpdateIdByName(szTemplate) ? item.m_nCount : 0;
    return nCount;
}

// Adds up the amounts that IsGoldItem hands back through its second argument. Goods that are not
// gold add nothing, so an offer of mandrakes and one gold item of 20 gives 20.
int32_t OfferedGold(const CInventoryItems& arrItems)
{
    int32_t nTotal = 0;
    for (const CInventoryItem& item : arrItems) {
        int32_t nAmount = 0;
        if (IsGoldItem(item, nAmount))
            nTotal += nAmount;
    }
    return nTotal;
}

class OnlineTrade : public TradeFixture {
protected:
    // Alda invites Brun, Brun accepts: both clients run the trade.
    void BeginTrade()
    {
        // The trade functions act for the client chosen last, so each step is preceded by a
        // switch. The invitation has to be delivered before Brun can be seen to be asked, and his
        // answer before Alda's client opens its trade. Alda's client is the current one at the
        // end.
        SwitchTo(0);
        SendInvitation(INVITATION_TRADE, UserOf(1));
        Deliver();
        SwitchTo(1);
        // This assertion needs a function returning void, and on failure it leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(Client().screens.m_arrShown.size(), 1u) << "Brun is asked";
        AnswerInvitation(INVITATION_TRADE, UserOf(0), INVITATION_ACCEPTED);
        Deliver();
        SwitchTo(0);
    }
    // The trade of a client's own hero. Own(0) and Copy(1) are the same hero, Alda, seen on her
    // client and on Brun's. The tests compare such pairs to show that a step has travelled.
    STradeState& Trade(int i) { return Own(i).m_Trade; }
    // Builds the bytes of a command directly, without the trade functions and their checks, so a
    // test can send steps that a regular client would not. Without pItem the command carries no
    // item data at all, which is itself one of the refused cases.
    std::vector<uint8_t> Stored(int32_t nType, std::initializer_list<std::pair<int, int32_t>> params,
                                const CInventoryItem* pItem = nullptr)
    {
        CRef<CCommand> pCommand;
        pCommand.Attach(new CCommand(nType));
        for (const auto& [nParam, nValue] : params)
            pCommand->SetParam(nParam, nValue);
        if (pItem) {
            const std::vector<uint8_t> arrItem = StoreTradeItem(*pItem);
            pCommand->SetData(arrItem.data(), static_cast<int>(arrItem.size()));
        }
        return StoreUserCommand(*pCommand);
    }
    // Hands the bytes straight to one client as if nSender had sent them, with no Deliver in
    // between. The result tells whether that client took the command, and nClient stays the
    // current client afterwards.
    bool Receive(int nClient, const std::vector<uint8_t>& command, int32_t nSender)
    {
        SwitchTo(nClient);
        return ExecuteOnlineUserCommand(nSender, command.data(), command.size());
    }
};

} // namespace

TEST_F(OnlineTrade, TwoClientsAgreeOnADealAndEachHeroLeavesWithTheOthersGoods)
{
    BeginTrade();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(ClientOf(i).screens.m_arrTrades.size(), 1u) << "the trade opened on client " << i;
        EXPECT_EQ(ClientOf(i).screens.m_arrTrades[0], &Own(i));
        EXPECT_EQ(Trade(i).m_nPartnerId, UserOf(1 - i));
        EXPECT_EQ(Copy(i).m_Trade.m_nPartnerId, TRADE_PARTNER_LOCAL_HERO);
    }
    EXPECT_TRUE(Trade(0).m_strPartnerName == CSStringW(u"Brun"));

    SwitchTo(0);
    // The last argument decides between the whole stack and a single piece. Alda's true offers all
    // three potions, while Brun's false further down offers one of his four mandrakes and leaves
    // him three.
    EXPECT_TRUE(OfferItem(Trade(0), Own(0).GetHeroItems().m_aInventory[0], true));
    SwitchTo(1);
    EXPECT_TRUE(OfferItem(Trade(1), Own(1).GetHeroItems().m_aInventory[0], false));
    EXPECT_TRUE(GiveGold(Trade(1), 20));
    // Brun starts with 50, so 50 - 20 = 30 before anything is delivered. The gold lies in the
    // offer from then on and cannot be spent twice.
    EXPECT_EQ(Own(1).GetHeroItems().m_nMoney, 30) << "the purse is lowered at once";
    Deliver();
    EXPECT_EQ(CountOf(Copy(1).m_Trade.m_aOffer, "HealingPotion"), 3) << "Brun's client sees Alda's offer";
    EXPECT_EQ(CountOf(Copy(0).m_Trade.m_aOffer, "Mandrake"), 1);
    EXPECT_EQ(OfferedGold(Copy(0).m_Trade.m_aOffer), 20) << "one gold item carrying the amount";
    EXPECT_EQ(Copy(0).GetHeroItems().m_nMoney, 30);

    SwitchTo(0);
    EXPECT_TRUE(ToggleAgreement(Trade(0)));
    // The lock holds on Alda's own client as soon as she agrees. Brun's client learns of it only
    // through the delivery that follows.
    EXPECT_FALSE(CanChangeOffer(Trade(0))) << "offers are locked while one side agrees";
    Deliver();
    SwitchTo(1);
    EXPECT_EQ(Copy(1).m_Trade.m_bAgreed, 1);
    EXPECT_FALSE(OfferItem(Trade(1), Own(1).GetHeroItems().m_aInventory[0], false)) << "locked on Brun's side too";
    EXPECT_TRUE(ToggleAgreement(Trade(1)));
    Deliver();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Trade(i).m_bExchangeDone, 1) << "the deal is made on client " << i;
        EXPECT_EQ(Copy(i).m_Trade.m_bExchangeDone, 1);
    }

    // The finished deal has already swapped the offers, so each client's own offer now holds what
    // the partner gave. Taking everything back therefore brings in the partner's goods, and the
    // inventories are compared only after this step.
    for (int i = 0; i < 2; ++i) {
        SwitchTo(i);
        SendLeave(Trade(i));
        TakeAllBack(Trade(i), true);
    }
    Deliver();
    // Alda had neither mandrakes nor gold before, so the 1 and the 20 come from Brun alone.
    EXPECT_EQ(CountOf(Own(0).GetHeroItems().m_aInventory, "Mandrake"), 1);
    EXPECT_EQ(Own(0).GetHeroItems().m_nMoney, 20);
    EXPECT_EQ(CountOf(Own(0).GetHeroItems().m_aInventory, "HealingPotion"), 0);
    EXPECT_EQ(CountOf(Own(1).GetHeroItems().m_aInventory, "HealingPotion"), 3);
    EXPECT_EQ(CountOf(Own(1).GetHeroItems().m_aInventory, "Mandrake"), 3);
    EXPECT_EQ(Own(1).GetHeroItems().m_nMoney, 30);
    // Each copy shows what its hero got on the other client.
    EXPECT_EQ(CountOf(Copy(0).GetHeroItems().m_aInventory, "HealingPotion"), 3);
    EXPECT_EQ(CountOf(Copy(1).GetHeroItems().m_aInventory, "Mandrake"), 1);
    EXPECT_EQ(Copy(1).GetHeroItems().m_nMoney, 20);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Copy(i).m_Trade.m_bTradeEnded, 1) << "the partner left";
        EXPECT_TRUE(Trade(i).m_aOffer.empty());
        EXPECT_TRUE(Copy(i).m_Trade.m_aOffer.empty());
    }
    for (bool bResult : m_arrResults)
        EXPECT_TRUE(bResult);
}

TEST_F(OnlineTrade, TakingBackTravelsAndAnAgreementToAnOfferThatChangedMeanwhileCountsForNothing)
{
    BeginTrade();
    SwitchTo(0);
    OfferItem(Trade(0), Own(0).GetHeroItems().m_aInventory[0], true);
    Deliver();
    // With false as the last argument only one piece returns: three offered potions become two,
    // and one is back in the inventory.
    TakeBack(Trade(0), Trade(0).m_aOffer[0], -1, -1, -1, false);
    Deliver();
    EXPECT_EQ(CountOf(Copy(1).m_Trade.m_aOffer, "HealingPotion"), 2) << "one piece came back";
    EXPECT_EQ(CountOf(Copy(1).GetHeroItems().m_aInventory, "HealingPotion"), 1);

    // Brun agrees while Alda's next change is on its way: each client learns of the other's step after
    // its own.
    SwitchTo(1);
    ASSERT_TRUE(ToggleAgreement(Trade(1)));
    SwitchTo(0);
    // Nothing is delivered between Brun's agreement and this change, so the two steps cross. He
    // agreed to two potions while the offer drops to one.
    ASSERT_TRUE(TakeBack(Trade(0), Trade(0).m_aOffer[0], -1, -1, -1, false));
    Deliver();
    EXPECT_EQ(Copy(0).m_Trade.m_bAgreed, 0) << "Alda's client refused an agreement to her older offer";
    EXPECT_EQ(Trade(1).m_bAgreed, 0) << "Brun's client withdrew it when her change came";
    SwitchTo(0);
    ASSERT_TRUE(ToggleAgreement(Trade(0)));
    Deliver();
    // Only Alda's agreement stands here, because Brun's was dropped on both clients. One agreement
    // makes no deal.
    EXPECT_EQ(Trade(0).m_bExchangeDone, 0);
    EXPECT_EQ(Trade(1).m_bExchangeDone, 0) << "no deal from agreements to different offers";

    SwitchTo(1);
    // The agreement is a toggle, so this call agrees again only because the crossing change had
    // reset Brun's flag to 0.
    ASSERT_TRUE(ToggleAgreement(Trade(1)));
    Deliver();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Trade(i).m_bExchangeDone, 1) << "agreed again to the offer as it stands";
    // This is Brun's own offer after the swap, so it holds Alda's potion: three offered, two taken
    // back, one left.
    EXPECT_EQ(CountOf(Trade(1).m_aOffer, "HealingPotion"), 1);
}

TEST_F(OnlineTrade, StepsOfAUserWithoutATradeDamagedCommandsAndGoodsNotHeldAreRefused)
{
    const CInventoryItem potion = TradeGood("HealingPotion", 1, 1);
    // Alda's hero holds no mandrakes, so an offer of these in her name has to be refused even
    // though the command itself is well formed.
    const CInventoryItem forged = TradeGood("Mandrake", 9, 1);
    // The capture has to exist before the first refused command, since the number of reports is
    // compared further down.
    CErrorCapture errors;
    EXPECT_FALSE(Receive(1, Stored(TRADE_COMMAND_OFFER, {}, &potion), UserOf(0))) << "no trade runs yet";
    EXPECT_TRUE(Copy(1).m_Trade.m_aOffer.empty());
    BeginTrade();

    // The same bytes are refused from user 42 and when shortened, and accepted unchanged at the
    // end. That shows the sender and the damage decide, and that the refusals before left the
    // running trade usable.
    const std::vector<uint8_t> offer = Stored(TRADE_COMMAND_OFFER, {}, &potion);
    EXPECT_FALSE(Receive(1, offer, 42)) << "a user who is not the partner";
    EXPECT_FALSE(Receive(1, Stored(TRADE_COMMAND_AGREE, {{TRADE_PARAM_VALUE, 1}}), 42));
    const std::vector<uint8_t> cut(offer.begin(), offer.begin() + offer.size() / 2);
    EXPECT_FALSE(Receive(1, cut, UserOf(0))) << "a command cut short";
    std::vector<uint8_t> badItem = offer;
    // The item data ends the stored command, so dropping the last six bytes damages the item and
    // leaves the command's beginning whole.
    badItem.resize(badItem.size() - 6);
    EXPECT_FALSE(Receive(1, badItem, UserOf(0))) << "an item cut short";
    EXPECT_FALSE(Receive(1, Stored(TRADE_COMMAND_OFFER, {}, &forged), UserOf(0))) << "more than the hero holds";
    EXPECT_FALSE(Receive(1, Stored(TRADE_COMMAND_OFFER, {}), UserOf(0))) << "no item at all";
    EXPECT_FALSE(Receive(1, Stored(70, {}), UserOf(0))) << "no command between users";
    EXPECT_TRUE(Copy(1).m_Trade.m_aOffer.empty());
    EXPECT_GE(errors.Count(), 6u) << "each refusal is reported";

    EXPECT_TRUE(Receive(1, offer, UserOf(0)));
    EXPECT_EQ(CountOf(Copy(1).m_Trade.m_aOffer, "HealingPotion"), 1) << "the partner's real offer is taken";
    CInventoryItem gold;
    ASSERT_TRUE(BuildGoldItem(1000, 0, gold));
    // Alda's client checks the amount against its copy of Brun, who holds 50. The 1000 are refused
    // and the copy's purse stays as it was.
    EXPECT_FALSE(Receive(0, Stored(TRADE_COMMAND_OFFER, {}, &gold), UserOf(1))) << "more gold than Brun holds";
    EXPECT_EQ(Copy(0).GetHeroItems().m_nMoney, 50);
}

TEST_F(OnlineTrade, InvitationsAreAnsweredOnceAndOnlyAnswersToOwnInvitationsCount)
{
    // An acceptance nobody asked for opens no trade.
    EXPECT_TRUE(Receive(0, Stored(INVITATION_COMMAND_TRADE_ANSWER, {{INVITATION_PARAM_ANSWER, 1}}), UserOf(1)));
    // The answer was processed, hence the true above, but it matches no invitation of Alda's and
    // so changes nothing. A partner id of -1 means that no trade runs.
    EXPECT_TRUE(ClientOf(0).screens.m_arrTrades.empty());
    EXPECT_EQ(Trade(0).m_nPartnerId, -1);

    // The first three members set up a case and bShown is the expected outcome: the invitation
    // appears only when the sender is not ignored and the screen can show it.
    struct Case {
        int nKind;
        bool bIgnored;
        bool bCanShow;
        bool bShown;
    } const cases[] = {
        {INVITATION_GUILD, false, true, true},
        {INVITATION_GUILD, true, true, false},   // the user is on the ignore list
        {INVITATION_TRADE, false, false, false}, // e.g. during a conversation
        {INVITATION_TRADE, false, true, true},
    };
    for (const Case& c : cases) {
        m_ignored.clear();
        if (c.bIgnored)
            m_ignored.insert({c.nKind, UserOf(0)});
        ClientOf(1).screens.m_bCanShow = c.bCanShow;
        ClientOf(1).screens.m_arrShown.clear();
        SwitchTo(0);
        SendInvitation(c.nKind, UserOf(1));
        Deliver();
        EXPECT_EQ(ClientOf(1).screens.m_arrShown.size(), c.bShown ? 1u : 0u) << c.nKind << c.bIgnored << c.bCanShow;
        // An invitation that is shown stays pending until Brun answers. One that is not shown is
        // answered by his client at once, and that answer returns within the same delivery, so
        // nothing is pending any more.
        EXPECT_EQ(IsInvitationPending(c.nKind, UserOf(1)), c.bShown) << "an unseen invitation is answered as ignored";
        if (c.bShown) {
            SwitchTo(1);
            AnswerInvitation(c.nKind, UserOf(0), INVITATION_REFUSED);
            Deliver();
        }
        EXPECT_FALSE(IsInvitationPending(c.nKind, UserOf(1)));
    }
    // The lines stand in the order of the cases, because Alda's chat is not cleared between them.
    // The acceptance without an invitation at the start added no line.
    const std::vector<std::u16string> expected = {
        u"translateZNInviteToGuildReplyRefusedFormat", u"translateZNInviteToGuildReplyIgnoredFormat",
        u"translateInviteToTradeReplyIgnoredFormat", u"translateInviteToTradeReplyRefusedFormat"};
    EXPECT_EQ(ClientOf(0).screens.m_arrChat, expected) << "each answer is told once in the chat";
    EXPECT_TRUE(ClientOf(0).screens.m_arrTrades.empty());
}

TEST_F(OnlineTrade, GoodsThatCannotComeBackStayOfferedOnBothClientsInsteadOfVanishing)
{
    BeginTrade();
    SwitchTo(0);
    ASSERT_TRUE(OfferItem(Trade(0), Own(0).GetHeroItems().m_aInventory[0], true));
    Deliver();
    // Alda can carry nothing more, and no level takes what she would put down.
    Own(0).GetStats().m_nCarryCapacity = 0;
    // The call reports success although the potions stay where they are, so its result does not
    // tell whether the offer is empty.
    EXPECT_TRUE(TakeAllBack(Trade(0), true));
    Deliver();
    EXPECT_EQ(CountOf(Trade(0).m_aOffer, "HealingPotion"), 3) << "kept in the offer";
    EXPECT_EQ(CountOf(Copy(1).m_Trade.m_aOffer, "HealingPotion"), 3) << "and so on Brun's client";

    // With room again the same call succeeds, which shows that the failed attempt left the trade
    // intact and can be repeated.
    Own(0).GetStats().m_nCarryCapacity = 100;
    EXPECT_TRUE(TakeAllBack(Trade(0), true));
    Deliver();
    EXPECT_TRUE(Trade(0).m_aOffer.empty());
    EXPECT_TRUE(Copy(1).m_Trade.m_aOffer.empty());
    EXPECT_EQ(CountOf(Own(0).GetHeroItems().m_aInventory, "HealingPotion"), 3);
}
