/*
 * Forwards join questions to the item rules of the hero that GetHeroScreenHero returns. A
 * file-wide pointer picks the object that answers; it starts at the built-in one and
 * SetHeroItemJoins swaps it. GetHeroItemJoins reads the pointer at the time of the call, so a
 * reference fetched before a swap still names the earlier object.
 */
#include "gamecore/Interface/Inventory/HeroItemJoins.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"

namespace {

class CLocalHeroJoins final : public IHeroItemJoins {
public:
    bool CanJoinItems(const CInventoryItem& source, const CInventoryItem& target) override
    {
        const CHero* pHero = GetHeroScreenHero();
        return pHero && pHero->GetHeroItems().CanJoinItems(source.m_nTemplateId, target.m_nTemplateId,
                                                           source.GetEquipmentBlock(), source.GetSlotObject(),
                                                           target.GetEquipmentBlock());
    }
    bool CanJoinEntryIntoPosition(int32_t nEntryId, int nPosition, uint32_t& nTargetTemplate) override
    {
        // Cleared first, so that a missing hero leaves 0 here and not the caller's old value.
        nTargetTemplate = 0;
        const CHero* pHero = GetHeroScreenHero();
        return pHero && pHero->GetHeroItems().CanJoinIntoPositionById(nPosition, nEntryId, nTargetTemplate);
    }
    bool CanJoinPositions(int nTarget, int nSource) override
    {
        uint32_t nSourceTemplate = 0, nTargetTemplate = 0;
        const CHero* pHero = GetHeroScreenHero();
        return pHero && pHero->GetHeroItems().CanJoinPositions(nTarget, nSource, nSourceTemplate, nTargetTemplate);
    }
};

CLocalHeroJoins g_localHeroJoins;
IHeroItemJoins* g_pJoins = &g_localHeroJoins;

} // namespace

IHeroItemJoins& GetHeroItemJoins()
{
    return *g_pJoins;
}

IHeroItemJoins* SetHeroItemJoins(IHeroItemJoins* pJoins)
{
    IHeroItemJoins* pBefore = g_pJoins;
    // Null falls back to the built-in object, so g_pJoins is never null and GetHeroItemJoins can
    // dereference it unchecked. Nothing here deletes an installed object; its owner must keep it
    // alive while it is installed.
    g_pJoins = pJoins ? pJoins : &g_localHeroJoins;
    return pBefore;
}
