#pragma once
// The lobby window of a network game session over the town or game view: the mission, the game mode
// and the guild-game mark, the players with their guilds, points and latency, and how to start and
// leave. On the host the start key counts down five seconds, telling every player each step; when
// the countdown is over and every player is ready the window closes and the game starts. A joining
// player sees "translateConnecting" until the session's description arrives. At most one is open.
// What it shows and does of the session comes through INetworkGameLobby. Main thread only.
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/network/NetworkLobby.h"
#include "gamecore/network/Online/ZNConnectionEventsHandler.h"

#include <string>
#include <vector>

constexpr int NETWORK_GAME_TEMPLATE = 108;
constexpr int ID_SESSION_INFO = 1316;
constexpr int ID_SESSION_PLAYERS_HEADER = 1296;
constexpr int ID_SESSION_PLAYER_FIRST = 2000;
constexpr int ID_SESSION_LATENCY_FIRST = 2160;
constexpr int ID_SESSION_START_INFO = 1292;
constexpr int ID_SESSION_BACK_INFO = 1293;
constexpr int ID_SESSION_COUNTDOWN = 1294;
// The session's clock counts this many units a second.
constexpr uint32_t SESSION_CLOCK_RATE = 30;
constexpr int SESSION_COUNTDOWN_SECONDS = 5;

// One used lobby slot as the window shows it.
struct SSessionPlayer {
    std::u16string strName;
    std::u16string strGuild;
    int32_t nOnlinePoints = 0;
    int nValueState = 0; // 0: no value yet
    int32_t nValue = 0;
    // Empty for the local player.
    std::u16string strLatency;
};

// The session as the window sees it. The shell installs it while a session runs; without one
// there is no session.
class INetworkGameLobby {
public:
    virtual ~INetworkGameLobby() = default;
    // Null while a joining player has not received it.
    virtual const SLobbySession* GetSession() = 0;
    // The used slots in slot order.
    virtual std::vector<SSessionPlayer> GetPlayers() = 0;
    virtual void BeginGameStart() = 0;
    // A lobby message of the window to every player: the keep-alive, or a countdown step.
    virtual void SendToAll(uint32_t nMessage, const int32_t* pValue) = 0;
    virtual bool AreAllPlayersReady() = 0;
    // Starts the game when this machine hosts the layer.
    virtual void StartGame() = 0;
    virtual uint32_t GetClock() = 0;
    // The display name of the key bound to a key action, empty for none.
    virtual std::u16string GetKeyName(int nKeyAction) = 0;
    virtual bool IsPadInUse() = 0;
};
INetworkGameLobby& GetNetworkGameLobby();
// Null: none (no session); returns the one it replaces (null for the stand-in).
INetworkGameLobby* SetNetworkGameLobby(INetworkGameLobby* pLobby);

class CNetworkGameDialog final : public CIngameDialog, public CZNConnectionEventsHandler {
public:
    explicit CNetworkGameDialog(bool bHost) : m_bHost(bHost) {}
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
    void OnGameChannelUserChanged(const CZNGameChannelUserInfo&, int) override { FormatNetworkSessionPlayers(); }

    void FormatNetworkSessionInfo();
    void FormatNetworkSessionPlayers();
    // The host's start key: the countdown begins once, when the session may start.
    void StartNetworkSessionCountdown();
    // A countdown step arrived from the host.
    void ShowNetworkSessionStartingInfo(int nSeconds);
    bool IsStarted() const { return m_bStarted; }
    int GetCountdown() const { return m_nCountdown; }

private:
    void Initialise();
    void FormatStartLine();
    void FormatLatencies(const std::vector<SSessionPlayer>& players);
    void SendKeepAlive();
    // True when the window closed and the game starts.
    bool TimerStep();
    std::u16string KeyText(const char* szKey, const char* szPadKey, int nKeyAction);

    bool m_bHost;
    bool m_bStarted = false;
    int m_nCountdown = 0;
    uint32_t m_nCountdownTime = 0;
    uint32_t m_nKeepAliveTime = 0;
};

// Opens the window (host or joining player), replacing one that is open; null when it cannot be built.
CNetworkGameDialog* ShowNetworkGameDialog(bool bHost);
// The open window, null when none; and closing it (the game started or the session ended).
CNetworkGameDialog* GetNetworkGameDialog();
void CloseNetworkGameDialog();
// Whether the host may start: enough players and, in a guild game, two guilds of equal strength.
bool CanStartNetworkSession(const SLobbySession& session, const std::vector<SSessionPlayer>& players);
