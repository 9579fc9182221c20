// The weapon side of combat: missile and reach of a weapon, and the reach, height and shot tests.
#include "gamecore/Gameplay/Units/WeaponReach.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/LinesOfSight.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/MissileTrace.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// Body slot of the ammunition.
constexpr int EQUIPMENT_KEY_AMMUNITION = 7;
// A rider's reach grows by half.
constexpr int32_t RIDER_REACH_PERCENT = 150;
// 16.16 tangent of direction step 39: the strike height grows by 1.42 per unit of distance.
constexpr int64_t STRIKE_HEIGHT_SLOPE = 93053;
// These floors matter only close up: the slope overtakes 96 from distance 69 and 128 from distance
// 91.
constexpr int32_t STRIKE_HEIGHT_MIN_BELOW = 96;
constexpr int32_t STRIKE_HEIGHT_MIN_ABOVE = 128;
// Facing tolerance on foot; a rider's side window, in direction steps.
constexpr int FACING_TOLERANCE = 32;
// Signed steps of a 256-step circle: 16 to 112 is 22.5 to 157.5 degrees, centred on the quarter
// turn at 64.
constexpr int RIDER_SIDE_NEAR = 16;
constexpr int RIDER_SIDE_FAR = 112;
constexpr int QUARTER_TURN = 64;
constexpr int SHOT_ELEVATION_LIMIT = 48;
constexpr int SHOT_ANIM_ELEVATION = 16;

// Reads one 32-bit word of a parameter record; an id without a record reads as 0.
int32_t ParamsInt(uint32_t nParamsId, int nWord)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nParamsId);
    return pInfo ? pInfo->GetInt(nWord) : 0;
}

// A dry run of the missile from start to the aim point reaches the target.
bool IsShotLineClear(uint32_t nMissile, const CUnit& owner, const CSPoint3D& start, const CStoreable& target,
                     const CSPoint3D& aim)
{
    // Parameters are addressed by word, so the member's byte offset is divided by 4: a member at
    // byte 8 is word 2 of the block.
    const int32_t nFlags = ParamsInt(nMissile, MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nMissileFlags) / 4);
    const int32_t nStep = ParamsInt(nMissile, MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nSpeed) / 4);
    CRef<CStoreable> hit;
    return TraceShot(nFlags, *owner.GetLevel(), const_cast<CUnit*>(&owner), start, const_cast<CStoreable*>(&target),
                     aim, nStep, hit) == 1;
}

// Wraps a difference of directions to -128..127, the shorter way round. Yaw 250 minus direction 10
// is 240, which becomes -16.
int SignedByte(int nValue)
{
    return static_cast<int8_t>(static_cast<uint8_t>(nValue));
}

// The rider's side: the angle to the side the target lies on and whether it lies in the side window.
int RiderAnswer(int d, bool bRightSide, int* pAngle)
{
    // The angle is measured from the middle of the side, not from the facing. With d = 40 on the
    // right it is |40 - 64| = 24; d = -40 on the left gives the same.
    const int nOut = std::abs(SignedByte(bRightSide ? d - QUARTER_TURN : d + QUARTER_TURN));
    if (pAngle)
        *pAngle = nOut;
    // Mirrors the left side onto the right so one window serves both. A target on the other side
    // turns negative and fails.
    const int nSide = bRightSide ? d : -d;
    return nSide >= RIDER_SIDE_NEAR && nSide <= RIDER_SIDE_FAR ? REACH_IN_FRONT : REACH_NOT_FACING;
}

int FacingAnswer(const CUnit& attacker, uint8_t nDirection, bool bSwing, int* pAngle)
{
    if (!attacker.GetMount()) {
        const int nOut = std::abs(SignedByte(attacker.GetYaw() - nDirection));
        if (pAngle)
            *pAngle = nOut;
        return nOut <= FACING_TOLERANCE ? REACH_IN_FRONT : REACH_NOT_FACING;
    }
    // A rider strikes sideways: the window is a quarter turn to either side of the facing.
    const int d = SignedByte(nDirection - attacker.GetYaw());
    // Only a swing looks at the animation under way; -1 matches neither strike, so a plain test
    // picks the side the target lies on.
    const int16_t nAnim = bSwing ? attacker.GetAnimIndex() : -1;
    if (nAnim == ANIM_RIDER_STRIKE_RIGHT || nAnim == ANIM_RIDER_STRIKE_LEFT)
        return RiderAnswer(d, nAnim == ANIM_RIDER_STRIKE_RIGHT, pAngle);
    int nOut = 0;
    const int nAnswer = RiderAnswer(d, d > 0, &nOut);
    if (pAngle)
        *pAngle = nOut;
    if (!bSwing)
        return nAnswer;
    // A swing in another animation is held to the narrower tolerance around the quarter turn. At d
    // = 100 the angle is 36, so it fails here although the side window would accept it.
    return nOut <= FACING_TOLERANCE ? REACH_IN_FRONT : REACH_NOT_FACING;
}

} // namespace

// The weapon's own missile wins over the ammunition's. Ammunition counts only when its kind shares
// a bit with those the weapon takes: kind 2 fits a mask of 6. Without ammunition nMissile is 0,
// and so is the result.
uint32_t CWeapon::GetShotParamsId() const
{
    const uint32_t nOwn = GetParamsWord(PARAMS_WORD_WEAPON_MISSILE);
    if (nOwn)
        return nOwn;
    CUnit* pOwner = GetOwnerUnit();
    const CEquipment* pAmmunition = pOwner ? pOwner->GetEquipmentByKey(EQUIPMENT_KEY_AMMUNITION) : nullptr;
    const uint32_t nMissile = pAmmunition ? pAmmunition->GetParamsWord(PARAMS_WORD_WEAPON_MISSILE) : 0;
    const uint32_t nKinds = static_cast<uint32_t>(ParamsInt(nMissile, PARAMS_WORD_MISSILE_AMMO_KIND));
    return nKinds & GetParamsWord(PARAMS_WORD_WEAPON_AMMO_BITS) ? nMissile : 0;
}

bool CWeapon::HasDirectStrike() const
{
    const uint32_t nMissile = GetShotParamsId();
    return nMissile && GetMissileLaunchMode(nMissile) == MISSILE_LAUNCH_INSTANT;
}

int32_t CWeapon::GetReach() const
{
    const int32_t nReach = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_WEAPON_REACH));
    const CUnit* pOwner = GetOwnerUnit();
    // Multiplying before dividing keeps the half; the rest is truncated, so a reach of 75 becomes
    // 112.
    return pOwner && pOwner->GetMount() ? nReach * RIDER_REACH_PERCENT / 100 : nReach;
}

int CWeapon::CheckReach(const CStoreable* pTarget) const
{
    const CUnit* pOwner = GetOwnerUnit();
    // Instant missiles are judged like a strike by the owner's reach test, others by CheckShot. A
    // weapon with no missile also goes to CheckShot and gets REACH_NONE.
    if (HasDirectStrike())
        return pOwner ? pOwner->IsInWeaponReach(this, pTarget, true, false, nullptr) : REACH_NONE;
    int16_t nAnim = 0;
    int8_t nElevation = 0;
    return CheckShot(pTarget, nAnim, nElevation);
}

int CWeapon::CheckShot(const CStoreable* pTarget, int16_t& nAnim, int8_t& nElevation) const
{
    // Both outputs are set before the first return, so callers can read them after a refusal as
    // well.
    nAnim = ANIM_SHOT_LEVEL;
    nElevation = 0;
    const uint32_t nMissile = GetShotParamsId();
    const CUnit* pOwner = GetOwnerUnit();
    // The owner's level is tested for null separately, since two objects without a level would
    // compare as equal.
    if (!nMissile || !pOwner || !pTarget || !pOwner->GetLevel() || pOwner->GetLevel() != pTarget->GetLevel())
        return REACH_NONE;
    CSPoint3D start = pOwner->GetPosition();
    start.z += pOwner->GetMeshHeight() / 2;
    CSPoint3D aim;
    pTarget->GetEffectPosition(aim);
    const int32_t nDistance = ApproxDistance2D(start, aim);
    // Elevation is in signed direction steps, from half the owner's mesh height to the target's
    // effect position.
    nElevation = static_cast<int8_t>(GetAngleOfVector(nDistance, aim.z - start.z));
    const bool bFlies = HasMissileLaunchMode1Or4(nMissile);
    const int nShot = ClassifyShot(nDistance, static_cast<int32_t>(GetParamsWord(PARAMS_WORD_WEAPON_MIN_SHOT)),
                                   static_cast<int32_t>(GetParamsWord(PARAMS_WORD_WEAPON_MAX_SHOT)), nElevation, bFlies,
                                   nAnim);
    // Distance and elevation are settled first, so the missile is traced only for a shot that
    // passes them.
    if (nShot != REACH_IN_FRONT)
        return nShot;
    // A flying missile must find its way: the shot is flown ahead of time at the missile's own speed.
    if (bFlies && !IsShotLineClear(nMissile, *pOwner, start, *pTarget, aim))
        return REACH_SHOT_BLOCKED;
    const CSPoint3D& from = pOwner->GetPosition();
    const CSPoint3D& to = pTarget->GetPosition();
    const uint8_t nDirection = GetAngleFromTo(to.x, to.y, from.x, from.y);
    // Mounted or not, the owner must face the target within 32 steps; the riders' side window
    // plays no part in shots.
    return std::abs(SignedByte(pOwner->GetYaw() - nDirection)) <= FACING_TOLERANCE ? REACH_IN_FRONT
                                                                                      : REACH_NOT_FACING;
}

int ClassifyShot(int32_t nDistance, int32_t nMin, int32_t nMax, int8_t nElevation, bool bCheckElevation,
                 int16_t& nAnimOut)
{
    nAnimOut = ANIM_SHOT_LEVEL;
    // Both limits are inclusive: a distance equal to nMin or nMax passes.
    if (nDistance < nMin)
        return REACH_TOO_CLOSE;
    if (nDistance > nMax)
        return REACH_NONE;
    // One comparison covers both ends. Elevation 48 gives 96 and passes, 49 gives 97 and fails,
    // and -49 wraps to 255 and fails.
    if (bCheckElevation && ((nElevation + SHOT_ELEVATION_LIMIT) & 255) > 2 * SHOT_ELEVATION_LIMIT)
        return REACH_BAD_ELEVATION;
    // Exactly 16 or -16 still counts as level. Refused shots have returned by now with the level
    // animation.
    if (nElevation > SHOT_ANIM_ELEVATION)
        nAnimOut = ANIM_SHOT_UP;
    else if (nElevation < -SHOT_ANIM_ELEVATION)
        nAnimOut = ANIM_SHOT_DOWN;
    return REACH_IN_FRONT;
}

bool IsWithinStrikeHeight(const CStoreable* pTarget, const CStoreable* pAttacker, int32_t nDistance)
{
    // The product is taken in 64 bits because 32 would overflow beyond a distance of 23078.
    // Distance 200 gives 283.
    const int32_t a = static_cast<int32_t>(int64_t{nDistance} * STRIKE_HEIGHT_SLOPE / 65536);
    const int32_t nDiff = pTarget->GetPosition().z - pAttacker->GetPosition().z;
    return nDiff >= -std::max(a, STRIKE_HEIGHT_MIN_BELOW) && nDiff <= std::max(a, STRIKE_HEIGHT_MIN_ABOVE);
}

int IsAttackInReach(const CStoreable* pTarget, const CUnit* pAttacker, int32_t nReach, bool bSwing,
                    int32_t dx, int32_t dy, int* pAngle)
{
    if (pAngle)
        *pAngle = 0;
    // Unlike the later tests this one needs no geometry, and the level pointer it checks is
    // dereferenced for the line test below.
    if (!pTarget || !pAttacker || !pTarget->GetLevel() || pTarget->GetLevel() != pAttacker->GetLevel())
        return REACH_NONE;
    const CSPoint3D& a = pAttacker->GetPosition();
    const CSPoint3D& t = pTarget->GetPosition();
    // Only the planar position is shifted; the strike height is still taken from the attacker's
    // own z.
    const CSPoint3D p = {a.x + dx, a.y + dy, a.z};
    const int32_t nDistance = GetLength2D(t.x - p.x, t.y - p.y);
    const int32_t nMargin = bSwing ? REACH_SWING_MARGIN : 0;
    // A unit is reached by its radius; any other object at the nearest of its solid boxes.
    int32_t nMeasured = nDistance;
    // The class test is what makes the cast to CUnitBase valid. With reach 40 and radii 16 and 20
    // the limit is 76, or 108 for a swing.
    if (IsClassIdOf(pTarget->GetClassId(), CLASS_ID_UNIT_BASE))
        nReach += pAttacker->GetRadius() + static_cast<const CUnitBase*>(pTarget)->GetRadius();
    else {
        nReach += pAttacker->GetRadius();
        nMeasured = GetFootprintDistance(*pTarget, p);
    }
    if (nMeasured > nReach + nMargin)
        return REACH_NONE;
    CSPoint3D blockedAt;
    // The height window widens with the distance between centres, even where reach was measured to
    // the nearest box.
    if (IsLineBlocked(p, *pAttacker->GetLevel(), t, blockedAt, pTarget) ||
        !IsWithinStrikeHeight(pTarget, pAttacker, nDistance))
        return REACH_NONE;
    // The direction is taken from the shifted point, so the facing answer belongs to the position
    // being tried.
    return FacingAnswer(*pAttacker, GetAngleFromTo(t.x, t.y, p.x, p.y), bSwing, pAngle);
}
