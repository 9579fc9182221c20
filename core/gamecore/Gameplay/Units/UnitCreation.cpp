// A unit made from an object-id record and written back into one: the record's template and, per body
// place, the equipment it carries with the equipment block's values (value A, value B and the look).
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"

void CUnit::ApplyObjectId(const SUnitCreateParams& record)
{
    SetUpFromCreateParams(record);
}

void CUnit::SetUpFromCreateParams(const SUnitCreateParams& record)
{
    BindParams(record.m_nParamsId);
    bool bEquipped = false;
    for (int nPlace = 0; nPlace < OBJECT_ID_SLOTS; ++nPlace) {
        const SUnitCreateParams::SSlot& entry = record.m_aSlots[nPlace];
        // The built-in weapon already holds place 0 when the params name one.
        if (!entry.m_nParamsId || GetEquipmentByKey(nPlace))
            continue;
        if (CreateEquipment(entry.m_nParamsId, entry.m_nLevel, entry.m_nClass, entry.m_nGrade, static_cast<uint8_t>(nPlace)))
            bEquipped = true;
    }
    if (bEquipped)
        RefreshEquipmentStats(0, 1);
}

void CUnit::FillCreateParams(SUnitCreateParams& record) const
{
    InitUnitCreateParams(record);
    record.m_nParamsId = GetParamsId();
    record.m_nUnitLevel = m_Stats.m_nLevel;
    for (const CRef<CGeneric>& item : m_arrItems) {
        if (!IsClassIdOf(item->GetClassId(), CEquipment::CLASS_ID))
            continue;
        const auto& equipment = static_cast<const CEquipment&>(*item);
        const int nPlace = equipment.GetSlot();
        if (nPlace >= OBJECT_ID_SLOTS)
            continue;
        SUnitCreateParams::SSlot& entry = record.m_aSlots[nPlace];
        entry.m_nParamsId = equipment.GetParamsId();
        entry.m_nLevel = equipment.GetBlock().GetShort(EQUIPMENT_BLOCK_VALUE_A);
        entry.m_nClass = equipment.GetBlock().GetShort(EQUIPMENT_BLOCK_VALUE_B);
        entry.m_nGrade = equipment.GetBlock().GetShort(EQUIPMENT_BLOCK_TEXTURE_VARIANT);
    }
}

int CUnit::DumpToText(CSStringA& strOut)
{
    // A unit named by its object id writes the id of what it is and carries now.
    if (!GetName().IsEmpty()) {
        SUnitCreateParams record;
        FillCreateParams(record);
        CSStringA strId;
        FormatObjectId(record, strId);
        SetName(strId);
    }
    return CUnitBase::DumpToText(strOut);
}
