/*
 * Keeps a shop's stock, price factors and visitors, stores and loads them, and puts trade
 * questions to the shop's own script or the rules script. For a price, an item or template is
 * first sorted into an equipment block or another block; GetItemPriceCategory turns that into a
 * category and base value, and ScalePrice applies the shop's factor and the caller's percentage.
 * OpenTrade sets the visited bits that HasVisited reads and that departing players lose. Load has
 * to read the fields in exactly the order Store writes them.
 */
#include "gamecore/Gameplay/Units/ShopUnit.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ScriptSession.h"

REGISTER_STOREABLE_CLASS(CShopUnit, CShopUnit::CLASS_ID);

namespace {

// The percentage that leaves a price unchanged, also given for categories outside the factor
// tables.
constexpr int32_t FACTOR_NEUTRAL = 100;
// Block offsets of an item's value: equipment at byte 4, every other block at byte 16; the template's
// default block starts at its word 30, so its value is word 34.
constexpr size_t EQUIPMENT_VALUE_OFFSET = 4;
constexpr size_t ITEM_VALUE_OFFSET = 16;
constexpr int TEMPLATE_WORD_VALUE = 34;
// The special artefact's kind word (byte 36 of its block; template word 39).
constexpr size_t SPECIAL_KIND_OFFSET = 36;
// Byte 36 is word 9 of the block, and 30 + 9 = 39.
constexpr int TEMPLATE_WORD_SPECIAL_KIND = 39;

// Copies the bytes because a byte block need not be aligned for an int32_t. No length is checked:
// the block must hold at least nOffset + 4 bytes, so 40 for the special kind.
int32_t ReadBlockWord(const uint8_t* pBlock, size_t nOffset)
{
    int32_t nValue = 0;
    std::memcpy(&nValue, pBlock + nOffset, sizeof(nValue));
    return nValue;
}

// An own block wins even when its value is 0; the template is asked only when there is no block.
int32_t OwnOrTemplateValue(uint32_t nTemplateId, const uint8_t* pBlock)
{
    return pBlock ? ReadBlockWord(pBlock, ITEM_VALUE_OFFSET) : GetTemplateWord(nTemplateId, TEMPLATE_WORD_VALUE);
}

// Kind 1 gives category 11 and kind 2 gives 12; any other kind falls into 14, which formulas
// share.
int SpecialCategory(uint32_t nTemplateId, const uint8_t* pBlock)
{
    const int32_t nKind =
        pBlock ? ReadBlockWord(pBlock, SPECIAL_KIND_OFFSET) : GetTemplateWord(nTemplateId, TEMPLATE_WORD_SPECIAL_KIND);
    return nKind == 1 ? 11 : nKind == 2 ? 12 : 14;
}

int32_t ScalePrice(int32_t nBase, int32_t nFactor, int32_t nPercent)
{
    // Widening the first operand makes the whole product 64-bit: 1000000 x 100 x 100 would already
    // overflow 32 bits. Dividing last keeps the precision, and the fraction is cut off: 250 x 120
    // x 90 / 10000 = 270, while 3 x 150 x 100 / 10000 gives 4. A negative factor ends as price 0.
    const int64_t nPrice = int64_t{nBase} * nFactor * nPercent / 100 / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(nPrice, 0, std::numeric_limits<int32_t>::max()));
}

// The factor is passed as a callable because the category is known only after the lookup; it is
// not called for an unpriced item.
template <class FnFactor>
int32_t PriceOf(uint32_t nTemplateId, const uint8_t* pEquipment, const uint8_t* pOther, int32_t nPercent, FnFactor factor)
{
    int nCategory = 0;
    int32_t nBase = 0;
    if (!GetItemPriceCategory(nTemplateId, nCategory, nBase, pEquipment, pOther))
        return 0;
    return ScalePrice(nBase, factor(nCategory), nPercent);
}

template <class FnFactor> int32_t ItemPrice(const CInventoryItem& item, int32_t nPercent, FnFactor factor)
{
    const bool bEquipment = item.m_nKind == ITEM_KIND_EQUIPMENT;
    // An equipment item carries its block in its params. With empty params the pointer is null,
    // the category lookup refuses and the price is 0.
    const uint8_t* pEquipment = bEquipment && !item.m_arrParams.empty() ? item.m_arrParams.data() : nullptr;
    return PriceOf(item.m_nTemplateId, pEquipment, item.GetSlotObject(), nPercent, factor);
}

// A template's block is the equipment block of an equipment template and the own block of any other.
template <class FnFactor>
int32_t TemplatePrice(uint32_t nTemplateId, const uint8_t* pBlock, int32_t nPercent, FnFactor factor)
{
    // The class decides which of the two parameters gets the block. Without a block, equipment is
    // priced 0, while other classes fall back on the template's value.
    const bool bEquipment = IsClassIdOf(GetTemplateClassId(nTemplateId), CLASS_ID_EQUIPMENT);
    return PriceOf(nTemplateId, bEquipment ? pBlock : nullptr, bEquipment ? nullptr : pBlock, nPercent, factor);
}

} // namespace

CShopUnit::CShopUnit()
{
    // The factor arrays have no initialisers in the class, so they hold no defined values until
    // filled here.
    std::fill(std::begin(m_anBuyFactors), std::end(m_anBuyFactors), FACTOR_NEUTRAL);
    std::fill(std::begin(m_anSellFactors), std::end(m_anSellFactors), FACTOR_NEUTRAL);
    SetUnitFlags(GetUnitFlags() | UNIT_SHOP);
}

void CShopUnit::Store(CSArchive& archive)
{
    CUnit::Store(archive);
    StoreItems(archive, m_arrStock);
    archive.WriteI32(m_nShopValue);
    // Factors travel as raw 16 bits: -1 is written as 65535, and the cast in Load turns it back
    // into -1.
    for (int16_t nFactor : m_anBuyFactors)
        archive.WriteU16(static_cast<uint16_t>(nFactor));
    for (int16_t nFactor : m_anSellFactors)
        archive.WriteU16(static_cast<uint16_t>(nFactor));
    archive.WriteI32(m_nTradeScript);
    archive.WriteU32(m_nVisitedMask);
}

void CShopUnit::Load(CSArchive& archive)
{
    CUnit::Load(archive);
    // After a failed unit or stock nothing more is read, so the later fields and the entry id
    // counter keep their former values.
    if (!archive.IsOk() || !LoadItems(archive, m_arrStock))
        return;
    archive.ReadI32(m_nShopValue);
    // Buy before sell, as Store writes them.
    for (int16_t* pFactors : {m_anBuyFactors, m_anSellFactors}) {
        for (int i = 0; i < SHOP_PRICE_CATEGORIES; ++i) {
            uint16_t nFactor = 0;
            archive.ReadU16(nFactor);
            pFactors[i] = static_cast<int16_t>(nFactor);
        }
    }
    archive.ReadI32(m_nTradeScript);
    archive.ReadU32(m_nVisitedMask);
    // The stored form keeps no counter: new entries continue after the highest id in stock.
    m_nNextEntryId = 1;
    // Stock ids 3 and 7 make the next id 8; an empty stock leaves it at 1.
    for (const CInventoryItem& item : m_arrStock)
        m_nNextEntryId = std::max(m_nNextEntryId, item.m_nEntryId + 1);
}

void CShopUnit::OnPlayerLeft(int nPlayer)
{
    CUnit::OnPlayerLeft(nPlayer);
    // The mask has 32 bits, and shifting by a negative or larger index would be undefined.
    if (nPlayer >= 0 && nPlayer < 32)
        m_nVisitedMask &= ~(1u << nPlayer);
}

void CShopUnit::OnPlayerSlotCleared(int nPlayer)
{
    CUnit::OnPlayerSlotCleared(nPlayer);
    // Whoever takes the slot next then counts as a first-time visitor again.
    if (nPlayer >= 0 && nPlayer < 32)
        m_nVisitedMask &= ~(1u << nPlayer);
}

CScriptObject* CShopUnit::FindTradeScript() const
{
    // Looked up anew on each call. Zero and negative numbers mean no script, and a number that
    // finds no object gives null too, which sends the question to the rules script.
    return m_nTradeScript > 0 ? GetScriptSession().FindScriptObject(m_nTradeScript) : nullptr;
}

void CShopUnit::GetPriceFactors(CStoreable* pPlayer, int32_t& nBuyPercent, int32_t& nSellPercent)
{
    // Set before any return, so a null player and a missing rules command both leave 100 and 100.
    nBuyPercent = FACTOR_NEUTRAL;
    nSellPercent = FACTOR_NEUTRAL;
    if (!pPlayer)
        return;
    // The script writes through the two addresses: they must lie in the arena.
    const auto pOut = std::make_unique<int32_t[]>(2);
    pOut[0] = FACTOR_NEUTRAL;
    pOut[1] = FACTOR_NEUTRAL;
    // pOut[0] is the buy percentage and pOut[1] the sell percentage. The event takes the sell
    // address first and the buy address last, whereas the rules command below takes buy before
    // sell; mixing up the two orders would swap the prices.
    CScriptObject* pScript = FindTradeScript();
    const bool bScriptAnswered =
        pScript && pScript->RaiseEvent(SCRIPT_EVENT_SHOP_PRICES, {RulesWord(&pOut[1]), RulesWord(pPlayer),
                                                                  RulesWord(this), RulesWord(&pOut[0])}) != 0;
    if (!bScriptAnswered) {
        // What a script wrote without answering does not count.
        pOut[0] = FACTOR_NEUTRAL;
        pOut[1] = FACTOR_NEUTRAL;
        if (!HasRulesCommand(RULES_SHOP_PRICES))
            return;
        // The return value is not looked at here: whatever the command writes counts, and what it
        // leaves alone stays 100.
        CallRules(RULES_SHOP_PRICES, {RulesWord(pPlayer), RulesWord(this), RulesWord(&pOut[0]), RulesWord(&pOut[1])});
    }
    // A negative percentage becomes 0; there is no upper limit.
    nBuyPercent = std::max(pOut[0], 0);
    nSellPercent = std::max(pOut[1], 0);
}

bool CShopUnit::OpenTrade(CStoreable* pPlayer, bool bForce)
{
    const int nPlayer = GetPlayerIndexOfHero(pPlayer);
    // An index outside 0..31 gets an empty bit: that player is reported as a first visit each time
    // and nothing is recorded for it.
    const uint32_t nBit = nPlayer >= 0 && nPlayer < 32 ? 1u << nPlayer : 0;
    const uint32_t nFirstTrade = (GetUnitFlags() & UNIT_SHOP_TRADED) ? 0u : 1u;
    const uint32_t nFirstVisit = (m_nVisitedMask & nBit) ? 0u : 1u;
    bool bAllowed = false;
    // A trade script's refusal stands and is not passed to the rules script, unlike an unanswered
    // price event.
    if (CScriptObject* pScript = FindTradeScript()) {
        bAllowed = pScript->RaiseEvent(SCRIPT_EVENT_SHOP_OPEN,
                                       {RulesWord(pPlayer), RulesWord(this), nFirstTrade, nFirstVisit}) != 0;
    } else {
        // The rules command also takes three output addresses, which need arena memory; only its
        // return value decides here.
        const auto pOut = std::make_unique<int32_t[]>(3);
        bAllowed = CallRules(RULES_SHOP_OPEN, {RulesWord(pPlayer), RulesWord(this), nFirstTrade, nFirstVisit,
                                               RulesWord(&pOut[0]), RulesWord(&pOut[1]), RulesWord(&pOut[2])}) != 0;
    }
    // The script is asked even for a forced trade. A refusal returns before the marks below, so
    // the next attempt still counts as the first.
    if (!bAllowed && !bForce)
        return false;
    SetUnitFlags(GetUnitFlags() | UNIT_SHOP_TRADED);
    m_nVisitedMask |= nBit;
    return true;
}

void CShopUnit::NotifyTrade(CStoreable* pObject, int32_t nValue, int32_t nEvent)
{
    // One list serves both calls because the event and the rules command take the same four values
    // in the same order.
    const std::initializer_list<uint32_t> values = {static_cast<uint32_t>(nEvent), RulesWord(pObject), RulesWord(this),
                                                    static_cast<uint32_t>(nValue)};
    if (CScriptObject* pScript = FindTradeScript())
        pScript->RaiseEvent(SCRIPT_EVENT_SHOP_TRADE, values);
    else
        CallRules(RULES_SHOP_EVENT, values);
}

bool CShopUnit::HasVisited(const CStoreable* pPlayer) const
{
    const int nPlayer = GetPlayerIndexOfHero(pPlayer);
    // The range test must come before the shift, which is undefined for an index of -1 or 32.
    return nPlayer >= 0 && nPlayer < 32 && (m_nVisitedMask & (1u << nPlayer)) != 0;
}

int32_t CShopUnit::GetBuyFactor(int nCategory) const
{
    // Equipment takes its category from a template word, which may lie outside the table; such an
    // item is then priced at the neutral factor.
    return nCategory >= 0 && nCategory < SHOP_PRICE_CATEGORIES ? m_anBuyFactors[nCategory] : FACTOR_NEUTRAL;
}

int32_t CShopUnit::GetSellFactor(int nCategory) const
{
    return nCategory >= 0 && nCategory < SHOP_PRICE_CATEGORIES ? m_anSellFactors[nCategory] : FACTOR_NEUTRAL;
}

void CShopUnit::SetFactors(int nCategory, int16_t nBuy, int16_t nSell)
{
    // An unknown category is ignored without a report. The factors themselves are not checked, but
    // ScalePrice keeps a negative one from producing a negative price.
    if (nCategory < 0 || nCategory >= SHOP_PRICE_CATEGORIES)
        return;
    m_anBuyFactors[nCategory] = nBuy;
    m_anSellFactors[nCategory] = nSell;
}

bool GetItemPriceCategory(uint32_t nTemplateId, int& nCategory, int32_t& nBasePrice, const uint8_t* pEquipmentBlock,
                          const uint8_t* pOtherBlock)
{
    // Every refusal leaves these two values, -1 and 0, in the outputs.
    nCategory = -1;
    nBasePrice = 0;
    const uint32_t nClassId = GetTemplateClassId(nTemplateId);
    if (nTemplateId == 0 || nClassId == 0)
        return false;
    // The first matching test decides, so the order matters for a class id that would pass more
    // than one.
    if (IsClassIdOf(nClassId, CLASS_ID_EQUIPMENT)) {
        // The value of equipment is read only from its block, so there is no template fallback as
        // for potions or traps.
        if (!pEquipmentBlock)
            return false;
        nCategory = GetTemplateWord(nTemplateId, EQUIPMENT_WORD_PRICE_CATEGORY);
        nBasePrice = ReadBlockWord(pEquipmentBlock, EQUIPMENT_VALUE_OFFSET);
    } else if (IsClassIdOf(nClassId, CLASS_ID_ALCHEMY_FORMULA_ARTEFACT)) {
        // Formulas, like teleports below, take the template's value even when the caller passes a
        // block.
        nCategory = 14;
        nBasePrice = GetTemplateWord(nTemplateId, TEMPLATE_WORD_VALUE);
    } else if (IsClassIdOf(nClassId, CLASS_ID_POTION_ARTEFACT)) {
        nCategory = 10;
        nBasePrice = OwnOrTemplateValue(nTemplateId, pOtherBlock);
    } else if (IsClassIdOf(nClassId, CLASS_ID_SPECIAL_ARTEFACT)) {
        nCategory = SpecialCategory(nTemplateId, pOtherBlock);
        nBasePrice = OwnOrTemplateValue(nTemplateId, pOtherBlock);
    } else if (IsClassIdOf(nClassId, CLASS_ID_CUSTOM_ARTEFACT)) {
        nCategory = 13;
        nBasePrice = OwnOrTemplateValue(nTemplateId, pOtherBlock);
    } else if (IsClassIdOf(nClassId, CLASS_ID_TRAP)) {
        nCategory = 8;
        nBasePrice = OwnOrTemplateValue(nTemplateId, pOtherBlock);
    } else if (IsClassIdOf(nClassId, CLASS_ID_TELEPORT)) {
        nCategory = 9;
        nBasePrice = GetTemplateWord(nTemplateId, TEMPLATE_WORD_VALUE);
    } else {
        return false;
    }
    return true;
}

int32_t GetItemBuyPrice(const CInventoryItem& item, const CShopUnit& shop, int32_t nPercent)
{
    // A potion worth 200 in a shop whose buy factor for category 10 is 110 costs 200 x 110 x 100 /
    // 10000 = 220 at 100 percent.
    return ItemPrice(item, nPercent, [&](int nCategory) { return shop.GetBuyFactor(nCategory); });
}

int32_t GetItemSellPrice(const CInventoryItem& item, const CShopUnit& shop, int32_t nPercent)
{
    // Same path as the buy price, with the shop's sell factors.
    return ItemPrice(item, nPercent, [&](int nCategory) { return shop.GetSellFactor(nCategory); });
}

int32_t GetTemplateBuyPrice(const CShopUnit& shop, uint32_t nTemplateId, int32_t nPercent, const uint8_t* pBlock)
{
    // The lambda holds the shop by reference, which is enough because it is used only during this
    // call.
    return TemplatePrice(nTemplateId, pBlock, nPercent, [&](int nCategory) { return shop.GetBuyFactor(nCategory); });
}

int32_t GetTemplateSellPrice(const CShopUnit& shop, uint32_t nTemplateId, int32_t nPercent, const uint8_t* pBlock)
{
    return TemplatePrice(nTemplateId, pBlock, nPercent, [&](int nCategory) { return shop.GetSellFactor(nCategory); });
}
