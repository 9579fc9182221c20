#pragma once
// One network session as the game runs it: the transport it hosts or joins, the network layer brought
// up on it, the lobby and voice that belong to it, the texts a failed connection shows, and the end of
// it all. An end asked for from inside the layer's update (a refusal, a lost host) waits until the
// update has let go of the lock, so nothing the layer still uses is freed under it.
#include "gamecore/network/NetworkLobby.h"
#include "gamecore/network/NetworkVoice.h"
#include "gamecore/network/NetworkVoicePlayback.h"

#include <memory>

// Connection statuses the layer reports besides 0 (connected).
constexpr int SESSION_STATUS_FAILED = -1;
constexpr int SESSION_STATUS_FULL = -2;
constexpr int SESSION_STATUS_REFUSED = -4;
constexpr int SESSION_STATUS_CANCELLED = -5;
constexpr int SESSION_STATUS_HOST_LOST = -6;

// The game's side of a session: the lobby's start and what the player is told.
class INetworkSessionGame : public ILobbyGame {
public:
    // Shows a text (by its translation key) in the chat of the lobby or the game.
    virtual void ShowSessionText(const char* szTextKey) = 0;
    // True while the player is inside a game (not in the lobby or the online town).
    virtual bool IsInsideGame() = 0;
    // A join ends before this peer reached the session's game (refused, failed, or the host lost).
    virtual void OnJoinFailed() {}
    // This peer reached the host; with bRunningGame it now waits for the host's answer and its game.
    virtual void OnConnected(bool /*bRunningGame*/) {}
    // The session ended by itself: a refusal, a failed connection, a lost host, a lobby that gave up.
    virtual void OnSessionGaveUp() {}
    // This peer took over as host of a running game that players may still join.
    virtual void OnBecameHost() {}
};

class CNetworkSession final : private ILobbyGame {
public:
    CNetworkSession(CPeerNetworkLayer& layer, IGameNetwork& game, INetworkSessionGame& sessionGame);
    ~CNetworkSession();
    CNetworkSession(const CNetworkSession&) = delete;
    CNetworkSession& operator=(const CNetworkSession&) = delete;

    // Hosts the described session on the transport, or joins the session the transport reaches; voice
    // starts on the capture device named (it may stay "not set up"). False, with nothing left running
    // and "translateConnectionFailed" shown for a host, when the layer does not come up.
    bool Host(std::unique_ptr<IPeerTransport> pTransport, const SLobbySession& session, const char* szCaptureDevice);
    // With bRunningGame the join is of a game that runs: the host's snapshot, not the lobby.
    bool Join(std::unique_ptr<IPeerTransport> pTransport, const char* szCaptureDevice, bool bRunningGame = false);
    // The layer's update, then an end asked for meanwhile.
    void Update();
    // Carries out an end asked for inside an update that has returned (where the game runs the layer's
    // update itself).
    void FinishRequestedEnd();
    // Tells the game once when this peer took over as host of a running game players may still join.
    void NoticeHostChange();
    // Ends the session; from inside the layer's update (a hook, a lobby handler) once that returns.
    void End();
    bool IsOpen() const { return m_pTransport != nullptr; }

    CNetworkLobby& GetLobby() { return m_lobby; }
    CNetworkVoice& GetVoice() { return m_voice; }
    // Plays what the other players say on the sound output.
    CNetworkVoicePlayback& GetVoicePlayback() { return m_voicePlayback; }

    // The text a failed connection shows (outside a game), null when the status has none.
    static const char* FailureTextKey(int nStatus);

private:
    // The lobby's calls go to the game; a lobby that gave up ends the session.
    std::vector<uint8_t> StoreLocalHeroRecord() override { return m_sessionGame.StoreLocalHeroRecord(); }
    int32_t GetLocalPlayerValue() override { return m_sessionGame.GetLocalPlayerValue(); }
    bool StartLobbyGame(const SLobbySession& session, const std::vector<SLobbyPlayer>& arrPlayers) override
    {
        return m_sessionGame.StartLobbyGame(session, arrPlayers);
    }
    void OnLobbyChanged() override { m_sessionGame.OnLobbyChanged(); }
    void OnLobbyRefused(int nReason) override;
    void OnLobbyCountdown(int nValue) override { m_sessionGame.OnLobbyCountdown(nValue); }
    void OnLobbyHostSeated() override { m_sessionGame.OnLobbyHostSeated(); }
    void OnLobbyStarting() override { m_sessionGame.OnLobbyStarting(); }
    void OnLobbySessionNoticeDue() override { m_sessionGame.OnLobbySessionNoticeDue(); }
    void OnLobbyEnded() override;

    bool Open(std::unique_ptr<IPeerTransport> pTransport);
    void OnStatus(int nStatus);
    // Ends the session; the text (a translation key, may be null) is shown once it has ended.
    void EndWithText(const char* szTextKey);
    // Tells the game when the session that ends was a join that never reached the game.
    void NoteFailedJoin();

    CPeerNetworkLayer& m_layer;
    IGameNetwork& m_game;
    INetworkSessionGame& m_sessionGame;
    CNetworkLobby m_lobby;
    CNetworkVoice m_voice;
    CNetworkVoicePlayback m_voicePlayback{m_voice};
    std::unique_ptr<IPeerTransport> m_pTransport;
    std::string m_strCaptureDevice;
    bool m_bEndRequested = false;
    bool m_bJoinRunningGame = false;
    bool m_bWasHost = false;
    const char* m_szTextAfterEnd = nullptr;
    // The player was told why the session failed: a refusal comes from the lobby and from the running
    // game's host at once, and is told once.
    bool m_bFailureTold = false;
};
