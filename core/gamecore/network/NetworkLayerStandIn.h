#pragma once
// The network layer while none is installed: no network game runs, so there is no turn, no backlog and
// no queued command. The session's settings keep their defaults.
#include "gamecore/network/NetworkLayer.h"

class CNetworkLayerStandIn : public INetworkLayer {
public:
    void Update() override {}
    bool QueueCommandBuffer(const void*, uint32_t, uint8_t) override { return false; }
    void FlushQueuedCommands() override {}
    bool IsTurnBacklogged() override { return false; }
    int GetTurnStartTick() const override { return 0; }
    int GetTurnLength() const override { return 4; }
    int GetIOFrequency() const override { return 5; }
    int GetMaxClientsDiff() const override { return 8; }
    bool IsPaused() const override { return false; }
    void* GetLocalHero() override { return nullptr; }
    void* GetLocalHeroController(void*) override { return nullptr; }
    void UpdateLocalHeroController(void*) override {}
    void RefreshLocalCommandInfo() override {}
};
