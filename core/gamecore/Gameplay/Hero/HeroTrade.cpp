// Trade between two heroes: each hero puts items and gold into the offer of its trade state, takes them
// back, and agrees; when both agree the offers change places, and each hero takes the other's goods from
// its own offer into its inventory. The offer of a peer's hero is mirrored from what that peer says it
// offers, which is accepted only for items the hero really holds. A player's trade step that its hero
// cannot match is refused with a report on every copy of the game, the host's among them.
#include <algorithm>
#include <cstring>

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"

namespace {

// The game rules' first word limits the weight of an offer.
constexpr int GAME_RULES_WORD_OFFER_LIMIT = 0;
// A special artefact's block: 17 words.
constexpr int SPECIAL_BLOCK_WORDS = 17;
// The partner by player index, or by id where -1 is the local hero and another id names the hero of an
// online game channel's user.
CHero* FindPartnerHero(const STradeState& trade)
{
    if (trade.m_nPartnerMode == 0 && trade.m_nPartnerId != -1)
        return dynamic_cast<CHero*>(GetOnlineService().GetGameChannelUserHero(trade.m_nPartnerId));
    const IGamePlayers& players = GetGamePlayers();
    const int nPlayer = trade.m_nPartnerMode == 1   ? trade.m_nPartnerPlayer
                        : trade.m_nPartnerMode == 0 ? GetSession().m_nLocalPlayer
                                                    : -1;
    if (nPlayer < 0 || nPlayer >= players.GetSlotCount())
        return nullptr;
    return dynamic_cast<CHero*>(players.GetHero(nPlayer));
}

int64_t CountPieces(const CInventoryItems& arrItems)
{
    int64_t nPieces = 0;
    for (const CInventoryItem& item : arrItems)
        nPieces += item.m_nCount;
    return nPieces;
}

void SetGoldAmount(CInventoryItem& gold, int32_t nAmount)
{
    std::memcpy(gold.m_arrParams.data() + GOLD_AMOUNT_OFFSET, &nAmount, sizeof(nAmount));
}

// Same template, kind, key and block: the peer's item is one of the hero's.
bool IsSameItem(const CInventoryItem& a, const CInventoryItem& b)
{
    return a.m_nTemplateId == b.m_nTemplateId && a.m_nKind == b.m_nKind && a.m_nStackKey == b.m_nStackKey &&
           a.m_arrParams == b.m_arrParams;
}

bool RefuseTradeStep(const CHero& hero, const char* szStep, const char* szWhy)
{
    REPORT_ERROR("Trade: %s of player %d is refused: %s", szStep, GetPlayerIndexOfHero(&hero), szWhy);
    return false;
}

bool IsGoldTemplate(uint32_t nTemplate)
{
    CInventoryItem probe;
    probe.SetFromTemplate(nTemplate, CSStringW(), -1, nullptr, 0, 0, 0);
    int32_t nAmount = 0;
    return nTemplate != 0 && IsGoldItem(probe, nAmount);
}

} // namespace

bool BuildGoldItem(int32_t nAmount, int32_t nEntryId, CInventoryItem& gold)
{
    const uint32_t nGoldTemplate = GetSpecialUpdateParams(SPECIAL_UPDATE_GOLD);
    if (nGoldTemplate == 0)
        return false;
    const std::vector<uint8_t> arrBlock = GetTemplateDefaultBlock(nGoldTemplate, 4 * SPECIAL_BLOCK_WORDS);
    gold.SetFromTemplate(nGoldTemplate, CSStringW(), -1, arrBlock.data(), nEntryId, 0, 0);
    if (gold.m_arrParams.size() < GOLD_AMOUNT_OFFSET + sizeof(int32_t))
        return false;
    SetGoldAmount(gold, nAmount);
    return true;
}

void CHeroItems::BeginTradeWithPlayer(int nPlayer)
{
    m_Hero.m_Trade.m_nPartnerMode = 1;
    m_Hero.m_Trade.m_nPartnerPlayer = nPlayer;
    StartTrade(GetGamePlayers().GetPlayerName(nPlayer));
}

void CHeroItems::BeginTrade(int32_t nPartnerId)
{
    m_Hero.m_Trade.m_nPartnerMode = 0;
    m_Hero.m_Trade.m_nPartnerId = nPartnerId;
    // The local hero's partner name is its own player's; a game channel's heroes are named by the channel.
    StartTrade(nPartnerId == -1 ? GetGamePlayers().GetPlayerName(GetSession().m_nLocalPlayer) : CSStringW());
}

void CHeroItems::StartTrade(const CSStringW& strPartnerName)
{
    STradeState& trade = m_Hero.m_Trade;
    trade.m_strPartnerName = strPartnerName;
    trade.m_bAgreed = trade.m_bTradeEnded = trade.m_bExchangeDone = trade.m_bOffersSwapped = 0;
    trade.m_aOffer.clear();
    trade.m_nOfferEntryCounter = 0;
    trade.m_nOfferChanges = 0;
}

void CHeroItems::NoteOfferChanged()
{
    STradeState& trade = m_Hero.m_Trade;
    if (trade.m_bExchangeDone)
        return;
    trade.m_bAgreed = 0;
    if (CHero* pPartner = FindPartnerHero(trade))
        pPartner->m_Trade.m_bAgreed = 0;
    // A trade of one game counts its changes here, on every machine alike; an online trade counts what
    // it sends and receives.
    if (trade.m_nPartnerMode == TRADE_MODE_PLAYER)
        ++trade.m_nOfferChanges;
}

int64_t CHeroItems::GetOfferRoom() const
{
    return int64_t{GetGameRulesParams().GetInt(GAME_RULES_WORD_OFFER_LIMIT)} - GetItemsWeight(m_Hero.m_Trade.m_aOffer);
}

bool CHeroItems::AddPieceToOffer(const CInventoryItem& item)
{
    STradeState& trade = m_Hero.m_Trade;
    if (item.m_nKind == ITEM_KIND_NONE || GetPieceWeight(item) > GetOfferRoom())
        return false;
    AddItemToArray(item, trade.m_aOffer, GetDisplayName(item), trade.m_nOfferEntryCounter);
    NoteOfferChanged();
    return true;
}

int CHeroItems::AddItemsToTradeOffer(const CInventoryItem& item, int nCount)
{
    // A count from a peer is capped at what one stack can hold, so a weightless item cannot keep the loop
    // going for long.
    const int nPieces = std::clamp(nCount, 0, int{INT16_MAX});
    int nAdded = 0;
    while (nAdded < nPieces && AddPieceToOffer(item))
        ++nAdded;
    return nAdded;
}

void CHeroItems::OfferInventoryItem(int32_t nEntryId, bool bAll)
{
    int nIndex = FindInventoryEntry(nEntryId);
    const int nPieces = nIndex < 0 ? 0 : bAll ? m_aInventory[static_cast<size_t>(nIndex)].m_nCount : 1;
    for (int i = 0; i < nPieces && nIndex >= 0; ++i) {
        if (!AddPieceToOffer(m_aInventory[static_cast<size_t>(nIndex)]))
            break;
        RemoveOneItem(m_aInventory, nIndex);
        nIndex = FindInventoryEntry(nEntryId);
    }
    RecomputeWeight();
}

void CHeroItems::OfferPosition(int nPosition)
{
    GivePosition(nPosition, [this](const CInventoryItem& item) { return AddPieceToOffer(item); });
}

void CHeroItems::OfferMagicSlotCard(bool bBooster, bool bAll, int nSlot, int32_t nEntryId)
{
    GiveSlotCard(nSlot, bBooster, nEntryId, bAll, [this](const CInventoryItem& item) { return AddPieceToOffer(item); });
}

int32_t CHeroItems::OfferGold(int32_t nAmount)
{
    const uint32_t nGoldTemplate = GetSpecialUpdateParams(SPECIAL_UPDATE_GOLD);
    nAmount = std::min(nAmount, m_nMoney);
    if (nGoldTemplate == 0 || nAmount < 1)
        return 0;
    STradeState& trade = m_Hero.m_Trade;
    int32_t nHeld = 0;
    for (CInventoryItem& item : trade.m_aOffer) {
        if (item.m_nTemplateId == nGoldTemplate && IsGoldItem(item, nHeld) && !item.m_arrParams.empty()) {
            const int32_t nAdded = static_cast<int32_t>(std::min<int64_t>(nAmount, int64_t{INT32_MAX} - nHeld));
            SetGoldAmount(item, nHeld + nAdded);
            AddMoney(-int64_t{nAdded});
            NoteOfferChanged();
            return nAdded;
        }
    }
    CInventoryItem gold;
    // Gold weighs like any item: a purse too heavy for the offer stays with the hero.
    if (!BuildGoldItem(nAmount, trade.m_nOfferEntryCounter, gold) || GetPieceWeight(gold) > GetOfferRoom())
        return 0;
    ++trade.m_nOfferEntryCounter;
    trade.m_aOffer.push_back(std::move(gold));
    AddMoney(-int64_t{nAmount});
    NoteOfferChanged();
    return nAmount;
}

int32_t CHeroItems::TakeBackFromOffer(int32_t nPlace, int32_t nOfferEntryId, bool bAll, bool& bGold,
                                      const STakeTarget& target)
{
    const int64_t nPiecesBefore = CountPieces(m_Hero.m_Trade.m_aOffer);
    const int32_t nEntryId = TakeFrom({&m_Hero.m_Trade.m_aOffer, nullptr}, nPlace, nOfferEntryId, bAll, bGold, target);
    if (CountPieces(m_Hero.m_Trade.m_aOffer) != nPiecesBefore)
        NoteOfferChanged();
    return nEntryId;
}

bool CHeroItems::CheckTakeBack(int32_t nOfferEntryId, int32_t nPlace, STakeOffer& offer) const
{
    return CanTakeFrom({&m_Hero.m_Trade.m_aOffer, nullptr}, nOfferEntryId, nPlace, false, offer);
}

// A trade that ends must not keep goods nobody can reach: what finds no room in the inventory lies down
// beside the hero (equipment as its dropped form, other items one object per piece). Only where there is
// no place to put it either does it stay offered.
void CHeroItems::ReturnTradeOffer()
{
    CInventoryItems& arrOffer = m_Hero.m_Trade.m_aOffer;
    while (!arrOffer.empty()) {
        const size_t nLength = arrOffer.size();
        const int16_t nBefore = arrOffer[0].m_nCount;
        bool bGold = false;
        const int32_t nEntryId = TakeBackFromOffer(GRID_NO_PLACE, arrOffer[0].m_nEntryId, false, bGold);
        if (arrOffer.size() != nLength || ((nEntryId > 0 || bGold) && arrOffer[0].m_nCount < nBefore))
            continue;
        const CInventoryItem& item = arrOffer[0];
        const bool bDropped = item.m_nKind == ITEM_KIND_EQUIPMENT
                                  ? DropEquipment(item.m_nTemplateId, item.GetEquipmentBlock()) != nullptr
                                  : DropItemObject(item) != nullptr;
        if (!bDropped)
            break;
        RemoveOneItem(arrOffer, 0);
    }
    RecomputeWeight();
}

void CHeroItems::RemoveFromTradeOffer(int32_t nOfferEntryId, bool bAll)
{
    CInventoryItems& arrOffer = m_Hero.m_Trade.m_aOffer;
    const int nIndex = FindItemEntry(arrOffer, nOfferEntryId);
    if (nIndex < 0)
        return;
    if (bAll)
        arrOffer.erase(arrOffer.begin() + nIndex);
    else
        RemoveOneItem(arrOffer, nIndex);
    NoteOfferChanged();
}

void CHeroItems::ClearTradeOffer()
{
    CInventoryItems().swap(m_Hero.m_Trade.m_aOffer);
}

void CHeroItems::SetTradeAgreement(bool bAgree)
{
    STradeState& trade = m_Hero.m_Trade;
    CHero* pPartner = FindPartnerHero(trade);
    if (!pPartner)
        return;
    trade.m_bAgreed = bAgree ? 1 : 0;
    STradeState& other = pPartner->m_Trade;
    // Only partners who name each other exchange: a third hero naming the partner takes no one's offer.
    if (!bAgree || !other.m_bAgreed || other.m_bTradeEnded || FindPartnerHero(other) != &m_Hero)
        return;
    trade.m_bExchangeDone = other.m_bExchangeDone = 1;
    std::swap(trade.m_aOffer, other.m_aOffer);
    std::swap(trade.m_nOfferEntryCounter, other.m_nOfferEntryCounter);
    trade.m_bOffersSwapped = other.m_bOffersSwapped = 1;
    MarkDroppedSomething();
}

bool CHeroItems::AcceptPartnerOffer(const CInventoryItem& item)
{
    const auto it = std::find_if(m_aInventory.begin(), m_aInventory.end(), [&](const CInventoryItem& held) {
        return IsSameItem(held, item) && held.m_nCount >= item.m_nCount;
    });
    const int64_t nRoom = int64_t{GetGameRulesParams().GetInt(GAME_RULES_WORD_OFFER_LIMIT)} -
                          GetItemsWeight(m_Hero.m_Trade.m_aOffer);
    if (item.m_nCount < 1 || it == m_aInventory.end() || int64_t{GetPieceWeight(item)} * item.m_nCount > nRoom) {
        REPORT_ERROR("Trade offer of %d of template %u refused: the hero does not hold it or it is too heavy",
                     item.m_nCount, item.m_nTemplateId);
        return false;
    }
    const int32_t nEntryId = it->m_nEntryId;
    for (int i = 0; i < item.m_nCount; ++i)
        OfferInventoryItem(nEntryId, false);
    return true;
}

bool CHeroItems::IsTradeOpen() const
{
    const STradeState& trade = m_Hero.m_Trade;
    const CHero* pPartner = FindPartnerHero(trade);
    return pPartner && FindPartnerHero(pPartner->m_Trade) == &m_Hero && !trade.m_bTradeEnded &&
           !pPartner->m_Trade.m_bTradeEnded && !trade.m_bExchangeDone;
}

bool CHeroItems::RunOfferStep(const STradeOfferStep& step)
{
    if (!IsTradeOpen())
        return RefuseTradeStep(m_Hero, "an offer", "no trade is open");
    if (IsGoldTemplate(step.nTemplate)) {
        if (step.nEntryOrAmount < 1 || step.nEntryOrAmount > m_nMoney)
            return RefuseTradeStep(m_Hero, "an offer of gold", "the purse does not hold that amount");
        return OfferGold(step.nEntryOrAmount) > 0 || RefuseTradeStep(m_Hero, "an offer of gold", "it does not fit the offer");
    }
    const int64_t nPiecesBefore = CountPieces(m_Hero.m_Trade.m_aOffer);
    if (step.bFromSlots && (step.nCardKind == 1 || step.nCardKind == 2))
        OfferMagicSlotCard(step.nCardKind == 2, step.bAll, step.nPosition, step.nEntryOrAmount);
    else if (step.bFromSlots)
        OfferPosition(step.nPosition);
    else
        OfferInventoryItem(step.nEntryOrAmount, step.bAll);
    return CountPieces(m_Hero.m_Trade.m_aOffer) != nPiecesBefore ||
           RefuseTradeStep(m_Hero, "an offer", "the hero does not hold that item, or it does not fit the offer");
}

bool CHeroItems::RunTakeBackStep(int32_t nPlace, int32_t nOfferEntryId, bool bAll, const STakeTarget& target)
{
    if (FindItemEntry(m_Hero.m_Trade.m_aOffer, nOfferEntryId) < 0)
        return RefuseTradeStep(m_Hero, "a take-back", "that entry is not offered");
    bool bGold = false;
    TakeBackFromOffer(nPlace, nOfferEntryId, bAll, bGold, target);
    return true;
}

bool CHeroItems::RunAgreementStep(bool bAgree, std::optional<int32_t> nSeenPartnerChanges)
{
    // Withdrawing is always allowed: it can only stop a deal.
    if (bAgree && !IsTradeOpen())
        return RefuseTradeStep(m_Hero, "an agreement", "no trade is open");
    // Not an error: the players' steps crossed on the way, and the player sees the new offer now.
    if (bAgree && nSeenPartnerChanges && *nSeenPartnerChanges != FindPartnerHero(m_Hero.m_Trade)->m_Trade.m_nOfferChanges)
        return false;
    SetTradeAgreement(bAgree);
    return true;
}
