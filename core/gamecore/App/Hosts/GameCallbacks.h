#pragma once
// The game's implementations of the call-back interfaces through which the engine, the interface and
// the network layer reach the game. Start-up creates one of each.
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/GameNetwork.h"
#include "gamecore/Session/InterfaceHost.h"

#include <string>

// The last player's profile, or the profile defaults when none can be loaded (false: the player must
// choose one). A benchmark run plays its script with the machine's settings and needs no player.
bool LoadStartProfileOrDefaults();

// It is also the interface item engine's host: clock, frames, cursor and pad.
class CGameInterface final : public IGameInterface, public IInterfaceHost {
public:
    void* GetWindow() override;
    void* GetInstance() override;
    // The input devices' messages: the capture keys and input capture see them first; a replay
    // swallows them. The rest go on as DispatchInputMessage sends them.
    int OnInputMessage(int nMessage, const void* pRecord, int nButtons) override;
    // A benchmark run plays its script with the machine's settings, not a player's profile.
    void LoadStartProfile() override;
    void StartFastForward() override;
    // Closes the in-game input line when it is the active dialog.
    void OnDialogActivating() override;
    // The movement keys of either binding table, the pad's left stick, the hero camera's heading, and the
    // local hero's life, points, mount and the mount's gait; the world takes input unless the
    // presentation switched it off.
    bool SampleHeroInput(SInputSample& sample) override;
    int FindKeyActions(int nKey, int bPressed, SKeyActionHit* pHits, int nMax) override;
    bool GetActionKeyName(int nActionId, CSStringW& strText) override;
    void SetPauseMode(int nMode) override;
    // The current settings' "AutoSave" and "AutoSaveMin".
    void GetAutosaveSettings(int& bOn, int& nMinutes) override;
    int GetConsoleScrollSpeed() override;
    // Both need 10 MB free on the user folder's disk.
    bool AutoSave() override;
    bool QuickSave() override;
    // The load-progress dialog.
    CGameLoadProgress* NewGameLoadProgress(int bLevelLayout, int bCornerLayout, const char* szBackground) override;
    // Thirtieths of a second of the clock since the first call.
    uint32_t GetInterfaceTime() override;
    // The render steps of the running loop.
    uint32_t GetFrameCount() override;
    void GetCursorPosition(int& nX8, int& nY8) override;
    void SetCursorPosition(int x, int y) override;
    bool IsPadInUse() override;
    uint32_t GetMouseButtons() override;
    // The pad's sticks as the input devices read them this pass (raw, outside their dead zones).
    void GetPadLeftStick(int& x, int& y) override;
    void GetPadRightStick(float& x, float& y) override;
    bool IsPadCodeHeld(int nCode) override;
    bool IsKeyHeld(int nScanCode) override;
    // The in-game interface's movement input (the keys while no pad is in use) of this pass.
    bool GetMouseMoveDirection(uint8_t& nDirection) override;
    void PrintDebugLine(int nRow, const char* szText) override;
};

// An input message to the dialogs first, then, when none took it and a game runs, to the key commands
// and the HUD; the interface's answer is returned.
int DispatchInputMessage(int nMessage, const void* pRecord, int nButtons);

class CGameNetwork final : public IGameNetwork {
public:
    int GetTurnCounter() override;
    void ResetTurnCounter() override;
    uint32_t GetTicksBehind() override;
    void AdjustGameInterval(int nStep, int nBand) override;
    uint32_t GetGameTick() override;
    int GetGameRate() override;
    // A delivered packet goes to the decoder (GamePackets.h); a packet whose command is not taken is
    // counted as dropped.
    void OnGamePacket(const uint8_t* pData, uint32_t nLength, int nPlayer) override;
    // The pause answer shows on screen (ShowPauseEvent); the pause stops and resumes every playing sound.
    void OnPlayerPause(int nPlayer, bool bRefused) override;
    void PauseSounds(bool bPaused) override;
    // The line stands on screen where a pause text would (the console reads the layer's own copy).
    void ShowWaitingText(const char16_t* szText) override;
    // The player's name, empty for an index that names no player.
    const char16_t* GetPlayerName(int nPlayer) override;
    std::u16string GetLocalPlayerName() override;
    void ShowHudMessage(std::u16string_view text) override;
    void PrintDebugLine(int nRow, const char* szText) override;
    void PrintDebugLineW(int nRow, const char16_t* szText) override;
    // Status text 2 of the screen display.
    void ShowStatusText(const char16_t* szText) override;

    // Joining a running game. The host's user answers the request box (JoinSessionShellHost.h), or the
    // console's "Network.AcceptJoinsUnasked" does. The snapshot is the game state a save holds, written
    // for a joiner; the joiner restores it as the game of its player index, then sends its character
    // (GamePackets.h), from which every peer adds the joined player and its hero.
    bool ShowJoinRequest(uint32_t nId) override;
    bool BuildJoinGameState(std::vector<uint8_t>& arrState) override;
    bool LoadJoinGameState(const uint8_t* pData, size_t nLength, int nJoinSlot) override;
    // Every player's messages say who asks to join and who joined, by the name the joiner gave.
    void AnnounceJoinRequest(const char16_t* szName) override;
    std::vector<uint8_t> BuildJoinCharacterPacket() override;
    void OnJoinReady(int nPlayer, const char16_t* szName) override;
    // The host's window of the players being sent the game (JoinProgressDialogs.h).
    void ShowJoinStatus(uint32_t nId) override;
    void CloseJoinDialogs(uint32_t nId) override;
    int GetMaxPlayers() override;
    bool IsPlayerSlotFree(int nPlayer) override;
    // The player-left order (type 176) of player nPlayer, naming that player.
    std::vector<uint8_t> BuildPlayerLeftPacket(int nPlayer) override;

    uint32_t GetDroppedPackets() const { return m_nDroppedPackets; }

private:
    uint32_t m_nDroppedPackets = 0;
};
