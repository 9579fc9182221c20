/*
 * Gives the network game dialog its view of the lobby and passes the dialog's actions on. Each
 * call fetches the session's lobby and the peer layer afresh and does nothing, or returns an empty
 * result, when one it needs is absent, so no pointer outlives a closed session. The player list
 * joins three sources: the lobby's slots, the layer's names and latencies, and the online
 * service's guilds and points. InstallNetworkGameLobby makes the object known to the dialog or
 * withdraws it.
 */
#include "gamecore/App/Network/NetworkGameLobby.h"

#include "gamecore/App/Input/KeyBindings.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/Interface/Online/NetworkGameDialog.h"
#include "gamecore/network/NetworkSession.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/TranslateFormat.h"
#include "platform/clock/HostClock.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t BIG_LATENCY_MS = 100;

// The colour a "<0x%08x>" text of the language names; 0 when it names none.
uint32_t LanguageColour(const char* szKey)
{
    const CSStringW strTranslated = TranslateText(szKey);
    std::string strText;
    // The scan below needs plain characters; anything outside ASCII becomes a question mark, which
    // can't pass for part of a colour.
    for (const char16_t c : strTranslated.GetView())
        strText += c < 0x80 ? char(c) : '?';
    unsigned int nColour = 0;
    return std::sscanf(strText.c_str(), "<0x%08x>", &nColour) == 1 ? nColour : 0;
}

CPeerNetworkLayer* LobbyPeerLayer()
{
    return dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer());
}

// Null unless a session exists and is open.
CNetworkLobby* Lobby()
{
    CNetworkSession* pSession = GetNetworkSession();
    return pSession && pSession->IsOpen() ? &pSession->GetLobby() : nullptr;
}

// A player's guild and points as the online service knows them: the logged-in user's own guild for the
// local player, for another the guild and points of the town's user of that name; none without one.
void FillOnlineStanding(SSessionPlayer& player, bool bLocal)
{
    const CZNConnection* pConnection = GetOnlineConnection();
    if (!pConnection)
        return;
    if (bLocal) {
        player.strGuild = pConnection->GetOwnGuild();
        return;
    }
    const int nUser = pConnection->FindGameChannelUserByName(player.strName);
    // A player the online service doesn't list keeps an empty guild and its default points.
    if (nUser < 0)
        return;
    const CZNGameChannelUserInfo& user = pConnection->GetGameChannelUsers()[size_t(nUser)];
    player.strGuild = user.strGuild;
    player.nOnlinePoints = user.nValue;
}

// The players are named as they named themselves to the layer ("Player N" while a name has not come).
class CGameNetworkLobby final : public INetworkGameLobby {
public:
    const SLobbySession* GetSession() override
    {
        CNetworkLobby* pLobby = Lobby();
        CPeerNetworkLayer* pLayer = LobbyPeerLayer();
        // A joining player knows the description once the host's lobby state placed it in a slot.
        if (!pLobby || !pLayer || (!pLayer->IsHost() && pLobby->CountOccupiedSlots() == 0))
            return nullptr;
        return &pLobby->GetSession();
    }
    std::vector<SSessionPlayer> GetPlayers() override
    {
        std::vector<SSessionPlayer> players;
        CNetworkLobby* pLobby = Lobby();
        CPeerNetworkLayer* pLayer = LobbyPeerLayer();
        if (!pLobby || !pLayer)
            return players;
        for (int i = 0; i < LOBBY_SLOTS; ++i) {
            const SLobbySlot& slot = pLobby->GetSlot(i);
            if (!slot.m_bOccupied)
                continue;
            SSessionPlayer player;
            player.strName = pLayer->GetPlayerName(slot.m_nPlayerId);
            // The number comes from the place in the list, not from the slot: with slots 0 and 3
            // occupied, the unnamed player of slot 3 is named with index 1.
            if (player.strName.empty())
                player.strName = std::u16string(NetworkPlayerName(int(players.size())).GetView());
            const bool bLocal = slot.m_nPlayerId == pLayer->GetLocalId();
            // Needs the name set above, since other players are looked up by it.
            FillOnlineStanding(player, bLocal);
            player.nValueState = slot.m_nValueState;
            player.nValue = slot.m_nValue;
            // Latency is shown for other players only, and only once they have a network slot;
            // otherwise the text stays empty.
            if (slot.m_nNetworkSlot >= 0 && !bLocal)
                player.strLatency = FormatSlotLatency(pLayer->GetPlayerLatency(slot.m_nNetworkSlot));
            players.push_back(std::move(player));
        }
        return players;
    }
    void BeginGameStart() override
    {
        if (CNetworkLobby* pLobby = Lobby())
            pLobby->BeginGameStart();
    }
    void SendToAll(uint32_t nMessage, const int32_t* pValue) override
    {
        CPeerNetworkLayer* pLayer = LobbyPeerLayer();
        if (!pLayer)
            return;
        // The message number goes first and the optional value after it, both with the low byte
        // first whatever the machine's order: 0x0102 is sent as 2, 1, 0, 0. Without a value only 4
        // bytes are sent, so a missing value differs from a value of 0.
        uint8_t message[8];
        for (int i = 0; i < 4; ++i)
            message[i] = uint8_t(nMessage >> (8 * i));
        const uint32_t nValue = pValue ? uint32_t(*pValue) : 0;
        for (int i = 0; i < 4; ++i)
            message[4 + i] = uint8_t(nValue >> (8 * i));
        pLayer->SendToPlayer(message, pValue ? 8 : 4, 0);
    }
    bool AreAllPlayersReady() override
    {
        CNetworkLobby* pLobby = Lobby();
        return pLobby && pLobby->AreAllPlayersReady();
    }
    void StartGame() override
    {
        CPeerNetworkLayer* pLayer = LobbyPeerLayer();
        // Does nothing on a joined player's machine: only the host may start the game.
        if (CNetworkLobby* pLobby = Lobby(); pLobby && pLayer && pLayer->IsHost())
            pLobby->TryStartGame();
    }
    // Multiplies in 64 bits before dividing, so that the product doesn't overflow and no precision
    // is lost; the result is then cut to 32 bits and wraps around.
    uint32_t GetClock() override { return uint32_t(uint64_t(GetHostClock().ReadTickCount()) * SESSION_CLOCK_RATE / 1000); }
    std::u16string GetKeyName(int nKeyAction) override
    {
        CSStringW strName;
        return GetActionKeyName(nKeyAction, strName) ? std::u16string(strName.GetView()) : std::u16string();
    }
    bool IsPadInUse() override { return IsInterfacePadInUse() != 0; }
};

} // namespace

void InstallNetworkGameLobby(bool bInstall)
{
    // Static, so the pointer handed out stays valid after this function returns.
    static CGameNetworkLobby s_lobby;
    SetNetworkGameLobby(bInstall ? &s_lobby : nullptr);
}

// Blends the language's two colours by latency and puts the result before the number as a colour
// tag. At 0 ms the low colour counts fully, from 100 ms on only the big one.
std::u16string FormatSlotLatency(uint32_t nLatencyMs)
{
    const uint32_t nLow = LanguageColour("translateLowLatencyColor");
    const uint32_t nBig = LanguageColour("translateBigLatencyColor");
    const uint32_t nWeight = nLatencyMs <= BIG_LATENCY_MS ? BIG_LATENCY_MS - nLatencyMs : 0;
    uint32_t nColour = 0xFF000000u;
    for (int nShift = 0; nShift < 24; nShift += 8) {
        // Each colour byte is mixed by itself. At 25 ms the weight is 75, so a low byte of 0 and a
        // big byte of 255 give 255 * 25 / 100 = 63, rounded down. The top byte isn't mixed but
        // stays 0xFF.
        const uint32_t nByte = (((nLow >> nShift) & 0xFF) * nWeight + ((nBig >> nShift) & 0xFF) * (BIG_LATENCY_MS - nWeight)) /
                               BIG_LATENCY_MS;
        nColour |= nByte << nShift;
    }
    char szText[32];
    std::snprintf(szText, sizeof(szText), "<0x%08X>%u", nColour, nLatencyMs);
    return std::u16string(szText, szText + std::char_traits<char>::length(szText));
}
