// The session's players as the world sees them, registered with the game players' door below the shell.
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Session/GamePlayers.h"

namespace {

// The running game's players by slot.
class CSessionPlayers final : public IGamePlayers {
public:
    // The size of the player array, not a count of heroes: a slot below it can still answer null
    // from GetHero.
    int GetSlotCount() const override { return GetSession().m_arrPlayers.GetSize(); }
    CStoreable* GetHero(int nSlot) const override
    {
        const CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
        return pPlayer ? pPlayer->GetHero() : nullptr;
    }
    CSStringW GetPlayerName(int nSlot) const override
    {
        const CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
        return pPlayer ? pPlayer->GetName() : CSStringW();
    }
    CSStringW GetPlayerGuildName(int nSlot) const override
    {
        const CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
        return pPlayer ? pPlayer->GetGuildName() : CSStringW();
    }
    // False tells the caller that the slot has no player and the hero was not taken; a null hero
    // for an existing player still returns true.
    bool SetHero(int nSlot, CStoreable* pHero) override
    {
        CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
        if (!pPlayer)
            return false;
        pPlayer->SetHero(pHero);
        return true;
    }
};

IGamePlayers& SessionPlayers()
{
    static CSessionPlayers s_players;
    return s_players;
}

// Runs during static initialization, before main. It hands over the function, not the object, and
// s_players is constructed at the first call of SessionPlayers.
[[maybe_unused]] const bool s_bSessionPlayersRegistered = RegisterSessionPlayers(SessionPlayers);

}  // namespace
