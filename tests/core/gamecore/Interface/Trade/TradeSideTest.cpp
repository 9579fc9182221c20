// The partner a trade state names, its name, and the tests behind the trade buttons, for partners of one
// game (by player index) and of an online channel (by user id, -1 the local hero).
#include "TradeFixture.h"

#include "gamecore/Interface/Trade/TradeSide.h"

namespace {

// Local() is the trade state of player 0's own hero. Partner() is that of the hero an online state
// finds for user 1, so each test can set the flags of either side directly.
class TradeSide : public TradeFixture {
protected:
    STradeState& Local() { return Own(0).m_Trade; }
    STradeState& Partner() { return Copy(0).m_Trade; }
    void BeginBoth()
    {
        // Each state has to name the other hero, because the button tests look at both sides: ours
        // names user 1 and the copy names the local hero.
        Own(0).GetHeroItems().BeginTrade(UserOf(1));
        Copy(0).GetHeroItems().BeginTrade(TRADE_PARTNER_LOCAL_HERO);
    }
};

} // namespace

TEST_F(TradeSide, PartnersAreFoundByPlayerIndexOrUserIdAndNamed)
{
    STradeState state;
    // A name of "keep" means UpdatePartnerName left the old text alone, as it does for a player
    // outside the list or an unknown mode such as 7. An online user who is not found has the name
    // emptied instead.
    const struct {
        int32_t nMode, nPlayer, nUser;
        CHero* pExpected;
        const char16_t* szName;
    } cases[] = {
        {TRADE_MODE_PLAYER, 0, -1, &Own(0), u"Alda"},
        {TRADE_MODE_PLAYER, 1, -1, nullptr, u"keep"},  // outside the player list
        {TRADE_MODE_PLAYER, -1, -1, nullptr, u"keep"},
        {TRADE_MODE_ONLINE_USER, -1, TRADE_PARTNER_LOCAL_HERO, &Own(0), u"Alda"},
        {TRADE_MODE_ONLINE_USER, -1, UserOf(1), &Copy(0), u"Brun"},
        {TRADE_MODE_ONLINE_USER, -1, 42, nullptr, u""},  // no longer in the channel
        {7, 0, 0, nullptr, u"keep"},
    };
    for (const auto& c : cases) {
        state.m_nPartnerMode = c.nMode;
        state.m_nPartnerPlayer = c.nPlayer;
        state.m_nPartnerId = c.nUser;
        // Set again for each case, so a name written by an earlier row cannot pass for an
        // untouched one.
        state.m_strPartnerName = u"keep";
        EXPECT_EQ(GetTradeSideUnit(state), c.pExpected) << c.nMode << " " << c.nPlayer << " " << c.nUser;
        UpdatePartnerName(state);
        EXPECT_TRUE(state.m_strPartnerName == CSStringW(c.szName)) << c.nMode << " " << c.nPlayer << " " << c.nUser;
    }
}

TEST_F(TradeSide, OneAgreementLocksBothOffersUntilWithdrawnMadeOrLeft)
{
    BeginBoth();
    EXPECT_FALSE(CanAgree(Local())) << "two empty offers";
    EXPECT_TRUE(CanChangeOffer(Local()));
    EXPECT_FALSE(CanTakeAll(Local()));
    Partner().m_aOffer.push_back(TradeGood("Mandrake", 1, 1));
    EXPECT_TRUE(CanAgree(Local())) << "one item on either side is enough";
    EXPECT_FALSE(CanTakeAll(Local())) << "nothing of ours to take back";

    Local().m_aOffer.push_back(TradeGood("HealingPotion", 1, 1));
    Partner().m_bAgreed = 1;
    EXPECT_FALSE(CanChangeOffer(Local()));
    EXPECT_FALSE(CanChangeOffer(Partner())) << "locked for both sides";
    EXPECT_FALSE(CanTakeAll(Local()));
    Partner().m_bAgreed = 0;
    Local().m_bAgreed = 1;
    EXPECT_FALSE(CanChangeOffer(Partner()));
    Local().m_bAgreed = 0;
    EXPECT_TRUE(CanTakeAll(Local())) << "withdrawn";

    Local().m_bAgreed = 1;
    // m_bAgreed is still 1 here, so this shows that a finished exchange lifts the lock even though
    // the agreement flag stays set.
    Local().m_bExchangeDone = 1;
    EXPECT_TRUE(CanChangeOffer(Local())) << "the deal is made";
    EXPECT_FALSE(CanAgree(Local()));
    Local().m_bExchangeDone = 0;
    Partner().m_bTradeEnded = 1;
    EXPECT_TRUE(CanChangeOffer(Local())) << "the partner left";
    EXPECT_FALSE(CanAgree(Local()));
    // User 42 matches nobody, so the state now has no other side to read flags from. Our own
    // m_bAgreed, still 1, does not lock the offer then.
    Local().m_nPartnerId = 42;
    EXPECT_TRUE(CanChangeOffer(Local())) << "no partner at all";
    EXPECT_FALSE(CanAgree(Local()));
}
