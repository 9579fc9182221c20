/*
 * Runs the choice of a player profile as a message-driven dialog on top of a replaceable profile
 * host. Creation either loads the last player and moves on to the main screen, or fills the list
 * from the host's profiles. The button, the list and the edit field all lead to SelectPlayer,
 * which loads a known profile or passes an unknown name to CreatePlayer; success in either ends in
 * OpenMainScreen. Deletion takes two steps: the question is asked with a shared answer object, and
 * the timer message later reads that object and acts on it. Line numbers of the list box serve as
 * indexes into m_arrPlayers, so both must change together.
 */
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"

#include "enginecore/Misc/TextCodec.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Session/SettingsKey.h"
#include "gamecore/Session/TranslateFormat.h"

#include <string_view>

namespace {

IPlayerProfileHost* s_pProfileHost = nullptr;
bool s_bDiskSpaceChecked = false;

constexpr int CREATE_MIN_FREE_MB = 1;
constexpr int PLAY_MIN_FREE_MB = 10;

void ShowDiskSpaceMessage()
{
    const CSStringW strFolder = s_pProfileHost ? s_pProfileHost->GetUserFolder() : CSStringW();
    ShowMenuMessage(TranslateFormat("translateMessageNotEnoughDiskSpaceInfo", SFormatArg::TextW(strFolder.GetText())));
}

void ShowTranslatedMessage(const char* szKey)
{
    CSStringW strText;
    TranslateHook(strText, szKey);
    ShowMenuMessage(strText);
}

int IsMenuOverGame()
{
    IMainMenuHost* pHost = GetMainMenuHost();
    return pHost ? pHost->IsSceneOrGameRunning() : 0;
}

} // namespace

IPlayerProfileHost* GetPlayerProfileHost()
{
    return s_pProfileHost;
}

// Hands back the host that was set before, so a caller can put it back later. Null is accepted,
// and the functions here test for it before they use the host.
IPlayerProfileHost* SetPlayerProfileHost(IPlayerProfileHost* pHost)
{
    IPlayerProfileHost* pPrevious = s_pProfileHost;
    s_pProfileHost = pHost;
    return pPrevious;
}

void ShowMenuMessage(const CSStringW& strText)
{
    ShowMessageBox(strText, MB_SET_OK, nullptr, IsMenuOverGame());
}

void CheckDiskSpaceOnce()
{
    if (s_bDiskSpaceChecked)
        return;
    // Set before the check, so the one attempt is used up even when there is enough space or no
    // host is set yet.
    s_bDiskSpaceChecked = true;
    if (s_pProfileHost && !s_pProfileHost->CheckFreeDiskSpace(PLAY_MIN_FREE_MB))
        ShowDiskSpaceMessage();
}

bool IsInvalidPlayerName(const CSStringW& strName)
{
    const std::u16string_view name = strName.GetView();
    // An empty name is refused too, since the search for a character other than blank or tab finds
    // nothing in it. "A b" passes, " \t" and "A<b" do not.
    return name.find_first_not_of(u" \t") == std::u16string_view::npos || name.find(u'<') != std::u16string_view::npos;
}

CMainMenuDialog* CreateSelectPlayerDialog()
{
    return new CSelectPlayerDialog;
}

CSelectPlayerDialog::CSelectPlayerDialog() : m_pDeleteAnswer(NewMessageBoxAnswer()) {}

int CSelectPlayerDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // A handler may switch to another screen, which closes this one.
    CRef<CSDialog> pKeep;
    pKeep.Share(this);
    switch (nMessage) {
    case DMSG_CREATE:
        return OnInitDialog(nLParam);
    case DMSG_COMMAND:
        if (nWParam == ID_PLAYER_SELECT_BUTTON) {
            SelectPlayer();
            return 1;
        }
        if (nWParam == ID_PLAYER_DELETE_BUTTON) {
            AskDeletePlayer();
            return 1;
        }
        if (nWParam == ID_PLAYER_BACK_BUTTON) {
            GoBack();
            return 1;
        }
        break;
    case IMSG_KEYUP:
        if (IsEscapeRelease(nMessage, nLParam)) {
            GoBack();
            return 1;
        }
        break;
    case 0x203:
        if (nWParam == ID_PLAYER_LIST) {
            SelectPlayer();
            return 1;
        }
        break;
    case DMSG_EDIT_ENTER:
        if (nWParam == ID_PLAYER_NAME_EDIT && nLParam == 1) {
            SelectPlayer();
            return 1;
        }
        break;
    case DMSG_TIMER:
        // The message box does not call back; its answer is polled here on each timer message. Any
        // answer is reset after it is handled, otherwise the next timer message would delete the
        // player that has moved into the selected line.
        if (m_pDeleteAnswer->Get() != MESSAGE_BOX_NO_ANSWER) {
            if (m_pDeleteAnswer->Get() == IDYES)
                DeleteSelectedPlayer();
            m_pDeleteAnswer->Set(MESSAGE_BOX_NO_ANSWER);
            return 1;
        }
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CSelectPlayerDialog::OnInitDialog(int nParameter)
{
    CRegistryKeyPair key = OpenSettingsKey("Interface");
    m_arrPlayers.RemoveAll();
    if (s_pProfileHost)
        s_pProfileHost->EnumeratePlayerProfiles(m_arrPlayers);
    const uint32_t bSelectLast = key.ReadDwordOrDefault("SelectLastPlayer", 1);
    const bool bUserFolders = s_pProfileHost && s_pProfileHost->IsUserFolderMode();
    IMainMenuHost* pHost = GetMainMenuHost();
    // Only a start-up call may skip the list. Without the test of nParameter, a player coming from
    // the main screen to change the profile would be sent straight back. When the load fails, the
    // dialog goes on and shows the list.
    if (nParameter == 0 && (bSelectLast || bUserFolders) && pHost && pHost->LoadLastPlayerProfile()) {
        OpenMainScreen();
        return 0;
    }
    // Also decides where GoBack leads, and must be set before the button text below is chosen.
    m_bFromMainScreen = nParameter != 0;
    if (!m_bFromMainScreen)
        if (auto* pBack = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_PLAYER_BACK_BUTTON)))
            pBack->SetControlText(TranslateText("translateSelectPlayerExit"));
    FillList();
    if (CSEdit* pEdit = dynamic_cast<CSEdit*>(GetDlgItem(ID_PLAYER_NAME_EDIT)))
        pEdit->SetMaxLength(PLAYER_NAME_MAX_LENGTH);
    return 1;
}

void CSelectPlayerDialog::GoBack()
{
    // At start-up the request goes to the base class as a press of the exit button, so leaving
    // takes the same path as that button.
    if (m_bFromMainScreen)
        OpenMainScreen();
    else
        CMainMenuDialog::WindowProc(DMSG_COMMAND, ID_EXIT_BUTTON, 0);
}

void CSelectPlayerDialog::FillList()
{
    CSListBox* pList = dynamic_cast<CSListBox*>(GetDlgItem(ID_PLAYER_LIST));
    if (!pList)
        return;
    const CSStringW strLast = s_pProfileHost ? s_pProfileHost->GetLastPlayerName() : CSStringW();
    pList->ResetContent();
    for (const SPlayerProfileEntry& entry : m_arrPlayers)
        pList->InsertLine(pList->GetCount(), entry.m_strName);
    // The last player's line is selected, or the first line when that name is not in the list. An
    // empty list gets no selection, and SelectPlayer and AskDeletePlayer then do nothing without a
    // typed name.
    const int nLast = FindPlayer(strLast);
    if (pList->GetCount() > 0)
        pList->SetCurSel(nLast >= 0 ? nLast : 0, 1);
}

int CSelectPlayerDialog::FindPlayer(const CSStringW& strName) const
{
    // The comparison is exact, including case and blanks: with "Anna" in the list, typing "anna"
    // counts as a new name.
    for (int i = 0; i < m_arrPlayers.GetSize(); ++i)
        if (m_arrPlayers[i].m_strName.GetView() == strName.GetView())
            return i;
    return -1;
}

CSListBox* CSelectPlayerDialog::UsableList()
{
    CSListBox* pList = dynamic_cast<CSListBox*>(GetDlgItem(ID_PLAYER_LIST));
    if (!pList || (pList->GetStateWord() & CTRL_DISABLED) || !pList->IsVisible())
        return nullptr;
    return pList;
}

void CSelectPlayerDialog::SelectPlayer()
{
    CSStringW strText;
    GetDlgItemText(ID_PLAYER_NAME_EDIT, strText);
    int nPlayer = -1;
    // Typed text wins over the selected line. The list is consulted only when the edit field is
    // empty, and a typed name that is already listed loads that profile instead of creating a
    // second one.
    if (strText.IsEmpty()) {
        CSListBox* pList = UsableList();
        nPlayer = pList ? pList->GetCurSel() : -1;
        if (nPlayer < 0 || nPlayer >= m_arrPlayers.GetSize())
            return;
    } else {
        nPlayer = FindPlayer(strText);
        if (nPlayer < 0) {
            CreatePlayer(strText);
            return;
        }
    }
    // When the load fails, the dialog stays open with its list and text unchanged.
    if (s_pProfileHost && s_pProfileHost->LoadPlayerProfile(m_arrPlayers[nPlayer].m_strPath))
        OpenMainScreen();
}

void CSelectPlayerDialog::CreatePlayer(const CSStringW& strName)
{
    // The checks run from the name to the disk, and each one ends the attempt with its own
    // message, so the host is asked to create a profile only for a name that passed them all.
    if (IsInvalidPlayerName(strName)) {
        ShowTranslatedMessage("translateInvalidCharactersInName");
        return;
    }
    // The last player's name is kept as narrow text: a letter it cannot hold would lose the player.
    if (!HasAnsiForm(strName.GetView())) {
        ShowTranslatedMessage("translatePlayerNameLettersBeyondCodePage");
        return;
    }
    if (!s_pProfileHost || !s_pProfileHost->CheckFreeDiskSpace(CREATE_MIN_FREE_MB)) {
        ShowDiskSpaceMessage();
        return;
    }
    if (s_pProfileHost->CreatePlayerProfile(strName))
        OpenMainScreen();
    else
        ShowTranslatedMessage("translateInvalidCharactersInName");
}

void CSelectPlayerDialog::OpenMainScreen()
{
    // The main screen is opened first, so a low disk space message comes up after the change of
    // screen.
    ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
    CheckDiskSpaceOnce();
}

void CSelectPlayerDialog::AskDeletePlayer()
{
    CSListBox* pList = UsableList();
    if (!pList || pList->GetCurSel() < 0)
        return;
    CSStringW strQuestion;
    TranslateHook(strQuestion, "translatePlayerDeletionQuestion");
    ShowMessageBox(strQuestion, MB_SET_YES_NO, m_pDeleteAnswer.Get(), IsMenuOverGame());
}

void CSelectPlayerDialog::DeleteSelectedPlayer()
{
    CSListBox* pList = dynamic_cast<CSListBox*>(GetDlgItem(ID_PLAYER_LIST));
    const int nLine = pList ? pList->GetCurSel() : -1;
    // The line is read again when the answer arrives, so its range is checked here too before it
    // is used as an index.
    if (nLine < 0 || nLine >= m_arrPlayers.GetSize() || !s_pProfileHost)
        return;
    if (!s_pProfileHost->DeletePlayerProfile(m_arrPlayers[nLine].m_strPath))
        return;
    // Reached only after the host has deleted the profile. The entry and its line go together;
    // removing just one would shift every later line against its profile.
    m_arrPlayers.RemoveAt(nLine);
    pList->DeleteLine(nLine);
}
