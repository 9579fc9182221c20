// The missile's per-turn update and its two flying kinds, the straight shot and the arc, with the
// collision test against terrain, water and objects that both use.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/LinesOfSight.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/MissileTrace.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/MeshHelpers.h"
#include "gamecore/Session/Session.h"

namespace {

// Distances here are in world units. Collision samples lie 12 apart unless a small unit target
// asks for less.
constexpr int SUB_STEP = 12;
// A segment shorter than 19 gets no samples in between; just its end is tested.
constexpr int SHORT_SEGMENT = 19;
constexpr int PIERCE_COST = 100;
// In a network game a missile this close to its target looks ahead for it, at most this many samples
// past the first.
constexpr int NETWORK_TARGET_REACH = 64;
constexpr int LOOK_AHEAD_SAMPLES = 10;

// Fine positions wrap as 32-bit values do: a step that runs past the range lands outside the level.
int32_t AddWrapped(int32_t a, int64_t b)
{
    // The sum is made in unsigned arithmetic because signed overflow is undefined; the 64-bit step
    // keeps just its low 32 bits.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Fine positions carry 8 fractional bits, so 256 fine units make one world unit. The shift rounds
// down rather than towards zero: 700 becomes 2 and -1 becomes -1.
CSPoint3D ToWorld(const CSPoint3D& fine)
{
    return {fine.x >> 8, fine.y >> 8, fine.z >> 8};
}

// A unit target narrows the sampling so that a step cannot jump over a thin one. The step is the
// radius less 6, held between 6 and 12: radius 10 gives 6, radius 15 gives 9, radius 30 gives 12.
int SubStepFor(const CStoreable* pTarget)
{
    if (!pTarget || !IsClassIdOf(pTarget->GetClassId(), CLASS_ID_UNIT))
        return SUB_STEP;
    const int r = static_cast<const CUnitBase*>(pTarget)->GetRadius() - 6;
    return r <= 6 ? 6 : (r <= 12 ? r : SUB_STEP);
}

// Compares identity, not contents: an object counts as listed when an entry refers to that very
// object.
bool IsInList(const std::vector<CHitTarget>& arrTargets, const CStoreable* pObject)
{
    return std::any_of(arrTargets.begin(), arrTargets.end(),
                       [pObject](const CHitTarget& target) { return target.m_pObject.Get() == pObject; });
}

// A dry run steps 32 units unless told otherwise, a few steps past the length, and counts as arriving
// within 64 units of its end.
constexpr int TRACE_DEFAULT_STEP = 32;
constexpr int TRACE_EXTRA_STEPS = 4;
constexpr int32_t TRACE_END_TOLERANCE = 64;

} // namespace

bool IsFineOutsideLevel(const CWorld& level, const CSPoint3D& fine)
{
    return !IsPointInLevel(level, fine.x >> 8, fine.y >> 8);
}

int GetMissileSurfaceHeight(const CWorld& level, int x, int y)
{
    return GetTraceSurfaceHeight(level, x, y, false, true);
}

bool IsFriendOf(CStoreable* pUnit, CStoreable* pObject)
{
    // A shooter's friends are the units tied to it: its mount, its companion and its leader.
    if (!pUnit || !pObject || !IsClassIdOf(pUnit->GetClassId(), CLASS_ID_UNIT_BASE) ||
        !IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE))
        return false;
    const auto* pShooter = static_cast<const CUnitBase*>(pUnit);
    const auto* pOther = static_cast<const CUnitBase*>(pObject);
    // The link is asked from both sides, but the mount just from the shooter's side. Both pointers
    // are known to be set here, so an absent mount or link cannot match.
    return pShooter->GetMount() == pOther || pOther->GetLinkedUnit() == pShooter || pShooter->GetLinkedUnit() == pOther;
}

namespace {

// The first object of the cell that holds the point (a footprint part stands for its owner) that is
// alive for the target, contains the test point and is none of the three passed over.
CStoreable* FindObjectContaining(CWorld& level, const CSPoint3D& point, const CSPoint3D& test, CStoreable* pTarget,
                                 const CStoreable* pSkip1, const CStoreable* pSkip2, const CStoreable* pSkip3)
{
    // The cell comes from the step's end, while containment is tested at the test point; the two
    // differ when the step ended in the ground.
    CObjectsList* pCell = level.GetCell(point.x >> OBJECT_CELL_SHIFT, point.y >> OBJECT_CELL_SHIFT);
    if (!pCell)
        return nullptr;
    CObjectsListIterator iterator(*pCell, false);
    while (CStoreable* pMet = iterator.Next()) {
        // Going to the owner first makes the skip, alive and containment tests judge the whole
        // object, so a footprint part of the shooter is passed over like the shooter itself.
        CStoreable* pObject = pMet->GetOwner() ? pMet->GetOwner() : pMet;
        if (pObject != pSkip1 && pObject != pSkip2 && pObject != pSkip3 && pObject->IsAlive(pTarget, 1) &&
            pObject->ContainsPoint(test, true))
            return pObject;
    }
    return nullptr;
}

// Whether this step strikes the target itself. Alone, the target's reach is the radius of its mesh and
// the test point must lie in it; in a network game a target within reach is struck when the step ends
// inside it or when it lies just ahead behind the ground or another object.
bool StepStrikesTarget(CWorld& level, const CSPoint3D& point, const CSPoint3D& start, const CSPoint3D& test,
                       CStoreable* pSelf, CStoreable* pShooter, CStoreable& target)
{
    // A target that is unlinked or in another level cannot be struck, whatever its last position
    // says.
    if (!target.HasFlag(OBJECT_FLAG_LINKED) || target.GetLevel() != &level)
        return false;
    const int nDistance = ApproxDistanceToObject(point, target);
    if (IsNetworkSession()) {
        // The network test uses the real end of the step, not the midpoint that a ground contact
        // puts into the test point.
        return nDistance <= NETWORK_TARGET_REACH && target.IsAlive(&target, 1) &&
               (target.ContainsPoint(point, true) ||
                LookAheadForTarget(point, &level, point.x - start.x, point.y - start.y, point.z - start.z, nDistance,
                                   pSelf, pShooter, &target));
    }
    const CGameMeshParams* pMesh = target.GetEntityHolder().GetMeshParams();
    // Without mesh parameters the reach is 0, so this test then needs a distance of 0.
    const int nReach = pMesh ? pMesh->radius : 0;
    return nReach >= nDistance && target.IsAlive(&target, 1) && target.ContainsPoint(test, true);
}

} // namespace

// Repeats the step's own displacement from the point onwards. It answers 1 when the target is met
// at or after a sample blocked by ground or another object; a target met with the way still clear
// gives 0, since the flight can reach it by itself.
int LookAheadForTarget(const CSPoint3D& point, CWorld* pLevel, int dx, int dy, int dz, int nDistance, CStoreable* pSelf,
                       CStoreable* pShooter, CStoreable* pTarget)
{
    if (!pLevel || !pTarget || (dx == 0 && dy == 0 && dz == 0))
        return 0;
    const int nStride = ApproxLength2D(std::abs(dx), std::abs(dy));
    // The budget covers the distance plus two strides. Distance 40 with stride 12 starts at 64 and
    // allows six samples, the last with 4 left. A purely vertical step has no stride to use it up,
    // so there the sample count ends the loop.
    int64_t nBudget = int64_t{nDistance} + 2 * int64_t{nStride};
    bool bBlocked = false;
    CSPoint3D sample = point;
    for (int nLeft = LOOK_AHEAD_SAMPLES; nBudget >= 0 && nLeft >= 0; --nLeft, nBudget -= nStride) {
        if (!IsPointInLevel(*pLevel, sample.x, sample.y))
            return 0;
        // Once blocked stays blocked, which also spares the later surface and object queries. The
        // target is among the skipped objects, so it cannot count as its own obstacle.
        if (!bBlocked)
            bBlocked = GetMissileSurfaceHeight(*pLevel, sample.x, sample.y) >= sample.z ||
                       FindObjectContaining(*pLevel, sample, sample, pTarget, pSelf, pShooter, pTarget);
        if (pTarget->ContainsPoint(sample, true))
            return bBlocked ? 1 : 0;
        sample = {sample.x + dx, sample.y + dy, sample.z + dz};
    }
    return 0;
}

// The missile lies in the cells it flies through too.
int TestMissileStep(CWorld& level, const CSPoint3D& point, const CSPoint3D& start, CStoreable* pSelf,
                    CStoreable* pShooter, CStoreable* pTarget, CRef<CStoreable>& hit, int& bGround)
{
    // Clearing both results first keeps a contact from an earlier sample from surviving into a
    // miss.
    hit.Release();
    bGround = 0;
    CSPoint3D test = point;
    // A point at or below the surface counts as ground. Objects are then looked for halfway back
    // along the step, since the end itself is buried: from height 40 to 20 the test is made at 30.
    if (GetTraceSurfaceHeight(level, point.x, point.y, IsNetworkSession(), true) >= point.z) {
        test = {(start.x + point.x) / 2, (start.y + point.y) / 2, (start.z + point.z) / 2};
        bGround = 1;
    }
    // The target is asked before the cell's other objects, so it wins when several contain the
    // point. The ground mark stays set beside an object hit, and callers use both.
    if (pTarget && StepStrikesTarget(level, point, start, test, pSelf, pShooter, *pTarget)) {
        hit.Share(pTarget);
        return 1;
    }
    if (CStoreable* pObject = FindObjectContaining(level, point, test, pTarget, pShooter, pSelf, nullptr)) {
        hit.Share(pObject);
        return 1;
    }
    // Bare ground reports a contact with an empty hit.
    return bGround;
}

// On a contact between the ends, the end is moved back to that sample, so the caller learns where
// the segment stopped. The trace ends at the first contact even if the shot may pass that object;
// the caller decides that.
int TraceMissileSegment(CWorld& level, CSPoint3D& end, const CSPoint3D& start, CStoreable* pSelf,
                        CStoreable* pShooter, CStoreable* pTarget, CRef<CStoreable>& hit, int& bGround)
{
    const int nStep = SubStepFor(pTarget);
    const int64_t dx = end.x - start.x, dy = end.y - start.y, dz = end.z - start.z;
    const int nLength = ApproxDistance3(static_cast<int>(std::abs(dx)), static_cast<int>(std::abs(dy)),
                                        static_cast<int>(std::abs(dz)));
    if (nLength >= SHORT_SEGMENT) {
        const int n = nLength / nStep;
        CSPoint3D previous = start;
        // Samples stop before the last whole step, because the end has its own test below. Length
        // 50 with step 12 tests 12, 24 and 36, then the end at 50.
        for (int i = 1; i < n; ++i) {
            // Multiplying in 64 bits before dividing keeps the precision and avoids overflow.
            const int64_t t = static_cast<int64_t>(i) * nStep;
            const CSPoint3D sub = {static_cast<int32_t>(start.x + dx * t / nLength),
                                   static_cast<int32_t>(start.y + dy * t / nLength),
                                   static_cast<int32_t>(start.z + dz * t / nLength)};
            if (TestMissileStep(level, sub, previous, pSelf, pShooter, pTarget, hit, bGround)) {
                end = sub;
                return 1;
            }
            previous = sub;
        }
    }
    return TestMissileStep(level, end, start, pSelf, pShooter, pTarget, hit, bGround);
}

int CMissile::UpdateTurn()
{
    if (m_nFlags & MISSILE_STATE_FINISHING) {
        RunDownFading();
        // While the missile lingers, the travelled distance serves as a countdown of turns: a
        // value of 3 ends the linger on the third turn.
        if ((m_nFlags & MISSILE_STATE_LINGER) && --m_nTravelled <= 0)
            m_nFlags &= ~MISSILE_STATE_LINGER;
        if ((m_nFlags & MISSILE_STATE_DELAYED_HITS) && !ProcessDelayedHits())
            m_nFlags &= ~MISSILE_STATE_DELAYED_HITS;
        // Asked again after the bits above were cleared, so the missile leaves the level in the
        // same turn as its last ending runs out.
        if (m_nFlags & MISSILE_STATE_FINISHING)
            return 1;
        RemoveFromLevel(1);
        return 0;
    }
    ProcessDelayedHits();
    switch (m_nFlightKind) {
    case MISSILE_FLIGHT_STRAIGHT:
        return FlyStraight();
    case MISSILE_FLIGHT_ARC:
        return FlyArc();
    case MISSILE_FLIGHT_AURA:
        return UpdateAura();
    case MISSILE_FLIGHT_ATTACHED:
        return UpdateAttached();
    case MISSILE_FLIGHT_CHAIN:
        return UpdateChain();
    case MISSILE_FLIGHT_PULSE:
        return UpdatePulse();
    case MISSILE_FLIGHT_PUSH_WAVE:
        return UpdatePushWave();
    case MISSILE_FLIGHT_RING:
        return UpdateRing();
    case MISSILE_FLIGHT_BURST:
        return UpdateBurst();
    case MISSILE_FLIGHT_ANIMATED:
        return UpdateAnimated();
    case MISSILE_FLIGHT_SWEEP:
        return UpdateSweep();
    default:
        // A kind no launch sets (a damaged save) ends instead of lingering for ever.
        ApplyHit(GetPosition(), nullptr, false, false);
        return 0;
    }
}

int CMissile::FlyStraight()
{
    // For a straight shot the velocity is already in fine units per turn. Adding to the fine
    // position keeps fractions that world coordinates would lose at every step.
    m_finePos.x = AddWrapped(m_finePos.x, m_velocity.x);
    m_finePos.y = AddWrapped(m_finePos.y, m_velocity.y);
    m_finePos.z = AddWrapped(m_finePos.z, m_velocity.z);
    return FinishFlightStep(GetDirection());
}

int CMissile::FlyArc()
{
    // The pitch has 16 fractional bits above which sits a byte angle, 256 to the full circle; the
    // cast wraps it.
    const auto q = static_cast<uint8_t>(m_nPitch >> 16);
    const int32_t nSpeed = GetSpeed() * 256;
    const int64_t h = FixedMul(nSpeed, CosTable256(q));
    // Here the velocity is a horizontal direction with 65536 as one, not a speed: 65536 takes the
    // whole horizontal part of the speed and 32768 takes half.
    m_finePos.x = AddWrapped(m_finePos.x, m_velocity.x * h / 65536);
    m_finePos.y = AddWrapped(m_finePos.y, m_velocity.y * h / 65536);
    m_finePos.z = AddWrapped(m_finePos.z, FixedMul(nSpeed, SinTable256(q)));
    m_nPitch = AddWrapped(m_nPitch, m_nPitchRate);
    // Straight down ends the turn of the pitch.
    const auto p0 = static_cast<int8_t>(GetDirection()[1]);
    const auto qs = static_cast<int8_t>(q);
    // The stored direction still holds the previous step's pitch, so comparing it with this one
    // finds the crossing of -64. Going from -60 to -65 with a negative rate stops the turning.
    if ((p0 > -64 && qs <= -64 && m_nPitchRate < 0) || (p0 < -64 && qs >= -64 && m_nPitchRate > 0))
        m_nPitchRate = 0;
    const uint8_t anDir[3] = {GetDirection()[0], q, GetDirection()[2]};
    return FinishFlightStep(anDir);
}

int CMissile::FinishFlightStep(const uint8_t (&anDir)[3])
{
    CWorld* pLevel = GetLevel();
    if (!pLevel || IsFineOutsideLevel(*pLevel, m_finePos)) {
        // Off the level the missile ends at its last stored position, not at the point outside.
        ApplyHit(GetPosition(), nullptr, false, false);
        return 0;
    }
    CSPoint3D point = ToWorld(m_finePos);
    CRef<CStoreable> hit;
    int bGround = 0;
    if (TraceMissileSegment(*pLevel, point, GetPosition(), this, m_pShooter.Get(), m_pTarget.Get(), hit, bGround)) {
        bool bStops = true;
        // An object the shot may not hit is passed in free flight, but at the ground the missile
        // still stops and the object is dropped, so that it takes no direct hit.
        if (!MayHit(hit.Get())) {
            if (!bGround)
                bStops = false;
            else
                hit.Release();
        }
        // Comes after the permission test, so nothing is pierced that may not be hit. An empty hit
        // is never pierced, so bare ground still stops the missile.
        if (bStops && PierceTarget(hit, point))
            bStops = false;
        if (bStops) {
            // If the move takes the missile out of its area, it has already been removed and no
            // hit may follow.
            if (MoveTo(point, anDir)) {
                OnNearMissImpact(point, hit.Get());
                ApplyHit(point, hit.Get(), true, true);
            }
            return 0;
        }
    }
    // After passing an object, the point is the place of contact, short of the fine position. The
    // next segment starts from there, so the rest of this step is still tested.
    SetPosition(point, anDir);
    if (m_nFlags & MISSILE_STATE_LEFT_AREA) {
        RemoveFromLevel(1);
        return 0;
    }
    m_nTravelled = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(m_nTravelled) + GetSpeed(), INT32_MIN,
                                                            INT32_MAX));
    // The range is checked after the step: with range 100 and speed 40, counted from 0, the
    // missile flies on at 40 and 80 and ends at 120.
    if (m_nRange >= m_nTravelled)
        return 1;
    ApplyHit(GetPosition(), nullptr, false, false);
    return 0;
}

int CMissile::MayHit(CStoreable* pObject) const
{
    const int32_t nFlags = ReadMissileFlags();
    if (!CanShotHit(nFlags, pObject, m_pShooter.Get(), m_pTarget.Get()))
        return 0;
    // The no-units flag spares even the chosen target if that is a unit; bare ground is always
    // allowed.
    return pObject && (nFlags & MISSILE_FLAG_NO_UNITS) && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) ? 0 : 1;
}

bool CanShotHit(int32_t nMissileFlags, const CStoreable* pObject, CStoreable* pShooter, const CStoreable* pTarget)
{
    if (!pObject)
        return true;
    // The shooter and its mount are excluded before the flags are read, so they cannot be hit even
    // when chosen as the target.
    if (pObject == pShooter)
        return false;
    if (pShooter && IsClassIdOf(pShooter->GetClassId(), CLASS_ID_UNIT_BASE) &&
        static_cast<CUnitBase*>(pShooter)->GetMount() == pObject)
        return false;
    // A friend is spared under this flag unless it is the target itself, so a deliberate shot at a
    // companion still lands.
    return !((nMissileFlags & MISSILE_FLAG_NO_FRIENDLY_HITS) && pObject != pTarget &&
             IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) && pShooter &&
             IsFriendOf(pShooter, const_cast<CStoreable*>(pObject)));
}

// Flies a straight shot without a missile, using the same segment test and hit rules as the real
// flight. The result is 1 when it stops at the target or, with no target, near the end point.
int TraceShot(int32_t nMissileFlags, CWorld& level, CStoreable* pShooter, const CSPoint3D& start, CStoreable* pTarget,
              const CSPoint3D& end, int nStep, CRef<CStoreable>& hit)
{
    hit.Release();
    if (nStep <= 0)
        nStep = TRACE_DEFAULT_STEP;
    const int64_t dx = int64_t{end.x} - start.x, dy = int64_t{end.y} - start.y, dz = int64_t{end.z} - start.z;
    // At least 1, so that equal start and end do not divide by zero.
    const int nLength = std::max(1, GetLength3D(static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(dz)));
    const CSPoint3D velocity = {static_cast<int32_t>(nStep * 256 * dx / nLength),
                                static_cast<int32_t>(nStep * 256 * dy / nLength),
                                static_cast<int32_t>(nStep * 256 * dz / nLength)};
    CSPoint3D fine = {start.x * 256, start.y * 256, start.z * 256};
    CSPoint3D previous = start;
    // Length 100 with step 32 gives 3 + 4 = 7 steps, enough to run past the end and meet what
    // stands just there.
    const int nSteps = nLength / nStep + TRACE_EXTRA_STEPS;
    for (int i = 0; i < nSteps; ++i) {
        fine = {AddWrapped(fine.x, velocity.x), AddWrapped(fine.y, velocity.y), AddWrapped(fine.z, velocity.z)};
        if (IsFineOutsideLevel(level, fine))
            return 0;
        CSPoint3D point = ToWorld(fine);
        int bGround = 0;
        if (TraceMissileSegment(level, point, previous, nullptr, pShooter, pTarget, hit, bGround)) {
            // An object the shot would pass stops it only at the ground, and is not what it met there.
            const bool bMayHit = CanShotHit(nMissileFlags, hit.Get(), pShooter, pTarget);
            if (!bMayHit)
                hit.Release();
            if (bMayHit || bGround) {
                // With a target, nothing else counts as success. The hit keeps any object that
                // stopped the shot, so the caller can see what stood in the way.
                if (pTarget)
                    return hit.Get() == pTarget ? 1 : 0;
                return ApproxDistance2D(point, end) < TRACE_END_TOLERANCE ? 1 : 0;
            }
        }
        previous = point;
    }
    // The last segment may have left an object the shot passed; running out of steps must not
    // report it.
    hit.Release();
    return 0;
}

// Answers 1 when the missile flies on. Each newly pierced object costs 100 power and more than 100
// must be left: 250 pierces two objects, falling to 150 and 50, and the third stops it.
int CMissile::PierceTarget(CRef<CStoreable>& hit, const CSPoint3D& point)
{
    CStoreable* pObject = hit.Get();
    if (!pObject)
        return 0;
    // An object already pierced is passed again without new damage or cost, since the missile may
    // be inside it for several samples or turns.
    if (IsInList(m_arrHitTargets, pObject))
        return 1;
    if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) || m_rulesData.m_nPiercePower <= PIERCE_COST)
        return 0;
    HitTargetAndArea(pObject, point, true);
    CHitTarget target;
    target.m_pObject.Share(pObject);
    m_arrHitTargets.push_back(std::move(target));
    m_rulesData.m_nPiercePower = ClampToShort(m_rulesData.m_nPiercePower - PIERCE_COST);
    return 1;
}

int CMissile::MoveTo(const CSPoint3D& point, const uint8_t (&anDir)[3])
{
    // The area flag is read after the position is set; reading it earlier would miss a missile
    // that leaves with this very move.
    SetPosition(point, anDir);
    if (!(m_nFlags & MISSILE_STATE_LEFT_AREA))
        return 1;
    RemoveFromLevel(1);
    return 0;
}
