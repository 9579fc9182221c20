/*
 * Steps the local hero's physics character and reports the result as numbered position records.
 * Update runs the tick: it takes the waiting events and the held direction, steps the character
 * through SyncPhysicsState if the controller is ahead, and sends a record when something differs
 * from the last one. When the hero walks in its own turn instead, SyncFromHero comes first, then
 * WalkStep or ShiftStep, and FinishTurn closes the turn. Both paths share m_physics, the
 * controller's view of the place, and m_steering, which holds what the orders asked. Store and
 * Load walk the same fields in the same order.
 */
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/PointArchive.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroPhysics.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Movement/UnitHero.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/NetworkLayer.h"
#include "physiclib/Wraper/HeroPhysicsState.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

REGISTER_STOREABLE_CLASS(CLocalHeroCtrl, CLocalHeroCtrl::CLASS_ID);

int32_t GetLocalReplayLimit()
{
    return GetSession().m_bNetworkGame ? GetNetworkLayer().GetTurnLength() : 0;
}

CLocalHeroCtrl::~CLocalHeroCtrl() = default;

namespace {

// Archives before kind 1 version 6 had no command numbers; the pursued unit came with kind 2 (or a top
// byte past 0x10).
constexpr uint32_t VERSION_COMMAND_NUMBERS = HeroArchiveVersion(6);
constexpr uint32_t PURSUED_KIND = 2;
constexpr uint32_t PURSUED_TOP_BYTE = 0x10;

// The version word holds the kind in bits 16 to 23 and the top byte above them, and either one is
// enough. 0x00020000 passes by its kind and 0x11000000 by its top byte although its kind is 0,
// while 0x10010000 fails both tests.
bool HasPursuedUnit(const CSArchive& archive)
{
    const uint32_t nVersion = archive.GetVersion();
    return ((nVersion >> 16) & 0xFF) >= PURSUED_KIND || (nVersion >> 24) > PURSUED_TOP_BYTE;
}

// Gives null when the archive's object is not a T, because the cast is a dynamic one; callers must
// therefore expect null even for a reference that was stored.
template <class T> T* ReadRef(CSArchive& archive, uint32_t nClassId)
{
    CSObject* pObject = nullptr;
    archive.ReadObjectRef(pObject, nClassId);
    return dynamic_cast<T*>(pObject);
}

// The stored bytes of the steering: facing and flags, then the character's eight state flags.
uint8_t* SteeringBytes(SLocalHeroPhysics& physics, SLocalHeroSteering& steering, int i)
{
    // The order of this table is the archive's byte order, since Store and Load both walk it by
    // index. Moving or inserting an entry shifts every later byte and makes existing archives read
    // wrongly.
    uint8_t* apBytes[] = {&physics.anDir[0], &physics.anDir[1], &physics.anDir[2], &steering.nWanted,
                          &steering.nLastOut, &steering.bAimLock, &steering.bMoving, &steering.bMovedThisTick,
                          &steering.bFastTurn, &physics.bSwimming, &physics.bInWater, &physics.bSliding,
                          &physics.bFalling, &physics.bHardLanding, &physics.bJumping, &physics.bSlopeSlowed};
    // Past the last entry the result is null, but the two loops dereference it unchecked, so
    // STEERING_BYTES must not exceed the number of entries.
    return i < int(std::size(apBytes)) ? apBytes[i] : nullptr;
}
// Sixteen of the seventeen: the eighth state flag has no character state behind it and is kept 0.
constexpr int STEERING_BYTES = 16;

std::array<int32_t*, 8> SteeringWords(SLocalHeroSteering& steering)
{
    // As with the bytes, this order is the stored order of the eight words; both directions use
    // the one list.
    return {&steering.nEvents,   &steering.bChanged,        &steering.nPendingEvents, &steering.nSequence,
            &steering.nLastActionType, &steering.nLastAction, &steering.nWalkDir,    &steering.bWalking};
}

} // namespace

// The fields carry no names or tags, so each write here needs its read at the same point of Load.
// The physics events, the walked flag and the tick's start time are left out.
void CLocalHeroCtrl::Store(CSArchive& archive)
{
    archive.WriteObjectRef(m_physics.pHero);
    archive.WriteObjectRef(m_physics.pLevel);
    WritePoint3D(archive, m_physics.position);
    for (float fValue : m_physics.afPosition)
        archive.WriteF32(fValue);
    for (int i = 0; i < STEERING_BYTES; ++i)
        archive.WriteU8(*SteeringBytes(m_physics, m_steering, i));
    // Holds the place of the eighth state flag; Load reads this byte into a local and drops it.
    archive.WriteU8(0);
    archive.WriteF32(m_steering.fTurnLean);
    archive.WriteF32(m_steering.fPitchLean);
    archive.WriteObjectRef(m_pPendingLevel);
    WritePoint3D(archive, m_pendingPosition);
    for (uint8_t nDir : m_anPendingDir)
        archive.WriteU8(nDir);
    for (int32_t* pWord : SteeringWords(m_steering))
        archive.WriteI32(*pWord);
    archive.WriteU8(m_steering.nPendingTarget);
    archive.WriteU8(m_steering.nPendingValue);
    for (int32_t nWord : {m_steering.bSteered, m_steering.nSteerX, m_steering.nSteerY, m_steering.nSteerDivisor})
        archive.WriteI32(nWord);
    archive.WriteU8(m_steering.nSteerDirOffset);
    archive.WriteI32(m_steering.nLastJump);
    archive.WriteI32(m_steering.bJumpPending);
    archive.WriteObjectRef(m_pPursued.Get());
    StoreHeroPhysicsState(archive);
}

void CLocalHeroCtrl::Load(CSArchive& archive)
{
    m_physics.pHero = ReadRef<CHero>(archive, CLASS_ID_HERO);
    m_physics.pLevel = ReadRef<CWorld>(archive, CLASS_ID_WORLD);
    ReadPoint3D(archive, m_physics.position);
    for (float& fValue : m_physics.afPosition)
        archive.ReadF32(fValue);
    for (int i = 0; i < STEERING_BYTES; ++i)
        archive.ReadU8(*SteeringBytes(m_physics, m_steering, i));
    uint8_t nUnused = 0;
    archive.ReadU8(nUnused);
    archive.ReadF32(m_steering.fTurnLean);
    archive.ReadF32(m_steering.fPitchLean);
    m_pPendingLevel = ReadRef<CWorld>(archive, CLASS_ID_WORLD);
    ReadPoint3D(archive, m_pendingPosition);
    for (uint8_t& nDir : m_anPendingDir)
        archive.ReadU8(nDir);
    for (int32_t* pWord : SteeringWords(m_steering))
        archive.ReadI32(*pWord);
    archive.ReadU8(m_steering.nPendingTarget);
    archive.ReadU8(m_steering.nPendingValue);
    for (int32_t* pWord : {&m_steering.bSteered, &m_steering.nSteerX, &m_steering.nSteerY, &m_steering.nSteerDivisor})
        archive.ReadI32(*pWord);
    archive.ReadU8(m_steering.nSteerDirOffset);
    archive.ReadI32(m_steering.nLastJump);
    archive.ReadI32(m_steering.bJumpPending);
    // The words are present in older archives too and have just been read, so the position in the
    // stream stays right; only their values are replaced. The sequence then starts at 0, not at
    // the 1 of a newly made controller.
    if (!IsArchiveVersionAtLeast(archive, VERSION_COMMAND_NUMBERS)) {
        m_steering.nSequence = 0;
        m_steering.nLastAction = 0;
        m_steering.nLastJump = 0;
    }
    // Released before the version test, so that an archive without a pursued unit does not leave
    // the one held before the load.
    m_pPursued.Release();
    if (HasPursuedUnit(archive))
        LoadElement(archive, m_pPursued);
    // The statistics are last in the record, so when they are cut short the steering and the place
    // are already read; the error is reported and the load goes on.
    if (!RestoreHeroPhysicsState(archive))
        REPORT_ERROR("The hero control's record ends before the physics statistics");
    // The character itself is not stored: the next turn places it anew.
    m_bPlaceAnew = 1;
}

void CLocalHeroCtrl::OnHeroTeleported()
{
    CHero* pHero = GetHero();
    if (!pHero)
        return;
    // Compares against the controller's old place, so it has to come before SyncFromHero, which
    // overwrites that place. Both conditions are needed: a jump of 5000 units within one level
    // keeps the collision, and so does a move of 320 into another level, while 321 there drops it.
    if (pHero->GetLevel() != m_physics.pLevel &&
        CWorld::GetDistance(pHero->GetLevel(), pHero->GetPosition(), m_physics.position, m_physics.pLevel) >
            TELEPORT_DISTANCE)
        DropHeroTerrainCollision();
    SyncFromHero(*pHero, 1);
    m_steering.bChanged = 1;
}

// Both kinds of held direction set the wanted heading. With a value of 64,
// PENDING_DIRECTION_WANTED leaves the facing to turn towards 64 step by step, while
// PENDING_DIRECTION_HEADING also sets the facing to 64 at once if the controller is ahead.
void CLocalHeroCtrl::ApplyPendingDirection()
{
    // The heading itself follows the wanted heading in the hero's turn, or here while ahead of it.
    if (m_steering.nPendingTarget != PENDING_DIRECTION_NONE)
        m_steering.nWanted = m_steering.nPendingValue;
    if (m_steering.nPendingTarget == PENDING_DIRECTION_HEADING && IsAhead())
        m_physics.anDir[0] = m_steering.nPendingValue;
    m_steering.nPendingTarget = PENDING_DIRECTION_NONE;
}

// Compares whole-unit places, so a character that goes from 10.2 to 10.8 does not count as moved.
// Until a first record has gone out the answer is true whatever the place.
bool CLocalHeroCtrl::HasMovedSinceRecord() const
{
    const CSPoint3D& at = m_physics.position;
    return !m_bRecorded || at.x != m_recordedPosition.x || at.y != m_recordedPosition.y ||
           at.z != m_recordedPosition.z ||
           !std::equal(std::begin(m_anRecordedDir), std::end(m_anRecordedDir), m_physics.anDir) ||
           GetStateFlags() != m_nRecordedState;
}

bool CLocalHeroCtrl::IsAhead() const
{
    return GetHero() && GetHero()->MovesByReplays();
}

int CLocalHeroCtrl::Update()
{
    CHero* pHero = GetHero();
    if (!pHero || !pHero->GetLevel())
        return 0;
    // MoveStep asks the movement control for its speed without a test, so a hero that has none
    // must leave here. Clearing the flags also keeps an old walk or action from resuming when it
    // gets one again.
    if (!pHero->GetMoveCtrl()) {
        m_steering.bMoving = 0;
        m_steering.bWalking = 0;
        m_steering.nLastAction = 0;
        m_steering.bSteered = 0;
        return 0;
    }
    if (IsAhead()) {
        // A rider goes where its mount's commands take it, and a dead hero nowhere; a hero placed anew
        // (getting off, a teleport, a level entered) has its character placed there before it steps.
        if (pHero->IsRidingOrDead())
            return 0;
        SyncFromHero(*pHero, 0);
    }
    // Taken over before the step, so an event added to the pending ones from here on waits for the
    // next tick. The early returns above come before this and leave waiting events untouched.
    m_steering.nEvents = m_steering.nPendingEvents;
    m_steering.nPendingEvents = 0;
    ApplyPendingDirection();
    if (IsAhead())
        SyncPhysicsState();
    // Tested after the step, because only then does bJumping tell whether the jump went up. The
    // request is used up either way, so a jump that failed is not tried again.
    if (m_steering.bJumpPending) {
        m_steering.bJumpPending = 0;
        if (m_physics.bJumping)
            m_steering.nEvents |= int32_t(HERO_EVENT_JUMPED);
    }
    // A waiting level move is sent even when the controller's own place is unchanged, since
    // SetPositionInLevel does not touch that place for another level.
    const bool bMoved = m_pPendingLevel || HasMovedSinceRecord();
    if (bMoved)
        SendPositionRecord(*pHero);
    // Cleared only after the record is written, which reads the pending level and the events.
    m_pPendingLevel = nullptr;
    m_steering.nEvents = 0;
    m_steering.bChanged = 0;
    m_steering.bSteered = 0;
    return bMoved ? 1 : 0;
}

void CLocalHeroCtrl::SendPositionRecord(CHero& hero)
{
    // A level move the step found goes out in place of the controller's own place.
    const bool bLevelMove = m_pPendingLevel != nullptr;
    SHeroReplay replay;
    replay.nNumber = m_nRecorded;
    replay.position = bLevelMove ? m_pendingPosition : m_physics.position;
    const uint8_t* pDir = bLevelMove ? m_anPendingDir : m_physics.anDir;
    std::copy(pDir, pDir + 3, replay.anDir);
    replay.nLevel = (bLevelMove ? m_pPendingLevel : hero.GetLevel())->GetLevelNumber();
    replay.nLimit = GetLocalReplayLimit();
    replay.nPlacement = hero.GetPlacementCount();
    // The named event bits and the state flags share one word without overlapping: a jump that
    // went up (0x800), with the jump state (0x20) and the airborne bit (0x1000), gives 0x1820.
    replay.nState = m_steering.nEvents | int32_t(GetStateFlags());
    replay.nStamp = m_steering.nSequence++;
    ++m_nRecorded;
    // The controller's own place is remembered even when the record carried a level move, because
    // HasMovedSinceRecord compares against that place.
    m_recordedPosition = m_physics.position;
    std::copy(std::begin(m_physics.anDir), std::end(m_physics.anDir), m_anRecordedDir);
    // The events are left out here; with them, a one-tick event would make the next tick look like
    // a change of state.
    m_nRecordedState = GetStateFlags();
    m_bRecorded = true;
    CRef<CCommand> pRecord(new CCommand(COMMAND_HERO_REPLAY));
    if (!pRecord)
        return;
    WriteHeroReplay(*pRecord, replay);
    if (IPlayerOrderPath* pPath = GetPlayerOrderPath())
        pPath->IssuePlayerCommand(pRecord.Get(), 1);
}

namespace {

// The physics walks the hero while it has a character and stands on its own feet in a level.
bool IsPhysicsWalked(const CHero& hero)
{
    return CPhysicsCharacterManager::GetInstance().GetHero() && hero.GetLevel() && !hero.IsRidingOrDead();
}

// The hero may start walking: alive, on its own feet, neither paralysed nor asleep.
bool CanHeroMove(const CHero& hero)
{
    return !hero.IsRidingOrDead() && hero.GetParalysisTurns() == 0 && hero.GetSleepTurns() == 0;
}

} // namespace

void CLocalHeroCtrl::TakePosition(const CSPoint3D& position, const float (&afPosition)[3], const uint8_t (&anDir)[3])
{
    m_physics.position = position;
    std::copy(std::begin(afPosition), std::end(afPosition), m_physics.afPosition);
    std::copy(std::begin(anDir), std::end(anDir), m_physics.anDir);
}

// Also notes the placement count, which marks this placement as seen: SyncFromHero, while ahead,
// then leaves the controller alone until the count changes.
void CLocalHeroCtrl::TakePlace(CHero& hero)
{
    m_physics.pHero = &hero;
    m_physics.pLevel = hero.GetLevel();
    m_nPlacement = hero.GetPlacementCount();
    const CSPoint3D& position = hero.GetPosition();
    const float afPosition[3] = {float(position.x), float(position.y), float(position.z)};
    TakePosition(position, afPosition, hero.GetDirection());
}

// The whole-unit place is cut towards zero (12.9 gives 12, -12.9 gives -12), while afPosition
// keeps the fraction.
void CLocalHeroCtrl::SetPosition(const float (&afPosition)[3], const uint8_t (&anDir)[3])
{
    TakePosition({int32_t(afPosition[0]), int32_t(afPosition[1]), int32_t(afPosition[2])}, afPosition, anDir);
}

int CLocalHeroCtrl::SetPositionInLevel(const uint8_t (&anDir)[3], const CSPoint3D& position, CWorld* pLevel)
{
    if (pLevel == m_physics.pLevel) {
        const float afPosition[3] = {float(position.x), float(position.y), float(position.z)};
        TakePosition(position, afPosition, anDir);
        return 1;
    }
    // The controller's place stays in the old level until the hero itself is moved. There is room
    // for one waiting move, so a second one before the next record replaces the first.
    m_pPendingLevel = pLevel;
    m_pendingPosition = position;
    std::copy(std::begin(anDir), std::end(anDir), m_anPendingDir);
    return 0;
}

void CLocalHeroCtrl::SyncFromHero(CHero& hero, int bForce)
{
    // Ahead of the turns the hero stands where its last applied command put it; only a new placement
    // (a load, a teleport, a level move, a mount) is the hero's own news.
    if (!bForce && !m_bPlaceAnew && IsAhead() && m_physics.pHero == &hero && m_nPlacement == hero.GetPlacementCount())
        return;
    m_physics.bWalked = 0;
    // A shift asked for before the hero was put elsewhere is not made from there.
    m_shift = {};
    // Copied before TakePlace overwrites the place, for the comparison below.
    const SLocalHeroPhysics before = m_physics;
    TakePlace(hero);
    const bool bChanged = before.pLevel != m_physics.pLevel || before.position.x != m_physics.position.x ||
                          before.position.y != m_physics.position.y || before.position.z != m_physics.position.z ||
                          !std::equal(std::begin(before.anDir), std::end(before.anDir), m_physics.anDir);
    // Leaves m_bPlaceAnew set, so after a load a rider or a hero still without a character has the
    // placing done at a later sync.
    if (!IsPhysicsWalked(hero))
        return;
    // A controller that is ahead and got past the first test has a new placement, so its character
    // is placed even if the coordinates happen to be the same.
    if (bChanged || bForce || m_bPlaceAnew || IsAhead()) {
        m_bPlaceAnew = 0;
        UpdateUnitPhysics(*this, 1, nullptr);
    }
    else
        // Each turn starts from the unit's whole-unit place, so that a game loaded from a save (which
        // keeps only that place) goes on exactly as the game that was saved.
        PlaceHeroAtUnit(m_physics);
}

// An order the hero is still behind holds back its steps. Falling blocks a step only without the
// jump state, so a jumping hero keeps moving through the air, while a hard landing blocks it in
// either case.
bool CLocalHeroCtrl::CanStepNow(const CHero& hero) const
{
    const int8_t nState = hero.GetActionState();
    return !IsHeroBehind(m_steering.nLastAction) && !IsHeroBehind(m_steering.nLastJump) &&
           !(m_physics.bFalling && !m_physics.bJumping) && !m_physics.bHardLanding &&
           nState != ACTION_STATE_WAIT_B && (nState != ACTION_STATE_WAIT_A || hero.CanEndWait()) &&
           nState != ACTION_STATE_SIDE_STEP;
}

void CLocalHeroCtrl::MoveStep(CHero& hero)
{
    m_steering.nWanted = AimAtTarget(nullptr, m_steering.nWanted, m_steering.nWanted);
    // In the air or in a hard landing the heading stays fixed, so a jump goes on in the direction
    // it had.
    if (!m_physics.bFalling && !m_physics.bHardLanding && !m_physics.bJumping) {
        const bool bSlow = m_physics.bSwimming != 0;
        // Has to run before LeanIntoTurn, because it updates m_fTurn, which the lean follows.
        m_physics.anDir[0] = TurnHeadingStep(m_physics.anDir[0], m_steering, m_fTurn, bSlow, 0, false);
        int8_t nTurnLean = 0, nPitchLean = 0;
        LeanIntoTurn(m_steering, m_fTurn, bSlow, nTurnLean, nPitchLean);
        // The lean is this copy's picture of the hero only: no position command carries it.
        hero.SetLean(false, nTurnLean, nPitchLean);
    }
    m_steering.bMovedThisTick = 1;
    // During a fast turn the hero turns on the spot: the heading has changed, but no step is made
    // and bWalked stays 0. A jump still travels.
    if (m_steering.bFastTurn && !m_physics.bJumping)
        return;
    int32_t dx = 0, dy = 0;
    DirectionToVector(m_physics.anDir[0], hero.GetMoveCtrl()->GetSpeed(), dx, dy);
    if (IsPhysicsWalked(hero)) {
        StepHeroWalk(*this, dx, dy);
        // The frames draw the hero between the character's places (EntityStreaming.cpp).
        m_physics.bWalked = 1;
        return;
    }
    // Without a physics character the hero's steps meet nothing.
    const float afPosition[3] = {m_physics.afPosition[0] + float(dx), m_physics.afPosition[1] + float(dy),
                                 m_physics.afPosition[2]};
    SetPosition(afPosition, m_physics.anDir);
}

void CLocalHeroCtrl::SyncPhysicsState()
{
    CHero* pHero = GetHero();
    if (!pHero)
        return;
    // The facing and the unrounded place before the step, against which the changes are judged at
    // the end.
    const SLocalHeroPhysics before = m_physics;
    const uint32_t nStateBefore = GetStateFlags();
    m_physics.bWalked = 0;
    // bWalking is the lasting order and bMoving the present motion, so a hero whose paralysis or
    // sleep has ended sets off again without a new order.
    if (m_steering.bWalking && !m_steering.bMoving && !IsHeroBehind(m_steering.nLastAction) && CanHeroMove(*pHero))
        m_steering.bMoving = 1;
    // A tick makes one kind of step, and a waiting shift goes before walking; the walk resumes on
    // the next tick because bMoving is left as it is.
    if (m_shift.bPending)
        MakePendingShift(*pHero);
    else if (m_steering.bMoving && CanStepNow(*pHero))
        MoveStep(*pHero);
    else if (IsPhysicsWalked(*pHero)) {
        LeanTowardsCamera(*pHero);
        StepHeroStand(*this);
    }
    // Compares the unrounded place, so a movement of less than a unit marks the hero as moved
    // although it may cause no record.
    const bool bMoved = before.afPosition[0] != m_physics.afPosition[0] ||
                        before.afPosition[1] != m_physics.afPosition[1] ||
                        before.afPosition[2] != m_physics.afPosition[2];
    const bool bTurned = !std::equal(std::begin(before.anDir), std::end(before.anDir), m_physics.anDir);
    if (bMoved)
        pHero->SetFlags(pHero->GetFlags() | OBJECT_FLAG_POSITION_CHANGED);
    if (bTurned)
        pHero->SetFlags(pHero->GetFlags() | OBJECT_FLAG_DIRECTION_CHANGED);
    if (bMoved || bTurned || nStateBefore != GetStateFlags())
        m_steering.bChanged = 1;
}

void CLocalHeroCtrl::LeanTowardsCamera(CHero& hero)
{
    const SHeroCamera& camera = GetHeroCamera();
    int8_t nTurnLean = 0, nPitchLean = 0;
    LeanWhileStanding(m_steering, CameraAngleToDirection(camera.m_fYaw), CameraAngleToDirection(camera.m_fPitch),
                      m_physics.bSwimming != 0, nTurnLean, nPitchLean);
    // As while moving, the lean is this copy's picture of its own hero only.
    hero.SetLean(false, nTurnLean, nPitchLean);
}

// The target is an absolute place and the physics gets the difference from the hero's own
// position: from (100, 200) to (106, 192) it is asked for 6 and -8. The height is not passed on.
// The controller must already be in the hero's level, which SyncFromHero sees to.
bool CLocalHeroCtrl::WalkStep(CHero& hero, const CSPoint3D& to, const uint8_t (&anDir)[3])
{
    if (!IsPhysicsWalked(hero) || m_physics.pLevel != hero.GetLevel())
        return false;
    std::copy(std::begin(anDir), std::end(anDir), m_physics.anDir);
    const CSPoint3D& from = hero.GetPosition();
    StepHeroWalk(*this, to.x - from.x, to.y - from.y);
    m_physics.bWalked = 1;
    return true;
}

// Unlike WalkStep this takes an offset and leaves the facing alone, so the hero can be moved
// sideways to where it looks.
bool CLocalHeroCtrl::ShiftStep(CHero& hero, int32_t dx, int32_t dy)
{
    if (!IsPhysicsWalked(hero) || m_physics.pLevel != hero.GetLevel())
        return false;
    const int8_t nAction = hero.GetActionState();
    StepHeroSteered(*this, dx, dy, nAction == ACTION_STATE_SIDE_STEP, nAction == ACTION_STATE_SWING);
    m_physics.bWalked = 1;
    return true;
}

void CLocalHeroCtrl::SetPendingShift(const CHero& hero, int32_t dx, int32_t dy)
{
    const int8_t nAction = hero.GetActionState();
    // Offsets add up, so (4, 0) and then (3, -2) wait as (7, -2), but the two action flags below
    // are those of the latest call.
    m_shift.dx += dx;
    m_shift.dy += dy;
    m_shift.bPending = 1;
    m_shift.bSlow = nAction == ACTION_STATE_SIDE_STEP;
    m_shift.bSecond = nAction == ACTION_STATE_SWING;
}

void CLocalHeroCtrl::MakePendingShift(CHero& hero)
{
    const SPendingShift shift = m_shift;
    // Emptied before the step, so the shift is made once, and one asked for while the step runs is
    // kept for the next tick.
    m_shift = {};
    if (IsPhysicsWalked(hero) && m_physics.pLevel == hero.GetLevel()) {
        StepHeroSteered(*this, shift.dx, shift.dy, shift.bSlow, shift.bSecond);
        m_physics.bWalked = 1;
        return;
    }
    // Without a physics character the shift meets nothing, as the hero's steps do.
    const float afPosition[3] = {m_physics.afPosition[0] + float(shift.dx), m_physics.afPosition[1] + float(shift.dy),
                                 m_physics.afPosition[2]};
    SetPosition(afPosition, m_physics.anDir);
}

void CLocalHeroCtrl::OnStep(int nStep)
{
    if (m_physics.bSwimming)
        SetHeroPace(nStep % 2 == 0 ? 1 : 0);
}

void CLocalHeroCtrl::FinishTurn(CHero& hero)
{
    // Ahead of the turns the controller keeps its own place.
    if (IsAhead())
        return;
    // A step made in this turn has set bWalked and already moved the character, so standing is
    // only for a turn without one.
    if (!m_physics.bWalked && IsPhysicsWalked(hero) && m_physics.pLevel == hero.GetLevel()) {
        // Anything else that moved the hero this turn places its character first.
        SyncFromHero(hero, 0);
        StepHeroStand(*this);
    }
    // Runs after a walked turn as well, and rebuilds afPosition from the hero's whole units, so no
    // fraction is carried into the next turn.
    TakePlace(hero);
}
