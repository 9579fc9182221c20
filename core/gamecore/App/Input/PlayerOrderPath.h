#pragma once
// The player command layer's issuing side, the one path of the local player's orders in every kind of
// game: each order gets the next command number, the local hero's own controller may change or refuse it
// (a jump it makes at once), its riding controller sees it next (pace and steering change the ride at
// once, and it may hold an order back); in a network game it then leaves as a command packet for the
// network layer and comes back, like every other player's orders, through the turn stream
// (ReceivedCommands.h); in a single-player game it waits in the local player's queue for the next world
// turn. Main thread only.
#include <cstdint>

#include "gamecore/App/Network/CommandSendFlags.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"

class CPlayerOrderPath : public IPlayerOrderPath {
public:
    // bForce: also while the network game is paused (the layer's own orders).
    void IssuePlayerCommand(CCommand* pCommand, int bForce) override;
    // Game start and end: numbering from 1 again, the send flags' intervals forgotten.
    void Reset() override;
    int32_t GetNextCommandNumber() const override { return m_nIssued + 1; }
    void SetNextCommandNumber(int32_t nNumber) override { m_nIssued = nNumber - 1; }

private:
    int32_t m_nIssued = 0;
    CCommandSendFlags m_sendFlags;
};
