#pragma once
// The game's path for the local player's orders: each gets the next issue number, the local hero's riding
// controller sees it first (pace and steering change the ride at once, and it may hold an order back),
// then it waits in the local player's queue for the next world turn. Main thread only.
#include <cstdint>

#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"

class CPlayerOrderPath : public IPlayerOrderPath {
public:
    void IssuePlayerCommand(CCommand* pCommand, int bForce) override;

private:
    int32_t m_nIssued = 0;
};
