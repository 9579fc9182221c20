/*
 * Finds the hero and name of a trade partner and derives from both trade states what the players
 * may do. GetTradeSideUnit is the base of the tests: each call looks the partner up afresh, so a
 * partner who disappears shows as null at the next test. The agreement and progress tests fail on
 * null, while CanChangeOffer passes, since nobody is left whose agreement a change could upset.
 * UpdatePartnerName is the one function here that writes to the state.
 */
#include "gamecore/Interface/Trade/TradeSide.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/Session.h"

#include <string>

namespace {

// Players name themselves: their names are shown as typed, never interpreted.
CSStringW SafePlayerName(int nPlayer)
{
    const std::u16string name = EscapeRichText(GetGamePlayers().GetPlayerName(nPlayer).GetView());
    return CSStringW(name.data(), static_cast<int>(name.size()));
}

CHero* HeroOfPlayer(int nPlayer)
{
    const IGamePlayers& players = GetGamePlayers();
    // With 4 slots, indices 0 to 3 pass; -1 and 4 give null before the lookup. A slot without a
    // hero also gives null, since dynamic_cast passes null through.
    if (nPlayer < 0 || nPlayer >= players.GetSlotCount())
        return nullptr;
    return dynamic_cast<CHero*>(players.GetHero(nPlayer));
}

} // namespace

CHero* GetTradeLocalHero()
{
    return HeroOfPlayer(GetSession().m_nLocalPlayer);
}

CHero* GetTradeSideUnit(const STradeState& state)
{
    if (state.m_nPartnerMode == TRADE_MODE_PLAYER)
        return HeroOfPlayer(state.m_nPartnerPlayer);
    if (state.m_nPartnerMode != TRADE_MODE_ONLINE_USER)
        return nullptr;
    if (state.m_nPartnerId == TRADE_PARTNER_LOCAL_HERO)
        return GetTradeLocalHero();
    return dynamic_cast<CHero*>(GetOnlineService().GetGameChannelUserHero(state.m_nPartnerId));
}

void UpdatePartnerName(STradeState& state)
{
    const IGamePlayers& players = GetGamePlayers();
    if (state.m_nPartnerMode == TRADE_MODE_PLAYER) {
        // An empty slot has neither a hero nor a name.
        const int nPlayer = state.m_nPartnerPlayer;
        // The hero or the name alone is enough. When both are missing, the name stored earlier
        // stays.
        if (nPlayer >= 0 && nPlayer < players.GetSlotCount() &&
            (HeroOfPlayer(nPlayer) || !players.GetPlayerName(nPlayer).IsEmpty()))
            state.m_strPartnerName = SafePlayerName(nPlayer);
        return;
    }
    if (state.m_nPartnerMode != TRADE_MODE_ONLINE_USER)
        return;
    if (state.m_nPartnerId == TRADE_PARTNER_LOCAL_HERO) {
        const int nPlayer = GetPlayerIndexOfHero(GetTradeLocalHero());
        if (nPlayer >= 0)
            state.m_strPartnerName = SafePlayerName(nPlayer);
        return;
    }
    // A user who left the channel leaves the name empty.
    std::u16string name;
    if (!GetOnlineService().GetGameChannelUserName(state.m_nPartnerId, name, false))
        name.clear();
    state.m_strPartnerName = CSStringW(name.data(), static_cast<int>(name.size()));
}

bool CanAgree(const STradeState& state)
{
    const CHero* pPartner = GetTradeSideUnit(state);
    // The items of both sides are added up, so a one-sided gift can be agreed on: 0 own and 1 from
    // the partner make 1, which passes, while two empty offers do not.
    return pPartner && !pPartner->m_Trade.m_bTradeEnded && state.m_bExchangeDone != 1 &&
           state.m_aOffer.size() + pPartner->m_Trade.m_aOffer.size() >= 1;
}

bool IsTradeInProgress(const STradeState& state)
{
    const CHero* pPartner = GetTradeSideUnit(state);
    return pPartner && !pPartner->m_Trade.m_bTradeEnded && !state.m_bTradeEnded && state.m_bExchangeDone != 1;
}

bool CanChangeOffer(const STradeState& state)
{
    const CHero* pPartner = GetTradeSideUnit(state);
    // The null test must come first, as the later terms read the partner's state. With a partner
    // present and no deal made, own agreement 1 and partner's 0 already lock the offer; it opens
    // again when both are 0 or the partner's trade has ended.
    return !pPartner || pPartner->m_Trade.m_bTradeEnded || state.m_bExchangeDone == 1 ||
           (!state.m_bAgreed && !pPartner->m_Trade.m_bAgreed);
}

bool CanTakeAll(const STradeState& state)
{
    return CanChangeOffer(state) && !state.m_aOffer.empty();
}
