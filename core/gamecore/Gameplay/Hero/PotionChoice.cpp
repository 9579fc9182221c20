/*
 * Chooses which potions and traps in the hero's inventory to use next, and carries out the
 * drinking or the making of the trap object. Both choices read an item's own parameter block, or
 * its template's default block when it has none, rank the candidates and count the pieces that
 * stack with the chosen entry. The results are inventory indices, which hold only until the
 * inventory changes. A piece is removed only after the potion was used or the trap was made, and
 * the carried weight is recomputed after that.
 */
#include "gamecore/Gameplay/Hero/PotionChoice.h"

#include <cstdlib>
#include <cstring>

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Trap.h"

namespace {

// Potion block words: one that must be 0, the hit and magic points restored, and the further effects.
constexpr int POTION_WORD_MUST_BE_ZERO = 10;
constexpr int POTION_WORD_HIT_POINTS = 11;
constexpr int POTION_WORD_MAGIC_POINTS = 12;
constexpr int POTION_WORD_EFFECTS_FIRST = 13;
constexpr int POTION_WORD_EFFECTS_LAST = 67;
// Trap block word: the trap skill it needs; the hero's trap skill is its skill 39.
constexpr int TRAP_WORD_REQUIRED_SKILL = 7;
constexpr int SKILL_TRAPS = 39;
constexpr size_t TRAP_BLOCK_SIZE = 184;
// The low four bits of the trap block's mode word tell the category (0 or any other).
constexpr int32_t TRAP_CATEGORY_BITS = 0xF;
// Ranks traps beyond the hero's skill after every usable one.
constexpr uint32_t TRAP_KEY_UNUSABLE = 0x40000000;

// nWord counts 32-bit words, so word 11 is read from bytes 44 to 47. The copy avoids an unaligned
// access to the byte block. There is no range check: the block must reach past the word asked for.
int32_t Word(const std::vector<uint8_t>& arrBlock, int nWord)
{
    int32_t nValue = 0;
    std::memcpy(&nValue, arrBlock.data() + 4 * nWord, sizeof(nValue));
    return nValue;
}

std::vector<uint8_t> TrapBlock(const CInventoryItem& item)
{
    if (const uint8_t* pOwn = item.GetSlotObject())
        return std::vector<uint8_t>(pOwn, pOwn + TRAP_BLOCK_SIZE);
    return GetTemplateDefaultBlock(item.m_nTemplateId, TRAP_BLOCK_SIZE);
}

// The best and the second trap of one category, with the pieces stacked behind each.
struct STrapRanking {
    // An index of -1 marks an empty place; its key means nothing until the index is set.
    int anIndex[2] = {-1, -1};
    uint32_t anKey[2] = {0, 0};
    int anCount[2] = {0, 0};
};

// A lower key ranks first, and on equal keys the earlier entry stays. Take stacks that do not
// combine, first key 20 with 3 pieces, then key 10 with 2: the first becomes best with count 3,
// then moves to second with its count while the new one starts at 0 and gains its 2 in the closing
// loop. An entry that stacks with the best never becomes second; it only adds to the count.
void RankTrap(STrapRanking& rank, const CInventoryItems& arrItems, int nIndex, uint32_t nKey)
{
    const CInventoryItem& item = arrItems[static_cast<size_t>(nIndex)];
    if (rank.anIndex[0] < 0) {
        rank.anIndex[0] = nIndex;
        rank.anKey[0] = nKey;
    } else if (nKey < rank.anKey[0]) {
        rank.anIndex[1] = rank.anIndex[0];
        rank.anKey[1] = rank.anKey[0];
        rank.anCount[1] = rank.anCount[0];
        rank.anIndex[0] = nIndex;
        rank.anKey[0] = nKey;
        rank.anCount[0] = 0;
    } else if (!arrItems[static_cast<size_t>(rank.anIndex[0])].CanStackWith(item) &&
               (rank.anIndex[1] < 0 || nKey < rank.anKey[1])) {
        rank.anIndex[1] = nIndex;
        rank.anKey[1] = nKey;
        rank.anCount[1] = 0;
    }
    for (int k = 0; k < 2; ++k)
        if (rank.anIndex[k] >= 0 && arrItems[static_cast<size_t>(rank.anIndex[k])].CanStackWith(item))
            rank.anCount[k] += item.m_nCount;
}

std::vector<uint8_t> PotionBlock(const CInventoryItem& item)
{
    if (const uint8_t* pOwn = item.GetSlotObject())
        return std::vector<uint8_t>(pOwn, pOwn + ITEM_POTION_BLOCK_SIZE);
    return GetTemplateDefaultBlock(item.m_nTemplateId, ITEM_POTION_BLOCK_SIZE);
}

bool IsPlainRefill(const std::vector<uint8_t>& arrBlock)
{
    // The hit and magic point words, 11 and 12, lie between the tested ones and are left out, so a
    // potion restoring both still passes.
    if (Word(arrBlock, POTION_WORD_MUST_BE_ZERO) != 0)
        return false;
    for (int nWord = POTION_WORD_EFFECTS_FIRST; nWord <= POTION_WORD_EFFECTS_LAST; ++nWord)
        if (Word(arrBlock, nWord) != 0)
            return false;
    return true;
}

// Whether value v (restore minus missing) ranks before the choice's value.
bool RanksBefore(int32_t v, uint32_t nTemplate, int32_t nBest, uint32_t nBestTemplate)
{
    // A potion that restores no more than is missing goes before one that would waste points;
    // after that the smaller distance wins, then the lower template id. With 50 missing, restores
    // of 30, 60 and 100 give -20, 10 and 50 and rank in that order.
    if ((v <= 0) != (nBest <= 0))
        return v <= 0;
    if (std::abs(v) != std::abs(nBest))
        return std::abs(v) < std::abs(nBest);
    return nTemplate < nBestTemplate;
}

// Returns the inventory index of the best plain refill, or -1 with a count of 0. In a full tie the
// earlier entry stays, because RanksBefore is then false. The count is taken in a second pass,
// since the pieces to add up are known only once the choice is final.
int PickPotion(CHero& hero, int nRestoreWord, int32_t nMissing, int& nCount)
{
    const CInventoryItems& arrItems = hero.GetHeroItems().m_aInventory;
    nCount = 0;
    int nChoice = -1;
    int32_t nBest = 0;
    for (size_t i = 0; i < arrItems.size(); ++i) {
        const CInventoryItem& item = arrItems[i];
        if (item.m_nKind != ITEM_KIND_POTION)
            continue;
        const std::vector<uint8_t> arrBlock = PotionBlock(item);
        const int32_t nRestore = Word(arrBlock, nRestoreWord);
        if (nRestore < 1 || !IsPlainRefill(arrBlock) || !hero.IsPotionUseful(arrBlock.data(), true))
            continue;
        const int32_t v = nRestore - nMissing;
        if (nChoice < 0 || RanksBefore(v, item.m_nTemplateId, nBest, arrItems[static_cast<size_t>(nChoice)].m_nTemplateId)) {
            nChoice = static_cast<int>(i);
            nBest = v;
        }
    }
    for (const CInventoryItem& item : arrItems)
        if (nChoice >= 0 && arrItems[static_cast<size_t>(nChoice)].CanStackWith(item))
            nCount += item.m_nCount;
    return nChoice;
}

void DrinkChoice(CHero& hero, int nIndex)
{
    CHeroItems& items = hero.GetHeroItems();
    // An index of -1 from an empty choice ends here, and a potion the hero did not use stays in
    // the inventory.
    if (nIndex < 0 || !UseInventoryPotion(hero, nIndex))
        return;
    RemoveOneItem(items.m_aInventory, nIndex);
    items.RecomputeWeight();
}

} // namespace

// Uses the potion but leaves the entry in place; taking the piece out is up to the caller, as
// DrinkChoice does.
bool UseInventoryPotion(CHero& hero, int nIndex)
{
    const CInventoryItems& arrItems = hero.GetHeroItems().m_aInventory;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= arrItems.size())
        return false;
    const std::vector<uint8_t> arrBlock = PotionBlock(arrItems[static_cast<size_t>(nIndex)]);
    return hero.UsePotion(arrBlock.data(), false) != 0;
}

int PickPotionForHitPoints(CHero& hero, int& nCount)
{
    return PickPotion(hero, POTION_WORD_HIT_POINTS, hero.GetMaxHitPoints() - hero.GetHitPoints(), nCount);
}

int PickPotionForMagicPoints(CHero& hero, int& nCount)
{
    return PickPotion(hero, POTION_WORD_MAGIC_POINTS, hero.GetMaxMagicPoints() - hero.GetMagicPoints(), nCount);
}

void DrinkBestHitPointPotion(CHero& hero)
{
    int nCount = 0;
    DrinkChoice(hero, PickPotionForHitPoints(hero, nCount));
}

void DrinkBestMagicPointPotion(CHero& hero)
{
    int nCount = 0;
    DrinkChoice(hero, PickPotionForMagicPoints(hero, nCount));
}

bool IsTrapUsable(const uint8_t* pTrapBlock, const CHero& hero)
{
    if (!pTrapBlock)
        return false;
    int32_t nRequired = 0;
    std::memcpy(&nRequired, pTrapBlock + 4 * TRAP_WORD_REQUIRED_SKILL, sizeof(nRequired));
    // A skill equal to the requirement is enough.
    return hero.GetStats().m_anSkills[SKILL_TRAPS] >= nRequired;
}

bool HasUsableTrap(const CHero& hero)
{
    for (const CInventoryItem& item : hero.GetHeroItems().m_aInventory) {
        if (item.m_nKind == ITEM_KIND_TRAP && IsTrapUsable(TrapBlock(item).data(), hero))
            return true;
    }
    return false;
}

// When both categories hold a trap, place 0 gets the best of category 0 and place 1 the best of
// the other. When only one does, its best and second fill the places; with no traps both indices
// stay -1. A trap beyond the hero's skill can still be chosen when nothing usable ranks before it.
STrapChoice PickTraps(const CHero& hero)
{
    const CInventoryItems& arrItems = hero.GetHeroItems().m_aInventory;
    STrapRanking categories[2];
    for (size_t i = 0; i < arrItems.size(); ++i) {
        if (arrItems[i].m_nKind != ITEM_KIND_TRAP)
            continue;
        const std::vector<uint8_t> arrBlock = TrapBlock(arrItems[i]);
        // The added key ranks unusable traps last only as long as template ids stay below
        // 0x40000000. A trap with id 0x100 that needs more skill gets the key 0x40000100.
        const uint32_t nKey = arrItems[i].m_nTemplateId + (IsTrapUsable(arrBlock.data(), hero) ? 0 : TRAP_KEY_UNUSABLE);
        const int nCategory = (Word(arrBlock, TRAP_WORD_MODE) & TRAP_CATEGORY_BITS) != 0 ? 1 : 0;
        RankTrap(categories[nCategory], arrItems, static_cast<int>(i), nKey);
    }
    STrapChoice choice;
    if (categories[0].anIndex[0] >= 0 && categories[1].anIndex[0] >= 0) {
        for (int k = 0; k < 2; ++k) {
            choice.anIndex[k] = categories[k].anIndex[0];
            choice.anCount[k] = categories[k].anCount[0];
        }
        return choice;
    }
    const STrapRanking& only = categories[categories[0].anIndex[0] >= 0 ? 0 : 1];
    for (int k = 0; k < 2; ++k) {
        choice.anIndex[k] = only.anIndex[k];
        choice.anCount[k] = only.anCount[k];
    }
    return choice;
}

// Returns a trap carrying a reference that the caller must take over, or null with the inventory
// unchanged when the entry is not found or its template does not make a trap.
CTrap* MakeTrapFromEntry(CHero& hero, int32_t nEntryId)
{
    CHeroItems& items = hero.GetHeroItems();
    const int nIndex = items.FindInventoryEntry(nEntryId);
    if (nIndex < 0)
        return nullptr;
    // This is a reference into the inventory array, so everything needed from the entry must be
    // read before RemoveOneItem runs.
    const CInventoryItem& item = items.m_aInventory[static_cast<size_t>(nIndex)];
    CRef<CGeneric> object(CreateObjectFromParams(item.m_nTemplateId, 255, -1));
    auto* pTrap = dynamic_cast<CTrap*>(object.Get());
    if (!pTrap)
        return nullptr;
    pTrap->BindParams(item.m_nTemplateId);
    pTrap->SetFromItem(item.m_nKind == ITEM_KIND_TRAP ? item.GetSlotObject() : nullptr, item.m_nStackKey, item.m_strName);
    // The local CRef gives up its reference on return; this extra one keeps the trap alive for the
    // caller.
    pTrap->AddRef();
    RemoveOneItem(items.m_aInventory, nIndex);
    items.RecomputeWeight();
    return pTrap;
}

// nValue is the id of an inventory entry, not an index. Attach takes over the reference that
// MakeTrapFromEntry added, so no further AddRef belongs here.
int CHero::CreateTrapObject(uint32_t /*nTemplate*/, uint32_t nValue, CRef<CStoreable>& object)
{
    CTrap* pTrap = MakeTrapFromEntry(*this, static_cast<int32_t>(nValue));
    if (!pTrap)
        return 0;
    object.Attach(pTrap);
    return 1;
}
