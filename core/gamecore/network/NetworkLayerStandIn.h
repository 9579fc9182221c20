#pragma once
// The network layer and online client until they are built: no network game can run and there is
// never a connection, so there is no turn, no backlog, no queued command and nothing to close, poll or
// keep alive. The session's settings keep their defaults.
#include "gamecore/network/NetworkLayer.h"

class CNetworkLayerStandIn : public INetworkLayer {
public:
    void Update() override {}
    int QueueCommandBuffer(const void*, uint32_t, uint8_t) override { return 0; }
    void FlushQueuedCommands() override {}
    int IsTurnBacklogged() override { return 0; }
    int GetTurnStartTick() const override { return 0; }
    int GetTurnLength() const override { return 4; }
    int GetIOFrequency() const override { return 5; }
    int GetMaxClientsDiff() const override { return 8; }
    int IsPaused() const override { return 0; }
    void* GetLocalHero() override { return nullptr; }
    void* GetLocalHeroController(void*) override { return nullptr; }
    void UpdateLocalHeroController(void*) override {}
    void RefreshLocalCommandInfo() override {}

};
