/*
 * Moves pieces between the hero's inventory and the alchemy pot, lets the rules script cook them,
 * and keeps the list of learnt formulas. Operations on the pot work on state in CHeroItems: the
 * slots, the per-slot values, the working formula and the selected formula id. A cook runs through
 * CallRules, during which the script calls back into GetPotItem, ConsumePotItem and SetPotResult,
 * so the working formula has to be cleared before that call and read only after it. Changing an
 * ingredient slot clears the working formula and the selection, because both describe the previous
 * mixture.
 */
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// Rules commands: the pot limits (per slot and in all, or per slot only), and cooking.
constexpr int RULES_POT_LIMITS = 80;
constexpr int RULES_POT_SLOT_LIMIT = 69;
constexpr int RULES_COOK = 70;
constexpr int POT_TOTAL_WITHOUT_RULES = 10;
// Formula item templates: five ingredient templates and their counts.
constexpr int FORMULA_WORD_INGREDIENTS = 39;
constexpr int FORMULA_WORD_COUNTS = 44;
constexpr int FORMULA_INGREDIENTS = 5;
// A trap block taken from a default block names a template at byte 40 whose parameters give the block's
// bytes 56 to 183 from their byte 48.
constexpr size_t TRAP_BLOCK_TEMPLATE = 40;
constexpr size_t TRAP_BLOCK_SECOND_PART = 56;
// Counted in four-byte words, so word 12 is byte 48 of the template's parameters.
constexpr int TRAP_TEMPLATE_WORD_PART = 12;
constexpr size_t TRAP_PART_BYTES = 128;
constexpr int32_t NO_VALUE = -1;

CInventoryItem* Pot(CHero& hero)
{
    return hero.GetHeroItems().m_aAlchemyPot;
}

bool IsEmpty(const CInventoryItem& item)
{
    return item.m_nKind == ITEM_KIND_NONE;
}

// The rules' per-slot and total limits for the item; false when the rules refuse it.
bool PotLimits(CHero& hero, const CInventoryItem& item, int32_t& nPerSlot, int32_t& nTotal)
{
    // An item without a template, or a game without a rules instance, is refused before either
    // output is written, so callers must start them at 0 and use them only after a true answer.
    const CUpdateInfo* pInfo = GetUpdateInfo(item.m_nTemplateId);
    if (!pInfo || !GetRulesInstance())
        return false;
    // make_unique zeroes both limits. If the script leaves one unwritten it stays 0, and
    // PutIntoPot then moves nothing.
    const auto pOut = std::make_unique<int32_t[]>(2);
    const uint32_t nEquipment = item.m_nKind == ITEM_KIND_EQUIPMENT && !item.m_arrParams.empty() ? RulesWord(item.m_arrParams.data()) : 0;
    const uint32_t nOwn = RulesWord(item.GetSlotObject());
    int nAnswer = 0;
    if (HasRulesCommand(RULES_POT_LIMITS)) {
        nAnswer = CallRules(RULES_POT_LIMITS, {RulesWord(&hero), RulesWord(pInfo->GetName().GetText()), nEquipment, nOwn,
                                               RulesWord(&pOut[0]), RulesWord(&pOut[1])});
    } else {
        // Command 69 gets no pointer for a total, so the total must be filled in here. Left at 0,
        // it would keep every piece out of the pot.
        pOut[1] = POT_TOTAL_WITHOUT_RULES;
        nAnswer = CallRules(RULES_POT_SLOT_LIMIT,
                            {RulesWord(&hero), RulesWord(pInfo->GetName().GetText()), nEquipment, nOwn, RulesWord(&pOut[0])});
    }
    nPerSlot = pOut[0];
    nTotal = pOut[1];
    return nAnswer != 0;
}

// Pieces of a main entry go into a pot slot (an empty slot takes a copy under a new entry id); the entry
// leaves the inventory when none is left.
void MovePiecesIntoSlot(CHeroItems& items, int nIndex, CInventoryItem& slot, int nMove)
{
    // The slot must not itself be an inventory entry, and nMove must lie between 1 and the entry's
    // count; the callers clamp it, nothing here does.
    CInventoryItem& entry = items.m_aInventory[static_cast<size_t>(nIndex)];
    if (IsEmpty(slot)) {
        // The copy brings the template, stack key and block along. Its count then starts at 0
        // because the moved pieces are added below, and it needs its own entry id because the
        // source entry may live on with the remainder.
        slot = entry;
        slot.m_nCount = 0;
        slot.m_nEntryId = items.m_nNextEntryId++;
    }
    slot.m_nCount = static_cast<int16_t>(slot.m_nCount + nMove);
    entry.m_nCount = static_cast<int16_t>(entry.m_nCount - nMove);
    // Erasing ends the life of the entry reference and shifts later indices down by one, so a
    // caller that goes on must look its index up again, as FillPotFromFormula does on each pass.
    if (entry.m_nCount < 1)
        items.m_aInventory.erase(items.m_aInventory.begin() + nIndex);
}

// Pieces of the slot go back to the inventory; the number that moved.
int ReturnPieces(CHero& hero, CInventoryItem& slot, int nPieces)
{
    CHeroItems& items = hero.GetHeroItems();
    int nMoved = 0;
    // Goes piece by piece because each may land elsewhere: the first ones can top up an existing
    // stack and the next ones open a new entry. When no place is found the loop stops, and the
    // remaining pieces stay in the slot.
    for (; nMoved < nPieces && !IsEmpty(slot); ++nMoved) {
        SGridPlace place;
        if (!items.FindFreeGridPlace({slot.m_nTemplateId, slot.m_nStackKey, slot.GetSlotObject()}, place))
            break;
        if (place.m_nTarget >= 0) {
            // A target of 0 or more is the index of an inventory entry that takes the piece;
            // otherwise the piece becomes an entry of its own at the grid position found.
            ++items.m_aInventory[static_cast<size_t>(place.m_nTarget)].m_nCount;
        } else {
            CInventoryItem piece = slot;
            piece.m_nCount = 1;
            piece.m_nEntryId = items.m_nNextEntryId++;
            piece.m_nPosX = static_cast<int16_t>(place.m_nX);
            piece.m_nPosY = static_cast<int16_t>(place.m_nY);
            items.m_aInventory.push_back(std::move(piece));
        }
        // The slot is reset as soon as its last piece has left, since an empty slot is recognised
        // by its kind and not by its count.
        if (--slot.m_nCount < 1)
            slot = CInventoryItem();
    }
    return nMoved;
}

// Ingredients equal as multisets: each finds a distinct partner that stacks with it and has its count.
bool SameIngredients(const CInventoryItems& a, const CInventoryItems& b)
{
    if (a.size() != b.size())
        return false;
    // Marks partners already taken, so that two equal entries in one list cannot both match a
    // single entry in the other. Order does not matter: {2 X, 1 Y} equals {1 Y, 2 X}. The split
    // does: {1 X, 1 X} differs from {2 X}, as the sizes are unequal.
    std::vector<bool> abUsed(b.size(), false);
    for (const CInventoryItem& item : a) {
        bool bMatched = false;
        for (size_t i = 0; i < b.size() && !bMatched; ++i) {
            if (!abUsed[i] && b[i].m_nCount == item.m_nCount &&
                ItemsStackable(item.m_nStackKey, item.m_nTemplateId, b[i], item.GetSlotObject()))
                abUsed[i] = bMatched = true;
        }
        if (!bMatched)
            return false;
    }
    return true;
}

// A deleted formula's id is never handed out again in the game: potions brewed from it may still carry it.
int32_t NewFormulaId()
{
    return AlchemyFormulaIdCounter()++;
}

// A brewed result with its own block (not equipment) carries the formula's id.
void MarkWithFormula(CInventoryItem& result, int32_t nId)
{
    // An item without its own block keeps its stack key, so it goes on stacking with its like
    // whatever formula made it.
    if (result.GetSlotObject())
        result.m_nStackKey = nId;
}

// A trap block from a default block takes its second part from the trap template it names; a name that is
// no trap, or a trap without such a part, leaves the block as it is.
void CompleteTrapBlock(std::vector<uint8_t>& arrBlock)
{
    // The block must hold at least 184 bytes: the name is read from bytes 40 to 43 and the copy
    // below fills bytes 56 to 183.
    uint32_t nReferenced = 0;
    std::memcpy(&nReferenced, arrBlock.data() + TRAP_BLOCK_TEMPLATE, sizeof(nReferenced));
    if (nReferenced == 0)
        return;
    const CUpdateInfo* pInfo = GetUpdateInfo(nReferenced);
    // 12 + 128 / 4 = 44, so the trap template needs at least 44 parameter words; words 12 to 43
    // are the ones copied.
    const int nNeeded = TRAP_TEMPLATE_WORD_PART + static_cast<int>(TRAP_PART_BYTES / 4);
    if (!pInfo || !IsTemplateOfClass(nReferenced, CLASS_ID_TRAP) || pInfo->GetParamCount() < nNeeded) {
        REPORT_ERROR("Brewed trap names template %u, which is no trap with a second block part", nReferenced);
        return;
    }
    for (size_t i = 0; i < TRAP_PART_BYTES / 4; ++i) {
        const int32_t nWord = pInfo->GetInt(TRAP_TEMPLATE_WORD_PART + static_cast<int>(i));
        std::memcpy(arrBlock.data() + TRAP_BLOCK_SECOND_PART + 4 * i, &nWord, sizeof(nWord));
    }
}

} // namespace

int32_t& AlchemyFormulaIdCounter()
{
    // Ids begin at 1, which leaves 0 and below to mean "no formula" in stack keys and in the
    // selection. The reference lets callers set the counter as well as draw from it.
    static int32_t s_nNextId = 1;
    return s_nNextId;
}

int CountAlchemyPotItems(const CHero& hero)
{
    int nCount = 0;
    // Stops before the result slot, so a finished potion neither uses up the total limit nor
    // counts as something to cook.
    for (int i = 0; i < POT_INGREDIENT_SLOTS; ++i)
        if (!IsEmpty(hero.GetHeroItems().m_aAlchemyPot[i]))
            nCount += hero.GetHeroItems().m_aAlchemyPot[i].m_nCount;
    return nCount;
}

bool CanPutIntoPot(CHero& hero, const CInventoryItem& item)
{
    // Only the answer matters here and the limits are dropped. A true result therefore does not
    // promise room: PutIntoPot may still move nothing when the pot is full.
    int32_t nPerSlot = 0, nTotal = 0;
    return PotLimits(hero, item, nPerSlot, nTotal);
}

bool CanCook(const CHero& hero)
{
    return IsEmpty(hero.GetHeroItems().m_aAlchemyPot[POT_RESULT_SLOT]) && CountAlchemyPotItems(hero) > 1;
}

void ResetWorkingFormula(CHero& hero)
{
    CHeroItems& items = hero.GetHeroItems();
    // Only the two cooking flags are masked out and the hero's other unit flags survive. The items
    // in the slots and the selected formula are not touched either.
    hero.SetUnitFlags(hero.GetUnitFlags() & ~(UNIT_POT_COOKED | UNIT_POT_UNKNOWN_MIX));
    std::fill(std::begin(items.m_anPotValues), std::end(items.m_anPotValues), NO_VALUE);
    items.m_CurrentFormula = CAlchemyFormula();
}

void PutIntoPot(CHero& hero, int32_t nEntryId, int nSlot, bool bAll)
{
    CHeroItems& items = hero.GetHeroItems();
    const int nIndex = items.FindInventoryEntry(nEntryId);
    if (nSlot < 0 || nSlot >= POT_INGREDIENT_SLOTS || nIndex < 0)
        return;
    ResetWorkingFormula(hero);
    CInventoryItem& entry = items.m_aInventory[static_cast<size_t>(nIndex)];
    int32_t nPerSlot = 0, nTotal = 0;
    if (!PotLimits(hero, entry, nPerSlot, nTotal))
        return;
    // A slot that already holds the ingredient wins over the slot asked for, so the same
    // ingredient does not spread over several slots and slip past the per-slot limit.
    for (int i = 0; i < POT_INGREDIENT_SLOTS; ++i) {
        if (!IsEmpty(Pot(hero)[i]) && Pot(hero)[i].CanStackWith(entry)) {
            nSlot = i;
            break;
        }
    }
    CInventoryItem& slot = Pot(hero)[nSlot];
    if (!IsEmpty(slot) && !slot.CanStackWith(entry))
        return;
    int nMove = bAll ? entry.m_nCount : 1;
    // The smallest of three bounds wins. With 8 pieces in the entry, a total limit of 10 and 6 in
    // the pot, a slot limit of 5 and 3 in the slot, the result is min(8, 4, 2) = 2. A bound can
    // fall to zero or below, hence the check that follows.
    nMove = std::min({nMove, nTotal - CountAlchemyPotItems(hero), nPerSlot - (IsEmpty(slot) ? 0 : slot.m_nCount)});
    if (nMove <= 0)
        return;
    MovePiecesIntoSlot(items, nIndex, slot, nMove);
    // The mixture no longer matches a formula chosen earlier. Were the selection kept, CookPotion
    // would mark the result with that formula's id without comparing ingredients.
    items.m_nSelectedFormula = -1;
    items.RecomputeWeight();
}

void ReturnPotItem(CHero& hero, int nSlot, bool bAll)
{
    if (nSlot < 0 || nSlot > POT_RESULT_SLOT)
        return;
    CHeroItems& items = hero.GetHeroItems();
    ResetWorkingFormula(hero);
    CInventoryItem& slot = Pot(hero)[nSlot];
    int32_t nGold = 0;
    // Gold becomes money instead of taking grid space, and the whole slot goes at once even when
    // bAll is false.
    if (!IsEmpty(slot) && IsGoldItem(slot, nGold)) {
        items.AddMoney(nGold);
        slot = CInventoryItem();
    } else if (!IsEmpty(slot)) {
        ReturnPieces(hero, slot, bAll ? slot.m_nCount : 1);
    }
    // Taking out the result leaves the ingredients as they were, so a selected formula still holds
    // for the next cook. The same test guards the selection in DropPotItem.
    if (nSlot != POT_RESULT_SLOT)
        items.m_nSelectedFormula = -1;
    items.RecomputeWeight();
}

void DropPotItem(CHero& hero, int nSlot, bool bAll)
{
    if (nSlot < 0 || nSlot > POT_RESULT_SLOT)
        return;
    CHeroItems& items = hero.GetHeroItems();
    ResetWorkingFormula(hero);
    CInventoryItem& slot = Pot(hero)[nSlot];
    const int nPieces = IsEmpty(slot) ? 0 : bAll ? slot.m_nCount : 1;
    int nDropped = 0;
    for (; nDropped < nPieces; ++nDropped) {
        // Equipment is dropped through its own block and everything else as an item object. One
        // piece is laid down per pass, and it is taken off the slot only after the drop succeeded,
        // so a failed drop loses nothing.
        const bool bDropped = slot.m_nKind == ITEM_KIND_EQUIPMENT
                                  ? items.DropEquipment(slot.m_nTemplateId, slot.GetEquipmentBlock()) != nullptr
                                  : items.DropItemObject(slot) != nullptr;
        if (!bDropped)
            break;
        if (--slot.m_nCount <= 0) {
            slot = CInventoryItem();
            // The break skips the loop's own increment, so the last piece is counted by hand.
            // Without this, dropping a single piece would leave nDropped at 0, and the weight
            // update and the dropped mark would be missed.
            ++nDropped;
            break;
        }
    }
    if (nDropped == 0)
        return;
    if (nSlot != POT_RESULT_SLOT)
        items.m_nSelectedFormula = -1;
    items.RecomputeWeight();
    items.MarkDroppedSomething();
}

bool EmptyPot(CHero& hero)
{
    bool bEmpty = true;
    // Runs through the result slot too, and carries on after a slot that could not be emptied, so
    // as much as possible goes back even when the answer is false.
    for (int i = 0; i <= POT_RESULT_SLOT; ++i) {
        if (!IsEmpty(Pot(hero)[i]))
            ReturnPotItem(hero, i, true);
        bEmpty = bEmpty && IsEmpty(Pot(hero)[i]);
    }
    return bEmpty;
}

void CookPotion(CHero& hero)
{
    if (!CanCook(hero))
        return;
    CHeroItems& items = hero.GetHeroItems();
    // Clears the previous mixture before the script runs, because ConsumePotItem appends to the
    // recorded ingredients; leftovers would make the comparison with known formulas fail.
    ResetWorkingFormula(hero);
    if (CallRules(RULES_COOK, {RulesWord(&hero), 0}) == 0) {
        // A refused cook may already have recorded ingredients or values, so the working state is
        // cleared once more. The weight is recomputed because the script may also have taken
        // pieces.
        ResetWorkingFormula(hero);
        items.RecomputeWeight();
        return;
    }
    // FillPotFromFormula sets the selection, and changes to the ingredient slots undo it, so a
    // positive id is taken as it is. Otherwise the ingredients the script recorded, not what is
    // left in the pot, are compared with each formula.
    int32_t nId = items.m_nSelectedFormula;
    if (nId <= 0) {
        for (const CAlchemyFormula& formula : items.m_aFormulas)
            if (SameIngredients(formula.m_aIngredients, items.m_CurrentFormula.m_aIngredients)) {
                nId = formula.m_nId;
                break;
            }
    }
    CInventoryItem& result = Pot(hero)[POT_RESULT_SLOT];
    // When nothing matched, nId is not positive and the search gives -1, which leads to the
    // unknown-mixture branch. The same happens when the selected formula has since been deleted.
    const int nFormula = FindAlchemyFormula(hero, nId);
    // Read after the script call, so flag changes made during the cook are kept when the flags are
    // written back.
    uint32_t nFlags = hero.GetUnitFlags() | UNIT_POT_COOKED;
    if (nFormula >= 0) {
        nFlags &= ~UNIT_POT_UNKNOWN_MIX;
        if (result.m_nKind != ITEM_KIND_EQUIPMENT)
            MarkWithFormula(result, nId);
    } else {
        nFlags |= UNIT_POT_UNKNOWN_MIX;
        if (result.GetSlotObject())
            result.m_strName = items.m_CurrentFormula.m_strName;
        // The result is stored in the working formula only for an unknown mixture.
        // SaveWorkingFormula does nothing while that result is empty, so a cook that matched a
        // known formula cannot be saved a second time through it.
        items.m_CurrentFormula.m_Result = result;
    }
    hero.SetUnitFlags(nFlags);
    items.m_nSelectedFormula = -1;
    items.RecomputeWeight();
}

void MovePotItem(CHero& hero, int nFrom, int nTo)
{
    // Asking for a filled source and an empty target also rules out nFrom == nTo, where clearing
    // the source would destroy the item just copied.
    if (nFrom < 0 || nFrom > POT_RESULT_SLOT || nTo < 0 || nTo >= POT_INGREDIENT_SLOTS || IsEmpty(Pot(hero)[nFrom]) ||
        !IsEmpty(Pot(hero)[nTo]))
        return;
    CHeroItems& items = hero.GetHeroItems();
    ResetWorkingFormula(hero);
    items.m_nSelectedFormula = -1;
    Pot(hero)[nTo] = Pot(hero)[nFrom];
    Pot(hero)[nFrom] = CInventoryItem();
    items.RecomputeWeight();
}

void SaveWorkingFormula(CHero& hero, const char16_t* szName)
{
    CHeroItems& items = hero.GetHeroItems();
    CAlchemyFormula& working = items.m_CurrentFormula;
    if (IsEmpty(working.m_Result))
        return;
    if (szName && *szName)
        working.m_strName = szName;
    working.m_nId = NewFormulaId();
    CInventoryItem& result = Pot(hero)[POT_RESULT_SLOT];
    // A stack key below 1 means the potion carries no formula yet. Once it has the id its own name
    // is cleared; a key that is already positive belongs to another formula and is left alone.
    if (!IsEmpty(result) && result.GetSlotObject() && result.m_nStackKey < 1) {
        result.m_nStackKey = working.m_nId;
        result.m_strName = CSStringW();
    }
    if (working.m_Result.GetSlotObject() && working.m_Result.m_nStackKey < 1)
        working.m_Result.m_nStackKey = working.m_nId;
    items.m_aFormulas.push_back(working);
    // Must follow the push_back, since it wipes the working formula that was just copied into the
    // list. With its result gone, a second save in a row does nothing.
    ResetWorkingFormula(hero);
}

void RenameAlchemyFormula(CHero& hero, int32_t nId, const char16_t* szName)
{
    const int nIndex = FindAlchemyFormula(hero, nId);
    if (nIndex >= 0 && szName && *szName)
        hero.GetHeroItems().m_aFormulas[static_cast<size_t>(nIndex)].m_strName = szName;
}

void RenumberFormulaIds(CHero& hero)
{
    // Maps each old id to its new one, so everything that shared an id still shares it. With the
    // counter at 10, a formula with id 3 becomes 10, a potion with key 3 becomes 10 too, and a key
    // 7 that no formula has becomes 11.
    std::map<int32_t, int32_t> mapNewIds;
    const auto renumber = [&](int32_t& nId) {
        // Zero and negative values mean "no formula" and must stay so; renumbering them would tie
        // unmarked items together under a made-up id.
        if (nId <= 0)
            return;
        auto it = mapNewIds.find(nId);
        if (it == mapNewIds.end())
            it = mapNewIds.emplace(nId, AlchemyFormulaIdCounter()++).first;
        nId = it->second;
    };
    CHeroItems& items = hero.GetHeroItems();
    // Each field must be visited exactly once: new ids can equal old ones, so a second visit could
    // look up a new id as if it were an old one.
    for (CAlchemyFormula& formula : items.m_aFormulas)
        renumber(formula.m_nId);
    const auto renumberKeys = [&](auto& arrItems) {
        for (CInventoryItem& item : arrItems)
            renumber(item.m_nStackKey);
    };
    renumberKeys(items.m_aInventory);
    renumberKeys(items.m_aSecondInventory);
    renumberKeys(items.m_aEquipped);
    renumberKeys(items.m_aAlchemyPot);
    renumberKeys(items.m_CurrentFormula.m_aIngredients);
    renumber(items.m_CurrentFormula.m_Result.m_nStackKey);
}

void DeleteAlchemyFormula(CHero& hero, int32_t nId)
{
    const int nIndex = FindAlchemyFormula(hero, nId);
    if (nIndex < 0)
        return;
    CHeroItems& items = hero.GetHeroItems();
    // A copy, not a reference, because the formula that owns the name is erased below.
    const CSStringW strName = items.m_aFormulas[static_cast<size_t>(nIndex)].m_strName;
    // Potions brewed by the formula keep showing its name once it is gone.
    const auto keepName = [&](CInventoryItem& item) {
        if (!IsEmpty(item) && item.m_nStackKey == nId)
            item.m_strName = strName;
    };
    std::for_each(items.m_aInventory.begin(), items.m_aInventory.end(), keepName);
    std::for_each(std::begin(items.m_aAlchemyPot), std::end(items.m_aAlchemyPot), keepName);
    // A brewed potion can itself be an ingredient of another formula, so the recorded ingredients
    // need the name as well.
    for (CAlchemyFormula& formula : items.m_aFormulas)
        std::for_each(formula.m_aIngredients.begin(), formula.m_aIngredients.end(), keepName);
    items.m_aFormulas.erase(items.m_aFormulas.begin() + nIndex);
    if (items.m_nSelectedFormula == nId)
        items.m_nSelectedFormula = -1;
    items.RecomputeWeight();
}

void MoveFormulaUp(CHero& hero, int32_t nId)
{
    const int nIndex = FindAlchemyFormula(hero, nId);
    CAlchemyFormulas& arrFormulas = hero.GetHeroItems().m_aFormulas;
    // Covers both an unknown id (-1) and the first formula (0), neither of which has a predecessor
    // to swap with.
    if (nIndex > 0)
        std::swap(arrFormulas[static_cast<size_t>(nIndex)], arrFormulas[static_cast<size_t>(nIndex) - 1]);
}

void MoveFormulaDown(CHero& hero, int32_t nId)
{
    const int nIndex = FindAlchemyFormula(hero, nId);
    CAlchemyFormulas& arrFormulas = hero.GetHeroItems().m_aFormulas;
    // The test for -1 must come first: cast to size_t, -1 would wrap to the largest value, and
    // adding 1 would give 0, which passes the size comparison.
    if (nIndex >= 0 && static_cast<size_t>(nIndex) + 1 < arrFormulas.size())
        std::swap(arrFormulas[static_cast<size_t>(nIndex)], arrFormulas[static_cast<size_t>(nIndex) + 1]);
}

int FindAlchemyFormula(const CHero& hero, int32_t nId)
{
    const CAlchemyFormulas& arrFormulas = hero.GetHeroItems().m_aFormulas;
    for (size_t i = 0; i < arrFormulas.size(); ++i)
        if (arrFormulas[i].m_nId == nId)
            return static_cast<int>(i);
    return -1;
}

namespace {

// The ingredients a formula item's template names (entry ids drawn from *pNextEntryId, else 0).
CInventoryItems FormulaItemIngredients(uint32_t nTemplate, int32_t* pNextEntryId)
{
    CInventoryItems arrIngredients;
    for (int i = 0; i < FORMULA_INGREDIENTS; ++i) {
        // Ingredient and count sit in parallel runs of words: for i = 2 they are words 41 and 46.
        const auto nIngredient = static_cast<uint32_t>(GetTemplateWord(nTemplate, FORMULA_WORD_INGREDIENTS + i));
        const int32_t nCount = GetTemplateWord(nTemplate, FORMULA_WORD_COUNTS + i);
        // Unused places and equipment are left out without a gap, so the list may be shorter than
        // five or empty, and no entry id is spent on them.
        if (nIngredient == 0 || nCount <= 0 || IsTemplateOfClass(nIngredient, CLASS_ID_EQUIPMENT))
            continue;
        CInventoryItem ingredient;
        ingredient.SetFromTemplate(nIngredient, CSStringW(), -1, nullptr, pNextEntryId ? (*pNextEntryId)++ : 0, 0, 0);
        ingredient.m_nCount = static_cast<int16_t>(std::min(nCount, 32767));
        arrIngredients.push_back(std::move(ingredient));
    }
    return arrIngredients;
}

} // namespace

int FindFormulaForItem(const CHero& hero, uint32_t nTemplate)
{
    if (!IsTemplateOfClass(nTemplate, CLASS_ID_ALCHEMY_FORMULA_ARTEFACT))
        return -1;
    const CInventoryItems arrIngredients = FormulaItemIngredients(nTemplate, nullptr);
    const CAlchemyFormulas& arrFormulas = hero.GetHeroItems().m_aFormulas;
    // An empty ingredient list skips the search, since SameIngredients would call it equal to a
    // formula that also has none.
    for (size_t i = 0; i < arrFormulas.size() && !arrIngredients.empty(); ++i)
        if (SameIngredients(arrFormulas[i].m_aIngredients, arrIngredients))
            return static_cast<int>(i);
    return -1;
}

bool LearnAlchemyFormula(CHero& hero, int nIndex)
{
    CHeroItems& items = hero.GetHeroItems();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= items.m_aInventory.size() ||
        items.m_aInventory[static_cast<size_t>(nIndex)].m_nKind != ITEM_KIND_FORMULA)
        return false;
    const uint32_t nTemplate = items.m_aInventory[static_cast<size_t>(nIndex)].m_nTemplateId;
    CAlchemyFormula formula;
    formula.m_nId = NewFormulaId();
    const CUpdateInfo* pInfo = GetUpdateInfo(nTemplate);
    formula.m_strName = CSStringW(u"translate");
    formula.m_strName += CSStringW::FromAnsi(pInfo ? pInfo->GetName().GetText() : "");
    formula.m_aIngredients = FormulaItemIngredients(nTemplate, &items.m_nNextEntryId);
    // More ingredients than ingredient slots could not be laid into the pot for the trial, and the
    // last would fall on the result slot.
    if (formula.m_aIngredients.empty() || formula.m_aIngredients.size() > POT_INGREDIENT_SLOTS)
        return false;
    // A mixture the hero already knows is refused before the pot is touched, so these early
    // returns need no restoring.
    for (const CAlchemyFormula& known : items.m_aFormulas)
        if (SameIngredients(known.m_aIngredients, formula.m_aIngredients))
            return false;

    // A trial cook on a pot of the formula's ingredients; the pot and the working state come back after.
    CInventoryItem aSavedPot[HERO_POT_SLOTS];
    std::copy(std::begin(items.m_aAlchemyPot), std::end(items.m_aAlchemyPot), aSavedPot);
    int32_t anSavedValues[HERO_POT_SLOTS];
    std::copy(std::begin(items.m_anPotValues), std::end(items.m_anPotValues), anSavedValues);
    const CAlchemyFormula savedWorking = items.m_CurrentFormula;
    const uint32_t nSavedFlags = hero.GetUnitFlags();
    std::fill(std::begin(items.m_anPotValues), std::end(items.m_anPotValues), NO_VALUE);
    // Slots beyond the last ingredient are emptied, the result slot among them; an old potion left
    // there would make the trial look successful and keep SetPotResult from writing.
    for (int i = 0; i < HERO_POT_SLOTS; ++i)
        items.m_aAlchemyPot[i] = i < static_cast<int>(formula.m_aIngredients.size()) ? formula.m_aIngredients[static_cast<size_t>(i)]
                                                                                       : CInventoryItem();
    // The second argument is 1 here and 0 in CookPotion. Success needs both a non-zero answer and
    // an item in the result slot.
    const bool bLearnt = CallRules(RULES_COOK, {RulesWord(&hero), 1}) != 0 && !IsEmpty(items.m_aAlchemyPot[POT_RESULT_SLOT]);
    if (bLearnt) {
        // The result has to be taken before the saved pot is copied back over it.
        formula.m_Result = items.m_aAlchemyPot[POT_RESULT_SLOT];
        if (formula.m_Result.m_nKind != ITEM_KIND_EQUIPMENT)
            MarkWithFormula(formula.m_Result, formula.m_nId);
        items.m_aFormulas.push_back(std::move(formula));
    }
    std::copy(std::begin(aSavedPot), std::end(aSavedPot), items.m_aAlchemyPot);
    std::copy(std::begin(anSavedValues), std::end(anSavedValues), items.m_anPotValues);
    items.m_CurrentFormula = savedWorking;
    hero.SetUnitFlags(nSavedFlags);
    items.RecomputeWeight();
    return bLearnt;
}

bool CanCookWithReason(const CHero& hero, bool& bSingleIngredient)
{
    bSingleIngredient = CountAlchemyPotItems(hero) == 1;
    return CanCook(hero);
}

bool IsIngredientAvailable(const CHero& hero, const CInventoryItem& ingredient)
{
    const CHeroItems& items = hero.GetHeroItems();
    int32_t nFirst = -1;
    int nFound = items.CountStackableItems(ingredient.m_nTemplateId, ingredient.m_nStackKey, ingredient.GetSlotObject(), nFirst);
    // The pot is searched only while the inventory alone falls short, and the result slot counts
    // too. With 5 needed, 3 in the inventory and 2 in a slot, the ingredient is available.
    for (int i = 0; i <= POT_RESULT_SLOT && nFound < ingredient.m_nCount; ++i) {
        const CInventoryItem& slot = items.m_aAlchemyPot[i];
        if (!IsEmpty(slot) &&
            ItemsStackable(ingredient.m_nStackKey, ingredient.m_nTemplateId, slot, ingredient.GetSlotObject()))
            nFound += slot.m_nCount;
    }
    return nFound >= ingredient.m_nCount;
}

uint32_t GetMissingIngredients(const CAlchemyFormula& formula, const CHero& hero, bool bStopAtFirst)
{
    uint32_t nMissing = 0;
    // The mask has 32 bits, and shifting by 32 or more would be undefined, so ingredients beyond
    // the 32nd are not looked at.
    for (size_t i = 0; i < formula.m_aIngredients.size() && i < 32; ++i) {
        if (IsIngredientAvailable(hero, formula.m_aIngredients[i]))
            continue;
        nMissing |= 1u << i;
        if (bStopAtFirst)
            break;
    }
    return nMissing;
}

void FillPotFromFormula(CHero& hero, int32_t nId)
{
    CHeroItems& items = hero.GetHeroItems();
    const int nFormula = FindAlchemyFormula(hero, nId);
    // The pot is emptied first so that its pieces can serve as ingredients again. If something
    // does not fit back, nothing is filled in; if an ingredient is missing afterwards, the pot
    // stays empty.
    if (nFormula < 0 || !EmptyPot(hero))
        return;
    const CAlchemyFormula formula = items.m_aFormulas[static_cast<size_t>(nFormula)];
    if (GetMissingIngredients(formula, hero, true) != 0)
        return;
    for (size_t k = 0; k < formula.m_aIngredients.size() && k < POT_INGREDIENT_SLOTS; ++k) {
        const CInventoryItem& ingredient = formula.m_aIngredients[k];
        CInventoryItem& slot = Pot(hero)[k];
        int nNeeded = ingredient.m_nCount - (IsEmpty(slot) ? 0 : slot.m_nCount);
        // One ingredient may be gathered from several entries. With 5 needed and stacks of 3 and
        // 4, the first pass takes 3 and removes that entry, and the second takes 2 and leaves 2.
        while (nNeeded > 0) {
            const int nIndex = items.FindStackableInventoryItem(ingredient.m_nTemplateId, ingredient.m_nStackKey,
                                                                 ingredient.GetSlotObject());
            if (nIndex < 0)
                break;
            CInventoryItem& entry = items.m_aInventory[static_cast<size_t>(nIndex)];
            const int nMove = std::min<int>(nNeeded, entry.m_nCount);
            MovePiecesIntoSlot(items, nIndex, slot, nMove);
            nNeeded -= nMove;
        }
    }
    // Set last, because emptying the pot clears the selection.
    items.m_nSelectedFormula = nId;
    items.RecomputeWeight();
}

const CInventoryItem* GetPotItem(const CHero& hero, int nSlot)
{
    if (nSlot < 0 || nSlot > POT_RESULT_SLOT)
        return nullptr;
    const CInventoryItem& slot = hero.GetHeroItems().m_aAlchemyPot[nSlot];
    return IsEmpty(slot) ? nullptr : &slot;
}

int GetPotItemCount(const CHero& hero, int nSlot)
{
    const CInventoryItem* pItem = GetPotItem(hero, nSlot);
    return pItem ? pItem->m_nCount : 0;
}

void SetPotResult(CHero& hero, const char* szName, int nCount, bool bOwnBlock, const char* szSource,
                  const uint8_t* pEquipmentBlock, const uint8_t* pOtherBlock)
{
    CHeroItems& items = hero.GetHeroItems();
    CInventoryItem& result = Pot(hero)[POT_RESULT_SLOT];
    const uint32_t nTemplate = szName ? GetUpdateIdByName(szName) : 0;
    // An occupied result slot is never overwritten, so the first result written during a cook
    // stands.
    if (!IsEmpty(result) || nTemplate == 0 || nCount < 1)
        return;
    const uint32_t nSource = szSource ? GetUpdateIdByName(szSource) : 0;
    const uint32_t nClass = GetTemplateClassId(nTemplate);
    CInventoryItem item;
    if (IsClassIdOf(nClass, CLASS_ID_EQUIPMENT)) {
        std::vector<uint8_t> arrDefault(ITEM_EQUIPMENT_BLOCK_SIZE, 0);
        arrDefault[0] = 1;
        item.SetEquipment(nTemplate, pEquipmentBlock ? pEquipmentBlock : arrDefault.data(), items.m_nNextEntryId++, 0, 0);
    } else if (const int nBytes = GetItemBlockSize(GetItemKindOfTemplate(nTemplate)); nBytes > 0) {
        std::vector<uint8_t> arrBlock;
        // The source lends its block only when it has exactly the result's class, as a block of
        // another class need not have the same layout. Otherwise the default block of the result's
        // own template is used.
        const bool bSameClass = nSource && GetTemplateClassId(nSource) == nClass;
        if (bOwnBlock && bSameClass && pOtherBlock)
            arrBlock.assign(pOtherBlock, pOtherBlock + nBytes);
        else if (bOwnBlock)
            arrBlock = GetTemplateDefaultBlock(bSameClass ? nSource : nTemplate, static_cast<size_t>(nBytes));
        // Only a default block is completed; a trap block copied from pOtherBlock is taken whole.
        if (bOwnBlock && !(bSameClass && pOtherBlock) && IsClassIdOf(nClass, CLASS_ID_TRAP))
            CompleteTrapBlock(arrBlock);
        item.SetFromTemplate(nTemplate, CSStringW(), -1, arrBlock.empty() ? nullptr : arrBlock.data(),
                             items.m_nNextEntryId++, 0, 0);
    } else if (IsClassIdOf(nClass, CLASS_ID_ALCHEMY_FORMULA_ARTEFACT)) {
        item.SetFromTemplate(nTemplate, CSStringW(), -1, nullptr, items.m_nNextEntryId++, 0, 0);
    } else {
        return;
    }
    // The count is held in 16 bits, so larger numbers stop at 32767 instead of wrapping to a
    // negative count.
    item.m_nCount = static_cast<int16_t>(std::min(nCount, 32767));
    result = std::move(item);
}

void ConsumePotItem(CHero& hero, int nSlot, int nTake, bool bRecord, int nRecordedCount, int32_t nValue)
{
    if (nSlot < 0 || nSlot > POT_RESULT_SLOT)
        return;
    CHeroItems& items = hero.GetHeroItems();
    // Stored before the check for an empty slot, so a value is kept even for a slot that holds
    // nothing.
    items.m_anPotValues[nSlot] = nValue;
    CInventoryItem& slot = Pot(hero)[nSlot];
    if (IsEmpty(slot))
        return;
    // Recording comes before taking, because the slot may be cleared below. The recorded count is
    // the caller's and may differ from nTake, except for equipment, which keeps the slot's own
    // count.
    if (bRecord && nSlot != POT_RESULT_SLOT) {
        CInventoryItem recorded = slot;
        if (recorded.m_nKind != ITEM_KIND_EQUIPMENT)
            recorded.m_nCount = static_cast<int16_t>(std::clamp(nRecordedCount, 0, 32767));
        items.m_CurrentFormula.m_aIngredients.push_back(std::move(recorded));
    }
    if (nTake > 0) {
        // Takes no more than the slot holds: asking for 7 of 5 leaves 0, and the slot is then
        // reset.
        slot.m_nCount = static_cast<int16_t>(slot.m_nCount - std::min<int>(nTake, slot.m_nCount));
        if (slot.m_nCount < 1)
            slot = CInventoryItem();
    }
}

void SetWorkingFormulaName(CHero& hero, const char* szName)
{
    hero.GetHeroItems().m_CurrentFormula.m_strName = CSStringW::FromAnsi(szName ? szName : "");
}
