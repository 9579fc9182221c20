#pragma once
// A unit that trades: its stock of items for sale with its own entry id counter, buy and sell price
// factors in percent for fifteen price categories, the number of the script object that decides trade
// questions, and the players who have opened a trade with it. Prices are computed on demand from an
// item's category and base price. The shop's trade script (a script object found by number) answers the
// trade questions; without one the rules script does. Main thread only.
#include <cstdint>

#include "gamecore/Gameplay/Units/Unit.h"

class CScriptObject;

constexpr int SHOP_PRICE_CATEGORIES = 15;
// Unit flags: a shop trades (set by construction); it has traded with someone.
constexpr uint32_t UNIT_SHOP = 0x40000;
constexpr uint32_t UNIT_SHOP_TRADED = 0x80000;
// Template word of equipment naming its price category.
constexpr int EQUIPMENT_WORD_PRICE_CATEGORY = 20;
// Rules commands: the hero's buy and sell percentages, whether a trade may open, a trade event.
constexpr int RULES_SHOP_PRICES = 64;
constexpr int RULES_SHOP_OPEN = 65;
constexpr int RULES_SHOP_EVENT = 66;
// The same three questions as events of the shop's own trade script.
constexpr int SCRIPT_EVENT_SHOP_PRICES = 11;
constexpr int SCRIPT_EVENT_SHOP_OPEN = 12;
constexpr int SCRIPT_EVENT_SHOP_TRADE = 13;

class CShopUnit : public CUnit {
public:
    static constexpr unsigned CLASS_ID = 0x2010212;

    CShopUnit();

    // Stored form after the unit's: the stock, the value, 15 buy and 15 sell factors (16-bit), the trade
    // script and the visited mask; no version gate.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }
    // The player who left loses its visited bit.
    void OnPlayerLeft(int nPlayer) override;
    void OnPlayerSlotCleared(int nPlayer) override;

    // The hero's buy and sell percentages: what the trade script's event writes when it answers nonzero,
    // else what the rules script writes, else 100 each.
    void GetPriceFactors(CStoreable* pPlayer, int32_t& nBuyPercent, int32_t& nSellPercent);
    // Whether the player may trade now; a forced trade opens even when refused. Marks the visit.
    bool OpenTrade(CStoreable* pPlayer, bool bForce);
    // The exchange ended: the money spent and earned in the visit go to the trade script's event.
    void NotifyTrade(CStoreable* pObject, int32_t nValue, int32_t nEvent);
    bool HasVisited(const CStoreable* pPlayer) const;
    // Whether the shop trades (on from construction); a script or the debug console turns it off and on.
    bool Trades() const { return (GetUnitFlags() & UNIT_SHOP) != 0; }
    void SetTrades(bool bOn) { SetUnitFlags(bOn ? GetUnitFlags() | UNIT_SHOP : GetUnitFlags() & ~UNIT_SHOP); }

    // Factor in percent of a category (100 outside 0..14).
    int32_t GetBuyFactor(int nCategory) const;
    int32_t GetSellFactor(int nCategory) const;
    void SetFactors(int nCategory, int16_t nBuy, int16_t nSell);

    // The number of the script object that decides the shop's trade questions (-1: the rules script).
    int32_t GetTradeScript() const { return m_nTradeScript; }
    void SetTradeScript(int32_t nScript) { m_nTradeScript = nScript; }

    CInventoryItems& GetStock() { return m_arrStock; }
    int32_t& GetNextEntryId() { return m_nNextEntryId; }

protected:
    ~CShopUnit() override = default;

private:
    // The trade script object, null when the shop has none or its number names no script object.
    CScriptObject* FindTradeScript() const;

    CInventoryItems m_arrStock;
    int32_t m_nNextEntryId = 1;
    int32_t m_nShopValue = 1;
    int16_t m_anBuyFactors[SHOP_PRICE_CATEGORIES];
    int16_t m_anSellFactors[SHOP_PRICE_CATEGORIES];
    int32_t m_nTradeScript = -1;
    uint32_t m_nVisitedMask = 0;
};

// The price category and base price of a template with its own blocks (null: the template's); false for
// template 0 and unpriced classes.
bool GetItemPriceCategory(uint32_t nTemplateId, int& nCategory, int32_t& nBasePrice, const uint8_t* pEquipmentBlock,
                          const uint8_t* pOtherBlock);
// base price x factor x percent / 10000 with a 64-bit intermediate (saturated at the 32-bit maximum, never
// negative); 0 for an unpriced item.
int32_t GetItemBuyPrice(const CInventoryItem& item, const CShopUnit& shop, int32_t nPercent);
int32_t GetItemSellPrice(const CInventoryItem& item, const CShopUnit& shop, int32_t nPercent);
// The same for a template with an optional block (null: the template's own values), as the trade
// screen's offers name them.
int32_t GetTemplateBuyPrice(const CShopUnit& shop, uint32_t nTemplateId, int32_t nPercent, const uint8_t* pBlock);
int32_t GetTemplateSellPrice(const CShopUnit& shop, uint32_t nTemplateId, int32_t nPercent, const uint8_t* pBlock);
