#pragma once
// The menu of another user of the town: names the user and offers an invitation into the player's
// guild and an invitation to trade, both sent to that user by the town's invitations, which await the
// answer (OnlineInvitations.h). Inviting a user takes the user off the ignore set of that kind of
// invitation. Main thread only.
#include "gamecore/Interface/Online/IngameDialogs.h"

#include <cstdint>

constexpr int ZN_USER_MENU_TEMPLATE = 15670;
constexpr int ID_ZN_USER_MENU_LABEL = 1107;
constexpr int ID_ZN_INVITE_TO_GUILD = 1148;
constexpr int ID_ZN_INVITE_TO_TRADE = 1293;
constexpr int ID_ZN_USER_MENU_CLOSE = 1469;

class CZNUserMenuDialog final : public CIngameDialog {
public:
    explicit CZNUserMenuDialog(int32_t nUserId) : m_nUserId(nUserId) {}
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;

private:
    void Fill();
    void Invite(int nKind);

    int32_t m_nUserId;
};

CZNUserMenuDialog* ShowZNUserMenuDialog(int32_t nUserId);
