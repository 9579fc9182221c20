// What blows take from a unit: the weapon broken in its hand, the shield pulled from its other hand and
// the weapon knocked out of its hand. Dropped items fall at the unit's feet as equipment artefacts.
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/GroundItem.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"

namespace {

// Rules commands that fill the block of a broken weapon: a club broken into a club, any other weapon.
constexpr int RULES_BROKEN_CLUB_BLOCK = 8;
constexpr int RULES_BROKEN_WEAPON_BLOCK = 6;

// A hero's player reads what a blow took from it on the screen.
void TellLocalHero(const CUnit& unit, const char* szKey)
{
    if (IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO))
        static_cast<const CHero&>(unit).TellLocalPlayer(szKey);
}

// The item leaves the unit's hand and lies at its feet (on the water or the ground); false when the
// item has no dropped form or the unit stands in no level.
bool DropAtFeet(CUnit& unit, CEquipment& item)
{
    const uint32_t nDropped = item.GetParamsWord(PARAMS_WORD_EQUIPMENT_ARTEFACT);
    CWorld* pLevel = unit.GetLevel();
    if (!nDropped || !pLevel)
        return false;
    CSPoint3D at = unit.GetPosition();
    int bInWater = 0;
    at.z = pLevel->GetSurfaceHeight(at.x, at.y, bInWater);
    return LayItemOnGround(*pLevel, at, unit.GetYaw(),
                           {item.GetParamsId(), nDropped, item.GetBlock().m_abBytes.data(), nullptr}) != nullptr;
}

} // namespace

void CUnit::ChangeHands(uint32_t nMask)
{
    // A unit in the middle of a swing or a reaction only shows the hands changed; the full change waits
    // for the end of that action.
    if (GetActionState() == ACTION_STATE_MELEE_REACTION || GetActionState() == ACTION_STATE_SWING) {
        m_nPendingHandMask |= nMask;
        m_mesh.UpdateUnitParts();
        InvalidateStats();
        return;
    }
    RebuildChangedEquipment(nMask);
}

void CUnit::RebuildPendingHands()
{
    const uint32_t nMask = m_nPendingHandMask;
    m_nPendingHandMask = 0;
    if (nMask)
        RebuildChangedEquipment(nMask);
}

uint32_t CUnit::TakeFromHand(int nHand, CEquipment& item)
{
    RemoveItem(&item);
    if (nHand != 0)
        return 1u << nHand;
    CEquipment* pOther = GetEquipmentByKey(1);
    if (!pOther || !(pOther->GetParamsWord(PARAMS_WORD_EQUIPMENT_FLAGS) & EQUIPMENT_FLAG_TO_HAND_0))
        return 1;
    MoveEquipmentToHand0();
    return 3;
}

void CUnit::BreakHandWeapon()
{
    CWeapon* pWeapon = GetWeaponByKey(0);
    if (!pWeapon || !(pWeapon->GetParamsWord(PARAMS_WORD_WEAPON_FLAGS) & WEAPON_FLAG_BREAKABLE))
        return;
    CRef<CGeneric> held;
    held.Share(pWeapon);
    const uint32_t nBroken = pWeapon->GetParamsWord(PARAMS_WORD_WEAPON_BROKEN_FORM);
    CRef<CGeneric> object(nBroken ? CreateObjectFromParams(nBroken, 255, -1) : nullptr);
    auto* pBroken = dynamic_cast<CWeapon*>(object.Get());
    if (!pBroken) {
        ChangeHands(TakeFromHand(0, *pWeapon));
        TellLocalHero(*this, "translateConsoleInfoPlayerBrokeSword");
        return;
    }
    const bool bClubs = IsClassIdOf(pWeapon->GetClassId(), CLASS_ID_MAGIC_CLUB) &&
                        IsClassIdOf(pBroken->GetClassId(), CLASS_ID_MAGIC_CLUB);
    SEquipmentBlock block;
    CallRules(bClubs ? RULES_BROKEN_CLUB_BLOCK : RULES_BROKEN_WEAPON_BLOCK,
              {RulesWord(pWeapon->GetBlock().m_abBytes.data()), pWeapon->GetParamsId(), RulesWord(block.m_abBytes.data()),
               nBroken});
    RemoveItem(pWeapon);
    pBroken->InitFromItem(nBroken, block, this, 0);
    AddItem(pBroken);
    ChangeHands(1);
    TellLocalHero(*this, "translateConsoleInfoPlayerBrokeSword");
}

void CUnit::PullShield()
{
    CEquipment* pItem = GetEquipmentByKey(1);
    if (!pItem || pItem->GetParamsWord(PARAMS_WORD_EQUIPMENT_ITEM_KIND) != EQUIPMENT_KIND_OFF_HAND ||
        (pItem->GetParamsWord(PARAMS_WORD_EQUIPMENT_FLAGS) & EQUIPMENT_FLAG_NOT_PULLED))
        return;
    CRef<CGeneric> held;
    held.Share(pItem);
    if (!DropAtFeet(*this, *pItem))
        return;
    RemoveItem(pItem);
    ChangeHands(2);
    TellLocalHero(*this, "translateConsoleInfoPlayerPullShield");
}

void CUnit::Disarm()
{
    if (!(GetUnitFlags() & UNIT_WEAPONS_DRAWN))
        return;
    const int nHand = GetWeaponByKey(0) ? 0 : 1;
    CWeapon* pWeapon = GetWeaponByKey(nHand);
    if (!pWeapon || (pWeapon->GetParamsWord(PARAMS_WORD_WEAPON_FLAGS) & WEAPON_FLAG_NOT_KNOCKED_OUT) ||
        pWeapon->GetParamsId() == GetParamsWord(PARAMS_WORD_BUILT_IN_WEAPON))
        return;
    CRef<CGeneric> held;
    held.Share(pWeapon);
    if (!DropAtFeet(*this, *pWeapon))
        return;
    ChangeHands(TakeFromHand(nHand, *pWeapon));
    TellLocalHero(*this, "translateConsoleInfoPlayerDisarmed");
}

void CUnit::UnequipHand(int nHand)
{
    CWeapon* pWeapon = GetWeaponByKey(nHand);
    if (!pWeapon)
        return;
    CRef<CGeneric> held;
    held.Share(pWeapon);
    ChangeHands(TakeFromHand(nHand, *pWeapon));
}
