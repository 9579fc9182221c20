/*
 * Turns an item template into an object lying in a level. DropItemAtPosition checks the level,
 * point and template, settles the form and height and generates the equipment block;
 * LayItemOnGround then creates the form, hands it the item's data and places it. Equipment and
 * other items take separate paths, since equipment lies as a different template from its own.
 */
#include "gamecore/Gameplay/GroundItem.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Gameplay/World/World.h"

#include <vector>

uint32_t GetItemGroundForm(uint32_t nItem)
{
    if (IsTemplateOfClass(nItem, CLASS_ID_EQUIPMENT))
        return static_cast<uint32_t>(GetTemplateWord(nItem, PARAMS_WORD_EQUIPMENT_ARTEFACT));
    return GetItemKindOfTemplate(nItem) != ITEM_KIND_NONE ? nItem : 0;
}

CStoreable* LayItemOnGround(CWorld& level, const CSPoint3D& at, uint8_t nDirection, const SGroundItem& item)
{
    // The reference here is dropped on return, so a rejected object goes away by itself, while a
    // placed one lives on through the level's hold. The returned pointer is borrowed.
    CRef<CGeneric> object(item.m_nForm ? CreateObjectFromParams(item.m_nForm, 255, -1) : nullptr);
    auto* pObject = dynamic_cast<CStoreable*>(object.Get());
    auto* pEquipment = dynamic_cast<CEquipmentArtefact*>(pObject);
    // An equipment artefact without its equipment, or equipment in any other form, could never be
    // picked up as what was dropped.
    if (!pObject || (pEquipment != nullptr) != IsTemplateOfClass(item.m_nItem, CLASS_ID_EQUIPMENT))
        return nullptr;
    if (pEquipment) {
        pEquipment->SetFromItem(item.m_nForm, item.m_nItem, item.m_pEquipmentBlock);
    } else {
        // Without a carried entry, as in a drop by DropItemAtPosition, the object keeps just what
        // its params give it.
        pObject->BindParams(item.m_nForm);
        // The world form keeps the item's block, stack key and name, so that it comes back unchanged.
        if (auto* pArtefact = dynamic_cast<CItemArtefact*>(pObject); pArtefact && item.m_pEntry)
            pArtefact->SetFromItem(item.m_pEntry->GetSlotObject(), item.m_pEntry->m_nStackKey,
                                   item.m_pEntry->m_strName);
    }
    const uint8_t anDir[3] = {nDirection, 0, 0};
    pObject->PlaceInLevel(&level, at, anDir, 0, 0, 0);
    return pObject;
}

int DropItemAtPosition(uint32_t nWorldScriptObject, int32_t x, int32_t y, int32_t z, uint32_t nItem, uint32_t nUpdate)
{
    CWorld* pLevel = GetScriptLevel(nWorldScriptObject);
    if (!pLevel)
        return 0;
    // The negative test is needed besides the shifted one, because a negative coordinate stays
    // negative after the shift and would pass the upper bounds.
    if (x < 0 || y < 0 || (x >> TERRAIN_SQUARE_SHIFT) >= pLevel->GetWidth() ||
        (y >> TERRAIN_SQUARE_SHIFT) >= pLevel->GetHeight()) {
        REPORT_ERROR("No item dropped at (%d, %d): the point lies outside level %d", x, y, pLevel->GetLevelNumber());
        return 0;
    }
    if (!IsTemplateOfClass(nItem, CLASS_ID_EQUIPMENT) && GetItemKindOfTemplate(nItem) == ITEM_KIND_NONE) {
        REPORT_ERROR("No item dropped: template 0x%x is no item", nItem);
        return 0;
    }
    // The given template replaces the item's own form. Equipment with no dropped form yields 0
    // here, and LayItemOnGround then makes nothing, so the result is 0 without a report.
    const uint32_t nForm = nUpdate ? nUpdate : GetItemGroundForm(nItem);
    CSPoint3D at{x, y, z};
    if (z == 0) {
        int bInWater = 0;
        at.z = pLevel->GetSurfaceHeight(x, y, bInWater);
    }
    // Equipment gets the block an object-id text naming it without values would give.
    SUnitCreateParams record;
    record.m_aSlots[0].m_nParamsId = nItem;
    // The item refers to this buffer by pointer, so it must outlive the call below; an empty one
    // is passed as null.
    std::vector<uint8_t> arrBlock;
    GenerateItemEquipmentBlock(record, arrBlock);
    return LayItemOnGround(*pLevel, at, 0, {nItem, nForm, arrBlock.empty() ? nullptr : arrBlock.data(), nullptr}) ? 1
                                                                                                                  : 0;
}
