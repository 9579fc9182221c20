#pragma once
// The small records a hero keeps beside its items: the alchemy formula, one entry of the hit statistics
// and the trade state, with their stored forms. The trade operations and the alchemy pot that change them
// belong to the item code; the hero keeps, copies and stores them. Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"

class CSArchive;
class CStoreable;

// A formula: its id (matched against the stack keys of brewed items), name, ingredients and result.
struct CAlchemyFormula {
    int32_t m_nId = 0;
    CSStringW m_strName;
    CInventoryItems m_aIngredients;
    CInventoryItem m_Result;

    // Stored form: id, name, ingredient array, result item.
    void Store(CSArchive& archive) const;
    bool Restore(CSArchive& archive);
};
using CAlchemyFormulas = std::vector<CAlchemyFormula>;
void StoreFormulas(CSArchive& archive, const CAlchemyFormulas& arrFormulas);
bool LoadFormulas(CSArchive& archive, CAlchemyFormulas& arrFormulas);

// What the hero's hits did to one victim: the lowest hit points seen after a hit, the damage taken back.
struct CHitSuccessData {
    CRef<CStoreable> m_pObject;
    int32_t m_nLowestHitPoints = 0;
    int32_t m_nDamage = 0;
};
using CHitSuccessArray = std::vector<CHitSuccessData>;
void StoreHitSuccess(CSArchive& archive, const CHitSuccessArray& arrEntries);
bool LoadHitSuccess(CSArchive& archive, CHitSuccessArray& arrEntries);
// Index of the first entry of the object, or -1.
int FindHitSuccessEntry(const CHitSuccessArray& arrEntries, const CStoreable* pObject);

// The trade modes of a state: a partner of the online lobby, or a player of the same game.
constexpr int32_t TRADE_MODE_ONLINE_USER = 0;
constexpr int32_t TRADE_MODE_PLAYER = 1;

// One side of a trade between heroes.
struct STradeState {
    int32_t m_nPartnerPlayer = -1;
    int32_t m_nPartnerId = -1;
    CInventoryItems m_aOffer;
    int32_t m_nOfferEntryCounter = 0;
    int32_t m_bAgreed = 0;
    int32_t m_bTradeEnded = 0;
    int32_t m_nPartnerMode = 1;
    int32_t m_bExchangeDone = 0;
    int32_t m_bOffersSwapped = 0;
    CSStringW m_strPartnerName;
    // Offer changes of this side: in a trade of one game those its player's orders made, counted alike on
    // every machine; in an online trade those sent to (or, for a partner's copy, received from) the other
    // client. Not stored: an agreement travels with the count of the partner's changes it saw, so an
    // agreement to an offer that changed meanwhile counts for nothing.
    int32_t m_nOfferChanges = 0;

    // Stored form: partner player and id, the offer, the six words after it, the partner's name.
    void Store(CSArchive& archive) const;
    bool Restore(CSArchive& archive);
};
