/*
 * Keeps one pending switch to another campaign file and adds or removes players while a network
 * game runs. A switch is stored first and carried out later by ApplyPendingNetworkSwitch, which
 * builds a configuration from the players as they then are, starts the game with it and clears the
 * request. Adding and removing work directly on the session's player slots, its stored
 * configuration and the levels, and tell the scripts once the slot has changed.
 */
#include "gamecore/App/Network/NetworkGameChanges.h"

#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionScripts.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Generic.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/World/World.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"

#include <cstdio>

namespace {

// The setter accepts only three non-empty texts and clearing empties them together, so through
// these functions the texts are either all present or all empty.
struct SPendingSwitch {
    CSStringA m_strCampaignFile;
    CSStringA m_strStartArgument;
    CSStringA m_strThird;
};

SPendingSwitch s_pending;

bool IsText(const char* szText)
{
    return szText && *szText;
}

bool IsPlayableSlot(int nSlot)
{
    return nSlot >= 0 && nSlot < MAX_PLAYER_SLOTS;
}

// The configuration of the running game's players as they are now.
CNetworkGameConfig BuildSwitchConfig()
{
    CNetworkGameConfig config;
    config.m_strCampaignFile = s_pending.m_strCampaignFile;
    config.m_strStartArgument = s_pending.m_strStartArgument;
    config.m_arrGuilds = GetSessionGuilds();
    for (int i = 0; i < GetSession().m_arrPlayers.GetSize(); ++i) {
        const CPlayer* pPlayer = GetSession().m_arrPlayers[i];
        // An empty slot still gets an entry, so that entry index and slot number stay equal:
        // players in slots 0 and 2 give three entries, the middle one empty.
        if (!pPlayer) {
            config.AddPlayer(PLAYER_STATE_EMPTY, CSStringW());
            continue;
        }
        const int nEntry =
            config.AddPlayer(pPlayer->IsLocal() ? PLAYER_STATE_LOCAL : PLAYER_STATE_REMOTE, pPlayer->GetName());
        SHeroCharacterRecord& hero = config.m_arrPlayers[nEntry].m_hero;
        // The hero's own character data join the record with the hero code; the guild stays with the player.
        if (nEntry < GetSessionNetworkConfig().m_arrPlayers.GetSize())
            hero = GetSessionNetworkConfig().m_arrPlayers[nEntry].m_hero;
        // Must follow the copy of the record above, which would otherwise overwrite the player's
        // current guild with the stored one.
        hero.m_strGuildName = pPlayer->GetGuildName();
    }
    return config;
}

} // namespace

void GetPendingNetworkSwitch(CSStringA& strCampaignFile, CSStringA& strStartArgument, CSStringA& strThird)
{
    strCampaignFile = s_pending.m_strCampaignFile;
    strStartArgument = s_pending.m_strStartArgument;
    strThird = s_pending.m_strThird;
}

void SetPendingNetworkSwitch(const char* szCampaignFile, const char* szStartArgument, const char* szThird)
{
    // A refused call leaves an earlier pending switch in place; an accepted one replaces it.
    if (!IsText(szCampaignFile) || !IsText(szStartArgument) || !IsText(szThird) || !IsNetworkSession())
        return;
    s_pending.m_strCampaignFile = szCampaignFile;
    s_pending.m_strStartArgument = szStartArgument;
    s_pending.m_strThird = szThird;
}

bool IsNetworkSwitchPending()
{
    return !s_pending.m_strCampaignFile.IsEmpty() && !s_pending.m_strStartArgument.IsEmpty();
}

void ApplyPendingNetworkSwitch()
{
    if (!IsNetworkSwitchPending())
        return;
    // The configuration is a separate copy, complete before the start begins, so it doesn't depend
    // on the session's players during the restart.
    const CNetworkGameConfig config = BuildSwitchConfig();
    StartNetworkGame(config, 1);
    // Once cleared, a further call in the same turn finds nothing pending and doesn't start the
    // game again.
    ClearPendingNetworkSwitch();
}

void ClearPendingNetworkSwitch()
{
    s_pending = SPendingSwitch();
}

CHero* AddNetworkPlayer(int nSlot, const CSStringW& strName, const SHeroCharacterRecord& record, int32_t nLevel,
                        int32_t nX, int32_t nY)
{
    // A slot out of range or already taken changes nothing and gives null.
    if (!IsPlayableSlot(nSlot) || GetSession().GetPlayer(nSlot))
        return nullptr;
    auto* pPlayer = new CPlayer();
    pPlayer->SetUp(nSlot);
    pPlayer->SetLocal(nSlot == GetSession().m_nLocalPlayer);
    pPlayer->SetName(strName);
    // A guild that the session's list doesn't hold is passed with index -1.
    pPlayer->SetGuild(record.m_strGuildName, FindGuild(GetSessionGuilds(), record.m_strGuildName));
    SetPlayerSlot(pPlayer, nSlot);
    // The configuration may hold fewer entries than the slot needs: with 3 entries, slot 5 grows
    // it to 6. BuildSwitchConfig later takes the player's character from this entry, so it must be
    // kept up to date.
    if (nSlot >= GetSessionNetworkConfig().m_arrPlayers.GetSize())
        GetSessionNetworkConfig().m_arrPlayers.SetSize(nSlot + 1);
    GetSessionNetworkConfig().m_arrPlayers[nSlot].m_nState = pPlayer->IsLocal() ? PLAYER_STATE_LOCAL : PLAYER_STATE_REMOTE;
    GetSessionNetworkConfig().m_arrPlayers[nSlot].m_strName = strName;
    GetSessionNetworkConfig().m_arrPlayers[nSlot].m_hero = record;
    CRef<CHero> pHero;
    pHero.Attach(CreateHeroFromRecord(record, nSlot));
    // An index outside the level list gives no level, and the hero is then not placed.
    CWorld* pLevel = nLevel >= 0 && nLevel < GetGameLevels().GetSize() ? GetGameLevels()[nLevel] : nullptr;
    if (pHero && pLevel) {
        pHero->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
        PlaceCreatedObject(*pHero, *pLevel, {nX, nY, 0}, 0);
    }
    // Runs even when no hero was made or placed, because the player has joined in either case.
    NotifyScriptsPlayerAdded(nSlot, nLevel, nX, nY);
    return pHero.Get();
}

void RemoveNetworkPlayer(int nSlot)
{
    CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
    if (!pPlayer)
        return;
    // The campaign hears of the leaving while the player is still in its slot; the scripts are
    // told further down, after the slot is emptied.
    NotifyCampaignPlayerLeaving(nSlot);
    if (CPlayerInterface* pInterface = pPlayer->GetInterface()) {
        if (pInterface->IsInConversation())
            pInterface->EndConversation(0);
        if (pInterface->IsInScriptPause())
            pInterface->EndScriptPause();
    }
    // The hero goes with its player: nobody steers it any more.
    CRef<CStoreable> pHero;
    // Takes a reference of its own before the player is deleted, so the hero can still be examined
    // and removed from its level afterwards.
    pHero.Share(pPlayer->GetHero());
    delete pPlayer;
    GetSession().m_arrPlayers[nSlot] = nullptr;
    // Noted before the removal, both to skip a hero that stands in no level and to word the
    // message at the end.
    const bool bHeroRemoved = pHero && pHero->HasFlag(OBJECT_FLAG_LINKED);
    if (bHeroRemoved)
        pHero->RemoveFromLevel(1);
    NotifyScriptsPlayerRemoved(nSlot);
    // The levels' objects forget the player (units its loot marks).
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel)
            pLevel->NotifyPlayerLeft(nSlot);
    }
    // Slots count from 0 but the message from 1, so slot 0 is reported as player 1.
    std::printf("Quellmoor: player %d left the game%s.\n", nSlot + 1, bHeroRemoved ? ", and its hero the world" : "");
    std::fflush(stdout);
}
