#include "gamecore/App/Network/NetworkSessionControl.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/App/Startup/CommandLine.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Network/NetworkGameConfig.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Game/ChatBalloons.h"
#include "gamecore/Interface/Online/ChatTargets.h"
#include "gamecore/Interface/Online/JoinProgressDialogs.h"
#include "gamecore/Interface/Online/NetworkGameDialog.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Session/GameNetwork.h"
#include "gamecore/network/NetworkLayer.h"
#include "gamecore/network/NetworkSession.h"
#include "gamecore/network/NetworkSessionAddress.h"
#include "gamecore/network/PeerNetworkLayer.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineGameSide.h"
#include "gamecore/network/Online/ZNConnection.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

// Tells the online connection, when there is one.
void TellOnline(int (CZNConnection::*pfnTell)())
{
    if (CZNConnection* pConnection = GetOnlineConnection())
        (pConnection->*pfnTell)();
}

bool ReadHeroRecord(const std::vector<uint8_t>& arrRecord, SHeroCharacterRecord& record)
{
    return !arrRecord.empty() && arrRecord.size() <= MAX_LOBBY_HERO_RECORD &&
           ReadCharacterRecordBlock(arrRecord.data(), int(arrRecord.size()), record);
}

// The game's answers to the session: the account's current character as the hero record, the lobby's
// players as the network game's players, the texts on the console and standard error.
class CGameSessionSide final : public INetworkSessionGame {
public:
    std::vector<uint8_t> StoreLocalHeroRecord() override
    {
        // The hero as it stands now, not as it was last stored, goes into the network game.
        SaveLocalHeroRecord(GetLocalHero());
        SHeroCharacterRecord record;
        GetLocalCharacterRecord(record);
        return WriteCharacterRecordBlock(record);
    }

    int32_t GetLocalPlayerValue() override { return m_nValue; }

    bool StartLobbyGame(const SLobbySession& session, const std::vector<SLobbyPlayer>& arrPlayers) override
    {
        CNetworkGameConfig config;
        config.m_strCampaignFile = session.m_strLevel;
        config.m_strStartArgument = session.m_strDescription;
        auto* pLayer = dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer());
        for (const SLobbyPlayer& player : arrPlayers) {
            // Each player is named as it named itself to the session.
            const std::u16string strName = pLayer ? pLayer->GetPlayerName(player.m_nId) : std::u16string();
            const int nEntry = config.AddPlayer(player.m_bLocal ? PLAYER_STATE_LOCAL : PLAYER_STATE_REMOTE,
                                                strName.empty() ? NetworkPlayerName(config.m_arrPlayers.GetSize())
                                                                : CSStringW(strName.data(), int(strName.size())));
            SHeroCharacterRecord& hero = config.m_arrPlayers[nEntry].m_hero;
            if (!ReadHeroRecord(player.m_arrHeroRecord, hero)) {
                REPORT_ERROR("Network: the hero record of lobby slot %d cannot be read", player.m_nLobbySlot);
                return false;
            }
            // A guild named by several players is listed once, with the value of the first.
            if (!hero.m_strGuildName.IsEmpty() && FindGuild(config.m_arrGuilds, hero.m_strGuildName) < 0) {
                CNetworkGuildInfo guild;
                guild.m_strName = hero.m_strGuildName;
                guild.m_nValue = player.m_nValue;
                config.m_arrGuilds.Add(guild);
            }
        }
        CloseNetworkGameDialog();
        if (!StartNetworkGame(config, 0))
            return false;
        std::printf("Quellmoor: the network game starts with %d players.\n", config.m_arrPlayers.GetSize());
        std::fflush(stdout);
        if (pLayer)
            pLayer->AllowLateJoining(session.m_nDynamic != 0);
        if (CZNConnection* pConnection = GetOnlineConnection())
            pConnection->StartGame(0, pLayer && pLayer->IsHost() ? 1 : 0, session.m_nDynamic != 0 ? 1 : 0);
        return true;
    }

    void ShowSessionText(const char* szTextKey) override
    {
        // A join that failed once the host's game was restored leaves no game to stay in: the player goes
        // back to where games start (the main screen, or the town it came from).
        if (std::exchange(m_bLeaveRestoredGame, false))
            EndCurrentGame(1, 0, 0);
        CSStringW strText;
        TranslateHook(strText, szTextKey);
        // In the log and the terminal, and in a box the player cannot miss on whatever screen is up.
        GetUserInterface().ShowConsoleText((strText + u"\n").GetText());
        GetUserInterface().ShowMessageBox(strText, 0);
    }

    bool IsInsideGame() override { return GetSession().m_bGameRunning && !GetSession().m_bChannelGame; }

    // The session window follows the lobby.
    void OnLobbyChanged() override
    {
        if (CNetworkGameDialog* pDialog = GetNetworkGameDialog()) {
            pDialog->FormatNetworkSessionInfo();
            pDialog->FormatNetworkSessionPlayers();
        }
    }
    void OnLobbyEnded() override { CloseNetworkGameDialog(); }
    // The host's lobby has no place for this player: it is full, or its game has begun.
    void OnLobbyRefused(int nReason) override
    {
        ShowSessionText(nReason == LOBBY_REFUSED_FULL ? "translateDynamicConnectionSessionFull"
                                                      : "translateDynamicConnectionRefused");
    }
    void OnJoinFailed() override;
    // The joiner's progress window, open since the join, shows the wait for the host's answer, then the
    // game arriving.
    void OnConnected(bool bRunningGame) override
    {
        if (!bRunningGame)
            return;
        // The character the joiner brings is the hero as it stands when the host answers.
        SaveLocalHeroRecord(GetLocalHero());
        if (CDynamicConnectionClientDialog* pDialog = GetDynamicConnectionClientDialog())
            pDialog->ShowWaitingForReply();
    }
    // The online service follows the session: it lists the game as starting, hands the host the
    // session's value, sends later joiners to a new host and forgets a player whose session gave up.
    void OnLobbyStarting() override { TellOnline(&CZNConnection::AnnounceGameStarting); }
    void OnLobbyHostSeated() override { TellOnline(&CZNConnection::SendSessionNoticeIfOpen); }
    void OnLobbySessionNoticeDue() override { TellOnline(&CZNConnection::SendSessionNoticeIfOpen); }
    void OnBecameHost() override { TellOnline(&CZNConnection::AnnounceNewGameHost); }
    void OnSessionGaveUp() override { TellOnline(&CZNConnection::LeaveGame); }
    void OnLobbyCountdown(int nValue) override
    {
        if (CNetworkGameDialog* pDialog = GetNetworkGameDialog())
            pDialog->ShowNetworkSessionStartingInfo(nValue);
    }

    int32_t m_nValue = 0;
    // The failed join had restored the host's game (OnJoinFailed), which its text ends.
    bool m_bLeaveRestoredGame = false;
};

struct SSessionControl {
    CGameSessionSide side;
    std::unique_ptr<CNetworkSession> pSession;
    // A command-line host starts the game itself once the lobby holds enough players; the next host
    // does when the command line created a lobby game on the online service.
    bool bStartWhenFull = false;
    bool bStartNextWhenFull = false;
    // The command line asked for the session (hosted or joined).
    bool bFromCommandLine = false;
    int nVoiceVolume = SOUND_VOLUME_MAX;
    // The capture device voice chat opens (empty: the default one).
    std::string strCaptureDevice;
};

void ApplyVoiceVolume(CNetworkSession& session, int nVolume)
{
    session.GetVoicePlayback().SetVolume(float(nVolume) / float(SOUND_VOLUME_MAX));
}

SSessionControl& Control()
{
    static SSessionControl s_control;
    return s_control;
}

void VoiceCaptureDeviceCommand(const char* szName)
{
    Control().strCaptureDevice = szName ? szName : "";
}

// A chat line to every other player of the session, as the chat input line sends it.
void SayCommand(const char* szText)
{
    auto* pLayer = dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer());
    if (!pLayer || !szText || !*szText)
        return;
    std::u16string strText(std::strlen(szText) + 1, u'\0');
    strText.resize(size_t(std::max(AnsiToWide(strText.data(), int(strText.size()), szText), 0)));
    pLayer->SendNetworkText(strText.c_str(), -1);
}

[[maybe_unused]] const bool s_bSessionControlEntries = [] {
    const SConsoleDecl decls[] = {
        ConsoleCommand("Network.Say", SayCommand, "a chat line to every other player of the network session"),
        ConsoleCommand("Network.VoiceCaptureDevice", VoiceCaptureDeviceCommand,
                       "the capture device voice chat of later sessions opens: a device name, \"null\" (silence) or "
                       "\"tone\" (a steady tone); none: the default device"),
    };
    return RegisterConsoleDecls(decls);
}();

const char* CaptureDevice()
{
    return Control().strCaptureDevice.empty() ? nullptr : Control().strCaptureDevice.c_str();
}

// A copy that the command line sent to join a game has nothing else to do once the join failed.
void CGameSessionSide::OnJoinFailed()
{
    CloseDynamicConnectionClientDialog();
    // Called from inside the layer's update: the game goes once the session has ended.
    m_bLeaveRestoredGame = GetSession().m_bGameRunning && GetSession().m_bNetworkGame;
    if (!Control().bFromCommandLine)
        return;
    std::printf("Quellmoor: the network game could not be joined.\n");
    std::fflush(stdout);
    GetSession().m_nQuitCode = QUIT_CODE;
}

// The session over the game's network layer, made on first use; null without a layer or a game.
CNetworkSession* EnsureSession()
{
    SSessionControl& control = Control();
    if (!control.pSession) {
        auto* pLayer = dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer());
        IGameNetwork* pGame = GetGameNetwork();
        if (!pLayer || !pGame)
            return nullptr;
        control.pSession = std::make_unique<CNetworkSession>(*pLayer, *pGame, control.side);
        ApplyVoiceVolume(*control.pSession, control.nVoiceVolume);
        control.pSession->GetVoicePlayback().SetHeardHandler([pLayer](int nSlot) {
            std::printf("Quellmoor: the voice of player %d plays here.\n", pLayer->PlayerIndexOf(pLayer->SlotId(nSlot)) + 1);
            std::fflush(stdout);
        });
    }
    return control.pSession.get();
}

// The other players know this one by the online user's name, else the profile's.
void SetLocalNetworkPlayerName()
{
    const CZNConnection* pConnection = GetOnlineConnection();
    if (auto* pLayer = dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer()))
        pLayer->SetLocalPlayerName(pConnection && pConnection->IsLoggedIn() ? pConnection->GetLoginName()
                                                                            : std::u16string(GetPlayerName().GetView()));
}

} // namespace

void GetLocalCharacterRecord(SHeroCharacterRecord& record)
{
    record = SHeroCharacterRecord();
    GetCharacterTable().GetCurrentRecord(record);
    // The other players see the logged-in user's guild.
    if (const CZNConnection* pConnection = GetOnlineConnection(); pConnection && pConnection->IsLoggedIn())
        record.m_strGuildName = CSStringW(pConnection->GetOwnGuild().c_str(), int(pConnection->GetOwnGuild().size()));
}

CSStringW NetworkPlayerName(int nPlayer)
{
    char szName[32];
    std::snprintf(szName, sizeof(szName), "Player %d", nPlayer + 1);
    return CSStringW::FromAnsi(szName);
}

int HostNetworkSession(const SLobbySession& session)
{
    CNetworkSession* pSession = EnsureSession();
    if (!pSession)
        return 0;
    Control().bStartWhenFull = std::exchange(Control().bStartNextWhenFull, false);
    // A value belongs to the session the service gave it for.
    Control().side.m_nValue = 0;
    SetLocalNetworkPlayerName();
    // For tests with one player, the host may start alone.
    SLobbySession hosted = session;
    if (GetNetworkSettings().m_bOnePlayerTests)
        hosted.m_nMinPlayers = 1;
    return pSession->Host(HostSessionTransport(ReadNetworkGamePort(), session.m_strLevel.GetText()), hosted,
                          CaptureDevice())
               ? 1
               : 0;
}

int JoinNetworkSession(uint32_t nHostAddress, uint32_t nFallbackAddress, const char* szHostUrl, int bJoinRunningGame)
{
    CNetworkSession* pSession = EnsureSession();
    if (!pSession)
        return 0;
    Control().bStartWhenFull = false;
    Control().side.m_nValue = 0;
    const uint32_t nAddress = nHostAddress ? nHostAddress : nFallbackAddress;
    uint8_t arrBytes[4];
    std::memcpy(arrBytes, &nAddress, sizeof(arrBytes));
    char szAddress[16];
    std::snprintf(szAddress, sizeof(szAddress), "%d.%d.%d.%d", arrBytes[0], arrBytes[1], arrBytes[2], arrBytes[3]);
    SetLocalNetworkPlayerName();
    if (!pSession->Join(JoinSessionTransport(szAddress, ReadNetworkGamePort(), szHostUrl), CaptureDevice(),
                        bJoinRunningGame != 0))
        return 0;
    // The player sees the join of a running game from its start: the window connects, then waits.
    if (bJoinRunningGame)
        ShowDynamicConnectionClientDialog();
    return 1;
}

void StartNextHostedGameWhenFull()
{
    Control().bStartNextWhenFull = true;
}

void EndNetworkSession(int bNotifyOnline)
{
    SSessionControl& control = Control();
    control.bStartWhenFull = control.bFromCommandLine = false;
    CloseDynamicConnectionClientDialog();
    if (control.pSession)
        control.pSession->End();
    if (bNotifyOnline)
        if (CZNConnection* pConnection = GetOnlineConnection())
            pConnection->LeaveGame();
}

CNetworkSession* GetNetworkSession()
{
    CNetworkSession* pSession = Control().pSession.get();
    return pSession && pSession->IsOpen() ? pSession : nullptr;
}

void SetNetworkVoiceVolume(int nVolume)
{
    SSessionControl& control = Control();
    control.nVoiceVolume = std::clamp(nVolume, 0, SOUND_VOLUME_MAX);
    if (control.pSession)
        ApplyVoiceVolume(*control.pSession, control.nVoiceVolume);
}

int GetNetworkVoiceVolume()
{
    return Control().nVoiceVolume;
}

void SetNetworkVoiceMuted(int nPlayer, bool bAudible)
{
    if (CNetworkSession* pSession = GetNetworkSession())
        pSession->GetVoice().SetMuted(nPlayer, bAudible);
}

void SendLobbyPlayerValue(int32_t nValue)
{
    // The players see it as it comes; the lobby sends it again with the hero record at the start.
    Control().side.m_nValue = nValue;
    if (CNetworkSession* pSession = GetNetworkSession(); pSession && GetNetworkGameDialog())
        pSession->GetLobby().SendPlayerValue();
}

int StartCommandLineSession(const char* szCommandLine)
{
    if (HasOption(szCommandLine, "-host") || HasOption(szCommandLine, "-join"))
        if (const int nLoss = ReadSimulatedLossPercent())
            std::printf("Quellmoor: simulating a loss of %d %% of what this copy receives.\n", nLoss);
    if (HasOption(szCommandLine, "-host")) {
        SLobbySession session;
        session.m_strLevel =
            GetSession().m_strCampaignFile.IsEmpty() ? CSStringA(DEFAULT_NETWORK_CAMPAIGN) : GetSession().m_strCampaignFile;
        session.m_nDynamic = 1;
        if (HasOption(szCommandLine, "-players")) {
            const CSStringA strPlayers = GetOptionValue(szCommandLine, "-players");
            const int nPlayers = std::atoi(strPlayers.GetText());
            if (nPlayers < 2 || nPlayers > LOBBY_SLOTS) {
                std::fprintf(stderr, "Quellmoor: -players needs a number of players from 2 to %d, not \"%s\".\n",
                             LOBBY_SLOTS, strPlayers.GetText());
                return 0;
            }
            session.m_nMinPlayers = nPlayers;
        }
        if (!HostNetworkSession(session))
            return 0;
        Control().bStartWhenFull = true;
        Control().bFromCommandLine = true;
        std::printf("Quellmoor: hosting a network game of %s.\n", session.m_strLevel.GetText());
        return 1;
    }
    if (!HasOption(szCommandLine, "-join"))
        return 1;
    const CSStringA strHost = GetOptionValue(szCommandLine, "-join");
    in_addr address{};
    if (inet_pton(AF_INET, strHost.GetText(), &address) != 1) {
        std::fprintf(stderr, "Quellmoor: -join needs the host's IPv4 address (such as 127.0.0.1), not \"%s\".\n",
                     strHost.GetText());
        return 0;
    }
    const bool bRunning = HasOption(szCommandLine, "-running");
    if (!JoinNetworkSession(address.s_addr, 0, "", bRunning ? 1 : 0))
        return 0;
    Control().bFromCommandLine = true;
    std::printf("Quellmoor: joining the %snetwork game at %s.\n", bRunning ? "running " : "", strHost.GetText());
    return 1;
}

bool IsAwaitingNetworkGame()
{
    const SSessionControl& control = Control();
    if (!control.bFromCommandLine || !control.pSession || !control.pSession->IsOpen())
        return false;
    const auto* pLayer = dynamic_cast<const CPeerNetworkLayer*>(&GetNetworkLayer());
    return pLayer && !pLayer->IsGameRunning();
}

namespace {

// This player speaks to the players its chat target names (everybody, the team, one player) as they are
// in the game now; with voice chat off, to nobody. What the capture device holds goes out once a tick.
void PumpNetworkVoice(CNetworkVoice& voice)
{
    if (voice.GetState() != VOICE_CONNECTED)
        return;
    voice.SetTargets(GetCurrentSettings().m_nUseNetVoice ? ChatTargetMask(GetLastChatTarget()) : 0u);
    voice.Update();
}

} // namespace

void TickNetworkSession()
{
    SSessionControl& control = Control();
    if (!control.pSession)
        return;
    control.pSession->NoticeHostChange();
    control.pSession->FinishRequestedEnd();
    if (control.pSession->IsOpen())
        PumpNetworkVoice(control.pSession->GetVoice());
    if (!control.bStartWhenFull || !control.pSession->IsOpen())
        return;
    CNetworkLobby& lobby = control.pSession->GetLobby();
    if (lobby.HasStarted())
        control.bStartWhenFull = false;
    else if (!lobby.IsLocked() && lobby.CountOccupiedSlots() >= std::max(lobby.GetSession().m_nMinPlayers, 1))
        lobby.BeginGameStart();
    else if (lobby.IsLocked())
        lobby.TryStartGame();
}

void ShowNetworkPlayerText(int nSlot, const char16_t* szText)
{
    auto* pLayer = dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer());
    if (!pLayer || !szText)
        return;
    const PeerId nId = pLayer->SlotId(nSlot);
    const std::u16string strName = nId ? pLayer->GetPlayerName(nId) : std::u16string();
    IOnlineGameSide& side = GetOnlineGameSide();
    const std::u16string strLine = side.EscapeRichText(strName) + u" : " + side.EscapeRichText(szText);
    side.ShowChatMessage(strLine);
    side.AddChatLogLine(strLine);
    FindChatUser(nId ? pLayer->PlayerIndexOf(nId) : -1, CSStringW(strName.data(), int(strName.size())), CSStringW(szText));
}

void FreeNetworkSession()
{
    EndNetworkSession(0);
    Control().pSession.reset();
}
