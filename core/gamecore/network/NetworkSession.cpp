#include "gamecore/network/NetworkSession.h"

#include <utility>

CNetworkSession::CNetworkSession(CPeerNetworkLayer& layer, IGameNetwork& game, INetworkSessionGame& sessionGame)
    : m_layer(layer), m_game(game), m_sessionGame(sessionGame), m_lobby(layer, *this), m_voice(layer)
{
}

CNetworkSession::~CNetworkSession()
{
    End();
}

const char* CNetworkSession::FailureTextKey(int nStatus)
{
    switch (nStatus) {
    case SESSION_STATUS_FAILED:
        return "translateConnectionFailed";
    case SESSION_STATUS_FULL:
        return "translateDynamicConnectionSessionFull";
    case SESSION_STATUS_REFUSED:
        return "translateDynamicConnectionRefused";
    case SESSION_STATUS_CANCELLED:
    case SESSION_STATUS_HOST_LOST:
        return "translateDynamicConnectionCanceled";
    default:
        return nullptr;
    }
}

bool CNetworkSession::Open(std::unique_ptr<IPeerTransport> pTransport)
{
    End();
    if (!pTransport)
        return false;
    m_lobby.Open();
    m_bFailureTold = false;
    SNetworkSessionHooks hooks;
    hooks.m_fnPlayerJoined = [this](int nSlot) { m_lobby.OnPlayerJoined(nSlot); };
    hooks.m_fnPlayerLeft = [this](int nSlot) { m_lobby.OnPlayerLeft(nSlot); };
    hooks.m_fnStatus = [this](int nStatus) { OnStatus(nStatus); };
    // The players' list changed (a name arrived, a player came or went): the session window follows.
    hooks.m_fnPlayerList = [this](int nSlot) {
        if (nSlot < 0)
            m_sessionGame.OnLobbyChanged();
    };
    // Without its host the session is over (outside a running game, the lobby cannot go on), even
    // while this copy plays a world of its own as it waits.
    hooks.m_fnSessionEnded = [this] {
        if (!m_layer.IsGameRunning())
            EndWithText(FailureTextKey(SESSION_STATUS_FAILED));
    };
    m_layer.SetSessionHooks(std::move(hooks));
    m_pTransport = std::move(pTransport);
    if (!m_layer.Init(*m_pTransport, m_game, true)) {
        End();
        return false;
    }
    return true;
}

bool CNetworkSession::Host(std::unique_ptr<IPeerTransport> pTransport, const SLobbySession& session,
                           const char* szCaptureDevice)
{
    if (!Open(std::move(pTransport))) {
        m_sessionGame.ShowSessionText("translateConnectionFailed");
        return false;
    }
    m_lobby.SetSession(session);
    m_voice.Start(szCaptureDevice);
    return true;
}

bool CNetworkSession::Join(std::unique_ptr<IPeerTransport> pTransport, const char* szCaptureDevice, bool bRunningGame)
{
    m_strCaptureDevice = szCaptureDevice ? szCaptureDevice : "";
    if (!Open(std::move(pTransport)))
        return false;
    m_bJoinRunningGame = bRunningGame;
    if (bRunningGame)
        m_layer.JoinRunningGame();
    return true;
}

void CNetworkSession::OnStatus(int nStatus)
{
    if (nStatus >= 0) {
        // A running game is joined through the layer's own steps; only a lobby admits players.
        if (!m_bJoinRunningGame)
            m_lobby.SendAdmissionRequest();
        m_voice.Start(m_strCaptureDevice.c_str());
        m_sessionGame.OnConnected(m_bJoinRunningGame);
        return;
    }
    // Inside the session's game it goes on without the player who failed to join; a peer that has not
    // reached that game (in the lobby, or playing a world of its own while it joins) is out of it.
    if (m_sessionGame.IsInsideGame() && m_layer.IsGameRunning()) {
        if (nStatus == SESSION_STATUS_REFUSED || nStatus == SESSION_STATUS_CANCELLED || nStatus == SESSION_STATUS_HOST_LOST)
            m_sessionGame.ShowSessionText(FailureTextKey(nStatus));
        return;
    }
    EndWithText(FailureTextKey(nStatus));
}

void CNetworkSession::OnLobbyRefused(int nReason)
{
    if (!std::exchange(m_bFailureTold, true))
        m_sessionGame.OnLobbyRefused(nReason);
}

void CNetworkSession::EndWithText(const char* szTextKey)
{
    NoteFailedJoin();
    if (szTextKey && !std::exchange(m_bFailureTold, true))
        m_szTextAfterEnd = szTextKey;
    m_sessionGame.OnSessionGaveUp();
    End();
}

void CNetworkSession::NoteFailedJoin()
{
    if (m_pTransport && !m_bEndRequested && !m_layer.IsHost() && !m_layer.IsGameRunning())
        m_sessionGame.OnJoinFailed();
}

void CNetworkSession::Update()
{
    if (!m_pTransport)
        return;
    m_layer.Update();
    NoticeHostChange();
    FinishRequestedEnd();
}

void CNetworkSession::NoticeHostChange()
{
    const bool bHost = m_pTransport && m_layer.IsHost();
    if (bHost && !m_bWasHost && m_layer.IsGameRunning() && (m_layer.GetStatus().m_nState & NET_LATE_JOINING_ALLOWED))
        m_sessionGame.OnBecameHost();
    m_bWasHost = bHost;
}

void CNetworkSession::FinishRequestedEnd()
{
    if (!m_bEndRequested || m_layer.IsUpdatingHere())
        return;
    const char* szText = m_szTextAfterEnd;
    End();
    if (szText)
        m_sessionGame.ShowSessionText(szText);
}

void CNetworkSession::OnLobbyEnded()
{
    NoteFailedJoin();
    m_sessionGame.OnLobbyEnded();
    m_sessionGame.OnSessionGaveUp();
    End();
}

void CNetworkSession::End()
{
    // From a hook or a lobby handler the layer is inside its update: the end waits for it.
    if (m_layer.IsUpdatingHere()) {
        m_bEndRequested = true;
        return;
    }
    m_voice.Stop();
    m_voicePlayback.Reset();
    m_lobby.Close();
    m_lobby.Reset();
    m_layer.SetSessionHooks(SNetworkSessionHooks());
    m_layer.Shutdown();
    m_pTransport.reset();
    m_bEndRequested = false;
    m_bJoinRunningGame = false;
    m_bWasHost = false;
    m_szTextAfterEnd = nullptr;
}
