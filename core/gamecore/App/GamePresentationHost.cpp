/*
 * Feeds the picture and the sound from the loaded levels and the session. AddObjectEntities walks
 * the fully loaded levels; its visitor sends units to AddCharacterBody and gives other objects an
 * entity at their place. The visitors are plain functions, so their results travel through the
 * void pointer they are handed. Ground, terrain and camera questions start from the current level
 * and have a defined answer when there is none.
 */
#include "gamecore/App/GamePresentationHost.h"

#include "enginecore/Misc/Clock.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/App/DebugText.h"
#include "gamecore/App/MouseKbd.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Interface/UserInterface.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundPlay.h"

#include <algorithm>
#include <set>

namespace {

// Presentation steps run at 30 a second of real time.
constexpr uint64_t PRESENTATION_STEPS_PER_SECOND = 30;

// The plain ground is the altitude, but in water the higher of altitude and surface counts:
// altitude 40 under a surface at 65 gives 65 in water and 40 on dry land. GetSurfaceHeight comes
// first because it also sets bInWater.
float GroundOfLevel(const CWorld& level, int x, int y, int bUseSurface)
{
    int bInWater = 0;
    const float fSurface = float(level.GetSurfaceHeight(x, y, bInWater));
    if (bUseSurface)
        return fSurface;
    const float fAltitude = float(level.GetAltitude(x, y));
    return bInWater ? std::max(fAltitude, fSurface) : fAltitude;
}

// The visitor has no way to stop the walk, so once a unit is found the later objects are passed
// over.
void FindFirstUnit(CStoreable* pObject, void* pContext)
{
    auto& pFound = *static_cast<CStoreable**>(pContext);
    if (!pFound && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE))
        pFound = pObject;
}

// The highest counts a single AddObjectEntities call has reached, not running totals: calls that
// show 12, 30 and 7 entities leave 30.
int s_nShownObjectEntities = 0;
int s_nShownCharacters = 0;

struct SShownCounts {
    int nEntities = 0;
    int nCharacters = 0;
};

// A unit is drawn as its character mesh: built at once when first shown, placed at the unit and turned
// to its heading, or posed by its rag doll.
void AddCharacterBody(CUnit& unit, SShownCounts& counts)
{
    SCharacterMesh& mesh = unit.GetCharacterMesh();
    mesh.Render(false, true);
    // A mesh that is still not built after Render is neither placed nor counted.
    if (!(mesh.flags & CHARACTER_BUILT))
        return;
    const CSPoint3D& position = unit.GetPosition();
    const int arrPosition[3] = {position.x, position.y, position.z};
    c_VECTOR vPosition = WorldToEngine(arrPosition);
    vPosition.w = 0.0f;
    mesh.SetPositionAndAngles(vPosition, 0.0f, 0.0f, -DirectionToRadians(unit.GetYaw()));
    PoseUnitRagDoll(mesh);
    ++counts.nCharacters;
}

// Makes (and finishes at once) the object's entity, places it at the object and adds it to the frame.
void AddObjectEntity(CStoreable* pObject, void* pContext)
{
    if (!pObject->GetParams())
        return;
    auto& counts = *static_cast<SShownCounts*>(pContext);
    if (IsUnitObject(pObject)) {
        AddCharacterBody(*static_cast<CUnit*>(pObject), counts);
        return;
    }
    SObjectEntity& holder = pObject->GetEntityHolder();
    holder.AddToScene(false, false);
    c_ENTITY* pEntity = holder.GetFinishedEntity();
    if (!pEntity)
        return;
    const CSPoint3D& position = pObject->GetPosition();
    const int arrPosition[3] = {position.x, position.y, position.z};
    // The position is written straight into the entity, so the matrix has to be rebuilt afterwards
    // or the object would be drawn with its old one.
    pEntity->m_vPosition = WorldToEngine(arrPosition);
    pEntity->m_vPosition.w = 0.0f;
    pEntity->UpdateMatrix();
    ++counts.nEntities;
}

} // namespace

int GetShownObjectEntityCount()
{
    return s_nShownObjectEntities;
}

int GetShownCharacterCount()
{
    return s_nShownCharacters;
}

void CGamePresentationHost::AddObjectEntities()
{
    SShownCounts counts;
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel && pLevel->IsFullyLoaded())
            pLevel->VisitObjectsOnce(AddObjectEntity, &counts);
    }
    s_nShownObjectEntities = std::max(s_nShownObjectEntities, counts.nEntities);
    s_nShownCharacters = std::max(s_nShownCharacters, counts.nCharacters);
}

// Without a current level both sizes are set to 0 and the answer is false.
bool CGamePresentationHost::GetLevelSize(int& nWidth, int& nHeight)
{
    const CWorld* pLevel = GetCurrentLevel();
    nWidth = pLevel ? pLevel->GetWidth() : 0;
    nHeight = pLevel ? pLevel->GetHeight() : 0;
    return pLevel != nullptr;
}

// True means that a level with terrain holds the point. False can still come with a usable height,
// taken at the nearest point of the current level; without a current level the height is 0.
bool CGamePresentationHost::GetGroundHeight(int x, int y, int bUseSurface, float& fHeight)
{
    CWorld* pWorld = GetCurrentLevel();
    fHeight = 0.0f;
    if (!pWorld)
        return false;
    CSPoint3D point{x, y, 0}, out{};
    CWorld* pLevel = nullptr;
    if (pWorld->FindLevelAt(out, point, pLevel, false) && pLevel && pLevel->HasTerrainData()) {
        // The height is read at out, the point in the found level's own coordinates, not at x and
        // y, which belong to the current level.
        fHeight = GroundOfLevel(*pLevel, out.x, out.y, bUseSurface);
        return true;
    }
    // A level size unit is 256 points wide: with a width of 64 the last x is 64 * 256 - 1 = 16383,
    // so 20000 becomes 16383 and -5 becomes 0.
    fHeight = GroundOfLevel(*pWorld, std::clamp(x, 0, pWorld->GetWidth() * 256 - 1),
                            std::clamp(y, 0, pWorld->GetHeight() * 256 - 1), bUseSurface);
    return false;
}

// Appends to the list without clearing it. The current level's terrain goes first and is left out
// of the loop, which would otherwise add it a second time.
void CGamePresentationHost::CollectTerrains(std::vector<c_LEVEL_TERRAIN*>& arrTerrains)
{
    CWorld* pCurrent = GetCurrentLevel();
    if (!pCurrent)
        return;
    if (pCurrent->GetLevelTerrain())
        arrTerrains.push_back(pCurrent->GetLevelTerrain());
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel && pLevel != pCurrent && pLevel->IsFullyLoaded() && pLevel->IsSelfOrNeighbourOf(pCurrent) &&
            pLevel->GetLevelTerrain())
            arrTerrains.push_back(pLevel->GetLevelTerrain());
    }
}

// The hero camera is not built: the camera follows the current level's first unit.
bool CGamePresentationHost::GetCameraSubject(int arrPosition[3])
{
    CWorld* pLevel = GetCurrentLevel();
    CStoreable* pUnit = nullptr;
    if (pLevel)
        pLevel->VisitObjectsOnce(FindFirstUnit, &pUnit);
    // The caller's array stays untouched when no unit is found.
    if (!pUnit)
        return false;
    const CSPoint3D& position = pUnit->GetPosition();
    arrPosition[0] = position.x;
    arrPosition[1] = position.y;
    arrPosition[2] = position.z;
    return true;
}

// A still game follows the world step counter, so its picture moves with the world's steps and not
// with real time. Otherwise ticks are multiplied before the division to keep parts of a second:
// 4,500,000 ticks at 3,000,000 a second give step 45.
int CGamePresentationHost::GetPresentationStep()
{
    if (GetSession().m_nGameKind == GAME_KIND_STILL)
        return GetSession().m_nWorldStepCounter;
    return int(GetCpuTicks() * PRESENTATION_STEPS_PER_SECOND / GetRtcPerSecond());
}

// Whole pixels, with the fraction dropped: a stored 805 gives 100.
void CGamePresentationHost::GetCursorPosition(int& x, int& y)
{
    // The input layer keeps eighths of a pixel.
    x = CMouseKbd::s_nCursorX / 8;
    y = CMouseKbd::s_nCursorY / 8;
}

// Reads the references just to move the archive past them. Objects that existed before are left
// alone, and those created before a read error are still released.
bool CGamePresentationHost::SkipObjectRefs(CSArchive& archive, int nCount)
{
    // Objects this block alone brought are released once it is read (an id met twice would otherwise
    // name a released object).
    std::set<CStoreable*> setCreated;
    for (int i = 0; i < nCount && archive.IsOk(); ++i) {
        CSObject* pObject = nullptr;
        archive.ReadObjectRef(pObject, CLASS_ID_STOREABLE);
        if (pObject && archive.LastRefCreatedObject())
            setCreated.insert(static_cast<CStoreable*>(pObject));
    }
    for (CStoreable* pObject : setCreated)
        pObject->Release();
    return archive.IsOk();
}

// The wave is created to read its length and released again; -1 tells the caller that the cue gave
// no wave.
float CGamePresentationHost::GetSoundLength(const char* szCue)
{
    CWave* pWave = CreateWave(szCue, 0);
    if (!pWave)
        return -1.0f;
    const float fLength = pWave->m_fCueLength;
    pWave->Release();
    return fLength;
}

void CGamePresentationHost::PlaySound(const char* szCue, int)
{
    CWave* pWave = CreateWave(szCue, 0);
    if (!pWave)
        return;
    XACT::PlayWaveAtObject(pWave, nullptr, SOUND_SLOT_FX, XACT::GetDefaultPlayParams());
    pWave->Release();
}

void CGamePresentationHost::StopUnattachedSounds()
{
    XACT::StopAllWaves();
}

void CGamePresentationHost::SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, int nOption)
{
    GetUserInterface().SetScreenDisplayLine(nLine, strText, nTime, nOption);
}

CSStringW CGamePresentationHost::GetScreenDisplayLine(int nLine, int& nTime)
{
    return GetUserInterface().GetScreenDisplayLine(nLine, nTime);
}

// Markers, chat tool-tips, dialogs and cursors are not drawn yet; the debug text grid is.
void CGamePresentationHost::DrawOverlay(EFrameOverlay eOverlay, int, int)
{
    if (eOverlay == FRAME_OVERLAY_DEBUG_TEXT)
        DebugTextDraw();
}
