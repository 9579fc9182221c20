// Chat channels, guild channels and whispers.
#include "server/Names.h"
#include "server/Service.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnReplies.h"

#include <algorithm>

namespace {

// A chat line is at most 256 characters in the game; a little room is left for escapes.
constexpr size_t kMaxChatText = 512;

// The text of a whisper: a quoted token, or the rest of a typed line as it stands.
std::string WhisperText(std::string_view rest)
{
    rest = ZnTrimLeft(rest);
    if (!rest.empty() && rest.front() == '"')
        return ZnNextToken(rest);
    return std::string(rest);
}

} // namespace

CZnLine CService::ChatChannelLine(const SChatChannel& channel) const
{
    return ZnAddedLine(ZnReply::ChatChannel).Arg(channel.strName).Arg(channel.strPassword.empty() ? "" : "1").Num(
        channel.bPermanent ? 1 : 0);
}

CZnLine CService::ChatUserLine(const SSession& member) const
{
    return ZnAddedLine(ZnReply::ChatChannelUser)
        .Arg(member.account.strName)
        .Arg(member.account.strGuild)
        .Num(member.account.nPoints)
        .Arg(ZnFormatGuid(member.dataIdentity));
}

void CService::SendChatUsers(const SSession& session)
{
    for (const auto& [nId, member] : m_sessions) {
        if (member.room == session.room && member.strRoom == session.strRoom && member.stage != EStage::Closed)
            Send(session, ChatUserLine(member));
    }
}

void CService::EnterRoom(SSession& session, ERoom room, const std::string& strRoom)
{
    LeaveRoom(session);
    session.room = room;
    session.strRoom = strRoom;
}

void CService::LeaveRoom(SSession& session)
{
    if (session.room == ERoom::None)
        return;
    ERoom room = session.room;
    std::string strRoom = session.strRoom;
    session.room = ERoom::None;
    session.strRoom.clear();
    const char* szKeyword = room == ERoom::Town ? ZnReply::GameChannelUser : ZnReply::ChatChannelUser;
    SendToRoom(room, strRoom, ZnRemovedLine(szKeyword).Arg(session.account.strName));
    if (room != ERoom::Chat)
        return;
    auto channel = m_chatChannels.find(strRoom);
    bool bEmpty = std::none_of(m_sessions.begin(), m_sessions.end(),
        [&](const auto& entry) { return entry.second.room == ERoom::Chat && entry.second.strRoom == strRoom; });
    if (channel != m_chatChannels.end() && !channel->second.bPermanent && bEmpty) {
        SendToAll(ZnRemovedLine(ZnReply::ChatChannel).Arg(channel->second.strName));
        m_chatChannels.erase(channel);
    }
}

void CService::OnJoinChatChannel(SSession& session, std::string_view rest)
{
    std::string name = ZnNextToken(rest);
    std::string password = ZnNextToken(rest);
    // 0 joins a listed channel, 1 creates one (or joins it when another user was quicker).
    const bool bCreate = ZnParseInt(ZnNextToken(rest)) == 1;
    if (!IsPlainName(name, kMaxListName)) {
        SendError(session, ZnError::InvalidChannelName, name);
        return;
    }
    std::string key = Key(name);
    auto found = m_chatChannels.find(key);
    if (found == m_chatChannels.end() && !bCreate) {
        SendError(session, ZnError::ChannelNotFound, name);
        return;
    }
    if (found != m_chatChannels.end() && !found->second.strPassword.empty() && found->second.strPassword != password) {
        SendError(session, ZnError::InvalidPasswordChannel, found->second.strName);
        return;
    }
    // Leaving the current room may remove the channel it was, once empty; so the room is left before the
    // channel joined is looked up, and a user already inside stays, or his own join would remove it.
    if (session.room != ERoom::Chat || session.strRoom != key)
        EnterRoom(session, ERoom::Chat, key);
    auto it = m_chatChannels.find(key);
    if (it == m_chatChannels.end()) {
        it = m_chatChannels.emplace(key, SChatChannel{name, password, false}).first;
        SendToAll(ChatChannelLine(it->second));
    }
    // The game keeps the password it is told, for joining again.
    Send(session, ZnReplyLine(ZnReply::JoinChatChannel).Arg(it->second.strName).Arg(it->second.strPassword).Arg(""));
    SendChatUsers(session);
    SendToRoom(ERoom::Chat, key, ChatUserLine(session), session.nId);
}

void CService::OnSend(SSession& session, std::string_view rest)
{
    std::string text = ZnNextToken(rest);
    if (session.room == ERoom::None) {
        SendError(session, ZnError::NotAvailable, "");
        return;
    }
    if (text.empty() || text.size() > kMaxChatText)
        return;
    SendToRoom(session.room, session.strRoom, ZnReplyLine(ZnReply::Send).Arg(session.account.strName).Arg(text));
}

void CService::OnWhisper(SSession& session, std::string_view rest)
{
    std::string target = ZnNextToken(rest);
    std::string text = WhisperText(rest);
    SSession* pTarget = FindUser(target);
    if (!pTarget) {
        SendError(session, ZnError::NotExist, target);
        return;
    }
    if (text.empty() || text.size() > kMaxChatText)
        return;
    Send(*pTarget, ZnReplyLine(ZnReply::Whisper).Arg("").Arg(session.account.strName).Arg("").Arg(text));
    Send(session, ZnReplyLine(ZnReply::WhisperSent).Arg(pTarget->account.strName).Arg(text));
}
