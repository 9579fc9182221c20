/*
 * Shows the main screen, turns its buttons into switches to other screens and carries out what the
 * command line asked for. On creation it first places the version line and the player's name, then
 * takes the network request and the save name from the host; when either leads elsewhere, the
 * creation answers 0 and this screen does not open. Button commands mostly go through
 * ShowMainMenuDialog, which closes this dialog while its own handler is still running. Commands
 * not handled here, such as the exit button, go to the base class.
 */
#include "gamecore/Interface/Menu/MainScreenDialog.h"

#include "enginecore/Misc/SystemInfo.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Interface/Menu/CampaignList.h"
#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Menu/LoadProgressText.h"
#include "gamecore/Interface/Menu/PadPages.h"
#include "gamecore/Interface/Menu/PlayerProfileHost.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

constexpr const char* VERSION_FORMAT_KEY = "translateMainMenuVersionFormat";
// Rich-text tags on, absolute placement.
constexpr uint32_t VERSION_LINE_STYLE = WS_POPUP | WS_VISIBLE | WS_BORDER;

} // namespace

CMainMenuDialog* CreateMainScreenDialog()
{
    return new CMainScreenDialog;
}

// The pad template wins over the user-folder one. Templates may lack some buttons, so the code
// below tests what GetDlgItem returns.
int CMainScreenDialog::GetTemplateId(int, int)
{
    if (IsInterfacePadInUse())
        return MAIN_SCREEN_PAD_TEMPLATE;
    IPlayerProfileHost* pProfiles = GetPlayerProfileHost();
    return pProfiles && pProfiles->IsUserFolderMode() ? MAIN_SCREEN_USER_FOLDER_TEMPLATE : MAIN_MENU_SCREEN;
}

void CMainScreenDialog::SelectInitialItem(int, int, int)
{
    if (CInterfaceItem* pNewGame = GetDlgItem(ID_MAIN_NEW_GAME))
        SelectItem(pNewGame, 0);
    UpdatePadHints();
}

void CMainScreenDialog::UpdatePadHints()
{
    const char* const arrKeys[] = {"translateXPadContextMsgAccept"};
    ShowInterfaceHint(arrKeys, IsVisible() ? 1 : 0, 0);
}

int CMainScreenDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // A button switches to another screen, which closes this one.
    CRef<CSDialog> pKeep;
    // This reference lasts until the return, so the object survives the switch and StartNewGame
    // can finish after this screen is closed.
    pKeep.Share(this);
    if (nMessage == DMSG_CREATE && !OnInitDialog())
        return 0;
    if (nMessage == DMSG_COMMAND) {
        switch (nWParam) {
        case ID_MAIN_LOAD:
            ShowMainMenuDialog(MAIN_MENU_SAVE_LOAD, SAVE_LOAD_FROM_MAIN_SCREEN);
            return 1;
        case ID_MAIN_NETWORK:
            ShowEnterNetworkInfoOrConnect(0);
            return 1;
        case ID_MAIN_LOCAL_NETWORK:
            if (IMainMenuHost* pHost = GetMainMenuHost())
                pHost->ShowNetworkHostList();
            return 1;
        case ID_MAIN_OPTIONS:
            ShowMainMenuDialog(MAIN_MENU_OPTIONS, 0);
            return 1;
        case ID_MAIN_NEW_GAME:
            StartNewGame();
            return 1;
        case ID_MAIN_PAD_HELP:
            ShowMainMenuDialog(MAIN_MENU_PAD_HELP, 0);
            return 1;
        case ID_MAIN_CHANGE_PLAYER:
            // From here the list is always shown.
            ShowMainMenuDialog(MAIN_MENU_SELECT_PLAYER, 1);
            return 1;
        default:
            break;
        }
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

// Turns a path from the command line into a name the file manager can find. With the user folder
// "C:\Me\", "c:/me/Save/a.sav" becomes "Save\a.sav". The folder is compared without regard to case
// and its length cut off as it is, so it has to come with backslashes and end in one.
CSStringA MakeCommandLineSaveName(const char* szName, const char* szUserFolder)
{
    std::string strName(szName ? szName : "");
    std::replace(strName.begin(), strName.end(), '/', '\\');
    const size_t nUser = szUserFolder ? std::strlen(szUserFolder) : 0;
    if (nUser > 0 && strName.size() >= nUser && strncasecmp(strName.c_str(), szUserFolder, nUser) == 0)
        return CSStringA(strName.c_str() + nUser);
    const bool bDrive = strName.size() > 2 && strName[1] == ':' && strName[2] == '\\';
    const bool bRooted = !strName.empty() && strName[0] == '\\';
    const size_t p = strName.rfind('\\');
    // A relative name goes back with only its slashes changed. A file directly under the root,
    // such as "\a.sav", does too; stopping at p == 0 also keeps p - 1 below from wrapping round.
    if ((!bDrive && !bRooted) || p == std::string::npos || p == 0)
        return CSStringA(strName.c_str());
    const size_t nBefore = strName.rfind('\\', p - 1);
    // Splits before the last folder if there is one: "D:\Games\Mod\a.sav" gives the root
    // "D:\Games" and the name "Mod\a.sav". With "D:\a.sav" no earlier backslash exists, and in
    // "\Saves\a.sav" it is at 0, so the split falls at the last one: "D:" and "\Saves", each with
    // "a.sav".
    const size_t q = nBefore != std::string::npos && nBefore > 0 ? nBefore : p;
    const std::string strRelative = strName.substr(q + 1);
    // Makes the file known under its short name, by which OnInitDialog then asks for its time and
    // loads it.
    CFileManager::RegisterFile(strName.substr(0, q).c_str(), strRelative.c_str(), nullptr, true, false);
    return CSStringA(strRelative.c_str());
}

int CMainScreenDialog::OnInitDialog()
{
    CreateVersionLine();
    ShowPlayerName();
    IMainMenuHost* pHost = GetMainMenuHost();
    if (!pHost)
        return 1;
    // Asked before the save name, since taking a name also drops the network request.
    if (pHost->TakeNetworkRequest()) {
        // The network request wins: the save name is taken only to clear it. If the template has
        // no network button, the name read below is then empty and the main screen opens normally.
        pHost->TakeCommandLineSaveName();
        // The network entry stands in the main screen's place.
        if (GetDlgItem(ID_MAIN_NETWORK)) {
            ShowEnterNetworkInfoOrConnect(0);
            return 0;
        }
    }
    // Taking clears the name, so coming back to this screen later does not load the save again.
    const CSStringA strSave = pHost->TakeCommandLineSaveName();
    if (strSave.IsEmpty())
        return 1;
    IPlayerProfileHost* pProfiles = GetPlayerProfileHost();
    // Without a profile host the folder is empty, and MakeCommandLineSaveName then strips no
    // prefix.
    const CSStringA strUserFolder = pProfiles ? CSStringA::FromWide(pProfiles->GetUserFolder().GetText()) : CSStringA();
    const CSStringA strName = MakeCommandLineSaveName(strSave, strUserFolder);
    // A save that is not there or does not load is passed over in silence: the main screen opens.
    return CFileManager::GetFileTime(strName) != 0 && pHost->LoadCommandLineSave(strName) ? 0 : 1;
}

void CMainScreenDialog::StartNewGame()
{
    CSArray<CSStringA> arrCampaigns;
    ListCampaigns(arrCampaigns);
    if (arrCampaigns.GetSize() == 0) {
        CSStringW strText;
        TranslateHook(strText, "translateOptionNotAvailable");
        ShowMenuMessage(strText);
        return;
    }
    if (arrCampaigns.GetSize() > 1) {
        ShowMainMenuDialog(MAIN_MENU_CHOOSE_CAMPAIGN, 0);
        return;
    }
    const CSStringA strCampaign = arrCampaigns[0];
    // The switch closes this screen and may return null or another dialog; the cast covers both,
    // and the campaign is set only on the dialog meant for it. Only locals are used from here on.
    if (auto* pCustomize = dynamic_cast<CCustomizeCharacterDialog*>(ShowMainMenuDialog(MAIN_MENU_CUSTOMIZE_CHARACTER, 0)))
        pCustomize->SetCampaign(strCampaign, "0");
}

void CMainScreenDialog::ShowPlayerName()
{
    auto* pLine = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_MAIN_PLAYER_NAME));
    IPlayerProfileHost* pProfiles = GetPlayerProfileHost();
    if (!pLine || !pProfiles)
        return;
    // The name is the player's own: it is shown as typed, never read as markup, and a long one is cut
    // with an ellipsis so that the line keeps to its place.
    CInterfaceFont* pFont = GetItemFont(pLine->GetTemplate(), 0);
    const auto measure = [pFont](std::u16string_view text) { return pFont ? MeasureText(0, text, 0, pFont).nWidth : 0; };
    const CSStringW strFrame = TranslateFormat("translateMainMenuPlayerFormat", SFormatArg::TextW(u""));
    CSStringW strEllipsis;
    TranslateHook(strEllipsis, "translateLoadingTooLongNameDots");
    const CSStringW strPlayer = pProfiles->GetLastPlayerName();
    // Without a font every width would measure 0 and nothing could be fitted, so the name is then
    // taken whole.
    const std::u16string strFitted = pFont ? FitTextWithEllipsis(strPlayer.GetView(), strEllipsis.GetView(),
                                                                 pLine->GetRect().Width() - measure(strFrame.GetView()), measure)
                                           : std::u16string(strPlayer.GetView());
    // Escaped only after fitting: escape characters would count towards the width, and a cut could
    // fall in the middle of one.
    const std::u16string strName = EscapeRichText(strFitted);
    pLine->SetControlText(TranslateFormat("translateMainMenuPlayerFormat", SFormatArg::TextW(strName.c_str())));
}

void CMainScreenDialog::CreateVersionLine()
{
    CSStringA strVersion;
    // Without a format text or a version string there is simply no line; the screen opens all the
    // same.
    if (!CTranslator::HasText(VERSION_FORMAT_KEY) || !GetExeVersionString(strVersion))
        return;
    // The format comes from a language file (or a mod's): it goes through the checked formatter.
    const CSStringW strVersionW = CSStringW::FromAnsi(strVersion);
    const CSStringW strText = TranslateFormat(VERSION_FORMAT_KEY, SFormatArg::TextW(strVersionW.GetText()));
    CItemTemplate* pTemplate = GetInterfaceTemplate(TEMPLATE_STATIC);
    CInterfaceFont* pFont = GetItemFont(pTemplate, 0);
    // Measured as markup because the line is drawn with tags on; counting the tags as plain text
    // would make the rectangle too wide.
    const STextSize size =
        pFont ? MeasureText(0, std::u16string_view(strText.GetText(), size_t(strText.GetLength())), TEXT_FORMAT_MARKUP, pFont)
              : STextSize{};
    const SInterfaceRect screen = GetInterfaceScreenRect();
    // Sits in the lower left corner and grows upwards and to the right: on a screen whose bottom
    // is 768, a text 90 by 14 spans 754 to 768 and is 90 wide from the left edge.
    const SInterfaceRect rect = {screen.left, screen.bottom - size.nHeight, screen.left + size.nWidth, screen.bottom};
    (new CSStatic)->Create(VERSION_LINE_STYLE, strText, rect, this, ID_VERSION_LINE, pTemplate);
}
