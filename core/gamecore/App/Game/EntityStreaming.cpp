#include "gamecore/App/Game/EntityStreaming.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/ParticleEx/EntityParticleEx.h"
#include "3dengineex/ParticleEx/ParticleLights.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/App/Input/HoverPick.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/ImpactBursts.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr int CELL_UNITS = 1024;
constexpr int SQUARES_PER_CELL = 4;
constexpr float ENGINE_TO_WORLD = 6.4f;
// Terrain squares per engine unit.
constexpr float ENGINE_TO_SQUARES = 0.025f;
constexpr int MAX_TICKS_PER_FRAME = 15;
// A position that cannot be carried into a level counts as this far away.
constexpr int UNREACHABLE_DISTANCE = 1000000;
// Priority of an entry that only creates its entity.
constexpr int CREATE_ONLY = INT_MAX;
constexpr size_t NEAR_LIST_ROOM = 4096;
constexpr size_t HERO_LIST_ROOM = 200;
// The preload waits for the mesh loader in steps of this long, for at most this many steps (a minute).
// Short steps: a start-up's loads take some tens of milliseconds, and the first turn waits for them.
constexpr int PRELOAD_WAIT_MS = 10;
constexpr int PRELOAD_WAIT_STEPS = 6000;
// Flag of a house's class parameters: a viewer inside it counts as indoors for the renderer.
constexpr uint32_t HOUSE_PARAMS_INSIDE = 0x10000;
// Action states in which a hidden unit still shows itself.
constexpr int8_t ACTION_STATE_SHOWS_HIDDEN_A = 25;
constexpr int8_t ACTION_STATE_SHOWS_HIDDEN_B = 26;

struct SCandidate {
    CStoreable* pObject;
    int nPriority;
};

SEntityStreamingState s_state;
// A world view asked for before the game camera existed.
enum { PENDING_NONE, PENDING_TURN_BEHIND, PENDING_KEEP_HEADING };
int s_nPendingWorldView = PENDING_NONE;
// The candidate lists keep their memory between frames.
std::vector<SCandidate> s_arrNear;
std::vector<SCandidate> s_arrHeroes;

void SortCandidates(std::vector<SCandidate>& arrList)
{
    std::sort(arrList.begin(), arrList.end(),
              [](const SCandidate& a, const SCandidate& b) { return a.nPriority < b.nPriority; });
}

bool IsEditorKind()
{
    return GetSession().m_nGameKind == GAME_KIND_STILL;
}

CStoreable* LocalHero()
{
    const CPlayer* pLocal = GetLocalPlayer();
    return pLocal ? pLocal->GetHero() : nullptr;
}

// ---- the viewer and what it sees ----

// The house the local hero stands in counts as the viewer's place while all its entrances are closed.
const CHouse* ViewerPlace()
{
    const CStoreable* pHero = LocalHero();
    const CHouse* pHouse = pHero ? pHero->GetHouse() : nullptr;
    return pHouse && pHouse->GetRootHouse()->AreAllGatesClosed() ? pHouse : nullptr;
}

// Every object decides: from outside it shows when it stands outside every house or in one whose
// entrances are open, from inside a house when it stands in the same building.
bool IsVisibleFrom(CStoreable* pObject, const CHouse* pPlace)
{
    return pObject->IsShownIn(pPlace, false);
}

bool IsOtherPlayersHero(CStoreable* pObject)
{
    if (!GetSession().m_bNetworkGame || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_HERO) || pObject == LocalHero())
        return false;
    for (const CPlayer* pPlayer : GetSession().m_arrPlayers) {
        if (pPlayer && pPlayer->GetHero() == pObject)
            return true;
    }
    return false;
}

// The mesh radius of the object (at least 1): bigger objects come first at equal distance.
int ObjectSize(CStoreable* pObject)
{
    const CGameMeshParams* pParams = pObject->GetEntityHolder().GetMeshParams();
    return std::max<int>(1, pParams ? pParams->radius : 1);
}

// ---- the drawn entity of an object ----

bool IsDrawnThroughHolder(CStoreable* pObject)
{
    return pObject->GetParams() && !GetDrawnCharacterMesh(pObject);
}

bool NeedsEntity(CStoreable* pObject)
{
    if (!pObject->GetParams())
        return false;
    if (SCharacterMesh* pMesh = GetDrawnCharacterMesh(pObject))
        return !(pMesh->flags & (CHARACTER_BUILT | CHARACTER_PENDING));
    return !pObject->GetEntityHolder().HasEntity();
}

// A deferred creation: the models load on the mesh loader thread.
void CreateEntity(CStoreable* pObject)
{
    if (SCharacterMesh* pMesh = GetDrawnCharacterMesh(pObject))
        pMesh->Build();
    else if (IsDrawnThroughHolder(pObject))
        pObject->GetEntityHolder().Ensure();
}

bool HasDrawnEntity(CStoreable* pObject)
{
    if (SCharacterMesh* pMesh = GetDrawnCharacterMesh(pObject))
        return (pMesh->flags & (CHARACTER_BUILT | CHARACTER_PENDING)) != 0;
    return pObject->GetEntityHolder().HasEntity();
}

bool HasEntityOutside(CStoreable* pObject, const SCellRect& rect)
{
    return HasDrawnEntity(pObject) && !rect.Contains(pObject->GetCellX(), pObject->GetCellY());
}

// Only what is drawn goes: the game logic's references stay.
void ReleaseDrawnEntity(CStoreable* pObject)
{
    if (SCharacterMesh* pMesh = GetDrawnCharacterMesh(pObject))
        pMesh->Release(true);
    else
        pObject->GetEntityHolder().Destroy();
    ++s_state.m_nReleased;
}

c_VECTOR EnginePosition(const CSPoint3D& position)
{
    const int arrPosition[3] = {position.x, position.y, position.z};
    c_VECTOR v = WorldToEngine(arrPosition);
    v.w = 0.0f;
    return v;
}

c_VECTOR EnginePosition(const CStoreable& object)
{
    return EnginePosition(object.GetPosition());
}

// Engine rotation angles of direction values in steps: yaw, pitch and roll, a step being pi / 128.
void DirectionAngles(const float (&afDir)[3], float (&afAngles)[3])
{
    for (int i = 0; i < 3; ++i)
        afAngles[i] = afDir[i] * static_cast<float>(M_PI) / 128.0f;
}

// Adds the object to the frame: with bCreate its entity is made (and finished) at once when missing;
// otherwise only an existing one is drawn and a missing one requested. Returns 1 for a character drawn.
int AddEntityToFrame(CStoreable* pObject, bool bCreate)
{
    if (SCharacterMesh* pMesh = GetDrawnCharacterMesh(pObject)) {
        if (!bCreate && !(pMesh->flags & CHARACTER_BUILT)) {
            pMesh->Build();
            return 0;
        }
        pMesh->Render(false, true);
        if (!(pMesh->flags & CHARACTER_BUILT))
            return 0;
        c_VECTOR position;
        float afAngles[3];
        GetCharacterPlacement(*pObject, position, afAngles);
        pMesh->SetPositionAndAngles(position, afAngles[0], afAngles[1], afAngles[2]);
        PoseUnitRagDoll(*pMesh);
        AddMarkerCandidate(pObject);
        return 1;
    }
    CSPoint3D at;
    if (!IsDrawnThroughHolder(pObject) || !pObject->GetEntityPlacement(at))
        return 0;
    SObjectEntity& holder = pObject->GetEntityHolder();
    if (!bCreate && !holder.HasEntity()) {
        holder.Ensure();
        return 0;
    }
    holder.AddToScene(false, false);
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_PASSIVE))
        static_cast<CPassive*>(pObject)->AddNameTextToFrame();
    if (c_ENTITY* pEntity = holder.GetFinishedEntity()) {
        // An entity hanging on another's model is placed by that model.
        if (!pEntity->GetParent()) {
            pEntity->m_vPosition = EnginePosition(at);
            pEntity->UpdateMatrix();
        }
        AddMarkerCandidate(pObject);
    }
    return 0;
}

// ---- levels and cells ----

// The current level, then its loaded neighbours in the order of the level array.
std::vector<CWorld*> StreamedLevels()
{
    std::vector<CWorld*> arrLevels;
    CWorld* pCurrent = GetCurrentLevel();
    if (!pCurrent)
        return arrLevels;
    arrLevels.push_back(pCurrent);
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel && pLevel != pCurrent && pLevel->IsFullyLoaded() && pLevel->IsSelfOrNeighbourOf(pCurrent))
            arrLevels.push_back(pLevel);
    }
    return arrLevels;
}

CSPoint3D CameraPoint(const float v[3])
{
    return {int(v[0] * 256.0f), int(v[1] * 256.0f), int(v[2] * 256.0f)};
}

CSPoint3D CameraFocus()
{
    const CGameCamera* pCamera = GetGameCamera();
    return pCamera ? CameraPoint(pCamera->m_vFocus) : CSPoint3D{0, 0, 0};
}

CSPoint3D CameraEye()
{
    const CGameCamera* pCamera = GetGameCamera();
    return pCamera ? CameraPoint(pCamera->m_vEye) : CSPoint3D{0, 0, 0};
}

// Distance from a point of the current level's frame to the centre of a cell of the level.
int CellDistance(const CWorld* pLevel, const CSPoint3D& focus, int x, int y)
{
    CSPoint3D inLevel;
    if (!CWorld::ConvertPosition(inLevel, focus, pLevel, GetCurrentLevel()))
        return UNREACHABLE_DISTANCE;
    const double dx = double(x) * CELL_UNITS + CELL_UNITS / 2 - inLevel.x;
    const double dy = double(y) * CELL_UNITS + CELL_UNITS / 2 - inLevel.y;
    return int(std::sqrt(dx * dx + dy * dy));
}

template <class VISIT> void VisitCell(const CWorld* pLevel, int x, int y, const CStoreableOnceListIterator& once,
                                      VISIT&& visit)
{
    CObjectsListIterator iterator(*pLevel->GetCell(x, y), true);
    while (CStoreable* pObject = iterator.Next()) {
        if (CStoreable* pVisited = once.Visit(pObject))
            visit(pVisited);
    }
}

// Every cell of the streamed levels outside the visible rectangle, with its distance from the focus.
template <class VISIT> void VisitCellsOutOfView(const CSPoint3D& focus, VISIT&& visit)
{
    CStoreableOnceListIterator once;
    for (CWorld* pLevel : StreamedLevels()) {
        SCellRect rect;
        GetVisibleCellRect(rect, pLevel, 0);
        for (int y = 0; y < pLevel->GetCellCountY(); ++y) {
            for (int x = 0; x < pLevel->GetCellCountX(); ++x) {
                if (!rect.Contains(x, y))
                    visit(pLevel, rect, x, y, CellDistance(pLevel, focus, x, y), once);
            }
        }
    }
}

int DistanceToCurrent(const CWorld* pLevel, const CSPoint3D& focus, const CStoreable& object)
{
    return CWorld::GetDistance3D(pLevel, GetCurrentLevel(), focus, object.GetPosition());
}

// The local hero is not drawn in first-person view or when the camera arm is too short for it.
bool IsLocalHeroHidden()
{
    return IsFirstPersonView() || !IsHeroShownByCamera();
}

// The renderer draws an interior (no sun shadows, no reflections) while the viewer is indoors, and the
// terrain as well when the building shows it.
void UpdateViewerSwitches(const CHouse* pPlace)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    pRenderer->m_bInterior = pPlace != nullptr;
    pRenderer->m_bInteriorTerrain = pPlace && (pPlace->GetParamsWord(0) & HOUSE_PARAMS_INSIDE) != 0;
}

// The ground the view covers in squares: the level camera's ground rectangle; without the engine's
// level camera (no render device) the view distance around the game camera's eye.
bool GetViewSquares(int& x0, int& y0, int& x1, int& y1)
{
    int arrGround[4];
    if (GetCameraGroundRect(arrGround)) {
        x0 = int(float(arrGround[0]) * ENGINE_TO_SQUARES);
        y0 = int(float(arrGround[1]) * ENGINE_TO_SQUARES);
        x1 = int(float(arrGround[2]) * ENGINE_TO_SQUARES);
        y1 = int(float(arrGround[3]) * ENGINE_TO_SQUARES);
        return true;
    }
    const CGameCamera* pCamera = GetGameCamera();
    if (!pCamera)
        return false;
    const float fReach = EngineSettings().m_fViewDistance * ENGINE_TO_SQUARES;
    x0 = int(pCamera->m_vEye[0] - fReach);
    y0 = int(pCamera->m_vEye[1] - fReach);
    x1 = int(pCamera->m_vEye[0] + fReach);
    y1 = int(pCamera->m_vEye[1] + fReach);
    return true;
}

// A local hero that is not drawn (first-person view, a short camera arm, the conversation's shot) still
// lights the scene with what it carries: its figure is kept built, and the running effects among its
// parts offer their lights when their boxes are in view.
void KeepHiddenHeroLighting(CStoreable* pHero)
{
    SCharacterMesh* pMesh = GetDrawnCharacterMesh(pHero);
    if (!pMesh)
        return;
    if (NeedsEntity(pHero))
        pMesh->BuildNow();
    const c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    for (SCharacterMesh::SPart& part : pMesh->parts) {
        c_ENTITY* pEntity = part.GetEntity();
        if (!pEntity || pEntity->GetType() != ENTITY_PARTICLES || !pEntity->HasParticleEmitter())
            continue;
        auto& effect = static_cast<c_ENTITY_PARTICLEEX&>(*pEntity);
        effect.UpdateWorldMatrix(0);
        if (pRenderer->IsBoxVisible(effect.m_box))
            AddParticlesEmiterLights(effect.GetEffect());
    }
}

// ---- the hero copy ----

// A second figure of the local hero, built from its creation record and appearance values the way the
// interface's model views are: it shows what those views would show, standing where the hero stands.
SCharacterMesh* s_pHeroCopy = nullptr;

void ReleaseHeroCopy()
{
    delete s_pHeroCopy;
    s_pHeroCopy = nullptr;
}

void DrawHeroCopy()
{
    CStoreable* pObject = LocalHero();
    if (!PresentationVars().ShowHeroCopy || !pObject || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_HERO))
        return;
    auto& hero = static_cast<CHero&>(*pObject);
    if (!hero.GetLocalHeroCtrl())
        return;
    if (!s_pHeroCopy)
        s_pHeroCopy = new SCharacterMesh;
    if (!(s_pHeroCopy->flags & CHARACTER_BUILT)) {
        SUnitCreateParams record;
        InitUnitCreateParams(record);
        record.m_nParamsId = hero.GetParamsId();
        BuildObjectMesh(record, *s_pHeroCopy, hero.GetLookIndex(), hero.GetLookChoices(), hero.GetColourChoices(),
                        hero.GetHeadScalerValues(), hero.GetBodyScalerValues());
    }
    c_VECTOR position = EnginePosition(hero);
    position.z += float(hero.GetHeightOffset()) / ENGINE_TO_WORLD;
    const float afDir[3] = {float(hero.GetYaw()), float(hero.GetDirection()[1]), float(hero.GetDirection()[2])};
    float afAngles[3];
    DirectionAngles(afDir, afAngles);
    s_pHeroCopy->SetPositionAndAngles(position, afAngles[0], afAngles[1], afAngles[2]);
    s_pHeroCopy->Render(false, true);
}

} // namespace

void GetCharacterPlacement(const CStoreable& object, c_VECTOR& position, float (&afAngles)[3])
{
    if (IsUnitObject(&object)) {
        static_cast<const CUnit&>(object).GetLookPlacement(position, afAngles);
        return;
    }
    const float afDir[3] = {float(object.GetYaw()), float(object.GetDirection()[1]), float(object.GetDirection()[2])};
    position = EnginePosition(object.GetPosition());
    DirectionAngles(afDir, afAngles);
}

SCharacterMesh* GetDrawnCharacterMesh(CStoreable* pObject)
{
    if (IsUnitObject(pObject))
        return &static_cast<CUnit*>(pObject)->GetCharacterMesh();
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_EQUIPMENT_ARTEFACT))
        return &static_cast<CEquipmentArtefact*>(pObject)->GetCharacterMesh();
    return nullptr;
}

bool GetFallenBodyHips(CStoreable* pObject, int32_t (&out)[3])
{
    if (!pObject || pObject->HasFlag(OBJECT_FLAG_ALIVE) || pObject->HasFlag(OBJECT_FLAG_HIDDEN))
        return false;
    SCharacterMesh* pMesh = GetDrawnCharacterMesh(pObject);
    if (!pMesh || !pMesh->ragDoll)
        return false;
    GetHipsPosition(*pMesh, out);
    return true;
}

bool IsHiddenFromLocalHero(CStoreable* pObject, CStoreable* pLocalHero)
{
    if (!pLocalHero || pObject == pLocalHero || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT) ||
        !IsClassIdOf(pLocalHero->GetClassId(), CLASS_ID_UNIT))
        return false;
    const auto& unit = static_cast<const CUnit&>(*pObject);
    if (!unit.IsSlot8WeaponDrawn() || !static_cast<const CUnit&>(*pLocalHero).IsFriend(pObject) ||
        CheckTargetInReach(GetUnitSight(*pLocalHero), *pObject))
        return false;
    const int8_t nState = unit.GetActionState();
    return nState != ACTION_STATE_SHOWS_HIDDEN_A && nState != ACTION_STATE_SHOWS_HIDDEN_B;
}

SEntityStreamingState& GetEntityStreamingState()
{
    return s_state;
}

void ResetEntityStreaming()
{
    const SPresentationVars& v = PresentationVars();
    SEntityStreamingState fresh;
    fresh.m_nPrefetchPasses = s_state.m_nPrefetchPasses;
    fresh.m_nReleasePasses = s_state.m_nReleasePasses;
    fresh.m_nPrefetched = s_state.m_nPrefetched;
    fresh.m_nReleased = s_state.m_nReleased;
    fresh.m_nPrefetchCountdown = 4 * v.StreamPrefetchInterval;
    fresh.m_nReleaseCountdown = 2 * v.StreamReleaseInterval;
    fresh.m_nLoadHold = 2 * v.StreamPrefetchInterval;
    s_state = fresh;
    ReleaseHeroCopy();
    s_arrNear.reserve(NEAR_LIST_ROOM);
    s_arrHeroes.reserve(HERO_LIST_ROOM);
}

int CellRoundedRadius(float fEngineUnits)
{
    return (int(fEngineUnits * ENGINE_TO_WORLD) + CELL_UNITS - 1) / CELL_UNITS * CELL_UNITS;
}

// The camera sees the squares within the view distance of its eye.
bool GetVisibleCellRect(SCellRect& out, const CWorld* pLevel, int nMargin)
{
    out = SCellRect();
    if (!pLevel || !pLevel->HasTerrainData())
        return false;
    int x0, y0, x1, y1;
    if (!GetViewSquares(x0, y0, x1, y1) || x1 < x0 || y1 < y0)
        return false;
    const CSPoint3D& offset = pLevel->GetFrameOffset();
    const int ox = offset.x / 256, oy = offset.y / 256;
    x0 = (x0 - ox) / SQUARES_PER_CELL;
    y0 = (y0 - oy) / SQUARES_PER_CELL;
    x1 = (x1 - ox) / SQUARES_PER_CELL;
    y1 = (y1 - oy) / SQUARES_PER_CELL;
    const int w = pLevel->GetCellCountX(), h = pLevel->GetCellCountY();
    if (w <= 0 || h <= 0 || x1 < 0 || y1 < 0 || x0 >= w || y0 >= h)
        return false;
    out.x0 = std::clamp(x0 - nMargin, 0, w - 1);
    out.y0 = std::clamp(y0 - nMargin, 0, h - 1);
    out.x1 = std::clamp(x1 + nMargin, 0, w - 1);
    out.y1 = std::clamp(y1 + nMargin, 0, h - 1);
    return true;
}

void StreamEntitiesTick()
{
    if (IsEditorKind())
        return;
    const SPresentationVars& v = PresentationVars();
    const int t = GetSession().m_nGameTurn;
    if (t == s_state.m_nLastTick)
        return;
    int nElapsed = s_state.m_nLastTick == 0 || t < s_state.m_nLastTick ? 0 : t - s_state.m_nLastTick;
    nElapsed = std::min(nElapsed, MAX_TICKS_PER_FRAME);
    s_state.m_nLastTick = t;
    s_state.m_nPrefetchCountdown -= nElapsed;
    if (s_state.m_nPrefetchCountdown <= 0) {
        s_state.m_nPrefetchCountdown = v.StreamPrefetchInterval;
        if (v.StreamPrefetchInterval > 0)
            PrefetchEntities();
    }
    if (s_state.m_nLoadHold > 0)
        s_state.m_nLoadHold = std::max(0, s_state.m_nLoadHold - nElapsed);
    s_state.m_nReleaseCountdown -= nElapsed;
    if (s_state.m_nReleaseCountdown <= 0) {
        s_state.m_nReleaseCountdown = v.StreamReleaseInterval;
        if (v.StreamReleaseInterval > 0)
            ReleaseFarEntities();
    }
}

void PrefetchEntities()
{
    ++s_state.m_nPrefetchPasses;
    const int P = CellRoundedRadius(PresentationVars().StreamPrefetchRange + EngineSettings().m_fViewDistance);
    const CSPoint3D F = CameraFocus();
    const CHouse* pPlace = ViewerPlace();
    s_arrNear.clear();
    VisitCellsOutOfView(F, [&](CWorld* pLevel, const SCellRect&, int x, int y, int g,
                               const CStoreableOnceListIterator& once) {
        if (g > P)
            return;
        VisitCell(pLevel, x, y, once, [&](CStoreable* pObject) {
            if (NeedsEntity(pObject) && IsVisibleFrom(pObject, pPlace) && !IsOtherPlayersHero(pObject))
                s_arrNear.push_back({pObject, DistanceToCurrent(pLevel, F, *pObject) * 100 / ObjectSize(pObject)});
        });
    });
    SortCandidates(s_arrNear);
    for (const SCandidate& candidate : s_arrNear)
        CreateEntity(candidate.pObject);
    s_state.m_nPrefetched += int(s_arrNear.size());
    s_arrNear.clear();
}

void ReleaseFarEntities()
{
    if (IsEditorKind())
        return;
    ++s_state.m_nReleasePasses;
    const SPresentationVars& v = PresentationVars();
    const int A = CellRoundedRadius(v.StreamReleaseMargin + v.StreamPrefetchRange + EngineSettings().m_fViewDistance);
    const int B = CellRoundedRadius(v.StreamHiddenReleaseRange + EngineSettings().m_fViewDistance);
    const int C = GetSession().m_bNetworkGame ? CellRoundedRadius(v.OtherHeroReleaseMargin + v.OtherHeroRange) : INT_MAX;
    const int m = std::min({A, B, C});
    const CHouse* pPlace = ViewerPlace();
    VisitCellsOutOfView(CameraFocus(), [&](CWorld* pLevel, const SCellRect& rect, int x, int y, int g,
                                           const CStoreableOnceListIterator& once) {
        if (g <= m)
            return;
        VisitCell(pLevel, x, y, once, [&](CStoreable* pObject) {
            if (!HasEntityOutside(pObject, rect))
                return;
            if (g > A) {
                ReleaseDrawnEntity(pObject);
            } else if (g > B && !IsVisibleFrom(pObject, pPlace)) {
                // Seen from the other side of a wall it stays: from outside while the viewer is indoors.
                if (!pPlace || !IsVisibleFrom(pObject, nullptr))
                    ReleaseDrawnEntity(pObject);
            } else if (g > C && IsOtherPlayersHero(pObject)) {
                ReleaseDrawnEntity(pObject);
            }
        });
    });
}

int AddVisibleObjects()
{
    const SPresentationVars& v = PresentationVars();
    const CHouse* pPlace = ViewerPlace();
    UpdateViewerSwitches(pPlace);
    const bool bEditor = IsEditorKind();
    const CSPoint3D E = CameraEye(), F = CameraFocus();
    const int N = int(v.NearUnitDistance * ENGINE_TO_WORLD);
    const int H = GetSession().m_bNetworkGame ? int(v.OtherHeroRange * ENGINE_TO_WORLD) : INT_MAX;
    CStoreable* pLocalHero = LocalHero();
    bool bHeroDrawn = true;
    int nCharacters = 0;
    s_arrNear.clear();
    s_arrHeroes.clear();
    CStoreableOnceListIterator once;
    for (CWorld* pLevel : StreamedLevels()) {
        SCellRect rect;
        if (!GetVisibleCellRect(rect, pLevel, 0))
            continue;
        DrawImpactBursts(pLevel);
        for (int y = rect.y0; y <= rect.y1; ++y) {
            for (int x = rect.x0; x <= rect.x1; ++x) {
                VisitCell(pLevel, x, y, once, [&](CStoreable* pObject) {
                    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_HOUSE)) {
                        auto* pHouse = static_cast<CHouse*>(pObject);
                        if (bEditor)
                            pHouse->ShowAllParts();
                        else
                            pHouse->UpdateInteriorVisibility(pPlace);
                    }
                    if (!bEditor) {
                        bool bVisible = IsVisibleFrom(pObject, pPlace);
                        if (!bVisible && s_state.m_nLoadHold <= 0 && NeedsEntity(pObject) &&
                            !IsOtherPlayersHero(pObject))
                            s_arrNear.push_back({pObject, CREATE_ONLY});
                        if (pObject == pLocalHero && IsLocalHeroHidden())
                            bVisible = bHeroDrawn = false;
                        if (!IsShownInConversation(pObject)) {
                            bHeroDrawn = bHeroDrawn && pObject != pLocalHero;
                            return;
                        }
                        if (!bVisible || IsHiddenFromLocalHero(pObject, pLocalHero))
                            return;
                        if (IsOtherPlayersHero(pObject)) {
                            const int d = CWorld::GetDistance(pLevel, pObject->GetPosition(), E, GetCurrentLevel());
                            if (d < H)
                                s_arrHeroes.push_back({pObject, d});
                            return;
                        }
                    }
                    if (NeedsEntity(pObject)) {
                        const int d = DistanceToCurrent(pLevel, F, *pObject);
                        if (IsUnitObject(pObject) && d < N)
                            AddEntityToFrame(pObject, false);
                        else
                            s_arrNear.push_back({pObject, d * 100 / ObjectSize(pObject)});
                        return;
                    }
                    nCharacters += AddEntityToFrame(pObject, true);
                });
            }
        }
    }
    SortCandidates(s_arrNear);
    SortCandidates(s_arrHeroes);
    const size_t nHeroes = std::min(s_arrHeroes.size(), size_t(std::max(0, v.MaxOtherHeroEntities)));
    for (size_t i = 0; i < nHeroes; ++i)
        nCharacters += AddEntityToFrame(s_arrHeroes[i].pObject, true);
    for (const SCandidate& candidate : s_arrNear) {
        if (candidate.nPriority == CREATE_ONLY)
            CreateEntity(candidate.pObject);
        else
            nCharacters += AddEntityToFrame(candidate.pObject, true);
    }
    s_arrNear.clear();
    s_arrHeroes.clear();
    DrawHeroCopy();
    if (!bHeroDrawn)
        KeepHiddenHeroLighting(pLocalHero);
    return nCharacters;
}

void PreloadVisibleObjects(int bWait)
{
    const CHouse* pPlace = ViewerPlace();
    const CSPoint3D F = CameraFocus();
    const int T = int(PresentationVars().PreloadPriorityLimit * 100.0f);
    CStoreable* pLocalHero = LocalHero();
    CStoreableOnceListIterator once;
    std::vector<SCharacterMesh*> arrCharacters;
    for (CWorld* pLevel : StreamedLevels()) {
        SCellRect rect;
        if (!GetVisibleCellRect(rect, pLevel, 1))
            continue;
        for (int y = rect.y0; y <= rect.y1; ++y) {
            for (int x = rect.x0; x <= rect.x1; ++x) {
                VisitCell(pLevel, x, y, once, [&](CStoreable* pObject) {
                    const bool bHidden =
                        (pObject == pLocalHero && IsLocalHeroHidden()) || !IsShownInConversation(pObject);
                    if (bHidden || !IsVisibleFrom(pObject, pPlace) || !NeedsEntity(pObject))
                        return;
                    const int nSize = ObjectSize(pObject);
                    if (DistanceToCurrent(pLevel, F, *pObject) * 100 / nSize < T + (nSize < 256 ? 200 : 100)) {
                        CreateEntity(pObject);
                        if (SCharacterMesh* pMesh = GetDrawnCharacterMesh(pObject))
                            arrCharacters.push_back(pMesh);
                    }
                });
            }
        }
    }
    // The wait is bounded: a loader that never empties its queue is reported, not waited for forever.
    for (int nStep = 0; bWait && c_MESH_MANAGER::GetPendingTaskCount() > 0; ++nStep) {
        if (nStep == PRELOAD_WAIT_STEPS) {
            REPORT_ERROR("The mesh loader still has %d tasks after %d s of preloading",
                         c_MESH_MANAGER::GetPendingTaskCount(), PRELOAD_WAIT_STEPS * PRELOAD_WAIT_MS / 1000);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(PRELOAD_WAIT_MS));
    }
    // What was waited for is finished now, so the next turn finds the characters' parts (their weapons).
    if (bWait)
        for (SCharacterMesh* pMesh : arrCharacters)
            pMesh->BuildNow();
}

void PrepareWorldView(int bTurnBehind)
{
    // A game started by a start-up script comes before the engine's camera: the first frame does this.
    if (!GetGameCamera()) {
        s_nPendingWorldView = bTurnBehind ? PENDING_TURN_BEHIND : PENDING_KEEP_HEADING;
        return;
    }
    s_nPendingWorldView = PENDING_NONE;
    ResetEntityStreaming();
    // In a running game the hero camera places the game camera from now on (the menu scene and the editor
    // kind keep the map camera).
    if (GetSession().m_bGameRunning && !IsEditorKind())
        GetGameCamera()->m_bFollowMode = 1;
    GetGamePresentation().ResetHeroCamera(bTurnBehind);
    PreloadVisibleObjects(1);
}

void FinishPendingWorldView()
{
    if (s_nPendingWorldView != PENDING_NONE && GetGameCamera())
        PrepareWorldView(s_nPendingWorldView == PENDING_TURN_BEHIND);
}
