#include "gamecore/App/GamePlayers.h"

namespace {

class CNoPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 0; }
    CStoreable* GetHero(int) const override { return nullptr; }
};

CNoPlayers s_noPlayers;
IGamePlayers* s_pPlayers = &s_noPlayers;

} // namespace

IGamePlayers& GetGamePlayers()
{
    return *s_pPlayers;
}

void SetGamePlayers(IGamePlayers* pPlayers)
{
    s_pPlayers = pPlayers ? pPlayers : &s_noPlayers;
}
