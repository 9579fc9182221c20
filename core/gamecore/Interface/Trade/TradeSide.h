#pragma once
// One side of a trade between two players as the trade screens read it: the hero of the partner a trade
// state names, the partner's name, and the three tests that decide which trade buttons and moves are
// allowed. A state names its partner by player index (mode 1, players of one game) or by online
// game-channel user id (mode 0, the online lobby), where -1 is the local hero: on each client the
// partner's hero of the local hero's state names the local hero back. The tests read both sides: the
// own state and the state inside the partner's hero. Main thread only.
#include "gamecore/Gameplay/Hero/HeroRecords.h"

class CHero;

// The partner id of mode 0 that names the local hero.
constexpr int32_t TRADE_PARTNER_LOCAL_HERO = -1;

// The local player's hero; null without one.
CHero* GetTradeLocalHero();
// The partner's hero; null when the index or id names nobody, or for another mode.
CHero* GetTradeSideUnit(const STradeState& state);
// The partner's name, copied into the state made safe for the rich-text interpreter; left alone where
// the mode names no known player.
void UpdatePartnerName(STradeState& state);
// A present partner who has not left, neither side left, and no deal made yet.
bool IsTradeInProgress(const STradeState& state);
// A partner in the trade, no deal made, and at least one item on either side.
bool CanAgree(const STradeState& state);
// False exactly while a present partner is still in the trade, no deal is made and either side agrees.
bool CanChangeOffer(const STradeState& state);
// The offer may change and holds at least one item.
bool CanTakeAll(const STradeState& state);
