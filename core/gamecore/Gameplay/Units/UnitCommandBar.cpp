// The unit's answers to the command bar: how far an attack order reaches and which commands it offers.
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"

namespace {

// Command types: melee attacks, shots, the gate, the weapon-drawing command and riding's two.
constexpr int COMMAND_ATTACK_FIRST = 27;
constexpr int COMMAND_ATTACK_LAST = 30;
constexpr int COMMAND_SHOT_FIRST = 113;
constexpr int COMMAND_SHOT_LAST = 114;
constexpr int COMMAND_GATE = 44;
constexpr int COMMAND_WEAPONS = 33;
constexpr int COMMAND_RIDING_ONLY = 35;
constexpr int COMMAND_ON_FOOT_ONLY = 36;
constexpr int COMMAND_CODE_LAST_PLAIN = 65;
constexpr int COMMAND_CODE_OFFSET = 26;
// Weapon params: the shot's reach.
constexpr int PARAMS_WORD_WEAPON_SHOT_REACH = 59;

} // namespace

int GetCommandActionCode(int nType, int& bFlag)
{
    bFlag = 0;
    if (nType <= COMMAND_CODE_LAST_PLAIN)
        return nType - COMMAND_CODE_OFFSET;
    if (nType == 66 || nType == 67) {
        bFlag = 1;
        return nType == 66 ? 25 : 28;
    }
    return -1;
}

int32_t CUnit::GetOrderValue(int nType, int32_t /*nValue*/, const CStoreable* pTarget) const
{
    if (nType == COMMAND_GATE)
        return pTarget && IsClassIdOf(pTarget->GetClassId(), CLASS_ID_GATE) ? COMMAND_GATE : 0;
    const bool bAttack = nType >= COMMAND_ATTACK_FIRST && nType <= COMMAND_ATTACK_LAST;
    const bool bShot = nType >= COMMAND_SHOT_FIRST && nType <= COMMAND_SHOT_LAST;
    if (!(bAttack || bShot) || !pTarget || !pTarget->IsAlive(nullptr, 0) || pTarget->GetLevel() != GetLevel() ||
        !pTarget->IsHittable() || !CanAttack(pTarget) || !HasUsableDrawnWeapon())
        return 0;
    return static_cast<int32_t>(GetHandWeapon()->GetParamsWord(bAttack ? PARAMS_WORD_WEAPON_REACH
                                                                       : PARAMS_WORD_WEAPON_SHOT_REACH));
}

int CUnit::CheckOrderTarget(int nType, int& bDisabled, int& bRefused, int& bActive, int32_t& nValue) const
{
    bRefused = bActive = 0;
    nValue = 0;
    const CUnitMove* pCtrl = GetMoveCtrl();
    const bool bRiding = pCtrl && pCtrl->IsRiding();
    bDisabled = bRiding ? 1 : 0;
    if (nType == COMMAND_WEAPONS && !GetWeaponByKey(0) && !GetWeaponByKey(1))
        bDisabled = 1;
    if (nType == COMMAND_RIDING_ONLY)
        return bRiding ? 1 : 0;
    if (nType == COMMAND_ON_FOOT_ONLY)
        return bRiding ? 0 : 1;
    return 1;
}
