// Blows and what they do: the blow at a swing's marker, the nearest object a weapon reaches, whether a
// blow lands and its damage.
#include <algorithm>
#include <vector>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Units/WeaponReach.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// Takes a strike from the marker of a swing to its effects. StrikeAtMarker keeps the unit's combat
// target if the weapon reaches it, else asks FindTargetInReach for the nearest object, while
// SweepSectorHits gathers the units a turning sector passes over. Both hand what they find to
// ResolveBlow, which decides whether the blow lands and calls CWeapon::ApplyBlow for damage. The
// combat counts are shared by these steps, and m_arrHitObjects keeps a sweep from striking a unit
// again in a later frame.
constexpr int ATTACK_CHARGE = 7;
constexpr int ATTACK_EVADED = 9;
// Attack type 10 strikes by leaving an object the rules name.
constexpr int ATTACK_PLACES_OBJECT = 10;
// Special blows that take something: the weapon break, the shield pulls.
constexpr int ATTACK_BREAK_WEAPON = 15;
constexpr int ATTACK_PULL_FIRST = 12;
constexpr int ATTACK_PULL_LAST = 14;
// Types 1 to 8 deal damage through the weapon in ResolveBlow. Later types can land without taking
// hit points there.
constexpr int ATTACK_DAMAGE_LAST = 8;
// Types 1 to 16 are counted as landed, blocked or missed. A parry (18) goes through ResolveBlow
// without touching the counts.
constexpr int ATTACK_SPECIAL_LAST = 16;
// Cells of the object lists, in world units (a power of two).
constexpr int OBJECT_CELL_SIZE = 1 << OBJECT_CELL_SHIFT;
// The scan around a striker reaches this far beyond twice the reach.
constexpr int32_t SCAN_MARGIN = 352;
// A rider's side strike reaches what lies strictly inside these directions from its facing.
constexpr int RIGHT_SIDE_LOW = 15;
constexpr int RIGHT_SIDE_HIGH = 113;
constexpr int LEFT_SIDE_LOW = 143;
// The left range mirrors the right one on the circle of 256 directions: 256 - 113 = 143 and 256 -
// 15 = 241. Both ends are excluded, so 16 to 112 is right and 144 to 240 is left.
constexpr int LEFT_SIDE_HIGH = 241;
// Hit kind of a weapon's blow.
constexpr int HIT_KIND_BLOW = 1;
// A defender's parry, and what its weapon does when a blow meets it: the block sound and the hit effect
// of material 6.
constexpr int REACTION_PARRY = 18;
constexpr int WEAPON_SOUND_BLOCK = 8;
constexpr int MATERIAL_PARRIED = 6;
// Sound entry of a weapon's impact on an item it takes.
constexpr int WEAPON_SOUND_IMPACT = 5;

// The rules code that decides whether a special attack type lands (-1: it is not asked).
int GetAttackRulesCode(int nType)
{
    // Types 1, 2 and 9 fall to the default, so ResolveBlow settles them without the rules. Types
    // 34 to 37 do ask the rules although they lie outside the counted range.
    switch (nType) {
    case 3: case 4: case 5: return 25;
    case 6: return 32;
    case 7: return 30;
    case 8: return 29;
    case 10: return 24;
    case 11: return 27;
    case 12: case 13: case 14: return 28;
    case 15: return 26;
    case 16: return 31;
    case 34: return 33;
    case 35: return 34;
    case 36: return 35;
    case 37: return 36;
    default: return -1;
    }
}

// A mount with a rider is struck through its rider.
bool IsRiddenMount(const CStoreable* pObject)
{
    // The class test has to come first, as the cast to CUnitBase holds only for objects of that
    // class.
    return IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) &&
           (pObject->GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_MOUNT) &&
           static_cast<const CUnitBase*>(pObject)->GetRider();
}

} // namespace

// ---- finding what a blow meets ----

void CUnit::StrikeAtMarker(int8_t nKind)
{
    // The local reference keeps the target in existence even if a call below makes the unit let go
    // of m_pCombatTarget.
    CRef<CStoreable> target = m_pCombatTarget;
    CStoreable* pTarget = target.Get();
    if (IsUnitObject(pTarget))
        NoteCombatContact(pTarget);
    // This comes before the weapon checks, so type 10 places its object even for a unit without a
    // weapon that strikes directly.
    if (m_nAttackType == ATTACK_PLACES_OBJECT)
        PlaceStrikeObject(pTarget);
    CWeapon* pWeapon = GetSwingWeapon(nKind);
    if (!pWeapon || !pWeapon->HasDirectStrike() || m_nAttackType == ATTACK_CHARGE)
        return;
    // The chosen target has precedence only while it is alive, on the same level and in front
    // within reach. Otherwise the swing goes to the nearest object that qualifies, which may be
    // one the unit was not fighting.
    CStoreable* pStruck = pTarget && pTarget->IsAlive(nullptr, 0) && pTarget->GetLevel() == GetLevel() &&
                                  IsInWeaponReach(pWeapon, pTarget, false, true, nullptr) == REACH_IN_FRONT
                              ? pTarget
                              : FindTargetInReach(pWeapon, 0);
    if (!pStruck) {
        if (m_nAttackType >= 1 && m_nAttackType <= ATTACK_SPECIAL_LAST)
            ++GetCombatCounts().m_nBlowsMissed;
        return;
    }
    CSPoint3D hit;
    pStruck->GetEffectPosition(hit);
    ResolveBlow(pWeapon, pStruck, hit);
}

void CUnit::PlaceStrikeObject(const CStoreable* pTarget)
{
    // An empty name gives id 0, and ShowEffectAt is still called with it. The effect stands at the
    // striker's own position and facing; the target only contributes to the shown and drawn
    // states, each of which is set if either of the two has it.
    const CSStringA strName = GetCombatRules().NearMissObjectName(*this, RULES_CODE_STRIKE_OBJECT);
    const uint32_t nParamsId = strName.IsEmpty() ? 0 : GetUpdateIdByName(strName.GetText());
    const bool bShown = GetShownCountdown() != 0 || (pTarget && pTarget->GetShownCountdown() != 0);
    const bool bDrawn = IsDrawnLately() || (pTarget && pTarget->IsDrawnLately());
    ShowEffectAt(nParamsId, GetLevel(), GetPosition(), GetYaw(), bShown, bDrawn);
}

namespace {

// Context of the cell visit. Units are only collected during the visit and struck after it, so no
// blow can change the object lists while they are being walked.
struct SSectorSweep {
    CUnit* pUnit;
    CWeapon* pWeapon;
    int32_t nRadius;
    int nLow;
    int nHigh;
    std::vector<CStoreable*> arrStruck;
};

bool NoteSectorUnit(CStoreable* pObject, void* pContext)
{
    auto& sweep = *static_cast<SSectorSweep*>(pContext);
    if (!IsUnitObject(pObject) || pObject == sweep.pUnit || !pObject->IsAlive(nullptr, 0))
        return true;
    const CSPoint3D& at = sweep.pUnit->GetPosition();
    const CSPoint3D& to = pObject->GetPosition();
    // The distance runs between centres, so the struck unit's own radius is added. With a body
    // radius of 50 and a sweep radius of 200, a distance of 249 is inside and 250 is not.
    if (ApproxDistance2D(at, to) >= static_cast<CUnit*>(pObject)->GetRadius() + sweep.nRadius)
        return true;
    // The cast wraps the difference into 0 to 255: a direction of 10 with a facing of 250 gives
    // -240, which becomes 16.
    const int nRelative = static_cast<uint8_t>(GetAngleFromTo(to.x, to.y, at.x, at.y) - sweep.pUnit->GetYaw());
    if (nRelative >= sweep.nLow && nRelative <= sweep.nHigh)
        sweep.arrStruck.push_back(pObject);
    return true;
}

} // namespace

void CUnit::SweepSectorHits(int nLength, int nFrame)
{
    CWeapon* pWeapon = GetHandWeapon();
    CWorld* pLevel = GetLevel();
    if (!pWeapon || !pWeapon->HasDirectStrike() || !pLevel)
        return;
    // The sector swept since the last frame, in 1/256 turns from the facing.
    SSectorSweep sweep{this, pWeapon, pWeapon->GetReach() + GetRadius(), 0, 255, {}};
    // A length below 1 leaves the full circle, 0 to 255, set above.
    if (nLength >= 1) {
        // Each frame's sector starts one step after the previous frame's end. With length 10,
        // frame 2 ends at 510 / 10 = 51 and frame 3 covers 52 to 76, so consecutive frames leave
        // no gap and do not overlap.
        sweep.nHigh = nFrame < 1 ? 0 : static_cast<uint8_t>(nFrame * 255 / nLength);
        // In animations longer than 255 frames the end may not advance in a frame. At length 300,
        // frame 1 gives an end of 0 and a start of 1; the minimum pulls the start back to 0 so
        // that the range is not empty.
        sweep.nLow = nFrame < 1 ? 0 : std::min(sweep.nHigh, (nFrame * 255 - 255) / nLength + 1);
    }
    const CSPoint3D& at = GetPosition();
    VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, at.x, at.y, sweep.nRadius + SCAN_MARGIN), false,
                        NoteSectorUnit, &sweep);
    for (CStoreable* pStruck : sweep.arrStruck) {
        const bool bStruckBefore = std::any_of(m_arrHitObjects.begin(), m_arrHitObjects.end(),
                                               [pStruck](const CRef<CStoreable>& hit) { return hit.Get() == pStruck; });
        // A blow may take the striker to another level; the units still waiting in the list belong
        // to the old one and are passed over.
        if (bStruckBefore || GetLevel() != pLevel)
            continue;
        CRef<CStoreable> held;
        held.Share(pStruck);
        CSPoint3D hit;
        pStruck->GetEffectPosition(hit);
        ResolveBlow(pWeapon, pStruck, hit);
        // The unit is recorded whatever ResolveBlow returned, so a dodged or blocked blow is not
        // tried again in the next frame.
        m_arrHitObjects.push_back(held);
    }
}

// Returns the nearest living, hittable object the weapon reaches, or null. Side 0 asks for the
// front, a positive side for the rider's right and a negative one for the left.
CStoreable* CUnit::FindTargetInReach(const CWeapon* pWeapon, int nSide) const
{
    CWorld* pLevel = GetLevel();
    if (!pWeapon || !pLevel)
        return nullptr;
    const int32_t nScan = GetRadius() + 2 * pWeapon->GetReach() + SCAN_MARGIN;
    const CSPoint3D& at = GetPosition();
    const int nCellsX = pLevel->GetWidth() * 256 / OBJECT_CELL_SIZE;
    const int nCellsY = pLevel->GetHeight() * 256 / OBJECT_CELL_SIZE;
    std::vector<CStoreable*> arrSeen;
    CStoreable* pBest = nullptr;
    // Starting one above the scan distance lets an object at exactly nScan qualify, while farther
    // ones from the corner cells do not. Of two at equal distance the first one met stays.
    int32_t nBest = nScan + 1;
    for (int cy = std::max(0, (at.y - nScan) / OBJECT_CELL_SIZE); cy <= std::min(nCellsY - 1, (at.y + nScan) / OBJECT_CELL_SIZE); ++cy) {
        for (int cx = std::max(0, (at.x - nScan) / OBJECT_CELL_SIZE); cx <= std::min(nCellsX - 1, (at.x + nScan) / OBJECT_CELL_SIZE); ++cx) {
            CObjectsList* pList = pLevel->GetCell(cx, cy);
            if (!pList)
                continue;
            CObjectsListIterator it(*pList, false);
            while (CStoreable* pObject = it.Next()) {
                // An object with an owner stands for that owner, so the owner can turn up several
                // times. It is noted before the tests, which keeps a rejected one from being
                // tested again.
                CStoreable* pRoot = pObject->GetOwner() ? pObject->GetOwner() : pObject;
                if (std::find(arrSeen.begin(), arrSeen.end(), pRoot) != arrSeen.end())
                    continue;
                arrSeen.push_back(pRoot);
                if (pRoot == this || pRoot == GetMount() || !pRoot->IsAlive(nullptr, 0) || !pRoot->IsHittable() ||
                    IsRiddenMount(pRoot))
                    continue;
                const bool bReached = nSide == 0
                                          ? IsInWeaponReach(pWeapon, pRoot, false, true, nullptr) == REACH_IN_FRONT
                                          : IsReachedOnSide(pWeapon, pRoot, nSide);
                if (!bReached)
                    continue;
                const int32_t nDistance = ApproxDistance2D(at, pRoot->GetPosition());
                if (nDistance < nBest) {
                    nBest = nDistance;
                    pBest = pRoot;
                }
            }
        }
    }
    return pBest;
}

bool CUnit::IsReachedOnSide(const CWeapon* pWeapon, const CStoreable* pObject, int nSide) const
{
    // A flying mount carries its rider along during the strike: the object may be reached from where the
    // rider is now, halfway through the strike or at its end.
    int32_t dx = 0, dy = 0;
    GetMountSideOffset(nSide > 0 ? ANIM_RIDER_STRIKE_RIGHT : ANIM_RIDER_STRIKE_LEFT, dx, dy);
    const int32_t anShare[] = {0, 1, 2};
    for (const int32_t nShare : anShare) {
        // Multiplying before halving keeps the last step exact: an offset of 101 gives 0, 50 and
        // 101.
        const int32_t ox = dx * nShare / 2, oy = dy * nShare / 2;
        if (IsAttackInReach(pObject, this, pWeapon->GetReach(), false, ox, oy, nullptr) != REACH_IN_FRONT)
            continue;
        const CSPoint3D& to = pObject->GetPosition();
        // The direction is taken from the shifted position but measured against the present
        // facing, and wraps into 0 to 255.
        const int nRelative = static_cast<uint8_t>(
            GetAngleFromTo(to.x, to.y, GetPosition().x + ox, GetPosition().y + oy) - GetYaw());
        if (nSide > 0 ? nRelative > RIGHT_SIDE_LOW && nRelative < RIGHT_SIDE_HIGH
                      : nRelative > LEFT_SIDE_LOW && nRelative < LEFT_SIDE_HIGH)
            return true;
    }
    return false;
}

// ---- resolving a blow ----

bool CUnit::ResolveBlow(CWeapon* pWeapon, CStoreable* pTarget, const CSPoint3D& hit)
{
    // False means that no blow was attempted. A dodged or blocked blow still returns true.
    if (!pWeapon || !pTarget || !pWeapon->GetShotParamsId() || !pTarget->IsHittable())
        return false;
    CRef<CStoreable> held;
    held.Share(pTarget);
    NoteCombatContact(pTarget);
    CUnit* pStruckUnit = IsUnitObject(pTarget) ? static_cast<CUnit*>(pTarget) : nullptr;
    // Cleared first so that the test further down tells whether this very blow has already marked
    // the unit.
    if (pStruckUnit)
        pStruckUnit->m_nUnitFlags &= ~UNIT_STRUCK;
    const int nType = m_nAttackType;
    const int nCode = GetAttackRulesCode(nType);
    // A hero stepping aside escapes every blow but another hero's.
    const bool bDodged = IsClassIdOf(pTarget->GetClassId(), CLASS_ID_HERO) && pStruckUnit &&
                         pStruckUnit->GetActionState() == ACTION_STATE_SIDE_STEP &&
                         !IsClassIdOf(GetClassId(), CLASS_ID_HERO);
    // The rules are asked only for a coded type against a unit that did not dodge. A coded blow
    // against anything else lands unasked, and type 9 without a code never lands; being within 1
    // to 16, it counts as blocked.
    const bool bLanded = !bDodged && (nCode == -1 || !pStruckUnit
                                          ? nType != ATTACK_EVADED
                                          : GetCombatRules().SpecialBlow(*this, nCode, nType, pTarget) != 0);
    // Parries and dodges strike too; only attacks count as blows.
    SCombatCounts& counts = GetCombatCounts();
    if (nType >= 1 && nType <= ATTACK_SPECIAL_LAST)
        ++(bLanded ? counts.m_nBlowsLanded : counts.m_nBlowsBlocked);
    if (bLanded) {
        m_nUnitFlags |= UNIT_BLOW_LANDED;
        NotifyHeroSees();
    }
    if (bLanded && nType >= 1 && nType <= ATTACK_DAMAGE_LAST) {
        pWeapon->OnStrike(pTarget, HIT_KIND_BLOW, hit, true);
        pWeapon->ApplyBlow(pTarget);
    }
    // Blows such as the pulls land without ApplyBlow, so their reaction is started here. The flag
    // keeps a unit that was already marked during the damage from reacting twice.
    if (pStruckUnit && pStruckUnit->IsAlive(nullptr, 0) && nCode != -1 && bLanded &&
        !(pStruckUnit->m_nUnitFlags & UNIT_STRUCK))
        pStruckUnit->StartHitReaction(nullptr, this, 0);
    if (pStruckUnit)
        pStruckUnit->m_nUnitFlags &= ~UNIT_STRUCK;
    if (nType == ATTACK_BREAK_WEAPON || (nType >= ATTACK_PULL_FIRST && nType <= ATTACK_PULL_LAST)) {
        // The sound plays for a failed attempt too; only the taking itself depends on the blow
        // landing.
        pWeapon->TriggerSoundSlot(WEAPON_SOUND_IMPACT);
        if (bLanded && pStruckUnit && nType == ATTACK_BREAK_WEAPON)
            pStruckUnit->BreakHandWeapon();
        else if (bLanded && pStruckUnit)
            pStruckUnit->PullShield();
        InvalidateStats();
    }
    if (pStruckUnit && pStruckUnit->m_nAttackType == REACTION_PARRY) {
        // The sign of the current marker's kind chooses the parrying weapon. An index outside the
        // list, such as -1, falls back to kind 1.
        const int8_t nKind = pStruckUnit->m_nMarkerIndex >= 0 &&
                                     pStruckUnit->m_nMarkerIndex < static_cast<int>(pStruckUnit->m_arrMarkerKinds.size())
                                 ? pStruckUnit->m_arrMarkerKinds[static_cast<size_t>(pStruckUnit->m_nMarkerIndex)]
                                 : 1;
        if (CWeapon* pParrying = pStruckUnit->GetStrikingWeapon(nKind < 0)) {
            pParrying->TriggerSoundSlot(WEAPON_SOUND_BLOCK);
            pParrying->SpawnHitEffects(MATERIAL_PARRIED, false, true, hit, this);
        }
    }
    if (bLanded)
        m_cAttackAux = 1;
    return true;
}

// Returns 1 if this blow ended the target's life, else 0.
int CWeapon::ApplyBlow(CStoreable* pTarget)
{
    CUnit* pOwner = GetOwnerUnit();
    const int nBefore = pTarget->GetHitPoints();
    const bool bWasAlive = pTarget->HasFlag(OBJECT_FLAG_ALIVE);
    // The carrier's hit shows the lost points, tells the attacker and makes a struck unit react.
    StrikeWithMissile(pTarget);
    // The damage is the difference in hit points, so 80 falling to 55 reports 25. Nothing is
    // reported without an owner or when no points were lost.
    if (pOwner && nBefore > pTarget->GetHitPoints())
        GetCombatRules().HitDealt(*pOwner, *pTarget, HIT_KIND_BLOW, nBefore - pTarget->GetHitPoints());
    // A target that was already dead before the blow is not counted as a second death.
    if (!bWasAlive || pTarget->HasFlag(OBJECT_FLAG_ALIVE))
        return 0;
    ++GetCombatCounts().m_nDeaths;
    return 1;
}
