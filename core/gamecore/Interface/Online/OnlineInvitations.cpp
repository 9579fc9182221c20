/*
 * Carries guild and trade invitations between users as commands sent through the online service.
 * SendInvitation records the user in s_aPending, and OnInvitationReply accepts an answer only by
 * taking that record out again. Incoming invitations go to the installed screens, whose answer
 * returns through AnswerInvitation, or are answered as ignored on the spot. An accepted trade
 * begins on both clients through BeginOnlineTrade: on the invited one before the acceptance is
 * sent, on the inviting one when it arrives.
 */
#include "gamecore/Interface/Online/OnlineInvitations.h"

#include "gamecore/Interface/Online/InvitationScreens.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Interface/Trade/TradeWire.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/TranslateFormat.h"

#include <set>
#include <string>
#include <utility>

namespace {

// Not owned: whoever installs screens must keep them alive until others, or null, are installed.
IInvitationScreens* s_pScreens = nullptr;
// Users this client invited and waits for, by kind.
std::set<int32_t> s_aPending[2];

// The kind is used as an index into the two sets of s_aPending, so every function that is given
// one from outside tests it here first. A third kind needs a third set.
bool IsKind(int nKind)
{
    return nKind == INVITATION_GUILD || nKind == INVITATION_TRADE;
}

// An invitation carries 0 as its answer, which the receiving side does not pass on to
// OnInvitation.
void SendCommand(int32_t nType, int32_t nUserId, int nAnswer)
{
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    if (!pCommand)
        return;
    pCommand->SetParam(INVITATION_PARAM_ANSWER, nAnswer);
    GetOnlineService().SendUserCommand(nUserId, StoreUserCommand(*pCommand));
}

int32_t AnswerCommand(int nKind)
{
    return nKind == INVITATION_GUILD ? INVITATION_COMMAND_GUILD_ANSWER : INVITATION_COMMAND_TRADE_ANSWER;
}

// The reply's text key: ignored, accepted (guilds only) or refused.
const char* ReplyKey(int nKind, int nAnswer)
{
    if (nKind == INVITATION_GUILD)
        return nAnswer < 0   ? "translateZNInviteToGuildReplyIgnoredFormat"
               : nAnswer > 0 ? "translateZNInviteToGuildReplyAppliedFormat"
                             : "translateZNInviteToGuildReplyRefusedFormat";
    // An accepted trade needs no text, because OnInvitationReply begins the trade and returns
    // before it asks for a key.
    return nAnswer < 0 ? "translateInviteToTradeReplyIgnoredFormat" : "translateInviteToTradeReplyRefusedFormat";
}

} // namespace

IInvitationScreens& GetInvitationScreens()
{
    return s_pScreens ? *s_pScreens : GetGameInvitationScreens();
}

IInvitationScreens* SetInvitationScreens(IInvitationScreens* pScreens)
{
    return std::exchange(s_pScreens, pScreens);
}

void SendInvitation(int nKind, int32_t nUserId)
{
    if (!IsKind(nKind))
        return;
    // Recorded before sending, so that the answer finds its entry. Inviting the same user twice
    // leaves one entry, so the second of two answers is dropped.
    s_aPending[nKind].insert(nUserId);
    SendCommand(nKind == INVITATION_GUILD ? INVITATION_COMMAND_GUILD : INVITATION_COMMAND_TRADE, nUserId, 0);
}

bool AnswerInvitation(int nKind, int32_t nUserId, int nAnswer)
{
    if (!IsKind(nKind))
        return false;
    // The trade begins before the answer goes out. In the other order the inviter would open a
    // trade that this client may be unable to join.
    if (nKind == INVITATION_TRADE && nAnswer == INVITATION_ACCEPTED && !BeginOnlineTrade(nUserId))
        return false;
    SendCommand(AnswerCommand(nKind), nUserId, nAnswer);
    return true;
}

void OnInvitation(int nKind, int32_t nUserId)
{
    if (!IsKind(nKind))
        return;
    const IOnlineService& service = GetOnlineService();
    if (!service.IgnoresInvitationsFrom(nKind, nUserId) && GetInvitationScreens().CanShowInvitation(nKind)) {
        GetInvitationScreens().ShowInvitation(nKind, nUserId);
        return;
    }
    SendCommand(AnswerCommand(nKind), nUserId, INVITATION_IGNORED);
}

void OnInvitationReply(int nKind, int nAnswer, int32_t nUserId)
{
    const IOnlineService& service = GetOnlineService();
    std::u16string name;
    // The name is needed for the chat text. A reply dropped here leaves the pending entry in
    // place, since the entry is erased only further down.
    if (!IsKind(nKind) || !service.IsInGameChannel() || !service.GetGameChannelUserName(nUserId, name, false))
        return;
    // Only the answer to this client's own invitation counts, and only once.
    if (s_aPending[nKind].erase(nUserId) == 0)
        return;
    if (nKind == INVITATION_TRADE && nAnswer > 0) {
        BeginOnlineTrade(nUserId);
        return;
    }
    GetInvitationScreens().ShowChatText(TranslateFormat(ReplyKey(nKind, nAnswer), SFormatArg::TextW(name.c_str())));
}

bool IsInvitationPending(int nKind, int32_t nUserId)
{
    return IsKind(nKind) && s_aPending[nKind].count(nUserId) != 0;
}

void ClearPendingInvitations()
{
    for (std::set<int32_t>& pending : s_aPending)
        pending.clear();
}

bool BeginOnlineTrade(int32_t nUserId)
{
    CHero* pLocal = GetTradeLocalHero();
    auto* pPartner = dynamic_cast<CHero*>(GetOnlineService().GetGameChannelUserHero(nUserId));
    // The last test keeps the local hero from trading with himself.
    if (!pLocal || !pPartner || pLocal == pPartner)
        return false;
    // Each hero notes its partner as this client sees it: the local hero the user's id, the user's
    // hero the mark for the local hero. The trade receiver accepts steps only while this pair
    // holds. Both sides are set before the screen opens on them.
    pLocal->GetHeroItems().BeginTrade(nUserId);
    pPartner->GetHeroItems().BeginTrade(TRADE_PARTNER_LOCAL_HERO);
    UpdatePartnerName(pLocal->m_Trade);
    GetInvitationScreens().OpenTrade(*pLocal);
    return true;
}
