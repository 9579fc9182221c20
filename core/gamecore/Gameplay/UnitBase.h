#pragma once
// The base of every unit (creatures, characters, mounts, the hero): a storeable with the unit's order
// machine (orders, order lists, actions; UnitBaseOrders.cpp), its script instance (UnitBaseScript.cpp),
// its movement controller, movement bookkeeping, riding chain, party numbers, animation and damage
// bookkeeping, a pending teleport and two loot lists, with its stored form, binding, placement and removal.
// Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"

class CDynamic;
class CLocalHorseCtrl;
class CUpdateInfo;
template <class T> class CParamsSimpleArray;
struct SScriptInstance;

// Archive version tags of the unit's later fields: the linked unit (1.22), the level number (1.33).
constexpr uint32_t UNIT_VERSION_LINKED_UNIT = (22u << 24) | (1u << 16);
constexpr uint32_t UNIT_VERSION_LEVEL_NUMBER = (33u << 24) | (1u << 16);
// Unit flags in m_nFlags.
// Entries of a unit's sound pack (0 to 6 are the steps of each ground): the cry of pain and the
// battle shout.
constexpr int UNIT_SOUND_PAIN = 17;
constexpr int UNIT_SOUND_SHOUT = 18;
constexpr uint32_t UNIT_FLAG_REACTION_ANIM = 0x100;
// An animation waits behind a transition blend (its range in the pending fields).
constexpr uint32_t UNIT_FLAG_ANIM_PENDING = 0x8000;
// The idle variant (animation 2) is the state animation until it has played once.
constexpr uint32_t UNIT_FLAG_IDLE_VARIANT = 0x4000000;
constexpr uint32_t UNIT_FLAG_UNIT_EVENTS = 0x200;
// Kinds of the unit-placed level event: placed in the level, or alive again.
constexpr int32_t UNIT_EVENT_PLACED = 0;
constexpr int32_t UNIT_EVENT_REVIVED = 1;
// An animation shift moves the unit at constant speed (else its speed falls to 0 over the animation).
constexpr uint32_t UNIT_FLAG_SHIFT_CONSTANT = 0x10000;
// Also refuses the place orders 6 and 8 while set.
constexpr uint32_t UNIT_FLAG_RIDER_SET = 0x1000000;
// The unit may walk into neighbour levels.
constexpr uint32_t UNIT_FLAG_CROSSES_LEVELS = 0x400;
// Order machine bits of the flag word: the restricted state, and the order list's modes.
constexpr uint32_t UNIT_FLAG_RESTRICTED = 0x800;
constexpr uint32_t UNIT_FLAG_LIST_RECORDING = 0x100000;
constexpr uint32_t UNIT_FLAG_LIST_QUEUEING = 0x200000;
constexpr uint32_t UNIT_FLAG_LIST_RUNNING = 0x400000;
constexpr uint32_t UNIT_FLAG_LIST_CONSUMING = 0x800000;
// Order list index values besides a position: none, and "start at the first entry when the order ends".
constexpr int16_t ORDER_INDEX_NONE = -1;
constexpr int16_t ORDER_INDEX_AFTER_CURRENT = -2;
// Gait bits that select the run speed, and the slow gait of mounts.
constexpr uint8_t GAIT_RUN = 0x3;
constexpr uint8_t GAIT_SLOW = 0x4;
// A mount's gait: backwards (the same bit as the slow speed), walk, trot, gallop.
constexpr uint8_t GAIT_BACKWARDS = 0x4;
constexpr uint8_t GAIT_WALK = 0x8;
constexpr uint8_t GAIT_TROT = 0x10;
constexpr uint8_t GAIT_GALLOP = 0x20;
// Requests of the riding chain's root: speed up, slow down.
constexpr uint8_t GAIT_ACCELERATE = 0x40;
constexpr uint8_t GAIT_BRAKE = 0x80;
// A mount's side lean is mirrored (it backs while it turns).
constexpr uint32_t UNIT_FLAG_LEAN_MIRROR = 0x2000000;
// The mesh points a rider sits on (a mount's saddle) and sits with (a rider's hips).
constexpr int MESH_POINT_SEAT = 13;
constexpr int MESH_POINT_HIPS = 3;

class CUnitBase;

// The lean animations last sent to a unit's model: three pairs of animation id and weight
// (thousandths); the reset state has ids 0 and weights 0x7fff.
struct SLeanBlend {
    int32_t anAnim[3] = {0, 0, 0};
    int16_t anWeight[3] = {0x7fff, 0x7fff, 0x7fff};
    bool operator==(const SLeanBlend& other) const;
    bool IsReset() const;
};

// The seat (mesh point 13) of the unit's model placed at the position with the direction bytes: the
// point's offset raised by nHeightAdd and turned by the bytes, x and y clipped into the unit's level;
// without the point the position raised by nHeightAdd + 64. The heading out is the first byte.
void GetMeshPointPositionAt(const CSPoint3D& position, const uint8_t (&anDir)[3], const CUnitBase& unit,
                            CSPoint3D& out, uint8_t& nHeading, int32_t nHeightAdd);
// Minus half the height of the object's hips point (0 without one): how far a seat sinks under it.
int32_t GetSeatHeightAdd(const CStoreable& rider);
// Where the object sits on pUnit placed at the position with the direction bytes: without pUnit the
// object's own place and heading; else pUnit's seat there, lowered by half the object's hips height.
void GetObjectMeshPointPosition(const CStoreable& object, const CUnitBase* pUnit, const CSPoint3D& position,
                                const uint8_t (&anDir)[3], CSPoint3D& out, uint8_t& nHeading);
// Unit params flag (PARAMS_WORD_UNIT_FLAGS): the body leaves the level once the death animation ends (as
// does every body that falls off the ground).
constexpr uint32_t UNIT_PARAMS_REMOVE_BODY = 0x100;
// Bits of the unit's movement flag word (PARAMS_WORD_UNIT_MOVE_FLAGS): 0x1 swims, 0x2 flies (both: both).
constexpr uint32_t UNIT_MOVES_SWIMMING = 0x1;
constexpr uint32_t UNIT_MOVES_FLYING = 0x2;

// Animations with a fixed role in a unit's animation table.
constexpr int ANIM_IDLE = 0;
constexpr int ANIM_MOUNT_IDLE_RIDDEN = 1;
constexpr int ANIM_IDLE_VARIANT = 2;
constexpr int ANIM_WALK = 4;
constexpr int ANIM_RUN = 5;
constexpr int ANIM_GALLOP = 6;
constexpr int ANIM_MOUNT_MOVE = 7;
constexpr int ANIM_MOUNT_GAIT = 8;
constexpr int ANIM_MOUNT_GALLOP_GAIT = 9;
constexpr int ANIM_MOUNT_REARING = 10;
// On foot the same entry is the jump.
constexpr int ANIM_JUMP = 10;
constexpr int ANIM_MOUNT_BACKWARDS = 11;
constexpr int ANIM_RIDER_AT_REST = 12;
constexpr int ANIM_RIDER_MOVING = 14;
// The walk of a sneaking unit.
constexpr int ANIM_SNEAK_WALK = 32;
constexpr int ANIM_DEATH_FIRST = 20;
constexpr int ANIM_DEATH_COUNT = 5;
constexpr int ANIM_RIDER_OF_REARING = 92;

// One entry of an animation table as it plays: the transition blend before it (frames, 0 for none), the
// frame range (a two-pose blend when start < 0 and end <= 0, over nBlend frames), the action frame of a
// marked range (-1 for none) and where its event values begin in the value list.
struct SAnimEntry {
    int nTransition = 0;
    int nStart = 0;
    int nEnd = 0;
    int nBlend = 0;
    int nMark = -1;
    int nFirstEvent = 0;
    bool IsBlend() const { return nStart < 0 && nEnd <= 0; }
};

// Entry nIndex of an animation table (a params record whose word i + 1 is the value list of animation
// i) with nCount animations; false when the index is outside the table, there is no table or the list
// is too short for its form.
bool LookupAnimation(const CUpdateInfo* pTable, int nCount, int nIndex, SAnimEntry& entry);
// The event frames of an entry: offsets from the start frame for ranges (mirrored when it plays
// backwards), pose numbers for a blend. With bAppendZero an entry without events gives one 0. The
// number of events; 0 (and an emptied list) for a missing entry.
int GetAnimationSequenceFromTable(CArray<int>& arrOut, const CUpdateInfo* pTable, int nCount, int nIndex,
                                  bool bAppendZero);
// The same with the sign of each raw event value (+1 or -1) in a parallel list.
int GetAnimationSequenceWithSigns(CArray<int>& arrOut, CArray<int8_t>& arrSigns, const CUpdateInfo* pTable,
                                  int nCount, int nIndex, bool bAppendZero);

// Most queued actions one ExecuteQueuedCommands starts.
constexpr int MAX_ACTIONS_STARTED = 8;

// Action kinds the base unit starts (CUnit adds those above 10) and the action states it steps.
enum EUnitActionKind : int8_t {
    ACTION_STOP = 1,
    ACTION_MOVE_TO = 2,
    ACTION_TURN_TO = 3,
    ACTION_JUMP = 4,
    ACTION_SIDE_STEP = 5,
    ACTION_STEER = 6,
    ACTION_LANDING = 7,
    ACTION_HEIGHT_CHANGE = 8,
    ACTION_RISE = 9,
    ACTION_FLY_TO = 10,
    ACTION_PLACE = 12,
    ACTION_TARGET_EX = 26,
    ACTION_TARGET = 35,
};
enum EUnitActionState : int8_t {
    ACTION_STATE_IDLE = 0,
    ACTION_STATE_MOVE = 1,
    ACTION_STATE_TURN = 2,
    ACTION_STATE_JUMP = 3,
    ACTION_STATE_STOP_ANIMATION = 4,
    ACTION_STATE_SIDE_STEP = 5,
    ACTION_STATE_LANDING = 6,
    ACTION_STATE_FLIGHT = 7,
};

// One action: its kind and eight words (words 1 to 7 here, word 8 an item template), and a target.
struct CScriptCall {
    int8_t m_nKind = 0;
    int32_t m_anParams[7] = {};
    uint32_t m_nItemId = 0;
    CRef<CStoreable> m_pTarget;

    // Word n (1..7).
    int32_t GetWord(int n) const { return m_anParams[n - 1]; }
    void SetWord(int n, int32_t nValue) { m_anParams[n - 1] = nValue; }
    // Empties the record: kind 0, the target released (the words stay).
    void Clear();

    // Stored form: kind, the parameters, the item by name, the target reference.
    bool Load(CSArchive& archive);
    void Store(CSArchive& archive) const;
};

// The running game's kind: units run no scripts in kind 2, and levels are not computed in kinds 2 and 3.
int GetRunningGameKind();

// Orders every unit has executed in this process (those that got past the order filters).
int64_t GetExecutedOrderCount();

// The unit class scripts, chosen from the class id of the unit's params: null for none. nKindOut gets
// the kind a script file must be recorded with (1 for heroes, else 0).
const char* GetUnitClassScript(uint32_t nParamsId, int& nKindOut);

class CUnitBase : public CStoreable {
public:
    CUnitBase();

    // Stored form: CStoreable's, then the unit's fields in their stored order; the linked unit only from
    // archives of 1.22 on and the level number from 1.33 on (-1 before).
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // Binds the params: full hit points, alive, the radius from the mesh bounds (at least 16), and the
    // class script.
    void BindParams(uint32_t nParamsId) override;
    // The base update: the timed entity effect, then the listed order due, the script instance, the
    // periodic script event and the action step. 1.
    int UpdateTurn() override;
    // Works out the height to stand at (water, flight, ground) and places the unit.
    void PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                      int nFlag) override;
    void RemoveFromLevel(int bFull) override;
    // The level's scripts hear once that the unit came (event 20 of the kind), and once that it left or
    // died (event 21 with its killer); each answers only when the unit is not yet, or still, registered.
    void JoinUnitEvents(int32_t nKind);
    void LeaveUnitEvents(CStoreable* pKiller);
    // Drops orders, actions, the attacker and the linked unit; without nKeepData also the companion and
    // the riding chain.
    void ReleaseEntity(int nKeepData) override;
    void OnShowHide(int nShow) override;
    // The level binds the unit again (after a load): its look, then the movement controller of its riding
    // chain and its companion follow.
    void AttachToLevel(int nValue) override;
    // The indoor flag reaches the companion too.
    void ApplyFlag20(int bOn) override;
    // A level loaded or going away: the companion hears of it, then the unit's script (events 6 and 7).
    void OnLevelLoaded(CWorld* pLevel) override;
    void OnLevelRemoved(CWorld* pLevel) override;
    void OnLevelShift(CWorld* pOld, CWorld* pNew, int nDx, int nDy) override;
    void OnPlayerLeft(int nPlayer) override;
    void OnPlayerSlotCleared(int nPlayer) override;
    uint32_t GetTerrainFitFlags() const override;
    // The unit's own map-sign kind when set, else its params'.
    int32_t GetParamsFlags2() const override;
    // Sets the unit's own map-sign kind (16 bits; negative: its params'); a unit in a level whose shown kind
    // changes takes its old sign off and shows the new kind, if any, at its square.
    void SetMapSignSetting(int32_t nSetting);
    // Counts the unit in (or out of) its object cell's byte of the level's cell mask.
    void MarkOccupancy(int bOn) override;
    bool IsAlive(CStoreable* pOther, int nFlag) const override;
    // A unit holds the points within its radius (planar max + min / 2).
    bool ContainsPoint(const CSPoint3D& point, bool bCheckHeight) const override;

    // A teleport nTurns turns from now (0 or less: none pending) to the point and heading in the level
    // of the slot; the turn updates count it down. Cancelling leaves the target as it was.
    void SetPendingTeleport(int16_t nTurns, const CSPoint3D& target, uint8_t nHeading, int16_t nLevelSlot)
    {
        m_nTeleportTimer = nTurns;
        m_ptTeleport = target;
        m_nTeleportHeading = nHeading;
        m_nTeleportLevel = nLevelSlot;
    }
    void CancelPendingTeleport() { m_nTeleportTimer = 0; }
    int16_t GetPendingTeleportTurns() const { return m_nTeleportTimer; }

    // ---- life, death and damage (UnitLife.cpp) ----
    // Dies: the death animation when one starts, else the unit goes at once unless a corpse is kept;
    // the death follower appears, the orders end. Nothing for a unit that is dead already.
    void Die(CStoreable* pHitter, CStoreable* pAttacker, int nKind) override;
    // Tells the unit script of the hit, takes it, and cries out in pain (drawn) when it survives.
    int OnHit(CStoreable* pMissile, CStoreable* pAttacker, int nIgnored, int nDamage, int nExtra, int nKind,
              int nFlags) override;
    // Damage over time: accumulated and reported through the rules script 30 turns after it starts.
    void AddDamage(int nAmount, CStoreable* pAttacker) override;
    void ResetDamage();
    // Settles what is pending when the unit's area goes dormant; 0 when the unit was removed.
    int OnCellDeactivated() override;
    // Brings a dead unit back with full hit points where it lies.
    virtual void Revive();
    // Starts one of the death animations 20 to 24 (drawn); 1 when one was started.
    virtual int StartDeathAnimation();
    // The corpse kept after death (turns) and the params of the remains it leaves.
    void SetCorpse(int16_t nTurns, uint32_t nRemainsParams);
    int16_t GetCorpseTimer() const { return m_nCorpseTimer; }
    void SetCorpseTimer(int16_t nTurns) { m_nCorpseTimer = nTurns; }
    // A byte and a 16-bit value that scripts and the debug console keep in the unit (both -1 in a new
    // unit); the unit itself never reads them.
    int8_t GetScriptByte() const { return static_cast<int8_t>(m_nSpareB); }
    void SetScriptByte(int32_t nValue) { m_nSpareB = static_cast<uint8_t>(nValue); }
    int16_t GetScriptShort() const { return m_nSpareC; }
    void SetScriptShort(int32_t nValue) { m_nSpareC = static_cast<int16_t>(nValue); }
    int32_t GetDamageTotal() const { return m_nDamageTotal; }
    // Poisoned: damage over time is pending.
    bool IsPoisoned() const { return m_nDamageTotal > 0; }
    int16_t GetDamageReportTimer() const { return m_nDamageReportTimer; }

    // Drives the death animation one frame on, with the fall sounds of its event frames; 0 when the unit
    // was taken out of its level at its end.
    virtual int StepDeathAnimation();
    // A walking step of the unit's ground controller: the unit goes to the position and fits the ground
    // there. A unit whose body the physics moves takes the step through it instead.
    virtual void TakeWalkStep(const CSPoint3D& position, const uint8_t (&anDir)[3]);
    // A shift of the unit by (dx, dy) to the position in pLevel (its own or a neighbour), facing kept: an
    // animation carries it there. A unit whose body the physics moves takes the shift through it.
    virtual void TakeShiftStep(CWorld* pLevel, const CSPoint3D& position, int32_t dx, int32_t dy);
    // Knocks the unit back: the hit's damage first, then a jump to a free place nDistance + 64 units
    // away against heading nHeading (clipped into the level). 0 for units immune to it (params flag
    // 0x2000), else 1.
    virtual int PushBack(CStoreable* pSource, int nDamageA, int nDamageB, int nDistance, uint8_t nHeading);

    // ---- the animation table and its playback (Units/UnitAnimation.cpp) ----
    // The params record of the unit's animation table (0 for none).
    virtual uint32_t GetAnimParamsId() const;
    // Reloads the cached table when the params name another record (clears it for none).
    void RefreshAnimTable();
    const CUpdateInfo* GetAnimTable() const { return m_pAnimTable; }
    int GetAnimCount() const { return m_nAnimCount; }
    // The value list of animation nIndex; null outside the table.
    const CParamsSimpleArray<int32_t>* GetAnimationList(int nIndex) const;
    // The table has animation nIndex with more than one value.
    bool HasAnimation(int nIndex) const;
    // Fills the unit's event list with the events of animation nIndex; the next event is the first (or
    // -1 without events). The number of events.
    int GetAnimationSequence(int nIndex, bool bAppendZero = false);
    // Frames from the start to the action mark of a marked range; 0 for other forms.
    int GetActionFrameOffset(int nIndex) const;
    // Frames the entry plays (its blend length for a blend), with the transition when bTransition.
    int GetEntryLength(int nIndex, bool bTransition) const;
    int GetFullLength(int nIndex) const { return GetEntryLength(nIndex, false); }
    // Looks animation nIndex up and plays it; false when it does not exist.
    bool StartAnimation(int nIndex);
    // Plays a range (or blend) as animation nIndex, behind a transition blend of nTransition frames
    // from the pose shown when it is another animation.
    void PlayAnimation(int nIndex, int nTransition, int nStart, int nEnd, int nBlend);
    // One frame on, or the waiting range after its transition; 0 when nothing moved.
    int StepAnimation();
    // The current frame (0 while a transition waits), frame count, the absolute frame shown and the
    // frame the animation heads for.
    int GetAnimFrame() const;
    int GetAnimationLength() const;
    int GetShownFrame() const;
    int GetAnimTarget() const;
    // Runs the actions of the event frames reached by the current frame, in order (nothing without a
    // handler), each with its number and the animation's count of events; the list empties after its
    // last event.
    void ConsumeAnimEvents(void (*pfnOnEvent)(CUnitBase& unit, int nEvent, int nCount));
    // Animation nAnim becomes the current one; nQueue when it plays behind a transition blend or is a blend.
    virtual void SetAnimation(int nAnim, int nQueue);
    // The explicit state animation (-1: the idle choice).
    void SetStateAnim(int8_t nAnim) { m_nStateAnim = nAnim; }
    // The idle pose: the explicit state animation, the ridden mount's idle, the idle variant or 0.
    virtual int GetStateAnimation() const;
    // Shows the state animation's first frame as a still pose; the restart only when it is not current.
    void StartStateAnimation();
    void RestartStateAnimation();
    // Steps or renews the idle animation; mounts on grazing grass change between 0 and 2 by a local draw.
    virtual void UpdateIdleAnimation();
    // The walk cycle of the unit's gait: a mount's walk, trot, gallop or backing; else the run or the walk.
    virtual int GetRunAnimation() const;
    // Mount kinds: 7; others the run with bMoving, else -1.
    virtual int GetMoveAnimation(bool bMoving) const;
    // The gait cycle a stopping mount plays (by its chain's gait); -1 for none.
    virtual int GetGaitAnimation() const;
    static int GetRiderAnimation(bool bMoving) { return bMoving ? ANIM_RIDER_MOVING : ANIM_RIDER_AT_REST; }
    // ---- animations of a moving unit (Units/UnitMoveAnimation.cpp) ----
    // The movement code's entry each turn: a rider plays its rider animation, any other unit
    // SelectMoveAnimation. Nonzero when an animation moved or started.
    int UpdateRideAnimation();
    // Walk, gait, rearing or rest animation for the state of the riding chain, with the turning lean
    // and the step sounds of the walk's event frames; nonzero when an animation moved or started.
    int SelectMoveAnimation();
    // Starts the move animation, keeping the walking phase of a gait cycle or a rest blend.
    int StartMoveStateAnimation();
    // From a locomotion or rider animation to the gait cycle or the rest pose, keeping the phase.
    void LeaveMoveAnimation();
    // When the chain stops: 1 while a gait cycle goes on or the unit leaves its walk, else 0.
    int ContinueOrStop();
    // The movement ended: 1 when an ending animation plays (the walk left now, or its blend into the
    // rest pose still running), else 0.
    int PlayStopAnimation();
    // A move or rider animation is left; a gait cycle steps (its answer); else 0.
    int StepOrLeave();
    // Shows the walk cycle nAhead frames on without changing the animation state (nothing below 2).
    void ShowLoopFrameAhead(int nAhead);
    // Shows the current animation nAhead frames on, wrapping in its range; while a transition waits, the
    // blend until the waiting range is reached.
    void ShowCurrentFrameAhead(int nAhead);
    // The frame nAhead frames into entry nIndex's range, wrapping; false without the entry.
    bool GetEntryFrameAhead(int nIndex, int nAhead, int& nFrame) const;
    // Step nStep of the nCount steps of a walk cycle: the ground's step sound (riders make none) and, on
    // the grounds that throw up dust, the companion's step particles while the unit is shown; the local
    // hero's control hears of every step.
    void PlayStepSound(int nStep, int nCount);
    // The rider animation 12 or 14 has reached the first frame of its follow-up (13 or 15).
    bool IsRiderAnimationAtEnd() const;
    // Mount kinds: the params flag word has 0x800 or 0x1000.
    bool IsMountKind() const;
    // Classes of animation indexes the movement code asks about.
    virtual bool IsWalkAnimation(int nIndex) const;
    virtual bool IsGaitAnimation(int nIndex) const;
    virtual bool IsLocomotionAnimation(int nIndex) const;
    virtual bool IsTurnAnimation(int nIndex) const;
    virtual bool IsTurnOrStopAnimation(int nIndex) const;
    virtual bool IsSwimAnimation(int nIndex) const;
    // The unit's action moves it (action state 1).
    virtual bool IsInMoveAction() const { return m_nActionState == ACTION_STATE_MOVE; }
    // How well the unit is seen and hit, in percent of a search's range, view angle and close range; 100
    // each for the base unit.
    virtual void GetSneakFactors(int& nRange, int& nAngle, int& nClose) const { nRange = nAngle = nClose = 100; }
    // A ridden mount's rider is ready to ride (its idle then is animation 1); never for the base unit.
    virtual bool IsRidingReady() const { return false; }
    // The unit is moved by the replay records another machine sends (a peer's hero): its ground controller
    // replays them instead of walking routes. Never for the base unit.
    virtual bool MovesByReplays() const { return false; }

    // ---- the order machine (UnitBaseOrders.cpp) ----
    // Accepts an order: 1 when taken (executed, listed or used as a list operation), 0 when refused.
    // nA and nB are passed on by overrides and unused here; bReplaceLast lets a listed place order (6,
    // 32) at the list's end be replaced. A type outside 0..260 is refused.
    virtual int IssueCommand(CCommand* pCommand, int nA, int nB, int bReplaceLast);
    // Executes an order now: 1 when it got past the filters, whatever the script answered.
    virtual int ExecuteCommand(CCommand* pCommand, int bImmediate, int nUnused);
    // Marks derived values for recomputation; nothing in the base unit.
    virtual void InvalidateStats();
    // The per-turn step of the running action.
    virtual int UpdateAction();
    // One turn of a jump (state 3): 1 while it goes on; once landed, the waiting actions run and a unit
    // left idle stands.
    virtual int UpdateMovement();
    // A jump began (the hero remarks on it).
    virtual void OnJumpStart() {}
    // An action ended with nothing to do next: the riding chain's controller stops (a unit with a locked
    // facing turns back to it instead).
    virtual void StandAfterAction();
    // The riding chain's movement action ended: unit and mount wait in state 4 while a stop animation
    // plays, else both are idle; then the queued actions run.
    void FinishChainMovement();
    // One turn of state 4: the stop animations of unit and mount play out, then both are idle.
    void StopAnimationStep();
    // Starts an action taken from the queue.
    virtual void StartAction(const CScriptCall& action, int nPreviousState);
    // Lets the running action react to the next waiting one (null: none).
    virtual int ContinueAction(const CScriptCall* pNext, int nFlag);
    // The shot orders 113 and 114 when the script has no command for them (CUnit's); 0 here.
    virtual int ExecuteShotOrder(CCommand* pCommand);
    // Ends the order being executed (nothing from within an immediate order's script command).
    void FinishCurrentOrder(int bKeep);
    // Executes the listed order due, if any.
    void StartListedOrder();
    // Continues the running action and starts up to 8 waiting ones; the number started when actions are
    // still waiting, else 0.
    int ExecuteQueuedCommands(int nFlag);
    // Moves the next action (the first queued, else the pending one) into the record; false when none.
    bool PopAction(CScriptCall& action);
    // Appends an action; a kind is queued at most once, and a copy of the last one is not added.
    void AppendAction(const CScriptCall& action);
    void QueueActionAndRun(int8_t nKind, int32_t nValue);
    void QueueActionAt(int32_t nW1, int32_t nW2, int32_t nW3);
    void SetPendingAction(int8_t nKind, int32_t nW1, int32_t nW2, int32_t nW3);
    void SetPendingActionEx(int8_t nKind, int32_t nW1, int32_t nW2, int32_t nW3, int32_t nW7);
    void SetPendingKind(int8_t nKind);
    void SetPendingTargetAction(CStoreable* pTarget, int32_t nW1, int32_t nW2);
    void SetPendingTargetActionEx(CStoreable* pTarget, int32_t nW1, int32_t nW2, int32_t nW4, int32_t nW5,
                                  int32_t nW6);
    // Sets the action state; state 0 lets a waiting script go on; waiting actions then start.
    void SetActionState(int8_t nState);
    bool HasActions() const;
    bool IsNextAction(int8_t nKind) const;
    int8_t GetActionState() const { return m_nActionState; }
    // A mount turning for its rider (state 2) stops turning.
    void ReleaseMountTurn();
    CCommand* GetCurrentOrder() const { return m_pCurrentOrder.Get(); }
    CCommand* GetListedOrder() const { return m_pListedOrder.Get(); }
    const std::vector<CRef<CCommand>>& GetOrderList() const { return m_arrOrders; }
    int16_t GetOrderIndex() const { return m_nOrderIndex; }

    // ---- the unit script (UnitBaseScript.cpp) ----
    // Gives the unit a new instance of the named script. With bCheckKind the file must exist and be
    // recorded with the kind of the unit's class script, else nothing changes. No scripts in game kind 2.
    void SetScript(const char* szName, int bCheckKind);
    SScriptInstance* GetScript() const { return m_pScript; }
    // The periodic script event: its period in turns (also restarts the countdown); 0 switches it off.
    void SetScriptEventPeriod(int16_t nTurns);
    // Events 1, 2, 4 and 5 of the unit's script; 0 when not raised.
    int RaiseEvent1(int32_t nValue);
    int RaiseDamagedEvent(CStoreable* pCause);
    int RaiseEvent4(CStoreable* pOther);
    int RaiseEvent5(CStoreable* pOther);
    // Events 6 and 7: a level was loaded or is going away, with the level's first world script object;
    // not raised for a level without one.
    int RaiseLevelNotifyEvent(const CWorld* pLevel);
    int RaiseLevelRemovedEvent(const CWorld* pLevel);
    virtual void SetTimedEntityEffect(uint8_t nEffect, uint8_t nStrength, int16_t nTurns);
    uint8_t GetTimedEffect() const { return m_nTimedEffect; }
    uint8_t GetTimedEffectStrength() const { return m_nTimedEffectParam; }

    // The movement controller (null for none) and the one that moves the unit: its riding chain's last
    // mount's when it rides.
    CUnitMove* GetMoveCtrl() const { return m_pMoveCtrl.Get(); }
    void SetMoveCtrl(CUnitMove* pCtrl) { m_pMoveCtrl.Share(pCtrl); }
    CUnitMove* GetChainMoveCtrl() const;
    // Ground speed, flying speed, ground turn rate, flying turn rate and the ground speed again, from
    // the params by the gait (UnitMoveActions.cpp).
    virtual void GetSpeeds(int32_t (&anSpeeds)[5]) const;
    // Hands the speeds of the unit's movement mode to its controller.
    void UpdateMoveSpeed();
    // The same, only when the speed differs from the controller's.
    void RefreshMoveSpeed();
    // The unit may walk into a neighbour level: its rider's answer, else while it executes a move order
    // whose third argument is set, else with the unit flag 0x400.
    virtual int CanCrossLevels() const;
    // A pending level crossing: the saved target x, y, z and the border point x, y, z; all 0 for none.
    int32_t (&GetBorderRecord())[6] { return m_anMoveGoal; }
    std::vector<CInventoryItem>& GetLoot(int nList) { return nList == 0 ? m_arrLoot : m_arrLoot2; }
    const std::vector<CInventoryItem>& GetLoot(int nList) const { return nList == 0 ? m_arrLoot : m_arrLoot2; }
    int32_t TakeLootEntryId() { return m_nLootNextId++; }
    // The script object that hands out loot list n (0 or 1); -1 for none.
    int32_t GetLootScript(int nList) const { return nList == 0 ? m_nLootScript : m_nLoot2Script; }
    void SetLootScript(int nList, int32_t nScript) { (nList == 0 ? m_nLootScript : m_nLoot2Script) = nScript; }
    // ---- loot (UnitLoot.cpp) ----
    // The dead body holds nothing to take: no loot script object, no droppable equipment, no goods.
    bool IsLootEmpty() const;
    // The body still holds something: droppable equipment, first-list items, or goods it carries.
    bool HasLoot() const;
    // Puts the first nMaximum templates of the params loot list (all when negative) into the first loot
    // list; the number of templates used.
    int FillLootFromParams(int nMaximum);
    // Equipment the unit carries that would lie in the world when dropped; none for the base unit.
    virtual int CountDroppableEquipment() const { return 0; }

    bool IsOnGround() const;
    bool IsInAir() const { return !IsOnGround(); }
    // Keeps a rider on its mount: the mount's place (raised to its back) and facing (Movement code).
    void SyncRiderToMount();
    bool IsRidingOrDead() const { return m_pMount || !HasFlag(OBJECT_FLAG_ALIVE); }
    // The mesh height alive, a third of it dead.
    virtual int GetHeight() const;
    // Units that can sneak answer while they do.
    virtual bool IsSneaking() const { return false; }
    // Units that can sleep answer while a sleep lasts; an asleep unit's controller does not move it.
    virtual bool IsAsleep() const { return false; }
    // Forgets the attacker and the damage report and idles the action state.
    virtual void ClearOrders();

    // ---- sounds (Units/UnitSounds.cpp); entries 0..6 are the steps of each ground ----
    // Plays entry n of the unit's sound pack (an empty entry plays nothing and changes nothing) and
    // stamps the turn on the unit and the riders above it.
    void TriggerSoundSlot(int nSlot);
    // Stores the current turn as the last sound turn of the unit, its rider, the rider's rider ...
    void TouchLinkChain();
    int32_t GetUnitSoundTurn() const { return m_nUnitSoundTurn; }
    // The step sound of the ground under the unit for step nStep (0..6: an entry of the sound pack), or
    // -1 for none; riders alternate between entries 19 and 20.
    int GetStepSoundSlot(int nStep) const;
    // Asks the rider to get off this mount.
    void DropRider();

    // ---- the riding chain's speed, gait and lean (Units/UnitRidingChain.cpp) ----
    // The unit the chain rides on: the last mount below this unit (this unit when it rides nothing).
    CUnitBase* GetChainRoot();
    const CUnitBase* GetChainRoot() const;
    // The root's gait: -1 backwards, 1 walk, 2 trot, 3 gallop, else 0; its request: -1 brake, 1
    // accelerate, else 0; its wanted speed and its speed percent.
    int GetGaitOfRoot() const;
    int GetSpeedRequestOfRoot() const;
    int GetRootWantedSpeed() const;
    int GetRootMoveState() const;
    bool IsRootGoingBackwards() const;
    // Whether the chain may speed up on its own to a trot: the rider's answer, 1 without a rider.
    int AllowsAutoSpeed() const;
    // The wanted speed of every unit from the root up to this one; unless a player drives the chain, the
    // root's request (<0 brake, 0 none, >0 accelerate).
    void SetRidingChainValue(int nWanted, int nRequest);
    // The lean percent of every unit from the root up to this one; a rider hands nArgument to a root
    // controller that accepts it.
    void SetLeanPercentOnChain(int nPercent, int nArgument);
    // Sets the backwards gait on every mount below this unit and on the unit.
    void MarkRidingChain();
    // One turn of the root's speed and gait: limits by the rider's rules and the controller, the
    // requests, the delays between changes, and one gait bit from the speed.
    void UpdateGait();
    // A stopped mount-kind root stands: no gait, speed 0, no requests (not while a player drives it).
    void StopRoot();
    // The riding chain's pace resets at a stop (StopRoot), unless a hero rides the chain in a network
    // game, whose own controller keeps the pace.
    void ResetMountPace();
    // One turn of the forward and side lean (the two tilts) of a mount (and the roll it shows while
    // turning), then the lean animations are sent; other units only let a forward lean fall back.
    virtual void UpdateMountTilt();
    // Sends the forward and side lean animations (special updates 14 and 12 or 13) unless unchanged.
    virtual void SendLeanBlend();
    // Hands the lean pairs to the unit's model as its additive bone tables; nothing for a unit without
    // a character mesh.
    virtual void ShowLeanBlend(const SLeanBlend& /*blend*/) {}
    // Turns the unit to the heading byte (direction notice, entity rotation); a mount the local player
    // rides hands the heading to the player's riding controller too.
    void SetHeading(uint8_t nHeading);
    // Where the unit's model is drawn this frame, with its yaw, pitch and roll in direction steps: in a
    // network game, a mount the local player rides at its riding controller's predicted place, smoothed
    // facing and tilts; any other unit at its own place with its own tilts, facing as its chain's movement
    // controller draws it (a steered mount turns smoothly).
    void GetDrawPlacement(CSPoint3D& position, float (&afDir)[3]) const;
    const SLeanBlend& GetLeanBlend() const { return m_leanBlend; }
    // Forgets the lean layers last sent, so that the next lean update sends them to a rebuilt model.
    void ResetLeanBlend() { m_leanBlend = SLeanBlend(); }
    int8_t GetLeanForward() const { return m_nLeanForward; }
    int8_t GetLeanSide() const { return m_nLeanSide; }
    int8_t GetTurnLean() const { return m_nTurnLean; }
    void SetTurnLean(int8_t nLean) { m_nTurnLean = nLean; }
    uint8_t GetWantedSpeed() const { return m_nWantedSpeed; }
    uint8_t GetLeanPercent() const { return m_nLeanPercent; }
    uint8_t GetGaitDelay() const { return m_nGaitDelay; }

    // ---- mesh points (Units/UnitMeshPoints.cpp) ----
    // This unit's seat (mesh point 13) raised by nHeightAdd and turned by its facing and tilts; with
    // bFull the point's x and y offsets count too, else only its height. Inside the level.
    void GetMeshPointPosition(CSPoint3D& out, uint8_t& nHeading, int32_t nHeightAdd, bool bFull) const;
    // Where this unit sits on pTarget (null: its own place): the target's seat, lowered with bSeat by
    // half the height of this unit's hips.
    void GetAttachPointPosition(const CUnitBase* pTarget, CSPoint3D& out, uint8_t& nHeading, bool bFull,
                                bool bSeat) const;
    // The unit is asked to get off pMount; nothing for the base unit.
    virtual void GetOffMount(CUnitBase* /*pMount*/) {}

    int16_t GetRadius() const { return m_nRadius; }
    CUnitBase* GetMount() const { return m_pMount.Get(); }
    CUnitBase* GetRider() const { return m_pRider.Get(); }
    // The unit rides pMount (null: nothing): the controllers of the old and the new chain's root and the
    // unit's own hear of it, and the unit's pending and queued actions are dropped.
    virtual void SetMount(CUnitBase* pMount);
    // This mount carries pRider (null: nobody): it stands at rest, its gait, speeds, lean percent and
    // gait delay cleared.
    void SetRider(CUnitBase* pRider);
    CUnitBase* GetLinkedUnit() const { return m_pLinkedUnit.Get(); }
    void SetLinkedUnit(CUnitBase* pUnit) { m_pLinkedUnit.Share(pUnit); }
    CStoreable* GetLastAttacker() const { return m_pLastAttacker.Get(); }
    void SetLastAttacker(CStoreable* pAttacker) { m_pLastAttacker.Share(pAttacker); }
    int16_t GetLevelNumber() const { return m_nLevelNumber; }
    void SetLevelNumber(int16_t nNumber) { m_nLevelNumber = nNumber; }
    CScriptCall& GetAction() { return m_action; }
    std::vector<CScriptCall>& GetQueuedActions() { return m_arrActions; }
    CPartyNumsArray& GetPartyNums() { return m_arrPartyNums; }
    const CPartyNumsArray& GetPartyNums() const { return m_arrPartyNums; }
    // The parties the unit counts as its own when it judges others (its own numbers in the base unit).
    virtual const CPartyNumsArray& GetPartyNumbers() const { return m_arrPartyNums; }
    uint32_t GetLootTakenMask(int nList) const { return nList == 0 ? m_nLootTakenMask : m_nLoot2TakenMask; }
    void SetLootTakenMask(int nList, uint32_t nMask) { (nList == 0 ? m_nLootTakenMask : m_nLoot2TakenMask) = nMask; }
    uint8_t GetMoveMode() const { return m_nMoveMode; }
    uint8_t GetGaitFlags() const { return m_nGaitFlags; }
    void SetGaitFlags(uint8_t nFlags) { m_nGaitFlags = nFlags; }
    // A mount's speed percent, -30 (backing) to 100.
    int8_t GetSpeedPercent() const { return m_nSpeed; }
    void SetSpeedPercent(int8_t nPercent) { m_nSpeed = nPercent; }
    // The animation playing now (an index of the unit's animation table; -1 for none).
    int16_t GetAnimIndex() const { return m_nAnim; }
    void SetAnimIndex(int16_t nAnim) { m_nAnim = nAnim; }
    const CArray<int>& GetAnimEvents() const { return m_arrAnimEvents; }
    int8_t GetNextAnimEvent() const { return m_nNextAnimEvent; }
    void SetMoveMode(uint8_t nMode) { m_nMoveMode = nMode; }

protected:
    // Ends a death animation cut short: the pending range, then its last frame.
    void FinishDeathAnimation();
    // A dying unit whose area goes dormant ends its death at once: the animation at its last frame, the
    // rider let go; a body its params do not keep, or one not on the ground, leaves the level (false).
    virtual bool EndDyingAtOnce();
    // The shift of a side-step or dodge animation: direction, direction relative to the facing,
    // distance, frame range and the 1/4096 carries (constant speed: UNIT_FLAG_SHIFT_CONSTANT). Stored
    // with the unit, so a step cut by a save goes on after the load.
    struct SAnimationShift {
        uint8_t nDirection = 0;
        uint8_t nRelative = 0;
        int16_t nDistance = 0;
        int16_t nFirst = 0;
        int16_t nLast = 0;
        uint8_t nCarryX = 0;
        uint8_t nCarryY = 0;
    };

    ~CUnitBase() override;
    // Sets the action state without letting waiting actions start (the caller runs them when due).
    void SetActionStateOnly(int8_t nState) { m_nActionState = nState; }
    // Action state 0 for the unit and its mount.
    void StopChainAction();
    // Action state nOwn for the unit and nMount for the mount it rides (none: only its own), waiting
    // actions left waiting.
    void SetChainState(int8_t nOwn, int8_t nMount);
    // The waiting action ContinueAction is handed (the queue's first, else the pending one), so that a
    // running state can turn it into another kind; null for none.
    CScriptCall* GetWaitingAction();
    // Ends the action state: 0 (for the mount too), the script may go on, waiting actions start.
    void EndActionStep();
    // The forward lean one step toward the chain's wanted speed while the root brakes and bLeaning, else a
    // positive one back toward 0.
    void StepForwardLean(bool bLeaning);
    // The side lean one step toward the turn lean nLean while bLeaning (true), else back toward upright
    // (false); the mirror flag follows whether the chain backs.
    bool FollowTurnWithSideLean(int nLean, bool bLeaning);
    // The lean pairs become the ones shown, unless they are those shown already or there is nothing to
    // show yet.
    void ShowLeanBlendIfChanged(const SLeanBlend& blend);

private:
    // Hands the speeds of the movement mode to the controller (with bOnlyChanged: when the speed differs).
    void PassSpeedsToCtrl(bool bOnlyChanged);
    // The corpse countdown and the damage report of every turn; 0 when the unit stops for this turn.
    int RunCorpseCountdown();
    int RunDamageReport();
    // A pending teleport whose turns ran out (or, with bNow, at once) moves the unit to its place; true
    // when it teleported.
    bool RunPendingTeleport(bool bNow);
    // The turn of a dead unit.
    int UpdateDeadTurn();
    // The sound of a step on the ground of sound slot nSlot, with its dust.
    void SoundStep(int nSlot, int nStep, int nCount);
    // The player's loot may be taken again (the player left or its slot was cleared).
    void ForgetLootTaker(int nPlayer);
    // Starts animation nIndex and loads its event frames; false when it does not exist.
    bool StartAnimationWithEvents(int nIndex);
    // A mount driven by no player walks again from a standstill: trot and gallop (or backwards) off.
    void ResetGaitToWalk();
    // The lean of the turning chain moves one step toward its limit, or back toward 0.
    void UpdateTurnLean(const CUnitMove& root);
    void LeaveForRestPose(bool bFromMove, bool bFromWalkBlend, int nFrame, int nFrames);
    // Height and water of a placement at the position (params flags 0x1 and 0x2: swimmer, flyer).
    int32_t StandingHeight(CWorld& level, const CSPoint3D& position, uint8_t (&anDir)[3]) const;
    void StoreOrders(CSArchive& archive);
    bool LoadOrders(CSArchive& archive);
    // The order machine's filters shared by issuing and executing; false refuses.
    bool PassesOrderFilters(int32_t nType) const;
    // Type 9 and 118: the movement replays, handed to the controller.
    void QueueReplay(CCommand* pCommand);
    // Makes the list entry at nIndex the listed order due.
    void MakeDue(int nIndex);
    void ClearOrderList();
    // The list operations 164 to 169.
    void ApplyListOperation(int32_t nType);
    int ListOrder(CCommand* pCommand, int bReplaceLast);
    // The roll byte of the facing (turned flag and entity rotation through the placement).
    void SetRoll(uint8_t nRoll);

    // The lean of a mount the local player rides: the turn comes from the player's riding controller,
    // whose roll byte follows it.
    void LeanWithRidingController(CLocalHorseCtrl& horse);
    void DropScript();
    void TickScriptEvent();

    CRef<CCommand> m_pCurrentOrder;
    std::vector<CRef<CCommand>> m_arrOrders;
    int16_t m_nOrderIndex = ORDER_INDEX_NONE;
    CRef<CCommand> m_pListedOrder;
    SScriptInstance* m_pScript = nullptr;
    int16_t m_nScriptEventPeriod = 0;
    int16_t m_nScriptEventCountdown = 0;
    int8_t m_nActionState = ACTION_STATE_IDLE;
    CScriptCall m_action;
    std::vector<CScriptCall> m_arrActions;
    CRef<CUnitMove> m_pMoveCtrl;
    uint8_t m_nMoveMode = 0;
    int16_t m_nRadius = 0;
    uint8_t m_nGaitFlags = 0;
    uint8_t m_nGaitDelay = 0;
    uint8_t m_nWantedSpeed = 100;
    uint8_t m_nLeanPercent = 100;
    int8_t m_nSpeed = 0;
    int32_t m_anMoveGoal[6] = {};
    const CUpdateInfo* m_pAnimTable = nullptr;
    int16_t m_nAnimCount = 0;
    int16_t m_nAnim = -1;
    int16_t m_nPendingFrom = 0, m_nPendingTo = 0, m_nPendingLength = 0;
    int16_t m_nIdleSoundTimer = -1;
    int8_t m_nStateAnim = -1;
    uint8_t m_nLastHeading = 0;
    int8_t m_nTurnLean = 0;
    uint8_t m_nSpareA = 0;
    int16_t m_nDamageReportTimer = -1;
    int32_t m_nDamageTotal = 0;
    CRef<CStoreable> m_pLastAttacker;
    int16_t m_nMapSignKind = -1;
    int16_t m_nCorpseTimer = 0;
    uint32_t m_nRemainsParams = 0;
    CPartyNumsArray m_arrPartyNums;
    int8_t m_nNextAnimEvent = -1;
    CArray<int> m_arrAnimEvents;
    int16_t m_nTeleportTimer = 0;
    CSPoint3D m_ptTeleport = {0, 0, 0};
    uint8_t m_nTeleportHeading = 0;
    int16_t m_nTeleportLevel = 0;
    uint8_t m_nSpareB = 255;
    CRef<CUnitBase> m_pMount;
    CRef<CUnitBase> m_pRider;
    uint8_t m_nTimedEffect = 0;
    uint8_t m_nTimedEffectParam = 0;
    int16_t m_nTimedEffectTimer = 0;
    int32_t m_nUnitSoundTurn = 0;
    int16_t m_nSpareC = -1;
    int8_t m_nLeanForward = 0;
    int8_t m_nLeanSide = 0;
    SLeanBlend m_leanBlend;
protected:
    SAnimationShift m_shift;
private:
    CRef<CStoreable> m_pCompanion;
    CRef<CUnitBase> m_pLinkedUnit;
    int16_t m_nLevelNumber = -1;
    std::vector<CInventoryItem> m_arrLoot;
    int32_t m_nLootNextId = 1;
    int32_t m_nLootScript = -1;
    uint32_t m_nLootTakenMask = 0;
    std::vector<CInventoryItem> m_arrLoot2;
    int32_t m_nLoot2Script = -1;
    uint32_t m_nLoot2TakenMask = 0;
};
