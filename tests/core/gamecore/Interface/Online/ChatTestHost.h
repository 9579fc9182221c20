#pragma once
// A running game for the chat's tests: the slots a test fills (absent ones empty), the local slot,
// team numbers, and a record of what the chat sent, ran and asked for. Installed for its scope.
#include "gamecore/Interface/Online/ChatTargets.h"

#include <string>
#include <utility>
#include <vector>

class CChatTestHost final : public IChatHost {
public:
    struct SPlayer {
        bool bPresent = false;
        std::u16string name;
        int nTeam = -1;
    };

    CChatTestHost() { SetChatHost(this); SetLastChatTarget(CHAT_TARGET_ALL); }
    ~CChatTestHost() override { SetChatHost(nullptr); SetLastChatTarget(CHAT_TARGET_ALL); }

    // Slots with these names (empty: absent) and teams.
    void SetPlayers(std::vector<SPlayer> arrPlayers, int nLocal)
    {
        players = std::move(arrPlayers);
        nLocalSlot = nLocal;
    }

    EChatGameKind GetChatGameKind() override { return eKind; }
    int GetPlayerSlotCount() override { return int(players.size()); }
    int GetLocalPlayerSlot() override { return nLocalSlot; }
    bool IsPlayerPresent(int nSlot) override { return nSlot >= 0 && nSlot < int(players.size()) && players[size_t(nSlot)].bPresent; }
    std::u16string GetPlayerName(int nSlot) override { return IsPlayerPresent(nSlot) ? players[size_t(nSlot)].name : u""; }
    int GetHeroTeam(int nSlot) override { return IsPlayerPresent(nSlot) ? players[size_t(nSlot)].nTeam : -1; }
    void SendNetworkText(std::u16string_view text, uint32_t nMask) override { sentTexts.emplace_back(text, nMask); }
    bool IsVoiceChatOn() override { return bVoice; }
    void SetVoiceTargets(uint32_t nMask) override { voiceTargets.push_back(nMask); }
    void RunConsoleLine(const std::string& line) override { consoleLines.push_back(line); }
    std::vector<std::string> GetConsoleHistory() override { return history; }
    bool IsKeyBoundTo(int nKey, int nKeyAction) override
    {
        for (const auto& [nBoundKey, nAction] : keys)
            if (nBoundKey == nKey && nAction == nKeyAction)
                return true;
        return false;
    }
    void RunOnlineGameListCommand() override { ++nGameListCommands; }

    EChatGameKind eKind = CHAT_GAME_NETWORK;
    std::vector<SPlayer> players;
    int nLocalSlot = -1;
    bool bVoice = false;
    std::vector<std::pair<std::u16string, uint32_t>> sentTexts;
    std::vector<uint32_t> voiceTargets;
    std::vector<std::string> consoleLines;
    std::vector<std::string> history;
    std::vector<std::pair<int, int>> keys; // key code, key action
    int nGameListCommands = 0;
};
