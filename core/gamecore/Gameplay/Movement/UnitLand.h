#pragma once
// The movement controller of walking units. Asked to go to a point it plans a route on the level's
// walking map (RouteSearch.h), remembers pairs of squares between which no route exists, and then turn
// by turn fills a queue of up to 16 future positions along the route, turning in place when the heading
// is too far off and stepping around units in the way through a short local detour. Each turn it moves
// its owner to the head of that queue. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"

// A pair of squares (level square indices) between which no route was found, until a game turn.
struct CUnitNoRoutePos {
    uint16_t nFromX, nFromY, nToX, nToY;
    uint32_t nExpiry;
};

// One queued step: position, facing and kind (ELandStepKind).
struct CUnitRouteCache {
    int32_t x = 0, y = 0;
    uint8_t nDirection = 0;
    uint8_t nKind = 0;
};

enum ELandStepKind : uint8_t {
    LAND_STEP_MOVE = 0,
    LAND_STEP_TURN = 1,
    // Bit 1 marks the route's last step.
    LAND_STEP_LAST = 2,
    LAND_STEP_LAST_TURN = 3,
};

enum ELandState : uint8_t {
    LAND_IDLE = 0,
    LAND_TURNING = 1,
    LAND_PLAN = 2,
    LAND_FOLLOW = 3,
    // Stopping on a spot clear of other units.
    LAND_FINISH = 4,
};

// Flags of the controller.
constexpr uint8_t LAND_FLAG_FINAL_DIR = 0x01;
constexpr uint8_t LAND_FLAG_TARGET_CHANGED = 0x02;
constexpr uint8_t LAND_FLAG_STEPS_PENDING = 0x04;
// Set by the hero's physics while the hero stands in water too deep to walk.
constexpr uint8_t LAND_FLAG_DEEP_WATER = 0x08;
constexpr uint8_t LAND_FLAG_WAITING = 0x40;
constexpr uint8_t LAND_FLAG_DETOUR = 0x80;

// At most this many unreachable pairs are kept, each for this many turns.
constexpr int LAND_NO_ROUTE_ENTRIES = 16;
constexpr uint32_t LAND_NO_ROUTE_TURNS = 450;
// Steps the queue holds ahead (one more slot keeps head and tail apart).
constexpr int LAND_QUEUE_STEPS = 16;

// World units that walking controllers moved their owners in this process (whole units, 2D length).
int64_t GetLandDistanceWalked();

class CUnitLand : public CUnitMove {
public:
    static constexpr unsigned CLASS_ID = 0x101;

    CUnitLand() = default;
    CUnitLand(int16_t nRadius, int16_t nSpeed, int16_t nTurnRate);

    // Stored form: the owner, the fields, the routes and, in archives of the newer form, the step queue,
    // the waiting square, the side-step point, the turn parity and the detour route.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // Also draws the turn parity from the game's shared generator.
    void SetOwner(CUnitBase* pOwner) override;
    void SetSpeeds(int32_t nSpeed, int32_t nTurnRate) override;
    int GetSpeed() const override { return m_nSpeed; }
    int GetTurnRate() const override { return m_nTurnRate; }
    // Drops the routes and the unreachable pairs when the owner's level goes.
    void OnLevelRemoved(CWorld* pLevel) override;
    int UpdateTurn() override;
    void MoveTo(int32_t x, int32_t y, int nFinalDir, int nOrderNumber, int nOrderValue, int bBackward) override;
    void TurnTo(uint8_t nDirection) override;
    void Stop() override;
    void Halt() override;
    int IsActive() const override { return m_nState != LAND_IDLE; }
    int IsMoving() const override;
    int IsTurning() const override { return m_nState == LAND_TURNING; }
    // Travelling is following the route on the ground, whatever a derived controller counts as moving.
    int IsTravelling() const override { return CUnitLand::IsMoving(); }
    int HasArrived() const override { return m_nState == LAND_TURNING; }
    void GetTarget(int32_t& x, int32_t& y, uint8_t& nDirection) const override;
    void ResetRoute(int nValue) override;
    int IsUnreachableTarget(int32_t x, int32_t y, int32_t z, int bCheckRoute) const override;
    int IsWaitingAtPassage() const override;
    int ShiftBy(int32_t dx, int32_t dy, const CUnitBase* pSelf, int nExtraRadius) override;

    // While following a route, the first queued step off the owner's square; false when none.
    bool GetNextStepOffSquare(int32_t& x, int32_t& y) const;

    uint8_t GetState() const { return m_nState; }
    uint8_t GetFlags() const { return m_nFlags; }
    // Flag 0x10 belongs to the controllers derived from this one.
    void SetFlagBits(uint8_t nBits, bool bOn) { m_nFlags = bOn ? (m_nFlags | nBits) : (m_nFlags & ~nBits); }
    const SUnitRoute& GetRoute() const { return m_route; }
    int GetNoRouteCount() const { return m_arrNoRoute.GetSize(); }

protected:
    // Sets the owner and returns the value drawn from the game's shared generator (its lowest bit is the
    // turn parity).
    int SetOwnerAndDraw(CUnitBase* pOwner);

private:
    // Previous step P of the route geometry: position and facing.
    struct SStepPoint {
        int32_t x, y;
        uint8_t nDirection;
        uint8_t nKind;
    };
    // The route segment of index i: current point Q, previous corner A, next point B, next direction N.
    struct SSegment {
        int32_t qx, qy, ax, ay, bx, by;
        uint8_t nNext;
    };

    // Plans (or keeps) the route; 0 when the controller stopped or waits.
    int PlanRouteStep();
    // Moves the owner by one queued step; 0 when the controller halted.
    int TakeRouteStep();
    // The number of steps added to the queue.
    int FillStepQueue();
    CUnitRouteCache StraightStep(const SStepPoint& previous, bool bQueueEmpty) const;
    CUnitRouteCache RouteFollowStep(SUnitRoute& route, const SStepPoint& previous);
    SSegment GetRouteSegment(const SUnitRoute& route) const;
    void SetupCorner(const SUnitRoute& route);
    // A unit other than the owner and its rider stands at the point.
    bool FindBlockingUnit(int32_t x, int32_t y, bool bClose) const;
    bool IsSquareFreeForStep(int32_t x, int32_t y) const;
    // The gate on the walking square keeps the walker waiting (it opens, or starts opening for it).
    bool IsPassageBlocked(int nSquareX, int nSquareY) const;
    // Looks at the steps just queued and the head step for a gate to wait at; true when waiting now.
    bool WaitAtPassage(int nAdded);
    bool StartLocalDetour();
    // The next position while finishing; 0 when the controller halts where it stands.
    int FinishStep(CUnitRouteCache& step);
    bool FindFreeSpotAround(int32_t& x, int32_t& y) const;
    // Index of the unreachable pair that matches the owner's square and the target's, newest first; -1.
    int FindNoRoute(int32_t nFromX, int32_t nFromY, int32_t nToX, int32_t nToY) const;
    void AddNoRoute(int32_t nFromX, int32_t nFromY, int32_t nToX, int32_t nToY);
    void ClearCorner(int32_t x, int32_t y);
    void ClearQueue() { m_nQueueHead = m_nQueueTail = 0; }
    int QueueCount() const;
    CUnitRouteCache& QueueAt(int i) { return m_aQueue[(m_nQueueHead + i) % (LAND_QUEUE_STEPS + 1)]; }
    const CUnitRouteCache& QueueAt(int i) const { return m_aQueue[(m_nQueueHead + i) % (LAND_QUEUE_STEPS + 1)]; }

    int16_t m_nRadius = 16;
    int16_t m_nSpeed = 0;
    int16_t m_nTurnRate = 0;
    uint8_t m_nFlags = 0;
    uint8_t m_nState = LAND_IDLE;
    int32_t m_nTargetX = 0, m_nTargetY = 0;
    int32_t m_nZero = 0;
    uint8_t m_nFinalDir = 0;
    CArray<CUnitNoRoutePos> m_arrNoRoute;
    SUnitRoute m_route;
    // The corner being taken: a slight one is walked through its point (kind 2, then kind 1 while turning
    // onto the next segment), a sharper one rounded on an arc of the signed radius. Arc: start x, y, end
    // x, y, centre x, y, and the progress (radius times the facing, in direction steps).
    int32_t m_nArcRadius = 0;
    uint8_t m_nCornerKind = 0;
    uint8_t m_bOnArc = 0;
    int32_t m_anArc[7] = {};
    CUnitRouteCache m_aQueue[LAND_QUEUE_STEPS + 1];
    int32_t m_nQueueHead = 0, m_nQueueTail = 0;
    int32_t m_nWaitX = 0, m_nWaitY = 0;
    int32_t m_nSideX = 0, m_nSideY = 0;
    uint8_t m_nSideCount = 0;
    uint8_t m_nTurnParity = 0;
    SUnitRoute m_detour;
};
