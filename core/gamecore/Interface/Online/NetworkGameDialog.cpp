/*
 * Fills and drives the session window from whatever INetworkGameLobby is installed; the window
 * keeps no copy of the session, so each formatting call asks the lobby again. The creation message
 * lays out the window, and the timer message then runs the keep-alive and, on a host whose start
 * was accepted, the countdown. A reference in one shared state object keeps the open window alive
 * and lets outside code reach it. Since destruction drops that reference, methods that may close
 * the window hold another one while they run.
 */
#include "gamecore/Interface/Online/NetworkGameDialog.h"

#include "enginecore/Misc/SeamSlot.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Online/ChatTargets.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/SetupZNGameDialog.h"
#include "gamecore/network/Online/OnlineText.h"

#include <algorithm>

namespace {

constexpr int SESSION_LINES = 8;
constexpr int KEY_ACTION_LEAVE_SESSION = 234;

// Answers while no session is installed, so callers need no null test on the lobby itself. The
// null session makes the formatting and start methods return early, and a clock that stays at 0
// never brings the one-second timers due.
class CNoNetworkGameLobby final : public INetworkGameLobby {
public:
    const SLobbySession* GetSession() override { return nullptr; }
    std::vector<SSessionPlayer> GetPlayers() override { return {}; }
    void BeginGameStart() override {}
    void SendToAll(uint32_t, const int32_t*) override {}
    bool AreAllPlayersReady() override { return false; }
    void StartGame() override {}
    uint32_t GetClock() override { return 0; }
    std::u16string GetKeyName(int) override { return {}; }
    bool IsPadInUse() override { return false; }
};

struct SLobbyState {
    CNoNetworkGameLobby noLobby;
    // A plain pointer that owns nothing: an installed lobby must stay alive until another one, or
    // null, takes its place.
    INetworkGameLobby* pLobby = &noLobby;
    CRef<CNetworkGameDialog> pDialog;
};

SLobbyState& LobbyState()
{
    static SLobbyState s_state;
    return s_state;
}

std::u16string SessionDecimal(int32_t nValue)
{
    return FormatOnlineText(u"%d", {SFormatArg::Int32(nValue)});
}

// A player without a guild gets empty text instead of the format filled with an empty name.
std::u16string SessionGuildText(const std::u16string& guild)
{
    return guild.empty() ? std::u16string() : TranslateOnlineFormat("translateZNUserGuildFormat", {EscapeRichText(guild)});
}

void ShowSessionItem(CSDialog& dialog, int nId, bool bShow)
{
    if (CSDialogItem* pItem = FindFormControl(dialog, nId))
        pItem->ShowWindow(bShow ? 1 : 0);
}

// The points of player i: in a guild game those of the first player of the same guild with a value.
std::u16string SessionPointsText(const SLobbySession& session, const std::vector<SSessionPlayer>& players, size_t i)
{
    const SSessionPlayer& player = players[i];
    if (!session.m_nGuildGame)
        return SessionDecimal(player.nOnlinePoints);
    // The search stops at row i itself, so a row above the guild's first value stays blank. With
    // three players of one guild holding no value, 7 and 9, the rows show nothing, 7 and 7.
    if (!player.strGuild.empty())
        for (size_t j = 0; j <= i; ++j)
            if (players[j].strGuild == player.strGuild && players[j].nValueState != 0)
                return SessionDecimal(players[j].nValue);
    // Reached by a player without a guild, or when neither this row nor an earlier one of the
    // guild has a value; in the second case the result is empty.
    return player.nValueState != 0 ? SessionDecimal(player.nValue) : std::u16string();
}

} // namespace

INetworkGameLobby& GetNetworkGameLobby()
{
    return *LobbyState().pLobby;
}

INetworkGameLobby* SetNetworkGameLobby(INetworkGameLobby* pLobby)
{
    return ExchangeSeam(LobbyState().pLobby, pLobby, &LobbyState().noLobby);
}

// In a guild game the first guild met fills side A and the next different one side B. Players of
// guilds X, Y, X, Y count 2 against 2 and may start; X, X, Y gives 2 against 1 and may not. A
// player without a guild or a third guild refuses at once, and a single guild fails because side B
// stays at 0.
bool CanStartNetworkSession(const SLobbySession& session, const std::vector<SSessionPlayer>& players)
{
    if (int(players.size()) < session.m_nMinPlayers)
        return false;
    if (!session.m_nGuildGame)
        return true;
    std::u16string guildA, guildB;
    int nA = 0, nB = 0;
    for (const SSessionPlayer& player : players) {
        if (player.strGuild.empty())
            return false;
        if (guildA.empty() || player.strGuild == guildA) {
            guildA = player.strGuild;
            ++nA;
        } else if (guildB.empty() || player.strGuild == guildB) {
            guildB = player.strGuild;
            ++nB;
        } else {
            return false;
        }
    }
    return nA == nB;
}

int CNetworkGameDialog::GetDialogType()
{
    return DIALOG_KIND_NETWORK_SESSION;
}

int CNetworkGameDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Handling the destroy message releases the shared reference, which may be the last one; this
    // keeps the object valid for the base class call below.
    const DialogRef pHeld = HoldDialog(this);
    if (nMessage == DMSG_CREATE)
        Initialise();
    // The comparison keeps a window that is destroyed late from clearing the entry of the one that
    // replaced it.
    if (nMessage == DMSG_DESTROY && LobbyState().pDialog.Get() == this)
        LobbyState().pDialog.Release();
    // True means the window has closed itself, so the message must not go on to the base class.
    if (nMessage == DMSG_TIMER && !TimerStep())
        return 1;
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

// With a pad in use the pad text is taken as it is, without a key name. Otherwise the name of the
// bound key goes into the format, or a translated "none" when the action has no key.
std::u16string CNetworkGameDialog::KeyText(const char* szKey, const char* szPadKey, int nKeyAction)
{
    INetworkGameLobby& lobby = GetNetworkGameLobby();
    if (lobby.IsPadInUse())
        return TranslateOnline(szPadKey);
    std::u16string key = lobby.GetKeyName(nKeyAction);
    if (key.empty())
        key = TranslateOnline("translateKeyNone");
    return TranslateOnlineFormat(szKey, {key});
}

void CNetworkGameDialog::Initialise()
{
    // The same margins to the bottom-right corner as the template gives to its top-left one.
    const SInterfaceRect rect = GetRect();
    const SInterfaceRect placed = GetTemplateRect();
    const SInterfaceRect screen = GetInterfaceScreenRect();
    // The wanted left edge is the screen width less the window width and the template's left
    // margin; subtracting rect.left as well turns that position into a distance to move. On a 1000
    // wide screen, a 300 wide window at 20 moves by 660 to 680 and leaves 20 on its right.
    Move(screen.Width() - rect.Width() - placed.left - rect.left, screen.Height() - rect.Height() - placed.top - rect.top);
    if (!m_bHost)
        ShowSessionItem(*this, ID_SESSION_START_INFO, false);
    SetFormFieldText(*this, ID_SESSION_START_INFO,
        KeyText("translateNetworkStartSessionInfo", "translateNetworkStartSessionInfoX", KEY_ACTION_ONLINE_GAME_LIST));
    SetFormFieldText(*this, ID_SESSION_BACK_INFO,
        KeyText("translateNetworkSessionBackInfo", "translateNetworkSessionBackInfoX", KEY_ACTION_LEAVE_SESSION));
    ShowSessionItem(*this, ID_SESSION_COUNTDOWN, false);
    // A joining player may not have the session yet, so the mission and player lines wait for
    // later formatting calls.
    if (!m_bHost) {
        SetFormFieldText(*this, ID_SESSION_INFO, TranslateOnline("translateConnecting"));
        return;
    }
    FormatNetworkSessionInfo();
    FormatNetworkSessionPlayers();
}

void CNetworkGameDialog::FormatNetworkSessionInfo()
{
    // Without a session the text already shown stays, which keeps the connecting message up until
    // there is something to replace it.
    const SLobbySession* pSession = GetNetworkGameLobby().GetSession();
    if (!pSession)
        return;
    std::u16string text = TranslateOnlineFormat("translateNetworkSessionMissionNameFormat",
        {TranslateOnlineKey(pSession->m_strTitleKey.GetText())});
    if (const std::u16string mode = GetGameModeName(pSession->m_strDescription.GetText()); !mode.empty())
        text += u"\n" + TranslateOnlineFormat("translateNetworkSessionGameModeFormat", {mode});
    if (pSession->m_nGuildGame)
        text += u"\n" + TranslateOnline("translateNetworkSessionGuildsGame");
    SetFormFieldText(*this, ID_SESSION_INFO, text);
}

void CNetworkGameDialog::FormatNetworkSessionPlayers()
{
    const SLobbySession* pSession = GetNetworkGameLobby().GetSession();
    if (!pSession)
        return;
    const std::vector<SSessionPlayer> players = GetNetworkGameLobby().GetPlayers();
    SetFormFieldText(*this, ID_SESSION_PLAYERS_HEADER,
        TranslateOnline(pSession->m_nPointsFlag ? "translateNetworkSessionPlayerGuildPointsHeader"
                                                : "translateNetworkSessionPlayerGuildHeader"));
    // Goes through all eight rows, not just the used ones, so that the row of a player who left is
    // hidden again. Players past the eighth get no row.
    for (int i = 0; i < SESSION_LINES; ++i) {
        const bool bUsed = i < int(players.size());
        if (bUsed) {
            const SSessionPlayer& player = players[size_t(i)];
            // Names and guilds are chosen by other players, so they are escaped before they enter
            // a rich text line.
            const std::u16string name = EscapeRichText(player.strName);
            SetFormFieldText(*this, ID_SESSION_PLAYER_FIRST + i,
                pSession->m_nPointsFlag
                    ? TranslateOnlineFormat("translateNetworkSessionPlayerGuildPointsFormat",
                          {name, SessionGuildText(player.strGuild), SessionPointsText(*pSession, players, size_t(i))})
                    : TranslateOnlineFormat("translateNetworkSessionPlayerGuildFormat",
                          {name, SessionGuildText(player.strGuild), SessionDecimal(player.nOnlinePoints)}));
        }
        ShowSessionItem(*this, ID_SESSION_PLAYER_FIRST + i, bUsed);
    }
    FormatLatencies(players);
    FormatStartLine();
}

void CNetworkGameDialog::FormatLatencies(const std::vector<SSessionPlayer>& players)
{
    for (int i = 0; i < SESSION_LINES; ++i) {
        const bool bShown = i < int(players.size()) && !players[size_t(i)].strLatency.empty();
        if (bShown)
            SetFormFieldText(*this, ID_SESSION_LATENCY_FIRST + i, players[size_t(i)].strLatency);
        ShowSessionItem(*this, ID_SESSION_LATENCY_FIRST + i, bShown);
    }
}

void CNetworkGameDialog::FormatStartLine()
{
    const SLobbySession* pSession = GetNetworkGameLobby().GetSession();
    if (!m_bHost || !pSession)
        return;
    const bool bCanStart = CanStartNetworkSession(*pSession, GetNetworkGameLobby().GetPlayers());
    const std::u16string line = bCanStart
        ? KeyText("translateNetworkStartSessionInfo", "translateNetworkStartSessionInfoX", KEY_ACTION_ONLINE_GAME_LIST)
        : KeyText("translateNetworkStartSessionDisabledInfo", "translateNetworkStartSessionDisabledInfoX",
              KEY_ACTION_ONLINE_GAME_LIST);
    // The text is set only when it differs, so a refresh of the players that does not change the
    // start condition leaves the control alone.
    if (GetFormFieldText(*this, ID_SESSION_START_INFO) != line)
        SetFormFieldText(*this, ID_SESSION_START_INFO, line);
}

void CNetworkGameDialog::StartNetworkSessionCountdown()
{
    const SLobbySession* pSession = GetNetworkGameLobby().GetSession();
    // m_bStarted makes a second key press harmless: it neither resets the count nor calls
    // BeginGameStart again.
    if (!m_bHost || m_bStarted || !pSession || !CanStartNetworkSession(*pSession, GetNetworkGameLobby().GetPlayers()))
        return;
    ShowSessionItem(*this, ID_SESSION_START_INFO, false);
    m_bStarted = true;
    m_nCountdown = SESSION_COUNTDOWN_SECONDS;
    // Zero makes the first step due at the next timer message once the clock has passed 30, rather
    // than a second after the key press. The count drops before it is sent, so the steps sent are
    // 4, 3, 2, 1 and 0.
    m_nCountdownTime = 0;
    GetNetworkGameLobby().BeginGameStart();
}

void CNetworkGameDialog::ShowNetworkSessionStartingInfo(int nSeconds)
{
    // On a joining player this also ends the heartbeats, as SendKeepAlive tests the same flag.
    m_bStarted = true;
    SetFormFieldText(*this, ID_SESSION_COUNTDOWN, TranslateOnlineFormat("translateNetworkSessionStartingInfo", {SessionDecimal(nSeconds)}));
    ShowSessionItem(*this, ID_SESSION_COUNTDOWN, true);
}

void CNetworkGameDialog::SendKeepAlive()
{
    INetworkGameLobby& lobby = GetNetworkGameLobby();
    const uint32_t nNow = lobby.GetClock();
    // Unsigned subtraction gives the right elapsed time even when the clock wraps around.
    if (nNow - m_nKeepAliveTime < SESSION_CLOCK_RATE)
        return;
    m_nKeepAliveTime = nNow;
    // Heartbeats stop once the start has begun, but the latencies below go on being refreshed
    // about once a second.
    if (!m_bStarted)
        lobby.SendToAll(LOBBY_HEARTBEAT, nullptr);
    FormatLatencies(lobby.GetPlayers());
}

bool CNetworkGameDialog::TimerStep()
{
    const DialogRef pHeld = HoldDialog(this);
    SendKeepAlive();
    INetworkGameLobby& lobby = GetNetworkGameLobby();
    const uint32_t nNow = lobby.GetClock();
    if (!m_bHost || !m_bStarted || nNow - m_nCountdownTime < SESSION_CLOCK_RATE)
        return false;
    --m_nCountdown;
    m_nCountdownTime = nNow;
    // Zero is still sent as a step. The next one, at -1, is the first to ask whether the players
    // are ready, and the count just goes further below zero while they are not.
    if (m_nCountdown >= 0) {
        const int32_t nSeconds = m_nCountdown;
        lobby.SendToAll(LOBBY_COUNTDOWN, &nSeconds);
        return false;
    }
    // Past zero the test repeats every second until every player is ready.
    if (!lobby.AreAllPlayersReady())
        return false;
    // The window goes before the game starts. The hold at the top keeps this object valid until
    // the method returns, and the lobby does not belong to the window, so it can still be called.
    Close();
    lobby.StartGame();
    return true;
}

CNetworkGameDialog* ShowNetworkGameDialog(bool bHost)
{
    CRef<CNetworkGameDialog> pDialog(new CNetworkGameDialog(bHost));
    CloseNetworkGameDialog();
    // Registered before opening, so code that runs while the window is being created already finds
    // it through GetNetworkGameDialog. A failed opening takes the entry back.
    LobbyState().pDialog = pDialog;
    if (!OpenIngameDialog(*pDialog, NETWORK_GAME_TEMPLATE, 0, false)) {
        LobbyState().pDialog.Release();
        return nullptr;
    }
    return pDialog.Get();
}

CNetworkGameDialog* GetNetworkGameDialog()
{
    return LobbyState().pDialog.Get();
}

void CloseNetworkGameDialog()
{
    if (CNetworkGameDialog* pOpen = GetNetworkGameDialog()) {
        // DestroyWindow can lead to the destroy message, which releases the shared reference while
        // the window's own code is still running.
        const DialogRef pHeld = HoldDialog(pOpen);
        pOpen->DestroyWindow();
    }
    LobbyState().pDialog.Release();
}
