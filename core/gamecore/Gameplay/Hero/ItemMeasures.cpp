/*
 * Reads the weight, grid size and stack limit of an item from its template or from the block
 * stored with it. The class of the template decides the source: equipment has template words of
 * its own, some kinds use the template alone, and others prefer their block and fall back to the
 * template when it is null. A block starts with the same four values, in the same order, as the
 * template words from ITEM_WORD_WEIGHT on, which is why the template can stand in for it. Nothing
 * here changes an item.
 */
#include "gamecore/Gameplay/Hero/ItemMeasures.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// Copies instead of casting, since a byte pointer need not be aligned for a 32-bit read. The
// length is not known here, so the caller must pass a block of at least nWord + 1 words.
int32_t BlockWord(const uint8_t* pBlock, int nWord)
{
    int32_t nValue = 0;
    std::memcpy(&nValue, pBlock + 4 * nWord, sizeof(nValue));
    return nValue;
}

// Potions, special and custom artefacts and traps may carry their own block.
bool HasBlockValues(uint32_t nClassId)
{
    return IsClassIdOf(nClassId, CLASS_ID_POTION_ARTEFACT) || IsClassIdOf(nClassId, CLASS_ID_SPECIAL_ARTEFACT) ||
           IsClassIdOf(nClassId, CLASS_ID_CUSTOM_ARTEFACT) || IsClassIdOf(nClassId, CLASS_ID_TRAP);
}

bool HasTemplateValuesOnly(uint32_t nClassId)
{
    return IsClassIdOf(nClassId, CLASS_ID_ALCHEMY_FORMULA_ARTEFACT) || IsClassIdOf(nClassId, CLASS_ID_TELEPORT);
}

} // namespace

bool IsTemplateOfClass(uint32_t nTemplateId, uint32_t nClassId)
{
    return nTemplateId != 0 && IsClassIdOf(GetTemplateClassId(nTemplateId), nClassId);
}

int32_t GetTemplateWord(uint32_t nTemplateId, int nWord)
{
    const CUpdateInfo* pInfo = nTemplateId ? GetUpdateInfo(nTemplateId) : nullptr;
    return pInfo ? static_cast<int32_t>(pInfo->GetWord(nWord)) : 0;
}

int32_t GetItemWeight(uint32_t nTemplateId, const uint8_t* pBlock)
{
    if (nTemplateId == 0)
        return 0;
    const uint32_t nClassId = GetTemplateClassId(nTemplateId);
    if (IsClassIdOf(nClassId, CLASS_ID_EQUIPMENT))
        return GetTemplateWord(nTemplateId, ITEM_WORD_EQUIPMENT_WEIGHT);
    // A formula carries the artefact bits too; it always weighs what its template says.
    if (HasTemplateValuesOnly(nClassId))
        return GetTemplateWord(nTemplateId, ITEM_WORD_WEIGHT);
    if (HasBlockValues(nClassId))
        return pBlock ? BlockWord(pBlock, 0) : GetTemplateWord(nTemplateId, ITEM_WORD_WEIGHT);
    return 0;
}

int32_t GetPieceWeight(const CInventoryItem& item)
{
    return item.m_nKind == ITEM_KIND_NONE ? 0 : GetItemWeight(item.m_nTemplateId, item.GetSlotObject());
}

int32_t GetItemsWeight(std::span<const CInventoryItem> items)
{
    // The 64-bit sum can pass the 32-bit range before it is capped: two pieces of weight
    // 2,000,000,000 add up to 4,000,000,000 and come out as 2,147,483,647.
    int64_t nTotal = 0;
    for (const CInventoryItem& item : items)
        nTotal += static_cast<int64_t>(GetPieceWeight(item)) * item.m_nCount;
    return static_cast<int32_t>(std::min<int64_t>(nTotal, std::numeric_limits<int32_t>::max()));
}

int GetItemExtents(const uint8_t* pBlock, uint32_t nTemplateId, SItemExtents& extents)
{
    extents = {};
    if (nTemplateId == 0)
        return 0;
    const uint32_t nClassId = GetTemplateClassId(nTemplateId);
    if (IsClassIdOf(nClassId, CLASS_ID_EQUIPMENT)) {
        const CUpdateInfo* pInfo = GetUpdateInfo(nTemplateId);
        const auto* pSize = pInfo ? pInfo->GetArray<int32_t>(ITEM_WORD_EQUIPMENT_SIZE) : nullptr;
        // Both entries must exist before they are read; a shorter list counts as having no
        // extents.
        if (!pSize || pSize->GetCount() < 2)
            return 0;
        // The limit of 1 keeps equipment from stacking, because a cell covered by one piece is
        // already full.
        extents = {pSize->GetData()[0], pSize->GetData()[1], 1};
    } else if (HasTemplateValuesOnly(nClassId) || (HasBlockValues(nClassId) && !pBlock)) {
        // The template-only kinds are asked first, so a formula takes its size from the template
        // even when a block is passed.
        extents = {GetTemplateWord(nTemplateId, ITEM_WORD_EXTENTS), GetTemplateWord(nTemplateId, ITEM_WORD_EXTENTS + 1),
                   GetTemplateWord(nTemplateId, ITEM_WORD_EXTENTS + 2)};
    } else if (HasBlockValues(nClassId)) {
        extents = {BlockWord(pBlock, 1), BlockWord(pBlock, 2), BlockWord(pBlock, 3)};
    } else {
        return 0;
    }
    // A result of 0 can leave some values set, such as a width beside a height of 0, so callers
    // must go by the result and not by the extents.
    return extents.m_nWidth > 0 && extents.m_nHeight > 0 && extents.m_nStackLimit > 0 ? 1 : 0;
}

int GetStoredItemExtents(const CInventoryItem& item, SItemExtents& extents)
{
    return GetItemExtents(item.GetSlotObject(), item.m_nTemplateId, extents);
}

std::vector<uint8_t> GetTemplateDefaultBlock(uint32_t nTemplateId, size_t nBytes)
{
    std::vector<uint8_t> arrBlock(nBytes, 0);
    for (size_t i = 0; i * 4 < nBytes; ++i) {
        const int32_t nWord = GetTemplateWord(nTemplateId, ITEM_WORD_DEFAULT_BLOCK + static_cast<int>(i));
        // The last word may be cut short: 10 bytes take two whole words and the first 2 bytes of a
        // third. Without the minimum the copy would run past the vector.
        std::memcpy(arrBlock.data() + 4 * i, &nWord, std::min<size_t>(4, nBytes - 4 * i));
    }
    return arrBlock;
}

int32_t GetItemBlockWord(const CInventoryItem& item, int nWord)
{
    const uint8_t* pBlock = item.GetSlotObject();
    if (!pBlock)
        return GetTemplateWord(item.m_nTemplateId, ITEM_WORD_DEFAULT_BLOCK + nWord);
    int32_t nValue = 0;
    const size_t nOffset = 4 * static_cast<size_t>(nWord);
    // The offset is unsigned, so a negative word number needs its own test. A word that is not
    // wholly inside the block reads as 0 and does not fall back to the template.
    if (nWord >= 0 && nOffset + sizeof(nValue) <= item.m_arrParams.size())
        std::memcpy(&nValue, pBlock + nOffset, sizeof(nValue));
    return nValue;
}

int FindItemEntry(std::span<const CInventoryItem> items, int32_t nEntryId)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].m_nEntryId == nEntryId)
            return static_cast<int>(i);
    return -1;
}

int FindItemByTemplate(std::span<const CInventoryItem> items, uint32_t nTemplateId)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].m_nTemplateId == nTemplateId)
            return static_cast<int>(i);
    return -1;
}
