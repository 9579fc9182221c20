#pragma once
// The network layer's door into the game: the clock it keeps in step, the commands of delivered turns, the
// pause and waiting notices. The shell implements it and installs it at start-up; null before start-up
// and after shutdown. Main thread only, except where a method says otherwise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // The game tick (world turns run) and the game's tick rate per second.
    virtual uint32_t GetGameTick() = 0;
    virtual int GetGameRate() = 0;
    // One command of a delivered turn, from the game's player nPlayer (-1 when unknown).
    virtual void OnGamePacket(const uint8_t* pData, uint32_t nLength, int nPlayer) = 0;
    // The host answered a pause request of nPlayer: refused when he used up his pauses.
    virtual void OnPlayerPause(int nPlayer, bool bRefused) = 0;
    // The delivered turns paused or resumed the game.
    virtual void PauseSounds(bool bPaused) = 0;
    // The line that explains a pause or a wait; empty clears it.
    virtual void ShowWaitingText(const char16_t* szText) = 0;
    // The name of the game's player nPlayer; empty when unknown.
    virtual const char16_t* GetPlayerName(int nPlayer) = 0;

    // ---- texts for the player and the developer ----
    // The name of the player profile in use.
    virtual std::u16string GetLocalPlayerName() { return {}; }
    // A query kept for the layer's later use; always 0.
    virtual uint32_t ReservedQuery() { return 0; }
    // A message in the on-screen message list; ShowHudMessageW does nothing with a null text.
    virtual void ShowHudMessage(std::u16string_view /*text*/) {}
    void ShowHudMessageW(const char16_t* szText)
    {
        if (szText)
            ShowHudMessage(szText);
    }
    // A line of the debug text grid, in row nRow; a null text does nothing.
    virtual void PrintDebugLine(int /*nRow*/, const char* /*szText*/) {}
    virtual void PrintDebugLineW(int /*nRow*/, const char16_t* /*szText*/) {}
    // The layer's status line on screen; a null text does nothing, an empty one clears it.
    virtual void ShowStatusText(const char16_t* /*szText*/) {}

    // ---- joining a running game (a game that offers none refuses every join) ----
    // Host: a player asks to join; the answer goes to the layer's AnswerJoinRequest with nId. False when
    // the question cannot be put yet (the user is still answering another player's): the layer asks
    // again in a later update.
    virtual bool ShowJoinRequest(uint32_t /*nId*/) { return true; }
    // Every peer: the player named szName asks to join the running game.
    virtual void AnnounceJoinRequest(const char16_t* /*szName*/) {}
    // Host: the running game as a snapshot for a joiner; false when it cannot be built.
    virtual bool BuildJoinGameState(std::vector<uint8_t>& /*arrState*/) { return false; }
    // Joiner: restores the host's snapshot as the game of player nJoinSlot; false when it is damaged.
    virtual bool LoadJoinGameState(const uint8_t* /*pData*/, size_t /*nLength*/, int /*nJoinSlot*/) { return false; }
    // Joiner, once the snapshot is restored: the packet of the character its player brings in. The host
    // puts it into the first of the restarted turns in the joiner's name, so every peer, the joiner too,
    // adds that player in the same turn. Empty: the joiner brings none.
    virtual std::vector<uint8_t> BuildJoinCharacterPacket() { return {}; }
    // Every peer: the joined player nPlayer, who gave the name szName, takes part from the restarted
    // turns on.
    virtual void OnJoinReady(int /*nPlayer*/, const char16_t* /*szName*/) {}
    // Host: the game is on its way to joiner nId; the joiner nId is in, or out (its join's windows close).
    virtual void ShowJoinStatus(uint32_t /*nId*/) {}
    virtual void CloseJoinDialogs(uint32_t /*nId*/) {}
    // Players the game holds, and whether player index nPlayer is free for a joiner.
    virtual int GetMaxPlayers() { return 8; }
    virtual bool IsPlayerSlotFree(int /*nPlayer*/) { return true; }

    // ---- players who leave ----
    // Host: player nPlayer left the session; the packet of its leaving order, which the layer puts into
    // the turns in that player's own name, so every peer removes it in the same turn. Empty: none.
    virtual std::vector<uint8_t> BuildPlayerLeftPacket(int /*nPlayer*/) { return {}; }
};

IGameNetwork* GetGameNetwork();
// Installs pGame (null: none); returns the one installed before.
IGameNetwork* SetGameNetwork(IGameNetwork* pGame);
