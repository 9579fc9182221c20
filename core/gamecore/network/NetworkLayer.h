#pragma once
// The multiplayer network layer as the game drives it (turns, the command queue, the pause), reached
// through one process-wide pointer. Start-up installs the peer layer (PeerNetworkLayer.h), idle until a
// session brings it up on a transport; before start-up, after shutdown and in tests that install no
// double, the stand-in (NetworkLayerStandIn.h) answers that no network game runs. The layer reaches the
// game through IGameNetwork (Session/GameNetwork.h); the online service is a seam of its own
// (Session/OnlineService.h). Main thread only.
#include <cstdint>

#include "gamecore/Session/GameNetwork.h"

class INetworkLayer {
public:
    virtual ~INetworkLayer() = default;

    // ---- network game ----

    // Per-frame (single player) or per-tick (network game) network processing.
    virtual void Update() = 0;
    // Parks one encoded game packet of the local player with its send flags until the tick's flush;
    // false when no network game can take it.
    virtual bool QueueCommandBuffer(const void* pData, uint32_t nLength, uint8_t nFlags) = 0;
    // Moves the pending command buffers into the out-stream (once per tick).
    virtual void FlushQueuedCommands() = 0;
    // True when more complete turns wait than the peer should hold.
    virtual bool IsTurnBacklogged() = 0;
    // s_nGameStepTicks at the start of the granted turn; a turn is used up when it + the turn length
    // <= that.
    virtual int GetTurnStartTick() const = 0;
    // The session's settings: ticks per turn, ticks between sends, turns a peer may lag behind.
    virtual int GetTurnLength() const = 0;
    virtual int GetIOFrequency() const = 0;
    virtual int GetMaxClientsDiff() const = 0;
    // True while a player has paused the network game.
    virtual bool IsPaused() const = 0;
    // The local hero (an opaque world object), null when none.
    virtual void* GetLocalHero() = 0;
    // The local hero's controller, null when none.
    virtual void* GetLocalHeroController(void* pHero) = 0;
    virtual void UpdateLocalHeroController(void* pController) = 0;
    // Called when the world step counter changed.
    virtual void RefreshLocalCommandInfo() = 0;
    // Sends one of the layer's own commands (the pause request 0xFD among them) at once; false when no
    // network game can take it.
    virtual bool SendShortCommand(const void* /*pData*/, uint32_t /*nLength*/) { return false; }
};

// The installed network layer: the stand-in unless another one is installed.
INetworkLayer& GetNetworkLayer();
// Installs pLayer (null: the stand-in again); returns the one installed before.
INetworkLayer* SetNetworkLayer(INetworkLayer* pLayer);
