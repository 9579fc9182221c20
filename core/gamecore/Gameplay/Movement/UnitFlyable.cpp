/*
 * Turns movement orders into flight state for a flying unit and computes the pushes that keep it
 * clear of other flyers and tall objects. Move, turn and height orders pass through FlyTo2D or
 * FlyTo3D into StartMove, which sets destination, waypoint and flight state; the per-turn step
 * then flies from that state. Hovering and landing orders set the state themselves. The controller
 * works on its own position and attitude, so PlaceAt or ResetRoute has to bring them back in line
 * when the owner is moved from outside. The avoidance methods add to a push vector supplied by the
 * caller and can set the replan mark.
 */
#include "gamecore/Gameplay/Movement/UnitFlyable.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/FlightTables.h"
#include "gamecore/Gameplay/Movement/LandingPlace.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"

REGISTER_STOREABLE_CLASS(CUnitFlyable, CUnitFlyable::CLASS_ID);

namespace {

// Unit params flags: the flyer does not rock while hovering; its mesh's bottom lies below its position.
constexpr uint32_t UNIT_PARAMS_FLAG_STILL_HOVER = 0x10;
constexpr uint32_t UNIT_PARAMS_FLAG_BOTTOM_OFFSET = 0x4;
// Height above the surface below which a placed flyer stands landed.
constexpr int32_t FLY_LANDED_MARGIN = 32;
// How far a landing looks for a free place.
constexpr int FLY_LANDING_SEARCH = 320;

// An object without footprint params counts as a point of radius 0. It can still push a flyer,
// because ObstacleRepulsion adds the flyer's own radius and a margin of 128.
int32_t GetMeshRadius(const CStoreable& object)
{
    const CGameMeshParams* pMesh = object.GetFootprintParams();
    return pMesh ? pMesh->radius : 0;
}

} // namespace

// The radius is at least 32, a floor that Load applies again. Until an owner standing in a level
// is set, the state stays at its initial FLIGHT_FLYING, so IsActive is true for a fresh
// controller.
CUnitFlyable::CUnitFlyable(int32_t nRadius, int32_t nSpeed, int32_t nTurnRate)
    : m_nRadius(std::max(nRadius, 32))
{
    SetSpeeds(nSpeed, nTurnRate);
}

// ---- stored form ----

void CUnitFlyable::Store(CSArchive& archive)
{
    // Load reads the same fields in the same order and widths, so a change here needs the same
    // change there. The landing order's value is left out on purpose.
    archive.WriteObjectRef(m_pOwner);
    for (uint8_t nByte : {m_nFlightState, m_nYaw, m_nPitch, m_nRoll, m_nTargetYaw, static_cast<uint8_t>(m_nTargetPitch),
                          static_cast<uint8_t>(m_nTargetRoll)})
        archive.WriteU8(nByte);
    // The size 30 is written out both here and in Load. With one initializer too few, this array
    // would store an extra zero, while Load's pointer array would end in a null pointer and write
    // through it.
    const int32_t anMiddle[30] = {m_nReserved0, m_nTargetDirection, m_ptPos.x, m_ptPos.y, m_ptPos.z, m_ptDest.x,
                                  m_ptDest.y, m_ptDest.z, m_ptWaypoint.x, m_ptWaypoint.y, m_ptWaypoint.z,
                                  m_vVelocity.x, m_vVelocity.y, m_vVelocity.z, m_ptStart.x, m_ptStart.y, m_ptStart.z,
                                  m_nStepLength, m_nSpeed, m_anLandingPlace[0], m_anLandingPlace[1], m_nRadius,
                                  m_nFlyFlags, m_nTurnsSinceScan, m_nScanInterval, m_nStuckTurns, m_bHolding,
                                  m_bReplan, m_nFlyerContacts, m_nObstacleContacts};
    for (int32_t nValue : anMiddle)
        archive.WriteI32(nValue);
    archive.WriteU8(m_nLandingPitch);
    for (int32_t nValue : {m_nTakeOffStep, m_bAttitudeRamp, m_nBrakeStep, m_nTurnBoost, m_nSpeedPercent,
                           m_nBestDistance, m_nLastStep, m_nReserved1, m_nHoverTurns, m_nTurnClass, m_nBankClass,
                           m_nYawClass})
        archive.WriteI32(nValue);
}

void CUnitFlyable::Load(CSArchive& archive)
{
    CSObject* pOwner = nullptr;
    archive.ReadObjectRef(pOwner, CLASS_ID_UNIT_BASE);
    // The cast is valid only for a unit, which is why the unit base class id goes along with the
    // read.
    m_pOwner = static_cast<CUnitBase*>(pOwner);
    uint8_t anBytes[7] = {};
    for (uint8_t& nByte : anBytes)
        archive.ReadU8(nByte);
    m_nFlightState = anBytes[0];
    m_nYaw = anBytes[1];
    m_nPitch = anBytes[2];
    m_nRoll = anBytes[3];
    m_nTargetYaw = anBytes[4];
    // Target pitch and roll are signed but travel as plain bytes, so a roll of -16 is stored as
    // 240 and the cast back to int8_t restores -16.
    m_nTargetPitch = static_cast<int8_t>(anBytes[5]);
    m_nTargetRoll = static_cast<int8_t>(anBytes[6]);
    int32_t* const apMiddle[30] = {&m_nReserved0, &m_nTargetDirection, &m_ptPos.x, &m_ptPos.y, &m_ptPos.z,
                                   &m_ptDest.x, &m_ptDest.y, &m_ptDest.z, &m_ptWaypoint.x, &m_ptWaypoint.y,
                                   &m_ptWaypoint.z, &m_vVelocity.x, &m_vVelocity.y, &m_vVelocity.z, &m_ptStart.x,
                                   &m_ptStart.y, &m_ptStart.z, &m_nStepLength, &m_nSpeed, &m_anLandingPlace[0],
                                   &m_anLandingPlace[1], &m_nRadius, &m_nFlyFlags, &m_nTurnsSinceScan,
                                   &m_nScanInterval, &m_nStuckTurns, &m_bHolding, &m_bReplan, &m_nFlyerContacts,
                                   &m_nObstacleContacts};
    for (int32_t* pValue : apMiddle)
        archive.ReadI32(*pValue);
    archive.ReadU8(m_nLandingPitch);
    for (int32_t* pValue : {&m_nTakeOffStep, &m_bAttitudeRamp, &m_nBrakeStep, &m_nTurnBoost, &m_nSpeedPercent,
                            &m_nBestDistance, &m_nLastStep, &m_nReserved1, &m_nHoverTurns, &m_nTurnClass,
                            &m_nBankClass, &m_nYawClass})
        archive.ReadI32(*pValue);
    // The rows index the constant tables: a damaged save must not reach past them.
    m_nTurnClass = m_nTurnClass ? 1 : 0;
    m_nBankClass = m_nBankClass ? 1 : 0;
    m_nYawClass = m_nYawClass ? 1 : 0;
    m_nRadius = std::max(m_nRadius, 32);
}

// ---- the controller interface ----

void CUnitFlyable::SetOwner(CUnitBase* pOwner)
{
    // The base call comes first because PlaceAt reaches the level and the mesh through m_pOwner.
    // An owner that is not yet in a level leaves the controller's position untouched.
    CUnitMove::SetOwner(pOwner);
    if (!pOwner)
        return;
    if (pOwner->GetLevel())
        PlaceAt(pOwner->GetPosition(), pOwner->GetDirection());
    if (pOwner->GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & UNIT_PARAMS_FLAG_STILL_HOVER)
        m_nFlyFlags |= FLY_FLAG_NO_WOBBLE;
}

void CUnitFlyable::SetSpeeds(int32_t nSpeed, int32_t nTurnRate)
{
    // A negative speed would fly the unit backward.
    m_nSpeed = std::max(nSpeed, 0);
    // The turn rate itself is not kept; it only picks the yaw row. A rate of 10 gives row 1 and 11
    // gives row 0.
    m_nYawClass = nTurnRate <= 10 ? 1 : 0;
}

void CUnitFlyable::MoveTo(int32_t x, int32_t y, int nFinalDir, int /*nOrderNumber*/, int /*nOrderValue*/,
                          int /*bBackward*/)
{
    // Repeating the order being flown must change nothing: StartMove would reset the stuck count
    // and the best distance and force a replan each time.
    if (IsActive() && m_ptDest.x == x && m_ptDest.y == y && m_nTargetDirection == nFinalDir)
        return;
    FlyTo2D(x, y);
    // StartMove leaves the final direction alone, so it has to be set after each new move or the
    // previous order's direction would stay. A negative value means no final turn.
    m_nTargetDirection = nFinalDir;
}

void CUnitFlyable::TurnTo(uint8_t nDirection)
{
    if (IsTurning() && m_nTargetDirection == nDirection)
        return;
    // A turn is flown as an exact move to the flyer's own position, so IsTurning holds from the
    // start. A landed flyer takes off to do it.
    FlyTo3D(m_ptPos.x, m_ptPos.y, m_ptPos.z);
    m_nTargetDirection = nDirection;
}

int CUnitFlyable::IsTurning() const
{
    // Turning is the last phase of a move: the flyer is active, has a final direction and is
    // within about 16 units of the destination. IsMoving is false during this phase.
    if (!IsActive() || m_nTargetDirection < 0)
        return 0;
    return ApproxDistance3(std::abs(m_ptPos.x - m_ptDest.x), std::abs(m_ptPos.y - m_ptDest.y),
                           std::abs(m_ptPos.z - m_ptDest.z)) <= 16;
}

void CUnitFlyable::GetTarget(int32_t& x, int32_t& y, uint8_t& nDirection) const
{
    // An idle flyer reports where its owner stands. With neither a move nor an owner, the outputs
    // keep the values the caller gave them.
    if (IsActive()) {
        x = m_ptDest.x;
        y = m_ptDest.y;
        nDirection = static_cast<uint8_t>(m_nTargetDirection);
    } else if (m_pOwner) {
        x = m_pOwner->GetPosition().x;
        y = m_pOwner->GetPosition().y;
        nDirection = m_pOwner->GetYaw();
    }
}

int CUnitFlyable::HasArrived() const
{
    // Squared distances are compared in 64 bits, since a difference of 50000 units already squares
    // to 2.5 billion, beyond int32_t.
    const int64_t dx = int64_t{m_ptDest.x} - m_ptPos.x, dy = int64_t{m_ptDest.y} - m_ptPos.y,
                  dz = int64_t{m_ptDest.z} - m_ptPos.z;
    return dx * dx + dy * dy + dz * dz <= int64_t{FLY_ARRIVAL_DISTANCE} * FLY_ARRIVAL_DISTANCE;
}

void CUnitFlyable::ResetRoute(int /*nValue*/)
{
    if (!m_pOwner)
        return;
    // This must be read before m_ptPos is overwritten. A flyer at its destination takes the
    // destination along to the new place, while one under way keeps flying to the old destination.
    const bool bDestWasHere = m_ptDest.x == m_ptPos.x && m_ptDest.y == m_ptPos.y && m_ptDest.z == m_ptPos.z;
    m_ptPos = m_pOwner->GetPosition();
    if (bDestWasHere)
        m_ptDest = m_ptPos;
    m_nYaw = m_pOwner->GetDirection()[0];
    m_nPitch = m_pOwner->GetDirection()[1];
    m_nRoll = m_pOwner->GetDirection()[2];
}

bool CUnitFlyable::Step()
{
    if (!m_pOwner)
        return false;
    // This has to be a copy taken before the update, since the turn writes the new position into
    // the owner.
    const CSPoint3D before = m_pOwner->GetPosition();
    UpdateTurn();
    const CSPoint3D& after = m_pOwner->GetPosition();
    return after.x != before.x || after.y != before.y || after.z != before.z;
}

// ---- heights ----

int32_t CUnitFlyable::GetGroundHeight(const CWorld& level, int32_t x, int32_t y)
{
    // The level keeps no floor or object-height tables: the terrain or water surface is the ground.
    int bInWater = 0;
    return level.GetSurfaceHeight(x, y, bInWater);
}

int32_t CUnitFlyable::GetLandingHeight(const CWorld& level, int32_t x, int32_t y)
{
    struct SProbe {
        CSPoint3D point;
        int32_t nTop;
    } probe = {{x, y, 0}, GetGroundHeight(level, x, y)};
    // The visit takes a non-const level, but the callback only reads. It captures nothing and gets
    // its state through the context pointer. Where several objects cover the point, the highest
    // top wins, and the result never falls below the ground height.
    VisitObjectsInCells(const_cast<CWorld&>(level), GetCellRangeAround(level, x, y, 0), false,
                        [](CStoreable* pObject, void* pContext) {
                            auto& probe = *static_cast<SProbe*>(pContext);
                            if (pObject->ContainsPoint(probe.point, false))
                                probe.nTop = std::max(probe.nTop, pObject->GetPosition().z + pObject->GetMeshHeight());
                            return true;
                        },
                        &probe);
    return probe.nTop;
}

// Speed falls linearly with the height left, down to a quarter of full speed near the goal. The
// two cases meet at 384: speed 64 gives 16 + 48 = 64. The minimum of 1 keeps a climb or descent
// from stalling, even at speed 0.
int32_t CUnitFlyable::GetVerticalSpeed(int32_t nHeight) const
{
    // Integer steps throughout: a height of 100 at speed 64 gives 16 + 12 = 28, not 34.
    const int64_t nSpeed = nHeight >= 384 ? m_nSpeed : m_nSpeed / 4 + static_cast<int64_t>(nHeight) * m_nSpeed * 3 / 1536;
    return static_cast<int32_t>(std::max<int64_t>(nSpeed, 1));
}

int32_t CUnitFlyable::GetBottomOffset() const
{
    if (!m_pOwner || !(m_pOwner->GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & UNIT_PARAMS_FLAG_BOTTOM_OFFSET))
        return 0;
    const CGameMeshParams* pMesh = m_pOwner->GetFootprintParams();
    return pMesh && pMesh->boxes.GetSize() > 0 ? std::abs(pMesh->boxes[0].bottom) : 0;
}

CWorld* CUnitFlyable::GetOwnerLevel() const
{
    return m_pOwner ? m_pOwner->GetLevel() : nullptr;
}

// ---- placing and the moves ----

void CUnitFlyable::HoldPosition()
{
    m_bHolding = 1;
    EndMove();
}

// A finished 3D move leaves FLY_FLAG_REACHED_3D behind, so the flyer holding that exact point
// still gets the gentle treatment in FlyerRepulsion and ComputeAvoidance. The next move or landing
// clears it.
void CUnitFlyable::EndMove()
{
    if (m_nFlyFlags & FLY_FLAG_MOVE_3D)
        m_nFlyFlags |= FLY_FLAG_REACHED_3D;
    m_nFlyFlags &= ~(FLY_FLAG_MOVE_2D | FLY_FLAG_MOVE_3D | FLY_FLAG_HEIGHT_ONLY);
}

void CUnitFlyable::PlaceAt(const CSPoint3D& p, const uint8_t (&anDir)[3])
{
    m_ptPos = m_ptDest = m_ptWaypoint = m_ptStart = p;
    m_nYaw = m_nTargetYaw = anDir[0];
    m_nPitch = anDir[1];
    m_nRoll = anDir[2];
    m_nTargetPitch = static_cast<int8_t>(anDir[1]);
    m_nTargetRoll = static_cast<int8_t>(anDir[2]);
    HoldPosition();
    const int32_t nLanded = FLY_LANDED_MARGIN + GetBottomOffset();
    const CWorld* pLevel = GetOwnerLevel();
    int bInWater = 0;
    // The limit is the surface plus 32 plus the mesh's bottom offset. With the surface at 100 and
    // an offset of 20, z = 151 is landed and z = 152 hovers. Without a level the surface is taken
    // as p.z, so the result is landed.
    const int32_t nSurface = pLevel ? pLevel->GetSurfaceHeight(p.x, p.y, bInWater) : p.z;
    m_nFlightState = p.z < nSurface + nLanded ? FLIGHT_LANDED : FLIGHT_HOVERING;
}

// The previous state decides what is restarted: leaving a hover begins the take-off and attitude
// ramps anew, while a course change in flight drops any braking and banks into the turn. Other
// states just become FLIGHT_FLYING.
void CUnitFlyable::EnterFlight(uint8_t nPreviousState)
{
    if (nPreviousState == FLIGHT_HOVERING) {
        m_bAttitudeRamp = 1;
        m_nTakeOffStep = 0;
    } else if (nPreviousState == FLIGHT_FLYING) {
        m_nBrakeStep = -1;
        if (!m_bHolding)
            Bank(3);
    }
    m_nFlightState = FLIGHT_FLYING;
}

// Sets the roll target from the angle between heading and waypoint, with opposite sign to the
// turn. An angle of 48 with sense 1 and divisor 3 gives -16, then clamped to the roll limit of the
// turn class. Below 8 the old roll target and turn boost stay as they are, so small corrections
// cause no banking.
void CUnitFlyable::Bank(int nDivisor)
{
    const uint8_t nToward = m_ptWaypoint.x == m_ptPos.x && m_ptWaypoint.y == m_ptPos.y
                                ? 0
                                : GetAngleFromTo(m_ptWaypoint.x, m_ptWaypoint.y, m_ptPos.x, m_ptPos.y);
    const SDirectionDiff diff = GetDirectionDiff(m_nYaw, nToward);
    if (diff.nMagnitude < 8)
        return;
    m_nTurnBoost = 1;
    const int32_t nLimit = GetRollLimit(m_nTurnClass);
    m_nTargetRoll = static_cast<int8_t>(std::clamp(-(diff.nSense * (diff.nMagnitude / nDivisor)), -nLimit, nLimit));
}

void CUnitFlyable::ClearLandingPlace()
{
    // A negative first coordinate means that no landing place is chosen; Hover tests the same
    // sign.
    if (m_anLandingPlace[0] >= 0)
        m_anLandingPlace[0] = m_anLandingPlace[1] = -1;
    m_nFlyFlags &= ~(FLY_FLAG_LANDING_CHOSEN | FLY_FLAG_LANDING_APPROACH | FLY_FLAG_REACHED_3D);
}

// Common start of 2D and 3D moves. A landed flyer gets a waypoint above its own spot and takes off
// first; an airborne one heads straight for the destination. The callers set the move-kind flags
// afterwards.
void CUnitFlyable::StartMove(const CSPoint3D& dest, bool bHeightKnown)
{
    m_ptDest = dest;
    const CWorld* pLevel = GetOwnerLevel();
    if (m_nFlightState == FLIGHT_LANDED) {
        if (bHeightKnown)
            ClearLandingPlace();
        // A zero x or y is treated as no point, here and in the similar tests below: the waypoint
        // and flight state are then not set from it.
        if (dest.x != 0 && dest.y != 0) {
            m_nTurnBoost = 0;
            m_ptWaypoint = dest;
            // This leaves the state at FLIGHT_FLYING for a moment, which the braking and banking
            // test further down relies on, before FLIGHT_TAKING_OFF replaces it.
            EnterFlight(FLIGHT_LANDED);
        }
        m_bHolding = 0;
        if (m_ptPos.x != 0 && m_ptPos.y != 0) {
            m_nTurnBoost = 0;
            // A 3D move to a point straight above climbs there at once; everything else first rises
            // a little above the ground where the flyer stands.
            const bool bStraightUp = bHeightKnown && dest.x == m_ptPos.x && dest.y == m_ptPos.y;
            const int32_t nClimb = pLevel ? GetGroundHeight(*pLevel, m_ptPos.x, m_ptPos.y) + FLY_TAKE_OFF_HEIGHT : dest.z;
            m_ptWaypoint = {m_ptPos.x, m_ptPos.y, bStraightUp ? dest.z : nClimb};
            if (m_nFlightState == FLIGHT_FLYING) {
                m_nBrakeStep = -1;
                Bank(4);
            }
        }
        m_nFlightState = FLIGHT_TAKING_OFF;
    } else {
        ClearLandingPlace();
        if (dest.x != 0 && dest.y != 0) {
            m_nTurnBoost = 0;
            m_ptWaypoint = dest;
            EnterFlight(m_nFlightState);
        }
        // Cleared only after EnterFlight, which reads it: a flyer that was holding its place
        // starts off without banking.
        m_bHolding = 0;
    }
    m_ptStart = m_ptPos;
    m_nStuckTurns = 0;
    m_bReplan = 1;
    // The largest value makes the first distance measured on the new route count as progress.
    m_nBestDistance = INT_MAX;
}

void CUnitFlyable::FlyTo2D(int32_t x, int32_t y)
{
    const CWorld* pLevel = GetOwnerLevel();
    // Cruise height is measured from the ground at the destination, not under the flyer: ground at
    // 300 gives a destination z of 940. Without a level the current height stands in for the
    // ground.
    const int32_t nCruise = (pLevel ? GetGroundHeight(*pLevel, x, y) : m_ptPos.z) + FLY_CRUISE_HEIGHT;
    StartMove({x, y, nCruise}, false);
    m_nFlyFlags &= ~(FLY_FLAG_MOVE_3D | FLY_FLAG_REACHED_3D | FLY_FLAG_HEIGHT_ONLY);
    m_nFlyFlags |= FLY_FLAG_MOVE_2D;
}

void CUnitFlyable::FlyTo3D(int32_t x, int32_t y, int32_t z)
{
    // This must be worked out before StartMove, which makes the flyer active. Only an idle flyer
    // told to go to its owner's own x and y gets the height-only mark.
    const bool bHeightOnly = m_pOwner && !IsActive() && x == m_pOwner->GetPosition().x && y == m_pOwner->GetPosition().y;
    StartMove({x, y, z}, true);
    m_nFlyFlags &= ~(FLY_FLAG_MOVE_2D | FLY_FLAG_REACHED_3D | FLY_FLAG_HEIGHT_ONLY);
    m_nFlyFlags |= FLY_FLAG_MOVE_3D | (bHeightOnly ? FLY_FLAG_HEIGHT_ONLY : 0);
}

bool CUnitFlyable::IsAlreadyGoing(int32_t x, int32_t y, int32_t z, int nDirection) const
{
    return IsActive() && m_ptDest.x == x && m_ptDest.y == y && m_ptDest.z == z && m_nTargetDirection == nDirection;
}

void CUnitFlyable::FlyToPoint(int nDirection, int32_t x, int32_t y, int32_t z)
{
    if (IsAlreadyGoing(x, y, z, nDirection))
        return;
    FlyTo3D(x, y, z);
    m_nTargetDirection = nDirection;
}

void CUnitFlyable::ChangeHeight(int32_t nHeight, int nDirection)
{
    // Unlike IsAlreadyGoing, this allows 16 units of sideways drift, since the destination was
    // taken from the position when the climb began and the flyer may have shifted since.
    if (IsActive() && ApproxLength2D(std::abs(m_ptDest.x - m_ptPos.x), std::abs(m_ptDest.y - m_ptPos.y)) <= 16 &&
        m_ptDest.z == nHeight && m_nTargetDirection == nDirection)
        return;
    FlyTo3D(m_ptPos.x, m_ptPos.y, nHeight);
    m_nTargetDirection = nDirection;
}

void CUnitFlyable::RiseToCruiseHeight()
{
    const CWorld* pLevel = GetOwnerLevel();
    // Without a level the subtraction cancels the addition below, so the flyer keeps its present
    // height.
    const int32_t nGround = pLevel ? GetGroundHeight(*pLevel, m_ptPos.x, m_ptPos.y) : m_ptPos.z - FLY_CRUISE_HEIGHT;
    ChangeHeight(nGround + FLY_CRUISE_HEIGHT, -1);
}

void CUnitFlyable::Hover()
{
    if (m_nFlightState == FLIGHT_LANDED)
        return;
    if (m_anLandingPlace[0] >= 0)
        ClearLandingPlace();
    // Position, waypoint and destination become one point and the target yaw becomes the current
    // yaw, so nothing of the old move is left to steer toward.
    m_nTargetYaw = m_nYaw;
    m_ptDest = m_ptWaypoint = m_ptPos;
    if (m_ptPos.x != 0 && m_ptPos.y != 0) {
        m_nTurnBoost = 0;
        EnterFlight(m_nFlightState);
    }
    HoldPosition();
    m_nHoverTurns = 0;
    m_nReserved1 = 0;
    // Set last because EnterFlight above leaves the state at FLIGHT_FLYING. IsActive is false from
    // here on.
    m_nFlightState = FLIGHT_HOVERING;
}

void CUnitFlyable::Land()
{
    if (m_nFlightState == FLIGHT_LANDED)
        return;
    // Hovering first ends the current move, so if LandAt finds no free place the flyer simply
    // stays in hover.
    Hover();
    LandAt(m_ptPos.x, m_ptPos.y);
}

void CUnitFlyable::LandAt(int32_t x, int32_t y)
{
    CWorld* pLevel = GetOwnerLevel();
    if (m_nFlightState == FLIGHT_LANDED || !pLevel)
        return;
    ClearLandingPlace();
    const CSPoint3D centre = {x, y, GetGroundHeight(*pLevel, x, y)};
    CSPoint3D place;
    // On failure the state and the current move go on unchanged, but the earlier landing place has
    // already been dropped.
    if (!m_pOwner || !FindFreePlaceNearUnit(*m_pOwner, place, *pLevel, FLY_LANDING_SEARCH, centre, 0))
        return;
    m_anLandingPlace[0] = place.x;
    m_anLandingPlace[1] = place.y;
    m_ptStart = m_ptPos;
    m_bReplan = 1;
    m_nFlyFlags = (m_nFlyFlags | FLY_FLAG_LANDING_CHOSEN) & ~FLY_FLAG_REACHED_3D;
    m_nTakeOffStep = 0;
    // The flyer first flies to the chosen place in the normal flying state; FLIGHT_LANDING is not
    // entered here.
    m_nFlightState = FLIGHT_FLYING;
    m_nBestDistance = INT_MAX;
}

void CUnitFlyable::StartLanding(int32_t nValue)
{
    // The value alone does not block a new order: the landing must also be active with a place
    // chosen. After a failed search the flyer hovers, so the same order searches again.
    if (IsActive() && (m_nFlyFlags & FLY_FLAG_LANDING_CHOSEN) && m_nLandingValue == nValue)
        return;
    Land();
    m_nLandingValue = nValue;
}

bool CUnitFlyable::CanLandAt(int32_t x, int32_t y) const
{
    const CWorld* pLevel = GetOwnerLevel();
    return pLevel && IsPlaceFreeForLanding(*pLevel, x, y, m_nRadius, m_pOwner);
}

// ---- avoidance ----

CUnitFlyable* CUnitFlyable::GetAvoidingFlyer(const CUnitBase& unit)
{
    if (unit.GetMoveMode() != 1)
        return nullptr;
    CUnitMove* pCtrl = unit.GetChainMoveCtrl();
    // The class id is compared exactly, which makes the cast below valid; a controller with an id
    // of its own is not treated as a flyer here.
    if (!pCtrl || pCtrl->GetClassId() != CLASS_ID)
        return nullptr;
    auto* pFlyer = static_cast<CUnitFlyable*>(pCtrl);
    return (pFlyer->m_nFlyFlags & FLY_FLAG_FREE_HEIGHT) ? nullptr : pFlyer;
}

void CUnitFlyable::CheckFlyerProximity(const CUnitFlyable& other)
{
    // Lower flyers are ignored, so of two that check each other the lower one replans; at equal
    // height both do. With radii of 32 each, the distance must be under 192.
    if (&other == this || other.m_ptPos.z < m_ptPos.z)
        return;
    if (GetLength3D(m_ptPos.x - other.m_ptPos.x, m_ptPos.y - other.m_ptPos.y, m_ptPos.z - other.m_ptPos.z) <
        m_nRadius + other.m_nRadius + 128)
        m_bReplan = 1;
}

// The push grows with the overlap and with both step lengths, and weakens with distance. Radii of
// 32, steps of 64 and d = 32 give k = 32 * 100 * 8192 / 1024 = 25600, scaled by 1/1000. If either
// flyer is on an exact move, the same case gives 5120 scaled by 1/100000.
bool CUnitFlyable::FlyerRepulsion(CUnitFlyable& other, CSPoint3D& push)
{
    const CSPoint3D offset = {m_ptPos.x - other.m_ptPos.x, m_ptPos.y - other.m_ptPos.y, m_ptPos.z - other.m_ptPos.z};
    const int64_t d = GetLength3D(offset.x, offset.y, offset.z);
    const int64_t nReach = m_nRadius + other.m_nRadius;
    if (d >= nReach)
        return false;
    // Moves to an exact point push far more gently.
    const bool bGentle = ((m_nFlyFlags | other.m_nFlyFlags) & (FLY_FLAG_MOVE_3D | FLY_FLAG_REACHED_3D)) != 0;
    const int64_t nL = bGentle ? 20 : 100;
    const int64_t nM = bGentle ? 100000 : 1000;
    int64_t k = (nReach - d) * nL * (2LL * m_nStepLength * other.m_nStepLength);
    // Skipping the division below 2 avoids dividing by zero when both flyers share a point; for d
    // = 1 it would change nothing.
    if (d >= 2)
        k /= d * d;
    AddScaled(push, offset, k, nM);
    // Only a strong push makes the other flyer replan too. In the example above the normal case
    // gives 8192 and exceeds 23, while the gentle one gives 16 and does not.
    if (d * k * 10 / nM > 23)
        other.m_bReplan = 1;
    ++m_nFlyerContacts;
    return true;
}

// Works in the ground plane only; ComputeAvoidance has already compared heights. Strength rises
// with the square of the overlap and falls with the cube of the distance. A reach of 260, d = 160
// and a step of 64 give k = 4096 * 10000 * 500 / 4096000 = 5000, a sideways push of 50.
bool CUnitFlyable::ObstacleRepulsion(const CSPoint3D& object, int32_t nObjectRadius, CSPoint3D& push)
{
    const int32_t dx = m_ptPos.x - object.x, dy = m_ptPos.y - object.y;
    const int64_t d = GetLength2D(dx, dy);
    const int64_t nReach = static_cast<int64_t>(m_nRadius) + nObjectRadius + 128;
    if (d >= nReach)
        return false;
    int64_t k = static_cast<int64_t>(m_nStepLength) * m_nStepLength * (nReach - d) * (nReach - d) * 500;
    if (d >= 2)
        k /= d * d * d;
    const uint8_t nAway = GetAngleFromTo(dx, dy, 0, 0);
    const uint8_t nHeading = GetAngleFromTo(m_vVelocity.x, m_vVelocity.y, 0, 0);
    const SDirectionDiff diff = GetDirectionDiff(nHeading, nAway);
    // When the flyer is already heading within 16 direction steps of straight away from the
    // object, it is pushed directly outward. Otherwise the push is turned 16 steps from the
    // heading, which bends the course instead of throwing the flyer back.
    if (diff.nMagnitude <= 16) {
        AddScaled(push, {dx, dy, 0}, k, 100);
    } else {
        // Sideways off the heading, toward the side the object pushes from.
        int32_t vx = 0, vy = 0;
        DirectionToVector(static_cast<uint8_t>(nHeading + diff.nSense * 16), SaturateToInt32(k / 100), vx, vy);
        push.x = SaturateToInt32(static_cast<int64_t>(push.x) + vx);
        push.y = SaturateToInt32(static_cast<int64_t>(push.y) + vy);
    }
    // Objects with a large radius push from further off, but only those closer than 768 count as
    // contacts.
    if (d < 768)
        ++m_nObstacleContacts;
    return true;
}

bool CUnitFlyable::ComputeAvoidance(CStoreable& object, CSPoint3D& push)
{
    if (&object == m_pOwner)
        return false;
    // Units are settled entirely here: one that does not fly gives no push and is not tested as an
    // obstacle either.
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE)) {
        CUnitFlyable* pOther = GetAvoidingFlyer(static_cast<CUnitBase&>(object));
        return pOther && pOther != this && FlyerRepulsion(*pOther, push);
    }
    const CWorld* pLevel = GetOwnerLevel();
    if (!pLevel || !IsClassIdOf(object.GetClassId(), CLASS_ID_SIMPLE_PASSIVE))
        return false;
    // Within about 64 units of an exact destination obstacles no longer push, so the flyer can
    // reach and hold a point right beside a tall object.
    const bool bExactMove = (m_nFlyFlags & (FLY_FLAG_MOVE_3D | FLY_FLAG_REACHED_3D)) != 0;
    if (bExactMove && ApproxLength2D(std::abs(m_ptPos.x - m_ptDest.x), std::abs(m_ptPos.y - m_ptDest.y)) <= 64)
        return false;
    // Only objects well above the ground and above the flyer matter. Over ground at 0, an object
    // topping out at 340 counts as 308 and is ignored; one at 360 counts as 328 and pushes flyers
    // below 328.
    const int32_t nTop = object.GetPosition().z + object.GetMeshHeight() - 32;
    if (nTop <= GetGroundHeight(*pLevel, m_ptPos.x, m_ptPos.y) + 320 || nTop <= m_ptPos.z)
        return false;
    return ObstacleRepulsion(object.GetPosition(), GetMeshRadius(object), push);
}
