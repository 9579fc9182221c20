// The script natives that put a unit at a point of its own level or of the level of a world script object,
// at once or after a number of turns. Each checks its unit word first and answers 0 for a word that is no
// live unit, and for a world script object word that names no level.
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/UnitTeleport.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"

namespace {

// The direction is a byte of 256 steps to the turn; search lets a blocked point give way to a free place
// near it; the delay counts turns.
int32_t PlaceUnitDelayed(uint32_t nUnit, int32_t x, int32_t y, int32_t z, int32_t nDirection, int32_t bSearch,
                         int32_t nDelay)
{
    auto* pUnit = static_cast<CUnitBase*>(GetScriptWorldObject(nUnit, CLASS_ID_UNIT_BASE));
    return pUnit ? PlaceUnitInLevel(nullptr, *pUnit, {x, y, z}, static_cast<uint8_t>(nDirection), bSearch != 0, nDelay)
                 : 0;
}

int32_t PlaceUnit(uint32_t nUnit, int32_t x, int32_t y, int32_t z, int32_t nDirection, int32_t bSearch)
{
    return PlaceUnitDelayed(nUnit, x, y, z, nDirection, bSearch, 0);
}

int32_t PlaceUnitInLevelDelayed(uint32_t nUnit, uint32_t nLevelScript, int32_t x, int32_t y, int32_t z,
                                int32_t nDirection, int32_t bSearch, int32_t nDelay)
{
    auto* pUnit = static_cast<CUnitBase*>(GetScriptWorldObject(nUnit, CLASS_ID_UNIT_BASE));
    CWorld* pLevel = pUnit ? GetScriptLevel(nLevelScript) : nullptr;
    return pLevel ? PlaceUnitInLevel(pLevel, *pUnit, {x, y, z}, static_cast<uint8_t>(nDirection), bSearch != 0, nDelay)
                  : 0;
}

int32_t PlaceUnitInLevelNow(uint32_t nUnit, uint32_t nLevelScript, int32_t x, int32_t y, int32_t z, int32_t nDirection,
                            int32_t bSearch)
{
    return PlaceUnitInLevelDelayed(nUnit, nLevelScript, x, y, z, nDirection, bSearch, 0);
}

const SScriptRoutine UNIT_PLACEMENT_ROUTINES[] = {
    {"N1599", NativeCallback<&PlaceUnitInLevelDelayed>()},
    {"N1600", NativeCallback<&PlaceUnitInLevelNow>()},
    {"N1601", NativeCallback<&PlaceUnitDelayed>()},
    {"N1602", NativeCallback<&PlaceUnit>()},
};

const SScriptRoutine* GetUnitPlacementRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(UNIT_PLACEMENT_ROUTINES));
    return UNIT_PLACEMENT_ROUTINES;
}

const CScriptRoutineSource s_unitPlacementRoutines(&GetUnitPlacementRoutines);

} // namespace
