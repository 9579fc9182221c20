#pragma once
// A unit's movement controller: turns requests to go to a point or to turn to a direction into a
// per-turn change of its owner's position and facing, which it writes back through the owner's own
// operations. The unit never moves itself; its movement actions (UnitMoveActions.h) call the controller
// of its riding chain. Counted; the unit holds one reference and stores it with itself as an archive
// object, and the controller points back at its owner without counting.
//
// CUnitLand (UnitLand.h) walks on the level's walking map; CUnitFlyable flies, CUnitHero replays a
// peer's hero and CUnitHorse carries a rider, steered or along routes.
#include <cstdint>

#include "enginecore/StdLib/Object.h"

class CCommand;
class CUnitBase;
class CWorld;

class CUnitMove : public CSObject {
public:
    CUnitMove() = default;
    CUnitMove(const CUnitMove&) = delete;
    CUnitMove& operator=(const CUnitMove&) = delete;

    void AddRef() { ++m_nRefCount; }
    void Release()
    {
        if (--m_nRefCount == 0)
            delete this;
    }

    virtual void SetOwner(CUnitBase* pOwner) { m_pOwner = pOwner; }
    CUnitBase* GetOwner() const { return m_pOwner; }
    // Speed in world units per turn, turn rate in direction steps (1/256 turn) per turn.
    virtual void SetSpeeds(int32_t nSpeed, int32_t nTurnRate) = 0;
    virtual int GetSpeed() const = 0;
    virtual int GetTurnRate() const = 0;
    // A level goes away.
    virtual void OnLevelRemoved(CWorld* /*pLevel*/) {}
    // The owner was bound to its level again (the level's cell visit, after a load).
    virtual void OnAttachToLevel(int /*nValue*/) {}
    // Moves or turns the owner by one turn; nonzero while it is still moving or turning.
    virtual int UpdateTurn() = 0;
    // Goes to (x, y) and then turns to nFinalDir (-1: no final turn).
    virtual void MoveTo(int32_t x, int32_t y, int nFinalDir, int nOrderNumber, int nOrderValue, int bBackward) = 0;
    void MoveToPoint(int32_t x, int32_t y, int nFinalDir, int nOrderNumber)
    {
        MoveTo(x, y, nFinalDir, nOrderNumber, -1, 0);
    }
    virtual void TurnTo(uint8_t nDirection) = 0;
    // Stops gracefully (a route being followed finishes its step first).
    virtual void Stop() = 0;
    // Stops at once and forgets the route.
    virtual void Halt() = 0;
    virtual int IsActive() const = 0;
    virtual int IsMoving() const = 0;
    virtual int IsTurning() const = 0;
    // On the way to a target, and at the end of a move (a walker turning to its final direction, a flyer
    // at its destination); both 0 for controllers that do not travel to targets.
    virtual int IsTravelling() const { return 0; }
    virtual int HasArrived() const { return 0; }
    // Where the current movement ends.
    virtual void GetTarget(int32_t& x, int32_t& y, uint8_t& nDirection) const = 0;
    // The owner was placed or teleported: a route being followed is searched again from there.
    virtual void ResetRoute(int /*nValue*/) {}
    // 1 when the way from the owner's square to the point's is remembered as blocked; with bCheckRoute 0
    // while a route still leads toward that entry.
    virtual int IsUnreachableTarget(int32_t x, int32_t y, int32_t z, int bCheckRoute) const = 0;
    virtual int IsWaitingAtPassage() const { return 0; }
    // Moves the owner by (dx, dy) when it fits there (pSelf: a unit reaching nExtraRadius further that
    // does not block it), into a neighbour level too; 1 when moved. Flyers are not shifted.
    virtual int ShiftBy(int32_t /*dx*/, int32_t /*dy*/, const CUnitBase* /*pSelf*/, int /*nExtraRadius*/) { return 0; }

    // The riding state bits of network replays (bit 0: riding; flag 12 holds regeneration back).
    virtual int IsRiding() const { return 0; }
    virtual int GetReplayFlag12() const { return 0; }
    // The replay's state bit 2, which gives a hero its replay rest animations.
    virtual int GetReplayBit2() const { return 0; }
    // The replay's state bits: the first shows the mount effect as riding does, the third keeps a unit in
    // its second wait, the fourth starts the landing wait.
    virtual int GetReplayBit1() const { return 0; }
    virtual int GetReplayBit3() const { return 0; }
    virtual int GetReplayBit4() const { return 0; }
    // Movement replays of the network path (order types 9 and 118).
    virtual void QueueHeroReplay(CCommand* /*pCommand*/) {}
    virtual void QueueMountReplay(CCommand* /*pCommand*/) {}
    // Once a turn from the hero: applies the queued replays due.
    virtual void ApplyReplay() {}

    // What the animation code asks of the chain: the owner stands; a player's local controller drives
    // the chain; the mount rears; a special move. The turn report answers whether it turns and clears
    // nLeanFlag when the lean percent of the chain limits the lean; the turn amount (signed steps).
    virtual int IsStopped() const { return !IsMoving(); }
    virtual int IsPlayerControlled() const { return 0; }
    virtual int IsRearing() const { return 0; }
    virtual int IsSpecialMove() const { return 0; }
    virtual int GetTurnReport(int& /*nLeanFlag*/) const { return 0; }
    virtual int GetTurnValue() const { return 0; }
    // The chain's gait control may slow the owner down; a controller that steers the pace itself says no.
    virtual int AllowsSlowDown() const { return 1; }
    // Whether the controller takes a rider's lean argument, and the argument.
    virtual int AcceptsLean() const { return 0; }
    virtual void SetLeanArgument(int /*nArgument*/) {}

    // Steered riding (mounts): enter or keep steered mode along a heading, forwards or backwards; the
    // turn input -1, 0 or +1; the state queries the animation and pace code read.
    virtual void Steer(uint8_t /*nDirection*/, int /*bReverse*/) {}
    virtual void SetSteerTurn(int /*nTurn*/) {}
    virtual int IsSteered() const { return 0; }
    virtual int IsStopping() const { return 0; }
    // A jump starts (the hero's controller marks its replay state; others have no jump of their own).
    virtual void StartJump() {}
    virtual int IsJumping() const { return 0; }
    // The pace the way ahead allows, percent.
    virtual int GetGallopPercent() const { return 100; }
    // The facing to draw the owner with, in direction steps: its facing byte, which a steered mount
    // moves on smoothly by the part of a step its turn has gathered.
    virtual float GetDrawDirection() const;
    // A rider got on or off.
    virtual void ResetSteering() {}
    // In a network game a mount ridden by a hero moves only by its rider's movement records.
    virtual int IsRiddenByHeroInNetworkGame() const { return 0; }

protected:
    ~CUnitMove() override = default;

    CUnitBase* m_pOwner = nullptr;

private:
    int m_nRefCount = 1;
};
