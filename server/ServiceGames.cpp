// Games brokered in the lobby: created and hosted by one user, joined by others, played over the game's
// own peer session; the service lists them, checks who may join and counts the games played.
#include "server/Names.h"
#include "server/Service.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnHiddenValue.h"
#include "zarnonet/ZnReplies.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr uint32_t kGameOpen = 0;
constexpr uint32_t kGameStarting = 1;
constexpr uint32_t kGameRunning = 2;
constexpr int32_t kMaxPlayers = 8;
// A host address text: an address and a port, or a name.
constexpr size_t kMaxHostAddress = 255;
constexpr size_t kMaxDescription = 255;

bool HostAddressAllowed(std::string_view text)
{
    return text.size() <= kMaxHostAddress &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F && c != '"' && c != '<'; });
}

} // namespace

CService::SGame* CService::FindGame(std::string_view name)
{
    auto it = m_games.find(Key(name));
    return it == m_games.end() ? nullptr : &it->second;
}

CService::SGame* CService::GameOf(int64_t nAccountId)
{
    for (auto& [key, game] : m_games) {
        if (std::find(game.members.begin(), game.members.end(), nAccountId) != game.members.end())
            return &game;
    }
    return nullptr;
}

bool CService::HasConnectedMember(const SGame& game, int64_t nExcept) const
{
    return std::any_of(game.members.begin(), game.members.end(), [&](int64_t nMember) {
        return nMember != nExcept && m_loggedIn.count(nMember) != 0 && m_awayMembers.count(nMember) == 0;
    });
}

std::string CService::GameUserText(int64_t nAccountId) const
{
    const SStoredAccount* pAccount = nullptr;
    if (auto away = m_awayMembers.find(nAccountId); away != m_awayMembers.end())
        pAccount = &away->second;
    else if (auto user = m_loggedIn.find(nAccountId); user != m_loggedIn.end())
        pAccount = &m_sessions.at(user->second).account;
    if (!pAccount)
        return {};
    // The game list shows the player's points, and in a guild game the guild's.
    CZnLine user("");
    user.Arg(pAccount->strName).Arg(pAccount->strGuild).Num(pAccount->nPoints).Num(GuildPoints(pAccount->strGuild));
    return user.Text().substr(1);
}

CZnLine CService::GameLine(const SGame& game) const
{
    // Value 1 is what the game setup reads as the guild-game flag.
    CZnLine line = ZnAddedLine(ZnReply::Game);
    const SZnCreateGame& setup = game.setup;
    line.Arg(setup.strName).Arg(setup.strPassword.empty() ? "" : "1").Arg(setup.strDescription).Arg(setup.strTitleKey);
    line.Num(setup.nGuildGame ? 1 : 0).Num(game.nStatus).Num(setup.nPlayers);
    for (int64_t nMember : game.members)
        line.Bare(GameUserText(nMember));
    return line;
}

void CService::SetGameStatus(SGame& game, uint32_t nStatus)
{
    game.nStatus = nStatus;
    SendToAll(ZnReplyLine(ZnReply::GameStatus).Arg(game.setup.strName).Num(nStatus));
}

void CService::LeaveGame(int64_t nAccountId, bool bCountGame)
{
    SGame* pGame = GameOf(nAccountId);
    if (!pGame)
        return;
    if (bCountGame && pGame->nStatus == kGameRunning)
        m_storage.CountGame(nAccountId, static_cast<int64_t>(std::time(nullptr)));
    std::string strUser = GameUserText(nAccountId);
    std::string_view userRest = strUser;
    std::string strName = ZnNextToken(userRest);
    std::erase(pGame->members, nAccountId);
    m_awayMembers.erase(nAccountId);
    if (SSession* pSession = FindUserById(nAccountId); pSession && bCountGame && pGame->nStatus == kGameRunning) {
        ++pSession->account.nGames;
        pSession->account.nLastPlayed = static_cast<int64_t>(std::time(nullptr));
    }
    // An open game whose host left has no session to join any more; a running one goes on (the peers
    // choose a new host, which tells the service) while a member is still connected: members kept for a
    // reconnect alone play no session anybody could join.
    if (!HasConnectedMember(*pGame, nAccountId) || (pGame->nHost == nAccountId && pGame->nStatus == kGameOpen)) {
        for (int64_t nMember : pGame->members)
            m_awayMembers.erase(nMember);
        SendToAll(ZnRemovedLine(ZnReply::Game).Arg(pGame->setup.strName));
        m_games.erase(Key(pGame->setup.strName));
        return;
    }
    SendToAll(ZnRemovedLine(ZnReply::GameUser).Arg(pGame->setup.strName).Arg(strName));
}

void CService::OnRequestCreateGame(SSession& session, std::string_view rest)
{
    std::string name = ZnNextToken(rest);
    if (!IsPlainName(name, kMaxListName)) {
        SendError(session, ZnError::InvalidGameName, name);
        return;
    }
    if (FindGame(name)) {
        SendError(session, ZnError::GameAlreadyExist, name);
        return;
    }
    session.strRequestedGame = name;
    Send(session, ZnReplyLine(ZnReply::CreateGame).Arg(name));
}

void CService::OnCreateGame(SSession& session, std::string_view rest)
{
    SGame game;
    game.setup = ZnParseCreateGame(rest);
    SZnCreateGame& setup = game.setup;
    setup.nPlayers = std::clamp(setup.nPlayers, 1, kMaxPlayers);
    // Only the name this session asked for, and only while it is free.
    if (!ZnKeywordIs(setup.strName, session.strRequestedGame) || FindGame(setup.strName)) {
        SendError(session, ZnError::InvalidGameName, setup.strName);
        return;
    }
    if (!HostAddressAllowed(setup.strHostAddress) || setup.strDescription.size() > kMaxDescription ||
        setup.strTitleKey.size() > kMaxListName) {
        SendError(session, ZnError::InvalidGameName, setup.strName);
        return;
    }
    if (setup.nGuildGame && session.account.strGuild.empty()) {
        SendError(session, ZnError::CantJoinGuildGame, setup.strName);
        return;
    }
    LeaveGame(session.account.nId, false);
    session.strRequestedGame.clear();
    game.strGuild = setup.nGuildGame ? session.account.strGuild : "";
    game.nHost = session.account.nId;
    game.nHostPeer = session.nPeerAddress;
    game.nSerial = ++m_nLastGameSerial;
    game.members.push_back(session.account.nId);
    std::string key = Key(setup.strName);
    SGame& stored = m_games[key] = std::move(game);
    SendToAll(GameLine(stored));
}

void CService::OnJoinGame(SSession& session, std::string_view rest)
{
    std::string name = ZnNextToken(rest);
    std::string password = ZnNextToken(rest);
    SGame* pGame = FindGame(name);
    const char* szRefusal = nullptr;
    if (!pGame)
        szRefusal = ZnError::GameNotExist;
    else if (!ChannelPasswordTaken(session, pGame->setup.strPassword, password))
        szRefusal = ZnError::BadGamePassword;
    else if (pGame->setup.nGuildGame && !ZnKeywordIs(pGame->strGuild, session.account.strGuild))
        szRefusal = ZnError::CantJoinGuildGame;
    else if (static_cast<int32_t>(pGame->members.size()) >= pGame->setup.nPlayers)
        szRefusal = ZnError::CantJoinGame;
    else if (pGame->nStatus == kGameStarting || (pGame->nStatus == kGameRunning && !pGame->setup.nDynamic))
        szRefusal = ZnError::CantJoinGameTryLater;
    if (szRefusal) {
        SendError(session, szRefusal, name);
        return;
    }
    if (GameOf(session.account.nId) != pGame) {
        LeaveGame(session.account.nId, false);
        pGame->members.push_back(session.account.nId);
    }
    // The host's address as this service saw its connection, and the address text the host gave.
    CZnLine reply = ZnReplyLine(ZnReply::JoinGame);
    reply.Num(pGame->nHostPeer).Arg(pGame->setup.strHostAddress).Num(pGame->nStatus == kGameRunning ? 1 : 0);
    Send(session, reply);
    SendToAll(ZnAddedLine(ZnReply::GameUser).Arg(pGame->setup.strName).Bare(GameUserText(session.account.nId)));
}

void CService::OnLeaveGame(SSession& session, std::string_view)
{
    LeaveGame(session.account.nId, false);
}

void CService::OnStartingGame(SSession& session, std::string_view)
{
    if (SGame* pGame = GameOf(session.account.nId); pGame && pGame->nHost == session.account.nId)
        SetGameStatus(*pGame, kGameStarting);
}

void CService::OnStartGame(SSession& session, std::string_view)
{
    if (SGame* pGame = GameOf(session.account.nId); pGame && pGame->nHost == session.account.nId)
        SetGameStatus(*pGame, kGameRunning);
}

void CService::OnStopGame(SSession& session, std::string_view)
{
    LeaveGame(session.account.nId, true);
}

void CService::OnSetGameParams(SSession& session, std::string_view rest)
{
    SGame* pGame = GameOf(session.account.nId);
    if (!pGame || pGame->nHost != session.account.nId)
        return;
    std::string description = ZnNextToken(rest);
    std::string titleKey = ZnNextToken(rest);
    // Bounded as when the game was made: every user is sent them, in this line and in the game list.
    if (description.size() > kMaxDescription || titleKey.size() > kMaxListName) {
        SendError(session, ZnError::InvalidGameName, pGame->setup.strName);
        return;
    }
    pGame->setup.strDescription = std::move(description);
    pGame->setup.strTitleKey = std::move(titleKey);
    SendToAll(ZnReplyLine(ZnReply::GameParams).Arg(pGame->setup.strName).Arg(pGame->setup.strDescription).Arg(pGame->setup.strTitleKey));
}

void CService::OnNewGameHost(SSession& session, std::string_view rest)
{
    std::string address = ZnNextToken(rest);
    SGame* pGame = GameOf(session.account.nId);
    if (!pGame || address.empty() || !HostAddressAllowed(address))
        return;
    pGame->nHost = session.account.nId;
    pGame->setup.strHostAddress = address;
    pGame->nHostPeer = session.nPeerAddress;
}

void CService::OnSessionNotice(SSession& session, std::string_view)
{
    const SGame* pGame = GameOf(session.account.nId);
    if (!pGame)
        return;
    uint32_t nPlacement = 0;
    RandomBytes(&nPlacement, sizeof nPlacement);
    // The session's value of a player is its guild's points (0 without a guild), which the lobby lists
    // for the guild.
    const int64_t nPoints = std::clamp<int64_t>(GuildPoints(session.account.strGuild), INT32_MIN, INT32_MAX);
    ZnHiddenWords words = ZnHideValue(uint32_t(int32_t(nPoints)), session.nSeed, EZnDirection::ServerToClient, nPlacement);
    CZnLine line = ZnReplyLine(ZnReply::SessionParam);
    for (uint32_t nWord : words)
        line.Num(nWord);
    Send(session, line);
}
