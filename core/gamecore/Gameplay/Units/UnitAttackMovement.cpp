// Where combat animations take a unit: the side a step goes to (away from the crowd), where an
// animation's position shift leaves the unit and whether that place is free, and how far a flying mount
// carries its rider during a side strike.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Movement/LandingPlace.h"
#include "gamecore/Gameplay/Movement/UnitFlyable.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"

namespace {

// A side step keeps away from units this near.
constexpr int32_t CROWD_DISTANCE = 192;
constexpr int SIDE_COUNT = 3;
// A direction is one byte with 256 steps to the full circle, so 64 is a quarter and sums wrap
// around by themselves.
constexpr int QUARTER_TURN = 64;
// Action states in which a flying mount is in flight.
constexpr int8_t FLYING_ACTION_STATES[] = {1, 2, 3, 5, 6, 7, 11, 15};

// Context for NoteNearestUnit. The distance starts one past CROWD_DISTANCE because the test is a
// strict "less than": a unit at exactly 192 still counts, one at 193 does not, whichever cells
// were visited.
struct SCrowdSearch {
    const CUnit* pSelf;
    const CStoreable* pTarget;
    const CUnit* pNearest = nullptr;
    int32_t nNearest = CROWD_DISTANCE + 1;
};

// Keeps the nearest living unit other than the searcher and its combat target. The result is true
// on each path, whether or not the object counted.
bool NoteNearestUnit(CStoreable* pObject, void* pContext)
{
    auto& search = *static_cast<SCrowdSearch*>(pContext);
    if (!IsUnitObject(pObject) || pObject == search.pSelf || pObject == search.pTarget || !pObject->IsAlive(nullptr, 0))
        return true;
    const int32_t nDistance = ApproxDistance2D(search.pSelf->GetPosition(), pObject->GetPosition());
    if (nDistance < search.nNearest) {
        search.nNearest = nDistance;
        search.pNearest = static_cast<const CUnit*>(pObject);
    }
    return true;
}

} // namespace

// Bits 0 to 2 of nMask permit the sides a quarter, a half and three quarters of a turn from nBase.
// With nBase 0 and mask 5 the choice is between directions 64 and 192. An empty mask gives the
// half turn.
uint8_t CUnit::ChooseSideAwayFromCrowd(uint8_t nBase, unsigned nMask) const
{
    int anSides[SIDE_COUNT] = {};
    int nSides = 0;
    for (int i = 0; i < SIDE_COUNT; ++i) {
        if (nMask & (1u << i))
            anSides[nSides++] = i;
    }
    if (nSides == 0)
        return static_cast<uint8_t>(nBase + 2 * QUARTER_TURN);
    SCrowdSearch search{this, m_pCombatTarget.Get()};
    // Without a level nothing is searched, and the side is drawn as if no unit were near.
    if (CWorld* pLevel = GetLevel()) {
        const CSPoint3D& at = GetPosition();
        VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, at.x, at.y, CROWD_DISTANCE), false, NoteNearestUnit,
                            &search);
    }
    auto sideDirection = [nBase](int nSide) { return static_cast<uint8_t>(nBase + QUARTER_TURN + QUARTER_TURN * nSide); };
    if (!search.pNearest)
        return sideDirection(anSides[DrawGameRandom() % nSides]);
    const CSPoint3D& from = search.pNearest->GetPosition();
    const uint8_t nAway = GetAngleFromTo(GetPosition().x, GetPosition().y, from.x, from.y);
    int nBest = anSides[0];
    for (int i = 1; i < nSides; ++i) {
        // The cast to a signed byte takes the shorter way round the circle: directions 250 and 10
        // differ by 240, which becomes -16 and so 16. On a tie the lower side stays.
        const auto difference = [&](int nSide) { return std::abs(static_cast<int8_t>(sideDirection(nSide) - nAway)); };
        if (difference(anSides[i]) < difference(nBest))
            nBest = anSides[i];
    }
    return sideDirection(nBest);
}

// Returns false, with the outputs untouched, when the unit has no level or the animation has no
// shift.
bool CUnit::GetAnimPosShiftPosition(int nAnim, CSPoint3D& place, uint8_t& nDirection) const
{
    int32_t anShift[3];
    uint8_t nTurn = 0;
    const CWorld* pLevel = GetLevel();
    if (!pLevel || !FindAnimationShift(*this, nAnim, anShift, nTurn))
        return false;
    // The shift is relative to the unit's facing, so it is turned by the yaw before it is added to
    // the world position.
    RotateByDirection(GetYaw(), anShift[0], anShift[1]);
    place = GetPosition();
    // A shift across the border ends on the level's outermost point; the height is not limited.
    place.x = std::clamp(place.x + anShift[0], 0, pLevel->GetWidth() * LEVEL_SQUARE_SIZE - 1);
    place.y = std::clamp(place.y + anShift[1], 0, pLevel->GetHeight() * LEVEL_SQUARE_SIZE - 1);
    place.z += anShift[2];
    nDirection = static_cast<uint8_t>(GetYaw() + nTurn);
    return true;
}

// An animation without a shift counts as free, since there is no other place to test.
bool CUnit::IsAnimPosShiftFree(int nAnim, const CStoreable* pIgnore) const
{
    CSPoint3D place;
    uint8_t nDirection = 0;
    if (!GetAnimPosShiftPosition(nAnim, place, nDirection))
        return true;
    // The ignored object (the one fought) may stand there: the end of a lunge meets it on purpose.
    if (pIgnore && ApproxDistance2D(place, pIgnore->GetPosition()) < GetRadius())
        return true;
    // The level is not null here: GetAnimPosShiftPosition returns true only when there is one.
    return IsPlaceFreeForLanding(*GetLevel(), place.x, place.y, GetRadius(), this);
}

// The offset is zero whenever the result is false: no mount, no active flying controller, a state
// outside the flying ones, or markers that span nothing.
bool CUnit::GetMountSideOffset(int nAnim, int32_t& dx, int32_t& dy) const
{
    dx = dy = 0;
    const CUnitBase* pMount = GetMount();
    const auto* pFlyer = pMount ? dynamic_cast<const CUnitFlyable*>(pMount->GetMoveCtrl()) : nullptr;
    if (!pFlyer || !pFlyer->IsActive() ||
        std::find(std::begin(FLYING_ACTION_STATES), std::end(FLYING_ACTION_STATES), pMount->GetActionState()) ==
            std::end(FLYING_ACTION_STATES))
        return false;
    SCombatMarkers markers;
    if (!BuildAnimationMarkers(*this, nAnim, markers) || markers.nLast <= markers.nFirst)
        return false;
    const CSPoint3D& velocity = pFlyer->GetVelocity();
    // Distance is horizontal speed times the marker span, laid along the mount's yaw: speed 20
    // with markers 5 and 12 gives 140.
    DirectionToVector(pMount->GetYaw(), GetLength2D(velocity.x, velocity.y) * (markers.nLast - markers.nFirst), dx, dy);
    return true;
}
