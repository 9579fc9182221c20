#pragma once
// A unit's movement controller: what the order machine asks of it (movement replays, the riding test,
// stopping) and the movement actions it starts and steps for the unit. Counted; the unit holds one
// reference and stores it with itself as an archive object.
//
// The ground, hero, horse and flying controllers with their route search are the movement code's and
// not built yet; until then CUnitMoveStandIn (below) moves a unit straight to its goal.
#include <cstdint>

#include "enginecore/StdLib/Object.h"

class CCommand;
class CUnitBase;
struct CScriptCall;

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

    // Movement replays of the network path (order types 9 and 118).
    virtual void QueueHeroReplay(CCommand* pCommand) = 0;
    virtual void QueueMountReplay(CCommand* pCommand) = 0;
    // Nonzero while the controller carries a rider's movement.
    virtual int IsRiding() const = 0;
    virtual void Stop() = 0;
    // The replay flag that holds hit point regeneration and level-up healing back.
    virtual int GetReplayFlag12() const = 0;
    // Starts the movement action of the record (kinds 2 to 10) for the unit; the action state it runs
    // in, or 0 when it ended at once. pMoveOrder: the place order being executed, or null.
    virtual int8_t StartAction(CUnitBase& unit, const CScriptCall& action, int nPreviousState,
                               const CCommand* pMoveOrder) = 0;
    // One turn of the action in nState; false once it ended.
    virtual bool StepAction(CUnitBase& unit, int8_t nState) = 0;

protected:
    ~CUnitMove() override = default;

private:
    int m_nRefCount = 1;
};

// Stand-in of the movement controllers: a move goes straight toward its goal at a fixed speed, turning
// the unit to face it, and ends on arrival; every other movement action ends at once. Replays are
// dropped. Stored as its goal and whether it moves.
class CUnitMoveStandIn : public CUnitMove {
public:
    static constexpr unsigned CLASS_ID = 0x101;
    // World units a unit moves per turn.
    static constexpr int32_t STEP = 48;

    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    void QueueHeroReplay(CCommand*) override {}
    void QueueMountReplay(CCommand*) override {}
    int IsRiding() const override { return 0; }
    void Stop() override { m_bMoving = 0; }
    int GetReplayFlag12() const override { return 0; }
    int8_t StartAction(CUnitBase& unit, const CScriptCall& action, int nPreviousState,
                       const CCommand* pMoveOrder) override;
    bool StepAction(CUnitBase& unit, int8_t nState) override;

private:
    int32_t m_anGoal[3] = {};
    int32_t m_bMoving = 0;
};
