/*
 * Decides whether a hero may wear, hold or use an item. Slot questions rest on one template word,
 * which MasksOf splits into the slots an item fits and the slots it excludes; the hero's mount and
 * the rules script narrow the answer further. MeetsItemRequirements compares the hero's stats,
 * less the modifiers of the gear the item would push out, with the demands of the template.
 * CanUseItem picks its check by template class, and CanUseInventoryEntry feeds it the blocks of a
 * stored item. CanUseItem does not ask whether a slot accepts the item; that is left to
 * IsSlotAllowedForTemplate.
 */
#include "gamecore/Gameplay/Hero/ItemRequirements.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/PotionChoice.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Units/Equipment.h"

namespace {

constexpr int RULES_OTHER_HAND_WEAPON = 39;
constexpr uint32_t HAND_0 = 0x1;
constexpr uint32_t HAND_1 = 0x2;
constexpr int ATTRIBUTE_SLOTS = 13;
constexpr int EXCLUDED_SLOTS = 12;
// Equipment block offsets: the wearer's level, attribute modifiers 1 to 3, skill modifiers.
constexpr size_t BLOCK_REQUIRED_LEVEL = 14;
constexpr size_t BLOCK_ATTRIBUTE_MODIFIERS = 20;
constexpr size_t BLOCK_SKILL_MODIFIERS = 50;
// Weapon kinds that serve on horseback whatever hands they take.
constexpr int32_t WEAPON_KIND_MOUNTED_A = 5;
constexpr int32_t WEAPON_KIND_MOUNTED_B = 6;

struct SMasks {
    uint32_t nSlots;
    uint32_t nExcluded;
};

// The low half of the word holds the slots, the high half the exclusions: 0x00020001 fits slot 0
// and excludes slot 1, which describes a weapon that needs both hands.
SMasks MasksOf(uint32_t nTemplateId)
{
    const auto nWord = static_cast<uint32_t>(GetTemplateWord(nTemplateId, EQUIPMENT_WORD_SLOTS));
    return {nWord & 0xFFFF, nWord >> 16};
}

bool IsWeapon(uint32_t nTemplateId)
{
    return IsTemplateOfClass(nTemplateId, CLASS_ID_WEAPON);
}

int16_t BlockShort(const uint8_t* pBlock, size_t nOffset)
{
    int16_t nValue = 0;
    std::memcpy(&nValue, pBlock + nOffset, sizeof(nValue));
    return nValue;
}

// Attribute modifiers 1 to 3 and the skill modifier of skill s (s past the table: none) of one item.
struct SModifiers {
    int32_t an[4] = {};
};

SModifiers ModifiersOf(const CEquipment& equipment, int nSkill)
{
    const uint8_t* pBlock = equipment.GetBlock().m_abBytes.data();
    SModifiers modifiers;
    // The table is read from its second entry, so attributes 1, 2 and 3 come from bytes 22, 24 and
    // 26. They land in an[0] to an[2], one index lower than their attribute number.
    for (int i = 0; i < 3; ++i)
        modifiers.an[i] = BlockShort(pBlock, BLOCK_ATTRIBUTE_MODIFIERS + 2 * static_cast<size_t>(i + 1));
    // Skill 3 would be read at 50 + 6 = 56. Any number outside the table, -1 included, leaves the
    // last modifier at 0.
    if (nSkill >= 0 && nSkill < SKILL_COUNT)
        modifiers.an[3] = BlockShort(pBlock, BLOCK_SKILL_MODIFIERS + 2 * static_cast<size_t>(nSkill));
    return modifiers;
}

// The modifiers of each piece the hero wears in the masked slots below nSlots.
template <class Fn> void ForEachWorn(const CHero& hero, uint32_t nMask, int nSlots, int nSkill, Fn fn)
{
    // Slots outside the mask are not looked up, and empty ones are skipped. The CUnit:: prefix
    // calls the base lookup even if CHero has its own.
    for (int nSlot = 0; nSlot < nSlots; ++nSlot)
        if (const CEquipment* pWorn = (nMask & (1u << nSlot)) ? hero.CUnit::GetEquipmentByKey(nSlot) : nullptr)
            fn(ModifiersOf(*pWorn, nSkill));
}

} // namespace

uint32_t GetEquipmentSlotMask(uint32_t nTemplateId)
{
    return MasksOf(nTemplateId).nSlots;
}

uint32_t GetEquipmentExclusionMask(uint32_t nTemplateId)
{
    return MasksOf(nTemplateId).nExcluded;
}

bool IsSpareWeaponTemplate(uint32_t nTemplateId)
{
    if (nTemplateId == 0 || !IsWeapon(nTemplateId))
        return false;
    const SMasks masks = MasksOf(nTemplateId);
    // A weapon that fits only hand 1 and leaves hand 0 free does not qualify as a spare.
    return (masks.nSlots & HAND_0) || ((masks.nSlots & HAND_1) && (masks.nExcluded & HAND_0));
}

bool IsWeaponUsableMounted(uint32_t nTemplateId)
{
    if (!IsWeapon(nTemplateId))
        return true;
    const int32_t nKind = GetTemplateWord(nTemplateId, EQUIPMENT_WORD_WEAPON_KIND);
    if (nKind == WEAPON_KIND_MOUNTED_A || nKind == WEAPON_KIND_MOUNTED_B)
        return true;
    const SMasks masks = MasksOf(nTemplateId);
    // Refuses a weapon that takes both hands, whichever hand holds it: slots 0x1 with exclusion
    // 0x2 fails, slots 0x1 with no exclusion passes.
    return !((masks.nSlots & HAND_0) && (masks.nExcluded & HAND_1)) &&
           !((masks.nSlots & HAND_1) && (masks.nExcluded & HAND_0));
}

bool CHero::CanUseHeldWeapon() const
{
    const CWeapon* pWeapon = m_Items.GetWeaponByKey(GetMount() ? 0 : 1, false);
    if (pWeapon && (!pWeapon->GetParams() || !IsWeaponUsableMounted(pWeapon->GetParamsId())))
        return false;
    return CUnit::CanUseHeldWeapon();
}

bool IsSlotAllowedForTemplate(uint32_t nTemplateId, int nPosition, const CHero& hero)
{
    if (nTemplateId == 0 || !IsTemplateOfClass(nTemplateId, CLASS_ID_EQUIPMENT))
        return false;
    // The two spare positions lie just past the worn slots, so they are answered before the range
    // test would reject them. Mount and rules play no part in them.
    if (nPosition == HERO_EQUIPMENT_SLOTS || nPosition == HERO_EQUIPMENT_SLOTS + 1)
        return IsSpareWeaponTemplate(nTemplateId);
    const SMasks masks = MasksOf(nTemplateId);
    // The range is tested before the shift, because shifting by a negative count is undefined.
    if (nPosition < 0 || nPosition >= HERO_EQUIPMENT_SLOTS || !(masks.nSlots & (1u << nPosition)))
        return false;
    if (hero.GetMount() && !IsWeaponUsableMounted(nTemplateId))
        return false;
    // A one-handed weapon in the other hand needs a weapon in hand 0 that leaves it free, and the rules'
    // consent.
    if (nPosition == 1 && IsWeapon(nTemplateId) && !(masks.nExcluded & HAND_0)) {
        const CWeapon* pHand0 = hero.CUnit::GetWeaponByKey(0);
        // The rules are asked last, only once hand 0 allows a second weapon. If they have no such
        // command, the answer is no.
        return pHand0 && !(MasksOf(pHand0->GetParamsId()).nExcluded & HAND_1) && RulesCommand39(&hero);
    }
    return true;
}

bool IsMultiSlotEquipment(uint32_t nTemplateId, const CHero& hero, bool bSpare)
{
    if (nTemplateId == 0 || !IsTemplateOfClass(nTemplateId, CLASS_ID_EQUIPMENT))
        return false;
    // A spare weapon is accepted at both spare positions, which already makes two.
    if (bSpare && IsSpareWeaponTemplate(nTemplateId))
        return true;
    int nAllowed = 0;
    // The count depends on the hero's present state, since a mount or the weapon in hand 0 can
    // close a slot. Counting stops at two because more would not change the answer.
    for (int nSlot = 0; nSlot < HERO_EQUIPMENT_SLOTS && nAllowed < 2; ++nSlot)
        nAllowed += IsSlotAllowedForTemplate(nTemplateId, nSlot, hero) ? 1 : 0;
    return nAllowed >= 2;
}

bool MeetsItemRequirements(uint32_t nTemplateId, const CHero& hero, const uint8_t* pEquipmentBlock)
{
    const auto nUseMask = static_cast<uint32_t>(GetTemplateWord(nTemplateId, EQUIPMENT_WORD_USE_MASK));
    // One shared bit is enough; a template with a use mask of 0 is refused for every hero.
    if (!pEquipmentBlock || (hero.GetParamsWord(HERO_WORD_USE_BITS) & nUseMask) == 0)
        return false;
    const SUnitStats& stats = hero.GetStats();
    if (stats.m_nLevel < BlockShort(pEquipmentBlock, BLOCK_REQUIRED_LEVEL))
        return false;
    // Values: attributes 1, 2, 3 and, for a magic club of a school, its skill.
    int32_t anValues[4] = {stats.m_anAttributes[1], stats.m_anAttributes[2], stats.m_anAttributes[3], 0};
    int nSkill = -1;
    const int32_t nSchool = GetTemplateWord(nTemplateId, EQUIPMENT_WORD_CLUB_SCHOOL);
    if (IsTemplateOfClass(nTemplateId, CLASS_ID_MAGIC_CLUB) && nSchool >= 0) {
        nSkill = SKILL_FIRST_SCHOOL + nSchool;
        // A skill past the end of the table counts as 0, and ModifiersOf likewise reports no
        // modifier for it.
        anValues[3] = nSkill < SKILL_COUNT ? stats.m_anSkills[nSkill] : 0;
    }
    // What the item would displace counts with its largest modifiers; what it excludes counts in full.
    const SMasks masks = MasksOf(nTemplateId);
    SModifiers largest;
    bool bDisplaced = false;
    ForEachWorn(hero, masks.nSlots, ATTRIBUTE_SLOTS, nSkill, [&](const SModifiers& modifiers) {
        // The first piece is copied, not compared with the initial zeros, or a negative modifier
        // would be lost: a lone piece with -3 has to raise the value by 3. Of two pieces with +5
        // and +2 in matching slots, only the 5 is taken off.
        for (int i = 0; i < 4; ++i)
            largest.an[i] = bDisplaced ? std::max(largest.an[i], modifiers.an[i]) : modifiers.an[i];
        bDisplaced = true;
    });
    for (int i = 0; i < 4; ++i)
        anValues[i] -= largest.an[i];
    ForEachWorn(hero, masks.nExcluded, EXCLUDED_SLOTS, nSkill, [&](const SModifiers& modifiers) {
        for (int i = 0; i < 4; ++i)
            anValues[i] -= modifiers.an[i];
    });
    // The template lists its demands in the order attribute 2, 1, 3, so the first two indices are
    // crossed on purpose. The skill demand applies only when a club school set nSkill.
    return anValues[1] >= GetTemplateWord(nTemplateId, EQUIPMENT_WORD_REQUIREMENTS) &&
           anValues[0] >= GetTemplateWord(nTemplateId, EQUIPMENT_WORD_REQUIREMENTS + 1) &&
           anValues[2] >= GetTemplateWord(nTemplateId, EQUIPMENT_WORD_REQUIREMENTS + 2) &&
           (nSkill < 0 || anValues[3] >= GetTemplateWord(nTemplateId, EQUIPMENT_WORD_CLUB_SKILL));
}

bool RulesCommand39(const CUnit* pUnit)
{
    return pUnit && HasRulesCommand(RULES_OTHER_HAND_WEAPON) && CallRules(RULES_OTHER_HAND_WEAPON, {RulesWord(pUnit)}) != 0;
}

bool CanUseItem(uint32_t nTemplateId, const uint8_t* pEquipment, const CHero& hero, const uint8_t* pOwn,
                bool bCheckPotion, bool bLayTrap)
{
    if (nTemplateId == 0)
        return false;
    if (IsTemplateOfClass(nTemplateId, CLASS_ID_MAGIC_CARD))
        return pEquipment && MeetsItemRequirements(nTemplateId, hero, pEquipment) &&
               HasMagicSchoolSkill(nTemplateId, hero);
    if (IsTemplateOfClass(nTemplateId, CLASS_ID_EQUIPMENT))
        return pEquipment && MeetsItemRequirements(nTemplateId, hero, pEquipment);
    const bool bPotion = IsTemplateOfClass(nTemplateId, CLASS_ID_POTION_ARTEFACT);
    const bool bTrap = IsTemplateOfClass(nTemplateId, CLASS_ID_TRAP);
    if (bPotion || bTrap) {
        const int nBytes = GetItemBlockSize(bPotion ? ITEM_KIND_POTION : ITEM_KIND_TRAP);
        // An own block must hold at least nBytes, as that many are copied without a check. The
        // default block is built to the same length, so the tests below treat both alike.
        const std::vector<uint8_t> arrBlock =
            pOwn ? std::vector<uint8_t>(pOwn, pOwn + nBytes) : GetTemplateDefaultBlock(nTemplateId, static_cast<size_t>(nBytes));
        if (bPotion)
            return hero.IsPotionUseful(arrBlock.data(), bCheckPotion);
        // A mount matters only when the trap is to be laid, so a rider can get a yes here without
        // bLayTrap.
        return IsTrapUsable(arrBlock.data(), hero) && (!bLayTrap || !hero.GetMount());
    }
    // Has to stand before the general artefact test, which refuses, because a formula carries the
    // artefact bits too.
    if (IsTemplateOfClass(nTemplateId, CLASS_ID_ALCHEMY_FORMULA_ARTEFACT))
        return true;
    if (IsTemplateOfClass(nTemplateId, CLASS_ID_ARTEFACT))
        return false;
    return IsTemplateOfClass(nTemplateId, CLASS_ID_TELEPORT);
}

bool CanUseInventoryEntry(const CInventoryItem& item, const CHero& hero, bool bCheckPotion, bool bLayTrap)
{
    // Other kinds pass null, which makes CanUseItem refuse any template of the equipment or magic
    // card class.
    const uint8_t* pEquipment = item.m_nKind == ITEM_KIND_EQUIPMENT ? item.GetEquipmentBlock() : nullptr;
    return CanUseItem(item.m_nTemplateId, pEquipment, hero, item.GetSlotObject(), bCheckPotion, bLayTrap);
}
