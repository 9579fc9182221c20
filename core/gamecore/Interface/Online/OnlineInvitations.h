#pragma once
// Invitations between the users of an online game channel: to a guild or to a trade between players,
// and the answers to them. An invitation arrives as a command of another user; it is shown when the
// screens can show it and answered as ignored at once when they cannot, or when the user is on the
// ignore list, so that nobody is left waiting. This client's own invitations are remembered until
// answered: an answer nobody asked for (an unsolicited "accepted" would force a trade) is dropped.
// Names from the channel come escaped for the rich-text interpreter. Main thread only.
#include "enginecore/StdLib/StringW.h"

#include <cstdint>

class CHero;

constexpr int INVITATION_GUILD = 0;
constexpr int INVITATION_TRADE = 1;
// The commands of each kind: the invitation, then its answer (parameter 1 the answer).
constexpr int32_t INVITATION_COMMAND_GUILD = 253;
constexpr int32_t INVITATION_COMMAND_GUILD_ANSWER = 254;
constexpr int32_t INVITATION_COMMAND_TRADE = 255;
constexpr int32_t INVITATION_COMMAND_TRADE_ANSWER = 256;
constexpr int INVITATION_PARAM_ANSWER = 1;
constexpr int INVITATION_IGNORED = -1;
constexpr int INVITATION_REFUSED = 0;
constexpr int INVITATION_ACCEPTED = 1;

// What the invitations need of the screens: the game's (InvitationScreens.h) unless a test installs
// its own.
class IInvitationScreens {
public:
    virtual ~IInvitationScreens() = default;
    // Whether an invitation of the kind may be asked now: no modal dialog but the chat's on top, no
    // online game dialog open, and for a trade a living local hero outside a conversation.
    virtual bool CanShowInvitation(int nKind) = 0;
    // Opens the question; its answer comes back through AnswerInvitation, "ignored" when it cannot be
    // asked or closes unanswered.
    virtual void ShowInvitation(int nKind, int32_t nUserId) = 0;
    // A line of the channel's chat.
    virtual void ShowChatText(const CSStringW& strText) = 0;
    // The trade of the local hero begins: the top modal dialog closes and the trade dialog opens.
    virtual void OpenTrade(CHero& localHero) = 0;
};
// The installed screens, else the game's.
IInvitationScreens& GetInvitationScreens();
// Installs the screens (null: the game's); returns those installed before.
IInvitationScreens* SetInvitationScreens(IInvitationScreens* pScreens);

// This client invites the user (and remembers it until the answer).
void SendInvitation(int nKind, int32_t nUserId);
// This client answers the user's invitation. Accepting a trade begins it first: when either hero is
// missing nothing is sent and the answer is false, so that the question can wait for another.
bool AnswerInvitation(int nKind, int32_t nUserId, int nAnswer);
// The other user's invitation and answer, as commands of that user.
void OnInvitation(int nKind, int32_t nUserId);
void OnInvitationReply(int nKind, int nAnswer, int32_t nUserId);
// Whether this client waits for the user's answer to an invitation of the kind.
bool IsInvitationPending(int nKind, int32_t nUserId);
// The channel was left: no answer is awaited any more.
void ClearPendingInvitations();
// The local hero and the user's hero enter a trade with each other and the trade opens; false when
// either hero is missing.
bool BeginOnlineTrade(int32_t nUserId);
