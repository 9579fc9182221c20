#pragma once
// What an item weighs and how much room it takes, asked of its template (or of its own parameter block,
// which overrides the template's values for the kinds that carry one), and the lookup of an item by its
// entry id. Every inventory, storage and trade operation measures items through these helpers, so that
// the hero, its snapshots and the storages agree. Main thread only.
#include <cstdint>
#include <span>
#include <vector>

#include "gamecore/Gameplay/Units/InventoryItem.h"

// Template words of the item measures: equipment keeps its weight in word 9 and its grid size list
// (width, height) in word 10; every other kind its weight in word 30 and width, height and stack
// limit in words 31 to 33.
constexpr int ITEM_WORD_EQUIPMENT_WEIGHT = 9;
constexpr int ITEM_WORD_EQUIPMENT_SIZE = 10;
constexpr int ITEM_WORD_WEIGHT = 30;
constexpr int ITEM_WORD_EXTENTS = 31;
constexpr int ITEM_WORD_DEFAULT_BLOCK = ITEM_WORD_WEIGHT;
// The template flag word of an item template.
constexpr int ITEM_WORD_FLAGS = 8;
// Equipment carrying this template flag puts the hero in its special state.
constexpr uint32_t ITEM_FLAG_SPECIAL_STATE = 0x4000000;

// Width and height in grid cells and the most pieces one rectangle holds.
struct SItemExtents {
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nStackLimit = 0;
};

// The template id's class has all bits of nClassId (false for template 0).
bool IsTemplateOfClass(uint32_t nTemplateId, uint32_t nClassId);
// Word nWord of the template's parameter record; 0 for an unknown template.
int32_t GetTemplateWord(uint32_t nTemplateId, int nWord);
// The weight of one piece; pBlock is the item's own block (first word the weight), or null.
int32_t GetItemWeight(uint32_t nTemplateId, const uint8_t* pBlock);
// One piece of a stored item, with its own block when it has one.
int32_t GetPieceWeight(const CInventoryItem& item);
// The sum over the items of piece weight times count (saturated at the 32-bit maximum).
int32_t GetItemsWeight(std::span<const CInventoryItem> items);
// 1 with the extents when all three are above 0, else 0 (the item cannot enter a grid).
int GetItemExtents(const uint8_t* pBlock, uint32_t nTemplateId, SItemExtents& extents);
// The extents of a stored item (its own block when it has one).
int GetStoredItemExtents(const CInventoryItem& item, SItemExtents& extents);
// The template's default item block (its words from word 30 on), nBytes long.
std::vector<uint8_t> GetTemplateDefaultBlock(uint32_t nTemplateId, size_t nBytes);
// Word nWord of the item's own block (kinds 2, 3, 4 and 6), else of its template's default block; 0 past
// the end of the own block.
int32_t GetItemBlockWord(const CInventoryItem& item, int nWord);
// Index of the first item with the entry id, or -1.
int FindItemEntry(std::span<const CInventoryItem> items, int32_t nEntryId);
// Index of the first item of the template, or -1.
int FindItemByTemplate(std::span<const CInventoryItem> items, uint32_t nTemplateId);
