#pragma once
// The movement controller of flying units (movement mode 1). It keeps its own copy of the flyer's
// position and attitude (yaw, pitch, roll as direction bytes), flies toward a destination at a cruise
// height above the ground, takes off, hovers, lands on a free place and keeps clear of other flyers and
// tall objects. It writes position and attitude into its owner at the start of every turn. All integer
// world units, so every peer flies the same way. Main thread only.
//
// UnitFlyable.cpp holds the record, its stored form and the requests; UnitFlight.cpp the per-turn step.
#include <climits>
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"

class CStoreable;

enum EFlightState : uint8_t {
    FLIGHT_LANDED = 1,
    FLIGHT_TAKING_OFF = 4,
    FLIGHT_LANDING = 5,
    FLIGHT_HOVERING = 6,
    FLIGHT_FLYING = 8,
};

// Flags of the flying controller.
constexpr int32_t FLY_FLAG_RESET = 0x2;
constexpr int32_t FLY_FLAG_LANDING_CHOSEN = 0x40;
constexpr int32_t FLY_FLAG_LANDING_APPROACH = 0x80;
constexpr int32_t FLY_FLAG_NO_WOBBLE = 0x100;
constexpr int32_t FLY_FLAG_LEVEL_WOBBLE = 0x200;
// No altitude corridor, and the flyer pushes no other flyer.
constexpr int32_t FLY_FLAG_FREE_HEIGHT = 0x400;
constexpr int32_t FLY_FLAG_MOVE_2D = 0x800;
constexpr int32_t FLY_FLAG_MOVE_3D = 0x1000;
constexpr int32_t FLY_FLAG_REACHED_3D = 0x4000;
constexpr int32_t FLY_FLAG_HEIGHT_ONLY = 0x10000;

// Cruise height above the ground (128 + 512) and the height a take-off climbs to first (128 + 32).
constexpr int32_t FLY_CRUISE_HEIGHT = 640;
constexpr int32_t FLY_TAKE_OFF_HEIGHT = 160;
// A flyer this close to its destination (world units) has arrived.
constexpr int32_t FLY_ARRIVAL_DISTANCE = 16;

class CUnitFlyable : public CUnitMove {
public:
    static constexpr unsigned CLASS_ID = 0x201;

    CUnitFlyable() : CUnitFlyable(32, 0, 0) {}
    CUnitFlyable(int32_t nRadius, int32_t nSpeed, int32_t nTurnRate);

    // Stored form: the owner, the seven attitude bytes, thirty words, the landing pitch, twelve words.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // Places the controller where the owner stands (landed or hovering).
    void SetOwner(CUnitBase* pOwner) override;
    // A turn value of 10 or less selects the slow yaw row.
    void SetSpeeds(int32_t nSpeed, int32_t nTurnRate) override;
    int GetSpeed() const override { return m_nSpeed; }
    int GetTurnRate() const override { return 1; }
    // The per-turn flight step (UnitFlight.cpp); 0 while landed.
    int UpdateTurn() override;
    void MoveTo(int32_t x, int32_t y, int nFinalDir, int nOrderNumber, int nOrderValue, int bBackward) override;
    void TurnTo(uint8_t nDirection) override;
    void Stop() override { Halt(); }
    void Halt() override { Hover(); }
    int IsActive() const override { return m_nFlightState != FLIGHT_LANDED && m_nFlightState != FLIGHT_HOVERING; }
    int IsMoving() const override { return IsActive() && !IsTurning(); }
    int IsTurning() const override;
    int IsTravelling() const override { return IsMoving() && !HasArrived(); }
    // Within FLY_ARRIVAL_DISTANCE of the destination.
    int HasArrived() const override;
    void GetTarget(int32_t& x, int32_t& y, uint8_t& nDirection) const override;
    void ResetRoute(int nValue) override;
    int IsUnreachableTarget(int32_t, int32_t, int32_t, int) const override { return 0; }

    // One update; true when the owner's position changed.
    bool Step();
    // Lands near the current position, or near (x, y); a flyer with no free place there keeps hovering.
    void Land();
    void LandAt(int32_t x, int32_t y);
    // A landing order with its value: lands unless a landing of the same value is under way.
    void StartLanding(int32_t nValue);
    // Straight up or down to cruise height (or to nHeight, turning to nDirection at the end).
    void RiseToCruiseHeight();
    void ChangeHeight(int32_t nHeight, int nDirection);
    void FlyToPoint(int nDirection, int32_t x, int32_t y, int32_t z);
    void FlyTo2D(int32_t x, int32_t y);
    void FlyTo3D(int32_t x, int32_t y, int32_t z);
    void Hover();
    // The controller's position and attitude become p and anDir; landed when p is near the ground.
    void PlaceAt(const CSPoint3D& p, const uint8_t (&anDir)[3]);
    // The flyer may land at (x, y): inside the level and nothing blocks its circle there.
    bool CanLandAt(int32_t x, int32_t y) const;
    // All three handling rows (roll, bank and pitch, yaw) of the quick-turning kind.
    void SetHandlingClass(int32_t nClass) { m_nTurnClass = m_nBankClass = m_nYawClass = nClass; }
    void SetFlyFlags(int32_t nBits) { m_nFlyFlags |= nBits; }

    // Units per turn to climb or sink with nHeight still to go: full speed from 384 on, at least 1.
    int32_t GetVerticalSpeed(int32_t nHeight) const;
    // The largest of the terrain or water surface, floors and object tops at the point (world units).
    static int32_t GetGroundHeight(const CWorld& level, int32_t x, int32_t y);
    // The top of the object at the point, or the ground height where none stands.
    static int32_t GetLandingHeight(const CWorld& level, int32_t x, int32_t y);

    uint8_t GetFlightState() const { return m_nFlightState; }
    int32_t GetFlyFlags() const { return m_nFlyFlags; }
    const CSPoint3D& GetControllerPosition() const { return m_ptPos; }
    const CSPoint3D& GetDestination() const { return m_ptDest; }
    const CSPoint3D& GetVelocity() const { return m_vVelocity; }
    uint8_t GetPitch() const { return m_nPitch; }
    uint8_t GetRoll() const { return m_nRoll; }
    int8_t GetTargetPitch() const { return m_nTargetPitch; }
    int8_t GetTargetRoll() const { return m_nTargetRoll; }
    int32_t GetRadius() const { return m_nRadius; }
    int32_t GetTakeOffStep() const { return m_nTakeOffStep; }
    int32_t GetBrakeStep() const { return m_nBrakeStep; }
    int32_t GetScanInterval() const { return m_nScanInterval; }
    int32_t GetStuckTurns() const { return m_nStuckTurns; }
    bool MustReplan() const { return m_bReplan != 0; }

    // The flying controller of a unit (of its mount when it rides) that takes part in flyer avoidance:
    // the unit flies and the controller does not fly free of the corridor; null otherwise.
    static CUnitFlyable* GetAvoidingFlyer(const CUnitBase& unit);
    // G stands level with or above this flyer and close: this one must work out its steering again.
    void CheckFlyerProximity(const CUnitFlyable& other);
    // The push on this flyer away from another flyer (added to push); true when pushed.
    bool FlyerRepulsion(CUnitFlyable& other, CSPoint3D& push);
    // The push away from a tall object of radius nObjectRadius at the object's position.
    bool ObstacleRepulsion(const CSPoint3D& object, int32_t nObjectRadius, CSPoint3D& push);
    // The push that one object near the flyer gives; true when it pushed.
    bool ComputeAvoidance(CStoreable& object, CSPoint3D& push);

private:
    // UnitFlight.cpp: the steps of one turn.
    void ApplyToUnit();
    void StepAttitude();
    // The height correction that keeps the flyer in its corridor (0 when inside); may ask for a replan.
    int32_t CheckCorridor();
    void StepTakeOffOrLanding();
    void StepHovering();
    void StepFlying();
    void StepFlight(int32_t nCorrection);
    void ScanNeighbours(CSPoint3D& push);
    bool SteerTowardWaypoint(CSPoint3D& wanted, int32_t nDistance, bool& bSkipRamps);
    void ApplySpeedRamps();
    void LimitStep(int32_t nDistance);
    void MoveInsideLevel();
    void ChooseAttitudeTargets(bool bRampRunning);
    void CheckArrival();
    void HoldAndHover();
    void StartLandingDescent();
    void StartLandingApproach();
    void MarkProximityOfUnitsAround();

    // UnitFlyable.cpp: shared helpers of the requests.
    void EnterFlight(uint8_t nPreviousState);
    void Bank(int nDivisor);
    void ClearLandingPlace();
    // Ends the current move (its kind flags); HoldPosition also holds the reached place.
    void EndMove();
    void HoldPosition();
    void StartMove(const CSPoint3D& dest, bool bHeightKnown);
    CWorld* GetOwnerLevel() const;
    // How far the owner's mesh reaches below its position, when its params say its bottom counts.
    int32_t GetBottomOffset() const;
    bool IsAlreadyGoing(int32_t x, int32_t y, int32_t z, int nDirection) const;

    uint8_t m_nFlightState = FLIGHT_FLYING;
    uint8_t m_nYaw = 0, m_nPitch = 0, m_nRoll = 0;
    uint8_t m_nTargetYaw = 0;
    int8_t m_nTargetPitch = 0, m_nTargetRoll = 0;
    int32_t m_nReserved0 = 0;
    int32_t m_nTargetDirection = -1;
    CSPoint3D m_ptPos, m_ptDest, m_ptWaypoint, m_vVelocity, m_ptStart;
    int32_t m_nStepLength = 64;
    int32_t m_nSpeed = 0;
    int32_t m_anLandingPlace[2] = {0, 0};
    int32_t m_nRadius = 32;
    int32_t m_nFlyFlags = FLY_FLAG_RESET;
    int32_t m_nTurnsSinceScan = 0;
    int32_t m_nScanInterval = 0;
    int32_t m_nStuckTurns = 0;
    int32_t m_bHolding = 0;
    int32_t m_bReplan = 0;
    int32_t m_nFlyerContacts = 0;
    int32_t m_nObstacleContacts = 0;
    uint8_t m_nLandingPitch = 0;
    int32_t m_nTakeOffStep = -1;
    int32_t m_bAttitudeRamp = 0;
    int32_t m_nBrakeStep = -1;
    int32_t m_nTurnBoost = 0;
    int32_t m_nSpeedPercent = 100;
    int32_t m_nBestDistance = INT_MAX;
    int32_t m_nLastStep = 0;
    int32_t m_nReserved1 = 0;
    int32_t m_nHoverTurns = 0;
    int32_t m_nTurnClass = 0;
    int32_t m_nBankClass = 0;
    int32_t m_nYawClass = 0;
    // The value of the landing order being flown; not stored (a loaded flyer lands again when asked).
    int32_t m_nLandingValue = 0;
};
