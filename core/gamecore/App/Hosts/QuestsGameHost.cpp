/*
 * Reads the running game for the quest screens: the map layout, pictures, signs, teleports and the
 * local hero's place and facing. Callers name a level by its slot in the game's level array, which
 * GetMapLevels hands out and the other map queries take back. Each query goes to the live game
 * again and copies plain values out; a missing level, hero or object gives an empty, zero, null or
 * false answer. Object pointers do leave through the teleport list, so they are checked against
 * the live set when they come back.
 */
#include "gamecore/App/Hosts/QuestsGameHost.h"

#include "gamecore/App/Game/HeroViewAnchor.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Hosts/MenuHosts.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelTables.h"
#include "gamecore/Gameplay/World/MipMapFiles.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/LiveObjectSet.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <climits>

namespace {

// Neighbour links searched when the levels are placed on the map.
constexpr int MAP_LINK_DEPTH = 64;
// A unit's move mode while it flies.
constexpr uint8_t MOVE_MODE_FLYING = 1;
// Values of a teleport list item: the map sign, then the time-of-day window.
constexpr int TELEPORT_ITEM_SIGN = 1;
constexpr int TELEPORT_ITEM_FROM = 2;
constexpr int TELEPORT_ITEM_TO = 3;
// Flags byte bit of a placed object.
constexpr uint32_t OBJECT_FLAG_PLACED = 0x02;

// Null both for a slot outside the array and for an empty slot, so one null test in the caller
// covers both.
CWorld* LevelInSlot(int nSlot)
{
    CArray<CWorld*>& arrLevels = GetGameLevels();
    return nSlot >= 0 && nSlot < arrLevels.GetSize() ? arrLevels[nSlot] : nullptr;
}

// Returns the pointer if the object is still in the live set, else null. Only the address is
// looked up and nothing is read through the pointer, so a caller may pass one whose object has
// since gone.
const CStoreable* LiveObject(const CStoreable* pObject)
{
    SLiveObject object;
    return pObject && GetLiveObjects().Find(uint32_t(reinterpret_cast<uintptr_t>(pObject)), object) ? pObject : nullptr;
}

CStoreable* LocalHero()
{
    // A negative number means there is no local player, and it must not reach GetHero as an index.
    const int nPlayer = GetSession().m_nLocalPlayer;
    return nPlayer >= 0 ? GetGamePlayers().GetHero(nPlayer) : nullptr;
}

class CQuestsGameHost final : public IQuestsGame {
public:
    std::vector<SQuestsMapLevel> GetMapLevels() override
    {
        std::vector<SQuestsMapLevel> arrOut;
        CArray<CWorld*>& arrLevels = GetGameLevels();
        const CWorld* pOrigin = nullptr;
        // The first loaded level is the reference for the layout; the neighbour links of all
        // others are followed from it.
        for (int i = 0; i < arrLevels.GetSize() && !pOrigin; ++i)
            pOrigin = arrLevels[i];
        if (!pOrigin)
            return arrOut;
        // The offset into a level's frame is minus its origin in the first level's frame, in squares: its
        // column, and its row (a north neighbour lies at negative y, in the row above).
        int nMinColumn = INT_MAX, nMinRow = INT_MAX;
        for (int i = 0; i < arrLevels.GetSize(); ++i) {
            const CWorld* pLevel = arrLevels[i];
            int dx = 0, dy = 0;
            // The size test also protects the divisions below. A level that cannot be reached from
            // the origin within the link depth has no known place and is left off the map.
            if (!pLevel || pLevel->GetWidth() <= 0 || pLevel->GetHeight() <= 0 ||
                (pLevel != pOrigin && !pOrigin->FindNeighbourOffset(pLevel, dx, dy, MAP_LINK_DEPTH)))
                continue;
            SQuestsMapLevel level;
            // The slot is stored because skipped levels make the index in the result differ from
            // the index in the level array.
            level.nSlot = i;
            // For an east neighbour 128 squares wide dx is -128, which gives column 1; for a north
            // neighbour 128 squares high dy is 128, which gives row -1. The origin itself keeps dx
            // and dy at 0 and lands at 0, 0.
            level.nColumn = -dx / pLevel->GetWidth();
            level.nRow = -dy / pLevel->GetHeight();
            level.nWidth = pLevel->GetWidth() << TERRAIN_SQUARE_SHIFT;
            level.nHeight = pLevel->GetHeight() << TERRAIN_SQUARE_SHIFT;
            level.nSquaresX = pLevel->GetWidth();
            level.nSquaresY = pLevel->GetHeight();
            level.bLowerLayerLook = pLevel->GetLevelType() != 0 ? 1 : 0;
            level.bVisited = pLevel->WasFullyLoaded() ? 1 : 0;
            nMinColumn = std::min(nMinColumn, level.nColumn);
            nMinRow = std::min(nMinRow, level.nRow);
            arrOut.push_back(level);
        }
        // Moves the layout so that its leftmost column and top row are 0: rows -1 and 0 become 0
        // and 1. This needs the minimum over all levels, hence the second pass.
        for (SQuestsMapLevel& level : arrOut) {
            level.nColumn -= nMinColumn;
            level.nRow -= nMinRow;
        }
        return arrOut;
    }
    int GetPictureStepCount(int nSlot) override
    {
        const CWorld* pLevel = LevelInSlot(nSlot);
        return pLevel ? CountMipMapFiles(pLevel->GetFileName().GetText()) : 0;
    }
    bool GetPictureName(int nSlot, int nStep, CSStringA& strName) override
    {
        const CWorld* pLevel = LevelInSlot(nSlot);
        return pLevel && FindMipMapFile(pLevel->GetFileName().GetText(), nStep, strName);
    }
    bool IsSquareExplored(int nSlot, int nSquareX, int nSquareY) override
    {
        const CWorld* pLevel = LevelInSlot(nSlot);
        return pLevel && pLevel->IsSquareExplored(nSquareX, nSquareY);
    }
    std::vector<SQuestsMapSign> GetMapSigns(int nSlot) override
    {
        std::vector<SQuestsMapSign> arrOut;
        if (const CWorld* pLevel = LevelInSlot(nSlot)) {
            const CArray<CMapSign>& arrSigns = pLevel->GetMapSigns();
            for (int i = 0; i < arrSigns.GetSize(); ++i) {
                const int32_t* pWords = arrSigns[i].m_anValues;
                arrOut.push_back({pWords[MAP_SIGN_X], pWords[MAP_SIGN_Y], pWords[MAP_SIGN_KIND]});
            }
        }
        return arrOut;
    }
    std::vector<SQuestsMapTeleport> GetTeleports(int nSlot) override
    {
        std::vector<SQuestsMapTeleport> arrOut;
        if (const CWorld* pLevel = LevelInSlot(nSlot)) {
            // The object pointer goes out as it is, without a check; GetTeleportFacts makes that
            // check before it reads the object.
            for (const CTeleportListItem& item : pLevel->GetTeleportListItems())
                arrOut.push_back({item.m_pObject.Get(), item.m_anValues[TELEPORT_ITEM_SIGN],
                                  item.m_anValues[TELEPORT_ITEM_FROM], item.m_anValues[TELEPORT_ITEM_TO],
                                  CSStringW::FromAnsi(item.m_strName.GetText())});
        }
        return arrOut;
    }
    bool GetTeleportFacts(const CStoreable* pObject, STeleportFacts& facts) override
    {
        // Must come before any other use of pObject, since the map may hold the pointer longer
        // than the object lives. On false the caller's facts are left untouched.
        if (!LiveObject(pObject))
            return false;
        // Starts from the defaults, so an object that stands in no level keeps the default slot
        // and blocked flag instead of values from an earlier call.
        facts = STeleportFacts();
        facts.bTeleport = IsClassIdOf(pObject->GetClassId(), CLASS_ID_TELEPORT);
        facts.bPresent = pObject->HasFlag(OBJECT_FLAG_PLACED);
        facts.nFlagWord = pObject->GetFlags();
        facts.nKind = int(pObject->GetParamsWord(TELEPORT_WORD_KIND));
        if (const CWorld* pLevel = pObject->GetLevel()) {
            facts.nLevelSlot = pLevel->GetLevelNumber();
            facts.bLevelBlocked = pLevel->GetScriptWord() != 0;
        }
        facts.x = pObject->GetPosition().x;
        facts.y = pObject->GetPosition().y;
        return true;
    }
    bool GetLocalViewPosition(int& nSlot, int& x, int& y) override
    {
        // The outputs are written only on success; a hero that is in no level counts as having no
        // position.
        const CStoreable* pHero = LocalHero();
        if (!pHero || !pHero->GetLevel())
            return false;
        nSlot = pHero->GetLevel()->GetLevelNumber();
        const CSPoint3D at = ViewPositionOf(*pHero);
        x = at.x;
        y = at.y;
        return true;
    }
    bool GetCameraGroundPosition(int&, int&, int&) override { return false; }
    uint8_t GetHeroMarkDirection() override
    {
        if (!GetGameCamera())
            return 0;
        // In flight the camera need not look where the hero goes: the mark shows the way the hero's view
        // faces, its saddle's when it rides.
        if (auto* pHero = dynamic_cast<CHero*>(LocalHero())) {
            // A riding hero is judged by its mount, because it is the mount's move mode that tells
            // whether the pair flies.
            const CUnitBase* pMover = pHero->GetMount() ? pHero->GetMount() : pHero;
            if (pMover->GetMoveMode() == MOVE_MODE_FLYING)
                return GetHeroViewAnchor(*pHero).anDir[0];
        }
        // Reached on the ground, and also when there is no local hero or it is not a CHero, since
        // the cast then gives null.
        return CameraAngleToDirection(GetHeroCamera().m_fYaw);
    }
    bool IsLocalHeroActive() override
    {
        const CStoreable* pHero = LocalHero();
        return pHero && pHero->HasFlag(OBJECT_FLAG_ALIVE);
    }
    CPlayerInterface* GetLocalPlayerInterface() override
    {
        CPlayer* pPlayer = GetLocalPlayer();
        return pPlayer ? pPlayer->GetInterface() : nullptr;
    }
    bool RequestPause() override { return m_pause.RequestPause(); }
    void ResumeGame() override { m_pause.ResumeGame(); }

private:
    // The message boxes' pause: only a running single-player game that is not paused is paused.
    CMessageBoxShellHost m_pause;
};

} // namespace

IQuestsGame& QuestsGameHost()
{
    static CQuestsGameHost s_host;
    return s_host;
}
