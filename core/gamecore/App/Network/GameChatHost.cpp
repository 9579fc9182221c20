/*
 * Answers the chat's questions about the running game by asking the session, the network layer,
 * the settings, the console and the key bindings at the moment of the call. The host object holds
 * no state of its own, so two calls can give different answers and nothing needs refreshing when a
 * game starts or ends. InstallGameChatHost registers the single instance or takes it out.
 */
#include "gamecore/App/Network/GameChatHost.h"

#include "enginecore/Misc/Console.h"
#include "gamecore/App/Input/KeyBindings.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Online/ChatTargets.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/network/NetworkSession.h"
#include "gamecore/network/NetworkVoice.h"
#include "gamecore/network/PeerNetworkLayer.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/Session/Session.h"

namespace {

class CGameChatHost final : public IChatHost {
public:
    EChatGameKind GetChatGameKind() override
    {
        // The town is a local game of the online service; a lobby game is played as a network game.
        if (GetSession().m_bChannelGame && GetOnlineConnection())
            return CHAT_GAME_ONLINE;
        // A channel game without an online connection also gets here and is judged by the network
        // session alone.
        return IsNetworkSession() ? CHAT_GAME_NETWORK : CHAT_GAME_SINGLE;
    }
    int GetPlayerSlotCount() override { return GetSession().m_arrPlayers.GetSize(); }
    int GetLocalPlayerSlot() override { return GetSession().m_nLocalPlayer; }
    bool IsPlayerPresent(int nSlot) override { return GetSession().GetPlayer(nSlot) != nullptr; }
    std::u16string GetPlayerName(int nSlot) override
    {
        const CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
        return pPlayer ? std::u16string(pPlayer->GetName().GetView()) : std::u16string();
    }
    int GetHeroTeam(int nSlot) override
    {
        const CPlayer* pPlayer = GetSession().GetPlayer(nSlot);
        // The cast gives null for a missing hero and for an object that is no CHero, so -1 covers
        // these cases as well as an empty slot.
        const auto* pHero = pPlayer ? dynamic_cast<const CHero*>(pPlayer->GetHero()) : nullptr;
        return pHero ? pHero->m_nTeam : -1;
    }
    void SendNetworkText(std::u16string_view text, uint32_t nMask) override
    {
        // The layer is handed a zero-terminated text, which a view does not promise, hence the
        // copy. With a layer of another type the text goes nowhere.
        const std::u16string terminated(text);
        if (auto* pLayer = dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer()))
            pLayer->SendNetworkText(terminated.c_str(), int32_t(nMask));
    }
    bool IsVoiceChatOn() override
    {
        CNetworkSession* pSession = GetNetworkSession();
        // The session is tested before its voice, since there may be none outside a network game.
        return GetCurrentSettings().m_nUseNetVoice && pSession && pSession->GetVoice().GetState() == VOICE_CONNECTED;
    }
    void SetVoiceTargets(uint32_t nMask) override
    {
        if (CNetworkSession* pSession = GetNetworkSession())
            pSession->GetVoice().SetTargets(nMask);
    }
    void RunConsoleLine(const std::string& line) override { GetConsole().Execute(line.c_str(), true, true); }
    std::vector<std::string> GetConsoleHistory() override
    {
        const CSArray<CSStringA>& history = GetConsole().GetHistory();
        std::vector<std::string> lines;
        for (int i = 0; i < history.GetSize(); ++i)
            lines.emplace_back(history[i].GetText());
        return lines;
    }
    bool IsKeyBoundTo(int nKey, int nKeyAction) override { return IsActionTriggered(nKeyAction, nKey, true); }
    void RunOnlineGameListCommand() override { GetUserInterface().ProcessGameKeyCommand(1, KEY_ACTION_ONLINE_GAME_LIST); }
};

} // namespace

void InstallGameChatHost(bool bInstall)
{
    // Static, so that the registered pointer stays valid after this function returns.
    static CGameChatHost s_host;
    SetChatHost(bInstall ? &s_host : nullptr);
}
