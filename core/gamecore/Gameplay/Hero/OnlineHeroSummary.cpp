#include "gamecore/Gameplay/Hero/OnlineHeroSummary.h"

#include <algorithm>
#include <vector>

#include "enginecore/StdLib/Archive.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroCharacterRecord.h"
#include "gamecore/Gameplay/Hero/LookFields.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// The look index of an equipment block, and the first creation value.
constexpr int EQUIPMENT_LOOK_OFFSET = 12;
constexpr int EQUIPMENT_VALUE_A_OFFSET = 0;

int16_t ClampToShort(int32_t nValue)
{
    return static_cast<int16_t>(std::clamp<int32_t>(nValue, -32768, 32767));
}

} // namespace

void WriteOnlineHeroSummary(CHero& hero, CSArchive& archive)
{
    StoreLookFields(archive, hero.GetParamsId(), hero);
    const SUnitStats& stats = hero.GetStats();
    archive.WriteI32(stats.m_nLevel);
    archive.WriteI32(stats.m_nExperience);
    archive.WriteI32(stats.m_nExperienceFraction);
    for (int nSlot = 0; nSlot < HERO_EQUIPMENT_SLOTS; ++nSlot) {
        const CEquipment* pEquipment = hero.GetHeroItems().GetEquipmentByKey(nSlot, true);
        if (!pEquipment || IsConjured(pEquipment)) {
            archive.WriteI32(0);
            continue;
        }
        // A slot whose template has no name reads back as empty, so its look word must not follow.
        if (WriteUpdateIdAsName(pEquipment->GetParamsId(), archive))
            archive.WriteI32(pEquipment->GetBlock().GetShort(EQUIPMENT_LOOK_OFFSET));
    }
}

int ReadOnlineHeroSummary(SHeroCharacterRecord& record, CSArchive& archive)
{
    CHeroGameplayData& data = record.m_Data;
    data = CHeroGameplayData();
    RestoreLookFields(archive, data);
    // The statistics block is packed: its fields are read into locals and stored by value.
    int32_t nLevel = 0, nExperience = 0, nFraction = 0;
    archive.ReadI32(nLevel);
    archive.ReadI32(nExperience);
    archive.ReadI32(nFraction);
    data.m_Stats.m_nLevel = ClampToShort(nLevel);
    data.m_Stats.m_nExperience = nExperience;
    data.m_Stats.m_nExperienceFraction = ClampToShort(nFraction);
    for (CInventoryItem& item : data.m_aEquipped) {
        uint32_t nTemplateId = 0;
        bool bNamed = false;
        ReadUpdateIdByName(archive, nTemplateId, &bNamed);
        if (!archive.IsOk())
            return 0;
        if (!bNamed)
            continue;
        // The look word follows every name, also one this game's parameters do not know; that slot
        // stays empty but the rest of the summary stays in step.
        int32_t nLook = 0;
        archive.ReadI32(nLook);
        if (nTemplateId == 0)
            continue;
        std::vector<uint8_t> arrBlock(ITEM_EQUIPMENT_BLOCK_SIZE, 0);
        SEquipmentBlock block;
        block.SetShort(EQUIPMENT_VALUE_A_OFFSET, 1);
        block.SetShort(EQUIPMENT_LOOK_OFFSET, ClampToShort(nLook));
        std::copy(block.m_abBytes.begin(), block.m_abBytes.end(), arrBlock.begin());
        item.SetEquipment(nTemplateId, arrBlock.data(), data.m_nNextEntryId++, 0, 0);
    }
    return archive.IsOk() ? 1 : 0;
}
