#include "gamecore/App/Game/LocalHero.h"

#include <cstdio>
#include <iterator>

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

namespace {

// The first level with a "Start" marker, and that marker.
CWorld* FindStart(CLevelMarker& start)
{
    for (CWorld* pLevel : GetGameLevels()) {
        if (!pLevel || !pLevel->HasPassabilityMap())
            continue;
        const int nIndex = pLevel->FindMarker("Start", 0, false);
        if (nIndex >= 0) {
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
    return GetCharacterTable().GetCurrentRecord(record) ? CreateHeroFromRecord(record, nLocal) : nullptr;
}

bool RegisterLocalHeroCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Game.NewCharacter", NewCharacterCommand, "makes a new hero from a character record"),
    };
    return RegisterConsoleDecls(decls);
}
[[maybe_unused]] const bool s_bLocalHeroCommandsRegistered = RegisterLocalHeroCommands();

} // namespace

void CreateLocalHero()
{
    const int nLocal = GetSession().m_nLocalPlayer;
    if (nLocal < 0)
        return;
    CLevelMarker start;
    CWorld* pLevel = FindStart(start);
    if (!pLevel)
        return;
    CHero* pHero = CreateHeroOfGame(nLocal);
    if (!pHero)
        return;
    const uint8_t anDir[3] = {start.m_nDirection, 0, 0};
    pHero->PlaceInLevel(pLevel, {start.m_nX, start.m_nY, start.m_nZ}, anDir, 0, 0, 0);
    pHero->Release();
}

bool FindLocalStart(int& nLevel, int& nX, int& nY)
{
    CLevelMarker start;
    CWorld* pLevel = FindStart(start);
    nLevel = pLevel ? GetGameLevels().IndexOf(pLevel) : -1;
    nX = start.m_nX;
    nY = start.m_nY;
    return nLevel >= 0;
}

CHero* GetLocalHero()
{
    const CPlayer* pLocal = GetLocalPlayer();
    CStoreable* pObject = pLocal ? pLocal->GetHero() : nullptr;
    return pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_HERO) ? static_cast<CHero*>(pObject) : nullptr;
}
