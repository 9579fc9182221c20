#include "server/Service.h"

#include "server/Names.h"

#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnHiddenValue.h"
#include "zarnonet/ZnReplies.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// Login refusals: the status and the text key the game translates, formatted with the name.
constexpr uint32_t kBadLogin = 1;
constexpr uint32_t kNameTaken = 2;
constexpr uint32_t kInvalidName = 3;
constexpr uint32_t kServiceFault = 4;
constexpr uint32_t kServiceBusy = 5;
constexpr uint32_t kWrongVersion = 1;

constexpr size_t kMaxPasswordLength = 128;
constexpr int kRequestsPerTurn = 16;
constexpr char kTooManyAttempts[] = "translateZNErrorTooManyAttempts_s";
using Clock = std::chrono::steady_clock;
// The longest wait between two logins of an address that keeps failing, and how long a lockout lasts
// (and a failure or a creation is remembered).
constexpr Clock::duration kMaxAddressDelay = std::chrono::minutes(5);
constexpr Clock::duration kAddressMemory = std::chrono::hours(1);

// The game formats the refusal's key with the name, echoed no longer than a listed name may be: the
// game reads the refusal's text into a buffer of its own, and a refused name may be of any length.
SZnStatusText LoginRefusal(uint32_t nStatus, const char* szKey, const std::string& strName)
{
    return {nStatus, std::string(szKey) + " \"" + ZnEscape(strName.substr(0, kMaxListName)) + "\""};
}

std::string HexBytes(const uint8_t* pBytes, size_t nSize)
{
    std::string text;
    char szByte[3];
    for (size_t i = 0; i < nSize; ++i) {
        std::snprintf(szByte, sizeof szByte, "%02x", pBytes[i]);
        text += szByte;
    }
    return text;
}

} // namespace

CService::CService(IServerStorage& storage, IServiceSink& sink, IServiceWork& work, SServiceSettings settings)
    : m_storage(storage), m_sink(sink), m_work(work), m_settings(std::move(settings))
{
    uint8_t secret[32];
    RandomBytes(secret, sizeof secret);
    const Clock::time_point start = Clock::now();
    // Without a stand-in every check of a missing name fails, as it should, though faster.
    HashPassword(HexBytes(secret, sizeof secret), m_settings.passwordCost, m_strStandInHash);
    m_passwordWorkTime = Clock::now() - start;
    for (const std::string& strChannel : m_settings.chatChannels)
        m_chatChannels[Key(strChannel)] = {strChannel, "", true};
    m_handlers = {
        {ZnCommand::KeepAlive, &CService::OnKeepAlive},
        {ZnCommand::JoinChatChannel, &CService::OnJoinChatChannel},
        {ZnCommand::Send, &CService::OnSend},
        {ZnCommand::Whisper, &CService::OnWhisper},
        {ZnCommand::GetPlayerData, &CService::OnGetPlayerData},
        {ZnCommand::Whois, &CService::OnWhois},
        {ZnCommand::Update, &CService::OnUpdate},
        {ZnCommand::Nick, &CService::OnNick},
        {ZnCommand::Ladder, &CService::OnLadder},
        {ZnCommand::GuildsLadder, &CService::OnGuildsLadder},
        {ZnCommand::TestCreateGuild, &CService::OnTestCreateGuild},
        {ZnCommand::JoinGuild, &CService::OnJoinGuild},
        {ZnCommand::HeroValueGain, &CService::OnHeroValueGain},
        {ZnCommand::PlayerValueGain, &CService::OnPlayerValueGain},
        {ZnCommand::RequestJoinGameChannel, &CService::OnRequestJoinGameChannel},
        {ZnCommand::JoinGameChannel, &CService::OnJoinGameChannel},
        {ZnCommand::LeaveGameChannel, &CService::OnLeaveGameChannel},
        {ZnCommand::HeroPosition, &CService::OnHeroPosition},
        {ZnCommand::RequestCreateGame, &CService::OnRequestCreateGame},
        {ZnCommand::CreateGame, &CService::OnCreateGame},
        {ZnCommand::JoinGame, &CService::OnJoinGame},
        {ZnCommand::LeaveGame, &CService::OnLeaveGame},
        {ZnCommand::StartingGame, &CService::OnStartingGame},
        {ZnCommand::StartGame, &CService::OnStartGame},
        {ZnCommand::StopGame, &CService::OnStopGame},
        {ZnCommand::SetGameParams, &CService::OnSetGameParams},
        {ZnCommand::NewGameHost, &CService::OnNewGameHost},
        {ZnCommand::SessionNotice, &CService::OnSessionNotice},
    };
    m_blockCommands = {
        {ZnCommand::SetPlayerData, {&CService::OnSetPlayerData, 2}},
        {ZnCommand::SetUserHeroData, {&CService::OnSetUserHeroData, 1}},
        {ZnCommand::GameCommandToUser, {&CService::OnGameCommandToUser, 1}},
    };
}

std::string CService::Key(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void CService::OnConnected(int64_t nSession, uint32_t nPeerAddress)
{
    SSession& session = m_sessions[nSession];
    session.nId = nSession;
    session.nPeerAddress = nPeerAddress;
}

void CService::OnReceived(int64_t nSession, const uint8_t* pData, size_t nSize)
{
    auto it = m_sessions.find(nSession);
    if (it == m_sessions.end() || it->second.stage == EStage::Closed)
        return;
    SSession& session = it->second;
    session.received.Append(pData, nSize);
    Pump(session);
    // Nothing is read while a password is checked: what piles up meanwhile is bounded.
    if (session.stage == EStage::Checking && session.received.Pending() > m_settings.nCheckingBytes)
        Refuse(session);
}

void CService::OnDisconnected(int64_t nSession)
{
    auto it = m_sessions.find(nSession);
    if (it == m_sessions.end())
        return;
    Leave(it->second);
    m_sessions.erase(it);
    m_backlog.erase(nSession);
}

void CService::Pump(SSession& session)
{
    using EResult = CZnReceiveBuffer::EResult;
    // A turn serves a few requests: what is cheap to send may be dear to serve (a ladder, a whois), and
    // one client must not keep the others waiting. The rest is served in the next turns.
    m_backlog.erase(session.nId);
    for (int nLeft = kRequestsPerTurn; nLeft > 0; --nLeft) {
        EResult result = EResult::Incomplete;
        switch (session.stage) {
        case EStage::ClientInfo:
        case EStage::Login: {
            ZnBytes payload;
            result = session.received.NextMessage(payload);
            if (result == EResult::Ready) {
                if (session.stage == EStage::ClientInfo)
                    HandleClientInfo(session, payload);
                else
                    HandleLogin(session, payload);
            }
            break;
        }
        case EStage::Text: {
            std::string line;
            result = session.received.NextLine(line);
            if (result == EResult::Ready)
                HandleLine(session, line);
            break;
        }
        case EStage::Block: {
            ZnBytes block;
            result = session.received.NextBlock(session.nBlockLength, block);
            if (result == EResult::Ready)
                FinishBlock(session, block);
            break;
        }
        case EStage::Checking:
        case EStage::Closed:
            return;
        }
        if (result == EResult::Refused)
            Refuse(session);
        if (result != EResult::Ready)
            return;
    }
    m_backlog.insert(session.nId);
}

void CService::ServeBacklog()
{
    const std::set<int64_t> backlog = m_backlog;
    for (int64_t nSession : backlog) {
        auto it = m_sessions.find(nSession);
        if (it == m_sessions.end())
            m_backlog.erase(nSession);
        else
            Pump(it->second);
    }
}

void CService::Refuse(SSession& session)
{
    Leave(session);
    session.stage = EStage::Closed;
    m_sink.Close(session.nId);
}

void CService::HandleClientInfo(SSession& session, const ZnBytes& payload)
{
    SZnClientInfo info;
    if (!ZnDecodeClientInfo(payload, info)) {
        Refuse(session);
        return;
    }
    const auto& accepted = m_settings.acceptedPrograms;
    if (!accepted.empty() && std::find(accepted.begin(), accepted.end(), HexBytes(info.programIdentity.data(), info.programIdentity.size())) == accepted.end()) {
        m_sink.Send(session.nId, ZnFrameMessage(ZnEncodeStatusText({kWrongVersion, "translateInvalidGameVersion"})));
        Refuse(session);
        return;
    }
    m_sink.Send(session.nId, ZnFrameMessage(ZnEncodeStatusText({0, m_settings.strWelcome})));
    session.stage = EStage::Login;
}

void CService::RefuseLogin(SSession& session, uint32_t nStatus, const char* szKey, const std::string& strName)
{
    // The session stays in the login stage: the game shows its login dialog and may try again.
    m_sink.Send(session.nId, ZnFrameMessage(ZnEncodeStatusText(LoginRefusal(nStatus, szKey, strName))));
}

void CService::HandleLogin(SSession& session, const ZnBytes& payload)
{
    SZnLoginRequest request;
    if (!ZnDecodeLoginRequest(payload, request)) {
        Refuse(session);
        return;
    }
    if (!IsPlainName(request.strName, kMaxUserName)) {
        RefuseLogin(session, kInvalidName, "translateZNErrorInvalidName_s", request.strName);
        return;
    }
    const bool bCreate = request.nMode == kZnLoginCreate;
    switch (AddressTry(session.nPeerAddress, bCreate)) {
    case ETry::Refuse:
        RefuseLogin(session, kBadLogin, kTooManyAttempts, request.strName);
        return;
    case ETry::Wait:
        // Read again when one of the address's checks is answered; nothing else is read meanwhile.
        session.waitingLogin = payload;
        session.stage = EStage::Checking;
        return;
    case ETry::Take:
        break;
    }
    // An empty password is what a game that remembers none sends: the login dialog asks for it.
    if (request.strPassword.empty() || request.strPassword.size() > kMaxPasswordLength) {
        RefuseLogin(session, bCreate ? kInvalidName : kBadLogin,
            bCreate ? "translateZNErrorInvalidName_s" : "translateZNErrorBadLogin_s", request.strName);
        return;
    }
    // Whether the name exists is not told by the time of the answer: a login to a missing name is checked
    // against a stand-in hash, and a creation of a taken name is hashed before the storage refuses it.
    SStoredAccount account;
    if (!bCreate && !m_storage.FindAccount(request.strName, account))
        account.strPasswordHash = m_strStandInHash;
    CheckPassword(session, request, account);
}

CService::ETry CService::AddressTry(uint32_t nAddress, bool bCreate)
{
    auto it = m_addresses.find(nAddress);
    if (it == m_addresses.end())
        return ETry::Take;
    SAddressRecord& record = it->second;
    const Clock::time_point now = Clock::now();
    while (!record.creations.empty() && now - record.creations.front() > kAddressMemory)
        record.creations.pop_front();
    if (record.nFailures > 0 && now - record.lastFailure > kAddressMemory)
        record.nFailures = 0;
    if (record.nFailures == 0 && record.creations.empty() && record.nChecking == 0) {
        m_addresses.erase(it);
        return ETry::Take;
    }
    if (now < record.nextTry || (bCreate && record.creations.size() >= m_settings.nAddressCreations))
        return ETry::Refuse;
    // Tries whose checks are still out count as failures (and creations) until they are answered, so
    // logins sent at once are held to the same bounds as logins sent one after another: one beyond
    // waits for those answers.
    const uint32_t nFreeTries = std::min(m_settings.nAddressFailures, m_settings.nAddressLockout);
    if (record.nChecking > 0 && record.nFailures + record.nChecking >= nFreeTries)
        return ETry::Wait;
    if (bCreate && record.creations.size() + record.nCreating >= m_settings.nAddressCreations)
        return ETry::Wait;
    return ETry::Take;
}

void CService::ResumeWaitingLogins(uint32_t nAddress)
{
    std::vector<int64_t> waiting;
    for (const auto& [nId, session] : m_sessions) {
        if (session.nPeerAddress == nAddress && !session.waitingLogin.empty())
            waiting.push_back(nId);
    }
    for (int64_t nId : waiting) {
        auto it = m_sessions.find(nId);
        if (it == m_sessions.end() || it->second.waitingLogin.empty())
            continue;
        SSession& session = it->second;
        ZnBytes payload = std::move(session.waitingLogin);
        session.waitingLogin.clear();
        session.stage = EStage::Login;
        HandleLogin(session, payload);
        if (session.stage == EStage::Login)
            Pump(session);
    }
}

void CService::CountAddressFailure(uint32_t nAddress)
{
    SAddressRecord& record = m_addresses[nAddress];
    record.lastFailure = Clock::now();
    ++record.nFailures;
    if (record.nFailures >= m_settings.nAddressLockout) {
        record.nextTry = record.lastFailure + kAddressMemory;
    } else if (record.nFailures >= m_settings.nAddressFailures) {
        const uint32_t nDoublings = std::min<uint32_t>(record.nFailures - m_settings.nAddressFailures, 16);
        record.nextTry = record.lastFailure + std::min<Clock::duration>(std::chrono::seconds(1u << nDoublings), kMaxAddressDelay);
    }
}

void CService::CountFailedLogin(SSession& session)
{
    CountAddressFailure(session.nPeerAddress);
    CountConnectionFailure(session);
}

void CService::CountConnectionFailure(SSession& session)
{
    if (++session.nFailedLogins >= m_settings.nLoginAttempts)
        Refuse(session);
}

bool CService::StartPasswordWork(SSession& session, std::function<bool()> job, std::function<void(SSession&, bool)> done,
    std::function<void(bool)> settle)
{
    // Hashing takes a good part of a second at a sound cost: it runs away from the event loop, and the
    // session reads nothing further until it is done. settle (told whether the work said no) runs after
    // done, whether or not the session is still there; never when the work is not taken.
    const EStage resume = session.stage;
    auto finished = [this, nSession = session.nId, resume, done = std::move(done), settle](bool bOk) {
        auto it = m_sessions.find(nSession);
        if (it != m_sessions.end() && it->second.stage == EStage::Checking) {
            it->second.stage = resume;
            done(it->second, bOk);
            if (it->second.stage != EStage::Closed)
                Pump(it->second);
        }
        if (settle)
            settle(!bOk);
    };
    if (!m_work.Submit(std::move(job), std::move(finished)))
        return false;
    session.stage = EStage::Checking;
    return true;
}

void CService::CheckPassword(SSession& session, const SZnLoginRequest& request, SStoredAccount account)
{
    const bool bCreate = request.nMode == kZnLoginCreate;
    auto hash = std::make_shared<std::string>(account.strPasswordHash);
    std::function<bool()> job;
    if (bCreate)
        job = [hash, password = request.strPassword, cost = m_settings.passwordCost] { return HashPassword(password, cost, *hash); };
    else
        job = [hash, password = request.strPassword] { return VerifyPassword(password, *hash); };
    auto done = [this, request, account, hash](SSession& checked, bool bOk) mutable {
        account.strPasswordHash = *hash;
        OnPasswordChecked(checked, request, std::move(account), bOk);
    };
    // The try counts against the address from the moment it is taken.
    const uint32_t nAddress = session.nPeerAddress;
    auto count = [this, nAddress, bCreate](int nChange) {
        SAddressRecord& record = m_addresses[nAddress];
        record.nChecking += nChange;
        record.nCreating += bCreate ? nChange : 0;
    };
    count(1);
    // A wrong password counts for the address even when its connection has gone meanwhile.
    auto settle = [this, nAddress, bCreate, count](bool bRefused) {
        count(-1);
        if (bRefused && !bCreate)
            CountAddressFailure(nAddress);
        ResumeWaitingLogins(nAddress);
    };
    if (!StartPasswordWork(session, std::move(job), std::move(done), std::move(settle))) {
        count(-1);
        RefuseLogin(session, kServiceBusy, "translateZNErrorServiceBusy_s", request.strName);
    }
}

void CService::OnPasswordChecked(SSession& session, const SZnLoginRequest& request, SStoredAccount account, bool bOk)
{
    if (request.nMode == kZnLoginCreate) {
        account.strName = request.strName;
        account.strText1 = request.strText1;
        account.strText2 = request.strText2;
        account.strText3 = request.strText3;
        account.nAge = request.nAge;
        account.nGender = request.nGender;
        account.nCreated = static_cast<int64_t>(std::time(nullptr));
        if (!bOk) {
            RefuseLogin(session, kServiceFault, "translateZNErrorServiceFault_s", request.strName);
            return;
        }
        // A taken name counts against the address as a wrong password does: names are not probed for
        // free. (It may also have been taken while the hash was made.)
        if (!m_storage.CreateAccount(account)) {
            RefuseLogin(session, kNameTaken, "translateZNErrorNameTaken_s", request.strName);
            CountAddressFailure(session.nPeerAddress);
            return;
        }
        m_addresses[session.nPeerAddress].creations.push_back(Clock::now());
    } else if (!bOk) {
        // The address's part was counted when the check came back (settle); the connection's here.
        RefuseLogin(session, kBadLogin, "translateZNErrorBadLogin_s", request.strName);
        CountConnectionFailure(session);
        return;
    }
    session.dataIdentity = request.dataIdentity;
    CompleteLogin(session, account);
}

void CService::CompleteLogin(SSession& session, const SStoredAccount& account)
{
    // A second login of the same account replaces the first connection (the game reconnects after
    // losing its connection, possibly before this side noticed the loss).
    if (SSession* pOld = FindUserById(account.nId); pOld && pOld != &session)
        Refuse(*pOld);
    m_awayMembers.erase(account.nId);
    session.account = account;
    RandomBytes(&session.nSeed, sizeof session.nSeed);
    uint32_t nPlacement = 0;
    RandomBytes(&nPlacement, sizeof nPlacement);

    SZnLoginReply reply;
    reply.nValue2 = static_cast<uint32_t>(account.nId);
    reply.strServerMessage = m_settings.strWelcome;
    reply.nValue5 = static_cast<uint64_t>(account.nCreated);
    reply.values6to14 = {static_cast<uint32_t>(account.nPoints), static_cast<uint32_t>(account.nGames), account.nAge,
        account.nGender, 0, 0, 0, 0, 0};
    reply.nPositionInterval = m_settings.nPositionInterval;
    reply.strGuild = account.strGuild;
    reply.nSeed = session.nSeed;
    reply.accountWords = ZnHideValue(static_cast<uint32_t>(account.nValue), session.nSeed, EZnDirection::ServerToClient, nPlacement);
    m_sink.Send(session.nId, ZnFrameMessage(ZnEncodeLoginReply(reply)));
    session.stage = EStage::Text;
    m_loggedIn[account.nId] = session.nId;
    SendLobbyLists(session);
}

void CService::SendLobbyLists(const SSession& session)
{
    for (const auto& [key, channel] : m_chatChannels)
        Send(session, ChatChannelLine(channel));
    SendTowns(session);
    for (const auto& [key, game] : m_games)
        Send(session, GameLine(game));
}

int64_t CService::TownUserCount(const std::string& strTown) const
{
    return std::count_if(m_sessions.begin(), m_sessions.end(), [&strTown](const auto& entry) {
        return entry.second.strTown == strTown && entry.second.stage != EStage::Closed;
    });
}

void CService::SendTowns(const SSession& session)
{
    for (const STownSetting& town : m_settings.towns) {
        CZnLine line = ZnAddedLine(ZnReply::GameChannel);
        line.Arg(town.strName).Num(TownUserCount(town.strName));
        for (int i = 1; i < 4; ++i)
            line.Num(town.values[i]);
        Send(session, line);
    }
}

void CService::HandleLine(SSession& session, std::string_view line)
{
    SZnLineParts parts;
    if (!ZnSplitLine(line, parts) || parts.cMark != 0)
        return;
    if (StartBlock(session, parts))
        return;
    auto it = std::find_if(m_handlers.begin(), m_handlers.end(),
        [&](const auto& entry) { return ZnKeywordIs(parts.strKeyword, entry.first); });
    if (it == m_handlers.end()) {
        SendError(session, ZnError::NotExist, parts.strKeyword);
        return;
    }
    (this->*(it->second))(session, parts.rest);
}

bool CService::StartBlock(SSession& session, const SZnLineParts& parts)
{
    auto it = std::find_if(m_blockCommands.begin(), m_blockCommands.end(),
        [&](const auto& entry) { return ZnKeywordIs(parts.strKeyword, entry.first); });
    if (it == m_blockCommands.end())
        return false;
    std::vector<std::string> args;
    std::string_view rest = parts.rest;
    while (!rest.empty())
        args.push_back(ZnNextToken(rest));
    int64_t nLength = it->second.nLengthArgument < args.size() ? ZnParseInt64(args[it->second.nLengthArgument]) : -1;
    if (!ZnBlockLengthAllowed(nLength)) {
        // The stream cannot be followed past a block of unknown length.
        Refuse(session);
        return true;
    }
    session.strBlockKeyword = it->first;
    session.blockArgs = std::move(args);
    session.nBlockLength = static_cast<size_t>(nLength);
    session.stage = EStage::Block;
    return true;
}

void CService::FinishBlock(SSession& session, const ZnBytes& block)
{
    session.stage = EStage::Text;
    const SBlockCommand& command = m_blockCommands.at(session.strBlockKeyword);
    (this->*(command.pHandler))(session, session.blockArgs, block);
}

void CService::Leave(SSession& session)
{
    // Only a logged-in user leaves (also one whose renaming waits for its password check).
    int64_t nAccount = session.account.nId;
    auto it = m_loggedIn.find(nAccount);
    if (it == m_loggedIn.end() || it->second != session.nId)
        return;
    LeaveRoom(session);
    LeaveTown(session);
    // A running game keeps its member for a reconnect while another member still plays it.
    if (SGame* pGame = GameOf(nAccount); pGame && pGame->nStatus != 0 && HasConnectedMember(*pGame, nAccount))
        m_awayMembers[nAccount] = session.account;
    else
        LeaveGame(nAccount, false);
    m_loggedIn.erase(nAccount);
}

void CService::Send(const SSession& session, const CZnLine& line, const ZnBytes* pBlock)
{
    m_sink.Send(session.nId, ZnLineBytes(line.Text(), pBlock));
}

void CService::SendError(const SSession& session, const char* szCode, std::string_view argument)
{
    // The refused text is echoed no longer than a name may be, so the line stays within what a client
    // reads, whatever was sent.
    Send(session, ZnReplyLine(ZnReply::Error).Arg(szCode).Arg(argument.substr(0, kMaxListName)));
}

void CService::SendToRoom(ERoom room, const std::string& strRoom, const CZnLine& line, int64_t nExcept, const ZnBytes* pBlock)
{
    ZnBytes bytes = ZnLineBytes(line.Text(), pBlock);
    for (const auto& [nId, member] : m_sessions) {
        if (member.room == room && member.strRoom == strRoom && nId != nExcept && member.stage != EStage::Closed)
            m_sink.Send(nId, bytes);
    }
}

void CService::SendToAll(const CZnLine& line)
{
    ZnBytes bytes = ZnLineBytes(line.Text());
    for (const auto& [nAccount, nSession] : m_loggedIn)
        m_sink.Send(nSession, bytes);
}

CService::SSession* CService::FindUserById(int64_t nAccountId)
{
    auto it = m_loggedIn.find(nAccountId);
    if (it == m_loggedIn.end())
        return nullptr;
    auto session = m_sessions.find(it->second);
    return session == m_sessions.end() ? nullptr : &session->second;
}

CService::SSession* CService::FindUser(std::string_view name)
{
    std::string key = Key(name);
    for (const auto& [nAccount, nSession] : m_loggedIn) {
        SSession& session = m_sessions.at(nSession);
        if (Key(session.account.strName) == key)
            return &session;
    }
    return nullptr;
}
