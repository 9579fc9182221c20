#pragma once
// A door or gate: a passive object whose leaf blocks the way while it is closed. Opening and closing are
// animations over the state frame list (closed, end of closing, open, and the frames at which an opening
// gate becomes passable and a closing one blocking); the footprint in the level's occupancy bits follows
// the state through every change, so the walking map always matches the door. A gate waits while a unit
// stands in its way and pushes units aside at the end of a motion. Gates can be locked and close by
// themselves after a delay.
#include "gamecore/Gameplay/Passive.h"

// Gate state bits (m_nFlags); the five motion bits GATE_MOTION_BITS are the gate's state.
constexpr uint32_t GATE_OPEN = 0x80000;
constexpr uint32_t GATE_OPENING = 0x100000;
constexpr uint32_t GATE_WAIT_OPEN = 0x200000;
constexpr uint32_t GATE_CLOSING = 0x400000;
constexpr uint32_t GATE_WAIT_CLOSE = 0x800000;
constexpr uint32_t GATE_MOTION_BITS = 0xf80000;
constexpr uint32_t GATE_USED = 0x4000000;
constexpr uint32_t GATE_LOCKED = 0x8000000;
constexpr uint32_t GATE_UNLOCKED = 0x10000000;
// Params words: the automatic closing delays after a scripted opening and after one by a passing unit.
constexpr int GATE_WORD_AUTO_CLOSE = 31;
constexpr int GATE_WORD_AUTO_CLOSE_LONG = 32;
constexpr int RULES_GATE_ACCESS = 67;
// The event of a guard script object that decides whether a user may pass.
constexpr int SCRIPT_EVENT_GATE_ACCESS = 19;

class CGate : public CPassive {
public:
    // Stored form after CPassive's: guard script, player mask, auto-close turns, pass frame.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    void BindParams(uint32_t nParamsId) override;
    int UpdateTurn() override;
    int OnCellDeactivated() override;
    void OnPlayerLeft(int nPlayer) override;
    void OnPlayerSlotCleared(int nPlayer) override;
    // The leaf is solid unless the gate is open; a closed, unlocked leaf tells an asker that may open it.
    bool AcceptsHitKind(uint32_t nBoxFlags, int nFlag, int* pOut) const override;

    // Opens or closes the gate, at once or animated, arming the automatic closing when asked.
    void Operate(bool bOpen, bool bImmediate, bool bAutoClose, bool bLongDelay);
    // True when the gate is open or opening now; false when locked.
    bool TryOpen();
    // A user opens the gate: false when its script refuses the user or the gate is locked.
    bool OpenFor(CStoreable* pUser);
    // Nonzero while a walker must wait before passing: the gate is shut or shutting and starts opening
    // for it (once closed). A locked gate keeps no one waiting: its way is shut, not a passage.
    int RequestPassage();
    // The gate swings open or waits to (a walker waits for it to finish).
    bool IsOpening() const { return (m_nFlags & (GATE_OPENING | GATE_WAIT_OPEN)) != 0; }
    void SetLocked(bool bOn);
    void SetUnlocked(bool bOn);
    bool IsLocked() const;
    // Writes or clears the footprint for the present state.
    void UpdateFootprintAndDoor(bool bSet);
    // True when no unit stands in the boxes the motion needs (an opening the swept space, a closing the
    // leaf's); with bPush the units found are moved aside at once, else units that are not heroes are
    // ordered away.
    bool ClearGateArea(bool bOpening, bool bClosing, bool bPush);
    // The guard script object the gate names, else the rules script, decides whether the user may pass;
    // allowed users are remembered.
    bool CheckAccess(CStoreable* pUser);
    bool IsPlayerAllowed(const CStoreable* pUser) const;
    // The house at the point 64 units in front of the gate (nSide 1) or behind it (-1), or null.
    CHouse* FindHouseOnSide(int nSide) const;
    // A door of a house is shown with its house's interior; any other gate as a passive object.
    bool IsShownIn(const CHouse* pHouse, bool bKeep) const override;
    // The still world also links a door to the house on its sides: a door with a house on both sides
    // becomes an interior door of the front one, with one house an entrance of it.
    void UpdateLinkedObject() override;

    int16_t GetAutoClose() const { return m_nAutoClose; }
    // The number of the script object that guards the gate (below 1: none).
    int32_t GetGuardScript() const { return m_nGuardScript; }
    void SetGuardScript(int32_t nNumber) { m_nGuardScript = nNumber; }

protected:
    ~CGate() override = default;

private:
    // Clears the footprint, changes the motion bits to nSet (clearing nClear) and writes it again.
    void Rewrite(uint32_t nClear, uint32_t nSet);
    // The kind bits of the boxes an opening (the swept space) or a closing (the leaf) needs.
    uint32_t GetMotionBoxKinds(bool bOpening, bool bClosing) const;
    // The unit's circle at the point meets a box of the kinds.
    bool IsInBoxes(const CUnitBase& unit, const CSPoint3D& at, uint32_t nKinds) const;
    // Moves the unit (at once with bPush, else by a move order) to the first free place 32, 64 ... 256
    // units further from the gate whose circle meets none of those boxes.
    void MoveOutOfBoxes(CUnitBase& unit, uint32_t nKinds, bool bPush) const;
    void FinishOpening();
    void FinishClosing();

    int32_t m_nGuardScript = 0;
    uint32_t m_nPlayerMask = 0;
    int16_t m_nAutoClose = 0;
    int16_t m_nPassFrame = -1;
};
