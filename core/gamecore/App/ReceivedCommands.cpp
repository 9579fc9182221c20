/*
 * Carries out commands that arrive for a player of the session. Speed commands take effect at once
 * and end here, while the others, a leave command included, are queued on their sender's CPlayer.
 * A flag shared by the functions below holds commands back while a join synchronises:
 * SetJoinSynchronising sets it, and the first COMMAND_JOIN_SYNC from a known player clears it.
 * On-screen messages about speed, pauses and leaving players are built here too.
 */
#include "gamecore/App/ReceivedCommands.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/App/MainLoop.h"
#include "gamecore/App/Player.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/UserInterface.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/TranslateFormat.h"

#include <string>

namespace {

bool s_bJoinSynchronising = false;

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
    // Kept for the comparison at the end: choosing the default speed while the rate is already
    // GAME_RATE_DEFAULT leaves both equal, so no message appears.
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

} // namespace

bool ExecuteReceivedCommand(CCommand* pCommand, int nSender)
{
    CPlayer* pSender = GetSession().GetPlayer(nSender);
    if (!pCommand || !pSender)
        return false;
    const int32_t nType = pCommand->GetType();
    // Commands refused here are neither run nor queued. The sender is checked first, so a sync
    // command from an unknown player does not end the wait.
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
    case COMMAND_PLAYER_LEAVES:
        if (const CPlayer* pLeaving = GetSession().GetPlayer(pCommand->GetParam(COMMAND_PARAM_X)))
            AnnounceWithName("translateNetworkPlayerXHasLeft", *pLeaving);
        // Leaves the switch without returning, so the leave command is still queued below after
        // its message.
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
    // An accepted pause is announced whoever asked for it; a refusal is shown to the player who
    // asked and to nobody else.
    if (!bRefused)
        AnnounceWithName("translateNetMessagePauseOn", *pPlayer);
    else if (nPlayer == GetSession().m_nLocalPlayer) {
        CSStringW strText;
        TranslateHook(strText, "translateNetMessagePauseLimitExeeded");
        GetUserInterface().AddScreenDisplayMessage(strText);
    }
}

void SetJoinSynchronising(bool bOn)
{
    s_bJoinSynchronising = bOn;
}

bool IsJoinSynchronising()
{
    return s_bJoinSynchronising;
}
