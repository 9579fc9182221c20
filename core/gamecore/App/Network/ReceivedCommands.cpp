#include "gamecore/App/Network/ReceivedCommands.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Online/OnlineInvitations.h"
#include "gamecore/Interface/Online/NetworkInviteDialog.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/TranslateFormat.h"

#include <set>
#include <string>
#include <utility>

namespace {

bool s_bJoinSynchronising = false;
// The trade invitations waiting for their answer, as (inviting, invited) player pairs. Every peer keeps
// the same set, since both the invitation and its answer come in the turns.
std::set<std::pair<int, int>> s_pendingTradeInvitations;
int s_bAcceptTradesUnasked = 0;

[[maybe_unused]] const bool s_bTradeInvitationEntries = [] {
    const SConsoleDecl decls[] = {
        ConsoleVar("Network.AcceptTradesUnasked", s_bAcceptTradesUnasked, 0, 0, 1,
                   "a network player's trade invitation is accepted without asking, where it could be asked"),
    };
    return RegisterConsoleDecls(decls);
}();

// A player's name is the player's own text: escaped, so none of its tags is interpreted on the screen.
void AnnounceWithName(const char* szKey, const CPlayer& player)
{
    const std::u16string strName = EscapeRichText(player.GetName().GetText());
    GetUserInterface().AddScreenDisplayMessage(TranslateFormat(szKey, SFormatArg::TextW(strName.c_str())));
}

// The speed keys of any player change the rate of every peer in the same turn; the change is announced
// only when the rate did change.
void ChangeGameSpeed(int32_t nType, const CPlayer& sender)
{
    const int nBefore = GetSession().m_nGameRate;
    const char* szKey = nullptr;
    if (nType == COMMAND_GAME_SPEED_UP) {
        IncreaseGameRate();
        szKey = "translateNetMessageSpeedUp";
    } else if (nType == COMMAND_GAME_SPEED_DOWN) {
        DecreaseGameRate();
        szKey = "translateNetMessageSpeedDown";
    } else {
        GetSession().m_nGameRate = GAME_RATE_DEFAULT;
        s_bResyncGameClock = 1;
        szKey = "translateNetMessageSpeedDefault";
    }
    if (GetSession().m_nGameRate != nBefore)
        AnnounceWithName(szKey, sender);
}

CHero* HeroOf(int nPlayer)
{
    const CPlayer* pPlayer = GetSession().GetPlayer(nPlayer);
    return pPlayer ? dynamic_cast<CHero*>(pPlayer->GetHero()) : nullptr;
}

// A trade invitation to player P1: only the invited peer asks its player; what it cannot ask (the sender
// ignored or without a hero, no living local hero, a trade running, a screen in the way) is answered -1.
void ReceiveTradeInvitation(const CCommand& command, int nSender)
{
    const int nInvited = command.GetParam(COMMAND_PARAM_X);
    // Only players of the game are remembered: a peer's stream of invitations cannot grow the set.
    if (nInvited != nSender && GetSession().GetPlayer(nInvited))
        s_pendingTradeInvitations.insert({nSender, nInvited});
    if (nInvited != GetSession().m_nLocalPlayer)
        return;
    CHero* pSender = HeroOf(nSender);
    const CHero* pLocal = GetTradeLocalHero();
    const bool bAsk = pSender && !GetNetworkTradeIgnores().count(nSender) && pLocal &&
                      !IsTradeInProgress(pLocal->m_Trade) && GetInvitationScreens().CanShowInvitation(INVITATION_TRADE);
    int32_t nAnswer = -1;
    if (bAsk && s_bAcceptTradesUnasked)
        nAnswer = 1;
    else if (bAsk && ShowNetworkInviteDialog(pSender, INVITE_KIND_NETWORK_TRADE, -1))
        return;
    IssueHeroScreenCommand(COMMAND_TRADE_INVITATION_ANSWER, {{COMMAND_PARAM_X, nSender}, {COMMAND_PARAM_Y, nAnswer}});
}

// The answer of player nSender to player P1's invitation: accepted, both heroes begin the trade and the two
// peers concerned open the trade screen; otherwise the inviting peer is told why not. Only the invited
// player answers, once: an answer nobody asked for (an "accepted" that would force a trade) is ignored.
void ReceiveTradeInvitationAnswer(const CCommand& command, int nSender)
{
    const int nInviting = command.GetParam(COMMAND_PARAM_X);
    const int32_t nAnswer = command.GetParam(COMMAND_PARAM_Y);
    if (!s_pendingTradeInvitations.erase({nInviting, nSender})) {
        REPORT_ERROR("Network: player %d answered a trade invitation of player %d that was never asked", nSender,
                     nInviting);
        return;
    }
    CHero* pInviting = HeroOf(nInviting);
    CHero* pAnswering = HeroOf(nSender);
    const int nLocal = GetSession().m_nLocalPlayer;
    if (nAnswer > 0) {
        if (!pInviting || !pAnswering || nInviting == nSender)
            return;
        pInviting->GetHeroItems().BeginTradeWithPlayer(nSender);
        pAnswering->GetHeroItems().BeginTradeWithPlayer(nInviting);
        if (nLocal == nInviting || nLocal == nSender)
            GetInvitationScreens().OpenTrade(nLocal == nInviting ? *pInviting : *pAnswering);
        return;
    }
    const CPlayer* pAnsweringPlayer = GetSession().GetPlayer(nSender);
    if (nLocal != nInviting || !pAnswering || !pAnsweringPlayer)
        return;
    const char* szKey = nAnswer == 0    ? "translateInviteToTradeReplyRefusedFormat"
                        : nAnswer == -2 ? "translateInviteToTradeReplyNotAllowedFormat"
                                        : "translateInviteToTradeReplyIgnoredFormat";
    AnnounceWithName(szKey, *pAnsweringPlayer);
}

} // namespace

bool ExecuteReceivedCommand(CCommand* pCommand, int nSender)
{
    CPlayer* pSender = GetSession().GetPlayer(nSender);
    if (!pCommand || !pSender)
        return false;
    const int32_t nType = pCommand->GetType();
    if (s_bJoinSynchronising) {
        if (nType != COMMAND_JOIN_SYNC)
            return false;
        s_bJoinSynchronising = false;
        return true;
    }
    switch (nType) {
    case COMMAND_GAME_SPEED_UP:
    case COMMAND_GAME_SPEED_DOWN:
    case COMMAND_GAME_SPEED_DEFAULT: ChangeGameSpeed(nType, *pSender); return true;
    case COMMAND_TRADE_INVITATION: ReceiveTradeInvitation(*pCommand, nSender); return true;
    case COMMAND_TRADE_INVITATION_ANSWER: ReceiveTradeInvitationAnswer(*pCommand, nSender); return true;
    case COMMAND_VOICE_SWITCH:
        if (pCommand->GetX() == nSender)
            SetNetworkVoiceMuted(nSender, pCommand->GetParam(COMMAND_PARAM_ARG1) != 0);
        return true;
    case COMMAND_PLAYER_LEAVES:
        if (const CPlayer* pLeaving = GetSession().GetPlayer(pCommand->GetParam(COMMAND_PARAM_X)))
            AnnounceWithName("translateNetworkPlayerXHasLeft", *pLeaving);
        break;
    default: break;
    }
    pSender->QueueCommand(pCommand);
    return true;
}

void ShowPauseEvent(int nPlayer, bool bRefused)
{
    const CPlayer* pPlayer = GetSession().GetPlayer(nPlayer);
    if (!pPlayer)
        return;
    if (!bRefused)
        AnnounceWithName("translateNetMessagePauseOn", *pPlayer);
    else if (nPlayer == GetSession().m_nLocalPlayer) {
        CSStringW strText;
        TranslateHook(strText, "translateNetMessagePauseLimitExeeded");
        GetUserInterface().AddScreenDisplayMessage(strText);
    }
}

void ForgetTradeInvitations()
{
    s_pendingTradeInvitations.clear();
}

void SetJoinSynchronising(bool bOn)
{
    s_bJoinSynchronising = bOn;
}

bool IsJoinSynchronising()
{
    return s_bJoinSynchronising;
}
