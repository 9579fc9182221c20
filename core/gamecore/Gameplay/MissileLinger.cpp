// The missiles that do not fly at a target but stay on a point or on their target for their lifetime
// and strike from there: auras, attached missiles, chains, pulses, push waves, rings, bursts, animated
// missiles and sweeping fronts; the strikes they share and the burnt grass some leave behind.
#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ObjectRanges.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// The periodic kinds strike first after at most this many turns; a ring strikes this often.
constexpr int32_t FIRST_STRIKE_TURNS = 3;
// The scorch marks of the periodic kinds appear once, this many turns in at most.
constexpr int32_t SCORCH_TURNS = 15;
// The scorch line of a sweep trails its front by this much, once the front has moved that far.
constexpr int32_t SWEEP_SCORCH_BACK = 64;
// Scorch marks are laid on a grid of half squares.
constexpr int32_t SCORCH_STEP = 128;
// A push wave pushes a unit one square on, to a free place found within this search radius.
constexpr int32_t PUSH_DISTANCE = 256;
constexpr int32_t PUSH_SEARCH = 320;
// The missile's own animation flag of its mesh parameters: its strikes are timed, not animated.
constexpr uint32_t MESH_FLAG_TIMED_STRIKES = 0x2;

// Whether the missile's strikes may take the object: in play, alive, and destructible (or a rolling
// stone the missile is allowed to strike).
bool CanTakeStrike(CStoreable& object, CStoreable* pTarget, int32_t nFlags)
{
    return object.IsAlive(pTarget, 0) && object.HasFlag(OBJECT_FLAG_ALIVE) && IsStrikableByMissile(object, nFlags);
}

// A linear search that compares object identity and gives -1 when the object is not listed.
// RingStrike and SweepStrike use it to recognise units they have already struck.
int IndexOf(const std::vector<CHitTarget>& arrTargets, const CStoreable* pObject)
{
    for (size_t i = 0; i < arrTargets.size(); ++i) {
        if (arrTargets[i].m_pObject.Get() == pObject)
            return static_cast<int>(i);
    }
    return -1;
}

// Visits every object of the level's cells within nRadius of the point (owners for parts) once.
template <class F> void VisitAround(CWorld& level, const CSPoint3D& point, int nRadius, const F& fnVisit)
{
    // The walk takes a plain function and an untyped context, so the visitor travels through the
    // context pointer. The const_cast merely lets it through; the lambda restores the const before
    // calling it.
    VisitObjectsInCells(level, GetCellRangeAround(level, point.x, point.y, nRadius), false,
                        [](CStoreable* pObject, void* pContext) {
                            (*static_cast<const F*>(pContext))(*pObject);
                            return true;
                        },
                        const_cast<F*>(&fnVisit));
}

} // namespace

// ---- shared values and the tail of every lingering turn ----

int32_t CMissile::GetLingerLifetime() const
{
    // An override of 0 means none is set, so an override cannot ask for a lifetime of zero.
    // GetLingerRadius treats its override the same way.
    return m_rulesData.m_nLifetimeOverride ? m_rulesData.m_nLifetimeOverride : GetMissileParams().m_nLifetime;
}

int32_t CMissile::GetLingerRadius() const
{
    return m_rulesData.m_nAreaRadiusOverride ? m_rulesData.m_nAreaRadiusOverride : GetMissileParams().m_nAreaRadius;
}

// The shared tail of the lingering turns: it drops a dead target, counts the lifetime down, ends
// the missile with a last hit, or else moves it after its target. Callers that have already
// counted this turn themselves, such as UpdatePulse and UpdateChain, pass false, or the missile
// would age twice a turn.
int CMissile::EndAndFollow(bool bCountDown)
{
    if (m_pTarget && !m_pTarget->HasFlag(OBJECT_FLAG_ALIVE))
        m_pTarget.Release();
    if (bCountDown)
        --m_nTravelled;
    // For these kinds m_nTravelled holds the turns still left, not a distance. The last hit names
    // no target, and the 0 returned tells the caller's caller that the missile has ended.
    if (m_nTravelled <= 0) {
        ApplyHit(GetPosition(), nullptr, false, false);
        return 0;
    }
    const int32_t nFlags = ReadMissileFlags();
    CStoreable* pTarget = m_pTarget.Get();
    if (!pTarget || !(nFlags & MISSILE_FLAG_FOLLOW_TARGET))
        return 1;
    CSPoint3D point = pTarget->GetPosition();
    // Only x and y are compared, so a target that merely rises or sinks does not move the missile.
    if (point.x == GetPosition().x && point.y == GetPosition().y)
        return 1;
    CWorld* pTargetLevel = pTarget->GetLevel();
    // The height is taken from the target's level, as the point is in that level's coordinates.
    // With the keep-height flag the missile takes over the target's own z instead.
    if (!(nFlags & MISSILE_FLAG_KEEP_HEIGHT) && pTargetLevel)
        point.z = GetMissileSurfaceHeight(*pTargetLevel, point.x, point.y);
    // The level must change before the move, because MoveTo is given a point that belongs to the
    // target's level.
    if (pTargetLevel && pTargetLevel != GetLevel())
        SetLevel(pTargetLevel);
    return MoveTo(point, GetDirection());
}

// ---- aura and attached ----

void CMissile::InitAura()
{
    m_nFlightKind = MISSILE_FLIGHT_AURA;
    m_nTravelled = GetLingerLifetime();
    // Here velocity.x is not a speed but the count of turns until the strike. The lingering kinds
    // reuse the velocity fields as timers, so their meaning depends on the flight kind.
    m_velocity.x = GetMissileParams().m_nPeriod;
}

int CMissile::UpdateAura()
{
    // The aura strikes once, T turns after the launch.
    if (m_velocity.x == 0) {
        // The missile's own reference may change while the strike runs; the extra one keeps the
        // same object valid for the effects that follow.
        CRef<CStoreable> hold;
        hold.Share(m_pTarget.Get());
        HitTargetAndArea(hold.Get(), GetPosition(), false);
        SpawnImpactEffects(hold.Get(), GetPosition());
    }
    // The count runs on below zero, which is what keeps the strike from repeating. With a period
    // of 3 the first three updates pass and the fourth strikes, so a lifetime of 3 or less ends
    // before it.
    --m_velocity.x;
    return EndAndFollow(true);
}

void CMissile::InitAttached()
{
    m_nFlightKind = MISSILE_FLIGHT_ATTACHED;
    m_nTravelled = GetLingerLifetime();
    if (!(ReadMissileFlags() & MISSILE_FLAG_ON_SHOOTER))
        FaceTargetPos();
}

int CMissile::UpdateAttached()
{
    // While time is left, a missile without a target just waits, and a linked target in the same
    // level has its effect position remembered. A target that was unlinked or changed level falls
    // through to the final hit at the last remembered point. Being dead alone does not end the
    // attachment, since the alive flag is not asked here.
    if (--m_nTravelled > 0) {
        CStoreable* pTarget = m_pTarget.Get();
        if (!pTarget)
            return 1;
        if (pTarget->HasFlag(OBJECT_FLAG_LINKED) && pTarget->GetLevel() == GetLevel()) {
            pTarget->GetEffectPosition(m_targetPos);
            return 1;
        }
    }
    CRef<CStoreable> hold;
    hold.Share(m_pTarget.Get());
    ApplyHit(m_targetPos, hold.Get(), true, true);
    return 0;
}

// ---- chain ----

void CMissile::CollectTargetsInRadius(std::vector<CHitTarget>& arrTargets)
{
    // Cleared before the early return, so that a zero radius or a missing level yields an empty
    // list rather than an old one.
    arrTargets.clear();
    const int32_t nRadius = GetLingerRadius();
    if (nRadius == 0 || !GetLevel())
        return;
    const int32_t nFlags = ReadMissileFlags();
    VisitAround(*GetLevel(), m_targetPos, nRadius, [&](CStoreable& object) {
        int nDistance = 0;
        // The cells cover more than the circle, so the exact range test is still needed. The
        // shooter and its mount are left out.
        if (IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT) && CanTakeStrike(object, m_pTarget.Get(), nFlags) &&
            !IsMissileShooterOrMount(m_pShooter.Get(), &object) && IsPointInRange3D(m_targetPos, nRadius, nDistance, object)) {
            CHitTarget target;
            target.m_pObject.Share(&object);
            arrTargets.push_back(std::move(target));
        }
    });
}

// Picks the units of the chain once, mixes their order and works out the pace at which UpdateChain
// will arm them. Units that come into the radius later are not added.
void CMissile::InitChain()
{
    m_nFlightKind = MISSILE_FLIGHT_CHAIN;
    const int32_t L = GetLingerLifetime();
    CollectTargetsInRadius(m_arrHitTargets);
    const size_t nLimit = static_cast<size_t>(std::max<int16_t>(m_rulesData.m_nChainLimit, 1));
    // The cut comes before the shuffle: the order of the walk decides which units are in, and the
    // shuffle only decides when their turn comes. A limit of 0 or less counts as 1.
    if (m_arrHitTargets.size() > nLimit)
        m_arrHitTargets.resize(nLimit);
    // A negative delay marks a unit as not armed yet. Arming sets it to the period.
    for (CHitTarget& target : m_arrHitTargets)
        target.m_nDelay = -1;
    // The shuffle every peer makes alike: the aim point picks entries of the shared random byte table.
    // Unsigned arithmetic masked to the table, so that large coordinates cannot index outside it.
    const uint32_t nCount = static_cast<uint32_t>(m_arrHitTargets.size());
    const auto x = static_cast<uint32_t>(m_targetPos.x), y = static_cast<uint32_t>(m_targetPos.y);
    for (uint32_t j = 0; j < nCount; ++j) {
        // With x = 10, y = 20 and three units, the first step gives 10 + 23 * 11 = 263, masked to
        // 7, so entry 7 of the table modulo 3 names the partner of unit 0. Changing this formula
        // on one peer alone would strike units in a different order there.
        const uint32_t k = (x + j + (nCount + y + j) * (x + j + 1)) & 0xFF;
        std::swap(m_arrHitTargets[j], m_arrHitTargets[MathTables().arrRandomByte[k] % nCount]);
    }
    // Pacing: a turns between steps, c units armed per step, b turns to the next step.
    const int32_t N = static_cast<int32_t>(nCount);
    // A step of 0 turns switches arming off in UpdateChain and avoids dividing by zero below.
    if (L <= 0 || N <= 0) {
        m_velocity = {0, 0, 0};
    } else if (N < L) {
        // Fewer units than turns: 4 units over 30 turns are armed one at a time, 7 turns apart.
        m_velocity.x = L / N;
        m_velocity.z = 1;
    } else {
        m_velocity.x = 1;
        // Rounded up, so that every unit gets its turn: 25 units over 10 turns make 3 per turn,
        // which is done after 9 steps.
        m_velocity.z = N / L + (N % L ? 1 : 0);
    }
    // The first step waits half an interval. In the example of 4 units over 30 turns the arming
    // falls on turns 3, 10, 17 and 24.
    m_velocity.y = m_velocity.x / 2;
    // The period is added to the lifetime because a unit armed near the end must still wait that
    // long for its strike. The sum is made in 64 bits and clamped, so large parameters cannot
    // overflow.
    m_nTravelled = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(GetMissileParams().m_nPeriod) + L + 2, INT32_MIN, INT32_MAX));
}

int CMissile::UpdateChain()
{
    --m_nTravelled;
    const int32_t R = GetLingerRadius();
    const int32_t T = GetMissileParams().m_nPeriod;
    CWorld* pLevel = GetLevel();
    // Asked both when arming and when striking, since a unit can die, leave the level or walk out
    // of the radius in between. Demanding a positive radius also protects the division by R below.
    auto inReach = [&](CStoreable* pUnit, int& nDistance) {
        return pUnit && pUnit->HasFlag(OBJECT_FLAG_ALIVE) && pUnit->HasFlag(OBJECT_FLAG_LINKED) &&
               pUnit->GetLevel() == pLevel && R > 0 && IsPointInRange3D(m_targetPos, R, nDistance, *pUnit);
    };
    // The armed units sit at the end of the list: strike those whose delay ran out.
    for (size_t i = m_arrHitTargets.size(); i-- > 0 && m_arrHitTargets[i].m_nDelay >= 0;) {
        if (--m_arrHitTargets[i].m_nDelay > 0)
            continue;
        // The reference is taken before the entry is erased, which could otherwise drop the last
        // hold on the unit.
        CRef<CStoreable> unit = m_arrHitTargets[i].m_pObject;
        m_arrHitTargets.erase(m_arrHitTargets.begin() + static_cast<std::ptrdiff_t>(i));
        int nDistance = 0;
        // The distance is passed on as a percentage of the radius: 120 of 400 gives 30. The lower
        // bound turns a unit right at the centre from 0 into 1.
        if (inReach(unit.Get(), nDistance))
            StrikeObject(*unit, m_targetPos, std::clamp(static_cast<int>(int64_t{nDistance} * 100 / R), 1, 100), true);
        // The strike may have shortened the list, so the index is pulled back into it before the
        // loop steps down.
        i = std::min(i, m_arrHitTargets.size());
    }
    // Arm the next units: the last unarmed ones, from the last backwards.
    if (m_velocity.x > 0 && --m_velocity.y <= 0) {
        m_velocity.y = std::min(m_velocity.x, m_nTravelled);
        size_t nUnarmed = 0;
        while (nUnarmed < m_arrHitTargets.size() && m_arrHitTargets[nUnarmed].m_nDelay < 0)
            ++nUnarmed;
        // Once no more than one interval is left, all remaining units are armed together instead
        // of the usual number per step.
        const size_t nArm =
            m_nTravelled > m_velocity.x ? std::min(nUnarmed, static_cast<size_t>(std::max(0, m_velocity.z))) : nUnarmed;
        for (size_t n = 0; n < nArm; ++n) {
            // Arming from the end of the unarmed part keeps the armed units in one block at the
            // tail, as the strike loop above requires.
            const size_t i = nUnarmed - 1 - n;
            int nDistance = 0;
            CStoreable* pUnit = m_arrHitTargets[i].m_pObject.Get();
            if (!inReach(pUnit, nDistance)) {
                // A unit out of reach is dropped for good and still uses up its place in this
                // step. Erasing it shifts just the entries behind it, so the lower indices visited
                // next remain right.
                m_arrHitTargets.erase(m_arrHitTargets.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // The effect shows on the unit at once; the strike follows T turns later.
            m_arrHitTargets[i].m_nDelay = T;
            CSPoint3D strikePoint = pUnit->GetPosition();
            if (!(ReadMissileFlags() & MISSILE_FLAG_KEEP_HEIGHT))
                strikePoint.z = GetMissileSurfaceHeight(*pLevel, strikePoint.x, strikePoint.y);
            SpawnImpactEffects(pUnit, strikePoint);
        }
    }
    return EndAndFollow(false);
}

// ---- periodic area kinds ----

void CMissile::InitPulse()
{
    m_nFlightKind = MISSILE_FLIGHT_PULSE;
    m_nTravelled = GetLingerLifetime();
    // With a period of 20 the first strike falls on turn 3 and the next on turn 23; a period of 2
    // strikes on turns 2, 4 and so on.
    m_velocity.x = std::min(GetMissileParams().m_nPeriod, FIRST_STRIKE_TURNS);
}

int CMissile::UpdatePulse()
{
    // The lifetime is counted before the strike test, so a strike due on the very last turn still
    // happens before EndAndFollow ends the missile.
    if (--m_nTravelled >= 0 && --m_velocity.x <= 0) {
        m_velocity.x = GetMissileParams().m_nPeriod;
        // With an area the pulse strikes around itself and never singles out its target.
        CRef<CStoreable> hold;
        hold.Share(GetLingerRadius() ? nullptr : m_pTarget.Get());
        HitTargetAndArea(hold.Get(), GetPosition(), false);
        SpawnImpactEffects(hold.Get(), GetPosition());
    }
    return EndAndFollow(false);
}

void CMissile::InitPushWave()
{
    m_nFlightKind = MISSILE_FLIGHT_PUSH_WAVE;
    m_nTravelled = GetLingerLifetime();
    m_velocity.x = std::min(GetMissileParams().m_nPeriod, FIRST_STRIKE_TURNS);
    // The lifetime less one makes the mark appear on the last turn at the latest: with 10 turns to
    // live the count starts at 9 and reaches 0 in the tenth update.
    m_velocity.y = std::min(m_nTravelled - 1, SCORCH_TURNS);
}

int CMissile::UpdatePushWave()
{
    // After the mark is laid the count drops to -1 and this test fails from then on, which is what
    // makes it appear once.
    if ((ReadMissileFlags() & MISSILE_FLAG_SCORCH) && m_velocity.y >= 0) {
        if (m_velocity.y == 0) {
            const CSPoint3D& p = GetPosition();
            const int32_t R = GetLingerRadius();
            // The line is as long as the area is wide and lies across the heading once both ends
            // are turned by the yaw.
            CSPoint3D a = {p.x - R / 2, p.y, p.z}, b = {p.x + R / 2, p.y, p.z};
            RotatePointAround(a, p, GetYaw());
            RotatePointAround(b, p, GetYaw());
            ScorchLine(a, b);
        }
        --m_velocity.y;
    }
    if (--m_velocity.x <= 0) {
        m_velocity.x = GetMissileParams().m_nPeriod;
        PushWaveStrike();
    }
    return EndAndFollow(true);
}

// Strikes the units touching a box turned with the missile, R wide and the area depth deep,
// centred on the missile. It narrows the search to the cells under the turned box, tests each unit
// in the box's own axes, and calls fnStrike after the walk. PushWaveStrike and SweepStrike rest on
// it.
template <class F> void CMissile::VisitUnitsInBox(const F& fnStrike)
{
    CWorld* pLevel = GetLevel();
    if (!pLevel)
        return;
    const int32_t R = GetLingerRadius(), D = GetMissileParams().m_nAreaDepth;
    SMeshParamsBox box;
    // Box sides are 16-bit: a wider area is cut to what they hold.
    auto toShort = [](int64_t nValue) { return static_cast<int16_t>(std::clamp<int64_t>(nValue, INT16_MIN, INT16_MAX)); };
    box.x0 = toShort(-(R / 2));
    // The far side is counted from the near one so that an odd width is kept whole: 5 gives -2 to
    // 3.
    box.x1 = toShort(int64_t{box.x0} + R);
    box.y0 = toShort(-(D / 2));
    box.y1 = toShort(int64_t{box.y0} + D);
    const CSPoint3D position = GetPosition();
    const uint8_t nYaw = GetYaw();
    const SFootprintRect rect = GetFootprintRect(nYaw, box, position, *pLevel);
    SCellRange range;
    // The rectangle may hang over the level's edge, so the cell range is cut to the grid on all
    // sides.
    range.nFirstX = std::max(0, rect.nLeft >> OBJECT_CELL_SHIFT);
    range.nLastX = std::min(GetCellColumns(*pLevel) - 1, rect.nRight >> OBJECT_CELL_SHIFT);
    range.nFirstY = std::max(0, rect.nTop >> OBJECT_CELL_SHIFT);
    range.nLastY = std::min(GetCellRows(*pLevel) - 1, rect.nBottom >> OBJECT_CELL_SHIFT);
    std::vector<CRef<CStoreable>> arrTouched;
    auto visit = [&](CStoreable& object) {
        // This test must come before the cast to CUnitBase below, and the strike functions rely on
        // it for their own casts.
        if (!IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE))
            return;
        int32_t dx = object.GetPosition().x - position.x, dy = object.GetPosition().y - position.y;
        // Turning the offset back by the yaw lets the test use an unturned box. The negated yaw
        // wraps within a byte: 64 becomes 192.
        RotateByDirection(static_cast<uint8_t>(-nYaw), dx, dy);
        int nDistance = 0, nSide = 0;
        // Three quarters of the unit's radius count, so a unit of radius 40 is tested with 30 and
        // a slight brush by its rim is not enough.
        if (GetPointToBoxDistance(dx, dy, box, static_cast<CUnitBase&>(object).GetRadius() * 3 / 4, nDistance, nSide)) {
            CRef<CStoreable> touched;
            touched.Share(&object);
            arrTouched.push_back(touched);
        }
    };
    VisitObjectsInCells(*pLevel, range, false,
                        [](CStoreable* pObject, void* pContext) {
                            (*static_cast<decltype(visit)*>(pContext))(*pObject);
                            return true;
                        },
                        &visit);
    // Strikes may kill and move units: they run once the walk is done.
    for (const CRef<CStoreable>& touched : arrTouched)
        fnStrike(*touched);
}

void CMissile::PushWaveStrike()
{
    const int32_t nFlags = ReadMissileFlags();
    VisitUnitsInBox([&](CStoreable& object) {
        // Asked at the moment of the strike and not during the walk, as an earlier strike of the
        // same wave may have changed this unit.
        if (!CanTakeStrike(object, nullptr, nFlags))
            return;
        StrikeObject(object, GetPosition(), 0, false);
        auto& unit = static_cast<CUnitBase&>(object);
        // Dead and flying units and heroes take the strike but are not pushed.
        if (!unit.HasFlag(OBJECT_FLAG_ALIVE) || unit.IsInAir() || IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO))
            return;
        // Knock-back: one square on along the wave's heading, to a free place there.
        CSPoint3D push = {unit.GetPosition().x, unit.GetPosition().y + PUSH_DISTANCE, unit.GetPosition().z};
        // The offset along positive y is the forward direction at yaw 0; turning it about the unit
        // gives the wave's heading.
        RotatePointAround(push, unit.GetPosition(), GetYaw());
        CWorld* pLevel = unit.GetLevel();
        if (!pLevel)
            return;
        ClampPointToLevel(push, *pLevel);
        CSPoint3D place = {0, 0, 0};
        if (!FindFreePlaceNearUnit(unit, place, *pLevel, PUSH_SEARCH, push, 0))
            return;
        CRef<CCommand> order(new CCommand(COMMAND_MOVE_TO));
        if (!order)
            return;
        order->SetPlace(place.x, place.y, place.z);
        // The unit is moved by a move order to the free place, not by setting its position. When
        // no place is found it stays where it is.
        unit.IssueCommand(order.Get(), 0, 1, 0);
    });
}

void CMissile::InitRing()
{
    m_nFlightKind = MISSILE_FLIGHT_RING;
    m_nTravelled = GetLingerLifetime();
    m_velocity.x = FIRST_STRIKE_TURNS;
    m_velocity.y = std::min(m_nTravelled - 1, SCORCH_TURNS);
}

int CMissile::UpdateRing()
{
    if ((ReadMissileFlags() & MISSILE_FLAG_SCORCH) && m_velocity.y >= 0) {
        if (m_velocity.y == 0)
            ScorchDisc(GetPosition(), GetLingerRadius());
        --m_velocity.y;
    }
    if (--m_velocity.x < 1) {
        m_velocity.x = FIRST_STRIKE_TURNS;
        RingStrike();
    }
    return EndAndFollow(true);
}

// Strikes the units in the ring's outer band and stamps each survivor with the turn, so that
// checking every few turns does not strike a unit more often than the period allows.
void CMissile::RingStrike()
{
    CWorld* pLevel = GetLevel();
    if (!pLevel)
        return;
    const SMissileParams params = GetMissileParams();
    const int32_t R = GetLingerRadius();
    const int32_t nTurn = pLevel->GetTurn();
    std::vector<CRef<CStoreable>> arrFound;
    VisitAround(*pLevel, GetPosition(), R, [&](CStoreable& object) {
        if (IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE) && CanTakeStrike(object, nullptr, params.m_nMissileFlags)) {
            CRef<CStoreable> found;
            found.Share(&object);
            arrFound.push_back(found);
        }
    });
    for (const CRef<CStoreable>& found : arrFound) {
        CStoreable& object = *found;
        int i = IndexOf(m_arrHitTargets, &object);
        // With a period of 20, a unit struck on turn 100 is passed over up to turn 119 and can be
        // struck again from turn 120.
        if (i >= 0 && nTurn - m_arrHitTargets[static_cast<size_t>(i)].m_nStamp < params.m_nPeriod)
            continue;
        int nDistance = 0;
        // With a radius of 500 and a depth of 100 the band runs from 400 to 500; units nearer the
        // centre are spared.
        if (!IsPointInRangeBand3D(GetPosition(), R - params.m_nAreaDepth, R, nDistance, object))
            continue;
        StrikeObject(object, GetPosition(), 0, false);
        // The index is looked up afresh because the strike may have changed the list.
        i = IndexOf(m_arrHitTargets, &object);
        if (object.HasFlag(OBJECT_FLAG_ALIVE)) {
            if (i < 0) {
                CHitTarget stamped;
                stamped.m_pObject = found;
                stamped.m_nStamp = nTurn;
                m_arrHitTargets.push_back(std::move(stamped));
            } else {
                m_arrHitTargets[static_cast<size_t>(i)].m_nStamp = nTurn;
            }
        } else if (i >= 0) {
            // A dead unit needs no stamp, and dropping its entry lets go of the reference to it.
            m_arrHitTargets.erase(m_arrHitTargets.begin() + i);
        }
    }
}

void CMissile::InitBurst()
{
    m_nFlightKind = MISSILE_FLIGHT_BURST;
    m_nTravelled = GetLingerLifetime();
    m_velocity.x = std::min(GetMissileParams().m_nPeriod, FIRST_STRIKE_TURNS);
    m_velocity.y = std::min(m_nTravelled - 1, SCORCH_TURNS);
}

int CMissile::UpdateBurst()
{
    if ((ReadMissileFlags() & MISSILE_FLAG_SCORCH) && m_velocity.y >= 0) {
        if (m_velocity.y == 0)
            ScorchDisc(GetPosition(), GetLingerRadius());
        --m_velocity.y;
    }
    if (--m_velocity.x <= 0) {
        m_velocity.x = GetMissileParams().m_nPeriod;
        AreaStrike();
    }
    return EndAndFollow(true);
}

void CMissile::AreaStrike()
{
    CWorld* pLevel = GetLevel();
    if (!pLevel)
        return;
    const int32_t R = GetLingerRadius();
    const int32_t nFlags = ReadMissileFlags();
    std::vector<CRef<CStoreable>> arrFound;
    VisitAround(*pLevel, GetPosition(), R, [&](CStoreable& object) {
        int nDistance = 0;
        // Unlike the ring, no class is asked for here, so other objects that may be struck are hit
        // as well as units, anywhere in the radius.
        if (CanTakeStrike(object, nullptr, nFlags) && IsPointInRange3D(GetPosition(), R, nDistance, object)) {
            CRef<CStoreable> found;
            found.Share(&object);
            arrFound.push_back(found);
        }
    });
    for (const CRef<CStoreable>& found : arrFound)
        StrikeObject(*found, GetPosition(), 0, false);
}

// ---- animated ----

int CMissile::GetAnimPhases(int32_t (&anPhases)[3]) const
{
    // Missing numbers read as 0, and the count returned is that of the whole list. Callers must
    // therefore check for at least 3 before they trust the values.
    const CParamsSimpleArray<int32_t>* pList = GetParamsList(MISSILE_WORD_ANIM_PHASES);
    const int nCount = pList ? pList->GetCount() : 0;
    for (int i = 0; i < 3; ++i)
        anPhases[i] = i < nCount ? pList->GetData()[i] : 0;
    return nCount;
}

void CMissile::InitAnimated()
{
    m_nFlightKind = MISSILE_FLIGHT_ANIMATED;
    m_nTravelled = GetLingerLifetime();
    const CGameMeshParams* pMesh = GetEntityHolder().GetMeshParams();
    int32_t anPhases[3] = {};
    if (pMesh && (pMesh->flags & MESH_FLAG_TIMED_STRIKES)) {
        // The strike is due when this many turns are left: a lifetime of 100 and a period of 30
        // give 70.
        m_velocity.x = m_nTravelled - GetMissileParams().m_nPeriod;
    } else if (GetAnimPhases(anPhases) < 3) {
        // Without three phase numbers no opening phase is started here, so there is none whose end
        // would trigger the strike in UpdateAnimated.
        m_velocity.x = 0;
    } else {
        m_nFlags |= MISSILE_STATE_ANIM_PHASE_1;
        SetAnimState(anPhases[0], anPhases[2], 0);
        m_velocity.x = anPhases[1] - anPhases[2];
    }
}

bool CMissile::StepAnimPhase()
{
    StepAnimFrame();
    return GetAnimFrame() == GetAnimFrames();
}

int CMissile::UpdateAnimated()
{
    const CGameMeshParams* pMesh = GetEntityHolder().GetMeshParams();
    bool bCheckTarget = false;
    if (pMesh && (pMesh->flags & MESH_FLAG_TIMED_STRIKES)) {
        // The equality with the falling count makes the strike happen on a single turn.
        if (m_nTravelled == m_velocity.x)
            HitTargetAndArea(m_pTarget.Get(), GetPosition(), false);
        bCheckTarget = m_nTravelled < m_velocity.x;
    } else {
        if (m_nFlags & MISSILE_STATE_ANIM_PHASE_1) {
            // The strike lands on the turn the opening animation reaches its last frame.
            if (StepAnimPhase()) {
                m_nFlags &= ~MISSILE_STATE_ANIM_PHASE_1;
                HitTargetAndArea(m_pTarget.Get(), GetPosition(), false);
            }
        } else {
            bCheckTarget = true;
        }
        // The closing phase is stepped before the test that starts it, so its first step comes one
        // turn after it was set.
        if ((m_nFlags & MISSILE_STATE_ANIM_CLOSING) && StepAnimPhase())
            m_nFlags &= ~MISSILE_STATE_ANIM_CLOSING;
        int32_t anPhases[3] = {};
        if (m_nTravelled == m_velocity.x && GetAnimPhases(anPhases) >= 3) {
            m_nFlags |= MISSILE_STATE_ANIM_CLOSING;
            SetAnimState(anPhases[1], anPhases[2], 0);
        }
    }
    // A target gone dead cuts the rest of the lifetime to a second's fade.
    if (bCheckTarget && m_pTarget && !m_pTarget->HasFlag(OBJECT_FLAG_ALIVE)) {
        m_pTarget.Release();
        m_nTravelled = std::min(m_nTravelled, 30);
    }
    return EndAndFollow(true);
}

// ---- sweep ----

void CMissile::InitSweep(int nRange)
{
    const CSPoint3D& position = GetPosition();
    // Fine coordinates hold 256 parts per unit, so slow fronts keep the fraction of a step that
    // whole positions would lose.
    m_finePos = {position.x * 256, position.y * 256, position.z * 256};
    if (m_pTarget)
        SetVelocityToward(FaceTargetPos());
    else
        SetVelocityAlong(GetYaw(), GetDirection()[1]);
    // For a sweep this field counts distance upwards from 0, which is why UpdateSweep does not use
    // EndAndFollow.
    m_nTravelled = 0;
    m_nRange = nRange;
    m_nFlightKind = MISSILE_FLIGHT_SWEEP;
}

int CMissile::UpdateSweep()
{
    const CSPoint3D& p = GetPosition();
    if ((ReadMissileFlags() & MISSILE_FLAG_SCORCH) && m_nTravelled > SWEEP_SCORCH_BACK) {
        const int32_t R = GetLingerRadius();
        CSPoint3D a = {p.x - R / 2, p.y - SWEEP_SCORCH_BACK, p.z}, b = {p.x + R / 2, p.y - SWEEP_SCORCH_BACK, p.z};
        RotatePointAround(a, p, GetYaw());
        RotatePointAround(b, p, GetYaw());
        ScorchLine(a, b);
    }
    // Added as unsigned values, because signed overflow would be undefined.
    m_finePos.x = static_cast<int32_t>(static_cast<uint32_t>(m_finePos.x) + static_cast<uint32_t>(m_velocity.x));
    m_finePos.y = static_cast<int32_t>(static_cast<uint32_t>(m_finePos.y) + static_cast<uint32_t>(m_velocity.y));
    m_finePos.z = static_cast<int32_t>(static_cast<uint32_t>(m_finePos.z) + static_cast<uint32_t>(m_velocity.z));
    if (GetLevel() && !IsFineOutsideLevel(*GetLevel(), m_finePos)) {
        // The strike comes before the move, so the box still lies at the position of the previous
        // turn.
        SweepStrike();
        SetPosition({m_finePos.x >> 8, m_finePos.y >> 8, m_finePos.z >> 8}, GetDirection());
        // A missile that left its area is removed without the final hit.
        if (m_nFlags & MISSILE_STATE_LEFT_AREA) {
            RemoveFromLevel(1);
            return 0;
        }
        m_nTravelled = static_cast<int32_t>(std::min<int64_t>(int64_t{m_nTravelled} + GetSpeed(), INT32_MAX));
        // With a range of 1000 and a speed of 150 the front goes on at 900 and ends on the seventh
        // turn, at 1050. Leaving the level ends it too, at its last position inside.
        if (m_nRange >= m_nTravelled)
            return 1;
    }
    ApplyHit(GetPosition(), nullptr, false, false);
    return 0;
}

void CMissile::SweepStrike()
{
    const int32_t nFlags = ReadMissileFlags();
    VisitUnitsInBox([&](CStoreable& object) {
        // A surviving unit is listed and so struck once per sweep, however long the front passes
        // over it. The dead need no entry, since CanTakeStrike turns them away.
        if (!CanTakeStrike(object, nullptr, nFlags) || IsMissileShooterOrMount(m_pShooter.Get(), &object) ||
            IndexOf(m_arrHitTargets, &object) >= 0)
            return;
        StrikeObject(object, GetPosition(), 0, false);
        if (object.HasFlag(OBJECT_FLAG_ALIVE)) {
            CHitTarget struck;
            struck.m_pObject.Share(&object);
            m_arrHitTargets.push_back(std::move(struck));
        }
    });
}

// ---- scorch marks ----

void CMissile::ScorchPoint(const CSPoint3D& point)
{
    CWorld* pLevel = GetLevel();
    if (!pLevel)
        return;
    // The lookup may replace both the point and the level, so the mark is laid in the coordinates
    // of the level found there, and skipped if that level is not fully loaded.
    CSPoint3D local = point;
    CWorld* pHolder = nullptr;
    // The row comes first, then the column, in squares of 256: the point x 700, y 300 marks row 1,
    // column 2.
    if (pLevel->FindLevelAt(local, point, pHolder, false) && pHolder && pHolder->IsFullyLoaded())
        pHolder->ScorchGrass(local.y >> 8, local.x >> 8);
}

void CMissile::ScorchLine(const CSPoint3D& a, const CSPoint3D& b)
{
    // Three marks stand for the whole line, whatever its length.
    ScorchPoint({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
    ScorchPoint(a);
    ScorchPoint(b);
}

void CMissile::ScorchDisc(const CSPoint3D& centre, int nRadius)
{
    // The marks stay one step inside the radius. A radius of 384 leaves 256, with grid offsets of
    // -256, -128, 0 and 128; at 128 or less the loops do not run and the centre alone is marked.
    const int32_t r = std::max(0, nRadius - SCORCH_STEP);
    ScorchPoint(centre);
    for (int32_t y = centre.y - r; y < centre.y + r; y += SCORCH_STEP) {
        for (int32_t x = centre.x - r; x < centre.x + r; x += SCORCH_STEP) {
            // The grid is square, so this test cuts off its corners.
            if (PlanarDistance({x, y, centre.z}, centre) <= r)
                ScorchPoint({x, y, centre.z});
        }
    }
}
