#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"

namespace {

constexpr int AMMUNITION_SLOT = 7;
constexpr int FIRST_HIDDEN_SLOT = 9;
constexpr int LAST_HIDDEN_SLOT = 12;

} // namespace

bool CUnit::IsWeaponInHand(int nHand) const
{
    return (nHand == 0 || nHand == 1) && (m_nUnitFlags & UNIT_WEAPONS_DRAWN) && GetWeaponByKey(nHand);
}

bool CUnit::IsEquipmentSlotShown(int nSlot) const
{
    if (nSlot >= FIRST_HIDDEN_SLOT && nSlot <= LAST_HIDDEN_SLOT)
        return false;
    if (nSlot != AMMUNITION_SLOT)
        return true;
    for (int nHand : {0, 1}) {
        const CWeapon* pWeapon = GetWeaponByKey(nHand);
        if (pWeapon && GetRecordWord(pWeapon->GetParams(), ITEM_WORD_OWN_QUIVER) == 0)
            return true;
    }
    return false;
}

uint32_t CUnit::GetAnimationParamsId() const
{
    return GetParamsWord(UNIT_WORD_ANIMATION_PARAMS);
}
