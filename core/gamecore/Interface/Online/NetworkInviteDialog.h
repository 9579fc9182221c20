#pragma once
// The yes-or-no question of the invitations between players: into a town user's guild or to trade with
// a town user (answered once through the town's invitations, OnlineInvitations.h, and "ignored" when it
// closes unanswered), the confirmation before inviting a player of the network game to trade, and a
// network player's trade invitation (answers are orders of the local player, so every peer sees them in
// the same turn). The answer closes it, except an accepted town trade whose heroes are gone, which waits
// for a no. Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Controls/Dialog.h"

#include <cstdint>
#include <set>

class CStoreable;

enum ENetworkInviteKind {
    INVITE_KIND_ONLINE_GUILD = 0,
    INVITE_KIND_ONLINE_TRADE = 1,
    INVITE_KIND_CONFIRM_TRADE = 2,
    INVITE_KIND_NETWORK_TRADE = 3,
};

constexpr int INVITE_TEMPLATE = 15671;
constexpr int INVITE_PAD_TEMPLATE = 15705;
constexpr int ID_INVITE_QUESTION = 1107;
// Orders of the network game's trade invitations: P1 the other player, P2 the answer.
constexpr int32_t COMMAND_TRADE_INVITATION = 250;
constexpr int32_t COMMAND_TRADE_INVITATION_ANSWER = 251;

class CNetworkInviteDialog final : public CSDialog {
public:
    CNetworkInviteDialog(CStoreable* pTarget, int nKind, int32_t nUserId);
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
    // The pad's buttons are not this dialog's while a pad is active.
    int TakesPadInput() override;
    int OnXPadButtonDown(int nCode) override;

    int GetKind() const { return m_nKind; }

private:
    void SetQuestion();
    void Accept();
    void Refuse();
    int TargetPlayer() const;
    bool IsOnlineInvitation() const;
    // Answers the town user once; false when nothing was answered.
    bool Answer(int nAnswer);

    int m_nKind;
    int32_t m_nUserId;
    CRef<CStoreable> m_pTarget;
    bool m_bAnswered = false;
};

// Opens the question (the pad template while a game pad is in use); null when it cannot be built.
CNetworkInviteDialog* ShowNetworkInviteDialog(CStoreable* pTarget, int nKind, int32_t nUserId);
// Players of the network game whose trade invitations are refused without asking.
std::set<int>& GetNetworkTradeIgnores();
