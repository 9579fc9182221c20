#include "gamecore/App/Game/LevelActivation.h"

#include "3dengineex/Level/LevelManager.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldMapData.h"
#include "gamecore/Graph/ChatDialogs.h"
#include "gamecore/Graph/CutsceneData.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/UserInterface.h"

#include <vector>

namespace {

// The edges a position is near: low x (west), high x (east), low y (north), high y (south).
struct SEdges {
    bool bWest = false, bEast = false, bNorth = false, bSouth = false;
};

SEdges EdgesWithin(const CWorld& level, int x, int y, int nMargin)
{
    return {x < nMargin, x >= level.GetWidth() - nMargin, y < nMargin, y >= level.GetHeight() - nMargin};
}

SEdges EdgesBeyond(const CWorld& level, int x, int y, int nMargin)
{
    return {x > nMargin, x <= level.GetWidth() - nMargin, y > nMargin, y <= level.GetHeight() - nMargin};
}

// Whether neighbour link nLink is wanted (bAll: both edges of a corner) by the edge flags.
bool LinkMatches(int nLink, const SEdges& edges, bool bAll)
{
    auto Pair = [bAll](bool a, bool b) { return bAll ? a && b : a || b; };
    switch (nLink) {
    case LEVEL_LINK_WEST: return edges.bWest;
    case LEVEL_LINK_EAST: return edges.bEast;
    case LEVEL_LINK_NORTH: return edges.bNorth;
    case LEVEL_LINK_SOUTH: return edges.bSouth;
    case LEVEL_LINK_NORTH_WEST: return Pair(edges.bNorth, edges.bWest);
    case LEVEL_LINK_NORTH_EAST: return Pair(edges.bNorth, edges.bEast);
    case LEVEL_LINK_SOUTH_WEST: return Pair(edges.bSouth, edges.bWest);
    case LEVEL_LINK_SOUTH_EAST: return Pair(edges.bSouth, edges.bEast);
    default: return false;
    }
}

struct SLevelMarks {
    CWorld* pLevel;
    bool bWanted = false;
    bool bUnload = false;
};

SLevelMarks* MarksOf(std::vector<SLevelMarks>& arrMarks, const CWorld* pLevel)
{
    for (SLevelMarks& marks : arrMarks) {
        if (marks.pLevel == pLevel)
            return &marks;
    }
    return nullptr;
}

// Marks the active levels beyond the limit for unloading, farthest from the position first; wanted
// levels are never chosen, nor a level at distance 0.
void LimitActiveLevels(std::vector<SLevelMarks>& arrMarks, CWorld* pLevel, const CSPoint3D& position)
{
    int nCount = 0;
    for (const SLevelMarks& marks : arrMarks)
        nCount += (marks.pLevel->IsFullyLoaded() && !marks.bUnload) || marks.bWanted ? 1 : 0;
    while (nCount > MAX_ACTIVE_LEVELS) {
        SLevelMarks* pFarthest = nullptr;
        int nFarthest = 0;
        for (SLevelMarks& marks : arrMarks) {
            if (!marks.pLevel->IsFullyLoaded() || marks.bUnload || marks.bWanted)
                continue;
            const CSPoint3D centre{marks.pLevel->GetWidth() << (TERRAIN_SQUARE_SHIFT - 1),
                                   marks.pLevel->GetHeight() << (TERRAIN_SQUARE_SHIFT - 1), 0};
            const int nDistance = CWorld::GetDistance(pLevel, position, centre, marks.pLevel);
            if (nDistance > nFarthest) {
                nFarthest = nDistance;
                pFarthest = &marks;
            }
        }
        if (!pFarthest)
            return;
        pFarthest->bUnload = true;
        --nCount;
    }
}

// Chats let go of the units of a level that unloads.
bool IsInLevel(CStoreable* pUnit, const void* pLevel)
{
    return pUnit->GetLevel() == pLevel;
}

// Orders aimed at a level's objects cannot be carried out once its objects are gone.
void DropQueuedCommandsInto(const CWorld* pLevel)
{
    for (CPlayer* pPlayer : GetSession().m_arrPlayers) {
        if (pPlayer)
            pPlayer->DropCommandsForLevel(pLevel);
    }
}

// Whether the hero at (x, y) of the level is within nMargin squares of every edge that a rectangle at
// (a, b) relative to the level lies beyond; false for a rectangle inside the level.
bool NearEdgesBeyond(const CWorld& level, int x, int y, int a, int b, int nMargin)
{
    const bool bWest = a < 0, bEast = a >= level.GetWidth(), bNorth = b < 0, bSouth = b >= level.GetHeight();
    if (!bWest && !bEast && !bNorth && !bSouth)
        return false;
    const SEdges near = EdgesWithin(level, x, y, nMargin);
    return (!bWest || near.bWest) && (!bEast || near.bEast) && (!bNorth || near.bNorth) && (!bSouth || near.bSouth);
}

} // namespace

void UpdateLevelTerrains(const CSPoint3D& position, CWorld* pLevel, int bNoBackground)
{
    const int x = position.x >> TERRAIN_SQUARE_SHIFT;
    const int y = position.y >> TERRAIN_SQUARE_SHIFT;
    const CArray<CWorld*>& arrLevels = GetGameLevels();
    SLevelTerrainWants wants;
    wants.nLoadLimit = LEVEL_BACKGROUND_LOAD_LIMIT;
    wants.arrLevels.assign(size_t(arrLevels.GetSize()), 0);
    auto Want = [&wants](const CWorld* pWanted) {
        const int nNumber = pWanted->GetLevelNumber();
        if (nNumber >= 0 && nNumber < int(wants.arrLevels.size()))
            wants.arrLevels[size_t(nNumber)] = 1;
    };
    Want(pLevel);
    const SEdges near = EdgesWithin(*pLevel, x, y, LEVEL_TERRAIN_MARGIN);
    for (int nLink = LEVEL_LINK_WEST; nLink < LEVEL_LINK_COUNT; ++nLink) {
        const CWorld* pNeighbour = pLevel->GetNeighbour(nLink);
        if (pNeighbour && (pNeighbour->IsFullyLoaded() || pNeighbour->GetLevelTerrain() ||
                           LinkMatches(nLink, near, true)))
            Want(pNeighbour);
    }
    const CArray<CNeighbourDistantLand>& arrPieces = pLevel->GetNeighbourDistantLands();
    for (int i = 0; i < arrPieces.GetSize(); ++i) {
        const int a = arrPieces[i].m_nOffsetX, b = arrPieces[i].m_nOffsetY;
        const bool bNear = NearEdgesBeyond(*pLevel, x, y, a, b, LEVEL_DISTANT_LAND_MARGIN);
        const bool bMarkedNear = NearEdgesBeyond(*pLevel, x, y, a, b, LEVEL_MARKED_DISTANT_LAND_MARGIN);
        const bool bKept = bNear || (IsDistantLandPieceActive(i) && bMarkedNear);
        wants.arrPieces.push_back(bKept ? 1 : 0);
    }
    UpdateLevelTerrainSlots(pLevel, bNoBackground, wants);
}

int UpdateActiveLevels(CWorld* pLevel, const CSPoint3D& position, int bNoBackground)
{
    if (!pLevel)
        return 0;
    const int x = position.x >> TERRAIN_SQUARE_SHIFT;
    const int y = position.y >> TERRAIN_SQUARE_SHIFT;
    std::vector<SLevelMarks> arrMarks;
    for (CWorld* pOther : GetGameLevels()) {
        if (pOther)
            arrMarks.push_back({pOther});
    }

    if (SLevelMarks* pOwn = MarksOf(arrMarks, pLevel))
        pOwn->bWanted = true;
    const SEdges near = EdgesWithin(*pLevel, x, y, LEVEL_LOAD_MARGIN);
    const SEdges far = EdgesBeyond(*pLevel, x, y, LEVEL_UNLOAD_MARGIN);
    for (int nLink = LEVEL_LINK_WEST; nLink < LEVEL_LINK_COUNT; ++nLink) {
        SLevelMarks* pMarks = MarksOf(arrMarks, pLevel->GetNeighbour(nLink));
        if (!pMarks)
            continue;
        pMarks->bWanted = pMarks->bWanted || LinkMatches(nLink, near, true);
        pMarks->bUnload = pMarks->bUnload || (pMarks->pLevel->IsFullyLoaded() && LinkMatches(nLink, far, false));
    }
    for (SLevelMarks& marks : arrMarks) {
        if (marks.pLevel->IsFullyLoaded() && !marks.pLevel->IsSelfOrNeighbourOf(pLevel))
            marks.bUnload = true;
    }
    LimitActiveLevels(arrMarks, pLevel, position);

    int nChanged = 0;
    for (SLevelMarks& marks : arrMarks) {
        if (!marks.bUnload || marks.bWanted || !marks.pLevel->IsFullyLoaded())
            continue;
        if (marks.pLevel == GetCurrentLevel())
            SetCurrentLevel(nullptr);
        GetUserInterface().OnLevelUnloaded(marks.pLevel);
        DropChatParticipants(IsInLevel, marks.pLevel);
        DropQueuedCommandsInto(marks.pLevel);
        marks.pLevel->UnloadLevelData();
        ++nChanged;
    }
    // The map textures of levels far from the hero go; the map dialog makes them again.
    UpdateWorldMapDataOfLevels(GetCurrentLevel(), false);
    for (SLevelMarks& marks : arrMarks) {
        if (!marks.bWanted || marks.pLevel->IsFullyLoaded())
            continue;
        marks.pLevel->LoadFullLevel(false);
        ++nChanged;
    }
    UpdateLevelTerrains(position, pLevel, bNoBackground);
    return nChanged;
}

void CLocalHeroLevels::PrepareLevelAround(CWorld& level, const CSPoint3D& position)
{
    UpdateActiveLevels(&level, position);
}

void CLocalHeroLevels::OnLocalHeroLevelChanged(CWorld& level)
{
    SetCurrentLevel(&level);
}

void UpdateActiveLevelsAroundHero(int nNoBackground)
{
    const CPlayer* pLocal = GetLocalPlayer();
    CStoreable* pHero = pLocal ? pLocal->GetHero() : nullptr;
    CWorld* pCurrent = GetCurrentLevel();
    if (pHero && pCurrent)
        UpdateActiveLevels(pCurrent, pHero->GetPosition(), nNoBackground);
}

// The terrain passes and whatever projects world points outside the frame read the level manager's
// camera: after a new device it must be the game camera again.
void AttachGameCamera()
{
    if (!GetLevelManager()) {
        REPORT_ERROR("AttachGameCamera: no level manager");
        return;
    }
    SetLevelCamera(GetGameCamera());
}

// Around a change of the video mode. The game camera is attached again, the horizon and the
// view-distance override are applied again, the world-map data are made again or freed, every level
// shows or hides its objects' engine objects and its terrain, and the cut-scene's meshes are made again
// or dropped. Hidden, no terrain object is left for the old device: the shown levels build theirs anew.
void SetLevelsVisible(int bVisible)
{
    const SSession& session = GetSession();
    const bool bWorldShown = session.m_bGameRunning || session.m_bMenuScene || session.m_nGameKind == GAME_KIND_STILL;
    if (bVisible && bWorldShown) {
        AttachGameCamera();
        // Copies: applying the pentagram text resets the fade it stores.
        const SHorizonState& horizon = GetHorizonState();
        const CSStringA strPentagram = horizon.m_strPentagram;
        const int32_t nFadePercent = horizon.m_nFadePercent;
        ReloadHorizon();
        SetHorizonPentagram(strPentagram);
        SetHorizonFade(nFadePercent);
        SetViewDistancePercent(horizon.m_nViewDistancePercent);
        CreateWorldMapDataForLevels();
        RefreshAllWorldMapMasks(true);
    }
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel)
            pLevel->NotifyShowHide(bVisible);
    }
    ShowCutsceneMeshes(bVisible != 0);
    if (!bVisible && bWorldShown) {
        ClearHorizonState(false);
        FreeLevelTerrainSlots();
        if (GetLevelManager())
            ReleaseLevelManagerTerrains();
        FreeWorldMapData();
    }
}
