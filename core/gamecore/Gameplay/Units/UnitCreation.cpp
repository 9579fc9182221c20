// A unit made from an object-id record and written back into one: the record's template and, per body
// place, the equipment it carries with the equipment block's values (value A, value B and the look).
#include <algorithm>

#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

void CUnit::ApplyObjectId(const SUnitCreateParams& record)
{
    SetUpFromCreateParams(record);
}

void CUnit::SetUpFromCreateParams(const SUnitCreateParams& record)
{
    if (GetBodyVariant() < 0)
        ChooseBodyVariant(record.m_nParamsId);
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
    ComputeStartingStats(record.m_nUnitLevel, true);
    if (bEquipped)
        RefreshEquipmentStats(0, 1);
}

int CUnit::GetBodyVariant() const
{
    return static_cast<int8_t>(m_entity.GetVariant());
}

uint32_t CUnit::GetMeshKey() const
{
    const CParamsSimpleArray<int32_t>* pLooks = m_pParams ? m_pParams->GetArray<int32_t>(UNIT_WORD_LOOKS) : nullptr;
    if (!pLooks || pLooks->GetCount() == 0)
        return 0;
    const int nVariant = std::clamp(GetBodyVariant(), 0, pLooks->GetCount() - 1);
    return static_cast<uint32_t>((*pLooks)[nVariant]);
}

const CGameMeshParams* CUnit::FindOwnMeshParams() const
{
    return m_pParams ? GetMeshParamsStore().FindGameMeshParams(GetParamsId(), GetMeshKey()) : nullptr;
}

const char* CUnit::GetModelName() const
{
    return DEFAULT_MESH_NAME;
}

void CUnit::ChooseBodyVariant(uint32_t nTemplateId)
{
    const CUpdateInfo* pTemplate = GetUpdateInfo(nTemplateId);
    if (!pTemplate)
        return;
    // The shared generator: every peer creating the unit draws the same body.
    const CParamsSimpleArray<int32_t>* pLooks = pTemplate->GetArray<int32_t>(UNIT_WORD_LOOKS);
    if (pLooks && pLooks->GetCount() > 0) {
        m_entity.SetVariant(static_cast<uint8_t>(DrawGameRandom() % pLooks->GetCount()));
        return;
    }
    int nFirst = 0, nLast = 0;
    if (!HasVariantRange(pTemplate->GetString(PARAMS_WORD_MODEL_NAME), nFirst, nLast))
        return;
    const int nVariant = nFirst < nLast ? nFirst + DrawGameRandom() % (nLast - nFirst + 1) : nFirst;
    m_entity.SetVariant(static_cast<uint8_t>(nVariant));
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
