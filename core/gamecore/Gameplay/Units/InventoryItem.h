#pragma once
// The record of an item that is not a world object: every inventory, unit and shop stock, container
// content, trade offer and item command holds its items in this form. An item names its template (a
// params id), has a kind derived from the template's class, a count, a stack key, an optional custom name,
// an entry id unique within its owner, a screen position, and optionally its own per-kind parameter block
// that overrides the template's default block. The block's bytes are the layout that compiled scripts read
// and write by position. Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/StringW.h"

class CSArchive;
struct SUnitCreateParams;

enum EItemKind : uint8_t {
    ITEM_KIND_NONE = 0,
    ITEM_KIND_EQUIPMENT = 1,
    ITEM_KIND_POTION = 2,
    ITEM_KIND_SPECIAL = 3,
    ITEM_KIND_CUSTOM = 4,
    ITEM_KIND_FORMULA = 5,
    ITEM_KIND_TRAP = 6,
    ITEM_KIND_TELEPORT = 7,
    ITEM_KIND_COUNT = 8,
};

// Bytes of the own parameter block of each kind (0: the kind never has one).
constexpr int ITEM_EQUIPMENT_BLOCK_SIZE = 154;
constexpr int ITEM_POTION_BLOCK_SIZE = 284;
int GetItemBlockSize(uint8_t nKind);
// The class id of a template (params id); 0 for none or an unknown id.
uint32_t GetTemplateClassId(uint32_t nTemplateId);
// The kind an item built from the template gets (never equipment: that comes only from SetEquipment).
uint8_t GetItemKindOfTemplate(uint32_t nTemplateId);
// Plain equipment: the template's class is equipment but not a magic card.
bool IsPlainEquipmentTemplate(uint32_t nTemplateId);
// The default look index of generated equipment from its first creation value.
int GetDefaultEquipmentLook(int nValueA);

class CInventoryItem {
public:
    CInventoryItem() = default;
    CInventoryItem(const CInventoryItem& other) = default;
    CInventoryItem& operator=(const CInventoryItem& other) = default;

    // Kind 1 with a copy of the 154-byte block; count 1, stack key -1. The name is kept.
    void SetEquipment(uint32_t nTemplateId, const uint8_t* pBlock, int32_t nEntryId, int16_t nX, int16_t nY);
    // An item of the template's kind, count 1; kinds 2, 3, 4 and 6 copy pSourceBlock as their own block.
    void SetFromTemplate(uint32_t nTemplateId, const CSStringW& strName, int32_t nStackKey,
                         const uint8_t* pSourceBlock, int32_t nEntryId, int16_t nX, int16_t nY);

    // The own block for kinds 2, 3, 4 and 6; null otherwise (kind 1 included) and without one.
    const uint8_t* GetSlotObject() const;
    bool HasOwnParams() const { return GetSlotObject() != nullptr; }
    // The 154-byte block of an equipment item; null for other kinds and without one.
    const uint8_t* GetEquipmentBlock() const;
    uint8_t* GetEquipmentBlock();
    bool IsMagicCard() const;
    bool IsUnstackable() const;
    bool CanStackWith(const CInventoryItem& other) const;

    // Stored form: kind, template by name, stack key, name, count, entry id, position, block flag and the
    // block field by field. Restore refuses (reports, fails the archive) a kind above 7 and a block flag
    // on a kind without a block; an item whose template no longer exists reads as template 0 and is for
    // the caller to drop (IsDropped).
    void Store(CSArchive& archive) const;
    bool Restore(CSArchive& archive);
    bool IsDropped() const { return m_nTemplateId == 0; }

    uint8_t m_nKind = ITEM_KIND_NONE;
    uint32_t m_nTemplateId = 0;
    int32_t m_nStackKey = -1;
    CSStringW m_strName;
    int16_t m_nCount = 0;
    int32_t m_nEntryId = 0;
    int16_t m_nPosX = 0;
    int16_t m_nPosY = 0;
    // The own block; empty for none.
    std::vector<uint8_t> m_arrParams;
};

using CInventoryItems = std::vector<CInventoryItem>;

// The stacking test: a key of 0 or less counts as -1; own blocks stack only under a positive key, and
// potions only with equal blocks; plain equipment never stacks.
bool ItemsStackable(int32_t nStackKey, uint32_t nTemplateId, const CInventoryItem& item, const uint8_t* pBlock);
// Index of the first item the test allows, or -1; with bWithRoom only a stack below its 16-bit limit.
int FindStackableItem(const CInventoryItems& arrItems, uint32_t nTemplateId, int32_t nStackKey, const uint8_t* pBlock,
                      bool bWithRoom = false);
// Adds one piece of the item: onto a stack when one takes it (a full stack takes none), else a copy at the
// end with the name and the next entry id from the counter. The index, or -1 for a kind-0 item.
int AddItemToArray(const CInventoryItem& item, CInventoryItems& arrItems, const CSStringW& strName,
                   int32_t& nEntryCounter);
// The equipment an item description names through its artefact (slot 0: template, value A, value B,
// look) with its block generated (value A 1 and value B 0 before the rules speak); 0 when the slot names
// no equipment template.
uint32_t GenerateItemEquipmentBlock(const SUnitCreateParams& description, std::vector<uint8_t>& arrBlock);
// Adds one piece of the item the description names: equipment described through its artefact as a new
// entry with its generated block (equipment never stacks); artefacts, traps and carried teleports onto a
// plain stack of their template, else as a new entry with the next entry id. The index, or -1.
int BuildItemsFromTemplateEntry(const SUnitCreateParams& description, CInventoryItems& arrItems, int32_t& nEntryCounter);
// Removes one piece; an emptied entry leaves the array. Indices outside the array do nothing.
void RemoveOneItem(CInventoryItems& arrItems, int nIndex);
// Pieces of the template without own blocks and with stack key -1.
int CountPlainItems(const CInventoryItems& arrItems, uint32_t nTemplateId);

// Item arrays in their stored form: count, grow step, the items. Loading bounds the count by the bytes
// left and drops (reporting) items whose template no longer exists.
void StoreItems(CSArchive& archive, const CInventoryItems& arrItems);
bool LoadItems(CSArchive& archive, CInventoryItems& arrItems);
