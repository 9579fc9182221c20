#pragma once
// A teleport: a passive object that carries a unit to another place, on its own level or another one.
// Fixed teleports (kind 0) lead to one destination, another teleport or a point on a level; portals
// (kinds 1 and 2) are opened and closed by scripts. Travel is a small state machine: a unit enters,
// the destination is checked every ten turns, a departure delay runs, and the level's update finishes
// the journey (CompleteTeleportArrivals) once the level's objects have had their turn. A destination
// level that the game does not have refuses the journey with a report; the unit stays where it is.
#include "gamecore/Gameplay/Passive.h"

class CUnitBase;

// Teleport kind 2: an item that a hero carries and sets up.
constexpr int32_t TELEPORT_KIND_CARRIED = 2;
// Generic flag bits of teleports.
constexpr uint32_t TELEPORT_ON = 0x80000;
constexpr uint32_t TELEPORT_TARGET_PENDING = 0x100000;
constexpr uint32_t TELEPORT_PORTAL_OPEN = 0x200000;
constexpr uint32_t TELEPORT_RECEIVING = 0x400000;
// Params words of teleports.
constexpr int TELEPORT_WORD_TINT = 35;
constexpr int TELEPORT_WORD_KIND = 37;
constexpr int TELEPORT_WORD_DEPARTURE_EFFECT = 38;
constexpr int TELEPORT_WORD_ARRIVAL_EFFECT = 39;
constexpr int TELEPORT_WORD_POINT_ARRIVAL_EFFECT = 40;
constexpr int TELEPORT_WORD_DEPARTURE_DELAY = 41;

enum ETeleportState : uint8_t {
    TELEPORT_STATE_NO_TARGET = 0,
    TELEPORT_STATE_READY = 1,
    TELEPORT_STATE_ENTERED = 2,
    TELEPORT_STATE_PORTAL_CLOSED = 3,
    TELEPORT_STATE_PORTAL_OPEN = 4,
    TELEPORT_STATE_PORTAL_CHOSEN = 5,
    TELEPORT_STATE_DEPARTING = 6,
    TELEPORT_STATE_DEPARTED = 7,
    TELEPORT_STATE_ARRIVAL_LOCK = 8,
    TELEPORT_STATE_RESTING = 9,
};

class CTeleport : public CPassive {
public:
    CTeleport();

    // Stored form after CPassive's: target teleport, target point, direction and level, state,
    // traveller, arrival point and direction, owner player, exit override.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // CPassive's binding; a portal starts closed, a fixed teleport without destination.
    void BindParams(uint32_t nParamsId) override;
    // CPassive's, then the emitters and sound that show whether the teleport can be used.
    void RefreshLook(int a, int b) override;
    int UpdateTurn() override;
    void ReleaseEntity(int nMode) override;
    // The level's scripts hear of it (event 24) before the teleport leaves.
    void RemoveFromLevel(int bFull) override;
    void OnPlayerLeft(int nPlayer) override;
    bool IsListedWhenDrawn() const override;
    // A touching unit stands in for a hero using the teleport: it enters.
    int OnTouched(CUnitBase* pUnit) override;
    // CPassive's search, but a unit that stays in the touch radius is found only on the search that
    // first finds it.
    CUnitBase* FindObjectsInRadius() override;
    // Not while a traveller's journey or an arrival counts down on the search's countdown, which would
    // count it down twice a turn and keep restarting it.
    bool IsTouchSearchDue() const override;
    // A fixed teleport links itself through the level's teleport markers once the level's objects exist.
    void LinkAfterLoad() override;
    // A target point that waited for its level prefers a teleport standing there once the level is in.
    void OnLevelLoaded(CWorld* pLevel) override;
    // References into the removed level are dropped.
    void OnLevelRemoved(CWorld* pLevel) override;

    bool IsPortal() const;
    // A fixed teleport with a target teleport or a target level.
    bool IsLinked() const;
    // Fixed teleports: the destination is the target teleport (none when it is this one)...
    void SetTargetTeleport(CTeleport* pTarget);
    // ... or a point of a level (cleared for a point outside it or no level).
    void SetTargetPoint(const CSPoint3D& point, uint8_t nDirection, CWorld* pLevel);
    // Switched on and, fixed: linked and able to send the unit on; portal: open with nobody choosing.
    bool IsReadyFor(const CUnitBase* pUnit) const;
    // Whether this teleport can take the traveller as a destination now.
    bool CanReceive(const CUnitBase* pTraveller) const;
    // A living unit steps in; false when the teleport is not ready for it. The local player's hero stepping
    // into a portal is offered the choice of destination (once, not again while it is choosing).
    bool Enter(CUnitBase* pUnit);
    // Where a traveller is put: the mesh's arrival point (or the override) turned by the heading, facing the
    // heading plus the arrival point's own direction.
    void GetArrivalPoint(CSPoint3D& out, uint8_t& nDirection, bool bUseOverride) const;
    // The mesh's exit point turned by the heading, else the position; inside the level.
    CSPoint3D GetExitPoint() const;
    // Drops the target, then: the teleport's marker (special update 7) at its footprint or within 384
    // of its arrival or exit point names a number; the destination marker of that number is looked for
    // in the first neighbour (special update 10), the second (9) and the own level (8); a fixed
    // teleport there becomes the target (its exit override the marker), else the marker's point.
    void LinkFromMarkers();
    // Sets the exit override (a teleport that another one links to through a marker).
    void SetExitOverride(const CSPoint3D& point) { m_ptExitOverride = point; }
    // Called by the level's update for a teleport whose departure is done.
    void CompleteArrival();

    // Portal: open or receiving; fixed: linked. Only a switched-on teleport is usable.
    bool IsUsable() const;
    // A usable teleport shows its attached effect and hums (sound slot 1); otherwise both stop.
    void UpdateEffect();
    // Switches the teleport on or off; sound slot 0 marks the moment it becomes usable.
    void SetActive(bool bOn);
    // Portals: opened (bOpen) or receiving, or with either list value 0 or more, the portal's item of
    // the level's teleport list carries the values and the name; otherwise the item goes. An open
    // portal waits for travellers, a closed one sends its waiting traveller away.
    void SetPortalState(int32_t nSecond, int32_t nFirst, bool bOpen, bool bReceiving, const char* szName,
                        int32_t nThird, int32_t nFourth);
    // The unit waiting in this open portal chose where to go: a receiving portal in a level takes it
    // on; any other choice sends it away.
    void ChoosePortalTarget(CTeleport* pTarget, CUnitBase* pUnit);
    // Units standing on the arrival point are moved 192 units ahead along the heading (or to the
    // nearest free place within 320 of that), away from each other.
    void ClearArrivalArea();

    uint8_t GetState() const { return m_nState; }
    // The player a carried teleport belongs to (255: anyone).
    uint8_t GetOwnerPlayer() const { return m_nOwnerPlayer; }
    void SetOwnerPlayer(uint8_t nPlayer) { m_nOwnerPlayer = nPlayer; }
    CTeleport* GetTargetTeleport() const { return m_pTargetTeleport.Get(); }
    int16_t GetTargetLevel() const { return m_nTargetLevel; }
    CUnitBase* GetTraveller() const;
    int8_t GetTimer() const { return m_nTouchCountdown; }

protected:
    ~CTeleport() override = default;
    // Params word 35.
    bool GetTint(uint32_t& nArgb) const override;

private:
    // The state a teleport rests in: open or closed portal, linked or unlinked fixed teleport.
    void ApplyRestState();
    // The traveller passed every check: the departure delay (with its effect) starts, the target side
    // is told, and without a delay the journey is handed to the level's update.
    void Depart(CUnitBase* pTraveller, CWorld* pLevel);
    void UpdatePortalChosen();
    // Effects of travel: made at a point of a level, counting down when the teleport or the traveller
    // is shown.
    void SpawnTravelEffect(int nWord, CWorld* pLevel, const CSPoint3D& at, uint8_t nDirection) const;
    // A receiving portal standing in a level.
    static bool IsReceivingPortal(const CTeleport* pPortal);
    // The level holds the target teleport or is the target level.
    bool IsTargetLevel(const CWorld& level) const;
    // The arrival point and direction for the traveller: a target teleport's arrival point, or a free place
    // for it near the target point. With bRecheck (on arrival) the point out holds stays while the
    // traveller can still stand there. False when no place is free, or (reported) the target level is
    // missing.
    bool ComputeDestination(const CUnitBase& traveller, bool bRecheck, CSPoint3D& out, uint8_t& nDirection,
                            CWorld*& pLevel);
    void ReceiveTraveller(CUnitBase* pTraveller, int nDelay);
    void DeliverTraveller(CUnitBase* pTraveller, CTeleport& target);
    // A traveller that landed at a point where it cannot stand is moved to a free place near it on its level.
    static void MoveOffBlockedArrival(CUnitBase& traveller);
    void DropTraveller();
    void UpdateEntered();
    CWorld* GetTargetWorld() const;

    CRef<CTeleport> m_pTargetTeleport;
    CSPoint3D m_ptTarget = {0, 0, 0};
    uint8_t m_nTargetDirection = 0;
    int16_t m_nTargetLevel = -1;
    uint8_t m_nState = TELEPORT_STATE_NO_TARGET;
    CRef<CStoreable> m_pTraveller;
    CSPoint3D m_ptArrival = {0, 0, 0};
    uint8_t m_nArrivalDirection = 0;
    uint8_t m_nOwnerPlayer = 255;
    CSPoint3D m_ptExitOverride = {0, 0, 0};
    // The unit the last touch search found; not stored (a unit standing in a loaded teleport touches it once).
    CRef<CStoreable> m_pToucher;
};

// A fixed teleport at the point: the passive object standing there, else one of the cells around whose
// footprint holds the point or whose arrival or exit point lies within 384; null when none.
CTeleport* FindTeleportNear(CWorld& level, const CSPoint3D& point);
// A live teleport in the unit's level, within the game rules' use range for the teleport's kind.
// The game rules' reach of the teleport's kind.
int32_t GetTeleportRange(const CStoreable& teleport);
bool IsInTeleportRange(const CStoreable* pTeleport, const CStoreable& unit);
// The same tests over the level's parked objects.
CTeleport* FindTeleportInParked(CWorld& level, const CSPoint3D& point);
// The level's update: every teleport of the level whose departure is done finishes its journey.
void CompleteTeleportArrivals(CWorld& level);
// Moves a unit to a point of a level (its own or another), keeping it alive and its orders.
void MoveUnitToLevel(CUnitBase& unit, CWorld& level, const CSPoint3D& point, uint8_t nDirection);
