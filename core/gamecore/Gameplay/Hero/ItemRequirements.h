#pragma once
// Whether a hero may wear a piece of equipment, and where: the template's slot and exclusion masks, the
// hero's use bits, level, attributes and magic skill against the template's requirements (less what the
// equipment it would displace adds), spare weapons, and weapons that cannot be used while riding. The
// item screens ask these before they offer an action and the equipment operations before they act; they
// change nothing. Main thread only.
#include <cstdint>

class CHero;
class CUnit;
struct CInventoryItem;

// Equipment template words: slot mask (low 16 bits) and exclusion mask (high 16 bits), the use mask, the
// attribute requirements against attributes 2, 1 and 3, the weapon kind, a magic club's school and skill.
constexpr int EQUIPMENT_WORD_SLOTS = 6;
constexpr int EQUIPMENT_WORD_USE_MASK = 7;
constexpr int EQUIPMENT_WORD_REQUIREMENTS = 11;
constexpr int EQUIPMENT_WORD_WEAPON_KIND = 54;
constexpr int EQUIPMENT_WORD_CLUB_SCHOOL = 68;
constexpr int EQUIPMENT_WORD_CLUB_SKILL = 69;
// Hero params word with the hero's use bits.
constexpr int HERO_WORD_USE_BITS = 30;

// The slots an item of the template may take (bit n: slot n) and the slots it leaves empty.
uint32_t GetEquipmentSlotMask(uint32_t nTemplateId);
uint32_t GetEquipmentExclusionMask(uint32_t nTemplateId);
// A weapon that may go into hand 0, or into hand 1 while it excludes hand 0.
bool IsSpareWeaponTemplate(uint32_t nTemplateId);
// Not a weapon, a weapon of kind 5 or 6, or a weapon that does not take both hands.
bool IsWeaponUsableMounted(uint32_t nTemplateId);
// Whether the template may go to the item position (0..12 a slot, 13 and 14 the spare weapons).
bool IsSlotAllowedForTemplate(uint32_t nTemplateId, int nPosition, const CHero& hero);
// Whether the template may go into more than one place, so that the player must choose.
bool IsMultiSlotEquipment(uint32_t nTemplateId, const CHero& hero, bool bSpare);
// The hero's use bits, level and attributes (and a magic club's skill) against the template and the
// item's equipment block, counting the equipment the item would displace or exclude as taken off.
bool MeetsItemRequirements(uint32_t nTemplateId, const CHero& hero, const uint8_t* pEquipmentBlock);
// Rules command 39 for the unit: may it hold a one-handed weapon in its other hand; false when the
// script or the command is missing.
bool RulesCommand39(const CUnit* pUnit);
// Whether the hero can use or put on the item now: cards and equipment by their requirements (cards also
// by the school skill), potions when they would do something (bCheckPotion asks the unit's state too),
// formulas and carried teleports always, traps within the trap skill (with bLayTrap also only while not
// riding); other artefacts never. pEquipment is an equipment item's block, pOwn a potion's, special,
// custom or trap item's own block (null: the template's).
bool CanUseItem(uint32_t nTemplateId, const uint8_t* pEquipment, const CHero& hero, const uint8_t* pOwn,
                bool bCheckPotion, bool bLayTrap);
bool CanUseInventoryEntry(const CInventoryItem& item, const CHero& hero, bool bCheckPotion, bool bLayTrap);
