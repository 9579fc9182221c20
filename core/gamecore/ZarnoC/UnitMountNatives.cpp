#include "gamecore/ZarnoC/UnitMountNatives.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"

#include <algorithm>
#include <iterator>

namespace {

// Game rules word: the distance within which a unit gets onto a mount.
constexpr int GAME_RULES_WORD_MOUNT_REACH = 34;

template <class T> void StoreOut(T* pOut, T value)
{
    if (pOut)
        *pOut = value;
}

// ---- the look offsets ----

// The look offsets: bKeep asks that they last (then only an idle unit takes them).
void SetLookOffset(uint32_t nUnit, int32_t x, int32_t y, int32_t bKeep)
{
    if (CUnit* pUnit = GetScriptUnit(nUnit))
        pUnit->SetLean(bKeep != 0, static_cast<int8_t>(x), static_cast<int8_t>(y));
}

void GetLookOffset(uint32_t nUnit, int32_t* pX, int32_t* pY)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return;
    int8_t x = 0, y = 0;
    pUnit->GetLean(x, y);
    StoreOut<int32_t>(pX, x);
    StoreOut<int32_t>(pY, y);
}

// ---- gates ----

int32_t CanUseGate(uint32_t nUnit, uint32_t nGate, int32_t bRules)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    const CStoreable* pGate = nGate ? GetScriptStoreable(nGate) : nullptr;
    return AsScriptBool(pUnit && pUnit->CanOpenGate(bRules != 0, pGate));
}

int32_t UseGate(uint32_t nUnit, uint32_t nGate, int32_t bRules)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    CStoreable* pGate = nGate ? GetScriptStoreable(nGate) : nullptr;
    return pUnit ? pUnit->OpenGate(bRules != 0, pGate) : 0;
}

// ---- mounts ----

CUnitBase* MountAt(uint32_t nMount)
{
    return nMount ? GetScriptUnitBase(nMount) : nullptr;
}

// Where the unit starts getting onto the mount, and facing which way; its own place and facing when
// nothing fits (or without a mount).
bool FindMountingPlace(CUnit& unit, CUnitBase* pMount, CSPoint3D& place, uint8_t& nDirection)
{
    place = unit.GetPosition();
    nDirection = unit.GetYaw();
    int32_t nHeightOffset = 0;
    int nSideAnim = 0;
    bool bSamePlace = false;
    return pMount && unit.FindMountPlace(*pMount, place, nDirection, nHeightOffset, nSideAnim, bSamePlace);
}

// The place, kept within the unit's level, and the direction from which the unit mounts.
int32_t GetMountingPlace(uint32_t nUnit, uint32_t nMount, int32_t* pX, int32_t* pY, int32_t* pZ, int32_t* pDirection)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    if (!pUnit)
        return 0;
    CSPoint3D place;
    uint8_t nDirection = 0;
    const bool bFound = FindMountingPlace(*pUnit, MountAt(nMount), place, nDirection);
    if (const CWorld* pLevel = pUnit->GetLevel()) {
        place.x = std::clamp(place.x, 0, std::max(pLevel->GetWidth() * 256 - 1, 0));
        place.y = std::clamp(place.y, 0, std::max(pLevel->GetHeight() * 256 - 1, 0));
    }
    StoreOut(pX, place.x);
    StoreOut(pY, place.y);
    StoreOut(pZ, place.z);
    StoreOut<int32_t>(pDirection, nDirection);
    return AsScriptBool(bFound);
}

// A mounting place exists and the mount is within the game rules' mounting reach.
int32_t IsMountWithinReach(uint32_t nUnit, uint32_t nMount)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    CUnitBase* pMount = MountAt(nMount);
    CSPoint3D place;
    uint8_t nDirection = 0;
    if (!pUnit || !FindMountingPlace(*pUnit, pMount, place, nDirection))
        return 0;
    const int nDistance =
        CWorld::GetDistance(pUnit->GetLevel(), pUnit->GetPosition(), pMount->GetPosition(), pMount->GetLevel());
    return AsScriptBool(nDistance < GetGameRulesParams().GetInt(GAME_RULES_WORD_MOUNT_REACH));
}

// A side to get off to in the rider's facing is free.
int32_t CanDismount(uint32_t nUnit)
{
    CUnit* pUnit = GetScriptUnit(nUnit);
    int nAnim = 0;
    return AsScriptBool(pUnit && pUnit->ChooseDismountSide(pUnit->GetYaw(), false, nAnim));
}

// The mount the unit last got off, which it may call back; null when it has none.
CUnitBase* GetLastMount(uint32_t nUnit)
{
    const CUnit* pUnit = GetScriptUnit(nUnit);
    return pUnit ? pUnit->GetOwnMount() : nullptr;
}

const SScriptRoutine UNIT_MOUNT_ROUTINES[] = {
    {"N1091", NativeCallback<&SetLookOffset>()},
    {"N1090", NativeCallback<&GetLookOffset>()},
    {"N1086", NativeCallback<&CanUseGate>()},
    {"N1114", NativeCallback<&UseGate>()},
    {"N1112", NativeCallback<&GetMountingPlace>()},
    {"N1111", NativeCallback<&IsMountWithinReach>()},
    {"N1106", NativeCallback<&CanDismount>()},
    {"N2309", NativeCallback<&GetLastMount>()},
};
}  // namespace

const SScriptRoutine* GetUnitMountRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(UNIT_MOUNT_ROUTINES));
    return UNIT_MOUNT_ROUTINES;
}
