/*
 * Asks the player about ending the game, acts on the answer, and sends the in-game menu's other
 * choices to the screens that serve them. The menu's question and the end message both open a
 * message box whose CEndGameQuestionBox reads the answer as the box is destroyed and may then call
 * RequestEndGame. The answer handle ties them together: the opening function makes it, passes its
 * pointer to the message box and gives the handle to the question box. The kind of game is read
 * from the session at each call, so nothing about it is cached here.
 */
#include "gamecore/App/Hosts/GameMenuShellHost.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Input/KeyBindings.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"
#include "gamecore/Interface/Menu/PadPages.h"
#include "gamecore/Interface/Menu/SaveLoadDialog.h"
#include "gamecore/Interface/Online/ChatDialog.h"
#include "gamecore/Interface/Online/ChatKeyCommands.h"
#include "gamecore/Interface/Online/ChatTargets.h"
#include "gamecore/Interface/Online/NetworkGameDialog.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/ZNStatsDialogs.h"
#include "gamecore/Session/Session.h"
#include "enginecore/Misc/ConsoleDecl.h"

#include <cstring>

namespace {

// The end-game question and message: yes or OK ends the game once the turn is over (the box is still
// closing now); any other answer to the question asked from the menu brings the menu back.
class CEndGameQuestionBox final : public CMessageBoxDialog {
public:
    CEndGameQuestionBox(MessageBoxAnswer pAnswer, bool bFromMenu) : m_pAnswer(std::move(pAnswer)), m_bFromMenu(bFromMenu)
    {
    }

    // The base class handles the message first and its result is returned unchanged. The answer is
    // taken once, at DMSG_DESTROY, from the handle the box holds itself, so it does not depend on
    // the opening function's local still being there.
    int WindowProc(int nMessage, int nWParam, int nLParam) override
    {
        const int nResult = CMessageBoxDialog::WindowProc(nMessage, nWParam, nLParam);
        if (nMessage == DMSG_DESTROY) {
            const int nAnswer = m_pAnswer->Take();
            if (nAnswer == IDYES || nAnswer == IDOK)
                RequestEndGame();
            else if (m_bFromMenu)
                OpenGameMenuDialog();
        }
        return nResult;
    }

private:
    MessageBoxAnswer m_pAnswer;
    bool m_bFromMenu;
};

// World turns within which a network game that shows its end message at the start is still starting.
constexpr int NETWORK_START_TURNS = 100;

void ShowEndGameMessageCommand(const char* szText)
{
    // With a null text the string stays empty, which ShowEndGameMessage takes as the order to end
    // the game at once.
    CSStringW strText;
    if (szText && std::strstr(szText, "translate"))
        TranslateHook(strText, szText);
    else if (szText)
        TranslateKeyUnchanged(strText, szText);
    ShowEndGameMessage(strText, true);
}

bool RegisterEndGameCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Game.ShowEndGameMessage", ShowEndGameMessageCommand,
                       "shows the text (a \"translate\" key is translated) and ends the game when the player "
                       "confirms it; without a text the game ends at once"),
    };
    return RegisterConsoleDecls(decls);
}
// Exists for its initialiser, which registers the console command during static initialisation;
// nothing reads the value.
[[maybe_unused]] const bool s_bEndGameCommandsRegistered = RegisterEndGameCommands();

} // namespace

void ShowEndGameMessage(const CSStringW& strText, bool bAtStart)
{
    if (strText.IsEmpty()) {
        RequestEndGame();
        return;
    }
    // Example: with bAtStart set, a network game on turn 99 gets a plain box with no answer to act
    // on, while on turn 100 it goes on to the box whose OK ends the game.
    const SSession& session = GetSession();
    // A network game told to end while it is still starting only says why: its peers end it.
    if (bAtStart && IsNetworkSession() && session.m_nGameTurn < NETWORK_START_TURNS) {
        ShowMessageBox(strText, MB_SET_OK | MB_PAUSE_GAME, nullptr, session.m_bGameRunning);
        return;
    }
    MessageBoxAnswer pAnswer = NewMessageBoxAnswer();
    ShowMessageBox(strText, MB_SET_OK | MB_PAUSE_GAME, pAnswer.Get(), session.m_bGameRunning,
                   new CEndGameQuestionBox(pAnswer, false));
}

// The channel game is tested first and wins over the other two flags. A network game that is not
// running gets the plain question, since bNetworkGame counts only while the game runs.
const char* EndGameQuestionKey(bool bGameRunning, bool bChannelGame, bool bNetworkGame)
{
    if (bChannelGame)
        return "translateMenuEndGameQuestionNetworkChannel";
    if (!bGameRunning)
        return "translateMenuEndGameQuestion";
    return bNetworkGame ? "translateMenuEndGameQuestionMultiplayer" : "translateMenuEndGameQuestionSinglePlayer";
}

bool CGameMenuShellHost::IsNetworkGame()
{
    return GetSession().m_bNetworkGame != 0;
}

bool CGameMenuShellHost::IsChannelGame()
{
    return GetSession().m_bChannelGame != 0;
}

bool CGameMenuShellHost::HasSetUpChannelGame()
{
    return GetNetworkGameDialog() != nullptr;
}

bool CGameMenuShellHost::IsMenuShortcutKey(int nKey)
{
    return IsActionTriggered(GAME_MENU_SHORTCUT_ACTION, nKey, true);
}

void CGameMenuShellHost::OpenSaveLoad(bool bSave)
{
    OpenSaveLoadDialog(bSave ? SAVE_LOAD_MODE_SAVE : SAVE_LOAD_MODE_LOAD);
}

void CGameMenuShellHost::EndGame()
{
    const SSession& session = GetSession();
    if (session.m_bChannelGame) {
        EndCurrentGame(1, 1, 0);
        return;
    }
    CSStringW strText;
    // Channel games have already returned above, so false is passed for them here.
    TranslateHook(strText, EndGameQuestionKey(session.m_bGameRunning != 0, false, session.m_bNetworkGame != 0));
    MessageBoxAnswer pAnswer = NewMessageBoxAnswer();
    ShowMessageBox(strText, MB_SET_YES_NO | MB_PAUSE_GAME, pAnswer.Get(), session.m_bGameRunning,
                   new CEndGameQuestionBox(pAnswer, true));
}

void CGameMenuShellHost::ShowPlayersStats()
{
    ShowZNPlayersStatsDialog();
}

void CGameMenuShellHost::ShowGuildsStats()
{
    ShowZNGuildsStatsDialog();
}

void CGameMenuShellHost::OpenOptions()
{
    OpenOptionsInGame();
}

void CGameMenuShellHost::OpenPadHelp()
{
    OpenPadHelpInGame();
}

void CGameMenuShellHost::SetUpOrStartChannelGame()
{
    ProcessChatKeyCommand(KEY_ACTION_ONLINE_GAME_LIST);
}

void CGameMenuShellHost::ToggleNetworkPlayers()
{
    ToggleNetworkPlayersDialog();
}

CGameMenuShellHost& GameMenuShellHost()
{
    static CGameMenuShellHost s_host;
    return s_host;
}
