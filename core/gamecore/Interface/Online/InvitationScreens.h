#pragma once
// The game's screens for online invitations: an invitation is asked by the invitation dialog
// (NetworkInviteDialog.h), whose answer (or, when it cannot open, "ignored") goes back to the inviting
// user; a trade that begins opens the trade screen. The invitations use them unless a test installs its
// own. Main thread only.
#include "gamecore/Interface/Online/OnlineInvitations.h"

class CGameInvitationScreens final : public IInvitationScreens {
public:
    bool CanShowInvitation(int nKind) override;
    void ShowInvitation(int nKind, int32_t nUserId) override;
    void ShowChatText(const CSStringW& strText) override;
    void OpenTrade(CHero& localHero) override;
};
CGameInvitationScreens& GetGameInvitationScreens();
