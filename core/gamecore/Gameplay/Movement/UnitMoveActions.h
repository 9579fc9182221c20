#pragma once
// The unit actions that move it: they hand the work to the movement controller of the unit's riding
// chain, keep the unit's action state in step with it, and choose and build the unit's controller.
// Main thread only.
#include <cstdint>

class CUnitBase;
struct CScriptCall;

// Movement params flag (PARAMS_WORD_UNIT_MOVE_FLAGS): the unit flies.
constexpr uint32_t UNIT_PARAMS_FLAG_CAN_FLY = 0x2;

// Builds the unit's controller for a movement mode (0 ground, 1 flying), replacing the one it had.
void CreateLocomotionController(CUnitBase& unit, int nMode);
// A unit whose params let it fly gets a flying controller unless it stands landed; any other unit walks.
void SetFlyingMode(CUnitBase& unit, bool bLanded);

// The unit was moved by its controller this turn (a unit flag).
constexpr uint32_t UNIT_FLAG_MOVED = 0x4000;

// The unit's params keep it from moving.
bool ForbidsMovement(const CUnitBase& unit);

// Starts the movement action of the record (kinds 2 to 10): the action state the unit runs in next
// (its current state when the request is ignored, 0 when it is refused).
int8_t StartMovementAction(CUnitBase& unit, const CScriptCall& action, int nPreviousState);
// One turn of the movement action running in nState; false once it ended without leaving its state
// (a walk that ends leaves it itself, for state 4 or 0).
bool StepMovementAction(CUnitBase& unit, int8_t nState);
// Crosses into the neighbour level at the border point the unit walked to (the whole riding chain, its
// place orders with it) and walks on to its target there; true when it crossed.
bool CrossLevelBorder(CUnitBase& unit);
// One turn of the riding chain's controller outside the movement actions (a fight or a weapon change
// on the move), the rider kept on its mount; the controller's answer (0 once it stopped, and at once
// for an asleep unit when bSkipWhenAsleep is set).
int AdvanceMovement(CUnitBase& unit, bool bSkipWhenAsleep);
// A rider fights or changes weapons on the move: its mount keeps its pace and its gait's animation.
void AnimateMovingMount(CUnitBase& unit);
