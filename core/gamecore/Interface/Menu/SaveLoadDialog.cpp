#include "gamecore/Interface/Menu/SaveLoadDialog.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/PadNavigation.h"
#include "gamecore/Interface/Controls/ScrollableItem.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/TexItem.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/TranslateFormat.h"
#include "platform/window/InputKeyCodes.h"

#include <cmath>
#include <vector>

namespace {

constexpr int MSG_KEY_UP = 0x101;
constexpr int MSG_DOUBLE_CLICK = 0x203;
constexpr int KEY_BACKSPACE = 0x08;
constexpr int KEY_ENTER = 0x0D;
constexpr int KEY_DELETE = 0x2E;
constexpr int CHECK_LOADABLE = 0;
constexpr int CHECK_MISSING_FILE = 2;
constexpr int PAD_A = 10;
constexpr int PAD_B = 11;
constexpr int PAD_X = 12;
constexpr int PAD_Y = 13;
// The game's key commands that open this screen for saving and for loading.
constexpr int KEY_COMMAND_SAVE = 203;
constexpr int KEY_COMMAND_LOAD = 204;
constexpr int MAX_KEY_COMMANDS = 8;

// The list's own codes for a direction: the stick always, the directional pad when clear.
int ListPadCode(int nCode)
{
    // Stick codes 16 to 19 and clear pad directions 0 to 3 both map to 20 to 23, so 17 and 1 each
    // become 21. Other codes pass through unchanged.
    constexpr int STICK_UP = 16;
    constexpr int LIST_UP = 20;
    for (int nDirection = 0; nDirection < 4; ++nDirection)
        if (nCode == STICK_UP + nDirection || (nCode == nDirection && IsXPadDirectionClear(nCode)))
            return LIST_UP + nDirection;
    return nCode;
}

CSStringW Translated(const char* szKey)
{
    CSStringW strText;
    TranslateHook(strText, szKey);
    return strText;
}

CSStringW QuestionText(const CSStringW& strTitle, int nKind)
{
    switch (nKind) {
    case SAVE_LOAD_ASK_OVERWRITE:
        return TranslateFormat("translateSaveLoadOverwriteMessage", SFormatArg::TextW(strTitle.GetText()));
    case SAVE_LOAD_ASK_DELETE:
        return TranslateFormat("translateSaveLoadDeleteMessage", SFormatArg::TextW(strTitle.GetText()));
    case SAVE_LOAD_ASK_LOAD_IN_GAME:
        return Translated("translateLoadGameIngameQuestion");
    default:
        return CSStringW();
    }
}

bool IsRingSave(int nNumber)
{
    return nNumber >= QUICK_SAVE_RANGE_FIRST;
}

} // namespace

CMainMenuDialog* CreateSaveLoadDialog()
{
    return new CSaveLoadDialog;
}

// One answer holder serves every question of this screen, so it has to be reset before each use.
CSaveLoadDialog::CSaveLoadDialog() : m_pAnswer(NewMessageBoxAnswer()) {}

int CSaveLoadDialog::GetTemplateId(int, int)
{
    return IsInterfacePadInUse() ? MAIN_MENU_SAVE_LOAD_PAD : MAIN_MENU_SAVE_LOAD;
}

int CSaveLoadDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // A handler may switch to another screen, which closes this one.
    CRef<CSDialog> pKeep;
    pKeep.Share(this);
    switch (nMessage) {
    case DMSG_CREATE:
        OnInitDialog(nLParam);
        break;
    case DMSG_DESTROY:
        // The game runs again before the save is written or the load starts.
        if (IPlayerProfileHost* pHost = GetPlayerProfileHost()) {
            // Resumes only a pause this screen obtained itself, as OnInitDialog recorded it.
            if (m_bPausedGame)
                pHost->ResumeFromDialog();
            // Both names are empty when the screen was cancelled, and then nothing is written or
            // loaded.
            if (!m_strSaveFile.IsEmpty())
                pHost->SaveGameAs(m_strSaveFile.GetText(), m_strSaveTitle);
            else if (!m_strLoadFile.IsEmpty())
                pHost->LoadSave(m_strLoadFile.GetText());
        }
        break;
    // In load-or-quit mode the cancel button ends the game, so that case is tested before the
    // general one that goes back. Commands not listed here fall through to the base class.
    case DMSG_COMMAND:
        if (nWParam == ID_SAVE_BUTTON)
            Save();
        else if (nWParam == ID_LOAD_BUTTON)
            Load(false);
        else if (nWParam == ID_DELETE_SAVE_BUTTON)
            AskDelete(true);
        else if (nWParam == ID_SAVE_LOAD_CANCEL && m_nDialogMode == SAVE_LOAD_MODE_LOAD_OR_QUIT)
            QuitGame();
        else if (nWParam == ID_SAVE_LOAD_CANCEL || nWParam == ID_MENU_BACK)
            GoBack();
        else
            break;
        return 1;
    case MSG_DOUBLE_CLICK:
        if (nWParam != ID_SAVE_LIST)
            break;
        if (SelectedLine() >= 0) {
            if (m_nDialogMode == SAVE_LOAD_MODE_SAVE)
                Save();
            else
                Load(false);
        }
        return 1;
    case IMSG_KEYDOWN:
    case IMSG_XBUTTONDOWN:
        // The key that opened the screen in a game closes it again. The screen takes the key: left to
        // the game, it would open the screen anew.
        if (IsOpeningKey(InterfaceRoot().nCurrentKeyCode)) {
            DestroyWindow();
            return 1;
        }
        break;
    // These keys act on release. OnKeyDown claims their presses so that the release arrives here.
    case MSG_KEY_UP:
        // The key word comes in the lparam, from the dialog or from its focus control.
        switch (nLParam & 0xFF) {
        case VKEY_ESCAPE:
            Cancel();
            return 1;
        // Enter saves in save mode wherever the focus is; in the other modes it is left to the
        // base class.
        case KEY_ENTER:
            if (m_nDialogMode != SAVE_LOAD_MODE_SAVE)
                break;
            Save();
            return 1;
        // Unforced, so the question appears only while the list has the focus: in the title field
        // these keys are for editing. The message still goes on to the base class.
        case KEY_BACKSPACE:
        case KEY_DELETE:
            AskDelete(false);
            break;
        default:
            break;
        }
        break;
    case DMSG_LIST_SELECT:
        if (nWParam == ID_SAVE_LIST)
            OnSelectionChanged();
        break;
    // While a question is open, or has just been dealt with, OnTimer reports the message as
    // handled and the base class does not see it.
    case DMSG_TIMER:
        if (OnTimer())
            return 1;
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CSaveLoadDialog::OnKeyDown(int nKey, uint32_t nFlags)
{
    if (CMainMenuDialog::OnKeyDown(nKey, nFlags))
        return 1;
    // The list takes no key while nothing is selected. A press of one of the screen's own keys left to
    // the game would be used up there, and the game keeps the release of a key it used: the screen
    // would never hear it.
    return IsOwnKey(nKey) ? 1 : 0;
}

bool CSaveLoadDialog::IsOpeningKey(int nKey)
{
    // Key repeats are ignored, since otherwise holding down the key that opened the screen would
    // close it again at once.
    IGameInterface* pGame = GetGameInterface();
    if (!pGame || !IsGameRunning() || InterfaceRoot().nCurrentKeyRepeat)
        return false;
    // The key must match the mode: the load key does not close the save screen, nor the save key
    // the load screen.
    const int nCommand = m_nDialogMode == SAVE_LOAD_MODE_SAVE ? KEY_COMMAND_SAVE : KEY_COMMAND_LOAD;
    SKeyActionHit arrHits[MAX_KEY_COMMANDS];
    const int nHits = pGame->FindKeyActions(nKey, 1, arrHits, MAX_KEY_COMMANDS);
    // One key can be bound to several actions, so each hit is compared, up to the size of the
    // array.
    for (int i = 0; i < nHits; ++i) {
        if (arrHits[i].m_nCommand == nCommand)
            return true;
    }
    return false;
}

bool CSaveLoadDialog::IsOwnKey(int nKey)
{
    // A key pressed with a modifier is not claimed, even if its low byte matches one of the keys
    // below.
    if (uint32_t(nKey) & KEY_MODIFIER_BITS)
        return false;
    switch (nKey & 0xFF) {
    case VKEY_ESCAPE:
    case KEY_ENTER:
    case KEY_BACKSPACE:
    case KEY_DELETE:
        return true;
    default:
        return false;
    }
}

void CSaveLoadDialog::OnInitDialog(int nParameter)
{
    // The parameter packs the mode into the low four bits and the dialog to return to into the
    // high word: dialog 103 with mode 1 is 103 * 65536 + 1 = 6750209. The mode has to be known
    // before FillList, which lists different saves for each.
    m_nDialogMode = nParameter & 0xF;
    m_nReturnDialog = nParameter >> 16;
    if (m_nDialogMode == SAVE_LOAD_MODE_LOAD_OR_QUIT)
        if (auto* pCancel = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_SAVE_LOAD_CANCEL)))
            pCancel->SetControlText(Translated("translateSaveLoadQuitGame"));
    FillList();
    IPlayerProfileHost* pHost = GetPlayerProfileHost();
    m_bPausedGame = pHost && pHost->PauseForDialog();
}

void CSaveLoadDialog::FillList()
{
    // The new-save line goes in after sorting, so it stays on top, and before FillListBox, so that
    // array indices and list lines agree.
    ListSaves();
    const bool bSaveMode = m_nDialogMode == SAVE_LOAD_MODE_SAVE;
    if (bSaveMode) {
        SSaveListEntry newSave;
        newSave.m_strTitle = Translated("translateXSavesDialogNewSaveListItem");
        m_arrSaves.InsertAt(0, newSave);
    }
    const int nNewest = FillListBox();
    // Load modes start on the newest save, save mode on the new-save line. Without any saves the
    // newest is -1 and a load list opens with nothing selected.
    int nLine = nNewest;
    if (bSaveMode) {
        nLine = 0;
        IPlayerProfileHost* pHost = GetPlayerProfileHost();
        if (CSEdit* pEdit = dynamic_cast<CSEdit*>(GetDlgItem(ID_SAVE_TITLE_EDIT))) {
            pEdit->SetStateBits(SCROLL_NEVER_H, 1);
            pEdit->SetControlText(pHost ? pHost->BuildNewSaveTitle() : CSStringW());
            pEdit->SetMaxLength(SAVE_TITLE_MAX_LENGTH);
        }
    }
    CSListBox* pList = List();
    if (pList && nLine >= 0 && nLine < pList->GetCount()) {
        pList->SetCurSel(nLine, 1);
        pList->EnsureVisible(nLine);
    }
    if (pList)
        SetFocus(pList, 0);
    // Selecting a line from code sends no notice, so the first preview has to be drawn explicitly.
    if (!bSaveMode)
        ShowThumbnail();
    UpdatePadHints();
}

// Fits a picture into the frame, centred, without distorting it; the last argument corrects for
// unequal horizontal and vertical interface scales. Both picture sizes and the scale must be above
// zero, since they are divisors. In a frame of 200 by 150 at scale 1, a 400 by 200 picture fills
// the width and becomes 200 by 100, starting 25 down; a 300 by 300 one would need a height of 200,
// so it fills the height instead and becomes 150 by 150, starting 25 in.
SInterfaceRect FitSavePreview(const SInterfaceRect& frame, int w, int h, float a)
{
    const int L = frame.left, T = frame.top, R = frame.right, B = frame.bottom;
    if (float(h) * float(R - L) * a / float(w) > float(B - T)) {
        const int t = int(std::lround(float(B - T) * float(w) / (float(h) * a)));
        const int nLeft = L + (R - L - t) / 2;
        return {nLeft, T, nLeft + t, B};
    }
    const int t = int(std::lround(float(h) * a * float(R - L) / float(w)));
    const int nTop = T + (B - T - t) / 2;
    return {L, nTop, R, nTop + t};
}

void CSaveLoadDialog::ShowThumbnail()
{
    // The old preview goes first, so each early return below leaves an empty frame rather than
    // another save's picture.
    if (auto* pOld = dynamic_cast<CSDialogItem*>(GetDlgItem(ID_SAVE_PREVIEW)))
        pOld->DestroyWindow();
    const int nLine = SelectedLine();
    CInterfaceItem* pFrame = GetDlgItem(ID_SAVE_PREVIEW_FRAME);
    if (nLine < 0 || nLine >= m_arrSaves.GetSize() || (m_nDialogMode == SAVE_LOAD_MODE_SAVE && nLine == 0) || !pFrame)
        return;
    IPlayerProfileHost* pHost = GetPlayerProfileHost();
    c_D3DTEXTURE* pPicture = pHost ? pHost->LoadSavePreviewTexture(m_arrSaves[nLine].m_strFile) : nullptr;
    int w = pPicture ? pPicture->m_nSrcWidth : 0, h = pPicture ? pPicture->m_nSrcHeight : 0;
    if (!pPicture && CFileManager::GetFileTime("Textures\\Interface\\DefaultSave.bmp") != 0) {
        pPicture = LoadInterfaceTexture("Interface\\DefaultSave.bmp");
        w = pPicture ? pPicture->m_nSrcWidth : 0;
        h = w * 3 / 4;
    }
    if (!pPicture || w <= 0 || h <= 0) {
        ReleaseInterfaceTexture(pPicture);
        return;
    }
    const SInterfaceRect rect = FitSavePreview(pFrame->GetRect(), w, h, GetInterfaceScaleY() / GetInterfaceScaleX());
    auto* pItem = new CSTexItem;
    pItem->Create(nullptr, -1.0f, -1.0f, WS_POPUP | WS_VISIBLE, rect, this, ID_SAVE_PREVIEW);
    pItem->SetTexture(pPicture, 1, 0.0f, 0.0f, float(w), float(h));
}

void OpenSaveLoadDialog(int nMode)
{
    const bool bPad = IsInterfacePadInUse() != 0;
    const int nTemplate = nMode == SAVE_LOAD_MODE_SAVE ? (bPad ? SAVE_IN_GAME_PAD_TEMPLATE : SAVE_IN_GAME_TEMPLATE)
                                                       : (bPad ? LOAD_IN_GAME_PAD_TEMPLATE : LOAD_IN_GAME_TEMPLATE);
    // This reference keeps the dialog alive until it has been built and opened; it is dropped on
    // return.
    CRef<CSaveLoadDialog> pDialog(new CSaveLoadDialog);
    CreateDialogFromResource(*pDialog, nTemplate, nullptr, 0, nullptr);
    pDialog->OpenDialog(nullptr, 1, nMode, 0);
}

void CSaveLoadDialog::ListSaves()
{
    CSArray<SSaveListEntry> arrFound;
    if (IPlayerProfileHost* pHost = GetPlayerProfileHost())
        pHost->ListSaveFiles(arrFound);
    SSaveRings rings;
    m_arrSaves.RemoveAll();
    m_arrAllNumbers.RemoveAll();
    for (const SSaveListEntry& entry : arrFound) {
        // Every number is recorded, including those of saves skipped below, so that NextSaveNumber
        // cannot hand out one that is already on disk.
        m_arrAllNumbers.Add(entry.m_nNumber);
        // Quick saves and autosaves are not offered for overwriting.
        if (m_nDialogMode == SAVE_LOAD_MODE_SAVE && IsRingSave(entry.m_nNumber))
            continue;
        // Only listed saves mark a slot, as the rings serve just to order what is shown.
        rings.Mark(entry.m_nNumber);
        m_arrSaves.Add(entry);
    }
    SortSaveEntries(m_arrSaves, rings);
}

int CSaveLoadDialog::FillListBox()
{
    // Refills the box in m_arrSaves order, which lets a line number serve as an index everywhere
    // else. The result is the index of the newest save, or -1 when there are none.
    CSListBox* pList = List();
    if (pList) {
        pList->ResetContent();
        for (const SSaveListEntry& entry : m_arrSaves)
            pList->InsertLine(pList->GetCount(), entry.m_strTitle);
    }
    return FindNewestSave(m_arrSaves);
}

void CSaveLoadDialog::Save()
{
    CSStringW strTitle;
    GetDlgItemText(ID_SAVE_TITLE_EDIT, strTitle);
    // A save without a title is not started; the screen simply stays open.
    if (strTitle.IsEmpty())
        return;
    const int nLine = SelectedLine();
    if (nLine > 0) {
        m_nQuestionIndex = nLine;
        AskQuestion(m_arrSaves[nLine].m_strTitle, SAVE_LOAD_ASK_OVERWRITE);
        return;
    }
    IPlayerProfileHost* pHost = GetPlayerProfileHost();
    // Without a host or a file name nothing is recorded, and the screen stays open.
    const CSStringA strFile = pHost ? pHost->GetNewSaveFileName(NextSaveNumber(m_arrAllNumbers)) : CSStringA();
    if (!strFile.IsEmpty())
        SetSaveTarget(strFile, strTitle);
}

void CSaveLoadDialog::SetSaveTarget(const CSStringA& strFile, const CSStringW& strTitle)
{
    // Both strings must be stored before the window is destroyed, because the destroy handler
    // reads them during that call.
    m_strSaveFile = strFile;
    m_strSaveTitle = strTitle;
    // The destroy message writes the save.
    DestroyWindow();
}

void CSaveLoadDialog::Load(bool bConfirmed)
{
    const int nLine = SelectedLine();
    IPlayerProfileHost* pHost = GetPlayerProfileHost();
    if (nLine < 0 || !pHost)
        return;
    const SSaveListEntry& entry = m_arrSaves[nLine];
    // The file is checked before the question, so the player is not asked about a save that cannot
    // be loaded. After a Yes the check runs again, in case the file has changed in the meantime.
    const int nCheck = pHost->CheckSaveFile(entry.m_strFile.GetText());
    if (nCheck == CHECK_MISSING_FILE) {
        ShowMenuMessage(TranslateFormat("translateSaveLoadErrorMissingFileMessage", SFormatArg::TextW(u"")));
        return;
    }
    if (nCheck != CHECK_LOADABLE) {
        ShowMenuMessage(Translated("translateSaveLoadErrorVersionMessage"));
        return;
    }
    if (!bConfirmed && IsGameRunning()) {
        m_nQuestionIndex = nLine;
        AskQuestion(entry.m_strTitle, SAVE_LOAD_ASK_LOAD_IN_GAME);
        return;
    }
    // The destroy message starts the load.
    m_strLoadFile = entry.m_strFile;
    // Either branch closes this screen and so sends the destroy message: directly in a game,
    // through the change of menu screen otherwise.
    if (IsGameRunning())
        DestroyWindow();
    else
        ShowMainMenuDialog(-1, 0);
}

void CSaveLoadDialog::AskDelete(bool bForced)
{
    const int nLine = SelectedLine();
    if (!IsDeletableLine(nLine))
        return;
    CSListBox* pList = List();
    // The delete button forces the question because pressing it may take the focus from the list;
    // the keys need the focus to be there.
    if (!bForced && GetFocus(nullptr) != pList)
        return;
    m_nQuestionIndex = nLine;
    AskQuestion(m_arrSaves[nLine].m_strTitle, SAVE_LOAD_ASK_DELETE);
}

void CSaveLoadDialog::AskQuestion(const CSStringW& strTitle, int nKind)
{
    // Clears the previous answer, which OnTimer would otherwise take as the reply to this
    // question. The caller sets m_nQuestionIndex beforehand.
    m_pAnswer->Set(MESSAGE_BOX_NO_ANSWER);
    ShowMessageBox(QuestionText(strTitle, nKind), MB_SET_YES_NO, m_pAnswer.Get(), IsGameRunning() ? 1 : 0);
    m_nQuestion = nKind;
}

int CSaveLoadDialog::OnTimer()
{
    if (m_nQuestion == SAVE_LOAD_NO_QUESTION)
        return 0;
    const int nAnswer = m_pAnswer->Get();
    if (nAnswer == MESSAGE_BOX_NO_ANSWER)
        return 1;
    // The question is taken down before it is acted on, so a later timer message cannot carry it
    // out twice.
    const int nKind = m_nQuestion;
    m_nQuestion = SAVE_LOAD_NO_QUESTION;
    m_pAnswer->Set(MESSAGE_BOX_NO_ANSWER);
    // The selection may have moved while the question was open: then nothing is done.
    if (nAnswer != IDYES || SelectedLine() != m_nQuestionIndex) {
        SetActiveDialog(this, 0);
        return 1;
    }
    if (nKind == SAVE_LOAD_ASK_OVERWRITE) {
        CSStringW strTitle;
        GetDlgItemText(ID_SAVE_TITLE_EDIT, strTitle);
        SetSaveTarget(m_arrSaves[m_nQuestionIndex].m_strFile, strTitle);
    } else if (nKind == SAVE_LOAD_ASK_DELETE) {
        DeleteAnswered(m_nQuestionIndex);
    } else if (nKind == SAVE_LOAD_ASK_LOAD_IN_GAME) {
        // Confirmed, so the load does not ask a second time.
        Load(true);
    }
    return 1;
}

void CSaveLoadDialog::DeleteAnswered(int nLine)
{
    IPlayerProfileHost* pHost = GetPlayerProfileHost();
    // If the file cannot be deleted, the list and the array both stay as they were.
    if (!pHost || !pHost->DeleteSaveFile(m_arrSaves[nLine].m_strFile.GetText()))
        return;
    // The list exists here: OnTimer has just matched SelectedLine() with the question's line, and
    // without a list that would have been -1.
    CSListBox* pList = List();
    pList->DeleteLine(nLine);
    // The array drops the same line before anything is selected, which keeps indices and lines in
    // step. m_arrAllNumbers keeps the deleted number, so a new save from this screen does not
    // reuse it.
    m_arrSaves.RemoveAt(nLine);
    SetActiveDialog(this, 0);
    const int nCount = pList->GetCount();
    if (nCount > 0) {
        const int nSelect = nLine < nCount ? nLine : nCount - 1;
        pList->SetCurSel(nSelect, 1);
        pList->EnsureVisible(nSelect);
    }
    // The list sends no notice of a selection set by code: the deleted save's preview goes here.
    OnSelectionChanged();
}

void CSaveLoadDialog::OnSelectionChanged()
{
    if (m_nDialogMode != SAVE_LOAD_MODE_SAVE)
        ShowThumbnail();
    UpdatePadHints();
}

void CSaveLoadDialog::Cancel()
{
    // Escape does nothing in load-or-quit mode; leaving without a load takes the explicit quit
    // command.
    if (m_nDialogMode == SAVE_LOAD_MODE_LOAD_OR_QUIT)
        return;
    // In save mode a first Escape only gives up the selection.
    if (m_nDialogMode == SAVE_LOAD_MODE_SAVE && SelectedLine() >= 0) {
        List()->SetCurSel(-1, 1);
        OnSelectionChanged();
        return;
    }
    GoBack();
}

void CSaveLoadDialog::QuitGame()
{
    // Closing first lets the destroy handler resume the paused game before the host ends it.
    DestroyWindow();
    if (IPlayerProfileHost* pHost = GetPlayerProfileHost())
        pHost->EndGameToMenu();
}

void CSaveLoadDialog::GoBack()
{
    // In a game the screen just closes. In the menu the campaign choice is the one return target
    // honoured; any other value leads to the main screen.
    if (IsGameRunning())
        DestroyWindow();
    else
        ShowMainMenuDialog(m_nReturnDialog == MAIN_MENU_CHOOSE_CAMPAIGN ? MAIN_MENU_CHOOSE_CAMPAIGN : MAIN_MENU_SCREEN, 0);
}

int CSaveLoadDialog::OnXPadButtonDown(int nCode)
{
    return OnPadButton(nCode, true) ? 1 : PassPadCode(nCode, &CSDialog::OnXPadButtonDown);
}

int CSaveLoadDialog::OnXPadButtonRepeat(int nCode)
{
    return OnPadButton(nCode, false) ? 1 : PassPadCode(nCode, &CSDialog::OnXPadButtonRepeat);
}

int CSaveLoadDialog::OnXPadButtonUp(int nCode)
{
    return OnPadButton(nCode, false) ? 1 : PassPadCode(nCode, &CSDialog::OnXPadButtonUp);
}

bool CSaveLoadDialog::OnPadButton(int nCode, bool bDown)
{
    // Only a fresh press acts. Without this, holding X or A could run through arming and
    // confirming by itself.
    if (!bDown)
        return false;
    const int nLine = SelectedLine();
    const bool bSaveMode = m_nDialogMode == SAVE_LOAD_MODE_SAVE;
    switch (nCode) {
    case PAD_A:
        // An armed confirmation takes A before its normal meaning. The line is tested again here,
        // as AnswerYes passes it on to code that indexes the array with it.
        if (m_bPadConfirmDelete) {
            m_bPadConfirmDelete = false;
            if (IsDeletableLine(nLine))
                AnswerYes(SAVE_LOAD_ASK_DELETE, nLine);
            UpdatePadHints();
        } else if (m_bPadConfirmOverwrite) {
            m_bPadConfirmOverwrite = false;
            if (nLine > 0)
                AnswerYes(SAVE_LOAD_ASK_OVERWRITE, nLine);
            UpdatePadHints();
        } else if (!bSaveMode) {
            if (nLine >= 0)
                Load(false);
        } else if (nLine <= 0) {
            Save();
        } else {
            // The first A on an existing save only arms the overwrite; a second A carries it out
            // and B calls it off.
            m_bPadConfirmOverwrite = true;
            UpdatePadHints();
        }
        return true;
    case PAD_B:
        // B first withdraws an armed confirmation, and only a further press leaves the screen.
        if (IsPadConfirmPending()) {
            m_bPadConfirmDelete = m_bPadConfirmOverwrite = false;
            UpdatePadHints();
        } else if (m_nDialogMode != SAVE_LOAD_MODE_LOAD_OR_QUIT) {
            GoBack();
        }
        return true;
    case PAD_X:
        // Arming is refused while another confirmation is pending, so the two flags are not set
        // together.
        if (!IsPadConfirmPending() && IsDeletableLine(nLine)) {
            m_bPadConfirmDelete = true;
            UpdatePadHints();
        }
        return true;
    case PAD_Y:
        if (IsPadConfirmPending())
            return true;
        if (m_nDialogMode == SAVE_LOAD_MODE_LOAD_OR_QUIT)
            QuitGame();
        else if (bSaveMode)
            SelectItem(GetDlgItem(ID_SAVE_TITLE_EDIT), 1);
        return true;
    default:
        return false;
    }
}

int CSaveLoadDialog::PassPadCode(int nCode, int (CSDialog::*pfnBase)(int))
{
    // Codes are swallowed while a confirmation is pending, so the pad cannot move the selection
    // away from the save being asked about.
    if (IsPadConfirmPending())
        return 1;
    CSListBox* pList = List();
    if (pList && GetPadItem() == pList)
        nCode = ListPadCode(nCode);
    return (this->*pfnBase)(nCode);
}

void CSaveLoadDialog::AnswerYes(int nKind, int nLine)
{
    // Sets the state a message box answered with Yes would leave behind. The action itself waits
    // for the next timer message, so the caller can still refresh the hints of an open screen.
    m_pAnswer->Set(IDYES);
    m_nQuestion = nKind;
    m_nQuestionIndex = nLine;
}

void CSaveLoadDialog::UpdatePadHints()
{
    if (!IsInterfacePadInUse())
        return;
    // The hints mirror what OnPadButton would do now, so this has to run after each change of
    // selection or confirmation flag. A pending confirmation replaces the normal hints, just as it
    // replaces the buttons' normal meaning.
    const int nLine = SelectedLine();
    std::vector<const char*> arrKeys;
    if (m_bPadConfirmDelete) {
        arrKeys = {"translateXSavesDialogConfirmDelete", "translateXSavesDialogCancelDeleteSave"};
    } else if (m_bPadConfirmOverwrite) {
        arrKeys = {"translateXSavesDialogConfirmOverwriteSave", "translateXSavesDialogCancelOverwriteSave"};
    } else if (m_nDialogMode != SAVE_LOAD_MODE_SAVE) {
        if (nLine >= 0)
            arrKeys = {"translateXSavesDialogLoadSave", "translateXSavesDialogDeleteSave"};
        arrKeys.push_back(m_nDialogMode == SAVE_LOAD_MODE_LOAD_OR_QUIT ? "translateXSavesDialogEndGame"
                                                                       : "translateXPadContextMsgBack");
    } else {
        arrKeys.push_back(nLine <= 0 ? "translateXSavesDialogNewSave" : "translateXSavesDialogOverwriteSave");
        arrKeys.push_back("translateXSavesDialogRenameNewSave");
        if (nLine > 0)
            arrKeys.push_back("translateXSavesDialogDeleteSave");
        arrKeys.push_back("translateXPadContextMsgBack");
    }
    ShowInterfaceHint(arrKeys.data(), int(arrKeys.size()), 0);
}

CSListBox* CSaveLoadDialog::List()
{
    return dynamic_cast<CSListBox*>(GetDlgItem(ID_SAVE_LIST));
}

int CSaveLoadDialog::SelectedLine()
{
    CSListBox* pList = List();
    const int nLine = pList ? pList->GetCurSel() : -1;
    // Lines outside m_arrSaves count as no selection, which is why callers can index the array
    // after testing only for a negative result.
    return nLine >= 0 && nLine < m_arrSaves.GetSize() ? nLine : -1;
}

bool CSaveLoadDialog::IsDeletableLine(int nLine)
{
    return m_nDialogMode == SAVE_LOAD_MODE_SAVE ? nLine > 0 : nLine >= 0;
}

bool CSaveLoadDialog::IsGameRunning()
{
    IPlayerProfileHost* pHost = GetPlayerProfileHost();
    return pHost && pHost->IsGameRunning();
}
