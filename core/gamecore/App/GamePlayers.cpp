/*
 * Answers which hero stands in a player slot through a replaceable source, by default the
 * session's own player array.
 */
#include "gamecore/App/GamePlayers.h"

#include "gamecore/App/Player.h"
#include "gamecore/App/SessionState.h"

namespace {

// The running game's players by slot.
class CSessionPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return s_arrPlayers.GetSize(); }
    CStoreable* GetHero(int nSlot) const override
    {
        const CPlayer* pPlayer = nSlot >= 0 && nSlot < s_arrPlayers.GetSize() ? s_arrPlayers[nSlot] : nullptr;
        return pPlayer ? pPlayer->GetHero() : nullptr;
    }
};

CSessionPlayers s_sessionPlayers;
IGamePlayers* s_pPlayers = &s_sessionPlayers;

} // namespace

IGamePlayers& GetGamePlayers()
{
    return *s_pPlayers;
}

// The pointer is kept but not owned, so a replacement must outlive its use; null brings the
// session's players back.
void SetGamePlayers(IGamePlayers* pPlayers)
{
    s_pPlayers = pPlayers ? pPlayers : &s_sessionPlayers;
}
