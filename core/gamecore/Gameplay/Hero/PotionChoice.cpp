#include "gamecore/Gameplay/Hero/PotionChoice.h"

#include <cstdlib>
#include <cstring>

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"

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

int32_t Word(const std::vector<uint8_t>& arrBlock, int nWord)
{
    int32_t nValue = 0;
    std::memcpy(&nValue, arrBlock.data() + 4 * nWord, sizeof(nValue));
    return nValue;
}

std::vector<uint8_t> PotionBlock(const CInventoryItem& item)
{
    if (const uint8_t* pOwn = item.GetSlotObject())
        return std::vector<uint8_t>(pOwn, pOwn + ITEM_POTION_BLOCK_SIZE);
    return GetTemplateDefaultBlock(item.m_nTemplateId, ITEM_POTION_BLOCK_SIZE);
}

bool IsPlainRefill(const std::vector<uint8_t>& arrBlock)
{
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
    if ((v <= 0) != (nBest <= 0))
        return v <= 0;
    if (std::abs(v) != std::abs(nBest))
        return std::abs(v) < std::abs(nBest);
    return nTemplate < nBestTemplate;
}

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
    if (nIndex < 0 || !UseInventoryPotion(hero, nIndex))
        return;
    RemoveOneItem(items.m_aInventory, nIndex);
    items.RecomputeWeight();
}

} // namespace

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
    return hero.GetStats().m_anSkills[SKILL_TRAPS] >= nRequired;
}

bool HasUsableTrap(const CHero& hero)
{
    for (const CInventoryItem& item : hero.GetHeroItems().m_aInventory) {
        if (item.m_nKind != ITEM_KIND_TRAP)
            continue;
        const std::vector<uint8_t> arrBlock =
            item.GetSlotObject() ? std::vector<uint8_t>(item.GetSlotObject(), item.GetSlotObject() + TRAP_BLOCK_SIZE)
                                 : GetTemplateDefaultBlock(item.m_nTemplateId, TRAP_BLOCK_SIZE);
        if (IsTrapUsable(arrBlock.data(), hero))
            return true;
    }
    return false;
}
