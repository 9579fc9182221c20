/*
 * Answers the sound subsystem's questions about the game world through one stateless object,
 * s_world, which InstallGameSoundWorld registers. A question about an emitter first goes through
 * ResolveSoundEmitter, which picks the object standing in the world for it, and the object's level
 * is then compared with the current level and its neighbours. Positions are handed out in the
 * current level's frame, so they change meaning when the current level does. Nothing is cached
 * here: levels, camera and hero are looked up afresh on each call.
 */
#include "gamecore/App/Hosts/GameSoundWorld.h"

#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Sound/SoundPacks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Side of a square cell in position units. VisitCellObjects multiplies by it to place a cell and
// divides by it to find the cell again, so both must use the same value.
constexpr int CELL_UNITS = 1024;

CGameSoundWorld s_world;

// The class id is tested before the static_cast, which checks nothing itself. Null and objects of
// other classes give null.
CStoreable* AsStoreable(CGameSoundObject* pObject)
{
    return pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_STOREABLE) ? static_cast<CStoreable*>(pObject)
                                                                              : nullptr;
}

// The current level and the loaded neighbours around it, each once.
std::vector<CWorld*> LevelsInReach()
{
    std::vector<CWorld*> arrLevels;
    CWorld* pCurrent = GetCurrentLevel();
    if (!pCurrent)
        return arrLevels;
    arrLevels.push_back(pCurrent);
    for (int nLink = 0; nLink < LEVEL_LINK_COUNT; ++nLink) {
        CWorld* pLevel = pCurrent->GetNeighbour(nLink);
        // Two links may lead to the same level, or back to the current one. Without this search
        // VisitCellObjects would visit that level's objects twice.
        if (pLevel && std::find(arrLevels.begin(), arrLevels.end(), pLevel) == arrLevels.end())
            arrLevels.push_back(pLevel);
    }
    return arrLevels;
}

bool IsInReach(const CWorld* pLevel)
{
    CWorld* pCurrent = GetCurrentLevel();
    if (!pLevel || !pCurrent)
        return false;
    // Found by its address among the levels that stand before it is asked anything: an object a sound
    // still holds may name a level that has gone with the game that held it.
    const std::vector<CWorld*> arrLevels = LevelsInReach();
    if (std::find(arrLevels.begin(), arrLevels.end(), pLevel) == arrLevels.end())
        return false;
    // LevelsInReach lists a neighbour without asking whether it has finished loading, so that is
    // tested here. The level is dereferenced only now, after its address was found.
    return pLevel->IsFullyLoaded() && pLevel->IsSelfOrNeighbourOf(pCurrent);
}

// The object that sounds for the emitter, when it stands in a level in reach of the current one.
CStoreable* EmitterInReach(CGameSoundObject* pEmitter)
{
    CStoreable* pObject = ResolveSoundEmitter(pEmitter);
    if (!pObject || !pObject->HasFlag(OBJECT_FLAG_LINKED) || !IsInReach(pObject->GetLevel()))
        return nullptr;
    return pObject;
}

// Callback for VisitObjectsOnce. The context must point to an int holding the largest distance so
// far, as GetLargestSoundDistance passes it.
void VisitLargestDistance(CStoreable* pObject, void* pContext)
{
    int& nLargest = *static_cast<int*>(pContext);
    nLargest = std::max(nLargest, GetLargestPackDistance(pObject->GetSoundPackState()));
}
} // namespace

CStoreable* ResolveSoundEmitter(CGameSoundObject* pObject)
{
    if (!pObject)
        return nullptr;
    // A mount that carries a rider sounds through its rider.
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE)) {
        if (CUnitBase* pRider = static_cast<CUnitBase*>(pObject)->GetRider())
            return pRider;
    }
    if (CStoreable* pStoreable = AsStoreable(pObject))
        return pStoreable;
    // The holder is returned as it is, without a second look for a rider, and may be null, so
    // callers test the result.
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_EQUIPMENT))
        return static_cast<CEquipment*>(pObject)->GetOwnerUnit();
    return nullptr;
}

// Has three outcomes. With no linked object it returns false and leaves x, y and z untouched; out
// of reach it writes a position but returns false; in reach it writes the converted position and
// the yaw and returns true. The direction is 0 whenever the result is false.
bool CGameSoundWorld::GetEmitterPosition(CGameSoundObject* pEmitter, int& x, int& y, int& z, uint8_t& nDirection)
{
    nDirection = 0;
    CStoreable* pObject = ResolveSoundEmitter(pEmitter);
    if (!pObject || !pObject->HasFlag(OBJECT_FLAG_LINKED))
        return false;
    // Out of reach the place in the emitter's own level stands written.
    CSPoint3D position = pObject->GetPosition();
    // The reach test comes first so that ConvertPosition is never given a level that is gone. It
    // also guarantees that there is a current level.
    const bool bInReach = IsInReach(pObject->GetLevel()) &&
                          CWorld::ConvertPosition(position, pObject->GetPosition(), GetCurrentLevel(), pObject->GetLevel());
    x = position.x;
    y = position.y;
    z = position.z;
    if (!bInReach)
        return false;
    nDirection = pObject->GetYaw();
    return true;
}

bool CGameSoundWorld::IsEmitterInReach(CGameSoundObject* pEmitter)
{
    return EmitterInReach(pEmitter) != nullptr;
}

// Reads the pack state of the object passed in, not of the one ResolveSoundEmitter would choose,
// so a mount answers for itself here even with a rider.
uint32_t CGameSoundWorld::GetRequestedSounds(CGameSoundObject* pEmitter)
{
    return pEmitter ? pEmitter->GetSoundPackState().m_nRequested : 0;
}

bool CGameSoundWorld::GetCameraView(SSoundCameraView& viewOut)
{
    const CGameCamera* pCamera = GetGameCamera();
    if (!pCamera)
        return false;
    // Starts from a default view so that no value of the caller's previous view survives. Without
    // a camera the caller's view is left untouched.
    viewOut = SSoundCameraView();
    viewOut.vLookAt = {pCamera->m_vFocus[0], pCamera->m_vFocus[1], pCamera->m_vFocus[2], 1.0f};
    viewOut.vPosition = {pCamera->m_vEye[0], pCamera->m_vEye[1], pCamera->m_vEye[2], 1.0f};
    viewOut.afAngles[0] = pCamera->m_fYaw;
    viewOut.afAngles[1] = pCamera->m_fPitch;
    viewOut.afAngles[2] = pCamera->m_fRoll;
    // Turns radians into 256 steps per full turn. A yaw of pi/2 gives 64; -pi/2 gives -64, which
    // the mask wraps to 192; a full turn gives 256 and wraps to 0.
    viewOut.nDirection = uint8_t(int(std::lround(pCamera->m_fYaw * float(128.0 / M_PI))) & 0xFF);
    viewOut.bTrack = pCamera->m_bTrackPlaying != 0;
    return true;
}

bool CGameSoundWorld::GetHeroPlace(int& x, int& y, int& z, uint8_t& nDirection)
{
    const CPlayer* pPlayer = GetLocalPlayer();
    const CStoreable* pHero = pPlayer ? pPlayer->GetHero() : nullptr;
    // Converted into a local first, so the caller's values stay unchanged when there is no hero,
    // no level or no conversion.
    CSPoint3D position;
    if (!pHero || !pHero->GetLevel() || !GetCurrentLevel() ||
        !CWorld::ConvertPosition(position, pHero->GetPosition(), GetCurrentLevel(), pHero->GetLevel()))
        return false;
    x = position.x;
    y = position.y;
    z = position.z;
    nDirection = pHero->GetYaw();
    return true;
}

bool CGameSoundWorld::IsWorldAudible()
{
    return (GetSession().m_bGameRunning || GetSession().m_bMenuScene) && GetCurrentLevel() &&
           !InterfaceSwitches().m_bWorldHidden;
}

// Checks neither the linked flag nor the reach. The pointer may name a level that no longer
// stands, so pass it to IsLevelInReach, which compares addresses first, before using it.
CWorld* CGameSoundWorld::GetEmitterLevel(CGameSoundObject* pEmitter)
{
    const CStoreable* pObject = ResolveSoundEmitter(pEmitter);
    return pObject ? pObject->GetLevel() : nullptr;
}

bool CGameSoundWorld::IsLevelInReach(CWorld* pLevel)
{
    return IsInReach(pLevel);
}

// Converts in place; on failure the point keeps its old values. ConvertPosition takes the target
// level before the source level, the reverse of this method's order.
bool CGameSoundWorld::ConvertPoint(CWorld* pFrom, CWorld* pTo, int& x, int& y, int& z)
{
    CSPoint3D converted;
    if (!pFrom || !pTo || !CWorld::ConvertPosition(converted, {x, y, z}, pTo, pFrom))
        return false;
    x = converted.x;
    y = converted.y;
    z = converted.z;
    return true;
}

// The cell is given in the current level's frame; each level in reach answers with its own cell under
// the cell's centre.
void CGameSoundWorld::VisitCellObjects(int nCellX, int nCellY, const ObjectVisitor& fnVisit)
{
    CWorld* pCurrent = GetCurrentLevel();
    // The centre keeps the point off the cell's borders, where a conversion could tip it into the
    // next cell. Cell 3 gives 3 * 1024 + 512 = 3584, and cell -1 gives -512.
    const CSPoint3D centre = {nCellX * CELL_UNITS + CELL_UNITS / 2, nCellY * CELL_UNITS + CELL_UNITS / 2, 0};
    for (CWorld* pLevel : LevelsInReach()) {
        CSPoint3D local;
        // Negative coordinates are refused before the division, which rounds towards zero: -512 /
        // 1024 is 0 and would wrongly name the level's first cell. With no current level the list
        // is empty and pCurrent is never used.
        if (!pLevel->AreCellsLoaded() || !CWorld::ConvertPosition(local, centre, pLevel, pCurrent) || local.x < 0 ||
            local.y < 0)
            continue;
        CObjectsList* pCell = pLevel->GetCell(local.x / CELL_UNITS, local.y / CELL_UNITS);
        if (!pCell)
            continue;
        CObjectsListIterator it(*pCell, true);
        while (CStoreable* pObject = it.Next())
            fnVisit(pObject);
    }
}

CGameSoundObject* CGameSoundWorld::GetRootOwner(CGameSoundObject* pObject)
{
    CStoreable* pRoot = AsStoreable(pObject);
    if (!pRoot)
        return pObject;
    // Climbs until an object has no owner. The owner chain must not form a ring, or this would not
    // end. An object that is not a storeable, null included, was already returned unchanged.
    while (pRoot->GetOwner())
        pRoot = pRoot->GetOwner();
    return pRoot;
}

// What a unit carries sounds with it.
void CGameSoundWorld::VisitAttached(CGameSoundObject* pObject, const ObjectVisitor& fnVisit)
{
    if (!pObject || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT))
        return;
    // Visits only the unit's own items, skipping empty references; it does not descend into what
    // an item may hold.
    for (const CRef<CGeneric>& pItem : static_cast<CUnit*>(pObject)->GetItems())
        if (pItem)
            fnVisit(pItem.Get());
}

// Looks through the game's fully loaded levels, not just those in reach. Passing null leaves no
// level out, and the result is 0 when nothing is found.
int CGameSoundWorld::GetLargestSoundDistance(CWorld* pLeftOut)
{
    int nLargest = 0;
    for (CWorld* pLevel : GetGameLevels())
        if (pLevel && pLevel != pLeftOut && pLevel->IsFullyLoaded())
            pLevel->VisitObjectsOnce(VisitLargestDistance, &nLargest);
    return nLargest;
}

void InstallGameSoundWorld()
{
    SetSoundWorld(&s_world);
}

void RemoveGameSoundWorld()
{
    SetSoundWorld(nullptr);
}
