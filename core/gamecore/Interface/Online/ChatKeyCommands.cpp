#include "gamecore/Interface/Online/ChatKeyCommands.h"

#include "gamecore/Interface/Online/ChatDialog.h"
#include "gamecore/Interface/Online/ChatTargets.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/InputLineDialog.h"
#include "gamecore/Interface/Online/NetworkGameDialog.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/SetupZNGameDialog.h"
#include "gamecore/network/Online/OnlineGameSide.h"

bool ProcessChatKeyCommand(int nKeyCommand)
{
    if (nKeyCommand == KEY_ACTION_CHAT_INPUT) {
        CSDialog* pFront = GetFrontDialog();
        if (!pFront || pFront->GetDialogType() != DIALOG_KIND_INPUT_LINE)
            ShowChatInputLine();
        return true;
    }
    if (nKeyCommand == KEY_ACTION_TOGGLE_CHAT) {
        // Outside a game of several players there is no one to chat with.
        if (GetChatHost().GetChatGameKind() != CHAT_GAME_SINGLE)
            ToggleNetworkPlayersDialog();
        return true;
    }
    if (nKeyCommand == KEY_ACTION_ONLINE_GAME_LIST) {
        // While a session gathers its players the key starts it (on the host); in a town it sets one up.
        if (CNetworkGameDialog* pLobby = GetNetworkGameDialog())
            pLobby->StartNetworkSessionCountdown();
        else if (GetChatHost().GetChatGameKind() == CHAT_GAME_ONLINE)
            ShowSetupZNGameDialog();
        return true;
    }
    if (nKeyCommand == KEY_ACTION_LEAVE_LOBBY && GetNetworkGameDialog()) {
        // The lobby window says which key leaves it: the session ends and the service forgets the player.
        CloseNetworkGameDialog();
        GetOnlineGameSide().EndSession(true);
        return true;
    }
    return false;
}
