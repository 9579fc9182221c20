/*
 * Turns a trade action of the local hero into a player command or into a local change followed by
 * messages to the partner. Most offer and take-back steps check the hero and the trade state, then
 * give Deliver both a parameter list and a local step, and the partner mode decides which of the
 * two is used. For an online partner the offer is compared before and after the step, so a refused
 * or partial step sends no more than what changed. The messages are counted in m_nOfferChanges, on
 * which agreements depend.
 */
#include "gamecore/Interface/Trade/TradeCommands.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/InventoryGrid.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Interface/Trade/TradeWire.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/ParamFile.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

namespace {

using ParamList = std::initializer_list<std::pair<int, int32_t>>;
// The grid place words of a take-back: x and y each in 15 bits.
constexpr int32_t GRID_WORD_LIMIT = 32767;

int32_t Flag(bool b)
{
    return b ? 1 : 0;
}

CRef<CCommand> MakeCommand(int32_t nType, ParamList params)
{
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    for (const auto& [nParam, nValue] : params)
        pCommand->SetParam(nParam, nValue);
    return pCommand;
}

void IssueCommand(int32_t nType, ParamList params)
{
    // Without an order path the command is dropped.
    IPlayerOrderPath* pPath = GetPlayerOrderPath();
    CRef<CCommand> pCommand = MakeCommand(nType, params);
    if (pPath && pCommand)
        pPath->IssuePlayerCommand(pCommand.Get(), 0);
}

void SendCommand(const STradeState& state, CCommand& command)
{
    // Goes directly to the partner's client; nothing changes on this side, so the local step has
    // to be done separately.
    GetOnlineService().SendUserCommand(state.m_nPartnerId, StoreUserCommand(command));
}

// An online offer change: sent, and counted for the agreements that follow.
void SendOfferChange(STradeState& state, int32_t nType, ParamList params, const CInventoryItem* pItem = nullptr)
{
    CRef<CCommand> pCommand = MakeCommand(nType, params);
    if (!pCommand)
        return;
    if (pItem) {
        const std::vector<uint8_t> arrBlock = StoreTradeItem(*pItem);
        pCommand->SetData(arrBlock.data(), static_cast<int>(arrBlock.size()));
    }
    SendCommand(state, *pCommand);
    // Counts messages, not steps: three pieces taken back one by one add 3.
    ++state.m_nOfferChanges;
}

// The pointer leads into the list and holds only until that list changes.
const CInventoryItem* FindEntry(const CInventoryItems& arrItems, int32_t nEntryId)
{
    const auto it = std::find_if(arrItems.begin(), arrItems.end(),
                                 [&](const CInventoryItem& item) { return item.m_nEntryId == nEntryId; });
    return it == arrItems.end() ? nullptr : &*it;
}

// Tells the partner what a local step put into the offer: each entry that grew, as a copy with the
// pieces added.
void SendOfferGrowth(STradeState& state, const CHero& hero, const CInventoryItems& arrBefore)
{
    for (const CInventoryItem& item : state.m_aOffer) {
        const CInventoryItem* pOld = FindEntry(arrBefore, item.m_nEntryId);
        // An entry that went from 5 to 8 sends 3 pieces, and a new entry of 4 sends all 4.
        // Unchanged or smaller entries are left to SendOfferShrink.
        const int nAdded = item.m_nCount - (pOld ? pOld->m_nCount : 0);
        if (nAdded <= 0)
            continue;
        // The count is changed on a copy, as the offer itself must keep its full count.
        CInventoryItem copy = item;
        copy.m_nCount = static_cast<int16_t>(nAdded);
        if (copy.m_strName.IsEmpty())
            copy.m_strName = hero.GetHeroItems().GetDisplayName(item);
        SendOfferChange(state, TRADE_COMMAND_OFFER, {}, &copy);
    }
}

// Tells the partner what a local step took out of the offer: a gone entry as a whole, a smaller one
// piece by piece.
void SendOfferShrink(STradeState& state, const CInventoryItems& arrBefore)
{
    // Walks the old list, because an entry that is gone can be found only there.
    for (const CInventoryItem& old : arrBefore) {
        const CInventoryItem* pNow = FindEntry(state.m_aOffer, old.m_nEntryId);
        if (!pNow) {
            SendOfferChange(state, TRADE_COMMAND_TAKE_BACK, {{TRADE_PARAM_VALUE, old.m_nEntryId}, {TRADE_PARAM_WHOLE_STACK, 1}});
            continue;
        }
        // From 8 pieces down to 5 the loop runs for 5, 6 and 7 and sends three messages; for an
        // entry that grew it does not run.
        for (int i = pNow->m_nCount; i < old.m_nCount; ++i)
            SendOfferChange(state, TRADE_COMMAND_TAKE_BACK, {{TRADE_PARAM_VALUE, old.m_nEntryId}, {TRADE_PARAM_WHOLE_STACK, 0}});
    }
}

// The local hero of a step that changes the offer; null when the step may not run.
CHero* OfferChangeHero(const STradeState& state)
{
    CHero* pHero = GetTradeLocalHero();
    // The state must be the hero's own m_Trade, not a copy or the partner's: the steps act on the
    // hero's items, while the comparison reads the offer in this state.
    return pHero && &pHero->m_Trade == &state && CanChangeOffer(state) ? pHero : nullptr;
}

bool FitsOffer(CHero& hero, const CInventoryItem& item)
{
    // Weighs one piece even when a whole stack is asked for; the comparison in Deliver later sends
    // as many pieces as really moved.
    return GetPieceWeight(item) <= hero.GetHeroItems().GetOfferRoom();
}

// Mode 1 issues the command; mode 0 runs the local step and sends what it changed.
bool Deliver(STradeState& state, CHero& hero, int32_t nType, ParamList params, const std::function<void()>& fnLocalStep)
{
    // True means only that the command was handed over; the offer changes when the command is
    // carried out.
    if (state.m_nPartnerMode == TRADE_MODE_PLAYER) {
        IssueCommand(nType, params);
        return true;
    }
    if (state.m_nPartnerMode != TRADE_MODE_ONLINE_USER)
        return false;
    // A full copy taken before the step, since the step changes the offer in place.
    const CInventoryItems arrBefore = state.m_aOffer;
    fnLocalStep();
    SendOfferGrowth(state, hero, arrBefore);
    SendOfferShrink(state, arrBefore);
    return true;
}

// No place asked (-1, -1) travels as such, so that the hero chooses a free one: square (0, 0) may be
// taken.
int32_t PackTakeBackPlace(int nX, int nY)
{
    if (nX < 0 || nY < 0)
        return GRID_NO_PLACE;
    // Larger coordinates are capped to stay within their 15 bits: 40000 becomes 32767.
    return PackGridPlace(std::min(nX, GRID_WORD_LIMIT), std::min(nY, GRID_WORD_LIMIT));
}

} // namespace

bool OfferItem(STradeState& state, const CInventoryItem& item, bool bWholeStack)
{
    CHero* pHero = OfferChangeHero(state);
    if (!pHero || item.m_nKind == ITEM_KIND_NONE || !FitsOffer(*pHero, item))
        return false;
    // Value 0 marks an offer from the inventory. The local step captures by reference, which holds
    // because Deliver runs it before returning or not at all.
    return Deliver(state, *pHero, TRADE_COMMAND_OFFER,
                   {{1, item.m_nEntryId}, {TRADE_PARAM_WHOLE_STACK, Flag(bWholeStack)}, {TRADE_PARAM_VALUE, 0},
                    {TRADE_PARAM_TEMPLATE, int32_t(item.m_nTemplateId)}},
                   [&] { pHero->GetHeroItems().OfferInventoryItem(item.m_nEntryId, bWholeStack); });
}

bool OfferEquippedItem(STradeState& state, const CInventoryItem& item, int nSlot)
{
    CHero* pHero = OfferChangeHero(state);
    if (!pHero || item.m_nKind != ITEM_KIND_EQUIPMENT || !FitsOffer(*pHero, item))
        return false;
    // Value 1 marks the equipment form, with the slot in word 2. The whole-stack word is left out.
    return Deliver(state, *pHero, TRADE_COMMAND_OFFER,
                   {{1, item.m_nEntryId}, {2, nSlot}, {TRADE_PARAM_VALUE, 1}, {TRADE_PARAM_TEMPLATE, int32_t(item.m_nTemplateId)}},
                   [&] { pHero->GetHeroItems().OfferPosition(nSlot); });
}

bool OfferSlotCard(STradeState& state, const CInventoryItem& card, int nRow, bool bBooster, bool bWholeStack)
{
    CHero* pHero = OfferChangeHero(state);
    if (!pHero || !card.IsMagicCard() || !FitsOffer(*pHero, card))
        return false;
    // Shares value 1 with equipped items but also fills word 3: 1 for the spell card, 2 for the
    // booster. Word 2 is the row.
    return Deliver(state, *pHero, TRADE_COMMAND_OFFER,
                   {{1, card.m_nEntryId}, {2, nRow}, {3, bBooster ? 2 : 1}, {TRADE_PARAM_WHOLE_STACK, Flag(bWholeStack)},
                    {TRADE_PARAM_VALUE, 1}, {TRADE_PARAM_TEMPLATE, int32_t(card.m_nTemplateId)}},
                   [&] { pHero->GetHeroItems().OfferMagicSlotCard(bBooster, bWholeStack, nRow, card.m_nEntryId); });
}

bool GiveGold(STradeState& state, int32_t nAmount)
{
    // Gold is an offer like any other: it waits while an agreement stands.
    CHero* pHero = OfferChangeHero(state);
    const uint32_t nGoldTemplate = GetSpecialUpdateParams(SPECIAL_UPDATE_GOLD);
    // Without a gold template there is no item to offer, so the step is refused in both modes.
    if (!pHero || nGoldTemplate == 0 || nAmount < 1)
        return false;
    if (state.m_nPartnerMode == TRADE_MODE_PLAYER) {
        // Word 1 holds the amount here, where item offers put an entry id.
        IssueCommand(TRADE_COMMAND_OFFER, {{1, nAmount}, {TRADE_PARAM_TEMPLATE, int32_t(nGoldTemplate)}});
        return true;
    }
    if (state.m_nPartnerMode != TRADE_MODE_ONLINE_USER)
        return false;
    // The partner learns the amount that went into the offer, which is what the purse lost.
    const int32_t nAdded = pHero->GetHeroItems().OfferGold(nAmount);
    // Nothing moved, so nothing is sent or counted.
    if (nAdded < 1)
        return false;
    // If 500 was asked for and 300 moved, the item sent is worth 300.
    CInventoryItem gold;
    if (BuildGoldItem(nAdded, 0, gold))
        SendOfferChange(state, TRADE_COMMAND_OFFER, {}, &gold);
    return true;
}

bool TakeBack(STradeState& state, const CInventoryItem& offered, int nX, int nY, int32_t nJoinEntryId, bool bWholeStack)
{
    CHero* pHero = OfferChangeHero(state);
    // The entry may have left the offer since the caller picked it, so it is looked up again by
    // its id.
    if (!pHero || !FindEntry(state.m_aOffer, offered.m_nEntryId))
        return false;
    const int32_t nPlace = PackTakeBackPlace(nX, nY);
    return Deliver(state, *pHero, TRADE_COMMAND_TAKE_BACK,
                   {{1, offered.m_nEntryId}, {2, nPlace}, {3, nJoinEntryId}, {TRADE_PARAM_WHOLE_STACK, Flag(bWholeStack)},
                    {TRADE_PARAM_VALUE, 0}, {TRADE_PARAM_TEMPLATE, int32_t(offered.m_nTemplateId)}},
                   [&] {
                       bool bGold = false;
                       // A join id of -1 becomes 0 for the local step, while the command carries
                       // it unchanged.
                       pHero->GetHeroItems().TakeBackFromOffer(nPlace, offered.m_nEntryId, bWholeStack, bGold,
                                                               {std::max(nJoinEntryId, 0), false});
                   });
}

bool TakeBackToSlot(STradeState& state, const CInventoryItem& offered, int nSlot, bool bWholeStack)
{
    CHero* pHero = OfferChangeHero(state);
    if (!pHero || !FindEntry(state.m_aOffer, offered.m_nEntryId))
        return false;
    // The slot form: value 1, the slot or row in word 2 and no entry to join. The local step marks
    // the same with its last flag, which is false for a grid place.
    return Deliver(state, *pHero, TRADE_COMMAND_TAKE_BACK,
                   {{1, offered.m_nEntryId}, {2, nSlot}, {3, 0}, {TRADE_PARAM_WHOLE_STACK, Flag(bWholeStack)},
                    {TRADE_PARAM_VALUE, 1}, {TRADE_PARAM_TEMPLATE, int32_t(offered.m_nTemplateId)}},
                   [&] {
                       bool bGold = false;
                       pHero->GetHeroItems().TakeBackFromOffer(nSlot, offered.m_nEntryId, bWholeStack, bGold, {0, true});
                   });
}

bool TakeAllBack(STradeState& state, bool bSkipCheck)
{
    CHero* pHero = GetTradeLocalHero();
    // Repeats the checks of OfferChangeHero by hand, because bSkipCheck may waive CanChangeOffer
    // but not the match of hero and state. An empty offer returns false and sends nothing.
    if (!pHero || &pHero->m_Trade != &state || state.m_aOffer.empty() || (!bSkipCheck && !CanChangeOffer(state)))
        return false;
    if (state.m_nPartnerMode == TRADE_MODE_PLAYER) {
        IssueCommand(TRADE_COMMAND_TAKE_ALL_BACK, {});
        return true;
    }
    if (state.m_nPartnerMode != TRADE_MODE_ONLINE_USER)
        return false;
    // Kept for the case where something stays behind. A full return goes out as one message and
    // adds 1 to the count; a partial one sends only what left.
    const CInventoryItems arrBefore = state.m_aOffer;
    pHero->GetHeroItems().ReturnTradeOffer();
    // What stays offered (no room anywhere) stays offered on the partner's side too.
    if (state.m_aOffer.empty())
        SendOfferChange(state, TRADE_COMMAND_TAKE_ALL_BACK, {});
    else
        SendOfferShrink(state, arrBefore);
    return true;
}

bool ToggleAgreement(STradeState& state)
{
    CHero* pHero = GetTradeLocalHero();
    CHero* pPartner = GetTradeSideUnit(state);
    if (!CanAgree(state) || !pHero || !pPartner || &pHero->m_Trade != &state)
        return false;
    // The command names the wanted value instead of asking for a switch, so two commands issued
    // before the first is carried out ask for the same thing.
    const int32_t nValue = state.m_bAgreed ? 0 : 1;
    // The count comes from the partner's trade state as this side knows it. If 4 changes have
    // arrived and a fifth is on its way, the agreement says 4 and so refers to the older offer.
    const ParamList params = {{TRADE_PARAM_VALUE, nValue}, {TRADE_PARAM_SEEN_CHANGES, pPartner->m_Trade.m_nOfferChanges}};
    if (state.m_nPartnerMode == TRADE_MODE_PLAYER) {
        IssueCommand(TRADE_COMMAND_AGREE, params);
        return true;
    }
    if (state.m_nPartnerMode != TRADE_MODE_ONLINE_USER)
        return false;
    // Sent without SendOfferChange, since an agreement must not raise the count of offer changes.
    CRef<CCommand> pCommand = MakeCommand(TRADE_COMMAND_AGREE, params);
    if (pCommand)
        SendCommand(state, *pCommand);
    // Only the online mode sets the flag here; in the other mode the issued command does it.
    pHero->GetHeroItems().SetTradeAgreement(nValue != 0);
    return true;
}

void SendLeave(STradeState& state)
{
    // Neither the hero nor CanChangeOffer is checked, so leaving works even while an agreement
    // stands. Other modes send nothing.
    if (state.m_nPartnerMode == TRADE_MODE_PLAYER) {
        IssueCommand(TRADE_COMMAND_LEAVE, {});
    } else if (state.m_nPartnerMode == TRADE_MODE_ONLINE_USER) {
        CRef<CCommand> pCommand = MakeCommand(TRADE_COMMAND_LEAVE, {});
        if (pCommand)
            SendCommand(state, *pCommand);
    }
}

void IssueTradeDialogEvent(int32_t nType)
{
    // Takes no trade state, so the event goes to the order path in either mode and is not sent to
    // an online partner.
    IssueCommand(nType, {});
}
