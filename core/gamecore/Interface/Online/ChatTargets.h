#pragma once
// Who a typed chat line goes to, shared by the chat input line and the chat windows. In a network game
// with n player slots the targets are 0 (every other present player), 1 (the local hero's team) and
// 2 + k (the player in slot k); a target is valid only when the local slot is present and the target
// has at least one recipient. The last target chosen outlives the line and the windows, so the next
// one opens on it.
//
// What the chat needs of the running game (players, teams, the network layer, voice chat, the
// console, key bindings) comes through IChatHost, which the shell installs at start-up; without one
// the chat answers as a single-player game with no players. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum EChatGameKind { CHAT_GAME_SINGLE = 0, CHAT_GAME_NETWORK = 1, CHAT_GAME_ONLINE = 2 };

// Key actions the chat dialogs answer while they are open.
constexpr int KEY_ACTION_TOGGLE_CHAT = 232;
constexpr int KEY_ACTION_ONLINE_GAME_LIST = 233;
// Leaves the lobby of a network game.
constexpr int KEY_ACTION_LEAVE_LOBBY = 234;

constexpr int CHAT_TARGET_ALL = 0;
constexpr int CHAT_TARGET_TEAM = 1;
constexpr int CHAT_TARGET_FIRST_PLAYER = 2;
constexpr int CHAT_TARGET_NONE = -1;
// The mask SendNetworkText takes for every player.
constexpr uint32_t CHAT_MASK_EVERYONE = 0xFFFFFFFFu;

class IChatHost {
public:
    virtual ~IChatHost() = default;
    virtual EChatGameKind GetChatGameKind() = 0;
    // ---- the players of a network game ----
    virtual int GetPlayerSlotCount() = 0;
    virtual int GetLocalPlayerSlot() = 0;
    virtual bool IsPlayerPresent(int nSlot) = 0;
    // The name as the player chose it (not escaped).
    virtual std::u16string GetPlayerName(int nSlot) = 0;
    // The team number of the slot's hero; negative for none or without a hero.
    virtual int GetHeroTeam(int nSlot) = 0;
    // ---- sending ----
    virtual void SendNetworkText(std::u16string_view text, uint32_t nMask) = 0;
    virtual bool IsVoiceChatOn() = 0;
    virtual void SetVoiceTargets(uint32_t nMask) = 0;
    // ---- single-player games: the console ----
    virtual void RunConsoleLine(const std::string& line) = 0;
    virtual std::vector<std::string> GetConsoleHistory() = 0;
    // ---- keys ----
    virtual bool IsKeyBoundTo(int nKey, int nKeyAction) = 0;
    virtual void RunOnlineGameListCommand() = 0;
};

IChatHost& GetChatHost();
// Null: none (the single-player answers); returns the one it replaces (null for the stand-in).
IChatHost* SetChatHost(IChatHost* pHost);

int GetLastChatTarget();
void SetLastChatTarget(int nTarget);

// 1 and the label when the target is valid (player names escaped for the rich-text interpreter), else
// 0 and an empty label.
int ChatTargetLabel(int nTarget, std::u16string& label);
// The recipients of a target, one bit per slot.
uint32_t ChatTargetMask(int nTarget);
// Steps once in nDirection (+1 forward, -1 back) when bStepFirst is set, then tries up to n + 2 targets,
// stepping after each invalid one: 1 with the label at the first valid one, else 0.
int StepChatTarget(int& nTarget, std::u16string& label, int nDirection, int bStepFirst);
// StepChatTarget; a target found becomes the last one and, with voice chat on, the voice targets.
int ChooseChatTarget(int& nTarget, std::u16string& label, int nDirection, int bStepFirst);
// Sends a typed line the way the running game takes it: to the online connection's chat input, or to
// the target's players (everyone for target 0 or none, else the target's mask and the local player).
// Empty lines are not sent.
void SendChatText(int nTarget, std::u16string_view text);
