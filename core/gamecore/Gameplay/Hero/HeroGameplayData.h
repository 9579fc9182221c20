#pragma once
// A hero's whole gameplay state held apart from the hero object: a character not in play (the
// characters of a network account), a remote player's hero, and the source a hero is created from.
// It holds the ids and look, the statistics block as bytes, the item arrays, the alchemy pot, formulas,
// equipped items, magic slots and the command bar's five quick-slot arrays. Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/HeroKinds.h"
#include "gamecore/Gameplay/Hero/HeroRecords.h"
#include "gamecore/Gameplay/Units/Unit.h"

class CSArchive;

// One entry of a command-bar quick-slot array: two values of the bar and an item.
struct CCommandDialogCustomModeItem {
    int32_t m_nValueA = 0;
    int32_t m_nValueB = 0;
    CInventoryItem m_Item;
};
using CQuickSlotArray = std::vector<CCommandDialogCustomModeItem>;
constexpr int QUICK_SLOT_ARRAYS = 5;

// The command bar as the quick slots' owner: the interface installs its bar at start-up, so that a
// character saved from play keeps the rows the player set up. Without one a saved character keeps the
// arrays it had.
class IQuickSlotSource {
public:
    virtual ~IQuickSlotSource() = default;
    // Writes the bar's five rows into the arrays, each resized to its row.
    virtual void CopyQuickSlotArrays(CQuickSlotArray (&aDest)[QUICK_SLOT_ARRAYS]) const = 0;
};
// Returns the source it replaces.
const IQuickSlotSource* SetQuickSlotSource(const IQuickSlotSource* pSource);
const IQuickSlotSource* GetQuickSlotSource();

class CHeroGameplayData {
public:
    // Stored form: ids (the template by name) and look, the statistics field by field, the items, the
    // pot, formulas, equipment, magic slots, then the quick-slot arrays, which archives older than the
    // account blocks of version 1 and saves of 1.26 do not have (the arrays then keep what they held).
    void Store(CSArchive& archive);
    bool Restore(CSArchive& archive);

    // ---- items of a character not in play (HeroGameplayDataItems.cpp); the main inventory lies on the
    // grid of the template's size, and m_Stats.m_nCarryCapacity is the carrying limit ----
    // The weight of everything carried: equipment, pot, the magic slots' cards and both item arrays.
    int32_t GetTotalWeight() const;
    // Puts pieces of the item into the main inventory (all of it with bAll, else one): at (x, y) when it
    // fits there, else at the first stack with room or free place (x, y written); with bWeight no more
    // than the carrying limit still takes. A new entry takes the whole remaining amount and the next
    // entry id. nAdded tells how many pieces went in; true when any did.
    bool AddItem(const CInventoryItem& item, bool bAll, int& x, int& y, int& nAdded, bool bWeight);
    // Whether one piece of arrItems[nIndex] could go into the main inventory of the given grid: at the
    // packed place nPlace when it fits there, else anywhere (nPlace written; -1 for none). The reasons
    // when not: no room, or over the carrying limit.
    bool CanAcceptItem(int nWidth, int nHeight, const CInventoryItems& arrItems, int nIndex, int32_t& nPlace,
                       bool& bOverWeight, bool& bNoRoom) const;
    // Moves pieces of arrItems[nIndex] (all, or one) into the main inventory within the carrying limit;
    // the array keeps the rest (the item goes when none is left). True when any moved.
    bool TakeItemFrom(CInventoryItems& arrItems, int nIndex, bool bAll, int x, int y);
    // Moves pieces of main item nIndex (all, or one) into arrTarget, no more than nCapacity less the
    // target's weight takes: onto the first item they stack with, else as a new item with nEntryId.
    // 1 when any moved.
    int GiveItemTo(CInventoryItems& arrTarget, int32_t nCapacity, int32_t nEntryId, int nIndex, bool bAll);
    // Moves an item of the main inventory on its grid (see MoveItemInGrid); 1 when anything moved.
    int MoveItem(int32_t nEntryId, int x, int y, bool bAll);

    int32_t m_nCharacterId = 0;
    uint32_t m_nTemplateId = 0;
    int32_t m_nBodyVariant = 0;
    int32_t m_anLookParts[8] = {};
    int32_t m_anLookValues[6] = {};
    CArray<float, float> m_afLookA;
    CArray<float, float> m_afLookB;
    SUnitStats m_Stats{};
    CInventoryItems m_aInventory;
    int32_t m_nNextEntryId = 1;
    CInventoryItems m_aSecondInventory;
    CInventoryItem m_aAlchemyPot[HERO_POT_SLOTS];
    CAlchemyFormulas m_aFormulas;
    CInventoryItem m_aEquipped[HERO_EQUIPMENT_SLOTS];
    std::vector<CMagicSlot> m_aMagicSlots;
    CQuickSlotArray m_aQuickSlots[QUICK_SLOT_ARRAYS];
};

// Whether a snapshot in an archive of this version word carries its quick-slot arrays.
bool GameplayDataHasQuickSlots(uint32_t nVersion);

// Hero template words a new character starts from: the object-id texts of its starting items (a string
// list), the object-id text of its default equipment (its sub-objects by equipment slot), its unspent
// attribute and skill points, and its base attributes (4) and skills (40) as int lists.
constexpr int HERO_WORD_START_ITEMS = 85;
constexpr int HERO_WORD_DEFAULT_EQUIPMENT = 86;
constexpr int HERO_WORD_ATTRIBUTE_POINTS = 87;
constexpr int HERO_WORD_SKILL_POINTS = 88;
constexpr int HERO_WORD_BASE_ATTRIBUTES = 89;
constexpr int HERO_WORD_BASE_SKILLS = 90;

// What the character creation screen chose for a new character.
struct SCharacterCreationParams {
    SCharacterCreationParams() = default;
    // A character of the template with no look or points of its own.
    explicit SCharacterCreationParams(uint32_t nTemplateId) : m_nTemplateId(nTemplateId) {}

    uint32_t m_nTemplateId = 0;
    int32_t m_nBodyVariant = 0;
    int32_t m_anLookParts[8] = {};
    int32_t m_anLookValues[6] = {};
    CArray<float, float> m_afLookA;
    CArray<float, float> m_afLookB;
    int32_t m_nAttributePoints = 0;
    int32_t m_nSkillPoints = 0;
    int32_t m_anBaseAttributes[4] = {};
    int32_t m_anBaseSkills[40] = {};

    // Makes this record the new-character state that a game without an account's record starts from.
    void Apply() const;
};
// The new-character state: what the next single-player hero is created from.
const SCharacterCreationParams& GetNewCharacterParams();
// The new-character state in the game state: the template by name, then the record's values in order.
// The restore keeps the state as it was (false) when the archive ends early.
void StoreNewCharacterState(CSArchive& archive);
bool RestoreNewCharacterState(CSArchive& archive);

// Fills a snapshot for the hero template that the creation parameters name. With bTemplateOnly the
// snapshot keeps its header and takes its points, attributes and skills from the template; otherwise it is
// reset and takes look and values from the parameters. The starting items go onto the inventory grid
// (none for a template hero unless bKeepInventory), the default equipment into the equipped slots, and the
// rules script completes the statistics. 1, or 0 when the parameters name no hero template.
int BuildInitialGameplayData(bool bTemplateOnly, CHeroGameplayData& data, const SCharacterCreationParams& params,
                             bool bKeepInventory);
// The rules script completes a new character's statistics; a table filled before any game loaded the
// script loads it for this call only.
void CompleteNewCharacterStats(CHeroGameplayData& data, uint32_t nTemplateId);
