/*
 * Creates the local player's hero at a level's start marker and answers which hero is the local
 * one. CreateLocalHero needs the levels and the local player slot in place, since it takes the
 * marker from the former and the hero's owner from the latter. Beside the player's hero there is
 * one stand-alone hero in shared static state, which GetLocalHero falls back on.
 * PlaceStandAloneHero moves that hero only after it has been set and its mode switched on.
 */
#include "gamecore/App/Game/LocalHero.h"

#include <cstdio>
#include <iterator>

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

namespace {

// The first level with a "Start" marker, and that marker.
CWorld* FindStart(CLevelMarker& start)
{
    for (CWorld* pLevel : GetGameLevels()) {
        // Levels without a passability map are passed over, even if they have a start marker.
        if (!pLevel || !pLevel->HasPassabilityMap())
            continue;
        const int nIndex = pLevel->FindMarker("Start", 0, false);
        if (nIndex >= 0) {
            // The marker is written only on success; otherwise the caller's value stays as it was.
            start = pLevel->GetMarkers()[nIndex];
            return pLevel;
        }
    }
    return nullptr;
}

// The new character plays the next single-player game and joins the account for network games.
void NewCharacterCommand(const char* szTemplate)
{
    const SCharacterCreationParams params(szTemplate ? GetUpdateIdByName(szTemplate) : 0);
    // The parameters are applied only once the table has taken the character, so a refused
    // template leaves the new-character state alone.
    if (!GetCharacterTable().AddCharacter(params)) {
        std::fprintf(stderr, "Quellmoor: no new character of %s: not a hero template, or the table is full.\n",
                     szTemplate ? szTemplate : "");
        return;
    }
    params.Apply();
}

// A network game plays the account's current character; any other game a new character of the
// new-character state.
CHero* CreateHeroOfGame(int nLocal)
{
    if (!GetSession().m_bNetworkGame && !GetSession().m_bChannelGame)
        return CreateHeroFromTemplate(GetNewCharacterParams(), nLocal);
    SHeroCharacterRecord record;
    // Without a current record the result is null, and CreateLocalHero then places nothing.
    return GetCharacterTable().GetCurrentRecord(record) ? CreateHeroFromRecord(record, nLocal) : nullptr;
}

bool RegisterLocalHeroCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Game.NewCharacter", NewCharacterCommand, "makes a new hero from a character record"),
    };
    return RegisterConsoleDecls(decls);
}
// Initialising this static runs the registration; its value is not read.
[[maybe_unused]] const bool s_bLocalHeroCommandsRegistered = RegisterLocalHeroCommands();

} // namespace

void CreateLocalHero()
{
    const int nLocal = GetSession().m_nLocalPlayer;
    if (nLocal < 0)
        return;
    // The start is looked up before the hero is made, so a game without one creates no hero that
    // would have to be released again.
    CLevelMarker start;
    CWorld* pLevel = FindStart(start);
    if (!pLevel)
        return;
    CHero* pHero = CreateHeroOfGame(nLocal);
    if (!pHero)
        return;
    if (GetSession().m_bNetworkGame || GetSession().m_bChannelGame)
        CopyHeroQuickSlotsToCustomRows(*pHero);
    const uint8_t anDir[3] = {start.m_nDirection, 0, 0};
    pHero->PlaceInLevel(pLevel, {start.m_nX, start.m_nY, start.m_nZ}, anDir, 0, 0, 0);
    // Gives up the reference held here since creation; pHero must not be used after this.
    pHero->Release();
}

void CopyHeroQuickSlotsToCustomRows(const CHero& hero)
{
    if (const CHeroGameplayData* pRecord = GetCharacterTable().FindCharacter(hero.m_nCharacterId))
        GetCustomCommandRows().TakeQuickSlotArrays(pRecord->m_aQuickSlots);
}

bool FindLocalStart(int& nLevel, int& nX, int& nY)
{
    CLevelMarker start;
    CWorld* pLevel = FindStart(start);
    // The result is an index into the game levels, or -1 without a start; the coordinates then
    // come from an untouched marker and mean nothing.
    nLevel = pLevel ? GetGameLevels().IndexOf(pLevel) : -1;
    nX = start.m_nX;
    nY = start.m_nY;
    return nLevel >= 0;
}

namespace {

struct SStandAloneHero {
    CRef<CHero> pHero;
    bool bMode = false;
};

SStandAloneHero& StandAlone()
{
    static SStandAloneHero s_standAlone;
    return s_standAlone;
}

// How far around the level's centre the stand-alone hero's place is looked for.
constexpr int STAND_ALONE_PLACE_SEARCH = 1024;

} // namespace

CHero* GetLocalHero()
{
    const CPlayer* pLocal = GetLocalPlayer();
    CStoreable* pObject = pLocal ? pLocal->GetHero() : nullptr;
    // The class check guards the cast: a player's object of another class is not returned, and the
    // stand-alone hero is tried instead.
    if (pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_HERO))
        return static_cast<CHero*>(pObject);
    CHero* pStandAlone = StandAlone().pHero.Get();
    // The stand-alone hero counts only while linked; GetStandAloneHero returns it in either state.
    return pStandAlone && pStandAlone->HasFlag(OBJECT_FLAG_LINKED) ? pStandAlone : nullptr;
}

void SetStandAloneHero(CHero* pHero)
{
    StandAlone().pHero.Share(pHero);
}

CHero* GetStandAloneHero()
{
    return StandAlone().pHero.Get();
}

void SetStandAloneHeroMode(bool bOn)
{
    StandAlone().bMode = bOn;
}

bool IsStandAloneHeroMode()
{
    return StandAlone().bMode;
}

void ReleaseStandAloneHero()
{
    StandAlone().pHero.Release();
    StandAlone().bMode = false;
}

void PlaceStandAloneHero(CWorld* pLevel)
{
    CHero* pHero = StandAlone().pHero.Get();
    if (!pHero || !StandAlone().bMode)
        return;
    // Removal comes before the level check, so calling with a null level just takes the hero out
    // of its level.
    if (pHero->HasFlag(OBJECT_FLAG_LINKED))
        pHero->RemoveFromLevel(0);
    if (!pLevel)
        return;
    // The middle in world units: a level 100 squares wide gives the x at which square 50 begins.
    const CSPoint3D centre{(pLevel->GetWidth() << TERRAIN_SQUARE_SHIFT) / 2, (pLevel->GetHeight() << TERRAIN_SQUARE_SHIFT) / 2, 0};
    CSPoint3D place = centre;
    // A failed search may have altered place, so the centre is set again and the hero is placed
    // there regardless.
    if (!FindFreePlaceNearUnit(*pHero, place, *pLevel, STAND_ALONE_PLACE_SEARCH, centre, 0))
        place = centre;
    const uint8_t anDirection[3] = {pHero->GetDirection()[0], pHero->GetDirection()[1], pHero->GetDirection()[2]};
    pHero->PlaceInLevel(pLevel, place, anDirection, 0, 0, 0);
}
