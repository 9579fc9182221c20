/*
 * Turns the bytes of another user's command into an invitation event or a step of the running
 * trade. Trade steps act on this client's copy of the sender's hero and repeat what the sender did
 * there; the local hero is only read. Each step must first find the sender as the active partner.
 * The offer-change counters tie an agreement to the state of the offer it was given for, so they
 * have to advance alike on both clients.
 */
#include "gamecore/Interface/Online/OnlineTradeReceiver.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/InventoryGrid.h"
#include "gamecore/Interface/Online/OnlineInvitations.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Interface/Trade/TradeWire.h"
#include "gamecore/Session/OnlineService.h"

#include <algorithm>

namespace {

// The sender's hero when the sender is the local hero's partner in a running online trade.
CHero* ActivePartnerHero(int32_t nSenderId)
{
    const CHero* pLocal = GetTradeLocalHero();
    if (!pLocal || pLocal->m_Trade.m_nPartnerMode != TRADE_MODE_ONLINE_USER || pLocal->m_Trade.m_nPartnerId != nSenderId)
        return nullptr;
    // The link must hold from both ends, as BeginOnlineTrade sets it up. A result that is not null
    // also means that there is a local hero, which ExecuteTradeStep relies on.
    auto* pSender = dynamic_cast<CHero*>(GetOnlineService().GetGameChannelUserHero(nSenderId));
    if (!pSender || pSender->m_Trade.m_nPartnerMode != TRADE_MODE_ONLINE_USER ||
        pSender->m_Trade.m_nPartnerId != TRADE_PARTNER_LOCAL_HERO)
        return nullptr;
    return pSender;
}

// The sender's hero puts the item into its offer: gold from its purse, anything else from its inventory.
bool AcceptOffer(CHero& sender, const CCommand& command)
{
    CInventoryItem item;
    if (!RestoreTradeItem(command.GetData(), item))
        return false;
    CHeroItems& items = sender.GetHeroItems();
    int32_t nAmount = 0;
    if (IsGoldItem(item, nAmount)) {
        // The amount comes from the other client and is held against this client's copy of the
        // purse: with 50 gold, 1 to 50 pass, while 0 and 51 are refused.
        if (nAmount < 1 || nAmount > items.m_nMoney) {
            REPORT_ERROR("Trade offer of %d gold refused: the hero holds %d", nAmount, items.m_nMoney);
            return false;
        }
        // An offer that takes only part of the amount counts as a failure.
        return items.OfferGold(nAmount) == nAmount;
    }
    return items.AcceptPartnerOffer(item);
}

// The sender's hero takes one piece or the whole entry back into its inventory; what finds no room
// there leaves the offer all the same, as it left the sender's.
void TakeBack(CHero& sender, int32_t nEntryId, bool bWholeStack)
{
    CHeroItems& items = sender.GetHeroItems();
    CInventoryItems& arrOffer = sender.m_Trade.m_aOffer;
    // Looks the entry up afresh at each call, because taking pieces back changes the offer. An
    // entry that is gone counts as 0.
    const auto Count = [&] {
        for (const CInventoryItem& item : arrOffer)
            if (item.m_nEntryId == nEntryId)
                return int{item.m_nCount};
        return 0;
    };
    // For an entry of 5 pieces this is 5 for the whole stack and 1 otherwise. For an unknown entry
    // it is 0, and the loop does nothing.
    const int nWanted = bWholeStack ? Count() : std::min(Count(), 1);
    for (int i = 0; i < nWanted; ++i) {
        const int nBefore = Count();
        bool bGold = false;
        items.TakeBackFromOffer(GRID_NO_PLACE, nEntryId, false, bGold);
        // An unchanged count shows that the inventory took nothing, so the piece is removed from
        // the offer without a new place.
        if (Count() == nBefore)
            items.RemoveFromTradeOffer(nEntryId, false);
    }
}

void TakeAllBack(CHero& sender)
{
    CInventoryItems& arrOffer = sender.m_Trade.m_aOffer;
    // The front entry is read anew each round, since TakeBack changes the array and would
    // invalidate an iterator held across it.
    while (!arrOffer.empty())
        TakeBack(sender, arrOffer.front().m_nEntryId, true);
}

bool ExecuteTradeStep(int32_t nSenderId, const CCommand& command)
{
    CHero* pSender = ActivePartnerHero(nSenderId);
    if (!pSender) {
        REPORT_ERROR("Trade command %d from user %d refused: no trade with that user runs", command.GetType(), nSenderId);
        return false;
    }
    STradeState& trade = pSender->m_Trade;
    const int32_t nType = command.GetType();
    if (nType == TRADE_COMMAND_LEAVE) {
        // Leaving only sets the mark. From then on new offers and agreements from this sender are
        // turned down.
        trade.m_bTradeEnded = 1;
        return true;
    }
    if (nType == TRADE_COMMAND_AGREE) {
        const int32_t nValue = command.GetParam(TRADE_PARAM_VALUE);
        // Not null here, because ActivePartnerHero has already succeeded. If the sender had seen 3
        // changes of our offer and we have made a fourth, 3 does not match 4 and the agreement is
        // dropped. Withdrawing an agreement, value 0, skips the test and goes through.
        const CHero* pLocal = GetTradeLocalHero();
        // An agreement to an offer of ours that changed since counts for nothing: our change withdrew it.
        if (nValue != 0 && (trade.m_bTradeEnded || command.GetParam(TRADE_PARAM_SEEN_CHANGES) != pLocal->m_Trade.m_nOfferChanges))
            return false;
        pSender->GetHeroItems().SetTradeAgreement(nValue != 0);
        return true;
    }
    // Every offer change counts, taken or not, as it counted where it was sent.
    ++trade.m_nOfferChanges;
    if (nType == TRADE_COMMAND_OFFER)
        return !trade.m_bTradeEnded && !trade.m_bExchangeDone && AcceptOffer(*pSender, command);
    // The last branch stands for TRADE_COMMAND_TAKE_ALL_BACK, as the caller lets just five trade
    // types in and the others are handled above. A new trade type needs its own test before this
    // point.
    if (nType == TRADE_COMMAND_TAKE_BACK)
        TakeBack(*pSender, command.GetParam(TRADE_PARAM_VALUE), command.GetParam(TRADE_PARAM_WHOLE_STACK) != 0);
    else
        TakeAllBack(*pSender);
    return true;
}

} // namespace

bool ExecuteOnlineUserCommand(int32_t nSenderId, const uint8_t* pData, size_t nSize)
{
    CRef<CCommand> pCommand = RestoreUserCommand(pData, nSize);
    if (!pCommand)
        return false;
    // Commands between users carry plain values only; one with a target object is refused before
    // its type is looked at.
    if (pCommand->GetTarget()) {
        REPORT_ERROR("Command %d from user %d names an object: refused", pCommand->GetType(), nSenderId);
        return false;
    }
    // Read for every type, but it has a meaning as an answer only in the two answer cases below.
    const int32_t nAnswer = pCommand->GetParam(INVITATION_PARAM_ANSWER);
    switch (pCommand->GetType()) {
    case TRADE_COMMAND_OFFER:
    case TRADE_COMMAND_TAKE_BACK:
    case TRADE_COMMAND_TAKE_ALL_BACK:
    case TRADE_COMMAND_AGREE:
    case TRADE_COMMAND_LEAVE:
        return ExecuteTradeStep(nSenderId, *pCommand);
    case INVITATION_COMMAND_GUILD:
        // True means that the command was recognised, not that a question was shown: an invitation
        // answered as ignored and a reply nobody waited for return true as well. Trade steps, in
        // contrast, report their own result.
        OnInvitation(INVITATION_GUILD, nSenderId);
        return true;
    case INVITATION_COMMAND_TRADE:
        OnInvitation(INVITATION_TRADE, nSenderId);
        return true;
    case INVITATION_COMMAND_GUILD_ANSWER:
        OnInvitationReply(INVITATION_GUILD, nAnswer, nSenderId);
        return true;
    case INVITATION_COMMAND_TRADE_ANSWER:
        OnInvitationReply(INVITATION_TRADE, nAnswer, nSenderId);
        return true;
    default:
        REPORT_ERROR("Command %d from user %d is no command between users: refused", pCommand->GetType(), nSenderId);
        return false;
    }
}
