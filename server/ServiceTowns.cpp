// Towns: the game channels in which users' heroes meet, their hero data, positions and the commands
// users send one another.
#include "server/Service.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnEscape.h"
#include "zarnonet/ZnReplies.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

constexpr size_t kMaxGuildInvitations = 8;

// "%X#%X": both numbers must be there.
bool ParsePosition(const std::string& text, uint32_t& nX, uint32_t& nY)
{
    unsigned nReadX = 0, nReadY = 0;
    if (std::sscanf(text.c_str(), "%X#%X", &nReadX, &nReadY) != 2)
        return false;
    nX = nReadX;
    nY = nReadY;
    return true;
}

std::string PositionText(uint32_t nX, uint32_t nY)
{
    char szText[24];
    std::snprintf(szText, sizeof szText, "%X#%X", nX, nY);
    return szText;
}

bool BlockHasMagic(const ZnBytes& block, uint32_t nMagic)
{
    if (block.size() < 4)
        return false;
    uint32_t nRead = block[0] | block[1] << 8 | block[2] << 16 | static_cast<uint32_t>(block[3]) << 24;
    return nRead == nMagic;
}

} // namespace

const STownSetting* CService::FindTown(std::string_view name) const
{
    for (const STownSetting& town : m_settings.towns) {
        if (ZnKeywordIs(town.strName, name))
            return &town;
    }
    return nullptr;
}

void CService::SendTownUser(const SSession& to, const SSession& member)
{
    CZnLine line = ZnAddedLine(ZnReply::GameChannelUser);
    line.Arg(member.account.strName).Arg(member.account.strGuild).Num(member.account.nPoints).Num(member.account.nId).Num(0);
    line.Arg(ZnFormatGuid(member.dataIdentity)).Arg(PositionText(member.nX, member.nY));
    line.Num(static_cast<int64_t>(member.heroData.size()));
    Send(to, line, &member.heroData);
}

void CService::BroadcastTownUser(const SSession& member)
{
    for (const auto& [nId, other] : m_sessions) {
        if (nId != member.nId && other.room == ERoom::Town && other.strRoom == member.strRoom && other.stage != EStage::Closed)
            SendTownUser(other, member);
    }
}

void CService::OnRequestJoinGameChannel(SSession& session, std::string_view rest)
{
    std::string name = ZnNextToken(rest);
    const STownSetting* pTown = FindTown(name);
    session.strRequestedTown = pTown ? pTown->strName : "";
    Send(session, ZnReplyLine(ZnReply::RequestJoinGameChannel).Arg(name).Num(pTown ? 1 : 0));
}

void CService::OnJoinGameChannel(SSession& session, std::string_view rest)
{
    std::string name = ZnNextToken(rest);
    std::string position = ZnNextToken(rest);
    const STownSetting* pTown = FindTown(name);
    if (!pTown) {
        SendError(session, ZnError::ChannelNotFound, name);
        return;
    }
    uint32_t nX = 0, nY = 0;
    if (ParsePosition(position, nX, nY)) {
        session.nX = nX;
        session.nY = nY;
    }
    EnterRoom(session, ERoom::Town, pTown->strName);
    Send(session, ZnReplyLine(ZnReply::JoinGameChannel).Arg(pTown->strName).Arg(""));
    // Joining a town empties the game's lists: it gets them again, with the town's heroes.
    for (const auto& [key, channel] : m_chatChannels)
        Send(session, ChatChannelLine(channel));
    for (const auto& [key, game] : m_games)
        Send(session, GameLine(game));
    for (const auto& [nId, member] : m_sessions) {
        if (nId != session.nId && member.room == ERoom::Town && member.strRoom == session.strRoom && !member.heroData.empty())
            SendTownUser(session, member);
    }
    if (!session.heroData.empty())
        BroadcastTownUser(session);
}

void CService::OnLeaveGameChannel(SSession& session, std::string_view)
{
    if (session.room == ERoom::Town)
        LeaveRoom(session);
    // The game forgets the towns when it leaves one and chooses again from what is announced now.
    SendTowns(session);
}

void CService::OnHeroPosition(SSession& session, std::string_view rest)
{
    uint32_t nX = 0, nY = 0;
    if (session.room != ERoom::Town || !ParsePosition(ZnNextToken(rest), nX, nY))
        return;
    session.nX = nX;
    session.nY = nY;
    // Written again from the numbers read, with the sender's own id: nothing of the client's text passes.
    char szTriple[40];
    std::snprintf(szTriple, sizeof szTriple, "%" PRIX64 "#%X#%X", static_cast<uint64_t>(session.account.nId), nX, nY);
    SendToRoom(ERoom::Town, session.strRoom, ZnReplyLine(ZnReply::HeroPositions).Bare(szTriple), session.nId);
}

void CService::OnSetUserHeroData(SSession& session, const std::vector<std::string>& args, const ZnBytes& block)
{
    if (args.empty() || !ZnKeywordIs(args[0], session.account.strName) || !BlockHasMagic(block, kZnHeroDataMagic)) {
        SendError(session, ZnError::NotSufficientPermissions, args.empty() ? "" : args[0]);
        return;
    }
    session.heroData = block;
    if (session.room == ERoom::Town)
        BroadcastTownUser(session);
}

void CService::OnGameCommandToUser(SSession& session, const std::vector<std::string>& args, const ZnBytes& block)
{
    std::string target = args.empty() ? "" : args[0];
    SSession* pTarget = FindUser(target);
    bool bSameTown = pTarget && session.room == ERoom::Town && pTarget->room == ERoom::Town &&
                     pTarget->strRoom == session.strRoom && pTarget != &session;
    if (!bSameTown || !BlockHasMagic(block, kZnGameCommandMagic)) {
        SendError(session, ZnError::NotExist, target);
        return;
    }
    // A guild invitation is one of these commands, which the service cannot read: whatever a member
    // sends another user lets that user join the member's guild (the latest few guilds are kept).
    std::vector<std::string>& invitations = pTarget->guildInvitations;
    const std::string guild = Key(session.account.strGuild);
    if (!guild.empty() && std::find(invitations.begin(), invitations.end(), guild) == invitations.end()) {
        if (invitations.size() >= kMaxGuildInvitations)
            invitations.erase(invitations.begin());
        invitations.push_back(guild);
    }
    CZnLine line = ZnReplyLine(ZnReply::GameCommandToUser);
    line.Arg(session.account.strName).Num(static_cast<int64_t>(block.size()));
    Send(*pTarget, line, &block);
}
