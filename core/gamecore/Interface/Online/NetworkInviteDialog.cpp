/*
 * Asks one yes-or-no question for four invitation kinds; m_nKind picks the wording and what yes
 * and no do. WindowProc writes the question on creation and turns the buttons, Escape and the pad
 * into Accept or Refuse, which act and then destroy the window. The two town kinds reply through
 * Answer, where m_bAnswered lets one reply out at most, also when the window closes by itself. The
 * two network kinds work on the target's player index and issue orders instead. Refused inviters
 * go into ignore sets: the connection's for town users, GetNetworkTradeIgnores for network
 * players.
 */
#include "gamecore/Interface/Online/NetworkInviteDialog.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Online/ChatText.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/OnlineInvitations.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineText.h"

namespace {

// Null both without a connection and when the id is not in the channel list. The pointer leads
// into the connection's own list, so use it at once and do not keep it.
const CZNGameChannelUserInfo* FindTownUser(int32_t nUserId)
{
    CZNConnection* pConnection = GetOnlineConnection();
    const int nIndex = pConnection ? pConnection->FindGameChannelUserById(nUserId) : -1;
    return nIndex >= 0 ? &pConnection->GetGameChannelUsers()[size_t(nIndex)] : nullptr;
}

// An order of the local player with the other player and, for an answer, the answer.
void IssueInvitationOrder(int32_t nType, int nPlayer, int nAnswer)
{
    IPlayerOrderPath* pPath = GetPlayerOrderPath();
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    if (!pPath || !pCommand)
        return;
    pCommand->SetParam(1, nPlayer);
    // The 0 that Accept passes along with COMMAND_TRADE_INVITATION is dropped here: parameter 2
    // belongs to answers only.
    if (nType == COMMAND_TRADE_INVITATION_ANSWER)
        pCommand->SetParam(2, nAnswer);
    pPath->IssuePlayerCommand(pCommand.Get(), 0);
}

} // namespace

std::set<int>& GetNetworkTradeIgnores()
{
    // Created on the first call and shared from then on. It holds player indexes, not user ids:
    // Refuse inserts one, and Accept erases it when the local player invites that player himself.
    static std::set<int> s_ignores;
    return s_ignores;
}

CNetworkInviteDialog::CNetworkInviteDialog(CStoreable* pTarget, int nKind, int32_t nUserId)
    : m_nKind(nKind), m_nUserId(nUserId)
{
    // The network kinds work with this target, the town kinds with m_nUserId. The reference keeps
    // the object, but it may stop being a player's hero while the question is open, so
    // TargetPlayer looks again when the answer is given.
    m_pTarget.Share(pTarget);
}

int CNetworkInviteDialog::GetDialogType()
{
    return DIALOG_KIND_NETWORK_INVITE;
}

int CNetworkInviteDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Accept and Refuse destroy the window in the middle of this call; the held reference keeps
    // the object valid until the return.
    const DialogRef pHeld = HoldDialog(this);
    if (nMessage == DMSG_CREATE)
        SetQuestion();
    // A town user's question that closes unanswered still answers, so that the inviter waits no more.
    if (nMessage == DMSG_DESTROY && IsOnlineInvitation())
        Answer(INVITATION_IGNORED);
    if (nMessage == DMSG_COMMAND && nWParam == IDYES) {
        Accept();
        return 1;
    }
    // Escape counts as a full no: for a town user it sends "refused" and adds the user to the
    // ignore set, whereas a window closed in another way sends "ignored" and adds nobody.
    if ((nMessage == DMSG_COMMAND && nWParam == IDNO) || (nMessage == IMSG_KEYUP && VirtualKeyOf(nLParam) == VK_ESCAPE)) {
        Refuse();
        return 1;
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CNetworkInviteDialog::OnXPadButtonDown(int nCode)
{
    // A accepts and answers the pad; B refuses and leaves the pad code unanswered.
    if (nCode == PAD_ACCEPT) {
        // The pad sends the same commands as the buttons, so both ways run through the same Accept
        // and Refuse.
        WindowProc(DMSG_COMMAND, IDYES, 0);
        return 1;
    }
    if (nCode == PAD_BACK)
        WindowProc(DMSG_COMMAND, IDNO, 0);
    return 0;
}

int CNetworkInviteDialog::TargetPlayer() const
{
    // The target must still be some player's hero and that player must still be in the session.
    // Callers take -1 as "issue no order" and close the question all the same.
    const int nPlayer = GetPlayerIndexOfHero(m_pTarget.Get());
    return nPlayer >= 0 && GetSession().GetPlayer(nPlayer) ? nPlayer : -1;
}

void CNetworkInviteDialog::SetQuestion()
{
    // A user who has left the channel gives empty names, and the question is still written. The
    // network kinds do not use these two names; they take theirs from the session's player below.
    const CZNGameChannelUserInfo* pUser = FindTownUser(m_nUserId);
    const std::u16string name = pUser ? pUser->strName : u"";
    const std::u16string guild = pUser ? pUser->strGuild : u"";
    std::u16string question;
    switch (m_nKind) {
    case INVITE_KIND_ONLINE_GUILD:
        // Both names come from other users and the text is rich text, so they are escaped before
        // they go into the format.
        question = TranslateOnlineFormat("translateZNInviteToGuildFormat",
            {EscapeRichText(name), TranslateOnlineFormat("translateZNUserGuildFormat", {EscapeRichText(guild)})});
        break;
    case INVITE_KIND_ONLINE_TRADE:
        question = TranslateOnlineFormat("translateAskInviteToTradeFormat", {FormatRemoteUserName(name, guild)});
        break;
    case INVITE_KIND_CONFIRM_TRADE:
    case INVITE_KIND_NETWORK_TRADE: {
        const int nPlayer = GetPlayerIndexOfHero(m_pTarget.Get());
        if (nPlayer < 0)
            return; // no name to ask about: the question keeps the template's text
        const CSStringW strName = GetGamePlayers().GetPlayerName(nPlayer);
        const CSStringW strGuild = GetGamePlayers().GetPlayerGuildName(nPlayer);
        question = TranslateOnlineFormat(m_nKind == INVITE_KIND_CONFIRM_TRADE ? "translateConfirmInviteToTradeFormat"
                                                                              : "translateAskInviteToTradeFormat",
            {FormatRemoteUserName(strName.GetView(), strGuild.GetView())});
        break;
    }
    default:
        return;
    }
    SetFormFieldText(*this, ID_INVITE_QUESTION, question);
}

void CNetworkInviteDialog::Accept()
{
    switch (m_nKind) {
    case INVITE_KIND_ONLINE_GUILD:
        // Without a connection the join is skipped, but the answer still goes out. The result of
        // Answer needs no check here, since AnswerInvitation has no failing case for a guild.
        if (CZNConnection* pConnection = GetOnlineConnection())
            pConnection->JoinUserGuildChannel(m_nUserId);
        Answer(INVITATION_ACCEPTED);
        break;
    case INVITE_KIND_ONLINE_TRADE:
        // The other hero has left the town: the question waits for a no.
        if (!Answer(INVITATION_ACCEPTED))
            return;
        break;
    case INVITE_KIND_CONFIRM_TRADE:
        if (const int nPlayer = TargetPlayer(); nPlayer >= 0) {
            // Inviting a player lifts an earlier refusal, so his own invitations are no longer on
            // the ignore list.
            GetNetworkTradeIgnores().erase(nPlayer);
            IssueInvitationOrder(COMMAND_TRADE_INVITATION, nPlayer, 0);
        }
        break;
    case INVITE_KIND_NETWORK_TRADE:
        if (const int nPlayer = TargetPlayer(); nPlayer >= 0)
            IssueInvitationOrder(COMMAND_TRADE_INVITATION_ANSWER, nPlayer, 1);
        break;
    default:
        break;
    }
    DestroyWindow();
}

void CNetworkInviteDialog::Refuse()
{
    CZNConnection* pConnection = GetOnlineConnection();
    // The confirmation kind falls to the default: no order has been issued yet, so a no just
    // closes the window.
    switch (m_nKind) {
    case INVITE_KIND_ONLINE_GUILD:
        if (pConnection)
            pConnection->GetGuildInvitationIgnores().insert(m_nUserId);
        Answer(INVITATION_REFUSED);
        break;
    case INVITE_KIND_ONLINE_TRADE:
        if (pConnection)
            pConnection->GetTradeInvitationIgnores().insert(m_nUserId);
        Answer(INVITATION_REFUSED);
        break;
    case INVITE_KIND_NETWORK_TRADE:
        if (const int nPlayer = TargetPlayer(); nPlayer >= 0) {
            GetNetworkTradeIgnores().insert(nPlayer);
            IssueInvitationOrder(COMMAND_TRADE_INVITATION_ANSWER, nPlayer, 0);
        }
        break;
    default:
        break;
    }
    DestroyWindow();
}

bool CNetworkInviteDialog::IsOnlineInvitation() const
{
    return m_nKind == INVITE_KIND_ONLINE_GUILD || m_nKind == INVITE_KIND_ONLINE_TRADE;
}

bool CNetworkInviteDialog::Answer(int nAnswer)
{
    // Every kind but the guild's becomes a trade here, so call this for the two town kinds only,
    // as WindowProc, Accept and Refuse do.
    const int nKind = m_nKind == INVITE_KIND_ONLINE_GUILD ? INVITATION_GUILD : INVITATION_TRADE;
    if (m_bAnswered)
        return false;
    // Marked first: the trade that an acceptance opens closes the dialog on top, which may be this one.
    m_bAnswered = true;
    // The result replaces the mark. An accepted trade that cannot begin sets it back to false, so
    // a later no still sends 0 and a plain close still sends -1. After a reply that was sent it
    // stays true, and the DMSG_DESTROY that follows sends nothing more.
    m_bAnswered = AnswerInvitation(nKind, m_nUserId, nAnswer);
    return m_bAnswered;
}

CNetworkInviteDialog* ShowNetworkInviteDialog(CStoreable* pTarget, int nKind, int32_t nUserId)
{
    // This reference holds the dialog while it opens and lets go of it when opening fails. The
    // pointer returned carries no reference of its own.
    CRef<CNetworkInviteDialog> pDialog(new CNetworkInviteDialog(pTarget, nKind, nUserId));
    if (!OpenIngameDialog(*pDialog, IsInterfacePadInUse() ? INVITE_PAD_TEMPLATE : INVITE_TEMPLATE, 0))
        return nullptr;
    return pDialog.Get();
}

int CNetworkInviteDialog::TakesPadInput()
{
    return IsInterfacePadInUse() ? 0 : 1;
}
