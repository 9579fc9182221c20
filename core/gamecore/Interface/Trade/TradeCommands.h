#pragma once
// The trade steps of the local hero, delivered by the trade mode of its trade state. With a partner of
// the same game (mode 1) each step is a player command on the local player's order path, carried out by
// the hero's script on every machine in the same turn. With a partner of the online lobby (mode 0) the
// step is applied to the local hero at once and what it changed is sent to the partner's client, which
// applies it to its copy of this hero (OnlineTradeReceiver.h): only what really left or joined the offer
// travels, so the two clients never disagree on an offer. In both modes every offer change counts in the
// trade state, and an agreement carries the count of the partner's changes it saw.
//
// Offer and take-back steps need the trade state of the local hero, the local hero, and
// CanChangeOffer; they do nothing without them and return false. Main thread only.
#include <cstdint>

struct STradeState;
class CInventoryItem;

constexpr int32_t TRADE_COMMAND_OFFER = 108;
constexpr int32_t TRADE_COMMAND_TAKE_BACK = 109;
constexpr int32_t TRADE_COMMAND_TAKE_ALL_BACK = 110;
constexpr int32_t TRADE_COMMAND_AGREE = 111;
constexpr int32_t TRADE_COMMAND_LEAVE = 112;
constexpr int32_t TRADE_COMMAND_DIALOG_OPENED = 177;
constexpr int32_t TRADE_COMMAND_DIALOG_CLOSED = 178;
// Parameter words: the whole-stack flag; the entry id of an online take-back, the agreement's value or
// the equipment form (1) of an offer; the count of the partner's offer changes an agreement saw.
constexpr int TRADE_PARAM_WHOLE_STACK = 6;
constexpr int TRADE_PARAM_VALUE = 7;
constexpr int TRADE_PARAM_SEEN_CHANGES = 8;
constexpr int TRADE_PARAM_TEMPLATE = 9;

// Offers: an inventory item or magic card (one piece or the stack), an equipped item (slots 0..12, the
// spare weapons 13 and 14), a magic slot's spell card or booster (row 0..2), an amount of gold.
bool OfferItem(STradeState& state, const CInventoryItem& item, bool bWholeStack);
bool OfferEquippedItem(STradeState& state, const CInventoryItem& item, int nSlot);
bool OfferSlotCard(STradeState& state, const CInventoryItem& card, int nRow, bool bBooster, bool bWholeStack);
bool GiveGold(STradeState& state, int32_t nAmount);
// Take-backs of an offered item: into the inventory at a grid place (x, y; -1, -1 any) joining the entry
// nJoinEntryId (-1 none), or into an equipment slot or magic slot row.
bool TakeBack(STradeState& state, const CInventoryItem& offered, int nX, int nY, int32_t nJoinEntryId, bool bWholeStack);
bool TakeBackToSlot(STradeState& state, const CInventoryItem& offered, int nSlot, bool bWholeStack);
// Everything offered comes back (what finds no room lies down beside the hero); bSkipCheck when the
// trade screen closes.
bool TakeAllBack(STradeState& state, bool bSkipCheck);
// Agrees or withdraws (the inverse of the own flag), only while CanAgree holds.
bool ToggleAgreement(STradeState& state);
// Tells the partner that this player leaves the trade.
void SendLeave(STradeState& state);
// The trade screen opened or closed (the world's script events 31 and 32).
void IssueTradeDialogEvent(int32_t nType);
