#pragma once
// The game's implementations of the call-back interfaces through which the engine, the interface and
// the network layer reach the game. Start-up creates one of each.
#include "gamecore/network/NetworkLayer.h"

class CGameInterface final : public IGameInterface {
public:
    void* GetWindow() override;
    void* GetInstance() override;
    // The input devices' messages: to the key commands and the HUD while a game runs, else to the
    // dialogs; the interface's answer is returned.
    int OnInputMessage(int nMessage, const void* pRecord, int nButtons) override;
};

class CGameNetwork final : public IGameNetwork {
public:
    int GetTurnCounter() override;
    void ResetTurnCounter() override;
    uint32_t GetTicksBehind() override;
    void AdjustGameInterval(int nStep, int nBand) override;
};
