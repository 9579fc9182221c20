/*
 * Runs the client side of the online service's protocol over one stream. Connect opens the stream,
 * the handshake exchanges client information and login as framed messages, and after that the same
 * bytes are read as text lines with binary blocks between them. The stream's events fill one
 * receive buffer, and m_eState decides how it is read; results go out through the On... handlers.
 * Sends need an open socket and record their time, which both the keep-alive and the closing wait
 * use. A close asked for while an event is handled is only marked, and is carried out later from
 * the event queue. Methods call each other with the lock held, so m_mutex has to be recursive.
 */
#include "ZNClient.h"

#include "ZNText.h"

#include "enginecore/Misc/ErrorReport.h"
#include "platform/net/NetEventQueue.h"
#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnHiddenValue.h"
#include "zarnonet/ZnTextLine.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Both ladder caches hold a reply this long.
constexpr uint32_t kLadderCacheMs = 120000;
// A logged-in client is heard from at least this often.
constexpr uint32_t kKeepAliveMs = 10000;
// A close right after a send first lets the stream write out what is queued, this long at most.
constexpr uint32_t kRecentSendMs = 1000;
// Bounds how long CloseNow may hold up its caller when the stream does not drain.
constexpr auto kCloseFlushLimit = std::chrono::milliseconds(500);

// Cutting to 32 bits makes the count wrap after about 49.7 days. Unsigned differences stay right
// across the wrap: 5 minus 4294967290 gives 11 ms.
uint32_t SteadyTickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

CZNClient::CZNClient()
    : m_fnStreamFactory(CreateTlsNetStream), m_pfnTickCount(SteadyTickCount), m_nCloseToken(NewNetEventToken()),
      m_nPositionInterval(kZnDefaultPositionInterval)
{
}

CZNClient::~CZNClient()
{
    // Also revokes a posted close, whose handler holds this pointer and would otherwise run on a
    // destroyed client.
    CloseNow();
}

// The flag takes effect at once, making the stream handlers and read loops stop; the stream itself
// is closed when the queue runs the posted event. Repeated requests post nothing more.
void CZNClient::RequestClose()
{
    if (m_bCloseRequested)
        return;
    m_bCloseRequested = true;
    PostNetEvent(m_nCloseToken, [this] {
        std::lock_guard lock(m_mutex);
        CloseNow();
    });
}

// Has to run before a connection is made. The client information is encoded once here and sent
// again on each new connection; the data identity is kept for the login request.
bool CZNClient::Initialize(const ZnIdentity& programIdentity, const ZnIdentity& dataIdentity, std::string_view languageVersion)
{
    std::lock_guard lock(m_mutex);
    m_programIdentity = programIdentity;
    m_dataIdentity = dataIdentity;
    m_clientInfo = ZnFrameMessage(ZnEncodeClientInfo({programIdentity, std::string(languageVersion)}));
    return true;
}

// Stores the address and login before opening, because the handshake sends the login by itself
// later and Reconnect repeats the whole call. The result 1 only says that opening has begun;
// success or failure arrives in OnNetConnected.
int CZNClient::Connect(std::u16string_view host, uint16_t nPort, std::u16string_view login, std::u16string_view password)
{
    std::lock_guard lock(m_mutex);
    m_strHost = host;
    m_nConnectPort = nPort;
    m_nReconnectPort = nPort;
    m_strLogin = login;
    m_strPassword = password;
    // Has to come before the state is set: closing resets m_eState to text mode, which would make
    // the first handshake reply be read as a text line.
    CloseNow();
    m_bSilenced = false;
    m_eState = ZN_STATE_SENDING_INFO;
    if (!m_stream)
        m_stream = m_fnStreamFactory(this);
    std::string strHost = ZNToAnsi(host);
    if (strHost.size() > 1023)
        strHost.resize(1023);
    return m_stream->Open(strHost, nPort, m_tlsTrust) ? 1 : 0;
}

int CZNClient::Reconnect()
{
    std::lock_guard lock(m_mutex);
    if (m_strHost.empty())
        return 0;
    // Copies, because Connect assigns to these very members while reading from its arguments.
    std::u16string host = m_strHost, login = m_strLogin, password = m_strPassword;
    return Connect(host, m_nReconnectPort, login, password);
}

int CZNClient::CloseConnection()
{
    std::lock_guard lock(m_mutex);
    if (IsDispatching()) {
        // The event being handled still uses the stream and its buffers: the main loop closes it next.
        RequestClose();
        return 1;
    }
    CloseNow();
    return 1;
}

// Closes at once, so it must not run while an event is being handled. If the last send was under a
// second ago, say 200 ms, it first waits for the queue to empty, checking every millisecond for at
// most 500 ms; otherwise a farewell line sent just before could be lost.
void CZNClient::CloseNow()
{
    if (m_stream && m_stream->IsOpen() && Now() - m_nLastSend < kRecentSendMs) {
        const auto limit = std::chrono::steady_clock::now() + kCloseFlushLimit;
        while (m_stream->Queued() > 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_stream)
        m_stream->Close();
    // Drops a close still waiting in the queue, which would otherwise hit the next connection.
    // Clearing the flag lets that connection's events through again.
    RevokeNetEvents(m_nCloseToken);
    m_bCloseRequested = false;
    ResetReceiveState();
}

// Discards half-received data so that it cannot be joined to the first bytes of the next
// connection. Text mode here does not mean connected; only the socket check tells that.
void CZNClient::ResetReceiveState()
{
    m_received = CZnReceiveBuffer();
    m_strBlockKeyword.clear();
    m_blockArguments.clear();
    m_nBlockLength = 0;
    // A handshake cut short is no longer under way: the reconnect rule may start a new one.
    m_eState = ZN_STATE_TEXT;
}

// True for the four handshake states, in which received bytes are framed messages and not lines.
bool CZNClient::IsConnecting() const
{
    return m_eState == ZN_STATE_SENDING_INFO || m_eState == ZN_STATE_AWAITING_INFO ||
           m_eState == ZN_STATE_SENDING_LOGIN || m_eState == ZN_STATE_AWAITING_LOGIN;
}

// Null for a kind out of range and for a ladder not cached yet. The result points into the
// client's own storage and is not a copy.
const ZNGuildsLadder* CZNClient::GetGuildsLadder(int nKind) const
{
    if (nKind < 0 || nKind >= ZN_GUILD_LADDERS || !m_guildsLadderCached[nKind])
        return nullptr;
    return &m_guildsLadders[nKind];
}

// ---- stream events ----

void CZNClient::OnNetConnected(int nError)
{
    std::lock_guard lock(m_mutex);
    if (m_bCloseRequested)
        return;
    // While the depth is above zero, CloseConnection only requests the close, so a handler may
    // call it without pulling the stream away from the code below.
    ++m_nDispatchDepth;
    if (nError != NET_OK) {
        OnConnectFailed(nError);
    } else if (m_clientInfo.empty()) {
        REPORT_ERROR("ZNClient: connected without client information (Initialize was not called)");
        RequestClose();
    } else {
        // The state stays at "sending" until the writable event or the service's reply moves it
        // on.
        m_stream->Send(m_clientInfo.data(), m_clientInfo.size());
        m_nLastSend = Now();
    }
    EndDispatch();
}

// Moves only the two sending states; in other states the event changes nothing.
void CZNClient::OnNetWritable()
{
    std::lock_guard lock(m_mutex);
    if (m_eState == ZN_STATE_SENDING_INFO)
        m_eState = ZN_STATE_AWAITING_INFO;
    else if (m_eState == ZN_STATE_SENDING_LOGIN)
        m_eState = ZN_STATE_AWAITING_LOGIN;
}

void CZNClient::OnNetReadable()
{
    std::lock_guard lock(m_mutex);
    if (m_bSilenced || m_bCloseRequested || !m_stream)
        return;
    ++m_nDispatchDepth;
    uint8_t buffer[4096];
    size_t nRead = 0;
    // Empties the stream into the buffer before parsing, so a message spread over several reads is
    // put together there.
    while ((nRead = m_stream->Receive(buffer, sizeof buffer)) > 0)
        m_received.Append(buffer, nRead);
    if (IsConnecting())
        ReadHandshake();
    // Asked again instead of using an else: one read may bring the login reply and the first text
    // lines together, and no further event need come for bytes already taken from the stream.
    if (!IsConnecting() && !m_bCloseRequested)
        ReadLines();
    EndDispatch();
}

void CZNClient::OnNetClosed(int nError)
{
    std::lock_guard lock(m_mutex);
    // A refused login or a requested close has already been dealt with, so the stream's end is not
    // reported as a lost connection as well.
    if (m_bSilenced || m_bCloseRequested)
        return;
    ++m_nDispatchDepth;
    OnConnectionLost(nError);
    EndDispatch();
}

void CZNClient::EndDispatch()
{
    --m_nDispatchDepth;
}

// Ends a connection whose data can no longer be followed. The close is requested first, so the
// flag already stops the read loops and keeps OnNetClosed from reporting the loss a second time.
void CZNClient::RefuseStream(const char* szWhat)
{
    REPORT_ERROR("ZNClient: the service sent %s; the connection is closed", szWhat);
    RequestClose();
    OnConnectionLost(ZN_ERROR_PROTOCOL);
}

// ---- handshake ----

void CZNClient::ReadHandshake()
{
    // One read may hold several messages, and each changes the state, so both conditions are
    // checked anew before the next one. An incomplete message stays in the buffer until more
    // arrives.
    while (IsConnecting() && !m_bCloseRequested) {
        ZnBytes payload;
        CZnReceiveBuffer::EResult eResult = m_received.NextMessage(payload);
        if (eResult == CZnReceiveBuffer::EResult::Refused)
            return RefuseStream("a handshake message of an impossible length");
        if (eResult == CZnReceiveBuffer::EResult::Incomplete)
            return;
        // A reply also proves the message before it went out, whatever the writable event says.
        if (m_eState == ZN_STATE_SENDING_INFO || m_eState == ZN_STATE_AWAITING_INFO)
            OnInfoAnswer(payload);
        else
            OnLoginReply(payload);
    }
}

// A status other than 0 is a refusal: the handshake ends and the handler gets the text. With 0 the
// text is the greeting, and the login stored by Connect or a typed login follows at once.
void CZNClient::OnInfoAnswer(const ZnBytes& payload)
{
    SZnStatusText answer;
    if (!ZnDecodeStatusText(payload, answer))
        return RefuseStream("a damaged answer to the client information");
    if (answer.nStatus != 0) {
        m_eState = ZN_STATE_TEXT;
        OnServerError(static_cast<int32_t>(answer.nStatus), answer.strText.c_str());
        return;
    }
    m_strGreeting = ZNToWide(answer.strText);
    SZnLoginRequest request;
    request.strName = ZNToAnsi(m_strLogin).substr(0, 1023);
    request.strPassword = ZNToAnsi(m_strPassword).substr(0, 1023);
    SendLogin(kZnLoginExisting, request, ZN_STATE_SENDING_LOGIN);
}

void CZNClient::OnLoginReply(const ZnBytes& payload)
{
    SZnLoginReply reply;
    SZnStatusText failure;
    if (!ZnDecodeLoginReply(payload, reply, failure))
        return RefuseStream("a damaged login reply");
    // Set before the handlers run: one that sends another login moves the state on to awaiting its
    // reply, and setting it afterwards would undo that.
    m_eState = ZN_STATE_TEXT;
    if (failure.nStatus != 0) {
        // A false result from the handler silences the client: further data and the stream's end
        // are ignored until the next Connect.
        if (!OnLoginResult(static_cast<int32_t>(failure.nStatus), failure.strText.c_str()))
            m_bSilenced = true;
        return;
    }
    m_loginReply = reply;
    std::string message = reply.strServerMessage;
    // Leaves plain line feeds, so "a\r\nb" becomes "a\nb".
    std::erase(message, '\r');
    m_strServerMessage = ZNToWide(message);
    m_nPositionInterval = reply.nPositionInterval;
    m_strOwnGuild = ZNToWide(reply.strGuild);
    m_nSeed = reply.nSeed;
    uint32_t nAccount = 0;
    // Needs the seed stored just above. A value that cannot be revealed counts as 0 and does not
    // fail the login.
    m_nAccountValue = ZnRevealValue(reply.accountWords, m_nSeed, EZnDirection::ServerToClient, nAccount)
                          ? static_cast<int32_t>(nAccount)
                          : 0;
    // Set before the handler is told, so that it already finds a logged-in client.
    m_bLoggedIn = true;
    OnLoginResult(0, "");
}

// Completes a copy of the request with the mode and the data identity, so callers fill in only the
// user's part. The stream must exist; it is not checked here.
void CZNClient::SendLogin(uint32_t nMode, const SZnLoginRequest& request, EZNClientState eState)
{
    SZnLoginRequest full = request;
    full.nMode = nMode;
    full.dataIdentity = m_dataIdentity;
    ZnBytes message = ZnFrameMessage(ZnEncodeLoginRequest(full));
    m_eState = eState;
    m_stream->Send(message.data(), message.size());
    m_nLastSend = Now();
}

int CZNClient::Login(std::u16string_view login, std::u16string_view password)
{
    return SendTypedLogin(login, password, kZnLoginExisting, {});
}

int CZNClient::CreateAccount(std::u16string_view login, std::u16string_view password, std::u16string_view text1,
    std::u16string_view text2, uint8_t nAge, uint8_t nGender, std::u16string_view text3)
{
    SZnLoginRequest account;
    account.strText1 = ZNToAnsi(text1);
    account.strText2 = ZNToAnsi(text2);
    account.nAge = nAge;
    account.nGender = nGender;
    account.strText3 = ZNToAnsi(text3);
    return SendTypedLogin(login, password, kZnLoginCreate, account);
}

// Keeps the login only once the socket is known to be open. Reconnect and the commands that carry
// the user's own name use the stored one afterwards.
int CZNClient::SendTypedLogin(std::u16string_view login, std::u16string_view password, uint32_t nMode,
    SZnLoginRequest request)
{
    std::lock_guard lock(m_mutex);
    if (!IsSocketOpen())
        return 0;
    m_strLogin = login;
    m_strPassword = password;
    request.strName = ZNToAnsi(login);
    request.strPassword = ZNToAnsi(password);
    // Goes straight to awaiting the reply, without the sending state the automatic login passes
    // through, so a writable event has nothing to change.
    SendLogin(nMode, request, ZN_STATE_AWAITING_LOGIN);
    return 1;
}

// ---- text mode ----

void CZNClient::ReadLines()
{
    // Takes items until the buffer holds no complete one. The state is checked for each item,
    // because a block is cut by its announced length while a line is cut by its end.
    while (!m_bCloseRequested) {
        if (m_eState == ZN_STATE_READING_BLOCK) {
            ZnBytes block;
            if (m_received.NextBlock(m_nBlockLength, block) != CZnReceiveBuffer::EResult::Ready)
                return;
            // Back to text mode before delivery, so the handler may send requests that need it,
            // such as SendRequestCreateGame.
            m_eState = ZN_STATE_TEXT;
            DeliverBlock(block);
            continue;
        }
        std::string line;
        CZnReceiveBuffer::EResult eResult = m_received.NextLine(line);
        if (eResult == CZnReceiveBuffer::EResult::Refused)
            return RefuseStream("a text line longer than the line limit");
        if (eResult == CZnReceiveBuffer::EResult::Incomplete)
            return;
        ParseTextReply(line);
    }
}

int CZNClient::SendLine(const std::string& line)
{
    return SendBytes(ZnLineBytes(line));
}

// The common way out for text-mode commands: 0 without an open socket, otherwise 1 once the bytes
// are handed to the stream, which does not mean that they have arrived.
int CZNClient::SendBytes(const ZnBytes& bytes)
{
    std::lock_guard lock(m_mutex);
    if (!IsSocketOpen())
        return 0;
    m_stream->Send(bytes.data(), bytes.size());
    m_nLastSend = Now();
    return 1;
}

int CZNClient::SendLeaveGameChannel()
{
    return SendLine(ZnCmdLeaveGameChannel());
}

int CZNClient::SendRequestJoinGameChannel(std::u16string_view channel)
{
    return SendLine(ZnCmdRequestJoinGameChannel(ZNToAnsi(channel)));
}

int CZNClient::SendJoinGameChannel(std::u16string_view channel, std::string_view positionText)
{
    return SendLine(ZnCmdJoinGameChannel(ZNToAnsi(channel), positionText));
}

int CZNClient::SendHeroPosition(std::string_view positionText)
{
    return SendLine(ZnCmdHeroPosition(positionText));
}

int CZNClient::SendJoinChatChannel(std::u16string_view channel, std::u16string_view password, int32_t nValue)
{
    return SendLine(ZnCmdJoinChatChannel(ZNToAnsi(channel), ZNToAnsi(password), nValue));
}

int CZNClient::SendTestCreateGuild(std::u16string_view guild)
{
    return SendLine(ZnCmdTestCreateGuild(ZNToAnsi(guild)));
}

int CZNClient::SendJoinGuild(std::u16string_view guild, int32_t nMode)
{
    return SendLine(ZnCmdJoinGuild(ZNToAnsi(guild), nMode));
}

int CZNClient::SendJoinGuildChannel(std::u16string_view guild)
{
    return SendLine(ZnCmdJoinGuildChannel(ZNToAnsi(guild)));
}

int CZNClient::SendChatText(std::u16string_view text)
{
    return SendLine(ZnCmdSend(ZNToAnsi(text)));
}

int CZNClient::SendLadderRequest()
{
    std::lock_guard lock(m_mutex);
    // A fresh cached ladder is announced through OnLadder before this call returns, so callers
    // must be ready for it. A reply stored at 10000 still serves a request at 129999; at 130000
    // the service is asked again.
    if (m_bPlayersLadderCached && Now() - m_nPlayersLadderTime < kLadderCacheMs) {
        OnLadder();
        return 1;
    }
    m_bPlayersLadderCached = false;
    m_nPlayersLadderTime = 0;
    return SendLine(ZnCmdLadder());
}

int CZNClient::SendGuildsLadderRequest(int nKind)
{
    std::lock_guard lock(m_mutex);
    // An unknown kind is moved to the nearest valid one, -1 to 0, because it indexes the cache
    // arrays below.
    nKind = std::clamp(nKind, 0, ZN_GUILD_LADDERS - 1);
    if (m_guildsLadderCached[nKind] && Now() - m_guildsLadderTime[nKind] < kLadderCacheMs) {
        OnGuildsLadder(nKind);
        return 1;
    }
    m_guildsLadderCached[nKind] = false;
    m_guildsLadderTime[nKind] = 0;
    return SendLine(ZnCmdGuildsLadder(nKind));
}

int CZNClient::SendGetPlayerData(std::u16string_view player)
{
    return SendLine(ZnCmdGetPlayerData(ZNToAnsi(player)));
}

// The block is filed under the stored login name, so a login has to be known before this is sent.
int CZNClient::SendSetPlayerData(const ZnBytes& block, int32_t nTotalValue, int32_t nBestValue)
{
    return SendBytes(ZnCmdSetPlayerData(ZNToAnsi(m_strLogin), block, nTotalValue, nBestValue));
}

int CZNClient::SendSetUserHeroData(const ZnBytes& block)
{
    return SendBytes(ZnCmdSetUserHeroData(ZNToAnsi(m_strLogin), block));
}

int CZNClient::SendGameCommandToUser(std::u16string_view user, const ZnBytes& block)
{
    return SendBytes(ZnCmdGameCommandToUser(ZNToAnsi(user), block));
}

int CZNClient::SendRequestCreateGame(std::u16string_view game, std::u16string_view password, std::string_view text1,
    std::string_view text2, std::string_view text3, int32_t n1, int32_t n2, int32_t n3, int32_t n4)
{
    std::lock_guard lock(m_mutex);
    // Refused during the handshake and while a block is being received, before anything stored
    // changes.
    if (m_eState != ZN_STATE_TEXT || !IsSocketOpen())
        return 0;
    // Only the game's name is sent now; the password, texts and numbers are kept in the client and
    // are overwritten by the next request.
    m_strRequestedGame = game;
    m_strCreatePassword = password;
    m_strCreateText1 = text1;
    m_strCreateText2 = text2;
    m_strCreateText3 = text3;
    m_createValues = {n1, n2, n3, n4};
    return SendLine(ZnCmdRequestCreateGame(ZNToAnsi(game)));
}

int CZNClient::SendJoinGame(std::u16string_view game, std::u16string_view password)
{
    std::lock_guard lock(m_mutex);
    m_strRequestedGame = game;
    return SendLine(ZnCmdJoinGame(ZNToAnsi(game), ZNToAnsi(password)));
}

int CZNClient::SendLeaveGame()
{
    return SendLine(ZnCmdLeaveGame());
}

int CZNClient::SendStartingGame()
{
    return SendLine(ZnCmdStartingGame());
}

int CZNClient::SendStartGame(int32_t nFirst, int32_t nHost, int32_t nDynamic)
{
    return SendLine(ZnCmdStartGame(nFirst, nHost, nDynamic));
}

int CZNClient::SendStopGame()
{
    std::lock_guard lock(m_mutex);
    // Makes the next ladder request go to the service instead of showing the one from before the
    // game. The guild ladders keep their caches.
    m_bPlayersLadderCached = false;
    m_nPlayersLadderTime = 0;
    return SendLine(ZnCmdStopGame());
}

int CZNClient::SendSetGameParams(std::string_view first, std::string_view second)
{
    return SendLine(ZnCmdSetGameParams(first, second));
}

int CZNClient::SendNewGameHost(std::string_view hostAddress)
{
    return SendLine(ZnCmdNewGameHost(hostAddress));
}

int CZNClient::SendWhois(std::u16string_view user)
{
    return SendLine(ZnCmdWhois(ZNToAnsi(user)));
}

int CZNClient::SendUpdate(std::u16string_view text1, std::u16string_view text2, int32_t nGender, int32_t nAge,
    std::u16string_view text3)
{
    return SendLine(ZnCmdUpdate(ZNToAnsi(m_strLogin), ZNToAnsi(text1), ZNToAnsi(text2), nGender, nAge, ZNToAnsi(text3)));
}

// Adds no command word, so the line itself has to be a complete command.
int CZNClient::SendRawText(std::u16string_view line)
{
    return SendLine(ZNToAnsi(line));
}

int CZNClient::SendKeepAlive()
{
    if (!IsSocketOpen() || m_eState != ZN_STATE_TEXT || !m_bLoggedIn)
        return 0;
    uint32_t nNow = Now();
    // After 9999 ms of quiet nothing is sent, after 10000 ms a line goes out. A clock that has
    // wrapped below the last send time counts as quiet and sends at once.
    if (nNow >= m_nLastSend && nNow - m_nLastSend < kKeepAliveMs)
        return 0;
    return SendLine(ZnCmdKeepAlive());
}

int CZNClient::SendHeroValueGain(int32_t nAmount)
{
    std::lock_guard lock(m_mutex);
    // Added in 64 bits and then limited, so the local total cannot overflow: 2147483600 plus 100
    // stays at 2147483647, and 50 minus 80 gives 0. The service is sent the amount itself, not the
    // limited total.
    int64_t nSum = static_cast<int64_t>(m_nAccountValue) + nAmount;
    m_nAccountValue = static_cast<int32_t>(std::clamp<int64_t>(nSum, 0, INT32_MAX));
    return SendLine(ZnCmdHeroValueGain(
        ZnHideValue(static_cast<uint32_t>(nAmount), m_nSeed, EZnDirection::ClientToServer, Now())));
}

// Hides the amount with the login's seed like SendHeroValueGain, but keeps no local total.
int CZNClient::SendPlayerValueGain(int32_t nAmount)
{
    return SendLine(ZnCmdPlayerValueGain(
        ZnHideValue(static_cast<uint32_t>(nAmount), m_nSeed, EZnDirection::ClientToServer, Now())));
}

int CZNClient::SendSessionNotice()
{
    return SendLine(ZnCmdSessionNotice());
}
