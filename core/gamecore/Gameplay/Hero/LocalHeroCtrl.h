#pragma once
// The local player's hand on its hero. It sees every order of the local player before it is issued (and
// may change or refuse it: a jump is made here at once), and once a tick it issues a position command (an
// order of type 9 with the hero's position, facing, tilts, level, events, state flags and placement count
// under the next sequence number) through the player-order path whenever the hero moved, turned or changed
// state. In a network game the hero walks here, ahead of the turns: the controller steps the hero's
// physics character itself, and the hero's place in the world changes only when its position command's
// turn comes, on every copy of the game alike (UnitHero.h replays it). In a single-player game the hero
// walks its orders in its own turn and the commands only keep the numbering. Only the local player's hero
// owns one. Main thread only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Object.h"

#include "enginecore/StdLib/Ref.h"

class CCommand;
class CHero;
class CUnitBase;
class CWorld;

// What the hero's physics sees of the hero and hands back after each step (HeroPhysics.h). Not stored: a
// load places the hero's character anew.
struct SLocalHeroPhysics {
    CHero* pHero = nullptr;
    // Where the control last put or saw the hero.
    CWorld* pLevel = nullptr;
    CSPoint3D position = {};
    float afPosition[3] = {};
    uint8_t anDir[3] = {};
    // The character's flags after the last step.
    uint8_t bSwimming = 0, bInWater = 0, bSliding = 0, bFalling = 0, bHardLanding = 0, bJumping = 0, bSlopeSlowed = 0;
    // Bits 0x100 landing, 0x200 fatal fall, 0x400 damage pending with its amount in bits 16 to 23.
    uint32_t nEvents = 0;
    // A walking step went through the physics this tick.
    int bWalked = 0;
    // The clock (GetCpuTicks) when the tick's physics began: frames draw the hero by the time since.
    uint64_t nTickStart = 0;
};
constexpr uint32_t HERO_EVENT_LANDING = 0x100;
constexpr uint32_t HERO_EVENT_FATAL_FALL = 0x200;
constexpr uint32_t HERO_EVENT_DAMAGE = 0x400;

// The interpolation limit our records ask of the peers: the session's turn length in a network game (a
// turn brings that many ticks' records at once), none in any other.
int32_t GetLocalReplayLimit();
// A move farther than this into another level is a teleport (world units).
constexpr int TELEPORT_DISTANCE = 320;

// State flags of the hero's character (GetStateFlags bits 0..7), and the airborne bit of its movement.
constexpr uint32_t HERO_STATE_SLOW_TURN = 0x01; // swimming: slow turns, no leaning
constexpr uint32_t HERO_STATE_JUMP_START = 0x08; // falling: a jump's first phase without the jump state
constexpr uint32_t HERO_STATE_LANDING = 0x10;
constexpr uint32_t HERO_STATE_JUMP = 0x20;
constexpr uint32_t HERO_STATE_AIRBORNE = 0x1000;
// Event flag of a tick whose jump went up.
constexpr uint32_t HERO_EVENT_JUMPED = 0x800;

// Where a direction the controller holds back goes at the next tick.
enum EPendingDirection : uint8_t { PENDING_DIRECTION_NONE = 0, PENDING_DIRECTION_HEADING = 1, PENDING_DIRECTION_WANTED = 2 };

// The steering state of the local hero: facing, the wanted facing and the leans, and what the player's
// last orders asked. Stored with the controller.
struct SLocalHeroSteering {
    uint8_t nWanted = 0;
    uint8_t nLastOut = 0;
    uint8_t bAimLock = 0, bMoving = 0, bMovedThisTick = 0, bFastTurn = 0;
    float fTurnLean = 0, fPitchLean = 0;
    int32_t nEvents = 0, bChanged = 0, nPendingEvents = 0;
    int32_t nSequence = 1;
    int32_t nLastActionType = 0, nLastAction = 0;
    int32_t nWalkDir = 0, bWalking = 0;
    uint8_t nPendingTarget = PENDING_DIRECTION_NONE, nPendingValue = 0;
    int32_t bSteered = 0, nSteerX = 0, nSteerY = 0, nSteerDivisor = 0;
    uint8_t nSteerDirOffset = 0;
    int32_t nLastJump = 0, bJumpPending = 0;
};

// One step of turning nHeading towards the wanted heading (the fast-turn flag and the last output kept in
// the steering): the new heading; fTurn becomes the signed turn amount the lean follows (kept when
// nothing turns). bSlow: the slow-turn state with nSlowCount its stroke count; bSteered: the rate of a
// steered turn.
uint8_t TurnHeadingStep(uint8_t nHeading, SLocalHeroSteering& steering, float& fTurn, bool bSlow, int nSlowCount,
                        bool bSteered);
// The leans of a turning step: the pitch lean settles, the turn lean follows the turn amount fTurn; the
// hero's two lean bytes from them (none for a slow turner).
void LeanIntoTurn(SLocalHeroSteering& steering, float fTurn, bool bSlow, int8_t& nTurnLean, int8_t& nPitchLean);
// The leans of a hero standing: sideways towards where the camera looks against the wanted heading,
// forwards or back with the camera's pitch (reversed when it looks from behind); a slow turner's leans
// settle upright.
void LeanWhileStanding(SLocalHeroSteering& steering, uint8_t nCameraHeading, uint8_t nCameraPitch, bool bSlow,
                       int8_t& nTurnLean, int8_t& nPitchLean);

class CLocalHeroCtrl : public CSObject {
public:
    static constexpr unsigned CLASS_ID = 0x40001;

    ~CLocalHeroCtrl() override;

    // Stored form: the hero, the level and the place, the steering state, the pending level move and the
    // command numbers, then the statistics of the hero's physics character (distances walked, swum and
    // ridden, highest fall, jumps, events). Older archives had no command numbers (they start at 0).
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // Sees a command of the local player before it is issued: may change it; 0 refuses it (a jump made
    // here at once is refused too: the next record carries it).
    int PrepareCommand(CCommand& command);
    // 1 while the last action order (a cast at a target) has not been executed by the hero yet.
    int IsActionPending() const;
    // The type of the last action order while the hero has not executed it yet, else 0.
    int32_t GetPendingActionType() const;
    // Bit k for state flag k, and HERO_STATE_AIRBORNE while the hero's movement is in the air.
    uint32_t GetStateFlags() const;
    // The direction to the order's (or the hovered) target when aiming holds, else nFallback; nLimit (-1:
    // none) refuses an aim that far from it.
    uint8_t AimAtTarget(const CCommand* pCommand, uint8_t nFallback, int nLimit);
    // The hero was put somewhere by anything but its steps: far into another level, the terrain collision
    // is rebuilt; the controller takes the new place.
    void OnHeroTeleported();

    // Once per game tick, before the world turn (and on the ticks that wait for one): takes this tick's
    // events and the direction held back, walks the hero ahead of the turns when it follows its records
    // (SyncPhysicsState), and when the hero's place, facing or state flags changed since the last command,
    // or a level move waits, issues a position command (an order of type 9: place, facing, level,
    // placement count, events and state flags under the next sequence number), forced, through the
    // player-order path. 1 when one went out.
    int Update();
    // True while the hero's place follows its own position commands (a network game): the controller is
    // ahead of the hero.
    bool IsAhead() const;
    // The tick's step of the hero's physics character while the controller is ahead: walking towards the
    // wanted heading while the moving flag is set, else standing; the hero is marked moved (flag 0x4) or
    // turned (flag 0x8), and the controller changed, when position, facing or state flags differ after it.
    void SyncPhysicsState();
    // Where the character's step put the hero, in the controller's level.
    void SetPosition(const float (&afPosition)[3], const uint8_t (&anDir)[3]);
    // Where the character's step put the hero: 1 in the controller's level (taken over as SetPosition
    // does), 0 in another level, which is kept as the pending level move that the next position command
    // carries.
    int SetPositionInLevel(const uint8_t (&anDir)[3], const CSPoint3D& position, CWorld* pLevel);
    CWorld* GetPendingLevel() const { return m_pPendingLevel; }

    // Before the hero's turn: a hero moved or placed by anything but its physics (a load, a teleport, a
    // script) has its character placed anew (bForce: always). While the controller is ahead only a new
    // placement of the hero (its placement count) brings the controller back to it.
    void SyncFromHero(CHero& hero, int bForce);
    // A walking step of the hero's turn, through the physics when the hero has a character; false when it
    // has none (the caller moves the unit itself).
    bool WalkStep(CHero& hero, const CSPoint3D& to, const uint8_t (&anDir)[3]);
    // A shift of the hero by its own motion (a side step or a swing), through the physics like a walking
    // step; false when the hero has no character.
    bool ShiftStep(CHero& hero, int32_t dx, int32_t dy);
    // A shift the hero's own motion asks for in its turn (a side step, a lunge) while the controller is
    // ahead: it waits, added to any other of the same ticks, for the next tick's step, which makes it
    // through the physics character as ShiftStep does (as a side step's or a swing's by the hero's
    // action now); the position command then carries it to every copy.
    void SetPendingShift(const CHero& hero, int32_t dx, int32_t dy);
    // After the hero's turn: without a walking step the character stands.
    void FinishTurn(CHero& hero);
    // The unit moved to the place, seen by the control (no new placement of the character).
    void TakePlace(CHero& hero);
    // A step of the hero (its step sound's step index): a swimmer's even strokes set the pace of its
    // physics character and its odd strokes clear it, so that stroking keeps its run-up going.
    void OnStep(int nStep);
    SLocalHeroPhysics& Physics() { return m_physics; }
    const SLocalHeroPhysics& Physics() const { return m_physics; }
    int32_t GetRecordedCount() const { return m_nRecorded; }
    SLocalHeroSteering& Steering() { return m_steering; }
    const SLocalHeroSteering& Steering() const { return m_steering; }
    CUnitBase* GetPursuedUnit() const { return m_pPursued.Get(); }

private:
    CHero* GetHero() const { return m_physics.pHero; }
    bool IsHeroBehind(int32_t nNumber) const;
    bool IsAimedLastAction() const;
    int PrepareJump(CCommand& command);
    void PrepareWalk(CCommand& command);
    void PrepareTurn(CCommand& command);
    void ClearWalking(int32_t nType);
    void ApplyPendingDirection();
    bool HasMovedSinceRecord() const;
    void SendPositionRecord(CHero& hero);
    // Steps 4 and 5 of the tick: whether the hero may walk now, and its step (or its standing).
    bool CanStepNow(const CHero& hero) const;
    void MoveStep(CHero& hero);
    // Standing, the hero leans towards where the camera looks.
    void LeanTowardsCamera(CHero& hero);
    void TakePosition(const CSPoint3D& position, const float (&afPosition)[3], const uint8_t (&anDir)[3]);
    // The tick's step of a pending shift; the shift is then done.
    void MakePendingShift(CHero& hero);

    int32_t m_nRecorded = 0;
    SLocalHeroPhysics m_physics;
    SLocalHeroSteering m_steering;
    // A level move the physics reported before its position command, with its place and facing.
    CWorld* m_pPendingLevel = nullptr;
    CSPoint3D m_pendingPosition = {};
    uint8_t m_anPendingDir[3] = {};
    CRef<CUnitBase> m_pPursued;
    // Where the last position record put the hero (not stored: a loaded game sends one at once).
    CSPoint3D m_recordedPosition = {};
    uint8_t m_anRecordedDir[3] = {};
    uint32_t m_nRecordedState = 0;
    bool m_bRecorded = false;
    // Loaded from an archive: the character is placed anew at the next sync.
    int m_bPlaceAnew = 0;
    // The hero's placement count when the controller last took its place (not stored: -1 takes it anew).
    int32_t m_nPlacement = -1;
    // The signed turn amount of the last turning step, which the lean follows.
    float m_fTurn = 0;
    // The shift waiting for the next tick (not stored: a loaded hero's turns ask for it again).
    struct SPendingShift {
        int32_t dx = 0, dy = 0;
        uint8_t bPending = 0, bSlow = 0, bSecond = 0;
    } m_shift;
};
