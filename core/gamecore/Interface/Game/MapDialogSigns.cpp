// The round map's signs: where the levels' sign lists, their sign-carrying objects, the local player's
// locations and quests and the hero land on the map, and which sign effect each one draws.
#include "gamecore/Interface/Game/MapDialog.h"

#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelTables.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Interface/Widgets/MapSignFiles.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Interface/Quests/QuestsGame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SQUARE_CENTRE = MAP_CELL_UNITS / 2;

// The copy of a looping sign a record uses (its id, key or place in a list): 0..3 for any value.
int SignCopyOf(int32_t nValue)
{
    return int(uint32_t(nValue) % MAP_SIGN_COPIES);
}

// A negative bound is no bound.
bool ScaleWindowContains(int32_t nLower, int32_t nUpper, int nScale)
{
    return (nLower < 0 || nScale >= nLower) && (nUpper < 0 || nScale < nUpper);
}

// The map's scale for the zoom windows of signs: the zoom as hundredths of the current level's width.
int MapSignScale(const CWorld& current)
{
    return std::max(1, int(std::lround(double(std::max(1, MapDialogZoom())) / std::max(1, current.GetWidth()) * 100.0)));
}

CWorld* LevelInSlot(int nSlot)
{
    CArray<CWorld*>& arrLevels = GetGameLevels();
    return nSlot >= 0 && nSlot < arrLevels.GetSize() ? arrLevels[nSlot] : nullptr;
}

// Every level of the table that is the current level or one of its neighbours.
template <class TVisit> void ForEachLevelInView(const CWorld& current, TVisit visit)
{
    int nOriginX = 0, nOriginY = 0;
    CArray<CWorld*>& arrLevels = GetGameLevels();
    for (int i = 0; i < arrLevels.GetSize(); ++i)
        if (arrLevels[i] && MapLevelOrigin(current, *arrLevels[i], nOriginX, nOriginY))
            visit(*arrLevels[i]);
}

} // namespace

bool WorldToMapPoint(const SMapFrame& frame, const CWorld& current, const CWorld& level, int x, int y,
                     SMapPoint& point)
{
    int nOriginX = 0, nOriginY = 0;
    if (!MapLevelOrigin(current, level, nOriginX, nOriginY))
        return false;
    point = MapScreenPointOf(frame, nOriginX, nOriginY, x, y);
    return true;
}

void CMapDialog::UpdateSigns(uint32_t nTick)
{
    const CWorld* pCurrent = GetCurrentLevel();
    if (pCurrent) {
        // A temporary sign whose number has a one-shot effect plays it once. The level's list stays as it
        // is: it is game state every peer keeps alike, and the map only reads it.
        ForEachLevelInView(*pCurrent, [this](const CWorld& level) {
            const CArray<CMapSign>& arrSigns = level.GetMapSigns();
            for (int i = 0; i < arrSigns.GetSize(); ++i) {
                const int32_t* pWords = arrSigns[i].m_anValues;
                if (pWords[MAP_SIGN_LIFETIME] >= 0 && m_signs.IsOneShot(pWords[MAP_SIGN_KIND]) &&
                    m_oneShots.Take(level.GetLevelNumber(), pWords[MAP_SIGN_ID]))
                    m_signs.Play(pWords[MAP_SIGN_KIND], level.GetLevelNumber(), pWords[MAP_SIGN_X], pWords[MAP_SIGN_Y]);
            }
        });
    }
    m_signs.Advance(nTick);
}

void CMapDialog::PlaceSign(int nSign, int nCopy, const SMapPoint& point, CMapOutsideSigns& outside)
{
    if (!m_signs.GetLooping(nSign, nCopy))
        return;
    if (point.nDistance == 0)
        m_signs.DrawLooping(nSign, nCopy, point.x, point.y);
    else
        outside.Offer(nSign, point, nCopy);
}

void CMapDialog::DrawOutsideSigns(CMapOutsideSigns& outside)
{
    const std::vector<CMapOutsideSigns::SEntry>& arrEntries = outside.GetEntries();
    for (size_t nSign = 0; nSign < arrEntries.size(); ++nSign) {
        const CMapOutsideSigns::SEntry& entry = arrEntries[nSign];
        if (entry.nDistance >= 0)
            m_signs.DrawLooping(int(nSign), entry.nCopy, entry.x, entry.y);
    }
    outside.Reset();
}

void CMapDialog::DrawSigns(const SMapFrame& frame, const CWorld& current)
{
    const int nScale = MapSignScale(current);
    m_signs.BeginFrame();
    CMapOutsideSigns outside;
    IQuestsGame* pGame = GetQuestsGame();
    ForEachLevelInView(current, [&](const CWorld& level) {
        SMapPoint point;
        const CArray<CMapSign>& arrSigns = level.GetMapSigns();
        for (int i = 0; i < arrSigns.GetSize(); ++i) {
            const int32_t* pWords = arrSigns[i].m_anValues;
            WorldToMapPoint(frame, current, level, pWords[MAP_SIGN_X] * MAP_CELL_UNITS + SQUARE_CENTRE,
                            pWords[MAP_SIGN_Y] * MAP_CELL_UNITS + SQUARE_CENTRE, point);
            PlaceSign(pWords[MAP_SIGN_KIND], SignCopyOf(pWords[MAP_SIGN_ID]), point, outside);
        }
        // The sign-carrying objects the level lists, while they stand in the world.
        const std::vector<SQuestsMapTeleport> arrObjects =
            pGame ? pGame->GetTeleports(level.GetLevelNumber()) : std::vector<SQuestsMapTeleport>();
        for (size_t i = 0; i < arrObjects.size(); ++i) {
            STeleportFacts facts;
            if (!pGame->GetTeleportFacts(arrObjects[i].pObject, facts) || !facts.bPresent ||
                !ScaleWindowContains(arrObjects[i].nMinZoom, arrObjects[i].nMaxZoom, nScale))
                continue;
            WorldToMapPoint(frame, current, level, facts.x, facts.y, point);
            PlaceSign(arrObjects[i].nSign, SignCopyOf(int32_t(i)), point, outside);
        }
    });
    DrawOutsideSigns(outside);
    for (const CMapSigns::SPlaying& playing : m_signs.GetPlaying()) {
        const CWorld* pLevel = LevelInSlot(playing.nLevel);
        SMapPoint point;
        if (pLevel && WorldToMapPoint(frame, current, *pLevel, playing.nSquareX * MAP_CELL_UNITS + SQUARE_CENTRE,
                                      playing.nSquareY * MAP_CELL_UNITS + SQUARE_CENTRE, point))
            DrawMapSignEffect(*playing.pEffect, point.x, point.y, 0);
    }
    DrawPlayerSigns(frame, current, nScale);
    DrawHeroSign(frame, current);
}

void CMapDialog::DrawPlayerSigns(const SMapFrame& frame, const CWorld& current, int nScale)
{
    IQuestsGame* pGame = GetQuestsGame();
    const CPlayerInterface* pPlayer = pGame ? pGame->GetLocalPlayerInterface() : nullptr;
    if (!pPlayer)
        return;
    CMapOutsideSigns outside;
    const auto Place = [&](const SMapMark& mark, int32_t nSign, int32_t nMinZoom, int32_t nMaxZoom, int32_t nKey) {
        const CWorld* pLevel = LevelInSlot(mark.m_nLevel);
        SMapPoint point;
        if (pLevel && nSign >= 0 && ScaleWindowContains(nMinZoom, nMaxZoom, nScale) &&
            WorldToMapPoint(frame, current, *pLevel, mark.m_nX, mark.m_nY, point))
            PlaceSign(nSign, SignCopyOf(nKey), point, outside);
    };
    // The round map shows the mini-map signs; the quests map page shows the others.
    const CArray<CCampaignLocation>& arrLocations = pPlayer->GetLocations();
    for (int i = 0; i < arrLocations.GetSize(); ++i) {
        const CCampaignLocation& location = arrLocations[i];
        Place(location.m_mark, location.m_nMiniMapSign, location.m_nMinZoom, location.m_nMaxZoom, location.m_nKey);
    }
    DrawOutsideSigns(outside);
    const CArray<CQuestData>& arrQuests = pPlayer->GetQuests();
    for (int i = 0; i < arrQuests.GetSize(); ++i) {
        const CQuestData& quest = arrQuests[i];
        Place(quest.m_mark, quest.m_nMiniMapSign, quest.m_nMinZoom, quest.m_nMaxZoom, quest.m_nKey);
    }
    DrawOutsideSigns(outside);
}

void CMapDialog::DrawHeroSign(const SMapFrame& frame, const CWorld& current)
{
    IQuestsGame* pGame = GetQuestsGame();
    int nSlot = -1, x = 0, y = 0;
    const CWorld* pLevel = pGame && pGame->GetLocalViewPosition(nSlot, x, y) ? LevelInSlot(nSlot) : nullptr;
    SMapPoint point;
    if (m_signs.GetHeroSign() && pLevel && WorldToMapPoint(frame, current, *pLevel, x, y, point))
        m_signs.DrawHero(point.x, point.y, CameraAngleToDirection(GetHeroCamera().m_fYaw));
}
