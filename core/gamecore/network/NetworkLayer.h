#pragma once
// The multiplayer network layer as the session drives it, and the call-back interfaces through which
// the engine, the interface and the network layer reach the game. Until the network layer is built no
// network game can run: there is no turn, no backlog and no queued command.
#include <cstdint>

// s_nGameStepTicks at the start of the granted turn; a turn is used up when it + TurnLength <= that.
extern int s_nTurnStartTick;
extern int TurnLength;
extern int IOFrequency;
extern int MaxClientsDiff;
extern int s_bNetworkPause;

// Per-frame (single player) or per-tick (network game) network processing.
void NetworkLayerUpdate();
// Moves the pending command buffers into the out-stream (once per tick).
void FlushQueuedCommands();
// Non-zero when more complete turns wait than the peer should hold.
int IsNetworkTurnBacklogged();
void NetworkPacketReplayStep();
// The local hero (an opaque world object), null when none.
void* GetLocalHero();
// The local hero's controller, null when none.
void* GetLocalHeroController(void* pHero);
void UpdateLocalHeroController(void* pController);
// Called when the world step counter changed.
void RefreshLocalCommandInfo();

// The network layer's call-back interface into the game.
class IGameNetwork {
public:
    virtual ~IGameNetwork() = default;
    // The turn counter (the session's GameTick count) and its reset.
    virtual int GetTurnCounter() = 0;
    virtual void ResetTurnCounter() = 0;
    // Whole tick intervals the schedule is behind.
    virtual uint32_t GetTicksBehind() = 0;
    // Nudges the tick interval: step first, band second (both per mille).
    virtual void AdjustGameInterval(int nStep, int nBand) = 0;
};

// The engine's and interface's call-back interface into the game.
class IGameInterface {
public:
    virtual ~IGameInterface() = default;
    // The main window (opaque), and the program instance (none on this platform).
    virtual void* GetWindow() = 0;
    virtual void* GetInstance() = 0;
    // Routes one input message to the key commands and the interface.
    virtual int OnInputMessage(int nMessage, const void* pRecord, int nButtons) = 0;
};
